// The manager's register questions and clears, panel aborts, request
// records and its debug menu.
#include "fileops/FileOpsRequests.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "api/cpi/ParamList.h"
#include "fileops/FileOpsTestSupport.h"
#include "fileops/xml/FileOpsSystemError.h"
#include "ids/SuiteID.h"
#include "runtime/DeltaTime.h"
#include "runtime/menutree.h"

namespace file_ops_requests_test {

using namespace fops_test;

namespace {

// What the register owners were sent, and how they answer.
class RequestFileOps : public TestFileOps {
public:
    using TestFileOps::TestFileOps;

    // A snapshot of one register message. The suite comes from the delivery call and the rest from
    // the message, so a test can check the routing and the contents together. In a question, last
    // stays 0, because the second value is where the answer goes.
    struct Sent {
        int op;
        uint32_t target;
        bool explicitTarget;
        long first;
        long last;
        int suite;
    };
    std::vector<Sent> sent;
    int routing = kIOCSuccess;  // what the delivery answers for register messages
    // Becomes the success flag of the reply. False is an owner that was reached but did not do
    // what was asked, which differs from a routing error.
    bool ownerTakesIt = true;
    // The answer to a question. A clear does not carry it.
    bool empty = true;
    // The file types of the user jobs that ran.
    std::vector<int> userJobs;

protected:
    // Records register messages first and answers them from routing, ownerTakesIt and empty, in
    // that order. User jobs are noted by type, and other messages go on to TestFileOps. Unlike the
    // base this takes no lock for its own vectors: ManagerTest builds the manager with withTasks
    // false, and the tests themselves drive the jobs.
    int deliverMsg(CFrameMsg& msg, int suite, int surface, bool systemWide) override {
        switch (msg.getOperationType()) {
            case kIOCOpClearRegister:
            case kIOCOpClearRegisterEdpm:
            case kIOCOpIsRegisterEmpty:
            case kIOCOpIsEdpmRegisterEmpty: {
                Sent s{msg.getOperationType(),
                       static_cast<uint32_t>(msg.getTargetDID().getID()),
                       msg.getTargetWBDIDexplicit(),
                       0,
                       0,
                       suite};
                msg.getParamVal1(s.first);
                const bool clear = msg.getOperationType() == kIOCOpClearRegister ||
                                   msg.getOperationType() == kIOCOpClearRegisterEdpm;
                // Only a clear has a range. Reading the second value of a question as its end
                // would mix up input and answer.
                if (clear)
                    msg.getParamVal2(s.last);
                // Stored before routing is looked at, so that a test also sees the messages whose
                // delivery fails.
                sent.push_back(s);
                // Returns with neither success nor an answer set, so the caller has only the IOC
                // code to go by.
                if (routing != kIOCSuccess)
                    return routing;
                msg.setOperationSuccess(ownerTakesIt);
                // Set even when ownerTakesIt is false. A manager that read the value without
                // testing the success flag first would therefore believe a refused question.
                if (!clear)
                    msg.setParamVal2(empty);
                return kIOCSuccess;
            }
            case kIOCOpTypeUserSave:
            case kIOCOpTypeUserLoad:
                // The job is read from the manager, not from the message, so these operations have
                // to arrive while a job is current.
                userJobs.push_back(getCurrentJob()->getFileType());
                // No user file is really read or written. The job still leaves the queue, as the
                // abort test below finds the list empty after its run.
                return kIOCTargetNotResolved;
            default:
                return TestFileOps::deliverMsg(msg, suite, surface, systemWide);
        }
    }
};

// Each test gets its own manager on its own disk, not yet started up. Tests that need jobs to run
// call bootToFullyOperational first.
class FileOpsRequestsTest : public ManagerTest<RequestFileOps> {
protected:
    FileOpsRequestsTest() : ManagerTest("freq") {}
    // Writes both copies of a virtual file. Together with hasFiles this shows whether a delete
    // took A and B, since one copy left behind still counts as a file.
    void writePair(VFile v) {
        writeText(a(v), "a");
        writeText(b(v), "b");
    }
    // False proves that both copies are gone; true proves only that at least one is left.
    bool hasFiles(VFile v) { return fs::exists(a(v)) || fs::exists(b(v)); }
    // A panel's job as the panel requests make it.
    void queueUserJob(eFileTypes type, short cpid) {
        CFileOpsJob job;
        job.setFileType(type);
        job.setCPID(cpid);
        job.setAction(CFileOpsJob::kSave);
        job.setPath("C:\\V_FRAME\\user\\x");
        CParamList& list = *mMgr->getJobList();
        // The list stays locked for the insert and is released at the end of the function, before
        // a test runs the queue.
        CParamListLock hold(list);
        // Though inserted at 0, jobs come out in the order they were queued: the abort test below
        // expects the macro job, queued second, before the job of panel 30, queued fourth.
        list.insert(0, &job);
    }
    // Sends the abort as a message, the type as first value and the control point as second. It
    // must be acknowledged with kIOCSuccess even when the control point is one the manager does
    // not record, as with 101 and -1 below.
    void abort(unsigned short type, short cpid) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeUserAbortFileOp);
        msg.setParamVal(static_cast<short>(type));
        msg.setParamVal2(cpid);
        EXPECT_EQ(mMgr->processMsg(msg), kIOCSuccess);
    }
};

TEST_F(FileOpsRequestsTest, RegisterQuestionsGoToTheOwnerAndReadTheSecondValue) {
    mMgr->empty = true;
    // The arguments are virtual file, register and suite. Files from 2001 on are eDPM, so 2008 is
    // eDPM register 7 and must be asked with the eDPM operation; 1010 below is E-MEM register 9 of
    // suite 2 and takes the plain one.
    EXPECT_TRUE(mMgr->isRegisterEmpty(2001 + 7, 7, 0));
    mMgr->empty = false;
    EXPECT_FALSE(mMgr->isRegisterEmpty(1001 + 9, 9, 1));
    mMgr->empty = true;
    EXPECT_TRUE(mMgr->isMacroRegisterEmpty(0x1234, 3, 1));
    ASSERT_EQ(mMgr->sent.size(), 3u);
    // The device that owns virtual file 1. The eDPM question is expected at this same device.
    const uint32_t emem = mMgr->getVFile(1).getTargetDeviceID();
    EXPECT_EQ(mMgr->sent[0].op, kIOCOpIsEdpmRegisterEmpty);
    EXPECT_EQ(mMgr->sent[0].first, 7);
    EXPECT_EQ(mMgr->sent[0].target, emem);
    EXPECT_TRUE(mMgr->sent[0].explicitTarget);
    EXPECT_EQ(mMgr->sent[1].op, kIOCOpIsRegisterEmpty);
    EXPECT_EQ(mMgr->sent[1].suite, 1);
    EXPECT_EQ(mMgr->sent[2].op, kIOCOpIsRegisterEmpty);
    EXPECT_EQ(mMgr->sent[2].target, 0x1234u);
    // The caller named the macro device itself, so the message goes out without the explicit flag
    // that the other register questions set.
    EXPECT_FALSE(mMgr->sent[2].explicitTarget);

    // Unrouted or unanswered: the register counts as holding something.
    mMgr->routing = kIOCTargetNotResolved;
    // empty is still true here, so the false answers that follow can come only from the failed
    // delivery.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mMgr->isRegisterEmpty(5, 4, 0));
    EXPECT_FALSE(mMgr->isMacroRegisterEmpty(77, 4, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error CFileOpsManager::isRegisterEmpty IOC error = 2; targetDID = " +
                  std::to_string(emem) +
                  "\nError CFileOpsManager::isMacroRegisterEmpty IOC error = 2; targetDID = "
                  "77\n");
    mMgr->routing = kIOCSuccess;
    // Now the message arrives and even carries true as its value, but without success. The answer
    // must still be false, and the text differs from that of an IOC error.
    mMgr->ownerTakesIt = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mMgr->isRegisterEmpty(5, 4, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error CFileOpsManager::isRegisterEmpty not answered; targetDID = " +
                  std::to_string(emem) + "\n");
}

// Runs clears over a fixed set of files and checks three things for each case: the answer, the
// message sent and which files are left. Files may go only after the owner has accepted the clear.
TEST_F(FileOpsRequestsTest, ClearingDeletesOnlyTheClearedRegistersFilesOfItsType) {
    struct Case {
        const char* name;
        eFileTypes type;
        long first, last;
        // Counted from 0, so 1 is suite 2.
        int suite;
        int routing;
        bool ownerTakesIt;
        bool answer;
        // The pair 1, 0 stands for none: each watched file is above 0, so the check below expects
        // all of them to stay.
        VFile firstGone, lastGone;  // the files deleted (firstGone > lastGone: none)
    };
    // The expected files are the first file of the type and suite plus the register. Suite 2 E-MEM
    // starts at 1001, so 251 to 500 gives 1252 to 1501. Ranges stop at the last register: E-MEM
    // 990 to 1500 ends at register 999, file 1000, and R-MEM 95 to 150 ends at register 99, file
    // 4189.
    const Case cases[] = {
        {"suite 2 E-MEM 251 to 500", kFileTypeEmem, 251, 500, 1, kIOCSuccess, true, true, 1252,
         1501},
        {"no owner", kFileTypeEmem, 251, 500, 1, kIOCTargetNotResolved, true, false, 1, 0},
        {"owner refuses", kFileTypeEmem, 251, 500, 1, kIOCSuccess, false, false, 1, 0},
        {"past the last E-MEM", kFileTypeEmem, 990, 1500, 0, kIOCSuccess, true, true, 991, 1000},
        {"past the last R-MEM", kFileTypeRmem, 95, 150, 0, kIOCSuccess, true, true, 4185, 4189},
        {"eDPM", kFileTypeEdpm, 0, 1, 0, kIOCSuccess, true, true, 2001, 2002},
        {"a type without registers", kFileTypeSystemConfig, 0, 5, 0, kIOCSuccess, true, false, 1,
         0},
        {"an empty range", kFileTypeCueMem, 5, 4, 0, kIOCSuccess, true, false, 1, 0},
    };
    // The files around every range: the neighbours of other registers,
    // types and suites stay.
    const VFile watched[] = {1,    2,    990,  991,  1000, 1001, 1002, 1251, 1252, 1501,
                             1502, 2001, 2002, 2003, 4185, 4189, 4190, 4191, 4290};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the case before may have deleted some of them.
        for (VFile v : watched)
            writePair(v);
        // The size check below counts the messages of this case alone.
        mMgr->sent.clear();
        mMgr->routing = c.routing;
        mMgr->ownerTakesIt = c.ownerTakesIt;
        testing::internal::CaptureStdout();
        EXPECT_EQ(mMgr->clearRegister(c.type, c.first, c.last, c.suite), c.answer);
        const std::string out = testing::internal::GetCapturedStdout();
        // A file must exist exactly when it lies outside the deleted range. For 1252 to 1501 this
        // keeps 1251 and 1502 and removes both ends.
        for (VFile v : watched)
            EXPECT_EQ(hasFiles(v), v < c.firstGone || v > c.lastGone) << v;
        // True for the cases that get as far as the owner, whether it accepts, refuses or cannot
        // be reached. The two left over, a type without registers and an empty range, must be
        // turned down before anything is sent.
        if (c.firstGone <= c.lastGone || c.routing != kIOCSuccess || !c.ownerTakesIt) {
            ASSERT_EQ(mMgr->sent.size(), 1u);
            EXPECT_EQ(mMgr->sent[0].op,
                      c.type == kFileTypeEdpm ? kIOCOpClearRegisterEdpm : kIOCOpClearRegister);
            EXPECT_EQ(mMgr->sent[0].first, c.first);
            // The owner gets the range as it was asked for: 990 to 1500 is sent unchanged, though
            // the deleted files stop at 1000.
            EXPECT_EQ(mMgr->sent[0].last, c.last);
            EXPECT_EQ(mMgr->sent[0].suite, c.suite);
            EXPECT_TRUE(mMgr->sent[0].explicitTarget);
            EXPECT_EQ(out.find("clearRegs  startRegNum:" + std::to_string(c.first) +
                               " to  endRegNum:" + std::to_string(c.last) + "\n"),
                      0u)
                << out;
        } else {
            EXPECT_TRUE(mMgr->sent.empty());
            EXPECT_NE(out.find("Error CFileOpsManager::clearRegister"), std::string::npos);
        }
        if (c.routing != kIOCSuccess) {
            EXPECT_NE(out.find("Error CFileOpsManager::clearRegister IOC error = 2; targetDID = "),
                      std::string::npos)
                << out;
        }
    }
    // Six of the eight cases send a clear, and four of these are accepted and go on to delete
    // files. The unreachable and the refusing owner count for the first timer only.
    EXPECT_EQ(mMgr->getClearRegTimer().count(), 6u);
    EXPECT_EQ(mMgr->getDeleteNVTimer().count(), 4u);
}

// Macro registers have no files deleted here: file 1, which register 0 of the E-MEM would own,
// must survive a successful clear. The device is the one the caller gives, and the error text
// prints it in decimal, 0x77 as 119.
TEST_F(FileOpsRequestsTest, ClearingMacroRegistersAsksTheMacroManagerOnly) {
    writePair(1);
    EXPECT_TRUE(mMgr->clearMacroRegister(0x77, 3, 9, 1));
    ASSERT_EQ(mMgr->sent.size(), 1u);
    EXPECT_EQ(mMgr->sent[0].op, kIOCOpClearRegister);
    EXPECT_EQ(mMgr->sent[0].target, 0x77u);
    EXPECT_FALSE(mMgr->sent[0].explicitTarget);
    EXPECT_EQ(mMgr->sent[0].first, 3);
    EXPECT_EQ(mMgr->sent[0].last, 9);
    EXPECT_TRUE(hasFiles(1));
    mMgr->routing = kIOCTargetNotResolved;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mMgr->clearMacroRegister(0x77, 3, 9, 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error CFileOpsManager::clearMacroRegister IOC error = 2; targetDID = 119\n");
}

TEST_F(FileOpsRequestsTest, AnAbortStopsOnlyItsOwnTypeAndIsTakenOnce) {
    // Answers of successive tests after one abort of E-MEM by control point 12.
    struct Step {
        eFileTypes type;
        short cpid;
        // An int rather than the enum, so that a step can pass 4, which is no stage.
        int state;
        bool answer;
    };
    // The order matters. The first four steps must leave the abort in place, or the fifth could
    // not find it; the sixth shows that the fifth used it up.
    const Step steps[] = {
        {kFileTypeMacro, 12, kUserAbortBeforeJob, false},  // another type: left pending
        {kFileTypeEmem, 13, kUserAbortBeforeJob, false},   // another panel
        {kFileTypeEmem, 12, 4, false},                     // no such stage: left pending
        {kFileTypeEmem, 101, kUserAbortBeforeJob, false},
        {kFileTypeEmem, 12, kUserAbortBeforeQueue, true},
        {kFileTypeEmem, 12, kUserAbortBeforeQueue, false},  // taken
    };
    abort(kFileTypeEmem, 12);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.type) + "/" + std::to_string(s.cpid) + "/" +
                     std::to_string(s.state));
        EXPECT_EQ(mMgr->isUserAbort(s.type, s.cpid, kSuite1, static_cast<eUserAbortState>(s.state)),
                  s.answer);
    }
    // Outside the table: acknowledged, nothing recorded.
    abort(kFileTypeEmem, 101);
    abort(kFileTypeEmem, -1);
    EXPECT_FALSE(mMgr->isUserAbort(kFileTypeEmem, 101, kSuite1, kUserAbortBeforeJob));
    // A later abort replaces the earlier one of the panel.
    abort(kFileTypeEmem, 5);
    // One abort is held per control point. The E-MEM question below gets false and must not use up
    // the cue abort, which the next line still finds.
    abort(kFileTypeCueMem, 5);
    EXPECT_FALSE(mMgr->isUserAbort(kFileTypeEmem, 5, kSuite1, kUserAbortBeforeRequest));
    EXPECT_TRUE(mMgr->isUserAbort(kFileTypeCueMem, 5, kSuite1, kUserAbortBeforeRequest));
}

// Five jobs are queued, two of them E-MEM jobs of panel 12. Meeting the first one takes both away
// and uses up the abort, which leaves the macro job, the job of panel 30 and the frame's own save.
TEST_F(FileOpsRequestsTest, AnAbortedTypesJobsLeaveTheQueueAndOtherTypesRun) {
    bootToFullyOperational();
    queueUserJob(kFileTypeEmem, 12);
    queueUserJob(kFileTypeMacro, 12);
    queueUserJob(kFileTypeEmem, 12);
    queueUserJob(kFileTypeEmem, 30);
    // The frame's own save of the same type is no panel's job.
    mMgr->addNVFileSaveJob(6300, false);
    abort(kFileTypeEmem, 12);
    testing::internal::CaptureStdout();
    // The pass that meets the aborted request selects nothing; the next
    // one goes on with the rest.
    EXPECT_EQ(runAll(*mMgr), 0);
    // Five less the two of panel 12. The macro job of the same panel is still among them.
    EXPECT_EQ(mMgr->getJobList()->getItemCount(), 3u);
    runAll(*mMgr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mMgr->userJobs, (std::vector<int>{kFileTypeMacro, kFileTypeEmem}));
    EXPECT_EQ(mMgr->saves, (std::vector<unsigned>{6300}));
    EXPECT_EQ(mMgr->getJobList()->getItemCount(), 0u);
    // The abort is used up: the panel's next request runs.
    queueUserJob(kFileTypeEmem, 12);
    testing::internal::CaptureStdout();
    runAll(*mMgr);
    testing::internal::GetCapturedStdout();
    // Two from the run before plus this one.
    EXPECT_EQ(mMgr->userJobs.size(), 3u);
}

// A request that is stopped before it was queued has no jobs of its own in the list, so these
// stages use up the abort and leave the list alone. After a step, the panel's jobs of that type go
// too.
TEST_F(FileOpsRequestsTest, OnlyTheStagesAfterAStepTakeTheQueuedJobsAway) {
    queueUserJob(kFileTypeEmem, 12);
    queueUserJob(kFileTypeEmem, 12);
    queueUserJob(kFileTypeEmem, 7);
    for (eUserAbortState state : {kUserAbortBeforeRequest, kUserAbortBeforeQueue}) {
        // Sent again in each round, since the question that follows takes it.
        abort(kFileTypeEmem, 12);
        EXPECT_TRUE(mMgr->isUserAbort(kFileTypeEmem, 12, kSuite1, state));
        EXPECT_EQ(mMgr->getJobList()->getItemCount(), 3u);
    }
    abort(kFileTypeEmem, 12);
    EXPECT_TRUE(mMgr->isUserAbort(kFileTypeEmem, 12, kSuite1, kUserAbortAfterStep));
    // Only the job of panel 7 is left.
    EXPECT_EQ(mMgr->getJobList()->getItemCount(), 1u);
}

TEST_F(FileOpsRequestsTest, AnAbortOfAnotherTypeLeavesTheRunningJobAlone) {
    bootToFullyOperational();
    abort(kFileTypeMacro, 12);
    queueUserJob(kFileTypeEmem, 12);
    testing::internal::CaptureStdout();
    runAll(*mMgr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mMgr->userJobs, (std::vector<int>{kFileTypeEmem}));
    // Still there for the macro request it was meant for.
    EXPECT_TRUE(mMgr->isUserAbort(kFileTypeMacro, 12, kSuite1, kUserAbortAfterStep));
}

// Tables for the small text helpers, which need no manager. File type keys are the digits of the
// user file menu; the two other characters tried both give the user profile type.
TEST(FileOpsRequestText, FileTypesSizesAndErrorTexts) {
    const std::pair<char, eFileTypes> letters[] = {
        {'0', kFileTypeEmem},         {'1', kFileTypeEdpm},
        {'2', kFileTypeMacro},        {'3', kFileTypeCueMem},
        {'4', kFileTypeSystemConfig}, {'5', kFileTypeSuiteProfile},
        {'6', kFileTypePanelProfile}, {'7', kFileTypeSourceRules},
        {'8', kFileTypeSourceTable},  {'9', kFileTypeExtDevEventList},
        {'z', kFileTypeUserProfile},  {'X', kFileTypeUserProfile},
    };
    for (const auto& l : letters)
        EXPECT_EQ(CFileOpsManager::getFileType(l.first), l.second) << l.first;

    // The unit changes at 1024 exactly, so 1023 is still in bytes. Mb is the largest unit: 1536
    // times 1048576 bytes stays 1536 (Mb), while 1536 bytes becomes 1.5 (Kb).
    const std::pair<float, const char*> sizes[] = {
        {512, "512 (bytes)"},
        {1023, "1023 (bytes)"},
        {1024, "1 (Kb)"},
        {1536, "1.5 (Kb)"},
        {2048, "2 (Kb)"},
        {3145728, "3 (Mb)"},
        {1048576.0f * 1536, "1536 (Mb)"},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(CFileOpsManager::getSizeString(s.first), s.second);

    // Some codes have no text and give an empty string.
    const std::pair<int, const char*> errors[] = {
        {1000, "Valid Value"},
        {1011, "Error Reading Params"},
        {1013, ""},
        {1015, ""},
        {1022, "Section Header ok but Index wrong"},
        {1024, "Not assigned"},
        {1025, ""},
    };
    for (const auto& e : errors)
        EXPECT_EQ(CFileOpsSystemError::getErrorMsg(e.first), e.second) << e.first;
    testing::internal::CaptureStdout();
    CFileOpsSystemError::errorMessage(kFileOpsLoadFailed, "no file");
    std::istringstream stream("0123456789");
    // The bytes read in the message are the read position of the stream, so moving to 4 must print
    // 4, although nothing was extracted.
    stream.seekg(4);
    CFileOpsSystemError::errorMessage(kFileOpsAbruptEndOfFile, "cut", stream);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FileOps Error: Load Failed\n error Message: no file\n"
              "FileOps Error: Abrupt End of File\n, Bytes read 4, error Message: cut\n");
}

TEST(FileOpsRequestText, ARequestRecordPrintsWhatThePanelAsked) {
    CPIFileDataDebug record;
    record.setFileType(kFileTypeCueMem);
    std::ostringstream unused;
    // The record has a type but no request yet, so only the type name and the note are printed.
    CFileOpsManager::printCPIFileData(record, unused);
    EXPECT_EQ(unused.str(), "CueMem not used yet.\n");

    CPIFileData request(kCpl2Save);
    request.setFileType(kFileTypeCueMem);
    request.setFileName("C:\\V_FRAME\\user\\cues");
    request.setFlags(3);
    request.setDevice(0xab12);
    request.setRegBegin(2);
    request.setRegEnd(40);
    request.setRegOffset(-1);
    record = request;
    record.incrementInstance();
    // Assigning a request replaces what was asked but not the count, so the two increments around
    // it add up to Instance: 2.
    record = request;  // a new request keeps the count
    record.incrementInstance();
    std::ostringstream out;
    CFileOpsManager::printCPIFileData(record, out);
    EXPECT_EQ(out.str(),
              "CueMem\nInstance: 2\nPath: C:\\V_FRAME\\user\\cues\nFlags: 3\nOperation: SAVE\n"
              "Device: ab12\nStart reg: 2 End reg: 40 Offset: -1\n");
    // Not a register file: no register line; the stream is decimal again.
    request.setFileType(kFileTypeSourceRules);
    request.setIsSave(false);
    // Assigned without an increment, so the count stays at 2 in the text below.
    record = request;
    std::ostringstream rules;
    CFileOpsManager::printCPIFileData(record, rules);
    // The device was printed in hex. If the stream had been left that way, this would add "a"
    // instead of "10".
    rules << 10;
    EXPECT_EQ(rules.str(),
              "SourceRules\nInstance: 2\nPath: C:\\V_FRAME\\user\\cues\nFlags: 3\n"
              "Operation: LOAD\nDevice: ab12\n10");
}

// Plays the user at the debug menu: replies are handed out from the front, and output and prompts
// are collected for the checks.
class MenuScript : public CMenuCallbacks {
public:
    bool writeString(char const* text) override {
        mOut += text;
        ++mWrites;
        return true;
    }
    bool getString(char* prompt, char* buffer, unsigned short size) override {
        mPrompts += std::string(prompt) + "|";
        // With the script used up, the read fails and the buffer is left untouched.
        if (mReplies.empty())
            return false;
        // size includes the terminator, so a reply is cut to size - 1 characters; with a size of 2
        // only the first character arrives.
        const std::string reply = mReplies.front().substr(0, size - 1u);
        mReplies.pop_front();
        std::copy(reply.begin(), reply.end(), buffer);
        buffer[reply.size()] = '\0';
        return true;
    }
    std::deque<std::string> mReplies;
    std::string mOut;
    std::string mPrompts;
    int mWrites = 0;
};

TEST_F(FileOpsRequestsTest, TheDebugMenuShowsAndFlipsItsSwitches) {
    MenuScript menu;
    // Toggles NV and the file command debugging, then asks for disk space, manager info and
    // register times. q is no entry of the menu and must not end it; x does.
    menu.mReplies = {"3", "d", "1", "7", "6", "q", "x"};
    EXPECT_TRUE(mMgr->featureTests(&menu));
    EXPECT_TRUE(mMgr->isNVDisabled());
    EXPECT_FALSE(mMgr->isEMemNVDisabled());
    EXPECT_TRUE(mMgr->isDebugFileCmds());
    const std::string& out = menu.mOut;
    // Position 0 means the menu was drawn before the first reply was read, so it shows the
    // switches as they are in a new manager.
    EXPECT_EQ(
        out.find("\nFileOpsManager    NV= Enabled     EMem NV= Enabled  Debug File "
                 "Cmds:Disabled\n [1] Disk space\t[2] Available Memory\n [3] Toggle NV\t\t[4] "
                 "Toggle EMem NV\n [5] User File Info[6] clear Reg Times\n [7] FileOps "
                 "Manager Info\n [d] Debug File Cmds\n [x] Exit\n"),
        0u)
        << out;
    // Both changes in one line: this can appear only once 3 and d have both taken effect.
    EXPECT_NE(out.find("   NV= Disabled     EMem NV= Enabled  Debug File Cmds:Enabled\n"),
              std::string::npos);
    EXPECT_NE(out.find("Disk space " +
                       CFileOpsManager::getSizeString(
                           static_cast<float>(mMgr->getFrameCDriveFreeSpace())) +
                       " | Largest file 18 (Mb)\n"),
              std::string::npos)
        << out;
    // The manager was never started up in this test, hence false here and no disk operations
    // permitted below.
    EXPECT_NE(out.find("Switcher Fully Operational = false\nFree Space = "), std::string::npos);
    EXPECT_NE(out.find("NV Loaded = false\nDisk Op Memory Status = NoOperationsPermitted\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("The fields are reset after stats are displayed.\nClearing Registers: "),
              std::string::npos);
    EXPECT_NE(out.find("Deleting NV Files: "), std::string::npos);
    // Seven prompts for seven replies: the unknown q is followed by a new prompt and nothing is
    // asked after x.
    EXPECT_EQ(menu.mPrompts,
              "Select Test|Select Test|Select Test|Select Test|Select Test|Select "
              "Test|Select Test|");

    // Available memory, then the user file info with a recorded request.
    CPIFileData request(kCpl2Load);
    request.setFileType(kFileTypeEmem);
    request.setFileName("C:\\V_FRAME\\user\\show");
    mMgr->recordFileRequest(request);
    // The frame's own requests are not recorded.
    request.setDevice(1001);
    request.setFileName("C:\\V_FRAME\\user\\own");
    mMgr->recordFileRequest(request);
    MenuScript info;
    // 5 opens the user file info, which reads the replies after it: 0 shows the recorded E-MEM
    // request, 6 a type that has none, and ? is not an entry.
    info.mReplies = {"2", "5", "0", "6", "?", "X", "x"};
    EXPECT_TRUE(mMgr->featureTests(&info));
    EXPECT_NE(info.mOut.find("Available Memory "), std::string::npos);
    // The menu text reaches writeString as it stands, so both percent signs appear.
    EXPECT_NE(info.mOut.find("%%\n"), std::string::npos);
    EXPECT_NE(info.mOut.find(" [0] EMEM       [1] eDPM \n [2] Macros     [3] Cues \n [4] "
                             "SysConfig  [5] Suite Prefs\n [6] Panel Pref [7] Src Rules\n [8] Src "
                             "Table  [9] Event List\n [x] Exit\n"),
              std::string::npos);
    EXPECT_NE(info.mOut.find("Emem\nInstance: 1\nPath: C:\\V_FRAME\\user\\show\n"),
              std::string::npos)
        << info.mOut;
    EXPECT_NE(info.mOut.find("PanelProfile not used yet.\n"), std::string::npos);
    EXPECT_NE(info.mOut.find(" Incorrect entry\n"), std::string::npos);
    // Looks for the last part of the second request's path anywhere in the output. A menu text
    // that contains these three letters, such as "unknown", would fail this check as well.
    EXPECT_EQ(info.mOut.find("own"), std::string::npos);
}

}  // namespace

}  // namespace file_ops_requests_test
