#include "tally/TallyKeyerBlocking.h"

#include <atomic>

#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"

void CTallyKeyerBlocking::read(CFrFeatureME& me, int k, CFrFeatureKeyer& keyer, bool& video,
                               bool& key) {
    // The count before the enable: a store landing after it moves it again.
    const std::atomic<uint32_t>& count = me.resizersMoves();
    const uint32_t moves = count.load(std::memory_order_acquire);
    if (mpME != &me || moves != mSeen) {
        for (const CFrFeatureKeyer*& kept : mpKept)
            kept = nullptr;
        mpME = &me;
        mSeen = moves;
    }
    if (mpKept[k] != &keyer) {
        mEnabled[k] = keyer.isResizerEnabled();
        // A keyer whose resizer moves another count, or none, is read every field.
        const bool counted = keyer.getResizer() == nullptr || keyer.resizerMoves() == &count;
        mpKept[k] = counted ? &keyer : nullptr;
    }
    keyer.readTEBlocking(mEnabled[k], video, key);
}
