// The tally's share of a field: both suites on all nine M/Es, every keyer
// on, re-entries four deep, all six calculators on four tributaries and 48
// outputs mapped. The first run is the calculation alone (its heap
// allocations per field are counted); the second adds the Ethernet step
// with three subscribed clients while every engineering and logical
// source is renamed, again and again. mean_us and p99_us are per field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/tally/FakeTallyFrame.h"
#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "fileops/xml/FileOpsFlags.h"
#include "ids/DeviceID.h"
#include "platform/Socket.h"
#include "tally/EthernetTallyMgr.h"
#include "tally/FrameTallyCalc.h"
#include "tally/FrameTallyMgr.h"

namespace {

using talltest::FakeETallyFrame;
using talltest::FakeTallyFrame;

void buildFrame(FakeTallyFrame& frame) {
    // Suite 0 holds ME1 to ME4 and PGM on slots 0 to 4, suite 1 ME1 to ME4
    // on slots 5 to 8.
    const int logical[9] = {0, 1, 2, 4, 3, 0, 1, 2, 4};
    for (int s = 0; s < 9; ++s) {
        frame.hold(s, logical[s], s < 5 ? 0 : 1);
        CTallyMEState& me = frame.me[s];
        for (int k = 0; k < 6; ++k) {
            me.keyerPresent[k] = true;
            me.keyerVisible[k] = true;
            me.keyUtility[k] = 1;
            for (int i : {2 * k, 2 * k + 1}) {
                me.source[i] = static_cast<unsigned short>(1 + 20 * s + i);
                for (auto& row : me.onAir)
                    row[i] = true;
                for (auto& row : me.lookAhead)
                    row[i] = true;
            }
        }
        for (int b = 12; b < 18; ++b)
            frame.onAir(s, b, static_cast<unsigned short>(1 + 20 * s + b));
        me.transitionUtility = 3;
    }
    // Re-entries: each of slots 4, 0, 1, 2 takes the next one's program.
    const int chain[5] = {4, 0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        frame.me[chain[i]].source[13] =
            static_cast<unsigned short>(tallypt::meOutput(chain[i + 1], 0));
    for (int n = 1; n <= 48; ++n)
        frame.outputs[n] = {static_cast<unsigned short>(n),
                            static_cast<SuiteIDType>(n % 2),
                            n % 3 == 0 ? 1 : 0,
                            n % 40,
                            true,
                            false};
}

void setCalculators(CFrameTallyMgr& tally) {
    for (int k = 2; k <= 5; ++k) {
        CFrameTallyCalc& c = *tally.getCalc(k);
        c.setCalcOn(true);
        c.setCurrentCalculator(k == 2   ? CFrameTallyCalc::kOutput
                               : k == 3 ? CFrameTallyCalc::kLookAhead
                                        : CFrameTallyCalc::kBusIso);
        for (int t = 0; t < 4; ++t) {
            c.setMEOutputTrib(t, static_cast<short>(t));
            c.setMELookAheadTrib(t, static_cast<short>(t));
            c.setBusIsoMETrib(t, static_cast<short>(12 + t));
        }
        c.setCalcLevel(CFrameTallyCalc::kLevelLookAhead, static_cast<short>(k - 2));
        c.setCalcLevel(CFrameTallyCalc::kLevelBusIso, static_cast<short>(k - 2));
    }
}

void report(benchmark::State& state, std::vector<double>& times, long allocations) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    state.counters["mean_us"] = times.empty() ? 0 : sum / static_cast<double>(times.size());
    state.counters["p99_us"] = times.empty() ? 0 : times[times.size() * 99 / 100];
    state.counters["allocs_per_field"] =
        times.empty() ? 0 : static_cast<double>(allocations) / static_cast<double>(times.size());
}

void BM_TallyCalculation(benchmark::State& state) {
    ObjMap map;
    CFileOpsFlags flags;
    auto frame = std::make_unique<FakeTallyFrame>();
    buildFrame(*frame);
    CFrameTallyMgr tally(CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &map, flags,
                         frame.get(), nullptr, -1);
    setCalculators(tally);
    tally.tallyCalcEF();
    std::vector<double> times;
    times.reserve(10000);
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        const auto start = std::chrono::steady_clock::now();
        tally.tallyCalcEF();
        const auto end = std::chrono::steady_clock::now();
        allocations += gAllocations.load() - before;
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    report(state, times, allocations);
}
BENCHMARK(BM_TallyCalculation)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_TallyWithEthernet(benchmark::State& state) {
    ObjMap map;
    CFileOpsFlags flags;
    auto frame = std::make_unique<FakeTallyFrame>();
    auto etally = std::make_unique<FakeETallyFrame>();
    buildFrame(*frame);
    CFrameTallyMgr tally(CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &map, flags,
                         frame.get(), etally.get(), 0);
    setCalculators(tally);
    CEthernetTallyMgr& ethernet = *tally.getEthernetTallyMgr();
    ethernet.initializeConnectionServer();
    ethernet.waitUntilListening(5000);
    // Three clients from 127.0.0.1 to 127.0.0.3, read by a thread of
    // their own.
    std::vector<int> clients;
    for (int i = 0; i < 3; ++i) {
        CEthernetTallyConnection& c = *ethernet.getConnection(i);
        const std::string from = "127.0.0." + std::to_string(i + 1);
        c.setIpAddress(0x7Ful | static_cast<unsigned long>(i + 1) << 24);
        c.setConnectionEnabled(true);
        const int client = plat::socketStream();
        plat::SockAddrIn local{plat::kAfInet, 0, plat::inetAddr(from.c_str())};
        plat::bindSocket(client, local);
        plat::SockAddrIn to{plat::kAfInet, plat::hostToNet16(ethernet.getBoundPort()),
                            plat::inetAddr("127.0.0.1")};
        plat::connectSocket(client, to);
        while (c.getConnectionState() != 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string auth =
            "<ETP><Authentication-Request><Protocol>TM Ethernet Tally</Protocol>"
            "<ProtocolVersion>1.0</ProtocolVersion><AppName>Bench</AppName>"
            "<AppVersion>1</AppVersion><Suite>All</Suite></Authentication-Request></ETP>";
        plat::sendStream(client, auth.data(), static_cast<long>(auth.size()));
        clients.push_back(client);
    }
    std::atomic<bool> end{false};
    std::thread reader([&] {
        char buffer[65536];
        while (!end.load())
            for (int c : clients)
                if (plat::waitReadable(c, 5) == 1)
                    plat::recvStream(c, buffer, sizeof buffer);
    });
    std::vector<double> times;
    times.reserve(10000);
    long field = 0;
    for (auto _ : state) {
        if (field++ % 100 == 0) {
            state.PauseTiming();
            for (int n = 1; n <= 300; ++n)
                etally->engNames[n] = "Src " + std::to_string(field + n);
            ++etally->engChanges;
            for (int s = 0; s < 2; ++s) {
                for (int n = 1; n <= 809; ++n)
                    etally->logicalPanel[s][n] = std::to_string((field + n) % 10000);
                ++etally->logicalChanges[s];
            }
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        tally.tallyCalcEF();
        const auto stop = std::chrono::steady_clock::now();
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    end = true;
    reader.join();
    for (int c : clients)
        plat::closeSocket(c);
    report(state, times, 0);
}
BENCHMARK(BM_TallyWithEthernet)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
