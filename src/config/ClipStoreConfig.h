// The clip store's settings: the input settings common to its channels,
// each channel's output line rate, offsets, still mode and VITC lines, and
// the source machine configuration of each channel (machines 29 to 32).
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "config/SrcMachineConfig.h"
#include "core/FeatureBase.h"
#include "panellink/ListItemEnums.h"

class CMenuCallbacks;

class CClipStoreChannelSetup : public CFeature {
public:
    CClipStoreChannelSetup(CDeviceID did, ObjMap* map);
    ObjMap* getObjMapPtr() const { return mpMap; }

    short getOutputLineRate() const { return mOutputLineRate.hcGetVal(); }
    unsigned short getLineOffset() const { return mLineOffset.hcGetVal(); }
    unsigned short getSampleOffset() const { return mSampleOffset.hcGetVal(); }
    // The last line and the last sample of a line at the output line rate.
    unsigned short getLineOffsetMax() const;
    unsigned short getSampleOffsetMax() const;
    // 1 (kCPLSetConstrained) when the offset was at or above its maximum
    // and now holds it, else 0.
    short constrainLineOffset();
    short constrainSampleOffset();
    void updateLineRate(eRefType ref);

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    bool featureTests(CMenuCallbacks* menu) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short setOffset(CPISetData& msg, bool relative);

    CParamState mOutputLineRate;
    CParamState mAspectConversion;
    CParamState mStillMode;
    CParamBool mBarsTone;
    CParamUInt16 mLineOffset;
    CParamUInt16 mSampleOffset;
    CParamUInt16 mVitcLine1;
    CParamUInt16 mVitcLine2;
    ObjMap* mpMap;
    CParamRegistrations mRegs;
};

class CClipStoreConfig : public CFeature {
public:
    static constexpr unsigned short kNumChannels = 4;
    CClipStoreConfig(CDeviceID did, ObjMap* map);
    ObjMap* getObjMapPtr() const { return mpMap; }
    // Channel 1 to 4.
    void setChannelConfig(CClipStoreChannelSetup* setup, unsigned short channel);
    CClipStoreChannelSetup* getChannelConfig(unsigned short channel) const;
    bool featureTests(CMenuCallbacks* menu) override;
    // Asks for a channel 1 to 4 and opens its menu; an answer that is no
    // number of 1 or more opens nothing, one above 4 opens channel 4's.
    void debugSelectClipStoreSetup(CMenuCallbacks* menu);
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamState mInputLineRate;
    CParamState mInputAspectRatio;
    CParamState mTimecodeSource;
    CParamState mRecMode;
    CClipStoreChannelSetup* mpChannels[kNumChannels] = {};
    ObjMap* mpMap;
    CParamRegistrations mRegs;
};

class CClipStoreSrcMachineConfig : public CSrcMachineConfig {
public:
    CClipStoreSrcMachineConfig(CDeviceID did, ObjMap* map);
    CClipStoreChannelSetup* getClipStoreChannelConfig() { return &mChannel; }
    // Installed channels beyond which a machine loads only its defaults.
    static void setInstalledChannels(unsigned short n) { mInstalledChannels = n; }
    void setDefaults() override;
    void updateLineRate(eRefType ref) override { mChannel.updateLineRate(ref); }
    void doLoad(XMLNode& node) override;

private:
    CClipStoreChannelSetup mChannel;
    static unsigned short mInstalledChannels;
};
