// Whole-program test of a machine's transport under load: machine 5, a VDCP
// server on a serial line, is played and stilled from a panel, each command
// waiting for its mode, while many other panels keep the frame busy with
// crosspoints, transitions and E-MEM learns and recalls, all subscribed to
// what those change. Every command must reach the device and its mode the
// panel.
//
// VFRAME_TRANSPORT_LOAD_PANELS and VFRAME_TRANSPORT_LOAD_COMMANDS make it
// larger; panels beyond what the frame serves must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "protocols/FakeVdcpServer.h"

namespace machine_transport_load_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kDeviceStatus = 4570;
constexpr unsigned kDeviceTransportMode = 5038;
constexpr unsigned kBusSourceFront = 4170;
constexpr unsigned kEIDStop = 3;
constexpr unsigned kEIDPlay = 132;
constexpr unsigned kEventAutoTrans = 67;
constexpr unsigned kEventCut = 68;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;

long envOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

unsigned long logical5() {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(5),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long config5() {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(5)).getID();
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

// A server port on a serial line that plays, stills (and then reads
// paused) and continues as it is told, and counts the stills it took.
class VdcpDeck {
public:
    using Bytes = FakeVdcpSerial::Bytes;
    static constexpr uint8_t kPlaying = 0x04, kPaused = 0x08;

    VdcpDeck() : mLine([this](const Bytes& f) { return answer(f); }) {}
    bool ok() const { return mLine.ok(); }
    const std::string& peerPath() const { return mLine.peerPath(); }
    uint8_t state() const { return mState.load(); }
    long stills() const { return mStills.load(); }
    long plays() const { return mPlays.load(); }
    long statusPolls() const { return mStatusPolls.load(); }

private:
    Bytes answer(const Bytes& f) {
        const uint8_t type = f[2] & 0x7F, code = f[3];
        if (type == 0x10 && (code == 0x01 || code == 0x06)) {
            mState = kPlaying;
            ++mPlays;
            return {0x04};
        }
        if (type == 0x10 && code == 0x04) {
            mState = kPaused;
            ++mStills;
            return {0x04};
        }
        if (type == 0x30 && code == 0x05)
            ++mStatusPolls;
        return vdcpReply(f, mState.load());
    }

    std::atomic<uint8_t> mState{0x01};
    std::atomic<long> mStills{0};
    std::atomic<long> mPlays{0};
    std::atomic<long> mStatusPolls{0};
    FakeVdcpSerial mLine;
};

// A panel that keeps the frame busy on a thread of its own: subscribed to
// the M/E buses and the master E-MEM, it sends crosspoints, transitions and
// master E-MEM learns and recalls, and takes what the frame issues it.
class LoadPanel {
public:
    explicit LoadPanel(unsigned seed) : mRng(seed) {}
    ~LoadPanel() { stop(); }

    bool connect(FrameSim& sim, const std::string& name) {
        std::vector<Bytes> subscriptions;
        std::vector<Entry> entries;
        for (int me = 0; me < 4; ++me)
            for (unsigned b = 0; b < 2; ++b)
                entries.push_back({kBusSourceFront, 0, bkgd(me, b)});
        entries.push_back({masteremem::kEMemCmdStatus, 0, masteremem::masterDid()});
        entries.push_back({kDeviceTransportMode, 0, logical5()});
        subscriptions.push_back(subscribeMsg(3, 0x0102, 0x0001, entries));
        mPort = framesim::connectSubscribed(mPanel, sim, name, subscriptions);
        return mPort != 0;
    }
    void start() {
        mThread = std::thread([this] {
            // One message at a time: the next once the frame has carried
            // this one out, so the panels load the frame as far as it takes.
            for (unsigned id = kFirstID; !mStop.load(); ++id) {
                if (!mPanel.send(mPort, withReturnID(next(), id)))
                    break;
                ++mSent;
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                bool acked = false;
                while (!acked && !mStop.load() && std::chrono::steady_clock::now() < end)
                    if (auto d = mPanel.receive(100))
                        acked = ackedID(*d) == static_cast<long>(id);
                if (!acked)
                    break;
            }
        });
    }
    void stop() {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }
    long sent() const { return mSent.load(); }

private:
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(mRng); }
    Bytes next() {
        switch (pick(5)) {
            case 0:
            case 1:
                return setMsg(kBusSourceFront, kUInt16, bkgd(static_cast<int>(pick(4)), pick(2)),
                              740 + pick(6));
            case 2:
                return eventMsg(partition(static_cast<int>(pick(3))),
                                pick(2) ? kEventAutoTrans : kEventCut, {});
            case 3:
                return eventMsg(masteremem::masterDid(), masteremem::kEIDLearn,
                                {static_cast<unsigned char>(1 + pick(8)), 0});
            default:
                return eventMsg(masteremem::masterDid(), masteremem::kEIDRecall,
                                {0, 1, 2, 3, static_cast<unsigned char>(1 + pick(8)), 0});
        }
    }

    static constexpr unsigned kFirstID = 1000;

    Panel mPanel;
    uint16_t mPort = 0;
    std::mt19937 mRng;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<long> mSent{0};
};

// The panel that drives the machine. A reader thread answers the frame's
// DATA the moment it comes, also while a send waits for the frame under
// load: a write the panel leaves unanswered would hold its issues. While it
// waits it keeps its link alive, as a panel does: the frame gives up a panel
// it has not heard from for 30 s.
class DriverPanel {
public:
    ~DriverPanel() {
        mReading = false;
        if (mReader.joinable())
            mReader.join();
    }
    bool connect(FrameSim& sim, const std::string& name, const Bytes& subscription) {
        mPort = framesim::connectSubscribed(mPanel, sim, name, {subscription});
        if (mPort == 0)
            return false;
        mReader = std::thread([this] { read(); });
        return true;
    }
    bool send(const Bytes& msg) { return mPanel.send(mPort, msg); }
    size_t size() {
        std::lock_guard<std::mutex> hold(mLock);
        return mIssued.size();
    }
    // Where what shows behind from, waiting for it at most ms; npos after.
    size_t seen(FrameSim& sim, const Bytes& what, size_t from, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::unique_lock<std::mutex> hold(mLock);
        for (;;) {
            const size_t at = find(what, from);
            if (at != std::string::npos || std::chrono::steady_clock::now() >= end)
                return at;
            mCame.wait_for(hold, std::chrono::milliseconds(100));
            hold.unlock();
            sim.takeOutput();
            mPanel.keepAlive();
            hold.lock();
        }
    }
    // Until done() holds, looked at whenever the frame issues something
    // and at least every 100 ms; whether it came to hold.
    template <class Done>
    bool until(FrameSim& sim, Done done, int ms = framesim::kFieldPacedMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::unique_lock<std::mutex> hold(mLock);
        while (!done() && std::chrono::steady_clock::now() < end) {
            mCame.wait_for(hold, std::chrono::milliseconds(100));
            hold.unlock();
            sim.takeOutput();
            mPanel.keepAlive();
            hold.lock();
        }
        return done();
    }
    std::string hex(size_t from) {
        std::lock_guard<std::mutex> hold(mLock);
        std::string out;
        char b[4];
        for (size_t i = from; i < mIssued.size() && i < from + 600; ++i) {
            std::snprintf(b, sizeof b, "%02x ", mIssued[i]);
            out += b;
        }
        return out;
    }

private:
    size_t find(const Bytes& what, size_t from) const {
        if (from >= mIssued.size())
            return std::string::npos;
        const auto at = std::search(mIssued.begin() + static_cast<long>(from), mIssued.end(),
                                    what.begin(), what.end());
        return at == mIssued.end() ? std::string::npos : static_cast<size_t>(at - mIssued.begin());
    }

    void read() {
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
            std::lock_guard<std::mutex> hold(mLock);
            mIssued.insert(mIssued.end(), d->bytes.begin() + 4, d->bytes.end());
            mCame.notify_all();
        }
    }

    Panel mPanel;
    uint16_t mPort = 0;
    std::thread mReader;
    std::atomic<bool> mReading{true};
    std::mutex mLock;
    std::condition_variable mCame;
    Bytes mIssued;
};

// The frame serves 90 remote panels (control points 10 to 99); the driving
// panel takes one.
constexpr long kSpareControlPoints = 89;

using FrameSimMachineTransportLoad = framesim::FrameSimDiskTest;

}  // namespace

TEST_F(FrameSimMachineTransportLoad, EveryPlayAndStillReachesTheDeviceAndItsModeThePanel) {
    const long panels = envOr("VFRAME_TRANSPORT_LOAD_PANELS", 24);
    const long commands = envOr("VFRAME_TRANSPORT_LOAD_COMMANDS", 40);
    VdcpDeck deck;
    ASSERT_TRUE(deck.ok());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL3", deck.peerPath()}});
    ASSERT_TRUE(framesim::operational(sim));
    DriverPanel driver;
    ASSERT_TRUE(driver.connect(
        sim, "TransportPanel",
        subscribeMsg(3, 0x0102, 0x0001,
                     {{kDeviceTransportMode, 0, logical5()}, {kDeviceStatus, 0, logical5()}})))
        << sim.out();
    ASSERT_TRUE(driver.send(setTextMsg(kDeviceName, config5(), "VDR-5")));
    ASSERT_TRUE(driver.send(setMsg(kVtrIfProtocol, kInt16, config5(), 1)));
    ASSERT_TRUE(driver.send(setMsg(kSerialPortNum, kInt16, config5(), 3)));
    ASSERT_NE(driver.seen(sim, issue16(kDeviceStatus, logical5(), kUInt16, 3), 0, 60000),
              std::string::npos)
        << driver.hex(0) << sim.out();

    std::vector<std::unique_ptr<LoadPanel>> load;
    for (long i = 0; i < panels; ++i) {
        auto panel = std::make_unique<LoadPanel>(static_cast<unsigned>(i + 1));
        const size_t mark = sim.out().size();
        const bool connected = panel->connect(sim, "Load" + std::to_string(i));
        if (i < kSpareControlPoints) {
            ASSERT_TRUE(connected) << i << sim.out();
            load.push_back(std::move(panel));
        } else {
            // One panel more than the frame has control points for is
            // refused, and the frame says why; the others go on.
            EXPECT_FALSE(connected) << i;
            EXPECT_TRUE(sim.waitFor("Can't retrieve a CPID", mark, 30000)) << i << sim.out();
        }
        sim.takeOutput();
    }
    for (auto& p : load)
        p->start();

    // Each command waits for its mode; the longest waits are reported.
    std::vector<long> waits;
    std::mt19937 rng(7);
    for (long i = 0; i < commands; ++i) {
        const bool play = i % 2 == 0;
        const long stillsBefore = deck.stills();
        const size_t mark = driver.size();
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(driver.send(eventMsg(logical5(), play ? kEIDPlay : kEIDStop, {})));
        const size_t at =
            driver.seen(sim, issue16(kDeviceTransportMode, logical5(), kUInt16, play ? 1 : 2), mark,
                        framesim::kFieldPacedMs);
        waits.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - sent)
                                              .count()));
        if (at == std::string::npos) {
            // What the device took, and what a one-time issue of the mode
            // brings now: whether the mode is stale or its issue lost.
            std::string why =
                "command " + std::to_string(i) + ": device state " + std::to_string(deck.state()) +
                ", plays " + std::to_string(deck.plays()) + ", stills " +
                std::to_string(deck.stills()) + ", polls " + std::to_string(deck.statusPolls());
            Bytes once = subscribeMsg(3, 0x0103, 0x0001, {{kDeviceTransportMode, 0, logical5()}});
            once[12 + 23] = 1;  // service flag 1: issued once
            const size_t before = driver.size();
            why += driver.send(once) ? "; once sent" : "; once not taken";
            driver.seen(sim, {}, before, 30000);
            why += "; issued since: " + driver.hex(before);
            FAIL() << why << "\n" << driver.hex(mark) << sim.out();
        }
        // The still reached the device.
        if (!play) {
            ASSERT_TRUE(driver.until(sim, [&] { return deck.stills() > stillsBefore; })) << i;
        }
        // The operator holds the state for none, one or two of the device's
        // status polls.
        const long polls = deck.statusPolls() + static_cast<long>(rng() % 3);
        ASSERT_TRUE(driver.until(sim, [&] { return deck.statusPolls() >= polls; })) << i;
    }
    for (auto& p : load)
        p->stop();
    std::sort(waits.begin(), waits.end());
    long sentByLoad = 0;
    for (auto& p : load)
        sentByLoad += p->sent();
    // An operator expects a machine's mode within 6 s of the command.
    const long over6s = std::count_if(waits.begin(), waits.end(), [](long w) { return w > 6000; });
    std::printf(
        "transport under load: %ld panels sent %ld messages; %zu commands, waits "
        "median %ld ms, longest %ld ms, %ld over 6 s\n",
        static_cast<long>(load.size()), sentByLoad, waits.size(), waits[waits.size() / 2],
        waits.back(), over6s);
    EXPECT_TRUE(sim.alive());
}

}  // namespace machine_transport_load_test
