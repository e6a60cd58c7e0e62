// The task that runs the switcher's work once per field: after the start-up
// pulse it advances E-MEM, machine control, transitions and the suites under
// the frame's mutexes, recalculates and transfers the hardware state, and
// runs the field timers, GPI inputs, copy/swap and tally.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ids/FrameDimensions.h"
#include "runtime/Thread.h"

class cHal;
class CHalCalc;
class CSysResourceMgr;
class CFieldInterrupt;
class CWin32FieldInterrupt;
class CSyncMutex;
class CFrFeatureME;
class CDeltaTimeLoop;

// Everything one field calls outside the task, in one place: the task keeps
// the order and the locking, these do the work. The default forwards to the
// running frame; a test or benchmark stands in for it by deriving.
class CFieldRateServices {
public:
    CFieldRateServices(cHal* hal, CHalCalc* halCalc, CSysResourceMgr* resourceMgr);
    virtual ~CFieldRateServices() = default;

    CFieldRateServices(const CFieldRateServices&) = delete;
    CFieldRateServices& operator=(const CFieldRateServices&) = delete;

    // Start-up pulse: the file operations' answer to a start-up transition.
    virtual int setStartUpState(int transition);

    virtual void signalImageStoreTOF();
    virtual bool issueMgrWasActive();
    virtual void setActivityLEDs(unsigned value, unsigned mask);
    virtual void updateAlternatingField();
    virtual void diagStrobeHigh(int strobe);
    // The HAL dump and its M/E time-zone dump.
    virtual void halDump();
    virtual void gpiOutput();
    virtual void signalField();
    virtual void processMacroDelay();

    virtual void lockAuxBusMutex();
    virtual void unlockAuxBusMutex();
    // The logical M/E feature on a physical M/E position 0 to 8, or null.
    virtual CFrFeatureME* getLogicalME(int physicalME);
    virtual void lockMEMutex(CFrFeatureME* me);
    virtual void unlockMEMutex(CFrFeatureME* me);
    virtual void lockKeyDropMutex();
    virtual void unLockKeyDropMutex();

    virtual void doEMemOperation();
    virtual void signalBusLinking();
    virtual bool isField1();
    virtual void doMachineCtrlFieldTick(bool oddField);
    virtual void doTransition();
    virtual void doSuiteContainerFieldProcessing();
    virtual bool getResourceMutex(unsigned long ms);
    virtual void releaseResourceMutex();
    virtual void halCalcEveryField();
    virtual void doDelayedCplQueueProcessing();
    // Register calculation and transfer of all register images.
    virtual void halCalc();
    virtual void fieldTimersTick(unsigned long fieldCount);
    virtual void checkGPIInputs();
    virtual void doCopySwap();
    virtual void tallyCalcEF();
    virtual void wakeRouterPolling();
    virtual unsigned long getRegXfrCount();

protected:
    cHal* mpHal;
    CHalCalc* mpHalCalc;
    CSysResourceMgr* mpResourceMgr;
};

class CFieldRateTask : public CTask {
public:
    static constexpr int kPulsePhaseLimit = 120;
    static constexpr int kFullOperationalPoint = 200;
    static constexpr int kNumPhysicalMEs = ::kNumPhysicalMEs;
    static constexpr unsigned kRunningLEDPeriod = 60;
    static constexpr unsigned long kTimingReportFields = 1200;

    static constexpr unsigned kRunningLED_On = 64;
    static constexpr unsigned kRunningLED_Off = 0;
    static constexpr unsigned kRunningLED_Mask = 64;
    static constexpr unsigned kFieldTaskLED_On = 128;
    static constexpr unsigned kFieldTaskLED_Off = 0;
    static constexpr unsigned kFieldTaskLED_Mask = 128;

    CFieldRateTask(const char* name, ThreadPriority priority, long options, long stackSize,
                   long loopWaitMs, long startTimeoutMs, long stopTimeoutMs);
    ~CFieldRateTask() override;

    void init(cHal* hal, CHalCalc* halCalc, CSysResourceMgr* resourceMgr);
    // Null goes back to the frame's own services.
    void setServices(CFieldRateServices* services);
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
    void doField(CFieldInterrupt& fi);
    void printTimingReport();

    CSyncMutex* mpFieldTimerMutex;
    std::unique_ptr<CDeltaTimeLoop> mpFieldTimer;
    int mPulseCounter;
    bool mPulsePhaseOver;
    bool mFullyOperational;
    cHal* mpHal;
    CHalCalc* mpHalCalc;
    CSysResourceMgr* mpResourceMgr;

    std::unique_ptr<CFieldRateServices> mpOwnServices;
    CFieldRateServices* mpServices;
    // The interrupt the fields come from, for the overrun count.
    CFieldInterrupt* mpFieldInterrupt;
    uint16_t mLEDCounter;
    unsigned long mNumTests2;
    CFrFeatureME* mLockedME[kNumPhysicalMEs];
};

extern CWin32FieldInterrupt* pTheFieldInterrupt;
extern bool gSysTimingTestsEnabled;

// Step timers that other units start and stop inside the field's work.
extern CDeltaTimeLoop TimerMC;
extern CDeltaTimeLoop TimerIS;
extern CDeltaTimeLoop gFRHalCalcTimer01;
extern CDeltaTimeLoop gFRHalCalcTimer02;
