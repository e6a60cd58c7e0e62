// What a picture's owner registers with the transform-engine and resizer
// managers: where the picture is (physical M/E, M/E bus) and the records
// the channel calculation reads and writes every field. The records stay
// the owner's; a payload only points at them.
#pragma once

#include "features/transform/TEFrills.h"
#include "ids/FieldEnums.h"
#include "ids/IdTypes.h"
#include "ids/PhysicalMEId.h"
#include "suites/TEAllocator.h"

class CTETransformInfo;
class CTERefInfo;

// The per-field values beside the transform that a resizer takes: options,
// crop and border, written by the owner's writeValsToFrills.
struct CResizerFrills {
    unsigned short mOptions = 0;
    float mCropLeft = 0.0f;
    float mCropRight = 0.0f;
    float mCropTop = 0.0f;
    float mCropBottom = 0.0f;
    float mBorder = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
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

struct CResizerPayload {
    enum eRequester : int { kRequesterKeyer = 0, kRequesterBkgd = 1, kRequesterGlobal = 2 };

    ePhysicalMEId mSlot = kMESlotNone;
    eMEBusIDType mBus = kMEBusNone;
    const CTETransformInfo* mpInfo = nullptr;
    eRequester mRequester = kRequesterKeyer;
    int mKeyer = -1;
    int mBkgd = -1;
    int mPartition = -1;
    const CResizerFrills* mpFrills = nullptr;
};
