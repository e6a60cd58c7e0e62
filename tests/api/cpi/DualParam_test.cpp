#include "api/cpi/DualParam.h"

#include <gtest/gtest.h>

namespace dual_param_test {

TEST(CNonDualParam, StoresWithoutChecks) {
    CNonDualParam<short> r;
    EXPECT_EQ(r.getMin(), 0);
    EXPECT_EQ(r.getFactoryDefault(), 0);
    r.setMin(10);
    r.setMax(5);  // minimum above maximum is accepted
    r.setDefault(20);
    r.setFactoryDefault(-3);
    EXPECT_EQ(r.getMin(), 10);
    EXPECT_EQ(r.getMax(), 5);
    EXPECT_EQ(r.getDefault(), 20);
    EXPECT_EQ(r.getFactoryDefault(), -3);

    CNonDualParam<CVectorQuat> q;
    EXPECT_EQ(q.getDefault(), CVectorQuat(0, 0, 0, 1));
    CNonDualParam<std::string> t;
    EXPECT_EQ(t.getMax(), "");
    CNonDualParam<CBoolean> b;
    EXPECT_EQ(b.getMax(), kbFALSE);
}

TEST(CDualParam, SelectionPicksTheSet) {
    CDualParam<float> r;
    EXPECT_FALSE(r.is2Selected());
    r.setMin1(0);
    r.setMax1(2);
    r.setDefault1(1);
    r.setFactoryDefault1(1.25f);
    r.setMin2(-1);
    r.setMax2(1);
    r.setDefault2(0.5f);
    r.setFactoryDefault2(0.75f);

    EXPECT_EQ(r.getMin(), 0);
    EXPECT_EQ(r.getMax(), 2);
    EXPECT_EQ(r.getDefault(), 1);
    EXPECT_EQ(r.getFactoryDefault(), 1.25f);

    r.set2Selected(true);
    const CEMemDualSelectionIF& sel = r;
    EXPECT_TRUE(sel.is2Selected());
    EXPECT_EQ(r.getMin(), -1);
    EXPECT_EQ(r.getMax(), 1);
    EXPECT_EQ(r.getDefault(), 0.5f);
    EXPECT_EQ(r.getFactoryDefault(), 0.75f);
    EXPECT_EQ(r.getMin1(), 0);
    EXPECT_EQ(r.getMax1(), 2);

    // Only the selected set's factory default moves.
    r.setFactoryDefault(0.1f);
    EXPECT_EQ(r.getFactoryDefault2(), 0.1f);
    EXPECT_EQ(r.getFactoryDefault1(), 1.25f);

    // Assignment carries the selection with the values.
    CDualParam<float> other;
    other = r;
    EXPECT_TRUE(other.is2Selected());
    EXPECT_EQ(other.getMin(), -1);
    EXPECT_EQ(other.getFactoryDefault1(), 1.25f);
}

}  // namespace dual_param_test

namespace dual_param_test {

// A reading scaled by the selected range moves with it: the field's readers
// that leave their work out on a field with no store hear a switch, and
// only a switch.
TEST(CDualParam, ASwitchOfTheSelectedRangeIsAChangeTheFieldSees) {
    constexpr EFrameChangeReader kReader = EFrameChangeReader::kHalMEPass;
    CDualParam<float> r;
    CFrameChangeFlags::take(kReader);
    r.set2Selected(false);
    EXPECT_FALSE(CFrameChangeFlags::take(kReader)) << "the range in force selected again";
    r.set2Selected(true);
    EXPECT_TRUE(CFrameChangeFlags::take(kReader));
    r.set2Selected(true);
    EXPECT_FALSE(CFrameChangeFlags::take(kReader));
    r.set2Selected(false);
    EXPECT_TRUE(CFrameChangeFlags::take(kReader));
}

}  // namespace dual_param_test
