#include "core/SysResourceMgr.h"

#include <cstdio>

#include "fileops/FileOpsManager.h"
#include "runtime/SynchronizationObject.h"

CSysResourceMgr* CSysResourceMgr::mpSysRscMgr = nullptr;

CSysResourceMgr::CSysResourceMgr(ErrorLogServer* server, CSignalingEvent& iocReady,
                                 bool printRegistry)
    : mpErrorLogServer(server),
      mpIOCReadyEvent(&iocReady),
      mPrintRegistry(printRegistry),
      mIOCReady(false) {
    // No system configuration file to load yet: the system is ready for
    // the start-up sequence at once.
    mpIOCReadyEvent->opIsComplete();
    mpSysRscMgr = this;
}

CSysResourceMgr::~CSysResourceMgr() {
    if (mpSysRscMgr == this)
        mpSysRscMgr = nullptr;
}

void CSysResourceMgr::runPelagor() {
    mIOCReady = true;
    std::puts("****IOC READY NOTIFICATIONS DONE****");
}

bool CSysResourceMgr::getSwitcherFullyOperational() const {
    CFileOpsManager* fileOps = CFileOpsManager::getInstance();
    return fileOps && fileOps->getSwitcherFullyOperational();
}

void CSysResourceMgr::setStatusMessage(SuiteIDType, std::string& text) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.statusMessage = text;
    ++mState.statusMessages;
}

void CSysResourceMgr::updateFrameEnvStatus(FrameEnvStatus_tag status) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.env = status;
}

void CSysResourceMgr::updateFrameAlarmStatus(FrameAlarmStatus_tag status) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.alarm = status;
}

void CSysResourceMgr::updateVidSyncStatus(VidSyncStatus_tag status) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.vidSync = status;
}

void CSysResourceMgr::updateFrameBoardStatus(FrameBoardStatus_tag* table) {
    if (!table)
        return;
    std::lock_guard<std::mutex> lk(mStateLock);
    for (int i = 0; i < 25; ++i)
        mState.boards[i] = table[i];
    ++mState.boardUpdates;
}

void CSysResourceMgr::updateDiagnosticHorizontalOffset(float microseconds) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.hOffset = microseconds;
}

void CSysResourceMgr::updateDiagnosticVerticalOffset(short lines) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.vOffset = lines;
}

void CSysResourceMgr::updateDiagnosticTimingAnalyzer(const char* text) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.timingAnalyzer = text ? text : "";
}

CSysResourceMgr::SystemState CSysResourceMgr::getSystemState() const {
    std::lock_guard<std::mutex> lk(mStateLock);
    return mState;
}
