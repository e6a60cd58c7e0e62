// The ranged value of booleans and text: no order worth constraining, so the
// constraint is the identity until a parameter template replaces it.
#pragma once

#include "api/cpi/RangedCommonBase.h"

template <class T, class S>
class CRangedSimpleBaseTemplate : public CRangedCommonBase<T, S> {
    using Base = CRangedCommonBase<T, S>;

public:
    explicit CRangedSimpleBaseTemplate(T v) : Base(v) {}
    CRangedSimpleBaseTemplate(const CRangedSimpleBaseTemplate& o) : Base(o) {}
    ~CRangedSimpleBaseTemplate() override = default;

    T constrain(const T& v) override { return v; }

    void copy(const CRangedSimpleBaseTemplate& o) { Base::copy(o); }

    CRangedSimpleBaseTemplate& operator=(T v) {
        this->storeValue(this->constrain(v));
        ++this->mSetCount;
        return *this;
    }
    // Takes o's whole state, then stores its value once more through the most
    // derived constraint, so the set counter ends one above o's.
    CRangedSimpleBaseTemplate& operator=(const CRangedSimpleBaseTemplate& o) {
        Base::operator=(o);
        this->setVal(o.value());
        return *this;
    }
};
