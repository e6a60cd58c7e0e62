/*
 * Checks how a bounded parameter takes a new value and what it records about it. Values arrive by
 * assignment, by direct stores or as CPISetData messages handed to setAbs, setRel, setDetent and
 * their siblings, and the tests then read back the stored value, the result code, the set count
 * and the change count. The change count also feeds isDifferent, which decides whether a service
 * request has anything to issue. The fixture resets the global display switches that govern
 * printing, so a test starts silent and raises the switches it needs.
 */
#include "api/cpi/ParamBaseTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "api/cpi/ParamServiceRqst.h"
#include "api/cpi/ParamTemplate.h"
#include "ids/PidMap.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"

namespace param_base_template_test {

namespace {

// The expected printouts below spell this PID as 4015, and the tag test needs it to have a name in
// CPidMap. Choosing another parameter means changing those strings too.
constexpr unsigned short kPid = kPIDKeyerOpacity;

// A numeric parameter with a settable detent step.
template <class T>
class StepParam : public CParamTemplate<T> {
public:
    StepParam(T d, T min, T max, float step)
        : CParamTemplate<T>(kPid, kCPLWritable, d, min, max, "step"), mStep(step) {}
    // A detent rounds to multiples of this step. A plain CParamTemplate without the override has
    // no step, and its detent falls back to the factory default.
    float getDetentStep() const override { return mStep; }

private:
    float mStep;
};

// T fixes the type of the value placed in the message, which is why callers cast their literals: a
// plain 120 would deduce int rather than short.
template <class T>
CPISetData message(eCpl2SetType type, T v) {
    CPISetData m(static_cast<PIDType>(kPid), 0x102, type, true);
    m.setVal(v);
    return m;
}

// Carries no value, for requests such as detent and toggle where the parameter works from what it
// already holds.
CPISetData bare(eCpl2SetType type) {
    return CPISetData(static_cast<PIDType>(kPid), 0x102, type, true);
}

class ParamBase : public testing::Test {
protected:
    void SetUp() override {
        gCPIDisplayErrors = false;
        gCPIDisplaySetMessage = false;
        gCPIDisplayAssignments = false;
    }
    // Only the error switch is turned back on for later tests. A test that raises the other two
    // lowers them itself.
    void TearDown() override { gCPIDisplayErrors = true; }
};

}  // namespace

TEST_F(ParamBase, RelativeStepsWrapAbsoluteSetsClamp) {
    // Integer range 0..100 with wrap-around: a range count of 101.
    CParamTemplate<short> p(kPid, kCPLWritable, 90, 0, 100, "");
    p.setWrapAround(true);
    auto abs = message(kCpl2Absolute, static_cast<short>(120));
    EXPECT_EQ(p.setAbs(abs), kCPLSetConstrained);
    EXPECT_EQ(p.hcGetVal(), 100);
    p.setValWithoutConstraint(90);
    auto rel = message(kCpl2Relative, static_cast<short>(30));
    // The sum 90 + 30 = 120 passes the maximum, so one range count comes off: 120 - 101 = 19.
    // Wrapping reports plain success, while the absolute set above stopped at 100 and reported a
    // constraint.
    EXPECT_EQ(p.setRel(rel), kCPLSetSuccess);
    EXPECT_EQ(p.hcGetVal(), 19);

    // Floats wrap by max - min, here 360, not by a count of 361: 350 + 20 = 370 gives 10, and 5 +
    // 725 = 730 drops two turns to 10. A sum landing exactly on 360 stays there instead of
    // becoming 0. The fractions are exact in binary, so the comparisons below can be exact.
    struct Case {
        float from, step, to;
    } angles[] = {{350, 20, 10}, {10, -20, 350},      {340, 20, 360},         {0, -360, 0},
                  {5, 725, 10},  {350.5f, 20, 10.5f}, {10, -20.25f, 349.75f}, {5.5f, 725, 10.5f}};
    for (const Case& c : angles) {
        CParamTemplate<float> f(kPid, kCPLWritable, c.from, 0.0f, 360.0f, "");
        f.setWrapAround(true);
        auto m = message(kCpl2Relative, c.step);
        EXPECT_EQ(f.setRel(m), kCPLSetSuccess) << c.from << " " << c.step;
        EXPECT_EQ(f.hcGetVal(), c.to) << c.from << " " << c.step;
        // An assignment wraps the same way.
        f = c.from + c.step;
        EXPECT_EQ(f.hcGetVal(), c.to) << c.from << " " << c.step;
    }

    // Dual-range unsigned types take the step as an unsigned sum; with a range
    // of 0..9 a step of -1 arrives as an offset far above the maximum.
    CDualParamTemplate<unsigned short> du(kPid, kCPLWritable, 0, 0, 9, 0, 0, 9, "");
    du.setWrapAround(true);
    auto down = message(kCpl2Relative, static_cast<unsigned short>(65535));
    EXPECT_EQ(du.setRel(down), kCPLSetSuccess);
    // The sum is 0 + 65535 and the range count is 10, so the remainder is 5. A true step of -1
    // would have wrapped to 9.
    EXPECT_EQ(du.hcGetVal(), 5);

    // 64-bit arithmetic stays 64-bit.
    CParamTemplate<long long> big(kPid, kCPLWritable, 0x100000000LL, 0, 0x7FFFFFFFFFFFLL, "");
    // Cut to 32 bits this step would be 0 and the value would not move.
    auto step = message(kCpl2Relative, 0x100000000LL);
    EXPECT_EQ(big.setRel(step), kCPLSetSuccess);
    EXPECT_EQ(big.hcGetVal(), 0x200000000LL);

    // Signed 32-bit values come in as 32 bits.
    CParamTemplate<long> l(kPid, kCPLWritable, 0, -5, 5, "");
    auto minusTwo = message(kCpl2Relative, -2L);
    EXPECT_EQ(l.setRel(minusTwo), kCPLSetSuccess);
    // Read as an unsigned 32-bit number, -2 would be 4294967294 and end at the maximum, 5.
    EXPECT_EQ(l.hcGetVal(), -2);
}

TEST_F(ParamBase, DetentRoundsHalvesAwayFromZeroInsideTheRange) {
    // With a step of 10, 15 is 1.5 steps and goes to 20, and -15 mirrors it to -20. When the
    // nearest multiple lies outside the range the limit is stored and reported as a constraint: 96
    // rounds to 100 and is held at 99.
    struct Case {
        short min, max, from, to;
        short result;
    } cases[] = {{-99, 99, 14, 10, kCPLSetSuccess},   {-99, 99, 15, 20, kCPLSetSuccess},
                 {-99, 99, -14, -10, kCPLSetSuccess}, {-99, 99, -15, -20, kCPLSetSuccess},
                 {-99, 99, 0, 0, kCPLSetSuccess},     {0, 100, 95, 100, kCPLSetSuccess},
                 {0, 99, 96, 99, kCPLSetConstrained}, {-99, 0, -96, -99, kCPLSetConstrained}};
    for (const Case& c : cases) {
        StepParam<short> p(0, c.min, c.max, 10.0f);
        p.setValWithoutConstraint(c.from);
        // Both counts are read after the starting value is stored, since that store moves the set
        // count itself.
        const uint32_t sets = p.getSetCount();
        const unsigned short changes = p.getCPLChangeCount();
        auto m = bare(kCpl2Detent);
        EXPECT_EQ(p.setDetent(m), c.result) << c.from;
        EXPECT_EQ(p.hcGetVal(), static_cast<short>(c.to)) << c.from;
        EXPECT_EQ(p.getSetCount(), sets + 1) << c.from;
        EXPECT_EQ(p.getCPLChangeCount(), changes) << c.from;  // a detent counts no change
    }

    // Near the top of a 32-bit range the float rounding lands past the maximum;
    // the result is held at the maximum instead of overflowing.
    StepParam<unsigned long> u(0, 0, 0xFFFFFFFFul, 1024.0f);
    // 0xFFFFFFF0 is just under 4194304 steps of 1024, and that many steps make 2^32, one past the
    // maximum. Wrapped to 32 bits it would be 0.
    u.setValWithoutConstraint(0xFFFFFFF0ul);
    auto m = bare(kCpl2Detent);
    EXPECT_EQ(u.setDetent(m), kCPLSetConstrained);
    EXPECT_EQ(u.hcGetVal(), 0xFFFFFFFFul);

    // Without a step a detent is a factory-default request, result included.
    CParamTemplate<short> noStep(kPid, kCPLWritable, 5, 0, 10, "");
    // The default of 20 lies outside 0..10, so the request ends at 10 and reports the constraint.
    noStep.setFactoryDefault(20);
    noStep.setValWithoutConstraint(1);
    EXPECT_EQ(noStep.setDetent(m), kCPLSetConstrained);
    EXPECT_EQ(noStep.hcGetVal(), 10);
}

// The two counts are independent. Assignment and setToFileOpsDefault move the set count, and the
// change count if the value differs; setValWithNoModAll moves only the change count,
// setValWithoutConstraint only the set count, and setToDefault neither.
TEST_F(ParamBase, ChangeCountFollowsRealChanges) {
    CParamTemplate<float> p(kPid, kCPLWritable, 1.0f, 0.0f, 2.0f, "");
    p = 1.0f;
    EXPECT_EQ(p.getCPLChangeCount(), 0);
    EXPECT_EQ(p.getSetCount(), 1u);
    p = 1.5f;
    EXPECT_EQ(p.getCPLChangeCount(), 1);
    p.setValWithNoModAll(0.5f);  // counts the change, not the write
    EXPECT_EQ(p.getCPLChangeCount(), 2);
    EXPECT_EQ(p.getSetCount(), 2u);
    p.setToDefault();  // plain store
    EXPECT_EQ(p.hcGetVal(), 1.0f);
    EXPECT_EQ(p.getCPLChangeCount(), 2);
    EXPECT_EQ(p.getSetCount(), 2u);
    // 7 is above the maximum of 2 and is stored anyway, so the file-ops default that follows has a
    // real change to count.
    p.setValWithoutConstraint(7.0f);
    EXPECT_EQ(p.getCPLChangeCount(), 2);
    EXPECT_EQ(p.getSetCount(), 3u);
    p.setToFileOpsDefault();
    EXPECT_EQ(p.hcGetVal(), 1.0f);
    EXPECT_EQ(p.getCPLChangeCount(), 3);
    EXPECT_EQ(p.getSetCount(), 4u);
}

TEST_F(ParamBase, IssueCheckReportsOnlyChanges) {
    char buf[CParamServiceRqst::kArticleAreaSize] = {};
    CParamTemplate<float> f(kPid, kCPLWritable, 1.0f, 0.0f, 2.0f, "");
    CParamServiceRqst r(kPid, 0x102, &f);
    r.setIssBuf(buf);
    // A second argument of 1 forces an issue. A nonzero return is the amount issued, and the issue
    // is remembered, so an unforced call straight after returns 0.
    EXPECT_EQ(f.isDifferent(r, 1), 16);
    EXPECT_EQ(f.isDifferent(r, 0), 0);
    f = 1.25f;
    EXPECT_EQ(f.isDifferent(r, 0), 16);
    EXPECT_EQ(f.isDifferent(r, 0), 0);
    EXPECT_EQ(r.getDataType(), kCplUndefined);  // the template's own code until a type sets one

    // A 64-bit parameter is issued by its change count, which a detent does not move.
    StepParam<long long> ll(0, -1000, 1000, 10.0f);
    CParamServiceRqst r64(kPid, 0x102, &ll);
    r64.setIssBuf(buf);
    EXPECT_EQ(ll.isDifferent(r64, 1), 20);
    // Neither this store nor the detent moves the change count, so the unforced check stays at 0
    // although the value went from 0 to 10. Only the forced call issues it.
    ll.setValWithoutConstraint(14);
    auto m = bare(kCpl2Detent);
    ll.setDetent(m);
    EXPECT_EQ(ll.hcGetVal(), 10);
    EXPECT_EQ(ll.isDifferent(r64, 0), 0);
    EXPECT_EQ(ll.isDifferent(r64, 1), 20);

    // get requests carry the value with its type.
    CPISetData out;
    f.getValue(out);
    EXPECT_EQ(out.getValueType(), kCplFloat);
    EXPECT_EQ(out.getVal(0.0f), 1.25f);
}

TEST_F(ParamBase, TagsDefaultsAndCopies) {
    CParamTemplate<short> named(kPid, kCPLWritable, 1, 0, 5, "");
    // An empty tag is replaced by the PID's name from the map; a PID without a name there, such as
    // 65000 below, keeps an empty tag.
    EXPECT_EQ(named.getTag(), CPidMap::getMapString(static_cast<PIDType>(kPid)));
    EXPECT_FALSE(named.getTag().empty());
    CParamTemplate<short> tagged(kPid, kCPLWritable, 1, 0, 5, "MyTag");
    EXPECT_EQ(tagged.getTag(), "MyTag");
    CParamTemplate<short> unnamed(65000, kCPLWritable, 1, 0, 5, "");
    EXPECT_EQ(unnamed.getTag(), "");

    // Moving the range's factory default leaves the file-ops default.
    tagged.setFactoryDefault(4);
    EXPECT_EQ(tagged.getFactoryDefault(), 4);
    // The value is still 1, so this compares with the file-ops default and not with the 4 just set
    // as the range's factory default.
    EXPECT_TRUE(tagged.valueIsFactoryDefault());
    tagged = static_cast<short>(4);
    EXPECT_FALSE(tagged.valueIsFactoryDefault());
    tagged.setToFileOpsDefault();
    EXPECT_EQ(tagged.hcGetVal(), 1);

    CParamTemplate<short> other(kPIDKeyerGain, kCPLReadOnly, 3, -3, 3, "Other");
    other.setWrapAround(true);
    other = static_cast<short>(-2);
    CParamTemplate<short> copied(kPid, kCPLWritable, 0, 0, 1, "Copied");
    // Takes over identity, value, range, flags and change count, but not the default: setToDefault
    // below returns to 0, while after copy assignment or copy construction it returns to the
    // source's 3.
    copied.copy(other);
    EXPECT_EQ(copied.getPID(), kPIDKeyerGain);
    EXPECT_EQ(copied.getTag(), "Other");
    EXPECT_EQ(copied.hcGetVal(), -2);
    EXPECT_EQ(copied.getMin(), -3);
    EXPECT_TRUE(copied.isWrapAround());
    EXPECT_EQ(copied.getCPLWritability(), kCPLReadOnly);
    EXPECT_EQ(copied.getCPLChangeCount(), other.getCPLChangeCount());
    copied.setToDefault();  // copy leaves its own defaults
    EXPECT_EQ(copied.hcGetVal(), 0);

    CParamTemplate<short> assigned(kPid, kCPLWritable, 0, 0, 1, "Assigned");
    assigned = other;  // copy assignment takes them
    assigned.setToDefault();
    EXPECT_EQ(assigned.hcGetVal(), 3);

    CParamTemplate<short> constructed(other);
    constructed.setToDefault();
    EXPECT_EQ(constructed.hcGetVal(), 3);
    EXPECT_EQ(constructed.getTag(), "Other");

    named.setCPLReadOnly();
    EXPECT_EQ(named.getCPLWritability(), kCPLReadOnly);
}

TEST_F(ParamBase, ReportsOnlyUnderTheirSwitches) {
    CParamTemplate<short> p(kPid, kCPLWritable, 1, 0, 5, "");
    auto abs = message(kCpl2Absolute, static_cast<short>(9));
    auto toggle = bare(kCpl2Toggle);
    testing::internal::CaptureStdout();
    p.setAbs(abs);
    p.setToggle(toggle);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    gCPIDisplaySetMessage = true;
    gCPIDisplayErrors = true;
    testing::internal::CaptureStdout();
    // The silent set of 9 above was held at 5, so sending 5 now changes nothing and prints as
    // Same.
    auto same = message(kCpl2Absolute, static_cast<short>(5));
    p.setAbs(same);
    abs = message(kCpl2Absolute, static_cast<short>(-1));
    p.setAbs(abs);
    p.setToggle(toggle);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Same] PID 4015->5\n[min] PID 4015->0\nsetToggle not implemented\n");
    gCPIDisplaySetMessage = false;

    gCPIDisplayAssignments = true;
    p.setWrapAround(true);
    testing::internal::CaptureStdout();
    // The range 0..5 has a count of 6, so 7 wraps to 1. The 0 in the printout is what the set of
    // -1 left.
    p = static_cast<short>(7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " =wrap=\nPID 4015 0=>1\n");
    gCPIDisplayAssignments = false;

    CParamTemplate<short> ro(kPid, kCPLReadOnly, 1, 0, 5, "");
    testing::internal::CaptureStdout();
    // Only the error switch is on here, so the refusals print under it. The text names the method
    // called, even where the message passed is a toggle.
    ro.setAbs(same);
    ro.setDetent(toggle);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tried to setAbs to non writable parameter\n"
              "tried to setDetent to non writable parameter\n");

    // legalOrDefault prints under no switch.
    gCPIDisplayErrors = false;
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.legalOrDefault(3), 3);
    // 8 is replaced by the default, 1, although wrap-around is still on and would have given 2.
    EXPECT_EQ(p.legalOrDefault(8), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PID 4015 Outranger 8->1\n");
}

TEST_F(ParamBase, QuaternionIsNormalisedAndNeverSetFromPanels) {
    using Quat = CParamBaseTemplate<CVectorQuat, CNonDualParam<CVectorQuat>>;
    Quat q(kPid, kCPLWritable, CVectorQuat(0, 0, 0, 1), "");
    q = CVectorQuat(2, 0, 0, 0);
    EXPECT_EQ(q.hcGetVal(), CVectorQuat(1, 0, 0, 0));
    // Slightly off unit length but close enough to be stored untouched, so tiny rounding errors do
    // not alter the value.
    const float s = 1.000002f;
    q = CVectorQuat(0, 0, 0, s);
    EXPECT_EQ(q.hcGetVal(), CVectorQuat(0, 0, 0, s));  // within the tolerance
    // What cannot be normalised becomes the identity, never NaN.
    for (const CVectorQuat& bad : {CVectorQuat(0, 0, 0, 0), CVectorQuat(std::nanf(""), 0, 0, 1),
                                   CVectorQuat(0, 0, std::numeric_limits<float>::infinity(), 0)}) {
        // Starting from another rotation proves that the identity comes from the bad value and is
        // not left over from the previous pass.
        q = CVectorQuat(1, 0, 0, 0);
        q = bad;
        EXPECT_EQ(q.hcGetVal(), CVectorQuat(0, 0, 0, 1));
    }
    EXPECT_EQ(q.getDataSize(), 20u);
    EXPECT_EQ(q.getRange(), CVectorQuat(0, 0, 0, 1));

    auto m = message(kCpl2Absolute, 1.0f);
    const uint32_t sets = q.getSetCount();
    EXPECT_EQ(q.setAbs(m), kCPLSetUnsupported);
    EXPECT_EQ(q.setRel(m), kCPLSetUnsupported);
    EXPECT_EQ(q.setDetent(m), kCPLSetUnsupported);
    EXPECT_EQ(q.setToFactoryDefault(m), kCPLSetUnsupported);
    EXPECT_EQ(q.setToggle(m), kCPLSetUnsupported);
    // A refused message must not count as a set.
    EXPECT_EQ(q.getSetCount(), sets);
    char buf[64];
    CParamServiceRqst r(kPid, 0x102, &q);
    r.setIssBuf(buf, sizeof buf);
    // Even a forced check issues nothing for a quaternion.
    EXPECT_EQ(q.isDifferent(r, 1), 0);
}

}  // namespace param_base_template_test
