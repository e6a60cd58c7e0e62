// Whole-program test of the external DPM portal: once the suite acquires
// the eDPM M/E, a register the master learns keeps the eDPM register that
// was current on each of its levels, and the master's recall brings both
// eDPM levels back to it through the proxies on master levels 31 and 32,
// with the values the eDPM learnt there.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace external_dpm_road_test {

using namespace paneltest;
using namespace masteremem;
using namespace melists;
using framesim::FrameSim;

namespace {

constexpr int kEDPM = 10;
constexpr int kEDPMSlot = 5;
constexpr unsigned kEIDAssign = 1200;
constexpr unsigned kCurRegNum = 5007;
constexpr unsigned kUInt16Type = 2;
constexpr unsigned kListUInt32Pair = 10;
constexpr unsigned kPIDNextKeyPriority = 4437;
constexpr unsigned kUInt32Type = 3;
const unsigned long kAcquisitionMgr =
    CDeviceID(static_cast<eSystemComponents>(12), static_cast<SuiteIDType>(0),
              static_cast<eCopySwapObjID>(0))
        .getID();

// The eDPM's Pri level, as the master's level 5 shows its register, and
// its Sec level (30).
Bytes edpmRegisterIssue(unsigned reg) {
    return issue16(kCurRegNum, levelDid(5), kUInt16Type, reg);
}
Bytes edpmSecRegisterIssue(unsigned reg) {
    return issue16(kCurRegNum, levelDid(30), kUInt16Type, reg);
}
// The enable of the eDPM's Sec level in its local E-MEM.
unsigned long edpmSecLevelDid() {
    return CDeviceID(static_cast<eLogicalMEId>(kEDPM), static_cast<eEMemLevel>(0),
                     static_cast<eFieldPresent>(1), static_cast<eMEPartitionType>(1))
        .getID();
}
// A learn or recall on the eDPM's local E-MEM.
Bytes edpmLearnMsg(unsigned reg) {
    return eventMsg(meDevice(kEDPM), kEIDLearn, {static_cast<unsigned char>(reg), 0, 0});
}

// The next key order of the eDPM's partition 0, which its Pri level holds.
unsigned long edpmPartition0() {
    return CDeviceID(static_cast<eLogicalMEId>(kEDPM), static_cast<eMEPartitionType>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}
Bytes keyOrderIssue(unsigned long order) {
    Bytes v;
    put32(v, order);
    return issueOf(kPIDNextKeyPriority, edpmPartition0(), kUInt32Type, v);
}

using FrameSimExternalDPM = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimExternalDPM, AMasterRecallReachesTheEDPMLevelThroughItsProxy) {
    // Started to print its registry: the eDPM's local E-MEM then takes the
    // events of the eDPM M/E's own device itself.
    FrameSim sim(mDisk, {"printReg"});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EDPMPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kCurRegNum, 0, levelDid(5)},
                       {kCurRegNum, 0, levelDid(30)},
                       {kEmemEnableGroup, 0, levelDid(31)},
                       {kEmemEnableGroup, 0, levelDid(32)},
                       {kEmemEnableGroup, 0, edpmSecLevelDid()}}));
    send(subscribeMsg(4, 0x0201, 0x0002,
                      {{kListSuiteAssign, 1, meMap()}, {kListUInt32Pair, 1, meMap()}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();

    size_t mark = mIssued.size();
    send(eventMsg(kAcquisitionMgr, kEIDAssign, words({meDevice(kEDPM), slotDevice(kEDPMSlot)})));
    ASSERT_NE(seen(sim, assignment(kEDPMSlot, 0, meDevice(kEDPM)), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // The eDPM's own E-MEM takes both its levels once it is acquired: its
    // Sec level stays enabled, and its learns below reach it.
    const size_t assigned = mark;
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(31), true));
    ASSERT_NE(seen(sim, enableIssue(31, true), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(32), true));
    ASSERT_NE(seen(sim, enableIssue(32, true), mark), std::string::npos) << sim.out();

    // The eDPM stands on its register 7 while the master learns 20.
    mark = mIssued.size();
    send(edpmLearnMsg(7));
    ASSERT_NE(seen(sim, edpmRegisterIssue(7), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, edpmSecRegisterIssue(7), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(learnMsg(20));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    send(edpmLearnMsg(8));
    ASSERT_NE(seen(sim, edpmRegisterIssue(8), mark), std::string::npos) << sim.out();
    ASSERT_NE(seen(sim, edpmSecRegisterIssue(8), mark), std::string::npos) << sim.out();

    // The master's recall of 20 brings both eDPM levels back to register 7.
    mark = mIssued.size();
    send(recallMsg(20));
    ASSERT_NE(seen(sim, edpmRegisterIssue(7), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, edpmSecRegisterIssue(7), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(mIssued.find(boolIssue(kEmemEnableGroup, edpmSecLevelDid(), false), assigned),
              std::string::npos)
        << mIssued.hex(assigned);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// What the eDPM learnt in its register 7 comes back when the master recalls
// a register that stands for it, while the eDPM stands on its register 8:
// the recall reaches the eDPM's sublevels, not only its levels' register
// numbers.
TEST_F(FrameSimExternalDPM, AMasterRecallBringsBackWhatTheEDPMLearnt) {
    FrameSim sim(mDisk, {"printReg"});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EDPMValuesPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kCurRegNum, 0, levelDid(5)},
                       {kCurRegNum, 0, levelDid(30)},
                       {kEmemEnableGroup, 0, levelDid(31)},
                       {kEmemEnableGroup, 0, levelDid(32)},
                       {kEmemEnableGroup, 0, edpmSecLevelDid()},
                       {kCurRegNum, 0, meDevice(kEDPM)},
                       {kPIDNextKeyPriority, 0, edpmPartition0()}}));
    send(subscribeMsg(4, 0x0201, 0x0002,
                      {{kListSuiteAssign, 1, meMap()}, {kListUInt32Pair, 1, meMap()}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, 60000), std::string::npos)
        << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    send(eventMsg(kAcquisitionMgr, kEIDAssign, words({meDevice(kEDPM), slotDevice(kEDPMSlot)})));
    ASSERT_NE(seen(sim, assignment(kEDPMSlot, 0, meDevice(kEDPM)), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    for (int level : {31, 32}) {
        mark = mIssued.size();
        send(setBoolMsg(kEmemEnableGroup, levelDid(level), true));
        ASSERT_NE(seen(sim, enableIssue(level, true), mark), std::string::npos) << sim.out();
    }

    constexpr unsigned long kLearnt = 0x540123;
    constexpr unsigned long kLater = 0x541032;
    mark = mIssued.size();
    send(setMsg32(kPIDNextKeyPriority, kUInt32Type, edpmPartition0(), kLearnt));
    ASSERT_NE(seen(sim, keyOrderIssue(kLearnt), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(edpmLearnMsg(7));
    ASSERT_NE(seen(sim, edpmRegisterIssue(7), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(learnMsg(20));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setMsg32(kPIDNextKeyPriority, kUInt32Type, edpmPartition0(), kLater));
    ASSERT_NE(seen(sim, keyOrderIssue(kLater), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(edpmLearnMsg(8));
    ASSERT_NE(seen(sim, edpmRegisterIssue(8), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    send(recallMsg(20));
    ASSERT_NE(seen(sim, edpmRegisterIssue(7), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, keyOrderIssue(kLearnt), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // and the eDPM's own E-MEM shows the register its levels were recalled to.
    EXPECT_NE(seen(sim, issue16(kCurRegNum, meDevice(kEDPM), kUInt16Type, 7), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace external_dpm_road_test
