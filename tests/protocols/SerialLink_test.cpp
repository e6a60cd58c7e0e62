// VDCP over a serial line: the driver opens the frame's port with itself as
// the port's controller, runs the connection sequence over it, and takes
// the machine off line when the device stops answering.
#include "protocols/SerialLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "FakeVdcpServer.h"
#include "panellink/SerialComm.h"
#include "panellink/Uart.h"
#include "protocols/VDCPProtocol.h"

namespace {

using Bytes = FakeVdcpServer::Bytes;

unsigned char gWindow[0x2000];

class AvailOwner : public CProtocolOwnerIF {
public:
    void notifyXportMode(uint32_t) override {}
    void notifyStatus(const CSourceDeviceStatus&) override {}
    void notify(std::string&, bool) override {}
    void notifyTime(CTimeCode, unsigned long) override {}
    void ProtocolDisable() override {}
    void RefreshClipNameDisplay(const char*) override {}
    void refreshClipList() override {}
    void refreshClipListAndFolderList() override {}
    void folderListDone() override {}
    void notifyAvailStatusChange(int s) override {
        {
            std::lock_guard<std::mutex> g(lock);
            avail.push_back(s);
        }
        changed.notify_all();
    }
    void notifyTimeCodeChange(CTimeCode) override {}
    void setInPointAndOutPoint(unsigned long, unsigned long) override {}
    void notifyMachineCtrlResult(unsigned short, unsigned short) override {}

    bool waitForAvail(int s, int ms = 20000) {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (int a : avail)
                if (a == s)
                    return true;
            return false;
        });
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> avail;
};

// Port 6 of the frame on one end of a loopback pair, the fake on the other.
class SerialVdcp : public testing::Test {
protected:
    void SetUp() override {
        SerialCommHalInit(nullptr, gWindow, gWindow, 0);
        std::unique_ptr<plat::SerialPort> frameEnd, deviceEnd;
        plat::makeSerialLoopbackPair(&frameEnd, &deviceEnd);
        auto* uart = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(kPort)));
        ASSERT_NE(uart, nullptr);
        ASSERT_TRUE(uart->attachLine(std::move(frameEnd)));
        mFake = std::make_unique<FakeVdcpSerial>(
            [this](const Bytes& f) -> Bytes { return mSilent ? Bytes{} : vdcpReply(f); },
            std::move(deviceEnd));
    }

    // The port's UART goes too, so the next test makes its own.
    void TearDown() override {
        mFake.reset();
        SerialCommShutdown();
    }

    static constexpr int kPort = 6;
    std::atomic<bool> mSilent{false};
    std::unique_ptr<FakeVdcpSerial> mFake;
    AvailOwner mOwner;
    CProtocolDebugFlags mFlags{0};
};

TEST_F(SerialVdcp, TheConnectionSequenceRunsOverThePortAndSilenceTakesItOffLine) {
    CVDCPProtocol driver(&mOwner, mFlags, 3, "SRV-1", "1", 2, 0);
    EXPECT_TRUE(driver.isSerial());
    driver.open(kPort, 1, nullptr);
    ASSERT_TRUE(driver.isOpen());
    EXPECT_TRUE(mFake->waitFor({0x02, 0x04, 0x30, 0x01, 0x01, 0x00, 0xCE}));
    EXPECT_TRUE(mFake->waitFor({0x02, 0x03, 0x20, 0x22, 0x01, 0xBD}));
    driver.Play();
    EXPECT_TRUE(mFake->waitFor({0x02, 0x02, 0x10, 0x01, 0xEF}));
    // The port is the driver's while it is open.
    EXPECT_EQ(GetSerialConn(static_cast<eSerialPort>(kPort))->getPortController(),
              static_cast<CPortControllerIF*>(&driver));

    mSilent = true;
    driver.RequestStatus();
    EXPECT_TRUE(mOwner.waitForAvail(0));
    driver.close();
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(GetSerialConn(static_cast<eSerialPort>(kPort))->getPortController(), nullptr);
}

TEST_F(SerialVdcp, APortTheFrameDoesNotHaveOpensNothing) {
    CProtocolDebugFlags flags(0);
    CSerialLink link(3, flags, 1, nullptr, nullptr);
    EXPECT_EQ(link.ConnectToHost("", 0, 0), -2);
    unsigned long pending = 7;
    EXPECT_EQ(link.WinSocketIoctl(CWinSocket::kIoctlBytesAvailable, &pending), -1);
    EXPECT_EQ(link.Send("x", 1), -1);
    char b[2];
    EXPECT_EQ(link.Receive(b, 2), -1);
}

}  // namespace
