// A surface's machine-control rows and panel manager driven as panels and
// devices would: selections through the task, status that follows the
// selected machine, the not-acquired, delegate and gang displays, the
// surface multi-gang and its hand-over, and the locks under three threads.
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "frame/api/DDRControl/logicaldevice/DeviceControlEMemLevel.h"
#include "frame/api/DDRControl/panelmgr/PanelRig.h"

namespace machine_control_panel_manager_test {

using panel_rig::PanelRig;
using M = CLogicalSrcMachine;

class PanelManager : public PanelRig {
protected:
    void selectNow(unsigned short mapper, unsigned short machine, int surface = 0) {
        select(mapper, machine, surface);
        runSelections(surface);
    }
    // The agent names the bus delegated to machine control.
    void delegatedBus(unsigned long did) {
        mAgent.mAnswer = [did](CFrameMsg& msg) {
            if (msg.getOperationType() != kIOCOpTypeOpActionCustom || msg.getOpAction() != 1)
                return -1;
            if (did == 0)
                return int(kIOCTargetNotResolved);
            msg.setParamVal1(did);
            msg.setOperationSuccess(true);
            return int(kIOCSuccess);
        };
    }
};

TEST_F(PanelManager, RowsAndManagerCarryTheirIdentifiers) {
    EXPECT_EQ(CMachineControlMapper::mapperDID(1).getID(), 0x94001000u);
    EXPECT_EQ(CMachineControlPanelManager::managerDID().getID(), 0x93000000u);
    EXPECT_EQ(manager(0)->getMultiGangGroup(), 1);
    EXPECT_EQ(manager(1)->getMultiGangGroup(), 2);
}

// The image store sources name the channels' machines, two outputs each;
// nothing lands above 42.
TEST_F(PanelManager, ImageStoreSourcesNameExistingMachines) {
    const struct {
        unsigned short source, machine;
    } cases[] = {{308, 33}, {309, 33}, {310, 34},  {317, 37},  {318, 38},
                 {326, 42}, {327, 42}, {307, 307}, {328, 328}, {5, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(CMachineControlPanelManager::machineOfSelection(c.source), c.machine) << c.source;
    for (unsigned short s = 308; s <= 327; ++s) {
        const unsigned short m = CMachineControlPanelManager::machineOfSelection(s);
        EXPECT_GE(m, 33);
        EXPECT_LE(m, 42);
    }
}

TEST_F(PanelManager, AMachineTheSuiteDoesNotHoldShowsNotAcquired) {
    selectNow(6, 12);
    EXPECT_EQ(manager()->getClipNameDisplay(), "NOT ACQUIRED");
    EXPECT_TRUE(manager()->isNotAcquired());
    EXPECT_EQ(row(6)->getCurrentSrcMachineID(), 0);
    // A value above 42 is queued as it comes and found not acquired.
    CPISetData msg(static_cast<PIDType>(kPIDMachineControlPanelCurrentDevice),
                   CMachineControlMapper::mapperDID(6).getID(), kCpl2Absolute, true);
    msg.setVal(static_cast<unsigned short>(60));
    row(6)->setAbs(msg);
    runSelections();
    EXPECT_EQ(manager()->getClipNameDisplay(), "NOT ACQUIRED");
    selectNow(6, 0);
    EXPECT_EQ(manager()->getClipNameDisplay(), " ");
    EXPECT_FALSE(manager()->isNotAcquired());
    // The frame's selection notice goes to row 6.
    CFrameMsg notice;
    notice.setOpAction(CMachineControlPanelManager::kActionSelect);
    notice.setParamVal1(static_cast<unsigned short>(5));
    EXPECT_EQ(manager()->processMsg(notice), kIOCSuccess);
    runSelections();
    EXPECT_EQ(row(6)->getCurrentSrcMachineID(), 5);
    EXPECT_EQ(manager()->getCurrentMachine(), 5);
}

// The rows (and the manager, for row 6) follow the selected machine's
// reports; another machine's reports leave them alone.
TEST_F(PanelManager, TheSelectedMachinesStatusFollowsOnItsRowsAndTheManager) {
    selectNow(1, 5);
    selectNow(6, 5);
    selectNow(2, 6);
    device(5).notifyLoadedClipNameChange("CLIP_A");
    device(5).notifyTransportModeChange(M::kModePlay);
    for (unsigned short r : {1, 6}) {
        EXPECT_EQ(row(r)->getClipNameDisplay(), "CLIP_A") << r;
        EXPECT_EQ(row(r)->getDeviceTransportMode(), M::kModePlay) << r;
    }
    EXPECT_EQ(manager()->getClipNameDisplay(), "CLIP_A");
    EXPECT_EQ(manager()->getDeviceTransportMode(), M::kModePlay);
    EXPECT_EQ(row(2)->getDeviceTransportMode(), 0);
    // A timecode report moves the load/cue status on.
    device(5).notifyTimeCodeChange(2000, 30, false);
    EXPECT_EQ(row(1)->getLoadCueStatus(), M::kClipLoadedNotCued);
    EXPECT_EQ(manager()->getLoadCueStatus(), M::kClipLoadedNotCued);
    // Surface B shows nothing of it: no row there has machine 5.
    EXPECT_EQ(row(1, 1)->getClipNameDisplay(), "");
    device(5).notifyAvailStatusChange(M::kNoResponse);
    EXPECT_EQ(row(1)->getClipNameDisplay(), "* NO RESP  *");
    EXPECT_EQ(manager()->getClipNameDisplay(), "* NO RESP  *");
    EXPECT_EQ(row(2)->getClipNameDisplay(), "NO MEDIA");
    device(6).notifyAvailStatusChange(M::kOffLine);
    EXPECT_EQ(row(2)->getClipNameDisplay(), "* OFF LINE *");
    EXPECT_EQ(row(1)->getClipNameDisplay(), "* NO RESP  *");
}

TEST_F(PanelManager, RowEventsCommandTheRowsMachine) {
    selectNow(3, 5);
    const unsigned long before = commands(5);
    rowEvent(3, kMcEIDPlay);
    pass();
    EXPECT_EQ(commands(5), before + 1);
    EXPECT_STREQ(physical(5)->getSourceMachine()->getLastCommand(), "playClip");
    rowEvent(3, kMcEIDStop);
    pass();
    EXPECT_STREQ(physical(5)->getSourceMachine()->getLastCommand(), "stopClip");
    // A row without a machine drops its events.
    rowEvent(4, kMcEIDPlay);
    pass();
    EXPECT_EQ(commands(5), before + 2);

    // Play, stop, the winds and go-to leave a play variant; a variant key
    // enters its own.
    for (unsigned short eid : {kMcEIDPlay, kMcEIDStop, kMcEIDRewind, kMcEIDFastForward,
                               kMcEIDGoToBegin, kMcEIDGoToEnd}) {
        rowEvent(3, kMcEIDShuttlePlay);
        ASSERT_EQ(logical(5)->getMachineControlMode(), CLogicalSrcMachine::kControlShuttle);
        rowEvent(3, eid);
        EXPECT_EQ(logical(5)->getMachineControlMode(), 0) << eid;
        EXPECT_EQ(row(3)->getMachineControlMode(), 0) << eid;
    }
    pass();

    // A recording machine takes no play and keeps its play variant.
    rowEvent(3, kMcEIDShuttlePlay);
    pass();
    device(5).notifyTransportModeChange(M::kModeRecord);
    ASSERT_TRUE(logical(5)->isRecording());
    const unsigned long recording = commands(5);
    rowEvent(3, kMcEIDPlay);
    pass();
    EXPECT_EQ(commands(5), recording);
    EXPECT_EQ(logical(5)->getMachineControlMode(), CLogicalSrcMachine::kControlShuttle);
}

// A row's record key arms a record-capable machine and prepares a clip of
// a new name for its record.
TEST_F(PanelManager, ARowsRecordKeyRecordsANewClip) {
    configure(6, 5, "Vtr-4");  // record capable
    selectNow(3, 6);
    pass();
    ASSERT_FALSE(logical(6)->isRecordEnabled());
    rowEvent(3, kMcEIDRecord);
    EXPECT_TRUE(logical(6)->isRecordEnabled());
    std::string prepared;
    while (!queue()->isEmpty()) {
        if (queue()->scan().mEventID == kMachineCtrlEventLoadAndCueForRecord)
            prepared = queue()->scan().getClipName();
        queue()->pop();
    }
    EXPECT_EQ(prepared.rfind("Clip", 0), 0u) << prepared;
}

// A row's auto-play key toggles its machine's auto start, which the
// manager of the bus row holding it shows; a machine the suite does not
// hold is left alone.
TEST_F(PanelManager, ARowsAutoPlayKeyTogglesItsMachinesAutoStart) {
    selectNow(CMachineControlPanelManager::kBusMapper, 5);
    selectNow(3, 5);
    for (bool expected : {true, false}) {
        rowEvent(3, kMcEIDAutoPlay);
        EXPECT_EQ(logical(5)->getAutoStartStatus(), expected);
        EXPECT_EQ(manager()->getAutoStartStatus(), expected);
    }
    EXPECT_FALSE(logical(6)->getAutoStartStatus());
    manager()->doAutoStart(12);
    EXPECT_FALSE(logical(12)->getAutoStartStatus());
    EXPECT_FALSE(manager()->getAutoStartStatus());
}

TEST_F(PanelManager, TheDelegateShowsTheMachineControlBus) {
    selectNow(6, 5);
    delegatedBus(
        CDeviceID(kLogicalME2, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID());
    managerEvent(kMcEIDSetDelegate, {1});
    EXPECT_TRUE(manager()->isSetDelegActive());
    EXPECT_EQ(manager()->getClipNameDisplay(), " M/E 2   A  ");
    EXPECT_EQ(row(6)->getClipNameDisplay(), " M/E 2   A  ");
    // Single-machine names stay off while the delegate shows.
    device(5).notifyLoadedClipNameChange("CLIP_B");
    EXPECT_EQ(manager()->getClipNameDisplay(), " M/E 2   A  ");
    delegatedBus(
        CDeviceID(kLogicalMEPGM, static_cast<KeyerIDType>(3), static_cast<eEMemLevel>(0)).getID());
    managerEvent(kMcEIDSetDelegate, {1});
    EXPECT_EQ(manager()->getClipNameDisplay(), " Pgm-Pst K4 ");
    delegatedBus(0);
    managerEvent(kMcEIDSetDelegate, {1});
    EXPECT_EQ(manager()->getClipNameDisplay(), " Pgm-Pst B ");
    // Where the frame names no bus, the one that last told machine control
    // its source is shown.
    CFrameMsg notice;
    notice.setOpAction(CMachineControlPanelManager::kActionSelect);
    notice.setParamVal1(static_cast<unsigned short>(5));
    CDeviceID bus(kLogicalME3, static_cast<BkgdIDType>(1), static_cast<eEMemLevel>(0));
    notice.setSenderDID(bus);
    EXPECT_EQ(manager()->processMsg(notice), kIOCSuccess);
    runSelections();
    managerEvent(kMcEIDSetDelegate, {1});
    EXPECT_EQ(manager()->getClipNameDisplay(), " M/E 3   B  ");
    // Off again: row 6 shows its machine.
    managerEvent(kMcEIDSetDelegate, {0});
    EXPECT_FALSE(manager()->isSetDelegActive());
    EXPECT_EQ(row(6)->getClipNameDisplay(), "CLIP_B");
    // Once the bus's source carries no machine the bus is no longer named.
    CFrameMsg clear;
    clear.setOpAction(CMachineControlPanelManager::kActionClearSelection);
    clear.setSenderDID(bus);
    EXPECT_EQ(manager()->processMsg(clear), kIOCSuccess);
    runSelections();
    managerEvent(kMcEIDSetDelegate, {1});
    EXPECT_STREQ(manager()->getClipNameDisplay().c_str(), CMachineControlPanelManager::busText(35));
    managerEvent(kMcEIDSetDelegate, {0});
    // Without data the event changes nothing.
    managerEvent(kMcEIDSetDelegate, {});
    EXPECT_FALSE(manager()->isSetDelegActive());
}

TEST_F(PanelManager, BusIndexesCoverTheTable) {
    using P = CMachineControlPanelManager;
    const auto bkgd = [](eLogicalMEId me, int b) {
        return CDeviceID(me, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
    };
    const auto keyer = [](eLogicalMEId me, int k) {
        return CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
    };
    EXPECT_EQ(P::busIndexOf(bkgd(kLogicalME2, 0)), 14u);
    EXPECT_EQ(P::busIndexOf(bkgd(kLogicalME1, 5)), 9u);
    EXPECT_EQ(P::busIndexOf(keyer(kLogicalME3, 2)), 22u);
    EXPECT_EQ(P::busIndexOf(keyer(kLogicalME1, 4)), 35u);
    EXPECT_EQ(P::busIndexOf(bkgd(kLogicalME4, 0)), 35u);
    EXPECT_EQ(P::busIndexOf(0), 35u);
    EXPECT_STREQ(P::busText(34), " Pgm-Pst A ");
    EXPECT_STREQ(P::busText(14), " M/E 2   A  ");
}

// The suite gang from either surface: both managers show it active, the
// rows it owns show "GANG CONTROL", and the cancel clears both.
TEST_F(PanelManager, APanelGangShowsOnBothSurfacesUntilCancelled) {
    hold(3);
    configure(3, 1, "VDR-3");
    selectNow(1, 5);
    selectNow(2, 6);
    selectNow(1, 3, 1);
    managerEvent(kMcEIDAddDevToPanelGang, word(3));
    managerEvent(kMcEIDAddDevToPanelGang, word(5));
    EXPECT_EQ(mSuite->getSuiteGang(), 0x14u);
    for (int s : {0, 1})
        EXPECT_TRUE(manager(s)->isGangActive()) << s;
    EXPECT_EQ(row(1)->getClipNameDisplay(), "GANG CONTROL");
    EXPECT_EQ(row(1, 1)->getClipNameDisplay(), "GANG CONTROL");
    EXPECT_EQ(row(2)->getClipNameDisplay(), "NO MEDIA");
    // Under gang control a row's command goes to the gang's primary.
    EXPECT_EQ(mSuite->setupSrcMachine(5, 0, 1), logical(3));
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 3);
    // A clip name of a ganged machine is not shown on its gang rows.
    device(5).notifyLoadedClipNameChange("CLIP_C");
    EXPECT_EQ(row(1)->getClipNameDisplay(), "GANG CONTROL");
    // A member's clip positions show on its rows and on the managers; a
    // machine outside the gang moves no manager; the delegate display
    // takes none.
    mSuite->updateMachineStatus(5, kStatusClipPosition, 2u << 8 | 1u);
    EXPECT_EQ(row(1)->getDisplayedClipPosition(), 2);
    EXPECT_EQ(row(1)->getLoadedClipPosition(), 1);
    for (int s : {0, 1}) {
        EXPECT_EQ(manager(s)->getDisplayedClipPosition(), 2) << s;
        EXPECT_EQ(manager(s)->getLoadedClipPosition(), 1) << s;
    }
    mSuite->updateMachineStatus(6, kStatusClipPosition, 3u << 8 | 3u);
    EXPECT_EQ(row(2)->getDisplayedClipPosition(), 3);
    EXPECT_EQ(manager()->getDisplayedClipPosition(), 2);
    managerEvent(kMcEIDSetDelegate, {1});
    mSuite->updateMachineStatus(5, kStatusClipPosition, 1u << 8 | 2u);
    mSuite->updateMachineStatus(3, kStatusClipPosition, 1u << 8 | 2u);
    EXPECT_EQ(row(1)->getDisplayedClipPosition(), 2);
    EXPECT_EQ(manager()->getDisplayedClipPosition(), 0);
    EXPECT_EQ(row(1, 1)->getDisplayedClipPosition(), 1) << "surface B has no delegate display";
    EXPECT_EQ(manager(1)->getLoadedClipPosition(), 2);
    managerEvent(kMcEIDSetDelegate, {0});
    managerEvent(kMcEIDGangCancel, {});
    EXPECT_EQ(mSuite->getSuiteGang(), 0u);
    for (int s : {0, 1})
        EXPECT_FALSE(manager(s)->isGangActive()) << s;
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 0);
    EXPECT_EQ(row(1)->getClipNameDisplay(), "CLIP_C");
    // Toggling twice takes a machine in and out again.
    managerEvent(kMcEIDAddDevToPanelGang, word(5));
    managerEvent(kMcEIDAddDevToPanelGang, word(5));
    EXPECT_FALSE(manager()->isGangActive());
}

// Events shorter than their data word, or naming machine 0 or one the
// suite does not hold, change nothing.
TEST_F(PanelManager, ShortOrEmptyGangEventsAreRefused) {
    for (unsigned short eid : {kMcEIDAddDevToPanelGang, kMcEIDMultiGangToggle}) {
        managerEvent(eid, {});
        managerEvent(eid, {5});
        managerEvent(eid, word(0));
        managerEvent(eid, word(12));
    }
    EXPECT_EQ(mSuite->getSuiteGang(), 0u);
    EXPECT_FALSE(manager()->isGangActive());
    EXPECT_EQ(manager()->getMultiGangMap(), 0u);
    EXPECT_EQ(logical(5)->getMultiGangGroup(), 0);
}

TEST_F(PanelManager, TheMultiGangTogglesAndHandsMachinesOver) {
    for (unsigned short n : {3, 9})
        hold(n), configure(n, 1, "VDR-3");
    managerEvent(kMcEIDMultiGangToggle, word(5));
    managerEvent(kMcEIDMultiGangToggle, word(3));
    EXPECT_EQ(manager()->getMultiGangMap(), 0x14u);
    EXPECT_EQ(manager()->getMultiGangPrimary(), 5);
    EXPECT_EQ(manager()->getMultiGangTransStatus(), 2);
    EXPECT_EQ(logical(5)->getMultiGangGroup(), 1);
    // Surface B takes 5 from A; A's lowest remaining member leads.
    managerEvent(kMcEIDMultiGangToggle, word(5), 1);
    EXPECT_EQ(manager(0)->getMultiGangMap(), 0x4u);
    EXPECT_EQ(manager(0)->getMultiGangPrimary(), 3);
    EXPECT_EQ(manager(1)->getMultiGangMap(), 0x10u);
    EXPECT_EQ(manager(1)->getMultiGangPrimary(), 5);
    EXPECT_EQ(logical(5)->getMultiGangGroup(), 2);
    // Toggling again on B takes it out; the last member leaves status 0.
    managerEvent(kMcEIDMultiGangToggle, word(5), 1);
    EXPECT_EQ(manager(1)->getMultiGangMap(), 0u);
    EXPECT_EQ(manager(1)->getMultiGangTransStatus(), 0);
    // A cancel mask of bit 2 removes machine 3 alone.
    managerEvent(kMcEIDMultiGangToggle, word(9));
    manager()->clearDevicesFromMultiGang(0x4u);
    EXPECT_EQ(manager()->getMultiGangMap(), 0x100u);
    EXPECT_EQ(manager()->getMultiGangPrimary(), 9);
}

TEST_F(PanelManager, GangPlayPlaysOrStopsThePrimaryAndAutoCancelDissolves) {
    hold(3);
    configure(3, 1, "VDR-3");
    managerEvent(kMcEIDMultiGangToggle, word(3));
    managerEvent(kMcEIDMultiGangToggle, word(5));
    managerEvent(kMcEIDGangPlay, {});
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 3);
    EXPECT_TRUE(logical(3)->isGangEnabled());
    pass();
    EXPECT_STREQ(physical(3)->getSourceMachine()->getLastCommand(), "playClip");
    EXPECT_STREQ(physical(5)->getSourceMachine()->getLastCommand(), "playClip");
    device(3).notifyTransportModeChange(M::kModePlay);
    EXPECT_EQ(manager()->getMultiGangTransStatus(), 1);
    managerEvent(kMcEIDGangPlay, {});
    pass();
    EXPECT_STREQ(physical(3)->getSourceMachine()->getLastCommand(), "stopClip");
    // With the automatic cancel on, the next report dissolves both gangs.
    set(kPIDMultiGangAutoCancel, CMachineControlPanelManager::managerDID(), true);
    device(5).notifyTransportModeChange(M::kModePlay);
    EXPECT_EQ(manager()->getMultiGangMap(), 0u);
    EXPECT_EQ(logical(5)->getPrimaryGangDevice(), 0);
    EXPECT_EQ(logical(3)->getPrimaryGangDevice(), 0);
}

TEST_F(PanelManager, ClearAllDevicesClearsEveryHeldMachinesEMemCommands) {
    set(kPIDExtDevShuttleRate, CPhysicalSrcMachine::logicalDID(5), static_cast<short>(100));
    ASSERT_EQ(logical(5)->getEMemLevel()->getShuttleRate(), 100);
    managerEvent(kMcEIDExtDevClearAllDevices, {});
    EXPECT_EQ(logical(5)->getEMemLevel()->getShuttleRate(), 0);
    EXPECT_FALSE(logical(5)->getEMemLevel()->isPlay());
}

TEST_F(PanelManager, AnUnknownCustomActionIsRefused) {
    CFrameMsg msg;
    msg.setOpAction(8);
    EXPECT_EQ(manager()->processMsg(msg), kIOCProcessMsgOpNotSupported);
    CFrameMsg ask;
    ask.setOpAction(CMachineControlPanelManager::kActionIsDelegate);
    EXPECT_EQ(manager()->processMsg(ask), kIOCSuccess);
    bool on = true;
    ask.getParamVal1(on);
    EXPECT_FALSE(on);
}

// A machine whose primary is not open is refused its join, and the panel
// hears the refusal; the old membership stays.
TEST_F(PanelManager, AGangJoinToAClosedPrimaryIsRefused) {
    hold(7);
    ASSERT_FALSE(logical(7)->isOpen());
    EXPECT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(6),
                  static_cast<unsigned short>(7)),
              kCPLSetUnsupported);
    EXPECT_EQ(logical(6)->getPrimaryGangDevice(), 0);
    EXPECT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(6),
                  static_cast<unsigned short>(5)),
              kCPLSetSuccess);
    EXPECT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(6),
                  static_cast<unsigned short>(7)),
              kCPLSetUnsupported);
    EXPECT_EQ(logical(6)->getPrimaryGangDevice(), 5);
    const auto bit = [](unsigned short n) { return std::uint64_t(1) << (n - 1); };
    EXPECT_EQ(logical(5)->getGangMap(), bit(5) | bit(6)) << "the old gang is not dissolved";
    EXPECT_EQ(logical(5)->getGangDeviceCnt(), 1);

    // A primary refused a join keeps its own members.
    hold(8);
    configure(8, 1, "VDR-3");
    ASSERT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(6),
                  static_cast<unsigned short>(0)),
              kCPLSetSuccess);
    ASSERT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(8),
                  static_cast<unsigned short>(6)),
              kCPLSetSuccess);
    ASSERT_TRUE(logical(6)->isPrimaryGangDevice());
    EXPECT_EQ(set(kPIDExtDevicePrimaryGangDevice, CPhysicalSrcMachine::logicalDID(6),
                  static_cast<unsigned short>(7)),
              kCPLSetUnsupported);
    EXPECT_TRUE(logical(6)->isPrimaryGangDevice());
    EXPECT_EQ(logical(8)->getPrimaryGangDevice(), 6);
    EXPECT_EQ(logical(6)->getGangMap(), bit(6) | bit(8));
}

TEST(MachineControlMapperNames, ClipNamesAndModesReadAsTheConsoleShowsThem) {
    using R = CMachineControlMapper;
    EXPECT_EQ(R::shownClipName("FOLD/CLIP1"), "FOLD/CLIP1");
    EXPECT_EQ(R::shownClipName("ABCD/EFGH/IJKLMN"), "IJKLMN");
    EXPECT_EQ(R::shownClipName("ABCDEFGHIJK"), "ABCDEFGHIJK");
    EXPECT_EQ(R::transportModeNameStr(4096), "None:Variable");
    EXPECT_EQ(R::transportModeNameStr(0), "None");
    EXPECT_EQ(R::transportModeNameStr(3), "Play:Stop");
    EXPECT_EQ(R::transportModeNameStr(64), "0064");
    EXPECT_EQ(R::loadCueStatusNameStr(4), "ClipCued");
    EXPECT_EQ(R::loadCueStatusNameStr(7), "0007");
}

// Panel sets, device reports and selections from three threads at once:
// device lock before the manager's, a row's before the queue's; nothing
// waits for ever and the sanitizer stays quiet.
TEST_F(PanelManager, PanelDeviceAndSelectionThreadsKeepTheLockOrder) {
    mSuite->openPanelManagers();
    std::atomic<bool> go{false};
    constexpr int kRounds = 300;
    std::thread panel([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < kRounds; ++i) {
            select(static_cast<unsigned short>(1 + i % 7), static_cast<unsigned short>(5 + i % 2));
            managerEvent(kMcEIDMultiGangToggle, word(static_cast<unsigned short>(5 + i % 2)));
        }
    });
    std::thread status([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < kRounds; ++i) {
            device(5).notifyTransportModeChange(i % 2 ? M::kModePlay : M::kModeStop);
            device(6).notifyLoadedClipNameChange(i % 2 ? "A" : "B");
            if (i % 50 == 0)
                mSuite->clearGang(0x30u);
        }
    });
    std::thread selection([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < kRounds; ++i) {
            manager()->setCurrentSelection(static_cast<unsigned short>(5 + i % 2));
            manager(1)->clearCurrentSelection();
        }
    });
    go.store(true);
    panel.join();
    status.join();
    selection.join();
    for (int i = 0; i < 5000 && !manager()->getSelectionTask().isQEmpty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(manager()->getSelectionTask().isQEmpty());
}

}  // namespace machine_control_panel_manager_test
