// The M/E mixer FPGA's image object, one per physical M/E: the mixer and
// mixer wipe images that move to the FPGA's register block every field, the
// M/E viewer's controls, and the colour averages the mixer measures.
#pragma once

#include <cstdint>
#include <memory>

struct VidSyncStatus_tag;
class CFiVorqAuxMixer;

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "ids/IdTypes.h"
#include "runtime/FreshInstanceScope.h"

class CFiVorqMixer : public CFpgaIOBase {
public:
    // Byte offsets of the register block.
    static constexpr unsigned kControl = 0x000;
    static constexpr unsigned kViewerControl = 0x008;
    static constexpr unsigned kMixerBlock = 0x044;
    static constexpr unsigned kViewerCommand = 0x800;
    static constexpr unsigned kViewerStrobe = 0x804;
    static constexpr unsigned kViewerBlock = 0x810;
    static constexpr unsigned kViewerImageSize = 240;
    static constexpr unsigned kAuxCalibStatus = 0x1810;
    // A viewer tile: 12 bytes of text, then a 32-bit code word.
    static constexpr unsigned kTileSize = 16;
    static constexpr unsigned kTileText = 12;
    static constexpr int kNumTiles = 15;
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
    // For tests that need the mixers as first made (the aux mixer's too):
    // fresh objects stand in for the process's until the scope ends, which
    // takes their images off the registers they were given, closes them
    // (the viewers' too) and gives the process's objects back.
    using ScopedFreshInstances = FreshInstanceScope<CFiVorqMixer>;

    // A null base keeps the present one. Opens the mixer, wipe and viewer
    // images; close leaves the viewer's open.
    bool open(volatile uint16_t* regBase);
    void close();
    volatile uint16_t* getRegAddress() const { return mpRegBase; }
    // Control word, the default image contents, the viewer's tiles and
    // command; nothing before open.
    void setDefaults();
    // The reset bits pulsed for 2 ms.
    void fixResets();
    // The control word takes the reference's line-rate code.
    void setVideoReference(const VidSyncStatus_tag& status);
    // The images move to the register block while on; M/E 4's also to the
    // aux mixer's block when that is known.
    void enableUpdates(bool on);
    static void setAuxMixerBase(volatile uint16_t* regBase) { mpAuxMixerBase = regBase; }

    void enableMuViewer(bool on);
    void setMuViewerCommand(uint16_t command);
    // At most 12 characters; a null text keeps the present one. With a
    // register base it reaches tile 14.
    void setMeViewerIDText(const char* text);
    // Every tile afresh: the M/E viewer's captions (the aux mixer's inputs).
    void setMeViewerTileText();
    // Kind 1-14 tile kind - 1 (null: an empty text), 15 the ID text.
    void setMuViewerText(int kind, const char* text);
    const uint8_t* viewerImage() const { return mpViewerImage; }
    const uint8_t* mixerImage() const { return mpMixerImage; }
    const uint8_t* wipeImage() const { return mpWipeImage; }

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

protected:
    // The aux mixer's form: its own services, defaults, tiles and command.
    explicit CFiVorqMixer(bool aux);

public:
    CFiVorqMixer() = default;
    bool isAuxMixer() const { return mAux; }

private:
    friend class FreshInstanceScope<CFiVorqMixer>;
    // Defined where the aux mixer is complete.
    struct AuxDelete {
        void operator()(CFiVorqAuxMixer* aux) const;
    };
    // The scope owns the objects it made; what stood before is only pointed at.
    struct Kept {
        std::unique_ptr<CFiVorqMixer[]> made;
        std::unique_ptr<CFiVorqAuxMixer, AuxDelete> madeAux;
        CFiVorqMixer* mixers;
        CFiVorqAuxMixer* aux;
        volatile uint16_t* auxBase;
    };
    static Kept takeInstance();
    static void putBackInstance(Kept kept);

    uint16_t reg16(unsigned at) const { return mpRegBase ? mpRegBase[at / 2] : 0; }
    void put32(unsigned at, uint32_t v) const;
    void imageName(char* name, unsigned size, const char* suffix) const;
    // Tile n's text and code into the viewer image; with a base, its text
    // to the viewer block.
    void putTile(int n, const char* text, uint32_t code);
    void copyTileText(int n);

    bool mAux = false;
    ePhysicalMEId mME = kMESlotNone;
    volatile uint16_t* mpRegBase = nullptr;
    CFPGA_IOServices mMixerHandle;
    CFPGA_IOServices mWipeHandle;
    CFPGA_IOServices mViewerHandle;
    uint8_t* mpMixerImage = nullptr;
    uint8_t* mpWipeImage = nullptr;
    uint8_t* mpViewerImage = nullptr;
    bool mMuViewerEnabled = false;
    uint16_t mMuViewerCommand = 7;
    char mIDText[13] = {};
    static volatile uint16_t* mpAuxMixerBase;
};
