// The main crosspoint of the controller board: its register image, one word
// per chip output holding the chip input routed to it, and the chip's
// control and temperature registers.
#pragma once

#include <cstdint>
#include <string>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FpgaAccessIF.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CSyncMutex;

class CFiXptIO : public CFpgaIOBase, public CFpgaAccessIF {
public:
    // "XptImage": 288 bytes on the small frame, 576 on the large.
    static bool createImage();
    // The chip class of the frame's size, made on first use.
    static CFiXptIO* instance();

    ~CFiXptIO() override;
    volatile uint16_t* getRegisterBase() override { return mpWindow; }
    virtual bool postInitialization();
    virtual void setDefaults(int refType);
    virtual uint16_t getTempRaw() { return 0; }
    virtual uint16_t getTempThreshold() { return 0; }
    virtual void setTempThreshold(unsigned short) {}

    // Where the chip's window sits in the controller's access device.
    static constexpr unsigned kControllerWindowOffset = 0x1000;
    // The chip's window (the controller's access device at 0x1000); null
    // keeps the one given before.
    bool open(volatile uint16_t* window);
    bool close();
    void enableUpdates(bool on);
    bool updatesEnabled() const { return mUpdatesEnabled; }
    uint16_t outputs() const { return mOutputs; }
    uint16_t* image() const { return mpImage; }
    // After a write through image(): the next transfer compares the image.
    void markWritten();

protected:
    CFiXptIO(uint16_t outputs, uint16_t size);
    // Writes the parking input to every output of image and chip.
    void park(uint16_t input, unsigned chipTableWord);

    volatile uint16_t* mpWindow = nullptr;
    uint16_t* mpImage = nullptr;
    volatile uint16_t* mpTransferAddress = nullptr;
    CSyncMutex* mpMutex;
    bool mUpdatesEnabled = false;
    uint16_t mOutputs;
    CFPGA_IOServices mHandle;
    std::string mImageName = "XptImage";
    uint16_t mImageSize;
};

// The small frame's 144-output chip.
class CFiXpt_M21161 : public CFiXptIO {
public:
    CFiXpt_M21161() : CFiXptIO(144, 288) {}
    bool postInitialization() override;
    void setDefaults(int refType) override;
};

// The large frame's 288-output chip, with paged registers and a
// temperature readout.
class CFiXpt_M21170 : public CFiXptIO {
public:
    // Word offsets in the chip window.
    static constexpr unsigned kPageRegister = 1022 / 2;
    static constexpr uint16_t kCrosspointPage = 6;
    static constexpr uint16_t kTemperaturePage = 33;

    CFiXpt_M21170() : CFiXptIO(288, 576) {}
    bool postInitialization() override;
    void setDefaults(int refType) override;
    uint16_t getTempRaw() override;
    // Degrees Celsius of the last raw reading.
    bool getSensorTemp(float& celsius);

private:
    uint16_t mLastRawTemp = 0;
};
