// The threaded file request queue: a panel's save or load request waits
// here, copied, until the file operations task takes it. One queue per
// suite (queue 0 also takes the system's); every access is under the
// queue's own lock, and nothing else is held meanwhile.
#pragma once

#include <atomic>
#include <deque>

#include "core/FrameMsg.h"
#include "panellink/CPIFileData.h"
#include "runtime/SynchronizationObject.h"

class CFileIORequestQueue {
public:
    // Custom actions of processMsg.
    static constexpr short kTakeRequest = 1;
    static constexpr short kIsEmpty = 2;

    CFileIORequestQueue();
    ~CFileIORequestQueue();
    CFileIORequestQueue(const CFileIORequestQueue&) = delete;
    CFileIORequestQueue& operator=(const CFileIORequestQueue&) = delete;

    void push(CPIFileData& request);
    // Copies the oldest request into request and removes it; false (request
    // unchanged) when the queue is empty.
    bool getMsgFromQueue(CPIFileData& request);
    void flushQueue();
    size_t size();
    eIOCReturnType processMsg(CFrameMsg& msg);
    // True while any queue holds a request: the file task's idle pass looks
    // here before it sends a dequeue through the mail chain.
    static bool anyQueued() { return sQueued.load(std::memory_order_acquire) > 0; }

private:
    std::deque<CPIFileData> mQueue;
    // Requests in every queue; changed under the queue's lock with mQueue.
    static std::atomic<long> sQueued;
    CSyncMutex mMutex;
};
