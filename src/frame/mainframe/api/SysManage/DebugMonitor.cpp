#include "frame/mainframe/api/SysManage/DebugMonitor.h"

// Unnamed: each monitor has its own event.
CDebugMonitor::CDebugMonitor() : mAnomalyEvent(false, false, nullptr) {}

CDebugMonitor::~CDebugMonitor() {}

void CDebugMonitor::reportAnomaly(const char*, eAnomalyType) {
    mAnomalies.fetch_add(1);
    mAnomalyEvent.setEvent();
}
