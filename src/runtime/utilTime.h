// Date and time texts of a broken-down time, for the reports and log files,
// and the compact time stamp of the debug logs.
#pragma once

#include <string>

#include "platform/Time.h"

typedef plat::SystemTime SYSTEMTIME;

// "07 Mar 2014"; a month outside 1 to 12 (modulo 13) has an empty name.
std::string& sysTimeToDateString(std::string& out, const SYSTEMTIME& t);
// "09:05:03", with withMillis "09:05:03.042".
std::string& sysTimeToTimeString(std::string& out, const SYSTEMTIME& t, bool withMillis);
// The date, one blank, then the time, when withDate; else only the time.
std::string& sysTimeToString(std::string& out, const SYSTEMTIME& t, bool withDate, bool withMillis);

// 17 characters: hour, minute, second (two digits each), milliseconds
// (three) and the value as eight lower-case hex digits.
std::string& sysTimeEncodeStamp(std::string& out, const SYSTEMTIME& t, unsigned long value);
// False, and nothing changes, for a stamp of 16 characters or fewer.
bool sysTimeDecodeStamp(std::string& stamp, SYSTEMTIME& t, unsigned long& value);
// Exactly eight characters as hex, most significant first; a character that
// is not a hex digit counts as 0.
unsigned long aHexToUInt32(const char* text);
