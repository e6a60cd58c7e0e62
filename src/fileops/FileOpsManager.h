// The file operations manager: runs the frame's file jobs, loads the
// non-volatile files at start-up and knows when the switcher has become
// fully operational. No file jobs exist yet: the start-up loads complete at
// once and tell the resource manager so, as the real loads will.
#pragma once

#include <atomic>

#include "core/FeatureBase.h"

class ObjMap;
class CSysResourceMgr;

class CFileOpsManager : public CFeatureBase {
public:
    // The custom action that tells the resource manager the system
    // configuration file has loaded.
    static constexpr short kSysConfigLoadedAction = 125;

    CFileOpsManager(CDeviceID did, ObjMap* map, CSysResourceMgr* mgr);
    ~CFileOpsManager() override;

    // The manager of the running frame; null before the system container
    // made it.
    static CFileOpsManager* getInstance() { return mpInstance; }

    // Start-up loading.
    void startNVLoadingCriticalJobs();
    void queueSecondNVFileSet() {}
    void queueRegisterNVFileJobs() {}
    // 2 for the pulse questions (3 and 4) once the boot load is done, else 1.
    int setStartUpState(int transition);
    bool isBootLoadDone() const { return mBootLoadDone; }
    bool isDoneDrainingNV() const { return mBootLoadDone; }
    bool isNVLoadOfEMemsDone() const { return mBootLoadDone; }

    bool getSwitcherFullyOperational() const { return mSwitcherFullyOperational; }
    // Once the switcher is fully operational: tells the frame.
    void setSwitcherFullyOperational();

    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    static CFileOpsManager* mpInstance;
    ObjMap* mpMap;
    CSysResourceMgr* mpResourceMgr;
    std::atomic<bool> mBootLoadDone{false};
    std::atomic<bool> mSwitcherFullyOperational{false};
};
