// Panels and files can carry NaN or an infinity, and a clamp by comparison
// lets NaN through: the float values of the colour, video-processing and
// chroma-key parameters refuse them before they reach the value.
#pragma once

#include <cmath>

#include "api/cpi/AppObj.h"
#include "panellink/CPISetData.h"

// The result a panel gets for a refused non-finite value.
constexpr short kCPLSetNonFinite = kCPLSetUnsupported;

// A float set (or one without a type, read as a float) whose value is NaN
// or infinite.
inline bool carriesNonFinite(const CPISetData& msg) {
    return (msg.valueFits(kCplFloat) || !msg.valueOK()) && !std::isfinite(msg.getVal(0.0f));
}

// A parameter whose panel sets refuse non-finite floats; the old value stays.
template <class Base>
class CFiniteSets : public Base {
public:
    using Base::Base;
    using Base::operator=;

    short setAbs(CPISetData& msg) override {
        return carriesNonFinite(msg) ? kCPLSetNonFinite : Base::setAbs(msg);
    }
    short setRel(CPISetData& msg) override {
        return carriesNonFinite(msg) ? kCPLSetNonFinite : Base::setRel(msg);
    }
};

// An assignment from a record or the hardware calculation; false (and the
// parameter unchanged) for a non-finite value.
template <class P>
bool assignFinite(P& p, float v) {
    if (!std::isfinite(v))
        return false;
    p = v;
    return true;
}
