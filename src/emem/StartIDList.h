// Start synchronisation of E-MEM commands. A command that starts activity on
// several levels takes one start ID, hands it to every level taking part
// and then submits it; the field task releases every ID submitted so far at
// the start of its E-MEM operation, so all levels of the command start in
// the same field. Command threads reach the list only through getStartID
// and the submit queue; the ready set belongs to the field task.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "ids/DeviceID.h"

class CFifo;
class CSyncMutex;

class CStartIDList {
public:
    // IDs the submit queue holds between two drains. One synchronous command
    // submits one ID and then waits for a field; the rest come from commands
    // that do not wait (cancels), and from fields whose E-MEM operation was
    // skipped while the resource mutex was busy.
    static constexpr unsigned long kQueueCapacity = 1024;

    CStartIDList(const CDeviceID& master, SuiteIDType suite);
    virtual ~CStartIDList();
    CStartIDList(const CStartIDList&) = delete;
    CStartIDList& operator=(const CStartIDList&) = delete;

    // 1 after construction, then one more each time.
    unsigned long getStartID();
    // False for 0 and when the queue is full; a refused ID is not queued.
    bool submitStartIDReady(unsigned long id);
    // The field task: drains the queue into the ready set.
    void updateStartIDList(bool verbose);
    bool areAllLevelsReady(unsigned long id) const;
    void clearList();

    const char* getMutexName() const;
    // The ring size the queue was opened with, in bytes.
    static long queueBytes();

private:
    std::atomic<unsigned long> mLastStartID{0};
    // Ordered; a vector with room for a full queue, so that the field's
    // drain never allocates.
    std::vector<unsigned long> mReadySet;
    std::unique_ptr<CFifo> mpSubmittedStartIDFifo;
    std::unique_ptr<CSyncMutex> mpMutex;
};

// The debug menu's self-test of a fresh list, reported on standard output.
// True when every pass passed.
bool unitTestCStartIDList(CStartIDList& list);
