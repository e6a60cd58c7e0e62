/*
 * Puts raw bytes into the boards' GPI input registers and reads them back through the relay
 * interface as one 40-bit value and as single relays numbered from 1.
 */
#include "frame/api/vorquillaHAL/GPIInServices.h"

#include <gtest/gtest.h>

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"

namespace gpi_in_services_test {

namespace {

void setInputs(int board, uint8_t bits) {
    CFiInputHAD::getInstance(board)->WriteReg8(CFiInputHAD::kRegGpiIn, bits);
}

TEST(GPIInServices, InputsAreActiveLowBitsOfTheBoardBytes) {
    for (int b = 0; b < 5; ++b)
        setInputs(b, 0xFF);
    CGPIInServices gpi;
    EXPECT_EQ(gpi.getNRelays(), 40u);
    EXPECT_EQ(gpi.getBitArrayValue(), 0xFFFFFFFFFFull);

    setInputs(4, 0xFE);
    // Board b supplies bits 8b to 8b+7, so relay 33 is board 4's bit 0; 0xFE clears that bit, and
    // a clear bit reads as closed.
    EXPECT_TRUE(gpi.isRelayClosed(33));
    EXPECT_FALSE(gpi.isRelayClosed(34));
    setInputs(4, 0xFF);

    for (int b = 0; b < 5; ++b)
        setInputs(b, 0);
    setInputs(3, 0x80);
    EXPECT_EQ(gpi.getBitArrayValue(), 1ull << 31);
    EXPECT_FALSE(gpi.isRelayClosed(32));
    EXPECT_TRUE(gpi.isRelayClosed(31));
    // Numbers outside 1 to 40 read open, even with nearly every input low.
    for (int n : {0, 41, -5})
        EXPECT_FALSE(gpi.isRelayClosed(n)) << n;
}

TEST(GPIInServices, AnAbsentBoardReadsNoInputs) {
    setInputs(2, 0xFF);
    CFiInputHAD::getInstance(2)->ResetHAD();
    EXPECT_EQ(CVideoInputBoardCSR::getGPIinBits(static_cast<ePrimaryInputBoard>(2)), 0);
    EXPECT_EQ(CVideoInputBoardCSR::getGPIinBits(static_cast<ePrimaryInputBoard>(5)), 0);
}

}  // namespace

}  // namespace gpi_in_services_test
