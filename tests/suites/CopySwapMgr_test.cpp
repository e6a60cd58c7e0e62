#include "suites/CopySwapMgr.h"

#include <gtest/gtest.h>

#include <memory>

#include "api/cpi/ObjMap.h"
#include "fileops/CopySwapEntities.h"
#include "fileops/CopySwapHostIF.h"

namespace copy_swap_mgr_test {

namespace {

class Host : public CCopySwapHostIF {
public:
    void takeCmdMutex() override {}
    void releaseCmdMutex() override {}
    bool isEnforceReentryRulesEnabled(SuiteIDType) const override { return false; }
};

// The six features, one per object number in the field's order, each
// registered under its own device as the copy/swap event's handler.
TEST(CopySwapMgrTest, TheSuiteHasOneFeaturePerKindInTheFieldOrder) {
    ObjMap map;
    {
        CCopySwapMgr mgr(CDeviceID(0x3ul), std::make_unique<Host>(), &map, SuiteIDType(1));
        for (int i = 0; i < CCopySwapMgr::kFeatures; ++i) {
            SCOPED_TRACE(i);
            CFrFeatureCopySwap* f = mgr.getFeature(i);
            ASSERT_NE(f, nullptr);
            const CDeviceID did =
                CFrFeatureCopySwap::deviceID(static_cast<CFrFeatureCopySwap::eObject>(i + 1));
            EXPECT_EQ(f->getDevice(), did);
            EXPECT_EQ(f->getSuiteID(), SuiteIDType(1));
            EXPECT_EQ(map.getAppEventObject(did.getID()), f);
            EXPECT_TRUE(f->isEventEnjoyable(static_cast<EIDType>(325)));
            EXPECT_FALSE(f->isEventEnjoyable(static_cast<EIDType>(324)));
        }
        EXPECT_NE(dynamic_cast<CFrFeatureMECopySwap*>(mgr.getFeature(0)), nullptr);
        EXPECT_NE(dynamic_cast<CFrFeatureTimelineCopySwap*>(mgr.getFeature(5)), nullptr);
        EXPECT_EQ(mgr.getFeature(6), nullptr);
        EXPECT_EQ(CFrFeatureCopySwap::deviceID(CFrFeatureCopySwap::kObjectTimeline).getID(),
                  0x01006003u);
        // A field with nothing to do changes nothing.
        mgr.doCopySwap();
        for (int i = 0; i < CCopySwapMgr::kFeatures; ++i)
            EXPECT_EQ(mgr.getFeature(i)->getBusy(), 0);
    }
    // The features leave the map with the manager.
    EXPECT_EQ(
        map.getAppEventObject(CFrFeatureCopySwap::deviceID(CFrFeatureCopySwap::kObjectME).getID()),
        nullptr);
}

}  // namespace

}  // namespace copy_swap_mgr_test
