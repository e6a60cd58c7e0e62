// The generic frame object: root of the running system, with its start
// steps, its monitor loop and the static menu operations through which every
// subsystem adds its console debug entries.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>

#include "frame/mainframe/api/SysManage/DebugLog.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/menutree.h"

class CVirtualChassis;

// ---- Monitoring log ------------------------------------------------------

enum eMonitoringEvents : int {
    kMonitoringEvent = 0,
    kMonitoringInvalidEvent = -1,
};

class CDebugLogEntryMonitoring : public CDebugLogEntryIF {
public:
    explicit CDebugLogEntryMonitoring(int index);

    bool assignEvent(const char* desc, int eventID, int param) override;
    using CDebugLogEntryIF::assignEvent;
    void releaseEvent() override;
    bool getTransDuration(float& out) override {
        out = 0;
        return false;
    }
    bool setTransDuration(float) override { return false; }
    bool getEventStr(std::string& text, bool links) override;
    bool isLastEventofTransaction() override { return true; }
    virtual int getInvalidEventID() { return kMonitoringInvalidEvent; }

private:
    int mParam;
    char mTimeStamp[30];
    uint32_t mFieldStamp;
    int mEventID;
};

class CDebugLogMonitoring : public CDebugLogIF {
public:
    CDebugLogMonitoring(int entries, const char* name);

    CDebugLogEntryIF* createDebugEntryObject(int index) override;
    // True when an entry was written.
    bool reportEvent(const char* text, eMonitoringEvents event, int param);

private:
    std::string mMutexName;
    CSyncMutex mMutex;
};

std::ostream& operator<<(std::ostream& os, CDebugLogMonitoring& log);
// The test page of the monitoring log.
void monitorLog();

// ---- Monitor callbacks ------------------------------------------------------

unsigned short getGCD(unsigned short a, unsigned short b);

class CMonitorCallback {
public:
    CMonitorCallback() : mTimeoutThreshold(0), mTimeRemaining(0) {}
    virtual ~CMonitorCallback() {}
    virtual void monitor() = 0;

    // Counts down one step; true (after calling monitor() when invoke) when
    // the period ran out.
    bool checkTimeout(bool invoke);
    unsigned short getTimeoutThreshold() const { return mTimeoutThreshold; }
    unsigned short getTimeRemaining() const { return mTimeRemaining; }

    static unsigned short getGlobalMonitorGCD() { return mGlobalMonitorGCD; }
    static void setGlobalMonitorGCD(unsigned short step) { mGlobalMonitorGCD = step; }

    // Never destroyed: the monitor and board threads log to it to the end,
    // and so do destructors that run at exit.
    static CDebugLogMonitoring& mDebugLog;

protected:
    unsigned short mTimeoutThreshold;
    unsigned short mTimeRemaining;

    static std::atomic<unsigned short> mGlobalMonitorGCD;
};

// Logs a monitoring event (event 0, no parameter).
void monitoringLog(const char* text);

template <class T>
class CMonitorCallback_T : public CMonitorCallback {
public:
    typedef void (T::*Method)();

    CMonitorCallback_T() : mpClass(nullptr), mpClassMethod(nullptr) {}

    void setCallback(T* object, Method method, unsigned short periodMs) {
        if (periodMs == 0)
            periodMs = 10;
        mTimeoutThreshold = periodMs;
        mTimeRemaining = periodMs;
        mpClass = object;
        mpClassMethod = method;
    }

    void monitor() override {
        if (!mpClass || !mpClassMethod)
            return;
        monitoringLog("CMonitorCallback_T::monitor()mpClassMethod");
        (mpClass->*mpClassMethod)();
        monitoringLog("done CMonitorCallback_T::monitor()mpClassMethod");
    }

private:
    T* mpClass;
    Method mpClassMethod;
};

// ---- The frame object ---------------------------------------------------------

class CVirtualFrame {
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
    static CVirtualChassis* getChassis(int) { return mpChassis; }
    static const char* getFrameName() { return mFrameName; }
    static void setFullyOperational();
    bool isFullyOperational() const { return mFullyOperational; }

    static bool addMenu(unsigned long branch, MenuItemType& item);
    static unsigned long addSubMenu(unsigned long branch, const char* keyLabel, const char* name,
                                    CMenuCallback* callback);
    static unsigned long findBranch(const char* name);
    static bool deleteBranches(unsigned long branch, const char* name);
    static bool deleteMenuNode(unsigned long branch, const char* name);
    static bool changeMenuNodeState(unsigned long branch, const char* name, MenuItemType& item);
    static CMenuTree& getFrameConsole() { return mFrameConsole; }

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
    CMonitorCallback_T<CVirtualFrame> mBoardMonitor;
    std::list<CMonitorCallback*> mMonitorCallbacks;
    CPelagorReportFacility mReportFacility;
    CMenuCallback_T<CVirtualFrame> mDisableMonitoringCB;
    CMenuCallback_T<CVirtualFrame> mEnableMonitoringCB;
    std::atomic<bool> mFullyOperational;
    std::atomic<bool> mMonitoringDisabled;

    static CVirtualFrame* mThis;
    static CVirtualChassis* mpChassis;
    static CMenuTree& mFrameConsole;
    static const char* const mFrameName;
};
