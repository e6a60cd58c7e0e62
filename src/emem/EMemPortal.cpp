#include "emem/EMemPortal.h"

unsigned long CEMemPortal::EMemLeveltoPortalID(eEMemLevels level) {
    switch (static_cast<int>(level)) {
        case 0:
        case 25:
            return 1;
        case 1:
        case 26:
            return 2;
        case 2:
        case 27:
            return 3;
        case 3:
        case 28:
            return 4;
        case 4:
        case 29:
            return 5;
        case 5:
        case 30:
            return 7;
        case kNoLevel:
            return kNoPortal;
        default:
            return kMasterPortal;
    }
}

unsigned long CEMemPortal::MEtoPortalID(eLogicalMEId me) {
    const int m = static_cast<int>(me);
    if (m >= 0 && m <= 4)
        return static_cast<unsigned long>(m + 1);
    return m == 10 ? 7 : kNoPortal;
}
