/*
 * Checks that CKeptProcessingOn, which keeps the answer to whether a video processor or colour
 * corrector is at work, notices each change that turns that answer over. A table of changes runs
 * in order on one processor and one corrector, with a second pair to learn states from, swap with
 * and ask instead. For each row the kept answer is taken, the change is made, and the kept answer
 * is compared with one worked out afresh.
 */
#include "features/keyer/KeptProcessingOn.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "KeyerDoubles.h"
#include "features/keyer/RGBColorCorrectorState.h"
#include "features/keyer/VideoProcState.h"
#include "ids/PIDType.h"

namespace kept_processing_on_test {

namespace {

// The reference answer keeps nothing: it asks both features each time and is on when either is.
bool onNow(const CFrFeatureVideoProc& vp, const CFrFeatureRGBColorCorrector& rgb) {
    return vp.hcGetVideoProcessingOn() || rgb.hcGetIsRGBColorCorrectorOn();
}

}  // namespace

// The answer a background or keyer takes each field, kept while the counts
// stand, against one that keeps nothing: each row below turns the answer
// over by one road (a panel, a store, a recall, a swap, a white, a
// processor or corrector made again, another one asked), so a row whose
// change went unseen keeps the answer taken before it.
TEST(KeptProcessingOn, EveryChangeOfWhatItReadsTurnsTheAnswer) {
    // Optionals let a row destroy a feature and build a new one in the same storage, where the
    // address alone can't tell them apart.
    std::optional<CFrFeatureVideoProc> vp;
    vp.emplace(CDeviceID(0x2234), SuiteIDType(0), nullptr, nullptr, nullptr);
    std::optional<CFrFeatureRGBColorCorrector> rgb;
    rgb.emplace(CDeviceID(0x2235), SuiteIDType(0), nullptr, nullptr);
    CFrFeatureVideoProc otherVp(CDeviceID(0x2236), SuiteIDType(0), nullptr, nullptr, nullptr);
    otherVp.params().mVideoProcEnable = true;
    otherVp.params().mLumaOffset = 0.2f;
    CVideoProcState procOn;
    otherVp.learnSrcMem(procOn);
    CFrFeatureRGBColorCorrector otherRgb(CDeviceID(0x2237), SuiteIDType(0), nullptr, nullptr);
    otherRgb.params().mGreenOn = true;
    otherRgb.params().mGreenGamma = 0.3f;
    CRGBColorCorrectorState rgbOn;
    otherRgb.learnSrcMem(rgbOn);
    // The off states are learned before any row runs, while both features are still untouched, so
    // recalling them turns the answer off again.
    CVideoProcState procOff;
    vp->learnSrcMem(procOff);
    CRGBColorCorrectorState rgbOff;
    rgb->learnSrcMem(rgbOff);
    // Rows may point these at the other pair, which changes the answer without a store in either
    // feature.
    const CFrFeatureVideoProc* askedVp = &*vp;
    const CFrFeatureRGBColorCorrector* askedRgb = &*rgb;
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    const Row rows[] = {
        {"nothing", [] {}},
        {"a panel's processor enable and luma gain", [&] {
             // The enable alone leaves the answer off; the gain of 1.4 turns it on. The next row
             // puts back 1.0 and it is off again, with the enable still set.
             CPISetData on = boolSet(kPIDVideoProcEnable, true);
             vp->setAbs(on);
             CPISetData gain = floatSet(kPIDVideoProcLumaGain, 1.4f);
             vp->setAbs(gain);
         }},
        {"the luma gain back", [&] { vp->params().mLumaGain = 1.0f; }},
        {"pseudo colour on", [&] { vp->params().mPseudoColorEnable = true; }},
        {"pseudo colour off", [&] { vp->params().mPseudoColorEnable = false; }},
        {"posterize", [&] {
             vp->params().mPosterizeEnable = true;
             vp->params().mPosterizeLevels = 4.0f;
         }},
        {"posterize's levels back", [&] { vp->params().mPosterizeLevels = 2.0f; }},
        {"a processor's source memory recall", [&] { vp->recallSrcMem(procOn); }},
        {"the processor's recall back", [&] { vp->recallSrcMem(procOff); }},
        {"a swap of the processors' working values", [&] { vp->swapVideoProcCWB(otherVp); }},
        {"the processors swapped back", [&] { vp->swapVideoProcCWB(otherVp); }},
        {"the corrector's red on and gain", [&] {
             // The red flag stays on after the gain goes back to 1.0, and the red white rows need
             // that: a white of 1.4 counts only through it.
             rgb->params().mRedOn = true;
             rgb->params().mRedGain = 1.5f;
         }},
        {"the red gain back", [&] { rgb->params().mRedGain = 1.0f; }},
        {"the red white", [&] { rgb->white(0) = 1.4f; }},
        {"the red white back", [&] { rgb->white(0) = 1.0f; }},
        {"a corrector's source memory recall", [&] { rgb->recallSrcMem(rgbOn); }},
        {"the corrector's recall back", [&] { rgb->recallSrcMem(rgbOff); }},
        {"a swap of the correctors' working values",
         [&] { rgb->swapRGBColorCorrectorCWB(otherRgb); }},
        {"the correctors swapped back", [&] { rgb->swapRGBColorCorrectorCWB(otherRgb); }},
        {"the processor made again in its place, on", [&] {
             vp.reset();
             vp.emplace(CDeviceID(0x2234), SuiteIDType(0), nullptr, nullptr, nullptr);
             // A freshly built processor is off, so it is given an enable and an offset to make
             // its answer differ from the one kept before.
             vp->params().mVideoProcEnable = true;
             vp->params().mCrOffset = 0.1f;
             askedVp = &*vp;
         }},
        {"the processor off", [&] { vp->params().mVideoProcEnable = false; }},
        {"the corrector made again, its white on", [&] {
             rgb.reset();
             rgb.emplace(CDeviceID(0x2235), SuiteIDType(0), nullptr, nullptr);
             rgb->params().mBlueOn = true;
             rgb->white(2) = 0.8f;
             askedRgb = &*rgb;
         }},
        {"the blue off", [&] { rgb->params().mBlueOn = false; }},
        {"another processor", [&] { askedVp = &otherVp; }},
        {"the processor back", [&] { askedVp = &*vp; }},
        {"another corrector", [&] { askedRgb = &otherRgb; }},
        {"nothing at the end", [] {}},
    };
    bool before = onNow(*askedVp, *askedRgb);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row from an answer taken just before it.
        CKeptProcessingOn kept;
        // This first call makes the new object take the old answer, so the second call below shows
        // whether it saw the change.
        EXPECT_EQ(kept.isOn(*askedVp, *askedRgb), before);
        row.change();
        const bool now = onNow(*askedVp, *askedRgb);
        EXPECT_EQ(kept.isOn(*askedVp, *askedRgb), now);
        // The row's name decides: unless it begins with "nothing", the row must flip the answer,
        // as a stale answer would otherwise pass unseen.
        if (std::string(row.name).rfind("nothing", 0) != 0) {
            EXPECT_NE(now, before) << "the row turns nothing over";
        }
        before = now;
    }
}

}  // namespace kept_processing_on_test
