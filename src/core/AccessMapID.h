// Which suite and control surface a control point's access map gives it.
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
