#include "features/transform/FrFeatureTEKeyerTransform.h"

void CFrFeatureTEKeyerTransform::updateTEOptions() {
    unsigned short options = 0;
    if (mEnabled)
        options |= kOptionEnabled;
    if (mBackNear)
        options |= kOptionBackNear;
    if (!mTargetVisible)
        options |= kOptionHidden;
    mOptions = options;
}

void CFrFeatureTEKeyerTransform::writeValsToFrills() {
    // The effect parameters come with the keyer transform's own panel
    // parameters; until then the picture goes through untouched.
    mFrills.mSkew.set(0.0f, 0.0f, 1.0f);
    mFrills.mLevelAssignIsZero = true;
}

void CFrFeatureTEKeyerTransform::updateSourceTargetParameters() {
    mTargetVisible = mRefInfo.mVisible;
    mBackNear = mRefInfo.mBackNear;
}
