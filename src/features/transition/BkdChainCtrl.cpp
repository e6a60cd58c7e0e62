#include "features/transition/BkdChainCtrl.h"

#include <algorithm>

#include "core/Agent.h"
#include "features/transition/ChainME.h"
#include "features/transition/KeyChainCtrl.h"

CBkdChainCtrl::CBkdChainCtrl(CAgent* agent, int chain)
    : mpAgent(agent), mChain(chain), mLastPull(0) {}

bool CBkdChainCtrl::isMEChained(eLogicalMEId me) const {
    std::lock_guard<std::mutex> lk(mLock);
    return std::any_of(mMembers.begin(), mMembers.end(),
                       [&](const Member& m) { return m.me == static_cast<int>(me); });
}

bool CBkdChainCtrl::setMainRamp(eLogicalMEId me) {
    if (mpAgent == nullptr)
        return false;
    CChainMEIF* logicalME = findChainME(me, mpAgent->getSuiteID());
    if (logicalME == nullptr)
        return false;
    CMainRamp* ramp = logicalME->getMainRamp(0);
    std::lock_guard<std::mutex> lk(mLock);
    for (Member& m : mMembers) {
        if (m.me == static_cast<int>(me)) {
            m.ramp = ramp;
            return true;
        }
    }
    mMembers.push_back(Member{static_cast<int>(me), ramp});
    return true;
}

void CBkdChainCtrl::clrMainRamp(eLogicalMEId me) {
    std::lock_guard<std::mutex> lk(mLock);
    mMembers.erase(std::remove_if(mMembers.begin(), mMembers.end(),
                                  [&](const Member& m) { return m.me == static_cast<int>(me); }),
                   mMembers.end());
}

CMainRamp* CBkdChainCtrl::getMainRamp(eLogicalMEId me) const {
    std::lock_guard<std::mutex> lk(mLock);
    for (const Member& m : mMembers) {
        if (m.me == static_cast<int>(me))
            return m.ramp;
    }
    return nullptr;
}

size_t CBkdChainCtrl::size() const {
    std::lock_guard<std::mutex> lk(mLock);
    return mMembers.size();
}

void CBkdChainCtrl::pullChain() {
    mLastPull = nextTransitionChainStamp();
}
