// A feature whose registered parameters take every kind of panel set
// through it, so that it can mark its owner's file: after an accepted set,
// or after every set, as the feature's file asks.
#pragma once

#include <string>

#include "config/FileSaveFlagIF.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"

class CMarkingFeature : public CFeature {
public:
    enum class eMark { kAccepted, kEvery };
    CMarkingFeature(CDeviceID did, SuiteIDType suite, const std::string& section,
                    const std::string& tag, ObjMap* map, CFileSaveFlagIF* file, eMark mark,
                    short unknownResult);
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;

protected:
    // The parameter of the set's PID and device; null when none is ours.
    virtual CParam* paramFor(const CPISetData& msg) = 0;
    ObjMap* mpMap;
    CParamRegistrations mRegs;

private:
    short apply(CPISetData& msg, short (CAppObj::*set)(CPISetData&));
    CFileSaveFlagIF* mpFile;
    eMark mMark;
    short mUnknownResult;
};
