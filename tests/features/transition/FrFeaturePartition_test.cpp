/*
 * Tests a partition together with its wipes, transition, main ramp, key enables and global
 * transform, over a fake M/E. Rig builds two partitions that share one M/E and four complex wipes;
 * the tests then drive them through direct calls, parameter sets, clear events or scripted menu
 * replies, and read the effect back from the parts concerned. Refusals are observed through
 * StatusSink and layered mode pushes through LayeredME's counters. The lever arm smoothing period
 * is shared beyond a single rig, so the test that changes it puts it back.
 */
#include "features/transition/FrFeaturePartition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionTestRig.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "features/transition/TransLeverArm.h"
#include "panellink/CpiEventData.h"
#include "runtime/ScriptedMenuReplies.h"

namespace partition_test {

using transition_rig::FakeFrame;
using transition_rig::FakeME;

namespace {

// Catches status lines for as long as it lives: the constructor registers it and the destructor
// clears the registration. The destructor sets null instead of bringing back an earlier sink, so
// two of these must not overlap in one test.
class StatusSink : public CTransitionStatusIF {
public:
    StatusSink() { setTransitionStatusSink(this); }
    ~StatusSink() override { setTransitionStatusSink(nullptr); }
    void showStatus(short, SuiteIDType, const std::string& text, long long seconds) override {
        lines.push_back(text);
        lastSeconds = seconds;
    }
    std::vector<std::string> lines;
    long long lastSeconds = 0;
};

class LayeredME : public FakeME {
public:
    // Counts the pushes for each partition, so a test can tell a set that changed something from
    // one that repeated the old value. The index must be 0 or 1.
    void layeredModeChanged(int p) override { ++changes[p]; }
    int changes[2] = {0, 0};
};

// An M/E's four complex wipes and its two partitions.
struct Rig {
    // Builds the wipes first, because each partition's constructor is handed pointers to all four
    // of them. The M/E id goes into every device id, which lets a test choose between an ordinary
    // M/E and the external DPM.
    explicit Rig(eLogicalMEId id = kLogicalME1) {
        ComplexWipes all{};
        for (int g = 0; g < 4; ++g) {
            wipes[g] = std::make_unique<CFrFeatureComplexWipe>(
                CDeviceID(id, static_cast<WipeGenIDType>(g), static_cast<eEMemLevel>(0)),
                SuiteIDType{}, nullptr);
            all[g] = wipes[g].get();
        }
        for (int p = 0; p < 2; ++p)
            partitions[p] = std::make_unique<CFrFeaturePartition>(
                CDeviceID(id, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0)),
                SuiteIDType{}, nullptr, &me, nullptr, all);
    }
    CFrFeaturePartition& p(int n) { return *partitions[n]; }
    FakeFrame frame;
    LayeredME me;
    // The partitions get plain pointers to me and to these wipes. Members are destroyed in reverse
    // order, so keeping the partitions last means they go before the objects they point to.
    std::unique_ptr<CFrFeatureComplexWipe> wipes[4];
    std::unique_ptr<CFrFeaturePartition> partitions[2];
};

// Sends a clear event whose extra data is the given bytes; the tests put the clear mode in the
// first one. The vector is a parameter, so its bytes stay in place until enjoyEvent has returned.
void clearEvent(CFrFeaturePartition& p, std::vector<unsigned char> data) {
    CpiEventData event;
    event.setEid(CFrFeaturePartition::kEIDClearWorkBuffer);
    event.setDevice(p.getDevice().getID());
    // No bytes means a null pointer with size 0, which is how the case without data is made.
    event.setExtraData(data.empty() ? nullptr : data.data(), data.size());
    p.enjoyEvent(event);
}

// Goes through the parameter set path and returns its status. Calling setLayeredModeOn directly
// would give no status, and the refusal for an allocated partition is checked on this path.
short setLayered(CFrFeaturePartition& p, bool on) {
    CPISetData set(kPIDMEIsLayered, p.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(on);
    return p.setAbs(set);
}

}  // namespace

// copyWipes takes the source partition's first two complex wipes and its
// first transition wipe, moving the wipe source to this partition's
// generators; nothing stale from the copy/swap register comes with it.
TEST(FrFeaturePartition, CopyWipesCopiesTheTransitionWipeAndMovesItsSource) {
    Rig rig;
    CFrFeatureTransWipe& from = *rig.p(0).hcGetTransWipe(0);
    CFrFeatureTransWipe& to = *rig.p(1).hcGetTransWipe(0);
    // Source 2 on the first partition must arrive as 6 on the second, so the move between
    // partitions adds 4.
    from.getTransitionSource() = 2;
    from.getBorderOn() = true;
    from.getSoftness() = 0.5f;
    // The second complex wipe of the first partition has to land in the second one of the other
    // partition, which is wipes[3].
    rig.wipes[1]->getPattern() = 21;
    // Stale copy/swap cells in the destination.
    to.getBorderOn().ememSet(CBoolean(false), CKfCellID::mCopySwapReg);
    // Both stale cells differ from the source, false against true and 0.9 against 0.5, so a copy
    // that picked up the register would be noticed.
    to.getSoftness().ememSet(0.9f, CKfCellID::mCopySwapReg);
    // The source's width is never set in this test, so the 0.1 expected below can't be mistaken
    // for this old value.
    to.getBorderWidth() = 0.7f;

    rig.p(1).copyWipes(rig.p(0));
    EXPECT_EQ(to.hcTransitionSourceVal(), 6);
    EXPECT_TRUE(to.hcBorderOnVal());
    EXPECT_FLOAT_EQ(to.hcSoftnessVal(), 0.5f);
    EXPECT_FLOAT_EQ(to.hcBorderWidthVal(), 0.1f) << "the source's width, not the old one";
    EXPECT_EQ(rig.wipes[3]->hcPatternVal(), 21);
    EXPECT_EQ(rig.p(1).hcGetTransWipe(1)->hcTransitionSourceVal(), 6) << "wipe 2 is not copied";

    // Between the same partition the source stays as copied.
    Rig other;
    other.p(0).hcGetTransWipe(0)->getTransitionSource() = 2;
    // Both sides are now partition 0, of two different rigs, so the source needs no move: 2 stays
    // 2. The reference from now names the destination's wipe.
    rig.p(0).copyWipes(other.p(0));
    EXPECT_EQ(from.hcTransitionSourceVal(), 2);
}

TEST(FrFeaturePartition, ALayeredSetOnAnAllocatedPartitionIsRefused) {
    Rig rig;
    StatusSink sink;
    EXPECT_EQ(setLayered(rig.p(0), true), kCPLSetSuccess);
    EXPECT_TRUE(rig.p(0).isLayeredModeOn());
    EXPECT_EQ(rig.me.changes[0], 1);
    EXPECT_EQ(setLayered(rig.p(0), true), kCPLSetSuccess);
    EXPECT_EQ(rig.me.changes[0], 1) << "the same value pushes nothing";

    // Allocating the partition elsewhere makes isAllocationNormal false, the state in which the
    // set below must be refused and the mode left off.
    rig.p(1).setSuiteResourceAllocation(kAppAuxTransition);
    EXPECT_FALSE(rig.p(1).isAllocationNormal());
    EXPECT_NE(setLayered(rig.p(1), true), kCPLSetSuccess);
    EXPECT_FALSE(rig.p(1).isLayeredModeOn());
    // Asserted because the next check indexes the first line. One line in total also shows that
    // the two accepted sets reported nothing.
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "Resource is Allocated: Set Layered Mode was Blocked");
    EXPECT_EQ(sink.lastSeconds, 15);

    // Leaving split mode and coming back restores the setting.
    rig.p(0).archiveLayeredMode();
    // The mode is switched off between archive and restore, so the final true can only come from
    // the archived value.
    rig.p(0).setLayeredModeOn(false);
    rig.p(0).restoreLayeredMode();
    EXPECT_TRUE(rig.p(0).isLayeredModeOn());
}

// EID 16 mode 5 clears the global transform once, so its undo brings back
// the values from before the clear; without data nothing happens.
TEST(FrFeaturePartition, ClearMode5ClearsTheGlobalTransformOnce) {
    Rig rig;
    CFrFeaturePartition& p = rig.p(0);
    // A clear sets the path type to curve, so linear is chosen here to make both the clear and its
    // undo visible.
    p.hcGetGlobalTE().getPathGroup().setPathType(kKfPathLinear);
    p.setLayeredModeOn(true);
    clearEvent(p, {});
    EXPECT_EQ(p.hcGetGlobalTE().clearCount(), 0);
    EXPECT_TRUE(p.isLayeredModeOn());

    clearEvent(p, {5});
    EXPECT_EQ(p.hcGetGlobalTE().clearCount(), 1);
    EXPECT_FALSE(p.isLayeredModeOn());
    EXPECT_EQ(p.hcGetGlobalTE().getPathGroup().getPathType(), kKfPathCurve);
    // Undo goes back to what the last clear replaced. Had mode 5 cleared twice, the second clear
    // would have replaced an already cleared curve, and linear would not come back.
    p.hcGetGlobalTE().undoCWB();
    EXPECT_EQ(p.hcGetGlobalTE().getPathGroup().getPathType(), kKfPathLinear);

    // Other modes clear the global transform only.
    p.setLayeredModeOn(true);
    clearEvent(p, {10});
    EXPECT_EQ(p.hcGetGlobalTE().clearCount(), 2);
    EXPECT_TRUE(p.isLayeredModeOn());
}

TEST(FrFeaturePartition, TheCopySwapFormOfAnExternalDPMPartitionHasNoLayeredMode) {
    // The same steps run on the external DPM and on an ordinary M/E, so the missing element is
    // tied to the id and not to the way the form is saved.
    for (eLogicalMEId id : {kLogicalMEeDPM, kLogicalME2}) {
        Rig rig(id);
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.createDocument("Root", messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setUseCWB(true);
        rig.p(1).setLayeredModeOn(true);
        rig.p(1).doCopySwapSave(root);
        const std::string text = doc.toString();
        const size_t layered = text.find("MEIsLayered");
        const size_t te = text.find("TEGlobal");
        // Asserted first, since the order check further down compares positions and means nothing
        // if this one was not found.
        ASSERT_NE(te, std::string::npos) << text;
        if (id == kLogicalMEeDPM) {
            EXPECT_EQ(layered, std::string::npos) << text;
        } else {
            ASSERT_NE(layered, std::string::npos) << text;
            EXPECT_LT(layered, te);
            // The saved partition is the second one, whose element name carries this suffix. The
            // search for the plain name above matches it too, being its beginning.
            EXPECT_NE(text.find("MEIsLayered_Sec"), std::string::npos) << text;
        }
        EXPECT_NE(text.find("TransWipe2"), std::string::npos) << text;
    }
}

TEST(FrFeatureTransition, SublevelEnablesReachTheRunMask) {
    // Each result is a single bit of the run mask or 0 for no element. For 149, sublevel 4 gives 1
    // << 7 and 5 gives 1 << 8, while 6 is past the end and gives 0.
    EXPECT_EQ(CFrFeatureTransition::translateToElement(149, 4), 128);
    EXPECT_EQ(CFrFeatureTransition::translateToElement(149, 5), 256);
    EXPECT_EQ(CFrFeatureTransition::translateToElement(149, 6), 0);
    EXPECT_EQ(CFrFeatureTransition::translateToElement(177, 0), 1);
    EXPECT_EQ(CFrFeatureTransition::translateToElement(209, 3), 1);
    EXPECT_EQ(CFrFeatureTransition::translateToElement(213, 3), 16);
    EXPECT_EQ(CFrFeatureTransition::translateToElement(213, 4), 0);
    EXPECT_EQ(CFrFeatureTransition::translateToElement(131, 0), 0);

    Rig rig(kLogicalME2);
    CFrFeatureTransition& t = *rig.p(0).hcGetTransition();
    const unsigned short before = rig.p(0).getMainRamp()->getTransitionElements().getRunMask();
    // Sublevel 6 translates to 0, so there is no bit to clear and the mask must stay as it was.
    // Sublevel 4 then clears bit 128.
    t.setTransitionElementEnable(false, 149, 6);
    EXPECT_EQ(rig.p(0).getMainRamp()->getTransitionElements().getRunMask(), before);
    t.setTransitionElementEnable(false, 149, 4);
    EXPECT_EQ(rig.p(0).getMainRamp()->getTransitionElements().getRunMask() & 128, 0);
    EXPECT_EQ(static_cast<int>(t.getSublevelType()), 147);
    std::string name;
    t.getSublevelName(name);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix and leaves the rest of the name open.
    EXPECT_EQ(name.rfind(" Trans Pri", 0), 0u) << name;

    Rig edpm(kLogicalMEeDPM);
    CFrFeatureTransition& e = *edpm.p(1).hcGetTransition();
    EXPECT_EQ(static_cast<int>(e.getSublevelType()), 211);
    EXPECT_FALSE(e.isSublevelVisible());
    e.getSublevelName(name);
    EXPECT_EQ(name, " Trans Sec EDPM");
}

// Each background flip-flop flips TransitionComplete; the end of a wipe
// transition reverses the wipes whose flip-flop is on.
TEST(FrFeatureTransition, TheEndOfATransitionReachesTheWipes) {
    Rig rig;
    CFrFeaturePartition& p = rig.p(0);
    CFrFeatureTransition& t = *p.hcGetTransition();
    // Only the first wipe has its flip-flop on; the second stays off as the counterexample whose
    // direction must remain 0.
    p.hcGetTransWipe(0)->getFlipFlopOn() = true;
    p.getMainRamp()->setTransitionType(1);
    p.toggledBuses();
    p.enteredEOT();
    EXPECT_TRUE(t.getTransitionComplete());
    EXPECT_EQ(p.hcGetTransWipe(0)->hcDirectionVal(), 1);
    EXPECT_EQ(p.hcGetTransWipe(1)->hcDirectionVal(), 0);
    p.toggledBuses();
    EXPECT_FALSE(t.getTransitionComplete()) << "two transitions leave it where it started";
    // With type 0, a mix, the end of the transition must not touch the wipes. Another reversal
    // would take the direction from 1 back to 0.
    p.getMainRamp()->setTransitionType(0);
    p.enteredEOT();
    EXPECT_EQ(p.hcGetTransWipe(0)->hcDirectionVal(), 1) << "a mix leaves the direction";
}

// The partition's debug menu reaches the wipes', the ramp's and the
// transition's menus by their digits and lists the key enables' working
// and user-default values.
TEST(FrFeaturePartitionMenu, TheDigitsReachTheEntries) {
    Rig rig;
    CFrFeaturePartition& p = rig.p(0);
    // Two different outputs get one odd value each, in different registers: output 1 in its
    // working value, output 2 in its user default. A listing that mixed up outputs or registers
    // would show them in the wrong place.
    p.getKeyEnables(1)->getKeyList() = static_cast<unsigned short>(5);
    p.getKeyEnables(2)->getKeyList().ememSet(static_cast<unsigned short>(9),
                                             CKfCellID::mUserDefaultReg);
    // The replies are used up in order. Entries 1, 2, 3 and 5 open menus of their own and need an
    // x to leave; 4, 6 and 7 only print. The last x leaves the partition's menu.
    test_menu::ScriptedReplies menu(
        {"1", "x", "2", "x", "3", "x", "4", "5", "x", "6", "7", "x"});
    EXPECT_TRUE(p.featureTests(&menu));
    const std::string& out = menu.mOut;
    const std::string entries =
        " [ 1] Trans Wipe1          [ 2] Trans Wipe2          [ 3] Main Ramp\n"
        " [ 4] Sublevel             [ 5] Transition           [ 6] PgmOutKeyEnable \n"
        " [ 7] PgmOutKeyEnable CWB\n [x] Exit\n";
    EXPECT_EQ(out.find("ME Partition Tests\nDevice ID: 0x"), 0u) << out;
    EXPECT_NE(out.find(entries), std::string::npos) << out;
    const auto shows = [&](const std::string& what) {
        EXPECT_NE(out.find(what), std::string::npos) << what << " in\n" << out;
    };
    char did[16];
    std::snprintf(did, sizeof did, "0x%x",
                  static_cast<unsigned>(p.hcGetTransWipe(1)->getDevice().getID()));
    shows(std::string("Device ID: ") + did);
    shows("Main Ramp Tests\n");
    shows("No Feature Test Yet\n");
    shows(" Transition Tests\n [1] Set Lever Arm Smoothing\n [x] Exit\n");
    // The counter hides the string of the same name inside the loop, but shows captured the string
    // earlier and still searches the menu text.
    for (int out = 0; out < 4; ++out) {
        std::snprintf(did, sizeof did, "0x%x",
                      static_cast<unsigned>(p.getKeyEnables(out)->getDevice().getID()));
        shows(std::string("PgmOutKeyEnable DID:") + did +
              (out == 1 ? " val:0x5\n" : " val:0x3f\n"));
        shows(std::string("PgmOutKeyEnable DID:") + did + " reg:1001" +
              (out == 2 ? " val:0x9\n" : " val:0x3f\n"));
    }
}

// The transition's smoothing entry sets the lever arm's period; a period
// below 2, or no digits, leaves it as it was and the entry says so.
TEST(FrFeatureTransitionMenu, TheSmoothingEntrySetsTheLeverArmPeriod) {
    Rig rig;
    CFrFeatureTransition& t = *rig.p(0).hcGetTransition();
    // The period is static, so it outlives this rig. It is saved here and put back at the end, and
    // no assert in between can return early and skip that.
    const int saved = CParamTransLeverArm::getSmoothingPeriod();
    CParamTransLeverArm::setSmoothingPeriod(4);
    // The first 1 and 7 set the period to 7. The three later visits answer 0, 1 and ab, which are
    // all refused, so 7 has to survive them.
    test_menu::ScriptedReplies menu({"q", "1", "7", "1", "0", "1", "1", "1", "ab", "x"});
    EXPECT_TRUE(t.featureTests(&menu));
    EXPECT_EQ(CParamTransLeverArm::getSmoothingPeriod(), 7);
    const std::string& out = menu.mOut;
    EXPECT_NE(out.find("\nSet Lever Arm Smoothing Period (4 fields) "
                       "Lever Arm Smoothing Period now (7 fields)\n"),
              std::string::npos)
        << out;
    size_t unchanged = 0;
    // Moving one character past each match keeps the search from finding the same one again. The
    // three refused replies must each give one line with 7 both before and after.
    for (size_t at = 0; (at = out.find("Period (7 fields) Lever Arm Smoothing Period now (7 "
                                       "fields)\n",
                                       at)) != std::string::npos;
         ++at)
        ++unchanged;
    EXPECT_EQ(unchanged, 3u) << out;
    EXPECT_EQ(out.find(" Transition Tests\n"), 0u);
    CParamTransLeverArm::setSmoothingPeriod(saved);
}

}  // namespace partition_test
