// The macro manager's gate sits in front of every panel set of a suite.
#include <benchmark/benchmark.h>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "ids/SuiteID.h"
#include "macros/FrFeatureMacroMgr.h"
#include "panellink/CPISetData.h"

static void BM_MacroGatePanelSet(benchmark::State& state) {
    ObjMap a;
    ObjMap b;
    const CDeviceID did(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0));
    CFrFeatureMacroMgr mgr(did, kSuite1, &a, &b, nullptr);
    CPISetData data(static_cast<PIDType>(4158), 0x01000101ul, kCpl2Absolute, true);
    data.setSurfaceIdx(kSurfaceB);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeSetParamVal);
    msg.setTargetDID(CDeviceID(0x01000101ul));
    msg.setCPIData(&data);
    for (auto _ : state)
        benchmark::DoNotOptimize(mgr.processIncomingMsg(msg, false));
}
BENCHMARK(BM_MacroGatePanelSet);
