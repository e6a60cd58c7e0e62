/*
 * Translates between video modes, hardware line-rate codes and the timing facts behind them. A
 * mode is an index into kModeTable; a code is either looked up there to find its mode or taken
 * apart bit by bit. Methods without a mode or code argument ask the sync generator services for
 * the current code on each call, so they follow the hardware and not mFrameVideoMode. The status
 * methods bundle the decoded code with the state of the reference.
 */
#include "frame/api/vorquillaBoards/VideoReference.h"

#include <cmath>
#include <cstdio>

#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/ReportLine.h"

int16_t CVideoReference::smlineRate = 5;
// The last valid mode given to setFrameVideoMode().
eFrameVideoMode CVideoReference::mFrameVideoMode = kVideoMode720p5994;
uint16_t CVideoReference::alternatingFieldIndicator = 0;

namespace {

typedef CVorquillaChassis::eHwLineRateCode Code;

// The two maxima are the highest offsets, one less than the count: 857 stands for 858 samples a
// line.
struct ModeRow {
    Code code;
    float linePeriodUs;     // PixelLengthTable
    uint16_t pixelLineMax;  // PixelLineMaxTable: samples per line - 1
    uint16_t verticalMax;   // VerticalOffsetMaxTable: lines per frame - 1
};

// Indexed by eFrameVideoMode, so the order of rows is fixed by that enum, and several methods
// below also test mode numbers directly. Codes must stay unique, since getFrameVideoMode() returns
// the first match. Row 6 as an example: 22.2222 us times 750 lines is about 16667 us, one frame at
// 60 Hz.
const ModeRow kModeTable[kVideoModeCount] = {
    {131, 63.5556f, 857, 524},    {1155, 63.5556f, 857, 524},   {134, 64.0f, 863, 624},
    {1158, 64.0f, 863, 624},      {1189, 26.6667f, 1979, 749},  {1057, 22.2444f, 1649, 749},
    {1185, 22.2222f, 1649, 749},  {1156, 35.5556f, 2639, 1124}, {1024, 29.6592f, 2199, 1124},
    {1152, 29.6296f, 2199, 1124}, {1108, 37.074f, 2749, 1124},  {1236, 37.037f, 2749, 1124},
    {1220, 35.5556f, 2639, 1124}, {1088, 29.6592f, 2199, 1124}, {1216, 29.6296f, 2199, 1124},
    {1188, 17.7778f, 2639, 1124}, {1056, 14.8298f, 2199, 1124}, {1184, 14.8148f, 2199, 1124},
    {1956, 71.1111f, 5279, 1124}, {1824, 59.3184f, 4399, 1124}, {1952, 59.2593f, 4399, 1124},
};

// Indexed by bits 2 to 4 of a code; the last two entries keep the values 6 and 7 inside the array.
const eVideoFrameRate kRateCodes[8] = {kFrameRate60,      kFrameRate50,     kFrameRate30,
                                       kFrameRate25,      kFrameRate24,     kFrameRate48,
                                       kFrameRateUnknown, kFrameRateUnknown};

const Code kLevelA[] = {1056, 1184, 1188};
const Code kLevelB[] = {1824, 1952, 1956};

template <std::size_t N>
bool isOneOf(Code code, const Code (&set)[N]) {
    for (Code c : set)
        if (c == code)
            return true;
    return false;
}

// Null for a mode outside the table; the by-mode getters that use it turn that into a zero or
// invalid result.
const ModeRow* row(eFrameVideoMode mode) {
    return CVideoReference::isVideoStandardValid(mode) ? &kModeTable[mode] : nullptr;
}

}  // namespace

// ---- by mode -------------------------------------------------------------------

bool CVideoReference::isVideoStandardValid(eFrameVideoMode mode) {
    return mode >= 0 && mode < kVideoModeCount;
}

void CVideoReference::setFrameVideoMode(eFrameVideoMode mode) {
    // Checked first, so an invalid mode changes neither the stored mode nor the hardware.
    if (!isVideoStandardValid(mode))
        return;
    mFrameVideoMode = mode;
    CSyncGenServicesVorquilla().sysLineRateWrite(lineRateFromVideoMode(mode));
}

CVideoReference::eHwLineRateCode CVideoReference::lineRateFromVideoMode(eFrameVideoMode mode) {
    const ModeRow* r = row(mode);
    return r ? r->code : kInvalidLineRateCode;
}

int CVideoReference::videoAspectRatio(eFrameVideoMode mode) {
    // Modes 0 and 2 are the rows whose codes lack bit 10, so this agrees with the by-code version
    // for each mode in the table.
    return (mode == 0 || mode == 2) ? 0 : 1;
}

eDefinitionType CVideoReference::getDefinitionType(eFrameVideoMode mode) {
    return (mode >= 0 && mode <= 3) ? kStandardDefinition : kHighDefinition;
}

// Gives 1 for interlaced, 2 for modes 10 to 14 and 0 for the rest, progressive ones included. For
// the modes in the table this matches what videoScanType() reads from the code bits; a changed row
// must keep both in step.
int32_t CVideoReference::convertToScanType(eFrameVideoMode mode) {
    if ((mode >= 0 && mode <= 3) || (mode >= 7 && mode <= 9))
        return 1;
    if (mode >= 10 && mode <= 14)
        return 2;
    return 0;
}

int32_t CVideoReference::videoScanType(eFrameVideoMode mode) {
    return videoScanType(lineRateFromVideoMode(mode));
}

float CVideoReference::microSecPerPixel(eFrameVideoMode mode) {
    const ModeRow* r = row(mode);
    // The +1 turns the highest offset into the sample count: mode 6 gives 22.2222 / 1650, about
    // 0.01347 us.
    return r ? r->linePeriodUs / static_cast<float>(r->pixelLineMax + 1) : 0.0f;
}

uint16_t CVideoReference::getMaxHorizOffset(eFrameVideoMode mode) {
    const ModeRow* r = row(mode);
    return r ? r->pixelLineMax : 0;
}

int16_t CVideoReference::getMaxVertOffset(eFrameVideoMode mode) {
    const ModeRow* r = row(mode);
    return r ? static_cast<int16_t>(r->verticalMax) : 0;
}

// Turns a signed time into an unsigned sample offset within one line. A positive time counts back
// from the line's end, a negative one forward from its start: in mode 6, +1 us is 74 samples and
// gives 1649 - 74 = 1575, while -1 us gives 74. A time longer than the line is limited, and the
// limited value is written back to the caller.
uint16_t CVideoReference::getHOffsetConvert(eFrameVideoMode mode, float& offsetMicroSec) {
    const ModeRow* r = row(mode);
    if (!r)
        return 0;
    const float p = microSecPerPixel(mode);
    const float m = static_cast<float>(r->pixelLineMax);
    // Limited while still a float: a count past the 16-bit range would wrap.
    float n = std::round(offsetMicroSec / p);
    // A NaN would pass both range checks below, and converting it to an integer is undefined.
    if (std::isnan(n))
        return 0;
    if (n > 0.0f) {
        if (n > m) {
            n = m;
            offsetMicroSec = m * p;
        }
        return static_cast<uint16_t>(m - n);
    }
    // Zero also comes this way and gives 0.
    if (n < -m) {
        n = -m;
        offsetMicroSec = -(m * p);
    }
    return static_cast<uint16_t>(-n);
}

// The reverse direction is a plain product without the wrap used above. Only the upper end is
// limited, with the new count written back: in mode 6, 2000 becomes 1649 and gives about 22.21 us.
// Negative counts pass through as negative times.
float CVideoReference::getHOffsetConvert(eFrameVideoMode mode, short& pixels) {
    const ModeRow* r = row(mode);
    if (!r)
        return 0.0f;
    if (pixels > static_cast<int>(r->pixelLineMax))
        pixels = static_cast<short>(r->pixelLineMax);
    return static_cast<float>(pixels) * microSecPerPixel(mode);
}

// ---- by code -------------------------------------------------------------------

eFrameVideoMode CVideoReference::getFrameVideoMode(eHwLineRateCode code) {
    // An exact match on the whole code, so a code whose bit fields decode well can still be
    // undefined here.
    for (int m = 0; m < kVideoModeCount; ++m)
        if (kModeTable[m].code == code)
            return static_cast<eFrameVideoMode>(m);
    return kVideoModeUndefined;
}

bool CVideoReference::isLineRateCodeValid(eHwLineRateCode code) {
    return getFrameVideoMode(code) != kVideoModeUndefined;
}

float CVideoReference::microSecPerPixel(eHwLineRateCode code) {
    return microSecPerPixel(getFrameVideoMode(code));
}

uint16_t CVideoReference::getMaxHorizOffset(eHwLineRateCode code) {
    return getMaxHorizOffset(getFrameVideoMode(code));
}

int16_t CVideoReference::getMaxVertOffset(eHwLineRateCode code) {
    return getMaxVertOffset(getFrameVideoMode(code));
}

uint16_t CVideoReference::getHOffsetConvert(eHwLineRateCode code, float& offsetMicroSec) {
    return getHOffsetConvert(getFrameVideoMode(code), offsetMicroSec);
}

float CVideoReference::getHOffsetConvert(eHwLineRateCode code, short& pixels) {
    return getHOffsetConvert(getFrameVideoMode(code), pixels);
}

eDefinitionType CVideoReference::getDefinitionType(eHwLineRateCode code) {
    return getDefinitionType(getFrameVideoMode(code));
}

// The low two bits name the line standard and the mask keeps the index inside the array. Code 1185
// ends in 01 and is 720; 1184 ends in 00 and is 1080.
eRefType CVideoReference::videoLineRate(eHwLineRateCode code) {
    static const eRefType kStandards[4] = {kRefType1080, kRefType720, kRefType625, kRefType525};
    return kStandards[code & 3];
}

// For 1189, 1189 >> 2 is 297, whose low three bits are 1, so the rate is 50.
eVideoFrameRate CVideoReference::videoFrameRate(eHwLineRateCode code) {
    return kRateCodes[(code >> 2) & 7];
}

// Bit 6 is tested first and wins over bit 5. Code 1216 has bit 6 and gives 2, 1184 has only bit 5
// and gives 0, and 1152 has neither and gives 1.
int32_t CVideoReference::videoScanType(eHwLineRateCode code) {
    if (code & 0x40)
        return 2;
    return (code & 0x20) ? 0 : 1;
}

uint32_t CVideoReference::videoPixelClock(eHwLineRateCode code) {
    return (code >> 7) & 1;
}

int CVideoReference::videoAspectRatio(eHwLineRateCode code) {
    return (code >> 10) & 1;
}

// ---- the current standard ------------------------------------------------------

CVideoReference::eHwLineRateCode CVideoReference::systemLineRateGet() const {
    // Starts at 0, so a read that stores nothing yields code 0. That matches no mode, yet the bit
    // decoders would still take it as 1080, rate 60, interlaced.
    eHwLineRateCode code = 0;
    CSyncGenServicesVorquilla().sysLineRateRead(code);
    return code;
}

CVideoReference::eHwLineRateCode CVideoReference::syncRefLineRateGet() const {
    eHwLineRateCode code = 0;
    CSyncGenServicesVorquilla().refLineRateRead(code);
    return code;
}

eRefType CVideoReference::getDetectedVerticalResolution() const {
    return videoLineRate(systemLineRateGet());
}

int32_t CVideoReference::getScanType() const {
    return videoScanType(systemLineRateGet());
}

eVideoFrameRate CVideoReference::getVideoFrameRate() const {
    return videoFrameRate(systemLineRateGet());
}

uint32_t CVideoReference::getHDPixelRate() const {
    return videoPixelClock(systemLineRateGet());
}

eDefinitionType CVideoReference::getDefinitionType() const {
    // Bit 1 is set for both the 625 and 525 standards, so no table lookup is needed.
    return (systemLineRateGet() & 2) ? kStandardDefinition : kHighDefinition;
}

bool CVideoReference::isVideoModeLevelA() const {
    return isOneOf(systemLineRateGet(), kLevelA);
}

bool CVideoReference::isVideoModeLevelB() const {
    return isOneOf(systemLineRateGet(), kLevelB);
}

bool CVideoReference::isVideoMode1080p() const {
    // Read once, so both tests judge the same code even if the line rate changes meanwhile.
    eHwLineRateCode code = systemLineRateGet();
    return isOneOf(code, kLevelA) || isOneOf(code, kLevelB);
}

// Works from the decoded standard and rate and not from kModeTable, so a code missing from the
// table still gets a limit. For 1236 the rate bits give 48 and the result is 2749.
uint16_t CVideoReference::getMaxHorizOffset() const {
    eHwLineRateCode code = systemLineRateGet();
    eVideoFrameRate rate = videoFrameRate(code);
    switch (videoLineRate(code)) {
        case kRefType525:
            return 857;
        case kRefType625:
            return 863;
        case kRefType720:
            return rate == kFrameRate50 ? 1979 : 1649;
        default:
            if (rate == kFrameRate25 || rate == kFrameRate50)
                return 2639;
            return rate == kFrameRate48 ? 2749 : 2199;
    }
}

int16_t CVideoReference::getMaxVertOffset() const {
    // Indexed by the eRefType value, which must therefore run 525, 625, 720, 1080 from zero.
    static const int16_t kLines[4] = {524, 624, 749, 1124};
    return kLines[videoLineRate(systemLineRateGet())];
}

// ---- offsets -------------------------------------------------------------------

void CVideoReference::setHOffset(uint16_t value) {
    CSyncGenServicesVorquilla().hOffsetSet(value);
}

void CVideoReference::setVOffset(uint16_t value) {
    CSyncGenServicesVorquilla().vOffsetSet(value);
}

uint16_t CVideoReference::getHOffset() const {
    uint16_t v = 0;
    CSyncGenServicesVorquilla().hOffsetGet(v);
    return v;
}

uint16_t CVideoReference::getVOffset() const {
    uint16_t v = 0;
    CSyncGenServicesVorquilla().vOffsetGet(v);
    return v;
}

// ---- reference and status ------------------------------------------------------

void CVideoReference::fillStatus(VidSyncStatus_tag& status, eHwLineRateCode code) const {
    status.lineRateCode = code;
    status.refType = videoLineRate(code);
    status.frameRate = videoFrameRate(code);
    status.scanType = videoScanType(code);
    status.pixelClock = videoPixelClock(code);
    status.frameVideoMode = getFrameVideoMode(code);
    status.timeCodeType = 0;
}

// Clears the reference flags but leaves referenceInput as it was.
void CVideoReference::videoStatusInit(VidSyncStatus_tag& status, eHwLineRateCode code) const {
    fillStatus(status, code);
    status.refPresent = false;
    status.refLocked = false;
    status.refMatched = false;
}

// Describes the system's own line rate, whereas syncRefStatusGet() describes that of the sync
// reference; the reference flags come from the same queries in both.
void CVideoReference::frameOpStatusGet(VidSyncStatus_tag& status) const {
    fillStatus(status, systemLineRateGet());
    status.refPresent = isRefPresent();
    status.refLocked = isRefLocked();
    status.refMatched = isRefMatched();
    status.referenceInput = getReferenceInputType();
}

void CVideoReference::syncRefStatusGet(VidSyncStatus_tag& status) const {
    fillStatus(status, syncRefLineRateGet());
    status.refPresent = isRefPresent();
    status.refLocked = isRefLocked();
    status.refMatched = isRefMatched();
    status.referenceInput = getReferenceInputType();
}

eReferenceInputType CVideoReference::getReferenceInputType() const {
    eReferenceInputType input = kReferenceInputAnalog;
    if (!CChassisInfoServices().getReferenceInput(input)) {
        reportLine(kReportError, "Failed to get reference input type, so defaulting to Analog.\n");
        // Returns the constant and not input, which the failed call may have changed.
        return kReferenceInputAnalog;
    }
    return input;
}

bool CVideoReference::syncRefScan() {
    return true;
}

bool CVideoReference::syncHardwareSet(eHwLineRateCode, eHwLineRateCode, eReferenceInputType) {
    return true;
}

// ---- fields --------------------------------------------------------------------

int CVideoReference::getField() const {
    // An even field count gives 1 and an odd one 0.
    return (CFieldInterrupt::getFieldCount() % 2 == 0) ? 1 : 0;
}

int CVideoReference::getAlternatingField() const {
    // Progressive video has no field parity to report, so the shared indicator is used; scan types
    // 1 and 2 use the field count.
    return getScanType() == 0 ? alternatingFieldIndicator : getField();
}

bool CVideoReference::isUpperField() const {
    // Holds for interlaced video on odd field counts only: count 7 gives field 0 and true, count 8
    // gives false.
    return getScanType() == 1 && getField() == 0;
}
