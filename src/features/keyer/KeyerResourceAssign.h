// A keyer's split and level assignments: registered states, one value per
// register, that a running E-MEM effect or effects dissolve on the M/E
// holds where they are. Panel sets are then refused as read-only (a CPL
// result panels know) and assignments leave the value; set() assigns
// regardless.
#pragma once

#include <functional>

#include "emem/EMemParams.h"

class CKeyerResourceAssign : public CRegParamStateHdr {
public:
    static constexpr short kRefused = kCPLSetReadOnly;
    using RunningCheck = std::function<bool()>;

    CKeyerResourceAssign(unsigned short pid, short d, short lo, short hi, const char* tag)
        : CRegParamStateHdr(pid, d, lo, hi, tag) {}

    void setRunningCheck(RunningCheck running) { mRunning = std::move(running); }
    bool isChangeBlocked() const { return mRunning && mRunning(); }

    short setAbs(CPISetData& set) override {
        return isChangeBlocked() ? kRefused : CRegParamStateHdr::setAbs(set);
    }
    short setRel(CPISetData& set) override {
        return isChangeBlocked() ? kRefused : CRegParamStateHdr::setRel(set);
    }
    short setToFactoryDefault(CPISetData& set) override {
        return isChangeBlocked() ? kRefused : CRegParamStateHdr::setToFactoryDefault(set);
    }
    short setDetent(CPISetData& set) override {
        return isChangeBlocked() ? kRefused : CRegParamStateHdr::setDetent(set);
    }
    short setToggle(CPISetData& set) override {
        return isChangeBlocked() ? kRefused : CRegParamStateHdr::setToggle(set);
    }
    CKeyerResourceAssign& operator=(short v) {
        if (!isChangeBlocked())
            CRegParamStateHdr::operator=(v);
        return *this;
    }
    void set(short v) { CRegParamStateHdr::operator=(v); }
    // The set a field's E-MEM step makes: no store from outside the field.
    void setOnField(short v) {
        storeFieldValue(constrain(v));
        ++mSetCount;
    }

private:
    RunningCheck mRunning;
};
