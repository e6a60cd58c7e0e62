// The serial tally: the frame tally manager's step queues markers and
// blocks, the "TallySerial" task writes them to a port on a pseudo-terminal,
// and a reader on its other side sees the stream.
#include "tally/FrameTallySerial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeTallyFrame.h"
#include "api/cpi/ObjMap.h"
#include "fileops/xml/FileOpsFlags.h"
#include "ids/DeviceID.h"
#include "panellink/Uart.h"
#include "platform/SerialPort.h"
#include "tally/FrameTallyBlocks.h"
#include "tally/FrameTallyME.h"
#include "tally/FrameTallyMgr.h"

namespace frame_tally_serial_test {

namespace {

using Bytes = std::vector<unsigned char>;

// Line settings for open(). The speed is the one that differs between tests, since the tally's
// pacing and its refusal of slow lines depend on it.
class LineParams : public CSerialPortParamIF {
public:
    explicit LineParams(eSerialPortBaudrate baud) : mBaud(baud) {}
    bool getFlowControl() override { return false; }
    DuplexMode getDuplexMode() override { return static_cast<DuplexMode>(1); }
    TxRxCtrlMode getTxRxCtrlMode() override { return static_cast<TxRxCtrlMode>(1); }
    bool getLoopBack() override { return false; }
    long getRecvTimeout() override { return 750; }
    long getSendTimeout() override { return 750; }
    int getDirection() override { return 0; }
    eSerialPortBaudrate getBaudRate() override { return mBaud; }
    ParityBit getParity() override { return static_cast<ParityBit>(0); }
    int getDataBits() override { return 3; }
    int getStopBits() override { return 0; }
    eSerialPort getPortNumber() override { return static_cast<eSerialPort>(3); }

private:
    eSerialPortBaudrate mBaud;
};

// The buffers hold 12 and 6 characters plus the terminator. "TwelveLetter" fills the first with no
// room to spare, and "S65535" would still fit the second, so no unsigned short source number is
// cut.
class NamedFrame : public talltest::FakeTallyFrame {
public:
    void readSourceNames(unsigned short n, char (&name)[13], char (&shortName)[7]) override {
        std::snprintf(name, sizeof name, "%s", n == 2 ? "TwelveLetter" : "Cam");
        std::snprintf(shortName, sizeof shortName, "S%u", n);
    }
};

class SerialTallyRig : public ::testing::Test {
protected:
    void SetUp() override {
        std::string peer, error;
        // The pseudo-terminal's two ends split the rig: mUart takes the near one, which the task
        // writes to, and mReader opens the far one through the peer path to see the bytes.
        auto line = plat::openPseudoTerminal(&peer, &error);
        ASSERT_TRUE(line) << error;
        ASSERT_TRUE(mUart.attachLine(std::move(line)));
        mReader = plat::openSerialDevice(peer.c_str(), &error);
        ASSERT_TRUE(mReader) << error;
        mTally = std::make_unique<CFrameTallyMgr>(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &mMap, mFlags, &mFrame,
            nullptr, -1);
    }
    void TearDown() override {
        // The manager goes first, because its task may still be writing to mUart, which must stay
        // open until then.
        mTally.reset();
        mUart.close();
    }
    CFrameTallySerial& serial() { return mTally->getSerialTally(); }
    int openPort(eSerialPortBaudrate baud = kBaud115200) {
        mParams = std::make_unique<LineParams>(baud);
        return serial().open(mParams.get(), &mUart);
    }
    // n bytes from the reader, or what came within ms.
    Bytes read(size_t n, int ms = 10000) {
        // Waits in slices of 100 ms so the deadline is noticed on a silent line. A pass can take
        // in up to 256 bytes, so more than n may come back; a test that compares sizes exactly has
        // to make sure that nothing else was queued.
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            if (mReader->wait(true, false, 100) <= 0)
                continue;
            uint8_t bytes[256], status[256];
            const long k = mReader->readSome(bytes, status, sizeof bytes);
            // Bytes with a nonzero status are dropped, and a negative count runs the loop zero
            // times.
            for (long i = 0; i < k; ++i)
                if (status[i] == 0)
                    got.push_back(bytes[i]);
        }
        return got;
    }

    CUart mUart{1};
    std::unique_ptr<plat::SerialPort> mReader;
    std::unique_ptr<LineParams> mParams;
    ObjMap mMap;
    CFileOpsFlags mFlags;
    NamedFrame mFrame;
    std::unique_ptr<CFrameTallyMgr> mTally;
};

// Where a block of the header bytes starts in the stream, from `from`.
size_t findBlock(const Bytes& s, unsigned char a, unsigned char b, size_t from = 0) {
    // Adding 1 to i instead of taking 1 from size() keeps an empty stream from wrapping to a huge
    // limit. The search goes by value, so a pair inside a block's data would match too.
    for (size_t i = from; i + 1 < s.size(); ++i)
        if (s[i] == a && s[i + 1] == b)
            return i;
    return std::string::npos;
}

}  // namespace

TEST_F(SerialTallyRig, TheFirstStepSendsMarkersChangedBlocksTheFirstRefreshAndThreeNames) {
    ASSERT_EQ(openPort(), 0);
    mTally->tallyCalcEF();
    // Three 2-byte start markers, the M/E, still-store and output blocks, the refresh, an end
    // marker and three 21-byte name blocks: 179 bytes.
    const size_t total = 6 + 43 + 10 + 12 + 43 + 2 + 3 * 21;
    const Bytes s = read(total);
    ASSERT_EQ(s.size(), total);
    size_t at = 0;
    // A fatal assertion leaves just this lambda and not the test, so the size of s is asserted
    // once above; the position moves on after each block that fits.
    auto expectAt = [&](size_t size, unsigned char a, unsigned char b, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_LE(at + size, s.size());
        EXPECT_EQ(s[at], a);
        EXPECT_EQ(s[at + 1], b);
        at += size;
    };
    for (int i = 0; i < 3; ++i)
        expectAt(2, 0xFD, 0xF1, "start marker");
    expectAt(43, 0xF8, 0xF1, "M/E block of slot 0");
    expectAt(10, 0xFA, 0xF1, "still-store block");
    expectAt(12, 0xFB, 0xF1, "output block 0");
    expectAt(43, 0xF8, 0xF1, "the background block: slot 0 again");
    expectAt(2, 0xFD, 0xF2, "end marker");
    for (unsigned n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // A name block is 2 header bytes, the low byte of the source number, 12 name bytes and 6
        // for the short name: 2 + 1 + 12 + 6 = 21. The position is still the block's start here,
        // since expectAt moves it on at the end of the loop.
        EXPECT_EQ(s[at + 2], n);
        const std::string name(s.begin() + static_cast<long>(at + 3),
                               s.begin() + static_cast<long>(at + 15));
        // The length 12 is given because "Cam" is padded with zeros, where a plain C string would
        // end.
        EXPECT_EQ(name,
                  n == 2 ? std::string("TwelveLetter") : std::string("Cam\0\0\0\0\0\0\0\0\0", 12));
        EXPECT_EQ(s[at + 15], 'S');
        expectAt(21, 0xFC, 0xF1, "source-name block");
    }
    // Nothing changed: the next steps send refreshes and names only.
    mTally->tallyCalcEF();
    mTally->tallyCalcEF();
    const Bytes more = read(2 + 3 * 21 + 10);
    ASSERT_FALSE(more.empty());
    EXPECT_EQ(findBlock(more, 0xFD, 0xF1), std::string::npos);
    EXPECT_NE(findBlock(more, 0xF8, 0xF2), std::string::npos)
        << "slot 1's block, changed with slot 0's, follows in a later step";
}

TEST_F(SerialTallyRig, SourceNumbersAboveTwoHundredFiftyFiveAreTheirLowEightBits) {
    ASSERT_EQ(openPort(), 0);
    // Three names every second step: source 300 comes with the hundredth.
    Bytes s;
    const Bytes block300 = {0xFC, 0xF1, 300 & 0xFF, 'C', 'a', 'm'};
    auto found = [&] {
        return std::search(s.begin(), s.end(), block300.begin(), block300.end()) != s.end();
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Bytes are gathered across reads, so a block split between two of them is still found, and
    // the short read wait lets a quiet step pass quickly to the next.
    while (!found() && std::chrono::steady_clock::now() < end) {
        mTally->tallyCalcEF();
        const Bytes more = read(1, 200);
        s.insert(s.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(found());
}

TEST_F(SerialTallyRig, NothingQueuesWhileThePortIsClosedAndTheStreamStartsWhenItOpens) {
    for (int i = 0; i < 20; ++i)
        mTally->tallyCalcEF();
    // Full free space shows that nothing was queued, and the changed flag shows that the block was
    // not marked as sent. Otherwise the first step after opening would leave slot 0 out of the
    // stream.
    EXPECT_EQ(serial().getFifoSpace(), CFrameTallySerial::kFifoSize);
    EXPECT_TRUE(mTally->getTallyME(0)->hasNextOutputBlockChanged());
    ASSERT_EQ(openPort(), 0);
    mTally->tallyCalcEF();
    const Bytes s = read(8);
    ASSERT_GE(s.size(), 8u);
    EXPECT_EQ(Bytes(s.begin(), s.begin() + 8),
              (Bytes{0xFD, 0xF1, 0xFD, 0xF1, 0xFD, 0xF1, 0xF8, 0xF1}));
}

TEST_F(SerialTallyRig, ABlockAFullFifoRefusesIsNotRecordedAsSentAndGoesOutLater) {
    ASSERT_EQ(openPort(), 0);
    // Fill the FIFO behind the task's back (no pulse), short of an M/E block.
    const std::string filler(CFrameTallySerial::kFifoSize - 40, 'x');
    ASSERT_EQ(serial().queTallyBlock(filler.data(), static_cast<int>(filler.size())),
              static_cast<int>(filler.size()));
    EXPECT_EQ(serial().queTallyBlock(filler.data(), 41), 0) << "a block is taken whole or not";
    mTally->tallyCalcEF();
    EXPECT_TRUE(mTally->getTallyME(0)->hasNextOutputBlockChanged());
    // The step's pulse drains it; the M/E block goes out with a later step.
    Bytes s = read(filler.size());
    ASSERT_GE(s.size(), filler.size());
    EXPECT_EQ(findBlock(s, 0xF8, 0xF1), std::string::npos);
    // A step each time the line goes quiet, until the block shows.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (findBlock(s, 0xF8, 0xF1) == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        mTally->tallyCalcEF();
        const Bytes more = read(1, 200);
        s.insert(s.end(), more.begin(), more.end());
    }
    EXPECT_NE(findBlock(s, 0xF8, 0xF1), std::string::npos);
    EXPECT_FALSE(mTally->getTallyME(0)->hasNextOutputBlockChanged());
}

TEST_F(SerialTallyRig, AWholeFifoGoesOutInOneWrite) {
    ASSERT_EQ(openPort(), 0);
    std::string data(CFrameTallySerial::kFifoSize, 0);
    // The factor 7 is odd, so the low byte takes all 256 values before the pattern repeats, which
    // makes a lost or moved stretch of bytes show up.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    ASSERT_EQ(serial().queTallyBlock(data.data(), static_cast<int>(data.size())),
              static_cast<int>(data.size()));
    // Read before the pulse, so that the task's write cannot be in the count already; queuing
    // alone does not wake the task.
    const unsigned long writes = serial().getWrites();
    serial().signalFrame();
    const Bytes s = read(data.size());
    EXPECT_EQ(s, Bytes(data.begin(), data.end()));
    // The reader can have the bytes before the task's write has returned
    // and been counted.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (serial().getWrites() == writes && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    EXPECT_EQ(serial().getWrites(), writes + 1);
}

TEST(FrameTallySerial, SpeedsPortsAndPacing) {
    CFrameTallySerial serial;
    CUart uart(1);
    LineParams slow(kBaud4800);
    EXPECT_EQ(serial.open(&slow, &uart), CFrameTallySerial::kRefused);
    LineParams fast(kBaud115200);
    EXPECT_EQ(serial.open(&fast, static_cast<eSerialPort>(1)), CFrameTallySerial::kRefused);
    EXPECT_EQ(serial.open(&fast, static_cast<eSerialPort>(10)), CFrameTallySerial::kRefused);
    EXPECT_FALSE(serial.isPortOpen());
    EXPECT_EQ(serial.close(), -1);
    // At 9600 baud the background refresh fires 13 times in 260 steps.
    struct Case {
        eSerialPortBaudrate baud;
        int steps, fired, budget;
    };
    // 13 in 260 steps is one refresh every 20 steps at 9600 baud, and 13 in 26 is one every 2 at
    // 115200. Names are expected at the same rate.
    for (const Case& c : {Case{kBaud9600, 260, 13, 229}, Case{kBaud115200, 26, 13, 292}}) {
        CFrameTallySerial pacer;
        std::string peer, error;
        CUart line(2);
        ASSERT_TRUE(line.attachLine(plat::openPseudoTerminal(&peer, &error))) << error;
        LineParams params(c.baud);
        ASSERT_EQ(pacer.open(&params, &line), 0);
        EXPECT_EQ(pacer.getNumberChangeCharacters(), c.budget);
        int fired = 0, names = 0;
        for (int i = 0; i < c.steps; ++i) {
            fired += pacer.isBackGroundUpdateTime();
            names += pacer.isSourceNameTime();
        }
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(names, c.fired);
        // The pacer is declared before line and params and so outlives them; it has to be closed
        // while they still exist.
        EXPECT_EQ(pacer.close(), 0);
    }
}

TEST(FrameTallySerial, TheTaskStopsWithoutAPulse) {
    CFrameTallySerial serial;
    CSignalingEvent started;
    serial.start(started);
    // Without this wait, stop() could run before the task does, and the test would not show that a
    // task waiting for its pulse is woken.
    ASSERT_TRUE(started.blockUntilComplete());
    EXPECT_TRUE(serial.stop());
    EXPECT_FALSE(serial.isRunning());
}

// The pulse is a named event that every holder shares, so a pulse given to
// stop one task may wake another's: each must still stop at once.
TEST(FrameTallySerial, TwoTasksSharingThePulseEachStopWithoutAPulse) {
    for (int round = 0; round < 4; ++round) {
        CFrameTallySerial first;
        CFrameTallySerial second;
        CSignalingEvent firstStarted, secondStarted;
        first.start(firstStarted);
        second.start(secondStarted);
        ASSERT_TRUE(firstStarted.blockUntilComplete());
        ASSERT_TRUE(secondStarted.blockUntilComplete());
        // Either may be the one stopped first.
        CFrameTallySerial& one = round % 2 ? first : second;
        CFrameTallySerial& other = round % 2 ? second : first;
        EXPECT_TRUE(one.stop());
        EXPECT_FALSE(one.isRunning());
        EXPECT_TRUE(other.isRunning());
        EXPECT_TRUE(other.stop());
        EXPECT_FALSE(other.isRunning());
    }
}

// A port whose write holds until the test lets it go, and which notes a
// close that came while a write was in progress.
class HeldPort : public CSerialConn {
public:
    int open() override { return 0; }
    long read(unsigned char*, long) override { return 0; }
    // Holds mMutex except while it waits, so closePort() can get in during the hold and see
    // mInWrite set. The wait ends once the test sets mRelease.
    long write(unsigned char*, long size) override {
        std::unique_lock<std::mutex> lock(mMutex);
        mInWrite = true;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mRelease; });
        mInWrite = false;
        return size;
    }
    int close() override { return 0; }
    void closePort() override {
        std::lock_guard<std::mutex> lock(mMutex);
        mClosed = true;
        mClosedInWrite = mInWrite;
        mChanged.notify_all();
    }
    int resetTransport() override { return 0; }
    bool isReadReady() const override { return false; }
    bool isWriteReady(long) const override { return true; }
    bool isTxEmpty() const override { return true; }
    int ioctl(eSerialCtrlInfo, long) override { return 0; }

    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mInWrite = false, mRelease = false, mClosed = false, mClosedInWrite = false;
};

TEST(FrameTallySerial, ACloseWaitsForTheWriteInProgress) {
    CFrameTallySerial serial;
    HeldPort port;
    LineParams params(kBaud115200);
    ASSERT_EQ(serial.open(&params, &port), 0);
    std::thread writer([&] { EXPECT_TRUE(serial.writeTallyBlock("ab", 2)); });
    {
        std::unique_lock<std::mutex> lock(port.mMutex);
        // The closer starts only after the write is known to be in progress; otherwise the close
        // could come first and prove nothing.
        port.mChanged.wait(lock, [&] { return port.mInWrite; });
    }
    std::thread closer([&] { EXPECT_EQ(serial.close(), 0); });
    {
        // A close that does not wait shows itself here; one that waits
        // cannot close before the write is let go.
        std::unique_lock<std::mutex> lock(port.mMutex);
        // The timeout is the expected way out: a close that waits leaves mClosed false for the
        // full 300 ms. The result of the wait is ignored, since the flags decide.
        port.mChanged.wait_for(lock, std::chrono::milliseconds(300), [&] { return port.mClosed; });
        port.mRelease = true;
        port.mChanged.notify_all();
    }
    writer.join();
    closer.join();
    // After both joins no other thread touches the flags, so they are read without the lock.
    EXPECT_TRUE(port.mClosed);
    EXPECT_FALSE(port.mClosedInWrite);
}

}  // namespace frame_tally_serial_test
