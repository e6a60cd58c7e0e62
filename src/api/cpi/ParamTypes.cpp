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
    if (!rqst.isDifferent(std::string(), counter, force)) {
        return 0;
    }
    rqst.setDataType(type);
    return rqst.setVal(value);
}

}  // namespace

// --- CParamInt16 ---
CParamInt16::CParamInt16(unsigned short pid, short d, short min, short max, const char* tag)
    : CParamInt16(pid, kCPLWritable, d, min, max, tag) {}
CParamInt16::CParamInt16(unsigned short pid, eCPLWritability w, short d, short min, short max,
                         const char* tag)
    : CParamTemplate<short>(pid, w, d, min, max, tag) {
    mDataType = kCplInt16;
}
CParamInt16& CParamInt16::operator=(short v) {
    CParamTemplate<short>::operator=(v);
    return *this;
}

// --- CParamUInt16 ---
CParamUInt16::CParamUInt16(unsigned short pid, unsigned short d, unsigned short min,
                           unsigned short max, const char* tag)
    : CParamUInt16(pid, kCPLWritable, d, min, max, tag) {}
CParamUInt16::CParamUInt16(unsigned short pid, eCPLWritability w, unsigned short d,
                           unsigned short min, unsigned short max, const char* tag)
    : CParamTemplate<unsigned short>(pid, w, d, min, max, tag) {
    mDataType = kCplUInt16;
}
CParamUInt16& CParamUInt16::operator=(const CParamUInt16& o) {
    CParamTemplate<unsigned short>::operator=(o);
    return *this;
}
CParamUInt16& CParamUInt16::operator=(unsigned short v) {
    CParamTemplate<unsigned short>::operator=(v);
    return *this;
}

// --- CParamUInt32 ---
CParamUInt32::CParamUInt32(unsigned short pid, unsigned long d, unsigned long min,
                           unsigned long max, const char* tag)
    : CParamUInt32(pid, kCPLWritable, d, min, max, tag) {}
CParamUInt32::CParamUInt32(unsigned short pid, eCPLWritability w, unsigned long d,
                           unsigned long min, unsigned long max, const char* tag)
    : CParamTemplate<unsigned long>(pid, w, d, min, max, tag) {
    mDataType = kCplUInt32;
}
CParamUInt32& CParamUInt32::operator=(const CParamUInt32& o) {
    CParamTemplate<unsigned long>::operator=(o);
    return *this;
}
CParamUInt32& CParamUInt32::operator=(unsigned long v) {
    CParamTemplate<unsigned long>::operator=(v);
    return *this;
}

// --- CParamFloat ---
CParamFloat::CParamFloat(unsigned short pid, float d, float min, float max, float detentStep,
                         const char* tag)
    : CParamFloat(pid, kCPLWritable, d, min, max, detentStep, tag) {}
CParamFloat::CParamFloat(unsigned short pid, eCPLWritability w, float d, float min, float max,
                         float detentStep, const char* tag)
    : CParamTemplate<float>(pid, w, d, min, max, tag), mDetentStep(detentStep) {
    mDataType = kCplFloat;
}
CParamFloat& CParamFloat::operator=(const CParamFloat& o) {
    CParamTemplate<float>::operator=(o);
    mDetentStep = o.mDetentStep;
    return *this;
}
CParamFloat& CParamFloat::operator=(float v) {
    CParamTemplate<float>::operator=(v);
    return *this;
}

// --- CParamClock, CParamDegree ---
CParamClock::CParamClock(unsigned short pid, float d, float min, float max, const char* tag)
    : CParamTemplate<float>(pid, kCPLWritable, d, min, max, tag) {
    mDataType = kCplClock;
}
CParamClock& CParamClock::operator=(float v) {
    CParamTemplate<float>::operator=(v);
    return *this;
}

CParamDegree::CParamDegree(unsigned short pid, float d, float min, float max, const char* tag)
    : CParamTemplate<float>(pid, kCPLWritable, d, min, max, tag) {
    mDataType = kCplDegree;
    mWrapAround = true;
}
CParamDegree& CParamDegree::operator=(float v) {
    CParamTemplate<float>::operator=(v);
    return *this;
}

// --- CParamPercent, CParamScreenUnit, CParamSPercent ---
CParamPercent::CParamPercent(unsigned short pid, float d, float min, float max, const char* tag)
    : CParamPercent(pid, kCPLWritable, d, min, max, tag) {}
CParamPercent::CParamPercent(unsigned short pid, eCPLWritability w, float d, float min, float max,
                             const char* tag)
    : CParamTemplate<float>(pid, w, d, min, max, tag) {
    mDataType = kCplPercent;
}
CParamPercent& CParamPercent::operator=(float v) {
    CParamTemplate<float>::operator=(v);
    return *this;
}

CParamScreenUnit::CParamScreenUnit(unsigned short pid, float d, float min, float max,
                                   float detentStep, const char* tag)
    : CParamTemplate<float>(pid, kCPLWritable, d, min, max, tag), mDetentStep(detentStep) {
    mDataType = kCplScreenUnit;
}
CParamScreenUnit& CParamScreenUnit::operator=(float v) {
    CParamTemplate<float>::operator=(v);
    return *this;
}

CParamIRE::CParamIRE(unsigned short pid, float d, float min, float max, const char* tag)
    : CParamTemplate<float>(pid, kCPLWritable, d, min, max, tag) {
    mDataType = kCplIRE;
}
CParamIRE& CParamIRE::operator=(float v) {
    CParamTemplate<float>::operator=(v);
    return *this;
}

CParamSPercent::CParamSPercent(unsigned short pid, float d, float min, float max, const char* tag)
    : CParamTemplate<float>(pid, kCPLWritable, d, min, max, tag) {
    mDataType = kCplSPercent;
}
CParamSPercent& CParamSPercent::operator=(const CParamSPercent& o) {
    CParamTemplate<float>::operator=(o);
    return *this;
}
CParamSPercent& CParamSPercent::operator=(float v) {
    CParamTemplate<float>::operator=(v);
    return *this;
}

// --- CParamState and its counted forms ---
CParamState::CParamState(unsigned short pid, short d, short min, short max, const char* tag)
    : CParamState(pid, kCPLWritable, d, min, max, tag) {}
CParamState::CParamState(unsigned short pid, eCPLWritability w, short d, short min, short max,
                         const char* tag)
    : CParamTemplate<short>(pid, w, d, min, max, tag) {
    mDataType = kCplState;
    mWrapAround = true;
}
CParamState& CParamState::operator=(const CParamState& o) {
    CParamTemplate<short>::operator=(o);
    return *this;
}
CParamState& CParamState::operator=(short v) {
    CParamTemplate<short>::operator=(v);
    return *this;
}

CParamCountedState::CParamCountedState(unsigned short pid, short d, short min, short max,
                                       const char* tag)
    : CParamState(pid, d, min, max, tag) {}
CParamCountedState::CParamCountedState(unsigned short pid, eCPLWritability w, short d, short min,
                                       short max, const char* tag)
    : CParamState(pid, w, d, min, max, tag) {}
CParamCountedState& CParamCountedState::operator=(short v) {
    CParamState::operator=(v);
    return *this;
}
int CParamCountedState::isDifferent(CParamServiceRqst& rqst, int force) const {
    return issueByCounter(rqst, force, mCPLChangeCount, mDataType, mValue);
}

CParamStateSetCount::CParamStateSetCount(unsigned short pid, eCPLWritability w, short d, short min,
                                         short max, const char* tag)
    : CParamState(pid, w, d, min, max, tag) {}
CParamStateSetCount& CParamStateSetCount::operator=(short v) {
    CParamState::operator=(v);
    return *this;
}
int CParamStateSetCount::isDifferent(CParamServiceRqst& rqst, int force) const {
    return issueByCounter(rqst, force, static_cast<unsigned short>(mSetCount), mDataType, mValue);
}

CParamUInt16SetCount::CParamUInt16SetCount(unsigned short pid, unsigned short d, unsigned short min,
                                           unsigned short max, const char* tag)
    : CParamUInt16(pid, d, min, max, tag) {}
CParamUInt16SetCount& CParamUInt16SetCount::operator=(unsigned short v) {
    CParamUInt16::operator=(v);
    return *this;
}
int CParamUInt16SetCount::isDifferent(CParamServiceRqst& rqst, int force) const {
    return issueByCounter(rqst, force, static_cast<unsigned short>(mSetCount), mDataType, mValue);
}

// --- CParamBool ---
CParamBool::CParamBool(unsigned short pid, CBoolean v, const char* tag)
    : CParamBool(pid, kCPLWritable, v, tag) {}
CParamBool::CParamBool(unsigned short pid, eCPLWritability w, CBoolean v, const char* tag)
    : CParamSimpleTemplate<CBoolean>(pid, w, v, tag) {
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
    mValue = constrain(text);
}
std::string CParamString::CPLconstrain(const std::string& v, short& result) {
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
    mDataType = kCplPercent;
}
CDualParamPercent& CDualParamPercent::operator=(float v) {
    CDualParamTemplate<float>::operator=(v);
    return *this;
}

CDualParamScreenUnit::CDualParamScreenUnit(unsigned short pid, float d1, float d2, float min1,
                                           float max1, float min2, float max2, const char* tag)
    : CDualParamTemplate<float>(pid, kCPLWritable, d1, min1, max1, d2, min2, max2, tag) {
    mDataType = kCplScreenUnit;
}
CDualParamScreenUnit& CDualParamScreenUnit::operator=(float v) {
    CDualParamTemplate<float>::operator=(v);
    return *this;
}
