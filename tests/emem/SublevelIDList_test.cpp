#include "emem/SublevelIDList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "DefinableListRig.h"

namespace sublevel_id_list_test {

namespace {

eEMemSublevelType T(int v) {
    return static_cast<eEMemSublevelType>(v);
}

CDeviceID levelDid() {
    return CDeviceID(0x4b0003ul);
}

}  // namespace

TEST(SublevelIDListTest, AssignedListHoldsEachSublevelOnce) {
    CDeviceID did = levelDid();
    CSublevelIDList l(did);
    EXPECT_EQ(l.getList()->getListID(), kLIDSublevelData);
    EXPECT_EQ(l.getList()->getListNumber(), 1);
    EXPECT_EQ(l.getList()->getDeviceObj().getID(), did.getID());

    EXPECT_TRUE(l.addSublevelToList(T(0), 0));
    EXPECT_FALSE(l.addSublevelToList(T(0), 0));
    EXPECT_TRUE(l.addSublevelToList(T(136), 1));
    EXPECT_EQ(l.getList()->getItemCount(), 2u);

    unsigned short pos = 99;
    EXPECT_TRUE(l.isSublevelInList(T(136), 1, pos));
    EXPECT_EQ(pos, 1);
    EXPECT_FALSE(l.isSublevelInList(T(136), 0, pos));
    EXPECT_EQ(pos, 2);  // the number of items

    EXPECT_FALSE(l.removeSublevelFromList(T(1), 0));
    EXPECT_TRUE(l.removeSublevelFromList(T(0), 0));
    EXPECT_FALSE(l.isSublevelInList(T(0), 0, pos));
    l.clearSublevelsFromList();
    EXPECT_TRUE(l.getList()->nothingInList());
}

TEST(SublevelIDListTest, AssignedListPrintsLongNames) {
    CDeviceID did = levelDid();
    CSublevelIDList l(did);
    l.addSublevelToList(T(0), 4);
    l.addSublevelToList(T(1), 0);
    testing::internal::CaptureStdout();
    l.displaySublevels(0);
    l.displaySublevel(T(1), 0);
    l.displaySublevel(T(2), 0);  // not listed: nothing
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "-Assigned Sublevel List\n  AUX 5\n  GPI 1\n  GPI 1\n");
}

TEST(SublevelIDListTest, StateUpdatesAppendChangeInPlaceAndRemove) {
    CDeviceID did = levelDid();
    CDefinableSublevelStatusList l(did);
    EXPECT_EQ(l.getList()->getListID(), kLIDDefinableSublevelData);
    l.addSublevelToList(T(1), 2, kDefinable);

    const unsigned long before = l.getList()->getChangeCounter();
    // A state 4 for an unlisted sublevel changes no item but still tells panels.
    EXPECT_FALSE(l.updateSublevelListState(kUndefinable, T(0), 4));
    EXPECT_EQ(items(l), (std::vector<Item>{{1, 2, 3}}));
    EXPECT_GT(l.getList()->getChangeCounter(), before);

    l.updateSublevelListState(kDefinedInOther, T(0), 4);
    EXPECT_EQ(items(l), (std::vector<Item>{{1, 2, 3}, {0, 4, 2}}));
    l.updateSublevelListState(kDefinedDelegated, T(0), 4);
    EXPECT_EQ(items(l), (std::vector<Item>{{1, 2, 3}, {0, 4, 0}}));
    EXPECT_EQ(l.getSublevelState(T(0), 4), kDefinedDelegated);

    // An unknown code changes nothing.
    l.updateSublevelListState(static_cast<eDefineSublevelState>(9), T(5), 0);
    EXPECT_EQ(items(l).size(), 2u);

    l.updateSublevelListState(kUndefinable, T(1), 2);
    EXPECT_EQ(items(l), (std::vector<Item>{{0, 4, 0}}));
    EXPECT_EQ(l.getSublevelState(T(1), 2), kUndefinable);
}

TEST(SublevelIDListTest, DirectEditsAndTheirRefusals) {
    CDeviceID did = levelDid();
    CDefinableSublevelStatusList l(did);
    EXPECT_FALSE(l.setSublevelState(kDefinable, T(0), 0));
    EXPECT_TRUE(l.addSublevelToList(T(0), 0, kDefinable));
    EXPECT_FALSE(l.addSublevelToList(T(0), 0, kDefinedInOther));
    const unsigned long before = l.getList()->getChangeCounter();
    EXPECT_TRUE(l.setSublevelState(kDefinedUndelegated, T(0), 0));
    EXPECT_EQ(l.getList()->getChangeCounter(), before);
    EXPECT_EQ(l.getSublevelState(T(0), 0), kDefinedUndelegated);
    EXPECT_FALSE(l.removeSublevelFromList(T(0), 1));
    EXPECT_TRUE(l.removeSublevelFromList(T(0), 0));
    l.addSublevelToList(T(2), 3, kDefinable);
    l.clearSublevelsFromList();
    EXPECT_TRUE(items(l).empty());
}

TEST(SublevelIDListTest, DefinableItemGoesOutAsThreeWords) {
    CDeviceID did = levelDid();
    CDefinableSublevelStatusList l(did);
    l.addSublevelToList(T(136), 1, kDefinable);
    CListItem* item = l.getList()->getFirst();
    ASSERT_NE(item, nullptr);
    unsigned char buf[16] = {};
    ASSERT_EQ(item->streamDataOut(buf, sizeof buf), 6u);
    const unsigned char want[6] = {0x00, 0x88, 0x00, 0x01, 0x00, 0x03};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buf[i], want[i]) << i;
}

TEST(SublevelIDListTest, SublevelTextNamesStateOrAbsence) {
    CDeviceID did = levelDid();
    CDefinableSublevelStatusList l(did);
    l.addSublevelToList(T(0), 4, kDefinedInOther);
    std::string s;
    l.getSublevelStr(s, T(0), 4);
    EXPECT_EQ(s, "AUX  4 Defined In Other");
    l.getSublevelStr(s, T(1), 7);
    EXPECT_EQ(s, "GPI  7 Is not in Definable Sublevel List");
}

// A rebuild holds the lock across clear and appends: another thread's update
// waits for it, so no reader sees a half-built list.
TEST(SublevelIDListTest, RebuildHoldsTheLockAgainstOtherWriters) {
    CDeviceID did = levelDid();
    CDefinableSublevelStatusList l(did);
    l.addSublevelToList(T(0), 0, kDefinable);
    ASSERT_TRUE(l.waitForListForever());
    l.clearSublevelsFromListWithoutWait();
    // The holder takes the lock again for its own operations.
    EXPECT_EQ(l.getSublevelState(T(0), 0), kUndefinable);

    std::atomic<bool> done{false};
    std::thread other([&] {
        l.updateSublevelListState(kDefinedInOther, T(5), 1);
        done = true;
    });
    l.addSublevelToListWithoutWait(T(1), 0, kDefinable);
    l.addSublevelToListWithoutWait(T(1), 1, kDefinable);
    EXPECT_FALSE(done.load());
    l.releaseList();
    other.join();
    EXPECT_EQ(items(l), (std::vector<Item>{{1, 0, 3}, {1, 1, 3}, {5, 1, 2}}));
}

}  // namespace sublevel_id_list_test
