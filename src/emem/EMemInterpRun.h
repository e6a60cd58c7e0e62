// A run of a feature's registered values that the field interpolates in
// order. Through a segment most of them stand: the run keeps, from the
// segment's first field, what each one still asks (nothing, the panels'
// count, or a float's blend of its kept cells, stored only when it moves),
// and walks everything again when the segment, a storage's edit count or
// its count of stores from outside the field moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "emem/EMemParams.h"

class CEMemInterpRun {
public:
    CEMemInterpRun() = default;
    CEMemInterpRun(const CEMemInterpRun&) = delete;
    CEMemInterpRun& operator=(const CEMemInterpRun&) = delete;

    // o's interpolated members (addInterpolatedTo), or o.
    void add(CEMemRegOpsIF& o) { o.addInterpolatedTo(*this); }
    void addOne(CEMemRegOpsIF& o);
    size_t size() const { return mOps.size(); }

    void interpolate(CInterpParams& p);

    // How many values the last field visited or blended (the rest stood).
    size_t lastFieldWork() const { return mLastWork; }
    // Off: every field walks everything (a comparison keeps nothing).
    static void setKeeping(bool on) { sKeeping.store(on, std::memory_order_relaxed); }

private:
    struct CStorageEdits {
        const CEMemSublevelStorage* mpStorage;
        uint32_t mEdits;
    };
    // A kept field's step in the run's order: a float's path (blended and
    // compared in place) or a visit. Two to a cache line; what only a
    // store or a visit needs sits beside them in mStepOps.
    struct alignas(32) CStep {
        float mA, mOutgoing, mB, mIncoming, mLo, mHi, mValue;
        uint16_t mGroup;  // index into mGroups
        bool mVisit;
    };
    struct CStepOps {
        CEMemRegOpsIF* mpOps;
        float (*mpStore)(CEMemRegOpsIF& o, float r, bool held);
    };

    bool keyStands(const CInterpParams& p, uint32_t outside) const;
    void walkAll(CInterpParams& p, uint32_t outside);
    void walkKept(CInterpParams& p);
    bool noteStorage(const CEMemKeptVisit& k);
    uint16_t groupIndex(const CKfPathGroupDefault* g);

    std::vector<CEMemRegOpsIF*> mOps;
    // What the kept fields do: the panels' counts that only move (one
    // step each, in no order any reader sees), then the floats and visits
    // in the run's order; values that only stand are left out.
    std::vector<unsigned short*> mTells;
    std::vector<CStep> mSteps;
    std::vector<CStepOps> mStepOps;
    // A kept field asks a group's hold; a group never held, or whose hold
    // is a value of this run that stands (kept with the plan), answers
    // what it answered when the plan was made.
    struct CGroup {
        const CKfPathGroupDefault* mpGroup;
        bool mStands;
        bool mHeld;
    };
    std::vector<CGroup> mGroups;
    // The values the plan's walk found standing through the segment.
    std::vector<const CEMemRegOpsIF*> mStood;
    std::vector<CStorageEdits> mStorages;
    bool mKept = false;
    // The last whole walk's segment and outside count, the key of a kept
    // plan: a run is asked what it keeps only on a field that moved
    // neither, so a segment's first field costs no more than a plain walk.
    bool mWalked = false;
    uint32_t mWalkedCurrent = 0;
    uint32_t mWalkedNext = 0;
    uint32_t mWalkedOutside = 0;
    size_t mLastWork = 0;
    std::atomic<uint32_t> mOutsideStores{0};
    static inline std::atomic<bool> sKeeping{true};
};
