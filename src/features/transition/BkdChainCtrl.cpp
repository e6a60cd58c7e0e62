/*
 * Lets the main ramps of up to five M/Es follow one lead ramp per partition through a background
 * transition. Ramps enter the table through setMainRamp, selectBkdElement names the lead, and the
 * field's pullChain copies the lead's value to the others until the lead reports its end. Table,
 * leads and pulling flags share one recursive lock. The ramps are plain pointers, so one that goes
 * away has to be dropped with forgetMainRamp first.
 */
#include "features/transition/BkdChainCtrl.h"

#include "core/Agent.h"
#include "features/transition/ChainME.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/MainRamp.h"
#include "runtime/ReportLine.h"

CBkdChainCtrl::CBkdChainCtrl(CAgent* agent, int chain) : mChainID(chain), mpAgent(agent) {}

CBkdChainCtrl::~CBkdChainCtrl() {
    for (int m = 0; m < kNumChainMEs; ++m)
        clrMainRamp(static_cast<eLogicalMEId>(m));
}

// The enum value is itself the row index: 0 to 4 pass, negative values and 5 upwards do not.
bool CBkdChainCtrl::isInTable(eLogicalMEId me) {
    const int m = static_cast<int>(me);
    return m >= 0 && m < kNumChainMEs;
}

bool CBkdChainCtrl::isMEChained(eLogicalMEId me) const {
    if (!isInTable(me))
        return false;
    std::lock_guard<std::recursive_mutex> lk(mLock);
    // Partition 0 stands for the whole M/E; a ramp held in partition 1 alone does not count as
    // chained.
    return mpMainRamp[static_cast<int>(me)][0] != nullptr;
}

bool CBkdChainCtrl::setMainRamp(eLogicalMEId me) {
    if (!isInTable(me))
        return false;
    CChainMEIF* logicalME = mpAgent ? findChainME(me, mpAgent->getSuiteID()) : nullptr;
    if (logicalME == nullptr) {
        reportLine(kReportError, "ERROR: CBkdChainCtrl::setMainRamp() pLogicalME == NULL\n");
        return false;
    }
    setMainRamp(me, 0, logicalME->getMainRamp(0));
    setMainRamp(me, 1, logicalME->getMainRamp(1));
    return true;
}

bool CBkdChainCtrl::setMainRamp(eLogicalMEId me, int partition, CMainRamp* ramp) {
    if (!isInTable(me) || !validPartition(partition))
        return false;
    std::lock_guard<std::recursive_mutex> lk(mLock);
    CMainRamp*& entry = mpMainRamp[static_cast<int>(me)][partition];
    // Storing the same ramp again must not disturb a running pull, so lead and flag stay as they
    // are.
    if (entry == ramp)
        return true;
    CMainRamp* old = entry;
    entry = ramp;
    // A lead that leaves the table takes the pull with it; the partition then has no lead until
    // selectBkdElement names one.
    if (old) {
        if (mpLeadRamp[partition] == old) {
            mpLeadRamp[partition] = nullptr;
            mPulling[partition] = false;
        }
        old->setChainCtrl(static_cast<CBkdChainCtrl*>(nullptr));
    }
    if (ramp)
        ramp->setChainCtrl(this);
    return true;
}

void CBkdChainCtrl::clrMainRamp(eLogicalMEId me) {
    setMainRamp(me, 0, nullptr);
    setMainRamp(me, 1, nullptr);
}

CMainRamp* CBkdChainCtrl::getMainRamp(eLogicalMEId me, int partition) const {
    if (!isInTable(me) || !validPartition(partition))
        return nullptr;
    std::lock_guard<std::recursive_mutex> lk(mLock);
    return mpMainRamp[static_cast<int>(me)][partition];
}

// Unlike setMainRamp, this makes no call on the ramp, which may already be on its way out.
void CBkdChainCtrl::forgetMainRamp(CMainRamp* ramp) {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    for (auto& me : mpMainRamp)
        for (CMainRamp*& entry : me)
            if (entry == ramp)
                entry = nullptr;
    for (int p = 0; p < kNumChainPartitions; ++p)
        if (mpLeadRamp[p] == ramp) {
            mpLeadRamp[p] = nullptr;
            mPulling[p] = false;
        }
}

size_t CBkdChainCtrl::size() const {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    size_t n = 0;
    for (auto& me : mpMainRamp)
        n += me[0] != nullptr;
    return n;
}

CMainRamp* CBkdChainCtrl::getLead(int partition) const {
    if (!validPartition(partition))
        return nullptr;
    std::lock_guard<std::recursive_mutex> lk(mLock);
    return mpLeadRamp[partition];
}

bool CBkdChainCtrl::isPulling(int partition) const {
    if (!validPartition(partition))
        return false;
    std::lock_guard<std::recursive_mutex> lk(mLock);
    return mPulling[partition];
}

void CBkdChainCtrl::selectBkdElement(CMainRamp* ramp, bool selected) {
    if (ramp == nullptr)
        return;
    const int p = ramp->getPartition();
    std::lock_guard<std::recursive_mutex> lk(mLock);
    if (selected) {
        mpLeadRamp[p] = ramp;
        ramp->activateBkdChainTransition(mChainID, true);
        for (auto& me : mpMainRamp)
            if (CMainRamp* other = me[p]; other && other != ramp) {
                other->activateBkdChainTransition(mChainID, false);
                other->clrNextElements();
            }
        return;
    }
    // Only the current lead can end the selection; a deselect from a follower changes nothing.
    if (mpLeadRamp[p] != ramp)
        return;
    ramp->activateBkdChainTransition(0, false);
    for (auto& me : mpMainRamp)
        if (CMainRamp* other = me[p]; other && other != ramp)
            other->activateBkdChainTransition(0, false);
    mpLeadRamp[p] = nullptr;
    mPulling[p] = false;
}

void CBkdChainCtrl::mainCut(int partition) {
    if (!validPartition(partition))
        return;
    std::lock_guard<std::recursive_mutex> lk(mLock);
    CMainRamp* lead = mpLeadRamp[partition];
    if (lead == nullptr)
        return;
    // The followers cut with the lead, so the pull must not go on feeding them ramp values.
    mPulling[partition] = false;
    for (auto& me : mpMainRamp)
        if (CMainRamp* other = me[partition]; other && other != lead && other->isAllocationNormal())
            other->setChainedCut();
}

void CBkdChainCtrl::pullChain() {
    mLastPull = nextTransitionChainStamp();
    std::lock_guard<std::recursive_mutex> lk(mLock);
    pullChain(0);
    pullChain(1);
}

// The caller holds the lock. A pull starts when the lead leaves zero: a last value of 0.0 and a
// current one of 0.02 set the flag, while 0.30 to 0.35 leaves it as it was.
void CBkdChainCtrl::pullChain(int p) {
    CMainRamp* lead = mpLeadRamp[p];
    if (lead) {
        const float v = lead->hcRamp();
        if (mLastRampValue[p] == 0.0f && v != 0.0f)
            mPulling[p] = true;
        mLastRampValue[p] = v;
    }
    if (!mPulling[p])
        return;
    if (lead == nullptr) {
        mPulling[p] = false;
        return;
    }
    const float value = lead->hcRamp();
    // Read once before the loop, so that all followers get the same value and end in the same
    // field, the value going in before the end.
    const bool eot = lead->rampProcessedEOT();
    for (auto& me : mpMainRamp) {
        CMainRamp* other = me[p];
        if (other == nullptr || other == lead || !other->isAllocationNormal())
            continue;
        other->setRamp(value);
        if (eot)
            other->setChainedEOT();
    }
    if (eot)
        mPulling[p] = false;
}
