// The E-MEM memory check: whether keyframes may still be added, and the
// 0-to-1 figure of the memory left for E-MEM that the system state shows
// panels ("MemAvail"). The registered parameters count themselves here as
// they are constructed; the keyframe pools and the platform's free memory
// are read afresh on every check. All figures are 64-bit: the platform may
// offer more than 4 GB.
#pragma once

#include <cstdint>

#include "api/cpi/AppObj.h"
#include "fileops/MemoryGaugeIF.h"
#include "suites/MemoryCheckIF.h"

class CFrFeatureSysState;

class CMemoryCheck : public CAppObj, public CMemoryGaugeIF, public CMemoryCheckIF {
public:
    // The keyframe cells a registered parameter keeps; header values keep
    // none.
    enum eCellCount : int {
        kCellsNone = 0,
        kCellsFloat,
        kCellsInt16,
        kCellsUInt16,
        kCellsInt32,
        kCellsUInt32,
        kCellsBool,
        kCellsString,
        kCellsInterpFloat,
        kCellsInterpVectorQuat,
        kCellCountKinds,
    };

    // Held back from E-MEM.
    static constexpr uint64_t mReserve = 20000000;
    // What the platform must still offer after one refill of the pools.
    static constexpr uint64_t kMemoryReserve = 161061280;
    static constexpr uint64_t kInitialMaxHeapUsage = 100000000;
    static constexpr float kCriticalLimit = 0.04f;
    static constexpr float kRunningOutLimit = 0.07f;

    // The frame makes the one instance for the system state and hands it
    // over (attachMemoryCheck).
    explicit CMemoryCheck(CFrFeatureSysState* owner);
    ~CMemoryCheck() override;
    CMemoryCheck(const CMemoryCheck&) = delete;
    CMemoryCheck& operator=(const CMemoryCheck&) = delete;

    static CMemoryCheck* getInstance();

    // A registered parameter of bytes size that keeps cells of that kind.
    static void incParamCount(eCellCount cells, uint64_t bytes);
    // Parameters that do not say which cells they keep: counted, no cells.
    static void addStorage(long params, long long cells, long long bytes);

    // Once at start-up, after the features built their parameters.
    void computeCounts() override;
    // The 0-to-1 figure; warns on the status lines when it runs low.
    float computeAvailMemory() override;
    // Whether n more keyframes can be stored.
    bool isEnoughHeap(uint32_t n);
    // Free pool bytes plus the platform's memory less the reserve; out
    // takes the memory E-MEM may use.
    long long getAvailMemory(uint64_t& out);
    // The console report; answers the platform's available memory.
    uint64_t displayMemory();

    float getAvailFraction() const { return mLastFraction; }
    float measureAvailFraction() override {
        computeAvailMemory();
        return getAvailFraction();
    }
    uint32_t getCellCount(eCellCount kind) const;
    uint32_t getParamCount(eCellCount kind) const;
    // Over every kind, header parameters included.
    uint32_t getParamCount() const;
    uint32_t getBlockControlCount() const { return mBlockControlCount; }
    uint64_t getMaxHeapRequest() const { return mMaxHeapRequest; }
    uint64_t getMaxHeapUsage() const { return mMaxHeapUsage; }
    // Free real keyframes and tree nodes, in bytes.
    static uint64_t getFreePoolBytes();

    // The platform's free memory; tests put their own figure in. Null gives
    // back the HAL's.
    typedef uint64_t (*HeapSource)();
    static void setHeapSource(HeapSource source);
    static uint64_t getAmountOfHeapAvail();

private:
    CFrFeatureSysState* mpOwner;
    float mLastFraction;

    static CMemoryCheck* mThis;
    static uint32_t mParamCounts[kCellCountKinds];
    static uint64_t mParamBytes[kCellCountKinds];
    static uint32_t mBlockControlCount;
    static uint32_t mKfCount;
    static uint32_t mKfNodesCount;
    static uint32_t mMasterKfNodesCount;
    static uint64_t mMaxHeapRequest;
    static uint64_t mMaxHeapRequestReserve;
    static uint64_t mMaxHeapUsage;
    static uint64_t mLastMem;
};
