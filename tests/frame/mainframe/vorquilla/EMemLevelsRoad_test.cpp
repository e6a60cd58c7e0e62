// Whole-program test of the E-MEM levels: after IOC-ready a panel reads the
// names, mnemonics and current register of a suite's levels and renames a
// level whose name panels may change.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/TestPanel.h"

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kName = 4609;
constexpr unsigned kMnemonic = 5030;
constexpr unsigned kStringType = 7;

unsigned long levelDid(int level) {
    return CDeviceID(static_cast<eEMemLevel>(1), static_cast<eEMemLevels>(level)).getID();
}

Bytes setTextMsg(unsigned pid, unsigned long did, const std::string& text) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(kStringType + 1));
    body.push_back(0);
    put32(body, did);
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    return cpi(6, body);
}

class FrameSimEMemLevels : public framesim::FrameSimDiskTest {
protected:
    // Receives issues until, taken together, they hold every text.
    bool seeIssues(Panel& panel, FrameSim& sim, const std::vector<std::string>& texts,
                   int ms = 30000) {
        Bytes seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            auto d = panel.receive(500);
            sim.waitFor("\x01", sim.out().size(), 1);  // keep the output drained
            if (!d)
                continue;
            seen.insert(seen.end(), d->begin(), d->end());
            if (std::all_of(texts.begin(), texts.end(),
                            [&](const std::string& t) { return holds(seen, t); }))
                return true;
        }
        return false;
    }
};

TEST_F(FrameSimEMemLevels, APanelReadsTheLevelParametersAndRenamesALevel) {
    FrameSim sim(mDisk);
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, 60000)) << sim.out();
    Panel panel;
    ASSERT_TRUE(panel.ok());
    const uint16_t port = framesim::connectPanel(panel, sim, "LevelPanel");
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(panel.send(port, subscribeMsg(3, 0x0102, 0x0001,
                                              {{kName, 0, levelDid(11)},
                                               {kName, 0, levelDid(3)},
                                               {kMnemonic, 0, levelDid(13)},
                                               {kMnemonic, 0, levelDid(32)}})));
    ASSERT_TRUE(seeIssues(panel, sim, {"LINK", "PGM/PST Pri", "MCRO", "eDPS"})) << sim.out();

    ASSERT_TRUE(panel.send(port, setTextMsg(kName, levelDid(11), "WIPES")));
    ASSERT_TRUE(seeIssues(panel, sim, {"WIPES"})) << sim.out();
    // Each level has its device to itself; the master took its own over.
    EXPECT_EQ(sim.out().find("Dup MailBox"), std::string::npos) << sim.out();
    EXPECT_EQ(sim.out().find("Dup Event"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace
