/*
 * Checks how boards are created from an id, version and logical slot, how postInitialization()
 * builds and configures their FPGAs, and what they add to the console menus. The fixture supplies
 * a temporary disk for the configuration files and a chassis to which most of the boards are
 * subscribed. A small board kind with two counting FPGAs makes the order of load, default values
 * and reports visible without a full board's FPGA list. Much of what a board does shows up as
 * console text, so the tests capture stdout around a call and compare the text as well as the
 * return value.
 */
#include "frame/api/vorquillaBoards/VirtualBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../../runtime/ReportTestDisk.h"
#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/FcControlBase.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardNotFunctional.h"
#include "frame/api/vorquillaBoards/ControllerBoard.h"
#include "frame/api/vorquillaBoards/FPGA.h"
#include "frame/api/vorquillaBoards/MixEffectsBoard.h"
#include "frame/api/vorquillaBoards/VideoInputBoard.h"
#include "frame/api/vorquillaBoards/VideoOutputBoard.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorquillaBoard.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "runtime/PelagorReportFacility.h"

namespace virtual_board_test {

namespace {

// An FPGA that may need no configuration and counts its set-up steps.
class CCountingFpga : public CFcControlBase<CFPGAConf> {
public:
    // Both kinds of FPGA are given the same name, "Counting". The menu test depends on that clash,
    // and the messages looked for in the output contain it.
    CCountingFpga(BoardHardwareAssignmentType& board, bool fromFile)
        : CFcControlBase<CFPGAConf>(board, "Counting"), mFromFile(fromFile) {}
    // The answer decides whether a configuration file is loaded. With false the board comes up
    // even though the file named for this FPGA is not on the disk.
    bool configurationNeeded() override { return mFromFile; }
    // Counts calls instead of writing registers, so a test can tell one initialization run from
    // two.
    void setRegisterDefaultValues() override { ++defaults; }
    void setVideoReference(const VidSyncStatus_tag& r) override { lineRate = r.lineRateCode; }
    int defaults = 0;
    unsigned short lineRate = 0;

private:
    bool mFromFile;
};

// The FPGA list holds plain function pointers taking just the board assignment, so the choice
// between the two kinds has to be fixed in two separate functions.
CFPGA* makeFileFpga(BoardHardwareAssignmentType& b) {
    return new CCountingFpga(b, true);
}
CFPGA* makePlainFpga(BoardHardwareAssignmentType& b) {
    return new CCountingFpga(b, false);
}

class CTestSensor : public CVorqTempSensor {
public:
    using CVorqTempSensor::CVorqTempSensor;
    // No reading is ever available from this sensor. The tests count the sensors a board finds by
    // id and need no temperature.
    bool getSensorTemp(float&) override { return false; }
};

class BoardTest : public ::testing::Test {
protected:
    // The chassis has to exist before make() is used, because make() subscribes the new board to
    // it.
    void SetUp() override {
        mChassis = std::make_unique<CVorquillaChassis>();
        CVorquillaChassis::selectMonitoringTable();
    }
    void writeFpgaFile(const char* name) {
        // Creating directories that already exist is no error, so this can be called for several
        // files in a row.
        std::filesystem::create_directories(mDisk.boot() / "FPGA");
        ReportTestDisk::write(mDisk.boot() / "FPGA" / name, "configuration");
    }
    // A board of that id created in a logical slot, subscribed to the chassis.
    CVirtualBoard* make(unsigned short id, char version, int slot) {
        // Apart from the slot the assignment keeps its default values; the slot alone tells boards
        // of one id apart.
        BoardHardwareAssignmentType assignment;
        assignment.slotId = slot;
        CVirtualBoard* board = CVirtualBoard::create(id, version, &assignment);
        // An id and version without a table entry give null. That is passed on unsubscribed, so
        // callers assert on the result before using it.
        if (board)
            mChassis->subscribe(board);
        // Boards that were subscribed are not deleted by the tests, whereas boards created without
        // subscribing are held in a unique_ptr or on the stack.
        return board;
    }
    // Stands for the boot directory of the frame: a file written below mDisk.boot() is the one a
    // board reports as C:\V_FRAME\boot1.
    ReportTestDisk mDisk;
    // The mixers the M/E boards open go with the test's boards.
    CFiVorqMixer::ScopedFreshInstances mMixers;
    // Declared last and so destroyed first, while the mixers and the disk still exist.
    std::unique_ptr<CVorquillaChassis> mChassis;
};

TEST_F(BoardTest, CreationFollowsTheBoardTypeTable) {
    CVirtualBoard* me = make(0x30, 1, 1);
    ASSERT_NE(me, nullptr);
    // Compares addresses: the board points at the entry in the table itself and holds no copy of
    // it.
    EXPECT_EQ(me->getBoardTypeRecord(), &CVorquillaBoard::boardList[8]);
    testing::internal::CaptureStdout();
    BoardHardwareAssignmentType assignment;
    // An unlisted version of an id that does exist in version 0 is refused quietly, with null and
    // no console text.
    EXPECT_EQ(CVirtualBoard::create(0x20, 3, &assignment), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Version is part of the key: id 0x358 is known as version 0 and unknown as version 1.
    EXPECT_TRUE(CVirtualBoard::isBoardKnown(0x358, 0));
    EXPECT_FALSE(CVirtualBoard::isBoardKnown(0x358, 1));
    EXPECT_EQ(CVirtualBoard::getNumberOfBoards(), 12);
    // Index 31 still has a name and 32 gives null, so a caller can detect the end of the names
    // without knowing their number.
    EXPECT_STREQ(CFPGA::getFPGAName(31), "TESharc34");
    EXPECT_EQ(CFPGA::getFPGAName(32), nullptr);
}

// Every board kind carries its record and its FPGAs: it is configured only
// when they really came up, and its description is never a null text.
TEST_F(BoardTest, EveryBoardKindCarriesItsRecordAndIsConfiguredOnlyWithItsFPGAs) {
    // One id can lead to different boards: 0x30 has 28 FPGAs in slot 1 and 8 in slot 5. The input
    // board comes up without any file, the other kinds listed here do not.
    struct Row {
        unsigned short id;
        int slot;
        const char* description;
        size_t fpgas;
        bool configured;  // without any FPGA file
    } rows[] = {
        {0x30, 1, "Mix Effects", 28, false}, {0x30, 5, "Mix Effects", 8, false},
        {0x10, 6, "Input", 1, true},         {0x18, 11, "Output", 4, false},
        {0x40, 15, "ModIO", 4, false},
    };
    for (const Row& r : rows) {
        // Names the slot in a failure message, since the two 0x30 rows share their id and
        // description.
        SCOPED_TRACE(r.slot);
        CVirtualBoard* board = make(r.id, 0, r.slot);
        ASSERT_NE(board, nullptr);
        EXPECT_STREQ(board->getDescription(), r.description);
        testing::internal::CaptureStdout();
        EXPECT_EQ(board->postInitialization(), r.configured);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(board->isConfigured(), r.configured) << out;
        // The container is full even where configuration failed: FPGA objects are made first, and
        // a failed load does not take them out again.
        EXPECT_EQ(board->getFPGAContainer().size(), r.fpgas);
    }
    // The M/E board with its files comes up.
    for (const char* name : {"vrq_vp_a.000", "vrq_mix_a.000", "vrq_dpram_a.000", "vrq_deint_a.000",
                             "vrq_xform_a.000", "vrq_recur_a.000", "vrq_sharc_a.ldr"})
        writeFpgaFile(name);
    // Slot 2 is one the rows above have not filled. The seven files just written are enough for
    // the whole board, because FPGAs of one kind share a file.
    CVirtualBoard* me = make(0x30, 0, 2);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(me->postInitialization());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(me->isConfigured()) << out;
    // The text begins with a space because the FPGA's name is preceded by other text on the line,
    // so the search covers the end of the line only.
    EXPECT_NE(out.find(" HAD FPGA defaults set and initialized\n"), std::string::npos);
    EXPECT_NE(out.find("Me1_VP1 FPGA configured successfully\n"), std::string::npos);
}

// A board kind of the test's own, with two FPGAs: one from a file, one
// needing none.
class CTestBoard : public CVorquillaBoard {
public:
    // A board built this way has no type record yet. It gets one from setBoardAndFPGAInfo(), which
    // must come before postInitialization() if FPGAs are to be made.
    explicit CTestBoard(BoardHardwareAssignmentType& a) : CVorquillaBoard(a) {}
    static const char* const kFiles[2];
    static FPGAType kList[3];
    static const FPGAInfoType kInfo;
    static BoardType kType;
};
// The number in an FPGA list entry is an index into these names: 0 selects test_a.000 and 1
// selects test_none. The second name has no file on the disk.
const char* const CTestBoard::kFiles[2] = {"test_a.000", "test_none"};
// The entry with a null function ends the list. The info record below carries the number of file
// names but no length for this list, so the end mark must stay last.
FPGAType CTestBoard::kList[3] = {{&makeFileFpga, 0}, {&makePlainFpga, 1}, {nullptr, 0}};
const FPGAInfoType CTestBoard::kInfo = {kFiles, 2, nullptr, kList};
// This record is not part of the board type table, so create() cannot produce the board; the tests
// construct it and hand it the record themselves.
BoardType CTestBoard::kType = {0x99, 0, "X1", "Test board", nullptr, nullptr};

TEST_F(BoardTest, PostInitializationConfiguresFromFilesAndReportsEachStep) {
    writeFpgaFile("test_a.000");
    BoardHardwareAssignmentType assignment;
    assignment.slotId = 6;
    CTestBoard* board = new CTestBoard(assignment);
    mChassis->subscribe(board);
    board->setBoardAndFPGAInfo(&CTestBoard::kType, &CTestBoard::kInfo);
    // There are two file names, so index 2 is the first one past the end and gives null instead of
    // reading beyond the array.
    EXPECT_EQ(board->getFPGAConfigFilename(2), nullptr);
    EXPECT_STREQ(board->getFPGAConfigFilename(1), "test_none");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(board->postInitialization());
    std::string out = testing::internal::GetCapturedStdout();
    // The message shows the frame's own path, although the file really lies in the temporary
    // directory of mDisk.
    EXPECT_NE(out.find("Configuring Counting FPGA from \"C:\\V_FRAME\\boot1\\FPGA\\test_a.000\"\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Counting FPGA configured successfully\n"), std::string::npos);
    EXPECT_NE(out.find(" Counting FPGA defaults set and initialized\n"), std::string::npos);
    ASSERT_EQ(board->getFPGAContainer().size(), 2u);
    // The container keeps the order of kList, so element 1 is the FPGA made by makePlainFpga. The
    // pointer stays valid for the later runs because the FPGAs are not made again.
    auto* plain = static_cast<CCountingFpga*>(board->getFPGAContainer()[1]);
    // Default values are also written for an FPGA that needs no file, once per run: 1 here and 2
    // after the next run.
    EXPECT_EQ(plain->defaults, 1);

    // Preconfigured by a board set: nothing is loaded or announced, the
    // defaults are still written; the FPGAs are not made again.
    board->setFPGAsPreconfigured(true);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(board->postInitialization());
    out = testing::internal::GetCapturedStdout();
    // The output is captured afresh for this run, so text from the first run cannot satisfy or
    // spoil the search.
    EXPECT_EQ(out.find("Configuring"), std::string::npos) << out;
    EXPECT_EQ(out.find("defaults set"), std::string::npos) << out;
    EXPECT_EQ(board->getFPGAContainer().size(), 2u);
    EXPECT_EQ(plain->defaults, 2);

    // A file that went away fails the load and the board.
    std::filesystem::remove(mDisk.boot() / "FPGA" / "test_a.000");
    testing::internal::CaptureStdout();
    // The preconfigured flag is not cleared by the test, yet the load is expected to be tried
    // again. The flag therefore must not outlast the run before this one.
    EXPECT_FALSE(board->postInitialization());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Counting FPGA configuration error: "), std::string::npos) << out;
    // The state follows the latest run: a board that came up twice is no longer configured after
    // one failed load.
    EXPECT_FALSE(board->isConfigured());
}

// The test board's two FPGAs share a name, so the second one's submenu
// cannot be added: that is an error report, dropped with the error level.
TEST_F(BoardTest, AnFPGAMenuThatCannotBeAddedIsReportedAsAnError) {
    // Without this file postInitialization() would fail, and the assertion below would end the
    // test before any menu is made.
    writeFpgaFile("test_a.000");
    BoardHardwareAssignmentType assignment;
    assignment.slotId = 6;
    CTestBoard* board = new CTestBoard(assignment);
    mChassis->subscribe(board);
    board->setBoardAndFPGAInfo(&CTestBoard::kType, &CTestBoard::kInfo);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(board->postInitialization());
    testing::internal::GetCapturedStdout();

    const char* const kBranch = "FPGA menu test";
    // The error level is the process's: put back however the test ends.
    struct ErrorModeKept {
        // Read when the object is constructed, before the loop changes the level for the first
        // time.
        eReportingMode mode = CPelagorReportFacility::getReportingMode(kReportError);
        // A failed ASSERT returns from the test at once. The destructor still runs then, so later
        // tests in the process see the old level.
        ~ErrorModeKept() {
            CPelagorReportFacility::setReportingMode(kReportError, mode, kReportScopeFacility,
                                                     nullptr);
        }
    } kept;
    const char* const kLine =
        "CVirtualBoard::addFPGAMemoryMenu: Unable to add SubMenu for FPGA Counting\n";
    // Two rounds with the same clash: in the first the report must appear, in the second it must
    // be suppressed.
    for (eReportingMode mode : {kReportToAll, kReportingOff}) {
        SCOPED_TRACE(mode);
        CPelagorReportFacility::setReportingMode(kReportError, mode, kReportScopeFacility, nullptr);
        // The FPGA submenus hang below this branch, so it has to be there before
        // addFPGAMemoryMenu() is called with its name.
        ASSERT_NE(CMonitorRegistry::addSubMenu(CMenuTree::kBranchHead, "", kBranch, nullptr),
                  CMenuTree::kBranchNone);
        testing::internal::CaptureStdout();
        board->addFPGAMemoryMenu(kBranch);
        const std::string out = testing::internal::GetCapturedStdout();
        // Compares two truth values, so the line must be present with kReportToAll and absent with
        // kReportingOff. One expectation serves both rounds.
        EXPECT_EQ(out.find(kLine) != std::string::npos, mode == kReportToAll) << out;
        // The first FPGA's menu is there whatever the level.
        EXPECT_NE(CMonitorRegistry::findBranch("Counting"), CMenuTree::kBranchNone);
        // Removing the branch lets the second round add the same name again and leaves the
        // process-wide menu as it was found.
        EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(CMenuTree::kBranchHead, kBranch));
    }
    EXPECT_EQ(CMonitorRegistry::findBranch(kBranch), CMenuTree::kBranchNone);
}

TEST_F(BoardTest, BoardWithoutRecordIsConfiguredWithNothingToDo) {
    BoardHardwareAssignmentType assignment;
    // No record is set and the board is not subscribed, so it can simply live on the stack.
    CTestBoard board(assignment);
    testing::internal::CaptureStdout();
    // Having no record counts as success: there is nothing to configure, so nothing can fail. The
    // message tells this case from a real configuration.
    EXPECT_TRUE(board.postInitialization());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CVirtualBoard::postInitialization(): No board info available");
    // The description is an empty text and not null, so callers may print it without a check.
    EXPECT_STREQ(board.getDescription(), "");
    EXPECT_TRUE(board.configureHostIfFPGA());
    EXPECT_TRUE(board.configureOtherFPGAs());
}

TEST_F(BoardTest, UpdateItemSwitchesBackAndForth) {
    CVirtualBoard* board = make(0x10, 0, 8);
    ASSERT_NE(board, nullptr);
    testing::internal::CaptureStdout();
    // The result does not matter here; the call is needed so that the board's menu branch can be
    // found below.
    board->postInitialization();
    testing::internal::GetCapturedStdout();
    const unsigned long branch = CMonitorRegistry::findBranch("Input 65-96");
    ASSERT_NE(branch, 0u);
    MenuItemType same;
    // Disabling renames the menu item to offer the opposite action, and enabling has to rename it
    // back.
    board->disableUpdates(nullptr);
    EXPECT_FALSE(board->updatesEnabled());
    board->enableUpdates(nullptr);
    EXPECT_TRUE(board->updatesEnabled());
    // The item holds its first name again.
    same.keyLabel = "D";
    same.entryName = "DisableBoardUpdates";
    // The item is looked up by its name, so this succeeds only if enableUpdates() restored
    // "DisableBoardUpdates". The new content equals the old one and changes nothing.
    EXPECT_TRUE(CMonitorRegistry::changeMenuNodeState(branch, "DisableBoardUpdates", same));
}

TEST_F(BoardTest, VideoBoardsTakeTheirNumberBranchAndSensorFromTheSlot) {
    // The sensors the boards look up: input board 2's, and the nine of M/E
    // slot 3 with one either side.
    std::vector<std::unique_ptr<CTestSensor>> sensors;
    // Created before the boards that look them up by id. For the M/E board 31 and 41 lie just
    // outside its range of 32 to 40 and must not be counted.
    for (int id : {51, 52, 53, 31, 32, 40, 41})
        sensors.push_back(std::make_unique<CTestSensor>(id));
    auto* input = dynamic_cast<CVideoInputBoard*>(make(0x10, 0, 8));
    ASSERT_NE(input, nullptr);
    testing::internal::CaptureStdout();
    input->postInitialization();
    testing::internal::GetCapturedStdout();
    // Input boards start at logical slot 6, so slot 8 is number 8 - 6 = 2. With 32 inputs per
    // board its first input is 2 * 32 + 1 = 65, which gives the branch name below.
    EXPECT_EQ(input->getBoardNumber(), 2);
    EXPECT_EQ(input->getBranchName(), "Input 65-96");
    // Of the sensors 51, 52 and 53 exactly one belongs to this board, so neighbouring ids are not
    // picked up.
    EXPECT_EQ(input->getTempMonitor()->numSensors(), 1);

    auto* me = dynamic_cast<CMixEffectsBoard*>(make(0x30, 0, 3));
    ASSERT_NE(me, nullptr);
    testing::internal::CaptureStdout();
    me->postInitialization();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(me->getBranchName(), "MEC 1&2");
    EXPECT_EQ(me->getTempMonitor()->numSensors(), 2);  // 32 and 40 of 32 to 40
    // The same id in slot 5 gives a class of its own, which is why that slot has a different
    // number of FPGAs.
    EXPECT_NE(dynamic_cast<CMixEffects90Board*>(make(0x30, 0, 5)), nullptr);
}

TEST_F(BoardTest, ALineRateChangeReachesAConfiguredOutputBoardOnly) {
    // The output board stays unconfigured without its files, and then a line rate change would not
    // be passed on.
    writeFpgaFile("vrq_aux_a.000");
    auto* output = dynamic_cast<CVideoOutputBoard*>(make(0x18, 0, 11));
    ASSERT_NE(output, nullptr);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(output->postInitialization());
    testing::internal::GetCapturedStdout();
    CVorqHAD* had = output->getHAD();
    // A copy of the board's present reference, so that the first call below changes nothing and
    // the second changes the line rate alone.
    VidSyncStatus_tag record = output->getVideoReference();

    testing::internal::CaptureStdout();
    output->setVideoReference(record);
    // Setting an unchanged reference must not touch the HAD; the silence shows that the board
    // compares before it writes.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    record.lineRateCode = 0x123;
    testing::internal::CaptureStdout();
    output->setVideoReference(record);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\t\tCFiOutputHAD::setVideoReference(0x123)\n");
    // Reads the register with a full mask and no shift, to show that the value reached the device
    // and was not merely printed.
    EXPECT_EQ(had->ReadReg32(kHadRegLineRateCode, 0xFFFFFFFF, 0), 0x123u);
    auto* aux = static_cast<CFPGA*>(output->getFPGAContainer()[2]);
    (void)aux;
}

TEST_F(BoardTest, ControllerTakesVersionX2AndWritesTheLineRateToItsHAD) {
    BoardHardwareAssignmentType assignment;
    // Created directly and not subscribed, so the test owns the board and the unique_ptr deletes
    // it.
    std::unique_ptr<CVirtualBoard> board(CVirtualBoard::create(0x20, 0, &assignment));
    auto* controller = dynamic_cast<CControllerBoard*>(board.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getControllerVersion(), CControllerBoard::kControllerX2);
    EXPECT_STREQ(controller->getFPGAConfigFilename(1), "vrq_sync_b.000");
    // The braces set the remaining fields to zero, so that the line rate is the one value that
    // differs from an empty record.
    VidSyncStatus_tag record{};
    record.lineRateCode = 0x2A;
    testing::internal::CaptureStdout();
    controller->setVideoReference(record);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t\tCFiCtlrHAD::setVideoReference(0x2a)\n");
    // Read through the controller HAD's single instance, which is shared by the whole process; the
    // value stays there after this test.
    EXPECT_EQ(CFiCtlrHAD::getInstance()->ReadReg32(kHadRegLineRateCode, 0xFFFFFFFF, 0), 0x2Au);
    // The letter selects the kind of HAD and the number its instance. The same object must come
    // back, not a second one for the same device.
    EXPECT_EQ(CVorquillaBoard::getHadInst('m', 3), CFiMeHAD::getInstance(3));
    testing::internal::CaptureStdout();
    // A letter that stands for no kind gives null and a message, so callers have to be ready for
    // null.
    EXPECT_EQ(CVorquillaBoard::getHadInst('X', 0), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid HAD type 'X'!\n"),
              std::string::npos);
}

TEST_F(BoardTest, ControllerMenusHangTheNetworkSettingsIntoTheControllerBranch) {
    // The menu belongs to the process. If the branch were there already, finding it afterwards
    // would prove nothing.
    EXPECT_EQ(CMonitorRegistry::findBranch("IP Config"), CMenuTree::kBranchNone);
    BoardHardwareAssignmentType assignment;
    std::unique_ptr<CVirtualBoard> board(CVirtualBoard::create(0x20, 0, &assignment));
    auto* controller = dynamic_cast<CControllerBoard*>(board.get());
    ASSERT_NE(controller, nullptr);
    testing::internal::CaptureStdout();
    // The branches come from this call and not from creating the board, as the check above the
    // creation and the one below it show together.
    controller->setupDebugMenus();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(CMonitorRegistry::findBranch("IP Config"), CMenuTree::kBranchNone);
    EXPECT_NE(CMonitorRegistry::findBranch("Frame"), CMenuTree::kBranchNone);
}

TEST_F(BoardTest, PlaceholdersCarryTheirOwnRecord) {
    BoardHardwareAssignmentType assignment;
    assignment.slotId = 6;
    std::unique_ptr<CBoardUnknown> unknown(CBoardUnknown::create(assignment));
    // The placeholder gets its id and version here, after creation, since no table entry exists to
    // supply them.
    CBoardUnknown::doHwAssignment(unknown.get(), 0x77, 1);
    EXPECT_EQ(unknown->getID(), 0x77);
    EXPECT_EQ(unknown->getVersion(), 1);
    EXPECT_STREQ(unknown->getDescription(), "Unknown type");
    testing::internal::CaptureStdout();
    // A placeholder does not count as configured. The run still has an effect: it sets the branch
    // name from logical slot 6.
    EXPECT_FALSE(unknown->postInitialization());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(unknown->getBranchName(), "INPUT 1_32");
    EXPECT_FALSE(unknown->isConfigured());
    EXPECT_FALSE(unknown->isPresent());

    // Null selects the default text, while an empty text selects another one. Descriptions are cut
    // to 16 characters, so "twenty characters ok" with its 20 loses the last four.
    struct Row {
        const char* text;
        const char* description;
    } rows[] = {{nullptr, "Power fail"},
                {"Mix Effects", "Mix Effects"},
                {"", "NonFunctional bo"},
                {"twenty characters ok", "twenty character"}};
    for (const Row& r : rows) {
        // A new placeholder for each row, so no text from the row before can remain.
        std::unique_ptr<CBoardPowerFail> failed(CBoardPowerFail::create(assignment));
        CBoardPowerFail::doHwAssignment(failed.get(), 0xFFFF, static_cast<char>(0xFF), r.text);
        EXPECT_STREQ(failed->getDescription(), r.description);
    }
    // Logical slot 3 belongs to the M/E boards. For a placeholder there the run prints a message,
    // where slot 6 was silent.
    assignment.slotId = 3;
    std::unique_ptr<CBoardUnknown> stray(CBoardUnknown::create(assignment));
    testing::internal::CaptureStdout();
    stray->postInitialization();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nNon-Functional board is in unknown slot\n\n");
}

}  // namespace

}  // namespace virtual_board_test
