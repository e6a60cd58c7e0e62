// Every M/E's transform-engine dual-port image, made in a registry of the
// test's own, with the packetizer finding its channel blocks there and its
// packet trace fresh; then the process's images and the packetizer's state
// are back.
#pragma once

#include "frame/api/HardwareSupport/EmptyImageRegistry.h"
#include "frame/api/HardwareSupport/FiTeDPRAM.h"
#include "frame/api/HardwareSupport/TEPacketizer.h"

class TeImages {
public:
    TeImages() {
        for (int me = 0; me < kNumPhysicalMEIds; ++me)
            CFiTeDPRAM::createImage(static_cast<ePhysicalMEId>(me));
        CTEPacketizer::open();
    }
    TeImages(const TeImages&) = delete;
    TeImages& operator=(const TeImages&) = delete;

private:
    // Declared first, so it goes last: the blocks found go before their images.
    EmptyImageRegistry mRegistry;
    CTEPacketizer::ScopedFreshState mPacketizer;
};
