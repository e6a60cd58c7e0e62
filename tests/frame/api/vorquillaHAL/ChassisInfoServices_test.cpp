/*
 * Checks the status records, stored names and addresses, boot switch choices and fan speed loop
 * that CChassisInfoServices offers. Most tests run on a fixture that puts a fake chassis over
 * simulated controller registers and a temporary frame disk; a board's presence and power come
 * from the registers, its configuration state from the board object in the chassis. One test uses
 * the real chassis instead, to read a slot while its board is being replaced. Registers, boot
 * switches and the chassis pointer are shared by the process, so set-up order and restoring them
 * matter.
 */
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/TempFrameDisk.h"
#include "frame/api/vorquillaBoards/FanController.h"
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"
#include "frame/api/vorquillaHAL/FakeChassis.h"

namespace chassis_info_services_test {

namespace {

// A frame disk of its own, the controller's HAD found, the fan loop and
// boot switch state fresh, and a chassis whose slots the test fills.
class ChassisInfo : public testing::Test {
protected:
    // The members are constructed before this runs, so the temporary disk is in place when the
    // storage below makes its file. The service state is reset before the test touches it, and the
    // chassis comes last, with its slots empty.
    void SetUp() override {
        testing::internal::CaptureStdout();
        // Called for its side effect, so the result is dropped. setRegisterBit() uses the
        // controller's instance without a check and depends on this having run.
        ControllerBoardMiscStatus::boardIsPresentInSlot(2);
        testing::internal::GetCapturedStdout();
        CVorquillaNVConfigurationStorage::instance();  // its file is made quietly
        CChassisInfoServices::resetForTest();
        mChassis = std::make_unique<FakeChassis>();
    }
    // Drops the chassis while the service and the disk still exist; left to the destructors, mInfo
    // would go first. Tests that have already dropped it are fine, since resetting an empty
    // unique_ptr does nothing.
    void TearDown() override { mChassis.reset(); }

    // Reads the whole register and writes it back, so the neighbouring bits keep their values. The
    // bit must be below 32; bit 6, for example, gives the mask 0x40.
    static void setRegisterBit(unsigned reg, unsigned bit, bool on) {
        CFiCtlrHAD* had = CFiCtlrHAD::getInstance();
        unsigned value = had->ReadReg32(reg, 0xFFFFFFFF, 0);
        had->WriteReg32(reg, on ? (value | 1u << bit) : (value & ~(1u << bit)));
    }
    // Takes a pointer to a getter so that one helper serves the name, location and tag. The
    // getter's text and answer come back through the references, and the return value is what it
    // printed, for tests that check the message or its absence.
    std::string quietly(bool (CChassisInfoServices::*get)(std::string&), std::string& text,
                        bool& answer) {
        testing::internal::CaptureStdout();
        answer = (mInfo.*get)(text);
        return testing::internal::GetCapturedStdout();
    }

    TempFrameDisk mDisk;
    std::unique_ptr<FakeChassis> mChassis;
    CChassisInfoServices mInfo;
};

TEST_F(ChassisInfo, SlotsOutsideTheFrameAnswerFalseWithAClearedRecord) {
    BoardStatusInformationType record;
    // The record starts full of 0x5A bytes, so a zero or null field afterwards must have been
    // written by the refused call.
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_FALSE(mInfo.getBoardStatus(25, record));
    EXPECT_EQ(record.boardDescription, nullptr);
    EXPECT_EQ(record.boardID, 0);
    EXPECT_FALSE(record.present);
    EXPECT_EQ(record.boardState, 0);
    EXPECT_FALSE(mInfo.isBoardPresent(-1));
    EXPECT_FALSE(mInfo.getBoardStatus(-1, record));
    // The count is not the slot limit: slot 25 is refused although it is below 26. Code that loops
    // up to the count has to heed the false answer.
    EXPECT_EQ(mInfo.getNBoards(), 26);
    EXPECT_EQ(mInfo.getNChassis(), 1);
}

TEST_F(ChassisInfo, TheControllerSlotAndItsConfigurationState) {
    BoardStatusInformationType record{};
    ASSERT_TRUE(mInfo.getBoardStatus(0, record));
    EXPECT_STREQ(record.boardDescription, "Controller");
    EXPECT_STREQ(record.slotLabel, "A3");  // the simulated frame is large
    EXPECT_TRUE(record.present);
    EXPECT_TRUE(record.powerOK);
    EXPECT_TRUE(record.pcieLinkUp);
    // State 0 beside present = true is no contradiction: the fake chassis holds no board object
    // for this slot yet, and the state is taken from that object.
    EXPECT_EQ(record.boardState, 0);
    EXPECT_STREQ(record.stateText, "Not Present");

    // The third argument decides between configured, state 1, and unconfigured, state 2.
    mChassis->put(0, 0x20, true, false);
    ASSERT_TRUE(mInfo.getBoardStatus(0, record));
    EXPECT_EQ(record.boardID, 0x20);
    EXPECT_EQ(record.boardState, 1);
    EXPECT_STREQ(record.stateText, "Configured");
    mChassis->put(0, 0x20, false, false);
    ASSERT_TRUE(mInfo.getBoardStatus(0, record));
    EXPECT_EQ(record.boardState, 2);
    EXPECT_STREQ(record.stateText, "Unconfigured");
}

TEST_F(ChassisInfo, BoardSlotsReadTheControllerRegistersAndTheBoardObject) {
    // Present with bad power, no board object yet.
    ControllerBoardMiscStatus::simulateBoardInsertion(8, true);  // logical slot 7
    // Bit numbers start at physical slot 2, so physical slot 8 uses bit 6. Physical numbers are
    // one above the logical ones: logical slot 7 is "Board 8".
    setRegisterBit(CFiCtlrHAD::kRegPowerGood, 8 - 2, false);
    BoardStatusInformationType record{};
    ASSERT_TRUE(mInfo.getBoardStatus(7, record));
    EXPECT_TRUE(record.present);
    EXPECT_FALSE(record.powerOK);
    EXPECT_TRUE(record.pcieLinkUp);
    EXPECT_EQ(record.slotID, 7);
    EXPECT_STREQ(record.slotLabel, "L8");
    EXPECT_STREQ(record.boardDescription, "Board 8");
    EXPECT_EQ(record.boardState, 0);
    EXPECT_STREQ(record.stateText, "Not Present");
    // Undoes the simulated insertion, so that the presence read below comes from the fake chassis
    // putting its own board in.
    ControllerBoardMiscStatus::simulateBoardInsertion(8, false);

    mChassis->put(7, 0x10);
    ASSERT_TRUE(mInfo.getBoardStatus(7, record));
    // The test cleared the power bit earlier and does not set it again, yet power reads good once
    // the board is put in.
    EXPECT_TRUE(record.powerOK);
    EXPECT_EQ(record.boardID, 0x10);
    EXPECT_EQ(record.boardState, 1);
    EXPECT_TRUE(mInfo.isBoardPresent(7));
    mChassis->take(7);
    EXPECT_FALSE(mInfo.isBoardPresent(7));
}

// The real chassis deletes a pulled board in its monitor pass while other
// tasks (the field-rate task among them) read the slot's status.
TEST(ChassisInfoOnTheFrameChassis, BoardStatusFollowsTheSlotBoardTheMonitorPassReplaces) {
    // Locals are destroyed in reverse order, so the chassis goes before the mixers, and the disk
    // goes last.
    TempFrameDisk disk;
    CFiVorqMixer::ScopedFreshInstances mixers;  // the M/E board's go with it
    testing::internal::CaptureStdout();
    CVorquillaChassis chassis;
    CVorquillaChassis::selectMonitoringTable();
    // Kept so that the frame pointer can be put back before the local chassis goes out of scope.
    CVirtualChassis* previous = CVirtualChassis::getFrameChassis();
    FrameChassis::set(&chassis);
    CChassisInfoServices info;
    chassis.monitorBoards();  // the quick start of an empty frame
    // Physical slot 2 is logical slot 1, the one read below. The monitor pass after it is what
    // makes the board object.
    ControllerBoardMiscStatus::simulateBoardInsertion(2, true);
    chassis.monitorBoards();
    BoardStatusInformationType record{};
    const bool read = info.getBoardStatus(1, record);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    // Reads into a record of its own, so the slot's board is the only thing contended. Its values
    // are not checked here; a read of a deleted board would show up as a crash or a sanitizer
    // report.
    std::thread reader([&] {
        BoardStatusInformationType r{};
        while (!done.load())
            if (info.getBoardStatus(1, r))
                ++reads;
    });
    // Each round makes the monitor pass delete the board and then build a new one, sixty passes in
    // all, while the reader keeps going.
    for (int i = 0; i < 30; ++i) {
        ControllerBoardMiscStatus::simulateBoardInsertion(2, false);
        chassis.monitorBoards();
        ControllerBoardMiscStatus::simulateBoardInsertion(2, true);
        chassis.monitorBoards();
    }
    done = true;
    // The thread holds references to locals, so it must finish before they go; destroying a
    // std::thread that is still joinable ends the process.
    reader.join();
    ControllerBoardMiscStatus::simulateBoardInsertion(2, false);
    chassis.monitorBoards();
    BoardStatusInformationType pulled{};
    const bool readPulled = info.getBoardStatus(1, pulled);
    const std::string out = testing::internal::GetCapturedStdout();
    // Restored before the first ASSERT, because a failed ASSERT returns from the test at once and
    // would leave the frame pointer aimed at a destroyed local.
    FrameChassis::set(previous);

    ASSERT_TRUE(read);
    // This record was filled before the thirty replacements, so its texts must outlive the board
    // they describe. The module list is compared with null only and never followed.
    EXPECT_STREQ(record.boardDescription, "Mix Effects A");
    EXPECT_STREQ(record.slotLabel, "F1");
    EXPECT_EQ(record.boardID, 0x30);
    EXPECT_NE(record.boardState, 0) << out;
    EXPECT_NE(record.moduleList, nullptr);
    // Without this, a reader that never got a successful read would let the test pass.
    EXPECT_GT(reads.load(), 0);
    // An empty slot still answers true. Callers learn that the board is gone from the record, not
    // from the return value.
    ASSERT_TRUE(readPulled);
    EXPECT_FALSE(pulled.present);
    EXPECT_EQ(pulled.boardState, 0);
    EXPECT_EQ(pulled.moduleList, nullptr);
    EXPECT_EQ(chassis.getSlotAssignment(1), nullptr);
}

TEST_F(ChassisInfo, MEAndImageStoreConfigurationFollowTheirSlots) {
    mChassis->put(3, 0x30);
    // Ids 5 and 6 share the board in slot 3, while id 4 has slot 5 to itself.
    EXPECT_TRUE(mInfo.isMEConfigured(static_cast<ePhysicalMEId>(6)));  // slot 3
    EXPECT_TRUE(mInfo.isMEConfigured(static_cast<ePhysicalMEId>(5)));
    EXPECT_FALSE(mInfo.isMEConfigured(static_cast<ePhysicalMEId>(4)));  // slot 5
    mChassis->put(5, 0x30);
    EXPECT_TRUE(mInfo.isMEConfigured(static_cast<ePhysicalMEId>(4)));
    // Another board kind, an unconfigured M/E, a board the registers do not show.
    mChassis->put(1, 0x18);
    mChassis->put(2, 0x30, false);
    mChassis->put(4, 0x30, true, false);
    // A slot counts only with kind 0x30, configured, and shown by the registers; each put() above
    // breaks one of these. Slots 3 and 5 still hold good boards, so an id looked up in the wrong
    // slot could wrongly answer true.
    for (int me : {0, 1, 2, 3, 7, 8, 9, -1})
        EXPECT_FALSE(mInfo.isMEConfigured(static_cast<ePhysicalMEId>(me))) << me;

    EXPECT_FALSE(mInfo.isImageStoreConfigured());
    mChassis->put(24, 0x50);
    EXPECT_TRUE(mInfo.isImageStoreConfigured());
    EXPECT_FALSE(mInfo.isMVConfigured(static_cast<ePhysicalMEId>(0)));
}

TEST_F(ChassisInfo, SlotNames) {
    EXPECT_EQ(mInfo.slotNameShort(3), '*');
    const std::string& name = mInfo.slotNameLong(3);
    // Long names count from one, so logical slot 3 is "Board 4"; an index outside the frame gets a
    // text, not an empty string.
    EXPECT_EQ(name, "Board 4");
    EXPECT_EQ(mInfo.slotNameLong(40), "Unknown");
}

// The supply's power-good bit fills the record; a supply that does not
// exist is refused and its record cleared.
TEST_F(ChassisInfo, PowerSupplyStatusIsFilledOrRefused) {
    EXPECT_EQ(mInfo.getNPowerSupplies(), 3);
    // Supply n uses bit 28 + n. Present and ok both follow that single bit, so a supply without
    // good power is also reported as absent.
    setRegisterBit(CFiCtlrHAD::kRegPowerGood, 28, true);
    setRegisterBit(CFiCtlrHAD::kRegPowerGood, 29, false);
    // Each record starts with the opposite of what is expected, so a field the call leaves alone
    // makes the test fail.
    PowerSupplyStatusInformationType record{true, true};
    ASSERT_TRUE(mInfo.getPowerSupplyStatus(1, record));
    EXPECT_FALSE(record.present);
    EXPECT_FALSE(record.ok);
    record = {false, false};
    ASSERT_TRUE(mInfo.getPowerSupplyStatus(0, record));
    EXPECT_TRUE(record.present);
    EXPECT_TRUE(record.ok);
    record = {true, true};
    // With three supplies, 3 is the first index past the end.
    EXPECT_FALSE(mInfo.getPowerSupplyStatus(3, record));
    EXPECT_FALSE(record.present);
    EXPECT_FALSE(record.ok);
}

TEST_F(ChassisInfo, ChassisStatusNeedsAChassis) {
    mInfo.setChassisTemp(1.25f, CTempSensor::kWarm);
    ChassisStatusInformationType status{};
    ASSERT_TRUE(mInfo.getChassisStatus(status));
    EXPECT_FLOAT_EQ(status.temperature, 1.25f);
    EXPECT_EQ(status.tempState, CTempSensor::kWarm);
    EXPECT_STREQ(status.tempStateName, "Warm");
    mChassis.reset();
    // Garbage again, so the null state name shows that the refusal cleared the record.
    std::memset(&status, 0x5A, sizeof status);
    EXPECT_FALSE(mInfo.getChassisStatus(status));
    EXPECT_EQ(status.tempStateName, nullptr);
}

TEST_F(ChassisInfo, NamesAreSixteenBytesWithDefaultsWhenErased) {
    // Twenty letters, A to T, of which the first sixteen, A to P, are kept. Longer text is cut and
    // still counts as a success.
    std::string text = "ABCDEFGHIJKLMNOPQRST";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(mInfo.setSystemName(text));
    // The store holds 16: no warning.
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("may not fit"), std::string::npos);
    bool answer = false;
    std::string back;
    quietly(&CChassisInfoServices::getSystemName, back, answer);
    EXPECT_TRUE(answer);
    EXPECT_EQ(back, "ABCDEFGHIJKLMNOP");

    std::string location = "Studio 4";
    ASSERT_TRUE(mInfo.setLocation(location));
    quietly(&CChassisInfoServices::getLocation, back, answer);
    EXPECT_EQ(back, "Studio 4");

    // Erased storage: the defaults, and the asset tag says what it found.
    std::string erased = "\xFF\x41";
    // A leading 0xFF is enough to count as erased: the second byte is 0x41, an ordinary letter,
    // and the default still comes back.
    ASSERT_TRUE(mInfo.setSystemName(erased));
    ASSERT_TRUE(mInfo.setAssetTag(erased));
    EXPECT_EQ(quietly(&CChassisInfoServices::getSystemName, back, answer).find("found"),
              std::string::npos);
    EXPECT_TRUE(answer);
    EXPECT_EQ(back, "SystemA");
    // A value that must disappear: an empty result then means the getter wrote it, not that it
    // left the string alone.
    back = "stale";
    EXPECT_NE(quietly(&CChassisInfoServices::getAssetTag, back, answer)
                  .find("CChassisInfoServices::getAssetTag: found 0xFF41, returning \"\"\n"),
              std::string::npos);
    EXPECT_TRUE(answer);
    EXPECT_EQ(back, "");
}

namespace {
// The publisher lambda captures nothing, so it needs a place outside the test body to write to.
std::vector<std::pair<int, std::string>> gPublished;
}  // namespace

// A written name goes, as stored (16 bytes at most), to the frame's publisher;
// nowhere without one.
TEST_F(ChassisInfo, WrittenNamesArePublishedWhereTheFrameSays) {
    gPublished.clear();
    std::string name = "unpublished", location = "Studio 4", tag = "A-1", later = "Studio 5";
    ASSERT_TRUE(mInfo.setSystemName(name));
    CChassisInfoServices::setNameTagPublisher(
        [](CChassisInfoServices::NameTag tag, const std::string& text) {
            gPublished.emplace_back(tag, text);
        });
    name = "ABCDEFGHIJKLMNOPQRST";
    ASSERT_TRUE(mInfo.setSystemName(name));
    ASSERT_TRUE(mInfo.setLocation(location));
    ASSERT_TRUE(mInfo.setAssetTag(tag));
    // The publisher is set through a static call and is not tied to this fixture's object, so it
    // is removed here. The write that follows still succeeds and is simply not published.
    CChassisInfoServices::setNameTagPublisher(nullptr);
    ASSERT_TRUE(mInfo.setLocation(later));
    // Tags arrive in the order of the writes. "unpublished" and "Studio 5" are missing because no
    // publisher was set at either moment.
    const std::vector<std::pair<int, std::string>> want = {
        {1, "ABCDEFGHIJKLMNOP"}, {2, "Studio 4"}, {3, "A-1"}};
    EXPECT_EQ(gPublished, want);
}

TEST_F(ChassisInfo, NetworkAddressAndSerialNumberRoundTrip) {
    // Three different values, so a getter that read another one's field would fail.
    EXPECT_TRUE(mInfo.setFrameIpAddress(0x0A000005ul));
    EXPECT_TRUE(mInfo.setFrameSubnetMask(0xFFFFFF00ul));
    EXPECT_TRUE(mInfo.setFrameGatewayAddress(0x0A000001ul));
    unsigned long ip = 0, mask = 0, gateway = 0;
    EXPECT_TRUE(mInfo.getFrameIpAddress(ip));
    EXPECT_TRUE(mInfo.getFrameSubnetMask(mask));
    EXPECT_TRUE(mInfo.getFrameGatewayAddress(gateway));
    EXPECT_EQ(ip, 0x0A000005ul);
    EXPECT_EQ(mask, 0xFFFFFF00ul);
    EXPECT_EQ(gateway, 0x0A000001ul);

    EXPECT_TRUE(mInfo.setChassisSerialNumber("SN12345"));
    // The caller supplies the buffer, with room for the terminating zero: "SN12345" needs eight of
    // the twelve bytes.
    char serial[12] = {};
    EXPECT_TRUE(mInfo.getChassisSerialNumber(serial));
    EXPECT_STREQ(serial, "SN12345");

    unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
    // A refusal leaves the caller's bytes as they were, unlike the status calls, which clear their
    // records.
    EXPECT_FALSE(mInfo.getFrameGigabitMACAddress(mac));
    EXPECT_EQ(mac[0], 1);
}

TEST_F(ChassisInfo, ReferenceInformationIsInitialisedOnce) {
    testing::internal::CaptureStdout();
    mInfo.refInfoEEPromCopyInitialize();
    mInfo.refInfoEEPromCopyInitialize();
    std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "Initiaizing EEProm copies of reference info\n";
    ASSERT_NE(out.find(line), std::string::npos);
    // The ASSERT above has to come first: with no match, npos + 1 wraps to 0 and this search would
    // start again from the beginning.
    EXPECT_EQ(out.find(line, out.find(line) + 1), std::string::npos);  // once
    unsigned short type = 9, code = 0;
    EXPECT_TRUE(mInfo.getDefinitionType(type));
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(mInfo.getLineRateDetected(code));
    EXPECT_EQ(code, 0x400);
}

TEST_F(ChassisInfo, TheReferenceInputReadsBackWhatWasStored) {
    for (unsigned short input : {2, 1, 0}) {
        ASSERT_TRUE(mInfo.setReferenceInput(input));
        // Starts at 9, which is never stored, so a getter that does not write its output is caught
        // on each pass.
        unsigned short read = 9;
        EXPECT_TRUE(mInfo.getReferenceInput(read));
        EXPECT_EQ(read, input);
    }
}

TEST_F(ChassisInfo, BootSwitchFunctions) {
    ControllerBoardMiscStatus::bootSwitchSet(0x01);  // S1 at start-up
    mInfo.bootSwitchBootTimeValueSave();
    ControllerBoardMiscStatus::bootSwitchSet(0x30);
    EXPECT_EQ(mInfo.bootSwitchBootTimeValueGet(), 0x01);  // fixed by the first save
    EXPECT_EQ(mInfo.bootSwitchValueGet(), 0x30);

    struct Case {
        int selector;
        bool expected;
    };
    // boot time 0x01, current 0x30
    const Case cases[] = {{0, false}, {2, true},   {7, true},  {8, true},  {9, false},
                          {13, true}, {14, false}, {16, true}, {1, false}, {6, false}};
    for (const Case& c : cases)
        EXPECT_EQ(mInfo.bootSwitchFcnSelected(c.selector), c.expected) << c.selector;
    // The boot-time value stays 0x01, so only the live switches can change an answer. Selector 13
    // was true at 0x30 and turns false at 0x20, with bit 0x10 gone.
    ControllerBoardMiscStatus::bootSwitchSet(0x20);
    EXPECT_FALSE(mInfo.bootSwitchFcnSelected(13));
    ControllerBoardMiscStatus::bootSwitchSet(0x40);
    EXPECT_FALSE(mInfo.bootSwitchFcnSelected(16));

    // The comparison covers the whole output, so two requests for the same unknown selector must
    // print a single line.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mInfo.bootSwitchFcnSelected(17));
    EXPECT_FALSE(mInfo.bootSwitchFcnSelected(17));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CChassisInfoServices::bootSwitchFcnSelected(): Unknown boot switch selector "
              "requested (17)\n");
}

// ---- Fans

class ChassisFans : public ChassisInfo {
protected:
    // The base set-up goes first. The controller installed is a member of the fixture, so the
    // previous one is remembered and put back in TearDown() before this member is destroyed.
    void SetUp() override {
        ChassisInfo::SetUp();
        mPrevious = CFanController::instanceGet();
        CFanController::instanceSet(&mFans);
    }
    void TearDown() override {
        CFanController::instanceSet(mPrevious);
        ChassisInfo::TearDown();
    }
    // Runs exactly one step of the loop from a known speed and returns the new speed. The loop
    // takes the current speed from the controller, so both inputs have to be set before it is
    // called.
    unsigned short loopFrom(unsigned short speed, float temperature, CTempSensor::tempState state) {
        mFans.fanSpeedSet(speed);
        mInfo.setChassisTemp(temperature, state);
        mInfo.adjustChassisFanSpeed();
        return mFans.fanSpeedGet();
    }

    CFanControllerLargeFrame mFans;
    CFanController* mPrevious = nullptr;
};

TEST_F(ChassisFans, FanLoopSteps) {
    // First run from the controller's maximum: 0xFFFE + 50.1 is not below 65535.
    EXPECT_EQ(loopFrom(0xFFFE, 1.1f, CTempSensor::kNormal), 0xFFFE);
}

TEST_F(ChassisFans, FanLoopAddsTheTruncatedIncrement) {
    // The increment of 50.1 loses its fraction: 0x8000 + 50 = 0x8032.
    EXPECT_EQ(loopFrom(0x8000, 1.1f, CTempSensor::kNormal), 0x8032);
}

TEST_F(ChassisFans, FanLoopKeepsTheMinimum) {
    // e = -1, d = -1: the increment is limited to -136, 0x150 - 136 = 200.
    EXPECT_EQ(loopFrom(0x0150, 0.0f, CTempSensor::kCold), 0x0100);
}

TEST_F(ChassisFans, WarmPinsTheFansAndHoldsTheIntegral) {
    // Turns on the loop's printed report, the only way the test can see the accumulated integral.
    mFans.fanBoardActivityShowEnableSet(true);
    testing::internal::CaptureStdout();
    loopFrom(0x8000, 1.1f, CTempSensor::kNormal);  // integral 0.05
    // The state decides, not the temperature: 0.2 is low, but Warm still drives the fans to
    // 0xFFFE. The integral printed afterwards is the 0.05 left by the step before, so this pass
    // added nothing to it.
    mInfo.setChassisTemp(0.2f, CTempSensor::kWarm);
    mInfo.adjustChassisFanSpeed();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mFans.fanSpeedGet(), 0xFFFE);
    EXPECT_NE(out.find("fan speed 0x8032, temperatureState 1 (Normal), normalized temp 1.100000"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Frame above warm state, setting fan(s) to max: speed 0xfffe, "
                       "temperatureState 2 (Warm), normalized temp 0.200000, accum integral "
                       "0.050000\n"),
              std::string::npos)
        << out;
}

TEST_F(ChassisFans, NoChassisChangesNothing) {
    mChassis.reset();
    mFans.fanSpeedSet(0x8000);
    mInfo.adjustChassisFanSpeed();
    EXPECT_EQ(mFans.fanSpeedGet(), 0x8000);
}

TEST_F(ChassisFans, FanStatusWithoutAFanBoard) {
    EXPECT_EQ(mInfo.getNFans(), 1);
    FanStatusInformationType record;
    std::memset(&record, 0x5A, sizeof record);
    // True means only that the fan index exists. Whether a fan is there is told by the record,
    // which is overwritten from its 0x5A filling.
    ASSERT_TRUE(mInfo.getFanStatus(0, record));
    EXPECT_FALSE(record.present);
    EXPECT_FALSE(record.ok);
    EXPECT_EQ(record.speedRPM, 0);
    EXPECT_FALSE(mInfo.getFanStatus(1, record));
}

}  // namespace

}  // namespace chassis_info_services_test
