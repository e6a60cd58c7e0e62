/*
 * Drives CHalKeyerCalc one field at a time and checks three things: the words it leaves in the
 * keyer, mixer and wipe images, the values it writes back into the keyer, and whether it kept
 * words instead of calculating them again. The first tests let the calculation read a fake keyer
 * that also takes the writes back, so one field's result feeds the next. The later ones hand the
 * reading in separately and compare the images byte by byte with those of a calculation that had
 * nothing to keep. The images outlive a single test, so a test that needs a known start clears
 * them or compares with a snapshot.
 */
#include "frame/api/vorquillaHAL/KeyerCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "frame/api/vorquillaHAL/BorderlineServices.h"
#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/KeyerServices.h"
#include "frame/api/vorquillaHAL/MixerServices.h"
#include "frame/api/vorquillaHAL/WipeCalc.h"
#include "frame/api/vorquillaHAL/WipeServices.h"

namespace keyer_calc_test {

namespace {

// The M/E under test. The tests that need a second set of images for comparison use
// kPhysicalMEId_MEC2, so the two never write over each other.
constexpr ePhysicalMEId kME = kPhysicalMEId_MED1;

// A keyer that keeps what the calculation writes back into it.
struct FakeKeyer : CHalKeyerIF {
    // Both the source of hcRead and the target of the setters, so a value written back in one
    // field is what the calculation reads in the next.
    HalKeyerReading r;
    // Starts true so that a write of false can be noticed.
    bool keyRampSetup = true;
    bool hcRead(HalKeyerReading& out) override {
        out = r;
        return true;
    }
    // The offset is the keyer's clip: what the calculation calls offset comes back as clip in the
    // next reading.
    void hcSetOffsetGain(float offset, float gain) override {
        r.clip = offset;
        r.gain = gain;
    }
    // One setter serves both suppressions; the flag picks the secondary, otherwise the primary is
    // written.
    void hcSetSuppression(bool secondary, const HalSuppression& v) override {
        HalSuppression& s = secondary ? r.chroma.secondary : r.chroma.primary;
        s.hue = v.hue;
        s.selectivity = v.selectivity;
        s.luma = v.luma;
        s.chroma = v.chroma;
    }
    void hcSetSecondarySuppressionOn(bool on) override { r.chroma.secondaryOn = on; }
    // Each flag only switches its own control off. A false leaves that control as it is and never
    // switches it on.
    void hcSetAutoSetupOff(bool cursor, bool picker) override {
        if (cursor)
            r.chroma.cursorOn = false;
        if (picker)
            r.chroma.pickerOn = false;
    }
    void hcSetCursorPosition(float x, float y) override {
        r.chroma.cursorX = x;
        r.chroma.cursorY = y;
    }
    void hcSetOpacity(float opacity) override { r.opacity = opacity; }
    void hcSetShowKey(bool on) override { r.showKey = on; }
    void hcSetMatteFill(bool on) override { r.matteFill = on; }
    void hcSetInvert(bool on) override { r.invert = on; }
    void hcSetKeyRampAutoSetup(bool on) override { keyRampSetup = on; }
    void hcSetKeyReshaping(bool on) override { r.chroma.reshape = on; }
    void hcSetBeingShaped(bool) override {}
};

// The mixer's register block, for the colour averages.
uint16_t gMixerRegs[0x1000];

// Gives each test a new calculation, fake keyer and services for keyer 0, over images and mixer
// registers that belong to the whole suite. The context holds plain pointers into the fixture's
// members, so it must not be used after them.
class KeyerCalcTest : public testing::Test {
protected:
    // The mixer the suite opens on its own registers goes with the suite.
    static void SetUpTestSuite() {
        // The scope comes first, so that the mixer instance opened below belongs to it and
        // disappears when TearDownTestSuite resets the pointer. Opened before the scope, the
        // instance would still point at this suite's registers for later suites.
        sMixers = std::make_unique<CFiVorqMixer::ScopedFreshInstances>();
        haltest::makeImages(kME);
        CFiVorqMixer::instance(kME)->open(gMixerRegs);
    }
    static void TearDownTestSuite() { sMixers.reset(); }
    void SetUp() override {
        keyerServices = std::make_unique<CKeyerServices>(kME, 0);
        mixer = std::make_unique<CMixerServices>(kME);
        // Stops here if the keyer has no image; otherwise the tests would read and clear memory
        // through a null base.
        ASSERT_NE(keyerServices->block().base, nullptr);
        c.keyer = keyerServices.get();
        c.mixer = mixer.get();
        c.white = &white;
        c.black = &black;
        c.autoSetup = &autoSetup;
        // The common starting point: mode 2 with clip 0.5 and gain 1.0. Tests change only what
        // they are about.
        keyer.r.mode = 2;
        keyer.r.clip = 0.5f;
        keyer.r.gain = 1.0f;
        // The registers are a global array, so the averages of the previous test would otherwise
        // still be there. Zero also means that a pick finds no colour unless a test sets one.
        average(0, 0, 0);
    }
    // Sets what a colour pick will measure. The register constants are byte offsets and the array
    // holds 16-bit words, hence the division by 2. The cast keeps the bit pattern, so a negative
    // average is stored in two's complement.
    static void average(int16_t y, int16_t cb, int16_t cr) {
        gMixerRegs[CFiVorqMixer::kAveY / 2] = static_cast<uint16_t>(y);
        gMixerRegs[CFiVorqMixer::kAveCb / 2] = static_cast<uint16_t>(cb);
        gMixerRegs[CFiVorqMixer::kAveCr / 2] = static_cast<uint16_t>(cr);
    }
    uint32_t word(unsigned at) const { return keyerServices->word(at); }
    // One field in the form that lets the calculation fetch the reading from the keyer. Tests that
    // keep the reading apart from the writes back call the form with three arguments instead.
    void field() { calc.calc(c, keyer); }

    std::unique_ptr<CKeyerServices> keyerServices;
    std::unique_ptr<CMixerServices> mixer;
    CBt709Matte white, black;
    HalAutoSetup autoSetup;
    CHalKeyerCalc::Context c;
    CHalKeyerCalc calc;
    FakeKeyer keyer;
    static inline std::unique_ptr<CFiVorqMixer::ScopedFreshInstances> sMixers;
};

// Pins the words for known settings, then checks that a fixed key ignores the operator's clip and
// gain.
TEST_F(KeyerCalcTest, ALuminanceKeyWritesItsClipAndGainWords) {
    field();
    EXPECT_EQ(word(CKeyerServices::kKeyClip), 7008u);
    EXPECT_EQ(word(CKeyerServices::kKeyGain), 0x34AEu);
    EXPECT_TRUE(word(CKeyerServices::kControl) & 0x1000);  // linear gain
    keyer.r.gain = 2.0f;
    field();
    // Doubling the gain from 1.0 to 2.0 changes only bit 12 of the word, from 0x34AE to 0x24AE.
    EXPECT_EQ(word(CKeyerServices::kKeyGain), 0x24AEu);
    // A fixed linear key takes the source's clip levels.
    keyer.r.mode = 0;
    // The two source levels become a centre and a span: (0.8 + 0.2) / 2 = 0.5 and 0.8 - 0.2 = 0.6,
    // the arguments given to clipAndGain below. The keyer's own gain is still 2.0 here, so a word
    // made from it would not match.
    keyer.r.cut.fixedClipHi = 0.8f;
    keyer.r.cut.fixedClipLo = 0.2f;
    field();
    uint16_t clip = 0, gain = 0;
    halwords::clipAndGain(0.5f, 0.6f, &clip, &gain);
    EXPECT_EQ(word(CKeyerServices::kKeyClip), clip);
    EXPECT_EQ(word(CKeyerServices::kKeyGain), gain);
}

// Walks the setup through its states: cursor shown, back to idle without a pick, cursor and pick
// in the same field, then idle again. What matters is which values return at each exit: all of
// them when nothing was picked, only the ones not measured after a pick.
TEST_F(KeyerCalcTest, ChromaAutoSetupStates) {
    keyer.r.mode = 3;
    // None of these equals a value the setup puts in while the cursor shows, so both the
    // replacement and the later restoring can be seen.
    keyer.r.clip = 0.3f;
    keyer.r.gain = 0.4f;
    keyer.r.opacity = 0.6f;
    keyer.r.invert = true;
    keyer.r.chroma.primary.hue = 200.0f;
    keyer.r.chroma.cursorOn = true;
    // The caller supplies this flag for all keyers together; the calculation does not get it from
    // this keyer's cursorOn, so the test changes the two in step.
    c.anyCursorOn = true;
    field();
    EXPECT_EQ(calc.setupState(), CHalKeyerCalc::kCursorShown);
    EXPECT_TRUE(calc.videoProcHeldOff());
    // While the cursor shows, the keyer holds the setup's own values: clip 2.0, gain 0, opacity 1
    // and no invert. The operator's values are remembered by the calculation, not by the keyer.
    EXPECT_FLOAT_EQ(keyer.r.clip, 2.0f);
    EXPECT_FLOAT_EQ(keyer.r.gain, 0.0f);
    EXPECT_FLOAT_EQ(keyer.r.opacity, 1.0f);
    EXPECT_FALSE(keyer.r.invert);
    EXPECT_EQ(mixer->mixerImage().get32(CMixerServices::kCursorMode), 0u);

    // The cursor off without a pick: everything as it was.
    keyer.r.chroma.cursorOn = false;
    c.anyCursorOn = false;
    field();
    EXPECT_EQ(calc.setupState(), CHalKeyerCalc::kIdle);
    EXPECT_FLOAT_EQ(keyer.r.clip, 0.3f);
    EXPECT_FLOAT_EQ(keyer.r.gain, 0.4f);
    EXPECT_FLOAT_EQ(keyer.r.opacity, 0.6f);
    EXPECT_TRUE(keyer.r.invert);
    EXPECT_FLOAT_EQ(keyer.r.chroma.primary.hue, 200.0f);
    EXPECT_FALSE(calc.videoProcHeldOff());
    // The mixer's cursor mode word is 4 with no cursor on and 0 while one shows.
    EXPECT_EQ(mixer->mixerImage().get32(CMixerServices::kCursorMode), 4u);

    // Cursor and pick in one field: the measured values are written.
    average(0, 100, 0);
    // Both switches come on together, so the setup has to pass from idle to picked within one
    // calculation, without a field in which only the cursor shows.
    keyer.r.chroma.cursorOn = keyer.r.chroma.pickerOn = true;
    c.anyCursorOn = true;
    field();
    EXPECT_EQ(calc.setupState(), CHalKeyerCalc::kPicked);
    // The measured chroma is 100 / 512 = 0.1953. Gain is its distance from 0.007, so 0.1953 -
    // 0.007 = 0.1883, and clip is the middle of the same two levels, about 0.1012. With Cb alone
    // the colour lies on the zero axis, hence hue 0.
    EXPECT_NEAR(keyer.r.gain, 0.1883f, 1e-4);
    EXPECT_NEAR(keyer.r.clip, (0.007f + 100.0f / 512.0f) / 2.0f, 1e-6);
    EXPECT_FLOAT_EQ(keyer.r.chroma.primary.hue, 0.0f);
    // The pick switches off both controls, so the keyer asks for no second pick in the next field.
    EXPECT_FALSE(keyer.r.chroma.cursorOn);
    EXPECT_FALSE(keyer.r.chroma.pickerOn);
    EXPECT_FALSE(calc.videoProcHeldOff());
    uint16_t clip = 0, gain = 0;
    // The words of this same field are already made from the picked values, so the write back must
    // come before the clip and gain words are made.
    halwords::clipAndGain(keyer.r.clip, keyer.r.gain, &clip, &gain);
    EXPECT_EQ(word(CKeyerServices::kKeyGain), gain);
    // Leaving 2 keeps the picked values.
    c.anyCursorOn = false;
    field();
    EXPECT_EQ(calc.setupState(), CHalKeyerCalc::kIdle);
    EXPECT_NEAR(keyer.r.gain, 0.1883f, 1e-4);
    // Opacity is not measured by a pick, so it returns to the operator's 0.6 while clip, gain and
    // hue stay as picked.
    EXPECT_FLOAT_EQ(keyer.r.opacity, 0.6f);
}

// The averages are still the zeros of SetUp, a colour without chroma, from which no hue or clip
// can be taken. The setup must end all the same.
TEST_F(KeyerCalcTest, APickOfNoColourKeepsTheValuesAndEndsTheSetup) {
    keyer.r.mode = 3;
    keyer.r.clip = 0.3f;
    keyer.r.gain = 0.4f;
    keyer.r.chroma.primary.hue = 120.0f;
    keyer.r.chroma.cursorOn = true;
    // The cursor goes on a field before the pick, so by then the keyer holds the setup's own
    // values. The checks below therefore prove that the earlier ones were brought back, not merely
    // left alone.
    field();
    keyer.r.chroma.pickerOn = true;
    field();
    // The state is the same as after a successful pick, so it does not tell whether values were
    // measured.
    EXPECT_EQ(calc.setupState(), CHalKeyerCalc::kPicked);
    EXPECT_FALSE(keyer.r.chroma.cursorOn);
    EXPECT_FLOAT_EQ(keyer.r.clip, 0.3f);
    EXPECT_FLOAT_EQ(keyer.r.gain, 0.4f);
    EXPECT_FLOAT_EQ(keyer.r.chroma.primary.hue, 120.0f);
}

// The setup can also end by a change of mode, with cursorOn still set. The remembered values must
// come back then too, or the keyer would stay at clip 2.0 and gain 0 in its new mode.
TEST_F(KeyerCalcTest, LeavingChromaKeyWhileTheCursorShowsRestoresTheValues) {
    keyer.r.mode = 3;
    keyer.r.clip = 0.25f;
    keyer.r.gain = 0.75f;
    keyer.r.chroma.primary.luma = 0.4f;
    keyer.r.chroma.cursorOn = true;
    field();
    // Shows that the suppression was really replaced; without this the last check could pass with
    // nothing restored.
    EXPECT_FLOAT_EQ(keyer.r.chroma.primary.luma, 0.0f);
    keyer.r.mode = 1;
    field();
    EXPECT_EQ(calc.setupState(), CHalKeyerCalc::kIdle);
    EXPECT_FLOAT_EQ(keyer.r.clip, 0.25f);
    EXPECT_FLOAT_EQ(keyer.r.gain, 0.75f);
    EXPECT_FLOAT_EQ(keyer.r.chroma.primary.luma, 0.4f);
}

// Posterize and solarize must give equal words for equal levels. The list takes in zero, a
// fraction and values up to 20.
TEST_F(KeyerCalcTest, PosterizeAndSolarizeUseTheOneFormula) {
    keyer.r.vp.posterize = true;
    keyer.r.vp.solarize = true;
    for (float levels : {0.0f, 1.0f, 3.0f, 7.5f, 10.0f, 20.0f}) {
        keyer.r.vp.posterizeLevels = keyer.r.vp.solarizeLevels = levels;
        field();
        // The expected words come from the shared helper, so the loop proves that both effects use
        // it but not that its numbers are right. The fixed values after the loop pin one case: 3.0
        // gives 8 and 146.
        const halwords::PosterizeWords w = halwords::posterize(levels);
        EXPECT_EQ(word(CKeyerServices::kPosterizeLevels), w.levels) << levels;
        EXPECT_EQ(word(CKeyerServices::kPosterizeStep), w.step) << levels;
        EXPECT_EQ(word(CKeyerServices::kSolarizeLevels), w.levels) << levels;
        EXPECT_EQ(word(CKeyerServices::kSolarizeStep), w.step) << levels;
    }
    keyer.r.vp.posterizeLevels = 3.0f;
    field();
    EXPECT_EQ(word(CKeyerServices::kPosterizeLevels), 8u);
    EXPECT_EQ(word(CKeyerServices::kPosterizeStep), 146u);
    // Matte fill keeps every effect off.
    keyer.r.matteFill = true;
    field();
    EXPECT_EQ(word(CKeyerServices::kPosterizeLevels), 1024u);
    EXPECT_EQ(word(CKeyerServices::kPosterizeStep), 1u);
}

// Hue, saturation and luma are set below and above their ranges. However they are limited, each
// matte word must stay under 1024, the ten-bit range.
TEST_F(KeyerCalcTest, IllegalMatteValuesLandAsLegalWords) {
    keyer.r.vp.pseudoColor = true;
    keyer.r.vp.colorMode = 1;
    keyer.r.vp.whiteHue = 400.0f;
    keyer.r.vp.whiteSat = -0.5f;
    keyer.r.vp.whiteLuma = -0.3f;
    keyer.r.vp.blackHue = -90.0f;
    keyer.r.vp.blackSat = 3.0f;
    keyer.r.vp.blackLuma = 2.0f;
    field();
    // A matte takes three 32-bit words, so the last one of the second matte is at kFillMatte2 + 8
    // and the loop ends before + 12.
    for (unsigned at = CKeyerServices::kFillMatte1; at < CKeyerServices::kFillMatte2 + 12; at += 4)
        EXPECT_LT(word(at), 1024u) << at;
    // This matte goes straight to the services without a field being calculated, so the limiting
    // cannot depend on the calculation.
    CBt709Matte matte(kMatteLimitDecRgb, -20.0f, -1.0f, 5.0f);
    keyerServices->setKeyFillMatte1(&matte);
    keyerServices->setBorderColor2(&matte);
    for (unsigned at : {CKeyerServices::kFillMatte1, CKeyerServices::kBorder2})
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_LT(word(at + 4 * i), 1024u) << at;
}

}  // namespace

}  // namespace keyer_calc_test

namespace keyer_calc_test {

namespace {

// The keyer's block and the mixer image as they stand.
std::vector<uint8_t> images(const CKeyerServices& k, const CMixerServices& m) {
    // Copies the bytes of both images. Later fields write the images in place, so holding on to
    // the pointers would compare an image with itself.
    const CImageWords& b = k.block();
    const CImageWords& x = m.mixerImage();
    std::vector<uint8_t> bytes(b.base, b.base + b.size);
    bytes.insert(bytes.end(), x.base, x.base + x.size);
    return bytes;
}

}  // namespace

// A field whose reading and context are the ones of the field before keeps
// the words; every change of an input the words are made from is
// calculated again, to the words a calculation that never kept writes.
TEST_F(KeyerCalcTest, AnUnchangedKeyerKeepsItsWordsAndEveryInputChangeCalculatesThem) {
    // A case changes one input after the words have been kept. Every case must lead to a new
    // calculation; changesWords only tells whether the keyer and mixer images come out different.
    struct Case {
        const char* name;
        std::function<void(HalKeyerReading&, CHalKeyerCalc::Context&)> change;
        bool changesWords;
        // The reading comes from a reader that keeps its blocks.
        bool taken = false;
    };
    const std::vector<Case> cases = {
        {"clip", [](HalKeyerReading& r, auto&) { r.clip = 0.3f; }, true},
        {"gain", [](HalKeyerReading& r, auto&) { r.gain = 2.0f; }, true},
        {"mode", [](HalKeyerReading& r, auto&) { r.mode = 4; }, true},
        {"invert", [](HalKeyerReading& r, auto&) { r.invert = true; }, true},
        {"shaping control", [](HalKeyerReading& r, auto&) { r.shapingControl = 1; }, true},
        {"key size", [](HalKeyerReading& r, auto&) { r.keySize = 0.25f; }, true},
        {"force mask opacity",
         [](HalKeyerReading& r, auto&) { r.generators.inhibitOpacity = 0.5f; }, true},
        {"video processing",
         [](HalKeyerReading& r, auto&) {
             r.vp.enable = true;
             r.vp.lumaGain = 1.5f;
         },
         true},
        {"posterize", [](HalKeyerReading& r, auto&) { r.vp.posterize = true; }, true},
        {"colour correction",
         [](HalKeyerReading& r, auto&) {
             r.vp.rgbEnable[1] = true;
             r.vp.rgbGain[1] = 1.5f;
         },
         true},
        {"horizontal position", [](HalKeyerReading& r, auto&) { r.horizPosition = 0.3f; }, true},
        {"matte fill", [](HalKeyerReading& r, auto&) { r.matteFill = true; }, true},
        // A kept reader's blocks: a new take is compared, the cursor always.
        {"the inhibit mask's opacity, taken again",
         [](HalKeyerReading& r, auto&) {
             // The reader's contract: a block may change only together with its take number. Under
             // an unchanged take the calculation need not compare the block, so a change without
             // the increment could be missed.
             r.generators.inhibitOpacity = 0.5f;
             ++r.generatorsTake;
         },
         true, true},
        {"a wipe's pattern, taken again",
         [](HalKeyerReading& r, auto&) {
             // Expected to leave the compared images alone: they hold the keyer block and the
             // mixer, and the fixture's context is given no wipe services. The field must still be
             // calculated.
             r.wipes.simple[0].pattern = 5;
             ++r.generatorsTake;
         },
         false, true},
        {"the chroma shadow, taken again",
         [](HalKeyerReading& r, auto&) {
             r.chroma.shadowOn = true;
             ++r.chromaTake;
         },
         false, true},
        {"the cursor's width under the same take",
         [](HalKeyerReading& r, auto&) { r.chroma.cursorWidth = 40; }, false, true},
        {"a bit of a value", [](HalKeyerReading& r, auto&) { r.clip = std::nextafter(0.5f, 1.0f); },
         false},
        {"a new reference or board", [](auto&, CHalKeyerCalc::Context& c) { ++c.generation; },
         false},
        {"the matte limiter", [](auto&, CHalKeyerCalc::Context& c) { c.limiter = kMatteLimitUnlim; },
         false},
        {"another keyer's cursor", [](auto&, CHalKeyerCalc::Context& c) { c.anyCursorOn = true; },
         false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Each case has its own calculation, so nothing kept in one case can count as kept in the
        // next.
        CHalKeyerCalc kept;
        HalKeyerReading live;
        live.mode = 2;
        // Take 0 means that the reader keeps no blocks, so changes are found by comparing the
        // contents. Any other number names a take of the blocks.
        if (t.taken)
            live.generatorsTake = live.chromaTake = 1;
        // A copy, so that a case which changes the generation, limiter or cursor flag does not
        // pass it on to the next. The services behind the pointers are still shared.
        CHalKeyerCalc::Context ctx = c;
        // A calculation that moved its own bookkeeping (the first) is made
        // once more before its words are kept.
        auto settle = [&] {
            // Stops at the first kept field and gives up after three, so a calculation that never
            // settles fails the test instead of looping.
            for (int field = 0; field < 3 && !kept.kept(); ++field)
                kept.calc(ctx, keyer, live);
            return kept.kept();
        };
        kept.calc(ctx, keyer, live);
        // The first field has no earlier reading to compare with, so it cannot be kept.
        EXPECT_FALSE(kept.kept());
        ASSERT_TRUE(settle());
        const std::vector<uint8_t> before = images(*keyerServices, *mixer);
        kept.calc(ctx, keyer, live);
        EXPECT_TRUE(kept.kept());
        // A kept field must leave every byte as it was.
        EXPECT_EQ(images(*keyerServices, *mixer), before);

        t.change(live, ctx);
        kept.calc(ctx, keyer, live);
        EXPECT_FALSE(kept.kept());
        const std::vector<uint8_t> after = images(*keyerServices, *mixer);
        EXPECT_EQ(after != before, t.changesWords);
        // The new calculation writes every word into the same images. A word that the keeping one
        // had failed to bring up to date would now change, and the comparison with the snapshot
        // would show it.
        CHalKeyerCalc fresh;
        fresh.calc(ctx, keyer, live);
        EXPECT_EQ(images(*keyerServices, *mixer), after);
        // The fresh calculation wrote the same words, so the keeping one may settle again and the
        // images must still match.
        EXPECT_TRUE(settle());
        EXPECT_EQ(images(*keyerServices, *mixer), after);
    }
}

// A setup or a grab under way is calculated every field, whatever its
// reading; the writes back into the keyer go on while the words are kept.
TEST_F(KeyerCalcTest, ASetupOrAGrabIsNeverKeptAndKeptFieldsStillWriteBack) {
    struct CountingKeyer : FakeKeyer {
        int shapedWrites = 0;
        void hcSetBeingShaped(bool) override { ++shapedWrites; }
    } counting;
    HalKeyerReading live;
    live.mode = 3;
    CHalKeyerCalc kept;
    kept.calc(c, counting, live);
    kept.calc(c, counting, live);
    // Set back to true before the third field, which is the kept one. Finding it false afterwards
    // proves that the write happened in that field and not in an earlier one.
    counting.keyRampSetup = true;
    kept.calc(c, counting, live);
    EXPECT_TRUE(kept.kept());
    // One write per field: two before the words were kept and one while they are.
    EXPECT_EQ(counting.shapedWrites, 3);
    EXPECT_FALSE(counting.keyRampSetup);
    for (auto change : std::vector<std::function<void(HalKeyerReading&)>>{
             [](HalKeyerReading& r) { r.chroma.cursorOn = true; },
             [](HalKeyerReading& r) { r.keyStore.freezeFill = 1; },
             [](HalKeyerReading& r) { r.keyStore.freezeCut = 4; }}) {
        // Each case starts from the plain reading plus one request. The setters change the fake
        // keyer's own reading and not this one, so the request stays on for all three fields.
        HalKeyerReading under = live;
        change(under);
        CHalKeyerCalc calc2;
        for (int field = 0; field < 3; ++field) {
            calc2.calc(c, counting, under);
            // Without the request the third field would be kept, as it was above.
            EXPECT_FALSE(calc2.kept()) << field;
        }
    }
}

// A keyer's wipe words stand while the wipe blocks, the mode, the fill
// matte, the M/E's patterns, the aspect, the line standard and the
// generation do; a running rotation and the modulation phases go on every
// field. Every field's words are those of a calculation that never keeps,
// through each change of an input.
TEST_F(KeyerCalcTest, AKeyersWipeWordsStandWhileTheirInputsDoAndItsGeneratorsRunOn) {
    // The reference side writes to another M/E, so that both sets of images can stand side by side
    // and be compared after every field.
    constexpr ePhysicalMEId kNeverKept = kPhysicalMEId_MEC2;
    constexpr int kKeyer = 3;
    haltest::makeImages(kNeverKept);
    using Change = std::function<void(HalKeyerReading&, CHalKeyerCalc::Context&, CWipeServices&,
                                      CWipeServices&)>;
    // Wraps a change of the reading alone into the four-argument form. The inner lambda copies f,
    // because it is called long after this parameter has gone.
    const auto reading = [](auto f) -> Change {
        return [f](HalKeyerReading& r, auto&, auto&, auto&) { f(r); };
    };
    struct Case {
        const char* name;
        Change change;
        // Applies to the field in which the change arrives. In the field after it the words must
        // be kept again in every case.
        bool wordsKept;
        bool taken = true;
    };
    const std::vector<Case> cases = {
        {"nothing", reading([](HalKeyerReading&) {}), true},
        {"the box's left side, taken again",
         reading([](HalKeyerReading& r) {
             r.wipes.boxLeft = 1.0f;
             ++r.generatorsTake;
         }),
         false},
        {"the force mask's source, taken again",
         reading([](HalKeyerReading& r) {
             r.wipes.force.source = 2;
             ++r.generatorsTake;
         }),
         false},
        {"the borderline, taken again",
         reading([](HalKeyerReading& r) {
             r.wipes.borderline.type = 3;
             ++r.generatorsTake;
         }),
         false},
        {"a simple wipe's pattern, taken again",
         reading([](HalKeyerReading& r) {
             r.wipes.simple[0].pattern = 7;
             ++r.generatorsTake;
         }),
         false},
        {"the first generator's rotation set running, taken again",
         reading([](HalKeyerReading& r) {
             // The base reading turns only the second generator. Starting the first is a change of
             // its block and costs one calculation; after that its rotation runs on while the
             // words are kept.
             r.wipes.simple[0].rotationOn = true;
             r.wipes.simple[0].rotationMode = 1;
             r.wipes.simple[0].rotationSpeed = 2.0f;
             ++r.generatorsTake;
         }),
         false},
        {"the frame rate a rotation runs by", [](auto&, auto& c, auto&, auto&) { c.frameRate = 50.0f; },
         true},
        {"the same blocks, taken again", reading([](HalKeyerReading& r) { ++r.generatorsTake; }),
         true},
        {"a box side, no reader keeping", reading([](HalKeyerReading& r) { r.wipes.boxTop = 0.75f; }),
         false, false},
        {"nothing, no reader keeping", reading([](HalKeyerReading&) {}), true, false},
        {"the mode", reading([](HalKeyerReading& r) { r.mode = 4; }), false},
        {"an M/E pattern", [](auto&, auto& c, auto&, auto&) { c.complexPatterns[0] = 12; }, false},
        {"16:9", [](auto&, auto& c, auto&, auto&) { c.wide = true; }, false},
        {"the line standard",
         [](auto&, auto&, CWipeServices& kept, CWipeServices& never) {
             // Both sides get the new standard, otherwise their words would differ for a reason
             // that has nothing to do with keeping.
             kept.setDetectedStandard(true, kRefType525);
             never.setDetectedStandard(true, kRefType525);
         },
         false},
        {"images cleared under a new generation",
         [](auto&, auto& c, CWipeServices& kept, CWipeServices& never) {
             // Clears the image on both sides behind the calculation's back. The new generation is
             // what makes it write its words again; had they been kept, the image would stay zero
             // while the reference filled in its own.
             for (CWipeServices* w : {&kept, &never})
                 std::memset(w->vpWipeImage(1).base, 0, w->vpWipeImage(1).size);
             ++c.generation;
         },
         false},
        {"the key's matte fill", reading([](HalKeyerReading& r) { r.matteFill = true; }), false},
        {"the clip", reading([](HalKeyerReading& r) { r.clip = 0.2f; }), true},
    };
    HalKeyerReading base;
    base.mode = 2;
    HalKeyerWipes& w = base.wipes;
    w.force = {4, 0.3f, 1.0f, false};
    w.inhibit = {1, 0.6f, 1.0f, true};
    w.boxLeft = 0.5f;
    w.boxRight = 0.25f;
    w.boxTop = 0.5f;
    w.boxBottom = 0.25f;
    w.fillWash = {9, 0.4f, 1.0f};
    w.borderWash = {3, 0.2f, 1.0f};
    // The first generator only modulates, while the second rotates and modulates. The kept fields
    // therefore have moving phases in both and a moving angle in one.
    w.simple[0].pattern = 5;
    w.simple[0].modulationType = 3;
    w.simple[0].modHAmplitude = 0.2f;
    w.simple[0].modHFrequency = 2.0f;
    w.simple[0].modVAmplitude = 0.1f;
    w.simple[0].modVFrequency = 1.0f;
    w.simple[1].pattern = 12;
    w.simple[1].rotationOn = true;
    w.simple[1].rotationMode = 1;
    w.simple[1].rotationSpeed = 0.5f;
    w.simple[1].modulationType = 1;
    w.simple[1].modVLock = true;
    w.simple[1].modVAmplitude = 0.3f;
    w.borderline = {2, 0.1f, 30.0f, 0.7f};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        CWipeServices wipe(kME), never(kNeverKept);
        CBorderlineServices line(kME, kKeyer), neverLine(kNeverKept, kKeyer);
        for (CWipeServices* s : {&wipe, &never}) {
            // Both sides start every case with the same line standard and zeroed images. Words
            // left by the case before could otherwise hide a missing write or show a difference
            // that is not there.
            s->setDetectedStandard(true, kRefType1080);
            const CImageWords& m = s->mixerWipeImage();
            std::memset(m.base, 0, m.size);
            for (int vp = 0; vp < 3; ++vp)
                std::memset(s->vpWipeImage(vp).base, 0, s->vpWipeImage(vp).size);
        }
        CHalKeyerCalc kept;
        CHalKeyerCalc::Context ctx = c;
        ctx.wipe = &wipe;
        ctx.borderline = &line;
        ctx.keyerId = kKeyer;
        HalKeyerReading live = base;
        if (t.taken)
            live.generatorsTake = live.chromaTake = 1;
        // Carries the rotation of both reference generators from field to field. It is declared
        // outside field() so that it runs on, and anew for each case because the keeping
        // calculation starts anew too.
        float neverRotation[2] = {};
        const auto field = [&] {
            // Called before the calculation in every field, with the generation that the field
            // runs under. The reference services are never given this call, since they are meant
            // to keep nothing.
            wipe.keepShapesWhile(ctx.generation);
            kept.calc(ctx, keyer, live);
            // The never-kept words: each generator given another shape first,
            // so none of its shapes is kept either.
            for (int g = 0; g < 2; ++g)
                never.setShapeParams(kKeyer, g, 1, 46, 0.9f, 0.0f, 0.0f, 0.0f, 1, 1, 0.0f, 0.0f,
                                     0.0f);
            // The calculation takes the aspect from ctx.wide. The direct calls below need it as 1
            // or 0, and must follow the context so that the 16:9 case changes both sides.
            const unsigned short aspect = ctx.wide ? 1 : 0;
            halwipe::keyerMasks(live, kKeyer, ctx.complexPatterns, aspect, never);
            halwipe::keyerBorderline(live, kKeyer, &neverLine, never);
            // Also moves the reference rotation on by one field at the context's frame rate, so it
            // must run exactly once for each field of the other side.
            halwipe::keyerWipe(live, kKeyer, ctx.complexPatterns, aspect, ctx.frameRate,
                               neverRotation, never);
            for (int vp = 0; vp < 3; ++vp) {
                const CImageWords& a = wipe.vpWipeImage(vp);
                const CImageWords& b = never.vpWipeImage(vp);
                // The sizes must match before memcmp reads that many bytes from both. A failure
                // here leaves only this lambda, and the test goes on with the next field.
                ASSERT_EQ(a.size, b.size);
                EXPECT_EQ(std::memcmp(a.base, b.base, a.size), 0) << "VP wipe " << vp;
            }
            EXPECT_EQ(line.mode(), neverLine.mode());
            EXPECT_EQ(line.x(), neverLine.x());
            EXPECT_EQ(line.y(), neverLine.y());
            EXPECT_EQ(line.opacity(), neverLine.opacity());
        };
        // The first field cannot be kept, and the others give the words time to settle.
        for (int n = 0; n < 3; ++n)
            field();
        // Kept although the second generator is turning: a running rotation or modulation does not
        // count as a changed input.
        EXPECT_TRUE(kept.wipesKept());
        // Changes the reading and context that both sides use, and is handed both wipe services
        // for the changes that are made there.
        t.change(live, ctx, wipe, never);
        field();
        EXPECT_EQ(kept.wipesKept(), t.wordsKept);
        field();
        EXPECT_TRUE(kept.wipesKept());
    }
}

// A key whose clip and position move every field keeps the words of its
// chroma key, mattes, video processing and colour correction while what they
// read stands. Twin keyers on two M/Es take the same readings, one with the
// parts kept, one working every part; after each change of an input, field
// by field, the two write the same words and the same writes back.
TEST_F(KeyerCalcTest, AMovingKeyKeepsItsOtherPartsWordsThroughEveryChangeOfTheirInputs) {
    // Keyer 0 of this M/E takes the same readings as the fixture's keyer, with the keeping of
    // parts switched off for it.
    constexpr ePhysicalMEId kTwin = kPhysicalMEId_MEC2;
    haltest::makeImages(kTwin);
    using Change = std::function<void(HalKeyerReading&, CHalKeyerCalc::Context&)>;
    struct Case {
        const char* name;
        Change change;
        // Whether the parts are still kept in the field that brings the change. The images of the
        // twins must match either way.
        bool partsKept;
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto&, auto&) {}, true},
        {"the same blocks, taken again",
         [](HalKeyerReading& r, auto&) {
             // The take numbers move but the contents are equal. The new take leads to a
             // comparison, which finds nothing changed, so the parts stay kept.
             ++r.chromaTake;
             ++r.generatorsTake;
         },
         true},
        {"the opacity", [](HalKeyerReading& r, auto&) { r.opacity = 0.5f; }, true},
        {"the mode", [](HalKeyerReading& r, auto&) { r.mode = 4; }, false},
        // A chroma key with processing and no reshape is calculated whole.
        {"a chroma key", [](HalKeyerReading& r, auto&) { r.mode = 3; }, false},
        // Shaping off: the fill matte's shaping shows in the words.
        {"the fill matte", [](HalKeyerReading& r, auto&) { r.matteFill = true; }, false},
        {"the partition", [](HalKeyerReading& r, auto&) { r.partition = 1; }, false},
        {"the fore/background mode of a chroma key",
         [](HalKeyerReading& r, auto&) {
             // Two inputs change at once, since this case is about the mode of a chroma key and
             // the base reading is not one.
             r.mode = 3;
             r.fgBgMode = 2;
         },
         false},
        {"the video processing",
         [](HalKeyerReading& r, auto&) {
             r.vp.enable = true;
             r.vp.lumaGain = 1.5f;
         },
         false},
        {"a corrector channel", [](HalKeyerReading& r, auto&) { r.vp.rgbEnable[2] = true; }, false},
        {"the chroma block, taken again",
         [](HalKeyerReading& r, auto&) {
             r.chroma.flareOn = true;
             r.chroma.flare = 0.25f;
             ++r.chromaTake;
         },
         false},
        {"the chroma block, no reader keeping",
         [](HalKeyerReading& r, auto&) {
             // Take 0 withdraws the reader's promise, so the changed coring must be found from the
             // contents alone.
             r.chroma.coringOn = true;
             r.chromaTake = 0;
         },
         false},
        {"a matte colour, taken again",
         [](HalKeyerReading& r, auto&) {
             r.wipes.mattes[0].colour[0].hue = 120.0f;
             ++r.generatorsTake;
         },
         false},
        {"the pattern border's opacity, taken again",
         [](HalKeyerReading& r, auto&) {
             r.generators.patternBorderOpacity = 0.25f;
             ++r.generatorsTake;
         },
         false},
        {"the cursor on", [](HalKeyerReading& r, auto&) { r.chroma.cursorOn = true; }, false},
        {"another keyer's cursor", [](auto&, CHalKeyerCalc::Context& c) { c.anyCursorOn = true; },
         false},
        {"the matte limiter", [](auto&, CHalKeyerCalc::Context& c) { c.limiter = kMatteLimitUnlim; },
         false},
        {"a new reference or board", [](auto&, CHalKeyerCalc::Context& c) { ++c.generation; },
         false},
    };
    // Gives the kept parts something to write: a chroma shadow and suppression, posterize, one
    // corrector channel and a matte colour. With plain defaults a part that was wrongly kept could
    // go unnoticed.
    HalKeyerReading base;
    base.mode = 2;
    base.shapingControl = 1;
    base.chromaTake = base.generatorsTake = 1;
    base.chroma.shadowOn = true;
    base.chroma.shadowClip = 0.3f;
    base.chroma.primary.hue = 200.0f;
    base.vp.posterize = true;
    base.vp.posterizeLevels = 8.0f;
    base.vp.rgbEnable[0] = true;
    base.vp.rgbGain[0] = 1.25f;
    base.wipes.mattes[0].colour[0] = {60.0f, 0.5f, 0.5f, 0};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        CKeyerServices twinKeyer(kTwin, 0);
        CMixerServices twinMixer(kTwin);
        // All four images start from zero, so that equal bytes at the end of a field come from
        // what the two calculations wrote in this case.
        for (const CImageWords* m : {&keyerServices->block(), &twinKeyer.block(),
                                     &mixer->mixerImage(), &twinMixer.mixerImage()})
            std::memset(m->base, 0, m->size);
        // The twin has its own mattes and setup record. The context passes these by pointer, and
        // sharing them would let one calculation feed the other.
        CBt709Matte twinWhite, twinBlack;
        HalAutoSetup twinSetup;
        CHalKeyerCalc::Context ctx = c, twinCtx = c;
        twinCtx.keyer = &twinKeyer;
        twinCtx.mixer = &twinMixer;
        twinCtx.white = &twinWhite;
        twinCtx.black = &twinBlack;
        twinCtx.autoSetup = &twinSetup;
        FakeKeyer back, twinBack;
        CHalKeyerCalc kept, whole;
        HalKeyerReading live = base;
        int n = 0;
        const auto field = [&] {
            // Moves clip and position in every field, so that no reading equals the one before and
            // only the separate parts can be kept. The first field has clip 0.31 and position
            // -0.45; the eighth and last has 0.38 and -0.1.
            ++n;
            live.clip = 0.3f + 0.01f * static_cast<float>(n);
            live.horizPosition = -0.5f + 0.05f * static_cast<float>(n);
            // Both keyers are set to the reading before the calculations, so any difference
            // between them afterwards comes from the writes back.
            back.r = twinBack.r = live;
            kept.calc(ctx, back, live);
            // The switch belongs to the class and acts on every calculation. It is off only around
            // the twin's field and on again before the keeping one runs next.
            CHalKeyerCalc::setKeepingParts(false);
            whole.calc(twinCtx, twinBack, live);
            CHalKeyerCalc::setKeepingParts(true);
            EXPECT_FALSE(whole.partsKept());
            EXPECT_EQ(images(*keyerServices, *mixer), images(twinKeyer, twinMixer)) << n;
            // The writes back must match too: a part whose words are kept still owes the keyer its
            // setters.
            EXPECT_EQ(std::memcmp(&back.r, &twinBack.r, sizeof back.r), 0) << n;
            EXPECT_EQ(back.keyRampSetup, twinBack.keyRampSetup) << n;
        };
        for (int f = 0; f < 3; ++f)
            field();
        // Checked before the change, since otherwise a false result after it would prove nothing.
        EXPECT_TRUE(kept.partsKept());
        t.change(live, ctx);
        // The second call is needed for the twin's context but changes the shared reading again.
        // Setting a value twice makes no difference, and a take that goes up by two is still a new
        // take.
        t.change(live, twinCtx);
        field();
        EXPECT_EQ(kept.partsKept(), t.partsKept);
        // The fields after the change are compared as well, because a part kept from the wrong
        // moment would show only once the words are being kept again.
        for (int f = 0; f < 4; ++f)
            field();
    }
}

}  // namespace keyer_calc_test
