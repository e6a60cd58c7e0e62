#include "features/transition/KeyChainCtrl.h"

#include <algorithm>

namespace {
std::atomic<unsigned long> gChainStamp{0};
}

unsigned long nextTransitionChainStamp() {
    return gChainStamp.fetch_add(1) + 1;
}

CKeyChainCtrl::CKeyChainCtrl(int chain)
    : mChain(chain), mLastTransition(0), mLastPull(0), mLastField(0) {}

CKeyRamp* CKeyChainCtrl::getKeyRamp(eLogicalMEId me, KeyerIDType keyer) const {
    std::lock_guard<std::mutex> lk(mLock);
    for (const Member& m : mMembers) {
        if (m.me == static_cast<int>(me) && m.keyer == static_cast<int>(keyer))
            return m.ramp;
    }
    return nullptr;
}

void CKeyChainCtrl::setKeyRamp(eLogicalMEId me, KeyerIDType keyer, CKeyRamp* ramp) {
    std::lock_guard<std::mutex> lk(mLock);
    auto it = std::find_if(mMembers.begin(), mMembers.end(), [&](const Member& m) {
        return m.me == static_cast<int>(me) && m.keyer == static_cast<int>(keyer);
    });
    if (ramp == nullptr) {
        if (it != mMembers.end())
            mMembers.erase(it);
        return;
    }
    if (it != mMembers.end())
        it->ramp = ramp;
    else
        mMembers.push_back(Member{static_cast<int>(me), static_cast<int>(keyer), ramp});
}

size_t CKeyChainCtrl::size() const {
    std::lock_guard<std::mutex> lk(mLock);
    return mMembers.size();
}

void CKeyChainCtrl::doTransitions(unsigned short field) {
    mLastField = field;
    mLastTransition = nextTransitionChainStamp();
}

void CKeyChainCtrl::pullChain() {
    mLastPull = nextTransitionChainStamp();
}
