#include "system/ResourceConnections.h"

#include <cstdint>
#include <cstring>

#include "api/cpi/CPIDParamRegistry.h"
#include "config/SystemConfig.h"
#include "core/CPLSuiteRouter.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/mainframe/api/SysManage/ConnectionMonitorTask.h"
#include "frame/mainframe/api/SysManage/DebugMonitor.h"
#include "frame/mainframe/api/SysManage/DebugStartupEventHistory.h"
#include "ids/SuiteID.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "suites/FrFeatureSysState.h"
#include "system/SysContainer.h"

namespace {
const int kNoInstance = -1;

// The system state's list shows addresses in network order.
unsigned long toNetworkOrder(unsigned long host) {
    const uint32_t v = static_cast<uint32_t>(host);
    const unsigned char b[4] = {static_cast<unsigned char>(v >> 24),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    uint32_t out;
    std::memcpy(&out, b, sizeof out);
    return out;
}
}  // namespace

CResourceConnections::CResourceConnections(CCPIDParamRegistry& registry,
                                           CDebugStartupEventHistory* history,
                                           CDebugMonitor& monitor)
    : mRegistry(registry),
      mpStartupHistory(history),
      mDebugMonitor(monitor),
      mpCPIDMap(new CCPIDtoSurfaceMap()),
      mpSysState(nullptr),
      mpSysContainer(nullptr),
      mConnectionMutex(false, nullptr),
      mConnectionSemaphore(0, 1, "Connection Semaphore") {}

CResourceConnections::~CResourceConnections() {
    delete mpCPIDMap;
}

void CResourceConnections::attach(CFrFeatureSysState* sysState, CSysContainer* sysContainer) {
    mpSysState = sysState;
    mpSysContainer = sysContainer;
}

eAccessMapID CResourceConnections::accessMapOfAddress(unsigned long ip) const {
    CSystemConfig* config = mpSysContainer ? mpSysContainer->getSysConfigPtr() : nullptr;
    // Without a configuration every panel operates suite 1 surface A, as on
    // a frame that runs one suite.
    return config ? config->getSuiteConnectInfo(ip) : kAccessMapSuite1SurfaceA;
}

short CResourceConnections::connectionRequest(unsigned long ip, SuiteIDType& suite,
                                              const char* name) {
    CSyncLock guard(mConnectionMutex);
    const eAccessMapID map = accessMapOfAddress(ip);
    const short cpid = mpCPIDMap->addAccessConnection(map);
    if (cpid < 0)
        return -1;
    mRegistry.activateCPIDParams(cpid);
    suite = mpCPIDMap->getSuiteID(cpid);
    if (mpSysState) {
        mpSysState->addConnectionToQuorvaneList(cpid, toNetworkOrder(ip), suite, name ? name : "");
        mpSysState->setIPNumber(cpid, ip, map);
    }
    return cpid;
}

bool CResourceConnections::removeConnection(short cpid) {
    CSyncLock guard(mConnectionMutex);
    if (mpSysState)
        mpSysState->removeConnectionFromQuorvaneList(cpid);
    // The control point leaves use at once, but its number is given out
    // again only after its per-control-point values are gone: a panel
    // connecting meanwhile must not get the number and lose its new values
    // to this removal.
    const bool known = mpCPIDMap->removeAccessConnection(cpid);
    if (known) {
        // Requests of the panel already inside a chain may still use its
        // per-control-point objects: let them end first. Not under the
        // connection mutex, which such a request (a login) may wait for.
        guard.unlock();
        CCPLSuiteRouter::waitForControlPointIdle(cpid, kRequestDrainWaitMs);
        guard.relock();
        mRegistry.deactivateCPIDParams(cpid);
        mpCPIDMap->releaseAccessConnection(cpid);
    }
    return known;
}

void CResourceConnections::connectAttempted() {
    if (mpStartupHistory)
        mpStartupHistory->recordEvent(kStartup1stCplConAttempt, kNoInstance);
}

void CResourceConnections::connectEstablished() {
    if (mpStartupHistory)
        mpStartupHistory->recordEvent(kStartup1stCplConEstablished, kNoInstance);
}

void CResourceConnections::connectionMade() {
    mDebugMonitor.reportAnomaly("New Connection", CDebugMonitor::kNewConnection);
}

bool CResourceConnections::startConnectionMonitor(CCommsMgrTask* mgr, unsigned short port) {
    mMonitorsStarted.store(true);
    return CConnectMonitorTask::startServer(mgr, port);
}

void CResourceConnections::stopConnectionMonitors() {
    if (mMonitorsStarted.exchange(false))
        CConnectMonitorTask::stopServers();
}

void CResourceConnections::waitForMonitorStart() {
    mConnectionSemaphore.lock(kConnectionWaitMs);
}

void CResourceConnections::releaseMonitorStart() {
    mConnectionSemaphore.unlock();
}

void CResourceConnections::logOut(short cpid) {
    CSyncLock guard(mConnectionMutex);
    const unsigned long ip = mpSysState ? mpSysState->getIPNumber(cpid) : 0;
    const eAccessMapID map = accessMapOfAddress(ip);
    if (mpSysState)
        mpSysState->setLoginOn(cpid, false);
    mpCPIDMap->logoutUpdate(cpid, map);
    if (mpSysState)
        mpSysState->setLoginMode(cpid, map);
    notifySurfaceDefinitionChange();
}

bool CResourceConnections::logIn(short cpid, const std::string& password, bool tooLong,
                                 eAccessMapID& mode) {
    CChassisInfoServices chassis;
    CSyncLock guard(mConnectionMutex);
    // One too long for a password cannot match.
    if (tooLong || !chassis.verifyEICPassword(password)) {
        if (mpSysState)
            mpSysState->setLoginFailed(cpid, 1);
        return false;
    }
    mode = kAccessMapSuite1SurfaceAEIC;
    if (mpSysState) {
        mpSysState->setLoginOn(cpid, true);
        mpSysState->setLoginFailed(cpid, 0);
        mode = mpSysState->getLoginMode(cpid);
    }
    mpCPIDMap->loginUpdate(cpid, mode);
    notifySurfaceDefinitionChange();
    return true;
}

void CResourceConnections::setPassword(const std::string& text) {
    if (mpSysState)
        mpSysState->setLoginPassword(text);
    CChassisInfoServices().setEICPassword(text);
}

bool CResourceConnections::isCPIDInUse(short cpid) const {
    return mpCPIDMap->isCPIDInUse(cpid);
}

SuiteIDType CResourceConnections::getSuiteID(short cpid) const {
    return mpCPIDMap->getSuiteID(cpid);
}

eAccessMapID CResourceConnections::getSurfaceMapID(short cpid) const {
    return mpCPIDMap->getSurfaceMapID(cpid);
}

CtrlSurfaceIndex CResourceConnections::getSurfaceMapIDIndex(short cpid) const {
    return CCPIDtoSurfaceMap::getSurfaceIndex(getSurfaceMapID(cpid));
}

short CResourceConnections::getLocalConnectionCPID(SuiteIDType suite) {
    switch (suite) {
        case kSuite1:
            return CCPIDtoSurfaceMap::getLocalConnectionCPID(kAccessMapSuite1SurfaceA);
        case kSuite2:
            return CCPIDtoSurfaceMap::getLocalConnectionCPID(kAccessMapSuite2SurfaceA);
        default:
            return -1;
    }
}

short CResourceConnections::getLocalConnectionCPID(eAccessMapID id) {
    return CCPIDtoSurfaceMap::getLocalConnectionCPID(id);
}

bool CResourceConnections::isEICLoggedOn(short cpid) const {
    return mpSysState && mpSysState->isEICLoggedOn(cpid);
}
