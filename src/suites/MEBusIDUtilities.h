// M/E bus numbers as the M/E, keyer, transform and allocator code share
// them: 1 to 6 the keyer buses of keyers 0 to 5, 7 to 12 the background
// buses of backgrounds 0 to 5.
#pragma once

#include "ids/IdTypes.h"

class CMEBusIDUtilities {
public:
    static constexpr int kFirstKeyerBus = 1;
    static constexpr int kFirstBkgdBus = 7;
    static constexpr int kBusesPerKind = 6;
    // Names no keyer and no background.
    static constexpr int kNoneTranslated = 6;

    // The keyer or background a bus belongs to; the other output (and both
    // for a bus of neither kind) is kNoneTranslated.
    static void translate(eMEBusIDType bus, KeyerIDType& keyer, BkgdIDType& bkgd);
    static bool isKeyerBus(eMEBusIDType bus);
    static bool isBkgdBus(eMEBusIDType bus);
};
