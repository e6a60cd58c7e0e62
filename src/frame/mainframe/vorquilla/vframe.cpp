#include "frame/mainframe/vorquilla/vframe.h"

#include <cstdio>
#include <ostream>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "frame/mainframe/vorquilla/VorquillaFrame.h"
#include "platform/Time.h"
#include "runtime/ReportLine.h"

// ---- The frame object --------------------------------------------------------

CVirtualFrame* CVirtualFrame::mThis = nullptr;
const char* const CVirtualFrame::mFrameName = "V-FRAME";

CVirtualFrame::CVirtualFrame()
    : mReportFacility(""), mFullyOperational(false), mMonitoringDisabled(false) {
    setFullyOperationalHandler(&CVirtualFrame::setFullyOperational);
    CVirtualChassis::setFrameChassis(CVirtualChassis::create());
    if (!getChassis(0)) {
        std::printf("CVirtualFrame::CVirtualFrame: Could not create a Chassis object\n");
        return;
    }
    mBoardMonitor.setCallback(this, &CVirtualFrame::monitorBoards, 2000);
    registerMonitorCallback(&mBoardMonitor);
}

CVirtualFrame::~CVirtualFrame() {
    if (!mMonitoringItem.empty())
        deleteMenuNode(CMenuTree::kBranchHead, mMonitoringItem.c_str());
    delete getChassis(0);
    CVirtualChassis::setFrameChassis(nullptr);
    if (mThis == this)
        mThis = nullptr;
}

CVirtualChassis* CVirtualFrame::getChassis(int) {
    return CVirtualChassis::getFrameChassis();
}

CVirtualFrame* CVirtualFrame::create() {
    if (!mThis)
        mThis = new CVorquillaFrame();
    return mThis;
}

void CVirtualFrame::setFullyOperational() {
    if (!mThis)
        return;
    mThis->mFullyOperational = true;
    mThis->doSetFullyOperational();
}

void CVirtualFrame::startErrorLoggingSubsystem() {
    reportLine(kReportInformation,
               "CVirtualFrame::startErrorLoggingSubsystem: No error logging enabled\n");
}

void CVirtualFrame::displaySystemBootNotice() {
    std::printf("Unknown Frame\n");
}

bool CVirtualFrame::startConsole() {
    // Outlives this call: the task answers the handshake on its own thread.
    static CSignalingEvent sStarted;
    if (!mFrameConsole.start(sStarted) || !sStarted.blockUntilComplete()) {
        std::printf("CVirtualFrame::startConsole: Could not start the console\n");
        return false;
    }
    return true;
}

bool CVirtualFrame::startControlProc() {
    CVirtualChassis* chassis = getChassis(0);
    if (!chassis)
        return false;
    if (chassis->startControlProcessor() != true) {
        std::printf("\nCVirtualFrame::startControlProc: Unable to start Control Processor\n");
        return false;
    }
    return true;
}

void CVirtualFrame::startTheApplication(bool) {
    std::printf("CVirtualFrame::startTheApplication: No application started\n");
}

void CVirtualFrame::monitorBoards() {
    monitoringLog("-CVirtualFrame::monitorBoards()");
    if (CVirtualChassis* chassis = getChassis(0))
        chassis->monitorBoards();
    monitoringLog("-return CVirtualFrame::monitorBoards()");
}

// ---- Monitor loop --------------------------------------------------------------

void CVirtualFrame::registerMonitorCallback(CMonitorCallback* callback) {
    if (!callback)
        return;
    if (callback->getTimeoutThreshold() == 0)
        mReportFacility.report(kReportWarning,
                               "This monitoring callback may not have a timeout of zero");
    unsigned short gcd = 0;
    for (CMonitorCallback* c : mMonitorCallbacks)
        gcd = getGCD(gcd, c->getTimeoutThreshold());
    gcd = getGCD(gcd, callback->getTimeoutThreshold());
    CMonitorCallback::setGlobalMonitorGCD(gcd);
    mMonitorCallbacks.push_back(callback);
}

void CVirtualFrame::unregisterMonitorCallback(CMonitorCallback* callback) {
    if (!callback)
        return;
    bool found = false;
    for (CMonitorCallback* c : mMonitorCallbacks)
        found = found || c == callback;
    if (!found)
        return;
    mMonitorCallbacks.remove(callback);
    unsigned short gcd = 0;
    for (CMonitorCallback* c : mMonitorCallbacks) {
        gcd = getGCD(gcd, c->getTimeoutThreshold());
        CMonitorCallback::setGlobalMonitorGCD(gcd);
    }
}

bool CVirtualFrame::monitorPass() {
    if (mMonitoringDisabled || mMonitorCallbacks.empty())
        return false;
    monitoringLog("CVirtualFrame::monitorObjects(), top loop");
    for (CMonitorCallback* c : mMonitorCallbacks) {
        if (mMonitoringDisabled)
            break;
        c->checkTimeout(true);
    }
    return true;
}

void CVirtualFrame::monitorObjects() {
    addFrameConsoleMenus();
    for (;;) {
        if (mMonitoringDisabled || mMonitorCallbacks.empty()) {
            plat::sleepMs(kMonitorIdleMs);
            continue;
        }
        CMonitorCallback::setGlobalMonitorGCD(kMonitorStepMs);
        plat::sleepMs(CMonitorCallback::getGlobalMonitorGCD());
        monitorPass();
    }
}

void CVirtualFrame::addFrameConsoleMenus() {
    mDisableMonitoringCB.setCallback(this, &CVirtualFrame::disableMonitoring, nullptr);
    mEnableMonitoringCB.setCallback(this, &CVirtualFrame::enableMonitoring, nullptr);
    MenuItemType item;
    item.keyLabel = "M";
    item.entryName = "DisableAllMonitoring";
    item.pCallback = &mDisableMonitoringCB;
    if (addMenu(CMenuTree::kBranchHead, item))
        mMonitoringItem = item.entryName;
}

void CVirtualFrame::disableMonitoring(void*) {
    setMonitoring(false);
}

void CVirtualFrame::enableMonitoring(void*) {
    setMonitoring(true);
}

// The console item offers the opposite of what is now in force.
void CVirtualFrame::setMonitoring(bool on) {
    mMonitoringDisabled = !on;
    // Another frame's item is not this frame's to rename.
    if (mMonitoringItem.empty())
        return;
    MenuItemType item;
    item.keyLabel = "M";
    item.entryName = on ? "DisableAllMonitoring" : "EnableAllMonitoring";
    item.pCallback = on ? &mDisableMonitoringCB : &mEnableMonitoringCB;
    if (changeMenuNodeState(CMenuTree::kBranchHead,
                            on ? "EnableAllMonitoring" : "DisableAllMonitoring", item))
        mMonitoringItem = item.entryName;
}
