/*
 * Holds parameter sets back and replays them through the router in a later field. addToCplQueue
 * copies a set into one queue shared by both suites, with a separate count and limit for each;
 * processRequests, called once per field, takes the entries out in order and passes each answer to
 * the result sink. One mutex guards the queue and the counts, but not the replay itself.
 */
#include "core/DelayedCplQueue.h"

#include <cstdio>

#include "api/cpi/AppObj.h"
#include "api/cpi/SysCPLIF.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

CDelayedCplQueue::CDelayedCplQueue(CSysCPLIF* router)
    : mpMutex(new CSyncMutex(false, "CplDelayedQueueMutex")), mpRouter(router) {}

CDelayedCplQueue::~CDelayedCplQueue() {
    {
        CSyncLock guard(*mpMutex);
        mQueue.clear();
    }
    delete mpMutex;
}

bool CDelayedCplQueue::addToCplQueue(const CPISetData& data, SuiteIDType suite) {
    CSyncLock guard(*mpMutex);
    const int s = slot(suite);
    if (mPerSuite[s] >= kMaxQueuedPerSuite) {
        // Once per filling, not once per refused set.
        if (!mReportedFull[s])
            reportLine(kReportError,
                       "ERROR: Delayed CPL queue of Suite %d is full: sets are refused\n", s + 1);
        mReportedFull[s] = true;
        return false;
    }
    // The suite is stored as one of the two slots, so that popQueueItem lowers the same count that
    // is raised here.
    mQueue.emplace_back(data, s == 1 ? kSuite2 : kSuite1);
    ++mPerSuite[s];
    return true;
}

CDelayedCplQueue::CQueueCplItem CDelayedCplQueue::popQueueItem() {
    CSyncLock guard(*mpMutex);
    // The queue must not be empty, as front() has no check. processRequests pops no more than the
    // number it counted beforehand.
    CQueueCplItem item = mQueue.front();
    mQueue.pop_front();
    const int s = slot(item.getSuite());
    --mPerSuite[s];
    // Room again, so the next filling is reported anew.
    mReportedFull[s] = false;
    return item;
}

unsigned short CDelayedCplQueue::numItemsQueued() const {
    CSyncLock guard(*mpMutex);
    return static_cast<unsigned short>(mQueue.size());
}

unsigned short CDelayedCplQueue::numItemsQueued(SuiteIDType suite) const {
    CSyncLock guard(*mpMutex);
    return mPerSuite[slot(suite)];
}

bool CDelayedCplQueue::isQueueFull(SuiteIDType suite) const {
    return numItemsQueued(suite) >= kMaxQueuedPerSuite;
}

void CDelayedCplQueue::processRequests(bool sourceChangeOK) {
    const unsigned short n = numItemsQueued();
    if (n == 0) {
        mRefusedFields = 0;
        return;
    }
    // A field that does not allow source changes postpones the replay, but not endlessly: the call
    // that brings the count to kMaxRefusedFields replays anyway.
    if (!sourceChangeOK && ++mRefusedFields < kMaxRefusedFields)
        return;
    mRefusedFields = 0;
    // The lock is not held during a replay: a feature that queues again
    // while it runs lands behind, for a later field.
    for (unsigned short i = 0; i < n; ++i) {
        CQueueCplItem item = popQueueItem();
        item.setFieldAccurate(true);
        // Preset so that a refusal seen afterwards comes from this replay and not from the queued
        // copy.
        item.setSetResult(kCPLSetSuccess);
        const int result = mpRouter ? mpRouter->setParamValue(item) : 0;
        short answer = item.getSetResult();
        if (result != 1) {
            reportLine(kReportError, "Delayed CPL Set of %lx, %d, %d failed: %d\n",
                       item.getDevice(), static_cast<int>(item.getPID()),
                       static_cast<int>(item.getControlPointID()), result);
            // A failed set that left no reason must not reach the sink as a success; a specific
            // refusal is kept. Without a router every item ends here.
            if (answer == kCPLSetSuccess)
                answer = kCPLSetUnsupported;
        } else if (answer != kCPLSetSuccess) {
            reportLine(kReportError, "Delayed CPL Set of %lx, %d, %d refused: %s\n",
                       item.getDevice(), static_cast<int>(item.getPID()),
                       static_cast<int>(item.getControlPointID()), getCPLSetResultStr(answer));
        }
        if (mpResultSink)
            mpResultSink->delayedSetAnswered(item, answer);
    }
}
