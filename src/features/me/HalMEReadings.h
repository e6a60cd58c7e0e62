// The M/E's side of the per-field hardware calculation: each keyer read as
// the calculation takes it (and the chroma-key auto-setup's writes back
// into it), and the transition state of the M/E's partitions, outputs and
// ramps. Read on the field-rate task under the M/E's lock; no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "features/keyer/KeptVideoReading.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/HalTransitionIF.h"
#include "frame/api/vorquillaHAL/ResizerLL.h"
#include "ids/FrameDimensions.h"

class CFrFeatureBkgd;
class CFrFeatureRGBColorCorrector;
class CFrFeatureVideoProc;
class CFrFeatureME;
class CFrFeatureKeyer;
class CFrFeatureComplexWipe;
class CFrFeatureTransWipe;

class CHalMEReadings {
public:
    explicit CHalMEReadings(CFrFeatureME& me);
    ~CHalMEReadings();
    CHalMEReadings(const CHalMEReadings&) = delete;
    CHalMEReadings& operator=(const CHalMEReadings&) = delete;

    CHalKeyerIF* keyer(unsigned short k);
    // Off: a keyer's reading is written in full every field, with no
    // reading take (the twin the tests compare the kept reading with).
    static void setKeepingWholeKeyerReadings(bool on);
    bool bkgd(unsigned short b, HalBkgdReading& reading);
    // The same; take: the take of the answer the caller holds (0: none).
    // While that answer stands the reading is left unfilled and take kept;
    // otherwise it is filled and take is the new answer's.
    bool bkgd(unsigned short b, HalBkgdReading& reading, unsigned long long& take);
    bool transitionState(HalTransitionState& state);
    // The keyer as the resizer's flash prevention reads it: whether it is on
    // air in the program, its key mode, cut and near fill sources and
    // whether its resizer is on; no keyer for a number outside 0-5.
    static ResizerKeyerState resizerKeyerState(CFrFeatureME& me, int keyer);
    // The same, read again only after the M/E's counts of its keyers' and
    // resizers' changes moved, or for another keyer or transitions.
    ResizerKeyerState keptResizerKeyerState(int keyer);
    // For the tests: the key mixes read from their keyers (not kept).
    unsigned long keyMixReads() const { return mKeyMixReads; }

private:
    class KeyerReader;
    // A wipe's values as last read; read again after its mark moved or for
    // another wipe. Zeroed bytes first, so a copy is the same bytes. While
    // the M/E's count the mark also moves stands, the mark is not looked at.
    struct KeptShape {
        const CFrFeatureComplexWipe* wipe = nullptr;
        bool counted = false;
        uint32_t moves = 0;
        HalWipeShape shape;
        // Kept of this wipe while its count stands at moves.
        bool stands(const CFrFeatureComplexWipe& w, uint32_t m) const {
            return counted && wipe == &w && moves == m;
        }
    };
    struct KeptTransWipe {
        const CFrFeatureTransWipe* wipe = nullptr;
        bool counted = false;
        uint32_t moves = 0;
        HalTransWipe wipeValues;
        HalTransWipeMattes mattes;
    };
    // A background's send as last read, while the M/E's count of its
    // backgrounds' send changes stands (and every store moves it).
    struct KeptBkgdSend {
        const CFrFeatureBkgd* bkgd = nullptr;
        bool counted = false;
        uint32_t moves = 0;
        HalEfxSendReading send;
    };
    // A background's bus, its partition's allocation and the take of its
    // last answer, which moves with any value of the reading.
    struct KeptBkgdBus {
        const CFrFeatureBkgd* bkgd = nullptr;
        int bus = 0;
        bool allocationNormal = true;
        unsigned long long take = 0;
    };
    struct KeptResizerKeyer {
        const CFrFeatureKeyer* keyer = nullptr;
        const void* transitions = nullptr;
        bool read = false;
        uint32_t keyerMoves = 0;
        uint32_t resizerMoves = 0;
        ResizerKeyerState state;
    };
    // A processor's and corrector's reading, kept while its inputs stand.
    struct KeptVideo {
        // The reading brought up to the inputs; true when its bytes moved.
        bool take(const CFrFeatureVideoProc& vp, const CFrFeatureRGBColorCorrector& rgb);
        CVideoReadingStands stands;
        HalKeyerVideoProc reading;
    };
    // A keyer's key mix opacity and partition as last read, while the M/E's
    // count of what the mix reads of that keyer stands.
    struct KeptKeyMix {
        const CFrFeatureKeyer* keyer = nullptr;
        bool read = false;
        uint32_t moves = 0;
        float opacity = 0.0f;
        int partition = 0;
    };
    const KeptKeyMix& keyMix(int k, CFrFeatureKeyer& keyer);
    const HalWipeShape& complexShape(int g, CFrFeatureComplexWipe& wipe, uint32_t moves);
    const KeptTransWipe& transWipe(int partition, int w, CFrFeatureTransWipe& wipe, uint32_t moves);

    CFrFeatureME& mME;
    std::array<std::unique_ptr<KeyerReader>, kNumKeyersPerME> mKeyers;
    // One per wipe of the state they are read into.
    KeptBkgdSend mBkgdSends[kNumBkgdsPerME];
    KeptBkgdBus mBkgdBuses[kNumBkgdsPerME];
    KeptResizerKeyer mResizerKeyers[kNumKeyersPerME];
    KeptVideo mBkgdVideo[kNumBkgdsPerME];
    KeptKeyMix mKeyMixes[kNumKeyersPerME];
    unsigned long mKeyMixReads = 0;
    KeptShape mComplexShapes[std::extent_v<decltype(HalTransitionState::complexWipes)>];
    KeptTransWipe mTransWipes[std::extent_v<decltype(HalTransitionState::transWipes)>]
                             [std::extent_v<decltype(HalTransitionState::transWipes), 1>];
};
