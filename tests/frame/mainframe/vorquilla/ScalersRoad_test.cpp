// Whole-program test of the scalers under E-MEM: a SetDef scaler whose
// output a suite-0 panel assigns to suite 0 and a MatchDef scaler set from
// that panel are learnt into a register of the master E-MEM, written in its
// "SetDef" and "MatchDef" sections, and recalled; a suite-1 panel's set of
// that SetDef scaler is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace scalers_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;
using namespace masteremem;

namespace {

constexpr unsigned kStateType = 18;
constexpr unsigned kUInt16Type = 2;
constexpr unsigned kUInt32Type = 3;
constexpr unsigned kNodeIPAddress = 4510;
constexpr unsigned kSuiteNumber = 4511;
// 127.0.0.2 as a node holds it, the first octet lowest.
constexpr unsigned long kSecondLoopback = 0x0200007Ful;
// The level the test gives both scaler sublevels ("MACRO").
constexpr int kLevel = 13;

unsigned long setDefDid() {
    return CDeviceID(static_cast<eSetDefID>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long matchDefDid() {
    return CDeviceID(static_cast<eMatchDef>(3), static_cast<eEMemLevel>(0)).getID();
}
// A sublevel's entry in the suite profile's level groups.
unsigned long levelEntryDid(const CDeviceID& sublevel) {
    return CDeviceID(CSuiteProfileDeviceID(sublevel)).getID();
}

class FrameSimScalers : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimScalers() { mWaitMs = 60000; }
    fs::path registerFile() const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "emems" / "EMEM005.nva";
    }
};

TEST_F(FrameSimScalers, ScalersAreLearntAndRecalledAndAnotherSuitesPanelIsRefused) {
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ScalerPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDSetDefEnable, 0, setDefDid()},
                       {kPIDMatchDefEnable, 0, matchDefDid()},
                       {kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kLevel)}}));
    // The master takes no learn while it loads the stored registers.
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    // The level changes and the learn wait for the start-up to have loaded
    // every stored file (saves start then), which on a loaded machine comes
    // long after the frame is operational: made while the loads still ran,
    // the learnt register came out without the scalers' sections.
    ASSERT_TRUE(served(
        sim, [&] { return sim.out().find("NON VOLATILE SAVES ENABLED\n") != std::string::npos; },
        framesim::kStartUpMs))
        << sim.out();
    // Output 11 gives SetDef 0 its suite; node 1 makes 127.0.0.2 a panel of
    // the second suite.
    send(setMsg(kPIDOutputOriginSuite, kStateType, CDeviceID(CCfgOutputMapID(11)).getID(), 0));
    send(setMsg32(kNodeIPAddress, kUInt32Type, CDeviceID(static_cast<CtrlPointIDType>(1)).getID(),
                  kSecondLoopback));
    send(setMsg(kSuiteNumber, kUInt16Type, CDeviceID(static_cast<CtrlPointIDType>(1)).getID(), 1));
    for (const CDeviceID& sublevel :
         {CDeviceID(static_cast<eSetDefEmem>(0), static_cast<eEMemLevel>(1)),
          CDeviceID(static_cast<eMatchDefEmem>(0), static_cast<eEMemLevel>(1))})
        send(setMsg(kPIDEMemLevel, kStateType, levelEntryDid(sublevel), kLevel));
    size_t mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(kLevel), true));
    send(setBoolMsg(kPIDSetDefEnable, setDefDid(), true));
    send(setBoolMsg(kPIDMatchDefEnable, matchDefDid(), true));
    ASSERT_NE(seen(sim, enableIssue(kLevel, true), mark), std::string::npos) << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kPIDSetDefEnable, setDefDid(), true), mark), std::string::npos)
        << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kPIDMatchDefEnable, matchDefDid(), true), mark),
              std::string::npos)
        << sim.out();

    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    std::string text;
    ASSERT_TRUE(served(
        sim,
        [&] {
            text = readText(registerFile());
            return text.find("<SetDef ") != std::string::npos &&
                   text.find("<MatchDef ") != std::string::npos &&
                   text.rfind('>') + 2 >= text.size();
        },
        90000))
        << text << sim.out();
    EXPECT_NE(text.find("SetDefEnable"), std::string::npos) << text;
    EXPECT_NE(text.find("MatchDefEnable"), std::string::npos) << text;

    mark = mIssued.size();
    send(setBoolMsg(kPIDSetDefEnable, setDefDid(), false));
    send(setBoolMsg(kPIDMatchDefEnable, matchDefDid(), false));
    ASSERT_NE(seen(sim, boolIssue(kPIDSetDefEnable, setDefDid(), false), mark), std::string::npos)
        << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kPIDMatchDefEnable, matchDefDid(), false), mark),
              std::string::npos)
        << sim.out();
    mark = mIssued.size();
    send(recallMsg(5));
    EXPECT_NE(seen(sim, boolIssue(kPIDSetDefEnable, setDefDid(), true), mark), std::string::npos)
        << sim.out();
    EXPECT_NE(seen(sim, boolIssue(kPIDMatchDefEnable, matchDefDid(), true), mark),
              std::string::npos)
        << sim.out();

    // The second suite's panel may not change suite 0's SetDef output.
    Panel other("127.0.0.2");
    ASSERT_TRUE(other.ok());
    const uint16_t port = framesim::connectPanel(other, sim, "OtherSuitePanel");
    ASSERT_NE(port, 0) << sim.out();
    const size_t from = sim.out().size();
    ASSERT_TRUE(other.send(port, setBoolMsg(kPIDSetDefEnable, setDefDid(), false)));
    EXPECT_TRUE(sim.waitFor("Menu NOT in the same suite as SetDef output!", from, 30000))
        << sim.out().substr(from);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace scalers_road_test
