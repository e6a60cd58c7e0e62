// The E-MEM debug event history of one portal: a ring of the seven most
// recent E-MEM commands and file operations, each with the field it started
// in, the field it completed in and whether it did. The command threads and
// the file operations task record into it while the console reads it, so
// every record and every report holds the history's lock.
#pragma once

#include <mutex>
#include <string>

#include "ids/EIDType.h"
#include "ids/IdTypes.h"

class CDebugEMemEvent {
public:
    enum eEMemNonEIDEvents : int {
        kNoFileEvent = 0,
        kLoadEMemFile = 1,
        kLoadEMemFileDone = 2,
        kSaveEMemFile = 3,
        kSaveEMemFileDone = 4,
    };

    explicit CDebugEMemEvent(short index) : mIndex(index) {}
    virtual ~CDebugEMemEvent() = default;

    void record(EIDType eid);
    void recordEMemLoadEvent() { recordFileEvent(kLoadEMemFile); }
    void recordEMemLoadEventComplete() { recordFileEvent(kLoadEMemFileDone); }
    void recordEMemSaveEvent() { recordFileEvent(kSaveEMemFile); }
    void recordEMemSaveEventComplete() { recordFileEvent(kSaveEMemFileDone); }
    void recordComplete();

    bool isValid() const { return mValid; }
    bool isComplete() const { return mComplete; }
    unsigned long getTimeStamp() const { return mStartField; }
    short getIndex() const { return mIndex; }

    // The four file event texts; empty for any other value.
    static const char* getNonEIDEVentStr(eEMemNonEIDEvents event);
    // One line of the report; " No Event" for an empty slot.
    void getHistoricEventStr(std::string& out) const;

private:
    void recordFileEvent(eEMemNonEIDEvents event);

    short mIndex;
    bool mValid = false;
    EIDType mEID{};
    unsigned long mStartField = 0;
    unsigned long mEndField = 0;
    bool mComplete = false;
    eEMemNonEIDEvents mFileEvent = kNoFileEvent;
};

class CDebugEventHistory {
public:
    static constexpr short kEvents = 7;
    static constexpr short kInvalidEventIndex = -1;

    CDebugEventHistory();
    ~CDebugEventHistory();
    CDebugEventHistory(const CDebugEventHistory&) = delete;
    CDebugEventHistory& operator=(const CDebugEventHistory&) = delete;

    // A command: recorded open, completed by recordEventComplete.
    short recordEvent(EIDType eid, eEMemPortals portal);
    void recordEventComplete();
    // A file load or save uses two slots: its start and its end.
    void recordEMemLoadEvent(eEMemPortals portal);
    void recordEMemLoadEventComplete(eEMemPortals portal);
    void recordEMemSaveEvent(eEMemPortals portal);
    void recordEMemSaveEventComplete(eEMemPortals portal);

    // The portal's name, then every recorded event from the oldest to the
    // newest (only the open ones with incompleteOnly), then the state of
    // the last command and file event.
    void getEventHistoryStr(std::string& out, eEMemPortals portal, bool incompleteOnly) const;
    bool isMonitoringOn() const { return mMonitoring; }

private:
    CDebugEMemEvent& getEmptyEvent();
    const CDebugEMemEvent* getEarliestEvent() const;
    const CDebugEMemEvent* getNextEvent(const CDebugEMemEvent& event) const;

    mutable std::mutex mLock;
    bool mMonitoring = false;
    EIDType mLastCmdEID{};
    bool mLastCmdComplete = true;
    CDebugEMemEvent::eEMemNonEIDEvents mLastFileEvent = CDebugEMemEvent::kNoFileEvent;
    bool mLastFileEventComplete = true;
    CDebugEMemEvent* mpEvents[kEvents];
    short mNextSlot = 0;
    short mLastCmdSlot = kInvalidEventIndex;
};
