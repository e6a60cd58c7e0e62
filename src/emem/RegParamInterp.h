// The interpolated registered parameters: every keyframe cell keeps a value
// and its two path derivatives, recomputed whenever keyframes change, and
// each field of an effect the working value is the Hermite blend of the two
// keyframes around the effect time along the path the parameter's group
// prescribes. Quaternions travel along spherical paths instead.
#pragma once

#include <cstdio>
#include <cstring>
#include <limits>
#include <list>

#include "api/cpi/VectorF.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/KfTree.h"

// Derivative recalculation over keyframe cells, shared by the float and the
// quaternion kinds: a parameter P offers calcDerivatives(prev, cur, next).
template <class P>
void recalcDerivativesOver(P& p, std::list<CKeyframe*>::const_iterator first,
                           std::list<CKeyframe*>::const_iterator last) {
    const CKfCellID& none = CKfCellID::mUnspecified;
    auto cellOf = [](std::list<CKeyframe*>::const_iterator i) -> const CKfCellID& {
        return static_cast<const CRealKeyframe*>(*i)->getCellID();
    };
    if (first == last)
        return;
    auto k0 = first;
    auto k1 = std::next(first);
    if (k1 == last) {
        p.calcDerivatives(none, cellOf(k0), none);
        return;
    }
    p.calcDerivatives(none, cellOf(k0), cellOf(k1));
    for (auto k2 = std::next(k1); k2 != last; ++k0, ++k1, ++k2)
        p.calcDerivatives(cellOf(k0), cellOf(k1), cellOf(k2));
    p.calcDerivatives(cellOf(k0), cellOf(k1), none);
}

// The changed keyframe c first, then its neighbours, which depend on it.
template <class P>
void recalcAround(P& p, const CKfCellID& a, const CKfCellID& b, const CKfCellID& c,
                  const CKfCellID& d, const CKfCellID& e) {
    p.calcDerivatives(b, c, d);
    p.calcDerivatives(a, b, c);
    p.calcDerivatives(c, d, e);
}

// The learn sub-operations of the interpolated kinds; P stores cells and
// recalculates derivatives.
template <class P>
void learnInterpCells(P& p, CKfLearnSubOp& op) {
    const CKfCellID& c = op.getCurrentReg();
    const bool specified = c != CKfCellID::mUnspecified;
    auto& s = p.getStorage();
    auto around = [&] {
        if (op.isDerivRecalcNeeded())
            recalcAround(p, op.getFirstReg(), op.getPrevReg(), c, op.getNextReg(), op.getLastReg());
    };
    auto saveUndo = [&] {
        if (op.isUndoNeeded())
            s[CKfCellID::mUndoReg] = s[c];
    };
    switch (op.getOp()) {
        case CKfLearnSubOp::kSubOpRegisterParams:
            if (op.getSublevelStorage())
                s.registerParam(*op.getSublevelStorage());
            break;
        case CKfLearnSubOp::kSubOpInitUserDefault:
            p.initUserDefaultRegister();
            break;
        case CKfLearnSubOp::kSubOpLearn:
            if (specified) {
                saveUndo();
                s[c] = op.isSetToDefault() ? s[CKfCellID::mUserDefaultReg] : p.getVal();
                around();
            }
            p.clrChange();
            break;
        case CKfLearnSubOp::kSubOpModify:
            if (specified) {
                saveUndo();
                if (op.isModAll()) {
                    if (p.hasChanged()) {
                        const bool absolute = op.isAbsoluteNeeded();
                        s.modifyAll(c, p.getChange(absolute), absolute, p);
                        p.clrChange();
                    }
                } else if (p.setChange(s[c])) {
                    s[c] = p.getVal();
                }
            }
            if (op.isDerivRecalcAllNeeded())
                p.recalcDerivatives(op.begin(), op.end());
            else
                around();
            break;
        case CKfLearnSubOp::kSubOpCopyKfs:
            if (specified)
                saveUndo();
            op.createCopyKfs(p);
            around();
            break;
        case CKfLearnSubOp::kSubOpDeleteKf:
        case CKfLearnSubOp::kSubOpClearRegister:
            p.clrChange();
            around();
            break;
        case CKfLearnSubOp::kSubOpLoadDone:
            p.recalcDerivatives(op.begin(), op.end());
            break;
        case CKfLearnSubOp::kSubOpFailed:
            p.clrChange();
            break;
        default:
            break;
    }
}

template <class S, class R>
class CRegParamInterpBase : public CRegParamFileOps<CRegParamBaseTemplate<float, S, R> > {
    typedef CRegParamFileOps<CRegParamBaseTemplate<float, S, R> > Base;

public:
    CRegParamInterpBase(CKfPathGroup& group, unsigned short pid, eCPLWritability w, float value)
        : Base(pid, w, value), mpPathGroup(&group) {
        group.registerParameter(*this);
    }
    CRegParamInterpBase(unsigned short pid, eCPLWritability w, float value)
        : Base(pid, w, value), mpPathGroup(&mDefaultPathGroup) {}
    CRegParamInterpBase(const CRegParamInterpBase& o) : Base(o), mpPathGroup(o.mpPathGroup) {}

    CRegParamInterpBase& operator=(float v) {
        Base::operator=(v);
        return *this;
    }
    CRegParamInterpBase& operator=(const CRegParamInterpBase& o) {
        Base::operator=(o);
        mpPathGroup = o.mpPathGroup;
        mKept = CKeptSegment();
        return *this;
    }

    void setPathGroup(CKfPathGroupDefault& group) { mpPathGroup = &group; }
    CKfPathGroupDefault& getPathGroup() const { return *mpPathGroup; }

    float getChange(bool absolute) const override {
        return absolute ? this->value() : this->value() - this->mChange;
    }

    void interpolate(CInterpParams& p) override {
        if (!p.mNoInterp) {
            if (p.mEffDis) {
                const float target = this->storage()[p.mNextKf];
                if (p.mEffDisEnd) {
                    this->storeFieldValue(target);
                } else {
                    const float kept = this->value() * p.mDisCurrentCoef;
                    const float offset = p.mDisTargetOffsetCoef * target;
                    const float gained = target * p.mDisTargetCoef;
                    this->storeFieldValue((kept - offset) + gained);
                }
            } else {
                storeInterpValue(p);
            }
        }
        this->clrChange();
    }

    void learnRegister(CKfLearnSubOp& op) override { learnInterpCells(*this, op); }

    // The value of the path at the record's time, constrained; held
    // segments keep their start value as stored.
    float calcInterpValue(const CInterpParams& p) {
        bool held = false;
        const float r = pathValue(p, held);
        return held ? r : this->constrain(r);
    }

    // Most parameters of an effect do not move: a path value that is the
    // working value already (the same bits) and inside the range would come
    // out of the constraint unchanged, counted as no change and stored as
    // no change, so neither is done.
    void storeInterpValue(const CInterpParams& p) {
        bool held = false;
        const float r = keptPathValue(p, held);
        const float v = this->value();
        if (std::memcmp(&r, &v, sizeof r) == 0 &&
            (held || (r == v && !(this->getMin() > r) && !(r > this->getMax()))))
            return;
        this->storeFieldValue(held ? r : this->constrain(r));
    }

    // A float whose segment's cells are kept: the fields after blend the
    // kept cells themselves and store only a value that moved. A two-range
    // value reads the same cells under either range; its range in force is
    // kept, and a selection or limit change counts as a store from outside.
    bool keepThroughSegment(const CInterpParams& p, CEMemKeptVisit& k,
                            std::atomic<uint32_t>& outside) override {
        if (!this->bindOutsideStores(outside, k))
            return false;
        const uint32_t edits = this->storage().getEdits();
        if (mKept.mEdits == 0 || mKept.mEdits != edits ||
            mKept.mCurrent != keptCellKey(p.mCurrentKf) || mKept.mNext != keptCellKey(p.mNextKf) ||
            this->mSetCount != 0 || this->mHasChanged)
            return false;
        k.mKind = CEMemKeptVisit::kPath;
        k.mpStorage = this->storage().sublevelStorage();
        k.mEdits = edits;
        k.mA = mKept.mA;
        k.mOutgoing = mKept.mOutgoing;
        k.mB = mKept.mB;
        k.mIncoming = mKept.mIncoming;
        k.mLo = this->getMin();
        k.mHi = this->getMax();
        k.mValue = this->value();
        k.mpGroup = mpPathGroup;
        k.mpStore = &storeKeptPath;
        return true;
    }


    // The unconstrained path value; held: the start value as stored.
    [[gnu::always_inline]] float pathValue(const CInterpParams& p, bool& held) const {
        const auto& a = this->storage().getCell(p.mCurrentKf, p.mPages);
        held = mpPathGroup->isHoldOn();
        if (held)
            return a.mCell.mValue;
        const auto& b = this->storage().getCell(p.mNextKf, p.mPages);
        const float h00 = p.mH00 * a.mCell.mValue;
        const float h10 = p.mH10 * a.mDerivatives.mOutgoing;
        const float h01 = p.mH01 * b.mCell.mValue;
        const float h11 = p.mH11 * b.mDerivatives.mIncoming;
        return ((h00 + h10) + h01) + h11;
    }

    // pathValue from the record's cells as read when the field entered the
    // segment: kept while the segment and the storage's edit count stand
    // (a cell write, a keyframe edit, a load or a recall moves the count).
    // The same operations on the same values, so the same bits.
    [[gnu::always_inline]] float keptPathValue(const CInterpParams& p, bool& held) {
        const uint32_t edits = this->storage().getEdits();
        if ((edits != mKept.mEdits || keptCellKey(p.mCurrentKf) != mKept.mCurrent ||
             keptCellKey(p.mNextKf) != mKept.mNext) &&
            !keepSegment(p, edits))
            return pathValue(p, held);
        held = mpPathGroup->isHoldOn();
        if (held)
            return mKept.mA;
        return keptBlend(p, mKept.mA, mKept.mOutgoing, mKept.mB, mKept.mIncoming);
    }

    // A missing page is left to pathValue, which counts and tells it.
    [[gnu::noinline]] bool keepSegment(const CInterpParams& p, uint32_t edits) {
        const auto* a = this->storage().findCell(p.mCurrentKf, p.mPages);
        const auto* b = this->storage().findCell(p.mNextKf, p.mPages);
        if (a == nullptr || b == nullptr || edits == 0) {
            mKept.mEdits = 0;
            return false;
        }
        mKept.mEdits = edits;
        mKept.mCurrent = keptCellKey(p.mCurrentKf);
        mKept.mNext = keptCellKey(p.mNextKf);
        mKept.mA = a->mCell.mValue;
        mKept.mOutgoing = a->mDerivatives.mOutgoing;
        mKept.mB = b->mCell.mValue;
        mKept.mIncoming = b->mDerivatives.mIncoming;
        return true;
    }

    // A missing neighbour is mirrored through the current value.
    void calcDerivatives(const CKfCellID& prev, const CKfCellID& cur, const CKfCellID& next) {
        const CKfCellID& none = CKfCellID::mUnspecified;
        if (cur == none)
            return;
        auto& cell = this->storage().getCell(cur);
        const float c = cell.mCell.mValue;
        float p;
        float n;
        if (prev == none) {
            if (next != none) {
                n = this->storage()[next];
                p = c - (n - c);
            } else {
                p = n = c;
            }
        } else {
            p = this->storage()[prev];
            n = next == none ? (c - p) + c : static_cast<float>(this->storage()[next]);
        }
        mpPathGroup->calcDerivatives(cell.mDerivatives, cur, p, c, n);
    }

    void recalcDerivatives(std::list<CKeyframe*>::const_iterator first,
                           std::list<CKeyframe*>::const_iterator last) override {
        recalcDerivativesOver(*this, first, last);
    }
    void recalc(const CKfCellID& a, const CKfCellID& b, const CKfCellID& c, const CKfCellID& d,
                const CKfCellID& e) override {
        recalcAround(*this, a, b, c, d, e);
    }

    void setCopyValue(const CKfCellID& c) override { this->storage()[c] = this->value(); }
    void setCopyValue(const CKfCellID& to, const CKfCellID& from) override {
        this->storage()[to] = static_cast<float>(this->storage()[from]);
    }
    void setCopyValue(const CKfCellID& c, const CInterpParams& p) override {
        this->storage()[c] = calcInterpValue(p);
    }
    void initUserDefaultRegister() override {}

    static inline CKfPathGroupDefault mDefaultPathGroup;

protected:
    CKfPathGroupDefault* mpPathGroup;

private:
    // What storeInterpValue stores of a path value r that moved.
    static float storeKeptPath(CEMemRegOpsIF& o, float r, bool held) {
        auto& self = static_cast<CRegParamInterpBase&>(o);
        self.storeFieldValue(held ? r : self.constrain(r));
        self.clrChange();
        return self.value();
    }

    // What keptPathValue reads of the record's two cells; edits 0: nothing.
    struct CKeptSegment {
        uint32_t mEdits = 0;
        uint32_t mCurrent = 0;
        uint32_t mNext = 0;
        float mA = 0.0f;
        float mOutgoing = 0.0f;
        float mB = 0.0f;
        float mIncoming = 0.0f;
    };
    CKeptSegment mKept;
};

typedef CKfStorage<CKfInterpCell<float>, float> CKfInterpStorage;
typedef CDualKfStorage<CKfInterpCell<float>, float> CDualKfInterpStorage;

class CRegParamInterp : public CRegParamInterpBase<CKfInterpStorage, CNonDualParam<float> > {
    typedef CRegParamInterpBase<CKfInterpStorage, CNonDualParam<float> > Base;

public:
    CRegParamInterp(CKfPathGroup& group, unsigned short pid, eCPLWritability w, float def, float lo,
                    float hi)
        : Base(group, pid, w, def) {
        setRange(def, lo, hi);
    }
    CRegParamInterp(unsigned short pid, eCPLWritability w, float def, float lo, float hi)
        : Base(pid, w, def) {
        setRange(def, lo, hi);
    }
    using Base::operator=;

    void setFactoryDefault(float v) override { this->mFactoryDefault = v; }
    float getFactoryDefault() const { return this->mFactoryDefault; }
    void initUserDefaultRegister() override {
        this->storage()[CKfCellID::mUserDefaultReg] = this->getDefault();
    }
    static constexpr const char* kElementName = "RegIntrp";

private:
    void setRange(float def, float lo, float hi) {
        this->setMin(lo);
        this->setMax(hi);
        this->setDefault(def);
        setFactoryDefault(def);
    }
};

// Two ranges; in the user-default register a file carries both user
// defaults, each held to its own range when read.
class CDualRegParamInterp
    : public CDualSetsOps<CRegParamInterpBase<CDualKfInterpStorage, CDualParam<float> > > {
    typedef CDualSetsOps<CRegParamInterpBase<CDualKfInterpStorage, CDualParam<float> > > Base;

public:
    CDualRegParamInterp(CKfPathGroup& group, unsigned short pid, eCPLWritability w, float def1,
                        float lo1, float hi1, float def2, float lo2, float hi2);
    // Without a group until the owner binds one (bindToPathGroup).
    CDualRegParamInterp(unsigned short pid, eCPLWritability w, float def1, float lo1, float hi1,
                        float def2, float lo2, float hi2);
    using Base::operator=;

    void initUserDefaultRegister() override {
        getStorage().setUserDefault1(this->mFactoryDefault1);
        getStorage().setUserDefault2(this->mFactoryDefault2);
    }
    void setUserDefault1(float v) { getStorage().setUserDefault1(v); }
    void setUserDefault2(float v) { getStorage().setUserDefault2(v); }
    float getFactoryDefault() const { return CDualParam<float>::getFactoryDefault(); }

    bool valueIsFactoryDefault(CRegisterParamsSystemInfo& info) override;
    void setToCurrentFactoryDefault(CRegisterParamsSystemInfo& info) override;
    bool streamOut(std::iostream& s, CRegisterParamsSystemInfo& info) override;
    bool streamIn(std::iostream& s, CRegisterParamsSystemInfo& info) override;
    static constexpr const char* kElementName = "DRegIntrp";

private:
    void setRanges(float def1, float lo1, float hi1, float def2, float lo2, float hi2);
    static bool carriesUserDefaults(CRegisterParamsSystemInfo& info) {
        return !info.isUseCWB() && info.getRegisterNumber().getRegister().isUserDefaultRegister();
    }
    float userDefaultInRange(float v, float lo, float hi, float def) const;
};

// The leaves: a data type, an optional detent step, wrap-around for angles,
// and (single-set kinds) one count in the memory check.
template <class Base, eCPLDataType kType, bool kWraps = false>
class CRegParamInterpTyped : public Base {
public:
    CRegParamInterpTyped(CKfPathGroup& group, unsigned short pid, float def, float lo, float hi,
                         float detentStep = 0.0f)
        : Base(group, pid, kCPLWritable, def, lo, hi), mDetentStep(detentStep) {
        finish();
    }
    CRegParamInterpTyped(unsigned short pid, float def, float lo, float hi)
        : Base(pid, kCPLWritable, def, lo, hi), mDetentStep(0.0f) {
        finish();
    }
    // A named value without a path group; a detent resets it.
    CRegParamInterpTyped(unsigned short pid, eCPLWritability w, float def, float lo, float hi,
                         const char* name)
        : Base(pid, w, def, lo, hi), mDetentStep(0.0f) {
        if (name)
            this->getTag() = name;
        finish();
    }
    // A copy is not counted again.
    CRegParamInterpTyped(const CRegParamInterpTyped& o) : Base(o), mDetentStep(o.mDetentStep) {}
    CRegParamInterpTyped& operator=(float v) {
        Base::operator=(v);
        return *this;
    }
    CRegParamInterpTyped& operator=(const CRegParamInterpTyped& o) {
        Base::operator=(o);
        mDetentStep = o.mDetentStep;
        return *this;
    }
    float getDetentStep() const override { return mDetentStep; }

private:
    void finish() {
        this->mDataType = kType;
        if (kWraps)
            this->setWrapAround(true);
        CMemoryCheck::addStorage(1, 0, sizeof(*this));
    }
    float mDetentStep;
};

// For an owner whose group is built after the parameter: the parameter
// takes the group's path and the group recalculates it.
template <class S, class R>
void bindToPathGroup(CRegParamInterpBase<S, R>& p, CKfPathGroup& group) {
    p.setPathGroup(group);
    group.registerParameter(p);
}

typedef CRegParamInterpTyped<CRegParamInterp, kCplFloat> CRegParamInterpFloat;
typedef CRegParamInterpTyped<CRegParamInterp, kCplIRE> CRegParamInterpIRE;
typedef CRegParamInterpTyped<CRegParamInterp, kCplClock> CRegParamInterpClock;
typedef CRegParamInterpTyped<CRegParamInterp, kCplDegree, true> CRegParamInterpDegree;
typedef CRegParamInterpTyped<CRegParamInterp, kCplPercent> CRegParamInterpPercent;
typedef CRegParamInterpTyped<CRegParamInterp, kCplSPercent> CRegParamInterpSPercent;
typedef CRegParamInterpTyped<CRegParamInterp, kCplRevolution> CRegParamInterpRevolution;
typedef CRegParamInterpTyped<CRegParamInterp, kCplScreenUnit> CRegParamInterpScreenUnit;

// The two-set leaves take both defaults first, then the limits; they are
// not counted in the memory check.
template <eCPLDataType kType>
class CDualRegParamInterpTyped : public CDualRegParamInterp {
public:
    CDualRegParamInterpTyped(CKfPathGroup& group, unsigned short pid, float def1, float def2,
                             float lo1, float hi1, float lo2, float hi2, float detentStep = 0.0f)
        : CDualRegParamInterp(group, pid, kCPLWritable, def1, lo1, hi1, def2, lo2, hi2),
          mDetentStep(detentStep) {
        mDataType = kType;
    }
    CDualRegParamInterpTyped(unsigned short pid, float def1, float def2, float lo1, float hi1,
                             float lo2, float hi2, float detentStep = 0.0f)
        : CDualRegParamInterp(pid, kCPLWritable, def1, lo1, hi1, def2, lo2, hi2),
          mDetentStep(detentStep) {
        mDataType = kType;
    }
    using CDualRegParamInterp::operator=;
    float getDetentStep() const override { return mDetentStep; }

private:
    float mDetentStep;
};

typedef CDualRegParamInterpTyped<kCplFloat> CDualRegParamInterpFloat;
typedef CDualRegParamInterpTyped<kCplScreenUnit> CDualRegParamInterpScreenUnit;

// A rotation per register keyframe, with the two control quaternions of its
// spherical path in each cell.
class CRegParamInterpQuat
    : public CRegParamFileOps<
          CRegParamBaseTemplate<CVectorQuat, CKfStorage<CKfInterpCell<CVectorQuat>, CVectorQuat>,
                                CNonDualParam<CVectorQuat> > > {
    typedef CRegParamFileOps<
        CRegParamBaseTemplate<CVectorQuat, CKfStorage<CKfInterpCell<CVectorQuat>, CVectorQuat>,
                              CNonDualParam<CVectorQuat> > >
        Base;

public:
    CRegParamInterpQuat(CKfPathGroup& group, unsigned short pid, eCPLWritability w, CVectorQuat def,
                        CVectorQuat lo, CVectorQuat hi);
    CRegParamInterpQuat(unsigned short pid, eCPLWritability w, CVectorQuat def, CVectorQuat lo,
                        CVectorQuat hi);
    CRegParamInterpQuat(const CRegParamInterpQuat& o)
        : Base(o), mpPathGroup(o.mpPathGroup), mDisFraction(0.0f) {}
    using Base::operator=;
    // The other's kept cells are of its own storage.
    CRegParamInterpQuat& operator=(const CRegParamInterpQuat& o) {
        Base::operator=(o);
        mpPathGroup = o.mpPathGroup;
        mDisFraction = o.mDisFraction;
        mDisStart = o.mDisStart;
        mKept = CKeptSegment();
        return *this;
    }

    // The rotation from the reference value to the working value.
    CVectorQuat getChange(bool absolute) const override;
    void interpolate(CInterpParams& p) override;
    bool keepThroughSegment(const CInterpParams& p, CEMemKeptVisit& k,
                            std::atomic<uint32_t>& outside) override;
    void learnRegister(CKfLearnSubOp& op) override { learnInterpCells(*this, op); }
    CVectorQuat calcInterpValue(const CInterpParams& p) const;
    void calcDerivatives(const CKfCellID& prev, const CKfCellID& cur, const CKfCellID& next);
    void recalcDerivatives(std::list<CKeyframe*>::const_iterator first,
                           std::list<CKeyframe*>::const_iterator last) override {
        recalcDerivativesOver(*this, first, last);
    }
    void recalc(const CKfCellID& a, const CKfCellID& b, const CKfCellID& c, const CKfCellID& d,
                const CKfCellID& e) override {
        recalcAround(*this, a, b, c, d, e);
    }
    void setCopyValue(const CKfCellID& c) override { storage()[c] = value(); }
    void setCopyValue(const CKfCellID& to, const CKfCellID& from) override {
        storage()[to] = static_cast<CVectorQuat>(storage()[from]);
    }
    void setCopyValue(const CKfCellID& c, const CInterpParams& p) override {
        storage()[c] = calcInterpValue(p);
    }
    void initUserDefaultRegister() override {
        storage()[CKfCellID::mUserDefaultReg] = getDefault();
    }

    // Always written; a cell read from a file is normalised like a working
    // value, so no stretched rotation reaches the calculation.
    bool valueIsFactoryDefault(CRegisterParamsSystemInfo&) override { return false; }
    bool streamIn(std::iostream& s, CRegisterParamsSystemInfo& info) override;
    static constexpr const char* kElementName = "RegIntrpQ";

    static inline CKfPathGroupDefault mDefaultPathGroup;

private:
    // calcInterpValue from the record's two cells as read when the field
    // entered the segment, kept while the segment and the storage's edit
    // count stand, as the float kind keeps its own: the same path on the
    // same values, so the same bits.
    CVectorQuat keptInterpValue(const CInterpParams& p);
    bool keepSegment(const CInterpParams& p, uint32_t edits);

    struct CKeptSegment {
        uint32_t mEdits = 0;  // 0: nothing kept
        uint32_t mCurrent = 0;
        uint32_t mNext = 0;
        CKfInterpCell<CVectorQuat> mA;
        CKfInterpCell<CVectorQuat> mB;
        // The group's path at the current keyframe, while the group's path
        // types' edit count stands (0: found again).
        uint32_t mPathEdits = 0;
        const CPathType* mpPath = nullptr;
    };

    CKfPathGroupDefault* mpPathGroup;
    float mDisFraction;
    CVectorQuat mDisStart;
    CKeptSegment mKept;
};
