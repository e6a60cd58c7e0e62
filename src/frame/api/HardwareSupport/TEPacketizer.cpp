/*
 * Composes the binary control block of a TE channel from a CTELL and can print what it wrote.
 * open() binds a block in a shared image to each channel; composeDPMMessage() then fills that
 * block packet by packet, first half then second, and raises the write mark last. The packet
 * builders store little-endian words at fixed offsets and read them back for the trace, so a trace
 * shows the stored bytes. Channels, trace requests and the trace output are process-wide statics,
 * so binding has to come before composing.
 */
#include "frame/api/HardwareSupport/TEPacketizer.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiTeDPRAM.h"
#include "frame/api/vorquillaHAL/Matte.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

// Indexed by TE channel and null until open() binds the block. These are plain pointers with no
// lock, so open(), takeInstance() and putBackInstance() must not overlap a running
// composeDPMMessage().
uint8_t* CTEPacketizer::sImagePtrCache[kNumChannels] = {};
std::atomic<bool>* CTEPacketizer::sImageMarkCache[kNumChannels] = {};
bool CTEPacketizer::sCacheInitialized = false;
// Counts the reports of a missing image. composeDPMMessage() stops reporting at 32, so a channel
// that stays unbound cannot flood the log.
int CTEPacketizer::sMsgCnt = 0;
std::atomic<int> CTEPacketizer::sDisableXForms{0};
std::atomic<int> CTEPacketizer::sDisableTEHwUpdates{0};
std::atomic<unsigned long> CTEPacketizer::sBsh2yuvLocks{0};
// A trace request waits here until composeDPMMessage() moves it to sTePacketTraceSel, the request
// in force. The two are separate so that a new request does not disturb one still waiting for its
// channel.
std::atomic<int> CTEPacketizer::sSelectedPacketTrace{0};
std::atomic<int> CTEPacketizer::sTePacketTraceSel{0};
// Set when a system packet is printed and cleared by the utility packet that follows, which has no
// selector of its own.
bool CTEPacketizer::sUtilityTraceEnable = false;
// Light index to print in a lighting trace; -1 prints them all.
std::atomic<int> CTEPacketizer::sLightingSourceTraced{-1};
// Nonzero prints on/off screen changes as they happen. sTeListFO next to it is a countdown of
// state lines still to print.
std::atomic<int> CTEPacketizer::sTeTraceFO{0};
std::atomic<int> CTEPacketizer::sTeListFO{0};
// Indexed by packet channel, and there are two packet channels to a TE channel, hence twice the
// size. Zero means on screen.
uint8_t CTEPacketizer::sOffScreen[2 * kNumChannels] = {};

// These settings are loaded while packets are being built, so a change shows up in the blocks
// composed afterwards; blocks already written keep the old value until their channel is composed
// again.
std::atomic<int> CTEPacketizer::gClearErrorReport{0};
std::atomic<int> CTEPacketizer::gFreezeVideo{0};
std::atomic<int> CTEPacketizer::gFreezeKey{0};
std::atomic<int> CTEPacketizer::gFreezeDisplay{0};
std::atomic<bool> CTEPacketizer::gPerspDimFadeEnable{false};
std::atomic<bool> CTEPacketizer::gPerspDimFadeSelect{false};
std::atomic<float> CTEPacketizer::gPerspDimFadeOffset{1.0f};
std::atomic<float> CTEPacketizer::gPerspDimFadeGain{0.6f};
std::atomic<bool> CTEPacketizer::gUpperFieldDominant{true};
std::atomic<bool> CTEPacketizer::gCropCornerRound{false};
std::atomic<bool> CTEPacketizer::gCropEdgeSoftnessLinear{false};
std::atomic<bool> CTEPacketizer::gSeparateDSSoftness{true};
std::atomic<bool> CTEPacketizer::gSlitsFlagState{true};
std::atomic<int> CTEPacketizer::gSharcTimingMeasurementSelector{0};

namespace {

// Where each TE channel's block is bound: service and instance (M/E).
struct BlockBinding {
    // Both values go to openImagePtr(); me also picks the image by name in open().
    int service;
    uint16_t me;
};
// The index is the TE channel. Two neighbouring channels share an M/E and differ in service:
// channel 5, for example, is service 51 on M/E 2. The order must match the callers' channel
// numbers, because nothing else ties a channel to its block.
constexpr BlockBinding kInfo[CTEPacketizer::kNumChannels] = {
    {50, 0}, {51, 0}, {52, 1}, {53, 1}, {50, 2}, {51, 2}, {52, 3}, {53, 3},
    {50, 5}, {51, 5}, {52, 6}, {53, 6}, {50, 7}, {51, 7}, {52, 8}, {53, 8},
};

// The trace output and the lock that keeps it while a trace prints, so the
// console may close a file it swapped out.
std::mutex& traceLock() {
    // std::mutex is not recursive, so a function holding this lock must not call one that takes
    // it. traceFile() and traceCropLines() therefore take no lock themselves.
    static std::mutex lock;
    return lock;
}
std::FILE* gPtOut = nullptr;
std::FILE* traceFile() {
    // Null stands for stdout, so tracing works before any file has been set.
    return gPtOut ? gPtOut : stdout;
}

// Guards the two shared mattes below, which keep the colour between setMatte() and the read of its
// components.
CSyncMutex& bsh2yuvMutex() {
    static CSyncMutex mutex(false, "bsh2yuvMutex");
    return mutex;
}
CBt601Matte gMatte601;
CBt709Matte gMatte709;

// Stores the low byte first whatever the byte order of the host, and byte by byte, so p needs no
// alignment. 0x12345678 becomes 78 56 34 12.
void putWord(uint8_t* p, unsigned offset, uint32_t v) {
    p[offset] = static_cast<uint8_t>(v);
    p[offset + 1] = static_cast<uint8_t>(v >> 8);
    p[offset + 2] = static_cast<uint8_t>(v >> 16);
    p[offset + 3] = static_cast<uint8_t>(v >> 24);
}
void putInt(uint8_t* p, unsigned offset, int32_t v) {
    putWord(p, offset, static_cast<uint32_t>(v));
}
// memcpy takes the bit pattern without breaking the aliasing rules, and putWord() then fixes the
// byte order. 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
void putFloat(uint8_t* p, unsigned offset, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    putWord(p, offset, bits);
}
// Each byte is widened before the shift; otherwise a top byte of 0x80 or more would be shifted
// into the sign bit of an int.
uint32_t word(const uint8_t* p, unsigned offset) {
    return static_cast<uint32_t>(p[offset]) | static_cast<uint32_t>(p[offset + 1]) << 8 |
           static_cast<uint32_t>(p[offset + 2]) << 16 | static_cast<uint32_t>(p[offset + 3]) << 24;
}
float flt(const uint8_t* p, unsigned offset) {
    const uint32_t bits = word(p, offset);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// Widens without sign, to suit the %lx formats of the trace.
long lw(const uint8_t* p, unsigned offset) {
    return static_cast<long>(word(p, offset));
}
// Goes through int32_t so that the sign survives in a wider long: 0xFFFFFFFF reads as -1 here, but
// as 4294967295 from lw() where long has 64 bits.
long li(const uint8_t* p, unsigned offset) {
    return static_cast<long>(static_cast<int32_t>(word(p, offset)));
}
uint32_t bit(bool on, unsigned n) {
    return on ? 1u << n : 0u;
}
// Masks before shifting, so an oversized value loses its upper bits instead of spilling into the
// neighbouring field. A cycle count of 130 with mask 0x7F is stored as 2.
uint32_t bits(unsigned value, unsigned mask, unsigned shift) {
    return (value & mask) << shift;
}

// The colour as three floats (Y, Cb, Cr) at offset, or as three ints.
void putColour(uint8_t* p, unsigned offset, CTEPacketizer::eRefType ref, float bright, float sat,
               float hue, bool asInts = false) {
    // Fills 12 bytes at offset. bsh2yuv() takes its own lock, and the builders call this before
    // they take the trace lock, so the two locks are not held together.
    YUVcomponents c;
    CTEPacketizer::bsh2yuv(&c, ref, bright, sat, hue);
    if (asInts) {
        putInt(p, offset, c.Y);
        putInt(p, offset + 4, c.Cb);
        putInt(p, offset + 8, c.Cr);
    } else {
        putFloat(p, offset, static_cast<float>(c.Y));
        putFloat(p, offset + 4, static_cast<float>(c.Cb));
        putFloat(p, offset + 8, static_cast<float>(c.Cr));
    }
}

// Stands in for a perspective of exactly zero where buildTransformPacket() divides by it.
constexpr float kZeroPerspective = 9.99999997e-7f;

}  // namespace

// ---- images ---------------------------------------------------------------

void CTEPacketizer::open() {
    // May be called again until every image exists: channels already bound are skipped, and one
    // missing image does not keep the others from being bound.
    bool all = true;
    for (int c = 0; c < kNumChannels; ++c) {
        if (sImagePtrCache[c])
            continue;
        // Quiet while the M/E's image is not made yet.
        const auto me = static_cast<ePhysicalMEId>(kInfo[c].me);
        if (!CFPGA_IOServices::imageGet(CFiTeDPRAM::formImageName(me).c_str())) {
            all = false;
            continue;
        }
        CFPGA_IOServices services;
        void* block = nullptr;
        unsigned size = 0;
        // The packet builders write at fixed offsets without checking bounds, so a block shorter
        // than kBlockSize is turned down here and its channel stays unbound.
        if (services.openImagePtr(kInfo[c].service, kInfo[c].me, &block, &size) &&
            size >= kBlockSize) {
            sImagePtrCache[c] = static_cast<uint8_t*>(block);
            // Kept with the block so that composeDPMMessage() can signal a finished write without
            // going through the services object again.
            sImageMarkCache[c] = services.writeMark();
        } else {
            all = false;
        }
        // Runs on success and on failure alike. The cached block and mark are used long after this
        // call, so the image has to remain mapped once the services object is closed.
        services.close();
    }
    // True only if no channel was left unbound in this pass, counting those bound by earlier
    // calls.
    sCacheInitialized = all;
}

// Moves the bindings and trace state into the returned object and resets the statics to their
// starting values. No image is closed; the pointers just change hands. Until open() or
// putBackInstance() runs, composeDPMMessage() returns false for every channel. The g... settings
// and the trace output file are not part of what is taken.
CTEPacketizer::Kept CTEPacketizer::takeInstance() {
    Kept kept;
    for (int c = 0; c < kNumChannels; ++c) {
        kept.blocks[c] = std::exchange(sImagePtrCache[c], nullptr);
        kept.marks[c] = std::exchange(sImageMarkCache[c], nullptr);
    }
    kept.initialized = std::exchange(sCacheInitialized, false);
    // Starting again at zero also allows 32 new reports of a missing image.
    kept.messages = std::exchange(sMsgCnt, 0);
    kept.selected = sSelectedPacketTrace.exchange(0);
    kept.inForce = sTePacketTraceSel.exchange(0);
    kept.lightingSource = sLightingSourceTraced.exchange(-1);
    kept.traceFO = sTeTraceFO.exchange(0);
    kept.listFO = sTeListFO.exchange(0);
    std::memcpy(kept.offScreen, sOffScreen, sizeof sOffScreen);
    std::memset(sOffScreen, 0, sizeof sOffScreen);
    return kept;
}

// Overwrites whatever was bound or requested since takeInstance(), without closing it. The
// pointers in kept must still be valid, as they are used as they stand.
void CTEPacketizer::putBackInstance(const Kept& kept) {
    for (int c = 0; c < kNumChannels; ++c) {
        sImagePtrCache[c] = kept.blocks[c];
        sImageMarkCache[c] = kept.marks[c];
    }
    sCacheInitialized = kept.initialized;
    sMsgCnt = kept.messages;
    sSelectedPacketTrace = kept.selected;
    sTePacketTraceSel = kept.inForce;
    sLightingSourceTraced = kept.lightingSource;
    sTeTraceFO = kept.traceFO;
    sTeListFO = kept.listFO;
    std::memcpy(sOffScreen, kept.offScreen, sizeof sOffScreen);
}

// Takes a packet channel, not a TE channel. Both halves give the start of the same block: 4 and 5
// both lead to cache entry 2. The result is null for a number past the last channel and for a
// channel not bound yet.
uint8_t* CTEPacketizer::packetImageAddrGet(unsigned short packetChannel) {
    return packetChannel / 2 < kNumChannels ? sImagePtrCache[packetChannel / 2] : nullptr;
}

// Only the low two bits count and the order is reversed: code 0 gives 3 and code 3 gives 0.
// composeDPMMessage() passes the whole video standard word, and its higher bits are ignored here.
CTEPacketizer::eRefType CTEPacketizer::getReferenceType(unsigned short lineRateCode) {
    static const eRefType kTypes[4] = {3, 2, 1, 0};
    return kTypes[lineRateCode & 3];
}

// Turns hue, saturation and brightness into signed Y, Cb, Cr through one of two shared mattes.
// Saturation and brightness are limited to 0..1; hue is only stopped from going below zero. Every
// colour in the packets comes through here.
void CTEPacketizer::bsh2yuv(YUVcomponents* out, eRefType ref, float brightness, float saturation,
                            float hue) {
    // Must span both setMatte() and getMatteComponentsWithoutOffset(); otherwise another thread
    // could set its own colour in between and this caller would read that one.
    CSyncLock guard(bsh2yuvMutex());
    sBsh2yuvLocks.fetch_add(1, std::memory_order_relaxed);
    // Written as a negated test so that a NaN hue, which fails every comparison, also becomes 0.
    if (!(hue >= 0.0f))
        hue = 0.0f;
    saturation = saturation < 0.0f ? 0.0f : (saturation > 1.0f ? 1.0f : saturation);
    brightness = brightness < 0.0f ? 0.0f : (brightness > 1.0f ? 1.0f : brightness);
    // Reference types 0 and 1 use the BT.601 matte, all others the BT.709 one. The cast is needed
    // because both arms of the conditional must share a type.
    CMatte& matte = ref > 1 || ref < 0 ? static_cast<CMatte&>(gMatte709) : gMatte601;
    matte.setMatte(hue, saturation, brightness, kMatteLimitDecRgb);
    unsigned short y = 0, cb = 0, cr = 0;
    matte.getMatteComponentsWithoutOffset(y, cb, cr);
    // The matte delivers unsigned shorts; the cast reads them as two's complement, so a chroma
    // value of 0xFF9C comes out as -100.
    out->Y = static_cast<int16_t>(y);
    out->Cb = static_cast<int16_t>(cb);
    out->Cr = static_cast<int16_t>(cr);
}

// ---- the block ------------------------------------------------------------

bool CTEPacketizer::composeDPMMessage(unsigned short teChannel, const CTELL& v,
                                      unsigned short videoStandard) {
    // Returns false, with nothing written, for a channel out of range or without a block. The
    // first case is silent, the second is reported.
    if (teChannel >= kNumChannels)
        return false;
    // The even packet channel of this TE channel, set this early because the report below prints
    // it.
    mCurChan = 2 * teChannel;
    uint8_t* block = sImagePtrCache[teChannel];
    if (!block) {
        if (sMsgCnt < 32) {
            ++sMsgCnt;
            reportLine(kReportError, "No image found for TE channel %d\n", mCurChan);
        }
        return false;
    }
    // A waiting request is taken up only when none is in force, and exchange(0) consumes it so
    // that it runs once. It then stays in force while other channels are composed, until its own
    // channel comes round.
    if (sTePacketTraceSel.load() == 0)
        sTePacketTraceSel = sSelectedPacketTrace.exchange(0);
    const eRefType ref = getReferenceType(videoStandard);
    for (int half = 0; half < 2; ++half) {
        const bool second = half == 1;
        // The halves repeat the same packet offsets, kSecondHalf bytes apart. The system and
        // utility packets exist once, at offsets from the start of the block.
        uint8_t* h = block + (second ? static_cast<unsigned>(kSecondHalf) : 0u);
        // The trace code reads mCurChan to decide what to print, so it must be set before any
        // builder of this half runs. TE channel 3 uses packet channels 6 and 7.
        mCurChan = 2 * teChannel + half;
        if (!second) {
            // Must come before the utility packet: tracing this one is what switches on the trace
            // of the next.
            buildSystemPacket(mCurChan, v, block + kSystem, videoStandard);
            buildUtilityPacket(mCurChan, block + kUtility);
        }
        buildTransformPacket(mCurChan, v, h + kTransform, second);
        // The second half carries the key's crop and, through its flag, the key's transform. The
        // shadow packet takes the key crop in both halves.
        buildCropPacket(mCurChan, second ? v.mKeyCrop : v.mCrop, h + kCrop);
        buildBorderPacket(mCurChan, v, ref, h + kBorder);
        buildShadowPacket(mCurChan, v, ref, h + kShadow);
        buildPicturePacket(mCurChan, v, h + kPicture);
        buildWarpsPacket(mCurChan, v, ref, h + kWarps);
        buildSplitsPacket(mCurChan, v, h + kSplits);
        buildFilterFxPacket(mCurChan, v, ref, h + kFilter, second);
        buildLightingFxPacket(mCurChan, v, ref, h + kLighting);
        buildRecursFxPacket(mCurChan, v, ref, h + kRecursive);
    }
    // Raised after the last packet. The release order means that a reader who sees the mark with
    // an acquire load also sees all the bytes written before it.
    if (std::atomic<bool>* written = sImageMarkCache[teChannel])
        written->store(true, std::memory_order_release);
    // Ends a request once both halves of its channel are done. An All request depends on this,
    // because traced() leaves it in force, and so does a request whose number matches no packet,
    // which would otherwise block later ones for good.
    const int sel = sTePacketTraceSel.load();
    if (sel != 0 && (sel / 100 == 2 * teChannel || sel / 100 == 2 * teChannel + 1))
        sTePacketTraceSel = 0;
    return true;
}

// ---- trace helpers --------------------------------------------------------

bool CTEPacketizer::tracing(int selector, bool alsoPrevious) const {
    // Splits the request into packet channel and packet kind: 205 is kind 5, the drop shadow, on
    // packet channel 2, which is the first half of TE channel 1. Zero means no request.
    const int sel = sTePacketTraceSel.load();
    if (sel == 0)
        return false;
    const int kind = sel % 100;
    if (kind != selector && kind != kTraceAll)
        return false;
    // alsoPrevious lets a packet answer for the channel one below as well. With request 499, most
    // packets print for channel 4 alone, while shadow and picture, which pass true, print again
    // for channel 5.
    return sel / 100 == mCurChan || (alsoPrevious && sel / 100 == mCurChan - 1);
}

// Called by a builder after printing, so that a request for one kind prints once. An All request
// must survive to reach the remaining packets.
void CTEPacketizer::traced() {
    if (sTePacketTraceSel.load() % 100 != kTraceAll)
        sTePacketTraceSel = 0;
}

// The caller holds traceLock(). Expects eight floats from p on: left, right, top, bottom, then the
// softness values in that order. The border and shadow packets have a control word first and so
// pass p + 4.
void CTEPacketizer::traceCropLines(std::FILE* out, const uint8_t* p) const {
    std::fprintf(out, " Left: %f  Right : %f     LSoft: %f  RSoft: %f\n", flt(p, 0), flt(p, 4),
                 flt(p, 16), flt(p, 20));
    std::fprintf(out, " Top : %f  Bottom: %f     TSoft: %f  BSoft: %f\n", flt(p, 8), flt(p, 12),
                 flt(p, 24), flt(p, 28));
}

// Waits for a running trace to finish before swapping, so the returned file is no longer being
// printed to. Null goes back to stdout. The result can be stdout itself, which a caller must tell
// apart before closing it.
std::FILE* CTEPacketizer::packetTraceOutputFILESet(std::FILE* file) {
    std::lock_guard<std::mutex> guard(traceLock());
    std::FILE* previous = traceFile();
    gPtOut = file;
    return previous;
}

const char* CTEPacketizer::packTraceHelpStrGet() {
    return " packet selectors for channel 0, add 100 for each following channel\n"
           "  1 - System       2 - XForm     3 - Crop        4 - Picture\n"
           "  5 - Drop Shadow  6 - Warp      7 - Splits      8 - FilterFx\n"
           "  9 - Lighting    10 - Border   11 - Recursive\n"
           " 99 - All\n";
}

// The mask keeps the index inside the table for any code; the two name functions after this one
// rely on the same thing.
const char* CTEPacketizer::fpsName(unsigned code) {
    static const char* const kNames[4] = {"29.94/30/59.94/60", "25/50", "23.94/24/48", "unknown"};
    return kNames[code & 3];
}
const char* CTEPacketizer::refTypeName(unsigned code) {
    static const char* const kNames[4] = {" 525", " 625", " 720", "1080"};
    return kNames[code & 3];
}
const char* CTEPacketizer::scanTypeName(unsigned code) {
    static const char* const kNames[4] = {"prog", "interlaced", "seg frame", "unknown"};
    return kNames[code & 3];
}
// The mode is a signed number read back from the packet, so it is range checked rather than
// masked: 5 or -1 gives "unknown", where a mask would pick an unrelated name.
const char* CTEPacketizer::interpTypeName(int mode) {
    static const char* const kNames[4] = {"adaptive", "frame", "field", "unknown"};
    return mode >= 0 && mode < 4 ? kNames[mode] : "unknown";
}

// Reads both states from the mode word just built, bit 16 for the current packet channel and bit
// 17 for the next. Takes the trace lock itself, so the caller must not hold it.
void CTEPacketizer::traceForceOffscreen(uint32_t mode) {
    const uint8_t v = (mode >> 16) & 1;
    const uint8_t k = (mode >> 17) & 1;
    // Keeps the index inside sOffScreen if the current channel is the last one.
    const int next = mCurChan + 1 < 2 * kNumChannels ? mCurChan + 1 : mCurChan;
    if (sTeTraceFO.load() != 0) {
        std::lock_guard<std::mutex> guard(traceLock());
        if (v != sOffScreen[mCurChan])
            std::fprintf(traceFile(), "chan %d now %sscreen\n", mCurChan, v ? "off" : "on");
        if (k != sOffScreen[next])
            std::fprintf(traceFile(), "chan %d now %sscreen\n", next, k ? "off" : "on");
    }
    // Recorded even while tracing is off, so that switching it on later reports real changes and
    // not a stale difference.
    sOffScreen[mCurChan] = v;
    sOffScreen[next] = k;
    // Counts composed messages, whichever channel they belong to: a start value of 3 prints the
    // state of the next three and then stops.
    if (sTeListFO.load() > 0) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::fprintf(traceFile(), "%2d V: %ld, K: %ld\n", mCurChan, static_cast<long>(v),
                     static_cast<long>(k));
        --sTeListFO;
    }
}

// ---- the packets ----------------------------------------------------------

unsigned CTEPacketizer::buildSystemPacket(unsigned short, const CTELL& v, uint8_t* p,
                                          unsigned short videoStandard) {
    // Crop and force-offscreen each drive two bits, one for video and one for key. Bits 30 and 31
    // are disable flags, hence the negation. With crop and shadow on and everything else at rest,
    // bits 4, 5 and 19 give 0x00080030. The freeze settings are masked, so a gFreezeVideo of 2
    // leaves bit 20 clear, whereas any nonzero gClearErrorReport sets bit 0.
    const uint32_t mode = bit(gClearErrorReport.load() != 0, 0) | bit(v.mAspect & 1, 3) |
                          bit(v.mCropEnable, 4) | bit(v.mCropEnable, 5) | bit(v.mFullRasterOn, 14) |
                          bit(v.mForceOffscreen, 16) | bit(v.mForceOffscreen, 17) |
                          bit(v.mShadowOn, 19) | bits(gFreezeVideo.load(), 1, 20) |
                          bits(gFreezeKey.load(), 1, 21) | bits(gFreezeDisplay.load(), 3, 22) |
                          bit(!xformsEnableGet(), 30) | bit(!hwUpdateEnableGet(), 31);
    putWord(p, 0, kSystemID);
    putWord(p, 4, kFormatVersion);
    putWord(p, 8, mode);
    putWord(p, 12, videoStandard);
    if (tracing(kTraceSystem, true)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::FILE* out = traceFile();
        // Takes fields out of the mode word as it was stored. The mask defaults to a single bit;
        // two-bit fields pass 3.
        auto b = [mode](unsigned n, unsigned mask = 1) -> long { return (mode >> n) & mask; };
        std::fprintf(out,
                     "(%d)System (control) packet: System ID: 0x%08lx Format Version: 0x%08lx\n",
                     mCurChan, lw(p, 0), lw(p, 4));
        std::fprintf(out, "  Mode: 0x%08lx\n", static_cast<long>(mode));
        std::fprintf(out, "  Full Raster En (14): 0x%02lx          Aspect Mode (3): 0x%02lx\n",
                     b(14), b(3));
        std::fprintf(out, "  V Crop En (4): 0x%02lx                K Crop En (5): 0x%02lx\n", b(4),
                     b(5));
        std::fprintf(out, "                                     VV or VK Mode (13): 0x%02lx\n",
                     b(13));
        std::fprintf(out,
                     "  V force offscreen (16): 0x%02lx       K force offscreen (17): 0x%02lx\n",
                     b(16), b(17));
        std::fprintf(out, "                                     Drop Shadow (19): 0x%02lx\n",
                     b(19));
        std::fprintf(out, "  V Freeze (20): 0x%02lx                K Freeze (21): 0x%02lx\n", b(20),
                     b(21));
        std::fprintf(out, "  Freeze Type (22): 0x%02lx\n", b(22, 3));
        std::fprintf(out, "  Ref Type (24): 0x%02lx (%s)         Scan Type (26): 0x%02lx (%s)\n",
                     b(24, 3), refTypeName(b(24, 3)), b(26, 3), scanTypeName(b(26, 3)));
        std::fprintf(out, "  FPS (28): 0x%02lx (%s)\n", b(28, 3), fpsName(b(28, 3)));
        std::fprintf(out, "  Xforms update dis (30): 0x%02lx       Hw update dis (31): 0x%02lx\n",
                     b(30), b(31));
        // Makes the utility packet, built right after this one, print too.
        sUtilityTraceEnable = true;
        traced();
    }
    // Runs for every message, traced or not, because it also keeps sOffScreen current. It stands
    // outside the block above, whose guard has been released by now; called inside it, it would
    // lock the same mutex twice.
    traceForceOffscreen(mode);
    // The builders return the length of their packet in bytes. composeDPMMessage() places packets
    // by fixed offsets and does not use it.
    return 16;
}

// A single word holding the timing selector as it is set. Its trace follows the flag left by the
// system packet, not a selector number.
unsigned CTEPacketizer::buildUtilityPacket(unsigned short, uint8_t* p) {
    putWord(p, 0, static_cast<uint32_t>(gSharcTimingMeasurementSelector.load()));
    if (sUtilityTraceEnable) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::fprintf(traceFile(), "(*)Utility packet:\n");
        std::fprintf(traceFile(), "  Timing Measurement Selector: %ld\n", li(p, 0));
        sUtilityTraceEnable = false;
    }
    return 4;
}

// Writes the 4x4 matrix row by row, except that the third row is replaced: only its third element
// is kept, and the others are derived from the fourth row divided by the perspective. The fade
// settings and a flag word follow.
unsigned CTEPacketizer::buildTransformPacket(unsigned short, const CTELL& v, uint8_t* p,
                                             bool secondHalf) {
    const double(&m)[4][4] = secondHalf ? v.mKeyTransform : v.mTransform;
    float e[16];
    // i / 4 is the row and i % 4 the column, so e[6] is m[1][2]. Everything below works on these
    // float copies.
    for (int i = 0; i < 16; ++i)
        e[i] = static_cast<float>(m[i / 4][i % 4]);
    // Avoids a division by zero. With perspective 0, an e[12] of 0 still gives 0, while an e[12]
    // of 2 gives about two million instead of infinity.
    const double d = v.mPerspValue == 0.0 ? static_cast<double>(kZeroPerspective) : v.mPerspValue;
    for (int i = 0; i < 8; ++i)
        putFloat(p, 4 * i, e[i]);
    // With e[12] = 2 and a perspective of 0.5 this stores 4.
    putFloat(p, 32, static_cast<float>(e[12] / d));
    putFloat(p, 36, static_cast<float>(e[13] / d));
    putFloat(p, 40, e[10]);
    // Measured from 1, so a matrix whose last element is 1 gives 0 here whatever the perspective.
    putFloat(p, 44, static_cast<float>((e[15] - 1.0f) / d));
    for (int i = 12; i < 16; ++i)
        putFloat(p, 4 * i, e[i]);
    // The true perspective, which may be 0, not the substitute used as the divisor.
    putFloat(p, 64, static_cast<float>(v.mPerspValue));
    putFloat(p, 68, gPerspDimFadeOffset.load());
    putFloat(p, 72, gPerspDimFadeGain.load());
    // Each half has its own freeze flag, whereas the fade and field dominance flags beside it are
    // common to both.
    const bool freeze = secondHalf ? v.mKeyFreeze : v.mVideoFreeze;
    const uint32_t flags = bit(gPerspDimFadeEnable.load(), 0) | bit(gPerspDimFadeSelect.load(), 1) |
                           bit(freeze, 4) | bit(gUpperFieldDominant.load(), 8);
    putWord(p, 76, flags);
    if (tracing(kTraceXForm, false)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::FILE* out = traceFile();
        std::fprintf(out, "(%d)XForm packet:\n", mCurChan);
        std::fprintf(out, " a: %f  b: %f  c: %f  d: %f\n", flt(p, 0), flt(p, 4), flt(p, 8),
                     flt(p, 12));
        std::fprintf(out, " e: %f  f: %f  g: %f  h: %f\n", flt(p, 16), flt(p, 20), flt(p, 24),
                     flt(p, 28));
        std::fprintf(out, " i: %f  j: %f  k: %f  l: %f\n", flt(p, 32), flt(p, 36), flt(p, 40),
                     flt(p, 44));
        std::fprintf(out, " m: %f  n: %f  o: %f  p: %f\n", flt(p, 48), flt(p, 52), flt(p, 56),
                     flt(p, 60));
        std::fprintf(out, " dim/fade offset: %f  gain  : %f   persp: %f\n", flt(p, 68), flt(p, 72),
                     flt(p, 64));
        std::fprintf(out, " dim/fade enable: %ld  select: %ld\n", static_cast<long>(flags & 1),
                     static_cast<long>((flags >> 1) & 1));
        std::fprintf(out, " simple freeze %sabled, %ser field dominant for segmented frame\n",
                     flags & 0x10 ? "en" : "dis", flags & 0x100 ? "upp" : "low");
        traced();
    }
    return 80;
}

// Eight floats and a flag word. composeDPMMessage() chooses between video and key crop, so the
// builder treats both alike.
unsigned CTEPacketizer::buildCropPacket(unsigned short, const CCrop& c, uint8_t* p) {
    putFloat(p, 0, c.mLeft);
    putFloat(p, 4, c.mRight);
    putFloat(p, 8, c.mTop);
    putFloat(p, 12, c.mBottom);
    putFloat(p, 16, c.mLeftSoft);
    putFloat(p, 20, c.mRightSoft);
    putFloat(p, 24, c.mTopSoft);
    putFloat(p, 28, c.mBottomSoft);
    // Bits 1 and 2 mean the same in the control word of the shadow packet, which also uses bit 0.
    // Here bit 0 stays clear.
    putWord(p, 32, bit(gCropCornerRound.load(), 1) | bit(gCropEdgeSoftnessLinear.load(), 2));
    if (tracing(kTraceCrop, false)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::fprintf(traceFile(), "(%d)Crop packet:\n", mCurChan);
        traceCropLines(traceFile(), p);
        traced();
    }
    return 36;
}

// The edges and softness values follow the control word in the order of the crop packet, which is
// why traceCropLines() can print them.
unsigned CTEPacketizer::buildBorderPacket(unsigned short, const CTELL& v, eRefType ref,
                                          uint8_t* p) {
    // The cast limits the mode to 16 bits, so a negative value does not fill the upper half of the
    // word: -1 is stored as 0x0000FFFF.
    putWord(p, 0, static_cast<uint16_t>(v.mBorderMode));
    putFloat(p, 4, v.mBorderLeft);
    putFloat(p, 8, v.mBorderRight);
    putFloat(p, 12, v.mBorderTop);
    putFloat(p, 16, v.mBorderBottom);
    putFloat(p, 20, v.mBorderSoftLeft);
    putFloat(p, 24, v.mBorderSoftRight);
    putFloat(p, 28, v.mBorderSoftTop);
    putFloat(p, 32, v.mBorderSoftBottom);
    putColour(p, 36, ref, v.mBorderBright, v.mBorderSat, v.mBorderHue);
    putFloat(p, 48, v.mBorderOpacity);
    if (tracing(kTraceBorder, false)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::FILE* out = traceFile();
        std::fprintf(out, "(%d)Border packet:   Control: 0x%08lx\n", mCurChan, lw(p, 0));
        traceCropLines(out, p + 4);
        std::fprintf(out, "Matte Y: %f, Cb: %f, Cr: %f\n", flt(p, 36), flt(p, 40), flt(p, 44));
        traced();
    }
    return 52;
}

// Describes the shadow with the key's crop in either half. The on flag in bit 0 repeats bit 19 of
// the system packet's mode word, both taken from mShadowOn.
unsigned CTEPacketizer::buildShadowPacket(unsigned short, const CTELL& v, eRefType ref,
                                          uint8_t* p) {
    putWord(p, 0,
            bit(v.mShadowOn, 0) | bit(gCropCornerRound.load(), 1) |
                bit(gCropEdgeSoftnessLinear.load(), 2));
    const CCrop& c = v.mKeyCrop;
    putFloat(p, 4, c.mLeft);
    putFloat(p, 8, c.mRight);
    putFloat(p, 12, c.mTop);
    putFloat(p, 16, c.mBottom);
    putFloat(p, 20, c.mLeftSoft);
    putFloat(p, 24, c.mRightSoft);
    putFloat(p, 28, c.mTopSoft);
    putFloat(p, 32, c.mBottomSoft);
    putFloat(p, 36, v.mShadowOpacity);
    putColour(p, 40, ref, v.mShadowBright, v.mShadowSat, v.mShadowHue);
    if (tracing(kTraceShadow, true)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::FILE* out = traceFile();
        std::fprintf(out, "(%d)Shadow packet:   Control: 0x%08lx\n", mCurChan, lw(p, 0));
        traceCropLines(out, p + 4);
        std::fprintf(out, " Y: %f  Cb: %f  Cr: %f Opacity: %f\n", flt(p, 40), flt(p, 44),
                     flt(p, 48), flt(p, 36));
        traced();
    }
    return 52;
}

unsigned CTEPacketizer::buildPicturePacket(unsigned short packetChannel, const CTELL& v,
                                           uint8_t* p) {
    // Even packet channels take the luminance settings, odd ones the key settings. This goes by
    // the argument and not by mCurChan, so the caller has to pass the packet channel, not the TE
    // channel.
    const bool first = (packetChannel & 1) == 0;
    putInt(p, 0, first ? v.mLumInterpMode : v.mKeyInterpMode);
    putFloat(p, 4, first ? v.mLumFieldThreshold : v.mKeyFieldThreshold);
    putFloat(p, 8, first ? v.mLumFrameThreshold : v.mKeyFrameThreshold);
    if (tracing(kTracePicture, true)) {
        std::lock_guard<std::mutex> guard(traceLock());
        const int mode = static_cast<int>(li(p, 0));
        std::fprintf(traceFile(), "(%d)Picture packet:  Interp mode: %s (%d)\n", mCurChan,
                     interpTypeName(mode), mode);
        std::fprintf(traceFile(), "  Field Threshold: %f  Frame Threshold: %f\n", flt(p, 4),
                     flt(p, 8));
        traced();
    }
    return 12;
}

// The first word is the warp type, and it decides the meaning of the rest: the same offset holds a
// different value in another type. Words that the chosen type does not use are not cleared and
// keep what an earlier message left, so the packet must be read by its type. The length is 52
// bytes whatever the type.
unsigned CTEPacketizer::buildWarpsPacket(unsigned short, const CTELL& v, eRefType ref, uint8_t* p) {
    const CTEWarpBlock& w = v.mWarps;
    putInt(p, 0, w.mWarpType);
    const bool trace = tracing(kTraceWarp, false);
    // Deferred so that an ordinary message never waits for the trace. When tracing, a single lock
    // covers the whole switch, so other traces cannot print between the lines of this one.
    std::unique_lock<std::mutex> guard(traceLock(), std::defer_lock);
    if (trace)
        guard.lock();
    std::FILE* out = traceFile();
    switch (w.mWarpType) {
        case 1:
        case 2: {
            putFloat(p, 4, w.mPageRadius);
            putFloat(p, 8, w.mPageAngle);
            putFloat(p, 12, w.mPageOffset);
            putFloat(p, 16, w.mWarpBaseOpacity);
            putFloat(p, 20, w.mWarpFoldOpacity);
            // The back colour is stored as integers here, unlike the other packets' colours, and
            // the trace reads it back with li() to match.
            putColour(p, 24, ref, w.mPageBackBright, w.mPageBackSat, w.mPageBackHue, true);
            putFloat(p, 36, w.mPageSplitAxisPosH);
            putFloat(p, 40, w.mPageSplitAxisPosV);
            // Direction 0 sets bit 0 and any other direction clears it. The slides value takes two
            // bits, 4 and 5.
            putWord(p, 44,
                    bit(w.mPageDirection == 0, 0) | bit(w.mPageSplitAxisHor, 1) |
                        bit(w.mPageSplitAxisVert, 2) | bit(w.mPageBackIsMatte, 3) |
                        bits(w.mPageTurnShowSlides, 3, 4));
            if (trace) {
                std::fprintf(out, "(%d)Page turn/roll packet:\n", mCurChan);
                std::fprintf(out, " Mode: 0x%lx\n", lw(p, 44));
                std::fprintf(out, " Radius      : %f     Angle       : %f     Offset: %f\n",
                             flt(p, 4), flt(p, 8), flt(p, 12));
                std::fprintf(out, " Base Opacity: %f     Fold Opacity: %f\n", flt(p, 16),
                             flt(p, 20));
                std::fprintf(out, " Back Y      : 0x%lx  Back Cb     : 0x%lx  Back Cr 0x%lx\n",
                             li(p, 24), li(p, 28), li(p, 32));
                std::fprintf(out, " Hor axis    : %f     Vert axis   : %f\n", flt(p, 36),
                             flt(p, 40));
            }
            break;
        }
        case 3:
        case 4: {
            putFloat(p, 4, w.mModAngle);
            putFloat(p, 8, w.mModHorAmp);
            putFloat(p, 12, w.mModHorFreq);
            putFloat(p, 16, w.mModSizeCenterX);
            putFloat(p, 20, w.mModHorPhase);
            putFloat(p, 24, w.mModHorPhaseSpeed);
            putFloat(p, 28, w.mModVertAmp);
            putFloat(p, 32, w.mModVertFreq);
            putFloat(p, 36, w.mModSizeCenterY);
            putFloat(p, 40, w.mModVertPhase);
            putFloat(p, 44, w.mModVertPhaseSpeed);
            // The horizontal fields fill bits 0 to 12 and the vertical ones start at 13. The phase
            // bits are set when the phase is not locked. An unlocked phase, pattern 3 and a limit
            // of 5 cycles give 0x1 + 0x6 + 0x20 + 0x140 = 0x167 for the horizontal part. Vertical
            // mode 2 sets bit 18 and mode 1 sets bit 19; both stay clear when vertical follows
            // horizontal.
            putWord(p, 48,
                    bit(w.mModHorPhaseLocked == 0, 0) | bits(w.mModHorPattern, 7, 1) |
                        bit(w.mModHorPatternPlusOnly, 4) | bit(w.mModHorCycleLimitEnable, 5) |
                        bits(w.mModHorCycleCount, 0x7F, 6) | bit(w.mModVertPhaseLocked == 0, 13) |
                        bits(w.mModVertPattern, 7, 14) | bit(w.mModVertPatternPlusOnly, 17) |
                        bit(!w.mModVertModeFollowHor && w.mModVertMode == 2, 18) |
                        bit(!w.mModVertModeFollowHor && w.mModVertMode == 1, 19) |
                        bit(w.mModVertCycleLimitEnable, 20) | bits(w.mModVertCycleCount, 0x7F, 21));
            if (trace) {
                std::fprintf(out, "(%d)Pos/Size Mod packet (0x%lx):\n", mCurChan, li(p, 0));
                std::fprintf(out, " Control: 0x%lx    Angle     : %f\n", lw(p, 48), flt(p, 4));
                std::fprintf(out, " Hor Amp   : %f   Hor Freq  : %f   Hor Size Mod Center: %f\n",
                             flt(p, 8), flt(p, 12), flt(p, 16));
                std::fprintf(out, " Hor Phase : %f   Hor Speed : %f\n", flt(p, 20), flt(p, 24));
                std::fprintf(out, " Vert Amp  : %f   Vert Freq : %f   Vert Size Mod Center: %f\n",
                             flt(p, 28), flt(p, 32), flt(p, 36));
                std::fprintf(out, " Vert Phase: %f   Vert Speed: %f\n", flt(p, 40), flt(p, 44));
            }
            break;
        }
        case 5: {
            putFloat(p, 4, w.mRippleAmp);
            putFloat(p, 8, w.mRippleFreq);
            putFloat(p, 12, w.mRipplePhase);
            putFloat(p, 16, w.mRipplePhaseSpeed);
            putFloat(p, 20, w.mRipplePosHor);
            putFloat(p, 24, w.mRipplePosVert);
            putFloat(p, 28, w.mRipplePosAngle);
            putFloat(p, 32, w.mRipplePosAspect);
            // The same layout as the horizontal part of the modulation control word, with the
            // cycle count in bits 6 to 12.
            putWord(p, 36,
                    bit(w.mRipplePhaseLocked == 0, 0) | bits(w.mRipplePattern, 7, 1) |
                        bit(w.mRipplePatternPlusOnly, 4) | bit(w.mRippleCycleLimitEnable, 5) |
                        bits(w.mRippleCycleCount, 0x7F, 6));
            if (trace) {
                std::fprintf(out, "(%d)Ripple packet:\n", mCurChan);
                std::fprintf(out, " Mode: 0x%lx\n", lw(p, 36));
                std::fprintf(out, " Amp  : %f    Freq  : %f    Phase: %f    Speed: %f\n", flt(p, 4),
                             flt(p, 8), flt(p, 12), flt(p, 16));
                std::fprintf(out, " Pos H: %f    Pos Y : %f\n", flt(p, 20), flt(p, 24));
                std::fprintf(out, " Angle: %f    Aspect: %f\n", flt(p, 28), flt(p, 32));
            }
            break;
        }
        case 6: {
            putFloat(p, 4, w.mSlitsAmp);
            putFloat(p, 8, w.mSlitsFreq);
            putFloat(p, 12, w.mSlitsPhase);
            putFloat(p, 16, w.mSlitsPhaseSpeed);
            putFloat(p, 20, w.mSlitsPosOffset);
            putFloat(p, 24, w.mSlitsPosSlitAngle);
            putFloat(p, 28, w.mSlitsModHor);
            putFloat(p, 32, w.mSlitsNumOfSlits);
            putFloat(p, 36, w.mSlitsWidthRandomness);
            // Bits 0 to 12 are laid out as for the ripple. Bit 13 is the one part that comes from
            // a global setting instead of the message.
            putWord(p, 40,
                    bit(w.mSlitsPhaseLocked == 0, 0) | bits(w.mSlitsPattern, 7, 1) |
                        bit(w.mSlitsPatternPlusOnly, 4) | bit(w.mSlitsCycleLimitEnable, 5) |
                        bits(w.mSlitsCycleCount, 0x7F, 6) | bit(gSlitsFlagState.load(), 13));
            if (trace) {
                std::fprintf(out, "(%d)Slits packet:\n", mCurChan);
                std::fprintf(out, " Mode: 0x%lx\n", lw(p, 40));
                std::fprintf(out, " Amp   : %f  Freq      : %f  Phase    : %f  Speed: %f\n",
                             flt(p, 4), flt(p, 8), flt(p, 12), flt(p, 16));
                std::fprintf(out, " Offset: %f  Angle     : %f  SlitPhase: %f\n", flt(p, 20),
                             flt(p, 24), flt(p, 28));
                std::fprintf(out, " Num   : %f  Randomness: %f\n", flt(p, 32), flt(p, 36));
            }
            break;
        }
        // The one numbered type without a control word; its six floats are all there is.
        case 7: {
            putFloat(p, 4, w.mSphereHorWrap);
            putFloat(p, 8, w.mSphereVertWrap);
            putFloat(p, 12, w.mSphereSize);
            putFloat(p, 16, w.mSphereAspect);
            putFloat(p, 20, w.mSpherePositionHor);
            putFloat(p, 24, w.mSpherePositionVert);
            if (trace) {
                std::fprintf(out, "(%d)Sphere packet:\n", mCurChan);
                std::fprintf(out, " Hor Wrap : %f  Hor Pos : %f\n", flt(p, 4), flt(p, 20));
                std::fprintf(out, " Vert Wrap: %f  Vert Pos: %f\n", flt(p, 8), flt(p, 24));
                std::fprintf(out, " Size     : %f  Aspect  : %f\n", flt(p, 12), flt(p, 16));
            }
            break;
        }
        // Covers 0 and any unlisted type, with the type word stored unchanged. The two opacities
        // go to the same offsets as in the page types, so they hold whether or not a page effect
        // is on.
        default:
            putFloat(p, 16, w.mWarpBaseOpacity);
            putFloat(p, 20, w.mWarpFoldOpacity);
            if (trace) {
                std::fprintf(out, "Warps off (0x%lx)\n", li(p, 0));
                std::fprintf(out, " Base Opacity: %f  Fold Opacity: %f\n", flt(p, 16), flt(p, 20));
            }
            break;
    }
    if (trace)
        traced();
    return 52;
}

// Six positions, then a flag word. Any nonzero mode counts as on in bit 0: with the left and top
// mirrors added, the word is 0x1 + 0x4 + 0x10 = 0x15.
unsigned CTEPacketizer::buildSplitsPacket(unsigned short, const CTELL& v, uint8_t* p) {
    putFloat(p, 0, v.mSplitsLeftSep);
    putFloat(p, 4, v.mSplitsRightSep);
    putFloat(p, 8, v.mSplitsTopSep);
    putFloat(p, 12, v.mSplitsBottomSep);
    putFloat(p, 16, v.mSplitsHorAxis);
    putFloat(p, 20, v.mSplitsVertAxis);
    putWord(p, 24,
            bit(v.mSplitsMode != 0, 0) | bit(v.mSplitsDoubleImage, 1) |
                bit(v.mSplitsMirrorLeft, 2) | bit(v.mSplitsMirrorRight, 3) |
                bit(v.mSplitsMirrorTop, 4) | bit(v.mSplitsMirrorBottom, 5));
    if (tracing(kTraceSplits, false)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::FILE* out = traceFile();
        std::fprintf(out, "(%d)Splits packet:\n", mCurChan);
        std::fprintf(out, " Mode: 0x%lx\n", lw(p, 24));
        std::fprintf(out, " Left sep: %f    Right sep : %f\n", flt(p, 0), flt(p, 4));
        std::fprintf(out, " Top sep : %f    Bottom sep: %f\n", flt(p, 8), flt(p, 12));
        std::fprintf(out, " Hor axis: %f    Vert axis : %f\n", flt(p, 16), flt(p, 20));
        traced();
    }
    return 28;
}

// Both halves carry the same glow, mask and mix values. They differ in the second set of defocus
// switches and its amount, which the second half takes from the shadow softness.
unsigned CTEPacketizer::buildFilterFxPacket(unsigned short, const CTELL& v, eRefType ref,
                                            uint8_t* p, bool secondHalf) {
    // Softness has no switch of its own, so any value other than exactly zero turns it on.
    const bool dsSoft = v.mShadowSoftness != 0.0f;
    // Filter switches 3 to 7: the five switches stored just before the
    // non-additive-mix values.
    const uint32_t mode =
        bits(static_cast<uint16_t>(v.mGlowMode), 3, 0) | bit(v.mLumDefocusOn, 4) |
        bit(v.mChromaDefocusOn, 5) | bit(secondHalf ? dsSoft : v.mLumDefocusOn, 6) |
        bit(secondHalf ? dsSoft : v.mChromaDefocusOn, 7) | bit(v.mDefocusMaskOn, 10) |
        bit(v.mDefocusMaskInvert, 11) | bit(v.mDefocusModeOn, 12) | bit(v.mDefocusModeThree, 13) |
        bit(v.mNamMatteOn, 14) | bit(gSeparateDSSoftness.load(), 16);
    // For example, in the second half, with luma defocus on, chroma defocus off, a softness of 0.2
    // and gSeparateDSSoftness set, bits 4, 6, 7 and 16 give 0x100D0. The first half with the same
    // values has bits 4, 6 and 16, giving 0x10050.
    putWord(p, 0, mode);
    putFloat(p, 4, v.mGlowWidth);
    putFloat(p, 8, v.mGlowSoftness);
    putFloat(p, 12, v.mGlowAspect);
    putFloat(p, 16, v.mGlowOpacity);
    putColour(p, 20, ref, v.mGlowBright, v.mGlowSat, v.mGlowHue);
    putFloat(p, 32, v.mLumDefocusAmount);
    putFloat(p, 36, v.mLumDefocusAspect);
    // Has to agree with mode bits 6 and 7, which switch to the shadow softness in the same half.
    // The aspect stored after it is the luma one in both halves.
    putFloat(p, 40, secondHalf ? v.mShadowSoftness : v.mLumDefocusAmount);
    putFloat(p, 44, v.mLumDefocusAspect);
    putFloat(p, 48, v.mNamRatio);
    putColour(p, 52, ref, v.mNamBright, v.mNamSat, v.mNamHue);
    if (tracing(kTraceFilter, false)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::FILE* out = traceFile();
        std::fprintf(out, "(%d)Filter Effects packet:\n", mCurChan);
        std::fprintf(out, " Mode: 0x%lx\n", lw(p, 0));
        std::fprintf(out, " Width: %f Softness: %f Aspect: %f Opacity: %f\n", flt(p, 4), flt(p, 8),
                     flt(p, 12), flt(p, 16));
        std::fprintf(out, " Luma Amount  : %f, Luma Aspect  : %f\n", flt(p, 32), flt(p, 36));
        std::fprintf(out, " Chroma Amount: %f, Chroma Aspect: %f\n", flt(p, 40), flt(p, 44));
        std::fprintf(out, " Glow Matte Y: %f, Cb: %f, Cr: %f\n", flt(p, 20), flt(p, 24),
                     flt(p, 28));
        std::fprintf(out, " NAM  Matte Y: %f, Cb: %f, Cr: %f, Ratio: %f\n", flt(p, 52), flt(p, 56),
                     flt(p, 60), flt(p, 48));
        traced();
    }
    return 64;
}

// A 28-byte head with the eye position and the shadow colour, followed by one 72-byte record for
// each light.
unsigned CTEPacketizer::buildLightingFxPacket(unsigned short, const CTELL& v, eRefType ref,
                                              uint8_t* p) {
    putWord(p, 0, 4);
    putFloat(p, 4, static_cast<float>(v.mEyeX));
    putFloat(p, 8, static_cast<float>(v.mEyeY));
    putFloat(p, 12, v.mLightShadowIntensity);
    putColour(p, 16, ref, v.mLightShadowBright, v.mLightShadowSat, v.mLightShadowHue);
    for (int s = 0; s < CTELL::kNumLights; ++s) {
        const CTELLight& l = v.mLights[s];
        // The records start at 28, 100, 172 and 244. The fourth ends at 316, the length returned
        // below, so a change to kNumLights or to the record size has to be carried into that
        // number and into the space set aside in the block.
        uint8_t* r = p + 28 + 72 * s;
        // The packet numbers the types differently: 2 and 3 change places, 1 stays, and anything
        // else becomes 0. Type 2 with a separate halo gives 3 + 0x10 = 0x13.
        const uint32_t type = l.mType == 1 ? 1 : l.mType == 2 ? 3 : l.mType == 3 ? 2 : 0;
        putWord(r, 0, type | bit(l.mSeparateSpotHalo, 4));
        putFloat(r, 4, l.mPosX);
        putFloat(r, 8, l.mPosY);
        putFloat(r, 12, l.mPosZ);
        putFloat(r, 16, l.mDirX);
        putFloat(r, 20, l.mDirY);
        putFloat(r, 24, l.mDirZ);
        putFloat(r, 28, l.mIntensity);
        putFloat(r, 32, l.mGloss);
        putFloat(r, 36, l.mFlareIntensity);
        putFloat(r, 40, l.mFlareSoftness);
        putFloat(r, 44, l.mFlareGlare);
        // The highlight colour fills bytes 48 to 59 of the record and the flare colour 60 to 71,
        // its last.
        putColour(r, 48, ref, l.mHighlightBright, l.mHighlightSat, l.mHighlightHue);
        putColour(r, 60, ref, l.mFlareBright, l.mFlareSat, l.mFlareHue);
    }
    if (tracing(kTraceLighting, false)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::FILE* out = traceFile();
        std::fprintf(out, "(%d)Lighting Effects packet:\n", mCurChan);
        std::fprintf(out, " Control: 0x%lx\n", lw(p, 0));
        std::fprintf(out, " Eye XPos: %f  YPos: %f\n", flt(p, 4), flt(p, 8));
        std::fprintf(out, " Shadow Intensity: %f\n", flt(p, 12));
        std::fprintf(out, " Shadow Matte Y: %f, Cb: %f, Cr: %f\n", flt(p, 16), flt(p, 20),
                     flt(p, 24));
        const int only = sLightingSourceTraced.load();
        for (int s = 0; s < CTELL::kNumLights; ++s) {
            if (only != -1 && only != s)
                continue;
            // Needed for the hue, saturation and brightness lines: the packet holds only the
            // converted colour, so those are printed from the message.
            const CTELLight& l = v.mLights[s];
            const uint8_t* r = p + 28 + 72 * s;
            std::fprintf(out, " Source %d  Position x : %f  y: %f  z: %f    Control 0x%lx\n", s,
                         flt(r, 4), flt(r, 8), flt(r, 12), lw(r, 0));
            std::fprintf(out, "           Direction x: %f  y: %f  z: %f\n", flt(r, 16), flt(r, 20),
                         flt(r, 24));
            std::fprintf(out, "           Intensity: %f  Gloss: %f    Sep Halo: %s\n", flt(r, 28),
                         flt(r, 32), word(r, 0) & 0x10 ? "true" : "false");
            std::fprintf(out, "           Flare Intensity: %f  Softness: %f  Glare:  %f\n",
                         flt(r, 36), flt(r, 40), flt(r, 44));
            std::fprintf(out, "           Highlight Matte Y: %f, Cb: %f, Cr: %f\n", flt(r, 48),
                         flt(r, 52), flt(r, 56));
            std::fprintf(out, "           Highlight Matte H: %f,  S: %f,  B: %f\n", l.mHighlightHue,
                         l.mHighlightSat, l.mHighlightBright);
            std::fprintf(out, "           Flare     Matte Y: %f, Cb: %f, Cr: %f\n", flt(r, 60),
                         flt(r, 64), flt(r, 68));
            std::fprintf(out, "           Flare     Matte H: %f,  S: %f,  B: %f\n", l.mFlareHue,
                         l.mFlareSat, l.mFlareBright);
        }
        traced();
    }
    return 316;
}

// Packs the mode choices into one control word, then the decay, strobe and wind values and the
// trail colour. The choices are recoded on the way, so the numbers in the word are not those of
// the message.
unsigned CTEPacketizer::buildRecursFxPacket(unsigned short, const CTELL& v, eRefType ref,
                                            uint8_t* p) {
    static const uint32_t kTypes[5] = {0, 1, 4, 2, 3};
    // The range test protects the table lookup; a mode outside 0 to 4 is sent as 0. Mode 2 becomes
    // 4, 3 becomes 2 and 4 becomes 3.
    const uint32_t type = v.mRecursMode >= 0 && v.mRecursMode <= 4 ? kTypes[v.mRecursMode] : 0;
    const int16_t sel2 = v.mRecursStrobeMode;
    // The type needs bits 0 to 2, as its largest value is 4. Strobe type 1 sets bit 4 and type 2
    // sets bit 10, while the strobe mode goes into bits 6 and 7, with anything but 1 or 2 sent as
    // 0. Recursive mode 2 with the loop on, strobe type 1 and strobe mode 2 gives 0x4 + 0x8 + 0x10
    // + 0x80 = 0x9C.
    const uint32_t mode = type | bit(v.mRecursLoopOn, 3) | bit(v.mRecursStrobeType == 1, 4) |
                          (sel2 == 1   ? 1u << 6
                           : sel2 == 2 ? 2u << 6
                                       : 0u) |
                          bit(v.mRecursStrobeType == 2, 10) | bit(v.mRecursKeyframeResetOn, 11) |
                          bit(v.mRecursForceStrobeOn, 12) | bit(v.mRecursShowPictureOn, 13) |
                          bit(v.mRecursMatteMode == 1 || v.mRecursMatteMode == 2, 14);
    putWord(p, 0, mode);
    putFloat(p, 4, v.mRecursPictureDecay);
    putFloat(p, 8, v.mRecursStarDecay);
    putFloat(p, 12, v.mRecursBlur);
    // The uint16_t step puts the value in 0 to 65535 before it becomes a float, so -1 is sent as
    // 65535.0.
    putFloat(p, 16, static_cast<float>(static_cast<uint16_t>(v.mRecursPeriod)));
    putFloat(p, 20, v.mRecursOnTime);
    // The direction counts in whole turns and is sent in degrees.
    const float turn = static_cast<float>(v.mRecursWindDirection * 360.0);
    // Drops complete turns: 1.25 is 450 degrees and is sent as 90. fmod keeps the sign, so -0.25
    // is sent as -90, not 270.
    putFloat(p, 24, static_cast<float>(std::fmod(static_cast<double>(turn), 360.0)));
    putFloat(p, 28, v.mRecursWindSpeed);
    putColour(p, 32, ref, v.mRecursMatteBright, v.mRecursMatteSat, v.mRecursMatteHue);
    if (tracing(kTraceRecursive, false)) {
        std::lock_guard<std::mutex> guard(traceLock());
        std::FILE* out = traceFile();
        std::fprintf(out, "(%d)Recursive Effects packet:\n", mCurChan);
        std::fprintf(out, " Mode: 0x%lx\n", lw(p, 0));
        std::fprintf(out, " Decay Amount: %f Startrail Amount: %f\n", flt(p, 4), flt(p, 8));
        std::fprintf(out, " Blur   : %f\n", flt(p, 12));
        std::fprintf(out, " Strobe Period  : %f, Duty Cycle  : %f\n", flt(p, 16), flt(p, 20));
        std::fprintf(out, " Wind Direction: %f, Speed: %f\n", flt(p, 24), flt(p, 28));
        std::fprintf(out, " Trail Matte Y: %f, Cb: %f, Cr: %f\n", flt(p, 32), flt(p, 36),
                     flt(p, 40));
        traced();
    }
    return 44;
}
