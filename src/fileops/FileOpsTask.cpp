#include "fileops/FileOpsTask.h"

#include <cstdio>
#include <exception>

#include "fileops/FileOpsManager.h"

namespace {
constexpr long kStackSize = 100000;
constexpr long kStartTimeoutMs = 5000;
constexpr long kStopTimeoutMs = 5000;
// How often the dirty task looks whether the boot load is done.
constexpr long kBootLoadPollMs = 100;
}  // namespace

CFileOpsTask::CFileOpsTask(CFileOpsManager* mgr)
    : CTask("FileOps", CFileOpsManager::kFileOpsTaskPriority, 0, kStackSize,
            CFileOpsManager::kFileOpsPauseMs, kStartTimeoutMs, kStopTimeoutMs),
      mpMgr(mgr) {}

CFileOpsTask::~CFileOpsTask() {
    CThread::stop();
}

void CFileOpsTask::run() {
    signalStarted();
    while (!checkStopped(mLoopWaitMs)) {
        // Jobs wait until the starter has seen the start confirmed.
        if (!mpMgr->mFileOpsTaskStarted)
            continue;
        try {
            while (mpMgr->processFile()) {
            }
        } catch (const std::exception& e) {
            std::printf("ERROR: FileOps task: %s\n", e.what());
        } catch (...) {
            std::printf("ERROR: FileOps task: unknown exception\n");
        }
    }
}

CNVDirtyTask::CNVDirtyTask(CFileOpsManager* mgr)
    : CTask("NVDirty", CFileOpsManager::kNVDirtyTaskPriority, 0, kStackSize, 5000, kStartTimeoutMs,
            kStopTimeoutMs),
      mpMgr(mgr) {}

CNVDirtyTask::~CNVDirtyTask() {
    CThread::stop();
}

void CNVDirtyTask::run() {
    signalStarted();
    long wait = kBootLoadPollMs;
    while (!checkStopped(wait)) {
        if (!mpMgr->isBootLoadDone()) {
            wait = kBootLoadPollMs;
            continue;
        }
        try {
            mpMgr->updateNVFlags();
        } catch (const std::exception& e) {
            std::printf("ERROR: NVDirty task: %s\n", e.what());
        } catch (...) {
            std::printf("ERROR: NVDirty task: unknown exception\n");
        }
        wait = CFileOpsManager::kNVDirtyPollMs;
    }
}
