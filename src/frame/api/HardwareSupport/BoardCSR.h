// Registers of the boards themselves, reached through each board's host
// access device: the input boards' relay words and GPI inputs, the modular
// I/O boards' scaler clock and cable-driver selections, and the controller
// board's four-character start-up display.
#pragma once

#include <cstdint>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"

class CVideoInputBoardCSR {
public:
    // Relay r (1 to 32) is bit r - 1 of the board's relay word; a cleared
    // bit closes the relay. Other numbers and absent boards change nothing.
    static void setRelay(ePrimaryInputBoard board, int relay);
    static void clrRelay(ePrimaryInputBoard board, int relay);
    static void clrRelays(ePrimaryInputBoard board, unsigned long bits);
    // The relays of bits closed where closed holds their bit, open where it
    // does not: what setRelay and clrRelay give relay by relay, with the
    // board looked up once.
    static void setRelays(ePrimaryInputBoard board, uint32_t bits, uint32_t closed);
    // The relay words of every present input board to their registers.
    static void transferRelayCtrl();
    // Opens relays 1 to 8 of every present input board and transfers.
    static void resetRelayCtrl();
    // 0 when the board is absent.
    static uint8_t getGPIinBits(ePrimaryInputBoard board);
};

// The clock reference a scaler channel follows; 1 selects the alternative
// reference of the channel's selector bit.
enum eSelectorFrequency : int { kSelectorFrequency0 = 0, kSelectorFrequency1 = 1 };

class CModIoBoardCSR {
public:
    // Channels 0 to 3; nothing for an absent board.
    static void setScalerClkRef(eModularIOBoard board, unsigned short channel,
                                eSelectorFrequency frequency);
    static void setScalerCableDriver(eModularIOBoard board, unsigned short channel, bool on);
};

class CDisplayPOST {
public:
    // Controller register offsets from the display's block.
    static constexpr unsigned kEnableWord = 0;
    static constexpr unsigned kFirstPositionWord = 4;
    static constexpr unsigned char kPositions = 5;

    CDisplayPOST() = default;
    ~CDisplayPOST();
    CDisplayPOST(const CDisplayPOST&) = delete;
    CDisplayPOST& operator=(const CDisplayPOST&) = delete;

    // Binds the display in the controller's registers and shows the start-up
    // text; stays unbound without a controller.
    void Init();
    void PutChar(char c, unsigned char position);
    // The first character goes to position 3, the next ones to 2, 1, 0.
    void PutString(const char* text);
    void PutInt(int value);
    void PutHex(unsigned short value);
    void Clear();

    // Positions 3, 2, 1, 0 as the controller's registers hold them, left to
    // right; blanks without a controller.
    static void shownGet(char (&text)[5]);

private:
    volatile uint32_t* mpRegisters = nullptr;
};
