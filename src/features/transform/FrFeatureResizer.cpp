#include "features/transform/FrFeatureResizer.h"

void CFrFeatureResizer::writeValsToFrills() {
    mFrills.mScaleX = mInfo.mScale.x;
    mFrills.mScaleY = mInfo.mScale.y;
}
