/*
 * Turns a periodic host timer into field ticks. Once createInstance() has made the singleton,
 * enable() arms the timer, whose routine looks the object up under gInstanceLock and calls
 * fieldArrived(). That advances the shared field count, then either sets the event waitOnEvent()
 * sleeps on or counts a drop.
 */
#include "runtime/Fieldinterrupt.h"

#include <cstdio>
#include <mutex>

#include "platform/Time.h"

std::atomic<uint32_t> CFieldInterrupt::mFieldCount{0};
std::atomic<CWin32FieldInterrupt*> CWin32FieldInterrupt::mThis{nullptr};

namespace {
// Keeps a tick from touching the singleton while another thread deletes it.
std::mutex gInstanceLock;
}  // namespace

CFieldInterrupt::CFieldInterrupt()
    : mFieldEvent(false, true, nullptr), mNumDroppedFields(0), mEveryFieldTaskActive(false) {
    mFieldCount.store(0);
    mFieldEvent.initISRSafety();
}

CFieldInterrupt::~CFieldInterrupt() = default;

bool CFieldInterrupt::waitOnEvent() {
    mFieldEvent.lock(-1);
    return mFieldEvent.resetEvent();
}

void CFieldInterrupt::fieldArrived() {
    mFieldCount.fetch_add(1, std::memory_order_acq_rel);
    // The count has already advanced here, so a dropped field still moves getFieldCount(): two
    // ticks during a busy task add 2 to both counters.
    if (!mEveryFieldTaskActive.load()) {
        mFieldEvent.setISREvent();
    } else {
        mNumDroppedFields.fetch_add(1);
    }
}

// ---- CWin32FieldInterrupt ----------------------------------------------

CWin32FieldInterrupt::CWin32FieldInterrupt() = default;

CWin32FieldInterrupt::~CWin32FieldInterrupt() {
    {
        std::lock_guard<std::mutex> lk(gInstanceLock);
        CWin32FieldInterrupt* self = this;
        // Clears the pointer only if it still names this object; a tick already holding the lock
        // finishes first.
        mThis.compare_exchange_strong(self, nullptr);
    }
    if (mTimer)
        plat::cancelWaitableTimer(mTimer);
}

bool CWin32FieldInterrupt::createInstance() {
    std::lock_guard<std::mutex> lk(gInstanceLock);
    if (mThis.load() != nullptr)
        return false;
    mThis.store(new CWin32FieldInterrupt());
    return true;
}

int CWin32FieldInterrupt::enable() {
    // disable() keeps the handle, so a later enable() re-arms the same timer.
    if (!mTimer) {
        mTimer = plat::createWaitableTimer(false, nullptr);
        if (!mTimer) {
            std::printf("Field Interrupt timer could not be created!\n");
            return -1;
        }
    }
    uint64_t due = 0;
    // The first tick is due 1 ms from now, the following ones every kFieldPeriodMs.
    CalculateAbsExpirationFromNow(1, &due);
    if (!plat::setWaitableTimerAt(mTimer, due, kFieldPeriodMs,
                                  [] { winNtVertIntHandler(nullptr, 0, 0); })) {
        std::printf("Field Interrupt timer could not be set!\n");
        return -1;
    }
    return 0;
}

bool CWin32FieldInterrupt::disable() {
    if (mTimer)
        plat::cancelWaitableTimer(mTimer);
    return mFieldEvent.resetEvent();
}

void CWin32FieldInterrupt::winNtVertIntHandler(void*, unsigned long, unsigned long) {
    std::lock_guard<std::mutex> lk(gInstanceLock);
    if (CWin32FieldInterrupt* self = mThis.load())
        self->fieldArrived();
}

// One millisecond is 10000 units, so ms = 5 adds 50000; the signed product lets a negative ms step
// back.
void CWin32FieldInterrupt::CalculateAbsExpirationFromNow(int ms, uint64_t* out) {
    plat::SystemTime now{};
    plat::getLocalTime(&now);
    uint64_t local = plat::systemTimeToFileTime(now);
    uint64_t utc = plat::localFileTimeToFileTime(local);
    *out = utc + static_cast<uint64_t>(static_cast<int64_t>(ms) * 10000);
}
