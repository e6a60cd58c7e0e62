// The global resizer of one M/E partition: the resizer whose transform
// record the keyer and background resizers with UseGlobal follow, its E-MEM
// wrapper (a sublevel on the partition's level assignment), and its place
// in the resizer manager while the partition's M/E holds a physical M/E.
// Its parameters are set under the partition's device ID.
#pragma once

#include <memory>

#include "features/transform/FrFeatureResizer.h"
#include "ids/DeviceID.h"
#include "ids/PhysicalMEId.h"
#include "ids/SuiteID.h"

class CResizerEMemSublevelWrapper;
class CSublevelAssign;
class ObjMap;

class CGlobalResizer {
public:
    CGlobalResizer(CDeviceID partition, SuiteIDType suite, ObjMap* map);
    ~CGlobalResizer();
    CGlobalResizer(const CGlobalResizer&) = delete;
    CGlobalResizer& operator=(const CGlobalResizer&) = delete;

    // Once the partition has its sublevel; a second call changes nothing.
    void attachSublevel(CSublevelAssign& assign);
    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    // Every field: only the transform record is used.
    void fieldCalc();
    // 0 for 4:3, 1 for 16:9, with the aspect change kind.
    void changeAspectRatio(int aspect, int change);

    CFrFeatureResizer& resizer() { return mResizer; }
    CResizerEMemSublevelWrapper* eMem() { return mpEMem.get(); }
    ePhysicalMEId slot() const { return mSlot; }

private:
    CDeviceID mDevice;
    SuiteIDType mSuite;
    ObjMap* mpMap;
    int mPartition = 0;
    ePhysicalMEId mSlot = kMESlotNone;
    // In place: the field's pass reaches its record mark in one step.
    CFrFeatureResizer mResizer;
    std::unique_ptr<CResizerEMemSublevelWrapper> mpEMem;
};
