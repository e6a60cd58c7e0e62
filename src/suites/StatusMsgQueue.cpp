#include "suites/StatusMsgQueue.h"

CStatusMsgQueue::CStatusMsgQueue() : mLock(false, nullptr) {}

void CStatusMsgQueue::push(const CStatusMsgQueueItem& item) {
    CSyncLock guard(mLock);
    mItems.push_back(item);
}

void CStatusMsgQueue::pop() {
    CSyncLock guard(mLock);
    if (!mItems.empty())
        mItems.pop_front();
}

CStatusMsgQueueItem CStatusMsgQueue::scan() {
    CSyncLock guard(mLock);
    CStatusMsgQueueItem item = mItems.empty() ? CStatusMsgQueueItem() : mItems.front();
    return item;
}

// The size is read under the lock as well: a deque's size is not safe to
// read while another thread pushes.
bool CStatusMsgQueue::isEmpty() {
    return size() == 0;
}

size_t CStatusMsgQueue::size() {
    CSyncLock guard(mLock);
    size_t n = mItems.size();
    return n;
}

void CStatusMsgQueue::reset() {
    CSyncLock guard(mLock);
    mItems.clear();
}
