/*
 * Builds the frame's main parts and brings them up in order. The constructor makes the resource
 * manager, then the HAL calculator that takes it, then the field-rate task that takes both;
 * runRunRun later waits for the ready event before it starts anything.
 */
#include "core/MainFrame.h"

#include <cstdio>

#include "core/FieldRateTask.h"
#include "core/SysResourceMgr.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/mainframe/vorquilla/MainFrameThreads.h"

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
    // The task goes first because its init was given the resource manager, which must outlive it.
    delete mpFieldRateTask;
    delete mpSysRscMgr;
}

void CMainFrame::runRunRun() {
    mIOCReadyEvent.setTimeout(-1);
    // This event was handed to the resource manager's constructor; runPelagor and the field task
    // start only after this wait returns.
    mIOCReadyEvent.blockUntilComplete();
    mpSysRscMgr->runPelagor();
    mpFieldRateTask->start(mTaskEvent);
    // The result only selects the printed line; the remaining file jobs are queued either way.
    if (mTaskEvent.blockUntilComplete())
        std::printf("Field rate task has started.\n");
    else
        std::printf("Field rate task could not be started.\n");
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
