/*
 * Keeps a table of the chained keys and passes one key's cut, mix or main transition on to the
 * others. Key presses are only recorded by chainKeyCut() and chainKeyMix(); doTransitions()
 * carries them out, and pullChain() then hands each key that follows the value to stand at, until
 * one of them reports its end. Selecting a chained key in a main transition sets the lead pair, a
 * key ramp and its main ramp, and pullChain() watches that main ramp to see when a pull starts.
 * The table, the lead and the flags share one lock, which is recursive because the key ramps call
 * back into the chain while it is held.
 */
#include "features/transition/KeyChainCtrl.h"

#include "features/transition/KeyRamp.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionTypes.h"

namespace {
// The first stamp handed out is 1, which leaves 0 to mean that a call has not happened yet.
std::atomic<unsigned long> gChainStamp{0};

// Every chained key in table order.
template <typename Fn>
void forEachKey(
    CKeyRamp* const (&table)[CKeyChainCtrl::kNumChainMEs][CKeyChainCtrl::kNumChainKeyers], Fn fn) {
    // A return inside fn ends the turn of that key alone; the walk goes on with the next entry.
    for (auto& me : table)
        for (CKeyRamp* key : me)
            if (key)
                fn(*key);
}
}  // namespace

unsigned long nextTransitionChainStamp() {
    return gChainStamp.fetch_add(1) + 1;
}

CKeyChainCtrl::CKeyChainCtrl(int chain) : mChainID(chain) {}

// The lead is dropped first, while both lead pointers are still set, and then each entry is
// emptied through setKeyRamp() so that the ramps forget this chain.
CKeyChainCtrl::~CKeyChainCtrl() {
    clearKeyChainLead();
    for (int m = 0; m < kNumChainMEs; ++m)
        for (int k = 0; k < kNumChainKeyers; ++k)
            setKeyRamp(static_cast<eLogicalMEId>(m), static_cast<KeyerIDType>(k), nullptr);
}

bool CKeyChainCtrl::isInTable(eLogicalMEId me, KeyerIDType keyer) {
    const int m = static_cast<int>(me);
    const int k = static_cast<int>(keyer);
    return m >= 0 && m < kNumChainMEs && k >= 0 && k < kNumChainKeyers;
}

CMainRamp* CKeyChainCtrl::getMainRampLead() const {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    return mpLeadMainRamp;
}

CKeyRamp* CKeyChainCtrl::getKeyRampMainLead() const {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    return mpLeadKeyRamp;
}

CKeyRamp* CKeyChainCtrl::getActiveKeyRamp() const {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    return mpActiveKeyRamp;
}

CKeyRamp* CKeyChainCtrl::getKeyRamp(eLogicalMEId me, KeyerIDType keyer) const {
    if (!isInTable(me, keyer))
        return nullptr;
    std::lock_guard<std::recursive_mutex> lk(mLock);
    return mpKeyRamp[static_cast<int>(me)][static_cast<int>(keyer)];
}

bool CKeyChainCtrl::setKeyRamp(eLogicalMEId me, KeyerIDType keyer, CKeyRamp* ramp) {
    if (!isInTable(me, keyer))
        return false;
    std::lock_guard<std::recursive_mutex> lk(mLock);
    CKeyRamp*& entry = mpKeyRamp[static_cast<int>(me)][static_cast<int>(keyer)];
    if (entry == ramp)
        return true;
    // The table is changed before the old ramp is told, since its setKeyChain(nullptr) can come
    // back in through clearKeyChainLead(). A pressed key that leaves is forgotten too, so that a
    // mix still pending finds no active key and is dropped.
    CKeyRamp* old = entry;
    entry = ramp;
    if (old) {
        old->setKeyChain(nullptr);
        if (mpActiveKeyRamp == old)
            mpActiveKeyRamp = nullptr;
    }
    if (ramp)
        ramp->setKeyChain(this);
    return true;
}

size_t CKeyChainCtrl::size() const {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    size_t n = 0;
    forEachKey(mpKeyRamp, [&](CKeyRamp&) { ++n; });
    return n;
}

// A second press before the next doTransitions() replaces the key and the action, so the last one
// counts.
void CKeyChainCtrl::chainKeyCut(CKeyRamp* ramp, int action) {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    mpActiveKeyRamp = ramp;
    mPendingAction = action;
    mPendingKeyCut = true;
}

void CKeyChainCtrl::chainKeyMix(CKeyRamp* ramp, int action) {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    mpActiveKeyRamp = ramp;
    mPendingAction = action;
    mPendingKeyMix = true;
}

// A toggle answers false for any key, so callers have to turn it into on or off first.
bool CKeyChainCtrl::needsMix(const CKeyRamp& key, int action) {
    const bool on = key.isKeyOn(true);
    if (action == kKeyerActionOn)
        return !on;
    if (action == kKeyerActionOff)
        return on;
    return false;
}

void CKeyChainCtrl::doTransitions(unsigned short pipelineLength) {
    mLastField = pipelineLength;
    mLastTransition = nextTransitionChainStamp();
    std::lock_guard<std::recursive_mutex> lk(mLock);
    // A pending cut ends a running pull or mix and returns, which leaves a mix that is also
    // pending for the following call. The keys are cut with forced set; without it keycut() would
    // record the cut here again instead of doing it.
    if (mPendingKeyCut) {
        mPendingKeyCut = false;
        mPulling = false;
        mMixing = false;
        // The action was taken from the key that was pressed; every key,
        // that one too, cuts toward the same state or is refused by it.
        forEachKey(mpKeyRamp,
                   [&](CKeyRamp& key) { key.keycut(mPendingAction, true, pipelineLength); });
        return;
    }
    if (mPendingKeyMix) {
        mPendingKeyMix = false;
        if (mpActiveKeyRamp == nullptr)
            return;
        // A toggle takes its direction from the pressed key.
        int action = mPendingAction;
        if (action == kKeyerActionToggle)
            action = mpActiveKeyRamp->isKeyOn(true) ? kKeyerActionOff : kKeyerActionOn;
        // The pressed key runs its own timed mix, and the others enter a chain mix whose value
        // comes from pullChain(). Keys already at the target stay out: if the press means on and
        // another key is on, that key is not touched.
        mpActiveKeyRamp->startKeyMix(pipelineLength);
        forEachKey(mpKeyRamp, [&](CKeyRamp& key) {
            if (&key != mpActiveKeyRamp && needsMix(key, action))
                key.startChainMix(true);
        });
        mMixing = true;
    }
}

void CKeyChainCtrl::mainKeyCut(unsigned short pipelineLength) {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    if (mpLeadKeyRamp == nullptr)
        return;
    // The others get the opposite of the lead key's state at the time of the call, so a lead that
    // is on sends off. Keys under the lead's own main ramp are left out, and the rest are cut
    // through their main ramps.
    const int action = mpLeadKeyRamp->isKeyOn(true) ? kKeyerActionOff : kKeyerActionOn;
    mPulling = false;
    mMixing = false;
    forEachKey(mpKeyRamp, [&](CKeyRamp& key) {
        CMainRamp* own = key.getMainRamp();
        if (&key != mpLeadKeyRamp && own && own != mpLeadMainRamp)
            own->setChainedCut(key.getKeyer(), action, pipelineLength);
    });
}

// Needs both lead pointers, so it has to run before either is overwritten. It takes no lock
// itself; its callers hold it.
void CKeyChainCtrl::detachLeadMainRamp() {
    if (mpLeadMainRamp && mpLeadKeyRamp)
        mpLeadMainRamp->setChainCtrl(mpLeadKeyRamp->getKeyer(), nullptr);
}

bool CKeyChainCtrl::chainKeyMix(CKeyRamp* ramp, CMainRamp* mainRamp) {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    mPulling = false;
    if (mpLeadKeyRamp == nullptr || mpLeadKeyRamp == ramp) {
        if (mpLeadMainRamp != mainRamp)
            detachLeadMainRamp();
    } else {
        detachLeadMainRamp();
        mpLeadKeyRamp->clearChainLead();
    }
    mpLeadKeyRamp = ramp;
    mpLeadMainRamp = mainRamp;
    if (mainRamp && ramp)
        mainRamp->setChainCtrl(ramp->getKeyer(), this);
    // The lead must be stored by now, because the lead's main ramp is the one that keeps its
    // selections.
    clearNextElementsInOtherMainRamps();
    return true;
}

void CKeyChainCtrl::clearKeyChainLead() {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    detachLeadMainRamp();
    if (mpLeadKeyRamp)
        mpLeadKeyRamp->clearChainLead();
    mpLeadKeyRamp = nullptr;
    mpLeadMainRamp = nullptr;
}

void CKeyChainCtrl::clearNextElementsInOtherMainRamps() {
    std::lock_guard<std::recursive_mutex> lk(mLock);
    // Keys of one M/E can share a main ramp, so those already cleared are listed; the array has
    // room for a different ramp per key.
    CMainRamp* done[kNumChainMEs * kNumChainKeyers] = {};
    int n = 0;
    forEachKey(mpKeyRamp, [&](CKeyRamp& key) {
        CMainRamp* own = key.getMainRamp();
        if (own == nullptr || own == mpLeadMainRamp)
            return;
        for (int i = 0; i < n; ++i)
            if (done[i] == own)
                return;
        done[n++] = own;
        own->clrNextElements();
    });
}

void CKeyChainCtrl::pullChain() {
    mLastPull = nextTransitionChainStamp();
    std::lock_guard<std::recursive_mutex> lk(mLock);
    bool start = false;
    if (mpLeadMainRamp) {
        const float v = mpLeadMainRamp->hcRamp();
        // A pull starts on the step from exactly zero to any other value: 0.0 then 0.04 starts it,
        // 0.04 then 0.08 does not.
        start = mLastMainRampValue == 0.0f && v != 0.0f;
        mLastMainRampValue = v;
        if (start) {
            mPulling = true;
            mpActiveKeyRamp = mpLeadKeyRamp;
        }
    }
    int action = kKeyerActionToggle;
    if (mpActiveKeyRamp)
        action = mpActiveKeyRamp->isKeyOn(true) ? kKeyerActionOff : kKeyerActionOn;
    float value = 0.0f;
    if (mpActiveKeyRamp) {
        // The lead's main ramp is turned round for a key going off: with the ramp at 0.3, a lead
        // key that is on gives the others 0.7, and one that is off gives 0.3.
        if (mPulling && mpLeadMainRamp) {
            value = mpLeadMainRamp->hcRamp();
            if (mpActiveKeyRamp->isKeyOn(true))
                value = 1.0f - value;
        } else {
            value = mpActiveKeyRamp->hcRamp();
        }
    }
    if (!mPulling && !mMixing)
        return;
    bool ended = false;
    forEachKey(mpKeyRamp, [&](CKeyRamp& key) {
        if (&key == mpActiveKeyRamp)
            return;
        if (start && needsMix(key, action))
            key.startChainMix(false);
        if (key.chainRamp(value)) {
            key.keyEOT();
            key.eotProcessed();
            ended = true;
        }
    });
    // The flags fall after the walk, so the keys behind the one that ended still get this field's
    // value.
    if (ended) {
        mPulling = false;
        mMixing = false;
    }
}
