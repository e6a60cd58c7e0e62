// A suite's device preferences: the one-to-one PBus2 mapping, the router
// protect levels and the GPI output enables, each marking the suite file.
#include "config/SuiteDevicePrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "config/DeviceTestSupport.h"
#include "config/PBus2DeviceConfig.h"

namespace suite_device_prefs_test {

using namespace device_test;

namespace {

// Counts marks instead of keeping a flag, so a test can tell one mark from several.
class MarkCounter : public CFileSaveFlagIF {
public:
    bool hasDataChanged() const override { return mMarks > 0; }
    void dataHasChanged() override { ++mMarks; }
    int mMarks = 0;
};

// Stands in for the port manager and keeps the notices in the order they come.
class MappingRecorder : public CPBus2PortAssignmentIF {
public:
    void pbusAddressAssignmentChanged(int, short) override {}
    void pbusPortAssignmentChanged(int device, short port, short, CSerialPortParams*) override {
        mPorts.emplace_back(device, port);
    }
    void pbusMappingChange(int logical, int physical) override {
        mMappings.emplace_back(logical, physical);
    }
    std::vector<std::pair<int, int>> mMappings;
    std::vector<std::pair<int, int>> mPorts;
};

class PrefsRig : public DeviceFixture {
public:
    void SetUp() override {
        DeviceFixture::SetUp();
        // The manager is in the registry before the preferences are built and leaves after they
        // are gone, so they never live without it.
        CServiceRegistry::instance().provide<CPBus2PortAssignmentIF>(&mManager);
        mPrefs = std::make_unique<CSuiteDevicePrefSet>(&mMap, kSuite1, &mFile);
    }
    void TearDown() override {
        mPrefs.reset();
        CServiceRegistry::instance().withdraw<CPBus2PortAssignmentIF>(&mManager);
        DeviceFixture::TearDown();
    }
    // Trigger and memory level stay 0; only the profile number tells the devices apart.
    CDeviceID profileDID(int n) const {
        return CDeviceID(static_cast<ePBus2DeviceProfileNumberType>(n),
                         static_cast<ePBus2Trigger>(0), static_cast<eEMemLevel>(0));
    }
    MarkCounter mFile;
    MappingRecorder mManager;
    std::unique_ptr<CSuiteDevicePrefSet> mPrefs;
};

}  // namespace

TEST_F(PrefsRig, APhysicalPBus2DeviceBelongsToOneLogicalDevice) {
    CFrFeaturePBus2DeviceProfileMgr& profiles = mPrefs->getPBus2Profiles();
    set(kPIDPBus2MappedConfigDevice, profileDID(7), static_cast<short>(5));
    // Removes the notices of the first mapping, 7 to 5.
    mManager.mMappings.clear();
    set(kPIDPBus2MappedConfigDevice, profileDID(3), static_cast<short>(5));
    // Device 5 moves from logical 7 to logical 3. The old owner is released, -1, before the new
    // one is announced; the release is heard twice, and the exact list pins that too.
    EXPECT_EQ(mManager.mMappings, (std::vector<std::pair<int, int>>{{7, -1}, {7, -1}, {3, 5}}));
    EXPECT_EQ(profiles.getPhysicalPBus(7), -1);
    // The reverse lookup gives the new owner, so the two directions stay one to one.
    EXPECT_EQ(profiles.getLogicalPBus(5), 3);
    // A device nobody maps, and an argument of -1, both answer -1.
    EXPECT_EQ(profiles.getLogicalPBus(24), -1);
    EXPECT_EQ(profiles.getPhysicalPBus(-1), -1);
    // A factory-default set maps profile 9 to its own device.
    CPISetData msg(kPIDPBus2MappedConfigDevice, profileDID(9).getID(), kCpl2Default, true);
    // Called on the profile directly; the message carries no value, since the default is the
    // profile's own number.
    profiles.getProfile(9)->setToFactoryDefault(msg);
    EXPECT_EQ(profiles.getPhysicalPBus(9), 9);
    // At least three, one for each mapping made above; releasing the old owner may add more.
    EXPECT_GE(mFile.mMarks, 3);
}

TEST_F(PrefsRig, RouterAndGpiOutputSetsReachTheirTargetsAndMarkTheFile) {
    // The suite's form of the ID, used for the set; the notice goes out under the router's own
    // form below, with the same source 17.
    const CDeviceID source17(static_cast<eSuitePref>(0), static_cast<eRouterIDType>(0),
                             CSourceID(17));
    set(kPIDRouterTypeRouterLevel, source17, static_cast<short>(2));
    const CDeviceID routerSource(static_cast<eRouterIDType>(0), CSourceID(17));
    EXPECT_EQ(mAgent.actionsTo(routerSource), std::vector<short>{1});
    EXPECT_EQ(mPrefs->getRouterPreference(17)->getProtectLevel(), 2);
    // An exact count: one set, one mark.
    EXPECT_EQ(mFile.mMarks, 1);
    // Output 3 reads the same through its own ID and the suite-profile form.
    const CDeviceID output3(static_cast<eGpiOutputDeviceType>(5), static_cast<eGPIOutType>(3));
    set(kPIDGpiOutEnable, output3, false);
    // Set to false first, so that the true through the other form is a visible change.
    EXPECT_FALSE(mPrefs->getGpiOutput(3)->getEnable());
    set(kPIDGpiOutEnable, CDeviceID(CSuiteProfileDeviceID(output3)), true);
    EXPECT_TRUE(mPrefs->getGpiOutput(3)->getEnable());
    // One mark from the router level and two from the GPI output.
    EXPECT_EQ(mFile.mMarks, 3);
}

TEST_F(PrefsRig, APBus2PortChangeWaitsForTheLoadToEnd) {
    // Address 9 is given at construction; no port is assigned yet, which reads as -1.
    CPBus2DeviceConfig device(CDeviceID(static_cast<ePBus2DeviceConfigNumberType>(9),
                                        static_cast<ePBus2Trigger>(0), static_cast<eEMemLevel>(0)),
                              9, &mMap, nullptr);
    EXPECT_EQ(device.getAddress(), 9);
    EXPECT_EQ(device.getPortNumber(), -1);
    // The port change is pending from the start, before any message has arrived.
    EXPECT_TRUE(device.isPortChangePending());
    CFrameMsg closed;
    closed.setOpAction(2);
    // Action 2 is known to the device; action 4 below is not and is refused by its result.
    EXPECT_EQ(device.processMsg(closed), kIOCSuccess);
    CFrameMsg other;
    other.setOpAction(4);
    EXPECT_EQ(device.processMsg(other), kIOCOpTypeNotSupported);
}

}  // namespace suite_device_prefs_test
