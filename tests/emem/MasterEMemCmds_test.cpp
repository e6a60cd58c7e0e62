// The master E-MEM's panel commands: each panel hears its own command
// status, and a register clear that wraps past 999 clears the names of its
// whole range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MasterRig.h"
#include "panellink/ListItemsB.h"

namespace master_e_mem_cmds_test {

namespace {

using namespace master_rig;

constexpr int kEIDLearn = 64;
constexpr int kEIDMark = 115;

class MasterCmdsTest : public MasterRig {
protected:
    MasterCmdsTest() : MasterRig(kPanelParams) {}

    // The entry the object map gives the panel's requests and subscriptions.
    CParamCountedState* entry(short cpid) {
        return dynamic_cast<CParamCountedState*>(
            mMap.getAppParamObject(5017, mMaster.getDevice().getID(), cpid));
    }
};

TEST_F(MasterCmdsTest, EachPanelHearsItsOwnCommandStatus) {
    mCPIDs.activateCPIDParams(3);
    mCPIDs.activateCPIDParams(5);
    ASSERT_NE(entry(3), nullptr);
    ASSERT_NE(entry(5), nullptr);
    ASSERT_NE(entry(3), entry(5));

    // A learn without its register is refused for panel 3 only.
    EXPECT_EQ(send(3, kEIDLearn, {}), kEMemCmdBadEventData);
    EXPECT_EQ(send(5, kEIDMark, {0x01}), kEMemCmdDone);
    EXPECT_EQ(entry(3)->getVal(), kEMemCmdBadEventData);
    EXPECT_EQ(entry(5)->getVal(), kEMemCmdDone);

    // The same outcome again is issued again: its change count moves.
    const unsigned short before = entry(5)->getChangeCount();
    EXPECT_EQ(send(5, kEIDMark, {0x02}), kEMemCmdDone);
    EXPECT_NE(entry(5)->getChangeCount(), before);
    EXPECT_EQ(entry(3)->getVal(), kEMemCmdBadEventData);

    // A delegation change belongs to no panel: every panel's entry is 0.
    mMaster.updateDelegation(static_cast<eEMemLevels>(12), true);
    EXPECT_EQ(entry(3)->getVal(), kEMemCmdDone);
    EXPECT_EQ(entry(5)->getVal(), kEMemCmdDone);

    // A panel that goes has no entry left; the others keep theirs.
    EXPECT_EQ(send(5, kEIDLearn, {}), kEMemCmdBadEventData);
    mCPIDs.deactivateCPIDParams(3);
    EXPECT_EQ(entry(3), nullptr);
    EXPECT_EQ(entry(5)->getVal(), kEMemCmdBadEventData);
}

TEST_F(MasterCmdsTest, AWrappedClearClearsTheNamesOfItsWholeRange) {
    const uint32_t cleared[] = {990, 995, 999, 0, 3, 5};
    const uint32_t kept[] = {989, 6, 500, 1000, 1001, 1002, 1003};
    auto name = [&](uint32_t r) {
        CListItemEMEMNames* item = mMaster.getNameItem(R(r));
        ASSERT_NE(item, nullptr) << r;
        item->setName("name " + std::to_string(r));
        item->setRegisterValidity(true);
        mMaster.regNameParam()[R(r)] = "name " + std::to_string(r);
    };
    for (uint32_t r : cleared)
        name(r);
    for (uint32_t r : kept)
        name(r);

    // From a frame message: every level, no status line.
    mMaster.clearRegCmd(R(990), R(5), true);
    for (uint32_t r : cleared) {
        SCOPED_TRACE(r);
        EXPECT_EQ(mMaster.getNameItem(R(r))->getName(), "");
        EXPECT_FALSE(mMaster.getNameItem(R(r))->isValid());
        EXPECT_EQ(mMaster.regNameParam()[R(r)], "");
    }
    for (uint32_t r : kept) {
        SCOPED_TRACE(r);
        EXPECT_EQ(mMaster.getNameItem(R(r))->getName(), "name " + std::to_string(r));
        EXPECT_TRUE(mMaster.getNameItem(R(r))->isValid());
        EXPECT_EQ(mMaster.regNameParam()[R(r)], "name " + std::to_string(r));
    }
}

}  // namespace

}  // namespace master_e_mem_cmds_test
