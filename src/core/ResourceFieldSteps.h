// The resource manager's per-field entry points: each fans one step of the
// field-rate task out over the system side and the two suites. Each runs
// once per field on that task.
#pragma once

class CSysContainer;
class CSuiteContainer;
class CSuiteComm;

class CResourceFieldSteps {
public:
    static constexpr int kNumSuites = 2;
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

private:
    CSysContainer* mpSysContainer = nullptr;
    CSuiteContainer* mpSuiteContainer[kNumSuites] = {};
    CSuiteComm* mpSuiteComm[kNumSuites] = {};
};
