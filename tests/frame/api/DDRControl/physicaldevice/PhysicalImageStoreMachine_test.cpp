// The image store machines 33 to 42: their channel and source numbers, and
// what they say on the console when their configuration does not take what
// they tell it (the rig's agent reaches no configuration).
#include "frame/api/DDRControl/physicaldevice/PhysicalImageStoreMachine.h"

#include <gtest/gtest.h>

#include <string>

#include "config/SourceAliases.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/MachinesRig.h"

namespace physical_image_store_machine_test {

using machines_rig::MachinesRig;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

CPhysicalImageStoreMachine* imageStore(CPhysicalSrcMachine* machine) {
    return dynamic_cast<CPhysicalImageStoreMachine*>(machine);
}

}  // namespace

TEST_F(MachinesRig, TheLastTenMachinesAreImageStoreChannelsWithTheirSourceNumbers) {
    EXPECT_EQ(imageStore(physical(32)), nullptr);
    EXPECT_EQ(imageStore(physical(7)), nullptr);
    struct Row {
        unsigned short machine, channel, source;
    };
    for (const Row& row : {Row{33, 1, 747}, Row{35, 3, 751}, Row{42, 10, 765}}) {
        CPhysicalImageStoreMachine* machine = imageStore(physical(row.machine));
        ASSERT_NE(machine, nullptr) << row.machine;
        EXPECT_EQ(machine->getImageStoreChannelNumber(), row.channel) << row.machine;
        EXPECT_EQ(machine->getInternalSrcID(), row.source) << row.machine;
    }
}

TEST_F(MachinesRig, AnImageStoreMachineStopsTellingItsConfigurationAtTheFirstRefusal) {
    CPhysicalImageStoreMachine* machine = imageStore(physical(33));
    ASSERT_NE(machine, nullptr);
    CFrameMsg ready;
    ready.setOperationType(kIOCOpTypeIOCReadySet);
    CaptureStdout();
    machine->processMsg(ready);
    std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("ERROR PhysicalSrcMachine:: failed to notify Src Machine type (5) - \n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("protocol type"), std::string::npos) << out;
    EXPECT_EQ(out.find("logicalInternalSrcMachine"), std::string::npos) << out;

    CaptureStdout();
    EXPECT_NE(machine->sendProtocolTypeToConfig(3), kIOCSuccess);
    EXPECT_NE(machine->sendNameToConfig("IS 1A"), kIOCSuccess);
    out = GetCapturedStdout();
    EXPECT_NE(out.find("ERROR PhysicalSrcMachine:: failed to notify protocol type (3) - \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("ERROR CFrFeatureSrcMachinePool:: failed to notify "
                       "logicalInternalSrcMachine (IS 1A) - 33\n"),
              std::string::npos)
        << out;
}

TEST_F(MachinesRig, WithoutASourceAliasTableTheConfigurationKeepsItsName) {
    ASSERT_EQ(CSourceAliases::getSourceAliasInstance(kSuite1), nullptr);
    CPhysicalImageStoreMachine* machine = imageStore(physical(40));
    ASSERT_NE(machine, nullptr);
    std::string name = "kept";
    EXPECT_FALSE(machine->getConfigName(kSuite1, name));
    EXPECT_EQ(name, "kept");
    CaptureStdout();
    EXPECT_EQ(machine->updateConfigName(), kIOCSuccess);
    EXPECT_EQ(GetCapturedStdout(), "");
}

}  // namespace physical_image_store_machine_test
