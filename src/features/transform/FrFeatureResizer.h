// CFrFeatureResizer: the 2D resizer of a keyer's or background's picture.
// In this form it holds its transform and frills records and writes them
// every field; its panel parameters come with the transform features.
#pragma once

#include "features/transform/TEPayload.h"
#include "features/transform/TETransformInfo.h"

class CFrFeatureResizer {
public:
    CFrFeatureResizer() = default;

    void writeValsToFrills();
    const CTETransformInfo* getResizerTransformInfo() const { return &mInfo; }
    CTETransformInfo* getResizerTransformInfo() { return &mInfo; }
    const CResizerFrills* getResizerFrills() const { return &mFrills; }

private:
    CTETransformInfo mInfo;
    CResizerFrills mFrills;
};
