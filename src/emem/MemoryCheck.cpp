#include "emem/MemoryCheck.h"

#include <cstdio>

#include "suites/FrFeatureSysState.h"

std::atomic<CMemoryCheck*> CMemoryCheck::mpInstance{nullptr};
std::atomic<long> CMemoryCheck::mParams{0};
std::atomic<long long> CMemoryCheck::mCells{0};
std::atomic<long long> CMemoryCheck::mBytes{0};

CMemoryCheck::CMemoryCheck(CFrFeatureSysState* owner)
    : mpOwner(owner), mParamCount(0), mCellCount(0), mBytesInUse(0) {
    mpInstance.store(this);
}

CMemoryCheck::~CMemoryCheck() {
    CMemoryCheck* self = this;
    mpInstance.compare_exchange_strong(self, nullptr);
}

CMemoryCheck* CMemoryCheck::getInstance() {
    return mpInstance.load();
}

void CMemoryCheck::addStorage(long params, long long cells, long long bytes) {
    mParams += params;
    mCells += cells;
    mBytes += bytes;
}

void CMemoryCheck::computeCounts() {
    mParamCount = mParams.load();
    mCellCount = mCells.load();
    long long bytes = mBytes.load();
    mBytesInUse = bytes < 0 ? 0 : bytes;
}

float CMemoryCheck::getAvailFraction() const {
    if (mBytesInUse >= kBudgetBytes)
        return 0.0f;
    return static_cast<float>(static_cast<double>(kBudgetBytes - mBytesInUse) /
                              static_cast<double>(kBudgetBytes));
}

void CMemoryCheck::computeAvailMemory() {
    computeCounts();
    if (mpOwner)
        mpOwner->setMemAvailable(getAvailFraction());
}

long long CMemoryCheck::displayMemory() {
    computeCounts();
    std::printf("E-MEM memory: %lld bytes in use of %lld, %ld parameters, %lld cells\n",
                mBytesInUse, kBudgetBytes, mParamCount, mCellCount);
    return mBytesInUse;
}
