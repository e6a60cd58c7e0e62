/*
 * Carries register, keyframe and per-field commands from a level to one feature, and keeps the
 * feature's empty bits in step with what was stored. The field and operation entries check the
 * enable and hand the sublevel to its level; the command handlers turn a command into a
 * sub-operation or a direct feature call. Joining or leaving a level shuts the field gate, swaps
 * the level pointer and the enables that came with it, then opens the gate. The per-register
 * enable takes precedence over the plain one. A stand may keep a copy of the enable, which is why
 * gate and enable changes move the break count.
 */
#include "emem/EMemSublevel.h"

#include <cstdio>

#include "api/cpi/ParamTypes.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/KeyframeTimeline.h"
#include "emem/PortalSublevelList.h"
#include "emem/SublevelEnables.h"
#include "runtime/Prefetch.h"

namespace {

// Shared by the learn, add, modify and delete handlers, so all pass the same flags and an
// unspecified second cell; whatever differs is set on the result afterwards.
CKfLearnSubOp subOp(CKfLearnSubOp::eSubOp kind, const CKfCellID& cell) {
    return CKfLearnSubOp(kind, cell, true, false, CKfCellID::mUnspecified);
}

}  // namespace

// The first operation carries the page store and this sublevel to the feature, so it precedes
// every step that works on pages.
void CEMemSublevel::registerParams() {
    CKfLearnSubOp bind(CKfLearnSubOp::kSubOpRegisterParams, CKfCellID(), false, false, CKfCellID());
    bind.setSublevelStorage(&mStorage);
    bind.setSublevel(this);
    learnRegister(bind);
    if (mStorage.allocUserDefaultPage() != 0)
        std::printf("FATAL: cannot allocate E-MEM user default storage!\n");
    // Follows the allocation because it fills the user default register, whose page has just been
    // requested.
    CKfLearnSubOp defaults(CKfLearnSubOp::kSubOpInitUserDefault, CKfCellID::mUserDefaultReg, false,
                           false, CKfCellID());
    learnRegister(defaults);
    mStorage.addPage(CKfCellID::mCopySwapReg);
    mStorage.addPage(CKfCellID::mUndoReg);
    mStorage.createBadPage();
}

// The user default register is refilled rather than emptied: its empty bit stays as it was and
// diskLoad plays no part.
void CEMemSublevel::clearRegister(const CEMemRegisterID& reg, bool diskLoad) {
    if (reg.isUserDefaultRegister()) {
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpInitUserDefault, CKfCellID(reg), false, false,
                         CKfCellID());
        learnRegister(op);
        return;
    }
    // Set before the feature is called, so a feature that asks during the clear already finds the
    // register empty.
    setEmpty(reg, true);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpClearRegister, CKfCellID(reg), false, false, CKfCellID());
    op.setDiskLoad(diskLoad);
    learnRegister(op);
}

// Every register of the range is cleared, whether or not it has keyframes:
// sublevels that keep no timeline (router memory, say) hold register data
// and empty bits all the same.
void CEMemSublevel::clearRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    const uint32_t first = from.getRegister();
    const uint32_t last = to.getRegister();
    // The loop ends only on meeting last, and the wrap keeps r within 0 to 999, so a last of 1000
    // would never be met.
    if (first > 999 || last > 999)
        return;
    uint32_t r = first;
    // The end is tested after clearing, so equal ends clear one register. From 998 to 1 clears
    // 998, 999, 0 and 1; from 5 to 4 clears all thousand.
    for (;;) {
        clearRegister(CEMemRegisterID(r), false);
        if (r == last)
            break;
        r = (r == 999) ? 0 : r + 1;
    }
}

// An empty source never reaches the feature. The target is only marked empty, whatever its pages
// still hold, and that bit is what keeps it from being recalled.
void CEMemSublevel::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    if (!isEmpty(from)) {
        mFeature.xferRegister(from, to);
        setEmpty(to, false);
    } else {
        setEmpty(to, true);
    }
}

bool CEMemSublevel::isEmpty() const {
    const CEMemRegisterID r = getRegNum();
    return r.isEMemRegister() ? isEmpty(r) : true;
}

bool CEMemSublevel::hasATimeline(const CEMemRegisterID& r) const {
    return mpTimeline != nullptr && r.hasSlot() && !mpTimeline->isEmpty(r);
}

// Reads the timeline as it stands now, so the copy must be finished first. Returns true when the
// register holds keyframes; one without a slot has no bit to change and gives false.
bool CEMemSublevel::updateEmptyBitsAfterTimelineCopy(const CEMemRegisterID& r) {
    setEmpty(r, !hasATimeline(r));
    return !isEmpty(r);
}

eEMemSublevelType CEMemSublevel::getType() const {
    return mpFeatureIF ? mpFeatureIF->getSublevelType() : kSublevelNoRole;
}

unsigned short CEMemSublevel::getID() const {
    return mpFeatureIF ? mpFeatureIF->getSublevelID() : 0;
}

void CEMemSublevel::getName(std::string& name) const {
    if (mpFeatureIF)
        mpFeatureIF->getSublevelName(name);
    else
        name.clear();
}

CEMemSublevel::~CEMemSublevel() {
    if (CSublevelRegistry* registry = CSublevelRegistry::getSwitcherRegistry())
        registry->leaveEMemSublevel(*this);
}

bool CEMemSublevel::unregisterFromLevel() {
    if (!mpLevel)
        return false;
    // While the gate is shut a field visit does not enter the level, so it stays shut until the
    // level and enable pointers agree again.
    disallowFieldProcessing();
    mpLevel->unregisterSublevel(*this);
    mpLevel = nullptr;
    // The enables were handed out by the level just left; with both null, isSublevelEnabled
    // answers false.
    clearEnablePtr();
    allowFieldProcessing(true);
    updateFeatureLevelAssignment();
    return true;
}

// A sublevel that is not acquired leaves its level entirely: keeping the
// old pointer would still feed it that level's ticks and commands.
bool CEMemSublevel::updateLevelPtr(SuiteIDType suite) {
    disallowFieldProcessing();
    CEMemSublevelLevelIF* const old = mpLevel;
    if (old)
        old->unregisterSublevel(*this);
    mpLevel = nullptr;
    clearEnablePtr();
    CSublevelAssign* const assign = getAssignObject();
    if (isSublevelAcquired() && assign) {
        // The association is brought up to date first, as the level is then taken from the same
        // assignment object.
        assign->acquireAssociationState(suite);
        mpLevel = assign->getLevelPtr(suite);
        if (mpLevel)
            mpLevel->registerSublevel(*this);
        getSublevelEnablePtr();
    }
    allowFieldProcessing(true);
    updateTransitionWithEMemSublevelState();
    updateFeatureLevelAssignment();
    // Rejoining the same level counts as no change, although the sublevel was unregistered and
    // registered again on the way.
    return mpLevel != old;
}

// The result is the enabled state, not whether a pointer was found. Without a level both pointers
// become null and the result is false.
bool CEMemSublevel::getSublevelEnablePtr() {
    mpSublevelEnable = mpLevel ? mpLevel->getSublevelEnablePtr(getType(), getID()) : nullptr;
    mpSublevelEnableParam =
        mpLevel ? mpLevel->getSublevelEnableParam(getType(), getID()) : nullptr;
    // A skipped field reads no enable: every store of one moves the
    // stands' break count instead.
    std::atomic<uint32_t>* const breaks = &CSublevelStand::breakCount();
    // Only a vacant counter is filled. An enable already bound to another counter keeps it, and
    // mEnableCountsBreaks then comes out false.
    if (mpSublevelEnableParam && mpSublevelEnableParam->outsideStoreCount() == nullptr)
        mpSublevelEnableParam->setOutsideStoreCount(breaks);
    if (mpSublevelEnable && mpSublevelEnable->outsideStoreCount() == nullptr)
        mpSublevelEnable->setOutsideStoreCount(breaks);
    // Only the enable that isSublevelEnabled would read is judged: when the per-register one
    // exists, the plain one's counter does not matter.
    mEnableCountsBreaks =
        mpSublevelEnableParam
            ? mpSublevelEnableParam->outsideStoreCount() == breaks
            : mpSublevelEnable != nullptr && mpSublevelEnable->outsideStoreCount() == breaks;
    // A stand may still keep a value read through the previous pointers; moving the count makes
    // that copy lapse.
    CSublevelStand::noteBreak();
    return isSublevelEnabled();
}

bool CEMemSublevel::isSublevelEnabled(const CEMemRegisterID& reg) const {
    if (!mpSublevelEnableParam || !reg.isEMemRegister())
        return false;
    return static_cast<bool>((*mpSublevelEnableParam)[reg]);
}

void CEMemSublevel::learnRegisterSublevelEnable(CKfLearnSubOp& op) {
    if (mpSublevelEnableParam)
        mpSublevelEnableParam->learnRegister(op);
}

void CEMemSublevel::recallRegisterSublevelEnable(const CKfCellID& cell) {
    if (mpSublevelEnableParam)
        mpSublevelEnableParam->recallRegister(cell, *this);
    // Comes after the recall, so the feature hears the value the register has just brought in.
    if (mpFeatureIF)
        mpFeatureIF->updateSublevelEnable(isSublevelEnabled());
}

void CEMemSublevel::xferRegisterSublevelEnables(const CEMemRegisterID& from,
                                                const CEMemRegisterID& to) {
    if (mpSublevelEnableParam)
        mpSublevelEnableParam->xferRegister(from, to);
}

bool CEMemSublevel::isSublevelEnabled() const {
    if (mpSublevelEnableParam)
        return static_cast<bool>(*mpSublevelEnableParam);
    return mpSublevelEnable != nullptr && static_cast<bool>(*mpSublevelEnable);
}

namespace {

// A parameter's value and what its read goes through sit in its first lines.
constexpr size_t kParamLines = 128;
// A feature is entered through its table of functions.
constexpr size_t kFeatureLines = 64;

}  // namespace

// By address and constant sizes, as the timeline's lines.
void CEMemSublevel::prefetchFieldLines() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&mFieldProcessingDisallowed);
    __builtin_prefetch(&mpTimeline);
    prefetchLines(&mInterpParams, sizeof mInterpParams);
}

// Loads members to find its targets, so it pays off only once the lines from prefetchFieldLines
// have arrived.
void CEMemSublevel::prefetchFieldTargets() const {
    bool on = false;
    // The next visit has not yet recorded its own count, so the present one is used. A kept enable
    // that is on also spares fetching the parameter, since the visit will not read it.
    if (enableKeptByStand() && mpStand->keptEnable(CSublevelStand::breaks(), on)) {
        // A disabled sublevel's visit reads nothing further.
        if (!on)
            return;
    } else if (mpSublevelEnableParam) {
        prefetchLines(mpSublevelEnableParam, kParamLines);
    } else if (mpSublevelEnable) {
        prefetchLines(mpSublevelEnable, kParamLines);
    }
    prefetchLines(&mFeature, kFeatureLines);
    if (mpTimeline)
        mpTimeline->prefetchInterpLines();
}

// When null is returned f is left unset, so the caller may use it only together with a stand.
CSublevelStand* CEMemSublevel::standToNote(const CEMemSublevelInterpolateCmd& c,
                                           CSublevelStand::CField& f) {
    if (!mStandsByRuns || mpStand == nullptr || c.mEffDis || !CSublevelStand::isSkipping())
        return nullptr;
    // Only an enable whose stores the break count sees may be left unread.
    if (!mEnableCountsBreaks)
        return nullptr;
    // Uses the count recorded when the visit began, not the present one, so a break noted since
    // then still shows as a difference.
    f = CSublevelStand::fieldOf(c, mpStand->mVisitBreaks);
    return mpStand;
}

void CEMemSublevel::interpolateNoting(CSublevelStand& stand, const CSublevelStand::CField& f,
                                      CInterpParams& ip, const CKeyframeTimeline& timeline) {
    stand.open();
    mFeature.interpolate(ip);
    stand.close();
    CSublevelStand::CSegment segment;
    // The flags are read after the feature has run. If either is set, or the timeline keeps no
    // segment, the stand stays disarmed as doFieldRateEMemExecution left it and the next field is
    // visited in full.
    if (!ip.mNoInterp && !ip.mEffDis && timeline.keptSegment(segment))
        stand.arm(f, segment);
}

void CEMemSublevel::doFieldRateEMemExecution() {
    if (mpStand) {
        // Disarmed before the gate and enable are looked at, so a visit that stops there does not
        // leave the stand armed from an earlier field.
        mpStand->disarm();
        // Must be recorded before the enable is read; fieldEnabled and standToNote both rely on
        // this count.
        mpStand->mVisitBreaks = CSublevelStand::breaks();
    }
    if (!mFieldProcessingDisallowed && mpLevel && fieldEnabled())
        mpLevel->doTick(*this);
}

bool CEMemSublevel::fieldEnabled() {
    if (!enableKeptByStand()) {
        // Keeping may be possible again later, and a copy from before the pause must not be found
        // then.
        if (mpStand)
            mpStand->dropEnable();
        return isSublevelEnabled();
    }
    bool on = false;
    if (mpStand->keptEnable(mpStand->mVisitBreaks, on))
        return on;
    on = isSublevelEnabled();
    // Filed under the count from before the read. If the visit began at 7 and a store moves the
    // count to 8 meanwhile, the copy belongs to 7, and a visit beginning at 8 reads the enable
    // afresh.
    mpStand->keepEnable(mpStand->mVisitBreaks, on);
    return on;
}

int CEMemSublevel::doEnabledOperation() {
    if (mpLevel && isSublevelEnabled())
        return mpLevel->doOperation(*this);
    return 0;
}

// Either number may match: a sublevel on level 3 takes a command for 3 and 5 as well as one for 1
// and 3. Otherwise it returns 0.
int CEMemSublevel::doEnabledProxyOperation(int level, int proxyLevel) {
    if (!mpLevel || !isSublevelEnabled())
        return 0;
    const int id = mpLevel->getLevelID();
    return id == level || id == proxyLevel ? mpLevel->doProxyOperation(*this) : 0;
}

void CEMemSublevel::learnRegister(CKfCellID& cell, bool headerOnly) {
    CEMemSublevelLearnRegCmd cmd;
    cmd.mCell = cell;
    cmd.mHeaderOnly = headerOnly;
    // Goes through the virtual command handler, so a derived class's version applies and the empty
    // bit is kept up, which the plain sub-operation overload does not do.
    learnRegister(cmd);
}

// A dissolve takes its fields and coefficients from the command and never asks the timeline.
// Otherwise the time is set first, because the timeline calculates from the same record.
void CEMemSublevel::takeInterpPoint(const CEMemSublevelInterpolateCmd& c) {
    mInterpParams.mEffDis = c.mEffDis;
    if (c.mEffDis) {
        mInterpParams.mEffDisStart = c.mFirstField;
        mInterpParams.mEffDisEnd = c.mLastField;
        mInterpParams.computeCoefs(c.mRatio);
    } else {
        mInterpParams.mTime = c.mTime.getTime();
        if (mpTimeline)
            mpTimeline->calcInterpParams(mInterpParams);
    }
}

// Only records the point; interpolateTick is the one that also runs the feature.
void CEMemSublevel::interpolate(CEMemSublevelInterpolateCmd& c) {
    if (mFieldProcessingDisallowed)
        return;
    takeInterpPoint(c);
}

void CEMemSublevel::interpolateTick(CEMemSublevelInterpolateCmd& c) {
    setCmdFromSurfaceID(c.getSurfaceID());
    if (mFieldProcessingDisallowed)
        return;
    mInterpParams.mEffRun = c.mEffectRunning;
    takeInterpPoint(c);
    mFeature.interpolate(mInterpParams);
}

void CEMemSublevel::learnRegister(CEMemSublevelLearnRegCmd& c) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpNone, c.mCell);
    op.setLearnHeaderDataOn(true);
    if (!c.mHeaderOnly)
        op.setOp(CKfLearnSubOp::kSubOpLearn);
    mFeature.learnRegister(op);
    // A header-only learn keeps the operation at none, so a register that received just a header
    // is not marked as filled.
    if (op.getOp() != CKfLearnSubOp::kSubOpNone)
        setEmpty(op.getCurrentReg().getRegister(), false);
}

void CEMemSublevel::recallRegister(CEMemSublevelRecallRegCmd& c) {
    // Follows the recall even when the register is empty, in which case the feature is not
    // prepared.
    mCurrentRegister = c.mCell.getRegister();
    if (mCurrentRegister.isEMemRegister() && !isEmpty(mCurrentRegister)) {
        if (c.mEffDis)
            mInterpParams.initEffDis(c.mCell, 1.0f, 0.0f);
        if (mpFeatureIF)
            mpFeatureIF->preFieldRateRecallReg(c.mCell);
    }
    updateTransitionWithEMemSublevelState();
}

void CEMemSublevel::recallRegisterTick(CEMemSublevelRecallRegCmd& c) {
    setCmdFromSurfaceID(c.getSurfaceID());
    if (mFieldProcessingDisallowed)
        return;
    // An empty register is skipped, so the feature keeps its present values.
    if (!isEmpty(c.mCell.getRegister()))
        mFeature.recallRegister(c.mCell);
}

void CEMemSublevel::clearWBTick(CEMemSublevelClrWBCmd& c) {
    if (mFieldProcessingDisallowed)
        return;
    mFeature.clearWorkBuffer(c.mMode);
    // These two modes write the user defaults, so that register now holds data.
    if (c.mMode == kUserDefaultsToFactoryDefaults || c.mMode == kUserDefaultsToCurrentWB)
        setEmpty(CEMemRegisterID::mUserDefaultReg, false);
}

int CEMemSublevel::addKf(CEMemSublevelAddKfCmd& c) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpLearn, c.mCell);
    op.setTime(c.mTime.getTime());
    const CEMemRegisterID reg = op.getCurrentReg().getRegister();
    // Must be read before the bit is cleared below: the first keyframe in an empty register brings
    // the header data, the second finds the bit clear and leaves it out.
    op.setLearnHeaderDataOn(isEmpty(reg));
    mFeature.learnRegister(op);
    setEmpty(reg, false);
    return 0;
}

int CEMemSublevel::modifyKf(CEMemSublevelModKfCmd& c) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpModify, c.mCell);
    op.setModAll(c.mModAll);
    op.setAbsolute(c.mAbsolute);
    op.setModifyAllDuration(c.mModAllDuration);
    op.setTime(c.mTime.getTime());
    mFeature.learnRegister(op);
    return 0;
}

// The empty bit is not touched, whichever keyframe goes.
void CEMemSublevel::deleteKf(CEMemSublevelDelKfCmd& c) {
    CKfLearnSubOp op = subOp(CKfLearnSubOp::kSubOpDeleteKf, c.mCell);
    op.setTime(c.mTime.getTime());
    mFeature.learnRegister(op);
}

// Does not store the switch itself, which lives in the delegate parameter. Turning delegation on
// also enables the sublevel, at the level and here; turning it off leaves the enable alone.
void CEMemSublevel::setSublevelDelegated(bool on) {
    if (mpLevel) {
        if (on)
            mpLevel->updateSublevelEnable(getType(), getID(), true);
        updateTransitionWithEMemSublevelState();
    }
    if (on)
        updateSublevelEnable(true);
}

// With no enable at hand the pointers are fetched again; without a level they stay null, and just
// the feature is told.
void CEMemSublevel::updateSublevelEnable(bool on) {
    if (!mpSublevelEnable && !mpSublevelEnableParam)
        getSublevelEnablePtr();
    // Quiet: the per-register enable tells nobody.
    if (mpSublevelEnableParam)
        mpSublevelEnableParam->update(on);
    else if (mpSublevelEnable)
        *mpSublevelEnable = on;
    if (mpFeatureIF)
        mpFeatureIF->updateSublevelEnable(on);
}

// Differs from updateSublevelEnable in assigning to the per-register enable instead of calling its
// quiet update.
void CEMemSublevel::setSublevelEnable(bool on) {
    if (!mpSublevelEnable && !mpSublevelEnableParam)
        getSublevelEnablePtr();
    if (mpSublevelEnableParam)
        *mpSublevelEnableParam = on;
    else if (mpSublevelEnable)
        *mpSublevelEnable = on;
    if (mpFeatureIF)
        mpFeatureIF->updateSublevelEnable(on);
}

eSublevelAssociationState CEMemSublevel::updateDefineEMemSublevelStatus(SuiteIDType suite) {
    const eSublevelAssociationState state = updateAssociationState(suite);
    // Device 0 is no device: it reports nothing.
    CDefEMemSublevelsStateMachine* machine =
        CDefEMemSublevelsStateMachine::getDefEMemStateMachine(suite);
    if (!machine || (getType() == kSublevelDev && getID() == 0))
        return state;
    switch (state) {
        case kSublevelAssigned:
            machine->sublevelAssignedWithoutListUpdate(getType(), getID());
            break;
        case kSublevelDefinable:
            // A sublevel that sits on a level but is disabled is reported as merely definable,
            // just like one without a level.
            if (mpLevel && isSublevelEnabled())
                machine->sublevelEnabledWithoutListUpdate(
                    static_cast<eEMemLevels>(mpLevel->getLevelID()), getType(), getID(),
                    isSublevelDelegated());
            else
                machine->sublevelDefinableWithoutListUpdate(getType(), getID());
            break;
        case kSublevelNotAssigned:
            machine->sublevelNotAssignableWithoutListUpdate(getType(), getID());
            break;
        default:
            break;
    }
    return state;
}

bool CEMemSublevel::defineToEMemLevel(CEMemSublevelLevelIF* level, SuiteIDType suite) {
    const bool definable = isDefinable(suite);
    if (definable && level && mpLevel == level)
        return false;
    if (!level || !isSublevelAcquired() || !definable)
        return false;
    if (mpLevel) {
        // Reached only with a different level object. If it bears the same ID the sublevel stays
        // where it is and the call still reports success.
        if (mpLevel->getLevelID() == level->getLevelID())
            return true;
        // Definability was established above, and undefineFromEMemLevel requires it too. The old
        // level is left before the new one is entered, so there is at most one at a time.
        undefineFromEMemLevel(mpLevel->getLevelID(), suite);
    }
    disallowFieldProcessing();
    mpLevel = level;
    level->registerSublevel(*this);
    getSublevelEnablePtr();
    allowFieldProcessing(true);
    updateFeatureLevelAssignment();
    // Comes last because it works through the new level and its enables; a newly defined sublevel
    // is thereby switched on.
    setSublevelDelegated(true);
    return true;
}

// Leaves only the level named by the ID; a sublevel on another level, or one that is not
// definable, stays put and gives false.
bool CEMemSublevel::undefineFromEMemLevel(int levelID, SuiteIDType suite) {
    if (mpLevel && mpLevel->getLevelID() == levelID && isDefinable(suite))
        return unregisterFromLevel();
    return false;
}
