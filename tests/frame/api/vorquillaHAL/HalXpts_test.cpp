/*
 * Checks crosspoint routing in two layers. cHalXpts maps 1-based source and destination numbers
 * through the wiring tables of the small or the large frame and writes the result as a word of the
 * "XptImage" register image, while CXptServices takes raw word indices. The tests read the image
 * directly at the index that xptFromOutputNumber gives. The image is shared, so routes set by one
 * test are still there in the next.
 */
#include "frame/api/vorquillaHAL/HalXpts.h"

#include <gtest/gtest.h>

#include <set>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiXptIO.h"

namespace hal_xpts_test {

namespace {

// Makes the image only when the registry has none, so later calls return the same words with their
// earlier contents.
uint16_t* image() {
    if (!CFPGA_IOServices::imageGet("XptImage"))
        CFiXptIO::createImage();
    return CFPGA_IOServices::imageGet("XptImage")->memory;
}

TEST(HalXpts, TheWiringTablesKeepTheBoardsProperties) {
    for (bool large : {false, true}) {
        const cHalXpts::Table& in = cHalXpts::inputTable(large);
        const cHalXpts::Table& out = cHalXpts::outputTable(large);
        std::set<uint16_t> outputs, inputs;
        // Source and destination numbers start at 1 and the tables at 0, hence n - 1 throughout.
        for (int n = 1; n <= 288; ++n) {
            // Unwired destinations share the one kNotConnected mark, so they are left out;
            // counting them would break the uniqueness check.
            if (out[n - 1] != cHalXpts::kNotConnected) {
                EXPECT_TRUE(outputs.insert(out[n - 1]).second) << large << " dst " << n;
            }
            // Inputs may repeat: on the small chip sources 65 and 193 both give 99.
            inputs.insert(in[n - 1]);
        }
        EXPECT_EQ(outputs.size(), large ? 288u : 144u);
        // The small chip: 140 wired sources plus the parking input.
        EXPECT_EQ(inputs.size(), large ? 288u : 141u);
    }
    const uint16_t smallIn[] = {18, 26, 34, 42, 50, 58, 66, 74};
    const uint16_t smallOut[] = {66, 48, 36, 30, 12, 0, 20, 21};
    const uint16_t largeIn[] = {4, 16, 28, 40, 52, 64, 88, 100};
    const uint16_t largeOut[] = {122, 86, 62, 56, 38, 26, 20, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cHalXpts::inputTable(false)[i], smallIn[i]);
        EXPECT_EQ(cHalXpts::outputTable(false)[i], smallOut[i]);
        EXPECT_EQ(cHalXpts::inputTable(true)[i], largeIn[i]);
        EXPECT_EQ(cHalXpts::outputTable(true)[i], largeOut[i]);
    }
    EXPECT_EQ(cHalXpts::inputTable(false)[193 - 1], 99);
    EXPECT_EQ(cHalXpts::inputTable(true)[193 - 1], 169);
    EXPECT_EQ(cHalXpts::inputTable(false)[194 - 1], 91);
    EXPECT_EQ(cHalXpts::inputTable(true)[194 - 1], 157);
    EXPECT_EQ(cHalXpts::inputTable(false)[65 - 1], 99);  // not wired on the small frame
}

TEST(HalXpts, SmallFrameRoutesAndRefusals) {
    uint16_t* words = image();
    cHalXpts xpts(false);
    // Destination 5 is word 12 on the small frame. It is cleared first so that the 18 found below,
    // the input of source 1, must come from this route.
    words[12] = 0;
    EXPECT_TRUE(xpts.setInputToOutput(1, 5));
    EXPECT_EQ(words[12], 18);
    EXPECT_FALSE(xpts.setInputToOutput(1, 40));  // not wired
    // 175 is written; its mirror 267 is not wired on the small frame.
    const uint16_t out175 = xpts.xptFromOutputNumber(175);
    EXPECT_TRUE(xpts.setInputToOutput(10, 175));
    EXPECT_EQ(words[out175], xpts.xptFromInputNumber(10));
    EXPECT_EQ(xpts.xptFromOutputNumber(267), cHalXpts::kNotConnected);
    EXPECT_FALSE(xpts.setInputToOutput(1, 270));
    // 0 and 289 lie just outside 1 to 288. Destination 5 is wired, so it is the source that gets
    // these refused.
    for (unsigned short bad : {0, 289})
        EXPECT_FALSE(xpts.setInputToOutput(bad, 5));
    EXPECT_FALSE(xpts.setInputToOutput(1, 0));
    EXPECT_FALSE(xpts.setInputToOutput(1, 289));
}

TEST(HalXpts, LargeFrameMirrorsAndDedicatedDestinations) {
    uint16_t* words = image();
    cHalXpts xpts(true);
    EXPECT_TRUE(xpts.setInputToOutput(10, 175));
    // One set reaches two words: destination 175 and its mirror 267 both carry source 10.
    EXPECT_EQ(words[xpts.xptFromOutputNumber(175)], xpts.xptFromInputNumber(10));
    EXPECT_EQ(words[xpts.xptFromOutputNumber(267)], xpts.xptFromInputNumber(10));
    // 265-282 only follow: a direct set changes nothing.
    const uint16_t before = words[xpts.xptFromOutputNumber(270)];
    EXPECT_FALSE(xpts.setInputToOutput(1, 270));
    EXPECT_EQ(words[xpts.xptFromOutputNumber(270)], before);
    // 283-288 carry source 194 whatever is asked, even no source.
    for (unsigned short dst = 283; dst <= 288; ++dst) {
        // Source 0 is refused for an ordinary destination but accepted here, because the request
        // is replaced by source 194, whose large-frame input is 157.
        EXPECT_TRUE(xpts.setInputToOutput(dst == 283 ? 0 : 5, dst));
        EXPECT_EQ(words[xpts.xptFromOutputNumber(dst)], 157) << dst;
    }
    EXPECT_TRUE(xpts.setInputToOutput(1, 1));
    EXPECT_EQ(words[122], 4);
}

TEST(HalXpts, AWordPastTheImageIsRefused) {
    // Called for its effect alone: the image has to exist before the services open on it.
    image();
    CXptServices open;
    EXPECT_EQ(open.words(), 288);
    // Words count from 0 here, so with 288 words the last index is 287.
    EXPECT_FALSE(open.setXpoint(1, 288));
    EXPECT_TRUE(open.setXpoint(1, 287));
}

}  // namespace

}  // namespace hal_xpts_test
