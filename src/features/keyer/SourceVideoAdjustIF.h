// What a video processor or colour corrector asks of its owner's bus: the
// video adjustment of the source on it now, folded into the per-field
// getters. The bus answers; the feature never names a bus class.
#pragma once

#include <atomic>
#include <cstdint>

class IHalRGBVideoProcObjects;

class CSourceVideoAdjustIF {
public:
    virtual ~CSourceVideoAdjustIF() = default;
    // Null when the current source has no adjustment.
    virtual const IHalRGBVideoProcObjects* getSourceVideoAdjust() const = 0;
    // A count every change of which adjustment getSourceVideoAdjust answers
    // moves (the near source, the profile bound); the same for the bus's
    // life. Null: none, the answer is looked up each time.
    virtual const std::atomic<uint32_t>* adjustLookupMoves() const { return nullptr; }
};
