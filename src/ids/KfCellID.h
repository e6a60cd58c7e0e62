// E-MEM register numbers and register-plus-keyframe cells, the key of every
// stored value, and effect times. Only the value behaviour so far; the cell
// pool comes with the keyframe store.
#pragma once

#include <cstdint>

class CEMemRegisterID {
public:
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

private:
    // 0-1003 and the unspecified 1023 are registers; anything else is taken
    // as the last user register.
    static uint32_t clamp(uint32_t reg) { return (reg <= 1003 || reg == 1023) ? reg : 999; }
    uint32_t mRegister;
};

class CKfCellID {
public:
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
    bool operator>=(const CEMemSnapTime& o) const { return round(mTime) >= round(o.mTime); }
    bool operator<=(const CEMemSnapTime& o) const { return round(mTime) <= round(o.mTime); }

private:
    float mTime;
};
