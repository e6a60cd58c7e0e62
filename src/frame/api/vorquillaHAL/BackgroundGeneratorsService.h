// The frame's two background generators (mattes, wash and texture, in the
// sync generator's "BackgroundGenImage") and its two test signal generators
// ("TestGen1Image", "TestGen2Image"). A service whose image could not be
// opened writes nothing.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/ImageWords.h"
#include "ids/IdTypes.h"

struct VidSyncStatus_tag;
class CMatte;

class CBackgroundGeneratorsService {
public:
    // 16-bit word offsets of one generator's block; generator 1's is 48
    // bytes on.
    enum : unsigned {
        kTextureSource = 2,
        kTextureHStretch = 4,
        kTextureVMode = 6,
        kTextureLengthA = 8,
        kTextureFilterMode = 10,
        kTextureMix = 12,
        kMatte1 = 14,
        kMatte2 = 20,
        kWashXStart = 26,
        kWashXIncr = 28,
        kWashYStart = 30,
        kWashYIncr = 32,
        kWashCos = 34,
        kWashSin = 36,
        kWashClip = 38,
        kWashGain = 40,
    };
    static constexpr unsigned kGen1Base = 48;
    static constexpr unsigned kTestSignalWords = 11;
    static constexpr int kNumTestSignals = 12;

    enum eTestGeneratorSelect : int { kTestGen1 = 0, kTestGen2 = 1, kTestGenBoth = 2 };

    struct WashControlsType {
        float clip = 0.0f;
        float gain = 0.0f;
        float rotation = 0.0f;  // degrees
        float mixRatio = 0.0f;
        uint8_t textureSource = 0;
        uint8_t hStretch = 0;
        uint8_t vMode = 0;
        uint8_t lengthA = 0;
        uint8_t filterMode = 0;
    };

    CBackgroundGeneratorsService();
    CBackgroundGeneratorsService(const CBackgroundGeneratorsService&) = delete;
    CBackgroundGeneratorsService& operator=(const CBackgroundGeneratorsService&) = delete;

    // Line standard, scan type and frame video mode of the new reference.
    static void setVideoMode(const VidSyncStatus_tag& status);

    // Generators 0 and 1 only.
    void setMattes(BkgdGenIDType gen, const CMatte* first, const CMatte* second);
    // Generator 1 writes its own block, any other value generator 0's.
    void setBkgdGenWash(BkgdGenIDType gen, const WashControlsType& wash);
    // The wash start and increments of the current line standard.
    static void setXYIncrementValues(short* xInit, short* xIncr, short* yInit, short* yIncr);
    // The record of the first signal (0 outside 0-11) of the current
    // standard into generator 1, 2 or both; the second is not used.
    void setTestPattern(int first, int second, int select);
    // The wash gain word of a gain; its exponent is held to 0-15.
    static uint16_t washGainWord(float gain);
    // Record of a signal in the table of a standard and frame video mode.
    static const uint16_t* testSignalRecord(int lineStandard, int frameVideoMode, int signal);

    bool isEQMute(int) const { return false; }
    void setEQMute(int, bool) {}

    const CImageWords& bkgdGenImage() const { return mBkgdGen; }
    const CImageWords& testGenImage(int n) const { return n == 1 ? mTestGen2 : mTestGen1; }

private:
    CImageWords mBkgdGen;
    CImageWords mTestGen1;
    CImageWords mTestGen2;

    static int mCurRef;
    static int mCurScanType;
    static int mCurSyncVideoMode;
};
