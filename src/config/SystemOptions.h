// The system options: the frame-wide video settings (video mode and what
// follows from it, reference input and timing offsets, field dominance, test
// signals, matte limiter, ancillary data, production crop, DPM sublevel
// visibility). They share the system configuration's device and object map
// and are one section of its file. Changes of the mode, aspect, crop and DPM
// sublevel visibility are pushed to the features that depend on them.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/ConfigNotice.h"
#include "config/Enums_fwd.h"
#include "config/ReferenceTimingOffsets.h"
#include "core/FeatureBase.h"
#include "frame/api/vorquillaBoards/Enums_fwd.h"
#include "frame/api/vorquillaHAL/HalCalcIF.h"

class ObjMap;
class CFileOpsFlags;
class CFileSaveFlagIF;
class CParamReferenceVerticalOffset;

// 0 4:3, 1 16:9.
enum eVideoAspect : int {
    kVideoAspect4x3 = 0,
    kVideoAspect16x9 = 1,
};

// How a receiver takes an aspect change: 1 carry its settings over, 2 start
// from the new aspect's defaults.
enum eAspectRatioChange : int {
    kAspectRatioChangeCarryOver = 1,
    kAspectRatioChangeDefaults = 2,
};

// A picture of a test signal generator half, 0 to 11.
enum eTestPatternTestSignal : int {
    kTestSignalFirst = 0,
    kTestSignalLast = 11,
};

// The definition: every change marks the configuration changed and reaches
// the video reference.
class CParamDefinition : public CParamState {
public:
    CParamDefinition(CFileSaveFlagIF& saveFlag, unsigned short pid, short d, short min, short max);
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    CParamDefinition& operator=(short v);
    // Off while start-up reapplies what the file already holds.
    void setMarksChanged(bool on) { mMarksChanged = on; }

private:
    template <class F>
    short changed(F set);
    CFileSaveFlagIF& mSaveFlag;
    bool mMarksChanged = true;
};

// The reference input: every set reaches the video reference.
class CParamReferenceInputFeed : public CParamState {
public:
    CParamReferenceInputFeed(unsigned short pid, short d, short min, short max);
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    CParamReferenceInputFeed& operator=(short v);
    void testReferenceInputValue();

private:
    template <class F>
    short applied(F set);
};

class CSystemOptions : public CFeature, public CHalSystemOptionsIF {
public:
    static constexpr int kNumVideoModes = 21;
    static constexpr unsigned short kInvalidFrameRate = 999;
    // Bit of the load flags that keeps everything but the test signals.
    static constexpr unsigned short kLoadSkipVideoSettings = 0x0200;
    static constexpr int kLogicalMEsPerSuite = 5;
    static constexpr int kExternalDPM = 10;
    static constexpr int kNumScalerConfigs = 32;

    CSystemOptions(CFileSaveFlagIF& saveFlag, CDeviceID did, ObjMap* map, CFileOpsFlags& flags);
    ~CSystemOptions() override;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    bool featureTests(CMenuCallbacks* menu) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    // What follows from a mode (999, -1 outside 0 to 20).
    static unsigned short frameRateOfMode(int mode);
    static int convertFrameVideoMode(eFrameVideoMode mode);

    void systemStartup();
    bool hasStartedUp() const { return mStartedUp; }
    // Set when the operating mode was chosen at this start (the start-up
    // menu): the frame keeps it and the options take it, instead of the
    // stored mode.
    static void setStartUpModeChosen(bool chosen) { sStartUpModeChosen = chosen; }
    void updateOffsetValue();
    void updateFrameVideoMode(eFrameVideoMode mode);
    void updateVideoFrameRate(eFrameVideoMode mode);
    void notifyAspectRatioChange(eAspectRatioChange kind) const;
    void sendFloatToAllKeyers(unsigned short pid, float value);
    void setDPMSublevelVisibility(bool visible);
    // Told once the M/Es have the new DPM sublevel visibility: the masters
    // E-MEM then take their sublevels to levels again.
    CConfigNotice<>& dpmVisibilityNotice() { return mDPMVisibilityNotice; }
    void set3dDPMSublevelVisibility(bool visible);
    void set2dDPMSublevelVisibility(bool visible);

    int getSelectedVideoMode() const { return mFrameVideoMode.hcGetVal(); }
    bool isHighDefinition() const { return mDefinition.hcGetVal() == 1; }
    short getForcedScanType() const { return mForcedVideoScan.hcGetVal(); }
    bool isForced1080sf() const { return mForcedVideoScan.hcGetVal() != 0; }
    bool isFilmSF() const { return mForcedVideoScan.hcGetVal() == 2; }
    int getFieldDominance() const { return mVideoFieldDominance.hcGetVal(); }
    unsigned short getReferenceInputNumber() const { return mReferenceInputNumber.hcGetVal(); }
    unsigned short getAnalyzerSourceInputNumber() const {
        return mAnalyzerSourceInputNumber.hcGetVal();
    }
    void getTestPatternHalves(eTestPatternTestSignal& upper, eTestPatternTestSignal& lower) const;
    void getTestPattern2Halves(eTestPatternTestSignal& upper, eTestPatternTestSignal& lower) const;
    unsigned short hcGetVideoSettingsAspectRatioVal() const override {
        return static_cast<unsigned short>(mVideoAspect.hcGetVal());
    }
    short hcGetMatteGenLimitVal() const override { return mVideoMatteGenLimiter.hcGetVal(); }
    int hcGetFieldDominanceVal() const override { return getFieldDominance(); }
    void hcGetTestSignalHalves(int generator, int& upper, int& lower) const override;
    bool hcGetVideoSettingsAncDataOnVal() const override {
        return static_cast<bool>(mVideoSettingsSelectAncDataOn.hcGetVal());
    }
    CParamClock* getSystemClock() { return &mSystemClock; }
    unsigned short getVideoFrameRate() const {
        return static_cast<unsigned short>(mVideoFrameRate.hcGetVal());
    }
    short getVideoAspect() const { return mVideoAspect.hcGetVal(); }
    short getDefinition() const { return mDefinition.hcGetVal(); }
    float getHorizontalOffsetMicroSecs() const { return mReferenceHorizontalOffset.hcGetVal(); }
    short getHorizontalOffsetPixels() const { return mReferenceHorizontalOffsetPixel.hcGetVal(); }
    short getVerticalOffset() const { return mReferenceVerticalOffset.hcGetVal(); }
    // The line rate the last mode change asked the configuration for (-1 none).
    int getLineRateRequested() const { return mLineRateRequested; }

    void displayOffsetUSecs();
    bool displayOffsetPixels();
    void incHorizontalOffsetPixels() { debugStep(kPIDReferenceHorizontalOffsetPixel, 1); }
    void decHorizontalOffsetPixels() { debugStep(kPIDReferenceHorizontalOffsetPixel, -1); }
    void incHorizontalOffsetMicroSecs() { debugStep(kPIDReferenceHorizontalOffset, 1); }
    void decHorizontalOffsetMicroSecs() { debugStep(kPIDReferenceHorizontalOffset, -1); }

private:
    // The parameter table, for registration and the PID dispatch.
    struct Entry;
    CParam* cropParam(unsigned short pid);
    void registerAll(bool on);
    void applyMode(eFrameVideoMode mode);
    void assignAspect(short aspect);
    void debugStep(unsigned short pid, int step);

    CParamState mVideoAspect;
    CParamBool mVideoSettingsSelectAncDataOn;
    CParamState mVideoMatteGenLimiter;
    CParamFloat mCrop[8];
    CParamState mVideoFieldDominance;
    CParamClock mSystemClock;
    CParamState mTestPatternTopSignal;
    CParamState mTestPattern2TopSignal;
    CParamState mTestPatternBottomSignal;
    CParamState mTestPattern2BottomSignal;
    CParamUInt16 mNumberOfTestPatterns;
    CParamUInt16 mNumberOfTestGenerators;
    CParamState mFrameVideoMode;
    CParamState mVideoFrameRate;
    CParamDefinition mDefinition;
    CParamReferenceInputFeed mReferenceInput;
    CParamReferenceVerticalOffset mReferenceVerticalOffset;
    CParamHorizontalOffsetUsecWrapper mReferenceHorizontalOffset;
    CParamRefHorizontalOffsetPixel mReferenceHorizontalOffsetPixel;
    CParamUInt16 mReferenceInputNumber;
    CParamUInt16 mAnalyzerSourceInputNumber;
    CParamState mForcedVideoScan;
    CFileSaveFlagIF& mSaveFlag;
    CFileOpsFlags& mFlags;
    CParamBool mEmemEnable;
    ObjMap* mpMap;
    bool mStartedUp;
    // Whether a load gave the mode, which start-up then applies.
    bool mModeLoaded;
    static bool sStartUpModeChosen;
    int mLineRateRequested;
    CConfigNotice<> mDPMVisibilityNotice;
};
