/*
 * Checks how TE channels are handed to keyer buses, by request in the floating allocator and by a
 * fixed mapping in the other. A holder is known by suite, logical M/E and bus together. The
 * floating tests start with the channels installed and free, then judge a request by the returned
 * channel, by the trace left in that channel's entry and by the notices sent to holders that lost
 * theirs.
 */
#include "suites/TEAllocator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "ids/DeviceID.h"
#include "runtime/SynchronizationObject.h"

namespace te_allocator_test {

namespace {

// Keyers count from 0 but their buses from 1, so keyer 5 asks on bus 6.
eMEBusIDType keyerBus(int keyer) {
    return static_cast<eMEBusIDType>(1 + keyer);
}

eTEHalChanID ch(int c) {
    return static_cast<eTEHalChanID>(c);
}

struct Notice {
    SuiteIDType suite;
    eLogicalMEId me;
    eMEBusIDType bus;
};

class RecordingSink : public CTEHolderNoticeIF {
public:
    void teReleased(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) override {
        released.push_back({suite, me, bus});
    }
    void updateDPMListItem(eTEHalChanID, bool, bool) override { ++listUpdates; }
    std::vector<Notice> released;
    int listUpdates = 0;
};

class FloatingTEAllocator : public ::testing::Test {
protected:
    void SetUp() override {
        alloc.setNoticeSink(&sink);
        for (int c = 0; c < kNumTEHalChans; ++c)
            alloc.setTEChannelStatus(ch(c), kTeChanInstalled);
    }
    // kTEHalChanNone as the requested channel means that any will do; as a result it means that
    // nothing was granted.
    eTEHalChanID any(SuiteIDType suite, eLogicalMEId me, int keyer) {
        return alloc.allocateTE(kTEHalChanNone, suite, me, keyerBus(keyer));
    }
    CFloatingTEAllocator alloc;
    RecordingSink sink;
};

}  // namespace

TEST_F(FloatingTEAllocator, AnyChannelRequestsTakeFreeChannelsInOrder) {
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(any(kSuite1, kLogicalME1, k), ch(k));
        EXPECT_EQ(alloc.entry(ch(k)).getTrace(), kTEAllocAnyRequestedGrantUnallocated);
    }
    EXPECT_TRUE(sink.released.empty());
}

TEST_F(FloatingTEAllocator, BusyChannelsNeverChangeHands) {
    // Keyer 1 of ME1 holds 2 with effects send on and asks for 7.
    any(kSuite1, kLogicalME1, 0);
    any(kSuite1, kLogicalME2, 0);
    // The two requests above took channels 0 and 1, so the lowest free one is 2.
    ASSERT_EQ(any(kSuite1, kLogicalME1, 1), ch(2));
    alloc.recieveEffectsSendOnNotification(true, ch(2));
    // A busy channel stays with its keyer even though 7 is free. The caller gets its old channel
    // back rather than none, and 7 must not be left allocated.
    EXPECT_EQ(alloc.allocateTE(ch(7), kSuite1, kLogicalME1, keyerBus(1)), ch(2));
    EXPECT_EQ(alloc.entry(ch(2)).getTrace(), kTEAllocOldTEInUse);
    EXPECT_TRUE(alloc.entry(ch(7)).isNotAllocated());

    // Every channel busy: a bus without one gets nothing, a holder its own.
    for (int c = 3; c < kNumTEHalChans; ++c)
        any(kSuite2, kLogicalME1, c % 6), alloc.lockTEChan(true, ch(c));
    // The loop starts at 3, so 0 and 1 are locked here. Channel 2 is already busy through its
    // effects send.
    alloc.lockTEChan(true, ch(0));
    alloc.lockTEChan(true, ch(1));
    EXPECT_EQ(any(kSuite2, kLogicalME4, 5), kTEHalChanNone);
    EXPECT_EQ(alloc.allocateTE(ch(9), kSuite1, kLogicalME1, keyerBus(0)), ch(0));
    EXPECT_EQ(alloc.entry(ch(0)).getTrace(), kTEAllocOldTEInUse);
    alloc.lockTEChan(false, ch(0));
    // Once unlocked, asking for the channel already held changes nothing but the trace, and no
    // holder is told.
    alloc.allocateTE(ch(0), kSuite1, kLogicalME1, keyerBus(0));
    EXPECT_EQ(alloc.entry(ch(0)).getTrace(), kTEAllocRequestedNoChange);
    EXPECT_TRUE(sink.released.empty());
}

TEST_F(FloatingTEAllocator, SpecificRequestStealsFromIdleHolderAndTellsIt) {
    ASSERT_EQ(any(kSuite1, kLogicalMEPGM, 0), ch(0));
    // Channel 0 is held but neither locked nor sending, so a request that names it may take it,
    // even for the other suite. The notice must carry the old holder's suite, M/E and bus, not the
    // new one's.
    EXPECT_EQ(alloc.allocateTE(ch(0), kSuite2, kLogicalME4, keyerBus(0)), ch(0));
    EXPECT_EQ(alloc.entry(ch(0)).getTrace(), kTEAllocRequestTEGranted);
    ASSERT_EQ(sink.released.size(), 1u);
    EXPECT_EQ(sink.released[0].suite, kSuite1);
    EXPECT_EQ(sink.released[0].me, kLogicalMEPGM);
    EXPECT_EQ(sink.released[0].bus, keyerBus(0));

    // With none free, an any-channel request takes the lowest idle one.
    for (int c = 1; c < kNumTEHalChans; ++c)
        alloc.allocateTE(ch(c), kSuite1, kLogicalME2, keyerBus(c % 6)),
            alloc.lockTEChan(true, ch(c));
    sink.released.clear();
    // Channel 0 was left out of the locking loop and is the only one that can still be taken. Its
    // holder by now is ME4 of suite 2, so ME4 is told and not PGM, which lost it earlier.
    EXPECT_EQ(any(kSuite1, kLogicalME3, 2), ch(0));
    EXPECT_EQ(alloc.entry(ch(0)).getTrace(), kTEAllocAnyRequestedGrantUnused);
    ASSERT_EQ(sink.released.size(), 1u);
    EXPECT_EQ(sink.released[0].me, kLogicalME4);
}

TEST_F(FloatingTEAllocator, RefusesSuitesOtherThanTheTwo) {
    for (SuiteIDType s :
         {kBothSuites, kSystemSuite, kNoResourceSuite, static_cast<SuiteIDType>(-1)}) {
        // Both forms of request are tried because each could reach an entry by its own path; the
        // entries are checked afterwards to show that a refusal leaves no trace of a holder.
        EXPECT_EQ(alloc.allocateTE(kTEHalChanNone, s, kLogicalME1, keyerBus(0)), kTEHalChanNone);
        EXPECT_EQ(alloc.allocateTE(ch(3), s, kLogicalME1, keyerBus(0)), kTEHalChanNone);
    }
    EXPECT_TRUE(alloc.entry(ch(0)).isNotAllocated());
    EXPECT_TRUE(alloc.entry(ch(3)).isNotAllocated());
}

TEST_F(FloatingTEAllocator, UninstallTellsTheHolderButSparesTheExternalDPM) {
    ASSERT_EQ(any(kSuite1, kLogicalME1, 0), ch(0));
    ASSERT_EQ(any(kSuite1, kLogicalMEeDPM, 0), ch(1));
    alloc.setTEChannelStatus(ch(0), kTeChanNotInstalled);
    alloc.setTEChannelStatus(ch(1), kTeChanNotInstalled);
    EXPECT_FALSE(alloc.entry(ch(0)).isInstalled());
    // The external DPM keeps its allocation on the uninstalled channel, so only ME1's loss
    // produces a notice.
    EXPECT_TRUE(alloc.entry(ch(1)).isAllocated());
    ASSERT_EQ(sink.released.size(), 1u);
    EXPECT_EQ(sink.released[0].me, kLogicalME1);
    // An uninstalled channel is never granted, and invalid ids are ignored.
    EXPECT_EQ(alloc.allocateTE(ch(0), kSuite1, kLogicalME2, keyerBus(3)), ch(2));
    EXPECT_FALSE(alloc.lockTEChan(true, ch(16)));
    // Channels are numbered 0 to 15 but their names count from 1.
    EXPECT_EQ(CTEAllocatorIF::getTEIdSr(ch(15)), "kTEHalChan16");
    EXPECT_EQ(CTEAllocatorIF::getTEIdSr(ch(16)), "??");
}

// The loser's keyer takes its M/E mutex, which the field task may hold
// while it waits for the allocator: the notice must come after the
// allocator let go of its mutex.
TEST_F(FloatingTEAllocator, HolderNoticeArrivesAfterTheLockIsReleased) {
    // Tries the allocator's mutex from a second thread while the notice is still running. On the
    // notifying thread the try would prove nothing if the mutex lets its owner in again.
    class OtherThreadSink : public RecordingSink {
    public:
        explicit OtherThreadSink(CFloatingTEAllocator& a) : alloc(a) {}
        void teReleased(SuiteIDType s, eLogicalMEId m, eMEBusIDType b) override {
            RecordingSink::teReleased(s, m, b);
            auto other = std::async(std::launch::async, [this] {
                // The wait must have a limit: the future of std::async blocks in its destructor
                // until the task ends, so an endless wait on a mutex still held would hang the
                // test.
                CSyncLock guard(alloc.getMutex(), 2000);
                return guard.held();
            });
            gotLock =
                other.wait_for(std::chrono::seconds(5)) == std::future_status::ready && other.get();
        }
        CFloatingTEAllocator& alloc;
        bool gotLock = false;
    } waiting(alloc);
    alloc.setNoticeSink(&waiting);
    ASSERT_EQ(any(kSuite1, kLogicalME1, 0), ch(0));
    alloc.allocateTE(ch(0), kSuite2, kLogicalME2, keyerBus(0));
    ASSERT_EQ(waiting.released.size(), 1u);
    EXPECT_TRUE(waiting.gotLock);
    // The local sink is destroyed before the fixture's allocator, so the allocator must not keep
    // pointing to it.
    alloc.setNoticeSink(&sink);
}

TEST(FixedTEAllocator, MapsFourKeyersOfFourMEs) {
    const struct {
        int me, keyer, channel;
    } rows[] = {{0, 0, 0},  {0, 3, 3},  {2, 0, 4},  {5, 1, 9},  {7, 3, 15},
                {1, 0, 17}, {0, 4, 17}, {8, 0, 17}, {-1, 0, 17}};
    // M/Es 0, 2, 5 and 7 own four channels each, in that order. M/E 5 is the third, so its keyer 1
    // gets 2 * 4 + 1 = 9. Other M/Es and keyers from 4 up give 17, which has no way back and is
    // skipped in the reverse check.
    for (const auto& r : rows) {
        EXPECT_EQ(CFixedTEAllocator::mapTEtoKeyer(static_cast<ePhysicalMEId>(r.me),
                                                  static_cast<KeyerIDType>(r.keyer)),
                  ch(r.channel))
            << r.me << "/" << r.keyer;
        if (r.channel != 17) {
            ePhysicalMEId me{};
            KeyerIDType keyer{};
            EXPECT_TRUE(CFixedTEAllocator::mapKeyertoTE(ch(r.channel), me, keyer));
            EXPECT_EQ(static_cast<int>(me), r.me);
            EXPECT_EQ(static_cast<int>(keyer), r.keyer);
        }
    }
    ePhysicalMEId me = static_cast<ePhysicalMEId>(42);
    KeyerIDType keyer = static_cast<KeyerIDType>(42);
    // For channel 20 the call still returns true but writes neither output. Only the 42s left in
    // place tell this case from a mapped channel.
    EXPECT_TRUE(CFixedTEAllocator::mapKeyertoTE(ch(20), me, keyer));
    EXPECT_EQ(static_cast<int>(me), 42);
    EXPECT_EQ(static_cast<int>(keyer), 42);
}

}  // namespace te_allocator_test
