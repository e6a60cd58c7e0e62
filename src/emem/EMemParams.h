// What a sublevel hands its registered parameters: the learn instruction
// with its neighbouring cells, the keyframe creation objects that copy values
// into new keyframes, and the per-field interpolation record.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iosfwd>
#include <limits>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "api/cpi/ParamBaseTemplate.h"
#include "api/cpi/ParamSimpleBaseTemplate.h"
#include "emem/EMemRegOps.h"
#include "emem/Enums_fwd.h"
#include "emem/KfStorage.h"
#include "emem/MemoryCheck.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "ids/KfCellID.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"

class XMLNode;

class CKeyframe;
class CEMemSublevelStorage;
class CEMemSublevel;
class CInterpParams;
class CEMemRegOpsIF;
class CKfLearnSubOp;
struct CEMemKeptVisit;
class CKfPathGroupDefault;
class CEMemInterpRun;

// The kind of client that issued an E-MEM operation.
enum eClientType : int {};

enum eKfClipboard : int {
    kKfClipboardCut = 0,
    kKfClipboardCopy = 1,
    kKfClipboardPaste = 2,
};

// The copy interface of a registered parameter, on its register operations
// (one table, so a parameter carries one pointer for both).
class CCopyParamIF : public CEMemRegOpsIF {
public:
    // Working value into the cell.
    virtual void setCopyValue(const CKfCellID& cell) = 0;
    virtual void setCopyValue(const CKfCellID& destination, const CKfCellID& source) = 0;
    // Interpolated value into the cell.
    virtual void setCopyValue(const CKfCellID& cell, const CInterpParams& p) = 0;
    virtual void recalcDerivatives(std::list<CKeyframe*>::const_iterator first,
                                   std::list<CKeyframe*>::const_iterator last) = 0;
};

// Parameters whose path derivatives are recomputed from five consecutive
// keyframe cells (a path group's); every registered parameter is one, and
// those that step have nothing to recompute.
class CRecalcIF : public CCopyParamIF {
public:
    virtual void recalc(const CKfCellID&, const CKfCellID&, const CKfCellID&, const CKfCellID&,
                        const CKfCellID&) = 0;
};

class CKfCreation {
public:
    virtual ~CKfCreation() = default;
    virtual void createCopyKfs(CCopyParamIF& p) const = 0;
    virtual void destroyCopyKfs() = 0;
};

class CKfCreationItemBase {
public:
    explicit CKfCreationItemBase(const CKfCellID& destination) : mDestination(destination) {}
    virtual ~CKfCreationItemBase() = default;
    virtual void setCopyValue(CCopyParamIF& p) const = 0;
    const CKfCellID& getDestination() const { return mDestination; }

protected:
    CKfCellID mDestination;
};

// The new keyframe takes the working value.
class CKfCreateItemFromCWB : public CKfCreationItemBase {
public:
    using CKfCreationItemBase::CKfCreationItemBase;
    void setCopyValue(CCopyParamIF& p) const override { p.setCopyValue(mDestination); }
};

class CKfCreateItem : public CKfCreationItemBase {
public:
    using CKfCreationItemBase::CKfCreationItemBase;
    void setCopyValue(CCopyParamIF&) const override {}
};

// The new keyframe takes the value of another keyframe.
class CKfCreateItemFromKf : public CKfCreateItem {
public:
    CKfCreateItemFromKf(const CKfCellID& source, const CKfCellID& destination)
        : CKfCreateItem(destination), mSource(source) {}
    void setCopyValue(CCopyParamIF& p) const override { p.setCopyValue(mDestination, mSource); }

private:
    const CKfCellID& mSource;
};

// Creation of one keyframe from the working buffer.
class CKfImplicitCreation : public CKfCreation {
public:
    explicit CKfImplicitCreation(const CKfCellID& destination)
        : mpItem(new CKfCreateItemFromCWB(destination)) {}
    ~CKfImplicitCreation() override { delete mpItem; }
    CKfImplicitCreation(const CKfImplicitCreation&) = delete;
    CKfImplicitCreation& operator=(const CKfImplicitCreation&) = delete;

    void createCopyKfs(CCopyParamIF& p) const override {
        if (mpItem)
            mpItem->setCopyValue(p);
    }
    void destroyCopyKfs() override {
        delete mpItem;
        mpItem = nullptr;
    }

private:
    CKfCreateItemFromCWB* mpItem;
};

class CKfLearnSubOp {
public:
    enum eSubOp : int {
        kSubOpNone = 0,
        kSubOpRegisterParams = 1,
        kSubOpInitUserDefault = 2,
        kSubOpLearn = 3,
        kSubOpModify = 4,
        kSubOpCopyKfs = 5,
        kSubOpDeleteKf = 6,
        kSubOpLoadDone = 7,
        kSubOpFailed = 8,
        kSubOpClearRegister = 9,
    };
    enum eKfPosition : int {
        kKfPositionMiddle = 0,
        kKfPositionFirst = 1,
        kKfPositionLast = 2,
        kKfPositionOnly = 3,
    };

    CKfLearnSubOp(eSubOp op, const CKfCellID& current, bool firstFlag, bool keptFlag,
                  const CKfCellID& next);
    CKfLearnSubOp(const CKfLearnSubOp& o) = default;
    CKfLearnSubOp& operator=(const CKfLearnSubOp& o) = default;
    ~CKfLearnSubOp() = default;

    void setOp(eSubOp op) { mOp = op; }
    eSubOp getOp() const { return mOp; }
    bool isUndoNeeded() const { return mUndoNeeded; }
    void setUndoNeeded(bool b) { mUndoNeeded = b; }
    void setClient(eClientType c) { mClient = c; }
    eClientType getClient() const { return mClient; }
    void setDerivRecalc(bool b) { mDerivRecalc = b; }
    bool isDerivRecalcNeeded() const { return mDerivRecalc; }
    void setDerivRecalcAll(bool b) { mDerivRecalcAll = b; }
    bool isDerivRecalcAllNeeded() const { return mDerivRecalcAll; }
    bool getKeptFlag() const { return mKeptFlag; }
    void setToDefault(bool b) { mSetToDefault = b; }
    bool isSetToDefault() const { return mSetToDefault; }
    void setAbsolute(bool b) { mAbsolute = b; }
    bool isAbsoluteNeeded() const { return mAbsolute; }
    void setModAll(bool b) { mModAll = b; }
    bool isModAll() const { return mModAll; }
    void setNoLoadHeader(bool b) { mNoLoadHeader = b; }
    void setLearnHeaderDataOn(bool b) { mLearnHeaderData = b; }
    bool isLearnHeaderDataOn() const { return mLearnHeaderData; }
    void setLearnModOn(bool b) { mLearnMod = b; }
    bool isLearnModOn() const { return mLearnMod; }
    void setDiskLoad(bool b) { mDiskLoad = b; }
    bool isDiskLoadOperation() const { return mDiskLoad; }

    void setFirstReg(const CKfCellID& c) { mFirst = c; }
    const CKfCellID& getFirstReg() const { return mFirst; }
    void setPrevReg(const CKfCellID& c) { mPrev = c; }
    const CKfCellID& getPrevReg() const { return mPrev; }
    void setCurrentReg(const CKfCellID& c) { mCurrent = c; }
    const CKfCellID& getCurrentReg() const { return mCurrent; }
    void setNextReg(const CKfCellID& c) { mNext = c; }
    const CKfCellID& getNextReg() const { return mNext; }
    void setLastReg(const CKfCellID& c) { mLast = c; }
    const CKfCellID& getLastReg() const { return mLast; }
    void setDestReg(const CKfCellID& c) { mDest = c; }
    const CKfCellID& getDestReg() const { return mDest; }

    void setPrevIncomingAdjust(float v) { mPrevIn = v; }
    float getPrevIncomingAdjust() const { return mPrevIn; }
    void setPrevOutgoingAdjust(float v) { mPrevOut = v; }
    float getPrevOutgoingAdjust() const { return mPrevOut; }
    void setCurrentIncomingAdjust(float v) { mCurrentIn = v; }
    float getCurrentIncomingAdjust() const { return mCurrentIn; }
    void setCurrentOutgoingAdjust(float v) { mCurrentOut = v; }
    float getCurrentOutgoingAdjust() const { return mCurrentOut; }
    void setNextIncomingAdjust(float v) { mNextIn = v; }
    float getNextIncomingAdjust() const { return mNextIn; }
    void setNextOutgoingAdjust(float v) { mNextOut = v; }
    float getNextOutgoingAdjust() const { return mNextOut; }

    void setKfPosition(eKfPosition p) { mPosition = p; }
    eKfPosition getKfPosition() const { return mPosition; }
    bool isCurrentKfFirst() const {
        return mPosition == kKfPositionFirst || mPosition == kKfPositionOnly;
    }
    bool isCurrentKfLast() const {
        return mPosition == kKfPositionLast || mPosition == kKfPositionOnly;
    }
    bool isCurrentKfFirstAndLast() const { return mPosition == kKfPositionOnly; }

    void setModifyAllDuration(float d) { mModifyAllDuration = d; }
    float getModifyAllDuration() const { return mModifyAllDuration; }
    void setTime(float t) { mTime = t; }
    float getTime() const { return mTime; }
    void setClipboardOp(eKfClipboard op) { mClipboardOp = op; }
    eKfClipboard getClipboardOp() const { return mClipboardOp; }
    void setOriginalCutKfNum(long n) { mOriginalCutKfNum = static_cast<int32_t>(n); }
    long getOriginalCutKfNum() const { return mOriginalCutKfNum; }

    // The list does not own the keyframes.
    std::list<CKeyframe*>& getList() { return mList; }
    std::list<CKeyframe*>::iterator begin() { return mList.begin(); }
    std::list<CKeyframe*>::iterator end() { return mList.end(); }

    // Copies of the operation share the one creation object; whichever copy
    // destroys it, it is destroyed once and the others see none.
    void setCreationObj(CKfCreation* creation);
    CKfCreation* getCreationObj() const { return mpCreation ? *mpCreation : nullptr; }
    void createCopyKfs(CCopyParamIF& p) const;
    void destroyCreationObj();

    void setSublevelStorage(CEMemSublevelStorage* s) { mpSublevelStorage = s; }
    CEMemSublevelStorage* getSublevelStorage() const { return mpSublevelStorage; }
    void setSublevel(CEMemSublevel* s) { mpSublevel = s; }
    CEMemSublevel* getSublevel() const { return mpSublevel; }

private:
    eSubOp mOp;
    bool mUndoNeeded = false;
    eClientType mClient = eClientType(0);
    bool mDerivRecalc = false;
    bool mDerivRecalcAll = false;
    bool mKeptFlag;
    bool mSetToDefault = false;
    bool mAbsolute = false;
    bool mModAll = false;
    bool mNoLoadHeader = false;
    bool mLearnHeaderData = false;
    bool mLearnMod = false;
    bool mDiskLoad = false;
    CKfCellID mFirst;
    CKfCellID mPrev;
    float mPrevIn = 0.0f;
    float mPrevOut = 0.0f;
    CKfCellID mCurrent;
    float mCurrentIn = 0.0f;
    float mCurrentOut = 0.0f;
    eKfPosition mPosition = kKfPositionMiddle;
    CKfCellID mNext;
    float mNextIn = 0.0f;
    float mNextOut = 0.0f;
    float mModifyAllDuration = 0.0f;
    CKfCellID mLast;
    std::list<CKeyframe*> mList;
    std::shared_ptr<CKfCreation*> mpCreation;
    CKfCellID mDest;
    float mTime = 0.0f;
    eKfClipboard mClipboardOp = kKfClipboardCopy;
    int32_t mOriginalCutKfNum = 0;
    CEMemSublevelStorage* mpSublevelStorage = nullptr;
    CEMemSublevel* mpSublevel = nullptr;
};

// The per-field interpolation record of a sublevel: the Hermite basis of the
// keyframe fraction and the coefficients of one eased dissolve step.
class CInterpParams {
public:
    CInterpParams();

    void initEffDis(const CKfCellID& target, float startWeight, float targetWeight);
    void initEffRun(const CKfCellID& current, const CKfCellID& next);
    void computeCoefs(float t);
    void calcHermiteBasis(float t);
    bool areCurrentKfNextKfSameReg() const { return mCurrentKf.sameRegister(mNextKf); }
    bool areCurrentKfNextKfAdjacent() const { return mCurrentKf.areCellsAdjacent(mNextKf); }
    // For a value that steps at keyframes: true when this field moves nothing
    // (no interpolation, or inside an effect dissolve); the dissolve's last
    // field recalls the next keyframe on `owner`.
    bool holdsKeyframeStep(CEMemRegOpsIF& owner) const;

    float mH00;
    float mH10;
    float mH01;
    float mH11;
    float mDisCurrentCoef;
    float mDisTargetOffsetCoef;
    float mDisTargetCoef;
    bool mEffDis;
    bool mEffDisStart;
    bool mOnKeyframe;
    bool mEffDisEnd;
    float mTime;
    bool mEffRun;
    bool mNoInterp;
    CKfCellID mCurrentKf;
    CKfCellID mNextKf;
    float mFraction;
    bool mSeqFlag;
    bool mCWBRefresh;
    // Set by the sublevel for the one call that interpolates its feature.
    CEMemFieldPages mPages;
};

// How a clear-work-buffer command leaves the working values and user defaults.
enum eClearWorkBuffer : int {
    kUserDefaultsToFactoryDefaults = 0,
    kUserDefaultsToCurrentWB = 1,
    kClearWBAllLevels = 2,
    kClearWBSrcMemAllLevels = 3,
    kClearWBSrcMem = 4,
    kClearWBME = 5,
    kClearWBKeyer = 6,
    kClearWBKeyerSrcMem = 7,
    kClearWBTransformEngineTransformsOnly = 8,
    kClearWBTransformEngineAllParameters = 9,
    kClearWBResizerTransformEngineTransformsOnly = 10,
    kClearWBResizerTransformEngineAllParameters = 11,
    kClearWorkBufferSrcMemCurrToDefault = 12,
};
const char* clearWorkBufferName(eClearWorkBuffer mode);
// The clears that reach every parameter of an M/E's sublevel: the two
// user-default kinds, all levels and the M/E; not the source-memory, keyer
// or transform-engine ones.
constexpr bool isMEWideClear(eClearWorkBuffer mode) {
    return mode == kUserDefaultsToFactoryDefaults || mode == kUserDefaultsToCurrentWB ||
           mode == kClearWBAllLevels || mode == kClearWBME;
}

// What a value the field has just interpolated asks of the fields after,
// through the rest of its segment, while no store but the field's own
// reaches it and its storage's edit count stands (`CEMemInterpRun` keeps it).
struct CEMemKeptVisit {
    enum eKind : uint8_t {
        kVisit = 0,  // interpolated every field
        kSkip = 1,   // nothing to do
        kTell = 2,   // only the panels' count moves
        kPath = 3,   // a float's path: stored only when its value moves
    };
    eKind mKind = kVisit;
    // Bound to the keeper's count only now: asked again the next field.
    bool mBoundNow = false;
    // kSkip of a value wider than mBits: a saved plan taking it walks it.
    bool mWide = false;
    CParamIdentity* mpTold = nullptr;
    const CEMemSublevelStorage* mpStorage = nullptr;
    uint32_t mEdits = 0;
    // kSkip, kTell: the value's bits, by which a run's kept plans tell what
    // the value stands at.
    uint64_t mBits = 0;
    // kPath: the segment's two cells, the range, the value the field left
    // and the store of a moved value, which answers the value it leaves.
    float mA = 0.0f;
    float mOutgoing = 0.0f;
    float mB = 0.0f;
    float mIncoming = 0.0f;
    float mLo = 0.0f;
    float mHi = 0.0f;
    float mValue = 0.0f;
    const CKfPathGroupDefault* mpGroup = nullptr;
    float (*mpStore)(CEMemRegOpsIF& o, float r, bool held) = nullptr;
};

// The Hermite blend of a segment's two cells, as the interpolated floats and
// their keepers make it (the same operations, so the same bits).
[[gnu::always_inline]] inline float keptBlend(const CInterpParams& p, float a, float outgoing,
                                              float b, float incoming) {
    const float h00 = p.mH00 * a;
    const float h10 = p.mH10 * outgoing;
    const float h01 = p.mH01 * b;
    const float h11 = p.mH11 * incoming;
    return ((h00 + h10) + h01) + h11;
}

template <class T>
class CEMemOpsIF : public CRecalcIF {
public:
    virtual void ememSet(const T& v) = 0;
};

// A feature's registered parameters: every register operation goes to each
// of them in the order they were added.
class CEMemRegParamList : public CEMemRegOpsEach<CEMemRegParamList, CEMemRegOpsIF> {
public:
    void add(CEMemRegOpsIF& p) { mParams.push_back(&p); }

private:
    friend class CEMemRegOpsEach<CEMemRegParamList, CEMemRegOpsIF>;
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        for (CEMemRegOpsIF* param : mParams)
            fn(*param);
    }

    std::list<CEMemRegOpsIF*> mParams;
};

// Booleans and texts have no range: their parameter model is the simple one,
// and every assignment E-MEM makes is told to the panels.
template <class T>
constexpr bool kRegParamSimple = std::is_same_v<T, CBoolean> || std::is_same_v<T, std::string>;

template <class T, class R>
using CRegParamModel = std::conditional_t<kRegParamSimple<T>, CParamSimpleBaseTemplate<T, R>,
                                          CParamBaseTemplate<T, R> >;

// A parameter whose values are also kept per E-MEM register and keyframe (or
// once per register, for the header storages). S is the storage, R the range
// holder of the parameter model.
template <class T, class S, class R>
class CRegParamBaseTemplate : public CRegParamModel<T, R>, public CEMemOpsIF<T> {
    typedef CRegParamModel<T, R> Model;

public:
    CRegParamBaseTemplate(unsigned short pid, eCPLWritability writability, T initial)
        : Model(pid, writability, initial, "") {}
    // The copy addresses no cells until it is registered itself.
    CRegParamBaseTemplate(const CRegParamBaseTemplate& o) : Model(o), CEMemOpsIF<T>(), mStorage() {}
    ~CRegParamBaseTemplate() override = default;

    CRegParamBaseTemplate& operator=(T v) {
        Model::operator=(v);
        return *this;
    }
    // The storage keeps its own binding.
    CRegParamBaseTemplate& operator=(const CRegParamBaseTemplate& o) {
        Model::operator=(o);
        mStep.reset();
        return *this;
    }

    void ememSet(const T& v) override { this->storeValue(this->constrain(v)); }
    void ememSet(const T& v, const CEMemRegisterID& r) { storage()[r] = this->constrain(v); }
    void ememSet(const T& v, const CKfCellID& c) { storage()[c] = this->constrain(v); }
    // What a cell holds, the working value untouched.
    T getCellValue(const CKfCellID& c) const { return storage().readValue(c); }

    void interpolate(CInterpParams& p) override {
        if (!p.mNoInterp)
            stepValue(p);
        this->clrChange();
    }

    // A stepped value that holds its cell's value needs nothing more through
    // the segment but the panels' count a simple kind moves each field.
    bool keepThroughSegment(const CInterpParams& p, CEMemKeptVisit& k,
                            std::atomic<uint32_t>& outside) override {
        if constexpr (!kKeepsStep) {
            (void)p;
            (void)k;
            (void)outside;
            return false;
        } else {
            if (!bindOutsideStores(outside, k))
                return false;
            const uint32_t edits = storage().getEdits();
            if (mStep.mEdits == 0 || mStep.mEdits != edits ||
                mStep.mCell != keptCellKey(p.mCurrentKf) ||
                std::memcmp(&mStep.mValue, &this->value(), sizeof(T)) != 0 ||
                this->mSetCount != 0 || this->mHasChanged)
                return false;
            k.mKind = kRegParamSimple<T> ? CEMemKeptVisit::kTell : CEMemKeptVisit::kSkip;
            static_assert(sizeof(T) <= sizeof(k.mBits));
            std::memcpy(&k.mBits, &mStep.mValue, sizeof(T));
            k.mpTold = this;
            k.mpStorage = storage().sublevelStorage();
            k.mEdits = edits;
            return true;
        }
    }

    void learnRegister(CKfLearnSubOp& op) override {
        if constexpr (std::is_same_v<S, CKfStorage<CKfInterpCell<CVectorQuat>, CVectorQuat> >) {
            (void)op;
            reportLine(kReportError, "Error: reached CRegParamBaseTemplate<>::learnRegister()!\n");
        } else {
            learnCells(op);
        }
    }

    void recallRegister(const CKfCellID& c) override {
        this->storeValue(storage()[c]);
        told();
        // A copy/swap recall counts as an operator change for the next modify.
        if (c.getRegister().isCopySwapRegister())
            ++this->mSetCount;
        else
            this->clrChange();
    }

    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        storage().copyParamValues(from, to);
    }

    void undoRegister(const CKfCellID& c) override {
        const T t = storage()[c];
        storage()[c] = storage()[CKfCellID::mUndoReg];
        storage()[CKfCellID::mUndoReg] = t;
    }

    void undoCWB() override {
        const T t = this->value();
        this->storeValue(storage()[CKfCellID::mUndoReg]);
        storage()[CKfCellID::mUndoReg] = t;
        told();
        this->clrChange();
    }

    void clearWorkBuffer(eClearWorkBuffer mode) override {
        storage()[CKfCellID::mUndoReg] = this->value();
        if (mode == kUserDefaultsToFactoryDefaults)
            storage()[CKfCellID::mUserDefaultReg] = R::getDefault();
        else if (mode == kUserDefaultsToCurrentWB)
            storage()[CKfCellID::mUserDefaultReg] = this->value();
        else
            Model::operator=(static_cast<T>(storage()[CKfCellID::mUserDefaultReg]));
    }

    virtual void setToDefault() { Model::setToDefault(); }
    virtual void setToDefault(const CKfCellID& c) { storage()[c] = R::getDefault(); }

    void setCopyValue(const CKfCellID& c) override { storage()[c] = this->value(); }
    void setCopyValue(const CKfCellID& to, const CKfCellID& from) override {
        storage()[to] = static_cast<T>(storage()[from]);
    }
    void setCopyValue(const CKfCellID& c, const CInterpParams& p) override {
        storage()[c] = calcInterpValue(p);
    }
    void recalcDerivatives(std::list<CKeyframe*>::const_iterator,
                           std::list<CKeyframe*>::const_iterator) override {}
    // A stepped value has no path derivatives.
    void recalc(const CKfCellID&, const CKfCellID&, const CKfCellID&, const CKfCellID&,
                const CKfCellID&) override {}

    virtual void initUserDefaultRegister() = 0;

    T calcInterpValue(const CInterpParams& p) const {
        return storage().valueIn(p.mCurrentKf, p.mPages);
    }

    T& operator[](const CEMemRegisterID& r) { return storage()[r]; }
    T& operator[](const CKfCellID& c) { return storage()[c]; }
    const T& operator[](const CEMemRegisterID& r) const { return storage()[r]; }
    const T& operator[](const CKfCellID& c) const { return storage()[c]; }

    S& getStorage() { return storage(); }
    const S& getStorage() const { return storage(); }
    // The factory default of the range in force.
    T rangeFactoryDefault() const { return R::getFactoryDefault(); }

    // The range is an input of a kept walk's compare: a change of it counts
    // as a store from outside, so the next field walks the value again.
    void setMin(T v) requires(!std::is_base_of_v<CEMemDualSelectionIF, R>) {
        R::setMin(v);
        noteRangeMoved();
    }
    void setMax(T v) requires(!std::is_base_of_v<CEMemDualSelectionIF, R>) {
        R::setMax(v);
        noteRangeMoved();
    }
    void setMin1(T v) requires(std::is_base_of_v<CEMemDualSelectionIF, R>) {
        R::setMin1(v);
        noteRangeMoved();
    }
    void setMax1(T v) requires(std::is_base_of_v<CEMemDualSelectionIF, R>) {
        R::setMax1(v);
        noteRangeMoved();
    }
    void setMin2(T v) requires(std::is_base_of_v<CEMemDualSelectionIF, R>) {
        R::setMin2(v);
        noteRangeMoved();
    }
    void setMax2(T v) requires(std::is_base_of_v<CEMemDualSelectionIF, R>) {
        R::setMax2(v);
        noteRangeMoved();
    }

protected:
    void noteRangeMoved() {
        if (std::atomic<uint32_t>* count = this->outsideStoreCount())
            count->fetch_add(1, std::memory_order_release);
    }
    // Bound to the keeper's count the first time it asks; a value bound to
    // another keeper's count, or bound only now, is not kept.
    bool bindOutsideStores(std::atomic<uint32_t>& count, CEMemKeptVisit& k) {
        std::atomic<uint32_t>* const now = this->outsideStoreCount();
        if (now == &count)
            return true;
        if (now == nullptr) {
            this->setOutsideStoreCount(&count);
            k.mBoundNow = true;
        }
        return false;
    }
    // The panels see a value E-MEM assigned to a simple parameter.
    void told() {
        if constexpr (kRegParamSimple<T>)
            this->countChange();
    }
    // The stepped value of a field: the current keyframe's, or in a dissolve
    // the target's on its first and last fields.
    void stepValue(const CInterpParams& p) {
        if (!p.mEffDis)
            storeStep(p);
        else if (p.mEffDisStart || p.mEffDisEnd)
            this->storeFieldValue(storage()[p.mNextKf]);
        else
            return;
        told();
    }

    // A dual storage's user-default cell follows the range in force.
    S& storage() const {
        if constexpr (std::is_base_of_v<CEMemDualSelectionIF, R>)
            mStorage.set2Selected(this->is2Selected());
        return mStorage;
    }

    void learnCells(CKfLearnSubOp& op) {
        const CKfCellID& c = op.getCurrentReg();
        const bool unspecified = c == CKfCellID::mUnspecified;
        switch (op.getOp()) {
            case CKfLearnSubOp::kSubOpRegisterParams:
                if (op.getSublevelStorage())
                    storage().registerParam(*op.getSublevelStorage());
                break;
            case CKfLearnSubOp::kSubOpInitUserDefault:
                initUserDefaultRegister();
                break;
            case CKfLearnSubOp::kSubOpLearn:
                if (!unspecified) {
                    saveUndo(op, c);
                    storage()[c] = op.isSetToDefault()
                                       ? static_cast<T>(storage()[CKfCellID::mUserDefaultReg])
                                       : this->value();
                }
                this->clrChange();
                break;
            case CKfLearnSubOp::kSubOpModify:
                if (unspecified)
                    break;
                saveUndo(op, c);
                if (op.isModAll()) {
                    if (this->hasChanged()) {
                        if constexpr (kRegParamSimple<T>)
                            storage().modifyAllWithoutConstraint(c, this->getChange(true));
                        else
                            storage().modifyAll(c, this->getChange(true), true, *this);
                        this->clrChange();
                    }
                } else if (this->setChange(storage()[c])) {
                    storage()[c] = this->value();
                }
                break;
            case CKfLearnSubOp::kSubOpCopyKfs:
                if (!unspecified)
                    saveUndo(op, c);
                op.createCopyKfs(*this);
                break;
            case CKfLearnSubOp::kSubOpDeleteKf:
            case CKfLearnSubOp::kSubOpFailed:
            case CKfLearnSubOp::kSubOpClearRegister:
                this->clrChange();
                break;
            default:
                break;
        }
    }

    void saveUndo(const CKfLearnSubOp& op, const CKfCellID& c) {
        if (op.isUndoNeeded())
            storage()[CKfCellID::mUndoReg] = static_cast<T>(storage()[c]);
    }

    mutable S mStorage;

private:
    // Keyframe storages count their edits; header storages and texts are
    // read as ever.
    static constexpr bool kKeepsStep = [] {
        if constexpr (requires(const S& s, const CKfCellID& c, const CEMemFieldPages& pages) {
                          s.getEdits();
                          s.findCell(c, pages);
                      })
            return std::is_trivially_copyable_v<T> && !S::kInterpCells;
        else
            return false;
    }();

    // The current keyframe's value as read when the field came to that
    // cell, kept while the cell and the storage's edit count stand (a cell
    // write, a page edit, a load or a recall moves the count); an equal
    // value is not stored again, which leaves the value and its mark as a
    // store would. A missing page or the user-default register is read
    // as ever, which counts and tells the miss.
    void storeStep(const CInterpParams& p) {
        if constexpr (kKeepsStep) {
            const uint32_t edits = storage().getEdits();
            const uint32_t key = keptCellKey(p.mCurrentKf);
            if (edits != mStep.mEdits || key != mStep.mCell) [[unlikely]] {
                const auto* cell =
                    edits == 0 ? nullptr : storage().findCell(p.mCurrentKf, p.mPages);
                if (cell == nullptr) {
                    mStep.mEdits = 0;
                    this->storeFieldValue(calcInterpValue(p));
                    return;
                }
                mStep.mEdits = edits;
                mStep.mCell = key;
                mStep.mValue = cellValue(*cell);
            }
            if (std::memcmp(&mStep.mValue, &this->value(), sizeof(T)) != 0)
                this->storeFieldValue(mStep.mValue);
        } else {
            this->storeFieldValue(calcInterpValue(p));
        }
    }

    struct CKeptStep {
        uint32_t mEdits = 0;  // 0: nothing kept
        uint32_t mCell = 0;
        T mValue{};
        void reset() { mEdits = 0; }
    };
    struct CNoKeptStep {
        void reset() {}
    };
    [[no_unique_address]] std::conditional_t<kKeepsStep, CKeptStep, CNoKeptStep> mStep;
};

// What the register-file and copy/swap elements ask of a registered parameter.
class CRegParamFileIF {
public:
    virtual ~CRegParamFileIF() = default;
    virtual bool streamOut(std::iostream& s, CRegisterParamsSystemInfo& info) = 0;
    // False when the text holds no value of the parameter; nothing is stored.
    virtual bool streamIn(std::iostream& s, CRegisterParamsSystemInfo& info) = 0;
    virtual bool valueIsFactoryDefault(CRegisterParamsSystemInfo& info) = 0;
    virtual void setToCurrentFactoryDefault(CRegisterParamsSystemInfo& info) = 0;
    // Whether the record addresses a value of this parameter at all.
    virtual bool addressesValue(CRegisterParamsSystemInfo& info) = 0;
    virtual const std::string& getFileTag() const = 0;
    virtual eCPLDataType getFileDataType() const = 0;
};

// Value texts of the register files: numbers as the stream writes them,
// booleans as words, texts between double quotes with their own double quotes
// escaped. A parse takes the whole text and is false when it holds no value.
void regParamPrint(std::ostream& s, const CBoolean& v);
void regParamPrint(std::ostream& s, const std::string& v);
// Floats with every digit that tells them apart, so they read back bit for bit.
template <class T>
void regParamPrint(std::ostream& s, const T& v) {
    if constexpr (std::is_floating_point_v<T>) {
        const std::streamsize old = s.precision(std::numeric_limits<T>::max_digits10);
        s << v;
        s.precision(old);
    } else {
        s << v;
    }
}
bool regParamParse(std::istream& s, CBoolean& out);
bool regParamParse(std::istream& s, std::string& out);
template <class T>
bool regParamParse(std::istream& s, T& out) {
    if constexpr (std::is_integral_v<T>) {
        using W = typename ranged::Width<T>::type;
        long long v = 0;
        if (!(s >> v) || v < std::numeric_limits<W>::min() || v > std::numeric_limits<W>::max())
            return false;
        out = static_cast<T>(v);
    } else {
        T v{};
        // A value that is no finite number is no value of a parameter.
        if (!(s >> v))
            return false;
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(v))
                return false;
        out = v;
    }
    s >> std::ws;
    return s.eof();
}

// Writes a registered parameter's element unless its value is the factory
// default (or evenAtDefault asks for it); reads it back, or the factory default when it is missing.
// A text that holds no value is reported and the value kept.
void writeRegParamElement(XMLNode& node, const char* element, CRegParamFileIF& p,
                          bool evenAtDefault = false);
void readRegParamElement(XMLNode& node, const char* element, CRegParamFileIF& p);
// The text of an element already found, read as readRegParamElement reads.
void readRegParamValue(XMLNode& node, const char* element, CRegParamFileIF& p,
                       const std::string& value);

// The file operations on the value a register file record addresses: the
// working value for copy/swap, else the record's cell (for the header kinds
// only with the first keyframe).
template <class Base>
class CRegParamFileOps : public Base, public CRegParamFileIF {
public:
    typedef std::remove_cv_t<std::remove_reference_t<decltype(std::declval<Base&>().getVal())> > T;

    using Base::Base;
    using Base::operator=;
    using Base::valueIsFactoryDefault;

    bool addressesValue(CRegisterParamsSystemInfo& info) override { return read(info) != nullptr; }
    bool valueIsFactoryDefault(CRegisterParamsSystemInfo& info) override {
        const T* v = read(info);
        return !v || *v == this->rangeFactoryDefault();
    }
    void setToCurrentFactoryDefault(CRegisterParamsSystemInfo& info) override {
        assign(info, this->rangeFactoryDefault());
    }
    bool streamOut(std::iostream& s, CRegisterParamsSystemInfo& info) override {
        const T* v = read(info);
        if (!v)
            return false;
        regParamPrint(s, *v);
        return true;
    }
    bool streamIn(std::iostream& s, CRegisterParamsSystemInfo& info) override {
        T read{};
        if (!addressed(info) || !regParamParse(s, read))
            return false;
        assign(info, this->legalOrDefault(read));
        return true;
    }
    const std::string& getFileTag() const override { return this->getTag(); }
    eCPLDataType getFileDataType() const override { return this->getDataType(); }

protected:
    // Header values travel with the first keyframe of a register only.
    virtual bool keyframeCarriesValue(CRegisterParamsSystemInfo&) { return true; }

    const T* addressed(CRegisterParamsSystemInfo& info) {
        if (info.isUseCWB())
            return &this->value();
        // A parameter no sublevel has bound has no register values to
        // read or write.
        if (!keyframeCarriesValue(info) || !this->storage().isRegistered())
            return nullptr;
        return &this->storage()[info.getRegisterNumber()];
    }
    // What a save reads: the cell's read moves no edit count, so what the
    // field keeps of the cells stands through it.
    const T* read(CRegisterParamsSystemInfo& info) {
        if (info.isUseCWB())
            return &this->value();
        if (!keyframeCarriesValue(info) || !this->storage().isRegistered())
            return nullptr;
        return &this->storage().readValue(info.getRegisterNumber());
    }
    // The working value goes through the parameter's one store.
    void assign(CRegisterParamsSystemInfo& info, const T& v) {
        if (info.isUseCWB())
            this->storeValue(v);
        else if (keyframeCarriesValue(info) && this->storage().isRegistered())
            this->storage()[info.getRegisterNumber()] = v;
    }
};

// The header behaviour over a registered base: one value per register,
// learned only with the header data, shown for the register whose keyframe
// is current whether or not the timeline has keyframes.
template <class Base>
class CRegParamHdrOps : public Base {
public:
    typedef std::remove_cv_t<std::remove_reference_t<decltype(std::declval<Base&>().getVal())> > T;

    using Base::Base;
    using Base::operator=;

    void interpolate(CInterpParams& p) override {
        this->stepValue(p);
        this->clrChange();
    }
    // A header value is read again each field.
    bool keepThroughSegment(const CInterpParams&, CEMemKeptVisit&,
                            std::atomic<uint32_t>&) override {
        return false;
    }

    void learnRegister(CKfLearnSubOp& op) override {
        auto& s = this->storage();
        const CKfCellID& c = op.getCurrentReg();
        const bool specified = c != CKfCellID::mUnspecified;
        switch (op.getOp()) {
            case CKfLearnSubOp::kSubOpLearn:
                if (specified && op.isLearnHeaderDataOn()) {
                    this->saveUndo(op, c);
                    s[c] = op.isSetToDefault() ? static_cast<T>(s[CKfCellID::mUserDefaultReg])
                                               : this->value();
                }
                this->clrChange();
                break;
            case CKfLearnSubOp::kSubOpModify:
                if (!specified)
                    break;
                this->saveUndo(op, c);
                if (!op.isModAll() && this->setChange(s[c]))
                    s[c] = this->value();
                break;
            case CKfLearnSubOp::kSubOpCopyKfs:
                if (!specified)
                    break;
                this->saveUndo(op, c);
                s[op.getDestReg()] = static_cast<T>(s[c]);
                break;
            default:
                this->learnCells(op);
                break;
        }
    }
};

template <class T, class S, class R>
class CRegParamHdrBaseTemplate : public CRegParamHdrOps<CRegParamBaseTemplate<T, S, R> > {
public:
    using CRegParamHdrOps<CRegParamBaseTemplate<T, S, R> >::CRegParamHdrOps;
    using CRegParamHdrOps<CRegParamBaseTemplate<T, S, R> >::operator=;
    void initUserDefaultRegister() override {}
};

// Every register of a two-set header parameter starts at the range default
// (the user default's cell of the set in force).
template <class P>
void fillHeaderRegisters(P& p) {
    for (uint32_t r = 0; r < CEMemRegisterID::kLastEntry; ++r)
        p[CEMemRegisterID(r)] = p.getDefault();
}

// The ranged registered parameters: the constructor sets the range.
template <class Base>
class CRegParamRangedTemplate : public CRegParamFileOps<Base> {
public:
    typedef typename CRegParamFileOps<Base>::T T;

    CRegParamRangedTemplate(unsigned short pid, eCPLWritability writability, T def, T lo, T hi)
        : CRegParamFileOps<Base>(pid, writability, def) {
        this->setMin(lo);
        this->setMax(hi);
        this->setDefault(def);
    }
    using CRegParamFileOps<Base>::operator=;

    void setFactoryDefault(T v) override { this->mFactoryDefault = v; }
    T getFactoryDefault() const { return this->mFactoryDefault; }
    void initUserDefaultRegister() override {
        this->storage()[CKfCellID::mUserDefaultReg] = this->getDefault();
    }
};

// One value per register keyframe (or, over the header storage, per register).
template <class T, class S>
class CRegParamTemplate
    : public CRegParamRangedTemplate<CRegParamBaseTemplate<T, S, CNonDualParam<T> > > {
    typedef CRegParamRangedTemplate<CRegParamBaseTemplate<T, S, CNonDualParam<T> > > Base;

public:
    CRegParamTemplate(unsigned short pid, eCPLWritability writability, T def, T lo, T hi)
        : Base(pid, writability, def, lo, hi) {
        this->setFactoryDefault(def);
    }
    using Base::operator=;
    static constexpr const char* kElementName = "RegParam";
};

// One value per register, every register starting at the range default.
template <class T>
class CRegParamHdrTemplate
    : public CRegParamRangedTemplate<
          CRegParamHdrBaseTemplate<T, CKfStorageHdr<T>, CNonDualParam<T> > > {
    typedef CRegParamRangedTemplate<
        CRegParamHdrBaseTemplate<T, CKfStorageHdr<T>, CNonDualParam<T> > >
        Base;

public:
    CRegParamHdrTemplate(unsigned short pid, eCPLWritability writability, T def, T lo, T hi)
        : Base(pid, writability, def, lo, hi) {
        CRangedCommonBase<T, CNonDualParam<T> >::setFactoryDefault(def);
        // Every register starts at the range default.
        this->storage().fill(this->getDefault());
    }
    // A copy starts from the defaults, as a new parameter does.
    CRegParamHdrTemplate(const CRegParamHdrTemplate& o) : Base(o) {
        this->storage().fill(this->getDefault());
    }
    using Base::operator=;
    static constexpr const char* kElementName = "RegHdr";

protected:
    bool keyframeCarriesValue(CRegisterParamsSystemInfo& info) override {
        return info.isFirstKeyframe();
    }
};

// Booleans and texts kept per register keyframe, per register or in two sets.
template <class T, class S, class R>
class CRegParamSimpleBase : public CRegParamFileOps<CRegParamBaseTemplate<T, S, R> > {
public:
    using CRegParamFileOps<CRegParamBaseTemplate<T, S, R> >::CRegParamFileOps;
    using CRegParamFileOps<CRegParamBaseTemplate<T, S, R> >::operator=;
    void initUserDefaultRegister() override {
        this->storage()[CKfCellID::mUserDefaultReg] = this->getDefault();
    }
};

template <class T, class S>
class CRegParamSimple : public CRegParamSimpleBase<T, S, CNonDualParam<T> > {
    typedef CRegParamSimpleBase<T, S, CNonDualParam<T> > Base;

public:
    CRegParamSimple(unsigned short pid, eCPLWritability writability, T def)
        : Base(pid, writability, def) {
        this->mDefault = def;
        setFactoryDefault(def);
    }
    using Base::operator=;
    // Stored as given: a boolean or text has no range to hold it to.
    void setFactoryDefault(T v) { this->mFactoryDefault = v; }
    T getFactoryDefault() const { return this->mFactoryDefault; }
    static constexpr const char* kElementName = "RegParam";
};

// Booleans and texts kept once per register.
template <class T, class S, class R>
class CRegParamHdrSimpleBase : public CRegParamHdrOps<CRegParamSimpleBase<T, S, R> > {
    typedef CRegParamHdrOps<CRegParamSimpleBase<T, S, R> > Base;

public:
    using Base::Base;
    using Base::learnRegister;
    using Base::operator=;

    void learnRegister(CEMemRegisterID& r) { this->storage()[r] = this->value(); }
    T getRegisterValue(CEMemRegisterID& r) { return this->storage()[r]; }
};

template <class T>
class CRegParamHdrSimple : public CRegParamHdrSimpleBase<T, CKfStorageHdr<T>, CNonDualParam<T> > {
    typedef CRegParamHdrSimpleBase<T, CKfStorageHdr<T>, CNonDualParam<T> > Base;

public:
    CRegParamHdrSimple(unsigned short pid, eCPLWritability writability, T def)
        : Base(pid, writability, def) {
        this->mDefault = def;
        setFactoryDefault(def);
        // Every register starts at the default.
        this->storage().fill(this->getDefault());
    }
    CRegParamHdrSimple(const CRegParamHdrSimple& o) : Base(o) {
        this->storage().fill(this->getDefault());
    }
    using Base::operator=;
    void setFactoryDefault(T v) { this->mFactoryDefault = v; }
    T getFactoryDefault() const { return this->mFactoryDefault; }
    static constexpr const char* kElementName = "RegHdr";

protected:
    bool keyframeCarriesValue(CRegisterParamsSystemInfo& info) override {
        return info.isFirstKeyframe();
    }
};

// A set's factory default held to that set's limits, with a console line
// when it is moved.
template <class T>
T dualFactoryDefaultInRange(T v, T lo, T hi) {
    if (rangeLess(v, lo)) {
        std::printf("Setting factory default to minimum value!\n");
        return lo;
    }
    if (rangeLess(hi, v)) {
        std::printf("Setting factory default to maximum value!\n");
        return hi;
    }
    return v;
}

// The selection and factory defaults of the two-set kinds.
template <class Base>
class CDualSetsOps : public Base {
public:
    typedef std::remove_cv_t<std::remove_reference_t<decltype(std::declval<Base&>().getVal())> > T;

    using Base::Base;
    using Base::operator=;

    // The range and the user default follow the same set.
    void set2Selected(bool second) {
        const bool moved = second != CDualParam<T>::is2Selected();
        CDualParam<T>::set2Selected(second);
        this->getStorage().set2Selected(second);
        if (moved)
            this->noteRangeMoved();
    }
    void setFactoryDefault(T v) override { CDualParam<T>::setFactoryDefault(v); }
    void setFactoryDefault1(T v) {
        this->mFactoryDefault1 = dualFactoryDefaultInRange(v, this->mMin1, this->mMax1);
    }
    void setFactoryDefault2(T v) {
        this->mFactoryDefault2 = dualFactoryDefaultInRange(v, this->mMin2, this->mMax2);
    }
    T getUserDefault1() { return this->getStorage().getUserDefault1(); }
    T getUserDefault2() { return this->getStorage().getUserDefault2(); }
};

// The two-set defaults of the simple dual kinds.
template <class Base>
class CDualRegParamSimpleSets : public CDualSetsOps<Base> {
public:
    typedef typename CDualSetsOps<Base>::T T;

    CDualRegParamSimpleSets(unsigned short pid, eCPLWritability writability, T def1, T def2)
        : CDualSetsOps<Base>(pid, writability, def1) {
        this->mDefault1 = def1;
        this->setFactoryDefault1(def1);
        this->mDefault2 = def2;
        this->setFactoryDefault2(def2);
    }
    using CDualSetsOps<Base>::operator=;
};

// The two ranges of the numeric dual kinds; both user defaults start at
// their factory defaults.
template <class Base>
class CDualRegParamRangedSets : public CDualSetsOps<Base> {
public:
    typedef typename CDualSetsOps<Base>::T T;

    CDualRegParamRangedSets(unsigned short pid, eCPLWritability writability, T def1, T lo1, T hi1,
                            T def2, T lo2, T hi2)
        : CDualSetsOps<Base>(pid, writability, def1) {
        this->setMin1(lo1);
        this->setMax1(hi1);
        this->setDefault1(def1);
        this->setFactoryDefault1(def1);
        this->setMin2(lo2);
        this->setMax2(hi2);
        this->setDefault2(def2);
        this->setFactoryDefault2(def2);
    }
    using CDualSetsOps<Base>::operator=;

    void initUserDefaultRegister() override {
        auto& s = this->getStorage();
        s.setUserDefault1(this->mFactoryDefault1);
        s.setUserDefault2(this->mFactoryDefault2);
    }
};

template <class T, class S>
class CDualRegParamTemplate
    : public CDualRegParamRangedSets<CRegParamBaseTemplate<T, S, CDualParam<T> > > {
public:
    using CDualRegParamRangedSets<
        CRegParamBaseTemplate<T, S, CDualParam<T> > >::CDualRegParamRangedSets;
    using CDualRegParamRangedSets<CRegParamBaseTemplate<T, S, CDualParam<T> > >::operator=;
};

template <class T>
class CDualRegParamHdrTemplate
    : public CDualRegParamRangedSets<
          CRegParamHdrBaseTemplate<T, CDualKfStorageHdr<T>, CDualParam<T> > > {
    typedef CDualRegParamRangedSets<
        CRegParamHdrBaseTemplate<T, CDualKfStorageHdr<T>, CDualParam<T> > >
        Base;

public:
    CDualRegParamHdrTemplate(unsigned short pid, eCPLWritability writability, T def1, T lo1, T hi1,
                             T def2, T lo2, T hi2)
        : Base(pid, writability, def1, lo1, hi1, def2, lo2, hi2) {
        fillHeaderRegisters(*this);
    }
    using Base::operator=;
};

// A two-set header value in screen units, with its own register file element.
class CDualRegParamScreenUnitHdr : public CRegParamFileOps<CDualRegParamHdrTemplate<float> > {
public:
    CDualRegParamScreenUnitHdr(unsigned short pid, float def1, float lo1, float hi1, float def2,
                               float lo2, float hi2)
        : CRegParamFileOps(pid, kCPLWritable, def1, lo1, hi1, def2, lo2, hi2) {
        mDataType = kCplScreenUnit;
    }
    using CRegParamFileOps::operator=;
    static constexpr const char* kElementName = "RegHdrScreenUnit";

protected:
    bool keyframeCarriesValue(CRegisterParamsSystemInfo& info) override {
        return info.isFirstKeyframe();
    }
};

template <class T, class S>
class CDualRegParamSimple
    : public CDualRegParamSimpleSets<CRegParamSimpleBase<T, S, CDualParam<T> > > {
    typedef CDualRegParamSimpleSets<CRegParamSimpleBase<T, S, CDualParam<T> > > Base;

public:
    using Base::Base;
    using Base::operator=;
    static constexpr const char* kElementName = "RegParam";
};

template <class T>
class CDualRegParamHdrSimple
    : public CDualRegParamSimpleSets<
          CRegParamHdrSimpleBase<T, CDualKfStorageHdr<T>, CDualParam<T> > > {
    typedef CDualRegParamSimpleSets<
        CRegParamHdrSimpleBase<T, CDualKfStorageHdr<T>, CDualParam<T> > >
        Base;

public:
    CDualRegParamHdrSimple(unsigned short pid, eCPLWritability writability, T def1, T def2)
        : Base(pid, writability, def1, def2) {
        fillHeaderRegisters(*this);
    }
    using Base::operator=;
    static constexpr const char* kElementName = "RegHdr";
};

// The memory check's cell count a registered parameter feeds, by its
// storage; header and two-set storages keep no keyframe cells.
template <class S>
inline constexpr CMemoryCheck::eCellCount kMemCellsOf = CMemoryCheck::kCellsNone;
#define VFRAME_MEM_CELLS(Cell, T, kind)                                           \
    template <>                                                                   \
    inline constexpr CMemoryCheck::eCellCount kMemCellsOf<CKfStorage<Cell, T> > = \
        CMemoryCheck::kind
VFRAME_MEM_CELLS(CKfCell<float>, float, kCellsFloat);
VFRAME_MEM_CELLS(CKfCell<short>, short, kCellsInt16);
VFRAME_MEM_CELLS(CKfCell<unsigned short>, unsigned short, kCellsUInt16);
VFRAME_MEM_CELLS(CKfCell<long>, long, kCellsInt32);
VFRAME_MEM_CELLS(CKfCell<unsigned long>, unsigned long, kCellsUInt32);
VFRAME_MEM_CELLS(CKfCell<CBoolean>, CBoolean, kCellsBool);
VFRAME_MEM_CELLS(CKfCell<std::string>, std::string, kCellsString);
VFRAME_MEM_CELLS(CKfInterpCell<float>, float, kCellsInterpFloat);
VFRAME_MEM_CELLS(CKfInterpCell<CVectorQuat>, CVectorQuat, kCellsInterpVectorQuat);
#undef VFRAME_MEM_CELLS
#define VFRAME_COUNT_REG_PARAM()                                                              \
    CMemoryCheck::incParamCount(kMemCellsOf<std::remove_cvref_t<decltype(this->storage())> >, \
                                sizeof(*this))

// Texts that features keep per register keyframe or per register.
template <class Base>
class CRegParamStringKind : public Base {
public:
    CRegParamStringKind(unsigned short pid, std::string def) : Base(pid, kCPLWritable, def) {
        this->mDataType = kCplString;
        VFRAME_COUNT_REG_PARAM();
    }
    using Base::operator=;
    // A text already taken from a file.
    virtual void setToCurrentFileValue(std::string text, CRegisterParamsSystemInfo& info) {
        this->assign(info, text);
    }
};

class CRegParamString
    : public CRegParamStringKind<
          CRegParamSimple<std::string, CKfStorage<CKfCell<std::string>, std::string> > > {
public:
    using CRegParamStringKind::CRegParamStringKind;
    using CRegParamStringKind::operator=;
    static constexpr const char* kElementName = "RegStr";
};

class CRegParamStringHdr : public CRegParamStringKind<CRegParamHdrSimple<std::string> > {
public:
    using CRegParamStringKind::CRegParamStringKind;
    using CRegParamStringKind::operator=;
    static constexpr const char* kElementName = "RegHdrStr";
};

// The typed leaves features declare: a data type code, an optional tag,
// wrap-around for states and angles, and one count in the memory check.
template <class Base, eCPLDataType kType, bool kWraps = false>
class CRegParamTyped : public Base {
public:
    typedef typename Base::T T;

    CRegParamTyped(unsigned short pid, T def, T lo, T hi, const char* tag = nullptr)
        : CRegParamTyped(pid, kCPLWritable, def, lo, hi, tag) {}
    CRegParamTyped(unsigned short pid, eCPLWritability writability, T def, T lo, T hi,
                   const char* tag = nullptr)
        : Base(pid, writability, def, lo, hi) {
        if (tag)
            this->getTag() = tag;
        this->mDataType = kType;
        if (kWraps)
            this->setWrapAround(true);
        VFRAME_COUNT_REG_PARAM();
    }
    // A copy is not counted again.
    CRegParamTyped(const CRegParamTyped& o) : Base(o) {}
    CRegParamTyped& operator=(T v) {
        Base::operator=(v);
        return *this;
    }
    CRegParamTyped& operator=(const CRegParamTyped& o) {
        Base::operator=(o);
        return *this;
    }
};

template <class T>
using CRegParamKf = CRegParamTemplate<T, CKfStorage<CKfCell<T>, T> >;

typedef CRegParamTyped<CRegParamKf<float>, kCplFloat> CRegParamFloat;
typedef CRegParamTyped<CRegParamKf<float>, kCplPercent> CRegParamPercent;
typedef CRegParamTyped<CRegParamKf<float>, kCplIRE> CRegParamIRE;
typedef CRegParamTyped<CRegParamKf<short>, kCplInt16> CRegParamInt16;
typedef CRegParamTyped<CRegParamKf<short>, kCplState, true> CRegParamState;
typedef CRegParamTyped<CRegParamKf<unsigned short>, kCplUInt16> CRegParamUInt16;
typedef CRegParamTyped<CRegParamKf<unsigned short>, kCplUInt16> CRegParamSourceID;
typedef CRegParamTyped<CRegParamKf<unsigned long>, kCplUInt32> CRegParamUInt32;
typedef CRegParamTyped<CRegParamHdrTemplate<float>, kCplFloat> CRegParamFloatHdr;
typedef CRegParamTyped<CRegParamHdrTemplate<float>, kCplPercent> CRegParamPercentHdr;
typedef CRegParamTyped<CRegParamHdrTemplate<float>, kCplDegree, true> CRegParamDegreeHdr;
typedef CRegParamTyped<CRegParamHdrTemplate<short>, kCplInt16> CRegParamInt16Hdr;
typedef CRegParamTyped<CRegParamHdrTemplate<short>, kCplState, true> CRegParamStateHdr;
typedef CRegParamTyped<CRegParamHdrTemplate<unsigned short>, kCplUInt16> CRegParamUInt16Hdr;
typedef CRegParamTyped<CRegParamHdrTemplate<unsigned long>, kCplUInt32> CRegParamUInt32Hdr;

// Booleans per register keyframe or per register.
template <class Base>
class CRegParamBoolKind : public Base {
public:
    CRegParamBoolKind(unsigned short pid, bool def, const char* tag = nullptr)
        : CRegParamBoolKind(pid, kCPLWritable, def, tag) {}
    CRegParamBoolKind(unsigned short pid, eCPLWritability writability, bool def,
                      const char* tag = nullptr)
        : Base(pid, writability, CBoolean(def)) {
        if (tag)
            this->getTag() = tag;
        this->mDataType = kCplBool;
        VFRAME_COUNT_REG_PARAM();
    }
    CRegParamBoolKind(const CRegParamBoolKind& o) : Base(o) {}
    CRegParamBoolKind& operator=(bool v) {
        Base::operator=(CBoolean(v));
        return *this;
    }
    CRegParamBoolKind& operator=(const CRegParamBoolKind& o) {
        Base::operator=(o);
        return *this;
    }
    bool getBoolVal() const { return static_cast<bool>(this->getVal()); }
};

typedef CRegParamBoolKind<CRegParamSimple<CBoolean, CKfStorage<CKfCell<CBoolean>, CBoolean> > >
    CRegParamBool;
typedef CRegParamBoolKind<CRegParamHdrSimple<CBoolean> > CRegParamBoolHdr;

// A duration kept per register whose seconds:frames part follows its value.
class CRegSecFrames : public CRegParamFloatHdr, public CSecFrames {
public:
    CRegSecFrames(unsigned short pid, float def, float lo, float hi)
        : CRegSecFrames(pid, kCPLWritable, def, lo, hi) {}
    CRegSecFrames(unsigned short pid, eCPLWritability writability, float def, float lo, float hi)
        : CRegParamFloatHdr(pid, writability, def, lo, hi), CSecFrames(def) {}

    void setDurationInSeconds(float seconds) {
        CSecFrames::setDurationInSeconds(seconds);
        storeValue(seconds);
    }
    short setAbs(CPISetData& msg) override { return resync(CRegParamFloatHdr::setAbs(msg)); }
    short setRel(CPISetData& msg) override { return resync(CRegParamFloatHdr::setRel(msg)); }
    short setDetent(CPISetData& msg) override { return resync(CRegParamFloatHdr::setDetent(msg)); }
    short setToFactoryDefault(CPISetData& msg) override {
        return resync(CRegParamFloatHdr::setToFactoryDefault(msg));
    }
    short setToggle(CPISetData& msg) override { return resync(CRegParamFloatHdr::setToggle(msg)); }
    void interpolate(CInterpParams& p) override {
        CRegParamFloatHdr::interpolate(p);
        resync();
    }
    void undoCWB() override {
        CRegParamFloatHdr::undoCWB();
        resync();
    }
    void setToDefault() override {
        CRegParamFloatHdr::setToDefault();
        resync();
    }
    using CRegParamFloatHdr::setToDefault;
    CRegSecFrames& operator=(float v) {
        CRegParamFloatHdr::operator=(v);
        resync();
        return *this;
    }
    using CRegParamFloatHdr::recallRegister;
    void recallRegister(unsigned short reg) {
        CRegParamFloatHdr::recallRegister(CKfCellID(reg, 0));
        resync();
    }

private:
    short resync(short result = 0) {
        setDurationInSeconds(value());
        return result;
    }
};

// The elements of the registered parameters, named by each kind.
template <class P>
concept CRegParamElementKind = std::is_base_of_v<CRegParamFileIF, P> && requires {
    P::kElementName;
};

template <CRegParamElementKind P>
XMLNode& operator<<(XMLNode& node, P& p) {
    writeRegParamElement(node, P::kElementName, p);
    return node;
}
template <CRegParamElementKind P>
XMLNode& operator>>(XMLNode& node, P& p) {
    readRegParamElement(node, P::kElementName, p);
    return node;
}
