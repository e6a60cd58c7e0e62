// The thread ("EMemRecall") that recalls the next register of a sequence
// outside the field task: a level whose linked effect ended wakes it, and it
// runs its owner's recall under the owner's locks.
#pragma once

#include <atomic>
#include <memory>

#include "ids/IdTypes.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CRecallThreadOwnerIF {
public:
    virtual ~CRecallThreadOwnerIF() = default;
    virtual void recallNextSequenceReg() = 0;
};

class CRecallThread : public CThread {
public:
    static constexpr ThreadPriority kPriority = 7;
    static constexpr unsigned long kStackSize = 100000;

    CRecallThread(CRecallThreadOwnerIF& owner, SuiteIDType suite);
    ~CRecallThread() override;

    void run() override;
    void setEvent() { mpEvent->setEvent(); }

    const char* getEventName() const { return mpEvent->getName(); }
    // Recalls run so far.
    unsigned long getRecallCount() const { return mRecalls.load(); }

protected:
    void requestEnd() override;

private:
    CRecallThreadOwnerIF& mOwner;
    std::unique_ptr<CSyncEvent> mpEvent;
    SuiteIDType mSuite;
    std::atomic<bool> mEnd{false};
    std::atomic<unsigned long> mRecalls{0};
};
