// What the levels ask of their suite's master E-MEM beyond the commands:
// the suite's sublevels and their per-register enables, the register-file
// side of their copy/swap documents, and the clear of the sublevels no
// level holds.
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "emem/PortalSublevelList.h"

namespace {

// Type 255 names no sublevel; the enables would report the question.
constexpr int kNoSublevelType = 255;

}  // namespace

CEMemSublevel* CFrFeatureMasterEMem::lookupSublevel(eEMemSublevelType type, unsigned short id) {
    return lookupSuiteSublevel(type, id);
}

CEnableSublevelParamBool* CFrFeatureMasterEMem::getSublevelEnableParam(eEMemSublevelType type,
                                                                       unsigned short id) {
    if (!mpSublevelEnables || static_cast<int>(type) == kNoSublevelType)
        return nullptr;
    return mpSublevelEnables->getEnableParam(type, id);
}

void CFrFeatureMasterEMem::updateDefineEMemSublevelStatus() {
    CEMemPortal::updateDefineEMemSublevelStatus();
    const SuiteIDType suite = getFeatureSuiteID();
    CSyncLock hold(*mpCmdMutex);
    for (CEMemSublevel* s : mSuiteSublevels)
        s->updateDefineEMemSublevelStatus(suite);
}

void CFrFeatureMasterEMem::giveLevelsFilesIF() {
    for (int l = 0; l < kLevels; ++l)
        if (CEMemLevel* level = getLevelObject(static_cast<eEMemLevels>(l)))
            level->setFilesIF(level->isEDPMLevel() ? &mEdpmLevelFiles : &mLevelFiles);
}

void CFrFeatureMasterEMem::clearSublevelsWithoutLevelAssignment(const CEMemRegisterID& first,
                                                                const CEMemRegisterID& last) {
    const SuiteIDType suite = getFeatureSuiteID();
    // The registry's feature sublevels are also in the suite's list; a
    // second clear of an empty register changes nothing.
    CSyncLock hold(*mpCmdMutex);
    if (CSublevelRegistry* registry = CSublevelRegistry::getSwitcherRegistry())
        registry->clearSublevelsWithoutLevelAssignment(suite, first, last);
    for (CEMemSublevel* s : mSuiteSublevels)
        if (s->getAssocState(suite) == kSublevelNotAssigned)
            s->clearRegister(first, last);
}

// ---- The levels' register-file side

CEMemFeatureSubLevelOps* CFrFeatureMasterEMem::CLevelFiles::getSublevelSection(CEMemSublevel& s) {
    // A keyframed sublevel is its own section; a plain one has none.
    return dynamic_cast<CEMemFeatureSubLevelOps*>(&s);
}

bool CFrFeatureMasterEMem::CLevelFiles::hasNamingPortal() {
    return !mEdpm || mMaster.getExternalEMemPortal() != nullptr;
}

bool CFrFeatureMasterEMem::CLevelFiles::anySublevelHasATimeline(const CEMemRegisterID& reg) {
    return mMaster.anySublevelHasATimeline(reg);
}

bool CFrFeatureMasterEMem::anySublevelHasATimeline(const CEMemRegisterID& reg) {
    if (CEMemPortal::anySublevelHasATimeline(reg))
        return true;
    CSyncLock hold(*mpCmdMutex);
    for (CEMemSublevel* s : mSuiteSublevels)
        if (s->hasATimeline(reg))
            return true;
    return false;
}

void CFrFeatureMasterEMem::CLevelFiles::learnDefaultRegNameComment(CKfLearnSubOp& op) {
    mMaster.learnDefaultRegNameComment(op);
}

void CFrFeatureMasterEMem::CLevelFiles::clearNameInfo(const CEMemRegisterID& first,
                                                      const CEMemRegisterID& last) {
    mMaster.clearNameInfo(first, last);
}

// The external DPM levels' enables and registers are the external DPM's own.
void CFrFeatureMasterEMem::CLevelFiles::timelineCopiedIn(int levelID, const CEMemRegisterID& reg) {
    if (!mEdpm)
        mMaster.timelineCopiedIn(static_cast<eEMemLevels>(levelID), reg);
}
