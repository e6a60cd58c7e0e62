// A suite's copy/swap manager: owns the suite's six copy/swap features and
// gives each its turn once per field, in the order of their object numbers.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/FeatureBase.h"

class CCopySwapHostIF;
class CFrFeatureCopySwap;
class ObjMap;

class CCopySwapMgr : public CFeatureBase {
public:
    static constexpr int kFeatures = 6;

    // The host gives the suite's E-MEM command lock and reentry rules; the
    // manager keeps it for as long as the features live.
    CCopySwapMgr(CDeviceID id, std::unique_ptr<CCopySwapHostIF> host, ObjMap* objMap,
                 SuiteIDType suite);
    ~CCopySwapMgr() override;

    void doCopySwap();
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // 0 M/E, 1 keyer, 2 matte, 3 source memory, 4 wipe, 5 timeline.
    CFrFeatureCopySwap* getFeature(int index) const;
    // For the tests: the fields that left the six features unvisited.
    unsigned long walksLeftOut() const { return mWalksLeftOut; }

private:
    std::unique_ptr<CCopySwapHostIF> mpHost;
    std::array<std::unique_ptr<CFrFeatureCopySwap>, kFeatures> mFeatures;
    // Moved by each request the features leave pending; the value the last
    // walk began from. A walk takes every request counted before it.
    std::atomic<uint32_t> mPendingMoves{0};
    uint32_t mPendingSeen = 0;
    unsigned long mWalksLeftOut = 0;
};
