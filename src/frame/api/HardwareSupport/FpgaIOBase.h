// Common base of the FPGA register-image classes: bit helpers on a board
// register and the creation of one named, bound image.
#pragma once

#include <cstdint>

#include "ids/PhysicalMEId.h"

// Cleared by the host access device test when a board's device cannot do
// DMA; the register images then move by programmed I/O.
extern bool mAllHADsSupportDMA;

class CFpgaIOBase {
public:
    static void setBit(volatile uint16_t& reg, uint16_t mask) { reg = reg | mask; }
    static void clearBit(volatile uint16_t& reg, uint16_t mask) {
        reg = reg & static_cast<uint16_t>(~mask);
    }

    // The chassis slot name of physical M/E 0 to 8 ("ME-A1" ...); "" else.
    static const char* meSlotName(ePhysicalMEId me);

protected:
    // Creates the image (after vertical blanking, no hardware address) and
    // binds its whole size to (service, key).
    static bool createBoundImage(const char* name, unsigned size, bool dma, int service,
                                 uint16_t key);

    // One image of a class's table: its name is the instance's prefix
    // followed by the suffix.
    struct ImageSpec {
        const char* suffix;
        unsigned size;
        bool dma;
        int service;
        // Every writer of the image marks its writes (CImageWords with the
        // handle's mark, or writeMark after a raw copy).
        bool marksWrites = false;
    };
    // Creates every image of the table for one instance; false when any fails.
    static bool createBoundImages(const char* prefix, const ImageSpec* specs, int count,
                                  uint16_t key);
};
