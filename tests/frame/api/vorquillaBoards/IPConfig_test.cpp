#include "frame/api/vorquillaBoards/IPConfig.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/ScriptedCallbacks.h"
#include "frame/api/TempFrameDisk.h"
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"
#include "platform/Socket.h"

namespace ip_config_test {

using namespace ipconfig_console;

namespace {

// A frame disk of its own; its settings file is made before the test runs.
class IPConfigTest : public testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        CVorquillaNVConfigurationStorage::instance();
        ControllerBoardMiscStatus::boardIsPresentInSlot(2);  // the controller's HAD
        testing::internal::GetCapturedStdout();
    }
    TempFrameDisk mDisk;
    CVorqMainCntlrIPConfig mConfig;
};

unsigned long dotted(const char* text) {
    return plat::inetAddr(text);
}

TEST_F(IPConfigTest, InterfaceZeroIsSavedAndReadBackAfterARestart) {
    CIPConfig config(0);
    ASSERT_TRUE(config.isValid());
    EXPECT_TRUE(config.saveIPAddress(dotted("10.1.2.3")));
    EXPECT_TRUE(config.saveGatewayAddress(dotted("10.1.2.1")));
    EXPECT_TRUE(config.saveSubnetMask(dotted("255.255.0.0")));

    // A second run of the frame reads them from its file.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CIPConfig again(0);
        unsigned long ip = 0, gateway = 0, mask = 0;
        bool ok = again.retrieveIPAddress(&ip) && again.retrieveGatewayAddress(&gateway) &&
                  again.retrieveSubnetMask(&mask);
        ok = ok && ip == dotted("10.1.2.3") && gateway == dotted("10.1.2.1") &&
             mask == dotted("255.255.0.0");
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(IPConfigTest, UnknownInterfacesAndNullDestinations) {
    testing::internal::CaptureStdout();
    CIPConfig two(2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CIPConfig::CIPConfig: Unknown interface: 2\n");
    EXPECT_FALSE(two.isValid());
    unsigned long value = 77;
    EXPECT_FALSE(two.retrieveIPAddress(&value));
    EXPECT_EQ(value, 77ul);
    // Interface 1 is known but has no settings in this frame.
    CIPConfig one(1);
    EXPECT_TRUE(one.isValid());
    EXPECT_FALSE(one.saveIPAddress(1));
    EXPECT_FALSE(one.retrieveIPAddress(&value));
    EXPECT_EQ(value, 77ul);
    CIPConfig zero(0);
    EXPECT_FALSE(zero.retrieveIPAddress(nullptr));
    EXPECT_FALSE(zero.retrieveMACAddress(nullptr));
}

TEST_F(IPConfigTest, SetIPAddressAnswers) {
    struct Case {
        const char* answer;
        int result;
        const char* shown;  // after the prompt
    };
    const Case cases[] = {{"X", 1, ""},
                          {"x", 1, ""},
                          {"", 2, ""},
                          {"300.1.1.1", -1, "Invalid IP address\n"},
                          {"10.0.0.5", 0, ""}};
    mConfig.saveIPAddress(dotted("1.1.1.1"));
    for (const Case& c : cases) {
        ScriptedCallbacks io({c.answer});
        EXPECT_EQ(setIPAddress(mConfig, io), c.result) << c.answer;
        EXPECT_EQ(io.mShown, std::string("IP address") + c.shown) << c.answer;
        unsigned long stored = 0;
        mConfig.retrieveIPAddress(&stored);
        EXPECT_EQ(stored, c.result == 0 ? dotted("10.0.0.5") : dotted("1.1.1.1")) << c.answer;
    }
    // Network byte order: the first byte in memory is the first group.
    unsigned long stored = 0;
    mConfig.retrieveIPAddress(&stored);
    const uint32_t value = static_cast<uint32_t>(stored);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&value)[0], 10);

    ScriptedCallbacks mask({"255.255.255.255"});
    EXPECT_EQ(setSubnetMask(mConfig, mask), 0);  // a real mask, not a failed conversion
    ScriptedCallbacks gateway({"10.0.0.x"});
    EXPECT_EQ(setGatewayAddress(mConfig, gateway), -1);
    EXPECT_EQ(gateway.mShown, "Gateway IP addressInvalid Gateway IP address\n");
}

TEST_F(IPConfigTest, SetAllIPInfoStopsAtX) {
    CControllerBoardMenuImpl menus;
    ScriptedCallbacks first({"x", "10.0.0.9", "10.0.0.9"});
    CControllerBoardMenuImpl::setAllIPInfo(first, &menus);
    EXPECT_EQ(first.mShown, "Main Frame IP Network:\nIP address");
    EXPECT_EQ(first.mAnswers.size(), 2u);

    ScriptedCallbacks second({"", "x", "255.0.0.0"});
    CControllerBoardMenuImpl::setAllIPInfo(second, &menus);
    EXPECT_EQ(second.mShown, "Main Frame IP Network:\nIP addressGateway IP address");
    EXPECT_EQ(second.mAnswers.size(), 1u);

    ScriptedCallbacks all({"10.2.0.1", "10.2.0.254", "255.255.255.0"});
    CControllerBoardMenuImpl::setAllIPInfo(all, &menus);
    ScriptedCallbacks shown;
    CControllerBoardMenuImpl::readAllIPInfo(shown, &menus);
    EXPECT_EQ(shown.mShown,
              "Frame Main IP Network:\n  IP Address:  10.2.0.1\n  Gateway:     10.2.0.254\n"
              "  SubnetMask:  255.255.255.0\n");
}

TEST(IPConfigMAC, MakeMACReadsEveryForm) {
    const unsigned char expected[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    for (const char* text : {"00 1a 2b 3c 4d 5e", "00:1a:2b:3c:4d:5e", "00-1a-2b-3c-4d-5e",
                             "001a2b3c4d5e", "0 1A 2b 3C 4d 5E"}) {
        unsigned char mac[6] = {};
        ASSERT_TRUE(makeMAC(text, mac)) << text;
        EXPECT_EQ(std::memcmp(mac, expected, 6), 0) << text;
    }
    unsigned char mac[6] = {9, 9, 9, 9, 9, 9};
    for (const char* text :
         {"00:1a:2b:3c:4d", "00:1a:2b:3c:4d:5e:6f", "001a2b3c4d5", "zz:1a:2b:3c:4d:5e", ""})
        EXPECT_FALSE(makeMAC(text, mac)) << text;
    EXPECT_EQ(mac[0], 9);
}

// The store keeps no MAC address in this frame: it reads as six zero bytes
// and a save is refused with its line.
TEST_F(IPConfigTest, SetMACShowsTheStoredAddressAndChecksTheAnswer) {
    ScriptedCallbacks bad({"nonsense"});
    setMAC(mConfig, bad);
    EXPECT_EQ(bad.mShown,
              "Current Main Controller Ethernet MAC address: 00:00:00:00:00:00\n"
              "Enter new Main Controller Ethernet MAC address(xx:xx:xx:xx:xx:xx)"
              "\"nonsense\" is not valid MAC address\n");
    ScriptedCallbacks good({"00:1a:2b:3c:4d:5e"});
    testing::internal::CaptureStdout();
    setMAC(mConfig, good);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unable to save Main Controller MAC address\n");
    ScriptedCallbacks empty({""});
    testing::internal::CaptureStdout();
    setMAC(mConfig, empty);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ScriptedCallbacks info;
    showIPAndMACAddrInfo(mConfig, info);
    EXPECT_NE(info.mShown.find("  MAC Address: 00 00 00 00 00 00\n"), std::string::npos);
}

TEST_F(IPConfigTest, InsertAndRemoveBoardsBySlot) {
    ScriptedCallbacks outOfRange({"26"});
    CControllerBoardMenuImpl::insertBoard(outOfRange, nullptr);
    ScriptedCallbacks low({"1"});
    CControllerBoardMenuImpl::insertBoard(low, nullptr);
    EXPECT_EQ(low.mShown.find("Simulating"), std::string::npos);

    ScriptedCallbacks insert({"25", "?", "30", "0"});
    CControllerBoardMenuImpl::insertBoard(insert, nullptr);
    EXPECT_NE(insert.mShown.find("0x30: ME\n"), std::string::npos);
    EXPECT_NE(insert.mShown.find("Simulating insertion of bd id 0x30, version 0x00 into slot 25\n"),
              std::string::npos);
    EXPECT_TRUE(ControllerBoardMiscStatus::boardIsPresentInSlot(25));
    EXPECT_TRUE(ControllerBoardMiscStatus::boardPowerIsOkInSlot(25));
    EXPECT_TRUE(ControllerBoardMiscStatus::boardPCIeLinkUpInSlot(25));

    ScriptedCallbacks remove({"25"});
    CControllerBoardMenuImpl::removeBoard(remove, nullptr);
    EXPECT_EQ(remove.mShown,
              "Slot to remove board from(2 - 25)Simulating removal of board from slot 25\n");
    EXPECT_FALSE(ControllerBoardMiscStatus::boardIsPresentInSlot(25));
    EXPECT_FALSE(ControllerBoardMiscStatus::boardPowerIsOkInSlot(25));
}

TEST(ControllerMenus, DiskAndInterrupts) {
    ScriptedCallbacks io;
    CControllerBoardMenuImpl::interrupts(io, nullptr);
    EXPECT_EQ(io.mShown, "Interrupt counters not available under simulation\n");
    ScriptedCallbacks disk;
    CControllerBoardMenuImpl::diskStatus(disk, nullptr);
    EXPECT_EQ(disk.mShown.rfind("Available = ", 0), 0u);
    EXPECT_NE(disk.mShown.find(".\nCapacity = "), std::string::npos);
}

}  // namespace

}  // namespace ip_config_test
