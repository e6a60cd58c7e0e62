// Whole-program test of the relays on the input boards: with input boards
// put into their slots from the console ("Debug" > "InsertBoard"), a source
// cut to program closes its tally relay in the board's relay word and opens
// it when cut away, a GPI output's run pulses its relay, an effect pulses it
// on the keyframe that asks for it, and suite 2's first logical output is
// the frame's physical output 32; the relay word is read through the
// board's "HAD" console branch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace input_relays_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDSourceOnAir = 4861;
constexpr unsigned kPIDGpiOutEnable = 5189;
constexpr unsigned kPIDGpiOutDuration = 4645;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeUInt32 = 3;
constexpr unsigned kPIDTriggerPoint = 4488;
constexpr unsigned kPIDKeyframeCount = 5919;
constexpr unsigned kPIDNodeIPAddress = 4510;
constexpr unsigned kPIDSuiteNumber = 4511;
constexpr unsigned kPIDCtrlSurfaceNumber = 4512;
constexpr unsigned kEIDInsertKf = 108;
constexpr unsigned kEIDSetCursorTime = 107;
// The E-MEM level of the GPI outputs' sublevels.
constexpr int kGpiLevel = 16;
// 127.0.0.2 as a node holds it, the first octet lowest.
constexpr unsigned long kSecondLoopback = 0x0200007Ful;
constexpr unsigned kEventRunEff = 2;
// The board's relay word; a cleared bit is a closed relay.
constexpr unsigned kRegRelay = 0x30;

unsigned long pgmBkgdA() {
    return CDeviceID(kLogicalMEPGM, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long source(unsigned n) {
    return CDeviceID(CSourceID(static_cast<unsigned short>(n))).getID();
}

// Logical GPI output n of the panel's suite, its enable, and physical
// output n's pulse length in the system configuration.
unsigned long gpiOutput(int n) {
    return CDeviceID(static_cast<eGPIOutType>(n), static_cast<eEMemLevel>(0)).getID();
}
unsigned long gpiEnable(int n) {
    return CDeviceID(static_cast<eGpiOutputDeviceType>(5), static_cast<eGPIOutType>(n)).getID();
}
unsigned long gpiRelay(int n) {
    return CDeviceID(CSystemConfigDeviceID(
                         CDeviceID(static_cast<eGPIOutType>(n), static_cast<eEMemLevel>(0))))
        .getID();
}

unsigned long nodeDid(int n) {
    return CDeviceID(static_cast<CtrlPointIDType>(n)).getID();
}

class FrameSimInputRelays : public framesim::FrameSimPanelDiskTest {
protected:
    // Subscribes the panel to logical GPI output n's enable in its suite,
    // physical output n's pulse length and the others (a subscription
    // replaces the panel's last), sets both and waits for them to be issued.
    void enableGpi(FrameSim& sim, paneltest::Panel& panel, uint16_t port, IssueLog& issued,
                   int logical, int physical, unsigned fields, std::vector<Entry> others = {}) {
        others.push_back({kPIDGpiOutEnable, 0, gpiEnable(logical)});
        others.push_back({kPIDGpiOutDuration, 0, gpiRelay(physical)});
        ASSERT_TRUE(panel.send(port, subscribeMsg(3, 0x0102, 0x0001, others)));
        const size_t mark = issued.size();
        ASSERT_TRUE(panel.send(port, setBoolMsg(kPIDGpiOutEnable, gpiEnable(logical), true)));
        ASSERT_TRUE(panel.send(
            port, setMsg32(kPIDGpiOutDuration, kTypeUInt32, gpiRelay(physical), fields)));
        const auto between = [&] { sim.takeOutput(); };
        ASSERT_NE(issued.seen(panel, boolIssue(kPIDGpiOutEnable, gpiEnable(logical), true), mark,
                              mWaitMs, between),
                  std::string::npos)
            << issued.hex(mark) << sim.out();
        Bytes value;
        put32(value, fields);
        ASSERT_NE(
            issued.seen(panel, issueOf(kPIDGpiOutDuration, gpiRelay(physical), kTypeUInt32, value),
                        mark, mWaitMs, between),
            std::string::npos)
            << issued.hex(mark) << sim.out();
    }
    // A master E-MEM event, waiting for its command status "done".
    void emem(FrameSim& sim, const Bytes& msg) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, masteremem::stateIssue(masteremem::kEMemCmdStatus, 0), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }
    void setTriggerPoint(FrameSim& sim, bool on) {
        const size_t mark = mIssued.size();
        send(setBoolMsg(kPIDTriggerPoint, gpiOutput(0), on));
        ASSERT_NE(seen(sim, boolIssue(kPIDTriggerPoint, gpiOutput(0), on), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }
    // Puts a board into a physical slot; false when the console does not
    // say it came up.
    bool insertBoard(FrameSim& sim, const std::string& slot) {
        if (!framesim::toTop(sim) || !framesim::selectEntry(sim, "Debug") ||
            !framesim::selectEntry(sim, "InsertBoard"))
            return false;
        const size_t mark = sim.out().size();
        return framesim::step(sim, slot, "Id for new board") &&
               framesim::step(sim, "10", "Version for new board") && framesim::step(sim, "0", "") &&
               sim.waitFor(" in slot " + slot + " already operational", mark, 60000);
    }
    // The relay word of an input board ("Input 33-64"), as the console
    // peeks it; 0 when it shows none.
    unsigned long relayWord(FrameSim& sim, const char* board) {
        if (!framesim::toTop(sim) || !framesim::selectEntry(sim, "Input") ||
            !framesim::selectEntry(sim, board) || !framesim::selectEntry(sim, "HAD"))
            return 0;
        const std::string shown = framesim::peekLong(sim, kRegRelay);
        return shown.rfind("none", 0) == 0 ? 0 : std::strtoul(shown.c_str(), nullptr, 16);
    }
    // Peeks the board, keeping the panel served, until relay r (1 to 32) is
    // closed or open; whether it came to be.
    bool relayBecomes(FrameSim& sim, const char* board, int r, bool closed, int ms = 30000) {
        unsigned long word = 0;
        const bool done = served(
            sim,
            [&] {
                word = relayWord(sim, board);
                return word != 0 && ((word >> (r - 1)) & 1u) == (closed ? 0u : 1u);
            },
            ms);
        if (!done)
            ADD_FAILURE() << board << " relay word " << std::hex << word;
        return done;
    }
};

}  // namespace

TEST_F(FrameSimInputRelays, AnOnAirSourceClosesItsTallyRelayInTheBoardsRelayWord) {
    FrameSim sim(mDisk, {});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RelayPanel"));
    // Physical slots 9 and 10 hold input boards 1 (inputs 1-32) and 2,
    // which carries tally relays 25 to 48.
    ASSERT_TRUE(insertBoard(sim, "9")) << sim.out();
    ASSERT_TRUE(insertBoard(sim, "10")) << sim.out();
    send(subscribeMsg(3, 0x0102, 0x0001, {{kPIDSourceOnAir, 0, source(30)}}));
    size_t mark = mIssued.size();
    ASSERT_NE(seen(sim, boolIssue(kPIDSourceOnAir, source(30), false)), std::string::npos)
        << mIssued.hex(0);

    // Tally relay 30 is relay 6 of the second board.
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, pgmBkgdA(), 30));
    ASSERT_NE(seen(sim, boolIssue(kPIDSourceOnAir, source(30), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(relayBecomes(sim, "Input 33-64", 6, true));
    mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, pgmBkgdA(), 740));
    ASSERT_NE(seen(sim, boolIssue(kPIDSourceOnAir, source(30), false), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(relayBecomes(sim, "Input 33-64", 6, false));
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimInputRelays, AGpiOutputsRunPulsesItsRelayInTheBoardsRelayWord) {
    FrameSim sim(mDisk, {});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RelayPanel"));
    // Physical slot 9 holds input board 1, which carries GPI relays 1 to 8
    // as its relays 25 to 32.
    ASSERT_TRUE(insertBoard(sim, "9")) << sim.out();
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDGpiOutEnable, 0, gpiEnable(0)}, {kPIDGpiOutDuration, 0, gpiRelay(0)}}));
    const size_t mark = mIssued.size();
    // A pulse long enough for the console to see it closed.
    constexpr unsigned kFields = 400;
    send(setBoolMsg(kPIDGpiOutEnable, gpiEnable(0), true));
    send(setMsg32(kPIDGpiOutDuration, kTypeUInt32, gpiRelay(0), kFields));
    ASSERT_NE(seen(sim, boolIssue(kPIDGpiOutEnable, gpiEnable(0), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    Bytes fields;
    put32(fields, kFields);
    ASSERT_NE(seen(sim, issueOf(kPIDGpiOutDuration, gpiRelay(0), kTypeUInt32, fields), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_TRUE(relayBecomes(sim, "Input 1-32", 25, false));

    // The suite's logical output 0 is physical output 0.
    send(eventMsg(gpiOutput(0), kEventRunEff, {}));
    EXPECT_TRUE(relayBecomes(sim, "Input 1-32", 25, true));
    EXPECT_TRUE(relayBecomes(sim, "Input 1-32", 25, false, 120000));
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimInputRelays, AnEffectPulsesTheRelayOnTheKeyframeThatAsksForIt) {
    using namespace masteremem;
    FrameSim sim(mDisk, {});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RelayPanel"));
    ASSERT_TRUE(insertBoard(sim, "9")) << sim.out();
    constexpr unsigned kFields = 400;
    ASSERT_NO_FATAL_FAILURE(enableGpi(sim, *mPanel, mPort, mIssued, 0, 0, kFields,
                                      {{kEMemCmdStatus, 0, masterDid()},
                                       {kEMemDiskLoad, 0, masterDid()},
                                       {kEmemEnableGroup, 0, levelDid(kGpiLevel)},
                                       {kPIDKeyframeCount, 0, masterDid()},
                                       {kPIDTriggerPoint, 0, gpiOutput(0)}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    // The level may be on already, when the set issues nothing new.
    send(setBoolMsg(kEmemEnableGroup, levelDid(kGpiLevel), true));
    ASSERT_NE(seen(sim, enableIssue(kGpiLevel, true)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    // Register 5: keyframes 1 to 3, the trigger point set on keyframe 2 only.
    ASSERT_NE(seen(sim, boolIssue(kPIDTriggerPoint, gpiOutput(0), false)), std::string::npos)
        << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(emem(sim, learnMsg(5)));
    ASSERT_NO_FATAL_FAILURE(setTriggerPoint(sim, true));
    ASSERT_NO_FATAL_FAILURE(emem(sim, eventMsg(masterDid(), kEIDInsertKf, {1})));
    ASSERT_NO_FATAL_FAILURE(setTriggerPoint(sim, false));
    ASSERT_NO_FATAL_FAILURE(emem(sim, eventMsg(masterDid(), kEIDInsertKf, {1})));
    const Bytes three = {0, 3};
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(issueOf(kPIDKeyframeCount, masterDid(), 2, three)) != std::string::npos;
    })) << mIssued.hex(0);

    // Back to keyframe 1, where nothing fires, then the run.
    ASSERT_NO_FATAL_FAILURE(emem(sim, eventMsg(masterDid(), kEIDSetCursorTime, {0, 0, 1})));
    ASSERT_NO_FATAL_FAILURE(emem(sim, recallMsg(5)));
    ASSERT_TRUE(relayBecomes(sim, "Input 1-32", 25, false));
    send(eventMsg(masterDid(), kEventRunEff, {}));
    EXPECT_TRUE(relayBecomes(sim, "Input 1-32", 25, true));
    EXPECT_TRUE(relayBecomes(sim, "Input 1-32", 25, false, 120000));
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimInputRelays, TheSecondSuitesFirstOutputIsPhysicalOutput32) {
    FrameSim sim(mDisk, {});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RelayPanel"));
    // Physical output 32 is GPI relay 33: relay 25 of input board 5.
    ASSERT_TRUE(insertBoard(sim, "14")) << sim.out();
    // Node 1 puts a panel from 127.0.0.2 on suite 2, surface A.
    send(setMsg32(kPIDNodeIPAddress, kTypeUInt32, nodeDid(1), kSecondLoopback));
    send(setMsg(kPIDSuiteNumber, kTypeUInt16, nodeDid(1), 1));
    send(setMsg(kPIDCtrlSurfaceNumber, kTypeUInt16, nodeDid(1), 0));
    send(subscribeMsg(3, 0x0102, 0x0001, {{kPIDSuiteNumber, 0, nodeDid(1)}}));
    ASSERT_NE(seen(sim, issue16(kPIDSuiteNumber, nodeDid(1), kTypeUInt16, 1)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    paneltest::Panel second("127.0.0.2");
    ASSERT_TRUE(second.ok());
    const uint16_t port = framesim::connectPanel(second, sim, "Suite2Panel");
    ASSERT_NE(port, 0) << sim.out();
    IssueLog issued;
    constexpr unsigned kFields = 400;
    ASSERT_NO_FATAL_FAILURE(enableGpi(sim, second, port, issued, 0, 32, kFields));
    // Suite 1's output 0 is not enabled, so only the second panel's run
    // can close the relay.
    ASSERT_TRUE(relayBecomes(sim, "Input 129-160", 25, false));
    ASSERT_TRUE(second.send(port, eventMsg(gpiOutput(0), kEventRunEff, {})));
    const auto closed = [&](bool want) {
        unsigned long word = 0;
        const bool done = issued.until(
            second,
            [&] {
                word = relayWord(sim, "Input 129-160");
                return word != 0 && ((word >> 24) & 1u) == (want ? 0u : 1u);
            },
            want ? 30000 : 120000, [&] { sim.takeOutput(); }, 50);
        if (!done)
            ADD_FAILURE() << "relay word " << std::hex << word;
        return done;
    };
    EXPECT_TRUE(closed(true));
    EXPECT_TRUE(closed(false));
    EXPECT_TRUE(sim.alive());
}

}  // namespace input_relays_road_test
