#include "frame/api/HardwareSupport/FiVorqMeVP.h"

CFiVorqMeVP* CFiVorqMeVP::instance(ePhysicalMEId me, int vp) {
    static CFiVorqMeVP sVPs[9][3];
    int m = static_cast<int>(me);
    return m >= 0 && m < 9 && vp >= 0 && vp < 3 ? &sVPs[m][vp] : nullptr;
}
