#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"
#include "emem/EMemLevelParams.h"

namespace e_mem_level_params_test {

namespace {

class FakeOwner : public CEMemRegParamOwnerIF {
public:
    bool isRegLocked() const override { return false; }
    void markRegisterDirty(const CEMemRegisterID& reg) override {
        mDirty.push_back(reg.getRegister());
    }
    std::vector<uint32_t> mDirty;
};

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }

}  // namespace

TEST(EMemLevelParamsTest, NamesRightsAndDelegationByLevel) {
    FakeOwner owner;
    CEMemLevelParams misc(L(12), owner);
    EXPECT_EQ(misc.mName.getVal(), "BKGD");
    EXPECT_EQ(misc.mName.getTag(), "Name_lvl_12");
    EXPECT_EQ(misc.mMnemonic.getTag(), "Mnemonic_lvl_12");
    EXPECT_EQ(misc.mName.getCPLWritability(), kCPLWritable);
    EXPECT_FALSE(static_cast<bool>(misc.mTimelineDelegateGroup));
    EXPECT_TRUE(misc.getRegister().isUnspecifiedRegister());
    EXPECT_EQ(misc.mReg.mSeqNextRegister.getTag(), "Seq_Next_Register");

    CEMemLevelParams me1(L(0), owner);
    EXPECT_EQ(me1.mName.getVal(), "ME1 Pri");
    EXPECT_EQ(me1.mName.getCPLWritability(), kCPLReadOnly);
    for (int l : {5, 30}) {
        CEMemLevelParams edpm(L(l), owner);
        EXPECT_TRUE(static_cast<bool>(edpm.mTimelineDelegateGroup)) << l;
    }
}

TEST(EMemLevelParamsTest, PanelsFindTheLevelParametersUnderItsDevice) {
    FakeOwner owner;
    CEMemLevelParams p(L(11), owner);
    ObjMap map;
    const CDeviceID did(0x4b0011ul);
    p.registerIn(map, did, nullptr, nullptr);
    const struct {
        unsigned short pid;
        CParam* param;
    } entries[] = {{5006, &p.mAutoRun},       {5007, &p.mCurRegNum},
                   {5013, &p.mRegisterLock},  {5008, &p.mCurRegName},
                   {5009, &p.mRegComment},    {5017, &p.mEMemCmdStatus},
                   {5911, &p.mTimelineDelegateGroup}, {4609, &p.mName},
                   {5030, &p.mMnemonic},      {5014, &p.mCurRegValid},
                   {5016, &p.mNextAvailEMemReg}, {5011, &p.mSequenceState},
                   {5010, &p.mEffDisState},   {5012, &p.mEffectRunState},
                   {5024, &p.mOnlyAssignedSublevelsEnbaled},
                   {5022, &p.mReg.mDissolveRate}, {5018, &p.mEMemDiskLoad},
                   {5923, &p.mForcedDurationOn}};
    for (const auto& e : entries)
        EXPECT_EQ(map.getAppParamObject(e.pid, did.getID(), 0), e.param) << e.pid;
    p.unregisterFrom(map, did);
    for (const auto& e : entries)
        EXPECT_EQ(map.getAppParamObject(e.pid, did.getID(), 0), nullptr) << e.pid;
}

}  // namespace e_mem_level_params_test
