/*
 * Checks the host access devices of the frame's boards: how they are looked up, and how their
 * simulated registers answer. getInstance hands out one object per board, kept for the life of the
 * process, so a register written in one test still holds its value in the next. The controller
 * tests go through ControllerBoardMiscStatus and compare its answers with the controller's
 * registers. The relay test works on a shared input board, so it borrows the boards through
 * KeptInputHADs, which puts their state back.
 */
#include "frame/api/HardwareSupport/VorqBoardHADs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/KeptInputHADs.h"
#include "ids/PhysicalMEId.h"

namespace vorq_board_ha_ds_test {

namespace {

// Catches what the code under test prints and throws it away. The two calls must stay paired,
// since googletest allows just one capture of stdout at a time.
class VorqBoardHADsTest : public testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
};

TEST_F(VorqBoardHADsTest, EachBoardTypeFindsItsHADByDeviceId) {
    struct Row {
        CVorqHAD* had;
        CVorqHAD::eDeviceIds id;
        int slot;
    } rows[] = {
        {CFiInputHAD::getInstance(4), CVorqHAD::kInputBoard, 4},
        {CFiOutputHAD::getInstance(3), CVorqHAD::kOutputBoard, 3},
        {CFiModIoHAD::getInstance(7), CVorqHAD::kModularIO, 7},
        {CFiMeHAD::getInstance(8), CVorqHAD::kMEBoard, 8},
        // Instance 4 of a large frame sits in device instance 6.
        {CFiMeHAD::getInstance(4), CVorqHAD::kMEBoard, 6},
        {CFiMvHAD::getInstance(), CVorqHAD::kMultiviewer, 3},
        {CFiCtlrHAD::getInstance(), CVorqHAD::kCpuBoard, 0},
    };
    for (const Row& r : rows) {
        // Stops the test on a null entry, because the next checks go through the pointer.
        ASSERT_NE(nullptr, r.had);
        EXPECT_EQ(r.id, r.had->deviceID());
        EXPECT_EQ(r.slot, r.had->slot());
    }
    // An index just past the end or below zero gives null, not a neighbouring board. Input boards
    // thus run from 0 to 4, modular I/O from 0 to 7 and M/E boards from 0 to 8.
    EXPECT_EQ(nullptr, CFiInputHAD::getInstance(5));
    EXPECT_EQ(nullptr, CFiOutputHAD::getInstance(-1));
    EXPECT_EQ(nullptr, CFiModIoHAD::getInstance(8));
    EXPECT_EQ(nullptr, CFiMeHAD::getInstance(9));
    // Kept once created.
    EXPECT_EQ(CFiInputHAD::getInstance(4), CFiInputHAD::getInstance(4));
    // An M/E board can be asked for by index or by physical M/E id, and both must lead to the same
    // object.
    EXPECT_EQ(CFiMeHAD::getInstance(1), CFiMeHAD::getInstance(kPhysicalMEId_MEB2));
    EXPECT_EQ(CFiMeHAD::getInstance(4), CFiMeHAD::getInstance(kPhysicalMEId_ME91));
    EXPECT_EQ(CFiMeHAD::getInstance(2), CFiMeHAD::getInstance(kPhysicalMEId_MEC2));
}

// The look-up takes no lock once a board's HAD is made: threads racing for
// the input boards (at their first use when this test runs first) each find
// the one HAD of every board.
TEST_F(VorqBoardHADsTest, ThreadsRacingForABoardsFirstUseFindItsOneHAD) {
    constexpr int kThreads = 8;
    constexpr int kBoards = 5;
    CFiInputHAD* found[kThreads][kBoards] = {};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            // Spins until all eight threads are running, so that their look-ups overlap instead of
            // following one another.
            while (ready.load() < kThreads) {
            }
            for (int b = 0; b < kBoards; ++b)
                found[t][(b + t) % kBoards] = CFiInputHAD::getInstance((b + t) % kBoards);
        });
    // The rows may be read only after the joins, which make every thread's writes visible here.
    for (std::thread& t : threads)
        t.join();
    for (int b = 0; b < kBoards; ++b) {
        ASSERT_NE(nullptr, found[0][b]) << b;
        EXPECT_EQ(b, found[0][b]->slot()) << b;
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(found[0][b], found[t][b]) << "board " << b << ", thread " << t;
        EXPECT_EQ(found[0][b], CFiInputHAD::getInstance(b)) << b;
    }
}

TEST_F(VorqBoardHADsTest, PresentHADsStartWithTheDefaultLineRateAndMultiviewerIsNeverPresent) {
    EXPECT_EQ(0x400u, CFiOutputHAD::getInstance(0)->ReadReg32(32, 0xFFFFFFFF, 0));
    EXPECT_EQ(0x400u, CFiCtlrHAD::getInstance()->ReadReg32(32, 0xFFFFFFFF, 0));
    CFiMvHAD* mv = CFiMvHAD::getInstance();
    EXPECT_FALSE(mv->isPresent());
    // A board that is not present reads 0 from the register where the others hold 0x400.
    EXPECT_EQ(0u, mv->ReadReg32(32, 0xFFFFFFFF, 0));
}

TEST_F(VorqBoardHADsTest, ControllerSlotBitsRunFromSlotTwo) {
    CFiCtlrHAD* ctlr = CFiCtlrHAD::getInstance();
    // Sets a known start: the top four bits stand for the power supplies, from bit 28 up. 0x5
    // there means supplies 0 and 2 are in, and the slot bits below are clear.
    ctlr->WriteReg32(CFiCtlrHAD::kRegPowerGood, 0x50000000);
    ControllerBoardMiscStatus::simulateBoardInsertion(5, true);
    // Slot s has bit s - 2, so slot 5 gives 0x8, added here to the supply bits already in the
    // word.
    EXPECT_EQ(0x50000008u, ctlr->ReadReg32(CFiCtlrHAD::kRegPowerGood, 0xFFFFFFFF, 0));
    EXPECT_EQ(0x8u, ctlr->ReadReg32(CFiCtlrHAD::kRegBoardPresent, 0xFFFFFFFF, 0));
    EXPECT_EQ(0x8u, ctlr->ReadReg32(CFiCtlrHAD::kRegPcieLinkUp, 0xFFFFFFFF, 0));
    EXPECT_TRUE(ControllerBoardMiscStatus::boardIsPresentInSlot(5));
    EXPECT_TRUE(ControllerBoardMiscStatus::powerSupplyIsPresent(0));
    EXPECT_FALSE(ControllerBoardMiscStatus::powerSupplyIsPresent(1));
    EXPECT_TRUE(ControllerBoardMiscStatus::powerSupplyIsPresent(2));
    EXPECT_FALSE(ControllerBoardMiscStatus::powerSupplyIsPresent(3));

    ControllerBoardMiscStatus::simulateBoardInsertion(2, true);
    ControllerBoardMiscStatus::simulateBoardInsertion(25, true);
    ControllerBoardMiscStatus::simulateBoardInsertion(26, true);
    ControllerBoardMiscStatus::simulateBoardInsertion(1, true);
    // Slot 2 is bit 0 and slot 25 is bit 23, so with slot 5 the word is 0x800009. Slots 1 and 26
    // lie outside the range and leave no bit.
    EXPECT_EQ(0x800009u, ctlr->ReadReg32(CFiCtlrHAD::kRegBoardPresent, 0xFFFFFFFF, 0));
    EXPECT_TRUE(ControllerBoardMiscStatus::boardPCIeLinkUpInSlot(25));
    EXPECT_TRUE(ControllerBoardMiscStatus::boardPowerIsOkInSlot(2));
    EXPECT_FALSE(ControllerBoardMiscStatus::boardIsPresentInSlot(26));
    EXPECT_FALSE(ControllerBoardMiscStatus::boardIsPresentInSlot(1));

    ControllerBoardMiscStatus::simulateBoardInsertion(5, false);
    EXPECT_FALSE(ControllerBoardMiscStatus::boardIsPresentInSlot(5));
    // Taking slot 5 out clears its bit alone; slots 2 and 25 and both supplies remain.
    EXPECT_EQ(0x50800001u, ctlr->ReadReg32(CFiCtlrHAD::kRegPowerGood, 0xFFFFFFFF, 0));

    ControllerBoardMiscStatus::boardPCIeLinkReset(7);
    // No bit is left standing in the reset register once the call returns.
    EXPECT_EQ(0u, ctlr->ReadReg32(CFiCtlrHAD::kRegPcieLinkReset, 0xFFFFFFFF, 0));
}

TEST_F(VorqBoardHADsTest, ControllerRegisters) {
    CFiCtlrHAD* ctlr = CFiCtlrHAD::getInstance();
    ControllerBoardMiscStatus::bootSwitchSet(0xA5);
    EXPECT_EQ(0xA5, ControllerBoardMiscStatus::bootSwitchGet());
    // Asked before the revision is written below, because the answer follows from that register.
    EXPECT_TRUE(ControllerBoardMiscStatus::controllerBoardIsX1());
    ctlr->WriteReg32(CFiCtlrHAD::kRegRevision, 0x9);
    EXPECT_FALSE(ControllerBoardMiscStatus::controllerBoardIsX1());
    // One word carries both presence and speed: the speed comes back as 0x1234, without the top
    // bit. Setting a speed goes to a separate register.
    ctlr->WriteReg32(CFiCtlrHAD::kRegFan, 0x10001234);
    EXPECT_TRUE(ControllerBoardMiscStatus::fanBoardIsPresent());
    EXPECT_EQ(0x1234, ControllerBoardMiscStatus::getFanSpeed());
    ControllerBoardMiscStatus::setFanSpeed(0x4321);
    EXPECT_EQ(0x4321u, ctlr->ReadReg32(CFiCtlrHAD::kRegFanSpeedSet, 0xFFFFFFFF, 0));
    ControllerBoardMiscStatus::overTempLEDSet(true);
    EXPECT_TRUE(ControllerBoardMiscStatus::overTempLEDGet());
    ControllerBoardMiscStatus::resetCPU();
    EXPECT_EQ(185u, ctlr->ReadReg32(CFiCtlrHAD::kRegCpuReset, 0xFFFFFFFF, 0));
}

TEST_F(VorqBoardHADsTest, RelayWordReachesItsRegisterOnlyWithUpdatesEnabled) {
    // Must come before the first change, since it records the boards as they are and then starts
    // them with all relay bits set, register 0 and updates off.
    KeptInputHADs kept;
    CFiInputHAD* in = CFiInputHAD::getInstance(1);
    in->setRelayCtrl(0x3);
    // A closed relay is a 0 bit, so closing 0x3 takes the word from 0xFFFFFFFF to 0xFFFFFFFC.
    EXPECT_EQ(0xFFFFFFFCu, in->relayWord());
    in->transferRelayCtrl();
    // With updates off the transfer leaves the register at its 0.
    EXPECT_EQ(0u, in->ReadReg32(CFiInputHAD::kRegRelay, 0xFFFFFFFF, 0));
    in->enableUpdates();
    in->transferRelayCtrl();
    EXPECT_EQ(0xFFFFFFFCu, in->ReadReg32(CFiInputHAD::kRegRelay, 0xFFFFFFFF, 0));
    in->clrRelayCtrl(0x1);
    // Opening relay 0 sets its bit again, while the second one stays closed.
    EXPECT_EQ(0xFFFFFFFDu, in->relayWord());
}

TEST_F(VorqBoardHADsTest, ScalerShadowsIgnoreChannelsAboveThree) {
    CFiModIoHAD* mio = CFiModIoHAD::getInstance(0);
    mio->setClockSelector(2, true);
    mio->setClockSelector(4, true);
    // Channel 2 sits on bit 4 of the clock word, whereas channel 3 of the cable drivers sits on
    // bit 3. The exact match also shows that channel 4 left nothing behind.
    EXPECT_EQ(0x10, mio->getClockSelector());
    mio->setCableDriverBit(3, true);
    mio->setCableDriverBit(9, true);
    EXPECT_EQ(0x8, mio->getCableDriverBit());
    mio->setCableDriverBit(3, false);
    EXPECT_EQ(0, mio->getCableDriverBit());
}

}  // namespace

}  // namespace vorq_board_ha_ds_test
