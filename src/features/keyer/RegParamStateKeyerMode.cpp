/*
 * Turns each way of setting the key mode into a call on the base register state. Panel values and
 * typed assignments both end in the enum operator=, which narrows the mode to the short the base
 * holds, while work buffer clears pass a filter first.
 */
#include "features/keyer/RegParamStateKeyerMode.h"

#include "panellink/CPISetData.h"

CRegParamStateKeyerMode::CRegParamStateKeyerMode(CFrFeatureKeyer& keyer, unsigned short pid,
                                                 short d, short min, short max)
    : CRegParamStateKeyerMode(keyer, pid, kCPLWritable, d, min, max) {}

CRegParamStateKeyerMode::CRegParamStateKeyerMode(CFrFeatureKeyer& keyer, unsigned short pid,
                                                 eCPLWritability w, short d, short min, short max)
    : CRegParamState(pid, w, d, min, max, "KeyerMode"), mKeyer(keyer) {}

CRegParamStateKeyerMode& CRegParamStateKeyerMode::operator=(eKeyerMode mode) {
    CRegParamState::operator=(static_cast<short>(mode));
    return *this;
}

short CRegParamStateKeyerMode::setAbs(CPISetData& set) {
    *this = static_cast<eKeyerMode>(set.getVal(static_cast<short>(0)));
    return kCPLSetSuccess;
}

// The base's own result is dropped: the caller gets success whatever it was.
short CRegParamStateKeyerMode::setToFactoryDefault(CPISetData& set) {
    CRegParamState::setToFactoryDefault(set);
    return kCPLSetSuccess;
}

// Clears not listed, including kinds added to the enum later, leave the mode as it is.
bool CRegParamStateKeyerMode::clearsMode(eClearWorkBuffer mode) {
    switch (mode) {
        case kUserDefaultsToFactoryDefaults:
        case kUserDefaultsToCurrentWB:
        case kClearWBSrcMemAllLevels:
        case kClearWBSrcMem:
        case kClearWBKeyer:
        case kClearWBKeyerSrcMem:
            return true;
        default:
            return false;
    }
}

void CRegParamStateKeyerMode::clearWorkBuffer(eClearWorkBuffer mode) {
    if (clearsMode(mode))
        CRegParamState::clearWorkBuffer(mode);
}
