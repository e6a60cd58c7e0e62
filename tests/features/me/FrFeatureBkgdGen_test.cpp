// A background generator's identity as a sublevel, its start-up
// acquisition that gives way to the first acquisition message, and the
// answer to a custom action it does not serve.
#include "features/me/FrFeatureBkgdGen.h"

#include <gtest/gtest.h>

#include <string>

#include "core/FrameMsg.h"
#include "features/me/MEFakes.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFWashGen.h"
#include "features/wipe/FrFeatureMatteColor.h"
#include "ids/DeviceID.h"

namespace fr_feature_bkgd_gen_test {

namespace {

CDeviceID genDid(int g) {
    return CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eEMemLevel>(0));
}

std::string name(const CFrFeatureBkgdGen& g) {
    std::string text;
    g.getSublevelName(text);
    return text;
}

class BkgdGenTest : public testing::Test {
protected:
    void SetUp() override { CFrFeatureBkgdGen::resetAcquisitionsSetup(); }
    void TearDown() override { CFrFeatureBkgdGen::resetAcquisitionsSetup(); }
    mefakes::FakeMEResources mResources;
};

}  // namespace

TEST_F(BkgdGenTest, TheDefaultAcquisitionGivesWayToTheFirstMessage) {
    CFrFeatureBkgdGen suite1Gen0(genDid(0), kSuite1, nullptr);
    CFrFeatureBkgdGen suite1Gen1(genDid(1), kSuite1, nullptr);
    CFrFeatureBkgdGen suite2Gen1(genDid(1), kSuite2, nullptr);
    EXPECT_EQ(suite1Gen1.getSublevelType(), 5);
    EXPECT_EQ(suite1Gen1.getSublevelID(), 1);
    EXPECT_EQ(name(suite1Gen1), "BkgdGen ID:2 phy:0");

    for (CFrFeatureBkgdGen* g : {&suite1Gen0, &suite1Gen1, &suite2Gen1})
        g->performDefaultAcquisition();
    EXPECT_TRUE(suite1Gen0.isAcquired());
    EXPECT_EQ(suite1Gen0.getAcquiredBkgdGenID(), 0);
    EXPECT_EQ(suite1Gen1.getAcquiredBkgdGenID(), 1);
    EXPECT_FALSE(suite2Gen1.isAcquired());
    EXPECT_EQ(name(suite1Gen1), "BkgdGen ID:2 phy:2");

    // Logical 0 on physical 1 by message; the default then does nothing.
    CFrameMsg acquired;
    acquired.setOperationType(kIOCOpTypePhysicalAcquired);
    acquired.setParamVal1(static_cast<unsigned long>(genDid(1).getID()));
    EXPECT_EQ(suite1Gen0.processMsg(acquired), kIOCSuccess);
    EXPECT_TRUE(CFrFeatureBkgdGen::areAcquisitionsSetup());
    EXPECT_EQ(name(suite1Gen0), "BkgdGen ID:1 phy:2");
    suite1Gen0.performDefaultAcquisition();
    EXPECT_EQ(suite1Gen0.getAcquiredBkgdGenID(), 1);
}

TEST_F(BkgdGenTest, AnUnservedCustomActionIsAnsweredNotSupported) {
    CFrFeatureBkgdGen gen(genDid(0), kSuite1, nullptr);
    CFrameMsg msg;
    msg.setOpAction(31);
    testing::internal::CaptureStdout();
    EXPECT_EQ(gen.processMsg(msg), kIOCOpTypeNotSupported);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: CFrFeatureBkgdGen::processMsg() called with un-supported optype. = 31"),
              std::string::npos);
}

// A suite's generator is an E-MEM sublevel of type 5: a register keeps its
// matte's colours and its wash, a recall brings them back, and only four
// clear kinds reach it.
TEST_F(BkgdGenTest, ASuitesGeneratorLearnsAndRecallsItsMatteAndWash) {
    CFrFeatureBkgdGen gen(genDid(1), kSuite1, nullptr);
    ASSERT_NE(gen.getEMemObject(), nullptr);
    CBkgdGenEMem& emem = *gen.getEMem();
    EXPECT_EQ(static_cast<int>(emem.getSublevelType()), 5);
    const CKfCellID cell(8, 0);
    ASSERT_EQ(gen.getEMemObject()->addPage(cell), 0);
    CRegParamInterpDegree& hue = gen.hcMatteGen()->hcGetMatteColor(0).getHue();
    hue = 200.0f;
    gen.hcMatteGen()->hcGetWashOn() = true;
    CKfLearnSubOp learn(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    emem.learnRegister(learn);
    hue = 20.0f;
    gen.hcMatteGen()->hcGetWashOn() = false;
    emem.recallRegister(cell);
    EXPECT_FLOAT_EQ(hue.getVal(), 200.0f);
    EXPECT_TRUE(gen.hcMatteGen()->hcWashOnVal());

    // A keyer's clear leaves it; an M/E clear gives the user default.
    emem.clearWorkBuffer(kClearWBKeyer);
    EXPECT_FLOAT_EQ(hue.getVal(), 200.0f);
    emem.clearWorkBuffer(kClearWBME);
    EXPECT_FLOAT_EQ(hue.getVal(), 105.0f);
    // Generators of no suite have no sublevel.
    CFrFeatureBkgdGen none(genDid(0), kNoResourceSuite, nullptr);
    EXPECT_EQ(none.getEMemObject(), nullptr);
}

}  // namespace fr_feature_bkgd_gen_test
