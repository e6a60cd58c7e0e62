/*
 * Tests the height-balanced tree that holds keyframes in time order, along with the keyframes,
 * nodes, pools and panel list that work with it. A keyframe made by kf() or realKf() comes from a
 * pool and passes to the tree on add() or to the node built around it; one refused as a duplicate
 * stays with the caller. getStatus() compares float times by field and CEMemSnapTime values by
 * millisecond. Fields depend on the process-wide line rate in CSecFrames, so a test that changes
 * the rate changes which times count as the same.
 */
#include "emem/KfTree.h"
#include "emem/Keyframes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <latch>
#include <random>
#include <thread>
#include <vector>

#include "api/cpi/ParamList.h"
#include "runtime/SecFrames.h"

namespace kf_tree_test {

namespace {

CKeyframe* kf(float t, bool pause = false) {
    return new CKeyframe(CEMemSnapTime(t), pause);
}

// Each starts as keyframe 0 of its register; regenKfNumbers() puts the real numbers in later. Such
// keyframes go back to their pool through freeKfMemory(), not through delete.
CRealKeyframe* realKf(float t, uint16_t reg = 5) {
    CKfCellID cell(reg, 0);
    return new CRealKeyframe(CEMemSnapTime(t), 1.0f, cell, false);
}

std::vector<float> times(const CKfTree& tree) {
    std::list<CKeyframe*> list;
    tree.getKfList(list);
    std::vector<float> out;
    for (CKeyframe* k : list)
        out.push_back(k->getTime().getTime());
    return out;
}

// Heights and balances of the whole subtree; -1 for a broken one.
int checkedHeight(const CKfTreeNode* n) {
    if (!n)
        return 0;
    const int l = checkedHeight(n->getLeft());
    const int r = checkedHeight(n->getRight());
    // The children's -1 is tested apart from the difference, since a broken right side next to an
    // empty left one gives -1 - 0 = -1, which would pass as a legal balance. The stored balance is
    // right minus left: heights 1 and 2 need +1.
    if (l < 0 || r < 0 || n->getBalance() != r - l || r - l < -1 || r - l > 1)
        return -1;
    return std::max(l, r) + 1;
}

class KfTreeTest : public testing::Test {
protected:
    // The line rate is shared by the whole process, so it is set before a test and put back after
    // one that changed it.
    void SetUp() override { CSecFrames::setLineRate(60); }
    void TearDown() override { CSecFrames::setLineRate(60); }
};

}  // namespace

TEST_F(KfTreeTest, NumbersKeyframesInTimeOrderAndTheirCells) {
    CKfTree tree;
    CRealKeyframe* a = realKf(1.0f);
    CRealKeyframe* b = realKf(0.5f);
    CRealKeyframe* c = realKf(1.5f);
    // add() returns false for these keyframes although they go in, so the result does not tell a
    // stored keyframe from a refused one.
    for (CRealKeyframe* k : {a, b, c})
        EXPECT_FALSE(tree.add(*k, CKfTreeNode::kKfTypeNone));
    EXPECT_EQ(tree.regenKfNumbers(), 3);
    // Cells count keyframes from 0, while lookupKf() and the printed text count from 1: c has cell
    // number 2 and is found as 3.
    EXPECT_EQ(b->getCellID().getKfNumber(), 0);
    EXPECT_EQ(a->getCellID().getKfNumber(), 1);
    EXPECT_EQ(c->getCellID().getKfNumber(), 2);
    CKfTreeNode* node = nullptr;
    ASSERT_TRUE(tree.lookupKf(3L, node));
    EXPECT_EQ(node->getKeyframe(), c);
    EXPECT_FALSE(tree.lookupKf(4L, node));
    EXPECT_EQ(node, nullptr);
    std::string text;
    tree.getTimelineStr(text);
    EXPECT_EQ(text, "KF1 0.5 secs \nKF2 1 secs \nKF3 1.5 secs \n");
}

TEST_F(KfTreeTest, RefusesASecondKeyframeInOneField) {
    CKfTree tree;
    tree.add(*kf(1.0f), CKfTreeNode::kKfTypeNone);
    // At 60 fields a second, 1.001 s is 60.06 fields, which is field 60 like 1.0 s.
    CKeyframe* same = kf(1.001f);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tree.add(*same, CKfTreeNode::kKfTypeNone));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: CKfTree::add(): attempt to add a duplicate kf entry.\n");
    EXPECT_EQ(times(tree).size(), 1u);
    delete same;  // still the caller's
}

TEST_F(KfTreeTest, LookupAndStatusOfTimes) {
    CKfTree tree;
    EXPECT_EQ(tree.getStatus(1.0f), kNoKfs);
    CKfTreeNode *at = nullptr, *after = nullptr;
    EXPECT_FALSE(tree.lookupKf(1.0f, at, after));
    tree.add(*kf(1.0f), CKfTreeNode::kKfTypeNone);
    EXPECT_EQ(tree.getStatus(1.0f), kAtOnlyKf);
    // As a CEMemSnapTime the time is matched to the millisecond, and 1.0004 s is still 1000 ms.
    EXPECT_EQ(tree.getStatus(CEMemSnapTime(1.0004f)), kAtOnlyKf);
    tree.add(*kf(0.5f), CKfTreeNode::kKfTypeNone);
    tree.add(*kf(1.5f), CKfTreeNode::kKfTypeNone);

    const struct {
        float t;
        eKfStatus status;
    } cases[] = {{-1.0f, kBeforeFirstKf}, {0.2f, kBeforeFirstKf}, {0.5f, kAtFirstKf},
                 {0.7f, kBetweenKfs},     {1.0f, kAtMiddleKf},    {1.2f, kBetweenKfs},
                 {1.5f, kAtLastKf},       {3.0f, kAfterLastKf}};
    for (const auto& c : cases) {
        EXPECT_EQ(tree.getStatus(c.t), c.status) << c.t;
        EXPECT_EQ(tree.getStatus(CEMemSnapTime(c.t)), c.status) << c.t;
        // The one-walk form gives the status and the lookup's keyframes.
        CKfTreeNode *lookedBefore = nullptr, *lookedAfter = nullptr;
        CKfTreeNode *walkedBefore = nullptr, *walkedAfter = nullptr;
        tree.lookupKf(c.t, lookedBefore, lookedAfter);
        EXPECT_EQ(tree.getStatus(c.t, walkedBefore, walkedAfter), c.status) << c.t;
        EXPECT_EQ(walkedBefore, lookedBefore) << c.t;
        EXPECT_EQ(walkedAfter, lookedAfter) << c.t;
    }
    // Inside the field of a keyframe but not on its millisecond.
    EXPECT_EQ(tree.getStatus(1.005f), kAtMiddleKf);
    // 1.005 s is 60.3 fields, so by field it is the keyframe at 1 s; by time it is 1005 ms against
    // 1000 and lies between two keyframes.
    EXPECT_EQ(tree.getStatus(CEMemSnapTime(1.005f)), kBetweenKfs);

    ASSERT_TRUE(tree.lookupKf(1.0f, at, after));
    EXPECT_FLOAT_EQ(at->getTime().getTime(), 1.0f);
    EXPECT_FLOAT_EQ(after->getTime().getTime(), 1.5f);
    // Before the first keyframe the lookup fails but still gives the first one as after; at a
    // negative time after is null as well.
    EXPECT_FALSE(tree.lookupKf(0.2f, at, after));
    EXPECT_EQ(at, nullptr);
    EXPECT_FLOAT_EQ(after->getTime().getTime(), 0.5f);
    ASSERT_TRUE(tree.lookupKf(5.0f, at, after));
    EXPECT_FLOAT_EQ(at->getTime().getTime(), 1.5f);
    EXPECT_FALSE(tree.lookupKf(-0.5f, at, after));
    EXPECT_EQ(after, nullptr);
}

// A walk that keeps its segment answers every field as the search does:
// forward and back over every segment end, the first and last keyframe and
// beyond them, with one hint carried through every kind of tree edit. The
// time asked just before an edit is asked again just after it, where a
// hint kept across the edit would answer for the old tree.
TEST_F(KfTreeTest, AKeptSegmentAnswersAsTheSearchThroughEveryEdit) {
    CKfTree tree;
    for (float t : {0.5f, 1.0f, 1.5f, 3.0f})
        tree.add(*realKf(t), CKfTreeNode::kKfTypeNone);
    CKfSegmentHint hint;
    int kept = 0;
    // Asks once with the hint and once by a full search, and compares the status and both
    // keyframes. An unchanged stamp and lower node are taken to mean that the kept segment was
    // used again, which kept counts.
    auto ask = [&](float t) {
        CKfTreeNode *searchedBefore = nullptr, *searchedAfter = nullptr;
        CKfTreeNode *keptBefore = nullptr, *keptAfter = nullptr;
        const CKfSegmentHint was = hint;
        const eKfStatus status = tree.getStatus(t, keptBefore, keptAfter, hint);
        if (was.mStamp != 0 && hint.mStamp == was.mStamp && hint.mpLo == was.mpLo)
            ++kept;
        EXPECT_EQ(status, tree.getStatus(t, searchedBefore, searchedAfter)) << t;
        EXPECT_EQ(keptBefore, searchedBefore) << t;
        EXPECT_EQ(keptAfter, searchedAfter) << t;
    };
    auto walk = [&] {
        const int rate = CSecFrames::getLineRate();
        const int last = static_cast<int>(times(tree).empty() ? 0.0f : times(tree).back()) + 2;
        // Starts two fields before zero. The part 0.45 asks between field starts: field 30 becomes
        // 30.45 / 60 = 0.5075 s.
        for (int f = -2; f <= last * rate; ++f)
            for (float part : {0.0f, 0.45f})
                ask((static_cast<float>(f) + part) / static_cast<float>(rate));
        for (int f = last * rate; f >= -2; --f)
            ask(static_cast<float>(f) / static_cast<float>(rate));
    };
    walk();
    // The walk asks 909 times: fields -2 to 300 make 303, two parts each going forward and one
    // going back. More than 400 have to come from the kept segment, or the comparisons would
    // hardly test it.
    EXPECT_GT(kept, 400);

    CKfTree other;
    // The edits run in this order on one tree and one hint, so each starts from the times the
    // earlier ones left. Even durations of 0.25 s leave 0.5, 0.75, 1 and 1.25; the later move by
    // -0.245 takes 0.75 to 0.505 s, 30.3 fields, into field 30 with the keyframe at 0.5. The last
    // entry edits no tree, but moves the field boundaries that the answers depend on.
    const struct {
        const char* edit;
        float askedAround;
        std::function<void()> run;
    } edits[] = {
        {"another tree edited", 2.0f,
         [&] { other.add(*realKf(0.25f), CKfTreeNode::kKfTypeNone); }},
        {"add inside the segment", 2.0f,
         [&] { tree.add(*realKf(2.5f), CKfTreeNode::kKfTypeNone); }},
        {"remove the segment's end", 2.0f,
         [&] {
             // A keyframe on the stack serves as the key: remove() matches by time and does not
             // take it over.
             CKeyframe k(CEMemSnapTime(2.5f), false);
             tree.remove(k);
         }},
        {"move the last keyframe on", 3.5f,
         [&] { tree.moveKeyframes(CEMemSnapTime(2.9f), 1.0f); }},
        {"move with a scaler", 4.5f,
         [&] { tree.moveKeyframes(CEMemSnapTime(3.9f), 1.0f, 1.0f); }},
        {"even durations", 1.1f, [&] { tree.setAllKfDurations(0.25f, 1.0f); }},
        {"forced times", 0.9f, [&] { tree.updateForcedTimes(2.0f); }},
        {"natural times", 1.6f, [&] { tree.updateForcedTimes(); }},
        {"two keyframes brought into one field", 0.6f,
         [&] { tree.moveKeyframes(CEMemSnapTime(0.7f), -0.245f); }},
        {"merge", 2.0f,
         [&] {
             // source is gone when the lambda returns, so the tree must keep nothing that belongs
             // to it.
             CKfTree source;
             source.add(*kf(2.2f), CKfTreeNode::kKfTypeNone);
             tree.merge(source, CKfTreeNode::kKfTypeLevel);
         }},
        {"copied over", 1.2f,
         [&] {
             CKfTree source;
             for (float t : {0.25f, 1.25f, 2.0f})
                 source.add(*kf(t), CKfTreeNode::kKfTypeNone);
             tree = source;
         }},
        {"taken from another", 1.5f,
         [&] {
             // With 0.25 removed again, other hands over 1 and 1.75 and is left empty, which the
             // check after the loop relies on.
             other.add(*realKf(1.0f), CKfTreeNode::kKfTypeNone);
             other.add(*realKf(1.75f), CKfTreeNode::kKfTypeNone);
             CKeyframe first(CEMemSnapTime(0.25f), false);
             other.remove(first);
             tree.move(other);
         }},
        {"cloned", 1.3f,
         [&] {
             CKfTree source;
             for (float t : {0.5f, 1.25f, 2.5f})
                 source.add(*realKf(t), CKfTreeNode::kKfTypeNone);
             tree.clone(source, CEMemRegisterID(6));
         }},
        {"emptied and filled", 1.0f,
         [&] {
             tree.deleteAllValues();
             // Asked while the tree is empty, when a segment kept from before would point at
             // removed nodes.
             ask(1.0f);
             tree.add(*realKf(0.0f), CKfTreeNode::kKfTypeNone);
             tree.add(*realKf(2.0f), CKfTreeNode::kKfTypeNone);
         }},
        {"another line rate", 1.99f, [&] { CSecFrames::setLineRate(50); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        ask(e.askedAround);
        e.run();
        ask(e.askedAround);
        walk();
    }
    // The tree another took from was emptied under its own hint.
    CKfSegmentHint otherHint;
    CKfTreeNode *before = nullptr, *after = nullptr;
    EXPECT_EQ(other.getStatus(1.0f, before, after, otherHint), kNoKfs);
}

// Several thousand random inserts and removals against a sorted model; the
// tree stays ordered and height-balanced after every operation.
TEST_F(KfTreeTest, RandomInsertsAndRemovalsMatchASortedModel) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> field(0, 1500);
    std::vector<int> model;  // fields, sorted
    CKfTree tree;
    // A refused duplicate prints an error, so the output is captured and dropped.
    testing::internal::CaptureStdout();
    for (int op = 0; op < 6000; ++op) {
        const int f = field(random);
        const float t = static_cast<float>(f) / 60.0f;
        const auto pos = std::lower_bound(model.begin(), model.end(), f);
        const bool present = pos != model.end() && *pos == f;
        // Two draws in three add and one removes. The tree tends to fill two thirds of the 1501
        // fields, where adds that succeed (2/3 * 1/3) match removals that hit (1/3 * 2/3).
        if (random() % 3 != 0) {
            CKeyframe* k = kf(t);
            EXPECT_FALSE(tree.add(*k, CKfTreeNode::kKfTypeNone));
            // The tree refused the duplicate, so the keyframe is still the test's to free.
            if (present)
                delete k;
            else
                model.insert(pos, f);
        } else {
            CKeyframe probe(CEMemSnapTime(t), false);
            tree.remove(probe);
            if (present)
                model.erase(pos);
        }
        ASSERT_GE(checkedHeight(tree.rootPtr()), 0) << "after operation " << op;
        // The full comparison is slow, so it runs on every 50th operation and on the last 99.
        if (op % 50 == 0 || op > 5900) {
            const std::vector<float> got = times(tree);
            ASSERT_EQ(got.size(), model.size());
            // Exact equality holds because both sides are the same field number divided by 60.
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], static_cast<float>(model[i]) / 60.0f);
            ASSERT_EQ(tree.regenKfNumbers(), static_cast<long>(model.size()));
            for (size_t i = 0; i < model.size(); i += 7) {
                CKfTreeNode* node = nullptr;
                ASSERT_TRUE(tree.lookupKf(static_cast<long>(i + 1), node));
                ASSERT_EQ(node->getTime().getTime(), static_cast<float>(model[i]) / 60.0f);
            }
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_GT(model.size(), 200u);
    tree.deleteAllValues();
    EXPECT_TRUE(tree.isEmpty());
}

// A keyframe that lands on or before its predecessor is put one field of
// the current rate after it, so the two never share a field. 59.94 runs at
// the frame's line rate of 60.
TEST_F(KfTreeTest, ConsistencyCheckStepsOneFieldOfTheCurrentRate) {
    for (int rate : {24, 25, 30, 50, 60}) {
        SCOPED_TRACE(rate);
        CSecFrames::setLineRate(rate);
        CKfTree tree;
        tree.add(*kf(0.0f), CKfTreeNode::kKfTypeNone);
        tree.add(*kf(1.0f), CKfTreeNode::kKfTypeNone);
        tree.add(*kf(2.0f), CKfTreeNode::kKfTypeNone);
        // The keyframe at 1 s would land at -0.005, before the one at 0, and is put at 1 / rate
        // instead; the one at 2 s goes to 0.995 and needs no help. The true result tells that a
        // time was corrected.
        EXPECT_TRUE(tree.moveKeyframes(CEMemSnapTime(1.0f), -1.005f));
        const std::vector<float> got = times(tree);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_FLOAT_EQ(got[1], 1.0f / rate);
        EXPECT_FLOAT_EQ(got[2], 0.995f);
        long previous = -1;
        for (float t : got) {
            const long f = CSecFrames(t).getDurationInFields();
            EXPECT_GT(f, previous) << t;
            previous = f;
        }
        // The next field is free again.
        CKeyframe* next = kf(2.0f / rate);
        EXPECT_FALSE(tree.add(*next, CKfTreeNode::kKfTypeNone));
        EXPECT_EQ(times(tree).size(), 4u);
    }
    CSecFrames::setLineRate(60);
    CKfTree tree;
    tree.add(*kf(1.0f), CKfTreeNode::kKfTypeNone);
    // 1.02 s is 61.2 fields, so the two are in fields 60 and 61 and nothing is corrected.
    tree.add(*kf(1.02f), CKfTreeNode::kKfTypeNone);
    EXPECT_FALSE(tree.performConsistencyCheck());
}

TEST_F(KfTreeTest, EvenSpacingFromTheFirstKeyframe) {
    CKfTree tree;
    for (float t : {1.0f, 1.5f, 7.0f})
        tree.add(*realKf(t), CKfTreeNode::kKfTypeNone);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tree.setAllKfDurations(0.0f, 1.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CKfTree::setAllKfDurations(): duration is zero and illegal!\n");
    EXPECT_EQ(times(tree), (std::vector<float>{1.0f, 1.5f, 7.0f}));
    tree.setAllKfDurations(2.0f, 1.0f);
    EXPECT_EQ(times(tree), (std::vector<float>{1.0f, 3.0f, 5.0f}));
    // The scaler multiplies the natural times 3 and 5 into 1.5 and 2.5, while the first keyframe
    // keeps its 1. The natural times are kept apart, so updateForcedTimes() without a scaler
    // brings them back.
    tree.setAllKfDurations(2.0f, 0.5f);
    EXPECT_EQ(times(tree), (std::vector<float>{1.0f, 1.5f, 2.5f}));
    tree.updateForcedTimes();
    EXPECT_EQ(times(tree), (std::vector<float>{1.0f, 3.0f, 5.0f}));
}

TEST_F(KfTreeTest, MergeCombinesPausesTypesAndSnaps) {
    CKfTree level, source;
    level.add(*kf(1.0f, false), CKfTreeNode::kKfTypeLevel);
    source.add(*kf(1.0f, true), CKfTreeNode::kKfTypeNone);
    source.add(*kf(2.0f, false), CKfTreeNode::kKfTypeNone);
    // In one field the two keyframes combine: pause off and on give mixed, and level and delegated
    // give both. The keyframe at 2 s has no partner and goes in as new, with the type passed to
    // merge() and not the source node's own.
    level.merge(source, CKfTreeNode::kKfTypeDelegated);
    CKfTreeNode *node = nullptr, *after = nullptr;
    ASSERT_TRUE(level.lookupKf(1.0f, node, after));
    EXPECT_EQ(node->getKeyframe()->getPauseState(), kKfPauseMixed);
    EXPECT_EQ(node->getType(), CKfTreeNode::kKfTypeBoth);
    EXPECT_EQ(after->getType(), CKfTreeNode::kKfTypeDelegated);
    level.merge(source, CKfTreeNode::kKfTypeDelegated);
    EXPECT_EQ(node->getKeyframe()->getPauseState(), kKfPauseMixed);
    EXPECT_EQ(times(level).size(), 2u);
    // Merging a tree into itself leaves it as it was.
    level.merge(level, CKfTreeNode::kKfTypeNone);
    EXPECT_EQ(times(level).size(), 2u);

    // Two successive source keyframes in one field of the target: the later
    // time wins and the keyframe becomes a snap.
    CSecFrames::setLineRate(24);
    CKfTree snapTarget, twoInOneField;
    snapTarget.add(*kf(1.0f), CKfTreeNode::kKfTypeLevel);
    // The source is filled at 60, where 1.017 s is 61.02 fields and so a field of its own. At 24
    // it is 24.408 fields and falls into field 24 with 1 s; built at 24, the second keyframe would
    // have been refused.
    CSecFrames::setLineRate(60);
    twoInOneField.add(*kf(1.0f), CKfTreeNode::kKfTypeNone);
    twoInOneField.add(*kf(1.017f), CKfTreeNode::kKfTypeNone);
    CSecFrames::setLineRate(24);
    snapTarget.merge(twoInOneField, CKfTreeNode::kKfTypeLevel);
    ASSERT_TRUE(snapTarget.lookupKf(1.0f, node, after));
    EXPECT_FLOAT_EQ(node->getTime().getTime(), 1.017f);
    EXPECT_TRUE(node->getKeyframe()->isSnapActive());
    // A single source keyframe per target keyframe makes none.
    CKfTree single;
    single.add(*kf(1.0f), CKfTreeNode::kKfTypeNone);
    single.merge(source, CKfTreeNode::kKfTypeLevel);
    ASSERT_TRUE(single.lookupKf(1.0f, node, after));
    EXPECT_FALSE(node->getKeyframe()->isSnapActive());
}

TEST_F(KfTreeTest, MergeTypeTable) {
    typedef CKfTreeNode N;
    // None gives way to the merged type, level and delegated make both, and both, on either side,
    // stays both.
    const struct {
        N::eKfType own, merged, result;
    } cases[] = {{N::kKfTypeNone, N::kKfTypeLevel, N::kKfTypeLevel},
                 {N::kKfTypeLevel, N::kKfTypeDelegated, N::kKfTypeBoth},
                 {N::kKfTypeLevel, N::kKfTypeLevel, N::kKfTypeLevel},
                 {N::kKfTypeDelegated, N::kKfTypeLevel, N::kKfTypeBoth},
                 {N::kKfTypeDelegated, N::kKfTypeBoth, N::kKfTypeBoth},
                 {N::kKfTypeBoth, N::kKfTypeNone, N::kKfTypeBoth}};
    for (const auto& c : cases) {
        N node(kf(1.0f), c.own);
        node.mergeType(c.merged);
        EXPECT_EQ(node.getType(), c.result) << c.own << "+" << c.merged;
    }
}

// Assigning a node to itself keeps its keyframe; copies of nodes and trees
// own keyframes of their own (the sanitizer sees any use after free).
TEST_F(KfTreeTest, SelfAssignmentAndCopiesOwnTheirKeyframes) {
    CKfTreeNode node(kf(1.25f, true), CKfTreeNode::kKfTypeLevel);
    CKfTreeNode& alias = node;
    node = alias;
    EXPECT_FLOAT_EQ(node.getTime().getTime(), 1.25f);
    CKfTreeNode other(realKf(3.0f), CKfTreeNode::kKfTypeNone);
    // The assignment gives the node a keyframe of its own with the same time and leaves its type
    // alone.
    other = node;
    EXPECT_NE(other.getKeyframe(), node.getKeyframe());
    EXPECT_FLOAT_EQ(other.getTime().getTime(), 1.25f);
    EXPECT_EQ(other.getType(), CKfTreeNode::kKfTypeNone);

    CKfTree tree;
    for (float t : {0.5f, 1.0f, 1.5f, 2.0f})
        tree.add(*realKf(t), CKfTreeNode::kKfTypeLevel);
    tree.regenKfNumbers();
    CKfTree copy(tree);
    CKfTree& same = copy;
    copy = same;
    tree.copy(tree);
    EXPECT_EQ(times(copy), times(tree));
    tree.deleteAllValues();
    EXPECT_EQ(times(copy), (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_GE(checkedHeight(copy.rootPtr()), 0);
    EXPECT_EQ(copy.getType(3L), CKfTreeNode::kKfTypeLevel);

    CKfTree registerTree;
    registerTree.add(*realKf(0.5f, 2), CKfTreeNode::kKfTypeNone);
    registerTree.add(*realKf(1.0f, 2), CKfTreeNode::kKfTypeNone);
    registerTree.regenKfNumbers();
    CKfTree cloned;
    cloned.clone(registerTree, CEMemRegisterID(7));
    // A clone of a tree into itself has to read the old keyframes before it drops them; the
    // register changes from 7 to 8 and the numbers stay.
    cloned.clone(cloned, CEMemRegisterID(8));
    CKfTreeNode* last = nullptr;
    ASSERT_TRUE(cloned.getLastKf(last));
    auto* real = dynamic_cast<CRealKeyframe*>(last->getKeyframe());
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->getCellID(), CKfCellID(8, 1));

    CKfTree moved;
    moved.move(cloned);
    EXPECT_TRUE(cloned.isEmpty());
    EXPECT_EQ(times(moved).size(), 2u);
}

TEST_F(KfTreeTest, StreamedItems) {
    CKeyframe k(CEMemSnapTime(1.5f), true);
    unsigned char buffer[8] = {};
    EXPECT_EQ(CKeyframe::mSize, 5u);
    EXPECT_EQ(k.streamDataOut(buffer, sizeof buffer), 5u);
    // 1.5f is 0x3FC00000, sent with the high byte first, followed by one byte for the pause state.
    const unsigned char expected[] = {0x3F, 0xC0, 0x00, 0x00, 0x02};
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 5),
              std::vector<unsigned char>(expected, expected + 5));

    CKfTreeNode node(kf(1.5f), CKfTreeNode::kKfTypeBoth);
    EXPECT_EQ(CKfTreeNode::mSize, 6u);
    EXPECT_EQ(node.streamDataOut(buffer, sizeof buffer), 6u);
    EXPECT_EQ(buffer[4], 0);
    EXPECT_EQ(buffer[5], 3);

    testing::internal::CaptureStdout();
    EXPECT_EQ(k.streamDataOut(buffer, 4), 0u);
    EXPECT_EQ(node.streamDataOut(buffer, 5), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CListItemKeyframe::streamDataOut(): buffer not big enough.\n"
              "CKfTreeNode::streamDataOut(): buffer not big enough.\n");

    // A change of the node or of its keyframe is seen once.
    unsigned long seen = 0;
    EXPECT_FALSE(node.isDifferent(seen));
    node.setTime(CEMemSnapTime(2.0f));
    EXPECT_TRUE(node.isDifferent(seen));
    EXPECT_FALSE(node.isDifferent(seen));
    node.setType(CKfTreeNode::kKfTypeLevel);
    EXPECT_TRUE(node.isDifferent(seen));
    EXPECT_EQ(seen, 2u);
}

// The pools are the process's: the counts are taken against what earlier
// tests left in them (nothing, in a process of its own).
TEST_F(KfTreeTest, PoolsGrowByChunksAndTakeBackRegisterKeyframesOnce) {
    const uint32_t chunks = CKeyframe::getNumOfChunks();
    const uint32_t total = CKeyframe::getTotalAllocated();
    const uint32_t avail = CKeyframe::getAvail();
    // Every free object, and 257 more: two new chunks.
    std::vector<CKeyframe*> many;
    // The first avail objects use up what is free. The next 256 fill one new chunk and the last
    // needs a second, so the total grows by 2 * 256 = 512.
    for (uint32_t i = 0; i < avail + 257; ++i)
        many.push_back(kf(static_cast<float>(i)));
    EXPECT_EQ(CKeyframe::getNumOfChunks(), chunks + 2u);
    EXPECT_EQ(CKeyframe::getTotalAllocated(), total + 512u);
    EXPECT_EQ(CKeyframe::getChunkSize(), 256 * sizeof(CKeyframe));
    for (CKeyframe* k : many)
        delete k;
    EXPECT_EQ(CKeyframe::getAvail(), avail + 512u);

    // The first register keyframe of a fresh pool makes its first chunk.
    const uint32_t realAvail = CRealKeyframe::getAvail();
    // An empty pool makes a chunk of 256 on the first request, so 256 is the number free just
    // before the object is handed out.
    const uint32_t realFree = realAvail == 0 ? 256u : realAvail;
    CRealKeyframe* real = realKf(1.0f);
    EXPECT_TRUE(real->isInUse());
    EXPECT_EQ(CRealKeyframe::getAvail(), realFree - 1);
    real->freeKfMemory();
    EXPECT_EQ(CRealKeyframe::getAvail(), realFree);
    CRealKeyframe onStack;
    onStack.freeKfMemory();  // not from the pool: nothing happens
    EXPECT_EQ(CRealKeyframe::getAvail(), realFree);

    CRealKeyframe* deleted = realKf(2.0f);
    testing::internal::CaptureStdout();
    // delete on a register keyframe warns, yet the object goes back to the pool once, and the
    // count is as before.
    delete deleted;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: DO NOT USE delete operator on a CRealKeyframe Object!!!\n");
    EXPECT_EQ(CRealKeyframe::getAvail(), realFree);
}

TEST_F(KfTreeTest, SnapGroupsAndKeyframeArithmetic) {
    CKfTree tree;
    for (float t : {0.5f, 1.0f, 1.5f})
        tree.add(*kf(t), CKfTreeNode::kKfTypeNone);
    tree.regenKfNumbers();
    // A keyframe alone on its time is both the first and the last of its snap group, with none
    // after it. Its number is counted from 1.
    CKfTreeNode* first = tree.getFirstSnapKf(CEMemSnapTime(1.0f));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getKfNumber(), 2);
    EXPECT_EQ(tree.getLastSnapKf(CEMemSnapTime(1.0f)), first);
    EXPECT_EQ(tree.getNextSnapKf(CEMemSnapTime(1.0f), first), nullptr);

    const CKeyframe difference = CKeyframe(CEMemSnapTime(2.5f), true) - CKeyframe(1.0f, true);
    EXPECT_FLOAT_EQ(difference.getTime().getTime(), 1.5f);
    EXPECT_EQ(difference.getPauseState(), kKfPauseOff);
    CKeyframe p(CEMemSnapTime(1.0f), false);
    p.setPause(true);
    EXPECT_EQ(p.getPauseState(), kKfPauseOn);
    EXPECT_TRUE(p.isPauseOn());
    p.mergePause(CKeyframe(CEMemSnapTime(1.0f), false));
    EXPECT_EQ(p.getPauseState(), kKfPauseMixed);
}

// Both suites and the file task allocate at once: the pools hand out every
// object once and take every one back. The threads meet while each holds its
// first round, so the three are live at once however the host schedules them.
TEST(EMemPools, ThreeThreadsAllocateAndFreeAtOnce) {
    std::latch holding(3);
    auto work = [&holding] {
        std::vector<CKfTreeNode*> nodes;
        std::vector<CKfCellID*> cells;
        for (int round = 0; round < 40; ++round) {
            for (int i = 0; i < 100; ++i) {
                nodes.push_back(
                    new CKfTreeNode(kf(static_cast<float>(i)), CKfTreeNode::kKfTypeNone));
                nodes.push_back(
                    new CKfTreeNode(realKf(static_cast<float>(i)), CKfTreeNode::kKfTypeNone));
                cells.push_back(new CKfCellID(static_cast<uint16_t>(i), 0));
            }
            // A latch works once, so the threads meet in the first round only. By then each holds
            // 200 nodes, 600 in all.
            if (round == 0)
                holding.arrive_and_wait();
            // Deleting a node also returns its keyframe, plain or register, to that keyframe's
            // pool; the cells are freed on their own.
            for (CKfTreeNode* n : nodes)
                delete n;
            for (CKfCellID* c : cells)
                delete c;
            nodes.clear();
            cells.clear();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
    // Free equal to allocated means that nothing is still out, which also needs earlier tests in
    // the process to have returned their objects.
    EXPECT_EQ(CKfTreeNode::getAvail(), CKfTreeNode::getTotalAllocated());
    EXPECT_EQ(CKeyframe::getAvail(), CKeyframe::getTotalAllocated());
    EXPECT_EQ(CRealKeyframe::getAvail(), CRealKeyframe::getTotalAllocated());
    EXPECT_EQ(CKfCellID::getAvail(), CKfCellID::getTotalAllocated());
    // The 600 nodes live at once need three chunks of 256, so the total is above 512; the upper
    // bound leaves room for twice that.
    EXPECT_GE(CKfTreeNode::getTotalAllocated(), 512u);
    EXPECT_LE(CKfTreeNode::getTotalAllocated(), 3u * 256u * 2u);
}

TEST(KeyframesBase, StartsEmptyWithAOneSecondDuration) {
    const CKeyframesBase keyframes;
    EXPECT_TRUE(keyframes.isEmpty());
    EXPECT_EQ(keyframes.getKfDuration(), 1.0f);
    EXPECT_EQ(keyframes.getFirstEditKf().getTime(), 100000.0f);
    EXPECT_EQ(keyframes.getType(CEMemSnapTime(1.0f)), CKfTreeNode::kKfTypeNone);
    std::list<CKeyframe*> list;
    keyframes.getKfList(list);
    EXPECT_TRUE(list.empty());
}

TEST(KfTreeTimers, DisplayedUnderTheirTitle) {
    CKfTree::clearDebugTimers();
    testing::internal::CaptureStdout();
    CKfTree::displayDebugTimers(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind() with position 0 matches at the very start of the text, so nothing may be printed
    // before the title.
    EXPECT_EQ(out.rfind("CKfTree Timers\n   1 avg ", 0), 0u) << out;
    EXPECT_NE(out.find("\n         8 avg "), std::string::npos) << out;
    // The printed rows count from 1 to 8, the timers from 0, so 8 is past the last one.
    EXPECT_EQ(CKfTree::getDebugTimer(8), nullptr);
}

namespace {

// A list that keeps the items it is given, in order, without owning them.
class RecordingList : public CParamListBase {
public:
    RecordingList() : CParamListBase(kLIDKFData, 1, CDeviceID()) {}
    CListItem* getFirst() const override { return mItems.empty() ? nullptr : mItems.front(); }
    CListItem* getNext(CListItem*) const override { return nullptr; }
    CListItem* getPrev(CListItem*) const override { return nullptr; }
    CListItem* getLast() const override { return mItems.empty() ? nullptr : mItems.back(); }
    CListItem* getItem(unsigned short i) const override {
        return i < mItems.size() ? mItems[i] : nullptr;
    }
    unsigned long getItemCount() const override { return mItems.size(); }
    bool nothingInList() const override { return mItems.empty(); }
    // beforeID does not affect the recorded order: items are appended in the order of the calls,
    // then passed on to the base.
    CListItem* insert(unsigned long beforeID, CListItem* item) override {
        mItems.push_back(item);
        return CParamListBase::insert(beforeID, item);
    }
    void clear() override {
        mItems.clear();
        CParamListBase::clear();
    }

private:
    std::vector<CListItem*> mItems;
};

}  // namespace

TEST(KfTreeList, RebuildsAPanelListInTimeOrder) {
    RecordingList list;
    CKfTree tree;
    for (float t : {1.5f, 0.5f, 1.0f})
        tree.add(*kf(t), CKfTreeNode::kKfTypeNone);
    EXPECT_EQ(tree.rebuildCplParamList(&list), 0);
    ASSERT_EQ(list.getItemCount(), 3u);
    EXPECT_FLOAT_EQ(static_cast<CKeyframe*>(list.getItem(0))->getTime().getTime(), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<CKeyframe*>(list.getItem(2))->getTime().getTime(), 1.5f);
    EXPECT_NE(list.getItem(0)->getItemID(), 0u);
    // The list is emptied before it is filled again; otherwise it would hold 6 items.
    EXPECT_EQ(tree.rebuildCplParamList(&list), 0);
    EXPECT_EQ(list.getItemCount(), 3u);
    EXPECT_EQ(tree.rebuildCplParamList(nullptr), 0);
}

}  // namespace kf_tree_test
