// What a panel parameter is known by, alike for every value type: its PID,
// writability, data type, tag and panel change count.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "api/cpi/AppObj.h"

class CParamIdentity : public CParam {
public:
    unsigned short getPID() const override { return mPID; }
    eCPLDataType getDataType() const override { return mDataType; }
    eCPLWritability getCPLWritability() const override { return mCPLWritability; }
    void setCPLReadOnly() override { mCPLWritability = kCPLReadOnly; }

    CAppObjText& getTag() { return mTag; }
    const std::string& getTag() const { return mTag; }
    // The panels' change count; while the value rides a keeper's ticks, its
    // own count plus the ticks since it got on.
    unsigned short getCPLChangeCount() const {
        const uint64_t w = mChangeCount.load(std::memory_order_acquire);
        return static_cast<unsigned short>(w + ridden(w));
    }

    // A change the panels are to see. Plain as the count always was (two
    // threads counting at once may lose one); a riding value's count is
    // moved by an exchange, as the keeper moves its ride. Inline whatever
    // the batch: every changing store of every value type counts.
    [[gnu::always_inline]] void countChange() {
        const uint64_t w = mChangeCount.load(std::memory_order_relaxed);
        if ((w >> 32) == kNoTicks) [[likely]]
            mChangeCount.store((w & ~uint64_t{0xffff}) | static_cast<uint16_t>(w + 1),
                               std::memory_order_release);
        else
            setCount(1, false);
    }
    // A keeper that would move the counts of many still values every field
    // moves one tick count instead (`panelTicks`); a value on it reads as if
    // counted each tick. getOnTicks and leaveTicks are its calls only.
    static constexpr uint16_t kNoTicks = 0;
    void getOnTicks(uint16_t ticks);
    void leaveTicks();
    // The count's line asked for ahead of a leaveTicks over many values.
    void prefetchCount() const { __builtin_prefetch(&mChangeCount, 1); }

protected:
    CParamIdentity() = default;
    // An empty tag takes the PID's name.
    CParamIdentity(unsigned short pid, eCPLWritability writability, const char* tag);
    // A copy counts what its source shows and rides nothing.
    CParamIdentity(const CParamIdentity& o);
    CParamIdentity& operator=(const CParamIdentity& o);
    // The five fields only; the application-object texts stay.
    void copyIdentity(const CParamIdentity& source);

    // The count the panels read from now on.
    void setCPLChangeCount(unsigned short v) { setCount(v, true); }

    unsigned short mPID = 0;
    eCPLDataType mDataType = kCplUndefined;
    eCPLWritability mCPLWritability = kCPLWritable;
    CAppObjText mTag;

private:
    // Bits 0-15 the value's own count, 16-31 the ticks when it got on,
    // 32-47 the ticks' number (kNoTicks: none).
    static uint16_t ridden(uint64_t w);
    void setCount(unsigned short v, bool absolute);
    std::atomic<uint64_t> mChangeCount{0};
};

// The tick counts keepers move (number kNoTicks is none). A new number,
// or kNoTicks when all are taken; numbers are never given back, so a value
// left on a gone keeper's ticks reads its last count.
uint16_t newPanelTicks();
std::atomic<uint16_t>& panelTicks(uint16_t n);

inline uint16_t CParamIdentity::ridden(uint64_t w) {
    const uint16_t n = static_cast<uint16_t>(w >> 32);
    if (n == kNoTicks) [[likely]]
        return 0;
    return static_cast<uint16_t>(panelTicks(n).load(std::memory_order_relaxed) -
                                 static_cast<uint16_t>(w >> 16));
}
