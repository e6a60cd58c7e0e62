// The per-field hand-over of one picture's 3D transform from the feature
// that owns it to the TE channel calculation. Written and read on the
// field-rate task, the writer first, so it carries no lock.
#pragma once

#include "api/cpi/VectorF.h"

class CTETransformInfo {
public:
    CTETransformInfo() : mScale(1.0f, 1.0f, 1.0f), mRotationChanged(false) {}

    CVectorF3 mAxisOffset;  // z negated: the panels' Z points the other way
    CVectorF3 mLocation;    // z negated
    CVectorF3 mPerspective;
    CVectorF3 mScale;
    CVectorF3 mPostTransform;
    CVectorF3 mAspectScale;
    CVectorF3 mSpinSource;  // revolutions
    CVectorF3 mSpinTarget;  // revolutions
    CVectorQuat mRotation;
    // Set by a writer that stores a different quaternion (and on channel
    // assignment), cleared when the calculation rebuilds its rotation.
    bool mRotationChanged;
};
