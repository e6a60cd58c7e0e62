// Whole-program test of the wipes: a wipe transition on ME1's partition 0
// runs to its end and reverses the direction of the transition wipes whose
// flip-flop is on, while a mix leaves it; a new M/E's transition wipes and
// complex wipes read their defaults; a complex wipe's user wipe is stored
// and recalled by panel event; a clear event without data is refused.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace wipe_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

// These numbers go into the panel messages as they stand, so an id changed in the program has to
// be changed here too. The kPID values name a property, the kType values tag the type of the value
// carried, and the kEvent values are what eventMsg() sends.
constexpr unsigned kPIDTransitionType = 4433;
constexpr unsigned kPIDPOUDirection = 4083;
constexpr unsigned kPIDPOUFlipFlopOn = 4084;
constexpr unsigned kPIDTransitionComplete = 4165;
constexpr unsigned kPIDTransInProcess = 4459;
constexpr unsigned kPIDWipeTransitionSource = 4376;
constexpr unsigned kPIDWipePattern = 4373;
constexpr unsigned kPIDWipePositionerMode = 4255;
constexpr unsigned kPIDWipePositionerHoriz = 4256;
constexpr unsigned kPIDWipeTextureSource = 4298;
constexpr unsigned kTypeState = 18;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeScreenUnit = 16;
constexpr unsigned kEventAutoTrans = 67;
constexpr unsigned kEventClear = 16;
constexpr unsigned kEventStoreUserWipe = 135;
constexpr unsigned kEventRecallUserWipe = 136;

// The enum types of the arguments tell CDeviceID which kind of device is meant: partition(0) and
// transWipe(0, 0) pass the same numbers and differ only in the type of the last one. Dropping a
// cast would lose that difference.
unsigned long partition(unsigned p = 0) {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0))
        .getID();
}
// Both numbers count from 0, so transWipe(1, 0) is the first transition wipe of partition 1.
unsigned long transWipe(unsigned p, unsigned n) {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(p), static_cast<eTransWipe>(n))
        .getID();
}
// Counts from 0 as well: the complex wipe 1 named in the test below is complexWipe(0).
unsigned long complexWipe(unsigned g) {
    return CDeviceID(kLogicalME1, static_cast<WipeGenIDType>(g), static_cast<eEMemLevel>(0))
        .getID();
}
Bytes inProcess(bool on) {
    return boolIssue(kPIDTransInProcess, partition(), on);
}
// Covers the wipes of partition 0 only. One reversal brings d to 1, and a second would bring it
// back to 0.
Bytes direction(unsigned n, unsigned d) {
    return issue16(kPIDPOUDirection, transWipe(0, n), kTypeState, d);
}
// The float travels as its raw 32 bits, so 5.0f goes out as 0x40A00000, and a match needs the
// exact bit pattern. The issue carries kTypeScreenUnit although setFloat() sends the same value as
// kTypeFloat; the two tags must not be unified.
Bytes floatIssue(unsigned pid, unsigned long did, float v) {
    Bytes b;
    unsigned u = 0;
    static_assert(sizeof u == sizeof v);
    // Copying the bytes keeps the bit pattern; an assignment would convert 5.0f to the integer 5.
    __builtin_memcpy(&u, &v, sizeof u);
    put32(b, u);
    return issueOf(pid, did, kTypeScreenUnit, b);
}
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    unsigned u = 0;
    __builtin_memcpy(&u, &v, sizeof u);
    return setMsg32(pid, kTypeFloat, did, u);
}

using FrameSimWipe = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimWipe, WipeTransitionsFlipFlopAndUserWipesComeBack) {
    FrameSim sim(mDisk);
    // A fatal assertion inside a helper ends only the helper, so the macro is needed to stop this
    // test as well when the connection fails.
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "WipePanel"));
    // Every property that this test waits for further down is in this list; a new wait on another
    // property needs its own entry here.
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDTransInProcess, 0, partition()},
                       {kPIDTransitionType, 0, partition()},
                       {kPIDTransitionComplete, 0, partition()},
                       {kPIDPOUDirection, 0, transWipe(0, 0)},
                       {kPIDPOUDirection, 0, transWipe(0, 1)},
                       {kPIDPOUFlipFlopOn, 0, transWipe(0, 0)},
                       {kPIDPOUFlipFlopOn, 0, transWipe(0, 1)},
                       {kPIDWipeTransitionSource, 0, transWipe(0, 0)},
                       {kPIDWipeTransitionSource, 0, transWipe(0, 1)},
                       {kPIDWipeTransitionSource, 0, transWipe(1, 0)},
                       {kPIDWipeTransitionSource, 0, transWipe(1, 1)},
                       {kPIDWipePattern, 0, complexWipe(0)},
                       {kPIDWipePositionerMode, 0, complexWipe(0)},
                       {kPIDWipePositionerHoriz, 0, complexWipe(0)},
                       {kPIDWipeTextureSource, 0, complexWipe(0)}}));
    ASSERT_NE(seen(sim, inProcess(false)), std::string::npos) << mIssued.hex(0) << sim.out();
    // The new M/E's defaults.
    for (unsigned p : {0u, 1u})
        for (unsigned n : {0u, 1u})
            ASSERT_NE(seen(sim, issue16(kPIDWipeTransitionSource, transWipe(p, n), kTypeState,
                                        p * 4 + n + 1)),
                      std::string::npos)
                << p << n << mIssued.hex(0);
    // Three defaults of the complex wipe follow: pattern 0, positioner mode 2 and texture source
    // 179. The pattern must start away from 7 and 9, the values set later.
    ASSERT_NE(seen(sim, issue16(kPIDWipePattern, complexWipe(0), kTypeState, 0)),
              std::string::npos);
    ASSERT_NE(seen(sim, issue16(kPIDWipePositionerMode, complexWipe(0), kTypeState, 2)),
              std::string::npos);
    ASSERT_NE(seen(sim, issue16(kPIDWipeTextureSource, complexWipe(0), kTypeState, 179)),
              std::string::npos);
    // This value changes over with each finished transition here: false now, true after the wipe,
    // false again after the mix.
    ASSERT_NE(seen(sim, boolIssue(kPIDTransitionComplete, partition(), false)), std::string::npos);

    // A wipe with both flip-flops on: both reverse at the end.
    size_t mark = mIssued.size();
    // Type 1 is the wipe and type 0, used further down, the mix.
    send(setMsg(kPIDTransitionType, kTypeState, partition(), 1));
    send(setBoolMsg(kPIDPOUFlipFlopOn, transWipe(0, 0), true));
    send(setBoolMsg(kPIDPOUFlipFlopOn, transWipe(0, 1), true));
    // The transition must not start before its settings are in force, so the test waits for the
    // last flip-flop and the type to be issued. Both searches begin at the same mark, so the order
    // of the two issues does not matter.
    ASSERT_NE(seen(sim, boolIssue(kPIDPOUFlipFlopOn, transWipe(0, 1), true), mark),
              std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, issue16(kPIDTransitionType, partition(), kTypeState, 1), mark),
              std::string::npos);
    // A fresh mark leaves out the in-process false issued on connecting, which would otherwise
    // pass for the end of this transition.
    mark = mIssued.size();
    send(eventMsg(partition(), kEventAutoTrans, {}));
    const size_t started = seen(sim, inProcess(true), mark);
    ASSERT_NE(started, std::string::npos) << mIssued.hex(mark) << sim.out();
    // The search starts at the place where true was found, so only a false issued after the start
    // counts as the end.
    ASSERT_NE(seen(sim, inProcess(false), started), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, direction(0, 1), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, direction(1, 1), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, boolIssue(kPIDTransitionComplete, partition(), true), mark),
              std::string::npos)
        << mIssued.hex(mark);

    // A mix leaves the direction alone.
    mark = mIssued.size();
    // The flip-flops are still on from the wipe, so it is the type alone that has to prevent a
    // reversal.
    send(setMsg(kPIDTransitionType, kTypeState, partition(), 0));
    ASSERT_NE(seen(sim, issue16(kPIDTransitionType, partition(), kTypeState, 0), mark),
              std::string::npos);
    mark = mIssued.size();
    send(eventMsg(partition(), kEventAutoTrans, {}));
    const size_t mixed = seen(sim, inProcess(true), mark);
    ASSERT_NE(mixed, std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, inProcess(false), mixed), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, boolIssue(kPIDTransitionComplete, partition(), false), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // A reversal would issue 0 here, as the wipe left the direction at 1. find() looks only at
    // what has already arrived and does not wait, so this check has to come after the waits for
    // the end of the mix.
    EXPECT_EQ(mIssued.find(direction(0, 0), mark), std::string::npos) << mIssued.hex(mark);

    // Complex wipe 1 into user wipe 2; after pattern and position change
    // the recall brings both back; slot 5 and an event without data do
    // nothing.
    mark = mIssued.size();
    // Pattern 7 and position 5.0 are the values to be stored; both differ from what is set after
    // the store, so the recall has something to bring back.
    send(setMsg(kPIDWipePattern, kTypeState, complexWipe(0), 7));
    send(setFloat(kPIDWipePositionerHoriz, complexWipe(0), 5.0f));
    ASSERT_NE(seen(sim, floatIssue(kPIDWipePositionerHoriz, complexWipe(0), 5.0f), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // The data bytes {0, 2} name slot 2. The store goes out only after the new position has been
    // issued.
    send(eventMsg(complexWipe(0), kEventStoreUserWipe, {0, 2}));
    send(setMsg(kPIDWipePattern, kTypeState, complexWipe(0), 9));
    send(setFloat(kPIDWipePositionerHoriz, complexWipe(0), -3.0f));
    ASSERT_NE(seen(sim, floatIssue(kPIDWipePositionerHoriz, complexWipe(0), -3.0f), mark),
              std::string::npos);
    // Refusals show up in the simulator's printed output, not on the panel link, so they need
    // their own mark into sim.out().
    size_t out = sim.out().size();
    send(eventMsg(complexWipe(0), kEventRecallUserWipe, {}));
    ASSERT_TRUE(sim.waitFor("without a slot number", out)) << sim.out().substr(out);
    // Nothing was stored in slot 5 by this test; the recall of slot 2 sent right behind it must
    // still work.
    send(eventMsg(complexWipe(0), kEventRecallUserWipe, {0, 5}));
    // Pattern 7 and position 5.0 were already issued once before the store. Without a new mark
    // those old issues would satisfy the waits below even if the recall did nothing.
    mark = mIssued.size();
    send(eventMsg(complexWipe(0), kEventRecallUserWipe, {0, 2}));
    ASSERT_NE(seen(sim, issue16(kPIDWipePattern, complexWipe(0), kTypeState, 7), mark),
              std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, floatIssue(kPIDWipePositionerHoriz, complexWipe(0), 5.0f), mark),
              std::string::npos)
        << mIssued.hex(mark);

    // A clear event without its mode is refused.
    out = sim.out().size();
    send(eventMsg(partition(), kEventClear, {}));
    ASSERT_TRUE(sim.waitFor("Partition: Invalid data pointer from CpiEventData!", out))
        << sim.out().substr(out);
    // The refused events must leave the process running, not merely print their message.
    EXPECT_TRUE(sim.alive());
}

// A register learned on ME1's level keeps the transition wipes' settings
// with the main ramp's; its recall brings them back.
TEST_F(FrameSimWipe, ARegisterKeepsTheTransitionWipes) {
    using namespace masteremem;
    constexpr int kME1Level = 0;
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "WipeEMemPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDPOUFlipFlopOn, 0, transWipe(0, 1)},
                       {kPIDWipeTransitionSource, 0, transWipe(0, 1)},
                       {kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kME1Level)}}));
    // The flip-flop starts off, so the true that is set and learned below is a real change.
    ASSERT_NE(seen(sim, boolIssue(kPIDPOUFlipFlopOn, transWipe(0, 1), false)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    // The learn has to wait until the disk load state reads 0, which may take as long as the
    // start-up itself, hence the longer limit.
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    // The level's enable is confirmed by its issue before anything is learned.
    send(setBoolMsg(kEmemEnableGroup, levelDid(kME1Level), true));
    ASSERT_NE(seen(sim, enableIssue(kME1Level, true), mark), std::string::npos) << sim.out();

    mark = mIssued.size();
    send(setBoolMsg(kPIDPOUFlipFlopOn, transWipe(0, 1), true));
    // Source 4 differs from this wipe's default, which is 0 * 4 + 1 + 1 = 2.
    send(setMsg(kPIDWipeTransitionSource, kTypeState, transWipe(0, 1), 4));
    ASSERT_NE(seen(sim, issue16(kPIDWipeTransitionSource, transWipe(0, 1), kTypeState, 4), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // Status 0 may have been issued on connecting, so only one that comes after this mark tells
    // that the learn is done.
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    // Both settings go back to their defaults, off and 2, so that neither 4 nor true can be left
    // over when the register is recalled.
    send(setBoolMsg(kPIDPOUFlipFlopOn, transWipe(0, 1), false));
    send(setMsg(kPIDWipeTransitionSource, kTypeState, transWipe(0, 1), 2));
    ASSERT_NE(seen(sim, issue16(kPIDWipeTransitionSource, transWipe(0, 1), kTypeState, 2), mark),
              std::string::npos);
    // Source 4 was issued before the learn too; the new mark makes sure that the one found comes
    // from the recall.
    mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_NE(seen(sim, issue16(kPIDWipeTransitionSource, transWipe(0, 1), kTypeState, 4), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kPIDPOUFlipFlopOn, transWipe(0, 1), true), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace wipe_road_test
