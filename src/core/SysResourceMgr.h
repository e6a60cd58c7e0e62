// The system resource manager: root owner of the running switcher. For now
// it holds the start-up handshake and the frame status the monitors hand it.
#pragma once

#include <mutex>
#include <string>

#include "core/FrameStatus.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

enum SuiteIDType : int;
class CSignalingEvent;
class CMenuCallbacks;
class ErrorLogServer;

class CSysResourceMgr {
public:
    CSysResourceMgr(ErrorLogServer* server, CSignalingEvent& iocReady, bool printRegistry);
    virtual ~CSysResourceMgr();

    // The start-up sequence after the system configuration has loaded.
    void runPelagor();
    void queueRemainingNVFileJobs() {}

    bool getSwitcherFullyOperational() const;
    bool isPrintRegistry() const { return mPrintRegistry; }

    void setStatusMessage(SuiteIDType suite, std::string& text);
    void updateFrameEnvStatus(FrameEnvStatus_tag status);
    void updateFrameAlarmStatus(FrameAlarmStatus_tag status);
    void updateVidSyncStatus(VidSyncStatus_tag status);
    void updateFrameBoardStatus(FrameBoardStatus_tag* table);
    void updateDiagnosticHorizontalOffset(float microseconds);
    void updateDiagnosticVerticalOffset(short lines);
    void updateDiagnosticTimingAnalyzer(const char* text);
    void showCplMsgTiming(int) {}

    // What the system state has been handed, for whoever shows it.
    struct SystemState {
        FrameEnvStatus_tag env{};
        FrameAlarmStatus_tag alarm{};
        VidSyncStatus_tag vidSync{};
        FrameBoardStatus_tag boards[25]{};
        unsigned boardUpdates = 0;
        float hOffset = 0.0f;
        short vOffset = 0;
        std::string timingAnalyzer;
        std::string statusMessage;
        unsigned statusMessages = 0;
    };
    SystemState getSystemState() const;

    static CSysResourceMgr* mpSysRscMgr;

private:
    ErrorLogServer* mpErrorLogServer;
    CSignalingEvent* mpIOCReadyEvent;
    bool mPrintRegistry;
    bool mIOCReady;
    mutable std::mutex mStateLock;
    SystemState mState;
};
