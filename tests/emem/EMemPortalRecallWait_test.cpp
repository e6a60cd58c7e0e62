// A portal's recall returns only once its levels can have started: when the
// start ID came too late for the running field, that is the field after.
#include <gtest/gtest.h>

#include "EMemPortalTestRig.h"
#include "emem/EMemPortal.h"

namespace e_mem_portal_recall_wait_test {

namespace {

// A master whose every wait lets the field task run one field (or none,
// when it runs no fields at all).
class FieldCountingMaster : public CEMemPortalMasterIF {
public:
    explicit FieldCountingMaster(bool fieldsRun)
        : mFieldsRun(fieldsRun), mCmdMutex(false, nullptr) {}

    CSyncMutex& getCmdMutex() override { return mCmdMutex; }
    unsigned long getStartID() override { return ++mStartID; }
    void submitStartIDReady(unsigned long) override { mFieldAtSubmit = mFields; }
    void waitForSync(long) override {
        ++mWaits;
        if (mFieldsRun)
            ++mFields;
    }
    unsigned long getEMemFieldCount() const override { return mFields; }
    void updateStatus() override {}
    void updateLockStatus() override {}
    void setRegDirty(const CEMemRegisterID&, bool) override {}
    void setEdpmRegDirty(const CEMemRegisterID&, bool) override {}
    bool isNVLoadOfEMemsDone() const override { return true; }
    bool isEMemRegLoading(const CEMemRegisterID&, eEMemFileContext) const override { return false; }
    void registerGroupOfLevels(CEMemGroupOfLevels&) override {}
    void unregisterGroupOfLevels(CEMemGroupOfLevels&) override {}
    void applyRecalledSublevelDefinitions(unsigned long, CEMemEnables&) override {}
    CEMemGroupLevelIF* lookup(eEMemLevels) override { return nullptr; }
    CEMemGroupLevelIF* lookupLocalLevel(eEMemLevels) override { return nullptr; }
    int iterateEnabledSublevels(CEMemEnables&) override { return 0; }
    int iterateDelegatedSublevels(CEMemEnables&) override { return 0; }
    void updateDefineEMemSublevelStatus() override {}
    void rebuildSublevelDefinableList() override {}
    void allowUpdateStatus(bool) override {}
    bool isUpdateAllowed() const override { return true; }
    CEMemGroupExternalPortalIF* getExternalEMemPortal() override { return nullptr; }
    bool isDominantField(unsigned short) const override { return true; }
    void forceFileLoad(eFileTypes, SuiteIDType, long) override {}

    bool mFieldsRun;
    CSyncMutex mCmdMutex;
    unsigned long mStartID = 0;
    unsigned long mFields = 0;
    unsigned long mFieldAtSubmit = 0;
    int mWaits = 0;
};

struct RecallRig {
    explicit RecallRig(bool fieldsRun, int portal)
        : mMaster(fieldsRun),
          mEnables(nullptr, "RecallWaitEnables"),
          mPortal(&mMaster, mEnables, CDeviceID(), kSuite1, nullptr, mCPID,
                  static_cast<eEMemPortals>(portal)) {}

    FieldCountingMaster mMaster;
    CCPIDParamRegistry mCPID;
    CEMemEnables mEnables;
    CTestPortal mPortal;
};

TEST(PortalRecallWaitTest, WhileFieldsRunTheRecallOutlastsTheFieldAfterItsStartID) {
    // An M/E's portal and the external DPM's wait alike.
    for (int portal : {1, 5, 7}) {
        SCOPED_TRACE(portal);
        RecallRig rig(true, portal);
        EXPECT_EQ(rig.mPortal.recallRegCmd(CEMemRegisterID(5), false, false, false,
                                           static_cast<CtrlSurfaceIndex>(0), false),
                  kEMemCmdDone);
        EXPECT_EQ(rig.mMaster.mStartID, 1u);
        // The field running at the submission may have missed the start ID;
        // the one after it cannot have.
        EXPECT_GE(rig.mMaster.mFields, rig.mMaster.mFieldAtSubmit + 2);
    }
}

TEST(PortalRecallWaitTest, WithoutFieldsTheRecallEndsWhenTheLevelsAreDone) {
    RecallRig rig(false, 1);
    EXPECT_EQ(rig.mPortal.recallRegCmd(CEMemRegisterID(5), false, false, false,
                                       static_cast<CtrlSurfaceIndex>(0), false),
              kEMemCmdDone);
    EXPECT_EQ(rig.mMaster.mWaits, 1);
}

}  // namespace

}  // namespace e_mem_portal_recall_wait_test
