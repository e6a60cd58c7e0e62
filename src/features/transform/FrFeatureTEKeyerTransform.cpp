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
    mFrills.mOptions = mOptions;
    mFrills.mScaleX = mInfo.mScale.x;
    mFrills.mScaleY = mInfo.mScale.y;
}

void CFrFeatureTEKeyerTransform::updateSourceTargetParameters() {
    mTargetVisible = mRefInfo.mVisible;
    mBackNear = mRefInfo.mBackNear;
}
