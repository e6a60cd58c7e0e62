/*
 * Checks how selections and their items hand work to a timeline when pending keyframes are built.
 * The recording timeline notes the times it is asked about and puts nothing in the map, so a test
 * can tell which calls were made and in what order.
 */
#include "emem/KfSelection.h"

#include <gtest/gtest.h>

#include <vector>

#include "emem/Keyframes.h"

namespace kf_selection_test {

namespace {

class RecordingTimeline : public CKfSelectionTimelineIF {
public:
    void addMarkedItemToList(CEMemSnapTime t, std::map<float, CKfPendingKf*>&) const override {
        mCalls.push_back(t.getTime());
    }
    void addBlockedItemsToList(CEMemSnapTime from, CEMemSnapTime to,
                               std::map<float, CKfPendingKf*>&) const override {
        mCalls.push_back(from.getTime());
        mCalls.push_back(to.getTime());
    }
    mutable std::vector<float> mCalls;
};

}  // namespace

TEST(KfSelectionTest, AnEmptySelectionLeavesThePendingMapAsGiven) {
    CKfSelection selection;
    RecordingTimeline timeline;
    std::map<float, CKfPendingKf*> pending;
    selection.createPendingKfs(timeline, pending);
    EXPECT_TRUE(pending.empty());

    // The map holds just the address of kf, so the second round can show that an entry already
    // there survives an empty selection.
    CKfPendingKf kf(1.0f, 2.0f);
    pending[1.0f] = &kf;
    selection.createPendingKfs(timeline, pending);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[1.0f], &kf);
    EXPECT_TRUE(timeline.mCalls.empty());
    EXPECT_TRUE(selection.isEmpty());
}

TEST(KfSelectionTest, ItemsAskTheTimelineForTheirKeyframes) {
    RecordingTimeline timeline;
    std::map<float, CKfPendingKf*> pending;
    CKfMarkItem mark(1.5f);
    CKfBlockItem block(2.0f, 3.0f);
    mark.addItemToList(timeline, pending);
    block.addItemToList(timeline, pending);
    EXPECT_EQ(timeline.mCalls, (std::vector<float>{1.5f, 2.0f, 3.0f}));
}

}  // namespace kf_selection_test
