// Whole-program test of the external devices: a panel moves a source
// machine onto a serial port another holds, asks a DVE onto a port it
// cannot have, sets up machines, an editor, the clip store address, a PBus2
// device, a remote aux panel's map and the suite's router, machine and GPI
// output preferences, and finds them all again after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace peripherals_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

// Runs two frame processes one after the other on the same test disk. The first gets all the sets,
// and its answers are checked both as issues to the panel and as text in the NV files. The second
// gets only the subscription, so what it issues has to come from the disk. Both runs are compared
// with the same expectedIssues list, so a setting that is lost or changed by the restart fails the
// same check that passed before it. The file checks must stay ahead of the kill, since they are
// what waits for the saves.
constexpr unsigned kDeviceName = 4625;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kMachineControl = 4918;
constexpr unsigned kClipStoreIPAddress = 4505;
constexpr unsigned kPBus2DeviceName = 4655;
constexpr unsigned kSerialPortBaudrate = 4733;
constexpr unsigned kButtonAuxBusID = 5055;
constexpr unsigned kShiftBusPrefsOn = 5349;
constexpr unsigned kRouterLevel = 4908;
constexpr unsigned kProgressiveTimecode = 7037;
constexpr unsigned kGpiOutEnable = 5189;
// An event number, passed to eventMsg. The next constant is the parameter that the test subscribes
// to and looks for in the issues.
constexpr unsigned kExtDevEnable = 160;
constexpr unsigned kExtDevEnableParam = 4554;
// Value types of set data and issues.
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt32 = 3;
// A value can be set as one type and issued as another: the baud rate 7 goes out as kInt16 and is
// expected back as kState, while the serial port number is kInt16 both ways. An expected issue
// with the wrong type would not be found.
constexpr unsigned kState = 18;

unsigned long external(int kind, unsigned short instance) {
    return CDeviceID(static_cast<eExternalDeviceType>(kind), CInstanceID(instance)).getID();
}
// The casts pick the CDeviceID constructor, so the enum type matters as much as the number. Below,
// a 5 cast to ePBus2PortParams and a 5 cast to eGpiOutputDeviceType go to different overloads.
const unsigned long kConfig =
    CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();
const unsigned long kMachine1 = external(8, 1);
const unsigned long kMachine2 = external(8, 2);
const unsigned long kDve0 = external(1, 0);
const unsigned long kEditor0 = external(2, 0);
const unsigned long kPBus3 = CDeviceID(static_cast<ePBus2DeviceConfigNumberType>(3),
                                       static_cast<ePBus2Trigger>(0), static_cast<eEMemLevel>(0))
                                 .getID();
const unsigned long kPBusPort5 = CDeviceID(static_cast<ePBus2PortParams>(5)).getID();
const unsigned long kRemAux2 = CDeviceID(static_cast<eRemAuxPanelDevice>(2)).getID();
const unsigned long kRemAux2Button7 =
    CDeviceID(CAuxPanelID(2), static_cast<eAuxBusDelegationButton>(7)).getID();
const unsigned long kRouterSource17 =
    CDeviceID(static_cast<eSuitePref>(0), static_cast<eRouterIDType>(0), CSourceID(17)).getID();
const unsigned long kMachinePref =
    CDeviceID(static_cast<eSuitePref>(0), static_cast<eMachineControlObjectType>(4)).getID();
const unsigned long kGpiOutput3 =
    CDeviceID(static_cast<eGpiOutputDeviceType>(5), static_cast<eGPIOutType>(3)).getID();

// Holds what both runs share: the subscription, the expected values and the two waiting checks.
class FrameSimPeripherals : public framesim::FrameSimPanelDiskTest {
protected:
    fs::path nv() const { return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV"; }
    // Waits for a save of the file that holds every text and none of the
    // absent ones: a poll may have saved before the last set.
    bool fileHolds(FrameSim& sim, const fs::path& file, const std::vector<std::string>& texts,
                   const std::vector<std::string>& absent = {}) {
        // The file is read afresh on each try, and all the texts are judged against that one
        // reading. A mix of old and new saves therefore cannot pass.
        return served(sim, [&] {
            const std::string text = readText(file);
            for (const std::string& t : texts)
                if (text.find(t) == std::string::npos)
                    return false;
            // The absent texts rule out a save that is too early. A SysConfg.nva written before
            // machine 2's name was cleared could hold every wanted text, but it would still hold
            // "VTR Two" and be turned down.
            for (const std::string& t : absent)
                if (text.find(t) != std::string::npos)
                    return false;
            return true;
        });
    }
    void subscribeAll() {
        // Each entry is a parameter, a 0 and a device. A value missing here may never be issued,
        // so a new line in expectedIssues needs its entry in this list too.
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kSerialPortNum, 0, kMachine1},
                           {kSerialPortNum, 0, kMachine2},
                           {kSerialPortNum, 0, kDve0},
                           {kDeviceName, 0, kMachine1},
                           {kDeviceName, 0, kMachine2},
                           {kVtrIfProtocol, 0, kMachine2},
                           {kMachineControl, 0, kMachine1},
                           {kDeviceName, 0, kEditor0},
                           {kClipStoreIPAddress, 0, kConfig},
                           {kPBus2DeviceName, 0, kPBus3},
                           {kSerialPortBaudrate, 0, kPBusPort5},
                           {kButtonAuxBusID, 0, kRemAux2Button7},
                           {kShiftBusPrefsOn, 0, kRemAux2},
                           {kRouterLevel, 0, kRouterSource17},
                           {kProgressiveTimecode, 0, kMachinePref},
                           {kGpiOutEnable, 0, kGpiOutput3},
                           {kExtDevEnableParam, 0, kMachine1}}));
    }
    // Every issue holds the value given, shown behind the mark.
    bool issued(FrameSim& sim, const std::vector<Bytes>& issues, size_t from) {
        // Each search begins at the same place, so the issues may arrive in any order. The first
        // one that does not turn up ends the check.
        for (const Bytes& b : issues)
            if (seen(sim, b, from) == std::string::npos)
                return false;
        return true;
    }
    std::vector<Bytes> expectedIssues() const {
        // The state after all the sets: machine 1 holds port 4, while 0xFFFF stands for no port on
        // machine 2 and the DVE.
        return {issue16(kSerialPortNum, kMachine1, kInt16, 4),
                issue16(kSerialPortNum, kMachine2, kInt16, 0xFFFF),
                issue16(kSerialPortNum, kDve0, kInt16, 0xFFFF),
                issue16(kMachineControl, kMachine1, kState, 1),
                issue16(kSerialPortBaudrate, kPBusPort5, kState, 7),
                issue16(kButtonAuxBusID, kRemAux2Button7, kState, 20),
                boolIssue(kShiftBusPrefsOn, kRemAux2, true),
                issue16(kRouterLevel, kRouterSource17, kState, 2),
                boolIssue(kProgressiveTimecode, kMachinePref, true),
                boolIssue(kGpiOutEnable, kGpiOutput3, false)};
    }
};

}  // namespace

TEST_F(FrameSimPeripherals, DevicesKeepTheirPortsAndSettingsThroughARestart) {
    const fs::path sysConfig = nv() / "SysConfg.nva";
    const fs::path remAux = nv() / "RemAux.nva";
    const fs::path suitePrefs = nv() / "SuitePrf.nva";
    {
        // The inner scope ends this frame's object before the second one is made on the same disk.
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "PeriPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        subscribeAll();
        // Machine 2, a serial machine, holds port 4.
        send(setTextMsg(kDeviceName, kMachine2, "VTR Two"));
        send(setMsg(kVtrIfProtocol, kInt16, kMachine2, 2));
        send(setMsg(kSerialPortNum, kInt16, kMachine2, 4));
        // Machine 2 must be seen to hold the port before machine 1 asks for it, or the later
        // 0xFFFF would not prove that it was let go.
        ASSERT_NE(seen(sim, issue16(kSerialPortNum, kMachine2, kInt16, 4)), std::string::npos)
            << sim.out();
        // Machine 1 takes it: machine 2 lets it go.
        const size_t mark = mIssued.size();
        send(setTextMsg(kDeviceName, kMachine1, "VTR One"));
        send(setMsg(kVtrIfProtocol, kInt16, kMachine1, 2));
        send(setMsg(kMachineControl, kInt16, kMachine1, 1));
        send(setMsg(kSerialPortNum, kInt16, kMachine1, 4));
        // Only an issue after the mark counts, because machine 2 may have reported 0xFFFF before
        // it was given port 4.
        ASSERT_NE(seen(sim, issue16(kSerialPortNum, kMachine2, kInt16, 0xFFFF), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
        // A DVE cannot have port 10: it keeps none, and machine 1 keeps 4.
        send(setTextMsg(kDeviceName, kDve0, "DVE A"));
        send(setMsg(kSerialPortNum, kInt16, kDve0, 10));
        send(setTextMsg(kDeviceName, kEditor0, "Edit Bay"));
        // The file check below looks for this number in decimal: 0x0A000000 is 167772160, and 0x63
        // adds 99 to make 167772259.
        send(setMsg32(kClipStoreIPAddress, kUInt32, kConfig, 0x0A000063ul));
        send(setTextMsg(kPBus2DeviceName, kPBus3, "Pbus Three"));
        send(setMsg(kSerialPortBaudrate, kInt16, kPBusPort5, 7));
        send(setMsg(kButtonAuxBusID, kInt16, kRemAux2Button7, 20));
        send(setBoolMsg(kShiftBusPrefsOn, kRemAux2, true));
        send(setMsg(kRouterLevel, kInt16, kRouterSource17, 2));
        send(setBoolMsg(kProgressiveTimecode, kMachinePref, true));
        send(setBoolMsg(kGpiOutEnable, kGpiOutput3, false));
        // Events without both bytes, or with a machine byte of 128 or more,
        // reach no machine.
        send(eventMsg(kConfig, kExtDevEnable, {1}));
        send(eventMsg(kConfig, kExtDevEnable, {200, 0}));
        ASSERT_TRUE(issued(sim, expectedIssues(), 0)) << mIssued.hex(mark) << sim.out();
        // The finds from here on look only at what has already arrived, so they have to follow the
        // wait above. Port 10 must not appear at any time, so this one searches from the
        // beginning.
        EXPECT_EQ(mIssued.find(issue16(kSerialPortNum, kDve0, kInt16, 10)), std::string::npos);
        // Starts at the mark, since machine 1 may rightly have reported no port before it took
        // port 4.
        EXPECT_EQ(mIssued.find(issue16(kSerialPortNum, kMachine1, kInt16, 0xFFFF), mark),
                  std::string::npos);
        // Machine 1 is still enabled, and the frame still runs.
        EXPECT_EQ(mIssued.find(boolIssue(kExtDevEnableParam, kMachine1, false)), std::string::npos);
        // Without this, the check above would also pass if the parameter had not been issued at
        // all.
        EXPECT_NE(mIssued.find(boolIssue(kExtDevEnableParam, kMachine1, true)), std::string::npos);
        // Clearing machine 2's name sets it up anew.
        send(setTextMsg(kDeviceName, kMachine2, ""));
        // The protocol was set to 2 before the mark, so a 0 after it shows that clearing the name
        // reset more than the name.
        ASSERT_NE(seen(sim, issue16(kVtrIfProtocol, kMachine2, kState, 0), mark), std::string::npos)
            << sim.out();

        ASSERT_TRUE(
            fileHolds(sim, sysConfig,
                      {"<PeriSetup ID=\"1\"", "VTR One", "Edit Bay", "DVE A",
                       "<Pbus2DeviceConfig ID=\"3\"", "Pbus Three", "<SerialPrtParams ID=\"5\"",
                       "\"ClipStoreIPAddress\" datatype=\"UInt32\">167772259<"},
                      {"VTR Two"}))
            << readText(sysConfig) << sim.out();
        // Here and for the suite preferences only the entry names are looked for. The values are
        // checked by the issues after the restart.
        ASSERT_TRUE(fileHolds(sim, remAux, {"ButtonAuxBusID_7", "ShiftBusPrefsOn"}))
            << readText(remAux) << sim.out();
        ASSERT_TRUE(
            fileHolds(sim, suitePrefs,
                      {"RouterTypeRouterLevel", "ProgressiveTimecodeDisplayMode", "GpiOutEnable"}))
            << readText(suitePrefs) << sim.out();
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "PeriPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    subscribeAll();
    // Nothing has been set in this run, so port 4 on machine 1 and 0xFFFF on machine 2 show that
    // the takeover itself was kept.
    EXPECT_TRUE(issued(sim, expectedIssues(), 0)) << mIssued.hex(0) << sim.out();
    // The names are looked for as plain text anywhere in the issues, not tied to a device.
    EXPECT_NE(mIssued.find(std::string("VTR One")), std::string::npos);
    EXPECT_NE(mIssued.find(std::string("Edit Bay")), std::string::npos);
    EXPECT_NE(mIssued.find(std::string("Pbus Three")), std::string::npos);
    EXPECT_NE(mIssued.find(issueOf(kClipStoreIPAddress, kConfig, kUInt32, words({0x0A000063ul}))),
              std::string::npos)
        << mIssued.hex(0);
    EXPECT_TRUE(sim.alive());
}

}  // namespace peripherals_road_test
