/*
 * Checks one simple wipe on its own: its starting values, how its positioner follows a change of
 * aspect ratio, and which values pass through the state record. The device ID is a keyer's in both
 * tests, while the section differs.
 */
#include "features/wipe/FrFeatureSimpleWipe.h"

#include <gtest/gtest.h>

#include "features/wipe/GeneratorStates.h"
#include "ids/DeviceID.h"

namespace simple_wipe_test {

namespace {
CDeviceID keyerDid() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
}
}  // namespace

TEST(FrFeatureSimpleWipe, ANewWipeAndItsAspectChanges) {
    CFrFeatureSimpleWipe w(keyerDid(), SuiteIDType{}, 1, nullptr, nullptr,
                           CFrFeatureSimpleWipe::kSection2);
    EXPECT_EQ(w.hcPatternVal(), 37);
    EXPECT_EQ(w.hcPositionerModeVal(), 1);
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 0.0f);
    EXPECT_EQ(w.getTextureSource().getVal(), 179);
    EXPECT_NE(w.getParamDevice(), keyerDid());

    // Rescaled into the 4:3 range.
    w.getPositionerHoriz() = 32.0f;
    w.getPositionerVert() = 18.0f;
    // Horizontal 32 times 4/16 gives 8 and vertical 18 times 3/9 gives 6, so each axis scales by
    // its own factor.
    w.changeAspectRatio(0, 1);
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 8.0f);
    EXPECT_FLOAT_EQ(w.hcPositionerVertVal(), 6.0f);
    EXPECT_FALSE(w.getPositionerHoriz().is2Selected());
    // This second change puts the positioner back to the centre instead of scaling 8 and 6.
    w.changeAspectRatio(1, 2);
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 0.0f);
    EXPECT_FLOAT_EQ(w.hcPositionerVertVal(), 0.0f);
}

// Keyer memory keeps the pattern and positioner, not the texture.
TEST(FrFeatureSimpleWipe, KeyerMemoryKeepsThePatternAndPositioner) {
    CFrFeatureSimpleWipe w(keyerDid(), SuiteIDType{}, 0, nullptr, nullptr,
                           CFrFeatureSimpleWipe::kSection1);
    CSimpleWipeState state;
    state.mPattern = 12;
    state.mPositionerHoriz = 5.0f;
    // Set before the load, which would replace 20 if the record carried a texture.
    w.getTextureSource() = 20;
    w.loadWipeState(state);
    EXPECT_EQ(w.hcPatternVal(), 12);
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 5.0f);
    EXPECT_EQ(w.getTextureSource().getVal(), 20);
    CSimpleWipeState back;
    w.saveWipeState(back);
    EXPECT_EQ(back.mPattern.hcGetVal(), 12);
}

}  // namespace simple_wipe_test
