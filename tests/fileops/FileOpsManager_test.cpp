/*
 * Runs a TestFileOps manager over a temporary disk folder and checks what gets loaded, saved,
 * dumped or deleted. The tests prepare the A and B files of an entry, queue jobs or mark entries
 * dirty, let runAll work the queue, then compare the disk with what the manager recorded in loads,
 * saves, statuses, actions and monitors. Members such as refuse, unreachable, ioc, queuesEmpty and
 * dirtyAnswer set how the manager's surroundings answer. Order matters: saves are enabled once the
 * boot load is done, so tests that save first call bootToFullyOperational or queue the register
 * files and run them.
 */
#include "fileops/FileOpsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "api/cpi/ParamList.h"
#include "fileops/FileOpsTestSupport.h"
#include "platform/Path.h"
#include "runtime/DeltaTime.h"
#include "runtime/menutree.h"

namespace file_ops_manager_test {

using namespace fops_test;

namespace {

constexpr VFile kRules = 6300;  // an NV file of the system folder

// gtest builds a new fixture object for each test, so nothing left in mMgr reaches the next one.
// Tests with a table of cases go further and build a manager per case, because loaded flags and
// recorded lists would otherwise carry over.
class FileOpsManagerTest : public ManagerTest<TestFileOps> {
protected:
    FileOpsManagerTest() : ManagerTest("fops") {}
    // The dump folder is configured as a path with backslashes, so the name is joined in that form
    // before host maps it below mDisk.
    fs::path dump(const std::string& name) {
        return host(mDisk, std::string(gSysPaths.getPath(CSysPaths::kDumpXFiles)) + "\\" + name);
    }
};

// B is the copy a save writes before it is committed as A, so a B found at boot is newer than A
// but may be cut off. A B that parses wins over A; one that does not goes to the dump folder, and
// A is loaded if there is one.
TEST_F(FileOpsManagerTest, BootLoadOfAnABPairTakesBOnlyWhenItParses) {
    const std::string whole = fileWithValue("SourceRules", "new");
    // Half of the text lacks the closing root tag, so it cannot parse.
    const std::string torn = whole.substr(0, whole.size() / 2);
    struct Case {
        // These pointers refer into oldFile, whole and torn, which must therefore be named strings
        // that outlive the table; c_str() of a temporary would dangle.
        const char* name;
        const char* a;  // null: no file
        const char* b;
        bool loads;
        const char* loaded;
        bool bInDump;
    };
    const std::string oldFile = fileWithValue("SourceRules", "old");
    const Case cases[] = {
        {"none", nullptr, nullptr, false, "", false},
        {"A", oldFile.c_str(), nullptr, true, "old", false},
        {"B", nullptr, whole.c_str(), true, "new", false},
        {"A and B", oldFile.c_str(), whole.c_str(), true, "new", false},
        {"A and truncated B", oldFile.c_str(), torn.c_str(), true, "old", true},
        {"truncated B alone", nullptr, torn.c_str(), false, "", true},
    };
    // Queued one by one, and in a batch that reads the folders once.
    for (bool listed : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (listed ? ", folders listed" : ""));
        ObjMap map;
        // The loaded flag and the list of loads belong to the manager, so a fresh one per case
        // keeps a count such as loads.size() == 1 meaningful.
        auto mgr = std::make_unique<TestFileOps>(&map);
        // The disk is shared by all twelve rounds, six cases run twice, so files of the round
        // before have to go. The overloads that take an error code do not throw.
        std::error_code ec;
        fs::remove(a(kRules), ec);
        fs::remove(b(kRules), ec);
        fs::remove(dump("SrcRls.nvb"), ec);
        if (c.a)
            writeText(a(kRules), c.a);
        if (c.b)
            writeText(b(kRules), c.b);

        {
            // The batch object ends with this block, so the listed folders cover the queueing and
            // not the jobs that runAll performs afterwards.
            std::optional<CFileOpsManager::ListedFolders> batch;
            if (listed)
                batch.emplace();
            // A truncated B alone already gives false here: B is judged while the job is being
            // queued, and without a usable file there is nothing to queue. A is not parsed at this
            // point; the next test gets true for a corrupt one.
            EXPECT_EQ(mgr->addNVFileLoadJob(kRules, false), c.loads);
        }
        runAll(*mgr);
        // The flag is set even in the cases where no file could be loaded. It says that loading is
        // over, not that the owner received data.
        EXPECT_TRUE(mgr->getVFile(kRules).getNVLoaded());
        EXPECT_EQ(mgr->loads.size(), c.loads ? 1u : 0u);
        EXPECT_EQ(mgr->data[kRules], c.loaded);
        // Whatever was loaded is the committed A now; no B is left.
        EXPECT_FALSE(fs::exists(b(kRules)));
        if (c.loads) {
            EXPECT_NE(readText(a(kRules)).find(c.loaded), std::string::npos);
        } else {
            EXPECT_FALSE(fs::exists(a(kRules)));
        }
        EXPECT_EQ(fs::exists(dump("SrcRls.nvb")), c.bInDump);
        if (c.bInDump) {
            EXPECT_EQ(readText(dump("SrcRls.nvb")), torn);
        }
    }
}

TEST_F(FileOpsManagerTest, AnNVFileThatDoesNotParseGoesToTheDumpFolder) {
    // A corrupt A: moved away, the retry finds nothing, the owner is never
    // handed a broken document.
    writeText(a(kRules), "<SourceRules><Value>x</Val");
    ASSERT_TRUE(mMgr->addNVFileLoadJob(kRules, false));
    runAll(*mMgr);
    EXPECT_TRUE(mMgr->loads.empty());
    EXPECT_FALSE(fs::exists(a(kRules)));
    EXPECT_EQ(readText(dump("SrcRls.nva")), "<SourceRules><Value>x</Val");
    EXPECT_TRUE(mMgr->getVFile(kRules).getNVLoaded());
    // A second corrupt copy of the same file does not replace the first.
    {
        // This behaves like a restart: entry 6300 is not loaded yet, while the dump folder still
        // holds the first corrupt copy.
        ObjMap map;
        TestFileOps again(&map);
        writeText(a(kRules), "<SourceRules>second");
        ASSERT_TRUE(again.addNVFileLoadJob(kRules, false));
        runAll(again);
        EXPECT_EQ(readText(dump("SrcRls.nva")), "<SourceRules><Value>x</Val");
        EXPECT_EQ(readText(dump("SrcRls.nva.1")), "<SourceRules>second");
    }

    // A file whose owner cannot be reached was not judged: it stays, and is
    // not retried.
    const VFile rules2 = 6301;
    writeText(a(rules2), fileWithValue("SourceRules", "kept"));
    // The text is valid and has the right root, so the missing owner is the one reason for the
    // failure.
    mMgr->unreachable[rules2] = true;
    ASSERT_TRUE(mMgr->addNVFileLoadJob(rules2, false));
    runAll(*mMgr);
    // The single entry in loads is the failed attempt itself; a retry would make it two.
    EXPECT_EQ(std::count(mMgr->loads.begin(), mMgr->loads.end(), rules2), 1);
    EXPECT_EQ(readText(a(rules2)), fileWithValue("SourceRules", "kept"));
    EXPECT_FALSE(fs::exists(dump("SrcRls2.nva")));
    EXPECT_TRUE(mMgr->getVFile(rules2).getNVLoaded());
}

TEST_F(FileOpsManagerTest, AFileItsOwnerRefusesIsKeptInTheDumpFolderBeforeDefaultsReplaceIt) {
    // A document of another type (a wrong root element, an entity-expansion
    // document) never reaches the owner, whatever the owner would say;
    // a document of the right type that the owner refuses is kept as well.
    const std::string wrongRoot = fileWithValue("NotTheSettings", "bad");
    const std::string otherType = fileWithValue("PersistentNodes", "bad");
    const std::string refused = fileWithValue("SourceRules", "bad");
    const std::string entities =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>\n<lolz>&lol2;</lolz>\n";
    struct Case {
        VFile v;
        const char* dumped;
        // A reference and not a copy, so the four strings above must live as long as the table.
        const std::string& text;
        bool ownerRefuses;
        int ownerLoads;
    };
    // ownerRefuses and ownerLoads together show who turned the file down. Entry 6301 with root
    // NotTheSettings counts 0 loads, so the root check stopped it; with root SourceRules it counts
    // 1, so the owner was asked and refused. In the last three rows the owner would accept, yet
    // the file is still stopped before it gets there.
    const Case cases[] = {{CFileOpsManager::kSysConfigVFile, "SysConfg.nva", wrongRoot, true, 0},
                          {CFileOpsManager::kNodesVFile, "Nodes.nva", wrongRoot, true, 0},
                          {CFileOpsManager::kNodesVFile, "Nodes.nva", entities, true, 0},
                          {6301, "SrcRls2.nva", wrongRoot, true, 0},
                          {6301, "SrcRls2.nva", refused, true, 1},
                          {6290, "SuitePrf.nva", otherType, false, 0},
                          {6290, "SuitePrf.nva", wrongRoot, false, 0},
                          {4290, "CMEM000.nva", otherType, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dumped) + " " + c.text);
        ObjMap map;
        auto mgr = std::make_unique<TestFileOps>(&map);
        std::error_code ec;
        // The folder is emptied because a name already taken there gets a suffix. A second
        // Nodes.nva would be stored as Nodes.nva.1, and the comparison below would read the text
        // of the earlier case.
        fs::remove_all(host(mDisk, gSysPaths.getPath(CSysPaths::kDumpXFiles)), ec);
        writeText(a(c.v), c.text);
        mgr->refuse[c.v] = c.ownerRefuses;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(mgr->addNVFileLoadJob(c.v, false));
        runAll(*mgr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(mgr->loads.begin(), mgr->loads.end(), c.v), c.ownerLoads);
        EXPECT_TRUE(mgr->getVFile(c.v).getNVLoaded());
        EXPECT_EQ(readText(dump(c.dumped)), c.text);
        // Reported by name, and where it went.
        EXPECT_NE(out.find("moved refused file " + mgr->getVFile(c.v).getFileNameA()),
                  std::string::npos)
            << out;
        // The message that tells what the file holds is expected just where the root check stopped
        // it, not where the owner was asked.
        if (c.ownerLoads == 0) {
            EXPECT_NE(out.find(mgr->getVFile(c.v).getFileNameA() + " holds a \""), std::string::npos)
                << out;
        }

        // The owner's defaults are saved over it; the refused copy stays.
        mgr->queueRegisterNVFileJobs();
        runAll(*mgr);
        // The run above finished the boot load, which enables saves. The refusal has to end as
        // well: an owner that refuses supplies nothing to save, and no new A would be written.
        mgr->refuse[c.v] = false;
        mgr->data[c.v] = "defaults";
        mgr->setDirtyFile(c.v);
        runAll(*mgr);
        EXPECT_NE(readText(a(c.v)).find("<Value>defaults</Value>"), std::string::npos);
        EXPECT_EQ(readText(dump(c.dumped)), c.text);
    }
}

// Unlike the NV files above, a file loaded from the user folder stays where it is when the load
// fails, and no copy appears in the dump folder.
TEST_F(FileOpsManagerTest, AUserFileThatFailsIsNeverMoved) {
    bootToFullyOperational();
    const std::string path = std::string(gSysPaths.getPath(CSysPaths::kUser)) + "\\rules.xml";
    writeText(host(mDisk, path), "not xml at all <");
    CFileOpsJob job;
    job.setAction(CFileOpsJob::kLoad);
    job.setFileType(kFileTypeSourceRules);
    job.setPath(path);
    // Entry 0 is unused in the virtual file table, so this job is described by its path and file
    // type alone.
    job.setVFile(0);
    mMgr->getJobList()->insert(0, &job);
    EXPECT_EQ(runAll(*mMgr), 1);
    EXPECT_EQ(readText(host(mDisk, path)), "not xml at all <");
    EXPECT_FALSE(fs::exists(dump("rules.xml")));
}

TEST_F(FileOpsManagerTest, StartUpEnablesSavesThenBecomesFullyOperational) {
    EXPECT_EQ(mMgr->setStartUpState(kStartUpPulse), 1);
    runAll(*mMgr);
    // Until the register files are queued the boot load is not done.
    EXPECT_FALSE(mMgr->getNonVolatileSavesEnabled());
    mMgr->queueRegisterNVFileJobs();
    // The result is still 1 because the two status changes are made by the run that follows. It
    // becomes 2 once the manager is fully operational.
    EXPECT_EQ(mMgr->setStartUpState(kStartUpPulse), 1);
    runAll(*mMgr);
    // ASSERT and not EXPECT: a shorter list has to end the test before the two elements are read.
    // Their order counts too, as saves are enabled before the switcher is declared operational.
    ASSERT_EQ(mMgr->statuses.size(), 2u);
    EXPECT_EQ(mMgr->statuses[0], "NON VOLATILE SAVES ENABLED");
    EXPECT_EQ(mMgr->statuses[1], "SWITCHER FULLY OPERATIONAL");
    EXPECT_TRUE(mMgr->isBootLoadDone());
    EXPECT_EQ(mMgr->setStartUpState(kStartUpPulse), 2);
    EXPECT_EQ(mMgr->setStartUpState(kStartUpPulseEnd), 2);
    // Once only.
    mMgr->setSwitcherFullyOperational();
    EXPECT_EQ(mMgr->statuses.size(), 2u);
}

TEST_F(FileOpsManagerTest, CriticalLoadsWithoutFilesReleaseTheStartUpAtOnce) {
    // With an empty disk no job has to run first. The system configuration is reported as loaded
    // during this call, and the ports open as well, since no node file is there to wait for.
    mMgr->startNVLoadingCriticalJobs();
    ASSERT_FALSE(mMgr->actions.empty());
    EXPECT_EQ(mMgr->actions[0], CFileOpsManager::kSysConfigLoadedAction);
    EXPECT_EQ(mMgr->monitors, 1);
    // A task that was never made is not used: its priority stays untouched.
    EXPECT_FALSE(mMgr->isFileOpsTaskRunning());
    EXPECT_FALSE(mMgr->isTaskPriorityLowered());
}

TEST_F(FileOpsManagerTest, ANodeFileSetAsideOpensThePanelPortsOnce) {
    // However the node file ends, the ports open once its data counts as
    // loaded: they never wait for the start-up's time-out.
    struct Case {
        const char* name;
        // Held by value, because the texts come from fileWithValue as temporaries.
        std::string text;
        bool refused;
        bool dumped;
    };
    const Case cases[] = {
        {"loads", fileWithValue("PersistentNodes", "n"), false, false},
        {"does not parse", "<PersistentNodes><Value>n</Val", false, true},
        {"refused", fileWithValue("NotTheNodes", "n"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjMap map;
        auto mgr = std::make_unique<TestFileOps>(&map);
        std::error_code ec;
        fs::remove_all(host(mDisk, gSysPaths.getPath(CSysPaths::kDumpXFiles)), ec);
        writeText(a(CFileOpsManager::kNodesVFile), c.text);
        mgr->refuse[CFileOpsManager::kNodesVFile] = c.refused;
        mgr->startNVLoadingCriticalJobs();
        // With a node file on disk the ports wait for its job. In the test above no file exists,
        // and the count is already 1 at this point.
        EXPECT_EQ(mgr->monitors, 0);
        runAll(*mgr);
        EXPECT_TRUE(mgr->getVFile(CFileOpsManager::kNodesVFile).getNVLoaded());
        // One and not two, although a file that does not parse is moved away and looked for once
        // more.
        EXPECT_EQ(mgr->monitors, 1);
        EXPECT_EQ(fs::exists(dump("Nodes.nva")), c.dumped);
    }
}

TEST_F(FileOpsManagerTest, ADirectoryWhereAnNVFileBelongsIsReportedOnceAndLeavesNoB) {
    bootToFullyOperational();
    const std::string aName = mMgr->getVFile(kRules).getFileNameA();
    const std::string bName = mMgr->getVFile(kRules).getFileNameB();
    mMgr->data[kRules] = "new";
    // The directory takes the place of A in the first round and of B in the second. Either one
    // must block the save without being deleted or replaced.
    for (const std::string& taken : {aName, bName}) {
        SCOPED_TRACE(taken);
        const fs::path dir = host(mDisk, taken);
        fs::create_directories(dir / "in-the-way");
        testing::internal::CaptureStdout();
        mMgr->setDirtyFile(kRules);
        // retryFailedSaves makes the failed save due again, so each of the five rounds runs one
        // job. The last round ends with that call too, which is why the run after the directory is
        // gone has a job without another setDirtyFile.
        for (int poll = 0; poll < 5; ++poll) {
            EXPECT_EQ(runAll(*mMgr), 1);
            mMgr->retryFailedSaves();
        }
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        // One report, naming the place; the polls after it stay quiet.
        std::size_t lines = 0;
        // Counts the lines that are not empty. For "x\n\n" the first newline is at 1 with from 0,
        // a length of 1 that counts; the second is at 2 with from 2, a length of 0 that does not.
        // Text after the last newline is not counted.
        for (std::size_t at = out.find('\n'), from = 0; at != std::string::npos;
             from = at + 1, at = out.find('\n', from))
            lines += out.compare(from, at - from, "") != 0;
        EXPECT_EQ(lines, 1u) << out;
        EXPECT_NE(out.find(taken), std::string::npos) << out;
        EXPECT_NE(out.find("is a directory"), std::string::npos) << out;
        EXPECT_TRUE(fs::is_directory(dir / "in-the-way"));
        // The check asks for a regular file and not for mere existence, because in the second
        // round the directory itself has the name of B.
        EXPECT_FALSE(fs::is_regular_file(b(kRules)));

        // Once the directory is gone the next poll saves.
        fs::remove_all(dir);
        EXPECT_EQ(runAll(*mMgr), 1);
        EXPECT_NE(readText(a(kRules)).find("<Value>new</Value>"), std::string::npos);
        EXPECT_FALSE(fs::exists(b(kRules)));
        mMgr->retryFailedSaves();
        EXPECT_EQ(runAll(*mMgr), 0);
    }
    // A directory that comes back is reported again.
    fs::remove(a(kRules));
    // The last save left A as a regular file, and create_directories cannot make a folder under a
    // name that a file holds, so A was removed first. The successful saves in between are what
    // make a new report due.
    fs::create_directories(a(kRules));
    testing::internal::CaptureStdout();
    mMgr->setDirtyFile(kRules);
    EXPECT_EQ(runAll(*mMgr), 1);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is a directory"), std::string::npos);
}

TEST_F(FileOpsManagerTest, BeforeIOCIsReadyOnlyTheSystemFilesLoad) {
    writeText(a(kRules), fileWithValue("SourceRules", "r"));
    writeText(a(6304), fileWithValue("PersistentNodes", "n"));
    mMgr->ioc = false;
    mMgr->addNVFileLoadJob(kRules, false);
    mMgr->addNVFileLoadJob(6304, false);
    // Both jobs stay in the queue while ioc is false. Nothing is dropped, so the first run after
    // it turns true performs both, in the order they were queued.
    EXPECT_EQ(runAll(*mMgr), 0);
    mMgr->ioc = true;
    EXPECT_EQ(runAll(*mMgr), 2);
    EXPECT_EQ(mMgr->loads, (std::vector<unsigned>{kRules, 6304}));
    // The node file's load opens the connections.
    EXPECT_EQ(mMgr->monitors, 1);
}

TEST_F(FileOpsManagerTest, RegisterFilesLoadInTheirBatches) {
    // One file in each range: first batch and rest, both suites.
    const VFile files[] = {4290, 4491, 1, 102, 4090, 1001, 5290, 4190};
    for (VFile v : files) {
        // The root element must be the description of the entry's own file type; any other root
        // would send the file to the dump folder instead of into loads.
        const eFileTypes t = mMgr->getVFile(v).getFileType();
        writeText(a(v), fileWithValue(gFileTypes.getFileDescription(t), "x"));
    }
    for (bool login : {false, true}) {
        SCOPED_TRACE(login ? "second suite logged in" : "no second-suite login");
        ObjMap map;
        auto mgr = std::make_unique<TestFileOps>(&map);
        if (login)
            mgr->setStartUpState(kStartUpSuite2Login);
        mgr->queueRegisterNVFileJobs();
        EXPECT_EQ(mgr->getNVLoadList()->getItemCount(), 8u);
        runAll(*mgr);
        // 4290, 1 and 4090 are register 0 of the first suite and lead in both orders. Without a
        // login the first suite is completed with 4491 (cue register 201) and 102 (EMEM register
        // 101) before 5290, 1001 and 4190, which are register 0 of the second suite. With a login
        // those three move ahead of 4491 and 102.
        const std::vector<unsigned> expected =
            login ? std::vector<unsigned>{4290, 1, 4090, 5290, 1001, 4190, 4491, 102}
                  : std::vector<unsigned>{4290, 1, 4090, 4491, 102, 5290, 1001, 4190};
        EXPECT_EQ(mgr->loads, expected);
        EXPECT_TRUE(mgr->isBootLoadDone());
    }
}

TEST_F(FileOpsManagerTest, ASaveWritesBThenCommitsItAsA) {
    bootToFullyOperational();
    // An older A on disk shows that the commit replaces an existing file and does not merely
    // create one.
    writeText(a(kRules), fileWithValue("SourceRules", "old"));
    mMgr->data[kRules] = "new";
    mMgr->setDirtyFile(kRules);
    EXPECT_EQ(runAll(*mMgr), 1);
    EXPECT_EQ(mMgr->saves, std::vector<unsigned>{kRules});
    EXPECT_NE(readText(a(kRules)).find("<Value>new</Value>"), std::string::npos);
    EXPECT_FALSE(fs::exists(b(kRules)));
    // Nothing dirty: the scan queues nothing more.
    EXPECT_EQ(runAll(*mMgr), 0);
}

TEST_F(FileOpsManagerTest, AFailedSaveKeepsAAndIsRetried) {
    bootToFullyOperational();
    const std::string committed = fileWithValue("SourceRules", "old");
    writeText(a(kRules), committed);
    mMgr->data[kRules] = "new";

    // The owner refuses: nothing is written, A stays.
    mMgr->refuse[kRules] = true;
    mMgr->setDirtyFile(kRules);
    EXPECT_EQ(runAll(*mMgr), 1);
    EXPECT_EQ(readText(a(kRules)), committed);
    EXPECT_FALSE(fs::exists(b(kRules)));
    // Not retried in a tight loop, but at the next dirty poll.
    EXPECT_EQ(runAll(*mMgr), 0);

    // The disk refuses B (a folder in its way): A stays again.
    mMgr->refuse[kRules] = false;
    mMgr->retryFailedSaves();
    // The folder is not empty on purpose: a file cannot be written over it, and a plain fs::remove
    // would fail on it.
    fs::create_directories(b(kRules) / "in-the-way");
    EXPECT_EQ(runAll(*mMgr), 1);
    EXPECT_EQ(readText(a(kRules)), committed);

    fs::remove_all(b(kRules));
    mMgr->retryFailedSaves();
    EXPECT_EQ(runAll(*mMgr), 1);
    EXPECT_NE(readText(a(kRules)).find("<Value>new</Value>"), std::string::npos);
    // The list records attempts and not successes: one refused by the owner, one blocked by the
    // folder and one that reached the disk.
    EXPECT_EQ(mMgr->saves.size(), 3u);
}

TEST_F(FileOpsManagerTest, DirtyScanGoesRoundTheTableFromItsCursor) {
    bootToFullyOperational();
    EXPECT_EQ(mMgr->getNVDirtyCursor(), 4030);
    EXPECT_EQ(runAll(*mMgr), 0);
    EXPECT_EQ(mMgr->getNVDirtyCursor(), 4030);

    // Saves come in table order from the cursor on, wrapping past 6304.
    mMgr->setDirtyFile(4087);
    mMgr->setDirtyFile(6304);
    mMgr->setDirtyFile(4001);
    // The scan starts at 4030, meets 4087 and 6304, wraps to the start of the table and ends with
    // 4001. The order of the setDirtyFile calls plays no part, and the cursor rests one past the
    // entry saved last, at 4002.
    EXPECT_EQ(runAll(*mMgr), 3);
    EXPECT_EQ(mMgr->saves, (std::vector<unsigned>{4087, 6304, 4001}));
    EXPECT_EQ(mMgr->getNVDirtyCursor(), 4002);
    // Past the last entry the cursor wraps to 0, which the next scan takes
    // as 1.
    mMgr->setDirtyFile(6304);
    EXPECT_EQ(runAll(*mMgr), 1);
    // Saving 6304 sets the cursor to 0. The scan that follows in the same run starts from 1, finds
    // nothing dirty and leaves the cursor there.
    EXPECT_EQ(mMgr->getNVDirtyCursor(), 1);
    mMgr->setDirtyFile(1);
    EXPECT_EQ(runAll(*mMgr), 1);
    EXPECT_EQ(mMgr->saves.back(), 1u);

    testing::internal::CaptureStdout();
    // The last entry of the table is 6304, so this is the first number beyond it.
    mMgr->setDirtyFile(6305);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Error CFileOpsManager::setDirtyFile. id = 6305"),
              std::string::npos);
}

TEST_F(FileOpsManagerTest, DirtyPollMarksWhatOwnersReportAndSysConfigEveryFourthPoll) {
    bootToFullyOperational();
    const uint32_t rulesOwner = mMgr->getVFile(kRules).getTargetDeviceID();
    // Entries 6300 and 6301 have the same owner device and differ in their suite. Answering for
    // suite 1 alone must mark 6301 and leave 6300 untouched.
    mMgr->dirtyAnswer = [&](const CFrameMsg& msg, int suite) {
        return msg.getTargetDID().getID() == rulesOwner && suite == 1;
    };
    mMgr->updateNVFlags();
    runAll(*mMgr);
    EXPECT_EQ(mMgr->saves, std::vector<unsigned>{6301});

    // No change reported: the system configuration is still written back
    // on the fourth poll.
    mMgr->dirtyAnswer = [](const CFrameMsg&, int) { return false; };
    mMgr->saves.clear();
    // Any four polls in a row contain exactly one fourth poll, so one save of 4087 is expected
    // wherever the count stood before the loop.
    for (int poll = 0; poll < 4; ++poll) {
        mMgr->updateNVFlags();
        runAll(*mMgr);
    }
    EXPECT_EQ(mMgr->saves, std::vector<unsigned>{4087});

    // Remote aux panels: only one with a mapping assignment marks the file.
    const uint32_t panel7 = CDeviceID(static_cast<eRemAuxPanelDevice>(7)).getID();
    const uint32_t panel8 = CDeviceID(static_cast<eRemAuxPanelDevice>(8)).getID();
    mMgr->dirtyAnswer = [&](const CFrameMsg& msg, int) {
        return msg.getTargetDID().getID() == panel7 || msg.getTargetDID().getID() == panel8;
    };
    mMgr->saves.clear();
    // These polls go on with the same count of four. An extra updateNVFlags call in this test can
    // bring 4087 into a list that is expected to be empty.
    mMgr->updateNVFlags();
    runAll(*mMgr);
    EXPECT_TRUE(mMgr->saves.empty());
    mMgr->auxAssigned = {8};
    mMgr->updateNVFlags();
    runAll(*mMgr);
    // One file, written with the answers of every remote aux panel.
    std::vector<unsigned> saved = mMgr->saves;
    // std::unique drops neighbouring repeats only: {4089, 4089} becomes {4089}, while a different
    // file saved in between would stay in the list and fail the check.
    saved.erase(std::unique(saved.begin(), saved.end()), saved.end());
    EXPECT_EQ(saved, std::vector<unsigned>{4089});

    // A panel file request waiting: no poll.
    mMgr->queuesEmpty = false;
    // Every owner now reports a change, so a run without a single save shows that the poll itself
    // was skipped.
    mMgr->dirtyAnswer = [](const CFrameMsg&, int) { return true; };
    mMgr->saves.clear();
    mMgr->updateNVFlags();
    EXPECT_EQ(runAll(*mMgr), 0);
}

TEST_F(FileOpsManagerTest, LoadPermittedBringsTheFirstLoadForward) {
    // Two saves and one load, so a load at the front of the list can be told from the others by
    // its action.
    for (int action : {CFileOpsJob::kSave, CFileOpsJob::kSave, CFileOpsJob::kLoad}) {
        CFileOpsJob job;
        job.setAction(action);
        job.setFileType(kFileTypeSourceRules);
        job.setRegister(action);
        mMgr->getJobList()->insert(0, &job);
    }
    ASSERT_TRUE(mMgr->moveCorrectJobTypeToFront(LoadPermitted));
    auto* first = dynamic_cast<CFileOpsJob*>(mMgr->getJobList()->getFirst());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAction(), CFileOpsJob::kLoad);
    // The job was moved, neither copied nor taken out.
    EXPECT_EQ(mMgr->getJobList()->getItemCount(), 3u);
    EXPECT_TRUE(mMgr->moveCorrectJobTypeToFront(AnyOperationPermitted));
    // The three jobs are still queued here, so false comes from the permission and not from an
    // empty list. The last check of this test covers the empty list.
    EXPECT_FALSE(mMgr->moveCorrectJobTypeToFront(NoOperationsPermitted));
    mMgr->clearUserFileOperation(kFileTypeSourceRules, 0);
    EXPECT_EQ(mMgr->getJobList()->getItemCount(), 0u);
    EXPECT_FALSE(mMgr->moveCorrectJobTypeToFront(SavesPermitted));
}

TEST_F(FileOpsManagerTest, DrainDeletesItsGroupsAndTheTemporaryUserFolder) {
    // Entries 1 and 2000 are the first and last EMEM registers of the two suites, and 2001 is the
    // first EDPM register. A group boundary wrong by one would delete the EDPM file or leave 2000
    // behind.
    const VFile emem1 = 1, emem2 = 2000, edpm = 2001;
    for (VFile v : {emem1, emem2, edpm}) {
        writeText(a(v), "x");
        writeText(b(v), "y");
    }
    const fs::path temp = host(mDisk, gSysPaths.getPath(CSysPaths::kUserMMSTemp));
    // One file lies in a subfolder and one directly in the folder; both must go while the folder
    // itself remains.
    writeText(temp / "sub" / "f.txt", "t");
    writeText(temp / "g.txt", "t");
    mMgr->deleteNV(0x010);
    // The whole drain takes place inside this one call, which returns false because it ran no job.
    EXPECT_FALSE(mMgr->processFile());
    EXPECT_TRUE(mMgr->isDoneDrainingNV());
    for (VFile v : {emem1, emem2}) {
        EXPECT_FALSE(fs::exists(a(v)));
        EXPECT_FALSE(fs::exists(b(v)));
    }
    EXPECT_TRUE(fs::exists(a(edpm)));
    EXPECT_TRUE(fs::exists(b(edpm)));
    EXPECT_TRUE(fs::is_directory(temp));
    EXPECT_TRUE(fs::is_empty(temp));
    ASSERT_FALSE(mMgr->statuses.empty());
    EXPECT_EQ(mMgr->statuses.back(), "NV RAM has been drained.");
    // No job runs after a drain.
    mMgr->setDirtyFile(kRules);
    EXPECT_FALSE(mMgr->processFile());
}

TEST_F(FileOpsManagerTest, FreeSpaceSaturatesAt32Bits) {
    uint64_t freeBytes = 0;
    ASSERT_TRUE(plat::diskSpace("C:\\", &freeBytes, nullptr));
    // The limit is 4294967295. With 5000000000 bytes free the function reports that limit and not
    // the remainder 705032704 that a plain cast would give. Below the limit the two readings may
    // differ slightly, as other programs can use the drive between them.
    const uint64_t max = std::numeric_limits<uint32_t>::max();
    const uint32_t reported = CFileOpsManager::getCDriveFreeSpace();
    if (freeBytes > max)
        EXPECT_EQ(reported, max);
    else
        EXPECT_NEAR(static_cast<double>(reported), static_cast<double>(freeBytes), 1e7);
    EXPECT_EQ(mMgr->getFrameCDriveFreeSpace() == max, reported == max);
}

TEST_F(FileOpsManagerTest, ConstructionMakesTheTreeAndEmptiesTheMacroWorkFolder) {
    // The fixture has already constructed a manager, so it is destroyed first. The files must be
    // on disk before the constructor under test runs.
    mMgr.reset();
    const fs::path work = host(mDisk, "C:\\V_FRAME\\boot1\\WRKMCRO");
    writeText(work / "old.mcr", "m");
    fs::create_directories(work / "keep");
    mMgr = std::make_unique<TestFileOps>(&mMap);
    for (const char* dir :
         {"V_FRAME/user", "V_FRAME/boot1/NV/suite1/emems", "V_FRAME/boot1/NV/suite2/srcmem",
          "V_FRAME/boot1/NV/srcmem", "V_FRAME/boot1/DUMP/XFiles"})
        EXPECT_TRUE(fs::is_directory(mDisk / dir)) << dir;
    EXPECT_FALSE(fs::exists(work / "old.mcr"));
    // The clean-up takes the files that lie directly in the work folder and leaves its subfolders.
    EXPECT_TRUE(fs::is_directory(work / "keep"));
}

}  // namespace

namespace {

// This test works without the fixture, because its manager is built with a second argument of true
// and so runs its jobs on a task of its own. The inner block destroys the manager before the disk
// folder is deleted.
TEST(FileOpsTasks, TheTaskPriorityIsChangedOnlyOnceTheTaskRuns) {
    const fs::path disk = makeDisk("tasks");
    {
        ObjMap map;
        TestFileOps mgr(&map, true);
        EXPECT_FALSE(mgr.isFileOpsTaskRunning());
        // No system configuration on disk: the start-up is released before
        // the task runs, and its priority follows once it does.
        mgr.startNVLoadingCriticalJobs();
        EXPECT_TRUE(mgr.isFileOpsTaskRunning());
        EXPECT_TRUE(mgr.isTaskPriorityLowered());
        mgr.queueRegisterNVFileJobs();
        // The jobs run on the task, so the test waits for the status here and does not call
        // runAll.
        EXPECT_TRUE(mgr.waitForStatus("SWITCHER FULLY OPERATIONAL"));
        EXPECT_TRUE(mgr.getNonVolatileSavesEnabled());
    }
    std::error_code ec;
    fs::remove_all(disk, ec);
}

}  // namespace

namespace {

// Plays the user at the menu: it collects the text written and supplies the keys to press.
class MenuCapture : public CMenuCallbacks {
public:
    bool writeString(char const* text) override {
        mText += text;
        return true;
    }
    // The manager's information, then out.
    bool getString(char*, char* buffer, unsigned short size) override {
        if (size > 1) {
            // The first request is answered with 7 and later ones with x, so the menu loop ends
            // instead of asking forever. Two bytes are needed for the key and its terminator,
            // hence the size check.
            buffer[0] = mAnswers++ == 0 ? '7' : 'x';
            buffer[1] = '\0';
        }
        return true;
    }
    int mAnswers = 0;
    std::string mText;
};

TEST_F(FileOpsManagerTest, SavesAndLoadsAreTimedByFileType) {
    writeText(a(4087), fileWithValue("SystemConfig", "c"));
    mMgr->addNVFileLoadJob(4087, false);
    // The load job queued above runs during this boot, which gives entry 4087 its one timed load
    // and no save.
    bootToFullyOperational();
    mMgr->setDirtyFile(kRules);
    runAll(*mMgr);
    EXPECT_EQ(mMgr->getLoadTimer(4087).count(), 1u);
    EXPECT_EQ(mMgr->getSaveTimer(4087).count(), 0u);
    // Source rules share the timers of the types not timed apart.
    EXPECT_EQ(mMgr->getSaveTimer(kRules).count(), 1u);
    // Comparing addresses proves that there is one shared timer, not two that happen to show the
    // same count.
    EXPECT_EQ(&mMgr->getSaveTimer(kRules), &mMgr->getSaveTimer(6302));
    MenuCapture menu;
    EXPECT_TRUE(mMgr->featureTests(&menu));
    EXPECT_NE(menu.mText.find("AnyOperationPermitted"), std::string::npos) << menu.mText;
    EXPECT_NE(menu.mText.find("SystemConfig"), std::string::npos) << menu.mText;
}

}  // namespace

namespace {

TEST_F(FileOpsManagerTest, AForcedLoadBringsItsQueuedJobForward) {
    for (VFile v : {1, 2, 3})
        writeText(a(v), fileWithValue("Emem", "e"));
    for (VFile v : {1, 2, 3})
        mMgr->addNVFileLoadJob(v, false);
    // Before forced loads are enabled a request changes nothing.
    mMgr->forceFileLoad(kFileTypeEmem, 0, 1);
    // This start-up state enables forced loads. The request made before it was for register 1,
    // entry 2; had it counted, entry 2 would come before entry 1 in the list of loads below.
    mMgr->setStartUpState(kStartUpPulseEnd);
    mMgr->forceFileLoad(kFileTypeEmem, 0, 2);
    // Outside the table: ignored.
    testing::internal::CaptureStdout();
    mMgr->forceFileLoad(kFileTypeSystemConfig, 0, 0);
    testing::internal::GetCapturedStdout();
    runAll(*mMgr);
    // Register 2 of the first suite is entry 3. It moves ahead of the queue, and the other two
    // keep their order.
    EXPECT_EQ(mMgr->loads, (std::vector<unsigned>{3, 1, 2}));
    // Already loaded: it goes to the user queue and makes no job.
    mMgr->forceFileLoad(kFileTypeEmem, 0, 0);
    // Register 0 is entry 1, which has been loaded by now, so neither the NV load list nor the run
    // that follows has work.
    EXPECT_EQ(mMgr->getNVLoadList()->getItemCount(), 0u);
    EXPECT_EQ(runAll(*mMgr), 0);
}

}  // namespace

}  // namespace file_ops_manager_test
