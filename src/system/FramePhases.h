// The frame's own work of one field, as the field-rate task's phases: the
// HAL and its calculation, the resource manager's steps, the GPI inputs and
// outputs, in the order and the brackets the frame runs them, and the
// frame's locks the task takes around the middle of the field. Subsystems
// add theirs from the module table.
#pragma once

#include <cstdint>

#include "core/FieldRateTask.h"
#include "features/me/SourceRulesPolicy.h"

class cHal;
class CHalCalc;
class CSysResourceMgr;
class CFrFeatureME;

// Each step forwards to the running frame; a test or benchmark stands in
// for it by deriving.
class CFramePhases : public CFieldFrameIF {
public:
    static constexpr unsigned kRunningLEDPeriod = 60;
    static constexpr unsigned kRunningLED_On = 64;
    static constexpr unsigned kRunningLED_Off = 0;
    static constexpr unsigned kRunningLED_Mask = 64;
    static constexpr unsigned kFieldTaskLED_On = 128;
    static constexpr unsigned kFieldTaskLED_Off = 0;
    static constexpr unsigned kFieldTaskLED_Mask = 128;

    CFramePhases(cHal* hal, CHalCalc* halCalc, CSysResourceMgr* resourceMgr);
    ~CFramePhases() override = default;

    CFramePhases(const CFramePhases&) = delete;
    CFramePhases& operator=(const CFramePhases&) = delete;

    // The task's frame.
    int setStartUpState(int transition) override;
    // The mutex every aux bus of both suites shares, taken first.
    void lockAuxBusMutex() override;
    void unlockAuxBusMutex() override;
    void prefetchMELocks() override;
    bool lockME(int n) override;
    void unlockME(int n) override;
    void lockKeyDropMutex() override { mKeyDrop.lock(); }
    void unLockKeyDropMutex() override { mKeyDrop.unlock(); }
    bool getResourceMutex(unsigned long ms) override;
    void releaseResourceMutex() override;
    unsigned long getRegXfrCount() override;

    // The M/E feature of M/E mutex n (0 to 11: suite 0's logical M/Es 0,
    // 1, 2, 3, 4 and 10, then suite 1's), or null.
    virtual CFrFeatureME* getLogicalME(int n);
    virtual void lockMEMutex(CFrFeatureME* me);
    virtual void unlockMEMutex(CFrFeatureME* me);

    virtual bool issueMgrWasActive();
    virtual void setActivityLEDs(unsigned value, unsigned mask);
    virtual void updateAlternatingField();
    virtual void diagStrobeHigh(int strobe);
    // The HAL dump and its M/E time-zone dump.
    virtual void halDump();
    virtual void gpiOutput();
    virtual void signalField();
    virtual void processMacroDelay();
    virtual void doEMemOperation();
    virtual void signalBusLinking();
    virtual bool isField1();
    virtual void doMachineCtrlFieldTick(bool oddField);
    virtual void doTransition();
    virtual void doSuiteContainerFieldProcessing();
    virtual void halCalcEveryField();
    virtual void doDelayedCplQueueProcessing();
    // Register calculation and transfer of all register images.
    virtual void halCalc();
    virtual void fieldTimersTick(unsigned long fieldCount);
    virtual void checkGPIInputs();
    virtual void doCopySwap();
    virtual void tallyCalcEF();
    virtual void wakeRouterPolling();

    // The running LED: on or off by the issue manager's activity every
    // kRunningLEDPeriod fields, off half-way.
    void runningLED();

protected:
    cHal* mpHal;
    CHalCalc* mpHalCalc;
    CSysResourceMgr* mpResourceMgr;

private:
    uint16_t mLEDCounter = 0;
    // The M/E each lock was taken on, for the same M/E's release.
    CFrFeatureME* mLockedME[CFieldRateTask::kNumMEMutexes] = {};
    CMEKeyDropPolicy::CFieldHold mKeyDrop;
};

// Makes phases the task's frame and registers the frame's phases on it;
// during assembly, before the task runs. phases must outlive the task.
// False when the task refused them.
bool registerFramePhases(CFieldRateTask& task, CFramePhases& phases);
