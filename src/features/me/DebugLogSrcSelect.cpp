/*
 * Records source selections in a ring of entries and turns an entry into a line of text.
 * reportEvent is the way in: with logging on it calls logEvent, which fills the entry under the
 * log's mutex by assignEvent, and then prints the entry at once if the event is an anomaly. The
 * log starts switched off, and its timer starts in the constructor, so stamps count from there.
 */
#include "features/me/DebugLogSrcSelect.h"

#include <cstdio>

#include "runtime/DeltaTime.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

// Indexed by the CPL result, so the order has to follow the result values; getCPLSetResultStr
// gives an empty text beyond the table.
const char* const kResultNames[] = {"kCPLSetSuccess",
                                    "kCPLSetConstrained",
                                    "kCPLSetReadOnly",
                                    "kCPLSetUnsupported",
                                    "kCPLSetLockedSourceHoldDown",
                                    "kCPLSetLockedMenu",
                                    "kCPLSetLockedJoystickOverride",
                                    "kCPLSetMEReEntryNotAllowed"};

}  // namespace

CDebugLogEntrySrcSelect::CDebugLogEntrySrcSelect(int index) : CDebugLogEntryIF(index) {}

bool CDebugLogEntrySrcSelect::assignEvent(const char* desc, int event, CStampedTimer& timer,
                                          CCPLDeviceID did, unsigned short from, unsigned short to,
                                          int result) {
    setEventDesc(desc);
    mEvent = static_cast<eSrcSelectEvents>(event);
    setTimeStampMSec(timer.mSecs(false));
    mFieldCount = CFieldInterrupt::getFieldCount();
    mDevice = did.getID();
    mFrom = from;
    mTo = to;
    mResult = result;
    // Set last, once the fields are filled: getEventStr prints an entry's own line just when it is
    // valid.
    setValid(true);
    return true;
}

void CDebugLogEntrySrcSelect::releaseEvent() {
    mEvent = kSrcSelectInvalid;
    setTimeStampMSec(0.0f);
    mFieldCount = 0;
    setValid(false);
}

const char* CDebugLogEntrySrcSelect::getEventIDStr(int event) {
    switch (event) {
        case kSrcSelect:
            return "Src Select ";
        case kSrcSelectAnomaly:
            return "Src Select Anomaly";
        default:
            return "SrcSelect Invalid Event ID";
    }
}

const char* CDebugLogEntrySrcSelect::getCPLSetResultStr(int result) {
    const int n = static_cast<int>(sizeof kResultNames / sizeof kResultNames[0]);
    return result >= 0 && result < n ? kResultNames[result] : "";
}

bool CDebugLogEntrySrcSelect::getEventStr(std::string& text, bool links) {
    text.clear();
    bool produced = false;
    if (isValid()) {
        // A longer line is cut at 255 characters by snprintf, not overrun.
        char line[256];
        std::snprintf(line, sizeof line, "[%lu]  %s %s DID:0x %lx Src from: %u to %u result: %s",
                      mFieldCount, getEventDesc(), getEventIDStr(mEvent), mDevice,
                      static_cast<unsigned>(mFrom), static_cast<unsigned>(mTo),
                      getCPLSetResultStr(mResult));
        text = line;
        produced = true;
    }
    // appendLinks stands first so that it runs even when the entry has produced its own line; with
    // the operands swapped, || would skip it.
    return appendLinks(text, links) || produced;
}

// mMutexName is declared before mpMutex and so is built first, which the mutex needs for its
// c_str().
CDebugLogSrcSelect::CDebugLogSrcSelect(int count, std::string& name)
    : CDebugLogIF(count, name),
      mMutexName(name + "Mutex"),
      mpMutex(std::make_unique<CSyncMutex>(false, mMutexName.c_str())) {
    // Called here rather than left to the base constructor, where a virtual call to
    // createDebugEntryObject would not yet reach this class.
    buildCircularBuffer(count);
    setLoggingOn(false);
    // The time stamps count from here.
    getStampedTimer().start(false);
}

CDebugLogSrcSelect::~CDebugLogSrcSelect() = default;

CDebugLogEntryIF* CDebugLogSrcSelect::createDebugEntryObject(int index) {
    return new CDebugLogEntrySrcSelect(index);
}

CDebugLogEntrySrcSelect* CDebugLogSrcSelect::logEvent(const char* desc, eSrcSelectEvents event,
                                                      float& timeStampMs, CCPLDeviceID did,
                                                      unsigned short from, unsigned short to,
                                                      int result) {
    CSyncLock hold(*mpMutex);
    CDebugLogEntrySrcSelect* written = nullptr;
    writeNewEvent([&](CDebugLogEntryIF& entry) {
        auto& e = static_cast<CDebugLogEntrySrcSelect&>(entry);
        e.assignEvent(desc, event, getStampedTimer(), did, from, to, result);
        timeStampMs = e.getTimeStampMSec();
        written = &e;
        return true;
    });
    return written;
}

bool CDebugLogSrcSelect::reportEvent(const char* desc, eSrcSelectEvents event, CCPLDeviceID did,
                                     unsigned short from, unsigned short to, int result) {
    // With logging off an anomaly is neither recorded nor printed.
    if (!isLoggingOn())
        return false;
    float stamp = 0.0f;
    CDebugLogEntrySrcSelect* entry = logEvent(desc, event, stamp, did, from, to, result);
    if (!entry)
        return false;
    if (isAnomaly(event)) {
        std::string text;
        entry->getEventStr(text, false);
        reportLine(kReportError, "*** Src Select %s\n", text.c_str());
    }
    return true;
}

CDebugLogSrcSelect& CDebugLogSrcSelect::instance() {
    // The constructor takes a non-const reference, so the name has to be a variable.
    static std::string name = kName;
    static CDebugLogSrcSelect log(kEntries, name);
    return log;
}
