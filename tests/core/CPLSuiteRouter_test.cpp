#include "core/CPLSuiteRouter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestFrame.h"
#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "core/IOCMailBox.h"
#include "system/SuiteContainer.h"
#include "core/SurfaceContainer.h"
#include "system/SysContainer.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "suites/FrFeatureSysState.h"

namespace cpl_suite_router_test {

namespace {

const unsigned short kPid = 5000;
const unsigned long kDid = 0xEE000101ul;
const unsigned short kEid = 77;

// The reporters of a log, with the router's own events in brackets.
std::string trail(CDebugLogCPL* log) {
    std::string out;
    for (const auto& e : log->getEntries()) {
        out += e.reporter;
        if (e.reporter == "CplRtr")
            out += "(" + std::to_string(e.event) + ")";
        out += " ";
    }
    return out;
}

class RecordingMailbox : public CIOCMailBox {
public:
    RecordingMailbox(std::string name, std::vector<std::string>& order)
        : mName(std::move(name)), mOrder(order) {}
    eIOCReturnType processMsg(CFrameMsg&) override {
        mOrder.push_back(mName);
        return kIOCSuccess;
    }

private:
    std::string mName;
    std::vector<std::string>& mOrder;
};

// An event object that holds the event until the test lets it go.
class BlockingSink : public CAppObj {
public:
    void enjoyEvent(CpiEventData&) override {
        mEntered.set_value();
        mRelease.get_future().wait();
    }
    std::promise<void> mEntered;
    std::promise<void> mRelease;
};

class Router : public CoreFrameTest {
protected:
    // The suites' transaction logs are the process's: each test reads only
    // what its own requests logged.
    void SetUp() override {
        CoreFrameTest::SetUp();
        for (int s = 0; s < 2; ++s)
            if (CDebugLogCPL* log = CCPLSuiteRouter::getDebugCplLog(suiteOf(s)))
                log->clearLog();
    }
    CCPLSuiteRouter* router(int s) { return mMgr->getSuiteRouter(suiteOf(s)); }
    CCPIDtoSurfaceMap* map() { return mMgr->getCPIDtoSurfaceMap(); }
    CSuiteContainer* suite(int s) { return mMgr->getSuiteContainer(suiteOf(s)); }
    ObjMap* surfaceMap(int s, int surface) { return suite(s)->getObjMapPtr(surfaceOf(surface)); }
    static CPISetData setOf(short cpid, short value) {
        CPISetData set(static_cast<PIDType>(kPid), kDid, kCpl2Absolute, true);
        set.setVal(value);
        set.setControlPointID(cpid);
        return set;
    }
};

}  // namespace

// A suite 2 surface B panel whose request arrives on suite 1's scheduler is
// served by suite 2's chain: B, A, suite state, system, system state, and
// the terminator that reports the miss.
TEST_F(Router, Suite2SurfaceBSetWalksSuite2Chain) {
    ASSERT_NE(router(0), nullptr);
    const short cpid = map()->addAccessConnection(kAccessMapSuite2SurfaceB);
    ASSERT_GE(cpid, 10);

    CPISetData miss = setOf(cpid, 1);
    EXPECT_EQ(router(0)->setParamValue(miss), kIOCTargetNotResolved);
    EXPECT_EQ(static_cast<int>(miss.getSuiteID()), 1);
    EXPECT_EQ(static_cast<int>(miss.getSurfaceIdx()), 1);
    EXPECT_EQ(trail(CCPLSuiteRouter::getDebugCplLog(suiteOf(1))),
              "CplRtr(0) Suite2B Suite2A SuiteState Sys SysState CPLChainTerminator CplRtr(26) ");
    // Suite 1's log saw nothing of it.
    EXPECT_TRUE(CCPLSuiteRouter::getDebugCplLog(suiteOf(0))->getEntries().empty());

    // Found where it is registered; surface B first.
    struct {
        ObjMap* where;
        const char* name;
    } links[] = {{surfaceMap(1, 1), "suite 2 surface B"},
                 {surfaceMap(1, 0), "suite 2 surface A"},
                 {mMgr->getSysContainer()->getObjMapPtr(), "system container"},
                 {mMgr->getSysStateFeature()->getObjMapPtr(), "SysState"}};
    for (const auto& link : links) {
        ASSERT_NE(link.where, nullptr) << link.name;
        CParamInt16 param(kPid, 0, -100, 100, "");
        link.where->registerParamRef(CDeviceID(kDid), &param, nullptr);
        CPISetData set = setOf(cpid, 42);
        EXPECT_EQ(router(0)->setParamValue(set), kIOCSuccess) << link.name;
        EXPECT_EQ(param.getVal(), 42) << link.name;
        EXPECT_EQ(router(1)->getAppParamObject(kPid, kDid, cpid), &param) << link.name;
        link.where->unregisterAppObjRef(kPid, CDeviceID(kDid));
    }
    auto entries = CCPLSuiteRouter::getDebugCplLog(suiteOf(1))->getEntries();
    EXPECT_EQ(entries.back().event, kCplProcessingComplete);

    // What only surface B holds is not seen by a surface A panel of the
    // same suite, nor by suite 1.
    CParamInt16 onlyB(kPid, 0, -100, 100, "");
    surfaceMap(1, 1)->registerParamRef(CDeviceID(kDid), &onlyB, nullptr);
    const short surfaceA = map()->addAccessConnection(kAccessMapSuite2SurfaceA);
    const short suite1B = map()->addAccessConnection(kAccessMapSuite1SurfaceB);
    for (short other : {surfaceA, suite1B}) {
        CPISetData set = setOf(other, 5);
        EXPECT_EQ(router(1)->setParamValue(set), kIOCTargetNotResolved) << other;
    }
    EXPECT_EQ(onlyB.getVal(), 0);
    surfaceMap(1, 1)->unregisterAppObjRef(kPid, CDeviceID(kDid));
}

// A control point that operates no suite (free, out of range, removed, or
// with an access map of no suite) is refused with an error line and never
// reaches suite 1 surface A, which would otherwise hold the parameter.
TEST_F(Router, UnmappedControlPointIsRefused) {
    CParamInt16 param(kPid, 0, -100, 100, "");
    surfaceMap(0, 0)->registerParamRef(CDeviceID(kDid), &param, nullptr);

    const short removed = map()->addAccessConnection(kAccessMapSuite1SurfaceA);
    ASSERT_TRUE(map()->removeAccessConnection(removed));
    const short allSurfaces = map()->addAccessConnection(kAccessMapAllSurfaces);
    ASSERT_GE(allSurfaces, 10);

    const unsigned long before = CCPLSuiteRouter::getRefusedCount();
    for (short cpid : {short(0), short(57), short(150), short(-3), removed, allSurfaces}) {
        for (int r = 0; r < 2; ++r) {
            testing::internal::CaptureStdout();
            CPISetData set = setOf(cpid, 9);
            EXPECT_EQ(router(r)->setParamValue(set), 0) << cpid;
            CPISetData get = setOf(cpid, 0);
            EXPECT_EQ(router(r)->getParamValue(get), -1) << cpid;
            EXPECT_EQ(router(r)->getAppParamObject(kPid, kDid, cpid), nullptr) << cpid;
            CpiSetList list(static_cast<eListIDType>(1), 0, kDid);
            list.setControlPointID(cpid);
            EXPECT_EQ(router(r)->setList(list), -1) << cpid;
            CpiEventData event(kEid, kDid);
            event.setControlPointID(cpid);
            EXPECT_EQ(router(r)->sendEvent(event), 0) << cpid;
            EXPECT_EQ(router(r)->getAppEventObject(kDid, cpid), nullptr) << cpid;
            const std::string out = testing::internal::GetCapturedStdout();
            // Repeats of one control point are not printed again.
            if (r == 1)
                continue;
            EXPECT_NE(out.find("ERROR: CCPLSuiteRouter::setParamValue() control point " +
                               std::to_string(cpid) + " is not mapped to a suite"),
                      std::string::npos)
                << out;
        }
    }
    EXPECT_EQ(param.getVal(), 0);
    EXPECT_EQ(CCPLSuiteRouter::getRefusedCount() - before, 6u * 2u * 6u);
    // The refused set is logged as failed in the router's own suite.
    auto entries = CCPLSuiteRouter::getDebugCplLog(suiteOf(1))->getEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().event, kCplProcessingFail);

    // The same parameter from a mapped suite 1 surface A panel is applied.
    const short mapped = map()->addAccessConnection(kAccessMapSuite1SurfaceA);
    CPISetData set = setOf(mapped, 9);
    EXPECT_EQ(router(1)->setParamValue(set), kIOCSuccess);
    EXPECT_EQ(param.getVal(), 9);
    surfaceMap(0, 0)->unregisterAppObjRef(kPid, CDeviceID(kDid));
}

// A panel that keeps sending after it was unmapped does not flood the
// console: the first refusal and every 300th are printed.
TEST_F(Router, RepeatedRefusalsAreRateLimited) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < 600; ++i) {
        CPISetData set = setOf(88, 1);
        router(0)->setParamValue(set);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t p = out.find("CCPLSuiteRouter::setParamValue()"); p != std::string::npos;
         p = out.find("CCPLSuiteRouter::setParamValue()", p + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << out;
    EXPECT_NE(out.find("300. ERROR: CCPLSuiteRouter"), std::string::npos);
}

// Removing a panel waits for its requests still inside a chain: the
// removal marks it unused (new requests are refused) and then waits before
// its per-control-point objects go.
TEST_F(Router, RemovalWaitsForRequestsInProgress) {
    BlockingSink sink;
    mMgr->getSysContainer()->getObjMapPtr()->regEventObjRef(kDid, &sink);
    const short cpid = map()->addAccessConnection(kAccessMapSuite1SurfaceA);

    std::thread panel([&] {
        CpiEventData event(kEid, kDid);
        event.setControlPointID(cpid);
        router(0)->sendEvent(event);
    });
    sink.mEntered.get_future().wait();
    EXPECT_EQ(CCPLSuiteRouter::getRequestsInProgress(cpid), 1);

    ASSERT_TRUE(map()->removeAccessConnection(cpid));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CCPLSuiteRouter::waitForControlPointIdle(cpid, 0));
    CpiEventData late(kEid, kDid);
    late.setControlPointID(cpid);
    EXPECT_EQ(router(0)->sendEvent(late), 0);
    testing::internal::GetCapturedStdout();

    sink.mRelease.set_value();
    EXPECT_TRUE(CCPLSuiteRouter::waitForControlPointIdle(cpid, -1));
    EXPECT_EQ(CCPLSuiteRouter::getRequestsInProgress(cpid), 0);
    panel.join();
    mMgr->getSysContainer()->getObjMapPtr()->unregEventObjRef(kDid);
}

// The resource manager's removal of a panel waits for the panel's event
// still in the chain before its per-control-point values go.
TEST_F(Router, RemoveConnectionWaitsForTheEventInProgress) {
    BlockingSink sink;
    mMgr->getSysContainer()->getObjMapPtr()->regEventObjRef(kDid, &sink);
    SuiteIDType panelSuite = suiteOf(0);
    // From the frame's own address, which node 0 maps to suite 1.
    const short cpid = mMgr->connectionRequest(0x7F000001ul, panelSuite, "panel");
    ASSERT_GE(cpid, 10);

    std::thread panel([&] {
        CpiEventData event(kEid, kDid);
        event.setControlPointID(cpid);
        router(0)->sendEvent(event);
    });
    sink.mEntered.get_future().wait();

    std::atomic<bool> removed{false};
    std::thread comms([&] {
        mMgr->removeConnection(cpid);
        removed = true;
    });
    while (map()->isCPIDInUse(cpid))
        std::this_thread::yield();
    EXPECT_FALSE(removed.load());
    EXPECT_EQ(CCPLSuiteRouter::getRequestsInProgress(cpid), 1);

    sink.mRelease.set_value();
    comms.join();
    panel.join();
    EXPECT_TRUE(removed.load());
    EXPECT_EQ(CCPLSuiteRouter::getRequestsInProgress(cpid), 0);
    mMgr->getSysContainer()->getObjMapPtr()->unregEventObjRef(kDid);
}

// Mail: a broadcast from router 2 stays in suite 2; from router 1 it reaches
// suite 1 and then the system container. Delivered mail goes to the
// router's own suite.
TEST_F(Router, BroadcastAndDeliverMail) {
    std::vector<std::string> order;
    RecordingMailbox s1("suite1", order), s2("suite2", order), sys("system", order);
    surfaceMap(0, 0)->registerMailBoxAppRef(kDid, &s1);
    surfaceMap(1, 0)->registerMailBoxAppRef(kDid, &s2);
    mMgr->getSysContainer()->getObjMapPtr()->registerMailBoxAppRef(kDid, &sys);

    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    router(1)->broadcastMail(msg, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"suite2"}));
    order.clear();
    router(0)->broadcastMail(msg, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"suite1", "system"}));
    EXPECT_EQ(CCPLSuiteRouter::getDebugMailLog(suiteOf(0))->getEntries().back().event,
              kMailComplete);

    order.clear();
    CFrameMsg mail;
    mail.setOperationType(kIOCOpTypeOpActionCustom);
    mail.setTargetDID(CDeviceID(kDid));
    EXPECT_EQ(router(1)->deliverMail(mail, surfaceOf(0), nullptr), kIOCSuccess);
    EXPECT_EQ(order, (std::vector<std::string>{"suite2"}));

    surfaceMap(0, 0)->unregisterMailBoxAppRef(kDid);
    surfaceMap(1, 0)->unregisterMailBoxAppRef(kDid);
    mMgr->getSysContainer()->getObjMapPtr()->unregisterMailBoxAppRef(kDid);
}

// Before the links are set every request finds no head.
TEST(RouterAlone, NoHeadAnswers) {
    CCPLSuiteRouter::initDebugLogs();
    CCPLSuiteRouter lone(nullptr, static_cast<SuiteIDType>(0));
    CPISetData set(static_cast<PIDType>(kPid), kDid, kCpl2Absolute, true);
    EXPECT_EQ(lone.setParamValue(set, false, static_cast<SuiteIDType>(0),
                                 static_cast<CtrlSurfaceIndex>(0)),
              0);
    EXPECT_EQ(
        lone.getParamValue(set, static_cast<SuiteIDType>(1), static_cast<CtrlSurfaceIndex>(0)), -1);
    CFrameMsg msg;
    EXPECT_EQ(lone.deliverMail(msg, static_cast<CtrlSurfaceIndex>(0), nullptr), kIOCFail);
    EXPECT_EQ(
        CCPLSuiteRouter::getDebugMailLog(static_cast<SuiteIDType>(0))->getEntries().back().event,
        kMailCompleteFail);
    EXPECT_EQ(lone.getSysCPLIF(static_cast<SuiteIDType>(2)), nullptr);
    EXPECT_EQ(CCPLSuiteRouter::getDebugCplLog(static_cast<SuiteIDType>(7)),
              CCPLSuiteRouter::getDebugCplLog(static_cast<SuiteIDType>(3)));
    EXPECT_STREQ(CCPLSuiteRouter::getStr(static_cast<CCPLSuiteRouter::eContainers>(5)), "?");
}

TEST(RouterAlone, DumpMaxTimesPrintsNineSectionsInOrder) {
    CCPLSuiteRouter::initDebugLogs();
    CCPLSuiteRouter lone(nullptr, static_cast<SuiteIDType>(0));
    testing::internal::CaptureStdout();
    lone.dumpMaxTimes(CCPLSuiteRouter::kAllContainers);
    const std::string out = testing::internal::GetCapturedStdout();
    size_t at = 0;
    for (const char* container : {"Suite1 Container", "Suite2 Container", "System Container"}) {
        for (const char* kind :
             {" Max CPL Times ", " Max Subscriptions Times ", " Max SIOC Times "}) {
            const size_t p = out.find(std::string(kind) + container, at);
            ASSERT_NE(p, std::string::npos) << kind << container;
            at = p + 1;
        }
    }
}

}  // namespace cpl_suite_router_test
