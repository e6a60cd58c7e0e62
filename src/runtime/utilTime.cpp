/*
 * Formats the parts of a broken-down time into caller-supplied strings and packs a time of day
 * with a 32-bit value into a fixed-width stamp that can be read back. The text functions overwrite
 * their out argument and return it, so a call can stand inside a larger expression. Encoder and
 * decoder share one layout and must change together.
 */
#include "runtime/utilTime.h"

#include <cstdio>

namespace {

// Slot 0 is an empty name, so that month numbers index the table directly; the modulo 13 at the
// use keeps the index inside it.
const char* const monthName[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Decimal digits of a fixed-width part of a stamp; other characters count 0.
uint16_t decimalAt(const std::string& s, std::size_t offset, std::size_t width) {
    // The caller makes sure that offset + width lies within the string, as no length is checked
    // here.
    unsigned v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = s[offset + i];
        v = v * 10 + ((c >= '0' && c <= '9') ? static_cast<unsigned>(c - '0') : 0u);
    }
    return static_cast<uint16_t>(v);
}

}  // namespace

std::string& sysTimeToDateString(std::string& out, const SYSTEMTIME& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d %s %4d", t.day, monthName[t.month % 13], t.year);
    out = text;
    return out;
}

std::string& sysTimeToTimeString(std::string& out, const SYSTEMTIME& t, bool withMillis) {
    char text[32];
    if (withMillis) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                      t.milliseconds);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    }
    out = text;
    return out;
}

std::string& sysTimeToString(std::string& out, const SYSTEMTIME& t, bool withDate,
                             bool withMillis) {
    // The date writer replaces the whole of out, so the time is built apart and appended
    // afterwards.
    std::string time;
    sysTimeToTimeString(time, t, withMillis);
    if (withDate) {
        sysTimeToDateString(out, t);
        out += ' ';
        out += time;
    } else {
        out = time;
    }
    return out;
}

// For 09:05:03.042 and the value 0x1a2b the stamp is "09050304200001a2b".
std::string& sysTimeEncodeStamp(std::string& out, const SYSTEMTIME& t, unsigned long value) {
    char text[40];
    // The stamp carries 32 bits of the value, as the decoder reads them.
    std::snprintf(text, sizeof text, "%02d%02d%02d%03d%08lx", t.hour, t.minute, t.second,
                  t.milliseconds, value & 0xFFFFFFFFul);
    out = text;
    return out;
}

// Only the four time-of-day fields of t are written; its date keeps what the caller had there.
bool sysTimeDecodeStamp(std::string& stamp, SYSTEMTIME& t, unsigned long& value) {
    // All fixed offsets below lie within 17 characters, so this one test covers them.
    if (stamp.size() <= 16) {
        return false;
    }
    // The hex value starts at 9, after 2 + 2 + 2 + 3 digits of time.
    value = aHexToUInt32(stamp.c_str() + 9);
    t.hour = decimalAt(stamp, 0, 2);
    t.minute = decimalAt(stamp, 2, 2);
    t.second = decimalAt(stamp, 4, 2);
    t.milliseconds = decimalAt(stamp, 6, 3);
    return true;
}

// "1A" gives 0x1A000000, not 0x1A, because the digits fill the value from the top.
unsigned long aHexToUInt32(const char* text) {
    unsigned long v = 0;
    if (text == nullptr) {
        return 0;
    }
    for (int i = 0; i < 8; ++i) {
        const char c = text[i];
        unsigned d = 0;
        if (c >= '0' && c <= '9') {
            d = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<unsigned>(c - 'A' + 10);
        } else if (c == '\0') {
            // A short text: the missing digits count 0, nothing past its end is read.
            v <<= 4 * (8 - i);
            break;
        }
        // A character that is not a hex digit still takes its place, so "1G" starts with the
        // digits 1 and 0.
        v = (v << 4) + d;
    }
    return v & 0xFFFFFFFFul;
}
