// Whole-program test of chained transitions and saved user transitions: the
// suite profile puts ME1 and ME2 keyer 1 in one key chain and a key cut on
// one cuts both; a background chain makes ME2's main ramp follow ME1's
// auto transition and end with it; the user transitions a panel sets on
// ME1 are written to their non-volatile file and are back after a restart.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace chain_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDAutoTransitionRate = 4432;
constexpr unsigned kPIDTransitionType = 4433;
constexpr unsigned kPIDTransitionElements = 4434;
constexpr unsigned kPIDKeyAirState = 4442;
constexpr unsigned kPIDTransitionPoint1 = 5133;
constexpr unsigned kPIDMEKeyChain = 5165;
constexpr unsigned kPIDMEBkdChain = 5167;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeState = 18;
constexpr unsigned kEventAutoTrans = 67;
constexpr unsigned kEventCut = 68;

unsigned long keyer(eLogicalMEId me, int k) {
    return CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}
unsigned long meDid(eLogicalMEId me) {
    return CDeviceID(me, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2))
        .getID();
}
unsigned long profile(unsigned long did) {
    return CDeviceID(CSuiteProfileDeviceID(CDeviceID(did))).getID();
}
unsigned long bkgd(eLogicalMEId me, unsigned b) {
    return CDeviceID(me, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition(eLogicalMEId me) {
    return CDeviceID(me, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long userTransition(unsigned n) {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eUserTransID>(n))
        .getID();
}
unsigned long bits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
Bytes floatIssue(unsigned pid, unsigned long did, float v) {
    Bytes value;
    put32(value, bits(v));
    return issueOf(pid, did, kTypeFloat, value);
}
Bytes front(eLogicalMEId me, unsigned b, unsigned source) {
    return issue16(kPIDBusSourceFront, bkgd(me, b), kTypeUInt16, source);
}

class FrameSimChain : public framesim::FrameSimPanelDiskTest {
protected:
    fs::path nv() const { return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV"; }
    // The committed copy only: "b" may be a save still being written.
    std::string userTransitionsFile() const { return readText(nv() / "UserTrns.nva"); }
};

// A key cut on one keyer of a key chain cuts both chained keyers on the
// next dominant field; a background chain carries ME2 through ME1's auto
// transition to the same end, ME2's A and B exchanging as ME1's do.
TEST_F(FrameSimChain, KeyAndBackgroundChainsRunAcrossMEs) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ChainPanel"));
    const eLogicalMEId me1 = kLogicalME1;
    const eLogicalMEId me2 = kLogicalME2;
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDKeyAirState, 0, keyer(me1, 0)},
                       {kPIDKeyAirState, 0, keyer(me2, 0)},
                       {kPIDBusSourceFront, 0, bkgd(me1, 0)},
                       {kPIDBusSourceFront, 0, bkgd(me1, 1)},
                       {kPIDBusSourceFront, 0, bkgd(me2, 0)},
                       {kPIDBusSourceFront, 0, bkgd(me2, 1)}}));
    ASSERT_NE(seen(sim, issue16(kPIDKeyAirState, keyer(me2, 0), kTypeState, 0)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    send(setMsg(kPIDMEKeyChain, kTypeState, profile(keyer(me1, 0)), 1));
    send(setMsg(kPIDMEKeyChain, kTypeState, profile(keyer(me2, 0)), 1));
    size_t mark = mIssued.size();
    send(eventMsg(keyer(me1, 0), kEventCut, {}));
    ASSERT_NE(seen(sim, issue16(kPIDKeyAirState, keyer(me1, 0), kTypeState, 2), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, issue16(kPIDKeyAirState, keyer(me2, 0), kTypeState, 2), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // Cut again from the other M/E: both go off.
    mark = mIssued.size();
    send(eventMsg(keyer(me2, 0), kEventCut, {}));
    ASSERT_NE(seen(sim, issue16(kPIDKeyAirState, keyer(me1, 0), kTypeState, 0), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, issue16(kPIDKeyAirState, keyer(me2, 0), kTypeState, 0), mark),
              std::string::npos);

    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(me1, 0), 741));
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(me1, 1), 742));
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(me2, 0), 751));
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(me2, 1), 752));
    mark = mIssued.size();
    ASSERT_NE(seen(sim, front(me2, 1, 752), mark - 0), std::string::npos) << mIssued.hex(mark);
    send(setMsg(kPIDMEBkdChain, kTypeState, profile(meDid(me1)), 1));
    send(setMsg(kPIDMEBkdChain, kTypeState, profile(meDid(me2)), 1));
    // ME1's background selected by the panel makes it the chain's lead.
    send(setMsg(kPIDTransitionElements, kTypeUInt16, partition(me1), 1));
    mark = mIssued.size();
    send(eventMsg(partition(me1), kEventAutoTrans, {}));
    ASSERT_NE(seen(sim, front(me1, 0, 742), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, front(me2, 0, 752), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, front(me2, 1, 751), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

// The user transitions of ME1's partition 0 that a panel changes reach
// "UserTrans" sections of their non-volatile file and come back after a
// restart.
TEST_F(FrameSimChain, UserTransitionsComeBackAfterARestart) {
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "UserTransPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        send(setMsg32(kPIDTransitionPoint1, kTypeFloat, userTransition(1), bits(0.25f)));
        send(setMsg32(kPIDTransitionPoint1, kTypeFloat, userTransition(5), bits(0.125f)));
        ASSERT_TRUE(served(sim,
                           [&] {
                               const std::string text = userTransitionsFile();
                               return text.find("0.25") != std::string::npos &&
                                      text.find("0.125") != std::string::npos;
                           }))
            << userTransitionsFile() << sim.out();
        const std::string text = userTransitionsFile();
        EXPECT_NE(text.find("<UserTrans ID=\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"TransitionPoint1\""), std::string::npos) << text;
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    newPanel();
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "UserTransPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDTransitionPoint1, 0, userTransition(1)},
                       {kPIDTransitionPoint1, 0, userTransition(5)},
                       {kPIDTransitionPoint1, 0, userTransition(0)}}));
    EXPECT_NE(seen(sim, floatIssue(kPIDTransitionPoint1, userTransition(1), 0.25f)),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kPIDTransitionPoint1, userTransition(5), 0.125f)),
              std::string::npos)
        << mIssued.hex(0);
    EXPECT_NE(seen(sim, floatIssue(kPIDTransitionPoint1, userTransition(0), 0.33f)),
              std::string::npos)
        << mIssued.hex(0);
    EXPECT_TRUE(sim.alive());
}

// A register learned on ME1's level keeps the transition type and the auto
// transition rate; its recall brings both back, with user transition 2's
// points on the ramp.
TEST_F(FrameSimChain, ARegisterKeepsTheTransitionTypeAndRate) {
    using namespace masteremem;
    constexpr int kME1Level = 0;
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TransitionEMemPanel"));
    const unsigned long p = partition(kLogicalME1);
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDTransitionType, 0, p},
                       {kPIDAutoTransitionRate, 0, p},
                       {kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kME1Level)}}));
    ASSERT_NE(seen(sim, issue16(kPIDTransitionType, p, kTypeState, 0)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(kME1Level), true));
    ASSERT_NE(seen(sim, enableIssue(kME1Level, true), mark), std::string::npos) << sim.out();

    mark = mIssued.size();
    send(setMsg(kPIDTransitionType, kTypeState, p, 6));
    send(setMsg32(kPIDAutoTransitionRate, kTypeFloat, p, bits(2.0f)));
    ASSERT_NE(seen(sim, issue16(kPIDTransitionType, p, kTypeState, 6), mark), std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, floatIssue(kPIDAutoTransitionRate, p, 2.0f), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    send(setMsg(kPIDTransitionType, kTypeState, p, 0));
    send(setMsg32(kPIDAutoTransitionRate, kTypeFloat, p, bits(1.0f)));
    ASSERT_NE(seen(sim, floatIssue(kPIDAutoTransitionRate, p, 1.0f), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_NE(seen(sim, issue16(kPIDTransitionType, p, kTypeState, 6), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, floatIssue(kPIDAutoTransitionRate, p, 2.0f), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace chain_road_test
