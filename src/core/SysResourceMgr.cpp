/*
 * Builds the frame's agents, containers and chain links, brings the system up and then routes
 * requests into the chain. A request for suite 0 or 1 enters at that suite's container and falls
 * through to the system container, "SysState" and the terminator; any other suite enters at the
 * system container. Construction must come first, then runPelagor, which waits for
 * startConnectionMonitors before it opens connections. Frame status and connection ids are kept
 * apart from the chain, each under its own lock.
 */
#include "core/SysResourceMgr.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/Agent.h"
#include "core/CPLChainTerminator.h"
#include "core/SuiteContainer.h"
#include "core/SysCPLLink.h"
#include "core/SysContainer.h"
#include "fileops/FileOpsManager.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "suites/FrFeatureSysState.h"

CSysResourceMgr* CSysResourceMgr::mpSysRscMgr = nullptr;

namespace {
const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);
const SuiteIDType kSystemSuite = static_cast<SuiteIDType>(3);
const int kNoInstance = -1;

CDeviceID systemDID(int component, int suite = 0) {
    return CDeviceID(static_cast<eSystemComponents>(component), static_cast<SuiteIDType>(suite),
                     static_cast<eCopySwapObjID>(0));
}

// Guards the two-entry suite arrays: a suite must pass this test before it is used as an index.
bool isSuite(SuiteIDType suite) {
    return static_cast<int>(suite) == 0 || static_cast<int>(suite) == 1;
}
}  // namespace

CSysResourceMgr::CSysResourceMgr(ErrorLogServer* server, CSignalingEvent& iocReady,
                                 bool printRegistry)
    : mpErrorLogServer(server),
      mPrintRegistry(printRegistry),
      mpSysAgent(nullptr),
      mSuiteAssignMutex(false, "SuiteAssignMutex"),
      mIOCReady(false),
      mpSysState(nullptr),
      mpSuiteAgent{},
      mpSuiteContainer{},
      mpSysContainer(nullptr),
      mpSysStateLink(nullptr),
      mpTerminator(nullptr),
      mpIOCReadyEvent(&iocReady),
      mConnectionSemaphore(0, 1, "Connection Semaphore"),
      mpStartupHistory(new CDebugStartupEventHistory()) {
    mClassName = "CSysResourceMgr";

    // The agents come first: every object made below may use them.
    CAgent::createInstance(this);
    mpSysAgent = CAgent::getInstance();
    for (int s = 0; s < kNumSuites; ++s)
        mpSuiteAgent[s] = new CSuiteAgent(this, static_cast<SuiteIDType>(s));
    // Features take their agents from CFeatureBase, so the agents are handed over before the first
    // feature, mpSysState, is made.
    CFeatureBase::setUpAgents(mpSuiteAgent[0], mpSuiteAgent[1], mpSysAgent);

    mpSysState = new CFrFeatureSysState(systemDID(1), this);

    // The system side of the chain: container, "SysState", terminator.
    mpTerminator = new CCPLChainTerminator("CPLChainTerminator", mpSysAgent, mPrintRegistry);
    mpSysStateLink =
        new CSysCPLLink("SysState", mpSysAgent, mpSysState, mPrintRegistry, mpTerminator);
    // The system container is made without a next link and joined to "SysState" by the separate
    // call below.
    mpSysContainer = new CSysContainer(mpSysAgent, this, mPrintRegistry, nullptr);
    mpSysContainer->setNextLink(mpSysStateLink);

    const CDeviceID self = systemDID(7);
    // The manager enters itself in the system map under its own device id, both for mail and for
    // events, so messages sent to that id arrive at processMsg through the chain.
    mpSysContainer->getObjMapPtr()->registerMailBoxAppRef(self.getID(), this);
    mpSysContainer->getObjMapPtr()->regEventObjRef(self.getID(), this);

    // Each suite's chain starts at its suite container.
    for (int s = 0; s < kNumSuites; ++s) {
        // Both suite containers get the same next link, so whatever is registered on the system
        // side can be found from either suite.
        mpSuiteContainer[s] = new CSuiteContainer(static_cast<SuiteIDType>(s), mpSuiteAgent[s],
                                                  nullptr, nullptr, mPrintRegistry, mpSysContainer);
    }
    // A second loop, so that both suite containers exist before either one builds its features.
    for (CSuiteContainer* container : mpSuiteContainer)
        container->completeInstantiation();

    mpSysContainer->init();
    mpSysState->computeMemoryCounts();

    std::printf("Start Power Up Timing ... begin Loading NV Critical Jobs\n");
    // The file manager is reached through the system container, so this has to follow the
    // container's creation and init; without a manager, no loading is started.
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->startNVLoadingCriticalJobs();
    // Published last, so code that reads the static pointer does not find a manager whose chain is
    // still being built.
    mpSysRscMgr = this;
}

CSysResourceMgr::~CSysResourceMgr() {
    // Another manager may have taken the pointer since, and then it is left alone.
    if (mpSysRscMgr == this)
        mpSysRscMgr = nullptr;
    // Teardown runs from the head of the chain to its end: the suite containers point to the
    // system container, which points to the "SysState" link, which points to both the terminator
    // and mpSysState. Deleting in this order leaves no living link with a pointer to a deleted
    // one.
    for (CSuiteContainer*& container : mpSuiteContainer) {
        delete container;
        container = nullptr;
    }
    delete mpSysContainer;
    delete mpSysStateLink;
    delete mpTerminator;
    delete mpSysState;
    // CFeatureBase drops its agent pointers before the agents are deleted, and only after the
    // containers and mpSysState, which may still use them, are gone.
    CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
    for (CSuiteAgent*& agent : mpSuiteAgent) {
        delete agent;
        agent = nullptr;
    }
    delete mpSysAgent;
    delete mpStartupHistory;
}

// Runs the start-up steps in a fixed order: scaler defaults, ready notice, system options, second
// file set, pool maps, activation and finally connections. It uses the system container without a
// null test, so it relies on a fully constructed manager. The debug events mark how far the start
// has come.
void CSysResourceMgr::runPelagor() {
    mIOCReady = true;
    mSuiteAssignMutex.lock(-1);
    initNotifyIOCReadyAndSetSuiteAssignments();
    mSuiteAssignMutex.unlock();

    CSystemConfig* config = mpSysContainer->getSysConfigPtr();
    config->notifySystemIOCReady();
    std::printf("****IOC READY NOTIFICATIONS DONE****\n");
    recordStartUpDebugEvent(kStartupIOCReady, kNoInstance);

    if (CSystemOptions* options = config->getSystemOptions())
        options->systemStartup();
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->queueSecondNVFileSet();
    recordStartUpDebugEvent(kStartupAssignEMemLevels, kNoInstance);

    mpSysContainer->connectRemAuxPoolMaps();
    recordStartUpDebugEvent(kStartupStartIssueManagers, kNoInstance);

    mpSysContainer->activate();
    recordStartUpDebugEvent(kStartupNodeFileBlockWait, kNoInstance);

    std::printf("Waiting up to 15 seconds to start connections...\n");
    std::fflush(stdout);
    // Waits until startConnectionMonitors unlocks the semaphore or the time limit passes. The
    // result is not looked at, so connections start in both cases and a late file load delays them
    // only up to the limit.
    mConnectionSemaphore.lock(kConnectionWaitMs);
    recordStartUpDebugEvent(kStartupPort5000Open, kNoInstance);
    std::printf("Start connection monitors\n");
    mpSysContainer->startConnectionToGateway();
}

void CSysResourceMgr::startConnectionMonitors() {
    // The event is recorded before the unlock, so it stands in the history ahead of the one
    // runPelagor records when it wakes.
    recordStartUpDebugEvent(kStartupNodeFileComplete, kNoInstance);
    mConnectionSemaphore.unlock();
}

void CSysResourceMgr::initNotifyIOCReadyAndSetSuiteAssignments() {
    CSystemConfig* config = mpSysContainer->getSysConfigPtr();
    for (unsigned short n = 0; n < CSystemConfig::kNumScalers; ++n)
        config->updateSetDefScaler(n);
}

void CSysResourceMgr::queueRemainingNVFileJobs() {
    if (CFileOpsManager* fileOps = getFileOpsMgr())
        fileOps->queueRegisterNVFileJobs();
}

int CSysResourceMgr::setStartUpState(int transition) {
    // Only 1 to 5 are passed on; 0 or 6, for instance, gives 1 without reaching the file manager.
    // A missing manager gives 1 as well.
    if (transition < 1 || transition > 5)
        return 1;
    CFileOpsManager* fileOps = getFileOpsMgr();
    return fileOps ? fileOps->setStartUpState(transition) : 1;
}

// This and the three queries below answer false while there is no file manager, so a caller that
// polls them simply sees "not yet".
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

void CSysResourceMgr::recordStartUpDebugEvent(eStartupEventIds event, int instance) {
    if (mpStartupHistory)
        mpStartupHistory->recordEvent(event, instance);
}

CFileOpsManager* CSysResourceMgr::getFileOpsMgr() const {
    // The null test lets the queries run even when no system container exists.
    return mpSysContainer ? mpSysContainer->getFileOpsMgr() : nullptr;
}

eIOCReturnType CSysResourceMgr::processMsg(CFrameMsg& msg) {
    // Both the operation type and the action must match. This message reports that the system
    // configuration is loaded, and it completes the event that the constructor was given,
    // releasing whoever waits on it.
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom &&
        msg.getOpAction() == CFileOpsManager::kSysConfigLoadedAction) {
        recordStartUpDebugEvent(kStartupSysConfigFileComplete, kNoInstance);
        recordStartUpDebugEvent(kStartupLowerFileOpsPriority, kNoInstance);
        if (mpIOCReadyEvent)
            mpIOCReadyEvent->opIsComplete();
        return kIOCSuccess;
    }
    // The ready notice is accepted without further work, as otherwise it would be reported as an
    // error below.
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCSuccess;
    std::printf(
        "ERROR: CSysResourceMgr::processMsg() called with un-supported optype: %s from: 0x%x\n",
        CFrameMsg::getIOCOpType(msg.getOperationType()),
        static_cast<unsigned>(msg.getSenderDID().getID()));
    // The failure is marked in the message as well as returned, so a sender that looks only at the
    // message still sees it.
    msg.setOperationSuccess(false);
    return kIOCProcessMsgOpNotSupported;
}

// Routing

CCplMailboxIF* CSysResourceMgr::getChainHead(SuiteIDType suite) const {
    // Suite 1 gives mpSuiteContainer[1]; suite 3, or a suite whose container does not exist, gives
    // the system container. The result is null only when that is missing too, which the callers
    // below test for.
    if (isSuite(suite) && mpSuiteContainer[static_cast<int>(suite)])
        return mpSuiteContainer[static_cast<int>(suite)];
    return mpSysContainer;
}

CSuiteContainer* CSysResourceMgr::getSuiteContainer(SuiteIDType suite) const {
    return isSuite(suite) ? mpSuiteContainer[static_cast<int>(suite)] : nullptr;
}

CSuiteAgent* CSysResourceMgr::getSuiteAgent(SuiteIDType suite) const {
    return isSuite(suite) ? mpSuiteAgent[static_cast<int>(suite)] : nullptr;
}

int CSysResourceMgr::deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface) {
    CCplMailboxIF* head = getChainHead(suite);
    return head ? head->deliverMail(msg, surface, nullptr) : static_cast<int>(kIOCFail);
}

int CSysResourceMgr::deliverToSysConfig(CFrameMsg& msg) {
    CSystemConfig* config = mpSysContainer ? mpSysContainer->getSysConfigPtr() : nullptr;
    if (config == nullptr)
        return kIOCTargetNotResolved;
    // The configuration is called directly, past the chain. The success returned next means that
    // the message was handed over, not how it was handled.
    config->processMsg(msg);
    return kIOCSuccess;
}

int CSysResourceMgr::setParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) {
    CCplMailboxIF* head = getChainHead(suite);
    // Requests entering here are marked internal and carry no log. Each of these calls has its own
    // failure value for a missing head: a status here, -1 for gets and lists, 0 for events.
    return head ? head->setParamValue(data, true, surface, nullptr)
                : static_cast<int>(kIOCTargetNotResolved);
}

int CSysResourceMgr::getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex) {
    CCplMailboxIF* head = getChainHead(suite);
    return head ? head->getParamValue(data) : -1;
}

int CSysResourceMgr::setList(CpiSetList& list, SuiteIDType suite, CtrlSurfaceIndex surface) {
    CCplMailboxIF* head = getChainHead(suite);
    return head ? head->setList(list, true, surface, nullptr) : -1;
}

int CSysResourceMgr::sendEvent(CpiEventData& event, SuiteIDType suite, CtrlSurfaceIndex surface) {
    CCplMailboxIF* head = getChainHead(suite);
    return head ? head->sendEvent(event, true, surface, nullptr) : 0;
}

void CSysResourceMgr::registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner,
                                       SuiteIDType suite, CtrlSurfaceIndex) {
    // The entry goes into one map only, so what is registered for suite 0 is not found from suite
    // 1, while a system entry is found from both. The cast is needed because the two container
    // types share only a base class. The surface plays no part in the choice.
    if (CResourceContainer* link = isSuite(suite)
                                       ? static_cast<CResourceContainer*>(getSuiteContainer(suite))
                                       : mpSysContainer)
        link->getObjMapPtr()->registerParamRef(did, param, owner);
}

void CSysResourceMgr::registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner,
                                        SuiteIDType suite, CtrlSurfaceIndex) {
    if (CResourceContainer* link = isSuite(suite)
                                       ? static_cast<CResourceContainer*>(getSuiteContainer(suite))
                                       : mpSysContainer)
        link->getObjMapPtr()->registerAppObjRef(did, param, owner);
}

// Frame status

void CSysResourceMgr::setStatusMessage(SuiteIDType, std::string& text) {
    // One lock covers all of mState, so a reader never sees a new text with the old count. The
    // count steps even when the same text comes twice.
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.statusMessage = text;
    ++mState.statusMessages;
}

void CSysResourceMgr::updateFrameEnvStatus(FrameEnvStatus_tag status) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.env = status;
}

void CSysResourceMgr::updateFrameAlarmStatus(FrameAlarmStatus_tag status) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.alarm = status;
}

void CSysResourceMgr::updateVidSyncStatus(VidSyncStatus_tag status) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.vidSync = status;
}

void CSysResourceMgr::updateFrameBoardStatus(FrameBoardStatus_tag* table) {
    if (!table)
        return;
    std::lock_guard<std::mutex> lk(mStateLock);
    // The caller's table must hold at least 25 entries, as its length cannot be checked here.
    for (int i = 0; i < 25; ++i)
        mState.boards[i] = table[i];
    ++mState.boardUpdates;
}

void CSysResourceMgr::updateDiagnosticHorizontalOffset(float microseconds) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.hOffset = microseconds;
}

void CSysResourceMgr::updateDiagnosticVerticalOffset(short lines) {
    std::lock_guard<std::mutex> lk(mStateLock);
    mState.vOffset = lines;
}

void CSysResourceMgr::updateDiagnosticTimingAnalyzer(const char* text) {
    std::lock_guard<std::mutex> lk(mStateLock);
    // Null clears the text, because a string must not be assigned from a null pointer.
    mState.timingAnalyzer = text ? text : "";
}

CSysResourceMgr::SystemState CSysResourceMgr::getSystemState() const {
    std::lock_guard<std::mutex> lk(mStateLock);
    // The copy is made while the lock is held, so the caller gets one consistent state and can
    // read it without locking.
    return mState;
}

short CSysResourceMgr::connectionRequest(unsigned long, SuiteIDType& suite, const char*) {
    short cpid = -1;
    {
        std::lock_guard<std::mutex> lock(mCpidLock);
        // Takes the lowest free id from 10 to 99: with 10 and 11 in use, the next caller gets 12.
        // Search and marking share one lock, so two callers cannot get the same id.
        for (short i = 10; i < 100; ++i) {
            if (!mCpidInUse[i]) {
                mCpidInUse[i] = true;
                cpid = i;
                break;
            }
        }
    }
    // With all 90 ids taken, the answer is -1 and the caller's suite is left unchanged.
    if (cpid < 0)
        return -1;
    suite = static_cast<SuiteIDType>(0);
    // Runs after the lock is released, so the activation does not hold up other connections or
    // risk locking mCpidLock twice.
    activateCPIDParams(cpid);
    return cpid;
}

bool CSysResourceMgr::removeConnection(short cpid) {
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(mCpidLock);
        // The range is tested first, so an id such as -1 never becomes an index.
        if (cpid >= 10 && cpid < 100 && mCpidInUse[cpid]) {
            mCpidInUse[cpid] = false;
            known = true;
        }
    }
    // Deactivation runs even for an id that was not in use; the return value tells the caller
    // which case it was.
    deactivateCPIDParams(cpid);
    return known;
}

// Logging out changes nothing here, so the id stays taken until removeConnection frees it.
void CSysResourceMgr::logOut(short) {}
