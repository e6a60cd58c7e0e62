// Whole-program test of what an E-MEM effect interpolates: register 5 holds
// three keyframes of ME1, one second apart, with keyer 1's opacity, gain and
// horizontal position and the main transition's ramp different on each.
// The panel moves the time cursor field by field over the effect and reads
// the issued values: each lies on the curve through the keyframes, and at a
// keyframe it is that keyframe's value exactly. Recalled, rewound and run, such
// an effect runs to its last keyframe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace emem_path_road_test {

using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDKeyerOpacity = 4015;
constexpr unsigned kPIDKeyerGain = 4030;
constexpr unsigned kPIDKeyHorzPosition = 4034;
constexpr unsigned kPIDMainRamp = 4454;
constexpr unsigned kPIDKeyframeCount = 5919;
constexpr unsigned kEIDInsertKf = 108;
constexpr unsigned kEIDSetCursorTime = 107;
constexpr unsigned kEIDRun = 2;
constexpr unsigned kEIDRewind = 4;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeClock = 11;
constexpr unsigned kTypePercent = 14;
// ME1's primary level.
constexpr int kME1Level = 0;
constexpr int kFieldsPerSecond = 60;

unsigned long keyer1() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
float floatOf(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

struct Param {
    const char* name;
    unsigned pid;
    unsigned long did;
    unsigned type;
    float keyframes[3];
};

// The curve path through three evenly spaced keyframes: the middle one's
// slope is half the difference of its neighbours; the first and the last
// take full tension, so their slope is 0. Between keyframes the cubic
// Hermite blend of values and slopes.
double onPath(const float (&v)[3], double time) {
    const double slope[3] = {0.0, (static_cast<double>(v[2]) - v[0]) / 2.0, 0.0};
    const int seg = time >= 1.0 ? 1 : 0;
    const double t = time - seg;
    const double h00 = 2 * t * t * t - 3 * t * t + 1;
    const double h10 = t * t * t - 2 * t * t + t;
    const double h01 = -2 * t * t * t + 3 * t * t;
    const double h11 = t * t * t - t * t;
    return h00 * v[seg] + h10 * slope[seg] + h01 * v[seg + 1] + h11 * slope[seg + 1];
}

class FrameSimEMemPath : public framesim::FrameSimPanelDiskTest {
protected:
    // The last value issued for p, if any.
    std::optional<float> lastIssued(const Param& p) const {
        Bytes head;
        put16(head, p.pid);
        put16(head, 0);
        put32(head, p.did);
        put16(head, 4);
        put16(head, p.type);
        std::optional<float> last;
        for (size_t at = mIssued.find(head); at != std::string::npos;
             at = mIssued.find(head, at + 1)) {
            if (at + head.size() + 4 > mIssued.size())
                break;
            const size_t v = at + head.size();
            last = floatOf(static_cast<uint32_t>(mIssued[v]) << 24 |
                           static_cast<uint32_t>(mIssued[v + 1]) << 16 |
                           static_cast<uint32_t>(mIssued[v + 2]) << 8 | mIssued[v + 3]);
        }
        return last;
    }
    void emem(FrameSim& sim, const Bytes& msg) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }
    // A value the parameter holds already is not issued again.
    void set(FrameSim& sim, const Param& p, float v) {
        const size_t mark = mIssued.size();
        send(setMsg32(p.pid, kTypeFloat, p.did, bitsOf(v)));
        ASSERT_TRUE(served(sim,
                           [&] {
                               const std::optional<float> now = lastIssued(p);
                               return now && bitsOf(*now) == bitsOf(v);
                           }))
            << p.name << " " << mIssued.hex(mark) << sim.out();
    }
    // Waits until the last issued value of every parameter is within
    // tolerance of the path at time; exactly the keyframe's value when
    // `exact`.
    void expectOnPath(FrameSim& sim, const Param (&params)[4], double time, bool exact) {
        auto matches = [&](const Param& p) {
            const std::optional<float> v = lastIssued(p);
            if (!v)
                return false;
            if (exact)
                return bitsOf(*v) == bitsOf(p.keyframes[static_cast<int>(std::lround(time))]);
            // The frame computes in single precision; the wire carries it.
            return std::fabs(static_cast<double>(*v) - onPath(p.keyframes, time)) <= 2e-5;
        };
        const bool all = served(sim, [&] {
            for (const Param& p : params)
                if (!matches(p))
                    return false;
            return true;
        });
        if (all)
            return;
        std::string report;
        for (const Param& p : params) {
            const std::optional<float> v = lastIssued(p);
            report += std::string(p.name) + " issued " + (v ? std::to_string(*v) : "nothing") +
                      ", path " + std::to_string(onPath(p.keyframes, time)) + "; ";
        }
        FAIL() << "at " << time << " s: " << report;
    }
};

TEST_F(FrameSimEMemPath, KeyerAndMainRampFollowThePathFieldByField) {
    const Param params[4] = {
        {"KeyerOpacity", kPIDKeyerOpacity, keyer1(), kTypePercent, {1.0f, 0.4f, 0.7f}},
        {"KeyerGain", kPIDKeyerGain, keyer1(), kTypePercent, {1.0f, 1.6f, 0.5f}},
        {"KeyHorzPosition", kPIDKeyHorzPosition, keyer1(), kTypeClock, {0.0f, 2.0f, -1.0f}},
        {"MainRamp", kPIDMainRamp, partition(), kTypePercent, {0.2f, 0.8f, 0.5f}},
    };
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EMemPathPanel"));
    std::vector<Entry> subs = {{kEMemCmdStatus, 0, masterDid()},
                               {kEMemDiskLoad, 0, masterDid()},
                               {kEmemEnableGroup, 0, levelDid(kME1Level)},
                               {kPIDKeyframeCount, 0, masterDid()}};
    for (const Param& p : params)
        subs.push_back({p.pid, 0, p.did});
    send(subscribeMsg(3, 0x0102, 0x0001, subs));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setBoolMsg(kEmemEnableGroup, levelDid(kME1Level), true));
    ASSERT_NE(seen(sim, enableIssue(kME1Level, true)), std::string::npos) << mIssued.hex(0);

    // Keyframe 1 is learnt, 2 and 3 inserted after it, each with its values.
    for (int kf = 0; kf < 3; ++kf) {
        for (const Param& p : params)
            ASSERT_NO_FATAL_FAILURE(set(sim, p, p.keyframes[kf]));
        ASSERT_NO_FATAL_FAILURE(
            emem(sim, kf == 0 ? learnMsg(5) : eventMsg(masterDid(), kEIDInsertKf, {1})));
    }
    const Bytes three = {0, 3};
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(issueOf(kPIDKeyframeCount, masterDid(), 2, three)) != std::string::npos;
    })) << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(emem(sim, recallMsg(5)));

    // Every field of the two seconds, from keyframe 1 to keyframe 3.
    for (int field = 0; field <= 2 * kFieldsPerSecond; ++field) {
        const double time = static_cast<double>(field) / kFieldsPerSecond;
        Bytes at = {2};
        put32(at, bitsOf(static_cast<float>(time)));
        ASSERT_NO_FATAL_FAILURE(emem(sim, eventMsg(masterDid(), kEIDSetCursorTime, at)));
        ASSERT_NO_FATAL_FAILURE(expectOnPath(sim, params, time, field % kFieldsPerSecond == 0));
    }
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// A recalled three-keyframe effect, rewound and run from a panel, runs to
// its last keyframe.
TEST_F(FrameSimEMemPath, ARecalledEffectRewoundAndRunReachesItsLastKeyframe) {
    const Param opacity = {
        "KeyerOpacity", kPIDKeyerOpacity, keyer1(), kTypePercent, {1.0f, 0.4f, 0.7f}};
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EMemRunPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kME1Level)},
                       {kPIDKeyframeCount, 0, masterDid()},
                       {opacity.pid, 0, opacity.did}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, 60000), std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setBoolMsg(kEmemEnableGroup, levelDid(kME1Level), true));
    ASSERT_NE(seen(sim, enableIssue(kME1Level, true)), std::string::npos) << mIssued.hex(0);
    for (int kf = 0; kf < 3; ++kf) {
        ASSERT_NO_FATAL_FAILURE(set(sim, opacity, opacity.keyframes[kf]));
        ASSERT_NO_FATAL_FAILURE(
            emem(sim, kf == 0 ? learnMsg(5) : eventMsg(masterDid(), kEIDInsertKf, {1})));
    }
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(issueOf(kPIDKeyframeCount, masterDid(), 2, {0, 3})) !=
               std::string::npos;
    })) << mIssued.hex(0);
    // Off the effect's values, so that the recall shows.
    ASSERT_NO_FATAL_FAILURE(set(sim, opacity, 0.1f));

    ASSERT_NO_FATAL_FAILURE(emem(sim, recallMsg(5)));
    ASSERT_TRUE(served(sim, [&] {
        const std::optional<float> v = lastIssued(opacity);
        return v && bitsOf(*v) == bitsOf(opacity.keyframes[0]);
    })) << mIssued.hex(0) << sim.out();
    ASSERT_NO_FATAL_FAILURE(emem(sim, eventMsg(masterDid(), kEIDRewind, {})));
    const size_t mark = mIssued.size();
    send(eventMsg(masterDid(), kEIDRun, {}));
    EXPECT_TRUE(served(sim, [&] {
        const std::optional<float> v = lastIssued(opacity);
        return v && bitsOf(*v) == bitsOf(opacity.keyframes[2]);
    })) << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace emem_path_road_test
