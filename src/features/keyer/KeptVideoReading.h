// Whether a processor's and a corrector's joined reading still stands: the
// own values and the bus of both are covered by their classes' counts; the
// source's adjustment they join stands while the bus's count of what it
// looks up and the adjustments' count of their values stand, and is read
// again and compared otherwise (or where the bus has no count).
#pragma once

#include <atomic>
#include <cstdint>

#include "config/HalColorParams.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"

class CFrFeatureRGBColorCorrector;
class CFrFeatureVideoProc;
class CSourceVideoAdjustIF;

// The pair's reading as the field takes it: the processor's own values as
// last read, then the two parts the source's adjustment joins.
void hcReadJoinedVideo(const CFrFeatureVideoProc& vp, const CFrFeatureRGBColorCorrector& rgb,
                       HalKeyerVideoProc& v);

class CVideoReadingStands {
public:
    // True when vp.hcReadLevels and rgb.hcReadChannels would give what
    // they gave when the last call answered false; false takes the inputs
    // as they are now, for the caller's reading that follows.
    bool check(const CFrFeatureVideoProc& vp, const CFrFeatureRGBColorCorrector& rgb);

private:
    bool mValid = false;
    uint32_t mVpMoves = 0;
    uint32_t mRgbMoves = 0;
    const CFrFeatureVideoProc* mpVp = nullptr;
    const CFrFeatureRGBColorCorrector* mpRgb = nullptr;
    const CSourceVideoAdjustIF* mpVpBus = nullptr;
    const CSourceVideoAdjustIF* mpRgbBus = nullptr;
    // The buses' one look-up count (null: none) and both counts as they
    // were when the adjustment was last read.
    const std::atomic<uint32_t>* mpLookup = nullptr;
    uint32_t mLookupMoves = 0;
    uint32_t mAdjustMoves = 0;
    HalVideoProcLevels mLevels;
    HalRGBChannels mChannels;
};
