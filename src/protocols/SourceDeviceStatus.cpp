/*
 * Turns a device's sense bytes into status flags and a transport mode, and converts between bytes
 * and hex text and between two styles of port name. Apart from the flag update, the functions keep
 * no state and write only to the caller's buffers.
 */
#include "protocols/SourceDeviceStatus.h"

#include <strings.h>
#include <cstdio>
#include <cstring>

void CSourceDeviceStatus::takeSenseBytes(const unsigned char* bytes, std::size_t n) {
    if (n > 0)
        (bytes[0] & 0x01) ? SetOffline() : ClearOffline();
    if (n > 2)
        (bytes[2] & 0x01) ? SetClipCued() : ClearClipCued();
    // This bit has the opposite sense to the others: set means media is present. A shorter reply
    // leaves the later flags as they were.
    if (n > 3)
        (bytes[3] & 0x01) ? ClearNoMedia() : SetNoMedia();
}

// The first match wins, so eject, fast forward and rewind outrank record and play.
uint32_t decodeTransportMode(unsigned char b1, unsigned char b2) {
    if (b1 & 0x10)
        return kXportEject;
    if (b1 & 0x04)
        return kXportFastForward;
    if (b1 & 0x08)
        return kXportRewind;
    // Without the play bit, b1 0x20 with b2 0 is a stop, and both 0 is no mode.
    if (!(b1 & 0x01) && ((b2 & 0x38) == 0 || (b2 & 0x02)))
        return ((b1 & 0x20) || (b2 & 0x02)) ? kXportStop : kXportNoMode;
    if ((b1 & 0x03) == 0x03)
        return kXportRecord;
    uint32_t mode = kXportPlay;
    if (isVariableSpeed(b2))
        mode = kXportVariablePlay;
    else if (isJogSpeed(b2))
        mode = kXportJog;
    else if (isShuttleSpeed(b2))
        mode = kXportShuttle;
    if (isReverseSpeed(b2))
        mode += kXportReverse;
    return mode;
}

void HexToBCD(unsigned int count, const char* bytes, char* text) {
    static const char kDigits[] = "0123456789abcdef";
    // Exactly two characters per byte are written, with no terminator.
    std::memset(text, 0, 2 * count);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = kDigits[b >> 4];
        text[2 * i + 1] = kDigits[b & 0x0F];
    }
}

void BCDToHex(unsigned int length, const char* text, char* bytes) {
    for (unsigned i = 0, j = 0; i < length; i += 2, ++j) {
        // An odd last digit stands alone: "1f3" gives 0x1f, 0x03.
        char pair[3] = {text[i], i + 1 < length ? text[i + 1] : '\0', '\0'};
        unsigned long v = 0;
        std::sscanf(pair, "%2lx", &v);
        bytes[j] = static_cast<char>(v);
    }
}

void ConvertToCOMFormat(const char* name, char* out) {
    static const char* const kCom[] = {"COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
    const char* r = "COM9";
    for (int i = 0; i < 6; ++i) {
        char p[3] = {'P', static_cast<char>('1' + i), '\0'};
        if (strcasecmp(name, p) == 0)
            r = kCom[i];
    }
    // Five bytes include the terminator; an unmatched name yields COM9.
    std::memcpy(out, r, 5);
}

void ConvertToSolvexFormat(const char* name, char* out) {
    static const char* const kP[] = {"P1", "P2", "P3", "P4", "P5", "P6"};
    const char* r = "P7";
    for (int i = 0; i < 6; ++i) {
        char c[5] = {'C', 'O', 'M', static_cast<char>('3' + i), '\0'};
        if (strcasecmp(name, c) == 0)
            r = kP[i];
    }
    std::memcpy(out, r, 3);
}
