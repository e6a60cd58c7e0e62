// The source-select log: one ring for every background of both suites,
// recording each panel source selection on a background bus (device, former
// and requested source, CPL result, field count and time stamp). A refused
// selection is an anomaly and is printed at once. Off until the console
// switches it on.
//
// The time stamp is a float, in milliseconds since the log was made.
#pragma once

#include <memory>
#include <string>

#include "frame/mainframe/api/SysManage/DebugLog.h"
#include "ids/DeviceID.h"

class CSyncMutex;

enum eSrcSelectEvents : int {
    kSrcSelectInvalid = -1,
    kSrcSelect = 0,
    kSrcSelectAnomaly = 1,
};

class CDebugLogEntrySrcSelect : public CDebugLogEntryIF {
public:
    explicit CDebugLogEntrySrcSelect(int index);

    using CDebugLogEntryIF::assignEvent;
    bool assignEvent(const char* desc, int event, CStampedTimer& timer, CCPLDeviceID did,
                     unsigned short from, unsigned short to, int result) override;
    void releaseEvent() override;
    bool getEventStr(std::string& text, bool links) override;
    int getInvalidEventID() const { return kSrcSelectInvalid; }

    eSrcSelectEvents getEventID() const { return mEvent; }
    void setEventID(eSrcSelectEvents e) { mEvent = e; }
    unsigned long getFieldCount() const { return mFieldCount; }
    static const char* getEventIDStr(int event);
    // "" for a value without a name.
    static const char* getCPLSetResultStr(int result);

private:
    eSrcSelectEvents mEvent = kSrcSelectInvalid;
    unsigned long mDevice = 0;
    unsigned short mFrom = 0;
    unsigned short mTo = 0;
    int mResult = 0;
    unsigned long mFieldCount = 0;
};

class CDebugLogSrcSelect : public CDebugLogIF {
public:
    static constexpr int kEntries = 60;
    static constexpr const char* kName = "SrcSel";

    CDebugLogSrcSelect(int count, std::string& name);
    ~CDebugLogSrcSelect() override;
    CDebugLogEntryIF* createDebugEntryObject(int index) override;

    // True when the selection was logged; an anomaly is also printed.
    bool reportEvent(const char* desc, eSrcSelectEvents event, CCPLDeviceID did,
                     unsigned short from, unsigned short to, int result);
    // The entry written, or null; its time stamp goes to timeStampMs.
    CDebugLogEntrySrcSelect* logEvent(const char* desc, eSrcSelectEvents event, float& timeStampMs,
                                      CCPLDeviceID did, unsigned short from, unsigned short to,
                                      int result);
    bool shouldEventBeLogged(eSrcSelectEvents) const { return isLoggingOn(); }
    static bool isAnomaly(eSrcSelectEvents event) { return event == kSrcSelectAnomaly; }
    const std::string& getMutexName() const { return mMutexName; }

    // The one log of the frame, made on first use.
    static CDebugLogSrcSelect& instance();

private:
    std::string mMutexName;
    std::unique_ptr<CSyncMutex> mpMutex;
};
