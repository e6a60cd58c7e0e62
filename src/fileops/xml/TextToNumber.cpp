/*
 * Turns text into numbers in two ways: hexadecimal tags go digit by digit through the shared
 * table, and unsigned shorts go through stream extraction.
 */
#include "fileops/xml/TextToNumber.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "fileops/xml/HexCharToIntMap.h"
#include "runtime/ReportLine.h"

bool hexStringToUInt32(const char* text, uint32_t& value) {
    value = 0;
    if (text == nullptr) {
        return true;
    }
    const auto upper = [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    const char* digits = text;
    if (text[0] == '0' && upper(text[1]) == 'X') {
        digits += 2;
    }
    if (std::strlen(digits) > 8) {
        return false;
    }
    uint32_t result = 0;
    for (const char* p = digits; *p != '\0'; ++p) {
        const int d = gHexToInt.digit(upper(*p));
        if (d < 0) {
            return false;
        }
        // "0x1aF" runs through 1, 26 and 431. Eight digits at most fill the 32 bits, so the shift
        // loses none.
        result = (result << 4) + static_cast<uint32_t>(d);
    }
    value = result;
    return true;
}

uint32_t hexStringToUInt32(const char* text) {
    uint32_t value = 0;
    if (!hexStringToUInt32(text, value)) {
        reportLine(kReportError, "ERROR: hexStringToUInt32: corrupt hexadecimal tag \"%s\"\n",
                   text);
    }
    return value;
}

void from_string(unsigned short& target, const std::string& text) {
    std::istringstream is(text);
    unsigned short v = 0;
    // Extraction stops at the first character that does not fit, so "12ab" gives 12; "70000"
    // overflows and leaves target alone.
    if (is >> v) {
        target = v;
    }
}
