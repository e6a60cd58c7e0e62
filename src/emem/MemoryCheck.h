// The E-MEM memory check: how much of the E-MEM store's memory is still free.
// E-MEM storage reports what it allocates and frees; the check turns that
// into the available fraction the system state shows panels ("MemAvail").
#pragma once

#include <atomic>
#include <cstdint>

class CFrFeatureSysState;

class CMemoryCheck {
public:
    // The memory the E-MEM store may use in this frame.
    static constexpr long long kBudgetBytes = 256ll * 1024 * 1024;

    // The last check made is the instance.
    explicit CMemoryCheck(CFrFeatureSysState* owner);
    ~CMemoryCheck();
    CMemoryCheck(const CMemoryCheck&) = delete;
    CMemoryCheck& operator=(const CMemoryCheck&) = delete;

    static CMemoryCheck* getInstance();

    // Registered parameters and keyframe cells report their storage here
    // (negative values when they free it).
    static void addStorage(long params, long long cells, long long bytes);

    // Recomputes the counts, then hands the available fraction (0 to 1) to
    // the owner's setMemAvailable.
    void computeAvailMemory();
    // Takes the current parameter, cell and byte counts.
    void computeCounts();
    // Prints the E-MEM storage in use; answers the bytes in use.
    long long displayMemory();

    long getParamCount() const { return mParamCount; }
    long long getCellCount() const { return mCellCount; }
    long long getBytesInUse() const { return mBytesInUse; }
    float getAvailFraction() const;

private:
    CFrFeatureSysState* mpOwner;
    long mParamCount;
    long long mCellCount;
    long long mBytesInUse;

    static std::atomic<CMemoryCheck*> mpInstance;
    static std::atomic<long> mParams;
    static std::atomic<long long> mCells;
    static std::atomic<long long> mBytes;
};
