/*
 * Drives the serial functions that take a port number and checks them against the CUart objects
 * underneath. SerialCommHalInit makes the ports available, GetSerialConn hands out a channel, a
 * line can then be attached to it, and SerialOpen puts it to work. Port numbers 2 to 9 stand for
 * UARTs 0 to 7, so the tests subtract two wherever they look at both levels. The initialised state
 * and the channels outlive a single test, which is why the fixture shuts them down each time.
 */
#include "panellink/SerialComm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panellink/Uart.h"
#include "platform/SerialPort.h"

namespace serial_comm_test {

namespace {

// Static storage, so it outlasts the channels of every test; it goes in as both window arguments.
unsigned char gWindow[0x2000];

// The channels a test makes go with it, so the next one finds serial
// communication as start-up does.
class SerialComm : public testing::Test {
protected:
    // Runs after a failed ASSERT too, and after tests that never initialised anything, so the
    // shutdown has to accept having nothing to undo.
    void TearDown() override { SerialCommShutdown(); }
};

TEST_F(SerialComm, NothingIsAvailableBeforeStartUpInitialises) {
    EXPECT_FALSE(SerialCommIsInitialised());
    EXPECT_EQ(-2, SerialInit(3));
    EXPECT_EQ(nullptr, GetSerialConn(static_cast<eSerialPort>(3)));
}

TEST_F(SerialComm, PortsTwoToNineAreUartChannelsMadeOnce) {
    SerialCommHalInit(nullptr, gWindow, gWindow, 0);
    ASSERT_TRUE(SerialCommIsInitialised());
    // Two kinds of refusal: -2 for 0 and 1, which have no UART behind them, and -1 for numbers
    // outside 0 to 9.
    EXPECT_EQ(-2, SerialInit(0));
    EXPECT_EQ(-2, SerialInit(1));
    EXPECT_EQ(-1, SerialInit(10));
    EXPECT_EQ(-1, SerialInit(-1));
    EXPECT_TRUE(CUart::isInitialized());
    EXPECT_EQ(nullptr, GetSerialConn(static_cast<eSerialPort>(0)));
    EXPECT_EQ(nullptr, GetSerialConn(static_cast<eSerialPort>(10)));

    CSerialConn* three = GetSerialConn(static_cast<eSerialPort>(3));
    ASSERT_NE(nullptr, three);
    EXPECT_EQ(1, dynamic_cast<CUart*>(three)->getPort());
    EXPECT_EQ(three, GetSerialConn(static_cast<eSerialPort>(3)));
    // Success is the port's own number here, whereas SerialOpen reports success as 0.
    EXPECT_EQ(3, SerialInit(3));
    for (int port = 2; port <= 9; ++port) {
        auto* u = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(port)));
        ASSERT_NE(nullptr, u);
        EXPECT_EQ(port - 2, u->getPort());
    }
}

// An open channel goes with its service thread; the ports come back as new
// UARTs once initialised again.
TEST_F(SerialComm, ShutDownTakesTheOpenChannelsAway) {
    SerialCommHalInit(nullptr, gWindow, gWindow, 0);
    auto* u = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(6)));
    ASSERT_NE(nullptr, u);
    std::unique_ptr<plat::SerialPort> mine, far;
    plat::makeSerialLoopbackPair(&mine, &far);
    // The UART takes over its end of the pair. This has to come before SerialOpen, because a
    // channel opened without a line gets a pseudo-terminal instead.
    ASSERT_TRUE(u->attachLine(std::move(mine)));
    ASSERT_EQ(0, SerialOpen(6));
    ASSERT_EQ(u, CUart::getOpenPort(4));

    // From here on u is not used again; the port is looked up afresh.
    SerialCommShutdown();
    EXPECT_FALSE(SerialCommIsInitialised());
    EXPECT_FALSE(CUart::isInitialized());
    EXPECT_EQ(nullptr, CUart::getOpenPort(4));
    EXPECT_EQ(nullptr, GetSerialConn(static_cast<eSerialPort>(6)));
    EXPECT_EQ(-2, SerialOpen(6));

    SerialCommHalInit(nullptr, gWindow, gWindow, 0);
    auto* again = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(6)));
    ASSERT_NE(nullptr, again);
    EXPECT_FALSE(again->isOpen());
    EXPECT_TRUE(CUart::isInitialized());
}

// Nothing is initialised here, so even port 4 has no channel. Open answers -2, close and ioctl -1,
// and read, write and the timeout setters 0.
TEST_F(SerialComm, CallsOnAPortWithoutUartFailWithTheirOwnResults) {
    char data[4] = {};
    EXPECT_EQ(-2, SerialOpen(4));
    EXPECT_EQ(0, SerialRead(4, data, 4));
    EXPECT_EQ(0, SerialWrite(4, data, 4));
    EXPECT_EQ(-1, SerialClose(4));
    EXPECT_EQ(-1, SerialIoctl(4, kSerialFlowControl, 1));
    EXPECT_FALSE(IsReadReady(4));
    EXPECT_FALSE(IsWriteReady(4));
    EXPECT_FALSE(IsTxEmpty(4));
    EXPECT_EQ(0, SetRecvTimeout(4, 10));
    EXPECT_EQ(0, SetSendTimeout(4, 10));
    // Numbers out of range get the same results as a port without a channel, unlike in SerialInit.
    EXPECT_EQ(-2, SerialOpen(42));
    EXPECT_EQ(0, SerialRead(-7, data, 4));
}

TEST_F(SerialComm, EveryChannelOpensAndClosesOnItsOwnLine) {
    SerialCommHalInit(nullptr, gWindow, gWindow, 0);
    // Indexed by port number, so slots 0 and 1 stay empty.
    std::vector<std::unique_ptr<plat::SerialPort>> far(10);
    for (int port = 2; port <= 9; ++port) {
        auto* u = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(port)));
        ASSERT_NE(nullptr, u);
        std::unique_ptr<plat::SerialPort> mine;
        plat::makeSerialLoopbackPair(&mine, &far[port]);
        ASSERT_TRUE(u->attachLine(std::move(mine)));
        ASSERT_EQ(0, SerialOpen(port));
        EXPECT_EQ(u, CUart::getOpenPort(port - 2));
    }
    // All eight channels are open before the first byte moves, so crossed lines would show: port 5
    // sends 'p' and '5', and any other digit at its far end fails.
    for (int port = 2; port <= 9; ++port) {
        SCOPED_TRACE(port);
        SetSendTimeout(port, 2000);
        SetRecvTimeout(port, 2000);
        char msg[2] = {'p', static_cast<char>('0' + port)};
        EXPECT_EQ(2, SerialWrite(port, msg, 2));
        EXPECT_TRUE(IsWriteReady(port));
        EXPECT_TRUE(IsTxEmpty(port));
        uint8_t b[4], s[4];
        ASSERT_GT(far[port]->wait(true, false, 2000), 0);
        ASSERT_EQ(2, far[port]->readSome(b, s, 4));
        EXPECT_EQ(static_cast<uint8_t>('0' + port), b[1]);

        const uint8_t reply[] = {'r', static_cast<uint8_t>(port)};
        ASSERT_EQ(2, far[port]->writeSome(reply, 2));
        char in[8] = {};
        int got = 0;
        // One read may return only part of the reply, so the bytes are gathered over at most ten
        // reads.
        for (int tries = 0; got < 2 && tries < 10; ++tries) {
            int n = SerialRead(port, in + got, 8 - got);
            ASSERT_GE(n, 0);
            got += n;
        }
        EXPECT_EQ(2, got);
        EXPECT_EQ(port, in[1]);
        EXPECT_FALSE(IsReadReady(port));
    }
    for (int port = 2; port <= 9; ++port) {
        EXPECT_EQ(0, SerialClose(port));
        EXPECT_EQ(nullptr, CUart::getOpenPort(port - 2));
        char msg[1] = {'x'};
        EXPECT_EQ(0, SerialWrite(port, msg, 1));  // closed
    }
}

// The limit is exact: 1028 bytes go through, while 1029 are refused as a whole with -2 and not cut
// down to fit.
TEST_F(SerialComm, WritesAboveTheFacadeLimitAreRefused) {
    SerialCommHalInit(nullptr, gWindow, gWindow, 0);
    auto* u = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(2)));
    ASSERT_NE(nullptr, u);
    std::unique_ptr<plat::SerialPort> mine, far;
    plat::makeSerialLoopbackPair(&mine, &far, 8192);
    u->attachLine(std::move(mine));
    ASSERT_EQ(0, SerialOpen(2));
    SetSendTimeout(2, 5000);
    std::vector<char> data(1029, 'd');
    EXPECT_EQ(-2, SerialWrite(2, data.data(), 1029));
    EXPECT_EQ(1028, SerialWrite(2, data.data(), 1028));
}

TEST_F(SerialComm, WithoutAnAttachedLineAChannelGetsAPseudoTerminal) {
    SerialCommHalInit(nullptr, gWindow, gWindow, 0);
    auto* u = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(5)));
    ASSERT_NE(nullptr, u);
    ASSERT_EQ(0, SerialOpen(5));
    std::string path = u->getLineName();
    ASSERT_FALSE(path.empty());
    std::string error;
    std::unique_ptr<plat::SerialPort> peer = plat::openSerialDevice(path.c_str(), &error);
    ASSERT_TRUE(peer) << error;
    SetSendTimeout(5, 2000);
    // A terminal in its usual cooked mode would send the newline as CR LF, and 0xDB has its top
    // bit set; both arriving unchanged shows a raw eight-bit line.
    char msg[3] = {'a', '\n', static_cast<char>(0xDB)};
    EXPECT_EQ(3, SerialWrite(5, msg, 3));
    std::vector<uint8_t> got;
    uint8_t b[8], s[8];
    // Up to 100 waits of 20 ms, about two seconds, since the bytes may arrive in pieces.
    for (int tries = 0; got.size() < 3 && tries < 100; ++tries) {
        if (peer->wait(true, false, 20) > 0) {
            long n = peer->readSome(b, s, 8);
            got.insert(got.end(), b, b + (n > 0 ? n : 0));
        }
    }
    EXPECT_EQ((std::vector<uint8_t>{'a', '\n', 0xDB}), got);
    EXPECT_EQ(0, SerialClose(5));
}

}  // namespace

}  // namespace serial_comm_test
