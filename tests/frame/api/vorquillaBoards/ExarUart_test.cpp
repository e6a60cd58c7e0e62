#include "frame/api/vorquillaBoards/ExarUart.h"

#include <gtest/gtest.h>

namespace exar_uart_test {

namespace {

typedef CUartPortModeIF::eUartPortModes Mode;
Mode M(int m) {
    return static_cast<Mode>(m);
}

TEST(ExarUart, PortModesShareTheirRegisterTwoBitsAPort) {
    CExarUart* uart = CExarUart::getInstance();
    ASSERT_TRUE(uart->isPresent());
    EXPECT_EQ(CUartPortModeIF::getInstance(), uart);
    uart->setPortMode(5, M(2));
    EXPECT_EQ(uart->xrReadReg(0, 0x96), 0x08);
    uart->setPortMode(4, M(1));
    EXPECT_EQ(uart->xrReadReg(0, 0x96), 0x09);
    uart->xrWriteReg(0, 0x90, 0x3F);
    uart->setPortMode(3, M(1));
    EXPECT_EQ(uart->xrReadReg(0, 0x90), 0x7F);
    // Mode 3 and ports above 7 leave the registers alone.
    uart->setPortMode(3, M(3));
    uart->setPortMode(8, M(2));
    EXPECT_EQ(uart->xrReadReg(0, 0x90), 0x7F);
    EXPECT_EQ(uart->xrReadReg(0, 0x96), 0x09);
    uartPortMode(2, 'x');
    EXPECT_EQ(uart->xrReadReg(0, 0x90), 0x4F);
    uartPortMode(2, 'b');
    EXPECT_EQ(uart->xrReadReg(0, 0x90), 0x5F);
    uartPortMode(2, 't');
    EXPECT_EQ(uart->xrReadReg(0, 0x90), 0x6F);
}

TEST(ExarUart, ChannelAddressingAndReset) {
    CExarUart* uart = CExarUart::getInstance();
    const unsigned char* bar = static_cast<const unsigned char*>(uart->GetBar());
    uart->Reset(3);
    EXPECT_EQ(bar[0x0C8A], 0x08);
    uart->WriteReg8(0x1C80, 0x5A);
    EXPECT_EQ(uart->xrReadReg(7, 0x80), 0x5A);
    EXPECT_EQ(uart->GetIntStatusAddr(), static_cast<const void*>(bar + 0x80));
    uart->WriteReg32(0x10, 0x12345678u);
    EXPECT_EQ(uart->ReadReg32(0x10, 0x0000FF00u, 8), 0x56u);
    EXPECT_EQ(uart->ReadReg16(0x12), 0x1234);
}

TEST(ExarUart, AccessesOutsideTheWindowAreRefused) {
    CExarUart* uart = CExarUart::getInstance();
    const unsigned char* bar = static_cast<const unsigned char*>(uart->GetBar());
    uart->WriteReg8(0x1FFF, 0x77);
    EXPECT_EQ(uart->ReadReg8(0x1FFF), 0x77);
    uart->WriteReg32(0x1FFE, 0xFFFFFFFFu);
    EXPECT_EQ(bar[0x1FFE], 0);
    EXPECT_EQ(uart->ReadReg32(0x1FFE), 0u);
    uart->WriteReg8(0x2000, 1);
    EXPECT_EQ(uart->ReadReg8(0x2000), 0);
    EXPECT_EQ(uart->xrReadReg(8, 0), 0);
    unsigned char big[16] = {};
    EXPECT_EQ(uart->WriteBlock(0xFFFFFFF8u, sizeof big, big), 0);
}

TEST(ExarUart, DumpListsEveryChannel) {
    testing::internal::CaptureStdout();
    dumpUartRegs();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Name    = Exar 17v358\n"), std::string::npos);
    EXPECT_NE(out.find("UART 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 80 \n"),
              std::string::npos);
    EXPECT_NE(out.find("\n 7   "), std::string::npos);
}

}  // namespace

}  // namespace exar_uart_test
