#include "frame/mainframe/api/SysManage/DebugMonitor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "core/Agent.h"
#include "platform/Time.h"
#include "runtime/ConsolePage.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {
constexpr unsigned long kMonitorStackBytes = 100000;

std::string nameOr(const char* name) {
    return name && *name ? name : pkDebugMonitorTaskName;
}
}  // namespace

CDebugMonitor::CDebugMonitor(const char* name, CAgent* agent)
    : CThread(nameOr(name), kDebugMonitorTaskPriority, 0, kMonitorStackBytes),
      mMonitorPeriod(kStartUpPeriodMSecs),
      mEnabled(false),
      mAnomalyName(nameOr(name) + "AnomalyEvent"),
      mEnableName(nameOr(name) + "EnableEvent"),
      mAnomalyEvent(false, true, mAnomalyName.c_str()),
      mEnableEvent(false, true, mEnableName.c_str()),
      mpAgent(agent),
      mEnd(false),
      mAnomalies(0),
      mCycles(0),
      mTimingStart(0),
      mTimingTicks(0) {}

CDebugMonitor::~CDebugMonitor() {
    stop();
}

void CDebugMonitor::requestEnd() {
    mEnd = true;
    mEnableEvent.setEvent();
    mAnomalyEvent.setEvent();
}

void CDebugMonitor::toggleEnable() {
    if (mEnabled.load()) {
        mEnabled = false;
        return;
    }
    mEnabled = true;
    mEnableEvent.setEvent();
}

void CDebugMonitor::reportAnomaly(const char*, eAnomalyType) {
    mAnomalies.fetch_add(1);
    mAnomalyEvent.setEvent();
}

bool CDebugMonitor::startThreadTiming() {
    mTimingStart = plat::queryPerformanceCounter();
    if (mTimingStart <= 0) {
        reportLine(kReportError, "ERROR: cannot get high-res count.\n");
        return false;
    }
    return true;
}

bool CDebugMonitor::stopThreadTiming() {
    const int64_t now = plat::queryPerformanceCounter();
    if (now <= 0) {
        reportLine(kReportError, "ERROR: cannot get high-res count.\n");
        return false;
    }
    mTimingTicks = now - mTimingStart;
    return true;
}

bool CDebugMonitor::cycle(long periodMs) {
    startThreadTiming();
    const bool anomaly = mAnomalyEvent.lock(periodMs);
    if (anomaly && !mEnd.load()) {
        mAnomalyEvent.resetEvent();
        stopThreadTiming();
        processAnomaly();
    } else {
        stopThreadTiming();
    }
    mCycles.fetch_add(1);
    return anomaly;
}

void CDebugMonitor::run() {
    try {
        mMonitorPeriod = kStartUpPeriodMSecs;
        bool first = true;
        while (!mEnd.load()) {
            if (!mEnabled.load()) {
                mEnableEvent.resetEvent();
                if (!mEnabled.load() && !mEnd.load())
                    mEnableEvent.lock(-1);
                continue;
            }
            cycle(mMonitorPeriod.load());
            if (first) {
                first = false;
                // An engineer's own period stays.
                long expected = kStartUpPeriodMSecs;
                mMonitorPeriod.compare_exchange_strong(expected, kDefaultPeriodMSecs);
            }
        }
    } catch (const std::exception& e) {
        reportLine(kReportError, "ERROR: %s ended by exception: %s\n", getName().c_str(), e.what());
    }
}

void CDebugMonitor::processAnomaly() {
    reportThreadTimingResults();
    if (mpAgent) {
        std::printf("\nCPL/Issue Timing \n");
        mpAgent->showCplMsgTiming();
    }
}

void CDebugMonitor::getThreadTimingStr(std::string& text, int sortMode) {
    std::vector<CThread::ThreadTime> threads;
    if (!CThread::enumerateThreadTimes(threads)) {
        text += "ERROR: cannot enumerate threads\n\n";
        return;
    }
    uint64_t total = 0;
    for (const auto& t : threads)
        total += t.timeUs;
    char line[160];
    std::snprintf(line, sizeof line, "threads: %d    total time: %d uSec\n\n",
                  static_cast<int>(threads.size()), static_cast<int>(total));
    text += line;
    std::snprintf(line, sizeof line, " %3.3s %-18.18s %-8.8s %-4.4s%s", "Pri", "Name", "Count",
                  "Util", "  ");
    text += line;
    std::snprintf(line, sizeof line, " %3.3s %-18.18s %-8.8s %-4.4s%s", "Pri", "Name", "Count",
                  "Util", "\n");
    text += line;
    if (sortMode == 2)
        std::stable_sort(threads.begin(), threads.end(),
                         [](const auto& a, const auto& b) { return a.priority > b.priority; });
    else
        std::stable_sort(threads.begin(), threads.end(),
                         [](const auto& a, const auto& b) { return a.timeUs > b.timeUs; });
    for (size_t i = 0; i < threads.size(); ++i) {
        const auto& t = threads[i];
        const double util =
            total ? static_cast<double>(t.timeUs) * 100.0 / static_cast<double>(total) : 0.0;
        const bool endOfLine = i % 2 == 1 || i + 1 == threads.size();
        std::snprintf(line, sizeof line, "%4d %-18.18s %8d %4.1f%s", t.priority, t.name.c_str(),
                      static_cast<int>(t.timeUs), util, endOfLine ? "\n" : "  ");
        text += line;
    }
    text += "\n";
}

void CDebugMonitor::reportThreadTimingResults() {
    std::string text;
    getThreadTimingStr(text);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

bool CDebugMonitor::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    for (;;) {
        char text[128];
        std::snprintf(text, sizeof text, "\nDebug Monitor: %s Period:%ld ms\n",
                      isEnabled() ? "Enabled;" : "Disabled;", getMonitorPeriod());
        menu->writeString(text);
        menu->writeString(" [1] Toggle Enable     [2] Set Period      [3] Time Threads\n");
        menu->writeString(" [x] Exit\n");
        const int selection = console::choice(menu, "Select Test");
        if (selection == console::kExit)
            return true;
        switch (selection) {
            case 1:
                toggleEnable();
                if (!isEnabled()) {
                    menu->writeString("\nDisabling Monitoring...");
                    // The running cycle ends within one period.
                    plat::sleepMs(static_cast<uint32_t>(getMonitorPeriod()));
                    menu->writeString("done\n");
                }
                break;
            case 2: {
                const std::string value = console::reply(menu, "New Value", 10);
                if (value[0] != 'x' && value[0] != 'X') {
                    const long ms = std::atol(value.c_str());
                    if (ms > 0)
                        setMonitorPeriod(ms);
                }
                break;
            }
            case 3:
                if (!isEnabled()) {
                    startThreadTiming();
                    plat::sleepMs(static_cast<uint32_t>(getMonitorPeriod()));
                    stopThreadTiming();
                    reportThreadTimingResults();
                } else {
                    reportAnomaly("Manual", kManual);
                }
                break;
            default:
                break;
        }
    }
}
