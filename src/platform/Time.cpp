/*
 * Supplies the time calls from the C++ clocks. Counters and ticks use the steady clock, so setting
 * the host's date does not move them, while calendar times use the system clock. File times are
 * 100 ns units since 1601 and are converted to and from SystemTime by way of seconds since 1970.
 */
#include "platform/Time.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/Kernel.h"

namespace plat {

namespace {
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;  // 1970-01-01 in 100 ns units
// Set during static initialisation, so getTickCount counts from about the start of the program,
// not of the host.
const auto kProcessStart = std::chrono::steady_clock::now();

void fromTm(const std::tm& tm, int ms, SystemTime* out) {
    out->year = static_cast<uint16_t>(tm.tm_year + 1900);
    out->month = static_cast<uint16_t>(tm.tm_mon + 1);
    out->dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    out->day = static_cast<uint16_t>(tm.tm_mday);
    out->hour = static_cast<uint16_t>(tm.tm_hour);
    out->minute = static_cast<uint16_t>(tm.tm_min);
    out->second = static_cast<uint16_t>(tm.tm_sec);
    out->milliseconds = static_cast<uint16_t>(ms);
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end: January and February
    // belong to the year before. For 2000-03-01 era is 5 and doe is 0, giving 5 * 146097 - 719468
    // = 11017 days.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Gives the days before each month counted from March: 0 for March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
}  // namespace

int64_t queryPerformanceCounter() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // Units of 100 ns, ten million a second; kPerformanceFrequency has to agree with this divisor.
    return ns / 100;
}

int64_t queryPerformanceFrequency() {
    return kPerformanceFrequency;
}

namespace {

// Now, broken down by localtime_r or gmtime_r.
void nowBrokenDown(std::tm* (*breakDown)(const std::time_t*, std::tm*), SystemTime* out) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Taken from the same reading as t, so the milliseconds belong to that second.
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000);
    std::tm tm{};
    breakDown(&t, &tm);
    fromTm(tm, ms, out);
}

}  // namespace

void getLocalTime(SystemTime* out) {
    nowBrokenDown(localtime_r, out);
}

void getSystemTime(SystemTime* out) {
    nowBrokenDown(gmtime_r, out);
}

uint64_t systemTimeToFileTime(const SystemTime& st) {
    // The fields are read as UTC and dayOfWeek is ignored. The month must be 1 to 12, as nothing
    // checks it.
    int64_t days = daysFromCivil(st.year, st.month, st.day);
    int64_t secs = days * 86400 + st.hour * 3600 + st.minute * 60 + st.second;
    return static_cast<uint64_t>(kFileTimeUnixEpoch + secs * 10000000LL +
                                 static_cast<int64_t>(st.milliseconds) * 10000LL);
}

void fileTimeToSystemTime(uint64_t fileTime, SystemTime* out) {
    int64_t rel = static_cast<int64_t>(fileTime) - kFileTimeUnixEpoch;
    int64_t secs = rel / 10000000LL;
    int ms = static_cast<int>((rel % 10000000LL) / 10000);
    if (rel < 0 && rel % 10000000LL != 0) {
        secs -= 1;
        ms += 1000;
    }
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    fromTm(tm, ms, out);
}

uint64_t localFileTimeToFileTime(uint64_t localFileTime) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // Uses the zone offset in force now, not the one at the given time. At UTC+1 the offset is
    // 3600 s, so 36000000000 units are subtracted.
    int64_t offset = static_cast<int64_t>(tm.tm_gmtoff) * 10000000LL;
    return static_cast<uint64_t>(static_cast<int64_t>(localFileTime) - offset);
}

uint64_t getSystemTimeAsFileTime() {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return static_cast<uint64_t>(kFileTimeUnixEpoch + us * 10);
}

uint32_t getTickCount() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - kProcessStart)
                  .count();
    // Wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction of two ticks still gives the
    // right interval across one wrap.
    return static_cast<uint32_t>(ms);
}

void sleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool sleepEx(int32_t ms, bool alertable) {
    if (!alertable) {
        // Caught before the cast below, which would turn -1 into a sleep of about 49.7 days
        // instead of an endless one.
        if (ms < 0) {
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(24));
        }
        sleepMs(static_cast<uint32_t>(ms));
        return false;
    }
    return alertableSleep(ms);
}

}  // namespace plat
