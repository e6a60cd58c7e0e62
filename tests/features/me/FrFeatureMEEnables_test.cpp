// The M/E splits its partition levels' enables in a split mode and joins
// them otherwise, at the master and at its local E-MEM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/me/FrFeatureME.h"
#include "ids/SuiteID.h"

namespace fr_feature_me_enables_test {

namespace {

struct RecordingTarget : CMEPartitionEnablesIF {
    void joinLevelEnables(eLogicalMEId me) override {
        mCalls.push_back("join " + std::to_string(me));
    }
    void splitLevelEnables(eLogicalMEId me) override {
        mCalls.push_back("split " + std::to_string(me));
    }
    std::vector<std::string> mCalls;
};

}  // namespace

TEST(FrFeatureMEEnables, SplitModesSplitAndOtherModesJoin) {
    CFrFeatureME me(CDeviceID(), kSuite1, nullptr, static_cast<eLogicalMEId>(2));
    RecordingTarget master, local;
    me.setEMemEnablesTargets(&master, &local);
    EXPECT_EQ(me.getMeMode(), kMEModeNormal);
    for (eMEModeType mode :
         {kMEModeSplit, kMEModeSplitLayered, kMEModeMixMinus, kMEModePgmCleanFeed, kMEModeNormal})
        me.setMode(mode);
    const std::vector<std::string> expected{"split 2", "split 2", "join 2", "join 2", "join 2"};
    EXPECT_EQ(master.mCalls, expected);
    EXPECT_EQ(local.mCalls, expected);
    EXPECT_FALSE(me.isMESplit());
    me.setMode(kMEModeSplitLayered);
    EXPECT_TRUE(me.isMESplit());

    // Without targets nothing is told.
    me.setEMemEnablesTargets(nullptr, nullptr);
    me.updateEMemEnablesBasedOnMode();
    EXPECT_EQ(master.mCalls.size(), 6u);
}

}  // namespace fr_feature_me_enables_test
