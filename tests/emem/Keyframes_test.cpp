/*
 * Checks keyframe lists on their own, published through an object map, and merged into a
 * projection. A list is filled and renumbered, then asked by time or by number, and its order is
 * read back through getKfList. The published wrapper is pointed at a list that it edits, and its
 * item list walks that same data; the projected one gathers merged lists into tree nodes. Numbers
 * count from 1 and go stale when a keyframe is added without renumbering, so regenKfNumbers has to
 * run before they are relied on.
 */
#include "emem/Keyframes.h"

#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"

namespace keyframes_test {

namespace {

// Plain keyframes at the given times, renumbered.
void fill(CKeyframesBase& list, std::initializer_list<float> times, bool pause = false) {
    // Passing false leaves the numbering to the single call after the loop. ASSERT_TRUE needs a
    // function returning void, and a failure leaves this helper, not the test that called it.
    for (float t : times)
        ASSERT_TRUE(list.addKeyframe(*new CKeyframe(CEMemSnapTime(t), pause), false));
    list.regenKfNumbers();
}

// Keeps the order getKfList delivers, so a comparison checks the sorting as well as the content.
std::vector<float> timesOf(const CKeyframesBase& list) {
    std::list<CKeyframe*> kfs;
    list.getKfList(kfs);
    std::vector<float> out;
    for (CKeyframe* k : kfs)
        out.push_back(k->getTime().getTime());
    return out;
}

}  // namespace

TEST(Keyframes, EmptyingRestoresTheListValues) {
    CKeyframes list;
    EXPECT_FLOAT_EQ(list.getKfDuration(), 1.0f);
    EXPECT_FLOAT_EQ(list.getFirstEditKf().getTime(), 100000.0f);
    fill(list, {1.0f});
    list.setKfDuration(2.5f);
    // Removing the sole keyframe drops the 2.5 set above, and the duration reads 1 again as in a
    // new list.
    list.deleteKeyframe(CEMemSnapTime(1.0f), true);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FLOAT_EQ(list.getKfDuration(), 1.0f);
}

TEST(Keyframes, DurationOfTheKeyframeAtATime) {
    CKeyframes empty;
    EXPECT_FLOAT_EQ(empty.getKfDuration(CEMemSnapTime(1.0f)), 1.0f);
    CKeyframes list;
    fill(list, {1.0f, 3.0f});
    // The list's own duration applies from the last keyframe on; earlier times get what is left
    // until the next keyframe. With keyframes at 1 and 3 s, 0.2 gives 1 - 0.2 = 0.8 and 2 gives 3
    // - 2 = 1, while 3 and 4 both give 4.5.
    list.setKfDuration(4.5f);
    const struct {
        float t, duration;
    } cases[] = {{0.2f, 0.8f}, {1.0f, 2.0f}, {2.0f, 1.0f}, {3.0f, 4.5f}, {4.0f, 4.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(list.getKfDuration(CEMemSnapTime(c.t)), c.duration, 1e-6) << c.t;
    CKeyframe *first = nullptr, *next = nullptr;
    list.lookup(1.0f, first, next);
    EXPECT_FLOAT_EQ(list.getKfDuration(first, next), 2.0f);
    // A null next marks the last keyframe, which takes the list's duration. Two nulls give 1, as
    // an empty list does, although this one holds keyframes.
    EXPECT_FLOAT_EQ(list.getKfDuration(next, nullptr), 4.5f);
    EXPECT_FLOAT_EQ(list.getKfDuration(nullptr, nullptr), 1.0f);
}

TEST(Keyframes, MergeTakesTheLongerDurationAndTheFirstDelegatedKeyframe) {
    CKeyframes a, b;
    fill(a, {0.0f});
    a.setKfDuration(1.5f);
    fill(b, {2.0f});
    b.setKfDuration(3.0f);
    // Merging into copies leaves a and b unchanged for the opposite direction, which shows that
    // 3.0 wins over 1.5 whichever list comes first.
    CKeyframes ab(a), ba(b);
    ab.merge(b, true, CKfTreeNode::kKfTypeLevel);
    ba.merge(a, true, CKfTreeNode::kKfTypeLevel);
    EXPECT_FLOAT_EQ(ab.getKfDuration(), 3.0f);
    EXPECT_FLOAT_EQ(ba.getKfDuration(), 3.0f);
    // A level's keyframes are no edit keyframes; a delegated list's are.
    EXPECT_FLOAT_EQ(ab.getFirstEditKf().getTime(), 100000.0f);
    CKeyframes projection;
    projection.merge(b, true, CKfTreeNode::kKfTypeDelegated);
    EXPECT_FLOAT_EQ(projection.getFirstEditKf().getTime(), 2.0f);
    CKeyframes master;
    // Merged with no type of its own, the projection still passes on the first edit time of 2 s
    // that it took from the delegated merge.
    master.merge(projection, true, CKfTreeNode::kKfTypeNone);
    EXPECT_FLOAT_EQ(master.getFirstEditKf().getTime(), 2.0f);
    EXPECT_EQ(timesOf(ab), (std::vector<float>{0.0f, 2.0f}));
}

TEST(Keyframes, LookupsByTimeAndNumber) {
    CKeyframes list;
    long n = 7;
    EXPECT_EQ(list.lookup(1.0f, n), -1);
    fill(list, {1.0f, 2.0f, 3.0f});
    // A time between keyframes resolves to the one before it, so 2.5 s finds number 2. Before the
    // first keyframe there is nothing to fall back on and the lookup fails.
    EXPECT_EQ(list.lookup(2.5f, n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(list.lookup(0.5f, n), -1);
    // The 9 shows whether a failed lookup writes its output: number -1 leaves it alone, while a
    // number past the end resets it to 0. The return value is what tells failure from a keyframe
    // at 0 s.
    CEMemSnapTime t(9.0f);
    EXPECT_EQ(list.lookup(-1L, t), -1);
    EXPECT_FLOAT_EQ(t.getTime(), 9.0f);
    EXPECT_EQ(list.lookup(9L, t), -1);
    EXPECT_FLOAT_EQ(t.getTime(), 0.0f);
    EXPECT_EQ(list.lookup(3L, t), 0);
    EXPECT_FLOAT_EQ(t.getTime(), 3.0f);
    CKeyframe* k = nullptr;
    EXPECT_EQ(list.getLastKf(k, n), 0);
    EXPECT_EQ(n, 3);
    // A second keyframe in an occupied field is not taken.
    CKeyframe extra(CEMemSnapTime(2.001f), false);
    // 2.001 s falls into the same field as the keyframe at 2 s. Being refused, extra can live on
    // the stack, unlike the keyframes that the list takes.
    EXPECT_FALSE(list.addKeyframe(extra, true));
}

TEST(Keyframes, PublishedListWalksTheTree) {
    ObjMap map;
    CKeyframes keyframes;
    CKeyframesList published(CDeviceID(0x34000001), nullptr, &map);
    // The wrapper works on this list itself, so edits made through published show up in keyframes.
    // Declared earlier, keyframes also outlives the wrapper that points to it.
    published = &keyframes;
    CKfsList& list = published.getPublishedList();
    EXPECT_EQ(published.getKfNum(CEMemSnapTime(1.0f)), -1);
    for (float t : {0.0f, 1.0f, 2.0f})
        published.addKeyframe(*new CKeyframe(CEMemSnapTime(t), false), true);
    EXPECT_EQ(published.getKfNum(CEMemSnapTime(1.0f)), 2);
    EXPECT_EQ(published.getKfNum(CEMemSnapTime(1.5f)), 2);
    // Before the first keyframe the number is 0, whereas the empty list above answered -1.
    EXPECT_EQ(published.getKfNum(CEMemSnapTime(-1.0f)), 0);
    EXPECT_EQ(published.getKfNum(CEMemSnapTime(5.0f)), 3);

    CListItem* first = list.getFirst();
    CListItem* last = list.getLast();
    EXPECT_EQ(list.getNext(last), nullptr);
    EXPECT_EQ(list.getPrev(first), nullptr);
    CListItem* second = list.getPrev(last);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(static_cast<CKeyframe*>(second)->getTime().getTime(), 1.0f);
    EXPECT_EQ(list.getNext(first), second);
    EXPECT_EQ(list.getData(second->getItemID()), second);

    // The count is the last number, right only after renumbering.
    keyframes.addKeyframe(*new CKeyframe(CEMemSnapTime(0.5f), false), false);
    // The new keyframe at 0.5 s has no proper number yet, so the last one still says 3 although
    // four keyframes are present.
    EXPECT_EQ(list.getItemCount(), 3u);
    published.regenKfNumbers();
    EXPECT_EQ(list.getItemCount(), 4u);
    EXPECT_EQ(list.getData(list.getLast()->getItemID()), list.getLast());

    // Deleting takes the item out of the list as well.
    const unsigned long id = second->getItemID();
    published.deleteKeyframe(CEMemSnapTime(1.0f), true);
    EXPECT_EQ(list.getData(id), nullptr);
    EXPECT_EQ(timesOf(keyframes), (std::vector<float>{0.0f, 0.5f, 2.0f}));
    // Nothing stands at 2.5 s: the keyframe before it stays, in the index too.
    CListItem* lastItem = list.getLast();
    published.deleteKeyframe(CEMemSnapTime(2.5f), true);
    EXPECT_EQ(list.getData(lastItem->getItemID()), lastItem);
    EXPECT_EQ(timesOf(keyframes), (std::vector<float>{0.0f, 0.5f, 2.0f}));

    EXPECT_EQ(map.getList(kLIDKFData, 1, CDeviceID(0x34000001), -1), &list);
}

TEST(Keyframes, AListWithoutDeviceIsNotRegistered) {
    ObjMap map;
    {
        CKeyframesList published(CDeviceID(0xFFFFFFFFul), nullptr, &map);
        EXPECT_EQ(map.getList(kLIDKFData, 1, CDeviceID(0xFFFFFFFFul), -1), nullptr);
    }
    {
        CKfProjected projected(kLIDProjectedKFData, 1, CDeviceID(0x35000000), nullptr, &map);
        EXPECT_EQ(map.getList(kLIDProjectedKFData, 1, CDeviceID(0x35000000), -1),
                  &projected.getPublishedList());
    }
    // The end of the block destroyed projected, which has to take its list out of the map;
    // otherwise the map would hand out a dangling pointer.
    EXPECT_EQ(map.getList(kLIDProjectedKFData, 1, CDeviceID(0x35000000), -1), nullptr);
}

// The projection lists its tree nodes, types and merged pauses included.
TEST(Keyframes, ProjectionMergesIntoNodes) {
    CKfProjected projected(kLIDProjectedKFData, 1, CDeviceID(0x35000000), nullptr, nullptr);
    CKeyframes a, b;
    // Both lists have a keyframe at 2 s, one with a pause and one without. They share a node, so
    // three nodes result from four keyframes, and the middle one becomes both in type and mixed in
    // pause.
    fill(a, {0.0f, 2.0f}, true);
    fill(b, {2.0f, 5.0f}, false);
    projected.merge(a, false, CKfTreeNode::kKfTypeDelegated);
    projected.merge(b, false, CKfTreeNode::kKfTypeLevel);
    EXPECT_EQ(projected.regenKfNumbers(), 3);
    CKfsListMasterKf& list = projected.getPublishedList();
    std::vector<float> times;
    for (CListItem* i = list.getFirst(); i; i = list.getNext(i))
        times.push_back(static_cast<CKfTreeNode*>(i)->getTime().getTime());
    EXPECT_EQ(times, (std::vector<float>{0.0f, 2.0f, 5.0f}));
    CKfTreeNode* middle = static_cast<CKfTreeNode*>(list.getNext(list.getFirst()));
    EXPECT_EQ(middle->getType(), CKfTreeNode::kKfTypeBoth);
    EXPECT_EQ(middle->getKeyframe()->getPauseState(), kKfPauseMixed);
    EXPECT_FLOAT_EQ(projected.getFirstEditKf().getTime(), 0.0f);
}

TEST(Keyframes, DebugTimersUnderTheirTitles) {
    CKeyframesBase::clearDebugTimers();
    testing::internal::CaptureStdout();
    CKeyframesBase::displayDebugTimers(nullptr);
    CKfsListBase::displayDebugTimers(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(out.rfind("CKeyframesBase::1 ", 0), 0u) << out;
    // Later rows are indented by the title's width, 16 characters for "CKeyframesBase::" and 14
    // for "CKfsListBase::", which keeps the numbers aligned.
    EXPECT_NE(out.find("\n                8 "), std::string::npos) << out;
    EXPECT_NE(out.find("CKfsListBase::1 "), std::string::npos) << out;
    EXPECT_NE(out.find("\n              8 "), std::string::npos) << out;
}

}  // namespace keyframes_test
