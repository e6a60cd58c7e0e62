// A source machine's configuration: what makes it valid, what machine
// management hears, the enable that asks the suite, and the rate limit.
#include "config/SrcMachineConfig.h"

#include <gtest/gtest.h>

#include <memory>

#include "config/DeviceTestSupport.h"

namespace src_machine_config_test {

using namespace device_test;

namespace {

// Permission to change the enable is asked of this device; the rig answers for it.
const CDeviceID kMachineControl(static_cast<eMachineControlObjectType>(0));

// Object type 1: the tests look here for the update and remove notices.
CDeviceID physical(unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(1), CInstanceID(n),
                     static_cast<eEMemLevel>(0));
}
// Object type 2: the tests look here for the notice of a changed enable.
CDeviceID logical(unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0));
}

class MachineRig : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        // Built after the base SetUp, since it works with the fixture's map.
        mMachine = std::make_unique<CSrcMachineConfig>(machineDID(3), &mMap);
        // The suite lets every machine change its enable unless told not to.
        mAgent.mAnswer = [this](CFrameMsg& msg) {
            // -1 for a message to any other device: the rig has no answer of its own for it.
            if (msg.getTargetDID() != kMachineControl)
                return -1;
            // The refusal travels in parameter 2. The call itself returns success either way, so a
            // caller that looked only at the result would miss it.
            msg.setParamVal2(mPermission);
            return int(kIOCSuccess);
        };
    }
    void TearDown() override {
        // The machine goes first, while the map and the other fixture objects it was built on
        // still exist.
        mMachine.reset();
        DeviceFixture::TearDown();
    }
    const CDeviceID did = machineDID(3);
    std::unique_ptr<CSrcMachineConfig> mMachine;
    // Read through the captured this at each request, so a test can change the answer halfway.
    bool mPermission = true;
};

}  // namespace

TEST_F(MachineRig, EnableChangesAreTakenTwentyFieldsApartAndARefusalIsReported) {
    FieldCount::set(100);
    EXPECT_EQ(set(kPIDExtDevEnable, did, false), kCPLSetSuccess);
    EXPECT_FALSE(mMachine->getEnabled());
    // One accepted change gives exactly one notice, action 2.
    EXPECT_EQ(mAgent.actionsTo(logical(3)), std::vector<short>{2});
    // Ten fields on: not taken, and the panel hears so.
    FieldCount::set(110);
    // 110 - 100 = 10 fields, less than the twenty required.
    EXPECT_EQ(set(kPIDExtDevEnable, did, true), CSrcMachineConfig::kEnableRefused);
    EXPECT_FALSE(mMachine->getEnabled());
    // Twenty fields after the last accepted change: taken.
    FieldCount::set(120);
    // 120 - 100 = 20, so the limit itself is enough. The refused try at 110 does not restart the
    // wait; counted from there only ten fields would have passed.
    EXPECT_EQ(set(kPIDExtDevEnable, did, true), kCPLSetSuccess);
    EXPECT_TRUE(mMachine->getEnabled());
    // The suite refuses: unchanged, reported, and nothing told to the machine.
    mPermission = false;
    mAgent.clear();
    // 80 fields after the last change, so the rate limit cannot be the reason for this refusal.
    FieldCount::set(200);
    EXPECT_EQ(set(kPIDExtDevEnable, did, false), CSrcMachineConfig::kEnableRefused);
    EXPECT_TRUE(mMachine->getEnabled());
    EXPECT_TRUE(mAgent.actionsTo(logical(3)).empty());
}

TEST_F(MachineRig, ATimecodeModeSetToItsValueStillCountsForTheRateLimit) {
    FieldCount::set(500);
    mAgent.clear();
    EXPECT_EQ(set(kPIDSerialPortTimecodeMode, did, static_cast<short>(4)), kCPLSetSuccess);
    // The mode was 4 already, so nobody is told, although the set succeeds.
    EXPECT_TRUE(mAgent.sent().empty());
    FieldCount::set(505);
    set(kPIDSerialPortTimecodeMode, did, static_cast<short>(2));
    // 505 - 500 = 5 fields. Had the set without effect not counted, this one would have been taken
    // and the mode would be 2.
    EXPECT_EQ(mMachine->getTimecodeMode(), 4);
    FieldCount::set(520);
    set(kPIDSerialPortTimecodeMode, did, static_cast<short>(2));
    // 520 - 500 = 20 fields after the first set, so the change now goes through.
    EXPECT_EQ(mMachine->getTimecodeMode(), 2);
}

TEST_F(MachineRig, ProtocolChangesSetTheInterfaceAndDropWhatNoLongerFits) {
    setText(kPIDDeviceName, did, "Disk 3");
    set(kPIDVtrIfProtocol, did, static_cast<short>(2));
    mMachine->setPortNumber(4);
    // Owning the port shows in the shared port table as well as in the machine; both must be
    // checked when it is released.
    ASSERT_EQ(mPorts->portInUseBy(4), did);
    ASSERT_TRUE(mMachine->DeviceIsValid());
    // To AMP Ethernet: serial port released, Ethernet, invalid until an address.
    set(kPIDVtrIfProtocol, did, static_cast<short>(6));
    // Interface 1 is Ethernet, 0 serial; it follows from the protocol and is not set here by
    // itself.
    EXPECT_EQ(mMachine->getIFType(), 1);
    EXPECT_EQ(mMachine->getPortNumber(), kSerialPortNone);
    // A default device ID stands for a free port.
    EXPECT_EQ(mPorts->portInUseBy(4), CDeviceID());
    EXPECT_FALSE(mMachine->DeviceIsValid());
    set(kPIDOmnibusDeviceIPAddress, did, 0x0A000001ul);
    // The address was the one thing lacking: name and protocol were already set.
    EXPECT_TRUE(mMachine->DeviceIsValid());
    EXPECT_EQ(mAgent.actionsTo(physical(3)).back(), CSrcMachineConfig::kActionUpdate);
    // To Odetics: the address goes, serial again.
    set(kPIDVtrIfProtocol, did, static_cast<short>(4));
    // The old address must not survive, or a later return to Ethernet would find the machine valid
    // with it.
    EXPECT_EQ(mMachine->getIPAddress(), 0ul);
    EXPECT_EQ(mMachine->getIFType(), 0);
}

TEST_F(MachineRig, AnEmptiedNameTakesTheMachineOutOfUseAndSetsItUpAnew) {
    setText(kPIDDeviceName, did, "Disk 3");
    set(kPIDVtrIfProtocol, did, static_cast<short>(2));
    mMachine->setPortNumber(6);
    ASSERT_TRUE(mMachine->DeviceIsValid());
    ASSERT_EQ(mPorts->portInUseBy(6), did);
    // Forgets the notices of the setup, so the remove below must come from emptying the name.
    mAgent.clear();
    setText(kPIDDeviceName, did, "");
    // Emptying the name resets more than the name: the protocol falls from 2 to 0, and the port is
    // given up in the machine and in the port table.
    EXPECT_EQ(mMachine->getProtocol(), 0);
    EXPECT_EQ(mMachine->getPortNumber(), kSerialPortNone);
    EXPECT_EQ(mPorts->portInUseBy(6), CDeviceID());
    EXPECT_EQ(mAgent.actionsTo(physical(3)).back(), CSrcMachineConfig::kActionRemove);
}

TEST_F(MachineRig, ANamedSolvexIsValidOnlyAsAnImageStoreOutput) {
    setText(kPIDDeviceName, did, "Solvex");
    // No protocol or port is set in this test; the name alone does not make the machine valid,
    // control type 5 does.
    EXPECT_FALSE(mMachine->DeviceIsValid());
    set(kPIDMachineControl, did, static_cast<short>(5));
    EXPECT_TRUE(mMachine->DeviceIsValid());
}

TEST_F(MachineRig, AFailedNoticeIsReportedAndIgnored) {
    mAgent.mRefused.insert(physical(3).getID());
    // Capturing has to begin before the notice, as the failure is reported on standard output only
    // and no result is returned.
    testing::internal::CaptureStdout();
    mMachine->notifyMachineControl(false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR CSrcMachineConfig::notifyMachineControl failed to notify "
                       "logicalSrcMachine 3"),
              std::string::npos)
        << out;
}

}  // namespace src_machine_config_test
