/*
 * Gives a TestGroup its commands and checks which levels take part, in what order, and what the
 * group shows afterwards. The fake levels and the master write their steps to one shared log,
 * mLog, and the tests compare its entries by prefix, by position or as a whole. A command
 * typically gives the enabled levels their group step, then visits the sublevels, then runs the
 * post steps; those that start level activity end by submitting a start ID, which lets the levels
 * begin on the same field. Further tests cover the lock decision, panel events, a group without a
 * master and the external portal.
 */
#include "emem/EMemGroupOfLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GroupLevelDoubles.h"
#include "emem/EMemParams.h"
#include "panellink/CpiEventData.h"

namespace e_mem_group_of_levels_test {

namespace {

// Levels 0, 3 and 7 enabled, 12 present but disabled.
class GroupOfLevelsTest : public ::testing::Test {
protected:
    GroupOfLevelsTest() {
        for (int id : {0, 3, 7, 12})
            master.addLevel(id);
        // The enables stay tied to the on and off members, so assigning on3 = false in a test
        // takes level 3 out of later commands.
        enables.addLevel(static_cast<eEMemLevels>(0), on0);
        enables.addLevel(static_cast<eEMemLevels>(3), on3);
        enables.addLevel(static_cast<eEMemLevels>(7), on7);
        enables.addLevel(static_cast<eEMemLevels>(12), off12);
        group.reset(new TestGroup(&master, enables));
    }

    // Entries that begin with the given text, as rfind with position 0 can match only at the
    // start. A trailing space matters: "clearWB " leaves out "clearWBPost", and "run " leaves out
    // "runRev" and "runPost".
    std::vector<std::string> logOf(const std::string& what) const {
        std::vector<std::string> out;
        for (const std::string& l : master.mLog)
            if (l.rfind(what, 0) == 0)
                out.push_back(l);
        return out;
    }
    // A missing entry gives mLog.size(), which is past the position of every entry present.
    size_t indexOf(const std::string& entry) const {
        auto it = std::find(master.mLog.begin(), master.mLog.end(), entry);
        return static_cast<size_t>(it - master.mLog.begin());
    }

    FakeGroupMaster master;
    CEnableSimpleBool on0{true}, on3{true}, on7{true}, off12{false};
    CEMemEnables enables{nullptr, "TestEnables"};
    std::unique_ptr<TestGroup> group;
};

// Every command that starts level activity: the levels of the group start
// on one field, even when the field task runs a field while the command is
// still giving the levels their steps.
TEST_F(GroupOfLevelsTest, EveryLevelOfAGroupStartsOnTheSameField) {
    struct Case {
        const char* name;
        std::function<void(TestGroup&)> run;
        // True when the command itself holds its caller until the levels have started, with fields
        // running meanwhile. Where it is false the test has to run the next field.
        bool waits;
    };
    const Case cases[] = {
        {"run", [](TestGroup& g) { g.runEffCmd(static_cast<CtrlSurfaceIndex>(1), false); }, true},
        {"rewind", [](TestGroup& g) { g.rewindEffCmd(false); }, true},
        {"clearWB", [](TestGroup& g) { g.clearWBCmd(kClearWBME, false); }, true},
        {"restoreWB", [](TestGroup& g) { g.restoreWBCmd(); }, true},
        {"cancelRun", [](TestGroup& g) { g.cancelRunCmd(); }, false},
        {"cancelDis", [](TestGroup& g) { g.cancelEffDisCmd(); }, false},
        {"recall",
         [](TestGroup& g) {
             g.recallRegCmd(CEMemRegisterID(4), false, false, false,
                            static_cast<CtrlSurfaceIndex>(0), false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Group and master are shared by all cases, so the start marks of the case before are
        // cleared. Register 4 is held on each level so that the recall case is accepted.
        for (int id : {0, 3, 7, 12}) {
            master.level(id).mStartID = 0;
            master.level(id).mStartField = -1;
            master.level(id).hold(4);
        }
        // The field task runs one field while level 7 takes its step.
        master.level(7).mFieldDuringStep = &master;
        const int before = master.mField;
        c.run(*group);
        master.level(7).mFieldDuringStep = nullptr;
        if (!c.waits)
            master.field();
        const FakeGroupLevel& first = master.level(0);
        // Zero means not started; without this check, levels that never started would pass as
        // equal below.
        ASSERT_NE(first.mStartID, 0u);
        // With before = 10, the field run during level 7's step is 11. A level that started as
        // soon as it had its own step would show 11, so a common start has to be 12 or later.
        EXPECT_GT(first.mStartField, before + 1) << "started before every level had its step";
        for (int id : {3, 7}) {
            EXPECT_EQ(master.level(id).mStartID, first.mStartID) << id;
            EXPECT_EQ(master.level(id).mStartField, first.mStartField) << id;
        }
        EXPECT_EQ(master.level(12).mStartID, 0u) << "a disabled level took part";
    }
}

TEST_F(GroupOfLevelsTest, PassesRunGroupStepsThenSublevelsThenPostSteps) {
    // Level 3 is enabled but may not be processed, so it is missing from both the group steps and
    // the post steps, while 0 and 7 go on.
    master.level(3).mOk = false;
    group->learnRegCmd(CEMemRegisterID(9), false, CSecFrames(1.0f), true, true, false);
    const std::vector<std::string> want = {"learn 0:9", "learn 7:9", "sublevels",
                                           "learnPost 0", "learnPost 7"};
    EXPECT_EQ(master.mLog, want);
    EXPECT_EQ(group->getRegNum().getRegister(), 9u);
    EXPECT_EQ(master.mDirty[9], 1);
    EXPECT_EQ(master.mStatusUpdates, 1);
    // With hold down the sublevel enables stay as they are.
    EXPECT_EQ(group->mOnlyAssigned, 0);
    // Only the fifth argument, hold, differs from the first learn; now mOnlyAssigned goes from 0
    // to 1.
    group->learnRegCmd(CEMemRegisterID(9), false, CSecFrames(1.0f), true, false, false);
    EXPECT_EQ(group->mOnlyAssigned, 1);
}

// The group's own register stays at 1023 as well: a learn that reaches no level leaves the current
// register alone.
TEST_F(GroupOfLevelsTest, LearnWithNoEnabledLevelDoesNothing) {
    on0 = false;
    on3 = false;
    on7 = false;
    group->learnRegCmd(CEMemRegisterID(9), false, CSecFrames(1.0f), true, false, false);
    EXPECT_TRUE(master.mLog.empty());
    EXPECT_EQ(group->getRegNum().getRegister(), 1023u);
}

TEST_F(GroupOfLevelsTest, RunWaitsInSlicesUntilEveryLevelHasStarted) {
    group->runEffCmd(static_cast<CtrlSurfaceIndex>(2), true);
    ASSERT_FALSE(master.mWaits.empty());
    EXPECT_EQ(master.mWaits.front(), 16);
    // The given flag is ignored: the group's own direction decides.
    EXPECT_EQ(logOf("run ").size(), 3u);
    EXPECT_TRUE(logOf("runRev").empty());
    EXPECT_TRUE(group->isFollowingRun());
    // Timeline, status and run steps come before the sublevels, the post
    // steps after, and the start ID last.
    EXPECT_LT(indexOf("timeline 7"), indexOf("run 0"));
    EXPECT_LT(indexOf("run 7"), indexOf("sublevels"));
    EXPECT_LT(indexOf("sublevels"), indexOf("runPost 0"));
    EXPECT_LT(indexOf("runPost 7"), indexOf("submit 1"));

    master.mLog.clear();
    // mReverse chooses the direction, not the argument: false is passed, yet all three enabled
    // levels log the reverse step.
    group->mReverse = true;
    group->rewindEffCmd(false);
    EXPECT_EQ(logOf("rewindRev").size(), 3u);
}

// A level that never completes a command holds it only so long; one that no
// field runs is not waited for at all, and is said to be left out once.
TEST_F(GroupOfLevelsTest, TheWaitForTheLevelsIsBounded) {
    // Each case gives two commands, hence 2 * waits below. A stuck level costs every command the
    // full number of waits; a level that no field runs costs one wait per command, and its message
    // comes with the first command only.
    struct Case {
        const char* name;
        bool runByField;
        size_t waits;
        const char* said;
    } cases[] = {
        {"stuck", true, TestGroup::kSynchronousOpWaits,
         "ERROR: E-MEM: restore work buffer not complete after 200 waits for the levels, given "
         "up: level (Idle)\n"},
        {"run by no field", false, 1,
         "ERROR: E-MEM: level level is run by no field; commands do not wait for it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new master, levels and group for each case, so that neither the waits nor an already
        // given message carry over.
        FakeGroupMaster m;
        for (int id : {0, 3})
            m.addLevel(id);
        m.level(3).mStuck = true;
        m.level(3).mRunByField = c.runByField;
        CEnableSimpleBool a{true}, b{true};
        CEMemEnables e{nullptr, "BoundEnables"};
        e.addLevel(static_cast<eEMemLevels>(0), a);
        e.addLevel(static_cast<eEMemLevels>(3), b);
        TestGroup g(&m, e);
        testing::internal::CaptureStdout();
        g.restoreWBCmd();
        g.runEffCmd(static_cast<CtrlSurfaceIndex>(1), false);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m.mWaits.size(), 2 * c.waits);
        EXPECT_EQ(out.find(c.said), out.rfind(c.said)) << out;  // once
        // find and rfind also agree when the text is missing, since both then give npos, so its
        // presence needs a check of its own.
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
}

// Two things widen a clear beyond the enabled levels. The kind kUserDefaultsToFactoryDefaults
// widens only the group step, to 4 steps against 3 post steps; the second argument widens both, to
// 4 and 4.
TEST_F(GroupOfLevelsTest, ClearWorkBufferResetsOfUserDefaultsReachEveryEntry) {
    group->clearWBCmd(kUserDefaultsToFactoryDefaults, false);
    EXPECT_EQ(logOf("clearWB ").size(), 4u);
    EXPECT_EQ(logOf("clearWBPost").size(), 3u);
    master.mLog.clear();
    group->clearWBCmd(kClearWBME, false);
    EXPECT_EQ(logOf("clearWB ").size(), 3u);
    master.mLog.clear();
    group->clearWBCmd(kClearWBME, true);
    EXPECT_EQ(logOf("clearWB ").size(), 4u);
    EXPECT_EQ(logOf("clearWBPost").size(), 4u);
}

// The post step of a lock command runs once per level: a level's hold from
// its group step is given back exactly once, and each register of the range
// is marked once.
TEST_F(GroupOfLevelsTest, LockRunsThePostStepOncePerLevel) {
    // The range wraps: 990 to 999 are 10 registers and 0 to 5 are 6, which gives the 16 dirty
    // marks below.
    group->lockRegCmd(CEMemRegisterID(990), CEMemRegisterID(5), kEMemRegLock);
    for (int id : {0, 3, 7}) {
        EXPECT_EQ(master.level(id).mHold, 0) << id;
        EXPECT_TRUE(master.level(id).mLockedTo);
    }
    EXPECT_EQ(logOf("lockPost").size(), 3u);
    EXPECT_EQ(master.mDirty.size(), 16u);
    for (uint32_t r : {990u, 999u, 0u, 5u})
        EXPECT_EQ(master.mDirty[r], 1) << r;
    // count is used because indexing with [] would add an entry for 500.
    EXPECT_EQ(master.mDirty.count(500), 0u);
    EXPECT_EQ(master.mLockStatusUpdates, 1);
}

// state is an output that says whether the command locks. A checked toggle of a single register
// locks only if a level holds it without having it locked; for a range it always comes out as
// unlock here. The return value is a separate answer, so a command can lock and still return
// false.
TEST_F(GroupOfLevelsTest, ToggleLocksASingleHeldRegisterAndUnlocksARange) {
    // Makes 20 the current register, so the calls on 20..20 can return true and the one on 30..40
    // returns false.
    group->curRegNumParam() = 20;
    bool state = true;
    // No level holds register 20: the toggle unlocks.
    group->performLockChange(state, CEMemRegisterID(20), CEMemRegisterID(20), kEMemRegLockToggle,
                             true);
    EXPECT_FALSE(state);
    master.level(7).hold(20);
    EXPECT_TRUE(group->performLockChange(state, CEMemRegisterID(20), CEMemRegisterID(20),
                                         kEMemRegLockToggle, true));
    EXPECT_TRUE(state);
    // Held but already locked on that level: unlock.
    master.level(7).mLocked.insert(20);
    group->performLockChange(state, CEMemRegisterID(20), CEMemRegisterID(20), kEMemRegLockToggle,
                             true);
    EXPECT_FALSE(state);
    // Without the check a single register locks.
    group->performLockChange(state, CEMemRegisterID(20), CEMemRegisterID(20), kEMemRegLockToggle,
                             false);
    EXPECT_TRUE(state);
    // A range unlocks; the answer is whether the current register was in it.
    EXPECT_FALSE(group->performLockChange(state, CEMemRegisterID(30), CEMemRegisterID(40),
                                          kEMemRegLockToggle, true));
    EXPECT_FALSE(state);
    group->performLockChange(state, CEMemRegisterID(1), CEMemRegisterID(1), kEMemRegUnlock, true);
    EXPECT_FALSE(state);
    // The set and unlock commands do not look at the present state: no level holds register 1, yet
    // set answers true even with the check on.
    group->performLockChange(state, CEMemRegisterID(1), CEMemRegisterID(1), kEMemRegLockSet, true);
    EXPECT_TRUE(state);
}

// A value outside the known commands gets a message with its number and ends there: no level step
// is logged and no register is marked dirty.
TEST_F(GroupOfLevelsTest, BogusLockRequestTouchesNoLevel) {
    testing::internal::CaptureStdout();
    bool state = true;
    EXPECT_FALSE(group->performLockChange(state, CEMemRegisterID(1), CEMemRegisterID(1),
                                          static_cast<eEMemRegLockCmd>(7), true));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("E-MEM: lockRegister() received bogus lock request: '7'."),
              std::string::npos);
    EXPECT_TRUE(master.mLog.empty());
    EXPECT_TRUE(master.mDirty.empty());
}

// 995 to 999 and 0 to 2 make 5 + 3 = 8 marked registers; 997 and 1 are samples from either side of
// the wrap. With the last argument true the disabled level 12 is visited too, in both the step and
// its post step.
TEST_F(GroupOfLevelsTest, ClearRegistersVisitPrimaryEnabledEntriesAndMarkTheWrappedRange) {
    group->clearRegCmd(CEMemRegisterID(995), CEMemRegisterID(2), false);
    EXPECT_EQ(logOf("clearReg ").size(), 3u);
    EXPECT_EQ(master.mDirty.size(), 8u);
    EXPECT_EQ(master.mDirty[997], 1);
    EXPECT_EQ(master.mDirty[1], 1);
    master.mLog.clear();
    group->clearRegCmd(CEMemRegisterID(1), CEMemRegisterID(1), true);
    EXPECT_EQ(logOf("clearReg ").size(), 4u);
    EXPECT_EQ(logOf("clearRegPost").size(), 4u);
}

// The two registers follow different rules: the last recalled one records every request, here 40,
// while the current one moves only when a level accepts and so stays 8 at first.
TEST_F(GroupOfLevelsTest, RecallThatNoLevelAcceptsKeepsTheCurrentRegister) {
    group->curRegNumParam() = 8;
    group->recallRegCmd(CEMemRegisterID(40), false, false, false,
                        static_cast<CtrlSurfaceIndex>(0), false);
    EXPECT_EQ(group->getRegNum().getRegister(), 8u);
    EXPECT_EQ(group->getLastRecalledRegister().getRegister(), 40u);
    // A held register is recalled on the levels that hold it.
    master.level(3).hold(40);
    master.mLog.clear();
    group->recallRegCmd(CEMemRegisterID(40), false, false, false,
                        static_cast<CtrlSurfaceIndex>(0), false);
    EXPECT_EQ(group->getRegNum().getRegister(), 40u);
    // The order matters to the levels: defaults go in before the recall, changes are published
    // after the last post step, and the start ID comes at the end. It is 2 because the refused
    // recall used the first one.
    EXPECT_LT(indexOf("applyDefs"), indexOf("recall 0:40"));
    EXPECT_LT(indexOf("recallPost 7"), indexOf("publishPost 0"));
    EXPECT_LT(indexOf("publishPost 7"), indexOf("defineStatus"));
    EXPECT_LT(indexOf("definableList"), indexOf("submit 2"));
}

TEST_F(GroupOfLevelsTest, RecallSkipsALevelTheSuiteDoesNotHave) {
    CEnableSimpleBool on20{true};
    enables.addLevel(static_cast<eEMemLevels>(20), on20);
    master.level(0).hold(4);
    group->recallRegCmd(CEMemRegisterID(4), false, false, false,
                        static_cast<CtrlSurfaceIndex>(0), false);
    // Level 20 is missing: recall skips it, where a run would fall back to
    // level 0.
    EXPECT_EQ(logOf("recall 0").size(), 1u);
    master.mLog.clear();
    group->cancelSeqCmd();
    // Two entries for level 0: one for itself and one for the missing level 20, which falls back
    // to it.
    EXPECT_EQ(logOf("cancelSeq 0").size(), 2u);
    // on20 is a local, while the enables belong to the fixture and live longer, so the entry goes
    // before the test ends.
    enables.removeLevel(enables.generateKey(static_cast<eEMemLevels>(20)));
}

TEST_F(GroupOfLevelsTest, LinksAndDirtyMarksFollowThePortal) {
    group->addLinkCmd(CEMemRegisterID(3), CEMemRegisterID(4), 1.0f);
    EXPECT_EQ(logOf("addLink ").size(), 3u);
    EXPECT_EQ(master.mDirty[3], 1);
    // The third argument is the portal. Portal 6 adds links through addLinkM; portal 7 marks
    // registers in mEdpmDirty instead of mDirty and asks for loading in the EDPM file context. The
    // fixture's group, built without it, uses the plain forms.
    TestGroup masterPortal(&master, enables, 6);
    master.mLog.clear();
    masterPortal.addLinkCmd(CEMemRegisterID(3), CEMemRegisterID(4), 1.0f);
    EXPECT_EQ(logOf("addLinkM").size(), 3u);
    TestGroup edpm(&master, enables, 7);
    edpm.removeLinkCmd(CEMemRegisterID(6));
    EXPECT_EQ(master.mEdpmDirty[6], 1);
    EXPECT_EQ(master.mDirty.count(6), 0u);
    EXPECT_TRUE(edpm.isEMemRegLoading(CEMemRegisterID(6)));
    EXPECT_EQ(master.mLoadingContext, kEMemEDPMFileContext);
    // Only the context passed to the master matters here, so the answer is not checked.
    group->isEMemRegLoading(CEMemRegisterID(6));
    EXPECT_EQ(master.mLoadingContext, kEMemRegisterFileContext);
}

// Each command returns without a step, and the queries fall back to fixed answers: loading is
// done, nothing is loading or locked, and the timeline is empty.
TEST_F(GroupOfLevelsTest, WithoutAMasterNothingHappens) {
    TestGroup alone(nullptr, enables);
    alone.learnRegCmd(CEMemRegisterID(1), false, CSecFrames(1.0f), true, false, false);
    alone.lockRegCmd(CEMemRegisterID(1), CEMemRegisterID(1), kEMemRegLock);
    alone.runEffCmd(static_cast<CtrlSurfaceIndex>(0), false);
    alone.recallRegCmd(CEMemRegisterID(1), false, false, false, static_cast<CtrlSurfaceIndex>(0),
                       false);
    alone.registerAsGroupOfLevels();
    EXPECT_TRUE(master.mLog.empty());
    EXPECT_EQ(alone.getRegNum().getRegister(), 1023u);
    EXPECT_TRUE(alone.isNVLoadOfEMemsDone());
    EXPECT_FALSE(alone.isEMemRegLoading(CEMemRegisterID(1)));
    EXPECT_FALSE(alone.isRegLocked(CEMemRegisterID(1)));
    EXPECT_TRUE(alone.isTimelineEmpty());
}

TEST_F(GroupOfLevelsTest, RegistersWithItsMasterAndLeavesOnDestruction) {
    {
        TestGroup g(&master, enables);
        // Construction alone does not register a group; the fixture's own group never made this
        // call, so the count is 1. The destructor takes the registration back.
        g.registerAsGroupOfLevels();
        EXPECT_EQ(master.mRegistered, 1);
    }
    EXPECT_EQ(master.mRegistered, 0);
}

TEST_F(GroupOfLevelsTest, PanelEventRunsUnderTheCommandMutexAndShowsItsOutcome) {
    CpiEventData allstop(static_cast<unsigned short>(CEMemCPLRegParser::kEIDAllstop), 1ul);
    EXPECT_TRUE(group->enjoyEvent(allstop));
    EXPECT_EQ(logOf("allstop ").size(), 3u);
    EXPECT_EQ(group->getCmdStatus(0), 0);
    // A learn without its data is refused and says so.
    CpiEventData learn(static_cast<unsigned short>(CEMemCPLRegParser::kEIDLearn), 1ul);
    group->enjoyEvent(learn);
    EXPECT_EQ(group->getCmdStatus(0), kEMemCmdBadEventData);
    // The mutex is free again for another thread.
    bool taken = false;
    // Tried from a second thread, since a mutex that its owner may take again would prove nothing
    // here. The join comes before taken is read, so the two threads do not race on it.
    std::thread other([&] {
        taken = master.mCmdMutex.lock(0);
        if (taken)
            master.mCmdMutex.unlock();
    });
    other.join();
    EXPECT_TRUE(taken);

    TestGroup alone(nullptr, enables);
    EXPECT_FALSE(alone.enjoyEvent(allstop));
}

// The external DPM portal takes each pass right after the group's own levels.
class RecordingExternalPortal : public CEMemGroupExternalPortalIF {
public:
    // Keeps a reference to the caller's log, so its entries fall in order between those of the
    // levels. The log has to outlive this object.
    explicit RecordingExternalPortal(std::vector<std::string>& log) : mLog(log) {}
    void groupClearWB(eClearWorkBuffer, unsigned long id, CEMemEnables&) override {
        note("ext clearWB", id);
    }
    void groupClearWBPost(eClearWorkBuffer, CEMemEnables&) override { note("ext clearWBPost"); }
    void groupRestoreWB(unsigned long id, CEMemEnables&) override { note("ext restoreWB", id); }
    void groupRestoreWBPost(CEMemEnables&) override { note("ext restoreWBPost"); }
    int iterateEnabledSublevels(CEMemEnables&) override {
        note("ext sublevels");
        return 0;
    }
    void setTimelineForRun(CEMemSnapTime, bool, unsigned long id, CEMemEnables&) override {
        note("ext timeline", id);
    }
    void groupRunEffProxy(bool, bool, CEMemEnables&) override { note("ext run"); }
    void groupRunEffProxyPost(CEMemEnables&) override { note("ext runPost"); }
    bool groupRecallProxyRegister(const CEMemRegisterID&, bool, bool, bool, bool,
                                  unsigned long id, CEMemEnables&) override {
        note("ext recall", id);
        return mRecalls;
    }
    void groupRecallProxyRegisterPost(CEMemEnables&) override { note("ext recallPost"); }
    void publishSublevelTimelineChanges(CEMemEnables&) override { note("ext publish"); }

    // The answer to the recall pass: true plays an external DPM that holds the register.
    bool mRecalls = false;

private:
    // An ID of 0 counts as none and is left off: 2 gives "ext recall 2", while a call without an
    // ID gives just "ext run".
    void note(const std::string& what, unsigned long id = 0) {
        mLog.push_back(id ? what + " " + std::to_string(id) : what);
    }
    std::vector<std::string>& mLog;
};

// Levels 3 and 7 are off, so each pass is one entry of level 0 followed by one of the portal. Both
// get the same start ID, 1 for the restore and 2 for the run, and it is submitted once, after the
// portal's post step.
TEST_F(GroupOfLevelsTest, ExternalPortalFollowsTheLevelsInEveryPass) {
    RecordingExternalPortal ext(master.mLog);
    on3 = false;
    on7 = false;
    group->localRestoreWBCmd(&ext);
    EXPECT_EQ(master.mLog, (std::vector<std::string>{"restoreWB 0", "ext restoreWB 1", "sublevels",
                                                     "ext sublevels", "restoreWBPost 0",
                                                     "ext restoreWBPost", "submit 1"}));
    master.mLog.clear();
    group->localRunEffCmd(static_cast<CtrlSurfaceIndex>(0), false, &ext);
    EXPECT_EQ(master.mLog,
              (std::vector<std::string>{"timeline 0", "ext timeline 2", "run 0", "ext run",
                                        "sublevels", "ext sublevels", "runPost 0", "ext runPost",
                                        "submit 2"}));
    // A register only the external DPM holds counts as recalled.
    group->curRegNumParam() = 8;
    ext.mRecalls = true;
    // No level holds 50, so the portal's answer alone moves the current register from 8 to 50.
    // With the answer false, 51 is refused and 50 stays.
    group->localRecallRegCmd(CEMemRegisterID(50), false, false, false, false, false,
                             static_cast<CtrlSurfaceIndex>(0), &ext);
    EXPECT_EQ(group->getRegNum().getRegister(), 50u);
    ext.mRecalls = false;
    group->localRecallRegCmd(CEMemRegisterID(51), false, false, false, false, false,
                             static_cast<CtrlSurfaceIndex>(0), &ext);
    EXPECT_EQ(group->getRegNum().getRegister(), 50u);
}

// 0, 4 and 5 map to the next number up, while 10 maps to 7. The others here, 6 as well as -1 and
// 11, give 0.
TEST(GroupOfLevelsTranslate, LogicalMEsToPortals) {
    const struct {
        int me;
        unsigned long portal;
    } cases[] = {{0, 1}, {4, 5}, {5, 6}, {6, 0}, {10, 7}, {-1, 0}, {11, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CEMemGroupOfLevels::translate(static_cast<eLogicalMEId>(c.me)), c.portal)
            << c.me;
}

}  // namespace

}  // namespace e_mem_group_of_levels_test
