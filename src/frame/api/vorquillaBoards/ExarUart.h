// The PCIe octal UART that carries the frame's serial ports: its register
// window, per-channel register addressing, line modes, resets and dumps.
#pragma once

#include <cstdint>

#include "frame/api/vorquillaBoards/HAD.h"
#include "panellink/UartPortModeIF.h"
#include "runtime/SynchronizationObject.h"

class CExarUart : public CUartPortModeIF, private CHAD {
public:
    typedef void (*IsrCallback)(CExarUart*);

    static constexpr unsigned char kPortCount = 8;
    static constexpr unsigned kWindowSize = 0x2000;
    static constexpr unsigned kChannelStride = 0x400;
    static constexpr uint8_t kRegIntStatus = 0x80;
    static constexpr uint8_t kRegReset = 0x8A;
    static constexpr uint8_t kRegModeLow = 0x90;   // ports 0-3, channel 0
    static constexpr uint8_t kRegModeHigh = 0x96;  // ports 4-7, channel 0
    static constexpr unsigned char kModeNoChange = 3;

    // The first call makes the UART and registers it as the serial ports' mode register.
    static CExarUart* getInstance();
    virtual ~CExarUart();

    // Window accesses; an access that does not lie wholly inside the window
    // writes nothing and reads 0.
    int WriteReg8(unsigned offset, unsigned char value) override;
    int WriteReg16(unsigned offset, unsigned short value) override;
    int WriteReg32(unsigned offset, unsigned value) override;
    int WriteBlock(unsigned offset, unsigned length, unsigned char* src) override;
    unsigned ReadReg8(unsigned offset, unsigned mask = 0xFF, unsigned shift = 0) override;
    unsigned ReadReg16(unsigned offset, unsigned mask = 0xFFFF, unsigned shift = 0) override;
    unsigned ReadReg32(unsigned offset, unsigned mask = 0xFFFFFFFFu, unsigned shift = 0) override;
    int ReadBlock(unsigned offset, unsigned length, unsigned char* dst) override;

    static uint32_t regAddress(unsigned channel, uint8_t reg);
    uint8_t xrReadReg(unsigned channel, uint8_t reg);
    void xrWriteReg(unsigned channel, uint8_t reg, uint8_t value);

    void setPortMode(unsigned char port, eUartPortModes mode) override;
    void Reset(unsigned channel);
    void pcieReset() {}
    int IntConnect(IsrCallback) { return 0; }
    virtual int IntDisconnect() { return 0; }
    int IntEnable() override { return 0; }
    int IntDisable() override { return 0; }
    static void EXARISR(CExarUart* uart);

    bool isPresent() override { return mpBar != nullptr; }
    void* GetBar() const { return mpBar; }
    void* GetIntStatusAddr() const { return mpBar ? mpBar + kRegIntStatus : nullptr; }
    unsigned GetIsrCtr() const { return mIsrCount; }
    const char* GetName() const { return "Exar 17v358"; }
    const char* GetDriverName() const { return "xr17V358"; }
    void Show() const;
    static void xrDumpRegs(int uart);

private:
    CExarUart();
    bool inWindow(uint32_t offset, uint32_t length) const;
    void copyIn(uint32_t offset, uint32_t length, const void* src);
    void copyOut(uint32_t offset, uint32_t length, void* dst) const;

    IsrCallback mpIsrCallback;
    unsigned mIsrCount;
    uint16_t mDeviceId;
    int mPciBus, mPciDev, mPciFn;
    void* mpBusDevice;
    unsigned char* mpBar;  // owned
    // Ports share a mode register; each change is a read, two bits, a write.
    CSyncMutex mModeLock;
};

// Console functions.
void dumpUartRegs();
void uartPortMode(int port, char mode);
void enableUartIntr();
void disableUartIntr();
