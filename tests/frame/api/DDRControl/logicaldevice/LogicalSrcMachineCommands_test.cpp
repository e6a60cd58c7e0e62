// A logical machine driven as a panel and a device would: panel events
// queue commands, the device answers through the status interface, and
// the results, status and gang fan-outs follow.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/cue/CueData.h"
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"
#include "frame/api/DDRControl/panelmgr/PanelRig.h"
#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "runtime/FieldTimer.h"

namespace logical_src_machine_commands_test {

using machines_rig::MachinesRig;
using M = CLogicalSrcMachine;
using device_test::machineDID;

namespace {

class MachineCommands : public MachinesRig {
protected:
    void SetUp() override {
        MachinesRig::SetUp();
        CFieldTimer::init(nullptr);
        CFieldTimer::enable();
        mField = 0;
    }
    // A device answering for machine n.
    CMachineStatusIF& device(unsigned short n) {
        mDevices[n].bind(logical(n));
        return mDevices[n];
    }
    void event(unsigned short n, unsigned short eid, unsigned short returnID = 0) {
        CpiEventData ev(eid, CPhysicalSrcMachine::logicalDID(n).getID());
        ev.setReturnID(returnID);
        ASSERT_TRUE(logical(n)->isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
        logical(n)->enjoyEvent(ev);
    }
    void pass() { task()->purgeMachineCtrlEventsQ(); }
    void fields(unsigned long n) {
        for (unsigned long i = 0; i < n; ++i)
            CFieldTimer::procTick(++mField);
    }
    std::string lastCommand(unsigned short n) {
        CSourceMachine* front = physical(n)->getSourceMachine();
        return front ? front->getLastCommand() : "";
    }
    unsigned long commands(unsigned short n) {
        CSourceMachine* front = physical(n)->getSourceMachine();
        return front ? front->getCommandCount() : 0;
    }
    unsigned long panelStatus(unsigned short n, eMachineStatusKind kind, int surface) {
        return mSuite->getPanelManager(surface)->getMachineStatus(n, kind);
    }
    // Machines 3 and 9 joined to primary 5, the gang enabled.
    void gang() {
        for (unsigned short n : {3, 9})
            hold(n);
        for (unsigned short n : {3, 5, 9})
            configure(n, 1, "VDR-1");
        EXPECT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(3),
                      static_cast<unsigned short>(5)),
                  kCPLSetSuccess);
        EXPECT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(9),
                      static_cast<unsigned short>(5)),
                  kCPLSetSuccess);
        EXPECT_EQ(set(kPIDExtDevGangEnable, CPhysicalSrcMachine::logicalDID(5), true),
                  kCPLSetSuccess);
        ASSERT_TRUE(logical(5)->isPrimaryGangDevice());
        ASSERT_TRUE(logical(9)->isTheGangEnabled());
    }

    CMachineStatusIF mDevices[43];
    unsigned long mField;
};

}  // namespace

// Each panel command reaches the front end, and the mode follows what the
// device then reports, on both panel managers.
// The device's clip and folder names replace the machine's lists in the
// order reported, duplicates kept.
TEST_F(MachineCommands, ReportedClipAndFolderNamesReplaceTheLists) {
    const auto names = [](CParamList& list) {
        std::vector<std::string> out;
        for (CListItem* item = list.getFirst(); item; item = list.getNext(item))
            out.push_back(static_cast<const char*>(*static_cast<CListItemName*>(item)));
        return out;
    };
    std::vector<std::string> clips{"B", "A", "B"};
    device(5).notifyClipListChange(clips);
    EXPECT_EQ(names(logical(5)->getClipNameList()), clips);
    std::vector<std::string> fewer{"C"};
    device(5).notifyClipListChange(fewer);
    EXPECT_EQ(names(logical(5)->getClipNameList()), fewer);
    // Folders come sorted through the status interface.
    device(5).notifyFolderListChange({"NEWS", "ARCHIVE"});
    EXPECT_EQ(names(logical(5)->getFolderNameList()),
              (std::vector<std::string>{"ARCHIVE", "NEWS"}));
    EXPECT_TRUE(names(logical(6)->getClipNameList()).empty());
}

TEST_F(MachineCommands, TransportModeFollowsEachReport) {
    configure(5, 1, "VDR-1");
    struct Case {
        unsigned short eid;
        const char* operation;
        unsigned short reported;
    };
    const Case cases[] = {
        {M::kEIDPlay, "playClip", M::kModePlay},
        {M::kEIDStop, "stopClip", M::kModeStop},
        {M::kEIDRewind, "rewind", M::kModeRewind},
        {M::kEIDFastForward, "fastForward", M::kModeFastForward},
    };
    for (const Case& c : cases) {
        event(5, c.eid, 3);
        EXPECT_EQ(queue()->size(), 1u) << c.eid;
        pass();
        EXPECT_EQ(lastCommand(5), c.operation) << c.eid;
        device(5).notifyTransportModeChange(M::kModeNone);
        device(5).notifyTransportModeChange(c.reported);
        EXPECT_EQ(logical(5)->getDeviceTransportMode(), c.reported) << c.eid;
        for (int surface : {0, 1})
            EXPECT_EQ(panelStatus(5, kStatusXPort, surface), c.reported) << c.eid;
    }
    // A report for a closed machine is dropped.
    tell(5, CSrcMachineConfig::kActionRemove);
    device(5).notifyTransportModeChange(M::kModePlay);
    EXPECT_EQ(logical(5)->getDeviceTransportMode(), M::kModeFastForward);
}

TEST_F(MachineCommands, AnEjectIsReceivedThenCompleteWhenTheDeviceEjects) {
    configure(5, 1, "VDR-1");
    event(5, M::kEIDEjectClip, 7);
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00070002ul);
    ASSERT_FALSE(queue()->isEmpty());
    EXPECT_EQ(queue()->scan().mEventID, kMachineCtrlEventEjectClip);
    EXPECT_EQ(queue()->scan().mRequestID, 7);
    pass();
    device(5).notifyTransportModeChange(M::kModeEject);
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00070001ul);
    EXPECT_EQ(panelStatus(5, kStatusShown, 0), kShownNoMedia);
    fields(400);
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00070001ul);
}

TEST_F(MachineCommands, ADeviceThatNeverEjectsTimesOutAfterThreeHundredFields) {
    configure(5, 1, "VDR-1");
    event(5, M::kEIDEjectClip, 7);
    pass();
    fields(299);
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00070002ul);
    fields(1);
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00070003ul);
    EXPECT_STREQ(M::getResultCodeDescription(3), "Eject clip time-out");
    EXPECT_STREQ(M::getResultCodeDescription(21), "Unknow result");
    // A disabled machine aborts at once.
    config(5)->setEnabled(false);
    event(5, M::kEIDEjectClip, 8);
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00080004ul);
}

// The field task never waits for the machine's lock, and the time-out
// lands once the lock is free. A result that cannot have the lock within
// its wait is dropped and said so.
TEST_F(MachineCommands, TheTimeOutNeitherBlocksTheFieldTaskNorGetsLost) {
    configure(5, 1, "VDR-1");
    logical(5)->setMachineCtrlResult(7, 2);
    std::mutex gate;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread holder([&] {
        const CLogicalSrcMachine::Hold machine(*logical(5), -1);
        std::unique_lock<std::mutex> lock(gate);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(gate);
        cv.wait(lock, [&] { return held; });
    }
    fields(305);  // returns although the lock is held throughout
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00070002ul);

    const unsigned long flags = physical(5)->getDebugFlags();
    physical(5)->setDebugFlags(flags | (1ul << 8));
    testing::internal::CaptureStdout();
    logical(5)->setMachineCtrlResult(8, 1);
    const std::string said = testing::internal::GetCapturedStdout();
    physical(5)->setDebugFlags(flags);
    EXPECT_NE(
        said.find("Source Machine (5): Unable to lock mutex 'CLogicalSrcMachine_05_Mutex'.\n"),
        std::string::npos)
        << said;
    EXPECT_NE(said.find("Source Machine (5): Unable to set Eject clip received, ID = 8.\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00070002ul);
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
    }
    cv.notify_all();
    holder.join();
    fields(1);
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x00070003ul);
}

TEST_F(MachineCommands, RecordEnableIsReceivedThenCompleteAfterTheEject) {
    configure(6, 5, "Vtr-4");
    ASSERT_TRUE(physical(6)->isRecordCapable());
    CPISetData on(kPIDRecordEnable, CPhysicalSrcMachine::logicalDID(6).getID(), kCpl2Absolute,
                  true);
    on.setVal(true);
    on.setReturnID(9);
    logical(6)->setAbs(on);
    EXPECT_TRUE(logical(6)->isRecordEnabled());
    EXPECT_EQ(logical(6)->getMachineCtrlResult(), 0x0009000Cul);
    pass();
    EXPECT_EQ(lastCommand(6), "refreshClipList");
    device(6).notifyTransportModeChange(M::kModeEject);
    EXPECT_EQ(logical(6)->getMachineCtrlResult(), 0x0009000Bul);
    // The eject report itself disarmed record: a disable is unchanged and
    // complete at once. Not record capable: aborted, forced off.
    EXPECT_FALSE(logical(6)->isRecordEnabled());
    CPISetData off(kPIDRecordEnable, CPhysicalSrcMachine::logicalDID(6).getID(), kCpl2Absolute,
                   true);
    off.setVal(false);
    off.setReturnID(9);
    logical(6)->setAbs(off);
    EXPECT_EQ(logical(6)->getMachineCtrlResult(), 0x00090010ul);
    configure(5, 1, "VDR-1");
    on.setDevice(CPhysicalSrcMachine::logicalDID(5).getID());
    logical(5)->setAbs(on);
    EXPECT_EQ(logical(5)->getMachineCtrlResult(), 0x0009000Eul);
    EXPECT_FALSE(logical(5)->isRecordEnabled());
    EXPECT_EQ(M::translateEjectToRecCode(17, 4), 19);
    EXPECT_EQ(M::translateEjectToRecCode(2, 4), 4);
}

TEST_F(MachineCommands, AvailabilityShowsTheUnusableStatesOnBothPanels) {
    configure(5, 1, "VDR-1");
    device(5).notifyTransportModeChange(M::kModePlay);
    device(5).notifyTimeCodeChange(101, 30, false);
    EXPECT_EQ(logical(5)->getLoadCueStatus(), 0u);
    logical(5)->loadClip("A");
    device(5).notifyTimeCodeChange(101, 30, false);
    EXPECT_EQ(logical(5)->getLoadCueStatus(), M::kClipLoadedNotCued);
    EXPECT_EQ(panelStatus(5, kStatusTimeCode, 1), 50u);

    device(5).notifyAvailStatusChange(M::kNoResponse);
    EXPECT_EQ(logical(5)->getDeviceStatus(), 0u);
    EXPECT_EQ(logical(5)->getLoadCueStatus(), M::kClipNotLoaded);
    EXPECT_EQ(logical(5)->getDeviceTransportMode(), M::kModeNone);
    for (int surface : {0, 1})
        EXPECT_STREQ(CMachineControlPanelManager::shownText(panelStatus(5, kStatusShown, surface)),
                     "* NO RESP  *");
    device(5).notifyAvailStatusChange(M::kOffLine);
    EXPECT_EQ(logical(5)->getDeviceStatus(), 1u);
    EXPECT_STREQ(CMachineControlPanelManager::shownText(panelStatus(5, kStatusShown, 0)),
                 "* OFF LINE *");
    // Back with an empty clip list: the list shows bad; back with clips,
    // nothing is shown over them. A tape shows its position instead.
    device(5).notifyAvailStatusChange(3);
    for (int surface : {0, 1})
        EXPECT_STREQ(CMachineControlPanelManager::shownText(panelStatus(5, kStatusShown, surface)),
                     "* BAD LIST *");
    std::vector<std::string> clips{"A", "B"};
    device(5).notifyClipListChange(clips);
    device(5).notifyAvailStatusChange(M::kOffLine);
    device(5).notifyAvailStatusChange(3);
    EXPECT_FALSE(logical(5)->isStatusShown());
    EXPECT_EQ(panelStatus(5, kStatusShown, 1), kShownNone);
    set(kPIDMachineControl, machineDID(5), static_cast<short>(kMachineControlVTR));
    std::vector<std::string> none;
    device(5).notifyClipListChange(none);
    device(5).notifyAvailStatusChange(M::kOffLine);
    device(5).notifyAvailStatusChange(3);
    EXPECT_EQ(panelStatus(5, kStatusShown, 0), kShownNone);
    EXPECT_EQ(panelStatus(5, kStatusClipPosition, 0), 2u);
}

TEST_F(MachineCommands, TimecodeModesAreComparedAsTheyReduce) {
    struct Case {
        unsigned short configured, reported;
        const char* text;
    };
    const Case cases[] = {
        // Time of Day configured reduces to Tape Time: a Time of Day
        // device does not match it.
        {8, 8, "Src Machine 3 Timecode Mode Time of Day, But Configured Mode Tape Time"},
        {4, 8, "Src Machine 3 Timecode Mode Time of Day, But Configured Mode Tape Time"},
        {8, 4, "Src Machine 3 Timecode Mode Changed To Tape Time"},
        {3, 1, "Src Machine 3 Timecode Mode Changed To LTC"},
        {5, 1, "Src Machine 3 Timecode Mode LTC, But Configured Mode 0"},
        {1, 2, "Src Machine 3 Timecode Mode VITC, But Configured Mode LTC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::timeCodeModeMessage(3, c.reported, c.configured), c.text) << c.configured;
    EXPECT_EQ(M::effectiveTimeCodeMode(5), 0);
    EXPECT_EQ(M::effectiveTimeCodeMode(8), 4);

    // From a device: on the status line of both suites for 15 s, once.
    hold(3);
    set(kPIDSerialPortTimecodeMode, machineDID(3), static_cast<short>(1));
    configure(3, 1, "VDR-1");
    mAgent.clear();
    device(3).notifyTimeCodeModeChange(2);
    const CAgent::StatusMessage shown = mAgent.getLastStatusMessage();
    EXPECT_EQ(shown.text, "Src Machine 3 Timecode Mode VITC, But Configured Mode LTC");
    EXPECT_EQ(shown.suite, kBothSuites);
    EXPECT_EQ(shown.seconds, 15);
    EXPECT_EQ(logical(3)->getTimeCodeMode(), 2);
}

TEST_F(MachineCommands, TakeLoadsThePresetAndPresetsTheLoadedClip) {
    configure(5, 1, "VDR-1");
    logical(5)->loadClip("A");
    logical(5)->setPresetClip("B");
    while (!queue()->isEmpty())
        queue()->pop();
    event(5, M::kEIDTake);
    ASSERT_EQ(queue()->size(), 1u);
    EXPECT_EQ(queue()->scan().mEventID, kMachineCtrlEventLoadClip);
    EXPECT_STREQ(queue()->scan().getClipName(), "B");
    EXPECT_EQ(logical(5)->getLoadedClipName(), "B");
    EXPECT_EQ(logical(5)->getPresetClipName(), "A");
    logical(5)->setPresetClip(" ");
    event(5, M::kEIDTake);
    EXPECT_EQ(queue()->size(), 1u);
}

// The device reports what it loaded on its own thread while the panel
// loads: the loaded clip is always one of the names given, never a torn one.
TEST_F(MachineCommands, TheLoadedClipStaysWholeWhileTheDeviceReportsAndThePanelLoads) {
    configure(5, 1, "VDR-1");
    const std::string reported[] = {std::string(40, 'r'), std::string(24, 's')};
    const std::string loaded[] = {std::string(32, 'p'), std::string(48, 'q')};
    std::atomic<bool> done{false};
    CMachineStatusIF& status = device(5);
    std::thread reporter([&] {
        for (int i = 0; !done.load(); ++i)
            status.notifyLoadedClipNameChange(reported[i % 2].c_str());
    });
    int torn = 0;
    for (int i = 0; i < 4000; ++i) {
        logical(5)->loadClip(loaded[i % 2]);
        const std::string now = logical(5)->getLoadedClipName();
        if (now != reported[0] && now != reported[1] && now != loaded[0] && now != loaded[1])
            ++torn;
        while (!queue()->isEmpty())
            queue()->pop();
    }
    done = true;
    reporter.join();
    EXPECT_EQ(torn, 0);
}

// One barrier counting three, and all three plays in one pass.
TEST_F(MachineCommands, AGangPlaysTogetherFromAnyOfItsMachines) {
    gang();
    for (unsigned short from : {9, 5, 3}) {
        event(from, M::kEIDPlay);
        ASSERT_EQ(queue()->size(), 4u) << from;
        EXPECT_EQ(queue()->scan().mEventID, kMachineCtrlEventGang);
        EXPECT_EQ(queue()->scan().mGangCount, 3);
        const unsigned long before[] = {commands(3), commands(5), commands(9)};
        const unsigned long passes = task()->getPasses();
        pass();
        EXPECT_EQ(task()->getPasses(), passes + 1);
        EXPECT_TRUE(queue()->isEmpty());
        EXPECT_EQ(commands(3), before[0] + 1);
        EXPECT_EQ(commands(5), before[1] + 1);
        EXPECT_EQ(commands(9), before[2] + 1);
        for (unsigned short n : {3, 5, 9}) {
            EXPECT_EQ(lastCommand(n), "playClip") << n;
            device(n).notifyTransportModeChange(M::kModeStop);
        }
    }
}

TEST_F(MachineCommands, AGangCueMovesEachMachineFromItsOwnPosition) {
    gang();
    const unsigned long positions[] = {2000, 1000, 3000};
    const unsigned short machines[] = {3, 5, 9};
    for (int i = 0; i < 3; ++i) {
        device(machines[i]).notifyTransportModeChange(M::kModeStop);
        device(machines[i]).notifyTimeCodeChange(positions[i], 30, false);
    }
    EXPECT_TRUE(logical(5)->cueToTimeCode(1000, false));
    EXPECT_TRUE(queue()->isEmpty());  // already there
    logical(5)->cueToTimeCode(1300, false);
    ASSERT_EQ(queue()->size(), 4u);
    queue()->pop();
    unsigned long seen[43] = {};
    while (!queue()->isEmpty()) {
        seen[queue()->scan().mMachineID] = queue()->scan().mTimeCode;
        queue()->pop();
    }
    EXPECT_EQ(seen[5], 1300u);
    EXPECT_EQ(seen[3], 2300u);
    EXPECT_EQ(seen[9], 3300u);
}

// The caller gets on at once; the cue follows once the gang has stopped
// and each machine has reported where, or after 180 fields.
TEST_F(MachineCommands, AGangCueNeverWaitsOnTheCallersThread) {
    gang();
    for (unsigned short n : {3, 5, 9})
        device(n).notifyTimeCodeChange(1000, 30, false);
    device(3).notifyTransportModeChange(M::kModePlay);
    logical(5)->cueToTimeCode(1600, false);
    EXPECT_TRUE(logical(5)->isGangCuePending());
    ASSERT_EQ(queue()->size(), 4u);  // the gang's stop
    EXPECT_EQ(queue()->scan().mGangCount, 3);
    fields(5);
    EXPECT_EQ(queue()->size(), 4u);
    device(3).notifyTransportModeChange(M::kModeStop);
    fields(1);
    // Stopped: the offset waits for where each machine stopped.
    EXPECT_TRUE(logical(5)->isGangCuePending());
    device(3).notifyTimeCodeChange(1100, 30, false);
    device(5).notifyTimeCodeChange(1000, 30, false);
    fields(3);
    EXPECT_TRUE(logical(5)->isGangCuePending());
    device(9).notifyTimeCodeChange(900, 30, false);
    fields(1);
    EXPECT_FALSE(logical(5)->isGangCuePending());
    ASSERT_EQ(queue()->size(), 8u);
    for (int i = 0; i < 5; ++i)
        queue()->pop();  // the stop, and the cue's barrier
    unsigned long cued[43] = {};
    for (int i = 0; i < 3; ++i) {
        cued[queue()->scan().mMachineID] = queue()->scan().mTimeCode;
        queue()->pop();
    }
    EXPECT_EQ(cued[5], 1600u);
    EXPECT_EQ(cued[3], 1700u);
    EXPECT_EQ(cued[9], 1500u);

    // A member that never stops: the cue goes on after 180 fields.
    device(9).notifyTransportModeChange(M::kModePlay);
    logical(5)->cueToTimeCode(2000, false);
    fields(178);
    EXPECT_TRUE(logical(5)->isGangCuePending());
    fields(2);
    EXPECT_FALSE(logical(5)->isGangCuePending());
    EXPECT_EQ(queue()->size(), 8u);
    while (!queue()->isEmpty())
        queue()->pop();

    // Stopped but one machine never reports again: 180 fields cover both.
    device(9).notifyTransportModeChange(M::kModeStop);
    device(3).notifyTransportModeChange(M::kModePlay);
    logical(5)->cueToTimeCode(2400, false);
    fields(1);
    device(3).notifyTransportModeChange(M::kModeStop);
    fields(1);
    device(5).notifyTimeCodeChange(1000, 30, false);
    device(9).notifyTimeCodeChange(1000, 30, false);
    fields(170);
    EXPECT_TRUE(logical(5)->isGangCuePending());
    fields(8);
    EXPECT_FALSE(logical(5)->isGangCuePending());
    EXPECT_EQ(queue()->size(), 8u);
}

// A gang cue that is ready while another thread holds the suite's device
// lock goes on at a later field instead of blocking the field task.
TEST_F(MachineCommands, AReadyGangCueWaitsForTheDeviceLockWithoutBlocking) {
    gang();
    for (unsigned short n : {3, 5, 9})
        device(n).notifyTimeCodeChange(1000, 30, false);
    device(3).notifyTransportModeChange(M::kModePlay);
    logical(5)->cueToTimeCode(1600, false);
    ASSERT_TRUE(logical(5)->isGangCuePending());
    device(3).notifyTransportModeChange(M::kModeStop);
    fields(1);
    for (unsigned short n : {3, 5, 9})
        device(n).notifyTimeCodeChange(1000, 30, false);

    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool release = false;
    std::thread holder([&] {
        auto devices = mSuite->tryLockDevices();
        std::unique_lock<std::mutex> lock(m);
        held = devices.owns_lock();
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return held; });
    }
    const size_t queued = queue()->size();
    fields(3);
    EXPECT_TRUE(logical(5)->isGangCuePending());
    EXPECT_EQ(queue()->size(), queued);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    fields(1);
    EXPECT_FALSE(logical(5)->isGangCuePending());
    EXPECT_EQ(queue()->size(), queued + 4);
}

// The barrier counts what was queued: members that record nothing or are
// closed never leave the suite's queue waiting.
TEST_F(MachineCommands, GangBarriersCountTheDescriptorsReallyQueued) {
    gang();
    configure(5, 5, "Vtr-1");  // record capable; rebuilding left the gang
    ASSERT_FALSE(logical(5)->isGangDevice());
    for (unsigned short n : {3, 9})
        set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(n),
            static_cast<unsigned short>(5));
    set(kPIDExtDevGangEnable, CPhysicalSrcMachine::logicalDID(5), true);
    logical(5)->setRecordEnable(true, 0);
    while (!queue()->isEmpty())
        queue()->pop();
    logical(5)->record();
    ASSERT_EQ(queue()->size(), 2u);
    EXPECT_EQ(queue()->scan().mGangCount, 1);
    pass();
    EXPECT_TRUE(queue()->isEmpty());
    EXPECT_EQ(lastCommand(5), "record");

    // A member that is not open queues nothing.
    config(9)->setEnabled(false);
    physical(9)->disable();
    event(5, M::kEIDRewind);
    pass();
    EXPECT_TRUE(queue()->isEmpty());
    EXPECT_EQ(lastCommand(3), "rewind");
}

// A machine already in a gang that joins another (or a member elsewhere
// that becomes a primary) dissolves the gang it was in first; a member
// that leaves turns its record enable off.
TEST_F(MachineCommands, AMachineInAGangDissolvesItBeforeItJoinsAnother) {
    const auto join = [&](unsigned short n, unsigned short primary) {
        return set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(n), primary);
    };
    for (unsigned short n : {3, 9, 12, 20})
        hold(n);
    for (unsigned short n : {3, 5, 6, 9, 12, 20})
        configure(n, 1, "VDR-1");
    gang();  // 3 and 9 on primary 5
    EXPECT_EQ(logical(5)->getGangDeviceCnt(), 2);
    EXPECT_FALSE(logical(5)->isGangConflict(std::uint64_t(1) << 5));  // machine 6
    EXPECT_TRUE(logical(5)->isGangConflict(std::uint64_t(1) << 2));   // machine 3

    // 3 joins 12: gang 5 is gone, 9 left it too.
    EXPECT_EQ(join(3, 12), kCPLSetSuccess);
    EXPECT_EQ(logical(3)->getPrimaryGangDevice(), 12);
    EXPECT_TRUE(logical(12)->isPrimaryGangDevice());
    EXPECT_EQ(logical(12)->getGangMap(), (std::uint64_t(1) << 2) | (std::uint64_t(1) << 11));
    EXPECT_EQ(logical(9)->getPrimaryGangDevice(), 0);
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 0);
    EXPECT_EQ(logical(5)->getGangMap(), 0u);
    EXPECT_FALSE(logical(5)->isGangEnabled());

    // A primary joining another gang lets its own members go first.
    EXPECT_EQ(join(12, 20), kCPLSetSuccess);
    EXPECT_EQ(logical(3)->getPrimaryGangDevice(), 0);
    EXPECT_EQ(logical(12)->getPrimaryGangDevice(), 20);
    EXPECT_EQ(logical(20)->getGangDeviceCnt(), 1);

    // A member of 20 made a primary: gang 20 dissolves, 6 joins 12.
    EXPECT_EQ(join(6, 12), kCPLSetSuccess);
    EXPECT_EQ(logical(20)->getPrimaryGangDevice(), 0);
    EXPECT_TRUE(logical(12)->isPrimaryGangDevice());
    EXPECT_EQ(logical(12)->getGangMap(), (std::uint64_t(1) << 5) | (std::uint64_t(1) << 11));

    // A primary set to 0 stays the primary; a refused join keeps the old
    // gang (an unheld primary).
    EXPECT_EQ(join(12, 0), kCPLSetSuccess);
    EXPECT_TRUE(logical(12)->isPrimaryGangDevice());
    EXPECT_EQ(join(6, 30), kCPLSetUnsupported);
    EXPECT_EQ(logical(6)->getPrimaryGangDevice(), 12);

    // A record-enabled member that leaves is record enabled no more.
    configure(6, 5, "Vtr-1");  // record capable; rebuilding left the gang
    EXPECT_EQ(join(6, 12), kCPLSetSuccess);
    logical(6)->setRecordEnable(true, 0);
    ASSERT_TRUE(logical(6)->isRecordEnabled());
    EXPECT_EQ(join(6, 0), kCPLSetSuccess);
    EXPECT_FALSE(logical(6)->isRecordEnabled());
    EXPECT_EQ(logical(12)->getPrimaryGangDevice(), 0);

    // A machine the suite does not hold leaves its old gang by itself.
    ASSERT_TRUE(logical(30)->setPrimaryGangDevice(5));
    ASSERT_EQ(logical(5)->getGangDeviceCnt(), 1);
    ASSERT_TRUE(logical(30)->setPrimaryGangDevice(6));
    EXPECT_EQ(logical(30)->getPrimaryGangDevice(), 6);
    EXPECT_EQ(logical(5)->getGangDeviceCnt(), 0);
    EXPECT_EQ(logical(5)->getGangMap(), 0u);
    EXPECT_FALSE(logical(5)->isGangDevice());
    EXPECT_EQ(logical(6)->getGangMap(), (std::uint64_t(1) << 5) | (std::uint64_t(1) << 29));
}

// A gang cue to the mark-in cues each machine to its own mark-in and
// mark-out; an AMP machine's gang cue stays within its clip.
TEST_F(MachineCommands, GangCuesToMarkInsAndWithinAnAmpClip) {
    gang();
    const unsigned long marks[][3] = {{3, 100, 0}, {5, 200, 900}, {9, 300, 0}};
    for (const auto& m : marks) {
        const unsigned short n = static_cast<unsigned short>(m[0]);
        device(n).notifyTimeCodeChange(m[1], 30, false);
        logical(n)->doMarkInPoint();
        device(n).notifyTimeCodeChange(m[2], 30, false);
        logical(n)->doMarkOutPoint();
        device(n).notifyTransportModeChange(M::kModeStop);
    }
    while (!queue()->isEmpty())
        queue()->pop();
    EXPECT_TRUE(logical(5)->cueToTimeCodeMarkIn(logical(5)->getMarkIn(), false));
    ASSERT_EQ(queue()->size(), 5u);
    EXPECT_EQ(queue()->scan().mGangCount, 4);
    queue()->pop();
    unsigned long cued[43] = {};
    unsigned long out[43] = {};
    while (!queue()->isEmpty()) {
        const CMachineCtrlQDescriptor d = queue()->scan();
        (d.mEventID == kMachineCtrlEventCueMarkIn ? cued : out)[d.mMachineID] = d.mTimeCode;
        queue()->pop();
    }
    EXPECT_EQ(cued[3], 100u);
    EXPECT_EQ(cued[5], 200u);
    EXPECT_EQ(cued[9], 300u);
    EXPECT_EQ(out[5], 900u);
    EXPECT_EQ(out[3] + out[9], 0u);
    // Single: this machine alone.
    EXPECT_FALSE(logical(5)->cueToTimeCodeMarkIn(200, true));
    EXPECT_EQ(queue()->size(), 1u);
    queue()->pop();

    // An AMP machine with its clip from 100 to 500 frames.
    configure(6, 5, "Vtr-1");
    device(6).setInPointAndOutPoint(200, 1000);
    device(6).notifyTimeCodeChange(400, 30, false);
    const struct {
        unsigned long offset, sent;
    } cases[] = {
        {0, 0}, {0xFFFFFFFFul, 0xFFFFFFFFul}, {100, 500},
        {0xFFFFFF06ul, 0},  // 250 back lands before the in point: the start
        {0xFFFFFF38ul, 0},  // 200 back lands on it
        {0xFFFFFE0Cul, 0},  // 500 back lands before position 0: still the start
        {600, 0xFFFFFFFFul}, {599, 999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logical(6)->deltaToTimecode(c.offset), c.sent) << c.offset;
    // A VDR is sent the position as it comes.
    device(3).notifyTimeCodeChange(400, 30, false);
    EXPECT_EQ(logical(3)->deltaToTimecode(0xFFFFFF06ul), 150u);
}

// What a panel event queues, at what speed, and the play variant it leaves.
TEST_F(MachineCommands, VariableReverseShuttleAndJogQueueTheirSpeedsAndModes) {
    configure(5, 1, "VDR-1");
    struct Queued {
        eMachineCtrlEventID event;
        float speed;
    };
    auto drain = [&] {
        std::vector<Queued> out;
        while (!queue()->isEmpty()) {
            const CMachineCtrlQDescriptor d = queue()->scan();
            out.push_back({d.mEventID, d.mSpeed});
            queue()->pop();
        }
        return out;
    };
    const unsigned long did = CPhysicalSrcMachine::logicalDID(5).getID();

    // Into variable play from a stopped device: speed 0 until the lever
    // moves, then the lever's speed at once.
    event(5, M::kEIDVariablePlay);
    auto q = drain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].event, kMachineCtrlEventVariablePlay);
    EXPECT_FLOAT_EQ(q[0].speed, 0.0f);
    EXPECT_EQ(logical(5)->getMachineControlMode(), M::kControlVariable);
    EXPECT_TRUE(logical(5)->getVariablePlaySpeedStatus());
    for (int surface : {0, 1})
        EXPECT_EQ(panelStatus(5, kStatusMachineControlMode, surface), M::kControlVariable);
    EXPECT_EQ(set(kPIDVariablePlaySpeed, CDeviceID(did), 0.5f), kCPLSetSuccess);
    q = drain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].speed, 0.5f);

    // Reverse at the variable speed keeps the variable play; Play makes the
    // speed positive again.
    event(5, M::kEIDReversePlay);
    q = drain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].speed, -0.5f);
    event(5, M::kEIDPlay);
    q = drain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].event, kMachineCtrlEventVariablePlay);
    EXPECT_FLOAT_EQ(q[0].speed, 0.5f);

    // A speed set while in variable play plays at the new speed at once.
    EXPECT_EQ(set(kPIDVariablePlaySpeed, CDeviceID(did), 0.25f), kCPLSetSuccess);
    q = drain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].speed, 0.25f);

    // Without the variable status, reverse plays at -1.0 in mode 0x8000.
    EXPECT_EQ(set(kPIDVariablePlaySpeedStatus, CDeviceID(did), false), kCPLSetSuccess);
    event(5, M::kEIDReversePlay);
    q = drain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].event, kMachineCtrlEventVariablePlay);
    EXPECT_FLOAT_EQ(q[0].speed, -1.0f);
    EXPECT_EQ(logical(5)->getMachineControlMode(), M::kControlReverse);

    // Shuttle stops first and starts at speed 0; the lever then moves it.
    EXPECT_EQ(set(kPIDShuttlePlaySpeed, CDeviceID(did), 2.0f), kCPLSetSuccess);
    EXPECT_TRUE(drain().empty());  // not in shuttle yet
    event(5, M::kEIDShuttlePlay);
    q = drain();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].event, kMachineCtrlEventStop);
    EXPECT_EQ(q[1].event, kMachineCtrlEventShuttle);
    EXPECT_FLOAT_EQ(q[1].speed, 0.0f);
    EXPECT_EQ(set(kPIDShuttlePlaySpeed, CDeviceID(did), -2.0f), kCPLSetSuccess);
    q = drain();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].event, kMachineCtrlEventShuttle);
    EXPECT_FLOAT_EQ(q[0].speed, -2.0f);

    // Jogs keep the mode; Stop leaves every variant.
    event(5, M::kEIDForwardJog);
    event(5, M::kEIDReverseJog);
    q = drain();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].event, kMachineCtrlEventJogForward);
    EXPECT_EQ(q[1].event, kMachineCtrlEventJogReverse);
    event(5, M::kEIDStop);
    drain();
    EXPECT_EQ(logical(5)->getMachineControlMode(), 0);

    // Relative speed sets are taken; other set kinds change nothing.
    CPISetData toggle(kPIDShuttlePlaySpeed, did, kCpl2Toggle, true);
    toggle.setVal(1.0f);
    EXPECT_EQ(logical(5)->setAbs(toggle), kCPLSetUnsupported);
    EXPECT_FLOAT_EQ(logical(5)->getShuttlePlaySpeed(), -2.0f);
    CPISetData relative(kPIDMachineControlMode, did, kCpl2Relative, true);
    relative.setVal(static_cast<unsigned short>(M::kControlJog));
    EXPECT_EQ(logical(5)->setAbs(relative), kCPLSetUnsupported);
    EXPECT_EQ(logical(5)->getMachineControlMode(), 0);
}

// Mode changes: into variable play from shuttle takes the shuttle speed,
// from a stopped device speed 0, and from reverse a negative speed.
TEST_F(MachineCommands, AModeChangeIntoVariablePlaySetsItsSpeed) {
    configure(5, 1, "VDR-1");
    M& m = *logical(5);
    m.setMachineControlMode(static_cast<unsigned short>(M::kControlShuttle));
    const unsigned long did = CPhysicalSrcMachine::logicalDID(5).getID();
    EXPECT_EQ(set(kPIDShuttlePlaySpeed, CDeviceID(did), 3.0f), kCPLSetSuccess);
    m.setMachineControlMode(static_cast<unsigned short>(M::kControlVariable));
    EXPECT_FLOAT_EQ(m.getVariablePlaySpeed(), 3.0f);
    m.setMachineControlMode(0);
    m.setMachineControlMode(static_cast<unsigned short>(M::kControlVariable));
    EXPECT_FLOAT_EQ(m.getVariablePlaySpeed(), 0.0f);  // the device is not playing
    device(5).notifyTransportModeChange(M::kModePlay);
    m.setMachineControlMode(static_cast<unsigned short>(M::kControlReverse));
    m.setMachineControlMode(static_cast<unsigned short>(M::kControlVariable));
    EXPECT_FLOAT_EQ(m.getVariablePlaySpeed(), -1.0f);
}

// Marks take the position the device reported; with an active event list
// the loaded event gets the mark-in in frames.
TEST_F(MachineCommands, MarksTakeTheCurrentPositionAndGoIntoTheEventList) {
    configure(5, 1, "VDR-1");
    CCue cue(&mMap, kSuite1);
    logical(5)->setCueData(cue.getCueData(5));
    const CCueData& data = *cue.getCueData(5);
    // The cue data and the panels show the mark too (frames on the panels).
    const auto shows = [&](unsigned long inFields, short status, unsigned long outFields) {
        EXPECT_EQ(data.getMarkInFieldsPoint(), inFields);
        EXPECT_EQ(data.getMarkInPoint(), inFields / 2);
        EXPECT_EQ(data.getMarkInStatus(), status);
        EXPECT_EQ(data.getMarkOutFieldsPoint(), outFields);
        for (int surface : {0, 1}) {
            EXPECT_EQ(panelStatus(5, kStatusMarkInPoint, surface), inFields / 2) << surface;
            EXPECT_EQ(panelStatus(5, kStatusMarkInStatus, surface),
                      static_cast<unsigned long>(status))
                << surface;
            EXPECT_EQ(panelStatus(5, kStatusMarkOutPoint, surface), outFields / 2) << surface;
        }
    };
    device(5).notifyTimeCodeChange(600, 30, false);
    event(5, M::kEIDSetMarkIn);
    EXPECT_EQ(logical(5)->getMarkIn(), 600u);
    shows(600, 1, 0);
    device(5).notifyTimeCodeChange(900, 30, false);
    event(5, M::kEIDSetMarkOut);
    EXPECT_EQ(logical(5)->getMarkOut(), 900u);
    shows(600, 1, 900);
    device(5).notifyTimeCodeChange(0, 30, false);
    event(5, M::kEIDSetMarkIn);
    shows(0, 0, 900);
    logical(5)->setCueData(nullptr);

    // Record enabled: the mark only turns it off.
    logical(5)->setRecordCapable(true);
    logical(5)->setRecordEnable(true, 0);
    ASSERT_TRUE(logical(5)->isRecordEnabled());
    device(5).notifyTimeCodeChange(1200, 30, false);
    event(5, M::kEIDSetMarkIn);
    EXPECT_NE(logical(5)->getMarkIn(), 1200u);
    EXPECT_FALSE(logical(5)->isRecordEnabled());

    {
        CParamList& list = logical(5)->getEventList();
        CParamListLock lock(list);
        MachineLists::appendEvent(list, "A", 0);
    }
    EXPECT_EQ(set(kPIDEventListActive, CPhysicalSrcMachine::logicalDID(5), true), kCPLSetSuccess);
    logical(5)->loadClip("A");
    event(5, M::kEIDSetMarkIn);
    std::string clip;
    unsigned long markIn = 0;
    {
        CParamList& list = logical(5)->getEventList();
        CParamListLock lock(list);
        ASSERT_TRUE(MachineLists::getEvent(list, 2, clip, markIn));
    }
    EXPECT_EQ(clip, "A");
    EXPECT_EQ(markIn, 600u);  // 1200 fields
}

// Under an enabled gang the marks go to every machine of the gang.
TEST_F(MachineCommands, AGangMarksEachMachineAtItsOwnPosition) {
    gang();
    device(3).notifyTimeCodeChange(100, 30, false);
    device(5).notifyTimeCodeChange(200, 30, false);
    device(9).notifyTimeCodeChange(300, 30, false);
    event(9, M::kEIDSetMarkIn);
    pass();
    EXPECT_EQ(logical(3)->getMarkIn(), 100u);
    EXPECT_EQ(logical(5)->getMarkIn(), 200u);
    EXPECT_EQ(logical(9)->getMarkIn(), 300u);
}

// Next and previous move the shown clip within the list and never load;
// a load or cue then loads the shown clip. The panels' arrows follow.
TEST_F(MachineCommands, NextAndPreviousStepTheShownClipAndTheArrowsFollow) {
    configure(5, 1, "VDR-1");
    device(5).notifyAvailStatusChange(3);
    logical(5)->loadClip("C");
    std::vector<std::string> clips{"A", "news/C", "E", "G", "I"};
    device(5).notifyClipListChange(clips);
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 2u);
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 2u);
    const auto arrows = [&](int surface) { return panelStatus(5, kStatusClipPosition, surface); };
    EXPECT_EQ(arrows(0), 2u << 8 | 2u);

    while (!queue()->isEmpty())
        queue()->pop();
    struct Step {
        unsigned short eid;
        unsigned short shown;
        unsigned long arrows;  // shown << 8 | loaded
    };
    const Step steps[] = {
        {M::kEIDGetNextPage, 3, 2u << 8 | 3u},      // loaded before the shown clip
        {M::kEIDGetNextPage, 4, 2u << 8 | 3u},      //
        {M::kEIDGetNextPage, 5, 3u << 8 | 3u},      // the last
        {M::kEIDGetNextPage, 5, 3u << 8 | 3u},      // stays at the end
        {M::kEIDGetPreviousPage, 4, 2u << 8 | 3u},  //
    };
    for (const Step& step : steps) {
        event(5, step.eid);
        EXPECT_EQ(logical(5)->getDisplayedClipIndex(), step.shown) << step.eid;
        for (int surface : {0, 1})
            EXPECT_EQ(arrows(surface), step.arrows) << step.eid << " " << step.shown;
    }
    EXPECT_TRUE(queue()->isEmpty());

    logical(5)->doLoadOrCueClip();
    ASSERT_EQ(queue()->size(), 1u);
    EXPECT_EQ(queue()->scan().mEventID, kMachineCtrlEventLoadClip);
    EXPECT_STREQ(queue()->scan().getClipName(), "G");
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 4u);
    EXPECT_EQ(arrows(0), 2u << 8 | 2u);
    // A row not under gang control steps its machine too.
    mSuite->getPanelManager(0)->doPrevClip(5, 1);
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 3u);
    EXPECT_EQ(arrows(1), 2u << 8 | 1u);  // loaded after the shown clip
    mSuite->getPanelManager(0)->doPrevClip(5, 1);
    mSuite->getPanelManager(0)->doPrevClip(5, 1);
    mSuite->getPanelManager(0)->doPrevClip(5, 1);
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 1u);
    EXPECT_EQ(arrows(0), 1u << 8 | 1u);

    // An empty list shows the bad list state and forgets both positions.
    std::vector<std::string> none;
    device(5).notifyClipListChange(none);
    event(5, M::kEIDGetNextPage);
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 0u);
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 0u);
    EXPECT_STREQ(CMachineControlPanelManager::shownText(panelStatus(5, kStatusShown, 0)),
                 "* BAD LIST *");
}

namespace {
std::vector<CMachineCtrlQDescriptor> drain(CMachineCtrlEventsQueue* q) {
    std::vector<CMachineCtrlQDescriptor> out;
    while (!q->isEmpty()) {
        out.push_back(q->scan());
        q->pop();
    }
    return out;
}
std::vector<int> eventsOf(const std::vector<CMachineCtrlQDescriptor>& q) {
    std::vector<int> out;
    for (const CMachineCtrlQDescriptor& d : q)
        out.push_back(d.mEventID);
    return out;
}
}  // namespace

// With the event list on, a name the device reports finds its event (a
// name the list lacks changes nothing) and a load by name takes the event;
// with it off, the clip itself. A tape only cues; with record enable on
// the named clip is prepared for record.
// Cue with no value cues the loaded clip (to its start without a mark-in);
// with value v it loads event v at its mark-in. A single cue leaves the
// gang first; the panel's gang-finish enables a primary's gang.
TEST_F(MachineCommands, CueEventsLoadAnEventOrCueAndTheGangFinishEnablesAGang) {
    configure(5, 1, "VDR-1");
    {
        CParamList& list = logical(5)->getEventList();
        CParamListLock lock(list);
        MachineLists::appendEvent(list, "A", 300);
        MachineLists::appendEvent(list, "B", 0);
    }
    drain(queue());
    const auto cueEvent = [&](unsigned short n, unsigned short eid, int value) {
        CpiEventData ev(eid, CPhysicalSrcMachine::logicalDID(n).getID());
        if (value >= 0) {
            const unsigned char data[2] = {static_cast<unsigned char>(value >> 8),
                                           static_cast<unsigned char>(value)};
            ev.setExtraData(data, 2);
        }
        ASSERT_TRUE(logical(n)->isEventEnjoyable(static_cast<EIDType>(eid)));
        logical(n)->enjoyEvent(ev);
    };
    cueEvent(5, M::kEIDCue, -1);
    auto q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventCue);
    EXPECT_EQ(q[0].mTimeCode, M::kClipStart);
    cueEvent(5, M::kEIDCue, 2);
    q = drain(queue());
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventLoadAndCue);
    EXPECT_STREQ(q[0].getClipName(), "A");
    EXPECT_EQ(q[0].mTimeCode, 600u);
    EXPECT_EQ(logical(5)->getLoadedEventIndex(), 2u);

    gang();
    drain(queue());
    cueEvent(9, M::kEIDSingleCue, -1);
    EXPECT_FALSE(logical(5)->isGangEnabled());
    q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mMachineID, 9u);
    cueEvent(5, M::kEIDDcmGangFinish, -1);
    EXPECT_TRUE(logical(5)->isGangEnabled());
    // A member's gang-finish enables nothing.
    EXPECT_EQ(set(kPIDExtDevGangEnable, CPhysicalSrcMachine::logicalDID(5), false), kCPLSetSuccess);
    cueEvent(9, M::kEIDDcmGangFinish, -1);
    EXPECT_FALSE(logical(5)->isGangEnabled());
    EXPECT_FALSE(logical(9)->isGangEnabled());
}

// The panel's audio mute is the machine's parameter and reaches its device;
// the device's in and out points, in fields, show in frames.
TEST_F(MachineCommands, AudioMuteReachesTheDeviceAndInAndOutPointsShowInFrames) {
    configure(5, 1, "VDR-1");
    drain(queue());
    EXPECT_EQ(set(kPIDExtDevAudioMuteEnable, CPhysicalSrcMachine::logicalDID(5), true),
              kCPLSetSuccess);
    EXPECT_TRUE(logical(5)->getAudioMuteEnable());
    auto q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventAudioMute);
    EXPECT_TRUE(q[0].mFlag);
    device(5).setInPointAndOutPoint(7, 9);
    EXPECT_EQ(logical(5)->getInPoint(), 3u);
    EXPECT_EQ(logical(5)->getOutPoint(), 4u);
    EXPECT_EQ(logical(5)->getTimeCodeType(), 30);
    EXPECT_EQ(logical(5)->getShowingAuxBus(), 98u);
}

TEST_F(MachineCommands, EventListNamesAndLoadsByName) {
    configure(5, 1, "VDR-1");
    device(5).notifyAvailStatusChange(3);
    std::vector<std::string> clips{"A", "folder/C"};
    device(5).notifyClipListChange(clips);
    {
        CParamList& list = logical(5)->getEventList();
        CParamListLock lock(list);
        MachineLists::appendEvent(list, "A", 300);
        MachineLists::appendEvent(list, "folder/C", 0);
    }
    EXPECT_EQ(set(kPIDEventListActive, CPhysicalSrcMachine::logicalDID(5), true), kCPLSetSuccess);
    drain(queue());

    logical(5)->doLoadWithClipName("C");
    auto q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventLoadClip);
    EXPECT_STREQ(q[0].getClipName(), "folder/C");
    EXPECT_EQ(logical(5)->getLoadedEventIndex(), 3u);
    logical(5)->doLoadWithClipName("Q");
    EXPECT_TRUE(queue()->isEmpty());

    // The device says it holds C: confirmed where it is.
    device(5).notifyLoadedClipNameChange("C");
    EXPECT_EQ(logical(5)->getLoadedEventIndex(), 3u);
    // It says A: the loaded and shown event move to A.
    device(5).notifyLoadedClipNameChange("A");
    EXPECT_EQ(logical(5)->getLoadedEventIndex(), 2u);
    EXPECT_EQ(logical(5)->getDisplayedEventIndex(), 2u);
    EXPECT_EQ(logical(5)->getLoadedClipName(), "A");
    // A name the event list lacks moves nothing.
    device(5).notifyLoadedClipNameChange("Z");
    EXPECT_EQ(logical(5)->getLoadedEventIndex(), 2u);
    EXPECT_EQ(logical(5)->getDisplayedEventIndex(), 2u);
    drain(queue());

    EXPECT_EQ(set(kPIDEventListActive, CPhysicalSrcMachine::logicalDID(5), false),
              kCPLSetSuccess);
    logical(5)->doLoadWithClipName("B");
    q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventLoadClip);
    EXPECT_STREQ(q[0].getClipName(), "B");
    logical(5)->doLoadWithClipName("B", true, false);
    q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventLoadAndCue);
    logical(5)->requestClipListUpdate();
    EXPECT_EQ(eventsOf(drain(queue())), std::vector<int>{kMachineCtrlEventRefreshClipList});

    // A tape on line cues to the start, whatever the name.
    set(kPIDMachineControl, machineDID(5), static_cast<short>(kMachineControlVTR));
    logical(5)->doLoadWithClipName("B", false, false);
    q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventCue);
    EXPECT_EQ(q[0].mTimeCode, 0u);

    // Record enabled: the clip is prepared for record, then the list asked.
    configure(6, 5, "Vtr-4");
    logical(6)->setRecordEnable(true, 0);
    drain(queue());
    logical(6)->doLoadWithClipName("R", false, false);
    q = drain(queue());
    EXPECT_EQ(eventsOf(q), (std::vector<int>{kMachineCtrlEventEjectClip,
                                            kMachineCtrlEventLoadAndCueForRecord,
                                            kMachineCtrlEventRefreshClipList}));
    ASSERT_EQ(q.size(), 3u);
    EXPECT_STREQ(q[1].getClipName(), "R");
}

// A record prepares a clip of a new name first; a timed record carries the
// duration in fields; a duration too long for fields is held at the end.
TEST_F(MachineCommands, ARecordPreparesItsClipAndATimedRecordCarriesItsLength) {
    configure(6, 5, "Vtr-4");
    std::vector<std::string> clips{"Clip_1"};
    device(6).notifyClipListChange(clips);
    drain(queue());
    logical(6)->doRecord(true);
    auto q = drain(queue());
    EXPECT_TRUE(logical(6)->isRecordEnabled());
    EXPECT_TRUE(logical(6)->isRecordSetUp());
    bool prepared = false;
    for (const CMachineCtrlQDescriptor& d : q)
        prepared = prepared || (d.mEventID == kMachineCtrlEventLoadAndCueForRecord &&
                                std::string(d.getClipName()) == "Clip_2");
    EXPECT_TRUE(prepared);
    ASSERT_GE(q.size(), 2u);
    EXPECT_EQ(q[q.size() - 2].mEventID, kMachineCtrlEventRecord);
    EXPECT_EQ(q.back().mEventID, kMachineCtrlEventRefreshClipList);

    const unsigned long did = CPhysicalSrcMachine::logicalDID(6).getID();
    EXPECT_EQ(set(kPIDRecordDuration, did, 150ul), kCPLSetSuccess);
    EXPECT_EQ(logical(6)->getRecordDurationFields(), 300u);
    // The device holds the length before any record is sent.
    ASSERT_NE(physical(6)->getSourceMachine(), nullptr);
    EXPECT_EQ(physical(6)->getSourceMachine()->getRecordDuration(), 300u);
    EXPECT_EQ(set(kPIDTimedRecordEnable, did, true), kCPLSetSuccess);
    EXPECT_TRUE(logical(6)->isTimedRecordEnabled());
    // The set prepared the loaded clip again.
    EXPECT_TRUE(logical(6)->isRecordSetUp());
    drain(queue());
    event(6, M::kEIDRecord);
    q = drain(queue());
    ASSERT_GE(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventTimedRecord);
    EXPECT_EQ(q[0].mTimeCode, 300u);

    EXPECT_EQ(set(kPIDRecordDurationFields, did, 101ul), kCPLSetSuccess);
    EXPECT_EQ(logical(6)->getRecordDurationFields(), 101u);
    EXPECT_EQ(physical(6)->getSourceMachine()->getRecordDuration(), 101u);
    EXPECT_EQ(set(kPIDRecordDuration, did, 0xFFFFFFFFul), kCPLSetSuccess);
    EXPECT_EQ(logical(6)->getRecordDurationFields(), 0xFFFFFFFFul);
}

// Under an enabled gang a record enable reaches every machine of the gang,
// and each prepares a clip of its own name.
TEST_F(MachineCommands, AGangRecordEnablesAndPreparesEachMachine) {
    for (unsigned short n : {3, 9})
        hold(n);
    const struct {
        unsigned short n;
        const char* name;
    } machines[] = {{3, "Vtr-1"}, {5, "Vtr-2"}, {9, "Vtr-3"}};
    for (const auto& m : machines)
        configure(m.n, 5, m.name);
    for (unsigned short n : {3, 9})
        EXPECT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(n),
                      static_cast<unsigned short>(5)),
                  kCPLSetSuccess);
    EXPECT_EQ(set(kPIDExtDevGangEnable, CPhysicalSrcMachine::logicalDID(5), true),
              kCPLSetSuccess);
    EXPECT_EQ(set(kPIDRecordEnable, CPhysicalSrcMachine::logicalDID(9), true), kCPLSetSuccess);
    for (unsigned short n : {3, 5, 9})
        EXPECT_TRUE(logical(n)->isRecordEnabled()) << n;
    drain(queue());
    logical(9)->setupForRecord(false, "REC");
    std::vector<std::string> names;
    for (const CMachineCtrlQDescriptor& d : drain(queue()))
        if (d.mEventID == kMachineCtrlEventLoadAndCueForRecord)
            names.push_back(d.getClipName());
    EXPECT_EQ(names, (std::vector<std::string>{"REC03_1", "REC05_1", "REC09_1"}));
    for (unsigned short n : {3, 5, 9})
        EXPECT_TRUE(logical(n)->isRecordSetUp()) << n;
}

// Loading from the event list cues an event's mark-in (frames, cued in
// fields) and presets the next event; loading it again cues it; the unload
// marker ends event-list mode.
TEST_F(MachineCommands, TheEventListLoadsCuesAndUnloads) {
    configure(5, 1, "VDR-1");
    device(5).notifyAvailStatusChange(3);
    {
        CParamList& list = logical(5)->getEventList();
        CParamListLock lock(list);
        MachineLists::appendEvent(list, "A", 300);
        MachineLists::appendEvent(list, "B", 0);
    }
    EXPECT_EQ(set(kPIDEventListActive, CPhysicalSrcMachine::logicalDID(5), true), kCPLSetSuccess);
    const auto take = [&] {
        std::vector<CMachineCtrlQDescriptor> out;
        while (!queue()->isEmpty()) {
            out.push_back(queue()->scan());
            queue()->pop();
        }
        return out;
    };
    take();
    event(5, M::kEIDGetNextPage);
    event(5, M::kEIDGetNextPage);  // event 2, clip A
    logical(5)->doLoadOrCueClip();
    auto q = take();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventLoadAndCue);
    EXPECT_STREQ(q[0].getClipName(), "A");
    EXPECT_EQ(q[0].mTimeCode, 600u);
    EXPECT_EQ(logical(5)->getMarkIn(), 600u);
    EXPECT_EQ(logical(5)->getPresetClipName(), "B");
    EXPECT_EQ(panelStatus(5, kStatusClipPosition, 0), 2u << 8 | 2u);

    // The loaded event again: a cue to its mark-in.
    logical(5)->doLoadOrCueClip();
    q = take();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventCueMarkIn);
    EXPECT_EQ(q[0].mTimeCode, 600u);

    // Event 3 has no mark-in: a plain load, and nothing left to preset.
    event(5, M::kEIDGetNextPage);
    logical(5)->doLoadOrCueClip();
    q = take();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventLoadClip);
    EXPECT_EQ(logical(5)->getMarkIn(), 0u);
    EXPECT_EQ(logical(5)->getPresetClipName(), " ");

    // Back to the marker at 1: loading it leaves event-list mode.
    for (int i = 0; i < 2; ++i)
        event(5, M::kEIDGetPreviousPage);
    logical(5)->doLoadOrCueClip();
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(logical(5)->isEventListActive());
    EXPECT_EQ(panelStatus(5, kStatusEventListActive, 1), 0u);
    EXPECT_EQ(clips(5), (std::vector<std::string>{"#UNLOAD LIST#"}));
}

// Inserted and removed names keep the shown and loaded entries on their
// clips; a name the device reports finds its entry, whole.
TEST_F(MachineCommands, ListEditsAndReportedNamesKeepTheShownAndLoadedClips) {
    configure(5, 1, "VDR-1");
    device(5).notifyAvailStatusChange(3);
    std::vector<std::string> clips{"clip2", "clip9", "news/clip11"};
    device(5).notifyClipListChange(clips);
    const auto names = [&] {
        std::vector<std::string> out;
        CParamList& list = logical(5)->getClipNameList();
        for (CListItem* item = list.getFirst(); item; item = list.getNext(item))
            out.push_back(static_cast<const char*>(*static_cast<CListItemName*>(item)));
        return out;
    };
    // The device loads clip11: reported without its folder, it takes the
    // entry's full name.
    device(5).notifyLoadedClipNameChange("clip11");
    EXPECT_EQ(logical(5)->getLoadedClipName(), "news/clip11");
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 3u);
    event(5, M::kEIDGetPreviousPage);
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 2u);

    logical(5)->insertNameIntoClipList("clip10");
    EXPECT_EQ(names(), (std::vector<std::string>{"clip2", "clip9", "clip10", "news/clip11"}));
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 2u);  // still clip9
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 4u);
    std::string shown;
    ASSERT_TRUE(logical(5)->getSelectedFromClipList(shown));
    EXPECT_EQ(shown, "clip9");

    // Removing the loaded clip leaves nothing loaded.
    logical(5)->removeNamefromClipList("news/clip11");
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 0u);
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 2u);
    EXPECT_EQ(panelStatus(5, kStatusClipPosition, 0), 2u << 8 | 0u);
    // Removing the shown clip moves the display to the loaded one, or none.
    device(5).notifyLoadedClipNameChange("clip10");
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 3u);
    event(5, M::kEIDGetPreviousPage);
    logical(5)->removeNamefromClipList("clip9");
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 2u);  // clip10, the loaded clip
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 2u);

    // A name not in the list loads nothing from it.
    device(5).notifyLoadedClipNameChange("other/clip2");
    EXPECT_EQ(logical(5)->getLoadedClipIndex(), 0u);
    EXPECT_EQ(logical(5)->getLoadedClipName(), "other/clip2");

    logical(5)->insertNameIntoClipList("Rec_1");
    logical(5)->insertNameIntoClipList("Rec_3");
    EXPECT_EQ(logical(5)->getNewClipFromClipList("Rec"), "Rec_2");
}

// With the event list on, the steps go through its events; a device not
// on line is not stepped.
TEST_F(MachineCommands, TheEventListIsSteppedWhenActiveAndNothingMovesOffLine) {
    configure(5, 1, "VDR-1");
    device(5).notifyAvailStatusChange(3);
    std::vector<std::string> clips{"A", "B"};
    device(5).notifyClipListChange(clips);
    {
        CParamList& list = logical(5)->getEventList();
        CParamListLock lock(list);
        MachineLists::appendEvent(list, "A", 0);
        MachineLists::appendEvent(list, "B", 300);
    }
    EXPECT_EQ(set(kPIDEventListActive, CPhysicalSrcMachine::logicalDID(5), true), kCPLSetSuccess);
    for (int surface : {0, 1})
        EXPECT_EQ(panelStatus(5, kStatusEventListActive, surface), 1u);
    EXPECT_EQ(panelStatus(5, kStatusClipPosition, 0), 1u << 8 | 0u);
    for (unsigned short shown : {1, 2, 3, 3}) {
        event(5, M::kEIDGetNextPage);
        EXPECT_EQ(logical(5)->getDisplayedEventIndex(), shown);
    }
    EXPECT_EQ(panelStatus(5, kStatusClipPosition, 0), 3u << 8 | 0u);
    EXPECT_EQ(logical(5)->getDisplayedClipIndex(), 0u);

    device(5).notifyAvailStatusChange(M::kOffLine);
    event(5, M::kEIDGetPreviousPage);
    EXPECT_EQ(logical(5)->getDisplayedEventIndex(), 3u);
}

// A panel row's transport keys set the play variant, then command the
// machine; marks take the machine's own position.
TEST_F(MachineCommands, APanelRowsKeysSetTheModeThenCommandTheMachine) {
    configure(5, 1, "VDR-1");
    CMachineControlPanelManager* panel = mSuite->getPanelManager(0);
    const auto last = [&] {
        eMachineCtrlEventID id = kMachineCtrlEventNone;
        while (!queue()->isEmpty()) {
            id = queue()->scan().mEventID;
            queue()->pop();
        }
        return id;
    };
    last();
    struct Key {
        void (CMachineControlPanelManager::*key)(unsigned short, unsigned short);
        eMachineCtrlEventID queued;
        unsigned short mode;
    };
    const Key keys[] = {
        {&CMachineControlPanelManager::doShuttle, kMachineCtrlEventShuttle, M::kControlShuttle},
        {&CMachineControlPanelManager::doVariablePlay, kMachineCtrlEventVariablePlay,
         M::kControlVariable},
        // A jog leaves the variant as it was.
        {&CMachineControlPanelManager::doJogForward, kMachineCtrlEventJogForward,
         M::kControlVariable},
    };
    for (const Key& k : keys) {
        (panel->*k.key)(5, 1);
        EXPECT_EQ(last(), k.queued) << k.mode;
        EXPECT_EQ(logical(5)->getMachineControlMode(), k.mode);
    }
    device(5).notifyTimeCodeChange(700, 30, false);
    panel->doMarkIn(5, 1);
    EXPECT_EQ(logical(5)->getMarkIn(), 700u);
}

TEST_F(MachineCommands, TheSuiteRefusesMachinesItDoesNotHoldOrKnow) {
    CPISetData s(kPIDRecordEnable, 0, kCpl2Absolute, true);
    s.setVal(true);
    for (unsigned short n : {0, 43, 7})
        EXPECT_EQ(mSuite->routeSetAbs(n, s), kCPLSetUnsupported) << n;
    EXPECT_FALSE(logical(7)->isRecordEnabled());
    EXPECT_EQ(mSuite->getLogicalSrcMachine(43), nullptr);
}

// Bounce and audio mute reach every machine of an enabled gang; a load
// starts the speed again; deleting the loaded clip ejects it first, and a
// machine that cannot delete says so.
TEST_F(MachineCommands, FlagsFanOutAndADeleteOfTheLoadedClipEjectsItFirst) {
    gang();
    configure(6, 1, "VDR-6");
    drain(queue());
    logical(9)->setBounce(true);
    auto q = drain(queue());
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventGang);
    for (std::size_t i = 1; i < q.size(); ++i) {
        EXPECT_EQ(q[i].mEventID, kMachineCtrlEventBounce);
        EXPECT_TRUE(q[i].mFlag);
    }
    logical(5)->setAudioMute(false);
    EXPECT_EQ(drain(queue()).size(), 4u);
    logical(6)->setAudioMute(true);
    q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventAudioMute);

    std::vector<std::string> clips{"A", "B"};
    device(6).notifyClipListChange(clips);
    logical(6)->loadClip("B");
    device(6).notifyLoadedClipNameChange("B");
    ASSERT_EQ(logical(6)->getLoadedClipIndex(), 2);
    drain(queue());
    // Another clip: only the delete (and the list's refresh).
    logical(6)->deleteClip("A", 1, 4);
    q = drain(queue());
    ASSERT_GE(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventDeleteClip);
    EXPECT_STREQ(q[0].getClipName(), "A");
    EXPECT_EQ(q[0].mRequestID, 4);
    EXPECT_EQ(logical(6)->getLoadedClipName(), "B");
    // The loaded clip: ejected first.
    logical(6)->deleteClip("B", 2, 5);
    q = drain(queue());
    ASSERT_GE(q.size(), 2u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventEjectClip);
    EXPECT_EQ(q[1].mEventID, kMachineCtrlEventDeleteClip);
    EXPECT_EQ(logical(6)->getLoadedClipIndex(), 0);
    config(6)->setEnabled(false);
    logical(6)->deleteClip("A", 1, 6);
    EXPECT_EQ(logical(6)->getMachineCtrlResult(), (6ul << 16) | 9);

    const unsigned long did = CPhysicalSrcMachine::logicalDID(5).getID();
    EXPECT_EQ(set(kPIDVariablePlaySpeed, did, 0.5f), kCPLSetSuccess);
    logical(5)->loadClip("C");
    EXPECT_EQ(logical(5)->getVariablePlaySpeed(), 1.0f);
}

// The tally's notice: the physical machine queues it for the events task,
// which runs it on the holder (as the task would, here by hand).
void sendOnAir(CPhysicalSrcMachine& machine, bool on, short cpid = -1) {
    CFrameMsg msg;
    msg.setOpAction(CPhysicalSrcMachine::kActionOnAir);
    msg.setParamVal1(on);
    msg.setControlPointID(cpid);
    EXPECT_EQ(machine.processMsg(msg), kIOCSuccess);
}

// The tally's on-air notice: on air with auto start the machine plays,
// off air with off-air advance it loads its preset; without either, or for
// a machine no suite holds, nothing.
TEST_F(MachineCommands, OnAirNoticesStartAndAdvanceTheMachine) {
    configure(5, 1, "VDR-1");
    const auto onAir = [&](unsigned short n, bool on) {
        sendOnAir(*physical(n), on);
        for (const auto& d : drain(queue())) {
            ASSERT_EQ(d.mEventID, kMachineCtrlEventOnAirNotice) << "nothing runs on the tally";
            CMachineManager::instance()->executeMachineCtrlEvents(d, kSuite1);
        }
    };
    const unsigned long did = CPhysicalSrcMachine::logicalDID(5).getID();
    drain(queue());
    onAir(5, true);
    onAir(5, false);
    EXPECT_TRUE(drain(queue()).empty());

    EXPECT_EQ(set(kPIDAutoStartStatus, did, true), kCPLSetSuccess);
    EXPECT_EQ(set(kPIDOffAirAdvanceStatus, did, true), kCPLSetSuccess);
    EXPECT_TRUE(logical(5)->getAutoStartStatus());
    onAir(5, true);
    auto q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventPlay);
    logical(5)->setPresetClip("NEXT");
    onAir(5, false);
    q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventLoadClip);
    EXPECT_STREQ(q[0].getClipName(), "NEXT");

    // Machine 7 is held by no suite.
    onAir(7, true);
    EXPECT_TRUE(drain(queue()).empty());

    // A notice from a physical machine the holder no longer holds is
    // dropped when it runs.
    sendOnAir(*physical(5), true);
    auto notices = drain(queue());
    ASSERT_EQ(notices.size(), 1u);
    CMachineCtrlQDescriptor stale = notices[0];
    stale.mServerGangID = 8;
    CMachineManager::instance()->executeMachineCtrlEvents(stale, kSuite1);
    EXPECT_TRUE(drain(queue()).empty());
    CMachineManager::instance()->executeMachineCtrlEvents(notices[0], kSuite1);
    q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventPlay);
    onAir(5, false);
    drain(queue());

    // A notice the full queue refused is said so, and the next notice of
    // the same change is still a change.
    CMachineCtrlQDescriptor filler;
    filler.mEventID = kMachineCtrlEventStop;
    filler.mMachineID = 6;
    while (queue()->push(filler)) {
    }
    testing::internal::CaptureStdout();
    sendOnAir(*physical(5), true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Machine 5: on-air notice (on) not queued"), std::string::npos)
        << out;
    drain(queue());
    onAir(5, true);
    q = drain(queue());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mEventID, kMachineCtrlEventPlay);
}

// A source on air in both suites: the machine starts when the first suite
// takes it to air and advances only when the last lets it go, whichever
// suite holds the machine.
TEST_F(MachineCommands, ASourceOnAirInBothSuitesAdvancesOnlyWhenOffAirInBoth) {
    configure(5, 1, "VDR-1");
    const unsigned long did = CPhysicalSrcMachine::logicalDID(5).getID();
    EXPECT_EQ(set(kPIDAutoStartStatus, did, true), kCPLSetSuccess);
    EXPECT_EQ(set(kPIDOffAirAdvanceStatus, did, true), kCPLSetSuccess);
    logical(5)->loadClip("A");  // advances alternate "NEXT" and "A"
    logical(5)->setPresetClip("NEXT");
    drain(queue());
    const short suiteCPID[] = {
        CCPIDtoSurfaceMap::getLocalConnectionCPID(kAccessMapSuite1SurfaceA),
        CCPIDtoSurfaceMap::getLocalConnectionCPID(kAccessMapSuite2SurfaceA)};
    // What the machine queued once the notices ran: none, play or load.
    const auto onAir = [&](int suite, bool on) {
        sendOnAir(*physical(5), on, suiteCPID[suite]);
        std::vector<CMachineCtrlQDescriptor> notices = drain(queue());
        for (const auto& d : notices)
            CMachineManager::instance()->executeMachineCtrlEvents(d, kSuite1);
        const auto q = drain(queue());
        return q.empty() ? kMachineCtrlEventNone : q[0].mEventID;
    };
    const struct {
        int suite;
        bool on;
        eMachineCtrlEventID queued;
    } steps[] = {
        {0, true, kMachineCtrlEventPlay},       {1, true, kMachineCtrlEventNone},
        {1, false, kMachineCtrlEventNone},      {0, false, kMachineCtrlEventLoadClip},
        {1, true, kMachineCtrlEventPlay},       {0, true, kMachineCtrlEventNone},
        {1, false, kMachineCtrlEventNone},      {0, false, kMachineCtrlEventLoadClip},
        {1, true, kMachineCtrlEventPlay},       {1, false, kMachineCtrlEventLoadClip},
    };
    int n = 0;
    for (const auto& step : steps) {
        EXPECT_EQ(onAir(step.suite, step.on), step.queued)
            << "step " << n << ": suite " << step.suite + 1 << (step.on ? " on" : " off");
        ++n;
    }
}

// A loaded clip is cued at its mark-in, or without one at its in point.
TEST_F(MachineCommands, ALoadedClipIsCuedAtItsMarkInOrElseItsInPoint) {
    configure(5, 1, "VDR-1");
    logical(5)->loadClip("A");
    device(5).setInPointAndOutPoint(200, 1000);
    const struct {
        unsigned long position;
        unsigned short status;
    } cases[] = {{200, 4}, {201, 4}, {202, 2}, {0, 2}};
    for (const auto& c : cases) {
        device(5).notifyTimeCodeChange(c.position, 30, false);
        EXPECT_EQ(logical(5)->getLoadCueStatus(), c.status) << c.position;
    }
    device(5).notifyTimeCodeChange(600, 30, false);
    logical(5)->doMarkInPoint();
    device(5).notifyTimeCodeChange(200, 30, false);
    EXPECT_EQ(logical(5)->getLoadCueStatus(), 2);
    device(5).notifyTimeCodeChange(600, 30, false);
    EXPECT_EQ(logical(5)->getLoadCueStatus(), 4);
}

// The folder the device reports is the machine's current folder in its
// cue data.
TEST_F(MachineCommands, TheReportedFolderIsTheCueDatasCurrentFolder) {
    CCue cue(&mMap, kSuite1);
    logical(5)->setCueData(cue.getCueData(5));
    device(5).notifyLoadedFolderNameChange("NEWS");
    EXPECT_EQ(cue.getCueData(5)->getCurrentFolder(), "NEWS");
    logical(5)->setCueData(nullptr);
    device(5).notifyLoadedFolderNameChange("SPORT");
    EXPECT_EQ(cue.getCueData(5)->getCurrentFolder(), "NEWS");
}

// A load, an eject or the delete of the loaded clip turns loop and bounce
// off at once and queues this machine's own loop-off and bounce-off (a
// device may keep loop over a load), never the gang's; a load and cue
// leaves loop as it is.
TEST_F(MachineCommands, ALoadTurnsOffThisMachinesLoopAndBounceOnly) {
    gang();
    CCue cue(&mMap, kSuite1);
    logical(5)->setCueData(cue.getCueData(5));
    CCueData& data = *cue.getCueData(5);
    const CDeviceID did = CPhysicalSrcMachine::logicalDID(5);
    const auto panelsShowLoop = [&](bool on) {
        for (int surface : {0, 1})
            EXPECT_EQ(panelStatus(5, kStatusLoop, surface), on ? 1u : 0u) << surface;
    };
    std::vector<std::string> clips{"A", "B"};
    device(5).notifyClipListChange(clips);
    const auto loadB = [&] {
        logical(5)->loadClip("B");
        device(5).notifyLoadedClipNameChange("B");
        ASSERT_EQ(logical(5)->getLoadedClipIndex(), 2);
    };
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> run;
        std::vector<int> sent;  // the queue's first descriptors, in order
        bool keepsLoop;
    } cases[] = {
        {"load", [] {}, [&] { logical(5)->loadClip("B"); },
         {kMachineCtrlEventLoadClip, kMachineCtrlEventLoop, kMachineCtrlEventBounce}, false},
        {"eject", [] {}, [&] { logical(5)->ejectClipAndUpdate(4); },
         {kMachineCtrlEventLoop, kMachineCtrlEventBounce, kMachineCtrlEventEjectClip}, false},
        {"delete of the loaded clip", loadB, [&] { logical(5)->deleteClip("B", 2, 5); },
         {kMachineCtrlEventEjectClip, kMachineCtrlEventLoop, kMachineCtrlEventBounce,
          kMachineCtrlEventDeleteClip},
         false},
        {"load and cue", [] {}, [&] { logical(5)->loadAndCueClip("C", 300, false); },
         {kMachineCtrlEventLoadAndCue}, true},
    };
    for (const auto& c : cases) {
        for (bool loopWasOn : {true, false}) {
            c.prepare();
            EXPECT_EQ(set(kPIDExtDevLoop, did, loopWasOn), kCPLSetSuccess) << c.what;
            EXPECT_EQ(set(kPIDBounceMode, did, loopWasOn), kCPLSetSuccess) << c.what;
            ASSERT_EQ(logical(5)->getLoopStatus(), loopWasOn) << c.what;
            panelsShowLoop(loopWasOn);
            drain(queue());
            c.run();
            const auto q = drain(queue());
            std::vector<int> sent;
            for (const auto& d : q) {
                EXPECT_EQ(d.mMachineID, 5) << c.what;
                if (d.mEventID == kMachineCtrlEventLoop || d.mEventID == kMachineCtrlEventBounce) {
                    EXPECT_FALSE(d.mFlag) << c.what;
                }
                if (sent.size() < c.sent.size())
                    sent.push_back(d.mEventID);
            }
            EXPECT_EQ(sent, c.sent) << c.what << ", loop was " << loopWasOn;
            const bool loopAfter = loopWasOn && c.keepsLoop;
            EXPECT_EQ(logical(5)->getLoopStatus(), loopAfter) << c.what;
            EXPECT_EQ(data.getBounceStatus(), loopAfter) << c.what;
            panelsShowLoop(loopAfter);
        }
    }

    // The device's own reports are kept, and nothing is sent back.
    device(5).notifyLoopStatusChange(true);
    device(5).notifyBounceStatusChange(true);
    EXPECT_TRUE(logical(5)->getLoopStatus());
    EXPECT_TRUE(data.getBounceStatus());
    panelsShowLoop(true);
    device(5).notifyLoopStatusChange(false);
    EXPECT_FALSE(logical(5)->getLoopStatus());
    panelsShowLoop(false);
    EXPECT_TRUE(drain(queue()).empty());
    logical(5)->setCueData(nullptr);
    EXPECT_FALSE(logical(5)->getLoopStatus());
}

// A load starts the cue data's marks afresh, as the machine's own, and the
// panels show them: none after a load or an eject, the cue point after a
// load and cue. A load and cue and a load for record keep the mark-out.
// The device hears of them only through the load.
TEST_F(MachineCommands, ALoadResetsTheCueDatasMarksAndThePanelsShowThem) {
    configure(5, 1, "VDR-1");
    CCue cue(&mMap, kSuite1);
    logical(5)->setCueData(cue.getCueData(5));
    CCueData& data = *cue.getCueData(5);
    const CDeviceID did = CPhysicalSrcMachine::logicalDID(5);
    const struct {
        const char* what;
        std::function<void()> run;
        unsigned long markInFrames;
        unsigned long markOutFrames;
    } cases[] = {
        {"load", [&] { logical(5)->loadClip("B"); }, 0, 0},
        {"load and cue", [&] { logical(5)->loadAndCueClip("C", 2400, false); }, 1200, 900},
        {"eject", [&] { logical(5)->ejectClipAndUpdate(4); }, 0, 0},
        {"load for record", [&] { logical(5)->loadAndCueForRecord("R", 600); }, 0, 900},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(set(kPIDMarkInPoint, did, 120ul), kCPLSetSuccess) << c.what;
        EXPECT_EQ(set(kPIDMarkOutPoint, did, 900ul), kCPLSetSuccess) << c.what;
        ASSERT_EQ(data.getMarkInStatus(), 1) << c.what;
        drain(queue());
        c.run();
        EXPECT_EQ(data.getMarkInPoint(), c.markInFrames) << c.what;
        EXPECT_EQ(data.getMarkInFieldsPoint(), c.markInFrames * 2) << c.what;
        EXPECT_EQ(data.getMarkInStatus(), c.markInFrames != 0 ? 1 : 0) << c.what;
        EXPECT_EQ(data.getMarkOutPoint(), c.markOutFrames) << c.what;
        EXPECT_EQ(data.getMarkOutFieldsPoint(), c.markOutFrames * 2) << c.what;
        EXPECT_EQ(logical(5)->getMarkIn(), c.markInFrames * 2) << c.what;
        for (int surface : {0, 1}) {
            EXPECT_EQ(panelStatus(5, kStatusMarkInPoint, surface), c.markInFrames) << c.what;
            EXPECT_EQ(panelStatus(5, kStatusMarkInStatus, surface), c.markInFrames != 0 ? 1u : 0u)
                << c.what;
            EXPECT_EQ(panelStatus(5, kStatusMarkOutPoint, surface), c.markOutFrames) << c.what;
        }
        for (const auto& d : drain(queue())) {
            EXPECT_NE(d.mEventID, kMachineCtrlEventMarkInTimeCode) << c.what;
            EXPECT_NE(d.mEventID, kMachineCtrlEventMarkOutTimeCode) << c.what;
        }
    }
    logical(5)->setCueData(nullptr);
}

// What the panels are offered to record: a video server's channel (device
// type 5) only when it is a record channel (channel type 1); RecordCapable
// itself stays, and so does the record enable it allows.
TEST_F(MachineCommands, AServerChannelOffersRecordToThePanelsOnlyAsARecordChannel) {
    configure(5, 1, "VDR-1");
    const CDeviceID did = CPhysicalSrcMachine::logicalDID(5);
    logical(5)->setRecordCapable(true);
    EXPECT_EQ(logical(5)->getDeviceType(), 0xFFFF);
    const struct {
        unsigned short deviceType;
        short channelType;
        bool offered;
    } cases[] = {{0xFFFF, 0, true}, {5, 0, false}, {5, 1, true},
                 {5, 2, false},     {3, 0, true},  {3, 1, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(set(kPIDExtDevChannelType, did, c.channelType), kCPLSetSuccess);
        device(5).notifyDeviceTypeChange(c.deviceType);
        EXPECT_EQ(logical(5)->getDeviceType(), c.deviceType);
        EXPECT_TRUE(logical(5)->isRecordCapable()) << c.deviceType << "/" << c.channelType;
        EXPECT_EQ(logical(5)->isPanelRecordCapable(), c.offered)
            << c.deviceType << "/" << c.channelType;
        for (int surface : {0, 1})
            EXPECT_EQ(panelStatus(5, kStatusRecordCapable, surface), c.offered ? 1u : 0u);
    }
    // A channel type set alone re-evaluates the offer too.
    device(5).notifyDeviceTypeChange(5);
    EXPECT_EQ(set(kPIDExtDevChannelType, did, static_cast<short>(0)), kCPLSetSuccess);
    EXPECT_FALSE(logical(5)->isPanelRecordCapable());
    EXPECT_EQ(set(kPIDRecordEnable, did, true), kCPLSetSuccess);
    EXPECT_TRUE(logical(5)->isRecordEnabled());
    EXPECT_EQ(set(kPIDExtDevChannelType, did, static_cast<short>(1)), kCPLSetSuccess);
    EXPECT_TRUE(logical(5)->isPanelRecordCapable());
    // Not capable: nothing is offered, whatever the types.
    logical(5)->setRecordCapable(false);
    EXPECT_FALSE(logical(5)->isPanelRecordCapable());
    // A machine closed forgets its device's type and offers no record, and
    // a channel type set while closed does not offer it again.
    logical(5)->setRecordCapable(true);
    ASSERT_TRUE(logical(5)->isPanelRecordCapable());
    tell(5, CSrcMachineConfig::kActionRemove);
    EXPECT_EQ(logical(5)->getDeviceType(), 0xFFFF);
    EXPECT_FALSE(logical(5)->isRecordCapable());
    EXPECT_EQ(set(kPIDExtDevChannelType, did, static_cast<short>(1)), kCPLSetSuccess);
    device(5).notifyDeviceTypeChange(3);
    EXPECT_FALSE(logical(5)->isRecordCapable());
    EXPECT_FALSE(logical(5)->isPanelRecordCapable());
    for (int surface : {0, 1})
        EXPECT_EQ(panelStatus(5, kStatusRecordCapable, surface), 0u) << surface;
}

// The four states a device is not usable in leave the cue data without a
// clip; no response also drops its mark-in status until the device is
// back. A row restoring the machine shows the state shown, bad list
// included.
TEST_F(MachineCommands, NotUsableStatesClearTheCueDatasClipAndStayShown) {
    configure(5, 1, "VDR-1");
    CCue cue(&mMap, kSuite1);
    logical(5)->setCueData(cue.getCueData(5));
    CCueData& data = *cue.getCueData(5);
    const CDeviceID did = CPhysicalSrcMachine::logicalDID(5);
    const struct {
        const char* what;
        std::function<void()> enter;
        unsigned long shown;
        short markInStatus;
    } cases[] = {
        {"no response", [&] { device(5).notifyAvailStatusChange(0); }, kShownNoResponse, 0},
        {"off line", [&] { device(5).notifyAvailStatusChange(1); }, kShownOffLine, 1},
        {"no media", [&] { device(5).notifyLoadedClipNameChange("   "); }, kShownNoMedia, 1},
        {"bad list", [&] { logical(5)->badList(); }, kShownBadList, 1},
    };
    for (const auto& c : cases) {
        device(5).notifyAvailStatusChange(3);
        EXPECT_EQ(set(kPIDMarkInPoint, did, 120ul), kCPLSetSuccess);
        data.setCurrentLoadedClip("NEWS/A");
        ASSERT_EQ(data.getMarkInStatus(), 1) << c.what;
        c.enter();
        EXPECT_EQ(data.getCurrentLoadedClip(), " ") << c.what;
        EXPECT_EQ(data.getMarkInStatus(), c.markInStatus) << c.what;
        EXPECT_EQ(panelStatus(5, kStatusShown, 0), c.shown) << c.what;
        // Whatever the manager showed since, a restore shows the state.
        mSuite->updateMachineStatus(5, kStatusShown, kShownNone);
        logical(5)->updateDeviceParams();
        EXPECT_EQ(panelStatus(5, kStatusShown, 0), c.shown) << c.what;
    }
    // Back from no response the mark-in, still set, shows again.
    EXPECT_EQ(set(kPIDMarkInPoint, did, 120ul), kCPLSetSuccess);
    device(5).notifyAvailStatusChange(0);
    ASSERT_EQ(data.getMarkInStatus(), 0);
    device(5).notifyAvailStatusChange(3);
    EXPECT_EQ(data.getMarkInStatus(), 1);
    for (int surface : {0, 1})
        EXPECT_EQ(panelStatus(5, kStatusMarkInStatus, surface), 1u);
    logical(5)->setCueData(nullptr);
}

// A device's transport, record enable and loaded clip changes, and an
// eject queued, are debug events of the machine's state when that event is
// on.
TEST_F(MachineCommands, StateChangesAreWrittenAsDebugEvents) {
    ASSERT_NE(dbout, nullptr);
    configure(5, 1, "VDR-1");
    logical(5)->setRecordCapable(true);
    const CDeviceID did = CPhysicalSrcMachine::logicalDID(5);
    const auto printed = [&] {
        testing::internal::CaptureStdout();
        device(5).notifyTransportModeChange(M::kModeNone);
        device(5).notifyTransportModeChange(M::kModeStop);
        device(5).notifyTransportModeChange(0x9001);
        set(kPIDRecordEnable, did, true);
        set(kPIDRecordEnable, did, false);
        device(5).notifyLoadedClipNameChange("CLIP_A");
        logical(5)->ejectClip(3);
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(printed().find("Machine 5:"), std::string::npos);
    dbout->enableEvent(kDbgSrcMachState);
    dbout->setSeverityLevel(kSeverityDebug);
    const std::string text = printed();
    dbout->disableEvent(kDbgSrcMachState);
    dbout->setDefaultLevel();
    for (const char* line :
         {"Machine 5: transport mode changed to Stop.",
          "Machine 5: transport mode changed to Rev Var Play.",
          "Machine 5: record enable changed to On.", "Machine 5: record enable changed to Off.",
          "Machine 5: loaded clip name changed to 'CLIP_A'.",
          "Machine 5: queue eject clip request."})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_STREQ(M::getTransportModeName(0x0003), "Uknown Mode");
}

namespace {

class MachineRows : public panel_rig::PanelRig {};

}  // namespace

// A tape (a VTR, or a DDR on the tape protocol) on line shows its position
// where a server shows its clip name; a disk recorder does not.
TEST_F(MachineRows, ATapeShowsItsPositionAsItsClipName) {
    set(kPIDMachineControl, machineDID(5), static_cast<short>(kMachineControlVTR));
    tell(5, CSrcMachineConfig::kActionUpdate);
    for (unsigned short n : {5, 6}) {
        select(static_cast<unsigned short>(n - 3), n);
        runSelections();
    }
    for (unsigned short n : {5, 6}) {
        device(n).notifyAvailStatusChange(3);
        device(n).notifyTimeCodeChange(300, 30, false);
    }
    EXPECT_EQ(row(2)->getClipNameDisplay(), " 00:00:05:00");
    EXPECT_NE(row(3)->getClipNameDisplay(), " 00:00:05:00");
    // Not on line: the position is not shown.
    device(5).notifyAvailStatusChange(1);
    device(5).notifyTimeCodeChange(600, 30, false);
    EXPECT_NE(row(2)->getClipNameDisplay(), " 00:00:10:00");
}

// A speed the machine takes however it is set (on the machine itself, by
// a play variant, or reset by a load) shows on the rows showing the
// machine, on both surfaces.
TEST_F(MachineRows, SpeedsSetOnTheMachineShowOnItsRows) {
    for (int surface : {0, 1}) {
        select(2, 5, surface);
        runSelections(surface);
    }
    const CDeviceID did = CPhysicalSrcMachine::logicalDID(5);
    const auto rowsShow = [&](const char* what, float variable, float shuttle) {
        for (int surface : {0, 1}) {
            EXPECT_FLOAT_EQ(row(2, surface)->getVariablePlaySpeed(), variable) << what;
            EXPECT_FLOAT_EQ(row(2, surface)->getShuttlePlaySpeed(), shuttle) << what;
        }
    };
    EXPECT_EQ(set(kPIDVariablePlaySpeed, did, 0.5f), kCPLSetSuccess);
    rowsShow("variable set", 0.5f, 1.0f);
    EXPECT_EQ(set(kPIDShuttlePlaySpeed, did, -2.0f), kCPLSetSuccess);
    rowsShow("shuttle set", 0.5f, -2.0f);
    // Shuttle starts at speed 0.
    EXPECT_EQ(set(kPIDMachineControlMode, did, static_cast<unsigned short>(0x2000)),
              kCPLSetSuccess);
    rowsShow("shuttle mode", 0.5f, 0.0f);
    // A row's reverse key in variable play runs the speed backwards.
    EXPECT_EQ(set(kPIDVariablePlaySpeedStatus, did, true), kCPLSetSuccess);
    manager()->doRunReverse(5, 2);
    ASSERT_FLOAT_EQ(logical(5)->getVariablePlaySpeed(), -0.5f);
    rowsShow("reverse key", -0.5f, 0.0f);
    logical(5)->loadClip("A");
    rowsShow("load", 1.0f, 0.0f);
    // Machine 6 is not shown on these rows.
    EXPECT_EQ(set(kPIDVariablePlaySpeed, CPhysicalSrcMachine::logicalDID(6), 3.0f),
              kCPLSetSuccess);
    rowsShow("another machine", 1.0f, 0.0f);
}

}  // namespace logical_src_machine_commands_test
