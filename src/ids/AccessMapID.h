// The access maps a control point can hold: which suite's surface it
// operates, with or without the engineering login.
#pragma once

enum eAccessMapID : int {
    kAccessMapNone = 0,
    kAccessMapWorkBufBase = 1,
    kAccessMapSuite1SurfaceA = 2,
    kAccessMapSuite1SurfaceB = 3,
    kAccessMapSuite2SurfaceA = 4,
    kAccessMapSuite2SurfaceB = 5,
    kAccessMapSuite1SurfaceAEIC = 6,
    kAccessMapSuite1SurfaceBEIC = 7,
    kAccessMapSuite2SurfaceAEIC = 8,
    kAccessMapSuite2SurfaceBEIC = 9,
    kAccessMapAllSurfaces = 10,
};
