#include "emem/EMemRegDirtyBits.h"

void CEMemRegDirtyBits::setRegDirty(const CEMemRegisterID& reg, bool dirty) {
    if (!isSlot(reg))
        return;
    CSyncLock guard(mLock);
    mDirty.set(reg.getRegister(), dirty);
}

bool CEMemRegDirtyBits::isRegDirty(const CEMemRegisterID& reg) {
    if (!isSlot(reg))
        return false;
    CSyncLock guard(mLock);
    const bool dirty = mDirty.test(reg.getRegister());
    mDirty.reset(reg.getRegister());
    return dirty;
}

bool CEMemRegDirtyBits::peekRegDirty(const CEMemRegisterID& reg) const {
    if (!isSlot(reg))
        return false;
    CSyncLock guard(mLock);
    return mDirty.test(reg.getRegister());
}

void CEMemRegDirtyBits::clearAll() {
    CSyncLock guard(mLock);
    mDirty.reset();
}

unsigned long CEMemRegDirtyBits::count() const {
    CSyncLock guard(mLock);
    return static_cast<unsigned long>(mDirty.count());
}
