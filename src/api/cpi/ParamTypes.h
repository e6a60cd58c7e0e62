// The concrete parameter types features hold. Each fixes its value type and
// range kind, stores its data type code, and a few add one thing: a detent
// step, wrap-around, their own constraint trace, locked text operations, or an
// issue keyed on a counter instead of the value.
#pragma once

#include <string>

#include "api/cpi/ParamSimpleBaseTemplate.h"
#include "api/cpi/ParamTemplate.h"

class CParamInt16 : public CParamTemplate<short> {
public:
    CParamInt16(unsigned short pid, short d, short min, short max, const char* tag);
    CParamInt16(unsigned short pid, eCPLWritability w, short d, short min, short max,
                const char* tag);
    CParamInt16& operator=(short v);
};

class CParamUInt16 : public CParamTemplate<unsigned short> {
public:
    CParamUInt16(unsigned short pid, unsigned short d, unsigned short min, unsigned short max,
                 const char* tag);
    CParamUInt16(unsigned short pid, eCPLWritability w, unsigned short d, unsigned short min,
                 unsigned short max, const char* tag);
    CParamUInt16(const CParamUInt16& o) : CParamTemplate<unsigned short>(o) {}
    CParamUInt16& operator=(const CParamUInt16& o);
    CParamUInt16& operator=(unsigned short v);
};

// A 32-bit unsigned value.
class CParamUInt32 : public CParamTemplate<unsigned long> {
public:
    CParamUInt32(unsigned short pid, unsigned long d, unsigned long min, unsigned long max,
                 const char* tag);
    CParamUInt32(unsigned short pid, eCPLWritability w, unsigned long d, unsigned long min,
                 unsigned long max, const char* tag);
    CParamUInt32(const CParamUInt32& o) = default;
    CParamUInt32& operator=(const CParamUInt32& o);
    CParamUInt32& operator=(unsigned long v);
};

class CParamFloat : public CParamTemplate<float> {
public:
    CParamFloat(unsigned short pid, float d, float min, float max, float detentStep,
                const char* tag);
    CParamFloat(unsigned short pid, eCPLWritability w, float d, float min, float max,
                float detentStep, const char* tag);
    CParamFloat(const CParamFloat& o) = default;
    CParamFloat& operator=(const CParamFloat& o);
    CParamFloat& operator=(float v);
    float getDetentStep() const override { return mDetentStep; }

private:
    float mDetentStep;
};

class CParamClock : public CParamTemplate<float> {
public:
    CParamClock(unsigned short pid, float d, float min, float max, const char* tag);
    CParamClock& operator=(float v);
};

// Wraps: a step past the maximum comes round to the minimum.
class CParamDegree : public CParamTemplate<float> {
public:
    CParamDegree(unsigned short pid, float d, float min, float max, const char* tag);
    CParamDegree& operator=(float v);
};

class CParamPercent : public CParamTemplate<float> {
public:
    CParamPercent(unsigned short pid, float d, float min, float max, const char* tag);
    CParamPercent(unsigned short pid, eCPLWritability w, float d, float min, float max,
                  const char* tag);
    CParamPercent(const CParamPercent& o) : CParamTemplate<float>(o) {}
    CParamPercent& operator=(const CParamPercent& o) = default;
    CParamPercent& operator=(float v);
};

// A level in IRE, as panels show it.
class CParamIRE : public CParamTemplate<float> {
public:
    CParamIRE(unsigned short pid, float d, float min, float max, const char* tag);
    CParamIRE& operator=(float v);
};

class CParamScreenUnit : public CParamTemplate<float> {
public:
    CParamScreenUnit(unsigned short pid, float d, float min, float max, float detentStep,
                     const char* tag);
    CParamScreenUnit& operator=(float v);
    float getDetentStep() const override { return mDetentStep; }

private:
    float mDetentStep;
};

class CParamSPercent : public CParamTemplate<float> {
public:
    CParamSPercent(unsigned short pid, float d, float min, float max, const char* tag);
    CParamSPercent(const CParamSPercent& o) = default;
    CParamSPercent& operator=(const CParamSPercent& o);
    CParamSPercent& operator=(float v);
};

// Wraps like an angle: states come round.
class CParamState : public CParamTemplate<short> {
public:
    CParamState(unsigned short pid, short d, short min, short max, const char* tag);
    CParamState(unsigned short pid, eCPLWritability w, short d, short min, short max,
                const char* tag);
    CParamState(const CParamState& o) : CParamTemplate<short>(o) {}
    CParamState& operator=(const CParamState& o);
    CParamState& operator=(short v);
};

// Issued when its change count moves, so a status can be sent again unchanged.
class CParamCountedState : public CParamState {
public:
    CParamCountedState(unsigned short pid, short d, short min, short max, const char* tag);
    CParamCountedState(unsigned short pid, eCPLWritability w, short d, short min, short max,
                       const char* tag);
    CParamCountedState(const CParamCountedState& o) : CParamState(o) {}
    CParamCountedState& operator=(const CParamCountedState& o) = default;
    CParamCountedState& operator=(short v);

    int isDifferent(CParamServiceRqst& rqst, int force) const override;
    unsigned short getChangeCount() const { return mCPLChangeCount; }
    void forceChangeCount() { ++mCPLChangeCount; }
};

// Issued after every write since the last issue, also of the same value.
class CParamStateSetCount : public CParamState {
public:
    CParamStateSetCount(unsigned short pid, eCPLWritability w, short d, short min, short max,
                        const char* tag);
    CParamStateSetCount& operator=(short v);
    int isDifferent(CParamServiceRqst& rqst, int force) const override;
};

class CParamUInt16SetCount : public CParamUInt16 {
public:
    CParamUInt16SetCount(unsigned short pid, unsigned short d, unsigned short min,
                         unsigned short max, const char* tag);
    CParamUInt16SetCount& operator=(unsigned short v);
    int isDifferent(CParamServiceRqst& rqst, int force) const override;
};

class CParamBool : public CParamSimpleTemplate<CBoolean> {
public:
    CParamBool(unsigned short pid, CBoolean v, const char* tag);
    CParamBool(unsigned short pid, eCPLWritability w, CBoolean v, const char* tag);
    CParamBool(const CParamBool& o) : CParamSimpleTemplate<CBoolean>(o) {}
    CParamBool& operator=(const CParamBool& o) = default;
    CParamBool& operator=(const CBoolean& v);
    CParamBool& operator=(bool b);
    operator bool() const { return static_cast<bool>(mValue); }

    // Traces the set; counts no change (booleans are issued by value).
    CBoolean CPLconstrain(const CBoolean& v, short& result) override;
};

class CParamString : public CParamSimpleTemplate<std::string> {
public:
    CParamString(unsigned short pid, const std::string& text, const char* tag);
    CParamString(unsigned short pid, eCPLWritability w, const std::string& text, const char* tag);
    CParamString(const CParamString& o) : CParamSimpleTemplate<std::string>(o) {}
    CParamString& operator=(const CParamString& o) = default;

    // Each of these holds the text mutex for its whole run.
    void setToDefault();
    void setToFileOpsDefault();
    CParamString& operator=(const std::string& text);
    void setValWithNoModAll(std::string text) override;

    std::string CPLconstrain(const std::string& v, short& result) override;
};

class CDualParamPercent : public CDualParamTemplate<float> {
public:
    CDualParamPercent(unsigned short pid, float d1, float d2, float min1, float max1, float min2,
                      float max2, const char* tag);
    CDualParamPercent& operator=(float v);
};

// No detent step: a detent request restores the factory default of the set in force.
class CDualParamScreenUnit : public CDualParamTemplate<float> {
public:
    CDualParamScreenUnit(unsigned short pid, float d1, float d2, float min1, float max1, float min2,
                         float max2, const char* tag);
    CDualParamScreenUnit& operator=(float v);
};
