// The selection task performs a surface's queued selections in order, in
// its own thread, with nothing performed on the panel's thread.
#include "frame/api/DDRControl/panelmgr/DeviceSelectionTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame/api/DDRControl/panelmgr/PanelRig.h"

namespace device_selection_task_test {

using panel_rig::PanelRig;

class DeviceSelection : public PanelRig {
protected:
    // The task's passes reach the count, or the test gives up after a
    // generous bound (a fault, not a timing).
    bool waitForPasses(unsigned long passes) {
        for (int i = 0; i < 5000; ++i) {
            if (manager()->getSelectionTask().getPasses() >= passes &&
                manager()->getSelectionTask().isQEmpty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(DeviceSelection, RequestsQueuedBeforeTheTaskWakesRunInOrderInOnePass) {
    for (unsigned short n : {7, 9})
        hold(n), configure(n, 1, "VDR-3");
    // Queued while the task has not started: nothing is selected yet.
    EXPECT_EQ(select(2, 5), 0);
    EXPECT_EQ(step(2, 1), 0);
    EXPECT_EQ(step(2, -1), 0);
    EXPECT_EQ(row(2)->getCurrentSrcMachineID(), 0);
    CDeviceSelectionTask& task = manager()->getSelectionTask();
    EXPECT_EQ(task.scanQ().mKind, CDeviceSelectionQDescriptor::kSet);
    EXPECT_EQ(task.scanQ().mMachine, 5);
    EXPECT_EQ(task.scanQ().mMapper, 2);

    mSuite->openPanelManagers();
    ASSERT_TRUE(waitForPasses(1));
    EXPECT_EQ(task.getPasses(), 1u);
    // Set 5, next (6), previous (5): the last decides.
    EXPECT_EQ(row(2)->getCurrentSrcMachineID(), 5);
    EXPECT_EQ(row(2)->getLogicalSrcMachine(), logical(5));
}

TEST_F(DeviceSelection, StepsAndClearsAsThePanelAsks) {
    hold(9);
    configure(9, 1, "VDR-3");
    // +2 queues nothing; an empty queue reads as all zero.
    EXPECT_EQ(step(1, 2), 0);
    EXPECT_TRUE(manager()->getSelectionTask().isQEmpty());
    EXPECT_EQ(manager()->getSelectionTask().scanQ().mMapper, 0);
    // Next with no machine picks the lowest acquired active one; previous
    // with none changes nothing.
    step(1, -1);
    runSelections();
    EXPECT_EQ(row(1)->getCurrentSrcMachineID(), 0);
    step(1, 1);
    runSelections();
    EXPECT_EQ(row(1)->getCurrentSrcMachineID(), 5);
    step(1, 1);
    step(1, 1);
    runSelections();
    EXPECT_EQ(row(1)->getCurrentSrcMachineID(), 9);
    // Nothing above 9: no wrap-around.
    step(1, 1);
    runSelections();
    EXPECT_EQ(row(1)->getCurrentSrcMachineID(), 9);
    select(1, 0);
    runSelections();
    EXPECT_EQ(row(1)->getCurrentSrcMachineID(), 0);
    EXPECT_EQ(row(1)->getLogicalSrcMachine(), nullptr);
}

}  // namespace device_selection_task_test
