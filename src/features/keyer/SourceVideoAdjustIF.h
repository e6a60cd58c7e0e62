// What a video processor or colour corrector asks of its owner's bus: the
// video adjustment of the source on it now, folded into the per-field
// getters. The bus answers; the feature never names a bus class.
#pragma once

class IHalRGBVideoProcObjects;

class CSourceVideoAdjustIF {
public:
    virtual ~CSourceVideoAdjustIF() = default;
    // Null when the current source has no adjustment.
    virtual const IHalRGBVideoProcObjects* getSourceVideoAdjust() const = 0;
};
