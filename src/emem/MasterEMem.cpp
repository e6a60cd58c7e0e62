/*
 * Runs the suite-wide E-MEM: it builds the levels and their enables, keeps the list of sublevels
 * that belong to the suite, and answers panel sets, names-list edits and dirty marks. A sublevel
 * may register before its suite has a master or levels. The static entry records it in the
 * switcher's registry, and a master without levels holds it in a list until createLevels joins it.
 * Passes start from the enables: they walk the enabled levels and then those levels' sublevels.
 * The command mutex guards the sublevel list, the level build and panel sets, while the names list
 * has its own lock. The constructor's order matters, and the destructor detaches outside users
 * before it takes levels and enables apart.
 */
#include "emem/MasterEMem.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdio>

#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/ObjMap.h"
#include "config/EMemSublevelToLevelMap.h"
#include "config/SuiteProfile.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemFrameIF.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemEngine.h"
#include "emem/MasterEMemFrameTier.h"
#include "ids/PidMap.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsB.h"
#include "runtime/ReportLine.h"

namespace {

// One slot for suite 0 and one for suite 1, null while that suite has no master. The slots are
// atomic because lookups can come from threads other than the one that builds or destroys a
// master.
std::atomic<CFrFeatureMasterEMem*> gMasters[2];

// Maps a suite to its slot in gMasters: 0 and 1 map to themselves, and anything else, such as
// suite 3, gives -1. Callers must test for -1 before indexing.
int suiteIndex(SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    return (s == 0 || s == 1) ? s : -1;
}

// Asks the suite's own master, so a sublevel built before its master finds
// it all the same.
class CSuiteAssignServices : public CSublevelAssignServicesIF {
public:
    // The master is looked up on every call and not kept, so the answer follows a master that
    // comes or goes. Without one there is no level.
    CEMemSublevelLevelIF* getEMemLevel(const CDeviceID& did, SuiteIDType suite) override {
        CFrFeatureMasterEMem* m = CFrFeatureMasterEMem::getMaster(suite);
        return m ? m->getLevelForDevice(did) : nullptr;
    }
    eSublevelAssociationState getAssociationState(const CDeviceID& did,
                                                  SuiteIDType suite) override {
        // With no master for the suite the device counts as not assigned, the same answer
        // getAssociationState gives for a master without a profile.
        CFrFeatureMasterEMem* m = CFrFeatureMasterEMem::getMaster(suite);
        return m ? m->getAssociationState(did) : kSublevelNotAssigned;
    }
};

CCPIDMgrIF& chooseCPIDMgr(CCPIDMgrIF* given) {
    if (given)
        return *given;
    // Without a resource manager the lever arms still need a home.
    static CCPIDParamRegistry spare;
    // One function-local registry is shared by all masters built without a manager, and it lives
    // until the program ends.
    return spare;
}

// The names list makes its items from the factory's prototype: register it
// whatever the start-up order.
void registerNamesPrototype() {
    // The static initialiser runs the lambda once per process, even if two masters are built at
    // the same time, so the prototype is offered to the factory a single time.
    static const bool done = [] {
        CListItem* names = new CListItemEMEMNames();
        // A result of 1 means the prototype was not taken over, so it is deleted here. On any
        // other result it must stay alive for the factory.
        if (CListItemFactory::getInstance()->registerListItem(*names) == 1)
            delete names;
        return true;
    }();
    (void)done;
}

// Both enable sets carry this portal ID, and it is part of the device ID under which each sublevel
// enable is registered, so the two uses have to agree.
constexpr eEMemPortals kMasterPortalID = static_cast<eEMemPortals>(6);

// The sublevel enables the master offers, in the order it makes them: type,
// first instance, count and the name in the tags.
struct sSublevelEnableRow {
    int mType;
    // The instance ID of the row's first enable; the rest count up from it. The SSOut row starts
    // at 1 with a count of 20, so its IDs are 1 to 20, while Aux starts at 0 and runs to 95.
    unsigned short mFirst;
    unsigned short mCount;
    const char* mName;
};

// The types here run from 0 to 14 and so stay clear of the M/E blocks, whose types begin at 128.
constexpr sSublevelEnableRow kSuiteSublevelEnables[] = {
    {0, 0, 96, "Aux"},  {1, 0, 32, "Gpi"},   {2, 0, 24, "PBus"},  {3, 1, 20, "SSOut"},
    {4, 1, 42, "Dev"},  {8, 0, 1, "RMem"},   {6, 0, 2, "Dve"},    {14, 0, 1, "Buslnk"},
    {9, 0, 1, "MDef"},  {10, 0, 1, "SDef"},  {11, 0, 4, "Trig"},  {5, 0, 2, "Bkgd"},
    {7, 0, 1, "Macro"}, {12, 0, 1, "Cue"},   {13, 0, 1, "Cam"},
};

// One M/E block: the type is the block's base plus the offset; the names
// follow the block's "MEn" prefix.
constexpr sSublevelEnableRow kMEBlockSublevelEnables[] = {
    {0, 0, 1, "PB"},      {1, 0, 3, "BK"},      {2, 0, 2, "P"},     {8, 0, 2, "X"},
    {4, 0, 4, "W"},       {5, 0, 6, "K"},       {3, 0, 2, "Tr"},    {11, 0, 6, "DW"},
    {9, 0, 6, "2DDPMK"},  {10, 0, 4, "2DDPMB"}, {12, 0, 2, "UB"},   {13, 0, 2, "2DPMGL"},
    {7, 0, 10, "iDPM"},
};
// The bases lie 16 apart, so a block's offsets must stay below 16. The largest offset in use is
// 13, which puts the first block's top type at 141, below the next base of 144, and the last
// block's at 205, below the external DPM's 208.
constexpr int kMEBlockBases[] = {128, 144, 160, 176, 192};

constexpr sSublevelEnableRow kEDPMSublevelEnables[] = {
    {208, 0, 1, "DPM_PB"},     {210, 0, 2, "DPM_P"},      {217, 0, 2, "DPM_X"},
    {216, 0, 4, "DPM_W"},      {213, 0, 6, "DPM_K"},      {212, 4, 2, "DPM_K"},
    {211, 0, 2, "DPM_Tr"},     {220, 0, 6, "DPM_DW"},     {218, 0, 6, "DPM_2DDPMK"},
    {222, 0, 2, "DPM_2DPMGL"}, {215, 0, 6, "DPM_iDPM"},
};

}  // namespace

// ---- The enables' link to the master

CEMemLevel* CMasterEMemEnablesLink::lookupLevel(eEMemLevels level) {
    return mMaster.getLevelObject(level);
}
void CMasterEMemEnablesLink::updateDelegation(eEMemLevels level, bool on) {
    mMaster.updateDelegation(level, on);
}
// Copies the level's register number into the master's current register. A level that does not
// exist leaves the current register as it was.
void CMasterEMemEnablesLink::changeRegister(eEMemLevels level) {
    if (CEMemLevel* l = mMaster.getLevelObject(level))
        mMaster.curRegNumParam() = static_cast<unsigned short>(l->getRegNum().getRegister());
}
void CMasterEMemEnablesLink::allowUpdateStatus(bool allow) {
    mMaster.allowUpdateStatus(allow);
}
void CMasterEMemEnablesLink::updateStatus() {
    mMaster.updateStatus();
}
void CMasterEMemEnablesLink::updateSublevelEnableStatus(eEMemSublevelType type, unsigned short id,
                                                        bool on) {
    mMaster.updateSublevelEnableStatus(type, id, on);
}
void CMasterEMemEnablesLink::updateSublevelRecalledStatus(CEMemSublevel& sublevel, bool on) {
    mMaster.updateSublevelRecalledStatus(sublevel, on);
}

CMasterEMemEnablesHolder::CMasterEMemEnablesHolder(CFrFeatureMasterEMem& master, CDeviceID did,
                                                   SuiteIDType suite, CAppObj* owner,
                                                   ObjMap* map)
    : mEnablesLink(master, did, suite, owner),
      mpLevelEnables(new CMasterEMemEnables(mEnablesLink, "MasterEMem", map)) {}

// ---- Construction and destruction

CDeviceID CFrFeatureMasterEMem::masterDeviceID() {
    return CDeviceID(static_cast<eEMemLevel>(1));
}

// The portal base takes *mpLevelEnables, so the enables holder must be built before it. Bases are
// built in the order the class declares them, whatever this list says, so keep the holder ahead of
// the portal there.
CFrFeatureMasterEMem::CFrFeatureMasterEMem(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                           CSuiteProfile* profile, CCPIDMgrIF* cpidMgr)
    : CMasterEMemFeaturePart(did, suite, kSurfaceA),
      CMasterEMemEnablesHolder(*this, did, suite, static_cast<CFeatureBase*>(this), map),
      CEMemPortal(this, *mpLevelEnables, did, suite, map, chooseCPIDMgr(cpidMgr),
                  kMasterPortalID),
      CEMemFeatureDiskOpsIF(this, did, "MasterEmemLevel"),
      mAutoRecall(5015, CBoolean(true), ""),
      mModeLearned(5021, kCPLWritable, 0, 0, 1, nullptr),
      mNextRegister(0, "Seq_Next_Register", CEMemRegisterID::kUnspecified),
      mSeqDelay(0, kCPLWritable, 0.0f, -FLT_MAX, FLT_MAX),
      mSeqLearned(5033, kCPLReadOnly, false),
      mEffDisLearned(5032, kCPLReadOnly, false),
      mCurrEffDisRate(5022, kCPLReadOnly, 1.0f, FLT_EPSILON, 1800.0f),
      mEffDisRateDefault(5023, kCPLReadOnly, 1.0f, -FLT_MAX, FLT_MAX, 0.0f, ""),
      mRegLock(curRegNumParam(), 0, false),
      mDiskLoad(5018, kCPLReadOnly, 1, -32768, 32767, ""),
      mIndependentRun(5913, CBoolean(false), ""),
      mRegDiff(5019, kCPLReadOnly, CBoolean(false), ""),
      mAutoRun(5006, CBoolean(false), ""),
      mSequencer(*this, kEMemLevelNoLevel),
      mpMap(map),
      mpProfile(profile),
      mpPrefs(profile ? &profile->getEMemLevelGroups() : nullptr) {
    mClassName = "CFrFeatureMasterEMem";
    mDisplayName = "Master E-MEM";
    mSeqDelay.getTag() = "Seq_Delay";
    mSeqLearned.getTag() = "SeqLrn";
    mEffDisLearned.getTag() = "Efx_Disolve_On";
    mCurrEffDisRate.getTag() = "Disolve_Rate";
    mRegLock.getTag() = "Reg_Locked";
    mModeLearned.getTag() = "EMemModeLearnedInRegister";
    // This parameter is registered here and not in registerParams, but unregisterParams removes it
    // with the others, under 5033.
    if (mpMap)
        mpMap->registerParamRef(did, &mSeqLearned, this);
    mMasterEmpty.set();
    mpLevelEnables->setPortalID(kMasterPortalID, suite);
    mpSublevelEnables.reset(new CSublevelEnables(
        mEnablesLink, CDeviceID(kMasterPortalID, kSublevelNoRole, 0), "Sublevel Enables", mpMap));
    mpSublevelEnables->setPortalID(kMasterPortalID, suite);

    const std::string suiteName = CDeviceID::display(did, suite);
    // The mutex must exist before the master is put in gMasters, because a sublevel that registers
    // from then on locks it at once.
    mpCmdMutex.reset(new CSyncMutex(false, ("EMEMCmdMutex" + suiteName).c_str()));
    if (!mpCmdMutex->getHandle())
        std::printf("Master E-MEM: cannot create cmd mutex!\n");
    // The timeline's console steps move the cursors the commands move.
    getMasterTimeline().setConsoleLock(mpCmdMutex.get());
    mpWaitEvent.reset(new CSyncEvent(false, false, ("EMEMCmdWaitEvent" + suiteName).c_str()));
    if (!mpWaitEvent->getHandle())
        std::printf("Master E-MEM: cannot create wait event!\n");

    // The parameters enter the map before the levels are made, and each level and sublevel enable
    // registers itself later, as it is created.
    registerParams();
    const int i = suiteIndex(suite);
    // From here getMaster finds this object although it has no levels yet. A sublevel that
    // registers in between goes on the suite's list and is joined when createLevels runs.
    if (i >= 0)
        gMasters[i] = this;
    // Its registers are part of its suite profile's section.
    if (profile) {
        // The callbacks capture this, so the returned subscriptions are kept as members and the
        // destructor resets them before the state they save and load is torn down.
        mProfileSave = profile->ememSaveNotice().subscribe([this](XMLNode& n) { doSave(n); });
        mProfileLoad = profile->ememLoadNotice().subscribe([this](XMLNode& n) { doLoad(n); });
    }

    // Before the levels, which hand their define status to it.
    CDefEMemSublevelsStateMachine::createDefEMemStateMachine(suite);
    // The registry made here is the one createLevels looks up. Without it that method reports an
    // error and builds no levels.
    if (CSuiteRegistry* registry = CSuiteRegistry::createSuiteRegistry(suite))
        registry->setMasterPortal(this);
    assignMasterEMemResources(mpSublevelEnables.get());
    // Built with the master, so that IOC-ready, which runs on the start-up
    // thread while the frame comes up, only has sublevels to join.
    createLevels();
    giveLevelsFilesIF();
    // Needs mpSublevelEnables, which receives each enable that this call makes.
    createAllSubLevelEnables();
    updateNextAvailableRegister();
    updateRunStatus(false);
    fillNamesList();
    for (int m = 0; m < 5; ++m)
        joinLevelEnables(static_cast<eLogicalMEId>(m));
    // The timeline gets its pointers to this master last, once the levels, enables and names list
    // are in place. The destructor sets both back to null near its start.
    getMasterTimeline().setEditPortal(&getTimelineEditPortal());
    getMasterTimeline().setEditMaster(this);
}

void CFrFeatureMasterEMem::registerParams() {
    if (!mpMap)
        return;
    const CDeviceID did = getDevice();
    CParam* params[] = {&mAutoRun,       &mAutoRecall,      &regNameParam(),
                        &regCommentParam(), &mDiskLoad,     &mIndependentRun,
                        &mRegDiff,       &mModeLearned,     &mEffDisLearned,
                        &mEffDisRateDefault};
    // Entered by pointer under the master's own device ID. Without a map the constructor goes on
    // and the parameters are simply not reachable through one.
    for (CParam* p : params)
        mpMap->registerParamRef(did, p, this);
    mpMap->regEventObjRef(did.getID(), this);
    namesList().setOwner(this);
    mpMap->registerList(&namesList(), this);
    mpMap->registerMailBoxAppRef(did.getID(), this);
}

// Takes the parameters out by ID where registerParams put them in by pointer, so a parameter added
// there needs its ID in this list. Level and sublevel enables are not covered, as they sit under
// device IDs of their own and the destructor removes them one by one.
void CFrFeatureMasterEMem::unregisterParams() {
    if (!mpMap)
        return;
    const CDeviceID did = getDevice();
    const unsigned short pids[] = {5006, 5015, 5008, 5009, 5018, 5913, 5019, 5021, 5023, 5033};
    for (unsigned short pid : pids)
        mpMap->unregisterAppObjRef(pid, did);
    mpMap->unregEventObjRef(did.getID());
    mpMap->unregisterList(&namesList());
    mpMap->unregisterMailBoxAppRef(did.getID());
}

// Goes from the outside in: field operation, the timeline, the global slot and the profile
// callbacks stop first, then sublevels leave their levels, then the enables go, and the levels
// last. Moving the levels ahead of the sublevels would leave sublevels attached to levels that are
// gone.
CFrFeatureMasterEMem::~CFrFeatureMasterEMem() {
    // No recall and no level tick reaches the master once it goes.
    stopFieldOperation();
    getMasterTimeline().setEditPortal(nullptr);
    getMasterTimeline().setEditMaster(nullptr);
    const int i = suiteIndex(getFeatureSuiteID());
    // The slot is cleared only if it still holds this object, so a master that has since taken the
    // slot stays reachable.
    if (i >= 0 && gMasters[i] == this)
        gMasters[i] = nullptr;
    mProfileSave.reset();
    mProfileLoad.reset();
    unregisterParams();
    {
        CSyncLock hold(*mpCmdMutex);
        // The list does not own its sublevels. They are detached from their levels here and not
        // deleted, since their features may outlive the master.
        for (CEMemSublevel* s : mSuiteSublevels)
            s->unregisterFromLevel();
        mSuiteSublevels.clear();
    }
    // The level enables, each removed from its map before it goes.
    for (auto& e : mLevelEnableParams) {
        const eEMemLevels level = e->getLevelID();
        if (mpMap)
            mpMap->unregisterAppObjRef(kPidEnableGroup, CEMemLevel::levelDeviceID(level));
        // The enables set was given a reference to this parameter, so the entry has to go before
        // the vector that owns the parameter is cleared below.
        mpLevelEnables->removeLevel(mpLevelEnables->generateKey(level));
    }
    mLevelEnableParams.clear();
    // Walked by index because mSublevelEnableDids runs parallel to mSublevelEnableParams: entry n
    // of one is the device ID that entry n of the other was registered under.
    for (size_t n = 0; n < mSublevelEnableParams.size(); ++n) {
        CEnableSublevelParamBool& e = *mSublevelEnableParams[n];
        if (mpMap)
            mpMap->unregisterAppObjRef(kPidEnableGroup, mSublevelEnableDids[n]);
        mpSublevelEnables->removeLevel(
            mpSublevelEnables->generateKey(e.getSublevelType(), e.getSublevelID()));
    }
    mSublevelEnableParams.clear();
    removeAllLevels();
    CSuiteRegistry* registry = CSuiteRegistry::getSuiteRegistry(getFeatureSuiteID());
    // The registry's levels are deleted only while this master is still its portal. The portal has
    // already dropped its own entries through removeAllLevels, so it keeps none that point to a
    // deleted level.
    if (registry && registry->getMasterPortal() == this) {
        registry->deleteAllLevels(getFeatureSuiteID());
        registry->setMasterPortal(nullptr);
    }
    assignMasterEMemResources(nullptr);
    // The group part outlives this part: it must not reach back into it.
    mpMaster = nullptr;
}

CFrFeatureMasterEMem* CFrFeatureMasterEMem::getMaster(SuiteIDType suite) {
    const int i = suiteIndex(suite);
    // The load is atomic, but the pointer gives the caller no hold on the master: it must not be
    // used once that master is being destroyed.
    return i >= 0 ? gMasters[i].load() : nullptr;
}

bool CFrFeatureMasterEMem::registerSublevel(CEMemSublevel& sublevel, SuiteIDType suite) {
    // A sublevel that is a feature of its own enters the switcher's
    // registry under its device ID, whether or not its master is up yet.
    CSublevelRegistry* registry = CSublevelRegistry::getSwitcherRegistry();
    if (auto* feature = dynamic_cast<CFeatureBase*>(&sublevel); registry && feature)
        registry->enterEMemSublevel(sublevel, feature->getDevice().getID(), suite);
    CFrFeatureMasterEMem* m = getMaster(suite);
    // False means that the suite has no master or that the sublevel was already listed. The entry
    // made in the switcher's registry above stays in either case.
    return m && m->registerSublevelToSuite(&sublevel);
}

CSublevelAssignServicesIF& CFrFeatureMasterEMem::getAssignServices() {
    static CSuiteAssignServices services;
    return services;
}

// ---- Levels and their enables

void CFrFeatureMasterEMem::createLevels() {
    // The lock is held from the built check to the last join. A sublevel that registers at the
    // same time is therefore either on the list already and joined here, or sees mLevelsBuilt set
    // and is joined by its own registration, but not both.
    CSyncLock hold(*mpCmdMutex);
    if (mLevelsBuilt)
        return;
    CSuiteRegistry* registry = CSuiteRegistry::getSuiteRegistry(getFeatureSuiteID());
    if (!registry) {
        reportLine(kReportError, "ERROR: Master E-MEM: suite %d has no registry for its levels\n",
                   static_cast<int>(getFeatureSuiteID()));
        // mLevelsBuilt stays false, so sublevels go on being listed without being joined, and a
        // later call may try again.
        return;
    }
    for (int l = 0; l < kLevels; ++l) {
        const eEMemLevels level = static_cast<eEMemLevels>(l);
        // Each level is entered in the suite registry and in this portal. The enable made with it
        // is what the passes test before they touch the level.
        auto* made = new CEMemEnableLevel(*this, level, CEMemLevel::levelDeviceID(level),
                                          getFeatureSuiteID(), mpMap);
        made->setDefinitionTarget(&getDefinitionTarget());
        made->setKfPortal(&asLevelKfPortal());
        registry->registerLevel(made);
        addLevel(made);
        createLevelEnable(level);
    }
    mLevelsBuilt = true;
    for (CEMemSublevel* s : mSuiteSublevels)
        joinLevel(s);
}

// All level enables share one parameter ID, so the level's device ID is what tells them apart in
// the map. The tag counts from 1: level 0 gets the suffix _1.
void CFrFeatureMasterEMem::createLevelEnable(eEMemLevels level) {
    auto* enable = new CEnableGrpParamBool(*mpLevelEnables, level, kPidEnableGroup, false);
    mLevelEnableParams.emplace_back(enable);
    enable->getTag() =
        CPidMap::getMapString(static_cast<PIDType>(kPidEnableGroup)) + "_" + std::to_string(static_cast<int>(level) + 1);
    if (mpMap)
        mpMap->registerAppObjRef(CEMemLevel::levelDeviceID(level), enable, this);
    mpLevelEnables->addLevel(level, *enable);
}

// Makes count enables with IDs from first upwards. The tag suffix counts from 1 whatever the first
// ID is: Aux instance 0 is tagged Aux_1, and SSOut instance 1 is tagged SSOut_1. Tags therefore
// cannot be read back as instance IDs.
void CFrFeatureMasterEMem::createSubLevelEnables(eEMemSublevelType type, unsigned short first,
                                                 unsigned short count, CSublevelEnables* enables,
                                                 const char* name) {
    const std::string prefix = CPidMap::getMapString(static_cast<PIDType>(kPidEnableGroup)) + "_" + name + "_";
    for (unsigned short i = 0; i < count; ++i) {
        const unsigned short id = static_cast<unsigned short>(first + i);
        auto* enable = new CEnableSublevelParamBool(*enables, type, id, kPidEnableGroup, true);
        mSublevelEnableParams.emplace_back(enable);
        enable->getTag() = prefix + std::to_string(i + 1);
        const CDeviceID did(kMasterPortalID, type, id);
        // Pushed in step with the enable above, map or no map, so that the destructor can pair the
        // two vectors by index.
        mSublevelEnableDids.push_back(did);
        if (mpMap)
            mpMap->registerAppObjRef(did, enable, this);
        enables->addLevel(type, id, *enable);
    }
}

void CFrFeatureMasterEMem::createAllSubLevelEnables() {
    CSublevelEnables* enables = mpSublevelEnables.get();
    for (const sSublevelEnableRow& r : kSuiteSublevelEnables)
        createSubLevelEnables(static_cast<eEMemSublevelType>(r.mType), r.mFirst, r.mCount,
                              enables, r.mName);
    // Type and name are both built per block. For b = 1 the base is 144 and the prefix ME2, so the
    // X row with offset 8 gives type 152, IDs 0 and 1, and tags ending in ME2X_1 and ME2X_2.
    for (size_t b = 0; b < sizeof kMEBlockBases / sizeof kMEBlockBases[0]; ++b) {
        const std::string me = "ME" + std::to_string(b + 1);
        for (const sSublevelEnableRow& r : kMEBlockSublevelEnables)
            createSubLevelEnables(static_cast<eEMemSublevelType>(kMEBlockBases[b] + r.mType),
                                  r.mFirst, r.mCount, enables, (me + r.mName).c_str());
    }
    for (const sSublevelEnableRow& r : kEDPMSublevelEnables)
        createSubLevelEnables(static_cast<eEMemSublevelType>(r.mType), r.mFirst, r.mCount,
                              enables, r.mName);
}

// The portal's own pass runs first, then the sublevels that sit on each enabled level. The return
// value is that of the portal's pass alone.
int CFrFeatureMasterEMem::iterateEnabledSublevels(CEMemEnables& enables) {
    const int n = CEMemPortal::iterateEnabledSublevels(enables);
    for (auto& e : enables.walk()) {
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        const eEMemLevels level = CEMemEnables::translateKey(e.first);
        CEMemGroupLevelIF* g = lookup(level);
        CEMemLevel* l = getLevelObject(level);
        // An enabled level is still passed over when it has no level object or when its group
        // entry does not accept this set of enables.
        if (g && l && g->isOkToProcess(enables))
            CEMemLevelMasterIF::iterateEnabledSublevels(*l);
    }
    return n;
}

int CFrFeatureMasterEMem::iterateDelegatedSublevels(CEMemEnables& enables) {
    const int n = CEMemPortal::iterateDelegatedSublevels(enables);
    for (auto& e : enables.walk()) {
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        CEMemLevel* l = getLevelObject(CEMemEnables::translateKey(e.first));
        if (l && l->isDelegated())
            l->forEachSublevel([](CEMemSublevel& s) {
                // Delegation is tested twice: the level must be delegated, and so must the
                // sublevel on it. A sublevel that is not delegated is left alone even on a
                // delegated level.
                if (s.isDelegated())
                    s.doEnabledOperation();
            });
    }
    return n;
}

// Null when the portal does not know the level, and callers rely on that instead of checking the
// level number first.
CEMemLevel* CFrFeatureMasterEMem::getLevelObject(eEMemLevels level) const {
    CEMemMapLevelIF* l = lookupLevel(level);
    return l ? l->getLevel() : nullptr;
}

CEnableGrpParamBool* CFrFeatureMasterEMem::getLevelEnableParam(eEMemLevels level) const {
    for (const auto& e : mLevelEnableParams)
        if (e->getLevelID() == level)
            return e.get();
    return nullptr;
}

CEMemLevel* CFrFeatureMasterEMem::getLevelForDevice(const CDeviceID& did) const {
    if (!mpPrefs)
        return nullptr;
    // The suite preferences decide which level a device belongs to. A stored level that this
    // portal does not have gives null, as does a master built without a profile.
    return getLevelObject(static_cast<eEMemLevels>(mpPrefs->getLevelID(did)));
}

eSublevelAssociationState CFrFeatureMasterEMem::getAssociationState(const CDeviceID& did) const {
    if (!mpPrefs)
        return kSublevelNotAssigned;
    return static_cast<eSublevelAssociationState>(mpPrefs->getSubLevelAssociationState(did));
}

bool CFrFeatureMasterEMem::isLevelEnabled(eEMemLevels level) {
    // The existence test comes first, so a value such as kEMemLevelNoLevel should be filtered by
    // it before the enables are asked.
    return CEMemLevelInfo::exists(level) && mpLevelEnables->isEnabled(level);
}

void CFrFeatureMasterEMem::updateLevelEnabled(eEMemLevels level, bool on) {
    if (CEMemLevelInfo::exists(level))
        mpLevelEnables->updateEnabled(level, on);
}

// ---- Sublevels

void CFrFeatureMasterEMem::joinLevel(CEMemSublevel* s) {
    s->registerToLevel(getFeatureSuiteID());
}

// Null and duplicates are refused, so a sublevel is on the list once at most and a single
// unregister takes it off completely.
bool CFrFeatureMasterEMem::registerSublevelToSuite(CEMemSublevel* sublevel) {
    if (!sublevel)
        return false;
    CSyncLock hold(*mpCmdMutex);
    if (std::find(mSuiteSublevels.begin(), mSuiteSublevels.end(), sublevel) !=
        mSuiteSublevels.end())
        return false;
    mSuiteSublevels.push_back(sublevel);
    if (CSublevelRegistry* registry = CSublevelRegistry::getSwitcherRegistry())
        registry->assignEMemSublevel(*sublevel, true);
    // Before the levels exist the sublevel is only listed; createLevels joins it later.
    if (mLevelsBuilt)
        joinLevel(sublevel);
    return true;
}

bool CFrFeatureMasterEMem::registerSublevelToSuite(CPortalSublevelIF* sublevel) {
    // The portal must accept the sublevel before the suite registry is asked. A refusal or a null
    // pointer ends here with the registry untouched.
    if (!sublevel || !assignSublevelToPortal(sublevel, mpCmdMutex.get()))
        return false;
    CSuiteRegistry* registry = CSuiteRegistry::getSuiteRegistry(getFeatureSuiteID());
    return registry &&
           registry->assignSublevelToSuite(sublevel->getDeviceID(), mpCmdMutex.get(),
                                           static_cast<eEMemPortals>(0));
}

void CFrFeatureMasterEMem::unregisterSublevelFromSuite(CEMemSublevel* sublevel) {
    CSyncLock hold(*mpCmdMutex);
    auto it = std::find(mSuiteSublevels.begin(), mSuiteSublevels.end(), sublevel);
    // A sublevel that is not on the list is left alone, so a second call for the same one does
    // nothing.
    if (it == mSuiteSublevels.end())
        return;
    mSuiteSublevels.erase(it);
    if (CSublevelRegistry* registry = CSublevelRegistry::getSwitcherRegistry())
        registry->assignEMemSublevel(*sublevel, false);
    sublevel->unregisterFromLevel();
}

CEMemSublevel* CFrFeatureMasterEMem::lookupSuiteSublevel(eEMemSublevelType type,
                                                         unsigned short id) {
    CSyncLock hold(*mpCmdMutex);
    for (CEMemSublevel* s : mSuiteSublevels)
        if (s->getType() == type && s->getID() == id)
            return s;
    return nullptr;
}

size_t CFrFeatureMasterEMem::getNumberOfSuiteSublevels() {
    CSyncLock hold(*mpCmdMutex);
    return mSuiteSublevels.size();
}

void CFrFeatureMasterEMem::updateSublevelToLevelAssignments(bool resync) {
    CSyncLock hold(*mpCmdMutex);
    for (CEMemSublevel* s : mSuiteSublevels) {
        // A resync makes each sublevel work out its association afresh. Otherwise only the level
        // pointers are refreshed, which has no meaning until the levels are built.
        if (resync)
            s->updateAssociationState(getFeatureSuiteID());
        else if (mLevelsBuilt)
            s->updateLevelPtr(getFeatureSuiteID());
    }
}

CParamBool* CFrFeatureMasterEMem::getSublevelEnablePtr(eEMemSublevelType type,
                                                       unsigned short id) {
    CSyncLock hold(*mpCmdMutex);
    // Indexing creates an empty entry for a new type and ID, which is filled on this first
    // request. The map owns the flag through a unique_ptr, so the returned pointer stays good
    // while other entries are added.
    std::unique_ptr<CParamBool>& p = mSublevelFlags[{static_cast<int>(type), id}];
    if (!p)
        p.reset(new CParamBool(kPidEnableGroup, true, ""));
    return p.get();
}

void CFrFeatureMasterEMem::updateSublevelEnable(eEMemSublevelType type, unsigned short id,
                                                bool on) {
    *getSublevelEnablePtr(type, id) = on;
    // A type and ID without an enable in the tables still keeps its flag, which the line above has
    // set; just the enables step is skipped.
    if (mpSublevelEnables->getEnableParam(type, id))
        mpSublevelEnables->updateEnabled(type, id, on);
    updateStatus();
}

void CFrFeatureMasterEMem::setSuitePrefNVDirty() {
    if (mpProfile)
        mpProfile->setNVDirty(true);
}

// ---- Register names list

void CFrFeatureMasterEMem::fillNamesList() {
    registerNamesPrototype();
    fillNameItems();
}

// Drops remembered item pointers that the list no longer holds, so that getNameItem does not hand
// out a removed item. Both callers hold the list's lock across the change and this sweep, which
// keeps others from seeing the stale pointers in between.
void CFrFeatureMasterEMem::refreshNameItems() {
    CParamList& list = namesList();
    for (uint32_t r = 0; r < kNameItems; ++r) {
        CListItemEMEMNames* item = getNameItem(CEMemRegisterID(r));
        if (item && list.find(item) == list.end())
            setNameItem(CEMemRegisterID(r), nullptr);
    }
}

bool CFrFeatureMasterEMem::setListInsert(CParamListBase* list, CpiSetList& msg) {
    if (!list || list->getListID() != kLIDEMEMNames)
        return false;
    const bool made = msg.getItemHandle() && list->insert(msg.getItemID(), msg.getItemHandle());
    // Runs even when the insert failed or the message had no item, so the register named by the
    // message is still marked dirty.
    updateNameComments(msg);
    return made;
}

bool CFrFeatureMasterEMem::setListRemove(CParamListBase* list, CpiSetList& msg) {
    if (!list || list->getListID() != kLIDEMEMNames)
        return false;
    {
        CParamListLock hold(*list);
        list->remove(msg.getItemID());
        refreshNameItems();
    }
    // Called after the inner block has released the list's lock, as in setListClear.
    updateNameComments(msg);
    return true;
}

bool CFrFeatureMasterEMem::setListClear(CParamListBase* list, CpiSetList& msg) {
    if (!list || list->getListID() != kLIDEMEMNames)
        return false;
    {
        CParamListLock hold(*list);
        list->clear();
        refreshNameItems();
    }
    updateNameComments(msg);
    return true;
}

bool CFrFeatureMasterEMem::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (!list || list->getListID() != kLIDEMEMNames)
        return false;
    auto* item = dynamic_cast<CListItemEMEMNames*>(msg.getItemHandle());
    if (item) {
        // The panel's number: only 0-1003 name a register with storage.
        const CEMemRegisterID reg(static_cast<uint32_t>(
            std::min<unsigned long>(item->getReg(), CEMemRegisterID::kUnspecified)));
        // Name and comment are stored only for a register that has storage and is valid. The list
        // item itself is modified either way.
        if (reg.hasSlot() && isRegValid(reg, true)) {
            setNameComment(reg, item->getName(), item->getComment());
            setRegDirty(reg, true);
        }
        CParamListLock hold(*list);
        list->modify(msg.getItemID(), item);
    }
    updateNameComments(msg);
    return true;
}

void CFrFeatureMasterEMem::updateNameComments(CpiSetList& msg) {
    eListIDType lid = static_cast<eListIDType>(0);
    const CEMemRegisterID reg = getSetListNameCommentRegister(msg, lid);
    // The list ID is filled in by the call above, which is why it starts at 0. Registers above 999
    // are not synchronised with the list, though the dirty mark below is still set for them.
    if (lid == kLIDEMEMNames && reg.getRegister() <= 999)
        syncNameCommentParamstoList(reg);
    setRegDirty(reg, true);
}

void CFrFeatureMasterEMem::clearNameInfo(const CEMemRegisterID& first,
                                         const CEMemRegisterID& last) {
    // The test in the loop relies on up-to-date empty marks, since the levels' contents may have
    // changed just before the names are cleared.
    recalculateEmptyRegisters();
    if (first.getRegister() > last.getRegister())
        return;
    // Only registers with a list item have a name to clear.
    const uint32_t end = std::min<uint32_t>(last.getRegister(), kNameItems - 1);
    bool changed = false;
    for (uint32_t r = first.getRegister(); r <= end; ++r) {
        const CEMemRegisterID reg(r);
        // A register that still holds data on some level keeps its name, and the loop goes on with
        // the next one.
        if (!isEmpty(reg)) {
            std::printf("clearNameInfo: reg : 0x%x Not empty - not cleared\n",
                        static_cast<unsigned>(r));
            continue;
        }
        // The compound assignment calls clearNameComment for each register, even after an earlier
        // one has changed. The list is then announced once at the end, and not at all if nothing
        // changed.
        changed |= clearNameComment(reg);
    }
    if (changed)
        namesList().listHasChanged();
}

// ---- Panel sets

short CFrFeatureMasterEMem::panelSet(CPISetData& msg, short (CAppObj::*set)(CPISetData&)) {
    CParam* param = mpMap ? mpMap->getAppParamObject(static_cast<unsigned short>(msg.getPID()),
                                                     msg.getDevice(), msg.getControlPointID())
                          : nullptr;
    // No map or no such parameter gives -1 as a short, without taking the mutex or updating the
    // status.
    if (!param)
        return static_cast<short>(0xFFFF);
    // The set and its status pass under the command mutex: the pass
    // rebuilds the timelines the suite's other command threads rebuild too.
    CSyncLock hold(*mpCmdMutex);
    const short result = (param->*set)(msg);
    // Runs whatever the set returned, and before the mutex is released.
    updateStatus();
    return result;
}

short CFrFeatureMasterEMem::setAbs(CPISetData& msg) { return panelSet(msg, &CAppObj::setAbs); }
short CFrFeatureMasterEMem::setRel(CPISetData& msg) { return panelSet(msg, &CAppObj::setRel); }
short CFrFeatureMasterEMem::setDetent(CPISetData& msg) {
    return panelSet(msg, &CAppObj::setDetent);
}
short CFrFeatureMasterEMem::setToFactoryDefault(CPISetData& msg) {
    return panelSet(msg, &CAppObj::setToFactoryDefault);
}
short CFrFeatureMasterEMem::setToggle(CPISetData& msg) {
    return panelSet(msg, &CAppObj::setToggle);
}

// ---- Dirty marks

void CFrFeatureMasterEMem::setRegDirty(const CEMemRegisterID& reg, bool dirty) {
    CEMemPortal::setRegDirty(reg, dirty);
    // Only a dirty mark reaches the names list. Clearing it, as after a save, leaves the item
    // valid because the register still exists.
    if (!dirty || !reg.hasSlot())
        return;
    CParamList& list = namesList();
    CParamListLock hold(list);
    CListItemEMEMNames* item = getNameItem(reg);
    // The list is announced only when the item reports a change, so marking the same register
    // dirty repeatedly does not resend the list.
    if (item && item->setRegisterValidity(true))
        list.listHasChanged();
}

void CFrFeatureMasterEMem::setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty) {
    // The external DPM's register list comes with its portal.
    CEMemPortal::setEdpmRegDirty(reg, dirty);
}

bool CFrFeatureMasterEMem::isRegDirtyForSave(const CEMemRegisterID& reg) const {
    // The cast is needed because getOwnDirtyBits is not const. The query only peeks at the mark
    // and leaves it set.
    return const_cast<CFrFeatureMasterEMem*>(this)->getOwnDirtyBits().peekRegDirty(reg);
}

void CFrFeatureMasterEMem::regSaveDone(const CEMemRegisterID& reg, bool succeeded) {
    // After a failed save the mark stays, so the register is still due for the next one.
    if (succeeded)
        getOwnDirtyBits().setRegDirty(reg, false);
}

// ---- Agent answers

bool CFrFeatureMasterEMem::isDominantField(unsigned short n) const {
    CEMemFrameIF* frame = CServiceRegistry::instance().find<CEMemFrameIF>();
    // Without a frame service every field counts as dominant, so a system that runs without a
    // frame still acts on its fields.
    return frame ? frame->isDominantFieldOK(n) : true;
}

void CFrFeatureMasterEMem::forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) {
    // Without a frame service the request is dropped, and the caller is not told.
    if (CEMemFrameIF* frame = CServiceRegistry::instance().find<CEMemFrameIF>())
        frame->forceFileLoad(type, suite, reg);
}

// To the frame's status display, through the system agent.
void CFrFeatureMasterEMem::setStatusMessage(const CDeviceID& sender, const std::string& text,
                                            long code) {
    CAgent* agent = CFeatureBase::getSysAgentPtr(static_cast<SuiteIDType>(3));
    // With no system agent there is nobody to deliver to, so the message is dropped.
    if (!agent)
        return;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(1);
    msg.setTargetDID(CDeviceID(static_cast<eSystemComponents>(2), static_cast<SuiteIDType>(0),
                               static_cast<eCopySwapObjID>(0)));
    msg.setSenderDID(sender);
    msg.setParamVal1(text);
    // The text travels as the first value and the code as the second, widened to long long because
    // the width of long depends on the platform.
    msg.setParamVal2(static_cast<long long>(code));
    agent->deliver(msg);
}
