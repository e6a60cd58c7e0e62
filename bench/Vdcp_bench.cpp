// VDCP: building and decoding one frame (no heap allocation expected), a
// Play from the front end to a loopback server's receipt of its frame, and
// a panel's Play from its event on the logical machine, through the events
// task, the physical machine and its front end, to the receipt.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../tests/OwnNetwork.h"
#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "config/SrcMachineConfig.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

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

// A loopback server that ACKs everything and open port with "granted"; on
// a port of the system's choice, or at the address and port given.
class Server {
public:
    explicit Server(const char* address = "127.0.0.1", unsigned at = 0) {
        plat::socketStartup(0x0101);
        mListen = plat::socketStream();
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(static_cast<uint16_t>(at)),
                           plat::inetAddr(address)};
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
    std::atomic<long> polls{0};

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
                if (f[2] == 0x30 && f[3] == 0x05)
                    polls.fetch_add(1);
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
    FrontEnd(CMachineStatusIF* sink, unsigned port)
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
    CMachineStatusIF sinkIF;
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

// The frame's own path: machine 1 configured as VDCP Ethernet ("SRV-1" at
// 127.0.0.2, the server on the fixed port 8000 in a network of this
// process's own), held by suite 0's logical machine 1. Each iteration is a
// panel's Play event on the logical machine and the events-task pass that
// follows it (the frame runs that pass on the next field, so a field's wait
// comes on top), until the server has the Play frame.
void BM_VdcpPanelPlayToServer(benchmark::State& state) {
    testnet::ownNetwork();
    Server server("127.0.0.2", CVDCPProtocol::kPort);
    if (server.port != CVDCPProtocol::kPort) {
        state.SkipWithError("port 8000 on 127.0.0.2 cannot be had");
        return;
    }
    ObjMap map;
    CLogicalMachineSuiteMgr suite(nullptr, nullptr, kSuite1);
    CMachineManager manager(nullptr);
    CLogicalSrcMachine& logical = *suite.getLogicalSrcMachine(1);
    logical.attach(manager.getPhysicalMachine(1));
    const CDeviceID did(static_cast<eExternalDeviceType>(8), CInstanceID(1));
    CSrcMachineConfig config(did, &map);
    CPISetData protocol(kPIDVtrIfProtocol, did.getID(), kCpl2Absolute, true);
    protocol.setVal(static_cast<short>(kVdcpEthernet));
    config.setAbs(protocol);
    CPISetData address(kPIDOmnibusDeviceIPAddress, did.getID(), kCpl2Absolute, true);
    address.setVal(static_cast<unsigned long>(plat::inetAddr("127.0.0.2")));
    config.setAbs(address);
    config.setName("SRV-1");
    CFrameMsg update;
    update.setOpAction(CSrcMachineConfig::kActionUpdate);
    update.setVoidPtr(&config);
    manager.getPhysicalMachine(1)->processMsg(update);
    // On line once the receive task polls the port status.
    for (int i = 0; i < 2000 && server.polls.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (server.polls.load() == 0) {
        state.SkipWithError("the machine never came on line");
        return;
    }
    CMachineCtrlEventsTask& task = *manager.getMachineCtrlEventsTask();
    CpiEventData play(CLogicalSrcMachine::kEIDPlay, logical.getDevice().getID());
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        const long before = server.plays.load();
        logical.enjoyEvent(play);
        task.purgeMachineCtrlEventsQ();
        while (server.plays.load() == before)
            std::this_thread::yield();
    }
    manager.getPhysicalMachine(1)->close();
}
BENCHMARK(BM_VdcpPanelPlayToServer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
