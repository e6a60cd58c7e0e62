// Clock services of the host: the high-resolution counter, local time and
// sleeping, in the shapes the frame's runtime expects.
#pragma once

#include <cstdint>

namespace plat {

// Ticks per second of the performance counter: 10 MHz, so microsecond
// conversions of elapsed ticks stay far from overflow.
constexpr int64_t kPerformanceFrequency = 10000000;

int64_t queryPerformanceCounter();
int64_t queryPerformanceFrequency();

// Broken-down local time (month 1-12, day of week 0 = Sunday).
struct SystemTime {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};

void getLocalTime(SystemTime* out);
void getSystemTime(SystemTime* out);  // universal time

// File times count 100 ns units since 1601-01-01.
uint64_t systemTimeToFileTime(const SystemTime& st);
void fileTimeToSystemTime(uint64_t fileTime, SystemTime* out);
// Local file time to universal file time, using the host's current offset.
uint64_t localFileTimeToFileTime(uint64_t localFileTime);
// The current universal time as a file time.
uint64_t getSystemTimeAsFileTime();

// Milliseconds since the process started, wrapping like a 32-bit tick count.
uint32_t getTickCount();

// Plain sleep (not alertable).
void sleepMs(uint32_t ms);
// Alertable sleep: returns early, with true, when completion routines ran.
// -1 (0xFFFFFFFF) sleeps without limit.
bool sleepEx(int32_t ms, bool alertable);

}  // namespace plat
