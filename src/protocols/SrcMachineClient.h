// The execution model of the queued protocol drivers: the front end's calls
// become items on a control queue (commands) or a status queue (polling),
// and one client thread per driver takes them off and runs the device
// operation, commands first. The thread also takes a device that stops
// answering out of service and renews a connection that gives bad replies.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "protocols/SrcMachineProtocolIF.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

enum eMachineClientSendEventID : int32_t {
    kClientSendNone = 0,
    kClientSendTimeCodeMode = 2,
    kClientSendPlay = 3,
    kClientSendVariablePlay = 4,
    kClientSendShuttle = 5,
    kClientSendLoadClip = 6,
    kClientSendDeleteClip = 7,
    kClientSendStop = 8,
    kClientSendEject = 9,
    kClientSendFastForward = 10,
    kClientSendRewind = 11,
    kClientSendStepFwd = 12,
    kClientSendStepRev = 13,
    kClientSendMarkOut = 15,
    kClientSendCue = 16,
    kClientSendCueToMarkIn = 17,
    kClientSendDisableLocal = 18,
    kClientSendRecord = 19,
    kClientSendLoadFolder = 22,
    kClientSendGetStatus = 23,
    kClientSendGetDeviceName = 24,
    kClientSendGetTimeCode = 25,
    kClientSendGetCurrentClip = 26,
    kClientSendGetCurrentFolder = 27,
    kClientSendGetClipList = 28,
    kClientSendGetFirstClip = 29,
    kClientSendGetNextClip = 30,
    kClientSendGetFolderList = 31,
    kClientSendGetFirstFolder = 32,
    kClientSendGetNextFolder = 33,
    kClientSendGetListChanges = 34,
    kClientSendGetClipStatus = 35,
    kClientSendGetClipData = 36,
    kClientSendLoadAndCue = 37,
    kClientSendLoadForRecord = 38,
    kClientSendLoop = 39,
    kClientSendAudioMute = 40,
    kClientSendGangID = 41,
    kClientSendRecordDuration = 43,
    kClientSendDisconnect = 46,
    kClientSendConnect = 47,
};

struct CClientSendQueueItem {
    static constexpr unsigned kNameSize = 256;

    CClientSendQueueItem();
    CClientSendQueueItem(eMachineClientSendEventID code, const char* name, unsigned long time,
                         short speed, unsigned short valueA);

    eMachineClientSendEventID mCode;
    unsigned short mValueA;
    char mName[kNameSize];
    unsigned long mTime;
    float mSpeed;
    int32_t mSpare;
    char mSecondName[kNameSize];
    bool mFlag;
    unsigned short mValueB;
    unsigned short mPending;
};

class CClientSendQueue {
public:
    static constexpr int kCounters = 48;

    CClientSendQueue();
    ~CClientSendQueue();
    CClientSendQueue(const CClientSendQueue&) = delete;
    CClientSendQueue& operator=(const CClientSendQueue&) = delete;

    // A unique item is dropped while one of its code is waiting.
    void push(const CClientSendQueueItem& item, bool unique);
    CClientSendQueueItem scan();
    void pop();
    bool isEmpty() const;
    std::size_t size() const;
    void reset();
    void lock();
    void unlock();
    static int getEventCounter(int code) { return code == kClientSendLoadAndCue ? 6 : code; }

private:
    CSyncMutex* mpMutex;
    std::deque<CClientSendQueueItem> mItems;
    std::atomic<std::size_t> mSize;
    uint8_t mCounters[kCounters];
};

class CSrcMachineClient : public CSrcMachineProtocolIF, public CTask {
public:
    static constexpr float kConnectionTimingThresholdmSecs = 150.0f;
    static constexpr uint32_t kStatusOnePerPassField = 7200;
    // Fields (plus the machine ID) from an unanswered connect exchange to
    // the thread's next try.
    static constexpr uint32_t kConnectRetryFields = 600;

    CSrcMachineClient(CProtocolOwnerIF* owner, unsigned short machineID, CProtocolDebugFlags& flags,
                      const char* threadName, CThread::ThreadPriority priority);
    ~CSrcMachineClient() override;

    unsigned short getMachineID() const override { return mClientMachineID; }
    void setAudioMute(bool) override {}

    // The front end's requests: each is one item (code, name, time, speed,
    // value, flag) that the driver's request() queues its own way; a
    // reverse speed is always negative, whatever its sign was.
    int DisableLocalMode() override;
    int TimeCodeModePresetRequest() override;
    int Play() override;
    int CueToTimeCode(unsigned long frames) override;
    int CueToTimeCodeMarkIn(unsigned long frames) override;
    int Stop() override;
    int Rewind() override;
    int FastForward() override;
    int RequestTimeCode() override;
    int Eject(unsigned short id) override;
    int ShuttleFwd(float v) override;
    int ShuttleRev(float v) override;
    int VariablePlayFwd(float v) override;
    int VariablePlayRev(float v) override;
    int RequestStatus() override;
    int RequestFirstClipName() override;
    int RequestNextClipName() override;
    void RequestCurrentClipStatus() override;
    int LoadClipName(char* name) override;
    int LoadAndCueClipName(char* name, unsigned long frames, bool dropFrame) override;
    int SetMarkOutTimeCode(unsigned long frames) override;
    int GetCurrentClip() override;
    int StepFwd() override;
    int StepBkwd() override;
    // The flag as asked, queued or not.
    bool setLoop(bool on) override;

    void incRetryCount() { mRetryCount.fetch_add(1); }
    void resetRetryCount() { mRetryCount.store(0); }
    uint32_t getRetryCount() const { return mRetryCount.load(); }
    void setStatusOffLine() { mStatus.SetOffline(); }
    bool isConnected() const { return mConnected.load(); }
    bool isRunning() const { return mRunning.load(); }

    // How many polling items a pass serves once the control queue is empty:
    // by default all while the frame is young and one from field 7200 on;
    // a setting makes the choice explicit.
    enum eStatusPassMode { kStatusPassByFieldCount, kStatusPassAll, kStatusPassOne };
    void setStatusPassMode(eStatusPassMode mode) { mStatusPassMode.store(mode); }
    eStatusPassMode getStatusPassMode() const { return mStatusPassMode.load(); }

    void run() override;
    // One pass over the queues: -1 when a stop was asked for during it.
    int popProtocolSendQItem();
    void executeProtocolSendQItem(const CClientSendQueueItem& item);

    virtual int renewconnection() { return 0; }
    virtual bool makeConnection() = 0;
    virtual void removeConnection() {}

    // Thread-side operations; the drivers give what their device has.
    virtual void setTimeCodeMode() {}
    virtual void setPlay() {}
    virtual void setStop() {}
    virtual void setEject(unsigned short) {}
    virtual void setFastForward() {}
    virtual void setRewind() {}
    virtual void setShuttleFwd(float) {}
    virtual void setShuttleRev(float) {}
    virtual void setVariableFwd(float) {}
    virtual void setVariableRev(float) {}
    virtual void setCue(unsigned long, bool) {}
    virtual void setToMarkIn(unsigned long) {}
    virtual void setFolder(char*) {}
    virtual void setClipToTime(char*, unsigned long, bool) {}
    virtual void setClipToBegin(char*) {}
    virtual void setClipOutTime(unsigned long) {}
    virtual void setStepFwd() {}
    virtual void setStepRev() {}
    virtual void setLoopMode(bool) {}
    virtual void setLocalMode(bool) {}
    virtual void setGangID(unsigned short) {}
    virtual void setRecord() {}
    virtual void setRecordWithData(char*, unsigned long) {}
    virtual void setRecordDuration(unsigned long) {}
    virtual void setClipDelete(char*, unsigned short) {}
    virtual void getStatus() {}
    virtual void getDeviceName() {}
    virtual void getTimeCode() {}
    virtual void getCurrentClip() {}
    virtual void getCurrentFolder() {}
    virtual void getClipList() {}
    virtual void getFirstClipName() {}
    virtual void getNextClipName() {}
    virtual void getFolderList() {}
    virtual void getFirstFolder() {}
    virtual void getNextFolder() {}
    virtual void getListChanges() {}
    virtual void getCurrentClipStatus() {}
    virtual void getCurrentClipData() {}

    CClientSendQueue& controlQueue() { return mControlQueue; }
    CClientSendQueue& statusQueue() { return mStatusQueue; }
    uint32_t getRenewAtField() const { return mRenewAtField; }
    // The renewal schedule's due time for field count f.
    uint32_t renewDueField(uint32_t f) const;
    // Starts the queues afresh, as the thread does when it starts.
    void resetClientState();
    // The field of the next connect try after an unanswered one; 0 when
    // none is due.
    uint32_t getConnectRetryField() const { return mConnectRetryAtField.load(); }

protected:
    // A front-end request's item, queued as the driver queues its kind;
    // what the request answers. Nothing is queued by default.
    virtual int request(const CClientSendQueueItem&) { return 0; }
    // The field count the thread's rules follow.
    virtual uint32_t fieldCount() const;
    bool stopRequested() const;
    // Tests the task's stop request, waiting up to ms; remembers it once seen.
    bool pollStop(long ms);
    std::atomic<bool> mStopAsked{false};
    void renewalSchedule();
    // A connect exchange the device left unanswered: the driver stays open
    // (commands keep their modes) and the thread asks for the connection
    // again on its own schedule. It does not count towards the
    // no-response close, which is for a connected device.
    void retryConnectLater();
    void connectRetrySchedule();

    unsigned short mClientMachineID;
    std::atomic<unsigned short> mCurrentClipStatus;
    CClientSendQueue mControlQueue;
    CClientSendQueue mStatusQueue;
    CClientIOStatus mIOStatus;
    std::atomic<bool> mRunning;
    CSyncMutex* mpClientMutex;
    CSyncEvent mSignalEvent;
    std::atomic<uint32_t> mRetryCount;
    uint32_t mRenewAtField;
    int32_t mRenewResult;
    std::atomic<bool> mConnected;
    std::atomic<eStatusPassMode> mStatusPassMode;
    std::atomic<uint32_t> mConnectRetryAtField{0};
};
