#include "emem/DefEMemLevelStatus.h"

const char* CDefEMemSublevelStatus::getCStrStatus(eDefineSublevelState state) {
    switch (state) {
        case kDefinedDelegated:
            return "Defined & Delegated";
        case kDefinedUndelegated:
            return "Defined & Undelegated";
        case kDefinedInOther:
            return "Defined In Other";
        case kDefinable:
            return "Definable";
        case kUndefinable:
            return "Undefinable";
    }
    return "unknown";
}
