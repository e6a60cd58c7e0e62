// The effects record: every picture effect of a keyer or background beside
// its 3D transform (crop, shadow, blur, freeze, warps, splits, glow,
// defocus, lights, corner pinning, recursion, outside border), written by
// the owner's keyer transform every field and read by its TE channel's
// calculation in the same field. Plain data; edge groups run top, bottom,
// left, right.
#pragma once

#include <cstdint>

#include "api/cpi/VectorF.h"
#include "frame/api/vorquillaHAL/TELL.h"

// One light. CTEFrills holds kNumLights of them, indices 0 to 3, each switched by its own mType,
// while the light shadow's intensity and colour exist once in the record for all four.
struct CTELighting {
    int16_t mType = 0;  // 0 off, 1 to 3
    float mPosX = 0, mPosY = 0, mPosZ = 0;
    float mRotX = 0, mRotY = 0, mRotZ = 0;
    float mSpecIntensity = 0;
    float mSpecGloss = 0;
    float mHighlightHue = 0, mHighlightSat = 0, mHighlightBright = 0;
    float mFlareHue = 0, mFlareSat = 0, mFlareBright = 0;
    float mFlareIntensity = 0, mFlareSoftness = 0, mFlareGlare = 0;
    bool mSeparateSpotHalo = false;
};

// The eight floats are x/y pairs in the order TL, TR, BL, BR, which is row by row and not round
// the outline: code that walks the outline has to swap the last two pairs. See-through has its own
// flag beside mOn.
struct CTECornerPinning {
    bool mOn = false;
    float mTLX = 0, mTLY = 0, mTRX = 0, mTRY = 0, mBLX = 0, mBLY = 0, mBRX = 0, mBRY = 0;
    bool mSeeThroughOn = false;
    float mSeeThroughOpacity = 0;
};

// One defocus entry with its own on flag; the mode code, NAM colour and mask settings are held
// once in CTEFrills, beside the array of three.
struct CTEDefocus {
    bool mDefocusOn = false;
    float mDefocusAmount = 0;
    float mDefocusAspect = 0;
};

// Keyers register this record by pointer, through CTEPayload::mpFrills, so it has to keep its
// address while registered, and new values need no new registration. Flags start false and plain
// numbers at 0, except the eight production crop edges.
struct CTEFrills {
    static constexpr int kNumLights = 4;
    static constexpr int kNumDefocus = 3;

    // Zeroes all three components of both vectors, so the shadow scale, the third part of
    // mShadowOffset, is 0 until an owner writes it.
    CTEFrills() : mSkew(0.0f, 0.0f, 0.0f), mShadowOffset(0.0f, 0.0f, 0.0f) {}

    // geometry, crop and interpolation
    CVectorF3 mSkew;  // x, y, 1
    bool mGlobalAssignOn = false;
    bool mLevelAssignIsZero = false;
    bool mEasyCubeOn = false;
    // Front and back each have their own pair of reversal flags, so one side can be reversed
    // without the other.
    bool mFrontHorizRevOn = false, mFrontVertRevOn = false;
    bool mBackHorizRevOn = false, mBackVertRevOn = false;
    bool mFullRasterOn = false;
    int32_t mFieldDominance = 0;
    bool mCropOn = false;
    float mCropTop = 0, mCropBottom = 0, mCropLeft = 0, mCropRight = 0;
    float mCropTopSoftness = 0, mCropBottomSoftness = 0, mCropLeftSoftness = 0,
          mCropRightSoftness = 0;
    int16_t mAspect = 0;  // 0 4:3, 1 16:9
    int16_t mLumInterpolationMode = 0;
    float mLumMotionThreshold = 0;
    int16_t mKeyInterpolationMode = 0;
    float mKeyMotionThreshold = 0;

    // drop shadow, blur, freeze and strobe, production crop
    bool mShadowOn = false;
    CVectorF3 mShadowOffset;  // x, y, shadow scale
    float mShadowOpacity = 0;
    int16_t mShadowCropState = 0;
    // The shadow's crop edges and softnesses are separate from the picture's mCrop fields; writing
    // one group leaves the other as it was.
    float mShadowCropTop = 0, mShadowCropBottom = 0, mShadowCropLeft = 0, mShadowCropRight = 0;
    float mShadowCropTopSoftness = 0, mShadowCropBottomSoftness = 0, mShadowCropLeftSoftness = 0,
          mShadowCropRightSoftness = 0;
    float mShadowHue = 0, mShadowSat = 0, mShadowBright = 0;
    float mShadowSoftness = 0;
    float mShadowBlur = 0;
    float mVideoBlur = 0;
    float mKeyBlur = 0;
    int16_t mFreezeState = 0;
    int16_t mFreezeSelection = 0;
    int16_t mFreezeDisplay = 0;
    bool mStrobeOn = false;
    float mStrobeFreezeOnPercent = 0;
    int16_t mStrobeCycleTime = 0;
    // Edges are signed about a centre at 0, with top and right positive. The defaults span 8 by 6,
    // which is 4:3, and the 16by9 set spans 32 by 18, which is 16:9. Both sets are stored side by
    // side, so changing mAspect alters neither.
    float mProductionCropTop = 3.0f, mProductionCropBottom = -3.0f, mProductionCropLeft = -4.0f,
          mProductionCropRight = 4.0f;
    float mProductionCropTop16by9 = 9.0f, mProductionCropBottom16by9 = -9.0f,
          mProductionCropLeft16by9 = -16.0f, mProductionCropRight16by9 = 16.0f;

    CTEWarpBlock mWarps;

    // splits, glow, defocus
    bool mSplitsMode = false;
    bool mSplitsDoubleImage = false;
    // The overall, horizontal, vertical and per-side separations are independent values; the
    // record itself does not combine them.
    float mSplitsAllSeparation = 0, mSplitsHorSeparation = 0, mSplitsVertSeparation = 0,
          mSplitsLeftSeparation = 0, mSplitsRightSeparation = 0, mSplitsTopSeparation = 0,
          mSplitsBottomSeparation = 0;
    float mSplitsHorAxis = 0, mSplitsVerAxis = 0;
    bool mSplitsMirrorLeft = false, mSplitsMirrorRight = false, mSplitsMirrorTop = false,
         mSplitsMirrorBottom = false;
    int16_t mGlowMode = 0;
    float mGlowWidth = 0, mGlowSoftness = 0, mGlowOpacity = 0, mGlowAspect = 0;
    float mGlowHue = 0, mGlowSat = 0, mGlowBright = 0;
    CTEDefocus mDefocus[kNumDefocus];
    int16_t mDefocusModeCode = 0;
    bool mDefocusNAMMatteEnable = false;
    float mDefocusNAMHue = 0, mDefocusNAMSat = 0, mDefocusNAMBright = 0;
    float mDefocusNAMRatio = 0;
    bool mDefocusMaskEnable = false, mDefocusMaskInvert = false;
    float mDefocusMaskOpacity = 0;

    // lighting, corner pinning, output recursion, outside border
    float mLightShadowIntensity = 0;
    float mLightShadowHue = 0, mLightShadowSat = 0, mLightShadowBright = 0;
    CTELighting mLightData[kNumLights];
    CTECornerPinning mCornerPinData;
    int16_t mRecursiveMode = 0;
    float mRecursivePictureDecay = 0;
    float mRecursiveStarDecay = 0;
    float mRecursiveBlur = 0;
    // The one unsigned number in the record: a negative value stored here wraps, so -1 would read
    // back as 65535.
    uint16_t mRecursivePeriod = 0;
    float mRecursiveOnTime = 0;
    bool mRecursiveLoopOn = false;
    bool mRecursiveKeyframeReset = false;
    bool mRecursiveForceStrobeOn = false;
    int16_t mRecursiveStrobeType = 0;
    int16_t mRecursiveStrobeMode = 0;
    bool mRecursiveShowPictureOn = false;
    int16_t mRecursiveMatteMode = 0;
    float mRecursiveMatteHue = 0, mRecursiveMatteHueSpeed = 0, mRecursiveMatteSaturation = 0,
          mRecursiveMatteBrightness = 0;
    float mRecursiveWindDirection = 0, mRecursiveWindSpeed = 0;
    int16_t mBorderMode = 0;
    // Width and softness are set per edge, while the hue, saturation, brightness and opacity below
    // serve all four edges.
    float mBorderWidthTop = 0, mBorderWidthBottom = 0, mBorderWidthLeft = 0, mBorderWidthRight = 0;
    float mBorderSoftnessTop = 0, mBorderSoftnessBottom = 0, mBorderSoftnessLeft = 0,
          mBorderSoftnessRight = 0;
    float mBorderHue = 0, mBorderSaturation = 0, mBorderBrightness = 0;
    float mBorderOpacity = 0;
};
