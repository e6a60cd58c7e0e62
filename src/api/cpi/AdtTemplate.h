// Tagged values: plain settings with a default and an XML tag, saved and loaded
// with their feature's XML but never addressed by a PID. No range, no counting.
#pragma once

#include <string>

// Numbers.
template <class T>
class CAdtTemplate {
public:
    CAdtTemplate(const T& initial, const char* tag)
        : mValue(initial),
          mTag(tag ? tag : ""),
          mFlag(true),
          mDefault(initial),
          mDefault2(initial),
          mType("adtParam") {}

    void setVal(const T& v) { mValue = v; }
    CAdtTemplate& operator=(const T& v) {
        mValue = v;
        return *this;
    }
    const T& hcGetVal() const { return mValue; }

    const T& getDefault() const { return mDefault; }
    void setDefault() { mValue = mDefault; }
    // Moves both defaults (used for float settings whose default depends on the mode).
    void setDefaultValue(const T& v) {
        mDefault = v;
        mDefault2 = v;
    }
    bool valueIsFactoryDefault() const { return mValue == mDefault; }

    const std::string& getTag() const { return mTag; }
    const std::string& getParamType() const { return mType; }

private:
    T mValue;
    std::string mTag;
    bool mFlag;
    T mDefault;
    T mDefault2;
    std::string mType;
};

// Booleans and text.
template <class T>
class CAdtSimpleTemplate {
public:
    CAdtSimpleTemplate(const T& initial, const char* tag)
        : mValue(initial),
          mTag(tag ? tag : ""),
          mFlag(true),
          mDefault(initial),
          mDefault2(initial),
          mType("adtParam") {}

    void setVal(const T& v) { mValue = v; }
    CAdtSimpleTemplate& operator=(const T& v) {
        mValue = v;
        return *this;
    }
    const T& hcGetVal() const { return mValue; }

    const T& getDefault() const { return mDefault; }
    void setDefault() { mValue = mDefault; }
    bool valueIsFactoryDefault() const { return mValue == mDefault; }

    const std::string& getTag() const { return mTag; }
    void setTag(const char* tag) { mTag = tag ? tag : ""; }
    const std::string& getParamType() const { return mType; }

private:
    T mValue;
    std::string mTag;
    bool mFlag;
    T mDefault;
    T mDefault2;
    std::string mType;
};
