// The preview preferences step of an M/E's calculation: the viewer mode of
// its preview set.
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/MiscMEServices.h"

void CHalCalc::halCalcPvwPrefs(ePhysicalMEId me, bool have, int mode) {
    if (have)
        mpMiscME[me]->setMeViewerMode(static_cast<eMeViewerMode>(mode));
}
