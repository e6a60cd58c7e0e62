// Whole-program test of the machine-control rows: a panel of suite 0
// selects machine 5 (no device on its line, or a VDCP server) on a row,
// whose display then follows the machine; a machine the suite does not
// hold shows "NOT ACQUIRED"; a panel gang shows on the manager and its
// rows; the delegate shows the machine-control bus.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "protocols/FakeVdcpServer.h"

namespace machine_panels_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kSerialPortTimecodeMode = 4740;
constexpr unsigned kDeviceTransportMode = 5038;
constexpr unsigned kClipNameDisplay = 4564;
constexpr unsigned kLoadCueStatus = 4923;
constexpr unsigned kCurrentDevice = 4616;
constexpr unsigned kGangActive = 4571;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kState = 18;
constexpr unsigned long kManager = 0x93000000ul;
constexpr unsigned long kMapper1 = 0x94001000ul;
constexpr unsigned long kMapper6 = 0x94006000ul;
constexpr unsigned long kMapper7 = 0x94007000ul;
constexpr unsigned long kCue = 0x8E000000ul;
constexpr unsigned kCurrentSourceMachine = 7010;

unsigned long logicalMachine(unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0))
        .getID();
}

const FakeVdcpSerial::Bytes kSelectPort5{0x02, 0x03, 0x20, 0x22, 0x05, 0xB9};

Bytes word(unsigned w) {
    return {static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w & 0xFF)};
}

class FrameSimMachinePanels : public framesim::FrameSimPanelDiskTest {
protected:
    // Machine 5 as a serial VDCP machine, played until it runs it: its
    // configuration reaches it in its own time.
    size_t configureMachine5(FrameSim& sim) {
        const unsigned long config5 =
            CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(5)).getID();
        send(setTextMsg(kDeviceName, config5, "VDR-1"));
        send(setMsg(kVtrIfProtocol, kInt16, config5, 1));
        send(setMsg(kSerialPortNum, kInt16, config5, 3));
        size_t mark = std::string::npos;
        for (int tries = 0; tries < 30 && mark == std::string::npos; ++tries) {
            send(eventMsg(logicalMachine(5), 132, {}));
            mark = seen(sim, issue16(kDeviceTransportMode, logicalMachine(5), kUInt16, 1), 0, 1000);
        }
        return mark;
    }
};

}  // namespace

TEST_F(FrameSimMachinePanels, ARowFollowsTheMachineItSelects) {
    FrameSim sim(mDisk);
    startAndConnect(sim, "McPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, logicalMachine(5)},
                       {kCurrentDevice, 0, kMapper1},
                       {kDeviceTransportMode, 0, kMapper1},
                       {kClipNameDisplay, 0, kMapper1},
                       {kLoadCueStatus, 0, kMapper1}}));
    size_t mark = configureMachine5(sim);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();

    send(setMsg(kCurrentDevice, kUInt16, kMapper1, 5));
    mark = seen(sim, issue16(kCurrentDevice, kMapper1, kUInt16, 5), mark);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();
    // Nothing answers on machine 5's serial line: the row says so.
    ASSERT_NE(seenText(sim, "* NO RESP  *", mark), std::string::npos) << mIssued.hex(mark);

    // The row shows what the machine does.
    const struct { unsigned eid, mode; } steps[] = {{3, 2}, {4, 4}, {132, 1}};
    for (const auto& s : steps) {
        send(eventMsg(logicalMachine(5), s.eid, {}));
        mark = seen(sim, issue16(kDeviceTransportMode, kMapper1, kUInt16, s.mode), mark);
        ASSERT_NE(mark, std::string::npos) << s.eid << " " << mIssued.hex(0) << sim.out();
    }
    // The row's own events command its machine.
    send(eventMsg(kMapper1, 3, {}));
    mark = seen(sim, issue16(kDeviceTransportMode, kMapper1, kUInt16, 2), mark);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimMachinePanels, NotAcquiredGangAndDelegateShowOnTheManager) {
    FrameSim sim(mDisk);
    startAndConnect(sim, "McPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, logicalMachine(5)},
                       {kClipNameDisplay, 0, kManager},
                       {kGangActive, 0, kManager},
                       {kCurrentDevice, 0, kMapper1},
                       {kClipNameDisplay, 0, kMapper1},
                       {kClipNameDisplay, 0, kMapper6}}));
    size_t mark = configureMachine5(sim);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();

    // Row 6 asked for a machine no suite holds.
    send(setMsg(kCurrentDevice, kUInt16, kMapper6, 60));
    mark = seenText(sim, "NOT ACQUIRED", mark);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();

    // A gang of machines 3 and 5: the manager shows it, and row 1, which
    // has machine 5, is under gang control.
    send(setMsg(kCurrentDevice, kUInt16, kMapper1, 5));
    mark = seen(sim, issue16(kCurrentDevice, kMapper1, kUInt16, 5), mark);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();
    send(eventMsg(kManager, 104, word(3)));
    send(eventMsg(kManager, 104, word(5)));
    mark = seen(sim, boolIssue(kGangActive, kManager, true), mark);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();
    ASSERT_NE(seenText(sim, "GANG CONTROL", mark), std::string::npos) << mIssued.hex(mark);
    send(eventMsg(kManager, 81, {}));
    mark = seen(sim, boolIssue(kGangActive, kManager, false), mark);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();

    // The delegate display: the frame names no machine-control bus yet, so
    // the manager shows the text of an unnamed bus.
    send(eventMsg(kManager, 77, {1}));
    ASSERT_NE(seenText(sim, " Pgm-Pst B ", mark), std::string::npos) << mIssued.hex(mark);
    // Background A of M/E 2 delegated to machine control (event 63, an
    // image store source, low byte first): the delegate display names it.
    const unsigned long me2A =
        CDeviceID(kLogicalME2, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
    send(eventMsg(me2A, 63, {0x34, 0x01}));
    send(eventMsg(kManager, 77, {1}));
    ASSERT_NE(seenText(sim, " M/E 2   A  ", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// Machine 5 as a VDCP server on a serial line: the row that selects it
// shows what the server reports (playing, its loaded clip, the clip loaded
// at a position), and "* NO RESP  *" once the server falls silent.
TEST_F(FrameSimMachinePanels, ARowShowsWhatAVdcpServerReportsAndItsSilence) {
    std::atomic<bool> silent{false};
    FakeVdcpSerial fake([&](const FakeVdcpSerial::Bytes& f) -> FakeVdcpSerial::Bytes {
        if (silent.load())
            return {};
        return vdcpReply(f, 0x84);
    });
    ASSERT_TRUE(fake.ok());
    auto env = framesim::fastNvPolls();
    env.push_back({"VFRAME_SERIAL3", fake.peerPath()});
    FrameSim sim(mDisk, {}, env);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "McVdcpPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kCurrentDevice, 0, kMapper1},
                       {kDeviceTransportMode, 0, kMapper1},
                       {kClipNameDisplay, 0, kMapper1},
                       {kLoadCueStatus, 0, kMapper1},
                       {kCurrentSourceMachine, 0, kCue}}));
    const unsigned long config5 =
        CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(5)).getID();
    send(setTextMsg(kDeviceName, config5, "VDR-5"));
    send(setMsg(kVtrIfProtocol, kInt16, config5, 1));
    send(setMsg(kSerialPortTimecodeMode, kInt16, config5, 1));
    send(setMsg(kSerialPortNum, kInt16, config5, 3));
    ASSERT_TRUE(served(
        sim, [&] { return fake.waitFor(kSelectPort5, 0); }, 60000))
        << sim.out();

    send(setMsg(kCurrentDevice, kUInt16, kMapper1, 5));
    size_t mark = seen(sim, issue16(kCurrentDevice, kMapper1, kUInt16, 5));
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, kMapper1, kUInt16, 1), mark, 60000),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seenText(sim, "CLIP1", mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, issue16(kLoadCueStatus, kMapper1, kState, 2), mark, 60000),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Surface A's aux row holds the cue's E-MEM sublevel, which shows the
    // row's machine.
    send(setMsg(kCurrentDevice, kUInt16, kMapper7, 5));
    EXPECT_NE(seen(sim, issue16(kCurrentSourceMachine, kCue, kUInt16, 5), mark, 60000),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Only what the frame issues once the server falls silent counts.
    keepServed(sim);
    const size_t quiet = mIssued.size();
    silent = true;
    EXPECT_NE(seenText(sim, "* NO RESP  *", quiet), std::string::npos)
        << mIssued.hex(quiet) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace machine_panels_road_test
