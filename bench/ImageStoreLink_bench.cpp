// The image store link's field: the manager's per-field entry (send pass,
// simulated engine, receive pass with status processing) with the engine
// open, both suites and all ten channels given a command every field. The
// manager's queues are drained outside the timing every 64 fields, as its
// thread would. Allocations are counted per field.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreManager.h"
#include "imagestore/ImageStoreServices.h"
#include "imagestore/IsSharedMemory.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/PelagorReportFacility.h"

namespace {

struct FieldTick : CFieldInterrupt {
    static void next() { mFieldCount.fetch_add(1); }
};

void BM_ImageStoreFieldProcessing(benchmark::State& state) {
    // The engine's console lines are switched off for the run.
    CPelagorReportFacility quiet(nullptr);
    CReportFacility* before = pErrorLogReportFacility;
    pErrorLogReportFacility = &quiet;
    const eReportingMode infoMode = CPelagorReportFacility::getReportingMode(kReportInformation);
    CPelagorReportFacility::setReportingMode(kReportInformation, kReportingOff, kReportScopeAll,
                                             nullptr);

    CFiImageStoreIO::destroyInstance();
    resetBuiltinEngineMemory();
    CFiImageStoreIO::startLibrary(&builtinEngineLibrary());
    CFiImageStoreIO* io = CFiImageStoreIO::instance();
    io->setIseSimulateMode(true);
    auto* services = new CImageStoreServices();
    auto* manager = new CImageStoreManager(nullptr);
    CImageStoreDPM* dpm = services->getDPMbuffer();
    io->open(nullptr, nullptr);
    io->postInitialization();
    for (int i = 0; i < 20 && !manager->isIseOpen(); ++i) {
        FieldTick::next();
        manager->doFieldProcessing(false);
    }
    if (!manager->isIseOpen())
        state.SkipWithError("engine did not open");

    long fields = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long start = gAllocations.load();
        for (unsigned short ch = 1; ch <= 10; ++ch)
            manager->stopClip(ch);
        dpm->setPath(0, "SUITE1/stills");
        dpm->setPath(1, "SUITE2/stills");
        FieldTick::next();
        manager->doFieldProcessing(false);
        allocations += gAllocations.load() - start;
        if (++fields % 64 == 0) {
            state.PauseTiming();
            manager->purgeMessageQueues();
            state.ResumeTiming();
        }
    }
    state.counters["allocs/field"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(fields ? fields : 1));
    manager->purgeMessageQueues();
    delete manager;
    io->close();
    delete services;
    CFiImageStoreIO::destroyInstance();
    CPelagorReportFacility::setReportingMode(kReportInformation, infoMode, kReportScopeAll,
                                             nullptr);
    pErrorLogReportFacility = before;
}
BENCHMARK(BM_ImageStoreFieldProcessing)->Unit(benchmark::kMicrosecond);

}  // namespace
