#include "frame/api/HardwareSupport/FiVorqMeVP.h"

#include <cstdio>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool CFiVorqMeVP::createImage(ePhysicalMEId me, int vp) {
    if (vp < 0 || vp > 2)
        return false;
    struct Kind {
        const char* format;
        unsigned size;
        int firstService;
    };
    static const Kind kImages[] = {
        {"_VorqMeVP%d", 1220, kFPGAServiceMeVP1},
        {"_VorqVPwipe%d", 448, kFPGAServiceVPWipe1},
        {"_VorqVPresizer%d", 512, kFPGAServiceVPResizer1},
        {"_VorqVPKeyStore%d", 32, kFPGAServiceVPKeyStore1},
    };
    ImageSpec specs[4];
    char suffixes[4][24];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(suffixes[i], sizeof suffixes[i], kImages[i].format, vp + 1);
        specs[i] = {suffixes[i], kImages[i].size, true, kImages[i].firstService + vp};
    }
    return createBoundImages(meSlotName(me), specs, 4, static_cast<uint16_t>(me));
}

CFiVorqMeVP* CFiVorqMeVP::instance(ePhysicalMEId me, int vp) {
    static CFiVorqMeVP sVPs[9][3];
    int m = static_cast<int>(me);
    return m >= 0 && m < 9 && vp >= 0 && vp < 3 ? &sVPs[m][vp] : nullptr;
}
