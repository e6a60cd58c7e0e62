/*
 * Runs a CFrFeatureVideoProc through panel sets, direct stores, copy/swap files, source memory
 * states and swaps, then checks its parameters and what its getters answer. Tests mostly write a
 * starting state straight into the parameters, act through the feature and read the result back.
 * The getters also fold in a source adjustment found through the fake bus, and a test that wants
 * one hangs it on the bus itself. The last two tests hold the combined readings, the levels in one
 * call and the kept own values, against the separate getters, which serve as the reference.
 */
#include "features/keyer/FrFeatureVideoProc.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "KeyerDoubles.h"
#include "KeyerTestDoc.h"
#include "config/HalVideoReadings.h"
#include "features/keyer/VideoProcState.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "ids/PIDType.h"

namespace fr_feature_video_proc_test {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Member order matters: vp is given the address of bus, and p refers into vp, so each must be
// built before the member that uses it. Googletest makes a new fixture for each test, so neither
// stored values nor the bus's adjustment carry over.
struct VideoProc : ::testing::Test {
    CFakeBus bus;
    CFakeSourceAdjust adjust;
    CFrFeatureVideoProc vp{CDeviceID(0x1234), SuiteIDType(0), nullptr, nullptr, &bus};
    // A store through p reaches the parameter without a set message, so it can prepare a state
    // that has no result code to check.
    VideoProcParams& p = vp.params();
};

}  // namespace

// The chroma gain moves Cb and Cr by its own step until one meets a limit;
// the other then keeps their mean on the chroma gain.
TEST_F(VideoProc, ChromaGainCouplesCbAndCr) {
    // The first three columns are the start, set is the new chroma gain. Row one steps by 1.9 -
    // 1.7 = 0.2, which would take Cb to 2.1; it stops at 2.0, and Cr becomes 2 x 1.9 - 2.0 = 1.8
    // so that the mean is still 1.9. Row four is the mirror: Cr stops at 2.0 and Cb becomes 2 x
    // 1.6 - 2.0 = 1.2.
    struct Case {
        float cb, cr, chroma, set, cbAfter, crAfter;
    } const cases[] = {
        {1.9f, 1.5f, 1.7f, 1.9f, 2.0f, 1.8f},   // Cb meets 2.0
        {0.1f, 0.5f, 0.3f, 0.0f, 0.0f, 0.0f},   // Cb meets 0.0
        {1.0f, 1.0f, 1.0f, 1.2f, 1.2f, 1.2f},   // both follow
        {1.0f, 1.9f, 1.45f, 1.6f, 1.2f, 2.0f},  // Cr meets 2.0
        {0.5f, 0.1f, 0.3f, 0.2f, 0.4f, 0.0f},   // Cr meets 0.0
        {1.2f, 0.8f, 1.0f, 1.0f, 1.2f, 0.8f},   // no step, no change
    };
    for (const Case& c : cases) {
        // The step is measured from the stored chroma gain, so each row starts with that gain at
        // the mean of its Cb and Cr, such as 1.45 for 1.0 and 1.9.
        p.mCbGain = c.cb;
        p.mCrGain = c.cr;
        p.mChromaGain = c.chroma;
        CPISetData set = floatSet(kPIDVideoProcChromaGain, c.set);
        // A limit met by Cb or Cr alone is not reported: the chroma gain itself took the value
        // asked for, so the answer is plain success.
        EXPECT_EQ(vp.setAbs(set), kCPLSetSuccess);
        EXPECT_NEAR(p.mCbGain.getVal(), c.cbAfter, 1e-5) << c.cb << " " << c.cr << " " << c.set;
        EXPECT_NEAR(p.mCrGain.getVal(), c.crAfter, 1e-5) << c.cb << " " << c.cr << " " << c.set;
    }

    // A set of Cb or Cr makes the chroma gain their mean.
    p.mCrGain = 1.0f;
    // Cr is 1.0 here, so Cb at 1.6 gives (1.6 + 1.0) / 2 = 1.3. The relative set below then takes
    // Cr to 1.2, and the mean moves to 1.4.
    CPISetData cb = floatSet(kPIDVideoProcCbGain, 1.6f);
    vp.setAbs(cb);
    EXPECT_FLOAT_EQ(p.mChromaGain.getVal(), 1.3f);
    CPISetData step = floatSet(kPIDVideoProcCrGain, 0.2f, kCpl2Relative);
    vp.setRel(step);
    EXPECT_FLOAT_EQ(p.mChromaGain.getVal(), 1.4f);
}

// Every set tells the observers, and answers what really happened; a
// refused value leaves the old one.
TEST_F(VideoProc, SetsAnswerTheirTrueResult) {
    // Two observers, so that a set which tells just one of them shows up.
    CCountingObserver first;
    CCountingObserver second;
    vp.addObserver(&first);
    vp.addObserver(&second);
    p.mLumaGain = 1.5f;
    p.mChromaGain = 1.0f;
    // The rows run in order on the same parameters, and lumaAfter is the value carried along: 1.5
    // becomes 1.25, then 2.5 is held at 2.0, then -0.5 brings it back to 1.5. The refused rows
    // after that must leave it there, so reordering the rows changes the expected numbers.
    struct Case {
        unsigned short pid;
        float value;
        eCpl2SetType type;
        short result;
        float lumaAfter;
    } const cases[] = {
        {kPIDVideoProcLumaGain, 1.25f, kCpl2Absolute, kCPLSetSuccess, 1.25f},
        {kPIDVideoProcLumaGain, 2.5f, kCpl2Absolute, kCPLSetConstrained, 2.0f},
        {kPIDVideoProcLumaGain, -0.5f, kCpl2Relative, kCPLSetSuccess, 1.5f},
        {kPIDVideoProcLumaGain, kNaN, kCpl2Absolute, kCPLSetNonFinite, 1.5f},
        {kPIDVideoProcLumaGain, kInf, kCpl2Absolute, kCPLSetNonFinite, 1.5f},
        {kPIDVideoProcLumaGain, -kInf, kCpl2Relative, kCPLSetNonFinite, 1.5f},
        {kPIDVideoProcChromaGain, kNaN, kCpl2Absolute, kCPLSetNonFinite, 1.5f},
        {kPIDVideoProcCbGain, kInf, kCpl2Absolute, kCPLSetNonFinite, 1.5f},
        {kPIDWhiteHue, kNaN, kCpl2Relative, kCPLSetNonFinite, 1.5f},
        {4000, 1.0f, kCpl2Absolute, kCPLSetUnsupported, 1.5f},
        {4000, 1.0f, kCpl2Relative, kCPLSetUnsupported, 1.5f},
    };
    int n = 0;
    for (const Case& c : cases) {
        CPISetData set = floatSet(c.pid, c.value, c.type);
        // The set type picks the method as well as being written in the message, so the two agree
        // in each row.
        const short result = c.type == kCpl2Relative ? vp.setRel(set) : vp.setAbs(set);
        ++n;
        EXPECT_EQ(result, c.result) << c.pid << " " << c.value;
        EXPECT_FLOAT_EQ(p.mLumaGain.getVal(), c.lumaAfter) << c.pid << " " << c.value;
        // The count goes up by exactly one per set, whatever the result: constrained, non-finite
        // and unsupported sets notify as well.
        EXPECT_EQ(first.updates, n);
        EXPECT_EQ(second.updates, n);
    }
    // The table's last column follows the luma gain alone, so the other parameters that were sent
    // NaN or infinity are checked here against their starting values.
    EXPECT_FLOAT_EQ(p.mChromaGain.getVal(), 1.0f);
    EXPECT_FLOAT_EQ(p.mCbGain.getVal(), 1.0f);
    EXPECT_FLOAT_EQ(p.mWhiteHue.getVal(), 0.0f);

    // A boolean has no relative set; the refusal is the parameter's own.
    CPISetData rel = boolSet(kPIDVideoProcEnable, true, kCpl2Relative);
    EXPECT_NE(vp.setRel(rel), kCPLSetSuccess);
    EXPECT_FALSE(p.mVideoProcEnable.getBoolVal());
}

// Gains multiply and offsets add, each side counts only while its own enable is on, and the result
// is clamped.
TEST_F(VideoProc, GettersFoldInTheSourceAdjustment) {
    p.mLumaGain = 1.8f;
    p.mLumaOffset = 0.5f;
    // The stored 1.8 and 0.5 don't show while the processor's own enable is off; the getters give
    // the neutral gain 1.0 and offset 0.0 instead.
    EXPECT_FLOAT_EQ(vp.hcGetLumaGain(), 1.0f);
    EXPECT_FLOAT_EQ(vp.hcGetLumaOffset(), 0.0f);
    EXPECT_FALSE(vp.hcGetVideoProcEnable());

    bus.adjust = &adjust;
    adjust.lumaGain = 1.5f;
    adjust.lumaOffset = 0.75f;
    EXPECT_FLOAT_EQ(vp.hcGetLumaGain(), 1.0f) << "an adjustment that is off adds nothing";
    adjust.procOn = true;
    // The source's enable is enough to make the whole answer on. The gain is then the source's 1.5
    // alone, since the own 1.8 still doesn't take part.
    EXPECT_TRUE(vp.hcGetVideoProcEnable());
    EXPECT_FLOAT_EQ(vp.hcGetLumaGain(), 1.5f);
    EXPECT_FLOAT_EQ(vp.hcGetLumaOffset(), 0.75f);

    p.mVideoProcEnable = true;
    // The raw results are 2.7 for the gain and 1.25 for the offset, so both upper limits are
    // exercised.
    EXPECT_FLOAT_EQ(vp.hcGetLumaGain(), 2.0f) << "1.8 x 1.5, clamped";
    EXPECT_FLOAT_EQ(vp.hcGetLumaOffset(), 1.0f) << "0.5 + 0.75, clamped";
    EXPECT_FLOAT_EQ(vp.hcGetCbGain(), 1.0f);
    // No set or store touches vp here: the adjustment is read at each call, so its new Cb gain is
    // in the next answer.
    adjust.cbGain = 0.5f;
    EXPECT_FLOAT_EQ(vp.hcGetCbGain(), 0.5f);
}

// An enable flag alone doesn't always count as on: several of these tests also ask whether the
// values would change the picture.
TEST_F(VideoProc, TestsOnTheOwnValues) {
    EXPECT_FALSE(vp.hcGetVideoProcessingOn());
    p.mPseudoColorEnable = true;
    EXPECT_TRUE(p.isPseudoColorOn()) << "the white luma is compared with 0";
    p.mPseudoColorEnable = false;

    // Two levels count as no posterizing even with the flag set; three are the first tried here
    // that count.
    p.mPosterizeEnable = true;
    p.mPosterizeLevels = 2.0f;
    EXPECT_FALSE(p.isPosterizeOn());
    p.mPosterizeLevels = 3.0f;
    EXPECT_TRUE(p.isPosterizeOn());
    // Posterizing is enough for the overall answer, with the processor's own enable still off.
    EXPECT_TRUE(vp.hcGetVideoProcessingOn());
    p.mPosterizeEnable = false;

    // Enabled with neutral gains and offsets is still not on; one offset away from zero, here Cr
    // at 0.1, turns it over.
    p.mVideoProcEnable = true;
    EXPECT_FALSE(p.isRGBGainOn());
    p.mCrOffset = 0.1f;
    EXPECT_TRUE(p.isRGBGainOn());
    // The pixelator follows the same rule: its flag does nothing until a value, here the aspect,
    // leaves its starting point.
    p.mPixelatorEnable = true;
    EXPECT_FALSE(p.isPixelatorOn());
    p.mPixelatorAspect = -0.5f;
    EXPECT_TRUE(p.isPixelatorOn());
}

// The enable has three ways in: a panel set, a copy/swap load and a source memory recall. Each is
// tried with a true enable and must leave it off, while the other values that come with it still
// arrive.
TEST_F(VideoProc, AClipStoreBusKeepsTheEnableOff) {
    CFrFeatureVideoProc other(CDeviceID(0x1235), SuiteIDType(0), nullptr, nullptr, &bus);
    // This second processor is not in the clip store state, so its file really carries an enable
    // that is on.
    other.params().mVideoProcEnable = true;
    other.params().mCbGain = 1.5f;
    CKeyerTestDoc out;
    out.doc.getRegisterParamInfo().setUseCWB(true);
    other.doCopySwapSave(out.root);

    vp.setIsClipStoreBusState(true);
    CPISetData on = boolSet(kPIDVideoProcEnable, true);
    // Refusing the enable is answered as constrained, not as success or unsupported.
    EXPECT_EQ(vp.setAbs(on), kCPLSetConstrained);
    EXPECT_FALSE(p.mVideoProcEnable.getBoolVal());

    CKeyerTestDoc in(out.text());
    in.doc.getRegisterParamInfo().setUseCWB(true);
    vp.doCopySwapLoad(in.root);
    EXPECT_FALSE(p.mVideoProcEnable.getBoolVal());
    EXPECT_FLOAT_EQ(p.mCbGain.getVal(), 1.5f);
    // A panel set of Cb to 1.5 would have made this the mean, (1.5 + 1.0) / 2 = 1.25; the load
    // doesn't run that coupling.
    EXPECT_FLOAT_EQ(p.mChromaGain.getVal(), 1.0f) << "a copy/swap load leaves the chroma gain";

    CVideoProcState state;
    state.mVideoProcEnable = true;
    state.mChromaGain = 1.7f;
    // The recall reports true although the enable was held back, so its result doesn't tell
    // whether each value was taken. Unlike the file load, it does bring the chroma gain.
    EXPECT_TRUE(vp.recallSrcMem(state));
    EXPECT_FALSE(p.mVideoProcEnable.getBoolVal());
    EXPECT_FLOAT_EQ(p.mChromaGain.getVal(), 1.7f);
}

TEST_F(VideoProc, SourceMemoryRoundTripsAndRefusesNonFiniteValues) {
    p.mHueRotateAngle = 90.0f;
    p.mPseudoColorMode = 2;
    p.mWhiteSaturation = 0.25f;
    p.mHueModInvert = true;
    CVideoProcState state;
    EXPECT_TRUE(vp.learnSrcMem(state));
    EXPECT_FLOAT_EQ(state.mHueRotateAngle.hcGetVal(), 90.0f);
    // The parameter called mPseudoColorMode is mColorMode in the state, so the pairing can't be
    // found by name.
    EXPECT_EQ(state.mColorMode.hcGetVal(), 2);

    CFrFeatureVideoProc other(CDeviceID(0x1235), SuiteIDType(0), nullptr, nullptr, &bus);
    // 0.5 differs from the neutral 1.0, so a refused value that keeps the old gain can be told
    // from one that resets it.
    other.params().mLumaGain = 0.5f;
    // The bad values go in after the learn, straight into the state, so that the recall is what
    // meets them.
    state.mLumaGain = kNaN;
    state.mCbOffset = kInf;
    // One bad value doesn't stop the recall: the finite ones are still taken and the answer is
    // true.
    EXPECT_TRUE(other.recallSrcMem(state));
    EXPECT_FLOAT_EQ(other.params().mWhiteSaturation.getVal(), 0.25f);
    EXPECT_TRUE(other.params().mHueModInvert.getBoolVal());
    EXPECT_FLOAT_EQ(other.params().mLumaGain.getVal(), 0.5f) << "NaN leaves the old value";
    EXPECT_FLOAT_EQ(other.params().mCbOffset.getVal(), 0.0f);

    // Both sides are checked because a swap must move values each way: vp gives its untouched 1.0
    // and receives 0.5.
    other.swapVideoProcCWB(vp);
    EXPECT_FLOAT_EQ(other.params().mLumaGain.getVal(), 1.0f);
    EXPECT_FLOAT_EQ(vp.params().mLumaGain.getVal(), 0.5f);
}

// A register or copy/swap file whose value is no finite number keeps the
// value the parameter had, with an error line.
TEST_F(VideoProc, NonFiniteValuesInAFileAreRefused) {
    p.mCbGain = 1.5f;
    p.mLumaOffset = 0.25f;
    CKeyerTestDoc out;
    out.doc.getRegisterParamInfo().setUseCWB(true);
    vp.doCopySwapSave(out.root);
    std::string text = out.text();
    // This must be an assert: if the text isn't there, find gives npos and the replace below would
    // throw.
    for (const char* written : {">1.5<", ">0.25<"})
        ASSERT_NE(text.find(written), std::string::npos) << text;
    // The brackets make the match a whole element value, not part of a longer number, and are put
    // back so the XML stays well formed. The lengths 5 and 6 are those of the searched strings,
    // brackets included.
    text.replace(text.find(">1.5<"), 5, ">nan<");
    text.replace(text.find(">0.25<"), 6, ">-inf<");

    CFrFeatureVideoProc other(CDeviceID(0x1235), SuiteIDType(0), nullptr, nullptr, &bus);
    // These differ from the values first saved and from the neutral ones, so a kept value can't be
    // mistaken for a loaded or reset one.
    other.params().mCbGain = 0.75f;
    other.params().mLumaOffset = -0.25f;
    CKeyerTestDoc in(text);
    in.doc.getRegisterParamInfo().setUseCWB(true);
    other.doCopySwapLoad(in.root);
    EXPECT_FLOAT_EQ(other.params().mCbGain.getVal(), 0.75f);
    EXPECT_FLOAT_EQ(other.params().mLumaOffset.getVal(), -0.25f);
    EXPECT_TRUE(std::isfinite(other.hcGetCbGain()));
}

// The field's one read of the enable, gains and offsets gives, bit for bit,
// what the seven getters give, with the source's adjustment none, off, on and
// clamping, and looks the source up once.
TEST_F(VideoProc, OneReadOfTheLevelsIsTheGetters) {
    // The last row stays inside the limits, with 0.9 x 1.1 = 0.99 and -0.2 + 0.1 = -0.1; the
    // clamped row reaches 2.7 and 1.25 before its limits apply.
    struct Case {
        const char* name;
        bool enable, withAdjust, adjustOn;
        float lumaGain, lumaOffset, adjustGain, adjustOffset;
    };
    const Case cases[] = {
        {"off, no source", false, false, false, 1.8f, 0.5f, 1.0f, 0.0f},
        {"own on", true, false, false, 1.8f, 0.5f, 1.0f, 0.0f},
        {"source off", true, true, false, 1.8f, 0.5f, 1.5f, 0.75f},
        {"source on, own off", false, true, true, 1.8f, 0.5f, 1.5f, 0.75f},
        {"both on, clamped", true, true, true, 1.8f, 0.5f, 1.5f, 0.75f},
        {"both on, within range", true, true, true, 0.9f, -0.2f, 1.1f, 0.1f},
    };
    // Comparing bits is stricter than ==: it tells 0.0 from -0.0 and catches a last-bit difference
    // from another order of arithmetic.
    auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.mVideoProcEnable = c.enable;
        p.mLumaGain = c.lumaGain;
        p.mLumaOffset = c.lumaOffset;
        p.mCrOffset = -0.1f;
        // Rows share the fixture, so each sets every input it depends on, including taking the
        // adjustment off the bus again.
        bus.adjust = c.withAdjust ? &adjust : nullptr;
        adjust.procOn = c.adjustOn;
        adjust.lumaGain = c.adjustGain;
        adjust.lumaOffset = c.adjustOffset;
        adjust.cbGain = 0.5f;
        // The arrays follow the index order of the combined reading: luma, Cb, Cr.
        const float gain[3] = {vp.hcGetLumaGain(), vp.hcGetCbGain(), vp.hcGetCrGain()};
        const float offset[3] = {vp.hcGetLumaOffset(), vp.hcGetCbOffset(), vp.hcGetCrOffset()};
        const bool enable = vp.hcGetVideoProcEnable();
        // Reset after the getters have run, so their own lookups are not counted. One lookup is
        // expected even in the rows where it finds no adjustment.
        bus.lookups = 0;
        HalVideoProcLevels r;
        vp.hcReadLevels(r);
        EXPECT_EQ(bus.lookups, 1);
        EXPECT_EQ(r.enable, enable);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(same(r.gain[i], gain[i])) << "gain " << i << ": " << r.gain[i];
            EXPECT_TRUE(same(r.offset[i], offset[i])) << "offset " << i << ": " << r.offset[i];
        }
    }
}

namespace {

bool sameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The field's reading as it was taken before it was kept: every getter
// asked each time.
HalKeyerVideoProc readFromGetters(const CFrFeatureVideoProc& vp) {
    HalKeyerVideoProc v;
    // Each member filled here is also compared in expectSameReading. One added to only one of the
    // two is either unchecked or compared while unset.
    v.enable = vp.hcGetVideoProcEnable();
    v.lumaGain = vp.hcGetLumaGain();
    v.lumaOffset = vp.hcGetLumaOffset();
    v.cbGain = vp.hcGetCbGain();
    v.cbOffset = vp.hcGetCbOffset();
    v.crGain = vp.hcGetCrGain();
    v.crOffset = vp.hcGetCrOffset();
    v.pseudoColor = vp.hcGetPseudoColorEnable();
    v.colorMode = vp.hcGetColorMode();
    v.hueRotate = vp.hcGetHueRotate();
    v.hueOffset = vp.hcGetHueOffset();
    v.chromaIntensity = vp.hcGetChromaIntensity();
    v.whiteHue = vp.hcGetWhiteHue();
    v.whiteSat = vp.hcGetWhiteSat();
    v.whiteLuma = vp.hcGetWhiteLuma();
    v.blackHue = vp.hcGetBlackHue();
    v.blackSat = vp.hcGetBlackSat();
    v.blackLuma = vp.hcGetBlackLuma();
    v.modClip = vp.hcGetColorModClip();
    v.modGain = vp.hcGetColorModGain();
    v.hueModInvert = vp.hcGetHueModInvert();
    v.posterize = vp.hcGetPosterizeEnable();
    v.posterizeLevels = vp.hcGetPosterizeLevels();
    v.solarize = vp.hcGetSolarizeEnable();
    v.solarizeLevels = vp.hcGetSolarizeLevels();
    v.pixelate = vp.hcGetPixelatorEnable();
    v.pixelSize = vp.hcGetPixelatorSize();
    v.pixelAspect = vp.hcGetPixelatorAspect();
    return v;
}

// The field's reading now: the kept own values and the levels.
HalKeyerVideoProc readKept(const CFrFeatureVideoProc& vp) {
    // The own reading is copied first and the levels are laid over it, because only the levels
    // bring in the source's adjustment.
    HalKeyerVideoProc v = vp.hcOwnReading();
    HalVideoProcLevels levels;
    vp.hcReadLevels(levels);
    takeLevels(levels, v);
    // The levels carry a pseudo colour flag too, and it must agree with the one in the finished
    // reading.
    EXPECT_EQ(levels.pseudoColor, v.pseudoColor);
    return v;
}

void expectSameReading(const HalKeyerVideoProc& got, const HalKeyerVideoProc& want) {
    EXPECT_EQ(got.enable, want.enable);
    EXPECT_EQ(got.pseudoColor, want.pseudoColor);
    EXPECT_EQ(got.colorMode, want.colorMode);
    EXPECT_EQ(got.hueModInvert, want.hueModInvert);
    EXPECT_EQ(got.posterize, want.posterize);
    EXPECT_EQ(got.solarize, want.solarize);
    EXPECT_EQ(got.pixelate, want.pixelate);
    // Pairing each member pointer with its name lets one loop compare the floats and still say
    // which one differs.
    const std::pair<const char*, float HalKeyerVideoProc::*> floats[] = {
        {"lumaGain", &HalKeyerVideoProc::lumaGain},
        {"lumaOffset", &HalKeyerVideoProc::lumaOffset},
        {"cbGain", &HalKeyerVideoProc::cbGain},
        {"cbOffset", &HalKeyerVideoProc::cbOffset},
        {"crGain", &HalKeyerVideoProc::crGain},
        {"crOffset", &HalKeyerVideoProc::crOffset},
        {"hueRotate", &HalKeyerVideoProc::hueRotate},
        {"hueOffset", &HalKeyerVideoProc::hueOffset},
        {"chromaIntensity", &HalKeyerVideoProc::chromaIntensity},
        {"whiteHue", &HalKeyerVideoProc::whiteHue},
        {"whiteSat", &HalKeyerVideoProc::whiteSat},
        {"whiteLuma", &HalKeyerVideoProc::whiteLuma},
        {"blackHue", &HalKeyerVideoProc::blackHue},
        {"blackSat", &HalKeyerVideoProc::blackSat},
        {"blackLuma", &HalKeyerVideoProc::blackLuma},
        {"modClip", &HalKeyerVideoProc::modClip},
        {"modGain", &HalKeyerVideoProc::modGain},
        {"posterizeLevels", &HalKeyerVideoProc::posterizeLevels},
        {"solarizeLevels", &HalKeyerVideoProc::solarizeLevels},
        {"pixelSize", &HalKeyerVideoProc::pixelSize},
        {"pixelAspect", &HalKeyerVideoProc::pixelAspect},
    };
    for (const auto& [name, field] : floats)
        EXPECT_TRUE(sameBits(got.*field, want.*field))
            << name << ": " << got.*field << " where the getters give " << want.*field;
}

}  // namespace

// The own values are read again only after a store moved one: after each
// change below, of any kind of store or of the source's adjustment (read
// every time), the kept reading is the one every getter gives.
TEST_F(VideoProc, TheKeptReadingFollowsEveryChangeOfItsInputs) {
    CFrFeatureVideoProc other(CDeviceID(0x1235), SuiteIDType(0), nullptr, nullptr, &bus);
    other.params().mVideoProcEnable = true;
    other.params().mCrGain = 1.25f;
    other.params().mSolarizeLevels = 5.0f;
    CKeyerTestDoc file;
    file.doc.getRegisterParamInfo().setUseCWB(true);
    // Order matters: the file is written before the white luma is stored, so the 0.6 is in the
    // state but not in the file, while the black hue of 30 is in both.
    other.params().mBlackHue = 30.0f;
    other.doCopySwapSave(file.root);
    CVideoProcState state;
    other.params().mWhiteLuma = 0.6f;
    other.learnSrcMem(state);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other, and the lambdas hold references, so each change happens when
    // its step runs and not when the table is made.
    const Step steps[] = {
        {"nothing", [] {}},
        {"a panel's enable", [&] {
             CPISetData m = boolSet(kPIDVideoProcEnable, true);
             vp.setAbs(m);
         }},
        {"a panel's luma gain", [&] {
             CPISetData m = floatSet(kPIDVideoProcLumaGain, 1.4f);
             vp.setAbs(m);
         }},
        {"a relative Cb offset", [&] {
             CPISetData m = floatSet(kPIDVideoProcCbOffset, 0.1f, kCpl2Relative);
             vp.setRel(m);
         }},
        {"nothing again", [] {}},
        {"a stored hue rotation", [&] { p.mHueRotateAngle = 45.0f; }},
        {"a stored colour mode", [&] { p.mPseudoColorMode = 2; }},
        {"pseudo colour and its invert", [&] {
             p.mPseudoColorEnable = true;
             p.mHueModInvert = true;
         }},
        {"posterize, solarize, pixelate", [&] {
             p.mPosterizeEnable = true;
             p.mPosterizeLevels = 4.0f;
             p.mSolarizeEnable = true;
             p.mPixelatorEnable = true;
             p.mPixelatorSize = 8.0f;
             p.mPixelatorAspect = 0.25f;
         }},
        {"the white and black colours", [&] {
             p.mWhiteHue = 120.0f;
             p.mBlackSaturation = 0.4f;
             p.mColorModClip = 0.2f;
             p.mColorModGain = 0.7f;
             p.mHueOffset = 10.0f;
             p.mChromaIntensity = 0.3f;
         }},
        {"the source's adjustment appears", [&] {
             // The panel's 1.4 is still stored, so this gives 1.4 x 1.2 = 1.68; the next step's
             // 1.9 would give 2.66 and is held at 2.0. Nothing is stored in vp in either step.
             bus.adjust = &adjust;
             adjust.procOn = true;
             adjust.lumaGain = 1.2f;
         }},
        {"the source's adjustment moves and clamps", [&] { adjust.lumaGain = 1.9f; }},
        {"the source's adjustment off", [&] { adjust.procOn = false; }},
        {"the source's adjustment gone", [&] { bus.adjust = nullptr; }},
        {"a source memory recall", [&] { vp.recallSrcMem(state); }},
        {"a copy/swap load", [&] {
             CKeyerTestDoc in(file.text());
             in.doc.getRegisterParamInfo().setUseCWB(true);
             vp.doCopySwapLoad(in.root);
         }},
        {"a swap of the working values", [&] { vp.swapVideoProcCWB(other); }},
        {"a clip store bus", [&] { vp.setIsClipStoreBusState(true); }},
        {"the same value stored again", [&] { p.mLumaGain = p.mLumaGain.getVal(); }},
    };
    // A first reading before any step gives the processor something to keep, which the later
    // changes then have to replace.
    expectSameReading(readKept(vp), readFromGetters(vp));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        expectSameReading(readKept(vp), readFromGetters(vp));
    }
}

}  // namespace fr_feature_video_proc_test
