#include "frame/mainframe/api/SysManage/DebugStartupEventHistory.h"

#include <cstdio>

#include "platform/Time.h"

namespace {
const char* const kTexts[] = {
    "SysConfigFile Load Req  ", "SysConfigFile Block Wait",   "SysConfigFile Complete  ",
    "Field Rate Task Started ", "Lower FileOps Priority  ",   "NodeFile Load Req       ",
    "NodeFile Block Wait     ", "NodeFile Complete       ",   "Port 5000 Open          ",
    "IOC Ready               ", "Assign EMem Levels      ",   "FileLoad 1 Requested    ",
    "FileLoad 2 Requested    ", "EMem File Load          ",   "Edpm File Load          ",
    "Start Issue Managers    ", "1st CPL Con Attempt     ",   "1st CPL Con Established ",
    "NV Loaded               ", "Switcher Fully Operational", "No Event                ",
};
}  // namespace

CDebugStartupEventHistory::CDebugStartupEventHistory()
    : mStartTicks(plat::queryPerformanceCounter()) {}

const char* CDebugStartupEventHistory::getEventText(eStartupEventIds event) {
    int i = static_cast<int>(event);
    if (i < 0 || i > kStartupNoEvent)
        i = kStartupNoEvent;
    return kTexts[i];
}

void CDebugStartupEventHistory::recordEvent(eStartupEventIds event, int instance) {
    double seconds = static_cast<double>(plat::queryPerformanceCounter() - mStartTicks) /
                     static_cast<double>(plat::kPerformanceFrequency);
    std::lock_guard<std::mutex> lk(mLock);
    mRecords.push_back(Record{event, instance, seconds});
}

std::vector<CDebugStartupEventHistory::Record> CDebugStartupEventHistory::getRecords() const {
    std::lock_guard<std::mutex> lk(mLock);
    return mRecords;
}

void CDebugStartupEventHistory::getEventHistoryStr(std::string& text) const {
    text.clear();
    for (const Record& r : getRecords()) {
        char line[96];
        std::snprintf(line, sizeof line, "%s  %d  %.3f s\n", getEventText(r.event), r.instance,
                      r.seconds);
        text += line;
    }
}
