#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "emem/StartIDList.h"

namespace start_id_list_test {

namespace {

const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);
const SuiteIDType kSuite1 = static_cast<SuiteIDType>(1);
// The master E-MEM's device ID.
const CDeviceID kMaster(static_cast<eEMemLevel>(1));

class StartIDListTest : public ::testing::Test {
protected:
    CStartIDList mList{kMaster, kSuite0};
};

TEST_F(StartIDListTest, IdsStartAtOneAndGrow) {
    EXPECT_EQ(mList.getStartID(), 1u);
    EXPECT_EQ(mList.getStartID(), 2u);
    EXPECT_EQ(mList.getStartID(), 3u);
}

TEST_F(StartIDListTest, ZeroIsAlwaysReadyAndNeverQueued) {
    EXPECT_TRUE(mList.areAllLevelsReady(0));
    EXPECT_FALSE(mList.submitStartIDReady(0));
    testing::internal::CaptureStdout();
    mList.updateStartIDList(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// An ID is ready only between the drain after its submit and the end of
// that field.
TEST_F(StartIDListTest, SubmittedIdIsReadyForOneFieldAfterTheDrain) {
    const unsigned long a = mList.getStartID();
    const unsigned long b = mList.getStartID();
    ASSERT_TRUE(mList.submitStartIDReady(a));
    EXPECT_FALSE(mList.areAllLevelsReady(a));
    mList.updateStartIDList(false);
    EXPECT_TRUE(mList.areAllLevelsReady(a));
    EXPECT_FALSE(mList.areAllLevelsReady(b)) << "given out but not submitted";
    mList.clearList();
    EXPECT_FALSE(mList.areAllLevelsReady(a));
}

TEST_F(StartIDListTest, VerboseDrainNamesEachId) {
    mList.submitStartIDReady(mList.getStartID());
    mList.submitStartIDReady(mList.getStartID());
    testing::internal::CaptureStdout();
    mList.updateStartIDList(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "StartId: 1 popped from mpSubmittedStartIDFifo \n"
              "StartId: 2 popped from mpSubmittedStartIDFifo \n");
}

// The queue holds its whole capacity between two drains; the next submit is
// refused, reported and not made ready; after the drain there is room again.
TEST_F(StartIDListTest, FullQueueRefusesAndReportsTheSubmit) {
    std::vector<unsigned long> ids;
    for (unsigned long i = 0; i < CStartIDList::kQueueCapacity; ++i) {
        ids.push_back(mList.getStartID());
        ASSERT_TRUE(mList.submitStartIDReady(ids.back())) << "entry " << i;
    }
    const unsigned long refused = mList.getStartID();
    EXPECT_FALSE(mList.submitStartIDReady(refused));
    mList.updateStartIDList(false);
    for (unsigned long id : ids)
        ASSERT_TRUE(mList.areAllLevelsReady(id)) << id;
    EXPECT_FALSE(mList.areAllLevelsReady(refused));
    mList.clearList();
    const unsigned long again = mList.getStartID();
    EXPECT_TRUE(mList.submitStartIDReady(again));
    mList.updateStartIDList(false);
    EXPECT_TRUE(mList.areAllLevelsReady(again));
}

// Several command threads submit while the field task drains: nothing that
// fitted is lost, and every ID is ready in some field.
TEST_F(StartIDListTest, ConcurrentSubmitsAreAllDrained) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::atomic<int> refused{0};
    std::atomic<int> running{kThreads};
    std::vector<unsigned long> seen;
    std::vector<std::vector<unsigned long> > given(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const unsigned long id = mList.getStartID();
                given[t].push_back(id);
                if (!mList.submitStartIDReady(id))
                    ++refused;
            }
            --running;
        });
    }
    std::vector<bool> ready(kThreads * kEach + 1, false);
    auto field = [&] {
        mList.updateStartIDList(false);
        for (unsigned long id = 1; id < ready.size(); ++id)
            if (mList.areAllLevelsReady(id))
                ready[id] = true;
        mList.clearList();
    };
    while (running.load() > 0)
        field();
    for (auto& th : threads)
        th.join();
    field();
    EXPECT_EQ(refused.load(), 0);
    for (const auto& ids : given)
        for (unsigned long id : ids)
            EXPECT_TRUE(ready[id]) << id;
}

TEST(StartIDListNames, MutexCarriesTheSuiteName) {
    CStartIDList a(kMaster, kSuite0);
    CStartIDList b(kMaster, kSuite1);
    const std::string na = a.getMutexName();
    const std::string nb = b.getMutexName();
    EXPECT_EQ(na.rfind("EMEMStartIDMutex", 0), 0u) << na;
    EXPECT_GT(na.size(), std::string("EMEMStartIDMutex").size());
    EXPECT_NE(na, nb);
}

TEST_F(StartIDListTest, SelfTestPassesOnAFreshList) {
    testing::internal::CaptureStdout();
    const bool ok = unitTestCStartIDList(mList);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.rfind("Test1\n", 0), 0u);
    EXPECT_NE(out.find("First Test Done Passed"), std::string::npos);
    EXPECT_NE(out.find("\n\nTest2 Full Capacity \n"), std::string::npos);
    EXPECT_NE(out.find("Full Capacity Test Done Passed"), std::string::npos);
    const std::string filled = "Fifo Filled with " + std::to_string(CStartIDList::kQueueCapacity);
    EXPECT_NE(out.find(filled), std::string::npos);
    EXPECT_EQ(out.find("ERROR:"), std::string::npos);
}

}  // namespace

}  // namespace start_id_list_test
