// The master E-MEM's register answers: clearing a range on its sublevels
// and telling whether a register holds a timeline.
#include "emem/MasterEMemFrameTier.h"

#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"

namespace {

// A feature whose clear takes the register's pages, as the real ones do.
class PagedFeature : public CEMemRegOpsIF {
public:
    void interpolate(CInterpParams&) override {}
    void learnRegister(CKfLearnSubOp& op) override {
        if (op.getOp() == CKfLearnSubOp::kSubOpClearRegister) {
            cleared.push_back(op.getCurrentReg().getRegister().getRegister());
            if (sublevel)
                sublevel->deleteAllPages(op.getCurrentReg().getRegister());
        }
    }
    void recallRegister(const CKfCellID&) override {}
    void xferRegister(const CEMemRegisterID&, const CEMemRegisterID&) override {}
    void undoRegister(const CKfCellID&) override {}
    void undoCWB() override {}
    void clearWorkBuffer(eClearWorkBuffer) override {}

    CEMemSublevel* sublevel = nullptr;
    std::vector<uint32_t> cleared;
};

class MasterEMemAnswersTest : public testing::Test {
protected:
    MasterEMemAnswersTest() : mSublevel(mFeature), mAnswers(&mMap) {
        mFeature.sublevel = &mSublevel;
    }
    // A message through the master's mailbox, with the register or range.
    CFrameMsg send(eIOCOpType op, long first, long second) {
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setParamVal1(first);
        msg.setParamVal2(second);
        EXPECT_EQ(mMap.deliverMail(kMaster, msg), kIOCSuccess);
        EXPECT_TRUE(msg.isOperationSuccess());
        return msg;
    }
    bool isEmpty(eIOCOpType op, long reg) {
        CFrameMsg msg = send(op, reg, 0);
        bool empty = false;
        msg.getParamVal2(empty);
        return empty;
    }
    void clear(eIOCOpType op, long first, long last) { send(op, first, last); }

    const unsigned long kMaster = CDeviceID(static_cast<eEMemLevel>(1)).getID();
    ObjMap mMap;
    PagedFeature mFeature;
    CEMemSublevel mSublevel;
    CMasterEMemRegisterAnswers mAnswers;
};

TEST_F(MasterEMemAnswersTest, ARegisterIsEmptyUntilASublevelHoldsATimelineInIt) {
    EXPECT_TRUE(isEmpty(kIOCOpIsRegisterEmpty, 5));
    mAnswers.addSublevel(&mSublevel);
    ASSERT_EQ(mSublevel.addPage(CKfCellID(5, 0)), 0);
    EXPECT_FALSE(isEmpty(kIOCOpIsRegisterEmpty, 5));
    EXPECT_TRUE(isEmpty(kIOCOpIsRegisterEmpty, 6));
    // The suite has no external DPM portal: its registers are empty.
    EXPECT_TRUE(isEmpty(kIOCOpIsEdpmRegisterEmpty, 5));
    clear(kIOCOpClearRegisterEdpm, 0, 10);
    EXPECT_TRUE(mFeature.cleared.empty());
    EXPECT_FALSE(isEmpty(kIOCOpIsRegisterEmpty, 5));
}

TEST_F(MasterEMemAnswersTest, AClearTakesTheRangeOnEverySublevelAndNoMore) {
    mAnswers.addSublevel(&mSublevel);
    mAnswers.addSublevel(&mSublevel);  // once only
    for (uint16_t r : {3, 4, 9})
        ASSERT_EQ(mSublevel.addPage(CKfCellID(r, 0)), 0);
    clear(kIOCOpClearRegister, 4, 8);
    EXPECT_EQ(mFeature.cleared, (std::vector<uint32_t>{4, 5, 6, 7, 8}));
    EXPECT_FALSE(isEmpty(kIOCOpIsRegisterEmpty, 3));
    EXPECT_TRUE(isEmpty(kIOCOpIsRegisterEmpty, 4));
    EXPECT_FALSE(isEmpty(kIOCOpIsRegisterEmpty, 9));
    // A range past the store's registers stops at its last one.
    mFeature.cleared.clear();
    clear(kIOCOpClearRegister, 1000, 100000);
    // (The user default register is set back to its defaults instead.)
    EXPECT_EQ(mFeature.cleared, (std::vector<uint32_t>{1000, 1002, 1003}));
    mAnswers.removeSublevel(&mSublevel);
    mFeature.cleared.clear();
    clear(kIOCOpClearRegister, 0, 3);
    EXPECT_TRUE(mFeature.cleared.empty());
    EXPECT_TRUE(isEmpty(kIOCOpIsRegisterEmpty, 3));
}

TEST_F(MasterEMemAnswersTest, OtherMessagesAreRefusedQuietly) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mAnswers.processMsg(msg), kIOCOpTypeNotSupported);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(msg.isOperationSuccess());
}

}  // namespace
