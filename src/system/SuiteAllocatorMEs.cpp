/*
 * Turns the allocator's plain M/E and partition numbers into calls on the suite's M/E objects. A
 * call resolves its number through me() or partition() first, then works on the M/E itself or on
 * its keyers, buses or main ramps. A number that resolves to nothing makes a setter do nothing and
 * a query return null or false. The allocation table is the exception: it is plain storage here,
 * read and written without asking whether the M/E exists.
 */
#include "system/SuiteAllocatorMEs.h"

#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureBus.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MainRamp.h"
#include "system/SuiteContainer.h"

// Numbers 5 to 9 are refused along with those out of range, so the cast sees only 0 to 4 and 10.
CFrFeatureME* CSuiteAllocatorMEs::me(int n) const {
    if (!((n >= 0 && n <= 4) || n == 10))
        return nullptr;
    return mSuite.getMePtr(static_cast<eLogicalMEId>(n));
}

// The range test on p comes before the cast: -1 would otherwise become 65535.
CFrFeaturePartition* CSuiteAllocatorMEs::partition(int n, int p) const {
    CFrFeatureME* m = me(n);
    return m && p >= 0 && p <= 1 ? m->hcGetPartition(static_cast<unsigned short>(p)) : nullptr;
}

void* CSuiteAllocatorMEs::getME(int n) {
    return me(n);
}

bool CSuiteAllocatorMEs::isHalfME(int n) {
    CFrFeatureME* m = me(n);
    return m && m->isME50();
}

void CSuiteAllocatorMEs::setSplitMode(int n) {
    if (CFrFeatureME* m = me(n))
        m->setMode(static_cast<eMEModeType>(3));
}

// Partition 2 is accepted here though partition() stops at 1, so a kind can be stored for it with
// no partition object behind it. Numbers outside the table read as 0.
short CSuiteAllocatorMEs::getPartitionAllocation(int n, int p) {
    return n >= 0 && n < kSlots && p >= 0 && p <= 2 ? mAllocation[n][p] : 0;
}

void CSuiteAllocatorMEs::setPartitionAllocation(int n, int p, short kind) {
    if (n >= 0 && n < kSlots && p >= 0 && p <= 2)
        mAllocation[n][p] = kind;
}

// A null M/E ends the loop before its first pass; keyers the M/E doesn't return are skipped.
void CSuiteAllocatorMEs::assignKeyersTo(int n, int p) {
    CFrFeatureME* m = me(n);
    for (unsigned short k = 0; m && k < CFrFeatureME::kNumKeyers; ++k)
        if (CFrFeatureKeyer* keyer = m->hcGetKeyer(k))
            keyer->setSplitAssign(static_cast<unsigned short>(p));
}

bool CSuiteAllocatorMEs::isPartitionPresent(int n, int p) {
    CFrFeatureME* m = me(n);
    return m && m->getMEincarnation() != kNoIncarnation && partition(n, p) != nullptr;
}

void CSuiteAllocatorMEs::setTransitionDuration(int n, int p, float seconds) {
    if (CFrFeaturePartition* part = partition(n, p))
        if (CMainRamp* ramp = part->getMainRamp())
            ramp->setAutoTransRate(seconds);
}

void CSuiteAllocatorMEs::allstop(int n, int p) {
    if (CFrFeaturePartition* part = partition(n, p))
        if (CMainRamp* ramp = part->getMainRamp())
            ramp->allstop();
}

// The partition's A bus (C for the second partition) or its B (D) bus.
void CSuiteAllocatorMEs::setPartitionBusFront(int n, int p, bool b, unsigned short source) {
    CFrFeatureME* m = me(n);
    if (m == nullptr || p < 0 || p > 1)
        return;
    // Two backgrounds per partition: p 0 gives 0 or 1, p 1 gives 2 or 3. The second partition's B
    // side is 2 * 1 + 1 = 3.
    const unsigned short bkgd = static_cast<unsigned short>(2 * p + (b ? 1 : 0));
    // Must come before hcGetBkgd, whose result is dereferenced without a null test.
    if (!m->hasBkgd(bkgd))
        return;
    if (CFrFeatureBus* bus = m->hcGetBkgd(bkgd)->hcBus())
        bus->setBusSourceFront(source, false, true);
}

void CSuiteAllocatorMEs::setPartitionTransitionType(int n, int p, short type) {
    if (CFrFeaturePartition* part = partition(n, p))
        if (CMainRamp* ramp = part->getMainRamp())
            ramp->setTransitionType(type);
}

void CSuiteAllocatorMEs::autoTransition(int n, int p) {
    if (CFrFeaturePartition* part = partition(n, p))
        if (CMainRamp* ramp = part->getMainRamp())
            ramp->autotrans();
}

void CSuiteAllocatorMEs::attachAuxTransition(int n, int p, CAuxTransition* t) {
    if (CFrFeaturePartition* part = partition(n, p))
        part->setAuxTransition(t);
}
