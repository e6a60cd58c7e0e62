// The frame's register images: per field every image is moved to its FPGA in
// one pass.
#pragma once

#include <atomic>
#include <cstdint>

class CDMAControl;

// In which part of the field an image is moved (a bit mask).
enum ImageTransferPhase : int {
    kDuringVerticalBlanking = 1,
    kAfterVerticalBlanking = 2,
    kEndField = 4,
    kAsync = 8,
    kAnyTime = 15,
};

typedef void (*ImageTransferCompletionFcn)(void* context);

class CFPGA_IOServices {
public:
    virtual ~CFPGA_IOServices() = default;

    // One transfer pass over every enabled image of the phase.
    static void transferImages(ImageTransferPhase phase);
    // The DMA control of the transfer; null while none is set.
    static CDMAControl* DMAControlGet();
    // Called when a DMA transfer pass completes; false when no DMA control
    // takes it.
    static bool imageTransferCompletionCallbackSet(ImageTransferCompletionFcn fcn, void* context);

    // 16-bit words moved by the last transfer pass.
    static unsigned long getRegXfrCount() { return mRegTransferCount.load(); }

private:
    // Written by the pass on the field-rate task, read by the timing report.
    static std::atomic<uint32_t> mRegTransferCount;
};
