#include <gtest/gtest.h>

#include "features/transition/FrFeaturePartition.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionTestRig.h"
#include "panellink/CpiEventData.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ScriptedMenuReplies.h"

namespace me_modes_test {

using transition_rig::FakeFrame;
using transition_rig::FakeME;

namespace {

struct Rig {
    explicit Rig(int mode)
        : transitions(CDeviceID(0x02000000ul), kLogicalME1, SuiteIDType{}, nullptr, me, nullptr,
                      nullptr) {
        me.mode = mode;
    }
    FakeFrame frame;
    FakeME me;
    CMETransitions transitions;

    CFrFeaturePartition& partition(int p) { return transitions.getPartition(p); }
    CPGMOutput& out(int o) { return transitions.getPGMOutput(o); }
    void field() {
        transitions.clearPendingMainCut(1);
        transitions.doTransitions();
        transitions.doOutputStacks();
    }
    bool event(unsigned short eid, unsigned long did, int byte = -1) {
        CpiEventData e(eid, did);
        if (byte >= 0) {
            const unsigned char b = static_cast<unsigned char>(byte);
            e.setExtraData(&b, 1);
        }
        return transitions.handleEvent(e);
    }
};

}  // namespace

// Byte 2 on partition 0's ramp (byte 1 on partition 1's) cuts the other
// partition too; a partition that interpolates is never cut.
TEST(SplitMode, EventBitsCutOneOrBothPartitions) {
    struct Case {
        int ramp, byte;
        bool interp0, interp1;
        bool cut0, cut1;
    };
    const Case cases[] = {
        {0, 2, false, false, true, true}, {0, -1, false, false, true, false},
        {1, 1, false, false, true, true}, {1, -1, false, false, false, true},
        {0, 2, false, true, true, false}, {1, 1, true, false, false, true},
        {0, 2, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ramp << " " << c.byte << c.interp0 << c.interp1);
        Rig rig(3);
        rig.partition(0).mEMemInterpolating = c.interp0;
        rig.partition(1).mEMemInterpolating = c.interp1;
        EXPECT_TRUE(rig.event(kEIDPerformCut, rig.partition(c.ramp).getDevice().getID(), c.byte));
        EXPECT_EQ(rig.transitions.getMainRamp(0).isCutPending(), c.cut0);
        EXPECT_EQ(rig.transitions.getMainRamp(1).isCutPending(), c.cut1);
    }
}

// U1 and U2 are never on air in split; A to D read 0 while their partition
// is layered.
TEST(SplitMode, OnAirRulesOfTheBuses) {
    struct Case {
        bool layered0, layered1;
        int onAir[6];
    };
    const Case cases[] = {
        {false, false, {2, 0, 2, 0, 0, 0}},
        {true, false, {0, 0, 2, 0, 0, 0}},
        {false, true, {2, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Rig rig(3);
        rig.partition(0).setLayeredModeOn(c.layered0);
        rig.partition(1).setLayeredModeOn(c.layered1);
        rig.field();
        for (int bus = 0; bus < 6; ++bus) {
            EXPECT_EQ(rig.transitions.getMode().isBusOnAir(bus), c.onAir[bus])
                << bus << c.layered0 << c.layered1;
            EXPECT_EQ(rig.transitions.getMode().isLookaheadBusOnAir(bus) != 0 && bus >= 4, false);
        }
        // An output shows only its own partition's pair.
        EXPECT_EQ(rig.transitions.getMode().isBusOnAir(2, 0), 0);
    }
}

// An ARC channel's outputs take their rule's fixed layout, and the same
// field's output step leaves it for the hardware to read.
TEST(SplitMode, ArcChannelRules) {
    constexpr int kNone = -1;
    constexpr int kNoBkgd = kNoBackgroundLayer;
    struct Case {
        int rule;
        int out0Key, out0Bkgd, out2Key, out2Bkgd, out0Layer1Key;
    };
    const Case cases[] = {
        {0, 0, 0, kNone, kNoBkgd, kNone},
        {1, kNone, kNoBkgd, 4, 4, kNone},
        {2, 2, 0, 3, 4, kNone},
        {3, kNone, kNoBkgd, 3, 4, kNone},
        {4, 2, 0, 3, 4, kNone},
        {5, kNone, kNoBkgd, 3, 4, kNone},
        {6, 5, kNoBkgd, 4, kNoBkgd, 0},
        {7, kNone, kNoBkgd, 4, kNoBkgd, kNone},
        {8, kNone, kNoBkgd, 0, kNoBkgd, kNone},
        {9, kNone, kNoBkgd, 0, kNoBkgd, kNone},
        {10, kNone, kNoBkgd, kNone, kNoBkgd, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Rig rig(3);
        rig.me.resource.fill(2);
        for (int p = 0; p < 2; ++p) {
            rig.partition(p).setSuiteResourceAllocation(kAppArcVideoOnlyChannel);
            rig.partition(p).setSuiteArcChannelRule(c.rule);
        }
        rig.field();
        auto key = [&](int o, int layer) {
            return rig.out(o).hcKeyIsActive(0, layer) ? rig.out(o).hcKey(0, layer) : kNone;
        };
        auto bkgd = [&](int o) {
            return rig.out(o).hcBackgroundIsActive(0) ? rig.out(o).hcBackground(0) : kNoBkgd;
        };
        EXPECT_EQ(key(0, 0), c.out0Key);
        EXPECT_EQ(bkgd(0), c.out0Bkgd);
        EXPECT_EQ(key(2, 0), c.out2Key);
        EXPECT_EQ(bkgd(2), c.out2Bkgd);
        EXPECT_EQ(key(0, 1), c.out0Layer1Key);
        EXPECT_FALSE(rig.out(0).hcBackgroundIsActive(1)) << "the next stack stays empty";
    }
}

// The external DPM's layout, too, reaches the hardware read of its field:
// keys on layers 0 to 3 only, no background.
TEST(SplitMode, TheExternalDPMsLayoutStandsForItsField) {
    Rig rig(3);
    rig.me.modeIncarnation = 1;
    rig.me.resource.fill(2);
    rig.field();
    for (int o : {0, 2}) {
        for (int layer = 0; layer < 6; ++layer)
            EXPECT_EQ(rig.out(o).hcKeyIsActive(0, layer), layer < 4) << o << layer;
        EXPECT_FALSE(rig.out(o).hcBackgroundIsActive(0)) << o;
        EXPECT_EQ(rig.out(o).hcBackground(0), kNoBackgroundLayer);
    }
}

// A key switched off on output 2 only is absent there.
TEST(ProgCleanFeedMode, KeyEnablesPerOutput) {
    Rig rig(1);
    rig.me.keys[2]->keycut(kKeyerActionOn, false, 0);
    rig.partition(0).getKeyEnables(2)->getKeyList() = static_cast<unsigned short>(63 & ~(1 << 2));
    rig.field();
    rig.field();
    EXPECT_TRUE(rig.out(0).isKeyActive(0, 2));
    EXPECT_TRUE(rig.out(1).isKeyActive(0, 2));
    EXPECT_FALSE(rig.out(2).isKeyActive(0, 2));
    EXPECT_FALSE(rig.out(2).isKeyActive(1, 2));
    EXPECT_EQ(rig.transitions.getMode().isKeyOnAir(2, 2), 0);
    EXPECT_EQ(rig.transitions.getMode().isKeyOnAir(2, 0), 2);
}

// Each mode value selects its mode object, told apart by its disk name; an
// unknown value is the normal mode.
TEST(MEModeSelection, EachValueSelectsTheModeWithItsDiskName) {
    const struct {
        int value;
        const char* name;
    } table[] = {{0, "NORMAL_MODE"},
                 {1, "PROG_CLEAN_FEED_MODE"},
                 {2, "MIX_MINUS_MODE"},
                 {3, "SPLIT_MODE"},
                 {7, "NORMAL_MODE"}};
    for (const auto& row : table) {
        Rig rig(row.value);
        EXPECT_STREQ(rig.transitions.getMode().getDiskName(), row.name) << row.value;
    }
}

// Mix-minus advances nothing, whatever the panel asks.
TEST(MixMinusMode, NothingAdvances) {
    Rig rig(2);
    EXPECT_TRUE(rig.event(kEIDPerformAutoTrans, rig.partition(0).getDevice().getID()));
    for (int f = 0; f < 10; ++f)
        rig.field();
    EXPECT_FLOAT_EQ(rig.transitions.getMainRamp(0).hcRamp(), 0.0f);
    EXPECT_TRUE(rig.transitions.getMode().isBackgroundActive());
}

// The mode's console menu toggles its own, a key ramp's and the main ramp's
// monitoring and shows the last field counts.
TEST(MEModeMenu, TogglesMonitoringAndShowsTheLastFieldCounts) {
    Rig rig(0);
    CMEMode& mode = rig.transitions.getMode();
    mode.updateLastBkGndEMemTransFieldCnt(77);
    test_menu::ScriptedReplies menu({"7", "2", "1", "x", "9", "8", "x"});
    mode.featureTests(&menu);
    EXPECT_TRUE(mode.isDebugMonitoringOn());
    EXPECT_TRUE(rig.me.keys[1]->isDebugMonitoringOn());
    EXPECT_FALSE(rig.me.keys[0]->isDebugMonitoringOn());
    EXPECT_TRUE(mode.mainRamp().isDebugMonitoringOn());
    const std::string& out = menu.mOut;
    EXPECT_NE(out.find(" MEMode Feature Tests-Monitoring is Off\n [ 1] Key Ramp -Mon Off [ 2] "
                       "Key Ramp -Mon Off [ 3] Key Ramp -Mon Off\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" [ 7] Toggle Monitoring  [ 8] Display Last Trans\n [ 9] Set PriRamp-Mon "
                       "On [ x] Exit\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Monitoring is On \n [ 1] Key Ramp -Mon Off [ 2] Key Ramp -Mon On "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("KeyRamp phyME1 Key2 Feature Tests"), std::string::npos) << out;
    EXPECT_NE(out.find("\nLast Transition FCs:\nLast Bkgnd Trans in field Cnt:77\n Key1:   Field "
                       "Cnt:0 KeyRamp  to "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" [ 9] Set PriRamp-Mon Off"), std::string::npos) << out;
}

// With monitoring on, an E-MEM background change is shown with its field;
// the main ramp's menu only shows its device.
TEST(MEModeMenu, MonitoringShowsBackgroundChangesAndTheMainRampMenuItsDevice) {
    Rig rig(0);
    CMEMode& mode = rig.transitions.getMode();
    mode.setDebugMonitoring(true);
    const eReportingMode saved = CPelagorReportFacility::getReportingMode(kReportInformation);
    CPelagorReportFacility::setReportingMode(kReportInformation, kReportToAll,
                                             kReportScopeFacility, nullptr);
    testing::internal::CaptureStdout();
    mode.updateLastBkGndEMemTransFieldCnt(12);
    const std::string out = testing::internal::GetCapturedStdout();
    CPelagorReportFacility::setReportingMode(kReportInformation, saved, kReportScopeFacility,
                                             nullptr);
    EXPECT_EQ(out, "   Field Cnt:12 Bkgd EMem Toggle\n");
    EXPECT_EQ(mode.getLastBkGndEMemTransFieldCnt(), 12u);

    test_menu::ScriptedReplies menu({"3", "x"});
    EXPECT_TRUE(mode.mainRamp().featureTests(&menu));
    EXPECT_EQ(menu.mOut.find("Main Ramp Tests\nDevice ID: 0x"), 0u) << menu.mOut;
    EXPECT_NE(menu.mOut.find(" [ x] Exit\nMain Ramp Tests\n"), std::string::npos) << menu.mOut;
}

// The main ramp's force rule asks the mode whether a key is active: a key
// that rides the next transition but carries no key change in the effect
// (not dissolvable) does not force the ramp to run.
TEST(MainRampForce, TheModeDecidesWhetherAKeyForcesTheRamp) {
    Rig rig(0);
    CMainRamp& ramp = *rig.partition(0).getMainRamp();
    ramp.keyNextAdd(1);
    rig.field();
    ASSERT_TRUE(rig.me.keys[1]->isKeyActive());
    ASSERT_FALSE(rig.me.keys[1]->isDissolvable());
    CInterpParams p;
    p.initEffRun(CKfCellID::mCopySwapReg, CKfCellID::mCopySwapReg);
    ramp.interpolate(p);
    EXPECT_FALSE(CMainRamp::gForceInterpBase);
    EXPECT_FALSE(rig.transitions.isModeKeyActive(0, 1));
}

}  // namespace me_modes_test
