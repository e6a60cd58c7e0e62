// The host access device of the frame platform: the PCIe function of a
// board's host interface FPGA and its register window. In the simulator the
// window is zero-filled memory sized by the device id, and the platform's
// bus and interrupt services do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/api/vorquillaBoards/HAD.h"

struct FPGAVersion {
    uint16_t number;
    uint16_t version;
    uint16_t revision;
    uint8_t minute;
    uint8_t hour;
    uint8_t day;
    uint8_t month;
    uint16_t year;
};

class CVorqHAD : public CHAD {
public:
    enum eDeviceIds : int {
        kInputBoard = 16,
        kOutputBoard = 24,
        kCpuBoard = 32,
        kMEBoard = 48,
        kModularIO = 64,
        kStillStore = 80,
        kMultiviewer = 96,
    };
    enum eSpiFlashOffsets : unsigned {
        kGoldenImage = 0,
        kMultiBootImage = 0x200000,
    };
    enum eDmaSupport : uint32_t { kDmaUnknown = 0, kDmaYes = 1, kDmaNo = 2, kDmaNotApplicable = 3 };

    // Window registers.
    static constexpr unsigned kRegFpgaNumber = 0x60;
    static constexpr unsigned kRegFpgaVersion = 0x64;
    static constexpr unsigned kRegFpgaRevision = 0x68;
    static constexpr unsigned kRegTimeOfDay = 0x6C;
    static constexpr unsigned kRegDate = 0x70;
    static constexpr unsigned kRegYear = 0x74;
    static constexpr unsigned kRegDmaTest = 0x108;

    typedef void (*IsrCallback)(CVorqHAD*);

    CVorqHAD(eDeviceIds id, unsigned char slot);
    ~CVorqHAD() override;
    CVorqHAD(const CVorqHAD&) = delete;
    CVorqHAD& operator=(const CVorqHAD&) = delete;

    // Accesses that would leave the window are refused: writes answer -1 and
    // change nothing, reads answer 0.
    int WriteReg8(unsigned offset, unsigned char value) override;
    int WriteReg16(unsigned offset, unsigned short value) override;
    int WriteReg32(unsigned offset, unsigned value) override;
    int WriteBlock(unsigned offset, unsigned length, unsigned char* src) override;
    unsigned ReadReg8(unsigned offset, unsigned mask, unsigned shift) override;
    unsigned ReadReg16(unsigned offset, unsigned mask, unsigned shift) override;
    unsigned ReadReg32(unsigned offset, unsigned mask, unsigned shift) override;
    int ReadBlock(unsigned offset, unsigned length, unsigned char* dst) override;
    int IntEnable() override { return 0; }
    int IntDisable() override { return 0; }
    bool isPresent() override { return mBar != nullptr; }

    virtual bool PrintBitFileInfo();
    virtual bool getFPGAVersionInfo(FPGAVersion& version);
    virtual int IntDisconnect() { return 0; }
    int IntConnect(IsrCallback) { return 0; }

    bool InitHAD();
    void ResetHAD();
    static bool FindHADSlot(eDeviceIds id, unsigned char slot, int* bus, int* dev, int* fn,
                            unsigned char** window, uint32_t* sizeCount, uint8_t* sizeMagnitude,
                            void** busDevice);
    // The interrupt routine; nothing connects it in the simulator.
    static void HADISR(void* had);

    unsigned char* GetBar() { return mBar; }
    uint32_t GetBarSize() const;
    unsigned char slot() const { return mSlot; }
    eDeviceIds deviceID() const { return mDeviceId; }
    uint32_t GetIsrCtr() const { return mIsrCount; }
    uint32_t dmaSupport() const { return mDmaSupport; }

    const char* GetName() const { return GetName(mDeviceId); }
    const char* GetDriverName() const { return GetDriverName(mDeviceId); }
    static const char* GetName(eDeviceIds id);
    // Null for an unknown device id.
    static const char* GetDriverName(eDeviceIds id);
    static uint32_t windowSize(eDeviceIds id);

    void DmaSupportTest();
    void Show();
    void enableUpdates() { mUpdatesEnabled = true; }
    void disableUpdates() { mUpdatesEnabled = false; }
    bool updatesEnabled() const { return mUpdatesEnabled; }

    // No flash device in the simulator: the id is 0 and nothing is
    // programmed or read back.
    uint32_t ReadFlashID() { return 0; }
    bool WriteFileToFlash(unsigned offset, const char* file, bool verify, int option);
    // False: there is no flash to read, so no file is written.
    bool ReadFlashToFile(unsigned offset, unsigned long length, const char* file, int option);
    // Empty for a device id without a flash code.
    std::string GetFlashFileName(char letter, unsigned short revision, eSpiFlashOffsets offset);

    static bool mAllHADsSupportDMA;
    static uint32_t HADISRCtr;
    static const char MagSymbol[];

private:
    void ClearState();
    bool inWindow(unsigned offset, unsigned width) const;

    IsrCallback mIsrCallback = nullptr;
    uint32_t mIsrCount = 0;
    bool mUpdatesEnabled = false;
    eDeviceIds mDeviceId;
    int mPciBus = 0;
    int mPciDev = 0;
    int mPciFn = 0;
    void* mBusDevice = nullptr;
    unsigned char mSlot;
    unsigned char* mBar = nullptr;
    uint32_t mBarSizeCount = 0;
    uint8_t mBarSizeMagnitude = 0;
    uint32_t mDmaSupport = kDmaUnknown;
};

// The platform's bus and interrupt services, present without effect.
int pciFindDevice(int vendorId, int deviceId, int index, int* bus, int* dev, int* fn);
int pciConfigInLong(int bus, int dev, int fn, int offset, uint32_t* data);
int pciConfigOutLong(int bus, int dev, int fn, int offset, uint32_t data);
int vxbIntConnect(void* device, int index, void (*isr)(void*), void* arg);
int vxbIntDisconnect(void* device, int index, void (*isr)(void*), void* arg);
int vxbIntEnable(void* device, int index, void (*isr)(void*), void* arg);
int vxbIntDisable(void* device, int index, void (*isr)(void*), void* arg);
