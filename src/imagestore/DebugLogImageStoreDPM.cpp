#include "imagestore/DebugLogImageStoreDPM.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "runtime/ConsolePage.h"
#include "runtime/DeltaTime.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/menutree.h"

namespace {

// The events' names, by event ID.
constexpr const char* kEventNames[kISDPMEventCount] = {
    "IS DPM Send To DPM",
    "IS DPM Set Channel Workbuffer",
    "IS DPM Rec'vd Channel Status",
    "IS DPM Channel Command Ack",
    "IS DPM Set Suite Workbuffer",
    "IS DPM Rec'vd Suite Status",
    "IS DPM Suite Command Ack",
    "IS DPM Suite Command Hold-off",
    "IS DPM Suite Command Complete",
    "IS DPM Suite Status Message",
    "IS DPM Anomaly",
};

bool knownEvent(int event) {
    return event >= 0 && event < kISDPMEventCount;
}

}  // namespace

// ---- Entry ----------------------------------------------------------------------

CDebugLogEntryImageStoreDPM::CDebugLogEntryImageStoreDPM(int index) : CDebugLogEntryIF(index) {
    releaseEvent();
}

bool CDebugLogEntryImageStoreDPM::assignEvent(const char* desc, int event, CStampedTimer& timer,
                                              int value, const char* data) {
    setEventDesc(desc);
    mEvent = static_cast<eImageStoreDPMEvents>(event);
    mData = data ? data : "";
    setTimeStampMSec(timer.mSecs(false));
    mFieldCount = CFieldInterrupt::getFieldCount();
    mValue = value;
    setValid(true);
    return true;
}

void CDebugLogEntryImageStoreDPM::releaseEvent() {
    mEvent = kISDPMInvalid;
    mData.clear();
    setTimeStampMSec(0.0f);
    mFieldCount = 0;
    mValue = 0;
    setValid(false);
}

const char* CDebugLogEntryImageStoreDPM::getEventIDStr(int event) {
    return knownEvent(event) ? kEventNames[event] : "IS DPM Invalid Event ID";
}

bool CDebugLogEntryImageStoreDPM::getUnstampedEventStr(std::string& text) const {
    text.clear();
    if (!isValid())
        return false;
    text = std::string(getEventDesc()) + "  " + getEventIDStr(mEvent);
    if (mValue > 0) {
        if (mEvent >= kISDPMSetChannelWorkbuffer && mEvent <= kISDPMChannelCommandAck)
            text += ", Channel(" + std::to_string(mValue) + ")";
        else if (mEvent >= kISDPMSetSuiteWorkbuffer && mEvent <= kISDPMSuiteStatusMessage)
            text += ", Suite(" + std::to_string(mValue) + ")";
    }
    if (!mData.empty())
        text += ": " + mData;
    return true;
}

bool CDebugLogEntryImageStoreDPM::getEventStr(std::string& text, bool links) {
    text.clear();
    std::string body;
    const bool valid = getUnstampedEventStr(body);
    if (valid)
        text = "[" + std::to_string(mFieldCount) + "]  " + body;
    return appendLinks(text, links) || valid;
}

// ---- Log ------------------------------------------------------------------------

CDebugLogImageStoreDPM::CDebugLogImageStoreDPM(int count, std::string& name)
    : CDebugLogIF(count, name),
      mpReport(std::make_unique<CPelagorReportFacility>(nullptr)),
      mMutexName(name + "Mutex"),
      mpMutex(std::make_unique<CSyncMutex>(false, mMutexName.c_str())) {
    buildCircularBuffer(count);
    toggleEventEnable(kISDPMAnomaly);
    // The time stamps count from here.
    getStampedTimer().start(false);
}

CDebugLogImageStoreDPM::~CDebugLogImageStoreDPM() = default;

CDebugLogEntryIF* CDebugLogImageStoreDPM::createDebugEntryObject(int index) {
    return new CDebugLogEntryImageStoreDPM(index);
}

bool CDebugLogImageStoreDPM::isEventEnabled(int event) const {
    return knownEvent(event) && (mEnabled.load() & (1u << event)) != 0;
}

void CDebugLogImageStoreDPM::toggleEventEnable(int event) {
    if (knownEvent(event))
        mEnabled.fetch_xor(1u << event);
}

bool CDebugLogImageStoreDPM::reportEvent(const char* description, int event, int value,
                                         const char* data) {
    if (!shouldEventBeLogged(event))
        return false;
    std::string text;
    bool written = false;
    {
        CSyncLock hold(*mpMutex);
        written = writeNewEvent([&](CDebugLogEntryIF& entry) {
            auto& e = static_cast<CDebugLogEntryImageStoreDPM&>(entry);
            e.assignEvent(description, event, getStampedTimer(), value, data);
            e.getUnstampedEventStr(text);
            return true;
        });
    }
    if (!written)
        return false;
    const bool anomaly = isAnomaly(event);
    bool shown = isMonitoringOn();
    if (anomaly && mAnomalyPrints.load() < kMaxAnomalyPrintCount) {
        ++mAnomalyPrints;
        shown = true;
    }
    if (shown)
        mpReport->report(anomaly ? kReportError : kReportInformation, "IS DPM Event: %s",
                         text.c_str());
    return true;
}

void CDebugLogImageStoreDPM::logEvent(int event, const char* description, const std::string& data,
                                      long value) {
    reportEvent(description, event, static_cast<int>(value), data.c_str());
}

void CDebugLogImageStoreDPM::enableEvents() {
    CStdIO io;
    enableEvents(io);
}

void CDebugLogImageStoreDPM::enableEvents(CMenuCallbacks& io) {
    io.writeString("\n");
    for (;;) {
        io.writeString(("\nDebug " + getName() + " Events \n").c_str());
        for (int n = 1; n <= kISDPMEventCount; ++n) {
            const std::string line = " [" + std::to_string(n) + "] - " +
                                     CDebugLogEntryImageStoreDPM::getEventIDStr(n - 1) +
                                     (n == 1 ? "       - " : "           - ") +
                                     (isEventEnabled(n - 1) ? "On" : "Off") + "\n";
            io.writeString(line.c_str());
        }
        io.writeString(" [d] Set Defaults      [x] Exit");
        std::string word;
        if (!console::ask(&io, "Select Test>", word, 16))
            return;  // the console is gone
        if (std::isdigit(static_cast<unsigned char>(word[0]))) {
            const int n = std::atoi(word.c_str());
            if (n >= 1 && n <= kISDPMEventCount) {
                toggleEventEnable(n - 1);
                if (n - 1 == kISDPMAnomaly)
                    mAnomalyPrints = 0;
            }
        } else if (word[0] == 'd' || word[0] == 'D') {
            mEnabled = 0;
        } else if (word[0] == 'x' || word[0] == 'X') {
            return;
        }
    }
}

CDebugLogImageStoreDPM& CDebugLogImageStoreDPM::instance() {
    static std::string name = kName;
    static CDebugLogImageStoreDPM log(kEntries, name);
    return log;
}
