// What the tally reads of the keyers of the M/E on one slot every field,
// kept where a count tells that nothing it was read from moved: the
// resizers' enables while the M/E's resizer count stands, a key's utility
// buses while its generators' reading count stands (and its mode and
// matte fill are as they were), and while the M/E's walk count that the
// generators' mark also moves stands without looking at the generators;
// the rest of a key's reading while the keyer's own tally count stands.
// On a quiet field the resizers and the generator blocks are left untouched.
#pragma once

#include <atomic>
#include <cstdint>

#include "ids/FrameDimensions.h"

class CFrFeatureKeyer;
class CFrFeatureME;

// The utility buses (bit 0 U1, bit 1 U2) that the keyer's generators take,
// read from them all.
unsigned char tallyKeyUtility(CFrFeatureKeyer& keyer);

class CTallyKeptKeyers {
public:
    // Keyer k of me (present): its video and key blocked; true when the
    // answer read a visibility (CFrFeatureKeyer::readTEBlocking).
    bool readBlocking(CFrFeatureME& me, int k, CFrFeatureKeyer& keyer, bool& video, bool& key);
    // Keyer k: tallyKeyUtility, given its mode and matte fill as read now.
    unsigned char keyUtility(int k, CFrFeatureKeyer& keyer, int mode, bool matteFill);
    // Keyer k's bus group as the tally reads it: its fill and cut
    // engineering sources and its near sources.
    struct Sources {
        unsigned short fill = 0;
        unsigned short cut = 0;
        unsigned short nearFill = 0;
        unsigned short nearCut = 0;
        bool operator==(const Sources&) const = default;
    };
    static Sources readSources(const CFrFeatureKeyer& keyer);
    // Kept while counts (the keyed groups' reading count with the shared
    // tables', taken before the keyers) stand; keeping off reads them.
    const Sources& sources(int k, const CFrFeatureKeyer& keyer, uint32_t counts, bool keeping);

    // What a slot's reading takes of keyer k but its sources, opacity,
    // utility buses, air and look-ahead.
    struct Part {
        int mode = 0;
        bool matteFill = false;
        bool videoKey = false;
        bool videoBlocked = false;
        bool keyBlocked = false;
        unsigned short fillID = 0;
        unsigned short cutID = 0;
        bool operator==(const Part&) const = default;
    };
    // Keyer k read whole; true in moving when the blocking read a
    // visibility (as readBlocking).
    Part readPart(CFrFeatureME& me, int k, CFrFeatureKeyer& keyer, const Sources& sources,
                  bool& moving);
    // Kept while the keyer's tallyMoves() and its resizer's enable stand,
    // the sources are as they were and its last reading read no visibility
    // and found no TE assigned; keeping off reads it.
    const Part& part(CFrFeatureME& me, int k, CFrFeatureKeyer& keyer, const Sources& sources,
                     bool keeping, bool& moving);

    // Asks ahead for what keyer k's reading reads of this and, through what
    // the last reading kept, of the keyer's generators (inlined, or the
    // link-time optimiser drops it). A prefetch of an address gone stale
    // reads nothing.
    [[gnu::always_inline]] void prefetchReading(int k) const {
        const Utility& u = mUtility[k];
        __builtin_prefetch(&u);
        __builtin_prefetch(&mParts[k]);
        __builtin_prefetch(u.generators);
        __builtin_prefetch(u.count);
        __builtin_prefetch(u.walk);
    }

private:
    const CFrFeatureME* mpME = nullptr;
    uint32_t mSeen = 0;
    // The keyers whose enable stands as read on mSeen.
    const CFrFeatureKeyer* mpKept[kNumKeyersPerME] = {};
    bool mEnabled[kNumKeyersPerME] = {};

    struct Utility {
        const CFrFeatureKeyer* keyer = nullptr;  // null: nothing kept
        // The count read: the generators follow another one when the
        // keyer's transform is another.
        const std::atomic<uint32_t>* count = nullptr;
        uint32_t seen = 0;
        // The generators' walk count and its value at the last reading (null: none).
        const std::atomic<uint32_t>* walk = nullptr;
        uint32_t walkSeen = 0;
        const void* generators = nullptr;  // the last read, for the prefetch only
        int mode = 0;
        bool matteFill = false;
        unsigned char mask = 0;
    };
    Utility mUtility[kNumKeyersPerME];

    struct KeptSources {
        const CFrFeatureKeyer* keyer = nullptr;  // null: nothing kept
        uint32_t counts = 0;
        Sources sources;
    };
    KeptSources mSources[kNumKeyersPerME];

    struct KeptPart {
        const CFrFeatureKeyer* keyer = nullptr;  // null: nothing kept
        uint32_t moves = 0;
        Sources sources;
        Part part;
    };
    KeptPart mParts[kNumKeyersPerME];
};
