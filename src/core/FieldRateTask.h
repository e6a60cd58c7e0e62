// The task that runs the switcher's work once per field: after the start-up
// pulse it runs the phases the application registered, bracket by bracket,
// taking the frame's locks around the middle ones, and keeps the field's
// timing. What each phase does is the application's.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ids/FrameDimensions.h"
#include "runtime/Thread.h"

class CFieldInterrupt;
class CWin32FieldInterrupt;
class CSyncMutex;
class CDeltaTimeLoop;

// The brackets of one field, in the order the field runs them.
enum class eFieldBracket {
    kOpening,        // as the field opens, before a stop request is taken
    kBeforeLocks,    // before the frame's locks
    kInsideLocks,    // under the aux bus, M/E and key drop locks
    kUnderResource,  // inside the locks, only when the resource mutex is free at once
    kAfterLocks,     // after the locks are given back
    kClosing,        // after the field's time is taken and reported
};
constexpr int kNumFieldBrackets = 6;

// What the task asks of the frame besides its phases: the start-up answer,
// the locks over the middle of the field and the register transfer count of
// the timing report. The defaults stand for a frame with nothing behind it.
class CFieldFrameIF {
public:
    virtual ~CFieldFrameIF() = default;

    // Start-up pulse: the file operations' answer to a start-up transition.
    virtual int setStartUpState(int) { return 1; }

    // Taken in this order: aux bus, the M/E mutexes 0 to kNumMEMutexes - 1,
    // key drop; given back key drop first, then the M/E mutexes in the same
    // ascending order, then the aux bus.
    virtual void lockAuxBusMutex() {}
    virtual void unlockAuxBusMutex() {}
    // Before the M/E mutexes are taken: their cold lines asked for at once,
    // so the locks do not miss one after another. Takes nothing.
    virtual void prefetchMELocks() {}
    // Locks M/E mutex n; false when the frame has no such M/E.
    virtual bool lockME(int) { return false; }
    // Only for a mutex that was taken.
    virtual void unlockME(int) {}
    virtual void lockKeyDropMutex() {}
    virtual void unLockKeyDropMutex() {}
    virtual bool getResourceMutex(unsigned long) { return false; }
    virtual void releaseResourceMutex() {}

    virtual unsigned long getRegXfrCount() { return 0; }
};

class CFieldRateTask : public CTask {
public:
    static constexpr int kPulsePhaseLimit = 120;
    static constexpr int kFullOperationalPoint = 200;
    static constexpr int kNumMEMutexes = ::kNumMEMutexes;
    static constexpr unsigned long kTimingReportFields = 1200;

    CFieldRateTask(const char* name, ThreadPriority priority, long options, long stackSize,
                   long loopWaitMs, long startTimeoutMs, long stopTimeoutMs);
    ~CFieldRateTask() override;

    void init();

    // Assembly, before the first field: the phases and the frame are fixed
    // once the task runs, and what comes later is refused (false). A bracket
    // runs its phases by order, equal orders as registered; consecutive
    // phases with the same timer share one start and stop of it. name is
    // kept as given (a literal).
    bool addPhase(const char* name, eFieldBracket bracket, int order, std::function<void()> step,
                  CDeltaTimeLoop* timer = nullptr);
    // Null goes back to a frame with nothing behind it.
    bool setFrame(CFieldFrameIF* frame);
    // The phase names in the order a field runs them.
    std::vector<std::string> phaseNames() const;

    void run() override;

    // One field: waits for the field event of fi, then does the field's work
    // unless the start-up pulse skips it. False when the stop request was
    // taken (the field's work then stops there).
    bool runField(CFieldInterrupt& fi);

    bool getStartUpPulse();
    std::string timeTestResult(bool resetTimer, bool readOverruns);
    void timeTest();

    // Operator shell switches of the periodic timing report.
    static void tm_FieldRateTiming(bool on);
    static void tm_frt(bool on);

    int getPulseCounter() const { return mPulseCounter; }
    bool isPulsePhaseOver() const { return mPulsePhaseOver; }
    bool isFullyOperational() const { return mFullyOperational; }

private:
    struct Phase {
        const char* name;
        eFieldBracket bracket;
        int order;
        std::function<void()> step;
        CDeltaTimeLoop* timer;
    };

    void fixPhases();
    bool refusedOnceRunning(const char* what);
    void runBracket(eFieldBracket bracket);
    void doField(CFieldInterrupt& fi);
    void printTimingReport();

    CSyncMutex* mpFieldTimerMutex;
    std::unique_ptr<CDeltaTimeLoop> mpFieldTimer;
    int mPulseCounter;
    bool mPulsePhaseOver;
    bool mFullyOperational;

    // Guards the registration against the task's first field only; the
    // fields themselves read the phases without it.
    mutable std::mutex mPhaseLock;
    std::atomic<bool> mPhasesFixed;
    std::vector<Phase> mPhases;
    // Where each bracket's phases begin in mPhases; the last is the end.
    size_t mBracketBegin[kNumFieldBrackets + 1];

    CFieldFrameIF mNoFrame;
    CFieldFrameIF* mpFrame;
    // The interrupt the fields come from, for the overrun count.
    CFieldInterrupt* mpFieldInterrupt;
    unsigned long mNumTests2;
    bool mLockedME[kNumMEMutexes];
};

extern CWin32FieldInterrupt* pTheFieldInterrupt;
extern bool gSysTimingTestsEnabled;

// The timing report's step timers: the phases run under them, and other
// units start and stop some inside the field's work.
extern CDeltaTimeLoop Timer1;
extern CDeltaTimeLoop Timer2;
extern CDeltaTimeLoop Timer4;
extern CDeltaTimeLoop TimerMC;
extern CDeltaTimeLoop Timer5;
extern CDeltaTimeLoop TimerIS;
extern CDeltaTimeLoop TimerSC;
extern CDeltaTimeLoop Timer7;
extern CDeltaTimeLoop Timer8;
extern CDeltaTimeLoop gFRHalCalcTimer01;
extern CDeltaTimeLoop gFRHalCalcTimer02;
extern CDeltaTimeLoop Timer9;
extern CDeltaTimeLoop Timer10;
extern CDeltaTimeLoop Timer13;
// Runs from the field's wait to the start of the hardware transfer.
extern CDeltaTimeLoop preDMAFieldRateTime;
