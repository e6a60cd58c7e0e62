// The mixers as they are first made, with their images in a registry of the
// test's own; then the process's mixers and images are back.
#pragma once

#include "frame/api/HardwareSupport/EmptyImageRegistry.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"

class OwnMixers {
public:
    OwnMixers() = default;
    OwnMixers(const OwnMixers&) = delete;
    OwnMixers& operator=(const OwnMixers&) = delete;

private:
    // Declared first, so it goes last: the mixers close their images first.
    EmptyImageRegistry mRegistry;
    CFiVorqMixer::ScopedFreshInstances mMixers;
};
