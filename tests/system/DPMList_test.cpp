/*
 * Checks the list of DPM items that panels read: its contents and its entry in the object map
 * while the owner lives, then how an update for a HAL channel reaches an item and moves the list's
 * change counter. The second test passes no map, so the list must work unregistered too.
 */
#include "system/DPMList.h"

#include <gtest/gtest.h>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "ids/SuiteID.h"
#include "panellink/ListItemsA.h"
#include "suites/TEAllocator.h"

namespace dpm_list_test {

namespace {

const CDeviceID kDid(static_cast<eSystemConfig>(0), kSuite1);

TEST(DPMList, HoldsSixteenFreeChannelsAPanelFindsInTheMap) {
    ObjMap map;
    {
        // The inner scope ends the list while the map lives on, so the last look-up can show that
        // the list took its entry out.
        CDPMList list(kDid, &map);
        ASSERT_EQ(map.getList(kLIDDPMList, 1, kDid, 0), list.getList());
        ASSERT_EQ(list.getList()->getItemCount(), 16u);
        unsigned expected = 1;
        for (CListItem* item = list.getList()->getFirst(); item;
             item = list.getList()->getNext(item), ++expected) {
            auto* dpm = static_cast<CListItemDPMs*>(item);
            // Ids run from 1 to 16 in list order, while the HAL channels behind them start at 0.
            EXPECT_EQ(static_cast<unsigned>(dpm->getDPMId()), expected);
            EXPECT_FALSE(dpm->isInstalled());
            EXPECT_FALSE(dpm->isInUse());
        }
    }
    // Gone with its owner.
    EXPECT_EQ(map.getList(kLIDDPMList, 1, kDid, 0), nullptr);
}

// Channel n is DPM n + 1; a channel without an item changes no item but
// still gives subscribed panels the list again.
TEST(DPMList, AChannelsUpdateReachesItsItemAndAlwaysMovesTheList) {
    CDPMList list(kDid, nullptr);
    CParamList& items = *list.getList();
    unsigned long count = items.getChangeCounter();
    list.updateDPMListItem(static_cast<eTEHalChanID>(0), true, false);
    list.updateDPMListItem(static_cast<eTEHalChanID>(15), true, true);
    EXPECT_GT(items.getChangeCounter(), count);
    const CListItemDPMs* first = list.getDPMListItem(kEfxSendInternalBus1);
    const CListItemDPMs* last = list.getDPMListItem(kEfxSendInternalBus16);
    ASSERT_TRUE(first && last);
    EXPECT_TRUE(first->isInstalled());
    EXPECT_FALSE(first->isInUse());
    EXPECT_TRUE(last->isInstalled());
    EXPECT_TRUE(last->isInUse());

    count = items.getChangeCounter();
    list.updateDPMListItem(static_cast<eTEHalChanID>(16), true, true);
    list.updateDPMListItem(kEfxSendInternalBusNone, true, true);
    EXPECT_EQ(items.getChangeCounter(), count + 2);
    EXPECT_EQ(list.getDPMListItem(kEfxSendInternalBusNone), nullptr);
    int inUse = 0;
    // Counting through the whole list shows that the two stray updates marked no other item; the
    // one in use is channel 15's from before.
    for (CListItem* item = items.getFirst(); item; item = items.getNext(item))
        inUse += static_cast<CListItemDPMs*>(item)->isInUse() ? 1 : 0;
    EXPECT_EQ(inUse, 1);
}

}  // namespace

}  // namespace dpm_list_test
