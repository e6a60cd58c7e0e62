// The common root of every typed parameter value: a range, the current value and
// the change tracking that E-MEM learn and the keyframe timeline use to find
// out whether a value was written since they last looked.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "api/cpi/DualParam.h"
#include "api/cpi/FrameChangeFlags.h"
#include "api/cpi/ParamChangeMark.h"

// The one operation through which code that keeps values of a parameter
// elsewhere (keyframe storage) has them constrained like the parameter's own.
template <class T>
class CParamConstrainIF {
public:
    CParamConstrainIF() = default;
    CParamConstrainIF(const CParamConstrainIF&) = default;
    virtual ~CParamConstrainIF() = default;
    CParamConstrainIF& operator=(const CParamConstrainIF&) { return *this; }

    virtual T constrain(const T& v) = 0;
};

// Order of a value type as the range uses it: false below true, byte order for
// text, the type's own order otherwise (a NaN compares false both ways).
template <class T>
inline bool rangeLess(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, CBoolean>) {
        return static_cast<bool>(a) < static_cast<bool>(b);
    } else {
        return a < b;
    }
}

template <class T, class S>
class CRangedCommonBase : public S, public CParamConstrainIF<T> {
public:
    explicit CRangedCommonBase(T v) : mChange(v), mSetCount(0), mHasChanged(false), mValue(v) {}
    CRangedCommonBase() : CRangedCommonBase(T()) {}
    CRangedCommonBase(const CRangedCommonBase& o)
        : S(), CParamConstrainIF<T>(), mChange(), mSetCount(0), mHasChanged(false), mValue() {
        copy(o);
    }
    ~CRangedCommonBase() override = default;

    CRangedCommonBase& operator=(const CRangedCommonBase& o) {
        copy(o);
        return *this;
    }
    CRangedCommonBase& operator=(T v) {
        setVal(v);
        return *this;
    }

    // The change mark is the owner's and stays.
    void copy(const CRangedCommonBase& o) {
        S::operator=(o);
        storeValue(o.mValue);
        mChange = o.mChange;
        mSetCount = o.mSetCount;
        mHasChanged = o.mHasChanged;
    }

    virtual bool operator==(const CRangedCommonBase& o) const { return mValue == o.mValue; }
    virtual bool operator!=(const CRangedCommonBase& o) const { return !(mValue == o.mValue); }
    virtual operator T() const { return mValue; }

    virtual void setVal(const T& v) {
        storeValue(this->constrain(v));
        ++mSetCount;
    }
    virtual void setValWithoutConstraint(const T& v) {
        storeValue(v);
        ++mSetCount;
    }

    // Clamped into the range in force; only that set's factory default is written.
    virtual void setFactoryDefault(T v) {
        if constexpr (std::is_same_v<T, CVectorQuat>) {
            S::setFactoryDefault(v);
        } else {
            if (rangeLess(v, this->getMin())) {
                S::setFactoryDefault(this->getMin());
            } else if (rangeLess(this->getMax(), v)) {
                S::setFactoryDefault(this->getMax());
            } else {
                S::setFactoryDefault(v);
            }
        }
    }

    // Closes the current period: latches whether it saw any write.
    virtual bool setChange(T ref) {
        mHasChanged = mSetCount != 0;
        mSetCount = 0;
        mChange = ref;
        return mHasChanged;
    }
    void clrChange() {
        mHasChanged = false;
        mSetCount = 0;
    }
    virtual bool hasChanged() const { return mHasChanged; }
    // The interpolated E-MEM parameters answer false with a difference; here both
    // answers are the value.
    virtual T getChange(bool /*absolute*/) const { return mValue; }

    T getVal() const { return hcGetVal(); }
    // The plain read of the per-field hardware calculation.
    T hcGetVal() const { return mValue; }
    // Where the value sits, for a reader that asks for its line ahead.
    const void* valueAddress() const { return &mValue; }

    void setDefault(T v) requires std::is_same_v<S, CNonDualParam<T>> { S::setDefault(v); }

    uint32_t getSetCount() const { return mSetCount; }

    // The mark a change of this value sets; null: none. With a value bit,
    // the change also sets that bit among the mark's moved values.
    void setChangeMark(CParamChangeMark* mark, uint8_t value = CParamChangeMark::kNoValue) {
        if (mpChangeMark != nullptr && mark != nullptr && mark != mpChangeMark)
            CParamChangeMark::noteReplaced();
        mpChangeMark = mark;
        mMarkBit = value;
    }
    CParamChangeMark* changeMark() const { return mpChangeMark; }

    // A count every store but the field's own interpolation moves (null:
    // none), equal values too: an owner that leaves still values unvisited
    // learns from it that someone else wrote one. Bound by the field thread.
    void setOutsideStoreCount(std::atomic<uint32_t>* count) {
        mpOutsideStores.store(count, std::memory_order_release);
    }
    std::atomic<uint32_t>* outsideStoreCount() const {
        return mpOutsideStores.load(std::memory_order_relaxed);
    }

protected:
    const T& value() const { return mValue; }
    // The one store of the value: every kind of write comes here, so the
    // change mark sees them all. Bits are compared, so a store of -0 over 0
    // counts and a NaN is not taken for a change each time.
    // Inlined into the per-field E-MEM stores, which were plain
    // assignments; the marked store is apart.
    [[gnu::always_inline]] void storeValue(const T& v) {
        if (mpChangeMark != nullptr ||
            mpOutsideStores.load(std::memory_order_relaxed) != nullptr) [[unlikely]] {
            storeMarked(v);
            countOutsideStore();
        } else {
            storePlain(v);
        }
    }
    // The store of the field's interpolation of this value, which the
    // outside-store count leaves out.
    [[gnu::always_inline]] void storeFieldValue(const T& v) {
        if (mpChangeMark != nullptr) [[unlikely]]
            storeMarked(v);
        else
            storePlain(v);
    }

    T mChange;
    uint32_t mSetCount;
    bool mHasChanged;
    // The ranged numbers' wrap-around (CRangedBaseTemplate), here in the
    // padding after the flags so no parameter pays a word for it.
    bool mWrapAround = false;

private:
    void countOutsideStore() {
        if (std::atomic<uint32_t>* count = mpOutsideStores.load(std::memory_order_relaxed))
            count->fetch_add(1, std::memory_order_release);
    }
    bool differsFrom(const T& v) const {
        if constexpr (std::is_trivially_copyable_v<T>)
            return std::memcmp(&mValue, &v, sizeof(T)) != 0;
        else
            return !(mValue == v);
    }
    [[gnu::always_inline]] void storePlain(const T& v) {
        const bool differs = differsFrom(v);
        mValue = v;
        if (differs)
            CFrameChangeFlags::markAll();
    }
    void storeMarked(const T& v) {
        const bool differs = differsFrom(v);
        mValue = v;
        if (differs) {
            CFrameChangeFlags::markAll();
            if (mpChangeMark != nullptr) {
                if (mMarkBit != CParamChangeMark::kNoValue) [[unlikely]]
                    mpChangeMark->mark(mMarkBit);
                else
                    mpChangeMark->mark();
            }
        }
    }

    // In the padding after mHasChanged: the value's bit among its mark's.
    uint8_t mMarkBit = CParamChangeMark::kNoValue;
    T mValue;
    CParamChangeMark* mpChangeMark = nullptr;
    std::atomic<std::atomic<uint32_t>*> mpOutsideStores{nullptr};
};
