// Panel sets through an object map of 10,000 parameters, and the cost of one
// issue article.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamServiceRqst.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiIssueMsg.h"

namespace {

class BenchParam : public CParam {
public:
    explicit BenchParam(unsigned short pid) : mPID(pid) {}
    short setAbs(CPISetData& m) override {
        mValue = m.getVal(short());
        ++mChangeCount;
        return kCPLSetSuccess;
    }
    int isDifferent(CParamServiceRqst& rqst, int force) const override {
        if (!rqst.isDifferent(mValue, mChangeCount, force))
            return 0;
        rqst.setDataType(getDataType());
        return rqst.setVal(mValue);
    }
    unsigned short getPID() const override { return mPID; }
    unsigned long getDataSize() const override { return 2; }
    eCPLDataType getDataType() const override { return kCplInt16; }
    eCPLWritability getCPLWritability() const override { return kCPLWritable; }
    void setCPLReadOnly() override {}

    unsigned short mPID;
    short mValue = 0;
    unsigned short mChangeCount = 0;
};

constexpr int kParams = 10000;

struct Fixture {
    Fixture() {
        params.reserve(kParams);
        for (int i = 0; i < kParams; ++i) {
            params.emplace_back(static_cast<unsigned short>(4000 + i % 100));
            map.registerParamRef(CDeviceID(static_cast<unsigned long>(0x02000000 + i / 100)),
                                 &params.back(), nullptr);
        }
    }
    ObjMap map;
    std::vector<BenchParam> params;
};

void BM_PanelSetThroughObjectMap(benchmark::State& state) {
    Fixture f;
    // Panel bytes of one absolute Int16 set; the PID and DID vary per set.
    unsigned char body[10] = {0x0F, 0xA0, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05};
    CPISetData msg;
    int i = 0;
    for (auto _ : state) {
        unsigned pid = 4000 + i % 100;
        unsigned did = i / 100 % 100;
        body[0] = static_cast<unsigned char>(pid >> 8);
        body[1] = static_cast<unsigned char>(pid);
        body[7] = static_cast<unsigned char>(did);
        msg.streamDataIn(body, sizeof body);
        benchmark::DoNotOptimize(f.map.setParamValue(msg));
        i = (i + 1) % kParams;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PanelSetThroughObjectMap);

void BM_IssueArticle(benchmark::State& state) {
    BenchParam p(4000);
    CpiIssueMsg issue;
    issue.setArticleBuffer();
    CParamServiceRqst rqst(4000, 0x02000000, &p);
    for (auto _ : state) {
        rqst.setIssBuf(reinterpret_cast<char*>(issue.getArticleData()),
                       issue.getArticleDataSpace());
        benchmark::DoNotOptimize(p.isDifferent(rqst, 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IssueArticle);

}  // namespace
