// What a sublevel's last field left standing, kept beside the level's walk
// rather than in the sublevel: a sublevel whose runs found nothing to move
// through their kept plans would only move its panels' tick counts again,
// and the walk does that from here without touching the sublevel, its
// feature, runs, enable or timeline. Field thread only, but the counts.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ids/IdTypes.h"

class CEMemSublevelInterpolateCmd;

class alignas(64) CSublevelStand {
public:
    // Runs of one feature, and the distinct values of their flat floats.
    static constexpr size_t kRuns = 6;
    static constexpr size_t kFlats = 8;

    // What every sublevel of a level reads alike in a field.
    struct CField {
        bool mInterpolates = false;
        bool mEffRun = false;
        CtrlSurfaceIndex mSurface = static_cast<CtrlSurfaceIndex>(0);
        int mLineRate = 0;
        float mTime = 0.0f;
        long mField = 0;
        uint64_t mAnyStamp = 0;
        uint64_t mAllEdits = 0;
        uint32_t mBreaks = 0;
    };
    // The segment the arming field stood in, as its timeline kept it.
    struct CSegment {
        int mLineRate = 0;
        long mLoField = 0;
        long mHiField = 0;
        float mFromTime = 0.0f;
        float mToTime = 0.0f;
    };

    // Off: every sublevel is visited every field.
    static void setSkipping(bool on) { sSkipping.store(on, std::memory_order_relaxed); }
    static bool isSkipping() { return sSkipping.load(std::memory_order_relaxed); }
    // Moved by every change a stand cannot see in its own counts: a
    // sublevel's enable stored, its field processing held or let go.
    static void noteBreak() { sBreaks.fetch_add(1, std::memory_order_release); }
    static uint32_t breaks() { return sBreaks.load(std::memory_order_acquire); }
    static std::atomic<uint32_t>& breakCount() { return sBreaks; }

    // What a field of the level's interpolate command reads alike for its
    // sublevels, with the break count as it was read.
    static CField fieldOf(const CEMemSublevelInterpolateCmd& c, uint32_t breaks);

    // The walk: whether this field would find only what the armed field
    // found, and what it does in place of the visit.
    bool skips(const CField& f) const;
    void rideTicks() const;
    void disarm() { mArmed = false; }
    bool isArmed() const { return mArmed; }
    // Whether the level's field command of this generation is still to be
    // carried out by the sublevel, visited or skipped.
    bool takeTickCmd(unsigned gen) {
        if (mTickCmdTaken == gen)
            return false;
        mTickCmdTaken = gen;
        return true;
    }
    // The sublevel's enable as a visit read it, true while the break count
    // stands (every store of an enable bound to it moves it): a visit reads
    // it here, beside the walk, rather than on the enable's own page.
    bool keptEnable(uint32_t breaks, bool& on) const {
        if (!mEnableKept || mEnableBreaks != breaks)
            return false;
        on = mEnabled;
        return true;
    }
    void keepEnable(uint32_t breaks, bool on) {
        mEnableBreaks = breaks;
        mEnabled = on;
        mEnableKept = true;
    }
    void dropEnable() { mEnableKept = false; }

    // The full visit: opened around the feature's interpolation, each run
    // of the field's thread notes what it left; armed when every one stood.
    void open();
    void close();
    static CSublevelStand* opened() { return tOpen; }
    // outside: the run's place in the runs' table of outside-store counts
    // (a run counting in its own word notes itself moved instead).
    void noteRun(uint32_t outside, uint32_t seen, uint16_t ticks, const float* flats,
                 size_t flatCount, bool flatLeftOut);
    void noteMoved() { mMoved = true; }
    // After close: arms for the next fields when every run stood.
    void arm(const CField& f, const CSegment& s);

private:
    static inline std::atomic<bool> sSkipping{true};
    static inline std::atomic<uint32_t> sBreaks{0};
    static inline thread_local CSublevelStand* tOpen = nullptr;

    // A stand is cold by the next field. A visit reads only its first line
    // (the walk's look, the command taken, the enable, the notes' flags); a
    // skip the second too, and the third only when it weighs flat floats.
public:
    // Kept by the walk between its look ahead and its visit.
    bool mSkipNow = false;

private:
    bool mArmed = false;
    bool mMoved = false;
    bool mEffRun = false;
    bool mWeighs = false;
    bool mEnableKept = false;
    bool mEnabled = false;
    uint8_t mRuns = 0;
    uint8_t mFlats = 0;
    uint8_t mTicks = 0;
    unsigned mTickCmdTaken = 0;

public:
    // Read at the start of a full visit, before anything the visit reads.
    uint32_t mVisitBreaks = 0;

private:
    uint32_t mEnableBreaks = 0;
    uint32_t mBreaks = 0;
    CtrlSurfaceIndex mSurface = static_cast<CtrlSurfaceIndex>(0);
    uint64_t mAnyStamp = 0;
    uint64_t mAllEdits = 0;
    long mLoField = 0;
    long mHiField = 0;

    int mLineRate = 0;
    uint32_t mSeen[kRuns] = {};
    uint32_t mOutside[kRuns] = {};
    uint16_t mTickNumbers[kRuns] = {};

    float mFromTime = 0.0f;
    float mToTime = 0.0f;
    float mFlatValues[kFlats] = {};
};
