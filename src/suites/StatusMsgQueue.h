// The queue of suite-wide status messages waiting for the panels' status
// line: first in, first out, with a lock of its own.
#pragma once

#include <deque>
#include <string>

#include "runtime/SynchronizationObject.h"

class CStatusMsgQueueItem {
public:
    CStatusMsgQueueItem() : mDisplaySeconds(0) {}
    CStatusMsgQueueItem(const std::string& text, long long seconds)
        : mText(text), mDisplaySeconds(seconds) {}

    const std::string& getText() const { return mText; }
    long long getDisplaySeconds() const { return mDisplaySeconds; }

private:
    std::string mText;
    long long mDisplaySeconds;
};

class CStatusMsgQueue {
public:
    CStatusMsgQueue();
    CStatusMsgQueue(const CStatusMsgQueue&) = delete;
    CStatusMsgQueue& operator=(const CStatusMsgQueue&) = delete;

    void push(const CStatusMsgQueueItem& item);
    // Nothing on an empty queue.
    void pop();
    // A copy of the front; a default item when empty.
    CStatusMsgQueueItem scan();
    bool isEmpty();
    size_t size();
    void reset();
    // The queue's lock (re-entrant), for a caller that takes several steps
    // as one: CSyncLock guard(queue.getLock()).
    CSyncMutex& getLock() { return mLock; }

private:
    std::deque<CStatusMsgQueueItem> mItems;
    CSyncMutex mLock;
};
