#include "core/FieldRateTask.h"

CFieldRateTask::CFieldRateTask(const char* name, ThreadPriority priority, long options,
                               long stackSize, long loopWaitMs, long startTimeoutMs,
                               long stopTimeoutMs)
    : CTask(name, priority, options, stackSize, loopWaitMs, startTimeoutMs, stopTimeoutMs),
      mpHal(nullptr),
      mpHalCalc(nullptr),
      mpResourceMgr(nullptr) {}

CFieldRateTask::~CFieldRateTask() {
    CThread::stop();
}

void CFieldRateTask::init(cHal* hal, CHalCalc* halCalc, CSysResourceMgr* resourceMgr) {
    mpHal = hal;
    mpHalCalc = halCalc;
    mpResourceMgr = resourceMgr;
}

void CFieldRateTask::run() {
    signalStarted();
    // No per-field work yet: wait for the stop.
    while (!checkStopped(-1)) {
    }
}
