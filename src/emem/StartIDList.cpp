/*
 * Start IDs are drawn from an atomic counter, pass through a mutex-guarded byte queue and end in a
 * sorted set that answers whether an ID has been released. Submitting threads touch the counter
 * and the queue, while the draining side moves queued IDs into the set, queries it and clears it.
 * The set has no lock of its own, so draining, querying and clearing belong on one thread. An ID
 * becomes ready at the first drain after its submission and stays so until the set is cleared. The
 * self-test at the end walks this cycle with one ID and then with a full queue.
 */
#include "emem/StartIDList.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/MsgQueues.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

// One queue entry: the ring's length word and the 4-byte ID.
constexpr long kEntryBytes = 8;
// The ring's trailing read-index word and the gap that keeps a full ring
// from reading as an empty one.
constexpr long kRingOverheadBytes = 4 + 5;

std::string startIDMutexName(const CDeviceID& master, SuiteIDType suite) {
    return "EMEMStartIDMutex" + CDeviceID::display(master, suite);
}

}  // namespace

// With 1024 entries this gives 1024 * 8 + 9 = 8201 bytes.
long CStartIDList::queueBytes() {
    return static_cast<long>(kQueueCapacity) * kEntryBytes + kRingOverheadBytes;
}

CStartIDList::CStartIDList(const CDeviceID& master, SuiteIDType suite)
    : mpSubmittedStartIDFifo(new CFifo()),
      mpMutex(new CSyncMutex(false, startIDMutexName(master, suite).c_str())) {
    if (mpSubmittedStartIDFifo->open(queueBytes()) != 0)
        reportLine(kReportError, "ERROR: start-ID queue of suite %d could not be opened\n",
                   static_cast<int>(suite));
    mpSubmittedStartIDFifo->setTimeout(0);
    // A drain takes at most what the queue holds, and the field empties
    // the set after its pass.
    mReadySet.reserve(kQueueCapacity);
}

CStartIDList::~CStartIDList() {
    mpMutex.reset();
    mpSubmittedStartIDFifo->close();
    mpSubmittedStartIDFifo.reset();
}

const char* CStartIDList::getMutexName() const {
    return mpMutex->getName();
}

// The atomic increment gives concurrent callers different counter values without taking the mutex.
unsigned long CStartIDList::getStartID() {
    // Wraps past 0, which never names a start.
    unsigned long id = ++mLastStartID;
    // Tests the low 32 bits, since only those travel through the queue. Where unsigned long has 64
    // bits, a counter of 0x100000000 would truncate to 0, so the next value is taken and 1 is
    // returned.
    while (static_cast<uint32_t>(id) == 0)
        id = ++mLastStartID;
    return static_cast<uint32_t>(id);
}

bool CStartIDList::submitStartIDReady(unsigned long id) {
    if (id == 0)
        return false;
    const uint32_t word = static_cast<uint32_t>(id);
    char bytes[4];
    // High byte first, matching the shifts in updateStartIDList: ID 258 becomes the bytes 0, 0, 1,
    // 2.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((word >> (24 - 8 * i)) & 0xFF);
    CSyncLock guard(*mpMutex);
    return mpSubmittedStartIDFifo->push(bytes, sizeof bytes) == static_cast<long>(sizeof bytes);
}

void CStartIDList::updateStartIDList(bool verbose) {
    CSyncLock guard(*mpMutex);
    char bytes[4];
    while (mpSubmittedStartIDFifo->getRecvMsgsAvail() > 0) {
        // A short pop ends the drain, so a partial ID never reaches the set.
        if (mpSubmittedStartIDFifo->pop(bytes, sizeof bytes) != static_cast<long>(sizeof bytes))
            break;
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | static_cast<uint8_t>(bytes[i]);
        if (verbose)
            std::printf("StartId: %lu popped from mpSubmittedStartIDFifo \n",
                        static_cast<unsigned long>(word));
        if (word != 0) {
            // Inserting at the lower bound keeps the set sorted and free of duplicates, which the
            // binary search in areAllLevelsReady relies on. With 3 and 7 present, 5 goes in before
            // 7 and a second 7 is dropped.
            const auto at = std::lower_bound(mReadySet.begin(), mReadySet.end(), word);
            if (at == mReadySet.end() || *at != word)
                mReadySet.insert(at, word);
        }
    }
}

bool CStartIDList::areAllLevelsReady(unsigned long id) const {
    // ID 0 counts as ready at once, so a caller without a start ID is not held back.
    return id == 0 || std::binary_search(mReadySet.begin(), mReadySet.end(), id);
}

void CStartIDList::clearList() {
    mReadySet.clear();
}

// ---- Self-test

namespace {

// One pass: submit count IDs (0: until the queue refuses one) and check the
// ready set before the drain, after it, beyond the range and after a clear.
bool runPass(CStartIDList& list, const char* name, unsigned long count) {
    bool ok = true;
    std::printf("Fill the fifo %s", count == 0 ? "Full" : "");
    if (count != 0)
        std::printf("%lu", count);
    std::printf("\n");
    const unsigned long first = list.getStartID();
    unsigned long last = first;
    unsigned long submitted = 0;
    if (list.submitStartIDReady(first)) {
        submitted = 1;
        while (count == 0 || submitted < count) {
            const unsigned long id = list.getStartID();
            // A refused ID has already been drawn from the counter, so last stays at the final
            // accepted one.
            if (!list.submitStartIDReady(id))
                break;
            last = id;
            ++submitted;
        }
    }
    std::printf("Fifo Filled with %lu from %lu to %lu\n", submitted, first, last);
    if (submitted == 0)
        ok = false;
    std::printf("None Should Be ready yet, checking...\n");
    for (unsigned long id = first; submitted != 0 && id <= last; ++id) {
        if (list.areAllLevelsReady(id)) {
            reportLine(kReportError, "ERROR: ID  %lu should not be ready yet!\n", id);
            ok = false;
        }
    }
    std::printf("Ok now Update the List\n");
    list.updateStartIDList(true);
    std::printf("All Should Be ready now, checking...\n");
    for (unsigned long id = first; submitted != 0 && id <= last; ++id) {
        if (!list.areAllLevelsReady(id)) {
            reportLine(kReportError, "ERROR: ID  %lu should be ready now!\n", id);
            ok = false;
        }
    }
    std::printf("Ids beyond this range should not be ready, checking...\n");
    // After a full pass this range starts with the refused ID, which also checks that a refusal
    // left nothing in the queue.
    for (unsigned long id = last + 1; id <= last + 10; ++id) {
        if (list.areAllLevelsReady(id)) {
            reportLine(kReportError, "ERROR: ID  %lu out of range, should not ready! \n", id);
            ok = false;
        }
    }
    std::printf("Clear the List\n");
    list.clearList();
    std::printf("List Cleared, None Should Be ready, checking...\n");
    for (unsigned long id = first; submitted != 0 && id <= last; ++id) {
        if (list.areAllLevelsReady(id)) {
            reportLine(kReportError, "ERROR: ID  %lu List Cleared, should NOT be ready!\n", id);
            ok = false;
        }
    }
    reportLine(ok ? kReportInformation : kReportError, "%s Done %s\n", name,
               ok ? "Passed" : "FAILED!!!");
    return ok;
}

}  // namespace

bool unitTestCStartIDList(CStartIDList& list) {
    std::printf("Test1\n");
    const bool first = runPass(list, "First Test", 1);
    std::printf("\n\nTest2 Full Capacity \n");
    // Runs only if the first pass succeeded; its IDs continue from the same counter, starting at 2
    // on a fresh list.
    const bool full = first && runPass(list, "Full Capacity Test", 0);
    return first && full;
}
