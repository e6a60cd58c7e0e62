// Whole-program test of the node definitions: panels set a node, the node
// file is written and read back at the next start, and panels from the
// node's address, from the frame's own and from no node's get their
// surfaces by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/TestPanel.h"

namespace nodes_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kNodeIPAddress = 4510;
constexpr unsigned kSuiteNumber = 4511;
constexpr unsigned kCtrlSurfaceNumber = 4512;
constexpr unsigned kUInt16Type = 2;
constexpr unsigned kUInt32Type = 3;
// The system state's login mode of the asking control point: its access map.
constexpr unsigned kEICLoginMode = 6038;
constexpr unsigned long kSysStateDid = 0x01000001ul;
// 127.0.0.2 as a node holds it, the first octet lowest.
constexpr unsigned long kSecondLoopback = 0x0200007Ful;

unsigned long nodeDid(int n) {
    return CDeviceID(static_cast<CtrlPointIDType>(n)).getID();
}

// The value of the login mode in an issue: after its PID, the zero word,
// the device, the size and the type.
std::optional<unsigned> loginMode(const Bytes& issue) {
    const Bytes pid = {static_cast<unsigned char>(kEICLoginMode >> 8),
                       static_cast<unsigned char>(kEICLoginMode & 0xFF),
                       0,
                       0,
                       0x01,
                       0,
                       0,
                       0x01};
    auto at = std::search(issue.begin(), issue.end(), pid.begin(), pid.end());
    const size_t i = static_cast<size_t>(at - issue.begin());
    if (at == issue.end() || i + 14 > issue.size())
        return std::nullopt;
    return rd16(issue, i + 12);
}

class FrameSimNodes : public framesim::FrameSimDiskTest {
protected:
    fs::path nvFile(const char* name) {
        const fs::path dir = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV";
        for (const char* ext : {"a", ""}) {
            const fs::path p = dir / (std::string(name) + ext);
            if (fs::exists(p))
                return p;
        }
        return dir / name;
    }
    // Waits, keeping the output drained, until the file holds the text.
    bool waitForFile(FrameSim& sim, const char* name, const std::string& text) {
        return framesim::waitUntil(sim, [&] {
            const std::string content = readText(nvFile(name));
            return content.find(text) != std::string::npos &&
                   content.find("</") != std::string::npos &&
                   content.rfind('>') + 2 >= content.size();
        });
    }
    // The access map the frame gave a panel bound to the address, as the
    // panel reads it; nothing when the frame refuses the panel's request.
    std::optional<unsigned> accessMapOf(FrameSim& sim, const char* ip) {
        Panel panel(ip);
        EXPECT_TRUE(panel.ok());
        const uint16_t port = panel.connect(5000, std::string("Node ") + ip);
        EXPECT_NE(port, 0) << ip << sim.out();
        if (port == 0)
            return std::nullopt;
        EXPECT_TRUE(
            panel.send(port, subscribeMsg(3, 0x0102, 0x0001, {{kEICLoginMode, 0, kSysStateDid}})));
        // A bound for a loaded machine, not a window the frame must answer in.
        auto issue = panel.receive(30000);
        sim.waitFor("\x01", sim.out().size(), 1);
        return issue ? loginMode(*issue) : std::nullopt;
    }
};

TEST_F(FrameSimNodes, ANodeSetByAPanelMapsItsAddressAfterARestart) {
    std::string nodes;
    std::string settings;
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_TRUE(framesim::operational(sim));
        ASSERT_TRUE(framesim::savesEnabled(sim));
        Panel panel;
        ASSERT_TRUE(panel.ok());
        const uint16_t port = panel.connect(5000, "NodePanel");
        ASSERT_NE(port, 0) << sim.out();
        ASSERT_TRUE(
            panel.send(port, setMsg32(kNodeIPAddress, kUInt32Type, nodeDid(1), kSecondLoopback)));
        ASSERT_TRUE(panel.send(port, setMsg(kSuiteNumber, kUInt16Type, nodeDid(1), 1)));
        ASSERT_TRUE(panel.send(port, setMsg(kCtrlSurfaceNumber, kUInt16Type, nodeDid(1), 1)));
        ASSERT_TRUE(waitForFile(sim, "Nodes.nv", std::to_string(kSecondLoopback)))
            << readText(nvFile("Nodes.nv")) << sim.out();
        ASSERT_TRUE(waitForFile(sim, "Nodes.nv", "\"CtrlSurfaceNumber\""))
            << readText(nvFile("Nodes.nv"));
        ASSERT_TRUE(waitForFile(sim, "SysConfg.nv", "SystemCfg"));
        nodes = readText(nvFile("Nodes.nv"));
        settings = readText(nvFile("SysConfg.nv"));
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    EXPECT_EQ(accessMapOf(sim, "127.0.0.2"), 5u);  // suite 2, surface B
    EXPECT_EQ(accessMapOf(sim, "127.0.0.1"), 2u);  // suite 1, surface A
    // No node: no surface, so the frame makes no connection for the panel.
    const size_t from = sim.out().size();
    Panel stranger("127.0.0.3");
    ASSERT_TRUE(stranger.ok());
    EXPECT_EQ(stranger.connect(5000, "Stranger"), 0);
    EXPECT_TRUE(sim.waitFor("SuiteComm instance unassigned", from, 10000)) << sim.out();

    // What was loaded is written again as it was: the settings file on the
    // poll that saves it unasked, the node file after a set of a node.
    fs::remove(nvFile("SysConfg.nv"));
    fs::remove(nvFile("Nodes.nv"));
    Panel panel;
    const uint16_t port = panel.connect(5000, "NodePanel");
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(panel.send(port, setMsg(kSuiteNumber, kUInt16Type, nodeDid(1), 1)));
    ASSERT_TRUE(waitForFile(sim, "Nodes.nv", "SuiteNumber")) << sim.out();
    ASSERT_TRUE(waitForFile(sim, "SysConfg.nv", "SystemCfg")) << sim.out();
    EXPECT_EQ(readText(nvFile("Nodes.nv")), nodes);
    EXPECT_EQ(readText(nvFile("SysConfg.nv")), settings);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace nodes_road_test
