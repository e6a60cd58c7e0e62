// One dirty flag per register slot 0 to 1003: the register changed since its
// file was last saved. Numbers outside the slots (the unspecified register
// 1023, or anything a panel sends) are never stored and never dirty.
#pragma once

#include <bitset>

#include "ids/KfCellID.h"
#include "runtime/SynchronizationObject.h"

class CEMemRegDirtyBits {
public:
    static constexpr unsigned long kRegisters = 1004;

    CEMemRegDirtyBits() = default;
    CEMemRegDirtyBits(const CEMemRegDirtyBits&) = delete;
    CEMemRegDirtyBits& operator=(const CEMemRegDirtyBits&) = delete;

    static bool isSlot(const CEMemRegisterID& reg) { return reg.getRegister() < kRegisters; }

    void setRegDirty(const CEMemRegisterID& reg, bool dirty);
    // Test and reset: answers the flag and clears it.
    bool isRegDirty(const CEMemRegisterID& reg);
    // The flag, left as it is: for a save that clears it only once it has
    // succeeded.
    bool peekRegDirty(const CEMemRegisterID& reg) const;
    void clearAll();
    unsigned long count() const;

private:
    mutable CSyncMutex mLock{false, "EMemRegDirtyBits"};
    std::bitset<kRegisters> mDirty;
};
