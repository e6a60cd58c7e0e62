#include "features/keyer/KeyerEMem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "KeyerTestDoc.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/transition/KeyRamp.h"
#include "features/wipe/ChromaKeyerState.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace keyer_emem_test {

namespace {

std::string hexOf(unsigned long v) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", v);
    return text;
}

CDeviceID keyerDid(eLogicalMEId me, int keyer) {
    return CDeviceID(me, static_cast<KeyerIDType>(keyer), static_cast<eEMemLevel>(0));
}

struct Keyer {
    explicit Keyer(eLogicalMEId me = kLogicalME1, int keyer = 0)
        : k(keyerDid(me, keyer), kSuite1, nullptr, me, static_cast<KeyerIDType>(keyer)) {}
    CFrFeatureKeyer k;
    CKeyerColourUnits& colour() { return k.getColourUnits(); }
    float cbGain() { return colour().videoProc().params().mCbGain.getVal(); }
    float redGain() { return colour().rgbCorrector().params().mRedGain.getVal(); }
};

short setKeyer(CFrFeatureKeyer& k, unsigned short pid, float v) {
    CPISetData set(static_cast<PIDType>(pid), k.getDevice().getID(), kCpl2Absolute, false);
    set.setFieldAccurate(true);
    set.setVal(v);
    k.setAbs(set);
    return k.getLastSetResult();
}

void setMode(CFrFeatureKeyer& k, eKeyerMode mode) {
    CPISetData set(static_cast<PIDType>(CFrFeatureKeyer::kPIDKeyerMode), k.getDevice().getID(),
                   kCpl2Absolute, false);
    set.setVal(static_cast<short>(mode));
    k.setAbs(set);
}

// The keyer's look that a register keeps: key gain, mode, and one value of
// each colour unit.
void setLook(Keyer& keyer, float gain, eKeyerMode mode, float cb, bool reshape, float red) {
    setKeyer(keyer.k, CFrFeatureKeyer::kPIDKeyerGain, gain);
    setMode(keyer.k, mode);
    keyer.colour().videoProc().params().mCbGain = cb;
    keyer.colour().chromaKeyer().hcSetKeyReshapingOnVal(reshape);
    keyer.colour().rgbCorrector().params().mRedGain = red;
}

int learn(CFrFeatureKeyer& k, const CKfCellID& cell) {
    CEMemSublevel* sublevel = k.getEMemObject();
    if (sublevel == nullptr || sublevel->addPage(cell) != 0)
        return -1;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    k.learnRegister(op);
    return 0;
}

}  // namespace

TEST(KeyerEMem, NamesTypesAndVisibilityOfTheKeyerSublevels) {
    struct Case {
        eLogicalMEId me;
        int keyer;
        int type;
        const char* name;
    };
    const Case cases[] = {
        {kLogicalME1, 0, 133, " Keyer1 ME1"},
        {kLogicalME2, 2, 149, " Keyer3 ME2"},
        {kLogicalMEPGM, 5, 181, " Keyer6 PGM"},
        {kLogicalME4, 1, 197, " Keyer2 ME4"},
        {kLogicalMEeDPM, 1, 213, " Keyer2 Channel2 EDPM"},
        // The name turns simple at keyer 5, the type only at keyer 7.
        {kLogicalMEeDPM, 4, 213, " Keyer5 Simple EDPM"},
        {kLogicalMEeDPM, 6, 212, " Keyer7 Simple EDPM"},
    };
    for (const Case& c : cases) {
        const auto k = static_cast<KeyerIDType>(c.keyer);
        EXPECT_EQ(static_cast<int>(CKeyerEMem::sublevelType(c.me, k)), c.type) << c.name;
        EXPECT_EQ(CKeyerEMem::sublevelName(c.me, k), c.name);
    }
    EXPECT_EQ(static_cast<int>(CKeyerEMem::sublevelType(kLogicalMENone, {})), 255);

    Keyer channel(kLogicalMEeDPM, 4);
    ASSERT_NE(channel.k.getEMemObject(), nullptr);
    EXPECT_TRUE(channel.k.getEMemObject()->isVisible());
    Keyer simple(kLogicalMEeDPM, 6);
    ASSERT_NE(simple.k.getEMemObject(), nullptr);
    EXPECT_FALSE(simple.k.getEMemObject()->isVisible());
}

// A register keeps the key settings and the chroma keyer's, video
// processor's and colour corrector's sections; a recall brings them back
// and the clips follow the recalled gain.
TEST(KeyerEMem, ARecallBringsBackTheKeyAndItsColourUnits) {
    Keyer keyer;
    setLook(keyer, 0.5f, kKeyerModeChromaKey, 1.5f, true, 1.4f);
    CFrFeatureCKPriSec& secondary = keyer.colour().chromaKeyer().hcGetSecondarySuppression();
    secondary.hcSetSuppressionHueVal(100.0f);
    const CKfCellID cell(5, 0);
    ASSERT_EQ(learn(keyer.k, cell), 0);

    setLook(keyer, 1.0f, kKeyerModeLumKey, 1.0f, false, 1.0f);
    secondary.hcSetSuppressionHueVal(200.0f);
    keyer.k.recallRegister(cell);
    EXPECT_FLOAT_EQ(secondary.hcSuppressionHueVal(), 100.0f);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerGainVal(), 0.5f);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerClipHiVal(), 0.75f);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerClipLoVal(), 0.25f);
    EXPECT_EQ(keyer.k.hcKeyerModeVal(), kKeyerModeChromaKey);
    EXPECT_FLOAT_EQ(keyer.cbGain(), 1.5f);
    EXPECT_TRUE(keyer.colour().chromaKeyer().hcKeyReshapingOnVal());
    EXPECT_FLOAT_EQ(keyer.redGain(), 1.4f);

    // The work buffer's undo swaps back what the recall replaced.
    keyer.k.undoCWB();
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerGainVal(), 1.0f);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerClipHiVal(), 1.0f);
    EXPECT_FLOAT_EQ(keyer.cbGain(), 1.0f);

    // A clear of the keyer's work buffer takes the user defaults; one of
    // all levels leaves the key settings and clears the video processor.
    setLook(keyer, 0.5f, kKeyerModeChromaKey, 1.5f, true, 1.4f);
    keyer.k.clearWorkBuffer(kClearWBAllLevels);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerGainVal(), 0.5f);
    EXPECT_EQ(keyer.k.hcKeyerModeVal(), kKeyerModeChromaKey);
    EXPECT_TRUE(keyer.colour().chromaKeyer().hcKeyReshapingOnVal());
    EXPECT_FLOAT_EQ(keyer.cbGain(), 1.0f);
    keyer.k.clearWorkBuffer(kClearWBKeyer);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerGainVal(), 1.0f);
    EXPECT_EQ(keyer.k.hcKeyerModeVal(), kKeyerModeFixedLinKey);
    EXPECT_FALSE(keyer.colour().chromaKeyer().hcKeyReshapingOnVal());

    // A transfer copies the register; the copy recalls the same look.
    const CKfCellID other(6, 0);
    ASSERT_EQ(keyer.k.getEMemObject()->addPage(other), 0);
    keyer.k.xferRegister(cell.getRegister(), other.getRegister());
    keyer.k.recallRegister(other);
    EXPECT_FLOAT_EQ(keyer.k.hcKeyerGainVal(), 0.5f);
    EXPECT_FLOAT_EQ(keyer.cbGain(), 1.5f);
}

// The key bus group is in the keyer's registers: a recall brings its
// sources back, a held source keeps them on a user register, the copy/swap
// register recalls them all the same.
TEST(KeyerEMem, TheKeyBusFollowsRecallsUnlessHeld) {
    Keyer keyer;
    keyer.k.physicalAcquired(static_cast<ePhysicalMEId>(0));
    const auto select = [&](unsigned short source) {
        CPISetData set(static_cast<PIDType>(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront),
                       keyer.k.getDevice().getID(), kCpl2Absolute, false);
        set.setFieldAccurate(true);
        set.setVal(source);
        keyer.k.setAbs(set);
    };
    const auto fill = [&] { return keyer.k.readonlyBusGrp().getFrontFillSourceID(); };
    select(12);
    const CKfCellID cell(5, 0);
    ASSERT_EQ(learn(keyer.k, cell), 0);
    // The copy/swap register holds the same look.
    keyer.k.xferRegister(cell.getRegister(), CKfCellID::mCopySwapReg.getRegister());
    select(20);
    keyer.k.recallRegister(cell);
    EXPECT_EQ(fill(), 12);

    select(20);
    keyer.k.setSourceHold(true);
    // Learnt with the hold on, so the recall keeps it.
    ASSERT_EQ(learn(keyer.k, CKfCellID(6, 0)), 0);
    select(30);
    keyer.k.recallRegister(CKfCellID(6, 0));
    EXPECT_EQ(fill(), 30);
    keyer.k.recallRegister(CKfCellID::mCopySwapReg);
    EXPECT_EQ(fill(), 12);
}

// Source memory keeps the chroma keyer with both suppression blocks.
TEST(KeyerEMem, TheChromaKeyersUniqueStateCarriesItsSuppressionBlocks) {
    Keyer from;
    CFrFeatureChromaKeyer& ck = from.colour().chromaKeyer();
    ck.hcSetKeyReshapingOnVal(true);
    ck.hcGetPrimarySuppression().hcSetSuppressChromaVal(1.5f);
    ck.hcGetSecondarySuppression().hcSetSuppressLumaVal(0.25f);
    CChromaKeyerState state;
    ck.saveChromaKeyerUniqueState(state);
    EXPECT_TRUE(state.mCKKeyReshapingOn.hcGetVal());
    EXPECT_FLOAT_EQ(state.mPrimarySuppression.mSuppressChroma.hcGetVal(), 1.5f);

    Keyer to;
    CFrFeatureChromaKeyer& other = to.colour().chromaKeyer();
    other.loadChromaKeyerUniqueState(state);
    EXPECT_TRUE(other.hcKeyReshapingOnVal());
    EXPECT_FLOAT_EQ(other.hcGetPrimarySuppression().hcSuppressChromaVal(), 1.5f);
    EXPECT_FLOAT_EQ(other.hcGetSecondarySuppression().hcSuppressLumaVal(), 0.25f);
}

// A simple keyer recalls no chroma keyer and keeps its internal effects
// send off.
TEST(KeyerEMem, ASimpleKeyerRecallsNoChromaKeyAndNoEffectsSend) {
    Keyer keyer;
    keyer.colour().chromaKeyer().hcSetKeyReshapingOnVal(true);
    keyer.colour().videoProc().params().mCbGain = 1.5f;
    const CKfCellID cell(7, 0);
    ASSERT_EQ(learn(keyer.k, cell), 0);
    keyer.colour().chromaKeyer().hcSetKeyReshapingOnVal(false);
    keyer.colour().videoProc().params().mCbGain = 1.0f;

    keyer.k.setKeyerIncarnation(kSimpleKeyer);
    keyer.k.recallRegister(cell);
    EXPECT_FALSE(keyer.colour().chromaKeyer().hcKeyReshapingOnVal());
    EXPECT_FLOAT_EQ(keyer.cbGain(), 1.5f) << "the video processor is recalled on every keyer";
}

// The register file: one element per key setting and the sections of the
// colour units. Values that are no number keep what the keyer had, each
// with its "ERROR:" line; a simple keyer takes no chroma-key mode.
TEST(KeyerEMem, ARegisterFileLoadRefusesNanAndASimpleKeyerKeepsItsMode) {
    Keyer from;
    setLook(from, 0.5f, kKeyerModePstPttn, 1.5f, true, 1.4f);
    CKeyerTestDoc out;
    out.doc.getRegisterParamInfo().setUseCWB(true);
    from.k.doEMemSave(out.root);
    const std::string text = out.text();
    ASSERT_NE(text.find("KeyerGain"), std::string::npos) << text;
    ASSERT_NE(text.find("ChromaKeyer"), std::string::npos) << text;

    Keyer to;
    {
        CKeyerTestDoc in(text);
        in.doc.getRegisterParamInfo().setUseCWB(true);
        to.k.doEMemLoad(in.root);
    }
    EXPECT_FLOAT_EQ(to.k.hcKeyerGainVal(), 0.5f);
    EXPECT_FLOAT_EQ(to.k.hcKeyerClipHiVal(), 0.75f);
    EXPECT_EQ(to.k.hcKeyerModeVal(), kKeyerModePstPttn);
    EXPECT_FLOAT_EQ(to.cbGain(), 1.5f);
    EXPECT_TRUE(to.colour().chromaKeyer().hcKeyReshapingOnVal());
    EXPECT_FLOAT_EQ(to.redGain(), 1.4f);

    // The same file with every number of the gains replaced by "nan".
    std::string bad = text;
    size_t replaced = 0;
    for (const char* value : {">0.5<", ">1.5<", ">1.39999998<"})
        for (size_t at = bad.find(value); at != std::string::npos; at = bad.find(value, at)) {
            bad.replace(at, std::string(value).size(), ">nan<");
            ++replaced;
        }
    ASSERT_GE(replaced, 3u) << text;
    Keyer kept;
    setLook(kept, 0.25f, kKeyerModeLumKey, 1.25f, false, 1.125f);
    testing::internal::CaptureStdout();
    {
        CKeyerTestDoc in(bad);
        in.doc.getRegisterParamInfo().setUseCWB(true);
        kept.k.doEMemLoad(in.root);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("ERROR:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\"nan\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("KeyerGain"), std::string::npos) << printed;
    EXPECT_FLOAT_EQ(kept.k.hcKeyerGainVal(), 0.25f);
    EXPECT_FLOAT_EQ(kept.k.hcKeyerClipHiVal(), 0.625f);
    EXPECT_FLOAT_EQ(kept.cbGain(), 1.25f);
    EXPECT_FLOAT_EQ(kept.redGain(), 1.125f);
    EXPECT_EQ(kept.k.hcKeyerModeVal(), kKeyerModePstPttn) << "the mode was a number";

    Keyer simple;
    simple.k.setKeyerIncarnation(kSimpleKeyer);
    setMode(simple.k, kKeyerModeLumKey);
    {
        CKeyerTestDoc in(text);
        in.doc.getRegisterParamInfo().setUseCWB(true);
        simple.k.doEMemLoad(in.root);
    }
    EXPECT_EQ(simple.k.hcKeyerModeVal(), kKeyerModeLumKey);
    EXPECT_FLOAT_EQ(simple.k.hcKeyerGainVal(), 0.5f);
    EXPECT_FALSE(simple.colour().chromaKeyer().hcKeyReshapingOnVal())
        << "a simple keyer reads no chroma keyer";
}

// The frame's aspect message reaches the chroma keyer's auto-setup cursor
// and is answered as the success it is; the corrector's reset event reaches
// the corrector.
TEST(KeyerEMem, TheAspectMessageAndTheCorrectorResetReachTheColourUnits) {
    Keyer keyer;
    CFrFeatureChromaKeyer& ck = keyer.colour().chromaKeyer();
    ck.hcSetAutoSetupXVal(2.0f);
    CFrameMsg to4x3;
    to4x3.setOperationType(kIOCOpSetVideoAspectRatio);
    to4x3.setParamVal1(true);
    to4x3.setParamVal2(static_cast<unsigned short>(kAspectChangeRescale));
    EXPECT_EQ(keyer.k.processMsg(to4x3), kIOCSuccess);
    EXPECT_TRUE(to4x3.isOperationSuccess());
    EXPECT_FALSE(ck.is16x9Selected());
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 0.5f);
    CFrameMsg back;
    back.setOperationType(kIOCOpSetVideoAspectRatio);
    back.setParamVal1(false);
    back.setParamVal2(static_cast<unsigned short>(kAspectChangeRescale));
    keyer.k.processMsg(back);
    EXPECT_TRUE(ck.is16x9Selected());
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 2.0f);

    EXPECT_FALSE(keyer.k.hcAutoSetupCursorOn());
    EXPECT_TRUE(keyer.k.isEventEnjoyable(
        static_cast<EIDType>(CFrFeatureRGBColorCorrector::kEventSetDefault)));
    keyer.colour().rgbCorrector().params().mRedGain = 1.5f;
    CpiEventData reset(CFrFeatureRGBColorCorrector::kEventSetDefault, keyer.k.getDevice().getID());
    const unsigned char red = 1;
    reset.setExtraData(&red, 1);
    keyer.k.enjoyEvent(reset);
    EXPECT_FLOAT_EQ(keyer.redGain(), 1.0f);
}

// While an effect runs on the M/E the split and level assignments hold:
// panel sets are refused as read-only, a result panels know, and neither
// they nor the M/E's own moves change them.
TEST(KeyerEMem, SplitAndLevelAssignmentsHoldWhileAnEffectRuns) {
    Keyer keyer;
    bool running = true;
    keyer.k.setEffectRunningCheck([&running] { return running; });
    auto set = [&](unsigned short pid, short v) {
        CPISetData s(static_cast<PIDType>(pid), keyer.k.getDevice().getID(), kCpl2Absolute, false);
        s.setVal(v);
        keyer.k.setAbs(s);
        return keyer.k.getLastSetResult();
    };
    EXPECT_EQ(set(CFrFeatureKeyer::kPIDMELevelAssign, 1), kCPLSetReadOnly);
    EXPECT_EQ(set(CFrFeatureKeyer::kPIDMESplitAssign, 2), kCPLSetReadOnly);
    EXPECT_EQ(keyer.k.levelAssignVal(), 0);
    EXPECT_EQ(keyer.k.splitAssignVal(), 0);
    keyer.k.setSplitAssign(1);
    EXPECT_EQ(keyer.k.levelAssignVal(), 0);
    EXPECT_EQ(keyer.k.splitAssignVal(), 0);

    running = false;
    EXPECT_EQ(set(CFrFeatureKeyer::kPIDMELevelAssign, 1), kCPLSetSuccess);
    EXPECT_EQ(keyer.k.levelAssignVal(), 1);
    EXPECT_EQ(keyer.k.splitAssignVal(), 1);
    EXPECT_EQ(set(CFrFeatureKeyer::kPIDMESplitAssign, 2), kCPLSetSuccess);
    EXPECT_EQ(keyer.k.splitAssignVal(), 2);
    // A keyer outside an M/E sees no effect.
    keyer.k.setEffectRunningCheck([&keyer] { return keyer.k.isMEEffectRunning(); });
    EXPECT_FALSE(keyer.k.isMEEffectRunning());
    EXPECT_EQ(set(CFrFeatureKeyer::kPIDMELevelAssign, 0), kCPLSetSuccess);
}

// The partition boundary keeps the assignments per register: a recall puts
// the level back and the split (and the key ramp) follow it, even while the
// recalling effect runs, which refuses panel sets; the split value 2 stays.
TEST(KeyerEMem, APartitionBoundaryRecallMovesTheSplitWithTheLevel) {
    Keyer keyer;
    ASSERT_NE(keyer.k.getEMemObject(), nullptr);
    keyer.k.setSplitAssign(1);
    const CKfCellID cell(5, 0);
    ASSERT_EQ(keyer.k.getEMemObject()->addPage(cell), 0);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    op.setLearnHeaderDataOn(true);
    keyer.k.partitionBoundaryLearnRegister(op);

    keyer.k.setSplitAssign(0);
    keyer.k.setEffectRunningCheck([] { return true; });
    keyer.k.partitionBoundaryRecallRegister(cell);
    EXPECT_EQ(keyer.k.levelAssignVal(), 1);
    EXPECT_EQ(keyer.k.splitAssignVal(), 1);
    EXPECT_EQ(keyer.k.getKeyRamp()->getPartitionID(), 1);
    keyer.k.setEffectRunningCheck({});

    // A register's split of 2 is no level: it stays beside the level.
    keyer.k.resourceAssigns()[0]->set(2);
    const CKfCellID other(6, 0);
    ASSERT_EQ(keyer.k.getEMemObject()->addPage(other), 0);
    CKfLearnSubOp second(CKfLearnSubOp::kSubOpLearn, other, true, false, CKfCellID::mUnspecified);
    second.setLearnHeaderDataOn(true);
    keyer.k.partitionBoundaryLearnRegister(second);
    keyer.k.setSplitAssign(0);
    keyer.k.partitionBoundaryRecallRegister(other);
    EXPECT_EQ(keyer.k.levelAssignVal(), 1);
    EXPECT_EQ(keyer.k.splitAssignVal(), 2);
}

// In a register file the assignments sit in a "Keyer" section of the
// boundary, written at the first keyframe only.
TEST(KeyerEMem, APartitionBoundaryFileKeepsTheAssignmentsAtTheFirstKeyframe) {
    for (const unsigned char keyframe : {0, 1}) {
        Keyer from;
        from.k.resourceAssigns()[0]->set(2);
        from.k.resourceAssigns()[2]->set(1);
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.createDocument("Root", messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setUseCWB(true);
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(5, keyframe));
        from.k.doPartitionBoundaryEMemSave(root);
        const std::string text = doc.toString();
        if (keyframe != 0) {
            EXPECT_EQ(text.find("Keyer"), std::string::npos) << text;
            continue;
        }
        EXPECT_NE(text.find("<Keyer ID=\"" + hexOf(from.k.getDevice().getID()) + "\""),
                  std::string::npos)
            << text;
        Keyer to;
        to.k.doPartitionBoundaryEMemLoad(root);
        EXPECT_EQ(to.k.splitAssignVal(), 2) << text;
        EXPECT_EQ(to.k.levelAssignVal(), 1) << text;
    }
}

// A register file of before the boundary kept the keyers' assignments holds
// no "Keyer" section: its load gives the defaults, not what was there.
TEST(KeyerEMem, APartitionBoundaryFileWithoutTheKeyerSectionLoadsTheDefaults) {
    const Keyer fresh;
    Keyer to;
    to.k.resourceAssigns()[0]->set(2);
    to.k.resourceAssigns()[2]->set(1);
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    doc.getRegisterParamInfo().setUseCWB(true);
    doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(5, 0));
    to.k.doPartitionBoundaryEMemLoad(root);
    EXPECT_EQ(to.k.splitAssignVal(), fresh.k.splitAssignVal());
    EXPECT_EQ(to.k.levelAssignVal(), fresh.k.levelAssignVal());
}

// The dual keyer wipe is part of every hardware form with a wipe: it is
// the active incarnation on a full keyer and one without effects send, and
// not on a simple keyer, where it is not acquired either.
TEST(KeyerEMem, TheDualKeyerWipeIsActiveWhereTheHardwareHasIt) {
    Keyer keyer;
    CDualKeyerWipeEMem* dual = keyer.k.hcGenerators().wipeSublevel();
    ASSERT_NE(dual, nullptr);
    CEMemSublevel* sublevel = dual->getEMemObject();
    ASSERT_NE(sublevel, nullptr);
    keyer.k.setKeyerIncarnation(kSimpleKeyer);
    EXPECT_FALSE(sublevel->isActiveIncarnation());
    // Acquisition does not make a simple keyer's wipe take part.
    keyer.k.physicalAcquired(static_cast<ePhysicalMEId>(0));
    EXPECT_FALSE(sublevel->isActiveIncarnation());
    EXPECT_FALSE(sublevel->isSublevelAcquired());
    for (const eKeyerIncarnation form : {kNoESKeyer, kFullKeyer, kEDPMChannel}) {
        keyer.k.setKeyerIncarnation(form);
        EXPECT_TRUE(sublevel->isActiveIncarnation()) << form;
        EXPECT_TRUE(sublevel->isSublevelAcquired()) << form;
    }
    keyer.k.setKeyerIncarnation(kNoKeyerIncarnate);
    EXPECT_FALSE(sublevel->isActiveIncarnation());
}

}  // namespace keyer_emem_test
