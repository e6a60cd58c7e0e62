// Panel file requests turned into jobs, and what the panel sees of them on
// its disk status line and in its suite's disk status parameters.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <utility>

#include "FileOpsTestSupport.h"
#include "api/cpi/ParamList.h"
#include "fileops/SuiteStatusIOCServices.h"
#include "panellink/CPIFileData.h"

namespace file_ops_user_requests_test {

namespace {

using namespace fops_test;
using Action = CSuiteStatusIOCServices::eDiskStatusOpAction;

// request() puts this control point into its requests, and texts() looks for it by default. A test
// with another control point must pass that number to texts() itself.
constexpr short kCpid = 12;

// What the suite state was told: a disk status (action, value) or a text.
struct Told {
    // One of the eDiskStatusOpAction values. It decides which of the other fields counts: the
    // message actions carry a text, the disk status actions a value.
    short action;
    short cpid;
    int suite;
    short value;
    std::string text;
    // How long the text is to be shown, taken from the message's second parameter.
    long long seconds;
};

// Plays the routers, the suite state and the owners of registers and user files. It hands out
// requests from queued, notes what the panel is told, answers clears, empty checks, saves and
// loads, and leaves the other messages to TestFileOps.
class RequestFileOps : public TestFileOps {
public:
    using TestFileOps::TestFileOps;

    std::deque<CPIFileData> queued;  // what the routers would hand out
    std::vector<Told> told;
    // First and last register of each clear, both included: registers 15 to 17 appear as {15, 17}.
    std::vector<std::pair<long, long>> clears;
    // Job paths, noted before a refusal is considered. The size therefore counts the saves that
    // were tried, not those that succeeded.
    std::vector<std::string> userSaves;
    std::vector<std::string> userLoads;
    // A register not listed here is reported as empty, so a test of a save has to list the
    // registers it wants written.
    std::set<long> full;  // registers that hold something
    bool refuseUser = false;
    bool abortOnClear = false;  // the panel aborts while registers clear

    // Only texts of the disk status line for one control point, in the order they were sent. Texts
    // for the panel's other status line use a different action and are left out.
    std::vector<std::string> texts(short cpid = kCpid) const {
        std::vector<std::string> out;
        for (const Told& t : told)
            if (t.action == CSuiteStatusIOCServices::kSetCPIDDiskStatusMessage && t.cpid == cpid)
                out.push_back(t.text);
        return out;
    }
    // Selects by action alone, not by control point, so it also returns values that were sent for
    // another panel.
    std::vector<short> statuses(short action) const {
        std::vector<short> out;
        for (const Told& t : told)
            if (t.action == action)
                out.push_back(t.value);
        return out;
    }
    size_t jobs() const { return getJobList()->getItemCount(); }

protected:
    // Has to agree with the hand-out in deliverMsg, which takes from the same queue. Otherwise the
    // manager would be told of a request it cannot fetch.
    bool userRequestsWaiting() const override { return !queued.empty(); }
    int deliverMsg(CFrameMsg& msg, int suite, int surface, bool systemWide) override {
        const CFileOpsJob* job = getCurrentJob();
        switch (msg.getOperationType()) {
            case kIOCOpTypeOpActionCustom:
                if (msg.getTargetDID().getID() ==
                    CSuiteStatusIOCServices::suiteStateDID().getID()) {
                    // The fields start at zero and empty, and the message's parameters are then
                    // read into them.
                    Told t{msg.getOpAction(), msg.getControlPointID(), suite, 0, "", 0};
                    msg.getParamVal1(t.value);
                    msg.getParamVal(t.text);
                    msg.getParamVal2(t.seconds);
                    told.push_back(t);
                    return kIOCSuccess;
                }
                // The fetch of the next request: it is copied into the message's CPIFileData and
                // parameter 1 says whether there was one. With an empty queue the answer is false
                // and the data stays untouched.
                if (msg.getOpAction() == 1 && msg.getCPIFileData()) {
                    const bool take = !queued.empty();
                    if (take) {
                        *msg.getCPIFileData() = queued.front();
                        queued.pop_front();
                    }
                    msg.setParamVal1(take);
                    return kIOCSuccess;
                }
                // Custom actions that are neither of these two fall through to TestFileOps after
                // the switch.
                break;
            case kIOCOpClearRegister:
            case kIOCOpClearRegisterEdpm: {
                long first = 0;
                long last = 0;
                msg.getParamVal1(first);
                msg.getParamVal2(last);
                clears.emplace_back(first, last);
                // The abort arrives from inside the clear, at a moment when the manager is still
                // waiting for the answer. It names E-MEM and kCpid, so only a request of that kind
                // and panel is affected.
                if (abortOnClear)
                    requestUserAbort(kFileTypeEmem, kCpid);
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            }
            case kIOCOpIsRegisterEmpty:
            case kIOCOpIsEdpmRegisterEmpty: {
                long reg = 0;
                msg.getParamVal1(reg);
                // Parameter 2 is true for an empty register, hence the comparison with zero
                // occurrences in full.
                msg.setParamVal2(full.count(reg) == 0);
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            }
            case kIOCOpTypeUserSave:
            case kIOCOpTypeEdpmEMemSave: {
                userSaves.push_back(job ? job->getPath() : "");
                if (refuseUser) {
                    msg.setOperationSuccess(false);
                    return kIOCSuccess;
                }
                // The word "saved" is what tests look for on the disk to show that the document
                // reached the expected file.
                SimpleStringXML rec(*msg.getXmlNode(), "saved", "Value");
                *msg.getXmlNode() << rec;
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            }
            case kIOCOpTypeUserLoad:
            case kIOCOpTypeEdpmEMemLoad:
                // The document itself is not looked at; the path of the job is what shows which
                // file a load used.
                userLoads.push_back(job ? job->getPath() : "");
                msg.setOperationSuccess(!refuseUser);
                return kIOCSuccess;
            default:
                break;
        }
        return TestFileOps::deliverMsg(msg, suite, surface, systemWide);
    }
};

class UserRequests : public ManagerTest<RequestFileOps> {
protected:
    UserRequests() : ManagerTest("userreq") {}
    void SetUp() override {
        ManagerTest::SetUp();
        // Requests are tested on a manager that has finished its start-up. What the suite state
        // heard until then is thrown away, so told begins with the test's own requests.
        bootToFullyOperational();
        mMgr->told.clear();
    }
    // Registers default to 0 to 0 without an offset, which suits file types that have no
    // registers. The offset moves the target registers and not the file numbers.
    static CPIFileData request(int type, bool save, const std::string& name,
                               unsigned short first = 0, unsigned short last = 0, short offset = 0,
                               unsigned short flags = 1) {
        CPIFileData r(save ? kCpl2Save : kCpl2Load);
        r.setFileType(static_cast<short>(type));
        r.setFileName(name);
        r.setRegBegin(first);
        r.setRegEnd(last);
        r.setRegOffset(offset);
        r.setFlags(flags);
        r.setControlPointID(kCpid);
        r.setSuiteID(static_cast<SuiteIDType>(0));
        return r;
    }
    // Hands the request to the manager as the routers would and runs what
    // it made.
    void run(const CPIFileData& r) {
        // One processUserRequests call turns the request into jobs, and runAll then works them
        // off. Tests that must look at the job list in between call the two steps themselves.
        mMgr->queued.push_back(r);
        mMgr->processUserRequests();
        runAll(*mMgr);
    }
    fs::path user() const { return mDisk / "V_FRAME" / "user"; }
    // Every file of the frame disk with its contents.
    std::map<std::string, std::string> wholeDisk() const {
        // Directories are listed too, with a fixed text as content. Comparing two such maps shows
        // a file or folder that was added, removed or changed anywhere below mDisk.
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(mDisk))
            files[e.path().string()] = e.is_regular_file() ? readText(e.path()) : "<dir>";
        return files;
    }
};

// A full name is taken as it is (a leading separator on drive C:), any other
// inside the user area; none climbs or names no file.
TEST(UserFilePath, FullNamesAsGivenOthersInsideTheUserArea) {
    struct Case {
        const char* name;
        bool refused;
        std::string path;
    };
    const std::string userDir = gSysPaths.getPath(CSysPaths::kUser);
    // Dots are refused only as a whole path part, so "a..b" and "c." pass. Forward slashes become
    // backslashes and a drive letter keeps its case. Refused are names relative to a drive, bare
    // roots, network names, a colon in any other place and a drive that is not a letter.
    const Case cases[] = {
        {"show1.xml", false, userDir + "\\show1.xml"},
        {"Shows/one\\EMEMs", false, userDir + "\\Shows\\one\\EMEMs"},
        {"a..b\\c.", false, userDir + "\\a..b\\c."},
        {"D:\\x\\show.abc", false, "D:\\x\\show.abc"},
        {"c:/Shows/one", false, "c:\\Shows\\one"},
        {"C:\\V_FRAME\\user\\show1.xml", false, "C:\\V_FRAME\\user\\show1.xml"},
        {"\\x\\show.abc", false, "C:\\x\\show.abc"},
        {"/etc/passwd", false, "C:\\etc\\passwd"},
        {"", true, ""},
        {".", true, ""},
        {"..", true, ""},
        {"..\\NV\\SysConfg.nva", true, ""},
        {"Shows\\..\\..\\boot1", true, ""},
        {"Shows/../x", true, ""},
        {"D:\\x\\..\\show", true, ""},
        {"\\..\\x", true, ""},
        {"D:x", true, ""},
        {"D:", true, ""},
        {"D:\\", true, ""},
        {"\\", true, ""},
        {"\\\\host\\share\\x", true, ""},
        {"D:\\x:stream", true, ""},
        {"show:1", true, ""},
        {"1:\\x", true, ""},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that left the flag unset would
        // fail the check.
        bool refused = !c.refused;
        EXPECT_EQ(CFileOpsManager::modifyUserFileOpsPath(c.name, &refused), c.path) << c.name;
        EXPECT_EQ(refused, c.refused) << c.name;
    }
}

TEST(DiskStatusText, ProgressAndEndTexts) {
    struct Case {
        unsigned short percent;
        bool save;
        eDiskStatus status;
        const char* text;
    };
    // Percentages below 10 get a leading zero, 100 turns into "Complete", and the error status
    // adds its words to either form.
    const Case cases[] = {{7, false, kDiskIdle, "Load 07% done"},
                          {66, true, kDiskIdle, "Save 66% done"},
                          {100, false, kDiskIdle, "Load Complete"},
                          {100, true, kDiskExitedWithError, "Save Complete with error"},
                          {50, false, kDiskExitedWithError, "Load 50% done with error"}};
    for (const Case& c : cases)
        EXPECT_EQ(CFileOpsManager::setMemStatus(c.percent, c.save, c.status), c.text);
}

// Registers 10 to 12 loaded at offset 5: registers 15 to 17 are cleared
// and filled from files 10 to 12, and the panel follows the progress.
TEST_F(UserRequests, RegisterLoadClearsTheTargetRangeAndReportsProgress) {
    // Files are numbered with the register in the request, not the one it is loaded into: EMEM010
    // fills register 15.
    for (int r = 10; r <= 12; ++r)
        writeText(user() / "Show1" / ("EMEM0" + std::to_string(r) + ".tmr"),
                  fileWithValue("EMem", "v"));
    run(request(kFileTypeEmem, false, "Show1", 10, 12, 5));
    // A single clear covers the whole range with the offset added: 10 + 5 to 12 + 5.
    ASSERT_EQ(mMgr->clears, (std::vector<std::pair<long, long>>{{15, 17}}));
    ASSERT_EQ(mMgr->userLoads.size(), 3u);
    EXPECT_NE(mMgr->userLoads[0].find("Show1\\EMEM010.tmr"), std::string::npos);
    // The percentage is cut off, not rounded: one of three files gives 33 and two give 66. The
    // third gives the completion text.
    EXPECT_EQ(mMgr->texts(),
              (std::vector<std::string>{"Clearing Registers", "Clearing Registers Complete",
                                        "E-MEM Load 33% done", "E-MEM Load 66% done",
                                        "E-MEM Load Complete"}));
    // The progress texts come without a status; just one idle status is sent for the whole
    // request.
    EXPECT_EQ(mMgr->statuses(CSuiteStatusIOCServices::kEMemDiskStatus),
              (std::vector<short>{kDiskIdle}));
}

// Nothing is cleared unless the load has files to fill the registers with.
TEST_F(UserRequests, RegisterLoadWithoutDirectoryOrFilesClearsNothing) {
    fs::create_directories(user() / "Empty");
    struct Case {
        int type;
        const char* name;
        unsigned short flags;
        const char* text;
        short status;
    };
    const std::string userDir = gSysPaths.getPath(CSysPaths::kUser);
    // For E-MEM the name is the directory itself. For R-MEM and cues the last part is dropped, so
    // "Missing\\c" complains about "\\Missing". An existing directory without files is no error
    // and ends idle.
    const Case cases[] = {
        {kFileTypeEmem, "Missing", 1, "\\Missing does not exist.", kDiskExitedWithError},
        {kFileTypeEmem, "Missing", 0, "\\Missing does not exist.", kDiskExitedWithError},
        {kFileTypeEmem, "Empty", 0, "E-MEM Load Complete", kDiskIdle},
        {kFileTypeRmem, "Empty\\r", 1, "R-MEM Load Complete", kDiskIdle},
        {kFileTypeCueMem, "Missing\\c", 0, "\\Missing does not exist.", kDiskExitedWithError},
    };
    for (const Case& c : cases) {
        mMgr->told.clear();
        run(request(c.type, false, c.name, 0, 20, 0, c.flags));
        EXPECT_TRUE(mMgr->clears.empty()) << c.name;
        EXPECT_TRUE(mMgr->userLoads.empty()) << c.name;
        bool told = false;
        // Searched as a part of the text, because the message about a directory may have more of
        // the path in front of it.
        for (const std::string& text : mMgr->texts())
            told = told || text.find(c.text) != std::string::npos;
        EXPECT_TRUE(told) << c.name;
        ASSERT_FALSE(mMgr->told.empty());
        EXPECT_EQ(mMgr->told.back().value, c.status) << c.name;
    }
}

// Empty registers are not saved and their old files go; the last failed
// job of a request ends it with an error.
TEST_F(UserRequests, RegisterSaveSkipsEmptyRegistersAndReportsAFailedEnd) {
    const fs::path old = user() / "R" / "RMEM01.tmy";
    writeText(old, "old");
    // Register 1 is missing from this set, so it counts as empty. Its old file is deleted and no
    // save is made for it.
    mMgr->full = {0, 2};
    mMgr->refuseUser = true;
    run(request(kFileTypeRmem, true, "R\\rmems", 0, 2));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(mMgr->userSaves.size(), 2u);
    // Progress counts the two jobs that were made, not the three registers asked for, so the first
    // one stands at 50%. Both saves are refused, which shows in both texts.
    EXPECT_EQ(mMgr->texts(), (std::vector<std::string>{"R-MEM Save 50% done with error",
                                                       "R-MEM Save Complete with error"}));
    EXPECT_EQ(mMgr->statuses(CSuiteStatusIOCServices::kRMemDiskStatus),
              (std::vector<short>{kDiskExitedWithError}));
}

// A full name is saved and loaded where the drive mapping puts it: a
// leading separator is drive C:, another drive a folder of the frame disk,
// made with the register family's folder on a save.
TEST_F(UserRequests, FullNamesAreSavedAndLoadedWhereTheirDriveIs) {
    fs::create_directories(mDisk / "x");
    // A save and a load name the same file in two ways: a leading separator and "C:/" both lead to
    // the root of the frame disk.
    run(request(kFileTypeSuiteProfile, true, "\\x\\show.abc"));
    EXPECT_NE(readText(mDisk / "x" / "show.abc").find("saved"), std::string::npos);
    run(request(kFileTypeSuiteProfile, false, "C:/x/show.abc"));
    ASSERT_EQ(mMgr->userLoads.size(), 1u);
    EXPECT_EQ(mMgr->userLoads[0], "C:\\x\\show.abc");
    EXPECT_EQ(mMgr->texts(), (std::vector<std::string>{"Suite Config Save Complete",
                                                       "Suite Config Load Complete"}));

    mMgr->full = {0, 1};
    run(request(kFileTypeRmem, true, "e:\\Shows\\rmems", 0, 1));
    // This folder did not exist before the save. The drive letter becomes an upper case folder
    // name on the disk, while the job's path below keeps the lower case "e:".
    EXPECT_TRUE(fs::is_directory(mDisk / "E" / "Shows"));
    // One profile save plus registers 0 and 1 make three, so entry 1 is register 0. The given name
    // "rmems" is replaced by the register's own file name.
    ASSERT_EQ(mMgr->userSaves.size(), 3u);
    EXPECT_EQ(mMgr->userSaves[1], "e:\\Shows\\RMEM00.tmy");
}

TEST_F(UserRequests, IllegalRangeIsRefusedWithAnError) {
    // Registers 0 to 999 are accepted without an offset, as the whole-set load further down shows.
    // The offset of 1 would move the last one to 1000.
    run(request(kFileTypeEmem, true, "Show1", 0, 999, 1));
    EXPECT_EQ(mMgr->jobs(), 0u);
    EXPECT_EQ(mMgr->texts().front(), "Invalid range in disk request");
    EXPECT_EQ(mMgr->statuses(CSuiteStatusIOCServices::kEMemDiskStatus).front(),
              kDiskExitedWithError);
}

// A named file goes into the user area and comes back from it.
TEST_F(UserRequests, NamedFileIsSavedInTheUserAreaAndLoadedBack) {
    run(request(kFileTypeSuiteProfile, true, "profile1.xml"));
    ASSERT_EQ(mMgr->userSaves.size(), 1u);
    EXPECT_NE(readText(user() / "profile1.xml").find("saved"), std::string::npos);
    run(request(kFileTypeSuiteProfile, false, "profile1.xml"));
    ASSERT_EQ(mMgr->userLoads.size(), 1u);
    EXPECT_EQ(mMgr->texts(), (std::vector<std::string>{"Suite Config Save Complete",
                                                       "Suite Config Load Complete"}));
    EXPECT_EQ(mMgr->statuses(CSuiteStatusIOCServices::kSuiteConfigDiskStatus),
              (std::vector<short>{kDiskIdle, kDiskIdle}));
}

// A name that climbs or names no file writes and deletes nothing, and the
// panel sees an error.
TEST_F(UserRequests, NamesThatClimbOrNameNoFileAreRefusedWithAnError) {
    // This is where "..\\boot1" would lead from the user area, under the name of the register that
    // is asked for. Register 0 is also marked as full, so an accepted request would really write
    // there.
    writeText(mDisk / "V_FRAME" / "boot1" / "EMEM000.tmr", "keep");
    mMgr->full = {0};
    const auto before = wholeDisk();
    struct Case {
        int type;
        const char* name;
        short action;
    };
    // The cases climb with "..", name a network share, give a drive without a separator, or name a
    // bare root. Register and single-file types are mixed because both must be refused.
    const Case cases[] = {
        {kFileTypeSuiteProfile, "..\\boot1\\NV\\SuitePrf.nva", Action::kSuiteConfigDiskStatus},
        {kFileTypeEmem, "..\\boot1", Action::kEMemDiskStatus},
        {kFileTypePanelProfile, "C:\\V_FRAME\\..\\..\\panel.xml", Action::kPanelConfigDiskStatus},
        {kFileTypeSuiteProfile, "\\\\host\\boot1\\x.xml", Action::kSuiteConfigDiskStatus},
        {kFileTypeUserTransitions, "D:trans", Action::kUserTransitionsDiskStatus},
        {kFileTypeEmem, "D:\\", Action::kEMemDiskStatus},
    };
    for (const Case& c : cases) {
        mMgr->told.clear();
        run(request(c.type, true, c.name, 0, 0));
        // Exactly one text and one error status per request, so nothing was queued that could
        // report progress afterwards.
        EXPECT_EQ(mMgr->texts(), (std::vector<std::string>{"Invalid path in disk request"}))
            << c.name;
        EXPECT_EQ(mMgr->statuses(c.action), (std::vector<short>{kDiskExitedWithError})) << c.name;
    }
    EXPECT_TRUE(mMgr->userSaves.empty());
    EXPECT_EQ(wholeDisk(), before);
}

// A request without a name, and a user default request that names other
// registers than the user default one, write and delete nothing anywhere
// (the frame disk's root included), and the panel sees an error.
TEST_F(UserRequests, EmptyNamesAndRegistersOutsideTheTypeAreRefused) {
    // Register 3010 is not in full, and saving an empty register deletes its old file. If an empty
    // name were taken as a directory, one of these files would disappear.
    for (const fs::path& dir : {mDisk, mDisk / "V_FRAME", mDisk / "V_FRAME" / "boot1"})
        writeText(dir / "EMEM3010.tmr", "keep");
    mMgr->full = {0, 1001, 3000, 3001, 3002, 3003};
    const auto before = wholeDisk();
    struct Case {
        int type;
        bool save;
        const char* name;
        unsigned long device;
        unsigned short first, last;
        short offset;
        short action;
        const char* text;
    };
    const char* const kPath = "Invalid path in disk request";
    const char* const kRange = "Invalid range in disk request";
    // With a name, the range is refused when it begins or ends at another register than 1001, or
    // when an offset moves it away: 1001 + 2 is 1003. With an empty name the path error comes
    // first, even if the range is wrong as well.
    const Case cases[] = {
        {kFileTypeEmem, true, "", 1001, 3000, 3010, 0, Action::kEMemDiskStatus, kPath},
        {kFileTypeEmem, false, "", 1001, 1001, 1001, 0, Action::kEMemDiskStatus, kPath},
        {kFileTypeMacro, true, "", 0, 0, 5, 0, Action::kMacroDiskStatus, kPath},
        {kFileTypeMacro, false, "", 0, 0, 5, 0, Action::kMacroDiskStatus, kPath},
        {kFileTypeSuiteProfile, true, "", 0, 0, 0, 0, Action::kSuiteConfigDiskStatus, kPath},
        {kFileTypeRmem, true, "", 0, 0, 5, 0, Action::kRMemDiskStatus, kPath},
        {kFileTypeEmem, true, "show", 1001, 3000, 3010, 0, Action::kEMemDiskStatus, kRange},
        {kFileTypeEmem, true, "show", 1001, 0, 1001, 0, Action::kEMemDiskStatus, kRange},
        {kFileTypeEmem, true, "show", 1001, 1001, 1001, 2, Action::kEMemDiskStatus, kRange},
        {kFileTypeEdpm, false, "show", 1001, 1000, 1000, 0, Action::kEdpmDiskStatus, kRange},
    };
    for (const Case& c : cases) {
        mMgr->told.clear();
        CPIFileData r = request(c.type, c.save, c.name, c.first, c.last, c.offset);
        r.setDevice(c.device);
        run(r);
        const std::string what = std::to_string(c.type) + " \"" + c.name + "\" " +
                                 std::to_string(c.first) + "-" + std::to_string(c.last);
        const std::vector<std::string> texts = mMgr->texts();
        ASSERT_FALSE(texts.empty()) << what;
        // Only the first text is compared, so the refusal must come before anything else the panel
        // is told.
        EXPECT_EQ(texts.front(), c.text) << what;
        const std::vector<short> statuses = mMgr->statuses(c.action);
        ASSERT_FALSE(statuses.empty()) << what;
        EXPECT_EQ(statuses.front(), kDiskExitedWithError) << what;
    }
    EXPECT_TRUE(mMgr->userSaves.empty());
    EXPECT_TRUE(mMgr->userLoads.empty());
    EXPECT_EQ(wholeDisk(), before);

    // The user default register itself is saved under the name given.
    CPIFileData r = request(kFileTypeEmem, true, "show", 1001, 1001);
    r.setDevice(1001);
    run(r);
    ASSERT_EQ(mMgr->userSaves.size(), 1u);
    EXPECT_EQ(mMgr->userSaves[0], std::string(gSysPaths.getPath(CSysPaths::kUser)) + "\\show.tmd");
}

TEST_F(UserRequests, UserTransitionsThatMayNotOverwriteQueueNothing) {
    // The request says "fade.xml" but the file in the way is "fade.tma": the check has to use the
    // extension the save will write, not the one that was asked for.
    writeText(user() / "T" / "fade.tma", "old");
    CPIFileData r = request(kFileTypeUserTransitions, true, "T\\fade.xml");
    r.setFileOverwriteAllowed(false);
    mMgr->queued.push_back(r);
    mMgr->processUserRequests();
    EXPECT_EQ(mMgr->jobs(), 0u);
    EXPECT_TRUE(mMgr->texts().empty());
    // The same request with only this permission changed makes its one job, so the permission
    // alone held it back before.
    r.setFileOverwriteAllowed(true);
    mMgr->queued.push_back(r);
    mMgr->processUserRequests();
    ASSERT_EQ(mMgr->jobs(), 1u);
}

TEST_F(UserRequests, UnsupportedTypeIsOnlyNamedOnTheConsole) {
    testing::internal::CaptureStdout();
    run(request(kFileTypeUserRemAux, true, "x"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("File type " + gFileTypes.getFileDescription(kFileTypeUserRemAux) +
                       " not supported."),
              std::string::npos)
        << out;
    // The panel is told nothing at all, neither a text nor a status.
    EXPECT_TRUE(mMgr->told.empty());
}

// A full job list leaves further requests in their queue.
TEST_F(UserRequests, RequestsWaitWhileTheJobListIsFull) {
    for (long r = 0; r < 200; ++r)
        mMgr->full.insert(r);
    // The first request makes 200 jobs and fills the list. The second is then not fetched at all,
    // so it stays in the routers' queue and is not lost.
    mMgr->queued.push_back(request(kFileTypeEmem, true, "Big", 0, 199));
    mMgr->queued.push_back(request(kFileTypeSuiteProfile, true, "p.xml"));
    mMgr->processUserRequests();
    EXPECT_EQ(mMgr->jobs(), 200u);
    EXPECT_EQ(mMgr->queued.size(), 1u);
    // As the jobs finish there is room again, and the job loop fetches the waiting request by
    // itself; the test does not call processUserRequests a second time.
    runAll(*mMgr);
    EXPECT_TRUE(mMgr->queued.empty());
    EXPECT_EQ(mMgr->texts().back(), "Suite Config Save Complete");
}

// An abort takes the request's waiting jobs away and restarts its counts.
TEST_F(UserRequests, AbortStopsTheRequestAndReportsIt) {
    mMgr->full = {0, 1, 2};
    mMgr->queued.push_back(request(kFileTypeEmem, true, "Show2", 0, 2));
    mMgr->processUserRequests();
    ASSERT_EQ(mMgr->jobs(), 3u);
    // One of the three jobs runs before the abort, which gives the 33% text. The other two are
    // still waiting and must disappear without a save.
    ASSERT_TRUE(mMgr->processFile());
    mMgr->requestUserAbort(kFileTypeEmem, kCpid);
    runAll(*mMgr);
    EXPECT_EQ(mMgr->userSaves.size(), 1u);
    EXPECT_EQ(mMgr->jobs(), 0u);
    // The spelling "sucessfully" is part of the text shown on the panel and is compared letter for
    // letter.
    EXPECT_EQ(mMgr->texts(),
              (std::vector<std::string>{"E-MEM Save 33% done", "Emem aborted sucessfully"}));
    EXPECT_EQ(mMgr->statuses(CSuiteStatusIOCServices::kEMemDiskStatus),
              (std::vector<short>{kDiskIdle}));
    // The entry for this type and panel remains after the abort with its counts at zero, so the
    // next request starts its percentages afresh.
    const auto* counts = mMgr->getRequestCounts(kFileTypeEmem, kCpid);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->queued, 0u);
    EXPECT_EQ(counts->finished, 0u);
}

TEST_F(UserRequests, AbortTextsAndStatusByType) {
    struct Case {
        eFileTypes type;
        short action;
        const char* text;
    };
    // User transitions and remote aux assignments get the plain text without a type name. An
    // action of -1 marks a type for which no status parameter is sent, so its text is the only
    // message.
    const Case cases[] = {
        {kFileTypeMacro, Action::kMacroDiskStatus, "Macro aborted sucessfully"},
        {kFileTypeCueMem, Action::kCMemDiskStatus, "Cues aborted sucessfully"},
        {kFileTypeSystemConfig, Action::kSystemConfigDiskStatus,
         "System Config aborted sucessfully"},
        {kFileTypeUserTransitions, Action::kUserTransitionsDiskStatus, "aborted sucessfully"},
        {kFileTypeRemAuxAssign, -1, "aborted sucessfully"},
    };
    for (const Case& c : cases) {
        mMgr->told.clear();
        // Called directly with suite 1, because the requests made by the fixture all belong to
        // suite 0 and would not show that the suite is passed on.
        mMgr->setStatusOnAbort(c.type, kCpid, static_cast<SuiteIDType>(1));
        ASSERT_FALSE(mMgr->told.empty());
        EXPECT_EQ(mMgr->texts(), (std::vector<std::string>{c.text}));
        EXPECT_EQ(mMgr->told.back().seconds, 30000000);
        EXPECT_EQ(mMgr->told.back().suite, 1);
        if (c.action >= 0)
            EXPECT_EQ(mMgr->statuses(c.action), (std::vector<short>{kDiskIdle})) << c.text;
        else
            EXPECT_EQ(mMgr->told.size(), 1u);
    }
}

// Converted files are told on the disk status line and on the panel's
// status line in both suites.
TEST_F(UserRequests, ConvertedFilesAreToldAtTheEndOfALoad) {
    writeText(user() / "Conv" / "EMEM004.tmr", fileWithValue("EMem", "v"));
    mMgr->queued.push_back(request(kFileTypeEmem, false, "Conv", 4, 4));
    mMgr->processUserRequests();
    // Set by hand between making the job and running it, as if a load had converted a file. The
    // note must then follow the completion text on a second line.
    mMgr->getRequestCounts(kFileTypeEmem, kCpid)->converted = true;
    runAll(*mMgr);
    const std::string text = "E-MEM Load Complete\nFile(s) Converted from Previous Version";
    EXPECT_EQ(mMgr->texts().back(), text);
    // One bit for each suite told: suite 0 adds 1 and suite 1 adds 2, so 3 means both. A repeated
    // message to one suite cannot make up for the other.
    int suites = 0;
    for (const Told& t : mMgr->told)
        if (t.action == CSuiteStatusIOCServices::kSetCPIDStatusMessage && t.text == text &&
            t.seconds == 32767)
            suites |= 1 << t.suite;
    EXPECT_EQ(suites, 3);
    // The flag is cleared with the end of the request, so a later load by the same panel does not
    // repeat the note.
    EXPECT_FALSE(mMgr->getRequestCounts(kFileTypeEmem, kCpid)->converted);
}

}  // namespace

namespace {

// R-MEM has 100 registers a suite; the files of both suites are one range,
// so a longer request stops at the suite's last register.
TEST_F(UserRequests, RegisterRequestsStayInsideTheirSuite) {
    // Registers on both sides of the limit are marked as full. The request for 98 to 130 thus
    // yields two jobs, 98 and 99, because of the suite's end and not because the rest are empty.
    for (long r = 90; r <= 130; ++r)
        mMgr->full.insert(r);
    mMgr->queued.push_back(request(kFileTypeRmem, true, "R\\x", 98, 130));
    mMgr->processUserRequests();
    EXPECT_EQ(mMgr->jobs(), 2u);
    runAll(*mMgr);
    EXPECT_EQ(mMgr->texts().back(), "R-MEM Save Complete");
}

// A control point without bookkeeping still has its request run.
TEST_F(UserRequests, ControlPointBeyondTheBookkeepingHasItsJobsRun) {
    mMgr->full = {3};
    CPIFileData r = request(kFileTypeEmem, true, "Far", 3, 3);
    // This number has no counts to keep progress in. The test therefore checks only that the job
    // is made and the save runs, and expects no particular text.
    r.setControlPointID(140);
    mMgr->queued.push_back(r);
    mMgr->processUserRequests();
    EXPECT_EQ(mMgr->jobs(), 1u);
    runAll(*mMgr);
    EXPECT_EQ(mMgr->userSaves.size(), 1u);
}

}  // namespace

namespace {

// A whole-set load aborted while the first quarter clears: that quarter is
// cleared, nothing more, and nothing is loaded.
TEST_F(UserRequests, WholeSetLoadAbortedWhileClearingStopsAfterTheQuarter) {
    // A single file somewhere in the set is enough for the load to begin clearing. Without it the
    // registers would be left alone and the abort would never be triggered.
    writeText(user() / "All" / "EMEM500.tmr", fileWithValue("EMem", "v"));
    mMgr->abortOnClear = true;
    run(request(kFileTypeEmem, false, "All", 0, 999, 0, 0));
    // One clear only: the abort takes effect between quarters, not inside one. The quarter that
    // was under way is still reported as 25% before the abort text.
    EXPECT_EQ(mMgr->clears, (std::vector<std::pair<long, long>>{{0, 250}}));
    EXPECT_TRUE(mMgr->userLoads.empty());
    EXPECT_EQ(mMgr->texts(),
              (std::vector<std::string>{"Clearing Registers", "Clearing Registers 25% Complete",
                                        "Emem aborted sucessfully"}));
}

}  // namespace

}  // namespace file_ops_user_requests_test
