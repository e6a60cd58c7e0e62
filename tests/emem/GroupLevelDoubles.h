// Stand-ins for the levels and the master a group of levels drives: each
// level writes its steps into a shared log and keeps the start ID it was
// given; the master hands out start IDs and runs a field by hand, in which
// every level whose ID has been submitted starts.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "emem/EMemGroupOfLevels.h"
#include "runtime/SynchronizationObject.h"

// Declared ahead because a level keeps a pointer to its master, while step(), which calls the
// master's field(), can only be defined after the master's class.
class FakeGroupMaster;

// Group steps log through step() and their closing steps through post(), so the shared log shows
// the order across levels, such as "recall 3:12" and later "recallPost 3". The steps change little
// else: a learn does not make a register held, a clear does not empty it and a lock does not mark
// it locked. A test sets that state itself through hold() and the public fields.
class FakeGroupLevel : public CEMemGroupLevelIF {
public:
    // All registers start out available, which matches the empty mHolds. The log is kept by
    // reference, so it must outlive the level.
    FakeGroupLevel(eEMemLevels id, std::vector<std::string>& log) : mID(id), mLog(log) {
        mAvail.set();
    }

    eEMemLevels getLevelIDValue() const override { return mID; }
    const char* getLevelCStr() const override { return "level"; }
    const char* getSeqStateText() const override { return "Idle"; }
    bool isOkToProcess(const CEMemEnables&) override { return mOk; }
    void setSurfaceID(CtrlSurfaceIndex s) override { mSurface = static_cast<int>(s); }

    void groupLearnRegister(const CEMemRegisterID& reg, bool, float, bool) override {
        step("learn", reg.getRegister());
    }
    void groupLearnRegisterPost() override { post("learn"); }
    bool groupRecallRegister(const CEMemRegisterID& reg, bool, bool, bool, bool,
                             unsigned long id, bool, CtrlSurfaceIndex) override {
        // The start ID is taken before the register is looked at, so a recall of an empty register
        // with a nonzero ID still leaves the level waiting for a start, although it returns false
        // and mCurrent stays as it was.
        take(id);
        step("recall", reg.getRegister());
        if (mHolds.count(reg.getRegister()) == 0)
            return false;
        mCurrent = reg;
        return true;
    }
    void groupRecallRegisterPost() override { post("recall"); }
    void publishSublevelTimelineChanges() override { post("publish"); }
    void groupClearWB(eClearWorkBuffer mode, unsigned long id) override {
        take(id);
        step("clearWB", static_cast<unsigned>(mode));
    }
    void groupClearWBPost(eClearWorkBuffer) override { post("clearWB"); }
    void groupRestoreWB(unsigned long id) override {
        take(id);
        step("restoreWB", 0);
    }
    void groupRestoreWBPost() override { post("restoreWB"); }
    void groupAddLink(const CEMemRegisterID& reg, const CEMemRegisterID&, float, bool m) override {
        step(m ? "addLinkM" : "addLink", reg.getRegister());
    }
    void groupAddLinkPost() override { post("addLink"); }
    void groupRemoveLink(const CEMemRegisterID& reg, bool) override {
        step("removeLink", reg.getRegister());
    }
    void groupRemoveLinkPost() override { post("removeLink"); }
    bool groupClearRegister(const CEMemRegisterID& first, const CEMemRegisterID&, bool) override {
        step("clearReg", first.getRegister());
        return true;
    }
    void groupClearRegisterPost() override { post("clearReg"); }
    bool groupClearRegSeq(const CEMemRegisterID& first, const CEMemRegisterID&) override {
        step("clearSeq", first.getRegister());
        return true;
    }
    void groupClearRegSeqPost() override { post("clearSeq"); }
    // Takes a counted hold that its post step gives back, as a level's
    // field lock does.
    bool groupLockRegister(const CEMemRegisterID& first, const CEMemRegisterID&,
                           bool lock) override {
        // Counted up before step(), so a field run from inside the step already finds the hold
        // taken; a lock and its post step together bring it back to 0.
        ++mHold;
        mLockedTo = lock;
        step(lock ? "lock" : "unlock", first.getRegister());
        return true;
    }
    void groupLockRegisterPost() override {
        --mHold;
        post("lock");
    }
    // A run gets its start ID here, since groupRunEff() has no parameter for one; without this
    // call the level would keep the ID of an earlier step.
    void setTimelineForRun(CEMemSnapTime, bool, unsigned long id) override {
        take(id);
        step("timeline", 0);
    }
    void groupRunEff(CtrlSurfaceIndex, bool reverse, bool) override {
        step(reverse ? "runRev" : "run", 0);
    }
    void groupRunEffPost() override { post("run"); }
    void groupRewindEff(bool reverse, unsigned long id) override {
        take(id);
        step(reverse ? "rewindRev" : "rewind", 0);
    }
    void groupRewindEffPost() override { post("rewind"); }
    void groupCancelRun(unsigned long id) override {
        take(id);
        step("cancelRun", 0);
    }
    void groupCancelRunPost() override { post("cancelRun"); }
    void groupCancelSeq() override { step("cancelSeq", 0); }
    void groupCancelSeqPost() override { post("cancelSeq"); }
    void groupCancelDissolve(unsigned long id) override {
        take(id);
        step("cancelDis", 0);
    }
    void groupCancelDissolvePost() override { post("cancelDis"); }
    void groupAllstop() override { step("allstop", 0); }
    void groupAllstopPost() override { post("allstop"); }
    // Complete means that no start ID was ever taken, or that the level has started since it took
    // the last one. With mStuck set or mRunByField off, a level that takes a new ID stays
    // incomplete.
    bool isSynchronousOpComplete() override { return mStartID == 0 || mStartField >= 0; }
    bool isRunByField() const override { return mRunByField; }

    CEMemRegisterID getRegNum() const override { return mCurrent; }
    bool isEmpty(const CEMemRegisterID& reg) const override {
        return mHolds.count(reg.getRegister()) == 0;
    }
    const CEmptyBits& getAvailableRegisters() const override { return mAvail; }
    bool isRegLocked(const CEMemRegisterID& reg) const override {
        return mLocked.count(reg.getRegister()) != 0;
    }
    bool isTimelineEmpty() const override { return mTimelineEmpty; }
    bool isForcedDurationOn() const override { return mForced; }
    void getRunStatus(CEMemRunStatus& s) override {
        s.setRunState(mSeqRun, mEffDis, mEffRun, mCursor, mAfterLast);
        s.setCurrentRegister(mCurrent);
    }
    // With mKeeps, a count that moves whenever the status differs from the
    // last pass's, as a level keeps it.
    bool keepsRunStatus(uint64_t pass, uint32_t& changes) override {
        if (!mKeeps)
            return false;
        // The first call of a pass compares and counts; later calls in that pass get the same
        // count even if the state has moved since. With passes 1, 2 and 3 and mEffRun switched on
        // before pass 3, the count reads 1, 1, 2. Pass 0 stands for never read, so a real pass
        // needs another number.
        if (pass != mKeptPass) {
            const auto now = std::make_tuple(mSeqRun, mEffRun, mCursor.getTime(), mAfterLast,
                                             mCurrent.getRegister(), mEffDis);
            // The kept tuple starts with default values that could match a real status, so the
            // first pass counts as a change without relying on the comparison.
            if (mKeptPass == 0 || now != mKept)
                ++mKeptChanges;
            mKept = now;
            mKeptPass = pass;
        }
        changes = mKeptChanges;
        return true;
    }

    // A register the level holds (not empty).
    void hold(uint32_t reg) {
        // isEmpty() and recall go by mHolds, getAvailableRegisters() hands out mAvail; both must
        // change here or the level would contradict itself.
        mHolds.insert(reg);
        mAvail.set(reg, false);
    }
    // The start ID arrives with a step; the level starts in the first field
    // in which the master has that ID ready.
    void take(unsigned long id) {
        // An ID of 0 carries no start, so it leaves an earlier ID and its start field alone.
        if (id == 0)
            return;
        mStartID = id;
        // Makes the level wait again, even if it had started on the previous ID.
        mStartField = -1;
    }
    void field(int number, const std::set<unsigned long>& ready) {
        // A level starts once per ID: the number is written only while it is -1, so later fields
        // do not move it.
        if (mRunByField && !mStuck && mStartID != 0 && mStartField < 0 &&
            ready.count(mStartID) != 0)
            mStartField = number;
    }

    eEMemLevels mID;
    std::vector<std::string>& mLog;
    bool mOk = true;
    bool mRunByField = true;
    bool mStuck = false;  // never starts, though the fields run it
    int mSurface = -1;
    CEmptyBits mAvail;
    std::set<uint32_t> mHolds;
    std::set<uint32_t> mLocked;
    CEMemRegisterID mCurrent{CEMemRegisterID::kUnspecified};
    bool mTimelineEmpty = true;
    bool mForced = false;
    bool mSeqRun = false;
    bool mEffRun = false;
    bool mEffDis = false;
    bool mAfterLast = true;
    CEMemSnapTime mCursor{0.0f};
    bool mKeeps = false;
    uint64_t mKeptPass = 0;
    uint32_t mKeptChanges = 0;
    std::tuple<bool, bool, float, bool, uint32_t, bool> mKept;
    int mHold = 0;
    bool mLockedTo = false;
    unsigned long mStartID = 0;
    // The number of the field in which mStartID took effect, or -1 while it has not.
    int mStartField = -1;
    // Runs the master's field from inside a group step: the field task does
    // not wait for a command to finish.
    FakeGroupMaster* mFieldDuringStep = nullptr;

private:
    void step(const char* what, unsigned arg);
    void post(const char* what) { mLog.push_back(std::string(what) + "Post " + name()); }
    std::string name() const { return std::to_string(static_cast<int>(mID)); }
};

// Time moves only when field() is called: by a test, by waitForSync() or by a level with
// mFieldDuringStep set. So a start falls in a known field: with ID 1 submitted before the first
// call, a level that took it gets mStartField 1.
class FakeGroupMaster : public CEMemGroupMasterIF {
public:
    FakeGroupMaster() : mCmdMutex(false, "EMEMCmdMutex") {}

    // Adding an ID a second time destroys the level it had, so a reference from the earlier call
    // must not be used any more. Adding other IDs leaves references valid, since each level has
    // its own allocation.
    FakeGroupLevel& addLevel(int id) {
        auto& p = mLevels[id];
        p.reset(new FakeGroupLevel(static_cast<eEMemLevels>(id), mLog));
        ++mLookupChanges;
        return *p;
    }
    // Throws std::out_of_range for an ID that was not added.
    FakeGroupLevel& level(int id) { return *mLevels.at(id); }
    // With mVersioned, lookups count as kept until a level is added.
    bool getLookupVersion(const void*& source, uint64_t& changes) override {
        // The master's own address tells whose count this is. Both values are written even when
        // mVersioned is off; the result alone says whether lookups may be kept.
        source = this;
        changes = mLookupChanges;
        return mVersioned;
    }
    bool mVersioned = false;
    uint64_t mLookupChanges = 0;
    int mLookups = 0;
    // With mSummed, every level read once a pass and their counts summed,
    // as the master does.
    bool getRunRecordsVersion(uint64_t pass, uint64_t& sum) override {
        if (!mSummed)
            return false;
        sum = 0;
        for (auto& l : mLevels) {
            uint32_t changes = 0;
            // A level with mKeeps off adds nothing, so its changes do not move the sum; a test
            // switches mKeeps on for the levels it wants counted.
            if (l.second->keepsRunStatus(pass, changes))
                sum += changes;
        }
        return true;
    }
    bool mSummed = false;

    // One field: the submitted IDs become ready and the levels start.
    void field() {
        ++mField;
        // Ready IDs are never removed, so a level that takes an ID after it became ready still
        // starts, in the next field. The submitted IDs must move over before the levels run, or
        // their starts would come one field late.
        for (unsigned long id : mSubmitted)
            mReady.insert(id);
        mSubmitted.clear();
        for (auto& l : mLevels)
            l.second->field(mField, mReady);
    }

    CSyncMutex& getCmdMutex() override { return mCmdMutex; }
    // Counts up before returning, so the first ID is 1 and 0 is left to mean no start.
    unsigned long getStartID() override { return ++mStartID; }
    void submitStartIDReady(unsigned long id) override {
        mLog.push_back("submit " + std::to_string(id));
        mSubmitted.push_back(id);
    }
    void waitForSync(long ms) override {
        // No real time passes: the wait is recorded and one field is run, so a group that loops
        // until its levels have started can make progress with each wait.
        mWaits.push_back(ms);
        field();
    }
    void updateStatus() override {
        ++mStatusUpdates;
        // Registering a group only counts it and does not set this pointer; a test sets it when
        // the call should be passed on.
        if (mpGroup)
            mpGroup->updateStatus();
    }
    void updateLockStatus() override {
        ++mLockStatusUpdates;
        if (mpGroup)
            mpGroup->updateLockStatus();
    }
    void setRegDirty(const CEMemRegisterID& r, bool) override { ++mDirty[r.getRegister()]; }
    void setEdpmRegDirty(const CEMemRegisterID& r, bool) override {
        ++mEdpmDirty[r.getRegister()];
    }
    bool isNVLoadOfEMemsDone() const override { return mNVDone; }
    bool isEMemRegLoading(const CEMemRegisterID&, eEMemFileContext c) const override {
        // The answer is true for every register; what a test can check is the context the group
        // asked with, stored from a const method and therefore mutable.
        mLoadingContext = c;
        return true;
    }
    void registerGroupOfLevels(CEMemGroupOfLevels&) override { ++mRegistered; }
    void unregisterGroupOfLevels(CEMemGroupOfLevels&) override { --mRegistered; }
    void applyRecalledSublevelDefinitions(unsigned long, CEMemEnables&) override {
        mLog.push_back("applyDefs");
    }
    // Level 0 stands in for a level the suite does not have.
    CEMemGroupLevelIF* lookup(eEMemLevels level) override {
        // Only this lookup is counted. An ID that was not added yields the level added as 0, or
        // null if there is none, whereas lookupLocalLevel() goes straight to null.
        ++mLookups;
        auto it = mLevels.find(static_cast<int>(level));
        if (it != mLevels.end())
            return it->second.get();
        it = mLevels.find(0);
        return it == mLevels.end() ? nullptr : it->second.get();
    }
    CEMemGroupLevelIF* lookupLocalLevel(eEMemLevels level) override {
        auto it = mLevels.find(static_cast<int>(level));
        return it == mLevels.end() ? nullptr : it->second.get();
    }
    int iterateEnabledSublevels(CEMemEnables&) override {
        mLog.push_back("sublevels");
        return 0;
    }
    int iterateDelegatedSublevels(CEMemEnables&) override { return 0; }
    void updateDefineEMemSublevelStatus() override { mLog.push_back("defineStatus"); }
    void rebuildSublevelDefinableList() override { mLog.push_back("definableList"); }

    std::vector<std::string> mLog;
    std::map<int, std::unique_ptr<FakeGroupLevel> > mLevels;
    CSyncMutex mCmdMutex;
    unsigned long mStartID = 0;
    std::vector<unsigned long> mSubmitted;
    std::set<unsigned long> mReady;
    int mField = 0;
    std::vector<long> mWaits;
    int mStatusUpdates = 0;
    int mLockStatusUpdates = 0;
    std::map<uint32_t, int> mDirty;
    std::map<uint32_t, int> mEdpmDirty;
    bool mNVDone = true;
    mutable eEMemFileContext mLoadingContext = kEMemCopySwapFileContext;
    int mRegistered = 0;
    CEMemGroupOfLevels* mpGroup = nullptr;
};

// Writes "recall 3:12" for level 3 and register 12, but just "allstop 3" when the number is 0. The
// entry is made before the field runs, so it stands ahead of anything logged after that field. A
// start ID not submitted by then does not start its level in this field.
inline void FakeGroupLevel::step(const char* what, unsigned arg) {
    mLog.push_back(std::string(what) + " " + name() + (arg ? ":" + std::to_string(arg) : ""));
    if (mFieldDuringStep)
        mFieldDuringStep->field();
}

// A command source such as the editor: recalls on the master's levels.
class TestGroup : public CEMemGroupOfLevels {
public:
    TestGroup(CEMemGroupMasterIF* master, CEMemEnables& enables, unsigned long portal = 0)
        : CEMemGroupOfLevels(master, enables, CDeviceID(), static_cast<SuiteIDType>(0), nullptr),
          mPortal(portal) {}

    eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                bool autoRun, CtrlSurfaceIndex surface, bool reverse) override {
        // The argument order differs from this method's own: reverse comes before the portal flag
        // and the surface. The command is reported as done whatever came of the recall.
        localRecallRegCmd(reg, sequenceOn, effDisOn, autoRun, reverse, isMasterPortal(), surface,
                          nullptr);
        return kEMemCmdDone;
    }
    unsigned long getPortalID() const override { return mPortal; }
    bool isRunInReverse() const override { return mReverse; }
    void setTimeCursor(CEMemSnapTime t) override { mCursorSets.push_back(t.getTime()); }
    // As a portal: every fold's cursor is set.
    void updateRunStatus(CEMemRunStatus& status, bool flag) override {
        // The base class has to fold the levels' status first, since the cursor is read from its
        // result. When that is still kNoTimeCursor there is no time to set, and mCursorSets gets
        // no entry.
        CEMemGroupOfLevels::updateRunStatus(status, flag);
        if (mSetsCursor && !(status.getTimeCursor() == CEMemSnapTime(kNoTimeCursor)))
            setTimeCursor(status.getTimeCursor());
    }
    using CEMemGroupOfLevels::updateRunStatus;
    bool setsCursorEachRunStatus() const override { return mSetsCursor; }
    bool mSetsCursor = false;
    bool enableOnlyAssignedSublevels() override {
        ++mOnlyAssigned;
        return true;
    }

    unsigned long mPortal;
    bool mReverse = false;
    int mOnlyAssigned = 0;
    std::vector<float> mCursorSets;
};
