// The crosspoint output map: every one of the 288 output BNCs answers its
// bus's fill or cut side, and a changed route takes effect only when the map
// is configured again.
#include "config/XptMap.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "config/XptBus.h"
#include "ids/SuiteID.h"

namespace xpt_map_test {

namespace {

// Fill input n, cut input n + 500; sources likewise offset.
class FakeBus : public CXptBus {
public:
    explicit FakeBus(unsigned short n) : CXptBus(kSuite1), mN(n) {}
    unsigned short fillCrosspoint(const CSystemConfig*) const override { return mN; }
    unsigned short cutCrosspoint(const CSystemConfig*) const override { return mN + 500; }
    unsigned short fillEngSource() const override { return mN + 1000; }
    unsigned short fillSourceAliasSource() const override { return 0; }
    unsigned short cutEngSource() const override { return mN + 2000; }
    unsigned short cutSourceAliasSource() const override { return 0; }
    unsigned short mN;
};

class FakeRoutes : public CXptRoutesIF {
public:
    CXptBus* XptBusMappedToOutput(unsigned short output) const override {
        auto it = mBus.find(output);
        return it == mBus.end() ? nullptr : it->second;
    }
    unsigned short CutFillTypeMappedToOutput(unsigned short output) const override {
        return mCut.count(output) ? 1 : 0;
    }
    std::map<unsigned short, CXptBus*> mBus;
    std::map<unsigned short, bool> mCut;
};

TEST(XptMap, EveryOutputBNCTakesItsBusSide) {
    std::vector<std::unique_ptr<FakeBus>> buses;
    FakeRoutes routes;
    for (unsigned short n = 1; n <= CXptMap::kNumOutputBNCs; ++n) {
        buses.emplace_back(new FakeBus(n));
        routes.mBus[n] = buses.back().get();
        if (n % 2 == 0)
            routes.mCut[n] = true;
    }
    CXptMap::configure(routes, nullptr);
    for (unsigned short n = 1; n <= CXptMap::kNumOutputBNCs; ++n) {
        SCOPED_TRACE(n);
        const bool cut = n % 2 == 0;
        EXPECT_EQ(CXptMap::isCutOutput(n), cut);
        EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(n), cut ? n + 500 : n);
        EXPECT_EQ(CXptMap::getSourceMappedToOutputBNC(n), cut ? n + 2000 : n + 1000);
    }
    EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(0), 0);
    EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(289), 0);
}

TEST(XptMap, ARouteChangeCountsFromTheNextConfiguration) {
    FakeBus aux(7), other(9);
    FakeRoutes routes;
    routes.mBus[3] = &aux;
    CXptMap::configure(routes, nullptr);
    EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(3), 7);
    EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(4), 0);  // no bus

    // Side B of the pair: the cut side of the same bus.
    routes.mCut[3] = true;
    routes.mBus[4] = &other;
    EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(3), 7);
    CXptMap::configure(routes, nullptr);
    EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(3), 507);
    EXPECT_EQ(CXptMap::getSourceMappedToOutputBNC(3), 2007);
    EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(4), 9);

    // Without a resource manager nothing is fed.
    CXptMap::configure(static_cast<const CXptRoutesIF*>(nullptr), nullptr);
    EXPECT_EQ(CXptMap::getInputBNCMappedToOutputBNC(3), 0);
}

}  // namespace

}  // namespace xpt_map_test
