// Whole-program test of an M/E's partitions as a panel and the register
// files see them: ME1 leaving split mode puts its keyers on partition 0 and
// coming back gives them their partitions again; the frame turning 4:3
// reaches ME1's complex wipes and its partitions' global transforms; an M/E
// copy carries a partition's global resizer, and one into the external DPM
// moves keys 5 and 6 to the layers it shows; a register file keeps the
// program outputs' key enables in their own sections; while an effect runs
// on ME1's level the mode holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace me_partition_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;
using framesim::readText;
using melists::meDevice;

namespace {

constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kPIDMESplitAssign = 4484;
constexpr unsigned kPIDMELevelAssign = 4489;
constexpr unsigned kPIDWipePositionerHoriz = 4256;
constexpr unsigned kPIDTEPerspective = 5598;
constexpr unsigned kPIDVideoAspect = 5158;
constexpr unsigned kPIDResizerSize = 6447;
constexpr unsigned kPIDNextKeyPriority = 4437;
constexpr unsigned kPIDPgmOutKeyEnables = 4471;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kEIDCopySwap = 325;
constexpr unsigned long kMECopySwap = 0x01001003;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeUInt32 = 3;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeState = 18;
constexpr int kEDPM = 10;
constexpr int kEDPMSlot = 5;
constexpr unsigned kEIDAssign = 1200;
constexpr unsigned kEIDRun = 2;
constexpr unsigned kEIDStop = 3;
constexpr unsigned kEIDSetCursorTime = 107;
constexpr unsigned kEIDInsertKf = 108;
constexpr unsigned kPIDKeyerGain = 4030;
constexpr unsigned kPIDKeyframeCount = 5919;
constexpr unsigned kPIDKeyerOpacity = 4015;

unsigned long keyer(unsigned k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}
// A keyer of ME2, whose level no effect of these tests runs.
unsigned long me2Keyer(unsigned k) {
    return CDeviceID(kLogicalME2, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition(int me, unsigned p) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(p),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long complexWipe(unsigned w) {
    return CDeviceID(kLogicalME1, static_cast<WipeGenIDType>(w), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long pgmOutput(unsigned out) {
    return CDeviceID(kLogicalME1, static_cast<eMEPGMOutputType>(out)).getID();
}
Bytes state(unsigned pid, unsigned long did, unsigned v) {
    return issue16(pid, did, kTypeState, v);
}
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return setMsg32(pid, kTypeFloat, did, b);
}
// An M/E copy (action 1) from one M/E's device to another's.
Bytes meCopy(int from, int to) {
    Bytes b = {0, 1};
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put32(b, meDevice(from));
    put32(b, meDevice(to));
    put32(b, 0);
    put32(b, 0);
    b.push_back(1);
    return b;
}

class FrameSimMEPartition : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimMEPartition() { mWaitMs = 60000; }
    void start(FrameSim& sim, const char* name, std::vector<Entry> items) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, name));
        items.push_back({kEMemDiskLoad, 0, masterDid()});
        items.push_back({kEMemCmdStatus, 0, masterDid()});
        items.push_back({kStatusMessage, 0, CSuiteStatusIOCServices::suiteStateDID().getID()});
        send(subscribeMsg(3, 0x0102, 0x0001, items));
        ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
    }
    void expect(FrameSim& sim, const Bytes& msg, const Bytes& issued) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, issued, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }
    // The value bytes of the last issue of pid on did; empty before any.
    Bytes lastValue(unsigned pid, unsigned long did) {
        Bytes head;
        put16(head, pid);
        put16(head, 0);
        put32(head, did);
        Bytes value;
        for (size_t at = mIssued.find(head, 0); at != std::string::npos;
             at = mIssued.find(head, at + 1)) {
            if (at + 12 > mIssued.size())
                break;
            const size_t size = mIssued[at + 8] << 8 | mIssued[at + 9];
            if (at + 12 + size > mIssued.size())
                break;
            value.assign(mIssued.bytes().begin() + static_cast<long>(at + 12),
                         mIssued.bytes().begin() + static_cast<long>(at + 12 + size));
        }
        return value;
    }
    // Whether the last issue of pid on did carries the float v.
    bool showsFloat(unsigned pid, unsigned long did, float v) {
        const Bytes value = lastValue(pid, did);
        if (value.size() != 4)
            return false;
        const uint32_t b = static_cast<uint32_t>(value[0]) << 24 | value[1] << 16 |
                           value[2] << 8 | value[3];
        float f = 0.0f;
        std::memcpy(&f, &b, sizeof f);
        return f > v - 1e-4f && f < v + 1e-4f;
    }
    bool showsUInt32(unsigned pid, unsigned long did, uint32_t v) {
        const Bytes value = lastValue(pid, did);
        return value.size() == 4 && (static_cast<uint32_t>(value[0]) << 24 | value[1] << 16 |
                                     value[2] << 8 | value[3]) == v;
    }
};

TEST_F(FrameSimMEPartition, LeavingSplitPutsTheKeyersOnPartition0AndSplitGivesThemBack) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "SplitArchivePanel",
                                  {{kPIDMEMode, 0, meDevice(0)},
                                   {kPIDMESplitAssign, 0, keyer(0)},
                                   {kPIDMELevelAssign, 0, keyer(0)}}));
    ASSERT_NE(seen(sim, state(kPIDMEMode, meDevice(0), 0)), std::string::npos) << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDMEMode, kTypeState, meDevice(0), 3),
                                   state(kPIDMEMode, meDevice(0), 3)));
    // The split assignment follows the level.
    size_t mark = mIssued.size();
    send(setMsg(kPIDMELevelAssign, kTypeState, keyer(0), 1));
    send(setMsg(kPIDMESplitAssign, kTypeState, keyer(0), 1));
    ASSERT_NE(seen(sim, state(kPIDMELevelAssign, keyer(0), 1), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, state(kPIDMESplitAssign, keyer(0), 1), mark), std::string::npos)
        << mIssued.hex(mark);

    mark = mIssued.size();
    send(setMsg(kPIDMEMode, kTypeState, meDevice(0), 0));
    EXPECT_NE(seen(sim, state(kPIDMELevelAssign, keyer(0), 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, state(kPIDMESplitAssign, keyer(0), 0), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(setMsg(kPIDMEMode, kTypeState, meDevice(0), 3));
    EXPECT_NE(seen(sim, state(kPIDMELevelAssign, keyer(0), 1), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, state(kPIDMESplitAssign, keyer(0), 1), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// A panel's set of a parameter to its factory default (set type 4).
Bytes factoryDefaultMsg(unsigned pid, unsigned type, unsigned long did) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(type + 1));
    body.push_back(4);
    put32(body, did);
    put32(body, 0);
    return cpi(6, body);
}

// The frame turns 4:3: a complex wipe's positioner of 20 keeps its place
// as 5, and both global transforms take the 4:3 perspective range, whose
// factory default is 0.06 (16:9's is 0.0164).
TEST_F(FrameSimMEPartition, AnAspectChangeReachesTheComplexWipesAndTheGlobalTransforms) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "AspectPanel",
                                  {{kPIDWipePositionerHoriz, 0, complexWipe(2)},
                                   {kPIDTEPerspective, 0, partition(0, 0)},
                                   {kPIDTEPerspective, 0, partition(0, 1)}}));
    ASSERT_TRUE(served(sim, [&] {
        return showsFloat(kPIDTEPerspective, partition(0, 1), 0.0164f) &&
               lastValue(kPIDWipePositionerHoriz, complexWipe(2)).size() == 4;
    })) << mIssued.hex(0);
    send(setFloat(kPIDWipePositionerHoriz, complexWipe(2), 20.0f));
    ASSERT_TRUE(served(sim, [&] {
        return showsFloat(kPIDWipePositionerHoriz, complexWipe(2), 20.0f);
    })) << mIssued.hex(0) << sim.out();

    const unsigned long config =
        CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();
    send(setMsg(kPIDVideoAspect, kTypeState, config, 0));
    EXPECT_TRUE(served(sim, [&] {
        return showsFloat(kPIDWipePositionerHoriz, complexWipe(2), 5.0f);
    })) << mIssued.hex(0) << sim.out();
    for (unsigned p : {0u, 1u}) {
        send(factoryDefaultMsg(kPIDTEPerspective, kTypeFloat, partition(0, p)));
        EXPECT_TRUE(served(sim, [&] {
            return showsFloat(kPIDTEPerspective, partition(0, p), 0.06f);
        })) << p << mIssued.hex(0);
    }
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimMEPartition, AnMECopyCarriesAPartitionsGlobalResizer) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "GlobalResizerCopyPanel",
                                  {{kPIDResizerSize, 0, partition(0, 1)},
                                   {kPIDResizerSize, 0, partition(1, 1)}}));
    ASSERT_TRUE(served(sim, [&] { return lastValue(kPIDResizerSize, partition(1, 1)).size() == 4; }))
        << mIssued.hex(0);
    ASSERT_FALSE(showsFloat(kPIDResizerSize, partition(1, 1), 0.37f));
    send(setFloat(kPIDResizerSize, partition(0, 1), 0.37f));
    ASSERT_TRUE(served(sim, [&] { return showsFloat(kPIDResizerSize, partition(0, 1), 0.37f); }))
        << mIssued.hex(0) << sim.out();
    const size_t mark = mIssued.size();
    send(eventMsg(kMECopySwap, kEIDCopySwap, meCopy(0, 1)));
    ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(served(sim, [&] { return showsFloat(kPIDResizerSize, partition(1, 1), 0.37f); }))
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// ME1's next key order, key 6 on layer 0 down to key 1 on layer 5, copied
// into the external DPM: keys 1 to 4 keep their order from layer 0 up, keys
// 5 and 6 go to layers 4 and 5.
TEST_F(FrameSimMEPartition, ACopyIntoTheExternalDPMPutsKeys5And6OnLayers4And5) {
    const unsigned long acquisition =
        CDeviceID(static_cast<eSystemComponents>(12), static_cast<SuiteIDType>(0),
                  static_cast<eCopySwapObjID>(0))
            .getID();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "EDPMKeyOrderPanel",
                                  {{kPIDNextKeyPriority, 0, partition(0, 0)},
                                   {kPIDNextKeyPriority, 0, partition(kEDPM, 0)}}));
    send(subscribeMsg(4, 0x0201, 0x0002, {{melists::kListSuiteAssign, 1, melists::meMap()}}));
    size_t mark = mIssued.size();
    send(eventMsg(acquisition, kEIDAssign,
                  words({meDevice(kEDPM), melists::slotDevice(kEDPMSlot)})));
    ASSERT_NE(seen(sim, melists::assignment(kEDPMSlot, 0, meDevice(kEDPM)), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(setMsg32(kPIDNextKeyPriority, kTypeUInt32, partition(0, 0), 0x012345));
    ASSERT_TRUE(served(sim, [&] {
        return showsUInt32(kPIDNextKeyPriority, partition(0, 0), 0x012345);
    })) << mIssued.hex(0) << sim.out();
    mark = mIssued.size();
    send(eventMsg(kMECopySwap, kEIDCopySwap, meCopy(0, kEDPM)));
    ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(served(sim, [&] {
        return showsUInt32(kPIDNextKeyPriority, partition(kEDPM, 0), 0x540123);
    })) << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// A learnt register's file holds each output's key enables in its own
// section, tagged with the output.
TEST_F(FrameSimMEPartition, ARegisterFileKeepsTheKeyEnablesInTheirSections) {
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(start(sim, "KeyEnablesFilePanel",
                                  {{kPIDPgmOutKeyEnables, 0, pgmOutput(1)},
                                   {kEmemEnableGroup, 0, levelDid(0)}}));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    size_t mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(0), true));
    ASSERT_NE(seen(sim, enableIssue(0, true), mark), std::string::npos) << sim.out();
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDPgmOutKeyEnables, kTypeUInt16, pgmOutput(1), 5),
                                   issue16(kPIDPgmOutKeyEnables, pgmOutput(1), kTypeUInt16, 5)));
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    const fs::path file =
        fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "emems" / "EMEM005.nva";
    std::string text;
    ASSERT_TRUE(served(
        sim,
        [&] {
            text = readText(file);
            return text.find("<MePgmOutKeyEnables ID=\"1\"") != std::string::npos &&
                   text.rfind('>') + 2 >= text.size();
        },
        90000))
        << text << sim.out();
    const size_t section = text.find("<MePgmOutKeyEnables ID=\"1\"");
    const size_t value = text.find("MEPgmOutKeyEnables\"", section);
    EXPECT_NE(value, std::string::npos) << text;
    EXPECT_LT(value, text.find("</MePgmOutKeyEnables>", section)) << text;
    EXPECT_EQ(text.find("MEPgmOutKeyEnables1\""), std::string::npos) << text;
    EXPECT_TRUE(sim.alive());
}


// While an effect runs on ME1's level, which holds its partition boundary,
// a mode set is refused and the mode stays; once the effect is stopped the
// same set takes. Keyer 1's opacity swings between the keyframes, so a value
// between them shows the effect running.
TEST_F(FrameSimMEPartition, TheModeHoldsWhileTheBoundarysLevelRunsAnEffect) {
    constexpr int kKeyframes = 20;
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "ModeHoldPanel",
                                  {{kPIDMEMode, 0, meDevice(0)},
                                   {kPIDKeyerOpacity, 0, keyer(0)},
                                   {kPIDKeyerGain, 0, me2Keyer(0)},
                                   {kPIDKeyframeCount, 0, masterDid()},
                                   {kEmemEnableGroup, 0, levelDid(0)}}));
    ASSERT_NE(seen(sim, state(kPIDMEMode, meDevice(0), 0)), std::string::npos) << mIssued.hex(0);
    size_t mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(0), true));
    ASSERT_NE(seen(sim, enableIssue(0, true), mark), std::string::npos) << sim.out();
    // An effect of many keyframes, one second apart, so it runs for long.
    for (int kf = 0; kf < kKeyframes; ++kf) {
        const float opacity = kf % 2 == 0 ? 0.0f : 1.0f;
        send(setFloat(kPIDKeyerOpacity, keyer(0), opacity));
        ASSERT_TRUE(served(sim, [&] { return showsFloat(kPIDKeyerOpacity, keyer(0), opacity); }))
            << kf << mIssued.hex(0) << sim.out();
        mark = mIssued.size();
        send(kf == 0 ? learnMsg(5) : eventMsg(masterDid(), kEIDInsertKf, {1}));
        ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
            << kf << mIssued.hex(mark) << sim.out();
    }
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(issue16(kPIDKeyframeCount, masterDid(), kTypeUInt16, kKeyframes)) !=
               std::string::npos;
    })) << mIssued.hex(0);
    mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    const auto moving = [&] {
        const Bytes v = lastValue(kPIDKeyerOpacity, keyer(0));
        return v.size() == 4 && !showsFloat(kPIDKeyerOpacity, keyer(0), 0.0f) &&
               !showsFloat(kPIDKeyerOpacity, keyer(0), 1.0f);
    };
    // Half way to keyframe 2, then run from there.
    Bytes at = {2};
    const float half = 0.5f;
    uint32_t bits = 0;
    std::memcpy(&bits, &half, sizeof bits);
    put32(at, bits);
    mark = mIssued.size();
    send(eventMsg(masterDid(), kEIDSetCursorTime, at));
    ASSERT_TRUE(served(sim, moving)) << mIssued.hex(mark);
    mark = mIssued.size();
    send(eventMsg(masterDid(), kEIDRun, {}));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Refused: a later set on the same link is seen, the mode is not, and
    // the effect ran on past both. The later set goes to ME2, whose level
    // runs nothing: a value of ME1's running level would be the effect's
    // again on the next field.
    mark = mIssued.size();
    send(setMsg(kPIDMEMode, kTypeState, meDevice(0), 3));
    send(setFloat(kPIDKeyerGain, me2Keyer(0), 0.75f));
    ASSERT_TRUE(served(sim, [&] { return showsFloat(kPIDKeyerGain, me2Keyer(0), 0.75f); }))
        << mIssued.hex(mark) << sim.out();
    Bytes opacityHead;
    put16(opacityHead, kPIDKeyerOpacity);
    put16(opacityHead, 0);
    put32(opacityHead, keyer(0));
    const size_t after = mIssued.size();
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(opacityHead, after) != std::string::npos && moving();
    })) << mIssued.hex(after);
    EXPECT_EQ(mIssued.find(state(kPIDMEMode, meDevice(0), 3), mark), std::string::npos)
        << mIssued.hex(mark);

    mark = mIssued.size();
    send(eventMsg(masterDid(), kEIDStop, {}));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDMEMode, kTypeState, meDevice(0), 3),
                                   state(kPIDMEMode, meDevice(0), 3)));
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace me_partition_road_test
