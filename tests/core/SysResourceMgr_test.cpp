/*
 * Follows the resource manager from construction to the running state, using its event history,
 * its printed lines and its ready flags. The fixture has built the manager by the time a test body
 * starts, so the critical files are loaded and runPelagor() carries on from there. The remaining
 * tests cover its answers to start-up states and to action messages.
 */
#include "core/SysResourceMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestFrame.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/Agent.h"
#include "core/SysContainer.h"
#include "fileops/FileOpsManager.h"

namespace {
// Reduces the history to event numbers in recorded order, so one comparison catches a missing,
// repeated or misplaced step.
std::vector<int> events(const CSysResourceMgr& mgr) {
    std::vector<int> out;
    for (const auto& r : mgr.getStartupEventHistory()->getRecords())
        out.push_back(static_cast<int>(r.event));
    return out;
}
}  // namespace

class ResourceMgrStartUp : public CoreFrameTest {};

TEST_F(ResourceMgrStartUp, ConstructionLoadsTheCriticalFilesAndSignalsReady) {
    EXPECT_EQ(mStartOutput, "Start Power Up Timing ... begin Loading NV Critical Jobs\n");
    EXPECT_EQ(CSysResourceMgr::mpSysRscMgr, mMgr.get());
    // The file operations reported the system configuration and the node
    // file loaded: the start-up can go on without waiting.
    EXPECT_TRUE(mIOCReady.isComplete());
    EXPECT_EQ(events(*mMgr), (std::vector<int>{0, 2, 4, 5, 7}));
    EXPECT_TRUE(mMgr->isBootLoadDone());
    // A finished boot load is not yet readiness; that flag turns true only in runPelagor().
    EXPECT_FALSE(mMgr->isIOCReady());
    ASSERT_NE(mMgr->getFileOpsMgr(), nullptr);
    EXPECT_EQ(CFileOpsManager::getInstance(), mMgr->getFileOpsMgr());
    EXPECT_TRUE(mMgr->getSysContainer()->getSysConfigPtr()->isInitialised());
}

TEST_F(ResourceMgrStartUp, RunPelagorRunsItsStepsInOrder) {
    testing::internal::CaptureStdout();
    mMgr->runPelagor();
    std::string out = testing::internal::GetCapturedStdout();
    // The node file had loaded, so the connection wait does not block.
    EXPECT_EQ(out,
              "****IOC READY NOTIFICATIONS DONE****\n"
              "Waiting up to 15 seconds to start connections...\n"
              "Start connection monitors\n");
    EXPECT_TRUE(mMgr->isIOCReady());
    // The first five events stem from construction and the other five from this run. The order is
    // that of occurrence, which is why 6 and 8 come after 15.
    EXPECT_EQ(events(*mMgr), (std::vector<int>{0, 2, 4, 5, 7, 9, 10, 15, 6, 8}));
    CSystemConfig* config = mMgr->getSysContainer()->getSysConfigPtr();
    EXPECT_TRUE(config->isSystemIOCReady());
    EXPECT_TRUE(config->getSystemOptions()->hasStartedUp());
    for (unsigned short n : {0, 31})
        EXPECT_EQ(config->getSetDefScalerUpdates(n), 1u) << n;
}

TEST_F(ResourceMgrStartUp, StartUpStateAnswers) {
    // An answer of 1 does not prove that the state is a known one, since -1 gets it too.
    for (int t : {0, 6, -1})
        EXPECT_EQ(mMgr->setStartUpState(t), 1) << t;
    EXPECT_EQ(mMgr->setStartUpState(1), 1);
    EXPECT_EQ(mMgr->setStartUpState(3), 2);  // the boot load is done
    EXPECT_EQ(mMgr->setStartUpState(4), 2);
    EXPECT_EQ(mMgr->setStartUpState(5), 1);
}

TEST_F(ResourceMgrStartUp, SysConfigLoadedActionCompletesTheReadyEvent) {
    CSysResourceMgr* mgr = mMgr.get();
    // The action as the file operations send it, through the agent.
    CFrameMsg msg;
    msg.setOpAction(CFileOpsManager::kSysConfigLoadedAction);
    msg.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(7), suiteOf(0), static_cast<eCopySwapObjID>(0)));
    EXPECT_EQ(CAgent::getInstance()->deliver(msg), kIOCSuccess);
    EXPECT_TRUE(msg.isOperationSuccess());

    // Anything else it does not know is refused and marked so.
    CFrameMsg other;
    other.setOpAction(7);
    testing::internal::CaptureStdout();
    // Called directly, without the agent, so the code returned is the manager's own. The refusal
    // also marks the message itself, where a sender can read it.
    EXPECT_EQ(mgr->processMsg(other), kIOCProcessMsgOpNotSupported);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: CSysResourceMgr::processMsg()"),
              std::string::npos);
    EXPECT_FALSE(other.isOperationSuccess());
}
