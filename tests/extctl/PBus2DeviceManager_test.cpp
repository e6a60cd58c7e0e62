#include "extctl/PBus2DeviceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pbus2_device_manager_test {

class Line : public CPBus2LineIF {
public:
    void write(const char* data, unsigned long size) override { lines.emplace_back(data, size); }
    std::vector<std::string> lines;
};

TEST(PBus2DeviceManager, DevicesOnOnePortMergeTheirRequests) {
    CPBus2DeviceManager manager(nullptr);
    EXPECT_EQ(CPBus2DeviceManager::instance(), &manager);
    ASSERT_TRUE(manager.changePortAssignment(0, 0, 2, 0, nullptr));
    ASSERT_TRUE(manager.changePortAssignment(1, 1, 2, 2, nullptr));
    ASSERT_TRUE(manager.changePortAssignment(2, 2, 2, 1, nullptr));
    Line line;
    CPBus2Protocol* port2 = manager.getProtocol(0);
    port2->setLine(&line);
    manager.getPBusDevice(0)->learn(5);
    manager.getPBusDevice(1)->learn(5);
    manager.getPBusDevice(2)->fireTrigger(3);
    port2->servicePass();
    EXPECT_EQ(line.lines, (std::vector<std::string>{"L000005005\r", "T0000023\r"}));
    EXPECT_EQ(manager.getPBusDevice(0)->getProtocolNumber(), 0);
    EXPECT_EQ(manager.getPort(1), 2);
}

TEST(PBus2DeviceManager, RefusesDevicesPortsAndAddressesOutOfRange) {
    CPBus2DeviceManager manager(nullptr);
    EXPECT_FALSE(manager.changePortAssignment(24, 24, 2, 0, nullptr));
    EXPECT_FALSE(manager.changePortAssignment(0, 0, 1, 0, nullptr));
    EXPECT_FALSE(manager.changePortAssignment(0, 0, 10, 0, nullptr));
    EXPECT_FALSE(manager.changePortAssignment(0, 0, 3, 24, nullptr));
    EXPECT_FALSE(manager.getPBusDevice(0)->deviceIsDefined());
    manager.pbusAddressAssignmentChanged(24, 3);
    manager.pbusAddressAssignmentChanged(0, 31);
    EXPECT_EQ(manager.getAddress(0), 0);
    // Leaving a port detaches the device.
    ASSERT_TRUE(manager.changePortAssignment(0, 0, 9, 4, nullptr));
    EXPECT_EQ(manager.getPBusDevice(0)->getProtocolNumber(), 7);
    EXPECT_FALSE(manager.getProtocol(7)->noListeners());
    ASSERT_TRUE(manager.changePortAssignment(0, 0, -1, 4, nullptr));
    EXPECT_TRUE(manager.getProtocol(7)->noListeners());
    EXPECT_FALSE(manager.getPBusDevice(0)->deviceIsDefined());
}

}  // namespace pbus2_device_manager_test
