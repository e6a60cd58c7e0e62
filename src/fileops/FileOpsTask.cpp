#include "fileops/FileOpsTask.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fileops/FileOpsManager.h"
#include "runtime/MainFrameThreads.h"

namespace {
constexpr long kStackSize = 100000;
constexpr long kStartTimeoutMs = 5000;
constexpr long kStopTimeoutMs = 5000;
// How often the dirty task looks whether the boot load is done.
constexpr long kBootLoadPollMs = 100;
}  // namespace

long CFileOpsManager::getNVDirtyPollMs() {
    const char* text = std::getenv("VFRAME_NV_POLL_MS");
    if (text == nullptr || *text == '\0')
        return kNVDirtyPollMs;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (*end != '\0' || ms < 10 || ms > kNVDirtyPollMs) {
        std::printf("ERROR: VFRAME_NV_POLL_MS \"%s\" is not 10 to %ld; polling every %ld ms\n",
                    text, kNVDirtyPollMs, kNVDirtyPollMs);
        return kNVDirtyPollMs;
    }
    return ms;
}

CFileOpsTask::CFileOpsTask(CFileOpsManager* mgr)
    : CTask("FileOps", kFileOpsTaskPriority, 0, kStackSize, CFileOpsManager::kFileOpsPauseMs,
            kStartTimeoutMs, kStopTimeoutMs),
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
    : CTask("NVDirty", kNVDirtyTaskPriority, 0, kStackSize, 5000, kStartTimeoutMs, kStopTimeoutMs),
      mpMgr(mgr) {}

CNVDirtyTask::~CNVDirtyTask() {
    CThread::stop();
}

void CNVDirtyTask::run() {
    signalStarted();
    const long pollMs = CFileOpsManager::getNVDirtyPollMs();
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
        wait = pollMs;
    }
}
