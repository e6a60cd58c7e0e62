// The concrete frame object of this frame type: its start steps, its debug
// menu entries and its health monitors.
#pragma once

#include <cstdint>

#include "config/ConfigNotice.h"
#include "core/FrameStatus.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "ids/FrameDimensions.h"

class CMainFrame;
class CLanverra;
class CSysResourceMgr;
class CFrameStatusHolder;

// Durations of the monitor steps, in milliseconds.
struct STATS {
    bool valid;
    uint32_t count;
    uint32_t sum;
    uint32_t mean;
    uint32_t minimum;
    uint32_t maximum;
};
void frameMonitorStatsReset();
void frameMonitorStatsShow(unsigned relativeSeconds);
void frameMonitorStatsLog(unsigned count, unsigned periodSeconds);
const STATS* frameMonitorStats();  // the five records: board, video, fan, power supply, misc

class CVorquillaFrame : public CVirtualFrame {
public:
    static constexpr int kNumBoardSlots = ::kNumBoardSlots;

    CVorquillaFrame();
    ~CVorquillaFrame() override;

    void startErrorLoggingSubsystem() override;
    void displaySystemBootNotice() override;
    bool startConsole() override;
    bool startControlProc() override;
    void startNetServices() override;
    void startTheApplication(bool printRegistry) override;
    void doSetFullyOperational() override;

    void startSerialCommsSubsystem();

    void monitorFrameStatus();
    void monitorTimingAnalyzer();
    void monitorBoardStatus(CFrameStatusHolder* status);
    void monitorVideoStatus(CSysResourceMgr* resourceMgr);
    void monitorFanStatus(CFrameStatusHolder* status);
    void monitorTemperatureState();
    void monitorPSOneTime() {}
    void setEEPROMrates(CVideoReference*) {}

    CMainFrame* getMainFrame() const { return mpMainFrame; }
    const FrameBoardStatus_tag* getBoardStatusTable() const { return mpBoardStatus; }
    const FrameEnvStatus_tag& getEnvStatus() const { return mEnvStatus; }
    const VidSyncStatus_tag& getFrameOpStatus() const { return mFrameOpStatus; }

    // The seconds:frames line rate for a frame rate: 24, 25, 30, 48 and 50
    // as they are, anything else 60.
    static int secFramesLineRate(unsigned frameRate);
    // "Frame Op Mode 1080i 29.97Hz"-style text of a status record.
    static std::string videoModeText(const VidSyncStatus_tag& status);

private:
    static bool fieldTimingCB(CMenuCallbacks& io, void* self);
    static bool cplMsgTimingCB(CMenuCallbacks& io, void* self);
    static bool displayReentriesCB(CMenuCallbacks& io, void* self);
    static bool efxSendDelayCB(CMenuCallbacks& io, void* self);
    static bool gpiInputsCB(CMenuCallbacks& io, void* self);
    static bool showNetworkStatsCB(CMenuCallbacks& io, void* self);
    static bool clearNetworkStatsCB(CMenuCallbacks& io, void* self);
    static bool showStateMachineCB(CMenuCallbacks& io, void* self);
    static bool clearStateMachineCB(CMenuCallbacks& io, void* self);
    static bool traceStateMachineCB(CMenuCallbacks& io, void* self);
    static bool netConfigChangesCB(CMenuCallbacks& io, void* self);
    void addDebugMenus();
    void subscribeToConfiguration();

    CMonitorCallback_T<CVorquillaFrame> mFrameStatusMonitor;
    CMonitorCallback_T<CVorquillaFrame> mTimingAnalyzerMonitor;
    CChassisInfoServices mChassisInfo;
    CMainFrame* mpMainFrame;
    CConfigNotice<>::CSubscription mDPMVisibility;
    CConfigNotice<const std::string&>::CSubscription mModelTag;
    CMenuCallback_T<CVorquillaFrame> mFieldTimingCB;
    CMenuCallback_T<CVorquillaFrame> mCplMsgTimingCB;
    CMenuCallback_T<CVorquillaFrame> mDisplayReentriesCB;
    CMenuCallback_T<CVorquillaFrame> mEfxSendDelayCB;
    CMenuCallback_T<CVorquillaFrame> mGpiInputsCB;
    CMenuCallback_T<CVorquillaFrame> mShowNetworkStatsCB;
    CMenuCallback_T<CVorquillaFrame> mClearNetworkStatsCB;
    CMenuCallback_T<CVorquillaFrame> mShowStateMachineCB;
    CMenuCallback_T<CVorquillaFrame> mClearStateMachineCB;
    CMenuCallback_T<CVorquillaFrame> mTraceStateMachineCB;
    CMenuCallback_T<CVorquillaFrame> mNetConfigChangesCB;
    FrameBoardStatus_tag* mpBoardStatus;
    FrameAlarmStatus_tag mAlarmStatus;
    FrameEnvStatus_tag mEnvStatus;
    VidSyncStatus_tag mRefStatus;
    VidSyncStatus_tag mFrameOpStatus;
    CLanverra* mpLanverra;
};
