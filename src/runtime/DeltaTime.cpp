#include "runtime/DeltaTime.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>

#include "runtime/Fieldinterrupt.h"

std::atomic<volatile long long*> CDeltaTime::mpCounter{nullptr};

namespace {

constexpr uint64_t kUsPerSecond = 1000000;

// Ticks to microseconds, rounded to the nearest, split into whole seconds
// and the rest so that no product leaves 64 bits, however long the time.
uint64_t ticksToMicroseconds(uint64_t ticks) {
    const uint64_t f = static_cast<uint64_t>(CDeltaTime::mFrequency);
    const uint64_t seconds = ticks / f;
    const uint64_t rest = ticks % f;
    return seconds * kUsPerSecond + (rest * kUsPerSecond + f / 2) / f;
}

}  // namespace

CDeltaTime::CDeltaTime()
    : mStart(readCounter()), mDelta(0), mRunning(false), mValid(false), mText{} {}

CDeltaTime::CDeltaTime(long long usecs) : CDeltaTime() {
    // Microseconds to ticks, saturating; no time is shorter than zero.
    const uint64_t f = static_cast<uint64_t>(mFrequency);
    uint64_t ticks = 0;
    if (usecs > 0) {
        const uint64_t us = static_cast<uint64_t>(usecs);
        const uint64_t seconds = us / kUsPerSecond;
        const uint64_t rest = us % kUsPerSecond;
        constexpr uint64_t kMaxTicks = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        if (seconds > kMaxTicks / f) {
            ticks = kMaxTicks;
        } else {
            ticks = seconds * f + rest * f / kUsPerSecond;
        }
    }
    mDelta = ticks;
    mValid = true;
}

CDeltaTime::CDeltaTime(const CDeltaTime& o)
    : mStart(o.mStart), mDelta(o.mDelta), mRunning(o.mRunning), mValid(o.mValid), mText{} {}

CDeltaTime& CDeltaTime::operator=(const CDeltaTime& o) {
    if (this != &o) {
        mStart = o.mStart;
        mDelta = o.mDelta;
        mValid = o.mValid;
        mRunning = o.mRunning;
        mText[0] = '\0';
    }
    return *this;
}

void CDeltaTime::setCounterAddr(volatile long long* addr) {
    mpCounter.store(addr, std::memory_order_release);
}

uint64_t CDeltaTime::readCounter() {
    volatile long long* p = mpCounter.load(std::memory_order_acquire);
    if (p != nullptr) {
        return static_cast<uint64_t>(*p);
    }
    return static_cast<uint64_t>(plat::queryPerformanceCounter());
}

uint64_t CDeltaTime::start() {
    mStart = readCounter();
    mDelta = 0;
    mValid = false;
    mRunning = true;
    return mStart;
}

uint64_t CDeltaTime::stop() {
    const uint64_t now = readCounter();
    if (now < mStart) {
        std::printf("DeltaTimer stopValue (%llu) < mStart (%llu) delta:%llu\n",
                    static_cast<unsigned long long>(now), static_cast<unsigned long long>(mStart),
                    static_cast<unsigned long long>(mStart - now));
        mDelta = 0;
    } else {
        mDelta = now - mStart;
    }
    mRunning = false;
    mValid = true;
    return now;
}

uint64_t CDeltaTime::microseconds() const {
    return ticksToMicroseconds(mDelta);
}

float CDeltaTime::uSecs() const {
    return static_cast<float>(microseconds());
}

float CDeltaTime::mSecs() const {
    return static_cast<float>(static_cast<double>(microseconds()) / 1000.0);
}

const char* CDeltaTime::display() {
    std::snprintf(mText, sizeof mText, "%8.3f ", static_cast<double>(uSecs()));
    return mText;
}

uint64_t CDeltaTime::sampleTime() const {
    if (!mRunning) {
        return mDelta;
    }
    const uint64_t now = readCounter();
    return now < mStart ? 0 : now - mStart;
}

CDeltaTime CDeltaTime::operator/(unsigned long n) const {
    CDeltaTime r(*this);
    if (r.mValid && n != 0) {
        r.mDelta /= n;
    }
    return r;
}

CDeltaTime& CDeltaTime::operator+=(const CDeltaTime& o) {
    mStart = o.mStart;
    mDelta += o.mDelta;
    return *this;
}

std::ostream& operator<<(std::ostream& os, CDeltaTime& t) {
    if (t.mValid) {
        os << t.display() << "uS, " << t.mDelta << " units ";
    } else {
        os << "timer invalid ";
    }
    return os << "SW";
}

// ---- CDeltaTimeLoop ---------------------------------------------------------

CDeltaTimeLoop::CDeltaTimeLoop()
    : mMinMaker(0),
      mMaxMaker(0),
      mCount(0),
      mValid(false),
      mMinText{},
      mMaxText{},
      mAvgText{},
      mTotalText{},
      mMinMakerText{},
      mMaxMakerText{},
      mCountText{} {
    begin();
}

void CDeltaTimeLoop::begin() {
    mMin = CDeltaTime(2147483647LL);
    mMax = CDeltaTime(0LL);
    mTotal = CDeltaTime(0LL);
    mMinMaker = 0;
    mMaxMaker = 0;
    mCount = 0;
    mValid = false;
}

void CDeltaTimeLoop::stop() {
    if (!mTimer.isRunning()) {
        return;
    }
    mTimer.stop();
    ++mCount;
    // The first pass is the minimum and the maximum whatever its length
    // (the starting minimum is only a sentinel of about 36 minutes).
    if (mCount == 1 || mTimer < mMin) {
        mMin = mTimer;
        mMinMaker = mCount;
    }
    if (mCount == 1 || mTimer > mMax) {
        mMax = mTimer;
        mMaxMaker = mCount;
    }
    mTotal += mTimer;
    mValid = true;
}

float CDeltaTimeLoop::mSecsAvg() const {
    return mValid ? (mTotal / mCount).mSecs() : 0.0f;
}

float CDeltaTimeLoop::mSecsMin() const {
    return mValid ? mMin.mSecs() : 0.0f;
}

float CDeltaTimeLoop::mSecsMax() const {
    return mValid ? mMax.mSecs() : 0.0f;
}

namespace {

const char* copyText(char (&buf)[32], bool valid, const char* text) {
    buf[0] = '\0';
    if (valid) {
        // Cut to the buffer as a print would be.
        const std::size_t n = strnlen(text, sizeof buf - 1);
        std::memcpy(buf, text, n);
        buf[n] = '\0';
    }
    return buf;
}

const char* countText(char (&buf)[32], bool valid, uint32_t n) {
    buf[0] = '\0';
    if (valid) {
        std::snprintf(buf, sizeof buf, "%6lu", static_cast<unsigned long>(n));
    }
    return buf;
}

}  // namespace

const char* CDeltaTimeLoop::displayMin() {
    return copyText(mMinText, mValid, mMin.display());
}

const char* CDeltaTimeLoop::displayMax() {
    return copyText(mMaxText, mValid, mMax.display());
}

const char* CDeltaTimeLoop::displayTotal() {
    return copyText(mTotalText, mValid, mTotal.display());
}

const char* CDeltaTimeLoop::displayAvg() {
    if (!mValid) {
        mAvgText[0] = '\0';
        return mAvgText;
    }
    CDeltaTime avg = mTotal / mCount;
    return copyText(mAvgText, true, avg.display());
}

const char* CDeltaTimeLoop::displayMinMaker() {
    return countText(mMinMakerText, mValid, mMinMaker);
}

const char* CDeltaTimeLoop::displayMaxMaker() {
    return countText(mMaxMakerText, mValid, mMaxMaker);
}

const char* CDeltaTimeLoop::displayCount() {
    return countText(mCountText, mValid, mCount);
}

std::ostream& operator<<(std::ostream& os, CDeltaTimeLoop& l) {
    return os << "Avg " << l.mSecsAvg() << " mS, Min " << l.mSecsMin() << " mS @ " << l.mMinMaker
              << ", Max " << l.mSecsMax() << " mS @ " << l.mMaxMaker << ", " << l.mCount;
}

// ---- CStampedTimer ----------------------------------------------------------

CStampedTimer::CStampedTimer()
    : mAccumUs(0.0f),
      mTimeStamp(0),
      mFirstStart(0),
      mLastStop(0),
      mpDescription(nullptr),
      mValid(false),
      mRunning(false) {}

uint64_t CStampedTimer::start(const char* description) {
    mTimeStamp = 0;
    mpDescription = description;
    mValid = true;
    mFirstStart = mTimer.start();
    mRunning = true;
    return mFirstStart;
}

uint64_t CStampedTimer::start(bool record) {
    mTimeStamp = 0;
    mpDescription = nullptr;
    mValid = true;
    const uint64_t now = mTimer.start();
    if (record) {
        mFirstStart = now;
    }
    mRunning = true;
    return now;
}

uint64_t CStampedTimer::stop(bool record) {
    mTimeStamp = static_cast<uint32_t>(CFieldInterrupt::getFieldCount());
    const uint64_t now = mTimer.stop();
    if (record) {
        mLastStop = now;
    }
    mRunning = false;
    return now;
}

bool CStampedTimer::clear() {
    if (mRunning) {
        return false;
    }
    mAccumUs = 0.0f;
    mTimeStamp = 0;
    mFirstStart = 0;
    mLastStop = 0;
    mValid = false;
    return true;
}

float CStampedTimer::uSecs(bool noRestart) {
    if (mRunning && !noRestart) {
        // Sampling goes on measuring; the timer keeps its description.
        const char* description = mpDescription;
        stop(false);
        mAccumUs += mTimer.uSecs();
        start(false);
        mpDescription = description;
        return mAccumUs;
    }
    if (mLastStop < mFirstStart) {
        return 0.0f;  // no stop recorded since the first start
    }
    return static_cast<float>(ticksToMicroseconds(mLastStop - mFirstStart));
}

std::ostream& operator<<(std::ostream& os, CStampedTimer& t) {
    if (!t.mValid) {
        return os;
    }
    os << "[" << t.mTimeStamp << "]  ";
    if (t.mpDescription != nullptr) {
        os << t.mpDescription;
    }
    if (t.mRunning) {
        os << "  Still Running";
    } else {
        os << "  " << t.timerMS() << " mSecs";
    }
    return os;
}
