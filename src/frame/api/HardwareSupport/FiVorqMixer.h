// The M/E mixer FPGA's image object, one per physical M/E: the mixer and
// mixer wipe images that move to the FPGA's register block every field, the
// M/E viewer's controls, and the colour averages the mixer measures.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "ids/IdTypes.h"

class CFiVorqMixer : public CFpgaIOBase {
public:
    // Byte offsets of the register block.
    static constexpr unsigned kControl = 0x000;
    static constexpr unsigned kViewerControl = 0x008;
    static constexpr unsigned kMixerBlock = 0x044;
    static constexpr unsigned kAveY = 0xCF0;
    static constexpr unsigned kAveCb = 0xCF4;
    static constexpr unsigned kAveCr = 0xCF8;
    static constexpr unsigned kWipeBlock = 0x1000;
    static constexpr unsigned kMixerImageSize = 728;
    static constexpr unsigned kWipeImageSize = 560;

    // The mixer, mixer wipe and M/E viewer images of one physical M/E.
    static bool createImage(ePhysicalMEId me);

    // The mixer of physical M/E 0 to 8; null for any other.
    static CFiVorqMixer* instance(ePhysicalMEId me);

    // A null base keeps the present one. Opens the mixer and wipe images.
    bool open(volatile uint16_t* regBase);
    void close();
    volatile uint16_t* getRegAddress() const { return mpRegBase; }
    // Control word and the default image contents; nothing before open.
    void setDefaults();
    // The images move to the register block while on; M/E 4's also to the
    // aux mixer's block when that is known.
    void enableUpdates(bool on);
    static void setAuxMixerBase(volatile uint16_t* regBase) { mpAuxMixerBase = regBase; }

    void enableMuViewer(bool on) { mMuViewerEnabled = on; }
    void setMuViewerCommand(uint16_t command) { mMuViewerCommand = command; }
    // At most 12 characters; a null text keeps the present one.
    void setMeViewerIDText(const char* text);

    bool muViewerEnabled() const { return mMuViewerEnabled; }
    uint16_t muViewerCommand() const { return mMuViewerCommand; }
    const char* meViewerIDText() const { return mIDText; }

    // The colour average under the cursor; 0 without a register base.
    uint16_t getAveY() const { return reg16(kAveY); }
    uint16_t getAveCb() const { return reg16(kAveCb); }
    uint16_t getAveCr() const { return reg16(kAveCr); }

    // One line of the "Stack" display: layers 0 to 5 of output 'A'-'D' and
    // stack 'T', 'C' or 'N', decoded from a mixer image laid out as the
    // mixer services write it (4-bit selectors, 2-bit layer flags).
    static void formatStackLine(const uint8_t* mixerImage, char output, char stack, char* line,
                                unsigned size);

private:
    uint16_t reg16(unsigned at) const { return mpRegBase ? mpRegBase[at / 2] : 0; }
    void imageName(char* name, unsigned size, const char* suffix) const;

    ePhysicalMEId mME = kMESlotNone;
    volatile uint16_t* mpRegBase = nullptr;
    CFPGA_IOServices mMixerHandle;
    CFPGA_IOServices mWipeHandle;
    uint8_t* mpMixerImage = nullptr;
    uint8_t* mpWipeImage = nullptr;
    bool mMuViewerEnabled = false;
    uint16_t mMuViewerCommand = 7;
    char mIDText[13] = {};
    static volatile uint16_t* mpAuxMixerBase;
};
