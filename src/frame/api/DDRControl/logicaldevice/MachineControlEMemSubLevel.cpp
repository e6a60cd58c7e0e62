/*
 * Stores commands for a source machine (load, cue, play, stop, go-to, loop) as keyframe parameters
 * and replays them. Panel sets arrive in setAbs, which records values and keeps related controls
 * consistent without commanding the machine. Recall and interpolation fetch a register's values
 * and pass them to doParamRun, which turns them into machine calls through the small wrappers at
 * the end. Load and play are not stored in registers but derived there from clip name and shuttle
 * rate. The last keyframe cell is shared by learn, recall and interpolation, so that interpolation
 * does not repeat a keyframe already handled.
 */
#include "frame/api/DDRControl/logicaldevice/MachineControlEMemSubLevel.h"

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr unsigned short kEIDExtDevClearAllEvents = 105;
// Stands for "no clip". doParamRun takes any other name as a clip to load, so the code here that
// clears the name assigns exactly this value.
constexpr const char* kBlank = " ";

// The sublevel's identifier: the feature's with E-MEM level 1.
CDeviceID sublevelDID(const CDeviceID& did) {
    // decode fills all three variables; the decoded level is dropped, while type and instance
    // carry over.
    eSrcMachineObjectType type{};
    CInstanceID instance(0);
    eEMemLevel level{};
    did.decode(type, instance, level);
    return CDeviceID(type, instance, static_cast<eEMemLevel>(1));
}

}  // namespace

// Derives the sublevel's identifier and hands both on: the feature keeps did, and the E-MEM
// sublevel is created under the derived one.
CMachineControlEMemSubLevel::CMachineControlEMemSubLevel(CDeviceID did, ObjMap* map,
                                                         SuiteIDType suite)
    : CMachineControlEMemSubLevel(did, sublevelDID(did), map, suite) {}

// Parameters start at their off values and the clip name at the blank. The last cell starts as
// unspecified, so the first real keyframe to be interpolated counts as new.
CMachineControlEMemSubLevel::CMachineControlEMemSubLevel(CDeviceID did, CDeviceID sublevel,
                                                         ObjMap* map, SuiteIDType suite)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemFeatureIF(did, "MachCntrolSublevel"),
      mpMap(map),
      mRegs(map, this),
      mAssignedLevel(kPIDExtDevAssignedEMemLevelID, kCPLReadOnly, kNoLevel, 0, 0xFFFF,
                     "ExtDevAssignedEMemLevelID"),
      mLoad(kPIDExtDevLoad, false, "ExtDevLoad"),
      mPlay(kPIDExtDevPlay, false, "ExtDevPlay"),
      mClipName(kPIDExtDevClipName, kBlank),
      mTimeCode(kPIDExtDevTimeCode, 0, 0, 0xFFFFFFFFul, "ExtDevTimeCode"),
      mTimeCodeMode(0, 0, -32768, 32767, "Timecode_Mode"),
      mDropFrame(0, false, "Dropframe_Mode"),
      mShuttleRate(kPIDExtDevShuttleRate, 0, -32768, 32767, "ExtDevShuttleRate"),
      mWaitForDevice(kPIDExtDevWaitForDevice, false, "ExtDevWaitForDevice"),
      mStop(kPIDExtDevStop, false, "ExtDevStop"),
      mGoToBegin(kPIDDevEMemGoToBegin, false, "DevEMemGoToBegin"),
      mGoToEnd(kPIDDevEMemGoToEnd, false, "DevEMemGoToEnd"),
      mLoopEnable(kPIDExtDevEMemLoopEnable, false, "ExtDevEMemLoopEnable"),
      mLoopDisable(kPIDExtDevEMemLoopDisable, false, "ExtDevEMemLoopDisable"),
      mCue(kPIDExtDevCue, false, "ExtDevCue"),
      mLastKfCell(CKfCellID::mUnspecified) {
    mClassName = "CMachineControlEMemSubLevel";
    mClipName.getTag() = "ExtDevClipName";
    // Created in the body, when the members it can reach through *this have been constructed. It
    // is not yet registered with the master; processMsg does that.
    mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, sublevel, suite, map, getSysAgentPtr(suite),
        &CFrFeatureMasterEMem::getAssignServices());
    // mTimeCodeMode and mDropFrame have ID 0 and are not registered here. They have no panel set
    // of their own and are filled together with the cue time in setAbs.
    mRegs.direct(did, mAssignedLevel);
    mRegs.feature(did, mLoad);
    mRegs.feature(did, mCue);
    mRegs.feature(did, mPlay);
    mRegs.feature(did, mWaitForDevice);
    mRegs.feature(did, mStop);
    mRegs.direct(did, mClipName);
    mRegs.direct(did, mTimeCode);
    mRegs.feature(did, mShuttleRate);
    mRegs.feature(did, mGoToBegin);
    mRegs.feature(did, mGoToEnd);
    mRegs.feature(did, mLoopEnable);
    mRegs.feature(did, mLoopDisable);
}

CMachineControlEMemSubLevel::~CMachineControlEMemSubLevel() = default;

// The sublevel asks its feature's virtual operations while it goes, so the
// most derived destructor lets it go while they are still whole.
void CMachineControlEMemSubLevel::unbindSublevel() {
    // The pointer is reset at the end, so a second call does nothing.
    if (!mpSublevel)
        return;
    // The sublevel leaves the master first, then its level, and is destroyed last, because both
    // steps still need the object. With no master for the suite the first step is skipped.
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
    mpSublevel.reset();
}

// Needs the sublevel to exist, so it must not follow unbindSublevel. The level assignment is
// refreshed last, after registration and the acquired state are set.
void CMachineControlEMemSubLevel::bindSublevel(bool acquired) {
    mpSublevel->registerParams();
    mpSublevel->setSublevelAcquired(acquired);
    updateLevelAssignment();
}

CEMemSublevel* CMachineControlEMemSubLevel::getEMemObject() {
    return mpSublevel.get();
}

// The shown level is worked out afresh, not tracked, so callers run this after steps that may
// change it. It reads kNoLevel when the machine is inactive, the sublevel is gone or it has no
// level.
void CMachineControlEMemSubLevel::updateLevelAssignment() {
    CEMemSublevelLevelIF* level = mpSublevel ? mpSublevel->getEMemLevelPtr() : nullptr;
    mAssignedLevel =
        isMachineActive() && level ? static_cast<unsigned short>(level->getLevelID()) : kNoLevel;
}

std::string CMachineControlEMemSubLevel::timeCodeMismatchText(unsigned short machine, short mode) {
    return "Src Machine " + std::to_string(machine) + " E-Mem Cue Timecode Mode Mismatch (" +
           CLogicalSrcMachine::timeCodeModeName(static_cast<unsigned short>(mode)) + ")";
}

// ---- Panel sets

void CMachineControlEMemSubLevel::setPlayOn() {
    if (mStop.getBoolVal())
        mStop = false;
    unsigned long flags = 0;
    // With only the play bit set and no invert, updateRadioControls clears stop and both go-tos
    // and keeps play.
    setFlag(flags, kRadioPlay);
    updateRadioControls(flags);
    // Play with rate 0 would be lost, since doParamRun derives play from the rate. 100 is normal
    // speed; a rate already set, say 50, is kept.
    if (mShuttleRate.getVal() == 0)
        mShuttleRate = static_cast<short>(100);
}

// Both go together: a rate left behind would make doParamRun start the clip again.
void CMachineControlEMemSubLevel::clearPlay() {
    mPlay = false;
    mShuttleRate = static_cast<short>(0);
}

// In each handled case the parameter takes the message first and its stored value then decides
// what happens to the related controls. The result is that parameter's own; an unknown ID changes
// nothing and returns 0.
short CMachineControlEMemSubLevel::setAbs(CPISetData& msg) {
    short result = 0;
    switch (msg.getPID()) {
        case kPIDExtDevLoad: {
            result = mLoad.setAbs(msg);
            if (static_cast<bool>(mLoad.hcGetVal())) {
                std::string name = kBlank;
                // Switching load on captures the clip the machine holds now. Without a machine the
                // call returns false, so load drops back to off and the name stays blank.
                mLoad = getCurrentLoadedClip(name);
                mClipName = name;
            } else {
                mClipName = std::string(kBlank);
            }
            return result;
        }
        case kPIDExtDevCue: {
            result = mCue.setAbs(msg);
            if (mCue.getBoolVal()) {
                unsigned long frames = 0;
                // Cue is captured in the same way: without a machine it goes off again and the
                // time is 0. Mode and drop-frame are stored with the time, because doParamRun
                // compares the mode and passes drop-frame on.
                mCue = getCueTimeCode(frames);
                mTimeCode = frames;
                mTimeCodeMode = getCurrentTimeCodeMode();
                mDropFrame = isTimeCodeTypeDropFrame();
            } else {
                mTimeCode = 0ul;
                mTimeCodeMode = static_cast<short>(0);
                mDropFrame = false;
            }
            return result;
        }
        case kPIDExtDevPlay:
            result = mPlay.setAbs(msg);
            // The off branch has just the rate to clear, as the message has already switched mPlay
            // off.
            if (static_cast<bool>(mPlay.hcGetVal()))
                setPlayOn();
            else
                mShuttleRate = static_cast<short>(0);
            return result;
        case kPIDExtDevStop: {
            result = mStop.setAbs(msg);
            if (mStop.getBoolVal()) {
                if (static_cast<bool>(mPlay.hcGetVal()))
                    clearPlay();
                unsigned long flags = 0;
                setFlag(flags, kRadioStop);
                updateRadioControls(flags);
            }
            return result;
        }
        case kPIDExtDevShuttleRate:
            result = mShuttleRate.setAbs(msg);
            // The rate decides play: any nonzero value, negative ones included, switches play on
            // and stop off, and 0 switches play off.
            if (mShuttleRate.getVal() != 0) {
                mPlay = true;
                if (mStop.getBoolVal())
                    mStop = false;
                unsigned long flags = 0;
                setFlag(flags, kRadioPlay);
                updateRadioControls(flags);
            } else {
                mPlay = false;
            }
            return result;
        case kPIDExtDevEMemLoopEnable:
            result = mLoopEnable.setAbs(msg);
            // Enable and disable exclude each other, but both may be off; doParamRun then leaves
            // the machine's loop setting alone.
            if (mLoopEnable.getBoolVal())
                mLoopDisable = false;
            return result;
        case kPIDExtDevEMemLoopDisable:
            result = mLoopDisable.setAbs(msg);
            if (mLoopDisable.getBoolVal())
                mLoopEnable = false;
            return result;
        case kPIDDevEMemGoToBegin:
        case kPIDDevEMemGoToEnd: {
            // Both go-tos share this code, differing in the control and the radio bit. As the play
            // bit stays clear, a go-to also cancels play and its rate.
            const bool begin = msg.getPID() == kPIDDevEMemGoToBegin;
            CRegParamBool& control = begin ? mGoToBegin : mGoToEnd;
            result = control.setAbs(msg);
            if (control.getBoolVal()) {
                if (mStop.getBoolVal())
                    mStop = false;
                unsigned long flags = 0;
                setFlag(flags, begin ? kRadioGoToBegin : kRadioGoToEnd);
                updateRadioControls(flags);
            }
            return result;
        }
        default:
            return 0;
    }
}

// Resets play and rate as a pair, whichever of the two is named. Other IDs are left unchanged and
// also return 0.
short CMachineControlEMemSubLevel::setToFactoryDefault(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDExtDevPlay:
            mPlay = false;
            mShuttleRate = static_cast<short>(0);
            return 0;
        case kPIDExtDevShuttleRate:
            mShuttleRate = static_cast<short>(0);
            mPlay = false;
            return 0;
        default:
            return 0;
    }
}

// Play, stop and the two go-tos are one radio group.
void CMachineControlEMemSubLevel::updateRadioControls(unsigned long flags) {
    // The same bit means opposite things by mode. With the stop bit alone, stop stays and play and
    // the go-tos are cleared; with invert added, stop is cleared and the others stay. Load, cue
    // and the loop controls are touched in invert mode alone.
    const bool invert = isFlag(flags, kRadioInvert);
    if (invert) {
        if (isFlag(flags, kRadioLoad)) {
            mLoad = false;
            mClipName = std::string(kBlank);
        }
        if (isFlag(flags, kRadioCue)) {
            mCue = false;
            mShuttleRate = static_cast<short>(0);
        }
        if (isFlag(flags, kRadioLoopEnable))
            mLoopEnable = false;
        if (isFlag(flags, kRadioLoopDisable))
            mLoopDisable = false;
    }
    // Without invert the members whose bit is clear go; with it, those set.
    const auto goes = [&](unsigned bit) { return isFlag(flags, bit) == invert; };
    if (goes(kRadioPlay) && static_cast<bool>(mPlay.hcGetVal()))
        clearPlay();
    if (goes(kRadioStop) && mStop.getBoolVal())
        mStop = false;
    if (goes(kRadioGoToBegin))
        mGoToBegin = false;
    if (goes(kRadioGoToEnd))
        mGoToEnd = false;
}

void CMachineControlEMemSubLevel::enjoyEvent(CpiEventData& event) {
    if (event.getEid() == kEIDExtDevClearAllEvents)
        clearAllEvents();
}

// Puts the command parameters back to their off values but leaves the assigned level and the last
// keyframe cell. It sends nothing to the machine.
void CMachineControlEMemSubLevel::clearAllEvents() {
    mLoad = false;
    mClipName = std::string(kBlank);
    mCue = false;
    mTimeCode = 0ul;
    mTimeCodeMode = static_cast<short>(0);
    mDropFrame = false;
    mPlay = false;
    mShuttleRate = static_cast<short>(0);
    mWaitForDevice = false;
    mStop = false;
    mGoToBegin = false;
    mGoToEnd = false;
    mLoopEnable = false;
    mLoopDisable = false;
}

eIOCReturnType CMachineControlEMemSubLevel::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        case kIOCOpTypeIOCReadySet: {
            // Without a sublevel there is nothing to make ready, and that counts as success.
            if (!mpSublevel)
                return kIOCSuccess;
            // The sublevel handles the message before it is registered with the master, and the
            // level shown is refreshed after both. The value returned is the sublevel's own
            // answer.
            const eIOCReturnType result = mpSublevel->processMsg(msg);
            CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID());
            updateLevelAssignment();
            return result;
        }
        default:
            reportLine(kReportError, "ERROR: %s::processMsg() called with un-supported optype.\n",
                       mClassName.c_str());
            return kIOCOpTypeNotSupported;
    }
}

// ---- Running a register

void CMachineControlEMemSubLevel::doParamRun(bool fromRecall) {
    // An inactive machine gets no commands, and the parameters just fetched are cleared.
    if (!isMachineActive()) {
        clearAllEvents();
        return;
    }
    const std::string clip = mClipName.getVal();
    // Load is not part of the register, so it is rebuilt from the stored name.
    mLoad = clip != kBlank;
    const short mode = mTimeCodeMode.getVal();
    // A cue learned in another time code mode is reported, but still carried out below. Without a
    // cue the mode does not matter.
    if (mode != getCurrentTimeCodeMode() && mCue.getBoolVal()) {
        const std::string text = timeCodeMismatchText(getMachineID(), mode);
        if (CAgent* agent = getSysAgentPtr())
            agent->setStatusMessage(kBothSuites, text, 10, static_cast<eMessagePriority>(0));
        reportLine(kReportWarning, "Warning: %s\n", text.c_str());
    }
    // mTimeCode holds the frames captured by setAbs, while the cue calls take fields.
    const unsigned long fields = fieldsOf(mTimeCode.getVal());
    // Load with cue is one combined call and the one path that passes drop-frame. The two paths
    // that cue clear the mark-out first; a plain load leaves it.
    if (static_cast<bool>(mLoad.hcGetVal()) && mCue.getBoolVal()) {
        clearMarkOut();
        loadAndCueClip(clip.c_str(), fields, mDropFrame.getBoolVal());
        // A recall also updates the machine's loaded clip name; a run from interpolation does not.
        if (fromRecall)
            updateLoadedClipName(clip.c_str());
    } else if (static_cast<bool>(mLoad.hcGetVal())) {
        loadClip(clip.c_str());
        if (fromRecall)
            updateLoadedClipName(clip.c_str());
    } else if (mCue.getBoolVal()) {
        clearMarkOut();
        cueToTimeCodeMarkIn(fields);
    }
    if (mGoToBegin.getBoolVal())
        cueToTimeCode(0);
    if (mGoToEnd.getBoolVal())
        cueToTimeCode(kClipEnd);
    if (mLoopEnable.getBoolVal())
        setLoop(true);
    else if (mLoopDisable.getBoolVal())
        setLoop(false);
    // The rate is a percentage: 100 uses the plain play call, 50 plays at 0.5 and -200 at -2.0.
    // Rate 0 sends no play command and marks play as off.
    const short rate = mShuttleRate.getVal();
    if (rate != 0) {
        mPlay = true;
        if (rate == 100)
            playClip(true);
        else
            playClip(static_cast<float>(rate) / 100.0f, true);
    } else {
        mPlay = false;
    }
    if (mStop.getBoolVal())
        stopClip();
}

// ---- Register operations: the parameters in one fixed order

#define VFRAME_MC_EACH_PARAM(op) \
    do {                         \
        mClipName.op;            \
        mTimeCode.op;            \
        mTimeCodeMode.op;        \
        mDropFrame.op;           \
        mShuttleRate.op;         \
        mWaitForDevice.op;       \
        mStop.op;                \
        mGoToBegin.op;           \
        mGoToEnd.op;             \
        mLoopEnable.op;          \
        mLoopDisable.op;         \
        mCue.op;                 \
    } while (0)

// Values step at keyframes: a field inside the keyframe last run changes
// nothing and sends nothing.
void CMachineControlEMemSubLevel::interpolate(CInterpParams& p) {
    if (p.holdsKeyframeStep(*this))
        return;
    // Interpolation can come repeatedly within one keyframe; without this test the load and cue
    // would be sent again each time.
    if (p.mCurrentKf == mLastKfCell)
        return;
    mOwnParams.interpolate(p);
    VFRAME_MC_EACH_PARAM(interpolate(p));
    mLastKfCell = p.mCurrentKf;
    doParamRun(false);
}

void CMachineControlEMemSubLevel::learnRegister(CKfLearnSubOp& op) {
    mOwnParams.learnRegister(op);
    VFRAME_MC_EACH_PARAM(learnRegister(op));
    // After a learn the machine already stands as the register says, so the cell is marked as run
    // and interpolation at it sends nothing. Other sub-operations leave the mark alone.
    if (op.getOp() == CKfLearnSubOp::kSubOpLearn)
        mLastKfCell = op.getCurrentReg();
}

// Runs even when the cell is the one last run, unlike interpolate. Recording the cell keeps a
// following interpolation at the same keyframe from repeating the commands.
void CMachineControlEMemSubLevel::recallRegister(const CKfCellID& cell) {
    mOwnParams.recallRegister(cell);
    VFRAME_MC_EACH_PARAM(recallRegister(cell));
    mLastKfCell = cell;
    doParamRun(true);
}

// Passes the transfer to the stored parameters alone; the machine is not commanded and the last
// cell stays.
void CMachineControlEMemSubLevel::xferRegister(const CEMemRegisterID& from,
                                               const CEMemRegisterID& to) {
    mOwnParams.xferRegister(from, to);
    VFRAME_MC_EACH_PARAM(xferRegister(from, to));
}

void CMachineControlEMemSubLevel::undoRegister(const CKfCellID& cell) {
    mOwnParams.undoRegister(cell);
    VFRAME_MC_EACH_PARAM(undoRegister(cell));
}

void CMachineControlEMemSubLevel::undoCWB() {
    mOwnParams.undoCWB();
    VFRAME_MC_EACH_PARAM(undoCWB());
}

void CMachineControlEMemSubLevel::clearWorkBuffer(eClearWorkBuffer mode) {
    if (!isMEWideClear(mode))
        return;
    mOwnParams.clearWorkBuffer(mode);
    VFRAME_MC_EACH_PARAM(clearWorkBuffer(mode));
    // Load and play are not in the macro's list, so they are cleared by hand here.
    mLoad = false;
    mPlay = false;
}

#undef VFRAME_MC_EACH_PARAM

// The run values of a register go to the file only when it has any.
bool CMachineControlEMemSubLevel::isRegisterToSave(XMLNode& node) {
    // The pointer cast gives null for another kind of document; the values are then saved without
    // testing them.
    auto* doc = dynamic_cast<CXmlDoc*>(&node.getDoc());
    if (doc == nullptr)
        return true;
    CRegisterParamsSystemInfo& info = doc->getRegisterParamInfo();
    // One value off its default is enough: with just a shuttle rate of 50, doEMemSave writes the
    // whole group of seven, including the time code mode and drop-frame, which are not tested
    // here.
    return !mClipName.valueIsFactoryDefault(info) || !mTimeCode.valueIsFactoryDefault(info) ||
           !mShuttleRate.valueIsFactoryDefault(info) ||
           !mWaitForDevice.valueIsFactoryDefault(info) || !mStop.valueIsFactoryDefault(info);
}

void CMachineControlEMemSubLevel::doEMemSave(XMLNode& node) {
    if (isRegisterToSave(node)) {
        node << mClipName;
        node << mTimeCode;
        node << mTimeCodeMode;
        node << mDropFrame;
        node << mShuttleRate;
        node << mWaitForDevice;
        node << mStop;
    }
    // The go-tos, loop controls and cue are written whether or not the group above was.
    node << mGoToBegin;
    node << mGoToEnd;
    node << mLoopEnable;
    node << mLoopDisable;
    node << mCue;
}

// Reads in the order doEMemSave writes. Nothing is sent to the machine here; that waits for a
// recall or interpolation.
void CMachineControlEMemSubLevel::doEMemLoad(XMLNode& node) {
    node >> mClipName;
    node >> mTimeCode;
    node >> mTimeCodeMode;
    node >> mDropFrame;
    node >> mShuttleRate;
    node >> mWaitForDevice;
    node >> mStop;
    node >> mGoToBegin;
    node >> mGoToEnd;
    node >> mLoopEnable;
    node >> mLoopDisable;
    node >> mCue;
}

// ---- the machine

bool CMachineControlEMemSubLevel::getCurrentLoadedClip(std::string& name) const {
    CLogicalSrcMachine* m = controlledMachine();
    if (m == nullptr)
        return false;
    name = m->getLoadedClipName();
    return true;
}

bool CMachineControlEMemSubLevel::getCueTimeCode(unsigned long& frames) const {
    CLogicalSrcMachine* m = controlledMachine();
    if (m == nullptr)
        return false;
    frames = m->getCueTimeCode();
    return true;
}

// 0 without a machine, which is also the starting value of mTimeCodeMode.
short CMachineControlEMemSubLevel::getCurrentTimeCodeMode() const {
    CLogicalSrcMachine* m = controlledMachine();
    return m ? static_cast<short>(m->getTimeCodeMode()) : 0;
}

bool CMachineControlEMemSubLevel::isTimeCodeTypeDropFrame() const {
    CLogicalSrcMachine* m = controlledMachine();
    return m && m->isTimeCodeTypeDropFrame();
}

// This and the wrappers below look the machine up on each call and do nothing when there is none,
// so doParamRun need not test for it.
void CMachineControlEMemSubLevel::loadClip(const char* name) {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->loadClip(name);
}

void CMachineControlEMemSubLevel::loadAndCueClip(const char* name, unsigned long fields,
                                                 bool dropFrame) {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->loadAndCueClip(name, fields, dropFrame);
}

void CMachineControlEMemSubLevel::cueToTimeCode(unsigned long fields) {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->cueToTimeCode(fields, true);
}

void CMachineControlEMemSubLevel::cueToTimeCodeMarkIn(unsigned long fields) {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->cueToTimeCodeMarkIn(fields);
}

void CMachineControlEMemSubLevel::clearMarkOut() {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->clearMarkOut();
}

void CMachineControlEMemSubLevel::setLoop(bool on) {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->setLoop(on);
}

void CMachineControlEMemSubLevel::playClip(bool flag) {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->playClip(flag, 0);
}

// The rate is a factor, 1.0 being normal speed. The unnamed second argument is ignored; it sets
// this overload apart from the one taking a flag.
void CMachineControlEMemSubLevel::playClip(float rate, bool) {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->playClipSpeed(rate);
}

void CMachineControlEMemSubLevel::stopClip() {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->stopClip(0);
}

// A null name is passed on as an empty string.
void CMachineControlEMemSubLevel::updateLoadedClipName(const char* name) {
    if (CLogicalSrcMachine* m = controlledMachine())
        m->updateLoadedClipName(name ? name : "");
}
