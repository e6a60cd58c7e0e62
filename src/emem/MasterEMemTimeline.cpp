// What the master timeline's keyframe edits ask of the master E-MEM.
#include "emem/MasterEMem.h"

bool CFrFeatureMasterEMem::isEffectRunning() const {
    return CEMemGroupOfLevels::isEffectRunning();
}
