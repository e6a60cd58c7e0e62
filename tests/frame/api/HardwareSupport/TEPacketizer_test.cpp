/*
 * Composes messages for the transform engine from a CTELL of values, then checks the bytes that
 * land in the M/E images and the text the packet trace prints. TE channel c has one block with two
 * halves, packet channels 2c and 2c + 1, whose matching packets lie 736 bytes apart. The fixture
 * makes the images, composes every channel once and sends the trace to a temporary file. A test
 * then changes mValues, composes again and reads fixed offsets or the trace. A trace selection is
 * 100 * packet channel + packet code, and it is a later compose that takes it up.
 */
#include "frame/api/HardwareSupport/TEPacketizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "TeImages.h"

namespace te_packetizer_test {

namespace {

// Builds the word from single bytes, so neither the host's byte order nor the alignment of p +
// offset matters. The casts come before the shifts because a byte of 0x80 or more, promoted to int
// and shifted by 24, would overflow. Bytes 23 01 00 00 give 0x0123.
uint32_t word(const uint8_t* p, unsigned offset) {
    return static_cast<uint32_t>(p[offset]) | static_cast<uint32_t>(p[offset + 1]) << 8 |
           static_cast<uint32_t>(p[offset + 2]) << 16 | static_cast<uint32_t>(p[offset + 3]) << 24;
}
// Copies the bits instead of casting the pointer, which would break the aliasing rules. The word
// 0x3F800000 comes out as 1.0f.
float flt(const uint8_t* p, unsigned offset) {
    const uint32_t bits = word(p, offset);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// For fields that can be negative: 0xFFFFFFFF comes out as -1, as the key's interpolation mode
// does below.
int32_t sint(const uint8_t* p, unsigned offset) {
    return static_cast<int32_t>(word(p, offset));
}

// Every M/E's dual-port image, so all 16 channels have blocks.
class TEPacketizerTest : public testing::Test {
protected:
    // Runs after the members are built, so the images are there to compose into. Composing comes
    // before the trace is redirected, and every test starts with blocks already written once from
    // the default values.
    void SetUp() override {
        for (int c = 0; c < CTEPacketizer::kNumChannels; ++c)
            compose(c);
        mOut = std::tmpfile();
        mPrevious = CTEPacketizer::packetTraceOutputFILESet(mOut);
    }
    // The earlier output goes back before mOut is closed, so the packetizer is not left holding a
    // closed stream. If that output was stdout, null is passed in its place.
    void TearDown() override {
        CTEPacketizer::packetTraceOutputFILESet(mPrevious == stdout ? nullptr : mPrevious);
        std::fclose(mOut);
    }
    // The look-up takes a packet channel, two to each TE channel, so channel 5 asks for 10 and
    // gets the start of its first half.
    uint8_t* block(int channel) { return CTEPacketizer::packetImageAddrGet(2 * channel); }
    // Gives the packetizer's own result, false for a channel it does not have. mValues keeps its
    // settings between calls, so a second compose in a test changes only what was assigned in
    // between.
    bool compose(int channel, unsigned short standard = 0x400) {
        return mPacketizer.composeDPMMessage(channel, mValues, standard);
    }
    // Returns all that was traced since the test began, not just the new part. The flush is needed
    // because the same stream is written and then read.
    std::string traced() {
        std::fflush(mOut);
        std::string text;
        std::rewind(mOut);
        char line[512];
        while (std::fgets(line, sizeof line, mOut))
            text += line;
        // Leaves the stream at its end, so the next trace output follows the text already there.
        std::fseek(mOut, 0, SEEK_END);
        return text;
    }
    // Moves on by one character after a match, so overlapping matches count too.
    size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    // Declared ahead of the packetizer, so the images exist before it is made and outlast it.
    TeImages mImages;
    CTEPacketizer mPacketizer;
    CTELL mValues;
    std::FILE* mOut = nullptr;
    std::FILE* mPrevious = nullptr;
};

// The block size adds up as 16 bytes of system packet, two halves of 736 and the 4-byte utility
// packet: 16 + 1472 + 4 = 1492. Differences are taken only inside a pair, since subtracting
// pointers has no meaning across separate images.
TEST_F(TEPacketizerTest, EveryChannelHasItsBlockInItsMEsImage) {
    for (int c = 0; c < CTEPacketizer::kNumChannels; ++c)
        ASSERT_NE(block(c), nullptr) << c;
    // Two channels a block pair apart share one M/E's image.
    EXPECT_EQ(block(1) - block(0), 1492);
    EXPECT_EQ(block(3) - block(2), 1492);
    // Channels run from 0 to 15, so 16 is the first one refused.
    EXPECT_FALSE(compose(16));
}

TEST_F(TEPacketizerTest, SystemAndUtilityPacketsServeBothHalves) {
    mValues.mAspect = 3;
    mValues.mCropEnable = true;
    mValues.mForceOffscreen = true;
    mValues.mShadowOn = true;
    mValues.mFullRasterOn = true;
    // This selector and the transforms switch are static, not part of mValues. They have to be set
    // before the compose that reads them, and both are put back straight after it.
    CTEPacketizer::gSharcTimingMeasurementSelector = 7;
    CTEPacketizer::xformsEnableSet(false);
    ASSERT_TRUE(compose(4, 0x0123));
    CTEPacketizer::xformsEnableSet(true);
    CTEPacketizer::gSharcTimingMeasurementSelector = 0;
    const uint8_t* b = block(4);
    EXPECT_EQ(word(b, 0), 0x68536f74u);
    EXPECT_EQ(word(b, 4), 3u);
    const uint32_t mode = word(b, 8);
    // The whole word is compared, 0x400B4038, so a stray extra bit fails as surely as a missing
    // one.
    EXPECT_EQ(mode, (1u << 3) | (1u << 4) | (1u << 5) | (1u << 14) | (1u << 16) | (1u << 17) |
                        (1u << 19) | (1u << 30));
    EXPECT_EQ(word(b, 12), 0x0123u);
    // The utility packet is the block's last word: 16 + 2 * 736 = 1488.
    EXPECT_EQ(word(b, 1488), 7u);
    // With no selection set, composing prints nothing.
    EXPECT_EQ(traced(), "");
}

// The matrix is filled row by row with 1 to 16, and the key's with the negatives, so a value read
// back tells both its element and its half. Element [3][0] is 13 and [2][2] is 11.
TEST_F(TEPacketizerTest, TransformPacketsTakeEachHalfsMatrix) {
    for (int i = 0; i < 16; ++i) {
        mValues.mTransform[i / 4][i % 4] = i + 1;
        mValues.mKeyTransform[i / 4][i % 4] = -(i + 1);
    }
    mValues.mPerspValue = 0.0;
    mValues.mKeyFreeze = true;
    ASSERT_TRUE(compose(0));
    const uint8_t* v = block(0) + 16;
    const uint8_t* k = block(0) + 752;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(flt(v, 4 * i), i + 1.0f) << i;
    // Offsets 32, 36 and 44 hold elements 13, 14 and 15 of the last row divided by the perspective
    // value. A perspective of 0 is replaced by about 1e-6 as the divisor, while offset 64 still
    // carries the 0 itself.
    EXPECT_FLOAT_EQ(flt(v, 32), static_cast<float>(13.0 / 9.99999997e-7f));
    EXPECT_FLOAT_EQ(flt(v, 36), static_cast<float>(14.0 / 9.99999997e-7f));
    EXPECT_EQ(flt(v, 40), 11.0f);
    EXPECT_FLOAT_EQ(flt(v, 44), static_cast<float>(15.0 / 9.99999997e-7f));
    // The last row also goes out undivided from offset 48, which is why the key's offset 60 holds
    // -16.
    EXPECT_EQ(flt(v, 48), 13.0f);
    EXPECT_EQ(flt(v, 64), 0.0f);
    EXPECT_EQ(flt(v, 68), 1.0f);
    EXPECT_FLOAT_EQ(flt(v, 72), 0.6f);
    EXPECT_EQ(word(v, 76), 0x100u);  // upper field dominant
    EXPECT_EQ(word(k, 76), 0x110u);  // and the key's simple freeze
    EXPECT_EQ(flt(k, 0), -1.0f);
    EXPECT_EQ(flt(k, 60), -16.0f);

    // Perspective 0 with m = 1 divides by 1e-6.
    mValues.mTransform[3][0] = 1.0;
    mValues.mPerspValue = 0.5;
    ASSERT_TRUE(compose(0));
    // The divisor is now the real perspective value: 1.0 / 0.5 = 2.
    EXPECT_EQ(flt(v, 32), 2.0f);
    EXPECT_EQ(flt(v, 64), 0.5f);
}

TEST_F(TEPacketizerTest, CropBorderAndShadowFollowTheHalfRules) {
    // The members list top and bottom before left and right, while the packet wants left and right
    // first. All values within a crop differ, so a swapped pair shows up.
    mValues.mCrop = {2.0f, -2.0f, -3.0f, 3.0f, 0.1f, 0.2f, 0.3f, 0.4f};
    mValues.mKeyCrop = {1.0f, -1.5f, -2.5f, 2.5f, 0.5f, 0.6f, 0.7f, 0.8f};
    mValues.mShadowOn = true;
    mValues.mShadowOpacity = 0.75f;
    mValues.mShadowBright = 1.0f;
    mValues.mBorderMode = 5;
    mValues.mBorderLeft = -1.0f;
    mValues.mBorderSoftBottom = 0.25f;
    mValues.mBorderBright = 1.0f;
    mValues.mBorderOpacity = 0.9f;
    ASSERT_TRUE(compose(1));
    const uint8_t* b = block(1);
    // First crop at 96 (left, right, top, bottom, softness), second at 832.
    const float first[8] = {-3.0f, 3.0f, 2.0f, -2.0f, 0.3f, 0.4f, 0.1f, 0.2f};
    const float second[8] = {-2.5f, 2.5f, 1.0f, -1.5f, 0.7f, 0.8f, 0.5f, 0.6f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(flt(b, 96 + 4 * i), first[i]) << i;
        EXPECT_EQ(flt(b, 832 + 4 * i), second[i]) << i;
        // The drop shadow of both halves carries the second crop.
        EXPECT_EQ(flt(b, 184 + 4 + 4 * i), second[i]) << i;
        EXPECT_EQ(flt(b, 920 + 4 + 4 * i), second[i]) << i;
    }
    // The ninth word of the crop packet, at 128; the border packet follows at 132.
    EXPECT_EQ(word(b, 96 + 32), 0u);
    for (unsigned shadow : {184u, 920u}) {
        EXPECT_EQ(word(b, shadow), 1u);
        EXPECT_EQ(flt(b, shadow + 36), 0.75f);
        EXPECT_EQ(flt(b, shadow + 40), 876.0f);  // a white shadow's Y
    }
    // One set of border values serves both halves, with 868 = 132 + 736. Full brightness, 1.0,
    // becomes 876 here as it does for the shadow.
    for (unsigned border : {132u, 868u}) {
        EXPECT_EQ(word(b, border), 5u);
        EXPECT_EQ(flt(b, border + 4), -1.0f);
        EXPECT_EQ(flt(b, border + 32), 0.25f);
        EXPECT_EQ(flt(b, border + 36), 876.0f);
        EXPECT_FLOAT_EQ(flt(b, border + 48), 0.9f);
    }
}

// The first half takes the luminance settings and the second the key's. In the filter packet the
// second half carries the shadow softness, 0.2, at offset 40, where the first half has the defocus
// amount, 0.3.
TEST_F(TEPacketizerTest, PictureAndFilterPacketsDifferBetweenHalves) {
    mValues.mLumInterpMode = 1;
    mValues.mLumFieldThreshold = 0.25f;
    mValues.mLumFrameThreshold = 0.5f;
    mValues.mKeyInterpMode = -1;
    mValues.mKeyFieldThreshold = 0.125f;
    mValues.mGlowMode = 6;
    mValues.mLumDefocusOn = true;
    mValues.mLumDefocusAmount = 0.3f;
    mValues.mLumDefocusAspect = 1.5f;
    mValues.mShadowSoftness = 0.2f;
    mValues.mNamMatteOn = true;
    mValues.mNamRatio = 0.4f;
    ASSERT_TRUE(compose(2));
    const uint8_t* b = block(2);
    EXPECT_EQ(sint(b, 236), 1);
    EXPECT_EQ(flt(b, 240), 0.25f);
    EXPECT_EQ(flt(b, 244), 0.5f);
    EXPECT_EQ(sint(b, 972), -1);
    EXPECT_EQ(flt(b, 976), 0.125f);
    // Type 6 keeps its low two bits; switch 1 on bits 4 and 6 in the first
    // half, the shadow softness on 6 and 7 in the second.
    EXPECT_EQ(word(b, 328), 0x2u | 0x10u | 0x40u | (1u << 14) | (1u << 16));
    EXPECT_EQ(word(b, 1064), 0x2u | 0x10u | 0x40u | 0x80u | (1u << 14) | (1u << 16));
    EXPECT_FLOAT_EQ(flt(b, 328 + 40), 0.3f);
    EXPECT_FLOAT_EQ(flt(b, 1064 + 40), 0.2f);
    EXPECT_EQ(flt(b, 328 + 44), 1.5f);
    EXPECT_FLOAT_EQ(flt(b, 328 + 48), 0.4f);
}

TEST_F(TEPacketizerTest, WarpTypesWriteTheirOwnLayouts) {
    CTEWarpBlock& w = mValues.mWarps;
    struct Case {
        int16_t type;
        unsigned offset;
        uint32_t word;
    };
    w.mPageSplitAxisVert = true;
    w.mPageTurnShowSlides = 2;
    w.mModHorPattern = 5;
    w.mModVertMode = 1;
    w.mModVertCycleCount = 3;
    w.mRipplePhaseLocked = 1;
    w.mRipplePattern = 2;
    // 0x81 has its lowest and its eighth bit set. Shifted up by 6 they land on bits 6 and 13, the
    // two seen in the type 6 row, so a count cut short to seven bits would fail.
    w.mSlitsCycleCount = 0x81;
    const Case cases[] = {
        {2, 44, 0x1u | 0x4u | (2u << 4)},  // page: mode 0, switch 2, selector 2
        {4, 48, 0x1u | (5u << 1) | (1u << 13) | (1u << 19) | (3u << 21)},
        {5, 36, 2u << 1},
        {6, 40, 0x1u | (1u << 6) | (1u << 13)},
    };
    // The warp packet starts at 248 with its type; the word checked lies at a different offset for
    // each type. The pointer stays good across composes because the block does not move.
    uint8_t* p = block(3) + 248;
    for (const Case& c : cases) {
        w.mWarpType = c.type;
        ASSERT_TRUE(compose(3));
        EXPECT_EQ(sint(p, 0), c.type);
        EXPECT_EQ(word(p, c.offset), c.word) << c.type;
        EXPECT_EQ(word(p + 736, c.offset), c.word) << c.type;
    }
    // The sphere is composed before type 9 on purpose: its values are what the last two checks
    // find untouched.
    w.mSphereSize = 0.5f;
    w.mSpherePositionVert = -1.0f;
    w.mWarpType = 7;
    ASSERT_TRUE(compose(3));
    EXPECT_EQ(flt(p, 12), 0.5f);
    EXPECT_EQ(flt(p, 24), -1.0f);
    // Type 9 writes only the two opacities; the sphere's values stay.
    w.mWarpType = 9;
    w.mWarpBaseOpacity = 0.25f;
    w.mWarpFoldOpacity = 0.75f;
    ASSERT_TRUE(compose(3));
    EXPECT_EQ(sint(p, 0), 9);
    EXPECT_EQ(flt(p, 16), 0.25f);
    EXPECT_EQ(flt(p, 20), 0.75f);
    EXPECT_EQ(flt(p, 12), 0.5f);
    EXPECT_EQ(flt(p, 24), -1.0f);
}

TEST_F(TEPacketizerTest, SplitsLightingAndRecursivePackets) {
    mValues.mSplitsMode = 1;
    mValues.mSplitsMirrorRight = true;
    mValues.mSplitsMirrorBottom = true;
    mValues.mSplitsLeftSep = 0.5f;
    mValues.mEyeX = 0.25;
    mValues.mLightShadowIntensity = 0.5f;
    const int16_t types[4] = {1, 2, 3, 9};
    // The codes sent are not the type numbers: 2 and 3 change places, and the unknown type 9
    // becomes 0.
    const uint32_t codes[4] = {1, 3, 2, 0};
    for (int s = 0; s < 4; ++s) {
        mValues.mLights[s].mType = types[s];
        mValues.mLights[s].mPosX = static_cast<float>(s);
        mValues.mLights[s].mFlareGlare = 0.5f * s;
    }
    mValues.mLights[1].mSeparateSpotHalo = true;
    mValues.mRecursMode = 2;
    mValues.mRecursStrobeType = 2;
    mValues.mRecursStrobeMode = 2;
    mValues.mRecursMatteMode = 1;
    // Stored in 16 signed bits this is -25536, yet the packet must hold 40000, so the period is
    // read back as unsigned.
    mValues.mRecursPeriod = static_cast<int16_t>(40000);
    mValues.mRecursWindDirection = -0.25f;
    ASSERT_TRUE(compose(5));
    const uint8_t* b = block(5);
    EXPECT_EQ(word(b, 300 + 24), 0x1u | 0x8u | 0x20u);
    EXPECT_EQ(flt(b, 300), 0.5f);
    EXPECT_EQ(word(b, 392), 4u);
    EXPECT_EQ(flt(b, 396), 0.25f);
    EXPECT_EQ(flt(b, 404), 0.5f);
    // Four source records of 72 bytes follow a 28-byte head, and 392 + 28 + 4 * 72 = 708 is where
    // the recursive packet begins. Only source 1 has the separate halo, hence the extra 0x10
    // there.
    for (int s = 0; s < 4; ++s) {
        const uint8_t* r = b + 392 + 28 + 72 * s;
        EXPECT_EQ(word(r, 0), codes[s] | (s == 1 ? 0x10u : 0u)) << s;
        EXPECT_EQ(flt(r, 4), static_cast<float>(s));
        EXPECT_EQ(flt(r, 44), 0.5f * s);
        // The second half's lighting is the same.
        EXPECT_EQ(word(r + 736, 0), word(r, 0));
    }
    const uint8_t* r = b + 708;
    EXPECT_EQ(word(r, 0), 4u | (2u << 6) | (1u << 10) | (1u << 14));
    EXPECT_EQ(flt(r, 16), 40000.0f);
    // The direction is a fraction of a turn, sent in degrees: -0.25 gives -90. Below, 1.25 gives
    // 450, which is brought back to 90.
    EXPECT_EQ(flt(r, 24), -90.0f);
    mValues.mRecursWindDirection = 1.25f;
    ASSERT_TRUE(compose(5));
    EXPECT_EQ(flt(r, 24), 90.0f);
}

// A standard or index outside the known ones gives 0 or "unknown" instead of failing.
TEST_F(TEPacketizerTest, ReferenceTypesAndNames) {
    EXPECT_EQ(CTEPacketizer::getReferenceType(0x400), 3);
    EXPECT_EQ(CTEPacketizer::getReferenceType(0x1), 2);
    EXPECT_EQ(CTEPacketizer::getReferenceType(0x2), 1);
    EXPECT_EQ(CTEPacketizer::getReferenceType(0x7), 0);
    EXPECT_STREQ(CTEPacketizer::fpsName(0), "29.94/30/59.94/60");
    EXPECT_STREQ(CTEPacketizer::fpsName(2), "23.94/24/48");
    EXPECT_STREQ(CTEPacketizer::interpTypeName(7), "unknown");
    EXPECT_STREQ(CTEPacketizer::interpTypeName(2), "field");
}

// ---- trace ------------------------------------------------------------------

TEST_F(TEPacketizerTest, ACropSelectionPrintsOnceForItsChannel) {
    // 203 means packet channel 2, the first half of TE channel 1, and packet code 3, the crop. The
    // second compose of channel 1 must print nothing more.
    CTEPacketizer::packTraceSelSet(203);
    compose(0);  // takes the selection, names another channel
    EXPECT_EQ(CTEPacketizer::packTraceSelInForce(), 203);
    compose(1);
    compose(1);
    const std::string text = traced();
    EXPECT_EQ(count(text, "Crop packet:"), 1u) << text;
    EXPECT_EQ(text.find("(2)Crop packet:\n Left: "), 0u) << text;
    EXPECT_EQ(count(text, "\n"), 3u) << text;
    EXPECT_TRUE(CTEPacketizer::packTraceConsumed());
}

TEST_F(TEPacketizerTest, SelectionsAllAndSecondHalf) {
    CTEPacketizer::packTraceSelSet(99);
    compose(0);
    std::string text = traced();
    for (const char* heading :
         {"(0)System (control) packet", "(*)Utility packet", "(0)XForm packet", "(0)Crop packet",
          "(0)Border packet", "(0)Shadow packet", "(0)Picture packet", "Warps off (0x0)",
          "(0)Splits packet", "(0)Filter Effects packet", "(0)Lighting Effects packet",
          "(0)Recursive Effects packet", "(1)Shadow packet", "(1)Picture packet"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
    // The selection of half 0 brings the second half's shadow and picture packets with it, but not
    // its transform packet.
    EXPECT_EQ(text.find("(1)XForm"), std::string::npos);
    EXPECT_NE(text.find("FPS (28): 0x00 (29.94/30/59.94/60)"), std::string::npos);
    EXPECT_EQ(CTEPacketizer::packTraceSelInForce(), 0);

    CTEPacketizer::packTraceSelSet(199);
    compose(0);
    // traced() returns the whole file again, so the first selection's text is cut off by its
    // length.
    text = traced().substr(text.size());
    EXPECT_EQ(text.find("\n(0)"), std::string::npos) << text;
    EXPECT_EQ(text.find("System"), std::string::npos) << text;
    // The system packet belongs to the first half alone, so the second half's trace opens with the
    // transform packet.
    EXPECT_EQ(text.find("(1)XForm packet"), 0u) << text;
    EXPECT_NE(text.find("(1)Recursive Effects packet"), std::string::npos) << text;
    EXPECT_TRUE(CTEPacketizer::packTraceConsumed());
}

TEST_F(TEPacketizerTest, ASelectionOfAChannelNeverComposedWaits) {
    // One selection can be in force while another is pending. 3001 stays in force until channel 15
    // is composed, and only then can the next compose take up the 3.
    CTEPacketizer::packTraceSelSet(3001);  // packet channel 30: TE channel 15
    compose(0);
    EXPECT_EQ(CTEPacketizer::packTraceSelInForce(), 3001);
    CTEPacketizer::packTraceSelSet(3);
    compose(0);
    EXPECT_EQ(CTEPacketizer::packTraceSelGet(), 3);  // still pending
    EXPECT_EQ(traced(), "");
    compose(15);
    compose(0);
    const std::string text = traced();
    EXPECT_NE(text.find("(30)System (control) packet"), std::string::npos) << text;
    EXPECT_NE(text.find("(*)Utility packet:\n  Timing Measurement Selector: 0\n"),
              std::string::npos);
    EXPECT_NE(text.find("(0)Crop packet"), std::string::npos) << text;
}

TEST_F(TEPacketizerTest, LightingTraceOfOneSourceAndAnUnknownInterpolation) {
    CTEPacketizer::lightingSourceTracedSet(2);
    // Each selection needs a compose of its own before the next is set. Code 9 gives the lighting
    // packet, cut down to source 2, and code 4 the picture packet.
    CTEPacketizer::packTraceSelSet(9);
    compose(0);
    mValues.mLumInterpMode = 7;
    CTEPacketizer::packTraceSelSet(4);
    compose(0);
    const std::string text = traced();
    EXPECT_NE(text.find(" Shadow Matte Y: "), std::string::npos);
    EXPECT_NE(text.find(" Source 2  Position"), std::string::npos) << text;
    EXPECT_EQ(count(text, " Source "), 1u);
    EXPECT_NE(text.find("(0)Picture packet:  Interp mode: unknown (7)"), std::string::npos);
}

// TE channel 6 reports as packet channels 12 and 13. A repeated compose without a change adds no
// line, and the list request is used up by the first compose that prints it.
TEST_F(TEPacketizerTest, ForceOffscreenReportsChanges) {
    CTEPacketizer::forceOffscreenTraceSet(1);
    mValues.mForceOffscreen = true;
    compose(6);
    compose(6);
    mValues.mForceOffscreen = false;
    compose(6);
    CTEPacketizer::forceOffscreenTraceSet(0);
    CTEPacketizer::forceOffscreenListSet(1);
    compose(6);
    compose(6);
    EXPECT_EQ(traced(),
              "chan 12 now offscreen\nchan 13 now offscreen\n"
              "chan 12 now onscreen\nchan 13 now onscreen\n12 V: 0, K: 0\n");
}

}  // namespace

}  // namespace te_packetizer_test
