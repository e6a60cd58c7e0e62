// Whole-program test of acquisition: a panel watches the M/E acquisition
// lists, gives an M/E of its suite another slot, and finds the same
// acquisition after the simulator is stopped and started again on the same
// frame disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace acquisition_restart_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;
using namespace melists;

namespace {

constexpr unsigned kListUInt32Pair = 10;
constexpr unsigned kEIDAssign = 1200;
constexpr unsigned kEIDRelease = 1201;
const unsigned long kMEMap = meMap();
const unsigned long kAcquisitionMgr =
    CDeviceID(static_cast<eSystemComponents>(12), static_cast<SuiteIDType>(0),
              static_cast<eCopySwapObjID>(0))
        .getID();

class FrameSimAcquisition : public framesim::FrameSimDiskTest {
protected:
    // Connects a panel and subscribes it to the M/E map's acquisition and
    // logical groups lists; the port the panel talks to.
    static uint16_t connectAndSubscribe(Panel& panel, FrameSim& sim) {
        return framesim::connectSubscribed(
            panel, sim, "AcqPanel",
            {subscribeMsg(4, 0x0201, 0x0001,
                          {{kListSuiteAssign, 1, kMEMap}, {kListUInt32Pair, 1, kMEMap}})});
    }

    // Receives issues until one holds every record, within the time-out;
    // what the simulator prints meanwhile is taken, for a failure's message.
    bool seeIssue(Panel& panel, FrameSim& sim, const std::vector<Bytes>& records, int ms = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            sim.takeOutput();
            auto d = panel.receive(500);
            if (!d)
                continue;
            if (std::all_of(records.begin(), records.end(),
                            [&](const Bytes& r) { return holds(*d, r); }))
                return true;
        }
        return false;
    }
};

TEST_F(FrameSimAcquisition, APanelMovesAnMEAndTheAcquisitionSurvivesARestart) {
    const fs::path file = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SuitAsgn.nva";
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_TRUE(framesim::operational(sim));
        Panel panel;
        const uint16_t port = connectAndSubscribe(panel, sim);
        ASSERT_NE(port, 0) << sim.out();
        // The defaults: suite 1 (value 0) holds ME1 on ME-A1, PGM on ME-CT.
        ASSERT_TRUE(seeIssue(panel, sim,
                             {assignment(0, 0, meDevice(0)), assignment(4, 0, meDevice(3)),
                              assignment(5, 3, kNoDevice)}))
            << sim.out();

        ASSERT_TRUE(panel.send(port, eventMsg(kAcquisitionMgr, kEIDRelease, words({meDevice(0)}))));
        ASSERT_TRUE(seeIssue(panel, sim, {assignment(0, 3, kNoDevice)})) << sim.out();
        ASSERT_TRUE(panel.send(
            port, eventMsg(kAcquisitionMgr, kEIDAssign, words({meDevice(0), slotDevice(5)}))));
        ASSERT_TRUE(seeIssue(panel, sim, {assignment(5, 0, meDevice(0))})) << sim.out();

        // Written back by the next dirty polls.
        ASSERT_TRUE(framesim::waitUntil(sim, [&] {
            return readText(file).find("a3000005") != std::string::npos;
        })) << sim.out();
        EXPECT_TRUE(sim.alive());
        sim.kill();
        EXPECT_EQ(sim.out().find("failed to deliver"), std::string::npos) << sim.out();
        EXPECT_EQ(sim.out().find("enjoyEvent() resulted in failure"), std::string::npos)
            << sim.out();
    }
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    Panel panel;
    ASSERT_NE(connectAndSubscribe(panel, sim), 0) << sim.out();
    EXPECT_TRUE(seeIssue(panel, sim,
                         {assignment(5, 0, meDevice(0)), assignment(0, 3, kNoDevice),
                          assignment(4, 0, meDevice(3))}))
        << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace acquisition_restart_test
