// The AMP wire forms shared by the serial drivers and AMP over TCP: command
// bytes (CMD1, CMD2, data; names with 16-bit lengths, timecodes as four BCD
// bytes frames first), the speed byte, the serial frame closed by its sum
// byte, the "CMDS" text of a command over TCP and the checked hexadecimal
// decode of a reply. Everything works in caller buffers; no call allocates.
#pragma once

#include <cstddef>
#include <cstdint>

class CTimeCode;

namespace amp {

// The largest command built here, and the serial reply buffer.
constexpr std::size_t kMaxCommand = 512;
constexpr std::size_t kSerialReplyBuffer = 2000;
// "CMDS", four digits and the newline.
constexpr std::size_t kCmdsOverhead = 9;

// 0 for speed 0, else 32 x log10(speed) + 64 truncated, 0 when negative
// (1.0 gives 64, 10.0 gives 96, 0.1 gives 32).
uint8_t speedByte(float speed);

// A command under construction; adds past kMaxCommand set the overflow
// flag and are otherwise ignored.
class CCommand {
public:
    CCommand(uint8_t cmd1, uint8_t cmd2);
    void add(uint8_t byte);
    void add16(uint16_t value);
    void addTimecodeBcd(uint8_t frames, uint8_t seconds, uint8_t minutes, uint8_t hours);
    // A 16-bit length and the characters; refused (false) above 0xFFFF.
    bool addName(const char* name, std::size_t length);
    void addChars(const char* chars, std::size_t length);
    // Writes the 16-bit count of the variable form: the bytes after it.
    void closeCount();
    // Marks where the 16-bit count goes (right after CMD2).
    void openCount();
    // A command that must not be sent (size 0).
    void markEmpty() { mOverflow = true; }
    const uint8_t* data() const { return mBytes; }
    std::size_t size() const { return mOverflow ? 0 : mLength; }
    bool overflowed() const { return mOverflow; }

private:
    uint8_t mBytes[kMaxCommand];
    std::size_t mLength;
    std::size_t mCountAt;
    bool mOverflow;
};

// The load form 4E 14: count, kind 0A (to the start, no timecode) or 0E
// (to the timecode given as frames, seconds, minutes, hours), the name's
// length, the timecode, the characters. Empty (size 0) for a name over 255.
CCommand loadClipCommand(const char* name, std::size_t length, const uint8_t* timecodeBcd);
// The variable form of CMD1 CMD2 carrying one name: count, the name's
// 16-bit length and the characters.
CCommand nameCommand(uint8_t cmd1, uint8_t cmd2, const char* name, std::size_t length);
// Enter gang A1 32: the ID, OR-ed with the gang command flag when not 0.
CCommand enterGangCommand(uint8_t id, uint8_t commandFlag);

// Whether CMD1 and CMD2 mark the variable-length form (a 16-bit count after
// CMD2): a low nibble with bit 1 set, except CMD2 11 and 20 and the speed
// commands 2X 11 to 13 and 21 to 23.
bool isVariableLength(uint8_t cmd1, uint8_t cmd2);

// A timecode's four BCD bytes in wire order: frames, seconds, minutes,
// hours.
void timecodeBytes(const CTimeCode& tc, uint8_t out[4]);

// The 8-bit sum of the bytes.
uint8_t sum(const uint8_t* bytes, std::size_t n);
// The serial frame of a command: its bytes and the sum. The length, 0 when
// out cannot hold it.
std::size_t serialFrame(const CCommand& command, uint8_t* out, std::size_t outSize);
// How many bytes of an announced serial reply count fit the reply buffer
// after its header (CMD1, CMD2, count); the rest is read and dropped.
std::size_t cappedReplyCount(uint16_t announced);

// "CMDS%.4d", the bytes as lowercase hexadecimal and a newline; the length
// written (no terminator), 0 when out cannot hold it or the text would
// pass 9999 characters.
std::size_t cmdsText(const uint8_t* bytes, std::size_t n, char* out, std::size_t outSize);
// Hexadecimal text, two characters a byte, into bytes. False, with nothing
// taken, for an odd count, a character that is not a hexadecimal digit or
// more bytes than out holds.
bool decodeHex(const char* text, std::size_t chars, uint8_t* out, std::size_t outSize);

}  // namespace amp
