#include "system/FrameStatusHolder.h"

#include "suites/FrFeatureSysState.h"

void CFrameStatusHolder::updateFrameEnvStatus(FrameEnvStatus_tag status) {
    {
        std::lock_guard<std::mutex> lk(mStateLock);
        mState.env = status;
    }
    if (mpSysState)
        mpSysState->setFrameEnvStatus(status);
}

void CFrameStatusHolder::updateFrameAlarmStatus(FrameAlarmStatus_tag status) {
    {
        std::lock_guard<std::mutex> lk(mStateLock);
        mState.alarm = status;
    }
    if (mpSysState)
        mpSysState->setFrameAlarmStatus(status);
}

void CFrameStatusHolder::updateVidSyncStatus(VidSyncStatus_tag status) {
    {
        std::lock_guard<std::mutex> lk(mStateLock);
        mState.vidSync = status;
    }
    if (mpSysState)
        mpSysState->setVidSyncStatus(status);
}

void CFrameStatusHolder::updateFrameBoardStatus(FrameBoardStatus_tag* table) {
    if (!table)
        return;
    {
        std::lock_guard<std::mutex> lk(mStateLock);
        for (int i = 0; i < kNumBoards; ++i)
            mState.boards[i] = table[i];
        ++mState.boardUpdates;
    }
    if (mpSysState)
        mpSysState->setFrameBoardStatus(table);
}

void CFrameStatusHolder::updateDiagnosticHorizontalOffset(float microseconds) {
    {
        std::lock_guard<std::mutex> lk(mStateLock);
        mState.hOffset = microseconds;
    }
    if (mpSysState)
        mpSysState->setDiagnosticHorizontalOffset(microseconds);
}

void CFrameStatusHolder::updateDiagnosticVerticalOffset(short lines) {
    {
        std::lock_guard<std::mutex> lk(mStateLock);
        mState.vOffset = lines;
    }
    if (mpSysState)
        mpSysState->setDiagnosticVerticalOffset(lines);
}

void CFrameStatusHolder::updateDiagnosticTimingAnalyzer(const char* text) {
    const std::string value = text ? text : "";
    {
        std::lock_guard<std::mutex> lk(mStateLock);
        mState.timingAnalyzer = value;
    }
    if (mpSysState)
        mpSysState->setDiagnosticTimingAnalyzer(value);
}

void CFrameStatusHolder::noteStatusMessage(const std::string& text) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.statusMessage = text;
    ++mState.statusMessages;
}

void CFrameStatusHolder::setStillStoreVersion(const std::string& version, const std::string& date,
                                              const std::string& time) {
    if (mpSysState)
        mpSysState->setStillStoreVersion(version, date, time);
}

short CFrameStatusHolder::getSystemModel() const {
    return mpSysState ? mpSysState->getSystemModel() : 0;
}

std::string CFrameStatusHolder::getSystemModelName() const {
    return mpSysState ? mpSysState->getSystemModelName() : std::string();
}

CVersionInformation* CFrameStatusHolder::getVersionInfo(eCpuType type) const {
    return mpSysState ? mpSysState->getVersionInfo(type) : nullptr;
}

CFrameStatusHolder::SystemState CFrameStatusHolder::getSystemState() const {
    std::lock_guard<std::mutex> lk(mStateLock);
    return mState;
}
