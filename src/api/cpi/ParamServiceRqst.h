// CParamServiceRqst: what one subscriber last received of one parameter
// instance, and the writer of that parameter's issue article:
//   PID(2) 0(2) DID(4) value length n(2) data type(2) value(n), big-endian.
// The article never runs past the space given with setIssBuf: a text too long
// for a whole article area is cut; one that only lacks room in a partly
// filled area is not written (0) and the record is left forced, so the next
// pass issues it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "api/cpi/AppObj.h"

class CParamServiceRqst {
public:
    static constexpr long kArticleHeadSize = 12;
    // The article area of one issue message.
    static constexpr long kArticleAreaSize = 1004;

    CParamServiceRqst();
    CParamServiceRqst(unsigned short pid, uint32_t did, const CParam* param);

    bool operator==(const CParamServiceRqst& o) const { return mPID == o.mPID && mDID == o.mDID; }
    bool operator!=(const CParamServiceRqst& o) const { return !(*this == o); }
    bool isEqual(unsigned short pid) const { return mPID == pid; }
    bool isEqual(unsigned long did) const { return mDID == static_cast<uint32_t>(did); }
    bool isEqual(unsigned short pid, unsigned long did) const {
        return isEqual(pid) && isEqual(did);
    }

    // True (and the value remembered) when value differs from the last one
    // issued or force is non-zero. The change count is ignored.
    bool isDifferent(const bool& value, unsigned short changeCount, int force);
    bool isDifferent(const short& value, unsigned short changeCount, int force);
    bool isDifferent(const unsigned short& value, unsigned short changeCount, int force);
    bool isDifferent(const long& value, unsigned short changeCount, int force);
    bool isDifferent(const unsigned long& value, unsigned short changeCount, int force);
    bool isDifferent(const float& value, unsigned short changeCount, int force);
    // These compare the change count, not the value.
    bool isDifferent(const std::string& value, unsigned short changeCount, int force);
    bool isDifferent(const long long& value, unsigned short changeCount, int force);

    // Write the article at the issue buffer; return its length (12 + n), or
    // 0 when it does not fit.
    int setVal(bool v);
    int setVal(short v);
    int setVal(unsigned short v);
    int setVal(long v);
    int setVal(unsigned long v);
    int setVal(float v);
    int setVal(long long v);
    int setVal(double v);
    int setVal(const char* text);
    int setVal(const std::string& text);

    // buf: where the next article goes; space: bytes free from buf on.
    void setIssBuf(char* buf, long space = kArticleAreaSize);
    char* getIssBuf() const { return mpIssBuf; }
    long getIssSpace() const { return mIssSpace; }

    void setDataType(eCPLDataType t) { mDataType = t; }
    eCPLDataType getDataType() const { return mDataType; }
    unsigned short getPID() const { return mPID; }
    void setPID(unsigned short pid) { mPID = pid; }
    uint32_t getDID() const { return mDID; }
    void setDID(uint32_t did) { mDID = did; }
    const CParam* getParamObj() const { return mpParamObj; }
    void setParamObj(const CParam* p) { mpParamObj = p; }
    bool getForceIssue() const { return mForceIssue; }
    void setForceIssue(bool on) { mForceIssue = on; }
    uint32_t getLastValue() const { return mValue; }
    void setLastValue(uint32_t v) { mValue = v; }

    void dumpSelfDescription() const;

private:
    template <typename T>
    bool compareAndKeep(T value, int force);
    // Writes the head and n value bytes; 0 when head + n + extra won't fit.
    int writeArticle(const unsigned char* value, long n, long extra);

    unsigned short mPID;
    uint32_t mDID;
    uint32_t mValue;
    char* mpIssBuf;
    long mIssSpace;
    eCPLDataType mDataType;
    const CParam* mpParamObj;
    bool mForceIssue;
};

// Inline: every subscription of every pass compares here, and the
// parameters' own isDifferent would otherwise call across units for it.
template <typename T>
inline bool CParamServiceRqst::compareAndKeep(T value, int force) {
    T last;
    if constexpr (sizeof(T) == 1) {
        last = static_cast<T>(mValue & 0xFF);
    } else if constexpr (sizeof(T) == 2) {
        uint16_t b = static_cast<uint16_t>(mValue);
        memcpy(&last, &b, 2);
    } else {
        uint32_t b = mValue;
        memcpy(&last, &b, 4);
    }
    // A NaN never equals what was kept, so it issues every pass.
    if (force == 0 && !mForceIssue && last == value) {
        return false;
    }
    if constexpr (sizeof(T) == 1) {
        mValue = value ? 1u : 0u;
    } else if constexpr (sizeof(T) == 2) {
        uint16_t b;
        memcpy(&b, &value, 2);
        mValue = b;
    } else {
        uint32_t b;
        memcpy(&b, &value, 4);
        mValue = b;
    }
    return true;
}

inline bool CParamServiceRqst::isDifferent(const bool& value, unsigned short, int force) {
    return compareAndKeep<bool>(value, force);
}

inline bool CParamServiceRqst::isDifferent(const short& value, unsigned short, int force) {
    return compareAndKeep<short>(value, force);
}

inline bool CParamServiceRqst::isDifferent(const unsigned short& value, unsigned short, int force) {
    return compareAndKeep<unsigned short>(value, force);
}

inline bool CParamServiceRqst::isDifferent(const long& value, unsigned short, int force) {
    return compareAndKeep<int32_t>(static_cast<int32_t>(value), force);
}

inline bool CParamServiceRqst::isDifferent(const unsigned long& value, unsigned short, int force) {
    return compareAndKeep<uint32_t>(static_cast<uint32_t>(value), force);
}

inline bool CParamServiceRqst::isDifferent(const float& value, unsigned short, int force) {
    return compareAndKeep<float>(value, force);
}

inline bool CParamServiceRqst::isDifferent(const std::string&, unsigned short changeCount,
                                           int force) {
    return compareAndKeep<unsigned short>(changeCount, force);
}

inline bool CParamServiceRqst::isDifferent(const long long&, unsigned short changeCount,
                                           int force) {
    return compareAndKeep<unsigned short>(changeCount, force);
}
