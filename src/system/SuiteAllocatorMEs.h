// The suite's logical M/Es as its resource allocator reaches them. The
// partitions hold no allocation kind, layered mode or aux-bus transition
// mode of their own yet: the allocation is kept here, the other two change
// nothing.
#pragma once

#include <array>

#include "config/SuiteResourceAllocator.h"

class CSuiteContainer;
class CFrFeatureME;
class CFrFeaturePartition;

class CSuiteAllocatorMEs : public CSuiteMEsIF {
public:
    explicit CSuiteAllocatorMEs(CSuiteContainer& suite) : mSuite(suite) {}

    void* getME(int me) override;
    bool isHalfME(int me) override;
    void setSplitMode(int me) override;
    void setLayeredModeOff(int, int) override {}
    short getPartitionAllocation(int me, int partition) override;
    void setPartitionAllocation(int me, int partition, short kind) override;
    void assignKeyersTo(int me, int partition) override;
    void setAuxBusTransitionMode(int, int, bool) override {}
    void copyWipes(int, int, int, int) override {}
    bool isPartitionPresent(int me, int partition) override;
    void setTransitionDuration(int me, int partition, float seconds) override;
    void allstop(int me, int partition) override;
    void setPartitionBusFront(int me, int partition, bool b, unsigned short source) override;
    void setPartitionTransitionType(int me, int partition, short type) override;
    void autoTransition(int me, int partition) override;
    void attachAuxTransition(int me, int partition, CAuxTransition* t) override;

private:
    static constexpr int kSlots = 11;
    CFrFeatureME* me(int n) const;
    CFrFeaturePartition* partition(int n, int p) const;

    CSuiteContainer& mSuite;
    // [M/E 0 to 10][partition 0 to 2]
    std::array<std::array<short, 3>, kSlots> mAllocation{};
};
