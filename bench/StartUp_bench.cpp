// Time of a whole start-up: the simulator is started in a temporary frame
// disk and timed until it reports "SWITCHER FULLY OPERATIONAL". The
// simulator is found beside the benchmark's build folder, or at $VFRAME_SIM.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../tests/frame/mainframe/vorquilla/SimProcess.h"
#include "BenchSimulator.h"

namespace fs = std::filesystem;

namespace {

using bench_sim::simulatorPath;

// Starts the simulator in disk and answers the seconds until each text
// appeared (negative when it did not within the limit).
bool startOnce(const std::string& disk, double& savesEnabled, double& fullyOperational) {
    const auto start = std::chrono::steady_clock::now();
    framesim::SimProcess sim(simulatorPath(), disk);
    if (!sim.started())
        return false;
    savesEnabled = fullyOperational = -1.0;
    const auto deadline = start + std::chrono::seconds(60);
    while (fullyOperational < 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        pollfd p{sim.fd(), POLLIN, 0};
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        if (poll(&p, 1, left) <= 0 || !sim.drain())
            break;
        const std::string& text = sim.out();
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (savesEnabled < 0 && text.find("NON VOLATILE SAVES ENABLED") != std::string::npos)
            savesEnabled = t;
        if (text.find("SWITCHER FULLY OPERATIONAL") != std::string::npos)
            fullyOperational = t;
    }
    return fullyOperational >= 0;
}

void runStartUps(benchmark::State& state, bool warmDisk) {
    char tmpl[] = "/tmp/vframe-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string disk = tmpl;
    double saves = 0, full = 0;
    if (warmDisk && !startOnce(disk, saves, full)) {
        state.SkipWithError("the simulator did not become fully operational");
        return;
    }
    double savesSum = 0, fullSum = 0;
    long runs = 0;
    for (auto _ : state) {
        if (!warmDisk) {
            std::error_code ec;
            fs::remove_all(disk + "/V_FRAME", ec);
        }
        if (!startOnce(disk, saves, full)) {
            state.SkipWithError("the simulator did not become fully operational");
            break;
        }
        state.SetIterationTime(full);
        savesSum += saves;
        fullSum += full;
        ++runs;
    }
    if (runs > 0) {
        state.counters["nv_saves_enabled_ms"] = 1000.0 * savesSum / runs;
        state.counters["fully_operational_ms"] = 1000.0 * fullSum / runs;
    }
    std::error_code ec;
    fs::remove_all(disk, ec);
}

void BM_StartUpEmptyDisk(benchmark::State& state) {
    runStartUps(state, false);
}

void BM_StartUpFromWrittenDisk(benchmark::State& state) {
    runStartUps(state, true);
}

}  // namespace

BENCHMARK(BM_StartUpEmptyDisk)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpFromWrittenDisk)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
