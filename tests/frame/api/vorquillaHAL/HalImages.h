// The M/E mixer and VP register images of the HAL tests: made once in the
// process, as the chassis makes them.
#pragma once

#include <gtest/gtest.h>

#include "frame/api/HardwareSupport/FiVorqMeVP.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"

namespace haltest {

// Without a DMA control the registry says so for every image: kept quiet.
inline void makeImages(ePhysicalMEId me) {
    testing::internal::CaptureStdout();
    CFiVorqMixer::createImage(me);
    for (int vp = 0; vp < 3; ++vp)
        CFiVorqMeVP::createImage(me, vp);
    testing::internal::GetCapturedStdout();
}

// M/E 0's, made on the first call in the process.
inline void makeImagesOnce() {
    static const bool made = (makeImages(static_cast<ePhysicalMEId>(0)), true);
    (void)made;
}

}  // namespace haltest
