// The image store's pass timers. The field pass and the manager task time
// their steps here; while the timing switch is on, the manager's field pass
// prints them every 1200 fields and starts them again.
#pragma once

#include <string>

enum class eImageStoreTimer {
    kSuites,
    kDPProcessing,
    kSend,
    kReceive,
    kCopyFrom,
    kIOCopy,
    kProcStat,
    kProcChan,
    kChannelPairs,
    kJobs,
    kCount
};

// Times one step from construction to destruction. The jobs timer runs in
// the manager task while the field pass prints, so each touch is locked.
class CImageStoreTimed {
public:
    explicit CImageStoreTimed(eImageStoreTimer timer);
    ~CImageStoreTimed();
    CImageStoreTimed(const CImageStoreTimed&) = delete;
    CImageStoreTimed& operator=(const CImageStoreTimed&) = delete;

private:
    eImageStoreTimer mTimer;
};

namespace ImageStoreTimers {
bool isReportOn();
void setReportOn(bool on);
// The ten timers, two a line, in the report's order; starts them again.
std::string takeReport();
}  // namespace ImageStoreTimers

// Debugger-shell switches of the report (nothing in the frame calls them).
extern "C" void tm_ImageTiming(bool on);
extern "C" void tm_ist(bool on);
