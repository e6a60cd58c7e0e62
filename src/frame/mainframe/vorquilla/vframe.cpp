#include "frame/mainframe/vorquilla/vframe.h"

#include <cstdio>
#include <ostream>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "frame/mainframe/vorquilla/VorquillaFrame.h"
#include "platform/Time.h"
#include "runtime/ReportLine.h"
#include "runtime/ReportLogTask.h"
#include "runtime/utilTime.h"

// ---- Monitoring log ----------------------------------------------------------

CDebugLogEntryMonitoring::CDebugLogEntryMonitoring(int index)
    : CDebugLogEntryIF(index), mParam(-1), mFieldStamp(0), mEventID(kMonitoringInvalidEvent) {
    mTimeStamp[0] = '\0';
}

bool CDebugLogEntryMonitoring::assignEvent(const char* desc, int eventID, int param) {
    mParam = param;
    mFieldStamp = CReportLogTask::getFieldCount();
    plat::SystemTime now;
    plat::getLocalTime(&now);
    std::string timeText;
    sysTimeToTimeString(timeText, now, true);
    std::snprintf(mTimeStamp, sizeof mTimeStamp, "%s (%d)", timeText.c_str(),
                  static_cast<int>(mFieldStamp));
    setEventDesc(desc);
    mEventID = eventID;
    setValid(true);
    return true;
}

void CDebugLogEntryMonitoring::releaseEvent() {
    mEventID = kMonitoringInvalidEvent;
    setValid(false);
}

bool CDebugLogEntryMonitoring::getEventStr(std::string& text, bool links) {
    text.clear();
    bool any = false;
    if (isValid()) {
        text += mTimeStamp;
        text += " ";
        text += getEventDesc();
        text += " ";
        if (mParam >= 0)
            text += std::to_string(mParam) + " ";
        if (mEventID != kMonitoringEvent)
            text += "Monitoring Invalid Event ID";
        any = true;
    }
    return appendLinks(text, links) || any;
}

CDebugLogMonitoring::CDebugLogMonitoring(int entries, const char* name)
    : CDebugLogIF(entries, name),
      mMutexName(std::string(name ? name : "") + "Mutex"),
      mMutex(false, mMutexName.c_str()) {
    buildCircularBuffer(entries);
}

CDebugLogEntryIF* CDebugLogMonitoring::createDebugEntryObject(int index) {
    return new CDebugLogEntryMonitoring(index);
}

bool CDebugLogMonitoring::reportEvent(const char* text, eMonitoringEvents event, int param) {
    if (!isLoggingOn())
        return false;
    CSyncLock guard(mMutex);
    return writeNewEvent(
        [&](CDebugLogEntryIF& entry) { return entry.assignEvent(text, event, param); });
}

std::ostream& operator<<(std::ostream& os, CDebugLogMonitoring& log) {
    std::string text;
    log.getEventHistoryStr(text, false, false);
    return os << text;
}

void monitorLog() {
    CMonitorCallback::mDebugLog.featureTests();
}

// ---- Monitor callbacks -------------------------------------------------------

CDebugLogMonitoring& CMonitorCallback::mDebugLog = *new CDebugLogMonitoring(60, "Monitoring Log");
std::atomic<unsigned short> CMonitorCallback::mGlobalMonitorGCD{65535};

void monitoringLog(const char* text) {
    CMonitorCallback::mDebugLog.reportEvent(text, kMonitoringEvent, -1);
}

unsigned short getGCD(unsigned short a, unsigned short b) {
    while (b != 0) {
        unsigned short r = static_cast<unsigned short>(a % b);
        a = b;
        b = r;
    }
    return a;
}

bool CMonitorCallback::checkTimeout(bool invoke) {
    unsigned short step = mGlobalMonitorGCD;
    if (mTimeRemaining > step)
        mTimeRemaining = static_cast<unsigned short>(mTimeRemaining - step);
    else
        mTimeRemaining = 0;
    if (mTimeRemaining != 0)
        return false;
    if (invoke)
        monitor();
    mTimeRemaining = mTimeoutThreshold;
    return true;
}

// ---- The frame object --------------------------------------------------------

CVirtualFrame* CVirtualFrame::mThis = nullptr;
CVirtualChassis* CVirtualFrame::mpChassis = nullptr;
// Exists before main and is never destroyed: its task may still be blocked
// reading the console when the process ends.
CMenuTree& CVirtualFrame::mFrameConsole = *new CMenuTree();
const char* const CVirtualFrame::mFrameName = "V-FRAME";

CVirtualFrame::CVirtualFrame()
    : mReportFacility(""), mFullyOperational(false), mMonitoringDisabled(false) {
    mpChassis = CVirtualChassis::create();
    if (!mpChassis) {
        std::printf("CVirtualFrame::CVirtualFrame: Could not create a Chassis object\n");
        return;
    }
    mBoardMonitor.setCallback(this, &CVirtualFrame::monitorBoards, 2000);
    registerMonitorCallback(&mBoardMonitor);
}

CVirtualFrame::~CVirtualFrame() {
    delete mpChassis;
    mpChassis = nullptr;
    if (mThis == this)
        mThis = nullptr;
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
    if (!mpChassis)
        return false;
    if (mpChassis->startControlProcessor() != true) {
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
    if (mpChassis)
        mpChassis->monitorBoards();
    monitoringLog("-return CVirtualFrame::monitorBoards()");
}

bool CVirtualFrame::addMenu(unsigned long branch, MenuItemType& item) {
    return mFrameConsole.addMenu(branch, item);
}

unsigned long CVirtualFrame::addSubMenu(unsigned long branch, const char* keyLabel,
                                        const char* name, CMenuCallback* callback) {
    return mFrameConsole.addSubMenu(branch, keyLabel, name, callback);
}

unsigned long CVirtualFrame::findBranch(const char* name) {
    return mFrameConsole.findBranch(name);
}

bool CVirtualFrame::deleteBranches(unsigned long branch, const char* name) {
    return mFrameConsole.deleteBranches(branch, name);
}

bool CVirtualFrame::deleteMenuNode(unsigned long branch, const char* name) {
    return mFrameConsole.deleteMenuNode(branch, name);
}

bool CVirtualFrame::changeMenuNodeState(unsigned long branch, const char* name,
                                        MenuItemType& item) {
    return mFrameConsole.changeMenuNodeState(branch, name, item);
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
    addMenu(CMenuTree::kBranchHead, item);
}

void CVirtualFrame::disableMonitoring(void*) {
    mMonitoringDisabled = true;
    MenuItemType item;
    item.keyLabel = "M";
    item.entryName = "EnableAllMonitoring";
    item.pCallback = &mEnableMonitoringCB;
    changeMenuNodeState(CMenuTree::kBranchHead, "DisableAllMonitoring", item);
}

void CVirtualFrame::enableMonitoring(void*) {
    mMonitoringDisabled = false;
    MenuItemType item;
    item.keyLabel = "M";
    item.entryName = "DisableAllMonitoring";
    item.pCallback = &mDisableMonitoringCB;
    changeMenuNodeState(CMenuTree::kBranchHead, "EnableAllMonitoring", item);
}
