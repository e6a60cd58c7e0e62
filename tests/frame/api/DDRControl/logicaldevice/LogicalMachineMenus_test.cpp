// The machines' console: the pool's list, a machine's summary and details,
// its clip list, its debug flags; and the external and clip store
// machines the pool makes.
#include <gtest/gtest.h>

#include <string>

#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/logicaldevice/LogicalExternalSrcMachine.h"
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"
#include "frame/api/DDRControl/panelmgr/MachineControlMapper.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/api/DDRControl/physicaldevice/MachineDebugFlags.h"
#include "runtime/ScriptedMenuReplies.h"

namespace logical_machine_menus_test {

using machines_rig::MachinesRig;
using test_menu::ScriptedReplies;

namespace {

// Counts overlapping matches, because the search resumes one character after each hit: "aa" is
// found twice in "aaa". The texts counted in these tests can't overlap themselves, so each printed
// line counts once.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

// Three states are set up side by side: machine 7 is held but never configured, so it lists as
// closed with an acquired device; machine 5 is configured and lists as open; machine 8 is left
// alone and lists as closed with nothing acquired. Machine 5 needs no hold() here, while 7 does.
TEST_F(MachinesRig, ThePoolListsEveryMachineOpenOrClosed) {
    hold(7);
    configure(5, 1, "VDR-1");
    // From the suite's menu "3" enters the pool and "l" lists it. One "x" leaves the pool and the
    // other leaves the suite, so a level added to the menus needs another "x" here.
    ScriptedReplies menu({"3", "l", "x", "x"});
    mSuite->featureTests(&menu);
    const std::string& out = menu.mOut;
    EXPECT_NE(out.find("\nCLogicalMachineSuiteMgr_1\n [1] Machine Control Panel 1 "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nSrc Machine Pool\n"), std::string::npos) << out;
    // The machine number sits above the last hex digit of an ID, and that digit tells the two
    // sides apart: 0x3E000072 is logical machine 7 and 0x3E000071 the physical machine it
    // acquired. The name stays empty, since nothing configured this machine.
    EXPECT_NE(out.find("CLogicalExternalSrcMachine_07 (C): Device ID: 0x3E000072  FrameID: 1\n"
                       "\t: Closed, Suite: 1, Acquired DeviceID: 0x3E000071, Name: \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("CLogicalExternalSrcMachine_05 (O): Device ID: 0x3E000052  FrameID: 1\n"
                       "\t: Open, Suite: 1, Src: 0, Acquired DeviceID: 0x3E000051, Name: VDR-1\n"
                       "\t\tType: None, Protocol: VDCP Serial\n"
                       "\t\tServerID: 0, Channel Number: 0\n"),
              std::string::npos)
        << out;
    // An unheld machine acquires nothing.
    EXPECT_NE(out.find("CLogicalExternalSrcMachine_08 (C): Device ID: 0x3E000082  FrameID: 1\n"
                       "\t: Closed, Suite: 1, Acquired DeviceID: 0xFFFFFFFF, Name: \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("CLogicalClipStoreChannel_30 (C)"), std::string::npos);
    EXPECT_NE(out.find("CLogicalImageStoreChannel42 (C)"), std::string::npos);
    // Open and closed entries alike print this text once, so 42 proves that no machine is skipped
    // or listed twice. The check breaks if another line of the same console output ends in the
    // same way.
    EXPECT_EQ(count(out, "FrameID: 1\n"), 42u);
}

TEST_F(MachinesRig, ThePoolOpensAMachinesMenuByNumberAndRefusesOthers) {
    // 43 is one past the last machine, the nearest number that must be refused. The first "x" only
    // returns from machine 5's menu to the pool, which is still there to read "43".
    ScriptedReplies menu({"5", "x", "43", "x"});
    mSuite->poolTests(&menu);
    // The menu heading prints the ID in lower-case hex, whereas the summary in the pool's list
    // prints it in upper case, so the two expected texts can't be shared.
    EXPECT_NE(menu.mOut.find("\nSrc Machine 5\n  : Device ID: 0x3e000052\nTests:\n"),
              std::string::npos)
        << menu.mOut;
    EXPECT_NE(menu.mOut.find("\nInvalid Selection\n"), std::string::npos) << menu.mOut;
}

// "s" and "115" both show the device; "7" shows the menu again.
TEST_F(MachinesRig, AMachinesMenuTakesLettersOrTheirCodes) {
    configure(5, 1, "VDR-1");
    // 115 is the character code of "s", just as the 120 shown beside Exit is that of "x". Upper
    // case is accepted as well.
    for (const char* show : {"s", "S", "115"}) {
        ScriptedReplies menu({show, "7", "x"});
        logical(5)->featureTests(&menu);
        // Exactly one match also shows that "7" is not taken for a second request to show the
        // device.
        EXPECT_EQ(count(menu.mOut, "\t\tRecord Capable: false, Record Enable: false\n"), 1u)
            << show << menu.mOut;
        // The menu is printed before each of the three replies is read: on entry, after the device
        // is shown and after "7". The closing "x" prints no further menu.
        EXPECT_EQ(count(menu.mOut, "Tests:\n"), 3u) << show;
        EXPECT_NE(menu.mOut.find(" [F] Debug Flags     [S] Show Device     [C] Show Clip Data \n"
                                 " [L] Show Clip List  [x] Exit (120)\n"),
                  std::string::npos);
    }
}

TEST_F(MachinesRig, AClosedMachineShowsOnlyItsSummary) {
    // Machine 6 is never configured here, so it stays closed. "s" still prints the summary, but
    // "c" and "l" must not even print their headings.
    ScriptedReplies menu({"s", "c", "l", "x"});
    logical(6)->featureTests(&menu);
    EXPECT_NE(menu.mOut.find("(C): "), std::string::npos);
    for (const char* absent : {"Record Capable", "Gang", "Clip Data:", "Clip List:"})
        EXPECT_EQ(menu.mOut.find(absent), std::string::npos) << absent;
}

TEST_F(MachinesRig, AnOpenMachineShowsItsGangClipDataAndClipList) {
    hold(3);
    configure(3, 1, "VDR-3");
    configure(5, 1, "VDR-1");
    // Machine 5 joins as a member with machine 3 as its primary. This is an ASSERT because the
    // console texts below mean nothing without the gang.
    ASSERT_TRUE(logical(5)->setPrimaryGangDevice(3));
    {
        ScriptedReplies menu({"s", "c", "l", "x"});
        logical(5)->featureTests(&menu);
        // The member names its owner but keeps an empty map; the map of the gang is held by the
        // owner, as machine 3's output shows below.
        EXPECT_NE(menu.mOut.find("\t: Gang Member, Owner Is: 3, Gang ID: 0, Gang Mask: 0x0000\n"
                                 "\t: Gang Map: 0x0000000000000000\n"),
                  std::string::npos)
            << menu.mOut;
        EXPECT_NE(menu.mOut.find("Clip Data:\nUnsupported\n"), std::string::npos) << menu.mOut;
        EXPECT_NE(menu.mOut.find("Clip List:\n Nothing in list."), std::string::npos);
    }
    {
        ScriptedReplies menu({"s", "x"});
        logical(3)->featureTests(&menu);
        EXPECT_NE(menu.mOut.find("\t: Gang Owner, Disabled, "), std::string::npos) << menu.mOut;
        // The primary (bit 2) and machine 5 (bit 4).
        EXPECT_NE(menu.mOut.find("\t: Gang Map: 0x0000000000000014\n"), std::string::npos)
            << menu.mOut;
    }
    // An empty name takes up a position but prints no line, so "B" keeps number 3 instead of
    // moving up to 2. The printed numbers are therefore positions in the list, not a count of the
    // lines shown.
    std::vector<std::string> names{"A", "", "B"};
    logical(5)->updateClipList(names);
    ScriptedReplies menu({"l", "x"});
    logical(5)->featureTests(&menu);
    EXPECT_NE(menu.mOut.find("Clip List:\n 1 Name: A\n 3 Name: B\n"), std::string::npos)
        << menu.mOut;
}

// 1 to 12 toggle a flag, "d" restores the default, anything else changes
// nothing; an open machine hands the flags to its physical machine.
TEST_F(MachinesRig, TheDebugFlagMenuTogglesOneFlagAndRestoresTheDefault) {
    configure(5, 1, "VDR-1");
    struct Case {
        const char* reply;
        unsigned long flags;
    };
    const unsigned long kDefault = CMachineDebugFlags::kDefault;
    // Reply n flips bit n - 1: "1" adds 0x1 and "12" adds 0x800. "9" flips bit 8 and leaves 0,
    // which holds only while that bit is the whole default. "13" and "0" lie just outside the
    // range and "q" is no number.
    for (const Case& c : {Case{"9", 0ul}, Case{"1", kDefault | 1ul}, Case{"12", kDefault | 0x800ul},
                          Case{"13", kDefault}, Case{"0", kDefault}, Case{"q", kDefault}}) {
        // Both sides start each case from the default. Without this the flags would carry over,
        // since the first case leaves them at 0 and the later ones expect the default plus or
        // minus one bit.
        physical(5)->setDebugFlags(kDefault);
        ScriptedReplies reset({"d", "x"});
        logical(5)->debugFlagSet(&reset);
        ScriptedReplies menu({c.reply, "x"});
        logical(5)->debugFlagSet(&menu);
        EXPECT_EQ(logical(5)->getDebugFlags(), c.flags) << c.reply;
        EXPECT_EQ(physical(5)->getDebugFlags(), c.flags) << c.reply;
        // The menu is printed before the reply is read, so flag 1 reads OFF and flag 9 reads ON
        // even in the cases that toggle them.
        EXPECT_NE(menu.mOut.find("\nCurrent information to display for src machine 5:\n"
                                 "1 - OFF - Receiving Machine Status Changes\n"),
                  std::string::npos);
        EXPECT_NE(menu.mOut.find("9 - ON  - Machine Protocol Errors\n"), std::string::npos);
        EXPECT_NE(menu.mOut.find("12 - OFF - Machine Debug Level 2\nd - Set default display "
                                 "settings\n"),
                  std::string::npos);
    }
    // description() counts from 0 while the menu counts from 1, so index 11 is the menu's flag 12
    // and index 12 is the first one out of range.
    EXPECT_STREQ(CMachineDebugFlags::description(12), "bad flag");
}

TEST_F(MachinesRig, ExternalMachinesOpenByTheirProtocol) {
    // AMP over Ethernet without the Ethernet open: record capable, no driver.
    configure(5, 6, "SRV-2");
    EXPECT_TRUE(logical(5)->isOpen());
    logical(5)->close();
    physical(5)->newSourceMachine();
    // A result of 0 does not mean that the machine is open: open(false) returns 0 here and leaves
    // it closed, yet already record capable. Callers have to ask isOpen(). With true, the same
    // machine does open.
    EXPECT_EQ(logical(5)->open(false), 0);
    EXPECT_FALSE(logical(5)->isOpen());
    EXPECT_TRUE(logical(5)->isRecordCapable());
    EXPECT_EQ(logical(5)->open(true), 0);
    EXPECT_TRUE(logical(5)->isOpen());

    // No external driver for Internal: said on the console, stays closed.
    testing::internal::CaptureStdout();
    // The capture has to begin before configure(), because configuring already tries to open the
    // machine and that is when the message is printed.
    configure(6, 8, "INT-1");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CLogicalExternalSrcMachine_06: 6 Does not know which protocol is in use "),
              std::string::npos)
        << out;
    EXPECT_FALSE(logical(6)->isOpen());
    EXPECT_EQ(logical(6)->open(true), -1);

    // A machine the suite does not hold.
    EXPECT_EQ(logical(9)->open(true), -1);
}

TEST_F(MachinesRig, ClipStoreChannelsShowTheirOwnNameAndReportWhenOnLine) {
    for (unsigned short n : {29, 30})
        hold(n);
    // The cast succeeds for machine 30 and fails for 28 further down, so the pool makes different
    // classes on either side of that boundary.
    auto* channel30 = dynamic_cast<CLogicalClipStoreChannel*>(logical(30));
    ASSERT_NE(channel30, nullptr);
    EXPECT_EQ(channel30->getClassName(), "CLogicalClipStoreChannel_30");
    configure(30, 1, "Anything-1");
    // The configured name is ignored in favour of one built from the channel: machine 30 is
    // channel 2, hence "CS-2". setName(""), in contrast, is taken as given and leaves the name
    // empty.
    EXPECT_EQ(logical(30)->getDeviceName(), "CS-2");
    EXPECT_EQ(channel30->getClipStoreChannel(), 2);
    channel30->setName("");
    EXPECT_EQ(logical(30)->getDeviceName(), "");
    EXPECT_EQ(dynamic_cast<CLogicalClipStoreChannel*>(logical(28)), nullptr);

    // Two clip store inputs: channels 1 and 2 must both be fully available.
    mManager->setClipStoreInputsSource([] { return static_cast<unsigned short>(2); });
    // Machine 29 is channel 1. With two inputs configured, one channel at status 3 is not enough,
    // so the store stays off line until machine 30 reports 3 too.
    logical(29)->updateAvailStatus(3);
    EXPECT_FALSE(mManager->isClipStoreOnline());
    logical(30)->updateAvailStatus(3);
    EXPECT_TRUE(mManager->isClipStoreOnline());
    // Status 2 falls short of fully available, so a single channel dropping to it takes the whole
    // store off line, and its return to 3 brings the store back.
    logical(30)->updateAvailStatus(2);
    EXPECT_FALSE(mManager->isClipStoreOnline());
    logical(30)->updateAvailStatus(3);
    EXPECT_TRUE(mManager->isClipStoreOnline());
    // An unattached channel is channel 0 and moves nothing.
    logical(30)->detach();
    EXPECT_EQ(channel30->getClipStoreChannel(), 0);
}

// The surfaces' panel managers and their rows, from the suite's menu.
TEST_F(MachinesRig, ThePanelManagersAndTheirRowsShowAndDumpThemselves) {
    // "2" enters the panel manager, which is shown, lists its rows and has flag 1 toggled; the
    // first "x" leaves only its flag menu. "6" then enters row 6, where flag 1 is toggled and "d"
    // restores the default. The last four "x" leave the row's flags, the row, the manager and the
    // suite.
    ScriptedReplies menu(
        {"2", "s", "l", "f", "1", "x", "6", "s", "f", "1", "d", "x", "x", "x", "x"});
    mSuite->featureTests(&menu);
    const std::string& out = menu.mOut;
    // Suite 0's second surface is surface 1.
    EXPECT_NE(out.find("\nSurface 1\n  : Device ID: 0x"), std::string::npos) << out;
    EXPECT_NE(out.find("CMachineControlPanelManager (A): Device ID: 0x"), std::string::npos);
    EXPECT_NE(out.find("\t: Acquired, Surface: 1, Current Machine: 0\n\t: Clip Name: ("),
              std::string::npos)
        << out;
    // Seven come from the manager's list of its rows and one from row 6 showing itself.
    EXPECT_EQ(count(out, "CMachineControlMapper (R): Device ID: 0x"), 7u + 1u) << out;
    EXPECT_NE(out.find("\t: Acquired, Mapper: 6, Current Device: 0, Clip Name: ("),
              std::string::npos);
    EXPECT_NE(out.find("\t: Transport Mode : None\n\t: Machine Mode   : None\n"
                       "\t: Load/Cue Status: ClipNotLoaded\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("for machine control panel manager 1:\n1 - OFF - Status Changes\n"),
              std::string::npos);
    EXPECT_NE(out.find("for machine control mapper 6:\n1 - OFF - Status Changes\n"),
              std::string::npos);
    // The manager and its rows keep separate flags: the manager's toggle stays set, while row 6 is
    // back at its default of 0.
    EXPECT_EQ(mSuite->getPanelManager(1)->getDebugFlags(), 1u);
    EXPECT_EQ(mSuite->getPanelManager(1)->getMapper(6)->getDebugFlags(), 0u);  // d cleared it
}

TEST(MachineControlMapperNames, TransportModesAndLoadCueStatesReadAsNames) {
    struct Case {
        unsigned short mode;
        const char* name;
    };
    // A mode is a base value with modifier bits, joined by colons: 0xA001 is Play (1) with 0x2000
    // and 0x8000 set. Bits without a name are printed as four decimal digits, so 0x0102 is Stop
    // (2) and 0x0100, shown as "0256". With no base value but a known modifier, "None" stands
    // first.
    for (const Case& c :
         {Case{0, "None"}, Case{1, "Play"}, Case{0x1001, "Play:Variable"},
          Case{0xA001, "Play:Shuttle:Reverse"}, Case{0x0040, "0064"}, Case{0x0022, "Stop:Record"},
          Case{0x0102, "Stop:0256"}, Case{0x1000, "None:Variable"}})
        EXPECT_EQ(CMachineControlMapper::transportModeNameStr(c.mode), c.name) << c.mode;
    EXPECT_EQ(CMachineControlMapper::loadCueStatusNameStr(4), "ClipCued");
    // An unknown state falls back to its four-digit number instead of an empty text.
    EXPECT_EQ(CMachineControlMapper::loadCueStatusNameStr(7), "0007");
}

}  // namespace logical_machine_menus_test
