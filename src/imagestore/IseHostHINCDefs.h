// The dual-port memory shared with the image store engine: the host-out area
// (written only by the frame) and the host-in area (written only by the
// engine), byte by byte. Numbers in the areas are little-endian; every text
// field has a fixed size and is read no further than its field.
#pragma once

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

namespace IseHostDpRam {

constexpr unsigned kSlotSize = 0x100;
constexpr unsigned kNumSuites = 2;
constexpr unsigned kNumChannels = 10;
// Both sizes follow from the offsets below: ten channel slots from 0x300 end at 0xD00, ten channel
// blocks from 0x400 end at 0xE00. A change to kNumChannels or kSlotSize has to carry these with
// it.
constexpr unsigned kHostOutSize = 0xD00;
constexpr unsigned kHostInSize = 0xE00;
constexpr unsigned kStatusMsgSize = 136;
constexpr unsigned kConfigTextSize = 20;
constexpr unsigned kPathSize = 128;
constexpr unsigned kAppTextSize = 12;

enum SuiteId : unsigned char { kSuite0 = 0, kSuite1 = 1 };
enum NetworkConfigCommand : unsigned short { kNetIgnore = 0, kNetApply = 1, kNetDefaults = 2 };

constexpr uint16_t ImageIdMax = 0xFFFF;
constexpr uint16_t ImageId_Black = 0xFFFE;
constexpr uint16_t ImageId_Red = 0xFFFC;

// Host-out area.
namespace out {
constexpr unsigned kHeartbeat = 0x000;
constexpr unsigned kConfigCount = 0x004;
constexpr unsigned kNetworkCommand = 0x00A;
constexpr unsigned kPrimaryIp = 0x00C;
constexpr unsigned kSecondaryIp = 0x010;
constexpr unsigned kNetMask = 0x014;
constexpr unsigned kGateway = 0x018;
constexpr unsigned kPrimaryMac = 0x01C;
constexpr unsigned kSecondaryMac = 0x022;
constexpr unsigned kCachePartition1 = 0x02C;
constexpr unsigned kCachePartition2 = 0x02D;
constexpr unsigned kMaxClipLength = 0x02E;
constexpr unsigned kDateTime = 0x030;
// The three texts from here lie 20 bytes apart, the size in kConfigTextSize, so a longer text
// field would run into the next one.
constexpr unsigned kDeviceName = 0x040;
constexpr unsigned kSystemName = 0x054;
constexpr unsigned kLocation = 0x068;
constexpr unsigned kSwitcherType = 0x07C;
constexpr unsigned kSuiteSlot = 0x100;    // + 0x100 x suite
// The channel index counts from 0 here: index 9 has its slot at 0xC00, the last one in the area.
constexpr unsigned kChannelSlot = 0x300;  // + 0x100 x channel
}  // namespace out

// Host-in area.
namespace in {
constexpr unsigned kHostReturnedHeartbeat = 0x000;
constexpr unsigned kIseHeartbeat = 0x004;
constexpr unsigned kStatusCount = 0x008;
constexpr unsigned kRecvConfigCount = 0x00C;
constexpr unsigned kRecvSuiteCount = 0x010;  // + 4 x suite
constexpr unsigned kPrimaryIp = 0x018;
constexpr unsigned kSecondaryIp = 0x01C;
constexpr unsigned kNetMask = 0x020;
constexpr unsigned kGateway = 0x024;
constexpr unsigned kPrimaryMac = 0x028;
constexpr unsigned kSecondaryMac = 0x02E;
constexpr unsigned kFrameCapacity = 0x034;   // + 2 x suite
constexpr unsigned kFrameRemaining = 0x038;  // + 2 x suite
// Each path field takes 128 bytes: suite 1 starts at 0x0BC and ends at 0x13C, where the version
// text begins.
constexpr unsigned kSuitePath = 0x03C;       // + 128 x suite
constexpr unsigned kAppVersion = 0x13C;
constexpr unsigned kAppDate = 0x148;
constexpr unsigned kAlarmFlags = 0x154;
constexpr unsigned kStatusFlags = 0x158;
constexpr unsigned kCacheBlocks = 0x15C;
constexpr unsigned kCommonMsg = 0x160;
// Messages lie end to end: the common one at 0x160 takes 136 bytes up to 0x1E8, and those of the
// two suites run from there to 0x2F8, where kAppTime begins.
constexpr unsigned kSuiteMsg = 0x1E8;  // + 136 x suite
constexpr unsigned kAppTime = 0x2F8;
constexpr unsigned kChannelBlock = 0x400;  // + 0x100 x channel
// Within a channel status block.
constexpr unsigned kChStatusCount = 0x00;
constexpr unsigned kChRecvCmdCount = 0x04;
constexpr unsigned kChStatusBits = 0x08;
constexpr unsigned kChImageId = 0x0C;
constexpr unsigned kChInput = 0x0E;
constexpr unsigned kChTimecode = 0x10;
constexpr unsigned kChLoopCount = 0x12;
constexpr unsigned kChMsg = 0x18;
}  // namespace in

// Engine status flags.
constexpr uint32_t kFlagRestart = 1u << 0;
constexpr uint32_t kFlagReady = 1u << 1;
constexpr uint32_t kFlagCmdHoldOff = 1u << 3;
// Suite 0 has bit 4 and suite 1 bit 5, 0x10 and 0x20.
constexpr uint32_t kFlagSuiteHoldOff0 = 1u << 4;  // << suite

// Status message codes.
enum StatusCode : uint32_t {
    // The code goes into the low 24 bits of the status word, so a value over 0xFFFFFF would be cut
    // by status().
    kCodeNone = 0,
    kCodeSegmentMap = 1,
    kCodeAllocated = 2,
    kCodeUnallocated = 3,
    kCodeImageModified = 4,
    kCodeImageDeleted = 5,
    kCodeProgress = 10,
    kCodeTarnwickProgress = 15,
    kCodeCommandFailure = 0x101,
    kCodeBoardId = 0x301,
    kCodeBoardTemps = 0x302,
    kCodeUserText = 0x500,
};

// These numbers go over the shared memory as one byte, so the gaps are part of the protocol and an
// entry must keep its value.
enum SuiteCommandCode : unsigned char {
    SuiteCommand_None = 0,
    DeleteImage = 1,
    NameImage = 2,
    CopyImage = 3,
    RenameImage = 4,
    TrimImage = 5,
    SetThumbnail = 10,
    SetImagePath = 12,
    RefreshAllocationMap = 13,
    LoadImage = 14,
    SaveImage = 15,
};

enum ChCommandCode : unsigned char {
    ChCommand_None = 0,
    Stop = 1,
    PlayVariable = 2,
    Still = 4,
    Jog = 5,
    Record = 6,
    GoToEnd = 7,
    GoToBegin = 8,
    GoToTimecode = 9,
    Eject = 12,
    Update = 14,
};

namespace CommandErrorCode {
typedef int32_t ErrorCode;
}

namespace TrackSelection {
enum Selection : unsigned char { VKA = 0, V = 1, K = 2, A = 3, VK = 4, VA = 5, KA = 6 };
}

// Little-endian field access, byte by byte.
inline uint16_t get16(const uint8_t* p) {
    // Put together by shifts, so the result does not depend on the byte order or alignment rules
    // of the processor: 0x34, 0x12 reads 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t* p) {
    // The casts come before the shifts: a byte of 0x80 or more shifted by 24 as a signed int would
    // reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline float getFloat(const uint8_t* p) {
    // Goes through the integer so that the bits of the float travel little-endian too; memcpy
    // takes the bits over without converting the value. 1.0f is 0x3F800000 and lies in the area as
    // 00 00 80 3F.
    const uint32_t w = get32(p);
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
inline void putFloat(uint8_t* p, float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    put32(p, w);
}
// The text of a field, up to its first zero byte or the end of the field.
std::string getText(const uint8_t* p, unsigned fieldSize);
// Writes at most fieldSize - 1 characters and zero-fills the rest.
void putText(uint8_t* p, unsigned fieldSize, const std::string& text);

// A published count rises by one and never becomes 0.
inline uint32_t nextCount(uint32_t count) {
    // After 0xFFFFFFFF comes 1, so 0 stays apart as the count that a zero-filled slot reads.
    ++count;
    return count == 0 ? 1 : count;
}

// The time record of the configuration.
struct IseHostTime {
    // Century, year within it, month 1 to 12, day, hour, minute, second and a zero byte. A default
    // record is all zero, and its month 0 gives an empty name.
    uint8_t bytes[8] = {};
    IseHostTime() = default;
    explicit IseHostTime(const std::tm& t);
    std::tm toTimeStruct() const;
    const char* monthName() const;
};

// A status message record: status word (type 31-24, code 23-0), value word
// and 128 bytes of data.
struct IseHostStatusMsg {
    // Type 2 with code 0x101 gives 0x02000101; bits of the code above the low 24 are dropped, so
    // they cannot change the type.
    static uint32_t status(unsigned char type, unsigned long code) {
        return (static_cast<uint32_t>(type) << 24) | (static_cast<uint32_t>(code) & 0xFFFFFF);
    }
    // unsigned long can be 64 bits wide; the cast first cuts it to the 32-bit word.
    static uint32_t code(unsigned long word) { return static_cast<uint32_t>(word) & 0xFFFFFF; }
    static uint32_t type(unsigned long word) { return (static_cast<uint32_t>(word) >> 24) & 0xFF; }
};

// A suite command slot as the frame builds it.
struct IseHostOutSuiteCommand {
    // Starts zeroed, so a field that is not set reads 0, which as a code is SuiteCommand_None.
    uint8_t bytes[kSlotSize] = {};
    uint32_t count() const { return get32(bytes); }
    unsigned char code() const { return bytes[0x04]; }
    void setCode(unsigned char c) { bytes[0x04] = c; }
    // Image records 1 to 3.
    uint8_t* image(unsigned n) { return bytes + 0x06 + 8 * (n - 1); }
    // Records are 8 bytes long: 0x06, 0x0E and 0x16 for n of 1, 2 and 3. n is not checked; 4 would
    // start at 0x1E and run into the text at 0x20.
    const uint8_t* image(unsigned n) const { return bytes + 0x06 + 8 * (n - 1); }
    uint16_t imageId(unsigned n) const { return get16(image(n)); }
    void setImageId(unsigned n, uint16_t id) { put16(image(n), id); }
    // Marks are signed for the caller and stored as their 16-bit pattern: -1 is written as 0xFFFF
    // and markIn reads it back as -1.
    void setMarks(unsigned n, int16_t in, int16_t outMark) {
        put16(image(n) + 2, static_cast<uint16_t>(in));
        put16(image(n) + 4, static_cast<uint16_t>(outMark));
    }
    int16_t markIn(unsigned n) const { return static_cast<int16_t>(get16(image(n) + 2)); }
    int16_t markOut(unsigned n) const { return static_cast<int16_t>(get16(image(n) + 4)); }
    // At most 127 characters fit, as putText keeps the last byte zero.
    void setText(const std::string& t) { putText(bytes + 0x20, kPathSize, t); }
    std::string text() const { return getText(bytes + 0x20, kPathSize); }
};

// A channel command slot as the frame builds it.
struct IseHostOutChCommand {
    // Fields are reached by fixed byte offsets and not by a struct layout, so padding cannot move
    // them. Each setter touches just the bytes of its own field.
    uint8_t bytes[kSlotSize] = {};
    uint32_t count() const { return get32(bytes); }
    unsigned char code() const { return bytes[0x04]; }
    void setCode(unsigned char c) { bytes[0x04] = c; }
    unsigned char updateMask() const { return bytes[0x05]; }
    void setUpdateMask(unsigned char m) { bytes[0x05] = m; }
    uint16_t imageId() const { return get16(bytes + 0x06); }
    void setImageId(uint16_t id) { put16(bytes + 0x06, id); }
    void setSuite(unsigned char s) { bytes[0x09] = s; }
    unsigned char suite() const { return bytes[0x09]; }
    void setTrack(unsigned char t) { bytes[0x0A] = t; }
    unsigned char track() const { return bytes[0x0A]; }
    void setPlayMode(unsigned char m) { bytes[0x0B] = m; }
    unsigned char playMode() const { return bytes[0x0B]; }
    uint16_t options() const { return get16(bytes + 0x0C); }
    void setOptions(uint16_t o) { put16(bytes + 0x0C, o); }
    uint16_t timecode() const { return get16(bytes + 0x0E); }
    void setTimecode(uint16_t t) { put16(bytes + 0x0E, t); }
    float speed() const { return getFloat(bytes + 0x10); }
    void setSpeed(float s) { putFloat(bytes + 0x10, s); }
    // Signed, unlike the marks of this slot: 0xFFFE reads as -2.
    int16_t offset() const { return static_cast<int16_t>(get16(bytes + 0x14)); }
    void setOffset(int16_t o) { put16(bytes + 0x14, static_cast<uint16_t>(o)); }
    uint16_t markIn() const { return get16(bytes + 0x16); }
    void setMarkIn(uint16_t m) { put16(bytes + 0x16, m); }
    uint16_t markOut() const { return get16(bytes + 0x18); }
    void setMarkOut(uint16_t m) { put16(bytes + 0x18, m); }
    void setLoopBreakout(uint16_t b) { put16(bytes + 0x20, b); }
    uint16_t bounceMode() const { return get16(bytes + 0x22); }
    void setBounceMode(uint16_t b) { put16(bytes + 0x22, b); }
    uint16_t recordLength() const { return get16(bytes + 0x26); }
    void setRecordLength(uint16_t l) { put16(bytes + 0x26, l); }
    uint16_t recordInput() const { return get16(bytes + 0x52); }
    void setRecordInput(uint16_t i) { put16(bytes + 0x52, i); }
};

}  // namespace IseHostDpRam
