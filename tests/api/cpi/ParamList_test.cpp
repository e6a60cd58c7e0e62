/*
 * Exercises a parameter list first directly and then through an object map: item IDs, order,
 * neighbours, change counter, lock, and edits that arrive as messages. Items are made from a
 * record type registered per list ID, so the fixture registers that type before each test. The
 * change counter is the measure in many of the tests: it must move once for a real edit and stay
 * put for a call that altered nothing. The last test sends message bytes through a scheduler to
 * the map, which finds the list by its identity and asks the owner before it removes an item.
 */
#include "api/cpi/ParamList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "panellink/CPLScheduler.h"
#include "panellink/CpiSetList.h"
#include "panellink/TestListRecord.h"

namespace param_list_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

class ParamListTest : public testing::Test {
protected:
    // Without a record type for its list ID a list cannot make items, and insert would return
    // nullptr.
    void SetUp() override { registerTestRecord(kLIDNames); }

    // The new item goes before the item whose ID is given, or to the end when no item has that ID.
    // The source record is a local, so the returned pointer is to the list's own item and never to
    // the source.
    CTestRecord* add(unsigned long before, unsigned long value) {
        CTestRecord src;
        src.mValue = value;
        return static_cast<CTestRecord*>(mList.insert(before, &src));
    }
    // Looks up by position, counted from 0, not by item ID. The result is used unchecked, so the
    // position must be below the item count.
    unsigned long valueAt(unsigned short i) {
        return static_cast<CTestRecord*>(mList.getItem(i))->mValue;
    }

    CParamList mList{kLIDNames, 3, CCPLDeviceID(258)};
};

}  // namespace

TEST_F(ParamListTest, IdentityAndDefaults) {
    EXPECT_EQ(mList.getListID(), kLIDNames);
    EXPECT_EQ(mList.getListNumber(), 3);
    EXPECT_EQ(mList.getDeviceObj().getID(), 258u);
    EXPECT_EQ(mList.getOwner(), nullptr);
    CParamList plain;
    EXPECT_EQ(plain.getListID(), kLIDundefined);
    EXPECT_EQ(plain.getDeviceObj().getID(), CCPLDeviceID::kUndefinedDeviceID);
    EXPECT_TRUE(plain.nothingInList());
}

TEST_F(ParamListTest, InsertPlacesNewItemsWithFreshIds) {
    CTestRecord* a = add(0, 10);  // into the empty list
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(mList.getItemCount(), 1u);
    EXPECT_NE(a->getItemID(), 0u);
    EXPECT_EQ(a->mValue, 10u);

    // Item IDs are never 0 here, so 0 matches nothing and the item is appended.
    CTestRecord* b = add(0, 20);
    CTestRecord* c = add(a->getItemID(), 5);  // before a
    CTestRecord* d = add(9999, 30);           // unknown ID: at the end
    ASSERT_TRUE(b && c && d);
    // Traced by value: 10, then 10 20, then 5 10 20 when c goes before a, then 5 10 20 30.
    EXPECT_EQ(valueAt(0), 5u);
    EXPECT_EQ(valueAt(1), 10u);
    EXPECT_EQ(valueAt(2), 20u);
    EXPECT_EQ(valueAt(3), 30u);
    EXPECT_EQ(mList.getItem(4), nullptr);
    // IDs follow the order of insertion: b was the second insert and gets the ID after a's.
    EXPECT_EQ(b->getItemID(), a->getItemID() + 1);
    EXPECT_EQ(mList.getData(c->getItemID()), c);
    // One count for each of the four inserts, starting from 0.
    EXPECT_EQ(mList.getChangeCounter(), 4u);
}

TEST_F(ParamListTest, SourceIdIsNotTakenOver) {
    CTestRecord src;
    src.setItemID(500);
    CListItem* item = mList.insert(0, &src);
    ASSERT_NE(item, nullptr);
    // The list numbers its items itself. Taking over a source's ID could give two items the same
    // one and make a lookup by ID ambiguous.
    EXPECT_NE(item->getItemID(), 500u);
    EXPECT_EQ(mList.getData(500), nullptr);
}

TEST_F(ParamListTest, NeighboursStopAtTheEndsAndAtForeignItems) {
    CTestRecord* a = add(0, 1);
    CTestRecord* b = add(0, 2);
    EXPECT_EQ(mList.getFirst(), a);
    EXPECT_EQ(mList.getLast(), b);
    EXPECT_EQ(mList.getNext(a), b);
    EXPECT_EQ(mList.getNext(b), nullptr);
    EXPECT_EQ(mList.getPrev(b), a);
    EXPECT_EQ(mList.getPrev(a), nullptr);
    CTestRecord foreign;
    // An item from outside gets the same answer as the end of the list, so a walk started from it
    // stops at once.
    EXPECT_EQ(mList.getPrev(&foreign), nullptr);
    EXPECT_EQ(mList.getNext(&foreign), nullptr);
    CParamList empty(kLIDNames, 0, CCPLDeviceID(1));
    EXPECT_EQ(empty.getFirst(), nullptr);
    EXPECT_EQ(empty.getLast(), nullptr);
}

TEST_F(ParamListTest, ModifyCopiesContentAndCountsOnlyReal) {
    CTestRecord* a = add(0, 1);
    const unsigned long id = a->getItemID();
    const unsigned long counter = mList.getChangeCounter();
    CTestRecord src;
    src.mValue = 77;
    // No item has this ID. The counter must stay too, or a reader that compares counters would see
    // an edit that never happened.
    EXPECT_FALSE(mList.modify(id + 100, &src));
    EXPECT_EQ(mList.getChangeCounter(), counter);
    // The item has a change counter of its own beside the list's. Its value from before the edit
    // is what the item is compared with below.
    unsigned long seen = a->getChangeCounter();
    EXPECT_TRUE(mList.modify(id, &src));
    EXPECT_EQ(a->mValue, 77u);
    EXPECT_EQ(a->getItemID(), id);
    EXPECT_EQ(mList.getChangeCounter(), counter + 1);
    EXPECT_TRUE(a->isDifferent(seen));

    // Modifying an item with itself still tells the issue code it changed.
    a->mValue = 78;
    EXPECT_TRUE(mList.modify(a));
    EXPECT_TRUE(a->isDifferent(seen));
    EXPECT_FALSE(mList.modify(static_cast<CListItem*>(nullptr)));
    CParamList empty(kLIDNames, 0, CCPLDeviceID(1));
    EXPECT_FALSE(empty.modify(id, &src));
}

TEST_F(ParamListTest, RecordOfAnotherTypeIsRefused) {
    add(0, 1);
    CTestRecord other(kLIDUInt32);
    // Whatever the refusals print is captured and dropped, as only their results matter here.
    CaptureStdout();
    EXPECT_EQ(mList.insert(0, &other), nullptr);
    // The ID is that of an existing item, so the record's type is the sole reason for the refusal.
    EXPECT_FALSE(mList.modify(mList.getFirst()->getItemID(), &other));
    GetCapturedStdout();
    EXPECT_EQ(mList.getItemCount(), 1u);
}

TEST_F(ParamListTest, RemoveAndClear) {
    CTestRecord* a = add(0, 1);
    CTestRecord* b = add(0, 2);
    add(0, 3);
    // The ID is kept aside because the item is about to leave the list and must not be read
    // through b after that.
    const unsigned long bId = b->getItemID();
    unsigned long counter = mList.getChangeCounter();
    mList.remove(9999);
    EXPECT_EQ(mList.getChangeCounter(), counter);
    mList.remove(bId);
    EXPECT_EQ(mList.getChangeCounter(), ++counter);
    EXPECT_EQ(mList.getItemCount(), 2u);
    EXPECT_EQ(mList.getData(bId), nullptr);
    EXPECT_EQ(mList.getNext(a), mList.getLast());
    mList.remove(a);
    EXPECT_EQ(mList.getItemCount(), 1u);
    mList.remove(static_cast<CListItem*>(nullptr));
    counter = mList.getChangeCounter();
    add(0, 4);
    add(0, 5);
    // Read again because the two inserts counted as well; the difference below is then due to
    // clear alone. The list now holds 3, 4 and 5.
    counter = mList.getChangeCounter();
    mList.clear();  // three items, one change
    EXPECT_EQ(mList.getChangeCounter(), counter + 1);
    EXPECT_TRUE(mList.nothingInList());
    mList.clear();  // empty: no change
    EXPECT_EQ(mList.getChangeCounter(), counter + 1);
}

TEST_F(ParamListTest, InsertWithoutItemTypeAddsNothing) {
    CParamList list(kLIDSBRegister, 0, CCPLDeviceID(1));
    CaptureStdout();
    EXPECT_EQ(list.insert(0, nullptr), nullptr);
    // The factory names the list by its number and makes no item, so insert hands on nullptr and
    // the counter stays at 0.
    EXPECT_EQ(GetCapturedStdout(), "CListItemFactory unregistered ListID 14\n");
    EXPECT_TRUE(list.nothingInList());
    EXPECT_EQ(list.getChangeCounter(), 0u);
}

TEST_F(ParamListTest, IsDifferentFollowsTheChangeCounter) {
    unsigned long last = 0;
    EXPECT_FALSE(mList.isDifferent(last));
    add(0, 1);
    // The call also stores the current counter in last, here 1 in place of 0, which is why asking
    // again at once gives false.
    EXPECT_TRUE(mList.isDifferent(last));
    EXPECT_FALSE(mList.isDifferent(last));
}

TEST_F(ParamListTest, RebuildHandleMapIndexesInListOrder) {
    CTestRecord* a = add(0, 1);
    CTestRecord* b = add(0, 2);
    // After a rebuild each ID must still lead to the same item object, so pointers taken earlier
    // remain good.
    mList.rebuildHandleMap();
    EXPECT_EQ(mList.getData(a->getItemID()), a);
    EXPECT_EQ(mList.getData(b->getItemID()), b);
    EXPECT_EQ(mList.getData(static_cast<CListItem*>(b)), b);
}

TEST_F(ParamListTest, ListLockIsRecursiveForItsHolder) {
    EXPECT_TRUE(mList.waitForList(0xFFFFFFFFul));
    // A wait of 0 succeeds although the lock is taken, because the caller is the one holding it.
    // Each take needs a release of its own, hence two below.
    EXPECT_TRUE(mList.waitForList(0));
    mList.releaseList();
    mList.releaseList();
}

TEST_F(ParamListTest, BaseInsertAndTheUnusedForms) {
    CTestRecord* a = add(0, 1);
    CParamListBase& base = mList;
    EXPECT_EQ(base.insert(0, a, nullptr), nullptr);
    // The qualified name calls the base class's own modify although the object is a CParamList. It
    // reports failure even for a valid item and ID.
    EXPECT_FALSE(base.CParamListBase::modify(a->getItemID(), a));
}

// Panel list edits through an object map, as the scheduler hands them over.
// The map's list registration comes with its own unit; until it has
// registerList the test reports itself skipped.
namespace {

// An owner whose answer decides what becomes of a remove: true means it has dealt with the request
// and the list is left alone, false lets the usual removal go ahead. Requests are counted either
// way, so a test can tell that the owner was asked.
class ListOwner : public CAppObj {
public:
    bool setListRemove(CParamListBase*, CpiSetList&) override {
        ++mRemovesTaken;
        return mTakeRemoves;
    }
    bool mTakeRemoves = false;
    int mRemovesTaken = 0;
};

// A set-list message as a panel sends it: header and body bytes.
std::vector<unsigned char> setListWire(int action, unsigned long itemID, unsigned long value) {
    CpiSetList msg(kLIDNames, 3, 258ul);
    msg.setAction(action);
    msg.setItemID(itemID);
    // Just insert (1) and modify (2) carry a record. The cast relies on the record type the
    // fixture registered for kLIDNames.
    if (action == 1 || action == 2) {
        static_cast<CTestRecord*>(msg.getItemHandle())->mValue = value;
    }
    std::vector<unsigned char> out(64);
    // Cuts the 64 bytes down to the length actually written, so that the vector's size is the
    // message's size.
    out.resize(msg.streamMsgOut(out.data(), out.size()));
    return out;
}

// This has to be a template: the branch of if constexpr that is not taken is left uncompiled only
// when its condition depends on a template parameter. In an ordinary function a map without
// registerList would fail to compile.
template <class Map>
void applyListEditsThroughTheMap() {
    if constexpr (requires(Map & m, CParamListBase * l, CAppObj * o) { m.registerList(l, o); }) {
        Map map;
        ListOwner owner;
        // List ID, number 3 and device 258 match what setListWire puts in its messages; that
        // identity leads a message to this list.
        CParamList list(kLIDNames, 3, CCPLDeviceID(258));
        map.registerList(&list, &owner);
        EXPECT_EQ(list.getOwner(), &owner);

        CCPLScheduler scheduler(&map, false);
        CLinkedBufferPool pool;
        ASSERT_TRUE(pool.allocateList(8, 1024));
        auto send = [&](const std::vector<unsigned char>& bytes) {
            unsigned char* b = pool.getBuffer();
            memcpy(b, bytes.data(), bytes.size());
            // QueueMessage returns the number of bytes it took. The message is then dispatched on
            // this thread, so the list is already edited when send returns.
            ASSERT_EQ(scheduler.QueueMessage(nullptr, 1, b, bytes.size(), 1), bytes.size());
            ASSERT_TRUE(scheduler.dispatchNext());
        };
        auto values = [&] {
            std::vector<unsigned long> v;
            for (CListItem* i = list.getFirst(); i; i = list.getNext(i))
                v.push_back(static_cast<CTestRecord*>(i)->mValue);
            return v;
        };

        send(setListWire(1, 0, 10));  // insert at the end
        send(setListWire(1, 0, 20));
        ASSERT_EQ(values(), (std::vector<unsigned long>{10, 20}));
        const unsigned long first = list.getFirst()->getItemID();
        const unsigned long second = list.getLast()->getItemID();
        // For an insert the item ID names the item to stand before; for a modify or remove it
        // names the item itself.
        send(setListWire(1, second, 15));  // before the second
        EXPECT_EQ(values(), (std::vector<unsigned long>{10, 15, 20}));
        send(setListWire(2, first, 11));
        EXPECT_EQ(values(), (std::vector<unsigned long>{11, 15, 20}));
        owner.mTakeRemoves = true;  // the owner handles this one itself
        send(setListWire(3, first, 0));
        EXPECT_EQ(values(), (std::vector<unsigned long>{11, 15, 20}));
        owner.mTakeRemoves = false;
        send(setListWire(3, first, 0));
        EXPECT_EQ(values(), (std::vector<unsigned long>{15, 20}));
        // Both removes were offered to the owner, the one it took and the one it declined.
        EXPECT_EQ(owner.mRemovesTaken, 2);
        const unsigned long before = list.getChangeCounter();
        send(setListWire(4, 0, 0));
        EXPECT_TRUE(list.nothingInList());
        // Two items went, but the clear counts once.
        EXPECT_EQ(list.getChangeCounter(), before + 1);
        send(setListWire(5, 0, 0));  // unknown action: nothing
        EXPECT_EQ(list.getChangeCounter(), before + 1);

        CpiSetList other(kLIDNames, 4, 258ul);  // no such list
        EXPECT_EQ(map.setList(other), -1);
        // Each buffer that send took has come back to the pool; send itself returns none, so this
        // happens on the way through the scheduler.
        EXPECT_EQ(pool.getBuffersInUse(), 0);
    } else {
        GTEST_SKIP() << "the object map does not register lists yet";
    }
}

}  // namespace

TEST_F(ParamListTest, PanelListEditsThroughTheObjectMap) {
    applyListEditsThroughTheMap<ObjMap>();
}

}  // namespace param_list_test
