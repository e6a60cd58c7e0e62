// The typed parameter of the numeric types (and the quaternion): the ranged
// value joined with the panel side of CParam. It answers the five panel set
// types with their constraints and reports, fills get requests and decides
// whether a subscriber gets an issue.
//
// T: float, short, unsigned short, long and unsigned long (32-bit values),
// long long; S: CNonDualParam<T> or CDualParam<T>. CVectorQuat with a single
// range is held but never set from, nor issued to, a panel.
#pragma once

#include <string>

#include "api/cpi/ParamModel.h"
#include "api/cpi/RangedBaseTemplate.h"

template <class T, class S>
class CParamBaseTemplate : public CParamModel<T, CRangedBaseTemplate<T, S>, CNoParamValueLock> {
    using Model = CParamModel<T, CRangedBaseTemplate<T, S>, CNoParamValueLock>;

public:
    // An empty tag takes the PID's name.
    CParamBaseTemplate(unsigned short pid, eCPLWritability writability, T value, const char* tag);
    CParamBaseTemplate(const CParamBaseTemplate& source);
    ~CParamBaseTemplate() override;

    CParamBaseTemplate& operator=(const CParamBaseTemplate& source);
    CParamBaseTemplate& operator=(T v);

    // The internal constraint: every value assignment passes it.
    T constrain(const T& v) override;

    // Ranged state, PID, writability, data type, tag and change count; leaves
    // the two defaults and the application-object texts.
    virtual void copy(const CParamBaseTemplate& source);
    unsigned long getDataSize() const override;
    int isDifferent(CParamServiceRqst& rqst, int force) const override;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void getValue(CPISetData& msg) const override;

    // Constrained store that does not count as a write.
    virtual void setValWithNoModAll(T v);
    // v inside the range, else the range default (with an "Outranger" line).
    virtual T legalOrDefault(T v);
    // The panel constraint; result becomes kCPLSetSuccess or kCPLSetConstrained.
    virtual T CPLconstrain(const T& v, short& result, bool absolute);
    // The value after a relative step of delta, constrained for the panel.
    virtual T CPLrelConstrain(const T& delta, short& result, bool absolute);
    virtual float getDetentStep() const { return 0.0f; }
    virtual T getRange() const;

private:
    // The wrap step shared by both constraints; false when the range cannot wrap.
    bool wrapIntoRange(T& v, bool offsetAsDouble) const;
};

extern template class CParamBaseTemplate<float, CNonDualParam<float>>;
extern template class CParamBaseTemplate<float, CDualParam<float>>;
extern template class CParamBaseTemplate<short, CNonDualParam<short>>;
extern template class CParamBaseTemplate<short, CDualParam<short>>;
extern template class CParamBaseTemplate<unsigned short, CNonDualParam<unsigned short>>;
extern template class CParamBaseTemplate<unsigned short, CDualParam<unsigned short>>;
extern template class CParamBaseTemplate<long, CNonDualParam<long>>;
extern template class CParamBaseTemplate<long, CDualParam<long>>;
extern template class CParamBaseTemplate<unsigned long, CNonDualParam<unsigned long>>;
extern template class CParamBaseTemplate<unsigned long, CDualParam<unsigned long>>;
extern template class CParamBaseTemplate<long long, CNonDualParam<long long>>;
extern template class CParamBaseTemplate<long long, CDualParam<long long>>;
extern template class CParamBaseTemplate<CVectorQuat, CNonDualParam<CVectorQuat>>;
