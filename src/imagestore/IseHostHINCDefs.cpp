/*
 * Converts between byte fields and C++ values for the shared memory: fixed-size text both ways,
 * and a time record to and from std::tm.
 */
#include "imagestore/IseHostHINCDefs.h"

namespace IseHostDpRam {

std::string getText(const uint8_t* p, unsigned fieldSize) {
    unsigned n = 0;
    while (n < fieldSize && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void putText(uint8_t* p, unsigned fieldSize, const std::string& text) {
    std::memset(p, 0, fieldSize);
    if (fieldSize == 0)
        return;
    // One byte stays zero as terminator: a 20-character text in a 20-byte field is cut to 19.
    const std::size_t n = text.size() < fieldSize - 1 ? text.size() : fieldSize - 1;
    std::memcpy(p, text.data(), n);
}

IseHostTime::IseHostTime(const std::tm& t) {
    // Years count from 1900: 2024 arrives as 124 and gives 20 and 24, 1999 gives 19 and 99.
    const bool next = t.tm_year > 99;
    bytes[0] = next ? 20 : 19;
    bytes[1] = static_cast<uint8_t>(next ? t.tm_year - 100 : t.tm_year);
    bytes[2] = static_cast<uint8_t>(t.tm_mon + 1);
    bytes[3] = static_cast<uint8_t>(t.tm_mday);
    bytes[4] = static_cast<uint8_t>(t.tm_hour);
    bytes[5] = static_cast<uint8_t>(t.tm_min);
    bytes[6] = static_cast<uint8_t>(t.tm_sec);
    bytes[7] = 0;
}

std::tm IseHostTime::toTimeStruct() const {
    std::tm t{};
    t.tm_year = bytes[0] == 19 ? bytes[1] : bytes[1] + 100;
    t.tm_mon = bytes[2] - 1;
    t.tm_mday = bytes[3];
    t.tm_hour = bytes[4];
    t.tm_min = bytes[5];
    t.tm_sec = bytes[6];
    // -1 lets mktime work out daylight saving; it also fills in the weekday.
    t.tm_isdst = -1;
    std::mktime(&t);
    return t;
}

const char* IseHostTime::monthName() const {
    static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return bytes[2] >= 1 && bytes[2] <= 12 ? kNames[bytes[2] - 1] : "";
}

}  // namespace IseHostDpRam
