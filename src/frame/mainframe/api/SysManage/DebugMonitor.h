// The debug monitor: a thread that, while an engineer has it enabled, waits
// for anomalies other parts of the frame note (the comms manager notes every
// new panel connection) and then prints the thread timing report.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CAgent;
class CMenuCallbacks;

class CDebugMonitor : public CThread {
public:
    enum eAnomalyType : int { kNewConnection = 0, kManual = 1 };

    // The first cycle lasts through start-up; later ones are shorter.
    static constexpr long kStartUpPeriodMSecs = 3600000;
    static constexpr long kDefaultPeriodMSecs = 7500;

    explicit CDebugMonitor(const char* name = "DebugMonitor", CAgent* agent = nullptr);
    ~CDebugMonitor() override;

    void run() override;

    void enableMonitoring() { mEnableEvent.setEvent(); }
    void toggleEnable();
    // The text and the kind are not kept: the event says "look now".
    void reportAnomaly(const char* text, eAnomalyType kind);
    bool isEnabled() const { return mEnabled.load(); }
    long getMonitorPeriod() const { return mMonitorPeriod.load(); }
    void setMonitorPeriod(long ms) { mMonitorPeriod.store(ms); }
    unsigned long getAnomalyCount() const { return mAnomalies.load(); }
    // Cycles the thread has finished, for tests that wait on them.
    unsigned long getCycleCount() const { return mCycles.load(); }

    bool startThreadTiming();
    bool stopThreadTiming();
    void reportThreadTimingResults();
    // The report's text, sorted by time (mode 1) or by priority (mode 2).
    static void getThreadTimingStr(std::string& text, int sortMode = 1);
    bool featureTests(CMenuCallbacks* menu);

protected:
    void requestEnd() override;

private:
    // One enabled cycle; true when an anomaly ended it.
    bool cycle(long periodMs);
    void processAnomaly();

    std::atomic<long> mMonitorPeriod;
    std::atomic<bool> mEnabled;
    std::string mAnomalyName;
    std::string mEnableName;
    CSyncEvent mAnomalyEvent;
    CSyncEvent mEnableEvent;
    CAgent* mpAgent;
    std::atomic<bool> mEnd;
    std::atomic<unsigned long> mAnomalies;
    std::atomic<unsigned long> mCycles;
    int64_t mTimingStart;
    int64_t mTimingTicks;
};
