/*
 * Turns a background's request for an internal effects send into a running one: a transform-engine
 * channel, a DPM permission charged to the suite and a registration with the TE manager. Panel
 * sets change the request or the lock, then updateTEisEnabled or updateTEisLocked obtains what is
 * needed or puts the value back. E-MEM steps that turn the request on schedule it instead, and
 * activateEfxSend finishes the work later. The field calculation registers the channel the send
 * holds and refreshes the transform's records. Request, enabled flag, lock and permission share
 * one recursive lock, CFrFEffectsSend::channelLock, so these methods can call each other while
 * holding it.
 */
#include "features/me/BkgdEfxSend.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/ServiceRegistry.h"
#include "features/me/EfxSendResourcesIF.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/transform/TEManager.h"
#include "ids/PhysicalMEId.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "suites/MEBusIDUtilities.h"

namespace {

// Backgrounds A to D have an effects send; U1 and U2 do not.
constexpr int kLastSendingBkgd = 3;
// Backgrounds C and D give theirs up when the M/E leaves its split.
constexpr int kFirstSplitBkgd = 2;

// What the background's transform asks of the background: the partition
// holding its bus picks the global transform it follows, and its mask
// generator gives the defocus mask its opacity.
class CBkgdTEEnabled : public CKeyerTEenabledIF {
public:
    explicit CBkgdTEEnabled(const CBkgdEfxSend& send) : mSend(send) {}
    bool isTEEnabled() override { return mSend.isTEEnabled(); }
    short levelAssignVal() const override { return mSend.ownerPartition(); }
    float maskGenOpacity() const override { return mSend.ownerMaskGenOpacity(); }

private:
    // The send owns this object through mpTEEnabled and deletes the transform in its destructor
    // body, before its members go, so the transform cannot call through a dead reference.
    const CBkgdEfxSend& mSend;
};

}  // namespace

// The device ID alone decides the logical M/E, the background and the bus, and none of them
// changes afterwards. The slot stays -1 until physicalAcquired.
CBkgdEfxSend::CBkgdEfxSend(CDeviceID did, SuiteIDType suite, ObjMap* map,
                           CEfxSendResourcesIF* resources)
    : mDevice(did),
      mSuite(suite),
      mpObjMap(map),
      mpResources(resources),
      mLogical(kLogicalMENone),
      mBkgd(static_cast<BkgdIDType>(0)),
      mBus(kMEBusNone),
      mSend(did, suite, map, resources),
      mInternalEfxSendOn(kPIDInternalEfxSendOn, false),
      mKeyerInternalTransform(kPIDKeyerInternalTransform, kCPLReadOnly, CBoolean(false),
                              "KeyerInternalTransform"),
      mInternaDPMLockOn(kPIDInternaDPMLockOn, CBoolean(false), "InternaDPMLockOn"),
      mTEAssigned(kPIDTEAssigned, kCPLReadOnly, CBoolean(false), "TEAssigned"),
      mResizer(did, suite, map, nullptr) {
    mClassName = "CBkgdEfxSend";
    // The run holds the request alone; interpolate steps the request through it instead of calling
    // the parameter directly.
    mRequestRun.addOne(mInternalEfxSendOn);
    eEMemLevel level;
    did.decode(mLogical, mBkgd, level);
    mBus = CMEBusIDUtilities::translate(mBkgd);
    // Background 3 still gets a transform, background 4 does not. For the latter mpKeyerTransform
    // stays null for life, which is why so many methods test it.
    if (static_cast<int>(mBkgd) <= kLastSendingBkgd) {
        mpTEEnabled = std::make_unique<CBkgdTEEnabled>(*this);
        mpKeyerTransform =
            new CFrFeatureTEKeyerTransform(CFrFeatureTEKeyerTransform::featureDeviceID(did), did,
                                           suite, map, nullptr, mpTEEnabled.get());
        // From here a store to the TE-enabled flag marks the transform, and TEFeatureFieldCalc
        // sees it as enabledMovePending without taking the channel lock.
        mKeyerInternalTransform.setChangeMark(mpKeyerTransform->enabledMark());
    }
    // The internal send runs over the send's channel without the send's own
    // on flag: a panel's channel set must not take it away meanwhile.
    mSend.setOwnerHold([this] { return isTEEnabled(); }, [this] { return isDPMLockOn(); });
    if (mpObjMap) {
        mpObjMap->registerAppObjRef(did, &mInternalEfxSendOn, this);
        mpObjMap->registerParamRef(did, &mKeyerInternalTransform, this);
        mpObjMap->registerAppObjRef(did, &mInternaDPMLockOn, this);
        mpObjMap->registerParamRef(did, &mTEAssigned, this);
    }
}

void CBkgdEfxSend::setOwner(CFrFeatureBkgd* owner) {
    // Must run before mpOwner changes: it clears the mark through the old owner's mask generator,
    // which could no longer be reached afterwards.
    unmarkOwnerInputs();
    mpOwner = owner;
    markOwnerInputs();
}

// The partition of a sending background (A to D) is fixed by its letter
// once it has an M/E: the owner and its M/E are all that can move it, and
// each new owner or transform marks the record again.
void CBkgdEfxSend::markOwnerInputs() {
    // If another reader already marks the opacity, that mark is left alone and mOwnerOpacityMarked
    // stays false, so unmarkOwnerInputs will not remove what this object did not place.
    if (!mpKeyerTransform || !mpOwner || mpOwner->maskGen().isOpacityMarked())
        return;
    CParamChangeMark* mark = mpKeyerTransform->ownerMark();
    mpOwner->maskGen().markOpacity(mark);
    mOwnerOpacityMarked = true;
    mark->mark();
}

void CBkgdEfxSend::unmarkOwnerInputs() {
    if (mOwnerOpacityMarked && mpOwner)
        mpOwner->maskGen().markOpacity(nullptr);
    mOwnerOpacityMarked = false;
}

// Answers through the owner's M/E at call time, so the partition follows the M/E's current
// assignment. Without an owner or an M/E the result is kNoPartition, 3.
short CBkgdEfxSend::ownerPartition() const {
    if (mpOwner == nullptr || mpOwner->getME() == nullptr)
        return kNoPartition;
    return static_cast<short>(mpOwner->getME()->getPartitionAssignment(mBkgd));
}

float CBkgdEfxSend::ownerMaskGenOpacity() const {
    return mpOwner ? mpOwner->maskGen().hcMaskGenOpacityVal() : 0.0f;
}

// Everything that other objects hold of this one is withdrawn first, and the transform is deleted
// last, once no mark points to it.
CBkgdEfxSend::~CBkgdEfxSend() {
    // The resizer manager reads the slot every field: it must not outlive us.
    if (mSlot >= 0)
        CResizerMgr::getInstance().unregisterResizerPayload(
            static_cast<ePhysicalMEId>(mSlot), CResizerPayload::kBkgd, static_cast<int>(mBkgd));
    mpResizerEMem.reset();
    // The TE manager keeps the payload's records until it is told.
    {
        // dropRegistration passes mSlot and the registered channel to the TE manager, so it runs
        // under the lock that guards both.
        std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
        dropRegistration();
    }
    if (mpObjMap)
        for (unsigned short pid : {kPIDInternalEfxSendOn, kPIDKeyerInternalTransform,
                                   kPIDInternaDPMLockOn, kPIDTEAssigned})
            mpObjMap->unregisterAppObjRef(pid, mDevice);
    // The flag and the owner's mask generator hold marks obtained from the transform. Both let go
    // before the delete, or a later store would write through a dangling pointer.
    mKeyerInternalTransform.setChangeMark(nullptr);
    unmarkOwnerInputs();
    delete mpKeyerTransform;
}

// The pointer is also kept in mpTEMoves, because attachSublevel may replace the transform and must
// give the new one the same count.
void CBkgdEfxSend::countTEMoves(std::atomic<uint32_t>* count) {
    mpTEMoves = count;
    mSend.fieldMark().alsoCount(count);
    if (mpKeyerTransform)
        mpKeyerTransform->enabledMark()->alsoCount(count);
}

// Works like countTEMoves for the walk count. A non-null mpTEWalk is also what allows
// TEFeatureFieldCalc to return true for a background that takes TE steps.
void CBkgdEfxSend::countTEWalk(std::atomic<uint32_t>* count) {
    mpTEWalk = count;
    mSend.fieldMark().alsoCountWalk(count);
    if (mpKeyerTransform)
        mpKeyerTransform->countFieldWalk(count);
}

// True needs three things: count is the one last given to countTEMoves, a transform exists, and
// the flag still carries that transform's mark. A null count gives false even when none was ever
// set.
bool CBkgdEfxSend::movesCount(const std::atomic<uint32_t>* count) {
    return count != nullptr && mpTEMoves == count && mpKeyerTransform &&
           mKeyerInternalTransform.changeMark() == mpKeyerTransform->enabledMark();
}

// A pointer given at construction wins; otherwise the service registry is asked on each call. The
// result can be null, so callers test it before use.
CEfxSendResourcesIF* CBkgdEfxSend::resources() const {
    return mpResources ? mpResources : CServiceRegistry::instance().find<CEfxSendResourcesIF>();
}

// Part of this can change with time: background 2 fails while mSlot is -1, passes once a suitable
// slot is acquired, and fails again after physicalReleased.
bool CBkgdEfxSend::hasEfxSend() const {
    return static_cast<int>(mBkgd) <= kLastSendingBkgd && mLogical != kLogicalMEeDPM &&
           mSlot >= 0 && mSlot != kPhysicalMEId_ME91;
}

// ---- panel sets

template <class Set>
short CBkgdEfxSend::applySet(CPISetData& set, Set apply) {
    // The lock covers the parameter store and the update that follows, so no other holder sees a
    // request that has not yet been acted on. It is recursive because the update takes it again.
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    switch (set.getPID()) {
        case kPIDInternalEfxSendOn: {
            // The result is that of the parameter set alone. It is returned unchanged even when
            // updateTEisEnabled then finds no channel or permission and switches the request back
            // off.
            const short result = apply(mInternalEfxSendOn);
            updateTEisEnabled();
            return result;
        }
        case kPIDInternaDPMLockOn: {
            const short result = apply(mInternaDPMLockOn);
            updateTEisLocked();
            return result;
        }
        default:
            // An unknown parameter ID changes nothing and returns 0xFFFF, which reads as -1 in a
            // short.
            return static_cast<short>(0xFFFF);
    }
}

// The lambda is generic because applySet calls it with two different types, a CRegParamBool for
// the request and a CParamBool for the lock. The other panel sets work the same way.
short CBkgdEfxSend::setAbs(CPISetData& set) {
    return applySet(set, [&](auto& p) { return p.setAbs(set); });
}

short CBkgdEfxSend::setRel(CPISetData& set) {
    return applySet(set, [&](auto& p) { return p.setRel(set); });
}

short CBkgdEfxSend::setDetent(CPISetData& set) {
    return applySet(set, [&](auto& p) { return p.setDetent(set); });
}

short CBkgdEfxSend::setToFactoryDefault(CPISetData& set) {
    return applySet(set, [&](auto& p) { return p.setToFactoryDefault(set); });
}

short CBkgdEfxSend::setToggle(CPISetData& set) {
    return applySet(set, [&](auto& p) { return p.setToggle(set); });
}

// ---- the DPM permission

bool CBkgdEfxSend::requestPermission() {
    // Callers test mPermissionHeld first. This method does not, so a call while one is held would
    // charge the suite a second time.
    CEfxSendResourcesIF* r = resources();
    if (r == nullptr || !r->iDPMrequest(mSuite))
        return false;
    mPermissionHeld = true;
    return true;
}

// May be called freely: without a held permission it does nothing, so overlapping release paths
// give back one permission, not two.
void CBkgdEfxSend::releasePermission() {
    if (!mPermissionHeld)
        return;
    if (CEfxSendResourcesIF* r = resources())
        r->iDPMrelease(mSuite);
    mPermissionHeld = false;
}

void CBkgdEfxSend::showAllInUse() const {
    if (CEfxSendResourcesIF* r = resources())
        r->showStatusMessage(mSuite, kAllDPMsInUse);
}

// ---- TE enabled and the lock

bool CBkgdEfxSend::updateTEisEnabled() {
    // Brings the TE-enabled flag into line with the request and returns the flag's state
    // afterwards. The request itself may be changed when it cannot be met.
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    if (!hasEfxSend()) {
        mInternalEfxSendOn = false;
        return false;
    }
    const bool wanted = mInternalEfxSendOn.getBoolVal();
    // Request and flag already agree, so a repeated set asks for neither a second channel nor a
    // second permission.
    if (wanted == isTEEnabled())
        return isTEEnabled();
    if (wanted) {
        // A channel the send still has is used again; allocation is tried only when there is no
        // valid one.
        eTEHalChanID channel = mSend.getCurrentTEChanId();
        if (!CFrFEffectsSend::isTEChanValid(channel))
            channel = mSend.allocateTE();
        // The order matters: the permission is asked for only once a channel is valid, so a failed
        // allocation leaves nothing charged to the suite. A permission kept by the DPM lock is
        // reused.
        if (!CFrFEffectsSend::isTEChanValid(channel) ||
            (!mPermissionHeld && !requestPermission())) {
            // The request goes back off so that the panels do not show a send that never started.
            // The flag was off already and stays so.
            mInternalEfxSendOn = false;
            showAllInUse();
            return isTEEnabled();
        }
        return setTEEnabled(true);
    }
    // While the DPM lock is on the permission is kept, so switching the send on again needs no new
    // one. A missing permission is reported, but the send is still switched off.
    if (!mPermissionHeld)
        reportLine(kReportError, "ERROR: Invalid state, iDPM is on but permissions is false.\n");
    else if (!isDPMLockOn())
        releasePermission();
    return setTEEnabled(false);
}

bool CBkgdEfxSend::updateTEisLocked() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    const eTEHalChanID channel = mSend.getCurrentTEChanId();
    // There is nothing to lock without a channel, so the lock value is put back off and the
    // permission is left as it was.
    if (!CFrFEffectsSend::isTEChanValid(channel)) {
        mInternaDPMLockOn = CBoolean(false);
        return false;
    }
    CEfxSendResourcesIF* r = resources();
    if (!isDPMLockOn()) {
        // Send and lock share one permission. With the send still on it stays in use, and
        // switching the send off later gives it back.
        if (!isTEEnabled())
            releasePermission();
        if (r)
            r->lockTEChan(false, channel);
        return false;
    }
    // With the send on, the permission is already held and the lock just shares it. With the send
    // off, the lock has to obtain one itself, and a refusal puts the lock back off before the
    // channel is touched.
    if (!mPermissionHeld && !requestPermission()) {
        mInternaDPMLockOn = CBoolean(false);
        showAllInUse();
        return false;
    }
    if (r)
        r->lockTEChan(true, channel);
    return true;
}

// Stores the flag and passes it on for the current channel, but touches neither request nor
// permission. Callers must settle those first, as updateTEisEnabled does.
bool CBkgdEfxSend::setTEEnabled(bool on) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mKeyerInternalTransform = CBoolean(on);
    const eTEHalChanID channel = mSend.getCurrentTEChanId();
    if (channel != kTEHalChanNone)
        if (CEfxSendResourcesIF* r = resources())
            r->forwardEffectsSendOnNotification(on, channel);
    return isTEEnabled();
}

// The channel is already being taken away, so the values are cleared directly. Going through
// setTEEnabled would send a notification for a channel that is lost.
void CBkgdEfxSend::forwardNotificationTEReleased() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mKeyerInternalTransform = CBoolean(false);
    mInternalEfxSendOn = false;
    // Without its channel the lock holds nothing, and the permission would
    // stay charged to the suite with no background using it.
    mInternaDPMLockOn = CBoolean(false);
    releasePermission();
    mSend.receiveNotificationTEReleased();
}

bool CBkgdEfxSend::activateEfxSend() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    // The queue entry made by ememStep is withdrawn first, so a request served here does not
    // remain scheduled.
    CTEManager::getInstance().unscheduleEfxSend(mSuite, mLogical, mBus);
    mInternalEfxSendOn = true;
    return updateTEisEnabled();
}

void CBkgdEfxSend::setNormalMode() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    if (static_cast<int>(mBkgd) < kFirstSplitBkgd || static_cast<int>(mBkgd) > kLastSendingBkgd ||
        !isTEEnabled())
        return;
    // Switching off through the request lets updateTEisEnabled apply its usual rule: with the DPM
    // lock on, the permission survives the change of mode.
    mInternalEfxSendOn = false;
    updateTEisEnabled();
}

// Reading the pending mark clears it. After one scheduled send the first call returns true and the
// next false.
bool CBkgdEfxSend::TEEffectsSendPending() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    const bool pending = mPending;
    mPending = false;
    return pending;
}

// ---- acquisition

void CBkgdEfxSend::physicalAcquired(ePhysicalMEId slot) {
    {
        std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
        mSlot = static_cast<int>(slot);
        mSend.physicalAcquired(slot);
    }
    if (mpKeyerTransform)
        mpKeyerTransform->physicalAcquired(slot);
    if (mpResizerEMem)
        mpResizerEMem->physicalAcquired(slot);
    // The payload carries mSlot, so this has to follow the store above.
    registerResizerPayload();
}

void CBkgdEfxSend::attachSublevel(CSublevelAssign& assign) {
    // The wrapper doubles as the sign that a sublevel was attached; a second call changes nothing,
    // even with another assignment.
    if (mpResizerEMem)
        return;
    if (mpKeyerTransform && !mpKeyerTransform->getEMemObject()) {
        // Made anew on the sublevel: a transform binds its parameters to
        // E-MEM storage only when it is built with its level assignment.
        mKeyerInternalTransform.setChangeMark(nullptr);
        // Takes the old transform's mark off the owner's mask generator while that transform still
        // exists.
        unmarkOwnerInputs();
        delete mpKeyerTransform;
        // Cleared so that the member does not point to the deleted transform while the new one is
        // being built.
        mpKeyerTransform = nullptr;
        mpKeyerTransform =
            new CFrFeatureTEKeyerTransform(CFrFeatureTEKeyerTransform::featureDeviceID(mDevice),
                                           mDevice, mSuite, mpObjMap, nullptr, mpTEEnabled.get(),
                                           &assign);
        // The replacement starts without the links of the old transform, so the flag's mark, both
        // counts and the owner's opacity mark are all set up again. Any new link added in the
        // constructor or the count methods belongs here too.
        mKeyerInternalTransform.setChangeMark(mpKeyerTransform->enabledMark());
        mpKeyerTransform->enabledMark()->alsoCount(mpTEMoves);
        mpKeyerTransform->countFieldWalk(mpTEWalk);
        markOwnerInputs();
        // The field's step and the send's readers look at the new transform.
        mSend.fieldMark().mark();
    }
    mpResizerEMem = std::make_unique<CResizerEMemSublevelWrapper>(
        CResizerEMemSublevelWrapper::resizerDeviceID(mDevice), mSuite, mpObjMap, mResizer,
        CResizerEMemSublevelWrapper::kBkgdResizer, assign);
}

void CBkgdEfxSend::readySet(CFrameMsg& msg) {
    if (mpKeyerTransform)
        mpKeyerTransform->processMsg(msg);
}

bool CBkgdEfxSend::changeAspectRatio(int aspect, int change) {
    if (!mpKeyerTransform)
        return false;
    mpKeyerTransform->changeAspectRatio(aspect, change);
    mResizer.changeAspectRatio(aspect, change);
    return true;
}

bool CBkgdEfxSend::takeProductionCrop(CFrameMsg& msg) {
    if (!mpKeyerTransform)
        return false;
    mpKeyerTransform->processMsg(msg);
    mResizer.processMsg(msg);
    return true;
}

void CBkgdEfxSend::physicalReleased() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    // Read before the send is released below, because the DPM lock has to be taken off this very
    // channel.
    const eTEHalChanID channel = mSend.getCurrentTEChanId();
    CEfxSendResourcesIF* r = resources();
    // Cleared directly, so updateTEisEnabled does not run. The flag is then switched off by
    // setTEEnabled, which still notifies for the channel, and the permission follows separately.
    mInternalEfxSendOn = false;
    if (isTEEnabled())
        setTEEnabled(false);
    if (isDPMLockOn()) {
        mInternaDPMLockOn = CBoolean(false);
        if (r && CFrFEffectsSend::isTEChanValid(channel))
            r->lockTEChan(false, channel);
    }
    // The permission goes back whether or not the send still has a channel:
    // the next suite to acquire this M/E starts from a clean pool.
    releasePermission();
    // Needs the old mSlot to name the requester to the TE manager, so it comes before the slot is
    // cleared at the end.
    dropRegistration();
    mSend.physicalReleased();
    if (mpResizerEMem)
        mpResizerEMem->physicalReleased();
    if (mpKeyerTransform)
        mpKeyerTransform->physicalReleased();
    // The slot goes with the M/E: another suite's owner takes it fresh.
    mResizer.physicalReleased();
    CResizerMgr::getInstance().unregisterResizerPayload(
        static_cast<ePhysicalMEId>(mSlot), CResizerPayload::kBkgd, static_cast<int>(mBkgd));
    // Last, since both unregistrations above identify this background by its slot. From here
    // hasEfxSend is false.
    mSlot = -1;
}

void CBkgdEfxSend::registerResizerPayload() {
    CResizerPayload payload;
    payload.mPhysMEId = static_cast<ePhysicalMEId>(mSlot);
    payload.mBusId = mBus;
    // These pointers come from mResizer, so the registration has to be withdrawn before the
    // resizer goes. The payload object itself is just a local.
    payload.mpTransInfo = mResizer.getResizerTransformInfo();
    payload.mResizerKind = CResizerPayload::kBkgd;
    payload.mBkgdId = static_cast<int>(mBkgd);
    payload.mpFrills = mResizer.getResizerFrills();
    if (!CResizerMgr::getInstance().registerResizerPayload(&payload))
        reportLine(kReportError,
                   "ERROR: Failed to register Resizer Payload for Background %d on ME %d\n",
                   static_cast<int>(mBkgd), mSlot);
}

// ---- every field

void CBkgdEfxSend::dropRegistration() {
    // With none registered the TE manager is not called, so release, destruction and the field
    // step can each call this without checking.
    if (mRegistered == kTEHalChanNone)
        return;
    // Uses the channel that was registered, not the send's current one, which may already have
    // moved on.
    CTEManager::getInstance().disconnectRequesterFromTE(mRegistered,
                                                        static_cast<ePhysicalMEId>(mSlot), mBus);
    mRegistered = kTEHalChanNone;
    mTEAssigned = CBoolean(false);
}

// Leaves the slot out on purpose of being constant: hasEfxSend adds the conditions that come and
// go with acquisition.
bool CBkgdEfxSend::takesTESteps(BkgdIDType bkgd, eLogicalMEId me) {
    return static_cast<int>(bkgd) <= kLastSendingBkgd && me != kLogicalMEeDPM;
}

bool CBkgdEfxSend::TEFeatureFieldCalc(int action) {
    // A background that can never send (fixed at construction) takes no
    // lock.
    if (!takesTESteps(mBkgd, mLogical) || mpKeyerTransform == nullptr)
        return true;
    // Without a walk count the caller could not tell when an input moves, so the quiet paths below
    // then return false and the step is run again.
    const bool counted = mpTEWalk != nullptr;
    // While nothing the step reads moved (the send's channel, the slot, the
    // transform), the registration stands and no lock is taken; the
    // transform still refreshes its options and record, which keep
    // themselves.
    if (action == kTEFieldRegister) {
        const bool moved = mSend.fieldMark().take();
        // A moved TE-enabled flag is read under the lock it is set under.
        if (!moved && mFieldKnown &&
            !(mFieldSending && mpKeyerTransform->enabledMovePending())) {
            if (!mFieldSending)
                return counted;
            // Both calls are made before their results are combined. Joined directly with &&, a
            // false from the first would skip the second and leave the record unwritten for this
            // field.
            const bool options = mpKeyerTransform->updateTEOptions();
            const bool record = mpKeyerTransform->writeValsToFrills();
            return counted && options && record;
        }
    } else if (action == kTEFieldSourceTarget && mFieldKnown && !mSend.fieldMark().isMarked()) {
        if (!mFieldSending)
            return counted;
        // The TE-enabled flag as the options last read it, while no store
        // moved it since: no lock is taken. A read-back follows the TE's
        // reference every field.
        if (mpKeyerTransform->optionsFollowMarks() && !mpKeyerTransform->enabledMovePending()) {
            if (!mpKeyerTransform->enabledAsRead())
                return counted;
            mpKeyerTransform->updateSourceTargetParameters();
            // False even though nothing moved, because this work has to be repeated every field.
            return false;
        }
    }
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    if (action == kTEFieldRegister) {
        // Set before the test below, so a background that cannot send is also remembered. Later
        // fields then leave by the short path until the send's mark moves.
        mFieldKnown = true;
        mFieldSending = hasEfxSend();
    }
    if (!hasEfxSend() || mpKeyerTransform == nullptr)
        return false;
    switch (action) {
        case kTEFieldRegister: {
            // Three cases: no channel drops any registration, an unchanged channel keeps it, and a
            // new one replaces it. Moving from channel 2 to 5, for example, disconnects 2 before 5
            // is registered.
            const eTEHalChanID channel = mSend.getCurrentTEChanId();
            if (channel == kTEHalChanNone) {
                dropRegistration();
            } else if (channel != mRegistered) {
                dropRegistration();
                CTEPayload payload;
                payload.mSlot = static_cast<ePhysicalMEId>(mSlot);
                payload.mBus = mBus;
                payload.mChannel = channel;
                payload.mpInfo = mpKeyerTransform->getTETransformInfoPtr();
                payload.mpFrills = mpKeyerTransform->getTEFrillsPtr();
                payload.mpRefInfo = mpKeyerTransform->getTERefInfoPtr();
                // A refusal leaves none registered, so the next field tries
                // again while the send keeps its channel.
                if (CTEManager::getInstance().registerKeyerPayload(payload, channel)) {
                    mRegistered = channel;
                    mTEAssigned = CBoolean(true);
                }
            }
            // After a refusal the send has channel 5, say, while mRegistered is kTEHalChanNone, so
            // the state is not known and the next field takes the full path again. With no channel
            // at all both are kTEHalChanNone, which counts as settled.
            mFieldKnown = channel == mRegistered;
            mpKeyerTransform->updateTEOptions();
            mpKeyerTransform->writeValsToFrills();
            break;
        }
        case kTEFieldSourceTarget:
            // Reached when the marks do not settle the matter, so the flag is read here under the
            // lock it is stored under.
            if (isTEEnabled())
                mpKeyerTransform->updateSourceTargetParameters();
            break;
        default:
            reportLine(kReportError,
                       "Unsupported actions sent to the CFrFeatureBkgd::TEFeatureFieldCalc\n");
            break;
    }
    return false;
}

void CBkgdEfxSend::resizerFeatureFieldCalc() {
    mResizer.writeValsToFrills();
}

// ---- E-MEM

template <class Step>
void CBkgdEfxSend::ememStep(Step step, bool send, bool request) {
    // The plain form applies the same step to the request as to the send.
    ememStep(step, send, request, [&] { step(mInternalEfxSendOn); });
}

// Runs an E-MEM step and acts only on a change of the request. From off to on, the request is put
// back off and the send scheduled; from on to off, the send stops at once; with no change, nothing
// more happens.
template <class Step, class Request>
void CBkgdEfxSend::ememStep(Step step, bool send, bool request, Request stepRequest) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    // Only a background that can send takes its request from E-MEM.
    request = request && hasEfxSend();
    // Taken before the step, since the step overwrites the value and the change could not be told
    // afterwards.
    const bool before = mInternalEfxSendOn.getBoolVal();
    if (request)
        stepRequest();
    const bool after = mInternalEfxSendOn.getBoolVal();
    if (send)
        step(mSend);
    if (after == before)
        return;
    if (after) {
        // The channel is taken when the TE manager starts the send, not in
        // the middle of the E-MEM pass.
        mInternalEfxSendOn = false;
        mInternalEfxSendOn.clrChange();
        mPending = true;
        CTEManager::getInstance().scheduleEfxSend(mSuite, mLogical, mBus);
    } else {
        // The request is already off here, so updateTEisEnabled finds it differing from a running
        // send's flag and switches that off. If the send was not running, it changes nothing.
        updateTEisEnabled();
    }
}

// The step is generic because it is applied to both the request parameter and the effects send,
// which offer E-MEM operations of the same names.
void CBkgdEfxSend::recallRegister(const CKfCellID& cell, bool send, bool request) {
    ememStep([&](auto& x) { x.recallRegister(cell); }, send, request);
}

// The request is always stepped, even with send false, as long as the background can send. It goes
// through mRequestRun, so its own interpolate is not called from here.
void CBkgdEfxSend::interpolate(CInterpParams& p, bool send) {
    ememStep([&](auto& x) { x.interpolate(p); }, send, true, [&] { mRequestRun.interpolate(p); });
}

void CBkgdEfxSend::undoCWB() {
    ememStep([&](auto& x) { x.undoCWB(); }, true, true);
}

void CBkgdEfxSend::clearWorkBuffer(eClearWorkBuffer mode) {
    ememStep([&](auto& x) { x.clearWorkBuffer(mode); }, true, true);
}

void CBkgdEfxSend::updateLevel() {
    if (mpKeyerTransform)
        mpKeyerTransform->updateLevel();
    if (mpResizerEMem)
        mpResizerEMem->updateLevel();
}

// Goes straight to the request and the send without ememStep: no change of the request is looked
// for, and nothing is scheduled. xferRegister and undoRegister follow the same pattern.
void CBkgdEfxSend::learnRegister(CKfLearnSubOp& op) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mInternalEfxSendOn.learnRegister(op);
    mSend.learnRegister(op);
}

void CBkgdEfxSend::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mInternalEfxSendOn.xferRegister(from, to);
    mSend.xferRegister(from, to);
}

void CBkgdEfxSend::undoRegister(const CKfCellID& cell) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mInternalEfxSendOn.undoRegister(cell);
    mSend.undoRegister(cell);
}

// The cast selects the stream operator for the register disk interface. The request is not part of
// this section and has its own pair of methods below.
void CBkgdEfxSend::doEMemSave(XMLNode& node) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    node << static_cast<CEMemRegDiskOpsIF&>(mSend);
}

void CBkgdEfxSend::doEMemLoad(XMLNode& node) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    node >> static_cast<CEMemRegDiskOpsIF&>(mSend);
}

void CBkgdEfxSend::doEMemSaveRequest(XMLNode& node) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    node << mInternalEfxSendOn;
}

void CBkgdEfxSend::doEMemLoadRequest(XMLNode& node) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    // Just reads the request's data. No updateTEisEnabled follows here, so this call takes no
    // channel or permission itself.
    node >> mInternalEfxSendOn;
}
