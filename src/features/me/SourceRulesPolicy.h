// The M/E's source rules and key drop policies, in the form a background's
// source change needs: the two class-wide locks every change of every M/E
// shares. Each lock is waited for at most 50 ms, after which the caller
// goes on without it; the scoped holds remember whether they got it, so a
// caller that timed out never gives back a lock another thread holds.
#pragma once

#include "runtime/SynchronizationObject.h"

class CPISetData;
class CFrFeatureME;

class CSourceRulesPolicy {
public:
    static constexpr long kLockWaitMs = 50;

    explicit CSourceRulesPolicy(CFrFeatureME* me) : mpME(me) {}
    // A new set of next transition elements: the key-next rules remembered
    // for the old one no longer apply (none are kept yet).
    void resetOriginalKeyNext() { ++mKeyNextResets; }
    unsigned getKeyNextResets() const { return mKeyNextResets; }

    // Held for a whole background source change, the slave buses' included.
    class CLock {
    public:
        CLock() : mHold(mutex(), sActive ? kLockWaitMs : 0) {}
        bool held() const { return mHold.held(); }

    private:
        CSyncLock mHold;
    };

    // The keyers' reaction to a new near source on a program or preset bus
    // comes with the keyers' transitions; nothing is cut or added yet.
    void checkAndActuateSourceRules(CPISetData&) {}
    CFrFeatureME* getME() const { return mpME; }

    // Off only while the frame tears down.
    static void setActive(bool on) { sActive = on; }
    static CSyncMutex& mutex();

private:
    unsigned mKeyNextResets = 0;
    CFrFeatureME* mpME;
    static inline bool sActive = true;
};

class CMEKeyDropPolicy {
public:
    static constexpr long kLockWaitMs = 50;

    explicit CMEKeyDropPolicy(CFrFeatureME* me) : mpME(me) {}

    class CLock {
    public:
        CLock() : mHold(mutex(), kLockWaitMs) {}
        bool held() const { return mHold.held(); }

    private:
        CSyncLock mHold;
    };

    // The field task's hold across its locked phases: taken and given back
    // by the same thread, and given back only when it was taken.
    class CFieldHold {
    public:
        void lock() { mHeld = mutex().lock(kLockWaitMs); }
        void unlock() {
            if (mHeld)
                mutex().unlock();
            mHeld = false;
        }
        bool held() const { return mHeld; }

    private:
        bool mHeld = false;
    };

    // Which keys a source change drops follows the suite's key drop enables,
    // which come with the keyers; none is dropped yet.
    void checkAndActuateKeyDrop(CPISetData&) {}
    CFrFeatureME* getME() const { return mpME; }

    static CSyncMutex& mutex();

private:
    CFrFeatureME* mpME;
};
