/*
 * Checks the state that ranged values share whatever their type: write tracking, equality, factory
 * defaults and copying. Writes add to a count, and setChange closes a period by latching whether
 * there were any and resetting the count to zero. hasChanged reads that latch, so it lags behind
 * writes made since the last close. The factory default is held to the selected range by a test
 * separate from constrain, which is why types that constrain leaves alone appear here too.
 */
#include "api/cpi/RangedCommonBase.h"

#include <gtest/gtest.h>

#include <cmath>

#include "api/cpi/RangedBaseTemplate.h"
#include "api/cpi/RangedSimpleBaseTemplate.h"

namespace ranged_common_base_test {

namespace {

using RangedShort = CRangedBaseTemplate<short, CNonDualParam<short>>;
using RangedFloat = CRangedBaseTemplate<float, CNonDualParam<float>>;
using DualFloat = CRangedBaseTemplate<float, CDualParam<float>>;
using RangedText = CRangedSimpleBaseTemplate<std::string, CNonDualParam<std::string>>;
using RangedBool = CRangedSimpleBaseTemplate<CBoolean, CNonDualParam<CBoolean>>;

// Gives a value with a range but no counted write, as the constructor and the range setters leave
// the tracking alone.
RangedShort shortRange(short lo, short hi, short v) {
    RangedShort r(v);
    r.setMin(lo);
    r.setMax(hi);
    return r;
}

}  // namespace

TEST(CRangedCommonBase, ChangeTrackingCountsWritesNotDifferences) {
    RangedShort r = shortRange(0, 10, 3);
    EXPECT_FALSE(r.hasChanged());
    EXPECT_FALSE(r.setChange(3));

    r.setVal(3);
    r.setVal(3);
    EXPECT_EQ(r.getSetCount(), 2u);
    EXPECT_TRUE(r.setChange(7));  // writes of the same value still count
    EXPECT_EQ(r.getSetCount(), 0u);
    r.setVal(4);
    EXPECT_TRUE(r.hasChanged());  // the latch holds until the next period closes
    EXPECT_FALSE(shortRange(0, 10, 3).setChange(0));
    // Reports the pending setVal(4). The call after it closes a period without writes and so
    // clears the latch.
    EXPECT_TRUE(r.setChange(0));
    EXPECT_FALSE(r.setChange(0));

    r.setVal(5);
    // Drops the pending write as well as the latch. Otherwise the setChange below would still
    // report setVal(5).
    r.clrChange();
    EXPECT_FALSE(r.hasChanged());
    EXPECT_FALSE(r.setChange(0));

    // Unconstrained writes count too and may leave the range.
    r.setValWithoutConstraint(50);
    EXPECT_EQ(r.hcGetVal(), 50);
    EXPECT_EQ(r.getSetCount(), 1u);
    // At this level both kinds of change are the value itself.
    EXPECT_EQ(r.getChange(false), 50);
    EXPECT_EQ(r.getChange(true), 50);
}

TEST(CRangedCommonBase, EqualityComparesValuesOnly) {
    RangedShort a = shortRange(0, 10, 4);
    RangedShort b = shortRange(-5, 5, 4);
    // Gives b a pending write that a lacks, so neither the tracking nor the differing ranges may
    // count in the comparison.
    b.setVal(4);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    // NaN equals nothing, itself included, so two such objects must compare unequal under both
    // operators.
    RangedFloat n1(std::nanf(""));
    RangedFloat n2(std::nanf(""));
    EXPECT_FALSE(n1 == n2);
    EXPECT_TRUE(n1 != n2);
}

TEST(CRangedCommonBase, FactoryDefaultIsClampedIntoTheRangeInForce) {
    struct Case {
        short in;
        short stored;
    } cases[] = {{-3, 0}, {0, 0}, {7, 7}, {10, 10}, {11, 10}};
    for (const Case& c : cases) {
        RangedShort r = shortRange(0, 10, 5);
        r.setFactoryDefault(c.in);
        EXPECT_EQ(r.getFactoryDefault(), c.stored) << c.in;
    }

    RangedFloat f(0);
    f.setMin(0);
    f.setMax(1);
    f.setFactoryDefault(std::nanf(""));
    EXPECT_TRUE(std::isnan(f.getFactoryDefault()));  // NaN fails both tests

    DualFloat d(0);
    d.setMin1(0);
    d.setMax1(1);
    d.setFactoryDefault1(0.5f);
    d.setMin2(10);
    d.setMax2(20);
    d.setFactoryDefault2(15);
    d.set2Selected(true);
    // Set 2 is in force, so 5 is raised to its minimum of 10 and replaces the 15. The default of
    // set 1 must stay at 0.5.
    d.setFactoryDefault(5);
    EXPECT_EQ(d.getFactoryDefault2(), 10);
    EXPECT_EQ(d.getFactoryDefault1(), 0.5f);

    // Booleans and text whose range was never set collapse every value.
    RangedBool b(kbFALSE);
    // constrain returns values of these types unchanged, so the collapse comes from the range test
    // in setFactoryDefault itself.
    b.setFactoryDefault(kbTRUE);
    EXPECT_EQ(b.getFactoryDefault(), kbFALSE);
    RangedText t("x");
    t.setFactoryDefault("abc");
    EXPECT_EQ(t.getFactoryDefault(), "");
}

TEST(CRangedCommonBase, CopyTakesRangeValueAndTracking) {
    DualFloat src(3);
    src.setMin2(1);
    src.setMax2(9);
    src.set2Selected(true);
    src.setVal(4);
    // Latches the write of 4 and resets the count. The write of 5 then stays pending, so the copy
    // has both a set latch and a count of one to carry over.
    src.setChange(2);
    src.setVal(5);

    DualFloat dst(0);
    dst.copy(src);
    EXPECT_TRUE(dst.is2Selected());
    // getMax answers for the selected set, so 9 shows that both the second range and the selection
    // were copied.
    EXPECT_EQ(dst.getMax(), 9);
    EXPECT_EQ(dst.hcGetVal(), 5);
    EXPECT_EQ(dst.getSetCount(), 1u);
    EXPECT_TRUE(dst.hasChanged());
}

}  // namespace ranged_common_base_test
