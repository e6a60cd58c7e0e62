#include "suites/StatusMsgQueue.h"

CStatusMsgQueue::CStatusMsgQueue() : mLock(false, nullptr) {}

void CStatusMsgQueue::push(const CStatusMsgQueueItem& item) {
    lock();
    mItems.push_back(item);
    unlock();
}

void CStatusMsgQueue::pop() {
    lock();
    if (!mItems.empty())
        mItems.pop_front();
    unlock();
}

CStatusMsgQueueItem CStatusMsgQueue::scan() {
    lock();
    CStatusMsgQueueItem item = mItems.empty() ? CStatusMsgQueueItem() : mItems.front();
    unlock();
    return item;
}

// The size is read under the lock as well: a deque's size is not safe to
// read while another thread pushes.
bool CStatusMsgQueue::isEmpty() {
    return size() == 0;
}

size_t CStatusMsgQueue::size() {
    lock();
    size_t n = mItems.size();
    unlock();
    return n;
}

void CStatusMsgQueue::reset() {
    lock();
    mItems.clear();
    unlock();
}
