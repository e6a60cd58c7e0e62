// The play side of a control surface's macros: the play queue that run
// requests and E-MEM triggers fill, the task that plays its entries one
// after the other, and the ring of the last macro events.
#pragma once

#include <atomic>
#include <string>

#include "frame/mainframe/api/SysManage/DebugLog.h"
#include "ids/SuiteID.h"
#include "runtime/MsgQueues.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

enum eMacroAttachmentType : int {
    kMacroAttachNone = -1,
    kMacroPreAttach = 0,
    kMacroReplaceAttach = 1,
    kMacroPostAttach = 2,
};

enum eMacroEvents : int {
    kMacroEvtQueued = 0,
    kMacroEvtQueueFailed = 1,
    kMacroEvtReadQueue = 2,
    kMacroEvtPlay = 3,
    kMacroEvtPlayFailed = 4,
    kMacroEvtComplete = 5,
    kMacroEvtRecord = 6,
    kMacroEvtRecordStop = 7,
    kMacroEvtPreAttachStartRecording = 8,
    kMacroEvtRecordingAttachedMsg = 9,
    kMacroEvtPostAttachStopRecording = 10,
    kMacroEvtPostAttachPlayRecorded = 11,
};

// How the task hands an entry to the player of its surface.
class CMacroPlayIF {
public:
    virtual ~CMacroPlayIF() = default;
    virtual void processPlayMacroID(int macro, short cpid, eMacroAttachmentType type,
                                    bool attached) = 0;
    virtual void processPlayEmbeddedMacro(unsigned long reg, unsigned short keyframe,
                                          short cpid) = 0;
};

// How the catalogue tells a surface which macro refused it as busy.
class CMacroBusyIF {
public:
    virtual ~CMacroBusyIF() = default;
    virtual void setBusyState(unsigned short macro) = 0;
    virtual void clearBusyState() = 0;
};

struct SMacroQueueEntry {
    int macro = 0;
    short cpid = 0;
    int type = kMacroAttachNone;
    bool attached = false;
    bool embedded = false;
    unsigned long reg = 0;
    unsigned short keyframe = 0;
    unsigned long queuedAt = 0;
    // Only the task's own stop request sets it.
    bool stop = false;
};

class CDebugLogEntryMacro : public CDebugLogEntryIF {
public:
    explicit CDebugLogEntryMacro(int index);

    bool assignEvent(const char* text, int event, CStampedTimer& timer, int value) override;
    using CDebugLogEntryIF::assignEvent;
    void releaseEvent() override;
    bool getEventStr(std::string& text, bool verbose) override;
    virtual int getInvalidEventID() { return -1; }

    static const char* getEventIDStr(int event);
    int getEvent() const { return mEvent; }
    int getValue() const { return mValue; }

private:
    // The description is kept here: callers pass texts they build.
    std::string mText;
    int mEvent;
    int mValue;
    unsigned long mFieldCount;
};

class CDebugLogMacro : public CDebugLogIF {
public:
    CDebugLogMacro(int entries, const char* name);

    CDebugLogEntryIF* createDebugEntryObject(int index) override;
    // False, writing nothing, while logging is off.
    bool reportEvent(const char* text, eMacroEvents event, int value);
    bool logEvent(const char* text, eMacroEvents event, float& timeStamp, int value);

private:
    std::string mMutexName;
    CSyncMutex mMutex;
};

class CMacroQueue {
public:
    static constexpr int kCapacity = 10;

    CMacroQueue(int capacity, CDebugLogMacro* log);

    bool put(int macro, short cpid, eMacroAttachmentType type, bool attached);
    bool put(short cpid, unsigned long reg, unsigned short keyframe);
    // Waits until an entry is there; false when the FIFO gave none.
    bool get(int& macro, short& cpid, eMacroAttachmentType& type, bool& attached, bool& embedded,
             unsigned long& reg, unsigned short& keyframe);
    bool getEntry(SMacroQueueEntry& entry);
    bool isEmpty() const { return mFifo.getRecvMsgsAvail() == 0; }
    bool isFull() const { return static_cast<int>(mFifo.getRecvMsgsAvail()) >= mCapacity; }
    // Wakes the reader with an entry that asks it to end; the FIFO keeps one
    // place beyond the capacity for it.
    void putStop();

private:
    bool push(const SMacroQueueEntry& entry);

    int mCapacity;
    CFifo mFifo;
    CDebugLogMacro* mpLog;
};

class CMacroPlayTask : public CTask {
public:
    static constexpr int kLogEntries = 60;

    CMacroPlayTask(const char* name, SuiteIDType suite, CtrlSurfaceIndex surface,
                   CMacroPlayIF* player);
    ~CMacroPlayTask() override;

    void run() override;
    void localStop() override;

    CMacroQueue* getQueue() { return &mQueue; }
    CDebugLogMacro* getDebugLog() { return &mLog; }

private:
    void playMacroTask();

    SuiteIDType mSuite;
    CtrlSurfaceIndex mSurface;
    CMacroPlayIF* mpPlayer;
    CDebugLogMacro mLog;
    CMacroQueue mQueue;
    std::atomic<bool> mStopping{false};
};
