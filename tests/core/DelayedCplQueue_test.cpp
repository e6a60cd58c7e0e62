/*
 * Checks that sets put off to a later field are replayed through a router in the order they were
 * queued, that each suite's share of the queue is bounded, and that the answer of each replay
 * reaches a result sink. The queue calls the router from processRequests, whose flag says whether
 * the field allows a replay. The routers here are stubs that record the call or choose its answer.
 * One further test covers how the GPI receiver reports newly active inputs.
 */
#include "core/DelayedCplQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/SysCPLIF.h"
#include "core/GPIReceiver.h"

namespace delayed_cpl_queue_test {

namespace {

// The failure texts below show these as "1234, 13, 2": the device in hex without a prefix, then
// the PID and the control point.
CPISetData setOf(short pid, short cpid = 2) {
    CPISetData data;
    data.setPID(pid);
    data.setDevice(0x1234);
    data.setControlPointID(cpid);
    return data;
}

// Records the replays; one may queue a further set while it is replayed.
class RecordingRouter : public CSysCPLIF {
public:
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& data) override {
        pids.push_back(static_cast<int>(data.getPID()));
        fieldAccurate.push_back(data.isFieldAccurate());
        if (requeue && queue) {
            // Cleared before queueing, so that only one replay adds a set and the count of one
            // left over holds.
            requeue = false;
            queue->addToCplQueue(setOf(99), kSuite1);
        }
        // The 0 for PID 13 plays a set that was not resolved; the queue prints it as failed.
        return data.getPID() == 13 ? 0 : 1;
    }
    std::vector<int> pids;
    std::vector<bool> fieldAccurate;
    CDelayedCplQueue* queue = nullptr;
    bool requeue = false;
};

}  // namespace

TEST(DelayedCplQueue, ReplaysInOrderOnTheFirstAllowedField) {
    RecordingRouter router;
    CDelayedCplQueue queue(&router);
    router.queue = &queue;
    for (short pid : {10, 11, 12})
        ASSERT_TRUE(queue.addToCplQueue(setOf(pid), kSuite1));
    queue.processRequests(false);
    EXPECT_TRUE(router.pids.empty());
    EXPECT_EQ(queue.numItemsQueued(), 3);

    // A set queued during the replay waits for a later field.
    router.requeue = true;
    queue.processRequests(true);
    EXPECT_EQ(router.pids, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(router.fieldAccurate, (std::vector<bool>{true, true, true}));
    // The set with PID 99 was added while 10 was being replayed, yet the call ended after 12: it
    // handles only what was waiting when it began.
    EXPECT_EQ(queue.numItemsQueued(), 1);
    queue.processRequests(true);
    EXPECT_EQ(router.pids.back(), 99);
    EXPECT_TRUE(queue.isQueueEmpty());

    // A failed replay is reported and dropped.
    queue.addToCplQueue(setOf(13), kSuite1);
    testing::internal::CaptureStdout();
    queue.processRequests(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Delayed CPL Set of 1234, 13, 2 failed: 0\n");
    EXPECT_TRUE(queue.isQueueEmpty());
}

TEST(DelayedCplQueue, ReplaysEvenWhenTheFieldParityNeverAlternates) {
    RecordingRouter router;
    CDelayedCplQueue queue(&router);
    queue.addToCplQueue(setOf(10), kSuite1);
    unsigned fields = 0;
    // The limit of 10 ends the loop with a failed check, not a hang, if the queue never gives in.
    // It must not be below kMaxRefusedFields.
    while (router.pids.empty() && fields < 10) {
        queue.processRequests(false);
        ++fields;
    }
    EXPECT_EQ(router.pids, (std::vector<int>{10}));
    // The replay happens within the refused call that reaches the limit, not on the one after it.
    EXPECT_EQ(fields, CDelayedCplQueue::kMaxRefusedFields);
}

TEST(DelayedCplQueue, EachSuiteHasItsOwnBound) {
    // No router is needed, because nothing is replayed in this test.
    CDelayedCplQueue queue(nullptr);
    for (unsigned i = 0; i < CDelayedCplQueue::kMaxQueuedPerSuite; ++i)
        ASSERT_TRUE(queue.addToCplQueue(setOf(1), kSuite1));
    EXPECT_TRUE(queue.isQueueFull(kSuite1));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(queue.addToCplQueue(setOf(2), kSuite1));
    // The second refusal adds no text: the message is printed once for the two of them.
    EXPECT_FALSE(queue.addToCplQueue(setOf(2), kSuite1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Delayed CPL queue of Suite 1 is full: sets are refused\n");
    EXPECT_FALSE(queue.isQueueFull(kSuite2));
    EXPECT_TRUE(queue.addToCplQueue(setOf(3), kSuite2));
    EXPECT_EQ(queue.numItemsQueued(), CDelayedCplQueue::kMaxQueuedPerSuite + 1);
    // Popping frees a place again.
    queue.popQueueItem();
    EXPECT_TRUE(queue.addToCplQueue(setOf(4), kSuite1));
}

TEST(GPIReceiver, ReportsEachInputOnceOnTheFieldItBecomesActive) {
    CGPIReceiver* gpi = CGPIReceiver::getInstance();
    // A bit above the low 32 shows that the mask is not cut to 32 bits on the way.
    const uint64_t high = 1ull << 40;
    EXPECT_EQ(gpi->checkGPIInputs(0x5 | high), 0x5 | high);
    for (int field = 0; field < 100; ++field)
        EXPECT_EQ(gpi->checkGPIInputs(0x5 | high), 0u);
    // Input 2 was active before, so nothing is new, but inputs 0 and 40 drop out here. When they
    // return in the next call they are reported again, without the 0x4 that stayed active.
    EXPECT_EQ(gpi->checkGPIInputs(0x4), 0u);
    EXPECT_EQ(gpi->checkGPIInputs(0x5 | high), 0x1 | high);
}

// The replay's own answer reaches whoever asked, not the deferral's success.
namespace {

class AnsweringRouter : public CSysCPLIF {
public:
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& data) override {
        // PID 21 is resolved but refused through its set result. PID 22 carries kCPLSetSuccess and
        // returns 0, and the sink must still be told kCPLSetUnsupported, so an unresolved return
        // outweighs the result in the data.
        data.setSetResult(data.getPID() == 21 ? kCPLSetMEReEntryNotAllowed : kCPLSetSuccess);
        return data.getPID() == 22 ? 0 : 1;
    }
};

class Answers : public CDelayedCplResultIF {
public:
    void delayedSetAnswered(const CPISetData& set, short result) override {
        got.emplace_back(static_cast<int>(set.getPID()), result);
    }
    // Kept in order of arrival, so that comparing the whole vector checks sequence, count and
    // codes at once.
    std::vector<std::pair<int, short>> got;
};

}  // namespace

TEST(DelayedCplQueue, EveryReplayTellsItsRealResult) {
    AnsweringRouter router;
    Answers answers;
    CDelayedCplQueue queue(&router);
    queue.setResultSink(&answers);
    for (short pid : {20, 21, 22})
        ASSERT_TRUE(queue.addToCplQueue(setOf(pid), kSuite1));
    testing::internal::CaptureStdout();
    queue.processRequests(true);
    const std::string out = testing::internal::GetCapturedStdout();
    // Refused: the feature's code; not resolved anywhere: unsupported.
    const std::vector<std::pair<int, short>> expected{
        {20, kCPLSetSuccess}, {21, kCPLSetMEReEntryNotAllowed}, {22, kCPLSetUnsupported}};
    EXPECT_EQ(answers.got, expected);
    EXPECT_NE(out.find("Delayed CPL Set of 1234, 21, 2 refused: kCPLSetMEReEntryNotAllowed"),
              std::string::npos)
        << out;
}

}  // namespace delayed_cpl_queue_test
