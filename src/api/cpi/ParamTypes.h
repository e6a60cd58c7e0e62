// The concrete parameter types features hold. Each fixes its value type and
// range kind, stores its data type code, and a few add one thing: a detent
// step, wrap-around, their own constraint trace, locked text operations, or an
// issue keyed on a counter instead of the value.
#pragma once

#include <string>

#include "api/cpi/ParamSimpleBaseTemplate.h"
#include "api/cpi/ParamTemplate.h"

// What the ranged types share: their data type code, whether they wrap, the
// constructors with and without a writability (writable when not given), and
// assignment of a value that answers the type itself.
template <class Self, class T, eCPLDataType Code, bool Wraps = false>
class CParamCodedTemplate : public CParamTemplate<T> {
public:
    CParamCodedTemplate(unsigned short pid, T d, T min, T max, const char* tag)
        : CParamCodedTemplate(pid, kCPLWritable, d, min, max, tag) {}
    CParamCodedTemplate(unsigned short pid, eCPLWritability w, T d, T min, T max, const char* tag)
        : CParamTemplate<T>(pid, w, d, min, max, tag) {
        this->mDataType = Code;
        if (Wraps)
            this->mWrapAround = true;
    }

    Self& operator=(T v) {
        CParamTemplate<T>::operator=(v);
        return static_cast<Self&>(*this);
    }
};

class CParamInt16 : public CParamCodedTemplate<CParamInt16, short, kCplInt16> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
};

class CParamUInt16 : public CParamCodedTemplate<CParamUInt16, unsigned short, kCplUInt16> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
};

// A 32-bit unsigned value.
class CParamUInt32 : public CParamCodedTemplate<CParamUInt32, unsigned long, kCplUInt32> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
};

// A ranged type that steps by its detent.
template <class Self, eCPLDataType Code>
class CParamDetentTemplate : public CParamCodedTemplate<Self, float, Code> {
    using Base = CParamCodedTemplate<Self, float, Code>;

public:
    CParamDetentTemplate(unsigned short pid, float d, float min, float max, float detentStep,
                         const char* tag)
        : CParamDetentTemplate(pid, kCPLWritable, d, min, max, detentStep, tag) {}
    CParamDetentTemplate(unsigned short pid, eCPLWritability w, float d, float min, float max,
                         float detentStep, const char* tag)
        : Base(pid, w, d, min, max, tag), mDetentStep(detentStep) {}

    using Base::operator=;
    float getDetentStep() const override { return mDetentStep; }

private:
    float mDetentStep;
};

class CParamFloat : public CParamDetentTemplate<CParamFloat, kCplFloat> {
public:
    using CParamDetentTemplate::CParamDetentTemplate;
    using CParamDetentTemplate::operator=;
};

class CParamClock : public CParamCodedTemplate<CParamClock, float, kCplClock> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
};

// Wraps: a step past the maximum comes round to the minimum.
class CParamDegree : public CParamCodedTemplate<CParamDegree, float, kCplDegree, true> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
};

class CParamPercent : public CParamCodedTemplate<CParamPercent, float, kCplPercent> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
};

// A level in IRE, as panels show it.
class CParamIRE : public CParamCodedTemplate<CParamIRE, float, kCplIRE> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
};

class CParamScreenUnit : public CParamDetentTemplate<CParamScreenUnit, kCplScreenUnit> {
public:
    using CParamDetentTemplate::CParamDetentTemplate;
    using CParamDetentTemplate::operator=;
};

class CParamSPercent : public CParamCodedTemplate<CParamSPercent, float, kCplSPercent> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
};

// Wraps like an angle: states come round.
class CParamState : public CParamCodedTemplate<CParamState, short, kCplState, true> {
public:
    using CParamCodedTemplate::CParamCodedTemplate;
    using CParamCodedTemplate::operator=;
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
    unsigned short getChangeCount() const { return getCPLChangeCount(); }
    void forceChangeCount() { countChange(); }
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
    operator bool() const { return static_cast<bool>(value()); }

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
