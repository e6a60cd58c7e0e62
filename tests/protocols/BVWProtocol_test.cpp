// The BVW driver: its command frames, the replies its receive task decodes
// from a device on one end of a loopback pair, and an open that fails.
#include "protocols/BVWProtocol.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "FakeAmpSerial.h"
#include "panellink/SerialComm.h"
#include "panellink/Uart.h"

namespace bvw_protocol_test {
namespace {

using Bytes = std::vector<uint8_t>;

unsigned char gBvwWindow[0x2000];

class Owner : public CProtocolOwnerIF {
public:
    void notifyXportMode(uint32_t m) override {
        put([&] { modes.push_back(m); });
    }
    void notifyStatus(const CSourceDeviceStatus& s) override {
        put([&] { statuses.push_back(s.word()); });
    }
    void notify(std::string& n, bool) override {
        put([&] { names.push_back(n); });
    }
    void notifyTime(CTimeCode, unsigned long) override {}
    void ProtocolDisable() override {}
    void RefreshClipNameDisplay(const char*) override {}
    void refreshClipList() override {}
    void refreshClipListAndFolderList() override {}
    void folderListDone() override {
        put([&] { ++folderDone; });
    }
    void notifyAvailStatusChange(int) override {}
    void notifyTimeCodeChange(CTimeCode tc) override {
        put([&] { times.push_back(tc.GetTimeCode()); });
    }
    void setInPointAndOutPoint(unsigned long, unsigned long) override {}
    void notifyMachineCtrlResult(unsigned short, unsigned short c) override {
        put([&] { results.push_back(c); });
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
    std::vector<std::string> names;
    std::vector<long> times;
    std::vector<unsigned short> results;
    int folderDone = 0;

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

struct BvwTest : ::testing::Test {
    Owner owner;
    CProtocolDebugFlags flags{1ul << CProtocolDebugFlags::kErrors};
    CBVWProtocol driver{&owner, flags, 5};
};

TEST_F(BvwTest, CommandsAreFramesClosedByTheirSum) {
    const std::vector<std::pair<std::function<void()>, Bytes>> cases{
        {[&] { driver.Play(); }, {0x20, 0x01, 0x21}},
        {[&] { driver.Stop(); }, {0x20, 0x00, 0x20}},
        {[&] { driver.JogFwd(1.0f); }, {0x21, 0x11, 0x40, 0x72}},
        {[&] { driver.ShuttleRev(2.0f); }, {0x21, 0x23, 0x49, 0x8D}},
        {[&] { driver.VariablePlayFwd(0.5f); }, {0x21, 0x12, 0x36, 0x69}},
        {[&] { driver.RequestStatus(); }, {0x61, 0x20, 0x03, 0x84}},
        {[&] { driver.CueToTimeCode(0xFFFFFFFFul); }, {0x20, 0x10, 0x30}},
        // 300 frames at 30 non-drop: 00:00:10:00.
        {[&] { driver.CueToTimeCode(300); }, {0x24, 0x31, 0x00, 0x10, 0x00, 0x00, 0x65}},
        {[&] { driver.TimeCodeModePresetRequest(); }, {0x41, 0x36, 0x01, 0x78}},
    };
    for (const auto& [op, want] : cases) {
        op();
        EXPECT_EQ(driver.lastFrame(), want) << int(want[0]) << " " << int(want[1]);
    }
    char name[] = "CLIP1";
    EXPECT_EQ(driver.LoadClipName(name), 0);
    EXPECT_EQ(driver.lastFrame(),
              (Bytes{0x48, 0x14, 'C', 'L', 'I', 'P', '1', ' ', ' ', ' ', 0x15}));
    const Bytes before = driver.lastFrame();
    EXPECT_EQ(driver.LoadClipName(nullptr), -1);
    EXPECT_EQ(driver.lastFrame(), before);
    driver.setTimeCodeForTest(20);
    driver.StepFwd();
    EXPECT_EQ(driver.lastFrame()[2], 0x11);
    driver.StepBkwd();
    EXPECT_EQ(driver.lastFrame()[2], 0x09);
    driver.Eject(9);
    EXPECT_EQ(owner.results.back(), 1);
    driver.GetFirstFolderRequest();
    EXPECT_EQ(owner.folderDone, 1);
}

TEST_F(BvwTest, RepliesAreDecodedByTheirKind) {
    const Bytes status{0x73, 0x20, 0x00, 0x20, 0x01, 0xB4};
    driver.takeFrame(status.data(), status.size());
    EXPECT_TRUE(driver.decode());
    CSourceDeviceStatus s;
    s = static_cast<unsigned long>(owner.statuses.back());
    EXPECT_TRUE(s.IsClipCued());
    EXPECT_FALSE(s.IsNoMedia());
    EXPECT_EQ(owner.modes.back(), static_cast<uint32_t>(kXportStop));

    const Bytes type{0x12, 0x11, 0x20, 0x22, 0x65};
    driver.takeFrame(type.data(), type.size());
    EXPECT_TRUE(driver.decode());
    EXPECT_EQ(driver.getDeviceType(), 0x2022);

    const Bytes clip{0x85, 0x14, 'N', 'E', 'W', 'S', '1', 0x00};
    driver.takeFrame(clip.data(), clip.size());
    EXPECT_TRUE(driver.decode());
    EXPECT_EQ(owner.names.back(), "NEWS1");

    const Bytes nak{0x11, 0x12, 0x01, 0x24};
    driver.takeFrame(nak.data(), nak.size());
    EXPECT_FALSE(driver.decode());

    const Bytes other{0x74, 0x09, 0x00, 0x00, 0x00, 0x00, 0x7D};
    driver.setTimecodeMode(1);
    driver.takeFrame(other.data(), other.size());
    EXPECT_FALSE(driver.decode());
    EXPECT_EQ(driver.getTimecodeMode(), 4u);
}

TEST_F(BvwTest, AFailedOpenLeavesTheDriverClosed) {
    // The frame has no port 1.
    driver.open(1, 4, nullptr);
    EXPECT_FALSE(driver.isOpen());
    driver.portRestartedAfterParamUpdate();
    EXPECT_FALSE(driver.isOpen());
}

// Port 6 on one end of a loopback pair, the device on the other; the port's
// UART goes with the test.
class BvwSerial : public testing::Test {
protected:
    void TearDown() override { SerialCommShutdown(); }
};

TEST_F(BvwSerial, TheReceiveTaskDecodesWhatTheDeviceSends) {
    SerialCommHalInit(nullptr, gBvwWindow, gBvwWindow, 0);
    std::unique_ptr<plat::SerialPort> frameEnd, deviceEnd;
    plat::makeSerialLoopbackPair(&frameEnd, &deviceEnd);
    auto* uart = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(6)));
    ASSERT_NE(uart, nullptr);
    ASSERT_TRUE(uart->attachLine(std::move(frameEnd)));
    FakeAmpSerial device(
        [](const Bytes& f) -> Bytes {
            if (f.size() >= 2 && f[0] == 0x61 && f[1] == 0x20)
                return {0x74, 0x04, 0x00, 0x10, 0x00, 0x00};
            return {0x10, 0x01};
        },
        std::move(deviceEnd));
    Owner owner;
    CProtocolDebugFlags flags(0);
    CBVWProtocol driver(&owner, flags, 5);
    driver.open(6, 4, nullptr);
    ASSERT_TRUE(driver.isOpen());
    driver.Play();
    EXPECT_TRUE(device.waitFor({0x20, 0x01, 0x21}));
    // An acknowledgement, then the time the device answers the sense with.
    driver.RequestStatus();
    EXPECT_TRUE(owner.waitUntil([&] { return !owner.times.empty(); }));
    EXPECT_EQ(owner.times.back(), 600);
    driver.close();
    EXPECT_FALSE(driver.isOpen());
}

}  // namespace
}  // namespace bvw_protocol_test
