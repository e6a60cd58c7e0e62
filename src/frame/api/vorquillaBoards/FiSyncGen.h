// The controller board's sync generator FPGA: its background and test signal
// generator images, the test pattern memory and the video clock chip.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "runtime/FreshInstanceScope.h"

struct VidSyncStatus_tag;

class CFiSyncGen : public CFpgaIOBase {
public:
    static constexpr unsigned kLineSize = 2048;
    static constexpr unsigned kNumTsgPatterns = 16;
    static constexpr unsigned kPatternPageSize = 2048;
    static constexpr unsigned kPatternWords = kLineSize * kNumTsgPatterns;
    static constexpr unsigned kCheckLockScanTime = 350;
    static constexpr unsigned kCheckLockScanTimeDelay = 10;
    // Register block, 16-bit word offsets from the base.
    static constexpr unsigned kBackgroundBlock = 0x400 / 2;
    static constexpr unsigned kTestGen1Block = 0x500 / 2;
    static constexpr unsigned kTestGen2Block = 0x600 / 2;
    static constexpr unsigned kTestGen1PageSelect = 0x512 / 2;
    static constexpr unsigned kTestGen2PageSelect = 0x612 / 2;
    static constexpr unsigned kPatternDataWindow = 0x800 / 2;
    static constexpr unsigned kPatternWindowWords = 1024;
    static constexpr unsigned kRegisterBlockWords = kPatternDataWindow + kPatternWindowWords;
    static constexpr uint16_t kTransceiverReset = 0xF000;

    // The background generator and the two test signal generator images.
    static bool createImage();
    // Creates the object on first use.
    static CFiSyncGen* instance();
    // For tests that need the object as it is first made; the process's
    // object gets its images back at the scope's end.
    using ScopedFreshInstance = FreshInstanceScope<CFiSyncGen>;
    // False while no object exists, else the object's updates switch.
    static bool FPGAUpdatesEnabled();

    // A non-null base is kept; the images' windows are looked up.
    void open(volatile uint16_t* regBase);
    void close() {}
    volatile uint16_t* getRegAddress() const { return mpRegBase; }
    void setDefaults(int refType);
    // How many default images the generators' FPGA took: a keeper of words
    // in them writes them again after one.
    static uint32_t defaultsCount() { return sDefaults.load(std::memory_order_acquire); }
    void enableUpdates(bool on = true);
    void disableUpdates() { enableUpdates(false); }
    void fixResets();
    bool postInitialization();
    // Reloads the test patterns when the standard changed.
    void setVideoReference(const VidSyncStatus_tag& status);
    // Always true in the simulator.
    bool checkVideoReference() { return true; }
    bool referenceInputMonitor() { return true; }

    // The video clock chip is not driven here: selection only reports.
    bool LMH1983Init() { return true; }
    bool LMH1983Select(unsigned sysAFD, unsigned refAFD, int refType);
    bool LMH1983WriteReg(unsigned, unsigned, const char*) { return true; }
    bool referenceClockSelect(uint16_t systemCode, uint16_t referenceCode, int inputType);

    // The mode table, searched in mode order.
    static int getVideoMode(uint16_t code);     // -1 when absent
    static unsigned getAFD(uint16_t code);      // 32 when absent
    static int getLineRateOfAFD(unsigned afd);  // -1 when absent
    static uint16_t getLineRate(int mode);      // 0x7FF above 20

    // Reads at most count numbers; count becomes the number read.
    static bool loadDataFile(const std::string& name, uint16_t* buffer, unsigned& count);

    const std::string& lumaFile() const { return mLumaFile; }
    const std::string& chromaFile() const { return mChromaFile; }
    uint16_t referenceType() const { return mRefType; }

    static uint16_t mTSGenYPatData[kPatternWords];
    static uint16_t mTSGenCPatData[kPatternWords];

private:
    static inline std::atomic<uint32_t> sDefaults{0};
    friend class FreshInstanceScope<CFiSyncGen>;
    using Kept = CFiSyncGen*;
    static Kept takeInstance();
    static void putBackInstance(Kept kept);
    CFiSyncGen() = default;
    void resetPLL() {}
    void resetGXB();
    void loadPatternData();
    void copyToTSGData(const uint16_t* pattern, unsigned firstPage);

    uint8_t* mpBackgroundImage = nullptr;
    uint8_t* mpTestGen1Image = nullptr;
    uint8_t* mpTestGen2Image = nullptr;
    volatile uint16_t* mpRegBase = nullptr;
    uint16_t mFrameRate = 60;
    uint16_t mPixelClock = 0;
    uint16_t mRefType = 0;
    bool mInitialized = false;
    bool mUpdatesEnabled = true;
    std::string mLumaFile;
    std::string mChromaFile;
    uint32_t mLineSize = kLineSize;
};

// The video clock chip of a modular I/O board, not driven in this frame.
class CFiModIOSyncGen : public CFpgaIOBase {
public:
    explicit CFiModIOSyncGen(int board) : mBoard(board) {}
    int board() const { return mBoard; }
    bool LMH1983Init() { return true; }
    bool postInitialization() { return LMH1983Init(); }
    bool setVideoReference(const VidSyncStatus_tag&) { return true; }
    bool checkVideoReference() { return true; }
    bool LMH1983WriteReg(unsigned, unsigned) { return true; }
    bool LMH1983ReadReg(unsigned, unsigned&) { return true; }
    // Boards 1 to 7 give 2 to 8, any other 1.
    static int boardIDToDeviceSelector(int board) {
        return board >= 1 && board <= 7 ? board + 1 : 1;
    }

private:
    int mBoard;
};
