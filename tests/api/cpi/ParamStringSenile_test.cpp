/*
 * Checks a text parameter that forgets: once its lifetime is over, the text gives way to a
 * default. Time is a counter that the fixture owns and advanceUs moves, so no test has to wait.
 * The helper check asks the parameter whether an article is due and returns the article's length,
 * or 0 for none. Tests move the time, check, and then read the value, since the check is where the
 * fallback shows.
 */
#include "api/cpi/ParamStringSenile.h"

#include <gtest/gtest.h>

#include "api/cpi/ParamServiceRqst.h"
#include "ids/PidMap.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"

namespace param_string_senile_test {

namespace {

constexpr unsigned short kPid = kPIDStatusMessage;

// Drives the age measurement from a simulated counter (10 MHz ticks).
class Senile : public testing::Test {
protected:
    void SetUp() override {
        mCounter = 1000;
        CDeltaTime::setCounterAddr(&mCounter);
        mRqst.setIssBuf(mBuf);
    }
    // The clock reads the fixture's own counter through its address, so it must be detached before
    // the fixture is gone.
    void TearDown() override { CDeltaTime::setCounterAddr(nullptr); }
    // At 10 MHz a microsecond is 10 ticks.
    void advanceUs(long long us) { mCounter = mCounter + us * 10; }
    int check(const CParam& p, int force = 0) { return p.isDifferent(mRqst, force); }

    volatile long long mCounter = 0;
    char mBuf[CParamServiceRqst::kArticleAreaSize] = {};
    CParamServiceRqst mRqst{kPid, 0x102, nullptr};
};

}  // namespace

TEST_F(Senile, FallsBackAfterItsLifetimeWhileSubscribed) {
    CParamStringSenile s(kPid, "Ready");
    EXPECT_TRUE(s.isExpired());  // never set: nothing to forget
    EXPECT_EQ(check(s, 1), 12 + 5);
    advanceUs(60000000);
    EXPECT_EQ(check(s), 0);

    s.setValWTimer("Saving", 2000000);
    EXPECT_FALSE(s.isExpired());
    EXPECT_EQ(check(s), 12 + 6);
    // One microsecond short of the lifetime the text still stands; the 2 added later bring its age
    // to 2000001.
    advanceUs(1999999);
    EXPECT_EQ(check(s), 0);
    EXPECT_EQ(s.hcGetVal(), "Saving");
    advanceUs(2);
    EXPECT_EQ(check(s), 12 + 5);
    EXPECT_EQ(s.hcGetVal(), "Ready");
    EXPECT_TRUE(s.isExpired());
    EXPECT_EQ(check(s), 0);
}

TEST_F(Senile, SameTextAgain) {
    CParamStringSenile s(kPid, kCPLWritable, "Ready");
    s = std::string("Busy");
    EXPECT_EQ(s.getLifetimeUs(), 10000000);
    EXPECT_EQ(check(s, 1), 16);
    advanceUs(9000000);
    s = std::string("Busy");  // restarts the age, not issued again
    EXPECT_EQ(check(s), 0);
    advanceUs(9000000);
    // 18 seconds after the first set the text still stands, because the second set began a new age
    // that is now 9 seconds, below the 10 second lifetime.
    EXPECT_EQ(check(s), 0);
    EXPECT_EQ(s.hcGetVal(), "Busy");
    s.setValWTimer("Busy", 10000000);  // issued again with its new lifetime
    EXPECT_EQ(check(s), 16);

    s.setDefault("Idle");
    advanceUs(10000001);
    // The fallback goes to the default set last, Idle, and is issued: 12 + 4.
    EXPECT_EQ(check(s), 16);
    EXPECT_EQ(s.hcGetVal(), "Idle");

    s.setValWithoutConstraint("ignored");
    EXPECT_EQ(s.hcGetVal(), "Idle");

    CParamStringSenile copy(s);
    EXPECT_EQ(copy.hcGetVal(), "Idle");
    EXPECT_TRUE(copy.isExpired());
}

TEST_F(Senile, ReadOnlyByDefault) {
    gCPIDisplayErrors = false;
    CParamStringSenile s(kPid, "Ready");
    CPISetData m(static_cast<PIDType>(kPid), 0x102, kCpl2Absolute, true);
    m.setVal(std::string("x"));
    // Built without an access argument, the parameter refuses a panel's set, while setValWTimer in
    // the first test could still change it.
    EXPECT_EQ(s.setAbs(m), kCPLSetReadOnly);
    EXPECT_EQ(s.hcGetVal(), "Ready");
    EXPECT_EQ(s.getTag(), CPidMap::getMapString(static_cast<PIDType>(kPid)));
}

}  // namespace param_string_senile_test
