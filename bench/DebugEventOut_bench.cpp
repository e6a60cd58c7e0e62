// The cost of one debug event report at a reporting site: switched off (the
// check alone, on every hot path) and switched on (formatted and printed;
// the printed lines go to /dev/null while the loop runs).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "frame/mainframe/api/SysManage/DebugEventOut.h"

namespace {

CDebugEventOut* const gOut = CDebugEventOut::create();

// Standard output to /dev/null for the object's lifetime.
class QuietStdout {
public:
    QuietStdout() : mSaved(dup(1)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(mSaved, 1);
        close(mSaved);
    }

private:
    int mSaved;
};

void BM_ReportSwitchedOff(benchmark::State& state) {
    gOut->disableEvent(kDbgRclRx);
    int printed = 0;
    for (auto _ : state) {
        if (gOut->isEnabled(kDbgRclRx, kSeverityInfo))
            printed += gOut->report(kDbgRclRx, kSeverityInfo, __FILE__, __LINE__,
                                    "client %d sent %d bytes", 3, 120);
        benchmark::DoNotOptimize(printed);
    }
}
BENCHMARK(BM_ReportSwitchedOff);

void BM_ReportSwitchedOn(benchmark::State& state) {
    gOut->enableEvent(kDbgRclRx);
    gOut->setSeverityLevel(kSeverityDebug);
    for (int t = 0; t < kDisplayNumTypes; ++t) {
        if (state.range(0))
            gOut->enableDisplayType(t);
        else if (t != kDisplayText)
            gOut->disableDisplayType(t);
    }
    int printed = 0;
    {
        QuietStdout quiet;
        for (auto _ : state) {
            if (gOut->isEnabled(kDbgRclRx, kSeverityInfo))
                printed += gOut->report(kDbgRclRx, kSeverityInfo, __FILE__, __LINE__,
                                        "client %d sent %d bytes", 3, 120);
            benchmark::DoNotOptimize(printed);
        }
    }
    gOut->disableEvent(kDbgRclRx);
    gOut->setDefaultLevel();
    gOut->setDefaultDisplayTypes();
}
// 0: the default line (text only); 1: every piece of the line.
BENCHMARK(BM_ReportSwitchedOn)->Arg(0)->Arg(1);

}  // namespace
