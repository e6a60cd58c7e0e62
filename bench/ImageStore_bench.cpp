// The image store's per-field pass with both suites' logical image stores
// registered and filled (100 cached images each): the manager's per-field
// entry (the dual-port exchange, then each suite's channel pass), and the
// manager thread's pass (status execution and the job list) kept outside the
// timing every 64 fields. Allocations are counted per field.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreManager.h"
#include "imagestore/ImageStoreServices.h"
#include "imagestore/IsSharedMemory.h"
#include "imagestore/LogicalImageStoreManager.h"
#include "ids/SuiteID.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/PelagorReportFacility.h"

namespace {

// Derives from CFieldInterrupt to reach its field counter, which next() advances by hand, one step
// for each simulated field.
struct FieldTick : CFieldInterrupt {
    static void next() { mFieldCount.fetch_add(1); }
};

void BM_ImageStoreSuitesField(benchmark::State& state) {
    CPelagorReportFacility quiet(nullptr);
    CReportFacility* before = pErrorLogReportFacility;
    pErrorLogReportFacility = &quiet;
    // The mode is process-wide, so the old value is kept and put back at the end for the
    // benchmarks that follow.
    const eReportingMode infoMode = CPelagorReportFacility::getReportingMode(kReportInformation);
    CPelagorReportFacility::setReportingMode(kReportInformation, kReportingOff, kReportScopeAll,
                                             nullptr);

    // The library may call this function several times, so an instance left behind goes first and
    // the engine memory is reset before the library starts.
    CFiImageStoreIO::destroyInstance();
    resetBuiltinEngineMemory();
    CFiImageStoreIO::startLibrary(&builtinEngineLibrary());
    CFiImageStoreIO* io = CFiImageStoreIO::instance();
    io->setIseSimulateMode(true);
    auto* services = new CImageStoreServices();
    auto* manager = new CImageStoreManager(nullptr);
    io->open(nullptr, nullptr);
    io->postInitialization();
    CLogicalImageStoreManager suites[2] = {{nullptr, kSuite1}, {nullptr, kSuite2}};
    for (auto& suite : suites) {
        suite.init();
        // Both suites get images 1 to 100. The item lives for a single pass of the loop, so the
        // address given to addImage is good only during that call.
        for (unsigned long id = 1; id <= 100; ++id) {
            CImageMetadataItem item(kRefType1080, 60);
            item.setImageID(id);
            suite.addImage(&item);
        }
    }
    // Opening takes the exchange of some fields; the loop stops as soon as the engine is open and
    // gives up after 20.
    for (int i = 0; i < 20 && !manager->isIseOpen(); ++i) {
        FieldTick::next();
        manager->doFieldProcessing(false);
    }
    // This does not return: the timed loop then runs no iterations, fields stays 0 and the
    // teardown below is still carried out.
    if (!manager->isIseOpen())
        state.SkipWithError("engine did not open");

    long fields = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long start = gAllocations.load();
        FieldTick::next();
        manager->doFieldProcessing(false);
        // Added up before runPass, so allocations of the thread's pass stay out of the figure just
        // as its time does.
        allocations += gAllocations.load() - start;
        if (++fields % 64 == 0) {
            state.PauseTiming();
            manager->runPass();
            state.ResumeTiming();
        }
    }
    state.counters["allocs/field"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(fields ? fields : 1));
    manager->purgeMessageQueues();
    // The suites are locals that live until the function returns, longer than the manager, so they
    // are withdrawn while it still exists.
    for (auto& suite : suites)
        manager->registerLogicalManager(suite.getFeatureSuiteID(), nullptr);
    // The manager goes before the link is closed, and the services before the link's instance is
    // destroyed.
    delete manager;
    io->close();
    delete services;
    CFiImageStoreIO::destroyInstance();
    CPelagorReportFacility::setReportingMode(kReportInformation, infoMode, kReportScopeAll,
                                             nullptr);
    pErrorLogReportFacility = before;
}
BENCHMARK(BM_ImageStoreSuitesField)->Unit(benchmark::kMicrosecond);

}  // namespace
