// Parameter sets that must wait for a field on which source changes are
// allowed: a feature that gets a source change on the wrong field queues a
// copy here, and the field-rate task replays the queue through suite 0's
// router, marked field accurate, on the next allowed field.
#pragma once

#include <deque>

#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

class CSysCPLIF;
class CSyncMutex;

// Told the answer of every replayed set: the CPL set result the feature
// gave on the field it ran (a refused re-entry, a constrained source), not
// the success the deferral answered.
class CDelayedCplResultIF {
public:
    virtual ~CDelayedCplResultIF() = default;
    virtual void delayedSetAnswered(const CPISetData& set, short result) = 0;
};

class CDelayedCplQueue {
public:
    // What one suite may have waiting; a panel that floods sets on refused
    // fields is told the queue is full instead of growing it without end.
    static constexpr unsigned short kMaxQueuedPerSuite = 256;
    // A real interlaced signal allows every second field; this many refused
    // fields in a row means the field parity is stuck (a simulated frame
    // whose parity never alternates), and the queue replays anyway.
    static constexpr unsigned kMaxRefusedFields = 2;

    class CQueueCplItem : public CPISetData {
    public:
        CQueueCplItem(const CPISetData& data, SuiteIDType suite)
            : CPISetData(data), mSuite(suite) {}
        SuiteIDType getSuite() const { return mSuite; }

    private:
        SuiteIDType mSuite;
    };

    explicit CDelayedCplQueue(CSysCPLIF* router);
    void setResultSink(CDelayedCplResultIF* sink) { mpResultSink = sink; }
    ~CDelayedCplQueue();
    CDelayedCplQueue(const CDelayedCplQueue&) = delete;
    CDelayedCplQueue& operator=(const CDelayedCplQueue&) = delete;

    // False (nothing queued) when the suite's share is full; a suite other
    // than 0 and 1 counts against suite 0.
    bool addToCplQueue(const CPISetData& data, SuiteIDType suite);
    // The caller makes sure the queue is not empty.
    CQueueCplItem popQueueItem();
    unsigned short numItemsQueued() const;
    unsigned short numItemsQueued(SuiteIDType suite) const;
    bool isQueueEmpty() const { return numItemsQueued() == 0; }
    bool isQueueFull(SuiteIDType suite) const;

    // Once per field: replays what was queued before this call when source
    // changes are allowed now (or the parity is stuck).
    void processRequests(bool sourceChangeOK);

private:
    static int slot(SuiteIDType suite) { return suite == kSuite2 ? 1 : 0; }

    std::deque<CQueueCplItem> mQueue;
    unsigned short mPerSuite[2] = {0, 0};
    bool mReportedFull[2] = {false, false};
    unsigned mRefusedFields = 0;
    CSyncMutex* mpMutex;
    CSysCPLIF* mpRouter;
    CDelayedCplResultIF* mpResultSink = nullptr;
};
