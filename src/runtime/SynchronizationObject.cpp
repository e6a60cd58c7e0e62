/*
 * Waits on host kernel objects through a base lock(), which the mutex replaces, while the derived
 * classes create the object and decide what giving it back means. A derived constructor hands the
 * name to the base, which copies it, and only then fills mHandle, so no wait may come before that
 * constructor has run. CSignalingEvent builds a one-way handshake on an event; CTimer stands apart
 * with a handle of its own.
 */
#include "runtime/SynchronizationObject.h"

#include <cstdio>
#include <cstring>

#include "runtime/ReportLine.h"

namespace {
// Copies the terminator too; null stays null and means an object without a name.
char* copyName(const char* name) {
    if (name == nullptr)
        return nullptr;
    size_t n = std::strlen(name);
    char* copy = new char[n + 1];
    std::memcpy(copy, name, n + 1);
    return copy;
}
}  // namespace

CSynchronizationObject::CSynchronizationObject(const char* name) : mpName(copyName(name)) {}

CSynchronizationObject::~CSynchronizationObject() {
    mHandle.reset();
    delete[] mpName;
}

bool CSynchronizationObject::testForLock() {
    return lock(0);
}

bool CSynchronizationObject::lock(long ms) {
    // Completion routines run inside the wait, but do not end it: a lock that
    // gave up because the field tick ran would leave its caller unprotected.
    plat::WaitResult r =
        plat::waitForSingleObject(mHandle, static_cast<int32_t>(ms < 0 ? -1 : ms), true, true);
    // An abandoned result counts as a failure here; CSyncMutex overrides the method because for a
    // mutex it means ownership.
    return r == plat::WaitResult::kObject0;
}

plat::Handle CSynchronizationObject::getHandle() const {
    return mHandle;
}

CSyncEvent::CSyncEvent(bool initialState, bool manualReset, const char* name)
    : CSynchronizationObject(name) {
    // The host call takes the manual-reset flag first, the reverse of this constructor's order.
    mHandle = plat::createEvent(manualReset, initialState, name);
}

CSyncEvent::~CSyncEvent() = default;

bool CSyncEvent::setEvent() {
    return plat::setEvent(mHandle);
}
bool CSyncEvent::resetEvent() {
    return plat::resetEvent(mHandle);
}
bool CSyncEvent::pulseEvent() {
    return plat::pulseEvent(mHandle);
}
bool CSyncEvent::unlock() {
    return false;
}

CSyncMutex::CSyncMutex(bool initiallyOwned, const char* name) : CSynchronizationObject(name) {
    mHandle = plat::createMutex(initiallyOwned, name);
}

CSyncMutex::~CSyncMutex() = default;

bool CSyncMutex::lock(long ms) {
    plat::WaitResult r =
        plat::waitForSingleObject(mHandle, static_cast<int32_t>(ms < 0 ? -1 : ms), true, true);
    if (r == plat::WaitResult::kAbandoned) {
        // The caller owns the mutex now; refusing it would leave it held for ever.
        reportLine(kReportWarning, "WARNING: mutex %s was abandoned by its owner\n",
                   mpName ? mpName : "(anonymous)");
        return true;
    }
    return r == plat::WaitResult::kObject0;
}

bool CSyncMutex::unlock() {
    return plat::releaseMutex(mHandle);
}

CSyncSemaphore::CSyncSemaphore(long initialCount, long maximumCount, const char* name)
    : CSynchronizationObject(name) {
    mHandle = plat::createSemaphore(initialCount, maximumCount, name);
}

CSyncSemaphore::~CSyncSemaphore() = default;

bool CSyncSemaphore::unlock() {
    return plat::releaseSemaphore(mHandle, 1, nullptr);
}

// Manual reset keeps the event signalled after completion, so a wait that begins late, or a second
// one, returns at once.
CSignalingEvent::CSignalingEvent()
    : mTimeoutMs(60), mComplete(false), mpEvent(new CSyncEvent(false, true, nullptr)) {}

CSignalingEvent::~CSignalingEvent() {
    delete mpEvent;
}

void CSignalingEvent::opIsComplete() {
    // The flag goes first, so a waiter released by the event finds isComplete() already true.
    mComplete = true;
    mpEvent->setEvent();
}

bool CSignalingEvent::blockUntilComplete() {
    return mpEvent->lock(mTimeoutMs);
}

CTimer::CTimer() : mUnits(0), mFlag(false), mTimer(plat::createWaitableTimer(false, nullptr)) {}

CTimer::~CTimer() {
    if (mTimer)
        plat::cancelWaitableTimer(mTimer);
}

void CTimer::start(unsigned long units) {
    mUnits = units;
    mFlag = false;
    // Widened before doubling, so the product cannot wrap where unsigned long has 32 bits; 30
    // units give 60 ms.
    if (!plat::setWaitableTimer(mTimer, static_cast<int64_t>(units) * 2, 0, nullptr)) {
        std::printf("cannot set waitable timer!\n");
    }
}

void CTimer::cancel() {
    plat::cancelWaitableTimer(mTimer);
}
