// The VDCP wire form: command frames (STX, count, type, code, data, checksum),
// the speed and jog encodings, the NAK error mapping and the bounded decodes
// of the replies the driver reads. Everything works in caller buffers; no
// call allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vdcp {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kAck = 0x04;
constexpr uint8_t kNak = 0x05;
constexpr std::size_t kMaxFrame = 512;
// Fixed-length IDs are this long, padded with spaces.
constexpr std::size_t kFixedIdLength = 8;
// The longest ID a variable-length field can carry (one length byte).
constexpr std::size_t kMaxVariableIdLength = 255;

// Exchange results.
enum : int {
    kResultOk = 0,
    kResultNotOpen = 1,
    kResultShortWrite = 2,
    kResultTimeout = 4,
    kResultReadError = 5,
    kResultNakBit1 = 7,
    kResultNakBit2 = 8,
    kResultNakBit4 = 9,
    kResultNakBit5Or6 = 11,
    kResultNakBit7 = 12,
    kResultUnknown = 13,
};

// A frame under construction in a fixed buffer; add() past the largest
// frame sets the overflow flag and is otherwise ignored.
class CFrameBuilder {
public:
    CFrameBuilder(uint8_t type, uint8_t code);
    void add(uint8_t byte);
    void addTimecodeBcd(uint8_t frames, uint8_t seconds, uint8_t minutes, uint8_t hours);
    // An ID field: fixed, exactly 8 characters cut or padded with spaces;
    // variable, one length byte and the characters (refused above 255).
    bool addId(const char* id, bool fixedLength);
    // Closes the frame (count and checksum); its length, 0 after overflow.
    std::size_t finish();
    const uint8_t* data() const { return mBytes; }
    bool overflowed() const { return mOverflow; }

private:
    uint8_t mBytes[kMaxFrame];
    std::size_t mLength;
    bool mOverflow;
};

// The two's complement of the sum of the type, code and data bytes.
uint8_t checksum(const uint8_t* typeCodeData, std::size_t count);

// The three speed bytes of variable play; serverType chooses the form of
// the 32..64 band.
void speedBytes(float speed, int serverType, uint8_t out[3]);
// A jog count: one signed byte from -127 to 127, else four big-endian
// bytes; returns the byte count written.
std::size_t jogBytes(long frames, uint8_t out[4]);
// The exchange result of a NAK error byte.
int nakResult(uint8_t errorByte);

// The ID of an active-ID reply (whole frame, STX first, length as read).
// Answers false, with out empty, when no ID is active, the length byte
// reaches past the reply or the ID does not fit outSize - 1 characters.
bool decodeActiveId(const uint8_t* reply, std::size_t length, bool fixedLength, char* out,
                    std::size_t outSize);

// One list reply (to list first ID and next IDs). The callback gets each
// non-empty ID and whether it is the last one of this reply; answers the
// count of IDs still to come, or -1 when the reply is not a list reply.
using IdSink = void (*)(void* context, const char* id, bool last);
long decodeIdList(const uint8_t* reply, std::size_t length, bool fixedLength, bool cutAtSlash,
                  IdSink sink, void* context);

// Copies src into dst (size dst characters with terminator); false when it
// had to be cut.
bool copyBounded(char* dst, std::size_t size, const char* src);

}  // namespace vdcp
