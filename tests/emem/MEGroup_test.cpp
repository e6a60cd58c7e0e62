// The local E-MEM of an M/E over the real levels of a suite's master E-MEM:
// panel events as a panel sends them, Pri/Sec delegation, select all, auto
// recall of the external DPM group and the events the group takes.
#include "emem/MEGroup.h"

#include <gtest/gtest.h>

#include "MEGroupRig.h"

namespace me_group_test {

namespace {

using namespace megroup_rig;

// In both groups the secondary level number is the primary's plus 25: 0 and 25 for M/E 1, 5 and 30
// for the external DPM.
TEST_F(MEGroupTest, EachMEHasItsPortalAndItsTwoLevels) {
    EXPECT_EQ(group().getPortalID(), 1u);
    EXPECT_EQ(group().getPrimaryLevelID(), L(0));
    EXPECT_EQ(group().getSecondaryLevelID(), L(25));
    EXPECT_EQ(edpm().getPortalID(), 7u);
    EXPECT_EQ(edpm().getPrimaryLevelID(), L(5));
    EXPECT_EQ(edpm().getSecondaryLevelID(), L(30));
    // The tag counts from one while the level number counts from zero, so level 5 has tag 6 and
    // level 30 has tag 31.
    EXPECT_EQ(edpm().priEnableParam().getTag(), "EmemEnableGroup_6");
    EXPECT_EQ(edpm().secEnableParam().getTag(), "EmemEnableGroup_31");
    // Unassigned: no master, no level objects, events refused.
    EXPECT_EQ(group().getPrimaryLevel(), nullptr);
    EXPECT_EQ(captured([&] { learn(mME, 5, 0); }),
              "CMEGroup is not assigned to a suite, event ignored!\n");
    EXPECT_EQ(captured([&] { EXPECT_FALSE(group().isEffectsDissolveOn(R(5))); }),
              "CMEGroup is not assigned to a suite!\n");

    group().suiteAssign(&mMaster);
    // The group hands out the master's own level objects, not copies, hence the comparison of
    // addresses.
    EXPECT_EQ(group().getPrimaryLevel(), &level(0));
    EXPECT_EQ(group().getSecondaryLevel(), &level(25));
    EXPECT_EQ(mMaster.getNumberOfGroups(), 1u);
    group().suiteRelease();
    EXPECT_EQ(group().getPrimaryLevel(), nullptr);
    EXPECT_EQ(mMaster.getNumberOfGroups(), 0u);
    // Release empties the enables as well, so the next acquisition has to build them again.
    EXPECT_EQ(group().getEnables().size(), 0u);
}

TEST_F(MEGroupTest, TheDelegationByteEnablesTheSecLevelOnlyOnASplitME) {
    // The acquisition enables both levels of an unsplit M/E too; so does
    // the next one after a delegation.
    for (int round = 0; round < 2; ++round) {
        // Each round ends with level 25 switched off, so finding it enabled in round 1 shows that
        // a delegation does not outlive the release.
        group().suiteAssign(&mMaster);
        EXPECT_TRUE(enabled(group(), 0)) << round;
        EXPECT_TRUE(enabled(group(), 25)) << round;
        EXPECT_TRUE(group().isSelectAllOn()) << round;
        // The M/E is not split here, so asking for Sec alone leaves it with neither level.
        send(mME, CMEGroup::kEIDSetPriSecDelegation, {1});
        EXPECT_FALSE(enabled(group(), 25)) << round;
        group().suiteRelease();
    }
    group().suiteAssign(&mMaster);
    // Bytes 0 and 2 enable Pri; bytes 1 and 2 enable Sec, but only on a split M/E. Byte 2
    // therefore gives both levels when split and Pri alone when not, and byte 7 matches neither
    // level and switches both off.
    const struct {
        bool split;
        unsigned char byte;
        bool pri;
        bool sec;
    } cases[] = {{false, 0, true, false}, {false, 1, false, false}, {false, 2, true, false},
                 {true, 0, true, false},  {true, 1, false, true},   {true, 2, true, true},
                 {true, 7, false, false}};
    // The enables are not reset between rows, so each byte must replace what the previous one
    // left: the final 7 has to switch off both levels that the 2 before it enabled.
    for (const auto& c : cases) {
        mME.setMode(c.split ? kMEModeSplit : kMEModeNormal);
        send(mME, CMEGroup::kEIDSetPriSecDelegation, {c.byte});
        EXPECT_EQ(enabled(group(), 0), c.pri) << c.split << " " << int(c.byte);
        EXPECT_EQ(enabled(group(), 25), c.sec) << c.split << " " << int(c.byte);
        EXPECT_EQ(group().isSelectAllOn(), c.pri && c.sec);
    }
    // The external DPM group starts with both levels enabled and ignores
    // the byte.
    edpm().suiteAssign(&mMaster);
    EXPECT_TRUE(enabled(edpm(), 5));
    EXPECT_TRUE(enabled(edpm(), 30));
    EXPECT_TRUE(edpm().isSelectAllOn());
    // On an M/E this byte would switch Sec off, so level 30 staying enabled shows that it was
    // ignored.
    send(mEDPM, CMEGroup::kEIDSetPriSecDelegation, {0});
    EXPECT_TRUE(enabled(edpm(), 30));
}

TEST_F(MEGroupTest, ALearnReachesOnlyTheDelegatedLevels) {
    LevelFeature& pri = feature(kSublevelAux, 1);
    LevelFeature& sec = feature(kSublevelAux, 2, CDeviceID(0x34000106u));
    useLevel(0, pri);
    useLevel(25, sec);
    group().suiteAssign(&mMaster);
    // The split is needed for the second learn: without it byte 2 would enable Pri alone and the
    // Sec feature would store nothing.
    mME.setMode(kMEModeSplit);
    startField();

    // The two values differ so that a store taken from the wrong feature would show.
    pri.mWorking = 11;
    sec.mWorking = 22;
    EXPECT_EQ(learn(mME, 5, 0), kEMemCmdDone);
    EXPECT_EQ(pri.mStored[5], 11);
    EXPECT_EQ(sec.mStored[5], -1);
    EXPECT_EQ(group().priCurrentRegister().getVal(), 5);
    // 1023 stands for no register: a learn delegated to Pri alone must not move Sec's current
    // register.
    EXPECT_EQ(group().secCurrentRegister().getVal(), 1023);

    EXPECT_EQ(learn(mME, 6, 2), kEMemCmdDone);
    EXPECT_EQ(pri.mStored[6], 11);
    EXPECT_EQ(sec.mStored[6], 22);
}

TEST_F(MEGroupTest, SelectAllTurnsBothEnablesOnThenBothOff) {
    group().suiteAssign(&mMaster);
    mME.setMode(kMEModeSplit);
    // Starting with Pri alone on tells completing the selection from inverting each level, which
    // would leave Pri off and Sec on.
    send(mME, CMEGroup::kEIDSetPriSecDelegation, {0});
    ASSERT_FALSE(group().isSelectAllOn());

    // The group's own device ID marks this as the select all switch itself. Unless both levels are
    // already on, it turns both on; from both on, it turns both off.
    group().processParamChange(CMEGroup::kPidEnableGroup, group().getDevice());
    EXPECT_TRUE(enabled(group(), 0));
    EXPECT_TRUE(enabled(group(), 25));
    EXPECT_TRUE(group().isSelectAllOn());

    group().processParamChange(CMEGroup::kPidEnableGroup, group().getDevice());
    EXPECT_FALSE(enabled(group(), 0));
    EXPECT_FALSE(enabled(group(), 25));
    EXPECT_FALSE(group().isSelectAllOn());

    // A level enable set from a panel only refreshes the switch.
    group().getEnables().setEnabled(L(0), true);
    group().getEnables().setEnabled(L(25), true);
    group().processParamChange(CMEGroup::kPidEnableGroup, group().getPriLevelDeviceID());
    EXPECT_TRUE(group().isSelectAllOn());
}

TEST_F(MEGroupTest, AutoRecallBringsBackTheExternalDPMEnablesLearnedWithTheRegister) {
    LevelFeature& pri = feature(kSublevelAux, 1);
    LevelFeature& sec = feature(kSublevelAux, 2, CDeviceID(0x34000106u));
    useLevel(5, pri);
    useLevel(30, sec);
    edpm().suiteAssign(&mMaster);
    startField();

    // The enables are set directly because this group ignores the delegation byte. The learn below
    // stores this pattern, level 5 on and level 30 off, with register 7.
    edpm().getEnables().setEnabled(L(5), true);
    edpm().getEnables().setEnabled(L(30), false);
    EXPECT_EQ(learn(mEDPM, 7, 2), kEMemCmdDone);

    // Changed after the learn, so that a recall which restored nothing would leave level 30 on and
    // fail below.
    edpm().getEnables().setEnabled(L(30), true);
    EXPECT_EQ(recall(mEDPM, 7), kEMemCmdDone);
    EXPECT_TRUE(enabled(edpm(), 5));
    EXPECT_FALSE(enabled(edpm(), 30));
    // The level objects must follow the restored enables too, not just the group's own record of
    // them.
    EXPECT_TRUE(level(5).isDelegated());
    EXPECT_FALSE(level(30).isDelegated());
    EXPECT_FALSE(edpm().isSelectAllOn());

    // With auto recall off the recall leaves the enables as they are.
    edpm().autoRecallParam() = CBoolean(false);
    // Level 30 again differs from what register 7 holds. The same recall now leaves it on, so it
    // was the stored enables, not the event's bytes, that switched it off before.
    edpm().getEnables().setEnabled(L(30), true);
    EXPECT_EQ(recall(mEDPM, 7), kEMemCmdDone);
    EXPECT_TRUE(enabled(edpm(), 30));
}

TEST_F(MEGroupTest, TheGroupTakesEveryEventItHandlesAndNoOther) {
    const int taken[] = {2,  3,  4,  16,  64,  65,  70,  85,  86,  87,  88,  89,  90,  92,
                         93, 94, 95, 107, 108, 109, 110, 111, 112, 113, 114, 116, 1240};
    // Panel events come in through the M/E feature and are handled by the group, so both must give
    // the same answer for an ID.
    for (int eid : taken) {
        EXPECT_TRUE(group().isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
        EXPECT_TRUE(mME.isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
    }
    // 1, 91, 106, 115, 117 and 1239 lie right next to taken IDs, which catches a range that is one
    // too wide.
    for (int eid : {0, 1, 68, 91, 106, 115, 117, 1239}) {
        EXPECT_FALSE(group().isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
        EXPECT_FALSE(mME.isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
    }

    group().suiteAssign(&mMaster);
    // An event outside the table, and one for another device.
    CpiEventData other(1, group().getDevice().getID());
    EXPECT_EQ(captured([&] { group().enjoyEvent(other); }),
              "CMEGroup " + group().getDevice().displayName() + " can't handle EID 1\n");
    // Event 64 is one the group takes, so the device alone is the reason for this refusal.
    CpiEventData elsewhere(64, mEDPM.getDevice().getID());
    EXPECT_EQ(captured([&] { group().enjoyEvent(elsewhere); }),
              "CMEGroup " + group().getDevice().displayName() + " can't handle event 64 for " +
                  mEDPM.getDevice().displayName() + "\n");
}

TEST_F(MEGroupTest, TimelineEventsReachTheTimelineOnlyWithAnEMemRegister) {
    LevelFeature& pri = feature(kSublevelAux, 1);
    useLevel(0, pri);
    group().suiteAssign(&mMaster);
    startField();
    const Bytes keyframeTime = {0x00, 0x3f, 0x80, 0x00, 0x00};
    // No current register: the timeline is not asked and the status is done.
    EXPECT_EQ(send(mME, 112, keyframeTime), kEMemCmdDone);

    // The learn makes 5 the current register, which lets the same timeline event through below.
    ASSERT_EQ(learn(mME, 5, 0), kEMemCmdDone);
    // The master answers the timeline's edit questions: the edits run
    // (there is no keyframe 0).
    EXPECT_NE(send(mME, 112, keyframeTime), kEMemCmdEffectRunning);
    // A skipped event reports done, as above, so this status shows that the edit was really tried.
    EXPECT_EQ(send(mME, 107, {0x00, 0x00, 0x00}), kEMemCmdNoSuchKeyframe);
}

TEST_F(MEGroupTest, ALocalRecallBringsTheLearnedRegisterBackOnItsLevels) {
    LevelFeature& pri = feature(kSublevelAux, 1);
    LevelFeature& sec = feature(kSublevelAux, 2, CDeviceID(0x34000106u));
    useLevel(0, pri);
    useLevel(25, sec);
    group().suiteAssign(&mMaster);
    iocReady(mME);
    startField();

    pri.mWorking = 11;
    sec.mWorking = 22;
    ASSERT_EQ(learn(mME, 5, 0), kEMemCmdDone);
    ASSERT_EQ(pri.mStored[5], 11);
    // Emptied after the learn, so the lists hold just what the recall brings.
    pri.mRecalled.clear();
    sec.mRecalled.clear();
    // Done means recalled: the feature has its register by then.
    EXPECT_EQ(recall(mME, 5), kEMemCmdDone);
    EXPECT_EQ(pri.mRecalled, std::vector<uint32_t>{5});
    // The M/E is not split and the delegation is to Pri, so the recall must pass level 25 by.
    EXPECT_TRUE(sec.mRecalled.empty());
    EXPECT_EQ(level(0).getRegNum().getRegister(), 5u);
    EXPECT_EQ(group().priCurrentRegister().getVal(), 5);
}

TEST_F(MEGroupTest, TheGroupLeavesTheMastersSubPortalsWhenItGoes) {
    group().suiteAssign(&mMaster);
    iocReady(mME);
    ASSERT_NE(mMaster.getSubPortal(static_cast<eEMemPortals>(1)), nullptr);
    // Without an external DPM portal its group stays out.
    iocReady(mEDPM);
    EXPECT_EQ(mMaster.getSubPortal(static_cast<eEMemPortals>(7)), nullptr);
    {
        // The inner scope destroys this M/E while its group is still assigned. Nothing calls
        // suiteRelease, so its destruction alone must take the group out of the master.
        CFrFeatureME other(CPhysicalME::logicalMEDevice(kLogicalME2), kSuite, &mMap, kLogicalME2);
        other.hcGetMEPortal()->suiteAssign(&mMaster);
        iocReady(other);
        ASSERT_NE(mMaster.getSubPortal(static_cast<eEMemPortals>(2)), nullptr);
    }
    EXPECT_EQ(mMaster.getSubPortal(static_cast<eEMemPortals>(2)), nullptr);
    // The one left is M/E 1's group; the external DPM's was never assigned in this test.
    EXPECT_EQ(mMaster.getNumberOfGroups(), 1u);
    // The master's walk of its sub-portals still works.
    EXPECT_NE(mMaster.lookupLocalLevel(L(0)), nullptr);
}

}  // namespace

}  // namespace me_group_test
