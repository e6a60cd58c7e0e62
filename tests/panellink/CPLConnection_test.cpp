#include "panellink/CPLConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/cpi/SysCPLIF.h"
#include "panellink/CPISetData.h"
#include "panellink/CPLConnRemovalIF.h"
#include "panellink/CPLScheduler.h"
#include "panellink/RDPConn.h"
#include "panellink/TestPanel.h"

namespace cpl_connection_test {

using namespace paneltest;

namespace {

// What the connection makes happen, in order: sets reaching the chain, the
// clear of the panel's subscriptions and the release of its control point.
class Log {
public:
    void note(const std::string& s) {
        {
            std::lock_guard<std::mutex> g(mLock);
            mEntries.push_back(s);
        }
        mChanged.notify_all();
    }
    bool waitCount(const std::string& entry, size_t n) {
        std::unique_lock<std::mutex> g(mLock);
        return mChanged.wait_for(g, std::chrono::seconds(60), [&] { return count(entry) >= n; });
    }
    std::vector<std::string> entries() {
        std::lock_guard<std::mutex> g(mLock);
        return mEntries;
    }

private:
    size_t count(const std::string& entry) const {
        size_t n = 0;
        for (const auto& e : mEntries) {
            n += e == entry;
        }
        return n;
    }
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<std::string> mEntries;
};

class Chain : public CSysCPLIF {
public:
    explicit Chain(Log& log) : mLog(log) {}
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& m) override {
        mLog.note("set " + std::to_string(static_cast<int>(m.getPID())));
        return 1;
    }
    void clearSubscriptions(CBlockableCommsConn* c) override {
        if (c != nullptr) {
            mLog.note("clear");
        }
    }
    Log& mLog;
};

class Removal : public CPLConnRemovalIF {
public:
    explicit Removal(Log& log) : mLog(log) {}
    bool removeConnection(short cpid) override {
        mLog.note("remove " + std::to_string(cpid));
        return true;
    }
    Log& mLog;
};

class CPLConnectionTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (CCPLConnection* c : mStarted) {
            c->tearDownConnection();
            c->waitForReturnToPool(5000);
        }
    }
    sockaddr_in panelAddress(const Panel& p) { return rdptest::loopback(p.port()); }
    // A connection serving the panel on a free pair; its port in port.
    CCPLConnection* serve(Panel& panel, short cpid, uint16_t& port, const char* name = "P") {
        CCPLConnection* c = CCPLConnection::createConnection(&mRemoval, &mScheduler, cpid, name);
        if (c == nullptr) {
            return nullptr;
        }
        port = rdptest::freeUdpPair();
        sockaddr_in peer = panelAddress(panel);
        if (!c->startConnection(&peer, port)) {
            return nullptr;
        }
        mStarted.push_back(c);
        return c;
    }

    Log mLog;
    Chain mChain{mLog};
    Removal mRemoval{mLog};
    CCPLScheduler mScheduler{&mChain};
    std::vector<CCPLConnection*> mStarted;
};

TEST_F(CPLConnectionTest, ABlockLargerThan1024BytesIsTakenWholeAndDispatched) {
    Panel panel;
    ASSERT_TRUE(panel.ok());
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 10, port);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isRunning());
    ASSERT_TRUE(panel.sync(port));
    // 60 set messages of 22 bytes: 1320 bytes in one datagram.
    Bytes block;
    for (int i = 0; i < 60; ++i) {
        Bytes m = setMsg(0x1153, 2, 0x00020001, static_cast<unsigned>(i));
        block.insert(block.end(), m.begin(), m.end());
    }
    ASSERT_GT(block.size(), 1024u);
    ASSERT_TRUE(panel.send(port, block));
    EXPECT_TRUE(mLog.waitCount("set 4435", 60));
}

TEST_F(CPLConnectionTest, TearDownClearsSubscriptionsThenGivesUpTheControlPoint) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 12, port);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CCPLConnection::findConnection(12), c);
    c->tearDownConnection();
    ASSERT_TRUE(c->waitForReturnToPool(5000));
    EXPECT_EQ(mLog.entries(), (std::vector<std::string>{"clear", "remove 12"}));
    EXPECT_EQ(CCPLConnection::findConnection(12), nullptr);
    // The ports are closed again: the pair can be bound.
    plat::SocketHandle s = rdptest::bindUdp(port);
    EXPECT_NE(s, plat::kInvalidSocket);
    plat::closeSocket(s);
}

TEST_F(CPLConnectionTest, ATransportThatCannotOpenIsNotAStartedConnection) {
    uint16_t port = rdptest::freeUdpPair();
    plat::SocketHandle held = rdptest::bindUdp(port, "0.0.0.0");
    ASSERT_NE(held, plat::kInvalidSocket);
    CCPLConnection* c = CCPLConnection::createConnection(&mRemoval, &mScheduler, 13, "P");
    ASSERT_NE(c, nullptr);
    Panel panel;
    sockaddr_in peer = panelAddress(panel);
    EXPECT_FALSE(c->startConnection(&peer, port));
    EXPECT_FALSE(c->isRunning());
    EXPECT_TRUE(c->waitForReturnToPool(5000));
    EXPECT_EQ(mLog.entries(), (std::vector<std::string>{"clear", "remove 13"}));
    plat::closeSocket(held);
}

TEST_F(CPLConnectionTest, APooledConnectionIsHandedOutAgainWithTheSameInstance) {
    CCPLConnection* first = CCPLConnection::createConnection(&mRemoval, &mScheduler, 14, "One");
    ASSERT_NE(first, nullptr);
    const int instance = first->getInstanceID();
    // Never started: torn down at once, straight back to the pool.
    first->tearDownConnection();
    EXPECT_TRUE(first->isInPool());
    EXPECT_EQ(mLog.entries(), (std::vector<std::string>{"clear", "remove 14"}));

    CCPLConnection* again = CCPLConnection::createConnection(&mRemoval, &mScheduler, 15, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->getInstanceID(), instance);
    EXPECT_EQ(again->getCPID(), 15);
    EXPECT_EQ(again->getName(), "");
    // One in use: the next is a new one.
    CCPLConnection* other = CCPLConnection::createConnection(&mRemoval, &mScheduler, 16, "Two");
    EXPECT_NE(other, first);
    other->tearDownConnection();
    again->tearDownConnection();
}

// A connection whose write to a silent panel failed goes back to the pool
// with sending inhibited. Before, the next panel it served started held:
// its issues were dropped until it spoke.
TEST_F(CPLConnectionTest, APooledConnectionServesTheNextPanelWithSendingEnabled) {
    auto gone = std::make_unique<Panel>();
    uint16_t port = 0;
    CCPLConnection* c = serve(*gone, 29, port);
    ASSERT_NE(c, nullptr);
    Bytes packet = {4, 3, 2, 1};
    ASSERT_EQ(c->sendIssue(reinterpret_cast<char*>(packet.data()), 4), 4);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!c->getSendThread()->isSendInhibited() && std::chrono::steady_clock::now() < deadline) {
        gone->peer().recvOdd(100);  // the SYNCs, never answered
    }
    ASSERT_TRUE(c->getSendThread()->isSendInhibited());
    c->tearDownConnection();
    ASSERT_TRUE(c->waitForReturnToPool(5000));
    gone.reset();

    Panel next;
    CCPLConnection* again = serve(next, 30, port, "Next");
    ASSERT_EQ(again, c);
    EXPECT_FALSE(again->getSendThread()->isSendInhibited());
    char const* reason = nullptr;
    bool first = false;
    EXPECT_FALSE(again->isSendHeld(reason, first));
    ASSERT_EQ(again->sendIssue(reinterpret_cast<char*>(packet.data()), 4), 4);
    auto got = next.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, packet);
}

// A transport whose first write hangs until it is let go.
class HangingConn : public CBlockableCommsConn {
public:
    int open() override { return 0; }
    long read(unsigned char*, long) override { return 0; }
    int close() override { return 0; }
    int resetTransport() override { return 0; }
    bool isReadReady() const override { return false; }
    bool isWriteReady(long) const override { return true; }
    bool isTxEmpty() const override { return true; }
    unsigned long session() const override { return mSession.load(); }
    long write(unsigned char* data, long size) override {
        std::unique_lock<std::mutex> g(mLock);
        mWrites.emplace_back(data, data + size);
        mChanged.notify_all();
        const bool first = mWrites.size() == 1;
        mChanged.wait(g, [&] { return !first || mLetGo; });
        return first ? mFirstResult : size;
    }
    // A close and open: the hung write ends with result.
    void reopenAndLetGo(long result) {
        mSession.fetch_add(2);
        std::lock_guard<std::mutex> g(mLock);
        mFirstResult = result;
        mLetGo = true;
        mChanged.notify_all();
    }
    bool waitWrites(size_t n) {
        std::unique_lock<std::mutex> g(mLock);
        return mChanged.wait_for(g, std::chrono::seconds(30), [&] { return mWrites.size() >= n; });
    }
    std::vector<Bytes> writes() {
        std::lock_guard<std::mutex> g(mLock);
        return mWrites;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<Bytes> mWrites;
    bool mLetGo = false;
    long mFirstResult = 0;
    std::atomic<unsigned long> mSession{1};
};

// The panel goes while an issue write to it hangs, with another issue
// queued behind, and the pooled connection serves the next panel before
// the write ends: the old write's failure (the close ended it) holds
// nothing back, the issue still queued is dropped, and the next panel's
// issue goes out at once.
TEST(CPLSendThreadTest, AWriteEndedByTheCloseNeitherInhibitsNorCarriesOldIssuesOver) {
    HangingConn conn;
    COneReaderFifo fifo;
    ASSERT_EQ(fifo.open(4096), 0);
    fifo.setTimeout(50);
    CCPLSendThread thread(fifo, &conn);
    // Whatever fails, the write does not hang the thread's stop.
    struct LetGo {
        HangingConn& conn;
        ~LetGo() { conn.reopenAndLetGo(-1); }
    } letGo{conn};
    thread.start();
    const char old1[] = {1, 1, 1, 1};
    const char old2[] = {2, 2, 2, 2};
    const char fresh[] = {3, 3, 3, 3};
    ASSERT_EQ(fifo.push(old1, 4), 4);
    ASSERT_TRUE(conn.waitWrites(1));
    ASSERT_EQ(fifo.push(old2, 4), 4);
    // The tear-down, then the next panel's run() before the write ends.
    thread.dropQueued();
    thread.enableSend();
    conn.reopenAndLetGo(-1);
    ASSERT_EQ(fifo.push(fresh, 4), 4);
    ASSERT_TRUE(conn.waitWrites(2));
    const std::vector<Bytes> w = conn.writes();
    EXPECT_EQ(w[1], Bytes(fresh, fresh + 4));
    EXPECT_FALSE(thread.isSendInhibited());
    EXPECT_EQ(thread.issuesLost(), 2u);  // the failed write and the dropped one
    thread.stop();
}

// An idle send thread waits on its FIFO far longer than a stop may take:
// the stop itself ends the wait, so the thread is gone when stop returns.
TEST(CPLSendThreadTest, AnIdleSendThreadEndsAtItsStopThoughItsWaitIsLong) {
    HangingConn conn;
    conn.reopenAndLetGo(4);  // writes return at once
    COneReaderFifo fifo;
    ASSERT_EQ(fifo.open(4096), 0);
    fifo.setTimeout(600000);
    CCPLSendThread thread(fifo, &conn);
    thread.start();
    const char issue[] = {7, 7, 7, 7};
    ASSERT_EQ(fifo.push(issue, 4), 4);
    ASSERT_TRUE(conn.waitWrites(1));  // from here it waits for the next issue
    EXPECT_TRUE(thread.stop());
    EXPECT_FALSE(thread.isRunning());
}

TEST_F(CPLConnectionTest, OnlyTheSameAddressAndPortIsTheSamePanel) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 17, port);
    ASSERT_NE(c, nullptr);
    sockaddr_in samePort = panelAddress(panel);
    sockaddr_in otherPort = rdptest::loopback(static_cast<uint16_t>(panel.port() + 2));
    c->stopAnyConnectionTo(&otherPort);
    EXPECT_TRUE(c->isRunning());
    EXPECT_FALSE(c->stopConnection(nullptr));
    c->stopAnyConnectionTo(&samePort);
    EXPECT_FALSE(c->isRunning());
    EXPECT_TRUE(c->waitForReturnToPool(5000));
}

TEST_F(CPLConnectionTest, IssuesGoOutOnTheSendThreadUntilTheConnectionStops) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 18, port);
    ASSERT_NE(c, nullptr);
    char const* reason = nullptr;
    EXPECT_FALSE(c->needSendAbort(reason));
    Bytes packet = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(c->sendIssue(reinterpret_cast<char*>(packet.data()), 8), 8);
    auto got = panel.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, packet);
    EXPECT_EQ(c->getIssuesPushed(), 1);

    c->tearDownConnection();
    EXPECT_EQ(c->sendIssue(reinterpret_cast<char*>(packet.data()), 8), 0);
    ASSERT_TRUE(c->needSendAbort(reason));
    EXPECT_STREQ(reason, "Connection is terminated normally!");
    ASSERT_TRUE(c->waitForReturnToPool(5000));
    // Not handed out again before the issue manager has let go of it.
    CCPLConnection* next = CCPLConnection::createConnection(&mRemoval, &mScheduler, 19, "N");
    EXPECT_NE(next, c);
    c->setAbortComplete();
    CCPLConnection* after = CCPLConnection::createConnection(&mRemoval, &mScheduler, 20, "M");
    EXPECT_EQ(after, c);
    next->tearDownConnection();
    after->tearDownConnection();
}

// A pass queues to every panel, then wakes the send threads: each panel
// gets its own issues in the order queued.
TEST_F(CPLConnectionTest, QueuedIssuesReachEveryPanelInOrderOnceReleased) {
    constexpr int kPanels = 5;
    constexpr int kIssues = 3;
    std::vector<std::unique_ptr<Panel>> panels;
    std::vector<CCPLConnection*> conns;
    for (int i = 0; i < kPanels; ++i) {
        panels.push_back(std::make_unique<Panel>());
        uint16_t port = 0;
        conns.push_back(serve(*panels.back(), static_cast<short>(40 + i), port));
        ASSERT_NE(conns.back(), nullptr);
    }
    for (int k = 0; k < kIssues; ++k) {
        for (int i = 0; i < kPanels; ++i) {
            Bytes packet = {static_cast<unsigned char>(i), static_cast<unsigned char>(k), 7, 7};
            ASSERT_EQ(conns[static_cast<size_t>(i)]->queueIssue(
                          reinterpret_cast<char*>(packet.data()), 4),
                      4);
        }
    }
    CCPLConnection::releaseQueuedIssues();
    for (int i = 0; i < kPanels; ++i) {
        for (int k = 0; k < kIssues; ++k) {
            auto got = panels[static_cast<size_t>(i)]->receive();
            ASSERT_TRUE(got.has_value()) << "panel " << i << " issue " << k;
            EXPECT_EQ(*got, (Bytes{static_cast<unsigned char>(i), static_cast<unsigned char>(k),
                                   7, 7}));
        }
    }
}

// A connection that goes while listed for release is never released; those
// listed beside it still are, though the list grew for connections made
// meanwhile.
TEST_F(CPLConnectionTest, AConnectionDeletedWhileListedIsNeverReleased) {
    Panel first, gone, last;
    uint16_t port = 0;
    CCPLConnection* a = serve(first, 50, port);
    CCPLConnection* b = serve(gone, 51, port);
    CCPLConnection* c = serve(last, 52, port);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    Bytes packet = {1, 2, 3, 4};
    for (CCPLConnection* conn : {a, b, c}) {
        ASSERT_EQ(conn->queueIssue(reinterpret_cast<char*>(packet.data()), 4), 4);
    }
    for (short i = 0; i < 20; ++i) {
        CCPLConnection* idle = CCPLConnection::createConnection(&mRemoval, &mScheduler, 60 + i, "I");
        ASSERT_NE(idle, nullptr);
        mStarted.push_back(idle);  // back to the pool at the end, for the tests after
    }
    mStarted.erase(std::find(mStarted.begin(), mStarted.end(), b));
    delete b;
    CCPLConnection::releaseQueuedIssues(3);
    for (Panel* p : {&first, &last}) {
        auto got = p->receive();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, packet);
    }
}

// Nobody releases it: the send thread takes it once its wait runs out.
TEST_F(CPLConnectionTest, AQueuedIssueNotReleasedStillGoesOut) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 28, port);
    ASSERT_NE(c, nullptr);
    Bytes packet = {5, 4, 3, 2};
    ASSERT_EQ(c->queueIssue(reinterpret_cast<char*>(packet.data()), 4), 4);
    auto got = panel.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, packet);
}

// Issues the panel takes as fast as they come keep to the front of the
// issue FIFO. Before, every issue went on round its 3 MB ring, touching new
// memory: resident memory grew with every issue delivered.
TEST_F(CPLConnectionTest, IssuesDeliveredKeepToTheFrontOfTheIssueFifo) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 26, port);
    ASSERT_NE(c, nullptr);
    Bytes packet(36, 0x16);
    for (int i = 0; i < 300; ++i) {
        packet[0] = static_cast<unsigned char>(i);
        ASSERT_EQ(c->sendIssue(reinterpret_cast<char*>(packet.data()), 36), 36);
        auto got = panel.receive();
        ASSERT_TRUE(got.has_value());
        ASSERT_EQ(*got, packet);
    }
    EXPECT_EQ(c->getIssueFifoOffset(), 0u);
}

TEST_F(CPLConnectionTest, AFailedIssueWriteInhibitsSendingUntilThePanelSpeaks) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 21, port);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(panel.sync(port));
    // The panel stops answering on P+1: the write fails after its retries.
    Bytes packet = {9, 9, 9, 9};
    rdptest::Peer* p = &panel.peer();
    c->sendIssue(reinterpret_cast<char*>(packet.data()), 4);
    ASSERT_TRUE(p->recvOdd().has_value());  // the SYNC, never answered
    char const* reason = nullptr;
    for (int i = 0; i < 200 && !c->getSendThread()->isSendInhibited(); ++i) {
        p->recvOdd(100);  // the retries
    }
    ASSERT_TRUE(c->getSendThread()->isSendInhibited());
    // Held, not aborted: the panel keeps its subscriptions. The loss shows
    // in the count, so the lost values can be issued again.
    EXPECT_FALSE(c->needSendAbort(reason));
    bool first = false;
    EXPECT_TRUE(c->isSendHeld(reason, first));
    EXPECT_STREQ(reason, "Connection failed!");
    EXPECT_TRUE(first);
    EXPECT_TRUE(c->isSendHeld(reason, first));
    EXPECT_FALSE(first);  // reported once per episode
    EXPECT_GE(c->getIssueLosses(), 1u);
    // A block from the panel enables sending again.
    ASSERT_TRUE(panel.send(port, setMsg(0x1153, 2, 0x00020001, 1)));
    EXPECT_TRUE(mLog.waitCount("set 4435", 1));
    EXPECT_FALSE(c->getSendThread()->isSendInhibited());
    EXPECT_FALSE(c->needSendAbort(reason));
    EXPECT_FALSE(c->isSendHeld(reason, first));
}

// A panel held after a failed write that has nothing to say but keeps its
// link alive is there: its KEEP-ALIVE lifts the hold, as a block would.
// Before, only a block did, and the idle panel's link was given up once
// nothing was issued to it for the keep-alive check.
TEST_F(CPLConnectionTest, AHeldPanelThatOnlyKeepsItsLinkAliveIsIssuedToAgain) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 32, port);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(panel.sync(port));
    rdptest::Peer* p = &panel.peer();
    Bytes lost = {9, 9, 9, 9};
    c->sendIssue(reinterpret_cast<char*>(lost.data()), 4);
    for (int i = 0; i < 200 && !c->getSendThread()->isSendInhibited(); ++i) {
        p->recvOdd(100);  // the SYNC and its retries, never answered
    }
    ASSERT_TRUE(c->getSendThread()->isSendInhibited());
    p->sendEven(port, rdptest::make(6, 0));
    ASSERT_TRUE(p->recvEven().has_value());  // its answer
    for (int i = 0; i < 200 && c->getSendThread()->isSendInhibited(); ++i) {
        p->recvOdd(100);
    }
    ASSERT_FALSE(c->getSendThread()->isSendInhibited());
    Bytes packet = {7, 7, 7, 7};
    ASSERT_EQ(c->sendIssue(reinterpret_cast<char*>(packet.data()), 4), 4);
    EXPECT_EQ(panel.receive(), packet);
    EXPECT_EQ(mLog.entries(), std::vector<std::string>{});
}

// A malformed block is reported as what was refused, once; it is not a
// full scheduler, and the next block is taken as usual.
TEST_F(CPLConnectionTest, AMalformedBlockIsReportedOnceAsWhatWasRefused) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 27, port);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(panel.sync(port));
    Bytes badSum = setMsg(0x1153, 2, 0x00020001, 1);
    badSum[11] ^= 1;
    Bytes cut = setMsg(0x1153, 2, 0x00020001, 2);
    cut.pop_back();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(panel.send(port, badSum));
    ASSERT_TRUE(panel.send(port, cut));
    ASSERT_TRUE(panel.send(port, setMsg(0x1153, 2, 0x00020001, 3)));
    EXPECT_TRUE(mLog.waitCount("set 4435", 1));
    const std::string out = testing::internal::GetCapturedStdout();
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t p = out.find(what); p != std::string::npos; p = out.find(what, p + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("buffer full"), 0u) << out;
    EXPECT_EQ(count("never registered"), 0u) << out;
    EXPECT_EQ(count("from CPID 27 refused at byte 0: header checksum"), 1u) << out;
    EXPECT_EQ(count("from CPID 27 refused at byte 0: message of 22 bytes runs past the block"), 1u)
        << out;
    EXPECT_EQ(mLog.entries(), (std::vector<std::string>{"set 4435"}));
}

TEST_F(CPLConnectionTest, EnumerationListsTheConnectionsInUse) {
    Panel a;
    Panel b;
    uint16_t port = 0;
    ASSERT_NE(serve(a, 22, port, "Alpha"), nullptr);
    ASSERT_NE(serve(b, 23, port, "Beta"), nullptr);
    CCPLClientConnection cursor;
    std::vector<std::string> names;
    while (CCPLConnection::enumerateConnections(cursor)) {
        names.push_back(cursor.name + ":" +
                        std::to_string(plat::netToHost16(cursor.address.sin_port)));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha:" + std::to_string(a.port()),
                                               "Beta:" + std::to_string(b.port())}));
}

}  // namespace

namespace {

// The keep-alive check gives a silent panel up after 20 receive time-outs.
TEST_F(CPLConnectionTest, ASilentPanelIsGivenUpAndItsConnectionReturned) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 24, port);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(panel.sync(port));
    panel.close();
    ASSERT_TRUE(c->waitForReturnToPool(60000));
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(mLog.entries(), (std::vector<std::string>{"clear", "remove 24"}));
}

// A panel with nothing to say keeps its link with KEEP-ALIVEs: past the 20
// receive time-outs it is still served and issued to, its subscriptions
// kept (the scripted panel of the whole-program tests relies on it).
TEST_F(CPLConnectionTest, AQuietPanelThatKeepsItsLinkAliveIsNotGivenUp) {
    Panel panel;
    uint16_t port = 0;
    CCPLConnection* c = serve(panel, 31, port);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(panel.sync(port));
    ASSERT_TRUE(panel.send(port, setMsg(0x1153, 2, 0x00020001, 1)));
    EXPECT_TRUE(mLog.waitCount("set 4435", 1));
    EXPECT_TRUE(panel.quiet(20 * CCPLConnection::kRecvTimeoutMs + 6000));
    EXPECT_TRUE(c->isRunning());
    Bytes packet = {7, 7, 7, 7};
    ASSERT_EQ(c->sendIssue(reinterpret_cast<char*>(packet.data()), 4), 4);
    EXPECT_EQ(panel.receive(), packet);
    EXPECT_EQ(mLog.entries(), (std::vector<std::string>{"set 4435"}));
}

}  // namespace

namespace {

TEST_F(CPLConnectionTest, AnOverflowingIssueFifoDropsPacketsAndReportsTheResume) {
    // The panel does not answer on P+1: from its first SYNC on, the send
    // thread sits in its first write, for the write's retries, while the
    // FIFO fills. A machine so loaded that the write gave up before the
    // fill was done has drained the FIFO meanwhile; that attempt shows
    // nothing and is made again on a fresh connection (the one given up
    // stays out of the pool until the end).
    std::vector<char> packet(1024, 'i');
    std::vector<std::unique_ptr<Panel>> panels;
    CCPLConnection* c = nullptr;
    for (int attempt = 0; attempt < 5 && c == nullptr; ++attempt) {
        panels.push_back(std::make_unique<Panel>());
        Panel& panel = *panels.back();
        uint16_t port = 0;
        CCPLConnection* conn = serve(panel, static_cast<short>(25 + 100 * attempt), port);
        ASSERT_NE(conn, nullptr);
        ASSERT_EQ(conn->sendIssue(packet.data(), 1024), 1024);
        auto sync = panel.peer().recvOdd();
        ASSERT_TRUE(sync.has_value());
        ASSERT_EQ(sync->token(), 1);
        int pushed = 1;
        while (conn->sendIssue(packet.data(), 1024) > 0 && pushed < 10000) {
            ++pushed;
        }
        ASSERT_LT(pushed, 10000);
        const long second = conn->sendIssue(packet.data(), 1024);
        const long third = conn->sendIssue(packet.data(), 1024);
        const int lost = conn->getLostIssuePackets();
        const int overflows = conn->getIssueFifoOverflowCount();
        const bool overflowNow = conn->isIssueOverflowNow();
        const int maxQueued = conn->getMaxQueuedIssues();
        // Nothing was popped since the first packet while the write is on.
        if (conn->getSendThread()->isSendInhibited()) {
            continue;
        }
        EXPECT_EQ(second, 0);
        EXPECT_EQ(third, 0);
        EXPECT_EQ(lost, 3);
        EXPECT_EQ(overflows, 1);
        EXPECT_TRUE(overflowNow);
        EXPECT_GT(maxQueued, 1000);
        c = conn;
    }
    ASSERT_NE(c, nullptr) << "the first write never outlasted the fill";

    // Once the failed write has inhibited sending, the FIFO drains.
    long taken = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (taken == 0 && std::chrono::steady_clock::now() < deadline) {
        panels.back()->peer().recvOdd(100);
        taken = c->sendIssue(packet.data(), 1024);
    }
    EXPECT_EQ(taken, 1024);
    EXPECT_TRUE(c->getSendThread()->isSendInhibited());
    EXPECT_EQ(c->getLostIssuePackets(), 0);
    EXPECT_FALSE(c->isIssueOverflowNow());
    EXPECT_EQ(c->getIssueFifoOverflowCount(), 1);
}

}  // namespace

}  // namespace cpl_connection_test
