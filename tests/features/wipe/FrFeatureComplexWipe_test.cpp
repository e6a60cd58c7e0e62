/*
 * Exercises a complex wipe directly: its factory settings and ranges, aspect changes, the summary
 * its combined path group keeps of five component groups, the user wipe slots and the copy/swap
 * messages. Values are set on the wipe itself, while path settings, slot requests and copy/swap
 * arrive as panel sets, events and frame messages. Anything stored has to be recalled before it
 * shows in the current values, so those tests change the current value between the store and the
 * recall.
 */
#include "features/wipe/FrFeatureComplexWipe.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/FrameMsg.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace complex_wipe_test {

namespace {

CDeviceID wipeDid(int gen) {
    return CDeviceID(kLogicalME1, static_cast<WipeGenIDType>(gen), static_cast<eEMemLevel>(0));
}

// The callback appends the hold state it is given to told, so a test can check both how often the
// wipe reported and what it said.
struct Rig {
    explicit Rig(int gen = 0)
        : wipe(wipeDid(gen), SuiteIDType{}, nullptr, [this](bool hold) { told.push_back(hold); }) {}
    CFrFeatureComplexWipe wipe;
    std::vector<bool> told;

    // A negative order addresses the combined group, and 0 to 4 a component group. The set carries
    // that group's own device ID, which is how the wipe can tell which group is meant.
    short pathSet(int order, PIDType pid, short v) {
        CKfPathGroup& g = order < 0 ? wipe.getPathGroup() : wipe.getComponentGroup(order);
        CPISetData set(pid, g.getDevice().getID(), kCpl2Absolute, false);
        // Hold is sent as a boolean and the path type as a number, so the value has to be
        // converted before it goes into the set.
        if (pid == kPIDPathHoldOn)
            set.setVal(v != 0);
        else
            set.setVal(v);
        return wipe.setAbs(set);
    }
};

// Sends a slot request as a panel event addressed to this wipe. An empty list is passed as a null
// pointer with size 0, which is how the test produces an event without data.
void userWipeEvent(CFrFeatureComplexWipe& wipe, unsigned short eid, std::vector<unsigned char> d) {
    CpiEventData event;
    event.setEid(eid);
    event.setDevice(wipe.getDevice().getID());
    event.setExtraData(d.empty() ? nullptr : d.data(), d.size());
    wipe.enjoyEvent(event);
}

}  // namespace

TEST(FrFeatureComplexWipe, ANewWipeHasItsFactorySettingsOnTheWideRanges) {
    Rig rig(3);
    CFrFeatureComplexWipe& w = rig.wipe;
    EXPECT_EQ(w.hcPatternVal(), 0);
    EXPECT_EQ(w.hcPositionerModeVal(), 2);
    EXPECT_EQ(w.hcTextureSourceVal(), 179);
    EXPECT_EQ(w.hcTextureHStretchVal(), 6);
    EXPECT_EQ(w.hcTextureVModeVal(), 3);
    EXPECT_EQ(w.hcTextureLengthAVal(), 5);
    EXPECT_FLOAT_EQ(w.hcTextureMixRatioVal(), 0.2f);
    EXPECT_FLOAT_EQ(w.hcPatternMixRatioVal(), 0.5f);
    EXPECT_EQ(w.hcRepeatHorizVal(), 1);
    EXPECT_EQ(w.hcRepeatVertVal(), 1);
    EXPECT_FLOAT_EQ(w.hcModulationHorzFrequencyVal(), 1.0f);
    EXPECT_FLOAT_EQ(w.hcModulationVertFrequencyVal(), 1.0f);
    EXPECT_FLOAT_EQ(w.getPositionerHoriz().getMax(), 64.0f);
    EXPECT_FLOAT_EQ(w.getPositionerVert().getMax(), 36.0f);
    // The texture source holds at its top; the pattern wraps.
    w.getTextureSource() = 300;
    // 300 is held at 255 and not wrapped round to a low source number.
    EXPECT_EQ(w.hcTextureSourceVal(), 255);
    w.getPattern() = 70;
    EXPECT_GE(w.hcPatternVal(), 0);
    EXPECT_LE(w.hcPatternVal(), 60);
    // A limit would also satisfy the two range checks by stopping at 60; ruling out 60 shows that
    // 70 wrapped.
    EXPECT_NE(w.hcPatternVal(), 60);
    // Generator 3 is partition 1's whatever its split assignment says.
    w.getSplitAssign() = 0;
    EXPECT_EQ(w.splitAssignVal(), 1);
    // Generator 1 has the default assignment and reads as partition 0, in contrast to generator 3
    // above.
    EXPECT_EQ(Rig(1).wipe.splitAssignVal(), 0);
}

TEST(FrFeatureComplexWipe, AspectChangesSelectRescaleResetOrKeep) {
    Rig rig;
    CFrFeatureComplexWipe& w = rig.wipe;
    // Kind 2 selects the 4:3 ranges and resets the positioner, so the next two values are set on
    // ranges of 16 and 12.
    w.changeAspectRatio(0, 2);
    w.getPositionerHoriz() = 10.0f;
    w.getPositionerVert() = 12.0f;
    w.changeAspectRatio(1, 1);
    // Rescaling keeps the share of the range: 10 of 16 becomes 40 of 64, and 12 of 12 becomes 36
    // of 36.
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 40.0f);
    EXPECT_FLOAT_EQ(w.hcPositionerVertVal(), 36.0f);
    w.changeAspectRatio(0, 1);
    // Going back divides by the same factors, 4 and 3. The vertical value is compared with a
    // tolerance because of float rounding.
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 10.0f);
    EXPECT_NEAR(w.hcPositionerVertVal(), 12.0f, 1e-5);

    // An illegal kind selects the set and leaves the values.
    w.changeAspectRatio(1, 7);
    // The maximum of 64 shows that the wide ranges were selected although the 10 was not rescaled
    // to 40.
    EXPECT_FLOAT_EQ(w.getPositionerHoriz().getMax(), 64.0f);
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 10.0f);
    w.changeAspectRatio(1, 2);
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 0.0f);
    EXPECT_FLOAT_EQ(w.hcPositionerVertVal(), 0.0f);

    // Kind 0 keeps the value, held to the new range.
    w.getPositionerHoriz() = 50.0f;
    w.changeAspectRatio(0, 0);
    // 50 fits the wide range but not the narrow one, so it has to end within -16 to 16.
    EXPECT_GE(w.hcPositionerHorizVal(), -16.0f);
    EXPECT_LE(w.hcPositionerHorizVal(), 16.0f);
}

TEST(FrFeatureComplexWipe, TheCombinedPathGroupSummarisesAndTellsOnlyOfAChange) {
    Rig rig;
    EXPECT_EQ(rig.wipe.getPathGroup().getPathType(), kKfPathCurve);
    EXPECT_EQ(rig.pathSet(1, kPIDPathType, 1), kCPLSetSuccess);
    // One component group now differs from the other four, and the summary reports that mixture as
    // type 4.
    EXPECT_EQ(static_cast<int>(rig.wipe.getPathGroup().getPathType()), 4);
    EXPECT_EQ(rig.told, std::vector<bool>{false});
    rig.pathSet(1, kPIDPathType, 3);
    // With group 1 back at type 3 all five agree again, so the summary returns to the curve and a
    // second report is made.
    EXPECT_EQ(rig.wipe.getPathGroup().getPathType(), kKfPathCurve);
    EXPECT_EQ(rig.told.size(), 2u);
    rig.pathSet(3, kPIDPathType, 3);
    EXPECT_EQ(rig.told.size(), 2u) << "nothing changed";
    // The combined group's own set is replaced by the summary at once.
    rig.pathSet(-1, kPIDPathType, 1);
    EXPECT_EQ(rig.wipe.getPathGroup().getPathType(), kKfPathCurve);

    rig.told.clear();
    // Holding four of the five groups is not enough: the combined hold comes on with the fifth,
    // and the one report is made then.
    for (int g = 0; g < 4; ++g)
        rig.pathSet(g, kPIDPathHoldOn, 1);
    EXPECT_FALSE(rig.wipe.getPathGroup().isHoldOn());
    EXPECT_TRUE(rig.told.empty());
    rig.pathSet(4, kPIDPathHoldOn, 1);
    EXPECT_TRUE(rig.wipe.getPathGroup().isHoldOn());
    EXPECT_EQ(rig.told, std::vector<bool>{true});
}

// Slots start at the factory settings; a store and a recall bring back the
// pattern and the position; slot 5 and an event without data do nothing.
TEST(FrFeatureComplexWipe, UserWipesStoreAndRecall) {
    Rig rig;
    CFrFeatureComplexWipe& w = rig.wipe;
    w.getPattern() = 12;
    w.recallUserComplexWipe(4);
    EXPECT_EQ(w.hcPatternVal(), 0) << "a slot never stored holds the factory settings";
    EXPECT_EQ(w.hcPositionerModeVal(), 2);

    w.getPattern() = 7;
    w.getPositionerHoriz() = 5.0f;
    // The second byte is the slot number, so this stores into slot 2.
    userWipeEvent(w, CFrFeatureComplexWipe::kEIDSaveCurrentWipeToUserWipe, {0, 2});
    w.getPattern() = 9;
    w.getPositionerHoriz() = -3.0f;
    // Changed after the store, so that the recall below would show if it brought the old
    // assignment back.
    w.getSplitAssign() = 1;
    // Slots 0 to 4 exist, so 5 is just past the end and the recall is ignored.
    userWipeEvent(w, CFrFeatureComplexWipe::kEIDLoadUserWipeToCurrentWipe, {0, 5});
    EXPECT_EQ(w.hcPatternVal(), 9);
    userWipeEvent(w, CFrFeatureComplexWipe::kEIDLoadUserWipeToCurrentWipe, {});
    // A single byte is too short to hold a slot number in second place, so it does nothing even
    // though its value names a valid slot.
    userWipeEvent(w, CFrFeatureComplexWipe::kEIDLoadUserWipeToCurrentWipe, {2});
    EXPECT_EQ(w.hcPatternVal(), 9);
    userWipeEvent(w, CFrFeatureComplexWipe::kEIDLoadUserWipeToCurrentWipe, {0, 2});
    EXPECT_EQ(w.hcPatternVal(), 7);
    EXPECT_FLOAT_EQ(w.hcPositionerHorizVal(), 5.0f);
    EXPECT_EQ(w.getSplitAssign().getVal(), 1) << "the assignments are not in a slot";

    // A wide position recalled on the narrow range is held to it.
    w.getPositionerHoriz() = 50.0f;
    // The slot is filled while the wide range is selected and keeps 50; the limit has to be
    // applied on recall, when the narrow range is in force.
    w.learnUserComplexWipe(1);
    w.changeAspectRatio(0, 0);
    w.recallUserComplexWipe(1);
    EXPECT_LE(w.hcPositionerHorizVal(), 16.0f);
    EXPECT_GE(w.hcPositionerHorizVal(), -16.0f);
}

// The copy/swap form leaves the texture out: a wipe with texture on copied
// into one with it off keeps the destination's texture.
TEST(FrFeatureComplexWipe, CopySwapCarriesEverythingButTheTexture) {
    Rig source(0);
    Rig dest(1);
    source.wipe.getTextureOn() = true;
    source.wipe.getTextureSource() = 12;
    source.wipe.getPattern() = 33;
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    // The save is to take the current values, not those of a stored register.
    doc.getRegisterParamInfo().setUseCWB(true);
    CopySwapInfo save(kCopySwapSource);
    CFrameMsg out;
    out.setOperationType(kIOCOpTypeOpActionCustom);
    out.setOpAction(kMECopySwapSave);
    out.setXmlNode(&root);
    out.setCopySwapInfo(&save);
    EXPECT_EQ(source.wipe.processMsg(out), kIOCSuccess);
    EXPECT_TRUE(out.isOperationSuccess());
    const std::string text = doc.toString();
    EXPECT_EQ(text.find("WipeTextureOn"), std::string::npos) << text;
    EXPECT_NE(text.find("WipePattern"), std::string::npos) << text;

    doc.getRegisterParamInfo().setUseCWB(false);
    // The load goes into the copy/swap register, so the destination's current values do not change
    // until the recall after it.
    doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    CopySwapInfo load(kCopySwapDestination);
    CFrameMsg in;
    in.setOperationType(kIOCOpTypeOpActionCustom);
    in.setOpAction(kMECopySwapLoad);
    in.setXmlNode(&root);
    in.setCopySwapInfo(&load);
    dest.wipe.processMsg(in);
    dest.wipe.doCopySwapRecall();
    // The pattern of 33 arrived, while the texture still shows the destination's factory values,
    // off and source 179, and not the source wipe's 12.
    EXPECT_EQ(dest.wipe.hcPatternVal(), 33);
    EXPECT_FALSE(dest.wipe.hcTextureOnVal());
    EXPECT_EQ(dest.wipe.hcTextureSourceVal(), 179);

    // Codes the wipe does not serve write nothing.
    for (short code : {24, 25, 28}) {
        // These messages are complete apart from their code, so the failure result can come only
        // from the code being refused.
        CFrameMsg other;
        other.setOperationType(kIOCOpTypeOpActionCustom);
        other.setOpAction(code);
        other.setXmlNode(&root);
        other.setCopySwapInfo(&save);
        EXPECT_EQ(source.wipe.processMsg(other), kIOCFail) << code;
    }
}

}  // namespace complex_wipe_test
