// CBkdChainCtrl: one suite-wide background transition chain: the main
// ramps of the M/Es chained together so that their background transitions
// run together.
#pragma once

#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"

#include <atomic>
#include <mutex>
#include <vector>

class CAgent;
class CMainRamp;

class CBkdChainCtrl {
public:
    CBkdChainCtrl(CAgent* agent, int chain);

    CBkdChainCtrl(const CBkdChainCtrl&) = delete;
    CBkdChainCtrl& operator=(const CBkdChainCtrl&) = delete;

    int getChainID() const { return mChain; }
    bool isMEChained(eLogicalMEId me) const;
    // Chains the M/E's main ramp (partition 0); false when the M/E is not
    // found through the agent's suite.
    bool setMainRamp(eLogicalMEId me);
    void clrMainRamp(eLogicalMEId me);
    CMainRamp* getMainRamp(eLogicalMEId me) const;
    size_t size() const;

    void pullChain();
    unsigned long getLastPullStamp() const { return mLastPull.load(); }

private:
    struct Member {
        int me;
        CMainRamp* ramp;  // not owned; null while the M/E has no ramp
    };

    CAgent* mpAgent;  // not owned
    int mChain;
    mutable std::mutex mLock;
    std::vector<Member> mMembers;
    std::atomic<unsigned long> mLastPull;
};
