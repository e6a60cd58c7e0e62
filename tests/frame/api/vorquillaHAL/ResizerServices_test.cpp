/*
 * Checks how CResizerServices turns sizes, positions, crops and filters into register words and
 * how those reach the hardware image. Setters fill slots of a pipeline; for each field the
 * pipeline is rotated, the setters run, and a copy moves the outcome into the resizer's block.
 * Switching on is delayed on that path and switching off is not. The tests of single words read
 * them with no copy made, while the last two run whole fields and look at the block itself. The
 * images are shared by all tests here and are not reset between them.
 */
#include "frame/api/vorquillaHAL/ResizerServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "frame/api/HardwareSupport/FiVorqMeVP.h"

namespace resizer_services_test {

namespace {

constexpr int k1080i = 0x400;
constexpr int k720p = 0x421;
constexpr int k625_4x3 = 0x002;

// Copies the bytes out instead of casting the pointer, which avoids alignment and aliasing trouble
// at any offset. The value is in the host's byte order.
uint16_t at16(const uint8_t* p, unsigned offset) {
    uint16_t v = 0;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}
uint32_t at32(const uint8_t* p, unsigned offset) {
    uint32_t v = 0;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

class ResizerServicesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int vp = 0; vp < 3; ++vp)
            CFiVorqMeVP::createImage(kPhysicalMEId_MEB1, vp);
    }
};

TEST_F(ResizerServicesTest, EachResizerHasItsBlock) {
    // The second argument is 0 for a keyer and 1 for a background, and the third is the number
    // from 0 to 5. Number 6 is one too far and gets no block.
    CResizerServices k0(kPhysicalMEId_MEB1, 0, 0), k3(kPhysicalMEId_MEB1, 0, 3),
        b5(kPhysicalMEId_MEB1, 1, 5), none(kPhysicalMEId_MEB1, 0, 6);
    ASSERT_TRUE(k0.hasBlock());
    ASSERT_TRUE(k3.hasBlock());
    ASSERT_TRUE(b5.hasBlock());
    EXPECT_FALSE(none.hasBlock());
    // Keyers 2 and 3 share the second image; backgrounds follow the keyers.
    CResizerServices k2(kPhysicalMEId_MEB1, 0, 2), b3(kPhysicalMEId_MEB1, 1, 3);
    // Blocks are 128 bytes apart: keyer 3 is one step after keyer 2, and background 3 is three
    // steps after it in the same image.
    EXPECT_EQ(k3.block() - k2.block(), 128);
    EXPECT_EQ(b3.block() - k2.block(), 384);
    // Without a block nothing but the filter is written.
    none.setResizerState(true);
    none.setResizerFiltering(0.5, 0.5, 0);
    // The state call wrote nothing even into the slot. The filter call did: 10922 is the centre
    // tap for half size.
    EXPECT_EQ(at16(none.slot(2), CResizerServices::kRegOn), 0);
    EXPECT_EQ(at16(none.slot(0), 0x72), 10922);
}

TEST_F(ResizerServicesTest, SizeAndOffsetWords) {
    struct Case {
        double value;
        long base, shift, maxExponent;
        bool overflow;
        long mantissa;
        short exponent;
    };
    // The mantissa is the value divided by 2^exponent and multiplied by 2^shift, with the smallest
    // exponent that brings the value below 2^base. 500 with base 3 needs 6 halvings to 7.8125, and
    // 7.8125 * 16384 = 128000 = 0x1F400. The limit itself is already too large: 8192 with base 13
    // becomes 4096 with exponent 1. 262144 would need exponent 6, one over its maximum of 5, so it
    // overflows.
    const Case cases[] = {
        {1.0, 3, 14, 7, false, 0x4000, 0},    {2.0, 3, 14, 7, false, 0x8000, 0},
        {4.0, 3, 14, 7, false, 0x10000, 0},   {0.5, 3, 14, 7, false, 0x2000, 0},
        {500.0, 3, 14, 7, false, 0x1F400, 6}, {100.0, 13, 4, 5, false, 0x640, 0},
        {-100.0, 13, 4, 5, false, -1600, 0},  {8192.0, 13, 4, 5, false, 65536, 1},
        {262144.0, 13, 4, 5, true, 0, 0},
    };
    for (const Case& c : cases) {
        long mantissa = 0;
        short exponent = 0;
        const bool overflow = CResizerServices::computeMantissaAndExponent(
            c.value, c.base, c.shift, c.maxExponent, mantissa, exponent);
        EXPECT_EQ(overflow, c.overflow) << c.value;
        // The outputs are compared only when the value fits; after an overflow callers can't count
        // on them.
        if (!c.overflow) {
            EXPECT_EQ(mantissa, c.mantissa) << c.value;
            EXPECT_EQ(exponent, c.exponent) << c.value;
        }
    }

    CResizerServices r(kPhysicalMEId_MEB1, 0, 1);
    r.setLineRateCode(k1080i);
    // The register holds the reciprocal of the size, with 0x4000 for 1.0, so half size gives
    // 0x8000 and double size 0x2000. Size 0 has no reciprocal and gets the word for 500, with
    // exponent 6 placed from bit 20 up.
    const struct {
        double size;
        uint32_t word;
    } sizes[] = {
        {1.0, 0x4000}, {0.5, 0x8000}, {0.25, 0x10000}, {2.0, 0x2000}, {0.0, 0x1F400 | (6u << 20)}};
    for (const auto& s : sizes) {
        r.setResizerTransform(s.size, s.size, 0.0, 0.0, true);
        EXPECT_EQ(r.word32(CResizerServices::kRegXSize), s.word) << s.size;
        EXPECT_EQ(r.word32(CResizerServices::kRegYSize), s.word) << s.size;
        EXPECT_EQ(r.word32(CResizerServices::kRegXOffset), 0u);
    }
    // A positive x gives a negative offset, a positive y a positive one.
    r.setResizerTransform(1.0, 1.0, 1.0, 1.0, true);
    // Bit 17, 0x20000, is the sign of the offset. A y offset of zero would also have that bit
    // clear, which is why the word is checked against 0 as well.
    EXPECT_NE(r.word32(CResizerServices::kRegXOffset) & 0x20000u, 0u);
    EXPECT_EQ(r.word32(CResizerServices::kRegYOffset) & 0x20000u, 0u);
    EXPECT_NE(r.word32(CResizerServices::kRegYOffset), 0u);
    // Too far away, or not valid: every word off-screen.
    for (bool valid : {true, false}) {
        r.setResizerTransform(1.0, 1.0, valid ? 10000.0 : 0.0, 0.0, valid);
        EXPECT_EQ(r.word32(CResizerServices::kRegXSize), 0xD555u);
        EXPECT_EQ(r.word32(CResizerServices::kRegYSize), 0xD555u);
        EXPECT_EQ(r.word32(CResizerServices::kRegXOffset), 0x1001Du);
        EXPECT_EQ(r.word32(CResizerServices::kRegYOffset), 0x8F9Du);
    }
}

TEST_F(ResizerServicesTest, CropEdgesAndSoftness) {
    CResizerServices r(kPhysicalMEId_MEB1, 1, 0);
    r.setLineRateCode(k625_4x3);
    short l, rt, t, b;
    // Results are in sixteenths: 5544 is 346.5 pixels for 4 units, and 3 units at 565/6 lines each
    // are 282.5 lines. Top and bottom are both 3 on purpose, to give a window without height.
    r.convertScreenUnitsToPixelLine(-4.0f, 4.0f, 3.0f, 3.0f, l, rt, t, b);
    EXPECT_EQ(l, -5544);
    EXPECT_EQ(rt, 5544);
    EXPECT_EQ(t, b);  // a collapsed window is not widened
    EXPECT_EQ(t, static_cast<short>(3.0f * (565.0f / 6.0f) * 16.0f));
    r.setLineRateCode(k1080i);
    EXPECT_EQ(r.convertedResizerSoftness(1.0f), 68);
    // Zero and NaN both have to end at the largest word. NaN needs its own care, as converting it
    // to an integer is undefined in C++.
    EXPECT_EQ(r.convertedResizerSoftness(0.0f), 0xFFFF);
    EXPECT_EQ(r.convertedResizerSoftness(std::nanf("")), 0xFFFF);
    r.setLineRateCode(0x3FF & ~3u);  // 1080 with an odd rate still has its counts
    float pixels = 0, lines = 0;
    EXPECT_TRUE(r.pixelLine(pixels, lines));

    r.setLineRateCode(k625_4x3);
    r.setResizerCrop(-4.0f, 4.0f, 3.0f, -3.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    // The edges are stored as signed 16-bit values, so the raw word is cast back to short before
    // it is compared.
    EXPECT_EQ(static_cast<short>(r.word16(0x30)), -5544);
    EXPECT_EQ(static_cast<short>(r.word16(0x32)), 5544);
    EXPECT_EQ(r.word16(0x12), 0);
    r.setResizerBorders(2, -1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(r.word16(0x14), 1);
    // The 1 left by the type 2 border is what shows that this call wrote nothing.
    r.setResizerBorders(0, 0, 0, 0, 0, 0, 0, 0, 0);  // type 0 writes nothing
    EXPECT_EQ(r.word16(0x14), 1);
    r.setResizerBordersColor(-1, 2, -3, 4);
    EXPECT_EQ(static_cast<short>(r.word16(0x50)), -1);
    EXPECT_EQ(static_cast<short>(r.word16(0x54)), -3);
}

// A filter is symmetric, so the file stores its outer taps once and the centre last, and 16384 is
// unity gain. Half size gives 2 * 2731 + 10922 = 16384 for three taps and 2 * (0 + 4096) + 8192 =
// 16384 for five. At a quarter the five taps are 3276 or 3278, since 16384 does not divide by
// five.
TEST_F(ResizerServicesTest, FilterTaps) {
    CResizerServices r(kPhysicalMEId_MEB1, 0, 4);
    const struct {
        int code;
        double size;
        uint16_t taps[10];  // 0x70 ... 0x7E
    } cases[] = {
        // Half size: (4096, 8192, 4096) five-tap; interlaced vertical three-tap.
        {k1080i, 0.5, {2731, 10922, 0, 4096, 8192, 0, 0, 0, 0, 0}},
        // A quarter: equal taps.
        {k720p, 0.25, {5461, 5461, 3276, 3278, 3276, 3276, 3278, 3276, 0, 0}},
        // Three quarters and more pass unfiltered.
        {k720p, 1.0, {0, 16384, 0, 0, 16384, 0, 0, 16384, 0, 0}},
    };
    for (const auto& c : cases) {
        r.setLineRateCode(c.code);
        r.setResizerFiltering(c.size, c.size, 0);
        // The taps are read from slot 0 with no rotation made, so the filter does not go through
        // the delay that switching on does.
        const uint8_t* s = r.slot(0);
        EXPECT_EQ(at16(s, 0x70), c.taps[0]) << c.size;
        EXPECT_EQ(at16(s, 0x72), c.taps[1]) << c.size;
        EXPECT_EQ(at16(s, 0x74), c.taps[2]) << c.size;
        EXPECT_EQ(at16(s, 0x76), c.taps[3]) << c.size;
        EXPECT_EQ(at16(s, 0x78), c.taps[4]) << c.size;
        // The interlaced row leaves its vertical taps at 0 in the table; the values expected are
        // these: an outer tap of 0 and then the three-tap filter.
        if (c.code == k1080i) {
            EXPECT_EQ(at16(s, 0x7A), 0);
            EXPECT_EQ(at16(s, 0x7C), 2731);
            EXPECT_EQ(at16(s, 0x7E), 10922);
        } else {
            EXPECT_EQ(at16(s, 0x7A), c.taps[5]) << c.size;
            EXPECT_EQ(at16(s, 0x7C), c.taps[6]) << c.size;
            EXPECT_EQ(at16(s, 0x7E), c.taps[7]) << c.size;
        }
    }
}

// On after two rotations, off with the next copy.
TEST_F(ResizerServicesTest, ThePipelineDelaysOnAndNotOff) {
    CResizerServices r(kPhysicalMEId_MEB1, 0, 5);
    r.setLineRateCode(k1080i);
    // One field in the order the pipeline needs: rotate, set, copy. Setting before the rotation
    // would put the values a field further on, and nothing is seen in the block until the copy.
    auto field = [&](bool on) {
        r.updateResizerPipeline(2);
        r.setResizerState(on);
        if (on)
            r.setResizerTransform(0.5, 0.5, 0.0, 0.0, true);
        r.setResizerImageFromPipeline();
    };
    field(true);
    EXPECT_EQ(at16(r.block(), CResizerServices::kRegOn), 0);
    field(true);
    EXPECT_EQ(at16(r.block(), CResizerServices::kRegOn), 0);
    field(true);
    // The first field's on has now been through two rotations and arrives, together with the size
    // word 0x8000 for 0.5.
    EXPECT_EQ(at16(r.block(), CResizerServices::kRegOn), 1);
    EXPECT_EQ(at32(r.block(), CResizerServices::kRegXSize), 0x8000u);
    field(false);
    EXPECT_EQ(at16(r.block(), CResizerServices::kRegOn), 0);
}

// The image is marked for the transfer exactly when a field's copy changes
// its block; each row is one field, the block before and after the copy the
// reference.
TEST_F(ResizerServicesTest, TheImageIsMarkedExactlyWhenACopyChangesTheBlock) {
    CResizerServices r(kPhysicalMEId_MEB1, 0, 1);
    r.setLineRateCode(k1080i);
    CFPGA_IOServices handle;
    void* window = nullptr;
    ASSERT_TRUE(handle.openImagePtr(kFPGAServiceVPResizer1, kPhysicalMEId_MEB1, &window, nullptr));
    // The mark belongs to the image that keyer 1 writes to, so this separate handle sees what the
    // services' copy sets.
    std::atomic<bool>* mark = handle.writeMark();
    ASSERT_NE(mark, nullptr);
    // The rows run in order on one resizer, and each starts from the state the one before left.
    // The repeats are needed because a delayed change can reach the block a field or more after it
    // was set.
    const struct {
        const char* field;
        void (*change)(CResizerServices&);
    } fields[] = {
        {"nothing set", [](CResizerServices&) {}},
        {"on", [](CResizerServices& s) { s.setResizerState(true); }},
        {"on again", [](CResizerServices& s) { s.setResizerState(true); }},
        {"on, delayed on reaches the block", [](CResizerServices& s) { s.setResizerState(true); }},
        {"a size", [](CResizerServices& s) { s.setResizerTransform(0.5, 0.5, 0, 0, true); }},
        {"the same size", [](CResizerServices& s) { s.setResizerTransform(0.5, 0.5, 0, 0, true); }},
        {"the same size again",
         [](CResizerServices& s) { s.setResizerTransform(0.5, 0.5, 0, 0, true); }},
        {"the same size, all slots alike",
         [](CResizerServices& s) { s.setResizerTransform(0.5, 0.5, 0, 0, true); }},
        {"off", [](CResizerServices& s) { s.setResizerState(false); }},
        {"off again", [](CResizerServices& s) { s.setResizerState(false); }},
    };
    int moves = 0;
    for (const auto& f : fields) {
        uint8_t before[CResizerServices::kBlockSize];
        std::memcpy(before, r.block(), sizeof before);
        // Cleared for each field, as a mark left by an earlier row would look like a change in
        // this one.
        mark->store(false);
        r.updateResizerPipeline(2);
        f.change(r);
        r.setResizerImageFromPipeline();
        const bool moved = std::memcmp(before, r.block(), sizeof before) != 0;
        EXPECT_EQ(mark->load(), moved) << f.field;
        moves += moved;
    }
    // Both kinds of field are in the table.
    EXPECT_GT(moves, 0);
    // With at least one field that moved the block and one that didn't, a mark that is stuck on or
    // stuck off can't pass.
    EXPECT_LT(moves, static_cast<int>(sizeof fields / sizeof fields[0]));
}

}  // namespace

}  // namespace resizer_services_test
