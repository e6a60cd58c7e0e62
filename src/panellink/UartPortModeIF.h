// The line mode register of the board's UART, as a half-duplex port drives
// it around each write. The board's UART object registers itself; with none
// registered the port only sends.
#pragma once

class CUartPortModeIF {
public:
    // Line mode of one port, two bits per port in the mode registers.
    enum eUartPortModes : unsigned char {
        kUartModeDisabled = 0,
        kUartModeTransmit = 1,
        kUartModeReceive = 2,
    };

    virtual ~CUartPortModeIF() = default;
    virtual void setPortMode(unsigned char port, eUartPortModes mode) = 0;

    static void setInstance(CUartPortModeIF* modes);
    static CUartPortModeIF* getInstance();
};
