// A parameter's change mark: every store that leaves another value moves
// it, whatever the store; a store of the same value moves nothing, and a
// copy is not marked with its source's mark.
#include "api/cpi/ParamChangeMark.h"

#include <gtest/gtest.h>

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

TEST_F(ParamChangeMark, EveryKindOfStoreThatChangesTheValueMovesTheMark) {
    CParamTemplate<float> p(kPid, kCPLWritable, 0.5f, 0.0f, 1.0f, "");
    CParamTemplate<float> other(kPid, kCPLWritable, 0.25f, 0.0f, 1.0f, "");
    CParamChangeMark mark;
    p.setChangeMark(&mark);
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
        const uint32_t g = mark.generation();
        s.run();
        ASSERT_NE(p.getVal(), before) << s.store << " moved nothing";
        EXPECT_NE(mark.generation(), g) << s.store;
    }

    // The same value stored again, however, leaves the mark.
    const uint32_t g = mark.generation();
    p = p.getVal();
    p.setValWithNoModAll(p.getVal());
    auto same = message(kCpl2Absolute, p.getVal());
    p.setAbs(same);
    EXPECT_EQ(mark.generation(), g);

    // A copy made from a marked parameter moves no mark of its own, nor its
    // source's.
    CParamTemplate<float> copy(p);
    const uint32_t before = mark.generation();
    copy = 0.05f;
    EXPECT_EQ(copy.changeMark(), nullptr);
    EXPECT_EQ(mark.generation(), before);
}

TEST_F(ParamChangeMark, ASignedZeroCountsAsAChangeAndANaNNotEachTime) {
    CParamTemplate<float> p(kPid, kCPLWritable, 0.0f, -1.0f, 1.0f, "");
    CParamChangeMark mark;
    p.setChangeMark(&mark);
    const uint32_t g = mark.generation();
    p.setValWithoutConstraint(-0.0f);
    EXPECT_NE(mark.generation(), g);
    p.setValWithoutConstraint(std::numeric_limits<float>::quiet_NaN());
    const uint32_t nan = mark.generation();
    p.setValWithoutConstraint(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(mark.generation(), nan);
}

TEST_F(ParamChangeMark, SimpleParametersMoveTheMarkOnAFlagAndAText) {
    CParamBool b(kPid, kCPLWritable, false, "");
    CParamString text(kPid, kCPLWritable, "one", "");
    CParamChangeMark mark;
    b.setChangeMark(&mark);
    text.setChangeMark(&mark);
    uint32_t g = mark.generation();
    b = CBoolean(true);
    EXPECT_NE(mark.generation(), g);
    g = mark.generation();
    b.setValWithNoModAll(CBoolean(true));
    EXPECT_EQ(mark.generation(), g);
    g = mark.generation();
    text = std::string("two");
    EXPECT_NE(mark.generation(), g);
    g = mark.generation();
    text = std::string("two");
    EXPECT_EQ(mark.generation(), g);
}

}  // namespace param_change_mark_test
