#include "fileops/FileOpsManager.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "frame/mainframe/api/SysManage/DebugStartupEventHistory.h"
#include "frame/mainframe/vorquilla/vframe.h"

CFileOpsManager* CFileOpsManager::mpInstance = nullptr;

CFileOpsManager::CFileOpsManager(CDeviceID did, ObjMap* map, CSysResourceMgr* mgr)
    : CFeatureBase(did), mpMap(map), mpResourceMgr(mgr) {
    mClassName = "CFileOpsManager";
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
    mpInstance = this;
}

CFileOpsManager::~CFileOpsManager() {
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
    if (mpInstance == this)
        mpInstance = nullptr;
}

void CFileOpsManager::startNVLoadingCriticalJobs() {
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return;
    const int none = static_cast<int>(CAgent::kUnspecifiedEventInstance);
    // The system configuration: nothing on disk to read yet.
    agent->recordStartUpDebugEvent(kStartupSysConfigFileLoadReq, none);
    CFrameMsg msg;
    msg.setOpAction(kSysConfigLoadedAction);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(CDeviceID(static_cast<eSystemComponents>(7), static_cast<SuiteIDType>(0),
                               static_cast<eCopySwapObjID>(0)));
    if (agent->deliver(msg) != kIOCSuccess || !msg.isOperationSuccess())
        std::printf(
            "ERROR: CFileOpsManager: the resource manager did not take the end of the "
            "system configuration load\n");
    // The node file: likewise.
    agent->recordStartUpDebugEvent(kStartupNodeFileLoadReq, none);
    agent->startConnectionMonitors();
    mBootLoadDone = true;
}

int CFileOpsManager::setStartUpState(int transition) {
    if (transition == 3 || transition == 4)
        return mBootLoadDone ? 2 : 1;
    return 1;
}

void CFileOpsManager::setSwitcherFullyOperational() {
    if (mSwitcherFullyOperational.exchange(true))
        return;
    CVirtualFrame::setFullyOperational();
}

eIOCReturnType CFileOpsManager::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        default:
            return processCommonMsgs(msg);
    }
}
