/*
 * Checks the change flags that several readers share: one mark raises the flag of all readers, and
 * a take reports and lowers the flag of the reader that asks, leaving the others up. The flags are
 * static and outlive a test, so the cases first take them all to start from a known state.
 */
#include "api/cpi/FrameChangeFlags.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace frame_change_flags_test {

constexpr std::size_t kReaders = static_cast<std::size_t>(EFrameChangeReader::kCount);

EFrameChangeReader reader(std::size_t i) { return static_cast<EFrameChangeReader>(i); }

// Lowers whatever earlier code or tests left raised; the results do not matter.
void takeAll() {
    for (std::size_t i = 0; i < kReaders; ++i)
        CFrameChangeFlags::take(reader(i));
}

TEST(CFrameChangeFlags, AChangeRaisesEveryReaderOnceWhateverTheOthersTook) {
    // Lets each reader go first in turn, so a take that lowered a neighbour's flag would show
    // whichever reader it belongs to.
    for (std::size_t first = 0; first < kReaders; ++first) {
        takeAll();
        CFrameChangeFlags::markAll();
        EXPECT_TRUE(CFrameChangeFlags::take(reader(first))) << "reader " << first;
        EXPECT_FALSE(CFrameChangeFlags::take(reader(first))) << "reader " << first << " again";
        for (std::size_t i = 0; i < kReaders; ++i)
            if (i != first) {
                EXPECT_TRUE(CFrameChangeFlags::take(reader(i)))
                    << "reader " << i << " after reader " << first << " took";
            }
        for (std::size_t i = 0; i < kReaders; ++i)
            EXPECT_FALSE(CFrameChangeFlags::take(reader(i))) << "reader " << i << ", nothing since";
    }
}

TEST(CFrameChangeFlags, AChangeAfterSomeReadersTookRaisesThemAgain) {
    takeAll();
    CFrameChangeFlags::markAll();
    // One reader is now down and the rest still up; the second mark must leave both kinds raised.
    CFrameChangeFlags::take(EFrameChangeReader::kTallyRead);
    CFrameChangeFlags::markAll();
    for (std::size_t i = 0; i < kReaders; ++i)
        EXPECT_TRUE(CFrameChangeFlags::take(reader(i))) << "reader " << i;
    CFrameChangeFlags::markAll();
    // The last and first suite, the two ends of the index range.
    EXPECT_TRUE(CFrameChangeFlags::take(imageStoreInputBus(kNumSuites - 1)));
    EXPECT_TRUE(CFrameChangeFlags::take(imageStoreInputBus(0)));
}

}  // namespace frame_change_flags_test
