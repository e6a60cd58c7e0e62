/*
 * Collects step times in one shared array of timers, indexed by the enum. A CImageStoreTimed
 * object starts its timer when made and stops it when it goes out of scope; takeReport prints the
 * array and starts it over. The report switch does not stop the timing itself.
 */
#include "imagestore/ImageStoreTimers.h"

#include <atomic>
#include <mutex>
#include <sstream>

#include "runtime/DeltaTime.h"

namespace {

struct TimerRow {
    eImageStoreTimer timer;
    const char* label;
};

// The report's rows, in the order it prints them.
constexpr TimerRow kTimerRows[] = {
    {eImageStoreTimer::kSuites, "IS Suites        : "},
    {eImageStoreTimer::kDPProcessing, "IS DP Processing : "},
    {eImageStoreTimer::kSend, "   DP Send       : "},
    {eImageStoreTimer::kReceive, "   DP Receive    : "},
    {eImageStoreTimer::kCopyFrom, "      Copy From  : "},
    {eImageStoreTimer::kIOCopy, "        IO Copy  : "},
    {eImageStoreTimer::kProcStat, "      Proc Stat  : "},
    {eImageStoreTimer::kProcChan, "      Proc Chan  : "},
    {eImageStoreTimer::kChannelPairs, "IS channel pairs : "},
    {eImageStoreTimer::kJobs, "IS Jobs          : "},
};
// Catches a timer added without a row, but not a row that repeats another's timer.
static_assert(std::size(kTimerRows) == static_cast<size_t>(eImageStoreTimer::kCount));

// Guards gTimers only; the switch is atomic, so asking for it takes no lock.
std::mutex gTimersMutex;
CDeltaTimeLoop gTimers[static_cast<size_t>(eImageStoreTimer::kCount)];
std::atomic<bool> gReportOn{false};

CDeltaTimeLoop& timerOf(eImageStoreTimer t) {
    return gTimers[static_cast<size_t>(t)];
}

}  // namespace

CImageStoreTimed::CImageStoreTimed(eImageStoreTimer timer) : mTimer(timer) {
    // Held just for the start, not for the timed step, so steps on other tasks can run meanwhile.
    std::lock_guard<std::mutex> guard(gTimersMutex);
    timerOf(mTimer).start();
}

CImageStoreTimed::~CImageStoreTimed() {
    std::lock_guard<std::mutex> guard(gTimersMutex);
    timerOf(mTimer).stop();
}

namespace ImageStoreTimers {

bool isReportOn() {
    return gReportOn.load();
}

void setReportOn(bool on) {
    gReportOn.store(on);
}

std::string takeReport() {
    std::ostringstream os;
    std::lock_guard<std::mutex> guard(gTimersMutex);
    for (size_t i = 0; i < std::size(kTimerRows); ++i) {
        CDeltaTimeLoop& t = timerOf(kTimerRows[i].timer);
        // Even rows end in a gap and odd rows in a newline, so the tenth row, index 9, closes the
        // last line.
        os << kTimerRows[i].label << t << (i % 2 ? "\n" : "    ");
        // Done under the same lock as the printing, so no stop can fall between the two and be
        // lost.
        t.begin();
    }
    return os.str();
}

}  // namespace ImageStoreTimers

extern "C" void tm_ImageTiming(bool on) {
    ImageStoreTimers::setReportOn(on);
}

extern "C" void tm_ist(bool on) {
    ImageStoreTimers::setReportOn(on);
}
