// CKeyChainCtrl: one suite-wide key transition chain. The key ramps of
// keyers on several M/Es join a chain so that their key transitions run
// together; a keyer is in a chain when its key ramp is held here.
#pragma once

#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"

#include <atomic>
#include <mutex>
#include <vector>

class CKeyRamp;

class CKeyChainCtrl {
public:
    explicit CKeyChainCtrl(int chain);

    CKeyChainCtrl(const CKeyChainCtrl&) = delete;
    CKeyChainCtrl& operator=(const CKeyChainCtrl&) = delete;

    int getChainID() const { return mChain; }
    // Null when the keyer is not in this chain.
    CKeyRamp* getKeyRamp(eLogicalMEId me, KeyerIDType keyer) const;
    // Null removes the keyer from the chain.
    void setKeyRamp(eLogicalMEId me, KeyerIDType keyer, CKeyRamp* ramp);
    size_t size() const;

    // The chain's per-field work: pending chained key mixes, then the pull
    // that keeps the chained ramps together.
    void doTransitions(unsigned short field);
    void pullChain();

    // Order stamps of the last per-field calls (0 before the first), shared
    // by every chain of the program, for the console and for checks.
    unsigned long getLastTransitionStamp() const { return mLastTransition.load(); }
    unsigned long getLastPullStamp() const { return mLastPull.load(); }
    unsigned short getLastField() const { return mLastField.load(); }

private:
    struct Member {
        int me;
        int keyer;
        CKeyRamp* ramp;  // not owned
    };

    int mChain;
    mutable std::mutex mLock;
    std::vector<Member> mMembers;
    std::atomic<unsigned long> mLastTransition;
    std::atomic<unsigned long> mLastPull;
    std::atomic<unsigned short> mLastField;
};

// The stamp source of the chains' per-field calls.
unsigned long nextTransitionChainStamp();
