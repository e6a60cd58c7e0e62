/*
 * Pins down how a ranged number is held to its limits. Each value is built by makeRanged or
 * directly, then pushed through constrain, the arithmetic operators or assignment. constrain only
 * computes, while the operators and plain assignment store the constrained result and count it as
 * a write. The tests therefore read hcGetVal together with getSetCount or setChange, which
 * separates a stored result from a computed one.
 */
#include "api/cpi/RangedBaseTemplate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ranged_base_template_test {

namespace {

template <class T>
CRangedBaseTemplate<T, CNonDualParam<T>> makeRanged(T lo, T hi, T v, bool wrap) {
    // The value enters through the constructor, before any range exists, so it is neither
    // constrained nor counted as a write. The write counts checked below rely on starting from
    // zero.
    CRangedBaseTemplate<T, CNonDualParam<T>> r(v);
    r.setMin(lo);
    r.setMax(hi);
    r.setWrapAround(wrap);
    return r;
}

}  // namespace

TEST(CRangedBaseTemplate, ConstrainClampsOrWraps) {
    // An integer range counts both ends, so 1..8 holds eight values: 25 lies 24 above the minimum,
    // 24 mod 8 is 0, and the result is 1. Likewise -15 lies 16 below and lands on 1.
    struct Case {
        short lo, hi;
        bool wrap;
        short in, out;
    } cases[] = {
        {0, 3, false, -1, 0}, {0, 3, false, 4, 3}, {0, 3, false, 0, 0}, {0, 3, false, 3, 3},
        {0, 3, true, 4, 0},   {0, 3, true, 5, 1},  {0, 3, true, -1, 3}, {0, 3, true, 3, 3},
        {1, 8, true, 9, 1},   {1, 8, true, 0, 8},  {1, 8, true, 25, 1}, {1, 8, true, -15, 1},
        {5, 2, true, 7, 2},  // no positive width: the clamp alone applies
    };
    for (const Case& c : cases) {
        auto r = makeRanged<short>(c.lo, c.hi, c.lo, c.wrap);
        EXPECT_EQ(r.constrain(c.in), c.out)
            << c.lo << ".." << c.hi << " wrap " << c.wrap << " in " << c.in;
        EXPECT_EQ(r.hcGetVal(), c.lo);  // constrain stores nothing
    }

    // A float range wraps by max - min, without the extra one of the integers: 1085.25 - 3 * 360 =
    // 5.25. The maximum itself is in range, so 360 stays 360 and does not become 0.
    struct FCase {
        float in, out;
    } angles[] = {{370, 10}, {-10, 350}, {360, 360}, {45.5f, 45.5f}, {1085.25f, 5.25f}, {0, 0}};
    for (const FCase& c : angles) {
        auto r = makeRanged<float>(0, 360, 0, true);
        EXPECT_FLOAT_EQ(r.constrain(c.in), c.out) << c.in;
    }
    auto f = makeRanged<float>(0, 1, 0, false);
    // NaN is neither below the minimum nor above the maximum, so the clamp passes it on.
    EXPECT_TRUE(std::isnan(f.constrain(std::nanf(""))));

    // Unsigned and 32-bit types wrap in their own order.
    auto u = makeRanged<unsigned short>(10, 19, 10, true);
    EXPECT_EQ(u.constrain(20), 10);
    // The step below the minimum has to count as -1. Taken as an unsigned 16-bit 65535 it would
    // give 10 + 65535 mod 10 = 15 instead of 19.
    EXPECT_EQ(u.constrain(9), 19);
    auto l = makeRanged<long>(-100, 100, 0, true);
    EXPECT_EQ(l.constrain(101), -100);
    EXPECT_EQ(l.constrain(-101), 100);
}

TEST(CRangedBaseTemplate, DualRangeConstrainsAgainstTheSelectedSet) {
    CRangedBaseTemplate<float, CDualParam<float>> d(0);
    d.setMin1(0);
    d.setMax1(1);
    d.setMin2(0);
    d.setMax2(2);
    EXPECT_EQ(d.constrain(1.5f), 1.0f);
    // Switching sets changes the limit at once: 1.5 was cut to 1 by the first set and fits under
    // the second set's 2.
    d.set2Selected(true);
    EXPECT_EQ(d.constrain(1.5f), 1.5f);
    // Through the interface pointer, the same constraint.
    CParamConstrainIF<float>* ifc = &d;
    EXPECT_EQ(ifc->constrain(3.0f), 2.0f);
}

TEST(CRangedBaseTemplate, ArithmeticUsesOnlyTheOperandValue) {
    auto r = makeRanged<short>(0, 100, 10, false);
    auto delta = makeRanged<short>(0, 0, 25, false);  // its own range [0, 0] is not applied
    r += delta;
    EXPECT_EQ(r.hcGetVal(), 35);
    r -= delta;
    EXPECT_EQ(r.hcGetVal(), 10);
    auto three = makeRanged<short>(0, 0, 3, false);
    r *= three;
    EXPECT_EQ(r.hcGetVal(), 30);
    r *= delta;  // 750 clamps
    EXPECT_EQ(r.hcGetVal(), 100);
    EXPECT_TRUE(r > delta);
    EXPECT_EQ(r.getSetCount(), 4u);

    auto zero = makeRanged<short>(0, 0, 0, false);
    // Closes the period holding the four writes above, so that the next setChange can only report
    // the added zero.
    r.setChange(0);
    r += zero;  // a write, even without a change
    EXPECT_TRUE(r.setChange(0));

    auto w = makeRanged<short>(0, 3, 3, true);
    auto one = makeRanged<short>(0, 0, 1, false);
    // The target's wrap flag decides, not the operand's: 3 + 1 passes the maximum and returns to
    // 0.
    w += one;
    EXPECT_EQ(w.hcGetVal(), 0);

    // 32-bit types add modulo 2^32 whatever the host's long is.
    auto ul = makeRanged<unsigned long>(0, 0xFFFFFFFFul, 5, false);
    auto minusOne = makeRanged<unsigned long>(0, 0, 0xFFFFFFFFul, false);
    // 5 + 0xFFFFFFFF is 0x100000004, whose low 32 bits are 4. A 64-bit sum would clamp to the
    // maximum instead.
    ul += minusOne;
    EXPECT_EQ(ul.hcGetVal(), 4ul);
}

TEST(CRangedBaseTemplate, AssignmentAndWrapFlag) {
    auto src = makeRanged<short>(0, 3, 2, true);
    auto dst = makeRanged<short>(0, 9, 0, false);
    // Assigning a ranged object brings its range and wrap flag along, replacing the 0..9 clamp.
    dst = src;
    EXPECT_TRUE(dst.isWrapAround());
    EXPECT_EQ(dst.getMax(), 3);
    EXPECT_EQ(dst.hcGetVal(), 2);

    auto plain = makeRanged<short>(0, 3, 0, true);
    // 0..3 has four values, so 5 wraps to 1.
    plain = static_cast<short>(5);  // a plain value keeps the flag and wraps
    EXPECT_TRUE(plain.isWrapAround());
    EXPECT_EQ(plain.hcGetVal(), 1);
    EXPECT_EQ(plain.getSetCount(), 1u);

    CRangedBaseTemplate<CVectorQuat, CNonDualParam<CVectorQuat>> q;
    // A quaternion of length 2 comes back as it is, neither clamped nor scaled to unit length.
    CVectorQuat odd(2, 0, 0, 0);
    EXPECT_EQ(q.constrain(odd), odd);
}

}  // namespace ranged_base_template_test
