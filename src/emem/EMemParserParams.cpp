/*
 * Keeps the stored per-register booleans and texts in step with the working values that panels
 * change, and folds the run states of several levels into one. A setter lets its base class change
 * the working value first, then writeThrough copies that value into the entry of whichever
 * register is current at that moment. Text setters ask their owner about the lock before either
 * step. The run status is fed level by level, and getCurrentRegister settles on one register from
 * what was gathered.
 */
#include "emem/EMemParserParams.h"

#include <bit>

#include "api/cpi/ParamServiceRqst.h"
#include "panellink/CPISetData.h"

int CParamCountedBool::isDifferent(CParamServiceRqst& rqst, int force) const {
    if (!rqst.isDifferent(std::string(), getPID(), force))
        return 0;
    rqst.setDataType(getDataType());
    return rqst.setVal(static_cast<bool>(*this));
}

CEMemRegParamBool& CEMemRegParamBool::operator=(bool v) {
    CRegParamBoolHdr::operator=(v);
    writeThrough(0);
    return *this;
}

void CEMemRegParamBool::setToDefault() {
    CRegParamBoolHdr::setToDefault();
    writeThrough(0);
}

short CEMemRegParamBool::setAbs(CPISetData& msg) { return writeThrough(CRegParamBoolHdr::setAbs(msg)); }
short CEMemRegParamBool::setRel(CPISetData& msg) { return writeThrough(CRegParamBoolHdr::setRel(msg)); }
short CEMemRegParamBool::setDetent(CPISetData& msg) {
    return writeThrough(CRegParamBoolHdr::setDetent(msg));
}
short CEMemRegParamBool::setToFactoryDefault(CPISetData& msg) {
    return writeThrough(CRegParamBoolHdr::setToFactoryDefault(msg));
}
short CEMemRegParamBool::setToggle(CPISetData& msg) {
    return writeThrough(CRegParamBoolHdr::setToggle(msg));
}

// The result passes through untouched and is not tested, so the entry is rewritten whatever code
// the base setter returned. With no register specified, only the working value changes.
short CEMemRegParamBool::writeThrough(short result) {
    const CEMemRegisterID reg = mCurReg.getRegister();
    if (!reg.isUnspecifiedRegister())
        (*this)[CKfCellID(reg)] = getVal();
    return result;
}

CEMemRegParamString& CEMemRegParamString::operator=(const std::string& v) {
    if (mOwner.isRegLocked())
        return *this;
    CRegParamStringHdr::operator=(v);
    writeThrough();
    return *this;
}

void CEMemRegParamString::setToDefault() {
    if (mOwner.isRegLocked())
        return;
    CRegParamStringHdr::setToDefault();
    writeThrough();
}

template <class Fn>
short CEMemRegParamString::panelSet(Fn&& fn) {
    // The check must come before fn runs, otherwise the working text would change while the stored
    // one stayed locked.
    if (mOwner.isRegLocked())
        return kCPLSetReadOnly;
    const short result = fn();
    writeThrough();
    return result;
}

short CEMemRegParamString::setAbs(CPISetData& msg) {
    return panelSet([&] { return CRegParamStringHdr::setAbs(msg); });
}
short CEMemRegParamString::setRel(CPISetData& msg) {
    return panelSet([&] { return CRegParamStringHdr::setRel(msg); });
}
short CEMemRegParamString::setDetent(CPISetData& msg) {
    return panelSet([&] { return CRegParamStringHdr::setDetent(msg); });
}
short CEMemRegParamString::setToFactoryDefault(CPISetData& msg) {
    return panelSet([&] { return CRegParamStringHdr::setToFactoryDefault(msg); });
}
short CEMemRegParamString::setToggle(CPISetData& msg) {
    return panelSet([&] { return CRegParamStringHdr::setToggle(msg); });
}

// A rename or comment changes the register as a learn would, so the register
// must be saved with the others that changed.
void CEMemRegParamString::writeThrough() {
    const CEMemRegisterID reg = mCurReg.getRegister();
    if (reg.isUnspecifiedRegister())
        return;
    std::string& stored = (*this)[CKfCellID(reg)];
    // Setting the same text again stops here, so it does not mark the register dirty.
    if (stored == getVal())
        return;
    stored = getVal();
    mOwner.markRegisterDirty(reg);
}

// The run flags can only turn on and the last-keyframe flag can only turn off, so one level is
// enough to decide each. Stopped levels leave the cursor alone: from a start of 10, a running
// level at 4 and a stopped one at 2 give 4.
void CEMemRunStatus::setRunState(bool seqRun, bool effDisRun, bool effRun, CEMemSnapTime cursor,
                                 bool onOrAfterLastKfs) {
    mSeqRunState = mSeqRunState || seqRun;
    mEffDisRunState = mEffDisRunState || effDisRun;
    mEffRunState = mEffRunState || effRun;
    mOnOrAfterLastKfs = mOnOrAfterLastKfs && onOrAfterLastKfs;
    if (effRun && cursor < mTimeCursor)
        mTimeCursor = cursor;
}

void CEMemRunStatus::setCurrentRegister(const CEMemRegisterID& reg) {
    if (reg == mRefRegister)
        mRefSeen = true;
    else if (mFoundRegister.isUnspecifiedRegister()) {
        // The first register other than the reference is kept; a later, different one only raises
        // the conflict flag.
        if (reg.isEMemRegister())
            mFoundRegister = reg;
    } else if (reg.isEMemRegister() && reg != mFoundRegister)
        mConflict = true;
}

bool CEMemRunStatus::sameAs(const CEMemRunStatus& o) const {
    // Comparing bits makes 0.0 and -0.0 differ, while a NaN equals an identical NaN.
    return mSeqRunState == o.mSeqRunState && mEffDisRunState == o.mEffDisRunState &&
           mEffRunState == o.mEffRunState && mRefRegister == o.mRefRegister &&
           mFoundRegister == o.mFoundRegister && mRefSeen == o.mRefSeen &&
           mConflict == o.mConflict &&
           std::bit_cast<uint32_t>(mTimeCursor.getTime()) ==
               std::bit_cast<uint32_t>(o.mTimeCursor.getTime()) &&
           mOnOrAfterLastKfs == o.mOnOrAfterLastKfs && mDelegatedCount == o.mDelegatedCount &&
           mNotDelegatedCount == o.mNotDelegatedCount &&
           std::bit_cast<uint32_t>(mDelegatedEffectDuration) ==
               std::bit_cast<uint32_t>(o.mDelegatedEffectDuration);
}

// The order of the tests sets the priority. With reference 5, levels on 5 and 7 give 5, levels on
// 7 and 7 give 7, and levels on 7 and 9 fall back to 5. With an unspecified reference, 7 then 9
// gives 7 despite the conflict.
CEMemRegisterID CEMemRunStatus::getCurrentRegister() const {
    if (mRefSeen && mRefRegister.isEMemRegister())
        return mRefRegister;
    if (mRefRegister.isUnspecifiedRegister() && mFoundRegister.isEMemRegister())
        return mFoundRegister;
    if (mFoundRegister.isEMemRegister() && !mConflict)
        return mFoundRegister;
    return mRefRegister;
}
