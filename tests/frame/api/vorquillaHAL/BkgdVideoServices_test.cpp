/*
 * Checks the words each background's video processing block receives when its setters are called,
 * reading them back through word(). The register images are made once for the suite, before the
 * fixture builds its service object, and are not cleared between tests. A test therefore sets the
 * words it checks. The posterize conversion is also checked alone over a range of level counts.
 */
#include "frame/api/vorquillaHAL/BkgdVideoServices.h"

#include <gtest/gtest.h>

#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/Matte.h"

namespace bkgd_video_services_test {

namespace {

// The images and the service objects must use the same id, since a block is looked up in the
// images made for it.
constexpr ePhysicalMEId kME = static_cast<ePhysicalMEId>(8);

class BkgdVideoServices : public testing::Test {
protected:
    static void SetUpTestSuite() { haltest::makeImages(kME); }
    void SetUp() override {
        // The reference is static state shared by all service objects; the pixelate limit of 1920
        // below depends on 1080 being selected.
        VidSyncStatus_tag s{};
        s.refType = kRefType1080;
        CBkgdVideoServices::setVideoRef(s);
    }
    CBkgdVideoServices mBkgd{kME, 0};
};

TEST_F(BkgdVideoServices, EachBackgroundHasItsBlock) {
    for (unsigned short b = 0; b < 6; ++b) {
        CBkgdVideoServices s(kME, b);
        ASSERT_NE(s.block().base, nullptr) << b;
        s.setPosterize(true, 8, 112);
        EXPECT_EQ(s.word(CBkgdVideoServices::kPosterizeLevels), 8u);
    }
    // Six backgrounds exist, 0 to 5. For index 6 the block has a null base, and setters must
    // return without writing.
    CBkgdVideoServices none(kME, 6);
    EXPECT_EQ(none.block().base, nullptr);
    none.setPosterize(true, 8, 112);  // writes nothing
    // Backgrounds 0 and 1 share VP 1, 328 and 1064 bytes into it.
    CBkgdVideoServices b1(kME, 1);
    EXPECT_EQ(b1.block().base - mBkgd.block().base, 1064 - 328);
}

TEST_F(BkgdVideoServices, GainAndColourWords) {
    // Gains scale by 1024 and are cut to whole steps: 1.999 gives 2046, while 2.0 would be 2048
    // and is held at 2047. The offsets use the same scale, but Y keeps only 16 bits of -256 while
    // Cr keeps all 32 bits of -512.
    mBkgd.setVideoProc(2.0f, -0.25f, 1.999f, 0.5f, 1.0f, -0.5f);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kYGain), 2047u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kYOffset), 0xFF00u);  // 16 bits zero-extended
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kCbGain), 2046u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kCbOffset), 512u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kCrOffset), static_cast<uint32_t>(-512));
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kPathCb), 1u);

    mBkgd.setColorControl(0, 1.0f, 0.5f, -0.25f);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kRedGain), 768u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kRedGain + 4), 256u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kLift), 438u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kRGBControl) & 0x4, 0u);
    mBkgd.setColorControl(1, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kRedGain + 8), 2047u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kRGBControl) & 0x2, 0x2u);
}

TEST_F(BkgdVideoServices, EffectModesAndModulation) {
    // The mask 0x1E picks out the effect mode bits, so other bits in the same word do not affect
    // the comparison.
    mBkgd.disablePseudoColor();
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kEffects) & 0x1E, 0x0Au);
    mBkgd.setHueRotate(90.0f);
    // The two angle words use different scales: 90 degrees gives 255 here, while 180 degrees gives
    // 512 as a modulation phase.
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kHueRotate), 255u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kEffects) & 0x1E, 0x0Au);  // bit 1 kept
    // The fourth argument sets the colour gains and is held to their range: 3.0 gives 2047, and
    // -0.5 further down gives 0. In the modulation gain word the top four bits grow as the gain
    // falls: 3 for 1.0, 0xB for 0.
    mBkgd.setHueModulation(0.5f, 1.0f, 180.0f, 3.0f, true);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kCbGain), 2047u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kCrGain), 2047u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kModClip), 7008u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kModGain), 0x34ADu);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kHuePhase), 512u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kPathCb), 2u);
    mBkgd.setHueModulation(0.5f, 0.0f, 0.0f, -0.5f, false);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kCbGain), 0u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kModGain), 0xB74Eu);  // gain 0 as 0.0025
    // A strong gain holds the exponent at 0 rather than wrapping to the
    // weakest word.
    mBkgd.setHueModulation(0.5f, 10.0f, 0.0f, 1.0f, false);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kModGain), 0x0400u);

    CBt709Matte first;
    first.setMatte(0.0f, 0.0f, 1.0f, static_cast<eMatteLimiterType>(0));
    // With no second matte the first one is used for both. The non-zero check below rules out two
    // equal words that were simply never written.
    EXPECT_TRUE(mBkgd.setColorModulation(0.5f, 1.0f, &first, nullptr));
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kEffects) & 0x1E, 0u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kMatte2), mBkgd.word(CBkgdVideoServices::kMatte1));
    EXPECT_NE(mBkgd.word(CBkgdVideoServices::kMatte1), 0u);
}

TEST_F(BkgdVideoServices, PixelateBlocksAndPhases) {
    // The first two words are the block size in each direction, the next two the phases. A second
    // argument of 1.0 stretches a block of 10 to the full 1920-sample line, and size 0 is raised
    // to 1 so that a block is never empty.
    mBkgd.setPixelSize(16.0f, 0.0f);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kPixelate), 16u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kPixelate + 4), 16u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kPixelate + 8), 8u);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kPixelate + 12), 10u);
    mBkgd.setPixelSize(10.0f, 1.0f);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kPixelate), 1920u);
    mBkgd.setPixelSize(0.0f, 0.0f);
    EXPECT_EQ(mBkgd.word(CBkgdVideoServices::kPixelate), 1u);
}

// Every level count a panel can give, and past it, is a usable word pair
// (above 10 the band would be 0 wide and the count divide by it).
TEST_F(BkgdVideoServices, PosterizeWordsForEveryLevelCount) {
    // Three levels give the same 8 and 112 that the block test passes to setPosterize().
    const halwords::PosterizeWords three = halwords::bkgdPosterize(3.0f);
    EXPECT_EQ(three.levels, 8);
    EXPECT_EQ(three.step, 112);
    for (int levels = 0; levels <= 12; ++levels) {
        const halwords::PosterizeWords w = halwords::bkgdPosterize(static_cast<float>(levels));
        EXPECT_GE(w.levels, 1) << levels;
        EXPECT_LE(w.levels, 1024) << levels;
        EXPECT_LE(w.step, 1024) << levels;
    }
}

}  // namespace

}  // namespace bkgd_video_services_test
