/*
 * Smooths each panel's arm towards its last target and turns the movement into effect time. A set
 * stores only a target and a countdown under the arm's lock; once per field computeNewEffPos takes
 * one smoothing step and scales effPos by the distance moved since the last field. The container's
 * version walks the panels, each working on the effPos the one before left. New targets, changed
 * values and arms still moving raise one shared counter.
 */
#include "emem/EffectLeverArm.h"

#include <cstdio>
#include <sstream>
#include <utility>

template class CCPIDContainer<float, CParamEffectLeverArm>;

int CParamEffectLeverArm::mCountMax = 3;

CParamLeverArm::CParamLeverArm(unsigned short pid, eCPLWritability w, float initial, float min,
                               float max, const char* lockName)
    : CParamPercent(pid, w, initial, min, max, ""),
      mpArmLock(std::make_shared<CSyncMutex>(false, lockName)),
      mTarget(initial) {}

// The caller holds the lock. A new target restarts the full countdown even in mid-move, from the
// value reached so far.
void CParamLeverArm::takeTarget(float target) {
    mTarget = target;
    targetTaken();
    if (target == 1.0f)
        mJumpToEnd = true;
    mCountdown = smoothingPeriod();
}

short CParamLeverArm::setAbs(CPISetData& msg) {
    const float v = std::as_const(msg).getVal(0.0f);
    CSyncLock guard(*mpArmLock);
    takeTarget(v);
    return kCPLSetSuccess;
}

// Adds to the target, not to the smoothed value, so quick sets add up: two of 0.1 from a target of
// 0.5 aim at 0.7.
short CParamLeverArm::setRel(CPISetData& msg) {
    const float v = std::as_const(msg).getVal(0.0f);
    CSyncLock guard(*mpArmLock);
    takeTarget(mTarget + v);
    return kCPLSetSuccess;
}

// Dividing the remaining distance by the steps left gives equal steps: from 0 to 0.6 with a
// countdown of 3 the value goes 0.2, 0.4, 0.6. The last step stores the target itself, so no
// rounding error stays.
void CParamLeverArm::smoothStep() {
    if (mJumpToEnd) {
        setVal(1.0f);
        mJumpToEnd = false;
        mCountdown = 0;
    } else if (mCountdown == 1) {
        setVal(mTarget);
        mCountdown = 0;
    } else if (mCountdown >= 2) {
        const float v = getVal();
        setVal(v + (mTarget - v) / static_cast<float>(mCountdown));
        --mCountdown;
    }
}

CParamEffectLeverArm::CParamEffectLeverArm(unsigned short pid, float initial, float min, float max)
    : CParamEffectLeverArm(pid, kCPLWritable, initial, min, max) {}

CParamEffectLeverArm::CParamEffectLeverArm(unsigned short pid, eCPLWritability w, float initial,
                                           float min, float max)
    : CParamLeverArm(pid, w, initial, min, max, "EffectArmMutex"), mLastPosition(initial) {
    watchValue();
}

CParamEffectLeverArm::CParamEffectLeverArm(const CParamEffectLeverArm& o)
    : CParamLeverArm(o),
      mTestTimer1(o.mTestTimer1),
      mNew(o.mNew),
      mLastPosition(o.mLastPosition),
      mMsgCount(o.mMsgCount) {
    watchValue();
}

void CParamEffectLeverArm::watchValue() {
    sValueMark.alsoCount(&sMoves);
    setChangeMark(&sValueMark);
    noteMove();
}

// Clears the new mark, so the next field counts the change as a movement. Target and countdown
// stay as they are.
CParamEffectLeverArm& CParamEffectLeverArm::operator=(float v) {
    mNew = false;
    CParamPercent::operator=(v);
    noteMove();
    return *this;
}

void CParamEffectLeverArm::setSmoothingPeriod(int n) {
    if (n >= 2)
        mCountMax = n;
}

float CParamEffectLeverArm::getTarget() const {
    CSyncLock guard(*mpArmLock);
    return targetValue();
}

float CParamEffectLeverArm::updateArmPosition() {
    CSyncLock guard(*mpArmLock);
    mTestTimer1.stop();
    if (mMsgCount > 2) {
        std::ostringstream timer;
        timer << mTestTimer1;
        std::printf(" CParamEffectLeverArm::updateArmPosition() mMsgCount:%d\n    mTestTimer1:%s\n",
                    mMsgCount, timer.str().c_str());
    }
    smoothStep();
    mMsgCount = 0;
    mTestTimer1.start();
    return getVal();
}

bool CParamEffectLeverArm::computeNewEffPos(float& effPos, float duration, bool enabled) {
    // updateArmPosition locks this mutex again, so it must allow nested locking by one thread.
    CSyncLock guard(*mpArmLock);
    const float pos = updateArmPosition();
    // A disabled arm goes on smoothing and its position is followed, so enabling it later adds no
    // jump.
    if (!enabled) {
        mLastPosition = pos;
        return false;
    }
    const float min = getMin();
    const float max = getMax();
    float last = mLastPosition;
    // Leaving either end stop starts a new stroke from the bottom; an effect
    // that had run to its end starts again.
    if ((last >= max && pos < max) || (last <= min && pos > min)) {
        last = min;
        if (effPos >= duration)
            effPos = 0.0f;
    }
    const float diff = pos - last;
    if (diff == 0.0f)
        return false;
    // With duration 100, effPos 40 and a range of 0 to 1, moving from 0.5 to 0.75 gives 40 + 0.25
    // * 60 / 0.5 = 70, and from 0.5 to 0.25 gives 40 - 0.25 * 40 / 0.5 = 20.
    if (pos >= max) {
        effPos = duration;
    } else if (pos <= min) {
        effPos = 0.0f;
    } else if (!(last < max)) {
        mLastPosition = pos;
        return false;
    } else if (diff > 0.0f) {
        effPos = effPos + diff * (duration - effPos) / (max - last);
    } else if (last > min) {
        effPos = effPos + diff * effPos / (last - min);
    }
    mLastPosition = pos;
    return true;
}

CCPIDParamEffectLeverArm::CCPIDParamEffectLeverArm(CCPIDMgrIF& mgr, unsigned short pid,
                                                   float initial, float min, float max)
    : CCPIDParamTemplate<float, CParamEffectLeverArm>(mgr, pid, kCPLWritable, initial, min, max) {}

bool CCPIDParamEffectLeverArm::computeNewEffPos(const CLeverArmEnablesIF& portal, float& effPos,
                                                float duration) {
    bool moved = false;
    forEachInstance([&](short cpid, CParamEffectLeverArm& arm) {
        const bool enabled = portal.isLeverArmEnabled(cpid);
        if (arm.IsNew()) {
            arm.computeNewEffPos(effPos, duration, enabled);
            arm.IsNotNew();
        } else {
            // The call stands left of the or, so an arm is stepped even when an earlier one has
            // moved.
            moved = arm.computeNewEffPos(effPos, duration, enabled) || moved;
        }
        // An arm still on its way keeps the next field's walk coming.
        CSyncLock guard(*arm.mpArmLock);
        if (!arm.isSettled())
            CParamEffectLeverArm::noteMove();
    });
    return moved;
}
