// The status records every machine protocol driver fills: the device status
// flags and the client's reply-error bits, plus the transport modes a status
// reply decodes to.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Transport modes (shared with the machine layer above).
enum eDeviceTransportMode : uint32_t {
    kXportNoMode = 0,
    kXportPlay = 1,
    kXportStop = 2,
    kXportRewind = 4,
    kXportFastForward = 8,
    kXportEject = 16,
    kXportRecord = 32,
    kXportJogBit = 0x4000,
    kXportVariablePlay = 0x1001,
    kXportShuttle = 0x2001,
    kXportJog = 0x4001,
    kXportReverse = 0x8000,
};

class CSourceDeviceStatus {
public:
    static constexpr uint32_t kClipCued = 0x00000001;
    static constexpr uint32_t kNoMedia = 0x00001000;
    static constexpr uint32_t kLoopMode = 0x00080000;
    static constexpr uint32_t kOffline = 0x00100000;
    static constexpr uint32_t kAudioMuted = 0x00200000;

    CSourceDeviceStatus() : mWord(0) {}
    CSourceDeviceStatus(const CSourceDeviceStatus& o) : mWord(o.word()) {}
    CSourceDeviceStatus& operator=(const CSourceDeviceStatus& o) {
        mWord.store(o.word());
        return *this;
    }
    CSourceDeviceStatus& operator=(unsigned long w) {
        mWord.store(static_cast<uint32_t>(w));
        return *this;
    }
    uint32_t word() const { return mWord.load(); }

    void SetClipCued() { set(kClipCued); }
    void ClearClipCued() { clear(kClipCued); }
    bool IsClipCued() const { return test(kClipCued); }
    void SetNoMedia() { set(kNoMedia); }
    void ClearNoMedia() { clear(kNoMedia); }
    bool IsNoMedia() const { return test(kNoMedia); }
    void SetLoopMode() { set(kLoopMode); }
    void ClearLoopMode() { clear(kLoopMode); }
    bool IsLoopMode() const { return test(kLoopMode); }
    void SetOffline() { set(kOffline); }
    void ClearOffline() { clear(kOffline); }
    bool IsOffline() const { return test(kOffline); }
    void SetAudioMuted() { set(kAudioMuted); }
    void ClearAudioMuted() { clear(kAudioMuted); }
    bool IsAudioMuted() const { return test(kAudioMuted); }
    // A tape status sense's first n bytes: off line (byte 0), cued (byte 2)
    // and media in (byte 3), each in bit 0; a byte the reply lacks changes
    // nothing.
    void takeSenseBytes(const unsigned char* bytes, std::size_t n);

private:
    void set(uint32_t b) { mWord.fetch_or(b); }
    void clear(uint32_t b) { mWord.fetch_and(~b); }
    bool test(uint32_t b) const { return (mWord.load() & b) != 0; }
    // Written by the client thread, read by the front end's task.
    std::atomic<uint32_t> mWord;
};

class CClientIOStatus {
public:
    CClientIOStatus() : mWord(0) {}
    CClientIOStatus& operator=(const CClientIOStatus& o) {
        mWord.store(o.mWord.load());
        return *this;
    }
    void setFlag(unsigned n) { mWord.fetch_or(1u << n); }
    void clearFlag(unsigned n) { mWord.fetch_and(~(1u << n)); }
    void setClipListError() { setFlag(0); }
    void clearClipListError() { clearFlag(0); }
    void setClipNameError() { setFlag(1); }
    void clearClipNameError() { clearFlag(1); }
    void setFolderNameError() { setFlag(2); }
    void clearFolderNameError() { clearFlag(2); }
    bool isClear() const { return mWord.load() == 0; }
    void reset() { mWord.store(0); }

private:
    std::atomic<uint32_t> mWord;
};

// The speed byte of a status reply.
inline bool isReverseSpeed(unsigned char b) {
    return (b & 0x04) != 0;
}
inline bool isVariableSpeed(unsigned char b) {
    return (b & 0x08) != 0;
}
inline bool isJogSpeed(unsigned char b) {
    return (b & 0x10) != 0;
}
inline bool isShuttleSpeed(unsigned char b) {
    return (b & 0x20) != 0;
}

// The transport mode of a status reply's motion byte (1) and speed byte (2).
uint32_t decodeTransportMode(unsigned char motion, unsigned char speed);

// Bytes to lower-case hexadecimal text and back.
void HexToBCD(unsigned int count, const char* bytes, char* text);
void BCDToHex(unsigned int length, const char* text, char* bytes);
// Panel port names to host port names and back ("P1".."P6" are
// "COM3".."COM8").
void ConvertToCOMFormat(const char* name, char* out);
void ConvertToSolvexFormat(const char* name, char* out);
