// The video services of one background of one physical M/E: processing
// amplifier, RGB colour correction, pseudo-colour effects, posterize,
// solarize and pixelate, as words of the background's block in its video
// processor image (backgrounds 0/1 in VP 1, 2/3 in VP 2, 4/5 in VP 3; even
// ones at byte 328, odd at 1064).
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/PhysicalMEId.h"

class CMatte;

class CBkgdVideoServices {
public:
    // Byte offsets of the background block.
    enum : unsigned {
        kRGBControl = 0,
        kRedGain = 4,
        kLift = 28,
        kEffects = 40,
        kPosterizeLevels = 44,
        kSolarizeLevels = 48,
        kPosterizeStep = 52,
        kSolarizeStep = 56,
        kPathY = 60,
        kPathCb = 64,
        kPathCr = 68,
        kModClip = 72,
        kModGain = 76,
        kHueRotate = 80,
        kMatte1 = 84,
        kMatte2 = 96,
        kHuePhase = 108,
        kYGain = 112,
        kYOffset = 116,
        kCbGain = 120,
        kCrGain = 124,
        kCbOffset = 128,
        kCrOffset = 132,
        kPixelate = 136,
    };
    static constexpr unsigned kEvenBlock = 328, kOddBlock = 1064;

    CBkgdVideoServices(ePhysicalMEId me, unsigned short bkgd);
    ~CBkgdVideoServices();
    CBkgdVideoServices(const CBkgdVideoServices&) = delete;
    CBkgdVideoServices& operator=(const CBkgdVideoServices&) = delete;

    // Only the line standard is used (the pixelate picture size).
    static void setVideoRef(const VidSyncStatus_tag& status);

    void setVideoProcWithAdjustedGain(float lumaGain, float lumaOffset, float cbGain,
                                      float cbOffset, float crGain, float crOffset);
    void setVideoProc(float lumaGain, float lumaOffset, float cbGain, float cbOffset, float crGain,
                      float crOffset);
    void setVideoProcOffAdjustedGain();
    void setVideoProcOff();
    void disablePseudoColor();
    void setHueRotate(float degrees);
    bool setColorModulation(float clip, float gain, const CMatte* first, const CMatte* second);
    void setHueModulation(float clip, float gain, float phase, float chromaGain, bool flag);
    void setPosterize(bool on, unsigned short levels, unsigned short step);
    void setSolarize(bool on, unsigned short levels, unsigned short step);
    void enablePixelate(bool on, bool) { mBlock.bit32(kEffects, 0x1, on); }
    void setPixelSize(float size, float aspect);
    void setRGBControlBypass(bool on) { mBlock.bit32(kRGBControl, 0x8, on); }
    // Channel 0 red, 1 green, 2 blue.
    void setColorControl(int channel, float gain, float lift, float gamma);
    void setColorControlOff(int channel) { setColorControl(channel, 1.0f, 0.0f, 0.0f); }

    const CImageWords& block() const { return mBlock; }
    uint32_t word(unsigned at) const { return mBlock.get32(at); }

private:
    void paths(uint32_t y, uint32_t cb, uint32_t cr);
    void putClipGain(float clip, float gain);
    void putMatte(unsigned at, const CMatte* matte);

    CFPGA_IOServices mHandle;
    CImageWords mBlock;
    static int sLineStandard;
};
