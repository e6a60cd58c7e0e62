/*
 * Stateless helpers that the rest of the frame calls one at a time. Most guard their input first
 * and then do one small conversion, search or forwarded call. The parsers and the name builder
 * settle on zero, the old target or an empty text before they can fail, so a caller sees no
 * half-made result. The byte swaps share one reversing loop, and the reporting hexadecimal parser
 * is a wrapper around the one that returns a flag.
 */
#include "features/transform/FrameUtils.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <istream>
#include <sstream>
#include <utility>

#include "fileops/xml/HexCharToIntMap.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "runtime/DeltaTime.h"
#include "runtime/ReportLine.h"
#include "runtime/TimeCode.h"

bool isEventSwitcherGangCommand(eMachineCtrlEventID event) {
    switch (event) {
        case kMachineCtrlEventJogForward:
        case kMachineCtrlEventJogReverse:
        case kMachineCtrlEventMarkIn:
        case kMachineCtrlEventMarkOut:
        case kMachineCtrlEventCue:
        case kMachineCtrlEventCueMarkIn:
        case kMachineCtrlEventLoop:
            return true;
        default:
            return false;
    }
}

void Swap(unsigned char* a, unsigned char* b) {
    std::swap(*a, *b);
}

namespace {
// Swaps mirrored pairs up to the middle, so 11 22 33 44 becomes 44 33 22 11. Working on single
// bytes, it needs no alignment of p.
void reverseBytes(unsigned char* p, int n) {
    for (int i = 0; i < n / 2; ++i) {
        Swap(p + i, p + n - 1 - i);
    }
}
}  // namespace

void Swap16(unsigned char* p) {
    reverseBytes(p, 2);
}
void Swap32(unsigned char* p) {
    reverseBytes(p, 4);
}
void Swap64(unsigned char* p) {
    reverseBytes(p, 8);
}

bool hexStringToUInt32(const char* text, uint32_t& value) {
    // Cleared first, so both refusals below leave 0. A null text also counts as 0 and succeeds.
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
    // Eight digits fill 32 bits, so the shift below drops nothing. Leading zeros count too:
    // "000000001" is refused.
    if (std::strlen(digits) > 8) {
        return false;
    }
    uint32_t result = 0;
    for (const char* p = digits; *p != '\0'; ++p) {
        const int d = gHexToInt.digit(upper(*p));
        if (d < 0) {
            return false;
        }
        // "1F" gives 1, then 1 * 16 + 15 = 31.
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
    // A failed extraction may still write to its variable, so the local shields target. "70000" is
    // out of range where the type has 16 bits and changes nothing; "12ab" gives 12.
    unsigned short v = 0;
    if (is >> v) {
        target = v;
    }
}

std::streampos findString(std::istream& stream, const char* text) {
    const std::streampos start = stream.tellg();
    if (start == std::streampos(-1) || text == nullptr) {
        stream.clear();
        return 0;
    }
    std::streampos result = start;
    bool found = false;
    std::string line;
    while (std::getline(stream, line)) {
        if (line.find(text) != std::string::npos) {
            found = true;
            break;
        }
        // A last line without a newline is searched before this test. Past it, tellg would fail at
        // end of file.
        if (stream.eof()) {
            break;
        }
        // Start of the line read next: after a miss on "abc\n" at offset 0, result is 4.
        result = stream.tellg();
    }
    // The end (or a failed read) clears the state so the caller can go on.
    stream.clear();
    if (!found) {
        result = 0;
    }
    // Must follow the clear, since seekg does nothing on a failed stream.
    stream.seekg(start);
    return result;
}

void makeMEFPGAName(char* destination, const char* base, MEFPGANameSuffixType suffix,
                    unsigned int size) {
    // Indexed by the enum's value, so both orders must match: kMEFPGASuffix1to4 is 6 and picks
    // "_1-4".
    static const char* const kSuffixes[] = {"_1",    "_2",   "_3",   "_4",    "_1-2",
                                            "_3-4",  "_1-4", "_5-8", "_9-12", "_1-6",
                                            "_7-12", "_1-8", "_9-16"};
    constexpr int kCount = sizeof(kSuffixes) / sizeof(kSuffixes[0]);
    if (destination == nullptr || size == 0) {
        return;
    }
    destination[0] = '\0';
    const int n = static_cast<int>(suffix);
    if (n < 0 || n >= kCount || base == nullptr) {
        return;
    }
    const char* tail = kSuffixes[n];
    // Base "AB" with "_1-4" needs 2 + 4 + 1 = 7 bytes; with fewer the name stays empty, not cut
    // short.
    if (std::strlen(base) + std::strlen(tail) + 1 <= size) {
        std::snprintf(destination, size, "%s%s", base, tail);
    }
}

std::string outTimecode(CTimeCode& timecode) {
    char buf[CTimeCode::kTextSize];
    return timecode.GetTimeCode(buf, false, nullptr);
}

bool operator>=(float time, const CEMemSnapTime& snap) {
    return CEMemSnapTime(time) >= snap;
}
bool operator<=(float time, const CEMemSnapTime& snap) {
    return CEMemSnapTime(time) <= snap;
}

void addDebugMenuEntry(unsigned long branch, const char* key, const char* label,
                       CMenuCallback* callback) {
    MenuItemType item;
    item.keyLabel = key != nullptr ? key : "";
    item.entryName = label != nullptr ? label : "";
    item.pCallback = callback;
    CVirtualFrame::addMenu(branch, item);
}

void START_DEBUG_TIMER(CStampedTimer* timer, const char* description) {
    if (timer != nullptr) {
        timer->start(description);
    }
}

void STOP_DEBUG_TIMER(CStampedTimer* timer) {
    if (timer != nullptr) {
        timer->stop(true);
    }
}

void START_DEBUG_TIMER(CDeltaTimeLoop* timer) {
    if (timer != nullptr) {
        timer->start();
    }
}

// The pointer's type picks the overload, so a bare nullptr would be ambiguous here.
void STOP_DEBUG_TIMER(CDeltaTimeLoop* timer) {
    if (timer != nullptr) {
        timer->stop();
    }
}
