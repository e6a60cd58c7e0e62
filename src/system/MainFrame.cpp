#include "system/MainFrame.h"

#include <cstdio>

#include "core/FieldRateTask.h"
#include "system/SysResourceMgr.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportFacility.h"

CMainFrame::CMainFrame(ErrorLogServer* server, cHal* hal, bool printRegistry)
    : mpHal(hal),
      mpHalCalc(nullptr),
      mpFieldRateTask(nullptr),
      mpErrorLogServer(server),
      mpSysRscMgr(nullptr),
      mPrintRegistry(printRegistry) {
    mpSysRscMgr = new CSysResourceMgr(mpErrorLogServer, mIOCReadyEvent, mPrintRegistry);
    mpHalCalc = CHalCalc::createSingleton(mpSysRscMgr, mpHal);
    std::printf("creating FieldRateTask.\n");
    mpFieldRateTask = new CFieldRateTask(pkFieldRateTaskName, kFieldRateTaskPriority, 0, 100000,
                                         1000, 5000, 5000);
    mpFieldRateTask->init(mpHal, mpHalCalc, mpSysRscMgr);
}

CMainFrame::~CMainFrame() {
    if (mpFieldRateTask) {
        mpFieldRateTask->stop(mTaskEvent);
        mTaskEvent.blockUntilComplete();
    }
    delete mpFieldRateTask;
    delete mpSysRscMgr;
}

bool CMainFrame::waitForIOCReady(CSignalingEvent& event, long ms) {
    event.setTimeout(ms);
    if (event.blockUntilComplete())
        return true;
    std::printf(
        "FATAL: CMainFrame::runRunRun(): the system configuration was not reported loaded "
        "within %ld ms; starting without it\n",
        ms);
    std::fflush(stdout);
    if (pErrorLogReportFacility)
        pErrorLogReportFacility->report(kReportFatal,
                                        "System configuration not loaded within %ld ms", ms);
    return false;
}

void CMainFrame::runRunRun() {
    mpSysRscMgr->recordStartUpDebugEvent(kStartupSysConfigFileBlockWait, -1);
    // A file layer that never answers must not hold the frame forever: the
    // switcher comes up with its defaults and says so.
    waitForIOCReady(mIOCReadyEvent, kIOCReadyWaitMs);
    mpSysRscMgr->runPelagor();
    if (mpFieldRateTask->start(mTaskEvent) && mTaskEvent.blockUntilComplete()) {
        mpSysRscMgr->recordStartUpDebugEvent(kStartupFieldRateTaskStarted, -1);
        std::printf("Field rate task has started.\n");
    } else {
        std::printf("Field rate task could not be started.\n");
    }
    mpSysRscMgr->queueRemainingNVFileJobs();
}

void CMainFrame::setVideoReference(VidSyncStatus_tag status) {
    if (mpHalCalc)
        mpHalCalc->setVideoReference(status);
}

void CMainFrame::showCplMsgTiming() {
    if (mpSysRscMgr)
        mpSysRscMgr->showCplMsgTiming(2);
}

void CMainFrame::printFieldTimingTest() {
    if (mpFieldRateTask)
        mpFieldRateTask->timeTest();
}

std::string CMainFrame::fieldTimingTestResultGet() {
    return mpFieldRateTask ? mpFieldRateTask->timeTestResult(true, true) : std::string();
}
