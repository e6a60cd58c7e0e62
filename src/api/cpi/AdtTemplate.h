// Tagged values: plain settings with a default and an XML tag, saved and loaded
// with their feature's XML but never addressed by a PID. No range, no counting.
#pragma once

#include <string>

// The value, its default and its tag; assignment answers the kind itself.
template <class Self, class T>
class CAdtBaseTemplate {
public:
    CAdtBaseTemplate(const T& initial, const char* tag)
        : mValue(initial),
          mTag(tag ? tag : ""),
          mFlag(true),
          mDefault(initial),
          mDefault2(initial),
          mType("adtParam") {}

    void setVal(const T& v) { mValue = v; }
    Self& operator=(const T& v) {
        mValue = v;
        return static_cast<Self&>(*this);
    }
    const T& hcGetVal() const { return mValue; }

    const T& getDefault() const { return mDefault; }
    void setDefault() { mValue = mDefault; }
    bool valueIsFactoryDefault() const { return mValue == mDefault; }

    const std::string& getTag() const { return mTag; }
    const std::string& getParamType() const { return mType; }

protected:
    T mValue;
    std::string mTag;
    bool mFlag;
    T mDefault;
    T mDefault2;
    std::string mType;
};

// Numbers.
template <class T>
class CAdtTemplate : public CAdtBaseTemplate<CAdtTemplate<T>, T> {
    using Base = CAdtBaseTemplate<CAdtTemplate<T>, T>;

public:
    using Base::Base;
    using Base::operator=;

    // Moves both defaults (used for float settings whose default depends on the mode).
    void setDefaultValue(const T& v) {
        this->mDefault = v;
        this->mDefault2 = v;
    }
};

// Booleans and text.
template <class T>
class CAdtSimpleTemplate : public CAdtBaseTemplate<CAdtSimpleTemplate<T>, T> {
    using Base = CAdtBaseTemplate<CAdtSimpleTemplate<T>, T>;

public:
    using Base::Base;
    using Base::operator=;

    void setTag(const char* tag) { this->mTag = tag ? tag : ""; }
};
