#include "tally/TallyKeptKeyers.h"

#include <atomic>

#include "features/keyer/FrFeatureKeyStore.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/FrFeatureKeyerBusGrp.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/me/FrFeatureME.h"

bool CTallyKeptKeyers::readBlocking(CFrFeatureME& me, int k, CFrFeatureKeyer& keyer, bool& video,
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
    return keyer.readTEBlocking(mEnabled[k], video, key);
}

unsigned char CTallyKeptKeyers::keyUtility(int k, CFrFeatureKeyer& keyer, int mode,
                                           bool matteFill) {
    Utility& u = mUtility[k];
    // While the walk count the generators' mark also moves stands (one count of
    // the M/E for all its keyers, the keyer's for its life), the generators and
    // their own count are not looked at.
    if (u.walk != nullptr && u.keyer == &keyer && u.mode == mode && u.matteFill == matteFill &&
        u.walk->load(std::memory_order_acquire) == u.walkSeen)
        return u.mask;
    CKeyerGenerators& g = keyer.hcGenerators();
    u.generators = &g;
    const std::atomic<uint32_t>* count = g.readingCount();
    if (count == nullptr) {
        u.keyer = nullptr;
        u.walk = nullptr;
        return tallyKeyUtility(keyer);
    }
    // The counts before the blocks: a store landing after them moves them again.
    const std::atomic<uint32_t>* walk = g.readingWalkCount();
    const uint32_t walkMoves = walk ? walk->load(std::memory_order_acquire) : 0;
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
    u.walk = walk;
    u.walkSeen = walkMoves;
    return u.mask;
}

CTallyKeptKeyers::Sources CTallyKeptKeyers::readSources(const CFrFeatureKeyer& keyer) {
    const CFrFeatureKeyerBusGrp& bus = keyer.readonlyBusGrp();
    Sources s;
    s.fill = bus.fillEngSource();
    s.cut = bus.cutEngSourceForTally();
    s.nearFill = bus.hcGetNearFillSourceID();
    s.nearCut = bus.hcGetNearCutSourceID();
    return s;
}

const CTallyKeptKeyers::Sources& CTallyKeptKeyers::sources(int k, const CFrFeatureKeyer& keyer,
                                                           uint32_t counts, bool keeping) {
    KeptSources& kept = mSources[k];
    if (keeping && kept.keyer == &keyer && kept.counts == counts)
        return kept.sources;
    kept.sources = readSources(keyer);
    // A group without its keyer has no count: read every field.
    const bool counted = keyer.readonlyBusGrp().keptReading().count != nullptr;
    kept.keyer = keeping && counted ? &keyer : nullptr;
    kept.counts = counts;
    return kept.sources;
}

CTallyKeptKeyers::Part CTallyKeptKeyers::readPart(CFrFeatureME& me, int k, CFrFeatureKeyer& keyer,
                                                  const Sources& sources, bool& moving) {
    Part p;
    moving = readBlocking(me, k, keyer, p.videoBlocked, p.keyBlocked);
    p.mode = static_cast<int>(keyer.hcKeyerModeVal());
    p.matteFill = keyer.hcKeyerMatteFillOnVal();
    p.videoKey = keyer.isVideoKey();
    // Off its key store's pages a key takes its near sources.
    CFrFeatureKeyStore& store = *keyer.hcKeyStore();
    p.fillID = store.isFillPageInUse() ? keyer.getCurrentFillID() : sources.nearFill;
    p.cutID = store.isCutPageInUse() ? keyer.getCurrentCutID() : sources.nearCut;
    return p;
}

const CTallyKeptKeyers::Part& CTallyKeptKeyers::part(CFrFeatureME& me, int k,
                                                     CFrFeatureKeyer& keyer, const Sources& sources,
                                                     bool keeping, bool& moving) {
    KeptPart& kept = mParts[k];
    moving = false;
    // The count before the values: a store landing after it moves it again.
    const uint32_t moves = keyer.tallyMoves().load(std::memory_order_acquire);
    // The resizer's enable as readBlocking keeps it.
    const bool enableStands = mpME == &me && mpKept[k] == &keyer &&
                              me.resizersMoves().load(std::memory_order_acquire) == mSeen;
    if (keeping && kept.keyer == &keyer && kept.moves == moves && kept.sources == sources &&
        enableStands)
        return kept.part;
    kept.part = readPart(me, k, keyer, sources, moving);
    // A visibility moves without a store, and with a TE assigned its
    // enable (the transform's mark) decides the blocking.
    const bool keepable = keeping && !moving && !keyer.isTEAssigned();
    kept.keyer = keepable ? &keyer : nullptr;
    kept.moves = moves;
    kept.sources = sources;
    return kept.part;
}
