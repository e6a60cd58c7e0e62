// What a picture's owner registers with the transform-engine and resizer
// managers: where the picture is (physical M/E, M/E bus) and the records
// the channel calculation reads and writes every field. The records stay
// the owner's; a payload only points at them.
#pragma once

#include <atomic>
#include <cstdint>

#include "features/transform/TEFrills.h"
#include "ids/FieldEnums.h"
#include "ids/IdTypes.h"
#include "ids/PhysicalMEId.h"
#include "suites/TEAllocator.h"

class CTETransformInfo;
class CTERefInfo;

// Moved after every write of a resizer's frills or transform record (a
// resizer feature's builders, its enable and production crop limits; a
// test that writes the records by hand moves it too). The resizer manager
// keeps its pass while it, its slots and the reference stand.
struct CResizerRecordWrites {
    static void moved() { sCount.fetch_add(1, std::memory_order_release); }
    static uint32_t count() { return sCount.load(std::memory_order_acquire); }
    static inline std::atomic<uint32_t> sCount{0};
};

// A resizer's effects record: what its feature writes every field for the
// resizer manager (enables, background, border, crop, production crop, edge
// pin). The manager writes only the visibility back.
struct CResizerFrills {
    bool mResizerOn = false;
    bool mUseGlobal = false;
    bool mUsePrimaryGlobal = false;
    bool mResizerVisible = true;
    bool mBkgdOn = false;
    float mBkgdColorHue = 0.0f;
    float mBkgdColorSaturation = 0.0f;
    float mBkgdColorBrightness = 0.0f;
    short mOutsideBorderMode = 0;
    float mOutsideBorderWidthLeft = 0.0f;
    float mOutsideBorderWidthRight = 0.0f;
    float mOutsideBorderWidthTop = 0.0f;
    float mOutsideBorderWidthBottom = 0.0f;
    float mOutsideBorderSoftnessLeft = 0.0f;
    float mOutsideBorderSoftnessRight = 0.0f;
    float mOutsideBorderSoftnessTop = 0.0f;
    float mOutsideBorderSoftnessBottom = 0.0f;
    float mOutsideBorderColorHue = 0.0f;
    float mOutsideBorderColorSaturation = 0.0f;
    float mOutsideBorderColorBrightness = 0.0f;
    float mOutsideBorderOpacity = 0.0f;
    bool mCropOn = false;
    float mCropLeft = 0.0f;
    float mCropRight = 0.0f;
    float mCropLeftRight = 0.0f;
    float mCropTop = 0.0f;
    float mCropBottom = 0.0f;
    float mCropTopBottom = 0.0f;
    float mCropSoftnessLeft = 0.0f;
    float mCropSoftnessRight = 0.0f;
    float mCropSoftnessTop = 0.0f;
    float mCropSoftnessBottom = 0.0f;
    float mProductionCropTop4x3 = 3.0f;
    float mProductionCropBottom4x3 = -3.0f;
    float mProductionCropLeft4x3 = -4.0f;
    float mProductionCropRight4x3 = 4.0f;
    float mProductionCropTop16x9 = 9.0f;
    float mProductionCropBottom16x9 = -9.0f;
    float mProductionCropLeft16x9 = -16.0f;
    float mProductionCropRight16x9 = 16.0f;
    bool mEdgePinOn = false;
    float mLeftEdgePin = 0.0f;
    float mRightEdgePin = 0.0f;
    float mTopEdgePin = 0.0f;
    float mBottomEdgePin = 0.0f;
    bool mEdgeViewThroughOpacityOn = false;
    float mEdgeViewThroughOpacity = 0.0f;
};

// A partition fills the slot and its own records into the primary pair; a
// keyer or background its slot, bus, channel and its own three records, and
// the manager fills in the M/E's two global pairs.
struct CTEPayload {
    ePhysicalMEId mSlot = kMESlotNone;
    eMEBusIDType mBus = kMEBusNone;
    eTEHalChanID mChannel = kTEHalChanNone;
    CTETransformInfo* mpPrimaryTransInfo = nullptr;
    CTERefInfo* mpPrimaryRefInfo = nullptr;
    CTETransformInfo* mpSecondaryTransInfo = nullptr;
    CTERefInfo* mpSecondaryRefInfo = nullptr;
    CTETransformInfo* mpInfo = nullptr;
    const CTEFrills* mpFrills = nullptr;
    CTERefInfo* mpRefInfo = nullptr;
};

// A resizer's registration with the resizer manager. A keyer gives kind 0
// and its keyer number, a background kind 1 and its number, a partition
// kind 2, its partition and its own transform record as the primary one.
struct CResizerPayload {
    enum eKind : int { kKeyer = 0, kBkgd = 1, kGlobal = 2 };

    ePhysicalMEId mPhysMEId = kMESlotNone;
    eMEBusIDType mBusId = kMEBusNone;
    const CTETransformInfo* mpPrimaryTransInfo = nullptr;
    const CTETransformInfo* mpSecondaryTransInfo = nullptr;
    const CTETransformInfo* mpTransInfo = nullptr;
    int mResizerKind = kKeyer;
    int mKeyerId = -1;
    int mBkgdId = -1;
    int mPartitionId = -1;
    CResizerFrills* mpFrills = nullptr;
};
