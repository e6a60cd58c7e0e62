// One software DMA descriptor per image destination. All descriptors sit in
// one list, the enabled ones also in the ready list, which becomes one
// hardware chain per field.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

class CDMAControl;
class CSyncSemaphore;
struct LowLevelDMADesc;
class CDMADesc;

typedef std::list<CDMADesc*> DMADescList;

struct CDMADescImpl {
    CDMADescImpl(DMADescList& all, CSyncSemaphore& allSem, DMADescList& ready,
                 CSyncSemaphore& readySem, CDMAControl& control)
        : allList(all),
          allSemaphore(allSem),
          readyList(ready),
          readySemaphore(readySem),
          control(control) {}
    DMADescList& allList;
    CSyncSemaphore& allSemaphore;
    DMADescList& readyList;
    CSyncSemaphore& readySemaphore;
    CDMAControl& control;
    bool enabled = false;
    const uint16_t* source = nullptr;
    volatile uint16_t* destination = nullptr;
    uint32_t size = 0;
    uint32_t startCount = 0;
    LowLevelDMADesc* lowLevel = nullptr;
};

class CDMADesc {
public:
    CDMADesc(CDMAControl& control, DMADescList& all, CSyncSemaphore& allSemaphore,
             DMADescList& ready, CSyncSemaphore& readySemaphore);
    ~CDMADesc();
    CDMADesc(const CDMADesc&) = delete;
    CDMADesc& operator=(const CDMADesc&) = delete;

    void DMASrcSet(const uint16_t* source);
    void DMADestSet(volatile uint16_t* destination);
    // The low bit is cleared: transfers move whole words.
    void DMASizeSet(uint32_t size);
    const uint16_t* DMASrcGet() const { return mpImpl->source; }
    volatile uint16_t* DMADestGet() const { return mpImpl->destination; }
    uint32_t DMASizeGet() const { return mpImpl->size; }
    uint32_t DMAStartCountGet() const;
    bool DMAIsEnabled() const { return mpImpl->enabled; }
    LowLevelDMADesc* lowLevelGet() const { return mpImpl->lowLevel; }

    void DMAEnableSet(bool on);
    void DMAEnable() { DMAEnableSet(true); }
    void DMADisable() { DMAEnableSet(false); }

    // The ready list as one hardware chain, in enabling order; null when
    // no ready descriptor has source, destination and size.
    static LowLevelDMADesc* CollectEnabledDesc(DMADescList& ready, CSyncSemaphore& readySemaphore);
    static void startCounterIncrement(DMADescList& ready, CSyncSemaphore& readySemaphore);
    // The next CollectEnabledDesc prints the chain it builds.
    static void EnabledCollectionShowOne();
    static void infoDisplay(DMADescList& list, CSyncSemaphore& semaphore, bool flag);

private:
    // Gives the ready list's counted starts to its descriptors; under the
    // list's semaphore.
    static void settleStarts(const DMADescList& ready);
    void readyListAdd();
    void readyListRemove();

    std::unique_ptr<CDMADescImpl> mpImpl;
    static bool displayEnabledCollection;
};
