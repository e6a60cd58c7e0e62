// Whole-program stress test of the E-MEM command path: three panels send a
// random mix of M/E sets, transitions, enables and master and local E-MEM
// events (learn, recall, run, timeline edits, short and long forms) at once.
// Afterwards every panel, and a fresh one, must still have its sets carried
// out: a command that waits for a field while it holds what that field (or
// another command) needs would stop the suite's scheduler for good.
//
// Each panel's messages follow from the seed alone. For longer runs:
// VFRAME_EMEM_STRESS_EVENTS (per panel), VFRAME_EMEM_STRESS_MS (at most)
// and VFRAME_EMEM_STRESS_SEED.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"

namespace emem_stress_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDTransitionElements = 4434;
constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeState = 18;
constexpr unsigned kEventAutoTrans = 67;
constexpr unsigned kEventCut = 68;
constexpr unsigned kEIDSetPriSecDelegation = 1240;
// The system state's AlarmActiveLevels (16-bit, writable): a set that only
// the scheduler's dispatch carries out.
constexpr unsigned kAlarmActiveLevels = 6026;
constexpr unsigned long kSysStateDid = 0x01000001ul;

long envOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

unsigned long bkgd(int me, unsigned b) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdIDType>(b),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long partition(int me) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}

// The message with a return ID the frame acknowledges once it has been
// dispatched; the header's checksum follows.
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

// The return ID a frame DATA acknowledges (token 17), or -1.
long ackedID(const Bytes& d) {
    if (d.size() < 16 || d[2] != 0x11 || d[3] != 0x00)
        return -1;
    return static_cast<long>(rd16(d, 12)) << 16 | rd16(d, 14);
}

Bytes alarmSet(unsigned value, unsigned id) {
    return withReturnID(setMsg(kAlarmActiveLevels, 2, kSysStateDid, value), id);
}

void putFloat(Bytes& b, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    put32(b, bits);
}

// One random message of the mix.
class Mix {
public:
    explicit Mix(unsigned seed) : mRng(seed) {}

    Bytes next() {
        switch (pick(11)) {
            case 0:
                return setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(pick(4), pick(2)),
                              740 + pick(6));
            case 1:
                return eventMsg(partition(pick(3)), pick(2) ? kEventAutoTrans : kEventCut, {});
            case 2:
                return setMsg(kPIDTransitionElements, kTypeUInt16, partition(pick(3)),
                              1 + pick(3));
            case 3:
                return setBoolMsg(masteremem::kEmemEnableGroup,
                                  masteremem::levelDid(static_cast<int>(pick(33))), pick(3) != 0);
            case 4:
                return eventMsg(melists::meDevice(static_cast<int>(pick(4))),
                                kEIDSetPriSecDelegation, {static_cast<unsigned char>(pick(4))});
            case 5:  // normal, clean feed, mix minus, split, split layered
                return setMsg(kPIDMEMode, kTypeState, melists::meDevice(static_cast<int>(pick(2))),
                              pick(5));
            case 6:
            case 7:
                return emem(melists::meDevice(static_cast<int>(pick(4))));
            default:
                return emem(masteremem::masterDid());
        }
    }

private:
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(mRng); }
    unsigned char reg() { return static_cast<unsigned char>(1 + pick(12)); }
    float time() { return static_cast<float>(pick(200)) / 10.0f; }

    // An E-MEM event of the register parser or the timeline, short or long.
    Bytes emem(unsigned long did) {
        const bool longForm = pick(2) != 0;
        Bytes d;
        switch (pick(12)) {
            case 0:  // learn
                if (longForm) {
                    d = {0, reg(), 1};
                    putFloat(d, time());
                } else {
                    d = {reg(), 0};
                }
                return eventMsg(did, masteremem::kEIDLearn, d);
            case 1:  // recall, a third with an effects dissolve or a run
                d = {0, 1, 2, 3};
                if (longForm)
                    d.push_back(0);
                d.push_back(reg());
                d.push_back(static_cast<unsigned char>(pick(4)));
                return eventMsg(did, masteremem::kEIDRecall, d);
            case 2:
                return eventMsg(did, 2 + pick(3), {});  // run, stop, rewind
            case 3:
                return eventMsg(did, 16, {static_cast<unsigned char>(pick(4))});  // clear WB
            case 4:
                return eventMsg(did, pick(4) ? 116 : 70, {});  // restore WB, all stop
            case 5:  // get or put a register
                return eventMsg(did, 87 + pick(2), longForm ? Bytes{0, reg()} : Bytes{reg()});
            case 6:  // add a link
                d = longForm ? Bytes{0, reg(), 0, reg(), 0} : Bytes{reg(), reg(), 0};
                return eventMsg(did, 85, d);
            case 7: {  // cursor moves: keyframe number or step, time or time step
                const unsigned sub = pick(4);
                d = {static_cast<unsigned char>(sub)};
                if (sub < 2)
                    put16(d, pick(4));
                else
                    putFloat(d, time());
                return eventMsg(did, 107, d);
            }
            case 8:  // insert a keyframe
                return eventMsg(did, 108, {static_cast<unsigned char>(pick(3))});
            case 9:  // modify, delete
                if (pick(2))
                    return eventMsg(did, 110, {static_cast<unsigned char>(pick(2))});
                d = {static_cast<unsigned char>(pick(4))};
                if (d[0] == 3)
                    d.push_back(0);
                return eventMsg(did, 109, d);
            case 10: {  // durations, keyframe and start times
                const unsigned eid = 111 + pick(3);
                d = {static_cast<unsigned char>(1 + pick(2))};
                putFloat(d, 0.5f + time());
                return eventMsg(did, eid, d);
            }
            default:  // clipboard: copy, cut, paste, delete
                return eventMsg(did, 114, {static_cast<unsigned char>(pick(6))});
        }
    }

    std::mt19937 mRng;
};

// A panel on a thread of its own sending its part of the mix, each message
// with a return ID the frame acknowledges once it has dispatched it. At
// most kWindow messages wait for that at a time, so what a panel sent is
// carried out within a bound unless the frame stops dispatching: then the
// panel gives up after kStallMs without an acknowledgement.
//
// As a real panel's receive task, a reader thread answers the frame's DATA
// the moment it comes, also while the sender waits in a send. The frame
// gives up a write the panel leaves unanswered for its few retries (on a
// starved host even the reader can be held off that long) and drops that
// panel's acknowledgements until it next hears from it, which a panel with
// its window full never would: so a panel that has waited kProbeMs sends a
// probe, a set with a return ID of its own. The frame
// dispatches one link's messages in order, so the probe's acknowledgement
// shows all sent before it dispatched.
class StressPanel {
public:
    static constexpr long kWindow = 8;
    static constexpr int kStallMs = 60000;
    static constexpr int kProbeMs = 3000;

    explicit StressPanel(unsigned seed) : mMix(seed) {}
    ~StressPanel() { join(); }

    Panel& panel() { return mPanel; }
    uint16_t& port() { return mPort; }

    void start(long events, std::chrono::steady_clock::time_point end) {
        mReader = std::thread([this] { readFrame(); });
        mThread = std::thread([this, events, end] {
            for (long i = 0; i < events && std::chrono::steady_clock::now() < end; ++i) {
                if (!mPanel.send(mPort, withReturnID(mMix.next(), kFirstID + i))) {
                    mFailed = true;
                    break;
                }
                mOnWire = i + 1;
                if (!acknowledgedUpTo(i + 1 - kWindow)) {
                    mFailed = true;
                    break;
                }
                ++mSent;
            }
            if (!mFailed && !acknowledgedUpTo(mSent.load()))
                mFailed = true;
            mReading = false;
            mReader.join();
            mDone = true;
            // Served until every panel is done: a link left unacknowledged
            // is given up by the frame.
            while (!mStop)
                mPanel.receive(50);
        });
    }
    bool done() const { return mDone.load(); }
    void join() {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }
    bool failed() const { return mFailed.load(); }
    long sent() const { return mSent.load(); }
    long acknowledged() const { return mAcked.load(); }

private:
    static constexpr unsigned kFirstID = 1000;
    // Probes take return IDs of their own, below the messages'.
    static constexpr unsigned kFirstProbeID = 400;
    static constexpr unsigned kProbeIDs = 500;

    // The frame's DATA to the odd port, answered at once; the return ID
    // acknowledgements among them counted.
    void readFrame() {
        rdptest::Peer& peer = mPanel.peer();
        long lastSeq = -1;
        while (mReading) {
            auto d = peer.recvOdd(50);
            if (!d || d->bytes.size() < 4)
                continue;
            const uint16_t from = d->fromPort();
            if (d->token() == 1 || d->token() == 6) {  // SYNC, KEEP-ALIVE
                peer.sendOdd(from, rdptest::make(2, d->token() == 1 ? 0 : d->seq()));
                if (d->token() == 1)
                    lastSeq = 0;
                continue;
            }
            if (d->token() != 4)
                continue;
            peer.sendOdd(from, rdptest::make(2, d->seq()));
            if (d->seq() == lastSeq)
                continue;  // a repeat of what was taken
            lastSeq = d->seq();
            const long id = ackedID(Bytes(d->bytes.begin() + 4, d->bytes.end()));
            const bool probe = id >= static_cast<long>(kFirstProbeID) &&
                               id < static_cast<long>(kFirstProbeID + kProbeIDs);
            if (probe || id >= static_cast<long>(kFirstID)) {
                std::lock_guard<std::mutex> hold(mAckLock);
                const long upTo = probe ? mProbeCovers[id - kFirstProbeID]
                                        : id - static_cast<long>(kFirstID) + 1;
                mAcked = std::max(mAcked.load(), upTo);
                mLastAck = std::chrono::steady_clock::now();
                mAckCame.notify_all();
            }
        }
    }

    // Until at least n of the messages are acknowledged (they come in
    // order), probing every kProbeMs; false when no acknowledgement comes
    // for kStallMs.
    bool acknowledgedUpTo(long n) {
        std::unique_lock<std::mutex> hold(mAckLock);
        mLastAck = std::chrono::steady_clock::now();
        while (mAcked.load() < n) {
            const auto stall = mLastAck + std::chrono::milliseconds(kStallMs);
            const auto probe =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeMs);
            if (mAckCame.wait_until(hold, std::min(stall, probe)) == std::cv_status::no_timeout ||
                mAcked.load() >= n)
                continue;
            if (std::chrono::steady_clock::now() >= stall)
                return false;
            const unsigned slot = static_cast<unsigned>(mProbes.load() % kProbeIDs);
            mProbeCovers[slot] = mOnWire.load();
            hold.unlock();
            const bool sent = mPanel.send(mPort, alarmSet(7, kFirstProbeID + slot));
            hold.lock();
            if (!sent)
                return false;
            ++mProbes;
        }
        return true;
    }

    Panel mPanel;
    uint16_t mPort = 0;
    Mix mMix;
    std::thread mThread;
    std::thread mReader;
    std::atomic<bool> mReading{true};
    std::mutex mAckLock;
    std::condition_variable mAckCame;
    std::chrono::steady_clock::time_point mLastAck;
    std::atomic<bool> mFailed{false};
    std::atomic<bool> mDone{false};
    std::atomic<bool> mStop{false};
    std::atomic<long> mSent{0};
    std::atomic<long> mAcked{0};
    std::atomic<long> mOnWire{0};
    long mProbeCovers[kProbeIDs] = {};  // what each probe's acknowledgement shows; under mAckLock
    std::atomic<long> mProbes{0};

public:
    long probes() const { return mProbes.load(); }
};

// The set's acknowledgement within ms; the other panels' links are served
// and the simulator's output taken meanwhile.
template <class Between>
bool acked(Panel& panel, unsigned id, int ms, Between between) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (auto d = panel.receive(100); d && ackedID(*d) == static_cast<long>(id))
            return true;
        between();
    }
    return false;
}

using FrameSimEMemStress = framesim::FrameSimDiskTest;

TEST_F(FrameSimEMemStress, ThreePanelsEMemTrafficNeverStopsTheScheduler) {
    const long events = envOr("VFRAME_EMEM_STRESS_EVENTS", 1000);
    const long ms = envOr("VFRAME_EMEM_STRESS_MS", 25000);
    const unsigned seed = static_cast<unsigned>(envOr("VFRAME_EMEM_STRESS_SEED", 91));
    FrameSim sim(mDisk);
    ASSERT_TRUE(framesim::operational(sim));
    std::vector<std::unique_ptr<StressPanel>> panels;
    for (unsigned p = 0; p < 3; ++p) {
        panels.push_back(std::make_unique<StressPanel>(seed * 3 + p));
        StressPanel& s = *panels.back();
        ASSERT_TRUE(s.panel().ok());
        s.port() = framesim::connectPanel(s.panel(), sim, "Stress" + std::to_string(p));
        ASSERT_NE(s.port(), 0) << sim.out();
    }
    // The registers are loaded before the mix starts, so learns are taken.
    {
        Panel& first = panels[0]->panel();
        const uint16_t port = panels[0]->port();
        ASSERT_TRUE(first.send(port, subscribeMsg(3, 0x0102, 0x0001,
                                                  {{masteremem::kEMemDiskLoad, 0,
                                                    masteremem::masterDid()}})));
        IssueLog issued;
        ASSERT_NE(issued.seen(first, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0,
                              framesim::kStartUpMs, [&] { sim.takeOutput(); }),
                  std::string::npos)
            << sim.out();
    }
    const size_t mark = sim.out().size();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (auto& p : panels)
        p->start(events, end);
    // Each panel keeps its own link served until all are done.
    for (auto& p : panels) {
        while (!p->done())
            sim.takeOutput(100);
    }
    for (auto& p : panels)
        p->join();
    for (size_t p = 0; p < panels.size(); ++p) {
        std::cout << "[ stress   ] panel " << p << ": " << panels[p]->acknowledged() << " of "
                  << panels[p]->sent() << " messages dispatched, " << panels[p]->probes()
                  << " probes" << std::endl;
    }
    for (size_t p = 0; p < panels.size(); ++p)
        EXPECT_FALSE(panels[p]->failed())
            << "panel " << p << ": " << panels[p]->acknowledged() << " of "
            << panels[p]->sent() << " messages dispatched\n"
            << sim.out().substr(mark);

    // Every panel's sets are still carried out, and a fresh panel's too.
    Panel fresh;
    auto serveAll = [&] {
        for (auto& p : panels)
            while (p->panel().receive(0)) {
            }
        sim.takeOutput();
    };
    unsigned id = 1;
    for (size_t p = 0; p < panels.size(); ++p, ++id) {
        StressPanel& s = *panels[p];
        serveAll();
        ASSERT_TRUE(s.panel().send(s.port(), alarmSet(40 + id, id))) << p << sim.out().substr(mark);
        EXPECT_TRUE(acked(s.panel(), id, 60000, serveAll)) << p << "\n" << sim.out().substr(mark);
    }
    const uint16_t freshPort = framesim::connectPanel(fresh, sim, "StressFresh");
    ASSERT_NE(freshPort, 0) << sim.out().substr(mark);
    ASSERT_TRUE(fresh.send(freshPort, alarmSet(50, 100)));
    EXPECT_TRUE(acked(fresh, 100, 60000, serveAll)) << sim.out().substr(mark);
    // And the master E-MEM still takes a command.
    ASSERT_TRUE(fresh.send(freshPort, withReturnID(masteremem::learnMsg(20), 101)));
    EXPECT_TRUE(acked(fresh, 101, 60000, serveAll)) << sim.out().substr(mark);

    const std::string out = sim.out().substr(mark);
    EXPECT_EQ(out.find("is still being dispatched"), std::string::npos) << out;
    EXPECT_EQ(out.find("request(s) in progress"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    EXPECT_EQ(out.find("AddressSanitizer"), std::string::npos) << out;
    EXPECT_TRUE(sim.alive()) << out;
}

}  // namespace

}  // namespace emem_stress_test
