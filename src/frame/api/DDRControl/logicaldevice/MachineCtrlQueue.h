// Machine commands queued per suite and run once per frame by the events
// task, so that no command runs on the panel, E-MEM or field thread.
#pragma once

#include <cstddef>

#include "frame/api/DDRControl/logicaldevice/MachineCtrlEventID.h"
#include "ids/SuiteID.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CMachineCtrlQDescriptor {
public:
    static constexpr std::size_t kNameSize = 256;

    // Event 0, machine 0, name one space, numbers 0, flag false.
    CMachineCtrlQDescriptor();
    CMachineCtrlQDescriptor(eMachineCtrlEventID event, unsigned short machine, const char* name,
                            unsigned long timeCode, short speed, short gangCount, bool flag,
                            unsigned short serverGangID, unsigned short requestID);

    // A name of kNameSize characters or more is refused (false, name
    // unchanged): a cut name would reach another clip.
    bool setClipName(const char* name);
    const char* getClipName() const { return mClipName; }

    eMachineCtrlEventID mEventID;
    unsigned short mMachineID;
    unsigned short mRequestID;
    unsigned long mTimeCode;
    float mSpeed;
    short mGangCount;
    bool mFlag;
    unsigned short mServerGangID;

private:
    char mClipName[kNameSize];
};

// The events and hold-off times of the queue, one table.
unsigned long holdOffMsForEvent(eMachineCtrlEventID event);

class CMachineCtrlEventsQueue {
public:
    // Fixed room, so a push never allocates.
    static constexpr std::size_t kCapacity = 512;
    // Passes a gang barrier may hold its queue before it gives way.
    static constexpr unsigned kGangBarrierPasses = 3;

    enum eGangStatus { kNotGang = 0, kGangWaiting = 1, kGangComplete = 2 };

    explicit CMachineCtrlEventsQueue(const char* mutexName);
    // False when the queue is full (the descriptor is dropped).
    bool push(const CMachineCtrlQDescriptor& descriptor);
    // A gang barrier counting n and the n descriptors behind it, all or
    // none, with nothing of another caller between them.
    bool pushGang(const CMachineCtrlQDescriptor* items, std::size_t n);
    // The front descriptor, or the blank one.
    CMachineCtrlQDescriptor scan();
    void pop();
    bool isEmpty();
    std::size_t size();
    // A barrier completes when its count of descriptors is queued behind it;
    // a count of 0 or below needs none.
    eGangStatus getGangStatus(const CMachineCtrlQDescriptor& descriptor);

private:
    CSyncMutex mQueueMutex;
    CMachineCtrlQDescriptor mRing[kCapacity];
    std::size_t mHead;
    std::size_t mCount;
};

// Runs one descriptor of a suite.
class CMachineCtrlExecutorIF {
public:
    virtual ~CMachineCtrlExecutorIF() {}
    virtual void executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor,
                                          SuiteIDType suite) = 0;
};

class CMachineCtrlEventsTask : public CTask {
public:
    CMachineCtrlEventsTask(const char* name, ThreadPriority priority,
                           CMachineCtrlExecutorIF& executor);
    ~CMachineCtrlEventsTask() override;

    // Wakes one pass; signals during a pass collapse into one more.
    void signal();
    // Suite 0 or 1; false for another suite or a full queue.
    bool insertEventstoMachineCtrlQ(const CMachineCtrlQDescriptor& descriptor, SuiteIDType suite);
    bool insertGangToMachineCtrlQ(const CMachineCtrlQDescriptor* items, std::size_t n,
                                  SuiteIDType suite);
    CMachineCtrlEventsQueue* getMachineCtrlEventsQ(SuiteIDType suite);
    // Suite 0, then suite 1; a waiting barrier holds only its own suite.
    void purgeMachineCtrlEventsQ();
    unsigned long getPasses() const { return mPasses; }

    void run() override;
    void localStop() override;

private:
    void purgeSuite(unsigned index);

    CMachineCtrlExecutorIF& mExecutor;
    CSyncEvent mSyncEvent;
    CSyncEvent mSignalEvent;
    CMachineCtrlEventsQueue mQueues[2];
    unsigned mBarrierPasses[2];
    unsigned long mPasses;
};
