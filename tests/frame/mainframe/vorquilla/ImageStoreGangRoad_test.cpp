// Whole-program test of ganged image store channels: machines 35 and 36
// ("IS 3", "IS 4") ganged under 35 play together, and E-E on 35's output
// reaches 36 through the machine-control queue: 36's engine channel stops.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace image_store_gang_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

// The type codes go out with each set and are part of the issue looked for, so a right value under
// the wrong type would not match: modes and gang numbers are looked for as kUInt16, the output
// status as kState.
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kState = 18;
constexpr unsigned kEIDPlay = 132;
constexpr unsigned kProtocolImageStore = 3;
constexpr unsigned kDeviceTypeImageStore = 5;
constexpr unsigned kOutputStatusEE = 1;

unsigned long logicalMachine(unsigned n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0))
        .getID();
}
// Protocol, machine type and name are set on this ID; names, modes, gang settings and play events
// use the logicalMachine ID of the same number.
unsigned long machineConfig(unsigned n) {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(n)).getID();
}
unsigned long outputDid(int channel) {
    return CDeviceID(static_cast<eImageStoreChannelType>(channel),
                     static_cast<eImageStoreOutputType>(1), static_cast<eEMemLevel>(0))
        .getID();
}

class FrameSimImageStoreGang : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimImageStoreGang() { mWaitMs = 60000; }
    size_t modeSeen(FrameSim& sim, unsigned machine, unsigned mode, size_t from, int ms = -1) {
        return seen(sim, issue16(kPIDDeviceTransportMode, logicalMachine(machine), kUInt16, mode),
                    from, ms);
    }
};

}  // namespace

TEST_F(FrameSimImageStoreGang, EEOnAGangedChannelReachesItsGang) {
    FrameSim sim(mDisk);
    // A fatal assertion inside the helper only leaves the helper; the wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "GangStillsPanel"));
    ASSERT_TRUE(sim.waitFor(">>> Image Store board ready.", 0, 30000)) << sim.out();
    // Subscribed before anything is configured, so the names and modes that the sets below bring
    // about arrive as issues.
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDDeviceName, 0, logicalMachine(35)},
                       {kPIDDeviceName, 0, logicalMachine(36)},
                       {kPIDDeviceTransportMode, 0, logicalMachine(35)},
                       {kPIDDeviceTransportMode, 0, logicalMachine(36)},
                       {kPIDExtDevicePrimaryGangDevice, 0, logicalMachine(36)},
                       {kPIDImageStoreOutputStatus, 0, outputDid(3)}}));
    for (unsigned machine : {35u, 36u}) {
        send(setMsg(kPIDVtrIfProtocol, kInt16, machineConfig(machine), kProtocolImageStore));
        send(setMsg(kPIDMachineControl, kInt16, machineConfig(machine), kDeviceTypeImageStore));
        send(setTextMsg(kPIDDeviceName, machineConfig(machine), "Stills"));
    }
    // The name sent was "Stills"; seeing the channel names instead shows that both machines have
    // become image store channels before they are ganged.
    ASSERT_NE(seenText(sim, "IS 3"), std::string::npos) << mIssued.hex(0) << sim.out();
    ASSERT_NE(seenText(sim, "IS 4"), std::string::npos) << mIssued.hex(0) << sim.out();

    size_t mark = mIssued.size();
    // The value is the primary's plain machine number, 35, not its device ID.
    send(setMsg(kPIDExtDevicePrimaryGangDevice, kUInt16, logicalMachine(36), 35));
    ASSERT_NE(seen(sim, issue16(kPIDExtDevicePrimaryGangDevice, logicalMachine(36), kUInt16, 35),
                   mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(setBoolMsg(kPIDExtDevGangEnable, logicalMachine(35), true));

    // A play on 35 plays both; sent again until 36 plays, as an operator
    // presses again while the channels are still being set up.
    mark = mIssued.size();
    size_t playing = std::string::npos;
    // The mark stays put over the tries, so a mode issued just after one try's 1000 ms wait is
    // still found by the next; 30 tries give up after about 30 seconds.
    for (int tries = 0; tries < 30 && playing == std::string::npos; ++tries) {
        send(eventMsg(logicalMachine(35), kEIDPlay, {}));
        playing = modeSeen(sim, 36, 1, mark, 1000);
    }
    ASSERT_NE(playing, std::string::npos) << mIssued.hex(mark) << sim.out();

    // E-E on 35's output: 36, playing, is stopped by the E-E it is sent.
    mark = mIssued.size();
    // Sent to channel 3's output only: no stop is sent to 36, so its mode 2 has to come through
    // the gang.
    send(setMsg(kPIDImageStoreOutputStatus, kState, outputDid(3), kOutputStatusEE));
    ASSERT_NE(seen(sim, issue16(kPIDImageStoreOutputStatus, outputDid(3), kState, kOutputStatusEE),
                   mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // Searched from the mark, not from the status issue, so either may arrive first.
    EXPECT_NE(modeSeen(sim, 36, 2, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace image_store_gang_road_test
