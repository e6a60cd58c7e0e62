/*
 * Creates, opens and fills the four shared images of a video-processor FPGA and ties each to its
 * place in the register block. createImage makes the images, open maps them and takes the register
 * base, setDefaults writes the control word and starting contents, and enableUpdates switches on
 * the transfer from images to registers. The kImages table drives these steps, so an index stands
 * for the same image in the handles, pointers, sizes and default routines. open has to come first,
 * because the register work is skipped while there is no base.
 */
#include "frame/api/HardwareSupport/FiVorqMeVP.h"

#include <cstdio>

#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/HardwareSupport/WipeImageDefaults.h"

namespace {

// One image: its name suffix with a place for the processor's digit, its size in bytes, the
// service number for processor 0, and its byte offset in the register block. The other processors
// use firstService + vp, so their service numbers must follow on directly.
struct Kind {
    const char* format;
    unsigned size;
    int firstService;
    unsigned block;
};
// kDefaults in setDefaults pairs its routines with these rows by index; reorder both together.
const Kind kImages[CFiVorqMeVP::kNumImages] = {
    {"_VorqMeVP%s", 1220, kFPGAServiceMeVP1, CFiVorqMeVP::kVPBlock},
    {"_VorqVPwipe%s", 448, kFPGAServiceVPWipe1, CFiVorqMeVP::kWipeBlock},
    {"_VorqVPresizer%s", 512, kFPGAServiceVPResizer1, CFiVorqMeVP::kResizerBlock},
    {"_VorqVPKeyStore%s", 32, kFPGAServiceVPKeyStore1, CFiVorqMeVP::kKeyStoreBlock},
};

// Word, value pairs of the first keyer block; the second repeats them 736
// bytes on.
const uint32_t kKeyerDefaults[][2] = {
    {72, 0x200},   {76, 0x3400},  {108, 0x400},  {116, 0x400},  {120, 0x200}, {128, 0x400},
    {136, 0x400},  {144, 0x400},  {168, 0x400},  {172, 0x400},  {176, 1},     {180, 1},
    {196, 0x2000}, {200, 0x3400}, {236, 0x400},  {240, 0x400},  {272, 0x400}, {280, 0x400},
    {324, 1},      {332, 0x400},  {340, 0x400},  {348, 0x400},  {376, 0x400}, {380, 0x400},
    {384, 1},      {388, 1},      {400, 0x2000}, {404, 0x3400}, {440, 0x400}, {448, 0x400},
    {480, 1},
};
// The last pair, at 480, lands at 480 + 736 = 1216 in the second block, the final word of the
// 1220-byte image.
constexpr unsigned kSecondKeyer = 736;

void vpDefaults(const CImageWords& image) {
    for (const auto& d : kKeyerDefaults) {
        image.put32(d[0], d[1]);
        image.put32(d[0] + kSecondKeyer, d[1]);
    }
}

void wipeDefaults(const CImageWords& image) {
    image.put32(0, 0x36);
    image.put32(4, 0xF60000);
    const uint32_t first[4] = {0x80918091, 0x00220022, 0x818E818E, 0x003C003C};
    const uint32_t second[4] = {0x80808080, 0x00330033, 0x80088008, 0x005B005B};
    // The first two tables go in as doubled words 8 bytes apart, so i = 3 fills 56 and 60, then
    // 104 and 108. The single copies at 352 and 368 are 4 bytes apart.
    for (unsigned i = 0; i < 4; ++i) {
        image.put32(32 + 8 * i, first[i]);
        image.put32(36 + 8 * i, first[i]);
        image.put32(80 + 8 * i, second[i]);
        image.put32(84 + 8 * i, second[i]);
        image.put32(352 + 4 * i, first[i]);
        image.put32(368 + 4 * i, 0x10001000);
    }
    wipePatternDefaults(image);
    for (unsigned block : {388u, 404u, 420u, 436u}) {
        image.put32(block, 0x10001000);
        image.put32(block + 4, 0xB640B640);
        image.put32(block + 8, 0x20002000);
    }
}

void resizerDefaults(const CImageWords& image) {
    const uint32_t words[][2] = {
        {0, 0x1D},        {36, 0x4000},      {44, 0x4000},     {48, 0x3C00C400},
        {52, 0x80088008}, {56, 0xFFFFFFFF},  {60, 0xFFFFFFFF}, {64, 0x3C00C400},
        {68, 0xDE4021C0}, {72, 0xFFFFFFFF},  {76, 0xFFFFFFFF}, {96, 0x00330000},
        {100, 0x33},      {112, 0x40000000}, {120, 0x4000},    {124, 0x40000000},
    };
    // Four equal sections of 128 bytes fill the image: the word at 124 also goes to 252, 380 and
    // 508.
    for (unsigned block = 0; block < 512; block += 128)
        for (const auto& w : words)
            image.put32(block + w[0], w[1]);
}

void keyStoreDefaults(const CImageWords& image) {
    for (unsigned at : {0u, 8u, 16u, 24u})
        image.put32(at, 2);
}

}  // namespace

bool CFiVorqMeVP::createImage(ePhysicalMEId me, int vp) {
    const char* digit = vp == 0 ? "1" : vp == 1 ? "2" : vp == 2 ? "3" : "X";
    ImageSpec specs[kNumImages];
    char suffixes[kNumImages][24];
    for (int i = 0; i < kNumImages; ++i) {
        std::snprintf(suffixes[i], sizeof suffixes[i], kImages[i].format, digit);
        // Written by the defaults and the keyer, background, wipe and resizer
        // services, all through marking words.
        specs[i] = {suffixes[i], kImages[i].size, true, kImages[i].firstService + vp, true};
    }
    // Tested before anything is created, so the specs built above with the digit "X" are dropped
    // for a bad number.
    if (vp < 0 || vp > 2)
        return false;
    return createBoundImages(meSlotName(me), specs, kNumImages, static_cast<uint16_t>(me));
}

CFiVorqMeVP* CFiVorqMeVP::instance(ePhysicalMEId me, int vp) {
    static CFiVorqMeVP sVPs[kNumPhysicalMEIds][3];
    int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds || vp < 0 || vp >= 3)
        return nullptr;
    // The array's objects start without an identity, so each lookup writes it; open and imageName
    // depend on it.
    sVPs[m][vp].mME = me;
    sVPs[m][vp].mVP = vp;
    return &sVPs[m][vp];
}

// Processor numbers count from 0 but names from 1: mVP 1 gives a wipe image ending in
// "_VorqVPwipe2". The transfer is looked up by this name, so its form must stay in step with
// createImage.
void CFiVorqMeVP::imageName(int image, char* name, unsigned size) const {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, kImages[image].format,
                  mVP == 0   ? "1"
                  : mVP == 1 ? "2"
                             : "3");
    std::snprintf(name, size, "%s%s", meSlotName(mME), suffix);
}

bool CFiVorqMeVP::open(volatile uint16_t* regBase) {
    if (regBase)
        mpRegBase = regBase;
    bool ok = true;
    for (int i = 0; i < kNumImages; ++i) {
        // An image that is already open is kept, so calling again after a partial failure retries
        // just the missing ones.
        if (mpImages[i])
            continue;
        void* window = nullptr;
        unsigned size = 0;
        if (mHandles[i].openImagePtr(kImages[i].firstService + mVP, static_cast<uint16_t>(mME),
                                     &window, &size)) {
            mpImages[i] = static_cast<uint8_t*>(window);
            mSizes[i] = size;
        } else {
            ok = false;
        }
    }
    mUpdatesEnabled = false;
    return ok;
}

void CFiVorqMeVP::close() {
    for (int i = 0; i < kNumImages; ++i) {
        if (mpImages[i])
            mHandles[i].close();
        mpImages[i] = nullptr;
    }
    mpRegBase = nullptr;
    mUpdatesEnabled = false;
}

void CFiVorqMeVP::setDefaults() {
    if (!mpRegBase)
        return;
    // Offsets are in bytes but the base points to 16-bit words, hence the halving. The low half of
    // a 32-bit register comes first.
    mpRegBase[kControl / 2] = 0x1000 | 0x400;
    mpRegBase[kControl / 2 + 1] = 0;
    void (*const kDefaults[kNumImages])(const CImageWords&) = {vpDefaults, wipeDefaults,
                                                               resizerDefaults, keyStoreDefaults};
    for (int i = 0; i < kNumImages; ++i)
        if (mpImages[i])
            kDefaults[i]({mpImages[i], mSizes[i], mHandles[i].writeMark()});
}

void CFiVorqMeVP::enableUpdates(bool on) {
    if (!mpRegBase)
        return;
    mUpdatesEnabled = on;
    for (int i = 0; i < kNumImages; ++i) {
        char name[40];
        imageName(i, name, sizeof name);
        CFPGA_IOServices::setTransferImageAttributes(name, mpRegBase + kImages[i].block / 2, on);
    }
}

void CFiVorqMeVP::setATdelay(uint16_t delay) {
    mATdelay = delay;
    // The value is stored above in either case, so getATdelay reports the last request. A delay
    // set while updates are off needs another call once they are on to reach the register.
    if (!mpRegBase || !mUpdatesEnabled)
        return;
    mpRegBase[kTimeZoneDelay / 2] = delay;
    mpRegBase[kTimeZoneDelay / 2 + 1] = 0;
}
