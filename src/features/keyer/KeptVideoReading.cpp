#include "features/keyer/KeptVideoReading.h"

#include <cstring>

#include "config/HalRGBVideoProcObjects.h"
#include "config/HalVideoReadings.h"
#include "features/keyer/FrFeatureRGBColorCorrector.h"
#include "features/keyer/FrFeatureVideoProc.h"
#include "features/keyer/SourceVideoAdjustIF.h"
#include "panellink/ListItemsA.h"

namespace {

// Zeroed first, so padding compares equal too.
void readSource(const IHalVideoProcParams* p, HalVideoProcLevels& v) {
    std::memset(static_cast<void*>(&v), 0, sizeof v);
    if (p)
        p->hcReadLevels(v);
}

void readSource(const IHalRGBColorCorrectorParams* c, HalRGBChannels& v) {
    std::memset(static_cast<void*>(&v), 0, sizeof v);
    if (c)
        c->hcReadChannels(v);
}

}  // namespace

void hcReadJoinedVideo(const CFrFeatureVideoProc& vp, const CFrFeatureRGBColorCorrector& rgb,
                       HalKeyerVideoProc& v) {
    v = vp.hcOwnReading();
    HalVideoProcLevels levels;
    vp.hcReadLevels(levels);
    takeLevels(levels, v);
    HalRGBChannels channels;
    rgb.hcReadChannels(channels);
    takeChannels(channels, v);
}

bool CVideoReadingStands::check(const CFrFeatureVideoProc& vp,
                                const CFrFeatureRGBColorCorrector& rgb) {
    // The counts first: a store landing after them moves them again.
    const uint32_t vpMoves = CFrFeatureVideoProc::readingMoves();
    const uint32_t rgbMoves = CFrFeatureRGBColorCorrector::readingMoves();
    const uint32_t adjustMoves =
        CListItemSourceVideoAdjust::valueMoves().load(std::memory_order_acquire);
    // While the counts stand the buses are the ones taken last (a new bus
    // moves them), and neither object need be looked at.
    const bool same = mValid && vpMoves == mVpMoves && rgbMoves == mRgbMoves && &vp == mpVp &&
                      &rgb == mpRgb;
    const CSourceVideoAdjustIF* vpBus = same ? mpVpBus : vp.hcSourceBus();
    const CSourceVideoAdjustIF* rgbBus = same ? mpRgbBus : rgb.hcSourceBus();
    // Where both follow one bus that counts its look-ups, the adjustment
    // stands with the two counts.
    const std::atomic<uint32_t>* lookup = mpLookup;
    if (!same)
        lookup = vpBus && vpBus == rgbBus ? vpBus->adjustLookupMoves() : nullptr;
    const uint32_t lookupMoves = lookup ? lookup->load(std::memory_order_acquire) : 0;
    if (same && lookup && lookupMoves == mLookupMoves && adjustMoves == mAdjustMoves)
        return true;
    // One look-up where both follow the same bus, as they do.
    const IHalRGBVideoProcObjects* vpObjects = vpBus ? vpBus->getSourceVideoAdjust() : nullptr;
    const IHalRGBVideoProcObjects* rgbObjects =
        rgbBus == vpBus ? vpObjects : rgbBus ? rgbBus->getSourceVideoAdjust() : nullptr;
    const IHalVideoProcParams* levelsSource = vpObjects ? vpObjects->hcVideoProc() : nullptr;
    const IHalRGBColorCorrectorParams* channelsSource =
        rgbObjects ? rgbObjects->hcRGBColorCorrector() : nullptr;
    HalVideoProcLevels levels;
    readSource(levelsSource, levels);
    HalRGBChannels channels;
    readSource(channelsSource, channels);
    mpLookup = lookup;
    mLookupMoves = lookupMoves;
    mAdjustMoves = adjustMoves;
    // A source read as all zeros is no adjustment, as none is.
    const bool stands = same && std::memcmp(&levels, &mLevels, sizeof levels) == 0 &&
                        std::memcmp(&channels, &mChannels, sizeof channels) == 0;
    if (stands)
        return true;
    mValid = true;
    mVpMoves = vpMoves;
    mRgbMoves = rgbMoves;
    mpVp = &vp;
    mpRgb = &rgb;
    mpVpBus = vpBus;
    mpRgbBus = rgbBus;
    std::memcpy(static_cast<void*>(&mLevels), &levels, sizeof levels);
    std::memcpy(static_cast<void*>(&mChannels), &channels, sizeof channels);
    return false;
}
