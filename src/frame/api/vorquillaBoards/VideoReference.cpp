#include "frame/api/vorquillaBoards/VideoReference.h"

#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"

int16_t CVideoReference::smlineRate = 5;

namespace {

struct ModeRow {
    CVorquillaChassis::eHwLineRateCode code;
    float linePeriodUs;
    uint16_t pixelLineMax;  // samples per line - 1
    uint16_t verticalMax;   // lines per frame - 1
};

const ModeRow kModeTable[kVideoModeCount] = {
    {131, 63.5556f, 857, 524},    {1155, 63.5556f, 857, 524},   {134, 64.0f, 863, 624},
    {1158, 64.0f, 863, 624},      {1189, 26.6667f, 1979, 749},  {1057, 22.2444f, 1649, 749},
    {1185, 22.2222f, 1649, 749},  {1156, 35.5556f, 2639, 1124}, {1024, 29.6592f, 2199, 1124},
    {1152, 29.6296f, 2199, 1124}, {1108, 37.074f, 2749, 1124},  {1236, 37.037f, 2749, 1124},
    {1220, 35.5556f, 2639, 1124}, {1088, 29.6592f, 2199, 1124}, {1216, 29.6296f, 2199, 1124},
    {1188, 17.7778f, 2639, 1124}, {1056, 14.8298f, 2199, 1124}, {1184, 14.8148f, 2199, 1124},
    {1956, 71.1111f, 5279, 1124}, {1824, 59.3184f, 4399, 1124}, {1952, 59.2593f, 4399, 1124},
};

const eVideoFrameRate kRateCodes[8] = {kFrameRate60,      kFrameRate50,     kFrameRate30,
                                       kFrameRate25,      kFrameRate24,     kFrameRate48,
                                       kFrameRateUnknown, kFrameRateUnknown};

}  // namespace

eRefType CVideoReference::videoLineRate(eHwLineRateCode code) {
    static const eRefType kStandards[4] = {kRefType1080, kRefType720, kRefType625, kRefType525};
    return kStandards[code & 3];
}

eVideoFrameRate CVideoReference::videoFrameRate(eHwLineRateCode code) {
    return kRateCodes[(code >> 2) & 7];
}

int32_t CVideoReference::videoScanType(eHwLineRateCode code) {
    if (code & 0x40)
        return 2;
    return (code & 0x20) ? 0 : 1;
}

uint32_t CVideoReference::videoPixelClock(eHwLineRateCode code) {
    return (code >> 7) & 1;
}

eFrameVideoMode CVideoReference::getFrameVideoMode(eHwLineRateCode code) {
    for (int m = 0; m < kVideoModeCount; ++m)
        if (kModeTable[m].code == code)
            return static_cast<eFrameVideoMode>(m);
    return kVideoModeUndefined;
}

CVideoReference::eHwLineRateCode CVideoReference::lineRateFromVideoMode(eFrameVideoMode mode) {
    if (mode < 0 || mode >= kVideoModeCount)
        return 2047;
    return kModeTable[mode].code;
}

float CVideoReference::microSecPerPixel(eHwLineRateCode code) const {
    eFrameVideoMode m = getFrameVideoMode(code);
    if (m < 0)
        return 0.0f;
    return kModeTable[m].linePeriodUs / static_cast<float>(kModeTable[m].pixelLineMax + 1);
}

uint16_t CVideoReference::getMaxHorizOffset(eHwLineRateCode code) const {
    eFrameVideoMode m = getFrameVideoMode(code);
    return m < 0 ? 0 : kModeTable[m].pixelLineMax;
}

int16_t CVideoReference::getMaxVertOffset(eHwLineRateCode code) const {
    eFrameVideoMode m = getFrameVideoMode(code);
    return m < 0 ? 0 : static_cast<int16_t>(kModeTable[m].verticalMax);
}

void CVideoReference::videoStatusInit(VidSyncStatus_tag& status, eHwLineRateCode code) const {
    status.refPresent = false;
    status.refLocked = false;
    status.refMatched = false;
    status.timeCodeType = 0;
    status.lineRateCode = code;
    status.refType = videoLineRate(code);
    status.frameRate = videoFrameRate(code);
    status.scanType = videoScanType(code);
    status.pixelClock = videoPixelClock(code);
    status.frameVideoMode = getFrameVideoMode(code);
}

void CVideoReference::frameOpStatusGet(VidSyncStatus_tag& status) const {
    eHwLineRateCode code = 0;
    CSyncGenServicesVorquilla().sysLineRateRead(code);
    videoStatusInit(status, code);
    status.refPresent = status.refLocked = status.refMatched = true;
    status.referenceInput = kReferenceInputAnalog;
}

void CVideoReference::syncRefStatusGet(VidSyncStatus_tag& status) const {
    eHwLineRateCode code = 0;
    CSyncGenServicesVorquilla().refLineRateRead(code);
    videoStatusInit(status, code);
    status.refPresent = status.refLocked = status.refMatched = true;
    status.referenceInput = kReferenceInputAnalog;
}

bool CVideoReference::syncRefScan() {
    return true;
}

bool CVideoReference::syncHardwareSet(eHwLineRateCode, eHwLineRateCode, eReferenceInputType) {
    return true;
}
