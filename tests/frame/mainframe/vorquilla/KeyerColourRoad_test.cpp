// Whole-program test of a keyer's video processing and colour correction as
// a panel reaches them: ME1 keyer 1's chroma gain spreads over its Cb and Cr
// gains, and NaN or infinite values are refused, the old values staying.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace keyer_colour_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDChromaGain = 4959;
constexpr unsigned kPIDCbGain = 4961;
constexpr unsigned kPIDCbOffset = 4962;
constexpr unsigned kPIDCrGain = 4963;
constexpr unsigned kPIDRedGain = 6100;
constexpr unsigned kPIDGreenGain = 6102;
constexpr unsigned kPIDCoupledWithRed = 6116;
constexpr unsigned kEIDCorrectorReset = 1230;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kPIDAutoSetupX = 4421;
constexpr unsigned kPIDVideoAspect = 5158;
constexpr unsigned kTypeState = 18;
constexpr unsigned kTypeScreenUnit = 16;
constexpr unsigned kTypeFloat = 5;      // what panels send
constexpr unsigned kTypePercent = 14;   // what the gains issue
constexpr unsigned kTypeSPercent = 17;  // and the offsets

unsigned long keyer1() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
}

unsigned long bits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

Bytes set(unsigned pid, float v) {
    return setMsg32(pid, kTypeFloat, keyer1(), bits(v));
}

Bytes shows(unsigned pid, float v, unsigned type = kTypePercent) {
    Bytes value;
    put32(value, bits(v));
    return issueOf(pid, keyer1(), type, value);
}

using FrameSimKeyerColour = framesim::FrameSimPanelDiskTest;

// The panel reaches ME1 keyer 1's video processor and colour corrector
// through the keyer's device.
TEST_F(FrameSimKeyerColour, ChromaGainCouplesCbAndCrAndNonFiniteValuesAreRefused) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "KeyerColourPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDChromaGain, 0, keyer1()},
                       {kPIDCbGain, 0, keyer1()},
                       {kPIDCbOffset, 0, keyer1()},
                       {kPIDCrGain, 0, keyer1()},
                       {kPIDRedGain, 0, keyer1()}}));
    ASSERT_NE(seen(sim, shows(kPIDCbGain, 1.0f)), std::string::npos) << mIssued.hex(0);

    size_t mark = mIssued.size();
    send(set(kPIDCbGain, 1.9f));
    send(set(kPIDCrGain, 1.5f));
    send(set(kPIDChromaGain, 1.7f));
    ASSERT_NE(seen(sim, shows(kPIDCrGain, 1.5f), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, shows(kPIDChromaGain, 1.7f), mark), std::string::npos);

    // A step of 0.2: Cb meets 2.0, Cr takes what keeps the mean on 1.9.
    mark = mIssued.size();
    send(set(kPIDChromaGain, 1.9f));
    ASSERT_NE(seen(sim, shows(kPIDCbGain, 2.0f), mark), std::string::npos) << mIssued.hex(mark);
    const float cr = 2.0f * 1.9f - 2.0f;
    ASSERT_NE(seen(sim, shows(kPIDCrGain, cr), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NEAR(cr, 1.8f, 1e-6);

    // NaN and infinities are refused; a later set shows and nothing of them.
    mark = mIssued.size();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    send(set(kPIDCbGain, nan));
    send(set(kPIDChromaGain, inf));
    send(set(kPIDRedGain, nan));
    send(set(kPIDRedGain, -inf));
    send(set(kPIDCbOffset, 0.5f));
    ASSERT_NE(seen(sim, shows(kPIDCbOffset, 0.5f, kTypeSPercent), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_EQ(mIssued.find(shows(kPIDCbGain, nan), mark), std::string::npos);
    EXPECT_EQ(mIssued.find(shows(kPIDChromaGain, 2.0f), mark), std::string::npos);
    EXPECT_EQ(mIssued.find(shows(kPIDRedGain, 2.0f), mark), std::string::npos);
    EXPECT_EQ(mIssued.find(shows(kPIDRedGain, 0.0f), mark), std::string::npos);
    EXPECT_TRUE(sim.alive());
}

// The surface's panel profile couples green and blue with red for ME1
// keyer 1's corrector; the corrector's reset event takes red and what moves
// with it back to unity; a register learned on ME1's level brings the video
// processor's Cb gain back on recall.
TEST_F(FrameSimKeyerColour, APanelProfileCouplesTheCorrectorAndARegisterKeepsTheColour) {
    using namespace masteremem;
    const unsigned long profile = CDeviceID(static_cast<eCtrlSurface>(0)).getID();
    constexpr int kME1Level = 0;
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "KeyerColourPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDRedGain, 0, keyer1()},
                       {kPIDGreenGain, 0, keyer1()},
                       {kPIDCbGain, 0, keyer1()},
                       {kPIDCoupledWithRed, 0, profile},
                       {kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kME1Level)},
                       {kPIDAutoSetupX, 0, keyer1()}}));
    ASSERT_NE(seen(sim, issue16(kPIDCoupledWithRed, profile, kTypeUInt16, 0)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    size_t mark = mIssued.size();
    send(setMsg(kPIDCoupledWithRed, kTypeUInt16, profile, 6));
    ASSERT_NE(seen(sim, issue16(kPIDCoupledWithRed, profile, kTypeUInt16, 6), mark),
              std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(set(kPIDRedGain, 0.8f));
    ASSERT_NE(seen(sim, shows(kPIDGreenGain, 0.8f), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, shows(kPIDRedGain, 0.8f), mark), std::string::npos);

    mark = mIssued.size();
    send(eventMsg(keyer1(), kEIDCorrectorReset, {1}));
    ASSERT_NE(seen(sim, shows(kPIDRedGain, 1.0f), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, shows(kPIDGreenGain, 1.0f), mark), std::string::npos);

    // E-MEM: ME1's level learns register 5 with Cb 1.5; a recall after Cb
    // went to 1.9 brings 1.5 back.
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(kME1Level), true));
    ASSERT_NE(seen(sim, enableIssue(kME1Level, true), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    send(set(kPIDCbGain, 1.5f));
    ASSERT_NE(seen(sim, shows(kPIDCbGain, 1.5f), mark), std::string::npos) << mIssued.hex(mark);
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(set(kPIDCbGain, 1.9f));
    ASSERT_NE(seen(sim, shows(kPIDCbGain, 1.9f), mark), std::string::npos) << mIssued.hex(mark);
    mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_NE(seen(sim, shows(kPIDCbGain, 1.5f), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The frame turns 4:3: the chroma keyer's auto-setup cursor keeps its
    // place on the screen, 2.0 of 16 becoming 0.5 of 4.
    const unsigned long config =
        CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();
    mark = mIssued.size();
    send(set(kPIDAutoSetupX, 2.0f));
    ASSERT_NE(seen(sim, shows(kPIDAutoSetupX, 2.0f, kTypeScreenUnit), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(setMsg(kPIDVideoAspect, kTypeState, config, 0));
    ASSERT_NE(seen(sim, shows(kPIDAutoSetupX, 0.5f, kTypeScreenUnit), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace keyer_colour_road_test
