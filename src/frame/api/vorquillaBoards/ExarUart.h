// The PCIe octal UART that carries the frame's serial ports.
#pragma once

#include <atomic>

#include "panellink/UartPortModeIF.h"

class CExarUart : public CUartPortModeIF {
public:
    static constexpr unsigned char kPortCount = 8;

    // The first call makes the UART and registers it as the serial ports' mode register.
    static CExarUart* getInstance();

    // Register window base; null when there is no UART.
    void* GetBar() const { return mpBar; }
    void* GetIntStatusAddr() const { return mpIntStatus; }
    void pcieReset() {}
    void setPortMode(unsigned char port, eUartPortModes mode) override;
    eUartPortModes getPortMode(unsigned char port) const;

private:
    CExarUart();
    void* mpBar;
    void* mpIntStatus;
    std::atomic<unsigned> mPortModes;  // the two mode registers, port 0 lowest
};
