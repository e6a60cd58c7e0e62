// The AMP driver over a serial line, against a fake device on one end of a
// loopback pair: the frames its operations send, the replies its receive
// task decodes, an over-long reply that is dropped while the line finds
// its way back, and the clip data the client side waits for.
#include "protocols/AMPProtocol.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeAmpSerial.h"
#include "panellink/SerialComm.h"
#include "panellink/Uart.h"

namespace amp_serial_test {
namespace {

using Bytes = FakeAmpSerial::Bytes;

unsigned char gAmpWindow[0x2000];

class Owner : public CProtocolOwnerIF {
public:
    void notifyXportMode(uint32_t m) override {
        put([&] { modes.push_back(m); });
    }
    void notifyStatus(const CSourceDeviceStatus& s) override {
        put([&] { statuses.push_back(s.word()); });
    }
    void notify(std::string&, bool) override {}
    void notifyTime(CTimeCode, unsigned long v) override {
        put([&] { times.push_back(v); });
    }
    void ProtocolDisable() override {}
    void RefreshClipNameDisplay(const char*) override {}
    void refreshClipList() override {}
    void refreshClipListAndFolderList() override {}
    void folderListDone() override {}
    void notifyAvailStatusChange(int) override {}
    void notifyTimeCodeChange(CTimeCode) override {}
    void setInPointAndOutPoint(unsigned long, unsigned long) override {}
    void notifyMachineCtrlResult(unsigned short, unsigned short c) override {
        put([&] { results.push_back(c); });
    }
    void notifyLoadedFolderNameChange(const char* f) override {
        put([&] { folder = f; });
    }

    template <class P>
    bool waitUntil(P p, int ms = 10000) {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::milliseconds(ms), p);
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<uint32_t> modes;
    std::vector<uint32_t> statuses;
    std::vector<unsigned long> times;
    std::vector<unsigned short> results;
    std::string folder;

private:
    template <class F>
    void put(F f) {
        {
            std::lock_guard<std::mutex> g(lock);
            f();
        }
        changed.notify_all();
    }
};

class AmpSerial : public testing::Test {
protected:
    void SetUp() override {
        SerialCommHalInit(nullptr, gAmpWindow, gAmpWindow, 0);
        std::unique_ptr<plat::SerialPort> frameEnd, deviceEnd;
        plat::makeSerialLoopbackPair(&frameEnd, &deviceEnd, 1 << 17);
        auto* uart = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(kPort)));
        ASSERT_NE(uart, nullptr);
        ASSERT_TRUE(uart->attachLine(std::move(frameEnd)));
        mFake = std::make_unique<FakeAmpSerial>([this](const Bytes& f) { return reply(f); },
                                                std::move(deviceEnd));
        mDriver = std::make_unique<CAMPProtocol>(&mOwner, mFlags, 4, "Vtr1");
    }
    // The port's UART goes too, so the next test makes its own.
    void TearDown() override {
        mDriver.reset();
        mFake.reset();
        SerialCommShutdown();
    }

    Bytes reply(const Bytes& f) {
        if (mSilent.load())
            return {};
        if (f.size() >= 2 && f[0] == 0x61 && f[1] == 0x20)
            return {0x75, 0x20, 0x00, 0x01, 0x00, 0x01, 0x00};
        if (f.size() >= 2 && f[0] == 0x00 && f[1] == 0x11)
            return {0x12, 0x11, 0x00, 0x02};
        if (f.size() >= 2 && f[0] == 0xA0 && f[1] == 0x33)
            return {0x71, 0x33, mGang.load()};
        if (f.size() >= 3 && f[0] == 0xA1 && f[1] == 0x32) {
            mGang = f[2] & 0x0F;
            return {0x10, 0x01};
        }
        if (f.size() >= 2 && f[0] == 0xAA && f[1] == 0x13) {
            Bytes r{0x8A, 0x13, 0x00, 0x20};
            r.resize(36, 0);
            r[20] = 0x00;
            r[21] = 0x10;  // ten seconds
            r[25] = 0x01;  // PAL
            return r;
        }
        if (f.size() >= 2 && f[0] == 0xA2 && f[1] == 0x25)
            return {0x84, 0x25, 0x00, 0x00, 0x01, 0x00};
        return {0x10, 0x01};
    }
    void open() {
        mDriver->open(kPort, 1, nullptr);
        ASSERT_TRUE(mDriver->isOpen());
    }

    static constexpr int kPort = 6;
    std::atomic<uint8_t> mGang{0};
    // The device answers nothing while set.
    std::atomic<bool> mSilent{false};
    std::unique_ptr<FakeAmpSerial> mFake;
    Owner mOwner;
    CProtocolDebugFlags mFlags{1ul << CProtocolDebugFlags::kErrors};
    std::unique_ptr<CAMPProtocol> mDriver;
};

TEST_F(AmpSerial, OperationsSendTheirFrames) {
    open();
    // The connection: enter gang 15 with the command flag, leave, name, type.
    EXPECT_TRUE(mFake->waitFor({0xA1, 0x32, 0x8F, 0x62}));
    EXPECT_TRUE(mFake->waitFor({0x00, 0x11, 0x11}));
    const std::vector<std::pair<std::function<void()>, Bytes>> cases{
        {[&] { mDriver->Play(); }, {0x20, 0x01, 0x21}},
        {[&] { mDriver->Stop(); }, {0x20, 0x00, 0x20}},
        {[&] { mDriver->Eject(0); }, {0x20, 0x0F, 0x2F}},
        {[&] { mDriver->RequestStatus(); }, {0x61, 0x20, 0x05, 0x86}},
        {[&] { mDriver->RequestFirstClipName(); }, {0xA2, 0x14, 0x00, 0x00, 0xB6}},
        {[&] { mDriver->RequestNextClipName(); }, {0xA1, 0x15, 0x01, 0xB7}},
        {[&] { mDriver->VariablePlayFwd(1.0f); }, {0x21, 0x12, 0x40, 0x73}},
        {[&] { mDriver->setServerGangID(3); }, {0xA1, 0x32, 0x83, 0x56}},
    };
    for (const auto& [op, want] : cases) {
        op();
        EXPECT_TRUE(mFake->waitFor(want)) << int(want[0]) << " " << int(want[1]);
    }
}

TEST_F(AmpSerial, LoadsCuesAndDeletesSendTheClipPartOnly) {
    open();
    char clip[] = "CLIP1";
    mDriver->setClipToBegin(clip);
    EXPECT_TRUE(mFake->waitFor({0x40, 0x41, 0x81}));
    EXPECT_TRUE(mFake->waitFor(
        {0x4E, 0x14, 0x00, 0x08, 0x0A, 0x00, 0x05, 0x43, 0x4C, 0x49, 0x50, 0x31, 0xD2}));
    mDriver->setClipToTime(clip, 30, false);
    EXPECT_TRUE(mFake->waitFor({0x4E, 0x14, 0x00, 0x0C, 0x0E, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00,
                                0x43, 0x4C, 0x49, 0x50, 0x31, 0xDB}));
    mDriver->setCue(300, false);
    EXPECT_TRUE(mFake->waitFor({0x24, 0x31, 0x00, 0x10, 0x00, 0x00, 0x65}));
    char inFolder[] = "folder/CLIP1";
    mDriver->setClipDelete(inFolder, 7);
    EXPECT_TRUE(
        mFake->waitFor({0xAA, 0x10, 0x00, 0x07, 0x00, 0x05, 0x43, 0x4C, 0x49, 0x50, 0x31, 0x1F}));
    char empty[] = "";
    mDriver->setClipDelete(empty, 7);
    EXPECT_TRUE(mOwner.waitUntil([&] { return mOwner.results.size() >= 2; }));
    EXPECT_EQ(mOwner.results[0], 6);
    EXPECT_EQ(mOwner.results[1], 9);
}

// What the process writes to its standard output while it lives, so a test
// can wait for a report line written on the driver's thread.
class StdoutTap {
public:
    StdoutTap() {
        std::fflush(stdout);
        if (::pipe(mPipe) != 0)
            return;
        mSaved = ::dup(1);
        ::dup2(mPipe[1], 1);
        mReader = std::thread([this] {
            char b[512];
            for (;;) {
                const ssize_t n = ::read(mPipe[0], b, sizeof b);
                if (n <= 0)
                    return;
                {
                    std::lock_guard<std::mutex> g(mLock);
                    mText.append(b, static_cast<size_t>(n));
                }
                mChanged.notify_all();
            }
        });
    }
    ~StdoutTap() {
        std::fflush(stdout);
        if (mSaved >= 0)
            ::dup2(mSaved, 1);
        ::close(mPipe[1]);
        if (mReader.joinable())
            mReader.join();
        ::close(mPipe[0]);
        if (mSaved >= 0)
            ::close(mSaved);
    }
    bool waitFor(const std::string& text, int ms = 10000) {
        std::unique_lock<std::mutex> g(mLock);
        return mChanged.wait_for(g, std::chrono::milliseconds(ms),
                                 [&] { return mText.find(text) != std::string::npos; });
    }
    std::string text() {
        std::lock_guard<std::mutex> g(mLock);
        return mText;
    }

private:
    int mPipe[2] = {-1, -1};
    int mSaved = -1;
    std::mutex mLock;
    std::condition_variable mChanged;
    std::string mText;
    std::thread mReader;
};

// The receive side's report lines: a NAK names its code and the command,
// a status, a timecode and a device type show their bytes under their
// traffic flags, and a reply that never completes is called junk with the
// bytes it left.
TEST_F(AmpSerial, TheReceiveSideReportsWhatItReads) {
    open();
    for (unsigned flag :
         {CProtocolDebugFlags::kTrafficStatus, CProtocolDebugFlags::kTrafficPosition,
          CProtocolDebugFlags::kTrafficOther})
        mFlags.set(flag);
    StdoutTap tap;
    mFake->write(FakeAmpSerial::closed({0x11, 0x12, 0x04}));
    EXPECT_TRUE(tap.waitFor("CAMPProtocol::WaitState: Received NAK (0x04) for command 0x"))
        << tap.text();
    mFake->write(FakeAmpSerial::closed({0x73, 0x20, 0x00, 0x21, 0x01}));
    EXPECT_TRUE(tap.waitFor("AMP Serial Client (4): DetermineStatusResponse: '732000'"))
        << tap.text();
    mFake->write(FakeAmpSerial::closed({0x74, 0x04, 0x01, 0x02, 0x03, 0x00}));
    EXPECT_TRUE(tap.waitFor("AMP Serial Client (4): Received timecode response: '740401020300'"))
        << tap.text();
    mFake->write(FakeAmpSerial::closed({0x12, 0x11, 0x00, 0x02}));
    EXPECT_TRUE(tap.waitFor("AMP Serial Client (4): Received control response: '12110002'"))
        << tap.text();
    // A status of five bytes of which two come, the device silent
    // meanwhile: after its rounds the driver gives up on the four still
    // missing (three and the sum).
    mSilent = true;
    mFake->write({0x75, 0x20, 0x00, 0x01});
    EXPECT_TRUE(
        tap.waitFor("AMP Serial Client (4): WaitState: Received a burst of junk data! (4)", 30000))
        << tap.text();
    EXPECT_TRUE(tap.waitFor("AMP Serial Client (4): Received control response: '75200001'"))
        << tap.text();
    // gtest writes its failures to the tapped output: show what was read.
    if (HasFailure())
        std::fprintf(stderr, "%s\n", tap.text().c_str());
}

TEST_F(AmpSerial, AnOverLongReplyIsDroppedAndTheLineResynchronises) {
    open();
    Bytes huge{0x82, 0x0F, 0xFF, 0xFF};
    huge.resize(4 + 0xFFFF + 1, 0x20);
    mFake->write(huge);
    // What follows is read as the reply it is.
    mFake->write(FakeAmpSerial::closed({0x82, 0x0F, 0x00, 0x06, 0x00, 0x04, 'N', 'E', 'W', 'S'}));
    EXPECT_TRUE(mOwner.waitUntil([&] { return mOwner.folder == "NEWS"; }, 30000));
    EXPECT_EQ(mDriver->receiveBufferSize(), amp::kSerialReplyBuffer);
    EXPECT_EQ(amp::cappedReplyCount(0xFFFF), amp::kSerialReplyBuffer - 5);
}

TEST_F(AmpSerial, ClipDataAndStartTimeAreHandedToTheWaitingSide) {
    open();
    char clip[] = "CLIP1";
    mDriver->setClipToBegin(clip);
    const CAMPClipData data = mDriver->getClipData("CLIP1");
    EXPECT_EQ(data.getClipName(), "CLIP1");
    EXPECT_EQ(data.getFrameRate(), 25);
    EXPECT_EQ(data.getClipDuration(), 500u);
    // One minute, read at the loaded clip's rate (none yet: 30 non-drop).
    EXPECT_EQ(mDriver->getClipStartTime(), 3600u);
}

TEST_F(AmpSerial, PositionsWrapIntoTheLoadedClip) {
    mDriver->setClipTimes(400, 600);
    EXPECT_EQ(mDriver->wrappedCount(1100), 500u);
    mDriver->setClipTimes(400, 0);
    EXPECT_EQ(mDriver->wrappedCount(1100), 1100u);
}

}  // namespace
}  // namespace amp_serial_test
