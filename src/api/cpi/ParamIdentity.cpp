/*
 * Keeps the fields a panel parameter is known by, along with its change count, which shares one
 * 64-bit atomic word with the value's ride on a tick count. Updates of that word here run in
 * compare-exchange loops, so the count and the ride change together. newPanelTicks gives out the
 * number by which panelTicks finds a counter, and getOnTicks and leaveTicks move a value on and
 * off it without disturbing the count it reads as.
 */
#include "api/cpi/ParamIdentity.h"

#include "ids/PidMap.h"

CParamIdentity::CParamIdentity(unsigned short pid, eCPLWritability writability, const char* tag)
    : mPID(pid), mCPLWritability(writability), mTag(tag) {
    if (mTag.empty())
        mTag.share(CPidMap::nameOf(static_cast<PIDType>(static_cast<int>(pid))));
}

CParamIdentity::CParamIdentity(const CParamIdentity& o)
    : CParam(o),
      mPID(o.mPID),
      mDataType(o.mDataType),
      mCPLWritability(o.mCPLWritability),
      mTag(o.mTag),
      mChangeCount(o.getCPLChangeCount()) {}

// Unlike the copy constructor, this leaves the target on the ticks it already rides.
CParamIdentity& CParamIdentity::operator=(const CParamIdentity& o) {
    if (this != &o) {
        CParam::operator=(o);
        copyIdentity(o);
    }
    return *this;
}

void CParamIdentity::copyIdentity(const CParamIdentity& source) {
    mPID = source.mPID;
    mCPLWritability = source.mCPLWritability;
    mDataType = source.mDataType;
    setCPLChangeCount(source.getCPLChangeCount());
    mTag = source.mTag;
}

// The value's count either moves by v or becomes v, as read; a ride stays.
void CParamIdentity::setCount(unsigned short v, bool absolute) {
    uint64_t w = mChangeCount.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        // The own part makes up what the ride does not: with v 10 and 3 ticks ridden, 7 is stored
        // and the count reads 10.
        const uint16_t own = absolute ? static_cast<uint16_t>(v - ridden(w))
                                      : static_cast<uint16_t>(w + v);
        next = (w & ~uint64_t{0xffff}) | own;
    } while (!mChangeCount.compare_exchange_weak(w, next, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed));
}

void CParamIdentity::getOnTicks(uint16_t n) {
    uint64_t w = mChangeCount.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        // Ticks ridden so far are folded in first: own 5 with 2 ridden becomes own 7 with 0
        // ridden, even when changing from one tick count to another.
        const uint16_t own = static_cast<uint16_t>(w + ridden(w));
        const uint16_t at = panelTicks(n).load(std::memory_order_relaxed);
        next = own | (uint64_t{at} << 16) | (uint64_t{n} << 32);
    } while (!mChangeCount.compare_exchange_weak(w, next, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed));
}

void CParamIdentity::leaveTicks() {
    uint64_t w = mChangeCount.load(std::memory_order_relaxed);
    // Only the folded 16 bits are stored, which clears the ticks' number to kNoTicks.
    while ((w >> 32) != kNoTicks &&
           !mChangeCount.compare_exchange_weak(w, static_cast<uint16_t>(w + ridden(w)),
                                               std::memory_order_acq_rel,
                                               std::memory_order_relaxed)) {
    }
}

namespace {
constexpr size_t kTickCounts = 65536;
std::atomic<uint16_t> gPanelTicks[kTickCounts];
std::atomic<uint32_t> gPanelTicksGiven{0};
}  // namespace

uint16_t newPanelTicks() {
    const uint32_t n = gPanelTicksGiven.fetch_add(1, std::memory_order_relaxed) + 1;
    // Numbers run from 1 to 65535. Past that the counter is set back to 65536 on each call, so it
    // cannot wrap and give a number twice.
    if (n >= kTickCounts) {
        gPanelTicksGiven.store(kTickCounts, std::memory_order_relaxed);
        return CParamIdentity::kNoTicks;
    }
    return static_cast<uint16_t>(n);
}

std::atomic<uint16_t>& panelTicks(uint16_t n) {
    return gPanelTicks[n];
}
