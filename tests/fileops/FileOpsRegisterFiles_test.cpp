// Register files: a load hands its owner the document with the job's
// register; an NV save that the owner refuses as empty removes the old
// file, so that nothing comes back at the next start, while any other
// refusal keeps it; the user default registers' dirty tests name their
// register.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fileops/FileOpsManager.h"
#include "fileops/FileOpsTestSupport.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/KfCellID.h"

namespace file_ops_register_files_test {

using namespace fops_test;

namespace {

constexpr VFile kReg5 = 6;  // register 5 of suite 1

class EmptyOwnerFileOps : public TestFileOps {
public:
    using TestFileOps::TestFileOps;
    std::set<unsigned> empty;  // registers whose owner has nothing to save
    std::vector<long> dirtyRegisters;
    std::map<unsigned, uint32_t> loadedRegister;  // by virtual file

protected:
    int deliverMsg(CFrameMsg& msg, int suite, int surface, bool wide) override {
        const CFileOpsJob* job = getCurrentJob();
        if (msg.getOperationType() == kIOCOpTypeNVSave && job && empty.count(job->getVFile())) {
            msg.setParamVal2(true);
            msg.setOperationSuccess(false);
            return kIOCSuccess;
        }
        if (msg.getOperationType() == kIOCOpTypeNVLoad && job && msg.getXmlNode())
            loadedRegister[job->getVFile()] = msg.getXmlNode()
                                                  ->getDoc()
                                                  .getRegisterParamInfo()
                                                  .getRegisterNumber()
                                                  .getRegister()
                                                  .getRegister();
        if (msg.getOperationType() == kIOCOpTypeTestNVDirtyFlag &&
            msg.getParamVal2Tag() == CFrameMsg::kTagLong) {
            long reg = 0;
            msg.getParamVal2(reg);
            dirtyRegisters.push_back(reg);
        }
        return TestFileOps::deliverMsg(msg, suite, surface, wide);
    }
};

class EmptyRegisterTest : public ManagerTest<EmptyOwnerFileOps> {
protected:
    EmptyRegisterTest() : ManagerTest("emptyreg") {}
};

TEST_F(EmptyRegisterTest, ALoadHandsItsOwnerTheRegisterOfItsFile) {
    writeText(a(kReg5), fileWithValue("Emem", "five"));
    writeText(a(10), fileWithValue("Emem", "nine"));
    bootToFullyOperational();
    EXPECT_EQ(mMgr->loadedRegister[kReg5], 5u);
    EXPECT_EQ(mMgr->loadedRegister[10], 9u);
}

TEST_F(EmptyRegisterTest, AnEmptyRegisterLeavesNoOldFileAndIsNotRetried) {
    bootToFullyOperational();
    writeText(a(kReg5), fileWithValue("Emem", "old"));
    mMgr->empty.insert(kReg5);
    mMgr->setDirtyFile(kReg5);
    testing::internal::CaptureStdout();
    EXPECT_EQ(runAll(*mMgr), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(a(kReg5)));
    EXPECT_FALSE(fs::exists(b(kReg5)));
    EXPECT_EQ(out.find("data streaming error"), std::string::npos) << out;
    // Done: the next poll has nothing to save again.
    mMgr->retryFailedSaves();
    EXPECT_EQ(runAll(*mMgr), 0);
}

TEST_F(EmptyRegisterTest, AnyOtherRefusalKeepsTheOldFileAndTriesAgain) {
    bootToFullyOperational();
    const std::string old = fileWithValue("Emem", "old");
    writeText(a(kReg5), old);
    mMgr->refuse[kReg5] = true;
    mMgr->setDirtyFile(kReg5);
    testing::internal::CaptureStdout();
    EXPECT_EQ(runAll(*mMgr), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("data streaming error"),
              std::string::npos);
    EXPECT_EQ(readText(a(kReg5)), old);
    mMgr->retryFailedSaves();
    testing::internal::CaptureStdout();
    EXPECT_EQ(runAll(*mMgr), 1);
    testing::internal::GetCapturedStdout();
}

TEST_F(EmptyRegisterTest, TheUserDefaultRegistersDirtyTestsNameTheirRegister) {
    bootToFullyOperational();
    mMgr->dirtyAnswer = [](const CFrameMsg&, int) { return false; };
    mMgr->updateNVFlags();
    // 1000 registers of each suite, then the user default register 1001.
    size_t userDefaults = 0;
    for (long r : mMgr->dirtyRegisters)
        userDefaults += r == 1001;
    EXPECT_EQ(userDefaults, 2u);
}

}  // namespace

}  // namespace file_ops_register_files_test
