// The I/O image's dumps of the dual-port areas.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreDPM.h"

using namespace IseHostDpRam;

namespace {

// Declared apart from its definition because GCC does not accept an attribute after the declarator
// of a function definition. The numbers tell the compiler that argument 2 is the format and the
// values start at argument 3, so mismatched types give a warning.
void line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string& out, const char* format, ...) {
    // vsnprintf cuts longer text at 511 characters and still terminates it. The newline is added
    // afterwards, so even a cut line ends properly and does not run into the next one.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out += text;
    out += "\n";
}

// Takes the field's size along with its address, so the width of a text field is stated where it
// is printed: 20 for the names, 11 for the application strings, kPathSize for paths.
std::string text(const uint8_t* p, unsigned size) {
    return getText(p, size);
}

std::string mac(const uint8_t* p) {
    return CImageStoreDPM::getMACAddrString(p);
}

// Reads the address with get32() like the other 32-bit fields, so the dotted form follows the
// area's own byte order.
std::string ip(const uint8_t* p) {
    return CImageStoreDPM::getDottedIp(get32(p));
}

// Expects the base of a whole host-out area, not a slot. The live area and the work buffer
// snapshot both go through here, so the two dumps have the same lines and can be compared side by
// side.
void config(std::string& out, const uint8_t* a) {
    line(out, "\tHost Heartbeat            = %u", get32(a + out::kHeartbeat));
    line(out, "\tISE Common Configuration:");
    line(out, "\t--Config Count            = %u", get32(a + out::kConfigCount));
    line(out, "\t--Network Config Flag     = %u", get16(a + out::kNetworkCommand));
    // The temporary string lives until the end of the full expression, so its c_str() stays valid
    // while line() formats it. A std::string itself must not be passed through the variable
    // arguments.
    line(out, "\t--Primary IP Address      = %s", ip(a + out::kPrimaryIp).c_str());
    line(out, "\t--Seconday IP Address     = %s", ip(a + out::kSecondaryIp).c_str());
    line(out, "\t--Gateway Address         = %s", ip(a + out::kGateway).c_str());
    line(out, "\t--Network Mask            = %s", ip(a + out::kNetMask).c_str());
    line(out, "\t--Primary MAC Address     = %s", mac(a + out::kPrimaryMac).c_str());
    line(out, "\t--Seconday MAC Address    = %s", mac(a + out::kSecondaryMac).c_str());
    // The raw bytes are copied into an IseHostTime first, and its own conversion fills the tm. The
    // copy length comes from the bytes member, so it follows that type if its size changes.
    IseHostTime t;
    std::memcpy(t.bytes, a + out::kDateTime, sizeof t.bytes);
    const std::tm tm = t.toTimeStruct();
    // tm_year counts from 1900, so a stored 125 prints as 2025. The month is printed by name,
    // taken from the raw time and not from the tm.
    line(out, "\t--Date & Time Out         = %02d %s %4d %02d:%02d:%02d", tm.tm_mday, t.monthName(),
         tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    line(out, "\t--Cache Partition 1       = %u", a[out::kCachePartition1]);
    line(out, "\t--Cache Partition 2       = %u", a[out::kCachePartition2]);
    line(out, "\t--Maximum Clip Length     = %u", get16(a + out::kMaxClipLength));
    line(out, "\t--Device Name             = %s", text(a + out::kDeviceName, 20).c_str());
    line(out, "\t--System Name             = %s", text(a + out::kSystemName, 20).c_str());
    line(out, "\t--Loaction                = %s", text(a + out::kLocation, 20).c_str());
    line(out, "\t--Switcher Type           = %s", text(a + out::kSwitcherType, 20).c_str());
}

// Expects the base of a whole host-in area. As with the host-out configuration, one formatter
// serves both the engine's area and the copy.
void status(std::string& out, const uint8_t* a) {
    line(out, "\tHost returned Heartbeat   = %u", get32(a + in::kHostReturnedHeartbeat));
    line(out, "\tISE Heartbeat             = %u", get32(a + in::kIseHeartbeat));
    line(out, "\tISE Common Status:");
    line(out, "\t--Status Count            = %u", get32(a + in::kStatusCount));
    line(out, "\t--Received Config Count   = %u", get32(a + in::kRecvConfigCount));
    line(out, "\t--Received Suite 1 Count  = %u", get32(a + in::kRecvSuiteCount));
    // The per-suite counters are adjacent 32-bit values, so suite 2 is 4 bytes on. The 16-bit
    // capacities below step by 2 instead, and the paths by kPathSize.
    line(out, "\t--Received Suite 2 Count  = %u", get32(a + in::kRecvSuiteCount + 4));
    line(out, "\t--Primary IP Address      = %s", ip(a + in::kPrimaryIp).c_str());
    line(out, "\t--Seconday IP Address     = %s", ip(a + in::kSecondaryIp).c_str());
    line(out, "\t--Gateway Address         = %s", ip(a + in::kGateway).c_str());
    line(out, "\t--Network Mask            = %s", ip(a + in::kNetMask).c_str());
    line(out, "\t--Primary MAC Address     = %s", mac(a + in::kPrimaryMac).c_str());
    line(out, "\t--Seconday MAC Address    = %s", mac(a + in::kSecondaryMac).c_str());
    line(out, "\t--Suite 1 Path            = %s", text(a + in::kSuitePath, kPathSize).c_str());
    line(out, "\t--Suite 2 Path            = %s",
         text(a + in::kSuitePath + kPathSize, kPathSize).c_str());
    line(out, "\t--Suite 1 Frame Capacity  = %u", get16(a + in::kFrameCapacity));
    line(out, "\t--Suite 2 Frame Capacity  = %u", get16(a + in::kFrameCapacity + 2));
    line(out, "\t--Suite 1 Frame Remaining = %u", get16(a + in::kFrameRemaining));
    line(out, "\t--Suite 2 Frame Remaining = %u", get16(a + in::kFrameRemaining + 2));
    line(out, "\t--ISE App Version         = %s", text(a + in::kAppVersion, 11).c_str());
    line(out, "\t--ISE App Date            = %s", text(a + in::kAppDate, 11).c_str());
    line(out, "\t--ISE App Time            = %s", text(a + in::kAppTime, 11).c_str());
    line(out, "\t--ISE Alarm Flags         = (0x%08x)", get32(a + in::kAlarmFlags));
    line(out, "\t--ISE Status Flags        = (0x%08x) ", get32(a + in::kStatusFlags));
}

// Expects the start of one suite's slot, so the offsets here are relative to the slot. The caller
// picks the suite and checks its range.
void suite(std::string& out, const uint8_t* s) {
    line(out, "\tCommand Count      = %u", get32(s));
    line(out, "\tCommand            = (%u): %s", s[4], CFiImageStoreIO::suiteCommandName(s[4]));
    // Zero prints "none" and bit 0 prints "Update". Another value without bit 0, such as 0x02,
    // shows its number with an empty name.
    line(out, "\tCommand Options    = (0x%02x): %s", s[5],
         s[5] == 0 ? "none" : ((s[5] & 1) ? "Update" : ""));
    // Three 8-byte image records lie back to back: n = 1 starts at 0x06, n = 2 at 0x0E and n = 3
    // at 0x16. The last ends at 0x1E, exactly where the target id begins, so a fourth record would
    // not fit.
    for (unsigned n = 1; n <= 3; ++n) {
        const uint8_t* r = s + 0x06 + 8 * (n - 1);
        line(out, "\tImage Id %u         = %u", n, get16(r));
        // The cast comes before the promotion to int, so the sign is kept: a stored 0xFFFF prints
        // as -1, not 65535.
        line(out, "\tMark-in %u          = %d", n, static_cast<int16_t>(get16(r + 2)));
        line(out, "\tMark-out %u         = %d", n, static_cast<int16_t>(get16(r + 4)));
        line(out, "\tFill %u             = (%u): %s", n, r[6], r[6] == 0 ? "White" : "Black");
        line(out, "\tTrack Option %u     = (%u): %s", n, r[7], CFiImageStoreIO::trackName(r[7]));
    }
    line(out, "\tTarget Id          = %u", get16(s + 0x1E));
    line(out, "\tDescription        = %s", text(s + 0x20, kPathSize).c_str());
}

// Expects the start of one channel's command slot. Unlike the marks of a suite, this slot's
// mark-in and mark-out are printed unsigned, while offset, loop count and fader are signed.
void channelCommand(std::string& out, const uint8_t* c) {
    const uint16_t options = get16(c + 0x0C);
    line(out, "\tCommand Count      = %u", get32(c));
    line(out, "\tCommand            = (%u): %s", c[4], CFiImageStoreIO::channelCommandName(c[4]));
    line(out, "\tCommand Options    = (0x%02x): %s", c[5], c[5] == 0 ? "none" : "Invalid");
    line(out, "\tImage Id           = %u", get16(c + 0x06));
    line(out, "\tPlay Positioner    = (%u): %s", c[8], c[8] == 0 ? "Normal" : "Cropped");
    // The stored suite number counts from 0 and the text from 1, so 0 shows as "Suite 1". Values
    // above 1 show as "Invalid" next to the raw number.
    line(out, "\tSuite Id           = (%u): %s", c[9],
         c[9] == 0   ? "Suite 1"
         : c[9] == 1 ? "Suite 2"
                     : "Invalid");
    line(out, "\tTrack Option       = (%u): %s", c[10], CFiImageStoreIO::trackName(c[10]));
    line(out, "\tMode               = (%u): %s", c[11],
         c[11] == 0   ? "ignore"
         : c[11] == 1 ? "Normal Play"
         : c[11] == 2 ? "Loop Mode"
                      : "Invalid");
    line(out, "\tOptions            = (0x%04x): %s", options,
         CFiImageStoreIO::channelOptionsName(options).c_str());
    line(out, "\tTimecode           = %u", get16(c + 0x0E));
    line(out, "\tPlay Speed         = %f", static_cast<double>(getFloat(c + 0x10)));
    line(out, "\tOffset             = %d", static_cast<int16_t>(get16(c + 0x14)));
    line(out, "\tMark-In            = %u", get16(c + 0x16));
    line(out, "\tMark-Out           = %u", get16(c + 0x18));
    line(out, "\tLoop From          = %u", get16(c + 0x1A));
    line(out, "\tLoop To            = %u", get16(c + 0x1C));
    line(out, "\tLoop Count         = %d", static_cast<int16_t>(get16(c + 0x1E)));
    line(out, "\tLoop Breakout      = (%u): %s", get16(c + 0x20),
         get16(c + 0x20) == 0 ? "No" : "Breakout");
    line(out, "\tBounce Mode        = (%u): %s", get16(c + 0x22),
         get16(c + 0x22) == 0 ? "Loop" : "Bounce");
    line(out, "\tAudio Output       = (%u): %s", get16(c + 0x24),
         get16(c + 0x24) == 0 ? "On" : "Muted");
    line(out, "\tRecord Length      = %u (fields)", get16(c + 0x26));
    // The labels stand in the order of the floats in the slot. Adding or moving one means changing
    // the loop below with it, since the label index also sets the offset.
    static const char* const kWindow[] = {
        "\tRecord Start X     = ", "\tRecord Start Y     = ", "\tRecord End X       = ",
        "\tRecord End Y       = ", "\tPlay Start X       = ", "\tPlay Start Y       = ",
        "\tPlay End X         = ", "\tPlay End Y         = ", "\tPlay Offset X      = ",
        "\tPlay Offset Y      = "};
    // Ten 4-byte floats start at 0x28: i = 0 reads 0x28 and i = 9 reads 0x4C. They end at 0x50,
    // where the fader position starts.
    for (unsigned i = 0; i < 10; ++i)
        line(out, "%s%f", kWindow[i], static_cast<double>(getFloat(c + 0x28 + 4 * i)));
    line(out, "\tFader Position     = %d", static_cast<int16_t>(get16(c + 0x50)));
    line(out, "\tRecord Input       = %u", get16(c + 0x52));
    line(out, "\tRecord Mode        = (%u): %s", get16(c + 0x54),
         get16(c + 0x54) == 0 ? "Normal" : "Compressed");
    line(out, "\tDescription        = %s", text(c + 0x56, kPathSize).c_str());
}

// Expects the start of one channel's status block in a host-in area. The flags and the status code
// appear both as hex and as a name, so an unfamiliar value can still be read from the number.
void channelStatus(std::string& out, const uint8_t* b) {
    line(out, "\t--Status Count            = %u", get32(b + in::kChStatusCount));
    line(out, "\t--Received Command Count  = %u", get32(b + in::kChRecvCmdCount));
    line(out, "\t--ISE Status Flags        = (0x%08x): %s", get32(b + in::kChStatusBits),
         CFiImageStoreIO::channelStatusName(get32(b + in::kChStatusBits)).c_str());
    line(out, "\t--Current Image Id        = %u", get16(b + in::kChImageId));
    line(out, "\t--Current Input Channel   = %u", get16(b + in::kChInput));
    line(out, "\t--Current Timecode        = %u", get16(b + in::kChTimecode));
    line(out, "\t--Remaining Loop Count    = %d",
         static_cast<int16_t>(get16(b + in::kChLoopCount)));
    line(out, "\t--Status Code             = (0x%08x): %s", get32(b + in::kChMsg),
         CFiImageStoreIO::channelStatusCodeName(get32(b + in::kChMsg)).c_str());
}

// Carries its own newline because it is appended directly and not through line().
const char* const kNoArea = "\tNo dual-port area.\n";

}  // namespace

// Formats straight from the engine's area without a snapshot, so the lines come from successive
// reads and not from one instant.
std::string CFiImageStoreIO::printHostOutConfigHw() const {
    std::string out = "Image Store Engine Common Configuration:\n";
    line(out, "\tPing-pong flag = %u", mPingPong);
    out += "\n";
    // The order matters: the outer pointer must be tested before it is dereferenced to test the
    // inner one.
    if (mpHostOutLocation == nullptr || *mpHostOutLocation == nullptr)
        return out + kNoArea;
    config(out, *mpHostOutLocation);
    return out;
}

std::string CFiImageStoreIO::printHostOutConfigWB() const {
    std::string out = "Image Store Workbuffer Common Configuration:\n\n";
    // Zeroed because the copy is skipped when there is no work buffer. This dump then shows zero
    // fields, where the suite and channel dumps print the no-area line instead.
    uint8_t snapshot[kHostOutSize] = {};
    if (mpWorkBuffer != nullptr)
        std::memcpy(snapshot, mpWorkBuffer, sizeof snapshot);
    config(out, snapshot);
    return out;
}

std::string CFiImageStoreIO::printHostInStatusHw() const {
    std::string out = "Image Store Engine Common Status:\n";
    line(out, "\tPing-pong flag = %u", mPingPong);
    out += "\n";
    if (mpHostInLocation == nullptr || *mpHostInLocation == nullptr)
        return out + kNoArea;
    status(out, *mpHostInLocation);
    return out;
}

std::string CFiImageStoreIO::printHostInStatusWB() const {
    std::string out = "Image Store Workbuffer Common Status:\n\n";
    // Needs no initial value, since the copy fills it completely: mHostIn has the same
    // kHostInSize. There is no no-area case here because the copy is part of the object.
    uint8_t snapshot[kHostInSize];
    std::memcpy(snapshot, mHostIn, sizeof snapshot);
    status(out, snapshot);
    return out;
}

std::string CFiImageStoreIO::printHostOutSuiteHw(unsigned s) const {
    std::string out;
    // The heading is written before the range check, so a rejected number still shows up in the
    // output, counted from 1.
    line(out, "Image Store Engine Suite %u Control:", s + 1);
    out += "\n";
    if (s >= kNumSuites || mpHostOutLocation == nullptr || *mpHostOutLocation == nullptr)
        return out + kNoArea;
    // Slots are kSlotSize apart: suite 0 sits at kSuiteSlot and suite 1 one kSlotSize further. The
    // range check above keeps the address inside the suite slots.
    suite(out, *mpHostOutLocation + out::kSuiteSlot + kSlotSize * s);
    return out;
}

std::string CFiImageStoreIO::printHostOutSuiteWB(unsigned s) const {
    std::string out;
    line(out, "Image Store Workbuffer Suite %u Control:", s + 1);
    out += "\n";
    if (s >= kNumSuites || mpWorkBuffer == nullptr)
        return out + kNoArea;
    uint8_t snapshot[kHostOutSize];
    // The whole buffer is copied, not just the slot, so the same area offsets apply to the
    // snapshot as to the engine's area.
    std::memcpy(snapshot, mpWorkBuffer, sizeof snapshot);
    suite(out, snapshot + out::kSuiteSlot + kSlotSize * s);
    return out;
}

std::string CFiImageStoreIO::printHostOutChannelCmdHw(unsigned ch) const {
    std::string out;
    line(out, "Image Store Engine Channel %u Command:", ch + 1);
    out += "\n";
    if (ch >= kNumChannels || mpHostOutLocation == nullptr || *mpHostOutLocation == nullptr)
        return out + kNoArea;
    channelCommand(out, *mpHostOutLocation + out::kChannelSlot + kSlotSize * ch);
    return out;
}

std::string CFiImageStoreIO::printHostOutChannelCmdWB(unsigned ch) const {
    std::string out;
    line(out, "Image Store Workbuffer Channel %u Command:", ch + 1);
    out += "\n";
    if (ch >= kNumChannels || mpWorkBuffer == nullptr)
        return out + kNoArea;
    uint8_t snapshot[kHostOutSize];
    std::memcpy(snapshot, mpWorkBuffer, sizeof snapshot);
    channelCommand(out, snapshot + out::kChannelSlot + kSlotSize * ch);
    return out;
}

// Status comes from the host-in area, so this tests mpHostInLocation, whereas the command dump
// above tests the host-out one.
std::string CFiImageStoreIO::printHostOutChannelStatusHw(unsigned ch) const {
    std::string out;
    line(out, "Image Store Engine Channel %u Status:", ch + 1);
    out += "\n";
    if (ch >= kNumChannels || mpHostInLocation == nullptr || *mpHostInLocation == nullptr)
        return out + kNoArea;
    channelStatus(out, *mpHostInLocation + in::kChannelBlock + kSlotSize * ch);
    return out;
}

std::string CFiImageStoreIO::printHostOutChannelStatusWB(unsigned ch) const {
    std::string out;
    line(out, "Image Store Workbuffer Channel %u Status:", ch + 1);
    out += "\n";
    // The channel range is the sole condition, as mHostIn exists whenever the object does.
    if (ch >= kNumChannels)
        return out + kNoArea;
    uint8_t snapshot[kHostInSize];
    std::memcpy(snapshot, mHostIn, sizeof snapshot);
    channelStatus(out, snapshot + in::kChannelBlock + kSlotSize * ch);
    return out;
}
