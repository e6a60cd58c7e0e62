// VDCP: building and decoding one frame (no heap allocation expected), and a
// Play from the front end to a loopback server's receipt of its frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AllocationCounter.h"
#include "config/SrcMachineConfig.h"

using namespace machine_protocol;
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "platform/Socket.h"
#include "protocols/VDCPFrame.h"
#include "protocols/VDCPProtocol.h"

namespace {

void BM_VdcpBuildFrame(benchmark::State& state) {
    const long before = gAllocations.load();
    for (auto _ : state) {
        vdcp::CFrameBuilder f(0x20, 0x25);
        f.addId("CLIP0001", true);
        f.addTimecodeBcd(0x10, 0x20, 0x30, 0x01);
        f.addTimecodeBcd(0x00, 0x00, 0x01, 0x00);
        benchmark::DoNotOptimize(f.finish());
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VdcpBuildFrame);

void sink(void* c, const char*, bool) {
    ++*static_cast<int*>(c);
}

void BM_VdcpDecodeList(benchmark::State& state) {
    uint8_t reply[] = {0x02, 0x14, 0x30, 0x91, 0x00, 0x00, 'C', 'L', 'I', 'P', '1', ' ',
                       ' ',  ' ',  'C',  'L',  'I',  'P',  '2', ' ', ' ', ' ', 0x00};
    char id[50];
    uint8_t active[] = {0x02, 0x0B, 0x30, 0x87, 0x01, 'C', 'L', 'I', 'P', '1', ' ', ' ', ' ', 0};
    const long before = gAllocations.load();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vdcp::decodeIdList(reply, sizeof reply, true, true, sink, &n));
        benchmark::DoNotOptimize(vdcp::decodeActiveId(active, sizeof active, true, id, sizeof id));
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VdcpDecodeList);

// A loopback server that ACKs everything and open port with "granted".
class Server {
public:
    Server() {
        plat::socketStartup(0x0101);
        mListen = plat::socketStream();
        plat::SockAddrIn a{plat::kAfInet, 0, plat::inetAddr("127.0.0.1")};
        plat::bindSocket(mListen, a);
        plat::listenSocket(mListen, 1);
        plat::SockAddrIn b{};
        plat::getSocketName(mListen, &b);
        port = plat::netToHost16(b.sin_port);
        mThread = std::thread([this] { serve(); });
    }
    ~Server() {
        mStop = true;
        plat::closeSocket(mListen);
        mThread.join();
    }
    unsigned port = 0;
    std::atomic<long> plays{0};

private:
    bool readExact(plat::SocketHandle s, uint8_t* p, long n) {
        long got = 0;
        while (got < n && !mStop) {
            if (plat::waitReadable(s, 50) <= 0)
                continue;
            const long r = plat::recvStream(s, p + got, n - got);
            if (r <= 0)
                return false;
            got += r;
        }
        return got == n;
    }
    void serve() {
        while (!mStop) {
            if (plat::waitReadable(mListen, 50) <= 0)
                continue;
            plat::SocketHandle s = plat::acceptSocket(mListen, nullptr);
            uint8_t f[600];
            while (!mStop && readExact(s, f, 2) && readExact(s, f + 2, f[1] + 1)) {
                if (f[2] == 0x10 && f[3] == 0x01)
                    plays.fetch_add(1);
                static const uint8_t granted[] = {0x02, 0x03, 0x30, 0x81, 0x01, 0x00};
                static const uint8_t status[] = {0x02, 0x06, 0x30, 0x85, 0x01, 0x01, 0, 0, 0};
                static const uint8_t ack[] = {0x04};
                if (f[2] == 0x30 && f[3] == 0x01)
                    plat::sendStream(s, granted, sizeof granted);
                else if (f[2] == 0x30 && f[3] == 0x05)
                    plat::sendStream(s, status, sizeof status);
                else
                    plat::sendStream(s, ack, sizeof ack);
            }
            plat::closeSocket(s);
        }
    }
    plat::SocketHandle mListen;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

class FrontEnd : public CSourceMachine {
public:
    FrontEnd(CMahineStatusIF* sink, unsigned port)
        : CSourceMachine(sink, 1, "SRV-1", "1", "", plat::inetAddr("127.0.0.1"), 1, kVdcpEthernet,
                         2, 0),
          mPort(port) {}
    ~FrontEnd() override { close(); }
    CSrcMachineProtocolIF* makeProtocol() override {
        auto* d = static_cast<CVDCPProtocol*>(CSourceMachine::makeProtocol());
        d->setTcpPort(mPort);
        driver = d;
        return d;
    }
    CVDCPProtocol* driver = nullptr;

private:
    unsigned mPort;
};

// state.range(0): 1 when the events task's pulse follows the command, as in
// the frame; 0 when the client finds it on its own 60 ms pass.
void BM_VdcpPlayToServer(benchmark::State& state) {
    const bool pulse = state.range(0) != 0;
    CSyncEvent signal(false, true, "ExternalMachineSignalEvent");
    Server server;
    CMahineStatusIF sinkIF;
    FrontEnd front(&sinkIF, server.port);
    front.open();
    while (!(front.driver && front.driver->isConnected()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto _ : state) {
        // Commands come at most once a frame: the client has finished the
        // last exchange and waits again before the next one is timed.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        const long before = server.plays.load();
        front.playClip();
        if (pulse)
            signal.pulseEvent();
        while (server.plays.load() == before)
            std::this_thread::yield();
    }
    state.SetLabel(pulse ? "pulsed" : "unpulsed");
}
BENCHMARK(BM_VdcpPlayToServer)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

}  // namespace
