// Whole-program test of the M/E modes and the keyer's generator blocks: a
// panel puts ME1 into split mode with its keyers on the partitions, a cut
// on partition 0 with the other partition's bit runs both transitions,
// clean feed is taken (leaving split puts the keyers on partition 0), and
// registers of ME1's local E-MEM bring back the mode with the keyers'
// split assignments; ME1 keyer 1's masks, box,
// preset pattern, borderline, simple wipe and chroma suppression take
// panel sets and come back on a recall.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace me_mode_road_test {

using namespace paneltest;
using framesim::FrameSim;
using melists::meDevice;

namespace {

// Checks ME1's modes, keyer generator blocks, mattes, source memory and keyer copy on a simulated
// frame, from the panel's side of the link. The first helpers build device numbers and the next
// ones build messages and expected issues, which are compared byte for byte. Each test gives start
// its own list of items, since a value can be waited for once it is subscribed. After that, expect
// pairs a message with its answer, and marks in mIssued divide what came before a step from what
// came after it.
constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kPIDMESplitAssign = 4484;
constexpr unsigned kPIDMELevelAssign = 4489;
constexpr unsigned kPIDMainRamp = 4454;
constexpr unsigned kPIDTransInProcess = 4459;
constexpr unsigned kCurRegNum = 5007;
constexpr unsigned kPIDTransitionComplete = 4165;
constexpr unsigned kEIDAutoTrans = 67;
constexpr unsigned kEIDCut = 68;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeScreenUnit = 16;
constexpr unsigned kTypeState = 18;

// Partitions count from 0, and a partition's number is also its bit position in the transition
// events below.
unsigned long partition(unsigned p) {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0))
        .getID();
}
// Returns the device itself, not its number, because the mask, wipe and matte devices are built
// from it. Keyers count from 0, so 1 gives keyer 2.
CDeviceID keyerDid(unsigned k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}
unsigned long keyer(unsigned k) {
    return keyerDid(k).getID();
}
// Fixed to keyer 1; the copy test builds keyer 2's mask device for itself.
unsigned long mask(unsigned m) {
    return CDeviceID(keyerDid(0), static_cast<MaskIDType>(m)).getID();
}
unsigned long simpleWipe(unsigned g) {
    return CDeviceID(keyerDid(0), static_cast<eKeyerWipeGen>(g)).getID();
}
// Type 0 is the primary suppression and type 1 the secondary, which have different upper limits.
unsigned long suppression(unsigned type) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<CKPriSecType>(type))
        .getID();
}

// Built in two steps, the matte on the keyer and then the colour on that matte; keyerMatte stops
// after the first step for the values that belong to the whole matte.
unsigned long keyerMatteColour(unsigned m, unsigned c) {
    return CDeviceID(CDeviceID(keyerDid(0), static_cast<MatteIDType>(m)),
                     static_cast<ColorIDType>(c))
        .getID();
}
unsigned long keyerMatte(unsigned m) {
    return CDeviceID(keyerDid(0), static_cast<MatteIDType>(m)).getID();
}
unsigned long keyerWash(unsigned w) {
    return CDeviceID(keyerDid(0), static_cast<eKeyerWashGen>(w)).getID();
}
// Made from the generator, its matte 0 and the colour, with no M/E or keyer in it, unlike the
// other colour devices here.
unsigned long bkgdGenColour(unsigned g, unsigned c) {
    return CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eBkgdGenMatteGen>(0),
                     static_cast<ColorIDType>(c))
        .getID();
}

Bytes state(unsigned pid, unsigned long did, unsigned v) {
    return issue16(pid, did, kTypeState, v);
}
// The type is a parameter because the frame issues these values as percent, screen unit or degree,
// although the panel sets them as plain floats. The match is on the exact bits, so an expected
// value must be the same float the frame arrives at.
Bytes floatIssue(unsigned pid, unsigned long did, unsigned type, float v) {
    uint32_t bits;
    // Copying the bytes gives the float's bit pattern without breaking the aliasing rules: 0.25f
    // becomes 0x3E800000.
    std::memcpy(&bits, &v, sizeof bits);
    Bytes value;
    put32(value, bits);
    return issueOf(pid, did, type, value);
}
// Sends the bit pattern as a plain float whatever unit the parameter is issued in; 2.0f goes out
// as 0x40000000.
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return setMsg32(pid, kTypeFloat, did, bits);
}
// The head of any issue of a parameter, whatever its value.
Bytes anyIssue(unsigned pid, unsigned long did) {
    // Eight bytes, the parameter, a zero word and the device, that stop before the type and value.
    // It suits a ramp whose value is not known beforehand, and a check that a parameter was not
    // issued at all.
    Bytes b;
    put16(b, pid);
    put16(b, 0);
    put32(b, did);
    return b;
}
// One byte holds the register, so numbers must stay within 255.
Bytes localLearn(unsigned reg) {
    return eventMsg(meDevice(0), masteremem::kEIDLearn, {static_cast<unsigned char>(reg), 0});
}
Bytes localRecall(unsigned reg) {
    return eventMsg(meDevice(0), masteremem::kEIDRecall,
                    {0, 1, 2, 3, static_cast<unsigned char>(reg), 0});
}
Bytes currentRegister(unsigned reg) {
    return issue16(kCurRegNum, masteremem::levelDid(0), kTypeUInt16, reg);
}

// Unlike a fixed subscription, the list comes from each test; the two items every test needs for
// start-up and learning are added in start.
class FrameSimMEMode : public framesim::FrameSimPanelDiskTest {
protected:
    // The items are taken by value because two more are appended before they are sent.
    void start(FrameSim& sim, const char* name, std::vector<Entry> items) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, name));
        items.push_back({masteremem::kEMemDiskLoad, 0, masteremem::masterDid()});
        items.push_back({kCurRegNum, 0, masteremem::levelDid(0)});
        send(subscribeMsg(3, 0x0102, 0x0001, items));
        // Sets begin after the disk load has reached state 0; the search starts at 0 because that
        // issue may already be there.
        ASSERT_NE(seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0,
                       framesim::kStartUpMs),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
    }
    // Sends msg and waits until the frame issues what it should.
    void expect(FrameSim& sim, const Bytes& msg, const Bytes& issued) {
        // Must come before the send, so that an equal value issued earlier, such as a start value
        // set again, is not taken for the answer.
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, issued, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }
};

TEST_F(FrameSimMEMode, SplitAndCleanFeedModesComeBackWithTheKeyersAssignments) {
    FrameSim sim(mDisk);
    // Both partitions are subscribed for ramp, progress and completion, because a transition
    // started on partition 0 has to show on partition 1 too.
    ASSERT_NO_FATAL_FAILURE(start(sim, "MEModePanel",
                                  {{kPIDMEMode, 0, meDevice(0)},
                                   {kPIDMainRamp, 0, partition(0)},
                                   {kPIDMainRamp, 0, partition(1)},
                                   {kPIDTransInProcess, 0, partition(0)},
                                   {kPIDTransInProcess, 0, partition(1)},
                                   {kPIDTransitionComplete, 0, partition(0)},
                                   {kPIDTransitionComplete, 0, partition(1)},
                                   {kPIDMESplitAssign, 0, keyer(0)},
                                   {kPIDMELevelAssign, 0, keyer(0)},
                                   {kPIDMESplitAssign, 0, keyer(1)}}));
    // The start state: mode 0 and keyer 2 on split assignment 0. Later steps come back to both
    // values, hence the marks.
    ASSERT_NE(seen(sim, state(kPIDMEMode, meDevice(0), 0)), std::string::npos) << mIssued.hex(0);
    ASSERT_NE(seen(sim, state(kPIDMESplitAssign, keyer(1), 0)), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDMEMode, kTypeState, meDevice(0), 3),
                                   state(kPIDMEMode, meDevice(0), 3)));

    // Keyer 1 follows its level: a split assignment of 1 alone is ignored.
    size_t mark = mIssued.size();
    // Nothing is expected back, so there is nothing to wait for. The set for keyer 2 that follows
    // acts as a fence: once it is answered, the frame should have dealt with this one.
    send(setMsg(kPIDMESplitAssign, kTypeState, keyer(0), 1));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDMESplitAssign, kTypeState, keyer(1), 2),
                                   state(kPIDMESplitAssign, keyer(1), 2)));
    // Looks at the bytes received so far without waiting; the answer for keyer 2 has already come.
    EXPECT_EQ(mIssued.find(state(kPIDMESplitAssign, keyer(0), 1), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    // With the level assignment at 1, the very split assignment that was ignored above is taken.
    send(setMsg(kPIDMELevelAssign, kTypeState, keyer(0), 1));
    ASSERT_NE(seen(sim, state(kPIDMELevelAssign, keyer(0), 1), mark), std::string::npos)
        << mIssued.hex(mark);
    send(setMsg(kPIDMESplitAssign, kTypeState, keyer(0), 1));
    ASSERT_NE(seen(sim, state(kPIDMESplitAssign, keyer(0), 1), mark), std::string::npos)
        << mIssued.hex(mark);
    // Register 2 now holds split mode 3 with keyer 2 assigned to 2.
    ASSERT_NO_FATAL_FAILURE(expect(sim, localLearn(2), currentRegister(2)));

    // A cut on partition 0 with partition 1's bit runs both transitions to
    // their end; so does an auto transition, whose ramps both move.
    mark = mIssued.size();
    // The event's device names partition 0 and its byte adds partition 1 as bit 1, 1 << 1 = 2.
    send(eventMsg(partition(0), kEIDCut, {2}));
    for (unsigned p : {0u, 1u})
        EXPECT_NE(seen(sim, boolIssue(kPIDTransitionComplete, partition(p), true), mark),
                  std::string::npos)
            << p << mIssued.hex(mark) << sim.out();
    // A new mark, so that issues left from the cut do not count for the auto transition.
    mark = mIssued.size();
    send(eventMsg(partition(0), kEIDAutoTrans, {2}));
    for (unsigned p : {0u, 1u}) {
        // Progress must go on, a ramp must be issued and progress must go off again for each
        // partition. The searches share one mark, so their order is not checked, but waiting for
        // the off state lets the transitions end before the mode changes.
        EXPECT_NE(seen(sim, boolIssue(kPIDTransInProcess, partition(p), true), mark),
                  std::string::npos)
            << p << mIssued.hex(mark);
        EXPECT_NE(seen(sim, anyIssue(kPIDMainRamp, partition(p)), mark), std::string::npos)
            << p << mIssued.hex(mark);
        EXPECT_NE(seen(sim, boolIssue(kPIDTransInProcess, partition(p), false), mark),
                  std::string::npos)
            << p << mIssued.hex(mark);
    }

    // Clean feed is taken while both partitions allocate normally; leaving
    // split puts keyer 2 on partition 0, and its register keeps it there.
    mark = mIssued.size();
    // Mode 1 is clean feed. The change from 3 leaves split, which is what moves keyer 2 from 2
    // back to 0.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDMEMode, kTypeState, meDevice(0), 1),
                                   state(kPIDMEMode, meDevice(0), 1)));
    ASSERT_NE(seen(sim, state(kPIDMESplitAssign, keyer(1), 0), mark), std::string::npos)
        << mIssued.hex(mark);
    // Register 3 holds clean feed with keyer 2 on 0. Mode 0 is set next, so that neither
    // register's mode is current when the recalls begin.
    ASSERT_NO_FATAL_FAILURE(expect(sim, localLearn(3), currentRegister(3)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDMEMode, kTypeState, meDevice(0), 0),
                                   state(kPIDMEMode, meDevice(0), 0)));

    mark = mIssued.size();
    send(localRecall(2));
    EXPECT_NE(seen(sim, state(kPIDMEMode, meDevice(0), 3), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, state(kPIDMESplitAssign, keyer(1), 2), mark), std::string::npos)
        << mIssued.hex(mark);
    // Register 3 is recalled second on purpose: register 2 has just put keyer 2 on 2, so the
    // return to 0 is a real change to be issued.
    mark = mIssued.size();
    send(localRecall(3));
    EXPECT_NE(seen(sim, state(kPIDMEMode, meDevice(0), 1), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, state(kPIDMESplitAssign, keyer(1), 0), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimMEMode, AKeyersGeneratorBlocksTakeSetsAndComeBackOnARecall) {
    constexpr unsigned kBoxSize = 4044, kBoxTop = 4045, kBoxBottom = 4046, kBoxLeft = 4047,
                       kBoxRight = 4048, kBoxHorz = 4049;
    constexpr unsigned kMaskSource = 4062, kMaskSourceOn = 4063, kPstPttnSource = 4072;
    constexpr unsigned kBorderlineSize = 4000, kWipePattern = 4373, kSuppressChroma = 4114;
    FrameSim sim(mDisk);
    // The horizontal positioner is subscribed with the edges and the size, as a set of it is
    // judged by what it does to them.
    ASSERT_NO_FATAL_FAILURE(start(sim, "GeneratorPanel",
                                  {{kBoxSize, 0, keyer(0)},
                                   {kBoxTop, 0, keyer(0)},
                                   {kBoxBottom, 0, keyer(0)},
                                   {kBoxLeft, 0, keyer(0)},
                                   {kBoxRight, 0, keyer(0)},
                                   {kBoxHorz, 0, keyer(0)},
                                   {kMaskSource, 0, mask(0)},
                                   {kMaskSourceOn, 0, mask(0)},
                                   {kPstPttnSource, 0, keyer(0)},
                                   {kBorderlineSize, 0, keyer(0)},
                                   {kWipePattern, 0, simpleWipe(0)},
                                   {kSuppressChroma, 0, suppression(0)},
                                   {kSuppressChroma, 0, suppression(1)}}));
    // A new keyer's blocks.
    for (auto [pid, v] :
         {std::pair{kBoxLeft, -3.0f}, {kBoxRight, 3.0f}, {kBoxBottom, -3.0f}, {kBoxTop, 3.0f}})
        ASSERT_NE(seen(sim, floatIssue(pid, keyer(0), kTypeScreenUnit, v)), std::string::npos)
            << pid << mIssued.hex(0);
    // The start values checked from here on are those the later sets move away from, for example
    // pattern 37 to 12 and borderline 0.25 to 0.5.
    ASSERT_NE(seen(sim, floatIssue(kBoxSize, keyer(0), kTypePercent, 0.0625f)), std::string::npos)
        << mIssued.hex(0);
    ASSERT_NE(seen(sim, state(kPstPttnSource, keyer(0), 3)), std::string::npos);
    ASSERT_NE(seen(sim, floatIssue(kBorderlineSize, keyer(0), kTypePercent, 0.25f)),
              std::string::npos);
    ASSERT_NE(seen(sim, state(kWipePattern, simpleWipe(0), 37)), std::string::npos);
    ASSERT_NE(seen(sim, boolIssue(kMaskSourceOn, mask(0), false)), std::string::npos);

    // The box's positioner moves both side edges, the size stays.
    size_t mark = mIssued.size();
    // Moving the centre from 0 to 2 takes the left edge from -3 to -1 and the right from 3 to 5;
    // the width stays 6.
    send(setFloat(kBoxHorz, keyer(0), 2.0f));
    EXPECT_NE(seen(sim, floatIssue(kBoxLeft, keyer(0), kTypeScreenUnit, -1.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kBoxRight, keyer(0), kTypeScreenUnit, 5.0f), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // No issue of the size may appear, whatever its value. The check follows both edges, so the
    // move has been carried out by then.
    EXPECT_EQ(mIssued.find(anyIssue(kBoxSize, keyer(0)), mark), std::string::npos);

    // A mask source switches its source on, source 0 off.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kMaskSource, kTypeState, mask(0), 5),
                                   boolIssue(kMaskSourceOn, mask(0), true)));
    // The answer awaited is the switch, not the source itself: 5 turned it on and 0 turns it off.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kMaskSource, kTypeState, mask(0), 0),
                                   boolIssue(kMaskSourceOn, mask(0), false)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPstPttnSource, kTypeState, keyer(0), 5),
                                   state(kPstPttnSource, keyer(0), 5)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kBorderlineSize, keyer(0), 0.5f),
                                   floatIssue(kBorderlineSize, keyer(0), kTypePercent, 0.5f)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kWipePattern, kTypeState, simpleWipe(0), 12),
                                   state(kWipePattern, simpleWipe(0), 12)));
    // The primary suppresses up to 2.0, the secondary up to 0.5 (it starts
    // there).
    ASSERT_NE(seen(sim, floatIssue(kSuppressChroma, suppression(1), kTypePercent, 0.5f)),
              std::string::npos)
        << mIssued.hex(0);
    // A value within the limit comes back unchanged. It also moves the secondary off its starting
    // 0.5, so that the limited 0.9 further down is a change to 0.5 and gets issued.
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setFloat(kSuppressChroma, suppression(1), 0.3f),
               floatIssue(kSuppressChroma, suppression(1), kTypePercent, 0.3f)));
    // 2.5 is above the primary's limit and is taken as 2.0, not refused.
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setFloat(kSuppressChroma, suppression(0), 2.5f),
               floatIssue(kSuppressChroma, suppression(0), kTypePercent, 2.0f)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setFloat(kSuppressChroma, suppression(1), 0.9f),
               floatIssue(kSuppressChroma, suppression(1), kTypePercent, 0.5f)));

    // Register 4 keeps them; the recall brings them back.
    ASSERT_NO_FATAL_FAILURE(expect(sim, localLearn(4), currentRegister(4)));
    // From here the learnt values are replaced by others, so that each one checked after the
    // recall has to change back.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPstPttnSource, kTypeState, keyer(0), 3),
                                   state(kPstPttnSource, keyer(0), 3)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kBorderlineSize, keyer(0), 0.25f),
                                   floatIssue(kBorderlineSize, keyer(0), kTypePercent, 0.25f)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kWipePattern, kTypeState, simpleWipe(0), 37),
                                   state(kWipePattern, simpleWipe(0), 37)));
    // The positioner is absolute: 0 puts the left edge from -1 back to -3, where an added 0 would
    // have left it at -1.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kBoxHorz, keyer(0), 0.0f),
                                   floatIssue(kBoxLeft, keyer(0), kTypeScreenUnit, -3.0f)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setFloat(kSuppressChroma, suppression(0), 0.6f),
               floatIssue(kSuppressChroma, suppression(0), kTypePercent, 0.6f)));
    mark = mIssued.size();
    send(localRecall(4));
    EXPECT_NE(seen(sim, state(kPstPttnSource, keyer(0), 5), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kBorderlineSize, keyer(0), kTypePercent, 0.5f), mark),
              std::string::npos);
    EXPECT_NE(seen(sim, state(kWipePattern, simpleWipe(0), 12), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // The edge follows the recalled position, -3 + 2 = -1, though the panel never set the edge
    // directly.
    EXPECT_NE(seen(sim, floatIssue(kBoxLeft, keyer(0), kTypeScreenUnit, -1.0f), mark),
              std::string::npos);
    // The register kept the limited 2.0, not the 2.5 the panel had sent.
    EXPECT_NE(seen(sim, floatIssue(kSuppressChroma, suppression(0), kTypePercent, 2.0f), mark),
              std::string::npos);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// A keyer's mattes and washes and a background generator's colours start
// at their factory colours and take panel sets; the keyer's come back on a
// recall.
TEST_F(FrameSimMEMode, MattesAndWashesTakeSetsAndTheKeyersComeBackOnARecall) {
    constexpr unsigned kHue = 4231, kSat = 4232, kBri = 4233, kFill = 4234, kWashSource = 4244,
                       kWashOn = 4245;
    constexpr unsigned kTypeDegree = 12;
    FrameSim sim(mDisk);
    std::vector<Entry> items;
    for (unsigned c : {0u, 1u})
        for (unsigned pid : {kHue, kSat, kBri, kFill}) {
            // Two colours with four parameters on two devices make 16 entries; the three pushes
            // after the loop bring the list to 19 before start adds its own.
            items.push_back({pid, 0, keyerMatteColour(0, c)});
            items.push_back({pid, 0, bkgdGenColour(1, c)});
        }
    items.push_back({kHue, 0, keyerMatteColour(1, 1)});
    items.push_back({kWashOn, 0, keyerMatte(0)});
    items.push_back({kWashSource, 0, keyerWash(0)});
    ASSERT_NO_FATAL_FAILURE(start(sim, "MattePanel", items));
    // Pairs a colour device with its factory values: hue in degrees, saturation and brightness as
    // fractions where 1.0 is full.
    struct Colour {
        unsigned long did;
        float hue, sat, bri;
    };
    const Colour colours[] = {
        {keyerMatteColour(0, 0), 0.0f, 0.0f, 1.0f},  // white base
        {keyerMatteColour(0, 1), 0.0f, 1.0f, 1.0f},  // red wash
        {bkgdGenColour(1, 0), 105.0f, 0.65f, 1.0f},
        {bkgdGenColour(1, 1), 180.0f, 0.6f, 0.9f},
    };
    // The checks do not stop at a failure, so a run reports each colour that is wrong; the device
    // is printed in hex to tell which.
    for (const Colour& c : colours) {
        EXPECT_NE(seen(sim, floatIssue(kHue, c.did, kTypeDegree, c.hue)), std::string::npos)
            << std::hex << c.did << mIssued.hex(0);
        EXPECT_NE(seen(sim, floatIssue(kSat, c.did, kTypePercent, c.sat)), std::string::npos);
        EXPECT_NE(seen(sim, floatIssue(kBri, c.did, kTypePercent, c.bri)), std::string::npos);
    }
    // One value of the keyer's second matte, which shows that matte 1 is served as well as matte
    // 0.
    ASSERT_NE(seen(sim, floatIssue(kHue, keyerMatteColour(1, 1), kTypeDegree, 0.0f)),
              std::string::npos);
    ASSERT_NE(seen(sim, boolIssue(kWashOn, keyerMatte(0), false)), std::string::npos);
    ASSERT_NE(seen(sim, state(kWashSource, keyerWash(0), 3)), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kHue, keyerMatteColour(0, 0), 90.0f),
                                   floatIssue(kHue, keyerMatteColour(0, 0), kTypeDegree, 90.0f)));
    // 2 is the highest fill source, so it comes back as sent, while the 5 sent next is brought
    // down to it.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kFill, kTypeState, keyerMatteColour(0, 1), 2),
                                   state(kFill, keyerMatteColour(0, 1), 2)));
    // The fill source stops at 2.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kFill, kTypeState, keyerMatteColour(0, 0), 5),
                                   state(kFill, keyerMatteColour(0, 0), 2)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kWashSource, kTypeState, keyerWash(0), 5),
                                   state(kWashSource, keyerWash(0), 5)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setBoolMsg(kWashOn, keyerMatte(0), true),
                                   boolIssue(kWashOn, keyerMatte(0), true)));
    // For the background generator the set alone is checked; the recall below looks at the keyer's
    // values.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kSat, bkgdGenColour(1, 0), 0.3f),
                                   floatIssue(kSat, bkgdGenColour(1, 0), kTypePercent, 0.3f)));

    // Learnt with hue 90, wash source 5 and the wash on; the next three sets replace them with 10,
    // 1 and off.
    ASSERT_NO_FATAL_FAILURE(expect(sim, localLearn(6), currentRegister(6)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kHue, keyerMatteColour(0, 0), 10.0f),
                                   floatIssue(kHue, keyerMatteColour(0, 0), kTypeDegree, 10.0f)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kWashSource, kTypeState, keyerWash(0), 1),
                                   state(kWashSource, keyerWash(0), 1)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setBoolMsg(kWashOn, keyerMatte(0), false),
                                   boolIssue(kWashOn, keyerMatte(0), false)));
    size_t mark = mIssued.size();
    send(localRecall(6));
    // Hue 90 was the panel's value, not the factory 0, so a recall that reset the matte would fail
    // here.
    EXPECT_NE(seen(sim, floatIssue(kHue, keyerMatteColour(0, 0), kTypeDegree, 90.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, state(kWashSource, keyerWash(0), 5), mark), std::string::npos);
    EXPECT_NE(seen(sim, boolIssue(kWashOn, keyerMatte(0), true), mark), std::string::npos);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// A source memory keeps the keyer's simple wipe and box: a source without
// memory brings back the settings from before, the return to the source
// brings back the learnt ones.
TEST_F(FrameSimMEMode, SourceMemoryBringsBackTheSimpleWipeAndTheBox) {
    // Here kFill is 4154, the keyer's own fill, a 16-bit source number; in the matte test the same
    // name stands for 4234, a state on a colour device.
    constexpr unsigned kFill = 4154, kSrcMemoryEnabled = 4166, kWipePattern = 4373, kBoxLeft = 4047,
                       kBoxHorz = 4049, kEIDLearnSrcMem = 64;
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "SrcMemGeneratorPanel",
                                  {{kFill, 0, keyer(0)},
                                   {kSrcMemoryEnabled, 0, keyer(0)},
                                   {kWipePattern, 0, simpleWipe(0)},
                                   {kBoxLeft, 0, keyer(0)}}));
    ASSERT_NE(seen(sim, state(kWipePattern, simpleWipe(0), 37)), std::string::npos)
        << mIssued.hex(0);
    // The source is chosen before the wipe and box are set, because the memory learnt below
    // belongs to the source then on the keyer.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kFill, kTypeUInt16, keyer(0), 12),
                                   issue16(kFill, keyer(0), kTypeUInt16, 12)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kWipePattern, kTypeState, simpleWipe(0), 12),
                                   state(kWipePattern, simpleWipe(0), 12)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kBoxHorz, keyer(0), 2.0f),
                                   floatIssue(kBoxLeft, keyer(0), kTypeScreenUnit, -1.0f)));
    // The event carries no data; the keyer it is sent to says what to learn. The enabled flag
    // confirms it before the source changes.
    ASSERT_NO_FATAL_FAILURE(expect(sim, eventMsg(keyer(0), kEIDLearnSrcMem, {}),
                                   boolIssue(kSrcMemoryEnabled, keyer(0), true)));

    size_t mark = mIssued.size();
    // Source 20 has no memory, so pattern 37 and left edge -3 return, the values from before the
    // sets on source 12.
    send(setMsg(kFill, kTypeUInt16, keyer(0), 20));
    EXPECT_NE(seen(sim, state(kWipePattern, simpleWipe(0), 37), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kBoxLeft, keyer(0), kTypeScreenUnit, -3.0f), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // Back on source 12 its memory applies again: pattern 12, and the left edge at -3 + 2 = -1.
    mark = mIssued.size();
    send(setMsg(kFill, kTypeUInt16, keyer(0), 12));
    EXPECT_NE(seen(sim, state(kWipePattern, simpleWipe(0), 12), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kBoxLeft, keyer(0), kTypeScreenUnit, -1.0f), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

// A keyer copy carries the generator blocks as written: the borderline
// at its default 0.25 arrives as 0.25, the mask source with it, and the
// preset pattern by the copy's pattern option; without the option the
// destination keeps its own pattern.
TEST_F(FrameSimMEMode, AKeyerCopyCarriesTheBorderlineMaskAndPatternAsWritten) {
    constexpr unsigned kBorderlineSize = 4000, kMaskSource = 4062, kPstPttnSource = 4072;
    constexpr unsigned kStatusMessage = 4536, kEIDCopySwap = 325;
    constexpr unsigned long kKeyerCopySwap = 0x01002003;
    // The mask helper is tied to keyer 1, so the destination's mask is built here.
    const unsigned long keyer2Mask = CDeviceID(keyerDid(1), static_cast<MaskIDType>(0)).getID();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(
        start(sim, "GeneratorCopyPanel",
              {{kBorderlineSize, 0, keyer(0)},
               {kBorderlineSize, 0, keyer(1)},
               {kMaskSource, 0, mask(0)},
               {kMaskSource, 0, keyer2Mask},
               {kPstPttnSource, 0, keyer(0)},
               {kPstPttnSource, 0, keyer(1)},
               {kStatusMessage, 0, CSuiteStatusIOCServices::suiteStateDID().getID()}}));
    ASSERT_NE(seen(sim, floatIssue(kBorderlineSize, keyer(0), kTypePercent, 0.25f)),
              std::string::npos)
        << mIssued.hex(0);
    // Keyer 2 leaves the default, so that the copied 0.25 is a change to be issued; had both been
    // at 0.25, nothing would show the copy.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kBorderlineSize, keyer(1), 0.5f),
                                   floatIssue(kBorderlineSize, keyer(1), kTypePercent, 0.5f)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kMaskSource, kTypeState, mask(0), 5), state(kMaskSource, mask(0), 5)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPstPttnSource, kTypeState, keyer(0), 5),
                                   state(kPstPttnSource, keyer(0), 5)));
    // Source and destination get different patterns, 5 and 2, so it can be told whether the copy
    // carried the pattern or left it.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPstPttnSource, kTypeState, keyer(1), 2),
                                   state(kPstPttnSource, keyer(1), 2)));

    // The event's bytes: entity, action (1 copy), the kind word (the
    // option bits), both side words, the two keyers, the selections and
    // the complete flag.
    const auto copy = [&](unsigned kind) {
        // The order and widths are the event's layout and come to 25 bytes. Keyer 1 is written
        // first as the source, keyer 2 second as the destination; swapping them would reverse the
        // copy.
        Bytes b = {0, 1};
        put16(b, static_cast<uint16_t>(kind));
        put16(b, 0);
        put16(b, 0);
        put32(b, keyer(0));
        put32(b, keyer(1));
        put32(b, 0);
        put32(b, 0);
        b.push_back(1);
        return eventMsg(kKeyerCopySwap, kEIDCopySwap, b);
    };
    size_t mark = mIssued.size();
    send(copy(0));
    // The status text is awaited first, so the checks below, above all the one for an absent
    // issue, look at a finished copy.
    ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kBorderlineSize, keyer(1), kTypePercent, 0.25f), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_NE(seen(sim, state(kMaskSource, keyer2Mask, 5), mark), std::string::npos)
        << mIssued.hex(mark);
    // With option bits 0 keyer 2 must keep pattern 2, so an issue of 5 would be an error.
    EXPECT_EQ(mIssued.find(state(kPstPttnSource, keyer(1), 5), mark), std::string::npos);

    // The new mark keeps the first copy's completion text from being taken for the second's.
    mark = mIssued.size();
    // Bit 0 is the pattern option; with it the same copy takes keyer 2's pattern from 2 to 5.
    send(copy(0x1));
    ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, state(kPstPttnSource, keyer(1), 5), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace me_mode_road_test
