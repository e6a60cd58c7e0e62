// Locks and wake-ups between the frame's tasks: thin wrappers over the
// host's named kernel objects. Two objects made with the same name share one
// kernel object.
#pragma once

#include <atomic>

#include "platform/Kernel.h"

class CSynchronizationObject {
public:
    explicit CSynchronizationObject(const char* name);
    virtual ~CSynchronizationObject();

    CSynchronizationObject(const CSynchronizationObject&) = delete;
    CSynchronizationObject& operator=(const CSynchronizationObject&) = delete;

    virtual bool testForLock();
    // Alertable wait of up to ms milliseconds (-1 without limit, 0 only
    // tests). True only when the object was acquired or signalled.
    virtual bool lock(long ms);
    virtual bool unlock() = 0;
    virtual plat::Handle getHandle() const;
    const char* getName() const { return mpName; }
    // The host object, only to ask for its line (no reference is taken).
    const void* kernelObject() const { return mHandle.get(); }

protected:
    plat::Handle mHandle;
    char* mpName;
};

class CSyncEvent : public CSynchronizationObject {
public:
    CSyncEvent(bool initialState, bool manualReset, const char* name);
    ~CSyncEvent() override;

    bool setEvent();
    bool resetEvent();
    bool pulseEvent();
    bool unlock() override;  // an event has nothing to release
    bool setISREvent() { return setEvent(); }
    void initISRSafety() {}
};

class CSyncMutex : public CSynchronizationObject {
public:
    CSyncMutex(bool initiallyOwned, const char* name);
    ~CSyncMutex() override;
    bool lock(long ms) override;
    bool unlock() override;
};

class CSyncSemaphore : public CSynchronizationObject {
public:
    CSyncSemaphore(long initialCount, long maximumCount, const char* name);
    ~CSyncSemaphore() override;
    bool unlock() override;  // false when the count is at its maximum
};

// One-shot completion handshake between a task and its owner.
class CSignalingEvent {
public:
    CSignalingEvent();
    virtual ~CSignalingEvent();

    CSignalingEvent(const CSignalingEvent&) = delete;
    CSignalingEvent& operator=(const CSignalingEvent&) = delete;

    void setTimeout(long ms) { mTimeoutMs = ms; }
    long getTimeout() const { return mTimeoutMs; }
    void opIsComplete();
    bool blockUntilComplete();
    bool isComplete() const { return mComplete.load(); }

private:
    long mTimeoutMs;
    std::atomic<bool> mComplete;
    CSyncEvent* mpEvent;
};

// One-shot timer over a waitable timer: expires once after units x 2 ms.
class CTimer {
public:
    CTimer();
    ~CTimer();
    void start(unsigned long units);
    void cancel();
    plat::Handle getHandle() const { return mTimer; }  // signalled on expiry

private:
    unsigned long mUnits;
    bool mFlag;
    plat::Handle mTimer;
};

// Scoped hold of a mutex or semaphore: taken on construction (waiting up to
// ms milliseconds, -1 without limit) and given back on every way out of the
// scope. unlock() and relock() let a drain wait let go for a while.
class CSyncLock {
public:
    explicit CSyncLock(CSynchronizationObject& object, long ms = -1)
        : mObject(object), mHeld(object.lock(ms)) {}
    ~CSyncLock() {
        if (mHeld)
            mObject.unlock();
    }

    CSyncLock(const CSyncLock&) = delete;
    CSyncLock& operator=(const CSyncLock&) = delete;

    // False when the wait ran out before the object was acquired.
    bool held() const { return mHeld; }
    explicit operator bool() const { return mHeld; }

    // The object's own answer to the release; false when it was not held.
    bool unlock() {
        if (!mHeld)
            return false;
        mHeld = false;
        return mObject.unlock();
    }
    bool relock(long ms = -1) {
        if (!mHeld)
            mHeld = mObject.lock(ms);
        return mHeld;
    }

private:
    CSynchronizationObject& mObject;
    bool mHeld;
};
