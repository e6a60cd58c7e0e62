/*
 * Checks two static calculations against tables of cases: splitting an aux output number into
 * board, selector and channel, and finding the output delay for a reference.
 */
#include "frame/api/HardwareSupport/FiAuxOutput.h"

#include <gtest/gtest.h>

namespace fi_aux_output_test {

namespace {

TEST(FiAuxOutput, OutputSelectors) {
    struct Case {
        unsigned short output;
        bool ok;
        int board, selector, channel;
    };
    // Outputs count from 1, with 16 to a board and 8 to a selector: 16 has index 15, giving board
    // 0, selector 1, channel 7. The refused 65 and 96 set the results to 0, while 0 and 97 leave
    // them untouched.
    const Case cases[] = {{1, true, 0, 0, 0},  {16, true, 0, 1, 7},  {17, true, 1, 0, 0},
                          {64, true, 3, 1, 7}, {65, false, 0, 0, 0}, {96, false, 0, 0, 0},
                          {0, false, 9, 9, 9}, {97, false, 9, 9, 9}};
    for (const Case& c : cases) {
        // Starting at 9 tells a result that was left alone from one that was set to 0.
        int board = 9, selector = 9, channel = 9;
        EXPECT_EQ(CFiAuxOutput::getAuxSelectors(c.output, board, selector, channel), c.ok)
            << c.output;
        EXPECT_EQ(board, c.board) << c.output;
        EXPECT_EQ(selector, c.selector) << c.output;
        EXPECT_EQ(channel, c.channel) << c.output;
    }
}

TEST(FiAuxOutput, OutputDelayByReference) {
    struct Case {
        int refType, frameRate, mode;
        uint16_t delay;
    };
    // Mode varies in the rows of type 3 alone. The unlisted type 9 gets the same delays as type 2.
    const Case cases[] = {
        {0, 60, -1, 741},  {1, 50, -1, 744},  {2, 60, -1, 1500}, {2, 50, -1, 1665},
        {3, 60, 8, 1775},  {3, 50, 7, 1995},  {3, 48, 13, 2050}, {3, 50, 18, 3990},
        {3, 60, 19, 3550}, {9, 50, -1, 1665}, {9, 60, -1, 1500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFiAuxOutput::calculateDelayFromResolution(c.refType, c.frameRate, c.mode),
                  c.delay)
            << c.refType << " " << c.frameRate << " " << c.mode;
}

}  // namespace

}  // namespace fi_aux_output_test
