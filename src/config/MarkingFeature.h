// A feature whose registered parameters take every kind of panel set
// through it, so that it can mark its owner's file: after an accepted set,
// or after every set, as the feature's file asks.
#pragma once

#include <string>

#include "config/FileSaveFlagIF.h"
#include "config/ParamRegistrations.h"
#include "core/SetOpFeature.h"

class CMarkingFeature : public CSetOpFeature {
public:
    enum class eMark { kAccepted, kEvery };
    CMarkingFeature(CDeviceID did, SuiteIDType suite, const std::string& section,
                    const std::string& tag, ObjMap* map, CFileSaveFlagIF* file, eMark mark,
                    short unknownResult);

protected:
    // The parameter of the set's PID and device; null when none is ours.
    virtual CParam* paramFor(const CPISetData& msg) = 0;
    short applySetOp(CPISetData& msg, SetOp set) override;
    ObjMap* mpMap;
    CParamRegistrations mRegs;

private:
    CFileSaveFlagIF* mpFile;
    eMark mMark;
    short mUnknownResult;
};
