// Whether a bus's own video processing or colour correction is on, as the
// M/E's field calculation asks it of a background or keyer in turn. Kept
// while neither kind's reading count nor the correctors' white count moved
// (each moves on every change of what the answer reads, and when a
// processor or corrector comes or goes), so neither object is visited.
#pragma once

#include <cstdint>

#include "features/keyer/FrFeatureRGBColorCorrector.h"
#include "features/keyer/FrFeatureVideoProc.h"

class CKeptProcessingOn {
public:
    bool isOn(const CFrFeatureVideoProc& vp, const CFrFeatureRGBColorCorrector& rgb) {
        // The counts first: a store landing after them moves them again.
        const uint32_t vpMoves = CFrFeatureVideoProc::readingMoves();
        const uint32_t rgbMoves = CFrFeatureRGBColorCorrector::readingMoves();
        const uint32_t whiteMoves = CFrFeatureRGBColorCorrector::whiteMoves();
        if (mValid && vpMoves == mVpMoves && rgbMoves == mRgbMoves && whiteMoves == mWhiteMoves &&
            &vp == mpVp && &rgb == mpRgb)
            return mOn;
        mOn = vp.hcGetVideoProcessingOn() || rgb.hcGetIsRGBColorCorrectorOn();
        mValid = true;
        mVpMoves = vpMoves;
        mRgbMoves = rgbMoves;
        mWhiteMoves = whiteMoves;
        mpVp = &vp;
        mpRgb = &rgb;
        return mOn;
    }

private:
    bool mValid = false;
    bool mOn = false;
    uint32_t mVpMoves = 0;
    uint32_t mRgbMoves = 0;
    uint32_t mWhiteMoves = 0;
    const CFrFeatureVideoProc* mpVp = nullptr;
    const CFrFeatureRGBColorCorrector* mpRgb = nullptr;
};
