// The local E-MEM's register values, copy and clear, the external DPM
// group's names list and register-file section, and the debug menus.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "KfLevelRigDoc.h"
#include "MEGroupRig.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsB.h"
#include "runtime/menutree.h"

namespace me_group_registers_test {

namespace {

using namespace megroup_rig;

// Adds a feature for each external DPM level, 5 for Pri and 30 for Sec, and helpers that look at
// one register at a time. Tests that work on edpm() call useEDPM() first.
class MEGroupRegistersTest : public MEGroupTest {
protected:
    // Both external DPM levels with a sublevel, the group assigned and the
    // field running.
    void useEDPM() {
        useLevel(5, mEdpmPri);
        useLevel(30, mEdpmSec);
        edpm().suiteAssign(&mMaster);
        startField();
    }
    // The pointer is dereferenced directly, so the register must have an item in the eDPM names
    // list.
    CListItemEMEMNames& item(uint32_t r) { return *edpm().getNameItem(R(r)); }
    // Peeking leaves the mark in place, so the same register can be checked more than once.
    // isEdpmRegDirty, used below, takes the mark away as it reports it.
    bool edpmDirty(uint32_t r) { return mMaster.getEdpmDirtyBits().peekRegDirty(R(r)); }
    // Asking is what resets a mark, so the answers are dropped. The loop covers registers 0 to
    // 999.
    void clearEdpmDirty() {
        for (uint32_t r = 0; r < 1000; ++r)
            mMaster.isEdpmRegDirty(R(r));
    }
    bool stored(CEnableGrpParamBool& e, uint32_t r) { return static_cast<bool>(e[R(r)]); }
    // Without an external DPM portal a learn does not reach the eDPM
    // levels' sublevels: fill the register there by hand.
    void fill(int l, LevelFeature& f, uint32_t r) {
        // The level keeps its own view of which registers are empty, so it has to recalculate
        // after the sublevel's flag has changed.
        f.mSublevel.setEmpty(R(r), false);
        level(l).recalculateEmptyRegisters();
    }

    LevelFeature mEdpmPri{kSublevelAux, 1};
    // The explicit device ID keeps this feature apart from mEdpmPri, which uses the default
    // 0x34000105.
    LevelFeature mEdpmSec{kSublevelAux, 2, CDeviceID(0x34000106u)};
};

TEST_F(MEGroupRegistersTest, TheEDPMGroupNamesItsLearnedRegistersOtherGroupsAskTheMaster) {
    useEDPM();
    ASSERT_EQ(learn(mEDPM, 5, 0), kEMemCmdDone);
    // The default name is a letter for the group followed by the register in three digits: 5 gives
    // D005 here, and 6 gives E006 for the master E-MEM further down.
    EXPECT_EQ(edpm().regNameParam()[R(5)], "D005");
    EXPECT_EQ(edpm().regCommentParam()[R(5)], edpm().regCommentParam().getDefault());
    // getVal() without an index reads the working value, not a register's stored one. The learn
    // sets both.
    EXPECT_EQ(edpm().regNameParam().getVal(), "D005");
    EXPECT_EQ(item(5).getName(), "D005");
    EXPECT_TRUE(item(5).isValid());
    EXPECT_FALSE(item(6).isValid());

    // The other groups have no list of their own: the master names the
    // register, and keeps a name it has.
    LevelFeature& pri = feature(kSublevelAux, 3, CDeviceID(0x34000107u));
    useLevel(0, pri);
    group().suiteAssign(&mMaster);
    EXPECT_EQ(group().getNameItem(R(0)), nullptr);
    // Register 7 has a name before its learn and 6 is left alone, so the two learns show both
    // cases: a name kept and a name given.
    mMaster.regNameParam()[R(7)] = std::string("Mine");
    ASSERT_EQ(learn(mME, 6, 0), kEMemCmdDone);
    ASSERT_EQ(learn(mME, 7, 0), kEMemCmdDone);
    EXPECT_EQ(mMaster.regNameParam()[R(6)], "E006");
    EXPECT_EQ(mMaster.regNameParam()[R(7)], "Mine");
}

TEST_F(MEGroupRegistersTest, TheEffectsDissolveFlagIsLearnedAndRecalledWithTheRegister) {
    useEDPM();
    {
        // learnRegCmd is called directly instead of through learn(), so the test takes the command
        // mutex itself. The block releases it before the recalls.
        CSyncLock hold(mMaster.getCmdMutex());
        // The second argument is the dissolve flag: on for 8 and off for 9, as the checks below
        // read back.
        edpm().learnRegCmd(R(8), true, CSecFrames(), false, false, true);
        edpm().learnRegCmd(R(9), false, CSecFrames(), false, false, true);
    }
    fill(5, mEdpmPri, 8);
    fill(5, mEdpmPri, 9);
    EXPECT_TRUE(static_cast<bool>(edpm().effDisLearnedParam()[R(8)]));
    EXPECT_FALSE(static_cast<bool>(edpm().effDisLearnedParam()[R(9)]));
    ASSERT_EQ(recall(mEDPM, 8), kEMemCmdDone);
    // Register 9 was learned last, so finding the flag and name of 8 in the working values shows
    // that the recall put them there.
    EXPECT_TRUE(static_cast<bool>(edpm().effDisLearnedParam().getVal()));
    EXPECT_EQ(edpm().regNameParam().getVal(), "D008");
    // An empty register's recall leaves the values as they are.
    ASSERT_EQ(recall(mEDPM, 40), kEMemCmdDone);
    EXPECT_TRUE(static_cast<bool>(edpm().effDisLearnedParam().getVal()));
    EXPECT_EQ(edpm().regNameParam().getVal(), "D008");
}

TEST_F(MEGroupRegistersTest, AWrappedClearClearsEnablesDirtyMarksAndTheNamesOfEmptyRegisters) {
    useEDPM();
    fill(5, mEdpmPri, 999);
    edpm().regNameParam()[R(999)] = std::string("D999");
    ASSERT_TRUE(edpm().setRegisterValidInList(R(999), true));
    // A name on a register that holds nothing any more.
    edpm().regNameParam()[R(1)] = std::string("old");
    ASSERT_TRUE(edpm().setRegisterValidInList(R(1), true));
    item(1).setName(std::string("old"));
    // Enables are set inside the range to be cleared (998, 0, 2) and on its two neighbours (997,
    // 3), so a clear that goes one register too far is noticed.
    for (uint32_t r : {997u, 998u, 0u, 2u, 3u}) {
        edpm().priEnableParam()[R(r)] = CBoolean(true);
        edpm().secEnableParam()[R(r)] = CBoolean(true);
    }
    // Marks left by the setup are dropped, so that those found later come from the clear.
    clearEdpmDirty();
    // The Pri level is left out of the clear, so 999 stays filled there.
    edpm().getEnables().setEnabled(L(5), false);
    edpm().getEnables().setEnabled(L(30), true);
    {
        CSyncLock hold(mMaster.getCmdMutex());
        // The start is above the end, so the range wraps after 999 and covers 998, 999, 0, 1 and
        // 2.
        edpm().clearRegCmd(R(998), R(2), false);
    }
    for (uint32_t r : {998u, 999u, 0u, 1u, 2u}) {
        EXPECT_TRUE(edpmDirty(r)) << r;
        // The stored Pri enables go as well, although level 5 itself is left out of the clear.
        EXPECT_FALSE(stored(edpm().priEnableParam(), r)) << r;
        EXPECT_FALSE(stored(edpm().secEnableParam(), r)) << r;
    }
    for (uint32_t r : {997u, 3u}) {
        EXPECT_FALSE(edpmDirty(r)) << r;
        EXPECT_TRUE(stored(edpm().priEnableParam(), r)) << r;
    }
    // Register 1 is empty in both levels, so its name goes from the parameter and from the list
    // item, and the item becomes invalid.
    EXPECT_EQ(edpm().regNameParam()[R(1)], "");
    EXPECT_EQ(item(1).getName(), "");
    EXPECT_FALSE(item(1).isValid());
    // Still filled in one level: name, comment and validity stay.
    EXPECT_FALSE(level(5).isEmpty(R(999)));
    EXPECT_EQ(edpm().regNameParam()[R(999)], "D999");
    EXPECT_TRUE(item(999).isValid());
}

TEST_F(MEGroupRegistersTest, ACopySetsOrCopiesTheStoredEnables) {
    LevelFeature& pri = feature(kSublevelAux, 3, CDeviceID(0x34000107u));
    useLevel(0, pri);
    group().suiteAssign(&mMaster);
    startField();
    ASSERT_EQ(learn(mME, 7, 0), kEMemCmdDone);
    // Both registers start with their enables off, so an enable found on in 9 must come from the
    // copy.
    group().priEnableParam()[R(7)] = CBoolean(false);
    group().secEnableParam()[R(7)] = CBoolean(false);
    group().regNameParam()[R(7)] = std::string("seven");
    group().priEnableParam()[R(9)] = CBoolean(false);
    group().secEnableParam()[R(9)] = CBoolean(false);

    // Auto recall off: every enabled level's enable is set in the copy.
    group().autoRecallParam() = CBoolean(false);
    group().xferRegister(R(7), R(9));
    // Register 7 stores false, so true here was set and not copied. Sec stays off because only
    // level 0 was given a feature.
    EXPECT_TRUE(stored(group().priEnableParam(), 9));
    EXPECT_FALSE(stored(group().secEnableParam(), 9));
    EXPECT_EQ(group().regNameParam()[R(9)], "seven");
    // Auto recall on: the stored enables are copied.
    group().autoRecallParam() = CBoolean(true);
    group().xferRegister(R(7), R(9));
    // Register 9 held true after the first copy, so false shows that the stored value of 7
    // replaced it.
    EXPECT_FALSE(stored(group().priEnableParam(), 9));
    // An empty source copies nothing.
    group().regNameParam()[R(11)] = std::string("eleven");
    group().xferRegister(R(40), R(11));
    EXPECT_EQ(group().regNameParam()[R(11)], "eleven");
}

TEST_F(MEGroupRegistersTest, APanelNamesAnEDPMRegisterOnlyWhileItHoldsSomething) {
    useEDPM();
    ASSERT_EQ(learn(mEDPM, 5, 0), kEMemCmdDone);
    ASSERT_EQ(learn(mEDPM, 6, 0), kEMemCmdDone);
    // Something in one level is enough for a register to count as filled, so level 5 is left as it
    // is.
    fill(30, mEdpmSec, 5);
    fill(30, mEdpmSec, 6);
    edpm().secEnableParam()[R(5)] = CBoolean(true);
    edpm().secEnableParam()[R(6)] = CBoolean(true);
    clearEdpmDirty();
    // Builds the message a panel would send to rename a register and returns the group's answer.
    // edit points at the item inside msg, so the register, name and comment are filled in before
    // the message is passed on.
    auto modify = [&](unsigned long reg, const char* name) {
        CpiSetList msg(kLIDEMEMNames, 1, edpm().getDevice().getID());
        auto* edit = static_cast<CListItemEMEMNames*>(msg.getItemHandle());
        // Registers from 1004 up have no item to take an ID from; the end of this test shows 1004
        // being refused. 65535 therefore goes out without one.
        edit->setReg(reg);
        if (reg < 1004)
            msg.setItemID(item(static_cast<uint32_t>(reg)).getItemID());
        edit->setName(std::string(name));
        edit->setComment(std::string("c"));
        return edpm().setListModify(&edpm().namesList(), msg);
    };
    EXPECT_TRUE(modify(5, "five"));
    EXPECT_EQ(edpm().regNameParam()[R(5)], "five");
    // Register 6 was learned last, so the working name belongs to it. Renaming 5 leaves that name
    // alone, while renaming 6 below changes it too.
    EXPECT_EQ(edpm().regNameParam().getVal(), "D006");
    EXPECT_EQ(item(5).getName(), "five");
    EXPECT_TRUE(edpmDirty(5));
    EXPECT_TRUE(modify(6, "six"));
    EXPECT_EQ(edpm().regNameParam().getVal(), "six");

    // Nothing learned, no register at all: answered, nothing changes.
    EXPECT_TRUE(modify(40, "forty"));
    EXPECT_EQ(item(40).getName(), "");
    EXPECT_FALSE(item(40).isValid());
    EXPECT_FALSE(edpmDirty(40));
    EXPECT_TRUE(modify(65535, "far"));
    // The other groups keep no list of their own.
    CpiSetList other(kLIDEMEMNames, 1, group().getDevice().getID());
    // The result tells whether the group handles the list, not whether a name changed: it was true
    // for the empty register 40 and is false here.
    EXPECT_FALSE(group().setListModify(&group().namesList(), other));
    EXPECT_FALSE(edpm().setRegisterValidInList(R(1004), true));
}

TEST_F(MEGroupRegistersTest, TheEDPMEnablesSectionBringsBackNameEnablesAndDissolveFlag) {
    gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
    useEDPM();
    ASSERT_EQ(learn(mEDPM, 5, 0), kEMemCmdDone);
    edpm().priEnableParam()[R(5)] = CBoolean(false);
    edpm().effDisLearnedParam()[R(5)] = CBoolean(true);
    // The test never sets the Sec enable, so its value is noted now and compared after the load.
    const bool sec = stored(edpm().secEnableParam(), 5);

    CRigDoc doc(5);
    CEMemRegisterID reg(5);
    EXPECT_EQ(edpm().doEMemSaveLevelEnables(doc.root, reg), CMEGroup::kSectionDone);
    const std::string printed = doc.printed();
    EXPECT_NE(printed.find("D005"), std::string::npos) << printed;
    // The text must match the spelling the section writes, so it cannot be corrected here alone.
    EXPECT_NE(printed.find("Efx_Disolve_On"), std::string::npos) << printed;

    // Everything to be restored now differs from what was saved: Pri goes from off to on, the flag
    // from on to off, the name from D005 to "changed", and the item becomes invalid. A load that
    // missed one of them would fail its check.
    edpm().priEnableParam()[R(5)] = CBoolean(true);
    edpm().effDisLearnedParam()[R(5)] = CBoolean(false);
    edpm().regNameParam()[R(5)] = std::string("changed");
    item(5).setName(std::string("changed"));
    ASSERT_TRUE(edpm().setRegisterValidInList(R(5), false));
    EXPECT_EQ(edpm().doEMemLoadLevelEnables(doc.root, reg), CMEGroup::kSectionDone);
    EXPECT_FALSE(stored(edpm().priEnableParam(), 5));
    EXPECT_EQ(stored(edpm().secEnableParam(), 5), sec);
    EXPECT_TRUE(static_cast<bool>(edpm().effDisLearnedParam()[R(5)]));
    EXPECT_EQ(edpm().regNameParam()[R(5)], "D005");
    EXPECT_EQ(item(5).getName(), "D005");
    EXPECT_EQ(item(5).getReg(), 5u);
    EXPECT_TRUE(item(5).isValid());
}

// Keys from a script, everything written kept.
class ScriptMenu : public CMenuCallbacks {
public:
    explicit ScriptMenu(std::string keys) : mKeys(std::move(keys)) {}
    bool writeString(char const* text) override {
        mOut += text;
        return true;
    }
    // Returns one key per call as a terminated string, so buffer needs room for two characters.
    // Once the script is used up it returns false, which lets a menu loop end instead of asking
    // forever. The other arguments are ignored.
    bool getChar(char*, char* buffer, unsigned short) override {
        if (mAt >= mKeys.size())
            return false;
        buffer[0] = mKeys[mAt++];
        buffer[1] = 0;
        return true;
    }
    std::string mKeys;
    size_t mAt = 0;
    std::string mOut;
};

TEST_F(MEGroupRegistersTest, TheDebugMenuShowsTheLevelsAndTheNamesUntilX) {
    useEDPM();
    ASSERT_EQ(learn(mEDPM, 5, 0), kEMemCmdDone);
    group().suiteAssign(&mMaster);
    iocReady(mME);

    // The keys are read one at a time, and the small x at the end leaves the menu.
    ScriptMenu menu("1na3Tx");
    EXPECT_TRUE(edpm().featureTests(&menu));
    // All six keys were read, so none before the x ended the loop.
    EXPECT_EQ(menu.mAt, menu.mKeys.size());
    EXPECT_NE(menu.mOut.find("\nLocal EMem Tests  "), std::string::npos);
    EXPECT_NE(menu.mOut.find(" Suite ID: 1"), std::string::npos);
    EXPECT_NE(menu.mOut.find("Local EMem Levels:\n"), std::string::npos);
    EXPECT_NE(menu.mOut.find("EMem Reg Name and Comments\n"), std::string::npos);
    EXPECT_NE(menu.mOut.find("Name: D005"), std::string::npos);
    EXPECT_NE(menu.mOut.find("Not kept by this frame"), std::string::npos);
    EXPECT_NE(menu.mOut.find(" |  Event debug: On"), std::string::npos);

    // This script goes straight to displayEMem and ends with a capital X, where the first one used
    // a small x.
    ScriptMenu small("arX");
    group().displayEMem(&small);
    EXPECT_NE(small.mOut.find("Local EMem logicalID:1"), std::string::npos);
    EXPECT_NE(small.mOut.find("\nUnassigned Sublevels (to Suite):\n"), std::string::npos);
    EXPECT_NE(small.mOut.find("\nSublevel Registry:\n"), std::string::npos);
    // A menu that cannot answer ends the loop.
    ScriptMenu none("");
    EXPECT_TRUE(group().featureTests(&none));
}

}  // namespace

}  // namespace me_group_registers_test
