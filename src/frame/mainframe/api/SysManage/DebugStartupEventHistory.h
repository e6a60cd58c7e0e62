// The history of the start-up milestones: what happened, in order, with when
// (milliseconds of the start-up timer). Milestones come from the threads of
// start-up while the console may read the history, so every record is
// written and read under the history's lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/Enums_fwd.h"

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

class CDebugStartupEvent {
public:
    CDebugStartupEvent();
    virtual ~CDebugStartupEvent() {}

    void setIndex(short index) { mIndex = index; }
    // Start and end now.
    void record(eStartupEventIds id, int instance, float nowMs);
    void startRecordingEvent(eStartupEventIds id, float nowMs);
    void recordComplete(float nowMs);
    void setAttempts(long attempts) { mAttempts = static_cast<int>(attempts); }
    void release();

    float getTimeStamp() const { return mStartMs; }
    float getEndTime() const { return mEndMs; }
    bool isValid() const { return mValid; }
    bool isComplete() const { return mComplete; }
    short getIndex() const { return mIndex; }
    eStartupEventIds getEventId() const { return mId; }
    int getAttempts() const { return mAttempts; }
    int getInstance() const { return mInstance; }
    static const char* getEventIdStr(int id);
    void getHistoricEventStr(std::string& text) const;

private:
    short mIndex;
    bool mValid;
    eStartupEventIds mId;
    float mStartMs;
    float mEndMs;
    bool mComplete;
    int mAttempts;
    int mInstance;
};

class CDebugStartupEventHistory {
public:
    static constexpr int kNumRecords = 104;

    // A copy of one valid record, for tests and callers.
    struct Record {
        eStartupEventIds event;
        int instance;
        int attempts;
        float startMs;
        float endMs;
        bool complete;
    };

    CDebugStartupEventHistory();
    ~CDebugStartupEventHistory();

    CDebugStartupEventHistory(const CDebugStartupEventHistory&) = delete;
    CDebugStartupEventHistory& operator=(const CDebugStartupEventHistory&) = delete;

    // The index of the record used; -1 when the milestone is filtered out.
    int recordEvent(eStartupEventIds id, int instance);
    int startRecordingEvent(eStartupEventIds id);
    void recordEventComplete();
    void getEventHistoryStr(std::string& text) const;
    // Valid records from the earliest on, in the order they were taken.
    std::vector<Record> getRecords() const;

    const CDebugStartupEvent* getEarliestEvent() const;
    const CDebugStartupEvent* getNextEvent(const CDebugStartupEvent* record) const;
    // Releases every record.
    void initEvents();
    void deleteEvents() { initEvents(); }
    static const char* getEventText(eStartupEventIds id) {
        return CDebugStartupEvent::getEventIdStr(id);
    }

private:
    float nowMs() const;
    CDebugStartupEvent& takeRecord();
    // The walk order of the history: from the earliest record round the ring.
    std::vector<const CDebugStartupEvent*> inOrder() const;

    uint64_t mStartTicks;
    eStartupEventIds mLastEvent;
    bool mLastComplete;
    int mConnectAttempts;
    int mConnectsEstablished;
    int mEMemLoads;
    int mEMemBuckets[3];
    int mEdpmLoads;
    int mEdpmBuckets[3];
    CDebugStartupEvent mRecords[kNumRecords];
    short mNextRecord;
    short mCurrentRecord;
    bool mEverRecorded;
    mutable std::mutex mLock;
};
