// The main application object: creates the resource manager, the HAL
// calculation and the field-rate task, and runs the switcher's start-up.
#pragma once

#include <memory>
#include <string>

#include "frame/api/vorquillaBoards/VideoReference.h"
#include "runtime/SynchronizationObject.h"

class cHal;
class CHalCalc;
class CFieldRateTask;
class CFramePhases;
class CSysResourceMgr;
class ErrorLogServer;

class CMainFrame {
public:
    // How long start-up waits for the file operations to report the system
    // configuration loaded before it goes on without it.
    static constexpr long kIOCReadyWaitMs = 60000;

    CMainFrame(ErrorLogServer* server, cHal* hal, bool printRegistry);
    ~CMainFrame();

    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Returns when the start-up is done and the field-rate task runs.
    void runRunRun();
    void setVideoReference(VidSyncStatus_tag status);
    CSysResourceMgr* getResourceMgr() const { return mpSysRscMgr; }
    void printFieldTimingTest();
    std::string fieldTimingTestResultGet();
    void showCplMsgTiming();
    static void displayReentries() {}

    // Waits up to ms for the IOC-ready event; on time-out prints a fatal line
    // (and reports it) and answers false.
    static bool waitForIOCReady(CSignalingEvent& event, long ms);

    // Off: every field looks up which aux bus an output shows (the twin the
    // tests compare the kept look-up with).
    static void setKeepingOutputAuxBuses(bool on);

private:
    CSignalingEvent mTaskEvent;
    cHal* mpHal;
    CHalCalc* mpHalCalc;
    CFieldRateTask* mpFieldRateTask;
    // The task's phases; they outlive the task.
    std::unique_ptr<CFramePhases> mpFieldPhases;
    ErrorLogServer* mpErrorLogServer;
    CSysResourceMgr* mpSysRscMgr;
    CSignalingEvent mIOCReadyEvent;
    bool mPrintRegistry;
};
