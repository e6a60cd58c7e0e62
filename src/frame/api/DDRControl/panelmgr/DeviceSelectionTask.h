// The thread that carries out a surface's machine selections. Choosing a
// machine deactivates one machine, activates another and repaints the
// panel, so panel handlers only queue a request here and return; the task
// performs the requests one after the other, in the order queued.
#pragma once

#include <deque>

#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CMachineControlPanelManager;

struct CDeviceSelectionQDescriptor {
    enum eKind : unsigned short { kClear = 0, kSet = 1, kNext = 2, kPrevious = 3 };
    unsigned short mKind = 0;
    unsigned short mMachine = 0;  // for kSet only
    unsigned short mMapper = 0;   // 1 to 7
};

class CDeviceSelectionTask : public CTask {
public:
    CDeviceSelectionTask(CMachineControlPanelManager* manager, int surface, const char* name,
                         ThreadPriority priority, long options, long stackSize, long loopWaitMs,
                         long startTimeoutMs, long stopTimeoutMs);
    ~CDeviceSelectionTask() override;

    bool setCurrentSelection(unsigned short machine, unsigned short mapper);
    bool clearCurrentSelection(unsigned short mapper);
    bool nextCurrentSelection(unsigned short mapper);
    bool prevCurrentSelection(unsigned short mapper);

    void pushQ(const CDeviceSelectionQDescriptor& descriptor);
    // The oldest request, or an all-zero one when none waits.
    CDeviceSelectionQDescriptor scanQ();
    void popQ();
    bool isQEmpty();
    void lock() { mQMutex.lock(-1); }
    void unlock() { mQMutex.unlock(); }
    CSyncEvent& getEventHandle() { return mWakeUp; }
    // Passes that found work: a test waits on it.
    unsigned long getPasses() const { return mPasses.load(); }

    void run() override;
    void localStop() override;
    // Performs every queued request, oldest first, on the manager.
    void drain();

private:
    void queue(const CDeviceSelectionQDescriptor& descriptor);

    CMachineControlPanelManager* mpManager;
    int mSurface;
    std::deque<CDeviceSelectionQDescriptor> mQueue;
    CSyncEvent mWakeUp;
    CSyncMutex mQMutex;
    std::atomic<unsigned long> mPasses{0};
};
