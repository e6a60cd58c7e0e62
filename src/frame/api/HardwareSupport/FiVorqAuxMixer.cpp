/*
 * Creates the three images of the aux mixer and hands out its single object, unless sScoped names
 * another.
 */
#include "frame/api/HardwareSupport/FiVorqAuxMixer.h"

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool CFiVorqAuxMixer::createImage() {
    // The viewer text is the ninth M/E viewer, beside those of the mixers.
    static const ImageSpec kImages[] = {
        {"ME-91_AuxMixer", 728, true, kFPGAServiceAuxMixer},
        {"ME-91_AuxMxrWipe", 560, true, kFPGAServiceAuxMixerWipe},
    };
    bool ok = createBoundImages("", kImages, 2, 0);
    // Called before ok is tested, so the text image is created even when one of the other two
    // failed.
    return createBoundImage("ME-92_MuViewer", 240, false, kFPGAServiceMeViewerText, 9) && ok;
}

std::atomic<CFiVorqAuxMixer*> CFiVorqAuxMixer::sScoped{nullptr};

CFiVorqAuxMixer* CFiVorqAuxMixer::instance() {
    static CFiVorqAuxMixer sAuxMixer;
    CFiVorqAuxMixer* scoped = sScoped.load(std::memory_order_acquire);
    return scoped ? scoped : &sAuxMixer;
}
