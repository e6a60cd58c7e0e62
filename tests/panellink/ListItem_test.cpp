/*
 * Checks the base behaviour of records (item IDs, change counting, copying), the factory that
 * makes records by list ID, and the table of list ID names. The ID counter and the factory
 * instance are shared by the whole process, so the tests depend on what ran before them: the first
 * needs an untouched counter, and the one that destroys the factory drops the registrations made
 * until then.
 */
#include "panellink/ListItem.h"

#include <gtest/gtest.h>

#include <string>

#include "api/cpi/ParamList.h"
#include "panellink/TestListRecord.h"

namespace list_item_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(ListItemTest, ItemIdsComeFromOneCounterStartingAtOne) {
    CTestRecord a, b, c;
    EXPECT_EQ(a.getItemID(), 0u);
    // Zero asks for the next number from the counter; setItemID returns the ID the record ends up
    // with.
    EXPECT_EQ(a.setItemID(0), 1u);
    EXPECT_EQ(b.setItemID(0), 2u);
    // A record that brings its own ID keeps it and leaves the counter alone.
    EXPECT_EQ(c.setItemID(17), 17u);
    EXPECT_EQ(CListItem::mNextListItemID.load(), 3u);
    CTestRecord d;
    EXPECT_EQ(d.setItemID(0), 3u);
}

TEST(ListItemTest, IsDifferentReportsEachChangeOnce) {
    CTestRecord r;
    unsigned long seen = 0;
    EXPECT_FALSE(r.isDifferent(seen));
    r.itemHasChanged(false);
    // isDifferent stores the current count in seen, which is why the second call gives false.
    EXPECT_TRUE(r.isDifferent(seen));
    EXPECT_FALSE(r.isDifferent(seen));
    EXPECT_EQ(seen, 1u);
}

TEST(ListItemTest, ItemChangeTellsTheOwningListOnlyWhenAsked) {
    CTestRecord loose;
    loose.itemHasChanged(true);  // no list: only counts
    EXPECT_EQ(loose.getChangeCounter(), 1u);

    registerTestRecord();
    CParamList list(kLIDNames, 0, CCPLDeviceID(258));
    CListItem* item = list.insert(0, nullptr);
    ASSERT_NE(item, nullptr);
    // Read after insert, so whatever insert itself counts stays out of the comparison.
    const unsigned long before = list.getChangeCounter();
    item->itemHasChanged(false);
    EXPECT_EQ(list.getChangeCounter(), before);
    item->itemHasChanged(true);
    EXPECT_EQ(list.getChangeCounter(), before + 1);
}

TEST(ListItemTest, CopiesTakeTheBaseFieldsAlong) {
    CTestRecord a;
    a.setItemID(42);
    a.itemHasChanged(false);
    CTestRecord b(a);
    EXPECT_EQ(b.getItemID(), 42u);
    EXPECT_EQ(b.getChangeCounter(), 1u);
    CTestRecord c(kLIDUInt32);
    // c starts as a kLIDUInt32 record, so the assignment has to carry the list ID type as well.
    c = a;
    EXPECT_EQ(c.getListIDType(), kLIDNames);
    EXPECT_EQ(c.getItemID(), 42u);
}

TEST(ListItemFactoryTest, MakesFreshRecordsFromItsPrototypes) {
    // An accepted prototype belongs to the factory, which deletes it; it therefore comes from the
    // heap and is not deleted here.
    auto* proto = new CTestRecord(kLIDSourceVideoAdjustments);
    CListItemFactory* factory = CListItemFactory::getInstance();
    EXPECT_EQ(factory, CListItemFactory::getInstance());
    ASSERT_EQ(factory->registerListItem(*proto), 0);
    proto->mValue = 99;  // the prototype's content is never copied
    CListItem* item = factory->getNewListItem(kLIDSourceVideoAdjustments);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, proto);
    EXPECT_EQ(item->getListIDType(), kLIDSourceVideoAdjustments);
    EXPECT_EQ(static_cast<CTestRecord*>(item)->mValue, 0u);
    delete item;

    // A second prototype for the same ID is refused; the first stays.
    CTestRecord second(kLIDSourceVideoAdjustments);
    // A result of 1 means that the factory did not take the record, so it can live on the stack.
    EXPECT_EQ(factory->registerListItem(second), 1);
    item = factory->getNewListItem(kLIDSourceVideoAdjustments);
    delete item;
}

TEST(ListItemFactoryTest, UnregisteredListIdPrintsAndGivesNull) {
    CaptureStdout();
    CListItem* item = CListItemFactory::getInstance()->getNewListItem(14);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(out, "CListItemFactory unregistered ListID 14\n");
}

TEST(ListItemFactoryTest, DestructionDeletesPrototypesAndForgetsTheInstance) {
    CListItemFactory* factory = CListItemFactory::getInstance();
    factory->registerListItem(*new CTestRecord(kLIDUInt32));
    delete factory;  // ASan reports a leaked prototype
    CListItemFactory* again = CListItemFactory::getInstance();
    CaptureStdout();
    // The new instance may lie at the old address, so its empty registry shows the difference and
    // not the pointer.
    EXPECT_EQ(again->getNewListItem(kLIDUInt32), nullptr);
    GetCapturedStdout();
}

// IDs in the gaps (18, 22, 30) and outside the table (41, 255, -1) give the same question marks.
TEST(ListIdNamesTest, NamesFollowTheTable) {
    struct Case {
        int id;
        const char* name;
    } cases[] = {
        {0, "kLIDundefined"},
        {1, "kLIDNames"},
        {11, "kLIDUInt32"},
        {14, "kLIDSBRegister"},
        {18, "????"},
        {19, "kLIDRtrSrcAndExtDev"},
        {22, "????"},
        {23, "kLIDEMEMNames"},
        {29, "kLIDDefinableSublevelData"},
        {30, "????"},
        {31, "kLIDSourceRulesPattern"},
        {36, "kLIDSourceVideoAdjustments"},
        {40, "kLIDSrcMemLearned"},
        {41, "????"},
        {255, "????"},
        {-1, "????"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(listID2c_Str(static_cast<eListIDType>(c.id)), c.name) << c.id;
    }
}

}  // namespace list_item_test
