// The image store protocol log: a ring of the dual-port protocol's events
// (commands queued, statuses taken, acknowledgements, anomalies). Only the
// anomaly is enabled at first; the first 30 anomalies are also reported, and
// every entry is while monitoring is on.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "frame/mainframe/api/SysManage/DebugLog.h"
#include "imagestore/ImageStoreDPM.h"

class CSyncMutex;
class CMenuCallbacks;
class CPelagorReportFacility;

enum eImageStoreDPMEvents : int {
    kISDPMInvalid = -1,
    kISDPMSendToDPM = 0,
    kISDPMSetChannelWorkbuffer = 1,
    kISDPMRecvdChannelStatus = 2,
    kISDPMChannelCommandAck = 3,
    kISDPMSetSuiteWorkbuffer = 4,
    kISDPMRecvdSuiteStatus = 5,
    kISDPMSuiteCommandAck = 6,
    kISDPMSuiteCommandHoldOff = 7,
    kISDPMSuiteCommandComplete = 8,
    kISDPMSuiteStatusMessage = 9,
    kISDPMAnomaly = 10,
    kISDPMEventCount = 11
};

class CDebugLogEntryImageStoreDPM : public CDebugLogEntryIF {
public:
    explicit CDebugLogEntryImageStoreDPM(int index);
    using CDebugLogEntryIF::assignEvent;
    bool assignEvent(const char* desc, int event, CStampedTimer& timer, int value,
                     const char* data) override;
    void releaseEvent() override;
    // Every event stands alone: no transactions, no durations.
    // "[field] " and the unstamped text, then the base text when asked.
    bool getEventStr(std::string& text, bool links) override;
    int getInvalidEventID() const { return kISDPMInvalid; }
    eImageStoreDPMEvents getEventID() const { return mEvent; }
    void setEventID(eImageStoreDPMEvents e) { mEvent = e; }
    static const char* getEventIDStr(int event);
    const std::string& getMsgDataStr() const { return mData; }
    // Description, event name, channel or suite, data; false when empty.
    bool getUnstampedEventStr(std::string& text) const;

private:
    eImageStoreDPMEvents mEvent = kISDPMInvalid;
    int mValue = 0;
    std::string mData;
    unsigned long mFieldCount = 0;
};

class CDebugLogImageStoreDPM : public CDebugLogIF, public CImageStoreDPMLogIF {
public:
    static constexpr int kEntries = 60;
    static constexpr const char* kName = "IS DPM Log";
    static constexpr int kMaxAnomalyPrintCount = 30;

    CDebugLogImageStoreDPM(int count, std::string& name);
    ~CDebugLogImageStoreDPM() override;

    CDebugLogEntryIF* createDebugEntryObject(int index) override;
    // True when an entry was written.
    bool reportEvent(const char* description, int event, int value, const char* data);
    void logEvent(int event, const char* description, const std::string& data, long value) override;

    bool shouldEventBeLogged(int event) const { return isLoggingOn() && isEventEnabled(event); }
    bool isEventEnabled(int event) const;
    void toggleEventEnable(int event);
    static bool isAnomaly(int event) { return event == kISDPMAnomaly; }

    // The event menu, on the console or over a menu's I/O.
    void enableEvents() override;
    void enableEvents(CMenuCallbacks& io);

    // The protocol's one log, made on first use and kept for the process.
    static CDebugLogImageStoreDPM& instance();

private:
    std::atomic<uint32_t> mEnabled{0};
    std::atomic<int> mAnomalyPrints{0};
    std::unique_ptr<CPelagorReportFacility> mpReport;
    std::string mMutexName;
    std::unique_ptr<CSyncMutex> mpMutex;
};
