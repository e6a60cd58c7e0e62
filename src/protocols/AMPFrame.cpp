/*
 * Builds AMP commands in a fixed buffer and turns them into a summed serial frame or hexadecimal
 * text, with the matching decode for replies. A variable-length command is built in order: CMD1
 * and CMD2, openCount, the data, then closeCount, which fills in the count. Overflow is sticky:
 * once set, size() stays 0 and serialFrame refuses the command.
 */
#include "protocols/AMPFrame.h"

#include <cmath>
#include <cstdio>

#include "runtime/TimeCode.h"

namespace amp {

void timecodeBytes(const CTimeCode& tc, uint8_t out[4]) {
    unsigned char h, m, s, f, field;
    tc.GetTimeBCD(h, m, s, f, field);
    out[0] = f;
    out[1] = s;
    out[2] = m;
    out[3] = h;
}

uint8_t speedByte(float speed) {
    if (speed == 0.0f)
        return 0;
    // Written as a negated test so that NaN gives 0 as well as negative speeds.
    if (!(speed > 0.0f))
        return 0;
    const double v = 32.0 * std::log10(static_cast<double>(speed)) + 64.0;
    if (v < 0.0)
        return 0;
    // The cap comes before the cast because converting a double beyond the byte's range is
    // undefined; 2.0 gives 73.63, sent as 73.
    return v >= 255.0 ? 255 : static_cast<uint8_t>(v);
}

// mCountAt 0 means no count was opened; a real count sits at index 2 or later, behind the command
// bytes.
CCommand::CCommand(uint8_t cmd1, uint8_t cmd2)
    : mBytes{cmd1, cmd2}, mLength(2), mCountAt(0), mOverflow(false) {}

void CCommand::add(uint8_t byte) {
    if (mLength >= kMaxCommand) {
        mOverflow = true;
        return;
    }
    mBytes[mLength++] = byte;
}

void CCommand::add16(uint16_t value) {
    add(static_cast<uint8_t>(value >> 8));
    add(static_cast<uint8_t>(value & 0xFF));
}

void CCommand::addTimecodeBcd(uint8_t frames, uint8_t seconds, uint8_t minutes, uint8_t hours) {
    add(frames);
    add(seconds);
    add(minutes);
    add(hours);
}

// A refusal leaves the command unchanged; a null name is accepted with length 0.
bool CCommand::addName(const char* name, std::size_t length) {
    if (length > 0xFFFF || (length > 0 && !name))
        return false;
    add16(static_cast<uint16_t>(length));
    for (std::size_t i = 0; i < length; ++i)
        add(static_cast<uint8_t>(name[i]));
    return true;
}

void CCommand::addChars(const char* chars, std::size_t length) {
    for (std::size_t i = 0; i < length && chars; ++i)
        add(static_cast<uint8_t>(chars[i]));
}

CCommand nameCommand(uint8_t cmd1, uint8_t cmd2, const char* name, std::size_t length) {
    CCommand c(cmd1, cmd2);
    c.openCount();
    c.addName(name, length);
    c.closeCount();
    return c;
}

// The timecode sits between the name's length and its characters, so addName cannot be used. "AB"
// without a timecode gives 4E 14 00 05 0A 00 02 41 42.
CCommand loadClipCommand(const char* name, std::size_t length, const uint8_t* timecodeBcd) {
    CCommand c(0x4E, 0x14);
    if (length > 255 || (length > 0 && !name)) {
        c.markEmpty();
        return c;
    }
    c.openCount();
    c.add(timecodeBcd ? 0x0E : 0x0A);
    c.add16(static_cast<uint16_t>(length));
    if (timecodeBcd)
        c.addTimecodeBcd(timecodeBcd[0], timecodeBcd[1], timecodeBcd[2], timecodeBcd[3]);
    c.addChars(name, length);
    c.closeCount();
    return c;
}

CCommand enterGangCommand(uint8_t id, uint8_t commandFlag) {
    CCommand c(0xA1, 0x32);
    c.add(id != 0 ? static_cast<uint8_t>(id | commandFlag) : id);
    return c;
}

void CCommand::openCount() {
    mCountAt = mLength;
    add16(0);
}

void CCommand::closeCount() {
    // After an overflow mCountAt may lie at the end of mBytes, so writing the count there could
    // run past it.
    if (mCountAt == 0 || mOverflow)
        return;
    // The count excludes its own two bytes: nameCommand with "AB" has length 8 and the count at 2,
    // leaving 4.
    const std::size_t after = mLength - mCountAt - 2;
    mBytes[mCountAt] = static_cast<uint8_t>(after >> 8);
    mBytes[mCountAt + 1] = static_cast<uint8_t>(after & 0xFF);
}

bool isVariableLength(uint8_t cmd1, uint8_t cmd2) {
    // 4E 14 passes this test as E has bit 1 set; A1 32 does not.
    if ((cmd1 & 0x02) == 0)
        return false;
    if (cmd2 == 0x11 || cmd2 == 0x20)
        return false;
    if ((cmd1 & 0xF0) == 0x20 && ((cmd2 >= 0x11 && cmd2 <= 0x13) || (cmd2 >= 0x21 && cmd2 <= 0x23)))
        return false;
    return true;
}

uint8_t sum(const uint8_t* bytes, std::size_t n) {
    unsigned s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += bytes[i];
    return static_cast<uint8_t>(s & 0xFF);
}

std::size_t serialFrame(const CCommand& command, uint8_t* out, std::size_t outSize) {
    const std::size_t n = command.size();
    if (n == 0 || n + 1 > outSize)
        return 0;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = command.data()[i];
    out[n] = sum(out, n);
    return n + 1;
}

std::size_t cappedReplyCount(uint16_t announced) {
    // CMD1, CMD2 and the two count bytes come first; the sum follows.
    constexpr std::size_t kRoom = kSerialReplyBuffer - 4 - 1;
    // The room is 1995 bytes, so an announced 2500 is cut to 1995.
    return announced > kRoom ? kRoom : announced;
}

std::size_t cmdsText(const uint8_t* bytes, std::size_t n, char* out, std::size_t outSize) {
    static const char kDigits[] = "0123456789abcdef";
    const std::size_t chars = 2 * n;
    if (chars > 9999 || chars + kCmdsOverhead > outSize)
        return 0;
    std::snprintf(out, outSize, "CMDS%.4d", static_cast<int>(chars));
    // The first digit, or the newline when n is 0, overwrites snprintf's terminator. Bytes A1 32
    // 05 become "CMDS0006a13205" and a newline, 15 characters.
    std::size_t at = 8;
    for (std::size_t i = 0; i < n; ++i) {
        out[at++] = kDigits[bytes[i] >> 4];
        out[at++] = kDigits[bytes[i] & 0x0F];
    }
    out[at++] = '\n';
    return at;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

bool decodeHex(const char* text, std::size_t chars, uint8_t* out, std::size_t outSize) {
    if (chars % 2 != 0 || chars / 2 > outSize || (chars > 0 && !text))
        return false;
    // All characters are checked before the first write, so a bad digit leaves out untouched.
    for (std::size_t i = 0; i < chars; ++i)
        if (hexValue(text[i]) < 0)
            return false;
    for (std::size_t i = 0; i < chars / 2; ++i)
        out[i] = static_cast<uint8_t>(hexValue(text[2 * i]) << 4 | hexValue(text[2 * i + 1]));
    return true;
}

}  // namespace amp
