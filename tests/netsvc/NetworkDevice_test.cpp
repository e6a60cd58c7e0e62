#include "netsvc/NetworkDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeNetworkHost.h"
#include "platform/Path.h"

namespace network_device_test {

using netsvctest::FakeHost;

class Plain : public cNetworkDevice {
public:
    Plain(int index, FakeHost& host) : cNetworkDevice(index, host) {}
};

TEST(NetworkDevice, SubsystemsOwnOneBitOfEachMaskAndTheFrameNone) {
    FakeHost host;
    {
        Plain frame(0, host);
        frame.install();
        frame.setOnline();
        EXPECT_EQ(cUserDevice::getDevice(0), &frame);
        EXPECT_EQ(cUserDevice::getSubSystemBitMask(), 0u);
        EXPECT_EQ(cUserDevice::getSubSystemOnlineBitMask(), 0u);
        EXPECT_FALSE(frame.isInstalled());

        Plain sub(3, host);
        sub.install();
        EXPECT_EQ(cUserDevice::getSubSystemBitMask(), 0x4u);
        EXPECT_EQ(cUserDevice::getSubSystemOnlineBitMask(), 0u);
        sub.setOnline();
        EXPECT_EQ(cUserDevice::getSubSystemOnlineBitMask(), 0x4u);
        EXPECT_TRUE(sub.isOnline());
        sub.remove();
        EXPECT_EQ(cUserDevice::getSubSystemBitMask(), 0u);
        EXPECT_EQ(cUserDevice::getSubSystemOnlineBitMask(), 0u);
        EXPECT_EQ(cUserDevice::getDevice(3), nullptr);
        EXPECT_EQ(cUserDevice::getDevice(33), nullptr);
        EXPECT_EQ(cUserDevice::getDevice(-1), nullptr);
    }
    // The destructor leaves the registry.
    EXPECT_EQ(cUserDevice::getDevice(0), nullptr);
}

TEST(NetworkDevice, RecordRefreshTakesTheGettersAndTheHost) {
    FakeHost host;
    Plain frame(0, host);
    frame.createDeviceInfo();
    const tDeviceInfo& info = frame.info();
    EXPECT_EQ(info.macAddress[1], 0x11);
    EXPECT_EQ(info.recordMarker, 1);
    EXPECT_EQ(info.ipAddress, 0x7F000001u);
    EXPECT_EQ(info.subnetMask, 0xFFFFFF00u);
    EXPECT_EQ(info.gatewayAddress, 0xC0A80101u);
    EXPECT_EQ(info.classId, 771052700u);
    EXPECT_EQ(info.swApplication, "Vantrel V-FRAME");
    EXPECT_EQ(info.swVersion, "1.0X1");
    EXPECT_EQ(info.hwVersion, "vxworks");
    EXPECT_EQ(info.assetTag, "tag");
    EXPECT_EQ(info.location, "studio");
    EXPECT_EQ(info.capability, 7);
    EXPECT_EQ(info.deviceName, "VantrelSimulator");

    host.secondModel = true;
    host.smallFrame = true;
    EXPECT_EQ(frame.getClassId(), 771052250u);
    EXPECT_STREQ(frame.getSwApplication(), "Dusmoor V-FRAME");

    host.hasMac = false;
    frame.createDeviceInfo();
    for (uint8_t b : frame.info().macAddress)
        EXPECT_EQ(b, 0);
}

TEST(NetworkDevice, ANameSetOverTheNetworkReadsBackAfterARefresh) {
    FakeHost host;
    Plain frame(0, host);
    frame.setDeviceName("Studio B");
    EXPECT_EQ(host.frameName, "Studio B");
    frame.createDeviceInfo();
    EXPECT_EQ(frame.info().deviceName, "Studio B");
}

TEST(NetworkDevice, SettersReachTheHostInNetworkOrder) {
    FakeHost host;
    Plain frame(0, host);
    frame.setIpAddress(0x0A000102u);
    EXPECT_EQ(host.savedIp, 0x0201000Au);
    frame.setAssetTag("abcdef", 3);
    EXPECT_EQ(host.assetTag, "abc");
    frame.setLocation("roomX", 4);
    EXPECT_EQ(host.location, "room");
}

TEST(NetworkDevice, FrameModelByFullMEs) {
    EXPECT_STREQ(cNetworkDevice::getframeModel(1), "190");
    EXPECT_STREQ(cNetworkDevice::getframeModel(8), "890");
    EXPECT_STREQ(cNetworkDevice::getframeModel(0), "000");
    EXPECT_STREQ(cNetworkDevice::getframeModel(9), "000");
}

TEST(NetworkDevice, ANvWipeThatNeverDrainsEndsAtItsBound) {
    FakeHost host;
    host.drainDone = false;
    EXPECT_FALSE(clearNVFiles(host, 5000));
    EXPECT_EQ(host.nvDeletes, 1);
    EXPECT_EQ(host.slept.load(), 5000u);
    host.drainDone = true;
    EXPECT_TRUE(clearNVFiles(host, 5000));
}

TEST(NetworkDevice, RecursiveDeleteKeepsTheNodeFilesInAnyCase) {
    std::string root;
    ASSERT_TRUE(plat::mapPath("C:\\wipe", &root));
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(root) / "sub" / "deeper");
    for (const char* name :
         {"a.nva", "NODES.NVA", "sub/nodes.nvb", "sub/deeper/x.txt", "sub/deeper/Nodes.Nva"})
        std::ofstream(fs::path(root) / name) << "x";
    deleteFilesFromDirectory("C:\\wipe", false);
    EXPECT_FALSE(fs::exists(fs::path(root) / "a.nva"));
    EXPECT_FALSE(fs::exists(fs::path(root) / "sub/deeper/x.txt"));
    EXPECT_TRUE(fs::exists(fs::path(root) / "NODES.NVA"));
    EXPECT_TRUE(fs::exists(fs::path(root) / "sub/nodes.nvb"));
    EXPECT_TRUE(fs::exists(fs::path(root) / "sub/deeper/Nodes.Nva"));
}

}  // namespace network_device_test
