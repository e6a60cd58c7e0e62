// A DMA controller as the register-image registry sees it. The base gives
// harmless answers; a real engine derives from it.
#pragma once

#include <cstdint>
#include <memory>

// One hardware scatter-gather record of 32 bytes (eight little-endian
// 32-bit words), held on a 32-byte boundary inside its owner.
struct LowLevelDMADesc {
    uint32_t* mpHw;  // the aligned record inside mStore
    unsigned char mStore[64];
};

// The low 32 bits of an address, as the listings print it.
inline unsigned addr32(const volatile void* p) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

typedef void (*DMACompletionCallback)(void* context);
typedef void (*DMAInterruptRoutine)();

class CDMAControlImpl {};

class CDMAControl {
public:
    CDMAControl();
    virtual ~CDMAControl();
    CDMAControl(const CDMAControl&) = delete;
    CDMAControl& operator=(const CDMAControl&) = delete;

    virtual bool DMAsetup() { return true; }
    virtual bool DMAstart(LowLevelDMADesc*) { return false; }
    virtual bool DMAabort() { return false; }
    virtual LowLevelDMADesc* LowLevelDescGetNew() { return nullptr; }
    virtual void LowLevelDescDelete(LowLevelDMADesc*) {}
    // Fills desc for one transfer and links it in front of next.
    virtual LowLevelDMADesc* llDMADescAddToList(LowLevelDMADesc*, LowLevelDMADesc*, const void*,
                                                volatile void*, uint32_t, bool, bool, bool) {
        return nullptr;
    }
    virtual void llDMADescSnprintf(char*, unsigned, const LowLevelDMADesc*) {}
    virtual bool DMAIsActive() { return false; }
    virtual bool DMACompletionCallbackRegister(DMACompletionCallback, void*) { return false; }
    virtual void DMACompletionCallbackClear() {}
    virtual DMAInterruptRoutine DMAISRGet() { return nullptr; }
    virtual int DMAInterruptIDGet() { return 0; }

    bool DMABlockModeSetup() { return true; }
    bool DMABlockModeStart(const void*, volatile void*, uint32_t) { return false; }

private:
    std::unique_ptr<CDMAControlImpl> mpImpl;
};
