// One issue pass of a suite's issue manager for 1, 10 and 90 subscribed
// panels, each subscribed to the same 20 parameters, one of which changes
// before every pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "NullPanels.h"
#include "api/cpi/ParamTypes.h"
#include "ids/DeviceID.h"

namespace {

constexpr int kParams = 20;
constexpr unsigned long kDid = 0x00020001ul;

void BM_IssuePass(benchmark::State& state) {
    const int panels = static_cast<int>(state.range(0));
    MapChain chain("IssueMgrBenchMap");
    std::vector<std::unique_ptr<CParamUInt16>> params;
    unsigned char data[kParams * 8];
    for (int i = 0; i < kParams; ++i) {
        auto pid = static_cast<unsigned short>(4000 + i);
        params.push_back(std::make_unique<CParamUInt16>(pid, kCPLWritable, 0, 0, 65535, ""));
        chain.mMap.registerParamRef(CDeviceID(kDid), params.back().get(), nullptr);
        unsigned char* p = data + i * 8;
        CCpiMessage::AppendWord(p, static_cast<short>(pid));
        CCpiMessage::AppendZero(p, 2);
        CCpiMessage::AppendLong(p, static_cast<long>(kDid));
    }
    CIssueMgr mgr(&chain);
    // The first, forced issue of everything comes with the subscriptions.
    auto conns = subscribeNullPanels(mgr, panels, data, sizeof data);

    unsigned short v = 0;
    for (auto _ : state) {
        *params[v % kParams] = static_cast<unsigned short>(v);
        ++v;
        mgr.generateIssues();
    }
    state.SetItemsProcessed(state.iterations() * panels);
}

BENCHMARK(BM_IssuePass)->Arg(1)->Arg(10)->Arg(90);

}  // namespace
