// The services of one keyer or background resizer: size, position, crop,
// border and filter given in screen units become the words of the
// resizer's 128-byte block in its M/E's VP resizer image. Writes go into a
// three-deep pipeline of block copies, so geometry written in a field
// reaches the block two fields later, while switching off shows at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "ids/PhysicalMEId.h"

class CResizerServices {
public:
    static constexpr unsigned kBlockSize = 128;
    static constexpr int kPipelineDepth = 3;
    // Register words, byte offsets in the block.
    enum eRegister : unsigned {
        kRegOn = 0x10,
        kRegCropControl = 0x12,
        kRegBorderMode = 0x14,
        kRegXOffset = 0x20,
        kRegXSize = 0x24,
        kRegYOffset = 0x28,
        kRegYSize = 0x2C,
        kRegCrop = 0x30,
        kRegCropSoftness = 0x38,
        kRegBorder = 0x40,
        kRegBorderSoftness = 0x48,
        kRegBorderColour = 0x50,
        kRegHorFilter3 = 0x70,
        kRegHorFilter5 = 0x74,
        kRegVertFilter = 0x7A,
    };
    static constexpr long scResizerSizeMantissaMask = 0x3FFFF;
    static constexpr long scResizerOffsetMantissaMask = 0x3FFFF;
    static constexpr long scResizerSizeMaxMantissa = 0x1FFFF;
    static constexpr long scResizerOffsetMaxMantissa = 0x1FFFF;
    static constexpr long scResizerSizeMaxExponent = 7;
    static constexpr long scResizerOffsetMaxExponent = 5;
    static constexpr long scResizerOffsetExponentMask = 7;
    static constexpr long scResizerXSizeOffscreenMantissa = 0xD555;
    static constexpr long scResizerYSizeOffscreenMantissa = 0xD555;
    static constexpr long scResizerXOffsetOffscreenMantissa = 0x1001D;
    static constexpr long scResizerYOffsetOffscreenMantissa = 0x8F9D;
    static constexpr unsigned kCropMinSoftness = 0xFFFF;
    static constexpr float kMinCropParamSoftness = 0.0001f;
    static constexpr double kMaxKeyValue = 1024.0;

    // kind 0: keyer number's resizer, 1: background number's. A number
    // outside 0 to 5 opens no image.
    CResizerServices(ePhysicalMEId me, int kind, unsigned short number);
    ~CResizerServices();
    CResizerServices(const CResizerServices&) = delete;
    CResizerServices& operator=(const CResizerServices&) = delete;

    // Rotates the slots; the setters then write slot delay.
    void updateResizerPipeline(int delay);
    // Slot 0 to the block.
    void setResizerImageFromPipeline();
    void setResizerState(bool on);
    void setResizerTransform(double xSize, double ySize, double xPosition, double yPosition,
                             bool valid);
    void setResizerFiltering(double xSize, double ySize, int slot);
    void setResizerCrop(float left, float right, float top, float bottom, float softLeft,
                        float softRight, float softTop, float softBottom);
    void setResizerBorders(short type, float left, float right, float top, float bottom,
                           float softLeft, float softRight, float softTop, float softBottom);
    void setResizerBordersColor(short a, short b, short c, short d);

    // True on overflow.
    static bool computeMantissaAndExponent(double value, long base, long shift, long maxExponent,
                                           long& mantissa, short& exponent);
    bool convertScreenUnitsToPixelLine(float left, float right, float top, float bottom, short& l,
                                       short& r, short& t, short& b) const;
    uint16_t convertedResizerSoftness(float softness) const;
    // The resizer's pixel and line counts of the current standard; false
    // (1 and 1) for an unknown one.
    bool pixelLine(float& pixels, float& lines) const;
    bool pixelLineScaleRatio(float& pixelsPerUnit, float& linesPerUnit) const;

    // The standard is the detected line rate unless a code is given here
    // (-1: the detected one again).
    void setLineRateCode(int code) {
        mLineRateCode = code;
        sLineRateCodeSets.fetch_add(1, std::memory_order_release);
    }
    // Moves with every code given to any resizer: while it stands, a code
    // read before is the resizer's still, and the resizer need not be read.
    static uint32_t lineRateCodeSets() { return sLineRateCodeSets.load(std::memory_order_acquire); }
    // The code given (-1: none, the detected one is the standard).
    int givenLineRateCode() const { return mLineRateCode; }

    bool hasBlock() const { return mpBlock != nullptr; }
    // Every slot holds what the block holds: rotating and writing the same
    // words again would leave all of them as they are.
    bool pipelineSettled() const;
    unsigned lineRateCode() const;
    const uint8_t* block() const { return mpBlock; }
    const uint8_t* slot(int i) const { return mpSlot[i]; }
    int currentDelay() const { return mDelay; }
    // A word of the current slot.
    uint16_t word16(unsigned offset) const;
    uint32_t word32(unsigned offset) const;

private:
    void put16(unsigned offset, uint16_t value);
    void put32(unsigned offset, uint32_t value);
    void putOffscreen();

    bool mKeyer;
    int mNumber;
    ePhysicalMEId mME;
    CFPGA_IOServices mServices;
    uint8_t* mpImage = nullptr;
    uint8_t* mpBlock = nullptr;
    uint8_t* mpSlot[kPipelineDepth];
    uint8_t mCopies[kPipelineDepth][kBlockSize];
    int mDelay = 2;
    int mLineRateCode = -1;
    static inline std::atomic<uint32_t> sLineRateCodeSets{0};
};
