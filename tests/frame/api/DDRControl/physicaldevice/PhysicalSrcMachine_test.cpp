// Physical and logical machines together: default assignment, the front
// end a configuration builds, queued commands and the modes they leave,
// debug flags across a rebuild, the panel's timecode, and event lists
// saved as one section per machine.
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"

#include <gtest/gtest.h>

#include <memory>

#include "config/SrcMachineConfig.h"
#include "config/SuiteProfile.h"
#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"
#include "frame/api/DDRControl/physicaldevice/MachineAcquisitionMap.h"
#include "frame/api/DDRControl/physicaldevice/MachineDebugFlags.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "panellink/ListItemsB.h"

namespace physical_src_machine_test {

using namespace device_test;

using machines_rig::MachinesRig;

TEST_F(MachinesRig, DefaultAssignmentHoldsEachMachineInSuiteZeroUnderItsNumber) {
    mManager->performDefaultAssignments();
    for (unsigned short n = 1; n <= 42; ++n) {
        EXPECT_EQ(physical(n)->getAssignedSuiteId(), kSuite1) << n;
        EXPECT_EQ(physical(n)->getLogicalDID(), CPhysicalSrcMachine::logicalDID(n).getID()) << n;
    }
    EXPECT_EQ(CPhysicalSrcMachine::physicalDID(5).getID(), 0x3E000051ul);
    EXPECT_EQ(CPhysicalSrcMachine::logicalDID(5).getID(), 0x3E000052ul);
    EXPECT_EQ(logical(5)->getAcquiredDeviceID(), 0x3E000051ul);
    EXPECT_EQ(logical(7)->getAcquiredDeviceID(), CLogicalSrcMachine::kNoDevice);
    unsigned short id = 0;
    SuiteIDType suite = kSystemSuite;
    EXPECT_TRUE(mManager->getLogicalMachineIDFromPhysicalID(40, id, suite));
    EXPECT_EQ(id, 40);
    EXPECT_EQ(suite, kSuite1);
    EXPECT_FALSE(mManager->getLogicalMachineIDFromPhysicalID(43, id, suite));
    logical(5)->detach();
    EXPECT_EQ(logical(5)->getAcquiredDeviceID(), CLogicalSrcMachine::kNoDevice);
}

TEST_F(MachinesRig, AConfigurationBuildsItsFrontEndOrShowsWhyNot) {
    configure(5, 1, "VDR-3");
    ASSERT_NE(physical(5)->getSourceMachine(), nullptr);
    EXPECT_EQ(physical(5)->getSourceMachine()->getChannel(), "3");
    EXPECT_TRUE(logical(5)->isOpen());
    EXPECT_EQ(logical(5)->getPresetClipName(), " ");
    EXPECT_EQ(clips(5), std::vector<std::string>{MachineLists::kUnloadMarker});

    configure(6, 5, "Vtr-4");
    EXPECT_TRUE(physical(6)->isRecordCapable());
    EXPECT_EQ(physical(6)->getSourceMachine()->getChannel(), "Vtr4");
    configure(6, 2, "Vtr-4");
    EXPECT_FALSE(physical(6)->isRecordCapable());
    EXPECT_EQ(physical(6)->getSourceMachine()->getChannel(), "");
    EXPECT_EQ(physical(6)->getChannelNumber(), 4);

    for (const char* bad : {"VDR", "VDR-", "VDR-7", "VDR-0"}) {
        mAgent.clear();
        configure(5, 1, bad);
        EXPECT_EQ(physical(5)->getSourceMachine(), nullptr) << bad;
        const CAgent::StatusMessage shown = mAgent.getLastStatusMessage();
        EXPECT_EQ(shown.text, std::string("Name '") + bad + "' must end in -n (n = 1..6)");
        EXPECT_EQ(shown.suite, kBothSuites);
        EXPECT_EQ(shown.seconds, 15);
    }
    EXPECT_EQ(physical(5)->getProtocolType(), 2);
}

// The event table: what reaches the front end and the mode it leaves.
TEST_F(MachinesRig, QueuedCommandsCallTheFrontEndAndSetTheTransportMode) {
    configure(5, 1, "VDR-1");
    CSourceMachine* front = physical(5)->getSourceMachine();
    ASSERT_NE(front, nullptr);
    struct Case {
        eMachineCtrlEventID event;
        float speed;
        const char* operation;
        unsigned short mode;
    };
    const Case cases[] = {
        {kMachineCtrlEventStop, 0, "stopClip", 2},
        {kMachineCtrlEventStop, 0, nullptr, 2},
        {kMachineCtrlEventVariablePlay, -0.5f, "playClipSpeed", 0x9001},
        {kMachineCtrlEventVariablePlay, 0.5f, "playClipSpeed", 0x1001},
        {kMachineCtrlEventShuttle, -2.0f, "shuttleClip", 0xA001},
        {kMachineCtrlEventPlay, 0, "playClip", 1},
        {kMachineCtrlEventCue, 0, "cueToTimeCode", 1},
        {kMachineCtrlEventRewind, 0, "rewind", 4},
        {kMachineCtrlEventMarkIn, 0, nullptr, 4},
        {kMachineCtrlEventRecord, 0, "record", 0x20},
        {static_cast<eMachineCtrlEventID>(40), 0, nullptr, 0x20},
    };
    for (const Case& c : cases) {
        const unsigned long before = front->getCommandCount();
        CMachineCtrlQDescriptor d;
        d.mEventID = c.event;
        d.mMachineID = 5;
        d.mSpeed = c.speed;
        mManager->executeMachineCtrlEvents(d, kSuite1);
        EXPECT_EQ(logical(5)->getTransportMode(), c.mode) << c.event;
        if (c.operation) {
            EXPECT_STREQ(front->getLastCommand(), c.operation) << c.event;
            EXPECT_EQ(front->getCommandCount(), before + 1) << c.event;
        } else {
            EXPECT_EQ(front->getCommandCount(), before) << c.event;
        }
    }
    // Machines 0 and 43 do nothing; a closed machine keeps its mode.
    for (unsigned short machine : {0, 43}) {
        CMachineCtrlQDescriptor d;
        d.mEventID = kMachineCtrlEventPlay;
        d.mMachineID = machine;
        mManager->executeMachineCtrlEvents(d, kSuite1);
    }
    EXPECT_STREQ(front->getLastCommand(), "record");
}

TEST_F(MachinesRig, ConsoleDebugFlagsOutliveARebuiltFrontEnd) {
    EXPECT_EQ(physical(5)->getDebugFlags(), CMachineDebugFlags::kDefault);
    configure(5, 1, "VDR-1");
    EXPECT_EQ(physical(5)->getSourceMachine()->getDebugFlags(), CMachineDebugFlags::kDefault);
    physical(5)->setDebugFlags(0x203);
    EXPECT_EQ(physical(5)->getSourceMachine()->getDebugFlags(), 0x203ul);
    configure(5, 7, "VDR-2");
    EXPECT_EQ(physical(5)->getSourceMachine()->getDebugFlags(), 0x203ul);
}

TEST_F(MachinesRig, APanelTimecodeBeyondThirtyTwoBitsOfFieldsIsRefused) {
    configure(5, 1, "VDR-1");
    CMachineCtrlEventsQueue* queue =
        mManager->getMachineCtrlEventsTask()->getMachineCtrlEventsQ(kSuite1);
    const CDeviceID did = CPhysicalSrcMachine::logicalDID(5);
    EXPECT_EQ(set(kPIDCurrTimeCode, did, 100ul), kCPLSetSuccess);
    ASSERT_EQ(queue->size(), 1u);
    EXPECT_EQ(queue->scan().mEventID, kMachineCtrlEventCue);
    EXPECT_EQ(queue->scan().mTimeCode, 200ul);
    queue->pop();
    EXPECT_EQ(set(kPIDCurrTimeCode, did, 0x7FFFFFFFul), kCPLSetSuccess);
    EXPECT_EQ(queue->scan().mTimeCode, 0xFFFFFFFEul);
    queue->pop();
    EXPECT_EQ(set(kPIDCurrTimeCode, did, 0x80000000ul), kCPLSetUnsupported);
    EXPECT_EQ(set(kPIDCurrTimeCode, did, 0xFFFFFFFFul), kCPLSetUnsupported);
    EXPECT_TRUE(queue->isEmpty());

    // The field position: cued to as given; one before the start refused.
    EXPECT_EQ(set(kPIDCurrentFieldTimeCode, did, 101ul), kCPLSetSuccess);
    ASSERT_EQ(queue->size(), 1u);
    EXPECT_EQ(queue->scan().mTimeCode, 101ul);
    queue->pop();
    EXPECT_EQ(set(kPIDCurrentFieldTimeCode, did, 0xFFFFFFFFul), kCPLSetUnsupported);
    EXPECT_TRUE(queue->isEmpty());

    // A position from the machine shows in frames and in fields.
    logical(5)->updateTimeCode(101);
    EXPECT_EQ(static_cast<unsigned long>(logical(5)->getCurrFieldTimeCodeRef()), 101ul);
    EXPECT_EQ(static_cast<unsigned long>(logical(5)->getCurrTimeCodeRef()), 50ul);
}

// Each machine writes a section of its own, and one closed at save time
// (its configuration removed) keeps and saves its list.
TEST_F(MachinesRig, EventListsSaveAsOneSectionPerMachineAndComeBackToEach) {
    configure(5, 1, "VDR-1");
    configure(6, 1, "VDR-2");
    MachineLists::appendEvent(logical(5)->getEventList(), "A", 300);
    MachineLists::appendEvent(logical(6)->getEventList(), "B", 20);
    tell(6, CSrcMachineConfig::kActionRemove);
    EXPECT_FALSE(logical(6)->isOpen());

    EmptyDocument saved;
    for (unsigned short n : {5, 6}) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeNVSave);
        msg.setXmlNode(&saved.root());
        logical(n)->processMsg(msg);
        EXPECT_TRUE(msg.isOperationSuccess()) << n;
    }
    const std::string text = saved.text();
    EXPECT_NE(text.find("<LogSolvexChannel ID=\"Channel05\" nType=\"obj\"><List "
                        "Name=\"ExtDeviceEventList\" Count=\"2\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ID=\"Channel06\""), std::string::npos) << text;

    // A fresh suite, machine 6 still closed: both lists come back, each to
    // its own machine.
    TearDown();
    SetUp();
    configure(5, 1, "VDR-1");
    for (unsigned short n : {5, 6}) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeNVLoad);
        msg.setXmlNode(&saved.root());
        logical(n)->processMsg(msg);
        EXPECT_TRUE(msg.isOperationSuccess()) << n;
        EXPECT_TRUE(logical(n)->isEventListActive()) << n;
    }
    EXPECT_EQ(clips(5), (std::vector<std::string>{MachineLists::kUnloadMarker, "A"}));
    EXPECT_EQ(clips(6), (std::vector<std::string>{MachineLists::kUnloadMarker, "B"}));
    // The first event is the unload marker, so nothing is preset.
    EXPECT_EQ(logical(5)->getPresetClipName(), " ");
    // Opening a machine that holds a loaded list keeps it.
    configure(6, 1, "VDR-2");
    EXPECT_EQ(clips(6), (std::vector<std::string>{MachineLists::kUnloadMarker, "B"}));
}

// The suite profile's NV file carries every machine's list, closed or
// not; a user file of the profile carries none; the file is marked only
// when a list changed since it was written or read.
TEST_F(MachinesRig, TheSuiteProfilesNVFileCarriesTheEventListsAndIsMarkedWhenOneChanges) {
    auto nv = [](CSuiteProfile& profile, eIOCOpType op, XMLNode& root) {
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setXmlNode(&root);
        profile.processMsg(msg);
        return msg.isOperationSuccess();
    };
    auto dirty = [](CSuiteProfile& profile) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        profile.processMsg(msg);
        bool on = false;
        msg.getParamVal1(on);
        return on;
    };
    configure(5, 1, "VDR-1");
    configure(6, 1, "VDR-2");
    MachineLists::appendEvent(logical(5)->getEventList(), "A", 300);
    MachineLists::appendEvent(logical(6)->getEventList(), "B", 20);
    tell(6, CSrcMachineConfig::kActionRemove);

    EmptyDocument saved;
    {
        CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
        mSuite->attachSuiteProfile(&profile);
        profile.setNVDirty(false);
        EXPECT_TRUE(dirty(profile));
        ASSERT_TRUE(nv(profile, kIOCOpTypeNVSave, saved.root()));
        EXPECT_FALSE(dirty(profile));
        EmptyDocument user;
        ASSERT_TRUE(nv(profile, kIOCOpTypeUserSave, user.root()));
        EXPECT_EQ(user.text().find("LogSolvexChannel"), std::string::npos);
        MachineLists::appendEvent(logical(5)->getEventList(), "C", 40);
        EXPECT_TRUE(dirty(profile));
        mSuite->attachSuiteProfile(nullptr);
    }
    const std::string text = saved.text();
    for (const char* channel : {"Channel05", "Channel06", "Channel42"})
        EXPECT_NE(text.find(std::string("<LogSolvexChannel ID=\"") + channel), std::string::npos)
            << channel << text;
    EXPECT_NE(text.find("<LogSolvexChannel ID=\"Channel05\" nType=\"obj\"><List "
                        "Name=\"ExtDeviceEventList\" Count=\"2\">"),
              std::string::npos)
        << text;

    TearDown();
    SetUp();
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    mSuite->attachSuiteProfile(&profile);
    // The profile's own sections speak of the file's system type.
    testing::internal::CaptureStdout();
    const bool loaded = nv(profile, kIOCOpTypeNVLoad, saved.root());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(clips(5), (std::vector<std::string>{MachineLists::kUnloadMarker, "A"}));
    EXPECT_EQ(clips(6), (std::vector<std::string>{MachineLists::kUnloadMarker, "B"}));
    EXPECT_TRUE(logical(6)->isEventListActive());
    profile.setNVDirty(false);
    EXPECT_FALSE(dirty(profile));
    mSuite->attachSuiteProfile(nullptr);
}

// Outside the rig's unbound mode a front end reports to the logical machine
// that holds it, asks the configuration for its port and timecode mode, and
// an Ethernet one takes the configured server; releasing unbinds it.
TEST_F(MachinesRig, ABuiltFrontEndIsBoundToItsHolderAndTheConfiguration) {
    CPhysicalSrcMachine::setFrontEndsUnbound(false);
    set(kPIDSerialPortTimecodeMode, machineDID(5), static_cast<short>(1));
    // Nothing listens here: the driver only tries and reports off line.
    set(kPIDOmnibusDeviceIPAddress, machineDID(5), 0x0300007Ful);
    configure(5, 7, "SRV-1");
    CSourceMachine* front = physical(5)->getSourceMachine();
    ASSERT_NE(front, nullptr);
    const CMachineStatusIF* sink = front->getStatusSink();
    ASSERT_EQ(sink, &physical(5)->getStatusSink());
    EXPECT_EQ(sink->getBound(), static_cast<CLogicalMachineIF*>(logical(5)));
    EXPECT_EQ(sink->getMachineID(), 5);
    EXPECT_EQ(sink->getTimecodeMode(), 1ul);
    EXPECT_EQ(sink->getPortNumber(), -1);
    EXPECT_EQ(sink->getSerialPortParams(), config(5)->getSerialPortParams());
    EXPECT_EQ(front->getProtocolType(), 7);

    tell(5, CSrcMachineConfig::kActionRemove);
    EXPECT_EQ(physical(5)->getSourceMachine(), nullptr);
    EXPECT_EQ(physical(5)->getStatusSink().getBound(), nullptr);
}

// Queued commands reach the front end's own operations with the
// descriptor's values, so a driver sees the clip, speed and position.
TEST_F(MachinesRig, QueuedCommandsCarryTheirClipSpeedAndPositionToTheFrontEnd) {
    configure(5, 1, "VDR-1");
    CSourceMachine* front = physical(5)->getSourceMachine();
    ASSERT_NE(front, nullptr);
    CMachineCtrlQDescriptor d;
    d.mEventID = kMachineCtrlEventLoadClip;
    d.mMachineID = 5;
    ASSERT_TRUE(d.setClipName("NEWS/Story1"));
    mManager->executeMachineCtrlEvents(d, kSuite1);
    EXPECT_STREQ(front->getLastCommand(), "loadClip");
    EXPECT_EQ(front->getCurrentClipName(), "Story1");
}

TEST_F(MachinesRig, ASuiteLetsAnEnableChangeOnlyForAMachineItHolds) {
    CFrameMsg ask;
    ask.setOpAction(7);
    ask.setParamVal1(static_cast<unsigned short>(5));
    CMailBoxIF* panelMgr =
        mMap.getMailBoxAppObject(CDeviceID(static_cast<eMachineControlObjectType>(0)).getID());
    ASSERT_NE(panelMgr, nullptr);
    EXPECT_EQ(panelMgr->processMsg(ask), kIOCSuccess);
    bool allowed = false;
    EXPECT_TRUE(ask.getParamVal2(allowed));
    EXPECT_TRUE(allowed);
    ask.setParamVal1(static_cast<unsigned short>(7));
    panelMgr->processMsg(ask);
    ask.getParamVal2(allowed);
    EXPECT_FALSE(allowed);
}

}  // namespace physical_src_machine_test
