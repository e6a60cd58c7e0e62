// The scaler aux FPGA of each modular I/O board: its register image (four
// 64-byte channel records from byte 496) and its direct registers (resets,
// line rate, delay, the channels' receive status). Without a register
// address nothing is programmed and no channel has video.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/ScalerControl.h"

class CFiScalerAux : public CFpgaIOBase {
public:
    static constexpr int kBoards = 8;
    static constexpr int kChannels = 4;
    static constexpr unsigned kImageSize = 752;
    static constexpr unsigned kFirstRecord = 496, kRecordSize = 64;
    // Channel record fields (byte offsets); ratios are two 16-bit words,
    // high word first, as the default image lays them out.
    enum : unsigned {
        kCenterCut = 0x00,
        kInputCode = 0x02,
        kOutputCode = 0x08,
        kHOffset = 0x0A,
        kVOffset = 0x0C,
        kHDecimationFilter = 0x10,
        kHDecimationRatio = 0x14,
        kHInterpolationFilter = 0x18,
        kHInterpolationRatio = 0x1C,
        kVFilter = 0x20,
        kVCut = 0x22,
        kVRatio = 0x24,
        kCrop = 0x30,
        kMatte = 0x38,
    };
    // Direct registers (byte offsets from the register address).
    enum : unsigned { kReset = 0x0000, kLineRate = 0x0002, kDelay = 0x0008, kRxStatus = 0x0418 };
    // Bits of the reset word.
    enum : uint16_t {
        kResetGXMaster = 0x0001,
        kResetPLL = 0x0002,
        kResetRx = 0x0004,
        kResetTx = 0x0008,
        kResetRxChannels = 0x00F0,
        kResetTxChannels = 0x0F00,
        kResetMemory = 0xF000,
    };

    // Modular I/O board 0 to 7: "ScalerAuxIO_<board>".
    static bool createImage(int board);
    // The board's object, made on first use; null outside 0 to 7.
    static CFiScalerAux* instance(int board);

    // Scaler = board x 4 + channel; destinations 65 to 96 are scalers 0-31.
    static bool getAuxSelectors(unsigned short destination, int& board, int& channel);
    static bool getScalerSelectors(int scaler, int& board, int& channel);
    static int getScalerID(int board, int channel) { return board * kChannels + channel; }

    // Null keeps the address given before.
    bool open(volatile uint16_t* registers);
    void close();
    bool isOpen() const { return mOpen; }
    volatile uint16_t* getRegAddress() const { return mpRegisters; }
    bool updatesEnabled() const { return mUpdatesEnabled; }
    void enableUpdates(bool on);
    // The default image only.
    void setDefaults();
    // How many default images any board's scaler FPGA took: a keeper of
    // words in them writes them again after one.
    static uint32_t defaultsCount() { return sDefaults.load(std::memory_order_acquire); }
    // With a register address: the reference of that line standard (no
    // frame video mode), the default image, then the resets.
    void setDefaults(int refType);
    // Records the reference; with a register address writes its line rate
    // and output delay, pulses the PLL and memory resets and passes it to
    // the board's sync generator.
    void setVideoReference(const VidSyncStatus_tag& status);
    // Each a pulse of its bits of the reset word, with a register address.
    void fixResets();
    void resetPLL() { pulseReset(kResetPLL); }
    void resetGXMaster() { pulseReset(kResetGXMaster); }
    void resetMem() { pulseReset(kResetMemory); }
    void resetTx();
    void resetRx();
    bool postInitialization() { return mSyncGen.postInitialization(); }
    bool checkVideoReference() { return mSyncGen.checkVideoReference(); }
    int lineStandard() const { return mRefType; }

    bool isVideoPresent(int channel) const;
    // -1 when the channel has no video.
    int getDetectedLineRate(int channel) const;
    int getRxStandard(int channel) const;
    bool getInputOutputFormats(int channel, uint16_t& input, uint16_t& output) const;
    // Programs a channel's conversion from the table of line standards,
    // aspect and format; nothing without video on the channel.
    void setScalerInputOutputFormat(int channel, uint16_t input, uint16_t output,
                                    eScalerFormat format);
    void setCrop(int channel, uint16_t a, uint16_t b, uint16_t c, uint16_t d);
    void setMatte(int channel, uint16_t y, uint16_t cb, uint16_t cr);
    void setHVOffset(int channel, uint16_t h, uint16_t v);

    // A channel record's 16-bit field and 32-bit ratio, for tests and dumps.
    uint16_t field(int channel, unsigned at) const { return mImage.get16(record(channel) + at); }
    uint32_t ratio(int channel, unsigned at) const;

private:
    static inline std::atomic<uint32_t> sDefaults{0};
    explicit CFiScalerAux(int board) : mBoard(board), mSyncGen(board) {}
    void pulseReset(uint16_t bits);
    static unsigned record(int channel) {
        return kFirstRecord + kRecordSize * static_cast<unsigned>(channel);
    }
    void putRatio(int channel, unsigned at, uint32_t value);

    int mBoard;
    std::string mImageName;
    CFPGA_IOServices mHandle;
    CImageWords mImage;
    volatile uint16_t* mpRegisters = nullptr;
    volatile uint16_t* mpLastRegisters = nullptr;
    int16_t mRefType = 0;
    int16_t mFrameRate = 0;
    int16_t mPixelClock = 0;
    bool mUpdatesEnabled = false;
    bool mOpen = false;
    CFiModIOSyncGen mSyncGen;
};
