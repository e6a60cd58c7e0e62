/*
 * Turns keyer settings given as floats and small selectors into fixed-point register words for one
 * keyer of one M/E. The constructor opens two windows, one for the keyer's processing block and
 * one for its key store, and the setters write through them. Most setters are independent, but the
 * fill matte, hue rotation and the two modulations share control bits and path words, so there the
 * last call wins. Key store grabs are the exception to plain writing: they run over several calls,
 * counted per fill and cut. The video reference status is shared by all instances.
 */
#include "frame/api/vorquillaHAL/KeyerServices.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "frame/api/vorquillaBoards/VideoReference.h"

#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/Matte.h"
#include "frame/api/vorquillaHAL/VPBlockWords.h"
#include "runtime/ReportLine.h"

// One status for all keyers; setPixelSize reads its refType, so setVideoRef has to run first or
// the size is worked out for a zeroed status.
VidSyncStatus_tag CKeyerServices::sVidRef{};

namespace {

// Slightly below pi/180, which matters because the results are truncated: the sine of 90 degrees
// times 2047 gives 2046, not 2047.
constexpr double kDegToRad = 0.017453;

// A finite float or 0; a debug build stops on any other.
float finite(float v) {
    assert(std::isfinite(v));
    return std::isfinite(v) ? v : 0.0f;
}

// Fixed point with ten fraction bits, cut toward zero: 1.0 gives 1024 and -0.5 gives -512.
int trunc1024(float v) {
    return static_cast<int>(finite(v) * 1024.0f);
}

// Keeps the low twelve bits, so a negative value becomes 12-bit two's complement: -2047 gives
// 0x801. Nothing is clamped; larger values wrap.
uint32_t twelveBits(int v) {
    return static_cast<uint32_t>(v) & 0xFFFu;
}

}  // namespace

CKeyerServices::CKeyerServices(ePhysicalMEId me, unsigned short keyer) : mKeyer(keyer), mME(me) {
    // Three services of two keyers each cover keyers 0 to 5; any other number leaves both bases
    // null.
    if (keyer >= 6)
        return;
    void* window = nullptr;
    unsigned size = 0;
    if (mVPHandle.openImagePtr(kFPGAServiceMeVP1 + keyer / 2, static_cast<uint16_t>(me), &window,
                               &size)) {
        // Two keyers share a window, the odd one starting kOddKeyerBlock bytes in. Keyer 5, for
        // example, is the odd block of the third service.
        const unsigned start = keyer % 2 ? kOddKeyerBlock : 0;
        if (size > start) {
            mBlock.base = static_cast<uint8_t*>(window) + start;
            mBlock.size = size - start;
            mBlock.mark = mVPHandle.writeMark();
        }
    }
    window = nullptr;
    size = 0;
    if (mKeyStoreHandle.openImagePtr(kFPGAServiceVPKeyStore1 + keyer / 2,
                                     static_cast<uint16_t>(me), &window, &size)) {
        mKeyStore.base = static_cast<uint8_t*>(window);
        mKeyStore.size = size;
        mKeyStore.mark = mKeyStoreHandle.writeMark();
    }
    // Fill and cut stores lie eight bytes apart within the shared window: 0 and 8 for an even
    // keyer, 16 and 24 for an odd one.
    mFillStore = keyer % 2 ? 16u : 0u;
    mCutStore = mFillStore + 8u;
}

CKeyerServices::~CKeyerServices() {
    if (mBlock.base)
        mVPHandle.close();
    if (mKeyStore.base)
        mKeyStoreHandle.close();
}

// Maps a store select to its control and page words. Control is read as well as written: select 7
// only clears bit 2 of what the caller passed and leaves the page alone, so callers initialise
// both. On an unknown select neither is touched and the result is false.
bool CKeyerServices::keystoreBits(int select, unsigned short& control, unsigned short& page) {
    switch (select) {
        case 1:
        case 2:
        case 3:
            control = static_cast<unsigned short>(4 + select - 1);
            page = 0;
            return true;
        case 4:
        case 5:
        case 6:
            control = 6;
            page = 1;
            return true;
        case 7:
            control = static_cast<unsigned short>(control & ~4u);
            return true;
        default:
            return false;
    }
}

// An unknown select is reported and the display stays as it was. Select 7 writes 0 to both words,
// since both start at 0 here.
void CKeyerServices::keyStoreDisplay(unsigned block, int select) {
    unsigned short control = 0, page = 0;
    if (!keystoreBits(select, control, page)) {
        reportLine(kReportWarning, "WARNING: eKeyStoreSelect value invalid %d\n", select);
        return;
    }
    mKeyStore.put16(block + kDisplayControl, control);
    mKeyStore.put16(block + kDisplayPage, page);
}

// Steps a grab by one call, so it is meant to be called once per field or frame until it returns
// true. Interlaced with dominance 1: the upper field arms the store and sets the counter to 2, the
// lower field counts to 1, the next upper field disarms it and returns true. Progressive takes two
// calls. Calling again after true can start a new grab.
bool CKeyerServices::doKeyStoreGrab(bool cut, int select, int dominance, bool progressive,
                                    bool upperField) {
    int& counter = cut ? mGrabCut : mGrabFill;
    const unsigned block = cut ? mCutStore : mFillStore;
    // Dominance 1 starts on the upper field and 2 on the lower; any other value, or a progressive
    // scan, may start at once.
    bool may = true;
    if (!progressive) {
        if (dominance == 1)
            may = upperField;
        else if (dominance == 2)
            may = !upperField;
    }
    // Worked out anew on each call, so the select must stay the same throughout a grab for the
    // closing write to name the same store.
    unsigned short control = 0, page = 0;
    const bool valid = keystoreBits(select, control, page);
    if (counter == 0) {
        if (may && valid) {
            mKeyStore.put16(block + kGrabControl, control);
            mKeyStore.put16(block + kGrabPage, page);
            counter = progressive ? 1 : 2;
        }
    } else if (--counter == 0 && valid) {
        // Clearing bit 2 ends the grab while the remaining control bits and the page still name
        // the store.
        mKeyStore.put16(block + kGrabControl, static_cast<uint16_t>(control & ~4u));
        mKeyStore.put16(block + kGrabPage, page);
    }
    // With an unknown select and no grab running this is true on an allowed field, so a caller
    // waiting for completion is not held up.
    return counter == 0 && may;
}

namespace {
// The scan and field of the running reference: progressive, upper field.
void scanAndField(bool& progressive, bool& upper) {
    const CVideoReference ref;
    progressive = ref.getScanType() == 0;
    upper = ref.getField() == 0;
}
}  // namespace

bool CKeyerServices::doKeyStoreGrabFill(int select, int dominance) {
    bool progressive = true, upper = true;
    scanAndField(progressive, upper);
    return doKeyStoreGrab(false, select, dominance, progressive, upper);
}

bool CKeyerServices::doKeyStoreGrabCut(int select, int dominance) {
    bool progressive = true, upper = true;
    scanAndField(progressive, upper);
    return doKeyStoreGrab(true, select, dominance, progressive, upper);
}

void CKeyerServices::setVideoRef(const VidSyncStatus_tag& status) {
    sVidRef = status;
}

// Negative values keep their sign across all 32 bits: -0.5 is written as 0xFFFFFE00.
void CKeyerServices::put1024(unsigned at, float v) {
    mBlock.put32(at, static_cast<uint32_t>(trunc1024(v)));
}

void CKeyerServices::putMatte(unsigned at, const CMatte* matte) {
    vpblock::putMatte(mBlock, at, matte);
}

void CKeyerServices::setKeyClipGain(float clip, float gain) {
    uint16_t c = 0, g = 0;
    halwords::clipAndGain(clip, gain, &c, &g);
    mBlock.put32(kKeyClip, c);
    mBlock.put32(kKeyGain, g);
}

// Also chooses the gain law through bit 0x1000, which setKeyClipGain leaves untouched.
void CKeyerServices::keyClipGainShaping(eGainMode mode, float clip, float gain) {
    setKeyClipGain(clip, gain);
    mBlock.bit32(kControl, 0x1000, mode == kGainLinear);
}

// The level is cut to 16 bits, so a negative one is not sign-extended into the upper half. A
// select outside 0 to 2 still writes the level but keeps the present output mode.
void CKeyerServices::setKeyClipGainControl(ClipGainOutputSelect select, float level) {
    static const uint32_t kKeyOutputModeVals[3] = {0, 0x200, 0x400};
    mBlock.put32(kKeyLevel, static_cast<uint16_t>(trunc1024(level)));
    if (select >= 0 && select < 3)
        mBlock.merge32(kControl, 0x600, kKeyOutputModeVals[select]);
}

void CKeyerServices::setShadowClipGain(eGainMode mode, float clip, float gain) {
    uint16_t c = 0, g = 0;
    // Unlike the key's clip and gain, which go in as floats, the shadow's are converted to 16-bit
    // fixed point first.
    halwords::shadowClipAndGain(static_cast<uint16_t>(trunc1024(clip)),
                                static_cast<uint16_t>(trunc1024(gain)), &c, &g);
    mBlock.put32(kShadowClip, c);
    mBlock.put32(kShadowGain, g);
    mBlock.bit32(kControl, 0x100, mode == kGainLinear);
}

void CKeyerServices::setShadowClipGainControl(ClipGainOutputSelect select, float level) {
    static const uint32_t kShadowOutputModeVals[3] = {0, 0x20, 0x40};
    mBlock.put32(kShadowLevel, static_cast<uint16_t>(trunc1024(level)));
    if (select >= 0 && select < 3)
        mBlock.merge32(kControl, 0x60, kShadowOutputModeVals[select]);
}

void CKeyerServices::setKeyForceMask(float opacity, float level) {
    put1024(kForceOpacity, opacity);
    put1024(kForceLevel, level);
}

void CKeyerServices::enableKeyFillMatte(bool on) {
    // Remembered so that disablePseudoColor can put bit 0x20 back to suit the matte.
    mFillMatte = on;
    mBlock.bit32(kVPControl, 0x20, !on);
    mBlock.put32(kPathY, on ? 2 : 0);
    putVideoProcPaths();
    // Turning the matte on forces shaping on; turning it off does not undo that.
    if (on)
        setShaping(true);
}

// Writes seven words from the block's base: luma, a chroma vector, the hue's unit vector and the
// same vector shrunk by selectivity. For hue 0, selectivity 0.5 and chroma 1, the unit cosine is
// 2047, the shrunk one 127 (2047/16) and the chroma one 511 (2047/4).
void CKeyerServices::putSuppression(unsigned luma, float hue, float selectivity, float lumaValue,
                                    float chroma, float chromaHue) {
    const double h = finite(hue) * kDegToRad;
    const int c = static_cast<int>(std::cos(h) * 2047.0);
    const int s = static_cast<int>(std::sin(h) * 2047.0);
    // Exponential scale: selectivity 0 gives 1, 0.5 gives 1/16 and 1 gives 1/256.
    const double p = std::pow(256.0, -finite(selectivity));
    const double ch = finite(chromaHue) * kDegToRad;
    const int cc = static_cast<int>(std::cos(ch) * 2047.0);
    const int cs = static_cast<int>(std::sin(ch) * 2047.0);
    const double quarter = finite(chroma) / 4.0;
    mBlock.put32(luma + 0x00C, twelveBits(c));
    mBlock.put32(luma + 0x010, twelveBits(s));
    mBlock.put32(luma + 0x018, twelveBits(static_cast<int>(c * p)));
    mBlock.put32(luma + 0x014, twelveBits(static_cast<int>(s * p)));
    mBlock.put32(luma, twelveBits(trunc1024(lumaValue)));
    mBlock.put32(luma + 0x004, twelveBits(static_cast<int>(quarter * cc)));
    mBlock.put32(luma + 0x008, twelveBits(static_cast<int>(quarter * cs)));
}

void CKeyerServices::setPrimarySuppression(float hue, float selectivity, float luma, float chroma) {
    // The hue goes in twice, so the chroma vector points along the suppressed hue; the secondary
    // takes a separate angle for it.
    putSuppression(kPriLuma, hue, selectivity, luma, chroma, hue);
}

void CKeyerServices::setSecondarySuppression(float hue, float selectivity, float luma, float chroma,
                                             float auxHue) {
    putSuppression(kSecLuma, hue, selectivity, luma, chroma, auxHue);
}

void CKeyerServices::resetSuppression(unsigned luma) {
    // Covers the same seven words as putSuppression. The hue cosine gets 0x400 rather than 0, so
    // the hue vector still has a direction.
    for (unsigned at = 0; at <= 0x18; at += 4)
        mBlock.put32(luma + at, at == 0x0C ? 0x400 : 0);
}

void CKeyerServices::showSuppressionSignal(int show) {
    if (show == 1)
        mBlock.bit32(kControl, 0x4, true);
    else if (show == 0 || show == 2)
        mBlock.bit32(kControl, 0x4, false);
}

void CKeyerServices::setFlareSuppression(float angle, float amount) {
    const double a = finite(angle) * kDegToRad;
    mBlock.put32(kFlare,
                 static_cast<uint32_t>(static_cast<int>(finite(amount) * std::cos(a) * 1024)));
    mBlock.put32(kFlare + 4,
                 static_cast<uint32_t>(static_cast<int>(finite(amount) * std::sin(a) * 1024)));
}

void CKeyerServices::setVideoProcWithAdjustedGain(float lumaGain, float lumaOffset, float cbGain,
                                                  float cbOffset, float crGain, float crOffset) {
    vpblock::putVideoProc(mBlock, kLumaGain, false, lumaGain, lumaOffset, cbGain, cbOffset, crGain,
                          crOffset);
}

void CKeyerServices::setVideoProc(float lumaGain, float lumaOffset, float cbGain, float cbOffset,
                                  float crGain, float crOffset) {
    setVideoProcWithAdjustedGain(lumaGain, lumaOffset, cbGain, cbOffset, crGain, crOffset);
    putVideoProcPaths();
}

void CKeyerServices::setVideoProcOffAdjustedGain() {
    setVideoProcWithAdjustedGain(1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void CKeyerServices::setVideoProcOff() {
    setVideoProcOffAdjustedGain();
    putVideoProcPaths();
}

void CKeyerServices::disablePseudoColor() {
    // Bit 0x20 follows the fill matte, as setColorModulation clears it whatever the matte's state.
    mBlock.bit32(kVPControl, 0x20, !mFillMatte);
    putVideoProcPaths();
}

void CKeyerServices::setHueRotate(float degrees) {
    mBlock.put32(kHueRotate, vpblock::hueRotateWord(degrees));
    // The field 0x7000 holds one mode at a time: 0x2000 here, 0x1000 for inverted hue modulation,
    // 0 for the plain one and for colour modulation.
    mBlock.merge32(kVPControl, 0x7000, 0x2000);
    mBlock.put32(kPathY, 0);
    mBlock.put32(kPathCb, 0);
    mBlock.put32(kPathCr, 0);
}

void CKeyerServices::setColorModulation(float clip, float gain, const CMatte* white,
                                        const CMatte* black) {
    mBlock.merge32(kVPControl, 0x7020, 0);
    mBlock.put32(kPathY, 1);
    putVideoProcPaths();
    uint16_t c = 0, g = 0;
    halwords::clipAndGain(clip, gain, &c, &g);
    mBlock.put32(kModClip, c);
    mBlock.put32(kModGain, g);
    putMatte(kFillMatte1, white);
    // Without a black matte both fills get the white one.
    putMatte(kFillMatte2, black ? black : white);
}

void CKeyerServices::setHueModulation(float clip, float gain, float hueOffset, float intensity,
                                      bool invert) {
    mBlock.merge32(kVPControl, 0x7000, invert ? 0x1000 : 0);
    mBlock.put32(kPathY, 0);
    mBlock.put32(kPathCb, 2);
    mBlock.put32(kPathCr, 2);
    uint16_t c = 0, g = 0;
    halwords::clipAndGain(clip, gain, &c, &g);
    // The same clip and gain words serve colour modulation, so the two cannot hold separate
    // settings.
    mBlock.put32(kModClip, c);
    mBlock.put32(kModGain, g);
    mBlock.put32(kHueOffset, vpblock::huePhaseWord(hueOffset));
    vpblock::putChromaGains(mBlock, kLumaGain + 8, intensity);
}

void CKeyerServices::setPosterize(bool on, unsigned short levels, unsigned short step) {
    vpblock::putBands(mBlock, kPosterizeLevels, kPosterizeStep, on, levels, step);
}

void CKeyerServices::setSolarize(bool on, unsigned short levels, unsigned short step) {
    vpblock::putBands(mBlock, kSolarizeLevels, kSolarizeStep, on, levels, step);
}

void CKeyerServices::setPixelSize(float size, float aspect) {
    vpblock::putPixelate(mBlock, kPixelate, static_cast<int>(sVidRef.refType), size, aspect);
}

void CKeyerServices::setKeySize(float size) {
    // Adding an eighth makes the truncation below round to the nearest quarter.
    const float s = finite(size) + 0.125f;
    const int i = static_cast<int>(s);
    const int q = static_cast<int>(s * 4) & 3;
    // The size is stored as a whole number rounded up, less r quarters, beside the whole number
    // rounded down. Size 2.3 rounds to 2.25: i is 2, j is 3 and r is 3, giving 0xC032. Both whole
    // numbers have four bits, so 15 is the largest size that fits.
    const int r = (4 - q) % 4;
    const int j = r ? i + 1 : i;
    const uint32_t value = static_cast<uint16_t>(r * 16384 + j * 16 + i);
    mBlock.merge32(kSizePosition, 0xC0FF, value);
}

void CKeyerServices::setKeyHorizPosition(float position) {
    // Shifts the range by 8 so that positions from -8 up become non-negative, and adds an eighth
    // for rounding to quarters. Position -2.5 gives 5.625, hence whole part 5 and two quarters.
    const float p = finite(position) + 8.125f;
    const int i = static_cast<uint16_t>(static_cast<int>(p));
    const int f = static_cast<int>((p - i) * 4) % 4;
    // These masks do not overlap the bits setKeySize writes in the same word, so size and position
    // can be set in either order.
    mBlock.merge32(kSizePosition, 0x1F00, static_cast<uint32_t>(i) << 8);
    mBlock.merge32(kSizePosition, 0x30000, static_cast<uint32_t>(f) << 16);
}

void CKeyerServices::setColorControl(int channel, float gain, float lift, float gamma) {
    vpblock::putColorControl(mBlock, kRGBControl, channel, gain, lift, gamma);
}
