// The mixer services of one M/E: layer stacks, key mixes, lap transitions,
// ancillary data, border and wash mattes, the colour-picker cursor and the
// video standard, as bit fields of the M/E's mixer and mixer wipe images.
// Every stack operation merges its own layer's bits, so the calculation
// writes every layer of every stack each field.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaHAL/MEBusSelector.h"
#include "ids/FrameDimensions.h"
#include "ids/PhysicalMEId.h"

struct VidSyncStatus_tag;
class CFiVorqMixer;
class CMatte;

class CMixerServices {
public:
    // Byte offsets of the mixer image.
    static constexpr unsigned kVideoStandard = 4;
    static constexpr unsigned kCursorMode = 92;
    static constexpr unsigned kCursorX = 96;
    static constexpr unsigned kCursorY = 100;
    static constexpr unsigned kCursorSize = 104;
    // Per output: transition, current and next key stacks (fill, key,
    // layer control each), then the three background stacks.
    static constexpr unsigned kOutputBase[4] = {160, 272, 472, 588};
    static constexpr unsigned kAncData[4] = {212, 324, 524, 640};
    static constexpr unsigned kBlockControl[2] = {156, 468};
    static constexpr unsigned kBlockMattes[2] = {384, 704};
    // Key mix registers of the mixer wipe image.
    static constexpr unsigned kKeyMix = 428;
    enum eStack : int { kTransStack = 0, kCurStack = 1, kNextStack = 2 };

    explicit CMixerServices(ePhysicalMEId me);
    ~CMixerServices();
    CMixerServices(const CMixerServices&) = delete;
    CMixerServices& operator=(const CMixerServices&) = delete;

    ePhysicalMEId getME() const { return mME; }
    void setVideoRef(const VidSyncStatus_tag& status);

    // Key stacks: layer 0 to 5 of output 0 to 3; fill and key 4-bit
    // selectors (0-5 keyers 1-6, 7 and 8 the calculation's special cases).
    void setCurStack(int output, int layer, int fill, int key, bool first, bool second);
    void setNextStack(int output, int layer, int fill, int key, bool first, bool second);
    void setTransStack(int output, int layer, int fill, int key, bool first, bool second);
    // Layers 0 to 5 of one key stack at once: the words the six layer sets
    // leave, in one write of each.
    struct StackLayers {
        int fill[kNumKeyersPerME] = {};
        int key[kNumKeyersPerME] = {};
        bool first[kNumKeyersPerME] = {};
        bool second[kNumKeyersPerME] = {};
    };
    void setStackLayers(int output, eStack stack, const StackLayers& layers);
    void setBkgdCurStack(int output, int b1, int b2, int b3, bool first, bool second);
    void setBkgdNextStack(int output, int b1, int b2, int b3, bool first, bool second);
    void setBkgdTransStack(int output, int b1, int b2, int b3, bool first, bool second);

    // Opacity 0 to 1 of a keyer on partition 0, 1 or 2 (both).
    void setKeyMixOpacity(int keyer, float opacity, int partition);
    void setIndependentKeyMix(int keyer, float opacity, int partition);
    void blockIndependentKeyMix(int keyer);
    void unblockIndependentKeyMix(int keyer);
    bool isKeyMixBlocked(int keyer) const { return valid(keyer) && mKeyMixBlocked[keyer]; }

    void setLapTrans(int output, bool on);
    // Outputs 0-3 program, 4-7 their preview paths.
    void selectAncillaryData(unsigned short output, bool enable, eMEBusSelector bus);
    // The selectors' four words lie on lines of their own: asked for ahead.
    [[gnu::always_inline]] void prefetchAncData() const {
        if (const uint8_t* b = mMixer.base) {
            __builtin_prefetch(b + kAncData[0], 1);
            __builtin_prefetch(b + kAncData[1], 1);
            __builtin_prefetch(b + kAncData[2], 1);
            __builtin_prefetch(b + kAncData[3], 1);
        }
    }
    // Outputs 0 and 2 (the two mixer blocks); sources 0 to 3.
    void setBorderWashMattes(int output, const CMatte* border, int borderSource, const CMatte* wash,
                             int washSource);

    // Selector 1 or 4; any other draws no cursor.
    void drawCursor(bool on, int selector, unsigned short x, unsigned short y, unsigned short size);
    void getColorUnderCursor(unsigned short& cb, unsigned short& cr, unsigned short& y) const;

    void setShaping(int keyer, bool shaped);
    bool isKeyNotShaped(int keyer) const { return valid(keyer) && mKeyNotShaped[keyer]; }
    void setNAMTransCtrl(int, bool, float, float, float, float, float) {}

    // Where the images are, for tests and dumps.
    const CImageWords& mixerImage() const { return mMixer; }
    const CImageWords& wipeImage() const { return mWipe; }

private:
    static bool valid(int keyer) { return keyer >= 0 && keyer < kNumKeyersPerME; }
    void setKeyStack(int output, eStack stack, int layer, int fill, int key, bool first,
                     bool second);
    // The bits of nibbles and of pairs of a stack's fill, key and layer
    // control words.
    void mergeStack(int output, eStack stack, uint32_t nibbles, uint32_t fills, uint32_t keys,
                    uint32_t pairs, uint32_t controls);
    void setBkgdStack(int output, int which, int b1, int b2, int b3, bool first, bool second);
    void writeKeyMix(int keyer, int partition, float opacity);

    ePhysicalMEId mME;
    CFiVorqMixer* mpMixer;
    CFPGA_IOServices mMixerHandle;
    CImageWords mMixer;
    CFPGA_IOServices mWipeHandle;
    CImageWords mWipe;
    bool mKeyMixBlocked[kNumKeyersPerME] = {};
    float mKeyMixOpacity[kNumKeyersPerME] = {};
    bool mKeyNotShaped[kNumKeyersPerME] = {true, true, true, true, true, true};
};
