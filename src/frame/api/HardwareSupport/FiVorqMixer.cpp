#include "frame/api/HardwareSupport/FiVorqMixer.h"

#include <cstring>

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
