#include "frame/api/vorquillaBoards/ExarUart.h"

#include <cstdio>
#include <cstring>

CExarUart::CExarUart()
    : mpIsrCallback(nullptr),
      mIsrCount(0),
      mDeviceId(0),
      mPciBus(0),
      mPciDev(0),
      mPciFn(0),
      mpBusDevice(nullptr),
      mpBar(new unsigned char[kWindowSize]()),
      mModeLock(false, nullptr) {}

CExarUart::~CExarUart() {
    delete[] mpBar;
}

CExarUart* CExarUart::getInstance() {
    static CExarUart* sInstance = [] {
        CExarUart* uart = new CExarUart();
        CUartPortModeIF::setInstance(uart);
        return uart;
    }();
    return sInstance;
}

bool CExarUart::inWindow(uint32_t offset, uint32_t length) const {
    return mpBar && offset <= kWindowSize && length <= kWindowSize - offset;
}

void CExarUart::copyIn(uint32_t offset, uint32_t length, const void* src) {
    if (src && inWindow(offset, length))
        std::memcpy(mpBar + offset, src, length);
}

void CExarUart::copyOut(uint32_t offset, uint32_t length, void* dst) const {
    if (dst && inWindow(offset, length))
        std::memcpy(dst, mpBar + offset, length);
}

int CExarUart::WriteBlock(unsigned offset, unsigned length, unsigned char* src) {
    copyIn(offset, length, src);
    return 0;
}

int CExarUart::ReadBlock(unsigned offset, unsigned length, unsigned char* dst) {
    copyOut(offset, length, dst);
    return 0;
}

int CExarUart::WriteReg8(unsigned offset, unsigned char value) {
    copyIn(offset, sizeof value, &value);
    return 0;
}
int CExarUart::WriteReg16(unsigned offset, unsigned short value) {
    copyIn(offset, sizeof value, &value);
    return 0;
}
int CExarUart::WriteReg32(unsigned offset, unsigned value) {
    copyIn(offset, sizeof value, &value);
    return 0;
}

unsigned CExarUart::ReadReg8(unsigned offset, unsigned mask, unsigned shift) {
    uint8_t value = 0;
    copyOut(offset, sizeof value, &value);
    return ((value & 0xFFu) & mask) >> (shift & 31);
}
unsigned CExarUart::ReadReg16(unsigned offset, unsigned mask, unsigned shift) {
    uint16_t value = 0;
    copyOut(offset, sizeof value, &value);
    return (value & mask) >> (shift & 31);
}
unsigned CExarUart::ReadReg32(unsigned offset, unsigned mask, unsigned shift) {
    uint32_t value = 0;
    copyOut(offset, sizeof value, &value);
    return (value & mask) >> (shift & 31);
}

uint32_t CExarUart::regAddress(unsigned channel, uint8_t reg) {
    return (channel * kChannelStride + reg) & 0x3FFFFu;
}

uint8_t CExarUart::xrReadReg(unsigned channel, uint8_t reg) {
    return static_cast<uint8_t>(ReadReg8(regAddress(channel, reg), 0xFF, 0));
}

void CExarUart::xrWriteReg(unsigned channel, uint8_t reg, uint8_t value) {
    WriteReg8(regAddress(channel, reg), value);
}

void CExarUart::setPortMode(unsigned char port, eUartPortModes mode) {
    if (mode == kModeNoChange || port >= kPortCount)
        return;
    uint8_t reg = port < 4 ? kRegModeLow : kRegModeHigh;
    unsigned shift = 2u * (port % 4u);
    CSyncLock guard(mModeLock);
    uint8_t value = xrReadReg(0, reg);
    value = static_cast<uint8_t>((value & ~(3u << shift)) | ((mode & 3u) << shift));
    xrWriteReg(0, reg, value);
}

void CExarUart::Reset(unsigned channel) {
    xrWriteReg(channel, kRegReset, static_cast<uint8_t>(1u << (channel & 7)));
}

void CExarUart::EXARISR(CExarUart* uart) {
    if (!uart)
        return;
    ++uart->mIsrCount;
    if (uart->mpIsrCallback)
        uart->mpIsrCallback(uart);
}

void CExarUart::Show() const {
    std::printf("\n");
    std::printf("this    = %08X\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    std::printf("DID     = %04X\n", mDeviceId);
    std::printf("PciBus  = %d\n", mPciBus);
    std::printf("PciDev  = %d\n", mPciDev);
    std::printf("PciFn   = %d\n", mPciFn);
    std::printf("Name    = %s\n", GetName());
    std::printf("DrvName = %s\n", GetDriverName());
    std::printf("BAR     = %08X\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(mpBar)));
    std::printf("IsrCtr  = %d\n", mIsrCount);
    std::printf("IsrCb   = %08X\n",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(mpIsrCallback)));
    std::printf("vxbDev  = %08X\n",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(mpBusDevice)));
    std::printf("\n");
}

void CExarUart::xrDumpRegs(int) {
    // The console passes the UART by number; there is only the one.
    CExarUart* uart = getInstance();
    std::printf("UART ");
    for (unsigned r = 0; r < 16; ++r)
        std::printf("%02X ", r);
    std::printf("%02X ", kRegIntStatus);
    std::printf("\n-----");
    for (int i = 0; i < 17; ++i)
        std::printf("---");
    for (unsigned c = 0; c < kPortCount; ++c) {
        std::printf("\n %d   ", c);
        for (unsigned r = 0; r < 16; ++r)
            std::printf("%02X ", uart->xrReadReg(c, static_cast<uint8_t>(r)));
        std::printf("%02X ", uart->xrReadReg(c, kRegIntStatus));
    }
    std::printf("\n");
}

void dumpUartRegs() {
    CExarUart::getInstance()->Show();
    CExarUart::xrDumpRegs(0);
}

void uartPortMode(int port, char mode) {
    CUartPortModeIF::eUartPortModes value = mode == 'b'   ? CUartPortModeIF::kUartModeTransmit
                                            : mode == 't' ? CUartPortModeIF::kUartModeReceive
                                                          : CUartPortModeIF::kUartModeDisabled;
    if (port >= 0 && port < CExarUart::kPortCount)
        CExarUart::getInstance()->setPortMode(static_cast<unsigned char>(port), value);
}

void enableUartIntr() {
    CExarUart::getInstance()->IntEnable();
}

void disableUartIntr() {
    CExarUart::getInstance()->IntDisable();
}
