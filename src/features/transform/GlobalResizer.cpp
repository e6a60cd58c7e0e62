/*
 * Drives one resizer together with its E-MEM wrapper and its entry in the resizer manager. The
 * device ID gives the partition number once, at construction, and every manager call uses it.
 * mSlot tells whether a physical M/E is held: acquiring sets it, releasing clears it, and the
 * destructor releases whatever is still held. The wrapper is optional, so both paths test for it.
 */
#include "features/transform/GlobalResizer.h"

#include "features/transform/FrFeatureResizer.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/transform/ResizerMgr.h"
#include "runtime/ReportLine.h"

CGlobalResizer::CGlobalResizer(CDeviceID partition, SuiteIDType suite, ObjMap* map)
    : mDevice(partition),
      mSuite(suite),
      mpMap(map),
      mResizer(partition, suite, map, nullptr) {
    eLogicalMEId me{};
    eMEPartitionType p{};
    eEMemLevel level{};
    partition.decode(me, p, level);
    mPartition = static_cast<int>(p);
}

CGlobalResizer::~CGlobalResizer() {
    if (mSlot != kMESlotNone)
        physicalReleased();
    // The wrapper refers to mResizer, so it must go while the resizer still exists.
    mpEMem.reset();
}

void CGlobalResizer::attachSublevel(CSublevelAssign& assign) {
    if (mpEMem)
        return;
    mpEMem = std::make_unique<CResizerEMemSublevelWrapper>(
        CResizerEMemSublevelWrapper::resizerDeviceID(mDevice), mSuite, mpMap, mResizer,
        CResizerEMemSublevelWrapper::kGlobalResizer, assign);
}

void CGlobalResizer::physicalAcquired(ePhysicalMEId slot) {
    // On a change of slot the old one is released first, because the manager's entry can only be
    // removed under the old number, which the next line overwrites.
    if (mSlot != kMESlotNone && mSlot != slot)
        physicalReleased();
    mSlot = slot;
    mResizer.physicalAcquired();
    if (mpEMem)
        mpEMem->physicalAcquired(slot);
    CResizerPayload payload;
    payload.mPhysMEId = slot;
    payload.mpPrimaryTransInfo = mResizer.getResizerTransformInfo();
    payload.mResizerKind = CResizerPayload::kGlobal;
    payload.mPartitionId = mPartition;
    // A refusal is only reported: mSlot stays set, so a later release still runs in full.
    if (!CResizerMgr::getInstance().registerResizerPayload(&payload))
        reportLine(kReportError,
                   "ERROR: Failed to register Resizer Payload for Partition %d on ME %d\n",
                   mPartition, static_cast<int>(slot));
}

void CGlobalResizer::physicalReleased() {
    if (mSlot == kMESlotNone)
        return;
    if (mpEMem)
        mpEMem->physicalReleased();
    mResizer.physicalReleased();
    CResizerMgr::getInstance().unregisterResizerPayload(mSlot, CResizerPayload::kGlobal,
                                                        mPartition);
    // Cleared last, since the unregister call above needs the number.
    mSlot = kMESlotNone;
}

void CGlobalResizer::fieldCalc() {
    mResizer.writeMovedValsToTransInfo();
}

void CGlobalResizer::changeAspectRatio(int aspect, int change) {
    mResizer.changeAspectRatio(aspect, change);
}
