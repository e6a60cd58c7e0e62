/*
 * Tests how the chassis follows the boards in its slots. The tests set the present, power and link
 * bits in the controller's registers, run a monitor pass and then check the slot's state, the
 * printed messages and the number of monitored boards. Physical slots, which index the monitoring
 * table and the status bits, differ from the logical slots that boards carry, so both numberings
 * appear side by side. The registers belong to the whole process and are saved and restored around
 * each test. The last test runs the console functions in a second thread against the monitor pass.
 */
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>

#include "../../../runtime/ReportTestDisk.h"
#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/FanController.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "runtime/menutree.h"

namespace vorquilla_chassis_test {

namespace {

typedef CVorquillaChassis::boardMonitoringInfo Entry;
typedef CVorquillaChassis::boardStateInfo State;

// The slot status bits of one physical slot, set directly in the
// controller's registers.
void setSlot(int slot, bool present, bool power, bool link) {
    CFiCtlrHAD* ctlr = CFiCtlrHAD::getInstance();
    // Bit 0 belongs to physical slot 2, so slot 25 uses bit 23. The slot must be at least 2, or
    // the shift count would be negative.
    const unsigned bit = 1u << (slot - 2);
    struct Reg {
        unsigned reg;
        bool on;
    } regs[] = {{CFiCtlrHAD::kRegBoardPresent, present},
                {CFiCtlrHAD::kRegPowerGood, power},
                {CFiCtlrHAD::kRegPcieLinkUp, link}};
    for (const Reg& r : regs) {
        // Read, change and write back, so that the bits of the other slots in the same register
        // are kept.
        unsigned value = ctlr->ReadReg32(r.reg, 0xFFFFFFFF, 0);
        ctlr->WriteReg32(r.reg, r.on ? (value | bit) : (value & ~bit));
    }
}

// Collects what a menu action writes.
class CTextIO : public CMenuCallbacks {
public:
    bool writeString(const char* text) override {
        // Guards the text, which a menu action may write from a thread other than the one that
        // reads it.
        std::lock_guard<std::mutex> guard(mLock);
        mText += text;
        return true;
    }
    // There is nobody to answer, so the buffer is made an empty text and false is returned.
    bool getString(char*, char* buffer, unsigned short) override {
        buffer[0] = '\0';
        return false;
    }
    bool getChar(char* p, char* b, unsigned short s) override { return getString(p, b, s); }
    // Returns a copy made under the lock, so the caller can go on using it while more is written.
    std::string text() {
        std::lock_guard<std::mutex> guard(mLock);
        return mText;
    }

private:
    std::mutex mLock;
    std::string mText;
};

// The controller's device is the process's: each test starts with every slot
// empty and gives back the slot registers it found.
class KeptSlotRegisters {
public:
    // Saves a register before clearing it. The order matters, as the value could not be restored
    // otherwise.
    KeptSlotRegisters() {
        CFiCtlrHAD* ctlr = CFiCtlrHAD::getInstance();
        for (size_t i = 0; i < kRegs.size(); ++i) {
            mValues[i] = ctlr->ReadReg32(kRegs[i], 0xFFFFFFFF, 0);
            ctlr->WriteReg32(kRegs[i], 0);
        }
    }
    ~KeptSlotRegisters() {
        for (size_t i = 0; i < kRegs.size(); ++i)
            CFiCtlrHAD::getInstance()->WriteReg32(kRegs[i], mValues[i]);
    }

private:
    // The saved values are matched to these registers by position, so constructor and destructor
    // must go through the same list.
    static constexpr std::array<unsigned, 3> kRegs = {
        CFiCtlrHAD::kRegBoardPresent, CFiCtlrHAD::kRegPowerGood, CFiCtlrHAD::kRegPcieLinkUp};
    std::array<unsigned, 3> mValues{};
};

class ChassisTest : public ::testing::Test {
protected:
    void SetUp() override {
        mChassis = std::make_unique<CVorquillaChassis>();
        CVorquillaChassis::selectMonitoringTable();
    }
    // Declared first, so the slots are empty before the chassis is made in SetUp(), and they are
    // restored after it has been destroyed.
    KeptSlotRegisters mSlots;
    // The mixers the M/E boards open go with the test's boards.
    CFiVorqMixer::ScopedFreshInstances mMixers;
    // Runs one pass of slot 2's state machine, giving what it printed.
    std::string pass(State& state) {
        // Captured per pass, so a message can be tied to the one step that printed it.
        testing::internal::CaptureStdout();
        // The table is indexed by physical slot. The state is passed in by the caller, so a test
        // can put the machine into any state before a pass.
        mChassis->manageSlotState(CVorquillaChassis::mMonitorInfo[2], state);
        return testing::internal::GetCapturedStdout();
    }
    ReportTestDisk mDisk;
    // Destroyed before the members above it, while the mixers, the disk and the slot registers are
    // still in place.
    std::unique_ptr<CVorquillaChassis> mChassis;
};

// Slot 2 of the large frame holds "Mix Effects A" (logical slot 1).
TEST_F(ChassisTest, SlotStateMachineFollowsPresencePowerAndLink) {
    // State 0 is an empty slot, 1 waits for power and link, 2 is operational and 3 is a power
    // failure. This value says by which real passes a row reaches its start, so that a proper
    // board or placeholder stands in the slot.
    enum Prepare { kNothing, kOperational, kPowerFailed, kStrayState };
    struct Row {
        Prepare prepare;
        int state;
        // Passes left to wait for power: 1 runs out during this pass and gives a power failure, 2
        // leaves the slot waiting. 0 keeps whatever the preparation left.
        int countdown;
        bool present, power, link;
        int next;
        const char* message;  // a part of what is printed; "" for nothing
        bool board;           // a board or placeholder stands in the slot
    } rows[] = {
        {kNothing, 0, 0, false, false, false, 0, "", false},
        {kNothing, 0, 0, true, false, false, 1, "--Board detected in slot 2\n", false},
        {kNothing, 0, 0, true, true, false, 1,
         "--Board detected in slot 2\n--New Board in slot 2 *** reset PCIe link ***\n", false},
        {kNothing, 0, 0, true, true, true, 2, "--Mix Effects in slot 2 already operational\n",
         true},
        {kNothing, 1, 5, false, false, false, 0, "--Board removed from slot 2\n", false},
        {kNothing, 1, 5, true, true, false, 1, "--Power OK in slot 2 *** reset PCIe link ***\n",
         false},
        {kNothing, 1, 5, true, true, true, 2, "--Mix Effects in slot 2 now operational\n", true},
        {kNothing, 1, 2, true, false, false, 1, "", false},
        {kNothing, 1, 1, true, false, false, 3, "--PowerOk timeout for slot 2, Power fail\n", true},
        {kOperational, 2, 0, true, true, false, 2, "", true},
        {kOperational, 2, 0, false, false, false, 0, "--Mix Effects removed from slot 2\n", false},
        {kOperational, 2, 0, true, false, true, 3, "--Power failure for slot 2, Mix Effects\n",
         true},
        {kPowerFailed, 3, 0, true, false, false, 3, "", true},
        {kPowerFailed, 3, 0, true, true, false, 3,
         "--Power restored in slot 2 *** reset PCIe link ***\n", true},
        {kPowerFailed, 3, 0, true, true, true, 2, "--Mix Effects in slot 2 now operational\n",
         true},
        {kPowerFailed, 3, 0, false, false, false, 0, "--Mix Effects removed from slot 2\n", false},
        {kStrayState, 4, 0, true, true, true, 0,
         "--Unknown state, 4 for Mix Effects in slot 2, resetting monitoring state\n", false},
        {kNothing, 7, 0, true, true, true, 0,
         "--Unknown state, 7 for slot 2, resetting monitoring state\n", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << r.state << " present " << r.present
                                        << " power " << r.power << " link " << r.link);
        State state{0, 0, nullptr};
        // Rows that begin with a board get it from the machine itself. With all three bits set one
        // pass is enough to go from empty to operational.
        if (r.prepare != kNothing) {
            setSlot(2, true, true, true);
            pass(state);
            ASSERT_EQ(state.state, 2);
            // A power failure is reached from the operational state by taking away the power bit
            // while the board stays present.
            if (r.prepare == kPowerFailed) {
                setSlot(2, true, false, true);
                pass(state);
                ASSERT_EQ(state.state, 3);
            }
        }
        // Overrides the state the preparation led to. For the rows with 4 and 7 this is the only
        // way to a number the machine does not use.
        state.state = r.state;
        state.powerCountdown = r.countdown == 0 ? state.powerCountdown : r.countdown;
        setSlot(2, r.present, r.power, r.link);
        const std::string out = pass(state);
        EXPECT_EQ(state.state, r.next);
        // An empty message means silence, so not even the dashes that begin a slot message may
        // appear.
        if (*r.message)
            EXPECT_NE(out.find(r.message), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("--"), std::string::npos) << out;
        EXPECT_EQ(state.board != nullptr, r.board);
        // Physical slot 2 is logical slot 1. The chassis must give the same pointer as the state,
        // and null from both when the slot is empty.
        EXPECT_EQ(mChassis->getSlotAssignment(1), state.board);
        // The board is monitored exactly while it stands in the slot.
        EXPECT_EQ(mChassis->getNumMonitoredBoards(), r.board ? 1 : 0);
        // Clear the slot for the next row.
        setSlot(2, false, false, false);
        // Also called for rows that end without a board, where the pointer is null. The check that
        // follows makes sure no board is carried into the next row.
        mChassis->disposeBoardObject(CVorquillaChassis::mMonitorInfo[2], state.board);
        ASSERT_EQ(mChassis->getNumMonitoredBoards(), 0);
    }
}

TEST_F(ChassisTest, BoardWithoutPowerBecomesPlaceholderOnTheFifthPassAndReturns) {
    State state{0, 0, nullptr};
    setSlot(2, true, false, false);
    // This first pass only detects the board and starts the countdown at 5; it does not count down
    // yet.
    pass(state);
    EXPECT_EQ(state.state, 1);
    EXPECT_EQ(state.powerCountdown, 5);
    // Four more passes take the countdown from 5 to 1, and the slot is still waiting.
    for (int i = 0; i < 4; ++i)
        pass(state);
    EXPECT_EQ(state.state, 1);
    // The fifth pass after the detection brings the countdown to 0 and puts a placeholder into the
    // slot.
    EXPECT_NE(pass(state).find("--PowerOk timeout for slot 2"), std::string::npos);
    ASSERT_EQ(state.state, 3);
    EXPECT_STREQ(state.board->getDescription(), "Power fail");
    EXPECT_FALSE(state.board->isConfigured());
    // With power and link back the next pass replaces the placeholder with a real board, as the
    // new description shows.
    setSlot(2, true, true, true);
    pass(state);
    EXPECT_EQ(state.state, 2);
    EXPECT_STREQ(state.board->getDescription(), "Mix Effects");
}

TEST_F(ChassisTest, FirstPassRunsTheQuickStartAndSetsOfLikeBoards) {
    // M/E boards in slots 2, 3 and 25: one set of two, then the M/E control
    // board on its own.
    for (int slot : {2, 3, 25})
        setSlot(slot, true, true, true);
    testing::internal::CaptureStdout();
    // The first call on a new chassis does the quick start for the occupied slots; later calls run
    // the ordinary slot machine.
    mChassis->monitorBoards();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mChassis->quickStartDone());
    // In order: the set of slots 2 and 3, then slot 25 on its own.
    const char* const steps[] = {
        "---Board detected in slot 2\n",       "---Board detected in slot 3\n",
        "Configuring Mix Effects in slot 1\n", "Configuring Mix Effects in slot 2\n",
        "---Board detected in slot 25\n",      "Configuring Mix Effects in slot 5\n"};
    // Each search starts where the last text was found, so the texts must appear in the listed
    // order. Detection uses physical slots and configuration logical ones: 2, 3 and 25 become 1, 2
    // and 5.
    size_t at = 0;
    for (const char* step : steps) {
        at = out.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << out;
    }
    // Quick start messages begin with three dashes and those of the slot machine with two. The
    // line break in front is needed, as three dashes also contain two.
    EXPECT_EQ(out.find("\n--Board detected in slot 2\n"), std::string::npos);
    // No FPGA files on this disk: the boards do not come up and are let go.
    EXPECT_NE(out.find("quickstart failed"), std::string::npos);
    // Letting a board go puts its slot back to empty, so a later pass can detect it anew.
    EXPECT_EQ(mChassis->getBoardState(2).state, 0);
    EXPECT_EQ(mChassis->getNumMonitoredBoards(), 0);
}

// The simulated frame is large; the tray and its console items are the
// process's, so a second chassis keeps them.
TEST_F(ChassisTest, TheChassisMakesTheFanTrayOfTheFrameSizeOnce) {
    CFanController* fans = CFanController::instanceGet();
    ASSERT_NE(fans, nullptr);
    EXPECT_NE(dynamic_cast<CFanControllerLargeFrame*>(fans), nullptr);
    EXPECT_NE(CMonitorRegistry::findBranch("Fan Controller"), CMenuTree::kBranchNone);
    // Made while the fixture's chassis still exists. The pointer compared below must not change,
    // or the console items would refer to a tray that was replaced.
    CVorquillaChassis second;
    EXPECT_EQ(CFanController::instanceGet(), fans);
}

TEST_F(ChassisTest, SlotMappingsAndNames) {
    // Logical slots run from 0 to 24, and 0 stands for no physical slot. In the other direction 0
    // is a valid result, so there -1 means none.
    EXPECT_EQ(CVorquillaChassis::slotIDtoPhysicalSlot(0), 1);
    EXPECT_EQ(CVorquillaChassis::slotIDtoPhysicalSlot(-1), 0);
    EXPECT_EQ(CVorquillaChassis::slotIDtoPhysicalSlot(25), 0);
    EXPECT_EQ(CVorquillaChassis::slotIDtoPhysicalSlot(5), 25);
    EXPECT_EQ(CVorquillaChassis::physicalSlotToeSlotID(1), 0);
    EXPECT_EQ(CVorquillaChassis::physicalSlotToeSlotID(9), 6);
    EXPECT_EQ(CVorquillaChassis::physicalSlotToeSlotID(26), -1);
    EXPECT_EQ(CVorquillaChassis::getVorquillaBoardId(5), 0x30);
    EXPECT_EQ(CVorquillaChassis::getVorquillaBoardId(12), 0x358);
    // 0xFFFF is the answer for a slot without an expected board id.
    EXPECT_EQ(CVorquillaChassis::getVorquillaBoardId(0), 0xFFFF);
    EXPECT_STREQ(CVorquillaChassis::slotName(static_cast<eSlotID>(6)), "Video Input 1-32");
    EXPECT_STREQ(CVorquillaChassis::slotName(static_cast<ePrimaryInputBoard>(2)), "In65-96");
    // A number outside the enumeration gives a fallback text and not null, so the name can be
    // printed directly.
    EXPECT_STREQ(CVorquillaChassis::slotName(static_cast<ePrimaryOutputBoard>(4)), "Out-XX");
    EXPECT_STREQ(CVorquillaChassis::slotName(kPhysicalMEId_ME91), "ME-91");
    EXPECT_STREQ(CVorquillaChassis::slotName(kImageStoreBoardResource), "Image Store");
    ePhysicalMEId me = kMESlotNone;
    EXPECT_TRUE(CVorquillaChassis::slotIdToBoardId(3, me));
    EXPECT_EQ(me, kPhysicalMEId_MEC1);
    // When a slot holds no M/E board the function returns false and leaves the output as it was,
    // so the value from the call before is still there.
    EXPECT_FALSE(CVorquillaChassis::slotIdToBoardId(6, me));
    EXPECT_EQ(me, kPhysicalMEId_MEC1);
    EXPECT_EQ(CVorquillaChassis::physicalMEIdToeSlotID(4), 5);
    EXPECT_EQ(CVorquillaChassis::getBoardEEPROMSelector(7, 0x10, 1), 11);
    EXPECT_EQ(CVorquillaChassis::getBoardEEPROMSelector(3, 0x30, 0), 5);
    // For an id it has no rule for, the selector comes back as the value passed in last, here 2.
    EXPECT_EQ(CVorquillaChassis::getBoardEEPROMSelector(3, 0x99, 2), 2);
}

TEST_F(ChassisTest, AssignmentsRefuseSlotsOutOfRangeAndRetriesEndInAPlaceholder) {
    testing::internal::CaptureStdout();
    // The range is checked before the pointer: slot 25 is reported as unknown although the board
    // is null as well, while slot 3 gets the message about the null board.
    mChassis->assignToSlot(25, nullptr);
    mChassis->assignToSlot(3, nullptr);
    EXPECT_EQ(mChassis->getSlotAssignment(25), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("unknown slot number, 25, for unknown board"), std::string::npos);
    EXPECT_NE(out.find("attempt to assign NULL pBoard to slot 3"), std::string::npos);

    BoardHardwareAssignmentType assignment;
    assignment.slotId = 6;
    testing::internal::CaptureStdout();
    // An unknown type is not accepted at once. The first try gives null without a message, so that
    // a misread id has another chance on the next pass.
    EXPECT_EQ(mChassis->makeNewBoard(0x77, 1, &assignment), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    // The second try gives up and returns a placeholder that carries the id. It is not assigned to
    // a slot here, so the test has to delete it.
    std::unique_ptr<CVirtualBoard> unknown(mChassis->makeNewBoard(0x77, 1, &assignment));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unrecognized board type 0x0077"),
              std::string::npos);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getID(), 0x77);
    EXPECT_STREQ(unknown->getDescription(), "Unknown type");
    // The count started again.
    EXPECT_EQ(mChassis->makeNewBoard(0x77, 1, &assignment), nullptr);
}

// The console walks and switches the board list while the monitor pass
// takes boards in and out of a slot.
TEST_F(ChassisTest, ConsoleWalksTheBoardListWhileTheMonitorPassChangesIt) {
    // Done before the thread starts, so the passes in the loop use the ordinary slot machine and
    // not the quick start.
    mChassis->monitorBoards();  // the (empty) quick start
    ASSERT_TRUE(mChassis->quickStartDone());
    // Atomic because it is written by this thread and read by the console thread.
    std::atomic<bool> done{false};
    // Uses the test's variables by reference, so it must be joined before they go out of scope.
    // For that reason no ASSERT stands between here and the join: an early return would destroy a
    // running thread and end the process.
    std::thread console([&] {
        CTextIO io;
        while (!done.load()) {
            mChassis->disableUpdates(nullptr);
            mChassis->enableUpdates(nullptr);
            CVorquillaChassis::showStatus(io, mChassis.get());
        }
    });
    testing::internal::CaptureStdout();
    // Each round puts a board into the list and takes it out again, and the repetition gives the
    // two threads many chances to meet in the list.
    for (int i = 0; i < 30; ++i) {
        ControllerBoardMiscStatus::simulateBoardInsertion(2, true);
        mChassis->monitorBoards();
        ControllerBoardMiscStatus::simulateBoardInsertion(2, false);
        mChassis->monitorBoards();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Must be set before the join, as the console loop would not end otherwise.
    done = true;
    console.join();
    EXPECT_NE(out.find("--Mix Effects removed from slot 2"), std::string::npos);
    EXPECT_EQ(mChassis->getNumMonitoredBoards(), 0) << out.substr(out.size() - 2000);
}

}  // namespace

}  // namespace vorquilla_chassis_test
