#include "frame/api/HardwareSupport/IDTdmaControl.h"

#include <cstdio>
#include <new>

#include "runtime/ReportLine.h"

uint32_t CIdtDMAHWControl::mTransferCount = 0;
uint32_t CIdtDMAHWControl::mTransferErrorCount = 0;
uint32_t CIdtDMAHWControl::mTransferAbortCount = 0;
const uint32_t* CIdtDMAHWControl::mpLastDescAddr = nullptr;
bool CIdtDMAHWControl::HWControlSetupComplete = false;
int CIdtDMAHWControl::dmaDoneWait = 0;

bool CIdtDMAControlImpl::mLowLevelDMAControlSetupComplete = false;
DMACompletionCallback CIdtDMAControlImpl::mpTheCallback[2] = {nullptr, nullptr};
void* CIdtDMAControlImpl::mpTheCallbackContext[2] = {nullptr, nullptr};
CIdtDMAHWControl* CIdtDMAControlImpl::mpTheCallbackHwControl[2] = {nullptr, nullptr};

void idtGasWrite(uint32_t, uint32_t) {}

uint32_t idtGasRead(uint32_t address) {
    return address == kIdtDmaChannelBase + kDMASTS ? 1 : 0;
}

int dmaConfig() {
    return 0;
}

namespace {

uint32_t reg(uint32_t channel, uint32_t offset) {
    return kIdtDmaChannelBase + kIdtDmaChannelStride * channel + offset;
}

// Hardware descriptor words are little-endian, whatever the host.
void putLE32(uint32_t* word, uint32_t value) {
    unsigned char* b = reinterpret_cast<unsigned char*>(word);
    b[0] = value & 0xFF;
    b[1] = (value >> 8) & 0xFF;
    b[2] = (value >> 16) & 0xFF;
    b[3] = (value >> 24) & 0xFF;
}

uint32_t getLE32(const uint32_t* word) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(word);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// An address takes a low and a high word; on a 32-bit bus the high word is 0.
void putAddress(uint32_t* words, const volatile void* p) {
    uint64_t a = reinterpret_cast<uintptr_t>(p);
    putLE32(words, static_cast<uint32_t>(a));
    putLE32(words + 1, static_cast<uint32_t>(a >> 32));
}

uintptr_t getAddress(const uint32_t* words) {
    return static_cast<uintptr_t>(getLE32(words) |
                                  (static_cast<uint64_t>(getLE32(words + 1)) << 32));
}

void nonFunctional(const char* name) {
    std::printf("CIdtDMAHWControl::%s() non-functional\n", name);
}

}  // namespace

bool CIdtDMAHWControl::DMAHWControlSetup() {
    static bool sTried = false;
    if (!sTried) {
        sTried = true;
        // The switch goes into DMA mode once per process.
        if (dmaConfig() != 0) {
            reportLine(kReportError, "ERROR: IDT PCIe switch failed to configure!\n");
            reportLine(kReportError, "CIdtDMAHWControl::DMAHWControlSetup(): setupIdt() failed\n");
        } else {
            uint32_t config = idtGasRead(reg(0, kDMACFG)) | kIdtDmaConfigBits;
            idtGasWrite(reg(0, kDMACFG), config);
            std::printf("IDT PCIe switch in DMA mode (config 0x%08x)\n", config);
            HWControlSetupComplete = true;
        }
    }
    return HWControlSetupComplete;
}

bool CIdtDMAHWControl::DMAScatterGatherStart(uint32_t channel, const uint32_t* address) {
    DMADescAddrSet(channel, address);
    return DMAEnableAndStart(channel);
}

void CIdtDMAHWControl::DMADescAddrSet(uint32_t channel, const uint32_t* address) {
    idtGasWrite(reg(channel, kDMADPTRH), 0);
    idtGasWrite(reg(channel, kDMADPTRL), addr32(address));
    mpLastDescAddr = address;
}

bool CIdtDMAHWControl::DMAEnableAndStart(uint32_t channel) {
    if (!DMAIsDone(channel)) {
        std::printf("CIdtDMAHWControl::DMAEnableAndStart() Skipped (previous not done). Count %u\n",
                    mTransferCount);
        return false;
    }
    DMACheckCompletionStatus(channel);
    DMACompletionInterruptClear(channel);
    idtGasWrite(reg(channel, kDMACTL), 1);
    if (dmaDoneWait != 0)
        DMAWaitForCompletion(channel);
    ++mTransferCount;
    return true;
}

bool CIdtDMAHWControl::DMAIsDone(uint32_t channel) {
    return (idtGasRead(reg(channel, kDMASTS)) & 1) != 0 ||
           (idtGasRead(reg(channel, kDMACTL)) & 1) == 0;
}

void CIdtDMAHWControl::DMAAbortSet(uint32_t channel, bool on) {
    idtGasWrite(reg(channel, kDMACTL), on ? 2 : 0);
}

bool CIdtDMAHWControl::DMAAbortOperation(uint32_t channel) {
    // One line in a hundred, so a failing engine does not flood the console.
    bool report = mTransferAbortCount % 100 == 0;
    if (report)
        reportLine(kReportError,
                   "DMA abort! Previous operation did not complete before next field transfer! "
                   "Counts (TX %d, Errors %d, Aborts %d)\n",
                   static_cast<int>(mTransferCount), static_cast<int>(mTransferErrorCount),
                   static_cast<int>(mTransferAbortCount));
    ++mTransferAbortCount;
    DMAAbortSet(channel, true);
    uint32_t ctl = 0, sts = 0, err = 0;
    for (int i = 0; i < 999; ++i) {
        ctl = idtGasRead(reg(channel, kDMACTL));
        sts = idtGasRead(reg(channel, kDMASTS));
        err = idtGasRead(reg(channel, kDMAERRSTS));
        if (sts & 2)
            return true;
        if (sts & 4) {
            if (report)
                reportLine(kReportError,
                           "DMA abort failed (Ctl 0x%08x, Sts 0x%08x, Err 0x%08x, Counts (TX %u, "
                           "Errors %u, Aborts %u)!\n",
                           ctl, sts, err, mTransferCount, mTransferErrorCount, mTransferAbortCount);
            return false;
        }
    }
    if (report)
        reportLine(kReportError,
                   "DMA abort timeout (Ctl 0x%08x, Sts 0x%08x, Err 0x%08x, Counts (TX %u, Errors "
                   "%u, Aborts %u)!\n",
                   ctl, sts, err, mTransferCount, mTransferErrorCount, mTransferAbortCount);
    return false;
}

bool CIdtDMAHWControl::DMAWaitForCompletion(uint32_t channel) {
    for (int i = 0; i < 49999; ++i)
        if (DMAIsDone(channel))
            return true;
    std::printf("DMAWaitForCompletion: Timeout\n");
    return false;
}

int CIdtDMAHWControl::DMACheckCompletionStatus(uint32_t channel) {
    uint32_t sts = idtGasRead(reg(channel, kDMASTS));
    uint32_t err = idtGasRead(reg(channel, kDMAERRSTS));
    if ((sts & 4) == 0 && err == 0)
        return 0;
    if (mTransferErrorCount % 100 == 0)
        reportLine(kReportError,
                   "DMA Channel %d Error: 0x%08x, Status 0x%08x, Counts (TX %u, Errors %u, Aborts "
                   "%u)\n",
                   static_cast<int>(channel), err, sts, mTransferCount, mTransferErrorCount,
                   mTransferAbortCount);
    ++mTransferErrorCount;
    return 1;
}

void CIdtDMAHWControl::DMACompletionInterruptEnableSet(uint32_t channel, bool on) {
    idtGasWrite(reg(channel, kDMAMSK), on ? 0 : kIdtDmaStatusMask);
    idtGasWrite(reg(channel, kDMAERRMSK), on ? 0x100000 : kIdtDmaErrorMask);
}

void CIdtDMAHWControl::DMACompletionInterruptClear(uint32_t channel) {
    idtGasWrite(reg(channel, kDMASTS), kIdtDmaStatusMask);
    idtGasWrite(reg(channel, kDMAERRSTS), kIdtDmaErrorMask);
}

void CIdtDMAHWControl::DMAControllerModeSet() {
    nonFunctional("DMAControllerModeSet");
}
void CIdtDMAHWControl::DMAEnableSet() {
    nonFunctional("DMAEnableSet");
}
uint32_t CIdtDMAHWControl::INTCSRGet() {
    nonFunctional("INTCSRGet");
    return 0;
}
void CIdtDMAHWControl::INTCSRClear() {
    nonFunctional("INTCSRClear");
}
void CIdtDMAHWControl::INTCSRSet() {
    nonFunctional("INTCSRSet");
}
void CIdtDMAHWControl::DMACSRBitsSet() {
    nonFunctional("DMACSRBitsSet");
}
void CIdtDMAHWControl::DMAPCIAddressSet() {
    nonFunctional("DMAPCIAddressSet");
}
void CIdtDMAHWControl::DMALocalAddressSet() {
    nonFunctional("DMALocalAddressSet");
}
void CIdtDMAHWControl::DMATransferSizeSet() {
    nonFunctional("DMATransferSizeSet");
}
void CIdtDMAHWControl::DMADualPCIAddrUpperAddrSet() {
    nonFunctional("DMADualPCIAddrUpperAddrSet");
}
void CIdtDMAHWControl::DMASetDMAChannelPriority() {
    nonFunctional("DMASetDMAChannelPriority");
}
void CIdtDMAHWControl::DMAThesholdSet() {
    nonFunctional("DMAThesholdSet");
}
void CIdtDMAHWControl::DMABlockSetup() {
    nonFunctional("DMABlockSetup");
}
void CIdtDMAHWControl::DMABlockStart() {
    nonFunctional("DMABlockStart");
}

CIdtDMAControlImpl::CIdtDMAControlImpl(uint32_t ch)
    : channel(ch), interruptRoutine(DMA0CompletionISR) {}

void CIdtDMAControlImpl::DMACompletionISR(uint32_t channel) {
    if (channel < 2 && mpTheCallback[channel])
        mpTheCallback[channel](mpTheCallbackContext[channel]);
}

void CIdtDMAControlImpl::DMA0CompletionISR() {
    DMACompletionISR(0);
}

void CIdtDMAControlImpl::DMA1CompletionISR() {
    DMACompletionISR(1);
}

CIDTdmaControl::CIDTdmaControl() : mpImpl(std::make_unique<CIdtDMAControlImpl>(0)) {}

CIDTdmaControl::~CIDTdmaControl() = default;

bool CIDTdmaControl::DMAsetup() {
    if (!mpImpl->setupComplete) {
        if (!CIdtDMAControlImpl::mLowLevelDMAControlSetupComplete)
            CIdtDMAControlImpl::mLowLevelDMAControlSetupComplete =
                CIdtDMAHWControl::DMAHWControlSetup();
        if (CIdtDMAControlImpl::mLowLevelDMAControlSetupComplete) {
            mpImpl->hw.DMAScatterGatherSetup(mpImpl->channel);
            mpImpl->setupComplete = true;
        }
    }
    return mpImpl->setupComplete;
}

bool CIDTdmaControl::DMAstart(LowLevelDMADesc* head) {
    if (!head || !head->mpHw) {
        std::printf("CIDTdmaControl::DMAstart(): No DMA enabled\n");
        return false;
    }
    if (DMAISRGet())
        mpImpl->hw.DMACompletionInterruptEnableSet(mpImpl->channel, true);
    bool started = mpImpl->hw.DMAScatterGatherStart(mpImpl->channel, head->mpHw);
    // The simulated engine is done at once: its completion runs here. A
    // refused start has completed nothing.
    if (started)
        CIdtDMAControlImpl::DMACompletionISR(mpImpl->channel);
    return started;
}

bool CIDTdmaControl::DMAabort() {
    return mpImpl->hw.DMAAbortOperation(mpImpl->channel);
}

LowLevelDMADesc* CIDTdmaControl::LowLevelDescGetNew() {
    LowLevelDMADesc* desc = new (std::nothrow) LowLevelDMADesc();
    if (!desc)
        return nullptr;
    uintptr_t at = (reinterpret_cast<uintptr_t>(desc->mStore) + 31) & ~uintptr_t(31);
    desc->mpHw = reinterpret_cast<uint32_t*>(at);
    return desc;
}

void CIDTdmaControl::LowLevelDescDelete(LowLevelDMADesc* desc) {
    delete desc;
}

LowLevelDMADesc* CIDTdmaControl::llDMADescAddToList(LowLevelDMADesc* next, LowLevelDMADesc* desc,
                                                    const void* source, volatile void* destination,
                                                    uint32_t size, bool, bool interrupt,
                                                    bool last) {
    if (!desc)
        return nullptr;
    // Bus addresses are the memory addresses in this program, on either side.
    uint32_t* hw = desc->mpHw;
    uint32_t control = kIdtDescControl;
    if (last || interrupt)
        control |= kIdtDescIOF;
    if (last)
        control |= kIdtDescLST;
    putLE32(hw, control);
    putLE32(hw + 1, size);
    putAddress(hw + 2, source);
    putAddress(hw + 4, destination);
    putAddress(hw + 6, next ? next->mpHw : nullptr);
    return desc;
}

void CIDTdmaControl::llDMADescSnprintf(char* buffer, unsigned length, const LowLevelDMADesc* desc) {
    if (!buffer || length == 0)
        return;
    if (!desc) {
        buffer[0] = '\0';
        return;
    }
    const uint32_t* hw = desc->mpHw;
    std::snprintf(buffer, length, "0x%08x: 0x%08x->0x%08x, num:0x%08x  nxt:0x%08x\n", addr32(hw),
                  getLE32(hw + 2), getLE32(hw + 4), getLE32(hw + 1), getLE32(hw + 6));
}

bool CIDTdmaControl::DMAIsActive() {
    mpImpl->active = !mpImpl->hw.DMAIsDone(mpImpl->channel);
    return mpImpl->active;
}

bool CIDTdmaControl::DMACompletionCallbackRegister(DMACompletionCallback callback, void* context) {
    uint32_t ch = mpImpl->channel;
    if (CIdtDMAControlImpl::mpTheCallback[ch])
        return false;
    CIdtDMAControlImpl::mpTheCallbackContext[ch] = context;
    CIdtDMAControlImpl::mpTheCallbackHwControl[ch] = &mpImpl->hw;
    CIdtDMAControlImpl::mpTheCallback[ch] = callback;
    return true;
}

void CIDTdmaControl::DMACompletionCallbackClear() {
    uint32_t ch = mpImpl->channel;
    CIdtDMAControlImpl::mpTheCallback[ch] = nullptr;
    CIdtDMAControlImpl::mpTheCallbackContext[ch] = nullptr;
    CIdtDMAControlImpl::mpTheCallbackHwControl[ch] = nullptr;
}

DMAInterruptRoutine CIDTdmaControl::DMAISRGet() {
    return mpImpl->interruptRoutine;
}

int CIDTdmaControl::DMAInterruptIDGet() {
    return mpImpl->channel != 0 ? 5 : 4;
}

void dmaCountShow() {
    reportLine(kReportInformation, "DMA TX Count: %u\n", CIdtDMAHWControl::mTransferCount);
    reportLine(kReportInformation, "DMA Error Count: %u\n", CIdtDMAHWControl::mTransferErrorCount);
    reportLine(kReportInformation, "DMA Abort Count: %u\n", CIdtDMAHWControl::mTransferAbortCount);
}

void showDescList(const uint32_t* address) {
    if (!address)
        return;
    dmaCountShow();
    std::printf("\nDMA Descriptor List:");
    int n = 1;
    // The chain is ours: every next word points at a record we built.
    for (const uint32_t* hw = address; hw; ++n) {
        uint32_t control = getLE32(hw);
        uint32_t count = getLE32(hw + 1);
        const uint32_t* next = reinterpret_cast<const uint32_t*>(getAddress(hw + 6));
        std::printf(
            "descriptor %3d : src %p dst %p size %4d(0x%03x) next = %p ctrl 0x%08x "
            "LST=%d,IOF=%d,DSTS=%d,DTYP=%d\n",
            n, reinterpret_cast<void*>(getAddress(hw + 2)),
            reinterpret_cast<void*>(getAddress(hw + 4)), static_cast<int>(count), count,
            static_cast<const void*>(next), control, (control >> 4) & 1, (control >> 26) & 1,
            (control >> 27) & 3, (control >> 29) & 3);
        hw = next;
    }
}

void dmaShowDescList() {
    showDescList(CIdtDMAHWControl::mpLastDescAddr);
}

void tm_enableDMATiming(int wait) {
    CIdtDMAHWControl::dmaDoneWait = wait;
}
