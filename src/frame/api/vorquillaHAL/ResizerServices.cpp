/*
 * Converts resizer geometry into register words and delays them through three block copies before
 * they reach the hardware image. A field starts with updateResizerPipeline, which rotates the
 * slots and chooses the one that most setters write; setResizerImageFromPipeline then moves slot 0
 * to the block. Transform, crop and border all take their scale from the line standard, read
 * through lineRateCode, so a change of standard alters the words computed from the same screen
 * units. Filtering names its slot itself and takes only the scan type from the standard.
 */
#include "frame/api/vorquillaHAL/ResizerServices.h"

#include <cmath>
#include <cstring>

#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/ScreenUnits.h"
#include "runtime/ReportLine.h"

CResizerServices::CResizerServices(ePhysicalMEId me, int kind, unsigned short number)
    : mKeyer(kind == 0), mNumber(number), mME(me) {
    if (number < 6) {
        // Two keyers and two backgrounds a VP resizer image.
        const int service = kFPGAServiceVPResizer1 + number / 2;
        // Keyers use the first 256 bytes of the image and backgrounds the next, so background 3 is
        // in the second service at 256 + 128 = 384. An image too short for the whole block counts
        // as not opened, and mpBlock stays null.
        const unsigned offset = (mKeyer ? 0u : 256u) + (number % 2) * kBlockSize;
        void* image = nullptr;
        unsigned size = 0;
        if (mServices.openImagePtr(service, static_cast<uint16_t>(me), &image, &size) &&
            size >= offset + kBlockSize) {
            mpImage = static_cast<uint8_t*>(image);
            mpBlock = mpImage + offset;
        }
    }
    // The slots start as copies of the block, so the first copies back change nothing that was not
    // set.
    for (int i = 0; i < kPipelineDepth; ++i) {
        if (mpBlock)
            std::memcpy(mCopies[i], mpBlock, kBlockSize);
        else
            std::memset(mCopies[i], 0, kBlockSize);
        mpSlot[i] = mCopies[i];
    }
}

CResizerServices::~CResizerServices() {
    // Both pointers lead into the image mServices opened, so they are dropped before it is closed.
    mpBlock = mpImage = nullptr;
    mServices.close();
}

// A given code of 0 or more wins over the detected rate, which is otherwise asked for afresh on
// each call.
unsigned CResizerServices::lineRateCode() const {
    return mLineRateCode >= 0 ? static_cast<unsigned>(mLineRateCode)
                              : static_cast<unsigned>(CVideoReference().getLineRateDetected());
}

// Setters write the pipeline slot mDelay, not the block; memcpy keeps the access free of alignment
// rules.
void CResizerServices::put16(unsigned offset, uint16_t value) {
    std::memcpy(mpSlot[mDelay] + offset, &value, sizeof value);
}

void CResizerServices::put32(unsigned offset, uint32_t value) {
    std::memcpy(mpSlot[mDelay] + offset, &value, sizeof value);
}

uint16_t CResizerServices::word16(unsigned offset) const {
    uint16_t v = 0;
    std::memcpy(&v, mpSlot[mDelay] + offset, sizeof v);
    return v;
}

uint32_t CResizerServices::word32(unsigned offset) const {
    uint32_t v = 0;
    std::memcpy(&v, mpSlot[mDelay] + offset, sizeof v);
    return v;
}

// Only the pointers turn, so the slot that becomes the last still holds the words of the former
// slot 0. Whatever the setters do not write again in this field comes back with those old values.
// A delay outside 0 to 2 selects the last slot.
void CResizerServices::updateResizerPipeline(int delay) {
    uint8_t* first = mpSlot[0];
    mpSlot[0] = mpSlot[1];
    mpSlot[1] = mpSlot[2];
    mpSlot[2] = first;
    mDelay = delay >= 0 && delay < kPipelineDepth ? delay : kPipelineDepth - 1;
}

void CResizerServices::setResizerImageFromPipeline() {
    // Copied every field, mostly the same block: marked only when it moves.
    if (!mpBlock || std::memcmp(mpBlock, mpSlot[0], kBlockSize) == 0)
        return;
    std::memcpy(mpBlock, mpSlot[0], kBlockSize);
    // Marked after the copy, with release order, so that a thread which acquires the mark also
    // sees the new words.
    if (std::atomic<bool>* mark = mServices.writeMark())
        mark->store(true, std::memory_order_release);
}

bool CResizerServices::pipelineSettled() const {
    for (int i = 1; i < kPipelineDepth; ++i)
        if (std::memcmp(mpSlot[0], mpSlot[i], kBlockSize) != 0)
            return false;
    return !mpBlock || std::memcmp(mpBlock, mpSlot[0], kBlockSize) == 0;
}

// On goes into the current slot and waits its turn in the pipeline. Off is cleared in all three
// slots, since an older slot still holding on would switch the resizer back on when it reached the
// block.
void CResizerServices::setResizerState(bool on) {
    if (!mpBlock)
        return;
    put16(kRegOn, on ? 1 : 0);
    if (on)
        return;
    // Off shows with the next copy to the block.
    const uint16_t off = 0;
    for (uint8_t* s : mpSlot)
        std::memcpy(s + kRegOn, &off, sizeof off);
}

// Splits value into mantissa × 2^(exponent - shift), raising the exponent only when the magnitude
// needs more than base integer bits. With base 3 and shift 14, 1.0 gives mantissa 16384 and
// exponent 0, while 20.0 gives 81920 and exponent 2. Both base and shift pairs in use add up to 17
// bits, so the mantissa fits and overflow shows in the exponent.
bool CResizerServices::computeMantissaAndExponent(double value, long base, long shift,
                                                  long maxExponent, long& mantissa,
                                                  short& exponent) {
    int e = 0;
    std::frexp(value, &e);
    exponent = static_cast<short>(e - base);
    if (exponent < 0)
        exponent = 0;
    mantissa = static_cast<long>(std::trunc(std::ldexp(value, static_cast<int>(shift - exponent))));
    // The complement tests a negative mantissa against the two's complement range, which reaches
    // one further below zero.
    const long tested = mantissa < 0 ? ~mantissa : mantissa;
    return tested > scResizerSizeMaxMantissa || exponent > maxExponent;
}

void CResizerServices::putOffscreen() {
    put32(kRegXSize, scResizerXSizeOffscreenMantissa);
    put32(kRegYSize, scResizerYSizeOffscreenMantissa);
    put32(kRegXOffset, scResizerXOffsetOffscreenMantissa);
    put32(kRegYOffset, scResizerYOffsetOffscreenMantissa);
}

void CResizerServices::setResizerTransform(double xSize, double ySize, double xPosition,
                                           double yPosition, bool valid) {
    if (!mpBlock)
        return;
    float ppu = 0.0f, lpu = 0.0f;
    pixelLineScaleRatio(ppu, lpu);
    const float px = static_cast<float>(xPosition) * ppu;
    const float py = static_cast<float>(yPosition) * lpu;
    if (!valid) {
        putOffscreen();
        return;
    }
    // The registers take the reciprocal of the size; the floor of 0.002 avoids division by zero
    // and limits the factor to 500, whose exponent 6 is within the size limit.
    const double x = 1.0 / (xSize < 0.002 ? 0.002 : xSize);
    const double y = 1.0 / (ySize < 0.002 ? 0.002 : ySize);
    struct Conversion {
        double value;
        long base, shift, maxExponent;
        unsigned reg;
    };
    // Offsets are in source scale, position times reciprocal size, with x negated. Position 4 at
    // size 0.5, with 1919 pixels over 32 units, gives -479.75 and the mantissa -7676.
    const Conversion conversions[4] = {
        {x, 3, 14, scResizerSizeMaxExponent, kRegXSize},
        {y, 3, 14, scResizerSizeMaxExponent, kRegYSize},
        {-(px * x), 13, 4, scResizerOffsetMaxExponent, kRegXOffset},
        {py * y, 13, 4, scResizerOffsetMaxExponent, kRegYOffset},
    };
    for (const Conversion& c : conversions) {
        long mantissa = 0;
        short exponent = 0;
        if (computeMantissaAndExponent(c.value, c.base, c.shift, c.maxExponent, mantissa,
                                       exponent)) {
            // Sizes may already be written when an offset overflows, so all four words are
            // replaced together and no half-converted transform remains.
            putOffscreen();
            return;
        }
        // The mantissa keeps its low 18 bits in two's complement, and the exponent goes into bits
        // 20 to 22.
        put32(c.reg, static_cast<uint32_t>((mantissa & scResizerSizeMantissaMask) |
                                           (static_cast<long>(exponent & 7) << 20)));
    }
}

namespace {

// The five-tap rule: outer, inner and centre taps for d in 0 to 1.
void fiveTaps(double d, uint16_t& outer, uint16_t& inner, uint16_t& centre) {
    if (d <= 0.5) {
        outer = static_cast<uint16_t>((1.0 - 2.0 * d) * 16384.0 / 5.0);
        centre = static_cast<uint16_t>(outer + d * 16384.0);
        inner = static_cast<uint16_t>((16384 - centre) / 2 - outer);
    } else {
        centre = static_cast<uint16_t>(d * 16384.0);
        inner = static_cast<uint16_t>((16384 - centre) / 2);
        outer = 0;
    }
}

// Maps size 0.25 to 0.75 onto depth 0 to 1 and clamps outside it, so smaller pictures are smoothed
// more and those from 0.75 up pass unfiltered.
double filterDepth(double size) {
    const double h = size < 0.25 ? 0.25 : (size > 0.75 ? 0.75 : size);
    return 2.0 * (h - 0.25);
}

}  // namespace

// Writes the slot it is given, whatever mDelay is, and works without a block too. The horizontal
// three-tap and five-tap sets are both written.
void CResizerServices::setResizerFiltering(double xSize, double ySize, int slot) {
    if (slot < 0 || slot >= kPipelineDepth)
        return;
    uint8_t* s = mpSlot[slot];
    auto put = [s](unsigned offset, uint16_t v) { std::memcpy(s + offset, &v, sizeof v); };
    const double dh = filterDepth(xSize);
    const uint16_t centre3 = static_cast<uint16_t>((2.0 * dh + 1.0) * 16384.0 / 3.0);
    put(0x72, centre3);
    put(0x70, static_cast<uint16_t>((16384 - centre3) / 2));
    uint16_t outer = 0, inner = 0, centre = 0;
    fiveTaps(dh, outer, inner, centre);
    put(0x74, outer);
    put(0x76, inner);
    put(0x78, centre);
    const double dv = filterDepth(ySize);
    const int scan = CVideoReference::videoScanType(
        static_cast<CVideoReference::eHwLineRateCode>(lineRateCode()));
    // Scan types 1 and 2 use three vertical taps; the outer tap must be zeroed because the slot
    // may hold a five-tap set from before.
    if (scan == 1 || scan == 2) {
        const uint16_t c = static_cast<uint16_t>((2.0 * dv + 1.0) * 16384.0 / 3.0);
        put(0x7E, c);
        put(0x7C, static_cast<uint16_t>((16384 - c) / 2));
        put(0x7A, 0);
    } else {
        fiveTaps(dv, outer, inner, centre);
        put(0x7A, outer);
        put(0x7C, inner);
        put(0x7E, centre);
    }
}

bool CResizerServices::pixelLine(float& pixels, float& lines) const {
    const auto code = static_cast<CVideoReference::eHwLineRateCode>(lineRateCode());
    const bool wide = CVideoReference::videoAspectRatio(code) == 1;
    switch (CVideoReference::videoLineRate(code)) {
        case kRefType525:
            pixels = wide ? wide525i::ScreenUnits2Pixels::DPMPixelsPerLine()
                          : sd525i::ScreenUnits2Pixels::DPMPixelsPerLine();
            lines = wide ? wide525i::ScreenUnits2Lines::DPMLinesPerFrame()
                         : sd525i::ScreenUnits2Lines::DPMLinesPerFrame();
            return true;
        case kRefType625:
            pixels = wide ? wide625i::ScreenUnits2Pixels::DPMPixelsPerLine()
                          : sd625i::ScreenUnits2Pixels::DPMPixelsPerLine();
            lines = wide ? wide625i::ScreenUnits2Lines::DPMLinesPerFrame()
                         : sd625i::ScreenUnits2Lines::DPMLinesPerFrame();
            return true;
        case kRefType720:
            pixels = hd720p::ScreenUnits2Pixels::DPMPixelsPerLine();
            lines = hd720p::ScreenUnits2Lines::DPMLinesPerFrame();
            return true;
        case kRefType1080:
            pixels = hd1080i::ScreenUnits2Pixels::DPMPixelsPerLine();
            lines = hd1080i::ScreenUnits2Lines::DPMLinesPerFrame();
            return true;
        default:
            // Ones rather than zeros keep the scale ratios nonzero for callers that ignore the
            // result.
            pixels = lines = 1.0f;
            return false;
    }
}

bool CResizerServices::pixelLineScaleRatio(float& pixelsPerUnit, float& linesPerUnit) const {
    float pixels = 0.0f, lines = 0.0f;
    const bool ok = pixelLine(pixels, lines);
    const auto code = static_cast<CVideoReference::eHwLineRateCode>(lineRateCode());
    const bool wide = CVideoReference::videoAspectRatio(code) == 1;
    // Screen units span 32 × 18 on wide standards and 8 × 6 otherwise, so 707 pixels on 4:3 make
    // 88.375 pixels a unit.
    pixelsPerUnit = pixels / (wide ? 32.0f : 8.0f);
    linesPerUnit = lines / (wide ? 18.0f : 6.0f);
    return ok;
}

bool CResizerServices::convertScreenUnitsToPixelLine(float left, float right, float top,
                                                     float bottom, short& l, short& r, short& t,
                                                     short& b) const {
    float ppu = 0.0f, lpu = 0.0f;
    pixelLineScaleRatio(ppu, lpu);
    float fl = left * ppu, fr = right * ppu, ft = top * lpu, fb = bottom * lpu;
    // Each edge moves outwards by two pixels or lines, top upwards since y grows that way. Equal
    // edges stay equal, otherwise an empty window would open four wide.
    if (fl != fr) {
        fl -= 2.0f;
        fr += 2.0f;
    }
    if (ft != fb) {
        ft += 2.0f;
        fb -= 2.0f;
    }
    // Sixteenths of a pixel or line: -4 units at 88.375 become -353.5, then -355.5, and are stored
    // as -5688.
    l = static_cast<short>(fl * 16.0f);
    r = static_cast<short>(fr * 16.0f);
    t = static_cast<short>(ft * 16.0f);
    b = static_cast<short>(fb * 16.0f);
    return true;
}

uint16_t CResizerServices::convertedResizerSoftness(float s) const {
    float pixels = 0.0f, lines = 0.0f;
    // Leaving here also avoids dividing by pixels - 1, which is zero for an unknown standard.
    if (!pixelLine(pixels, lines)) {
        reportLine(kReportError, "ERROR: unable to calculate 2DDPM crop softness\n");
        return 0;
    }
    // Written as a negated test so that NaN takes the minimum as well as zero and negative values.
    if (!(s >= kMinCropParamSoftness))
        s = kMinCropParamSoftness;
    // The word is a slope, inverse to the softness: with 1919 pixels, softness 1 gives 68, and the
    // minimum gives about 683378, which is capped at 65535.
    const int64_t w = static_cast<int64_t>((kMaxKeyValue / (pixels - 1.0f)) / s * 128.0);
    const uint32_t low = static_cast<uint32_t>(w);
    return static_cast<uint16_t>(low > kCropMinSoftness ? kCropMinSoftness : low);
}

void CResizerServices::setResizerCrop(float left, float right, float top, float bottom,
                                      float softLeft, float softRight, float softTop,
                                      float softBottom) {
    if (!mpBlock)
        return;
    short e[4];
    convertScreenUnitsToPixelLine(left, right, top, bottom, e[0], e[1], e[2], e[3]);
    const float soft[4] = {softLeft, softRight, softTop, softBottom};
    for (int i = 0; i < 4; ++i) {
        put16(kRegCrop + 2 * i, static_cast<uint16_t>(e[i]));
        put16(kRegCropSoftness + 2 * i, convertedResizerSoftness(soft[i]));
    }
    put16(kRegCropControl, 0);
}

void CResizerServices::setResizerBorders(short type, float left, float right, float top,
                                         float bottom, float softLeft, float softRight,
                                         float softTop, float softBottom) {
    // Type 0 leaves the slot's border words as they stand.
    if (!mpBlock || type == 0)
        return;
    short e[4];
    convertScreenUnitsToPixelLine(left, right, top, bottom, e[0], e[1], e[2], e[3]);
    const float soft[4] = {softLeft, softRight, softTop, softBottom};
    for (int i = 0; i < 4; ++i) {
        put16(kRegBorder + 2 * i, static_cast<uint16_t>(e[i]));
        put16(kRegBorderSoftness + 2 * i, convertedResizerSoftness(soft[i]));
    }
    put16(kRegBorderMode, type == 2 ? 1 : 0);
}

void CResizerServices::setResizerBordersColor(short a, short b, short c, short d) {
    if (!mpBlock)
        return;
    const short v[4] = {a, b, c, d};
    // The cast keeps the bit pattern of negative components.
    for (int i = 0; i < 4; ++i)
        put16(kRegBorderColour + 2 * i, static_cast<uint16_t>(v[i]));
}
