/*
 * Runs a mixer FPGA by two routes: the mixer and wipe images are handed to the transfer, while the
 * control word and viewer registers are written directly. The same code serves the M/E mixers and
 * the aux mixer, with mAux choosing services, defaults and captions. The order is createImage,
 * open, setDefaults, then enableUpdates. Viewer captions live in a third image and are copied to
 * the registers when they change. takeInstance and putBackInstance exchange the whole set of
 * objects for a test scope.
 */
#include "frame/api/HardwareSupport/FiVorqMixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "frame/api/vorquillaBoards/VideoReference.h"

#include "frame/api/HardwareSupport/FiVorqAuxMixer.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/HardwareSupport/WipeImageDefaults.h"

// One address shared by all mixers. enableUpdates reads it at the time of the call, so it has to
// be set before updates are switched on for the M/E that feeds the aux mixer.
volatile uint16_t* CFiVorqMixer::mpAuxMixerBase = nullptr;

namespace {

// A tile's text field is fixed-width: zero-padded, no terminator when full.
void putViewerTileText(uint8_t* field, const char* text, size_t width) {
    // Clearing first removes the rest of a longer old text: "KEY 1" written over "PROGRAM A"
    // leaves seven zero bytes after it.
    std::memset(field, 0, width);
    std::memcpy(field, text, std::min(std::strlen(text), width));
}

// Byte offset of each output's block in the mixer image, used by the defaults and by
// formatStackLine. The gaps are 112, 200 and 116 bytes, so an offset can't be computed from the
// output number.
constexpr unsigned kOutputBase[4] = {160, 272, 472, 588};

// The default contents of the two images, as 32-bit words at byte offsets.
void mixerDefaults(const CImageWords& image, bool aux) {
    image.put32(4, aux ? 0x4 : 0x40);
    for (unsigned group : {8u, 28u, 48u, 68u}) {
        image.put32(group, 0x400);
        image.put32(group + 4, 0x3400);
        image.put32(group + 8, 0x2000);
        image.put32(group + 16, 2);
    }
    image.put32(92, aux ? 0 : 4);
    for (unsigned base : kOutputBase) {
        // Each stack takes 12 bytes: fill selectors, key selectors, layer flags. In 0x06012345 the
        // low six hex digits give layers 0 to 5 the selectors 0 to 5, and 0x1555 gives each layer
        // the flag value 1, which formatStackLine prints as "*B".
        for (unsigned stack = 0; stack < 3; ++stack) {
            image.put32(base + 12 * stack, 0x06012345);
            image.put32(base + 12 * stack + 4, 0x06012345);
            image.put32(base + 12 * stack + 8, 0x1555);
        }
        for (unsigned b = 0; b < 3; ++b)
            image.put32(base + 36 + 4 * b, 0x00560601);
        image.put32(base + 48, 0x400);
        image.put32(base + 52, aux ? 0 : 0x44);
    }
}

void wipeDefaults(const CImageWords& image, bool aux) {
    image.put32(0, aux ? 0x30 : 0x32);
    image.put32(8, 0xFFFFFFFF);
    const uint32_t pairs[4] = {0x80808080, 0x00330033, 0x80088008, 0x005B005B};
    for (unsigned block : {32u, 80u})
        for (unsigned i = 0; i < 4; ++i) {
            image.put32(block + 8 * i, pairs[i]);
            image.put32(block + 8 * i + 4, pairs[i]);
        }
    wipePatternDefaults(image);
    // Nine blocks, 16 bytes apart. The last one's third word is at 548 + 8 = 556, the end of the
    // 560-byte image.
    for (unsigned block = 420; block <= 548; block += 16) {
        image.put32(block, 0x10001000);
        // The word at 472 is left as it stands after wipePatternDefaults.
        if (block != 468)
            image.put32(block + 4, 0xB640B640);
        if (block >= 516)
            image.put32(block + 8, 0x24002400);
    }
}

}  // namespace

bool CFiVorqMixer::createImage(ePhysicalMEId me) {
    static const ImageSpec kImages[] = {
        // Written by the defaults and the mixer and wipe services, through
        // marking words; the viewer text is copied in raw.
        {"_VorqMixer", kMixerImageSize, true, kFPGAServiceMeMixer, true},
        {"_VorqMxrWipe", kWipeImageSize, true, kFPGAServiceMeMixerWipe, true},
        {"_VorqMuView", 240, false, kFPGAServiceMeViewerText},
    };
    return createBoundImages(meSlotName(me), kImages, 3, static_cast<uint16_t>(me));
}

namespace {
// The process's mixers, or a test scope's in their place.
std::atomic<CFiVorqMixer*> gMixers{nullptr};
}  // namespace

CFiVorqMixer* CFiVorqMixer::instance(ePhysicalMEId me) {
    static CFiVorqMixer sMixers[kNumPhysicalMEIds];
    int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds)
        return nullptr;
    // The acquire load pairs with the exchange in takeInstance, so a thread that sees a scope's
    // array also sees its objects fully built.
    CFiVorqMixer* mixers = gMixers.load(std::memory_order_acquire);
    if (!mixers)
        mixers = sMixers;
    mixers[m].mME = me;
    // The slot name is only a first value: a text set later is not empty and survives further
    // lookups.
    if (!mixers[m].mIDText[0])
        mixers[m].setMeViewerIDText(meSlotName(me));
    return &mixers[m];
}

void CFiVorqMixer::AuxDelete::operator()(CFiVorqAuxMixer* aux) const {
    delete aux;
}

CFiVorqMixer::Kept CFiVorqMixer::takeInstance() {
    Kept kept{std::make_unique<CFiVorqMixer[]>(kNumPhysicalMEIds),
              std::unique_ptr<CFiVorqAuxMixer, AuxDelete>(new CFiVorqAuxMixer), nullptr, nullptr,
              mpAuxMixerBase};
    // Null here means the static array was in use; putting null back makes instance fall back to
    // it.
    kept.mixers = gMixers.exchange(kept.made.get());
    kept.aux = CFiVorqAuxMixer::sScoped.exchange(kept.madeAux.get());
    return kept;
}

void CFiVorqMixer::putBackInstance(Kept kept) {
    // Nothing finds the scope's objects once the old ones are back.
    gMixers.store(kept.mixers);
    CFiVorqAuxMixer::sScoped.store(kept.aux);
    for (int m = 0; m < kNumPhysicalMEIds; ++m) {
        // Updates go off before close, because close clears the register base and enableUpdates
        // does nothing without one, which would leave the images aimed at the scope's registers.
        // The aux base is restored last for a similar reason: switching off needs the scope's own
        // value to take the second address away.
        kept.made[m].enableUpdates(false);
        kept.made[m].close();
    }
    kept.madeAux->close();
    mpAuxMixerBase = kept.auxBase;
}

CFiVorqMixer::CFiVorqMixer(bool aux) : mAux(aux) {
    if (aux) {
        mMuViewerCommand = 12;
        setMeViewerIDText("MV");
    }
}

void CFiVorqMixer::put32(unsigned at, uint32_t v) const {
    if (!mpRegBase)
        return;
    // Two 16-bit writes, low half first: offset 0x804 becomes words 0x402 and 0x403.
    mpRegBase[at / 2] = static_cast<uint16_t>(v);
    mpRegBase[at / 2 + 1] = static_cast<uint16_t>(v >> 16);
}

void CFiVorqMixer::copyTileText(int n) {
    if (!mpRegBase || !mpViewerImage)
        return;
    // Two characters go into each register word, the first in the low byte, so "KE" is written as
    // 0x454B. Six words cover the text; the tile's code word stays in the image.
    const unsigned at = kTileSize * static_cast<unsigned>(n);
    for (unsigned i = 0; i < kTileText; i += 2)
        mpRegBase[(kViewerBlock + at + i) / 2] =
            static_cast<uint16_t>(mpViewerImage[at + i] | (mpViewerImage[at + i + 1] << 8));
}

void CFiVorqMixer::putTile(int n, const char* text, uint32_t code) {
    if (!mpViewerImage || n < 0 || n >= kNumTiles)
        return;
    uint8_t* tile = mpViewerImage + kTileSize * static_cast<unsigned>(n);
    // At most 12 characters: a 12-character text has no terminator.
    putViewerTileText(tile, text ? text : "", kTileText);
    CImageWords{tile, kTileSize}.put32(kTileText, code);
    copyTileText(n);
}

void CFiVorqMixer::setMeViewerIDText(const char* text) {
    if (text) {
        std::strncpy(mIDText, text, sizeof mIDText - 1);
        mIDText[sizeof mIDText - 1] = '\0';
    }
    // The text is already stored, so one set before open is not lost: setMeViewerTileText puts it
    // in the last tile.
    if (!mpRegBase || !mpViewerImage)
        return;
    uint8_t* tile = mpViewerImage + kTileSize * (kNumTiles - 1);
    putViewerTileText(tile, mIDText, kTileText);
    copyTileText(kNumTiles - 1);
}

void CFiVorqMixer::setMeViewerTileText() {
    if (!mpViewerImage)
        return;
    // Captions given through setMuViewerText are wiped here and replaced by the standard ones. The
    // ID text comes back from mIDText.
    std::memset(mpViewerImage, 0, kViewerImageSize);
    char text[16];
    for (int n = 0; n < kNumTiles - 1; ++n) {
        uint32_t code = 2047;
        if (mAux) {
            std::snprintf(text, sizeof text, "Input %d", n + 1);
        } else if (n < 4) {
            std::snprintf(text, sizeof text, "PROGRAM %c", 'A' + n);
            code = 2042;
        } else if (n < 8) {
            std::snprintf(text, sizeof text, "PREVIEW %c", 'A' + n - 4);
            code = 2043;
        } else {
            // Tiles 8 to 13 become "KEY 1" to "KEY 6".
            std::snprintf(text, sizeof text, "KEY %d", n - 7);
        }
        putTile(n, text, code);
    }
    putTile(kNumTiles - 1, mIDText, 2047);
}

void CFiVorqMixer::setMuViewerText(int kind, const char* text) {
    // The ID text takes its own path so that it is remembered; written to the tile alone, it would
    // be undone by the next setMeViewerTileText.
    if (kind == kNumTiles) {
        setMeViewerIDText(text);
        return;
    }
    if (kind < 1 || kind >= kNumTiles || !mpViewerImage)
        return;
    uint8_t* tile = mpViewerImage + kTileSize * static_cast<unsigned>(kind - 1);
    putViewerTileText(tile, text ? text : "", kTileText);
    copyTileText(kind - 1);
}

void CFiVorqMixer::enableMuViewer(bool on) {
    mMuViewerEnabled = on;
    // Only bit 0 changes; the other bits are read back from the register and kept.
    if (mpRegBase)
        mpRegBase[kViewerControl / 2] =
            static_cast<uint16_t>((mpRegBase[kViewerControl / 2] & ~1u) | (on ? 1u : 0u));
}

void CFiVorqMixer::setMuViewerCommand(uint16_t command) {
    mMuViewerCommand = command;
    if (!mpRegBase)
        return;
    // The low 8 bits of the command go to bits 8 to 15: command 7 gives 0xA0700 and the aux
    // mixer's 12 gives 0xA0C00. The strobe is written after both halves are in place.
    put32(kViewerCommand, ((static_cast<uint32_t>(command) & 0xFF) << 8) + 0xA0000);
    put32(kViewerStrobe, 0xFFFFFFFF);
}

void CFiVorqMixer::fixResets() {
    if (!mpRegBase)
        return;
    // Bits 17 and 18 of the control word: its upper half's bits 1 and 2.
    mpRegBase[kControl / 2 + 1] = static_cast<uint16_t>(mpRegBase[kControl / 2 + 1] | 0x6);
    // The caller is blocked for the length of the pulse.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    mpRegBase[kControl / 2 + 1] = static_cast<uint16_t>(mpRegBase[kControl / 2 + 1] & ~0x6u);
}

void CFiVorqMixer::setVideoReference(const VidSyncStatus_tag& status) {
    if (!mpRegBase)
        return;
    const uint16_t code = static_cast<uint16_t>(status.lineRateCode) & 0x7FF;
    // Replaces the low 11 bits and keeps the rest: with the default 0x1400, a code of 5 gives
    // 0x1005. setDefaults overwrites the code, so the reference has to be set again after it.
    mpRegBase[kControl / 2] = static_cast<uint16_t>((mpRegBase[kControl / 2] & ~0x7FFu) | code);
}

void CFiVorqMixer::imageName(char* name, unsigned size, const char* suffix) const {
    std::snprintf(name, size, "%s%s", meSlotName(mME), suffix);
}

bool CFiVorqMixer::open(volatile uint16_t* regBase) {
    if (regBase)
        mpRegBase = regBase;
    void* window = nullptr;
    unsigned size = 0;
    const uint16_t key = mAux ? 0 : static_cast<uint16_t>(mME);
    const int mixer = mAux ? kFPGAServiceAuxMixer : kFPGAServiceMeMixer;
    const int wipe = mAux ? kFPGAServiceAuxMixerWipe : kFPGAServiceMeMixerWipe;
    // Images already open are kept, so a repeated call fills in only what is missing.
    if (!mpMixerImage && mMixerHandle.openImagePtr(mixer, key, &window, &size))
        mpMixerImage = static_cast<uint8_t*>(window);
    if (!mpWipeImage && mWipeHandle.openImagePtr(wipe, key, &window, &size))
        mpWipeImage = static_cast<uint8_t*>(window);
    // The aux mixer's viewer is the ninth, beside the M/E viewers.
    const uint16_t viewerKey = mAux ? 9 : key;
    if (!mpViewerImage &&
        mViewerHandle.openImagePtr(kFPGAServiceMeViewerText, viewerKey, &window, &size) &&
        size >= kViewerImageSize)
        mpViewerImage = static_cast<uint8_t*>(window);
    // The viewer image doesn't count: without it open still succeeds and the caption calls do
    // nothing.
    return mpMixerImage && mpWipeImage;
}

void CFiVorqMixer::close() {
    if (mpMixerImage)
        mMixerHandle.close();
    if (mpWipeImage)
        mWipeHandle.close();
    // mpViewerImage stays, so captions set after close still reach the image, though not the
    // registers.
    mpMixerImage = mpWipeImage = nullptr;
    mpRegBase = nullptr;
}

void CFiVorqMixer::setDefaults() {
    if (!mpRegBase)
        return;
    mpRegBase[kControl / 2] = 0x1000 | 0x400;
    // The aux mixer also sets bit 21.
    mpRegBase[kControl / 2 + 1] = mAux ? 0x20 : 0;
    if (mpMixerImage)
        mixerDefaults({mpMixerImage, kMixerImageSize, mMixerHandle.writeMark()}, mAux);
    if (mpWipeImage)
        wipeDefaults({mpWipeImage, kWipeImageSize, mWipeHandle.writeMark()}, mAux);
    setMeViewerTileText();
    setMuViewerCommand(mMuViewerCommand);
    // The viewer starts on for the aux mixer and off for an M/E, whatever was set before.
    enableMuViewer(mAux);
}

void CFiVorqMixer::enableUpdates(bool on) {
    // The aux mixer's images are never transferred: M/E 4's reach it.
    if (!mpRegBase || mAux)
        return;
    char mixer[32], wipe[32];
    imageName(mixer, sizeof mixer, "_VorqMixer");
    imageName(wipe, sizeof wipe, "_VorqMxrWipe");
    CFPGA_IOServices::setTransferImageAttributes(mixer, mpRegBase + kMixerBlock / 2, on);
    CFPGA_IOServices::setTransferImageAttributes(wipe, mpRegBase + kWipeBlock / 2, on);
    // This M/E's images get a second destination at the same offsets in the aux mixer's block;
    // calling with on false withdraws both.
    if (mME == kPhysicalMEId_ME91 && mpAuxMixerBase) {
        CFPGA_IOServices::setTransferImageSecondAddr(mixer, mpAuxMixerBase + kMixerBlock / 2, on);
        CFPGA_IOServices::setTransferImageSecondAddr(wipe, mpAuxMixerBase + kWipeBlock / 2, on);
    }
}

void CFiVorqMixer::formatStackLine(const uint8_t* mixerImage, char output, char stack, char* line,
                                   unsigned size) {
    static const char* const kLabels[3] = {"Trans", "Cur  ", "Nxt  "};
    // An output outside 'A' to 'D' is read from A's block, and a stack other than 'T' or 'C'
    // counts as 'N'. Output 'B' with stack 'C' reads from 272 + 12 = 284.
    const int o = output - 'A';
    const int s = stack == 'T' ? 0 : stack == 'C' ? 1 : 2;
    CImageWords image{const_cast<uint8_t*>(mixerImage), kMixerImageSize};
    const unsigned at = kOutputBase[o < 0 || o > 3 ? 0 : o] + 12u * s;
    const uint32_t fill = image.get32(at), key = image.get32(at + 4), flags = image.get32(at + 8);
    int n = std::snprintf(line, size, "%c %s", output, kLabels[s]);
    // snprintf returns the length it wanted, which can pass size; stopping then keeps size - n
    // from wrapping round.
    for (int layer = 0; layer < 6 && n > 0 && static_cast<unsigned>(n) < size; ++layer) {
        const unsigned shift = 20 - 4 * layer;
        const unsigned bits = (flags >> (10 - 2 * layer)) & 3;
        n += std::snprintf(line + n, size - n, " %u/%u%c%c", (fill >> shift) & 0xF,
                           (key >> shift) & 0xF, bits & 2 ? '+' : '*', bits & 1 ? 'B' : 'm');
    }
    // The newline is added only when it and the terminator both fit.
    if (n > 0 && static_cast<unsigned>(n) + 1 < size) {
        line[n] = '\n';
        line[n + 1] = '\0';
    }
}
