#include "tally/TallyKeptKeyers.h"

#include <atomic>

#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/me/FrFeatureME.h"

void CTallyKeptKeyers::readBlocking(CFrFeatureME& me, int k, CFrFeatureKeyer& keyer, bool& video,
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

unsigned char CTallyKeptKeyers::keyUtility(int k, CFrFeatureKeyer& keyer, int mode,
                                           bool matteFill) {
    Utility& u = mUtility[k];
    const std::atomic<uint32_t>* count = keyer.hcGenerators().readingCount();
    if (count == nullptr) {
        u.keyer = nullptr;
        return tallyKeyUtility(keyer);
    }
    // The count before the blocks: a store landing after it moves it again.
    const uint32_t moves = count->load(std::memory_order_acquire);
    if (u.keyer != &keyer || u.count != count || u.seen != moves || u.mode != mode ||
        u.matteFill != matteFill) {
        u.mask = tallyKeyUtility(keyer);
        u.keyer = &keyer;
        u.count = count;
        u.seen = moves;
        u.mode = mode;
        u.matteFill = matteFill;
    }
    return u.mask;
}
