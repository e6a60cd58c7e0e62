// The history of the start-up events: what happened, in order, with when.
#pragma once

#include <mutex>
#include <string>
#include <vector>

enum eStartupEventIds : int {
    kStartupSysConfigFileLoadReq = 0,
    kStartupSysConfigFileBlockWait = 1,
    kStartupSysConfigFileComplete = 2,
    kStartupFieldRateTaskStarted = 3,
    kStartupLowerFileOpsPriority = 4,
    kStartupNodeFileLoadReq = 5,
    kStartupNodeFileBlockWait = 6,
    kStartupNodeFileComplete = 7,
    kStartupPort5000Open = 8,
    kStartupIOCReady = 9,
    kStartupAssignEMemLevels = 10,
    kStartupFileLoad1Requested = 11,
    kStartupFileLoad2Requested = 12,
    kStartupEMemFileLoad = 13,
    kStartupEdpmFileLoad = 14,
    kStartupStartIssueManagers = 15,
    kStartup1stCplConAttempt = 16,
    kStartup1stCplConEstablished = 17,
    kStartupNVLoaded = 18,
    kStartupSwitcherFullyOperational = 19,
    kStartupNoEvent = 20,
};

class CDebugStartupEventHistory {
public:
    struct Record {
        eStartupEventIds event;
        int instance;
        double seconds;  // since the history was made
    };

    CDebugStartupEventHistory();

    void recordEvent(eStartupEventIds event, int instance);
    std::vector<Record> getRecords() const;
    // One line per event: its text, its instance and its time.
    void getEventHistoryStr(std::string& text) const;
    static const char* getEventText(eStartupEventIds event);

private:
    long long mStartTicks;
    mutable std::mutex mLock;
    std::vector<Record> mRecords;
};
