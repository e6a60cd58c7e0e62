/*
 * Turns one keyer's reading into the register words of its key, wipe and mixer services once per
 * field, and writes some results back to the keyer. A field goes through calc, which compares the
 * reading and context with the kept ones: if nothing moved, just the wipes and the write-backs
 * run, otherwise full runs every stage or, where partsStand allows, leaves out the costly ones.
 * The stages share a working copy of the reading that earlier ones may change for later ones, so
 * their order matters. The chroma key's auto-setup spans several fields through saved values, hold
 * flags and mState.
 */
#include "frame/api/vorquillaHAL/KeyerCalc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/KeyerServices.h"
#include "frame/api/vorquillaHAL/MixerServices.h"
#include "frame/api/vorquillaHAL/WipeCalc.h"
#include "frame/api/vorquillaHAL/WipeServices.h"
#include "runtime/ReportLine.h"

namespace {

// Modes 0 to 2 go through the shaping control in params, 3 and 4 have branches of their own, and a
// value outside 0 to 4 is reported there.
constexpr int kModeFixedLinear = 0;
constexpr int kModeLuminance = 2;
constexpr int kModeChroma = 3;
constexpr int kModePattern = 4;

float clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

bool anyVideoProcessing(const HalKeyerVideoProc& vp) {
    return vp.pseudoColor || vp.posterize || vp.solarize || vp.pixelate || vp.enable;
}

// The cursor centre's picture size and limit of a line standard.
struct CursorFrame {
    float width, height;
    float xLimit, yLimit;
};
// Positions count from the picture centre, so width and height are the reach to either side of it.
// For 525 lines, not wide, and a cursor width of 100, the x limit is 720 - 113.6, cut to 606, and
// the y limit is 122 - 25 = 97. An unknown standard gives zeros, which pins the cursor to the
// centre.
CursorFrame cursorFrame(eRefType ref, bool wide, unsigned short w) {
    switch (ref) {
        case kRefType525:
        case kRefType625: {
            const float h = ref == kRefType525 ? 122.0f : 144.0f;
            const float x = std::trunc(720.0f - w * (wide ? 0.855f : 1.136f));
            return {720.0f, h, x, h - (w >> 2)};
        }
        case kRefType720:
            return {640.0f, 360.0f, 640.0f - (w >> 1), 360.0f - (w >> 1)};
        case kRefType1080:
            return {960.0f, 540.0f, 960.0f - (w >> 1), 540.0f - (w >> 2)};
        default:
            return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

float limit(float v, float bound) {
    return v > bound ? bound : v < -bound ? -bound : v;
}

}  // namespace

// When the keyer cannot be read nothing is calculated, and the words and the kept reading stay as
// they were.
void CHalKeyerCalc::calc(Context& c, CHalKeyerIF& keyer) {
    if (!c.keyer)
        return;
    HalKeyerReading r;
    if (keyer.hcRead(r))
        calc(c, keyer, r);
}

// The reading is copied and compared as raw bytes, which the language allows only for a trivially
// copyable type.
static_assert(std::is_trivially_copyable_v<HalKeyerReading>);

namespace {

// The reading's spans: the chroma block (bar the auto-setup's cursor and
// picker) and the generators with the wipes are its reader's kept blocks.
constexpr size_t kChroma = offsetof(HalKeyerReading, chroma);
// Starts at reshape, not at the chroma block: the cursor and picker fields before it are not
// covered by chromaTake and so are copied and compared in either case.
constexpr size_t kCursor = kChroma + offsetof(HalChromaKey, reshape);
constexpr size_t kGenerators = offsetof(HalKeyerReading, generators);
constexpr size_t kKeyStore = offsetof(HalKeyerReading, keyStore);
// The take numbers lie from here to the end. They are copied with the reading but left out of the
// comparison, so a new take with equal values still counts as the same reading.
constexpr size_t kTakes = offsetof(HalKeyerReading, generatorsTake);
static_assert(kChroma < kGenerators && offsetof(HalKeyerReading, wipes) < kKeyStore &&
              offsetof(HalKeyerReading, nearFillId) < kTakes);

// The range is from up to but not including to. Padding counts and floats compare by their bits,
// so 0.0 and -0.0 differ; such a mismatch costs a calculation that was not needed but never hides
// a change.
bool sameBytes(const HalKeyerReading& a, const HalKeyerReading& b, size_t from, size_t to) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    return std::memcmp(x + from, y + from, to - from) == 0;
}

void copyBytes(HalKeyerReading& to, const HalKeyerReading& from, size_t begin, size_t end) {
    std::memcpy(reinterpret_cast<unsigned char*>(&to) + begin,
                reinterpret_cast<const unsigned char*>(&from) + begin, end - begin);
}

// The reading into the kept one; a kept block both took at the same take
// holds the same bytes already, and is not copied again.
void keepReading(HalKeyerReading& k, const HalKeyerReading& r) {
    // Take 0 stands for no take and never matches, not even another 0.
    const bool chromaKept = r.chromaTake != 0 && r.chromaTake == k.chromaTake;
    const bool generatorsKept = r.generatorsTake != 0 && r.generatorsTake == k.generatorsTake;
    if (!chromaKept && !generatorsKept) {
        std::memcpy(&k, &r, sizeof r);
        return;
    }
    copyBytes(k, r, 0, kCursor);
    if (!chromaKept)
        copyBytes(k, r, kCursor, kGenerators);
    if (!generatorsKept)
        copyBytes(k, r, kGenerators, kKeyStore);
    copyBytes(k, r, kKeyStore, sizeof r);
}

// The two readings' values, bytes and all; a kept block both took at the
// same take is not compared again, nor a reading both took whole.
bool sameReading(const HalKeyerReading& r, const HalKeyerReading& k) {
    // Equal whole takes settle it without looking at a byte.
    if (r.readingTake != 0 && r.readingTake == k.readingTake)
        return true;
    const bool chromaKept = r.chromaTake != 0 && r.chromaTake == k.chromaTake;
    const bool generatorsKept = r.generatorsTake != 0 && r.generatorsTake == k.generatorsTake;
    if (!chromaKept && !generatorsKept)
        return sameBytes(r, k, 0, kTakes);
    if (!sameBytes(r, k, 0, kCursor))
        return false;
    if (!chromaKept && !sameBytes(r, k, kCursor, kGenerators))
        return false;
    if (!generatorsKept && !sameBytes(r, k, kGenerators, kKeyStore))
        return false;
    return sameBytes(r, k, kKeyStore, kTakes);
}

// A chroma key processed without its reshape: the calculation turns the
// reshape on and writes it back to the keyer, so nothing of it is kept.
bool reshapeWanted(const HalKeyerReading& r) {
    return r.mode == kModeChroma && anyVideoProcessing(r.vp) && !r.chroma.reshape;
}

}  // namespace

// True when the last field's words can stand as they are. Each excluded state needs a stage to run
// again even with an unchanged reading: a grab, for instance, has to be asked for every field
// until it reports that it is done.
bool CHalKeyerCalc::canKeep(const Context& c, const HalKeyerReading& r) const {
    // A setup, a grab or a reshape under way writes back or counts fields.
    if (!mSteady || r.chroma.cursorOn || r.chroma.pickerOn || r.keyStore.freezeFill == 1 ||
        r.keyStore.freezeFill == 2 || r.keyStore.freezeCut == 3 || r.keyStore.freezeCut == 4 ||
        reshapeWanted(r))
        return false;
    return sameContext(c) && sameReading(r, mKeptReading);
}

// Services are compared by address, so a change inside one of them does not show here.
bool CHalKeyerCalc::sameContext(const Context& c) const {
    const Context& k = mKeptContext;
    // The frame rate steps only the wipes' rotations, which run every field.
    if (c.keyer != k.keyer || c.mixer != k.mixer || c.keyerId != k.keyerId || c.wide != k.wide ||
        c.refType != k.refType || c.anyCursorOn != k.anyCursorOn || c.white != k.white ||
        c.black != k.black || c.limiter != k.limiter || c.autoSetup != k.autoSetup ||
        c.wipe != k.wipe || c.borderline != k.borderline ||
        c.fieldDominance != k.fieldDominance || c.generation != k.generation)
        return false;
    return std::equal(std::begin(c.complexPatterns), std::end(c.complexPatterns),
                      std::begin(k.complexPatterns));
}

// A key whose clip, size or position moves calculates its shaping and clip
// again; the chroma key, the mattes, the video processing and the colour
// correction would write what they wrote last time while what they read
// stands: the mode, fill matte, partition and fore/background mode, the
// chroma, generator, wipe and processing blocks, the context and the
// bookkeeping, with no setup (the only path that writes into the reading or
// the shared auto-setup) before or now. Their words are theirs alone bar
// the fill matte's shaping, which the step makes again; the wipe words
// must stand too, as the borderline's are shared with the mattes.
bool CHalKeyerCalc::partsStand(const Context& c, const HalKeyerReading& r) const {
    const HalKeyerReading& k = mKeptReading;
    // sKeepParts switches this shortcut off for all keyers. The wipes must already have been
    // judged, as calc does before it calls full.
    if (!sKeepParts.load(std::memory_order_relaxed) || !mSteady || (c.wipe && !mWipesKept) ||
        r.chroma.cursorOn || r.chroma.pickerOn || k.chroma.cursorOn || k.chroma.pickerOn ||
        reshapeWanted(r))
        return false;
    if (r.mode != k.mode || r.matteFill != k.matteFill || r.partition != k.partition ||
        r.fgBgMode != k.fgBgMode || !sameContext(c))
        return false;
    if (r.readingTake != 0 && r.readingTake == k.readingTake)
        return true;
    if (std::memcmp(&r.vp, &k.vp, sizeof r.vp) != 0)
        return false;
    const bool chromaKept = r.chromaTake != 0 && r.chromaTake == k.chromaTake;
    const bool generatorsKept = r.generatorsTake != 0 && r.generatorsTake == k.generatorsTake;
    // Without a cursor the cursor's place and width are not read.
    return (chromaKept || sameBytes(r, k, kChroma, kGenerators)) &&
           (generatorsKept || sameBytes(r, k, kGenerators, kKeyStore));
}

// Compares with mKeptReading, so it has to run before keepReading replaces that. A reading with
// another take but the same wipe bytes still passes, and wipes then stores the new take so that
// the next field can match on the number alone.
bool CHalKeyerCalc::sameWipes(const Context& c, const HalKeyerReading& r) const {
    const WipeKey& k = mWipeKey;
    // The standard the box was made for is the one detected now and the one
    // the services' XY values (the phases' starts) stand at.
    if (!mWipesValid || !c.wipe || c.wipe != k.wipe || c.borderline != k.borderline ||
        c.generation != k.generation || c.keyerId != k.keyerId || c.wide != k.wide ||
        r.mode != k.mode || r.matteFill != k.matteFill || c.wipe->standard() != k.standard ||
        c.wipe->appliedStandard() != k.standard)
        return false;
    if (!std::equal(std::begin(c.complexPatterns), std::end(c.complexPatterns),
                    std::begin(k.complexPatterns)))
        return false;
    // The same take holds the same blocks; any other reading is compared
    // with the one the last field calculated from.
    return (r.generatorsTake != 0 && r.generatorsTake == k.take) ||
           std::memcmp(&r.wipes, &mKeptReading.wipes, sizeof r.wipes) == 0;
}

void CHalKeyerCalc::calc(Context& c, CHalKeyerIF& keyer, const HalKeyerReading& reading) {
    if (!c.keyer)
        return;
    // Before a full calculation takes the reading as its kept one.
    mWipesKept = sameWipes(c, reading);
    mKept = canKeep(c, reading);
    if (!mKept) {
        full(c, keyer, reading);
        return;
    }
    // The words of the last field stand. The wipes carry their modulation
    // phases and rotations from field to field, so they run; the writes
    // back into the keyer are made as a full calculation makes them.
    wipes(c, reading);
    // These repeat what params and chromaKey write for a keyer without a setup. If a stage gains
    // another write-back that is needed each field, it belongs here too.
    keyer.hcSetBeingShaped(mShaped);
    if (reading.mode == kModeChroma)
        keyer.hcSetCursorPosition(0.0f, 0.0f);
    keyer.hcSetKeyRampAutoSetup(false);
}

// Moves the wipes' rotations and phases on by one field from the kept reading, without asking the
// keyer. It does nothing unless the last calc found the wipes unchanged. The kept context holds
// plain pointers, so the services it names must still exist.
void CHalKeyerCalc::runAtRest(float frameRate) {
    const Context& c = mKeptContext;
    if (mWipesKept && c.wipe)
        halwipe::keyerWipeRun(mKeptReading, c.keyerId, c.wide ? 1 : 0, frameRate, mRotation,
                              *c.wipe);
}

void CHalKeyerCalc::full(Context& c, CHalKeyerIF& keyer, const HalKeyerReading& reading) {
    // The order matters: partsStand needs the previous reading, which keepReading then overwrites.
    // The kept reading stays as the keyer gave it while the stages change the copy r; keeping the
    // changed copy would make the next comparison fail or match wrongly.
    const auto before = bookkeeping();
    mPartsKept = partsStand(c, reading);
    keepReading(mKeptReading, reading);
    mKeptContext = c;
    HalKeyerReading r = reading;
    params(c, keyer, r);
    masks(c, r);
    wipes(c, r);
    if (mPartsKept) {
        // The chroma key's writes back without a setup, and the fill
        // matte's shaping over the key's.
        if (r.mode == kModeChroma)
            keyer.hcSetCursorPosition(0.0f, 0.0f);
        keyer.hcSetKeyRampAutoSetup(false);
        if (r.matteFill || (r.fgBgMode == 2 && r.mode == kModeChroma && c.white && c.black))
            c.keyer->setShaping(true);
    } else {
        chromaKey(c, keyer, r);
        matteGens(c, r);
        videoProcessing(c, keyer, r);
        colourCorrection(c, r);
    }
    keyStore(c, keyer, r);
    // A field that moved the bookkeeping is followed by another full one, so words are kept only
    // once the state has settled.
    mSteady = bookkeeping() == before;
}

// Decides whether the fill is shaped and writes the key's clip, gain, size and position. It runs
// first because later stages use mShaped and the reshape flag set here, and because matteGens may
// override the shaping.
void CHalKeyerCalc::params(Context& c, CHalKeyerIF& keyer, HalKeyerReading& r) {
    CKeyerServices& s = *c.keyer;
    if (reshapeWanted(r)) {
        r.chroma.reshape = true;
        keyer.hcSetKeyReshaping(true);
    }
    bool shaping = true;
    if (r.mode == kModeChroma) {
        // A chroma self key is shaped only with a fill matte or the reshape on; with a separate
        // cut it is shaped in any case.
        shaping = r.selfKey ? (r.matteFill || r.chroma.reshape) : true;
    } else if (r.mode == kModePattern) {
        shaping = true;
    } else if (r.mode > kModePattern || r.mode < 0) {
        reportLine(kReportError, "Programming Error: Unknown Keyer Mode\n");
        shaping = true;
    } else {
        switch (r.shapingControl) {
            case 1:
                shaping = false;
                break;
            case 2:
                shaping = true;
                break;
            case 0:
                // Automatic control: a self key from an M/E output is left unshaped, and one from
                // another source is shaped only if its video is not shaped already. A video key or
                // a fill matte overrides both and shapes it.
                if (r.selfKey)
                    shaping = r.cut.isMEOutput ? false : !r.cut.shapedVideo;
                else
                    shaping = true;
                if (r.videoKey || r.matteFill)
                    shaping = true;
                break;
            default:
                shaping = false;
                break;
        }
    }
    // A stored cut: a fill from another page is shaped; one from the same
    // page as it was grabbed.
    const HalKeyStore& ks = r.keyStore;
    // While a cut is being grabbed the stored page's flags are not used, and the shaping decided
    // above stands.
    const bool cutFrozen = ks.freezeCut == 3 || ks.freezeCut == 4;
    if (ks.cutInUse) {
        if (ks.selectCut != ks.selectFill)
            shaping = true;
        else if (!cutFrozen && ks.selectCut == 3)
            shaping = ks.page1CutNeedsShaping;
        else if (!cutFrozen && ks.selectCut == 6)
            shaping = ks.page2CutNeedsShaping;
    }
    // The key, the keyer and the mixer must all be told the same. mShaped repeats it in kept
    // fields and goes with a grabbed cut in keyStore.
    s.setShaping(shaping);
    keyer.hcSetBeingShaped(shaping);
    if (c.mixer)
        c.mixer->setShaping(c.keyerId, shaping);
    mShaped = shaping;

    float clip = r.clip, gain = r.gain;
    // The two fixed levels become a midpoint and a span: high 0.9 and low 0.1 give clip 0.5 and
    // gain 0.8. The keyer's own clip and gain are ignored in this mode.
    if (r.mode == kModeFixedLinear) {
        clip = (r.cut.fixedClipHi + r.cut.fixedClipLo) / 2.0f;
        gain = r.cut.fixedClipHi - r.cut.fixedClipLo;
    }
    // Shaping mode 2 takes the S curve for a luminance key and the linear one for the others. A
    // value outside 0 to 2 writes nothing, so the previous words remain.
    if (r.sShapingMode == 1 || (r.sShapingMode == 2 && r.mode == kModeLuminance))
        s.keyClipGainShaping(CKeyerServices::kGainSShaped, clip, gain);
    else if (r.sShapingMode == 0 || r.sShapingMode == 2)
        s.keyClipGainShaping(CKeyerServices::kGainLinear, clip, gain);

    s.setKeyHorizPosition(r.horizPosition);
    // A chroma key gets a size only through the reshape. The sign of the size is dropped.
    const bool noSize = r.mode == kModeChroma && !r.chroma.reshape;
    s.setKeySize(noSize ? 0.0f : std::fabs(r.keySize));
    s.setVideoKeyCtrl(ks.fillInUse && r.videoKey);
    // Select 3 is page 1 and select 6 is page 2, the same numbers keyStore uses for its grabs.
    const bool cutWithKey = ks.cutInUse && !cutFrozen &&
                            ((ks.selectCut == 3 && ks.page1CutWithKey) ||
                             (ks.selectCut == 6 && ks.page2CutWithKey));

    if (r.mode == kModePattern) {
        s.setKeyNAMEnableOn(true);
        s.setKeyClipGainControl(CKeyerServices::kFixedLevel, 0.0f);
    } else if (r.selfKey && !r.videoKey && cutWithKey) {
        // A self key whose stored cut carries its key is a fixed level.
        s.setKeyNAMEnableOn(false);
        s.setKeyClipGainControl(CKeyerServices::kFixedLevel, r.invert ? 0.0f : 1.0f);
    } else {
        s.setKeyNAMEnableOn(false);
        s.setKeyClipGainControl(
            r.invert ? CKeyerServices::kInvertedKey : CKeyerServices::kNormalKey, 0.0f);
    }
    // Comes after the choice above and replaces it for a chroma key, so a stored cut that carries
    // its key does not fix the level here.
    if (r.mode == kModeChroma) {
        if (r.fgBgMode == 1)
            s.setKeyClipGainControl(CKeyerServices::kFixedLevel, 1.0f);
        else
            s.setKeyClipGainControl(
                r.invert ? CKeyerServices::kInvertedKey : CKeyerServices::kNormalKey, 0.0f);
    }
}

void CHalKeyerCalc::masks(Context& c, const HalKeyerReading& r) {
    CKeyerServices& s = *c.keyer;
    // Force and inhibit run in opposite senses: the inhibit word is 1024 for no inhibit and 0 for
    // a full one. An opacity of 0.25 gives 768.
    s.setKeyForceMask(r.generators.forceOpacity, 1.0f);
    s.setKeyInhibit(
        static_cast<unsigned short>(static_cast<int>((1.0f - r.generators.inhibitOpacity) * 1024)));
}

void CHalKeyerCalc::wipes(Context& c, const HalKeyerReading& r) {
    if (!c.wipe) {
        // Forgetting the key makes the first field with a wipe service again write every wipe
        // word.
        mWipesValid = false;
        return;
    }
    const unsigned short aspect = c.wide ? 1 : 0;
    // Stored in kept fields too, so sameWipes can go by the take number next time.
    mWipeKey.take = r.generatorsTake;
    // The words come from the wipe blocks, the mode, the fill matte and the
    // M/E's patterns alone, and nothing else writes them: while those stand
    // only a running rotation and the modulation phases move.
    if (mWipesKept) {
        halwipe::keyerWipeRun(r, c.keyerId, aspect, c.frameRate, mRotation, *c.wipe);
        return;
    }
    halwipe::keyerMasks(r, c.keyerId, c.complexPatterns, aspect, *c.wipe);
    halwipe::keyerBorderline(r, c.keyerId, c.borderline, *c.wipe);
    WipeKey& k = mWipeKey;
    // The key is filled from the values the words were just made from. Any new input to the wipe
    // words has to be added here and in sameWipes, or a change of it would go unnoticed.
    k.wipe = c.wipe;
    k.borderline = c.borderline;
    k.generation = c.generation;
    k.standard = c.wipe->appliedStandard();
    k.keyerId = c.keyerId;
    k.mode = r.mode;
    k.matteFill = r.matteFill;
    std::copy(std::begin(c.complexPatterns), std::end(c.complexPatterns),
              std::begin(k.complexPatterns));
    k.wide = c.wide;
    mWipesValid = true;
    halwipe::keyerWipe(r, c.keyerId, c.complexPatterns, aspect, c.frameRate, mRotation, *c.wipe);
}

void CHalKeyerCalc::matteGens(Context& c, const HalKeyerReading& r) {
    // Without scratch mattes only the fill matte switch is made.
    if (!c.white || !c.black) {
        // The fill matte stays off while the cursor is shown, so the picture being picked from is
        // not covered.
        c.keyer->enableKeyFillMatte(r.matteFill && !r.chroma.cursorOn);
        return;
    }
    for (int n = 0; n < 3; ++n)
        halwipe::keyerMatteGen(r, n, *c.keyer, c.borderline, *c.white, *c.black, c.limiter);
}

void CHalKeyerCalc::keyStore(Context& c, CHalKeyerIF& keyer, const HalKeyerReading& r) {
    CKeyerServices& s = *c.keyer;
    const HalKeyStore& k = r.keyStore;
    // Fill freeze 1 or 2 grabs into select 3 or 6. The keyer is told and the display switched only
    // when the service reports the grab done; until then the same request is repeated each field.
    // Freeze 0 just shows the selected store.
    if (k.freezeFill == 1 || k.freezeFill == 2) {
        const int select = k.freezeFill == 1 ? 3 : 6;
        if (s.doKeyStoreGrabFill(select, c.fieldDominance)) {
            keyer.hcKeyStoreGrabbed(false, k.freezeFill, false, false);
            s.setKeyStoreFillDisplay(select);
        }
    } else if (k.freezeFill == 0) {
        s.setKeyStoreFillDisplay(k.selectFill);
    }
    if (k.freezeCut == 3 || k.freezeCut == 4) {
        const int select = k.freezeCut == 3 ? 3 : 6;
        if (s.doKeyStoreGrabCut(select, c.fieldDominance)) {
            // Cut freezes are numbered 3 and 4, so subtracting 2 gives page 1 or 2. mShaped was
            // set by params earlier in this field and records how the cut was shaped when grabbed.
            keyer.hcKeyStoreGrabbed(true, k.freezeCut - 2, k.cutKeyTypeNone, mShaped);
            s.setKeyStoreCutDisplay(select);
        }
    } else if (k.freezeCut == 0) {
        s.setKeyStoreCutDisplay(k.selectCut);
    }
}

// Keeps both suppressions, the clip and the gain. It must run before the setup puts its neutral
// values into the reading.
void CHalKeyerCalc::saveWhiteBalance(const HalKeyerReading& r) {
    mSavedPrimary = r.chroma.primary;
    mSavedSecondary = r.chroma.secondary;
    mSavedOffset = r.clip;
    mSavedGain = r.gain;
}

// Puts the saved values back in three places: the working reading for the stages still to come,
// the keyer, and the clip and gain words, which params has already written in this field.
void CHalKeyerCalc::restoreWhiteBalance(Context& c, CHalKeyerIF& keyer, HalKeyerReading& r) {
    r.chroma.primary = mSavedPrimary;
    r.chroma.secondary = mSavedSecondary;
    keyer.hcSetSuppression(false, mSavedPrimary);
    keyer.hcSetSuppression(true, mSavedSecondary);
    keyer.hcSetOffsetGain(mSavedOffset, mSavedGain);
    r.clip = mSavedOffset;
    r.gain = mSavedGain;
    c.keyer->setKeyClipGain(mSavedOffset, mSavedGain);
}

void CHalKeyerCalc::drawCursors(Context& c, bool on, unsigned short x, unsigned short y,
                                unsigned short w, int partition) {
    if (!c.mixer)
        return;
    // Partition 0 draws cursor 1, partition 1 draws cursor 4, and partition 2 draws both.
    if (partition == 0 || partition == 2)
        c.mixer->drawCursor(on, 1, x, y, w);
    if (partition == 1 || partition == 2)
        c.mixer->drawCursor(on, 4, x, y, w);
}

// Runs the auto-setup, then writes the chroma words for every mode, so that leaving chroma also
// clears them. With the cursor on, the keyer's settings are saved once and replaced by neutral
// ones; a pick derives new settings from the measured colour; with the cursor off the saved ones
// return. The holds set here are read by videoProcessing and colourCorrection, which must follow.
void CHalKeyerCalc::chromaKey(Context& c, CHalKeyerIF& keyer, HalKeyerReading& r) {
    CKeyerServices& s = *c.keyer;
    HalChromaKey& ck = r.chroma;
    HalAutoSetup local;
    // Without a shared auto-setup the values live only for this call.
    HalAutoSetup& a = c.autoSetup ? *c.autoSetup : local;
    const bool chroma = r.mode == kModeChroma;
    const bool pattern = r.mode == kModePattern;
    s.enableChromaKey(chroma);
    const bool cursorOn = ck.cursorOn;
    const bool pickerOn = ck.pickerOn;
    // A pick that measured a colour; only then do the derived values apply.
    bool picked = false;

    if (!chroma) {
        if (!c.anyCursorOn)
            drawCursors(c, false, 0, 0, 0, r.partition);
        keyer.hcSetKeyRampAutoSetup(false);
        // Restored only if the cursor was shown in the last field and no pick ended the setup, so
        // picked values survive.
        if (mState == kCursorShown && mCursorLast)
            restoreWhiteBalance(c, keyer, r);
        mState = kIdle;
        mVPHold = mRGBHold = false;
    } else if (cursorOn) {
        mVPHold = mRGBHold = true;
        // Each saved flag lets its value be taken once. Without it the second field of the setup
        // would save the neutral value over the operator's own.
        if (!mOpacitySaved) {
            mSavedOpacity = r.opacity;
            mOpacitySaved = true;
            keyer.hcSetOpacity(1.0f);
        }
        if (!mShowKeySaved) {
            mSavedShowKey = r.showKey;
            mShowKeySaved = true;
            keyer.hcSetShowKey(false);
        }
        if (!mMatteFillSaved) {
            mSavedMatteFill = r.matteFill;
            mMatteFillSaved = true;
            keyer.hcSetMatteFill(false);
        }
        if (!mInvertSaved) {
            mSavedInvert = r.invert;
            mInvertSaved = true;
            keyer.hcSetInvert(false);
        }
        // First field of the setup: the balance is saved here, before the lines below clear the
        // suppressions.
        if (!mCursorLast) {
            mState = kCursorShown;
            saveWhiteBalance(r);
        }
        a.luma = a.chroma = 0.0f;
        a.selectivity = 1.0f;
        for (HalSuppression* block : {&ck.primary, &ck.secondary}) {
            block->luma = 0.0f;
            block->chroma = 0.0f;
            block->selectivity = 1.0f;
        }
        keyer.hcSetSuppression(false, ck.primary);
        keyer.hcSetSuppression(true, ck.secondary);
        keyer.hcSetOffsetGain(2.0f, 0.0f);
        s.setKeyClipGain(2.0f, 0.0f);
        ck.secondaryOn = false;
        keyer.hcSetSecondarySuppressionOn(false);

        // The width cap keeps the limits positive: at 220 the 525-line y limit is 122 - 55 = 67.
        const unsigned short w = ck.cursorWidth > 220 ? 220 : ck.cursorWidth;
        // The position is in units of the picture shape, 16 by 9 or 4 by 3. In a wide 1080 picture
        // cursorX 8 gives 8 / 16 * 960 = 480 from the centre.
        float x = ck.cursorX / (c.wide ? 16.0f : 4.0f);
        float y = ck.cursorY / (c.wide ? 9.0f : 3.0f);
        const CursorFrame f = cursorFrame(c.refType, c.wide, w);
        x = limit(x * f.width, f.xLimit);
        y = limit(y * f.height, f.yLimit);

        if (pickerOn) {
            // Leaving kCursorShown is what keeps the old balance from being restored when the
            // cursor goes off.
            mState = kPicked;
            keyer.hcSetKeyRampAutoSetup(false);
            unsigned short cb16 = 0, cr16 = 0, y16 = 0;
            if (c.mixer)
                c.mixer->getColorUnderCursor(cb16, cr16, y16);
            // The measured words are signed 16-bit values carried as unsigned: 0xFF00 means -256.
            const double cb = static_cast<int16_t>(cb16), cr = static_cast<int16_t>(cr16);
            const double luma = static_cast<int16_t>(y16);
            if (cb != 0.0 || cr != 0.0) {
                picked = true;
                // The angle of the colour in the cb/cr plane, in degrees from 0 up to 360: cb 0
                // and cr -100 give -90, which becomes 270.
                double hue = std::atan2(cr, cb) * 57.2957763671875;
                if (hue < 0.0)
                    hue += 360.0;
                a.hue = static_cast<float>(hue);
                a.selectivity = 0.83f;
                const double h = hue * 0.017453292;
                const double C = std::cos(h), S = std::sin(h);
                const double p = std::pow(256.0, -0.83);
                const double cross = p * (cb * S + cr * C);
                // Along the picked hue the first term is the colour's magnitude, less a small
                // correction. For cb 300 and cr 400 that is 500 - 23.2, about 476.8. The bounds
                // keep the divisor of the luma suppression within range.
                double L = (cb * C + cr * S) - cross * cross;
                if (L < 0.0)
                    L = 0.0001;
                if (L > 1024.0)
                    L = 1024.0;
                a.chroma = 1.0f;
                const double magnitude = std::sqrt(cb * cb + cr * cr);
                double v, k;
                if (ck.reshape) {
                    a.luma = 0.0f;
                    v = 0.85 * magnitude / 512.0;
                    k = 0.15;
                } else {
                    // With cb 300, cr 400 and luma 400 this is 240 / 953.7, about 0.25, and v is
                    // 500 / 512, about 0.977.
                    a.luma = static_cast<float>(luma * 0.6 / (2.0 * L));
                    v = magnitude / 512.0;
                    k = 0.007;
                }
                // As in params, the clip is the midpoint of two levels and the gain their
                // distance. The example gives clip 0.492 and gain 0.970 without the reshape, and
                // 0.490 and 0.680 with it.
                const float offset = static_cast<float>((k + v) / 2.0);
                const float gain = static_cast<float>(v - k);
                keyer.hcSetOffsetGain(offset, gain);
                r.clip = offset;
                r.gain = gain;
                s.setKeyClipGain(offset, gain);
            } else {
                // No colour measured: the keyer keeps what it had before the
                // setup rather than the neutral viewing values.
                restoreWhiteBalance(c, keyer, r);
            }
            if (mShowKeySaved) {
                keyer.hcSetShowKey(mSavedShowKey);
                mShowKeySaved = false;
            }
            keyer.hcSetAutoSetupOff(true, true);
            // Releasing the holds here lets processing and colour correction return in the field
            // of the pick.
            mVPHold = mRGBHold = false;
        }
        // The cast goes through int because converting a negative float straight to an unsigned
        // type is undefined. A position of -100 arrives as 0xFF9C.
        drawCursors(c, cursorOn, static_cast<unsigned short>(static_cast<int>(x)),
                    static_cast<unsigned short>(static_cast<int>(y)), w, r.partition);
    } else {
        keyer.hcSetCursorPosition(0.0f, 0.0f);
        mVPHold = mRGBHold = false;
        if (!c.anyCursorOn)
            drawCursors(c, false, 0, 0, 0, r.partition);
        if (mShowKeySaved) {
            keyer.hcSetShowKey(mSavedShowKey);
            mShowKeySaved = false;
        }
        if (mMatteFillSaved) {
            keyer.hcSetMatteFill(mSavedMatteFill);
            // The copy is updated too, as matteGens and videoProcessing read it later in this
            // field.
            r.matteFill = mSavedMatteFill;
            mMatteFillSaved = false;
        }
        if (mInvertSaved) {
            keyer.hcSetInvert(mSavedInvert);
            mInvertSaved = false;
        }
        keyer.hcSetKeyRampAutoSetup(false);
        if (mOpacitySaved) {
            keyer.hcSetOpacity(mSavedOpacity);
            mSavedOpacity = 1.0f;
            mOpacitySaved = false;
        }
        if (mState == kCursorShown && mCursorLast)
            restoreWhiteBalance(c, keyer, r);
        mState = kIdle;
    }

    // Shadow, flare, suppression, noise, coring and fringe, every field.
    const bool shadow = (chroma && ck.shadowOn && !cursorOn) || pattern;
    s.setShadowClipGainControl(pattern ? CKeyerServices::kFixedLevel : CKeyerServices::kNormalKey,
                               pattern ? 1.0f : 0.0f);
    s.setShadowOn(shadow);
    s.setShadowClipGain(CKeyerServices::kGainLinear, ck.shadowClip, 1.0f - ck.shadowGain);
    const float shadowOpacity = pattern  ? r.generators.patternBorderOpacity
                                : chroma ? ck.shadowOpacity
                                         : 0.5f;
    s.setShadowOpacity(clamp01(shadowOpacity));

    const float flare = ck.flareOn && !cursorOn ? ck.flare : 0.0f;
    // Both suppressions take the picked hue and strengths before the words below are made from
    // them, so the pick shows in the same field.
    if (picked) {
        ck.primary.hue = a.hue;
        ck.primary.selectivity = a.selectivity;
        ck.primary.luma = a.luma;
        ck.primary.chroma = a.chroma;
        keyer.hcSetSuppression(false, ck.primary);
        ck.secondary.hue = a.hue;
        ck.secondary.selectivity = a.selectivity;
        ck.secondary.luma = a.luma;
        ck.secondary.chroma = a.chroma;
        ck.secondary.auxHue = 120.0f;
        keyer.hcSetSuppression(true, ck.secondary);
    }
    // The flare hue is the opposite of the key colour: 240 gives 420, which wraps to 60.
    s.setFlareSuppression(std::fmod(180.0f + ck.primary.hue, 360.0f), chroma ? flare : 0.0f);
    if (chroma)
        s.setPrimarySuppression(ck.primary.hue, ck.primary.selectivity, ck.primary.luma,
                                ck.primary.chroma);
    else
        s.resetPrimarySuppression();
    if (chroma && ck.secondaryOn)
        s.setSecondarySuppression(ck.secondary.hue, ck.secondary.selectivity, ck.secondary.luma,
                                  ck.secondary.chroma, ck.secondary.auxHue);
    else
        s.resetSecondarySuppression();
    s.setPrimaryNoiseLimit(0x400);
    s.setSecondaryNoiseLimit(0x400);
    const bool quiet = !cursorOn;
    s.setCoringLevels(ck.coringOn && quiet ? ck.coring : 0.0f);
    // The fringe is written in steps of 1/256, so 0.5 gives 128. Like flare and coring it is off
    // while the cursor is shown.
    s.setFringeLevel(
        ck.fringeOn && quiet ? static_cast<unsigned short>(static_cast<int>(256 * ck.fringe)) : 0);
    // Set last, because the tests above need the previous field's value.
    mCursorLast = cursorOn;
}

void CHalKeyerCalc::posterize(CKeyerServices& s, bool on, float levels, bool solarize) {
    // Switched off, it still writes 1024 levels and step 1, the same words videoProcessing uses to
    // turn it off.
    const halwords::PosterizeWords w =
        on ? halwords::posterize(levels) : halwords::PosterizeWords{1024, 1};
    if (solarize)
        s.setSolarize(on, w.levels, w.step);
    else
        s.setPosterize(on, w.levels, w.step);
}

void CHalKeyerCalc::videoProcessing(Context& c, CHalKeyerIF& keyer, const HalKeyerReading& r) {
    CKeyerServices& s = *c.keyer;
    const HalKeyerVideoProc& vp = r.vp;
    // A fill matte or a running setup turns all processing off. In a setup the keyer is still
    // asked for the reshape, which the processing will need when it returns.
    if (r.matteFill || mVPHold) {
        s.setVideoProcOff();
        s.disablePseudoColor();
        s.setPosterize(false, 1024, 1);
        s.setSolarize(false, 1024, 1);
        s.enablePixelate(false);
        if (!r.matteFill && anyVideoProcessing(vp))
            keyer.hcSetKeyReshaping(true);
        return;
    }
    if (vp.enable) {
        if (vp.pseudoColor)
            s.setVideoProcWithAdjustedGain(vp.lumaGain, vp.lumaOffset, vp.cbGain, vp.cbOffset,
                                           vp.crGain, vp.crOffset);
        else
            s.setVideoProc(vp.lumaGain, vp.lumaOffset, vp.cbGain, vp.cbOffset, vp.crGain,
                           vp.crOffset);
    } else if (vp.pseudoColor) {
        s.setVideoProcOffAdjustedGain();
    } else {
        s.setVideoProcOff();
    }
    if (vp.pseudoColor) {
        // Mode 1 needs both scratch mattes, which are set before they are handed over. Without
        // them it falls through to the plain hue rotation, as any mode other than 2 does.
        if (vp.colorMode == 1 && c.white && c.black) {
            c.white->setMatte(vp.whiteHue, vp.whiteSat, vp.whiteLuma, c.limiter);
            c.black->setMatte(vp.blackHue, vp.blackSat, vp.blackLuma, c.limiter);
            s.setColorModulation(vp.modClip, vp.modGain, c.white, c.black);
        } else if (vp.colorMode == 2) {
            s.setHueModulation(vp.modClip, vp.modGain, vp.hueOffset, vp.chromaIntensity,
                               vp.hueModInvert);
        } else {
            s.setHueRotate(vp.hueRotate);
        }
    } else {
        s.disablePseudoColor();
    }
    posterize(s, vp.posterize, vp.posterizeLevels, false);
    posterize(s, vp.solarize, vp.solarizeLevels, true);
    // A pixel size of zero counts as off even with pixelate on.
    if (vp.pixelate && vp.pixelSize != 0.0f) {
        s.enablePixelate(true);
        s.setPixelSize(vp.pixelSize, vp.pixelAspect);
    } else {
        s.enablePixelate(false);
    }
}

void CHalKeyerCalc::colourCorrection(Context& c, const HalKeyerReading& r) {
    CKeyerServices& s = *c.keyer;
    bool any = false;
    for (int ch = 0; ch < 3; ++ch) {
        // Each channel is switched off on its own, and the whole block is bypassed only when none
        // is in use. During a setup the hold switches off all three.
        if (r.vp.rgbEnable[ch] && !mRGBHold) {
            s.setColorControl(ch, r.vp.rgbGain[ch], r.vp.rgbLift[ch], r.vp.rgbGamma[ch]);
            any = true;
        } else {
            s.setColorControlOff(ch);
        }
    }
    s.setRGBControlBypass(!any);
}
