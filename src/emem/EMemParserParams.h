// The per-register values of a panel command parser that always follow its
// current register, and the run state a group gathers over its levels.
#pragma once

#include <cstdint>
#include <string>

#include "emem/EMemParams.h"
#include "emem/EMemRegisterParams.h"
#include "ids/KfCellID.h"

class CPISetData;
class CEMemCPLRegParser;
class CParamServiceRqst;

// A 16-bit parameter of a parser whose assignments count no change: panels
// learn the value when they ask for it.
class CEMemParamUInt16 : public CParamUInt16 {
public:
    CEMemParamUInt16(CEMemCPLRegParser* parser, unsigned short pid, unsigned short value,
                     unsigned short lo, unsigned short hi)
        : CEMemParamUInt16(parser, pid, kCPLWritable, value, lo, hi) {}
    CEMemParamUInt16(CEMemCPLRegParser* parser, unsigned short pid, eCPLWritability w,
                     unsigned short value, unsigned short lo, unsigned short hi)
        : CParamUInt16(pid, w, value, lo, hi, ""), mpParser(parser) {}

    CEMemParamUInt16& operator=(unsigned short v) {
        const unsigned short count = getCPLChangeCount();
        storeValue(constrain(v));
        setCPLChangeCount(count);
        return *this;
    }
    CEMemCPLRegParser* getParser() const { return mpParser; }

private:
    CEMemCPLRegParser* mpParser;
};

// A boolean that service requests report whatever its value: the issue is
// keyed on its PID, not on a comparison of the value.
class CParamCountedBool : public CParamBool {
public:
    CParamCountedBool(unsigned short pid, bool value) : CParamBool(pid, CBoolean(value), "") {}
    CParamCountedBool(unsigned short pid, eCPLWritability w, bool value)
        : CParamBool(pid, w, CBoolean(value), "") {}

    CParamCountedBool& operator=(bool v) {
        CParamBool::operator=(v);
        return *this;
    }
    operator bool() const { return CParamBool::operator bool(); }
    CParamCountedBool& operator|=(const CParamCountedBool& o) {
        return *this = (static_cast<bool>(*this) || static_cast<bool>(o));
    }
    CParamCountedBool& operator&=(const CParamCountedBool& o) {
        return *this = (static_cast<bool>(*this) && static_cast<bool>(o));
    }
    int isDifferent(CParamServiceRqst& rqst, int force) const override;
};

// What a per-register text asks of the parser that owns it: whether the
// current register may be changed, and that a change must be saved.
class CEMemRegParamOwnerIF {
public:
    virtual ~CEMemRegParamOwnerIF() = default;
    virtual bool isRegLocked() const = 0;
    virtual void markRegisterDirty(const CEMemRegisterID& reg) = 0;
};

// A per-register boolean whose working value is written through to the
// current register's entry on every set, without a learn.
class CEMemRegParamBool : public CRegParamBoolHdr {
public:
    CEMemRegParamBool(const CParamEMemRegister& reg, unsigned short pid, bool value)
        : CEMemRegParamBool(reg, pid, kCPLWritable, value) {}
    CEMemRegParamBool(const CParamEMemRegister& reg, unsigned short pid, eCPLWritability w,
                      bool value)
        : CRegParamBoolHdr(pid, w, value), mCurReg(reg) {}

    CEMemRegParamBool& operator=(bool v);
    void setToDefault() override;
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;

private:
    short writeThrough(short result);
    const CParamEMemRegister& mCurReg;
};

// A per-register text (a register's name or comment). A locked register's
// text is not changed; any other set is written through to the current
// register's entry and marks that register as changed, so it is saved.
class CEMemRegParamString : public CRegParamStringHdr {
public:
    CEMemRegParamString(CEMemRegParamOwnerIF& owner, const CParamEMemRegister& reg,
                        unsigned short pid, std::string value)
        : CRegParamStringHdr(pid, std::move(value)), mOwner(owner), mCurReg(reg) {}

    CEMemRegParamString& operator=(const std::string& v);
    void setToDefault() override;
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;

private:
    void writeThrough();
    template <class Fn>
    short panelSet(Fn&& fn);
    CEMemRegParamOwnerIF& mOwner;
    const CParamEMemRegister& mCurReg;
};

// The run state of a group's levels gathered into one: run flags, one
// current register, the earliest running cursor and the delegation state.
class CEMemRunStatus {
public:
    CEMemRunStatus(const CEMemRegisterID& reg, CEMemSnapTime cursor, bool seqRun,
                   bool effDisRun, bool effRun)
        : mSeqRunState(seqRun),
          mEffDisRunState(effDisRun),
          mEffRunState(effRun),
          mRefRegister(reg),
          mFoundRegister(CEMemRegisterID::kUnspecified),
          mTimeCursor(cursor) {}

    void setRunState(bool seqRun, bool effDisRun, bool effRun, CEMemSnapTime cursor,
                     bool onOrAfterLastKfs);
    void setCurrentRegister(const CEMemRegisterID& reg);
    void setDelegation(bool on) { ++(on ? mDelegatedCount : mNotDelegatedCount); }
    void setDelegatedEffectDuration(float d) {
        if (d > mDelegatedEffectDuration)
            mDelegatedEffectDuration = d;
    }

    CEMemRegisterID getCurrentRegister() const;
    bool getSeqRunState() const { return mSeqRunState; }
    bool getEffDisRunState() const { return mEffDisRunState; }
    bool getEffRunState() const { return mEffRunState; }
    CEMemSnapTime getTimeCursor() const { return mTimeCursor; }
    bool getOnOrAfterLastKfs() const { return mOnOrAfterLastKfs; }
    // On when any level reported its timeline delegated: the group then
    // works with the delegated levels' effect duration, also when every
    // level is delegated.
    bool isDelegationOn() const { return mDelegatedCount != 0; }
    float getDelegatedEffectDuration() const { return mDelegatedEffectDuration; }
    // Every member alike, times and durations bit for bit.
    bool sameAs(const CEMemRunStatus& o) const;

private:
    bool mSeqRunState;
    bool mEffDisRunState;
    bool mEffRunState;
    CEMemRegisterID mRefRegister;
    CEMemRegisterID mFoundRegister;
    bool mRefSeen = false;
    bool mConflict = false;
    CEMemSnapTime mTimeCursor;
    bool mOnOrAfterLastKfs = true;
    uint32_t mDelegatedCount = 0;
    uint32_t mNotDelegatedCount = 0;
    float mDelegatedEffectDuration = 0.0f;
};
