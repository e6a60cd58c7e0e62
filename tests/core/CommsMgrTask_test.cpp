#include "panellink/CommsMgrTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OwnNetwork.h"
#include "api/cpi/CPIDParamTypes.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "system/SuiteComm.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"
#include "frame/mainframe/api/SysManage/ConnectionMonitorTask.h"
#include "ids/DeviceID.h"
#include "panellink/CPLConnection.h"
#include "panellink/CpiConnectData.h"
#include "panellink/IssueMgr.h"
#include "panellink/IssueMgrTestSupport.h"
#include "panellink/RDPRequestConn.h"
#include "panellink/TestPanel.h"
#include "runtime/SynchronizationObject.h"

namespace comms_mgr_task_test {

using namespace paneltest;

namespace {

std::string hex(const Bytes& b) {
    std::string s;
    char t[4];
    for (unsigned char c : b) {
        std::snprintf(t, sizeof t, "%02X ", c);
        s += t;
    }
    return s;
}

// ---- port pairs -------------------------------------------------------------

// The pool probes the host's ports, which a simulator beside it would hold.
class PortPairPoolTest : public testing::Test {
protected:
    PortPairPoolTest() { testnet::ownNetwork(); }
};

TEST_F(PortPairPoolTest, LowestFreePairFromTheBasePassingOverTheFixedPorts) {
    struct Case {
        unsigned short base;
        std::vector<unsigned short> expected;
    };
    // Every fixed port is passed over whichever port of a pair it is.
    const Case cases[] = {
        {5998, {5998, 6002, 6004}},      // 6000
        {7998, {7998, 8002}},            // 8000
        {12340, {12340, 12342, 12346}},  // 12345 is the odd port of 12344
        {2010, {2010, 2014}},            // 2012
        {3808, {3808, 3812}},            // 3811
        {8078, {8078, 8082}},            // 8080
        {18260, {18260, 18266}},         // 18263, 18265
        {4994, {4994, 4996, 5004}},      // 4998, 5000, 5002
    };
    for (const Case& c : cases) {
        CPortPairPool pool(c.base);
        std::vector<unsigned short> got;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            got.push_back(pool.acquire());
        }
        EXPECT_EQ(got, c.expected) << c.base;
    }
}

TEST_F(PortPairPoolTest, AFreedPairIsGivenAgainAndTheTopDoesNotWrap) {
    CPortPairPool pool(65530);
    EXPECT_EQ(pool.acquire(), 65530);
    EXPECT_EQ(pool.acquire(), 65532);
    EXPECT_EQ(pool.acquire(), 65534);
    // Nothing left: no wrap onto low or fixed ports.
    EXPECT_EQ(pool.acquire(), 0);
    pool.release(65532);
    EXPECT_FALSE(pool.isInUse(65532));
    EXPECT_EQ(pool.acquire(), 65532);
    EXPECT_EQ(pool.getInUseCount(), 3u);
}

TEST_F(PortPairPoolTest, APairHeldByAnotherProgramIsPassedOver) {
    const unsigned short even = rdptest::freeUdpPair();
    ASSERT_NE(even, 0);
    plat::SocketHandle held = rdptest::bindUdp(static_cast<uint16_t>(even + 1), "0.0.0.0");
    ASSERT_NE(held, plat::kInvalidSocket);
    CPortPairPool pool(even);
    EXPECT_NE(pool.acquire(), even);
    plat::closeSocket(held);
}

TEST_F(PortPairPoolTest, BaseZeroTakesPairsTheHostHasFree) {
    CPortPairPool pool(0);
    const unsigned short a = pool.acquire();
    const unsigned short b = pool.acquire();
    for (unsigned short p : {a, b}) {
        ASSERT_NE(p, 0);
        EXPECT_EQ(p % 2, 0);
        EXPECT_FALSE(CPortPairPool::isFixedPort(p));
        EXPECT_FALSE(CPortPairPool::isFixedPort(static_cast<unsigned short>(p + 1)));
    }
    EXPECT_NE(a, b);
}

// A resource manager that goes leaves the instance free for the next one;
// before, the instance kept a pointer to the deleted manager.
TEST(CommsMgrInstanceTest, AReleasedInstanceIsBoundToTheNextResourceManager) {
    alignas(CCommsHostIF) static unsigned char first[sizeof(CCommsHostIF)];
    alignas(CCommsHostIF) static unsigned char second[sizeof(CCommsHostIF)];
    auto* a = reinterpret_cast<CCommsHostIF*>(first);
    auto* b = reinterpret_cast<CCommsHostIF*>(second);
    ASSERT_TRUE(CCommsMgrTask::createInstance(a));
    CCommsMgrTask* instance = CCommsMgrTask::getInstance();
    EXPECT_FALSE(CCommsMgrTask::createInstance(b));
    CCommsMgrTask::releaseResourceMgr(b);  // not its manager: no effect
    EXPECT_FALSE(CCommsMgrTask::createInstance(b));
    CCommsMgrTask::releaseResourceMgr(a);
    EXPECT_TRUE(CCommsMgrTask::createInstance(b));
    EXPECT_EQ(CCommsMgrTask::getInstance(), instance);
    CCommsMgrTask::releaseResourceMgr(b);
}

// ---- the manager over a running resource manager --------------------------

constexpr unsigned short kPid = 0x1153;
constexpr unsigned long kDid = 0x7E010001ul;
constexpr unsigned short kCpPid = 0x1796;  // a per-control-point state
constexpr unsigned long kCpDid = 0x7E010002ul;
constexpr unsigned long kListDid = 0x7E030000ul;

class PanelLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        mRm = std::make_unique<CSysResourceMgr>(nullptr, mReady, false);
        testing::internal::GetCapturedStdout();
        mMgr = CCommsMgrTask::getInstance();
        ASSERT_NE(mMgr, nullptr);
        mMgr->setBasePort(0);
        mMgr->setMonitorPorts(0, 0);
        for (int s = 0; s < 2; ++s) {
            mRm->getSuiteComm(static_cast<SuiteIDType>(s))->startIssueMgr();
        }
        issuetest::registerRec();
        CListItem::mNextListItemID = 100;
        mState = std::make_unique<CCPIDParamState>(*mRm, kCpPid, 6, 0, 9);
        ObjMap* map = mRm->getSysContainer()->getObjMapPtr();
        map->registerParamRef(CDeviceID(kDid), &mParam, nullptr);
        map->registerParamRef(CDeviceID(kCpDid), mState.get(), nullptr);
        issuetest::Rec item;
        item.mValue = 0xA;
        mList.setOwner(nullptr);
        mList.insert(0, &item);
        map->registerList(&mList, nullptr);
    }
    void TearDown() override {
        for (short cpid = 10; cpid < 100; ++cpid) {
            if (CCPLConnection* c = CCPLConnection::findConnection(cpid)) {
                c->tearDownConnection();
                c->waitForReturnToPool(5000);
            }
        }
        ObjMap* map = mRm->getSysContainer()->getObjMapPtr();
        map->unregisterAppObjRef(kPid, CDeviceID(kDid));
        map->unregisterAppObjRef(kCpPid, CDeviceID(kCpDid));
        map->unregisterList(&mList);
        mState.reset();
        mRm.reset();
    }

    // The monitors live as long as the process, as in the frame: the first
    // test to need them starts them, the later ones find them running.
    bool startMonitors() {
        if (CConnectMonitorTask::getServerPorts().empty() && !mMgr->startConnectionMonitors()) {
            return false;
        }
        std::vector<unsigned short> ports = CConnectMonitorTask::getServerPorts();
        if (ports.size() != 2) {
            return false;
        }
        mMonitorPort = ports[0];
        return true;
    }

    // The connect handshake; the assigned port, or 0.
    uint16_t connect(Panel& panel, const std::string& name, uint16_t to = 0) {
        to = to ? to : mMonitorPort;
        if (!panel.sync(to) || !panel.send(to, connectMsg(1, panel.port(), name))) {
            return 0;
        }
        auto reply = panel.receive();
        if (!reply || reply->size() < 16) {
            return 0;
        }
        const uint16_t port = static_cast<uint16_t>(rd16(*reply, 14));
        // The reply as the panel expects it: type 2, the port, the name with
        // its zero byte.
        const unsigned len = static_cast<unsigned>(4 + name.size() + 1);
        Bytes expected = {0x00, 0x02, 0x00, 0x1F, 0x00, 0x00};
        put16(expected, len);
        put32(expected, 2 + 31 + len);
        put16(expected, 2);
        put16(expected, port);
        expected.insert(expected.end(), name.begin(), name.end());
        expected.push_back(0);
        EXPECT_EQ(*reply, expected);
        if (!panel.sync(port) || !panel.send(port, connectMsg(3, port, name))) {
            return 0;
        }
        return port;
    }

    static CCPLConnection* connectionNamed(const std::string& name) {
        for (short cpid = 10; cpid < 100; ++cpid) {
            CCPLConnection* c = CCPLConnection::findConnection(cpid);
            if (c != nullptr && c->getName() == name) {
                return c;
            }
        }
        return nullptr;
    }

    CSignalingEvent mReady;
    std::unique_ptr<CSysResourceMgr> mRm;
    CCommsMgrTask* mMgr = nullptr;
    CParamUInt16 mParam{kPid, kCPLWritable, 7, 0, 100, ""};
    std::unique_ptr<CCPIDParamState> mState;
    CParamList mList{kLIDUInt32, 2, CCPLDeviceID(kListDid)};
    uint16_t mMonitorPort = 0;
};

// A parameter issue: request 0x0102, serial 0x0304, PID 0x1153 at the device,
// UInt16 value.
Bytes paramIssue(unsigned value) {
    return {0x00, 0x02, 0x00, 0x10, 0x00, 0x00,
            0x00, 0x18, 0x00, 0x00, 0x00, 0x2A,  // header
            0x01, 0x02, 0x03, 0x04, 0x00, 0x03,
            0x00, 0x00,  // request, serial, service 3
            0x11, 0x53, 0x00, 0x00, 0x7E, 0x01,
            0x00, 0x01,                                                       // PID, 0, device
            0x00, 0x02, 0x00, 0x02, 0x00, static_cast<unsigned char>(value),  // UInt16 value
            0x00, 0x00};                                                      // pad
}

// The per-control-point state, request 0x0105, type 18.
Bytes stateIssue(unsigned value) {
    return {0x00, 0x02,
            0x00, 0x10,
            0x00, 0x00,
            0x00, 0x18,
            0x00, 0x00,
            0x00, 0x2A,
            0x01, 0x05,
            0x03, 0x04,
            0x00, 0x03,
            0x00, 0x00,
            0x17, 0x96,
            0x00, 0x00,
            0x7E, 0x01,
            0x00, 0x02,
            0x00, 0x02,
            0x00, 0x12,
            0x00, static_cast<unsigned char>(value),
            0x00, 0x00};
}

TEST_F(PanelLinkTest, APanelConnectsSubscribesSetsAndIsIssuedTheExactBytes) {
    ASSERT_TRUE(startMonitors());
    Panel panel;
    ASSERT_TRUE(panel.ok());
    const uint16_t port = connect(panel, "PanelA");
    ASSERT_NE(port, 0);
    EXPECT_EQ(port % 2, 0);
    EXPECT_TRUE(mMgr->getPortPairs().isInUse(port));
    EXPECT_EQ(mRm->getDebugMonitor().getAnomalyCount(), 1u);  // "New Connection"

    ASSERT_TRUE(panel.send(port, subscribeMsg(3, 0x0102, 0x0304, {{kPid, 0, kDid}})));
    auto first = panel.receive();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, paramIssue(7));

    ASSERT_TRUE(panel.send(port, subscribeMsg(4, 0x0201, 0x0304, {{11, 2, kListDid}})));
    const Bytes listIssue = {
        0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x4E,  // header
        0x02, 0x01, 0x03, 0x04, 0x00, 0x04, 0x00, 0x03,  // request, serial, service 4, 3 articles
        0x00, 0x0B, 0x00, 0x02, 0x7E, 0x03, 0x00, 0x00,  // list ID, number, device
        0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00,  // the entire list
                                                         // follows
        0, 0, 0, 100, 0, 0, 0, 0, 0x00, 0x01, 0x00, 0x05, 0, 0, 0, 0x0A, 0xEE,  // insert
        0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x04, 0x00, 0x00,                         // end
        0x00, 0x00, 0x00};                                                      // pad
    auto list = panel.receive();
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, listIssue);

    ASSERT_TRUE(panel.send(port, setMsg(kPid, 2, kDid, 42)));
    auto changed = panel.receive();
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(*changed, paramIssue(42));
    EXPECT_TRUE(panel.quiet(300));
}

TEST_F(PanelLinkTest, TwoPanelsOnOneHostSeeTheirOwnValuesAndADisconnectClearsThem) {
    ASSERT_TRUE(startMonitors());
    Panel a;
    Panel b;
    const uint16_t portA = connect(a, "A");
    const uint16_t portB = connect(b, "B");
    ASSERT_NE(portA, 0);
    ASSERT_NE(portB, 0);
    EXPECT_NE(portA, portB);
    CCPLConnection* ca = connectionNamed("A");
    CCPLConnection* cb = connectionNamed("B");
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_NE(ca->getCPID(), cb->getCPID());

    for (auto* p : {&a, &b}) {
        const uint16_t port = p == &a ? portA : portB;
        ASSERT_TRUE(p->send(port, subscribeMsg(3, 0x0105, 0x0304, {{kCpPid, 0, kCpDid}})));
        auto initial = p->receive();
        ASSERT_TRUE(initial.has_value());
        EXPECT_EQ(*initial, stateIssue(6));
    }
    ASSERT_TRUE(a.send(portA, setMsg(kCpPid, 0, kCpDid, 3)));
    ASSERT_TRUE(b.send(portB, setMsg(kCpPid, 0, kCpDid, 5)));
    auto seenA = a.receive();
    auto seenB = b.receive();
    ASSERT_TRUE(seenA && seenB);
    EXPECT_EQ(*seenA, stateIssue(3)) << hex(*seenA);
    EXPECT_EQ(*seenB, stateIssue(5)) << hex(*seenB);
    EXPECT_TRUE(a.quiet(200));

    // Panel A goes; the frame gives it up.
    const short cpidA = ca->getCPID();
    CIssueMgr* issues = mRm->getSuiteComm(static_cast<SuiteIDType>(0))->getIssueMgr();
    CIssueMgr* issues1 = mRm->getSuiteComm(static_cast<SuiteIDType>(1))->getIssueMgr();
    const size_t before = issues->getPriority0Count() + issues1->getPriority0Count();
    EXPECT_EQ(before, 2u);
    a.close();
    ca->tearDownConnection();
    ASSERT_TRUE(ca->waitForReturnToPool(5000));
    EXPECT_EQ(issues->getPriority0Count() + issues1->getPriority0Count(), 1u);
    EXPECT_EQ(mState->getAppParamObject(cpidA), nullptr);
    EXPECT_FALSE(mMgr->getPortPairs().isInUse(portA));
    // B keeps its value and its issues.
    ASSERT_TRUE(b.send(portB, setMsg(kCpPid, 0, kCpDid, 4)));
    auto again = b.receive();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, stateIssue(4));
}

TEST_F(PanelLinkTest, TheNextRequestWaitsForTheLastPanelsConfirmation) {
    ASSERT_TRUE(startMonitors());
    Panel a;
    Panel b;
    Panel c;
    Panel d;
    ASSERT_NE(connect(a, "A"), 0);
    // B and C ask but do not confirm: B's wait ends on A's confirmation, the
    // wait after C holds D back.
    // The wait after C cannot run out before C's request plus the wait's
    // time-out: what D gets before then was let through by a confirmation.
    // A machine too loaded to look within that span shows nothing.
    uint16_t portC = 0;
    auto cAsked = std::chrono::steady_clock::now();
    for (Panel* p : {&b, &c}) {
        ASSERT_TRUE(p->sync(mMonitorPort));
        cAsked = std::chrono::steady_clock::now();
        ASSERT_TRUE(p->send(mMonitorPort, connectMsg(1, p->port(), "BC")));
        auto reply = p->receive();
        ASSERT_TRUE(reply.has_value());
        portC = static_cast<uint16_t>(rd16(*reply, 14));
    }
    const auto waitEnds = cAsked + std::chrono::milliseconds(CConnectMonitorTask::kConfirmWaitMs);
    auto beforeTheWaitEnds = [&] { return std::chrono::steady_clock::now() < waitEnds; };
    ASSERT_TRUE(d.sync(mMonitorPort));
    ASSERT_TRUE(d.send(mMonitorPort, connectMsg(1, d.port(), "D")));
    const bool early = d.receive(500).has_value();
    if (early && beforeTheWaitEnds()) {
        ADD_FAILURE() << "D was answered before C confirmed";
    }
    ASSERT_TRUE(c.sync(portC));
    ASSERT_TRUE(c.send(portC, connectMsg(3, portC, "BC")));
    if (early) {
        GTEST_SKIP() << "the wait after C ran out before the test could look";
    }
    EXPECT_TRUE(d.receive().has_value());
    if (!beforeTheWaitEnds()) {
        GTEST_SKIP() << "the wait after C may have run out: not told from the confirmation";
    }
}

TEST_F(PanelLinkTest, TheSamePanelAskingAgainReplacesItsOldConnection) {
    ASSERT_TRUE(startMonitors());
    Panel panel;
    const uint16_t first = connect(panel, "Again");
    ASSERT_NE(first, 0);
    ASSERT_NE(connectionNamed("Again"), nullptr);
    const uint16_t second = connect(panel, "Again");
    ASSERT_NE(second, 0);
    // The old connection went back to the pool before the new one was
    // sought (it may be the very object handed out again): one serves the
    // panel, on the new port pair.
    int serving = 0;
    CCPLClientConnection cursor;
    while (CCPLConnection::enumerateConnections(cursor)) {
        serving += cursor.name == "Again";
    }
    EXPECT_EQ(serving, 1);
    CCPLConnection* now = connectionNamed("Again");
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->isRunning());
    sockaddr_in local{};
    now->getTransport()->getLocalInetAddr(&local);
    EXPECT_EQ(plat::netToHost16(local.sin_port), second);
    if (second != first) {
        EXPECT_FALSE(mMgr->getPortPairs().isInUse(first));
    }
    EXPECT_TRUE(mMgr->getPortPairs().isInUse(second));
}

// On a loaded machine the old connection's task may not see the stop
// before the manager stops waiting for it; here its receive waits far
// longer than that wait. The tear-down wakes it, so the panel is still
// served by one connection. Before, the new one was made beside the old.
TEST_F(PanelLinkTest, TheOldConnectionIsReplacedThoughItsTaskWaitsLongForThePanel) {
    struct SlowReceive {
        SlowReceive() { CCPLConnection::setRecvTimeoutForTest(60000); }
        ~SlowReceive() { CCPLConnection::setRecvTimeoutForTest(CCPLConnection::kRecvTimeoutMs); }
    } slow;
    ASSERT_TRUE(startMonitors());
    Panel panel;
    const uint16_t first = connect(panel, "Waiting");
    ASSERT_NE(first, 0);
    CCPLConnection* old = connectionNamed("Waiting");
    ASSERT_NE(old, nullptr);
    // The task has taken the connect block and waits for the next.
    ASSERT_TRUE(panel.send(first, subscribeMsg(3, 0x0102, 0x0304, {{kPid, 0, kDid}})));
    ASSERT_TRUE(panel.receive().has_value());
    const uint16_t second = connect(panel, "Waiting");
    ASSERT_NE(second, 0);
    int serving = 0;
    CCPLClientConnection cursor;
    while (CCPLConnection::enumerateConnections(cursor)) {
        serving += cursor.name == "Waiting";
    }
    EXPECT_EQ(serving, 1);
    CCPLConnection* now = connectionNamed("Waiting");
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->isRunning());
    sockaddr_in local{};
    now->getTransport()->getLocalInetAddr(&local);
    EXPECT_EQ(plat::netToHost16(local.sin_port), second);
    EXPECT_TRUE(old == now || old->isInPool());
}

// A datagram from another port of the panel's host (one byte, or a
// well-formed ACK) starts no conversation: the panel's issues keep going to
// the panel. Before, it moved the connection there, the next issue failed
// and the panel was never issued anything again.
TEST_F(PanelLinkTest, AStrayDatagramFromThePanelsHostLeavesItsIssuesFlowing) {
    ASSERT_TRUE(startMonitors());
    Panel a;
    Panel b;
    const uint16_t portA = connect(a, "A");
    const uint16_t portB = connect(b, "B");
    ASSERT_NE(portA, 0);
    ASSERT_NE(portB, 0);
    for (auto* p : {&a, &b}) {
        ASSERT_TRUE(
            p->send(p == &a ? portA : portB, subscribeMsg(3, 0x0102, 0x0304, {{kPid, 0, kDid}})));
        auto first = p->receive();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(*first, paramIssue(7));
    }
    testing::internal::CaptureStdout();
    rdptest::Peer stray;
    ASSERT_TRUE(stray.ok());
    stray.sendEven(portA, Bytes{0x55});
    stray.sendEven(portA, rdptest::make(2, 1));
    // Another panel's set reaches both.
    ASSERT_TRUE(b.send(portB, setMsg(kPid, 2, kDid, 42)));
    auto seenB = b.receive();
    auto seenA = a.receive();
    ASSERT_TRUE(seenB.has_value());
    EXPECT_EQ(*seenB, paramIssue(42));
    ASSERT_TRUE(seenA.has_value());
    EXPECT_EQ(*seenA, paramIssue(42));
    EXPECT_FALSE(stray.recvOdd(0).has_value());
    ASSERT_TRUE(b.send(portB, setMsg(kPid, 2, kDid, 43)));
    seenA = a.receive();
    ASSERT_TRUE(seenA.has_value());
    EXPECT_EQ(*seenA, paramIssue(43));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("moved from port"), std::string::npos) << out;
}

// An issue that could not be written is sent again once the panel speaks:
// the panel keeps its subscriptions and is not left with a stale value.
TEST_F(PanelLinkTest, AnIssueLostToAFailedWriteIsSentAgainOnceThePanelIsBack) {
    ASSERT_TRUE(startMonitors());
    Panel a;
    const uint16_t port = connect(a, "Lost");
    ASSERT_NE(port, 0);
    CCPLConnection* c = connectionNamed("Lost");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(a.send(port, subscribeMsg(3, 0x0102, 0x0304, {{kPid, 0, kDid}})));
    auto first = a.receive();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, paramIssue(7));

    // The panel does not answer while the value changes: the write fails.
    testing::internal::CaptureStdout();
    mParam = static_cast<unsigned short>(42);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!c->getSendThread()->isSendInhibited() && std::chrono::steady_clock::now() < deadline) {
        a.peer().recvOdd(100);  // taken, never acknowledged
    }
    ASSERT_TRUE(c->getSendThread()->isSendInhibited());
    while (a.peer().recvOdd(0)) {
    }
    // The panel speaks again (a set that changes nothing). The lost issue
    // may come before the set is carried out: the value is changed below only
    // once the frame has acknowledged the set, or the set's 42 could undo the
    // 43 before a pass saw it.
    constexpr unsigned kReturnID = 0x0155;
    ASSERT_TRUE(a.send(port, setMsg(kPid, 2, kDid, 42, kReturnID)));
    std::optional<Bytes> again;
    bool acknowledged = false;
    for (int i = 0; i < 2; ++i) {
        auto m = a.receive();
        if (!m) {
            break;
        }
        if (isReturnIDAck(*m, kReturnID)) {
            acknowledged = true;
        } else {
            again = m;
        }
    }
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(acknowledged);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, paramIssue(42));
    // And it is still subscribed.
    mParam = static_cast<unsigned short>(43);
    auto next = a.receive();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, paramIssue(43));
}

// With every control point taken, the panel that drops and asks again from
// the same address and port gets its old one back at once; any other panel
// is still refused. Before, it was refused until its old connection timed
// out (30 s).
TEST_F(PanelLinkTest, AFullFrameTakesBackThePanelThatAsksAgain) {
    ASSERT_TRUE(startMonitors());
    Panel panel;
    const uint16_t first = connect(panel, "Full");
    ASSERT_NE(first, 0);
    CCPLConnection* old = connectionNamed("Full");
    ASSERT_NE(old, nullptr);
    const short cpid = old->getCPID();
    SuiteIDType suite;
    std::vector<short> taken;
    for (short c; (c = mRm->connectionRequest(0x7F000001ul, suite, "x")) != -1;) {
        taken.push_back(c);
    }
    ASSERT_FALSE(taken.empty());

    testing::internal::CaptureStdout();
    const uint16_t second = connect(panel, "Full");
    CCPLConnection* now = connectionNamed("Full");
    Panel other;
    ASSERT_TRUE(other.sync(mMonitorPort));
    ASSERT_TRUE(other.send(mMonitorPort, connectMsg(1, other.port(), "Other")));
    const bool otherAnswered = other.receive(1500).has_value();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(second, 0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getCPID(), cpid);
    EXPECT_TRUE(now->isRunning());
    if (second != first) {
        EXPECT_FALSE(mMgr->getPortPairs().isInUse(first));
    }
    EXPECT_FALSE(otherAnswered);
    for (short c : taken) {
        mRm->removeConnection(c);
    }
}

TEST_F(PanelLinkTest, RefusedRequestsGiveUpTheirPortAndControlPoint) {
    CRDPRequestConn requestConn(static_cast<short>(rdptest::freeUdpPair()));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mMgr->makeConnection(nullptr, &requestConn));
    CpiConnectData request;
    EXPECT_FALSE(mMgr->makeConnection(&request, nullptr));

    // A name that would make the reply longer than 1024 bytes.
    std::string longName(1100, 'n');
    request.setExtraData(reinterpret_cast<const unsigned char*>(longName.c_str()),
                         longName.size() + 1);
    request.setRemoteAddress(rdptest::loopback(40000));
    EXPECT_FALSE(mMgr->makeConnection(&request, &requestConn));
    EXPECT_EQ(mMgr->getPortPairs().getInUseCount(), 0u);

    // Every control point taken.
    SuiteIDType suite;
    std::vector<short> taken;
    for (short cpid; (cpid = mRm->connectionRequest(0x7F000001ul, suite, "x")) != -1;) {
        taken.push_back(cpid);
    }
    CpiConnectData plain;
    plain.setRemoteAddress(rdptest::loopback(40000));
    EXPECT_FALSE(mMgr->makeConnection(&plain, &requestConn));
    EXPECT_EQ(mMgr->getPortPairs().getInUseCount(), 0u);
    for (short cpid : taken) {
        mRm->removeConnection(cpid);
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(PanelLinkTest, SuiteCommsOutOfRangeOrMissingAreRefused) {
    testing::internal::CaptureStdout();
    mMgr->setSuiteComm(static_cast<SuiteIDType>(2), mRm->getSuiteComm(static_cast<SuiteIDType>(0)));
    mMgr->setSuiteComm(static_cast<SuiteIDType>(0), nullptr);
    mMgr->disconnect(nullptr);
    EXPECT_FALSE(CCommsMgrTask::createInstance(nullptr));
    EXPECT_FALSE(CCommsMgrTask::createInstance(&mRm->getConnections()));  // one exists
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CCommsMgrTask::setSuiteComm(): suite ID (2) is out-of-range!\n"
              "CCommsMgrTask::setSuiteComm(): suite comm pointer is zero!\n"
              "CCommsMgrTask::disconnect: Should not be called\n"
              "CCommsMgrTask::createInstance(): sys resource mgr argument is zero!\n");
}

}  // namespace

}  // namespace comms_mgr_task_test
