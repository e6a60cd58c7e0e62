// Whole-program test of the transitions: a panel runs an auto transition
// on ME1's partition 0 and sees TransInProcess go on and off and the A and
// B backgrounds exchange their sources; it sets the next-transition
// elements and sees them kept to nine bits, and sets invalid key orders
// and the NAM user transition type and sees nothing of them; a cut ends a
// running transition at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace transition_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDTransitionElements = 4434;
constexpr unsigned kPIDCurrentKeyPriority = 4436;
constexpr unsigned kPIDTransInProcess = 4459;
constexpr unsigned kPIDPstBlkState = 4440;
constexpr unsigned kPIDUserTransitionType = 5138;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeUInt32 = 3;
constexpr unsigned kTypeState = 18;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kEventAutoTrans = 67;
constexpr unsigned kEventCut = 68;
constexpr unsigned kEventPstblk = 84;

unsigned long bkgd(unsigned b) {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long userTransition(unsigned n) {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eUserTransID>(n))
        .getID();
}
Bytes front(unsigned b, unsigned source) {
    return issue16(kPIDBusSourceFront, bkgd(b), kTypeUInt16, source);
}
Bytes inProcess(bool on) {
    return boolIssue(kPIDTransInProcess, partition(), on);
}
Bytes pstblk(unsigned state) {
    return issue16(kPIDPstBlkState, partition(), kTypeState, state);
}
Bytes priority(unsigned long order) {
    Bytes v;
    put32(v, order);
    return issueOf(kPIDCurrentKeyPriority, partition(), kTypeUInt32, v);
}

// Every value of a float parameter's issues from `from` on, in order.
std::vector<float> floatsIssued(const IssueLog& log, unsigned pid, unsigned long did, size_t from) {
    Bytes head;
    put16(head, pid);
    put16(head, 0);
    put32(head, did);
    std::vector<float> values;
    const Bytes& b = log.bytes();
    for (size_t at = log.find(head, from); at != std::string::npos;
         at = log.find(head, at + head.size())) {
        const size_t v = at + head.size() + 4;
        if (v + 4 > b.size() || b[at + head.size()] != 0 || b[at + head.size() + 1] != 4)
            continue;
        const uint32_t bits = (uint32_t(b[v]) << 24) | (uint32_t(b[v + 1]) << 16) |
                              (uint32_t(b[v + 2]) << 8) | uint32_t(b[v + 3]);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(f);
    }
    return values;
}

unsigned long bitsOf(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
Bytes floatIssue(unsigned pid, unsigned long did, float v) {
    Bytes value;
    put32(value, bitsOf(v));
    return issueOf(pid, did, 5, value);
}

using FrameSimTransition = framesim::FrameSimPanelDiskTest;

// Output A's next-stack line of ME1's mixer "Stack" display.
std::string nextStackA(FrameSim& sim) {
    if (!framesim::toMEFpga(sim, "Me1_Mixer"))
        return "";
    const std::string shown = framesim::runEntry(sim, "Stack", "A N", "A Nxt");
    const size_t at = shown.find("A Nxt");
    return at == std::string::npos ? shown : shown.substr(at, shown.find('\n', at) - at);
}

TEST_F(FrameSimTransition, APanelRunsTransitionsOnAPartition) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TransitionPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDBusSourceFront, 0, bkgd(0)},
                       {kPIDBusSourceFront, 0, bkgd(1)},
                       {kPIDTransInProcess, 0, partition()},
                       {kPIDTransitionElements, 0, partition()},
                       {kPIDCurrentKeyPriority, 0, partition()},
                       {kPIDPstBlkState, 0, partition()},
                       {kPIDUserTransitionType, 0, userTransition(0)},
                       {kStatusMessage, 0, CSuiteStatusIOCServices::suiteStateDID().getID()}}));
    ASSERT_NE(seen(sim, inProcess(false)), std::string::npos) << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, priority(0x543210)), std::string::npos) << mIssued.hex(0);

    size_t mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(0), 741));
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(1), 742));
    ASSERT_NE(seen(sim, front(0, 741), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, front(1, 742), mark), std::string::npos) << mIssued.hex(mark);

    // An auto transition of 1 s: in process, then done with A and B
    // exchanged.
    mark = mIssued.size();
    send(eventMsg(partition(), kEventAutoTrans, {}));
    const size_t started = seen(sim, inProcess(true), mark);
    ASSERT_NE(started, std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, inProcess(false), started), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, front(0, 742), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, front(1, 741), mark), std::string::npos) << mIssued.hex(mark);

    // Preset black at a limit arms the first transition; a cut runs it and
    // arms the second; another cut ends it.
    mark = mIssued.size();
    send(eventMsg(partition(), kEventPstblk, {}));
    ASSERT_NE(seen(sim, pstblk(1), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    send(eventMsg(partition(), kEventCut, {}));
    const size_t second = seen(sim, pstblk(3), mark);
    ASSERT_NE(second, std::string::npos) << mIssued.hex(mark);
    send(eventMsg(partition(), kEventCut, {}));
    ASSERT_NE(seen(sim, pstblk(0), second), std::string::npos) << mIssued.hex(mark);

    // A second panel of the suite watches the same status line.
    Panel bystander;
    ASSERT_TRUE(bystander.ok());
    const uint16_t bystanderPort = framesim::connectSubscribed(
        bystander, sim, "BystanderPanel",
        {subscribeMsg(3, 0x0103, 0x0003,
                      {{kPIDTransitionElements, 0, partition()},
                       {kStatusMessage, 0, CSuiteStatusIOCServices::suiteStateDID().getID()}})});
    ASSERT_NE(bystanderPort, 0) << sim.out();
    IssueLog bystanderIssued;
    auto bystanderSees = [&](const Bytes& what, size_t from) {
        return bystanderIssued.seen(bystander, what, from, mWaitMs, [&] { sim.takeOutput(); });
    };

    // Elements keep nine bits; invalid key orders and NAM are refused.
    mark = mIssued.size();
    send(setMsg32(kPIDCurrentKeyPriority, kTypeUInt32, partition(), 0x111111));
    send(setMsg32(kPIDCurrentKeyPriority, kTypeUInt32, partition(), 0));
    send(setMsg32(kPIDCurrentKeyPriority, kTypeUInt32, partition(), 0xFFFFFF));
    send(setMsg(kPIDUserTransitionType, kTypeState, userTransition(0), 102));
    send(setMsg(kPIDTransitionElements, kTypeUInt16, partition(), 0xFFFF));
    ASSERT_NE(seen(sim, issue16(kPIDTransitionElements, partition(), kTypeUInt16, 511), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    for (unsigned long order : {0x012345ul, 0x111111ul, 0ul, 0xFFFFFFul})
        EXPECT_EQ(mIssued.find(priority(order), mark), std::string::npos) << order;
    EXPECT_EQ(
        mIssued.find(issue16(kPIDUserTransitionType, userTransition(0), kTypeState, 102), mark),
        std::string::npos);
    // The refusal is told to the panel that asked.
    EXPECT_NE(seenText(sim, "NAM not supported in this release", mark), std::string::npos)
        << mIssued.hex(mark);
    // ... and to no other: the bystander hears the elements change and its
    // own later set, but not the refusal, which would have reached it first.
    ASSERT_NE(bystanderSees(issue16(kPIDTransitionElements, partition(), kTypeUInt16, 511), 0),
              std::string::npos)
        << bystanderIssued.hex(0);
    ASSERT_TRUE(bystander.send(bystanderPort,
                               setMsg(kPIDTransitionElements, kTypeUInt16, partition(), 3)));
    ASSERT_NE(bystanderSees(issue16(kPIDTransitionElements, partition(), kTypeUInt16, 3),
                            0),
              std::string::npos)
        << bystanderIssued.hex(0);
    EXPECT_EQ(bystanderIssued.find(std::string("NAM not supported"), 0), std::string::npos)
        << bystanderIssued.hex(0);
    // A valid order takes.
    send(setMsg32(kPIDCurrentKeyPriority, kTypeUInt32, partition(), 0x012345));
    ASSERT_NE(seen(sim, priority(0x012345), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

// An auto transition of 1 s steps the ramp by whole fields (1/60) and holds
// while paused; a key mix of 10 fields steps its key ramp by tenths with
// the key's air state following.
TEST_F(FrameSimTransition, RampsStepByTheFieldPauseAndResumeAndAKeyMixes) {
    constexpr unsigned kPIDMainRamp = 4454;
    constexpr unsigned kPIDAutoTransitionRate = 4432;
    constexpr unsigned kPIDKeyAirState = 4442;
    constexpr unsigned kTypeFloat = 5;
    const unsigned long keyer =
        CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
    const unsigned long other =
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(1), static_cast<eEMemLevel>(0))
            .getID();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RampPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDMainRamp, 0, partition()},
                       {kPIDTransInProcess, 0, partition()},
                       {kPIDAutoTransitionRate, 0, partition()},
                       {kPIDMainRamp, 0, keyer},
                       {kPIDKeyAirState, 0, keyer},
                       {kPIDAutoTransitionRate, 0, keyer},
                       {kPIDTransitionElements, 0, partition()},
                       {kPIDTransitionElements, 0, other}}));
    ASSERT_NE(seen(sim, inProcess(false)), std::string::npos) << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    send(setMsg32(kPIDAutoTransitionRate, kTypeFloat, partition(), bitsOf(1.0f)));
    send(setMsg32(kPIDAutoTransitionRate, kTypeFloat, keyer, bitsOf(10.0f / 60.0f)));
    ASSERT_NE(seen(sim, floatIssue(kPIDAutoTransitionRate, partition(), 1.0f)), std::string::npos)
        << mIssued.hex(0);

    // Run, pause after the ramp has moved, hold, resume to the end.
    mark = mIssued.size();
    send(eventMsg(partition(), kEventAutoTrans, {}));
    ASSERT_NE(seen(sim, inProcess(true), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_TRUE(served(sim, [&] {
        return floatsIssued(mIssued, kPIDMainRamp, partition(), mark).size() >= 5;
    })) << mIssued.hex(mark);
    send(eventMsg(partition(), kEventAutoTrans, {}));
    // Twenty round trips of a set on the other partition, each answered on
    // a later field: the paused ramp issues nothing after the first two.
    size_t paused = mIssued.size();
    for (int i = 0; i < 20; ++i) {
        const size_t at = mIssued.size();
        const unsigned v = (i % 2) ? 1u : 3u;
        send(setMsg(kPIDTransitionElements, kTypeUInt16, other, v));
        ASSERT_NE(seen(sim, issue16(kPIDTransitionElements, other, kTypeUInt16, v), at),
                  std::string::npos);
        if (i == 1)
            paused = mIssued.size();
    }
    EXPECT_TRUE(floatsIssued(mIssued, kPIDMainRamp, partition(), paused).empty())
        << mIssued.hex(paused);
    send(eventMsg(partition(), kEventAutoTrans, {}));
    ASSERT_NE(seen(sim, inProcess(false), paused), std::string::npos) << mIssued.hex(paused);
    const std::vector<float> steps = floatsIssued(mIssued, kPIDMainRamp, partition(), mark);
    ASSERT_GE(steps.size(), 10u);
    float last = 0.0f;
    for (float v : steps) {
        EXPECT_NEAR(v * 60.0f, std::round(v * 60.0f), 1e-3f) << v;
        if (v != 0.0f) {
            EXPECT_GE(v, last);
            last = v;
        }
    }
    EXPECT_GE(last, 59.0f / 60.0f - 1e-4f);

    // A cut ends a running transition within a few fields, far short of
    // the second the auto transition would take. Counted from the cut's
    // acknowledgement: a cut that waits for the scheduler on a loaded
    // machine lets the ramp run on meanwhile.
    mark = mIssued.size();
    send(eventMsg(partition(), kEventAutoTrans, {}));
    ASSERT_NE(seen(sim, inProcess(true), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_TRUE(served(sim, [&] {
        return floatsIssued(mIssued, kPIDMainRamp, partition(), mark).size() >= 5;
    })) << mIssued.hex(mark);
    constexpr unsigned kCutReturnID = 0x6C68;
    const size_t sent = mIssued.size();
    send(eventMsg(partition(), kEventCut, {}, kCutReturnID));
    const size_t cut = seen(sim, returnIDAckHead(kCutReturnID), sent);
    ASSERT_NE(cut, std::string::npos) << mIssued.hex(sent);
    const size_t ended = seen(sim, inProcess(false), sent);
    ASSERT_NE(ended, std::string::npos) << mIssued.hex(cut);
    const std::vector<float> afterCut = floatsIssued(mIssued, kPIDMainRamp, partition(), cut);
    EXPECT_LT(afterCut.size(), 10u) << mIssued.hex(cut);

    // The key mix.
    mark = mIssued.size();
    send(eventMsg(keyer, kEventAutoTrans, {}));
    ASSERT_NE(seen(sim, issue16(kPIDKeyAirState, keyer, kTypeState, 2), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_TRUE(served(sim, [&] {
        const auto v = floatsIssued(mIssued, kPIDMainRamp, keyer, mark);
        return !v.empty() && v.back() == 1.0f;
    })) << mIssued.hex(mark);
    const std::vector<float> key = floatsIssued(mIssued, kPIDMainRamp, keyer, mark);
    for (float v : key)
        EXPECT_NEAR(v * 10.0f, std::round(v * 10.0f), 1e-3f) << v;
    EXPECT_GE(key.size(), 3u);
    EXPECT_TRUE(sim.alive());
}

// A panel's lever, enabled, moves to its position over three fields.
// The issue pass polls apart from the field: it may take two of the
// lever's steps in one issue, and may issue a field's lever before the
// ramp that field set. So the steps are checked as values of the three-field
// path, and a value at rest only once both lever and ramp have issued it.
TEST_F(FrameSimTransition, APanelsLeverSmoothsTowardsItsPositionAndDrivesTheRamp) {
    constexpr unsigned kPIDLeverArm = 4435;
    constexpr unsigned kPIDLeverArmEnable = 4445;
    constexpr unsigned kPIDMainRamp = 4454;
    constexpr unsigned kPIDMainRampStatus = 4455;
    constexpr unsigned kTypeFloat = 5;
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "LeverPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDLeverArm, 0, partition()},
                       {kPIDLeverArmEnable, 0, partition()},
                       {kPIDMainRamp, 0, partition()},
                       {kPIDMainRampStatus, 0, partition()},
                       {kPIDTransInProcess, 0, partition()}}));
    ASSERT_NE(seen(sim, inProcess(false)), std::string::npos) << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    send(setBoolMsg(kPIDLeverArmEnable, partition(), true));
    ASSERT_NE(seen(sim, boolIssue(kPIDLeverArmEnable, partition(), true), mark), std::string::npos)
        << mIssued.hex(mark);
    auto lastIs = [](const std::vector<float>& v, float target) {
        return !v.empty() && std::fabs(v.back() - target) < 1e-4f;
    };
    auto leverReaches = [&](float target, size_t from) {
        return served(sim, [&] {
            return lastIs(floatsIssued(mIssued, kPIDLeverArm, partition(), from), target);
        });
    };
    // Each value issued is one of the path's steps (tenths from 0 towards
    // 0.3), in order, at most one per field.
    auto onThePath = [](const std::vector<float>& v) {
        testing::AssertionResult ok = v.empty() || v.size() > 3
                                          ? testing::AssertionFailure() << v.size() << " values"
                                          : testing::AssertionSuccess();
        float last = 0.0f;
        for (float x : v) {
            if (std::fabs(x * 10.0f - std::round(x * 10.0f)) > 1e-3f || x <= last + 1e-6f ||
                x > 0.3f + 1e-4f)
                ok = testing::AssertionFailure() << "step " << x << " after " << last;
            last = x;
        }
        return ok;
    };
    mark = mIssued.size();
    send(setMsg32(kPIDLeverArm, kTypeFloat, partition(), bitsOf(0.3f)));
    ASSERT_TRUE(leverReaches(0.3f, mark)) << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(onThePath(floatsIssued(mIssued, kPIDLeverArm, partition(), mark)))
        << mIssued.hex(mark);
    // A lever catches the ramp only by crossing it or by resting with it at
    // 0; whether the first move caught it depends on whether a field saw the
    // new panel's lever at rest. Back at 0 both rest together either way:
    // the ramp's last issue (its first, when it never moved) reads 0.
    mark = mIssued.size();
    send(setMsg32(kPIDLeverArm, kTypeFloat, partition(), bitsOf(0.0f)));
    ASSERT_TRUE(served(sim, [&] {
        return lastIs(floatsIssued(mIssued, kPIDLeverArm, partition(), mark), 0.0f) &&
               lastIs(floatsIssued(mIssued, kPIDMainRamp, partition(), 0), 0.0f);
    })) << mIssued.hex(mark);
    mark = mIssued.size();
    send(setMsg32(kPIDLeverArm, kTypeFloat, partition(), bitsOf(0.3f)));
    ASSERT_TRUE(served(
        sim, [&] { return lastIs(floatsIssued(mIssued, kPIDMainRamp, partition(), mark), 0.3f); }))
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(onThePath(floatsIssued(mIssued, kPIDMainRamp, partition(), mark)))
        << mIssued.hex(mark);
    // A ramp set from outside leaves the lever behind: the panel reads the
    // ramp above its lever, and the ramp stays where it was set.
    mark = mIssued.size();
    send(setMsg32(kPIDMainRamp, kTypeFloat, partition(), bitsOf(0.7f)));
    send(setMsg32(kPIDLeverArm, kTypeFloat, partition(), bitsOf(0.2f)));
    ASSERT_TRUE(leverReaches(0.2f, mark)) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, issue16(kPIDMainRampStatus, partition(), kTypeState, 2), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // A lever that drove it would leave it at 0.2.
    EXPECT_TRUE(served(sim, [&] {
        return lastIs(floatsIssued(mIssued, kPIDMainRamp, partition(), mark), 0.7f);
    })) << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

// A keyer's show key reaches the outputs while the key is off air: the
// key ramp the hardware reads stands at full, so the key's mix register
// reads as on air, and output A's next stack changes; show key off gives
// both back.
TEST_F(FrameSimTransition, ShowKeyReachesTheMixerWhileTheKeyIsOffAir) {
    constexpr unsigned kPIDShowKeyOn = 4032;
    const unsigned long keyer1 =
        CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ShowKeyPanel"));
    ASSERT_TRUE(framesim::meBoardsQuickStarted(sim));
    send(subscribeMsg(3, 0x0102, 0x0002, {{kPIDShowKeyOn, 0, keyer1}}));
    ASSERT_NE(seen(sim, boolIssue(kPIDShowKeyOn, keyer1, false)), std::string::npos)
        << mIssued.hex(0);
    // Key 1's mix sits at byte 428 of the mixer image, behind base + 0x1000.
    constexpr unsigned kKeyMix = 0x1000 + 428;
    constexpr const char* kOnAir = "00002400";
    ASSERT_TRUE(framesim::toMEFpga(sim, "Me1_Mixer"));
    const std::string offAir = framesim::peekLong(sim, kKeyMix);
    ASSERT_EQ(offAir.size(), 8u) << offAir;
    ASSERT_NE(offAir, kOnAir);
    const std::string nextBefore = nextStackA(sim);
    ASSERT_NE(nextBefore.find("A Nxt"), std::string::npos) << nextBefore;

    size_t mark = mIssued.size();
    send(setBoolMsg(kPIDShowKeyOn, keyer1, true));
    ASSERT_NE(seen(sim, boolIssue(kPIDShowKeyOn, keyer1, true), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(framesim::registerShows(sim, "Me1_Mixer", kKeyMix, kOnAir)) << sim.out();
    EXPECT_NE(nextStackA(sim), nextBefore);

    mark = mIssued.size();
    send(setBoolMsg(kPIDShowKeyOn, keyer1, false));
    ASSERT_NE(seen(sim, boolIssue(kPIDShowKeyOn, keyer1, false), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(framesim::registerShows(sim, "Me1_Mixer", kKeyMix, offAir)) << sim.out();
    EXPECT_EQ(nextStackA(sim), nextBefore);
}

// The M/E's menus hang under the suite container's M/E entries: ME1's
// mode menu, its partition's and through that the main ramp's.
TEST_F(FrameSimTransition, TheConsoleReachesTheModeAndMainRampMenus) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "MenuPanel"));
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "18", " [1] ME1 ")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "1", " [27] MEMode ")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "27", " MEMode Feature Tests-Monitoring is ")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "x", " [18] Partition 1 ")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "18", "ME Partition Tests\n")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "3", "Main Ramp Tests\n")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "x", "ME Partition Tests\n")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "x", " [27] MEMode ")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "x", " [12] BkgGen 1 ")) << sim.out();
    sim.send("x");
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace transition_road_test
