// The two aux output FPGAs of each output board: their register images,
// the output timing registers and the line timing and frame checksums.
// Without a register base nothing reaches the FPGA.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "frame/api/HardwareSupport/ImageWords.h"

struct VidSyncStatus_tag;

class CFiAuxOutput : public CFpgaIOBase {
public:
    // Output board 0 to 3, aux output FPGA 1 or 2.
    static bool createImage(int board, int fpga);
    // "Out1-16Aux1" ...; "" for a board or FPGA out of range.
    static const char* imageName(int board, int fpga);

    // Outputs per output board and per aux FPGA.
    static constexpr int auxChPerSlot = 16;
    static constexpr int auxChPerFpga = 8;
    static constexpr unsigned kImageSize = 432;
    // Output 1 to 64: board, FPGA selector (0, 1) and channel; true. 65 to
    // 96 (the scaler outputs) set all three to 0 and give false; any other
    // number gives false and leaves them.
    static bool getAuxSelectors(unsigned short output, int& board, int& selector, int& channel);
    // The output timing delay of a reference (line standard 0 525, 1 625,
    // 2 720, 3 1080; frame rate in frames; frame video mode, -1 none).
    static uint16_t calculateDelayFromResolution(int refType, int frameRate, int frameVideoMode);

    // Registers (byte offsets from the register base).
    enum : unsigned {
        kControl = 0x000,
        kLineRate = 0x002,
        kUnnamed4 = 0x004,
        kUnnamed6 = 0x006,
        kTimeZoneDelay = 0x008,
        kImageBlock = 0x010,
        kLineTiming = 0x430,
        kFrameCRC = 0x440,
    };
    static constexpr uint16_t kTransceiverReset = 0x4000;

    // Output board 0 to 3, selector 0 (outputs 1-8) or 1 (9-16); made on
    // first use; null out of range.
    static CFiAuxOutput* instance(int board, int selector);

    // A null base keeps the one given before.
    void open(volatile uint16_t* regBase);
    void close();
    volatile uint16_t* getRegAddress() const { return mpRegBase; }
    // The control registers, the delay of the stored reference and the
    // default image; the argument is not used.
    void setDefaults(int refType);
    // How many default images any output board's FPGAs took: a keeper of
    // words in them writes them again after one.
    static uint32_t defaultsCount() { return sDefaults.load(std::memory_order_acquire); }
    void enableUpdates(bool on);
    void setVideoReference(const VidSyncStatus_tag& status);
    void setTimeZone(uint16_t delay);
    void clockSelectHD(bool) {}
    void fixResets();
    // Channel 0 to 7; 0 for another channel or without a base.
    uint16_t getLineTiming(int channel) const;
    uint16_t getFrameCRC(int channel) const;

    int refType() const { return mRefType; }
    const CImageWords& image() const { return mImage; }

private:
    static inline std::atomic<uint32_t> sDefaults{0};
    CFiAuxOutput(int board, int selector) : mBoard(board), mSelector(selector) {}
    uint16_t reg(unsigned at) const { return mpRegBase ? mpRegBase[at / 2] : 0; }
    void setReg(unsigned at, uint16_t v) {
        if (mpRegBase)
            mpRegBase[at / 2] = v;
    }

    int mBoard;
    int mSelector;
    const char* mImageName = "";
    CFPGA_IOServices mHandle;
    CImageWords mImage;
    bool mImageOpen = false;
    uint16_t mRefType = 2;
    uint16_t mFrameRate = 60;
    uint16_t mPixelClock = 0;
    volatile uint16_t* mpRegBase = nullptr;
};
