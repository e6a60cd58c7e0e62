/*
 * Checks the conversion of screen coordinates to pixels and lines for each picture format, and the
 * picture sizes and edge constants that go with them.
 */
#include "frame/api/vorquillaHAL/ScreenUnits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace screen_units_test {

namespace {

uint32_t bitsOf(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(ScreenUnits, CoordinatesToPixelsAndLines) {
    struct Case {
        int got;
        int expected;
    };
    // The origin is the middle of the picture, x grows to the right and y upwards while lines
    // count down. In 1080i a unit is 59 pixels, so x = 16 gives 960 + 16 * 59 = 1904. Lines there
    // are those of one field, 29.5 a unit: y = 9 gives 5 and y = -9 gives 536. 720p counts whole
    // frames, hence 360 in the middle.
    const Case cases[] = {
        {hd1080i::ScreenUnits2Lines(0)(), 270},    {hd1080i::ScreenUnits2Pixels(0)(), 960},
        {hd1080i::ScreenUnits2Lines(9)(), 5},      {hd1080i::ScreenUnits2Lines(-9)(), 536},
        {hd1080i::ScreenUnits2Pixels(16)(), 1904}, {hd1080i::ScreenUnits2Pixels(-16)(), 16},
        {hd720p::ScreenUnits2Lines(0)(), 360},     {hd720p::ScreenUnits2Pixels(0)(), 640},
        {sd625i::ScreenUnits2Lines(0)(), 144},     {wide625i::ScreenUnits2Lines(0)(), 144},
        {sd525i::ScreenUnits2Lines(0)(), 122},     {wide525i::ScreenUnits2Lines(0)(), 122},
        {sd625i::ScreenUnits2Pixels(0)(), 360},    {sd525i::ScreenUnits2Pixels(0)(), 360},
        {wide625i::ScreenUnits2Pixels(0)(), 360},  {wide525i::ScreenUnits2Pixels(0)(), 360},
        {sd625i::ScreenUnits2Pixels(4)(), 705},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << i;
    // Streaming a converter prints the same number that calling it returns.
    std::ostringstream out;
    out << hd1080i::ScreenUnits2Pixels(16) << " " << hd1080i::ScreenUnits2Lines(-9);
    EXPECT_EQ(out.str(), "1904 536");
}

TEST(ScreenUnits, PictureSizesAndEdges) {
    EXPECT_EQ(hd1080i::ScreenUnits2Pixels::DPMPixelsPerLine(), 1919.0f);
    EXPECT_EQ(hd1080i::ScreenUnits2Lines::cleanLinesPerFrame(), 1062.0f);
    EXPECT_EQ(sd625i::ScreenUnits2Pixels::DPMPixelsPerLine(), 689.0f);
    EXPECT_EQ(wide525i::ScreenUnits2Lines::DPMLinesPerFrame(), 479.0f);
    EXPECT_EQ(hd720p::ScreenUnits2Pixels::productionPixelsPerLine(), 1280.0f);
    // Compared bit by bit, so a change in the last place is caught; EXPECT_FLOAT_EQ below allows a
    // few such steps.
    EXPECT_EQ(bitsOf(kScreenUnits::Max525Top), 0x40426667u);
    EXPECT_EQ(bitsOf(kScreenUnits::Max625Top), 0x4043646Au);
    EXPECT_EQ(bitsOf(kScreenUnits::Max720Top), 0x4113B13Cu);
    EXPECT_EQ(kScreenUnits::Clean4X3Left, -4.0f);
    EXPECT_FLOAT_EQ(kScreenUnits::Max1080Bottom, -9.152542f);
    EXPECT_FLOAT_EQ(kScreenUnits::Wide625Right, 16.695652f);
}

}  // namespace

}  // namespace screen_units_test
