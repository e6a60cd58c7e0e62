#include "emem/EMemInterpRun.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "emem/KfPathGroup.h"
#include "emem/KfStorage.h"

namespace {

// Room for the storages a run's values live in (one, in practice); a run
// over more is walked whole, so the field never allocates.
constexpr size_t kStorageRoom = 4;

// How far ahead a whole walk asks for a value's lines, and which: a value
// reached through its register interface sits at the end of its object, the
// parameter it models before it.
constexpr size_t kWalkAhead = 8;
constexpr long kValueLinesBefore = 3;
constexpr long kValueLinesAfter = 1;

inline void prefetchValue(const CEMemRegOpsIF* o) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(o);
    for (long l = -kValueLinesBefore; l <= kValueLinesAfter; ++l)
        __builtin_prefetch(reinterpret_cast<const void*>(at + static_cast<uintptr_t>(l * 64)));
}

bool interpolatesOnly(const CInterpParams& p) {
    return !p.mNoInterp && !p.mEffDis;
}

uint32_t bitsOf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A float the kept fields would find where it is every field, as walkKept
// reads it: held at its start value by a hold that stands, or with both
// cells and slopes +0 and left at +0 inside its range (a blend of +0 cells
// by finite weights is +0, held or not).
bool staysPut(const CEMemKeptVisit& k, bool stands, bool held, bool& flat) {
    flat = false;
    if (stands && held)
        return bitsOf(k.mValue) == bitsOf(k.mA);
    if ((bitsOf(k.mA) | bitsOf(k.mOutgoing) | bitsOf(k.mB) | bitsOf(k.mIncoming) |
         bitsOf(k.mValue)) != 0)
        return false;
    const float r = 0.0f;
    flat = !(k.mLo > r) && !(r > k.mHi);
    return flat;
}

// A float of the plan whose blend is of two equal cells with flat slopes,
// left at that value inside its range under a hold that stands unheld:
// whichever float holds the value, the blend gives the same bits.
bool isFlat(const CEMemKeptVisit::eKind kind, bool stands, bool held, float a, float outgoing,
            float b, float incoming, float value, float lo, float hi) {
    return kind == CEMemKeptVisit::kPath && stands && !held && bitsOf(a) == bitsOf(b) &&
           bitsOf(outgoing) == 0 && bitsOf(incoming) == 0 && bitsOf(value) == bitsOf(a) &&
           a == a && !(lo > a) && !(a > hi);
}

bool finiteWeights(const CInterpParams& p) {
    return std::isfinite(p.mH00) && std::isfinite(p.mH10) && std::isfinite(p.mH01) &&
           std::isfinite(p.mH11);
}

}  // namespace

void CEMemRegOpsIF::addInterpolatedTo(CEMemInterpRun& run) {
    run.addOne(*this);
}

void CEMemInterpRun::addOne(CEMemRegOpsIF& o) {
    mOps.push_back(&o);
    // Room for every value, so the field never allocates; grown as the
    // values' own list grows, not one more at each add.
    const size_t room = mOps.capacity();
    mPlan.reserve(room);
    mFlat.reserve(room);
    mStood.reserve(room);
    mRiders.reserve(room);
    mStorages.reserve(kStorageRoom);
    mKept = false;
}

void CEMemInterpRun::interpolate(CInterpParams& p) {
    // Taken before anything is read: a store landing after it is seen by
    // the next field.
    const uint32_t outside = mOutsideStores.load(std::memory_order_acquire);
    const uint64_t allEdits = CEMemSublevelStorage::getAllEdits();
    // The plan's lines are cold by the next field: asked for all at once,
    // they arrive together rather than one after another.
    if (mKept)
        for (const CEntry& k : mPlan)
            __builtin_prefetch(&k);
    if (mKept && keyStands(p, outside, allEdits))
        walkKept(p);
    else
        walkAll(p, outside, allEdits);
}

bool CEMemInterpRun::keyStands(const CInterpParams& p, uint32_t outside, uint64_t allEdits) {
    if (!interpolatesOnly(p) || outside != mWalkedOutside ||
        keptCellKey(p.mCurrentKf) != mWalkedCurrent || keptCellKey(p.mNextKf) != mWalkedNext ||
        !sKeeping.load(std::memory_order_relaxed) || (mFlatLeftOut && !finiteWeights(p)))
        return false;
    if (allEdits == mAllEdits)
        return true;
    for (const CStorageEdits& s : mStorages)
        if (s.mpStorage->getEdits() != s.mEdits)
            return false;
    mAllEdits = allEdits;
    return true;
}

bool CEMemInterpRun::noteStorage(const CEMemKeptVisit& k) {
    if (k.mpStorage == nullptr)
        return false;
    for (const CStorageEdits& s : mStorages)
        if (s.mpStorage == k.mpStorage)
            return s.mEdits == k.mEdits;
    if (mStorages.size() == kStorageRoom)
        return false;
    mStorages.push_back({k.mpStorage, k.mEdits});
    return true;
}

// A value that only moves its panels' count is to ride the run's ticks
// once the plan is kept; with no tick count left it stays in the plan.
bool CEMemInterpRun::rides(CParamIdentity* told) {
    if (!mTicksAsked) {
        mTicksAsked = true;
        mTicks = newPanelTicks();
    }
    if (mTicks == CParamIdentity::kNoTicks)
        return false;
    mRiders.push_back(told);
    return true;
}

void CEMemInterpRun::walkAll(CInterpParams& p, uint32_t outside, uint64_t allEdits) {
    mKept = false;
    mAllEdits = allEdits;
    // Off the ticks before anything counts again: each keeps what it read.
    // Each leaves by an exchange on a cold line: asked for ahead, they
    // overlap.
    const size_t riders = mRiders.size();
    for (size_t i = 0; i < riders; ++i) {
        if (i + kWalkAhead < riders)
            mRiders[i + kWalkAhead]->prefetchCount();
        mRiders[i]->leaveTicks();
    }
    mRiders.clear();
    mRiding = false;
    mPlan.clear();
    mFlat.clear();
    mFlatCount = 0;
    mFlatOff = false;
    mFlatLeftOut = false;
    mStood.clear();
    mStorages.clear();
    mLastWork = mOps.size();
    const uint32_t current = keptCellKey(p.mCurrentKf);
    const uint32_t next = keptCellKey(p.mNextKf);
    const bool settled = mWalked && current == mWalkedCurrent && next == mWalkedNext &&
                         outside == mWalkedOutside;
    mWalked = true;
    mWalkedCurrent = current;
    mWalkedNext = next;
    mWalkedOutside = outside;
    const bool keep =
        settled && interpolatesOnly(p) && sKeeping.load(std::memory_order_relaxed);
    bool keyable = true;
    const size_t n = mOps.size();
    for (size_t i = 0; i < n; ++i) {
        // Each value's lines are cold on such a field: asked for a few
        // values ahead, their misses overlap rather than queue.
        if (i + kWalkAhead < n)
            prefetchValue(mOps[i + kWalkAhead]);
        CEMemRegOpsIF* o = mOps[i];
        o->interpolate(p);
        if (!keep)
            continue;
        CEMemKeptVisit k;
        if (o->keepThroughSegment(p, k, mOutsideStores)) {
            keyable = noteStorage(k) && keyable;
            if (k.mKind == CEMemKeptVisit::kSkip || k.mKind == CEMemKeptVisit::kTell)
                mStood.push_back(o);
            if (k.mKind == CEMemKeptVisit::kSkip ||
                (k.mKind == CEMemKeptVisit::kTell && rides(k.mpTold)))
                continue;
        } else {
            keyable = !k.mBoundNow && keyable;
            k.mKind = CEMemKeptVisit::kVisit;
        }
        const bool stands = k.mKind == CEMemKeptVisit::kPath && holdStands(k.mpGroup);
        const bool held = stands && k.mpGroup->isHoldOn();
        // Most floats of an effect stand at +0 or on a hold: the kept
        // fields would visit them only to find them where they are.
        bool flat = false;
        if (k.mKind == CEMemKeptVisit::kPath && staysPut(k, stands, held, flat)) {
            mFlatLeftOut = mFlatLeftOut || flat;
            continue;
        }
        mPlan.push_back({o, k.mpGroup, k.mpTold, k.mpStore, k.mA, k.mOutgoing, k.mB, k.mIncoming,
                         k.mLo, k.mHi, k.mValue, k.mKind, stands, held});
    }
    // Kept for the segment and outside count just walked.
    mKept = keep && keyable;
    if (mKept)
        setFlatAside();
    if (!mKept)
        mRiders.clear();
    mRiding = !mRiders.empty();
    for (CParamIdentity* r : mRiders)
        r->getOnTicks(mTicks);
}

// With nothing in the plan that visits, its floats only store their own
// values: those set aside are walked after the rest, in their order.
void CEMemInterpRun::setFlatAside() {
    for (const CEntry& k : mPlan)
        if (k.mKind == CEMemKeptVisit::kVisit)
            return;
    size_t kept = 0;
    for (const CEntry& k : mPlan) {
        bool aside = isFlat(k.mKind, k.mHoldStands, k.mHeld, k.mA, k.mOutgoing, k.mB,
                            k.mIncoming, k.mValue, k.mLo, k.mHi);
        if (aside) {
            size_t v = 0;
            while (v < mFlatCount && bitsOf(mFlatValues[v]) != bitsOf(k.mA))
                ++v;
            if (v == mFlatCount && v < kFlatValues)
                mFlatValues[mFlatCount++] = k.mA;
            aside = v < mFlatCount;
        }
        if (aside)
            mFlat.push_back(k);
        else
            mPlan[kept++] = k;
    }
    mPlan.erase(mPlan.begin() + static_cast<std::ptrdiff_t>(kept), mPlan.end());
}

// The same operations on the same operands as a flat float's blend.
bool CEMemInterpRun::flatValuesMove(const CInterpParams& p) const {
    for (size_t v = 0; v < mFlatCount; ++v) {
        const float a = mFlatValues[v];
        const float r = keptBlend(p, a, 0.0f, a, 0.0f);
        if (bitsOf(r) != bitsOf(a))
            return true;
    }
    return false;
}

size_t CEMemInterpRun::walkFlat(const CInterpParams& p) {
    size_t work = 0;
    bool off = false;
    for (CEntry& k : mFlat) {
        const float r = keptBlend(p, k.mA, k.mOutgoing, k.mB, k.mIncoming);
        if (!(std::memcmp(&r, &k.mValue, sizeof r) == 0 && r == k.mValue && !(k.mLo > r) &&
              !(r > k.mHi))) {
            k.mValue = k.mpStore(*k.mpOps, r, false);
            ++work;
        }
        off = off || bitsOf(k.mValue) != bitsOf(k.mA);
    }
    mFlatOff = off;
    return work;
}

// A hold found standing by this walk is bound to this run's count and
// walked by nothing else while the plan is kept.
bool CEMemInterpRun::holdStands(const CKfPathGroupDefault* g) const {
    const CEMemRegOpsIF* hold = g->holdValue();
    if (hold == nullptr)
        return true;
    for (size_t i = mStood.size(); i-- > 0;)
        if (mStood[i] == hold)
            return true;
    return false;
}

// What storeInterpValue does for a float: a value with the path's bits
// inside the range is left alone, anything else is stored. A group's hold
// that does not stand is asked once until the next visit, the only step
// that can move it.
void CEMemInterpRun::walkKept(CInterpParams& p) {
    size_t work = 0;
    const CKfPathGroupDefault* group = nullptr;
    bool held = false;
    if (mRiding) {
        std::atomic<uint16_t>& ticks = panelTicks(mTicks);
        ticks.store(static_cast<uint16_t>(ticks.load(std::memory_order_relaxed) + 1),
                    std::memory_order_release);
    }
    for (CEntry& k : mPlan) {
        switch (k.mKind) {
            case CEMemKeptVisit::kTell:
                k.mpTold->countChange();
                break;
            case CEMemKeptVisit::kPath: {
                if (k.mHoldStands) {
                    held = k.mHeld;
                    group = nullptr;
                } else if (k.mpGroup != group) {
                    group = k.mpGroup;
                    held = group->isHoldOn();
                }
                const float r = held ? k.mA : keptBlend(p, k.mA, k.mOutgoing, k.mB, k.mIncoming);
                if (std::memcmp(&r, &k.mValue, sizeof r) == 0 &&
                    (held || (r == k.mValue && !(k.mLo > r) && !(r > k.mHi))))
                    break;
                k.mValue = k.mpStore(*k.mpOps, r, held);
                ++work;
                break;
            }
            default:
                k.mpOps->interpolate(p);
                group = nullptr;
                ++work;
                break;
        }
    }
    if (!mFlat.empty() && (mFlatOff || flatValuesMove(p)))
        work += walkFlat(p);
    mLastWork = work;
}
