/*
 * Runs two background loops over one shared manager: one works off the waiting file jobs, the
 * other polls for changed NV data. Each confirms its start first, then alternates between work and
 * a timed stop check. An exception is reported and ends only the current pass, so the loop carries
 * on.
 */
#include "fileops/FileOpsTask.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fileops/FileOpsManager.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"

long CFileOpsManager::getNVDirtyPollMs() {
    const char* text = std::getenv("VFRAME_NV_POLL_MS");
    if (text == nullptr || *text == '\0')
        return kNVDirtyPollMs;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    // Text without digits converts to 0 and fails the lower bound; "50x" stops at the x and is
    // refused as well.
    if (*end != '\0' || ms < 10 || ms > kNVDirtyPollMs) {
        reportLine(kReportError,
                   "ERROR: VFRAME_NV_POLL_MS \"%s\" is not 10 to %ld; polling every %ld ms\n", text,
                   kNVDirtyPollMs, kNVDirtyPollMs);
        return kNVDirtyPollMs;
    }
    return ms;
}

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
            reportLine(kReportError, "ERROR: FileOps task: %s\n", e.what());
        } catch (...) {
            reportLine(kReportError, "ERROR: FileOps task: unknown exception\n");
        }
    }
}

CNVDirtyTask::~CNVDirtyTask() {
    CThread::stop();
}

void CNVDirtyTask::run() {
    signalStarted();
    // The task's period is not the poll's: the owners are asked every
    // poll interval, and only once the boot load is done.
    const long pollMs = CFileOpsManager::getNVDirtyPollMs();
    do {
        // In a do-while, continue jumps to the condition, so the wait and the stop check still
        // happen while the boot load is running.
        if (!mpMgr->isBootLoadDone())
            continue;
        try {
            mpMgr->updateNVFlags();
        } catch (const std::exception& e) {
            reportLine(kReportError, "ERROR: NVDirty task: %s\n", e.what());
        } catch (...) {
            reportLine(kReportError, "ERROR: NVDirty task: unknown exception\n");
        }
    } while (!checkStopped(pollMs));
}
