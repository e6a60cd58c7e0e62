// The PCIe octal UART that carries the frame's serial ports.
#pragma once

#include <atomic>

class CExarUart {
public:
    // Line mode of one port, two bits per port in the mode registers.
    enum eUartPortModes : unsigned char {
        kUartModeDisabled = 0,
        kUartModeTransmit = 1,
        kUartModeReceive = 2,
    };
    static constexpr unsigned char kPortCount = 8;

    static CExarUart* getInstance();

    // Register window base; null when there is no UART.
    void* GetBar() const { return mpBar; }
    void* GetIntStatusAddr() const { return mpIntStatus; }
    void pcieReset() {}
    void setPortMode(unsigned char port, eUartPortModes mode);
    eUartPortModes getPortMode(unsigned char port) const;

private:
    CExarUart();
    void* mpBar;
    void* mpIntStatus;
    std::atomic<unsigned> mPortModes;  // the two mode registers, port 0 lowest
};
