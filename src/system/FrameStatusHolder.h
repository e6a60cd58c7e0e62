// What the frame's monitors hand the resource manager for the system state:
// the latest frame status records, the timing analyzer's readings and the
// last status text given to the panels. Any thread may update or read it.
#pragma once

#include <mutex>
#include <string>

#include "core/FrameStatus.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"

class CFrFeatureSysState;
class CVersionInformation;

class CFrameStatusHolder {
public:
    static constexpr int kNumBoards = kNumBoardSlots;

    struct SystemState {
        FrameEnvStatus_tag env{};
        FrameAlarmStatus_tag alarm{};
        VidSyncStatus_tag vidSync{};
        FrameBoardStatus_tag boards[kNumBoards]{};
        unsigned boardUpdates = 0;
        float hOffset = 0.0f;
        short vOffset = 0;
        std::string timingAnalyzer;
        std::string statusMessage;
        unsigned statusMessages = 0;
    };

    // The system state feature that shows the readings; made after this.
    void attach(CFrFeatureSysState* sysState) { mpSysState = sysState; }

    void updateFrameEnvStatus(FrameEnvStatus_tag status);
    void updateFrameAlarmStatus(FrameAlarmStatus_tag status);
    void updateVidSyncStatus(VidSyncStatus_tag status);
    // A table of kNumBoards records; null is ignored.
    void updateFrameBoardStatus(FrameBoardStatus_tag* table);
    void updateDiagnosticHorizontalOffset(float microseconds);
    void updateDiagnosticVerticalOffset(short lines);
    void updateDiagnosticTimingAnalyzer(const char* text);
    void noteStatusMessage(const std::string& text);

    void setStillStoreVersion(const std::string& version, const std::string& date,
                              const std::string& time);
    short getSystemModel() const;
    std::string getSystemModelName() const;
    CVersionInformation* getVersionInfo(eCpuType type) const;

    SystemState getSystemState() const;

private:
    CFrFeatureSysState* mpSysState = nullptr;  // not owned
    mutable std::mutex mStateLock;
    SystemState mState;
};
