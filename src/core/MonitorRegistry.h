// The console-menu and monitoring registry: the frame console's menu tree,
// through which every subsystem adds its console debug entries, the monitor
// callbacks with their monitoring log, and the frame's fully-operational
// notice. The frame object fills it; every layer above the kernel uses it.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "frame/mainframe/api/SysManage/DebugLog.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/menutree.h"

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
    bool getEventStr(std::string& text, bool links) override;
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

// ---- Console menus ----------------------------------------------------------

class CMonitorRegistry {
public:
    static bool addMenu(unsigned long branch, MenuItemType& item);
    static unsigned long addSubMenu(unsigned long branch, const char* keyLabel, const char* name,
                                    CMenuCallback* callback);
    static unsigned long findBranch(const char* name);
    static bool deleteBranches(unsigned long branch, const char* name);
    static bool deleteMenuNode(unsigned long branch, const char* name);
    static bool changeMenuNodeState(unsigned long branch, const char* name, MenuItemType& item);
    static CMenuTree& getFrameConsole() { return mFrameConsole; }

    // Tells the frame it is fully operational (nothing until a frame exists).
    static void setFullyOperational();

protected:
    static void setFullyOperationalHandler(void (*handler)()) {
        mFullyOperationalHandler = handler;
    }

    static CMenuTree& mFrameConsole;

private:
    static std::atomic<void (*)()> mFullyOperationalHandler;
};

// Adds the console entry (key, label, callback) under branch; the menu tree
// refuses an empty label, an unknown branch or a label the branch holds
// (false).
bool addDebugMenuEntry(unsigned long branch, const char* key, const char* label,
                       CMenuCallback* callback);

template <class T>
void addDebugMenu(unsigned long branch, const char* key, const char* label,
                  CMenuCallback_T<T>& callback, T* object,
                  typename CMenuCallback_T<T>::Method method, void* arg) {
    callback.setCallback(object, method, arg);
    addDebugMenuEntry(branch, key, label, &callback);
}

template <class T>
void addDebugMenu(unsigned long branch, const char* key, const char* label,
                  CMenuCallback_T<T>& callback, typename CMenuCallback_T<T>::Function function,
                  void* arg) {
    callback.setCallback(function, arg);
    addDebugMenuEntry(branch, key, label, &callback);
}
