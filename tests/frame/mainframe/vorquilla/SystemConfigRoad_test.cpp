// Whole-program test of the system configuration: a panel sets and reads
// its parameters and the engineering source list, and finds what it set
// again after the simulator is stopped and started on the same frame disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace system_config_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;
using framesim::seeIssues;

namespace {

constexpr unsigned kImageStoreName = 4508;
constexpr unsigned kSourceName = 4856;
constexpr unsigned kEngSourceList = 16;
constexpr unsigned kAliasNameList = 12;

const unsigned long kConfigDid =
    CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();

unsigned long sourceDid(unsigned short n) {
    return CDeviceID(CSourceID(n)).getID();
}

class FrameSimSystemConfig : public framesim::FrameSimDiskTest {
protected:
    // Connects a panel and subscribes it to the image store name and the
    // engineering source list; the port the panel talks to.
    static uint16_t connectAndSubscribe(Panel& panel, FrameSim& sim) {
        return framesim::connectSubscribed(
            panel, sim, "CfgPanel",
            {subscribeMsg(3, 0x0102, 0x0001, {{kImageStoreName, 0, kConfigDid}}),
             subscribeMsg(4, 0x0201, 0x0002, {{kEngSourceList, 1, kConfigDid}})});
    }

    // The suite's alias name list, addressed by the suite profile.
    static bool subscribeAliases(Panel& panel, uint16_t port) {
        const unsigned long did = CDeviceID(CSuiteProfileDeviceID(CDeviceID(CSourceID(0)))).getID();
        return panel.send(port, subscribeMsg(4, 0x0201, 0x0003, {{kAliasNameList, 1, did}}));
    }
};

TEST_F(FrameSimSystemConfig, APanelSetsTheConfigurationAndFindsItAfterARestart) {
    const fs::path file = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SysConfg.nva";
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_TRUE(framesim::operational(sim));
        ASSERT_TRUE(framesim::savesEnabled(sim));
        Panel panel;
        const uint16_t port = connectAndSubscribe(panel, sim);
        ASSERT_NE(port, 0) << sim.out();
        // The defaults, the list's first and last sources among them.
        ASSERT_TRUE(seeIssues(panel, sim, {"ImageStore", "MA1 A", "M92 pM", "Blk Key"}))
            << sim.out();

        ASSERT_TRUE(panel.send(port, setTextMsg(kImageStoreName, kConfigDid, "Store Nine")));
        ASSERT_TRUE(panel.send(port, setTextMsg(kSourceName, sourceDid(10), "Cam Ten")));
        // A source without an external crosspoint keeps its name.
        ASSERT_TRUE(panel.send(port, setTextMsg(kSourceName, sourceDid(304), "Not Black")));
        ASSERT_TRUE(seeIssues(panel, sim, {"Store Nine", "Cam Ten"})) << sim.out();

        // Written back by the next dirty polls.
        auto saved = [&] {
            const std::string text = readText(file);
            return text.find("Store Nine") != std::string::npos &&
                   text.find("Cam Ten") != std::string::npos;
        };
        ASSERT_TRUE(framesim::waitUntil(sim, saved)) << readText(file) << sim.out();
        EXPECT_EQ(readText(file).find("Not Black"), std::string::npos);
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    EXPECT_NE(sim.out().find("System configuration load ended"), std::string::npos) << sim.out();
    Panel panel;
    ASSERT_NE(connectAndSubscribe(panel, sim), 0) << sim.out();
    EXPECT_TRUE(seeIssues(panel, sim, {"Store Nine", "Cam Ten", "Black"})) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimSystemConfig, ThePanelsSuitePublishesItsAliasNames) {
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    Panel panel;
    const uint16_t port = connectAndSubscribe(panel, sim);
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(subscribeAliases(panel, port));
    // Fixed aliases carry names of their own, apart from the engineering
    // source list's ("White", "Black").
    EXPECT_TRUE(seeIssues(panel, sim, {"Wht", "eDAk"})) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace system_config_road_test
