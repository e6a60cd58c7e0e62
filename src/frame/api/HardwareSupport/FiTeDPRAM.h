// The transform engine's dual-port RAM image of one physical M/E: the two
// channel blocks that the engine's processor reads every field, and the
// M/E's TE register block, whose dual-port window at 0x1000 receives the
// image.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

class CFiTeDPRAM : public CFpgaIOBase {
public:
    static constexpr unsigned kImageSize = 2984;
    static constexpr unsigned kChannelBlockSize = 1492;
    // Register block, 16-bit word offsets.
    static constexpr unsigned kRegDualPortControl = 0x0000 / 2;
    static constexpr unsigned kRegProcessorControl = 0x0002 / 2;
    static constexpr unsigned kRegPageCounter = 0x0004 / 2;
    static constexpr unsigned kRegSpare = 0x0006 / 2;
    static constexpr unsigned kRegProcessorMode = 0x0008 / 2;
    static constexpr unsigned kRegVersion = 0x0808 / 2;
    static constexpr unsigned kRegOpStatus = 0x080c / 2;
    static constexpr unsigned kRegCount = 0x0810 / 2;
    static constexpr unsigned kRegHeartBeat = 0x08fc / 2;
    static constexpr unsigned kDualPortWindow = 0x1000 / 2;
    static constexpr unsigned kProgramWindow = 0x2000 / 2;
    static constexpr unsigned kProgramPageWords = 4096;
    // The register block reaches to the end of the program window.
    static constexpr unsigned kRegisterBlockSize = 0x2000 + 2 * kProgramPageWords;

    // Creates the M/E's image and binds each channel block to its service.
    static bool createImage(ePhysicalMEId me);
    // The object of an M/E, made on first use; null for a negative or
    // unknown M/E.
    static CFiTeDPRAM* instance(ePhysicalMEId me);
    static std::string formImageName(ePhysicalMEId me);
    // False for ME-91 and M/Es above 8.
    static bool meIDtoRAMServiceID(ePhysicalMEId me, FPGAServices& first, FPGAServices& second);

    // Keeps registers (when given) and the windows, opens the image.
    bool open(volatile uint16_t* registers);
    void close() {}
    volatile uint16_t* getRegAddress() const { return mpRegisterAddress; }
    volatile uint16_t* getDualPortWindow() const { return mpDualPortWindow; }
    uint8_t* getImage() const { return mpImage; }
    // Control word 1, words 4 and 6 cleared, the whole image zero.
    void setDefaults(int refType);
    void enableUpdates(bool on);
    // A new standard, frame rate or pixel clock resets the PLL.
    void setVideoReference(const VidSyncStatus_tag& status);
    void fixResets();
    void resetPLL() { ++mPllResets; }
    void resetMGT() {}
    bool resetDCM() { return true; }
    unsigned pllResets() const { return mPllResets; }

private:
    explicit CFiTeDPRAM(ePhysicalMEId me) : mME(me) {}

    ePhysicalMEId mME;
    std::string mImageName;
    uint16_t mImageSize = 0;
    uint8_t* mpImage = nullptr;
    std::atomic<bool>* mpWritten = nullptr;
    volatile uint16_t* mpRegisterBlock = nullptr;
    volatile uint16_t* mpDualPortWindow = nullptr;
    int16_t mLineStandard = 2;
    int16_t mFrameRate = 60;
    int16_t mPixelClock = 0;
    volatile uint16_t* mpRegisterAddress = nullptr;
    unsigned mPllResets = 0;
};
