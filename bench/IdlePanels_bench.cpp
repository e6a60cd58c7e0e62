// What idle panels cost the frame: the simulator is started in a temporary
// frame disk, in a network of this process's own, and once it is fully
// operational N panels connect over loopback and subscribe; then, while the
// panels only answer and keep their links alive, the simulator's process
// CPU is read over a window. cpu_pct is its CPU as a share of one core
// (0 panels: the idle frame alone). The simulator is found beside the
// benchmark's build folder, or at $VFRAME_SIM.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/OwnNetwork.h"
#include "../tests/frame/mainframe/vorquilla/SimProcess.h"
#include "../tests/panellink/TestPanel.h"
#include "BenchSimulator.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kMonitorPort = 5000;
// A parameter every panel may subscribe to: the system state's alarm levels.
constexpr unsigned kAlarmActiveLevels = 6026;
constexpr unsigned long kSysStateDid = 0x01000001ul;
constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kWindow = std::chrono::seconds(10);

using bench_sim::simulatorPath;

// The process's user and system CPU so far, in seconds; negative when it
// cannot be read.
double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool waitOperational(framesim::SimProcess& sim) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (sim.out().find("SWITCHER FULLY OPERATIONAL") == std::string::npos) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        pollfd p{sim.fd(), POLLIN, 0};
        if (poll(&p, 1, 100) < 0 || ((p.revents & POLLIN) != 0 && !sim.drain()))
            return false;
    }
    return true;
}

// Every panel answers what came and keeps its link alive, for the time
// given; the simulator's output is taken meanwhile so that it never blocks.
void servePanels(framesim::SimProcess& sim,
                 std::vector<std::unique_ptr<paneltest::Panel>>& panels,
                 std::chrono::steady_clock::duration forTime) {
    const auto end = std::chrono::steady_clock::now() + forTime;
    while (std::chrono::steady_clock::now() < end) {
        for (auto& panel : panels)
            panel->quiet(5);
        pollfd p{sim.fd(), POLLIN, 0};
        if (poll(&p, 1, panels.empty() ? 100 : 0) > 0)
            sim.drain();
    }
}

void BM_IdlePanels(benchmark::State& state) {
    testnet::ownNetwork();
    const int count = static_cast<int>(state.range(0));
    char tmpl[] = "/tmp/vframe-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string disk = tmpl;
    for (auto _ : state) {
        framesim::SimProcess sim(simulatorPath(), disk);
        if (!sim.started() || !waitOperational(sim)) {
            state.SkipWithError("the simulator did not become fully operational");
            break;
        }
        std::vector<std::unique_ptr<paneltest::Panel>> panels;
        bool connected = true;
        for (int i = 0; i < count && connected; ++i) {
            auto panel = std::make_unique<paneltest::Panel>();
            const uint16_t port =
                panel->ok() ? panel->connect(kMonitorPort, "IdlePanel" + std::to_string(i)) : 0;
            connected =
                port != 0 &&
                panel->send(port, paneltest::subscribeMsg(3, 0x0100 + static_cast<unsigned>(i), 1,
                                                          {{kAlarmActiveLevels, 0, kSysStateDid}})) &&
                panel->receive().has_value();
            panels.push_back(std::move(panel));
            pollfd p{sim.fd(), POLLIN, 0};
            if (poll(&p, 1, 0) > 0)
                sim.drain();
        }
        if (!connected) {
            state.SkipWithError("a panel was not connected and subscribed");
            break;
        }
        servePanels(sim, panels, kSettle);
        const double before = processCpuSeconds(sim.pid());
        const auto start = std::chrono::steady_clock::now();
        servePanels(sim, panels, kWindow);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double after = processCpuSeconds(sim.pid());
        if (before < 0 || after < 0) {
            state.SkipWithError("the simulator's CPU time could not be read");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["cpu_pct"] = 100.0 * (after - before) / seconds;
        state.counters["panels"] = count;
    }
    std::error_code ec;
    fs::remove_all(disk, ec);
}

}  // namespace

BENCHMARK(BM_IdlePanels)
    ->ArgName("panels")
    ->Arg(0)
    ->Arg(10)
    ->Arg(90)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
