// AMP: the hexadecimal "CMDS" text of one command and the checked decode of
// one reply (no heap allocation expected), the serial frame of a load, a
// Play from the front end to a loopback server's receipt of its text, and a
// panel's Play from its event on the logical machine, through the events
// task, the physical machine and its front end, to the receipt.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "../tests/OwnNetwork.h"
#include "../tests/protocols/FakeAmpServer.h"
#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "config/SrcMachineConfig.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "protocols/AMPEthernetClient.h"
#include "protocols/AMPFrame.h"
#include "runtime/SynchronizationObject.h"

namespace {

void BM_AmpEncodeCommand(benchmark::State& state) {
    const long before = gAllocations.load();
    char text[64];
    for (auto _ : state) {
        amp::CCommand c(0x61, 0x20);
        c.add(0x0F);
        benchmark::DoNotOptimize(amp::cmdsText(c.data(), c.size(), text, sizeof text));
    }
    state.counters["allocs/command"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AmpEncodeCommand);

void BM_AmpDecodeReply(benchmark::State& state) {
    // A status-sense reply of fifteen status bytes.
    static const char kReply[] = "7f20000000010000000000000000000000";
    uint8_t bytes[32];
    const long before = gAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(amp::decodeHex(kReply, sizeof kReply - 1, bytes, sizeof bytes));
    state.counters["allocs/reply"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AmpDecodeReply);

void BM_AmpSerialLoadFrame(benchmark::State& state) {
    const uint8_t tc[4] = {0x00, 0x01, 0x00, 0x00};
    uint8_t out[amp::kMaxCommand + 1];
    const long before = gAllocations.load();
    for (auto _ : state) {
        const amp::CCommand c = amp::loadClipCommand("CLIP1", 5, tc);
        benchmark::DoNotOptimize(amp::serialFrame(c, out, sizeof out));
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AmpSerialLoadFrame);

// One exchange of a command and its reply through the driver's transport
// (the fake server's own work included).
void BM_AmpEthernetExchange(benchmark::State& state) {
    AmpChannelModel model;
    FakeAmpServer server([&](const FakeAmpServer::Bytes& c) { return model.reply(c); });
    CProtocolDebugFlags flags(0);
    CAMPEthernetClient client(nullptr, 1, "SRV", "Vtr1", "", server.address(), 1, flags);
    client.setTcpPort(server.port());
    client.makeConnection();
    const amp::CCommand play(0x20, 0x01);
    for (auto _ : state)
        benchmark::DoNotOptimize(client.ExecuteCmd(play));
}
BENCHMARK(BM_AmpEthernetExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

class FrontEnd : public CSourceMachine {
public:
    FrontEnd(CMachineStatusIF* sink, unsigned port)
        : CSourceMachine(sink, 1, "SRV", "Vtr1", "", plat::inetAddr("127.0.0.1"), 1,
                         machine_protocol::kAmpEthernet, 2, 0),
          mPort(port) {}
    ~FrontEnd() override { close(); }
    CSrcMachineProtocolIF* makeProtocol() override {
        auto* d = static_cast<CAMPEthernetClient*>(CSourceMachine::makeProtocol());
        d->setTcpPort(mPort);
        driver = d;
        return d;
    }
    CAMPEthernetClient* driver = nullptr;

private:
    unsigned mPort;
};

// state.range(0): 1 when the events task's pulse follows the command, as in
// the frame; 0 when the client finds it on its own 60 ms pass.
void BM_AmpPlayToServer(benchmark::State& state) {
    const bool pulse = state.range(0) != 0;
    CSyncEvent signal(false, true, "ExternalMachineSignalEvent");
    AmpChannelModel model;
    FakeAmpServer server([&](const FakeAmpServer::Bytes& c) { return model.reply(c); });
    CMachineStatusIF sinkIF;
    FrontEnd front(&sinkIF, server.port());
    front.open();
    while (!(front.driver && front.driver->isConnected()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const FakeAmpServer::Bytes play{0x20, 0x01};
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        const std::size_t before = server.count(play);
        front.playClip();
        if (pulse)
            signal.pulseEvent();
        while (server.count(play) == before)
            std::this_thread::yield();
    }
    state.SetLabel(pulse ? "pulsed" : "unpulsed");
}
BENCHMARK(BM_AmpPlayToServer)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// The frame's own path: machine 5 configured as AMP Ethernet ("SRV-2" at
// 127.0.0.2, the server on the fixed port 3811 in a network of this
// process's own), held by suite 0's logical machine 5. Each iteration is a
// panel's Play event on the logical machine and the events-task pass that
// follows it (the frame runs that pass on the next field, so a field's wait
// comes on top), until the server has the Play's "CMDS" text.
void BM_AmpPanelPlayToServer(benchmark::State& state) {
    testnet::ownNetwork();
    AmpChannelModel model;
    FakeAmpServer server([&](const FakeAmpServer::Bytes& c) { return model.reply(c); }, "127.0.0.2",
                         CAMPEthernetClient::kPort);
    if (server.port() != CAMPEthernetClient::kPort) {
        state.SkipWithError("port 3811 on 127.0.0.2 cannot be had");
        return;
    }
    ObjMap map;
    CLogicalMachineSuiteMgr suite(nullptr, nullptr, kSuite1);
    CMachineManager manager(nullptr);
    CLogicalSrcMachine& logical = *suite.getLogicalSrcMachine(5);
    logical.attach(manager.getPhysicalMachine(5));
    const CDeviceID did(static_cast<eExternalDeviceType>(8), CInstanceID(5));
    CSrcMachineConfig config(did, &map);
    CPISetData protocol(kPIDVtrIfProtocol, did.getID(), kCpl2Absolute, true);
    protocol.setVal(static_cast<short>(machine_protocol::kAmpEthernet));
    config.setAbs(protocol);
    CPISetData address(kPIDOmnibusDeviceIPAddress, did.getID(), kCpl2Absolute, true);
    address.setVal(static_cast<unsigned long>(plat::inetAddr("127.0.0.2")));
    config.setAbs(address);
    config.setName("SRV-2");
    CFrameMsg update;
    update.setOpAction(CSrcMachineConfig::kActionUpdate);
    update.setVoidPtr(&config);
    manager.getPhysicalMachine(5)->processMsg(update);
    // On line once the client polls the channel's status.
    if (!server.waitFor({0x61, 0x20, 0x0F}, 10000)) {
        state.SkipWithError("the machine never came on line");
        return;
    }
    CMachineCtrlEventsTask& task = *manager.getMachineCtrlEventsTask();
    CpiEventData play(CLogicalSrcMachine::kEIDPlay, logical.getDevice().getID());
    const FakeAmpServer::Bytes wire{0x20, 0x01};
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        const std::size_t before = server.count(wire);
        logical.enjoyEvent(play);
        task.purgeMachineCtrlEventsQ();
        while (server.count(wire) == before)
            std::this_thread::yield();
    }
    manager.getPhysicalMachine(5)->close();
}
BENCHMARK(BM_AmpPanelPlayToServer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
