// Whole-program test of the machine pool: clip store machine 30 shows its
// fixed name to the panels, the console's pool menu lists the suite's 42
// machines as the suite holds them after start, and the image store
// machines describe themselves to their configurations once the frame is
// ready.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace machine_pool_console_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kMachineControl = 4918;
constexpr unsigned kState = 18;
constexpr unsigned kText = 7;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kIPAddress = 5039;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt32 = 3;

using FrameSimMachinePool = framesim::FrameSimPanelDiskTest;

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

unsigned long machineConfig(unsigned n) {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(n)).getID();
}

Bytes textIssue(unsigned pid, unsigned long did, const std::string& text) {
    Bytes b = issueOf(pid, did, kText, Bytes(text.begin(), text.end()));
    b.push_back(0);
    return b;
}

}  // namespace

TEST_F(FrameSimMachinePool, ImageStoreMachinesTellTheirConfigurationsTheirTypeProtocolAndAliasName) {
    FrameSim sim(mDisk);
    startAndConnect(sim, "IsPanel");
    for (unsigned n : {33u, 42u}) {
        const unsigned long config = machineConfig(n);
        const size_t mark = mIssued.size();
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kMachineControl, 0, config}, {kVtrIfProtocol, 0, config},
                           {kDeviceName, 0, config}}));
        EXPECT_NE(seen(sim, issue16(kMachineControl, config, kState, 5), mark), std::string::npos)
            << n << mIssued.hex(mark) << sim.out();
        EXPECT_NE(seen(sim, issue16(kVtrIfProtocol, config, kState, 3), mark), std::string::npos)
            << n << mIssued.hex(mark) << sim.out();
        // Suite 0's alias names of sources 747 and 765.
        EXPECT_NE(seen(sim, textIssue(kDeviceName, config, n == 33 ? "IS 1A" : "IS 10A"), mark),
                  std::string::npos)
            << n << mIssued.hex(mark) << sim.out();
    }
    // An external machine's configuration is left as it was.
    const unsigned long config7 = machineConfig(7);
    const size_t mark = mIssued.size();
    send(subscribeMsg(3, 0x0102, 0x0001, {{kMachineControl, 0, config7}}));
    EXPECT_NE(seen(sim, issue16(kMachineControl, config7, kState, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimMachinePool, AClipStoreMachineIsNamedByItsChannelAndThePoolListsTheMachines) {
    FrameSim sim(mDisk);
    startAndConnect(sim, "PoolPanel");
    const unsigned long logical30 = CDeviceID(static_cast<eSrcMachineObjectType>(2),
                                              CInstanceID(30), static_cast<eEMemLevel>(0))
                                        .getID();
    const unsigned long config30 =
        CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(30)).getID();
    send(subscribeMsg(3, 0x0102, 0x0001, {{kDeviceName, 0, logical30}}));
    // A valid configuration (nothing answers at its address) under a name
    // of the operator's.
    send(setTextMsg(kDeviceName, config30, "Clips-1"));
    send(setMsg(kVtrIfProtocol, kInt16, config30, 7));
    send(setMsg32(kIPAddress, kUInt32, config30, 0x0300007Ful));
    EXPECT_NE(seenText(sim, "CS-2"), std::string::npos) << mIssued.hex(0) << sim.out();

    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "18", "Logical Machine Control")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "8", "\nCLogicalMachineSuiteMgr_1\n")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "3", "\nSrc Machine Pool\n")) << sim.out();
    const size_t from = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "l", "CLogicalImageStoreChannel42 (O)")) << sim.out();
    // The menu's prompt again after the last machine: the listing is whole.
    const size_t last = sim.out().find("CLogicalImageStoreChannel42 (O)", from);
    ASSERT_NE(last, std::string::npos) << sim.out();
    ASSERT_TRUE(sim.waitFor("Machine Pool", last, 10000)) << sim.out();
    const std::string listed = sim.out().substr(from);
    EXPECT_NE(listed.find("CLogicalExternalSrcMachine_07 (C): Device ID: 0x3E000072  FrameID: 1\n"
                          "\t: Closed, Suite: 1, Acquired DeviceID: 0x3E000071, Name: \n"),
              std::string::npos)
        << listed;
    EXPECT_NE(listed.find("CLogicalClipStoreChannel_30 "), std::string::npos) << listed;
    // An image store channel lists the protocol its configuration names.
    const size_t channel42 = listed.find("CLogicalImageStoreChannel42 (O)");
    ASSERT_NE(channel42, std::string::npos) << listed;
    EXPECT_NE(listed.find("\t\tType: ImageStore Output, Protocol: Image Store\n", channel42),
              std::string::npos)
        << listed.substr(channel42);
    EXPECT_EQ(countOf(listed, "FrameID: 1\n"), 42u) << listed;
    for (const char* leave : {"x", "x", "x", "x"})
        sim.send(leave);
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace machine_pool_console_test
