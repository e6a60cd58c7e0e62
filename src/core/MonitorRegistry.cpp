/*
 * Keeps three pieces of shared static state: the monitoring log, the global countdown step and the
 * console menu tree. Whoever ticks a monitor callback calls checkTimeout, which subtracts the
 * global step and runs monitor() when the period is used up; the callback template brackets that
 * call with two log entries. Log writes go through reportEvent, which takes the log's mutex. The
 * menu functions forward to the one console tree.
 */
#include "core/MonitorRegistry.h"

#include <cstdio>
#include <ostream>

#include "platform/Time.h"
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
    // The buffer holds 29 characters and the terminator; a longer text is cut at the end, so the
    // field count suffers first.
    std::snprintf(mTimeStamp, sizeof mTimeStamp, "%s (%d)", timeText.c_str(),
                  static_cast<int>(mFieldStamp));
    setEventDesc(desc);
    mEventID = eventID;
    // Set after the other members, because getEventStr prints them only for a valid entry.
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
        // A negative parameter means there is none; monitoringLog passes -1 for this reason.
        if (mParam >= 0)
            text += std::to_string(mParam) + " ";
        if (mEventID != kMonitoringEvent)
            text += "Monitoring Invalid Event ID";
        any = true;
    }
    // appendLinks stands first so that it runs even when the entry itself has already produced
    // text.
    return appendLinks(text, links) || any;
}

CDebugLogMonitoring::CDebugLogMonitoring(int entries, const char* name)
    : CDebugLogIF(entries, name),
      mMutexName(std::string(name ? name : "") + "Mutex"),
      mMutex(false, mMutexName.c_str()) {
    // Done in this constructor's body because the virtual createDebugEntryObject resolves to this
    // class's version only after the base constructor has finished.
    buildCircularBuffer(entries);
}

CDebugLogEntryIF* CDebugLogMonitoring::createDebugEntryObject(int index) {
    return new CDebugLogEntryMonitoring(index);
}

bool CDebugLogMonitoring::reportEvent(const char* text, eMonitoringEvents event, int param) {
    // Tested before the lock, so a switched-off log costs its callers no wait on the mutex.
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
// Until a real step is set, 65535 is at least as large as any remaining time, so every
// checkTimeout call expires at once.
std::atomic<unsigned short> CMonitorCallback::mGlobalMonitorGCD{65535};

void monitoringLog(const char* text) {
    CMonitorCallback::mDebugLog.reportEvent(text, kMonitoringEvent, -1);
}

// Euclid's algorithm: 40 and 100 go through (100, 40), (40, 20) and (20, 0) to give 20. When one
// argument is 0 the other is returned, so 0 can serve as the start value when folding several
// periods.
unsigned short getGCD(unsigned short a, unsigned short b) {
    while (b != 0) {
        unsigned short r = static_cast<unsigned short>(a % b);
        a = b;
        b = r;
    }
    return a;
}

// With a threshold of 100 and a step of 40 the remaining time goes 60, 20, 0, so the third call
// expires. The overshoot of 20 is not carried into the next period.
bool CMonitorCallback::checkTimeout(bool invoke) {
    // Read once, so the comparison and the subtraction use the same step even if another thread
    // changes it; the comparison keeps the unsigned value from wrapping below 0.
    unsigned short step = mGlobalMonitorGCD;
    if (mTimeRemaining > step)
        mTimeRemaining = static_cast<unsigned short>(mTimeRemaining - step);
    else
        mTimeRemaining = 0;
    if (mTimeRemaining != 0)
        return false;
    if (invoke)
        monitor();
    // Reloaded after monitor(), so a threshold that monitor() changes applies to the very next
    // period; the reload also happens when invoke is false.
    mTimeRemaining = mTimeoutThreshold;
    return true;
}

// ---- Console menus ------------------------------------------------------------

// Exists before main and is never destroyed: its task may still be blocked
// reading the console when the process ends.
CMenuTree& CMonitorRegistry::mFrameConsole = *new CMenuTree();
std::atomic<void (*)()> CMonitorRegistry::mFullyOperationalHandler{nullptr};

void CMonitorRegistry::setFullyOperational() {
    // The atomic is loaded once into a local, so the pointer tested is the pointer called.
    if (void (*handler)() = mFullyOperationalHandler)
        handler();
}

bool CMonitorRegistry::addMenu(unsigned long branch, MenuItemType& item) {
    return mFrameConsole.addMenu(branch, item);
}

unsigned long CMonitorRegistry::addSubMenu(unsigned long branch, const char* keyLabel,
                                           const char* name, CMenuCallback* callback) {
    return mFrameConsole.addSubMenu(branch, keyLabel, name, callback);
}

unsigned long CMonitorRegistry::findBranch(const char* name) {
    return mFrameConsole.findBranch(name);
}

bool CMonitorRegistry::deleteBranches(unsigned long branch, const char* name) {
    return mFrameConsole.deleteBranches(branch, name);
}

bool CMonitorRegistry::deleteMenuNode(unsigned long branch, const char* name) {
    return mFrameConsole.deleteMenuNode(branch, name);
}

bool CMonitorRegistry::changeMenuNodeState(unsigned long branch, const char* name,
                                           MenuItemType& item) {
    return mFrameConsole.changeMenuNodeState(branch, name, item);
}

bool addDebugMenuEntry(unsigned long branch, const char* key, const char* label,
                       CMenuCallback* callback) {
    MenuItemType item;
    // Null texts become empty ones; a null label is therefore refused by the tree like an empty
    // one.
    item.keyLabel = key != nullptr ? key : "";
    item.entryName = label != nullptr ? label : "";
    item.pCallback = callback;
    return CMonitorRegistry::addMenu(branch, item);
}
