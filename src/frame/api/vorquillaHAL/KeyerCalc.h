// The per-field calculation of one keyer of one physical M/E: key clip and
// gain, shaping, output mode, masks, video processing, colour correction
// and the chroma key with its auto-setup, from the keyer's reading into the
// keyer and mixer services. The auto-setup's bookkeeping is the only state
// kept from field to field.
#pragma once

#include <atomic>
#include <tuple>

#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/Matte.h"

class CKeyerServices;
class CMixerServices;
class CWipeServices;
class CBorderlineServices;

// The values the last colour pick derived; one set for the whole frame.
struct HalAutoSetup {
    float hue = 0.0f;
    float chroma = 0.0f;
    float luma = 0.0f;
    float selectivity = 0.0f;
};

class CHalKeyerCalc {
public:
    struct Context {
        CKeyerServices* keyer = nullptr;
        CMixerServices* mixer = nullptr;
        int keyerId = 0;
        bool wide = false;  // a 16:9 M/E
        eRefType refType = kRefType1080;
        // Some keyer of the M/E has its auto-setup cursor on.
        bool anyCursorOn = false;
        CMatte* white = nullptr;
        CMatte* black = nullptr;
        eMatteLimiterType limiter = kMatteLimitDecRgb;
        HalAutoSetup* autoSetup = nullptr;
        // The M/E's wipe services and the keyer's borderline (null: none),
        // the patterns of the M/E's complex wipes 0 to 3 and the frame rate
        // a continuous rotation steps by.
        CWipeServices* wipe = nullptr;
        CBorderlineServices* borderline = nullptr;
        int complexPatterns[4] = {};
        float frameRate = 60.0f;
        int fieldDominance = 3;
        // Moved by the HAL whenever the same reading may write other words
        // (a new reference, the board coming or going).
        unsigned generation = 0;
    };

    // Auto-setup states.
    enum eSetupState : int { kIdle = 0, kCursorShown = 1, kPicked = 2 };

    void calc(Context& c, CHalKeyerIF& keyer);
    // The same with the keyer's reading already taken this field; the
    // calculation works on its own copy, the given one is left as it is.
    void calc(Context& c, CHalKeyerIF& keyer, const HalKeyerReading& reading);
    // Whether the key was shaped on the last field.
    bool shaped() const { return mShaped; }
    int setupState() const { return mState; }
    bool videoProcHeldOff() const { return mVPHold; }
    bool rgbHeldOff() const { return mRGBHold; }
    // The white-balance values now in the keyer become the ones a setup left
    // without a pick restores.
    void saveWhiteBalance(const HalKeyerReading& r);
    // The simple wipe generators' rotation accumulators start again at 0.
    void resetRotation() { mRotation[0] = mRotation[1] = 0.0f; }
    float rotationAccumulator(int gen) const { return mRotation[gen == 1 ? 1 : 0]; }
    // The last calculation kept the words of the one before: its reading
    // and context were the same, bit for bit, and nothing was under way.
    bool kept() const { return mKept; }
    // The last calculation left the keyer's wipe words as the one before
    // wrote them (bar a running rotation and the modulation phases): their
    // inputs stood.
    bool wipesKept() const { return mWipesKept; }
    // The last full calculation left the chroma key's, the mattes', the
    // video processing's and the colour correction's words as the one
    // before wrote them: their inputs stood, with no setup under way.
    bool partsKept() const { return mPartsKept; }
    // Off: a full calculation works every part (the twin the tests compare
    // the kept parts with).
    static void setKeepingParts(bool on) { sKeepParts.store(on, std::memory_order_relaxed); }
    // A field whose M/E pass is left out while its keyers stand: what runs
    // on time (a running rotation, the modulation phases) goes on from the
    // kept reading as a kept calculation runs it.
    void runAtRest(float frameRate);

    // Posterize and solarize words of a level count, the one formula of the
    // keyers and the backgrounds.
    static void posterize(CKeyerServices& s, bool on, float levels, bool solarize);

private:
    void params(Context& c, CHalKeyerIF& keyer, HalKeyerReading& r);
    void masks(Context& c, const HalKeyerReading& r);
    void wipes(Context& c, const HalKeyerReading& r);
    void matteGens(Context& c, const HalKeyerReading& r);
    void keyStore(Context& c, CHalKeyerIF& keyer, const HalKeyerReading& r);
    void chromaKey(Context& c, CHalKeyerIF& keyer, HalKeyerReading& r);
    void videoProcessing(Context& c, CHalKeyerIF& keyer, const HalKeyerReading& r);
    void colourCorrection(Context& c, const HalKeyerReading& r);
    void restoreWhiteBalance(Context& c, CHalKeyerIF& keyer, HalKeyerReading& r);
    void drawCursors(Context& c, bool on, unsigned short x, unsigned short y, unsigned short w,
                     int partition);
    void full(Context& c, CHalKeyerIF& keyer, const HalKeyerReading& reading);
    bool canKeep(const Context& c, const HalKeyerReading& reading) const;
    bool sameContext(const Context& c) const;
    bool partsStand(const Context& c, const HalKeyerReading& reading) const;
    bool sameWipes(const Context& c, const HalKeyerReading& reading) const;
    auto bookkeeping() const {
        return std::make_tuple(mShaped, mState, mCursorLast, mVPHold, mRGBHold, mOpacitySaved,
                               mShowKeySaved, mMatteFillSaved, mInvertSaved);
    }

    bool mShaped = false;
    int mState = kIdle;
    bool mCursorLast = false;
    bool mVPHold = false;
    bool mRGBHold = false;
    float mSavedOpacity = 1.0f;
    bool mOpacitySaved = false;
    bool mSavedShowKey = false, mShowKeySaved = false;
    bool mSavedMatteFill = false, mMatteFillSaved = false;
    bool mSavedInvert = false, mInvertSaved = false;
    HalSuppression mSavedPrimary, mSavedSecondary;
    float mSavedOffset = 0.5f, mSavedGain = 1.0f;
    float mRotation[2] = {};
    // What the last full calculation worked from, and whether it left its
    // bookkeeping as it found it (a repeat would write the same words).
    bool mKept = false;
    bool mSteady = false;
    bool mPartsKept = false;
    static inline std::atomic<bool> sKeepParts{true};
    Context mKeptContext;
    // What the wipe words were last written from (the wipe blocks
    // themselves are the kept reading's).
    struct WipeKey {
        unsigned long long take = 0;
        const CWipeServices* wipe = nullptr;
        const CBorderlineServices* borderline = nullptr;
        unsigned generation = 0;
        eRefType standard = kRefType1080;
        int keyerId = 0;
        int mode = 0;
        decltype(Context::complexPatterns) complexPatterns = {};
        bool wide = false;
        bool matteFill = false;
    };
    bool mWipesKept = false;
    bool mWipesValid = false;
    WipeKey mWipeKey;
    // Last: what a kept field looks at above sits on few lines.
    HalKeyerReading mKeptReading;
};
