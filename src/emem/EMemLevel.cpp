/*
 * Builds a level, keeps the sublevels registered with it, and passes register operations on to its
 * header values, its mapped sublevels and its timeline. A sublevel joins through registerSublevel,
 * which makes a member record for it under the sublevel list's mutex; leaving, and the question
 * whether it is held, take the same mutex. Learn, recall, transfer and undo reach the level's own
 * values through mHeaderList, and the definitions through mpMappedSublevels. Field processing is
 * shut out by a gate per level, with per-thread counts and a per-thread list, so a thread can
 * finish the group steps it left open. Panel sets are resolved through the object map and run
 * under the command mutex.
 */
#include "emem/EMemLevel.h"

#include <cstdio>
#include <iomanip>
#include <sstream>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/EMemPortal.h"
#include "emem/SublevelIDList.h"
#include "panellink/CPISetData.h"

void CEMemLevelMasterIF::iterateEnabledSublevels(CEMemLevel& level) {
    level.forEachSublevel([](CEMemSublevel& s) { s.doEnabledOperation(); });
}

CDeviceID CEMemLevel::levelDeviceID(eEMemLevels level) {
    return CDeviceID(static_cast<eEMemLevel>(1), level);
}

namespace {

std::string mutexName(const char* base, SuiteIDType suite, eEMemLevels level) {
    return std::string(base) + std::to_string(static_cast<int>(suite)) +
           std::to_string(static_cast<int>(level));
}

// The level value the device ID names.
eEMemLevels decodeLevel(const CDeviceID& did, eEMemLevels fallback) {
    // An ID of another type carries no level to decode, so the caller's value stands. For a level
    // ID the decoded value wins over the constructor's level argument.
    if (did.decodeType() != kDIDEMemLevels)
        return fallback;
    eEMemLevel e;
    eEMemLevels l;
    did.decode(e, l);
    return l;
}

}  // namespace

// The assigned list (27) holds the visible sublevels that are not definable.
class CEMemLevel::CAssignedListFeed : public CEMemSublevelListIF {
public:
    explicit CAssignedListFeed(CEMemLevel& level) : mLevel(level) {}
    void addSublevelToList(eEMemSublevelType type, unsigned short id) override {
        // The list is reached through the level at call time, not kept here: the feed is built in
        // the constructor's initializer list, before mpAssignedList is given its object in the
        // body.
        mLevel.mpAssignedList->addSublevelToList(type, id);
    }
    void removeSublevelFromList(eEMemSublevelType type, unsigned short id) override {
        mLevel.mpAssignedList->removeSublevelFromList(type, id);
    }

private:
    CEMemLevel& mLevel;
};

// Members are built in the order the class declares them, whatever the order here, so mLevelID has
// to be declared ahead of mSublevels, mpMappedSublevels and the field gate, which are built from
// it.
CEMemLevel::CEMemLevel(CEMemLevelMasterIF& master, eEMemLevels level, CDeviceID did,
                       SuiteIDType suite, ObjMap* objMap)
    : CFeatureBase(did, suite, static_cast<CtrlSurfaceIndex>(0)),
      mMaster(master),
      mpObjMap(objMap),
      mLevelID(decodeLevel(did, level)),
      mTimeline(nullptr, did, suite, objMap),
      mpAssignedFeed(new CAssignedListFeed(*this)),
      mSublevels(suite, mLevelID, mpAssignedFeed.get()),
      mpMappedSublevels(new CEMemLevelMappedSublevels(
          CDeviceID(mLevelID, static_cast<eEMemSublevelType>(0), 0), suite, mLevelID, objMap)),
      mEnables(nullptr, "EMemLevel" + did.longName(true)),
      mpLevelsFieldMutex(new CLevelFieldGate(mutexName("LevelsFieldMutex", suite, mLevelID))),
      mParams(level, *this, this) {
    mClassName = "CEMemLevel";
    char tag[16];
    // The tag is the device ID in bare hexadecimal, so an ID of 255 gives "ff".
    std::snprintf(tag, sizeof tag, "%lx", static_cast<unsigned long>(did.getID()));
    mFileTag = tag;
    // What is added here is what learnRegister, recallRegister, xferRegister, undoRegister and
    // undoCWB carry through mHeaderList; a header value left out would be skipped by all five.
    for (CEMemRegOpsIF* p :
         {static_cast<CEMemRegOpsIF*>(&mParams.mReg.mSeqNextRegister),
          static_cast<CEMemRegOpsIF*>(&mParams.mReg.mSeqDelay),
          static_cast<CEMemRegOpsIF*>(&mParams.mReg.mEffDisOn),
          static_cast<CEMemRegOpsIF*>(&mParams.mReg.mDissolveRate),
          static_cast<CEMemRegOpsIF*>(&mParams.mReg.mForcedDurScaler),
          static_cast<CEMemRegOpsIF*>(&mParams.mRegisterLock),
          static_cast<CEMemRegOpsIF*>(&mParams.mCurRegName),
          static_cast<CEMemRegOpsIF*>(&mParams.mRegComment)})
        mHeaderList.add(*p);
    // A set bit means empty (see isEmpty), so a new level starts with its registers empty.
    mEmptyRegisters.set();
    mRunInputsMark.alsoCount(&suiteRunInputChanges(suite));
    // These four, the current register number, the timeline and setEmptyRegisters share one mark,
    // so a reader of the run inputs has a single thing to look at. Disk load has its own mark and
    // leaves this one alone.
    for (CParamBool* p : {static_cast<CParamBool*>(&mParams.mSequenceState),
                          static_cast<CParamBool*>(&mParams.mEffDisState),
                          static_cast<CParamBool*>(&mParams.mEffectRunState),
                          static_cast<CParamBool*>(&mParams.mTimelineDelegateGroup)})
        p->setChangeMark(&mRunInputsMark);
    mParams.mCurRegNum.setChangeMark(&mRunInputsMark);
    mParams.mEMemDiskLoad.setChangeMark(&mDiskLoadMark);
    mTimeline.setRunInputsMark(&mRunInputsMark);
    mpAssignedList.reset(new CSublevelIDList(did));
    mpDefStatus = new CDefEMemLevelStatus(mLevelID, did);
    CDefEMemSublevelsStateMachine* machine =
        CDefEMemSublevelsStateMachine::getDefEMemStateMachine(suite);
    // When there is no machine, or it does not take the status, the level owns it through
    // mpOwnDefStatus. Otherwise mpDefStatus is a plain pointer to something the machine holds and
    // may replace, which the destructor has to allow for.
    if (!machine || !machine->addLevelStatusObj(mpDefStatus))
        mpOwnDefStatus.reset(mpDefStatus);
    // The object map is optional. What is registered here is taken back in the destructor, so a
    // registration added here needs its counterpart there.
    if (mpObjMap) {
        mpObjMap->registerList(mpAssignedList->getList(), this);
        mpObjMap->registerList(mpDefStatus->getList(), this);
        mParams.registerIn(*mpObjMap, did, this, nullptr);
        mpObjMap->regEventObjRef(did.getID(), this);
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
    }
    mEnables.setSuiteID(suite);
    mEnables.addLevel(mLevelID, mOwnEnable);
    mMEid = calcMEid(mLevelID);
    updateNextAvailableRegister();
}

CEMemLevel::~CEMemLevel() {
    if (mpObjMap) {
        mpObjMap->unregisterList(mpAssignedList->getList());
        // A later level of the same number may have replaced the status in
        // the machine (and deleted this one): its list is not ours to drop.
        CDefEMemSublevelsStateMachine* machine =
            CDefEMemSublevelsStateMachine::getDefEMemStateMachine(getFeatureSuiteID());
        if (mpOwnDefStatus || (machine && machine->getLevelStatusObj(mLevelID) == mpDefStatus))
            mpObjMap->unregisterList(mpDefStatus->getList());
        mParams.unregisterFrom(*mpObjMap, getDevice());
        mpObjMap->unregEventObjRef(getDevice().getID());
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
    }
    // Sublevels still pointing here leave without calling back.
    std::vector<CEMemSublevel*> held;
    // The pointers are copied out first, so the loop that calls into the sublevels does not depend
    // on mMembers staying unchanged meanwhile.
    for (auto& m : mMembers)
        held.push_back(m.first);
    for (CEMemSublevel* s : held)
        s->unregisterFromLevel();
    mEnables.removeLevel(mEnables.generateKey(mLevelID));
}

void CEMemLevel::setDefinitionTarget(CSublevelDefinitionIF* target) {
    mpMappedSublevels->setDefinitionTarget(target);
}

unsigned long CEMemLevel::getPortalID() const {
    return CEMemPortal::EMemLeveltoPortalID(mLevelID);
}

// Sublevel registry

void CEMemLevel::registerSublevel(CEMemSublevel& s) {
    CSyncLock hold(mSublevels.getMutex());
    // The lookup makes an empty entry for a new sublevel, filled just below. A sublevel registered
    // again keeps its member, and with it the stand it already points to.
    std::unique_ptr<CSublevelMember>& m = mMembers[&s];
    if (!m)
        m.reset(new CSublevelMember(s));
    s.attachStand(&m->mStand);
    // The forced state and scaler go along, so a sublevel that joins while a duration is forced
    // gets them at once, not at the next change.
    mSublevels.registerSublevel(*m, isForcedDurationOn(), getForcedDurationScaler());
    recalculateEmptyRegisters();
}

void CEMemLevel::unregisterSublevel(CEMemSublevel& s) {
    CSyncLock hold(mSublevels.getMutex());
    auto it = mMembers.find(&s);
    if (it == mMembers.end())
        return;
    // The order matters: the list is given the member, and the sublevel holds a pointer to the
    // stand inside it, so both must let go before erase destroys the member.
    mSublevels.unregisterSublevel(*it->second);
    s.attachStand(nullptr);
    mMembers.erase(it);
    recalculateEmptyRegisters();
}

bool CEMemLevel::holdsSublevel(CEMemSublevel& s) {
    CSyncLock hold(mSublevels.getMutex());
    auto it = mMembers.find(&s);
    // Having a member record is not enough; the sublevel list must also contain it.
    return it != mMembers.end() && mSublevels.contains(*it->second);
}

CParamBool* CEMemLevel::getSublevelEnablePtr(eEMemSublevelType type, unsigned short id) {
    return mMaster.getSublevelEnablePtr(type, id);
}

void CEMemLevel::learnRegisterSublevelEnables(CKfLearnSubOp& op) {
    if (!op.isLearnModOn())
        return;
    // The enables are learned as header data whatever the operation asked, and its own flag is put
    // back afterwards for the steps that follow.
    const bool header = op.isLearnHeaderDataOn();
    op.setLearnHeaderDataOn(true);
    forEachSublevel([&](CEMemSublevel& s) { s.learnRegisterSublevelEnable(op); });
    op.setLearnHeaderDataOn(header);
}

void CEMemLevel::recallRegisterSublevelEnables(const CKfCellID& cell) {
    mEnablesRecallBlocked.clear();
    mEnablesRecallLoop.begin();
    // This timer runs from here to the first sublevel's callback, so it measures the wait to get
    // into the loop. With no sublevels the callback never comes, and the check after the loop
    // stops it.
    mEnablesRecallBlocked.start("RecallSublevelEanblesBlocked");
    forEachSublevel([&](CEMemSublevel& s) {
        if (mEnablesRecallBlocked.isRunning())
            mEnablesRecallBlocked.stop(true);
        mEnablesRecallLoop.start();
        s.recallRegisterSublevelEnable(cell);
        mEnablesRecallLoop.stop();
    });
    if (mEnablesRecallBlocked.isRunning())
        mEnablesRecallBlocked.stop(true);
}

void CEMemLevel::appendSublevelEnablesTiming(std::string& text) {
    // Without a valid blocked time nothing is added, not even the per-sublevel line.
    if (!mEnablesRecallBlocked.isValid())
        return;
    std::ostringstream line;
    line << std::fixed << std::setprecision(3) << "    "
         << getCStr(static_cast<eEMemLevels>(mLevelID))
         << " Sublevel Enables: " << mEnablesRecallBlocked << "\n";
    if (mEnablesRecallLoop.isValid())
        line << "      Each Sublevel: " << mEnablesRecallLoop << "\n";
    text += line.str();
}

void CEMemLevel::xferRegisterSublevelEnables(const CEMemRegisterID& from,
                                             const CEMemRegisterID& to) {
    forEachSublevel([&](CEMemSublevel& s) { s.xferRegisterSublevelEnables(from, to); });
}

void CEMemLevel::updateSublevelEnable(eEMemSublevelType type, unsigned short id, bool on) {
    mMaster.updateSublevelEnable(type, id, on);
}

int CEMemLevel::doOperation(CEMemSublevel& s) {
    // With no command set the sublevel is left alone and the result is 0.
    // finishGroupStepsOfThisThread clears the command of the levels it finishes.
    if (!mpSublevelCmd)
        return 0;
    mpSublevelCmd->execute(s);
    return mpSublevelCmd->getResult();
}

float CEMemLevel::getForcedDurationScaler() const {
    return mParams.mReg.mForcedDurScaler.getVal();
}

// Empty registers and status

void CEMemLevel::setEmptyRegisters(const CEmptyBits& empty) {
    // An equal set returns before the mark, so an unchanged status does not look like a changed
    // run input.
    if (empty == mEmptyRegisters)
        return;
    mEmptyRegisters = empty;
    mRunInputsMark.mark();
}

bool CEMemLevel::isEmpty(const CEMemRegisterID& reg) const {
    // A register without a slot counts as empty, and the order of the test keeps its number from
    // being used as a bit index.
    return !reg.hasSlot() || mEmptyRegisters.test(reg.getRegister());
}

void CEMemLevel::updateNextAvailableRegister() {
    // A negative result means that no empty register was found, and is published as kUnspecified.
    const int r = mEmptyRegisters.findNextSet(0, true);
    mParams.mNextAvailEMemReg =
        static_cast<unsigned short>(r < 0 ? CEMemRegisterID::kUnspecified : r);
}

// Locks and the sequencer

namespace {

// Counts gates over all levels, but for the calling thread alone, so it needs no lock.
thread_local int tGatesHeld = 0;

}  // namespace

int CEMemLevel::gatesHeldByThisThread() {
    return tGatesHeld;
}

void CEMemLevel::countGate(bool taken) {
    if (taken)
        ++tGatesHeld;
    else if (tGatesHeld > 0)
        --tGatesHeld;
}

void CEMemLevel::disallowFieldProcessing(const char* holder) {
    // The holder's name is written only once the gate is held, so a waiting thread does not
    // overwrite the name of the one inside.
    mpLevelsFieldMutex->lock(-1);
    countGate(true);
    mpFieldLockHolder = holder;
}

void CEMemLevel::allowFieldProcessing() {
    // Cleared before the unlock: afterwards another thread may already have entered and written
    // its own name.
    mpFieldLockHolder = "None";
    if (mpLevelsFieldMutex->unlock())
        countGate(false);
}

// Gives the gate back only if the group step took it, so a repeated call does not unlock twice.
// While the keyframe gate is still taken the level stays in this thread's list, so
// finishGroupStepsOfThisThread can still find it.
void CEMemLevel::releaseGroupLock() {
    if (mGroupLockTaken) {
        mGroupLockTaken = false;
        allowFieldProcessing();
    }
    if (!mKfGateTaken)
        forgetGroupGate();
}

// The levels whose group step this thread ran and whose Post step has not
// come yet; a few dozen levels a suite, two suites.
namespace {

constexpr int kMaxGroupGates = 80;
thread_local CEMemLevel* tGroupGates[kMaxGroupGates];
thread_local int tGroupGateCount = 0;

}  // namespace

void CEMemLevel::noteGroupGate() {
    // A level is listed once at most, so a single forgetGroupGate removes it entirely.
    for (int i = 0; i < tGroupGateCount; ++i)
        if (tGroupGates[i] == this)
            return;
    if (tGroupGateCount < kMaxGroupGates)
        tGroupGates[tGroupGateCount++] = this;
}

void CEMemLevel::forgetGroupGate() {
    for (int i = 0; i < tGroupGateCount; ++i)
        if (tGroupGates[i] == this) {
            // The last entry fills the gap, so order is not kept: forgetting A in A, B, C leaves
            // C, B.
            tGroupGates[i] = tGroupGates[--tGroupGateCount];
            return;
        }
}

void CEMemLevel::finishGroupStepsOfThisThread() {
    // Newest first: forgetGroupGate moves the last entry.
    while (tGroupGateCount > 0) {
        CEMemLevel* level = tGroupGates[tGroupGateCount - 1];
        level->mpSublevelCmd = nullptr;
        // The keyframe gate and the group lock are separate takes of the same gate, each with its
        // own release. The flag is cleared first, so that releaseGroupLock then sees no reason to
        // keep the level listed.
        if (level->mKfGateTaken) {
            level->mKfGateTaken = false;
            level->allowFieldProcessing();
        }
        level->releaseGroupLock();
        // releaseGroupLock has normally dropped the level by now, and this call then finds
        // nothing. The loop ends only because each pass shortens the list.
        level->forgetGroupGate();
    }
}

void CEMemLevel::resetSeqMachine() {
    if (mpSequencer)
        mpSequencer->reset();
}

// The level's own header values

void CEMemLevel::learnRegister(CKfLearnSubOp& op) {
    // The header values follow the operation's own flags; only the definitions below have the
    // header flag forced on.
    mHeaderList.learnRegister(op);
    // The definitions are header data of the register: a learn that
    // modifies stores them whatever the operation asked.
    if (op.isLearnModOn()) {
        const bool header = op.isLearnHeaderDataOn();
        op.setLearnHeaderDataOn(true);
        mpMappedSublevels->learnRegister(op);
        op.setLearnHeaderDataOn(header);
    }
}

void CEMemLevel::recallRegister(const CKfCellID& cell) {
    mHeaderList.recallRegister(cell);
}

void CEMemLevel::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mpMappedSublevels->xferRegister(from, to);
    mHeaderList.xferRegister(from, to);
    // Only the target is marked dirty, since the source keeps its contents.
    setRegDirty(to);
}

void CEMemLevel::undoRegister(const CKfCellID& cell) {
    // The sequencer is reset before the values change under it.
    resetSeqMachine();
    mpMappedSublevels->undoRegister(cell);
    mHeaderList.undoRegister(cell);
    setRegDirty(cell.getRegister());
}

void CEMemLevel::undoCWB() {
    resetSeqMachine();
    // Current and previous change places, so a second undo returns to the start: with 5 current
    // and 3 previous, the first call gives 3 and 5, the next 5 and 3. The current one must be read
    // before mCurRegNum is overwritten.
    const CEMemRegisterID current = getRegNum();
    mParams.mCurRegNum = static_cast<unsigned short>(mPreviousRegister.getRegister());
    mPreviousRegister = current;
    mpMappedSublevels->undoCWB();
    mHeaderList.undoCWB();
}

unsigned long CEMemLevel::getDissolveRateInFields(const CEMemRegisterID& reg) const {
    CSecFrames rate(mParams.mReg.mDissolveRate[reg]);
    const long fields = rate.getDurationInFields();
    // A negative count becomes 0, because the cast to unsigned would turn it into a huge one.
    return fields < 0 ? 0 : static_cast<unsigned long>(fields);
}

float CEMemLevel::getDissolveRateInSeconds(const CEMemRegisterID& reg) const {
    return static_cast<float>(mParams.mReg.mDissolveRate[reg]);
}

// Dirty state and locks

void CEMemLevel::setRegDirty(const CEMemRegisterID& reg) {
    // On an EDPM level only real memory registers go to the EDPM dirty state; other registers are
    // marked as on any level.
    if (isEDPMLevel() && reg.isEMemRegister())
        mMaster.setEdpmRegDirty(reg, true);
    else
        mMaster.setRegDirty(reg, true);
}

bool CEMemLevel::isRegLocked(const CEMemRegisterID& reg) const {
    return reg.isEMemRegister() && static_cast<bool>(mParams.mRegisterLock[reg]);
}

// Empty registers in the range are skipped and nothing is marked dirty, unlike setRegLockDirty,
// which writes the lock to empty ones too.
void CEMemLevel::setRegLock(const CEMemRegisterID& first, const CEMemRegisterID& last, bool lock) {
    forEachInRange(first, last, [&](const CEMemRegisterID& r) {
        if (!isEmpty(r))
            mParams.mRegisterLock[r] = lock;
    });
}

void CEMemLevel::setRegLockDirty(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                 bool lock) {
    const bool done = forEachInRange(first, last, [&](const CEMemRegisterID& r) {
        mParams.mRegisterLock[r] = lock;
        setRegDirty(r);
    });
    // The loop changes stored locks only. If the current register is among them, its lock is
    // recalled so that the live value agrees with the stored one.
    if (done && curRegInRange(first, last))
        mParams.mRegisterLock.recallRegister(CKfCellID(getRegNum()));
}

bool CEMemLevel::curRegInRange(const CEMemRegisterID& first, const CEMemRegisterID& last) const {
    const uint32_t cur = getRegNum().getRegister();
    const uint32_t a = first.getRegister();
    const uint32_t b = last.getRegister();
    // Register numbers end at 999; anything above is no place in the range, so the answer is no.
    if (cur > 999 || a > 999 || b > 999)
        return false;
    // A first register above the last means the range wraps past the end: from 990 to 10, both 995
    // and 5 are inside and 500 is not.
    return a <= b ? (a <= cur && cur <= b) : (cur >= a || cur <= b);
}

// Delegation and forced duration

void CEMemLevel::setDelegated(bool on) {
    mParams.mTimelineDelegateGroup = on;
    // Passes on what the parameter holds after the assignment, not the argument.
    setLevelDelegated(mParams.mTimelineDelegateGroup);
}

void CEMemLevel::setLevelDelegated(bool on) {
    // Delegating a level also enables it; taking the delegation away leaves the enable as it was.
    if (on)
        mMaster.updateLevelEnabled(mLevelID, true);
}

// The scaler matters only when forced is true; otherwise the members return to their natural
// duration and it is ignored.
void CEMemLevel::applyForcedScalerToSublevels(float scaler, bool forced) {
    mSublevels.forEach([&](CEMemLevelMemberIF& m) {
        if (forced)
            m.updateForcedDuration(scaler);
        else
            m.setNaturalDuration();
    });
}

void CEMemLevel::setForcedDuration(float wanted, float current) {
    // A ratio against a duration that is not positive means nothing.
    if (!(current > 0.0f))
        return;
    auto& scaler = mParams.mReg.mForcedDurScaler;
    // The current duration already includes the old scaler, so the ratio multiplies it: scaler 2,
    // current 4 and wanted 6 give 3, which stretches a natural 2 to 6.
    scaler = scaler.getVal() * (wanted / current);
    mParams.mForcedDurationOn = true;
    const CEMemRegisterID reg = getRegNum();
    // The register's stored scaler is set too, so a later recall of it does not bring the old one
    // back.
    if (reg.hasSlot())
        scaler[reg] = scaler.getVal();
    applyForcedScalerToSublevels(scaler.getVal(), true);
}

void CEMemLevel::setNaturalDuration() {
    auto& scaler = mParams.mReg.mForcedDurScaler;
    // Back to 1, so the next forced duration starts its ratio from the natural length.
    scaler = 1.0f;
    mParams.mForcedDurationOn = false;
    const CEMemRegisterID reg = getRegNum();
    if (reg.hasSlot())
        scaler[reg] = 1.0f;
    applyForcedScalerToSublevels(1.0f, false);
}

void CEMemLevel::getKfStateStr(std::string& text, const CEMemRegisterID& reg) const {
    char line[96];
    std::snprintf(line, sizeof line, " reg:%u Kfs: %ld dur: %3.3f csr:%3.3f",
                  static_cast<unsigned>(reg.getRegister()), mTimeline.getKfNumber(),
                  mTimeline.getEffectDuration(), mTimeline.getTimeCursor().getTime());
    // Replaces the caller's text, where appendSublevelEnablesTiming adds to it.
    text = line;
}

// Frame messages and panel sets

eIOCReturnType CEMemLevel::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom:
            return copySwapMsg(msg) ? kIOCSuccess : kIOCFail;
        case kIOCOpTypeIOCReadySet:
            // Both handlers see the message, but their results are dropped and the answer is
            // kIOCFail either way, so that answer does not tell whether they did anything.
            mpMappedSublevels->processMsg(msg);
            mTimeline.processMsg(msg);
            return kIOCFail;
        default:
            return kIOCFail;
    }
}

// The common path of the four panel sets below, which differ only in the CParam member they pass.
// Returns -1 when there is no object map or it knows no parameter for the message; otherwise the
// parameter's own result.
short CEMemLevel::panelSet(CPISetData& msg, short (CParam::*set)(CPISetData&)) {
    const unsigned short pid = static_cast<unsigned short>(msg.getPID());
    if (pid == kPIDName || pid == kPIDMnemonic)
        mMaster.setSuitePrefNVDirty();
    CParam* p =
        mpObjMap ? mpObjMap->getAppParamObject(pid, msg.getDevice(), msg.getControlPointID())
                 : nullptr;
    if (!p)
        return -1;
    // A level's sets (its enable among them) lead to status passes over
    // the suite's shared timelines: under the command mutex, as commands.
    CSyncLock hold(getCmdMutex());
    return (p->*set)(msg);
}

short CEMemLevel::setAbs(CPISetData& msg) {
    return panelSet(msg, &CParam::setAbs);
}

short CEMemLevel::setRel(CPISetData& msg) {
    return panelSet(msg, &CParam::setRel);
}

short CEMemLevel::setDetent(CPISetData& msg) {
    return panelSet(msg, &CParam::setDetent);
}

short CEMemLevel::setToFactoryDefault(CPISetData& msg) {
    return panelSet(msg, &CParam::setToFactoryDefault);
}
