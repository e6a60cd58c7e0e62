/*
 * Holds the system-wide video options and spreads their consequences through the rest of the
 * system. Panel sets of the aspect, crop, definition, video mode and sublevel options arrive at
 * the feature itself, which stores the value and then informs the keyers, scalers, suite profiles,
 * video reference or system configuration. Changes of video mode pass through applyMode, which
 * derives the definition, aspect, frame rate and line rate from the mode. Loading a file may apply
 * a mode early, and systemStartup then settles which mode holds and sends the aspect ratio to
 * everyone. Messages go out through the system agent; while there is none they are dropped.
 */
#include "config/SystemOptions.h"
#include "config/SystemConfig.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/FileSaveFlagIF.h"
#include "config/SuiteProfile.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

// What follows from each frame video mode here: the whole frames per second
// and the reference type the configuration's line rate takes.
struct ModeRow {
    unsigned short frameRate;
    int refType;  // 0 525, 1 625, 2 720, 3 1080i, 4 1080p, 5 1080sF
};
// Indexed by the video mode, so the order of the rows must follow the mode numbers. Mode 8, the
// default, gives 30 frames and 1080i; mode 16 gives 60 frames and 1080p.
const ModeRow kModes[CSystemOptions::kNumVideoModes] = {
    {30, 0}, {30, 0}, {25, 1}, {25, 1}, {50, 2}, {60, 2}, {60, 2},
    {25, 3}, {30, 3}, {30, 3}, {24, 5}, {24, 5}, {25, 5}, {30, 5},
    {30, 5}, {50, 4}, {60, 4}, {60, 4}, {50, 4}, {60, 4}, {60, 4},
};

// Null for a mode outside the table. frameRateOfMode and convertFrameVideoMode turn that into
// their own invalid values.
const ModeRow* modeRow(int mode) {
    return mode >= 0 && mode < CSystemOptions::kNumVideoModes ? &kModes[mode] : nullptr;
}

// The production crop: 4:3 edges, then 16:9 edges.
struct CropRow {
    unsigned short pid;
    // The default position of the edge; limit bounds it equally on both sides of zero.
    float d;
    float limit;
};
const CropRow kCrops[8] = {
    {kPIDTEProductionCropLeftPos, -4.0f, 4.3177967f},
    {kPIDTEProductionCropRightPos, 4.0f, 4.3177967f},
    {kPIDTEProductionCropTopPos, 3.0f, 3.2875001f},
    {kPIDTEProductionCropBottomPos, -3.0f, 3.2875001f},
    {kPIDTEProductionCropLeftPos16by9, -16.0f, 16.910257f},
    {kPIDTEProductionCropRightPos16by9, 16.0f, 16.910257f},
    {kPIDTEProductionCropTopPos16by9, 9.0f, 9.7307701f},
    {kPIDTEProductionCropBottomPos16by9, -9.0f, 9.7307701f},
};

// Builds the parameter for one row. Row 2, the 4:3 top edge, starts at 3.0 and may move between
// -3.2875001 and 3.2875001.
CParamFloat crop(int i) {
    return CParamFloat(kCrops[i].pid, kCrops[i].d, -kCrops[i].limit, kCrops[i].limit, 0.0f, "");
}

SuiteIDType suite(int s) {
    return static_cast<SuiteIDType>(s);
}

CtrlSurfaceIndex surface0() {
    return static_cast<CtrlSurfaceIndex>(0);
}

// The ID names the M/E but not the suite, which is why the suite is passed separately on each
// delivery.
CDeviceID meDID(int logicalME) {
    return CDeviceID(static_cast<eLogicalMEId>(logicalME), static_cast<eEMemLevel>(0),
                     static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2));
}

// Takes the message by value, so one prepared message can be addressed to many targets without one
// delivery altering the next.
CFrameMsg messageTo(const CDeviceID& did, CFrameMsg msg) {
    msg.setTargetDID(did);
    msg.setTargetWBDIDexplicit(true);
    return msg;
}

CAgent* systemAgent() {
    return CFeatureBase::getSysAgentPtr(kSystemSuite);
}

// Delivers the message to logical M/Es 0 to 4 of suite 0 and then suite 1,
// or M/E by M/E with both suites each (perMEFirst); the results in order.
template <class F>
void toLogicalMEs(const CFrameMsg& msg, bool perMEFirst, F onResult) {
    // Without an agent nothing is delivered and onResult is not called, so a caller sees no error.
    CAgent* agent = systemAgent();
    if (!agent)
        return;
    for (int outer = 0; outer < (perMEFirst ? CSystemOptions::kLogicalMEsPerSuite : 2); ++outer) {
        for (int inner = 0; inner < (perMEFirst ? 2 : CSystemOptions::kLogicalMEsPerSuite);
             ++inner) {
            // The loops swap roles: with perMEFirst the order is M/E 0 in suite 0, M/E 0 in suite
            // 1, then M/E 1 in suite 0, and so on.
            const int me = perMEFirst ? outer : inner;
            const int s = perMEFirst ? inner : outer;
            CFrameMsg m = messageTo(meDID(me), msg);
            onResult(meDID(me), agent->deliver(suite(s), m, surface0()));
        }
    }
}

}  // namespace

bool CSystemOptions::sStartUpModeChosen = false;

// ---- parameter classes ---------------------------------------------------------

CParamDefinition::CParamDefinition(CFileSaveFlagIF& saveFlag, unsigned short pid, short d,
                                   short min, short max)
    : CParamState(pid, d, min, max, ""), mSaveFlag(saveFlag) {}

// Common path of the setters below and of assignment. The set itself is passed in, so that the
// value can be compared before and after it, whatever kind of set it was.
template <class F>
short CParamDefinition::changed(F set) {
    const short before = value();
    const short result = set();
    // The save flag is raised on each set while mMarksChanged holds, even if the value stayed the
    // same.
    if (mMarksChanged)
        mSaveFlag.dataHasChanged();
    // The video reference hears only of a real change. The value is read back after the set, so it
    // is the one the parameter actually took.
    if (value() != before)
        CVideoReference().setDefinitionType(static_cast<eDefinitionType>(value()));
    return result;
}

short CParamDefinition::setAbs(CPISetData& msg) {
    return changed([&] { return CParamState::setAbs(msg); });
}
short CParamDefinition::setRel(CPISetData& msg) {
    return changed([&] { return CParamState::setRel(msg); });
}
short CParamDefinition::setDetent(CPISetData& msg) {
    return changed([&] { return CParamState::setDetent(msg); });
}
short CParamDefinition::setToFactoryDefault(CPISetData& msg) {
    return changed([&] { return CParamState::setToFactoryDefault(msg); });
}
short CParamDefinition::setToggle(CPISetData& msg) {
    return changed([&] { return CParamState::setToggle(msg); });
}
// Assignment has the same side effects as a panel set. The base assignment yields no status, so
// the lambda supplies success to fit the common path.
CParamDefinition& CParamDefinition::operator=(short v) {
    changed([&] {
        CParamState::operator=(v);
        return static_cast<short>(kCPLSetSuccess);
    });
    return *this;
}

CParamReferenceInputFeed::CParamReferenceInputFeed(unsigned short pid, short d, short min,
                                                   short max)
    : CParamState(pid, d, min, max, "") {}

// Unlike the definition parameter, this one passes its value on after each set, changed or not.
template <class F>
short CParamReferenceInputFeed::applied(F set) {
    const short result = set();
    testReferenceInputValue();
    return result;
}

// Also called by doLoad, so that a value read from a file reaches the video reference as a panel
// set does.
void CParamReferenceInputFeed::testReferenceInputValue() {
    CVideoReference().setReferenceInput(static_cast<eReferenceInputType>(value()));
}

short CParamReferenceInputFeed::setAbs(CPISetData& msg) {
    return applied([&] { return CParamState::setAbs(msg); });
}
short CParamReferenceInputFeed::setRel(CPISetData& msg) {
    return applied([&] { return CParamState::setRel(msg); });
}
short CParamReferenceInputFeed::setDetent(CPISetData& msg) {
    return applied([&] { return CParamState::setDetent(msg); });
}
short CParamReferenceInputFeed::setToFactoryDefault(CPISetData& msg) {
    return applied([&] { return CParamState::setToFactoryDefault(msg); });
}
short CParamReferenceInputFeed::setToggle(CPISetData& msg) {
    return applied([&] { return CParamState::setToggle(msg); });
}
CParamReferenceInputFeed& CParamReferenceInputFeed::operator=(short v) {
    applied([&] {
        CParamState::operator=(v);
        return static_cast<short>(kCPLSetSuccess);
    });
    return *this;
}

// ---- the feature -----------------------------------------------------------------

CSystemOptions::CSystemOptions(CFileSaveFlagIF& saveFlag, CDeviceID did, ObjMap* map,
                               CFileOpsFlags& flags)
    : CFeature(did, "SysOptions", "1"),
      mVideoAspect(kPIDVideoAspect, 1, 0, 1, ""),
      mVideoSettingsSelectAncDataOn(kPIDVideoSettingsSelectAncDataOn, true, ""),
      mVideoMatteGenLimiter(kPIDVideoMatteGenLimiter, 0, 0, 4, ""),
      mCrop{crop(0), crop(1), crop(2), crop(3), crop(4), crop(5), crop(6), crop(7)},
      mVideoFieldDominance(kPIDVideoFieldDominance, 1, 1, 3, ""),
      mSystemClock(kPIDSystemClock, 1.0f, 1.0f, 24.0f, ""),
      mTestPatternTopSignal(kPIDTestPatternTopSignal, 0, 0, 11, ""),
      mTestPattern2TopSignal(kPIDTestPattern2TopSignal, 0, 0, 11, ""),
      mTestPatternBottomSignal(kPIDTestPatternBottomSignal, 0, 0, 11, ""),
      mTestPattern2BottomSignal(kPIDTestPattern2BottomSignal, 0, 0, 11, ""),
      mNumberOfTestPatterns(kPIDNumberOfTestPatterns, kCPLReadOnly, 12, 0, 12, ""),
      mNumberOfTestGenerators(kPIDNumberOfTestGenerators, kCPLReadOnly, 1, 0, 2, ""),
      mFrameVideoMode(kPIDFrameVideoMode, 8, 0, 20, ""),
      mVideoFrameRate(kPIDVideoFrameRate, kCPLReadOnly, 60, 24, 60, ""),
      mDefinition(saveFlag, kPIDDefinition, 1, 0, 1),
      mReferenceInput(kPIDReferenceInput, 0, 0, 3),
      mReferenceVerticalOffset(kPIDReferenceVerticalOffset, 0, -1124, 1124),
      mReferenceHorizontalOffset(kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f),
      mReferenceHorizontalOffsetPixel(&mReferenceVerticalOffset, &mReferenceHorizontalOffset,
                                      kPIDReferenceHorizontalOffsetPixel, 0, -3000, 3000),
      mReferenceInputNumber(kPIDReferenceInputNumber, 1, 1, 192, ""),
      mAnalyzerSourceInputNumber(kPIDAnalyzerSourceInputNumber, 1, 1, 192, ""),
      mForcedVideoScan(kPIDForcedVideoScan, 0, 0, 2, ""),
      mSaveFlag(saveFlag),
      mFlags(flags),
      mEmemEnable(kPIDEmemEnable, false, ""),
      mpMap(map),
      mStartedUp(false),
      mModeLoaded(false),
      mLineRateRequested(-1) {
    // Replaces the initial 1 from the initializer list with 2, the top of the range.
    mNumberOfTestGenerators = static_cast<unsigned short>(2);
    mClassName = "CSystemOptions";
    registerAll(true);
    // Brings the frame rate and both horizontal offsets in line with the default mode; the rate
    // thus becomes 30 in place of its initial 60. applyMode is not used, so no aspect notice is
    // sent and no line rate is passed to the configuration during construction.
    const eFrameVideoMode mode = static_cast<eFrameVideoMode>(mFrameVideoMode.getVal());
    updateVideoFrameRate(mode);
    mReferenceHorizontalOffset.setFrameVideoMode(mode);
    mReferenceHorizontalOffsetPixel.setFrameVideoMode(mode);
}

CSystemOptions::~CSystemOptions() {
    // Walks the same lists as the constructor, so each parameter entered in the map is taken out
    // again before the members are destroyed.
    registerAll(false);
}

// Enters or removes the parameters in one place, which keeps the two directions matched. With no
// map it does nothing, and the options still work without panel access.
void CSystemOptions::registerAll(bool on) {
    if (!mpMap)
        return;
    // These and the crop parameters are registered with the feature as their handler because
    // setting them has consequences elsewhere. A parameter added here also needs a branch in
    // setAbs, which otherwise ignores the set and still reports success.
    CParam* const handled[] = {&mVideoAspect, &mFrameVideoMode, &mDefinition, &mEmemEnable};
    // Parameters that need no action from the feature; they are registered as plain parameters.
    CParam* const direct[] = {&mVideoSettingsSelectAncDataOn,
                              &mVideoMatteGenLimiter,
                              &mVideoFieldDominance,
                              &mSystemClock,
                              &mTestPatternTopSignal,
                              &mTestPattern2TopSignal,
                              &mTestPatternBottomSignal,
                              &mTestPattern2BottomSignal,
                              &mNumberOfTestPatterns,
                              &mNumberOfTestGenerators,
                              &mVideoFrameRate,
                              &mReferenceInput,
                              &mReferenceVerticalOffset,
                              &mReferenceHorizontalOffset,
                              &mReferenceHorizontalOffsetPixel,
                              &mReferenceInputNumber,
                              &mAnalyzerSourceInputNumber,
                              &mForcedVideoScan};
    const CDeviceID did = getDevice();
    auto apply = [&](CParam* p, bool feature) {
        if (!on)
            mpMap->unregisterAppObjRef(p->getPID(), did);
        else if (feature)
            mpMap->registerAppObjRef(did, p, this);
        else
            mpMap->registerParamRef(did, p, this);
    };
    for (CParam* p : handled)
        apply(p, true);
    for (CParamFloat& c : mCrop)
        apply(&c, true);
    for (CParam* p : direct)
        apply(p, false);
}

// Doubles as the test for a crop PID: null means the PID belongs to some other parameter.
CParam* CSystemOptions::cropParam(unsigned short pid) {
    for (CParamFloat& c : mCrop) {
        if (c.getPID() == pid)
            return &c;
    }
    return nullptr;
}

unsigned short CSystemOptions::frameRateOfMode(int mode) {
    const ModeRow* r = modeRow(mode);
    return r ? r->frameRate : kInvalidFrameRate;
}

// The -1 for a mode outside the table is what keeps applyMode from passing a line rate to the
// configuration.
int CSystemOptions::convertFrameVideoMode(eFrameVideoMode mode) {
    const ModeRow* r = modeRow(mode);
    return r ? r->refType : -1;
}

// ---- panel sets ------------------------------------------------------------------

short CSystemOptions::setAbs(CPISetData& msg) {
    // The message is matched by PID and each branch stores the value before acting on it. The
    // status is success whatever the parameter answered, and also for a PID that no branch
    // handles.
    const unsigned short pid = static_cast<unsigned short>(msg.getPID());
    if (pid == kPIDVideoAspect) {
        const short before = mVideoAspect.getVal();
        mVideoAspect.setAbs(msg);
        // Compared after the set, so a value that was refused or limited back to the old one sends
        // no notice.
        if (mVideoAspect.getVal() != before)
            notifyAspectRatioChange(kAspectRatioChangeCarryOver);
    } else if (CParam* c = cropParam(pid)) {
        c->setAbs(msg);
        // Sends the stored value, which may differ from the requested one after limiting. The cast
        // holds because cropParam returns only elements of mCrop. The value goes out even if
        // unchanged.
        sendFloatToAllKeyers(pid, static_cast<CParamFloat*>(c)->getVal());
    } else if (pid == kPIDEmemEnable) {
        mEmemEnable.setAbs(msg);
        setDPMSublevelVisibility(static_cast<bool>(mEmemEnable));
    } else if (pid == kPIDDefinition) {
        mDefinition.setAbs(msg);
        // High definition implies 16:9. Going back to standard definition leaves the aspect as it
        // is, since both ratios are possible there.
        if (mDefinition.getVal() == kHighDefinition)
            assignAspect(kVideoAspect16x9);
    } else if (pid == kPIDFrameVideoMode) {
        const short before = mFrameVideoMode.getVal();
        mFrameVideoMode.setAbs(msg);
        // Applying a mode reaches the video reference, the aspect receivers and the configuration,
        // so it is done only when the mode really changed.
        if (mFrameVideoMode.getVal() != before)
            updateFrameVideoMode(static_cast<eFrameVideoMode>(mFrameVideoMode.getVal()));
    }
    return kCPLSetSuccess;
}

// Relative sets act on the crop edges only. For other PIDs nothing changes, although the answer is
// success.
short CSystemOptions::setRel(CPISetData& msg) {
    const unsigned short pid = static_cast<unsigned short>(msg.getPID());
    if (CParam* c = cropParam(pid)) {
        c->setRel(msg);
        sendFloatToAllKeyers(pid, static_cast<CParamFloat*>(c)->getVal());
    }
    return kCPLSetSuccess;
}

short CSystemOptions::setToFactoryDefault(CPISetData& msg) {
    const unsigned short pid = static_cast<unsigned short>(msg.getPID());
    if (CParam* c = cropParam(pid)) {
        c->setToFactoryDefault(msg);
        sendFloatToAllKeyers(pid, static_cast<CParamFloat*>(c)->getVal());
    }
    return kCPLSetSuccess;
}

// Detent and toggle sets are accepted without effect for the parameters the feature handles.
short CSystemOptions::setDetent(CPISetData&) {
    return kCPLSetSuccess;
}

short CSystemOptions::setToggle(CPISetData&) {
    return kCPLSetSuccess;
}

// Used where the aspect follows from another option. Receivers are told only if the aspect
// differs, so setting high definition while already at 16:9 sends nothing.
void CSystemOptions::assignAspect(short aspect) {
    const short before = mVideoAspect.getVal();
    mVideoAspect = aspect;
    if (mVideoAspect.getVal() != before)
        notifyAspectRatioChange(kAspectRatioChangeCarryOver);
}

// ---- actions ---------------------------------------------------------------------

void CSystemOptions::applyMode(eFrameVideoMode mode) {
    CVideoReference().setFrameVideoMode(mode);
    // Goes through the parameter's own assignment, so a changed definition also reaches the video
    // reference and may raise the save flag.
    mDefinition = static_cast<short>(CVideoReference::getDefinitionType(mode));
    assignAspect(static_cast<short>(CVideoReference::videoAspectRatio(mode)));
    updateVideoFrameRate(mode);
    mReferenceHorizontalOffset.setFrameVideoMode(mode);
    mReferenceHorizontalOffsetPixel.setFrameVideoMode(mode);
    // For mode 15 this is 4, 1080p, and the configuration is updated with it. For a mode outside
    // the table it is -1 and the configuration keeps its line rate.
    mLineRateRequested = convertFrameVideoMode(mode);
    // The configuration's clip length limits follow the line rate.
    CAgent* agent = systemAgent();
    CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
    if (config && mLineRateRequested >= 0)
        config->updateLineRate(static_cast<eRefType>(mLineRateRequested));
}

void CSystemOptions::updateFrameVideoMode(eFrameVideoMode mode) {
    applyMode(mode);
}

void CSystemOptions::updateVideoFrameRate(eFrameVideoMode mode) {
    // Outside the table the rate is the invalid 999, stored unconstrained.
    const unsigned short rate = frameRateOfMode(mode);
    // The parameter's range is 24 to 60, so a normal assignment could not hold the invalid marker.
    // All rates in the table lie within that range.
    if (rate == kInvalidFrameRate)
        mVideoFrameRate.setValWithoutConstraint(static_cast<short>(rate));
    else
        mVideoFrameRate = static_cast<short>(rate);
}

void CSystemOptions::systemStartup() {
    mStartedUp = true;
    // The video reference learns the mode only from a change. A loaded mode
    // is applied once; without one, or when the mode was chosen at this
    // start, the options take the mode the frame runs, so that both agree.
    CVideoReference ref;
    const eFrameVideoMode running = CVideoReference::getFrameVideoMode(ref.systemLineRateGet());
    const eFrameVideoMode target =
        mModeLoaded ? static_cast<eFrameVideoMode>(mFrameVideoMode.getVal()) : running;
    // Three outcomes follow. If nothing was loaded, the parameter is 8 and the frame runs 15, the
    // target is 15 and is stored and applied. If all three agree, only the video reference is
    // told. If the target is not a valid standard, the options keep the mode they had.
    if (target == running && target == mFrameVideoMode.getVal()) {
        // Nothing changes but what the video reference records.
        ref.setFrameVideoMode(target);
    } else if (CVideoReference::isVideoStandardValid(target)) {
        // Stored before it is applied, because applyMode leaves the parameter alone.
        mFrameVideoMode = static_cast<short>(target);
        updateFrameVideoMode(target);
    }
    // Sent on each start, whichever way the mode was settled, and with the defaults kind where
    // later changes use carry-over.
    notifyAspectRatioChange(kAspectRatioChangeDefaults);
}

void CSystemOptions::updateOffsetValue() {
    mReferenceHorizontalOffset.updateOffsetValue(mReferenceHorizontalOffset.getVal());
}

// Sends the current aspect to each receiver in a fixed order: the M/Es and external DPM of both
// suites, the two families of scaler configurations, then the suite profiles. It does not compare
// with an earlier value; callers decide whether a notice is due.
void CSystemOptions::notifyAspectRatioChange(eAspectRatioChange kind) const {
    const short aspect = mVideoAspect.hcGetVal();
    // An aspect that is neither of the two known ratios is reported and goes no further, since the
    // message can only say 4:3 or not 4:3.
    if (aspect != kVideoAspect4x3 && aspect != kVideoAspect16x9) {
        reportLine(
            kReportError,
            "ERROR: CSuiteProfile::notifyAspectRatioChange: invalid aspect ratio value '%d'!\n",
            aspect);
        return;
    }
    CAgent* agent = systemAgent();
    if (!agent)
        return;
    const bool is4x3 = aspect == kVideoAspect4x3;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSetVideoAspectRatio);
    msg.setParamVal1(is4x3);
    msg.setParamVal2(static_cast<unsigned short>(kind));
    for (int s = 0; s < 2; ++s) {
        for (int me = 0; me <= kLogicalMEsPerSuite; ++me) {
            // The loop runs one step past the last logical M/E, and that extra step addresses the
            // external DPM, so it gets the same message in both suites.
            const int target = me < kLogicalMEsPerSuite ? me : kExternalDPM;
            CFrameMsg m = messageTo(meDID(target), msg);
            agent->deliver(suite(s), m, surface0());
        }
    }
    for (int n = 0; n < kNumScalerConfigs; ++n) {
        CFrameMsg m = messageTo(CDeviceID(static_cast<eMatchDefSource>(n)), msg);
        agent->deliver(m);
    }
    for (int n = 0; n < kNumScalerConfigs; ++n) {
        CFrameMsg m = messageTo(CDeviceID(static_cast<eSetDefConfig>(n)), msg);
        agent->deliver(m);
    }
    for (int s = 0; s < 2; ++s) {
        // A suite may have no profile; it is then skipped and the other suite is still informed.
        if (CSuiteProfile* profile = agent->getSuiteProfile(suite(s)))
            profile->setAspectRatio(is4x3, kind);
    }
}

// Delivers one crop edge to ten targets, five M/Es in two suites. A failed delivery is reported
// with the M/E's device ID and the remaining targets are still served.
void CSystemOptions::sendFloatToAllKeyers(unsigned short pid, float value) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSetKeyerFloatPID);
    msg.setParamVal1(pid);
    msg.setParamVal2(value);
    toLogicalMEs(msg, true, [](const CDeviceID& did, int result) {
        if (result != kIOCSuccess)
            reportLine(kReportError,
                       "IOC deliver Error CSystemOptions::sendFloatToAllKeyers DID = %x\n",
                       static_cast<unsigned>(did.getID()));
    });
}

void CSystemOptions::set3dDPMSublevelVisibility(bool visible) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSet3dDPMSublevelVisibility);
    msg.setParamVal1(visible);
    // The delivery results are deliberately unused here; a target that refuses the message does
    // not stop the others.
    toLogicalMEs(msg, true, [](const CDeviceID&, int) {});
}

void CSystemOptions::set2dDPMSublevelVisibility(bool visible) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSet2dDPMSublevelVisibility);
    msg.setParamVal1(visible);
    toLogicalMEs(msg, true, [](const CDeviceID&, int) {});
}

void CSystemOptions::setDPMSublevelVisibility(bool visible) {
    set3dDPMSublevelVisibility(visible);
    set2dDPMSublevelVisibility(visible);
    // Published last, after both the 3D and the 2D messages have been delivered.
    mDPMVisibilityNotice.publish();
}

void CSystemOptions::getTestPatternHalves(eTestPatternTestSignal& upper,
                                          eTestPatternTestSignal& lower) const {
    upper = static_cast<eTestPatternTestSignal>(mTestPatternTopSignal.hcGetVal());
    lower = static_cast<eTestPatternTestSignal>(mTestPatternBottomSignal.hcGetVal());
}

void CSystemOptions::getTestPattern2Halves(eTestPatternTestSignal& upper,
                                           eTestPatternTestSignal& lower) const {
    upper = static_cast<eTestPatternTestSignal>(mTestPattern2TopSignal.hcGetVal());
    lower = static_cast<eTestPatternTestSignal>(mTestPattern2BottomSignal.hcGetVal());
}

// Generator 1 selects the second pattern; any other number, not just 0, reads the first.
void CSystemOptions::hcGetTestSignalHalves(int generator, int& upper, int& lower) const {
    eTestPatternTestSignal u = kTestSignalFirst, l = kTestSignalFirst;
    if (generator == 1)
        getTestPattern2Halves(u, l);
    else
        getTestPatternHalves(u, l);
    upper = u;
    lower = l;
}

// ---- file section ----------------------------------------------------------------

void CSystemOptions::doSave(XMLNode& node) {
    // The frame rate is not written because it follows from the mode, and neither are the sublevel
    // enable, the system clock and the read-only counts.
    node << mTestPatternTopSignal << mTestPatternBottomSignal << mTestPattern2TopSignal
         << mTestPattern2BottomSignal << mFrameVideoMode << mDefinition << mReferenceInput
         << mReferenceHorizontalOffset << mReferenceVerticalOffset << mReferenceInputNumber
         << mAnalyzerSourceInputNumber << mForcedVideoScan << mVideoAspect
         << mVideoSettingsSelectAncDataOn << mVideoMatteGenLimiter << mVideoFieldDominance;
    for (CParamFloat& c : mCrop)
        node << c;
}

// The order of steps matters: the mode comes first, since applying it rewrites the definition and
// aspect and hands the mode to the offset parameters, whose file values are read afterwards.
void CSystemOptions::doLoad(XMLNode& node) {
    node >> mTestPatternTopSignal >> mTestPatternBottomSignal >> mTestPattern2TopSignal >>
        mTestPattern2BottomSignal;
    // The test patterns above are loaded in any case. When the flags leave out the video settings,
    // everything below keeps its present value.
    if (!mFlags.loadSection(kLoadSkipVideoSettings))
        return;
    if (node.getMajorVersion() > 4) {
        const short before = mFrameVideoMode.getVal();
        node >> mFrameVideoMode;
        // A mode chosen at this start outranks the file. The file's mode is still read into the
        // parameter but not applied, and systemStartup then replaces it with the mode the frame
        // runs.
        mModeLoaded = !sStartUpModeChosen;
        if (mModeLoaded && mFrameVideoMode.getVal() != before)
            updateFrameVideoMode(static_cast<eFrameVideoMode>(mFrameVideoMode.getVal()));
    }
    // Only a user file decides the definition. For other files it is taken from the video
    // reference, so it matches what the frame uses.
    if (gFileOpsSystemInfo.isUserFile())
        node >> static_cast<CParamState&>(mDefinition);
    else
        mDefinition = static_cast<short>(CVideoReference().getDefinitionType());
    node >> static_cast<CParamState&>(mReferenceInput);
    // The value is passed on explicitly after the read, since the read goes through the base
    // parameter type.
    mReferenceInput.testReferenceInputValue();
    node >> static_cast<CParamFloat&>(mReferenceHorizontalOffset);
    // Each offset is handed on by its own update call directly after it is read, the horizontal
    // one first.
    mReferenceHorizontalOffset.updateOffsetValue(mReferenceHorizontalOffset.getVal());
    node >> static_cast<CParamInt16&>(mReferenceVerticalOffset);
    mReferenceVerticalOffset.updateOffsetValue(mReferenceVerticalOffset.getVal());
    node >> mReferenceInputNumber >> mAnalyzerSourceInputNumber >> mForcedVideoScan;
    // Taken after the mode was handled, so an aspect change already announced by applyMode is not
    // announced a second time.
    const short aspect = mVideoAspect.getVal();
    // In high definition the aspect stored in the file is not read, so a file that pairs high
    // definition with 4:3 still ends at 16:9.
    if (mDefinition.getVal() == kHighDefinition)
        mVideoAspect = static_cast<short>(kVideoAspect16x9);
    else
        node >> mVideoAspect;
    if (mVideoAspect.getVal() != aspect)
        notifyAspectRatioChange(kAspectRatioChangeCarryOver);
    node >> mVideoSettingsSelectAncDataOn >> mVideoMatteGenLimiter >> mVideoFieldDominance;
    for (CParamFloat& c : mCrop)
        node >> c;
    // A separate loop, so all eight edges are loaded before the first is sent. Each goes to ten
    // targets, which makes 80 messages for a load.
    for (CParamFloat& c : mCrop)
        sendFloatToAllKeyers(c.getPID(), c.getVal());
}

// ---- console ---------------------------------------------------------------------

void CSystemOptions::debugStep(unsigned short pid, int step) {
    const CDeviceID did = getDevice();
    int result;
    const PIDType p = static_cast<PIDType>(pid);
    // The pixel offset is stepped with a short value; any other PID gets the step as a float.
    if (pid == kPIDReferenceHorizontalOffsetPixel)
        result = debugSetPid(p, static_cast<short>(step), did, kSuite1, kCpl2Relative);
    else
        result = debugSetPid(p, static_cast<float>(step), did, kSuite1, kCpl2Relative);
    std::printf("results : %d\n", result);
}

void CSystemOptions::displayOffsetUSecs() {
    std::printf("  Horizontal Offset:%g us  Vertical Offset:%d lines\n",
                mReferenceHorizontalOffset.getVal(), mReferenceVerticalOffset.getVal());
}

// Prints the parameter's pixel offset beside the values the video reference holds, so the two can
// be compared. The result is false only when the mode is undefined.
bool CSystemOptions::displayOffsetPixels() {
    const int mode = mFrameVideoMode.getVal();
    // Stops before the figures that depend on the mode, such as the time per pixel, are requested.
    if (mode == kVideoModeUndefined) {
        std::printf("mFrameVideoMode == kVideo_Undefined\n");
        return false;
    }
    const eFrameVideoMode m = static_cast<eFrameVideoMode>(mode);
    CVideoReference ref;
    const short pixels = mReferenceHorizontalOffsetPixel.getVal();
    std::printf("  time per pixel: %g us\n", CVideoReference::microSecPerPixel(m));
    std::printf(" HOffset Param:%d [0x%x]  pixels\n", pixels, static_cast<unsigned short>(pixels));
    std::printf(" HW HOffset:%u [0x%x]  pixels; Max Horizontal Offset:%d\n", ref.getHOffset(),
                ref.getHOffset(), CVideoReference::getMaxHorizOffset(m) - 1);
    std::printf(" HW VOffset:%u [0x%x]  line; Max Vertical Offset:  %d\n", ref.getVOffset(),
                ref.getVOffset(), ref.getMaxVertOffset());
    return true;
}

// Runs until x is chosen. Without a menu there is nothing to ask, and it returns true at once.
bool CSystemOptions::featureTests(CMenuCallbacks* menu) {
    if (!menu)
        return true;
    for (;;) {
        menu->writeString("System Options Feature Tests\n");
        featureInfo(menu);
        menu->writeString(
            " [1] Show V&H Offsets        \n [3] increment HOffset Pixels [4: decrement HOffset "
            "Pixels\n [5] increment HOffset uSecs  [6: decrement HOffset uSecs  [  x] Exit\n");
        const int choice = getTestSelection(menu);
        switch (choice) {
            case 3:
                incHorizontalOffsetPixels();
                break;
            case 4:
                decHorizontalOffsetPixels();
                break;
            case 5:
                incHorizontalOffsetMicroSecs();
                break;
            case 6:
                decHorizontalOffsetMicroSecs();
                break;
            // Choice 1 has no case of its own: the offsets are printed after the switch whatever
            // was chosen, so showing them needs no further action.
            default:
                break;
        }
        displayOffsetUSecs();
        displayOffsetPixels();
        // Tested after the printing, so leaving the menu shows the offsets one last time.
        if (choice == 'x')
            return true;
    }
}
