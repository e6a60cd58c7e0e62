// A parameter's change mark: every store that leaves another value sets
// it, whatever the store; a store of the same value sets nothing, and a
// copy does not set its source's mark.
#include "api/cpi/ParamChangeMark.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "api/cpi/ParamTemplate.h"
#include "api/cpi/ParamTypes.h"
#include "ids/PidMap.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"

namespace param_change_mark_test {

namespace {

constexpr unsigned short kPid = kPIDKeyerOpacity;

CPISetData message(eCpl2SetType type, float v) {
    CPISetData m(static_cast<PIDType>(kPid), 0x102, type, true);
    m.setVal(v);
    return m;
}

class ParamChangeMark : public testing::Test {
protected:
    void SetUp() override {
        gCPIDisplayErrors = false;
        gCPIDisplaySetMessage = false;
        gCPIDisplayAssignments = false;
    }
    void TearDown() override { gCPIDisplayErrors = true; }
};

}  // namespace

TEST_F(ParamChangeMark, EveryKindOfStoreThatChangesTheValueSetsTheMark) {
    CParamTemplate<float> p(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamTemplate<float> other(kPid, kCPLWritable, 0.25f, 0.0f, 1.0f, "");
    CParamChangeMark mark;
    p.setChangeMark(&mark);
    EXPECT_TRUE(mark.take()) << "a new mark builds once";
    EXPECT_FALSE(mark.take());
    const struct {
        const char* store;
        std::function<void()> run;
    } stores[] = {
        {"a panel's absolute set", [&] { auto m = message(kCpl2Absolute, 0.9f); p.setAbs(m); }},
        {"a panel's relative set", [&] { auto m = message(kCpl2Relative, -0.2f); p.setRel(m); }},
        {"a panel's factory default", [&] { auto m = message(kCpl2Default, 0.0f); p.setToFactoryDefault(m); }},
        {"an assignment", [&] { p = 0.1f; }},
        {"the store that counts no change", [&] { p.setValWithNoModAll(0.2f); }},
        {"a store without the constraint", [&] { p.setValWithoutConstraint(0.3f); }},
        {"arithmetic", [&] { p += other; }},
        {"a copy of another parameter", [&] { p.copy(other); }},
        {"the base default", [&] { p.setToDefault(); }},
    };
    for (const auto& s : stores) {
        const float before = p.getVal();
        s.run();
        ASSERT_NE(p.getVal(), before) << s.store << " moved nothing";
        EXPECT_TRUE(mark.take()) << s.store;
        EXPECT_FALSE(mark.take()) << s.store;
    }

    // The same value stored again, however, leaves the mark.
    p = p.getVal();
    p.setValWithNoModAll(p.getVal());
    auto same = message(kCpl2Absolute, p.getVal());
    p.setAbs(same);
    EXPECT_FALSE(mark.take());

    // A copy made from a marked parameter moves no mark of its own, nor its
    // source's.
    CParamTemplate<float> copy(p);
    copy = 0.05f;
    EXPECT_EQ(copy.changeMark(), nullptr);
    EXPECT_FALSE(mark.take());
}

TEST_F(ParamChangeMark, ASignedZeroCountsAsAChangeAndANaNNotEachTime) {
    CParamTemplate<float> p(kPid, kCPLWritable, 0.0f, -1.0f, 1.0f, "");
    CParamChangeMark mark;
    p.setChangeMark(&mark);
    mark.take();
    p.setValWithoutConstraint(-0.0f);
    EXPECT_TRUE(mark.take());
    p.setValWithoutConstraint(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(mark.take());
    p.setValWithoutConstraint(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(mark.take());
}

TEST_F(ParamChangeMark, SimpleParametersSetTheMarkOnAFlagAndAText) {
    CParamBool b(kPid, kCPLWritable, false, "");
    CParamString text(kPid, kCPLWritable, "one", "");
    CParamChangeMark mark;
    b.setChangeMark(&mark);
    text.setChangeMark(&mark);
    mark.take();
    b = CBoolean(true);
    EXPECT_TRUE(mark.take());
    b.setValWithNoModAll(CBoolean(true));
    EXPECT_FALSE(mark.take());
    text = std::string("two");
    EXPECT_TRUE(mark.take());
    text = std::string("two");
    EXPECT_FALSE(mark.take());
}

// A value marked with a bit of its own sets the mark, moves its counts and
// sets its bit among the moved values, which a take of them clears; the
// same value stored sets neither, and a value without a bit sets none.
TEST_F(ParamChangeMark, AValuesBitIsSetWithTheMarkAndClearedByItsTake) {
    CParamTemplate<float> low(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamTemplate<float> high(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamTemplate<float> plain(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamChangeMark mark;
    std::atomic<uint32_t> count{0}, walk{0};
    mark.alsoCount(&count);
    mark.alsoCountWalk(&walk);
    low.setChangeMark(&mark, 3);
    high.setChangeMark(&mark, 127);
    plain.setChangeMark(&mark);
    mark.take();
    uint64_t moved[2] = {1, 1};
    mark.takeMovedValues(moved);
    EXPECT_EQ(moved[0] | moved[1], 0u);

    low = 0.25f;
    EXPECT_TRUE(mark.valueMoved(3));
    EXPECT_FALSE(mark.valueMoved(127));
    high = 0.75f;
    EXPECT_EQ(count.load(), 2u);
    EXPECT_EQ(walk.load(), 2u);
    EXPECT_TRUE(mark.take());
    mark.takeMovedValues(moved);
    EXPECT_EQ(moved[0], uint64_t{1} << 3);
    EXPECT_EQ(moved[1], uint64_t{1} << 63);
    EXPECT_FALSE(mark.valueMoved(3));
    mark.takeMovedValues(moved);
    EXPECT_EQ(moved[0] | moved[1], 0u) << "a take clears them";

    low = 0.25f;
    EXPECT_FALSE(mark.take());
    plain = 0.125f;
    EXPECT_TRUE(mark.take());
    mark.takeMovedValues(moved);
    EXPECT_EQ(moved[0] | moved[1], 0u) << "a value without a bit set one";
}

// A value count moves with the values it names only, as well as the mark
// and its other counts; the mark's other values leave it.
TEST_F(ParamChangeMark, AValueCountMovesOnlyWithTheValuesItNames) {
    CParamTemplate<float> named(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamTemplate<float> other(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamTemplate<float> plain(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamTemplate<float> high(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamChangeMark mark;
    std::atomic<uint32_t> count{0}, walk{0}, first{0}, second{0};
    mark.alsoCount(&count);
    mark.alsoCountWalk(&walk);
    const CParamChangeMark::ValueCounts counts = {{&first, uint64_t{1} << 2},
                                                  {&second, (uint64_t{1} << 2) | (uint64_t{1} << 5)}};
    mark.alsoCountValues(&counts);
    named.setChangeMark(&mark, 2);
    other.setChangeMark(&mark, 5);
    plain.setChangeMark(&mark);
    high.setChangeMark(&mark, 66);
    mark.take();

    named = 0.25f;
    EXPECT_EQ(first.load(), 1u);
    EXPECT_EQ(second.load(), 1u);
    named = 0.25f;
    EXPECT_EQ(first.load(), 1u) << "the same value stored moved it";
    other = 0.75f;
    EXPECT_EQ(first.load(), 1u);
    EXPECT_EQ(second.load(), 2u);
    plain = 0.125f;
    high = 0.625f;
    EXPECT_EQ(first.load(), 1u) << "a value it does not name moved it";
    EXPECT_EQ(second.load(), 2u);
    EXPECT_EQ(count.load(), 4u) << "every change still moves the mark's counts";
    EXPECT_EQ(walk.load(), 4u);
    EXPECT_TRUE(mark.take());
}

}  // namespace param_change_mark_test
