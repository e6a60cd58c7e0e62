// The frame's video standard in its three forms: the hardware line-rate
// code, the frame video mode (0 to 20) and the decoded status record.
#pragma once

#include "runtime/VideoFrameRate.h"

#include <cstdint>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"

// Line standard: 0 525, 1 625, 2 720, 3 1080; -1 not recognised.
enum eRefType : int {
    kRefTypeUnknown = -1,
    kRefType525 = 0,
    kRefType625 = 1,
    kRefType720 = 2,
    kRefType1080 = 3,
};

// Index 0 to 20 over the supported standards; -1 undefined.
enum eFrameVideoMode : int {
    kVideoModeUndefined = -1,
    kVideoModeCount = 21,
};

enum eReferenceInputType : int {
    kReferenceInputAnalog = 0,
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

class CVideoReference {
public:
    typedef CVorquillaChassis::eHwLineRateCode eHwLineRateCode;

    // The simulator's video operating mode, set by the program entry.
    static int16_t smlineRate;

    static eRefType videoLineRate(eHwLineRateCode code);
    static eVideoFrameRate videoFrameRate(eHwLineRateCode code);
    static int32_t videoScanType(eHwLineRateCode code);
    static uint32_t videoPixelClock(eHwLineRateCode code);
    static eFrameVideoMode getFrameVideoMode(eHwLineRateCode code);
    static eHwLineRateCode lineRateFromVideoMode(eFrameVideoMode mode);

    // Per code: pixel duration (µs), samples per line - 1, lines per frame
    // - 1; a code not in the mode table gives 0.
    float microSecPerPixel(eHwLineRateCode code) const;
    uint16_t getMaxHorizOffset(eHwLineRateCode code) const;
    int16_t getMaxVertOffset(eHwLineRateCode code) const;

    void videoStatusInit(VidSyncStatus_tag& status, eHwLineRateCode code) const;
    void frameOpStatusGet(VidSyncStatus_tag& status) const;
    void syncRefStatusGet(VidSyncStatus_tag& status) const;
    bool syncRefScan();
    bool syncHardwareSet(eHwLineRateCode system, eHwLineRateCode reference,
                         eReferenceInputType input);
};
