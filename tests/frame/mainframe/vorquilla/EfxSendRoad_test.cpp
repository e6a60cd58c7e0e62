// Whole-program test of a background's internal effects send: a panel
// switches it on for ME1's background A and sees the transform enabled and
// suite 1's used-DPM count rise by one, switches it off and sees both go
// back, and with every acquired DPM of the suite in use sees the next
// request fall back with the suite's status message. A recall of ME1's
// local E-MEM that turns a keyer's and a background's sends on starts both,
// each with a DPM (that the recall only schedules them is shown where the
// queue can be seen, in the keyer's and the background's own tests).
#include <gtest/gtest.h>

#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace efx_send_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kKeyerInternalTransform = 4018;
constexpr unsigned kInternalEfxSendOn = 4202;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kPoolTEUsedSuite1 = 6057;
constexpr unsigned long kSysStateDid = 0x01000001ul;
constexpr unsigned kTypeUInt16 = 2;

constexpr unsigned kCurRegNum = 5007;
constexpr unsigned kEIDLearn = 64;
constexpr unsigned kEIDRecall = 65;

unsigned long keyer(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}

unsigned long bkgd(int b) {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}

Bytes used(unsigned n) {
    return issue16(kPoolTEUsedSuite1, kSysStateDid, kTypeUInt16, n);
}

using FrameSimEfxSend = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimEfxSend, ABackgroundSendsThroughATEChannelWithTheSuitesDPMs) {
    const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EfxSendPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kKeyerInternalTransform, 0, bkgd(0)},
                       {kKeyerInternalTransform, 0, bkgd(1)},
                       {kKeyerInternalTransform, 0, bkgd(2)},
                       {kInternalEfxSendOn, 0, bkgd(0)},
                       {kPoolTEUsedSuite1, 0, kSysStateDid},
                       {kStatusMessage, 0, suiteState}}));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(0), false)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, used(0)), std::string::npos) << mIssued.hex(0);

    // Suite 1 keeps two internal DPMs.
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));

    size_t mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, bkgd(0), true));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(0), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, used(1), mark), std::string::npos) << mIssued.hex(mark);

    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, bkgd(0), false));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(0), false), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, used(0), mark), std::string::npos) << mIssued.hex(mark);

    // A and B take both DPMs; C's request falls back.
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, bkgd(0), true));
    send(setBoolMsg(kInternalEfxSendOn, bkgd(1), true));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(1), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, used(2), mark), std::string::npos) << mIssued.hex(mark);
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, bkgd(2), true));
    ASSERT_NE(seenText(sim, "All the acquired DPMs are in use", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // A later change shows that C never took one.
    send(setBoolMsg(kInternalEfxSendOn, bkgd(0), false));
    ASSERT_NE(seen(sim, used(1), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_EQ(mIssued.find(boolIssue(kKeyerInternalTransform, bkgd(2), true), mark),
              std::string::npos);
    EXPECT_EQ(mIssued.find(used(3), mark), std::string::npos);
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimEfxSend, ARecallThatTurnsTheSendsOnStartsBothWithADPMEach) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EfxRecallPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{masteremem::kEMemDiskLoad, 0, masteremem::masterDid()},
                       {kCurRegNum, 0, masteremem::levelDid(0)},
                       {kKeyerInternalTransform, 0, keyer(0)},
                       {kKeyerInternalTransform, 0, bkgd(0)},
                       {kPoolTEUsedSuite1, 0, kSysStateDid}}));
    ASSERT_NE(
        seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
        std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, used(0)), std::string::npos) << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 4));

    size_t mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, keyer(0), true));
    send(setBoolMsg(kInternalEfxSendOn, bkgd(0), true));
    ASSERT_NE(seen(sim, used(2), mark), std::string::npos) << mIssued.hex(mark) << sim.out();

    // Register 5 of ME1's local E-MEM keeps both sends on.
    mark = mIssued.size();
    send(eventMsg(melists::meDevice(0), kEIDLearn, {5, 0}));
    ASSERT_NE(seen(sim, issue16(kCurRegNum, masteremem::levelDid(0), kTypeUInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, keyer(0), false));
    send(setBoolMsg(kInternalEfxSendOn, bkgd(0), false));
    ASSERT_NE(seen(sim, used(0), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, keyer(0), false), mark),
              std::string::npos);

    // The recall turns both on again, with a channel and a DPM each.
    mark = mIssued.size();
    send(eventMsg(melists::meDevice(0), kEIDRecall, {0, 1, 2, 3, 5, 0}));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, keyer(0), true), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(0), true), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, used(2), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace efx_send_road_test
