// Whole-program test of the relays on the input boards: with input boards
// put into their slots from the console ("Debug" > "InsertBoard"), a source
// cut to program closes its tally relay in the board's relay word and opens
// it when cut away, and a GPI output's run pulses its relay; the relay word
// is read through the board's "HAD" console branch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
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

class FrameSimInputRelays : public framesim::FrameSimPanelDiskTest {
protected:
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

}  // namespace input_relays_road_test
