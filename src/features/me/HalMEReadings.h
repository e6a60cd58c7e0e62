// The M/E's side of the per-field hardware calculation: each keyer read as
// the calculation takes it (and the chroma-key auto-setup's writes back
// into it), and the transition state of the M/E's partitions, outputs and
// ramps. Read on the field-rate task under the M/E's lock; no allocation.
#pragma once

#include <array>
#include <memory>

#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/HalTransitionIF.h"
#include "ids/FrameDimensions.h"

class CFrFeatureME;
class CFrFeatureKeyer;

class CHalMEReadings {
public:
    explicit CHalMEReadings(CFrFeatureME& me);
    ~CHalMEReadings();
    CHalMEReadings(const CHalMEReadings&) = delete;
    CHalMEReadings& operator=(const CHalMEReadings&) = delete;

    CHalKeyerIF* keyer(unsigned short k);
    bool bkgd(unsigned short b, HalBkgdReading& reading);
    bool transitionState(HalTransitionState& state);

private:
    class KeyerReader;
    CFrFeatureME& mME;
    std::array<std::unique_ptr<KeyerReader>, kNumKeyersPerME> mKeyers;
};
