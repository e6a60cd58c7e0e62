/*
 * Checks parameters with a range: which constructor argument lands in which field, and when the
 * range is applied. A factory default is stored as given and clamped only when it becomes the
 * value, which the result code then reports. The dual form holds two sets of default, minimum and
 * maximum, and its selection says which set the getters, resets and clamping use.
 */
#include "api/cpi/ParamTemplate.h"

#include <gtest/gtest.h>

#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"

namespace param_template_test {

namespace {
constexpr unsigned short kPid = kPIDKeyerOpacity;
}

TEST(CParamTemplate, ConstructorValuesLandInTheirFields) {
    // The default is not checked against the range.
    CParamTemplate<short> outside(kPid, kCPLWritable, 20, 0, 10, "");
    EXPECT_EQ(outside.hcGetVal(), 20);
    EXPECT_EQ(outside.getMin(), 0);
    EXPECT_EQ(outside.getMax(), 10);
    EXPECT_EQ(outside.getDefault(), 20);
    EXPECT_EQ(outside.getFactoryDefault(), 20);
    EXPECT_EQ(outside.getDataType(), kCplUndefined);

    // In this form the order is value, default, minimum, maximum.
    CParamTemplate<float> initial(kPid, kCPLWritable, 0.25f, 0.5f, 0.0f, 1.0f, "");
    EXPECT_EQ(initial.hcGetVal(), 0.25f);
    EXPECT_EQ(initial.getDefault(), 0.5f);
    EXPECT_TRUE(initial.valueIsFactoryDefault());  // compares with the value given first

    // With a value alone, minimum and maximum both take it, so the range is the single point 7.
    CParamTemplate<unsigned long> one(kPid, kCPLWritable, 7ul, "");
    EXPECT_EQ(one.getMin(), 7ul);
    EXPECT_EQ(one.getMax(), 7ul);
}

TEST(CParamTemplate, FactoryDefaultMovesWithoutClamping) {
    gCPIDisplayErrors = false;
    CParamTemplate<short> p(kPid, kCPLWritable, 5, 0, 10, "");
    p.setFactoryDefault(42);
    EXPECT_EQ(p.getFactoryDefault(), 42);
    EXPECT_EQ(p.hcGetVal(), 5);
    CPISetData m(static_cast<PIDType>(kPid), 0x102, kCpl2Default, true);
    // The stored 42 is above the maximum, so the value becomes 10 and the result says it was
    // constrained.
    EXPECT_EQ(p.setToFactoryDefault(m), kCPLSetConstrained);
    EXPECT_EQ(p.hcGetVal(), 10);
    p.setToFileOpsDefault();
    // This returns to the 5 given at construction, not to the moved factory default.
    EXPECT_EQ(p.hcGetVal(), 5);
    EXPECT_TRUE(p.valueIsFactoryDefault());
}

TEST(CDualParamTemplate, TwoSetsOneInForce) {
    gCPIDisplayErrors = false;
    // Default, minimum and maximum of set 1, then the same three for set 2.
    CDualParamTemplate<float> d(kPid, kCPLWritable, 1.0f, 0.0f, 2.0f, 0.5f, 0.0f, 1.0f, "");
    EXPECT_EQ(d.hcGetVal(), 1.0f);
    EXPECT_FALSE(d.is2Selected());
    EXPECT_EQ(d.getMax(), 2.0f);
    EXPECT_EQ(d.getFactoryDefault(), 1.0f);
    d.set2Selected(true);
    EXPECT_EQ(d.hcGetVal(), 1.0f);  // the value stays until someone sets it
    EXPECT_EQ(d.getMax(), 1.0f);
    EXPECT_EQ(d.getFactoryDefault(), 0.5f);

    d.setFactoryDefault1(1.75f);  // set 1, whatever the selection
    EXPECT_EQ(d.getFactoryDefault1(), 1.75f);
    EXPECT_EQ(d.getFactoryDefault(), 0.5f);
    d.setFactoryDefault(3.0f);  // the set in force, unclamped
    EXPECT_EQ(d.getFactoryDefault2(), 3.0f);

    CPISetData m(static_cast<PIDType>(kPid), 0x102, kCpl2Default, true);
    // Set 2 is in force, so its default of 3.0 is cut to its maximum of 1.0.
    EXPECT_EQ(d.setToFactoryDefault(m), kCPLSetConstrained);
    EXPECT_EQ(d.hcGetVal(), 1.0f);
    d.set2Selected(false);
    // Set 1 has 1.75 within its 0 to 2, so nothing is cut.
    EXPECT_EQ(d.setToFactoryDefault(m), kCPLSetSuccess);
    EXPECT_EQ(d.hcGetVal(), 1.75f);

    // Through the constraint interface the dual parameter's own rule applies.
    CParamConstrainIF<float>* ifc = &d;
    // Set 1 is in force again and cuts 5.0 to 2.0; under set 2 the limit would be 1.0.
    EXPECT_EQ(ifc->constrain(5.0f), 2.0f);
}

}  // namespace param_template_test
