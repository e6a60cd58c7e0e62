// The M/E's source rules and key drop policies. Source rules tie keys to
// sources: a new near source on a program bus (A, C) cuts keys off or on, on
// a preset bus (B, D) takes keys into or out of the next transition. Key
// drop takes fully on-air keys off when a key-drop bus changes its source.
//
// Both run on the thread of the source change and ask their M/E through
// CSourceRulesMEIF, so their tables can be driven with a double. The two
// class-wide locks every change of every M/E shares are each waited for at
// most 50 ms, after which the caller goes on without it; the scoped holds
// remember whether they got it, so a caller that timed out never gives back
// a lock another thread holds.
#pragma once

#include <array>

#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "panellink/SourceRulesData.h"
#include "runtime/SynchronizationObject.h"

class CPISetData;
class CFrFeatureME;

// What the policies need of their M/E, its transitions and its suite.
class CSourceRulesMEIF {
public:
    virtual ~CSourceRulesMEIF() = default;
    // The rules of a source on a rule bus as one surface sees them; every
    // rule "no change" when the suite has none.
    virtual SourceRulesData getSourceRules(unsigned short ruleBus, CtrlSurfaceIndex surface,
                                           unsigned short source) const = 0;
    virtual CtrlSurfaceIndex getSurfaceIndex(short cpid) const = 0;
    virtual bool getRulesHold(int partition) const = 0;
    // The partition a keyer's resources belong to; 0 outside split mode.
    virtual int getKeyerPartition(int keyer) const = 0;
    // False (and nothing done) for a keyer without a key ramp.
    virtual bool isKeyOn(int keyer) const = 0;
    virtual bool isKeyNext(int keyer, int partition) const = 0;
    virtual void keyNextAdd(int keyer, int partition) = 0;
    virtual void keyNextDrop(int keyer, int partition) = 0;
    // A cut (event 68) on the keyer's device: action 0 off, 1 on, -1 with
    // no data, which toggles.
    virtual void keyCut(int keyer, int action) = 0;
    // Bit k enables keyer k + 1.
    virtual unsigned getKeyDropEnables() const = 0;
    virtual bool isKeyDropOk(int keyer, BkgdIDType bkgd) const = 0;
};

class CSourceRulesPolicy {
public:
    static constexpr long kLockWaitMs = 50;
    // The rule buses of the second partition's backgrounds are the M/E's
    // plus this.
    static constexpr unsigned short kSecondPartitionRuleBus = 5;
    enum eRule : unsigned short { kRuleDrop = 0, kRuleAdd = 1, kRuleNoChange = 2, kRuleUnused = 3 };
    enum eRecorded : int { kNotInNext = 0, kInNext = 1, kNotRecorded = 2 };

    explicit CSourceRulesPolicy(CFrFeatureME* me) : mpME(me) { resetOriginalKeyNext(); }
    // The M/E's answers; until bound (or with a negative M/E) every source
    // has no rules and nothing happens.
    void bind(CSourceRulesMEIF* meIF, int logicalME) {
        mpMEIF = meIF;
        mLogicalME = logicalME;
    }

    // A new set of next transition elements: the key-next states recorded
    // for the old one no longer apply.
    void resetOriginalKeyNext() {
        ++mKeyNextResets;
        mRecorded.fill(kNotRecorded);
    }
    unsigned getKeyNextResets() const { return mKeyNextResets; }
    int getRecordedKeyNext(int keyer) const {
        return keyer >= 0 && keyer < kNumKeyersPerME ? mRecorded[keyer] : kNotRecorded;
    }

    // Held for a whole background source change, the slave buses' included.
    class CLock {
    public:
        CLock() : mHold(mutex(), sActive ? kLockWaitMs : 0) {}
        bool held() const { return mHold.held(); }

    private:
        CSyncLock mHold;
    };

    // After a successful change of a background's near source: the rules of
    // the set's source for the set's background.
    void checkAndActuateSourceRules(CPISetData& set);
    SourceRulesData getSourceRules(unsigned short source, BkgdIDType bkgd,
                                   CtrlSurfaceIndex surface) const;
    CFrFeatureME* getME() const { return mpME; }

    // Off only while the frame tears down.
    static void setActive(bool on) { sActive = on; }
    static CSyncMutex& mutex();

private:
    void setupKeyRequest(unsigned short rule, int keyer);
    void sendKeyNextTransition(unsigned short rule, int partition, int keyer);

    unsigned mKeyNextResets = 0;
    std::array<int, kNumKeyersPerME> mRecorded{};
    CFrFeatureME* mpME;
    CSourceRulesMEIF* mpMEIF = nullptr;
    int mLogicalME = -1;
    static inline bool sActive = true;
};

class CMEKeyDropPolicy {
public:
    static constexpr long kLockWaitMs = 50;
    // Only the first four keyers are ever dropped, whatever the enables of
    // keyers 5 and 6 say.
    static constexpr int kDroppableKeyers = 4;

    explicit CMEKeyDropPolicy(CFrFeatureME* me) : mpME(me) {}
    void bind(CSourceRulesMEIF* meIF) { mpMEIF = meIF; }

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

    // After a key-drop bus changed its source: every enabled keyer whose
    // key is fully on air over the set's background goes off. No bus of
    // this frame is a key-drop bus, so only its owner's tests call it.
    void checkAndActuateKeyDrop(CPISetData& set);
    CFrFeatureME* getME() const { return mpME; }

    static CSyncMutex& mutex();

private:
    CFrFeatureME* mpME;
    CSourceRulesMEIF* mpMEIF = nullptr;
};
