// Whole-program test of the GPI inputs: a panel of suite 0 sets input 0 to
// recall a master E-MEM register and input 1 to cut ME1; closing both
// simulated contacts from the console ("Debug" > "GPI Inputs") recalls the
// register, the panel receives the recalled sources, and then the cut
// exchanges ME1's backgrounds A and B.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace gpi_inputs_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDGpiInAction = 5170;
constexpr unsigned kPIDGpiInTriggerTransResource = 5175;
constexpr unsigned kPIDGpiInTriggerTransAction = 5176;
constexpr unsigned kPIDGpiInRecallEmemRegister = 5177;
constexpr unsigned kPIDRegEnabledLevels = 5178;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeUInt32 = 3;
constexpr unsigned kTypeState = 18;
constexpr unsigned kActionRecall = 2;
constexpr unsigned kActionTransition = 3;
constexpr unsigned long kMasterEMemLevels = 0x4000;

unsigned long gpi(unsigned n) {
    return CDeviceID(static_cast<GPINumberType>(n)).getID();
}
unsigned long bkgd(int b) {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}
Bytes front(int b, unsigned source) {
    return issue16(kPIDBusSourceFront, bkgd(b), kTypeUInt16, source);
}

class FrameSimGpiInputs : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimGpiInputs() { mWaitMs = 60000; }
    // Types a word at the console's GPI contacts; whether it answered so.
    static bool closeInputs(FrameSim& sim, const std::string& word, const std::string& answer) {
        return framesim::toTop(sim) && framesim::selectEntry(sim, "Debug") &&
               framesim::selectEntry(sim, "GPI Inputs") && framesim::step(sim, word, answer);
    }
    void setAndSee(FrameSim& sim, unsigned pid, unsigned long did, unsigned type,
                   unsigned long value) {
        const size_t mark = mIssued.size();
        if (type == kTypeUInt32) {
            send(setMsg32(pid, type, did, value));
            Bytes v;
            put32(v, static_cast<uint32_t>(value));
            ASSERT_NE(seen(sim, issueOf(pid, did, type, v), mark), std::string::npos)
                << pid << mIssued.hex(mark) << sim.out();
        } else {
            send(setMsg(pid, type, did, static_cast<unsigned>(value)));
            ASSERT_NE(seen(sim, issue16(pid, did, type, static_cast<unsigned>(value)), mark),
                      std::string::npos)
                << pid << mIssued.hex(mark) << sim.out();
        }
    }
};

TEST_F(FrameSimGpiInputs, ClosedInputsRecallARegisterAndThenCutME1) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "GpiPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDBusSourceFront, 0, bkgd(0)},
                       {kPIDBusSourceFront, 0, bkgd(1)},
                       {kPIDGpiInAction, 0, gpi(0)},
                       {kPIDGpiInRecallEmemRegister, 0, gpi(0)},
                       {kPIDRegEnabledLevels, 0, gpi(0)},
                       {kPIDGpiInAction, 0, gpi(1)},
                       {kPIDGpiInTriggerTransResource, 0, gpi(1)},
                       {kPIDGpiInTriggerTransAction, 0, gpi(1)},
                       {masteremem::kEmemEnableGroup, 0, masteremem::levelDid(0)},
                       {masteremem::kEMemDiskLoad, 0, masteremem::masterDid()}}));
    ASSERT_NE(seen(sim, issue16(kPIDGpiInAction, gpi(1), kTypeState, 0)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    // Nothing else has been sent: this is the subscription's answer.
    ASSERT_NE(seen(sim, issue16(kPIDGpiInTriggerTransAction, gpi(1), kTypeState, 0)),
              std::string::npos)
        << mIssued.hex(0);
    ASSERT_NE(
        seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
        std::string::npos)
        << mIssued.hex(0);

    // Register 5 of the master keeps ME1's A 12 and B 13.
    size_t mark = mIssued.size();
    send(setBoolMsg(masteremem::kEmemEnableGroup, masteremem::levelDid(0), true));
    ASSERT_NE(seen(sim, masteremem::enableIssue(0, true), mark), std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgd(0), kTypeUInt16, 12));
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgd(1), kTypeUInt16, 13));
    const std::filesystem::path file = std::filesystem::path(mDisk) / "V_FRAME" / "boot1" / "NV" /
                                       "suite1" / "emems" / "EMEM005.nva";
    send(masteremem::learnMsg(5));
    std::string text;
    ASSERT_TRUE(served(
        sim,
        [&] {
            text = framesim::readText(file);
            return !text.empty() && text.rfind('>') + 2 >= text.size();
        },
        90000))
        << text << sim.out();
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgd(0), kTypeUInt16, 20));
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgd(1), kTypeUInt16, 21));

    // Input 0 recalls register 5 on the master; input 1 cuts ME1.
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDGpiInAction, gpi(0), kTypeState, kActionRecall));
    ASSERT_NO_FATAL_FAILURE(
        setAndSee(sim, kPIDGpiInRecallEmemRegister, gpi(0), kTypeUInt16, 5));
    ASSERT_NO_FATAL_FAILURE(
        setAndSee(sim, kPIDRegEnabledLevels, gpi(0), kTypeUInt32, kMasterEMemLevels));
    ASSERT_NO_FATAL_FAILURE(
        setAndSee(sim, kPIDGpiInAction, gpi(1), kTypeState, kActionTransition));
    ASSERT_NO_FATAL_FAILURE(
        setAndSee(sim, kPIDGpiInTriggerTransResource, gpi(1), kTypeUInt32, partition()));
    // Action 0 (a cut) is the default: a set of it would change nothing to
    // issue, so the cut below runs on the value the subscription answered.

    // Inputs 1 and 2 close.
    mark = mIssued.size();
    ASSERT_TRUE(closeInputs(sim, "3", "GPI inputs closed: 0x3")) << sim.out();
    const size_t recalled = seen(sim, front(0, 12), mark);
    ASSERT_NE(recalled, std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, front(1, 13), mark), std::string::npos) << mIssued.hex(mark);
    // Then the cut: A and B exchanged.
    ASSERT_NE(seen(sim, front(0, 13), recalled), std::string::npos)
        << mIssued.hex(recalled) << sim.out();
    ASSERT_NE(seen(sim, front(1, 12), recalled), std::string::npos) << mIssued.hex(recalled);

    // A word that is not hexadecimal, or closes inputs past the 32nd, is
    // refused; a long word is read whole.
    EXPECT_TRUE(closeInputs(sim, "zz", "ERROR: not a hexadecimal word")) << sim.out();
    EXPECT_TRUE(closeInputs(sim, "100000000", "ERROR: not a hexadecimal word")) << sim.out();
    EXPECT_TRUE(closeInputs(sim, std::string(30, '0') + "2", "GPI inputs closed: 0x2"))
        << sim.out();
    EXPECT_TRUE(framesim::toTop(sim));
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace gpi_inputs_road_test
