/*
 * Drives the status queue from one thread and from two, and checks that an image's metadata
 * survives the trip through a descriptor. Reading takes two calls: scan returns the front
 * descriptor and leaves it queued, and pop removes it. Messages carry a rising number in the
 * threaded test, which exposes a lost, repeated or reordered one.
 */
#include "imagestore/ImageStoreStatusQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "panellink/ListItemEnums.h"
#include "panellink/ListItemsB.h"

namespace image_store_status_queue_test {

TEST(ImageStoreStatusQueue, EmptyScanIsTheNeutralDescriptor) {
    CImageStoreStatusQueue q;
    const CImageStoreStatusQDescriptor d = q.scan();
    EXPECT_EQ(d.getMsgID(), 0);
    EXPECT_EQ(d.getValue(), 0u);
    EXPECT_EQ(d.getFloatValue(), 0.0f);
    EXPECT_EQ(d.getText(), "");
    EXPECT_TRUE(q.isEmpty());
    q.pop();  // nothing to remove
    EXPECT_TRUE(q.isEmpty());
}

TEST(ImageStoreStatusQueue, MutexNamesDiffer) {
    CImageStoreStatusQueue a;
    CImageStoreStatusQueue b;
    // The 22-letter class name is followed by one further character, which makes the names of two
    // live queues differ.
    EXPECT_NE(a.mutexName(), b.mutexName());
    EXPECT_EQ(a.mutexName().substr(0, 22), "CImageStoreStatusQueue");
    EXPECT_EQ(a.mutexName().size(), 23u);
}

TEST(ImageStoreStatusQueue, MetadataComesBackWithDefaultLoopsAndFence) {
    CImageMetadataItem item(static_cast<eRefType>(2), 60);
    item.setImageID(42);
    item.setClipLength(90);
    item.setMarkIn(3);
    item.setMarkOut(80);
    item.setComment("sunset");
    item.setLoopCount(5);
    CImageStoreStatusQDescriptor d(kISSuiteImageModified, 42, item);
    // getImageItem hands over an item that the caller must delete.
    std::unique_ptr<CImageMetadataItem> back(d.getMetadata().getImageItem());
    EXPECT_EQ(back->getImageID(), 42u);
    EXPECT_EQ(back->getClipLength(), 90);
    EXPECT_EQ(back->getMarkIn(), 3);
    EXPECT_EQ(back->getMarkOut(), 80);
    EXPECT_EQ(back->getComment(), "sunset");
    // The descriptor's metadata keeps the 5, but the rebuilt item has the loop count its
    // constructor gives.
    EXPECT_EQ(d.getMetadata().loopCount, 5);
    EXPECT_EQ(back->getLoopCount(),
              CImageMetadataItem(static_cast<eRefType>(2), 60).getLoopCount());
}

// The field-rate producer and the manager's consumer at once, as in the
// frame: every message arrives, in order.
TEST(ImageStoreStatusQueue, ProducerAndConsumerTogether) {
    CImageStoreStatusQueue q;
    constexpr unsigned kCount = 20000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        // Numbering starts at 1 because an empty scan gives 0, so a scan of nothing cannot pass
        // for a message.
        for (unsigned i = 1; i <= kCount; ++i)
            q.push(CImageStoreStatusQDescriptor(kISChannelTimecode, i, ""));
        done = true;
    });
    unsigned expected = 1;
    while (expected <= kCount) {
        if (q.isEmpty()) {
            std::this_thread::yield();
            continue;
        }
        const CImageStoreStatusQDescriptor d = q.scan();
        q.pop();
        ASSERT_EQ(d.getValue(), expected);
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(q.isEmpty());
}

}  // namespace image_store_status_queue_test
