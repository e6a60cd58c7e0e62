// The machine-control queue: bounded clip names, the gang barrier that
// never freezes a suite's queue, and the suites kept apart.
#include "frame/api/DDRControl/logicaldevice/MachineCtrlQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace machine_ctrl_queue_test {

namespace {

struct Recorder : CMachineCtrlExecutorIF {
    void executeMachineCtrlEvents(const CMachineCtrlQDescriptor& d, SuiteIDType suite) override {
        ran.push_back({d.mMachineID, suite});
    }
    std::vector<std::pair<unsigned short, SuiteIDType>> ran;
};

CMachineCtrlQDescriptor command(unsigned short machine) {
    CMachineCtrlQDescriptor d;
    d.mEventID = kMachineCtrlEventPlay;
    d.mMachineID = machine;
    return d;
}

CMachineCtrlQDescriptor barrier(short count) {
    CMachineCtrlQDescriptor d;
    d.mEventID = kMachineCtrlEventGang;
    d.mGangCount = count;
    return d;
}

}  // namespace

TEST(MachineCtrlQueue, ClipNamesAreCopiedBoundedAndLongOnesRefused) {
    CMachineCtrlQDescriptor d;
    EXPECT_STREQ(d.getClipName(), " ");
    const std::string fits(255, 'a');
    EXPECT_TRUE(d.setClipName(fits.c_str()));
    EXPECT_EQ(std::string(d.getClipName()), fits);
    for (std::size_t length : {256u, 10000u}) {
        const std::string name(length, 'b');
        EXPECT_FALSE(d.setClipName(name.c_str())) << length;
        EXPECT_EQ(std::string(d.getClipName()), fits) << length;
    }
    const std::string big(10000, 'c');
    CMachineCtrlQDescriptor made(kMachineCtrlEventLoadClip, 5, big.c_str(), 0, 0, 0, false, 0, 0);
    EXPECT_STREQ(made.getClipName(), " ");
}

// Members of a gang may queue fewer descriptors than the barrier counts (a
// member that is not open queues none), or the count may be negative: the
// suite's queue moves on within a few passes, and the other suite never
// waits on it.
TEST(MachineCtrlQueue, AGangBarrierNeverFreezesItsSuiteAndHoldsOnlyItsOwn) {
    struct Case {
        short count;
        int queued;
        unsigned passesToRun;
    };
    const Case cases[] = {
        {0, 0, 1},
        {2, 2, 1},
        {2, 1, CMachineCtrlEventsQueue::kGangBarrierPasses},
        {2, 0, CMachineCtrlEventsQueue::kGangBarrierPasses},
        {-1, 1, 1},
        {-32768, 2, 1},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        CMachineCtrlEventsTask task("MachCtrlEventsTest", 6, recorder);
        ASSERT_TRUE(task.insertEventstoMachineCtrlQ(barrier(c.count), kSuite1));
        for (int i = 0; i < c.queued; ++i)
            task.insertEventstoMachineCtrlQ(command(static_cast<unsigned short>(i + 1)), kSuite1);
        task.insertEventstoMachineCtrlQ(command(9), kSuite2);
        task.purgeMachineCtrlEventsQ();
        // The other suite ran in the first pass whatever this barrier does.
        const std::pair<unsigned short, SuiteIDType> other{9, kSuite2};
        EXPECT_EQ(recorder.ran.back(), other) << c.count;
        for (unsigned pass = 2; pass <= c.passesToRun; ++pass)
            task.purgeMachineCtrlEventsQ();
        EXPECT_TRUE(task.getMachineCtrlEventsQ(kSuite1)->isEmpty())
            << "count " << c.count << " queued " << c.queued;
        EXPECT_EQ(recorder.ran.size(), static_cast<std::size_t>(c.queued + 1)) << c.count;
    }
}

TEST(MachineCtrlQueue, AFullQueueRefusesAndOtherSuitesAreIgnored) {
    Recorder recorder;
    CMachineCtrlEventsTask task("MachCtrlEventsTest", 6, recorder);
    EXPECT_FALSE(task.insertEventstoMachineCtrlQ(command(1), kSystemSuite));
    for (std::size_t i = 0; i < CMachineCtrlEventsQueue::kCapacity; ++i)
        ASSERT_TRUE(task.insertEventstoMachineCtrlQ(command(1), kSuite2));
    EXPECT_FALSE(task.insertEventstoMachineCtrlQ(command(1), kSuite2));
    task.purgeMachineCtrlEventsQ();
    EXPECT_EQ(recorder.ran.size(), CMachineCtrlEventsQueue::kCapacity);
    // Machines 0 and 43 do nothing.
    task.insertEventstoMachineCtrlQ(command(0), kSuite1);
    task.insertEventstoMachineCtrlQ(command(43), kSuite1);
    task.purgeMachineCtrlEventsQ();
    EXPECT_EQ(recorder.ran.size(), CMachineCtrlEventsQueue::kCapacity);
    EXPECT_EQ(holdOffMsForEvent(kMachineCtrlEventCue), 1000u);
    EXPECT_EQ(holdOffMsForEvent(kMachineCtrlEventStop), 500u);
    EXPECT_EQ(holdOffMsForEvent(kMachineCtrlEventBounce), 0u);
}

}  // namespace machine_ctrl_queue_test
