// Elapsed-time measurement over the host's high-resolution counter: one
// measurement, the statistics of a section measured on every pass, and a
// measurement stamped with the field count for the debug logs. Starting and
// stopping read the counter once and allocate nothing; displays write into
// buffers inside the objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>

#include "platform/Time.h"

class CDeltaTime {
public:
    // Ticks per second of the counter.
    static constexpr int64_t mFrequency = plat::kPerformanceFrequency;

    CDeltaTime();
    explicit CDeltaTime(long long usecs);
    CDeltaTime(const CDeltaTime& o);
    CDeltaTime& operator=(const CDeltaTime& o);

    uint64_t start();
    uint64_t stop();
    bool isRunning() const { return mRunning; }
    bool isValid() const { return mValid; }
    uint64_t delta() const { return mDelta; }

    // The measured time, rounded to the nearest microsecond; exact for any
    // measurement the counter can make.
    float uSecs() const;
    float mSecs() const;
    // "%8.3f " of uSecs(); valid until the next display of this object.
    const char* display();

    // While running, the ticks so far without stopping; otherwise the delta.
    uint64_t sampleTime() const;

    // Reads the counter from *addr in place of the host (null: the host
    // again). For simulated clocks and tests.
    static void setCounterAddr(volatile long long* addr);
    static uint64_t readCounter();

    CDeltaTime operator/(unsigned long n) const;
    CDeltaTime& operator+=(const CDeltaTime& o);
    bool operator<(const CDeltaTime& o) const { return mValid && mDelta < o.mDelta; }
    bool operator>(const CDeltaTime& o) const { return mValid && mDelta > o.mDelta; }

    friend std::ostream& operator<<(std::ostream& os, CDeltaTime& t);

private:
    uint64_t microseconds() const;

    uint64_t mStart;
    uint64_t mDelta;
    bool mRunning;
    bool mValid;
    char mText[38];

    static std::atomic<volatile long long*> mpCounter;
};

class CDeltaTimeLoop {
public:
    CDeltaTimeLoop();

    void begin();
    void start() { mTimer.start(); }
    void stop();
    void end() {}

    bool isValid() const { return mValid; }
    uint32_t count() const { return mCount; }
    uint32_t minMaker() const { return mMinMaker; }
    uint32_t maxMaker() const { return mMaxMaker; }

    float mSecsAvg() const;
    float mSecsMin() const;
    float mSecsMax() const;

    const char* displayMin();
    const char* displayMax();
    const char* displayAvg();
    const char* displayTotal();
    const char* displayMinMaker();
    const char* displayMaxMaker();
    const char* displayCount();

    friend std::ostream& operator<<(std::ostream& os, CDeltaTimeLoop& l);

private:
    CDeltaTime mTimer;
    CDeltaTime mMin;
    uint32_t mMinMaker;
    CDeltaTime mMax;
    uint32_t mMaxMaker;
    CDeltaTime mTotal;
    uint32_t mCount;
    bool mValid;
    char mMinText[32];
    char mMaxText[32];
    char mAvgText[32];
    char mTotalText[32];
    char mMinMakerText[32];
    char mMaxMakerText[32];
    char mCountText[32];
};

class CStampedTimer {
public:
    CStampedTimer();

    uint64_t start(const char* description);
    uint64_t start(bool record);
    uint64_t stop(bool record);
    // False (and nothing changes) while running.
    bool clear();

    // Running and not noRestart: the time so far, accumulated over samples
    // (the measurement goes on). Otherwise first start to last recorded stop.
    float uSecs(bool noRestart);
    float mSecs(bool noRestart) { return uSecs(noRestart) / 1000.0f; }
    float timerMS() { return mSecs(true); }

    const char* descrpition() const { return mpDescription; }
    uint32_t timeStamp() const { return mTimeStamp; }
    bool isValid() const { return mValid; }
    bool isRunning() const { return mRunning; }

    friend std::ostream& operator<<(std::ostream& os, CStampedTimer& t);

private:
    float mAccumUs;
    uint32_t mTimeStamp;
    CDeltaTime mTimer;
    uint64_t mFirstStart;
    uint64_t mLastStop;
    const char* mpDescription;
    bool mValid;
    bool mRunning;
};
