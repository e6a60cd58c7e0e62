// CKeyChainCtrl: one suite-wide key transition chain. Keyers of several
// M/Es join a chain so that a key cut or key mix on any of them cuts or
// mixes all of them, and a chained key selected in a main transition (the
// lead) makes the others follow that transition. The table covers logical
// M/Es 1 to 5 (ME1 to ME4 and PGM) and their six keyers; the chain refers
// to the ramps and owns none.
#pragma once

#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"

#include <atomic>
#include <mutex>

class CKeyRamp;
class CMainRamp;

class CKeyChainCtrl {
public:
    static constexpr int kNumChainMEs = 5;
    static constexpr int kNumChainKeyers = 6;

    explicit CKeyChainCtrl(int chain);
    // The keys still held leave the chain.
    ~CKeyChainCtrl();

    CKeyChainCtrl(const CKeyChainCtrl&) = delete;
    CKeyChainCtrl& operator=(const CKeyChainCtrl&) = delete;

    int getChainID() const { return mChainID; }
    CMainRamp* getMainRampLead() const;
    CKeyRamp* getKeyRampMainLead() const;
    CKeyRamp* getActiveKeyRamp() const;
    static bool isInTable(eLogicalMEId me, KeyerIDType keyer);
    // Null when the keyer is not in this chain or outside the table.
    CKeyRamp* getKeyRamp(eLogicalMEId me, KeyerIDType keyer) const;
    // Null removes the keyer. An M/E or keyer outside the table is refused
    // (false) and nothing changes.
    bool setKeyRamp(eLogicalMEId me, KeyerIDType keyer, CKeyRamp* ramp);
    size_t size() const;

    // From a chained key ramp's own (not forced) cut or mix: recorded, done
    // on the next dominant field.
    void chainKeyCut(CKeyRamp* ramp, int action);
    void chainKeyMix(CKeyRamp* ramp, int action);
    bool isCutPending() const { return mPendingKeyCut; }
    bool isMixPending() const { return mPendingKeyMix; }
    bool isMixing() const { return mMixing; }
    bool isPulling() const { return mPulling; }

    // Dominant fields: the pending cut, else the pending mix.
    void doTransitions(unsigned short pipelineLength);
    // The lead's main ramp was cut.
    void mainKeyCut(unsigned short pipelineLength);
    // A chained key selected in mainRamp's next transition becomes the
    // lead; the other chained M/Es drop their next-transition selections.
    bool chainKeyMix(CKeyRamp* ramp, CMainRamp* mainRamp);
    void clearKeyChainLead();
    void clearNextElementsInOtherMainRamps();
    // Every field, after all M/Es have advanced.
    void pullChain();

    // Order stamps of the last per-field calls (0 before the first), shared
    // by every chain of the program, for the console and for checks.
    unsigned long getLastTransitionStamp() const { return mLastTransition.load(); }
    unsigned long getLastPullStamp() const { return mLastPull.load(); }
    unsigned short getLastField() const { return mLastField.load(); }

private:
    // Whether the key's state differs from the action's target.
    static bool needsMix(const CKeyRamp& key, int action);
    void detachLeadMainRamp();

    int mChainID;
    // Assignments come from the suite profile's handlers, the rest from the
    // field task and the panel handlers; the key ramps call back in.
    mutable std::recursive_mutex mLock;
    CKeyRamp* mpActiveKeyRamp = nullptr;
    CKeyRamp* mpLeadKeyRamp = nullptr;
    CKeyRamp* mpKeyRamp[kNumChainMEs][kNumChainKeyers] = {};
    CMainRamp* mpLeadMainRamp = nullptr;
    bool mPulling = false;
    bool mMixing = false;
    bool mPendingKeyCut = false;
    bool mPendingKeyMix = false;
    int mPendingAction = 2;
    float mLastMainRampValue = 0.0f;
    std::atomic<unsigned long> mLastTransition{0};
    std::atomic<unsigned long> mLastPull{0};
    std::atomic<unsigned short> mLastField{0};
};

// The stamp source of the chains' per-field calls.
unsigned long nextTransitionChainStamp();
