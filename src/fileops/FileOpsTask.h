// The two tasks of the file operations manager: "FileOps" runs the job
// loop, "NVDirty" polls the owners of the NV files for changes.
#pragma once

#include "runtime/Thread.h"

class CFileOpsManager;

// What both tasks share: the manager they work for. All but the manager go
// to the task base as they are. Each task stops its thread in its own
// destructor, while its run() still has its object.
class CFileOpsManagerTask : public CTask {
public:
    CFileOpsManagerTask(CFileOpsManager* mgr, const char* name, CThread::ThreadPriority priority,
                        long options, long stackSize, long periodMs, long startTimeoutMs,
                        long stopTimeoutMs)
        : CTask(name, priority, options, stackSize, periodMs, startTimeoutMs, stopTimeoutMs),
          mpMgr(mgr) {}

protected:
    CFileOpsManager* mpMgr;
};

class CFileOpsTask : public CFileOpsManagerTask {
public:
    using CFileOpsManagerTask::CFileOpsManagerTask;
    ~CFileOpsTask() override;
    // Every period: all the jobs there are, back to back.
    void run() override;
    using CTask::localStop;
};

class CNVDirtyTask : public CFileOpsManagerTask {
public:
    using CFileOpsManagerTask::CFileOpsManagerTask;
    ~CNVDirtyTask() override;
    // Once the boot load is done, the owners are asked every poll interval.
    void run() override;
};
