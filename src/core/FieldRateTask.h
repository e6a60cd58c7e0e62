// The task that runs the switcher's work once per field.
#pragma once

#include "runtime/Thread.h"

class cHal;
class CHalCalc;
class CSysResourceMgr;

class CFieldRateTask : public CTask {
public:
    CFieldRateTask(const char* name, ThreadPriority priority, long options, long stackSize,
                   long loopWaitMs, long startTimeoutMs, long stopTimeoutMs);
    ~CFieldRateTask() override;

    void init(cHal* hal, CHalCalc* halCalc, CSysResourceMgr* resourceMgr);
    void run() override;

private:
    cHal* mpHal;
    CHalCalc* mpHalCalc;
    CSysResourceMgr* mpResourceMgr;
};
