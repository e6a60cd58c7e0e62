// Parameters whose value has no order: CBoolean and text. An absolute set takes
// the message's value, a factory-default or detent request restores the factory
// default; relative and toggle requests are refused. Every text value is
// guarded by the one process-wide gCParamStringMutex.
#pragma once

#include <string>

#include <type_traits>

#include "api/cpi/ParamModel.h"
#include "api/cpi/RangedSimpleBaseTemplate.h"

class CSyncMutex;

// "gCParamStringMutex": held around every read and write of a text parameter's
// value. The holder may take it again.
extern CSyncMutex gCParamStringMutex;

class CParamStringLock {
public:
    CParamStringLock();
    ~CParamStringLock();
    CParamStringLock(const CParamStringLock&) = delete;
    CParamStringLock& operator=(const CParamStringLock&) = delete;
};

// Only a text value takes the text lock.
template <class T>
using CParamSimpleValueLock =
    std::conditional_t<std::is_same_v<T, std::string>, CParamStringLock, CNoParamValueLock>;

template <class T, class S>
class CParamSimpleBaseTemplate
    : public CParamModel<T, CRangedSimpleBaseTemplate<T, S>, CParamSimpleValueLock<T>> {
    using Model = CParamModel<T, CRangedSimpleBaseTemplate<T, S>, CParamSimpleValueLock<T>>;

public:
    // An empty tag takes the PID's name.
    CParamSimpleBaseTemplate(unsigned short pid, eCPLWritability writability, T value,
                             const char* tag);
    // Takes the whole state of source, its tag and both defaults included.
    CParamSimpleBaseTemplate(const CParamSimpleBaseTemplate& source);
    ~CParamSimpleBaseTemplate() override;

    CParamSimpleBaseTemplate& operator=(const CParamSimpleBaseTemplate& source);
    CParamSimpleBaseTemplate& operator=(T v);

    // Ranged state, PID, writability, data type, change count and tag.
    void copy(const CParamSimpleBaseTemplate& source);

    // Counts a real change; the value passes unchanged.
    T constrain(const T& v) override;

    unsigned long getDataSize() const override;
    int isDifferent(CParamServiceRqst& rqst, int force) const override;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void getValue(CPISetData& msg) const override;

    virtual void setValWithNoModAll(T v);
    // Every value is legal.
    virtual T legalOrDefault(T v) { return v; }
    // The panel constraint; result becomes kCPLSetSuccess.
    virtual T CPLconstrain(const T& v, short& result);
};

extern template class CParamSimpleBaseTemplate<CBoolean, CNonDualParam<CBoolean>>;
extern template class CParamSimpleBaseTemplate<CBoolean, CDualParam<CBoolean>>;
extern template class CParamSimpleBaseTemplate<std::string, CNonDualParam<std::string>>;
extern template class CParamSimpleBaseTemplate<std::string, CDualParam<std::string>>;

template <class T>
class CParamSimpleTemplate : public CParamSimpleBaseTemplate<T, CNonDualParam<T>> {
    using Base = CParamSimpleBaseTemplate<T, CNonDualParam<T>>;

public:
    CParamSimpleTemplate(unsigned short pid, eCPLWritability w, T v, const char* tag)
        : CParamSimpleTemplate(pid, w, v, v, tag) {}
    CParamSimpleTemplate(unsigned short pid, eCPLWritability w, T initial, T d, const char* tag)
        : Base(pid, w, initial, tag) {
        this->mDefault = d;
        this->mFactoryDefault = d;
    }
    CParamSimpleTemplate(const CParamSimpleTemplate&) = default;
    ~CParamSimpleTemplate() override = default;

    CParamSimpleTemplate& operator=(T v) {
        Base::operator=(v);
        return *this;
    }
    CParamSimpleTemplate& operator=(const CParamSimpleTemplate&) = default;

    // A plain store: the range's bounds of a boolean or text stay unset.
    void setFactoryDefault(T v) override { this->mFactoryDefault = v; }
};

template <class T>
class CDualParamSimpleTemplate : public CParamSimpleBaseTemplate<T, CDualParam<T>> {
    using Base = CParamSimpleBaseTemplate<T, CDualParam<T>>;

public:
    CDualParamSimpleTemplate(unsigned short pid, eCPLWritability w, T v, const char* tag)
        : CDualParamSimpleTemplate(pid, w, v, v, v, tag) {}
    CDualParamSimpleTemplate(unsigned short pid, eCPLWritability w, T d1, T d2, const char* tag)
        : CDualParamSimpleTemplate(pid, w, d1, d1, d2, tag) {}
    CDualParamSimpleTemplate(unsigned short pid, eCPLWritability w, T initial, T d1, T d2,
                             const char* tag)
        : Base(pid, w, initial, tag) {
        this->mDefault1 = d1;
        this->mFactoryDefault1 = d1;
        this->mDefault2 = d2;
        this->mFactoryDefault2 = d2;
    }
    CDualParamSimpleTemplate(const CDualParamSimpleTemplate&) = default;
    CDualParamSimpleTemplate& operator=(const CDualParamSimpleTemplate&) = default;
    ~CDualParamSimpleTemplate() override = default;

    CDualParamSimpleTemplate& operator=(T v) {
        Base::operator=(v);
        return *this;
    }

    void setFactoryDefault(T v) override { CDualParam<T>::setFactoryDefault(v); }
};
