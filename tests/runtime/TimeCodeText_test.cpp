/*
 * Checks the text of a 25 frame timecode with field 0: a leading space, then 01:02:03.04.
 */
#include "runtime/TimeCodeText.h"

#include <gtest/gtest.h>

#include "runtime/TimeCode.h"

namespace time_code_text_test {

TEST(TimeCodeText, TimecodeText) {
    CTimeCode tc(1, 2, 3, 4, 0, kTCFrameRate25, kTCNonDropFrame, false);
    EXPECT_EQ(outTimecode(tc), " 01:02:03.04");
}

}  // namespace time_code_text_test
