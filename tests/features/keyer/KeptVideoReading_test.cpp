#include "features/keyer/KeptVideoReading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "KeyerDoubles.h"
#include "config/SourceVideoAdjust.h"
#include "features/keyer/FrFeatureRGBColorCorrector.h"
#include "features/keyer/FrFeatureVideoProc.h"
#include "features/keyer/RGBColorCorrectorState.h"
#include "features/keyer/VideoProcState.h"
#include "ids/PIDType.h"
#include "panellink/ListItemsA.h"

namespace kept_video_reading_test {

namespace {

// A bus whose source's adjustment is an alias's item, as the frame's are;
// a counted one moves its count with each new source, as the frame's do.
struct CItemBus : CSourceVideoAdjustIF {
    const IHalRGBVideoProcObjects* getSourceVideoAdjust() const override { return adjust; }
    const std::atomic<uint32_t>* adjustLookupMoves() const override { return counted ? &moves : nullptr; }
    void show(const IHalRGBVideoProcObjects* a) {
        adjust = a;
        moves.fetch_add(1);
    }
    const IHalRGBVideoProcObjects* adjust = nullptr;
    bool counted = false;
    std::atomic<uint32_t> moves{0};
};

// The pair's reading as the field takes it, from zeroed bytes.
HalKeyerVideoProc readNow(const CFrFeatureVideoProc& vp, const CFrFeatureRGBColorCorrector& rgb) {
    HalKeyerVideoProc v;
    std::memset(static_cast<void*>(&v), 0, sizeof v);
    hcReadJoinedVideo(vp, rgb, v);
    return v;
}

struct KeptVideoReading : ::testing::TestWithParam<bool> {
    KeptVideoReading() {
        bus.counted = otherBus.counted = GetParam();
        vp.emplace(CDeviceID(0x1234), SuiteIDType(0), nullptr, nullptr, &bus);
        item.setSourceAliasID(static_cast<eAliasID>(3));
        otherItem.setEnabled(true);
        otherItem.setRedCorrectionEnabled(true);
        otherItem.setRedLift(0.125f);
        otherItem.setVideoProcEnabled(true);
        otherItem.setCrOffset(-0.25f);
        otherBus.show(&adjust);
    }

    // The kept reading, read again only when the inputs moved, against one
    // that keeps nothing; returns whether it was kept.
    bool expectAsNeverKept() {
        const bool stands = mStands.check(*vp, rgb);
        if (!stands)
            mKept = readNow(*vp, rgb);
        const HalKeyerVideoProc want = readNow(*vp, rgb);
        EXPECT_EQ(std::memcmp(&mKept, &want, sizeof want), 0)
            << "luma gain " << mKept.lumaGain << "/" << want.lumaGain << ", red gain "
            << mKept.rgbGain[0] << "/" << want.rgbGain[0] << ", red lift " << mKept.rgbLift[0]
            << "/" << want.rgbLift[0];
        return stands;
    }

    CItemBus bus;
    CItemBus otherBus;
    CListItemSourceVideoAdjust item;
    CListItemSourceVideoAdjust otherItem;
    CSourceVideoAdjustHalInterface adjust{&item};
    CSourceVideoAdjustHalInterface otherAdjust{&otherItem};
    std::optional<CFrFeatureVideoProc> vp;
    CFrFeatureRGBColorCorrector rgb{CDeviceID(0x1235), SuiteIDType(0), nullptr, &bus};
    CVideoReadingStands mStands;
    HalKeyerVideoProc mKept{};
};

}  // namespace

// A processor's and corrector's joined reading is kept while neither's own
// values moved and the source's adjustment reads the same (with a counted
// bus: while its count and the items' count stand, unread): after each
// change below, of any store on either, of the source on the bus or of its
// alias's item by any road, the kept reading is the one a reader that keeps
// nothing takes, and the "nothing" rows keep it.
TEST_P(KeptVideoReading, EveryChangeOfItsInputsIsReadAtTheNextField) {
    CFrFeatureVideoProc other(CDeviceID(0x1236), SuiteIDType(0), nullptr, nullptr, &bus);
    other.params().mVideoProcEnable = true;
    other.params().mLumaOffset = 0.2f;
    CVideoProcState procState;
    other.learnSrcMem(procState);
    CFrFeatureRGBColorCorrector otherRgb(CDeviceID(0x1237), SuiteIDType(0), nullptr, &bus);
    otherRgb.params().mGreenOn = true;
    otherRgb.params().mGreenGamma = 0.3f;
    CRGBColorCorrectorState rgbState;
    otherRgb.learnSrcMem(rgbState);
    VideoProcParams& p = vp->params();
    CRGBColorCorrectorParams& c = rgb.params();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"a panel's processor enable", [&] {
             CPISetData m = boolSet(kPIDVideoProcEnable, true);
             vp->setAbs(m);
         }},
        {"a panel's luma gain", [&] {
             CPISetData m = floatSet(kPIDVideoProcLumaGain, 1.4f);
             vp->setAbs(m);
         }},
        {"a relative Cb offset", [&] {
             CPISetData m = floatSet(kPIDVideoProcCbOffset, 0.1f, kCpl2Relative);
             vp->setRel(m);
         }},
        {"nothing again", [] {}},
        {"a stored hue rotation", [&] { p.mHueRotateAngle = 45.0f; }},
        {"pseudo colour", [&] { p.mPseudoColorEnable = true; }},
        {"a processor's source memory recall", [&] { vp->recallSrcMem(procState); }},
        {"a swap of the processors' working values", [&] { vp->swapVideoProcCWB(other); }},
        {"a clip store bus", [&] { vp->setIsClipStoreBusState(true); }},
        {"the corrector's red on", [&] { c.mRedOn = true; }},
        {"the corrector's red gain", [&] { c.mRedGain = 1.5f; }},
        {"the corrector's blue lift", [&] {
             c.mBlueOn = true;
             c.mBlueLift = -0.1f;
         }},
        {"a corrector's source memory recall", [&] { rgb.recallSrcMem(rgbState); }},
        {"a swap of the correctors' working values", [&] { rgb.swapRGBColorCorrectorCWB(otherRgb); }},
        {"nothing once more", [] {}},
        {"the source's item on the bus", [&] { bus.show(&adjust); }},
        {"the item enabled", [&] { item.setEnabled(true); }},
        {"the item's processing on", [&] { item.setVideoProcEnabled(true); }},
        {"the item's luma gain", [&] { item.setLumaGain(1.75f); }},
        {"the item's red correction and gain", [&] {
             item.setRedCorrectionEnabled(true);
             item.setRedGain(0.5f);
         }},
        {"nothing with the item", [] {}},
        {"another item copied over it", [&] { item = otherItem; }},
        {"the item's luma gain again", [&] { item.setLumaGain(0.625f); }},
        {"another item copied over it as a list's", [&] { item = static_cast<CListItem*>(&otherItem); }},
        {"the item's red gain again", [&] { item.setRedGain(1.25f); }},
        {"another item's wire form read into it", [&] {
             unsigned char wire[256];
             const unsigned long n = otherItem.streamDataOut(wire, sizeof wire);
             ASSERT_GT(n, 0u);
             item.streamDataIn(wire, n);
         }},
        {"nothing after the reads", [] {}},
        {"the item cleared", [&] { item.clearItem(); }},
        {"another source on the bus", [&] { bus.show(&otherAdjust); }},
        {"the processor on another bus", [&] { vp->setXptBus(&otherBus); }},
        {"the corrector on it too", [&] { rgb.setXptBus(&otherBus); }},
        {"nothing on the other bus", [] {}},
        {"both back", [&] {
             vp->setXptBus(&bus);
             rgb.setXptBus(&bus);
         }},
        {"no adjustment on the bus", [&] { bus.show(nullptr); }},
        {"the processor made again in its place", [&] {
             vp.reset();
             vp.emplace(CDeviceID(0x1234), SuiteIDType(0), nullptr, nullptr, &bus);
         }},
        {"nothing at the end", [] {}},
    };
    expectAsNeverKept();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        const bool kept = expectAsNeverKept();
        if (std::string(s.name).rfind("nothing", 0) == 0) {
            EXPECT_TRUE(kept);
        }
    }
}

// One check follows the pair it is given: another processor or corrector
// is read again, whatever the counts.
TEST_P(KeptVideoReading, AnotherPairIsReadAgain) {
    CFrFeatureVideoProc other(CDeviceID(0x1236), SuiteIDType(0), nullptr, nullptr, &bus);
    other.params().mVideoProcEnable = true;
    other.params().mLumaGain = 0.5f;
    CFrFeatureRGBColorCorrector otherRgb(CDeviceID(0x1237), SuiteIDType(0), nullptr, &bus);
    EXPECT_FALSE(mStands.check(*vp, rgb));
    EXPECT_TRUE(mStands.check(*vp, rgb));
    EXPECT_FALSE(mStands.check(other, rgb));
    EXPECT_FALSE(mStands.check(other, otherRgb));
    EXPECT_TRUE(mStands.check(other, otherRgb));
}

// Without a bus count the source's adjustment is read and compared each
// time; with one it stands with the count and the items' count.
INSTANTIATE_TEST_SUITE_P(BusCounted, KeptVideoReading, ::testing::Bool());

}  // namespace kept_video_reading_test
