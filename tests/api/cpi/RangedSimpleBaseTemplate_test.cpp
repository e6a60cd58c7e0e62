/*
 * Covers ranged booleans and text, whose constrain hands back its argument whatever the range, and
 * shows that assignment counts as a write while copy construction carries the tracking over.
 */
#include "api/cpi/RangedSimpleBaseTemplate.h"

#include <gtest/gtest.h>

namespace ranged_simple_base_template_test {

namespace {
using RangedText = CRangedSimpleBaseTemplate<std::string, CNonDualParam<std::string>>;
using RangedBool = CRangedSimpleBaseTemplate<CBoolean, CNonDualParam<CBoolean>>;
}  // namespace

TEST(CRangedSimpleBaseTemplate, ConstrainIsIdentity) {
    RangedBool b(kbFALSE);
    EXPECT_EQ(b.constrain(kbTRUE), kbTRUE);
    EXPECT_EQ(b.constrain(kbFALSE), kbFALSE);
    RangedText t("x");
    for (const char* s : {"", "abc", "x"}) {
        EXPECT_EQ(t.constrain(s), s);
    }
}

TEST(CRangedSimpleBaseTemplate, CopyAssignmentCountsOneWrite) {
    RangedText src("a");
    ASSERT_EQ(src.getSetCount(), 0u);
    RangedText dst("b");
    // src has no writes of its own, so the count of one comes from the assignment itself.
    dst = src;
    EXPECT_EQ(dst.hcGetVal(), "a");
    EXPECT_EQ(dst.getSetCount(), 1u);
    EXPECT_TRUE(dst.setChange("a"));

    RangedText t("same");
    t = std::string("same");
    EXPECT_EQ(t.getSetCount(), 1u);

    // The copy constructor takes the state as it is.
    RangedText counted("c");
    counted.setVal("d");
    // Closes the period, leaving a count of zero and a set latch. A copy that counted as a write
    // would show one instead.
    counted.setChange("d");
    RangedText copied(counted);
    EXPECT_EQ(copied.hcGetVal(), "d");
    EXPECT_EQ(copied.getSetCount(), 0u);
    EXPECT_TRUE(copied.hasChanged());
}

}  // namespace ranged_simple_base_template_test
