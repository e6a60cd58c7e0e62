/*
 * Checks a queue of send requests that is filled by schedulers and emptied by a periodic pass,
 * which hands each stored request to an activator. The activator here is a recorder, so the tests
 * can compare what was carried out, and in which order, with what was scheduled. Requests live in
 * a fixed pool of containers: scheduling takes one, a pass gives it back, and an exhausted pool
 * makes scheduling return false. One test runs two scheduling threads against the draining thread.
 */
#include "features/transform/PendingEfxSendEMemOps.h"

#include "ids/SuiteID.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace pending_efx_send_emem_ops_test {

namespace {

using Request = std::tuple<int, int, int>;

// Stands in for the real activator and notes each call as plain integers. The list is guarded
// while it grows; the tests read it without the lock, once processing is over.
class Recorder : public CEfxSendActivatorIF {
public:
    void activateEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) override {
        std::lock_guard<std::mutex> guard(lock);
        done.emplace_back(static_cast<int>(suite), static_cast<int>(me), static_cast<int>(bus));
    }
    std::mutex lock;
    std::vector<Request> done;
};

// The test framework allows one stdout capture at a time, so f must not start another.
std::string captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// Every keyer and background bus of nine M/Es activated in one field: all
// are carried out on the next pass, oldest first; one more is refused.
TEST(PendingEfxSendEMemOps, AFieldOfActivationsIsCarriedOutOldestFirst) {
    Recorder r;
    CPendingEfxSendEMemOps ops(&r);
    std::vector<Request> wanted;
    for (int me = 0; me < 9; ++me)
        for (int bus = 1; bus <= 12; ++bus) {
            // Over nine values of me the pairs (me % 2, me % 5) are all different, for instance 7
            // gives (1, 2), so none of the 108 requests repeats another.
            const SuiteIDType suite = static_cast<SuiteIDType>(me % 2);
            const eLogicalMEId m = static_cast<eLogicalMEId>(me % 5);
            ASSERT_TRUE(ops.scheduleEfxSend(suite, m, static_cast<eMEBusIDType>(bus)));
            wanted.emplace_back(me % 2, me % 5, bus);
        }
    // The 9 * 12 = 108 accepted requests use up the whole pool, which is why the next one is
    // refused.
    EXPECT_EQ(ops.storedCount(), CPendingEfxSendEMemOps::kNumContainers);
    const std::string out =
        captured([&] { EXPECT_FALSE(ops.scheduleEfxSend(kSuite1, kLogicalME1, kMEBusA)); });
    EXPECT_NE(out.find("mUnusedContainers is Empty cannot schedule"), std::string::npos);

    ops.processOps();
    EXPECT_EQ(r.done, wanted);
    EXPECT_EQ(ops.storedCount(), 0);
    // Each container has to return to the pool, or later fields would run out of them.
    EXPECT_EQ(ops.unusedCount(), CPendingEfxSendEMemOps::kNumContainers);
    r.done.clear();
    ops.processOps();
    EXPECT_TRUE(r.done.empty()) << "a pass with nothing stored calls nothing";
}

TEST(PendingEfxSendEMemOps, UnscheduleDropsOnlyThatRequester) {
    Recorder r;
    CPendingEfxSendEMemOps ops(&r);
    ops.scheduleEfxSend(kSuite1, kLogicalME1, kMEBusA);
    ops.scheduleEfxSend(kSuite1, kLogicalME2, kMEBusB);
    ops.scheduleEfxSend(kSuite1, kLogicalME1, kMEBusA);
    EXPECT_TRUE(ops.isScheduled(kSuite1, kLogicalME1, kMEBusA));
    // The same requester was stored twice, around another one. Both entries have to go, and the
    // one between them has to stay.
    ops.unschedule(kSuite1, kLogicalME1, kMEBusA);
    EXPECT_FALSE(ops.isScheduled(kSuite1, kLogicalME1, kMEBusA));
    ops.processOps();
    ASSERT_EQ(r.done.size(), 1u);
    EXPECT_EQ(r.done[0], Request(0, static_cast<int>(kLogicalME2), static_cast<int>(kMEBusB)));
}

// Two E-MEM threads schedule while the field task drains: every request is
// carried out exactly once.
TEST(PendingEfxSendEMemOps, TwoThreadsScheduleWhileTheFieldTaskDrains) {
    Recorder r;
    CPendingEfxSendEMemOps ops(&r);
    // Far more than the pool holds, so the producers can run into a full queue.
    constexpr int kEach = 2000;
    std::atomic<int> running{2};
    std::atomic<int> refused{0};
    auto producer = [&](SuiteIDType suite) {
        for (int n = 0; n < kEach; ++n) {
            // A full queue waits for the next pass.
            while (!ops.scheduleEfxSend(suite, static_cast<eLogicalMEId>(n % 5),
                                        static_cast<eMEBusIDType>(1 + n % 12)))
                ++refused;
        }
        // Counted down only after the thread's last request was accepted, so once the drain loop
        // sees 0, everything is stored or already done.
        --running;
    };
    // Refusals print a line each, and retries can produce a great many, so the output is
    // swallowed.
    testing::internal::CaptureStdout();
    std::thread a(producer, kSuite1);
    std::thread b(producer, kSuite2);
    while (running > 0)
        ops.processOps();
    a.join();
    b.join();
    // Picks up requests stored after the loop's last pass had gone by.
    ops.processOps();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(r.done.size(), static_cast<size_t>(2 * kEach));
    // Each thread's requests keep their order.
    int next[2] = {0, 0};
    for (const Request& q : r.done) {
        const int s = std::get<0>(q);
        // Counts per suite, since the two threads may interleave freely. The 14th request of a
        // suite has n = 13 and must carry M/E 3 and bus 2; a lost or doubled request shifts what
        // follows.
        const int n = next[s]++;
        EXPECT_EQ(std::get<1>(q), n % 5);
        EXPECT_EQ(std::get<2>(q), 1 + n % 12);
    }
}

TEST(PendingEfxSendEMemOps, SelfTestAndListings) {
    Recorder r;
    const std::string out =
        captured([&] { EXPECT_TRUE(CPendingEfxSendEMemOps::DEBUG_UnitTest(&r)); });
    size_t scheduled = 0;
    for (size_t at = out.find("scheduled( "); at != std::string::npos;
         at = out.find("scheduled( ", at + 1))
        ++scheduled;
    EXPECT_EQ(scheduled, 50u);
    EXPECT_EQ(r.done.size(), 50u) << "the pool holds them all";
    EXPECT_NE(out.find("Fill the Stored Request Que"), std::string::npos);
    EXPECT_NE(out.find("Process the Stored Request Que"), std::string::npos);

    CPendingEfxSendEMemOps ops(&r);
    ops.scheduleEfxSend(kSuite1, kLogicalME1, kMEBusA);
    const std::string list = captured([&] { EXPECT_EQ(ops.showStoredRequests(), 1); });
    EXPECT_NE(list.find("mStoredRequests:\n   1. suite"), std::string::npos) << list;
    // A container that was never filled reports the none values.
    CEfxSendRequestContainer empty;
    EXPECT_EQ(static_cast<int>(empty.getSuiteId()), 3);
    EXPECT_EQ(empty.getMEId(), kLogicalMENone);
    EXPECT_EQ(empty.getBusId(), kMEBusNone);
}

}  // namespace pending_efx_send_emem_ops_test
