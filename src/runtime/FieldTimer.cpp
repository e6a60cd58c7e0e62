#include "runtime/FieldTimer.h"

#include "runtime/Fieldinterrupt.h"
#include "runtime/SynchronizationObject.h"

CFieldTimer::List CFieldTimer::mTimers;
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
      mNode(this) {}

CFieldTimer::~CFieldTimer() {
    CSyncLock guard(mSemaphore);
    if (List* list = mNode.list())
        list->remove(mNode);
    if (mpFiring == this)
        mpFiring = nullptr;
}

bool CFieldTimer::start(unsigned long fields, bool periodic, Callback callback, void* userData1,
                        void* userData2) {
    CSyncLock guard(mSemaphore);
    if (List* list = mNode.list())
        list->remove(mNode);
    mInterval = static_cast<uint32_t>(fields);
    mPeriodic = periodic;
    mpCallback = callback;
    mpUserData1 = userData1;
    mpUserData2 = userData2;
    uint32_t base =
        mpTimerTick.load() ? static_cast<uint32_t>(CFieldInterrupt::getFieldCount()) : 0;
    mDueField = static_cast<uint32_t>(fields) + base;
    ++mArmSequence;
    mTimers.add(mNode);
    return guard.unlock();
}

bool CFieldTimer::cancel() {
    CSyncLock guard(mSemaphore);
    if (List* list = mNode.list())
        list->remove(mNode);
    ++mArmSequence;
    return guard.unlock();
}

void CFieldTimer::init(CFieldInterrupt* source) {
    CSyncLock guard(mSemaphore);
    if (mpTimerTick.load() != nullptr)
        mTimers.clear();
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
    while (!mTimers.empty() && mTimers.first()->value()->mDueField <= now)
        mTimers.moveFirstTo(due);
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
        if (t->mPeriodic && !t->mNode.isLinked()) {
            t->mDueField = now + (t->mInterval == 0 ? 1 : t->mInterval);
            mTimers.add(t->mNode);
        }
    }
}
