// The debug monitor: other parts of the frame note anomalies here (the
// comms manager notes every new panel connection). So far it only keeps
// the anomaly event and a count; the monitor thread that reports on it
// comes with the diagnostics.
#pragma once

#include <atomic>

#include "runtime/SynchronizationObject.h"

class CDebugMonitor {
public:
    enum eAnomalyType : int { kNewConnection = 0 };

    CDebugMonitor();
    ~CDebugMonitor();

    CDebugMonitor(const CDebugMonitor&) = delete;
    CDebugMonitor& operator=(const CDebugMonitor&) = delete;

    // The text and the kind are not kept: the event says "look now".
    void reportAnomaly(const char* text, eAnomalyType kind);

    // Waits up to ms for an anomaly (the event resets itself).
    bool waitForAnomaly(long ms) { return mAnomalyEvent.lock(ms); }
    unsigned long getAnomalyCount() const { return mAnomalies.load(); }

private:
    CSyncEvent mAnomalyEvent;
    std::atomic<unsigned long> mAnomalies{0};
};
