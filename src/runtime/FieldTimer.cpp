#include "runtime/FieldTimer.h"

#include "runtime/Fieldinterrupt.h"
#include "runtime/SynchronizationObject.h"

// Never destroyed, like the lock; its capacity stays, so re-arming does not
// allocate once the frame has all its timers.
std::vector<CFieldTimer*>& CFieldTimer::mHeap = *new std::vector<CFieldTimer*>();
uint64_t CFieldTimer::mArmCount = 0;
// Never destroyed: timers owned by static objects may still cancel at exit.
CSyncSemaphore& CFieldTimer::mSemaphore = *new CSyncSemaphore(1, 1, "FieldTimerSemaphore");
std::atomic<bool> CFieldTimer::mEnabled{false};
std::atomic<CFieldInterrupt*> CFieldTimer::mpTimerTick{nullptr};
CFieldTimer* CFieldTimer::mpFiring = nullptr;

CFieldTimer::CFieldTimer()
    : mInterval(0),
      mDueField(0),
      mpCallback(nullptr),
      mpUserData1(nullptr),
      mpUserData2(nullptr),
      mPeriodic(false),
      mArmSequence(0),
      mArmOrder(0),
      mHeapIndex(kNotQueued),
      mNode(this) {}

CFieldTimer::~CFieldTimer() {
    CSyncLock guard(mSemaphore);
    unlink();
    if (mpFiring == this)
        mpFiring = nullptr;
}

bool CFieldTimer::start(unsigned long fields, bool periodic, Callback callback, void* userData1,
                        void* userData2) {
    CSyncLock guard(mSemaphore);
    unlink();
    mInterval = static_cast<uint32_t>(fields);
    mPeriodic = periodic;
    mpCallback = callback;
    mpUserData1 = userData1;
    mpUserData2 = userData2;
    uint32_t base =
        mpTimerTick.load() ? static_cast<uint32_t>(CFieldInterrupt::getFieldCount()) : 0;
    mDueField = static_cast<uint32_t>(fields) + base;
    ++mArmSequence;
    heapPush(this);
    return guard.unlock();
}

bool CFieldTimer::cancel() {
    CSyncLock guard(mSemaphore);
    unlink();
    ++mArmSequence;
    return guard.unlock();
}

void CFieldTimer::init(CFieldInterrupt* source) {
    CSyncLock guard(mSemaphore);
    if (mpTimerTick.load() != nullptr) {
        for (CFieldTimer* t : mHeap)
            t->mHeapIndex = kNotQueued;
        mHeap.clear();
    }
    mEnabled.store(false);
    mpTimerTick.store(source);
}

void CFieldTimer::procTick(unsigned long fieldCount) {
    if (!mEnabled.load())
        return;
    const uint32_t now = static_cast<uint32_t>(fieldCount);
    CSyncLock guard(mSemaphore);
    // Take this field's timers out first: a timer armed by a callback, or a
    // periodic one re-armed here, is due on a later pass at the earliest, so
    // no callback can keep the pass going for ever.
    List due;
    while (!mHeap.empty() && mHeap.front()->mDueField <= now)
        due.pushBack(heapPopFirst()->mNode);
    while (List::Node* n = due.removeFirst()) {
        CFieldTimer* t = n->value();
        if (t->mpCallback != nullptr) {
            Callback cb = t->mpCallback;
            void* d1 = t->mpUserData1;
            void* d2 = t->mpUserData2;
            const uint32_t seq = t->mArmSequence;
            mpFiring = t;
            guard.unlock();
            cb(d1, d2);
            guard.relock();
            if (mpFiring != t)
                continue;  // destroyed by its callback
            mpFiring = nullptr;
            if (t->mArmSequence != seq)
                continue;  // started again or cancelled meanwhile: that stands
        }
        if (t->mPeriodic && !t->isArmed()) {
            t->mDueField = now + (t->mInterval == 0 ? 1 : t->mInterval);
            heapPush(t);
        }
    }
}

void CFieldTimer::unlink() {
    if (mHeapIndex != kNotQueued)
        heapRemove(mHeapIndex);
    if (List* list = mNode.list())
        list->remove(mNode);
}

// ---- the heap: mHeap[0] fires first; a parent never fires after its children.

void CFieldTimer::heapPlace(std::size_t index, CFieldTimer* t) {
    mHeap[index] = t;
    t->mHeapIndex = index;
}

void CFieldTimer::siftUp(std::size_t index) {
    CFieldTimer* t = mHeap[index];
    while (index > 0) {
        std::size_t parent = (index - 1) / 2;
        if (!(*t < *mHeap[parent]))
            break;
        heapPlace(index, mHeap[parent]);
        index = parent;
    }
    heapPlace(index, t);
}

void CFieldTimer::siftDown(std::size_t index) {
    CFieldTimer* t = mHeap[index];
    const std::size_t n = mHeap.size();
    for (;;) {
        std::size_t child = 2 * index + 1;
        if (child >= n)
            break;
        if (child + 1 < n && *mHeap[child + 1] < *mHeap[child])
            ++child;
        if (!(*mHeap[child] < *t))
            break;
        heapPlace(index, mHeap[child]);
        index = child;
    }
    heapPlace(index, t);
}

void CFieldTimer::heapPush(CFieldTimer* t) {
    t->mArmOrder = ++mArmCount;
    mHeap.push_back(t);
    siftUp(mHeap.size() - 1);
}

CFieldTimer* CFieldTimer::heapPopFirst() {
    CFieldTimer* t = mHeap.front();
    heapRemove(0);
    return t;
}

void CFieldTimer::heapRemove(std::size_t index) {
    CFieldTimer* gone = mHeap[index];
    CFieldTimer* last = mHeap.back();
    mHeap.pop_back();
    gone->mHeapIndex = kNotQueued;
    if (gone == last)
        return;
    heapPlace(index, last);
    siftDown(index);
    siftUp(last->mHeapIndex);
}
