// A background generator's identity as a sublevel, its start-up
// acquisition that gives way to the first acquisition message, and the
// answer to a custom action it does not serve.
#include "features/me/FrFeatureBkgdGen.h"

#include <gtest/gtest.h>

#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/keyer/KeyerTestDoc.h"
#include "features/me/FrFeatureBkgdWipeGen.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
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

namespace {

short setPath(CFrFeatureBkgdGen& gen, CDeviceID group, unsigned short pid, short value) {
    CPISetData set(static_cast<PIDType>(pid), group.getID(), kCpl2Absolute, false);
    if (pid == kPIDPathHoldOn)
        set.setVal(value != 0);
    else
        set.setVal(value);
    return gen.setAbs(set);
}

}  // namespace

// The path-group sets of the matte's base colour, the wash and the wipe
// generator come to the generator, which sums them up: differing types give
// 4, the hold needs all three. A PID it does not own is no set of its own.
TEST_F(BkgdGenTest, TheGeneratorPathGroupSumsUpItsBlocks) {
    ObjMap map;
    CFrFeatureBkgdGen gen(genDid(0), kSuite1, &map);
    CKfPathGroup* groups[] = {&gen.hcMatteGen()->hcGetMatteColor(0).getPathGroup(),
                              &gen.hcWashGen()->getPathGroup(), &gen.hcWipeGen()->getPathGroup()};
    EXPECT_EQ(setPath(gen, groups[0]->getDevice(), kPIDPathType, kKfPathLinear), kCPLSetSuccess);
    EXPECT_EQ(groups[0]->getPathType(), kKfPathLinear);
    EXPECT_EQ(static_cast<int>(gen.getPathGroup().getPathType()), 4);
    setPath(gen, groups[1]->getDevice(), kPIDPathType, kKfPathLinear);
    setPath(gen, groups[2]->getDevice(), kPIDPathType, kKfPathLinear);
    EXPECT_EQ(gen.getPathGroup().getPathType(), kKfPathLinear);

    for (int g = 0; g < 2; ++g)
        setPath(gen, groups[g]->getDevice(), kPIDPathHoldOn, 1);
    EXPECT_FALSE(gen.getPathGroup().isHoldOn());
    setPath(gen, groups[2]->getDevice(), kPIDPathHoldOn, 1);
    EXPECT_TRUE(gen.getPathGroup().isHoldOn());

    EXPECT_EQ(static_cast<unsigned short>(setPath(gen, groups[0]->getDevice(), 4999, 1)), 0xFFFF);
    EXPECT_FLOAT_EQ(gen.hcWashGen()->hcClipVal(), 0.5f) << "the wash clip starts at 0.5";
}

// A register file carries the generator path group after the blocks.
TEST_F(BkgdGenTest, ARegisterFileKeepsTheGeneratorPathGroup) {
    CFrFeatureBkgdGen from(genDid(1), kSuite1, nullptr);
    from.hcWashGen()->getPathGroup().setPathType(kKfPathLinear);
    from.updatePathType();
    CKeyerTestDoc out;
    out.doc.getRegisterParamInfo().setUseCWB(true);
    from.getEMem()->doEMemSave(out.root);
    const std::string text = out.text();
    EXPECT_LT(text.find("MatteGen"), text.rfind("KF_PathGrp")) << text;
    CFrFeatureBkgdGen to(genDid(1), kSuite1, nullptr);
    CKeyerTestDoc in(text);
    in.doc.getRegisterParamInfo().setUseCWB(true);
    to.getEMem()->doEMemLoad(in.root);
    EXPECT_EQ(static_cast<int>(to.getPathGroup().getPathType()), 4);
    EXPECT_EQ(to.hcWashGen()->getPathGroup().getPathType(), kKfPathLinear);
}

// A matte copy writes the matte alone, or with its wash when the option's
// bit 0 asks; the load and its recall take what came.
TEST_F(BkgdGenTest, AMatteCopyTakesTheWashOnlyWhenAsked) {
    for (const bool withWash : {false, true}) {
        SCOPED_TRACE(withWash);
        CFrFeatureBkgdGen from(genDid(0), kSuite1, nullptr);
        from.hcMatteGen()->hcGetMatteColor(0).getHue() = 200.0f;
        from.hcWashGen()->setClipVal(0.25f);
        CopySwapInfo request;
        request.setOpAction(kMatteCopySwapSave);
        request.setKind(withWash ? 1 : 0);
        CKeyerTestDoc out;
        out.doc.getRegisterParamInfo().setUseCWB(true);
        CFrameMsg save;
        save.setOperationType(kIOCOpTypeOpActionCustom);
        save.setOpAction(kMatteCopySwapSave);
        save.setXmlNode(&out.root);
        save.setCopySwapInfo(&request);
        EXPECT_EQ(from.processMsg(save), kIOCSuccess);
        EXPECT_TRUE(save.isOperationSuccess());
        const std::string text = out.text();
        EXPECT_NE(text.find("IOCMattes"), std::string::npos) << text;
        EXPECT_NE(text.find("\"Mattes\""), std::string::npos) << text;
        EXPECT_EQ(text.find("\"WashGen\"") != std::string::npos, withWash) << text;

        CFrFeatureBkgdGen to(genDid(1), kSuite1, nullptr);
        request.setOpAction(kMatteCopySwapLoad);
        CKeyerTestDoc in(text);
        in.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
        CFrameMsg load;
        load.setOperationType(kIOCOpTypeOpActionCustom);
        load.setOpAction(kMatteCopySwapLoad);
        load.setXmlNode(&in.root);
        load.setCopySwapInfo(&request);
        EXPECT_EQ(to.processMsg(load), kIOCSuccess);
        EXPECT_EQ(load.getVoidPtr(), static_cast<CCopySwapSaveLoadIF*>(&to));
        to.doCopySwapRecall();
        EXPECT_FLOAT_EQ(to.hcMatteGen()->hcGetMatteColor(0).getHue().getVal(), 200.0f);
        EXPECT_FLOAT_EQ(to.hcWashGen()->hcClipVal(), withWash ? 0.25f : 0.5f);
    }
}

}  // namespace fr_feature_bkgd_gen_test
