// Whole-program test of the suite preference files: both suites write
// theirs, a panel's change of suite 1's preferences reaches its file, and
// after the simulator is stopped and started on the same frame disk both
// files load and stay exactly as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/TestPanel.h"

namespace suite_profile_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kEmemMode = 5027;
constexpr unsigned kMultiViewerMode = 5085;
// A state parameter takes a 16-bit value.
constexpr unsigned kStateType = 0;

const unsigned long kProfileDid = CDeviceID(static_cast<eSuitePref>(0)).getID();

class FrameSimSuiteProfile : public framesim::FrameSimDiskTest {
protected:
    fs::path nv() const { return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV"; }

    // Waits, as the dirty polls run, until the text holds what is asked.
    static bool waitForFile(FrameSim& sim, const fs::path& file, const std::string& text) {
        return framesim::waitUntil(sim,
                                   [&] { return readText(file).find(text) != std::string::npos; });
    }

    uint16_t connect(Panel& panel, FrameSim& sim) {
        const std::string name = "PrefPanel";
        const uint16_t port = framesim::connectPanel(panel, sim, name);
        if (port == 0)
            return 0;
        // Connected once the first issue of the subscription arrives.
        EXPECT_TRUE(panel.send(
            port, subscribeMsg(3, 0x0102, 0x0001, {{kMultiViewerMode, 0, kProfileDid}})));
        EXPECT_TRUE(panel.receive().has_value()) << sim.out();
        return port;
    }
};

TEST_F(FrameSimSuiteProfile, BothSuitePreferenceFilesComeBackIdenticalAfterARestart) {
    const fs::path suite1 = nv() / "SuitePrf.nva";
    const fs::path suite2 = nv() / "Suit2Prf.nva";
    std::string text1;
    std::string text2;
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_TRUE(framesim::operational(sim));
        ASSERT_TRUE(framesim::savesEnabled(sim));
        // A fresh frame writes both files.
        ASSERT_TRUE(waitForFile(sim, suite2, "<SuiteProfileSettings ID=\"1\"")) << sim.out();
        Panel panel;
        ASSERT_TRUE(panel.ok());
        const uint16_t port = connect(panel, sim);
        ASSERT_NE(port, 0) << sim.out();
        ASSERT_TRUE(panel.send(port, setMsg(kEmemMode, kStateType, kProfileDid, 1)));
        ASSERT_TRUE(panel.send(port, setMsg(kMultiViewerMode, kStateType, kProfileDid, 3)));
        ASSERT_TRUE(waitForFile(sim, suite1, "\"MultiViewerMode\" datatype=\"State\">3<"))
            << readText(suite1) << sim.out();
        text1 = readText(suite1);
        text2 = readText(suite2);
        EXPECT_NE(text1.find("\"EmemMode\" datatype=\"State\">1<"), std::string::npos) << text1;
        EXPECT_EQ(text2.find("\"EmemMode\""), std::string::npos) << text2;
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    const std::string out = sim.out();
    size_t loads = 0;
    for (size_t at = out.find("Suite profile load ended"); at != std::string::npos;
         at = out.find("Suite profile load ended", at + 1))
        ++loads;
    EXPECT_EQ(loads, 2u) << out;
    // The preferences load after the system options' start-up (which runs
    // right after the IOC-ready notifications), so they load in the frame's
    // aspect and keep their positions.
    const size_t ready = out.find("****IOC READY NOTIFICATIONS DONE****");
    ASSERT_NE(ready, std::string::npos) << out;
    EXPECT_GT(out.find("Suite profile load started"), ready) << out;
    // Changed and changed back after the restart, suite 1's file is written
    // again as it was; the same dirty polls leave suite 2's alone.
    Panel panel;
    ASSERT_TRUE(panel.ok());
    const uint16_t port = connect(panel, sim);
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(panel.send(port, setMsg(kMultiViewerMode, kStateType, kProfileDid, 4)));
    ASSERT_TRUE(waitForFile(sim, suite1, "\"MultiViewerMode\" datatype=\"State\">4<"))
        << readText(suite1) << sim.out();
    ASSERT_TRUE(panel.send(port, setMsg(kMultiViewerMode, kStateType, kProfileDid, 3)));
    ASSERT_TRUE(waitForFile(sim, suite1, "\"MultiViewerMode\" datatype=\"State\">3<"))
        << readText(suite1) << sim.out();
    EXPECT_EQ(readText(suite1), text1);
    EXPECT_EQ(readText(suite2), text2);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace suite_profile_road_test
