/*
 * Runs the scaler board's channels through a transfer image with one record per channel and a few
 * directly written registers. open attaches the image and the register base, the defaults and
 * setVideoReference prepare them, and enableUpdates directs the image at the board. For a format
 * change, setScalerInputOutputFormat looks up the pair of standards in a conversion table and
 * fills the channel's record. The channel setters do nothing unless the receiver status shows
 * video, so a caller has to repeat a setting once a signal arrives.
 */
#include "frame/api/HardwareSupport/FiScalerAux.h"

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "platform/Kernel.h"

namespace {

// The values equal the low two bits of a format code, which are cast straight to this type;
// renumbering would break the table lookup. Both standard definition values are 2 or more.
enum eStd : uint8_t { k1080 = 0, k720 = 1, k625 = 2, k525 = 3 };
// High definition outputs use kAspectAny, because the lookup compares the aspect for standard
// definition outputs only.
enum eAspect : uint8_t { kAspect4x3 = 0, kAspect16x9 = 1, kAspectAny = 2 };
// What a row does to the codes besides writing them.
enum eCodes : uint8_t { kCodesKept, kOutAspectFromIn, kOutAspectSet, kInAspectSet };

// Set in an input or output code for 16:9 and clear for 4:3.
constexpr uint16_t kAspectBit = 0x400;

// One conversion: output standard (and, for standard definition, aspect),
// input standard and format; the record's values; the code change.
struct Conversion {
    eStd output;
    eAspect aspect;
    eStd input;
    eScalerFormat format;
    // 0x100 in the horizontal center cut rows, 0x200 in the vertical ones and 0 elsewhere.
    uint16_t centerCut;
    uint16_t hDecimationFilter;
    // Horizontal scaling is split in two: this ratio is 1.0 or more and shrinks the line, while
    // hInterpolationRatio is 1.0 or less and stretches it. In each row at least one of them is
    // 0x40000, which is 1.0. From 1920 to 720 samples the decimation is 2.667, or 0xaaaab.
    uint32_t hDecimationRatio;
    uint16_t hInterpolationFilter;
    uint32_t hInterpolationRatio;
    uint16_t vFilter;
    // Used by the vertical center cut rows alone, and set by the input standard: 960 for 525 lines
    // and 1152 for 625.
    uint16_t vCut;
    // One ratio serves both directions vertically. Going from 625 to 525 gives 576 / 486 = 1.185,
    // or 0x4bda1; the way back gives 0.84375, or 0x36000.
    uint32_t vRatio;
    eCodes codes;
};

// Ratios: input samples (lines) per output one, 18 fractional bits.
// clang-format off
constexpr Conversion kConversions[] = {
    {k525,  kAspect4x3,  k525,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x40000, kOutAspectFromIn},
    {k525,  kAspect4x3,  k525,  kScalerFormatLetter,     0x0,   0, 0x40000, 0, 0x40000, 2, 0,    0x55555, kCodesKept},
    {k525,  kAspect4x3,  k525,  kScalerFormatHCenterCut, 0x100, 0, 0x40000, 0, 0x30000, 0, 0,    0x40000, kCodesKept},
    {k525,  kAspect4x3,  k625,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x4bda1, kOutAspectFromIn},
    {k525,  kAspect4x3,  k625,  kScalerFormatLetter,     0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x55555, kCodesKept},
    {k525,  kAspect4x3,  k625,  kScalerFormatHCenterCut, 0x100, 0, 0x40000, 0, 0x40000, 0, 0,    0x4bda1, kCodesKept},
    {k525,  kAspect4x3,  k720,  kScalerFormatSyncScale,  0x0,   5, 0x71c72, 0, 0x40000, 6, 0,    0x5ed09, kOutAspectSet},
    {k525,  kAspect4x3,  k720,  kScalerFormatLetter,     0x0,   0, 0x71c72, 0, 0x40000, 6, 0,    0x80000, kCodesKept},
    {k525,  kAspect4x3,  k720,  kScalerFormatHCenterCut, 0x100, 0, 0x55555, 0, 0x40000, 2, 0,    0x5ed09, kCodesKept},
    {k525,  kAspect4x3,  k1080, kScalerFormatSyncScale,  0x0,   7, 0xaaaab, 0, 0x40000, 7, 0,    0x8e38e, kOutAspectSet},
    {k525,  kAspect4x3,  k1080, kScalerFormatLetter,     0x0,   0, 0xaaaab, 0, 0x40000, 7, 0,    0xc0000, kCodesKept},
    {k525,  kAspect4x3,  k1080, kScalerFormatHCenterCut, 0x100, 0, 0x80000, 0, 0x40000, 7, 0,    0x8e38e, kCodesKept},
    {k525,  kAspect16x9, k525,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x40000, kInAspectSet},
    {k525,  kAspect16x9, k525,  kScalerFormatPillar,     0x0,   0, 0x55555, 0, 0x40000, 0, 0,    0x40000, kCodesKept},
    {k525,  kAspect16x9, k525,  kScalerFormatVCenterCut, 0x200, 0, 0x40000, 0, 0x40000, 0, 960,  0x30000, kCodesKept},
    {k525,  kAspect16x9, k625,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x4bda1, kInAspectSet},
    {k525,  kAspect16x9, k625,  kScalerFormatPillar,     0x0,   0, 0x55555, 0, 0x40000, 0, 0,    0x4bda1, kCodesKept},
    {k525,  kAspect16x9, k625,  kScalerFormatVCenterCut, 0x200, 0, 0x40000, 0, 0x40000, 0, 1152, 0x30000, kCodesKept},
    {k525,  kAspect16x9, k720,  kScalerFormatSyncScale,  0x0,   5, 0x71c72, 0, 0x40000, 6, 0,    0x5ed09, kCodesKept},
    {k525,  kAspect16x9, k1080, kScalerFormatSyncScale,  0x0,   7, 0xaaaab, 0, 0x40000, 7, 0,    0x8e38e, kCodesKept},
    {k625,  kAspect4x3,  k525,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x36000, kOutAspectFromIn},
    {k625,  kAspect4x3,  k525,  kScalerFormatLetter,     0x0,   0, 0x40000, 0, 0x40000, 2, 0,    0x55555, kCodesKept},
    {k625,  kAspect4x3,  k525,  kScalerFormatHCenterCut, 0x100, 0, 0x40000, 0, 0x30000, 0, 0,    0x36000, kCodesKept},
    {k625,  kAspect4x3,  k625,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x40000, kOutAspectFromIn},
    {k625,  kAspect4x3,  k625,  kScalerFormatLetter,     0x0,   0, 0x40000, 0, 0x40000, 2, 0,    0x55555, kCodesKept},
    {k625,  kAspect4x3,  k625,  kScalerFormatHCenterCut, 0x100, 0, 0x40000, 0, 0x30000, 0, 0,    0x40000, kCodesKept},
    {k625,  kAspect4x3,  k720,  kScalerFormatSyncScale,  0x0,   5, 0x71c72, 0, 0x40000, 2, 0,    0x50000, kOutAspectSet},
    {k625,  kAspect4x3,  k720,  kScalerFormatLetter,     0x0,   5, 0x71c72, 5, 0x40000, 4, 0,    0x6aaab, kCodesKept},
    {k625,  kAspect4x3,  k720,  kScalerFormatHCenterCut, 0x100, 0, 0x55555, 0, 0x40000, 1, 0,    0x50000, kCodesKept},
    {k625,  kAspect4x3,  k1080, kScalerFormatSyncScale,  0x0,   7, 0xaaaab, 0, 0x40000, 7, 0,    0x78000, kOutAspectSet},
    {k625,  kAspect4x3,  k1080, kScalerFormatLetter,     0x0,   7, 0xaaaab, 0, 0x40000, 7, 0,    0xa0000, kCodesKept},
    {k625,  kAspect4x3,  k1080, kScalerFormatHCenterCut, 0x100, 7, 0x80000, 0, 0x40000, 7, 0,    0x78000, kCodesKept},
    {k625,  kAspect16x9, k525,  kScalerFormatSyncScale,  0x0,   0, 0x80000, 0, 0x40000, 0, 0,    0x36000, kInAspectSet},
    {k625,  kAspect16x9, k525,  kScalerFormatPillar,     0x0,   0, 0x55555, 0, 0x40000, 0, 0,    0x36000, kCodesKept},
    {k625,  kAspect16x9, k525,  kScalerFormatVCenterCut, 0x200, 0, 0x40000, 0, 0x40000, 0, 960,  0x30000, kCodesKept},
    {k625,  kAspect16x9, k625,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x40000, kInAspectSet},
    {k625,  kAspect16x9, k625,  kScalerFormatPillar,     0x0,   0, 0x55555, 0, 0x40000, 0, 0,    0x40000, kCodesKept},
    {k625,  kAspect16x9, k625,  kScalerFormatVCenterCut, 0x200, 0, 0x40000, 0, 0x40000, 2, 1152, 0x30000, kCodesKept},
    {k625,  kAspect16x9, k720,  kScalerFormatSyncScale,  0x0,   5, 0x71c72, 0, 0x40000, 2, 0,    0x50000, kCodesKept},
    {k625,  kAspect16x9, k1080, kScalerFormatSyncScale,  0x0,   7, 0xaaaab, 0, 0x40000, 7, 0,    0x78000, kCodesKept},
    {k720,  kAspectAny,  k525,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x24000, 0, 0,    0x2b333, kInAspectSet},
    {k720,  kAspectAny,  k525,  kScalerFormatPillar,     0x0,   0, 0x40000, 0, 0x30000, 0, 0,    0x2b333, kCodesKept},
    {k720,  kAspectAny,  k525,  kScalerFormatVCenterCut, 0x200, 0, 0x40000, 0, 0x24000, 0, 960,  0x20000, kCodesKept},
    {k720,  kAspectAny,  k625,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x24000, 0, 0,    0x33333, kInAspectSet},
    {k720,  kAspectAny,  k625,  kScalerFormatPillar,     0x0,   0, 0x40000, 0, 0x30000, 0, 0,    0x33333, kCodesKept},
    {k720,  kAspectAny,  k625,  kScalerFormatVCenterCut, 0x200, 0, 0x40000, 0, 0x24000, 0, 1152, 0x26666, kCodesKept},
    {k720,  kAspectAny,  k720,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x40000, kCodesKept},
    {k720,  kAspectAny,  k1080, kScalerFormatSyncScale,  0x0,   0, 0x60000, 0, 0x40000, 0, 0,    0x60000, kCodesKept},
    {k1080, kAspectAny,  k525,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x18000, 0, 0,    0x1cccd, kInAspectSet},
    {k1080, kAspectAny,  k525,  kScalerFormatPillar,     0x0,   0, 0x40000, 0, 0x20000, 0, 0,    0x1cccd, kCodesKept},
    {k1080, kAspectAny,  k525,  kScalerFormatVCenterCut, 0x200, 0, 0x40000, 0, 0x18000, 0, 960,  0x15555, kCodesKept},
    {k1080, kAspectAny,  k625,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x18000, 0, 0,    0x22222, kInAspectSet},
    {k1080, kAspectAny,  k625,  kScalerFormatPillar,     0x0,   0, 0x40000, 0, 0x20000, 0, 0,    0x22222, kCodesKept},
    {k1080, kAspectAny,  k625,  kScalerFormatVCenterCut, 0x200, 0, 0x40000, 0, 0x18000, 0, 1152, 0x19999, kCodesKept},
    {k1080, kAspectAny,  k720,  kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x2aaab, 0, 0,    0x2aaab, kCodesKept},
    {k1080, kAspectAny,  k1080, kScalerFormatSyncScale,  0x0,   0, 0x40000, 0, 0x40000, 0, 0,    0x40000, kCodesKept},
};
// clang-format on

}  // namespace

bool CFiScalerAux::createImage(int board) {
    if (board < 0 || board >= kBoards)
        return false;
    // open builds the same name for enableUpdates, so the two must be changed together.
    std::string name = "ScalerAuxIO_" + std::to_string(board);
    return createBoundImage(name.c_str(), kImageSize, true, kFPGAServiceScalerAux,
                            static_cast<uint16_t>(board));
}

CFiScalerAux* CFiScalerAux::instance(int board) {
    static CFiScalerAux* sThis[kBoards] = {};
    if (board < 0 || board >= kBoards)
        return nullptr;
    if (!sThis[board])
        sThis[board] = new CFiScalerAux(board);
    return sThis[board];
}

bool CFiScalerAux::getAuxSelectors(unsigned short destination, int& board, int& channel) {
    // Scaler outputs are numbered on from the 64 aux outputs, so destination 65 is board 0,
    // channel 0. Smaller numbers become negative and are refused, leaving the caller's board and
    // channel as they were.
    const int d = static_cast<int>(destination) - 65;
    if (d < 0 || d >= kBoards * kChannels)
        return false;
    board = d / kChannels;
    channel = d % kChannels;
    return true;
}

// The same split for scalers counted from 0, without the offset of 65.
bool CFiScalerAux::getScalerSelectors(int scaler, int& board, int& channel) {
    if (scaler < 0 || scaler >= kBoards * kChannels)
        return false;
    board = scaler / kChannels;
    channel = scaler % kChannels;
    return true;
}

bool CFiScalerAux::open(volatile uint16_t* registers) {
    // The last base is remembered separately and survives close, so a later open with null resumes
    // on the same registers.
    if (registers)
        mpLastRegisters = registers;
    mpRegisters = mpLastRegisters;
    mImageName = "ScalerAuxIO_" + std::to_string(mBoard);
    if (!mOpen) {
        void* image = nullptr;
        unsigned size = 0;
        // On failure mOpen stays false although the register base is already set, so register
        // calls work and another open tries the image again.
        if (!mHandle.openImagePtr(kFPGAServiceScalerAux, static_cast<uint16_t>(mBoard), &image,
                                  &size))
            return false;
        mImage.base = static_cast<uint8_t*>(image);
        mImage.size = size;
    }
    mOpen = true;
    return true;
}

void CFiScalerAux::close() {
    mpRegisters = nullptr;
    if (mOpen)
        mHandle.close();
    mOpen = false;
    mImage = CImageWords();
}

void CFiScalerAux::enableUpdates(bool on) {
    if (!mOpen)
        return;
    // The image belongs 0x10 bytes behind the register base. Without a base a null target is
    // passed rather than an offset from null.
    CFPGA_IOServices::setTransferImageAttributes(
        mImageName.c_str(), mpRegisters ? mpRegisters + 0x10 / 2 : nullptr, on);
    // Also read by setScalerInputOutputFormat, which leaves the board's clock and cable driver
    // alone while updates are off.
    mUpdatesEnabled = on;
}

// Rebuilds the image in memory only and needs no registers. Clearing comes first, and the blocks
// and channel records are then written over the zeros.
void CFiScalerAux::setDefaults() {
    if (!mImage.base)
        return;
    for (unsigned at = 0; at < mImage.size; at += 2)
        mImage.put16(at, 0);
    for (unsigned at = 64; at <= 78; at += 2)
        mImage.put16(at, 0x000F);
    for (unsigned at = 128; at <= 166; at += 2)
        mImage.put16(at, 0x0400);
    for (unsigned at = 224; at <= 262; at += 2)
        mImage.put16(at, 0x0400);
    mImage.put16(432, 0xBAAD);
    for (int ch = 0; ch < kChannels; ++ch) {
        const unsigned r = record(ch);
        // With the low bits 0 and the aspect bit set, both codes stand for 1080 at 16:9, which
        // matches the 1.0 ratios below: no scaling.
        mImage.put16(r + kInputCode, 0x0400);
        mImage.put16(r + kOutputCode, 0x0400);
        for (unsigned at : {kHDecimationRatio, kHInterpolationRatio, kVRatio})
            putRatio(ch, at, 0x40000);
        mImage.put16(r + 0x2C, 0x0002);
    }
    // Raised last and with release order, so a reader that sees the new count with an acquire load
    // also sees the default words.
    sDefaults.fetch_add(1, std::memory_order_release);
}

// The full start for a given line standard, assuming 60 frames and no known video mode. Unlike the
// version without an argument it does nothing at all without registers.
void CFiScalerAux::setDefaults(int refType) {
    if (!mpRegisters)
        return;
    VidSyncStatus_tag status{};
    status.refType = static_cast<eRefType>(refType);
    status.frameRate = kFrameRate60;
    status.lineRateCode = static_cast<CVorquillaChassis::eHwLineRateCode>(0x400);
    status.frameVideoMode = kVideoModeUndefined;
    // Line rate and delay go in first, and fixResets runs last so that the resets follow the new
    // settings and image.
    setVideoReference(status);
    setDefaults();
    fixResets();
}

void CFiScalerAux::setVideoReference(const VidSyncStatus_tag& status) {
    // Stored ahead of the register test, so the object knows the reference even when there is no
    // board to write it to.
    mRefType = static_cast<int16_t>(status.refType);
    mFrameRate = static_cast<int16_t>(status.frameRate);
    mPixelClock = static_cast<int16_t>(status.pixelClock);
    if (!mpRegisters)
        return;
    mpRegisters[kLineRate / 2] = static_cast<uint16_t>(status.lineRateCode);
    // The delay comes from the aux output's calculation, so scaler outputs get the same delay as
    // aux outputs for one reference.
    mpRegisters[kDelay / 2] = CFiAuxOutput::calculateDelayFromResolution(
        status.refType, status.frameRate, status.frameVideoMode);
    // The resets come after the new line rate and delay are in the registers.
    resetPLL();
    resetMem();
    mSyncGen.setVideoReference(status);
}

void CFiScalerAux::fixResets() {
    if (!mpRegisters)
        return;
    resetPLL();
    resetGXMaster();
    resetMem();
}

void CFiScalerAux::resetTx() {
    // Two complete pulses, one after the other: the common transmitter bits are released before
    // the channel bits are set. resetRx follows the same pattern.
    pulseReset(kResetTx);
    pulseReset(kResetTxChannels);
}

void CFiScalerAux::resetRx() {
    pulseReset(kResetRx);
    pulseReset(kResetRxChannels);
}

// Holds the bits set for one sleep and waits another after clearing them, so a following pulse
// starts only after a pause. The caller is blocked for both sleeps.
void CFiScalerAux::pulseReset(uint16_t bits) {
    if (!mpRegisters)
        return;
    setBit(mpRegisters[kReset / 2], bits);
    plat::alertableSleep(3);
    clearBit(mpRegisters[kReset / 2], bits);
    plat::alertableSleep(3);
}

bool CFiScalerAux::isVideoPresent(int channel) const {
    if (!mpRegisters || channel < 0 || channel >= kChannels)
        return false;
    // Each channel has one status word, and its top bit reports video. The channel is checked
    // first because it indexes the registers directly.
    return (mpRegisters[kRxStatus / 2 + channel] & 0x8000) != 0;
}

int CFiScalerAux::getDetectedLineRate(int channel) const {
    // The low 11 bits hold the rate; -1 means no video, which keeps it distinct from a rate field
    // of 0.
    return isVideoPresent(channel) ? mpRegisters[kRxStatus / 2 + channel] & 0x7FF : -1;
}

int CFiScalerAux::getRxStandard(int channel) const {
    // The two bits are returned in place, not shifted down, so the results are 0, 0x1000, 0x2000
    // or 0x3000, and -1 without video.
    return isVideoPresent(channel) ? mpRegisters[kRxStatus / 2 + channel] & 0x3000 : -1;
}

bool CFiScalerAux::getInputOutputFormats(int channel, uint16_t& input, uint16_t& output) const {
    if (!isVideoPresent(channel))
        return false;
    // These are the codes as last stored, so an aspect bit changed by the conversion table shows
    // here. Without video the caller's variables stay untouched.
    input = field(channel, kInputCode);
    output = field(channel, kOutputCode);
    return true;
}

uint32_t CFiScalerAux::ratio(int channel, unsigned at) const {
    const unsigned r = record(channel) + at;
    // The high word comes first in the image, as putRatio writes it: 0x55555 is stored as 0x0005
    // and then 0x5555.
    return (static_cast<uint32_t>(mImage.get16(r)) << 16) | mImage.get16(r + 2);
}

void CFiScalerAux::putRatio(int channel, unsigned at, uint32_t value) {
    const unsigned r = record(channel) + at;
    mImage.put16(r, static_cast<uint16_t>(value >> 16));
    mImage.put16(r + 2, static_cast<uint16_t>(value));
}

// Works in three steps: board clock and cable driver, the conversion row, then the codes. input
// and output are local copies that the row may alter before they are stored.
void CFiScalerAux::setScalerInputOutputFormat(int channel, uint16_t input, uint16_t output,
                                              eScalerFormat format) {
    if (!isVideoPresent(channel))
        return;
    // These calls act on the board itself and not on the image, so they wait until updates are
    // enabled; the image below is filled in either case.
    if (mUpdatesEnabled) {
        const auto board = static_cast<eModularIOBoard>(mBoard);
        const auto ch = static_cast<unsigned short>(channel);
        CModIoBoardCSR::setScalerClkRef(
            board, ch, (output & 0x80) ? kSelectorFrequency0 : kSelectorFrequency1);
        // True for the two standard definition outputs, whose codes end in 2 or 3.
        CModIoBoardCSR::setScalerCableDriver(board, ch, (output & 3) >= 2);
    }
    const auto outStd = static_cast<eStd>(output & 3);
    const auto inStd = static_cast<eStd>(input & 3);
    const eAspect aspect = (output & kAspectBit) ? kAspect16x9 : kAspect4x3;
    const bool sd = outStd == k525 || outStd == k625;
    const unsigned r = record(channel);
    // Finds the single row for this output, input, format and, for standard definition, aspect.
    // For input 0x0402, output 0x0003 and sync scale it is the 625 to 525 row for 4:3, with
    // vertical ratio 0x4bda1.
    for (const Conversion& c : kConversions) {
        if (c.output != outStd || c.input != inStd || c.format != format ||
            (sd && c.aspect != aspect))
            continue;
        mImage.put16(r + kCenterCut, c.centerCut);
        mImage.put16(r + kHDecimationFilter, c.hDecimationFilter);
        putRatio(channel, kHDecimationRatio, c.hDecimationRatio);
        mImage.put16(r + kHInterpolationFilter, c.hInterpolationFilter);
        putRatio(channel, kHInterpolationRatio, c.hInterpolationRatio);
        mImage.put16(r + kVFilter, c.vFilter);
        mImage.put16(r + kVCut, c.vCut);
        putRatio(channel, kVRatio, c.vRatio);
        switch (c.codes) {
            case kOutAspectFromIn:
                // Continuing that example, the input's 16:9 bit is copied and the output code
                // becomes 0x0403.
                output = static_cast<uint16_t>((output & ~kAspectBit) | (input & kAspectBit));
                break;
            case kOutAspectSet:
                output |= kAspectBit;
                break;
            case kInAspectSet:
                input |= kAspectBit;
                break;
            case kCodesKept:
                break;
        }
        // Leaves the row loop; the breaks above only leave the switch.
        break;
    }
    // Written last to include the row's changes. They are stored even when no row matched, as for
    // a 720 output with the letter format, and the record then keeps its earlier ratios and
    // filters.
    mImage.put16(r + kInputCode, input);
    mImage.put16(r + kOutputCode, output);
}

void CFiScalerAux::setCrop(int channel, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    if (!isVideoPresent(channel))
        return;
    // Four consecutive words of the channel's record, in argument order.
    const unsigned r = record(channel) + kCrop;
    mImage.put16(r, a);
    mImage.put16(r + 2, b);
    mImage.put16(r + 4, c);
    mImage.put16(r + 6, d);
}

void CFiScalerAux::setMatte(int channel, uint16_t y, uint16_t cb, uint16_t cr) {
    if (!isVideoPresent(channel))
        return;
    // Luma and the two color differences, also in consecutive words.
    const unsigned r = record(channel) + kMatte;
    mImage.put16(r, y);
    mImage.put16(r + 2, cb);
    mImage.put16(r + 4, cr);
}

void CFiScalerAux::setHVOffset(int channel, uint16_t h, uint16_t v) {
    if (!isVideoPresent(channel))
        return;
    // Only the image changes here; the offsets reach the board with the next transfer while
    // updates are enabled.
    mImage.put16(record(channel) + kHOffset, h);
    mImage.put16(record(channel) + kVOffset, v);
}
