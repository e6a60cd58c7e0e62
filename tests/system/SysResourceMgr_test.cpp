/*
 * Exercises the resource manager from construction to teardown. The first group reads the start-up
 * milestones and printed lines, then sends messages and notices to a running frame. The second
 * group connects panels as numbered control points and checks that parameters, events, mail and
 * status texts reach the right suite, and that refused events say why. The last two tests build
 * and destroy managers of their own in a loop. Much of the state is process-wide, such as the
 * manager pointer and the router instance, so a manager must be gone before the next one is made.
 */
#include "system/SysResourceMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "config/PanelProfile.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/Agent.h"
#include "core/CoreTestFrame.h"
#include "core/ServiceRegistry.h"
#include "emem/MemoryCheck.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MainRamp.h"
#include "fileops/FileOpsManager.h"
#include "frame/api/TempFrameDisk.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "ids/FrameDimensions.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "suites/FrFeatureSuiteState.h"
#include "suites/FrFeatureSysState.h"
#include "suites/MEAcquisitionMap.h"
#include "suites/PhysicalME.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"

namespace sys_resource_mgr_test {

namespace {
// Reduces the start-up history to plain numbers in the order recorded, so that tests can compare
// it with short literal lists.
std::vector<int> events(const CSysResourceMgr& mgr) {
    std::vector<int> out;
    for (const auto& r : mgr.getStartupEventHistory()->getRecords())
        out.push_back(static_cast<int>(r.event));
    return out;
}
}  // namespace

class ResourceMgrStartUp : public CoreFrameTest {};

// Looks at the state right after construction, before runPelagor is called. The configuration is
// loaded and initialised by then, but the manager does not yet report itself ready.
TEST_F(ResourceMgrStartUp, ConstructionLoadsTheCriticalFilesAndSignalsReady) {
    const std::string last = "Start Power Up Timing ... begin Loading NV Critical Jobs\n";
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(mStartOutput.size(), last.size());
    EXPECT_EQ(mStartOutput.substr(mStartOutput.size() - last.size()), last);
    EXPECT_NE(mStartOutput.find("creating the Issue Manager Task 1...\n"
                                "creating the Issue Manager Task 2...\n"),
              std::string::npos);
    EXPECT_EQ(CSysResourceMgr::mpSysRscMgr, mMgr.get());
    // The file operations reported the system configuration and the node
    // file loaded: the start-up can go on without waiting.
    EXPECT_TRUE(mIOCReady.isComplete());
    const std::vector<int> started = events(*mMgr);
    // The range built below needs five entries. Later milestones may follow, so only the first
    // five are compared.
    ASSERT_GE(started.size(), 5u);
    EXPECT_EQ(std::vector<int>(started.begin(), started.begin() + 5),
              (std::vector<int>{0, 2, 4, 5, 7}));
    EXPECT_FALSE(mMgr->isIOCReady());
    ASSERT_NE(mMgr->getFileOpsMgr(), nullptr);
    EXPECT_EQ(CFileOpsManager::getInstance(), mMgr->getFileOpsMgr());
    EXPECT_TRUE(mMgr->getSysContainer()->getSysConfigPtr()->isInitialised());
}

// The frame hands its system state the one memory check, and serves the
// suites' acquisition maps and the M/Es until it is taken down.
TEST_F(ResourceMgrStartUp, GivesTheMemoryCheckAndServesTheAcquisitions) {
    // The system state feature must hold the same object as the singleton. The cast gives the
    // address of the interface part, so that like is compared with like.
    CMemoryCheckIF* check = mMgr->getSysStateFeature()->getMemoryCheck();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check, static_cast<CMemoryCheckIF*>(CMemoryCheck::getInstance()));
    CServiceRegistry& registry = CServiceRegistry::instance();
    EXPECT_EQ(registry.find<CSuiteResourcesIF>(), static_cast<CSuiteResourcesIF*>(mMgr.get()));
    EXPECT_EQ(registry.find<CMEResourcesIF>(), static_cast<CMEResourcesIF*>(mMgr.get()));
    testing::internal::CaptureStdout();
    // Destroys the manager inside the test. Afterwards the memory check and both registered
    // services must be gone, so nothing can look up a pointer to the dead manager.
    mMgr.reset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CMemoryCheck::getInstance(), nullptr);
    EXPECT_EQ(registry.find<CSuiteResourcesIF>(), nullptr);
    EXPECT_EQ(registry.find<CMEResourcesIF>(), nullptr);
}

TEST_F(ResourceMgrStartUp, RunPelagorRunsItsStepsInOrder) {
    CSystemConfig* config = mMgr->getSysContainer()->getSysConfigPtr();
    // Each SetDef scaler was updated once when made; the start-up updates
    // every one again.
    const unsigned before[] = {config->getSetDefScalerUpdates(0),
                               config->getSetDefScalerUpdates(31)};
    testing::internal::CaptureStdout();
    mMgr->runPelagor();
    std::string out = testing::internal::GetCapturedStdout();
    // The node file had loaded, so the connection wait does not block.
    EXPECT_EQ(out,
              "****IOC READY NOTIFICATIONS DONE****\n"
              "Issue Manager task has started.\n"
              "Issue Manager task has started.\n"
              "RemoteAux32: Rx thread started\n"
              "RemoteAux32: Polling thread started.\n"
              "Router response thread started.\n"
              "Router: polling thread started.\n"
              "Router: send thread started.\n"
              "RMEM recall thread started for Suite 1\n"
              "RMEM recall thread started for Suite 2\n"
              "Waiting up to 15 seconds to start connections...\n"
              "Start connection monitors\n"
              "QRV Connect SendThread Started\n");
    // This was still false after construction; running the start-up steps is what sets it.
    EXPECT_TRUE(mMgr->isIOCReady());
    // Its own milestones, in order, among those of the file operations.
    std::vector<int> own;
    // Other parts add milestones to the same history, so the manager's five are picked out. The
    // filter keeps their order, and the expected list 9, 10, 15, 6, 8 is an order in time, not by
    // number.
    for (int e : events(*mMgr)) {
        if (e == 9 || e == 10 || e == 15 || e == 6 || e == 8)
            own.push_back(e);
    }
    EXPECT_EQ(own, (std::vector<int>{9, 10, 15, 6, 8}));
    EXPECT_TRUE(config->isSystemIOCReady());
    EXPECT_TRUE(config->getSystemOptions()->hasStartedUp());
    // Index 0 and index 31 are the two ends of the SetDef range. Each count rises by exactly one,
    // so a second update during start-up would fail here too.
    EXPECT_EQ(config->getSetDefScalerUpdates(0), before[0] + 1);
    EXPECT_EQ(config->getSetDefScalerUpdates(31), before[1] + 1);
}

// States 0, 6 and -1, outside the questions asked below, also answer 1. Only 3 and 4 depend on the
// boot load, so their expected value is taken from the manager instead of being fixed.
TEST_F(ResourceMgrStartUp, StartUpStateAnswers) {
    for (int t : {0, 6, -1})
        EXPECT_EQ(mMgr->setStartUpState(t), 1) << t;
    EXPECT_EQ(mMgr->setStartUpState(1), 1);
    // The pulse questions answer 2 once the boot load is done.
    const int pulse = mMgr->isBootLoadDone() ? 2 : 1;
    EXPECT_EQ(mMgr->setStartUpState(3), pulse);
    EXPECT_EQ(mMgr->setStartUpState(4), pulse);
    EXPECT_EQ(mMgr->setStartUpState(5), 1);
}

// A panel's transition-preview auto-off reaches the main ramps of both
// partitions of every M/E of its surface's suite, and no other.
TEST_F(ResourceMgrStartUp, TransitionPreviewAutoOffReachesTheSuitesMainRamps) {
    // The ramps are sorted into two lists by the suite of their M/E, so that one notice can be
    // checked both for the ramps it must reach and for those it must leave alone.
    std::vector<CMainRamp*> own;
    std::vector<CMainRamp*> other;
    for (int slot = 0; slot < kNumPhysicalMEs; ++slot) {
        // A slot may hold no logical M/E, and a partition or its ramp may be missing too. All
        // three are skipped when null.
        CFrFeatureME* me = mMgr->getAcquisitions().getLogicalME(static_cast<ePhysicalMEId>(slot));
        if (me == nullptr)
            continue;
        for (unsigned short p = 0; p < 2; ++p)
            if (CFrFeaturePartition* partition = me->hcGetPartition(p))
                if (CMainRamp* ramp = partition->getMainRamp())
                    (me->getSuiteID() == kSuite1 ? own : other).push_back(ramp);
    }
    // With an empty list the loops below would pass without having checked a ramp.
    ASSERT_FALSE(own.empty()) << "suite 1 holds no M/E here";
    // Surface number 1 is suite 1's surface B.
    CPanelProfile::transPreviewAutoOffNotice().publish(1, false);
    // The notice carried false, so suite 1's ramps go off. The others still being on shows both
    // that on is the starting state and that the notice did not reach them.
    for (CMainRamp* ramp : own)
        EXPECT_FALSE(ramp->isPvwTransCancelOn());
    for (CMainRamp* ramp : other)
        EXPECT_TRUE(ramp->isPvwTransCancelOn());
    CPanelProfile::transPreviewAutoOffNotice().publish(1, true);
    for (CMainRamp* ramp : own)
        EXPECT_TRUE(ramp->isPvwTransCancelOn());
}

// A partition's layered mode makes its M/E's fill source a video key with
// the partition's cut crosspoint, in split mode only.
TEST_F(ResourceMgrStartUp, ALayeredPartitionKeysItsFillSourceInSplitMode) {
    // Takes the first M/E that is not of the kEDPM kind and has acquired a physical M/E, since the
    // fill source is read from the physical side. A negative acquired number means there is none.
    CFrFeatureME* me = nullptr;
    int slot = 0;
    for (; slot < kNumPhysicalMEs && me == nullptr; ++slot) {
        CFrFeatureME* candidate =
            mMgr->getAcquisitions().getLogicalME(static_cast<ePhysicalMEId>(slot));
        if (candidate && candidate->getMEincarnation() != kEDPM &&
            candidate->getPhyMEIdAcquired() >= 0)
            me = candidate;
    }
    ASSERT_NE(me, nullptr);
    // Goes from the logical M/E through its acquired number to the physical one that owns the fill
    // source.
    const CPhysicalME* physical = CMEAcquisitionMap::getInstance()->getPhysicalME(
        static_cast<ePhysicalMEId>(me->getPhyMEIdAcquired()));
    ASSERT_NE(physical, nullptr);
    const CAgent* agent = CFeatureBase::getConstAgentPtr(me->getSuiteID());
    ASSERT_NE(agent, nullptr);
    CSourcesIOCServices sources(*agent);
    // Fill source 0 is read here because the test switches partition 0.
    const auto fill = static_cast<unsigned short>(physical->getFillSrc(0));
    // Asks afresh each time. The call's own result says whether the source could be looked up, and
    // the reference argument carries the answer, so a failed lookup is not mistaken for "not a
    // key".
    auto keyed = [&] {
        bool v = false;
        EXPECT_TRUE(sources.isSourceVideoKey(fill, v));
        return v;
    };
    CFrFeaturePartition& partition = *me->hcGetPartition(0);
    // Fatal, because a source that is already keyed would make the later checks meaningless.
    ASSERT_FALSE(keyed());
    partition.setLayeredModeOn(true);
    EXPECT_FALSE(keyed()) << "not layered outside split mode";
    // Switched off again before the mode changes, so that the next call turns the layered mode on
    // while the M/E is split.
    partition.setLayeredModeOn(false);

    CPISetData set(static_cast<PIDType>(CRegParamMEMode::kPID), me->getDevice().getID(),
                   kCpl2Absolute, false);
    set.setVal(static_cast<short>(kMEModeSplit));
    // The mode is set through the parameter itself, as a control request would do it, and the
    // split is confirmed before the partition is touched.
    ASSERT_EQ(me->getModeParam().setAbs(set), kCPLSetSuccess);
    ASSERT_TRUE(me->isMESplit());
    partition.setLayeredModeOn(true);
    EXPECT_TRUE(keyed());
    partition.setLayeredModeOn(false);
    // Leaving the layered mode must also take the key away again.
    EXPECT_FALSE(keyed());
}

// Covers one accepted message and two kinds of refusal. An unknown custom action and an unserved
// operation type return different error codes, so a caller can tell them apart.
TEST_F(ResourceMgrStartUp, SysConfigLoadedActionCompletesTheReadyEvent) {
    CSysResourceMgr* mgr = mMgr.get();
    // The action as the file operations send it, through the agent.
    CFrameMsg msg;
    // This message goes through the agent and therefore needs the manager's device as its target.
    // The later ones are handed straight to processMsg and carry none.
    msg.setOpAction(CFileOpsManager::kSysConfigLoadedAction);
    msg.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(7), suiteOf(0), static_cast<eCopySwapObjID>(0)));
    EXPECT_EQ(CAgent::getInstance()->deliver(msg), kIOCSuccess);
    EXPECT_TRUE(msg.isOperationSuccess());

    // A custom action it does not know is refused and marked so.
    CFrameMsg other;
    other.setOpAction(7);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mgr->processMsg(other), kIOCOpTypeNotSupported);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: SysResourceMgr::processMsg() Custom action called with un-supported "
              "action.\n");
    // The message itself must be marked as failed, in addition to the returned code.
    EXPECT_FALSE(other.isOperationSuccess());

    // So is an operation type it does not serve.
    CFrameMsg save;
    save.setOperationType(kIOCOpSetVideoAspectRatio);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mgr->processMsg(save), kIOCProcessMsgOpNotSupported);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: CSysResourceMgr::processMsg() called with un-supported optype: "),
              std::string::npos);

    CFrameMsg ping;
    ping.setOperationType(kIOCOpPingTest);
    testing::internal::CaptureStdout();
    // No target device was set on this message, and the printed line ends directly after 0x.
    EXPECT_EQ(mgr->processMsg(ping), kIOCSuccess);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "SysResourceMgr received kIOCOpPingTest DID 0x\n");
}

// ---- Control points, routing, status texts and panel events

namespace {

// One parameter number shared by several test parameters. They differ by device and by the suite
// they are registered for, so a value in the right place shows that the routing worked.
const unsigned short kPid = 5000;
// The frame's own address: node 0, suite 1 surface A unless changed.
const unsigned long kIp = 0x7F000001ul;

// Records every activation and deactivation, in the order they arrive.
class CPIDRecorder : public CCPIDNotificationIF {
public:
    // Holds the log by reference, so several recorders can write into one list and their order
    // relative to each other is visible. The log must outlive the recorder.
    CPIDRecorder(std::vector<std::string>& log, const char* name) : mLog(log), mName(name) {}
    // An entry is the name, a sign and the number, for example a+10. The threaded test reads the
    // sign at position 1 and the number from position 2, so names must be a single character
    // there.
    void activateCPID(short cpid) override { mLog.push_back(mName + "+" + std::to_string(cpid)); }
    void deactivateCPID(short cpid) override { mLog.push_back(mName + "-" + std::to_string(cpid)); }

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

// Counts the events it receives and remembers the device of the last one, to prove both that an
// event arrived and which address it carried.
class EventSink : public CAppObj {
public:
    void enjoyEvent(CpiEventData& e) override {
        ++mCount;
        mLastDevice = e.getDevice();
    }
    int mCount = 0;
    unsigned long mLastDevice = 0;
};

// Builds an event addressed to the resource manager, with the given control point as its sender.
CpiEventData eventWith(unsigned short eid, short cpid, const std::string& bytes) {
    CpiEventData e(eid, CDeviceID(static_cast<eSystemComponents>(7), suiteOf(0),
                                  static_cast<eCopySwapObjID>(0))
                            .getID());
    e.setControlPointID(cpid);
    // The length comes from the string, not from a terminating zero, so payloads may contain zero
    // bytes and may also be empty.
    e.setExtraData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return e;
}

}  // namespace

// Fixture for a frame with panels connected. Connections made by a test get numbers from 10
// upwards, and the number decides which suite and surface a later event acts for.
class ResourceMgrConnections : public CoreFrameTest {
protected:
    // Connects a panel and returns its control point number. The suite is an output of the
    // request, so it starts at -5, which is no suite, and an argument left untouched would be
    // noticed.
    short connect(const char* name = "Panel") {
        SuiteIDType suite = suiteOf(-5);
        short cpid = mMgr->connectionRequest(kIp, suite, name);
        mLastSuite = static_cast<int>(suite);
        return cpid;
    }
    // Runs an event as the chain would and returns what was printed.
    std::string run(CpiEventData& e, bool& handled) {
        testing::internal::CaptureStdout();
        // An event that handleEvent declines is passed on to enjoyEvent, as the comment above
        // describes for the chain. That second call prints the failure line, so the returned text
        // holds the output of both.
        handled = mMgr->handleEvent(e);
        if (!handled)
            mMgr->enjoyEvent(e);  // for the failure line
        return testing::internal::GetCapturedStdout();
    }
    int mLastSuite = -5;
};

// Follows two recorders through connecting, removing and reusing a number. Both are told of each
// change in the order in which they were registered.
TEST_F(ResourceMgrConnections, ConnectAndRemoveReachEveryRegisteredParameterInOrder) {
    std::vector<std::string> log;
    CPIDRecorder a(log, "a"), b(log, "b");
    // The manager may have registered parameters of its own, so the counts are compared with this
    // starting value.
    const size_t before = mMgr->getCPIDParamCount();
    mMgr->registerCPIDParam(a);
    mMgr->registerCPIDParam(b);
    mMgr->registerCPIDParam(a);  // a second registration is ignored
    EXPECT_EQ(mMgr->getCPIDParamCount(), before + 2);

    const short first = connect();
    const short second = connect();
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 11);
    EXPECT_EQ(mLastSuite, 0);  // one suite: every panel is suite 1 surface A
    EXPECT_EQ(mMgr->getSuiteID(first), suiteOf(0));
    EXPECT_EQ(mMgr->getSurfaceMapID(first), kAccessMapSuite1SurfaceA);
    EXPECT_EQ(mMgr->getSysStateFeature()->getIPNumber(first), kIp);

    EXPECT_TRUE(mMgr->removeConnection(first));
    // The first connection reaches a and then b before the second begins. Control point 11 has no
    // minus entry, because only 10 was removed.
    EXPECT_EQ(log, (std::vector<std::string>{"a+10", "b+10", "a+11", "b+11", "a-10", "b-10"}));

    // Gone: the control point operates no suite, a second removal finds
    // nothing and deactivates nothing, and the number is given out again.
    EXPECT_EQ(mMgr->getSuiteID(first), CCPIDtoSurfaceMap::unmappedSuite());
    EXPECT_FALSE(mMgr->removeConnection(first));
    EXPECT_EQ(log.size(), 6u);
    // 11 is still in use, so the freed 10 is the lowest number available.
    EXPECT_EQ(connect(), 10);

    mMgr->unRegisterCPIDParam(a);
    mMgr->unRegisterCPIDParam(a);  // not in the list: nothing
    EXPECT_EQ(mMgr->getCPIDParamCount(), before + 1);
    // The recorders are locals of this test while the manager lives on in the fixture. They must
    // be taken out of its list before they go, or teardown could call dead objects.
    mMgr->unRegisterCPIDParam(b);
}

// Fills all ninety numbers, 10 to 99, and then asks for one more.
TEST_F(ResourceMgrConnections, NoFreeControlPointRefusesTheConnection) {
    std::vector<std::string> log;
    CPIDRecorder a(log, "a");
    testing::internal::CaptureStdout();
    for (int i = 10; i <= 99; ++i)
        ASSERT_EQ(connect(), i);
    // Registered only after the numbers are used up, so anything in the log could come only from
    // the refused request.
    mMgr->registerCPIDParam(a);
    SuiteIDType suite = suiteOf(7);
    EXPECT_EQ(mMgr->connectionRequest(kIp, suite, "late"), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("RESOURCE MANAGER ERROR: EXCEEDED MAXIMUM ACCESS CONNECTIONS"),
              std::string::npos);
    // The refusal leaves the caller's suite as it was; 7 is no real suite and would have been
    // overwritten by a successful request.
    EXPECT_EQ(suite, suiteOf(7));
    EXPECT_TRUE(log.empty());
    mMgr->unRegisterCPIDParam(a);
}

// A connect and a removal of the same number on two threads: whoever
// holds the number, its values are active exactly while it is connected.
TEST_F(ResourceMgrConnections, RemovalNeverDeactivatesTheNextHolderOfTheNumber) {
    std::vector<std::string> log;
    CPIDRecorder a(log, "a");
    mMgr->registerCPIDParam(a);
    // Which thread gets in first varies from run to run, so the race is repeated many times to
    // meet both orders.
    for (int round = 0; round < 200; ++round) {
        const short cpid = connect();
        // Holds in every round because each one ends by removing the connection that was left.
        ASSERT_EQ(cpid, 10);
        short next = -1;
        std::thread t([&] { next = connect(); });
        mMgr->removeConnection(cpid);
        // Must come before next and the log are read, since the other thread writes both.
        t.join();
        // The other panel got 10 only once 10's values were gone, or 11;
        // either way its values are the only ones left active.
        ASSERT_TRUE(next == 10 || next == 11) << next;
        // Replays the log as a set of active numbers. The entries a+10, a-10, a+10 leave 10, and
        // a+10, a+11, a-10 leave 11. If the new panel were activated before the old values were
        // gone, a+10 would occur twice in a row and the insertion would fail.
        std::set<std::string> active;
        for (const std::string& entry : log) {
            const std::string id = entry.substr(2);
            if (entry[1] == '+')
                ASSERT_TRUE(active.insert(id).second) << entry;
            else
                ASSERT_EQ(active.erase(id), 1u) << entry;
        }
        // Exactly one number may remain. An empty set would mean that the late removal had
        // switched off the new holder's values.
        ASSERT_EQ(active, (std::set<std::string>{std::to_string(next)})) << round;
        mMgr->removeConnection(next);
        // Starts the next round's replay from nothing; the removal just above has added an entry
        // of its own.
        log.clear();
    }
    mMgr->unRegisterCPIDParam(a);
}

// Sends sets, gets, events and mail through the manager's single entry points and checks that the
// suite argument alone picks the chain. Suite 3 leads to the system side.
TEST_F(ResourceMgrConnections, RequestsGoToTheChainOfTheirSuite) {
    struct Target {
        CResourceContainer* link;
        int suite;
    };
    // Three parameters with the same number and range, one for each chain.
    CParamInt16 p0(kPid, 0, -100, 100, ""), p1(kPid, 0, -100, 100, ""),
        pSys(kPid, 0, -100, 100, "");
    const unsigned long did0 = 0xEE000101ul, did1 = 0xEE000102ul, didSys = 0xEE000103ul;
    CDeviceID d0(did0), d1(did1), dSys(didSys);
    mMgr->registerParamRef(d0, &p0, nullptr, suiteOf(0), surfaceOf(0));
    mMgr->registerParamRef(d1, &p1, nullptr, suiteOf(1), surfaceOf(0));
    mMgr->registerParamRef(dSys, &pSys, nullptr, suiteOf(3), surfaceOf(0));

    // Suite 7 does not exist and is served by the system side, as suite 3 is, so the last two rows
    // name the same parameter.
    const struct {
        int suite;
        unsigned long did;
        CParamInt16* param;
    } cases[] = {{0, did0, &p0}, {1, did1, &p1}, {3, didSys, &pSys}, {7, didSys, &pSys}};
    // Raised for every row, so the four writes carry 11, 12, 13 and 14. The system parameter gets
    // 13 and then 14, which shows that the write for suite 7 arrived and was not left over from
    // suite 3.
    short value = 10;
    for (const auto& c : cases) {
        CPISetData set(static_cast<PIDType>(kPid), c.did, kCpl2Absolute, true);
        set.setVal(++value);
        // A successful set answers 1, while a successful get answers 0.
        EXPECT_EQ(mMgr->setParamValue(set, suiteOf(c.suite), surfaceOf(0)), 1) << c.suite;
        EXPECT_EQ(c.param->getVal(), value) << c.suite;
        CPISetData get(static_cast<PIDType>(kPid), c.did, kCpl2Absolute, true);
        EXPECT_EQ(mMgr->getParamValue(get, suiteOf(c.suite), surfaceOf(0)), 0) << c.suite;
        EXPECT_EQ(get.getVal(static_cast<short>(0)), value) << c.suite;
    }
    // Suite 0 does not see suite 1's parameter: the miss reaches the
    // terminator.
    CPISetData miss(static_cast<PIDType>(kPid), did1, kCpl2Absolute, true);
    miss.setVal(static_cast<short>(99));
    testing::internal::CaptureStdout();
    EXPECT_NE(mMgr->setParamValue(miss, suiteOf(0), surfaceOf(0)), 1);
    testing::internal::GetCapturedStdout();
    // The value is unchanged as well, so the request was not quietly served by the other suite.
    EXPECT_NE(p1.getVal(), 99);

    // Events: suite 1's handler, then the system's.
    EventSink sink1, sinkSys;
    // A suite's object map is chosen by surface, while the system container is asked for its map
    // without one.
    mMgr->getSuiteContainer(suiteOf(1))->getObjMapPtr(surfaceOf(0))->regEventObjRef(did1, &sink1);
    mMgr->getSysContainer()->getObjMapPtr()->regEventObjRef(didSys, &sinkSys);
    CpiEventData e1(50, did1), eSys(50, didSys);
    // Any answer other than 0 means the event found a handler.
    EXPECT_NE(mMgr->sendEvent(e1, suiteOf(1), surfaceOf(0)), 0);
    EXPECT_NE(mMgr->sendEvent(eSys, suiteOf(3), surfaceOf(0)), 0);
    EXPECT_EQ(sink1.mCount, 1);
    EXPECT_EQ(sinkSys.mCount, 1);

    // Mail to a feature of suite 1 and to one of the system side.
    MailFeature mail1(CDeviceID(0xEE000001ul), suiteOf(1));
    MailFeature mailSys(CDeviceID(0xEE000002ul), suiteOf(3));
    mMgr->getSuiteContainer(suiteOf(1))
        ->getObjMapPtr(surfaceOf(0))
        ->registerMailBoxAppRef(0xEE000001ul, &mail1);
    mMgr->getSysContainer()->getObjMapPtr()->registerMailBoxAppRef(0xEE000002ul, &mailSys);
    CFrameMsg m1, mSys;
    m1.setOperationType(kIOCOpTypeIOCReadySet);
    m1.setTargetDID(CDeviceID(0xEE000001ul));
    mSys.setOperationType(kIOCOpTypeIOCReadySet);
    mSys.setTargetDID(CDeviceID(0xEE000002ul));
    EXPECT_EQ(mMgr->deliver(suiteOf(1), m1, surfaceOf(0)), kIOCSuccess);
    EXPECT_EQ(mMgr->deliver(suiteOf(3), mSys, surfaceOf(0)), kIOCSuccess);
    EXPECT_EQ(mail1.mCount, 1);
    EXPECT_EQ(mailSys.mCount, 1);
}

// Suite number 2 stands for both suites here. Priority 1 puts an exclamation mark before the text,
// priority 2 an asterisk, and priority 0 leaves it plain.
TEST_F(ResourceMgrConnections, StatusTextsReachTheSuitesWithTheirMark) {
    const short cpid = connect();
    CFrFeatureSuiteState* s0 = mMgr->getSuiteState(suiteOf(0));
    CFrFeatureSuiteState* s1 = mMgr->getSuiteState(suiteOf(1));
    ASSERT_NE(s0, nullptr);
    ASSERT_NE(s1, nullptr);

    const struct {
        int suite;
        int priority;
        const char* shown0;
        const char* shown1;
    } cases[] = {
        {2, 1, "!both", "!both"},
        {0, 2, "*first", "!both"},
        {1, 0, "*first", "second"},
        {5, 1, "*first", "second"},  // no such suite: nothing shown
    };
    const char* texts[] = {"both", "first", "second", "nowhere"};
    for (size_t i = 0; i < 4; ++i) {
        // A fresh string for each round, because the call writes the mark into the text it is
        // given.
        std::string text = texts[i];
        mMgr->setStatusMessage(suiteOf(cases[i].suite), text, 0,
                               static_cast<eMessagePriority>(cases[i].priority));
        // Suite-wide texts are queued, and a control point's line shows them only after that
        // suite's queue has been checked. Both queues are checked so that a text sent to the wrong
        // suite would be seen.
        mMgr->checkSuiteStateStatusMessageQueue(suiteOf(0));
        mMgr->checkSuiteStateStatusMessageQueue(suiteOf(1));
        // Rows build on each other. After the second row suite 0 shows *first while suite 1 still
        // shows !both from the first row.
        EXPECT_EQ(s0->getStatusMessage(cpid), cases[i].shown0) << i;
        EXPECT_EQ(s1->getStatusMessage(cpid), cases[i].shown1) << i;
    }
    // The caller's text carries the mark.
    std::string marked = "x";
    mMgr->setStatusMessage(suiteOf(5), marked, 0, static_cast<eMessagePriority>(2));
    EXPECT_EQ(marked, "*x");

    // One control point's line, at once.
    std::string mine = "yours";
    // This overload names a control point and needs no queue check before the text can be read.
    // The same control point keeps its earlier line in suite 0.
    mMgr->setStatusMessage(cpid, suiteOf(1), mine, 0);
    EXPECT_EQ(s1->getStatusMessage(cpid), "yours");
    EXPECT_EQ(s0->getStatusMessage(cpid), "*first");
}

// A source change on the first M/E that would take its own output is
// refused, and the suite's status line says so for 10 seconds.
TEST_F(ResourceMgrConnections, ARefusedReentryIsToldOnTheStatusLineForTenSeconds) {
    const short cpid = connect();
    // The count of messages is compared rather than the text, so an accepted change that printed a
    // message would also be noticed.
    const unsigned before = CAgent::getInstance()->getLastStatusMessage().count;
    EXPECT_TRUE(mMgr->isMESourceChangeOK(kPhysicalMEId_MEA1, 12, 13));
    EXPECT_EQ(CAgent::getInstance()->getLastStatusMessage().count, before);
    // Engineering source 328 is the first output of the first M/E.
    EXPECT_FALSE(mMgr->isMESourceChangeOK(kPhysicalMEId_MEA1, 12, 328));
    const CAgent::StatusMessage told = CAgent::getInstance()->getLastStatusMessage();
    // The refused change adds exactly one message.
    EXPECT_EQ(told.count, before + 1);
    EXPECT_EQ(told.text, "Re-entry detected. Source change not allowed.");
    EXPECT_EQ(told.seconds, 10);
    // The text has been queued for the suite at this point; checking the queue puts it on the
    // control point's line.
    mMgr->checkSuiteStateStatusMessageQueue(suiteOf(0));
    EXPECT_EQ(mMgr->getSuiteState(suiteOf(0))->getStatusMessage(cpid), told.text);
}

// Events too short for their kind must be refused before the payload is read. Each refusal shows
// as handled being false, followed by the failure line with the event number.
TEST_F(ResourceMgrConnections, EventsWithoutTheirPayloadAreRefused) {
    const short cpid = connect();
    bool handled = true;

    CpiEventData run = eventWith(CSysResourceMgr::kEIDRun, cpid, "");
    // The local event named run hides the fixture's method of that name, so the call has to be
    // qualified.
    std::string out = ResourceMgrConnections::run(run, handled);
    EXPECT_FALSE(handled);
    EXPECT_NE(out.find("ERROR: CSysResourceMgr::enjoyEvent() resulted in failure. EID=2"),
              std::string::npos);

    // One byte is not enough, because the file mask takes two.
    CpiEventData del = eventWith(CSysResourceMgr::kEIDDeleteNVFiles, cpid, std::string(1, '\1'));
    ResourceMgrConnections::run(del, handled);
    EXPECT_FALSE(handled);

    CpiEventData stamp = eventWith(CSysResourceMgr::kEIDLogTimestamp, cpid, "");
    out = ResourceMgrConnections::run(stamp, handled);
    EXPECT_FALSE(handled);
    EXPECT_NE(out.find("ERROR:CSysResourceMgr::enjoyEvent() timestamp logging has no parameter"),
              std::string::npos);
    EXPECT_NE(out.find("resulted in failure. EID=700"), std::string::npos);

    // A text without its zero byte is printed up to its real end.
    CpiEventData text = eventWith(CSysResourceMgr::kEIDLogTimestamp, cpid, "12:00:01");
    out = ResourceMgrConnections::run(text, handled);
    EXPECT_TRUE(handled);
    // The payload holds eight characters and no zero byte. The length therefore has to come from
    // the event, and the newline is added when printing.
    EXPECT_EQ(out, "12:00:01\n");

    CpiEventData unknown = eventWith(4321, cpid, "");
    out = ResourceMgrConnections::run(unknown, handled);
    EXPECT_FALSE(handled);
    EXPECT_NE(out.find("ERROR:CSysResourceMgr::enjoyEvent() called with unsupported EID=4321"),
              std::string::npos);
}

// The payload byte is the number of the GPI to fire, here 3. The control point that sent the event
// decides the suite and surface in which it is looked up.
TEST_F(ResourceMgrConnections, RunFiresTheGPIOfTheSendersSuiteOnly) {
    const short cpid = connect();
    const CDeviceID gpi(static_cast<eGPIOutType>(3), static_cast<eEMemLevel>(0));
    EventSink sink;
    // In place of the suite's own logical GPI output, which would pulse a relay.
    ObjMap* map = mMgr->getSuiteContainer(suiteOf(0))->getObjMapPtr(surfaceOf(0));
    // The address is already taken by the suite's own output, so that is removed first and the
    // sink becomes the one receiver.
    map->unregEventObjRef(gpi.getID());
    map->regEventObjRef(gpi.getID(), &sink);
    bool handled = false;

    CpiEventData run = eventWith(CSysResourceMgr::kEIDRun, cpid, std::string(1, '\3'));
    ResourceMgrConnections::run(run, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(sink.mCount, 1);
    EXPECT_EQ(sink.mLastDevice, gpi.getID());

    // A control point that is not connected operates no suite: refused,
    // not fired on suite 1 surface A.
    CpiEventData stray = eventWith(CSysResourceMgr::kEIDRun, 42, std::string(1, '\3'));
    std::string out = ResourceMgrConnections::run(stray, handled);
    EXPECT_FALSE(handled);
    // The count staying at 1 shows that nothing was fired for the unknown sender.
    EXPECT_EQ(sink.mCount, 1);
}

// Follows one control point from a failed login through a successful one to logout. The surface
// map changes with the login state, which is how the extra access is granted and withdrawn.
TEST_F(ResourceMgrConnections, LoginChecksThePasswordAndChangesTheSurface) {
    const short cpid = connect();
    CFrFeatureSysState* state = mMgr->getSysStateFeature();
    // Each use makes a new temporary object, yet later ones see this password, so it is kept
    // outside the object.
    CChassisInfoServices().setEICPassword("secret");
    bool handled = false;

    CpiEventData wrong = eventWith(CSysResourceMgr::kEIDLogin, cpid, "guess");
    ResourceMgrConnections::run(wrong, handled);
    // A wrong password still counts as a handled event. The rejection shows in the failure counter
    // and in the unchanged login state, not in the result.
    EXPECT_TRUE(handled);
    EXPECT_FALSE(mMgr->isEICLoggedOn(cpid));
    EXPECT_EQ(state->getLoginFailed(cpid), 1);
    EXPECT_EQ(mMgr->getSurfaceMapID(cpid), kAccessMapSuite1SurfaceA);

    // Only a logged-in control point may change the password.
    CpiEventData early = eventWith(CSysResourceMgr::kEIDPasswordChange, cpid, "mine");
    ResourceMgrConnections::run(early, handled);
    // The old password is still valid, so the change sent before the login had no effect.
    EXPECT_TRUE(CChassisInfoServices().verifyEICPassword("secret"));

    // Seven bytes, with the closing zero included. The stored settings test sends the same word
    // without it, and both forms are accepted.
    CpiEventData right = eventWith(CSysResourceMgr::kEIDLogin, cpid, std::string("secret\0", 7));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mMgr->handleEvent(right));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mMgr->isEICLoggedOn(cpid));
    // A successful login sets the count of failures back to 0.
    EXPECT_EQ(state->getLoginFailed(cpid), 0);
    EXPECT_EQ(mMgr->getSurfaceMapID(cpid), kAccessMapSuite1SurfaceAEIC);

    // 17 bytes are too many for a password; 16 are taken.
    CpiEventData tooLong =
        eventWith(CSysResourceMgr::kEIDPasswordChange, cpid, std::string(17, 'p'));
    ResourceMgrConnections::run(tooLong, handled);
    // The overlong text is dropped as a whole; nothing is cut to 16 bytes and stored.
    EXPECT_TRUE(CChassisInfoServices().verifyEICPassword("secret"));
    CpiEventData change =
        eventWith(CSysResourceMgr::kEIDPasswordChange, cpid, std::string(16, 'q'));
    ResourceMgrConnections::run(change, handled);
    EXPECT_TRUE(CChassisInfoServices().verifyEICPassword(std::string(16, 'q')));

    CpiEventData out = eventWith(CSysResourceMgr::kEIDLogout, cpid, "");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mMgr->handleEvent(out));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("EIC LOGGED OUT, SURFACE IS DEFAULT"),
              std::string::npos);
    // Logging out puts back the surface the control point had when it connected.
    EXPECT_FALSE(mMgr->isEICLoggedOn(cpid));
    EXPECT_EQ(mMgr->getSurfaceMapID(cpid), kAccessMapSuite1SurfaceA);
}

// The same event is sent twice, before and after the login, so the login is the one thing that can
// explain the different outcome.
TEST_F(ResourceMgrConnections, DeletingTheStoredSettingsNeedsTheEngineeringLogin) {
    const short cpid = connect();
    CChassisInfoServices().setEICPassword("secret");
    bool handled = true;

    // The length is given explicitly: built from the literal alone, the string would end at the
    // leading zero byte and be empty.
    CpiEventData del = eventWith(CSysResourceMgr::kEIDDeleteNVFiles, cpid, std::string("\0\1", 2));
    std::string out = ResourceMgrConnections::run(del, handled);
    EXPECT_FALSE(handled);
    EXPECT_NE(out.find("delete NV files needs the engineering login"), std::string::npos);

    CpiEventData login = eventWith(CSysResourceMgr::kEIDLogin, cpid, "secret");
    ResourceMgrConnections::run(login, handled);
    // Fatal, so that a failed login is reported here and not as a refused deletion.
    ASSERT_TRUE(mMgr->isEICLoggedOn(cpid));
    ResourceMgrConnections::run(del, handled);
    EXPECT_TRUE(handled);
}

// Shows what the accessors return for numbers outside their range, which is not uniform: some fall
// back to a default, others return null or -1.
TEST_F(ResourceMgrConnections, AccessorsAnswerForTheirSuite) {
    EXPECT_EQ(mMgr->getSuiteContainer(suiteOf(1)), mMgr->getSuiteContainer(suiteOf(1)));
    // An unknown suite gets suite 1's container, while the suite profile asked for with the same
    // number below is null.
    EXPECT_EQ(mMgr->getSuiteContainer(suiteOf(3)), mMgr->getSuiteContainer(suiteOf(0)));
    EXPECT_NE(mMgr->getSuiteContainer(suiteOf(0)), mMgr->getSuiteContainer(suiteOf(1)));
    EXPECT_NE(mMgr->getCPLScheduler(0), nullptr);
    EXPECT_NE(mMgr->getCPLScheduler(1), nullptr);
    EXPECT_NE(mMgr->getCPLScheduler(0), mMgr->getCPLScheduler(1));
    EXPECT_EQ(mMgr->getCPLScheduler(2), nullptr);
    // 2 and 4 are the control points that the pool size events of each suite carry as their
    // sender.
    EXPECT_EQ(mMgr->getLocalConnectionCPID(suiteOf(0)), 2);
    EXPECT_EQ(mMgr->getLocalConnectionCPID(suiteOf(1)), 4);
    EXPECT_EQ(mMgr->getLocalConnectionCPID(suiteOf(3)), -1);
    // Surface map numbers run through the surfaces of one suite before the next, so 3 is the
    // second kind of surface and 4 starts again at index 0.
    EXPECT_EQ(mMgr->getSurfaceMapIDIndex(3), surfaceOf(1));
    EXPECT_EQ(mMgr->getSurfaceMapIDIndex(4), surfaceOf(0));
    EXPECT_EQ(mMgr->hcGetPanelProfile(4), nullptr);
    EXPECT_EQ(CAgent::getInstance()->getCPIDMgrIF(), static_cast<CCPIDMgrIF*>(mMgr.get()));
    EXPECT_EQ(CAgent::getInstance()->getSuiteProfile(suiteOf(1)),
              mMgr->hcGetSuiteProfile(suiteOf(1)));
    EXPECT_EQ(mMgr->hcGetSuiteProfile(suiteOf(3)), nullptr);
    // Reads a static flag, so it holds only if tests that change the flag put it back.
    EXPECT_TRUE(CSysResourceMgr::getConsoleCrashPrintEnabled());
}

TEST_F(ResourceMgrConnections, MachineControlMessagesGoToTheSuitesMachineControl) {
    const CDeviceID mc(static_cast<eMachineControlObjectType>(0));
    MailFeature machineControl(mc, suiteOf(0));
    // In place of the suite's own panel manager.
    ObjMap* map = mMgr->getSuiteContainer(suiteOf(0))->getObjMapPtr(surfaceOf(0));
    // The suite already has a receiver for this address. It is taken out first so that the
    // counting feature gets the mail.
    map->unregisterMailBoxAppRef(mc.getID());
    map->registerMailBoxAppRef(mc.getID(), &machineControl);
    CDeviceID sender(0xEE000009ul);

    // Only machine-control types 1, 2, 3 and 5 are told of a new source.
    for (int type : {0, 4, 6})
        mMgr->notifyMachineControlOfNewSourceSelection(type, 12, sender, suiteOf(0), surfaceOf(0));
    // Checked before the accepted types are sent, so a message for a wrong type cannot be hidden
    // in the later total of 4.
    EXPECT_EQ(machineControl.mCount, 0);
    for (int type : {1, 2, 3, 5})
        mMgr->notifyMachineControlOfNewSourceSelection(type, 12, sender, suiteOf(0), surfaceOf(0));
    EXPECT_EQ(machineControl.mCount, 4);
    // The number of the selected source travels as the first value of the message.
    EXPECT_EQ(machineControl.mLastValue1, 12);

    // An image store source reaches it through the agent as type 5.
    CAgent::getInstance()->notifyMachineControlOfNewSourceSelection(308, sender, suiteOf(0),
                                                                    surfaceOf(0));
    EXPECT_EQ(machineControl.mCount, 5);

    // The delegation question counts only a handled answer.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mMgr->isSetDelegActive(sender, suiteOf(0), surfaceOf(0)));
    EXPECT_FALSE(mMgr->isSetDelegActive(sender, suiteOf(1), surfaceOf(0)));
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    // Suite number 2, which means both suites for status texts, is out of range for this call.
    mMgr->setSourceOnAir(5, true, suiteOf(2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR CSysResourceMgr::setSourceOnAir() suite parameter out of range\n");
}

// Each refusal of the event rules, with the exact lines it prints.
TEST_F(ResourceMgrConnections, EachEventRuleRefusesWithItsOwnText) {
    // The rules are tried with a connected panel that has not logged in and with a number that was
    // never connected.
    const short cpid = connect();
    const short stranger = 42;  // not connected: operates no suite
    struct Case {
        unsigned short eid;
        short from;
        std::string payload;
        std::string printed;
    };
    // Common start of the final line; each row adds the event number and the line end.
    const std::string failed = "ERROR: CSysResourceMgr::enjoyEvent() resulted in failure. EID=";
    // Some rows expect a line with the reason before the failure line, others the failure line
    // alone, as for a run event without payload. The size events need two bytes, so the single
    // byte in the row for 1205 is too short.
    const Case cases[] = {
        // A short payload.
        {CSysResourceMgr::kEIDRun, cpid, "", failed + "2\n"},
        {CSysResourceMgr::kEIDDeleteNVFiles, cpid, "\1",
         "ERROR:CSysResourceMgr::enjoyEvent() delete NV files has no file mask\n" + failed +
             "600\n"},
        {CSysResourceMgr::kEIDLogTimestamp, cpid, "",
         "ERROR:CSysResourceMgr::enjoyEvent() timestamp logging has no parameter\n" + failed +
             "700\n"},
        {1205, cpid, "\1",
         "ERROR:CSysResourceMgr::enjoyEvent() pool size has no value\n" + failed + "1205\n"},
        {1213, cpid, "",
         "ERROR:CSysResourceMgr::enjoyEvent() pool size has no value\n" + failed + "1213\n"},
        // A sender that operates no suite.
        {CSysResourceMgr::kEIDRun, stranger, "\3",
         "ERROR:CSysResourceMgr::enjoyEvent() run from CPID 42 that operates no suite\n" + failed +
             "2\n"},
        {CSysResourceMgr::kEIDDeleteNVFiles, stranger, std::string("\0\1", 2), failed + "600\n"},
        {CSysResourceMgr::kEIDLogin, stranger, "secret",
         "ERROR:CSysResourceMgr::enjoyEvent() login from unknown CPID 42\n" + failed + "1206\n"},
        // A sender without the engineering login.
        {CSysResourceMgr::kEIDDeleteNVFiles, cpid, std::string("\0\1", 2),
         "ERROR:CSysResourceMgr::enjoyEvent() delete NV files needs the engineering login (CPID " +
             std::to_string(cpid) + ")\n" + failed + "600\n"},
        {1205, stranger, std::string("\0\4", 2),
         "ERROR:CSysResourceMgr::enjoyEvent() pool size from CPID 42 that operates no suite\n" +
             failed + "1205\n"},
        {1213, stranger, std::string("\0\4", 2),
         "ERROR:CSysResourceMgr::enjoyEvent() pool size from CPID 42 that operates no suite\n" +
             failed + "1213\n"},
    };
    for (const Case& c : cases) {
        // Names the row in any failure message, since all rows share the same check.
        SCOPED_TRACE(testing::Message() << "EID " << c.eid << " from " << c.from);
        CpiEventData e = eventWith(c.eid, c.from, c.payload);
        testing::internal::CaptureStdout();
        // Called directly, without handleEvent before it, so each text is printed a single time
        // and can be compared exactly.
        mMgr->enjoyEvent(e);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

// The panel link reaches the frame only through its host interface: each
// hook lands where the resource manager kept it before.
TEST_F(ResourceMgrConnections, ThePanelLinksHostServesControlPointsAndMilestones) {
    // Uses the manager only through the interface the panel link sees, then compares the results
    // with the manager's own accessors.
    CCommsHostIF& host = mMgr->getConnections();
    const size_t before = events(*mMgr).size();
    const unsigned anomalies = mMgr->getDebugMonitor().getAnomalyCount();
    // The three calls leave two new milestones, the attempt and the established connection, and
    // raise the anomaly count by one.
    host.connectAttempted();
    host.connectionMade();
    host.connectEstablished();
    const std::vector<int> all = events(*mMgr);
    // Fatal, because the two new entries are read by index below.
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], static_cast<int>(kStartup1stCplConAttempt));
    EXPECT_EQ(all[before + 1], static_cast<int>(kStartup1stCplConEstablished));
    EXPECT_EQ(mMgr->getDebugMonitor().getAnomalyCount(), anomalies + 1);

    SuiteIDType suite = suiteOf(-5);
    const short cpid = host.connectionRequest(kIp, suite, "Panel");
    ASSERT_GE(cpid, 0);
    EXPECT_EQ(suite, mMgr->getSuiteID(cpid));
    EXPECT_TRUE(host.removeConnection(cpid));
    // The second removal finds nothing and says so, just as it does when the manager is called
    // directly.
    EXPECT_FALSE(host.removeConnection(cpid));
}

// A frame closed again while its saved suite profile still loads: the load
// must not reach the suite's communication after that went.
TEST(ResourceMgrShutDown, ClosingWhileTheSuiteProfileLoadsIsSafe) {
    namespace fs = std::filesystem;
    // Saved files of its own, gone with the test.
    TempFrameDisk disk("vframe-shutdown");
    // Must hold before any directory is made or file copied below the root.
    ASSERT_TRUE(disk.ok());
    const fs::path nv = disk.root() / "V_FRAME" / "boot1" / "NV";
    fs::create_directories(nv);
    for (const char* name : {"SysConfg.nva", "Nodes.nva", "SuitePrf.nva"})
        fs::copy_file(fs::path(VFRAME_TEST_DATA_DIR) / "core" / name, nv / name,
                      fs::copy_options::overwrite_existing);
    // A static setting made before the managers are built, so it applies to each one in the loop.
    CSysResourceMgr::setPanelPorts(0, 0);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        // Declared before the manager, which is given a reference to it, and therefore destroyed
        // after it.
        CSignalingEvent ready;
        CSysResourceMgr mgr(nullptr, ready, false);
        // The manager goes out of scope as soon as this returns, so teardown starts while the
        // profile load may still be under way. Three rounds give the two more chances to overlap.
        mgr.runPelagor();
    }
    testing::internal::GetCapturedStdout();
    // The saved profile must still be there after the interrupted loads.
    EXPECT_TRUE(fs::exists(nv / "SuitePrf.nva"));
}

// The router polls the system configuration from a thread of its own: a
// frame closed takes it down with the configuration it was made on, and
// the next frame makes its own on its own configuration.
TEST(ResourceMgrShutDown, TheRouterGoesWithTheConfigurationItWasMadeOn) {
    CSysResourceMgr::setPanelPorts(0, 0);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2; ++i) {
        CSignalingEvent ready;
        {
            // The inner block ends the manager's life before the check that follows it, while the
            // event it refers to still exists. The second round shows that a new router is made
            // after the first has gone.
            CSysResourceMgr mgr(nullptr, ready, false);
            EXPECT_NE(CLogicalRouter::getInstance(), nullptr) << i;
        }
        EXPECT_EQ(CLogicalRouter::getInstance(), nullptr) << i;
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace sys_resource_mgr_test
