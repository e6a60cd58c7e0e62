/*
 * Turns mattes, wash settings and test signal numbers into 16-bit words and puts them into three
 * image windows that the constructor obtains. setVideoMode keeps the reference in statics shared
 * by all instances and writes no words itself, so after a change of standard the wash and the test
 * pattern must be set again to take up the new numbers. The wash looks up its start and increments
 * by line standard, while a test pattern is a whole 11-word record copied from tables built at
 * compile time.
 */
#include "frame/api/vorquillaHAL/BackgroundGeneratorsService.h"

#include <array>
#include <cmath>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/Matte.h"

int CBackgroundGeneratorsService::mCurRef = 3;
int CBackgroundGeneratorsService::mCurScanType = 1;
int CBackgroundGeneratorsService::mCurSyncVideoMode = 8;

namespace {

constexpr float kDegreesToRadians = 0.017453f;

// The wash's start and increments by line standard; 720 answers for every
// standard not named.
struct WashConstants {
    int lineStandard;
    short xInit, xIncr, yInit, yIncr;
};
// The X numbers sweep evenly about zero: for 525, 720 steps of 42 lead from -15120 to 15120. The
// 720 row must stay at index 3, where setXYIncrementValues takes its fallback.
constexpr WashConstants kWashConstants[] = {
    {kRefType525, -15120, 42, 8540, -35},
    {kRefType625, -15120, 42, 8640, -30},
    {kRefType1080, -15360, 16, 8640, -16},
    {kRefType720, -15360, 24, 8640, -24},
};

// The test signal tables, one per standard, in this order.
enum eSignalTable : int {
    kTable525,
    kTable625,
    kTable1080pA,
    kTable1080pB,
    kTable1080i,
    kTable720
};
constexpr int kNumSignalTables = 6;

// What sets one table apart: word 0, word 10 and words 2-4 of the three
// signals that carry levels (0, 7 and 8).
struct TableHead {
    bool standardDefinition;
    uint16_t word0, word10;
    uint16_t levels[3][3];
};
// Rows must follow the order of eSignalTable, whose values index this array.
constexpr TableHead kTableHeads[kNumSignalTables] = {
    {true, 1, 0x107, {{0x148, 0x170, 0x170}, {0xF6, 0xF6, 0xF6}, {0x11E, 0x146, 0x170}}},
    {true, 1, 0x139, {{0x180, 0x1B0, 0x1B0}, {0x120, 0x120, 0x120}, {0x150, 0x180, 0x1B0}}},
    {false, 0, 0, {{0x2D3, 0x32A, 0x32A}, {0x21C, 0x21C, 0x21C}, {0x276, 0x2D0, 0x32A}}},
    {false, 0, 0x233, {{0x2D3, 0x32A, 0x32A}, {0x21C, 0x21C, 0x21C}, {0x276, 0x2D0, 0x32A}}},
    {false, 0, 0x233, {{0x2D3, 0x32A, 0x32A}, {0x21C, 0x21C, 0x21C}, {0x276, 0x2D0, 0x32A}}},
    {false, 0, 0, {{0x1E2, 0x21C, 0x21C}, {0x168, 0x168, 0x168}, {0x1A4, 0x1E0, 0x21C}}},
};

// Per signal: the four selectors (words 5-8) of standard and of high
// definition, and which levels row (-1 none) fills words 2-4.
struct SignalRow {
    uint16_t sdSelectors[4];
    uint16_t hdSelectors[4];
    int levels;
};
constexpr SignalRow kSignals[CBackgroundGeneratorsService::kNumTestSignals] = {
    {{0, 1, 2, 2}, {12, 13, 14, 14}, 0},      {{4, 4, 4, 4}, {4, 4, 4, 4}, -1},
    {{5, 5, 5, 5}, {5, 5, 5, 5}, -1},         {{6, 6, 6, 6}, {6, 6, 6, 6}, -1},
    {{7, 7, 7, 7}, {7, 7, 7, 7}, -1},         {{8, 8, 8, 8}, {8, 8, 8, 8}, -1},
    {{9, 9, 9, 9}, {9, 9, 9, 9}, -1},         {{10, 11, 11, 11}, {10, 11, 11, 11}, 1},
    {{12, 13, 14, 15}, {0, 1, 2, 3}, 2},      {{3, 3, 3, 3}, {15, 15, 15, 15}, -1},
    {{11, 11, 11, 11}, {11, 11, 11, 11}, -1}, {{10, 10, 10, 10}, {10, 10, 10, 10}, -1},
};

using SignalRecord = std::array<uint16_t, CBackgroundGeneratorsService::kTestSignalWords>;
using SignalTables =
    std::array<std::array<SignalRecord, CBackgroundGeneratorsService::kNumTestSignals>,
               kNumSignalTables>;

// Words 1 and 9 are not assigned and stay zero from the initializer. As an example, signal 8 in
// the 525 table becomes 1, 0, 0x11E, 0x146, 0x170, 12, 13, 14, 15, 0, 0x107.
constexpr SignalTables makeSignalTables() {
    SignalTables tables{};
    for (int t = 0; t < kNumSignalTables; ++t) {
        const TableHead& head = kTableHeads[t];
        for (int s = 0; s < CBackgroundGeneratorsService::kNumTestSignals; ++s) {
            const SignalRow& row = kSignals[s];
            SignalRecord& r = tables[t][s];
            r[0] = head.word0;
            r[10] = head.word10;
            for (int i = 0; i < 3; ++i)
                r[2 + i] = row.levels >= 0 ? head.levels[row.levels][i] : 0;
            for (int i = 0; i < 4; ++i)
                r[5 + i] = head.standardDefinition ? row.sdSelectors[i] : row.hdSelectors[i];
        }
    }
    return tables;
}
constexpr SignalTables kSignalTables = makeSignalTables();

// Only 1080 looks at the frame video mode: 15-17 and 18-20 have their own tables, and any other
// mode counts as interlaced.
eSignalTable signalTable(int lineStandard, int frameVideoMode) {
    switch (lineStandard) {
        case kRefType525:
            return kTable525;
        case kRefType625:
            return kTable625;
        case kRefType1080:
            if (frameVideoMode >= 15 && frameVideoMode <= 17)
                return kTable1080pA;
            if (frameVideoMode >= 18 && frameVideoMode <= 20)
                return kTable1080pB;
            return kTable1080i;
        default:
            return kTable720;
    }
}

// Truncated toward zero as a 16-bit register.
uint16_t truncWord(double v) {
    // NaN and infinity become 0. Negative values keep their two's complement bits, so -1.5 gives
    // 0xFFFF.
    return std::isfinite(v) ? static_cast<uint16_t>(static_cast<int>(v)) : 0;
}

// A texture byte read as signed and widened.
uint16_t signedByte(uint8_t b) {
    // The narrowing to int8_t must come first, as it makes 0xFF widen to 0xFFFF and not to 0x00FF.
    return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(b)));
}

// The handle is closed as soon as the window is filled in; the service goes on writing through the
// CImageWords alone.
void windowOf(int service, CImageWords& image) {
    CFPGA_IOServices handle;
    if (handle.openImageWords(service, 0, image))
        handle.close();
}

}  // namespace

CBackgroundGeneratorsService::CBackgroundGeneratorsService() {
    windowOf(kFPGAServiceBackgroundGen, mBkgdGen);
    windowOf(kFPGAServiceTestGen1, mTestGen1);
    windowOf(kFPGAServiceTestGen2, mTestGen2);
}

void CBackgroundGeneratorsService::setVideoMode(const VidSyncStatus_tag& status) {
    mCurRef = static_cast<int>(status.refType);
    mCurScanType = status.scanType;
    mCurSyncVideoMode = static_cast<int>(status.frameVideoMode);
}

// A matte that is null or yields no components leaves its three words as they were, so one matte
// can be changed without touching the other. Generator 1's first matte, for instance, lands at 48
// + 14 = 62, 64 and 66.
void CBackgroundGeneratorsService::setMattes(BkgdGenIDType gen, const CMatte* first,
                                             const CMatte* second) {
    if (gen != 0 && gen != 1)
        return;
    const unsigned base = gen == 1 ? kGen1Base : 0;
    const CMatte* mattes[2] = {first, second};
    const unsigned at[2] = {kMatte1, kMatte2};
    for (int m = 0; m < 2; ++m) {
        unsigned short y = 0, cb = 0, cr = 0;
        if (!mattes[m] || !mattes[m]->getMatteComponents(y, cb, cr))
            continue;
        mBkgdGen.put16(base + at[m], y);
        mBkgdGen.put16(base + at[m] + 2, cb);
        mBkgdGen.put16(base + at[m] + 4, cr);
    }
}

// Packs 1 - gain, times ten, as a whole part in bits 12-15 and a 10-bit fraction with 0x400 added.
// A gain of 0.75 gives 2.5, so the whole part is 2, the fraction 512 and the word 0x2600; a gain
// of 0 gives 0xA400. A gain that is not finite is treated like 1 and gives 0x0400.
uint16_t CBackgroundGeneratorsService::washGainWord(float gain) {
    const float a = std::isfinite(gain) ? 1.0f - gain : 0.0f;
    // A slightly negative value truncates to 0 here, which is why the sign is tested on a and not
    // on e.
    const int e = static_cast<int>(a * 10.0f);
    // The exponent's four bits: out of range holds the strongest or the
    // weakest word rather than wrapping into the mantissa.
    if (a < 0.0f)
        return 0x0400;
    if (e > 15)
        return 0xF7FF;
    // The sum lies between 0x400 and 0x7FF, so it cannot reach the exponent bits.
    const int m = (static_cast<int>(a * 1024.0f * 10.0f) & 0x3FF) + 0x400;
    return static_cast<uint16_t>((m & 0xFFF) | (e << 12));
}

void CBackgroundGeneratorsService::setBkgdGenWash(BkgdGenIDType gen, const WashControlsType& wash) {
    const unsigned base = gen == 1 ? kGen1Base : 0;
    auto put = [&](unsigned at, uint16_t v) { mBkgdGen.put16(base + at, v); };
    // Maps clip 0 to -16384, 0.5 to 0 and 1 to 16384.
    put(kWashClip, truncWord((wash.clip * 2.0f - 1.0f) * 16384.0f));
    put(kWashGain, washGainWord(wash.gain));
    short xInit = 0, xIncr = 0, yInit = 0, yIncr = 0;
    setXYIncrementValues(&xInit, &xIncr, &yInit, &yIncr);
    put(kWashXStart, static_cast<uint16_t>(xInit));
    put(kWashXIncr, static_cast<uint16_t>(xIncr));
    put(kWashYStart, static_cast<uint16_t>(yInit));
    put(kWashYIncr, static_cast<uint16_t>(yIncr));
    // 16384 stands for 1.0 in both words and the sine is negated, so no rotation writes 16384 and
    // 0.
    const double angle = wash.rotation * kDegreesToRadians;
    put(kWashCos, truncWord(std::cos(angle) * 16384.0));
    put(kWashSin, truncWord(std::sin(angle) * -16384.0));
    put(kTextureSource, signedByte(wash.textureSource));
    put(kTextureHStretch, signedByte(wash.hStretch));
    put(kTextureVMode, signedByte(wash.vMode));
    put(kTextureLengthA, signedByte(wash.lengthA));
    put(kTextureFilterMode, signedByte(wash.filterMode));
    // The mix is in 128ths: a ratio of 0.5 writes 64.
    put(kTextureMix, truncWord(wash.mixRatio * 128.0f));
}

void CBackgroundGeneratorsService::setXYIncrementValues(short* xInit, short* xIncr, short* yInit,
                                                        short* yIncr) {
    // The search starts from the 720 row, so an unlisted standard still gets usable numbers. All
    // four pointers are written without a test and must not be null.
    const WashConstants* row = &kWashConstants[3];
    for (const WashConstants& c : kWashConstants)
        if (c.lineStandard == mCurRef)
            row = &c;
    *xInit = row->xInit;
    *xIncr = row->xIncr;
    *yInit = row->yInit;
    *yIncr = row->yIncr;
}

// The pointer leads into a constant table, so it stays valid for the whole run and the caller must
// not free it; kTestSignalWords words may be read from it.
const uint16_t* CBackgroundGeneratorsService::testSignalRecord(int lineStandard, int frameVideoMode,
                                                               int signal) {
    if (signal < 0 || signal >= kNumTestSignals)
        signal = 0;
    return kSignalTables[signalTable(lineStandard, frameVideoMode)][signal].data();
}

void CBackgroundGeneratorsService::setTestPattern(int first, int, int select) {
    const uint16_t* record = testSignalRecord(mCurRef, mCurSyncVideoMode, first);
    auto copy = [&](const CImageWords& image) {
        for (unsigned w = 0; w < kTestSignalWords; ++w)
            image.put16(2 * w, record[w]);
    };
    // Each generator is skipped only when the other one is named, so kTestGenBoth and any unknown
    // select value write both.
    if (select != kTestGen2)
        copy(mTestGen1);
    if (select != kTestGen1)
        copy(mTestGen2);
}
