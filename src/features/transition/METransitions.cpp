#include "features/transition/METransitions.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamChangeMark.h"
#include "config/Sources.h"
#include "core/Agent.h"
#include "core/FeatureBase.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureBkgdBusPair.h"
#include "features/me/FrFeatureBus.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransLeverArm.h"
#include "features/transition/TransitionIF.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "suites/MEAcquisitionMap.h"
#include "suites/PhysicalME.h"

namespace {

std::atomic<CTransitionStatusIF*> gStatusSink{nullptr};

// One background of the M/E for the mode's E-MEM.
class CModeBkgdAdapter : public CModeBkgdIF {
public:
    explicit CModeBkgdAdapter(CFrFeatureBkgd& bkgd) : mBkgd(bkgd) {}

    void takeParams(const CInterpParams& p) override {
        if (mBkgd.isBusDrivenByMode())
            mBkgd.takeModeParams(p);
    }
    bool ensureIntegrityOfBkgdState() override { return mBkgd.ensureIntegrityOfBkgdState(); }
    bool isFree() const override { return !bus().isXptOverride() && !mBkgd.isBkgdHeld(); }
    bool isSublevelEnabled() const override { return mBkgd.isSublevelEnabled(); }
    bool isTimelineEmpty() const override { return mBkgd.isTimelineEmpty(); }
    bool isNewKf() const override { return cmp().isNewKf(); }
    bool areCurrentNextSrcsDifferent() const override {
        return cmp().areCurrentNextSrcsDifferent();
    }
    bool areCurrentNextSrcsEqual() const override { return cmp().areCurrentNextSrcsEqual(); }
    bool areCurKfNextSrcsDifferent() const override { return cmp().areCurKfNextSrcsDifferent(); }
    bool areCurKfNextSrcsEqual() const override { return cmp().areCurKfNextSrcsEqual(); }
    bool areLastCurrentSrcsDifferent() const override {
        return cmp().areLastCurrentSrcsDifferent();
    }
    CBusSources current() const override {
        return {bus().hcBusSourceFront(), bus().hcBusSourceBack()};
    }
    CBusSources atCurrentKf() const override { return at(cmp().getCurrentKfID()); }
    CBusSources atNextKf() const override { return at(cmp().getNextKfID()); }
    void set(const CBusSources& v) override {
        bus().setBusSourceFront(v.front, false, false);
        bus().setBusSourceBack(v.back, false, false);
    }
    void clearSourceChanges() override {
        bus().refBusSourceFront().clrChange();
        bus().refBusSourceBack().clrChange();
    }
    void interpolate() override { mBkgd.interpolateBus(); }
    void recallRegister(const CKfCellID& cell) override { mBkgd.recallBus(cell); }

private:
    CFrFeatureBus& bus() const { return *mBkgd.hcBus(); }
    const CBkgdSrcCompare& cmp() const { return mBkgd.srcCompare(); }
    CBusSources at(const CKfCellID& cell) const {
        return {bus().refBusSourceFront().getCellValue(cell),
                bus().refBusSourceBack().getCellValue(cell)};
    }

    CFrFeatureBkgd& mBkgd;
};

// The M/E feature behind its transitions.
class CMETransitionAdapter : public CTransitionMEIF {
public:
    // The keyers are built before the transitions and live as long as the
    // M/E, so the field's many key look-ups read them from here.
    explicit CMETransitionAdapter(CFrFeatureME& me) : mME(me) {
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            CFrFeatureKeyer* keyer = mME.hcGetKeyer(static_cast<unsigned short>(k));
            mKeyers[k] = keyer;
            mKeyRamps[k] = keyer ? keyer->getKeyRamp() : nullptr;
            if (keyer)
                keyer->setPreviewChangeMark(&mPreviewMark);
        }
    }
    // The M/E's keyers outlive its adapter.
    ~CMETransitionAdapter() override {
        for (int k = 0; k < kNumKeyersPerME; ++k)
            if (CFrFeatureKeyer* keyer = mME.hcGetKeyer(static_cast<unsigned short>(k)))
                keyer->setPreviewChangeMark(nullptr);
    }

    CModeBkgdIF* getModeBkgd(int n) override {
        if (n < 0 || n >= kNumBkgdsPerME || !mME.hasBkgd(static_cast<unsigned short>(n)))
            return nullptr;
        if (!mBkgds[n])
            mBkgds[n] =
                std::make_unique<CModeBkgdAdapter>(*mME.hcGetBkgd(static_cast<unsigned short>(n)));
        return mBkgds[n].get();
    }

    CKeyRamp* getKeyRamp(int keyer) const override {
        return keyer >= 0 && keyer < kNumKeyersPerME ? mKeyRamps[keyer] : nullptr;
    }

    // Backgrounds A and B (C and D for partition 1) swap their sources.
    void toggleABBuses(int partition, bool respectLinks) override {
        mME.toggleABBuses(partition, respectLinks);
    }

    void resetOriginalKeyNext() override { mME.getSourceRulesPolicy().resetOriginalKeyNext(); }
    int getMEMode() const override { return static_cast<int>(mME.getMeMode()); }
    int getPhyMEIdAcquired() const override { return mME.getPhyMEIdAcquired(); }
    // An M/E acquired as the external DPM lays out fixed outputs in split.
    int getModeIncarnation() const override {
        return mME.getMEincarnation() == kEDPM && mME.isMESplit() ? 1 : 0;
    }
    int getKeyerResourceAssignment(int keyer) const override {
        const CFrFeatureKeyer* k = keyerOf(keyer);
        return k ? k->splitAssignVal() : 0;
    }
    int getKeyerEmemAssignment(int keyer) const override {
        const CFrFeatureKeyer* k = keyerOf(keyer);
        return k ? k->levelAssignVal() : 0;
    }
    bool isTENotBlockingKey(int keyer) const override {
        const CFrFeatureKeyer* k = keyerOf(keyer);
        return k == nullptr || k->isTENotBlockingKey();
    }
    // Asked for every key several times a field; the keyers' flags are read
    // again only when one of them changed.
    bool isKeyerPreviewOn(int keyer) const override {
        return keyer >= 0 && keyer < kNumKeyersPerME && previewFlags().preview[keyer];
    }
    bool isKeyerShowKeyOn(int keyer) const override {
        return keyer >= 0 && keyer < kNumKeyersPerME && previewFlags().showKey[keyer];
    }
    // The partition's fill source keys with its cut crosspoint while the
    // partition is layered (only split mode layers); the external DPM's
    // fixed outputs leave it alone.
    void layeredModeChanged(int partition) override {
        if (mME.getMEincarnation() == kEDPM)
            return;
        const int slot = mME.getPhyMEIdAcquired();
        CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
        const CPhysicalME* physical =
            map && CPhysicalME::isSlot(slot) ? map->getPhysicalME(static_cast<ePhysicalMEId>(slot))
                                             : nullptr;
        const CAgent* agent = CFeatureBase::getConstAgentPtr(mME.getFeatureSuiteID());
        const CFrFeaturePartition* p = mME.hcGetPartition(static_cast<unsigned short>(partition));
        if (physical == nullptr || agent == nullptr || p == nullptr)
            return;
        const bool layered = mME.isMESplit() && p->isLayeredModeOn();
        const bool done = CSourcesIOCServices(*agent).setVideoKeySourceConfig(
            static_cast<unsigned short>(physical->getFillSrc(partition)),
            static_cast<unsigned short>(physical->getCutXpt(partition)), layered);
        if (!done)
            reportLine(kReportError,
                       "Error:CFrFeaturePartition::layeredModeChanged() failed to deliver msg, "
                       "eIOCReturnType = %d\n",
                       static_cast<int>(done));
    }
    bool isPartitionAllocationNormal(int partition) const override {
        const CFrFeaturePartition* p = mME.hcGetPartition(static_cast<unsigned short>(partition));
        return p == nullptr || p->isAllocationNormal();
    }

private:
    const CFrFeatureKeyer* keyerOf(int keyer) const {
        return keyer >= 0 && keyer < kNumKeyersPerME ? mKeyers[keyer] : nullptr;
    }

    struct PreviewFlags {
        std::array<bool, kNumKeyersPerME> preview{};
        std::array<bool, kNumKeyersPerME> showKey{};
    };
    const PreviewFlags& previewFlags() const {
        if (mPreviewMark.take())
            for (int k = 0; k < kNumKeyersPerME; ++k) {
                mPreview.preview[k] = mKeyers[k] && mKeyers[k]->isPreviewOn();
                mPreview.showKey[k] = mKeyers[k] && mKeyers[k]->isShowKeyOn();
            }
        return mPreview;
    }

    CFrFeatureME& mME;
    mutable CParamChangeMark mPreviewMark;
    mutable PreviewFlags mPreview;
    std::array<const CFrFeatureKeyer*, kNumKeyersPerME> mKeyers{};
    std::array<CKeyRamp*, kNumKeyersPerME> mKeyRamps{};
    std::array<std::unique_ptr<CModeBkgdAdapter>, kNumBkgdsPerME> mBkgds;
};

}  // namespace

std::unique_ptr<CTransitionMEIF> makeTransitionMEAdapter(CFrFeatureME& me) {
    return std::make_unique<CMETransitionAdapter>(me);
}

void setTransitionStatusSink(CTransitionStatusIF* sink) {
    gStatusSink = sink;
}

void showTransitionStatus(short cpid, SuiteIDType suite, const std::string& text,
                          long long seconds) {
    if (CTransitionStatusIF* sink = gStatusSink.load()) {
        sink->showStatus(cpid, suite, text, seconds);
        return;
    }
    if (const CAgent* agent = CFeatureBase::getConstAgentPtr(suite))
        agent->setStatusMessage(cpid, suite, text, seconds);
}

CDeviceID CMETransitions::partitionDevice(eLogicalMEId me, int partition) {
    return CDeviceID(me, static_cast<eMEPartitionType>(partition), static_cast<eEMemLevel>(0));
}

CMETransitions::CMETransitions(CDeviceID meDevice, eLogicalMEId me, SuiteIDType suite, ObjMap* map,
                               CTransitionMEIF& meIF, CCPIDMgrIF* mgr,
                               const unsigned long* keyerDevices)
    : mME(me), mpMap(map), mMEIF(meIF) {
    char name[32];
    std::snprintf(name, sizeof name, "MEMutex%lx", meDevice.getID());
    mpMutex = new CSyncMutex(false, name);
    ComplexWipes wipes{};
    for (int g = 0; g < 4; ++g) {
        mComplexWipes[g] = std::make_unique<CFrFeatureComplexWipe>(
            CDeviceID(me, static_cast<WipeGenIDType>(g), static_cast<eEMemLevel>(0)), suite, map);
        wipes[g] = mComplexWipes[g].get();
        CFrFeatureComplexWipe* wipe = mComplexWipes[g].get();
        // Mode 4 puts a generator where its layered assignment says.
        mComplexWipeGens[g] = std::make_unique<CFrFeatureComplexWipeGen>(
            CDeviceID(me, static_cast<ComplexWipeGenIDType>(g), static_cast<eEMemLevel>(0)), suite,
            *wipe, map, [this, wipe]() {
                return mMEIF.getMEMode() == 4 ? wipe->splitLayeredAssignVal()
                                              : wipe->splitAssignVal();
            });
    }
    for (int p = 0; p < kNumPartitionsPerME; ++p)
        mPartitions[p] = std::make_unique<CFrFeaturePartition>(partitionDevice(me, p), suite, map,
                                                               &meIF, mgr, wipes);
    CFrFeaturePartition* const parts[] = {mPartitions[0].get(), mPartitions[1].get()};
    mpModes[0] = std::make_unique<CMENormalMode>(mOutputs.data(), parts, meIF);
    mpModes[1] = std::make_unique<CMEProgCFMode>(mOutputs.data(), parts, meIF);
    mpModes[2] = std::make_unique<CMEMixMinusMode>(mOutputs.data(), parts, meIF);
    mpModes[3] = std::make_unique<CMESplitMode>(mOutputs.data(), parts, meIF);
    for (auto& p : mPartitions) {
        p->hcGetTransition()->setModeRoute(this);
        p->getMainRamp()->setKeyActiveIF(this);
        p->getMainRamp()->setStepInputs(&mStepInputs);
    }
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (CKeyRamp* key = mMEIF.getKeyRamp(k))
            key->setStepInputs(&mStepInputs);
    // The images a step at rest is compared by are as large as the split
    // mode's with every keyer: made here, so that no field grows them.
    const size_t image = imageBound();
    mImageBefore.reserve(image);
    mImageAfter.reserve(image);
    if (mpMap == nullptr)
        return;
    // The partitions' events, and the key ramps' where nobody else takes
    // them.
    for (int p = 0; p < kNumPartitionsPerME; ++p) {
        const unsigned long did = mPartitions[p]->getDevice().getID();
        mpMap->regEventObjRef(did, this);
        mEventDevices[mNumEventDevices++] = did;
    }
    for (int k = 0; keyerDevices && k < kNumKeyersPerME; ++k) {
        if (keyerDevices[k] == 0 || mpMap->getAppEventObject(keyerDevices[k]) != nullptr)
            continue;
        mpMap->regEventObjRef(keyerDevices[k], this);
        mEventDevices[mNumEventDevices++] = keyerDevices[k];
    }
}

CMETransitions::~CMETransitions() {
    // The key ramps outlive the transitions.
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (CKeyRamp* key = mMEIF.getKeyRamp(k))
            key->setStepInputs(nullptr);
    for (auto& p : mPartitions) {
        p->hcGetTransition()->setModeRoute(nullptr);
        p->getMainRamp()->setKeyActiveIF(nullptr);
    }
    if (mpMap)
        for (int i = 0; i < mNumEventDevices; ++i)
            mpMap->unregEventObjRef(mEventDevices[i]);
    for (auto& m : mpModes)
        m.reset();
    delete mpMutex;
}

void CMETransitions::suiteAssign(SuiteIDType suite) {
    for (auto& p : mPartitions)
        p->hcGetTransition()->suiteAssign(suite);
    for (auto& w : mComplexWipeGens)
        w->suiteAssign(suite);
}

void CMETransitions::suiteRelease(SuiteIDType suite) {
    for (auto& p : mPartitions)
        p->hcGetTransition()->suiteRelease(suite);
    for (auto& w : mComplexWipeGens)
        w->suiteRelease(suite);
}

void CMETransitions::updateLevels() {
    for (auto& w : mComplexWipeGens)
        w->updateLevel();
}

bool CMETransitions::isModeKeyActive(int partition, int key) const {
    return mode().isKeyActive(partition, key);
}

CMEMode& CMETransitions::mode() const {
    const int m = mMEIF.getMEMode();
    if (m == 1 || m == 2)
        return *mpModes[m];
    if (m == 3 || m == 4)
        return *mpModes[3];
    return *mpModes[0];
}

bool CMETransitions::isEventEnjoyable(EIDType eid) {
    switch (static_cast<int>(eid)) {
        case kEIDPerformAutoTrans:
        case kEIDPerformCut:
        case kEIDAllstop:
        case kEIDPstblk:
        case CFrFeaturePartition::kEIDClearWorkBuffer:
            return true;
        default:
            return false;
    }
}

bool CMETransitions::handleEvent(CpiEventData& event) {
    noteStepInput();
    switch (event.getEid()) {
        case kEIDPerformAutoTrans:
            return mode().autotrans(event);
        case kEIDPerformCut:
            return mode().cut(event);
        case kEIDAllstop:
            return mode().allstop(event);
        case kEIDPstblk:
            return mode().pstblk(event);
        case CFrFeaturePartition::kEIDClearWorkBuffer:
            for (auto& p : mPartitions)
                if (p->getDevice().getID() == event.getDevice())
                    p->enjoyEvent(event);
            return true;
        default:
            return false;
    }
}

void CMETransitions::enjoyEvent(CpiEventData& event) {
    CSyncLock guard(*mpMutex);
    handleEvent(event);
}

// ---- The step left out at rest

void CMETransitions::planField(bool frameChanged) {
    const CMEMode& m = mode();
    const uint32_t inputs = mStepInputs.load(std::memory_order_acquire);
    const uint32_t moves = CParamTransLeverArm::moves();
    const bool same = mKeepSteps && !frameChanged && inputs == mInputsSeen &&
                      moves == mMovesSeen && &m == mpModeSeen;
    mPlannedInputs = inputs;
    mPlannedMoves = moves;
    mLeaveOut = same && mKeep;
    // A step in a field that changed nothing since the last one is watched:
    // when it leaves every byte it writes as it found them, the next field
    // with nothing changed leaves it out.
    mCandidate = same && !mKeep && isAtRest(m);
    if (mCandidate) {
        mPlannedWalks = leverWalks();
        for (int p = 0; p < kNumPartitionsPerME; ++p)
            mPlannedRampSets[p] = rampParam(p).getSetCount();
        takeImage(m, mImageBefore);
    }
}

void CMETransitions::doOutputStacks() {
    // The first half's equal stores of the ramps, when it was left out
    // (the second may still run: a chain's pull between the halves).
    if (mTransitionsLeftOut) {
        mTransitionsLeftOut = false;
        for (int p = 0; p < kNumPartitionsPerME; ++p)
            if (mRampSets[p] != 0)
                rampParam(p).repeatEqualStores(mRampSets[p]);
    }
    if (!runsStep()) {
        ++mStepsLeftOut;
        mLeaveOut = false;
        return;
    }
    CMEMode& m = mode();
    m.doOutputStacks();
    const uint32_t inputs = mStepInputs.load(std::memory_order_acquire);
    bool keep = false;
    if (mCandidate && inputs == mPlannedInputs && &m == mpModeSeen &&
        leverWalks() == mPlannedWalks && isAtRest(m)) {
        takeImage(m, mImageAfter);
        keep = mImageAfter == mImageBefore;
        for (int p = 0; p < kNumPartitionsPerME; ++p)
            mRampSets[p] = rampParam(p).getSetCount() - mPlannedRampSets[p];
    }
    mKeep = keep;
    mCandidate = false;
    mInputsSeen = inputs;
    mMovesSeen = mPlannedMoves;
    mpModeSeen = &m;
}

bool CMETransitions::isAtRest(const CMEMode& m) const {
    // Mix-minus steps nothing.
    if (&m == mpModes[2].get())
        return true;
    const int partitions = &m == mpModes[3].get() ? 2 : 1;
    for (int p = 0; p < partitions; ++p) {
        const CFrFeaturePartition& part = *mPartitions[p];
        const CMainRamp& r = *part.getMainRamp();
        if (!r.isRampOnLimit() || r.isRampOnEOT() || r.isCutPending() ||
            r.isChainedCutPending() || r.isChainedEOTPending() || r.isPvwTransOn() ||
            r.isInterpolating() || r.wasInterpolatedField() || r.getTransitionElementsSet() ||
            r.isEMemPriorityTrans() || part.mEMemInterpolating || part.mEMemTransitionsInterpolated)
            return false;
    }
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = m.getKeyRamp(k);
        if (key && (!key->isRampOnLimit() || key->getKeyMixSM().isInProcess() ||
                    key->isSelectionChanged()))
            return false;
    }
    return true;
}

void CMETransitions::takeImage(const CMEMode& m, std::vector<unsigned char>& image) const {
    image.clear();
    auto add = [&image](const void* from, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(from);
        image.insert(image.end(), bytes, bytes + size);
    };
    for (int p = 0; p < kNumPartitionsPerME; ++p) {
        const CMainRamp* ramp = mPartitions[p]->getMainRamp();
        const size_t at = image.size();
        add(ramp, sizeof(CMainRamp));
        // The ramp's count of sets moves by the equal stores, which a
        // left-out step repeats.
        const size_t count = static_cast<size_t>(
            static_cast<const unsigned char*>(rampParam(p).setCountAddress()) -
            reinterpret_cast<const unsigned char*>(ramp));
        std::memset(image.data() + at + count, 0, sizeof(uint32_t));
        const CFrFeaturePartition* part = mPartitions[p].get();
        const auto* first = reinterpret_cast<const unsigned char*>(&part->mEMemInterpolating);
        const auto* last = reinterpret_cast<const unsigned char*>(&part->mRampOffSOT);
        add(first, static_cast<size_t>(last - first) + sizeof part->mRampOffSOT);
    }
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (const CKeyRamp* key = m.getKeyRamp(k))
            add(key, sizeof(CKeyRamp));
    add(mOutputs.data(), sizeof mOutputs);
    add(m.fixedOutputs(), 2 * sizeof(bool));
}

size_t CMETransitions::imageBound() const {
    size_t size = kNumKeyersPerME * sizeof(CKeyRamp) + sizeof mOutputs + 2 * sizeof(bool);
    for (const auto& part : mPartitions) {
        const auto* first = reinterpret_cast<const unsigned char*>(&part->mEMemInterpolating);
        const auto* last = reinterpret_cast<const unsigned char*>(&part->mRampOffSOT);
        size += sizeof(CMainRamp) + static_cast<size_t>(last - first) + sizeof part->mRampOffSOT;
    }
    return size;
}

CEMemMainRamp& CMETransitions::rampParam(int partition) const {
    return mPartitions[partition]->getMainRamp()->getAutoSM().getSharedData().getRampParam();
}

uint64_t CMETransitions::leverWalks() const {
    uint64_t walks = 0;
    for (const auto& p : mPartitions)
        walks += p->getMainRamp()->getAutoSM().getSharedData().getLeverArm().getWalks();
    return walks;
}
