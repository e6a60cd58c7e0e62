// The services of one keyer of one physical M/E: clip and gain, shadow,
// mattes, chroma-key suppression, video processing, colour effects, RGB
// correction, size and position, as words of the keyer's block in its VP
// image (even keyers at byte 0, odd at 736), and the key store displays.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/PhysicalMEId.h"

class CMatte;

class CKeyerServices {
public:
    // Byte offsets of the keyer block.
    enum : unsigned {
        kControl = 0x000,
        kPriLuma = 0x004,
        kSecLuma = 0x024,
        kPriNoise = 0x020,
        kSecNoise = 0x040,
        kFringe = 0x044,
        kShadowClip = 0x048,
        kShadowGain = 0x04C,
        kShadowLevel = 0x050,
        kCoring = 0x054,
        kKeyClip = 0x060,
        kKeyGain = 0x064,
        kKeyLevel = 0x068,
        kForceLevel = 0x06C,
        kForceOpacity = 0x070,
        kShadowOpacity = 0x074,
        kRGBControl = 0x07C,
        kRedGain = 0x080,
        kLift = 0x098,
        kVPControl = 0x0A4,
        kPosterizeLevels = 0x0A8,
        kSolarizeLevels = 0x0AC,
        kPosterizeStep = 0x0B0,
        kSolarizeStep = 0x0B4,
        kPathY = 0x0B8,
        kPathCb = 0x0BC,
        kPathCr = 0x0C0,
        kModClip = 0x0C4,
        kModGain = 0x0C8,
        kHueRotate = 0x0CC,
        kSizePosition = 0x0D0,
        kFillMatte1 = 0x0D4,
        kFillMatte2 = 0x0E0,
        kInhibit = 0x0EC,
        kKeyOpacity = 0x0F0,
        kBorder1 = 0x0F4,
        kBorder2 = 0x100,
        kHueOffset = 0x10C,
        kLumaGain = 0x110,
        kFlare = 0x128,
        kPixelate = 0x130,
    };
    static constexpr unsigned kOddKeyerBlock = 736;

    enum eGainMode : int { kGainLinear = 0, kGainSShaped = 1 };
    enum ClipGainOutputSelect : int { kNormalKey = 0, kInvertedKey = 1, kFixedLevel = 2 };

    CKeyerServices(ePhysicalMEId me, unsigned short keyer);
    ~CKeyerServices();
    CKeyerServices(const CKeyerServices&) = delete;
    CKeyerServices& operator=(const CKeyerServices&) = delete;

    static void setVideoRef(const VidSyncStatus_tag& status);

    void setKeyClipGain(float clip, float gain);
    void keyClipGainShaping(eGainMode mode, float clip, float gain);
    void setKeyClipGainControl(ClipGainOutputSelect select, float level);
    void setShadowClipGain(eGainMode mode, float clip, float gain);
    void setShadowClipGainControl(ClipGainOutputSelect select, float level);
    void setShadowOn(bool on) { mBlock.bit32(kControl, 0x2000, on); }
    void setShadowOpacity(float opacity) { put1024(kShadowOpacity, opacity); }
    void setVideoKeyCtrl(bool on) { mBlock.bit32(kControl, 0x4000, on); }
    void setShaping(bool on) { mBlock.bit32(kVPControl, 0x1, !on); }
    void setKeyNAMEnableOn(bool on) { mBlock.bit32(kVPControl, 0x8, on); }
    void setKeyForceMask(float opacity, float level);
    void setKeyInhibit(unsigned short level) { mBlock.put32(kInhibit, level); }
    void setKeyOpacity(float opacity) { put1024(kKeyOpacity, opacity); }

    void enableKeyFillMatte(bool on);
    void setKeyFillMatte1(const CMatte* matte) { putMatte(kFillMatte1, matte); }
    void setKeyFillMatte2(const CMatte* matte) { putMatte(kFillMatte2, matte); }
    void setBorderColor1(const CMatte* matte) { putMatte(kBorder1, matte); }
    void setBorderColor2(const CMatte* matte) { putMatte(kBorder2, matte); }
    void setPstPttnVideoAInBorder(int source) { mBlock.merge32(kVPControl, 0x300, source << 8); }
    void setPstPttnVideoBInBorder(int source) { mBlock.merge32(kVPControl, 0xC00, source << 10); }
    void setPstPttnBorderWashOn(bool on) { mBlock.bit32(kVPControl, 0x2, on); }

    void enableChromaKey(bool on) { mBlock.bit32(kControl, 0x8, !on); }
    void setPrimarySuppression(float hue, float selectivity, float luma, float chroma);
    void setSecondarySuppression(float hue, float selectivity, float luma, float chroma,
                                 float auxHue);
    void resetPrimarySuppression() { resetSuppression(kPriLuma); }
    void resetSecondarySuppression() { resetSuppression(kSecLuma); }
    void setPrimaryNoiseLimit(unsigned short v) { mBlock.put32(kPriNoise, v & 0xFFFu); }
    void setSecondaryNoiseLimit(unsigned short v) { mBlock.put32(kSecNoise, v & 0xFFFu); }
    void setFringeLevel(unsigned short v) { mBlock.put32(kFringe, v & 0xFFFu); }
    void setCoringLevels(float level) { put1024(kCoring, level); }
    // 1 shows the suppression signal, 0 and 2 hide it.
    void showSuppressionSignal(int show);
    void setFlareSuppression(float angle, float amount);

    void setVideoProcWithAdjustedGain(float lumaGain, float lumaOffset, float cbGain,
                                      float cbOffset, float crGain, float crOffset);
    void setVideoProc(float lumaGain, float lumaOffset, float cbGain, float cbOffset, float crGain,
                      float crOffset);
    void setVideoProcOffAdjustedGain();
    void setVideoProcOff();
    void disablePseudoColor();
    void setHueRotate(float degrees);
    void setColorModulation(float clip, float gain, const CMatte* white, const CMatte* black);
    void setHueModulation(float clip, float gain, float hueOffset, float intensity, bool invert);
    void setPosterize(bool on, unsigned short levels, unsigned short step);
    void setSolarize(bool on, unsigned short levels, unsigned short step);
    void enablePixelate(bool on) { mBlock.bit32(kVPControl, 0x4, on); }
    void setPixelSize(float size, float aspect);
    void setKeySize(float size);
    void setKeyHorizPosition(float position);

    // Channel 0 red, 1 green, 2 blue.
    void setColorControl(int channel, float gain, float lift, float gamma);
    void setColorControlOff(int channel) { setColorControl(channel, 1.0f, 0.0f, 0.0f); }
    void setRGBControlBypass(bool on) { mBlock.bit32(kRGBControl, 0x8, on); }

    // Key store: selects 1-3 page 1 field 1, field 2, frame; 4-6 page 2
    // (always a frame); 7 live. Dominance 1 grabs on the upper field, 2 on
    // the lower, any other on either.
    static bool keystoreBits(int select, unsigned short& control, unsigned short& page);
    void setKeyStoreFillDisplay(int select) { keyStoreDisplay(mFillStore, select); }
    void setKeyStoreCutDisplay(int select) { keyStoreDisplay(mCutStore, select); }
    // True on the call that completes the grab.
    bool doKeyStoreGrabFill(int select, int dominance);
    bool doKeyStoreGrabCut(int select, int dominance);
    // The grab with the scan (progressive or not) and field given.
    bool doKeyStoreGrab(bool cut, int select, int dominance, bool progressive, bool upperField);
    int grabCounter(bool cut) const { return cut ? mGrabCut : mGrabFill; }
    // Words of the key store blocks: grab control and page, display
    // control and page.
    enum eKeyStoreWord : unsigned { kGrabControl = 0, kGrabPage = 2, kDisplayControl = 4,
                                    kDisplayPage = 6 };
    uint16_t keyStoreWord(bool cut, eKeyStoreWord w) const {
        return mKeyStore.get16((cut ? mCutStore : mFillStore) + w);
    }

    // The lines of the block a full calculation writes (control to the
    // masks) and the key store's words, asked for ahead of it.
    [[gnu::always_inline]] void prefetchWords() const {
        if (const uint8_t* b = mBlock.base)
            for (unsigned at = kControl; at < kKeyOpacity; at += 64)
                __builtin_prefetch(b + at, 1);
        if (const uint8_t* k = mKeyStore.base) {
            __builtin_prefetch(k + mFillStore, 1);
            __builtin_prefetch(k + mCutStore, 1);
            if (mKeyStore.mark)
                __builtin_prefetch(mKeyStore.mark, 1);
        }
    }

    // The keyer's block, for tests and dumps.
    const CImageWords& block() const { return mBlock; }
    uint32_t word(unsigned at) const { return mBlock.get32(at); }

private:
    void put1024(unsigned at, float v);
    void putMatte(unsigned at, const CMatte* matte);
    void putSuppression(unsigned luma, float hue, float selectivity, float lumaValue, float chroma,
                        float chromaHue);
    void resetSuppression(unsigned luma);
    void putVideoProcPaths() {
        mBlock.put32(kPathCb, 1);
        mBlock.put32(kPathCr, 1);
    }

    void keyStoreDisplay(unsigned block, int select);

    unsigned short mKeyer;
    ePhysicalMEId mME;
    CFPGA_IOServices mVPHandle;
    CImageWords mBlock;
    // This keyer's fill and cut blocks in its key store image.
    CFPGA_IOServices mKeyStoreHandle;
    CImageWords mKeyStore;
    unsigned mFillStore = 0, mCutStore = 8;
    int mGrabFill = 0, mGrabCut = 0;
    bool mFillMatte = false;
    static VidSyncStatus_tag sVidRef;
};
