// The low-level values of one transform-engine channel, as the channel
// calculation leaves them every field and the TE hardware layer packs them
// into the channel's packets. Plain data: the calculation owns one per
// channel and hands it over by reference.
#pragma once

#include <cstdint>

// One half's crop, in screen units (the full 4:3 screen is top 3, bottom -3,
// left -4, right 4).
struct CCrop {
    // All edges default to zero, which is a crop of no width and no height, not the full screen.
    // An owner that wants the whole picture has to set the edges itself, as CTELL's constructor
    // does for mCrop.
    float mTop = 0.0f;
    float mBottom = 0.0f;
    float mLeft = 0.0f;
    float mRight = 0.0f;
    // Each edge has its own softness, so one side can be soft while the others stay hard.
    float mTopSoft = 0.0f;
    float mBottomSoft = 0.0f;
    float mLeftSoft = 0.0f;
    float mRightSoft = 0.0f;
};

// The warps of a picture: the code of the warp in use and one group per warp
// family. The effects record carries the same block, copied unchanged.
struct CTEWarpBlock {
    // The groups below lie side by side and do not share storage. Changing this code leaves the
    // values of the other families standing.
    int16_t mWarpType = 0;
    // page turn and roll
    float mPageRadius = 0, mPageAngle = 0, mPageOffset = 0;
    int16_t mPageDirection = 0;
    float mWarpBaseOpacity = 0, mWarpFoldOpacity = 0;
    float mPageBackHue = 0, mPageBackSat = 0, mPageBackBright = 0;
    // The two split axes have separate switches and positions, so either can be used without the
    // other.
    bool mPageSplitAxisHor = false, mPageSplitAxisVert = false;
    float mPageSplitAxisPosH = 0, mPageSplitAxisPosV = 0;
    int16_t mPageTurnShowSlides = 0;
    bool mPageBackIsMatte = false;
    // position and size modulation
    int16_t mModHorMode = 0;
    // The centre and the angle are held once, in the horizontal half. The vertical half below
    // repeats only the mode, amplitude, frequency, phase, pattern and cycle values.
    float mModSizeCenterX = 0, mModSizeCenterY = 0, mModAngle = 0, mModHorAmp = 0, mModHorFreq = 0;
    int16_t mModHorPhaseLocked = 0;
    float mModHorPhase = 0, mModHorPhaseSpeed = 0;
    int16_t mModHorPattern = 0;
    bool mModHorPatternPlusOnly = false, mModHorCycleLimitEnable = false;
    int16_t mModHorCycleCount = 0;
    int16_t mModVertMode = 0;
    bool mModVertModeFollowHor = false;
    float mModVertAmp = 0, mModVertFreq = 0;
    int16_t mModVertPhaseLocked = 0;
    float mModVertPhase = 0, mModVertPhaseSpeed = 0;
    int16_t mModVertPattern = 0;
    bool mModVertPatternPlusOnly = false, mModVertCycleLimitEnable = false;
    int16_t mModVertCycleCount = 0;
    // ripple
    float mRippleAmp = 0, mRippleFreq = 0;
    // Modulation, ripple and slits carry the same set of phase, pattern and cycle-limit values;
    // the page and sphere groups have none of them.
    int16_t mRipplePhaseLocked = 0;
    float mRipplePhase = 0, mRipplePhaseSpeed = 0, mRipplePosHor = 0, mRipplePosVert = 0,
          mRipplePosAngle = 0, mRipplePosAspect = 0;
    int16_t mRipplePattern = 0;
    bool mRipplePatternPlusOnly = false, mRippleCycleLimitEnable = false;
    int16_t mRippleCycleCount = 0;
    // slits
    float mSlitsAmp = 0, mSlitsFreq = 0;
    int16_t mSlitsPhaseLocked = 0;
    float mSlitsPhase = 0, mSlitsPhaseSpeed = 0, mSlitsPosOffset = 0, mSlitsPosSlitAngle = 0,
          mSlitsModHor = 0, mSlitsNumOfSlits = 0, mSlitsWidthRandomness = 0;
    int16_t mSlitsPattern = 0;
    bool mSlitsPatternPlusOnly = false, mSlitsCycleLimitEnable = false;
    int16_t mSlitsCycleCount = 0;
    // sphere
    float mSphereHorWrap = 0, mSphereVertWrap = 0, mSphereSize = 0, mSphereAspect = 0,
          mSpherePositionHor = 0, mSpherePositionVert = 0;
};

// One light as the hardware takes it.
struct CTELLight {
    int16_t mType = 0;
    float mPosX = 0, mPosY = 0, mPosZ = 0;
    float mDirX = 0, mDirY = 0, mDirZ = 0;
    // Highlight and flare each have a colour of their own, held in the order brightness, hue,
    // saturation.
    float mHighlightBright = 0, mHighlightHue = 0, mHighlightSat = 0;
    float mFlareBright = 0, mFlareHue = 0, mFlareSat = 0;
    float mIntensity = 0, mGloss = 0;
    float mFlareIntensity = 0, mFlareSoftness = 0, mFlareGlare = 0;
    bool mSeparateSpotHalo = false;
};

// A default-constructed record is a complete starting state: an unmoved full-screen picture with
// every effect switch off. All members have initializers except the two matrices, which the
// constructor must fill; a new array member without one would start with undefined contents.
struct CTELL {
    // Sizes mLights, so code that walks the lights should take its bound from here.
    static constexpr int kNumLights = 4;

    // The identity transform on the full 4:3 screen; everything else zero.
    CTELL() {
        // Both matrices are filled in the one pass, since neither has an initializer of its own.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Ones on the diagonal leave a point where it is.
                mTransform[r][c] = r == c ? 1.0 : 0.0;
                // The key matrix starts as all zeros, not as identity, so it places nothing until
                // the calculation fills it.
                mKeyTransform[r][c] = 0.0;
            }
        // The edges span 3 - (-3) = 6 units by 4 - (-4) = 8 units, which is the 4:3 shape. The
        // softnesses keep their zero defaults.
        mCrop.mTop = 3.0f;
        mCrop.mBottom = -3.0f;
        mCrop.mLeft = -4.0f;
        mCrop.mRight = 4.0f;
    }

    double mTransform[4][4];
    CCrop mCrop;
    int16_t mAspect = 0;
    // Key and luminance each have their own pair of thresholds and their own interpolation mode.
    float mKeyFieldThreshold = 0, mKeyFrameThreshold = 0;
    int16_t mKeyInterpMode = 0;
    float mLumFieldThreshold = 0, mLumFrameThreshold = 0;
    int16_t mLumInterpMode = 0;
    // Separate from the edges in mCrop, which hold the full screen even while this is false.
    bool mCropEnable = false;
    bool mFullRasterOn = false;
    int32_t mFieldDominance = 0;
    bool mForceOffscreen = false;
    bool mShadowOn = false;
    float mShadowOpacity = 0;
    // Unlike mCrop, this one is not touched by the constructor and so starts with all edges at
    // zero.
    CCrop mKeyCrop;
    float mShadowHue = 0, mShadowSat = 0, mShadowBright = 0;
    float mShadowSoftness = 0;
    float mShadowBlur = 0;
    double mKeyTransform[4][4];
    float mVideoBlur = 0, mKeyBlur = 0;
    // Video and key freeze separately.
    bool mVideoFreeze = false, mKeyFreeze = false;
    int16_t mFreezeDisplay = 0;
    CTEWarpBlock mWarps;
    uint8_t mSplitsMode = 0;
    bool mSplitsDoubleImage = false;
    float mSplitsLeftSep = 0, mSplitsRightSep = 0, mSplitsTopSep = 0, mSplitsBottomSep = 0;
    float mSplitsHorAxis = 0, mSplitsVertAxis = 0;
    bool mSplitsMirrorLeft = false, mSplitsMirrorRight = false, mSplitsMirrorTop = false,
         mSplitsMirrorBottom = false;
    double mEyeX = 0, mEyeY = 0, mPerspValue = 0;
    int16_t mGlowMode = 0;
    float mGlowWidth = 0, mGlowSoftness = 0, mGlowOpacity = 0, mGlowAspect = 0;
    float mGlowHue = 0, mGlowSat = 0, mGlowBright = 0;
    // The luminance, second and third defocus each pair a switch with an amount and an aspect; the
    // chroma defocus has a switch only.
    bool mLumDefocusOn = false;
    float mLumDefocusAmount = 0, mLumDefocusAspect = 0;
    bool mChromaDefocusOn = false;
    bool mDefocus2On = false;
    float mDefocus2Amount = 0, mDefocus2Aspect = 0;
    bool mDefocus3On = false;
    float mDefocus3Amount = 0, mDefocus3Aspect = 0;
    bool mDefocusMaskOn = false, mDefocusMaskInvert = false;
    float mDefocusMaskOpacity = 0;
    bool mDefocusModeOn = false, mDefocusModeThree = false;
    bool mNamMatteOn = false;
    float mNamHue = 0, mNamSat = 0, mNamBright = 0, mNamRatio = 0;
    CTELLight mLights[kNumLights];
    float mLightShadowIntensity = 0;
    float mLightShadowBright = 0, mLightShadowHue = 0, mLightShadowSat = 0;
    int16_t mRecursMode = 0;
    float mRecursPictureDecay = 0, mRecursStarDecay = 0, mRecursBlur = 0;
    int16_t mRecursPeriod = 0;
    float mRecursOnTime = 0;
    bool mRecursLoopOn = false, mRecursKeyframeResetOn = false, mRecursForceStrobeOn = false;
    int16_t mRecursStrobeType = 0, mRecursStrobeMode = 0;
    bool mRecursShowPictureOn = false;
    int16_t mRecursMatteMode = 0;
    float mRecursMatteHue = 0;
    float mRecursMatteSat = 0, mRecursMatteBright = 0;
    float mRecursWindDirection = 0, mRecursWindSpeed = 0;
    int16_t mBorderMode = 0;
    // Widths and softnesses are held per edge, while colour and opacity are shared by the whole
    // border.
    float mBorderTop = 0, mBorderBottom = 0, mBorderLeft = 0, mBorderRight = 0;
    float mBorderSoftTop = 0, mBorderSoftBottom = 0, mBorderSoftLeft = 0, mBorderSoftRight = 0;
    float mBorderHue = 0, mBorderSat = 0, mBorderBright = 0, mBorderOpacity = 0;
};
