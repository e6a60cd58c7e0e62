// The frame's time base: one tick per video field. On the simulator the
// vertical interrupt is a periodic host timer whose completion routine runs
// on the field-rate task's thread, inside that thread's alertable waits.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Kernel.h"
#include "runtime/SynchronizationObject.h"

class CFieldInterrupt {
public:
    CFieldInterrupt();
    virtual ~CFieldInterrupt();

    CFieldInterrupt(const CFieldInterrupt&) = delete;
    CFieldInterrupt& operator=(const CFieldInterrupt&) = delete;

    virtual int enable() = 0;
    virtual bool disable() = 0;

    // Waits without limit (alertable) for the next field, then re-arms the
    // event; returns the result of the reset.
    bool waitOnEvent();

    static unsigned long getFieldCount() { return mFieldCount.load(std::memory_order_acquire); }

    unsigned long getNumDroppedFields() const { return mNumDroppedFields.load(); }
    void resetNumDroppedFields() { mNumDroppedFields.store(0); }
    void setEveryFieldTaskActive(bool active) { mEveryFieldTaskActive.store(active); }

protected:
    // One field arrived: wake the task, or count the field as dropped while
    // the task is still busy with the previous one.
    void fieldArrived();

    CSyncEvent mFieldEvent;
    // Written by the tick on the field-rate thread, read and cleared by the
    // timing report on others.
    std::atomic<uint32_t> mNumDroppedFields;
    std::atomic<bool> mEveryFieldTaskActive;

    static std::atomic<uint32_t> mFieldCount;
};

class CWin32FieldInterrupt : public CFieldInterrupt {
public:
    static constexpr int32_t kFieldPeriodMs = 100;

    static bool createInstance();
    static CWin32FieldInterrupt* getInstance() { return mThis.load(); }

    // Also cancels the timer and forgets the singleton, so a late tick finds
    // no object rather than a deleted one.
    ~CWin32FieldInterrupt() override;

    // Starts the ticks; they run on the calling thread. 0, or -1 when the
    // timer cannot be made or armed.
    int enable() override;
    bool disable() override;

    // The timer's completion routine; the arguments are not used.
    static void winNtVertIntHandler(void* arg, unsigned long timerLow, unsigned long timerHigh);

    // Now plus ms, as a universal file time (100 ns units).
    static void CalculateAbsExpirationFromNow(int ms, uint64_t* out);

private:
    CWin32FieldInterrupt();

    plat::Handle mTimer;

    static std::atomic<CWin32FieldInterrupt*> mThis;
};
