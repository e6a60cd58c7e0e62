// E-MEM register numbers and register-plus-keyframe cells, the key of every
// stored value, and effect times that compare on whole milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ids/EMemPool.h"

class CEMemRegisterID {
public:
    static constexpr uint32_t kUndo = 1000;
    static constexpr uint32_t kUserDefault = 1001;
    static constexpr uint32_t kClipBoard = 1002;
    static constexpr uint32_t kCopySwap = 1003;
    // Register slots of every store: 0 to 1003.
    static constexpr uint32_t kLastEntry = 1004;
    static constexpr uint32_t kUnspecified = 1023;

    CEMemRegisterID(uint32_t reg = 0) : mRegister(clamp(reg)) {}
    CEMemRegisterID& operator=(uint32_t reg) {
        mRegister = clamp(reg);
        return *this;
    }
    void setRegister(uint32_t reg) { mRegister = clamp(reg); }
    uint32_t getRegister() const { return mRegister; }
    operator uint32_t() const { return mRegister; }
    bool operator==(const CEMemRegisterID& o) const { return mRegister == o.mRegister; }
    bool operator!=(const CEMemRegisterID& o) const { return mRegister != o.mRegister; }

    // User registers step up to 999, then to the unspecified register.
    CEMemRegisterID& operator++() {
        mRegister = (mRegister + 1 > 999) ? kUnspecified : mRegister + 1;
        return *this;
    }
    CEMemRegisterID operator++(int) {
        CEMemRegisterID old(*this);
        ++*this;
        return old;
    }

    // A number that names a register or the unspecified one.
    static bool isValidNumber(uint32_t reg) { return reg < kLastEntry || reg == kUnspecified; }
    // Registers that own storage slots.
    bool hasSlot() const { return mRegister < kLastEntry; }
    bool isEMemRegister() const { return mRegister < kUndo || mRegister == kUserDefault; }
    bool isUserDefaultRegister() const { return mRegister == kUserDefault; }
    bool isCopySwapRegister() const { return mRegister == kCopySwap; }
    bool isUnspecifiedRegister() const { return mRegister == kUnspecified; }

    static const CEMemRegisterID mUndoReg;
    static const CEMemRegisterID mUserDefaultReg;
    static const CEMemRegisterID mClipBoardReg;
    static const CEMemRegisterID mCopySwapReg;
    static const CEMemRegisterID mUnspecified;

private:
    // A number that names no register is taken as no register, never as a
    // user register it would overwrite.
    static uint32_t clamp(uint32_t reg) { return isValidNumber(reg) ? reg : kUnspecified; }
    uint32_t mRegister;
};

// Cells created one at a time on the heap come from the class pool.
class CKfCellID : public CEMemPooled<CKfCellID> {
public:
    static constexpr uint32_t mChunk = CEMemPool::mChunk;

    CKfCellID() : mRegister(0), mKfNumber(0), mpNext(nullptr) {}
    CKfCellID(uint16_t reg, uint8_t kf) : mRegister(reg), mKfNumber(kf), mpNext(nullptr) {}
    CKfCellID(const CEMemRegisterID& reg) : mRegister(reg), mKfNumber(0), mpNext(nullptr) {}
    CKfCellID(const CKfCellID& o)
        : mRegister(o.mRegister), mKfNumber(o.mKfNumber), mpNext(nullptr) {}
    CKfCellID& operator=(const CKfCellID& o) {
        mRegister = o.mRegister;
        mKfNumber = o.mKfNumber;
        return *this;
    }

    void setKfNumber(uint8_t kf) { mKfNumber = kf; }
    uint8_t getKfNumber() const { return mKfNumber; }
    const CEMemRegisterID& getRegister() const { return mRegister; }
    operator const CEMemRegisterID&() const { return mRegister; }
    bool sameRegister(const CKfCellID& o) const { return mRegister == o.mRegister; }
    bool areCellsAdjacent(const CKfCellID& o) const {
        return sameRegister(o) && (mKfNumber + 1 == o.mKfNumber || o.mKfNumber + 1 == mKfNumber);
    }
    bool operator==(const CKfCellID& o) const {
        return mRegister == o.mRegister && mKfNumber == o.mKfNumber;
    }
    bool operator!=(const CKfCellID& o) const { return !(*this == o); }

    static const CKfCellID mUndoReg;
    static const CKfCellID mUserDefaultReg;
    static const CKfCellID mClipBoardReg;
    static const CKfCellID mCopySwapReg;
    static const CKfCellID mUnspecified;

private:
    CEMemRegisterID mRegister;
    uint8_t mKfNumber;
    CKfCellID* mpNext;  // free-list link while pooled
};

// An effect time in seconds that compares on whole milliseconds, so times
// that differ only by float rounding count as one.
class CEMemSnapTime {
public:
    CEMemSnapTime(float seconds = 0.0f) : mTime(seconds) {}

    float getTime() const { return mTime; }
    // Milliseconds: (t + 0.0005) * 1000 truncated towards zero, held to the
    // 64-bit range (NaN counts as 0).
    static int64_t round(float t) {
        const double ms = (t + 0.0005) * 1000.0;
        if (!(ms == ms)) {
            return 0;
        }
        if (ms >= 9.0e18) {
            return INT64_MAX;
        }
        if (ms <= -9.0e18) {
            return INT64_MIN;
        }
        return static_cast<int64_t>(ms);
    }
    bool operator==(const CEMemSnapTime& o) const { return round(mTime) == round(o.mTime); }
    bool operator!=(const CEMemSnapTime& o) const { return round(mTime) != round(o.mTime); }
    bool operator<(const CEMemSnapTime& o) const { return round(mTime) < round(o.mTime); }
    bool operator>(const CEMemSnapTime& o) const { return round(mTime) > round(o.mTime); }
    bool operator>=(const CEMemSnapTime& o) const { return round(mTime) >= round(o.mTime); }
    bool operator<=(const CEMemSnapTime& o) const { return round(mTime) <= round(o.mTime); }

    CEMemSnapTime& operator+=(float s) {
        mTime += s;
        return *this;
    }
    CEMemSnapTime& operator-=(float s) {
        mTime -= s;
        return *this;
    }
    // A divisor of 0 leaves the time as it was.
    CEMemSnapTime& operator/=(float d) {
        if (d != 0.0f)
            mTime /= d;
        return *this;
    }
    CEMemSnapTime operator+(float s) const { return CEMemSnapTime(mTime + s); }
    CEMemSnapTime operator-(float s) const { return CEMemSnapTime(mTime - s); }
    CEMemSnapTime operator*(float f) const { return CEMemSnapTime(mTime * f); }
    CEMemSnapTime operator/(float d) const { return d != 0.0f ? CEMemSnapTime(mTime / d) : *this; }
    float operator-(const CEMemSnapTime& o) const { return mTime - o.mTime; }

private:
    float mTime;
};
