// The generic frame object: root of the running system, with its start
// steps and its monitor loop. It fills the kernel's console-menu and
// monitoring registry, whose static menu operations it inherits.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>

#include "core/MonitorRegistry.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/menutree.h"

class CVirtualChassis;

// ---- The frame object ---------------------------------------------------------

class CVirtualFrame : public CMonitorRegistry {
public:
    static constexpr int kMonitorStepMs = 1000;
    static constexpr int kMonitorIdleMs = 2000;

    CVirtualFrame();
    virtual ~CVirtualFrame();

    CVirtualFrame(const CVirtualFrame&) = delete;
    CVirtualFrame& operator=(const CVirtualFrame&) = delete;

    virtual void startErrorLoggingSubsystem();
    virtual void displaySystemBootNotice();
    virtual bool startConsole();
    virtual bool startControlProc();
    virtual void startNetworkSubsystem() {}
    virtual void startNetServices() {}
    virtual void startTheApplication(bool printRegistry);
    virtual void doSetFullyOperational() {}
    virtual void monitorBoards();

    static CVirtualFrame* create();
    static CVirtualChassis* getChassis(int);
    static const char* getFrameName() { return mFrameName; }
    static void setFullyOperational();
    bool isFullyOperational() const { return mFullyOperational; }

    void registerMonitorCallback(CMonitorCallback* callback);
    void unregisterMonitorCallback(CMonitorCallback* callback);
    // The monitor loop; does not return.
    void monitorObjects();
    // One pass after the step's sleep: false (and nothing run) while
    // monitoring is off or nothing is registered.
    bool monitorPass();
    bool isMonitoringDisabled() const { return mMonitoringDisabled; }
    const std::list<CMonitorCallback*>& getMonitorCallbacks() const { return mMonitorCallbacks; }

    void addFrameConsoleMenus();
    void disableMonitoring(void*);
    void enableMonitoring(void*);

protected:
    void setMonitoring(bool on);
    CMonitorCallback_T<CVirtualFrame> mBoardMonitor;
    std::list<CMonitorCallback*> mMonitorCallbacks;
    CPelagorReportFacility mReportFacility;
    CMenuCallback_T<CVirtualFrame> mDisableMonitoringCB;
    CMenuCallback_T<CVirtualFrame> mEnableMonitoringCB;
    std::atomic<bool> mFullyOperational;
    std::atomic<bool> mMonitoringDisabled;
    // The monitoring item's name while this frame shows it (empty when
    // another frame's item held the place), taken down with the frame.
    std::string mMonitoringItem;

    static CVirtualFrame* mThis;
    static const char* const mFrameName;
};
