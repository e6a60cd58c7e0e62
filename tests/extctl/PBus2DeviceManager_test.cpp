/*
 * Tests the manager that ties 24 logical buses to devices, ports and addresses, and the per-port
 * protocols that gather requests and write them out. A request made on a device is held by the
 * protocol of its port until servicePass writes it to the attached line. Ports 2 to 9 are served
 * by protocols 0 to 7, so a protocol's index is the port less 2. Further tests move a device while
 * another thread sends, follow the word that marks ports with waiting requests, and remap buses
 * against a system configuration.
 */
#include "extctl/PBus2DeviceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "config/SystemConfig.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/FileOpsFlags.h"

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
    // Device 1 takes address 2 and device 2 takes address 1, so a mix-up of device number and
    // address would change the expected lines.
    ASSERT_TRUE(manager.changePortAssignment(1, 1, 2, 2, nullptr));
    ASSERT_TRUE(manager.changePortAssignment(2, 2, 2, 1, nullptr));
    Line line;
    CPBus2Protocol* port2 = manager.getProtocol(0);
    port2->setLine(&line);
    manager.getPBusDevice(0)->learn(5);
    manager.getPBusDevice(1)->learn(5);
    manager.getPBusDevice(2)->fireTrigger(3);
    port2->servicePass();
    // A line is a letter, six hex digits with one bit per address, then the number. Addresses 0
    // and 2 both learn register 5, giving bits 1 + 4 = 000005 and the single line L000005005.
    // Address 1 fires trigger 3, giving 000002 and then 3.
    EXPECT_EQ(line.lines, (std::vector<std::string>{"L000005005\r", "T0000023\r"}));
    EXPECT_EQ(manager.getPBusDevice(0)->getProtocolNumber(), 0);
    EXPECT_EQ(manager.getPort(1), 2);
}

TEST(PBus2DeviceManager, RefusesDevicesPortsAndAddressesOutOfRange) {
    CPBus2DeviceManager manager(nullptr);
    // Each call breaks one limit: devices run from 0 to 23, ports from 2 to 9 and addresses from 0
    // to 23. A refused call returns false and leaves device 0 on no port.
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
    // Port -1 is accepted and means no port; the protocol the device left must lose its only
    // listener.
    ASSERT_TRUE(manager.changePortAssignment(0, 0, -1, 4, nullptr));
    EXPECT_TRUE(manager.getProtocol(7)->noListeners());
    EXPECT_FALSE(manager.getPBusDevice(0)->deviceIsDefined());
}

// The configuration moves a device between ports while the field sends its
// requests: each request goes to the port it read, whole, or nowhere.
TEST(PBus2DeviceManager, ARequestWhileTheDeviceMovesGoesToOnePortOrNone) {
    CPBus2DeviceManager manager(nullptr);
    Line port2;
    Line port3;
    manager.getProtocol(0)->setLine(&port2);
    manager.getProtocol(1)->setLine(&port3);
    CPBus2Device* device = manager.getPBusDevice(0);
    std::atomic<bool> moved{false};
    std::thread configuration([&] {
        // The device cycles through port 2 at address 0, port 3 at address 1, and no port. The
        // last k is 2999, and 2999 % 3 is 2, so the loop ends with the device on no port.
        for (int k = 0; k < 3000; ++k)
            manager.changePortAssignment(0, 0, k % 3 == 2 ? -1 : 2 + k % 3,
                                         static_cast<short>(k % 3), nullptr);
        moved = true;
    });
    int sent = 0;
    while (!moved) {
        device->learn(7);
        // Passes are mixed in with the requests, so banks are emptied while the device is still
        // being moved.
        if (++sent % 50 == 0) {
            manager.getProtocol(0)->servicePass();
            manager.getProtocol(1)->servicePass();
        }
    }
    configuration.join();
    manager.getProtocol(0)->servicePass();
    manager.getProtocol(1)->servicePass();
    // Port 2 may only see address 0 (mask 000001) and port 3 only address 1 (mask 000002). A port
    // paired with the other's address would show as the wrong mask. Neither line has to receive
    // anything.
    for (const Line* line : {&port2, &port3})
        for (const std::string& l : line->lines)
            EXPECT_EQ(l, line == &port2 ? "L000001007\r" : "L000002007\r");
    EXPECT_FALSE(device->deviceIsDefined());
}

// The field looks only at the ports its one word marks: after every step of a
// table of requests and passes, each port's bit is what counting its bank
// being filled finds (the walk of every port the field made before).
TEST(PBus2DeviceManager, TheFieldsPortWordFollowsEveryRequestAndEverySwitch) {
    CPBus2DeviceManager manager(nullptr);
    Line lines[CPBus2DeviceManager::kNumProtocols];
    for (int p = 0; p < CPBus2DeviceManager::kNumProtocols; ++p)
        manager.getProtocol(p)->setLine(&lines[p]);
    enum Kind { kLearn, kRecall, kTrigger, kRefused, kPass };
    struct Step {
        int port;
        Kind kind;
        unsigned short number;
    };
    // The table uses every port and ends with a pass on each one that still has requests. It
    // covers two requests merging on port 0, a refusal while port 3 has a request waiting, a
    // refusal on the still empty port 5, a second pass on port 7 with nothing left, and the
    // numbers 0, 15 and 4095.
    const Step steps[] = {
        {0, kLearn, 5},   {0, kLearn, 5},    {3, kRecall, 9},  {7, kTrigger, 2}, {0, kPass, 0},
        {3, kRefused, 0}, {3, kPass, 0},     {5, kRefused, 0}, {5, kTrigger, 15}, {5, kLearn, 1},
        {6, kRecall, 4},  {7, kPass, 0},     {7, kPass, 0},     {6, kPass, 0},    {5, kPass, 0},
        {1, kTrigger, 0}, {2, kRecall, 4095}, {4, kLearn, 0},  {1, kPass, 0},     {2, kPass, 0},
        {4, kPass, 0},
    };
    for (size_t n = 0; n < std::size(steps); ++n) {
        const Step& s = steps[n];
        CPBus2Protocol& protocol = *manager.getProtocol(s.port);
        switch (s.kind) {
            case kLearn:
                // The step index serves as the address, so a line written later shows which steps
                // it came from.
                EXPECT_TRUE(protocol.learn(static_cast<unsigned short>(n % 24), s.number));
                break;
            case kRecall:
                EXPECT_TRUE(protocol.recall(static_cast<unsigned short>(n % 24), s.number));
                break;
            case kTrigger:
                EXPECT_TRUE(protocol.trigger(static_cast<unsigned short>(n % 24), s.number));
                break;
            case kRefused:
                // Address 24 and trigger 16 are each one past the last valid value. Refusing them
                // must leave the port's mark as it was.
                EXPECT_FALSE(protocol.learn(24, 1));
                EXPECT_FALSE(protocol.trigger(0, 16));
                break;
            case kPass:
                protocol.servicePass();
                break;
        }
        // Called after every step and before the word is read, so the bits are compared with the
        // banks as they stand now.
        manager.signalField();
        for (int p = 0; p < CPBus2DeviceManager::kNumProtocols; ++p) {
            CPBus2Protocol& each = *manager.getProtocol(p);
            const bool filled = each.requestsFilled() > 0;
            EXPECT_EQ((manager.portsToWake() >> p & 1u) != 0, filled)
                << "step " << n << ", port " << p;
            EXPECT_EQ(each.requestMarked(), filled) << "step " << n << ", port " << p;
        }
    }
    EXPECT_EQ(manager.portsToWake(), 0u);
    EXPECT_EQ(lines[0].lines, std::vector<std::string>{"L000003005\r"});
    // Steps 8 and 9 reach port 5 as a trigger and then a learn, but the pass writes the learn
    // first. Address 9 is bit 0x200 and address 8 is bit 0x100; trigger 15 is written as F.
    EXPECT_EQ(lines[5].lines, (std::vector<std::string>{"L000200001\r", "T000100F\r"}));
}

// The frame's configuration as it starts: devices 0 to 7 on port 2, each at
// the address of its number; the others on no port.
class PBus2Mapping : public ::testing::Test {
protected:
    PBus2Mapping()
        : mConfig(CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)), nullptr,
                  mFlags),
          mManager(nullptr) {
        // The configuration is published in the shared registry and is not passed to the manager.
        // The destructor withdraws it before the members go, so the registry is not left with a
        // pointer to a destroyed object.
        CServiceRegistry::instance().provide(&mConfig);
    }
    ~PBus2Mapping() override { CServiceRegistry::instance().withdraw<CSystemConfig>(&mConfig); }

    // mFlags comes first because mConfig is constructed with it.
    CFileOpsFlags mFlags;
    CSystemConfig mConfig;
    CPBus2DeviceManager mManager;
};

TEST_F(PBus2Mapping, ABusFollowsTheConfiguredDeviceItIsMappedTo) {
    ASSERT_EQ(mConfig.getPBusPortNumber(5), 2);
    ASSERT_EQ(mConfig.getPBusAddress(5), 5);
    // Bus 1 starts on port 9 so that the remapping has a port to leave as well as one to join.
    ASSERT_TRUE(mManager.changePortAssignment(1, 1, 9, 1, nullptr));
    Line port2;
    Line port9;
    mManager.getProtocol(0)->setLine(&port2);
    mManager.getProtocol(7)->setLine(&port9);

    // Bus 1 now drives configured device 5: its port 2 and its address 5.
    mManager.pbusMappingChange(1, 5);
    EXPECT_EQ(mManager.getPhysical(1), 5);
    EXPECT_EQ(mManager.getLogical(5), 1);
    EXPECT_EQ(mManager.getPort(1), 2);
    EXPECT_EQ(mManager.getPBusDevice(1)->getProtocolNumber(), 0);
    EXPECT_TRUE(mManager.getProtocol(7)->noListeners());
    mManager.getPBusDevice(1)->fireTrigger(3);
    mManager.getProtocol(0)->servicePass();
    mManager.getProtocol(7)->servicePass();
    // Address 5 is bit 0x20, so trigger 3 reads 000020 and then 3. Bus 1's old address would have
    // given 000002.
    EXPECT_EQ(port2.lines, std::vector<std::string>{"T0000203\r"});
    EXPECT_TRUE(port9.lines.empty());

    // The device's address and port changes reach the bus mapped to it,
    // not the bus of the same number.
    mManager.pbusAddressAssignmentChanged(5, 7);
    EXPECT_EQ(mManager.getAddress(1), 7);
    // Bus 5 keeps its own address: the change is looked up by device, and device 5 now belongs to
    // bus 1.
    EXPECT_EQ(mManager.getAddress(5), 5);
    mManager.pbusPortAssignmentChanged(5, 4, 7, nullptr);
    EXPECT_EQ(mManager.getPBusDevice(1)->getProtocolNumber(), 2);
    EXPECT_FALSE(mManager.getPBusDevice(5)->deviceIsDefined());
    // A device no bus maps to moves nothing.
    mManager.pbusPortAssignmentChanged(1, 3, 1, nullptr);
    // Bus 1 gave up device 1 when it took device 5, so this change finds no bus to move.
    EXPECT_EQ(mManager.getPBusDevice(1)->getProtocolNumber(), 2);
}

TEST_F(PBus2Mapping, ABusMappedToNothingOrToADeviceOnNoPortSendsNowhere) {
    ASSERT_TRUE(mManager.changePortAssignment(0, 0, 2, 0, nullptr));
    ASSERT_TRUE(mManager.changePortAssignment(3, 3, 2, 3, nullptr));
    // Device 12 is on no port.
    mManager.pbusMappingChange(0, 12);
    EXPECT_FALSE(mManager.getPBusDevice(0)->deviceIsDefined());
    mManager.pbusMappingChange(3, -1);
    EXPECT_FALSE(mManager.getPBusDevice(3)->deviceIsDefined());
    // The link is cut in both directions: bus 3 has no device and device 3 has no bus.
    EXPECT_EQ(mManager.getPhysical(3), -1);
    EXPECT_EQ(mManager.getLogical(3), -1);
    EXPECT_TRUE(mManager.getProtocol(0)->noListeners());
    Line port2;
    mManager.getProtocol(0)->setLine(&port2);
    // Requests on a bus without a port are dropped and not kept for later, so the pass on its
    // former port writes nothing.
    mManager.getPBusDevice(0)->learn(5);
    mManager.getPBusDevice(3)->learn(5);
    mManager.getProtocol(0)->servicePass();
    EXPECT_TRUE(port2.lines.empty());
    // Mapped back, the bus takes the device's address on the port it left.
    mManager.pbusMappingChange(3, 3);
    EXPECT_EQ(mManager.getPBusDevice(3)->getProtocolNumber(), 0);
    EXPECT_EQ(mManager.getAddress(3), 3);
    // Out of range: refused, nothing moves.
    mManager.pbusMappingChange(24, 3);
    // Had bus 24 been accepted, device 3 would now answer to it instead of bus 3.
    EXPECT_EQ(mManager.getLogical(3), 3);
}

}  // namespace pbus2_device_manager_test
