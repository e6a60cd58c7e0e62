#include "frame/api/HardwareSupport/FiVorqMixer.h"

#include <cstring>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool CFiVorqMixer::createImage(ePhysicalMEId me) {
    static const ImageSpec kImages[] = {
        {"_VorqMixer", 728, true, kFPGAServiceMeMixer},
        {"_VorqMxrWipe", 560, true, kFPGAServiceMeMixerWipe},
        {"_VorqMuView", 240, false, kFPGAServiceMeViewerText},
    };
    return createBoundImages(meSlotName(me), kImages, 3, static_cast<uint16_t>(me));
}

CFiVorqMixer* CFiVorqMixer::instance(ePhysicalMEId me) {
    static CFiVorqMixer sMixers[9];
    int m = static_cast<int>(me);
    return m >= 0 && m < 9 ? &sMixers[m] : nullptr;
}

void CFiVorqMixer::setMeViewerIDText(const char* text) {
    if (!text)
        return;
    std::strncpy(mIDText, text, sizeof mIDText - 1);
    mIDText[sizeof mIDText - 1] = '\0';
}
