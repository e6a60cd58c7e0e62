/*
 * Runs the source machines of one suite: it builds them with the panel managers and the pool,
 * opens and closes them, passes their status to the panels of both surfaces, and gangs them. Two
 * kinds of gang are kept. The suite gang is a bitmap with a primary, held here under
 * mSuiteGangMutex; a machine gang is held by the machines, each member naming its primary.
 * setupExtGang carries the first over to the second when a gang command is about to run. Releasing
 * a machine takes it out of gang and panels before its physical machine is let go.
 */
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"

#include <cstdio>
#include <cstdlib>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/Sources.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "frame/api/DDRControl/logicaldevice/FrFeatureSrcMachinePool.h"
#include "frame/api/DDRControl/logicaldevice/LogicalExternalSrcMachine.h"
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreChannel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/panelmgr/MachineControlMapper.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

// One entry per suite, not owned: a manager enters itself at the end of its constructor and its
// destructor removes it.
CLogicalMachineSuiteMgr* gSuites[2] = {nullptr, nullptr};

// Gives -1 for a suite that is neither of the two; callers test for it before using the result as
// an index.
int indexOf(SuiteIDType suite) {
    return suite == kSuite1 ? 0 : suite == kSuite2 ? 1 : -1;
}

CDeviceID managerDID() {
    return CDeviceID(static_cast<eMachineControlObjectType>(1));
}

}  // namespace

// The machines, the pool and the mailbox registration use surface A's map. Surface B's map goes
// only to the second panel manager.
CLogicalMachineSuiteMgr::CLogicalMachineSuiteMgr(ObjMap* surfaceAMap, ObjMap* surfaceBMap,
                                                 SuiteIDType suite)
    : CFeature(managerDID(), suite, "LogMachSuiteMgr", "", kSurfaceA),
      mpObjMap(surfaceAMap),
      mSuiteGang(0) {
    // The suite's number as a digit, so the console shows no control
    // character.
    mClassName = std::string("CLogicalMachineSuiteMgr_") + (suite == kSuite2 ? '2' : '1');
    // The position in this array is also cast to CtrlSurfaceIndex below, so the maps must stand in
    // the order of that enum.
    ObjMap* maps[kNumSurfaces] = {surfaceAMap, surfaceBMap};
    for (int s = 0; s < kNumSurfaces; ++s)
        mpPanelMgrs[s] = std::make_unique<CMachineControlPanelManager>(
            maps[s], suite, static_cast<CtrlSurfaceIndex>(s), *this);
    // External machines, then the clip store channels, then the image
    // store channels.
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        // Machine numbers start at 1 and the array at 0, so machine n is kept at n - 1 throughout.
        const CDeviceID did = CPhysicalSrcMachine::logicalDID(n);
        const eAcqisitionListSelector selector = CPhysicalSrcMachine::selectorOf(n);
        // The number alone decides the class: below the clip store range an external machine,
        // within it a clip store channel, above it an image store channel.
        if (n < CLogicalClipStoreChannel::kFirstMachine)
            mpMachines[n - 1] =
                std::make_unique<CLogicalExternalSrcMachine>(did, surfaceAMap, suite, selector);
        else if (n <= CLogicalClipStoreChannel::kLastMachine)
            mpMachines[n - 1] =
                std::make_unique<CLogicalClipStoreChannel>(did, surfaceAMap, suite, selector);
        else
            mpMachines[n - 1] =
                std::make_unique<CLogicalImageStoreChannel>(did, surfaceAMap, suite, selector);
    }
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(getDevice().getID(), this);
    // Last: the pool answers for the machines built above.
    mpPool = std::make_unique<CFrFeatureSrcMachinePool>(CFrFeatureSrcMachinePool::poolDID(), *this,
                                                        surfaceAMap, suite);
    // Entered last, so that forSuite does not hand out a manager whose machines and pool are still
    // to be built.
    setSuiteMachAgent(suite, this);
}

// Replaces the entry without deleting the manager that was there; a null manager empties it. An
// unknown suite changes nothing and returns false.
bool CLogicalMachineSuiteMgr::setSuiteMachAgent(SuiteIDType suite,
                                                CLogicalMachineSuiteMgr* manager) {
    const int i = indexOf(suite);
    if (i < 0)
        return false;
    gSuites[i] = manager;
    return true;
}

CLogicalMachineSuiteMgr::~CLogicalMachineSuiteMgr() {
    // Compares with this, so a manager entered later for the same suite keeps its place when the
    // older one goes.
    for (CLogicalMachineSuiteMgr*& entry : gSuites)
        if (entry == this)
            entry = nullptr;
    // The pool holds a reference to this manager and answers for its machines, so it goes while
    // they still exist.
    mpPool.reset();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

// The old subscriptions are dropped before the pointer changes, so they do not act on behalf of
// the new profile. Passing null only detaches.
void CLogicalMachineSuiteMgr::attachSuiteProfile(CSuiteProfile* profile) {
    mListSave.reset();
    mListLoad.reset();
    mDirtyTest.reset();
    mpProfile = profile;
    if (profile == nullptr)
        return;
    mListSave = profile->nvEventListSaveNotice().subscribe(
        [this](XMLNode& node) { saveEventLists(node); });
    mListLoad = profile->nvEventListLoadNotice().subscribe(
        [this](XMLNode& node) { loadEventLists(node); });
    // The notice has no return value; a changed list is answered by calling dataHasChanged on the
    // profile.
    mDirtyTest = profile->nvDirtyTestNotice().subscribe([this] {
        if (mpProfile && haveEventListsChanged())
            mpProfile->dataHasChanged();
    });
}

// A closed machine saves and loads its list too: the list is the
// operator's, kept while the machine is closed.
void CLogicalMachineSuiteMgr::saveEventLists(XMLNode& node) {
    for (unsigned short n = 0; n < kNumMachines; ++n) {
        CParamList& list = mpMachines[n]->getEventList();
        unsigned long count = 0;
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeNVSave);
        msg.setXmlNode(&node);
        {
            // The counter is read and the list saved under one lock, so the count belongs to
            // exactly what was written. An edit made after the lock ends moves the counter on and
            // shows up as a new change.
            CParamListLock lock(list);
            count = list.getChangeCounter();
            mpMachines[n]->processMsg(msg);
        }
        // A failed save leaves the old count in place, so the list still counts as changed.
        if (msg.isOperationSuccess())
            mStoredListCounts[n] = count;
    }
}

void CLogicalMachineSuiteMgr::loadEventLists(XMLNode& node) {
    for (unsigned short n = 0; n < kNumMachines; ++n) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeNVLoad);
        msg.setXmlNode(&node);
        mpMachines[n]->processMsg(msg);
        // Read after the load, so that changes made to the list by loading it are not taken for
        // edits by the operator.
        mStoredListCounts[n] = mpMachines[n]->getEventList().getChangeCounter();
    }
}

// Compares change counters and not the contents, so it is cheap enough for a test, and one
// differing machine settles it.
bool CLogicalMachineSuiteMgr::haveEventListsChanged() const {
    for (unsigned short n = 0; n < kNumMachines; ++n)
        if (mpMachines[n]->getEventList().getChangeCounter() != mStoredListCounts[n].load())
            return true;
    return false;
}

// Null for an unknown suite and for a suite whose manager does not exist, so callers have to test
// the result.
CLogicalMachineSuiteMgr* CLogicalMachineSuiteMgr::forSuite(SuiteIDType suite) {
    const int i = indexOf(suite);
    return i < 0 ? nullptr : gSuites[i];
}

// The menu must not be null here; unlike featureTests, this does not test for it.
void CLogicalMachineSuiteMgr::listMachines(CMenuCallbacks* menu) const {
    for (const auto& machine : mpMachines)
        machine->showMachine(menu);
    menu->writeString("\n");
}

namespace {

// The reply to "Select", up to four characters; "x" once the console has
// gone, so a menu loop ends.
std::string suiteMenuReply(CMenuCallbacks* menu) {
    // The size of 5 leaves room for four characters and the terminator.
    return console::reply(menu, "Select", 5);
}

}  // namespace

bool CLogicalMachineSuiteMgr::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    menu->writeString("\n");
    for (;;) {
        const std::string text = "\n" + getClassName() +
                                 "\n [1] Machine Control Panel 1      [2] Machine Control Panel 2\n"
                                 " [3] Logical Source Machine       [x] Exit (120)\n";
        menu->writeString(text.c_str());
        const std::string reply = suiteMenuReply(menu);
        if (reply[0] == 'x' || reply[0] == 'X')
            return true;
        // Text that is no number, or an empty reply, becomes 0, matches no choice and brings the
        // menu up again. Choices 1 and 2 map to surfaces 0 and 1.
        const int selection = std::atoi(reply.c_str());
        if (selection == 1 || selection == 2) {
            if (CMachineControlPanelManager* panel = getPanelManager(selection - 1))
                panel->featureTests(menu);
        } else if (selection == 3) {
            poolTests(menu);
        }
    }
}

bool CLogicalMachineSuiteMgr::poolTests(CMenuCallbacks* menu) {
    return mpPool->featureTests(menu);
}

// Looks at the bus row of each surface and compares machine numbers, so being shown on one surface
// is enough.
bool CLogicalMachineSuiteMgr::isSelectedSrcMachine(const CLogicalSrcMachine* machine) const {
    if (machine == nullptr)
        return false;
    for (const auto& panel : mpPanelMgrs) {
        const CMachineControlMapper* row =
            panel ? panel->getMapper(CMachineControlPanelManager::kBusMapper) : nullptr;
        if (row && row->getCurrentSrcMachineID() == machine->getMachineID())
            return true;
    }
    return false;
}

void CLogicalMachineSuiteMgr::clearCurrentSelection() {
    for (const auto& panel : mpPanelMgrs)
        if (panel)
            panel->clearCurrentSelection();
}

// The range check for the whole class: 0 and numbers above kNumMachines give null.
CLogicalSrcMachine* CLogicalMachineSuiteMgr::getLogicalSrcMachine(unsigned short machine) const {
    return machine >= 1 && machine <= kNumMachines ? mpMachines[machine - 1].get() : nullptr;
}

// Also false for a number out of range, so after a true answer the pointer from
// getLogicalSrcMachine can be used without a null test, as the gang loops below do.
bool CLogicalMachineSuiteMgr::isMachineAcquired(unsigned short machine) const {
    const CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    return logical && logical->isPhysicalMachineAcquired();
}

eIOCReturnType CLogicalMachineSuiteMgr::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeIOCReadySet:
            // The panels open on this message and not in the constructor.
            openPanelManagers();
            return kIOCSuccess;
        case kIOCOpTypeUpdateNotify: {
            // Every machine hears it; the answer is what they answered.
            eIOCReturnType result = kIOCSuccess;
            for (auto& machine : mpMachines) {
                const eIOCReturnType answer = machine->processMsg(msg);
                // Keeps the first answer that is not success and goes on. If machines 3 and 5 both
                // fail, the caller gets the answer of 3, and machine 6 still hears the message.
                if (answer != kIOCSuccess && result == kIOCSuccess)
                    result = answer;
            }
            return result;
        }
        default:
            return processCommonMsgs(msg);
    }
}

// A closed machine and an unknown number give the same answer, unsupported, and the machine's own
// setAbs is not reached.
short CLogicalMachineSuiteMgr::routeSetAbs(unsigned short machine, CPISetData& set) {
    CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    if (logical == nullptr || !logical->isPhysicalMachineAcquired())
        return kCPLSetUnsupported;
    return logical->setAbs(set);
}

void CLogicalMachineSuiteMgr::setLogicalSrcAcquired(unsigned short machine,
                                                    CPhysicalSrcMachine* physical) {
    CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    if (logical == nullptr)
        return;
    // A machine that is still attached is released in full first, so the gang, events and panel
    // rows of the old connection are cleared before the new physical machine comes in.
    if (logical->isAttached()) {
        setLogicalSrcReleased(machine);
        reportLine(kReportWarning, "WARNING: %s, machine ID = %u already acquired!\n",
                   mClassName.c_str(), static_cast<unsigned>(machine));
    }
    logical->attach(physical);
    // The source the machine feeds is in the suite and not ganged.
    resetSourceGangSelect(*logical);
}

// Source 0 means the machine feeds no source, so there is nothing to reset; without a system
// configuration the call does nothing.
void CLogicalMachineSuiteMgr::resetSourceGangSelect(const CLogicalSrcMachine& logical) {
    if (CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>())
        if (logical.getSrcID() != 0)
            config->resetGangSelectStatus(logical.getSrcID());
}

// The machine leaves the suite gang and the panels, its source is no longer
// in the suite, and it lets its physical machine go. No device lock is held
// across: the panels' locks are taken inside, and panels call machines with
// theirs held.
void CLogicalMachineSuiteMgr::setLogicalSrcReleased(unsigned short machine) {
    CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    if (logical == nullptr)
        return;
    const unsigned short source = logical->getSrcID();
    // A failed delivery is only reported. The release carries on, so the machine does not stay
    // attached because of it.
    if (source != 0)
        if (CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite))
            if (!CSourcesIOCServices(*agent).setNotInTheSuite(source))
                reportLine(kReportError,
                           "Error:CLogicalMachineSuiteMgr::setLogicalSrcReleased() failed to "
                           "deliver msg, eIOCReturnType = %d\n",
                           static_cast<int>(kIOCFail));
    // Has to come before detach: cleanUpDeviceParams returns at once for a machine that is not
    // attached, which would leave the machine in the gang and on the panels.
    cleanUpDeviceParams(machine);
    logical->updateTransportMode(0);
    logical->detach();
}

bool CLogicalMachineSuiteMgr::cleanUpDeviceParams(unsigned short machine) {
    CLogicalSrcMachine* logical = nullptr;
    {
        // Held just for the lookup and the attached test; the braces end it before the calls
        // below.
        std::lock_guard<std::recursive_mutex> guard(mDevMutex);
        logical = getLogicalSrcMachine(machine);
        if (logical == nullptr || !logical->isAttached())
            return true;
    }
    if (logical->inGang() || isInSuiteGang(machine))
        deleteDeviceFromGang(machine);
    logical->clearAllEvents();
    if (logical->getSrcID() != 0)
        updateMachineStatus(machine, kStatusXPort, 0);
    for (auto& manager : mpPanelMgrs)
        manager->cleanUpDeviceParams(machine);
    return true;
}

void CLogicalMachineSuiteMgr::updateMachineStatus(unsigned short machine, eMachineStatusKind kind,
                                                  unsigned long value) {
    for (auto& manager : mpPanelMgrs)
        manager->updateMachineStatus(machine, kind, value);
}

// The action runs with the device mutex held. The mutex is recursive, so the action may call back
// into methods here that take it again. The primary itself and closed members are left out.
void CLogicalMachineSuiteMgr::forEachGangMember(
    unsigned short primary, const std::function<void(CLogicalSrcMachine&)>& action) {
    std::lock_guard<std::recursive_mutex> guard(mDevMutex);
    for (auto& machine : mpMachines)
        if (machine->getMachineID() != primary && machine->getPrimaryGangDevice() == primary &&
            machine->isPhysicalMachineAcquired())
            action(*machine);
}

// A machine of the map, or its primary, already belongs to a machine gang.
bool CLogicalMachineSuiteMgr::isGangConflict(std::uint64_t map) const {
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        std::lock_guard<std::recursive_mutex> guard(mDevMutex);
        // Machine n is bit n - 1, so a map of binary 110 means machines 2 and 3. The 1 is widened
        // to 64 bits first, since shifting a plain int would fail for the high machine numbers.
        if (!(map & (std::uint64_t(1) << (n - 1))) || !isMachineAcquired(n))
            continue;
        // A primary holds the marker kGangPrimary instead of a number, so its own number is put
        // in. A member that names 7 leads to a test of machine 7, even if 7 is not in the map.
        unsigned short p = getLogicalSrcMachine(n)->getPrimaryGangDevice();
        if (p == CLogicalSrcMachine::kGangPrimary)
            p = n;
        // The range test comes first because a machine outside a gang has 0 here, for which there
        // is no machine to ask.
        if (p >= 1 && p <= kNumMachines && getLogicalSrcMachine(p)->isGangDevice())
            return true;
    }
    return false;
}

void CLogicalMachineSuiteMgr::insertServerGangEventToQ(unsigned short gangID, std::uint64_t map) {
    std::lock_guard<std::recursive_mutex> guard(mDevMutex);
    for (unsigned short n = 1; n <= kNumMachines; ++n)
        if ((map & (std::uint64_t(1) << (n - 1))) && isMachineAcquired(n))
            getLogicalSrcMachine(n)->insertServerGangEventToQ(gangID);
}

// Every acquired machine of the machine's gang but its primary leaves it.
void CLogicalMachineSuiteMgr::clearDevicesFromExtGang(unsigned short machine) {
    if (!isMachineAcquired(machine))
        return;
    // The machine given may be a member or the primary; either way the gang map is read from the
    // primary.
    unsigned short p = getLogicalSrcMachine(machine)->getPrimaryGangDevice();
    if (p == CLogicalSrcMachine::kGangPrimary)
        p = machine;
    if (p == 0 || p > kNumMachines)
        return;
    // Takes the primary's own bit out of a copy of the map. With primary 2 and machines 2, 3 and 4
    // ganged, binary 1110 becomes 1100 and 3 and 4 leave. Working on the copy keeps the loop
    // steady while members go.
    const std::uint64_t map =
        getLogicalSrcMachine(p)->getGangMap() & ~(std::uint64_t(1) << (p - 1));
    for (unsigned short n = 1; n <= kNumMachines; ++n)
        if ((map & (std::uint64_t(1) << (n - 1))) && isMachineAcquired(n))
            getLogicalSrcMachine(n)->setPrimaryGangDevice(0);
}

void CLogicalMachineSuiteMgr::doCueClip(unsigned short machine, unsigned short panel,
                                        unsigned short mapper) {
    if (panel >= kNumSurfaces || !isMachineAcquired(machine))
        return;
    getLogicalSrcMachine(machine)->setMachineControlMode(static_cast<unsigned short>(0));
    if (!mpPanelMgrs[panel]->isGangControl(mapper)) {
        getLogicalSrcMachine(machine)->doLoadOrCueClip();
        return;
    }
    // On a gang row the suite gang decides who takes part, and the machine argument no longer
    // matters. Closed members are passed over. Queuing it as one gang step keeps the members'
    // loads together.
    CLogicalSrcMachine::queueAsOneGangStep(getFeatureSuiteID(), [this] {
        for (unsigned short n = 1; n <= kNumMachines; ++n)
            if (isMachineAcquired(n) && isInSuiteGang(n))
                getLogicalSrcMachine(n)->doLoadOrCueClip();
    });
    // Brings the machine gang in line with the suite gang and enables it, so commands that follow
    // reach the same members.
    setupExtGang(getSuiteGangPrimary(), getSuiteGang(), true);
}

short CLogicalMachineSuiteMgr::setRecordEnableGanged(unsigned short machine, CPISetData& set,
                                                     unsigned short id) {
    std::lock_guard<std::recursive_mutex> guard(mDevMutex);
    if (!isMachineAcquired(machine))
        return kCPLSetUnsupported;
    const std::uint64_t map = getLogicalSrcMachine(machine)->getGangMap();
    short last = 0;
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        if (!(map & (std::uint64_t(1) << (n - 1))))
            continue;
        // Each member is tried even after one fails, and the last non-zero result is returned: 0,
        // 5, 0 gives 5. A caller cannot tell from it which machine failed.
        const short result = mpMachines[n - 1]->setRecordEnable(set, id);
        if (result != 0)
            last = result;
    }
    return last;
}

void CLogicalMachineSuiteMgr::setupForGangRecord(unsigned short machine,
                                                 const std::string& baseName,
                                                 unsigned long duration) {
    std::lock_guard<std::recursive_mutex> guard(mDevMutex);
    if (!isMachineAcquired(machine))
        return;
    const std::uint64_t map = getLogicalSrcMachine(machine)->getGangMap();
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        if (!(map & (std::uint64_t(1) << (n - 1))) || !isMachineAcquired(n))
            continue;
        char number[8];
        // The machine number keeps the members' clip names apart: base "News" becomes "News03" on
        // machine 3. Eight bytes hold the five digits an unsigned short can need, with the
        // terminator.
        std::snprintf(number, sizeof number, "%02u", static_cast<unsigned>(n));
        CLogicalSrcMachine& m = *mpMachines[n - 1];
        m.setupRecord(m.getNewClipFromClipList(baseName + number), duration);
    }
}

// Sets the bit and nothing more: the primary, the machine and the panels are not touched.
// addDeviceToGang does the complete join.
bool CLogicalMachineSuiteMgr::addToSuiteGang(unsigned short machine) {
    if (machine < 1 || machine > kNumMachines)
        return false;
    std::lock_guard<std::mutex> guard(mSuiteGangMutex);
    mSuiteGang |= std::uint64_t(1) << (machine - 1);
    return true;
}

bool CLogicalMachineSuiteMgr::removeFromSuiteGang(unsigned short machine) {
    if (machine < 1 || machine > kNumMachines)
        return false;
    std::lock_guard<std::mutex> guard(mSuiteGangMutex);
    mSuiteGang &= ~(std::uint64_t(1) << (machine - 1));
    // When the primary leaves, the lowest remaining number takes over: from 2, 5 and 9 with
    // primary 2, machine 5 becomes primary. An emptied gang ends with primary 0. If another member
    // leaves, the primary stays.
    if (mSuiteGangPrimary == machine) {
        mSuiteGangPrimary = 0;
        for (unsigned short n = 1; n <= kNumMachines; ++n)
            if (mSuiteGang & (std::uint64_t(1) << (n - 1))) {
                mSuiteGangPrimary = n;
                break;
            }
    }
    return true;
}

// Takes mSuiteGangMutex through getSuiteGang. That mutex is not recursive, so do not call this
// with it held.
bool CLogicalMachineSuiteMgr::isInSuiteGang(unsigned short machine) const {
    return machine >= 1 && machine <= kNumMachines &&
           (getSuiteGang() & (std::uint64_t(1) << (machine - 1))) != 0;
}

unsigned short CLogicalMachineSuiteMgr::getSuiteGangPrimary() const {
    std::lock_guard<std::mutex> guard(mSuiteGangMutex);
    return mSuiteGangPrimary;
}

void CLogicalMachineSuiteMgr::addDeviceToGang(unsigned short machine) {
    if (!isMachineAcquired(machine) || isInSuiteGang(machine))
        return;
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(mSuiteGangMutex);
        // The test for an empty gang and the setting of bit and primary share one lock, so two
        // machines joining at once cannot both become the first.
        first = mSuiteGang == 0;
        mSuiteGang |= std::uint64_t(1) << (machine - 1);
        if (first)
            mSuiteGangPrimary = machine;
    }
    getLogicalSrcMachine(machine)->setGang(true);
    // Only the first member turns the panels' gang state on; deleteDeviceFromGang turns it off
    // when the gang is empty.
    if (first)
        setGangActive(true);
    // Comes after the lock has ended, because repainting reads the suite gang and takes the same
    // mutex.
    repaintGang();
}

unsigned short CLogicalMachineSuiteMgr::updateGangStatus(unsigned short machine,
                                                         unsigned short status) {
    if (!isMachineAcquired(machine))
        return 0;
    // Status 2 joins the gang and other values leave it. The status is handed back as given, or 0
    // if the machine is not open.
    if (status == 2)
        addDeviceToGang(machine);
    else
        deleteDeviceFromGang(machine);
    return status;
}

void CLogicalMachineSuiteMgr::deleteDeviceFromGang(unsigned short machine) {
    if (!isInSuiteGang(machine))
        return;
    if (CLogicalSrcMachine* logical = getLogicalSrcMachine(machine)) {
        logical->setGang(false);
        resetSourceGangSelect(*logical);
    }
    const unsigned short oldPrimary = getSuiteGangPrimary();
    // Read before the removal, which may name a new primary; afterwards the old primary could no
    // longer be found from the gang.
    const bool wasEnabled =
        isMachineAcquired(oldPrimary) && getLogicalSrcMachine(oldPrimary)->isGangEnabled();
    removeFromSuiteGang(machine);
    // Once nobody is left, the panels' gang state goes off and the leaving machine's own machine
    // gang is dissolved.
    if (!isGangSet()) {
        setGangActive(false);
        clearGang(std::uint64_t(1) << (machine - 1));
    } else if (wasEnabled) {
        // The machine gang follows the suite gang without the machine.
        setupExtGang(getSuiteGangPrimary(), getSuiteGang(), true);
    }
    repaintGang();
}

void CLogicalMachineSuiteMgr::clearDevicesFromGang(std::uint64_t mask) {
    // Bits of the mask that are not in the gang are ignored: with machines 2, 3 and 4 ganged and a
    // mask for 3 and 7, just machine 3 is handled. The rest of the method uses this reduced map.
    const std::uint64_t gang = getSuiteGang() & mask;
    if (gang == 0)
        return;
    for (unsigned short n = 1; n <= kNumMachines; ++n)
        if (gang & (std::uint64_t(1) << (n - 1)))
            if (CLogicalSrcMachine* logical = getLogicalSrcMachine(n)) {
                logical->setGang(false);
                resetSourceGangSelect(*logical);
            }
    {
        std::lock_guard<std::mutex> guard(mSuiteGangMutex);
        mSuiteGang &= ~gang;
        if (mSuiteGang == 0)
            mSuiteGangPrimary = 0;
    }
    clearGang(gang);
    if (!isGangSet())
        setGangActive(false);
    repaintGang();
}

// Sent as an ordinary absolute set to both panel managers, the same way the ganged statuses are
// sent below.
void CLogicalMachineSuiteMgr::setGangActive(bool on) {
    CPISetData set(static_cast<PIDType>(kPIDGangActive),
                   CMachineControlPanelManager::managerDID().getID(), kCpl2Absolute, true);
    set.setVal(on);
    for (auto& manager : mpPanelMgrs)
        manager->setAbs(set);
}

// Every row with a machine shows it again, "GANG CONTROL" where the gang
// now owns it.
void CLogicalMachineSuiteMgr::repaintGang() {
    // Collects the machines on show while the rows are repainted, so that reporting can wait until
    // the manager locks are free. Empty rows stay null.
    CLogicalSrcMachine* shown[kNumSurfaces][CMachineControlPanelManager::kNumMappers] = {};
    bool gangShown = false;
    for (int s = 0; s < kNumSurfaces; ++s) {
        CMachineControlPanelManager& manager = *mpPanelMgrs[s];
        // One manager's lock at a time: it ends with each turn of the loop, so the two are not
        // held together here.
        CSyncLock guard(manager.getManagerLock());
        for (unsigned short m = 1; m <= CMachineControlPanelManager::kNumMappers; ++m)
            if (CMachineControlMapper* row = manager.getMapper(m);
                row && row->getLogicalSrcMachine()) {
                if (manager.restoreMachineControlSubPanel(m))
                    gangShown = true;
                shown[s][m - 1] = row->getLogicalSrcMachine();
            }
    }
    // Both managers' locks are taken inside: with neither held.
    if (gangShown)
        orStatusesOfAllDevicesInGang();
    // A machine shown on several rows is reported once for each of them.
    for (auto& surface : shown)
        for (CLogicalSrcMachine* machine : surface)
            CMachineControlPanelManager::reportAgain(machine);
}

// The panels get the bitwise OR over the open members, so a mode of 1 on one machine and 2 on
// another shows as 3. With no open member the values are 0, which clears the earlier display.
void CLogicalMachineSuiteMgr::orStatusesOfAllDevicesInGang() {
    unsigned short mode = 0;
    unsigned short markIn = 0;
    unsigned short cue = 0;
    const std::uint64_t gang = getSuiteGang();
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        if (!(gang & (std::uint64_t(1) << (n - 1))) || !isMachineAcquired(n))
            continue;
        const CLogicalSrcMachine* logical = getLogicalSrcMachine(n);
        mode = static_cast<unsigned short>(mode | logical->getTransportMode());
        markIn = static_cast<unsigned short>(markIn | logical->getMarkInStatus());
        cue = static_cast<unsigned short>(cue | logical->getLoadCueStatus());
    }
    const unsigned long did = CMachineControlPanelManager::managerDID().getID();
    const std::pair<int, unsigned short> values[] = {
        {kPIDDeviceTransportMode, mode}, {kPIDMarkInStatus, markIn}, {kPIDLoadCueStatus, cue}};
    for (const auto& [pid, value] : values) {
        CPISetData set(static_cast<PIDType>(pid), did, kCpl2Absolute, true);
        // setVal is chosen by the argument's type: the transport mode goes as an unsigned short,
        // the other two as short.
        if (pid == kPIDDeviceTransportMode)
            set.setVal(value);
        else
            set.setVal(static_cast<short>(value));
        for (auto& manager : mpPanelMgrs)
            manager->setAbs(set);
    }
}

CLogicalSrcMachine* CLogicalMachineSuiteMgr::setupSrcMachine(unsigned short machine, int surface,
                                                             unsigned short mapper) {
    if (surface < 0 || surface >= kNumSurfaces)
        return nullptr;
    // On a gang row the primary replaces the machine asked for, and the machine gang is brought up
    // to date before the caller sends its command. An empty suite gang has primary 0, so the
    // result is then null.
    if (mpPanelMgrs[surface]->isGangControl(mapper)) {
        const unsigned short primary = getSuiteGangPrimary();
        setupExtGang(primary, getSuiteGang(), true);
        machine = primary;
    }
    return isMachineAcquired(machine) ? getLogicalSrcMachine(machine) : nullptr;
}

void CLogicalMachineSuiteMgr::setupExtGang(unsigned short primary, std::uint64_t map, bool enable) {
    if (!isMachineAcquired(primary))
        return;
    CLogicalSrcMachine* lead = getLogicalSrcMachine(primary);
    // A lead that is still a member of someone else's gang leaves that gang before it gets members
    // of its own.
    if (lead->isGangDevice() && !lead->isPrimaryGangDevice())
        lead->setPrimaryGangDevice(0);
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        if (n == primary || !isMachineAcquired(n))
            continue;
        CLogicalSrcMachine* member = getLogicalSrcMachine(n);
        // A member outside the map leaves.
        if (!(map & (std::uint64_t(1) << (n - 1)))) {
            // Only members that follow this primary are let go; a machine outside the map that
            // belongs to another gang is left alone.
            if (member->getPrimaryGangDevice() == primary)
                member->setPrimaryGangDevice(0);
            continue;
        }
        // A member that already follows the primary is not touched, so calling this again with the
        // same map changes nothing for it.
        if (member->getPrimaryGangDevice() != primary) {
            // A machine that leads its own gang dissolves it before joining, so its former members
            // do not go on naming a machine that is no longer a primary.
            if (member->isPrimaryGangDevice())
                member->dissolveGang();
            member->setPrimaryGangDevice(primary);
        }
    }
    // Tested after the loop, when the members have been set. Passing false leaves the enabled
    // state as it is and does not switch the gang off.
    if (enable && lead->isPrimaryGangDevice())
        lead->updateGangEnable(true);
}

// Dissolves machine gangs only; the suite gang's bits and primary stay, so callers change those
// themselves.
void CLogicalMachineSuiteMgr::clearGang(std::uint64_t map) {
    for (unsigned short n = 1; n <= kNumMachines; ++n)
        if ((map & (std::uint64_t(1) << (n - 1))) && isMachineAcquired(n))
            getLogicalSrcMachine(n)->dissolveGang();
}

void CLogicalMachineSuiteMgr::openPanelManagers() {
    for (auto& manager : mpPanelMgrs)
        manager->open();
}

// Goes to both surfaces whether or not they show the machine, as do the speed and clip updates
// below.
void CLogicalMachineSuiteMgr::updateClipName(unsigned short machine, const std::string& name) {
    for (auto& manager : mpPanelMgrs)
        manager->updateMcCtrlClipNameDisplay(machine, name);
}

void CLogicalMachineSuiteMgr::updateVariablePlaySpeed(unsigned short machine, float speed) {
    for (auto& manager : mpPanelMgrs)
        manager->updateVariablePlaySpeed(machine, speed);
}

void CLogicalMachineSuiteMgr::updateShuttlePlaySpeed(unsigned short machine, float speed) {
    for (auto& manager : mpPanelMgrs)
        manager->updateShuttlePlaySpeed(machine, speed);
}

void CLogicalMachineSuiteMgr::updatePanelShowClip(unsigned short machine, std::string clip,
                                                  bool flagA, bool flagB, unsigned short status,
                                                  unsigned short loaded) {
    // The name is passed on without a move, since the second manager needs it as well.
    for (auto& manager : mpPanelMgrs)
        manager->updatePanelShowClip(machine, clip, flagA, flagB, status, loaded);
}

// Returns a copy, so callers go through their loops without holding the mutex and may see a gang
// that has changed meanwhile.
std::uint64_t CLogicalMachineSuiteMgr::getSuiteGang() const {
    std::lock_guard<std::mutex> guard(mSuiteGangMutex);
    return mSuiteGang;
}
