/*
 * Checks the predefined routings of the modular I/O crosspoint by setting a scaler mode and
 * reading back which input feeds an output. Routes stay in the shared instances, so a later step
 * starts from what the earlier one left.
 */
#include "frame/api/HardwareSupport/FiModIOXpt.h"

#include <gtest/gtest.h>

#include <string>

namespace fi_mod_io_xpt_test {

namespace {

TEST(FiModIOXpt, PredefinedRoutings) {
    CFiModIOXpt* xpt = CFiModIOXpt::instance(3);
    ASSERT_NE(xpt, nullptr);
    EXPECT_EQ(CFiModIOXpt::instance(8), nullptr);
    xpt->setPredefinedXptMode(kScalerModeSetDef, 1);
    EXPECT_EQ(xpt->getXpoint(2), 2);  // BNCOut2 from ScalerIn2
    EXPECT_EQ(std::string(CFiModIOXpt::OutputNumberToName(2)), "BNCOut2     ");
    EXPECT_EQ(std::string(CFiModIOXpt::InputNumberToName(2)), "ScalerIn2  ");
    EXPECT_EQ(xpt->getXpoint(5), 13);
    EXPECT_EQ(xpt->getXpoint(10), 9);
    EXPECT_EQ(xpt->getXpoint(14), 6);
    // Outputs run from 0 to 15, so 16 is the first without a route and reads as 0xFF.
    EXPECT_EQ(xpt->getXpoint(16), 0xFF);

    // MatchDef insert routes as MatchDef.
    CFiModIOXpt* other = CFiModIOXpt::instance(4);
    xpt->setPredefinedXptMode(kScalerModeMatchDef, CFiModIOXpt::kAllChannels);
    // The two modes go to separate instances, so both routings exist at once and can be compared
    // output by output.
    other->setPredefinedXptMode(kScalerModeMatchDefInsert, CFiModIOXpt::kAllChannels);
    for (uint8_t out = 0; out < 16; ++out)
        EXPECT_EQ(xpt->getXpoint(out), other->getXpoint(out)) << int(out);
    // The BNC input goes through the scaler to the internal output.
    EXPECT_EQ(xpt->getXpoint(CFiModIOXpt::xptFromOutputNumber(CFiModIOXpt::kScaler)),
              CFiModIOXpt::xptFromInputNumber(CFiModIOXpt::kBNC));
    // Output and input names have their own numbering on the crosspoint, so both sides are
    // converted before they are compared.
    EXPECT_EQ(xpt->getXpoint(CFiModIOXpt::xptFromOutputNumber(CFiModIOXpt::kInternal)),
              CFiModIOXpt::xptFromInputNumber(CFiModIOXpt::kScaler));
    // The snapshot holds the MatchDef routing, which the refused call below must leave as it is.
    uint8_t before[16];
    for (uint8_t out = 0; out < 16; ++out)
        before[out] = xpt->getXpoint(out);
    xpt->setPredefinedXptMode(kScalerModeNone, 5);  // no such channel
    for (uint8_t out = 0; out < 16; ++out)
        EXPECT_EQ(xpt->getXpoint(out), before[out]);
    // No scaling: the scaler's output comes back on its own input.
    xpt->setPredefinedXptMode(kScalerModeNone, 0);
    EXPECT_EQ(xpt->getXpoint(CFiModIOXpt::xptFromOutputNumber(CFiModIOXpt::kScaler)),
              CFiModIOXpt::xptFromInputNumber(CFiModIOXpt::kScaler));
}

}  // namespace

}  // namespace fi_mod_io_xpt_test
