/*
 * Builds command frames byte by byte and takes replies apart, without touching a port. A builder
 * is filled through its add calls and closed once by finish(), which writes the count and checksum
 * that could not be known earlier. The decoders take the length actually read and keep their
 * copies in front of the checksum byte. Failures come back as 0, false or -1, and it is up to the
 * caller to report them.
 */
#include "protocols/VDCPFrame.h"

#include <cmath>
#include <cstring>

namespace vdcp {

// Writing starts at byte 4, because byte 1 holds the count that finish() fills in.
CFrameBuilder::CFrameBuilder(uint8_t type, uint8_t code) : mBytes{}, mLength(4), mOverflow(false) {
    mBytes[0] = kStx;
    mBytes[2] = type;
    mBytes[3] = code;
}

void CFrameBuilder::add(uint8_t byte) {
    // Room is kept for the checksum.
    if (mLength + 1 >= kMaxFrame) {
        // The last byte accepted goes to index 510, so the checksum still fits at 511. The flag
        // stays set, so a frame that lost a byte is never closed as if it were complete.
        mOverflow = true;
        return;
    }
    mBytes[mLength++] = byte;
}

void CFrameBuilder::addTimecodeBcd(uint8_t frames, uint8_t seconds, uint8_t minutes,
                                   uint8_t hours) {
    add(frames);
    add(seconds);
    add(minutes);
    add(hours);
}

bool CFrameBuilder::addId(const char* id, bool fixedLength) {
    // A null ID counts as an empty one: eight spaces in the fixed form, a single zero length byte
    // in the variable form.
    const std::size_t n = id ? std::strlen(id) : 0;
    if (fixedLength) {
        for (std::size_t i = 0; i < kFixedIdLength; ++i)
            add(i < n ? static_cast<uint8_t>(id[i]) : ' ');
        return true;
    }
    if (n > kMaxVariableIdLength)
        return false;
    add(static_cast<uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        add(static_cast<uint8_t>(id[i]));
    return true;
}

std::size_t CFrameBuilder::finish() {
    if (mOverflow)
        return 0;
    // The count covers type, code and data. Type 0x30, code 0x05 and data 0x07 give count 3,
    // checksum 0xC4 (0x100 - 0x3C) and a frame of 6 bytes.
    mBytes[1] = static_cast<uint8_t>(mLength - 2);
    mBytes[mLength] = checksum(mBytes + 2, mLength - 2);
    return mLength + 1;
}

uint8_t checksum(const uint8_t* bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    // A sum whose low byte is 0 gives 0x100, which the cast turns into 0.
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

void speedBytes(float speed, int serverType, uint8_t out[3]) {
    // The size of the speed picks a band, and the band's upper end is what gets sent: 3.0 goes out
    // as 4. The result is a signed number with whole speeds in the first byte and fractions below
    // it, so 1.0 becomes 01 00 00 and 0.5 becomes 00 80 00.
    const float s = std::fabs(speed);
    int32_t value = 0;
    int shift = 24;
    if (s == 0.0f) {
        value = 0;
    } else if (s <= 1.0f / 16) {
        value = 16, shift = 16;
    } else if (s <= 1.0f / 8) {
        value = 32, shift = 16;
    } else if (s <= 1.0f / 4) {
        value = 64, shift = 16;
    } else if (s <= 1.0f / 2) {
        value = 128, shift = 16;
    } else if (s <= 1) {
        value = 1;
    } else if (s <= 2) {
        value = 2;
    } else if (s <= 4) {
        value = 4;
    } else if (s <= 8) {
        value = 8;
    } else if (s <= 16) {
        value = 16;
    } else if (s <= 32) {
        value = 32;
    } else if (s <= 64) {
        value = (serverType == 3 || serverType == 5) ? 50 : 64;
    } else if (s < 128) {
        value = 127;
    } else {
        value = 1;
    }
    // Negated before the shift, so the sign runs through all the bytes: -0.5 becomes FF 80 00.
    if (speed < 0)
        value = -value;
    const uint32_t shifted = static_cast<uint32_t>(value) << shift;
    out[0] = static_cast<uint8_t>(shifted >> 24);
    out[1] = static_cast<uint8_t>(shifted >> 16);
    out[2] = static_cast<uint8_t>(shifted >> 8);
}

std::size_t jogBytes(long frames, uint8_t out[4]) {
    // -128 would fit one signed byte but takes the long form, FF FF FF 80; -1 is the single byte
    // FF.
    if (frames >= -127 && frames <= 127) {
        out[0] = static_cast<uint8_t>(static_cast<int8_t>(frames));
        return 1;
    }
    const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(frames));
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
    return 4;
}

int nakResult(uint8_t e) {
    // Tested from the low bit up, so the first match wins: 0x06 answers kResultNakBit1. Bits 0 and
    // 3 have no result of their own and end as kResultUnknown.
    if (e & 0x02)
        return kResultNakBit1;
    if (e & 0x04)
        return kResultNakBit2;
    if (e & 0x10)
        return kResultNakBit4;
    if (e & 0x60)
        return kResultNakBit5Or6;
    if (e & 0x80)
        return kResultNakBit7;
    return kResultUnknown;
}

bool copyBounded(char* dst, std::size_t size, const char* src) {
    if (size == 0)
        return false;
    const std::size_t n = std::strlen(src);
    // One place is kept for the terminator: "abcdef" into 5 characters leaves "abcd" and answers
    // false.
    const std::size_t take = n < size - 1 ? n : size - 1;
    std::memcpy(dst, src, take);
    dst[take] = '\0';
    return take == n;
}

bool decodeActiveId(const uint8_t* reply, std::size_t length, bool fixedLength, char* out,
                    std::size_t outSize) {
    if (outSize == 0)
        return false;
    out[0] = '\0';
    // STX, count, type, code, active flag; the checksum closes the frame.
    if (length < 6 || reply[4] != 0x01)
        return false;
    const std::size_t dataEnd = length - 1;
    std::size_t start = 5;
    std::size_t n = kFixedIdLength;
    if (!fixedLength) {
        n = reply[5];
        start = 6;
    }
    // In the variable form a length byte of 3 needs data up to index 9, so a 10-byte reply just
    // holds it with its checksum.
    if (start + n > dataEnd || n > outSize - 1)
        return false;
    std::memcpy(out, reply + start, n);
    out[n] = '\0';
    if (fixedLength) {
        // Fixed IDs are padded with spaces.
        std::size_t end = n;
        while (end > 0 && out[end - 1] == ' ')
            --end;
        out[end] = '\0';
    }
    return true;
}

long decodeIdList(const uint8_t* reply, std::size_t length, bool fixedLength, bool cutAtSlash,
                  IdSink sink, void* context) {
    if (length < 7 || length > kMaxFrame || reply[0] != kStx)
        return -1;
    const std::size_t m = reply[1];
    std::size_t frameEnd = m + 3;
    if (frameEnd > length)
        frameEnd = length;
    const long remaining = (static_cast<long>(reply[4]) << 8) | reply[5];
    const std::size_t dataEnd = frameEnd - 1;  // never the checksum
    // An upper limit on the IDs to take; the end of the data normally stops the loop first. With
    // fixed IDs and a count of 28, m / 8 gives 3: two header bytes, two count bytes and three IDs
    // of 8.
    std::size_t want = static_cast<std::size_t>(remaining) + (fixedLength ? m / 8 : m / 2);
    if (fixedLength && want > 10)
        want = 10;
    std::size_t taken = 0;
    std::size_t pos = 6;
    char id[kMaxVariableIdLength + 1];
    while (taken < want && pos < dataEnd) {
        std::size_t n = kFixedIdLength;
        std::size_t start = pos;
        if (!fixedLength) {
            n = reply[pos];
            start = pos + 1;
        }
        // An ID that runs past the data is cut to what is there, which also ends the loop, since
        // pos then reaches dataEnd.
        if (start + n > dataEnd)
            n = start < dataEnd ? dataEnd - start : 0;
        std::memcpy(id, reply + start, n);
        id[n] = '\0';
        if (fixedLength) {
            std::size_t end = n;
            while (end > 0 && id[end - 1] == ' ')
                --end;
            id[end] = '\0';
            if (cutAtSlash)
                if (char* slash = std::strchr(id, '/'))
                    *slash = '\0';
        }
        pos = start + n;
        ++taken;
        // An empty ID has used up its place in the count but is not passed on.
        if (id[0] != '\0') {
            const bool last = taken >= want || pos >= dataEnd;
            sink(context, id, last);
        }
    }
    return remaining;
}

}  // namespace vdcp
