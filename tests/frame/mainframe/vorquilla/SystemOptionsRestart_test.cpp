// Whole-program test of the system options and mapped outputs: a panel
// reads the mapped outputs, changes the video mode and sets an output; the
// video reference reports the new mode on the console, and after a restart
// on the same frame disk the mode and the output are back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace system_options_restart_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kParamService = 3;
constexpr unsigned kFrameVideoMode = 6098;
constexpr unsigned kOutputOrigin = 4825;
constexpr unsigned kOutputSource = 4828;
constexpr unsigned kOutputAuxBus = 4832;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeState = 18;
// State values travel as 16-bit signed values.
constexpr unsigned kWireInt16 = 0;

const unsigned long kSysConfig =
    CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();

unsigned long outputDevice(unsigned short n) {
    return CDeviceID(CCfgOutputMapID(n)).getID();
}

// A 16-bit value as an issue carries it.
Bytes record(unsigned pid, unsigned long did, unsigned type, unsigned value) {
    return issue16(pid, did, type, value);
}

class FrameSimSystemOptions : public framesim::FrameSimDiskTest {
protected:
    // Connects a panel and subscribes it to the video mode and outputs 1, 5,
    // 50 and 98; the port the panel talks to.
    static uint16_t connectAndSubscribe(Panel& panel, FrameSim& sim) {
        std::vector<Entry> entries = {{kFrameVideoMode, 0, kSysConfig}};
        for (unsigned short n : {1, 5, 50, 98}) {
            entries.push_back({kOutputOrigin, 0, outputDevice(n)});
            entries.push_back({kOutputAuxBus, 0, outputDevice(n)});
            entries.push_back({kOutputSource, 0, outputDevice(n)});
        }
        return framesim::connectSubscribed(panel, sim, "OptionsPanel",
                                           {subscribeMsg(kParamService, 0x0301, 0x0001, entries)});
    }

    // Receives issues until every record was seen, within the time-out.
    bool seeIssues(Panel& panel, std::vector<Bytes> records, int ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!records.empty() && std::chrono::steady_clock::now() < end) {
            auto d = panel.receive(500);
            if (!d)
                continue;
            for (unsigned char c : *d) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02x", c);
                mSeen += hex;
            }
            mSeen += "\n";
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [&](const Bytes& r) { return holds(*d, r); }),
                          records.end());
        }
        return records.empty();
    }
    // What the panel received, in hexadecimal, for the failure messages.
    std::string mSeen;
};

TEST_F(FrameSimSystemOptions, APanelChangesTheModeAndAnOutputAndBothSurviveARestart) {
    const fs::path file = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SysConfg.nva";
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_TRUE(framesim::operational(sim));
        ASSERT_TRUE(framesim::savesEnabled(sim));
        Panel panel;
        const uint16_t port = connectAndSubscribe(panel, sim);
        ASSERT_NE(port, 0) << sim.out();
        // Out of the box: output n on aux bus n - 1; 98 on image store bus 1.
        ASSERT_TRUE(seeIssues(panel, {record(kOutputOrigin, outputDevice(1), kTypeState, 1),
                                      record(kOutputAuxBus, outputDevice(1), kTypeState, 0),
                                      record(kOutputAuxBus, outputDevice(50), kTypeState, 49),
                                      record(kOutputAuxBus, outputDevice(98), kTypeState, 96)}))
            << mSeen << sim.out();

        const size_t before = sim.out().size();
        ASSERT_TRUE(panel.send(port, setMsg(kFrameVideoMode, kWireInt16, kSysConfig, 2)));
        ASSERT_TRUE(seeIssues(panel, {record(kFrameVideoMode, kSysConfig, kTypeState, 2)}))
            << mSeen << sim.out();
        ASSERT_TRUE(sim.waitFor("Frame Op Mode 625i 25Hz", before, 30000)) << sim.out();
        ASSERT_TRUE(panel.send(port, setMsg(kOutputOrigin, kWireInt16, outputDevice(5), 0)));
        ASSERT_TRUE(panel.send(port, setMsg(kOutputSource, kTypeUInt16, outputDevice(5), 712)));
        ASSERT_TRUE(seeIssues(panel, {record(kOutputOrigin, outputDevice(5), kTypeState, 0),
                                      record(kOutputSource, outputDevice(5), kTypeUInt16, 712)}))
            << mSeen << sim.out();

        // Written back by the next dirty polls.
        auto saved = [&] {
            const std::string text = readText(file);
            return text.find("712") != std::string::npos &&
                   text.find("FrameVideoMode") != std::string::npos;
        };
        ASSERT_TRUE(framesim::waitUntil(sim, saved)) << readText(file) << sim.out();
        // The options and the outputs are inside the configuration's section.
        const std::string text = readText(file);
        const size_t end = text.find("</SystemCfg>");
        EXPECT_LT(text.find("<SysOptions "), end) << text;
        EXPECT_LT(text.find("<MappedOutput ID=\"4\""), end) << text;
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    ASSERT_TRUE(sim.waitFor("Frame Op Mode 625i 25Hz", 0, 30000)) << sim.out();
    Panel panel;
    ASSERT_NE(connectAndSubscribe(panel, sim), 0) << sim.out();
    EXPECT_TRUE(seeIssues(panel, {record(kFrameVideoMode, kSysConfig, kTypeState, 2),
                                  record(kOutputOrigin, outputDevice(5), kTypeState, 0),
                                  record(kOutputSource, outputDevice(5), kTypeUInt16, 712),
                                  record(kOutputAuxBus, outputDevice(50), kTypeState, 49)}))
        << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace system_options_restart_test
