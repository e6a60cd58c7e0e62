// CBusLinkingHelper: the bus-id vocabulary, the per-suite register of live
// buses, the hand-off to each suite's configuration, and the
// "BusLinkingHelper" task that passes E-MEM-recalled master sources on to
// their slaves once per field.
#include <algorithm>
#include <cstdio>

#include "features/me/BusLinkingConfiguration.h"
#include "features/me/LinkableBus.h"
#include "ids/FrameDimensions.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

namespace {

// The five linked M/Es take ids 96 to 155, twelve each (six keyers, then six backgrounds), and end
// right where the eDPM channels start at 156. The constants depend on one another: a larger count
// per M/E or one more M/E would run into the eDPM ids.
constexpr unsigned short kFirstMEBusId = 96;
// An M/E's bus ids: its keyers, then its backgrounds.
constexpr unsigned short kBusIdsPerME = kNumKeyersPerME + kNumBkgdsPerME;
constexpr unsigned short kFirstBkgdOffset = kNumKeyersPerME;
constexpr unsigned short kFirstEDPMBusId = 156;
constexpr int kNumLinkedMEs = 5;
constexpr int kEDPMLogicalME = 10;
// Indexed by the M/E number worked out from an id, so the order is part of the id layout: index 3
// is PGM and index 4 is ME4.
constexpr const char* kMENames[kNumLinkedMEs] = {"ME1", "ME2", "ME3", "PGM", "ME4"};
constexpr const char* kBkgdNames[kNumBkgdsPerME] = {"A", "B", "C", "D", "UT1", "UT2"};
constexpr const char* kBkgdTexts[kNumBkgdsPerME] = {"A", "B", "C", "D", "U1", "U2"};

}  // namespace

// The task: woken by the field when a master is queued, or by its stop,
// and propagates what was queued.
class CBusLinkingHelper::CTaskImpl : public CTask {
public:
    explicit CTaskImpl(CBusLinkingHelper& helper)
        : CTask("BusLinkingHelper", 0, 0, kTaskStackBytes, 1000, 5000, 5000),
          mHelper(helper),
          mWake(false, false, "BusLinkingEvent") {}
    // A stop sets the same event as a queued master, so a stop can bring one more pass before
    // checkStopped ends the loop. With an empty queue that pass returns before it takes the
    // propagation locks.
    void run() override {
        signalStarted();
        for (;;) {
            if (mWake.lock(-1))
                mHelper.propagateQueued();
            if (checkStopped(0))
                break;
        }
    }
    void wake() { mWake.setEvent(); }
    // The base runs first, so that the task, once woken by the event, finds the stop when it
    // reaches checkStopped. In the other order it could look too early and go back to waiting.
    void localStop() override {
        CTask::localStop();
        mWake.setEvent();
    }

private:
    CBusLinkingHelper& mHelper;
    CSyncEvent mWake;
};

CBusLinkingHelper::CBusLinkingHelper() = default;

CBusLinkingHelper::~CBusLinkingHelper() {
    // The task holds a reference to this helper and must be gone before the members it uses.
    stopTask();
}

CBusLinkingHelper& CBusLinkingHelper::instance() {
    // Never destroyed: buses of both suites reach it while statics go.
    static CBusLinkingHelper* const sHelper = new CBusLinkingHelper();
    return *sHelper;
}

// Recursive because bus and configuration code runs while it is held and may take it again on the
// same thread. Like the helper it is not destroyed, so a bus going during static destruction can
// still lock it.
std::recursive_mutex& CBusLinkingHelper::linkListMutex() {
    static std::recursive_mutex* const sMutex = new std::recursive_mutex();
    return *sMutex;
}

// ---- bus ids

unsigned short CBusLinkingHelper::getBkgdBusId(eLogicalMEId me, BkgdIDType bkgd) {
    const int m = static_cast<int>(me);
    const int b = static_cast<int>(bkgd);
    if (m < 0 || m >= kNumLinkedMEs || b < 0 || b > 5)
        return kNoBus;
    // M/E 1, background 2: 96 + 12 + 6 + 2 = 116, which getStr shows as "ME2 C".
    return static_cast<unsigned short>(kFirstMEBusId + kBusIdsPerME * m + kFirstBkgdOffset + b);
}

// The keyer counts from 0: keyer 3 of M/E 2 is 96 + 24 + 3 = 123, and keyer 3 of the eDPM is 156 +
// 3 = 159.
unsigned short CBusLinkingHelper::getKeyerBusId(eLogicalMEId me, unsigned short keyer) {
    const int m = static_cast<int>(me);
    if (keyer > 5)
        return kNoBus;
    if (m >= 0 && m < kNumLinkedMEs)
        return static_cast<unsigned short>(kFirstMEBusId + kBusIdsPerME * m + keyer);
    if (m == kEDPMLogicalME)
        return static_cast<unsigned short>(kFirstEDPMBusId + keyer);
    return kNoBus;
}

std::string CBusLinkingHelper::getLogicalBusName(unsigned short busId) {
    if (busId < kNumAuxBusIds)
        return "AuxVVKBus" + std::to_string(busId + 1);
    if (busId >= kFirstEDPMBusId && busId < kNumBusIds)
        return "EDPMChannel" + std::to_string(busId - kFirstEDPMBusId + 1);
    if (busId >= kFirstMEBusId && busId < kFirstEDPMBusId) {
        // Undoes getKeyerBusId and getBkgdBusId: for 123 the offset 27 gives M/E 2 and position 3,
        // so "ME3Key4"; positions from 6 on are backgrounds.
        const int m = (busId - kFirstMEBusId) / kBusIdsPerME;
        const int p = (busId - kFirstMEBusId) % kBusIdsPerME;
        return std::string(kMENames[m]) +
               (p < kFirstBkgdOffset ? "Key" + std::to_string(p + 1) : kBkgdNames[p - kFirstBkgdOffset]);
    }
    return "Unknown";
}

std::string CBusLinkingHelper::getStr(unsigned short busId) {
    if (busId == kNoBus)
        return "No Bus";
    if (busId < kNumAuxBusIds)
        return "AUX" + std::to_string(busId);
    if (busId >= kFirstEDPMBusId && busId < kNumBusIds)
        return "eDPM C" + std::to_string(busId - kFirstEDPMBusId + 1);
    if (busId >= kFirstMEBusId && busId < kFirstEDPMBusId) {
        const int m = (busId - kFirstMEBusId) / kBusIdsPerME;
        const int p = (busId - kFirstMEBusId) % kBusIdsPerME;
        return std::string(kMENames[m]) + " " +
               (p < kFirstBkgdOffset ? "K" + std::to_string(p + 1) : kBkgdTexts[p - kFirstBkgdOffset]);
    }
    return "??";
}

// Brings a bus id of system type 1, major 4 or lower, to the present layout; other ids pass
// unchanged. Old 69 is offset 23, so M/E 2, position 3, and becomes 96 + 24 + 3 = 123; old 97
// becomes eDPM id 157.
unsigned short CBusLinkingHelper::translateOldBus(unsigned short busId, int systemType, int major) {
    if (systemType != 1 || major > 4 || busId > 99)
        return busId;
    if (busId < 46)
        return busId;
    if (busId >= 96)
        return static_cast<unsigned short>(kFirstEDPMBusId + busId - 96);
    // Ten buses per M/E: keyers 1-6 and backgrounds A-D.
    const int m = (busId - 46) / 10;
    return static_cast<unsigned short>(kFirstMEBusId + kBusIdsPerME * m + (busId - 46) % 10);
}

// ---- configurations and the register

void CBusLinkingHelper::setConfiguration(SuiteIDType suite, CBusLinkingConfiguration* config) {
    // Stores the pointer alone: links of buses registered earlier are not rebuilt here, and the
    // configuration must stay alive until it is replaced.
    mpConfig[suiteIndex(suite)] = config;
}

CBusLinkingConfiguration* CBusLinkingHelper::getConfiguration(SuiteIDType suite) const {
    return mpConfig[suiteIndex(suite)];
}

unsigned short CBusLinkingHelper::getSubstitutionTable(SuiteIDType suite,
                                                       unsigned short busId) const {
    const CBusLinkingConfiguration* config = getConfiguration(suite);
    return config ? config->getSubstitutionTable(busId) : kNoTable;
}

unsigned short CBusLinkingHelper::getLinkedSourceId(SuiteIDType suite, unsigned short table,
                                                    unsigned short masterSource) const {
    const CBusLinkingConfiguration* config = getConfiguration(suite);
    return config ? config->getDefinedLink(table, masterSource) : 0;
}

bool CBusLinkingHelper::isInhibitingAllBusLinks(SuiteIDType suite) const {
    const CBusLinkingConfiguration* config = getConfiguration(suite);
    return config && config->isInhibitingAllBusLinks();
}

bool CBusLinkingHelper::isBusHoldInhibitingAllBusLinks(SuiteIDType suite) const {
    const CBusLinkingConfiguration* config = getConfiguration(suite);
    return config && config->isBusHoldInhibitingAllBusLinks();
}

void CBusLinkingHelper::setLinkableBus(unsigned short busId, CLinkableBus* bus) {
    if (busId >= kNumBusIds)
        return;
    if (bus == nullptr) {
        // Without the bus its suite is not known: the id goes in both.
        for (auto& suite : mBuses)
            if (CLinkableBus* old = suite[busId])
                nullifyLinkableBus(old);
        return;
    }
    const SuiteIDType suite = bus->getSuiteId();
    std::lock_guard<std::recursive_mutex> hold(linkListMutex());
    mBuses[suiteIndex(suite)][busId] = bus;
    if (CBusLinkingConfiguration* config = getConfiguration(suite))
        config->rebuildLinks(*bus, busId);
}

// Takes the bus out of the register, then out of the queue, and returns once no other thread is
// propagating it, so that the caller may go on to destroy it.
void CBusLinkingHelper::nullifyLinkableBus(CLinkableBus* bus) {
    if (bus == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> hold(linkListMutex());
        for (int s = 0; s < kNumSuites; ++s)
            for (unsigned short id = 0; id < kNumBusIds; ++id) {
                if (mBuses[s][id] != bus)
                    continue;
                // Both directions are undone before the entry is cleared: its master forgets it,
                // and its own slaves are released.
                if (CLinkableBus* master = bus->getMasterBus(); master && bus->isLinked())
                    master->removeSlaveBus(bus);
                bus->releaseAllSlaveBuses();
                mBuses[s][id] = nullptr;
            }
    }
    // A queued master that goes is not propagated; one being propagated on
    // another thread is waited for (the walk needs the link list, so not
    // under it).
    std::unique_lock<std::mutex> queue(mQueueMutex);
    // Drops duplicates too, as addBusLinkingMasterBus may have queued the bus more than once.
    mQueue.erase(std::remove(mQueue.begin(), mQueue.end(), bus), mQueue.end());
    mQueued.store(!mQueue.empty(), std::memory_order_relaxed);
    const std::thread::id self = std::this_thread::get_id();
    mInFlightDone.wait(queue, [&] {
        // Entries of the calling thread are left out: a bus that goes during its own propagation
        // would otherwise wait for itself for ever.
        return std::none_of(mInFlight.begin(), mInFlight.end(),
                            [&](const auto& f) { return f.first == bus && f.second != self; });
    });
}

// Compares pointers without following them, so it can be asked about a bus that may already be
// destroyed. propagateQueued holds linkListMutex around it.
bool CBusLinkingHelper::isRegistered(const CLinkableBus* bus) const {
    for (const auto& suite : mBuses)
        if (std::find(std::begin(suite), std::end(suite), bus) != std::end(suite))
            return true;
    return false;
}

CLinkableBus* CBusLinkingHelper::getLinkableBus(SuiteIDType suite, unsigned short busId) const {
    return busId < kNumBusIds ? mBuses[suiteIndex(suite)][busId] : nullptr;
}

unsigned short CBusLinkingHelper::getMasterBus(SuiteIDType suite, unsigned short busId) const {
    const CBusLinkingConfiguration* config = getConfiguration(suite);
    return config ? config->getMasterBus(busId) : kNoBus;
}

// ---- the task

void CBusLinkingHelper::addBusLinkingMasterBus(CLinkableBus* bus) {
    if (bus == nullptr)
        return;
    // Queuing does not wake the task; the next signal() does. A bus queued twice is propagated
    // twice.
    std::lock_guard<std::mutex> hold(mQueueMutex);
    mQueue.push_back(bus);
    mQueued.store(true, std::memory_order_release);
}

size_t CBusLinkingHelper::getQueuedCount() const {
    std::lock_guard<std::mutex> hold(mQueueMutex);
    return mQueue.size();
}

void CBusLinkingHelper::setPropagationLocks(std::function<void()> lock,
                                            std::function<void()> unlock) {
    // propagateQueued reads both without a lock, so they are to be set before the task starts, and
    // as a pair: each is tested on its own.
    mLock = std::move(lock);
    mUnlock = std::move(unlock);
}

int CBusLinkingHelper::propagateQueued() {
    std::vector<CLinkableBus*> masters;
    {
        std::lock_guard<std::mutex> hold(mQueueMutex);
        // The swap empties the queue in one step, so masters queued during the pass are not lost
        // but wait for the next one.
        masters.swap(mQueue);
        mQueued.store(false, std::memory_order_relaxed);
    }
    if (masters.empty())
        return 0;
    // The sources, converter channels and aux transitions the slaves change
    // are what the field task reads under these locks.
    if (mLock)
        mLock();
    int done = 0;
    for (CLinkableBus* master : masters) {
        {
            // One that went since it was taken off the queue is skipped.
            std::lock_guard<std::recursive_mutex> links(linkListMutex());
            if (!isRegistered(master))
                continue;
            std::lock_guard<std::mutex> queue(mQueueMutex);
            // Recorded while linkListMutex is still held, the lock nullifyLinkableBus needs to
            // unregister a bus. It therefore either gets there first and the master is skipped, or
            // finds this entry and waits.
            mInFlight.emplace_back(master, std::this_thread::get_id());
        }
        master->changeSourceForLinkedBuses();
        {
            std::lock_guard<std::mutex> queue(mQueueMutex);
            mInFlight.erase(std::find(mInFlight.begin(), mInFlight.end(),
                                      std::make_pair(master, std::this_thread::get_id())));
        }
        mInFlightDone.notify_all();
        ++done;
    }
    if (mUnlock)
        mUnlock();
    mPropagations += done;
    return done;
}

// Leaves mQueued set, so a later call wakes the task again until a pass has taken the queue.
bool CBusLinkingHelper::signal() {
    // A pass with nothing queued would find nothing: the task sleeps on. A
    // master queued after this look is taken at the next field's.
    if (!mpTask || !mQueued.load(std::memory_order_acquire))
        return false;
    mpTask->wake();
    return true;
}

bool CBusLinkingHelper::startTask() {
    if (mpTask)
        return true;
    mpTask = new CTaskImpl(*this);
    // Here 0 means failure. The pointer goes back to null, so signal() stays false and a later
    // startTask() can try again.
    if (mpTask->start() == 0) {
        reportLine(kReportError, "BusLinkingHelper thread could not be started.\n");
        delete mpTask;
        mpTask = nullptr;
        return false;
    }
    return true;
}

void CBusLinkingHelper::stopTask() {
    if (mpTask == nullptr)
        return;
    mpTask->stop();
    delete mpTask;
    mpTask = nullptr;
}

bool CBusLinkingHelper::isTaskRunning() const {
    return mpTask && mpTask->isRunning();
}
