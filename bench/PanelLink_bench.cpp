// Panels on loopback connected through the connection monitor, each
// subscribed to one parameter: the time of one issue pass, and the time from
// a panel's set to the issue having reached every subscribed panel, for 1, 10
// and 90 panels.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "NullPanels.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "api/cpi/SysCPLIF.h"
#include "frame/mainframe/api/SysManage/ConnectionMonitorTask.h"
#include "ids/DeviceID.h"
#include "panellink/CommsMgrTask.h"
#include "panellink/CpiSubscribeMsg.h"
#include "panellink/IssueMgr.h"
#include "panellink/IssueMgrTask.h"
#include "platform/Socket.h"
#include "runtime/SynchronizationObject.h"
#include "system/SuiteComm.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The one parameter everything here uses. The panels subscribe to it, their sets name it and the
// stand-alone measurement registers its own copy under the same IDs.
constexpr unsigned short kPid = 0x1153;
constexpr unsigned long kDid = 0x7E010001ul;
// Upper limit for a single wait on a panel, so that a lost message fails the benchmark instead of
// hanging it.
constexpr int kWaitMs = 5000;

// Appends the low 16 bits with the high byte first: 0x1153 becomes 0x11, 0x53.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}

// Puts a 12-byte header in front of the body: 2, the token, 0, the body length and a 32-bit sum of
// these in two words. Token 31 with a 6-byte body gives 2 + 31 + 6 = 39.
Bytes cpi(unsigned token, const Bytes& body) {
    Bytes m = {0, 2};
    put16(m, token);
    put16(m, 0);
    put16(m, static_cast<unsigned>(body.size()));
    unsigned long sum = 2 + token + body.size();
    put16(m, static_cast<unsigned>(sum >> 16));
    put16(m, static_cast<unsigned>(sum & 0xFFFF));
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// The outer frame of each datagram: token and sequence number, then the payload. The panels use
// token 1 to synchronise, 2 to acknowledge and 4 for data.
Bytes rdp(unsigned token, unsigned seq, const Bytes& payload = {}) {
    Bytes d;
    put16(d, token);
    put16(d, seq);
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

plat::SockAddrIn loopback(uint16_t port) {
    return plat::SockAddrIn{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr("127.0.0.1")};
}

plat::SocketHandle bindUdp(uint16_t port) {
    plat::SocketHandle s = plat::socketDatagram();
    // A socket that can't be bound is closed here, so the caller gets either a bound socket or
    // kInvalidSocket and has nothing to clean up.
    if (s != plat::kInvalidSocket && plat::bindSocket(s, loopback(port)) != 0) {
        plat::closeSocket(s);
        return plat::kInvalidSocket;
    }
    return s;
}

// A panel: sends from its even port, takes the frame's DATA on the odd one
// on a thread of its own, which acknowledges and notes the issued value.
class Panel {
public:
    Panel() {
        // A pair found free can be taken by another process before it is bound. If either port
        // fails, both are closed and another pair is tried, up to 50 times.
        for (int i = 0; i < 50 && mOdd == plat::kInvalidSocket; ++i) {
            mPort = CPortPairPool::findFreePair();
            mEven = bindUdp(mPort);
            mOdd = bindUdp(static_cast<uint16_t>(mPort + 1));
            if (mEven == plat::kInvalidSocket || mOdd == plat::kInvalidSocket) {
                closeAll();
            }
        }
        // Started last, because the thread reads mOdd without a lock and the handle must not
        // change once it runs.
        mReader = std::thread([this] { readLoop(); });
    }
    ~Panel() {
        // The reader looks at the flag at least every 50 ms when idle. It is joined before the
        // sockets close, so it never waits on a closed handle.
        mEnd = true;
        mReader.join();
        closeAll();
    }

    // Starts a conversation with a port. The sequence returns to 0 on its acknowledgement, so the
    // next data message carries 1. It is needed again for each new port.
    bool sync(uint16_t to) {
        for (int i = 0; i < 20; ++i) {
            Bytes d = rdp(1, 0);
            plat::sendTo(mEven, d.data(), static_cast<long>(d.size()), loopback(to));
            if (waitAck(0)) {
                mSeq = 0;
                return true;
            }
        }
        return false;
    }
    bool send(uint16_t to, const Bytes& payload) {
        // Retries repeat the same sequence number, so they remain one message to the receiver.
        // mSeq moves on only after the acknowledgement, and the cast wraps 65535 to 0.
        uint16_t seq = static_cast<uint16_t>(mSeq + 1);
        Bytes d = rdp(4, seq, payload);
        for (int i = 0; i < 20; ++i) {
            plat::sendTo(mEven, d.data(), static_cast<long>(d.size()), loopback(to));
            if (waitAck(seq)) {
                mSeq = seq;
                return true;
            }
        }
        return false;
    }
    uint16_t waitReplyPort() {
        std::unique_lock<std::mutex> g(mLock);
        // On a timeout the port is still 0, which the caller takes as failure.
        mChanged.wait_for(g, std::chrono::milliseconds(kWaitMs),
                          [this] { return mReplyPort != 0; });
        return mReplyPort;
    }
    bool waitValue(int value, int ms = kWaitMs) {
        std::unique_lock<std::mutex> g(mLock);
        // Only the latest value is kept, so this waits for an exact match and would miss a value
        // that had already been overwritten.
        return mChanged.wait_for(g, std::chrono::milliseconds(ms), [&] { return mValue == value; });
    }
    uint16_t port() const { return mPort; }

private:
    bool waitAck(uint16_t seq) {
        unsigned char b[64];
        // The 250 ms restart with each datagram. Acknowledgements of other sequence numbers are
        // read and passed over, so a late one from an earlier retry doesn't confirm the wrong
        // message.
        while (plat::waitReadable(mEven, 250) > 0) {
            long n = plat::recvFrom(mEven, b, sizeof b, nullptr);
            if (n >= 4 && (b[0] << 8 | b[1]) == 2 && (b[2] << 8 | b[3]) == seq) {
                return true;
            }
        }
        return false;
    }
    void readLoop() {
        unsigned char b[2048];
        while (!mEnd) {
            // The short timeout lets the loop notice mEnd when no data arrives.
            if (plat::waitReadable(mOdd, 50) <= 0) {
                continue;
            }
            plat::SockAddrIn from{};
            long n = plat::recvFrom(mOdd, b, sizeof b, &from);
            if (n < 4) {
                continue;
            }
            unsigned token = b[0] << 8 | b[1];
            unsigned seq = b[2] << 8 | b[3];
            // A synchronise is acknowledged with 0, anything else with its own number. This
            // happens before the content is examined, so messages the panel doesn't use are
            // acknowledged too.
            Bytes ack = rdp(2, token == 1 ? 0 : seq);
            plat::sendTo(mOdd, ack.data(), 4, from);
            // Data needs the 4-byte outer header and the 12-byte message header before its token
            // can be read.
            if (token != 4 || n < 16) {
                continue;
            }
            const unsigned char* m = b + 4;
            unsigned cpiToken = m[2] << 8 | m[3];
            std::lock_guard<std::mutex> g(mLock);
            if (cpiToken == 31) {
                // The body starts at byte 12 and its second word, at 14, is the port the panel
                // must use from now on.
                mReplyPort = static_cast<uint16_t>(m[14] << 8 | m[15]);
            } else if (cpiToken == 16 && n >= 4 + 34) {
                // The length test above covers the outer header and message bytes up to 33, so
                // both bytes of the value have arrived.
                mValue = m[32] << 8 | m[33];
            }
            mChanged.notify_all();
        }
    }
    void closeAll() {
        if (mEven != plat::kInvalidSocket) {
            plat::closeSocket(mEven);
        }
        if (mOdd != plat::kInvalidSocket) {
            plat::closeSocket(mOdd);
        }
        // Resetting the handles lets the constructor's retry test work and makes a second call
        // harmless.
        mEven = mOdd = plat::kInvalidSocket;
    }

    uint16_t mPort = 0;
    plat::SocketHandle mEven = plat::kInvalidSocket;
    plat::SocketHandle mOdd = plat::kInvalidSocket;
    // Used only by the thread that calls sync and send, so it needs no lock, unlike mReplyPort and
    // mValue, which the reader writes under mLock.
    uint16_t mSeq = 0;
    std::atomic<bool> mEnd{false};
    std::thread mReader;
    std::mutex mLock;
    std::condition_variable mChanged;
    uint16_t mReplyPort = 0;
    // No 16-bit value equals -1, so even a wait for 0 is met only by a real issue.
    int mValue = -1;
};

// The frame side, kept for the whole run. Benchmarks share it and add panels to those already
// connected, so set-up is paid once per panel.
class Frame {
public:
    // Made at the first benchmark; stopped by the program before it leaves.
    static Frame& get() {
        if (instance() == nullptr)
            instance() = new Frame();
        return *instance();
    }
    static void stop() {
        // Deleting null does nothing, so this also works when no benchmark made a frame.
        delete instance();
        instance() = nullptr;
    }
    // The issue task stops first so that no pass runs while the panels go. mParam is a member and
    // is destroyed after this body, so it outlives the resource manager whose map refers to it.
    ~Frame() {
        setTaskRunning(false);
        // The panels hang up first; the resource manager then closes the
        // panel ports and gives up their connections.
        mPanels.clear();
        delete mRm;
    }

    // Connects and subscribes panels until n are subscribed.
    bool ensurePanels(size_t n) {
        // Panels from earlier calls count towards n, so going from 10 to 90 connects 80 more.
        while (mPanels.size() < n) {
            auto panel = std::make_unique<Panel>();
            Bytes connect;
            put16(connect, 1);
            put16(connect, panel->port());
            connect.push_back('P');
            connect.push_back(0);
            if (!panel->sync(mMonitorPort) || !panel->send(mMonitorPort, cpi(31, connect))) {
                return false;
            }
            uint16_t port = panel->waitReplyPort();
            Bytes confirm;
            put16(confirm, 3);
            put16(confirm, port);
            // After 16 zero bytes come eight words and the DID, 36 bytes in all. The last 8 bytes
            // are the parameter record: PID, a zero word and the DID.
            Bytes sub(16, 0);
            for (unsigned v : {0x0102u, 0x0304u, 3u, 2u, 0u, 0u, unsigned(kPid), 0u}) {
                put16(sub, v);
            }
            put16(sub, static_cast<unsigned>(kDid >> 16));
            put16(sub, static_cast<unsigned>(kDid & 0xFFFF));
            // The order matters: the port must be known, the new conversation synchronised and the
            // connection confirmed before the subscription is sent. The first failure ends the
            // chain.
            if (port == 0 || !panel->sync(port) || !panel->send(port, cpi(31, confirm)) ||
                !panel->send(port, cpi(8, sub))) {
                return false;
            }
            // Pushed together with the panel, so mPorts[i] belongs to mPanels[i].
            mPorts.push_back(port);
            mPanels.push_back(std::move(panel));
            // The subscription is dispatched on the scheduler's thread: pass
            // until it is entered and the current value has been issued. The
            // first one shows which suite the panels are in.
            bool issued = false;
            // Up to 100 passes with a wait of 50 ms each, about five seconds before giving up.
            for (int i = 0; i < 100 && !issued; ++i) {
                if (mTask == nullptr) {
                    for (CSuiteComm* comm : mComms) {
                        comm->getIssueMgrTask()->pass();
                        // Until the suite is known both are passed. The one whose manager now
                        // holds a priority 0 subscription becomes mTask, which later passes and
                        // the benchmarks use directly.
                        if (comm->getIssueMgr()->getPriority0Count() > 0) {
                            mTask = comm->getIssueMgrTask();
                        }
                    }
                } else {
                    mTask->pass();
                }
                // A new panel is due the current value, not a change: 0 for the first panel, later
                // whatever the last benchmark left.
                issued = mPanels.back()->waitValue(mValue, 50);
            }
            if (!issued) {
                return false;
            }
        }
        return true;
    }

    // Needs n connected panels. The waits run one after another, but a panel that already has the
    // value returns at once, so the total follows the slowest one.
    bool allHave(int value, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (!mPanels[i]->waitValue(value)) {
                return false;
            }
        }
        return true;
    }

    void setTaskRunning(bool on) {
        if (on && !mTaskRunning) {
            // mTask is set by ensurePanels, so at least one panel must be connected before the
            // task is turned on. Repeated calls with the same state do nothing.
            mTask->start();
        } else if (!on && mTaskRunning) {
            mTask->stop();
        }
        mTaskRunning = on;
    }

    Bytes setMsg(int value) {
        Bytes body;
        put16(body, kPid);
        body.push_back(3);  // UInt16
        body.push_back(0);  // absolute
        put16(body, static_cast<unsigned>(kDid >> 16));
        put16(body, static_cast<unsigned>(kDid & 0xFFFF));
        put16(body, static_cast<unsigned>(value));
        return cpi(6, body);
    }

    int nextValue() {
        // Runs 1 to 100 and then back to 1. Each value differs from the last, so there is always
        // something to issue, and stays within the parameter's limit of 100.
        mValue = mValue % 100 + 1;
        return mValue;
    }

    CParamUInt16 mParam{kPid, kCPLWritable, 0, 0, 100, ""};
    std::vector<std::unique_ptr<Panel>> mPanels;
    std::vector<uint16_t> mPorts;
    CIssueMgrTask* mTask = nullptr;
    int mValue = 0;
    // Stays false if the constructor returns early, which makes the benchmarks skip with an error.
    bool ok = false;

private:
    static Frame*& instance() {
        static Frame* frame = nullptr;
        return frame;
    }
    Frame() {
        mRm = new CSysResourceMgr(nullptr, mReady, false);
        CCommsMgrTask* mgr = CCommsMgrTask::getInstance();
        if (mgr == nullptr) {
            return;
        }
        mgr->setBasePort(0);
        mgr->setMonitorPorts(0, 0);
        if (!mgr->startConnectionMonitors()) {
            return;
        }
        // The monitors were asked for port 0, so the number in use is known only after they have
        // started.
        mMonitorPort = CConnectMonitorTask::getServerPorts().at(0);
        // Registered before any panel connects, so a subscription finds the parameter.
        mRm->getSysContainer()->getObjMapPtr()->registerParamRef(CDeviceID(kDid), &mParam, nullptr);
        for (int s = 0; s < 2; ++s) {
            mComms[s] = mRm->getSuiteComm(static_cast<SuiteIDType>(s));
        }
        ok = mComms[0] != nullptr && mComms[1] != nullptr;
    }

    CSignalingEvent mReady;
    CSysResourceMgr* mRm = nullptr;
    CSuiteComm* mComms[2] = {nullptr, nullptr};
    uint16_t mMonitorPort = 0;
    bool mTaskRunning = false;
};

// The process's resident bytes: an issue delivered should leave them as
// they were.
long residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    // The second field of statm counts resident pages, taken here as 4096 bytes each. If the file
    // can't be read the result is 0.
    return resident * 4096;
}

// The processor time of the calling thread, in microseconds: what a pass
// costs its own thread, without the time other threads had the processor.
double threadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// The issue manager's own work: the same subscriptions to connections that
// take every write at once. Processor microseconds per pass and panel.
double ownWorkPerPanelUs(int panels) {
    // Has a map and parameter of its own, so the measurement leaves the frame's panels and values
    // alone.
    MapChain chain("PanelLinkBenchOwnMap");
    CParamUInt16 param{kPid, kCPLWritable, 0, 0, 100, ""};
    chain.mMap.registerParamRef(CDeviceID(kDid), &param, nullptr);
    unsigned char data[8];
    unsigned char* p = data;
    CCpiMessage::AppendWord(p, static_cast<short>(kPid));
    CCpiMessage::AppendZero(p, 2);
    CCpiMessage::AppendLong(p, static_cast<long>(kDid));
    CIssueMgr mgr(&chain);
    auto conns = subscribeNullPanels(mgr, panels, data, sizeof data);
    constexpr int kPasses = 2000;
    // Read after the subscriptions and their forced first issue, so only the repeated passes are
    // timed.
    const double start = threadCpuUs();
    for (int i = 0; i < kPasses; ++i) {
        // The value changes on every pass, from 1 to 100 and round again, because an unchanged
        // parameter would leave nothing to issue.
        param = static_cast<unsigned short>(i % 100 + 1);
        mgr.generateIssues();
    }
    return (threadCpuUs() - start) / kPasses / panels;
}

void BM_IssuePass(benchmark::State& state) {
    Frame& f = Frame::get();
    const size_t n = static_cast<size_t>(state.range(0));
    // Passes are made by hand here, so the task must not run and take the change first.
    f.setTaskRunning(false);
    if (!f.ok || !f.ensurePanels(n)) {
        state.SkipWithError("panels could not be connected");
        return;
    }
    // Read once the panels are connected, so their own memory isn't charged to the issues.
    const long residentBefore = residentBytes();
    double passesCpuUs = 0;
    for (auto _ : state) {
        const int value = f.nextValue();
        f.mParam = static_cast<unsigned short>(value);
        const double start = threadCpuUs();
        f.mTask->pass();
        passesCpuUs += threadCpuUs() - start;
        // Delivery is checked outside the timed part, but it must finish before the next value is
        // set, or a panel could miss this one.
        state.PauseTiming();
        if (!f.allHave(value, n)) {
            state.SkipWithError("an issue did not arrive");
            break;
        }
        state.ResumeTiming();
    }
    // The pass's processor time per panel beyond the manager's own work is
    // the hand-over to the panel's send thread (and the pass's fixed share).
    const double perPanel =
        passesCpuUs / static_cast<double>(state.iterations()) / static_cast<double>(n);
    const double own = ownWorkPerPanelUs(static_cast<int>(n));
    state.counters["cpu_us_per_panel"] = perPanel;
    state.counters["own_cpu_us_per_panel"] = own;
    // The extra cost as a share of the manager's own: 12 against 8 microseconds gives 0.5.
    state.counters["handover_to_own"] = (perPanel - own) / own;
    state.counters["panels"] = static_cast<double>(n);
    state.counters["resident_bytes_per_issue"] =
        static_cast<double>(residentBytes() - residentBefore) /
        static_cast<double>(state.iterations() * n);
}

void BM_SetToIssueAtEveryPanel(benchmark::State& state) {
    Frame& f = Frame::get();
    const size_t n = static_cast<size_t>(state.range(0));
    f.setTaskRunning(false);
    if (!f.ok || !f.ensurePanels(n)) {
        state.SkipWithError("panels could not be connected");
        return;
    }
    // From here the task issues on its own, so the time includes its wait for the next pass.
    f.setTaskRunning(true);
    for (auto _ : state) {
        const int value = f.nextValue();
        // One panel sets the value and then waits along with the others, as it is subscribed too.
        // The time includes the acknowledgement of the set.
        if (!f.mPanels[0]->send(f.mPorts[0], f.setMsg(value)) || !f.allHave(value, n)) {
            state.SkipWithError("the set did not reach every panel");
            break;
        }
    }
    // Also reached after a failed set, so the task isn't left running for the next benchmark.
    f.setTaskRunning(false);
    state.counters["panels"] = static_cast<double>(n);
}

// Registered by rising panel count because panels are never disconnected between runs: after 90, a
// pass meant for 1 would still issue to all 90.
BENCHMARK(BM_IssuePass)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SetToIssueAtEveryPanel)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IssuePass)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SetToIssueAtEveryPanel)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IssuePass)->Arg(90)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SetToIssueAtEveryPanel)->Arg(90)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ends the panels' threads and the frame while main is still running, before static objects
    // are destroyed.
    Frame::stop();
    return 0;
}
