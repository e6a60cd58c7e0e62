// The master E-MEM as panels see it: its enables and names list, panel sets
// and lists, register commands and events, status and validity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MasterRig.h"
#include "ids/PidMap.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsB.h"

namespace master_e_mem_panel_test {

namespace {

using namespace master_rig;

// Fixture for the panel-side tests. Each test works on the rig's mMaster, by direct calls or by
// the sets and events a panel would send, and reads the result back from the master's parameters,
// its names list or the level.
class MasterPanelTest : public MasterRig {
protected:
    // Gives null for a register without a names item, such as 1023 or one whose item was removed,
    // so a test may dereference the result only while the item is known to be in the list.
    CListItemEMEMNames* item(uint32_t reg) { return mMaster.getNameItem(R(reg)); }
};

TEST_F(MasterPanelTest, AFreshMasterHasItsLevelsEnablesAndNamesList) {
    // Registers 0 to 1003 have a slot in the tables, and the names list below holds one item for
    // each of them.
    for (uint32_t r = 0; r < 1004; ++r)
        ASSERT_TRUE(mMaster.isMasterRegEmpty(R(r))) << r;
    EXPECT_EQ(mMaster.diskLoadParam().getVal(), 1);
    EXPECT_FALSE(mMaster.isNVLoadOfEMemsDone());

    CParamList& names = mMaster.namesList();
    ASSERT_EQ(names.getItemCount(), 1004u);
    EXPECT_EQ(mMap.getList(kLIDEMEMNames, 1, mMaster.getDevice(), 0), &names);
    // A missing item is turned into 9999, a number the loop does not reach, so it fails as a
    // mismatch naming the register instead of dereferencing null.
    for (uint32_t r = 0; r < 1004; ++r)
        ASSERT_EQ(item(r) ? item(r)->getReg() : 9999u, r);
    EXPECT_EQ(mMaster.getNameItem(R(1023)), nullptr);

    // Level enables, tagged by level number plus one, under each level.
    const std::string pid = CPidMap::getMapString(static_cast<PIDType>(5028));
    for (int l = 0; l < 33; ++l) {
        ASSERT_NE(mMaster.getLevelObject(L(l)), nullptr) << l;
        CEnableGrpParamBool* e = mMaster.getLevelEnableParam(L(l));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getTag(), pid + "_" + std::to_string(l + 1));
        // The map must hand out the very object the master holds: a second enable under the same
        // ID would take a panel's set without the master seeing it.
        EXPECT_EQ(mMap.getAppParamObject(5028, CEMemLevel::levelDeviceID(L(l)).getID(), 0), e);
        // Levels 5 and 30 are the two of the 33 that the portal may not write.
        EXPECT_EQ(mMaster.isWritableFromPortal(level(l)), l != 5 && l != 30) << l;
    }
    // The sublevel enables of the table, under portal 6's sublevel IDs.
    EXPECT_EQ(mMaster.getNumberOfSublevelEnables(), 518u);
    CSublevelEnables& sub = *mMaster.getSublevelEnables();
    // The number in the tag does not follow from the ID by one rule: type 0 counts from zero (95
    // gives 96), type 3 uses the ID as it is (1 gives 1), and type 212 starts at ID 4 (4 gives 1).
    // Types 212 and 213 both yield _DPM_K_1, so a tag alone does not identify an enable; the type
    // and ID together do.
    const struct {
        int type;
        unsigned short id;
        const char* tag;
    } cases[] = {{0, 95, "_Aux_96"},        {3, 1, "_SSOut_1"},      {4, 42, "_Dev_42"},
                 {128, 0, "_ME1PB_1"},      {153, 5, "_ME22DDPMK_6"}, {199, 9, "_ME5iDPM_10"},
                 {212, 4, "_DPM_K_1"},      {212, 5, "_DPM_K_2"},   {213, 0, "_DPM_K_1"}};
    for (const auto& c : cases) {
        const auto type = static_cast<eEMemSublevelType>(c.type);
        CEnableSublevelParamBool* e = sub.getEnableParam(type, c.id);
        ASSERT_NE(e, nullptr) << c.tag;
        EXPECT_EQ(e->getTag(), pid + c.tag);
        EXPECT_TRUE(static_cast<bool>(*e));
        const CDeviceID did(static_cast<eEMemPortals>(6), type, c.id);
        EXPECT_EQ(mMap.getAppParamObject(5028, did.getID(), 0), e) << c.tag;
    }
    // These IDs lie below the first one of their type in the table above, 1 for type 3 and 4 for
    // type 212, and the lookup must answer null, not a neighbouring enable.
    EXPECT_EQ(sub.getEnableParam(static_cast<eEMemSublevelType>(3), 0), nullptr);
    EXPECT_EQ(sub.getEnableParam(static_cast<eEMemSublevelType>(212), 0), nullptr);
}

TEST_F(MasterPanelTest, PanelSetsReachTheMastersParametersOnly) {
    EXPECT_EQ(setBool(5006, masterDid(), true), kCPLSetSuccess);
    EXPECT_TRUE(mMaster.isAutoRunOn());
    // The refused set must also leave the value alone, hence the check that the parameter still
    // reads false.
    EXPECT_EQ(setBool(5019, masterDid(), true), kCPLSetReadOnly);
    EXPECT_FALSE(static_cast<bool>(mMaster.regDiffParam()));
    // A PID the master does not hold.
    EXPECT_EQ(setBool(4999, masterDid(), true), static_cast<short>(0xFFFF));
    // The level enables go through the master too.
    const unsigned long l12 = CEMemLevel::levelDeviceID(L(12)).getID();
    // The set is addressed with the level's device ID instead of the master's, yet the result is
    // read from the master.
    EXPECT_EQ(setBool(5028, l12, true), kCPLSetSuccess);
    EXPECT_TRUE(mMaster.isLevelEnabled(L(12)));
}

TEST_F(MasterPanelTest, NameEditsOfAnotherRegisterChangeOnlyThatRegister) {
    LevelFeature f{kSublevelAux, 1};
    useLevel(12, f);
    startField();
    ASSERT_EQ(learn(5), kEMemCmdDone);
    ASSERT_EQ(learn(6), kEMemCmdDone);
    ASSERT_EQ(mMaster.getRegNum().getRegister(), 6u);
    // Assigning without an index writes the value of the current register, 6 after the two learns,
    // while regNameParam()[R(5)] reaches the entry of register 5. The edit below must change the
    // second and leave the first.
    mMaster.regNameParam() = std::string("six");

    CpiSetList msg(kLIDEMEMNames, 1, masterDid());
    auto* edit = static_cast<CListItemEMEMNames*>(msg.getItemHandle());
    ASSERT_NE(edit, nullptr);
    edit->setReg(5);
    // The message carries both the register inside its item and the ID of the list item to change;
    // here both point at register 5.
    msg.setItemID(item(5)->getItemID());
    edit->setName(std::string("five"));
    edit->setComment(std::string("the fifth"));
    EXPECT_TRUE(mMaster.setListModify(&mMaster.namesList(), msg));
    EXPECT_EQ(mMaster.regNameParam()[R(5)], "five");
    EXPECT_EQ(mMaster.regCommentParam()[R(5)], "the fifth");
    EXPECT_EQ(mMaster.regNameParam().getVal(), "six");
    EXPECT_EQ(item(5)->getName(), "five");
    EXPECT_TRUE(item(5)->isValid());

    // Another list, and a panel's register past every table, index nothing.
    CParamList other(static_cast<eListIDType>(35), 1, CCPLDeviceID(masterDid()));
    // The message still describes a valid edit of register 5, so the list passed in is the sole
    // reason for the refusal.
    EXPECT_FALSE(mMaster.setListModify(&other, msg));
    // 1004 is the first number past the tables, 1023 stands for no register, and the last two are
    // the 16-bit and 32-bit maxima. The call still reports true; what matters is that the list
    // keeps its 1004 items.
    for (unsigned long wild : {1004ul, 1023ul, 65535ul, 0xFFFFFFFFul}) {
        edit->setReg(wild);
        EXPECT_TRUE(mMaster.setListModify(&mMaster.namesList(), msg)) << wild;
    }
    EXPECT_EQ(mMaster.namesList().getItemCount(), 1004u);

    // The panel's next free register may be anything up to 65535: it names
    // no register, and marking it touches no table.
    CPISetData next(static_cast<PIDType>(5016), masterDid(), kCpl2Absolute, true);
    next.setVal(static_cast<unsigned short>(65535));
    CParam* nextParam = mMap.getAppParamObject(5016, masterDid(), 0);
    ASSERT_NE(nextParam, nullptr);
    // The set itself succeeds with 65535; the number is turned into an unspecified register when
    // the ID is read back below.
    EXPECT_EQ(nextParam->setAbs(next), kCPLSetSuccess);
    const CEMemRegisterID wild = mMaster.getNextAvailableRegID();
    EXPECT_TRUE(wild.isUnspecifiedRegister());
    mMaster.setRegDirty(wild, true);
    EXPECT_EQ(mMaster.getNameItem(wild), nullptr);
    EXPECT_FALSE(mMaster.isRegDirtyForSave(wild));
}

TEST_F(MasterPanelTest, ARemovedNamesItemIsNoLongerTouched) {
    CpiSetList msg(kLIDEMEMNames, 1, masterDid());
    // The ID has to be read before the removal, because item(7) is null afterwards.
    const unsigned long id = item(7)->getItemID();
    msg.setItemID(id);
    EXPECT_TRUE(mMaster.setListRemove(&mMaster.namesList(), msg));
    EXPECT_EQ(item(7), nullptr);
    EXPECT_EQ(mMaster.namesList().getItemCount(), 1003u);
    // Marking the register whose item went must not reach the freed item.
    mMaster.setRegDirty(R(7), true);
    mMaster.clearNameInfo(R(7), R(7));
    EXPECT_TRUE(mMaster.setListClear(&mMaster.namesList(), msg));
    // Samples the first, a middle and the last register of the list.
    for (uint32_t r : {0u, 500u, 1003u})
        EXPECT_EQ(item(r), nullptr);
    mMaster.setRegDirty(R(500), true);
}

TEST_F(MasterPanelTest, ClearNameInfoSparesRegistersThatHoldSomething) {
    LevelFeature f{kSublevelAux, 1};
    useLevel(12, f);
    startField();
    // Register 5 holds learned content and must keep its name. Register 8 has a name but was not
    // learned, so its name may go.
    ASSERT_EQ(learn(5), kEMemCmdDone);
    mMaster.regNameParam()[R(5)] = "kept";
    mMaster.regNameParam()[R(8)] = "gone";
    // The name lives in two places, the parameter entry and the list item, so both are filled to
    // show that the clear resets both.
    item(8)->setName(std::string("gone"));
    item(8)->setRegisterValidity(true);
    // The clears need no field, and a field pass that finds the sublevels
    // busy would print into the capture.
    stopField();

    // A range whose start lies above its end clears nothing and prints nothing. It does not wrap,
    // unlike clearRegSeqCmd.
    EXPECT_EQ(captured([&] { mMaster.clearNameInfo(R(10), R(5)); }), "");
    EXPECT_EQ(mMaster.regNameParam()[R(5)], "kept");
    // The range 5 to 8 begins with a register that is refused; the pass must report it and go on,
    // so that 8 is still cleared.
    const std::string out = captured([&] { mMaster.clearNameInfo(R(5), R(8)); });
    EXPECT_NE(out.find("clearNameInfo: reg : 0x5 Not empty - not cleared"), std::string::npos)
        << out;
    EXPECT_EQ(mMaster.regNameParam()[R(5)], "kept");
    EXPECT_EQ(mMaster.regNameParam()[R(8)], "");
    EXPECT_EQ(item(8)->getName(), "");
    EXPECT_FALSE(item(8)->isValid());
    // Past the names table: nothing beyond 1003 is touched.
    mMaster.clearNameInfo(R(1000), R(1023));
}

TEST_F(MasterPanelTest, LearnThenRecallBringsTheRegisterBackOnTheNextField) {
    LevelFeature f{kSublevelAux, 1};
    useLevel(12, f);
    startField();
    // The learn copies this working value into the feature's slot for register 5, which is how the
    // test knows the sublevel took part.
    f.mWorking = 11;
    EXPECT_EQ(learn(5), kEMemCmdDone);
    EXPECT_EQ(f.mStored[5], 11);
    EXPECT_FALSE(mMaster.isEmpty(R(5)));
    EXPECT_FALSE(mMaster.isMasterRegEmpty(R(5)));
    // Emptied after the learn so that an entry found later can come only from the recall.
    f.mRecalled.clear();
    EXPECT_EQ(recall(5), kEMemCmdDone);
    EXPECT_FALSE(f.mRecalled.empty());
    EXPECT_EQ(mMaster.getRegNum().getRegister(), 5u);
    // The status is issued again even when it is the same.
    EXPECT_EQ(recall(40), kEMemCmdRegEmpty);
}

TEST_F(MasterPanelTest, RecallOfNoRegisterIsRefusedBeforeAnythingMoves) {
    // Taken before the refused recall, since the current register must be the same afterwards
    // whatever it was.
    const unsigned short before = mMaster.getRegNum().getRegister();
    EXPECT_EQ(mMaster.recallRegCmd(R(1023), false, false, false, kSurfaceA, false),
              kEMemCmdRegOutOfRange);
    EXPECT_EQ(mMaster.getRegNum().getRegister(), before);
}

TEST_F(MasterPanelTest, LinksAndSequenceClearsKeepTheMastersHeaderValues) {
    // Linking to 1023, which means no next register, stores the delay but does not mark the
    // sequence as learned.
    mMaster.addLinkCmd(R(10), R(1023), 2.0f);
    EXPECT_EQ(static_cast<unsigned short>(mMaster.nextRegisterParam()[R(10)]), 1023);
    EXPECT_FLOAT_EQ(mMaster.seqDelayParam()[R(10)], 2.0f);
    EXPECT_FALSE(static_cast<bool>(mMaster.seqLearnedParam()[R(10)]));
    for (uint32_t r : {998u, 999u, 0u, 1u, 2u})
        mMaster.addLinkCmd(R(r), R(20), 1.0f);
    EXPECT_TRUE(static_cast<bool>(mMaster.seqLearnedParam()[R(2)]));
    // The range wraps: from 998 to 1 it covers 998, 999, 0 and 1. Register 2, linked in the same
    // way above, lies just outside and keeps its link to 20.
    mMaster.clearRegSeqCmd(R(998), R(1));
    for (uint32_t r : {998u, 999u, 0u, 1u}) {
        EXPECT_EQ(static_cast<unsigned short>(mMaster.nextRegisterParam()[R(r)]), 1023) << r;
        EXPECT_FALSE(static_cast<bool>(mMaster.seqLearnedParam()[R(r)])) << r;
    }
    EXPECT_EQ(static_cast<unsigned short>(mMaster.nextRegisterParam()[R(2)]), 20);
    mMaster.removeLinkCmd(R(2));
    EXPECT_EQ(static_cast<unsigned short>(mMaster.nextRegisterParam()[R(2)]), 1023);
    // Removing a link resets the next register but leaves the delay of 1.0 that addLinkCmd stored.
    EXPECT_FLOAT_EQ(mMaster.seqDelayParam()[R(2)], 1.0f);
}

TEST_F(MasterPanelTest, ALearnStoresTheDissolveItWasGiven) {
    LevelFeature f{kSublevelAux, 1};
    useLevel(12, f);
    CSecFrames rate;
    rate.setDurationInSeconds(2.5f);
    // The rate is stored even when the dissolve flag is false, so 2.5 is expected here along with
    // an unset flag.
    mMaster.learnRegCmd(R(4), false, rate, true, false, true);
    EXPECT_FALSE(static_cast<bool>(mMaster.effDisLearnedParam()[R(4)]));
    EXPECT_FLOAT_EQ(mMaster.effDisRateParam()[R(4)], 2.5f);
    mMaster.regLockParam() = true;
    mMaster.learnRegCmd(R(4), true, rate, true, false, true);
    EXPECT_TRUE(static_cast<bool>(mMaster.effDisLearnedParam()[R(4)]));
    // A learn stores the register unlocked.
    EXPECT_FALSE(static_cast<bool>(mMaster.regLockParam()[R(4)]));
    // No register: nothing learned.
    mMaster.learnRegCmd(R(1023), true, rate, true, false, true);
}

TEST_F(MasterPanelTest, MarkEventsOnlyPrintUnlessAnEffectRuns) {
    const std::string out = captured([&] {
        EXPECT_EQ(send(115, {1}), kEMemCmdDone);
        EXPECT_EQ(send(115, {2}), kEMemCmdDone);
        EXPECT_EQ(send(115, {3}), kEMemCmdDone);
        // A mark code other than 1, 2 or 3 prints the plain mark line and still ends as done, as
        // does the event without data that follows.
        EXPECT_EQ(send(115, {9}), kEMemCmdDone);
        EXPECT_EQ(send(115, {}), kEMemCmdDone);
    });
    EXPECT_NE(out.find("E-MEM: mark hold.\nE-MEM: mark block.\nE-MEM: mark clear all.\n"
                       "E-MEM: mark.\nE-Mem: Invalid data pointer from CpiEventData!\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(mMaster.isEventEnjoyable(static_cast<EIDType>(115)));
    EXPECT_TRUE(mMaster.isEventEnjoyable(static_cast<EIDType>(107)));
    EXPECT_TRUE(mMaster.isEventEnjoyable(static_cast<EIDType>(64)));
}

TEST_F(MasterPanelTest, GroupsRegisterOnceAndTheMasterNever) {
    CEMemEnables enables(nullptr, "OtherGroup");
    struct Group : CEMemGroupOfLevels {
        Group(CEMemEnables& e)
            : CEMemGroupOfLevels(nullptr, e, CDeviceID(0x34000107u), kSuite, nullptr) {}
        eEMemCmdStatus recallRegCmd(const CEMemRegisterID&, bool, bool, bool, CtrlSurfaceIndex,
                                    bool) override {
            return kEMemCmdDone;
        }
    } group(enables);
    // The master is itself a group of levels and so can be passed here; it must not end up in its
    // own list.
    mMaster.registerGroupOfLevels(mMaster);
    EXPECT_EQ(mMaster.getNumberOfGroups(), 0u);
    // Unregistering a group that was not registered must do nothing.
    mMaster.unregisterGroupOfLevels(group);
    mMaster.registerGroupOfLevels(group);
    const std::string out = captured([&] { mMaster.registerGroupOfLevels(group); });
    EXPECT_EQ(out, "CFrFeatureMasterEMem::registerGroupOfLevels(): duplicate group pointer!\n");
    EXPECT_EQ(mMaster.getNumberOfGroups(), 1u);
    // One unregister brings the count to zero, which shows the duplicate was not stored. It also
    // takes the local group off the master's list before the group is destroyed at the end of the
    // test.
    mMaster.unregisterGroupOfLevels(group);
    EXPECT_EQ(mMaster.getNumberOfGroups(), 0u);
}

TEST_F(MasterPanelTest, LocksAndValidityFollowTheLevels) {
    // 1002 has a names item but is no valid register for a lock query. The answer is then true, so
    // a caller that asks before changing the register is held off.
    const std::string out = captured([&] { EXPECT_TRUE(mMaster.isRegLocked(R(1002))); });
    EXPECT_EQ(out, "CFrFeatureMasterEMem::isRegLocked(reg): specified register is invalid!\n");
    EXPECT_FALSE(mMaster.isRegLocked(R(3)));
    EXPECT_FALSE(mMaster.isRegValid_EmptyOK(R(1023), true));
    EXPECT_TRUE(mMaster.isRegValid_EmptyOK(R(3), true));
    EXPECT_FALSE(mMaster.isRegValid(R(3), true));
    // 65535 % 1024 is 1023, so the number asked about is 2023, past every table.
    EXPECT_FALSE(mMaster.isRegValid(R(65535 % 1024 + 1000), true));

    LevelFeature f{kSublevelAux, 1};
    useLevel(12, f);
    startField();
    ASSERT_EQ(learn(3), kEMemCmdDone);
    EXPECT_TRUE(mMaster.isRegValid(R(3), true));
    EXPECT_EQ(send(89, {3, 3, kEMemRegLock}), kEMemCmdDone);
    EXPECT_TRUE(mMaster.isRegLocked(R(3)));
    EXPECT_TRUE(static_cast<bool>(mMaster.registerLockParam()));

    // With no current register there is no difference between levels.
    mMaster.curRegNumParam() = 1023;
    mMaster.updateMasterTimeline();
    EXPECT_FALSE(static_cast<bool>(mMaster.regDiffParam()));
}

TEST_F(MasterPanelTest, OnlyTheFiveMEsJoinTheirPartitionEnables) {
    mMaster.splitLevelEnables(static_cast<eLogicalMEId>(2));
    // Level 27 belongs to ME 2: once that ME is split its enable can be turned on, and joining it
    // again forces the enable off. ME 5 is one past the five, numbered 0 to 4, so its join and
    // split must leave level 27 enabled.
    mMaster.getLevelEnableParam(L(27))->update(true);
    mMaster.joinLevelEnables(static_cast<eLogicalMEId>(5));
    mMaster.splitLevelEnables(static_cast<eLogicalMEId>(5));
    EXPECT_TRUE(mMaster.isLevelEnabled(L(27)));
    mMaster.joinLevelEnables(static_cast<eLogicalMEId>(2));
    EXPECT_TRUE(mMaster.getLevelEnableParam(L(27))->getForcedDisabled());
}

TEST_F(MasterPanelTest, AFailedSaveKeepsTheRegisterDirty) {
    mMaster.setRegDirty(R(9), true);
    // Marking a register dirty also makes its names item valid, although nothing was learned into
    // it.
    EXPECT_TRUE(item(9)->isValid());
    EXPECT_TRUE(mMaster.isRegDirtyForSave(R(9)));
    // The flag is dropped only on a successful save, so that a failed one can be tried again.
    mMaster.regSaveDone(R(9), false);
    EXPECT_TRUE(mMaster.isRegDirtyForSave(R(9)));
    mMaster.regSaveDone(R(9), true);
    EXPECT_FALSE(mMaster.isRegDirtyForSave(R(9)));
    // Numbers without a slot are never dirty.
    mMaster.setRegDirty(R(1023), true);
    EXPECT_FALSE(mMaster.isRegDirtyForSave(R(1023)));
}

}  // namespace

namespace {

TEST_F(MasterPanelTest, AClearEmptiesTheLevelsAndTheNamesOfItsRange) {
    LevelFeature f{kSublevelAux, 1};
    useLevel(12, f);
    startField();
    f.mWorking = 4;
    ASSERT_EQ(learn(5), kEMemCmdDone);
    // Register 7 is learned as well but lies outside the cleared range; its content and its valid
    // names item must survive.
    ASSERT_EQ(learn(7), kEMemCmdDone);
    mMaster.regNameParam()[R(5)] = "five";
    item(5)->setName(std::string("five"));
    // From a frame message: every level, no status line.
    mMaster.clearRegCmd(R(5), R(5), true);
    EXPECT_TRUE(level(12).isEmpty(R(5)));
    EXPECT_FALSE(level(12).isEmpty(R(7)));
    EXPECT_EQ(mMaster.regNameParam()[R(5)], "");
    EXPECT_EQ(item(5)->getName(), "");
    EXPECT_FALSE(item(5)->isValid());
    EXPECT_TRUE(item(7)->isValid());
}

}  // namespace

}  // namespace master_e_mem_panel_test
