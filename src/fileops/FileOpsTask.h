// The two tasks of the file operations manager: "FileOps" runs the job
// loop, "NVDirty" polls the owners of the NV files for changes.
#pragma once

#include "runtime/Thread.h"

class CFileOpsManager;

class CFileOpsTask : public CTask {
public:
    explicit CFileOpsTask(CFileOpsManager* mgr);
    ~CFileOpsTask() override;
    void run() override;
    using CTask::localStop;

private:
    CFileOpsManager* mpMgr;
};

class CNVDirtyTask : public CTask {
public:
    explicit CNVDirtyTask(CFileOpsManager* mgr);
    ~CNVDirtyTask() override;
    void run() override;

private:
    CFileOpsManager* mpMgr;
};
