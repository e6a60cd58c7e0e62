// The source machine pool: the look-up by number, the hand-over of a
// source between machines, its frame messages, and the machine test task's
// passes and menu.
#include "frame/api/DDRControl/logicaldevice/FrFeatureSrcMachinePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "panellink/CpiEventData.h"
#include "runtime/ScriptedMenuReplies.h"

namespace src_machine_pool_test {

using machines_rig::MachinesRig;
using Pool = CFrFeatureSrcMachinePool;

namespace {

// Records what the test task sends.
class Targets : public Pool::CTestTargetsIF {
public:
    void enableAll(CpiEventData& event) override {
        mEnables.push_back(event.getExtraDataSize() == 1 ? event.getVal(nullptr)[0] : 9);
        mEnableCPID = event.getControlPointID();
    }
    void recallCue(SuiteIDType suite, CpiEventData& event) override {
        const unsigned char* d = event.getVal(nullptr);
        mRecalls.push_back(d[0] << 8 | d[1]);
        mSuite = suite;
    }
    std::vector<int> mEnables;
    std::vector<int> mRecalls;
    short mEnableCPID = -2;
    SuiteIDType mSuite = kSuite2;
};

class PoolRig : public MachinesRig {
protected:
    Pool& pool() { return *mSuite->getMachinePool(); }
};

}  // namespace

TEST_F(PoolRig, MachinesAreFoundByNumberAndOthersAreRefusedAloud) {
    EXPECT_EQ(pool().getClassName(), "CFrFeatureSrcMachinePool");
    EXPECT_EQ(pool().getDevice().getID(), Pool::poolDID().getID());
    for (short n : {1, 28, 29, 33, 42})
        EXPECT_EQ(pool().getLogicalSrcMachine(n), logical(static_cast<unsigned short>(n))) << n;
    testing::internal::CaptureStdout();
    EXPECT_EQ(pool().getLogicalSrcMachine(0), nullptr);
    const std::string quiet = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quiet, "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(pool().getLogicalSrcMachine(43), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR CFrFeatureSrcMachinePool::getLogicalSrcMachine() machine ID = 43 out of "
                  "range!"),
              std::string::npos);
}

// Source 7 moves from machine 6 to machine 5, which fed 9: 6 ends with none,
// 5 with 7, out of the suite gang and with no transport shown; a source of
// 0 only clears; an unknown physical machine changes nothing.
TEST_F(PoolRig, ASourceMovesBetweenMachinesAndTheLoserLetsGo) {
    logical(6)->setSrcID(7);
    logical(5)->setSrcID(9);
    mSuite->addToSuiteGang(5);
    mSuite->addToSuiteGang(6);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(0);
    msg.setParamVal1(static_cast<unsigned short>(5));
    msg.setParamVal2(static_cast<unsigned short>(7));
    testing::internal::CaptureStdout();
    EXPECT_EQ(pool().processMsg(msg), kIOCSuccess);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(logical(6)->getSrcID(), 0u);
    EXPECT_EQ(logical(5)->getSrcID(), 7u);
    EXPECT_FALSE(mSuite->isInSuiteGang(5));
    EXPECT_FALSE(mSuite->isInSuiteGang(6));
    EXPECT_EQ(mSuite->getPanelManager(0)->getMachineStatus(5, kStatusXPort), 0u);

    pool().setSourceID(5, 0);
    EXPECT_EQ(logical(5)->getSrcID(), 0u);
    logical(6)->setSrcID(3);
    pool().setSourceID(40, 3);
    EXPECT_EQ(logical(6)->getSrcID(), 3u);
    // A machine's own source again is kept.
    pool().setSourceID(6, 3);
    EXPECT_EQ(logical(6)->getSrcID(), 3u);
}

TEST_F(PoolRig, OnlyActionZeroIsTakenAndTheReadySetAnswersSuccess) {
    CFrameMsg ready;
    ready.setOperationType(kIOCOpTypeIOCReadySet);
    EXPECT_EQ(pool().processMsg(ready), kIOCSuccess);
    CFrameMsg other;
    other.setOperationType(kIOCOpTypeOpActionCustom);
    other.setOpAction(5);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pool().processMsg(other), kIOCProcessMsgOpNotSupported);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: CFrFeatureSrcMachinePool::processMsg() called with "
                  "kIOCOpTypeOpActionCustom optype, opAction: 5"),
              std::string::npos);
}

// The task's passes: the cues test goes round its registers, one register
// over and over when the last is not above the first; the re-enables test
// toggles; a stop ends either, and requests past the queue's room are
// refused.
TEST_F(PoolRig, TheTestTaskRecallsRegistersInTurnAndTogglesTheEnables) {
    Targets targets;
    Pool::CTestThread& task = pool().getTestThread();
    task.setTargets(&targets);
    task.setSuite(kSuite1);
    Pool::CTRQueItem cues(Pool::kTestCues);
    cues.mFirstRegister = 5;
    cues.mLastRegister = 7;
    ASSERT_TRUE(task.pushCommand(cues));
    for (int i = 0; i < 5; ++i)
        task.pass();
    EXPECT_TRUE(task.isRunningCues());
    EXPECT_EQ(task.getPeriodMs(), 1500);
    EXPECT_EQ(targets.mRecalls, (std::vector<int>{5, 6, 7, 5, 6}));
    EXPECT_EQ(targets.mSuite, kSuite1);

    Pool::CTRQueItem one(Pool::kTestCues);
    one.mFirstRegister = 7;
    one.mLastRegister = 5;
    ASSERT_TRUE(task.pushCommand(one));
    targets.mRecalls.clear();
    for (int i = 0; i < 3; ++i)
        task.pass();
    EXPECT_EQ(targets.mRecalls, (std::vector<int>{7, 7, 7}));

    ASSERT_TRUE(task.pushCommand(Pool::CTRQueItem(Pool::kTestReEnables)));
    for (int i = 0; i < 4; ++i)
        task.pass();
    EXPECT_TRUE(task.isRunningEnables());
    EXPECT_EQ(targets.mEnables, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(targets.mEnableCPID, Pool::CTestThread::getCPIDforMachineTests());

    ASSERT_TRUE(task.pushCommand(Pool::CTRQueItem(Pool::kTestStop)));
    task.pass();
    EXPECT_TRUE(task.isStopped());
    EXPECT_EQ(task.getPeriodMs(), 500);
    EXPECT_EQ(targets.mEnables.size(), 4u);

    for (std::size_t i = 0; i < Pool::CTestThread::kQueueRoom; ++i)
        EXPECT_TRUE(task.pushCommand(Pool::CTRQueItem(Pool::kTestStop)));
    EXPECT_FALSE(task.pushCommand(Pool::CTRQueItem(Pool::kTestStop)));
    task.resetCommandQ();
    EXPECT_TRUE(task.pushCommand(Pool::CTRQueItem(Pool::kTestStop)));
    task.setTargets(nullptr);
}

// The menu starts the task for a test, shows its state and shuts it down;
// a stop while shut down does nothing; a lost console leaves the menus.
TEST_F(PoolRig, TheMachineTestsMenuStartsAndShutsDownTheTask) {
    Targets targets;
    pool().setTestTargets(&targets);
    test_menu::ScriptedReplies menu({"t", "2", "4 5 7", "1", "x", "x"});
    testing::internal::CaptureStdout();
    pool().featureTests(&menu);
    testing::internal::GetCapturedStdout();
    const std::string& out = menu.mOut;
    EXPECT_NE(out.find(" [L] List Machines       [T] Machine Tests       [1 - 42] Machine Debug\n"
                       " [x] Exit\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nSrc Machine Pool Tests:\n [1] - (shutdown)     Shutdown Test Thread\n"
                       " [2] -                Stop Test\n"
                       " [3] -                Re-Enables Test\n"
                       " [4] - [first [last]] Cues Test\n"
                       " [x] -                Exit\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(pool().getTestThread().isShutdown());
    // Started by "4 5 7": the state field read "(stopped)" or "(running)".
    EXPECT_TRUE(out.find(" [2] - (stopped)      Stop Test\n") != std::string::npos ||
                out.find(" [4] - (running)      Cues Test\n") != std::string::npos)
        << out;

    // The script used up is a console gone: the menu ends.
    test_menu::ScriptedReplies gone({"t"});
    EXPECT_TRUE(pool().featureTests(&gone));
    pool().setTestTargets(nullptr);
}

}  // namespace src_machine_pool_test
