// Ranges of typed parameters: one set of minimum, maximum, default and factory
// default, or two sets with a selection. Nothing here checks one value against
// another; constraining is done by the layers above.
#pragma once

#include <string>

#include "api/cpi/Boolean.h"
#include "api/cpi/FrameChangeFlags.h"
#include "api/cpi/VectorQuat.h"

// Construction value of a range field: 0 for numbers, false, empty text, and
// the identity for a quaternion (its default constructor).
template <class T>
inline T rangeZero() {
    return T();
}

template <class T>
class CNonDualParam {
public:
    CNonDualParam()
        : mMin(rangeZero<T>()),
          mMax(rangeZero<T>()),
          mDefault(rangeZero<T>()),
          mFactoryDefault(rangeZero<T>()) {}

    void setMin(T v) { mMin = v; }
    void setMax(T v) { mMax = v; }
    void setDefault(T v) { mDefault = v; }
    void setFactoryDefault(T v) { mFactoryDefault = v; }

    T getMin() const { return mMin; }
    T getMax() const { return mMax; }
    T getDefault() const { return mDefault; }
    T getFactoryDefault() const { return mFactoryDefault; }

protected:
    T mMin;
    T mMax;
    T mDefault;
    T mFactoryDefault;
};

class CEMemDualSelectionIF {
public:
    CEMemDualSelectionIF() = default;
    CEMemDualSelectionIF(const CEMemDualSelectionIF&) = default;
    virtual ~CEMemDualSelectionIF() = default;
    CEMemDualSelectionIF& operator=(const CEMemDualSelectionIF&) { return *this; }

    virtual bool is2Selected() const = 0;
};

template <class T>
class CDualParam : public CEMemDualSelectionIF {
public:
    // Every owner fills all eight values; zero is only a safe start.
    CDualParam()
        : m2Selected(false),
          mMin1(rangeZero<T>()),
          mMax1(rangeZero<T>()),
          mDefault1(rangeZero<T>()),
          mMin2(rangeZero<T>()),
          mMax2(rangeZero<T>()),
          mDefault2(rangeZero<T>()),
          mFactoryDefault1(rangeZero<T>()),
          mFactoryDefault2(rangeZero<T>()) {}
    CDualParam(const CDualParam&) = default;
    CDualParam& operator=(const CDualParam&) = default;
    ~CDualParam() override = default;

    // The range a reading scales by: a switch is a change the field's
    // readers see, as a store is.
    void set2Selected(bool b) {
        if (m2Selected == b)
            return;
        m2Selected = b;
        CFrameChangeFlags::markAll();
    }
    bool is2Selected() const override { return m2Selected; }

    T getMin() const { return m2Selected ? mMin2 : mMin1; }
    T getMax() const { return m2Selected ? mMax2 : mMax1; }
    T getDefault() const { return m2Selected ? mDefault2 : mDefault1; }
    T getFactoryDefault() const { return m2Selected ? mFactoryDefault2 : mFactoryDefault1; }
    void setFactoryDefault(T v) {
        if (m2Selected) {
            mFactoryDefault2 = v;
        } else {
            mFactoryDefault1 = v;
        }
    }

    void setMin1(T v) { mMin1 = v; }
    void setMin2(T v) { mMin2 = v; }
    void setMax1(T v) { mMax1 = v; }
    void setMax2(T v) { mMax2 = v; }
    void setDefault1(T v) { mDefault1 = v; }
    void setDefault2(T v) { mDefault2 = v; }
    void setFactoryDefault1(T v) { mFactoryDefault1 = v; }
    void setFactoryDefault2(T v) { mFactoryDefault2 = v; }

    T getMin1() const { return mMin1; }
    T getMin2() const { return mMin2; }
    T getMax1() const { return mMax1; }
    T getMax2() const { return mMax2; }
    T getDefault1() const { return mDefault1; }
    T getDefault2() const { return mDefault2; }
    T getFactoryDefault1() const { return mFactoryDefault1; }
    T getFactoryDefault2() const { return mFactoryDefault2; }

protected:
    bool m2Selected;
    T mMin1;
    T mMax1;
    T mDefault1;
    T mMin2;
    T mMax2;
    T mDefault2;
    T mFactoryDefault1;
    T mFactoryDefault2;
};
