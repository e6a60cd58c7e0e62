// What a TE channel's calculation hands back to the transform feature every
// field: visibility, which side faces the viewer, and the matrices with which
// the feature converts between source, target and work-buffer locations.
#pragma once

#include "features/transform/MatrixF.h"

class CTERefInfo {
public:
    CTERefInfo() : mVisible(true), mBackNear(false), mRotationMatrixChanged(false) {}

    bool mVisible;
    bool mBackNear;
    CMatrixF3x3 mRotationMatrix;
    CMatrixF3x3 mTransformMatrix;  // spin.rotation.spin.scale
    CMatrixF3x3 mInverseTransformMatrix;
    // Set by the calculation when it rewrites the rotation, cleared by the
    // feature once it took the matrix into its Euler angles.
    bool mRotationMatrixChanged;
    CMatrixF3x3 mOrientationMatrix;  // spin.rotation.spin, without scale
};
