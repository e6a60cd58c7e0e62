/*
 * Tests how a value set by a panel or by assignment reaches the entry of the current register, and
 * how run status and requests treat later values. In the fixture the string and bool parameters
 * share one current-register parameter: changing mCurReg redirects each later write, and a string
 * write reports its register to FakeOwner unless the owner says it is locked. The remaining tests
 * need no fixture: they feed CEMemRunStatus step by step, or ask a parameter through isDifferent
 * whether a request must be given its value again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emem/EMemParserParams.h"
#include "api/cpi/ParamServiceRqst.h"
#include "panellink/CPISetData.h"

namespace e_mem_parser_params_test {

namespace {

// The test sets mLocked by hand. Reports are kept in order in mDirty, repeats included, so a write
// reported twice would show.
class FakeOwner : public CEMemRegParamOwnerIF {
public:
    bool isRegLocked() const override { return mLocked; }
    void markRegisterDirty(const CEMemRegisterID& reg) override {
        mDirty.push_back(reg.getRegister());
    }
    bool mLocked = false;
    std::vector<uint32_t> mDirty;
};

class ParserParams : public testing::Test {
protected:
    static constexpr unsigned short kPidName = 5008;

    short panelRename(const std::string& text) {
        // Goes through setAbs with a message, unlike the plain assignments in the tests, so that
        // the returned status can be checked.
        CPISetData msg(static_cast<PIDType>(kPidName), 0x102, kCpl2Absolute, true);
        msg.setVal(text);
        return mName.setAbs(msg);
    }

    FakeOwner mOwner;
    // Has to stand before the parameters below, which are constructed with it and follow its later
    // changes.
    CParamEMemRegister mCurReg{5007, kCPLReadOnly, 1023, 0, 65535};
    CEMemRegParamString mName{mOwner, mCurReg, kPidName, ""};
    CEMemRegParamString mComment{mOwner, mCurReg, 5009, ""};
    CEMemRegParamBool mLock{mCurReg, 5013, false};
};

}  // namespace

// A rename or comment from a panel reaches the current register's entry and
// marks that register for saving.
TEST_F(ParserParams, PanelRenameAndCommentMarkTheRegisterDirty) {
    mCurReg = 12;
    EXPECT_EQ(panelRename("Opening"), kCPLSetSuccess);
    EXPECT_EQ(mName[CEMemRegisterID(12)], "Opening");
    mComment = "wide shot";
    EXPECT_EQ(mComment[CEMemRegisterID(12)], "wide shot");
    EXPECT_EQ(mOwner.mDirty, (std::vector<uint32_t>{12, 12}));

    // The same text again changes nothing to save.
    EXPECT_EQ(panelRename("Opening"), kCPLSetSuccess);
    EXPECT_EQ(mOwner.mDirty.size(), 2u);

    // At 1023 the rename still succeeds and shows as the current value, but no register is
    // reported, so the list keeps its two entries.
    mCurReg = 1023;
    EXPECT_EQ(panelRename("nowhere"), kCPLSetSuccess);
    EXPECT_EQ(mName.getVal(), "nowhere");
    EXPECT_EQ(mOwner.mDirty.size(), 2u);
}

TEST_F(ParserParams, LockedRegisterKeepsItsNameAndComment) {
    mCurReg = 4;
    mName = "kept";
    // Setting the name above reported register 4; without this clear the final check for an empty
    // list would fail.
    mOwner.mDirty.clear();
    mOwner.mLocked = true;
    EXPECT_EQ(panelRename("changed"), kCPLSetReadOnly);
    mComment = "changed";
    // A reset to the default is a write too, so the lock has to stop it as well.
    mName.setToDefault();
    EXPECT_EQ(mName.getVal(), "kept");
    EXPECT_EQ(mName[CEMemRegisterID(4)], "kept");
    EXPECT_EQ(mComment[CEMemRegisterID(4)], "");
    EXPECT_TRUE(mOwner.mDirty.empty());
}

TEST_F(ParserParams, BooleanFollowsTheCurrentRegister) {
    // The current register is still 1023 here: the bool itself takes the value, while the entries
    // the loop visits stay false.
    mLock = true;
    EXPECT_TRUE(mLock.getBoolVal());
    for (uint32_t r = 0; r < CEMemRegisterID::kLastEntry; ++r)
        ASSERT_FALSE(static_cast<bool>(mLock[CEMemRegisterID(r)])) << r;
    mCurReg = 7;
    mLock = true;
    EXPECT_TRUE(static_cast<bool>(mLock[CEMemRegisterID(7)]));
    mLock.setToDefault();
    EXPECT_FALSE(static_cast<bool>(mLock[CEMemRegisterID(7)]));
}

// Levels that agree decide the register: own 3 with levels 5 and 5 gives 5. When they differ the
// group's own stays, so 3 with 5 and 7 gives 3. An own value of 1023 gives way to the first level,
// so 1023 with 5 and 7 gives 5, and with no levels 1023 remains.
TEST(EMemRunStatusTest, CurrentRegisterOfAGroup) {
    const struct {
        uint32_t own;
        std::vector<uint32_t> levels;
        uint32_t expected;
    } cases[] = {
        {5, {5, 5, 7}, 5},
        {1023, {5, 7}, 5},
        {3, {5, 7}, 3},
        {3, {5, 5}, 5},
        {3, {1023, 1000}, 3},
        {1023, {}, 1023},
    };
    for (const auto& c : cases) {
        CEMemRunStatus s(CEMemRegisterID(c.own), CEMemSnapTime(100000.0f), false, false, false);
        for (uint32_t r : c.levels)
            s.setCurrentRegister(CEMemRegisterID(r));
        EXPECT_EQ(s.getCurrentRegister().getRegister(), c.expected) << c.own;
    }
}

TEST(EMemRunStatusTest, RunStateCursorAndDelegation) {
    CEMemRunStatus s(CEMemRegisterID(1), CEMemSnapTime(100000.0f), false, false, false);
    EXPECT_FALSE(s.isDelegationOn());
    EXPECT_FLOAT_EQ(s.getDelegatedEffectDuration(), 0.0f);
    // The expected cursor, 1.5, is neither the largest nor the last time given, but that of the
    // second call, the only one with its first flag true. A run flag once true stays true after a
    // later false, while the last flag ends false although the third call passes true.
    s.setRunState(false, false, true, CEMemSnapTime(2.0f), true);
    s.setRunState(true, false, true, CEMemSnapTime(1.5f), false);
    s.setRunState(false, false, false, CEMemSnapTime(0.5f), true);
    EXPECT_FLOAT_EQ(s.getTimeCursor().getTime(), 1.5f);
    EXPECT_TRUE(s.getSeqRunState());
    EXPECT_FALSE(s.getEffDisRunState());
    EXPECT_TRUE(s.getEffRunState());
    EXPECT_FALSE(s.getOnOrAfterLastKfs());

    // Delegation is on whenever some level is delegated, every level included.
    s.setDelegation(true);
    // A later, shorter duration does not replace the longer one: 3.0 followed by 2.0 still reads
    // 3.0.
    s.setDelegatedEffectDuration(3.0f);
    s.setDelegation(true);
    s.setDelegatedEffectDuration(2.0f);
    EXPECT_TRUE(s.isDelegationOn());
    EXPECT_FLOAT_EQ(s.getDelegatedEffectDuration(), 3.0f);
    s.setDelegation(false);
    EXPECT_TRUE(s.isDelegationOn());
    CEMemRunStatus none(CEMemRegisterID(1), CEMemSnapTime(0.0f), false, false, false);
    none.setDelegation(false);
    EXPECT_FALSE(none.isDelegationOn());
}

TEST(ParserParamKinds, UInt16AssignmentCountsNoChange) {
    CEMemParamUInt16 next(nullptr, 5016, kCPLWritable, 1023, 0, 65535);
    const unsigned short before = next.getCPLChangeCount();
    next = 17;
    EXPECT_EQ(next.getVal(), 17);
    EXPECT_EQ(next.getCPLChangeCount(), before);
    CParamServiceRqst rqst(5016, 0x102, &next);
    char buf[CParamServiceRqst::kArticleAreaSize];
    rqst.setIssBuf(buf);
    // The first query with key 0 issues 17 and the repeat finds nothing new. After 18 is assigned
    // the same key issues again, so it is the value that counts here.
    EXPECT_GT(next.isDifferent(rqst, 0), 0);
    EXPECT_EQ(next.isDifferent(rqst, 0), 0);
    next = 18;
    rqst.setIssBuf(buf);
    EXPECT_GT(next.isDifferent(rqst, 0), 0);
}

TEST(ParserParamKinds, CountedBoolIsIssuedByItsKeyNotItsValue) {
    CParamCountedBool run(5012, false);
    CParamCountedBool other(5012, true);
    run |= other;
    EXPECT_TRUE(static_cast<bool>(run));
    run &= CParamCountedBool(5012, false);
    EXPECT_FALSE(static_cast<bool>(run));

    CParamServiceRqst rqst(5012, 0x102, &run);
    char buf[CParamServiceRqst::kArticleAreaSize];
    rqst.setIssBuf(buf);
    // Key 0 has not been issued yet, so this query gives the value. After that it takes a new key,
    // such as 1 at the end, to have it issued again.
    EXPECT_GT(run.isDifferent(rqst, 0), 0);
    EXPECT_EQ(rqst.getDataType(), run.getDataType());
    rqst.setIssBuf(buf);
    EXPECT_EQ(run.isDifferent(rqst, 0), 0);
    run = true;  // a changed value alone is not issued again
    EXPECT_EQ(run.isDifferent(rqst, 0), 0);
    EXPECT_GT(run.isDifferent(rqst, 1), 0);
}

}  // namespace e_mem_parser_params_test
