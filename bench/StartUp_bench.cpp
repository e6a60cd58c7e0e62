// Time of a whole start-up: the simulator is started in a temporary frame
// disk and timed until it reports "SWITCHER FULLY OPERATIONAL", 15 times.
// The empty disk is emptied before each start; the written disk is made
// the way a frame leaves it: a first start runs until every settings file
// is saved (the system configuration, both suites' source rules and
// profiles, the four panel preferences: about 2 MiB). Each start's figure
// is in the label. The simulator is found beside the benchmark's build
// folder, or at $VFRAME_SIM.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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

// The settings files a running frame saves to its disk.
constexpr const char* kSettingsFiles[] = {"SysConfg.nva", "SrcRls.nva",   "SrcRls2.nva",
                                          "SuitePrf.nva", "Suit2Prf.nva", "PanelPrf.nva",
                                          "Panl2Prf.nva", "Panl3Prf.nva", "Panl4Prf.nva"};

// The settings files' bytes on disk, or -1 while one is missing.
long settingsBytes(const std::string& disk) {
    long bytes = 0;
    for (const char* name : kSettingsFiles) {
        std::error_code ec;
        const auto size = fs::file_size(fs::path(disk) / "V_FRAME" / "boot1" / "NV" / name, ec);
        if (ec)
            return -1;
        bytes += static_cast<long>(size);
    }
    return bytes;
}

// Runs the simulator on disk until every settings file is saved and their
// sizes have stood for a second; the bytes saved, or -1.
long writeDisk(const std::string& disk) {
    framesim::SimProcess sim(simulatorPath(), disk);
    if (!sim.started() || !sim.waitFor("SWITCHER FULLY OPERATIONAL", 0, 60000))
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    long last = -1;
    int stood = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Drains what the simulator prints meanwhile.
        pollfd p{sim.fd(), POLLIN, 0};
        if (poll(&p, 1, 100) > 0 && !sim.drain())
            return -1;
        const long bytes = settingsBytes(disk);
        stood = bytes >= 0 && bytes == last ? stood + 1 : 0;
        last = bytes;
        if (stood >= 10)
            return bytes;
    }
    return -1;
}

void runStartUps(benchmark::State& state, bool writtenDisk) {
    char tmpl[] = "/tmp/vframe-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string disk = tmpl;
    double saves = 0, full = 0;
    const long written = writtenDisk ? writeDisk(disk) : 0;
    if (written < 0) {
        state.SkipWithError("the simulator did not save its settings files");
        return;
    }
    double savesSum = 0;
    std::vector<double> starts;
    for (auto _ : state) {
        if (!writtenDisk) {
            std::error_code ec;
            fs::remove_all(disk + "/V_FRAME", ec);
        }
        if (!startOnce(disk, saves, full)) {
            state.SkipWithError("the simulator did not become fully operational");
            break;
        }
        state.SetIterationTime(full);
        savesSum += saves;
        starts.push_back(1000.0 * full);
    }
    if (!starts.empty()) {
        const double runs = static_cast<double>(starts.size());
        double sum = 0;
        std::string label = "start-ups, ms:";
        for (double ms : starts) {
            sum += ms;
            char text[16];
            std::snprintf(text, sizeof text, " %.0f", ms);
            label += text;
        }
        std::vector<double> sorted = starts;
        std::sort(sorted.begin(), sorted.end());
        state.counters["nv_saves_enabled_ms"] = 1000.0 * savesSum / runs;
        state.counters["fully_operational_ms"] = sum / runs;
        state.counters["fully_operational_median_ms"] = sorted[sorted.size() / 2];
        state.counters["fully_operational_max_ms"] = sorted.back();
        state.counters["settings_kB"] = static_cast<double>(written) / 1024.0;
        state.SetLabel(label);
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

BENCHMARK(BM_StartUpEmptyDisk)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpFromWrittenDisk)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
