// The crosspoint of an M/E board: its register image, one word per chip
// output holding the chip input routed to it.
#pragma once

#include <cstdint>
#include <string>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiXptIO.h"

class CFiVorqMEXpt : public CFpgaIOBase, public CFpgaAccessIF {
public:
    static constexpr unsigned kOutputs = 144;
    static constexpr unsigned kImageSize = kOutputs * 2;
    // Chip register word of the temperature and its threshold.
    static constexpr unsigned kTempRegister = 651;

    // "MEXptImage_<me>", 288 bytes.
    static bool createImage(ePhysicalMEId me);
    // The object of physical M/E 0 to 8, made on first use; null else.
    static CFiVorqMEXpt* instance(ePhysicalMEId me);
    static std::string getMEXptName(ePhysicalMEId me);

    volatile uint16_t* getRegisterBase() override { return mpRegisters; }
    // The chip's window (the M/E board's access device at 0x1000); null
    // keeps the one given before.
    bool open(volatile uint16_t* base);
    bool close();
    // The chip's control registers, then the defaults.
    bool postInitialization();
    // Every bus port of the board's two M/Es on its own source, every other
    // chip output on chip input 0, in the image and the chip's table; a board
    // put back starts from here, with nothing sent.
    void setDefaults();
    void enableUpdates(bool on);
    bool updatesEnabled() const { return mUpdatesEnabled; }
    // Routes a chip input to a chip output of the image; false when the
    // image is not open or the output is out of range.
    bool setXpoint(uint16_t input, uint16_t output);
    // M/E crosspoint sources 0 to 127 and destinations 0 to 143 (the M/E
    // board's numbering) to chip ports; kNoPort past the tables.
    static constexpr unsigned kSources = 128;
    static constexpr uint16_t kNoPort = 0xFFFF;
    static uint16_t inputXpt(unsigned source);
    // Buses 1 to 12 of an M/E (keyers K1-K6, then backgrounds A, B, C, D,
    // U1, U2): the fill's port (source and destination alike) past the
    // M/E's base on its board, 0 for the board's first M/E and
    // kSecondMEBase for its second; the cut is the next port.
    static constexpr unsigned kBuses = 13;
    static constexpr uint16_t kSecondMEBase = 30;
    static uint16_t busFillPort(unsigned bus);
    static uint16_t outputXpt(unsigned destination);
    // Routes a source to a destination through the wiring; false, writing
    // nothing, before the window is open or for a number past the tables.
    bool setInputToOutput(unsigned source, unsigned destination);
    uint16_t getTempRaw() const;
    uint16_t getTempThreshold() const;
    void setTempThreshold(unsigned short threshold);

private:
    // After the words: a pass that took the mark before them sees it again.
    void markWritten();
    explicit CFiVorqMEXpt(ePhysicalMEId me) : mME(me), mImageName(getMEXptName(me)) {}

    bool mUpdatesEnabled = false;
    CFPGA_IOServices mHandle;
    ePhysicalMEId mME;
    std::string mImageName;
    uint16_t mImageSize = 0;
    uint16_t* mpImage = nullptr;
    volatile uint16_t* mpWindow = nullptr;
    volatile uint16_t* mpRegisters = nullptr;
    volatile uint16_t* mpTransferAddress = nullptr;
};
