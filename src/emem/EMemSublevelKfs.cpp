/*
 * Runs a sublevel whose registers hold keyframes: commands change the timeline, field ticks read
 * it, and file saves and loads stream it. An add, modify or delete first goes to the timeline with
 * a CKfLearnSubOp, and the same op then goes to learnRegister so that the feature's values follow;
 * a refused add or modify sends a kSubOpFailed op instead. Ticks do nothing while field processing
 * is disallowed, and loads use that gate when they change the level's current register. The
 * keyframe number for streaming is shared through the document, so it must be set before the
 * feature is streamed.
 */
#include "emem/EMemSublevelKfs.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/KfClipboard.h"
#include "fileops/xml/FileOpsSystemError.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

constexpr const char* kRegEmptyType = "adtParam";
constexpr const char* kBasicType = "dAdt";
// Keyframe times are kept on a grid of 1/3000 s; a keyframe closer than
// 1/240 s to its predecessor is too close to run.
constexpr float kTimeGrid = 3000.0f;
constexpr float kMinSpacing = 1.0f / 240.0f;
// Marks that no keyframe has been loaded yet. It lies far below ordinary times, so a first
// keyframe at 0 passes the spacing test.
constexpr float kNoPreviousTime = -100000.0f;

CKfLearnSubOp subOp(CKfLearnSubOp::eSubOp kind, const CKfCellID& cell, bool first = true) {
    return CKfLearnSubOp(kind, cell, first, false, CKfCellID::mUnspecified);
}

// A keyframe cell's op as a file load builds it.
CKfLearnSubOp loadOp(const CEMemRegisterID& r) {
    // createProxyTimeline uses this op too, so its keyframe is added in the same way as one from a
    // file.
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpLearn, CKfCellID(r), false);
    op.setDiskLoad(true);
    op.setToDefault(true);
    op.setNoLoadHeader(true);
    return op;
}

// Six significant digits are enough for the load to find the same grid step for times under 100 s:
// step 37037 is 12.345667 s and is written as 12.3457; times 3000 that is 37037.1, which rounds
// back to 37037.
std::string sixDigits(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

CRegisterParamsSystemInfo& infoOf(XMLNode& node) {
    return node.getDoc().getRegisterParamInfo();
}

// The number stays in force for whatever is streamed next from this document, until the next call
// changes it.
void setKeyframe(XMLNode& node, long n) {
    infoOf(node).setKeyframe(static_cast<unsigned char>(n));
}

// The text of the parameter element `name`, false when it is missing.
bool paramText(XMLNode& node, const char* name, std::string& text) {
    // Hands back the raw text instead of a parsed value, so that the caller can quote a refused
    // value in its report.
    ParamXML param(node, name, kBasicType);
    node >> param;
    if (param.mNode.isEmpty())
        return false;
    text = param.mValue;
    return true;
}

// Releases the level's command mutex for a moment, only when this thread
// really held it.
void letWaitersRun(CSynchronizationObject* mutex) {
    // Locking again only after a successful unlock leaves the mutex as it was on entry. A lock
    // without that test would leave it held by a thread that did not hold it before. Null is
    // accepted and does nothing.
    if (mutex && mutex->unlock())
        mutex->lock(-1);
}

}  // namespace

// ---- the plain section

CEMemSublevelSection::CEMemSublevelSection(CFeatureBase* owner, CDeviceID did,
                                           CEMemSublevel& sublevel, CEMemRegDiskOpsIF& feature,
                                           CEMemFeatureIF* featureIF)
    : CEMemFeatureSubLevelOps(owner, did),
      mSublevel(sublevel),
      mFeatureOps(feature),
      mpFeatureIF(featureIF) {}

bool CEMemSublevelSection::isInEMemFileContext(eEMemFileContext context) {
    // A section built on disk operations alone has no feature to ask and counts as register
    // context.
    const eEMemFileContext own =
        mpFeatureIF ? mpFeatureIF->getEMemFileContext() : kEMemRegisterFileContext;
    return own == context;
}

CSynchronizationObject* CEMemSublevelSection::levelCmdMutex() const {
    // Gives null when the sublevel has no level or its level does not offer the mutex interface;
    // letWaitersRun copes with that.
    CEMemSublevelCmdMutexIF* level =
        dynamic_cast<CEMemSublevelCmdMutexIF*>(mSublevel.getEMemLevelPtr());
    return level ? level->getCmdMutex() : nullptr;
}

// A missing element or unreadable text counts as empty, so values are loaded only when the file
// plainly says false. The flag is set again after a failed parse in case the parser changed it.
bool CEMemSublevelSection::readRegEmpty(XMLNode& node) {
    ParamXML param(node, kRegEmpty, kRegEmptyType);
    node >> param;
    bool empty = true;
    if (!param.mNode.isEmpty() && !xmlParseValue(param.mValue, empty))
        empty = true;
    return empty;
}

void CEMemSublevelSection::writeRegHoldsData(XMLNode& node) {
    ParamXML param(node, kRegEmpty, kRegEmptyType, "false");
    node << param;
}

void CEMemSublevelSection::doEMemSave(XMLNode& node) {
    const CEMemRegisterID r = infoOf(node).getRegisterNumber().getRegister();
    // User defaults are streamed straight through the feature, without an empty flag or keyframe
    // sections; doEMemLoad makes the same choice, and the two must stay in step.
    if (r.isUserDefaultRegister()) {
        node << mFeatureOps;
        return;
    }
    saveRegister(node, r);
}

void CEMemSublevelSection::saveRegister(XMLNode& node, const CEMemRegisterID& r) {
    // An empty register writes no flag at all, which readRegEmpty reads back as empty.
    if (mSublevel.isEmpty(r))
        return;
    writeRegHoldsData(node);
    setKeyframe(node, 1);
    node << mFeatureOps;
}

// The level's current register is not ticked while it is half loaded.
void CEMemSublevelSection::doEMemLoad(XMLNode& node) {
    const CEMemRegisterID r = infoOf(node).getRegisterNumber().getRegister();
    // The gate is closed here only if it was open, and only then opened again. If someone else had
    // already stopped field processing, opening it at the end would let ticks in too early.
    const bool gate = mSublevel.getEMemLevelPtr() && r == mSublevel.getRegNum() &&
                      mSublevel.isFieldRateProcessingAllowed();
    if (gate)
        mSublevel.disallowFieldProcessing();
    if (r.isUserDefaultRegister())
        node >> mFeatureOps;
    else
        loadRegister(node, r);
    if (gate)
        mSublevel.allowFieldProcessing(true);
}

void CEMemSublevelSection::loadRegister(XMLNode& node, const CEMemRegisterID& r) {
    const bool empty = readRegEmpty(node);
    // The flag is taken over before the values; for an empty register the feature is not streamed
    // at all.
    mSublevel.setEmpty(r, empty);
    if (empty)
        return;
    setKeyframe(node, 1);
    node >> mFeatureOps;
}

// ---- the keyframed sublevel

CEMemSublevelKfs::CEMemSublevelKfs(CEMemFeatureIF& feature, CDeviceID did, SuiteIDType suite,
                                   ObjMap* map, CAgent* agent)
    : CEMemSublevel(feature),
      CFeatureBase(did, suite, static_cast<CtrlSurfaceIndex>(0)),
      CEMemSublevelSection(this, did, *this, feature, &feature),
      mFeature(feature),
      mpFeature(&feature),
      mpAgent(agent),
      mTimeline(*this, did, agent, map) {
    mClassName = "CEMemSublevelKfs";
    // Done in the body because mTimeline is a member and is not constructed until after the base
    // classes.
    attachTimeline(&mTimeline);
    registerSwitches(map);
}

// For a feature that offers only the register and disk operations. With mpFeature null, a recall
// skips the preFieldRateRecallReg hook.
CEMemSublevelKfs::CEMemSublevelKfs(CEMemRegDiskOpsIF& feature, CDeviceID did, SuiteIDType suite,
                                   ObjMap* map, CAgent* agent)
    : CEMemSublevel(feature),
      CFeatureBase(did, suite, static_cast<CtrlSurfaceIndex>(0)),
      CEMemSublevelSection(this, did, *this, feature, nullptr),
      mFeature(feature),
      mpFeature(nullptr),
      mpAgent(agent),
      mTimeline(*this, did, agent, map) {
    mClassName = "CEMemSublevelKfs";
    attachTimeline(&mTimeline);
    registerSwitches(map);
}

CEMemSublevelKfs::~CEMemSublevelKfs() {
    // Both switches leave the map: a panel's set must not reach a sublevel
    // that is gone.
    if (mpSwitchMap) {
        mpSwitchMap->unregisterAppObjRef(getDelegateParam().getPID(), getDevice());
        mpSwitchMap->unregisterAppObjRef(getCopyDelegateParam().getPID(), getDevice());
    }
    // Detached while mTimeline still exists: members are destroyed before the base classes, which
    // would otherwise be left pointing at a dead timeline.
    attachTimeline(nullptr);
}

// Panels read and set the timeline-delegate and copy-delegate switches at
// the sublevel's device.
void CEMemSublevelKfs::registerSwitches(ObjMap* map) {
    if (!map || !getDevice().isValid())
        return;
    // Set only once both checks have passed, as the destructor uses it to decide whether there is
    // something to unregister.
    mpSwitchMap = map;
    map->registerParamRef(getDevice(), &getDelegateParam(), this);
    map->registerParamRef(getDevice(), &getCopyDelegateParam(), this);
}

eIOCReturnType CEMemSublevelKfs::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeRegisterSelf)
        return registerSelf(msg);
    return processCommonMsgs(msg);
}

// Combines the cell asked for with the keyframe the timeline now stands on: a request for register
// 12 while the timeline stands on keyframe 3 gives register 12, keyframe 3. On false, out is left
// unchanged.
bool CEMemSublevelKfs::currentCell(const CKfCellID& cell, CKfCellID& out) const {
    if (mTimeline.isEmpty())
        return false;
    const CKfCellID shown = mTimeline.getCellID();
    if (!shown.getRegister().isEMemRegister())
        return false;
    out = cell;
    out.setKfNumber(shown.getKfNumber());
    return true;
}

// Takes the cell the command named, not the failed op, since the timeline may already have worked
// on that op.
void CEMemSublevelKfs::revert(const CKfCellID& cell) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpFailed, cell, false);
    learnRegister(op);
}

void CEMemSublevelKfs::clearRegister(const CEMemRegisterID& r, bool diskLoad) {
    mTimeline.deleteAllKfs(r);
    CEMemSublevel::clearRegister(r, diskLoad);
}

void CEMemSublevelKfs::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    if (!isEmpty(from) && isSublevelEnabled()) {
        mTimeline.xfer(from, to);
        CEMemSublevel::xferRegister(from, to);
        return;
    }
    // With an empty source or a disabled sublevel there is nothing to copy, so the target is
    // emptied; otherwise it would keep its old contents and pass for the result of the transfer.
    clearRegister(to, false);
    setEmpty(to, true);
}

// Gives the register the user defaults as a single keyframe at time 0. Without a level it does
// nothing.
void CEMemSublevelKfs::createProxyTimeline(const CEMemRegisterID& r) {
    if (!getEMemLevelPtr())
        return;
    const bool gate = r == getRegNum() && isFieldRateProcessingAllowed();
    if (gate)
        disallowFieldProcessing();
    xferRegister(CEMemRegisterID::mUserDefaultReg, r);
    CKfLearnSubOp op = loadOp(r);
    mTimeline.addKf(op, CEMemSnapTime(0.0f), kKfPauseOff, 0.0f, 1.0f);
    // Must follow the transfer, which marks the register empty when the user defaults are empty or
    // the sublevel is disabled.
    setEmpty(r, false);
    if (gate)
        allowFieldProcessing(true);
}

void CEMemSublevelKfs::interpolateTick(CEMemSublevelInterpolateCmd& c) {
    setCmdFromSurfaceID(c.getSurfaceID());
    if (!isFieldRateProcessingAllowed())
        return;
    CInterpParams& ip = interpParams();
    ip.mEffRun = c.mEffectRunning;
    ip.mEffDis = c.mEffDis;
    // This path is steered by the ratio alone and returns before the timeline is consulted.
    if (c.mEffDis) {
        ip.mEffDisStart = c.mFirstField;
        ip.mEffDisEnd = c.mLastField;
        ip.computeCoefs(c.mRatio);
        fieldFeature().interpolate(ip);
        return;
    }
    // calcInterpParams works from ip, so the time must be in place before that call.
    ip.mTime = c.mTime.getTime();
    CSublevelStand::CField f;
    CSublevelStand* const stand = standToNote(c, f);
    mTimeline.calcInterpParams(ip);
    // A record spanning two registers is a sequence boundary, not a segment.
    // Each parameter finds its keyframe pages itself: a panel's get-register
    // replaces a register's pages from the command thread without the
    // level's field gate, so pages held across the feature's whole call
    // could be read after they were freed.
    if (!ip.areCurrentKfNextKfSameReg())
        return;
    if (stand)
        interpolateNoting(*stand, f, ip, mTimeline);
    else
        fieldFeature().interpolate(ip);
}

// Learning replaces the register's whole timeline by one keyframe at time 0
// holding the feature's current values; a header-only learn keeps it.
void CEMemSublevelKfs::learnRegister(CEMemSublevelLearnRegCmd& c) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpNone, c.mCell);
    op.setLearnHeaderDataOn(true);
    const CEMemRegisterID r = op.getCurrentReg().getRegister();
    setCurrentRegister(r);
    if (!c.mHeaderOnly) {
        op.setOp(CKfLearnSubOp::kSubOpLearn);
        // The old keyframes go first, so the new one ends up alone at time 0. Registers that are
        // not E-MEM registers skip this step.
        if (r.isEMemRegister() && !isEmpty(r))
            mTimeline.deleteAllKfs(r);
        if (mTimeline.addKf(op, CEMemSnapTime(0.0f), kKfPauseOff, 0.0f, 0.0f) != 0)
            return;
    }
    learnRegister(op);
    // A header-only learn still carries kSubOpNone here and must not mark an empty register as
    // filled.
    if (op.getOp() != CKfLearnSubOp::kSubOpNone && r.isEMemRegister())
        setEmpty(r, false);
}

// First half of a recall: it selects the register and moves the timeline there. The feature's
// recallRegister is left to recallRegisterTick, which runs as field work.
void CEMemSublevelKfs::recallRegister(CEMemSublevelRecallRegCmd& c) {
    const CEMemRegisterID r = c.mCell.getRegister();
    setCurrentRegister(r);
    mTimeline.changeRegisterForRecall(r);
    CKfCellID cell;
    if (!r.isEMemRegister() || isEmpty(r) || !currentCell(c.mCell, cell))
        return;
    if (c.mEffDis)
        interpParams().initEffDis(cell, 1.0f, 0.0f);
    if (mpFeature)
        mpFeature->preFieldRateRecallReg(cell);
}

void CEMemSublevelKfs::recallRegisterTick(CEMemSublevelRecallRegCmd& c) {
    setCmdFromSurfaceID(c.getSurfaceID());
    if (!isFieldRateProcessingAllowed())
        return;
    CKfCellID cell;
    if (!isEmpty(c.mCell.getRegister()) && currentCell(c.mCell, cell))
        mFeature.recallRegister(cell);
    if (mRecallOnEmptyTimeline)
        mFeature.recallRegister(c.mCell);
}

// Shared ending of add and modify. Only -1 counts as a refusal; any other result is passed through
// to the command after the feature has learned the edit.
int CEMemSublevelKfs::learnEdit(CKfLearnSubOp& op, long result, const CKfCellID& cell) {
    if (result == -1) {
        revert(cell);
        return -1;
    }
    learnRegister(op);
    const CEMemRegisterID r = op.getCurrentReg().getRegister();
    setCurrentRegister(r);
    if (r.isEMemRegister())
        setEmpty(r, false);
    return static_cast<int>(result);
}

int CEMemSublevelKfs::addKf(CEMemSublevelAddKfCmd& c) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpLearn, c.mCell);
    op.setTime(c.mTime.getTime());
    setCurrentRegister(op.getCurrentReg().getRegister());
    // The first keyframe of an empty register must bring the header data too. This has to be
    // tested before learnEdit, which clears the empty flag.
    if (isEmpty(op.getCurrentReg().getRegister()))
        op.setLearnHeaderDataOn(true);
    const long result = mTimeline.addKf(op, c.mTime, c.mPauseState, c.mShift, c.mDuration);
    return learnEdit(op, result, c.mCell);
}

int CEMemSublevelKfs::modifyKf(CEMemSublevelModKfCmd& c) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpModify, c.mCell);
    op.setModAll(c.mModAll);
    op.setAbsolute(c.mAbsolute);
    op.setModifyAllDuration(c.mModAllDuration);
    op.setTime(c.mTime.getTime());
    const long result =
        mTimeline.modifyKf(op, c.mTime, c.mPauseState, c.mFlag, c.mModKfDuration, c.mDuration);
    return learnEdit(op, result, c.mCell);
}

void CEMemSublevelKfs::deleteKf(CEMemSublevelDelKfCmd& c) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpDeleteKf, c.mCell);
    op.setTime(c.mTime.getTime());
    mTimeline.deleteKf(op, c.mTime, c.mDuration);
    learnRegister(op);
}

void CEMemSublevelKfs::deleteAllKfs(CEMemSublevelDelAllKfsCmd& c) {
    mTimeline.deleteAllKfs(c.mRegister);
}

int CEMemSublevelKfs::doClipboardOp(CEMemSublevelClipboardCmd& c) {
    CEMemSublevel::doClipboardOp(c);
    if (!c.mpOp)
        return -1;
    // Static, so a null mpPending costs no new map per call and the reference given to the
    // timeline stays valid.
    static const std::map<float, CKfPendingKf*> kNothingPending;
    const long result =
        mTimeline.doClipboardOp(*c.mpOp, c.mTime, c.mFloat1, c.mFloat2,
                                c.mpPending ? *c.mpPending : kNothingPending, c.mFlag);
    // A failure does not end the function: the empty flags below are brought up to date either
    // way.
    if (result != 0)
        revert(c.mpOp->getCurrentReg());
    setEmpty(CEMemRegisterID::mClipBoardReg, mTimeline.isEmpty(CEMemRegisterID::mClipBoardReg));
    const CEMemRegisterID r = c.mpOp->getCurrentReg().getRegister();
    // This can switch the flag on but not off: an operation that leaves the timeline empty marks
    // the register empty, and a register already marked stays so.
    setEmpty(r, isEmpty(r) || mTimeline.isEmpty());
    return static_cast<int>(result);
}

// ---- the keyframed section

// The count written is the number of keyframes really written: a keyframe
// the timeline cannot give stops the save there, and a count beyond it
// would come back as keyframes that were never saved.
void CEMemSublevelKfs::saveRegister(XMLNode& node, const CEMemRegisterID& r) {
    if (isEmpty(r))
        return;
    writeRegHoldsData(node);
    CKeyframe* last = nullptr;
    long lastNumber = 0;
    if (mTimeline.getLastKf(static_cast<long>(r.getRegister()), last, lastNumber) != 0)
        lastNumber = 0;
    // The count stands ahead of the keyframes in the file, so a first pass must establish it
    // before the second writes. If the last keyframe is number 5 but number 4 cannot be looked up,
    // the count is 3 and keyframes 1 to 3 are written.
    long count = 0;
    for (long i = 1; i <= lastNumber; ++i) {
        CKeyframe* k = nullptr;
        if (mTimeline.lookup(static_cast<long>(r.getRegister()), i, k) != 0 || !k) {
            CFileOpsSystemError::errorMessage(kFileOpsKeyframeMissing, std::to_string(i));
            break;
        }
        count = i;
    }
    ParamBasicXML<unsigned long> countParam(node, kKeyframeCount,
                                            static_cast<unsigned long>(count));
    node << countParam;
    for (long i = 1; i <= count; ++i) {
        CKeyframe* k = nullptr;
        mTimeline.lookup(static_cast<long>(r.getRegister()), i, k);
        setKeyframe(node, i);
        SectionHeaderXML section(node, kKeyframe, std::to_string(i));
        node << section;
        CRealKeyframe* real = dynamic_cast<CRealKeyframe*>(k);
        // What goes under kKeyframeDuration is a point in time, not a length: the load compares it
        // with the time of the keyframe before. A keyframe of another class than CRealKeyframe
        // gives its plain time.
        const float natural = real ? real->getNaturalTime().getTime() : k->getTime().getTime();
        ParamBasicXMLString duration(section.mNode, kKeyframeDuration, sixDigits(natural));
        ParamBasicXML<bool> pause(section.mNode, kKeyframePause, k->isPauseOn());
        section.mNode << duration << pause << mFeature;
    }
    // Back to 1, so that whatever is streamed next does not inherit the last keyframe's number.
    setKeyframe(node, 1);
}

void CEMemSublevelKfs::reportAdjusted(const CEMemRegisterID& r) {
    CFrameMsg msg;
    msg.setOpAction(1);
    msg.setTargetDID(CDeviceID(eSystemComponents(2), SuiteIDType(0), eCopySwapObjID(0)));
    msg.setSenderDID(getDevice());
    msg.setParamVal1("E-MEM " + std::to_string(r.getRegister()) + " timeline adjusted!");
    msg.setParamVal2(static_cast<long>(10));
    // A missing agent or a failed delivery is only reported; the load carries on with the adjusted
    // time.
    if (!mpAgent || mpAgent->deliver(msg) != 1)
        reportLine(kReportError,
                   "CEMemSublevelKfs::doEMemLoad() failed to deliver msg to suite state.\n");
}

void CEMemSublevelKfs::loadRegister(XMLNode& node, const CEMemRegisterID& r) {
    const bool empty = readRegEmpty(node);
    long count = 0;
    if (!empty) {
        // Checked before the register is touched: a refused section loses
        // nothing the register held.
        std::string text;
        long long n = 0;
        // A missing count is not a fault: n stays 0 and no keyframes are read. Text that is no
        // number, or a number out of range, refuses the section.
        if (paramText(node, kKeyframeCount, text) &&
            (!xmlParseValue(text, n) || n < 0 || n > kMaxKeyframes)) {
            infoOf(node).noteFileFault();
            reportLine(kReportError,
                       "ERROR: E-MEM register %u: \"%s\" %s is not 0 to %ld, section not loaded.\n",
                       static_cast<unsigned>(r.getRegister()), kKeyframeCount, text.c_str(),
                       kMaxKeyframes);
            return;
        }
        count = static_cast<long>(n);
    }
    // From here on the old contents are given up, even when the file says empty, so that earlier
    // keyframes cannot mix with loaded ones.
    setEmpty(r, empty);
    clearRegister(r, true);
    mTimeline.deleteAllKfs(r);
    if (empty)
        return;

    CSynchronizationObject* const cmdMutex = levelCmdMutex();
    const float scaler = getForcedDurationScaler();
    float previous = kNoPreviousTime;
    for (long i = 1; i <= count; ++i) {
        setKeyframe(node, i);
        SectionHeaderXML section(node, kKeyframe, std::to_string(i));
        node >> section;
        // A gap in the numbering is stepped over and does not end the load; previous still holds
        // the time of the last keyframe loaded.
        if (section.mNode.isEmpty())
            continue;
        // A missing time defaults to the previous keyframe's. That fails the spacing test below,
        // so the keyframe is moved on instead of landing on its neighbour. The first one defaults
        // to 0.
        ParamBasicXML<float> duration(section.mNode, kKeyframeDuration,
                                      previous == kNoPreviousTime ? 0.0f : previous);
        ParamBasicXML<bool> pause(section.mNode, kKeyframePause, false);
        section.mNode >> duration >> pause;
        // Not a time at all: taken as missing, as nothing could run it.
        if (!std::isfinite(duration.mValue)) {
            infoOf(node).noteFileFault();
            reportLine(kReportError,
                       "ERROR: E-MEM register %u keyframe %ld: \"%s\" %s is not a time.\n",
                       static_cast<unsigned>(r.getRegister()), i, kKeyframeDuration,
                       duration.mParam.mValue.c_str());
            duration.mValue = previous == kNoPreviousTime ? 0.0f : previous;
        }
        // Adding 0.5 makes floor round to the nearest step: 1.0001 s is 3000.3 steps and becomes
        // 1.0. The spacing limit is 12.5 steps, so after a keyframe at 1.0 a time of 1.004, step
        // 3012, is too close; with a frame rate divider of 50 it moves to 1.02.
        float t = std::floor(duration.mValue * kTimeGrid + 0.5f) / kTimeGrid;
        if (t < previous + kMinSpacing) {
            reportLine(kReportWarning,
                       "Warning: Loading E-MEM %u kfTime <= prev kfTime + 1 field; %g < %g",
                       static_cast<unsigned>(r.getRegister()), static_cast<double>(t),
                       static_cast<double>(previous));
            t = previous + 1.0f / CVideoReference().getFrameRateDivider();
            std::printf("; Adjusted  to: %g\n", static_cast<double>(t));
            reportAdjusted(r);
        }
        // Keeps the unscaled time, since the next time from the file is unscaled too. The scaler
        // is applied only where a time is handed to the timeline.
        previous = t;
        CKfLearnSubOp op = loadOp(r);
        if (mTimeline.addKf(op, CEMemSnapTime(t * scaler), pause.mValue ? kKfPauseOn : kKfPauseOff,
                            0.0f, 1.0f) != 0) {
            // Keyframes loaded so far are kept, and the closing steps after the loop still run for
            // them.
            CFileOpsSystemError::errorMessage(kFileOpsKeyframeMissing, section.mTag);
            break;
        }
        op.setDerivRecalc(true);
        // Needs the same scaled time that addKf was given, and must come before learnRegister,
        // which receives the op it fills.
        mTimeline.getDerivKfs(t * scaler, op);
        learnRegister(op);
        // A keyframe missing from the file leaves the later ones one cell
        // lower: their values go to the cell the keyframe really has.
        setKeyframe(section.mNode, op.getCurrentReg().getKfNumber() + 1);
        // Cell numbers start at 0 and file numbers at 1, hence the added 1. If a file holds only
        // sections 1 and 3, the second one loaded is in cell 1, and its values are streamed as
        // keyframe 2.
        section.mNode >> mFeature;
        // Waiters get their turn between keyframes, once the timeline and the feature both have
        // the current one, not halfway through it.
        letWaitersRun(cmdMutex);
    }
    // Closes the load with one op that carries the register's final keyframe list. It is sent even
    // after an early stop or when no keyframe was read.
    CKfLearnSubOp done = subOp(CKfLearnSubOp::kSubOpLoadDone, CKfCellID(r), false);
    done.setDiskLoad(true);
    mTimeline.getKfList(r, done.getList());
    learnRegister(done);
    setEmpty(r, false);
    setKeyframe(node, 1);
}
