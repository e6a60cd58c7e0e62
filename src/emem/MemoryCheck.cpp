/*
 * Keeps running counts of parameters and their bytes, and judges how much keyframe memory is left
 * from the heap's free bytes plus what the keyframe pools hold unused. computeCounts turns the
 * counts into block and keyframe figures and sets the heap baseline; the remaining fraction and
 * isEnoughHeap's answers rest on those figures, so it has to run after the parameters are counted.
 * Each computeAvailMemory pass clamps the fraction, warns the operator when it is low and hands it
 * to the owner. The counts are static and updated under one mutex, so they can grow before an
 * instance exists.
 */
#include "emem/MemoryCheck.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "core/Agent.h"
#include "emem/KfTree.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "platform/MemoryStatus.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/SynchronizationObject.h"
#include "suites/FrFeatureSysState.h"

CMemoryCheck* CMemoryCheck::mThis = nullptr;
uint32_t CMemoryCheck::mParamCounts[kCellCountKinds] = {};
uint64_t CMemoryCheck::mParamBytes[kCellCountKinds] = {};
uint32_t CMemoryCheck::mBlockControlCount = 0;
uint32_t CMemoryCheck::mKfCount = 0;
uint32_t CMemoryCheck::mKfNodesCount = 0;
uint32_t CMemoryCheck::mMasterKfNodesCount = 0;
uint64_t CMemoryCheck::mMaxHeapRequest = 0;
uint64_t CMemoryCheck::mMaxHeapRequestReserve = 0;
uint64_t CMemoryCheck::mMaxHeapUsage = CMemoryCheck::kInitialMaxHeapUsage;
uint64_t CMemoryCheck::mLastMem = 0;

namespace {

// Atomic because it is read without requiring the mutex; null means no override is set.
std::atomic<CMemoryCheck::HeapSource> gHeapSource{nullptr};

// Parameters are counted while features are built, before any frame
// object exists, so the mutex is made on first use.
CSyncMutex& cmdMutex() {
    static CSyncMutex mutex(false, "MemoryCheckMutex");
    return mutex;
}

struct Band {
    const char* text;
    short seconds;
};

// With no agent yet, the message is dropped.
void tellStatusLines(const char* text, short seconds) {
    if (CAgent* agent = CAgent::getInstance())
        agent->setStatusMessage(static_cast<SuiteIDType>(2), text, seconds, kMessagePriority0);
}

}  // namespace

CMemoryCheck::CMemoryCheck(CFrFeatureSysState* owner) : mpOwner(owner), mLastFraction(1.0f) {
    mClassName = "CMemoryCheck";
    mThis = this;
    setGauge(this);
}

// A later instance may have taken over mThis, so it is cleared only while it still points here.
CMemoryCheck::~CMemoryCheck() {
    clearGauge(this);
    if (mThis == this)
        mThis = nullptr;
}

CMemoryCheck* CMemoryCheck::getInstance() {
    return mThis;
}

// An out-of-range kind is booked under kCellsNone, so the totals stay complete and the index stays
// inside the arrays.
void CMemoryCheck::incParamCount(eCellCount cells, uint64_t bytes) {
    if (cells < kCellsNone || cells >= kCellCountKinds)
        cells = kCellsNone;
    CSyncLock guard(cmdMutex());
    ++mParamCounts[cells];
    mParamBytes[cells] += bytes;
}

// Everything goes under kCellsNone, and the middle argument is ignored. The unsigned casts let a
// negative amount subtract by wrapping: a count of 10 with params -3 becomes 7.
void CMemoryCheck::addStorage(long params, long long, long long bytes) {
    CSyncLock guard(cmdMutex());
    mParamCounts[kCellsNone] += static_cast<uint32_t>(params);
    mParamBytes[kCellsNone] += static_cast<uint64_t>(bytes);
}

// Unlike getParamCount(kind), this answers 0 for kCellsNone, whose parameters have no cells.
uint32_t CMemoryCheck::getCellCount(eCellCount kind) const {
    return (kind > kCellsNone && kind < kCellCountKinds) ? mParamCounts[kind] : 0;
}

uint32_t CMemoryCheck::getParamCount(eCellCount kind) const {
    return (kind >= kCellsNone && kind < kCellCountKinds) ? mParamCounts[kind] : 0;
}

uint32_t CMemoryCheck::getParamCount() const {
    uint32_t n = 0;
    for (uint32_t c : mParamCounts)
        n += c;
    return n;
}

void CMemoryCheck::setHeapSource(HeapSource source) {
    gHeapSource.store(source);
}

// The installed source wins, then the HAL, then the platform's available page file. A failed
// platform query gives 0, which callers treat as no heap left.
uint64_t CMemoryCheck::getAmountOfHeapAvail() {
    if (HeapSource source = gHeapSource.load())
        return source();
    if (pTheHal)
        return pTheHal->getAmountOfHeapAvail();
    plat::MemoryStatus status{};
    return plat::globalMemoryStatus(status) ? status.availPageFile : 0;
}

// Free CKeyframe entries are left out here, though displayMemory adds them to its totals.
uint64_t CMemoryCheck::getFreePoolBytes() {
    return uint64_t(CRealKeyframe::getAvail()) * sizeof(CRealKeyframe) +
           uint64_t(CKfTreeNode::getAvail()) * sizeof(CKfTreeNode);
}

void CMemoryCheck::computeCounts() {
    uint64_t cells = 0;
    for (int k = kCellsNone + 1; k < kCellCountKinds; ++k)
        cells += mParamCounts[k];
    // One block per eight cell-holding parameters, remainder dropped: 20 give 2. kCellsNone is
    // skipped by the loop above.
    mBlockControlCount = static_cast<uint32_t>(cells / 8);
    mKfCount = mKfNodesCount = mMasterKfNodesCount = mBlockControlCount;
    // The worst single growth step: one new chunk from each of the three pools.
    mMaxHeapRequest = uint64_t(CRealKeyframe::getChunkSize()) + CKfTreeNode::getChunkSize() +
                      CKeyframe::getChunkSize();
    mMaxHeapRequestReserve = mMaxHeapRequest + mReserve;
    const uint64_t avail = getAmountOfHeapAvail();
    // The baseline for later fractions is the heap beyond the reserve at this moment, without the
    // pools' free bytes.
    mMaxHeapUsage = avail > mReserve - 1 ? avail - mReserve : 0;
    computeAvailMemory();
}

float CMemoryCheck::computeAvailMemory() {
    float fraction = 0.0f;
    {
        CSyncLock guard(cmdMutex());
        const uint64_t platform = getAmountOfHeapAvail();
        // Signed, so that dipping into the reserve gives a negative amount instead of a huge one.
        const long long available = static_cast<long long>(getFreePoolBytes() + platform) -
                                    static_cast<long long>(mReserve);
        // With heap 1000, reserve 200 and baseline 800, 100 free pool bytes give 900/800 = 1.125,
        // clamped to 1 below. A zero baseline skips the division and leaves 0, which takes the
        // out-of-memory branch.
        if (mMaxHeapUsage != 0)
            fraction = static_cast<float>(static_cast<double>(available) /
                                          static_cast<double>(mMaxHeapUsage));
        if (fraction > 1.0f) {
            fraction = 1.0f;
        } else if (fraction <= 0.0f) {
            const char* text = "ERROR: Out of memory";
            tellStatusLines(text, 60);
            if (gpReportFacility)
                gpReportFacility->report(kReportError, "%s", text);
            fraction = 0.0f;
        } else if (fraction <= kRunningOutLimit) {
            const bool critical = fraction <= kCriticalLimit;
            const Band band = critical ? Band{"WARNING: Critical memory limit", 20}
                                       : Band{"WARNING: Running out of memory", 10};
            tellStatusLines(band.text, band.seconds);
            // The status line is refreshed on every pass, but the report is written only when the
            // heap figure differs from the last one reported, so repeated checks don't flood it.
            if (platform != mLastMem) {
                mLastMem = platform;
                if (gpReportFacility)
                    gpReportFacility->report(kReportWarning, "%s; available: %llu", band.text,
                                             static_cast<unsigned long long>(platform));
            }
        }
        mLastFraction = fraction;
    }
    // The owner is called after the mutex is released.
    if (mpOwner)
        mpOwner->setMemAvailable(fraction);
    return fraction;
}

bool CMemoryCheck::isEnoughHeap(uint32_t n) {
    bool enough = false;
    {
        CSyncLock guard(cmdMutex());
        // Enough if the heap can take n worst-case growth steps and still keep more than
        // kMemoryReserve.
        if (getAmountOfHeapAvail() > mMaxHeapRequest * n + kMemoryReserve) {
            enough = true;
        } else {
            // Both sides in bytes: the keyframes and nodes n more keyframes
            // take against what the pools still hold.
            const uint64_t kfBytes = uint64_t(mKfCount) * n * sizeof(CRealKeyframe);
            const uint64_t nodeBytes = uint64_t(mMasterKfNodesCount) * n * sizeof(CKfTreeNode);
            // Both pools must suffice on their own: with mKfCount at 2 and n at 3, six free
            // keyframes and six free nodes are needed.
            enough = kfBytes <= uint64_t(CRealKeyframe::getAvail()) * sizeof(CRealKeyframe) &&
                     nodeBytes <= uint64_t(CKfTreeNode::getAvail()) * sizeof(CKfTreeNode);
        }
    }
    // Refreshes the fraction and warnings whatever the answer; it takes the mutex itself, so the
    // scope above has ended.
    computeAvailMemory();
    return enough;
}

// The result can be negative when the reserve is being used; out receives the baseline to compare
// it with.
long long CMemoryCheck::getAvailMemory(uint64_t& out) {
    CSyncLock guard(cmdMutex());
    out = mMaxHeapUsage;
    return static_cast<long long>(getFreePoolBytes() + getAmountOfHeapAvail()) -
           static_cast<long long>(mReserve);
}

uint64_t CMemoryCheck::displayMemory() {
    struct Pool {
        uint64_t free, allocated;
    };
    Pool real, node, proj;
    uint64_t avail;
    {
        // All figures are gathered under one lock, and printing waits until it is released.
        CSyncLock guard(cmdMutex());
        real = {uint64_t(CRealKeyframe::getAvail()) * sizeof(CRealKeyframe),
                uint64_t(CRealKeyframe::getTotalAllocated()) * sizeof(CRealKeyframe)};
        node = {uint64_t(CKfTreeNode::getAvail()) * sizeof(CKfTreeNode),
                uint64_t(CKfTreeNode::getTotalAllocated()) * sizeof(CKfTreeNode)};
        proj = {uint64_t(CKeyframe::getAvail()) * sizeof(CKeyframe),
                uint64_t(CKeyframe::getTotalAllocated()) * sizeof(CKeyframe)};
        avail = getAmountOfHeapAvail();
    }
    typedef unsigned long long ull;
    typedef long long ll;
    // Floored at 0 for the sum, while the first printed line shows the signed difference.
    const ull unreserved = avail > mReserve ? avail - mReserve : 0;
    const ull freeBytes = real.free + node.free + proj.free;
    const ull allocated = real.allocated + node.allocated + proj.allocated;
    std::printf("Heap Avail(%llu) - Reserved(%llu) = Unreserved Heap(%lld)\n", ull(avail),
                ull(mReserve), ll(avail) - ll(mReserve));
    std::printf("E-MEM space: Unreserved Heap + Unused Cache(%llu) = '%llu'\n", freeBytes,
                unreserved + freeBytes);
    std::printf("E-Mem:Total Aloc(%lld) - Used(%lld) = Unused Cache(%lld)\n", ll(allocated),
                ll(allocated - freeBytes), ll(freeBytes));
    const Pool* pools[] = {&real, &node, &proj};
    const char* names[] = {"realKf   ", "kfNode   ", "ProjNodes"};
    for (int i = 0; i < 3; ++i)
        std::printf("E-Mem:%s   Aloc(%lld) - Used(%lld) = Unused(%lld)\n%s", names[i],
                    ll(pools[i]->allocated), ll(pools[i]->allocated - pools[i]->free),
                    ll(pools[i]->free), i == 2 ? "\n" : "");
    // The raw heap figure, with the reserve still included.
    return avail;
}
