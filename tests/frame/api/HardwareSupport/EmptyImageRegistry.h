// A test's own register-image registry: empty, with no DMA control, while
// the object lives; then the process's registry, and the DMA engine's
// completion callbacks a test's passes register, are as they were. An
// image object a test opens inside must be closed before this goes.
#pragma once

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/IDTdmaControl.h"

class EmptyImageRegistry {
public:
    EmptyImageRegistry() {
        for (int c = 0; c < 2; ++c) {
            mCallbacks[c] = CIdtDMAControlImpl::mpTheCallback[c];
            mContexts[c] = CIdtDMAControlImpl::mpTheCallbackContext[c];
            mHwControls[c] = CIdtDMAControlImpl::mpTheCallbackHwControl[c];
            CIdtDMAControlImpl::mpTheCallback[c] = nullptr;
            CIdtDMAControlImpl::mpTheCallbackContext[c] = nullptr;
            CIdtDMAControlImpl::mpTheCallbackHwControl[c] = nullptr;
        }
    }
    ~EmptyImageRegistry() {
        for (int c = 0; c < 2; ++c) {
            CIdtDMAControlImpl::mpTheCallback[c] = mCallbacks[c];
            CIdtDMAControlImpl::mpTheCallbackContext[c] = mContexts[c];
            CIdtDMAControlImpl::mpTheCallbackHwControl[c] = mHwControls[c];
        }
    }
    EmptyImageRegistry(const EmptyImageRegistry&) = delete;
    EmptyImageRegistry& operator=(const EmptyImageRegistry&) = delete;

private:
    DMACompletionCallback mCallbacks[2] = {};
    void* mContexts[2] = {};
    CIdtDMAHWControl* mHwControls[2] = {};
    CFPGA_IOServices::ScopedEmptyRegistry mRegistry;
};
