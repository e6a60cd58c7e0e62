// Whole-program test of the M/Es and their background buses: after start-up
// suite 1's M/Es show their incarnations, and a panel selects background
// sources (by set and by event) and the M/E mode, seeing what took as
// issues and nothing of what was refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace me_bus_road_test {

using namespace paneltest;
using framesim::FrameSim;
using melists::meDevice;

namespace {

constexpr unsigned kListAcquiredMEs = 37;
constexpr unsigned kPIDMEavatar = 4487;
constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDBusSourceBack = 4171;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeState = 18;
constexpr unsigned kEventBusSourceSelect = 126;

unsigned long bkgdA() {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
}

// The head of an acquired-M/E list record: logical M/E and incarnation.
Bytes acquired(unsigned logical, unsigned incarnation) {
    Bytes b;
    put16(b, logical);
    put16(b, incarnation);
    return b;
}

Bytes front(unsigned source) {
    return issue16(kPIDBusSourceFront, bkgdA(), kTypeUInt16, source);
}
Bytes back(unsigned source) {
    return issue16(kPIDBusSourceBack, bkgdA(), kTypeUInt16, source);
}
Bytes mode(unsigned m) {
    return issue16(kPIDMEMode, meDevice(0), kTypeState, m);
}

using FrameSimMEBus = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimMEBus, APanelSelectsBackgroundSourcesAndTheMode) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "MEBusPanel"));
    send(subscribeMsg(4, 0x0201, 0x0001, {{kListAcquiredMEs, 1, melists::meMap()}}));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDMEavatar, 0, meDevice(0)},
                       {kPIDMEavatar, 0, meDevice(1)},
                       {kPIDMEavatar, 0, meDevice(2)},
                       {kPIDMEavatar, 0, meDevice(3)},
                       {kPIDMEavatar, 0, meDevice(4)},
                       {kPIDBusSourceFront, 0, bkgdA()},
                       {kPIDBusSourceBack, 0, bkgdA()},
                       {kPIDMEMode, 0, meDevice(0)}}));

    // ME1 to ME4 full M/Es, PGM on ME-CT.
    for (unsigned logical : {0u, 1u, 2u, 4u})
        ASSERT_NE(seen(sim, issue16(kPIDMEavatar, meDevice(logical), kTypeState, 0)),
                  std::string::npos)
            << logical << mIssued.hex(0);
    ASSERT_NE(seen(sim, issue16(kPIDMEavatar, meDevice(3), kTypeState, 3)), std::string::npos)
        << mIssued.hex(0);
    for (unsigned logical : {0u, 1u, 2u, 4u})
        EXPECT_NE(seen(sim, acquired(logical, 0)), std::string::npos) << logical;
    EXPECT_NE(seen(sim, acquired(3, 3)), std::string::npos);
    ASSERT_NE(seen(sim, front(740)), std::string::npos) << mIssued.hex(0);
    ASSERT_NE(seen(sim, back(740)), std::string::npos);
    ASSERT_NE(seen(sim, mode(0)), std::string::npos);

    // Sets wait for the field task's replay, then show.
    size_t mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(), 741));
    send(setMsg(kPIDBusSourceBack, kTypeUInt16, bkgdA(), 743));
    ASSERT_NE(seen(sim, front(741), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, back(743), mark), std::string::npos) << mIssued.hex(mark);

    // Event 126: source (high byte first), transition type, side 1 = front.
    mark = mIssued.size();
    send(eventMsg(bkgdA(), kEventBusSourceSelect, {0x02, 0xE9, 0, 1}));
    ASSERT_NE(seen(sim, front(745), mark), std::string::npos) << mIssued.hex(mark) << sim.out();

    // Split is taken; mix minus and the layered split are refused, and so
    // are sources no bus has. A later set shows that nothing came of them.
    mark = mIssued.size();
    send(setMsg(kPIDMEMode, kTypeState, meDevice(0), 3));
    ASSERT_NE(seen(sim, mode(3), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setMsg(kPIDMEMode, kTypeState, meDevice(0), 2));
    send(setMsg(kPIDMEMode, kTypeState, meDevice(0), 4));
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(), 0));
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(), 810));
    send(setMsg(kPIDBusSourceBack, kTypeUInt16, bkgdA(), 746));
    const size_t after = seen(sim, back(746), mark);
    ASSERT_NE(after, std::string::npos) << mIssued.hex(mark) << sim.out();
    for (unsigned m : {2u, 4u})
        EXPECT_EQ(mIssued.find(mode(m), mark), std::string::npos) << m;
    for (unsigned s : {0u, 809u, 810u})
        EXPECT_EQ(mIssued.find(front(s), mark), std::string::npos) << s;
    EXPECT_TRUE(sim.alive());
}

// The features that own E-MEM sublevels enter the switcher's sublevel
// registry at start-up: the master E-MEM's level menu lists ME1's bus pairs
// and utility buses there under their names, the external DPM's pair as
// hidden, and no sublevel was turned away as a duplicate.
TEST_F(FrameSimMEBus, TheSwitcherRegistryListsTheMEsSublevels) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "MERegistryPanel"));
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "18", " [11] Master EMem ")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "11", "\nMaster EMem Tests ")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "1", "Select Level")) << sim.out();
    const size_t mark = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "R", "\nSublevel Switcher Registry:\n")) << sim.out();
    ASSERT_TRUE(sim.waitFor("Select Level", mark, 10000)) << sim.out().substr(mark);
    // A registry line: the device, the sublevel's name and, after the
    // level and its enables, whether it is visible.
    const auto line = [&](unsigned long did) {
        char head[32];
        std::snprintf(head, sizeof head, "RegAs: 0x%lx ", did);
        const size_t at = sim.out().find(head, mark);
        return at == std::string::npos
                   ? std::string()
                   : sim.out().substr(at, sim.out().find('\n', at) - at);
    };
    const auto pairOf = [](int me, int pair) {
        return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdBusPairIDType>(pair),
                         static_cast<eEMemLevel>(0))
            .getID();
    };
    const auto busOf = [](int me, int bus) {
        return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdBusIDType>(bus),
                         static_cast<eEMemLevel>(0))
            .getID();
    };
    const std::regex visible(" V +(Aq|nQ)"), hidden(" NV +(Aq|nQ)");
    const std::string ab = line(pairOf(kLogicalME1, 0));
    EXPECT_NE(ab.find("  A/B ME1 "), std::string::npos) << sim.out().substr(mark);
    EXPECT_TRUE(std::regex_search(ab, visible)) << ab;
    const std::string cd = line(pairOf(kLogicalME1, 1));
    EXPECT_NE(cd.find("  C/D ME1 "), std::string::npos) << sim.out().substr(mark);
    const std::string u2 = line(busOf(kLogicalME1, 1));
    EXPECT_NE(u2.find("  U2 ME1 "), std::string::npos) << sim.out().substr(mark);
    EXPECT_TRUE(std::regex_search(u2, visible)) << u2;
    // The external DPM's pair is a sublevel no panel shows.
    const std::string edpm = line(pairOf(10, 0));
    EXPECT_NE(edpm.find("  A/B "), std::string::npos) << sim.out().substr(mark);
    EXPECT_TRUE(std::regex_search(edpm, hidden)) << edpm;
    EXPECT_EQ(sim.out().find("CSublevelRegistry::registerSublevel()  FAILED"), std::string::npos)
        << sim.out();
    sim.send("x");
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// ME1's own menu reaches its A/B bus pair's page (its sublevel and its two
// backgrounds) and its U1 bus's page with the source-select debug log.
TEST_F(FrameSimMEBus, TheMEMenuShowsItsBusPairAndItsUtilityBus) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "MEBusPagesPanel"));
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "18", " [1] ME1 ")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "1", " [23] AB EMem ")) << sim.out();
    ASSERT_TRUE(sim.waitFor("Select Feature", 0, 10000)) << sim.out();
    size_t mark = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "23", "\n    Bus2 address:0x")) << sim.out();
    ASSERT_TRUE(sim.waitFor("Select Feature", mark, 10000)) << sim.out().substr(mark);
    EXPECT_NE(sim.out().find("\n    Bus1 address:0x", mark), std::string::npos);
    EXPECT_NE(sim.out().find("Device ID: 0x", mark), std::string::npos);
    mark = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "25", " [1] Debug Log \n [x] Exit\n")) << sim.out();
    EXPECT_NE(sim.out().find("\nBus address:0x", mark), std::string::npos)
        << sim.out().substr(mark);
    ASSERT_TRUE(framesim::step(sim, "x", "Select Feature")) << sim.out();
    sim.send("x");
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace me_bus_road_test
