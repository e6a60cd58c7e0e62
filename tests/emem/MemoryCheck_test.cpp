#include "emem/MemoryCheck.h"

#include <gtest/gtest.h>

#include "api/cpi/CPIDParamRegistry.h"
#include "suites/FrFeatureSysState.h"

namespace {

const CDeviceID kDid(static_cast<eSystemComponents>(1), static_cast<SuiteIDType>(0),
                     static_cast<eCopySwapObjID>(0));

}  // namespace

// The check is made by the system state feature and reports the free share
// of the E-MEM budget there, as panels read it.
TEST(MemoryCheck, ReportsTheFreeShareToTheSystemState) {
    CCPIDParamRegistry registry;
    testing::internal::CaptureStdout();
    CFrFeatureSysState state(kDid, nullptr, &registry);
    testing::internal::GetCapturedStdout();
    CMemoryCheck* check = state.getMemoryCheck();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(CMemoryCheck::getInstance(), check);

    check->computeAvailMemory();
    EXPECT_FLOAT_EQ(state.getMemAvailable(), 1.0f);

    CMemoryCheck::addStorage(3, 1000, CMemoryCheck::kBudgetBytes / 4);
    // Reading the value through the panel path recomputes it first.
    EXPECT_NE(state.getTargetObjPtr(kPIDMemAvail, kDid.getID(), -1), nullptr);
    EXPECT_FLOAT_EQ(state.getMemAvailable(), 0.75f);
    EXPECT_EQ(check->getParamCount(), 3);
    EXPECT_EQ(check->getCellCount(), 1000);

    // More than the budget reads as none left; freeing brings it back.
    CMemoryCheck::addStorage(0, 0, CMemoryCheck::kBudgetBytes);
    check->computeAvailMemory();
    EXPECT_FLOAT_EQ(state.getMemAvailable(), 0.0f);
    CMemoryCheck::addStorage(-3, -1000, -CMemoryCheck::kBudgetBytes * 5 / 4);
    testing::internal::CaptureStdout();
    EXPECT_EQ(check->displayMemory(), 0);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    check->computeAvailMemory();
    EXPECT_FLOAT_EQ(state.getMemAvailable(), 1.0f);
}
