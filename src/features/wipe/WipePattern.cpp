/*
 * Builds the settings of a wipe pattern with their start values and limits, ties the interpolated
 * ones to path groups, and moves the positioners between two coordinate ranges. The owner
 * constructs the pattern first and binds the groups afterwards. From then on changeAspectRatio is
 * the one function here that writes values, and it touches only the two positioners.
 */
#include "features/wipe/WipePattern.h"

#include "ids/PIDType.h"
#include "runtime/ReportLine.h"

// Keeps the owner pointer without copying the text, so the string must outlive the object. Each
// positioner carries two ranges, 16 and 64 either side of zero horizontally, 12 and 36 vertically;
// the factors 4 and 3 in changeAspectRatio come from these limits and must change with them.
CWipePattern::CWipePattern(const char* owner, short positionerMode, short pattern)
    : mOwner(owner),
      mAspectOn(kPIDWipeAspectOn, false),
      mAspectRatio(kPIDWipeAspectRatio, 0.0f, -1.0f, 1.0f),
      mRotationOn(kPIDWipeRotationOn, false),
      mRotationMode(kPIDWipeRotationMode, 0, 0, 3),
      mRotationAngle(kPIDWipeRotationAngle, 0.0f, -5.0f, 5.0f),
      mRotationMagnitude(kPIDWipeRotationMagnitude, 0.0f, -1000.0f, 1000.0f),
      mRotationSpeed(kPIDWipeRotationSpeed, 0.0f, -1000.0f, 1000.0f),
      mPositionerMode(kPIDWipePositionerMode, positionerMode, 0, 2),
      mPositionerHoriz(kPIDWipePositionerHoriz, 0.0f, 0.0f, -16.0f, 16.0f, -64.0f, 64.0f, 1.0f),
      mPositionerVert(kPIDWipePositionerVert, 0.0f, 0.0f, -12.0f, 12.0f, -36.0f, 36.0f, 1.0f),
      mPattern(kPIDWipePattern, pattern, 0, 60),
      mTextureOn(kPIDWipeTextureOn, false),
      mTextureHStretch(kPIDWipeTextureHStretch, 6, 1, 16),
      mTextureVMode(kPIDWipeTextureVMode, 3, 1, 16),
      mTextureFilterMode(kPIDWipeTextureFilterMode, 0, 0, 2),
      mTextureLengthA(kPIDWipeTextureLengthA, 5, 1, 32),
      mTextureLengthB(kPIDWipeTextureLengthB, 0, 0, 3),
      mTextureMixRatio(kPIDWipeTextureMixRatio, 0.2f, 0.0f, 1.0f),
      mTextureSource(kPIDWipeTextureSource, 179, 1, 255),
      mPatternMixOn(kPIDWipePatternMixOn, false),
      mPatternMixRatio(kPIDWipePatternMixRatio, 0.5f, 0.0f, 1.0f),
      mPatternMixMethod(kPIDWipePatternMixMethod, 0, 0, 2),
      mRepeatsHorzOn(kPIDWipeRepeatsHorzOn, false),
      mRepeatsHorizontal(kPIDWipeRepeatsHorizontal, 1, 1, 50),
      mRepeatsVertOn(kPIDWipeRepeatsVertOn, false),
      mRepeatsVertical(kPIDWipeRepeatsVertical, 1, 1, 50),
      mModulationOn(kPIDWipeModulationOn, false),
      mModHorzLockOn(kPIDWipeModulationHorzLockOn, false),
      mModHorzAmplitude(kPIDWipeModulationHorzAmplitude, 0.0f, -1.0f, 1.0f),
      mModHorzFrequency(kPIDWipeModulationHorzFrequency, 1.0f, 1.0f, 50.0f),
      mModHorzWaveform(kPIDWipeModulationHorzWaveform, 0, 0, 3),
      mModVertLockOn(kPIDWipeModulationVertLockOn, false),
      mModVertAmplitude(kPIDWipeModulationVertAmplitude, 0.0f, -1.0f, 1.0f),
      mModVertFrequency(kPIDWipeModulationVertFrequency, 1.0f, 1.0f, 50.0f),
      mModVertWaveform(kPIDWipeModulationVertWaveform, 0, 0, 3),
      mModulationType(kPIDWipeModulationType, 0, 0, 3),
      mSplitOffsetOn(kPIDWipeSplitOffsetOn, false),
      mSplitOffsetValue(kPIDWipeSplitOffsetValue, 0.0f, -1.0f, 1.0f) {
    // Starts with the wide ranges selected and both positioners at their defaults.
    changeAspectRatio(1, 2);
    mPositionerHoriz.setWrapAround(true);
    mPositionerVert.setWrapAround(true);
    for (CRegParamState* p : {&mTextureLengthA, &mTextureHStretch, &mTextureVMode, &mTextureSource})
        p->setWrapAround(false);
}

// Covers each interpolated member of the class, 13 in all; switches, modes and whole-number
// settings get no path group. A new interpolated setting needs its own line here.
void CWipePattern::bindPathGroups(const SPathGroups& g) {
    bindToPathGroup(mAspectRatio, g.rotation);
    bindToPathGroup(mRotationAngle, g.rotation);
    bindToPathGroup(mRotationMagnitude, g.rotation);
    bindToPathGroup(mRotationSpeed, g.rotation);
    bindToPathGroup(mPositionerHoriz, g.position);
    bindToPathGroup(mPositionerVert, g.position);
    bindToPathGroup(mModHorzAmplitude, g.modulation);
    bindToPathGroup(mModHorzFrequency, g.modulation);
    bindToPathGroup(mModVertAmplitude, g.modulation);
    bindToPathGroup(mModVertFrequency, g.modulation);
    bindToPathGroup(mTextureMixRatio, g.mix);
    bindToPathGroup(mPatternMixRatio, g.mix);
    bindToPathGroup(mSplitOffsetValue, g.split);
}

// Any aspect other than 1 selects the narrower ranges.
void CWipePattern::changeAspectRatio(int aspect, int change) {
    const bool wide = aspect == 1;
    // The range is selected before any value is written: 8 rescaled to 32 would not fit the
    // narrower limit of 16.
    mPositionerHoriz.set2Selected(wide);
    mPositionerVert.set2Selected(wide);
    switch (change) {
        case 0:
            // Held to the range just selected.
            mPositionerHoriz = mPositionerHoriz.getVal();
            mPositionerVert = mPositionerVert.getVal();
            break;
        case 1:
            // Keeps the relative place on screen: horizontal 8 of 16 becomes 32 of 64, vertical 6
            // of 12 becomes 18 of 36, and the way back divides again. The factor follows the new
            // aspect alone, so use this change only when the aspect really switches; a second call
            // with aspect 1 multiplies again.
            mPositionerHoriz = mPositionerHoriz.getVal() * (wide ? 4.0f : 0.25f);
            mPositionerVert = mPositionerVert.getVal() * (wide ? 3.0f : 1.0f / 3.0f);
            break;
        case 2:
            // Both defaults are 0, the middle of either range.
            mPositionerHoriz = mPositionerHoriz.getFactoryDefault();
            mPositionerVert = mPositionerVert.getFactoryDefault();
            break;
        default:
            // An unknown change leaves the values unwritten, but the ranges have already been
            // switched above.
            reportLine(kReportError,
                       "%s::changeAspectRatio(): illegal aspect ratio change type '%d'!\n", mOwner,
                       change);
            break;
    }
}
