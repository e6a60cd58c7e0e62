// The two numeric parameter templates every concrete numeric type derives
// from: they say which constructor value becomes the value, minimum, maximum,
// default and factory default, for one range or for two, and let features
// move the factory default at run time without clamping.
#pragma once

#include "api/cpi/ParamBaseTemplate.h"

template <class T>
class CParamTemplate : public CParamBaseTemplate<T, CNonDualParam<T>> {
    using Base = CParamBaseTemplate<T, CNonDualParam<T>>;

public:
    CParamTemplate(unsigned short pid, eCPLWritability w, T v, const char* tag)
        : CParamTemplate(pid, w, v, v, v, v, tag) {}
    // Neither d nor the bounds are checked; a minimum above the maximum is kept.
    CParamTemplate(unsigned short pid, eCPLWritability w, T d, T min, T max, const char* tag)
        : CParamTemplate(pid, w, d, d, min, max, tag) {}
    CParamTemplate(unsigned short pid, eCPLWritability w, T initial, T d, T min, T max,
                   const char* tag)
        : Base(pid, w, initial, tag) {
        this->mMin = min;
        this->mMax = max;
        this->setDefault(d);
        setFactoryDefault(d);
    }
    CParamTemplate(const CParamTemplate&) = default;
    ~CParamTemplate() override = default;

    CParamTemplate& operator=(T v) {
        Base::operator=(v);
        return *this;
    }
    CParamTemplate& operator=(const CParamTemplate&) = default;

    // A plain store: no clamping, and the value and file-ops default stay.
    void setFactoryDefault(T v) override { this->mFactoryDefault = v; }
};

template <class T>
class CDualParamTemplate : public CParamBaseTemplate<T, CDualParam<T>> {
    using Base = CParamBaseTemplate<T, CDualParam<T>>;

public:
    CDualParamTemplate(unsigned short pid, eCPLWritability w, T v, const char* tag)
        : CDualParamTemplate(pid, w, v, v, v, v, v, v, v, tag) {}
    CDualParamTemplate(unsigned short pid, eCPLWritability w, T d1, T min1, T max1, T d2, T min2,
                       T max2, const char* tag)
        : CDualParamTemplate(pid, w, d1, d1, min1, max1, d2, min2, max2, tag) {}
    // Set 1 is in force after construction, so the value belongs to set 1.
    CDualParamTemplate(unsigned short pid, eCPLWritability w, T initial, T d1, T min1, T max1, T d2,
                       T min2, T max2, const char* tag)
        : Base(pid, w, initial, tag) {
        this->mMin1 = min1;
        this->mMax1 = max1;
        this->mDefault1 = d1;
        this->mFactoryDefault1 = d1;
        this->mMin2 = min2;
        this->mMax2 = max2;
        this->mDefault2 = d2;
        this->mFactoryDefault2 = d2;
    }
    CDualParamTemplate(const CDualParamTemplate&) = default;
    ~CDualParamTemplate() override = default;

    CDualParamTemplate& operator=(T v) {
        Base::operator=(v);
        return *this;
    }
    CDualParamTemplate& operator=(const CDualParamTemplate&) = default;

    // A plain store into the set in force.
    void setFactoryDefault(T v) override { CDualParam<T>::setFactoryDefault(v); }
};
