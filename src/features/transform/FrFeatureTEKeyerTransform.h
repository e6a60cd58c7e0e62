// CFrFeatureTEKeyerTransform: the 3D transform of a picture sent through a
// transform-engine channel. In this form it holds the records the channel
// calculation reads and writes and keeps them current every field; its
// panel parameters come with the transform features.
#pragma once

#include "features/transform/TEPayload.h"
#include "features/transform/TERefInfo.h"
#include "features/transform/TETransformInfo.h"

class CFrFeatureTEKeyerTransform {
public:
    // Options bits of the frills.
    static constexpr unsigned short kOptionEnabled = 0x0001;
    static constexpr unsigned short kOptionBackNear = 0x0002;
    static constexpr unsigned short kOptionHidden = 0x0004;

    CFrFeatureTEKeyerTransform() = default;

    void setEnabled(bool on) { mEnabled = on; }
    void updateTEOptions();
    void writeValsToFrills();
    // What the channel calculation gave back: the target's visibility and
    // the side facing the viewer.
    void updateSourceTargetParameters();

    const CTETransformInfo* getTETransformInfoPtr() const { return &mInfo; }
    CTETransformInfo* getTETransformInfoPtr() { return &mInfo; }
    const CTEFrills* getTEFrillsPtr() const { return &mFrills; }
    CTERefInfo* getTERefInfoPtr() { return &mRefInfo; }
    bool isTargetVisible() const { return mTargetVisible; }
    bool isBackNear() const { return mBackNear; }

private:
    CTETransformInfo mInfo;
    CTEFrills mFrills;
    CTERefInfo mRefInfo;
    unsigned short mOptions = 0;
    bool mEnabled = false;
    bool mTargetVisible = true;
    bool mBackNear = false;
};
