// Packs one transform-engine channel's low-level record into its 1492-byte
// block of the M/E's dual-port RAM image, packet by packet, every field:
// the first half (packet channel 2c) from the first transform and crop, the
// second half (2c + 1) from the drop-shadow transform and crop; system and
// utility packets serve both. Words are 32-bit little-endian, written byte
// by byte in place. The packet trace prints chosen packets as they are
// built; all switches and the trace state are module-wide.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "frame/api/vorquillaHAL/TELL.h"
#include "runtime/FreshInstanceScope.h"

// The colour of a packet: 16-bit components.
struct YUVcomponents {
    int16_t Y = 0;
    int16_t Cb = 0;
    int16_t Cr = 0;
};

class CTEPacketizer {
public:
    static constexpr int kNumChannels = 16;
    static constexpr unsigned kBlockSize = 1492;
    static constexpr uint32_t kSystemID = 0x68536f74;
    static constexpr uint32_t kFormatVersion = 3;

    // Packet offsets in the block; the second half's follow kSecondHalf.
    enum eOffset : unsigned {
        kSystem = 0,
        kTransform = 16,
        kCrop = 96,
        kBorder = 132,
        kShadow = 184,
        kPicture = 236,
        kWarps = 248,
        kSplits = 300,
        kFilter = 328,
        kLighting = 392,
        kRecursive = 708,
        kSecondHalf = 736,
        kUtility = 1488,
    };
    // Trace selectors (packet channel × 100 + selector).
    enum eTraceSelector : int {
        kTraceSystem = 1,
        kTraceXForm = 2,
        kTraceCrop = 3,
        kTracePicture = 4,
        kTraceShadow = 5,
        kTraceWarp = 6,
        kTraceSplits = 7,
        kTraceFilter = 8,
        kTraceLighting = 9,
        kTraceBorder = 10,
        kTraceRecursive = 11,
        kTraceAll = 99,
    };
    // eRefType codes of the colour conversion (0 525 ... 3 1080).
    typedef int eRefType;

    CTEPacketizer() = default;

    // Looks up the block of every channel whose image is bound and not yet
    // found; the frame calls it once, when its images exist.
    static void open();
    // The block of TE channel packetChannel / 2; null when none.
    static uint8_t* packetImageAddrGet(unsigned short packetChannel);
    // For tests that make the M/E images in a registry of their own: the
    // blocks are looked up afresh and the packet trace starts with nothing
    // selected while the scope lasts; then both are back as they were.
    using ScopedFreshState = FreshInstanceScope<CTEPacketizer>;

    // Builds the whole block of a TE channel 0 to 15. False (nothing
    // written) for a channel outside them or without a block.
    bool composeDPMMessage(unsigned short teChannel, const CTELL& values,
                           unsigned short videoStandard);

    // The builders: each fills its packet at p and returns its size.
    unsigned buildSystemPacket(unsigned short packetChannel, const CTELL&, uint8_t* p,
                               unsigned short videoStandard);
    unsigned buildUtilityPacket(unsigned short packetChannel, uint8_t* p);
    unsigned buildTransformPacket(unsigned short packetChannel, const CTELL&, uint8_t* p,
                                  bool secondHalf);
    unsigned buildCropPacket(unsigned short packetChannel, const CCrop&, uint8_t* p);
    unsigned buildBorderPacket(unsigned short packetChannel, const CTELL&, eRefType, uint8_t* p);
    unsigned buildShadowPacket(unsigned short packetChannel, const CTELL&, eRefType, uint8_t* p);
    unsigned buildPicturePacket(unsigned short packetChannel, const CTELL&, uint8_t* p);
    unsigned buildWarpsPacket(unsigned short packetChannel, const CTELL&, eRefType, uint8_t* p);
    unsigned buildSplitsPacket(unsigned short packetChannel, const CTELL&, uint8_t* p);
    unsigned buildFilterFxPacket(unsigned short packetChannel, const CTELL&, eRefType, uint8_t* p,
                                 bool secondHalf);
    unsigned buildLightingFxPacket(unsigned short packetChannel, const CTELL&, eRefType,
                                   uint8_t* p);
    unsigned buildRecursFxPacket(unsigned short packetChannel, const CTELL&, eRefType, uint8_t* p);

    // From the low two bits of a line-rate code: 0 → 3 (1080) ... 3 → 0 (525).
    static eRefType getReferenceType(unsigned short lineRateCode);
    static bool xformsEnableGet() { return sDisableXForms.load() == 0; }
    static void xformsEnableSet(bool on) { sDisableXForms = on ? 0 : 1; }
    static bool hwUpdateEnableGet() { return sDisableTEHwUpdates.load() == 0; }
    static void hwUpdateEnableSet(bool on) { sDisableTEHwUpdates = on ? 0 : 1; }

    // Colour conversion under "bsh2yuvMutex"; lockRoundTrips counts them.
    static void bsh2yuv(YUVcomponents* out, eRefType ref, float brightness, float saturation,
                        float hue);
    static unsigned long bsh2yuvLockRoundTrips() { return sBsh2yuvLocks.load(); }

    // ---- packet trace -----------------------------------------------------
    static int packTraceSelGet() { return sSelectedPacketTrace.load(); }
    static void packTraceSelSet(int selection) { sSelectedPacketTrace = selection; }
    // The selection in force; 0 none.
    static int packTraceSelInForce() { return sTePacketTraceSel.load(); }
    // Both the pending selection and the one in force are gone.
    static bool packTraceConsumed() {
        return sSelectedPacketTrace.load() == 0 && sTePacketTraceSel.load() == 0;
    }
    static const char* packTraceHelpStrGet();
    // Swaps the trace output (null: standard output) and returns the
    // previous one. It waits for a trace being printed, so the previous
    // file may be closed at once.
    static std::FILE* packetTraceOutputFILESet(std::FILE* file);
    static void lightingSourceTracedSet(int source) { sLightingSourceTraced = source; }
    static void forceOffscreenTraceSet(int on) { sTeTraceFO = on; }
    static void forceOffscreenListSet(int count) { sTeListFO = count; }
    static const char* fpsName(unsigned code);
    static const char* refTypeName(unsigned code);
    static const char* scanTypeName(unsigned code);
    static const char* interpTypeName(int mode);

    // ---- switches the console sets ----------------------------------------
    static std::atomic<int> gClearErrorReport;
    static std::atomic<int> gFreezeVideo, gFreezeKey, gFreezeDisplay;
    static std::atomic<bool> gPerspDimFadeEnable, gPerspDimFadeSelect;
    static std::atomic<float> gPerspDimFadeOffset, gPerspDimFadeGain;
    static std::atomic<bool> gUpperFieldDominant;
    static std::atomic<bool> gCropCornerRound, gCropEdgeSoftnessLinear;
    static std::atomic<bool> gSeparateDSSoftness;
    static std::atomic<bool> gSlitsFlagState;
    static std::atomic<int> gSharcTimingMeasurementSelector;

    // "No image found" lines printed so far (at most 32).
    static int noImageMessages() { return sMsgCnt; }

private:
    // Whether the builder of this selector prints for the current channel
    // (alsoPrevious: the system, shadow and picture builders).
    bool tracing(int selector, bool alsoPrevious) const;
    void traced();
    void traceCropLines(std::FILE* out, const uint8_t* p) const;
    void traceForceOffscreen(uint32_t mode);

    int mCurChan = 0;

    static uint8_t* sImagePtrCache[kNumChannels];
    // Each block's image mark, set after the block is built.
    static std::atomic<bool>* sImageMarkCache[kNumChannels];
    static bool sCacheInitialized;
    static int sMsgCnt;
    static std::atomic<int> sDisableXForms;
    static std::atomic<int> sDisableTEHwUpdates;
    static std::atomic<unsigned long> sBsh2yuvLocks;
    static std::atomic<int> sSelectedPacketTrace;
    static std::atomic<int> sTePacketTraceSel;
    static bool sUtilityTraceEnable;
    static std::atomic<int> sLightingSourceTraced;
    static std::atomic<int> sTeTraceFO;
    static std::atomic<int> sTeListFO;
    static uint8_t sOffScreen[2 * kNumChannels];

    friend class FreshInstanceScope<CTEPacketizer>;
    struct Kept {
        uint8_t* blocks[kNumChannels];
        std::atomic<bool>* marks[kNumChannels];
        bool initialized;
        int messages;
        int selected, inForce, lightingSource, traceFO, listFO;
        uint8_t offScreen[2 * kNumChannels];
    };
    static Kept takeInstance();
    static void putBackInstance(const Kept& kept);
};
