#include "features/transition/TransLeverArm.h"

#include <cmath>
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
    : CParamLeverArm(pid, w, initial, min, max, "LeverArmMutex"), mPrevious(initial) {}

CParamTransLeverArm& CParamTransLeverArm::operator=(float v) {
    CParamPercent::operator=(v);
    return *this;
}

float CParamTransLeverArm::updateArmPosition() {
    CSyncLock guard(*mpArmLock);
    smoothStep();
    return getVal();
}

bool CParamTransLeverArm::doTransition(float ramp, bool blocked, bool& pickedUp) {
    const float v = updateArmPosition();
    bool drives = false;
    if (blocked) {
        mInControl = false;
    } else if (mInControl) {
        drives = v != mPrevious;
        if (!drives && ramp != v)
            mInControl = false;
    } else {
        const float d = std::fabs(v - mPrevious);
        const bool small = d < kPickUpStep;
        const bool caught = (mPrevious < ramp && ramp <= v && small) ||
                            (v < ramp && ramp <= mPrevious && small) || (ramp == 0.0f && v == 0.0f);
        pickedUp = caught;
        mInControl = caught;
        drives = caught;
    }
    mPrevious = v;
    return drives;
}

bool CParamTransLeverArm::computeState(float ramp) {
    mInControl = getVal() == ramp;
    return mInControl;
}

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
void CCPIDParamTransLeverArm::processEOT() {
    forEachInstance([](short, CParamTransLeverArm& arm) {
        if (arm.getVal() >= 1.0f)
            arm = 0.0f;
    });
}

bool CCPIDParamTransLeverArm::computeState(float ramp) {
    bool any = false;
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
    return kRampNotComparable;
}

// Each field, every partition: the levers' statuses are worked out in one
// walk of the levers and stored in one walk of the statuses (both in
// control point order), not looked up panel by panel.
void CCPIDParamTransLeverArm::computeLeverArmSyncStatus(CCPIDParamState& status, float ramp) {
    struct Entry {
        short cpid;
        short value;
    };
    constexpr int kRoom = 256;
    Entry entries[kRoom];
    int n = 0;
    bool fits = true;
    forEachInstance([&](short cpid, CParamTransLeverArm& arm) {
        if (n == kRoom) {
            fits = false;
            return;
        }
        entries[n++] = {cpid, static_cast<short>(mainRampStatus(ramp, arm.getVal()))};
    });
    if (!fits) {
        forEachInstance([&](short cpid, CParamTransLeverArm& arm) {
            if (status.isActive(cpid))
                status[cpid] = static_cast<short>(mainRampStatus(ramp, arm.getVal()));
        });
        return;
    }
    int i = 0;
    status.forEachInstance([&](short cpid, CParamState& panelStatus) {
        while (i < n && entries[i].cpid < cpid)
            ++i;
        if (i < n && entries[i].cpid == cpid)
            panelStatus = entries[i].value;
    });
}

void CCPIDParamTransLeverArm::doTransition(CCPIDParamBool& enable, float ramp, float& drivingValue,
                                           bool& pickedUp) {
    bool blocked = false;
    forEachInstance([&](short cpid, CParamTransLeverArm& arm) {
        bool caught = false;
        const bool drives = arm.doTransition(ramp, blocked, caught);
        if (!drives || blocked)
            return;
        const bool enabled = enable.isActive(cpid) && static_cast<bool>(enable[cpid].get());
        if (!enabled)
            return;
        drivingValue = arm.getVal();
        pickedUp = caught;
        blocked = true;
    });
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

void CTransLeverArm::doTransition(float ramp) {
    mPickedUp = false;
    mLeverArm.doTransition(mEnable, ramp, mDrivingValue, mPickedUp);
    computeLeverArmSyncStatus(ramp);
}
