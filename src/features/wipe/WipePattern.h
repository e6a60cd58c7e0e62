// CWipePattern: the pattern settings an M/E's complex wipe generator and a
// keyer's simple wipe both carry (pattern, positioner, rotation, aspect,
// texture, a second pattern mixed in, repeats, modulation, split offset),
// with their ranges and the getters the hardware calculation reads every
// field. Each owner binds the interpolated ones to its own path groups and
// keeps its own walk orders: those are its file and register formats.
#pragma once

#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"

class CWipePattern {
public:
    // Where the interpolated settings travel; one group may serve them all.
    struct SPathGroups {
        CKfPathGroup& rotation;  // aspect and rotation
        CKfPathGroup& position;
        CKfPathGroup& modulation;
        CKfPathGroup& mix;  // texture and pattern mix
        CKfPathGroup& split;
    };

    // owner: the class named in the error line of an unknown aspect change.
    CWipePattern(const char* owner, short positionerMode, short pattern);
    CWipePattern(const CWipePattern&) = delete;
    CWipePattern& operator=(const CWipePattern&) = delete;

    // aspect 1 selects the 16:9 ranges; change 0 keeps (held to the new
    // range), 1 rescales, 2 resets the positioners.
    void changeAspectRatio(int aspect, int change);

    short hcPatternVal() const { return mPattern.getVal(); }
    bool hcAspectOnVal() const { return mAspectOn.getBoolVal(); }
    float hcAspectRatioVal() const { return mAspectRatio.getVal(); }
    bool hcRotationOnVal() const { return mRotationOn.getBoolVal(); }
    short hcRotationModeVal() const { return mRotationMode.getVal(); }
    float hcRotationAngleVal() const { return mRotationAngle.getVal(); }
    float hcRotationMagnitudeVal() const { return mRotationMagnitude.getVal(); }
    float hcRotationSpeedVal() const { return mRotationSpeed.getVal(); }
    short hcPositionerModeVal() const { return mPositionerMode.getVal(); }
    float hcPositionerHorizVal() const { return mPositionerHoriz.getVal(); }
    float hcPositionerVertVal() const { return mPositionerVert.getVal(); }
    bool hcTextureOnVal() const { return mTextureOn.getBoolVal(); }
    short hcTextureHStretchVal() const { return mTextureHStretch.getVal(); }
    short hcTextureVModeVal() const { return mTextureVMode.getVal(); }
    short hcTextureFilterModeVal() const { return mTextureFilterMode.getVal(); }
    short hcTextureLengthAVal() const { return mTextureLengthA.getVal(); }
    short hcTextureLengthBVal() const { return mTextureLengthB.getVal(); }
    float hcTextureMixRatioVal() const { return mTextureMixRatio.getVal(); }
    short hcTextureSourceVal() const { return mTextureSource.getVal(); }
    bool hcPatternMixOnVal() const { return mPatternMixOn.getBoolVal(); }
    float hcPatternMixRatioVal() const { return mPatternMixRatio.getVal(); }
    short hcPatternMixTypeVal() const { return mPatternMixMethod.getVal(); }
    bool hcRepeatHOnVal() const { return mRepeatsHorzOn.getBoolVal(); }
    short hcRepeatHorizVal() const { return mRepeatsHorizontal.getVal(); }
    bool hcRepeatVOnVal() const { return mRepeatsVertOn.getBoolVal(); }
    short hcRepeatVertVal() const { return mRepeatsVertical.getVal(); }
    short hcModulationTypeVal() const { return mModulationType.getVal(); }
    bool hcModulationHorzLockOnVal() const { return mModHorzLockOn.getBoolVal(); }
    float hcModulationHorzAmplitudeVal() const { return mModHorzAmplitude.getVal(); }
    float hcModulationHorzFrequencyVal() const { return mModHorzFrequency.getVal(); }
    short hcModulationHorzWaveformVal() const { return mModHorzWaveform.getVal(); }
    bool hcModulationVertLockOnVal() const { return mModVertLockOn.getBoolVal(); }
    float hcModulationVertAmplitudeVal() const { return mModVertAmplitude.getVal(); }
    float hcModulationVertFrequencyVal() const { return mModVertFrequency.getVal(); }
    short hcModulationVertWaveformVal() const { return mModVertWaveform.getVal(); }
    bool hcSplitOffsetOnVal() const { return mSplitOffsetOn.getBoolVal(); }
    float hcSplitOffsetVal() const { return mSplitOffsetValue.getVal(); }

    // Tests and copies reach the parameters themselves.
    CRegParamState& getPattern() { return mPattern; }
    CRegParamState& getPositionerMode() { return mPositionerMode; }
    CDualRegParamInterpScreenUnit& getPositionerHoriz() { return mPositionerHoriz; }
    CDualRegParamInterpScreenUnit& getPositionerVert() { return mPositionerVert; }
    // The texture values leave the change mark they were given: for an
    // owner whose one reader of the mark reads none of them.
    void unmarkTexture();
    CRegParamBool& getTextureOn() { return mTextureOn; }
    CRegParamState& getTextureSource() { return mTextureSource; }

protected:
    ~CWipePattern() = default;

    // The owner's constructor binds the groups, once they are built.
    void bindPathGroups(const SPathGroups& groups);
    // Runs of the owners' walk orders (files, registers, copy/swap) that
    // both share; each owner places them, and the four vertical modulation
    // settings, in its own order.
    template <class F>
    void forCopySwapHead(F&& f);
    template <class F>
    void forTexture(F&& f);
    // Pattern mix, repeats, modulation on and the horizontal modulation.
    template <class F>
    void forMixRepeatsHorz(F&& f);
    template <class F>
    void forTypeAndSplit(F&& f);

    const char* mOwner;
    CRegParamBool mAspectOn;
    CRegParamInterpPercent mAspectRatio;
    CRegParamBool mRotationOn;
    CRegParamState mRotationMode;
    CRegParamInterpRevolution mRotationAngle;
    CRegParamInterpRevolution mRotationMagnitude;
    CRegParamInterpRevolution mRotationSpeed;
    CRegParamState mPositionerMode;
    CDualRegParamInterpScreenUnit mPositionerHoriz;
    CDualRegParamInterpScreenUnit mPositionerVert;
    CRegParamState mPattern;
    CRegParamBool mTextureOn;
    CRegParamState mTextureHStretch;
    CRegParamState mTextureVMode;
    CRegParamState mTextureFilterMode;
    CRegParamState mTextureLengthA;
    CRegParamState mTextureLengthB;
    CRegParamInterpPercent mTextureMixRatio;
    CRegParamState mTextureSource;
    CRegParamBool mPatternMixOn;
    CRegParamInterpFloat mPatternMixRatio;
    CRegParamState mPatternMixMethod;
    CRegParamBool mRepeatsHorzOn;
    CRegParamInt16 mRepeatsHorizontal;
    CRegParamBool mRepeatsVertOn;
    CRegParamInt16 mRepeatsVertical;
    CRegParamBool mModulationOn;
    CRegParamBool mModHorzLockOn;
    CRegParamInterpScreenUnit mModHorzAmplitude;
    CRegParamInterpFloat mModHorzFrequency;
    CRegParamState mModHorzWaveform;
    CRegParamBool mModVertLockOn;
    CRegParamInterpScreenUnit mModVertAmplitude;
    CRegParamInterpFloat mModVertFrequency;
    CRegParamState mModVertWaveform;
    CRegParamState mModulationType;
    CRegParamBool mSplitOffsetOn;
    CRegParamInterpSPercent mSplitOffsetValue;
};

template <class F>
void CWipePattern::forCopySwapHead(F&& f) {
    f(mAspectOn);
    f(mAspectRatio);
    f(mRotationOn);
    f(mRotationMode);
    f(mRotationAngle);
    f(mRotationMagnitude);
    f(mRotationSpeed);
    f(mPositionerMode);
    f(mPositionerHoriz);
    f(mPositionerVert);
    f(mPattern);
}

template <class F>
void CWipePattern::forTexture(F&& f) {
    f(mTextureOn);
    f(mTextureHStretch);
    f(mTextureVMode);
    f(mTextureFilterMode);
    f(mTextureLengthA);
    f(mTextureLengthB);
    f(mTextureMixRatio);
    f(mTextureSource);
}

inline void CWipePattern::unmarkTexture() {
    forTexture([](auto& v) { v.setChangeMark(nullptr); });
}

template <class F>
void CWipePattern::forMixRepeatsHorz(F&& f) {
    f(mPatternMixOn);
    f(mPatternMixRatio);
    f(mPatternMixMethod);
    f(mRepeatsHorzOn);
    f(mRepeatsHorizontal);
    f(mRepeatsVertOn);
    f(mRepeatsVertical);
    f(mModulationOn);
    f(mModHorzLockOn);
    f(mModHorzAmplitude);
    f(mModHorzFrequency);
    f(mModHorzWaveform);
}

template <class F>
void CWipePattern::forTypeAndSplit(F&& f) {
    f(mModulationType);
    f(mSplitOffsetOn);
    f(mSplitOffsetValue);
}
