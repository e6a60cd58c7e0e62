// CBkdChainCtrl: one suite-wide background transition chain. It couples
// the main ramps of the same partition of several M/Es: when the lead's
// background transition runs, the other ramps follow its value and end with
// it. The table covers logical M/Es 1 to 5 (ME1 to ME4 and PGM) and both
// partitions; the chain refers to the ramps and owns none.
#pragma once

#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"

#include <atomic>
#include <mutex>

class CAgent;
class CMainRamp;

class CBkdChainCtrl {
public:
    static constexpr int kNumChainMEs = 5;
    static constexpr int kNumChainPartitions = 2;

    CBkdChainCtrl(CAgent* agent, int chain);
    // The ramps still held leave the chain.
    ~CBkdChainCtrl();

    CBkdChainCtrl(const CBkdChainCtrl&) = delete;
    CBkdChainCtrl& operator=(const CBkdChainCtrl&) = delete;

    int getChainID() const { return mChainID; }
    static bool isInTable(eLogicalMEId me);
    bool isMEChained(eLogicalMEId me) const;
    // Chains both partitions' main ramps of the M/E found through the
    // agent's suite. False, with a line, when the M/E is not found; false
    // when it is outside the table. Nothing changes then.
    bool setMainRamp(eLogicalMEId me);
    bool setMainRamp(eLogicalMEId me, int partition, CMainRamp* ramp);
    void clrMainRamp(eLogicalMEId me);
    CMainRamp* getMainRamp(eLogicalMEId me, int partition = 0) const;
    // A ramp going away is dropped wherever it is held.
    void forgetMainRamp(CMainRamp* ramp);
    size_t size() const;

    CMainRamp* getLead(int partition) const;
    bool isPulling(int partition) const;

    // From the ramp when its next-transition background changes.
    void selectBkdElement(CMainRamp* ramp, bool selected);
    // From the lead's cut.
    void mainCut(int partition);
    // Every field, after all M/Es have advanced.
    void pullChain();
    unsigned long getLastPullStamp() const { return mLastPull.load(); }

private:
    static bool validPartition(int p) { return p == 0 || p == 1; }
    void pullChain(int partition);

    int mChainID;
    CAgent* mpAgent;  // not owned
    mutable std::recursive_mutex mLock;
    CMainRamp* mpMainRamp[kNumChainMEs][kNumChainPartitions] = {};
    CMainRamp* mpLeadRamp[kNumChainPartitions] = {};
    bool mPulling[kNumChainPartitions] = {};
    float mLastRampValue[kNumChainPartitions] = {};
    std::atomic<unsigned long> mLastPull{0};
};
