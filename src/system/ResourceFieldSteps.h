// The resource manager's per-field entry points: each fans one step of the
// field-rate task out over the system side and the two suites. Each runs
// once per field on that task.
#pragma once

#include <cstdint>
#include <memory>

#include "ids/FrameDimensions.h"
#include "ids/SuiteID.h"

class CSysContainer;
class CSuiteContainer;
class CSuiteComm;
class CSysCPLIF;
class CPISetData;
class CDelayedCplQueue;

class CResourceFieldSteps {
public:
    CResourceFieldSteps();
    ~CResourceFieldSteps();
    static constexpr int kNumSuites = ::kNumSuites;
    static constexpr unsigned short suPipelineLength = 1;

    // The parts it fans out over; made after this.
    void attach(CSysContainer* sysContainer, CSuiteContainer* const (&suiteContainers)[kNumSuites],
                CSuiteComm* const (&suiteComms)[kNumSuites]);
    void detach();

    void signalField();
    void processMacroDelay();
    // Skipped for the field when the resource mutex is busy.
    void doEMemOperation();
    void doMachineCtrlFieldTick(bool oddField);
    void doTransition();
    void doSuiteContainerFieldProcessing();
    // The acquisition's "ResourceAssign Mutex"; true when taken within ms.
    static bool getResourceMutex(unsigned long ms);
    static void releaseResourceMutex();
    void tallyCalcEF();
    // Suite 0's issue manager first; a true answer ends the query.
    bool IssueMgrWasActive();

    // The delayed CPL queue replays through router (suite 0's).
    void createDelayedCplQueue(CSysCPLIF* router);
    CDelayedCplQueue* getDelayedCplQueue() const { return mpDelayedQueue.get(); }
    // False when the queue is missing or the suite's share is full.
    bool addToCplQueue(const CPISetData& data, SuiteIDType suite);
    void doDelayedCplQueueProcessing(bool sourceChangeOK);
    // One aux bus of suite 0, then one of suite 1.
    void auxBusFieldCalc();
    // Every M/E of both suites, the external DPM M/E too: the 13-field
    // update cycle, the TE field calculation with its action, the resizers.
    void MEFeatureFieldCalc();
    void TEFeatureFieldCalc(int action);
    void resizerFeatureFieldCalc();

private:
    template <class Step>
    void forEachME(Step step);

    CSysContainer* mpSysContainer = nullptr;
    CSuiteContainer* mpSuiteContainer[kNumSuites] = {};
    CSuiteComm* mpSuiteComm[kNumSuites] = {};
    std::unique_ptr<CDelayedCplQueue> mpDelayedQueue;
    // Fields whose change flag take found a store (the M/Es' update cycle
    // and the aux buses').
    uint64_t mStoreFields = 0;
};
