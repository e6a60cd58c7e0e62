#include "features/me/FrFeatureME.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemSublevelIF.h"
#include "emem/MEGroup.h"
#include "emem/MasterEMemFrameTier.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureBkgdBusPair.h"
#include "features/me/MEResourcesIF.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MainRamp.h"
#include "ids/SuiteID.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "suites/PhysicalME.h"

namespace {

CSyncMutex* newMEMutex(const CDeviceID& device) {
    char name[32];
    std::snprintf(name, sizeof name, "MEMutex%lx", device.getID());
    return new CSyncMutex(false, name);
}

}  // namespace

namespace {

constexpr MEModeRule kMEModeRules[] = {
    {kMEModeNormal, eMEModeRule::kAlways},
    {kMEModePgmCleanFeed, eMEModeRule::kNormalAllocation},
    {kMEModeMixMinus, eMEModeRule::kNever},
    {kMEModeSplit, eMEModeRule::kAlways},
    {kMEModeSplitLayered, eMEModeRule::kNever},
};

// The keyers' incarnations of each M/E incarnation: keyers 1-4 and 5-6;
// kKeep leaves 5 and 6 as they are.
constexpr int kKeep = -2;
struct KeyerIncarnations {
    eMEincarnation me;
    int first4;
    int last2;
};
constexpr KeyerIncarnations kKeyerIncarnations[] = {
    {kFullME, kFullKeyer, kFullKeyer},
    {kHalfME, kSimpleKeyer, kNoKeyerIncarnate},
    {kEDPM, kEDPMChannel, kKeep},
    {kME90HW, kNoESKeyer, kNoESKeyer},
};

}  // namespace

const MEModeRule* meModeRules() {
    return kMEModeRules;
}

bool isMEModeAllowed(eMEModeType mode, bool edpm, bool allocationNormal) {
    if (edpm)
        return true;
    for (const MEModeRule& r : kMEModeRules)
        if (r.mode == mode)
            return r.rule == eMEModeRule::kAlways ||
                   (r.rule == eMEModeRule::kNormalAllocation && allocationNormal);
    return false;
}

// ---- CRegParamMEMode

CRegParamMEMode::CRegParamMEMode(CFrFeatureME& me)
    : CRegParamStateHdr(kPID, kCPLWritable, kMEModeNormal, kMEModeNormal, kMEModeSplitLayered,
                        "MEMode"),
      mME(me) {}

bool CRegParamMEMode::isParameterChangeAllowed(eMEModeType mode) const {
    return isMEModeAllowed(mode, mME.getMEincarnation() == kEDPM, mME.isAllocationNormal());
}

short CRegParamMEMode::setAbs(CPISetData& set) {
    const auto mode = static_cast<eMEModeType>(set.getVal(static_cast<short>(0)));
    if (!isParameterChangeAllowed(mode) || isEffectRunning())
        return kCPLSetUnsupported;
    const short result = CRegParamStateHdr::setAbs(set);
    mME.modeChanged();
    return result;
}

short CRegParamMEMode::setToFactoryDefault(CPISetData& set) {
    if (isEffectRunning())
        return kCPLSetUnsupported;
    const short result = CRegParamStateHdr::setToFactoryDefault(set);
    mME.modeChanged();
    return result;
}

void CRegParamMEMode::asyncInterpolate(CInterpParams& p) {
    const short before = getVal();
    CRegParamStateHdr::interpolate(p);
    if (isParameterChangeAllowed(static_cast<eMEModeType>(getVal()))) {
        if (getVal() != before)
            mME.modeChanged();
    } else {
        mValue = before;
    }
}

bool CRegParamMEMode::asyncRecallRegister(const CKfCellID& cell) {
    const short stored = (*this)[cell];
    if (!isParameterChangeAllowed(static_cast<eMEModeType>(stored)))
        return false;
    const short before = getVal();
    CRegParamStateHdr::recallRegister(cell);
    if (stored == before)
        return false;
    mME.modeChanged();
    return true;
}

void CRegParamMEMode::asyncUndoCWB() {
    CRegParamStateHdr::undoCWB();
    mME.modeChanged();
}

void CRegParamMEMode::asyncClearWorkBuffer(eClearWorkBuffer mode) {
    const bool all = mode == kClearWBAllLevels || mode == kClearWBME;
    if (!all && mode != kUserDefaultsToFactoryDefaults && mode != kUserDefaultsToCurrentWB)
        return;
    if (all && !isParameterChangeAllowed(static_cast<eMEModeType>(
                   (*this)[CEMemRegisterID(CEMemRegisterID::kUserDefault)])))
        return;
    CRegParamStateHdr::clearWorkBuffer(mode);
    if (all)
        mME.modeChanged();
}

// ---- CFrFeatureME

CFrFeatureME::CFrFeatureME(CDeviceID device, SuiteIDType suite, ObjMap* map, eLogicalMEId logical)
    : CFeatureBase(device, suite, kSurfaceA),
      mpObjMap(map),
      mLogical(logical),
      mPhysicalME(-1),
      mpMutex(newMEMutex(device)),
      mSourceRules(this),
      mKeyDrop(this),
      mModeParam(*this),
      mAvatar(kPIDMEavatar, kCPLReadOnly, kFullME, kNoIncarnation, 4, "MEavatar"),
      m2ndPreview(kPIDME2ndPreview, 2, 1, 3, "ME2ndPreview") {
    mClassName = "CFrFeatureME";
    mKeyerIncarnation.fill(kFullKeyer);
    if (suite == kSuite1 || suite == kSuite2)
        buildBackgrounds(suite);
    if (mpObjMap) {
        mpObjMap->registerParamRef(device, &mModeParam, this);
        mpObjMap->registerParamRef(device, &mAvatar, this);
        mpObjMap->registerParamRef(device, &m2ndPreview, this);
        mpObjMap->registerMailBoxAppRef(device.getID(), this);
    }
    if (CEMemPortal::MEtoPortalID(logical) != CEMemPortal::kNoPortal &&
        (suite == kSuite1 || suite == kSuite2)) {
        mpLocalEMem.reset(new CMEGroup(device, map, suite, this));
        mpLocalEMem->assignME(this);
    }
}

CFrFeatureME::CFrFeatureME(eMEincarnation incarnation)
    : CFrFeatureME(CDeviceID(), kNoResourceSuite, nullptr, kLogicalMENone) {
    mIncarnation = incarnation;
}

CFrFeatureME::~CFrFeatureME() {
    mpLocalEMem.reset();
    if (mpObjMap) {
        const unsigned long did = getDevice().getID();
        for (unsigned short pid : {CRegParamMEMode::kPID, kPIDMEavatar, kPIDME2ndPreview})
            mpObjMap->unregisterAppObjRef(pid, did);
        mpObjMap->unregisterMailBoxAppRef(did);
    }
    for (auto& b : mBkgdBuses)
        b.reset();
    for (auto& p : mBusPairs)
        p.reset();
    for (auto& b : mBkgds)
        b.reset();
    for (auto& k : mKeyers)
        k.reset();
    delete mpMutex;
}

void CFrFeatureME::buildBackgrounds(SuiteIDType suite) {
    for (int k = 0; k < kNumKeyers; ++k)
        mKeyers[k] = std::make_unique<CFrFeatureKeyer>(
            CDeviceID(mLogical, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)), suite,
            mpObjMap, mLogical, static_cast<KeyerIDType>(k), this);
    for (int b = 0; b < kNumBkgds; ++b)
        mBkgds[b].reset(new CFrFeatureBkgd(
            this, CDeviceID(mLogical, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)),
            suite, mSourceRules, mpObjMap));
    for (int p = 0; p < 2; ++p)
        mBusPairs[p].reset(new CFrFeatureBkgdBusPair(
            CDeviceID(mLogical, static_cast<BkgdBusPairIDType>(p), static_cast<eEMemLevel>(0)),
            suite, *mBkgds[2 * p], *mBkgds[2 * p + 1], *this, mpObjMap));
    if (isEDPM())
        return;
    for (int u = 0; u < 2; ++u)
        mBkgdBuses[u].reset(new CFrFeatureBkgdBus(
            CDeviceID(mLogical, static_cast<BkgdBusIDType>(u), static_cast<eEMemLevel>(0)), suite,
            *mBkgds[4 + u], *this, mpObjMap));
}

CFrFeatureBkgd* CFrFeatureME::hcGetBkgd(unsigned short bkgd) {
    if (bkgd >= kNumBkgds) {
        reportLine(kReportError, "CFrFeatureME::CFrFeatureBkgd called with illegal argument %u\n",
                   static_cast<unsigned>(bkgd));
        bkgd = 0;
    }
    return mBkgds[bkgd].get();
}

bool CFrFeatureME::isTransitionPaused() const {
    int count = mTransitionPause.load();
    while (count > 0 && !mTransitionPause.compare_exchange_weak(count, count - 1)) {
    }
    return count != 0;
}

bool CFrFeatureME::setTransitionPause(int fields) {
    if (fields < 0) {
        reportLine(kReportError, "ERROR: CFrFeatureME: transition pause of %d fields refused\n",
                   fields);
        return false;
    }
    mTransitionPause = fields;
    return true;
}

void CFrFeatureME::setMEincarnation(eMEincarnation incarnation) {
    mIncarnation = incarnation;
    mAvatar = static_cast<short>(incarnation);
    if (incarnation == kEDPM) {
        // The external DPM always runs split, with its second preview on
        // program output 1; panels change neither.
        mModeParam.setMin(kMEModeSplit);
        mModeParam.setMax(kMEModeSplit);
        mModeParam.setDefault(kMEModeSplit);
        mModeParam.setFactoryDefault(kMEModeSplit);
        mModeParam.setCPLReadOnly();
        static_cast<CRegParamStateHdr&>(mModeParam) = static_cast<short>(kMEModeSplit);
        mMode = kMEModeSplit;
        m2ndPreview.setDefault(1);
        m2ndPreview.setFactoryDefault(1);
        m2ndPreview = static_cast<short>(1);
        m2ndPreview.setCPLReadOnly();
    }
    for (const KeyerIncarnations& row : kKeyerIncarnations) {
        if (row.me != incarnation)
            continue;
        for (unsigned short k = 0; k < kNumKeyers; ++k) {
            const int v = k < 4 ? row.first4 : row.last2;
            if (v != kKeep)
                mKeyerIncarnation[k] = static_cast<eKeyerIncarnation>(v);
        }
        incarnateKeyers();
        return;
    }
    mKeyerIncarnation.fill(kNoKeyerIncarnate);
    incarnateKeyers();
}

void CFrFeatureME::incarnateKeyers() {
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        if (mKeyers[k])
            mKeyers[k]->setKeyerIncarnation(mKeyerIncarnation[k]);
}

void CFrFeatureME::updateAcquiredListItem(CListItemSuiteAcquiredMEs* item) const {
    if (item == nullptr)
        return;
    // An M/E without a slot has no incarnation in the list.
    const bool incarnate = isAcquired() && mIncarnation >= kFullME && mIncarnation <= kME90HW;
    item->setMEAcquistion(incarnate ? mIncarnation : kNoIncarnation);
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        item->setKeyerIncarnation(static_cast<KeyerIDType>(k),
                                  incarnate ? mKeyerIncarnation[k] : kNoKeyerIncarnate);
}

void CMasterEMemPartitionEnables::send(short action, eLogicalMEId me) {
    const CMasterEMemFrameTier tier(mAgent);
    const CDeviceID sender = CPhysicalME::logicalMEDevice(me);
    if (action == kActionSplitLevelEnables)
        tier.splitLevelEnables(sender, me, mSuite);
    else
        tier.joinLevelEnables(sender, me, mSuite);
}

void CFrFeatureME::setMode(eMEModeType mode) {
    if (mode == mMode.load())
        return;
    static_cast<CRegParamStateHdr&>(mModeParam) = static_cast<short>(mode);
    modeChanged();
}

void CFrFeatureME::modeChanged() {
    mMode = static_cast<eMEModeType>(mModeParam.getVal());
    updateEMemLevelAssignments();
}

bool CFrFeatureME::isAllocationNormal() {
    // A partition this frame does not build allocates nothing of its own.
    for (unsigned short n = 0; n < 2; ++n)
        if (CFrFeaturePartition* p = hcGetPartition(n); p && !p->isAllocationNormal())
            return false;
    return true;
}

void CFrFeatureME::updateEMemLevelAssignments() {
    updatePartitionAssignments();
    updateSublevelToLevelAssignments();
}

void CFrFeatureME::updatePartitionAssignments() {
    if (mIncarnation == kEDPM)
        return;
    const eMEModeType mode = mMode;
    if (mode != mPreviousPartitionMode)
        mPreviousPartitionMode = mode;
    if (mode == kMEModeNormal || mode == kMEModePgmCleanFeed)
        for (auto& b : mBkgds)
            if (b)
                b->setNormalMode();
    updateEMemEnablesBasedOnMode();
}

bool CFrFeatureME::updateSublevelToLevelAssignments() {
    // Tried, never waited for: the field task may be the caller.
    CSyncLock hold(mpLocalEMem ? mpLocalEMem->getCommandMutex() : *mpMutex, 0);
    if (!hold.held()) {
        mLevelAssignmentPending = true;
        return false;
    }
    mLevelAssignmentPending = false;
    for (auto& p : mBusPairs)
        if (p)
            p->updateLevel();
    for (auto& b : mBkgdBuses)
        if (b)
            b->updateLevel();
    return true;
}

void CFrFeatureME::retryLevelAssignments() {
    if (mLevelAssignmentPending.load())
        updateSublevelToLevelAssignments();
}

unsigned short CFrFeatureME::getPartitionAssignment(BkgdIDType bkgd) const {
    switch (static_cast<int>(bkgd)) {
        case 2:
        case 3:
            return 1;
        case 5:
            return isMESplit() ? 1 : 0;
        default:
            return 0;
    }
}

void CFrFeatureME::updateEMemEnablesBasedOnMode() {
    for (CMEPartitionEnablesIF* target : {mpMasterEnables, mpLocalEnables}) {
        if (!target)
            continue;
        if (isMESplit())
            target->splitLevelEnables(mLogical);
        else
            target->joinLevelEnables(mLogical);
    }
}

void CFrFeatureME::lockMEMutex() {
    mpMutex->lock(-1);
}

void CFrFeatureME::unlockMEMutex() {
    mpMutex->unlock();
}

bool CFrFeatureME::isEventEnjoyable(EIDType eid) {
    return mpLocalEMem && mpLocalEMem->isEventEnjoyable(eid);
}

void CFrFeatureME::enjoyEvent(CpiEventData& event) {
    if (mpLocalEMem && mpLocalEMem->isEventEnjoyable(static_cast<EIDType>(event.getEid())))
        mpLocalEMem->enjoyEvent(event);
}

bool CFrFeatureME::isPartitionBackgroundActive(unsigned short partition) {
    CFrFeaturePartition* p = hcGetPartition(partition);
    CMainRamp* ramp = p ? p->getMainRamp() : nullptr;
    return ramp && ramp->isBackgroundActive(false);
}

unsigned short CFrFeatureME::getSublevelType() const {
    const int me = static_cast<int>(mLogical);
    if (me >= 0 && me <= 4)
        return static_cast<unsigned short>(meSublevelType(me, 0));
    return isEDPM() ? kEDPMSublevelType : 255;
}

std::string CFrFeatureME::getSublevelName() const {
    if (getSublevelType() == kEDPMSublevelType)
        return " Part Bndry EDPM ";
    return " Part Bndry " + std::to_string(static_cast<int>(mLogical) + 1);
}

const char* CFrFeatureME::getPhysMEIdStr(eLogicalMEId logical) {
    static constexpr struct {
        eLogicalMEId logical;
        const char* name;
    } kNames[] = {{kLogicalME1, "ME B"},   {kLogicalME2, "ME C"}, {kLogicalME3, "ME D"},
                  {kLogicalMEPGM, "ME A"}, {kLogicalME4, "ME50"}, {kLogicalMEeDPM, "EDPM"}};
    for (const auto& n : kNames)
        if (n.logical == logical)
            return n.name;
    return "--";
}

bool CFrFeatureME::isEDPM() const {
    return mLogical == kLogicalMEeDPM;
}

void CFrFeatureME::physicalAcquired(ePhysicalMEId slot) {
    CMEResourcesIF* mgr = CServiceRegistry::instance().find<CMEResourcesIF>();
    if (static_cast<int>(slot) != mPhysicalME) {
        if (!mReleased)
            physicalReleased();
        mPhysicalME = static_cast<int>(slot);
        if (mgr)
            mgr->registerAcquiredME(slot, this);
        const eMEincarnation incarnation =
            slot == kPhysicalMEId_ME91 ? kME90HW : (isEDPM() ? kEDPM : kFullME);
        setMEincarnation(incarnation);
        mAvatar.forceChangeCount();
        if (mpLocalEMem && !mpLocalEMem->isAssigned())
            mpLocalEMem->suiteAssign(getFeatureSuiteID());
        for (auto& b : mBkgds)
            if (b)
                b->physicalAcquired(slot);
        for (auto& k : mKeyers)
            if (k)
                k->physicalAcquired(slot);
        for (auto& p : mBusPairs)
            if (p)
                p->physicalAcquired(slot);
        for (auto& b : mBkgdBuses)
            if (b)
                b->physicalAcquired(slot);
        updateEMemEnablesBasedOnMode();
        mReleased = false;
        if (mgr)
            mgr->updateWBSourceForLogicalSourceTableForAssignment(getFeatureSuiteID(), slot);
    }
    if (mgr)
        mgr->updateAcquiredMEListItem(mLogical, getFeatureSuiteID());
}

void CFrFeatureME::physicalReleased() {
    CMEResourcesIF* mgr = CServiceRegistry::instance().find<CMEResourcesIF>();
    if (mgr)
        mgr->unregisterAcquiredME(static_cast<ePhysicalMEId>(mPhysicalME));
    if (!mReleased) {
        const auto slot = static_cast<ePhysicalMEId>(mPhysicalME);
        for (auto& b : mBkgds)
            if (b)
                b->physicalReleased();
        for (auto& k : mKeyers)
            if (k)
                k->physicalReleased();
        for (auto& b : mBkgdBuses)
            if (b)
                b->physicalReleased(slot);
        for (auto& p : mBusPairs)
            if (p)
                p->physicalReleased(slot);
        if (mpLocalEMem)
            mpLocalEMem->suiteRelease();
        if (mgr)
            mgr->updateWBSourceForLogicalSourceTableForReleasing(slot);
        updateEMemEnablesBasedOnMode();
        setMEincarnation(kNoIncarnation);
        mReleased = true;
        mPhysicalME = -1;
    }
    if (mgr)
        mgr->updateAcquiredMEListItem(mLogical, getFeatureSuiteID());
}

eIOCReturnType CFrFeatureME::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypePhysicalAcquired: {
            short slot = -1;
            msg.getParamVal1(slot);
            physicalAcquired(static_cast<ePhysicalMEId>(slot));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalReleased:
            physicalReleased();
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        // The frame-wide video settings. The keyers, wipes and partitions
        // take them once they hold aspect-dependent settings and the crop.
        case kIOCOpSetVideoAspectRatio:
            msg.getParamVal1(mIs4x3);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpSetKeyerFloatPID:
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpSet3dDPMSublevelVisibility:
            msg.getParamVal1(mDPMSublevelsVisible);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpSet2dDPMSublevelVisibility:
            msg.getParamVal1(mResizerSublevelsVisible);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpTypeIOCReadySet:
            if (mpLocalEMem)
                mpLocalEMem->processMsg(msg);
            return processCommonMsgs(msg);
        case kIOCOpTypeOpActionCustom:
            return mCopySwap.serve(msg) ? kIOCSuccess : processCommonMsgs(msg);
        default:
            return processCommonMsgs(msg);
    }
}
