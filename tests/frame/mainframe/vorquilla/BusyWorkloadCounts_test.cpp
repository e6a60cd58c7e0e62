// The busy workload's counts, as the field benchmark reads them: the frame
// started in this process, the whole workload (BusyWorkload.h) run from the
// test thread field by field with its peers, and the frame's own state read
// after every field. The counts hold what the workload sets up, and they
// fall short, naming the M/E, when one key is taken off air or one auto is
// not asked.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "BusyWorkload.h"
#include "InProcessFrame.h"
#include "OwnNetwork.h"
#include "runtime/FieldTimer.h"

namespace busy_workload_counts_test {

namespace {

// Wakes the test thread on every field of the field-rate thread.
class FieldWaiter {
public:
    FieldWaiter() { mTimer.start(1, true, &FieldWaiter::tick, this, nullptr); }
    ~FieldWaiter() { mTimer.cancel(); }

    // The next field; false when none came within the bound, which only
    // ends a hang.
    bool next() {
        std::unique_lock<std::mutex> lk(mLock);
        const long seen = mFields;
        return mCame.wait_for(lk, std::chrono::seconds(30), [&] { return mFields > seen; });
    }

private:
    static void tick(void* self, void*) {
        auto* w = static_cast<FieldWaiter*>(self);
        {
            std::lock_guard<std::mutex> lk(w->mLock);
            ++w->mFields;
        }
        w->mCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mCame;
    long mFields = 0;
};

// The M/Es the faults are put on: suite 1's ME3 (its local E-MEM's levels)
// and suite 2's ME2 (its master's).
constexpr int kKeyOffME = 2;
constexpr int kAutoDroppedME = 6;
constexpr long kWindow = 3 * busyload::kTransitionPeriod;

// The frame with the busy workload and its peers, started in the test's
// child process (InProcessFrame.h); stopped when it goes, after the rest.
class BusyFrame {
public:
    void start() {
        testnet::ownNetwork();  // the frame's fixed ports, before the first thread
        ASSERT_TRUE(inprocessframe::startFrame());
        std::string why;
        ASSERT_TRUE(mWorkload.prepare(
            [&](auto done) {
                for (int i = 0; i < 600 && !done(); ++i)
                    if (!mFields.next())
                        return false;
                return done();
            },
            why))
            << why;
        ASSERT_TRUE(mPeers.start([&] { return mFields.next(); }, why)) << why;
        // Past the first transitions and effect runs.
        ASSERT_TRUE(run(2 * busyload::kTransitionPeriod));
    }

    // Runs the workload for count fields, reading the frame after each.
    bool run(long count, const busyload::Fault& fault = busyload::Fault()) {
        for (long i = 0; i < count; ++i, ++mN) {
            mWorkload.runField(mN, mAsked, fault);
            if (!mFields.next())
                return false;
            mCounts.observe();
        }
        return true;
    }
    void startWindow() {
        mAsked = busyload::Asked();
        mCounts.reset();
    }

    inprocessframe::StopAtEnd mStop;
    FieldWaiter mFields;
    busyload::Workload mWorkload;
    busyload::Peers mPeers;
    busyload::Asked mAsked;
    busyload::Counts mCounts;
    long mN = 0;
};

void everyField(BusyFrame& f) {
    f.startWindow();
    ASSERT_TRUE(f.run(kWindow));
    EXPECT_EQ(f.mCounts.shortfalls(f.mAsked), "");
    const busyload::Counts::Sums& c = f.mCounts.sums();
    ASSERT_GE(c.fields, kWindow);
    EXPECT_EQ(c.keysOnAir, busyload::kNumWorkMEs * busyload::kKeysPerME * c.fields);
    for (int i = 0; i < busyload::kNumWorkMEs; ++i)
        EXPECT_EQ(f.mAsked.autos[i], kWindow / busyload::kTransitionPeriod) << i;
    // Each auto runs most of its 32 fields, each effect all but a field or
    // two of its run.
    EXPECT_GT(c.partitionsInTransition * 2, busyload::kNumWorkMEs * c.fields);
    EXPECT_GT(c.levelsRunning * 10, 9 * busyload::Counts::levelCount() * c.fields);
    EXPECT_GE(c.auxSourceChanges, kWindow / busyload::kAuxPeriod - 1);
    EXPECT_GT(f.mAsked.effectStarts, 0);
    EXPECT_GE(c.panelIssues, c.fields);
}

// One key off air, one auto left out: the counts name exactly those.
void keyOffAndAutoDropped(BusyFrame& f) {
    f.startWindow();
    busyload::Fault fault;
    fault.keyOffOnME = kKeyOffME;
    fault.autoDroppedOnME = kAutoDroppedME;
    ASSERT_TRUE(f.run(kWindow, fault));
    const std::string shortfalls = f.mCounts.shortfalls(f.mAsked);
    const std::string key = "suite 1 " +
                            CDeviceID(busyload::meDevice(kLogicalME3)).longName(false) +
                            " key 1 on air in ";
    const std::string autos =
        "suite 2 " + CDeviceID(busyload::meDevice(kLogicalME2)).longName(false) +
        " partition 1 started " + std::to_string(f.mAsked.autos[kAutoDroppedME] - 1) +
        " transitions of " + std::to_string(f.mAsked.autos[kAutoDroppedME]);
    EXPECT_NE(shortfalls.find(key), std::string::npos) << shortfalls;
    EXPECT_NE(shortfalls.find(autos), std::string::npos) << shortfalls;
    // Nothing else falls short: two entries, each ending in "; ".
    size_t entries = 0;
    for (size_t at = shortfalls.find("; "); at != std::string::npos;
         at = shortfalls.find("; ", at + 1))
        ++entries;
    EXPECT_EQ(entries, 2u) << shortfalls;
    f.mWorkload.repair();
}

// Each test's frame runs in a child process of its own and stops there.
void inBusyFrame(void (*check)(BusyFrame&)) {
    inprocessframe::inChildProcess([check] {
        BusyFrame f;
        f.start();
        if (!testing::Test::HasFatalFailure())
            check(f);
    });
}

TEST(BusyWorkloadCounts, EveryFieldShowsTheWholeWorkload) {
    inBusyFrame(&everyField);
}

TEST(BusyWorkloadCounts, AKeyOffAirAndADroppedAutoAreEachCounted) {
    inBusyFrame(&keyOffAndAutoDropped);
}

}  // namespace

}  // namespace busy_workload_counts_test
