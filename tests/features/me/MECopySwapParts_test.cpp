// What an M/E copy writes and recalls besides its backgrounds: all six
// keyers, and the four complex wipes only between M/Es whose hardware has
// them (a half M/E's file has none, and a half M/E takes none).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/KfPathGroup.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/METransitions.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "suites/PhysicalME.h"

namespace me_copy_swap_parts_test {

namespace {

// Builds the M/E under its logical number, then gives it a physical slot; each copy below runs
// between two of these. Keyer and wipe indexes count from 0, while the element names searched for
// in the XML count from 1.
struct ME {
    ME(eLogicalMEId logical, ePhysicalMEId slot)
        : me(CPhysicalME::logicalMEDevice(logical), kSuite1, &map, logical) {
        me.physicalAcquired(slot);
    }
    CFrFeatureKeyer& keyer(int k) { return *me.hcGetKeyer(static_cast<unsigned short>(k)); }
    CFrFeatureComplexWipe& wipe(int n) { return me.getTransitions()->getComplexWipe(n); }
    // Goes through the keyer's applyAbs with an absolute set addressed to that keyer's own device
    // ID. The value has to be in the set before applyAbs is called.
    void setGain(int k, float v) {
        CPISetData set(static_cast<PIDType>(CFrFeatureKeyer::kPIDKeyerGain),
                       keyer(k).getDevice().getID(), kCpl2Absolute, false);
        set.setVal(v);
        keyer(k).applyAbs(set);
    }
    // Must stay above me: members are built in declaration order and me's constructor is handed
    // &map. Destruction runs in reverse, so the map also outlives the M/E.
    ObjMap map;
    CFrFeatureME me;
};

struct Doc {
    Doc() {
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Root", messages));
        EXPECT_TRUE(doc.getRootNode(root));
    }
    // Must stay above root, which is constructed from it.
    CXmlDoc doc;
    XMLNode root{doc};
};

// The message is given the addresses of the caller's root node and info, so both must live until
// processMsg returns. The action chooses between save and load.
eIOCReturnType copySwap(CFrFeatureME& me, short action, Doc& d, CopySwapInfo& info) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(action);
    msg.setXmlNode(&d.root);
    msg.setCopySwapInfo(&info);
    return me.processMsg(msg);
}

// A failed ASSERT leaves only this helper, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE
// to stop as well.
void save(ME& from, Doc& d) {
    d.doc.getRegisterParamInfo().setUseCWB(true);
    CopySwapInfo info(kCopySwapSource);
    ASSERT_EQ(copySwap(from.me, kMECopySwapSave, d, info), kIOCSuccess);
}

// Works in two stages: the load message takes in the document, then copySwapRecall, which is
// passed no document, brings the loaded values into the M/E. The tests check values only after
// both.
void loadAndRecall(ME& to, Doc& d) {
    d.doc.getRegisterParamInfo().setUseCWB(false);
    d.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    CopySwapInfo info(kCopySwapDestination);
    ASSERT_EQ(copySwap(to.me, kMECopySwapLoad, d, info), kIOCSuccess);
    to.me.copySwapRecall();
}

}  // namespace

TEST(MECopySwapParts, AFullMEsCopyCarriesItsKeyersAndComplexWipes) {
    ME from(kLogicalME1, kPhysicalMEId_MEA1);
    ME to(kLogicalME2, kPhysicalMEId_MEA2);
    from.setGain(1, 1.5f);
    from.wipe(2).getPattern() = 33;
    Doc d;
    ASSERT_NO_FATAL_FAILURE(save(from, d));
    const std::string text = d.doc.toString();
    // The trailing space ends the element name, so "<Keyer1 " cannot match a longer name that
    // merely starts the same way.
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(text.find("<Keyer" + std::to_string(n) + " "), std::string::npos) << n;
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(text.find("<Wipe" + std::to_string(n) + " "), std::string::npos) << n;

    ASSERT_NO_FATAL_FAILURE(loadAndRecall(to, d));
    EXPECT_FLOAT_EQ(to.keyer(1).hcKeyerGainVal(), 1.5f);
    // Keyer 0 was set on neither M/E, so its 1.0 shows that the 1.5 reached keyer 1 alone and was
    // not shifted to its neighbour.
    EXPECT_FLOAT_EQ(to.keyer(0).hcKeyerGainVal(), 1.0f);
    EXPECT_EQ(to.wipe(2).hcPatternVal(), 33);
}

TEST(MECopySwapParts, AHalfMEWritesAndTakesNoComplexWipes) {
    ME half(kLogicalME1, kPhysicalMEId_MEA1);
    half.me.setMEincarnation(kHalfME);
    ME full(kLogicalME2, kPhysicalMEId_MEA2);
    half.setGain(0, 0.5f);
    half.wipe(0).getPattern() = 33;
    Doc d;
    ASSERT_NO_FATAL_FAILURE(save(half, d));
    EXPECT_EQ(d.doc.toString().find("<Wipe1 "), std::string::npos);
    // Read before the load, so the later check compares with what this M/E really held instead of
    // an assumed default.
    const short pattern = full.wipe(0).hcPatternVal();
    ASSERT_NO_FATAL_FAILURE(loadAndRecall(full, d));
    // The gain arriving proves that the recall took effect, so the unchanged wipe pattern below is
    // not just the result of a copy that did nothing.
    EXPECT_FLOAT_EQ(full.keyer(0).hcKeyerGainVal(), 0.5f);
    EXPECT_EQ(full.wipe(0).hcPatternVal(), pattern);

    // A full M/E's wipes do not go into a half M/E.
    full.wipe(1).getPattern() = 33;
    Doc back;
    ASSERT_NO_FATAL_FAILURE(save(full, back));
    const short halfPattern = half.wipe(1).hcPatternVal();
    ASSERT_NO_FATAL_FAILURE(loadAndRecall(half, back));
    EXPECT_EQ(half.wipe(1).hcPatternVal(), halfPattern);
}

// A copy that moves a keyer to the other level has the M/E re-assign its
// sublevels on the next field; one that moves none leaves it alone.
TEST(MECopySwapParts, AKeyerMovedToTheOtherLevelHasTheMEReassignItsSublevels) {
    ME from(kLogicalME1, kPhysicalMEId_MEA1);
    ME to(kLogicalME2, kPhysicalMEId_MEA2);
    // The first copy moves no keyer and must leave nothing pending; the same target then takes the
    // second copy, so the pending state can only come from the moved keyer.
    Doc same;
    ASSERT_NO_FATAL_FAILURE(save(from, same));
    ASSERT_NO_FATAL_FAILURE(loadAndRecall(to, same));
    EXPECT_FALSE(to.me.isLevelAssignmentPending());

    CPISetData set(static_cast<PIDType>(CFrFeatureKeyer::kPIDMELevelAssign),
                   from.keyer(1).getDevice().getID(), kCpl2Absolute, false);
    set.setVal(static_cast<short>(1));
    from.keyer(1).applyAbs(set);
    // Confirms that the source really changed level before it is saved; otherwise the second copy
    // would equal the first.
    ASSERT_EQ(from.keyer(1).levelAssignVal(), 1);
    Doc moved;
    ASSERT_NO_FATAL_FAILURE(save(from, moved));
    ASSERT_NO_FATAL_FAILURE(loadAndRecall(to, moved));
    EXPECT_EQ(to.keyer(1).levelAssignVal(), 1);
    EXPECT_TRUE(to.me.isLevelAssignmentPending());
}


// The copy carries the M/E's own path group in its "MEPathGroup" element;
// the undo, the target's capture from before the copy, puts it back.
TEST(MECopySwapParts, TheMEsPathGroupTravelsWithTheCopyAndItsUndo) {
    ME from(kLogicalME1, kPhysicalMEId_MEA1);
    ME to(kLogicalME2, kPhysicalMEId_MEA2);
    CKfPathGroup& source = *from.me.getPathGroup();
    CKfPathGroup& target = *to.me.getPathGroup();
    source.setPathType(kKfPathLinear);
    source.setPathOnHold(true);
    // Both settings start out different from the source's, so the copy and the undo each have to
    // change them visibly.
    target.setPathType(kKfPathSLinear);
    target.setPathOnHold(false);
    // Saved before the copy is loaded, because it must hold the target's own values.
    Doc undo;
    ASSERT_NO_FATAL_FAILURE(save(to, undo));
    Doc copy;
    ASSERT_NO_FATAL_FAILURE(save(from, copy));
    const std::string text = copy.doc.toString();
    const size_t group = text.find("<MEPathGroup ");
    ASSERT_NE(group, std::string::npos) << text;
    // After the mode, before the partitions.
    EXPECT_LT(text.find("<RegHdr "), group);
    EXPECT_LT(group, text.find("<Partition1 "));

    ASSERT_NO_FATAL_FAILURE(loadAndRecall(to, copy));
    EXPECT_EQ(target.getPathType(), kKfPathLinear);
    EXPECT_TRUE(target.isHoldOn());
    ASSERT_NO_FATAL_FAILURE(loadAndRecall(to, undo));
    EXPECT_EQ(target.getPathType(), kKfPathSLinear);
    EXPECT_FALSE(target.isHoldOn());
}

}  // namespace me_copy_swap_parts_test
