/*
 * Converts the settings of one background into words of its 152-byte block, leaving most of the
 * number formats to the vpblock and halwords helpers. The constructor finds the block and keeps
 * its handle open until destruction. The colour effects share the effects word, the three path
 * words and the clip and gain words, so each effect call replaces parts of the one before it. The
 * line standard is static, shared by all backgrounds, and matters to pixelate alone.
 */
#include "frame/api/vorquillaHAL/BkgdVideoServices.h"

#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/Matte.h"
#include "frame/api/vorquillaHAL/VPBlockWords.h"

int CBkgdVideoServices::sLineStandard = 2;

namespace {

constexpr unsigned kBlockSize = 152;
// Effects control: bit 0 pixelate, bits 1-4 the colour effect mode.
constexpr uint32_t kEffectMode = 0x1E;

}  // namespace

CBkgdVideoServices::CBkgdVideoServices(ePhysicalMEId me, unsigned short bkgd) {
    if (bkgd >= 6)
        return;
    void* window = nullptr;
    unsigned size = 0;
    // Two backgrounds share a service and the M/E picks the image: background 5 uses
    // kFPGAServiceMeVP1 + 2 at byte 1064. This relies on the three service numbers being
    // consecutive.
    if (!mHandle.openImagePtr(kFPGAServiceMeVP1 + bkgd / 2, static_cast<uint16_t>(me), &window,
                              &size))
        return;
    const unsigned start = bkgd % 2 ? kOddBlock : kEvenBlock;
    // An odd block needs a window of at least 1064 + 152 = 1216 bytes; with less, mBlock keeps its
    // default state.
    if (size >= start + kBlockSize) {
        mBlock.base = static_cast<uint8_t*>(window) + start;
        mBlock.size = kBlockSize;
        mBlock.mark = mHandle.writeMark();
    }
}

CBkgdVideoServices::~CBkgdVideoServices() {
    // Tests the handle and not the block, so a handle whose window proved too small is closed as
    // well.
    if (mHandle.getService() != kFPGAServiceNone)
        mHandle.close();
}

// Nothing is rewritten here; a new standard takes effect at the next setPixelSize.
void CBkgdVideoServices::setVideoRef(const VidSyncStatus_tag& status) {
    sLineStandard = static_cast<int>(status.refType);
}

void CBkgdVideoServices::paths(uint32_t y, uint32_t cb, uint32_t cr) {
    mBlock.put32(kPathY, y);
    mBlock.put32(kPathCb, cb);
    mBlock.put32(kPathCr, cr);
}

void CBkgdVideoServices::setVideoProcWithAdjustedGain(float lumaGain, float lumaOffset,
                                                      float cbGain, float cbOffset, float crGain,
                                                      float crOffset) {
    vpblock::putVideoProc(mBlock, kYGain, true, lumaGain, lumaOffset, cbGain, cbOffset, crGain,
                          crOffset);
}

// Differs from the adjusted gain form in also setting the Cb and Cr paths to 1; the Y path stays
// as it was.
void CBkgdVideoServices::setVideoProc(float lumaGain, float lumaOffset, float cbGain,
                                      float cbOffset, float crGain, float crOffset) {
    setVideoProcWithAdjustedGain(lumaGain, lumaOffset, cbGain, cbOffset, crGain, crOffset);
    mBlock.put32(kPathCb, 1);
    mBlock.put32(kPathCr, 1);
}

void CBkgdVideoServices::setVideoProcOffAdjustedGain() {
    setVideoProcWithAdjustedGain(1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void CBkgdVideoServices::setVideoProcOff() {
    setVideoProc(1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void CBkgdVideoServices::disablePseudoColor() {
    // The value is given in place: 0x0A sets bits 1 and 3 of the word, which is mode 5.
    mBlock.merge32(kEffects, kEffectMode, 0x0A);
    paths(0, 1, 1);
}

void CBkgdVideoServices::setHueRotate(float degrees) {
    mBlock.put32(kHueRotate, vpblock::hueRotateWord(degrees));
    // The mask 0x1C leaves bit 1 as the previous effect set it.
    mBlock.merge32(kEffects, 0x1C, 0x08);
    paths(0, 0, 0);
}

void CBkgdVideoServices::putClipGain(float clip, float gain) {
    uint16_t c = 0, g = 0;
    halwords::bkgdClipAndGain(clip, gain, &c, &g);
    mBlock.put32(kModClip, c);
    mBlock.put32(kModGain, g);
}

void CBkgdVideoServices::putMatte(unsigned at, const CMatte* matte) {
    vpblock::putMatte(mBlock, at, matte);
}

// Without a second matte the first fills both places. The result is true in every case and does
// not tell whether the block was opened.
bool CBkgdVideoServices::setColorModulation(float clip, float gain, const CMatte* first,
                                            const CMatte* second) {
    mBlock.merge32(kEffects, kEffectMode, 0);
    paths(1, 1, 1);
    putClipGain(clip, gain);
    putMatte(kMatte1, first);
    putMatte(kMatte2, second ? second : first);
    return true;
}

// Uses the same clip and gain words as setColorModulation, so whichever was called last decides
// them.
void CBkgdVideoServices::setHueModulation(float clip, float gain, float phase, float chromaGain,
                                          bool flag) {
    paths(0, 2, 2);
    mBlock.merge32(kEffects, 0x1C, flag ? 0x04 : 0);
    putClipGain(clip, gain);
    mBlock.put32(kHuePhase, vpblock::huePhaseWord(phase));
    vpblock::putChromaGains(mBlock, kCbGain, chromaGain);
}

void CBkgdVideoServices::setPosterize(bool on, unsigned short levels, unsigned short step) {
    vpblock::putBands(mBlock, kPosterizeLevels, kPosterizeStep, on, levels, step);
}

void CBkgdVideoServices::setSolarize(bool on, unsigned short levels, unsigned short step) {
    vpblock::putBands(mBlock, kSolarizeLevels, kSolarizeStep, on, levels, step);
}

void CBkgdVideoServices::setPixelSize(float size, float aspect) {
    vpblock::putPixelate(mBlock, kPixelate, sLineStandard, size, aspect);
}

void CBkgdVideoServices::setColorControl(int channel, float gain, float lift, float gamma) {
    vpblock::putColorControl(mBlock, kRGBControl, channel, gain, lift, gamma);
}
