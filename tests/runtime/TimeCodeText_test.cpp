#include "runtime/TimeCodeText.h"

#include <gtest/gtest.h>

#include "runtime/TimeCode.h"

TEST(TimeCodeText, TimecodeText) {
    CTimeCode tc(1, 2, 3, 4, 0, kTCFrameRate25, kTCNonDropFrame, false);
    EXPECT_EQ(outTimecode(tc), " 01:02:03.04");
}
