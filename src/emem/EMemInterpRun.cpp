#include "emem/EMemInterpRun.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "emem/DenseCounts.h"
#include "emem/FieldLinesAhead.h"
#include "emem/KfPathGroup.h"
#include "emem/KfStorage.h"
#include "emem/SublevelStand.h"

namespace {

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

// A float's store writes the parameter its register interface ends: the
// two lines before the interface hold what it reads and writes.
inline void noteStore(CFieldLinesAhead& ahead, const CEMemRegOpsIF* o) {
    const char* const at = reinterpret_cast<const char*>(o);
    ahead.note(at - 128);
    ahead.note(at - 64);
}

bool interpolatesOnly(const CInterpParams& p) {
    return !p.mNoInterp && !p.mEffDis;
}

uint32_t bitsOf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

float floatOf(uint32_t b) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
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
           bitsOf(outgoing) == 0 && bitsOf(incoming) == 0 && bitsOf(value) == bitsOf(a) && a == a &&
           !(lo > a) && !(a > hi);
}

bool finiteWeights(const CInterpParams& p) {
    return std::isfinite(p.mH00) && std::isfinite(p.mH10) && std::isfinite(p.mH01) &&
           std::isfinite(p.mH11);
}

}  // namespace

void CEMemRegOpsIF::addInterpolatedTo(CEMemInterpRun& run) {
    run.addOne(*this);
}

namespace {

// The runs awaiting their rooms for saved plans, until the lists are
// complete; then each run grown makes its own.
std::mutex gRoomsMutex;
CEMemInterpRun* gPending = nullptr;
bool gRoomsMade = false;

constexpr size_t lines(size_t bytes) {
    return (bytes + 63) / 64 * 64;
}

template <class T>
T* carve(char*& at, size_t n) {
    T* list = reinterpret_cast<T*>(at);
    at += lines(n * sizeof(T));
    return list;
}

// The element-wise swap of a run's list (its room holds every value) and a
// saved plan's.
template <class V, class L>
void swapLists(V& v, L& r) {
    const size_t a = v.size();
    const size_t b = r.size();
    v.resize(a > b ? a : b);
    std::swap_ranges(v.begin(), v.end(), r.data());
    v.resize(b);
    r.resize(a);
}

}  // namespace

// The rooms a block holds, freed with the last of them.
struct CEMemInterpRun::CRoomBlock {
    std::atomic<size_t> mRooms{0};
};

size_t CEMemInterpRun::CSavedPlans::listBytes(size_t room) {
    return kSaved *
               (2 * lines(room * sizeof(CEntry)) + lines(kStorageRoom * sizeof(CStorageEdits)) +
                lines(room * sizeof(CParamIdentity*)) + lines(room * sizeof(CState))) +
           lines(room * sizeof(CState)) + (2 * kSaved + 5) * lines(room * sizeof(uint32_t));
}

void CEMemInterpRun::CSavedPlans::carveLists(char*& at) {
    for (CSaved& s : mSaved) {
        s.mPlan.mData = carve<CEntry>(at, mRoom);
        s.mFlat.mData = carve<CEntry>(at, mRoom);
        s.mStorages.mData = carve<CStorageEdits>(at, kStorageRoom);
        s.mRiders.mData = carve<CParamIdentity*>(at, mRoom);
        s.mStates.mData = carve<CState>(at, mRoom);
        s.mTake.mAt.mData = carve<uint32_t>(at, mRoom);
        s.mTake.mFlatAt.mData = carve<uint32_t>(at, mRoom);
    }
    mStates.mData = carve<CState>(at, mRoom);
    mTake.mAt.mData = carve<uint32_t>(at, mRoom);
    mTake.mFlatAt.mData = carve<uint32_t>(at, mRoom);
    mPlanAt.mData = carve<uint32_t>(at, mRoom);
    mFlatAt.mData = carve<uint32_t>(at, mRoom);
    mFixups.mData = carve<uint32_t>(at, mRoom);
}

void CEMemInterpRun::CSavedPlans::release(CSavedPlans* plans) {
    if (plans == nullptr)
        return;
    CRoomBlock* block = plans->mpBlock;
    plans->~CSavedPlans();
    if (block->mRooms.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~CRoomBlock();
        ::operator delete (static_cast<void*>(block), std::align_val_t{64});
    }
}

// The rooms of the runs forEach names (with the values each is to hold) in
// one allocation: first every run's saved plans, side by side, then their
// lists, which nothing touches before a plan is saved.
template <class ForEach>
void CEMemInterpRun::makeRoomsOf(ForEach forEach) {
    size_t rooms = 0;
    size_t bytes = lines(sizeof(CRoomBlock));
    forEach([&](CEMemInterpRun&, size_t room) {
        ++rooms;
        bytes += lines(sizeof(CSavedPlans)) + CSavedPlans::listBytes(room);
    });
    if (rooms == 0)
        return;
    char* at = static_cast<char*>(::operator new (bytes, std::align_val_t{64}));
    CRoomBlock* block = new (at) CRoomBlock;
    block->mRooms.store(rooms, std::memory_order_relaxed);
    char* head = at + lines(sizeof(CRoomBlock));
    char* list = head + rooms * lines(sizeof(CSavedPlans));
    forEach([&](CEMemInterpRun& run, size_t room) {
        CSavedPlans* plans = new (head) CSavedPlans;
        head += lines(sizeof(CSavedPlans));
        plans->mpBlock = block;
        plans->mRoom = room;
        plans->carveLists(list);
        CSavedPlans::release(run.mSavedPlans.load(std::memory_order_relaxed));
        run.mSavedPlans.store(plans, std::memory_order_release);
    });
}

CEMemInterpRun::CEMemInterpRun() : mOutsideStores(COutsideCounts::take(mOwnOutside, 0)) {}

CEMemInterpRun::~CEMemInterpRun() {
    COutsideCounts::give(mOutsideStores);
    {
        std::lock_guard<std::mutex> lock(gRoomsMutex);
        if (mPending.load(std::memory_order_relaxed)) {
            (mPendingPrev ? mPendingPrev->mPendingNext : gPending) = mPendingNext;
            if (mPendingNext)
                mPendingNext->mPendingPrev = mPendingPrev;
        }
    }
    CSavedPlans::release(mSavedPlans.load(std::memory_order_acquire));
}

void CEMemInterpRun::makeRooms() {
    std::lock_guard<std::mutex> lock(gRoomsMutex);
    gRoomsMade = true;
    makeRoomsOf([](const auto& room) {
        for (CEMemInterpRun* run = gPending; run != nullptr; run = run->mPendingNext)
            room(*run, run->mOps.size());
    });
    while (CEMemInterpRun* run = gPending) {
        gPending = run->mPendingNext;
        run->mPendingPrev = run->mPendingNext = nullptr;
        run->mPending.store(false, std::memory_order_relaxed);
    }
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
    mKept = false;
    // The saved plans' room is made once the list is complete (makeRooms);
    // a run grown after that makes its own here.
    if (CSavedPlans* plans = mSavedPlans.load(std::memory_order_relaxed);
        plans != nullptr && plans->mRoom >= mOps.size()) {
        for (CSaved& saved : plans->mSaved)
            saved.mKept = false;
        plans->mStates.clear();
        return;
    }
    if (mPending.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(gRoomsMutex);
    if (gRoomsMade) {
        makeRoomsOf([this, room](const auto& made) { made(*this, room); });
        return;
    }
    mPending.store(true, std::memory_order_relaxed);
    mPendingNext = gPending;
    if (gPending)
        gPending->mPendingPrev = this;
    gPending = this;
}

void CEMemInterpRun::interpolate(CInterpParams& p) {
    // Taken before anything is read: a store landing after it is seen by
    // the next field.
    const uint32_t outside = mOutsideStores.load(std::memory_order_acquire);
    const uint64_t allEdits = CEMemSublevelStorage::getAllEdits();
    // The plan's lines are cold by the next field: asked for all at once,
    // they arrive together rather than one after another; noted, the walk
    // asks for them (and this run's lines) a visit ahead next field.
    CFieldLinesAhead* const ahead = CFieldLinesAhead::noting();
    if (ahead != nullptr) {
        ahead->noteRun(this);
        if (mFlatCount != 0)
            ahead->noteRun(reinterpret_cast<const char*>(this) + 64);
        ahead->noteRun(&mOutsideStores);
    }
    if (mKept)
        for (const CEntry& k : mPlan) {
            __builtin_prefetch(&k);
            if (ahead != nullptr)
                ahead->note(&k);
        }
    mKeptField = false;
    if (mKept && keyStands(p, outside, allEdits)) {
        walkKept(p);
        mKeptField = true;
    } else if (CSavedPlans* plans = savedPlans();
               plans != nullptr && takeSaved(*plans, p, outside, allEdits)) {
        walkKept(p);
        mLastWork += static_cast<uint32_t>(plans->mFixups.size());
    } else {
        walkAll(p, outside, allEdits);
    }
    if (CSublevelStand* stand = CSublevelStand::opened()) [[unlikely]]
        noteStand(*stand);
}

// What a next field's kept walk would do, only while it found nothing to
// move: ride the ticks, and leave the flat floats where a blend of their
// values gives their bits.
void CEMemInterpRun::noteStand(CSublevelStand& stand) const {
    if (!mKeptField || !outsideIsDense() || !mPlan.empty() || mFlatOff != 0 || mLastWork != 0) {
        stand.noteMoved();
        return;
    }
    stand.noteRun(COutsideCounts::placeOf(mOutsideStores), mWalkedOutside,
                  mRiding ? mTicks : CParamIdentity::kNoTicks, mFlatValues, mFlatCount,
                  mFlatLeftOut);
}

bool CEMemInterpRun::keyStands(const CInterpParams& p, uint32_t outside, uint64_t allEdits) {
    if (!interpolatesOnly(p) || outside != mWalkedOutside ||
        keptCellKey(p.mCurrentKf) != mWalkedCurrent || keptCellKey(p.mNextKf) != mWalkedNext ||
        !sKeeping.load(std::memory_order_relaxed) || (mFlatLeftOut && !finiteWeights(p)))
        return false;
    return storagesStand(mStorages, mAllEdits, allEdits);
}

template <class Storages>
bool CEMemInterpRun::storagesStand(const Storages& storages, uint64_t& seen, uint64_t allEdits) {
    if (allEdits == seen)
        return true;
    for (const CStorageEdits& s : storages)
        if (CStorageEditCounts::at(s.mPlace).load(std::memory_order_relaxed) != s.mEdits)
            return false;
    seen = allEdits;
    return true;
}

// The kept plan and s change places (their rooms go with them: nothing is
// allocated). A plan taken rides the kept plan's values (its riders are
// the same); with flatsStay, its set-aside floats are the kept plan's but
// for their values, which s's take never reads: neither list moves.
void CEMemInterpRun::swapPlan(CSavedPlans& plans, CSaved& s, bool taken, bool flatsStay) {
    static_assert(sizeof s.mFlatValues == sizeof mFlatValues);
    swapLists(mPlan, s.mPlan);
    if (!flatsStay)
        swapLists(mFlat, s.mFlat);
    swapLists(mStorages, s.mStorages);
    if (!taken)
        swapLists(mRiders, s.mRiders);
    std::swap(plans.mStates, s.mStates);
    std::swap(plans.mTake, s.mTake);
    std::swap(plans.mId, s.mId);
    std::swap(mAllEdits, s.mAllEdits);
    std::swap(mWalkedCurrent, s.mCurrent);
    std::swap(mWalkedNext, s.mNext);
    std::swap(mWalkedOutside, s.mOutside);
    std::swap(mKept, s.mKept);
    std::swap(mFlatLeftOut, s.mFlatLeftOut);
    s.mUsed = ++plans.mUses;
    if (flatsStay)
        return;
    std::swap(mFlatCount, s.mFlatCount);
    static_assert(sizeof s.mFlatEnds == sizeof mFlatEnds);
    for (size_t v = 0; v < kFlatValues; ++v) {
        std::swap(mFlatEnds[v], s.mFlatEnds[v]);
        std::swap(mFlatValues[v], s.mFlatValues[v]);
    }
}

// s sets aside what the kept plan does, as it does, but for the values.
bool CEMemInterpRun::flatsAlike(const CSaved& s) const {
    if (s.mFlat.size() != mFlat.size() || s.mFlatCount != mFlatCount)
        return false;
    for (size_t v = 0; v < mFlatCount; ++v)
        if (s.mFlatEnds[v] != mFlatEnds[v] || bitsOf(s.mFlatValues[v]) != bitsOf(mFlatValues[v]))
            return false;
    for (size_t j = 0; j < mFlat.size(); ++j) {
        const CEntry& a = mFlat[j];
        const CEntry& b = s.mFlat[j];
        if (a.mpOps != b.mpOps || a.mpGroup != b.mpGroup || a.mpTold != b.mpTold ||
            a.mpStore != b.mpStore || bitsOf(a.mA) != bitsOf(b.mA) ||
            bitsOf(a.mOutgoing) != bitsOf(b.mOutgoing) || bitsOf(a.mB) != bitsOf(b.mB) ||
            bitsOf(a.mIncoming) != bitsOf(b.mIncoming) || bitsOf(a.mLo) != bitsOf(b.mLo) ||
            bitsOf(a.mHi) != bitsOf(b.mHi) || a.mKind != b.mKind ||
            a.mHoldStands != b.mHoldStands || a.mHeld != b.mHeld)
            return false;
    }
    return true;
}

// The kept plan, off its ticks, to the room of the same segment's plan, an
// empty one, or the least used.
void CEMemInterpRun::savePlan(CSavedPlans& plans) {
    CSaved* to = nullptr;
    for (CSaved& s : plans.mSaved)
        if (s.mKept && s.mCurrent == mWalkedCurrent && s.mNext == mWalkedNext)
            to = &s;
    for (CSaved& s : plans.mSaved)
        if (to == nullptr && !s.mKept)
            to = &s;
    if (to == nullptr) {
        to = &plans.mSaved[0];
        for (CSaved& s : plans.mSaved)
            if (s.mUsed < to->mUsed)
                to = &s;
    }
    swapPlan(plans, *to);
}

// A saved plan of this field's segment, on its first field: taken when its
// key stands, the kept plan's stands but for the segment, they ride the
// same values, and every value the saved plan asks to stand where it was
// made stands there as the kept plan knows it (floats it blends take the
// values the kept plan knows). Then this field is its kept walk.
bool CEMemInterpRun::takeSaved(CSavedPlans& plans, CInterpParams& p, uint32_t outside,
                               uint64_t allEdits) {
    if (!mKept || !interpolatesOnly(p) || outside != mWalkedOutside ||
        !sKeeping.load(std::memory_order_relaxed))
        return false;
    // The saved plans' heads are cold: asked for at once, not one by one.
    for (size_t at = 0; at < sizeof plans; at += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(&plans) + at);
    const uint32_t current = keptCellKey(p.mCurrentKf);
    const uint32_t next = keptCellKey(p.mNextKf);
    CSaved* s = nullptr;
    for (CSaved& saved : plans.mSaved)
        if (saved.mKept && saved.mCurrent == current && saved.mNext == next)
            s = &saved;
    const size_t n = mOps.size();
    if (s == nullptr || s->mOutside != outside || s->mStates.size() != n ||
        plans.mStates.size() != n || (s->mFlatLeftOut && !finiteWeights(p)) ||
        !storagesStand(s->mStorages, s->mAllEdits, allEdits))
        return false;
    // Both plans' riders and states stand while both plans do: taken from
    // this plan before, s was found to ride its values.
    const bool replay = plans.mId != 0 && s->mTake.mFrom == plans.mId && s->mTake.mOf == s->mId &&
                        sReplayingTakes.load(std::memory_order_relaxed);
    if (!replay &&
        !std::equal(s->mRiders.begin(), s->mRiders.end(), mRiders.begin(), mRiders.end()))
        return false;
    // A value to put back is cold: its lines are asked for as it is found
    // and arrive while the states are still being compared.
    plans.mFixups.clear();
    const auto put = [&](size_t i, const CState& need) {
        if (need.mKind == CState::kWide) {
            plans.mFixups.push_back(static_cast<uint32_t>(i));
            prefetchValue(mOps[i]);
            return true;
        }
        const CState& now = plans.mStates[i];
        uint64_t bits;
        switch (now.mKind) {
            case CState::kFixed:
            case CState::kTold:
                bits = now.mBits;
                break;
            case CState::kPlan:
                bits = bitsOf(mPlan[now.mAt].mValue);
                break;
            case CState::kFlat:
                bits = bitsOf(mFlat[now.mAt].mValue);
                break;
            default:
                if (need.mKind == CState::kFixed) {
                    plans.mFixups.push_back(static_cast<uint32_t>(i));
                    prefetchValue(mOps[i]);
                    return true;
                }
                return false;
        }
        switch (need.mKind) {
            case CState::kFixed:
                // Put where the plan asks by its own walk: a step, a
                // float left out, which nothing of the plan counts.
                if (bits != need.mBits) {
                    plans.mFixups.push_back(static_cast<uint32_t>(i));
                    prefetchValue(mOps[i]);
                }
                return true;
            case CState::kTold:
                return bits == need.mBits;
            case CState::kPlan:
                s->mPlan[need.mAt].mValue = floatOf(static_cast<uint32_t>(bits));
                return true;
            default:
                s->mFlat[need.mAt].mValue = floatOf(static_cast<uint32_t>(bits));
                return true;
        }
    };
    CTake& take = s->mTake;
    const bool flatsStay = replay && take.mFlatsAlike;
    if (replay) {
        for (const uint32_t i : take.mAt)
            if (!put(i, s->mStates[i]))
                return false;
        if (!flatsStay)
            for (const uint32_t i : take.mFlatAt)
                put(i, s->mStates[i]);
    } else {
        // What the pair asks is noted as it is found, for its next take.
        take.mFrom = 0;
        take.mAt.clear();
        take.mFlatAt.clear();
        for (size_t i = 0; i < n; ++i) {
            const CState& need = s->mStates[i];
            if (need.mKind == CState::kUnknown)
                continue;
            const CState& now = plans.mStates[i];
            if ((need.mKind == CState::kFixed || need.mKind == CState::kTold) &&
                (now.mKind == CState::kFixed || now.mKind == CState::kTold) &&
                now.mBits == need.mBits)
                continue;
            const bool sameFlat =
                need.mKind == CState::kFlat && now.mKind == CState::kFlat && need.mAt == now.mAt;
            (sameFlat ? take.mFlatAt : take.mAt).push_back(static_cast<uint32_t>(i));
            if (!put(i, need))
                return false;
        }
        // Every float either plan sets aside is at the same place in both.
        take.mFlatsAlike = take.mFlatAt.size() == mFlat.size() && flatsAlike(*s);
        take.mFrom = plans.mId;
        take.mOf = s->mId;
    }
    mLastTakeReplayed = replay;
    mLastTakeKeptFlats = flatsStay;
    for (uint32_t i : plans.mFixups)
        mOps[i]->interpolate(p);
    // The kept plan takes s's room: an older one of its segment goes.
    for (CSaved& saved : plans.mSaved)
        if (&saved != s && saved.mCurrent == mWalkedCurrent && saved.mNext == mWalkedNext)
            saved.mKept = false;
    swapPlan(plans, *s, true, flatsStay);
    mAllEdits = allEdits;
    // Kept, the floats' marks stand: a value none of them is off stays so.
    if (flatsStay)
        return true;
    mFlatOff = 0;
    for (size_t v = 0, j = 0; v < mFlatCount; ++v)
        for (; j < mFlatEnds[v]; ++j)
            if (bitsOf(mFlat[j].mValue) != bitsOf(mFlat[j].mA))
                mFlatOff = static_cast<uint8_t>(mFlatOff | 1u << v);
    return true;
}

bool CEMemInterpRun::noteStorage(const CEMemKeptVisit& k) {
    if (k.mpStorage == nullptr)
        return false;
    const uint32_t place = k.mpStorage->editsPlace();
    if (place == CStorageEditCounts::kNone)
        return false;
    for (const CStorageEdits& s : mStorages)
        if (s.mPlace == place)
            return s.mEdits == k.mEdits;
    if (mStorages.size() == kStorageRoom)
        return false;
    mStorages.push_back({place, k.mEdits});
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
    // Off the ticks before anything counts again: each keeps what it read.
    // Each leaves by an exchange on a cold line: asked for ahead, they
    // overlap.
    const size_t riders = mRiders.size();
    for (size_t i = 0; i < riders; ++i) {
        if (i + kWalkAhead < riders)
            mRiders[i + kWalkAhead]->prefetchCount();
        mRiders[i]->leaveTicks();
    }
    mRiding = false;
    const uint32_t current = keptCellKey(p.mCurrentKf);
    const uint32_t next = keptCellKey(p.mNextKf);
    // A segment's first field makes no plan (a plain walk), but after a
    // kept one: its plan serves the segment's first field when it is met
    // again (an effect looped).
    const bool settled =
        mWalked && current == mWalkedCurrent && next == mWalkedNext && outside == mWalkedOutside;
    CSavedPlans* const plans = savedPlans();
    const bool chained = mKept && plans != nullptr;
    mWalked = true;
    if (chained)
        savePlan(*plans);
    mKept = false;
    mRiders.clear();
    if (plans != nullptr) {
        plans->mStates.clear();
        plans->mId = ++plans->mIds;
        plans->mTake.mFrom = 0;
        plans->mPlanAt.clear();
        plans->mFlatAt.clear();
    }
    mPlan.clear();
    mFlat.clear();
    mFlatCount = 0;
    mFlatOff = 0;
    mFlatLeftOut = false;
    mStood.clear();
    mStorages.clear();
    mAllEdits = allEdits;
    mLastWork = static_cast<uint32_t>(mOps.size());
    mWalkedCurrent = current;
    mWalkedNext = next;
    mWalkedOutside = outside;
    const bool keep =
        (settled || chained) && interpolatesOnly(p) && sKeeping.load(std::memory_order_relaxed);
    // With room for saved plans, what the plan knows of each value.
    CSavedPlans* const noting = keep ? plans : nullptr;
    const size_t n = mOps.size();
    if (noting != nullptr)
        noting->mStates.resize(n, CState{0, 0, CState::kUnknown});
    bool keyable = true;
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
            if (k.mKind == CEMemKeptVisit::kSkip || k.mKind == CEMemKeptVisit::kTell) {
                mStood.push_back(o);
                if (noting != nullptr)
                    noting->mStates[i] = {k.mBits, 0,
                                          k.mKind == CEMemKeptVisit::kTell ? CState::kTold
                                          : k.mWide                        ? CState::kWide
                                                                           : CState::kFixed};
            }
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
            if (noting != nullptr)
                noting->mStates[i] = {bitsOf(k.mValue), 0, CState::kFixed};
            continue;
        }
        if (noting != nullptr)
            noting->mPlanAt.push_back(static_cast<uint32_t>(i));
        mPlan.push_back({o, k.mpGroup, k.mpTold, k.mpStore, k.mA, k.mOutgoing, k.mB, k.mIncoming,
                         k.mLo, k.mHi, k.mValue, k.mKind, stands, held});
    }
    // Kept for the segment and outside count just walked.
    mKept = keep && keyable;
    if (mKept) {
        settleLateHolds(noting);
        setFlatAside(noting);
        if (noting != nullptr)
            noteStates(*noting);
    }
    if (!mKept)
        mRiders.clear();
    mRiding = !mRiders.empty();
    for (CParamIdentity* r : mRiders)
        r->getOnTicks(mTicks);
}

// A group after its members in the run (the recursion's, the border's):
// a hold this walk found standing after them stands with the plan as one
// walked before them does, and the kept fields read it as the walk left it.
// The plan without the entries taken (which may go elsewhere), in order,
// each with its place in the run.
template <class Takes>
void CEMemInterpRun::compactPlan(CSavedPlans* plans, Takes takes) {
    size_t kept = 0;
    for (size_t j = 0; j < mPlan.size(); ++j) {
        CEntry& k = mPlan[j];
        if (takes(k, j))
            continue;
        if (plans != nullptr)
            plans->mPlanAt[kept] = plans->mPlanAt[j];
        mPlan[kept++] = k;
    }
    mPlan.erase(mPlan.begin() + static_cast<std::ptrdiff_t>(kept), mPlan.end());
    if (plans != nullptr)
        plans->mPlanAt.resize(kept);
}

void CEMemInterpRun::settleLateHolds(CSavedPlans* plans) {
    compactPlan(plans, [&](CEntry& k, size_t j) {
        if (k.mKind != CEMemKeptVisit::kPath || k.mHoldStands || !holdStands(k.mpGroup))
            return false;
        k.mHoldStands = true;
        k.mHeld = k.mpGroup->isHoldOn();
        if (!k.mHeld || bitsOf(k.mValue) != bitsOf(k.mA))
            return false;
        if (plans != nullptr)
            plans->mStates[plans->mPlanAt[j]] = {bitsOf(k.mValue), 0, CState::kFixed};
        return true;
    });
}

// With nothing in the plan that visits, its floats only store their own
// values: those set aside are walked after the rest, by value, in their
// order within each value.
void CEMemInterpRun::setFlatAside(CSavedPlans* plans) {
    for (const CEntry& k : mPlan)
        if (k.mKind == CEMemKeptVisit::kVisit)
            return;
    // Which value of the set a float is aside under, or kFlatValues: the
    // first values met, while the room lasts. Both passes decide alike.
    size_t counts[kFlatValues] = {};
    size_t total = 0;
    const auto asideAt = [&](const CEntry& k, bool adding) -> size_t {
        if (total == kFlatRoom || !isFlat(k.mKind, k.mHoldStands, k.mHeld, k.mA, k.mOutgoing, k.mB,
                                          k.mIncoming, k.mValue, k.mLo, k.mHi))
            return kFlatValues;
        size_t v = 0;
        while (v < mFlatCount && bitsOf(mFlatValues[v]) != bitsOf(k.mA))
            ++v;
        if (v == mFlatCount) {
            if (!adding || v == kFlatValues)
                return kFlatValues;
            mFlatValues[mFlatCount++] = k.mA;
        }
        ++total;
        return v;
    };
    for (const CEntry& k : mPlan)
        if (const size_t v = asideAt(k, true); v < kFlatValues)
            ++counts[v];
    if (total == 0)
        return;
    size_t at[kFlatValues] = {};
    for (size_t v = 0, end = 0; v < mFlatCount; ++v) {
        at[v] = end;
        end += counts[v];
        mFlatEnds[v] = static_cast<uint8_t>(end);
    }
    mFlat.resize(total);
    if (plans != nullptr)
        plans->mFlatAt.resize(total);
    total = 0;
    compactPlan(plans, [&](const CEntry& k, size_t j) {
        const size_t v = asideAt(k, false);
        if (v == kFlatValues)
            return false;
        mFlat[at[v]] = k;
        if (plans != nullptr)
            plans->mFlatAt[at[v]] = plans->mPlanAt[j];
        ++at[v];
        return true;
    });
}

// Where the kept plan holds each float it blends.
void CEMemInterpRun::noteStates(CSavedPlans& plans) {
    for (size_t j = 0; j < mPlan.size(); ++j)
        if (mPlan[j].mKind == CEMemKeptVisit::kPath)
            plans.mStates[plans.mPlanAt[j]] = {0, static_cast<uint32_t>(j), CState::kPlan};
    for (size_t j = 0; j < mFlat.size(); ++j)
        plans.mStates[plans.mFlatAt[j]] = {0, static_cast<uint32_t>(j), CState::kFlat};
}

// A value's floats are walked when its blend by this field's weights (the
// same operations on the same operands as each float's) moves it, or the
// last walk of them left one off it.
size_t CEMemInterpRun::walkFlat(const CInterpParams& p) {
    CFieldLinesAhead* const ahead = CFieldLinesAhead::noting();
    size_t work = 0;
    size_t j = 0;
    for (size_t v = 0; v < mFlatCount; ++v) {
        const size_t end = mFlatEnds[v];
        const float a = mFlatValues[v];
        const uint8_t bit = static_cast<uint8_t>(1u << v);
        if (!(mFlatOff & bit) && bitsOf(keptBlend(p, a, 0.0f, a, 0.0f)) == bitsOf(a)) {
            j = end;
            continue;
        }
        if (ahead != nullptr)
            for (size_t i = j; i < end; ++i)
                ahead->note(&mFlat[i]);
        bool off = false;
        for (; j < end; ++j) {
            CEntry& k = mFlat[j];
            const float r = keptBlend(p, k.mA, k.mOutgoing, k.mB, k.mIncoming);
            if (!(std::memcmp(&r, &k.mValue, sizeof r) == 0 && r == k.mValue && !(k.mLo > r) &&
                  !(r > k.mHi))) {
                k.mValue = k.mpStore(*k.mpOps, r, false);
                if (ahead != nullptr)
                    noteStore(*ahead, k.mpOps);
                ++work;
            }
            off = off || bitsOf(k.mValue) != bitsOf(k.mA);
        }
        mFlatOff = static_cast<uint8_t>(off ? mFlatOff | bit : mFlatOff & ~bit);
    }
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
    CFieldLinesAhead* const ahead = CFieldLinesAhead::noting();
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
                    if (ahead != nullptr)
                        ahead->note(group);
                    held = group->isHoldOn();
                }
                const float r = held ? k.mA : keptBlend(p, k.mA, k.mOutgoing, k.mB, k.mIncoming);
                if (std::memcmp(&r, &k.mValue, sizeof r) == 0 &&
                    (held || (r == k.mValue && !(k.mLo > r) && !(r > k.mHi))))
                    break;
                k.mValue = k.mpStore(*k.mpOps, r, held);
                if (ahead != nullptr)
                    noteStore(*ahead, k.mpOps);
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
    if (mFlatCount != 0)
        work += walkFlat(p);
    mLastWork = static_cast<uint32_t>(work);
}
