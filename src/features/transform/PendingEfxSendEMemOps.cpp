/*
 * Keeps pending effects sends in a ring of fixed size and hands them to the activator in batches.
 * Scheduling fills the container behind the newest request, and a pass copies out all stored
 * requests, empties the ring and then activates them from the copy. The lock covers the ring's
 * indexes, its containers and the activator pointer. The rest removes, looks up or prints stored
 * requests, and a self-test runs the whole path on a queue of its own.
 */
#include "features/transform/PendingEfxSendEMemOps.h"

#include "emem/EMemConsoleIO.h"
#include "runtime/ReportLine.h"
#include "suites/MEBusIDUtilities.h"

using emem_console::say;

void CEfxSendRequestContainer::fillContainer(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    mSuiteId = suite;
    mMEId = me;
    mBusId = bus;
}

void CEfxSendRequestContainer::clearContainer() {
    *this = CEfxSendRequestContainer();
}

void CEfxSendRequestContainer::getDisplayString(std::string& text) const {
    text = "suite" + CDeviceID::longName(mSuiteId) + " ME" + CDeviceID::longName(mMEId, false) +
           " " + CMEBusIDUtilities::getMEBusIDStr(mBusId);
}

void CPendingEfxSendEMemOps::setActivator(CEfxSendActivatorIF* activator) {
    std::lock_guard<std::mutex> guard(mLock);
    mpActivator = activator;
}

bool CPendingEfxSendEMemOps::scheduleEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Equal requests are not merged: scheduling the same bus twice uses two containers and
        // activates it twice.
        if (mCount < kNumContainers) {
            stored(mCount).fillContainer(suite, me, bus);
            ++mCount;
            return true;
        }
    }
    reportLine(kReportError, "mUnusedContainers is Empty cannot schedule\n");
    return false;
}

// The batch is a single member buffer read after the lock is dropped, so two passes must not
// overlap, and an activation must not call this method itself.
void CPendingEfxSendEMemOps::processOps() {
    int n = 0;
    CEfxSendActivatorIF* activator = nullptr;
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (; n < mCount; ++n) {
            mBatch[n] = stored(n);
            stored(n).clearContainer();
        }
        // Moved only after the loop, because stored() counts from mFirst. With mFirst at 100 and
        // 20 requests, the next free place is 120 % 108 = 12.
        mFirst = (mFirst + mCount) % kNumContainers;
        mCount = 0;
        activator = mpActivator;
    }
    // An activation may schedule again: that waits for the next pass.
    for (int i = 0; i < n; ++i) {
        const CEfxSendRequestContainer& r = mBatch[i];
        // Without an activator the batch is used up all the same and nothing starts.
        if (activator)
            activator->activateEfxSend(r.getSuiteId(), r.getMEId(), r.getBusId());
    }
}

// Looks only at the ring, so a request that a running pass has already taken out no longer counts
// as scheduled.
bool CPendingEfxSendEMemOps::isScheduled(SuiteIDType suite, eLogicalMEId me,
                                         eMEBusIDType bus) const {
    std::lock_guard<std::mutex> guard(mLock);
    for (int n = 0; n < mCount; ++n) {
        const CEfxSendRequestContainer& r = stored(n);
        if (r.getSuiteId() == suite && r.getMEId() == me && r.getBusId() == bus)
            return true;
    }
    return false;
}

// Closes the gaps in place and keeps the order. From A B A C, removing A leaves B C with kept at
// 2, and the last two containers are cleared. Since kept never passes n, no request is overwritten
// before it has been read.
void CPendingEfxSendEMemOps::unschedule(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    std::lock_guard<std::mutex> guard(mLock);
    int kept = 0;
    for (int n = 0; n < mCount; ++n) {
        const CEfxSendRequestContainer r = stored(n);
        if (r.getSuiteId() == suite && r.getMEId() == me && r.getBusId() == bus)
            continue;
        stored(kept++) = r;
    }
    // Free containers are kept in their default state, which is what showUnusedContainers()
    // prints.
    for (int n = kept; n < mCount; ++n)
        stored(n).clearContainer();
    mCount = kept;
}

int CPendingEfxSendEMemOps::storedCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mCount;
}

int CPendingEfxSendEMemOps::unusedCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return kNumContainers - mCount;
}

// The text is gathered under the lock and printed after it, so slow console output does not hold
// up threads that schedule. The result is the number of requests listed.
int CPendingEfxSendEMemOps::showStoredRequests(CMenuCallbacks* menu) const {
    std::string text = "mStoredRequests:\n";
    int lines = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Newest first, as the queue's front holds it.
        for (int n = mCount - 1; n >= 0; --n) {
            std::string line;
            stored(n).getDisplayString(line);
            text += "   " + std::to_string(++lines) + ". " + line + "\n";
        }
    }
    say(menu, text);
    return lines;
}

int CPendingEfxSendEMemOps::showUnusedContainers(CMenuCallbacks* menu) const {
    std::string text = "mUnusedContainers:\n";
    int lines = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // The free containers follow the stored ones in the ring, so they start at mCount.
        for (int n = mCount; n < kNumContainers; ++n) {
            std::string line;
            stored(n).getDisplayString(line);
            text += "   " + std::to_string(++lines) + ". " + line + "\n";
        }
    }
    say(menu, text);
    return lines;
}

bool CPendingEfxSendEMemOps::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "\nPendingEfxSendEMemOps Feature Tests");
        say(menu, " [1] Show Requests  [2] Show Empty Containers  [3] Run Unit Test\n");
        say(menu, " [x] exit\n");
        const std::string choice = emem_console::askText(menu, "Select", 20);
        // An empty answer also leaves the menu; the test for it must come first, as the first
        // character is read next.
        if (choice.empty() || choice[0] == 'x' || choice[0] == 'X')
            return true;
        if (choice[0] == '1')
            showStoredRequests(menu);
        else if (choice[0] == '2')
            showUnusedContainers(menu);
        else if (choice[0] == '3')
            DEBUG_UnitTest(mpActivator, menu);
    }
}

bool CPendingEfxSendEMemOps::DEBUG_UnitTest(CEfxSendActivatorIF* activator, CMenuCallbacks* menu) {
    // A separate queue keeps the live requests out of the test, but the activator is the caller's,
    // so the test's requests really reach it.
    CPendingEfxSendEMemOps ops(activator);
    auto sizes = [&] {
        say(menu, "size = " + std::to_string(ops.showStoredRequests(menu)) + "\n");
        say(menu, "size = " + std::to_string(ops.showUnusedContainers(menu)) + "\n");
    };
    sizes();
    say(menu, "Fill the Stored Request Que\n");
    const SuiteIDType suite = static_cast<SuiteIDType>(0);
    // Five M/Es by ten buses make 50 requests, which fit the 108 containers: the sizes shown go
    // from 0 and 108 to 50 and 58, and back after the pass.
    for (int me = 0; me <= 4; ++me)
        for (int bus = 1; bus <= 10; ++bus) {
            const eLogicalMEId m = static_cast<eLogicalMEId>(me);
            const eMEBusIDType b = static_cast<eMEBusIDType>(bus);
            ops.scheduleEfxSend(suite, m, b);
            say(menu, "scheduled( " + CDeviceID::longName(suite) + ", " +
                          CDeviceID::longName(m, false) + ", " +
                          CMEBusIDUtilities::getMEBusIDStr(b) + ")\n");
        }
    sizes();
    say(menu, "Process the Stored Request Que\n");
    ops.processOps();
    sizes();
    return true;
}
