#include "suites/MEBusIDUtilities.h"

bool CMEBusIDUtilities::isKeyerBus(eMEBusIDType bus) {
    const int b = static_cast<int>(bus);
    return b >= kFirstKeyerBus && b < kFirstKeyerBus + kBusesPerKind;
}

bool CMEBusIDUtilities::isBkgdBus(eMEBusIDType bus) {
    const int b = static_cast<int>(bus);
    return b >= kFirstBkgdBus && b < kFirstBkgdBus + kBusesPerKind;
}

void CMEBusIDUtilities::translate(eMEBusIDType bus, KeyerIDType& keyer, BkgdIDType& bkgd) {
    keyer = static_cast<KeyerIDType>(kNoneTranslated);
    bkgd = static_cast<BkgdIDType>(kNoneTranslated);
    if (isKeyerBus(bus))
        keyer = static_cast<KeyerIDType>(static_cast<int>(bus) - kFirstKeyerBus);
    else if (isBkgdBus(bus))
        bkgd = static_cast<BkgdIDType>(static_cast<int>(bus) - kFirstBkgdBus);
}
