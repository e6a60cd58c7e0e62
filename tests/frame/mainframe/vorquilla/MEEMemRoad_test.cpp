// Whole-program test of an M/E's copy/swap: a panel copies ME1's background
// source, mode and keyer into ME2 and undoes the copy; a copy that would feed
// an M/E into itself, over a background or a key bus, is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace me_emem_road_test {

using namespace paneltest;
using framesim::FrameSim;
using melists::meDevice;

namespace {

// The same IDs serve the subscription, the sets and the expected issues. A property missing from
// the subscription in start() leaves the checks on it waiting for issues the panel never asked
// for.
constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kPIDTransitionType = 4433;
constexpr unsigned kPIDMEIsLayered = 4486;
constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDPOUDirection = 4083;
constexpr unsigned kPIDKeyerGain = 4030;
constexpr unsigned kPIDBusSourceFillFront = 4154;
// The gain is set as type 5 but awaited in an issue of type 14, so the two messages need separate
// type constants.
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kCopySwapBusy = 4810;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeState = 18;
constexpr unsigned kEIDCopySwap = 325;
// The copy/swap event is sent to this device and its busy state is issued from it. The M/Es
// concerned are named in the event's data instead.
constexpr unsigned long kMECopySwap = 0x01001003;

// M/E numbers count from 0 here, so bkgdA(0) is ME1's background and bkgdA(1) ME2's. The casts
// matter: the argument types select the CDeviceID constructor, and with it the kind of device the
// ID names.
unsigned long bkgdA(int me) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdIDType>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}

unsigned long partition0(int me) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}
Bytes transitionType(int me, unsigned type) {
    return issue16(kPIDTransitionType, partition0(me), kTypeState, type);
}
// This differs from partition0() just in the type of the last argument, eTransWipe in place of
// eEMemLevel, which gives the ID of the wipe instead of the partition. The direction is set and
// issued on this ID.
unsigned long transWipe1(int me) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(0),
                     static_cast<eTransWipe>(0))
        .getID();
}
Bytes direction(int me, unsigned d) {
    return issue16(kPIDPOUDirection, transWipe1(me), kTypeState, d);
}
Bytes layered(int me, bool on) {
    return boolIssue(kPIDMEIsLayered, partition0(me), on);
}

unsigned long keyer1(int me) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<KeyerIDType>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}
// memcpy takes the float's bit pattern without breaking the aliasing rules. A numeric conversion
// would lose the fraction: 1.5f must travel as 0x3FC00000, not as 1.
uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
// The issue is matched bit for bit, with no tolerance. The test's gains, 1.5 and 1.0, are exact in
// binary, so rounding does not disturb the match.
Bytes gain(int me, float v) {
    Bytes value;
    put32(value, bitsOf(v));
    return issueOf(kPIDKeyerGain, keyer1(me), kTypePercent, value);
}

Bytes front(int me, unsigned source) {
    return issue16(kPIDBusSourceFront, bkgdA(me), kTypeUInt16, source);
}
// The processing amplifier of a background answers the background's device.
constexpr unsigned kPIDVideoProcEnable = 4956;
// The device is the same as in front(), so the property ID alone tells the two kinds of issue
// apart.
Bytes videoProc(int me, bool on) {
    return boolIssue(kPIDVideoProcEnable, bkgdA(me), on);
}
Bytes mode(int me, unsigned m) {
    return issue16(kPIDMEMode, meDevice(me), kTypeState, m);
}

// An M/E copy/swap (action 1 copy, 0 undo) from one M/E's device to
// another's.
Bytes copySwapData(unsigned action, int from, int to) {
    // The action is the low byte of the first 16-bit word. Three zero words follow, which puts the
    // source device at byte 8 and the target at byte 12. copySwapData(1, 0, 1) thus copies ME1
    // into ME2, and swapping the last two arguments reverses the copy.
    Bytes b = {0, static_cast<unsigned char>(action)};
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

class FrameSimMEEMem : public framesim::FrameSimPanelDiskTest {
protected:
    // The ASSERT macros return from the function they stand in, so this helper must be void and a
    // failure here does not end the test by itself. Callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop there.
    void start(FrameSim& sim, const char* name) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, name));
        // Both M/Es are subscribed for the copied properties: the first test watches ME2 change,
        // the second watches that ME1 does not.
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{masteremem::kEMemDiskLoad, 0, masteremem::masterDid()},
                           {kPIDBusSourceFront, 0, bkgdA(0)},
                           {kPIDBusSourceFront, 0, bkgdA(1)},
                           {kPIDVideoProcEnable, 0, bkgdA(0)},
                           {kPIDVideoProcEnable, 0, bkgdA(1)},
                           {kPIDMEMode, 0, meDevice(0)},
                           {kPIDMEMode, 0, meDevice(1)},
                           {kCopySwapBusy, 0, kMECopySwap},
                           {kPIDTransitionType, 0, partition0(0)},
                           {kPIDTransitionType, 0, partition0(1)},
                           {kPIDMEIsLayered, 0, partition0(0)},
                           {kPIDMEIsLayered, 0, partition0(1)},
                           {kPIDPOUDirection, 0, transWipe1(0)},
                           {kPIDPOUDirection, 0, transWipe1(1)},
                           {kPIDKeyerGain, 0, keyer1(0)},
                           {kPIDKeyerGain, 0, keyer1(1)},
                           {kPIDBusSourceFillFront, 0, keyer1(1)},
                           {kStatusMessage, 0, CSuiteStatusIOCServices::suiteStateDID().getID()}}));
        // The search starts at 0 because the issue may already be in the log, and it gets the
        // longer start-up limit. No set goes out before the disk load state has been issued as 0.
        ASSERT_NE(seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0,
                       framesim::kStartUpMs),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
        ASSERT_NE(seen(sim, front(0, 740)), std::string::npos) << mIssued.hex(0);
        ASSERT_NE(seen(sim, mode(1, 0)), std::string::npos) << mIssued.hex(0);
    }

    // A set and, once the frame issues it, the mark after it.
    void set(FrameSim& sim, unsigned pid, unsigned type, unsigned long did, unsigned value,
             const Bytes& issued) {
        // The mark is taken before the send. Taken after it, a quick issue could land ahead of the
        // mark and be missed; without a mark, an equal issue from earlier in the log would pass
        // for the answer.
        const size_t mark = mIssued.size();
        send(setMsg(pid, type, did, value));
        ASSERT_NE(seen(sim, issued, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }
};

// ME1 is first given values that differ from those ME2 is expected to return to, such as source 12
// against 740 and gain 1.5 against 1.0. An issue for ME2 with ME1's value then points to the copy,
// and one with the old value to the undo.
TEST_F(FrameSimMEEMem, ACopyOfME1IntoME2AndItsUndo) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "MECopyPanel"));
    ASSERT_NO_FATAL_FAILURE(set(sim, kPIDBusSourceFront, kTypeUInt16, bkgdA(0), 12, front(0, 12)));
    ASSERT_NO_FATAL_FAILURE(set(sim, kPIDMEMode, kTypeState, meDevice(0), 3, mode(0, 3)));
    // The partition's layered mode and its transition (a wipe, with the
    // transition wipe's direction) go along.
    ASSERT_NO_FATAL_FAILURE(set(sim, kPIDTransitionType, kTypeState, partition0(0), 1,
                                transitionType(0, 1)));
    ASSERT_NO_FATAL_FAILURE(
        set(sim, kPIDPOUDirection, kTypeState, transWipe1(0), 1, direction(0, 1)));
    size_t mark = mIssued.size();
    // set() sends a plain numeric value through setMsg, so the boolean here and the 32-bit gain
    // below repeat its steps by hand: mark, send, wait.
    send(setBoolMsg(kPIDMEIsLayered, partition0(0), true));
    ASSERT_NE(seen(sim, layered(0, true), mark), std::string::npos) << mIssued.hex(mark);
    // Its keyers go along.
    mark = mIssued.size();
    send(setMsg32(kPIDKeyerGain, kTypeFloat, keyer1(0), bitsOf(1.5f)));
    ASSERT_NE(seen(sim, gain(0, 1.5f), mark), std::string::npos) << mIssued.hex(mark);
    // So do the backgrounds' processing amplifiers.
    mark = mIssued.size();
    send(setBoolMsg(kPIDVideoProcEnable, bkgdA(0), true));
    ASSERT_NE(seen(sim, videoProc(0, true), mark), std::string::npos) << mIssued.hex(mark);

    mark = mIssued.size();
    send(eventMsg(kMECopySwap, kEIDCopySwap, copySwapData(1, 0, 1)));
    // This wait and those after it search from the same mark, so the order in which the frame
    // issues state, text and properties is left open.
    ASSERT_NE(seen(sim, issue16(kCopySwapBusy, kMECopySwap, kTypeState, 3), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos) << mIssued.hex(mark);
    // From here on the checks are EXPECT, so one property that failed to copy does not hide the
    // results of the others.
    EXPECT_NE(seen(sim, front(1, 12), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, mode(1, 3), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, transitionType(1, 1), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, direction(1, 1), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, layered(1, true), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, gain(1, 1.5f), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, videoProc(1, true), mark), std::string::npos) << mIssued.hex(mark);

    // A fresh mark is needed because ME2's old values may stand in the log from start-up, where
    // they would satisfy the checks without any undo.
    mark = mIssued.size();
    // The undo names the same pair in the same order as the copy, with just the action changed to
    // 0.
    send(eventMsg(kMECopySwap, kEIDCopySwap, copySwapData(0, 0, 1)));
    ASSERT_NE(seenText(sim, "Undo Complete", mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, front(1, 740), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, mode(1, 0), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, transitionType(1, 0), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, direction(1, 0), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, layered(1, false), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, gain(1, 1.0f), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, videoProc(1, false), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimMEEMem, ACopyThatWouldReEnterIsRefused) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "MEReentryPanel"));
    // ME2's background A shows ME1's output; the suite profile enforces the
    // re-entry rules from the start.
    ASSERT_NO_FATAL_FAILURE(
        set(sim, kPIDBusSourceFront, kTypeUInt16, bkgdA(1), 701, front(1, 701)));

    const size_t mark = mIssued.size();
    // The copy runs from ME2 to ME1. It would give ME1's background source 701, which is ME1's own
    // output.
    send(eventMsg(kMECopySwap, kEIDCopySwap, copySwapData(1, 1, 0)));
    ASSERT_NE(seenText(sim, "Reentry Conflict, Copy failed", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // The refused copy is awaited with state 2, where the accepted one in the test above gave 3.
    ASSERT_NE(seen(sim, issue16(kCopySwapBusy, kMECopySwap, kTypeState, 2), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // ME1 is as it was: a later set of its own shows nothing came before.
    ASSERT_NO_FATAL_FAILURE(set(sim, kPIDMEMode, kTypeState, meDevice(0), 3, mode(0, 3)));
    // find() looks at the log as it stands and does not wait. It proves something only because
    // set() has just waited for an issue requested after the copy.
    EXPECT_EQ(mIssued.find(front(0, 701), mark), std::string::npos) << mIssued.hex(mark);

    // The same loop over a key bus: ME2's background leaves ME1, its keyer
    // 1 takes ME1's output as its fill.
    ASSERT_NO_FATAL_FAILURE(set(sim, kPIDBusSourceFront, kTypeUInt16, bkgdA(1), 12, front(1, 12)));
    // The background had to move to source 12 first. Had it stayed on 701, it could cause the
    // second refusal and the key bus would go untested.
    ASSERT_NO_FATAL_FAILURE(set(sim, kPIDBusSourceFillFront, kTypeUInt16, keyer1(1), 701,
                                issue16(kPIDBusSourceFillFront, keyer1(1), kTypeUInt16, 701)));
    // The first refusal's text is already in the log, so the search for the second must start
    // behind it.
    const size_t keyMark = mIssued.size();
    send(eventMsg(kMECopySwap, kEIDCopySwap, copySwapData(1, 1, 0)));
    ASSERT_NE(seenText(sim, "Reentry Conflict, Copy failed", keyMark), std::string::npos)
        << mIssued.hex(keyMark) << sim.out();
    ASSERT_NO_FATAL_FAILURE(set(sim, kPIDMEMode, kTypeState, meDevice(0), 0, mode(0, 0)));
    // Source 12 is what ME2's background now shows, so front(0, 12) is the issue a copy that went
    // through would leave.
    EXPECT_EQ(mIssued.find(front(0, 12), keyMark), std::string::npos) << mIssued.hex(keyMark);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace me_emem_road_test
