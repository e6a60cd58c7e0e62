/*
 * Keeps the sync generator's default images, test patterns and reference state in one process-wide
 * object reached through instance(). open() stores the register base and finds the image windows,
 * setDefaults() fills those windows, and enableUpdates() binds the named images to their register
 * blocks and switches the transfer. postInitialization() has to run before setVideoReference()
 * loads patterns; from then on a new reference type reads two text files into the static luma and
 * chroma buffers and pages them into the FPGA. The mode table answers the line-rate and
 * clock-format lookups.
 */
#include "frame/api/vorquillaBoards/FiSyncGen.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "platform/FileSync.h"
#include "platform/Kernel.h"
#include "runtime/ReportLine.h"

uint16_t CFiSyncGen::mTSGenYPatData[kPatternWords];
uint16_t CFiSyncGen::mTSGenCPatData[kPatternWords];

namespace {

std::atomic<CFiSyncGen*> gSyncGen{nullptr};

// The codes in the table are unique but afd values repeat, so a search by afd depends on the row
// order.
struct ModeRow {
    uint16_t code;
    unsigned afd;
};
// Indexed by video mode: the line-rate code and the clock chip's format.
const ModeRow kModeTable[] = {
    {0x083, 0},  {0x483, 0},  {0x086, 1},  {0x486, 1},  {0x4A5, 6},  {0x421, 5},  {0x4A1, 4},
    {0x484, 22}, {0x400, 21}, {0x480, 20}, {0x454, 24}, {0x4D4, 23}, {0x4C4, 22}, {0x440, 21},
    {0x4C0, 20}, {0x4A4, 14}, {0x420, 13}, {0x4A0, 12}, {0x7A4, 22}, {0x720, 21}, {0x7A0, 20},
};
constexpr int kNumModes = sizeof kModeTable / sizeof kModeTable[0];

// 16-bit words at byte offsets; every other word is 0.
struct Default {
    unsigned offset;
    uint16_t value;
};
// An offset must stay at least 2 below the image size, 96 here, because copyDefaults() writes two
// bytes per entry without a check. The last entry fills bytes 88 and 89.
const Default mBGImageDefaults[] = {
    {2, 0xB3},    {4, 6},       {6, 3},       {8, 4},       {14, 0x6F},   {16, 0x350},
    {18, 0x1E1},  {20, 0xCC},   {22, 0x1B3},  {24, 0x350},  {26, 0xC400}, {28, 0x10},
    {30, 0x21C0}, {32, 0xFFE0}, {34, 0x4000}, {40, 0x2400}, {50, 0xB3},   {52, 6},
    {54, 3},      {56, 4},      {62, 0x245},  {64, 0x24D},  {66, 0xB0},   {68, 0xFB},
    {70, 0x303},  {72, 0x331},  {74, 0xC400}, {76, 0x10},   {78, 0x21C0}, {80, 0xFFE0},
    {82, 0x1F60}, {84, 0x37C7}, {88, 0x4400},
};
const Default mTSGImageDefaults[] = {
    {4, 0xB7}, {6, 0xCB}, {8, 0xCB}, {12, 1}, {14, 2}, {16, 3}, {20, 0x107},
};

struct ImageWindow {
    const char* name;
    int service;
    unsigned size;
};
// open(), setDefaults() and enableUpdates() pair these rows with their own arrays by index, so
// moving a row here alone would bind an image to another one's block.
const ImageWindow kImages[] = {
    {"BackgroundGenImage", kFPGAServiceBackgroundGen, 96},
    {"TestGen1Image", kFPGAServiceTestGen1, 22},
    {"TestGen2Image", kFPGAServiceTestGen2, 22},
};

template <size_t N>
void copyDefaults(uint8_t* image, unsigned size, const Default (&table)[N]) {
    if (!image)
        return;
    std::memset(image, 0, size);
    for (const Default& d : table) {
        // Low byte first on any host: 0x350 at offset 16 stores 0x50 in byte 16 and 0x03 in byte
        // 17.
        image[d.offset] = static_cast<uint8_t>(d.value & 0xFF);
        image[d.offset + 1] = static_cast<uint8_t>(d.value >> 8);
    }
}

}  // namespace

bool CFiSyncGen::createImage() {
    ImageSpec specs[3];
    for (int i = 0; i < 3; ++i)
        specs[i] = {kImages[i].name, kImages[i].size, false, kImages[i].service};
    return createBoundImages("", specs, 3, 0);
}

CFiSyncGen* CFiSyncGen::instance() {
    CFiSyncGen* gen = gSyncGen.load(std::memory_order_acquire);
    if (gen)
        return gen;
    // Two first callers at once: one object wins, the other is dropped.
    CFiSyncGen* made = new CFiSyncGen();
    // A failed exchange loads the winner's pointer into gen, which the last line then returns.
    if (gSyncGen.compare_exchange_strong(gen, made, std::memory_order_acq_rel))
        return made;
    delete made;
    return gen;
}

CFiSyncGen* CFiSyncGen::takeInstance() {
    // Leaves null behind, so the next instance() call makes a new object.
    return gSyncGen.exchange(nullptr);
}

void CFiSyncGen::putBackInstance(CFiSyncGen* kept) {
    CFiSyncGen* made = gSyncGen.exchange(kept);
    // The images must not keep pointing at the registers the scope's object
    // was given.
    if (made && made->mpRegBase)
        made->enableUpdates(false);
    // Transfers are set by image name, not by object, so the kept object has to bind its own
    // registers again, with the switch state it had.
    if (kept && kept->mpRegBase)
        kept->enableUpdates(kept->mUpdatesEnabled);
    delete made;
}

bool CFiSyncGen::FPGAUpdatesEnabled() {
    CFiSyncGen* gen = gSyncGen.load();
    return gen && gen->mUpdatesEnabled;
}

void CFiSyncGen::open(volatile uint16_t* regBase) {
    if (regBase)
        mpRegBase = regBase;
    uint8_t** windows[3] = {&mpBackgroundImage, &mpTestGen1Image, &mpTestGen2Image};
    for (int i = 0; i < 3; ++i) {
        CFPGA_IOServices handle;
        void* window = nullptr;
        unsigned size = 0;
        // A failed lookup leaves the pointer as it was; copyDefaults() skips one that is still
        // null.
        if (handle.openImagePtr(kImages[i].service, 0, &window, &size))
            *windows[i] = static_cast<uint8_t*>(window);
        handle.close();
    }
}

void CFiSyncGen::setDefaults(int) {
    if (!mpRegBase)
        return;
    copyDefaults(mpBackgroundImage, kImages[0].size, mBGImageDefaults);
    copyDefaults(mpTestGen1Image, kImages[1].size, mTSGImageDefaults);
    copyDefaults(mpTestGen2Image, kImages[2].size, mTSGImageDefaults);
    // The release order pairs with the acquire load in defaultsCount(): a reader that sees the new
    // count also sees the default bytes written before it.
    sDefaults.fetch_add(1, std::memory_order_release);
}

// Without a register base the transfers are set off with a null address, yet mUpdatesEnabled still
// takes the wanted value. The block constants count 16-bit words, so 0x400 / 2 added to the base
// lands 0x400 bytes in.
void CFiSyncGen::enableUpdates(bool on) {
    const unsigned blocks[3] = {kBackgroundBlock, kTestGen1Block, kTestGen2Block};
    for (int i = 0; i < 3; ++i)
        CFPGA_IOServices::setTransferImageAttributes(
            kImages[i].name, mpRegBase ? mpRegBase + blocks[i] : nullptr, on && mpRegBase);
    mUpdatesEnabled = on;
}

void CFiSyncGen::fixResets() {
    resetPLL();
    resetGXB();
}

void CFiSyncGen::resetGXB() {
    if (!mpRegBase)
        return;
    setBit(mpRegBase[0], kTransceiverReset);
    plat::alertableSleep(2);
    // The bits have to be cleared after the pause, or the reset would stay asserted.
    clearBit(mpRegBase[0], kTransceiverReset);
}

bool CFiSyncGen::postInitialization() {
    mInitialized = true;
    // So that the next reference loads the patterns.
    mRefType = 0xFFFF;
    LMH1983Init();
    return true;
}

// A new pixel clock or frame rate alone only goes through resetPLL(); patterns are loaded just for
// a new reference type.
void CFiSyncGen::setVideoReference(const VidSyncStatus_tag& status) {
    uint16_t type = static_cast<uint16_t>(status.refType);
    if (type != mRefType || status.pixelClock != mPixelClock || status.frameRate != mFrameRate) {
        resetPLL();
        mFrameRate = static_cast<uint16_t>(status.frameRate);
        mPixelClock = static_cast<uint16_t>(status.pixelClock);
    }
    if (type == mRefType)
        return;
    if (status.refType == kRefType525 || status.refType == kRefType625) {
        mLumaFile = "FPGA\\SD_y.dat";
        mChromaFile = "FPGA\\SD_c.dat";
    } else if (status.refType == kRefType720) {
        mLumaFile = "FPGA\\720y.dat";
        mChromaFile = "FPGA\\720c.dat";
    } else {
        mLumaFile = "FPGA\\1080y.dat";
        mChromaFile = "FPGA\\1080c.dat";
    }
    mLineSize = kLineSize;
    mRefType = type;
    // Before postInitialization() only the type and the file names are recorded.
    // postInitialization() then overwrites mRefType, so even the same type gets past the
    // comparison above on the next call.
    if (!mInitialized)
        return;
    // Transfers are off while the patterns are written and come back only if they were on before.
    bool wasEnabled = mUpdatesEnabled;
    if (wasEnabled)
        enableUpdates(false);
    loadPatternData();
    if (wasEnabled)
        enableUpdates(true);
}

void CFiSyncGen::loadPatternData() {
    unsigned lumaCount = kPatternWords;
    unsigned chromaCount = kPatternWords;
    if (!loadDataFile(mLumaFile, mTSGenYPatData, lumaCount))
        lumaCount = 0;
    if (!loadDataFile(mChromaFile, mTSGenCPatData, chromaCount))
        chromaCount = 0;
    // Complete files hold 16 * 2048 = 32768 words each. A wrong count is only reported, and
    // loading goes on with what can be used.
    if (lumaCount != chromaCount || lumaCount != kNumTsgPatterns * mLineSize)
        reportLine(kReportWarning, "CFiSyncGen -- WARNING: Corrupt Test Pattern Data!\n");
    // Only whole lines present in both files are kept. With 5000 luma and 6000 chroma words, 5000
    // / 2048 * 2048 gives 4096, and words 4096 to 32767 become 512 in both buffers. A file that
    // cannot be read counts 0, which turns both patterns entirely to 512.
    unsigned whole = (lumaCount < chromaCount ? lumaCount : chromaCount) / kLineSize * kLineSize;
    for (unsigned i = whole; i < kPatternWords; ++i)
        mTSGenYPatData[i] = mTSGenCPatData[i] = 512;
    // Luma takes pages 0 to 31 and chroma pages 32 to 63.
    copyToTSGData(mTSGenYPatData, 0);
    copyToTSGData(mTSGenCPatData, kPatternWords / kPatternWindowWords);
}

void CFiSyncGen::copyToTSGData(const uint16_t* pattern, unsigned firstPage) {
    if (!mpRegBase)
        return;
    // The window shows 1024 words at a time, so both generators get the page number before the
    // data. Word 5000 lands in page firstPage + 4 at window word 904.
    for (unsigned p = 0; p < kPatternWords / kPatternWindowWords; ++p) {
        uint16_t page = static_cast<uint16_t>(firstPage + p);
        mpRegBase[kTestGen1PageSelect] = page;
        mpRegBase[kTestGen2PageSelect] = page;
        for (unsigned w = 0; w < kPatternWindowWords; ++w)
            mpRegBase[kPatternDataWindow + w] = pattern[p * kPatternWindowWords + w];
    }
}

bool CFiSyncGen::loadDataFile(const std::string& name, uint16_t* buffer, unsigned& count) {
    unsigned max = count;
    count = 0;
    // The pattern files lie in the FPGA directory of the frame disk.
    std::string text;
    if (!plat::readWholeFile("C:\\" + name, &text)) {
        reportLine(kReportError, "CFiSyncGen -- ERROR:opening test pattern data file %s\n",
                   name.c_str());
        return false;
    }
    size_t i = 0;
    while (count < max) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        // Anything but a digit after the blanks ends the reading without an error: "12 7,9" gives
        // 12 and 7, and only count tells the caller.
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            break;
        unsigned value = 0;
        // At most four digits form one number, so "12345" reads as 1234 and 5. The largest value,
        // 9999, fits the 16-bit buffer.
        for (int d = 0;
             d < 4 && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
             ++d, ++i)
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        buffer[count++] = static_cast<uint16_t>(value);
    }
    return true;
}

bool CFiSyncGen::LMH1983Select(unsigned sysAFD, unsigned refAFD, int refType) {
    std::printf("LMH1983Select(sysAFD=0x%x, refAFD=0x%x, refType=%d)\n", sysAFD, refAFD, refType);
    return true;
}

bool CFiSyncGen::referenceClockSelect(uint16_t systemCode, uint16_t referenceCode, int inputType) {
    return LMH1983Select(getAFD(systemCode), getAFD(referenceCode), inputType);
}

int CFiSyncGen::getVideoMode(uint16_t code) {
    for (int m = 0; m < kNumModes; ++m)
        if (kModeTable[m].code == code)
            return m;
    return -1;
}

unsigned CFiSyncGen::getAFD(uint16_t code) {
    int m = getVideoMode(code);
    // The largest afd in the table is 24, so 32 cannot be mistaken for a listed format.
    return m < 0 ? 32 : kModeTable[m].afd;
}

int CFiSyncGen::getLineRateOfAFD(unsigned afd) {
    // The first row wins where an afd repeats: 22 stands at modes 7, 12 and 18 and gives 0x484.
    for (const ModeRow& row : kModeTable)
        if (row.afd == afd)
            return row.code;
    return -1;
}

uint16_t CFiSyncGen::getLineRate(int mode) {
    return mode >= 0 && mode < kNumModes ? kModeTable[mode].code : 0x7FF;
}
