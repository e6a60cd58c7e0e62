#include "system/ResourceAcquisitions.h"

#include <cstdio>

#include "api/cpi/ParamList.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "emem/MasterEMem.h"
#include "extctl/CameraBag.h"
#include "extctl/GpiOutputManager.h"
#include "features/me/FrFeatureME.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItemsA.h"
#include "suites/AcquisitionManager.h"
#include "suites/BkgdGenAcquisitionMap.h"
#include "suites/FrFeatureSuiteState.h"
#include "suites/FrFeatureSysState.h"
#include "suites/MEAcquisitionMap.h"
#include "suites/PermissionPool.h"
#include "system/AcquiredMEList.h"
#include "system/ResourceFieldSteps.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"

namespace {

const SuiteIDType kSuites[] = {kSuite1, kSuite2};
// The logical M/Es a suite's profile tracks.
const eLogicalMEId kProfileMEs[] = {kLogicalME1, kLogicalME2, kLogicalME3, kLogicalMEPGM,
                                    kLogicalME4};
const long kGPIReleaseWaitMs = 10;

bool isSuite(SuiteIDType suite) {
    return suite == kSuite1 || suite == kSuite2;
}

}  // namespace

CResourceAcquisitions::CResourceAcquisitions(CSysResourceMgr& mgr)
    : mMgr(mgr),
      mpSlots{},
      mMEMutex(false, "MEMutex"),
      mpDPMPools(new CPermissionDPMPools("iDpmPoolMutex", 0)),
      mPoolsAllocated(false) {}

CResourceAcquisitions::~CResourceAcquisitions() {
    delete mpDPMPools;
}

// ---- the physical-M/E table

void CResourceAcquisitions::attachPhysicalMEs() {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    CSyncLock guard(mMEMutex);
    for (int slot = 0; slot < kNumSlots; ++slot)
        mpSlots[slot] = map ? map->getPhysicalME(static_cast<ePhysicalMEId>(slot)) : nullptr;
}

void CResourceAcquisitions::detachPhysicalMEs() {
    CSyncLock guard(mMEMutex);
    for (CPhysicalME*& slot : mpSlots)
        slot = nullptr;
}

bool CResourceAcquisitions::registerAcquiredME(ePhysicalMEId slot, CFrFeatureME* me) {
    CSyncLock guard(mMEMutex);
    if (CPhysicalME::isSlot(slot) && mpSlots[slot])
        mpSlots[slot]->setLogicalME(me);
    return true;
}

bool CResourceAcquisitions::unregisterAcquiredME(ePhysicalMEId slot) {
    return registerAcquiredME(slot, nullptr);
}

CPhysicalME* CResourceAcquisitions::getPhysicalME(ePhysicalMEId slot) const {
    CSyncLock guard(mMEMutex);
    return CPhysicalME::isSlot(slot) ? mpSlots[slot] : nullptr;
}

CFrFeatureME* CResourceAcquisitions::getLogicalME(ePhysicalMEId slot) const {
    CPhysicalME* me = getPhysicalME(slot);
    return me ? me->getLogicalME() : nullptr;
}

CFrFeatureME* CResourceAcquisitions::getLogicalME(eLogicalMEId logical, SuiteIDType suite) const {
    if (!isSuite(suite))
        return nullptr;
    CSuiteContainer* container = mMgr.getSuiteContainer(suite);
    return container ? container->getMePtr(logical) : nullptr;
}

bool CResourceAcquisitions::isLogicalMEAcquired(eLogicalMEId logical, SuiteIDType suite) const {
    CFrFeatureME* me = getLogicalME(logical, suite);
    return me && me->isAcquired();
}

int CResourceAcquisitions::getPhyMEIdAcquired(eLogicalMEId logical, SuiteIDType suite) const {
    CFrFeatureME* me = getLogicalME(logical, suite);
    return me ? me->getPhyMEIdAcquired() : -1;
}

int CResourceAcquisitions::getMeIncarnation(ePhysicalMEId slot) const {
    CPhysicalME* me = getPhysicalME(slot);
    return me ? me->getMeIncarnation() : kNoIncarnation;
}

// An empty slot is acquired as nothing, whatever its hardware could be.
bool CResourceAcquisitions::isAcquiredAsME(ePhysicalMEId slot) const {
    CPhysicalME* me = getPhysicalME(slot);
    if (me == nullptr || me->getLogicalME() == nullptr)
        return false;
    const int incarnation = me->getMeIncarnation();
    return incarnation == kFullME || incarnation == kHalfME;
}

bool CResourceAcquisitions::isAcquiredAsEDPM(ePhysicalMEId slot) const {
    CPhysicalME* me = getPhysicalME(slot);
    return me != nullptr && me->getLogicalME() != nullptr && me->getMeIncarnation() == kEDPM;
}

void CResourceAcquisitions::updateAcquiredMEListItem(eLogicalMEId logical, SuiteIDType suite) {
    if (!isSuite(suite))
        return;
    CSuiteContainer* container = mMgr.getSuiteContainer(suite);
    CAcquiredMEList* list = container ? container->getAcquiredMEList() : nullptr;
    if (list == nullptr)
        return;
    CFrFeatureME* me = getLogicalME(logical, suite);
    CParamList* items = list->getList();
    CParamListLock hold(*items);
    if (CListItemSuiteAcquiredMEs* item = list->getAcquiredMEListItem(logical)) {
        // The M/E knows its own incarnation and its keyers'.
        if (me) {
            me->updateAcquiredListItem(item);
        } else {
            const int slot = getPhyMEIdAcquired(logical, suite);
            item->setMEAcquistion(
                static_cast<eMEincarnation>(getMeIncarnation(static_cast<ePhysicalMEId>(slot))));
        }
        items->listHasChanged();
    }
}

// ---- acquisition

void CResourceAcquisitions::performDefaultAcquisition() {
    if (CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance())
        map->acquireDefaultLogicalMEs();
    if (CBkgdGenAcquisitionMap* map = CBkgdGenAcquisitionMap::getInstance())
        map->acquireDefaultLogicalBkgdGens();
    if (CSysContainer* container = mMgr.getSysContainer())
        container->performDefaultMachineAssignments();
}

CFrFeatureBkgdGen* CResourceAcquisitions::hcGetBkgdGen(BkgdGenIDType generator) const {
    if (generator != kBkgdGen1 && generator != kBkgdGen2) {
        std::printf("ResourceMgr::hcGetBkgdGen called with bad argument %d\n",
                    static_cast<int>(generator));
        return nullptr;
    }
    CBkgdGenAcquisitionMap* map = CBkgdGenAcquisitionMap::getInstance();
    BkgdGenIDType logical = kBkgdGen1;
    SuiteIDType suite = kSystemSuite;
    if (map == nullptr || !map->getAcquiredLogicalBkgdGenID(generator, logical, suite) ||
        !isSuite(suite))
        return nullptr;
    CSuiteContainer* container = mMgr.getSuiteContainer(suite);
    return container ? container->getBkgdGen(static_cast<int>(logical)) : nullptr;
}

CAcquisitionManager* CResourceAcquisitions::getAcquisitionMgrPtr() const {
    return CAcquisitionManager::getInstance();
}

bool CResourceAcquisitions::setAcquirability(const CDeviceID& physical, bool acquirable) {
    CAcquisitionManager* mgr = getAcquisitionMgrPtr();
    return mgr && mgr->setAcquirability(physical, acquirable);
}

bool CResourceAcquisitions::registerPOUwithAcquisitionGroup(unsigned long did, EncodingType type,
                                                            eAcqisitionListSelector selector) {
    CAcquisitionManager* mgr = getAcquisitionMgrPtr();
    return mgr && mgr->registerPOUwithAcquisitionGroup(did, type, selector);
}

unsigned long CResourceAcquisitions::enforceSuiteAssignRules(const CDeviceID& requested,
                                                             const CDeviceID& other) {
    return other.decodeType() == kDIDImageStore ? other.getID() : requested.getID();
}

// ---- change notifications

void CResourceAcquisitions::acquisitionChangeNotify(const CDeviceID& did, SuiteIDType suite,
                                                    bool acquired) {
    switch (did.decodeType()) {
        case kDIDMachine:
            if (CSystemConfig* config = mMgr.getSysConfigPtr())
                config->updateSourceMachineState();
            break;
        case kDIDDve:
            if (acquired)
                mMgr.setOutputMapChanged();
            break;
        case kDIDME:
            notifyAssignChange(CPhysicalME::logicalMEOf(did), suite, acquired);
            break;
        default:
            break;
    }
}

void CResourceAcquisitions::acquisitionChangeNotify(EncodingType type, SuiteIDType suite,
                                                    bool acquired) {
    if (!isSuite(suite))
        return;
    if (type == kDIDME || type == kDIDPhysicalME) {
        for (eLogicalMEId logical : kProfileMEs)
            notifyAssignChange(logical, suite, isLogicalMEAcquired(logical, suite));
    } else if (type == kDIDMachine) {
        if (CSystemConfig* config = mMgr.getSysConfigPtr())
            config->updateSourceMachineState();
    } else if (type == kDIDDve && acquired) {
        mMgr.setOutputMapChanged();
    }
}

void CResourceAcquisitions::notifyAssignChange(eLogicalMEId logical, SuiteIDType suite,
                                               bool acquired) {
    if (!isSuite(suite))
        return;
    if (CSuiteProfile* profile = mMgr.hcGetSuiteProfile(suite))
        profile->notifyMEAssignChange(logical, acquired);
}

void CResourceAcquisitions::notifyStartUpMEAssignments() {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    if (map == nullptr)
        return;
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        eLogicalMEId logical{};
        SuiteIDType suite{};
        // A slot no suite holds names no suite to tell.
        if (map->getAcquiredLogicalMEID(static_cast<ePhysicalMEId>(slot), logical, suite))
            notifyAssignChange(logical, suite, true);
    }
}

int CResourceAcquisitions::setSuiteAssignEventStatus(eSuiteAssignEventStatus status,
                                                     SuiteIDType suite) {
    CFrFeatureSuiteState* state = isSuite(suite) ? mMgr.getSuiteState(suite) : nullptr;
    if (state == nullptr)
        return 0;
    state->setSuiteAssignEventStatus(status);
    return 1;
}

void CResourceAcquisitions::clearSuiteResourceAllocator() {
    for (SuiteIDType suite : kSuites) {
        CSuiteProfile* profile = mMgr.hcGetSuiteProfile(suite);
        for (eLogicalMEId logical : kProfileMEs) {
            if (profile)
                profile->notifyMEAssignChange(logical, false);
        }
    }
}

void CResourceAcquisitions::recomputeLevelAssignments(SuiteIDType suite) {
    if (CFrFeatureMasterEMem* master = isSuite(suite) ? mMgr.hcGetMasterEMem(suite) : nullptr)
        master->recomputeLevelAssignments();
}

void CResourceAcquisitions::assignmentChangeNotify(const CDeviceID& did, short cpid,
                                                   bool acquired) {
    acquisitionChangeNotify(did, mMgr.getSuiteID(cpid), acquired);
}

bool CResourceAcquisitions::updateDataThatChangesOnAllSuiteAssignments() {
    for (SuiteIDType suite : kSuites)
        recomputeLevelAssignments(suite);
    return mMgr.checkMEReentries(true, false);
}

void CResourceAcquisitions::setAllItemsAsDesiredByDefaultSuite() {
    if (CSuiteProfile* profile = mMgr.hcGetSuiteProfile(kSuite1))
        profile->setAllAsDesired();
}

void CResourceAcquisitions::showAcquiredMEList(SuiteIDType suite) const {
    CSuiteContainer* container = isSuite(suite) ? mMgr.getSuiteContainer(suite) : nullptr;
    if (CAcquiredMEList* list = container ? container->getAcquiredMEList() : nullptr)
        list->showAcquiredMEList();
}

// ---- the suite-assignment file

void CResourceAcquisitions::saveSuiteAssignNV(XMLNode& node) {
    mpDPMPools->getFeatureFileOps().setTag(kDPMPoolsTag);
    node << *mpDPMPools;
    if (CAcquisitionManager* mgr = getAcquisitionMgrPtr())
        node << *mgr;
    if (CCameraBag* cameras = CCameraBag::getInstance())
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*cameras);
}

void CResourceAcquisitions::loadSuiteAssignNV(XMLNode& node) {
    if (node.getSystemType() == kFileSystemVorquilla) {
        mpDPMPools->getFeatureFileOps().setTag(kDPMPoolsTag);
        node >> *mpDPMPools;
        for (SuiteIDType suite : kSuites)
            setAcquiredTE(suite);
    }
    if (CAcquisitionManager* mgr = getAcquisitionMgrPtr())
        node >> *mgr;
    if (CCameraBag* cameras = CCameraBag::getInstance())
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*cameras);
}

bool CResourceAcquisitions::isNVDirty() {
    CAcquisitionManager* mgr = getAcquisitionMgrPtr();
    const bool acquisitions = mgr && mgr->isNVDirty();
    // Once the poll has seen a change the file is marked; a failed save is
    // marked again by the file operations, so the file is not rewritten at
    // every poll after one change.
    if (acquisitions)
        mgr->setNVDirty(false);
    // Always asked, so that its mark is cleared.
    const bool pools = mpDPMPools->NVReadIsNVDirtyAndClear();
    CCameraBag* cameras = CCameraBag::getInstance();
    const bool cameraSuites = cameras && cameras->takeNVDirty();
    return acquisitions || pools || cameraSuites;
}

bool CResourceAcquisitions::releaseAllGPIOutputs() {
    // A busy field leaves the outputs as they are; the request still
    // counts as done.
    if (!CResourceFieldSteps::getResourceMutex(kGPIReleaseWaitMs))
        return true;
    if (CAcquisitionManager* mgr = getAcquisitionMgrPtr()) {
        CSyncLock guard(mMgr.getSuiteAssignMutex());
        // The map finds a group by a physical member: logical output 0's
        // device names none, so the first physical output stands for them.
        const CDeviceID group = CGpiOutputManager::physicalID(0);
        for (SuiteIDType suite : kSuites)
            mgr->releaseAllInGroup(group, suite);
    }
    CResourceFieldSteps::releaseResourceMutex();
    return true;
}

// ---- DPM pools

void CResourceAcquisitions::allocatePooledResources() {
    CSystemConfig* config = mMgr.getSysConfigPtr();
    mpDPMPools->shareOut(config ? config->getInstalledIDPMCount() : 0);
    for (SuiteIDType suite : kSuites)
        setAcquiredTE(suite);
}

void CResourceAcquisitions::allocatePooledResourcesOnce() {
    if (mPoolsAllocated)
        return;
    mPoolsAllocated = true;
    allocatePooledResources();
}

void CResourceAcquisitions::setAcquiredTE(SuiteIDType suite) {
    CFrFeatureSysState* state = mMgr.getSysStateFeature();
    if (state == nullptr || !isSuite(suite))
        return;
    state->setAcquiredTE(suite, mpDPMPools->getAcquired(suite));
    state->setAcquiredIDPM(suite, mpDPMPools->getIDPMsAcquired(suite));
    state->setAcquiredEDPM(suite, mpDPMPools->getEDPMsAcquired(suite));
    state->setFreeTE(mpDPMPools->getFree());
}

void CResourceAcquisitions::showUsed(SuiteIDType suite) {
    CFrFeatureSysState* state = mMgr.getSysStateFeature();
    if (state == nullptr || !isSuite(suite))
        return;
    state->setUsedTE(suite, mpDPMPools->getIDPMsUsed(suite));
    state->setUsedEDPM(suite, mpDPMPools->getEDPMsUsed(suite));
}

bool CResourceAcquisitions::iDPMrequest(SuiteIDType suite) {
    const bool granted = mpDPMPools->useOneMoreIDpm(suite, false);
    showUsed(suite);
    return granted;
}

void CResourceAcquisitions::iDPMrelease(SuiteIDType suite) {
    if (mpDPMPools->getIDPMsUsed(suite) > 0)
        mpDPMPools->useOneLessIDpm(suite);
    showUsed(suite);
}

bool CResourceAcquisitions::eDPMrequest(SuiteIDType suite) {
    const bool granted = mpDPMPools->useOneMoreEDpm(suite, false);
    showUsed(suite);
    return granted;
}

void CResourceAcquisitions::eDPMrelease(SuiteIDType suite) {
    if (mpDPMPools->getEDPMsUsed(suite) > 0)
        mpDPMPools->useOneLessEDpm(suite);
    showUsed(suite);
}

bool CResourceAcquisitions::isEDPMAcquired(SuiteIDType suite) const {
    CFrFeatureSysState* state = mMgr.getSysStateFeature();
    return state && isSuite(suite) && state->isEDPMAcquired(suite);
}

unsigned short CResourceAcquisitions::getAcquiredEDPMCount(SuiteIDType suite) const {
    CFrFeatureSysState* state = mMgr.getSysStateFeature();
    return state && isSuite(suite) ? state->getAcquiredEDPMCount(suite) : 0;
}

bool CResourceAcquisitions::canEDPMbeAcquired(SuiteIDType suite) const {
    if (!isSuite(suite))
        return false;
    CSystemConfig* config = mMgr.getSysConfigPtr();
    switch (config ? config->getEDPMAcquisitionMode() : 0) {
        case 1:
            return !isEDPMAcquired(suite == kSuite1 ? kSuite2 : kSuite1);
        case 2:
            return true;
        default:
            return false;
    }
}

void CResourceAcquisitions::acquireCamerasAndTransformEngines(SuiteIDType suite) {
    if (!isSuite(suite))
        return;
    if (CSysContainer* container = mMgr.getSysContainer()) {
        if (CCameraBag* cameras = container->getCameraBag())
            cameras->acquireCameras(suite);
    }
    mpDPMPools->acquireNiDPM(
        suite,
        static_cast<unsigned short>(mpDPMPools->getIDPMsAcquired(suite) + mpDPMPools->getFree()));
    setAcquiredTE(suite);
}

void CResourceAcquisitions::releaseCamerasAndTransformEngines(SuiteIDType suite) {
    if (!isSuite(suite))
        return;
    if (CSysContainer* container = mMgr.getSysContainer()) {
        if (CCameraBag* cameras = container->getCameraBag())
            cameras->releaseCameras(suite);
    }
    mpDPMPools->acquireNiDPM(suite, 0);
    mpDPMPools->acquireNeDPM(suite, 0);
    setAcquiredTE(suite);
}

bool CResourceAcquisitions::setTEPoolSize(SuiteIDType suite, unsigned short size) {
    if (!isSuite(suite))
        return false;
    mpDPMPools->acquireNiDPM(suite, size);
    setAcquiredTE(suite);
    return true;
}

bool CResourceAcquisitions::setEDPMPoolSize(SuiteIDType suite, unsigned short size) {
    if (!isSuite(suite))
        return false;
    mpDPMPools->acquireNeDPM(suite, size);
    setAcquiredTE(suite);
    return true;
}
