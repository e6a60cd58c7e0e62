// The DMA engine of the frame's PCIe switch, one channel of it, reached
// through 32-bit accesses of the switch's global address space. In the
// simulator writes go nowhere and reads give fixed answers, so every chain
// is reported done at once.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/api/HardwareSupport/DMAControl.h"

// Switch access. In the simulator a write has no effect, a read answers 1
// for channel 0's status register (done) and 0 elsewhere.
void idtGasWrite(uint32_t address, uint32_t value);
uint32_t idtGasRead(uint32_t address);
// Prepares the switch; 0 on success.
int dmaConfig();

// Register offsets of a channel block (0x3A500 + 0x100 x channel).
enum eIdtDmaRegister : uint32_t {
    kIdtDmaChannelBase = 0x3A500,
    kIdtDmaChannelStride = 0x100,
    kDMACTL = 0x00,
    kDMACFG = 0x04,
    kDMASTS = 0x08,
    kDMAMSK = 0x0C,
    kDMAERRSTS = 0x10,
    kDMAERRMSK = 0x14,
    kDMADPTRL = 0x28,
    kDMADPTRH = 0x2C,
};
constexpr uint32_t kIdtDmaStatusMask = 0x3F;
constexpr uint32_t kIdtDmaErrorMask = 0x1f03ff;
constexpr uint32_t kIdtDmaConfigBits = 0x120;
constexpr uint32_t kIdtDescControl = 0x20070708;
constexpr uint32_t kIdtDescIOF = 0x04000000;
constexpr uint32_t kIdtDescLST = 0x10;
constexpr uint32_t kUnused = 0xFF;

// Stateless access to a channel's registers; the counters are class-wide.
class CIdtDMAHWControl {
public:
    static bool DMAHWControlSetup();
    void DMAScatterGatherSetup(uint32_t) {}
    void DMAScatterGatherEnable(uint32_t) {}
    bool DMAScatterGatherStart(uint32_t channel, const uint32_t* address);
    void DMADescAddrSet(uint32_t channel, const uint32_t* address);
    bool DMAEnableAndStart(uint32_t channel);
    bool DMAIsDone(uint32_t channel);
    void DMAAbortSet(uint32_t channel, bool on);
    bool DMAAbortOperation(uint32_t channel);
    bool DMAWaitForCompletion(uint32_t channel);
    int DMACheckCompletionStatus(uint32_t channel);
    void DMACompletionInterruptEnableSet(uint32_t channel, bool on);
    void DMACompletionInterruptClear(uint32_t channel);

    // Block-mode and bus-mode controls this switch does not offer.
    void DMAControllerModeSet();
    void DMAEnableSet();
    uint32_t INTCSRGet();
    void INTCSRClear();
    void INTCSRSet();
    void DMACSRBitsSet();
    void DMAPCIAddressSet();
    void DMALocalAddressSet();
    void DMATransferSizeSet();
    void DMADualPCIAddrUpperAddrSet();
    void DMASetDMAChannelPriority();
    void DMAThesholdSet();
    void DMABlockSetup();
    void DMABlockStart();

    static uint32_t mTransferCount;
    static uint32_t mTransferErrorCount;
    static uint32_t mTransferAbortCount;
    static const uint32_t* mpLastDescAddr;
    static bool HWControlSetupComplete;
    static int dmaDoneWait;
};

struct CIdtDMAControlImpl {
    explicit CIdtDMAControlImpl(uint32_t channel);
    bool active = false;
    uint32_t channel;
    DMAInterruptRoutine interruptRoutine;
    bool setupComplete = false;
    CIdtDMAHWControl hw;

    // Runs the callback registered for the channel.
    static void DMACompletionISR(uint32_t channel);
    static void DMA0CompletionISR();
    static void DMA1CompletionISR();

    static bool mLowLevelDMAControlSetupComplete;
    static DMACompletionCallback mpTheCallback[2];
    static void* mpTheCallbackContext[2];
    static CIdtDMAHWControl* mpTheCallbackHwControl[2];
};

class CIDTdmaControl : public CDMAControl {
public:
    CIDTdmaControl();
    ~CIDTdmaControl() override;

    bool DMAsetup() override;
    bool DMAstart(LowLevelDMADesc* head) override;
    bool DMAabort() override;
    LowLevelDMADesc* LowLevelDescGetNew() override;
    void LowLevelDescDelete(LowLevelDMADesc* desc) override;
    LowLevelDMADesc* llDMADescAddToList(LowLevelDMADesc* next, LowLevelDMADesc* desc,
                                        const void* source, volatile void* destination,
                                        uint32_t size, bool destinationIsBus, bool interrupt,
                                        bool last) override;
    void llDMADescSnprintf(char* buffer, unsigned length, const LowLevelDMADesc* desc) override;
    bool DMAIsActive() override;
    bool DMACompletionCallbackRegister(DMACompletionCallback callback, void* context) override;
    void DMACompletionCallbackClear() override;
    DMAInterruptRoutine DMAISRGet() override;
    int DMAInterruptIDGet() override;

    bool DMABlockModeSetup() { return false; }
    bool DMABlockModeStart(const void*, volatile void*, uint32_t) { return false; }

private:
    std::unique_ptr<CIdtDMAControlImpl> mpImpl;
};

// Operator's shell entry points.
void dmaCountShow();
void dmaShowDescList();
void showDescList(const uint32_t* address);
void tm_enableDMATiming(int wait);
