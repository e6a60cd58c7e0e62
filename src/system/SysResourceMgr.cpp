/*
 * Builds, starts, serves and takes down the switcher's object tree: two suites and a shared system
 * side, joined in chains that carry parameters, lists, events and mail. The constructor makes the
 * objects in order of dependence, runPelagor() later brings them to life and opens the panel
 * connections, and the destructor stops the threads before it frees what they use. Requests that
 * name a suite go to that suite's router or container, while the routing calls send other suite
 * values to the system container. Much of the rest forwards, after a null check, to helpers that
 * look after acquisitions, sources, field steps, frame status and connections. Mail about loading,
 * saving and queued file work arrives in processMsg(), which answers through both its return value
 * and the message itself.
 */
#include "system/SysResourceMgr.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "api/cpi/ObjMap.h"
#include "config/MappedOutput.h"
#include "config/PanelProfile.h"
#include "config/PeripheralSetup.h"
#include "config/SerialBusDevice.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/Agent.h"
#include "core/CPLChainTerminator.h"
#include "core/CPLSuiteRouter.h"
#include "core/ServiceRegistry.h"
#include "core/SysCPLLink.h"
#include "emem/EMemPortalMap.h"
#include "emem/MasterEMemFrameTier.h"
#include "emem/MemoryCheck.h"
#include "emem/PortalSublevelList.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/TEManager.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MainRamp.h"
#include "fileops/FileOpsManager.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "ids/FrameDimensions.h"
#include "panellink/CPISetData.h"
#include "panellink/CPLConnection.h"
#include "panellink/CommsMgrTask.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/ReportLine.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "suites/FrFeatureSuiteState.h"
#include "suites/FrFeatureSysState.h"
#include "suites/MEBusIDUtilities.h"
#include "suites/TEAllocator.h"
#include "system/ResourceEvents.h"
#include "system/SuiteComm.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"

// Set as the last part of construction and cleared by the destructor, so code that runs while the
// tree is still being built finds null here.
CSysResourceMgr* CSysResourceMgr::mpSysRscMgr = nullptr;
bool CSysResourceMgr::mConsoleCrashPrintEnabled = true;
unsigned short CSysResourceMgr::mPanelPorts[2] = {5000, 5002};

// The constructor hands these ports to the communications manager, so a change counts only when it
// is made before the manager is created.
void CSysResourceMgr::setPanelPorts(unsigned short cpPort, unsigned short facPort) {
    mPanelPorts[0] = cpPort;
    mPanelPorts[1] = facPort;
}

namespace {
// Goes with start-up events that concern the whole system and not one numbered instance.
const int kNoInstance = -1;

// Op actions of the frame messages sent to other features.
const short kActionSourceOnAir = 3;
const short kActionNewSourceSelection = 4;
const short kActionIsSetDelegActive = 6;
const unsigned short kPidCtrlSurfaceNumber = 4512;
// Both ends are inclusive. Device 0 lies outside the range, which lets externalDeviceOf() use 0
// for "no machine behind this source".
const int kFirstMachineDevice = 1;
const int kLastMachineDevice = 42;

// Packs a component number and a suite into a system device ID: systemDID(4, 1), for instance,
// names component 4 of the second suite. The copy/swap part is fixed at 0.
CDeviceID systemDID(int component, int suite = 0) {
    return CDeviceID(static_cast<eSystemComponents>(component), static_cast<SuiteIDType>(suite),
                     static_cast<eCopySwapObjID>(0));
}

// Tells a real suite, 0 or 1, from the other values of the type, such as the system or both
// suites. It is the guard to pass before a suite value is used as an array index.
bool isSuite(SuiteIDType suite) {
    return static_cast<int>(suite) == 0 || static_cast<int>(suite) == 1;
}

// Does no range check of its own; the result indexes two-element arrays, so callers test isSuite()
// first.
int suiteIndex(SuiteIDType suite) {
    return static_cast<int>(suite);
}

// This has to be a template: only with a dependent type does the requires test quietly yield
// false, and the unused branch drop out, when the configuration class has no such method. The
// answer is then 0, the same as for a null configuration.
template <class C>
int externalDeviceOf(C* config, unsigned short source) {
    if constexpr (requires { config->getSourceExternalDeviceId(source); })
        return config != nullptr ? static_cast<int>(config->getSourceExternalDeviceId(source)) : 0;
    return 0;
}

}  // namespace

// Keeps the address of iocReady, not a copy, so the event must outlive the manager. The body below
// follows the order of dependence; moving a step up can hand a null or half-wired object to a
// constructor.
CSysResourceMgr::CSysResourceMgr(ErrorLogServer* server, CSignalingEvent& iocReady,
                                 bool printRegistry)
    : CCPIDParamRegistry("CPIDMutex"),
      mFileIOIndex(0),
      mpErrorLogServer(server),
      mPrintRegistry(printRegistry),
      mpSysAgent(nullptr),
      mpCommsMgr(nullptr),
      mSuiteAssignMutex(false, "SuiteAssignMutex"),
      mIOCReady(false),
      mpSysState(nullptr),
      mpSuiteAgent{},
      mpRouter{},
      mpSuiteContainer{},
      mpSysContainer(nullptr),
      mpSysStateLink(nullptr),
      mpTerminator(nullptr),
      mpSuiteComm{},
      mpIOCReadyEvent(&iocReady),
      mpStartupHistory(new CDebugStartupEventHistory()),
      mConnections(*this, mpStartupHistory, mDebugMonitor),
      mAcquisitions(*this),
      mpTEAllocator(CFloatingTEAllocator::getSingleton()),
      mMemoryShown(false),
      mLastMemory(0) {
    mClassName = "CSysResourceMgr";

    // The instance is fetched again and tested because the rest of the class works without a
    // communications manager; each later use repeats the null test.
    CCommsMgrTask::createInstance(&mConnections);
    mpCommsMgr = CCommsMgrTask::getInstance();
    if (mpCommsMgr != nullptr)
        mpCommsMgr->setMonitorPorts(mPanelPorts[0], mPanelPorts[1]);
    // The agents come first: every object made below may use them.
    CAgent::createInstance(this);
    mpSysAgent = CAgent::getInstance();
    for (int s = 0; s < kNumSuites; ++s)
        mpSuiteAgent[s] = new CSuiteAgent(this, static_cast<SuiteIDType>(s));
    // Gives the feature classes their agents through one static setting. The destructor sets it
    // back to null before it deletes the agents.
    CFeatureBase::setUpAgents(mpSuiteAgent[0], mpSuiteAgent[1], mpSysAgent);

    mpSysState = new CFrFeatureSysState(systemDID(1), this);
    mpSysState->attachMemoryCheck(std::make_unique<CMemoryCheck>(mpSysState));
    CServiceRegistry::instance().provide(mpSysState);
    // The interface type is spelled out because deduction from "this" would give CSysResourceMgr.
    // Each provide here has its matching withdraw in the destructor, and a new one needs the same.
    CServiceRegistry::instance().provide<CEMemFrameIF>(this);
    CServiceRegistry::instance().provide<CSuiteResourcesIF>(this);
    CServiceRegistry::instance().provide<CMEResourcesIF>(this);
    mFrameStatus.attach(mpSysState);
    // Before the suites: each M/E's local E-MEM enters the portal registry
    // when it is made, and the suites' portals find sublevels in the
    // switcher's sublevel registry.
    CPortalRegistry::createSwitcherRegistry();
    CSublevelRegistry::createSwitcherRegistry();

    // The system side of the chain: container, "SysState", terminator.
    mpTerminator = new CCPLChainTerminator("CPLChainTerminator", mpSysAgent, mPrintRegistry);
    // The chain is built from its tail, since a link is given its successor when it is made. The
    // result is container, then "SysState", then terminator, and both suites' chains end in this
    // one shared tail.
    mpSysStateLink =
        new CSysCPLLink("SysState", mpSysAgent, mpSysState, mPrintRegistry, mpTerminator);
    mpSysContainer = new CSysContainer(mpSysAgent, this, mPrintRegistry, nullptr);
    mpSysContainer->setNextLink(mpSysStateLink);
    mConnections.attach(mpSysState, mpSysContainer);

    const CDeviceID self = systemDID(7);
    // Registers the manager under its own device ID in the system object map, so mail and events
    // addressed to component 7 find it there, by way of processMsg() and enjoyEvent().
    mpSysContainer->getObjMapPtr()->registerMailBoxAppRef(self.getID(), this);
    mpSysContainer->getObjMapPtr()->regEventObjRef(self.getID(), this);

    // The routers come before the containers because the containers take them as arguments; the
    // routers learn of the containers further down, through setCPLLinks().
    for (int s = 0; s < kNumSuites; ++s)
        mpRouter[s] = new CCPLSuiteRouter(mpSuiteAgent[s], static_cast<SuiteIDType>(s));
    CCPLSuiteRouter::initDebugLogs();
    CCPLSuiteRouter::initFileIORequestQueues();

    for (int s = 0; s < kNumSuites; ++s) {
        // getSysConfigPtr() reads through mpSysContainer, so this loop would pass null if it ran
        // before the system container was made.
        mpSuiteComm[s] =
            new CSuiteComm(systemDID(4, s), mpSuiteAgent[s], getSysConfigPtr(), mpRouter[s]);
    }

    // Each suite's chain starts at its suite container.
    for (int s = 0; s < kNumSuites; ++s) {
        mpSuiteContainer[s] =
            new CSuiteContainer(static_cast<SuiteIDType>(s), mpSuiteAgent[s], mpRouter[s],
                                mpSuiteComm[s], mPrintRegistry, mpSysContainer);
    }
    for (int s = 0; s < kNumSuites; ++s)
        CServiceRegistry::instance().provide(mpSuiteContainer[s], static_cast<SuiteIDType>(s));
    // A second pass on purpose: by now both containers exist and are registered, so either one can
    // look up the other while it finishes its set-up.
    for (CSuiteContainer* container : mpSuiteContainer)
        container->completeInstantiation();
    // The helpers borrow these pointers. The destructor detaches them again before the objects
    // behind the pointers are deleted.
    mFieldSteps.attach(mpSysContainer, mpSuiteContainer, mpSuiteComm);
    mFieldSteps.createDelayedCplQueue(mpRouter[0]);
    mSources.attach(mpSuiteContainer, getSysConfigPtr());
    mSources.setSystemConfig(getSysConfigPtr());
    mSources.initWBSourceForLogicalSourceTable();

    for (int s = 0; s < kNumSuites; ++s) {
        // Each router gets all three containers, not just its own suite's. That is why
        // showCplMsgTiming() can ask router 0 about the system container or about all of them.
        mpRouter[s]->setCPLLinks(mpSuiteContainer[0], mpSuiteContainer[1], mpSysContainer);
        mpRouter[s]->setIssueMgr(mpSuiteComm[s]->getIssueMgr());
    }

    if (mpCommsMgr != nullptr) {
        for (int s = 0; s < kNumSuites; ++s)
            mpCommsMgr->setSuiteComm(static_cast<SuiteIDType>(s), mpSuiteComm[s]);
    }

    mpSysContainer->init();
    mpSysState->computeMemoryCounts();
    mAcquisitions.attachPhysicalMEs();
    mAcquisitions.performDefaultAcquisition();

    for (CCPLSuiteRouter* router : mpRouter)
        router->initNotifyIOCReady();

    std::printf("Start Power Up Timing ... begin Loading NV Critical Jobs\n");
    // Started this late because a running load hands profile chains to the suites' communication
    // objects, which must be wired up by then.
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->startNVLoadingCriticalJobs();
    mpSysRscMgr = this;
    // The lambda captures this, so the subscription is kept in a member and goes away with the
    // manager.
    mPvwTransCancel = CPanelProfile::transPreviewAutoOffNotice().subscribe(
        [this](int surface, bool on) { setPvwTransCancelOn(surface, on); });
    // Idle until an engineer enables it from the console.
    mDebugMonitor.start();
    mDebugMonitor.enableMonitoring();
}

CSysResourceMgr::~CSysResourceMgr() {
    // The test keeps a manager from clearing the pointer when it belongs to another instance.
    if (mpSysRscMgr == this)
        mpSysRscMgr = nullptr;
    mDebugMonitor.stop();
    // The threads that walk the chains stop first: the file operations'
    // tasks (a load still running hands the suite profiles' chains to the
    // suites' communication), then the panel side (the suites' schedulers
    // and issue managers); only then the suites.
    mFieldSteps.detach();
    mSources.detach();
    mSources.setSystemConfig(nullptr);
    // No panel connects any more, and those connected are given up while
    // their schedulers and control points still exist.
    mConnections.stopConnectionMonitors();
    CCPLConnection::releaseAllConnections(kConnectionReleaseWaitMs);
    CCommsMgrTask::releaseResourceMgr(&mConnections);
    // getFileOpsMgr() goes through mpSysContainer, so the tasks have to be stopped before that
    // container is deleted below; afterwards the call would give null and stop nothing.
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->stopTasks();
    for (CSuiteComm*& comm : mpSuiteComm) {
        delete comm;
        comm = nullptr;
    }
    mAcquisitions.detachPhysicalMEs();
    delete mpSysContainer;
    // Must be cleared at once: getSysConfigPtr(), getFileOpsMgr() and the routing calls test this
    // pointer, and so answer "not there" while the suites are being deleted.
    mpSysContainer = nullptr;
    // Withdrawn before the deletes, so a service lookup made during tear-down cannot return a
    // container that is already gone.
    for (int s = 0; s < kNumSuites; ++s)
        CServiceRegistry::instance().withdraw(mpSuiteContainer[s], static_cast<SuiteIDType>(s));
    for (CSuiteContainer*& container : mpSuiteContainer) {
        delete container;
        container = nullptr;
    }
    for (CCPLSuiteRouter*& router : mpRouter) {
        delete router;
        router = nullptr;
    }
    // The link refers to both the terminator and the system state, so it goes before either of
    // them.
    delete mpSysStateLink;
    delete mpTerminator;
    mConnections.attach(nullptr, nullptr);
    mFrameStatus.attach(nullptr);
    CServiceRegistry::instance().withdraw<CMEResourcesIF>(this);
    CServiceRegistry::instance().withdraw<CSuiteResourcesIF>(this);
    CServiceRegistry::instance().withdraw<CEMemFrameIF>(this);
    CServiceRegistry::instance().withdraw(mpSysState);
    delete mpSysState;
    // Mirrors the constructor, where the agents came first: they are deleted only after the
    // objects that may use them, and the feature classes let go of them here beforehand.
    CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
    for (CSuiteAgent*& agent : mpSuiteAgent) {
        delete agent;
        agent = nullptr;
    }
    delete mpSysAgent;
    delete mpStartupHistory;
}

// Looks up which suite and surface a control point belongs to. A false return also covers the case
// of no map, and suite and surface are then not set by this method.
bool CSysResourceMgr::getSuiteAndSurface(short cpid, SuiteIDType& suite,
                                         CtrlSurfaceIndex& surface) const {
    CCPIDtoSurfaceMap* map = getCPIDtoSurfaceMap();
    return map != nullptr && map->getSuiteAndSurface(cpid, suite, surface);
}

// Runs the second half of start-up, after construction: ready notices, E-MEM levels, issue
// managers, and only then panel connections. The calling thread blocks in waitForMonitorStart(),
// so it must not be the thread that is expected to call startConnectionMonitors(). The recorded
// events mark the progress in this same order.
void CSysResourceMgr::runPelagor() {
    mIOCReady = true;
    {
        // The same mutex covers the load in streamSuiteAssignments(), so the suite set-up here
        // cannot run while the assignments are cleared and half reloaded. The scope ends early to
        // keep the lock away from the long steps that follow.
        CSyncLock guard(mSuiteAssignMutex);
        initNotifyIOCReadyAndSetSuiteAssignments();
    }

    CSystemConfig* config = mpSysContainer->getSysConfigPtr();
    config->notifySystemIOCReady();
    std::printf("****IOC READY NOTIFICATIONS DONE****\n");
    recordStartUpDebugEvent(kStartupIOCReady, kNoInstance);

    if (CSystemOptions* options = config->getSystemOptions())
        options->systemStartup();
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->queueSecondNVFileSet();
    recordStartUpDebugEvent(kStartupAssignEMemLevels, kNoInstance);
    // Both suites are recomputed before the single notification after the loop, so nobody is told
    // of one suite's levels while the other's are still old.
    for (SuiteIDType suite : {kSuite1, kSuite2})
        mAcquisitions.recomputeLevelAssignments(suite);
    mAcquisitions.notifyStartUpMEAssignments();

    mpSysContainer->connectRemAuxPoolMaps();
    for (CSuiteComm* comm : mpSuiteComm) {
        if (comm)
            comm->startIssueMgr();
    }
    recordStartUpDebugEvent(kStartupStartIssueManagers, kNoInstance);

    mpSysContainer->activate();
    recordStartUpDebugEvent(kStartupNodeFileBlockWait, kNoInstance);

    std::printf("Waiting up to 15 seconds to start connections...\n");
    // Flushed because the thread is about to block; otherwise a buffered message might show up
    // only after the wait it announces.
    std::fflush(stdout);
    // Returns once startConnectionMonitors() has released the start, or when the wait runs out.
    // Panels are let in only after this point.
    mConnections.waitForMonitorStart();
    recordStartUpDebugEvent(kStartupPort5000Open, kNoInstance);
    std::printf("Start connection monitors\n");
    if (mpCommsMgr != nullptr)
        mpCommsMgr->startConnectionMonitors();
    mpSysContainer->startConnectionToGateway();
}

// Starts no monitor itself. It marks the node file as complete and releases the thread waiting in
// runPelagor(), which then starts the monitors.
void CSysResourceMgr::startConnectionMonitors() {
    recordStartUpDebugEvent(kStartupNodeFileComplete, kNoInstance);
    mConnections.releaseMonitorStart();
}

// The caller holds mSuiteAssignMutex. The scalers of the set definitions are updated first, so
// they are current when the suite profiles are told that the system is ready.
void CSysResourceMgr::initNotifyIOCReadyAndSetSuiteAssignments() {
    CSystemConfig* config = mpSysContainer->getSysConfigPtr();
    for (unsigned short n = 0; n < CSystemConfig::kNumScalers; ++n)
        config->updateSetDefScaler(n);
    for (SuiteIDType suite : {kSuite1, kSuite2})
        if (CSuiteProfile* profile = hcGetSuiteProfile(suite))
            profile->setIOCReady();
}

void CSysResourceMgr::queueRemainingNVFileJobs() {
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->queueRegisterNVFileJobs();
}

// Accepts transitions 1 to 5. For 0 or 6 nothing happens and the answer is 1, which is also the
// answer while there is no file operations manager.
int CSysResourceMgr::setStartUpState(int transition) {
    if (transition < 1 || transition > 5)
        return 1;
    CFileOpsManager* fileOps = getFileOpsMgr();
    return fileOps ? fileOps->setStartUpState(transition) : 1;
}

// This query and the three that follow answer false when there is no file operations manager, so
// "cannot tell yet" reads as "not done" and a caller that polls simply keeps waiting.
bool CSysResourceMgr::isBootLoadDone() const {
    CFileOpsManager* fileOps = getFileOpsMgr();
    return fileOps && fileOps->isBootLoadDone();
}

bool CSysResourceMgr::isDoneDrainingNV() const {
    CFileOpsManager* fileOps = getFileOpsMgr();
    return fileOps && fileOps->isDoneDrainingNV();
}

bool CSysResourceMgr::isNVLoadOfEMemsDone() const {
    CFileOpsManager* fileOps = getFileOpsMgr();
    return fileOps && fileOps->isNVLoadOfEMemsDone();
}

bool CSysResourceMgr::getSwitcherFullyOperational() const {
    CFileOpsManager* fileOps = getFileOpsMgr();
    return fileOps && fileOps->getSwitcherFullyOperational();
}

void CSysResourceMgr::showCplMsgTiming(int which) {
    using C = CCPLSuiteRouter;
    // Maps the console's number to a router and a container: 0 and 1 are the suites, 2 is all
    // containers and 3 the system. With which = 3 the table gives router 0 and the system
    // container.
    static const struct {
        int router;
        C::eContainers container;
    } kTimings[] = {{0, C::kSuite1Container},
                    {1, C::kSuite2Container},
                    {0, C::kAllContainers},
                    {0, C::kSystemContainer}};
    if (which < 0 || which >= static_cast<int>(sizeof kTimings / sizeof kTimings[0]))
        return;
    if (C* router = mpRouter[kTimings[which].router])
        router->dumpMaxTimes(kTimings[which].container);
}

void CSysResourceMgr::recordStartUpDebugEvent(eStartupEventIds event, int instance) {
    if (mpStartupHistory)
        mpStartupHistory->recordEvent(event, instance);
}

// Accessors

CFileOpsManager* CSysResourceMgr::getFileOpsMgr() const {
    // Null before the system container is made and after it is deleted, so callers test the result
    // each time and do not store it.
    return mpSysContainer ? mpSysContainer->getFileOpsMgr() : nullptr;
}

unsigned short CSysResourceMgr::CutFillTypeMappedToOutput(unsigned short output) const {
    CSystemConfig* config = getSysConfigPtr();
    // A mapped output decides by its side, A giving 0 and the other side 1. The source table is
    // asked only when there is no configuration or no mapping for this output.
    if (const CMappedOutput* mapped = config ? config->getMappedOutput(output) : nullptr)
        return mapped->isSideA() ? 0 : 1;
    return mSources.CutFillTypeMappedToOutput(output);
}

void CSysResourceMgr::updateVidSyncStatus(VidSyncStatus_tag status) {
    mFrameStatus.updateVidSyncStatus(status);
    if (CSystemConfig* config = getSysConfigPtr())
        config->updateOffsetValue();
}

CSystemConfig* CSysResourceMgr::getSysConfigPtr() const {
    return mpSysContainer ? mpSysContainer->getSysConfigPtr() : nullptr;
}

bool CSysResourceMgr::isDusmoorSystem() const {
    const CSystemConfig* config = getSysConfigPtr();
    return config && config->isDusmoorSystem();
}

// Set definitions live in the system container and are shared by both suites, whereas
// getFeatureMatchDefPtr() reads the match definitions from the first suite's container.
CFrFeatureSetDef* CSysResourceMgr::getFeatureSetDefPtr(unsigned short n) const {
    return mpSysContainer ? mpSysContainer->getFeatureSetDefPtr(n) : nullptr;
}

CFrFeatureMatchDef* CSysResourceMgr::getFeatureMatchDefPtr(unsigned short n) const {
    return mpSuiteContainer[0] ? mpSuiteContainer[0]->getFeatureMatchDefPtr(n) : nullptr;
}

// Answers null for a value that is not a suite as well as for a suite without a container, so
// callers can loop over both suites and just test the pointer.
CSuiteProfile* CSysResourceMgr::hcGetSuiteProfile(SuiteIDType suite) const {
    if (!isSuite(suite) || mpSuiteContainer[suiteIndex(suite)] == nullptr)
        return nullptr;
    return mpSuiteContainer[suiteIndex(suite)]->getSuiteProfilePtr();
}

void CSysResourceMgr::reconfigureFrameAfterSysConfigLoad() {
    // Announces the output map, then sends the types of DVE devices 0 and 1 from the freshly
    // loaded setup to both suites' profiles, which would otherwise keep the types from before the
    // load.
    mSources.setOutputMapChanged();
    for (int device = 0; device < 2; ++device)
        setDveType(device, getDveType(device));
}

int CSysResourceMgr::getDveType(int device) const {
    CSystemConfig* config = getSysConfigPtr();
    CPeripheralSetup* setup = config ? config->getPeripheralSetup() : nullptr;
    // A negative device is ruled out before the cast, because -1 would turn into 65535 as an
    // unsigned short.
    const CDveDevice* dve =
        setup && device >= 0 ? setup->getDve(static_cast<unsigned short>(device)) : nullptr;
    return dve ? dve->getDeviceType() : CDveDevice::kDveTypeNone;
}

void CSysResourceMgr::setDveType(int device, int type) {
    // Only the suite profiles are written here. The peripheral setup that getDveType() reads stays
    // as it is.
    for (SuiteIDType suite : {kSuite1, kSuite2})
        if (CSuiteProfile* profile = hcGetSuiteProfile(suite))
            profile->setDveType(device, type);
}

bool CSysResourceMgr::isAuxADve(unsigned short aux, short& device, short& channel) const {
    const CSystemConfig* config = getSysConfigPtr();
    return config && config->isAuxADve(aux, device, channel);
}

bool CSysResourceMgr::restoreDefaultDVESourceMapping(int device) {
    for (SuiteIDType suite : {kSuite1, kSuite2})
        if (CSuiteProfile* profile = hcGetSuiteProfile(suite))
            profile->restoreDefaultDVESourceMapping(device);
    return false;
}

void CSysResourceMgr::TEFeatureFieldCalc(int action) {
    // The hardware is checked before the field calculation, so the calculation follows the check
    // made in the same call.
    CTEManager::getInstance().checkAvailableTEHW();
    mFieldSteps.TEFeatureFieldCalc(action);
}

void CSysResourceMgr::setTEChannelStatus(int channel, int status) {
    if (mpTEAllocator == nullptr || channel < 0 || channel >= kNumTEHalChans)
        return;
    // Stored before the loop below runs, since reTriggerDpmXptRouting() asks this same allocator
    // who holds each channel.
    mpTEAllocator->setTEChannelStatus(static_cast<eTEHalChanID>(channel),
                                      static_cast<eTeChanStatus>(status));
    if (status != kTeChanInstalled)
        return;
    // A channel back in use: whoever holds a channel has its send made again.
    for (int c = 0; c < kNumTEHalChans; ++c)
        reTriggerDpmXptRouting(c);
}

// Follows a channel back to its user: the allocator names the suite, M/E and bus, the acquisitions
// turn those into a physical slot, and the bus becomes a keyer or a background whose effects send
// is made again. If any step finds nothing, the method returns quietly, so it may be called for a
// free channel.
void CSysResourceMgr::reTriggerDpmXptRouting(int channel) {
    if (mpTEAllocator == nullptr || channel < 0 || channel >= kNumTEHalChans)
        return;
    TERequester holder{};
    if (!mpTEAllocator->currentlyTEAcquiredBy(static_cast<eTEHalChanID>(channel), holder.suite,
                                              holder.me, holder.bus))
        return;
    const int slot = mAcquisitions.getPhyMEIdAcquired(holder.me, holder.suite);
    CHalCalc* calc = CHalCalc::getInstance();
    // A slot outside the range, negative ones included, means there is no physical M/E to send to;
    // it has to be caught before the cast to the enum.
    if (slot < 0 || slot >= kNumPhysicalMEIds || calc == nullptr)
        return;
    const auto me = static_cast<ePhysicalMEId>(slot);
    KeyerIDType keyer{};
    BkgdIDType bkgd{};
    // translate() reports which kind of bus it found and fills in the matching ID. The two calls
    // below look alike but are different overloads, picked by the type of the second argument.
    switch (CMEBusIDUtilities::translate(holder.bus, keyer, bkgd)) {
        case CMEBusIDUtilities::kCategoryKeyer:
            calc->halCalcEfxSendReTrigger(me, keyer);
            break;
        case CMEBusIDUtilities::kCategoryBkgd:
            calc->halCalcEfxSendReTrigger(me, bkgd);
            break;
        default:
            break;
    }
}

CPanelProfile* CSysResourceMgr::hcGetPanelProfile(int surface) const {
    if (surface < 0 || surface > 3)
        return nullptr;
    // Surfaces are numbered 0 to 3 across the frame, two to a suite. Surface 3 gives container 3 /
    // 2 = 1 and, within it, surface 3 % 2 = 1.
    CSuiteContainer* container = mpSuiteContainer[surface / 2];
    return container ? container->getPanelProfilePtr(static_cast<CtrlSurfaceIndex>(surface % 2))
                     : nullptr;
}

CFrFeatureMasterEMem* CSysResourceMgr::hcGetMasterEMem(SuiteIDType suite) const {
    if (!isSuite(suite) || mpSuiteContainer[suiteIndex(suite)] == nullptr)
        return nullptr;
    return mpSuiteContainer[suiteIndex(suite)]->getMasterEMemPtr();
}

// Gives the link where a search should start. A value that is not a suite, or a suite whose
// container is not there, starts at the system container, which both suite chains lead to anyway.
CCplMailboxIF* CSysResourceMgr::getChainHead(SuiteIDType suite) const {
    if (isSuite(suite) && mpSuiteContainer[suiteIndex(suite)])
        return mpSuiteContainer[suiteIndex(suite)];
    return mpSysContainer;
}

CSuiteContainer* CSysResourceMgr::getSuiteContainer(SuiteIDType suite) const {
    // Rejects nothing: a value other than 1 gives the first suite's container, unlike the suite
    // getters below, which answer null for a value that is not a suite.
    return mpSuiteContainer[static_cast<int>(suite) == 1 ? 1 : 0];
}

CSuiteAgent* CSysResourceMgr::getSuiteAgent(SuiteIDType suite) const {
    return isSuite(suite) ? mpSuiteAgent[suiteIndex(suite)] : nullptr;
}

CCPLSuiteRouter* CSysResourceMgr::getSuiteRouter(SuiteIDType suite) const {
    return isSuite(suite) ? mpRouter[suiteIndex(suite)] : nullptr;
}

CSuiteComm* CSysResourceMgr::getSuiteComm(SuiteIDType suite) const {
    return isSuite(suite) ? mpSuiteComm[suiteIndex(suite)] : nullptr;
}

CCPLScheduler* CSysResourceMgr::getCPLScheduler(int suiteComm) const {
    if (suiteComm != 0 && suiteComm != 1)
        return nullptr;
    return mpSuiteComm[suiteComm] ? mpSuiteComm[suiteComm]->getCPLScheduler() : nullptr;
}

// Routing

int CSysResourceMgr::deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface) {
    // Stays at failure when there is neither a router nor a system container to take the message.
    int result = kIOCFail;
    // The chain answers 1 when a mailbox took the message; the sender is
    // given that mailbox's own reply.
    msg.setDeliveryReply(kIOCSuccess);
    if (isSuite(suite)) {
        if (CCPLSuiteRouter* router = getSuiteRouter(suite))
            result = router->deliverMail(msg, surface, nullptr);
    } else if (mpSysContainer != nullptr) {
        result = mpSysContainer->deliverMail(msg, surface,
                                             CCPLSuiteRouter::getDebugMailLog(kSystemSuite));
    }
    // Two results are folded into one. If the chain says a mailbox took the message, the caller
    // gets that mailbox's reply, which was preset to success for a mailbox that leaves it alone;
    // otherwise the chain's own code is returned unchanged.
    return result == kIOCSuccess ? static_cast<int>(msg.getDeliveryReply()) : result;
}

int CSysResourceMgr::deliverToSysConfig(CFrameMsg& msg) {
    CSystemConfig* config = getSysConfigPtr();
    if (config == nullptr)
        return kIOCTargetNotResolved;
    // Straight to its handler: the configuration serves its own mailbox.
    config->processMsg(msg);
    // Means only that the handler ran. Whether the operation worked has to be read from the
    // message.
    return kIOCSuccess;
}

// With no target this and sendEvent() answer 0, while getParamValue() and setList() answer -1, so
// a caller cannot use one common test for all four.
int CSysResourceMgr::setParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) {
    if (isSuite(suite)) {
        CCPLSuiteRouter* router = getSuiteRouter(suite);
        return router ? router->setParamValue(data, true, suite, surface) : 0;
    }
    return mpSysContainer ? mpSysContainer->setParamValue(data, false, kSurfaceA, nullptr) : 0;
}

int CSysResourceMgr::getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) {
    if (isSuite(suite)) {
        CCPLSuiteRouter* router = getSuiteRouter(suite);
        return router ? router->getParamValue(data, suite, surface) : -1;
    }
    return mpSysContainer ? mpSysContainer->getParamValue(data, surface) : -1;
}

int CSysResourceMgr::setList(CpiSetList& list, SuiteIDType suite, CtrlSurfaceIndex surface) {
    if (isSuite(suite)) {
        CCPLSuiteRouter* router = getSuiteRouter(suite);
        return router ? router->setList(list, suiteIndex(suite) == 1, surface, nullptr) : -1;
    }
    return mpSysContainer
               ? mpSysContainer->setList(list, static_cast<int>(surface) != 0, kSurfaceA, nullptr)
               : -1;
}

int CSysResourceMgr::sendEvent(CpiEventData& event, SuiteIDType suite, CtrlSurfaceIndex surface) {
    if (isSuite(suite)) {
        CCPLSuiteRouter* router = getSuiteRouter(suite);
        return router ? router->sendEvent(event, false, suite, surface) : 0;
    }
    return mpSysContainer ? mpSysContainer->sendEvent(event, false, surface, nullptr) : 0;
}

void CSysResourceMgr::registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner,
                                       SuiteIDType suite, CtrlSurfaceIndex surface) {
    // A suite keeps its references per surface, so the surface is passed on; the system map is
    // shared and the surface is ignored there. The same holds for registerAppObjRef().
    if (isSuite(suite)) {
        if (CSuiteContainer* container = mpSuiteContainer[suiteIndex(suite)])
            container->registerParamRef(did, param, owner, surface);
    } else if (mpSysContainer) {
        mpSysContainer->getObjMapPtr()->registerParamRef(did, param, owner);
    }
}

void CSysResourceMgr::registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner,
                                        SuiteIDType suite, CtrlSurfaceIndex surface) {
    if (isSuite(suite)) {
        if (CSuiteContainer* container = mpSuiteContainer[suiteIndex(suite)])
            container->registerAppObjRef(did, param, owner, surface);
    } else if (mpSysContainer) {
        mpSysContainer->getObjMapPtr()->registerAppObjRef(did, param, owner);
    }
}

// Frame messages to other features

void CSysResourceMgr::setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite) {
    // A bad suite is refused before anything is sent, so neither the machine nor the system
    // container hears of the source.
    if (!isSuite(suite)) {
        reportLine(kReportError,
                   "ERROR CSysResourceMgr::setSourceOnAir() suite parameter out of range\n");
        return;
    }
    const short cpid = getLocalConnectionCPID(suite);
    // With no configuration the device comes out as 0, which fails the range test below and skips
    // the machine message.
    const int device = externalDeviceOf(getSysConfigPtr(), source);
    // Only devices 1 to 42 get a message: 42 is still served, 43 is not. The system container is
    // told about the source in either case.
    if (device >= kFirstMachineDevice && device <= kLastMachineDevice) {
        CFrameMsg msg;
        msg.setOpAction(kActionSourceOnAir);
        msg.setTargetDID(CDeviceID(static_cast<eSrcMachineObjectType>(1),
                                   CInstanceID(static_cast<unsigned short>(device)),
                                   static_cast<eEMemLevel>(0)));
        msg.setParamVal1(onAir);
        msg.setControlPointID(cpid);
        deliver(suite, msg, kSurfaceA);
    }
    if (mpSysContainer)
        mpSysContainer->setSourceOnAir(source, onAir);
}

void CSysResourceMgr::notifyMachineControlOfNewSourceSelection(int machineControlType,
                                                               unsigned short source,
                                                               CDeviceID& sender, SuiteIDType suite,
                                                               CtrlSurfaceIndex surface) {
    // Only types 1, 2, 3 and 5 are told about a new source; for the rest the method returns
    // without building a message.
    switch (machineControlType) {
        case 1:
        case 2:
        case 3:
        case 5:
            break;
        default:
            return;
    }
    CFrameMsg msg;
    msg.setOpAction(kActionNewSourceSelection);
    msg.setParamVal1(source);
    msg.setTargetDID(CDeviceID(static_cast<eMachineControlObjectType>(0)));
    msg.setSenderDID(sender);
    deliver(suite, msg, surface);
}

bool CSysResourceMgr::isSetDelegActive(CDeviceID& sender, SuiteIDType suite,
                                       CtrlSurfaceIndex surface) {
    CFrameMsg msg;
    msg.setOpAction(kActionIsSetDelegActive);
    msg.setTargetDID(CDeviceID(static_cast<eMachineControlObjectType>(0)));
    msg.setSenderDID(sender);
    // Both tests are needed: deliver() tells whether a mailbox accepted the message, and the
    // success flag whether the question was answered. Without both, the value in the message is
    // not an answer and "not active" is returned.
    if (deliver(suite, msg, surface) != kIOCSuccess || !msg.isOperationSuccess())
        return false;
    bool active = false;
    msg.getParamVal1(active);
    return active;
}

bool CSysResourceMgr::getRemoteAuxMappingAssignment(unsigned short& assignment,
                                                    unsigned short panel) {
    const CDeviceID did(static_cast<eExternalDeviceType>(7), CInstanceID(panel));
    CPISetData data(static_cast<PIDType>(kPidCtrlSurfaceNumber), did.getID(),
                    static_cast<eCpl2SetType>(0), false);
    // Zero means the parameter was found. On failure the method returns false and leaves
    // assignment as the caller set it.
    if (getParamValue(data, kSystemSuite, kSurfaceA) != 0)
        return false;
    assignment = data.getVal(static_cast<unsigned short>(0));
    return true;
}

// Status texts

CFrFeatureSuiteState* CSysResourceMgr::getSuiteState(SuiteIDType suite) const {
    if (!isSuite(suite) || mpSuiteContainer[suiteIndex(suite)] == nullptr)
        return nullptr;
    return mpSuiteContainer[suiteIndex(suite)]->getSuiteState();
}

// The priority mark goes into the caller's own string: "Low level" at priority 2 comes back as
// "*Low level", and passing the same string in again would add a second mark. The frame status
// notes the text for any suite value, even one that reaches no suite state.
void CSysResourceMgr::setStatusMessage(SuiteIDType suite, std::string& text, long long seconds,
                                       eMessagePriority priority) {
    if (priority == kMessagePriority1)
        text = "!" + text;
    else if (priority == kMessagePriority2)
        text = "*" + text;
    mFrameStatus.noteStatusMessage(text);
    if (isSuite(suite)) {
        if (CFrFeatureSuiteState* state = getSuiteState(suite))
            state->setStatusMessage(text, seconds);
    } else if (suite == kBothSuites) {
        for (int s = 0; s < kNumSuites; ++s) {
            if (CFrFeatureSuiteState* state = getSuiteState(static_cast<SuiteIDType>(s)))
                state->setStatusMessage(text, seconds);
        }
    }
}

// Addresses one control point's text. Unlike the overload above, it adds no priority mark and does
// not pass the text to the frame status.
void CSysResourceMgr::setStatusMessage(short cpid, SuiteIDType suite, std::string& text,
                                       long long seconds) {
    if (isSuite(suite)) {
        if (CFrFeatureSuiteState* state = getSuiteState(suite))
            state->setStatusMessage(cpid, text, seconds);
    } else if (suite == kBothSuites) {
        for (int s = 0; s < kNumSuites; ++s) {
            if (CFrFeatureSuiteState* state = getSuiteState(static_cast<SuiteIDType>(s)))
                state->setStatusMessage(cpid, text, seconds);
        }
    }
}

void CSysResourceMgr::setStatusMessage(SuiteIDType suite, std::string& text) {
    setStatusMessage(suite, text, kStatusMessageForever, kMessagePriority0);
}

void CSysResourceMgr::checkSuiteStateStatusMessageQueue(SuiteIDType suite) {
    if (CFrFeatureSuiteState* state = getSuiteState(suite))
        state->checkStatusMessageQueue();
}

bool CSysResourceMgr::isHoldInputsActive(SuiteIDType suite) const {
    // A value that is not a suite is answered for the first suite, whereas getPreviewBus() gives
    // null in that case.
    CFrFeatureSuiteState* state = getSuiteState(isSuite(suite) ? suite : kSuite1);
    return state && state->isHoldInputsActive();
}

CFrFeaturePreviewBus* CSysResourceMgr::getPreviewBus(SuiteIDType suite) const {
    CFrFeatureSuiteState* state = getSuiteState(suite);
    return state ? state->getPreviewBus() : nullptr;
}

void CSysResourceMgr::forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) {
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->forceFileLoad(type, static_cast<int>(suite), reg);
}

void CSysResourceMgr::ForceLoadNVSrcMemforSSIn(SuiteIDType suite) {
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->forceStillStoreInputNVLoad(static_cast<int>(suite));
}

void CSysResourceMgr::setRemAuxAssignDiskStatus(eDiskStatus status) {
    // Goes to the first suite's state only; the second suite is not told.
    if (CFrFeatureSuiteState* state = getSuiteState(kSuite1))
        state->setSuiteAccessDiskStatus(status);
}

int CSysResourceMgr::recallCwbAfterLoadingNV(SuiteIDType suite) {
    if (mpSysAgent == nullptr)
        return kIOCTargetNotResolved;
    // The frame tier is a temporary made from the system agent and lives only for this call, so
    // nothing carries over between recalls.
    return CMasterEMemFrameTier(*mpSysAgent).recallCwbAfterLoadingNV(suite);
}

// Mail

eIOCReturnType CSysResourceMgr::processMsg(CFrameMsg& msg) {
    // Sorting happens in two stages. Each case here returns its own answer except the custom one,
    // which falls out of the switch to be sorted again by its action below.
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom:
            break;
        case kIOCOpTypeTestNVDirtyFlag:
            msg.setParamVal1(mAcquisitions.isNVDirty());
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
            return streamSuiteAssignments(msg, true);
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            return streamSuiteAssignments(msg, false);
        case kIOCOpTypeUpdateNotify:
            // Refreshes the auxiliary buses of both suites; a bus that does not exist is skipped.
            for (SuiteIDType suite : {kSuite1, kSuite2})
                for (int n = 0; n < kNumAuxBuses; ++n)
                    if (CFrFeatureAuxVVKBus* aux =
                            hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(n), suite))
                        aux->refresh();
            return kIOCSuccess;
        case kIOCOpTypeIOCReadySet:
            return kIOCSuccess;
        case kIOCOpPingTest:
            std::printf("SysResourceMgr received kIOCOpPingTest DID 0x\n");
            return kIOCSuccess;
        default:
            reportLine(
                kReportError,
                "ERROR: CSysResourceMgr::processMsg() called with un-supported optype: %s from: "
                "0x%lx to: 0x%lx ?=  this 0x01000000\n",
                CFrameMsg::getIOCOpType(msg.getOperationType()), msg.getSenderDID().getID(),
                msg.getTargetDID().getID());
            msg.setOperationSuccess(false);
            return kIOCProcessMsgOpNotSupported;
    }

    switch (msg.getOpAction()) {
        case kActionDequeueFileIO: {
            // The second parameter value tells whether this queue had work. Since
            // deQueueNextFileIOMsg() alternates between the suites, calling it again on false is
            // enough to reach the other one.
            int result = deQueueNextFileIOMsg(msg);
            bool served = false;
            msg.getParamVal1(served);
            // A suite with nothing to do lets the other suite's queue be
            // served in the same call.
            if (!served)
                result = deQueueNextFileIOMsg(msg);
            return static_cast<eIOCReturnType>(result);
        }
        case kActionTestUserFileQueueEmpty:
            // The second queue is asked only when the first is empty, so the value left in the
            // message is true only if both are. If suite 1 is busy, its false stays in place and
            // is not overwritten.
            if (testQueueUserFileIsEmpty(msg, kSuite1))
                testQueueUserFileIsEmpty(msg, kSuite2);
            return kIOCSuccess;
        case kActionReleaseAllGPIOutputs:
            msg.setOperationSuccess(mAcquisitions.releaseAllGPIOutputs());
            return kIOCSuccess;
        case kActionSysConfigLoaded:
            recordStartUpDebugEvent(kStartupSysConfigFileComplete, kNoInstance);
            recordStartUpDebugEvent(kStartupLowerFileOpsPriority, kNoInstance);
            // Completes the event that was passed to the constructor, so whoever waits on it can
            // go on now that the system configuration is loaded.
            if (mpIOCReadyEvent)
                mpIOCReadyEvent->opIsComplete();
            return kIOCSuccess;
        case kActionReconfigureAfterSysConfigLoad:
            // Relies on the configuration being loaded already, because it reads the DVE types
            // back out of it.
            reconfigureFrameAfterSysConfigLoad();
            return kIOCSuccess;
        default:
            reportLine(kReportError,
                       "ERROR: SysResourceMgr::processMsg() Custom action called with un-supported "
                       "action.\n");
            msg.setOperationSuccess(false);
            return kIOCOpTypeNotSupported;
    }
}

// Serves both directions of the suite assignments. The return value says only that the message was
// handled; the outcome is in the message's success flag, which is false when there is no document
// or an empty one.
eIOCReturnType CSysResourceMgr::streamSuiteAssignments(CFrameMsg& msg, bool save) {
    XMLNode* root = msg.getXmlNode();
    if (root == nullptr || root->isEmpty()) {
        reportLine(kReportError, "ERROR: CSysResourceMgr::processMsg() %s without a document\n",
                   CFrameMsg::getIOCOpType(msg.getOperationType()));
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    if (save) {
        mAcquisitions.saveSuiteAssignNV(*root);
    } else {
        // Clearing and loading form one step under the lock, so runPelagor() cannot set up the
        // suites from an allocator that has just been emptied.
        CSyncLock guard(mSuiteAssignMutex);
        mAcquisitions.clearSuiteResourceAllocator();
        mAcquisitions.loadSuiteAssignNV(*root);
    }
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

int CSysResourceMgr::deQueueNextFileIOMsg(CFrameMsg& msg) {
    // Takes turns through mFileIOIndex: at 0 it serves router 1 and moves to 1, at 1 it serves
    // router 0 and moves back to 0. Two calls in a row therefore cover both suites, whichever
    // comes first.
    const int suite = mFileIOIndex == 0 ? 1 : 0;
    mFileIOIndex = mFileIOIndex == 0 ? 1 : 0;
    return mpRouter[suite] ? mpRouter[suite]->processFileIOQueueRequest(msg)
                           : static_cast<int>(kIOCFail);
}

bool CSysResourceMgr::testQueueUserFileIsEmpty(CFrameMsg& msg, SuiteIDType suite) {
    if (!isSuite(suite))
        return true;
    // A queue that does not answer leaves "empty".
    msg.setParamVal1(true);
    if (mpRouter[suiteIndex(suite)])
        mpRouter[suiteIndex(suite)]->processFileIOQueueRequest(msg);
    bool empty = true;
    msg.getParamVal1(empty);
    return empty;
}

// Panel events

void CSysResourceMgr::enjoyEvent(CpiEventData& event) {
    // The event interface returns nothing, so a failed event can only be reported here;
    // handleEvent() is the form that gives the result back.
    if (!handleEvent(event))
        reportLine(kReportError,
                   "ERROR: CSysResourceMgr::enjoyEvent() resulted in failure. EID=%u\n",
                   static_cast<unsigned>(event.getEid()));
}

bool CSysResourceMgr::handleEvent(CpiEventData& event) {
    return CResourceEvents::handle(*this, event);
}

bool CSysResourceMgr::isDominantFieldOK(unsigned short n) const {
    CSystemConfig* config = getSysConfigPtr();
    CSystemOptions* options = config ? config->getSystemOptions() : nullptr;
    // Without options there is no field dominance to respect, so the answer is yes.
    if (!options)
        return true;
    cHal* hal = CMainHal::getInstance();
    // The question only makes sense for an interlaced mode, so that is worked out from the
    // selected video mode and passed along. A HAL that is not there counts as being on an even
    // field.
    return CResourceSources::dominantFieldOK(
        CResourceSources::isInterlacedMode(options->getSelectedVideoMode()),
        options->getFieldDominance(), hal && hal->isOddField(), n);
}

bool CSysResourceMgr::setPhysicalMEPresence(ePhysicalMEId slot, bool present) {
    // The cast lets one comparison catch both ends: an incarnation of -1 becomes a huge unsigned
    // number and is refused just like 4, while 0 to 3 pass.
    if (static_cast<unsigned>(mAcquisitions.getMeIncarnation(slot)) > 3 || !mpSysState)
        return false;
    const bool answer = mpSysState->setPhysicalMEPresence(slot, present);
    // The model name is set after the presence, and the output map is announced last, so those who
    // react to it find both up to date. The answer is the one from the presence call.
    mpSysState->setModelName();
    setOutputMapChanged();
    return answer;
}

bool CSysResourceMgr::setImageStoreBoardPresence(int board, bool present) {
    // False also stands for a missing system state, so it does not by itself mean that the board
    // refused the change.
    return mpSysState && mpSysState->setPhysicalImageStoreBoardPresence(
                             static_cast<eImageStoreBoardResourceID>(board), present);
}

// ---- M/E re-entries

namespace {

// The crosspoints of the logical M/E each slot is acquired for.
class CAcquiredMEXpts : public CMEReentryTable::CXptSourceIF {
public:
    // Holds only a reference, which is enough because the adapter is made on the stack for a
    // single table check.
    explicit CAcquiredMEXpts(const CResourceAcquisitions& acquisitions)
        : mAcquisitions(acquisitions) {}
    bool getCrosspoints(ePhysicalMEId slot,
                        unsigned short (&xpts)[CMEReentryTable::kNumXpts]) override {
        // A slot that is not acquired has no logical M/E. The false return tells the table so, and
        // xpts is left unfilled and must not be read.
        CFrFeatureME* me = mAcquisitions.getLogicalME(slot);
        if (me == nullptr)
            return false;
        CMEReentryTable::readCrosspoints(*me, xpts);
        return true;
    }

private:
    const CResourceAcquisitions& mAcquisitions;
};

}  // namespace

bool CSysResourceMgr::checkMEReentries(bool repair, bool print) {
    // Wraps the acquisitions so the table can fetch each slot's live crosspoints without knowing
    // about M/E features. The repair and print choices are passed through to it unchanged.
    CAcquiredMEXpts xpts(mAcquisitions);
    return mReentryTable.isTableInSynch(xpts, repair, print);
}

// Runs when a panel profile announces the setting, through the subscription made in the
// constructor, and may be called directly too. Surfaces outside 0 to 3 are ignored.
void CSysResourceMgr::setPvwTransCancelOn(int surfaceNumber, bool on) {
    if (surfaceNumber < 0 || surfaceNumber > 3)
        return;
    // Surfaces 0 and 1 belong to the first suite, 2 and 3 to the second, and the lowest bit picks
    // the surface within it: 3 gives suite 2, surface 1.
    const SuiteIDType suite = surfaceNumber > 1 ? kSuite2 : kSuite1;
    if (CSuiteContainer* container = getSuiteContainer(suite))
        if (CPanelProfile* profile =
                container->getPanelProfilePtr(static_cast<CtrlSurfaceIndex>(surfaceNumber & 1)))
            profile->setTransPreviewAutoOff(on);
    for (int slot = 0; slot < kNumPhysicalMEs; ++slot) {
        CFrFeatureME* me = mAcquisitions.getLogicalME(static_cast<ePhysicalMEId>(slot));
        // The profile is kept per surface but the ramps belong to the M/E, so every M/E acquired
        // for the suite takes the setting, and the surface that changed last decides.
        if (me == nullptr || me->getSuiteID() != suite)
            continue;
        // Both partitions of the M/E are visited; one that is missing, or has no main ramp, is
        // skipped.
        for (unsigned short partition = 0; partition < 2; ++partition)
            if (CFrFeaturePartition* p = me->hcGetPartition(partition))
                if (CMainRamp* ramp = p->getMainRamp())
                    ramp->setPvwTransCancelOn(on);
    }
}

bool CSysResourceMgr::isMESourceChangeOK(ePhysicalMEId me, unsigned short from, unsigned short to) {
    // The re-entry table alone decides. The rest only explains a refusal to the operator, and the
    // caller has to leave the source as it was when false comes back.
    if (mReentryTable.isChangeOK(me, from, to))
        return true;
    const CFrFeatureME* logical = mAcquisitions.getLogicalME(me);
    // The message goes to the suite that has acquired the slot, or to the first suite if the slot
    // is free, so that a refusal is still shown somewhere.
    const SuiteIDType suite = logical ? logical->getSuiteID() : kSuite1;
    if (mpSysAgent && (suite == kSuite1 || suite == kSuite2))
        mpSysAgent->setStatusMessage(suite, "Re-entry detected. Source change not allowed.", 10,
                                     kMessagePriority0);
    return false;
}
