// The M/E mixer FPGA's image object, one per physical M/E: so far the M/E
// viewer's controls, which the HAL's miscellaneous M/E services drive.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "ids/IdTypes.h"

class CFiVorqMixer : public CFpgaIOBase {
public:
    // The mixer, mixer wipe and M/E viewer images of one physical M/E.
    static bool createImage(ePhysicalMEId me);

    // The mixer of physical M/E 0 to 8; null for any other.
    static CFiVorqMixer* instance(ePhysicalMEId me);

    void enableMuViewer(bool on) { mMuViewerEnabled = on; }
    void setMuViewerCommand(uint16_t command) { mMuViewerCommand = command; }
    // At most 12 characters; a null text keeps the present one.
    void setMeViewerIDText(const char* text);

    bool muViewerEnabled() const { return mMuViewerEnabled; }
    uint16_t muViewerCommand() const { return mMuViewerCommand; }
    const char* meViewerIDText() const { return mIDText; }

private:
    bool mMuViewerEnabled = false;
    uint16_t mMuViewerCommand = 0;
    char mIDText[13] = {};
};
