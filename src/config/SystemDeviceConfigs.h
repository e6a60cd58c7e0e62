// Two small settings holders of the system configuration: the emergency
// bypass settings and the configuration of each of the 40 GPI outputs,
// whose panel "run" event fires the output.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "ids/EIDType.h"

class CEmergencyBypass : public CFeature {
public:
    CEmergencyBypass(CDeviceID did, ObjMap* map);
    float getKey1MixOnOffRate() const { return mKey1MixRate.hcGetVal(); }
    float getKey2MixOnOffRate() const { return mKey2MixRate.hcGetVal(); }
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamBool mKey1Direct;
    CParamBool mKey2Direct;
    CParamString mBkgdDestName;
    CParamString mKey1DestName;
    CParamString mKey2DestName;
    CParamClock mKey1MixRate;
    CParamClock mKey2MixRate;
    CParamBool mEnabled;
    // Shown to panels, never saved.
    CParamState mVideoFrameRate;
    CParamRegistrations mRegs;
};

class CGpiOutputsConfig : public CFeature {
public:
    static constexpr unsigned short kNumOutputs = 40;
    static constexpr EIDType kEIDRun = static_cast<EIDType>(2);
    // The device wraps the output's GPI output ID.
    CGpiOutputsConfig(CDeviceID did, const CAgent* agent, ObjMap* map);
    unsigned short getOutput() const { return mOutput; }
    unsigned long getDuration() const { return mDuration.hcGetVal(); }
    bool isEventEnjoyable(EIDType eid) override { return eid == kEIDRun; }
    void enjoyEvent(CpiEventData& event) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    unsigned short mOutput;
    CParamString mTriggerName;
    CParamUInt32 mDuration;
    CParamUInt16 mControlDelay;
    CParamRegistrations mRegs;
};
