/*
 * Calls the static board-register helpers and reads back what they did through the HAD object with
 * the same board number, as a cached word or as a register. The HADs come from getInstance and are
 * shared, so what one call leaves behind is the starting point of the next expectation. The order
 * of steps inside a test therefore matters. The display test works on the controller's registers,
 * which the fixture reads through ctlrReg.
 */
#include "frame/api/HardwareSupport/BoardCSR.h"

#include <gtest/gtest.h>

#include "frame/api/HardwareSupport/VorqBoardHADs.h"

namespace board_csr_test {

namespace {

class BoardCSRTest : public testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        mCtlr = CFiCtlrHAD::getInstance();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(mCtlr, nullptr);
    }
    uint32_t ctlrReg(unsigned offset) { return mCtlr->ReadReg32(offset, 0xFFFFFFFF, 0); }
    CFiCtlrHAD* mCtlr = nullptr;
};

TEST_F(BoardCSRTest, RelaysLiveInTheInputBoardsHAD) {
    const ePrimaryInputBoard board = static_cast<ePrimaryInputBoard>(2);
    CFiInputHAD* had = CFiInputHAD::getInstance(2);
    CVideoInputBoardCSR::setRelay(board, 1);
    CVideoInputBoardCSR::setRelay(board, 12);
    CVideoInputBoardCSR::setRelay(board, 32);
    // The relay word is active low and relay numbers start at 1: relay n clears bit n - 1, so 1,
    // 12 and 32 clear bits 0, 11 and 31 of a word of ones.
    EXPECT_EQ(had->relayWord(), ~(1u | 1u << 11 | 1u << 31));
    CVideoInputBoardCSR::clrRelay(board, 33);
    CVideoInputBoardCSR::setRelay(board, 0);
    EXPECT_EQ(had->relayWord(), ~(1u | 1u << 11 | 1u << 31));
    // Only relays 1 to 8 open on reset; the word reaches register 48.
    had->enableUpdates();
    CVideoInputBoardCSR::resetRelayCtrl();
    EXPECT_EQ(had->relayWord(), ~(1u << 11 | 1u << 31));
    EXPECT_EQ(had->ReadReg32(CFiInputHAD::kRegRelay, 0xFFFFFFFF, 0), had->relayWord());
    // clrRelays takes a bit mask, not a relay number: bit 31 opens relay 32 and relay 12 stays
    // closed.
    CVideoInputBoardCSR::clrRelays(board, 1u << 31);
    EXPECT_EQ(had->relayWord(), ~(1u << 11));

    had->WriteReg8(CFiInputHAD::kRegGpiIn, 0x5A);
    EXPECT_EQ(CVideoInputBoardCSR::getGPIinBits(board), 0x5A);
    // An absent board is left alone.
    had->ResetHAD();
    CVideoInputBoardCSR::setRelay(board, 20);
    EXPECT_EQ(had->relayWord(), ~(1u << 11));
    EXPECT_EQ(CVideoInputBoardCSR::getGPIinBits(board), 0);
}

TEST_F(BoardCSRTest, ScalerSelectionsGoToTheModularBoardsRegisters) {
    const eModularIOBoard board = static_cast<eModularIOBoard>(3);
    CFiModIoHAD* had = CFiModIoHAD::getInstance(3);
    CModIoBoardCSR::setScalerClkRef(board, 2, kSelectorFrequency1);
    EXPECT_EQ(had->getClockSelector(), 1u << 4);
    EXPECT_EQ(had->ReadReg8(CFiModIoHAD::kRegClockSelect, 0xFF, 0), 1u << 4);
    CModIoBoardCSR::setScalerClkRef(board, 0, kSelectorFrequency1);
    CModIoBoardCSR::setScalerClkRef(board, 2, kSelectorFrequency0);
    CModIoBoardCSR::setScalerClkRef(board, 4, kSelectorFrequency1);
    // A scaler's selector bit is at twice its index, so scaler 2 has bit 4 and scaler 0 bit 0.
    // Scaler 2 went back to frequency 0 and index 4 changed nothing, which leaves bit 0.
    EXPECT_EQ(had->ReadReg8(CFiModIoHAD::kRegClockSelect, 0xFF, 0), 1u);

    CModIoBoardCSR::setScalerCableDriver(board, 3, true);
    CModIoBoardCSR::setScalerCableDriver(board, 1, true);
    CModIoBoardCSR::setScalerCableDriver(board, 1, false);
    CModIoBoardCSR::setScalerCableDriver(board, 7, true);
    EXPECT_EQ(had->ReadReg8(CFiModIoHAD::kRegCableDriver, 0xFF, 0), 1u << 3);
    EXPECT_EQ(had->ReadReg8(CFiModIoHAD::kRegClockSelect, 0xFF, 0), 1u);
}

TEST_F(BoardCSRTest, TheStartUpDisplayIsInTheControllersRegisters) {
    const unsigned base = CFiCtlrHAD::kRegDisplayPOST;
    // Each position has a register of its own, four bytes apart from base + 0x10. Position 3 is
    // the leftmost character and 0 the rightmost, so "^TM^" puts 'M' at position 1, where a
    // two-character PutString leaves it.
    auto position = [&](int p) { return static_cast<char>(ctlrReg(base + 0x10 + 4 * p)); };
    {
        CDisplayPOST display;
        display.PutChar('Z', 0);  // unbound: nothing
        EXPECT_EQ(position(0), 0);
        display.Init();
        EXPECT_EQ(ctlrReg(base), 1u);
        char shown[5];
        CDisplayPOST::shownGet(shown);
        EXPECT_STREQ(shown, "^TM^");
        display.PutString("AB");
        EXPECT_EQ(position(3), 'A');
        EXPECT_EQ(position(2), 'B');
        EXPECT_EQ(position(1), 'M');
        display.PutChar('Q', 4);
        display.PutChar('R', 5);
        EXPECT_EQ(position(4), 'Q');
        EXPECT_EQ(ctlrReg(base + 0x10 + 4 * 5), 0u);
        display.PutInt(12345);
        CDisplayPOST::shownGet(shown);
        // A number too large for the four positions shows as 9999 instead of being cut.
        EXPECT_STREQ(shown, "9999");
        display.PutHex(0xBEEF);
        CDisplayPOST::shownGet(shown);
        EXPECT_STREQ(shown, "BEEF");
    }
    // The inner block ends the display's life before this read: its destructor clears the enable
    // register that Init set to 1.
    EXPECT_EQ(ctlrReg(base), 0u);
}

}  // namespace

}  // namespace board_csr_test
