// A run of a feature's registered values that the field interpolates in
// order. Through a segment most of them stand: the run keeps, from the
// segment's first field, what each one still asks (nothing, the panels'
// count, moved for them all by one tick count, or a float's blend of its
// kept cells, stored only when it moves),
// and walks everything again when the segment, a storage's edit count or
// its count of stores from outside the field moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "emem/EMemParams.h"

class alignas(64) CEMemInterpRun {
public:
    CEMemInterpRun() = default;
    CEMemInterpRun(const CEMemInterpRun&) = delete;
    CEMemInterpRun& operator=(const CEMemInterpRun&) = delete;

    // o's interpolated members (addInterpolatedTo), or o.
    void add(CEMemRegOpsIF& o) { o.addInterpolatedTo(*this); }
    void addOne(CEMemRegOpsIF& o);
    size_t size() const { return mOps.size(); }

    void interpolate(CInterpParams& p);
    // The one line a kept field reads of the run itself, asked for ahead.
    void prefetchKeptLine() const {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
    }

    // How many values the last field visited or blended (the rest stood).
    size_t lastFieldWork() const { return mLastWork; }
    // How many values a kept field steps through, for tests.
    size_t keptSteps() const { return mKept ? mPlan.size() : 0; }
    // Off: every field walks everything (a comparison keeps nothing).
    static void setKeeping(bool on) { sKeeping.store(on, std::memory_order_relaxed); }

private:
    struct CStorageEdits {
        const CEMemSublevelStorage* mpStorage;
        uint32_t mEdits;
    };
    // One cache line a step.
    struct alignas(64) CEntry {
        CEMemRegOpsIF* mpOps;
        const CKfPathGroupDefault* mpGroup;
        CParamIdentity* mpTold;
        float (*mpStore)(CEMemRegOpsIF& o, float r, bool held);
        float mA, mOutgoing, mB, mIncoming, mLo, mHi, mValue;
        CEMemKeptVisit::eKind mKind;
        // kPath: the group's hold stands with the plan (never held, or a
        // value of this run found standing), and what it answers.
        bool mHoldStands;
        bool mHeld;
    };

    bool keyStands(const CInterpParams& p, uint32_t outside, uint64_t allEdits);
    void walkAll(CInterpParams& p, uint32_t outside, uint64_t allEdits);
    void walkKept(CInterpParams& p);
    bool noteStorage(const CEMemKeptVisit& k);
    bool holdStands(const CKfPathGroupDefault* g) const;
    bool rides(CParamIdentity* told);
    void setFlatAside();
    bool flatValuesMove(const CInterpParams& p) const;
    size_t walkFlat(const CInterpParams& p);

    // What a kept field reads, first and on one line: a run is cold by
    // the next field, and each line more is a miss more.
    // What the kept fields do, in the run's order; values that only stand
    // are left out.
    std::vector<CEntry> mPlan;
    // The plan's floats with two equal cells and flat slopes, set aside.
    std::vector<CEntry> mFlat;
    size_t mLastWork = 0;
    // Every storage's edits as they stood before the storages' counts were
    // last found standing: while they stand, no count is read.
    uint64_t mAllEdits = 0;
    // The last whole walk's segment and outside count, the key of a kept
    // plan: a run is asked what it keeps only on a field that moved
    // neither, so a segment's first field costs no more than a plain walk.
    uint32_t mWalkedCurrent = 0;
    uint32_t mWalkedNext = 0;
    uint32_t mWalkedOutside = 0;
    std::atomic<uint32_t> mOutsideStores{0};
    uint16_t mTicks = CParamIdentity::kNoTicks;
    bool mKept = false;
    // mRiders is not empty.
    bool mRiding = false;
    bool mWalked = false;
    bool mTicksAsked = false;
    // The plan left out a float standing at +0, which stays there only
    // under finite weights: a field with others walks everything.
    bool mFlatLeftOut = false;
    // A flat float left at its value stays there while a blend of that
    // value by this field's weights gives its bits: a kept field blends each
    // value once and walks the floats only when one moves, or when the
    // last walk of them left one off its value.
    static constexpr size_t kFlatValues = 8;
    uint8_t mFlatCount = 0;
    bool mFlatOff = false;
    float mFlatValues[kFlatValues] = {};

    std::vector<CEMemRegOpsIF*> mOps;
    // The values the plan's walk found standing through the segment.
    std::vector<const CEMemRegOpsIF*> mStood;
    std::vector<CStorageEdits> mStorages;
    // The values that only move their panels' count ride this run's ticks,
    // moved once a kept field (number taken at the first such value).
    std::vector<CParamIdentity*> mRiders;
    static inline std::atomic<bool> sKeeping{true};
};
