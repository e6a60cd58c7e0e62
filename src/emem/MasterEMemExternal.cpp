// The master's side of the external DPM portal: the hand-over of the eDPM's
// local E-MEM and level proxies, and the clears of its register
// translations.
#include "emem/ExternalLevelProxy.h"
#include "emem/MEGroup.h"
#include "emem/MasterEMem.h"

void CFrFeatureMasterEMem::assignExternalEMemPortal(CMEGroup* group, CExternalLevelProxy* pri,
                                                    CExternalLevelProxy* sec) {
    CSyncLock hold(*mpCmdMutex);
    mExternalPortal.suiteAssign(group, pri, sec);
}

void CFrFeatureMasterEMem::releaseExternalEMemPortal() {
    CSyncLock hold(*mpCmdMutex);
    mExternalPortal.suiteRelease();
}

void CFrFeatureMasterEMem::clearEDPMMode300Regs(const CEMemRegisterID& first,
                                                const CEMemRegisterID& last, eEMemLevels level) {
    const uint32_t a = first.getRegister();
    const uint32_t b = last.getRegister();
    if (a >= CEMemRegisterID::kLastEntry || b >= CEMemRegisterID::kLastEntry)
        return;
    if (a <= b) {
        for (uint32_t r = a; r <= b; ++r)
            clearEDPMMode300Regs(CEMemRegisterID(r), level);
        return;
    }
    // A wrapped range: first to 999, then 0 to last.
    for (uint32_t r = a; r <= 999; ++r)
        clearEDPMMode300Regs(CEMemRegisterID(r), level);
    for (uint32_t r = 0; r <= b && r <= 999; ++r)
        clearEDPMMode300Regs(CEMemRegisterID(r), level);
}

void CFrFeatureMasterEMem::clearEDPMMode300Regs(const CEMemRegisterID& reg, eEMemLevels level) {
    mExternalPortal.clearTranslateRegs(reg, level);
}
