// A suite's machine manager: its name, its place in the suites' table, the
// update notice its machines answer, a machine acquired twice, and its
// suite gang changed from two threads while status fans out, and a
// panel's cue under gang control.
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"

#include <gtest/gtest.h>

#include <thread>

#include "config/ConfigTestSupport.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "core/ServiceRegistry.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/cue/CueData.h"
#include "fileops/xml/FileOpsFlags.h"
#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/panelmgr/PanelRig.h"
#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"

namespace logical_machine_suite_mgr_test {

using machines_rig::MachinesRig;

TEST_F(MachinesRig, TheSuiteNamesItselfWithTheDigitOfItsSuite) {
    EXPECT_EQ(mSuite->getClassName(), "CLogicalMachineSuiteMgr_1");
    ObjMap a, b;
    CLogicalMachineSuiteMgr second(&a, &b, kSuite2);
    EXPECT_EQ(second.getClassName(), "CLogicalMachineSuiteMgr_2");
    EXPECT_EQ(CLogicalMachineSuiteMgr::forSuite(kSuite2), &second);
    // Suite 0 holds machine 5, so suite 1's machine 5 holds none.
    mManager->performDefaultAssignments();
    EXPECT_EQ(second.getLogicalSrcMachine(5)->getAcquiredDeviceID(), CLogicalSrcMachine::kNoDevice);
}

// Devices are numbered from 1, image store channels again from 1; the
// lock is named by the machine's own class name.
TEST_F(MachinesRig, EachMachineIsNamedByItsNumberAndKind) {
    const struct {
        unsigned short n;
        const char* display;
        const char* mutex;
    } cases[] = {
        {1, "Device 1", "CLogicalSrcMachine_01_Mutex"},
        {7, "Device 7", "CLogicalSrcMachine_07_Mutex"},
        {32, "Device 32", "CLogicalSrcMachine_32_Mutex"},
        {33, "Image Store Channel 1", "CLogicalSrcMachine_33_Mutex"},
        {42, "Image Store Channel 10", "CLogicalSrcMachine_42_Mutex"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logical(c.n)->getDisplayName(), c.display) << c.n;
        EXPECT_EQ(logical(c.n)->getMutexName(), c.mutex) << c.n;
    }
}

TEST_F(MachinesRig, AManagerForAnotherSuiteLeavesTheTableAlone) {
    EXPECT_FALSE(CLogicalMachineSuiteMgr::setSuiteMachAgent(kSystemSuite, nullptr));
    EXPECT_FALSE(CLogicalMachineSuiteMgr::setSuiteMachAgent(static_cast<SuiteIDType>(7), nullptr));
    {
        ObjMap a, b;
        CLogicalMachineSuiteMgr other(&a, &b, kSystemSuite);
        EXPECT_EQ(CLogicalMachineSuiteMgr::forSuite(kSuite1), mSuite.get());
        EXPECT_EQ(CLogicalMachineSuiteMgr::forSuite(kSystemSuite), nullptr);
    }
    EXPECT_EQ(CLogicalMachineSuiteMgr::forSuite(kSuite1), mSuite.get());
}

TEST_F(MachinesRig, AMachineAcquiredTwiceIsReleasedFirstAndSaidSoPlainly) {
    testing::internal::CaptureStdout();
    mSuite->setLogicalSrcAcquired(5, physical(5));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: CLogicalMachineSuiteMgr_1, machine ID = 5 already acquired!"),
              std::string::npos)
        << out;
    for (char c : out)
        EXPECT_TRUE(c == '\n' || c >= ' ') << static_cast<int>(c);
    EXPECT_EQ(logical(5)->getAcquiredDeviceID(), 0x3E000051ul);
}

// The notice's answer is what the machines answered.
TEST_F(MachinesRig, TheUpdateNoticeAnswersWhatItsMachinesAnswered) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeUpdateNotify);
    eIOCReturnType each = kIOCSuccess;
    for (unsigned short n = 1; n <= 42; ++n) {
        CFrameMsg copy;
        copy.setOperationType(kIOCOpTypeUpdateNotify);
        const eIOCReturnType answer = logical(n)->processMsg(copy);
        if (answer != kIOCSuccess && each == kIOCSuccess)
            each = answer;
    }
    EXPECT_EQ(each, kIOCSuccess);
    EXPECT_EQ(mSuite->processMsg(msg), each);
}

TEST_F(MachinesRig, TheSuiteGangTakesChangesFromTwoThreadsAtOnce) {
    configure(5, 1, "VDR-1");
    CMachineStatusIF device;
    device.bind(logical(5));
    auto churn = [&](unsigned short first) {
        for (int i = 0; i < 2000; ++i) {
            const unsigned short n = static_cast<unsigned short>(first + i % 20);
            mSuite->addToSuiteGang(n);
            mSuite->removeFromSuiteGang(n);
            mSuite->addToSuiteGang(n);
        }
    };
    std::thread other(churn, 21);
    std::thread reports([&] {
        for (unsigned long f = 0; f < 2000; ++f)
            device.notifyTimeCodeChange(f, 30, false);
    });
    churn(1);
    other.join();
    reports.join();
    EXPECT_EQ(mSuite->getSuiteGang(), (std::uint64_t(1) << 40) - 1);
    EXPECT_FALSE(mSuite->addToSuiteGang(0));
    EXPECT_FALSE(mSuite->addToSuiteGang(43));
    EXPECT_EQ(mSuite->getPanelManager(1)->getMachineStatus(5, kStatusTimeCode), 1999u / 2);
}

// A panel's GangSelectStatus set joins (2) or leaves the suite gang; the
// machine reads 2 while in it, 1 after it left, and a machine the suite
// does not hold stays 0.
TEST_F(MachinesRig, AGangSelectStatusSetJoinsAndLeavesTheSuiteGang) {
    const auto status = [&](unsigned short n, unsigned short value) {
        return set(kPIDGangSelectStatus, CPhysicalSrcMachine::logicalDID(n), value);
    };
    EXPECT_EQ(status(5, 2), kCPLSetSuccess);
    EXPECT_EQ(status(6, 2), kCPLSetSuccess);
    EXPECT_EQ(mSuite->getSuiteGang(), std::uint64_t(0x30));
    EXPECT_EQ(mSuite->getSuiteGangPrimary(), 5);
    EXPECT_TRUE(logical(5)->inGang());
    EXPECT_EQ(logical(5)->getGangSelectStatus(), 2);
    EXPECT_EQ(status(5, 1), kCPLSetSuccess);
    EXPECT_EQ(mSuite->getSuiteGang(), std::uint64_t(0x20));
    EXPECT_EQ(mSuite->getSuiteGangPrimary(), 6);
    EXPECT_FALSE(logical(5)->inGang());
    EXPECT_EQ(logical(5)->getGangSelectStatus(), 1);
    EXPECT_EQ(status(6, 0), kCPLSetSuccess);
    EXPECT_FALSE(mSuite->isGangSet());
    EXPECT_EQ(logical(6)->getGangSelectStatus(), 0);
    // Machine 7 is not held.
    status(7, 2);
    EXPECT_EQ(logical(7)->getGangSelectStatus(), 0);
    EXPECT_FALSE(mSuite->isGangSet());
}

// A machine that leaves the suite gang, alone or cleared with others,
// leaves its source selectable again (1), not ganged.
TEST_F(MachinesRig, AMachineLeavingTheSuiteGangLeavesItsSourceNotGanged) {
    CFileOpsFlags flags;
    CSystemConfig config(config_test::configDID(), nullptr, flags);
    struct Provided {
        explicit Provided(CSystemConfig* c) : config(c) {
            CServiceRegistry::instance().provide(config);
        }
        ~Provided() { CServiceRegistry::instance().withdraw(config); }
        CSystemConfig* config;
    } provided(&config);
    const unsigned short sources[] = {10, 11};
    for (unsigned short n : {5, 6}) {
        const unsigned short source = sources[n - 5];
        logical(n)->setSrcID(source);
        set(kPIDGangSelectStatus, CPhysicalSrcMachine::logicalDID(n), static_cast<unsigned short>(2));
        config.resetGangSelectStatus(source);
        ASSERT_EQ(config.toggleGangSelectStatus(source), 2);
    }
    set(kPIDGangSelectStatus, CPhysicalSrcMachine::logicalDID(5), static_cast<unsigned short>(1));
    EXPECT_EQ(config.getSystemSource(10).getGangSelectStatus(), 1);
    EXPECT_EQ(config.getSystemSource(11).getGangSelectStatus(), 2);
    mSuite->clearDevicesFromGang(~std::uint64_t(0));
    EXPECT_FALSE(mSuite->isGangSet());
    EXPECT_EQ(config.getSystemSource(11).getGangSelectStatus(), 1);
}

// While the suite gang's machine gang is enabled, a machine that leaves
// the suite gang leaves the machine gang too; the primary leaving ends it.
TEST_F(MachinesRig, TheMachineGangFollowsTheSuiteGangAsMachinesLeave) {
    hold(3);
    for (unsigned short n : {3, 5, 6})
        configure(n, 1, "VDR-1");
    for (unsigned short n : {3, 5, 6})
        set(kPIDGangSelectStatus, CPhysicalSrcMachine::logicalDID(n), static_cast<unsigned short>(2));
    ASSERT_EQ(mSuite->getSuiteGangPrimary(), 3);
    mSuite->setupExtGang(3, mSuite->getSuiteGang(), true);
    ASSERT_TRUE(logical(3)->isPrimaryGangDevice());
    ASSERT_TRUE(logical(3)->isGangEnabled());
    ASSERT_EQ(logical(6)->getPrimaryGangDevice(), 3);
    set(kPIDGangSelectStatus, CPhysicalSrcMachine::logicalDID(6), static_cast<unsigned short>(1));
    EXPECT_EQ(logical(6)->getPrimaryGangDevice(), 0);
    EXPECT_EQ(logical(3)->getGangMap(), std::uint64_t(0x14));
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 3);
    set(kPIDGangSelectStatus, CPhysicalSrcMachine::logicalDID(3), static_cast<unsigned short>(1));
    EXPECT_EQ(mSuite->getSuiteGangPrimary(), 5);
    EXPECT_FALSE(logical(3)->isGangDevice());
    EXPECT_FALSE(logical(5)->isGangDevice());
}

// A machine the suite lets go leaves the suite gang first and detaches.
TEST_F(MachinesRig, AReleasedMachineLeavesTheSuiteGang) {
    for (unsigned short n : {5, 6})
        set(kPIDGangSelectStatus, CPhysicalSrcMachine::logicalDID(n), static_cast<unsigned short>(2));
    ASSERT_EQ(mSuite->getSuiteGang(), std::uint64_t(0x30));
    CFrameMsg released;
    released.setOperationType(kIOCOpTypePhysicalReleased);
    EXPECT_EQ(logical(6)->processMsg(released), kIOCSuccess);
    EXPECT_EQ(mSuite->getSuiteGang(), std::uint64_t(0x10));
    EXPECT_FALSE(logical(6)->inGang());
    EXPECT_FALSE(logical(6)->isAttached());
    EXPECT_TRUE(logical(5)->inGang());
}

}  // namespace logical_machine_suite_mgr_test

namespace logical_machine_suite_mgr_cue_test {

using panel_rig::PanelRig;

// A panel's cue under gang control whose members have cue data: a
// record-enabled member turns record off (loop, bounce, eject, clip list),
// a member with a preset loads it (load, loop, bounce). With the machine
// gang on, the first record-enabled member ejects every capable member in
// the same step, and those then load. The barrier counts all of it, none
// is lost, and the step runs in one pass; a step the suite's queue has no
// room for is said with an error line.
TEST_F(PanelRig, AGangCueOfLoadingAndRecordingMembersQueuesAllOfItBehindOneBarrier) {
    hold(3);
    configure(3, 5, "Vtr-3");  // record capable
    configure(5, 5, "Vtr-5");
    CCue cue(&mMap, kSuite1);
    for (unsigned short n : {3, 5, 6})
        logical(n)->setCueData(cue.getCueData(n));
    for (unsigned short m : {1, 2}) {
        select(m, m == 1 ? 5 : 6);
        runSelections();
    }
    for (unsigned short n : {3, 5, 6})
        managerEvent(kMcEIDAddDevToPanelGang, word(n));
    ASSERT_TRUE(manager()->isGangControl(1));
    CMachineCtrlEventsQueue* q = queue();
    const auto take = [&] {
        std::vector<CMachineCtrlQDescriptor> out;
        while (!q->isEmpty()) {
            out.push_back(q->scan());
            q->pop();
        }
        return out;
    };
    const auto count = [](const std::vector<CMachineCtrlQDescriptor>& sent, int event,
                          unsigned short machine) {
        int n = 0;
        for (const auto& d : sent)
            n += d.mEventID == event && d.mMachineID == machine;
        return n;
    };
    const struct {
        const char* what;
        std::function<void()> prepare;
        unsigned short ejects[3];  // machines 3, 5, 6
        unsigned short loads[3];
    } steps[] = {
        {"machine gang off",
         [&] {
             logical(3)->setRecordEnable(true, 0);
             logical(5)->setPresetClip("P");
         },
         {1, 0, 0},
         {0, 1, 0}},
        // 3 turns record off for 3 and 5; 5, no longer recording, then
        // loads its preset again, and so does 6.
        {"machine gang on",
         [&] {
             ASSERT_TRUE(logical(mSuite->getSuiteGangPrimary())->isGangEnabled());
             logical(3)->setRecordEnable(true, 0);  // the whole gang's capable members
             ASSERT_TRUE(logical(5)->isRecordEnabled());
             logical(6)->setPresetClip("R");
         },
         {1, 1, 0},
         {0, 1, 1}},
    };
    for (const auto& step : steps) {
        step.prepare();
        take();
        rowEvent(1, kMcEIDCue);
        const auto sent = take();
        ASSERT_GE(sent.size(), 2u) << step.what;
        ASSERT_EQ(sent[0].mEventID, kMachineCtrlEventGang) << step.what;
        EXPECT_EQ(static_cast<std::size_t>(sent[0].mGangCount), sent.size() - 1) << step.what;
        // Put back as it was, it runs in one pass.
        ASSERT_TRUE(q->pushGang(sent.data() + 1, sent.size() - 1));
        pass();
        EXPECT_TRUE(q->isEmpty()) << step.what;
        const unsigned short machines[] = {3, 5, 6};
        for (int i = 0; i < 3; ++i) {
            const unsigned short n = machines[i];
            EXPECT_EQ(count(sent, kMachineCtrlEventEjectClip, n), step.ejects[i])
                << step.what << " machine " << n;
            EXPECT_EQ(count(sent, kMachineCtrlEventLoadClip, n), step.loads[i])
                << step.what << " machine " << n;
            // Loop and bounce go off with each eject and each load.
            EXPECT_EQ(count(sent, kMachineCtrlEventLoop, n), step.ejects[i] + step.loads[i])
                << step.what << " machine " << n;
            EXPECT_EQ(count(sent, kMachineCtrlEventBounce, n), step.ejects[i] + step.loads[i])
                << step.what << " machine " << n;
        }
    }

    // No room on the suite's queue: nothing of the step, and said so.
    logical(3)->setRecordEnable(true, 0);
    take();
    CMachineCtrlQDescriptor filler;
    filler.mEventID = kMachineCtrlEventStop;
    filler.mMachineID = 6;
    while (q->size() < CMachineCtrlEventsQueue::kCapacity - 2)
        ASSERT_TRUE(q->push(filler));
    testing::internal::CaptureStdout();
    rowEvent(1, kMcEIDCue);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(q->size(), CMachineCtrlEventsQueue::kCapacity - 2);
    EXPECT_NE(out.find("ERROR: Suite 1: gang step ("), std::string::npos) << out;
    EXPECT_NE(out.find("not queued, queue full"), std::string::npos) << out;
    take();
    for (unsigned short n : {3, 5, 6})
        logical(n)->setCueData(nullptr);
}

// A panel's cue under gang control: every machine of the suite gang loads
// or cues, behind one barrier counting what they queued, so they start in
// one pass; a row that shows no ganged machine cues its machine alone.
TEST_F(PanelRig, APanelCueUnderGangControlStartsEveryGangedMachineTogether) {
    hold(3);
    configure(3, 1, "VDR-3");
    for (unsigned short m : {1, 2}) {
        select(m, m == 1 ? 5 : 6);
        runSelections();
    }
    managerEvent(kMcEIDAddDevToPanelGang, word(3));
    managerEvent(kMcEIDAddDevToPanelGang, word(5));
    ASSERT_TRUE(manager()->isGangControl(1));
    // Machine 3 loads its preset; machine 5, nothing loaded, cues.
    logical(3)->setPresetClip("P");
    CMachineCtrlEventsQueue* q = queue();
    while (!q->isEmpty())
        q->pop();
    rowEvent(1, kMcEIDCue);
    ASSERT_EQ(q->size(), 3u);
    EXPECT_EQ(q->scan().mEventID, kMachineCtrlEventGang);
    EXPECT_EQ(q->scan().mGangCount, 2);
    const unsigned long before[] = {commands(3), commands(5)};
    task()->purgeMachineCtrlEventsQ();
    EXPECT_TRUE(q->isEmpty());
    EXPECT_EQ(commands(3), before[0] + 1);
    EXPECT_EQ(commands(5), before[1] + 1);

    managerEvent(kMcEIDGangCancel, {});
    while (!q->isEmpty())
        q->pop();
    mSuite->doCueClip(6, 0, 2);
    ASSERT_EQ(q->size(), 1u);
    EXPECT_EQ(q->scan().mMachineID, 6);
    // Panel 2 does not exist: nothing.
    q->pop();
    mSuite->doCueClip(6, 2, 2);
    EXPECT_TRUE(q->isEmpty());
}

}  // namespace logical_machine_suite_mgr_cue_test
