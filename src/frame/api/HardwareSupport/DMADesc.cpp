#include "frame/api/HardwareSupport/DMADesc.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "frame/api/HardwareSupport/DMAControl.h"
#include "runtime/SynchronizationObject.h"

bool CDMADesc::displayEnabledCollection = false;

namespace {

// Moves whenever a descriptor's transfer or a ready list changes, so the
// field's chain is built again only then.
std::atomic<uint32_t> gDescGeneration{0};

struct BuiltChain {
    const DMADescList* list = nullptr;
    size_t size = 0;
    uint32_t generation = 0;
    LowLevelDMADesc* head = nullptr;
};
BuiltChain gBuilt;

void descriptorsMoved() {
    gDescGeneration.fetch_add(1, std::memory_order_release);
}

// The field's starts are counted once for the whole ready list and given
// to its descriptors when the list changes or a count is read. The first
// list started takes this; another list's starts are walked at once.
std::atomic<const DMADescList*> gPendingList{nullptr};
uint32_t gPendingStarts = 0;  // under that list's semaphore

}  // namespace

void CDMADesc::settleStarts(const DMADescList& ready) {
    if (gPendingList.load(std::memory_order_acquire) != &ready || gPendingStarts == 0)
        return;
    for (CDMADesc* d : ready)
        d->mpImpl->startCount += gPendingStarts;
    gPendingStarts = 0;
}

CDMADesc::CDMADesc(CDMAControl& control, DMADescList& all, CSyncSemaphore& allSemaphore,
                   DMADescList& ready, CSyncSemaphore& readySemaphore)
    : mpImpl(std::make_unique<CDMADescImpl>(all, allSemaphore, ready, readySemaphore, control)) {
    mpImpl->lowLevel = control.LowLevelDescGetNew();
    CSyncLock guard(mpImpl->allSemaphore);
    mpImpl->allList.push_back(this);
}

CDMADesc::~CDMADesc() {
    DMADisable();
    {
        CSyncLock guard(mpImpl->allSemaphore);
        mpImpl->allList.remove(this);
    }
    mpImpl->control.LowLevelDescDelete(mpImpl->lowLevel);
}

void CDMADesc::DMASrcSet(const uint16_t* source) {
    CSyncLock guard(mpImpl->allSemaphore);
    if (mpImpl->source != source)
        descriptorsMoved();
    mpImpl->source = source;
}

void CDMADesc::DMADestSet(volatile uint16_t* destination) {
    CSyncLock guard(mpImpl->allSemaphore);
    if (mpImpl->destination != destination)
        descriptorsMoved();
    mpImpl->destination = destination;
}

void CDMADesc::DMASizeSet(uint32_t size) {
    CSyncLock guard(mpImpl->allSemaphore);
    if (mpImpl->size != (size & ~1u))
        descriptorsMoved();
    mpImpl->size = size & ~1u;
}

void CDMADesc::DMAEnableSet(bool on) {
    {
        CSyncLock guard(mpImpl->allSemaphore);
        mpImpl->enabled = on;
    }
    if (on)
        readyListAdd();
    else
        readyListRemove();
}

uint32_t CDMADesc::DMAStartCountGet() const {
    CSyncLock guard(mpImpl->readySemaphore);
    settleStarts(mpImpl->readyList);
    return mpImpl->startCount;
}

void CDMADesc::readyListAdd() {
    CSyncLock guard(mpImpl->readySemaphore);
    DMADescList& ready = mpImpl->readyList;
    settleStarts(ready);
    if (std::find(ready.begin(), ready.end(), this) == ready.end()) {
        ready.push_back(this);
        descriptorsMoved();
    }
}

void CDMADesc::readyListRemove() {
    CSyncLock guard(mpImpl->readySemaphore);
    settleStarts(mpImpl->readyList);
    if (mpImpl->readyList.remove(this) != 0)
        descriptorsMoved();
}

LowLevelDMADesc* CDMADesc::CollectEnabledDesc(DMADescList& ready, CSyncSemaphore& readySemaphore) {
    CSyncLock guard(readySemaphore);
    // The records of the last chain stand while nothing moved: only this
    // builder writes them.
    const uint32_t generation = gDescGeneration.load(std::memory_order_acquire);
    if (!displayEnabledCollection && gBuilt.list == &ready && gBuilt.size == ready.size() &&
        gBuilt.generation == generation)
        return gBuilt.head;
    LowLevelDMADesc* head = nullptr;
    bool last = true;
    int count = 0;
    // Built from the end, so the chain runs in enabling order and only the
    // final record carries the last and interrupt bits.
    for (auto it = ready.rbegin(); it != ready.rend(); ++it) {
        CDMADescImpl& d = *(*it)->mpImpl;
        ++count;
        if (d.source && d.destination && d.size && d.lowLevel) {
            head = d.control.llDMADescAddToList(head, d.lowLevel, d.source, d.destination, d.size,
                                                false, false, last);
            last = false;
            if (displayEnabledCollection) {
                char line[80];
                d.control.llDMADescSnprintf(line, sizeof line, d.lowLevel);
                std::printf("%s", line);
            }
        }
    }
    if (displayEnabledCollection) {
        std::printf("Descriptors: %d, at 0x%08x\n", count, addr32(head));
        displayEnabledCollection = false;
    }
    gBuilt = BuiltChain{&ready, ready.size(), generation, head};
    return head;
}

void CDMADesc::startCounterIncrement(DMADescList& ready, CSyncSemaphore& readySemaphore) {
    CSyncLock guard(readySemaphore);
    const DMADescList* none = nullptr;
    gPendingList.compare_exchange_strong(none, &ready, std::memory_order_acq_rel);
    if (gPendingList.load(std::memory_order_acquire) == &ready) {
        ++gPendingStarts;
        return;
    }
    for (CDMADesc* d : ready)
        ++d->mpImpl->startCount;
}

void CDMADesc::EnabledCollectionShowOne() {
    displayEnabledCollection = true;
}

void CDMADesc::infoDisplay(DMADescList& list, CSyncSemaphore& semaphore, bool) {
    CSyncLock guard(semaphore);
    for (CDMADesc* d : list) {
        const CDMADescImpl& i = *d->mpImpl;
        std::printf("0x%08x: 0x%08x->0x%08x, num:0x%08x (LLDesc at : 0x%08x)\n", addr32(d),
                    addr32(i.source), addr32(i.destination), i.size, addr32(i.lowLevel));
    }
    std::printf("%d descriptors\n", static_cast<int>(list.size()));
}
