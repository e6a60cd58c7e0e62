/*
 * Drives serial ports in three set-ups: a loopback pair, a pseudo-terminal with a device opened on
 * its peer path, and such a device with a separate status input. Each read gives a status byte
 * beside every data byte, so the tests can check that a line error keeps its place among the
 * bytes. A wait answers with the ready direction, 0 for a time-out or a wake, and -1 for a failed
 * line. Reads and writes may move less than was asked, so longer transfers loop.
 */
#include "platform/SerialPort.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace serial_port_test {

namespace {

// Reads n entries from a line, waiting at most about ms in total.
std::vector<uint8_t> readEntries(plat::SerialPort& p, long n, std::vector<uint8_t>* status,
                                 int32_t ms = 2000) {
    std::vector<uint8_t> bytes;
    uint8_t b[512];
    uint8_t s[512];
    // The limit is spent in slices of 20 ms: 2000 gives 100 tries. A try that reads data counts
    // too, so the result can be shorter than n and callers must check its size.
    int tries = ms / 20;
    while (static_cast<long>(bytes.size()) < n && tries-- > 0) {
        if (p.wait(true, false, 20) <= 0)
            continue;
        // A read takes up to 512 entries whatever n is, so surplus bytes show up in the result
        // instead of staying hidden in the line.
        long got = p.readSome(b, s, 512);
        for (long i = 0; i < got; ++i) {
            bytes.push_back(b[i]);
            if (status)
                status->push_back(s[i]);
        }
    }
    return bytes;
}

TEST(SerialLoopback, BytesAndLineErrorsArriveInOrderBothWays) {
    std::unique_ptr<plat::SerialPort> a, b;
    plat::makeSerialLoopbackPair(&a, &b);
    const uint8_t first[] = {1, 2, 3};
    ASSERT_EQ(3, a->writeSome(first, 3));
    ASSERT_TRUE(plat::sendLoopbackLineError(a.get(), plat::kLineParity));
    const uint8_t second[] = {0xDB};
    ASSERT_EQ(1, a->writeSome(second, 1));

    std::vector<uint8_t> status;
    std::vector<uint8_t> got = readEntries(*b, 5, &status);
    ASSERT_EQ(5u, got.size());
    // The data byte that comes with a parity error is left open: position 3 is set to 0 on both
    // sides, and only its status is checked below.
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 0, 0xDB}),
              std::vector<uint8_t>({got[0], got[1], got[2], 0, got[4]}));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, plat::kLineParity, 0}), status);

    const uint8_t back[] = {9};
    ASSERT_EQ(1, b->writeSome(back, 1));
    EXPECT_EQ(std::vector<uint8_t>{9}, readEntries(*a, 1, nullptr));
    EXPECT_FALSE(plat::sendLoopbackLineError(nullptr, plat::kLineBreak));
}

TEST(SerialLoopback, FullLineTakesPartOfAWriteAndReportsNoRoom) {
    std::unique_ptr<plat::SerialPort> a, b;
    // The line holds 8 bytes. A write of 12 therefore takes 8, the next takes none, and after the
    // peer reads 4 there is room for 4 more.
    plat::makeSerialLoopbackPair(&a, &b, 8);
    uint8_t data[12] = {};
    EXPECT_EQ(8, a->writeSome(data, 12));
    EXPECT_EQ(0, a->writeSome(data, 1));
    EXPECT_EQ(0, a->wait(false, true, 0));
    uint8_t buf[4], st[4];
    EXPECT_EQ(4, b->readSome(buf, st, 4));
    EXPECT_EQ(plat::SerialPort::kWritable, a->wait(false, true, 0));
    EXPECT_EQ(4, a->writeSome(data, 12));
}

TEST(SerialLoopback, WakeEndsAWaitAndALostPeerFailsTheLine) {
    std::unique_ptr<plat::SerialPort> a, b;
    plat::makeSerialLoopbackPair(&a, &b);
    // The wake may land before the wait starts or during it. Both must end it, as the wait has no
    // limit and would otherwise hang the test.
    std::thread waker([&] { a->wake(); });
    EXPECT_EQ(0, a->wait(true, false, -1));
    waker.join();

    const uint8_t one[] = {7};
    ASSERT_EQ(1, b->writeSome(one, 1));
    b.reset();
    // What was sent before the peer went is still delivered, then the line fails.
    uint8_t buf[4], st[4];
    EXPECT_EQ(plat::SerialPort::kReadable, a->wait(true, false, 0));
    EXPECT_EQ(1, a->readSome(buf, st, 4));
    EXPECT_EQ(-1, a->wait(true, true, 0));
    EXPECT_EQ(-1, a->readSome(buf, st, 4));
    EXPECT_EQ(-1, a->writeSome(one, 1));
}

TEST(SerialPseudoTerminal, RawBytesPassBetweenTheFrameEndAndATermiosPeer) {
    std::string peerPath, error;
    std::unique_ptr<plat::SerialPort> frame = plat::openPseudoTerminal(&peerPath, &error);
    ASSERT_TRUE(frame) << error;
    ASSERT_FALSE(peerPath.empty());
    std::unique_ptr<plat::SerialPort> peer = plat::openSerialDevice(peerPath.c_str(), &error);
    ASSERT_TRUE(peer) << error;
    EXPECT_EQ(peerPath, peer->describe());

    plat::SerialLineSettings s;
    s.baud = 19200;
    s.parity = plat::kSerialParityEven;
    s.dataBits = 7;
    // Seven data bits are accepted here, yet all 256 byte values must still cross the
    // pseudo-terminal whole.
    EXPECT_EQ(0, frame->configure(s));

    // Every byte value, including the ones a terminal would translate or
    // treat as control characters; the peer's marking of 0xFF is undone.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    long sent = 0;
    while (sent < 256) {
        ASSERT_GE(frame->wait(false, true, 1000), 0);
        // A write may take only part of the block, so each round goes on from what was already
        // sent.
        long n = frame->writeSome(all.data() + sent, 256 - sent);
        ASSERT_GE(n, 0);
        sent += n;
    }
    std::vector<uint8_t> status;
    EXPECT_EQ(all, readEntries(*peer, 256, &status));
    // A 0xFF mistaken for the start of an error mark would show here as a status other than 0.
    EXPECT_EQ(std::vector<uint8_t>(256, 0), status);

    const uint8_t reply[] = {'\r', '\n', 0x11, 0x13, 0xFF};
    ASSERT_EQ(5, peer->writeSome(reply, 5));
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + 5), readEntries(*frame, 5, nullptr));
}

TEST(SerialDevice, ALineStatusInputTellsABreakBetweenTheBytes) {
    std::string peerPath, error;
    std::unique_ptr<plat::SerialPort> other = plat::openPseudoTerminal(&peerPath, &error);
    ASSERT_TRUE(other) << error;
    std::unique_ptr<plat::SerialPort> line = plat::openSerialDevice(peerPath.c_str(), &error);
    ASSERT_TRUE(line) << error;
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char dir[] = "/tmp/vframe-line-status-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/status";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(plat::attachLineStatusInput(line.get(), (fifo + "x").c_str()));
    EXPECT_FALSE(plat::attachLineStatusInput(other.get(), nullptr));
    ASSERT_TRUE(plat::attachLineStatusInput(line.get(), fifo.c_str()));
    // A non-blocking open for writing fails on a FIFO that nobody reads, so it must follow the
    // attach, which holds the reading end.
    const int teller = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(teller, 0);

    // Nothing told: the line waits as before.
    EXPECT_EQ(line->wait(true, false, 20), 0);
    const uint8_t brk = plat::kLineBreak;
    ASSERT_EQ(::write(teller, &brk, 1), 1);
    std::vector<uint8_t> status;
    // One status byte becomes one entry with data 0, although the other end sent nothing. The '0'
    // sent next must arrive with status 0, which shows that the break was used up by its own
    // entry.
    EXPECT_EQ(readEntries(*line, 1, &status), std::vector<uint8_t>{0});
    EXPECT_EQ(status, std::vector<uint8_t>{plat::kLineBreak});
    const uint8_t zero = '0';
    ASSERT_EQ(other->writeSome(&zero, 1), 1);
    status.clear();
    EXPECT_EQ(readEntries(*line, 1, &status), std::vector<uint8_t>{'0'});
    EXPECT_EQ(status, std::vector<uint8_t>{0});
    ::close(teller);
    line.reset();
    ::unlink(fifo.c_str());
    ::rmdir(dir);
}

TEST(SerialDevice, APathThatIsNoTerminalIsRefusedWithAReason) {
    std::string error;
    // This path opens without trouble but is not a terminal, so a successful open alone must not
    // be enough.
    EXPECT_FALSE(plat::openSerialDevice("/dev/null", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(plat::openSerialDevice("/nonexistent/tty", &error));
    EXPECT_FALSE(plat::openSerialDevice(nullptr, &error));
}

}  // namespace

}  // namespace serial_port_test
