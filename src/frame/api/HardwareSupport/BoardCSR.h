// Registers of the boards themselves, as the HAL's discrete I/O services use
// them: the input boards' relay words and GPI inputs, the controller board's
// boot switch and LEDs, and its four-character start-up display. The boards'
// host access devices are plain memory in the simulator; these hold the
// registers the services reach.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"

enum ePrimaryInputBoard : int {
    kPrimaryInputBoard0 = 0,
    kPrimaryInputBoardCount = 5,
};

// The input boards' registers: 48 the relay word, 52 the GPI input bits.
struct InputBoardRegisters {
    uint32_t relayWord = 0xFFFFFFFF;  // as last written
    uint8_t gpiIn = 0xFF;
};

class CVideoInputBoardCSR {
public:
    // Relay r (1 to 32) is bit r - 1; a cleared bit closes the relay. Other
    // numbers and other boards change nothing.
    static void setRelay(ePrimaryInputBoard board, int relay);
    static void clrRelay(ePrimaryInputBoard board, int relay);
    static void clrRelays(ePrimaryInputBoard board, unsigned long bits);
    // The relay words of all input boards to their registers.
    static void transferRelayCtrl();
    static void resetRelayCtrl();
    static uint8_t getGPIinBits(ePrimaryInputBoard board);

    // The relay word the services built, not yet transferred.
    static uint32_t relayWordGet(ePrimaryInputBoard board);
    // The board's register block; null for a board out of range.
    static InputBoardRegisters* registersGet(ePrimaryInputBoard board);
};

class CDisplayPOST {
public:
    CDisplayPOST() = default;
    ~CDisplayPOST();
    CDisplayPOST(const CDisplayPOST&) = delete;
    CDisplayPOST& operator=(const CDisplayPOST&) = delete;

    // Binds the display and shows the start-up text.
    void Init();
    void PutChar(char c, unsigned char position);
    // The first character goes to position 3, the next ones to 2, 1, 0.
    void PutString(const char* text);
    void PutInt(int value);
    void PutHex(unsigned short value);
    void Clear();

    // Positions 3, 2, 1, 0 as shown, left to right.
    static void shownGet(char (&text)[5]);
};
