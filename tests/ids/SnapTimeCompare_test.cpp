/*
 * Checks comparisons with a plain float on the left of a CEMemSnapTime, which must work in whole
 * milliseconds too.
 */
#include "ids/SnapTimeCompare.h"

#include <gtest/gtest.h>

namespace snap_time_compare_test {

TEST(SnapTimeCompare, SnapTimesCompareToTheMillisecond) {
    struct Case {
        float time, snap;
        bool ge, le;
    } cases[] = {
        {1.0004f, 1.0f, true, true},
        {1.0006f, 1.0f, true, false},
        {0.9994f, 1.0f, false, true},
        {0.0f, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.time >= CEMemSnapTime(c.snap), c.ge) << c.time;
        EXPECT_EQ(c.time <= CEMemSnapTime(c.snap), c.le) << c.time;
    }
    EXPECT_EQ(CEMemSnapTime::round(1.0004f), 1000);
    EXPECT_EQ(CEMemSnapTime::round(1.0006f), 1001);
}

}  // namespace snap_time_compare_test
