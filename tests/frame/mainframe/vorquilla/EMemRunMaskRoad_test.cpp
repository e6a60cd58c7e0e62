// Whole-program test of an E-MEM transition on ME1 with one of the sublevels
// it carries switched off on the master. Register 5 holds two keyframes of
// ME1's level; the next transition takes the background and key 1; both
// keyframes leave the main ramp at its start, so the effect runs the ramp
// 0 -> 1 between them. The PGM M/E shows ME1 on its bus A, so ME1's buses
// are tallied. With every sublevel on, the buses end swapped (keyframe 2
// swaps them) and key 1, on in keyframe 2, ends on air. With the A/B pair
// switched off the buses keep their sources and bus B is never tallied on
// air, though key 1 still runs the ramp; with keyer 1 switched off the key
// neither rides the transition nor ends on air, though the buses still
// swap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace emem_run_mask_road_test {

using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusOnAir = 4160;
constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDTransitionElements = 4434;
constexpr unsigned kPIDKeyAirState = 4442;
constexpr unsigned kPIDMainRamp = 4454;
constexpr unsigned kPIDKeyerOpacity = 4015;
constexpr unsigned kPIDKeyframeCount = 5919;
constexpr unsigned kEIDCut = 68;
constexpr unsigned kEIDRun = 2;
constexpr unsigned kEIDInsertKf = 108;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeState = 18;
// The master's portal; the sublevel types of ME1's A/B pair and keyers.
constexpr int kMasterPortal = 6;
constexpr int kME1BkgdBus = 129;
constexpr int kME1Keyer = 133;
constexpr int kME1Level = 0;
// Background and key 1 in the next transition.
constexpr unsigned kBkgdAndKey1 = 0x003;
// ME1's program as a source of another M/E's bus.
constexpr unsigned kME1Reentry = 701;

unsigned long bkgd(int me, unsigned b) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdIDType>(b),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long keyer(int me, unsigned k) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<KeyerIDType>(k),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long partition() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long sublevel(int type, unsigned short id) {
    return CDeviceID(static_cast<eEMemPortals>(kMasterPortal), static_cast<eEMemSublevelType>(type),
                     id)
        .getID();
}

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

Bytes front(int me, unsigned b, unsigned source) {
    return issue16(kPIDBusSourceFront, bkgd(me, b), kTypeUInt16, source);
}
Bytes air(unsigned a) {
    return issue16(kPIDKeyAirState, keyer(0, 0), kTypeState, a);
}
Bytes onAir(unsigned b, bool on) {
    return boolIssue(kPIDBusOnAir, bkgd(0, b), on);
}

struct Case {
    const char* name;
    // The sublevel switched off before the run; type 0 for none.
    int type;
    // The buses' front sources and key 1's air state at the end.
    unsigned endA, endB, endAir;
    // Whether bus B may be tallied and key 1 ride the transition.
    bool busBOnAir, keyRides;
};

class FrameSimEMemRunMask : public framesim::FrameSimPanelDiskTest,
                            public ::testing::WithParamInterface<Case> {
protected:
    FrameSimEMemRunMask() { mWaitMs = 60000; }

    void expect(FrameSim& sim, const Bytes& msg, const Bytes& issued) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, issued, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }
    void emem(FrameSim& sim, const Bytes& msg) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }
    // The value bytes issued for pid on did from `from` on, in order.
    std::vector<Bytes> values(unsigned pid, unsigned long did, size_t from) const {
        Bytes head;
        put16(head, pid);
        put16(head, 0);
        put32(head, did);
        std::vector<Bytes> out;
        for (size_t at = mIssued.find(head, from); at != std::string::npos;
             at = mIssued.find(head, at + 1)) {
            if (at + 12 > mIssued.size())
                break;
            const size_t size = mIssued[at + 8] << 8 | mIssued[at + 9];
            if (at + 12 + size > mIssued.size())
                break;
            out.emplace_back(mIssued.bytes().begin() + static_cast<long>(at + 12),
                             mIssued.bytes().begin() + static_cast<long>(at + 12 + size));
        }
        return out;
    }
    std::vector<float> floats(unsigned pid, unsigned long did, size_t from) const {
        std::vector<float> out;
        for (const Bytes& v : values(pid, did, from)) {
            if (v.size() != 4)
                continue;
            const uint32_t b = static_cast<uint32_t>(v[0]) << 24 |
                               static_cast<uint32_t>(v[1]) << 16 |
                               static_cast<uint32_t>(v[2]) << 8 | v[3];
            float f;
            std::memcpy(&f, &b, sizeof f);
            out.push_back(f);
        }
        return out;
    }
    // The last 16-bit value issued for pid on did; -1 before any.
    int last16(unsigned pid, unsigned long did) const {
        const std::vector<Bytes> v = values(pid, did, 0);
        return v.empty() || v.back().size() != 2 ? -1 : v.back()[0] << 8 | v.back()[1];
    }
    bool lastFloatIs(unsigned pid, unsigned long did, size_t from, float v) const {
        const std::vector<float> f = floats(pid, did, from);
        return !f.empty() && bitsOf(f.back()) == bitsOf(v);
    }
    // Where what was issued last; -1 when never.
    long lastAt(const Bytes& what) const {
        long last = -1;
        for (size_t at = mIssued.find(what, 0); at != std::string::npos;
             at = mIssued.find(what, at + 1))
            last = static_cast<long>(at);
        return last;
    }
    void setFloat(FrameSim& sim, unsigned pid, unsigned long did, float v) {
        const size_t mark = mIssued.size();
        send(setMsg32(pid, kTypeFloat, did, bitsOf(v)));
        ASSERT_TRUE(served(sim, [&] { return lastFloatIs(pid, did, mark, v); }))
            << mIssued.hex(mark) << sim.out();
    }
    void setSource(FrameSim& sim, int me, unsigned b, unsigned source) {
        expect(sim, setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(me, b), source),
               front(me, b, source));
    }
};

TEST_P(FrameSimEMemRunMask, ASublevelSwitchedOffKeepsOutOfTheTransition) {
    const Case& c = GetParam();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RunMaskPanel", 90000));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kME1Level)},
                       {kPIDKeyframeCount, 0, masterDid()},
                       {kPIDBusSourceFront, 0, bkgd(kLogicalMEPGM, 0)},
                       {kPIDBusSourceFront, 0, bkgd(0, 0)},
                       {kPIDBusSourceFront, 0, bkgd(0, 1)},
                       {kPIDBusOnAir, 0, bkgd(0, 0)},
                       {kPIDBusOnAir, 0, bkgd(0, 1)},
                       {kPIDTransitionElements, 0, partition()},
                       {kPIDMainRamp, 0, partition()},
                       {kPIDKeyAirState, 0, keyer(0, 0)},
                       {kPIDKeyerOpacity, 0, keyer(0, 1)},
                       {kEmemEnableGroup, 0, sublevel(kME1BkgdBus, 0)},
                       {kEmemEnableGroup, 0, sublevel(kME1Keyer, 0)}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, 90000), std::string::npos)
        << mIssued.hex(0) << sim.out();
    // ME1 on air: its bus A is tallied.
    ASSERT_NO_FATAL_FAILURE(setSource(sim, kLogicalMEPGM, 0, kME1Reentry));
    ASSERT_NE(seen(sim, onAir(0, true)), std::string::npos) << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(expect(sim, setBoolMsg(kEmemEnableGroup, levelDid(kME1Level), true),
                                   enableIssue(kME1Level, true)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDTransitionElements, kTypeUInt16, partition(), kBkgdAndKey1),
               issue16(kPIDTransitionElements, partition(), kTypeUInt16, kBkgdAndKey1)));

    // Keyframe 1: A 12, B 20, key 1 off. Keyer 2's opacity marks the
    // keyframes: 0.25, then 0.75 on the effect's last field.
    ASSERT_NO_FATAL_FAILURE(setSource(sim, 0, 0, 12));
    ASSERT_NO_FATAL_FAILURE(setSource(sim, 0, 1, 20));
    ASSERT_NO_FATAL_FAILURE(setFloat(sim, kPIDKeyerOpacity, keyer(0, 1), 0.25f));
    ASSERT_NO_FATAL_FAILURE(emem(sim, learnMsg(5)));
    // Keyframe 2: the buses swapped, key 1 on.
    ASSERT_NO_FATAL_FAILURE(setSource(sim, 0, 0, 20));
    ASSERT_NO_FATAL_FAILURE(setSource(sim, 0, 1, 12));
    ASSERT_NO_FATAL_FAILURE(expect(sim, eventMsg(keyer(0, 0), kEIDCut, {1}), air(2)));
    ASSERT_NO_FATAL_FAILURE(setFloat(sim, kPIDKeyerOpacity, keyer(0, 1), 0.75f));
    ASSERT_NO_FATAL_FAILURE(emem(sim, eventMsg(masterDid(), kEIDInsertKf, {1})));
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(issue16(kPIDKeyframeCount, masterDid(), kTypeUInt16, 2)) !=
               std::string::npos;
    })) << mIssued.hex(0);

    // The recall puts keyframe 1 back.
    size_t mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_TRUE(served(sim, [&] {
        return last16(kPIDBusSourceFront, bkgd(0, 0)) == 12 &&
               last16(kPIDBusSourceFront, bkgd(0, 1)) == 20 &&
               last16(kPIDKeyAirState, keyer(0, 0)) == 0 &&
               lastFloatIs(kPIDKeyerOpacity, keyer(0, 1), mark, 0.25f);
    })) << mIssued.hex(mark) << sim.out();
    // Bus B is off air before the run (its last issue says so).
    ASSERT_TRUE(served(sim, [&] { return lastAt(onAir(1, false)) > lastAt(onAir(1, true)); }))
        << mIssued.hex(0);
    if (c.type != 0) {
        ASSERT_NO_FATAL_FAILURE(expect(sim, setBoolMsg(kEmemEnableGroup, sublevel(c.type, 0), false),
                                       boolIssue(kEmemEnableGroup, sublevel(c.type, 0), false)));
    }

    mark = mIssued.size();
    ASSERT_NO_FATAL_FAILURE(emem(sim, eventMsg(masterDid(), kEIDRun, {})));
    // Keyer 2 takes keyframe 2's opacity on the effect's last field.
    ASSERT_TRUE(served(sim, [&] { return lastFloatIs(kPIDKeyerOpacity, keyer(0, 1), mark, 0.75f); },
                       60000))
        << mIssued.hex(mark) << sim.out();
    // The issue pass runs beside the field, so the last field's other values
    // may come a pass after the opacity: the ramp back at its start, the
    // buses and key 1 as the case ends them.
    const auto ended = [&] {
        const std::vector<float> r = floats(kPIDMainRamp, partition(), mark);
        return !r.empty() && r.back() == 0.0f &&
               last16(kPIDBusSourceFront, bkgd(0, 0)) == static_cast<int>(c.endA) &&
               last16(kPIDBusSourceFront, bkgd(0, 1)) == static_cast<int>(c.endB) &&
               last16(kPIDKeyAirState, keyer(0, 0)) == static_cast<int>(c.endAir);
    };
    EXPECT_TRUE(served(sim, ended)) << mIssued.hex(mark);

    // The ramp ran between the keyframes.
    const std::vector<float> ramp = floats(kPIDMainRamp, partition(), mark);
    bool ran = false;
    for (float r : ramp)
        ran = ran || (r > 0.0f && r < 1.0f);
    EXPECT_TRUE(ran) << mIssued.hex(mark);
    ASSERT_FALSE(ramp.empty());
    EXPECT_EQ(ramp.back(), 0.0f);
    EXPECT_EQ(last16(kPIDBusSourceFront, bkgd(0, 0)), static_cast<int>(c.endA));
    EXPECT_EQ(last16(kPIDBusSourceFront, bkgd(0, 1)), static_cast<int>(c.endB));
    EXPECT_EQ(last16(kPIDKeyAirState, keyer(0, 0)), static_cast<int>(c.endAir));
    if (!c.keyRides) {
        EXPECT_EQ(mIssued.find(air(2), mark), std::string::npos) << mIssued.hex(mark);
    }
    if (!c.busBOnAir) {
        EXPECT_EQ(mIssued.find(onAir(1, true), mark), std::string::npos) << mIssued.hex(mark);
    }
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

INSTANTIATE_TEST_SUITE_P(
    Sublevels, FrameSimEMemRunMask,
    ::testing::Values(Case{"AllOn", 0, 20, 12, 2, true, true},
                      Case{"BackgroundOff", kME1BkgdBus, 12, 20, 2, false, true},
                      Case{"Keyer1Off", kME1Keyer, 20, 12, 0, true, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace emem_run_mask_road_test
