// The file jobs as panels see them: the manager's job lists (list 30)
// read through a suite's list path, as a panel's subscription reads them.
#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ParamList.h"
#include "core/CPLSuiteRouter.h"
#include "core/CoreTestFrame.h"
#include "system/SysContainer.h"
#include "fileops/FileOpsJob.h"
#include "fileops/SysPaths.h"
#include "panellink/CpiSetList.h"
#include "fileops/FileOpsTestSupport.h"
#include "ids/SuiteID.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace file_ops_job_list_test {

using namespace fops_test;

namespace {

// The frame disk comes before the frame: the manager makes its folders on it.
struct DiskFirst {
    DiskFirst() : disk(makeDisk("jobs")) {}
    ~DiskFirst() {
        // With an error code remove_all reports a failure of the file system without throwing; an
        // exception leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(disk, ec);
    }
    fs::path disk;
};

// The order of the bases matters. They are built from left to right and destroyed in reverse, so
// the disk exists before the frame starts and is removed only after the frame is gone.
class FileJobListTest : public DiskFirst, public CoreFrameTest {
protected:
    CFileOpsManager* fileOps() { return mMgr->getSysContainer()->getFileOpsMgr(); }
    // The items of a list as their wire bytes.
    static std::vector<std::vector<unsigned char>> items(CParamListBase& list) {
        std::vector<std::vector<unsigned char>> out;
        for (CListItem* it = list.getFirst(); it; it = list.getNext(it)) {
            // Each buffer has exactly the size the item announces, and the writer must report that
            // it filled all of it. Comparing these bytes later reveals a change in any field on
            // the wire.
            std::vector<unsigned char> bytes(it->getDataSize());
            EXPECT_EQ(it->streamDataOut(bytes.data(), bytes.size()), bytes.size());
            out.push_back(bytes);
        }
        return out;
    }
    // Reads four bytes with the highest first: 00 00 18 9c gives 0x189c, which is 6300. The caller
    // must make sure that at + 3 lies inside the record.
    static uint32_t word(const std::vector<unsigned char>& b, size_t at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
               b[at + 3];
    }
};

TEST_F(FileJobListTest, APanelReadsTheQueuedJobsAsList30) {
    ASSERT_NE(fileOps(), nullptr);
    const short cpid = mMgr->getCPIDtoSurfaceMap()->addAccessConnection(kAccessMapSuite1SurfaceA);
    ASSERT_GE(cpid, 0);
    const CCPLDeviceID did(fileOps()->getDevice().getID());
    CCPLSuiteRouter* router = mMgr->getSuiteRouter(suiteOf(0));
    CParamListBase* jobs = router->getList(kLIDFileOpsJobs, 1, did, cpid);
    CParamListBase* loads = router->getList(kLIDFileOpsJobs, 2, did, cpid);
    ASSERT_NE(jobs, nullptr);
    ASSERT_NE(loads, nullptr);
    // The router hands out the manager's own lists and not copies, so the pointers fetched here
    // also show the jobs added later.
    EXPECT_EQ(jobs, fileOps()->getJobList());
    EXPECT_EQ(loads, fileOps()->getNVLoadList());
    EXPECT_TRUE(items(*jobs).empty());

    unsigned long seen = 0;
    // The answer is not used. The call brings seen up to the list's present state, so the next one
    // tells of the save job alone.
    jobs->isDifferent(seen);
    fileOps()->addNVFileSaveJob(6300, true);
    // The subscribers learn of the change.
    EXPECT_TRUE(jobs->isDifferent(seen));
    // The load needs a file to read, so one is written under its A name before the job is added.
    // The save below 6300 has no such need.
    writeText(host(disk, fileOps()->getVFile(6302).getFileNameA()), "x");
    fileOps()->addNVFileLoadJob(6302, true);

    const auto saved = items(*jobs);
    ASSERT_EQ(saved.size(), 1u);
    const std::string path = fileOps()->getVFile(6300).getFileNameB();
    // 35 is the 32 bytes of fixed fields, the path's zero byte and two bytes after it. The check
    // is fatal because the reads below rely on this length.
    ASSERT_EQ(saved[0].size(), path.size() + 35);
    EXPECT_EQ(word(saved[0], 0), uint32_t(kFileTypeSourceRules));
    EXPECT_EQ(word(saved[0], 12), uint32_t(CFileOpsJob::kSave));
    EXPECT_EQ(word(saved[0], 20), fileOps()->getVFile(6300).getTargetDeviceID());
    EXPECT_EQ(word(saved[0], 28), 6300u);
    // The string is built up to the first zero byte, so it also checks that the path ends where it
    // should.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[0][32])), path);

    // The load is in list 2 only: list 1 was read after both jobs were added and held just the
    // save.
    const auto loading = items(*loads);
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_EQ(word(loading[0], 0), uint32_t(kFileTypeSourceTable));
    EXPECT_EQ(word(loading[0], 12), uint32_t(CFileOpsJob::kLoad));
    EXPECT_EQ(word(loading[0], 28), 6302u);
}

// The job lists are the frame's account of the jobs panels asked for: a
// panel's insert (a record like a save request's), modify, remove or clear
// changes nothing in them.
TEST_F(FileJobListTest, APanelsEditsOfTheJobListsAreRefused) {
    ASSERT_NE(fileOps(), nullptr);
    const short cpid = mMgr->getCPIDtoSurfaceMap()->addAccessConnection(kAccessMapSuite1SurfaceA);
    ASSERT_GE(cpid, 0);
    const unsigned long did = fileOps()->getDevice().getID();
    CCPLSuiteRouter* router = mMgr->getSuiteRouter(suiteOf(0));
    fileOps()->addNVFileSaveJob(6300, true);
    writeText(host(disk, fileOps()->getVFile(6302).getFileNameA()), "x");
    fileOps()->addNVFileLoadJob(6302, true);
    // One job in each list beforehand, so that a remove or a clear that got through would show, as
    // well as an insert.
    const auto jobsBefore = items(*fileOps()->getJobList());
    const auto loadsBefore = items(*fileOps()->getNVLoadList());
    ASSERT_EQ(jobsBefore.size(), 1u);
    ASSERT_EQ(loadsBefore.size(), 1u);

    // Each of the four actions is tried on both lists. The lists are never refilled in between, so
    // every pass also starts from what the earlier ones left.
    for (unsigned short number : {1, 2}) {
        for (int action : {1, 2, 3, 4}) {
            CpiSetList msg(kLIDFileOpsJobs, number, did);
            msg.setControlPointID(cpid);
            msg.setAction(action);
            msg.setItemID(0);
            // The message supplies the item for this list, and the test fills it in place. The
            // cast checks that it really is a file job.
            auto* job = dynamic_cast<CFileOpsJob*>(msg.getItemHandle());
            ASSERT_NE(job, nullptr);
            job->setAction(CFileOpsJob::kSave);
            job->setFileType(kFileTypeSuiteProfile);
            job->setDeviceID(CDeviceID(static_cast<eSuitePref>(0)).getID());
            job->setPath(std::string(gSysPaths.getPath(CSysPaths::kNV)) + "\\panel.nv");
            job->setVFile(0);
            // Capture covers this one call, so the error found must come from this edit and not
            // from an earlier pass.
            testing::internal::CaptureStdout();
            router->setList(msg);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_NE(out.find("ERROR: CFileOpsManager: job list"), std::string::npos)
                << "list " << number << " action " << action << ": " << out;
            // Both lists are compared whichever one was addressed, so an edit that landed in the
            // other list would show too.
            EXPECT_EQ(items(*fileOps()->getJobList()), jobsBefore)
                << "list " << number << " action " << action;
            EXPECT_EQ(items(*fileOps()->getNVLoadList()), loadsBefore)
                << "list " << number << " action " << action;
        }
    }
}

}  // namespace

}  // namespace file_ops_job_list_test
