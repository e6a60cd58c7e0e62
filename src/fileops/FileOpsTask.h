// The two tasks of the file operations manager: "FileOps" runs the job
// loop, "NVDirty" polls the owners of the NV files for changes.
#pragma once

#include "runtime/Thread.h"

class CFileOpsManager;

class CFileOpsTask : public CTask {
public:
    // All but the manager go to the task base as they are.
    CFileOpsTask(CFileOpsManager* mgr, const char* name, CThread::ThreadPriority priority,
                 long options, long stackSize, long periodMs, long startTimeoutMs,
                 long stopTimeoutMs);
    ~CFileOpsTask() override;
    // Every period: all the jobs there are, back to back.
    void run() override;
    using CTask::localStop;

private:
    CFileOpsManager* mpMgr;
};

class CNVDirtyTask : public CTask {
public:
    CNVDirtyTask(CFileOpsManager* mgr, const char* name, CThread::ThreadPriority priority,
                 long options, long stackSize, long periodMs, long startTimeoutMs,
                 long stopTimeoutMs);
    ~CNVDirtyTask() override;
    // Once the boot load is done, the owners are asked every poll interval.
    void run() override;

private:
    CFileOpsManager* mpMgr;
};
