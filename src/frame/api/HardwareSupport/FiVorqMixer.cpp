#include "frame/api/HardwareSupport/FiVorqMixer.h"

#include <cstdio>
#include <cstring>

#include "frame/api/HardwareSupport/ImageWords.h"

volatile uint16_t* CFiVorqMixer::mpAuxMixerBase = nullptr;

namespace {

constexpr unsigned kOutputBase[4] = {160, 272, 472, 588};

// The default contents of the two images, as 32-bit words at byte offsets.
void mixerDefaults(const CImageWords& image) {
    image.put32(4, 0x40);
    for (unsigned group : {8u, 28u, 48u, 68u}) {
        image.put32(group, 0x400);
        image.put32(group + 4, 0x3400);
        image.put32(group + 8, 0x2000);
        image.put32(group + 16, 2);
    }
    image.put32(92, 4);
    for (unsigned base : kOutputBase) {
        for (unsigned stack = 0; stack < 3; ++stack) {
            image.put32(base + 12 * stack, 0x06012345);
            image.put32(base + 12 * stack + 4, 0x06012345);
            image.put32(base + 12 * stack + 8, 0x1555);
        }
        for (unsigned b = 0; b < 3; ++b)
            image.put32(base + 36 + 4 * b, 0x00560601);
        image.put32(base + 48, 0x400);
        image.put32(base + 52, 0x44);
    }
}

void wipeDefaults(const CImageWords& image) {
    image.put32(0, 0x32);
    image.put32(8, 0xFFFFFFFF);
    const uint32_t pairs[4] = {0x80808080, 0x00330033, 0x80088008, 0x005B005B};
    for (unsigned block : {32u, 80u})
        for (unsigned i = 0; i < 4; ++i) {
            image.put32(block + 8 * i, pairs[i]);
            image.put32(block + 8 * i + 4, pairs[i]);
        }
    for (unsigned at : {128u, 132u, 176u, 180u, 200u, 204u, 224u, 228u, 248u, 252u})
        image.put32(at, 0x40004000);
    image.put32(152, 0x24002400);
    image.put32(156, 0x24002400);
    for (unsigned at : {272u, 276u, 280u, 284u})
        image.put32(at, 0x02110211);
    for (unsigned block = 420; block <= 548; block += 16) {
        image.put32(block, 0x10001000);
        if (block != 468)
            image.put32(block + 4, 0xB640B640);
        if (block >= 516)
            image.put32(block + 8, 0x24002400);
    }
}

}  // namespace

bool CFiVorqMixer::createImage(ePhysicalMEId me) {
    static const ImageSpec kImages[] = {
        {"_VorqMixer", kMixerImageSize, true, kFPGAServiceMeMixer},
        {"_VorqMxrWipe", kWipeImageSize, true, kFPGAServiceMeMixerWipe},
        {"_VorqMuView", 240, false, kFPGAServiceMeViewerText},
    };
    return createBoundImages(meSlotName(me), kImages, 3, static_cast<uint16_t>(me));
}

CFiVorqMixer* CFiVorqMixer::instance(ePhysicalMEId me) {
    static CFiVorqMixer sMixers[kNumPhysicalMEIds];
    int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds)
        return nullptr;
    sMixers[m].mME = me;
    if (!sMixers[m].mIDText[0])
        sMixers[m].setMeViewerIDText(meSlotName(me));
    return &sMixers[m];
}

void CFiVorqMixer::setMeViewerIDText(const char* text) {
    if (!text)
        return;
    std::strncpy(mIDText, text, sizeof mIDText - 1);
    mIDText[sizeof mIDText - 1] = '\0';
}

void CFiVorqMixer::imageName(char* name, unsigned size, const char* suffix) const {
    std::snprintf(name, size, "%s%s", meSlotName(mME), suffix);
}

bool CFiVorqMixer::open(volatile uint16_t* regBase) {
    if (regBase)
        mpRegBase = regBase;
    void* window = nullptr;
    unsigned size = 0;
    const uint16_t key = static_cast<uint16_t>(mME);
    if (!mpMixerImage && mMixerHandle.openImagePtr(kFPGAServiceMeMixer, key, &window, &size))
        mpMixerImage = static_cast<uint8_t*>(window);
    if (!mpWipeImage && mWipeHandle.openImagePtr(kFPGAServiceMeMixerWipe, key, &window, &size))
        mpWipeImage = static_cast<uint8_t*>(window);
    return mpMixerImage && mpWipeImage;
}

void CFiVorqMixer::close() {
    if (mpMixerImage)
        mMixerHandle.close();
    if (mpWipeImage)
        mWipeHandle.close();
    mpMixerImage = mpWipeImage = nullptr;
    mpRegBase = nullptr;
}

void CFiVorqMixer::setDefaults() {
    if (!mpRegBase)
        return;
    mpRegBase[kControl / 2] = 0x1000 | 0x400;
    mpRegBase[kControl / 2 + 1] = 0;
    if (mpMixerImage)
        mixerDefaults({mpMixerImage, kMixerImageSize});
    if (mpWipeImage)
        wipeDefaults({mpWipeImage, kWipeImageSize});
}

void CFiVorqMixer::enableUpdates(bool on) {
    if (!mpRegBase)
        return;
    char mixer[32], wipe[32];
    imageName(mixer, sizeof mixer, "_VorqMixer");
    imageName(wipe, sizeof wipe, "_VorqMxrWipe");
    CFPGA_IOServices::setTransferImageAttributes(mixer, mpRegBase + kMixerBlock / 2, on);
    CFPGA_IOServices::setTransferImageAttributes(wipe, mpRegBase + kWipeBlock / 2, on);
    if (mME == kPhysicalMEId_ME91 && mpAuxMixerBase) {
        CFPGA_IOServices::setTransferImageSecondAddr(mixer, mpAuxMixerBase + kMixerBlock / 2, on);
        CFPGA_IOServices::setTransferImageSecondAddr(wipe, mpAuxMixerBase + kWipeBlock / 2, on);
    }
}

void CFiVorqMixer::formatStackLine(const uint8_t* mixerImage, char output, char stack, char* line,
                                   unsigned size) {
    static const char* const kLabels[3] = {"Trans", "Cur  ", "Nxt  "};
    const int o = output - 'A';
    const int s = stack == 'T' ? 0 : stack == 'C' ? 1 : 2;
    CImageWords image{const_cast<uint8_t*>(mixerImage), kMixerImageSize};
    const unsigned at = kOutputBase[o < 0 || o > 3 ? 0 : o] + 12u * s;
    const uint32_t fill = image.get32(at), key = image.get32(at + 4), flags = image.get32(at + 8);
    int n = std::snprintf(line, size, "%c %s", output, kLabels[s]);
    for (int layer = 0; layer < 6 && n > 0 && static_cast<unsigned>(n) < size; ++layer) {
        const unsigned shift = 20 - 4 * layer;
        const unsigned bits = (flags >> (10 - 2 * layer)) & 3;
        n += std::snprintf(line + n, size - n, " %u/%u%c%c", (fill >> shift) & 0xF,
                           (key >> shift) & 0xF, bits & 2 ? '+' : '*', bits & 1 ? 'B' : 'm');
    }
    if (n > 0 && static_cast<unsigned>(n) + 1 < size) {
        line[n] = '\n';
        line[n + 1] = '\0';
    }
}
