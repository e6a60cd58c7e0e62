// Whole-program test of the fixed aliases: on a fresh frame disk, suite 1's
// alias list shows the outputs of the M/Es and generators the suite was
// given at start-up.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/TestPanel.h"

namespace fixed_aliases_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kListSourceAliasNames = 12;
const unsigned long kAliasList = CDeviceID(CSuiteProfileDeviceID(CDeviceID(CSourceID(0)))).getID();

// The head of an alias's list record: alias, video source, key source 0,
// logical machine 0.
Bytes aliasShows(unsigned alias, unsigned video) {
    Bytes b;
    put16(b, alias);
    put16(b, video);
    put16(b, 0);
    put16(b, 0);
    return b;
}

class FrameSimFixedAliases : public framesim::FrameSimDiskTest {};

TEST_F(FrameSimFixedAliases, SuiteOnesAliasesShowItsMEsAndGenerators) {
    FrameSim sim(mDisk);
    ASSERT_TRUE(framesim::operational(sim));
    Panel panel;
    const uint16_t port = framesim::connectSubscribed(
        panel, sim, "AliasPanel",
        {subscribeMsg(4, 0x0201, 0x0001, {{kListSourceAliasNames, 1, kAliasList}})});
    ASSERT_NE(port, 0) << sim.out();
    // ME1 on ME-A1, ME2 on ME-A2, ME3 on ME-B1, ME4 on ME-B2, PGM on ME-CT,
    // both generators; black as ever.
    std::vector<Bytes> wanted = {aliasShows(740, 304), aliasShows(701, 328), aliasShows(707, 334),
                                 aliasShows(708, 335), aliasShows(715, 342), aliasShows(722, 349),
                                 aliasShows(729, 356), aliasShows(735, 362), aliasShows(745, 301),
                                 aliasShows(746, 302)};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!wanted.empty() && std::chrono::steady_clock::now() < end) {
        auto issue = panel.receive(500);
        sim.takeOutput();
        if (!issue)
            continue;
        std::erase_if(wanted, [&](const Bytes& r) { return holds(*issue, r); });
    }
    for (const Bytes& r : wanted)
        ADD_FAILURE() << "alias " << rd16(r, 0) << " does not show " << rd16(r, 2);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace fixed_aliases_road_test
