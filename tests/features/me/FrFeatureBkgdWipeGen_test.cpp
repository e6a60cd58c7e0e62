/*
 * Checks the start values of a background generator's wipe generator and the limits its setters
 * keep. Gen builds a CFrFeatureBkgdGen on suite 1 with no object map, and wipe() hands out a
 * reference into it, so that reference must not outlive its Gen.
 */
#include "features/me/FrFeatureBkgdWipeGen.h"

#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"
#include "features/me/FrFeatureBkgdGen.h"
#include "features/me/FrFeatureTextureMem.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace fr_feature_bkgd_wipe_gen_test {

namespace {

using W = CFrFeatureBkgdWipeGen;

CDeviceID genDid() {
    return CDeviceID(static_cast<BkgdGenIDType>(1), static_cast<eEMemLevel>(0));
}

struct Gen {
    Gen() : gen(genDid(), kSuite1, nullptr) {}
    W& wipe() { return *gen.hcWipeGen(); }
    CFrFeatureTextureMem& mem() { return *gen.getTextureMem(); }
    void event(unsigned short eid, const std::vector<unsigned char>& data,
               CDeviceID did = genDid()) {
        CpiEventData e(eid, did.getID());
        if (!data.empty())
            e.setExtraData(data.data(), data.size());
        mem().enjoyEvent(e);
    }
    CFrFeatureBkgdGen gen;
};

}  // namespace

TEST(FrFeatureBkgdWipeGen, ANewGeneratorReadsItsDefaultsAndClampsItsSetters) {
    Gen g;
    // The defaults must be read before any setter runs, because the steps below change the texture
    // source and mix ratio of this same object.
    EXPECT_TRUE(g.wipe().hcRotationOnVal());
    EXPECT_FLOAT_EQ(g.wipe().hcRotationAngleVal(), 0.7f);
    EXPECT_FALSE(g.wipe().hcTextureOnVal());
    EXPECT_EQ(g.wipe().hcTextureHStretchVal(), 6);
    EXPECT_EQ(g.wipe().hcTextureVModeVal(), 3);
    EXPECT_EQ(g.wipe().hcTextureFilterModeVal(), 0);
    EXPECT_EQ(g.wipe().hcTextureLengthAVal(), 5);
    EXPECT_EQ(g.wipe().hcTextureLengthBVal(), 0);
    EXPECT_FLOAT_EQ(g.wipe().hcTextureMixRatioVal(), 0.2f);
    EXPECT_EQ(g.wipe().hcTextureSourceVal(), 179);

    // An out-of-range source is pulled to the nearest limit, not refused: 300 becomes 255 and 0
    // becomes 1, so 179 is not kept.
    g.wipe().hcSetTextureSourceVal(300);
    EXPECT_EQ(g.wipe().hcTextureSourceVal(), 255);
    g.wipe().hcSetTextureSourceVal(0);
    EXPECT_EQ(g.wipe().hcTextureSourceVal(), 1);
    // The mix ratio stops at 1.0 in the same way.
    g.wipe().hcSetTextureMixRatioVal(1.5f);
    EXPECT_FLOAT_EQ(g.wipe().hcTextureMixRatioVal(), 1.0f);
}

}  // namespace fr_feature_bkgd_wipe_gen_test
