// Panel sets through an object map of 10,000 parameters, and the cost of one
// issue article.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamServiceRqst.h"
#include "api/cpi/ParamTypes.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiIssueMsg.h"

namespace {

// An ordinary writable Int16 parameter over its whole range.
std::unique_ptr<CParamInt16> makeParam(unsigned short pid) {
    // Starts at 0 and accepts the full signed 16-bit range, so the value 5 sent by the benchmark
    // is within its limits.
    return std::make_unique<CParamInt16>(pid, kCPLWritable, 0, -32768, 32767, "");
}

// Made up of 100 devices with 100 parameters each.
constexpr int kParams = 10000;

struct Fixture {
    Fixture() {
        params.reserve(kParams);
        for (int i = 0; i < kParams; ++i) {
            // Parameter 1234, for example, gets PID 4034 on device 0x0200000C: the remainder picks
            // the PID and the quotient the device.
            params.push_back(makeParam(static_cast<unsigned short>(4000 + i % 100)));
            map.registerParamRef(CDeviceID(static_cast<unsigned long>(0x02000000 + i / 100)),
                                 params.back().get(), nullptr);
        }
    }
    ObjMap map;
    std::vector<std::unique_ptr<CParamInt16>> params;
};

void BM_PanelSetThroughObjectMap(benchmark::State& state) {
    Fixture f;
    // Panel bytes of one absolute Int16 set; the PID and DID vary per set.
    unsigned char body[10] = {0x0F, 0xA0, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05};
    CPISetData msg;
    int i = 0;
    for (auto _ : state) {
        unsigned pid = 4000 + i % 100;
        // Uses the same split of i as the fixture, so each set finds a registered parameter. The
        // quotient stays below 100 and fits in the last DID byte.
        unsigned did = i / 100 % 100;
        body[0] = static_cast<unsigned char>(pid >> 8);
        body[1] = static_cast<unsigned char>(pid);
        body[7] = static_cast<unsigned char>(did);
        // The bytes are parsed anew on every pass, so decoding is part of the measured cost.
        msg.streamDataIn(body, sizeof body);
        benchmark::DoNotOptimize(f.map.setParamValue(msg));
        i = (i + 1) % kParams;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PanelSetThroughObjectMap);

void BM_IssueArticle(benchmark::State& state) {
    const std::unique_ptr<CParamInt16> p = makeParam(4000);
    CpiIssueMsg issue;
    issue.setArticleBuffer();
    CParamServiceRqst rqst(4000, 0x02000000, p.get());
    for (auto _ : state) {
        // Points the request back to the start of the article with its full space, so passes do
        // not use the buffer up.
        rqst.setIssBuf(reinterpret_cast<char*>(issue.getArticleData()),
                       issue.getArticleDataSpace());
        benchmark::DoNotOptimize(p->isDifferent(rqst, 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IssueArticle);

}  // namespace
