// Whole-program tests of how the frame shares a suite's scheduler between
// panels: two panels on loopback, one of which stalls, floods or reconnects,
// while the other's sets must still be carried out and acknowledged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"

namespace panel_scheduling_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

// The system state's AlarmActiveLevels (PID 6026, 16-bit, writable).
constexpr unsigned kAlarmActiveLevels = 6026;
constexpr unsigned long kSysStateDid = 0x01000001ul;
constexpr unsigned kEIDRestoreWorkBuffer = 116;

// The message asking for the return-ID acknowledgement id; the header's
// checksum follows.
Bytes withReturnID(Bytes m, unsigned id) {
    m[4] = static_cast<unsigned char>(id >> 8);
    m[5] = static_cast<unsigned char>(id);
    const unsigned long sum = m[0] + m[1] + rd16(m, 2) + id + rd16(m, 6);
    m[8] = static_cast<unsigned char>(sum >> 24);
    m[9] = static_cast<unsigned char>(sum >> 16);
    m[10] = static_cast<unsigned char>(sum >> 8);
    m[11] = static_cast<unsigned char>(sum);
    return m;
}

// The return ID a frame DATA acknowledges (token 17, little-endian in the
// header, the ID big-endian behind it), or -1.
long ackedID(const Bytes& d) {
    if (d.size() < 16 || d[2] != 0x11 || d[3] != 0x00)
        return -1;
    return static_cast<long>(rd16(d, 12)) << 16 | rd16(d, 14);
}

Bytes alarmSet(unsigned value, unsigned id) {
    return withReturnID(setMsg(kAlarmActiveLevels, 2, kSysStateDid, value), id);
}

// A set's acknowledgement within ms, the simulator's output taken meanwhile.
bool acked(Panel& panel, FrameSim& sim, unsigned id, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (auto d = panel.receive(100); d && ackedID(*d) == static_cast<long>(id))
            return true;
        sim.takeOutput();
    }
    return false;
}

// A panel that sends its blocks as fast as the frame takes them, on a
// thread of its own: a DATA is sent again after a hold-off or when its
// acknowledgement does not come, and the frame's own DATA (the return-ID
// acknowledgements) is acknowledged as it arrives. Each block is `per`
// recalls of one register, every recall with a return ID of its own.
class Flooder {
public:
    Flooder(Panel& panel, uint16_t port) : mPanel(panel), mPort(port) {}
    ~Flooder() { stop(); }

    // Sends at most blocks blocks, for at most ms.
    void start(unsigned reg, int per, int blocks, int ms, unsigned firstID) {
        mThread = std::thread([this, reg, per, blocks, ms, firstID] { run(reg, per, blocks, ms, firstID); });
    }
    void stop() {
        mStop = true;
        join();
    }
    // Waits until it has sent what it was to send.
    void join() {
        if (mThread.joinable())
            mThread.join();
    }
    // Keeps taking the frame's DATA (after stop) until every sent return ID
    // was acknowledged or ms pass.
    bool drained(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (ackedAll())
                return true;
            takeFrameData(100);
        }
        return ackedAll();
    }
    bool ackedAll() {
        std::lock_guard<std::mutex> g(mLock);
        for (unsigned id : mSent)
            if (mAcked.count(id) == 0)
                return false;
        return true;
    }
    size_t sent() {
        std::lock_guard<std::mutex> g(mLock);
        return mSent.size();
    }
    size_t acked() {
        std::lock_guard<std::mutex> g(mLock);
        return mAcked.size();
    }
    int holdoffs() const { return mHoldoffs.load(); }
    // Takes the frame's DATA for ms; with 0, what has come already.
    void take(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do
            takeFrameData(ms > 0 ? 100 : 0);
        while (std::chrono::steady_clock::now() < end);
    }
    // One DATA, resent until it is taken, with the frame's DATA acknowledged
    // meanwhile: a panel that only waits for its ACK would let the frame's
    // writes to it fail. Not while the thread runs.
    bool send(const Bytes& payload) {
        return sendBlock(payload, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    }
    // How often each return ID was acknowledged.
    std::map<unsigned, int> ackCounts() {
        std::lock_guard<std::mutex> g(mLock);
        return mAckCount;
    }

private:
    void run(unsigned reg, int per, int blocks, int ms, unsigned firstID) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        unsigned id = firstID;
        for (int b = 0; b < blocks && !mStop && std::chrono::steady_clock::now() < end; ++b) {
            Bytes block;
            std::vector<unsigned> ids;
            for (int i = 0; i < per; ++i, ++id) {
                const Bytes m = withReturnID(masteremem::recallMsg(reg), id);
                block.insert(block.end(), m.begin(), m.end());
                ids.push_back(id);
            }
            if (!sendBlock(block, end))
                break;
            std::lock_guard<std::mutex> g(mLock);
            mSent.insert(ids.begin(), ids.end());
        }
    }
    bool sendBlock(const Bytes& block, std::chrono::steady_clock::time_point end) {
        rdptest::Peer& peer = mPanel.peer();
        mSeq = static_cast<uint16_t>(mSeq + 1 == 0 ? 1 : mSeq + 1);
        const uint16_t seq = mSeq;
        while (!mStop && std::chrono::steady_clock::now() < end) {
            peer.sendEven(mPort, rdptest::make(4, seq, block));
            // The answer, or after a hold-off the time-out, then again.
            for (;;) {
                auto d = peer.recvEven(50);
                takeFrameData(0);
                if (!d)
                    break;
                if (d->seq() != seq || d->fromPort() != mPort)
                    continue;
                if (d->token() == 2)
                    return true;
                if (d->token() == 5)
                    ++mHoldoffs;
            }
        }
        return false;
    }
    // The frame's DATA on P+1: acknowledged, and a return ID noted when it
    // comes from this connection's send port (P+1 of its pair), not from
    // another connection that once served the panel.
    void takeFrameData(int32_t ms) {
        rdptest::Peer& peer = mPanel.peer();
        while (auto d = peer.recvOdd(ms)) {
            ms = 0;
            if (d->bytes.size() < 4)
                continue;
            if (d->token() == 1 || d->token() == 6 || d->token() == 4)
                peer.sendOdd(d->fromPort(), rdptest::make(2, d->token() == 1 ? 0 : d->seq()));
            if (d->token() != 4 || d->fromPort() != mPort + 1)
                continue;
            if (d->token() == 4 && mLastFrameSeq == d->seq())
                continue;  // a repeat
            mLastFrameSeq = d->seq();
            const long acked = ackedID(Bytes(d->bytes.begin() + 4, d->bytes.end()));
            if (acked >= 0) {
                std::lock_guard<std::mutex> g(mLock);
                mAcked.insert(static_cast<unsigned>(acked));
                ++mAckCount[static_cast<unsigned>(acked)];
            }
        }
    }

    Panel& mPanel;
    uint16_t mPort;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<int> mHoldoffs{0};
    std::mutex mLock;
    std::set<unsigned> mSent;
    std::set<unsigned> mAcked;
    std::map<unsigned, int> mAckCount;
    long mLastFrameSeq = -1;
    uint16_t mSeq = 0;  // of the last DATA sent
};

class FrameSimSchedulingTest : public framesim::FrameSimDiskTest {
protected:
    void startTwoPanels(FrameSim& sim) {
        ASSERT_TRUE(framesim::operational(sim));
        ASSERT_TRUE(mA.ok() && mB.ok());
        mPortA = framesim::connectPanel(mA, sim, "PanelA");
        ASSERT_NE(mPortA, 0) << sim.out();
        mPortB = framesim::connectPanel(mB, sim, "PanelB");
        ASSERT_NE(mPortB, 0) << sim.out();
        // Both are served before anything else is tried.
        ASSERT_TRUE(mB.send(mPortB, alarmSet(40, 1)));
        ASSERT_TRUE(acked(mB, sim, 1, 10000)) << sim.out();
        ASSERT_TRUE(mA.send(mPortA, alarmSet(41, 2)));
        ASSERT_TRUE(acked(mA, sim, 2, 10000)) << sim.out();
    }

    // Panel A learns a register to recall, and synchronises again, so that
    // a flooder numbers its DATA from 1.
    void learnForFlood(FrameSim& sim, unsigned reg) {
        // The master takes no learn while it loads the stored registers;
        // panel B, which floods nothing, watches the load.
        ASSERT_TRUE(mB.send(
            mPortB, subscribeMsg(3, 0x0102, 0x0001,
                                 {{masteremem::kEMemDiskLoad, 0, masteremem::masterDid()}})));
        IssueLog issued;
        ASSERT_NE(issued.seen(mB, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0,
                              framesim::kStartUpMs, [&] { sim.takeOutput(); }),
                  std::string::npos)
            << sim.out();
        ASSERT_TRUE(mA.send(mPortA, withReturnID(masteremem::learnMsg(reg), 3)));
        ASSERT_TRUE(acked(mA, sim, 3, 10000)) << sim.out();
        ASSERT_TRUE(mA.sync(mPortA));
    }

    // Connects the panel again from its port; the new port, 0 when the
    // frame gave none. What the old connection still sends is passed over.
    uint16_t reconnect(FrameSim& sim, Panel& panel, const std::string& name) {
        if (!panel.sync(5000) || !panel.send(5000, connectMsg(1, panel.port(), name)))
            return 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            auto d = panel.receive(200);
            sim.takeOutput();
            // A connect reply (31) of type 2, with the port.
            if (!d || d->size() < 16 || rd16(*d, 2) != 31u || rd16(*d, 12) != 2u)
                continue;
            const uint16_t port = static_cast<uint16_t>(rd16(*d, 14));
            if (!panel.sync(port) || !panel.send(port, connectMsg(3, port, name)))
                return 0;
            return port;
        }
        return 0;
    }

    Panel mA;
    Panel mB;
    uint16_t mPortA = 0;
    uint16_t mPortB = 0;
};

}  // namespace

// A recall with an effects dissolve on a level of its own, that level and
// another enabled on the master, then a restore of the work buffer: the
// restore may not hold the scheduler, and so the other panel, for good.
TEST_F(FrameSimSchedulingTest, ARestoreThatCannotCompleteStallsNoPanel) {
    FrameSim sim(mDisk, {});
    ASSERT_NO_FATAL_FAILURE(startTwoPanels(sim));

    // Long form: source ID, register 536 big-endian, flags (effects dissolve).
    ASSERT_TRUE(mA.send(mPortA, eventMsg(0x34000091ul, masteremem::kEIDRecall,
                                         {0, 1, 2, 3, 0x02, 0x18, 0x02})));
    ASSERT_TRUE(mA.send(mPortA, setBoolMsg(masteremem::kEmemEnableGroup,
                                           masteremem::levelDid(5), true)));
    ASSERT_TRUE(mA.send(mPortA, setBoolMsg(masteremem::kEmemEnableGroup,
                                           masteremem::levelDid(9), true)));
    ASSERT_TRUE(mA.send(mPortA, eventMsg(masteremem::masterDid(), kEIDRestoreWorkBuffer, {})));

    ASSERT_TRUE(mB.send(mPortB, alarmSet(42, 3)));
    EXPECT_TRUE(acked(mB, sim, 3, 10000)) << sim.out();
    // And the panel that sent the restore is served again too.
    ASSERT_TRUE(mA.send(mPortA, alarmSet(43, 4)));
    EXPECT_TRUE(acked(mA, sim, 4, 10000)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// Panel A sends E-MEM recalls as fast as the frame takes them: it is held
// off while it has its share queued, panel B's sets are carried out at once
// meanwhile, and every recall the frame took is carried out in the end.
TEST_F(FrameSimSchedulingTest, AFloodingPanelWaitsAndTheOtherIsServed) {
    FrameSim sim(mDisk, {});
    ASSERT_NO_FATAL_FAILURE(startTwoPanels(sim));
    ASSERT_NO_FATAL_FAILURE(learnForFlood(sim, 5));

    Flooder flood(mA, mPortA);
    // At most 4000 blocks of 10 recalls, for at most 20 s.
    flood.start(5, 10, 4000, 20000, 10000);
    // Until the frame holds the flooder off, or it has sent far more than
    // the frame could queue.
    ASSERT_TRUE(framesim::waitUntil(
        sim, [&] { return flood.holdoffs() > 0 || flood.sent() > 6000; }, 20000));
    for (unsigned i = 0; i < 5; ++i) {
        ASSERT_TRUE(mB.send(mPortB, alarmSet(50 + i, 100 + i))) << i;
        EXPECT_TRUE(acked(mB, sim, 100 + i, 3000)) << i << "\n" << sim.out();
    }
    flood.stop();
    EXPECT_GT(flood.holdoffs(), 0);
    // Nothing the frame took is lost: every recall is acknowledged.
    EXPECT_TRUE(framesim::waitUntil(sim, [&] { return flood.drained(100); }, 120000))
        << flood.acked() << " of " << flood.sent() << " acknowledged\n"
        << sim.out();
    EXPECT_EQ(sim.out().find("cannot get a CPL message object"), std::string::npos);
    EXPECT_EQ(sim.out().find("buffer full (needed"), std::string::npos);
    EXPECT_TRUE(sim.alive());
}

// Panel A asks to connect again from the same port while many of its
// recalls are queued: they are dropped with its old connection, with their
// acknowledgements, none is carried out through the new one's buffers, and
// the new connection's sets are carried out and acknowledged once each.
TEST_F(FrameSimSchedulingTest, APanelThatReconnectsWithMessagesQueuedGetsEachSetOnce) {
    FrameSim sim(mDisk, {});
    ASSERT_NO_FATAL_FAILURE(startTwoPanels(sim));
    ASSERT_NO_FATAL_FAILURE(learnForFlood(sim, 5));

    // 40 blocks of 10 recalls: seconds of work for the scheduler.
    Flooder burst(mA, mPortA);
    burst.start(5, 10, 40, 10000, 10000);
    burst.join();
    ASSERT_EQ(burst.sent(), 400u);
    ASSERT_LT(burst.acked(), 300u) << "the recalls were not queued";

    const size_t mark = sim.out().size();
    mPortA = reconnect(sim, mA, "PanelA");
    ASSERT_NE(mPortA, 0) << sim.out();
    // The flooder numbers its DATA from 1.
    ASSERT_TRUE(mA.sync(mPortA));
    Flooder fresh(mA, mPortA);
    for (unsigned i = 0; i < 10; ++i)
        ASSERT_TRUE(fresh.send(alarmSet(60 + i, 200 + i))) << i;
    // One set more behind them: a connection's messages are carried out and
    // acknowledged in order, so once it is acknowledged, whatever the ten
    // (and any old message still queued) would bring has come.
    ASSERT_TRUE(fresh.send(alarmSet(70, 210)));
    EXPECT_TRUE(framesim::waitUntil(
        sim,
        [&] {
            fresh.take(100);
            return fresh.ackCounts().count(210) > 0;
        },
        60000))
        << sim.out().substr(mark);
    ASSERT_TRUE(mB.send(mPortB, alarmSet(71, 300)));
    EXPECT_TRUE(acked(mB, sim, 300, 10000)) << sim.out();
    std::map<unsigned, int> counts = fresh.ackCounts();
    for (unsigned i = 0; i < 10; ++i)
        EXPECT_EQ(counts[200 + i], 1) << i << "\n" << sim.out().substr(mark);
    int oldAcks = 0;
    for (const auto& c : counts)
        if (c.first >= 10000)
            oldAcks += c.second;
    // None: the old connection's acknowledgements go with it.
    EXPECT_EQ(oldAcks, 0);
    EXPECT_TRUE(framesim::waitUntil(sim, [&] {
        return sim.out().find("queued messages of 127.0.0.1 dropped at tear-down", mark) !=
               std::string::npos;
    })) << sim.out().substr(mark);
    EXPECT_EQ(sim.out().find("buffer is not in use!", mark), std::string::npos)
        << sim.out().substr(mark);
    EXPECT_TRUE(sim.alive());
}

}  // namespace panel_scheduling_test
