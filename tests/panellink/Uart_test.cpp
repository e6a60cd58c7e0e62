/*
 * Tests the serial port class CUart, its byte queue CQueue and its binding to a parameter object
 * and a controller, all without hardware. A loopback pair stands in for the cable: the UART owns
 * one end, and the test writes, reads and injects line errors at the other. Data passes from the
 * far end through the line into the receive queue and out by read(), and the opposite way for
 * write(). A line must be attached before the port is opened, and time-outs are set short enough
 * that a failing test ends instead of hanging.
 */
#include "panellink/Uart.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "panellink/SerialPortParamIF.h"

namespace uart_test {

namespace {

// The i / 256 term shifts the sequence by one in each block of 256, so a lost or repeated block
// shows up: index 0 gives 0, while index 256 gives 1792 + 1, which is 1 after masking. From 142
// bytes on the pattern also contains the escape byte 0xDB, at index 141 (987 & 0xFF).
std::vector<unsigned char> pattern(long n) {
    std::vector<unsigned char> v(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>((i * 7 + i / 256) & 0xFF);
    return v;
}

// Reads from the far end of a loopback line until n entries came or about
// ms passed.
std::vector<uint8_t> readLine(plat::SerialPort& p, long n, int32_t ms = 3000) {
    std::vector<uint8_t> out;
    uint8_t b[256], s[256];
    // A turn that finds data uses up a try as well, so the default of 3000 ms allows 150 turns.
    // One turn can add up to 256 bytes, so the result may be longer than n.
    for (int tries = ms / 20; static_cast<long>(out.size()) < n && tries > 0; --tries) {
        if (p.wait(true, false, 20) <= 0)
            continue;
        long got = p.readSome(b, s, 256);
        out.insert(out.end(), b, b + (got > 0 ? got : 0));
    }
    return out;
}

// The line may take just a part of the data, so sent marks where the next write goes on. A wait
// that ends with 0 is no failure and the loop tries again. The assertions need a void function,
// and a failing one leaves this helper but not the calling test.
void sendLine(plat::SerialPort& p, const std::vector<uint8_t>& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ASSERT_GE(p.wait(false, true, 1000), 0);
        long n = p.writeSome(data.data() + sent, static_cast<long>(data.size() - sent));
        ASSERT_GE(n, 0);
        sent += static_cast<size_t>(n);
    }
}

// Reads exactly n bytes through a UART (each read bounded by its time-out).
std::vector<unsigned char> readUart(CUart& u, long n) {
    std::vector<unsigned char> out;
    unsigned char buf[700];
    // A read of 0 is a time-out and is tried again, up to 1000 reads in all, while a negative
    // result ends the loop and leaves the bytes gathered so far. Each read asks for 700 bytes
    // however few are still wanted, so exactly n come back because the callers have no more than n
    // on the line.
    for (int reads = 0; static_cast<long>(out.size()) < n && reads < 1000; ++reads) {
        long got = u.read(buf, sizeof buf);
        if (got < 0)
            break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

// A UART on one end of a loopback line; the test holds the other end.
struct UartOnLoopback {
    explicit UartOnLoopback(int channel = 0, long capacity = 4096) : far(), uart(channel) {
        std::unique_ptr<plat::SerialPort> mine;
        // Both ends are made together with room for capacity bytes. The finite time-outs replace
        // the unlimited ones a new CUart starts with, so a missing byte fails the test and does
        // not block it.
        plat::makeSerialLoopbackPair(&mine, &far, capacity);
        uart.attachLine(std::move(mine));
        uart.setRecvTimeout(2000);
        uart.setSendTimeout(5000);
    }
    // Members are destroyed in reverse order of declaration, so this one has to stay above uart.
    std::unique_ptr<plat::SerialPort> far;  // outlives the UART
    CUart uart;
};

TEST(CQueue, HoldsAtMostOneLessThanItsSizeAndWrapsAround) {
    CQueue q;
    EXPECT_TRUE(q.queueEmpty());
    EXPECT_EQ(-1, q.queueExtract());
    for (int i = 0; i < QSize - 1; ++i)
        ASSERT_EQ(0, q.queueInsert(static_cast<unsigned char>(i)));
    EXPECT_EQ(-1, q.queueInsert(1));
    EXPECT_TRUE(q.queueFull());
    EXPECT_EQ(QSize - 1, q.queueStatus());
    // A pair is refused as a whole when it does not fit, so no lone first half is left behind.
    EXPECT_EQ(-1, q.queueInsertPair(1, 2));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(i, q.queueExtract());
    // The ten bytes just taken out make room for exactly five pairs, so the queue is full again
    // and the new bytes must reuse the freed slots.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(0, q.queueInsertPair(0xDB, static_cast<unsigned char>(i)));
    EXPECT_EQ(QSize - 1, q.queueStatus());
    // The values went in as unsigned char, so beyond 255 they come back modulo 256.
    for (int i = 10; i < QSize - 1; ++i)
        ASSERT_EQ(i & 0xFF, q.queueExtract());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(0xDB, q.queueExtract());
        EXPECT_EQ(i, q.queueExtract());
    }
    EXPECT_TRUE(q.queueEmpty());
    q.queueInsert(3);
    q.flushQueue();
    EXPECT_EQ(0, q.queueStatus());
}

TEST(CUart, ConstructsClosedWithUnlimitedTimeOutsAndNoLine) {
    CUart u(3);
    EXPECT_EQ(-1, u.getRecvTimeout());
    EXPECT_EQ(-1, u.getSendTimeout());
    EXPECT_FALSE(u.isOpen());
    EXPECT_FALSE(u.isTxEmpty());
    EXPECT_EQ(0, u.close());
    unsigned char b[4] = {1, 2, 3, 4};
    // With the port closed, write and read return 0 at once, even though both time-outs are
    // unlimited.
    EXPECT_EQ(0, u.write(b, 4));
    EXPECT_EQ(0, u.read(b, 4));
    // The channel number is checked when the port is opened, not when it is constructed.
    CUart bad(8);
    EXPECT_EQ(-2, bad.open());
}

TEST(CUart, BaudRateCodes) {
    // The position in the table is the code: code 3 stands for 19200. Codes on either side of 0 to
    // 7 give 0.
    const long expected[] = {2400, 4800, 9600, 19200, 38400, 57600, 76800, 115200};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(expected[code], CUart::getBaudRate(static_cast<eSerialPortBaudrate>(code)));
    EXPECT_EQ(0, CUart::getBaudRate(static_cast<eSerialPortBaudrate>(8)));
    EXPECT_EQ(0, CUart::getBaudRate(static_cast<eSerialPortBaudrate>(-1)));
}

// Two UARTs joined by a loopback line, the writer and reader on their own
// threads; writes longer than the transmit queue complete while draining.
TEST(CUart, WritesAndReadsOfEverySizeFromOneTo4096Bytes) {
    std::unique_ptr<plat::SerialPort> a, b;
    plat::makeSerialLoopbackPair(&a, &b);
    CUart tx(0), rx(1);
    tx.attachLine(std::move(a));
    rx.attachLine(std::move(b));
    tx.setSendTimeout(10000);
    rx.setRecvTimeout(5000);
    ASSERT_EQ(0, tx.open());
    ASSERT_EQ(0, rx.open());
    for (long n : {1L, 2L, 255L, 256L, 1022L, 1023L, 1024L, 1028L, 2047L, 4096L}) {
        SCOPED_TRACE(n);
        std::vector<unsigned char> data = pattern(n);
        std::vector<unsigned char> got;
        // The reader has to run beside the write: a write that exceeds the transmit queue cannot
        // finish until the far side takes bytes off the line.
        std::thread reader([&] { got = readUart(rx, n); });
        EXPECT_EQ(n, tx.write(data.data(), n));
        reader.join();
        EXPECT_EQ(data, got);
        EXPECT_TRUE(tx.isWriteReady(0));
    }
    EXPECT_TRUE(tx.isTxEmpty());
    EXPECT_EQ(0, tx.close());
    EXPECT_EQ(0, rx.close());
}

TEST(CUart, EscapeByteIsReadBackOnceAndLineErrorsSplitReads) {
    UartOnLoopback t;
    ASSERT_EQ(0, t.uart.open());
    // 0xDB is also the escape byte, so a received one must come out as a single data byte and not
    // as the start of an error mark.
    sendLine(*t.far, {0xDB, 'a', 'b'});
    EXPECT_EQ((std::vector<unsigned char>{0xDB, 'a', 'b'}), readUart(t.uart, 3));

    // Three data bytes, a framing error, one more byte.
    sendLine(*t.far, {'x', 'y', 'z'});
    ASSERT_TRUE(plat::sendLoopbackLineError(t.far.get(), plat::kLineFraming));
    sendLine(*t.far, {'w'});
    // Although readUart asks for 700 bytes, the read stops in front of the error and does not
    // deliver 'w' with the others.
    std::vector<unsigned char> first = readUart(t.uart, 3);
    EXPECT_EQ((std::vector<unsigned char>{'x', 'y', 'z'}), first);
    // The error waits for the next read whether or not it was seen yet.
    unsigned char buf[8];
    long r = t.uart.read(buf, sizeof buf);
    EXPECT_EQ(-1, r);
    EXPECT_EQ(plat::kLineFraming, t.uart.GetLastError());
    EXPECT_FALSE(t.uart.BreakInterrupt());
    // The error is reported once. The next read goes on with the byte behind it and clears the
    // last error, while the framing count stays.
    EXPECT_EQ(1, t.uart.read(buf, sizeof buf));
    EXPECT_EQ('w', buf[0]);
    EXPECT_EQ(0, t.uart.GetLastError());
    EXPECT_EQ(1, t.uart.getFramingCount());

    // One report can carry several flags, and each flag raises its own counter.
    ASSERT_TRUE(plat::sendLoopbackLineError(t.far.get(), plat::kLineBreak | plat::kLineOverrun));
    EXPECT_EQ(-1, t.uart.read(buf, sizeof buf));
    EXPECT_TRUE(t.uart.BreakInterrupt());
    EXPECT_EQ(1, t.uart.getBreakCount());
    EXPECT_EQ(1, t.uart.getOverrunCount());
}

TEST(CUart, ReceivedBytesBeyondTheQueueWaitOnTheLineAndNoneIsLost) {
    // The line has room for all 3000 bytes, so sendLine can finish before the first read on this
    // same thread.
    UartOnLoopback t(0, 8192);
    ASSERT_EQ(0, t.uart.open());
    std::vector<uint8_t> data(3000);
    // Escape bytes are put at 0, 251, 502 and so on up to 2761. As 251 does not divide 256, they
    // fall at shifting offsets, which tests escapes at many places of the queue.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i % 251 == 0 ? 0xDB : i & 0xFF);
    sendLine(*t.far, data);
    std::vector<unsigned char> got = readUart(t.uart, 3000);
    EXPECT_EQ(std::vector<unsigned char>(data.begin(), data.end()), got);
}

TEST(CUart, TimeOutsBoundReadsAndWrites) {
    // A line of 16 bytes fills at once, so the writes below have to stop with most of their data
    // unsent.
    UartOnLoopback t(0, 16);
    t.uart.setRecvTimeout(30);
    t.uart.setSendTimeout(100);
    ASSERT_EQ(0, t.uart.open());
    unsigned char buf[64];
    EXPECT_EQ(0, t.uart.read(buf, sizeof buf));
    EXPECT_EQ(0, t.uart.GetLastError());

    // Nobody reads the far end: the line fills and the write gives up.
    std::vector<unsigned char> data = pattern(2000);
    EXPECT_EQ(-1, t.uart.write(data.data(), 2000));

    // Without a send time-out the write is still bounded by the line time.
    t.uart.setSendTimeout(-1);
    t.uart.ioctl(kSerialBaudRateCode, kBaud115200);
    // With ten bits to a byte, 2000 bytes at 115200 baud take about 174 ms, so a bound under 1500
    // ms still leaves room for delays.
    EXPECT_LT(t.uart.defaultSendBoundMs(2000), 1500);
    EXPECT_EQ(-1, t.uart.write(data.data(), 2000));

    // What was queued is not thrown away: it goes once the peer reads.
    std::vector<uint8_t> drained = readLine(*t.far, 1000);
    ASSERT_GE(drained.size(), 1000u);
    // The bytes of the first write were queued first, so the drained data must begin like the
    // pattern even though a second write followed.
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(data[i], drained[i]) << i;
}

TEST(CUart, PeerXoffSuspendsSendingAndXonResumesIt) {
    UartOnLoopback t;
    t.uart.ioctl(kSerialFlowControl, 1);
    ASSERT_EQ(0, t.uart.open());
    // The XOFF is taken before the data byte behind it.
    sendLine(*t.far, {CUart::kXoff, 'k'});
    // Getting 'k' alone shows that the XOFF was kept out of the data. It also proves that the XOFF
    // has been handled, so the write below is sure to meet a suspended sender.
    EXPECT_EQ(std::vector<unsigned char>{'k'}, readUart(t.uart, 1));

    t.uart.setSendTimeout(100);
    unsigned char msg[] = {'h', 'i'};
    EXPECT_EQ(-1, t.uart.write(msg, 2));
    // The failed write has put nothing on the line.
    EXPECT_EQ(0, t.far->wait(true, false, 0));

    sendLine(*t.far, {CUart::kXon});
    // There is no second write: these are the bytes that the timed-out one left in the queue.
    EXPECT_EQ((std::vector<uint8_t>{'h', 'i'}), readLine(*t.far, 2));
}

TEST(CUart, AFillingReceiveQueueStopsThePeerAndReadingLetsItGoOn) {
    UartOnLoopback t;
    t.uart.ioctl(kSerialFlowControl, 1);
    ASSERT_EQ(0, t.uart.open());
    // Nobody reads the UART yet, so the 800 bytes pile up until it sends XOFF by itself. Reading
    // them all brings the fill level down again, and XON follows.
    sendLine(*t.far, std::vector<uint8_t>(800, 'q'));
    EXPECT_EQ(std::vector<uint8_t>{CUart::kXoff}, readLine(*t.far, 1));
    EXPECT_EQ(800u, readUart(t.uart, 800).size());
    EXPECT_EQ(std::vector<uint8_t>{CUart::kXon}, readLine(*t.far, 1));
}

TEST(CUart, CloseReleasesABlockedReaderAndReopenKeepsTheLine) {
    UartOnLoopback t;
    t.uart.setRecvTimeout(-1);
    ASSERT_EQ(0, t.uart.open());
    // Opening a port that is already open succeeds and changes nothing the test can see.
    EXPECT_EQ(0, t.uart.open());
    EXPECT_EQ(&t.uart, CUart::getOpenPort(0));
    long result = 99;
    std::thread reader([&] {
        unsigned char b[4];
        result = t.uart.read(b, 4);
    });
    // The close may come before the reader has entered read(). Both orders give 0, since a read on
    // a closed port returns 0 too.
    EXPECT_EQ(0, t.uart.close());
    reader.join();
    EXPECT_EQ(0, result);
    EXPECT_EQ(nullptr, CUart::getOpenPort(0));
    EXPECT_EQ("loopback", t.uart.getLineName());

    // A reset opens the closed port on the line it kept. The unlimited time-out is then replaced
    // so that a missing byte cannot block the test.
    EXPECT_EQ(0, t.uart.resetTransport());
    t.uart.setRecvTimeout(2000);
    sendLine(*t.far, {'r'});
    EXPECT_EQ(std::vector<unsigned char>{'r'}, readUart(t.uart, 1));
    EXPECT_FALSE(t.uart.attachLine(nullptr));  // not while open
}

TEST(CUart, IoctlSetsTheLineAndModes) {
    CUart u(2);
    u.ioctl(kSerialBaudRateCode, kBaud38400);
    // These are codes and not counts: data bits code 2 selects 7 bits.
    u.ioctl(kSerialDataBitsCode, 2);
    u.ioctl(kSerialStopBitsCode, 2);
    u.ioctl(kSerialParityCode, kParityOdd);
    u.ioctl(kSerialTxRxCtrlMode, 1);
    u.ioctl(kSerialFlowControl, 1);
    plat::SerialLineSettings s = u.getLineSettings();
    EXPECT_EQ(38400, s.baud);
    EXPECT_EQ(7, s.dataBits);
    EXPECT_EQ(2, s.stopBits);
    EXPECT_EQ(plat::kSerialParityOdd, s.parity);
    EXPECT_TRUE(u.isTxRxCtrlMode());
    EXPECT_TRUE(u.isFlowControlOn());
    // Values out of range leave the setting; unknown codes are accepted.
    u.ioctl(kSerialDataBitsCode, 9);
    // This setting takes the rate itself, whereas kSerialBaudRateCode above takes an enumeration
    // value.
    u.ioctl(kSerialBaudRate, 115200);
    u.ioctl(static_cast<eSerialCtrlInfo>(99), 1);
    EXPECT_EQ(7, u.getLineSettings().dataBits);
    EXPECT_EQ(115200, u.getLineSettings().baud);
    u.ioctl(kSerialFlowControl, 0);
    EXPECT_FALSE(u.isFlowControlOn());
}

// ---- CSerialConn binding to parameters and controller ----------------------

struct FakeParams : CSerialPortParamIF {
    bool getFlowControl() override { return flow; }
    DuplexMode getDuplexMode() override { return kFullDuplexMode; }
    TxRxCtrlMode getTxRxCtrlMode() override { return kTxRxCtrlOn; }
    bool getLoopBack() override { return false; }
    long getRecvTimeout() override { return recvTimeout; }
    long getSendTimeout() override { return 700; }
    int getDirection() override { return 0; }
    eSerialPortBaudrate getBaudRate() override { return baud; }
    ParityBit getParity() override { return kParityEven; }
    int getDataBits() override { return 3; }
    int getStopBits() override { return 0; }
    eSerialPort getPortNumber() override { return kSerialPortNone; }
    // Shows the test whom the base class would notify, so registering and unregistering can be
    // checked.
    CSerialPortNotificationIF* target() const { return mpNotify; }
    bool flow = true;
    long recvTimeout = 250;
    eSerialPortBaudrate baud = kBaud19200;
};

struct FakeController : CPortControllerIF {
    // The answer goes back through ok, and the counters show how often each call was made.
    void portIsShuttingDownForParamUpdate(bool& ok) override {
        ++asked;
        ok = allow;
    }
    void portRestartedAfterParamUpdate() override { ++restarted; }
    bool allow = true;
    int asked = 0;
    int restarted = 0;
};

TEST(CSerialConn, OpenAppliesTheParametersAndRegistersForChanges) {
    UartOnLoopback t;
    FakeParams params;
    FakeController ctrl;
    ASSERT_EQ(0, t.uart.open(&ctrl, &params));
    EXPECT_TRUE(t.uart.isOpen());
    EXPECT_EQ(250, t.uart.getRecvTimeout());
    EXPECT_EQ(700, t.uart.getSendTimeout());
    EXPECT_EQ(19200, t.uart.getLineSettings().baud);
    EXPECT_EQ(plat::kSerialParityEven, t.uart.getLineSettings().parity);
    EXPECT_TRUE(t.uart.isFlowControlOn());
    EXPECT_TRUE(t.uart.isTxRxCtrlMode());
    EXPECT_EQ(static_cast<CSerialPortNotificationIF*>(&t.uart), params.target());

    // A change: asked, closed, re-applied, reopened, told.
    params.baud = kBaud9600;
    params.recvTimeout = 40;
    // Changing the fields has no effect by itself. The UART reads them again when it is notified.
    params.target()->portParameterChanged();
    EXPECT_EQ(1, ctrl.asked);
    EXPECT_EQ(1, ctrl.restarted);
    EXPECT_TRUE(t.uart.isOpen());
    EXPECT_EQ(9600, t.uart.getLineSettings().baud);
    EXPECT_EQ(40, t.uart.getRecvTimeout());

    // The controller may refuse the reopening.
    ctrl.allow = false;
    t.uart.portParameterChanged();
    EXPECT_EQ(2, ctrl.asked);
    EXPECT_EQ(1, ctrl.restarted);
    // After a refusal the port stays closed and the controller is not told of a restart.
    EXPECT_FALSE(t.uart.isOpen());

    // closePort also removes the registration and both pointers, so neither side keeps a link to
    // the other.
    t.uart.closePort();
    EXPECT_EQ(nullptr, params.target());
    EXPECT_EQ(nullptr, t.uart.getPortParameters());
    EXPECT_EQ(nullptr, t.uart.getPortController());
}

TEST(CSerialConn, WithoutParametersAnUpdateChangesNothing) {
    UartOnLoopback t;
    t.uart.setRecvTimeout(123);
    ASSERT_EQ(0, t.uart.open());
    t.uart.updatePortParameters(nullptr);
    EXPECT_TRUE(t.uart.isOpen());
    EXPECT_EQ(123, t.uart.getRecvTimeout());
    // Without a controller a change still re-applies and reopens.
    FakeParams params;
    t.uart.updatePortParameters(&params);
    // Handing over a parameter object closes the open port and leaves it closed. The change notice
    // that follows opens it again.
    EXPECT_FALSE(t.uart.isOpen());
    t.uart.portParameterChanged();
    EXPECT_TRUE(t.uart.isOpen());
    EXPECT_EQ(250, t.uart.getRecvTimeout());
}

}  // namespace

}  // namespace uart_test
