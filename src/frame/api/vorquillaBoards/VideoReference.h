// The frame's video standard in its three forms: the hardware line-rate
// code, the frame video mode (0 to 20) and the decoded status record.
#pragma once

#include "frame/api/vorquillaBoards/Enums_fwd.h"
#include "panellink/ListItemEnums.h"
#include "runtime/VideoFrameRate.h"

#include <cstdint>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"

// Index 0 to 20 over the supported standards; -1 undefined.
enum eFrameVideoMode : int {
    kVideoModeUndefined = -1,
    kVideoMode525i5994_4x3 = 0,
    kVideoMode720p5994 = 5,
    kVideoMode1080i5994 = 8,
    kVideoModeCount = 21,
};

enum eReferenceInputType : int {
    kReferenceInputAnalog = 0,
};

enum eDefinitionType : int {
    kStandardDefinition = 0,
    kHighDefinition = 1,
};

struct VidSyncStatus_tag {
    bool refPresent;
    bool refLocked;
    eRefType refType;
    int32_t scanType;  // 0 progressive, 1 interlaced, 2 segmented frame
    eVideoFrameRate frameRate;
    uint32_t pixelClock;
    int16_t timeCodeType;
    CVorquillaChassis::eHwLineRateCode lineRateCode;
    bool refMatched;
    eFrameVideoMode frameVideoMode;
    eReferenceInputType referenceInput;
};

// Stateless apart from the class-wide values: create it where needed. The
// current standard is read afresh from the sync generator on every call.
class CVideoReference {
public:
    typedef CVorquillaChassis::eHwLineRateCode eHwLineRateCode;

    // Code of 1080i 59.94, used wherever no valid stored rate exists.
    static constexpr eHwLineRateCode kDefaultLineRateCode = 0x400;
    // Answer for a mode outside the table.
    static constexpr eHwLineRateCode kInvalidLineRateCode = 0x7FF;

    // The simulator's video operating mode, set by the program entry.
    static int16_t smlineRate;

    // ---- by mode -----------------------------------------------------------
    static bool isVideoStandardValid(eFrameVideoMode mode);
    void setFrameVideoMode(eFrameVideoMode mode);
    static eFrameVideoMode getFrameVideoMode() { return mFrameVideoMode; }
    static eHwLineRateCode lineRateFromVideoMode(eFrameVideoMode mode);
    static int videoAspectRatio(eFrameVideoMode mode);
    static eDefinitionType getDefinitionType(eFrameVideoMode mode);
    static int32_t convertToScanType(eFrameVideoMode mode);
    static int32_t videoScanType(eFrameVideoMode mode);
    // Pixel duration (µs), samples per line - 1, lines per frame - 1; an
    // undefined mode gives 0.
    static float microSecPerPixel(eFrameVideoMode mode);
    static uint16_t getMaxHorizOffset(eFrameVideoMode mode);
    static int16_t getMaxVertOffset(eFrameVideoMode mode);
    // Offset (µs) to the horizontal offset register value; an offset past
    // the line is limited and rewritten.
    static uint16_t getHOffsetConvert(eFrameVideoMode mode, float& offsetMicroSec);
    // Pixel count (limited to the line) to microseconds.
    static float getHOffsetConvert(eFrameVideoMode mode, short& pixels);

    // ---- by code -----------------------------------------------------------
    static eFrameVideoMode getFrameVideoMode(eHwLineRateCode code);
    static bool isLineRateCodeValid(eHwLineRateCode code);
    static float microSecPerPixel(eHwLineRateCode code);
    static uint16_t getMaxHorizOffset(eHwLineRateCode code);
    static int16_t getMaxVertOffset(eHwLineRateCode code);
    static uint16_t getHOffsetConvert(eHwLineRateCode code, float& offsetMicroSec);
    static float getHOffsetConvert(eHwLineRateCode code, short& pixels);
    static eDefinitionType getDefinitionType(eHwLineRateCode code);
    static eRefType videoLineRate(eHwLineRateCode code);
    static eVideoFrameRate videoFrameRate(eHwLineRateCode code);
    static int32_t videoScanType(eHwLineRateCode code);
    static uint32_t videoPixelClock(eHwLineRateCode code);
    static int videoAspectRatio(eHwLineRateCode code);

    // ---- the frame's current standard (the system line rate) ---------------
    eHwLineRateCode systemLineRateGet() const;
    eHwLineRateCode getLineRateDetected() const { return systemLineRateGet(); }
    eHwLineRateCode syncRefLineRateGet() const;
    eRefType getDetectedVerticalResolution() const;
    int32_t getScanType() const;
    eVideoFrameRate getVideoFrameRate() const;
    eVideoFrameRate getVideoVerticalRate() const { return getVideoFrameRate(); }
    uint32_t getHDPixelRate() const;
    eDefinitionType getDefinitionType() const;
    bool isVideoModeLevelA() const;
    bool isVideoModeLevelB() const;
    bool isVideoMode1080p() const;
    uint16_t getMaxHorizOffset() const;
    int16_t getMaxVertOffset() const;
    float getFrameRateDivider() const { return 60.0f; }
    float getHOffsetConvert() const { return 1.0f; }

    // ---- timing offsets ----------------------------------------------------
    void setHOffset(uint16_t value);
    void setVOffset(uint16_t value);
    uint16_t getHOffset() const;
    uint16_t getVOffset() const;

    // ---- reference and status ----------------------------------------------
    bool isRefPresent() const { return true; }
    bool isRefLocked() const { return true; }
    bool isRefMatched() const { return true; }
    bool syncRefScan();
    bool syncHardwareSet(eHwLineRateCode system, eHwLineRateCode reference,
                         eReferenceInputType input);
    void videoStatusInit(VidSyncStatus_tag& status, eHwLineRateCode code) const;
    void frameOpStatusGet(VidSyncStatus_tag& status) const;
    void syncRefStatusGet(VidSyncStatus_tag& status) const;
    eReferenceInputType getReferenceInputType() const;
    // The standard follows the sync generator's registers: both ignored.
    void setReferenceInput(eReferenceInputType) {}
    void setDefinitionType(eDefinitionType) {}

    // ---- fields ------------------------------------------------------------
    int getField() const;
    static void updateAlternatingField() { alternatingFieldIndicator ^= 1; }
    int getAlternatingField() const;
    bool isUpperField() const;

private:
    void fillStatus(VidSyncStatus_tag& status, eHwLineRateCode code) const;

    static eFrameVideoMode mFrameVideoMode;
    static uint16_t alternatingFieldIndicator;
};
