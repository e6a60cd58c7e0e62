/*
 * Turns the panels' lever arms into one driving value for the main ramp and a ramp status for each
 * panel. A field's step smooths each arm, settles which arms are in control of the ramp, and lets
 * the first enabled arm that drives give the value. Two more walks return arms that reached 1 to 0
 * and compare the ramp with each arm. All three walks can be left out when a shared count of moves
 * shows that nothing changed, so code that alters an arm or its control outside the field's step
 * has to raise that count.
 */
#include "features/transition/TransLeverArm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "emem/EffectLeverArm.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

template class CCPIDContainer<float, CParamTransLeverArm>;

int CParamTransLeverArm::mCountMax = 3;

CParamTransLeverArm::CParamTransLeverArm(unsigned short pid, float initial, float min, float max)
    : CParamTransLeverArm(pid, kCPLWritable, initial, min, max) {}

CParamTransLeverArm::CParamTransLeverArm(unsigned short pid, eCPLWritability w, float initial,
                                         float min, float max)
    : CParamLeverArm(pid, w, initial, min, max, "LeverArmMutex"), mPrevious(initial) {
    watchValue();
}

CParamTransLeverArm::CParamTransLeverArm(const CParamTransLeverArm& o)
    : CParamLeverArm(o), mInControl(o.mInControl), mQuiet(o.mQuiet), mPrevious(o.mPrevious) {
    watchValue();
}

CParamTransLeverArm& CParamTransLeverArm::operator=(const CParamTransLeverArm& o) {
    CParamLeverArm::operator=(o);
    mInControl = o.mInControl;
    mQuiet = o.mQuiet;
    mPrevious = o.mPrevious;
    watchValue();
    return *this;
}

// A new arm takes its first field's walk.
void CParamTransLeverArm::watchValue() {
    sValueMark.alsoCount(&sMoves);
    setChangeMark(&sValueMark);
    noteMove();
}

// mPrevious keeps the old position, so the next step sees the store as a move of the lever. The
// count goes up even when the same value is stored again.
CParamTransLeverArm& CParamTransLeverArm::operator=(float v) {
    CParamPercent::operator=(v);
    noteMove();
    return *this;
}

float CParamTransLeverArm::updateArmPosition() {
    CSyncLock guard(*mpArmLock);
    smoothStep();
    return getVal();
}

// A lever in control drives only in fields in which it moved. If it stands while the ramp has gone
// elsewhere, it loses control and has to pick the ramp up again. Blocked levers are still smoothed
// and lose control, so a single lever leads at a time.
bool CParamTransLeverArm::doTransition(float ramp, bool blocked, bool& pickedUp) {
    float v;
    bool smoothing;
    {
        // Panel tasks write the target under this lock. Smoothing, value and remaining smoothing
        // are taken together, and the decisions below work on these copies.
        CSyncLock guard(*mpArmLock);
        smoothStep();
        v = getVal();
        smoothing = isSmoothing();
    }
    const bool wasInControl = mInControl;
    const bool moved = v != mPrevious;
    bool drives = false;
    if (blocked) {
        mInControl = false;
    } else if (mInControl) {
        drives = v != mPrevious;
        if (!drives && ramp != v)
            mInControl = false;
    } else {
        // A catch needs a small step that crosses or meets the ramp. With the ramp at 0.45, a move
        // from 0.40 to 0.50 catches it (0.10 is below 0.125), while a move from 0.40 to 0.60 does
        // not. A ramp and a lever both at 0 catch without any move.
        const float d = std::fabs(v - mPrevious);
        const bool small = d < kPickUpStep;
        const bool caught = (mPrevious < ramp && ramp <= v && small) ||
                            (v < ramp && ramp <= mPrevious && small) || (ramp == 0.0f && v == 0.0f);
        pickedUp = caught;
        mInControl = caught;
        drives = caught;
    }
    mPrevious = v;
    mQuiet = !moved && !drives && !smoothing && mInControl == wasInControl;
    return drives;
}

// Control is settled by exact equality instead of by crossing. The count rises only when control
// changes, which makes the next field's step walk again.
bool CParamTransLeverArm::computeState(float ramp) {
    const bool was = mInControl;
    mInControl = getVal() == ramp;
    if (mInControl != was)
        noteMove();
    return mInControl;
}

// The period is stored here and handed on to the effect arms, so both kinds smooth over the same
// number of fields.
void CParamTransLeverArm::setSmoothingPeriod(int n) {
    if (n < 2)
        return;
    mCountMax = n;
    CParamEffectLeverArm::setSmoothingPeriod(n);
}

CCPIDParamTransLeverArm::CCPIDParamTransLeverArm(CCPIDMgrIF& mgr, unsigned short pid, float initial,
                                                 float min, float max)
    : CCPIDParamTemplate<float, CParamTransLeverArm>(mgr, pid, kCPLWritable, initial, min, max) {}

// The walks hold the container's lock: a panel that disconnects meanwhile
// waits until the walk is done, so no walk reads a lever that went.
void CCPIDParamTransLeverArm::activateCPID(short cpid) {
    CCPIDParamTemplate::activateCPID(cpid);
    // Counted after the arm exists. Counted earlier, a walk could record the new count without
    // having met the arm, and the following walks would be left out.
    CParamTransLeverArm::noteMove();
}

void CCPIDParamTransLeverArm::deactivateCPID(short cpid) {
    CCPIDParamTemplate::deactivateCPID(cpid);
    CParamTransLeverArm::noteMove();
}

void CCPIDParamLeverStatus::activateCPID(short cpid) {
    CCPIDParamState::activateCPID(cpid);
    // A new status has not been compared with its lever yet, so the status walk must run although
    // no lever moved.
    CParamTransLeverArm::noteMove();
}

void CCPIDParamLeverStatus::deactivateCPID(short cpid) {
    CCPIDParamState::deactivateCPID(cpid);
    CParamTransLeverArm::noteMove();
}

bool CCPIDParamTransLeverArm::processEOT() {
    bool reset = false;
    forEachInstance([&](short, CParamTransLeverArm& arm) {
        if (arm.getVal() >= 1.0f) {
            arm = 0.0f;
            reset = true;
        }
    });
    return reset;
}

bool CCPIDParamTransLeverArm::computeState(float ramp) {
    bool any = false;
    // The arm is asked before any is tested; the other way round, the first true would skip the
    // remaining arms.
    forEachInstance([&](short, CParamTransLeverArm& arm) { any = arm.computeState(ramp) || any; });
    return any;
}

eMainRampStatus mainRampStatus(float ramp, float lever) {
    if (ramp == lever)
        return kRampEqualsLever;
    if (ramp > lever)
        return kRampAboveLever;
    if (ramp < lever)
        return kRampBelowLever;
    // Reached when a value is NaN, since all three comparisons are then false.
    return kRampNotComparable;
}

// Each field, every partition: the levers' statuses are worked out in one
// walk of the levers and stored in one walk of the statuses (both in
// control point order), not looked up panel by panel.
bool CCPIDParamTransLeverArm::computeLeverArmSyncStatus(CCPIDParamState& status, float ramp,
                                                        float& below, float& above) {
    // Statuses are gathered first, so that the second walk can merge two lists in rising control
    // point order without a lookup for each panel.
    struct Entry {
        short cpid;
        short value;
    };
    constexpr int kRoom = 256;
    Entry entries[kRoom];
    int n = 0;
    bool fits = true;
    bool between = true;
    below = -std::numeric_limits<float>::infinity();
    above = std::numeric_limits<float>::infinity();
    auto bracket = [&](float v) {
        if (v < ramp)
            below = std::max(below, v);
        else if (v > ramp)
            above = std::min(above, v);
        else
            between = false;
    };
    forEachInstance([&](short cpid, CParamTransLeverArm& arm) {
        const float v = arm.getVal();
        bracket(v);
        if (n == kRoom) {
            fits = false;
            return;
        }
        entries[n++] = {cpid, static_cast<short>(mainRampStatus(ramp, v))};
    });
    // With more than 256 levers the list is incomplete, so each status is looked up by its control
    // point. The bracket is still right, since it was updated before the room was tested.
    if (!fits) {
        forEachInstance([&](short cpid, CParamTransLeverArm& arm) {
            if (status.isActive(cpid))
                status[cpid] = static_cast<short>(mainRampStatus(ramp, arm.getVal()));
        });
        return between;
    }
    int i = 0;
    status.forEachInstance([&](short cpid, CParamState& panelStatus) {
        // Passes over levers that have no status. A status without a lever finds no equal entry
        // and keeps its value.
        while (i < n && entries[i].cpid < cpid)
            ++i;
        if (i < n && entries[i].cpid == cpid)
            panelStatus = entries[i].value;
    });
    return between;
}

bool CCPIDParamTransLeverArm::doTransition(CCPIDParamBool& enable, float ramp, float& drivingValue,
                                           bool& pickedUp, bool& noneInControl) {
    bool blocked = false;
    bool quiet = true;
    noneInControl = true;
    // The walk goes on after a driver is found, because the others must still be smoothed and
    // blocked. A driving lever whose panel is not enabled does not block those after it.
    forEachInstance([&](short cpid, CParamTransLeverArm& arm) {
        bool caught = false;
        const bool drives = arm.doTransition(ramp, blocked, caught);
        quiet = quiet && arm.wasQuiet();
        noneInControl = noneInControl && !arm.isInControl();
        if (!drives || blocked)
            return;
        const bool enabled = enable.isActive(cpid) && static_cast<bool>(enable[cpid].get());
        if (!enabled)
            return;
        drivingValue = arm.getVal();
        pickedUp = caught;
        blocked = true;
    });
    return quiet;
}

namespace {
// The manager of a lever arm built without panels (tests, an M/E of no
// suite): nothing ever connects.
class CNoPanels : public CCPIDMgrIF {
public:
    void registerCPIDParam(CCPIDNotificationIF&) override {}
    void unRegisterCPIDParam(CCPIDNotificationIF&) override {}
};
}  // namespace

CTransLeverArm::CTransLeverArm(CDeviceID did, ObjMap* map, CCPIDMgrIF* mgr)
    : mDevice(did),
      mpMap(map),
      mpOwnMgr(mgr ? nullptr : std::make_unique<CNoPanels>()),
      mLeverArm(mgr ? *mgr : *mpOwnMgr, kPIDLeverArm, 0.0f, 0.0f, 1.0f),
      mEnable(mgr ? *mgr : *mpOwnMgr, kPIDLeverArmEnable, false),
      mStatus(mgr ? *mgr : *mpOwnMgr, kPIDMainRampStatus, kCPLReadOnly, 0, 0, 3) {
    // The parameters are registered by address, so the destructor takes them out of the map before
    // they go.
    if (mpMap) {
        mpMap->registerParamRef(did, &mLeverArm, nullptr);
        mpMap->registerParamRef(did, &mEnable, nullptr);
        mpMap->registerParamRef(did, &mStatus, nullptr);
    }
}

CTransLeverArm::~CTransLeverArm() {
    if (mpMap) {
        for (unsigned short pid : {static_cast<unsigned short>(kPIDLeverArm),
                                   static_cast<unsigned short>(kPIDLeverArmEnable),
                                   static_cast<unsigned short>(kPIDMainRampStatus)})
            mpMap->unregisterAppObjRef(pid, mDevice);
    }
}

// A quiet walk drove nothing, so left out it leaves the driving value and
// the pick-up as a walk would: the value stands, nothing picked up.
void CTransLeverArm::doTransition(float ramp) {
    mPickedUp = false;
    const uint32_t moves = CParamTransLeverArm::moves();
    // Out of control and standing, a lever's step catches only a ramp at 0.
    const bool loose = mArmsLoose && stands(mArmWalk, moves) && ramp != 0.0f;
    if (!loose && !keeps(mArmWalk, moves, ramp)) {
        ++mWalks;
        bool none = false;
        const bool quiet = mLeverArm.doTransition(mEnable, ramp, mDrivingValue, mPickedUp, none);
        // Keeps the count read before the walk. A target arriving during the walk makes the counts
        // differ, so the next field walks again.
        mArmWalk = {quiet, moves, ramp};
        mArmsLoose = quiet && none;
    }
    computeLeverArmSyncStatus(ramp);
}

void CTransLeverArm::processEOT() {
    const uint32_t moves = CParamTransLeverArm::moves();
    if (keeps(mEOTWalk, moves, 0.0f))
        return;
    ++mWalks;
    const bool reset = mLeverArm.processEOT();
    // A walk that reset a lever is not kept, so the next call looks again.
    mEOTWalk = {!reset, moves, 0.0f};
}

// The statuses follow only the ramp and the levers' values.
void CTransLeverArm::computeLeverArmSyncStatus(float ramp) {
    const uint32_t moves = CParamTransLeverArm::moves();
    // With levers at 0.2 and 0.7, a ramp moving from 0.3 to 0.6 changes no status and needs no
    // walk. At 0.7 the strict comparison fails, and the walk stores equality for that lever.
    if (keeps(mStatusWalk, moves, ramp) || (mStatusBetween && stands(mStatusWalk, moves) &&
                                             mStatusBelow < ramp && ramp < mStatusAbove))
        return;
    ++mWalks;
    mStatusBetween = mLeverArm.computeLeverArmSyncStatus(mStatus, ramp, mStatusBelow, mStatusAbove);
    mStatusWalk = {true, moves, ramp};
}
