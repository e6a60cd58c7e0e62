// The keyers' video and key blocking of the M/E on one slot, as the tally
// reads it every field. The resizers' enables are kept while the M/E's
// resizer count stands (every store of a resizer's parameters moves it):
// on a quiet field the resizers are left untouched.
#pragma once

#include <cstdint>

#include "ids/FrameDimensions.h"

class CFrFeatureKeyer;
class CFrFeatureME;

class CTallyKeyerBlocking {
public:
    // Keyer k of me (present): its video and key blocked.
    void read(CFrFeatureME& me, int k, CFrFeatureKeyer& keyer, bool& video, bool& key);

private:
    const CFrFeatureME* mpME = nullptr;
    uint32_t mSeen = 0;
    // The keyers whose enable stands as read on mSeen.
    const CFrFeatureKeyer* mpKept[kNumKeyersPerME] = {};
    bool mEnabled[kNumKeyersPerME] = {};
};
