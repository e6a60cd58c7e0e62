/*
 * Runs a loop that sleeps on an event and calls the owner's recall once per wake-up, until
 * requestEnd() raises mEnd. Signals that arrive before the loop wakes merge into one recall.
 */
#include "emem/RecallThread.h"

#include <cstdio>
#include <exception>
#include <string>

#include "ids/DeviceID.h"
#include "runtime/ReportLine.h"

namespace {

std::string recallEventName(SuiteIDType suite) {
    return "RecallSeqEventSuite" + CDeviceID::longName(suite);
}

}  // namespace

CRecallThread::CRecallThread(CRecallThreadOwnerIF& owner, SuiteIDType suite)
    : CThread("EMemRecall", kPriority, 0, kStackSize),
      mOwner(owner),
      mpEvent(new CSyncEvent(false, true, recallEventName(suite).c_str())),
      mSuite(suite) {}

CRecallThread::~CRecallThread() {
    // Stopping belongs here, while requestEnd() of this class is still reachable by virtual call
    // and mpEvent still exists for run().
    stop();
}

void CRecallThread::requestEnd() {
    // The flag goes first; otherwise the loop could wake, reset the event, read false and wait
    // again.
    mEnd.store(true);
    mpEvent->setEvent();
}

void CRecallThread::run() {
    while (!mEnd.load()) {
        mpEvent->lock(-1);
        // Reset before the recall: a level that signals while it runs is
        // seen on the next pass.
        mpEvent->resetEvent();
        // Keeps the wake-up sent by requestEnd() from starting one more recall.
        if (mEnd.load())
            break;
        // An exception leaving run() would end the thread, so it is reported and the loop goes on;
        // the failed recall is still counted.
        try {
            mOwner.recallNextSequenceReg();
        } catch (const std::exception& e) {
            reportLine(kReportError, "ERROR: EMemRecall of suite %d: %s\n",
                       static_cast<int>(mSuite), e.what());
        } catch (...) {
            reportLine(kReportError, "ERROR: EMemRecall of suite %d: unknown exception\n",
                       static_cast<int>(mSuite));
        }
        mRecalls.fetch_add(1);
    }
}
