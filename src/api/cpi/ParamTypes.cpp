/*
 * Fills in the concrete parameter types: constructors pass limits to the templates and stamp a
 * data type code where the template does not, and assignments forward to the base and return the
 * derived type. The counted types share one issue helper that compares a counter, so a repeated
 * value can still go out. Text operations take the text lock first and then work through the base
 * template, never through each other.
 */
#include "api/cpi/ParamTypes.h"

#include <cstdio>

#include "api/cpi/ParamServiceRqst.h"
#include "runtime/CplDisplaySwitches.h"

namespace {

// The issue rule of the counted types: a counter in place of the value, the
// value written as a 16-bit article.
template <class V>
int issueByCounter(CParamServiceRqst& rqst, int force, unsigned short counter, eCPLDataType type,
                   V value) {
    // The decision rests on the counter and force; the value is not looked at, and when nothing is
    // due the request gets neither type nor value.
    if (!rqst.isDifferent(std::string(), counter, force)) {
        return 0;
    }
    // The counter served for the comparison alone; what goes out is the real value under its own
    // type code.
    rqst.setDataType(type);
    return rqst.setVal(value);
}

}  // namespace

// --- the counted forms of CParamState and CParamUInt16 ---
CParamCountedState::CParamCountedState(unsigned short pid, short d, short min, short max,
                                       const char* tag)
    : CParamState(pid, d, min, max, tag) {}
CParamCountedState::CParamCountedState(unsigned short pid, eCPLWritability w, short d, short min,
                                       short max, const char* tag)
    : CParamState(pid, w, d, min, max, tag) {}
CParamCountedState& CParamCountedState::operator=(short v) {
    // Declaring any operator= here hides the inherited ones, so the value form is repeated and
    // forwards to the base, which does the work.
    CParamState::operator=(v);
    return *this;
}
int CParamCountedState::isDifferent(CParamServiceRqst& rqst, int force) const {
    // forceChangeCount() calls countChange() without touching the value, which is how an unchanged
    // status becomes due again.
    return issueByCounter(rqst, force, getCPLChangeCount(), mDataType, value());
}

// The type code and wrap-around come from CParamState. With a range of 0 to 3 the width is 3 - 0 +
// 1 = 4, so constrainToRange turns 4 into 0 instead of clamping it to 3.
CParamStateSetCount::CParamStateSetCount(unsigned short pid, eCPLWritability w, short d, short min,
                                         short max, const char* tag)
    : CParamState(pid, w, d, min, max, tag) {}
CParamStateSetCount& CParamStateSetCount::operator=(short v) {
    CParamState::operator=(v);
    return *this;
}
int CParamStateSetCount::isDifferent(CParamServiceRqst& rqst, int force) const {
    // The cast keeps the low 16 bits of the count, so 65537 would be compared as 1.
    return issueByCounter(rqst, force, static_cast<unsigned short>(mSetCount), mDataType, value());
}

// Without a writability argument the inherited constructor chooses kCPLWritable. Wrap-around stays
// unset by this type, unlike the state types above.
CParamUInt16SetCount::CParamUInt16SetCount(unsigned short pid, unsigned short d, unsigned short min,
                                           unsigned short max, const char* tag)
    : CParamUInt16(pid, d, min, max, tag) {}
CParamUInt16SetCount& CParamUInt16SetCount::operator=(unsigned short v) {
    CParamUInt16::operator=(v);
    return *this;
}
int CParamUInt16SetCount::isDifferent(CParamServiceRqst& rqst, int force) const {
    return issueByCounter(rqst, force, static_cast<unsigned short>(mSetCount), mDataType, value());
}

// --- CParamBool ---
CParamBool::CParamBool(unsigned short pid, CBoolean v, const char* tag)
    : CParamBool(pid, kCPLWritable, v, tag) {}
CParamBool::CParamBool(unsigned short pid, eCPLWritability w, CBoolean v, const char* tag)
    : CParamSimpleTemplate<CBoolean>(pid, w, v, tag) {
    // The code is an inherited member, so it has to be assigned in the body and not in the
    // initializer list.
    mDataType = kCplBool;
}
CParamBool& CParamBool::operator=(const CBoolean& v) {
    CParamSimpleTemplate<CBoolean>::operator=(v);
    return *this;
}
CParamBool& CParamBool::operator=(bool b) {
    return operator=(CBoolean(b));
}
CBoolean CParamBool::CPLconstrain(const CBoolean& v, short& result) {
    // Neither boolean value can be out of range, so success is certain and v goes back unchanged.
    result = kCPLSetSuccess;
    if (gCPIDisplaySetMessage) {
        printf("PID %u->%s\n", static_cast<unsigned>(mPID), static_cast<bool>(v) ? "T" : "F");
    }
    return v;
}

// --- CParamString ---
CParamString::CParamString(unsigned short pid, const std::string& text, const char* tag)
    : CParamString(pid, kCPLWritable, text, tag) {}
CParamString::CParamString(unsigned short pid, eCPLWritability w, const std::string& text,
                           const char* tag)
    : CParamSimpleTemplate<std::string>(pid, w, text, tag) {
    mDataType = kCplString;
}
void CParamString::setToDefault() {
    // The lock covers reading the default as well as storing it. The base assignment is called
    // directly because this class's own operator= would take the lock a second time.
    CParamStringLock lock;
    CParamSimpleTemplate<std::string>::operator=(mBaseDefault);
}
void CParamString::setToFileOpsDefault() {
    CParamStringLock lock;
    CParamSimpleTemplate<std::string>::operator=(mFileOpsDefault);
}
CParamString& CParamString::operator=(const std::string& text) {
    CParamStringLock lock;
    CParamSimpleTemplate<std::string>::operator=(text);
    return *this;
}
void CParamString::setValWithNoModAll(std::string text) {
    CParamStringLock lock;
    // Constrains and stores directly, leaving out whatever else the template assignment used by
    // the other setters does.
    storeValue(constrain(text));
}
std::string CParamString::CPLconstrain(const std::string& v, short& result) {
    // Success is reported even if constrain() alters the text, and the trace shows the text as
    // requested, before that step.
    result = kCPLSetSuccess;
    if (gCPIDisplaySetMessage) {
        printf("PID %u->'%s'\n", static_cast<unsigned>(mPID), v.c_str());
    }
    return constrain(v);
}

// --- dual float types ---
CDualParamPercent::CDualParamPercent(unsigned short pid, float d1, float d2, float min1, float max1,
                                     float min2, float max2, const char* tag)
    : CDualParamTemplate<float>(pid, kCPLWritable, d1, min1, max1, d2, min2, max2, tag) {
    // The arguments arrive as both defaults and then both ranges, while the template wants
    // default, minimum and maximum per set. All are floats, so a mix-up would compile silently.
    // For example, 50, 10, 0, 100, 0, 20 gives set 1 a default of 50 in 0 to 100 and set 2 a
    // default of 10 in 0 to 20, and the value starts at 50.
    mDataType = kCplPercent;
}
CDualParamPercent& CDualParamPercent::operator=(float v) {
    CDualParamTemplate<float>::operator=(v);
    return *this;
}

CDualParamScreenUnit::CDualParamScreenUnit(unsigned short pid, float d1, float d2, float min1,
                                           float max1, float min2, float max2, const char* tag)
    : CDualParamTemplate<float>(pid, kCPLWritable, d1, min1, max1, d2, min2, max2, tag) {
    // The limits are regrouped per set in the same way as for CDualParamPercent.
    mDataType = kCplScreenUnit;
}
CDualParamScreenUnit& CDualParamScreenUnit::operator=(float v) {
    CDualParamTemplate<float>::operator=(v);
    return *this;
}
