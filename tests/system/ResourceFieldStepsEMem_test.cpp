/*
 * Checks that one E-MEM step of the resource manager advances the field count of both suites'
 * masters by one, and that a step taken while another thread holds the resource mutex advances
 * neither. Counts are compared with values read beforehand, so earlier fields do not matter.
 */
#include <gtest/gtest.h>

#include <thread>

#include "system/SuiteContainer.h"
#include "core/CoreTestFrame.h"
#include "emem/MasterEMem.h"

namespace resource_field_steps_e_mem_test {

namespace {

class EMemFieldStepTest : public CoreFrameTest {
protected:
    // Gives null for a suite without a container, so callers assert before use.
    CFrFeatureMasterEMem* master(int s) {
        CSuiteContainer* c = mMgr->getSuiteContainer(suiteOf(s));
        return c ? c->getMasterEMemPtr() : nullptr;
    }
};

TEST_F(EMemFieldStepTest, EachFieldAdvancesEverySuitesMasterOnce) {
    CFrFeatureMasterEMem* m0 = master(0);
    CFrFeatureMasterEMem* m1 = master(1);
    ASSERT_NE(m0, nullptr);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m0, m1);
    const unsigned long a = m0->getEMemFieldCount();
    const unsigned long b = m1->getEMemFieldCount();
    mMgr->doEMemOperation();
    EXPECT_EQ(m0->getEMemFieldCount(), a + 1);
    EXPECT_EQ(m1->getEMemFieldCount(), b + 1);
    mMgr->doEMemOperation();
    EXPECT_EQ(m0->getEMemFieldCount(), a + 2);
    EXPECT_EQ(m1->getEMemFieldCount(), b + 2);
}

// While acquisition holds the resource mutex, neither suite has an E-MEM
// operation in that field.
TEST_F(EMemFieldStepTest, BusyResourceMutexSkipsBothSuites) {
    CFrFeatureMasterEMem* m0 = master(0);
    CFrFeatureMasterEMem* m1 = master(1);
    ASSERT_NE(m0, nullptr);
    ASSERT_NE(m1, nullptr);
    const unsigned long a = m0->getEMemFieldCount();
    const unsigned long b = m1->getEMemFieldCount();
    CSyncEvent held(false, true, nullptr);
    CSyncEvent done(false, true, nullptr);
    std::thread holder([&] {
        // The mutex is found by its name, which must be the one the manager locks. The first event
        // makes sure it is taken before the step runs, the second keeps it until the checks are
        // done.
        CSyncMutex assign(false, "ResourceAssign Mutex");
        assign.lock(-1);
        held.setEvent();
        done.lock(20000);
        assign.unlock();
    });
    ASSERT_TRUE(held.lock(20000));
    mMgr->doEMemOperation();
    EXPECT_EQ(m0->getEMemFieldCount(), a);
    EXPECT_EQ(m1->getEMemFieldCount(), b);
    // A command thread's wait times out and tests again.
    EXPECT_FALSE(m0->waitForFieldEnd(16));
    done.setEvent();
    // Without the join the holder might still own the mutex, and the next step would be skipped as
    // well.
    holder.join();
    mMgr->doEMemOperation();
    EXPECT_EQ(m0->getEMemFieldCount(), a + 1);
    EXPECT_EQ(m1->getEMemFieldCount(), b + 1);
}

}  // namespace

}  // namespace resource_field_steps_e_mem_test
