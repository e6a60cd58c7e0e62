// A background generator's identity as a sublevel, its start-up
// acquisition that gives way to the first acquisition message, and the
// answer to a custom action it does not serve.
#include "features/me/FrFeatureBkgdGen.h"

#include <gtest/gtest.h>

#include <string>

#include <sstream>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "features/me/FrFeatureBkgdWipeGen.h"
#include "features/me/MEFakes.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFWashGen.h"
#include "features/wipe/FrFeatureMatteColor.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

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

struct Doc {
    Doc() {
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Root", messages));
        EXPECT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    }
    CXmlDoc doc;
    XMLNode root{doc};
};

// A panel's set through the object map, as the suite's router makes it.
short panelSet(ObjMap& map, PIDType pid, const CDeviceID& did, short v) {
    CPISetData set(pid, did.getID(), kCpl2Absolute, false);
    set.setVal(v);
    map.setParamValue(set);
    return set.getSetResult();
}
short panelSet(ObjMap& map, PIDType pid, const CDeviceID& did, bool v) {
    CPISetData set(pid, did.getID(), kCpl2Absolute, false);
    set.setVal(v);
    map.setParamValue(set);
    return set.getSetResult();
}

// A copy/swap message of the matte actions with its request.
eIOCReturnType matteMessage(CFrFeatureBkgdGen& gen, short action, XMLNode& node,
                            CopySwapInfo request) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(action);
    msg.setXmlNode(&node);
    msg.setCopySwapInfo(&request);
    return gen.processMsg(msg);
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

// The generator's path group stands for its three children's: their
// common path type or 4, their common hold or off; it is learnt and
// recalled with the generator and written after the blocks.
TEST_F(BkgdGenTest, ThePathGroupFollowsItsChildrenAndComesBackOnARecall) {
    ObjMap map;
    CFrFeatureBkgdGen gen(genDid(1), kSuite1, &map);
    CKfPathGroup* children[] = {&gen.hcMatteGen()->hcGetMatteColor(0).getPathGroup(),
                                &gen.hcWashGen()->getPathGroup(), &gen.hcWipeGen()->getPathGroup()};
    CKfPathGroup& group = gen.getPathGroup();
    EXPECT_EQ(group.getPathType(), kKfPathCurve);
    panelSet(map, kPIDPathType, children[1]->getDevice(), static_cast<short>(kKfPathLinear));
    EXPECT_EQ(children[1]->getPathType(), kKfPathLinear);
    EXPECT_EQ(static_cast<int>(group.getPathType()), 4);
    for (CKfPathGroup* c : {children[0], children[2]})
        panelSet(map, kPIDPathType, c->getDevice(), static_cast<short>(kKfPathLinear));
    EXPECT_EQ(group.getPathType(), kKfPathLinear);

    for (CKfPathGroup* c : children)
        panelSet(map, kPIDPathHoldOn, c->getDevice(), true);
    EXPECT_TRUE(group.isHoldOn());
    panelSet(map, kPIDPathHoldOn, children[2]->getDevice(), false);
    EXPECT_FALSE(group.isHoldOn());
    // A parameter the generator does not own.
    CPISetData foreign(static_cast<PIDType>(4231), genDid(1).getID(), kCpl2Absolute, false);
    foreign.setVal(1.0f);
    EXPECT_EQ(gen.setAbs(foreign), static_cast<short>(0xFFFF));

    CBkgdGenEMem& emem = *gen.getEMem();
    const CKfCellID cell(3, 0);
    ASSERT_EQ(gen.getEMemObject()->addPage(cell), 0);
    CKfLearnSubOp learn(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    emem.learnRegister(learn);
    group.setPathType(kKfPathSLinear);
    group.setPathOnHold(true);
    emem.recallRegister(cell);
    EXPECT_EQ(group.getPathType(), kKfPathLinear);
    EXPECT_FALSE(group.isHoldOn());

    Doc d;
    emem.doEMemSave(d.root);
    XMLNodeList sections(d.doc);
    ASSERT_TRUE(d.root.getNodeList(sections, "*"));
    ASSERT_EQ(sections.count(), 4u);
    XMLNodeList groups(d.doc);
    ASSERT_TRUE(d.root.getNodeList(groups, "KF_PathGrp"));
    ASSERT_EQ(groups.count(), 1u);
    XMLNode last(d.doc), pathGroup(d.doc);
    ASSERT_TRUE(sections.getItem(last, 3));
    ASSERT_TRUE(groups.getItem(pathGroup, 0));
    EXPECT_EQ(last.getAttribute("ID"), pathGroup.getAttribute("ID"));
}

// The matte actions serve a copy/swap of the generator: the matte always,
// the wash only by bit 0 of the options; the load reaches the working
// values only through the recall, which leaves what was not loaded.
TEST_F(BkgdGenTest, TheMatteActionsCarryTheMatteAndTheWashByTheOptions) {
    ObjMap map;
    CFrFeatureBkgdGen from(genDid(0), kSuite1, &map);
    CFrFeatureBkgdGen to(genDid(1), kSuite1, nullptr);
    from.hcMatteGen()->hcGetMatteColor(0).getHue() = 33.0f;
    from.hcMatteGen()->hcGetMatteColor(1).getSaturation() = 0.125f;
    from.hcMatteGen()->hcGetWashOn() = true;
    from.hcWashGen()->setClipVal(0.25f);
    // The source's values go to the copy/swap register first, as a copy
    // does.
    CKfLearnSubOp learn(CKfLearnSubOp::kSubOpLearn, CKfCellID::mCopySwapReg, true, false,
                        CKfCellID::mUnspecified);
    from.getEMem()->learnRegister(learn);
    for (bool withWash : {false, true}) {
        SCOPED_TRACE(withWash);
        to.hcWashGen()->setClipVal(0.75f);
        CopySwapInfo save(kCopySwapSource);
        save.setOpAction(kMatteCopySwapSave);
        save.setKind(withWash ? 1 : 0);
        save.setSide(0x700);
        Doc d;
        ASSERT_EQ(matteMessage(from, CFrFeatureBkgdGen::kActionCopySwapSaveMattes, d.root, save),
                  kIOCSuccess);
        CopySwapInfo load(save);
        load.setEntity(kCopySwapDestination);
        load.setOpAction(kMatteCopySwapLoad);
        ASSERT_EQ(matteMessage(to, CFrFeatureBkgdGen::kActionCopySwapLoadMattes, d.root, load),
                  kIOCSuccess);
        EXPECT_FLOAT_EQ(to.hcMatteGen()->hcGetMatteColor(0).hcMatteColorHueVal(), 105.0f);
        to.doCopySwapRecall();
        EXPECT_FLOAT_EQ(to.hcMatteGen()->hcGetMatteColor(0).hcMatteColorHueVal(), 33.0f);
        EXPECT_FLOAT_EQ(to.hcMatteGen()->hcGetMatteColor(1).hcMatteColorSaturationVal(), 0.125f);
        EXPECT_EQ(to.hcMatteGen()->hcWashOnVal(), withWash);
        EXPECT_FLOAT_EQ(to.hcWashGen()->hcClipVal(), withWash ? 0.25f : 0.75f);
        to.hcMatteGen()->hcGetMatteColor(0).getHue() = 105.0f;
    }
}

}  // namespace fr_feature_bkgd_gen_test
