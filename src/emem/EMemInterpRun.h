// A run of a feature's registered values that the field interpolates in
// order. Through a segment most of them stand: the run keeps, from the
// segment's first field, what each one still asks (nothing, the panels'
// count, moved for them all by one tick count, or a float's blend of its
// kept cells, stored only when it moves),
// and walks everything again when the segment, a storage's edit count or
// its count of stores from outside the field moves; a segment met again
// takes the plan it was kept by before while that plan's counts stand
// (taken again from the same plan, comparing only where the two differ).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "emem/DenseCounts.h"
#include "emem/EMemParams.h"

class CSublevelStand;

class alignas(64) CEMemInterpRun {
public:
    CEMemInterpRun();
    ~CEMemInterpRun();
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
    // The runs' lists are complete (the features are built): each run
    // waiting for it gets its room for saved plans, in one allocation; a
    // run that grows later gets it at its add. Never on the field.
    static void makeRooms();
    // A run's outside-store count by its place in the runs' table, so a
    // stand keeps four bytes a run and reads the table, not the run.
    static const std::atomic<uint32_t>& outsideAt(uint32_t place) {
        return COutsideCounts::at(place);
    }
    // Off: every field walks everything (a comparison keeps nothing).
    static void setKeeping(bool on) { sKeeping.store(on, std::memory_order_relaxed); }
    // For an owner's own keeps beside its runs, which follow the same switch.
    static bool isKeeping() { return sKeeping.load(std::memory_order_relaxed); }
    // Off: a saved plan taken compares every value's states each time.
    static void setReplayingTakes(bool on) { sReplayingTakes.store(on, std::memory_order_relaxed); }
    // The last saved plan taken compared only what its record names, and
    // kept the set-aside floats of the plan it was taken from, for tests.
    bool lastTakeReplayed() const { return mLastTakeReplayed; }
    bool lastTakeKeptFlats() const { return mLastTakeKeptFlats; }

private:
    // The runs' outside-store counts side by side: a standing sublevel is
    // looked at through them, not through its runs.
    struct COutsideTag;
    using COutsideCounts = CDenseCounts<COutsideTag, 16384>;
    // A storage by its place in the storages' table of edit counts
    // (CEMemSublevelStorage::editsPlace), so the check reads that dense
    // table, not each storage.
    struct CStorageEdits {
        uint32_t mPlace;
        uint32_t mEdits;
    };
    // Room for the storages a run's values live in (one, in practice); a run
    // over more is walked whole, so the field never allocates.
    static constexpr size_t kStorageRoom = 4;
    // Inline, just past the kept lines: read when a storage was edited.
    struct CStorageList {
        CStorageEdits mAt[kStorageRoom] = {};
        uint8_t mSize = 0;
        size_t size() const { return mSize; }
        CStorageEdits* data() { return mAt; }
        CStorageEdits* begin() { return mAt; }
        CStorageEdits* end() { return mAt + mSize; }
        const CStorageEdits* begin() const { return mAt; }
        const CStorageEdits* end() const { return mAt + mSize; }
        void clear() { mSize = 0; }
        void push_back(const CStorageEdits& e) { mAt[mSize++] = e; }
        void resize(size_t n) { mSize = static_cast<uint8_t>(n); }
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

    // What a kept plan knows of each value of the run, by its place: the
    // bits it stands at (a step, or a float left out), the plan's entry or
    // set-aside float that holds it, or nothing (visited each field).
    struct CState {
        // kTold: a step whose panels' count the plan moves. kWide: a value
        // standing at more than mBits holds, walked by a saved plan taken.
        enum eKind : uint8_t { kUnknown, kFixed, kTold, kPlan, kFlat, kWide };
        uint64_t mBits;
        uint32_t mAt;
        eKind mKind;
    };
    // A list in a run's room for saved plans: it holds as many as the room
    // was made for, and never allocates.
    template <class T>
    struct CRoomList {
        T* mData = nullptr;
        uint32_t mSize = 0;
        size_t size() const { return mSize; }
        bool empty() const { return mSize == 0; }
        T* data() const { return mData; }
        T* begin() const { return mData; }
        T* end() const { return mData + mSize; }
        T& operator[](size_t i) const { return mData[i]; }
        void clear() { mSize = 0; }
        void push_back(const T& v) { mData[mSize++] = v; }
        void resize(size_t n) { mSize = static_cast<uint32_t>(n); }
        void resize(size_t n, const T& v) {
            for (size_t i = mSize; i < n; ++i)
                mData[i] = v;
            mSize = static_cast<uint32_t>(n);
        }
    };
    // A plan's take from one kept plan, by the two plans' numbers (0: none):
    // the places whose states pair as anything but two equal steps. The rest
    // of the pair ask nothing of a take while both plans stand, so taking
    // it again from the same plan compares only these.
    struct CTake {
        uint64_t mFrom = 0;
        uint64_t mOf = 0;
        // Those whose floats both plans set aside at the same place, apart.
        CRoomList<uint32_t> mAt;
        CRoomList<uint32_t> mFlatAt;
        // Both plans set aside the same floats, at the same places, by the
        // same cells: the kept plan's set-aside floats, where they stand,
        // are the taken plan's.
        bool mFlatsAlike = false;
    };
    // A plan made for an earlier segment and the key it was made under: a
    // segment met again (the next loop of an effect) takes it on its first
    // field while its key stands and every value stands where it asks.
    struct CSaved {
        CRoomList<CEntry> mPlan;
        CRoomList<CEntry> mFlat;
        CRoomList<CStorageEdits> mStorages;
        CRoomList<CParamIdentity*> mRiders;
        CRoomList<CState> mStates;
        CTake mTake;
        uint64_t mAllEdits = 0;
        // The plan's number: each plan made takes a new one.
        uint64_t mId = 0;
        uint32_t mCurrent = 0;
        uint32_t mNext = 0;
        uint32_t mOutside = 0;
        uint32_t mUsed = 0;
        bool mKept = false;
        bool mFlatLeftOut = false;
        uint8_t mFlatCount = 0;
        uint8_t mFlatEnds[8] = {};
        float mFlatValues[8] = {};
    };
    static constexpr size_t kSaved = 3;
    // Apart from the run (features hold their runs inline, and a kept field
    // reads none of it), in one allocation with its lists: the kept plan's
    // states of the values, the plans of other segments (least used first
    // out), and room for a plan made.
    struct CRoomBlock;
    struct CSavedPlans {
        CRoomBlock* mpBlock = nullptr;
        // How many values each list holds.
        size_t mRoom = 0;
        // The kept plan's, and the numbers given so far: on the line a
        // walk clears.
        CRoomList<CState> mStates;
        uint64_t mId = 0;
        uint64_t mIds = 0;
        CTake mTake;
        CSaved mSaved[kSaved];
        uint32_t mUses = 0;
        // While a plan is made: the place in the run of each entry.
        CRoomList<uint32_t> mPlanAt;
        CRoomList<uint32_t> mFlatAt;
        // The values a saved plan taken puts where it asks first.
        CRoomList<uint32_t> mFixups;

        static size_t listBytes(size_t room);
        void carveLists(char*& at);
        static void release(CSavedPlans* plans);
    };

    bool keyStands(const CInterpParams& p, uint32_t outside, uint64_t allEdits);
    template <class Storages>
    static bool storagesStand(const Storages& storages, uint64_t& seen, uint64_t allEdits);
    template <class ForEach>
    static void makeRoomsOf(ForEach forEach);
    // The room for saved plans, when made and holding every value.
    CSavedPlans* savedPlans() const {
        CSavedPlans* plans = mSavedPlans.load(std::memory_order_acquire);
        return plans != nullptr && plans->mRoom >= mOps.size() ? plans : nullptr;
    }
    void swapPlan(CSavedPlans& plans, CSaved& s, bool taken = false, bool flatsStay = false);
    bool flatsAlike(const CSaved& s) const;
    void savePlan(CSavedPlans& plans);
    bool takeSaved(CSavedPlans& plans, CInterpParams& p, uint32_t outside, uint64_t allEdits);
    void noteStates(CSavedPlans& plans);
    void walkAll(CInterpParams& p, uint32_t outside, uint64_t allEdits);
    void walkKept(CInterpParams& p);
    void noteStand(CSublevelStand& stand) const;
    bool noteStorage(const CEMemKeptVisit& k);
    bool holdStands(const CKfPathGroupDefault* g) const;
    bool rides(CParamIdentity* told);
    template <class Takes>
    void compactPlan(CSavedPlans* plans, Takes takes);
    void settleLateHolds(CSavedPlans* plans);
    void setFlatAside(CSavedPlans* plans);
    size_t walkFlat(const CInterpParams& p);

    // What a kept field reads, on the run's first line: a run is cold by
    // the next field, and each line more is a miss more. A run with
    // set-aside floats reads the second line too; nothing else is read
    // unless a storage was edited somewhere.
    // What the kept fields do, in the run's order; values that only stand
    // are left out.
    std::vector<CEntry> mPlan;
    // Every storage's edits as they stood before the storages' counts were
    // last found standing: while they stand, no count is read.
    uint64_t mAllEdits = 0;
    // The last whole walk's segment and outside count, the key of a kept
    // plan: a run is asked what it keeps on a field that moved neither, or
    // after a kept field, so a segment's first field costs no more than a
    // plain walk unless its plan is to be saved.
    uint32_t mWalkedCurrent = 0;
    uint32_t mWalkedNext = 0;
    uint32_t mWalkedOutside = 0;
    uint32_t mLastWork = 0;
    // In the runs' table of counts when it had room, so a sublevel's stand
    // reads it there; else mOwnOutside.
    std::atomic<uint32_t>& mOutsideStores;
    bool outsideIsDense() const { return &mOutsideStores != &mOwnOutside; }
    uint16_t mTicks = CParamIdentity::kNoTicks;
    bool mKept = false;
    // mRiders is not empty.
    bool mRiding = false;
    // This field's walk was of the kept plan.
    bool mKeptField = false;
    // The plan left out a float standing at +0, which stays there only
    // under finite weights: a field with others walks everything.
    bool mFlatLeftOut = false;
    uint8_t mFlatCount = 0;
    uint8_t mFlatOff = 0;

    // The plan's floats with two equal cells and flat slopes, set aside.
    std::vector<CEntry> mFlat;
    // A flat float left at its value stays there while a blend of that
    // value by this field's weights gives its bits: a kept field blends each
    // value once and walks the floats of that value only when it moves, or
    // when the last walk of them left one off it. The floats lie by value,
    // value v's up to mFlatEnds[v]; bit v of mFlatOff: one of them is off.
    static constexpr size_t kFlatValues = 8;
    static constexpr size_t kFlatRoom = 255;
    uint8_t mFlatEnds[kFlatValues] = {};
    float mFlatValues[kFlatValues] = {};

    CStorageList mStorages;
    bool mWalked = false;
    bool mTicksAsked = false;
    bool mLastTakeReplayed = false;
    bool mLastTakeKeptFlats = false;

    std::vector<CEMemRegOpsIF*> mOps;
    // The values the plan's walk found standing through the segment.
    std::vector<const CEMemRegOpsIF*> mStood;
    // The values that only move their panels' count ride this run's ticks,
    // moved once a kept field (number taken at the first such value).
    std::vector<CParamIdentity*> mRiders;
    // The room for saved plans, made in one piece once the run's list is
    // complete (makeRooms), or at an add after that; none before: no plan
    // is saved. Published to the field by its pointer.
    std::atomic<CSavedPlans*> mSavedPlans{nullptr};
    // Awaiting its room (makeRooms).
    CEMemInterpRun* mPendingPrev = nullptr;
    CEMemInterpRun* mPendingNext = nullptr;
    std::atomic<bool> mPending{false};
    std::atomic<uint32_t> mOwnOutside{0};
    static inline std::atomic<bool> sKeeping{true};
    static inline std::atomic<bool> sReplayingTakes{true};
};
