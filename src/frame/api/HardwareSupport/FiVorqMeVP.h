// The image object of one of an M/E's three video-processor FPGAs: the VP
// (two keyer blocks), wipe, resizer and key store images that move to the
// FPGA's register block every field, and the time-zone delay.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "ids/IdTypes.h"

class CFiVorqMeVP : public CFpgaIOBase {
public:
    // Byte offsets of the register block.
    static constexpr unsigned kControl = 0x000;
    static constexpr unsigned kTimeZoneDelay = 0x004;
    static constexpr unsigned kVPBlock = 0x080;
    static constexpr unsigned kWipeBlock = 0x1000;
    static constexpr unsigned kResizerBlock = 0x1800;
    static constexpr unsigned kKeyStoreBlock = 0x1A00;
    static constexpr int kNumImages = 4;

    // The processor, wipe, resizer and key store images of video processor
    // 0 to 2 of one physical M/E.
    static bool createImage(ePhysicalMEId me, int vp);

    // Video processor 0 to 2 of physical M/E 0 to 8; null for any other.
    static CFiVorqMeVP* instance(ePhysicalMEId me, int vp);

    // A null base keeps the present one; opens the four images.
    bool open(volatile uint16_t* regBase);
    void close();
    volatile uint16_t* getRegAddress() const { return mpRegBase; }
    void setDefaults();
    void enableUpdates(bool on);
    bool updatesEnabled() const { return mUpdatesEnabled; }

    // Reaches the register only while updates are enabled.
    void setATdelay(uint16_t delay);
    uint16_t getATdelay() const { return mATdelay; }

private:
    void imageName(int image, char* name, unsigned size) const;

    ePhysicalMEId mME = kMESlotNone;
    int mVP = 0;
    volatile uint16_t* mpRegBase = nullptr;
    CFPGA_IOServices mHandles[kNumImages];
    uint8_t* mpImages[kNumImages] = {};
    unsigned mSizes[kNumImages] = {};
    bool mUpdatesEnabled = false;
    uint16_t mATdelay = 0;
};
