// The peripheral setup: its machine enable and clip list events, the clip
// store services and its section of the system configuration file.
#include "config/PeripheralSetup.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "config/DeviceTestSupport.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CpiEventData.h"

namespace peripheral_setup_test {

using namespace device_test;

namespace {

const CDeviceID kSetupDID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0));
const CDeviceID kMachineControl(static_cast<eMachineControlObjectType>(0));

CDeviceID logical(unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0));
}

class SetupRig : public DeviceFixture {
protected:
    void make(unsigned short clipStoreInputs) {
        mSetup.reset();
        mSetup = std::make_unique<CPeripheralSetup>(kSetupDID, mFlags, &mMap, clipStoreInputs);
        mAgent.mAnswer = [](CFrameMsg& msg) {
            if (msg.getTargetDID() != kMachineControl)
                return -1;
            msg.setParamVal2(true);
            return int(kIOCSuccess);
        };
        mAgent.clear();
    }
    void TearDown() override {
        mSetup.reset();
        DeviceFixture::TearDown();
    }
    void event(EIDType eid, std::vector<unsigned char> bytes, short controlPoint = 2) {
        CpiEventData e(static_cast<unsigned short>(eid), kSetupDID.getID());
        e.setExtraData(bytes.empty() ? nullptr : bytes.data(), bytes.size());
        e.setControlPointID(controlPoint);
        mSetup->enjoyEvent(e);
    }
    // Machines whose enable the suites were told of.
    std::vector<unsigned short> enabledMachines() const {
        std::vector<unsigned short> out;
        for (unsigned short n = 1; n <= 42; ++n)
            if (!mAgent.actionsTo(logical(n)).empty())
                out.push_back(n);
        return out;
    }

    CFileOpsFlags mFlags;
    std::unique_ptr<CPeripheralSetup> mSetup;
};

}  // namespace

TEST_F(SetupRig, TheEnableEventTakesOnlyAWholeMachineNumberOneToFortyTwo) {
    make(4);
    struct Case {
        std::vector<unsigned char> bytes;
        std::vector<unsigned short> told;
    };
    const Case cases[] = {
        {{}, {}},       {{7}, {}},     {{0, 1}, {}},    {{43, 1}, {}},
        {{200, 0}, {}}, {{1, 0}, {1}}, {{42, 1}, {42}}, {{128, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        mAgent.clear();
        testing::internal::CaptureStdout();
        event(CPeripheralSetup::kEIDExtDevEnable, c.bytes);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(enabledMachines(), c.told);
        if (c.told.empty()) {
            EXPECT_NE(out.find("ERROR:CPeripheralSetup::enjoyEvent() EID=160"), std::string::npos)
                << out;
        }
    }
    EXPECT_FALSE(mSetup->getSrcMachine(1)->getEnabled());
    EXPECT_TRUE(mSetup->getSrcMachine(42)->getEnabled());
}

TEST_F(SetupRig, EnableAllTouchesOnlyTheExternalMachines) {
    make(4);
    event(CPeripheralSetup::kEIDExtDevEnableAll, {0});
    std::vector<unsigned short> external;
    for (unsigned short n = 1; n <= 28; ++n)
        external.push_back(n);
    EXPECT_EQ(enabledMachines(), external);
}

TEST_F(SetupRig, TheClipStoreEnableIsRefusedWithoutTwoOrFourChannels) {
    for (unsigned short channels : {0, 3}) {
        SCOPED_TRACE(channels);
        make(channels);
        EXPECT_EQ(set(kPIDServerControlEnable, kSetupDID, true), CSrcMachineConfig::kEnableRefused);
        EXPECT_FALSE(mSetup->getClipStoreEnable());
        // Three channels: machines 29 to 31 are asked to disable; none without.
        std::vector<unsigned short> told;
        for (unsigned short n = 29; n < 29 + channels; ++n)
            told.push_back(n);
        EXPECT_EQ(enabledMachines(), told);
    }
    make(2);
    EXPECT_EQ(set(kPIDServerControlEnable, kSetupDID, true), kCPLSetSuccess);
    EXPECT_TRUE(mSetup->getClipStoreEnable());
    EXPECT_TRUE(mSetup->getSrcMachine(29)->getEnabled());
    EXPECT_TRUE(mSetup->getSrcMachine(30)->getEnabled());
    EXPECT_FALSE(mSetup->getSrcMachine(31)->getEnabled());
}

TEST_F(SetupRig, ClipStoreChannelsAreSetUpAsNetworkMachines) {
    make(2);
    mSetup->setupClipStoreChannels(0x0A000005ul, false);
    EXPECT_EQ(mSetup->getSrcMachine(29)->getName(), "CS-1");
    EXPECT_EQ(mSetup->getSrcMachine(30)->getName(), "CS-2");
    EXPECT_EQ(mSetup->getSrcMachine(31)->getName(), "");
    EXPECT_EQ(mSetup->getSrcMachine(29)->getProtocol(), 6);
    EXPECT_EQ(mSetup->getSrcMachine(29)->getDeviceType(), 3);
    EXPECT_EQ(mSetup->getSrcMachine(30)->getIPAddress(), 0x0A000005ul);
    EXPECT_TRUE(mSetup->getSrcMachine(29)->DeviceIsValid());
    // Address 0: unnamed machine defaults.
    mSetup->setupClipStoreChannels(0, false);
    EXPECT_EQ(mSetup->getSrcMachine(29)->getName(), "");
    EXPECT_EQ(mSetup->getSrcMachine(29)->getProtocol(), 0);
    EXPECT_FALSE(mSetup->getSrcMachine(29)->getEnabled());
}

}  // namespace peripheral_setup_test
