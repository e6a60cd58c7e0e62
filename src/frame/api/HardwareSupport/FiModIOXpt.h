// The 16 x 16 crosspoint of a modular I/O board: BNC, internal, scaler and
// aux inputs and outputs, four of each; a scaler channel's video path is one
// of the predefined routings. The map is kept here; this frame copies
// nothing to or from the board.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "frame/api/vorquillaHAL/ScalerControl.h"

class CFiModIOXpt : public CFpgaIOBase {
public:
    static constexpr int kBoards = 8;
    static constexpr int kPorts = 16;
    // Logical sources and destinations: groups of four, channel c of a
    // group at base + c.
    enum : uint8_t { kBNC = 0, kInternal = 4, kScaler = 8, kAux = 12 };
    // Every channel at once.
    static constexpr int kAllChannels = 8;

    // Null outside 0 to 7.
    static CFiModIOXpt* instance(int board);

    bool open(uint16_t* base);
    bool close();
    uint16_t* getRegisterBase() const { return mpBase; }
    bool postInitialization() { return true; }

    static uint8_t xptFromInputNumber(int source);
    static uint8_t xptFromOutputNumber(int destination);
    static const char* InputNumberToName(unsigned chipPort);
    static const char* OutputNumberToName(unsigned chipPort);

    void setXpoint(uint8_t input, uint8_t output);
    // 0xFF for an output above 15.
    uint8_t getXpoint(uint8_t output) const;
    void setInputToOutput(int source, int destination);
    // Channel 0 to 3, or kAllChannels; any other changes nothing.
    void setPredefinedXptMode(eScalerModeID mode, int channel);
    // Copies the map to the board: nothing to copy in this frame.
    void mapOutputs() {}

private:
    CFiModIOXpt() = default;

    uint16_t* mpBase = nullptr;
    uint8_t mMap[kPorts / 2] = {};
};
