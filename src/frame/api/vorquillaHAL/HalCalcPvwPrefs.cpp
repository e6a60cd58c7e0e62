// The preview preferences step of an M/E's calculation: the viewer mode of
// its preview set.
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/MiscMEServices.h"

void CHalCalc::halCalcPvwPrefs(CHalMEIF&, ePhysicalMEId me) {
    int mode = 0;
    if (mpResources->meViewerMode(me, mode))
        mpMiscME[me]->setMeViewerMode(static_cast<eMeViewerMode>(mode));
}
