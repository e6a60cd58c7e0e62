// The M/E bus numbering shared by the M/E, keyer, transform and allocator
// code: keyer buses 1 to 6, background buses 7 to 12.
#pragma once

#include "ids/FieldEnums.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"

class CMEBusIDUtilities {
public:
    enum eCategory : int { kCategoryNone = 0, kCategoryKeyer = 1, kCategoryBkgd = 2 };
    // The keyer and background number that names none.
    static constexpr int kNoKeyerOrBkgd = kNumKeyersPerME;

    static eMEBusIDType firstKeyerMEBusId() { return kMEBusK1; }
    static eMEBusIDType lastKeyerMEBusId() { return kMEBusK6; }
    static eMEBusIDType firstBkgdMEBusId() { return kMEBusA; }
    static eMEBusIDType lastBkgdMEBusId() { return kMEBusU2; }
    static const char* getMEBusIDStr(eMEBusIDType bus);
    static eCategory whichCatagory(eMEBusIDType bus);
    static eMEBusIDType translate(KeyerIDType keyer);
    static eMEBusIDType translate(BkgdIDType bkgd);
    static KeyerIDType translateToKeyerId(eMEBusIDType bus);
    static BkgdIDType translateToBkgdId(eMEBusIDType bus);
    // Both outputs 6, then the one of the bus's category; the category.
    static eCategory translate(eMEBusIDType bus, KeyerIDType& keyer, BkgdIDType& bkgd);
};
