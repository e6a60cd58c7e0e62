// Threads and tasks of the frame. A task is a thread with a run loop and a
// start/stop handshake; priorities are on the program's scale -15 to 15.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Kernel.h"

class CSignalingEvent;
class CSyncEvent;

class CThread {
public:
    typedef int ThreadPriority;

    // Program priority (index + 15) to host thread priority.
    static const int mThreadPriorityMap[31];

    CThread(std::string name, ThreadPriority priority, unsigned long options,
            unsigned long stackSize);
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    virtual void run() = 0;

    // Stops a running thread first (see stop); returns non-zero on success.
    int start();
    // Asks a running thread to end and waits for it, bounded; the host has
    // no safe way to kill a thread, so one that does not end is left alone
    // and reported. True when no thread runs afterwards.
    bool stop();

    static unsigned StaticThread(void* self);

    bool setPriority(ThreadPriority p);
    int getPriority();
    unsigned getId() const { return mThreadId.load(); }
    bool isRunning() const { return mThreadId.load() != 0; }
    const std::string& getName() const { return mName; }
    ThreadPriority getProgramPriority() const { return mPriority; }

    static const char* getTaskName(unsigned id);
    void showStackUsage();
    void printStackTrace();
    static void printStackUsage(unsigned id);
    static void printStackTrace(unsigned id);
    static int getTaskIdList(int* list, int max);
    static bool isSuspended(unsigned id);

    static int mapPriority(ThreadPriority p);

    // The processor time of every running thread of the program.
    struct ThreadTime {
        ThreadPriority priority;
        std::string name;
        uint64_t timeUs;
    };
    static bool enumerateThreadTimes(std::vector<ThreadTime>& out);

protected:
    // How a running thread is asked to end, and how long stop() waits.
    virtual void requestEnd() {}
    virtual long stopWaitMs() const { return 5000; }
    // Called by start() once no thread runs, before the new one is made.
    virtual void prepareStart() {}

    std::atomic<unsigned> mThreadId;
    plat::ThreadRef mThreadHandle;
    ThreadPriority mPriority;
    std::string mName;
    unsigned long mOptions;
    unsigned long mStackSize;
};

class CTask : public CThread {
public:
    CTask(const char* name, ThreadPriority priority, long options, long stackSize, long loopWaitMs,
          long startTimeoutMs, long stopTimeoutMs);
    ~CTask() override;

    using CThread::start;
    using CThread::stop;
    int start(CSignalingEvent& ev);
    // Does not wait: the caller waits with ev.blockUntilComplete().
    void stop(CSignalingEvent& ev);

    void run() override;
    virtual void init() {}
    virtual void monitor(FILE*) {}
    virtual void localStop();

    CSyncEvent* getStopEvent() const { return mpStopEvent; }
    // Ends the loop's current wait early without stopping the task: new
    // work need not wait out the rest of the period.
    void wake();

protected:
    void requestEnd() override { localStop(); }
    long stopWaitMs() const override { return mStopTimeoutMs; }
    // A stop asked of the last thread after it had seen its stop must not
    // end the next one at its first check.
    void prepareStart() override;
    // The start side of the handshake, as every run() begins.
    void signalStarted();
    // The stop side: true when the stop event has been seen (then signalled).
    bool checkStopped(long waitMs);

    long mLoopWaitMs;
    long mStartTimeoutMs;
    long mStopTimeoutMs;
    std::atomic<CSignalingEvent*> mpStartSignal;
    std::atomic<CSignalingEvent*> mpStopSignal;
    CSyncEvent* mpStopEvent;
    // Set by localStop: the stop event also carries wake().
    std::atomic<bool> mStopAsked{false};
};
