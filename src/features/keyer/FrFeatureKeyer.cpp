/*
 * Answers panel sets, register operations, files, copy and swap, and bus linking for one keyer and
 * the parts it owns. Panel sets meet in one switch that keeps clip, gain and offset in step.
 * Register operations go through a table of parts, each operation in its own order. Interpolation
 * walks groups of members as kept runs and repeats the last choice of parts while nothing that
 * choice depends on has moved. Marks and counts wired in the constructor let readers keep what
 * they read. Panel changes of the sources and their interpolation take the same mutex.
 */
#include "features/keyer/FrFeatureKeyer.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamXml.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemLevel.h"
#include "config/HalRGBVideoProcObjects.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/keyer/KeyerEMem.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/me/FrFeatureBus.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTECornerPinning.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/transform/ResizerMgr.h"
#include "features/transition/KeyRamp.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/Prefetch.h"
#include "runtime/ReportLine.h"

namespace {

// Panel sets let super add be on only while force shaping holds this value.
constexpr short kShapingOff = 1;
// A split of 0 or 1 is tied to the level assignment and moves with it; a split of 2 stays when the
// level moves.
constexpr short kSplitStays = 2;

// The limits are worked in extended precision and rounded once, so the
// stored pair keeps the spacing as single-precision values.
float clipLimit(float from, double offset) {
    return static_cast<float>(static_cast<double>(from) + offset);
}

// A set carrying NaN or an infinity is turned away before it reaches a parameter. Such a value
// would go through the sums that tie the clip edges to gain and offset and spoil all four.
bool isFiniteSet(const CPISetData& set) {
    return std::isfinite(set.getVal(0.0f));
}

class CKeyerUpdater : public Orbelin::Interface::ObserverIF {
public:
    explicit CKeyerUpdater(CFrFeatureKeyer& keyer) : mKeyer(keyer) {}
    // A change in an observed part ends in the keyer's update(), so the uncalibrated and
    // asynchronized flags are worked out again.
    void update() override { mKeyer.update(); }

private:
    CFrFeatureKeyer& mKeyer;
};

// The chroma keyer's auto-setup cursor previews the key on the keyer's M/E.
class CKeyerChromaOwner : public CChromaKeyOwnerIF {
public:
    CKeyerChromaOwner(CFrFeatureME* me, KeyerIDType keyer) : mpME(me), mKeyer(keyer) {}
    void activateKeyPreview(short cpid) override {
        // A keyer built without an M/E has nowhere to show a preview, so the request is dropped.
        if (mpME)
            mpME->activateKeyPreview(mKeyer, cpid);
    }
    void deactivateKeyPreview(short cpid) override {
        if (mpME)
            mpME->deactivateKeyPreview(cpid);
    }
    // The key ramp has no auto-setup state of its own yet.
    void setChromaKeyAutoSetupOn(bool) override {}

private:
    CFrFeatureME* mpME;
    KeyerIDType mKeyer;
};

// What the keyer's transform asks of the keyer.
class CKeyerTEEnabled : public CKeyerTEenabledIF {
public:
    explicit CKeyerTEEnabled(CFrFeatureKeyer& keyer) : mKeyer(keyer) {}
    bool isTEEnabled() override { return mKeyer.getEfxSend().isTEEnabled(); }
    short levelAssignVal() const override { return mKeyer.levelAssignVal(); }
    bool TEEffectsSendPending() override { return mKeyer.getEfxSend().TEEffectsSendPending(); }
    // The defocus mask takes the keyer's force mask.
    float maskGenOpacity() const override {
        return mKeyer.hcGenerators().forceMask().hcMaskGenOpacityVal();
    }

private:
    CFrFeatureKeyer& mKeyer;
};

// The reading mark's values the key mix follows (0 and 1: the mode and
// video key).
constexpr uint8_t kOpacityValue = 2;
// Each value is a bit position in the masks that go with the counts: opacity 2 is mask 4, split 3
// is mask 8 and matte fill 4 is mask 16.
constexpr uint8_t kSplitValue = 3;
constexpr uint8_t kMatteFillValue = 4;

}  // namespace

// The order of the body matters. The effects send must exist before the table of E-MEM parts is
// filled, the table before the runs are, and the keyer's sublevel before the transform and the
// resizer are given its assignment object. A keyer without an M/E or without an object map gets
// neither transform nor resizer, so later code tests both pointers.
CFrFeatureKeyer::CFrFeatureKeyer(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                                 KeyerIDType keyer, CFrFeatureME* owner)
    : CFeature(did, suite, kSection, "", kSurfaceA),
      // A keyer of an M/E is one of the suite's linkable buses.
      CLinkableBus(owner ? &CBusLinkingHelper::instance() : nullptr),
      mpME(owner),
      mpObjMap(map),
      mME(me),
      mKeyer(keyer),
      mSrcMemMutex(false, ("KeyerSrcMem_" + std::to_string(static_cast<int>(me))).c_str()),
      mMatteFillOn(kPIDKeyerMatteFillOn, false, "KeyerMatteFillOn"),
      mOpacity(kPIDKeyerOpacity, kCPLWritable, 1.0f, 0.0f, 1.0f, "KeyerOpacity"),
      mVideoKey(kPIDKeyerVideoKey, false, "KeyerVideoKey"),
      mInternalTransform(kPIDKeyerInternalTransform, kCPLReadOnly, CBoolean(false),
                         "KeyerInternalTransform"),
      mInvertOn(kPIDKeyerInvertOn, false, "KeyerInvertOn"),
      mMode(*this, kPIDKeyerMode, kKeyerModeFixedLinKey, kKeyerModeFixedLinKey, kKeyerModePstPttn),
      mForceShaping(kPIDKeyerForceShaping, 0, 0, 2, "KeyerForceShaping"),
      mShapingMode(kPIDKeyerShapingmode, 2, 0, 2, "KeyerShapingmode"),
      mBeingShaped(kPIDSourceIsBeingShapedInKeyer, kCPLReadOnly, CBoolean(false),
                   "SourceIsBeingShapedInKeyer"),
      mSLinearShapingOn(kPIDKeyerSLinearShapingOn, false, "KeyerSLinearShapingOn"),
      mSuperAdd(kPIDKeyerSuperAdd, false, "KeyerSuperAdd"),
      mKeySize(kPIDKeyerKeySize, kCPLWritable, 0.0f, -7.0f, 0.0f, "KeyerKeySize"),
      mClipLo(kPIDKeyerClipLo, 0.0f, -2.0f, 1.99875f, "KeyerClipLo"),
      mClipHi(kPIDKeyerClipHi, 1.0f, -0.99875f, 3.0f, "KeyerClipHi"),
      mGain(kPIDKeyerGain, kCPLWritable, 1.0f, 0.0025f, 2.0f, "KeyerGain"),
      mOffset(kPIDKeyerOffset, kCPLWritable, 0.5f, -1.0f, 2.0f, "KeyerOffset"),
      mShowKey(kPIDShowKeyOn, CBoolean(false), "NonKeyframableStateShowKeyOn"),
      mPreviewHold(kPIDPreviewHoldToPreviewOn, CBoolean(false), "PreviewHoldToPreviewOn"),
      mHorzPosition(kPIDKeyHorzPosition, kCPLWritable, 0.0f, -7.0f, 7.0f, "KeyHorzPosition"),
      mFrgdBkgdMode(kPIDKeyerFrgdBkgdMode, 0, 0, 2, "KeyerFrgdBkgdMode"),
      mSourceHold(kPIDSourceHold, false, "SourceHold"),
      mEfxSendOn(kPIDInternalEfxSendOn, false, "InternalEfxSendOn"),
      mSplitAssign(kPIDMESplitAssign, 0, 0, 2, "MESplitAssign"),
      mSplitLayeredAssign(kPIDMESplitLayeredAssign, 0, 0, 2, "MESplitLayeredAssign"),
      mLevelAssign(kPIDMELevelAssign, 0, 0, 1, "MELevelAssign"),
      mTEAssigned(kPIDTEAssigned, CBoolean(false), "TEAssigned"),
      mKeyStore(did, suite, this, map),
      mBusGrp(did, suite, map),
      mKeyRamp(did, suite, map, me, keyer),
      mpChromaOwner(std::make_unique<CKeyerChromaOwner>(owner, keyer)),
      mpColour(
          std::make_unique<CKeyerColourUnits>(did, suite, map, me, owner, mpChromaOwner.get())),
      mpGenerators(std::make_unique<CKeyerGenerators>(did, suite, map, owner)),
      mpSrcMemList(std::make_unique<CParamList>(kLIDSrcMemLearned, 1, did)),
      mAvatar(kPIDKeyerAvatar, kCPLReadOnly, kFullKeyer, kNoKeyerIncarnate, kNoESKeyer,
              "KeyerAvatar"),
      mSrcMemoryEnabled(kPIDSrcMemoryEnabled, kCPLReadOnly, CBoolean(false), "SrcMemoryEnabled"),
      mIsBusUncalibrated(kPIDIsBusUncalibrated, CBoolean(false), "IsBusUncalibrated"),
      mIsBusAsynchronized(kPIDIsBusAsynchronized, CBoolean(false), "IsBusAsynchronized"),
      mDPMLockOn(kPIDInternaDPMLockOn, CBoolean(false), "InternaDPMLockOn"),
      mAppAllocation(kPIDAppAllocation, kCPLReadOnly, 0, 0, 7, "AppAllocation"),
      mRefVOffset(kPIDReferenceVerticalOffset, 0, -1124, 1124),
      mRefHOffset(&mRefVOffset, kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f),
      mSetupPathGroup(CDeviceID(did, static_cast<ePathGroupMEKeyer>(kPathGroupSetup)), suite, map,
                      0, -32768, 32767, owner),
      mOpacityPathGroup(CDeviceID(did, static_cast<ePathGroupMEKeyer>(kPathGroupOpacity)), suite,
                        map, 0, -32768, 32767, owner),
      mKeyerPathGroup(did, suite, map, 0, -32768, 32767, owner) {
    mClassName = "CFrFeatureKeyer";
    // The groups are built after the parameters: bind them here, before
    // anything learns or interpolates.
    bindToPathGroup(mOpacity, mOpacityPathGroup);
    // These four share the setup path group, while the opacity has a group to itself, so the
    // operator can give the key's opacity another path than its shape.
    for (CRegParamInterp* p :
         {static_cast<CRegParamInterp*>(&mKeySize), static_cast<CRegParamInterp*>(&mHorzPosition),
          static_cast<CRegParamInterp*>(&mGain), static_cast<CRegParamInterp*>(&mOffset)})
        bindToPathGroup(*p, mSetupPathGroup);
    // The field's reading of these keeps what it read while no store moved
    // one of them.
    auto mark = [this](auto&... params) { (params.setChangeMark(&mReadingMark), ...); };
    mark(mMode, mForceShaping, mShapingMode, mVideoKey, mMatteFillOn, mInvertOn, mFrgdBkgdMode,
         mOffset, mGain, mKeySize, mHorzPosition, mOpacity, mSplitAssign);
    constexpr uint8_t kSourcesValue = 0;
    // The sources take value 0 on this mark and the key store's cut page takes value 1 further
    // down. A reader can so follow the whole mark or the sources alone.
    mBusGrp.markSources(&mResizerStateMark, kSourcesValue);
    mKeyRamp.markAirState(&mResizerStateMark);
    // The output map's reading of the bus group: its sources, the mode and
    // video key, super add and the chroma setup's cursor. Of the reading
    // mark's values only the mode and video key: a key whose opacity moves
    // every field leaves every bus's reading standing.
    std::atomic<uint32_t>* xpt = CFrFeatureKeyerBusGrp::readingChanges();
    constexpr uint8_t kModeValue = 0;
    constexpr uint8_t kVideoKeyValue = 1;
    // The marking above bound these five without a value. Binding them again gives each a value of
    // its own, so this has to come after it.
    mMode.setChangeMark(&mReadingMark, kModeValue);
    mVideoKey.setChangeMark(&mReadingMark, kVideoKeyValue);
    mOpacity.setChangeMark(&mReadingMark, kOpacityValue);
    mSplitAssign.setChangeMark(&mReadingMark, kSplitValue);
    mMatteFillOn.setChangeMark(&mReadingMark, kMatteFillValue);
    // The mask is 1 + 2 = 3, the mode and the video key.
    mReadingValueCounts[0] = {xpt, (uint64_t{1} << kModeValue) | (uint64_t{1} << kVideoKeyValue)};
    // The tally's reading: the mode, video key and matte fill, not the
    // opacity, which an effect moves every field.
    mReadingValueCounts[2] = {&mTallyMoves, (uint64_t{1} << kModeValue) |
                                                (uint64_t{1} << kVideoKeyValue) |
                                                (uint64_t{1} << kMatteFillValue)};
    mReadingMark.alsoCountValues(&mReadingValueCounts);
    // Of the resizer state's values only the bus group's sources (not the
    // key store's cut page nor the key's air state); the tally's the cut page.
    constexpr uint8_t kCutSelectValue = 1;
    mKeyStore.markCutSelect(&mResizerStateMark, kCutSelectValue);
    // The masks are 1 for the sources and 2 for the cut page: a moved cut page reaches the tally's
    // count and leaves the output map's count alone.
    mSourcesValueCounts[0] = {xpt, uint64_t{1} << kSourcesValue};
    mSourcesValueCounts[1] = {&mTallyMoves, uint64_t{1} << kCutSelectValue};
    mResizerStateMark.alsoCountValues(&mSourcesValueCounts);
    // The fill page and the TE assignment are on a mark of their own, and any move of it counts
    // for the tally.
    mKeyStore.markFillSelect(&mTallyMark);
    mTEAssigned.setChangeMark(&mTallyMark);
    mTallyMark.alsoCount(&mTallyMoves);
    mSuperAdd.setChangeMark(&mXptMark);
    mXptMark.alsoCount(xpt);
    mpColour->chromaKeyer().countCursorMoves(xpt);
    registerSrcMemListPrototype();
    // The check is handed over as a function because the answer changes with time: it asks the
    // M/E's level at the moment an assignment is about to change.
    setEffectRunningCheck([this] { return isMEEffectRunning(); });
    mpUpdater = std::make_unique<CKeyerUpdater>(*this);
    // One updater watches the two reference offsets here and the two colour parts below, so a
    // change in any of the four ends in the same update().
    mRefVOffset.addObserver(mpUpdater.get());
    mRefHOffset.addObserver(mpUpdater.get());
    // Processing or correction switched on marks the bus uncalibrated.
    mpColour->videoProc().addObserver(mpUpdater.get());
    mpColour->rgbCorrector().addObserver(mpUpdater.get());
    mBusGrp.setKeyerPtr(this);
    mpColour->setXptBus(&mBusGrp);
    mCopySwap.addPart(*this);
    // What a copy or swap loaded waits in the copy/swap register until the
    // field after its setup recalls it.
    mCopySwap.setRecall([this] { doCopySwapRecall(CKfCellID::mCopySwapReg); });
    registerParams();
    if (mpObjMap) {
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
        mpObjMap->regEventObjRef(did.getID(), this);
    }
    mpEfxSend = std::make_unique<CKeyerEfxSend>(did, suite, map, me, keyer, mEfxSendOn,
                                                mInternalTransform, mDPMLockOn);
    fillEMemParts();
    initPathGroups();
    for (eInterpRun r : {kRunHead, kRunShaping})
        forEachRunMember(r, [&](CEMemRegOpsIF& o) { mInterpRuns[r].add(o); });
    // Box, video processor and corrector share one run of plain members. What the box and the
    // others work out from their members afterwards is not part of the run; interpolate() does it
    // once the run is through.
    mpGenerators->box().addMembersTo(mInterpRuns[kRunProcessing]);
    mpColour->videoProc().addMembersTo(mInterpRuns[kRunProcessing]);
    mpColour->rgbCorrector().addValuesTo(mInterpRuns[kRunProcessing]);
    mpColour->rgbCorrector().addEnablesTo(mInterpRuns[kRunProcessing]);
    mBusGrp.forEachEMemParam([&](CEMemRegOpsIF& b) { mInterpRuns[kRunBusGroup].add(b); });
    for (int i = 0; i < static_cast<int>(eKeyerEMemPart::kCount); ++i) {
        const auto g = static_cast<eKeyerEMemPart>(i);
        // A part with a run of its own is added to it here. The bus group is skipped because its
        // sources were added just above, and adding it again would walk them twice.
        if (const eInterpRun r = runOf(g); r != kNumInterpRuns && r != kRunBusGroup)
            mInterpRuns[r].add(part(g));
    }
    bindChoiceStores();
    {
        const unsigned short busId =
            CBusLinkingHelper::getKeyerBusId(me, static_cast<unsigned short>(keyer));
        // Both ids start as the keyer's own bus. A keyer without an M/E was given no linking
        // object, so it is not entered as a linkable bus.
        setBusIds(busId, busId);
        if (getBusLinking() && busId != CBusLinkingIF::kNoBus)
            getBusLinking()->setLinkableBus(busId, this);
    }
    // Taken once the key store and the bus group exist, so that the first comparison with a new
    // source has something to compare against.
    mCurrentFill = getCurrentFillID();
    mCurrentCut = getCurrentCutID();
    // In other suites mpEMem stays null, and each later use tests for it.
    if (suite == kSuite1 || suite == kSuite2) {
        mpEMem = std::make_unique<CKeyerEMem>(
            *this, CDeviceID(me, keyer, static_cast<eEMemLevel>(1)), suite, map);
        if (CSublevelAssign* assign = mpEMem->sublevel().getAssignObject())
            mpGenerators->attachWipeSublevel(did, suite, map, *assign);
    }
    if (owner && map) {
        mpTEEnabled = std::make_unique<CKeyerTEEnabled>(*this);
        // The transform and the resizer are sublevels of their own that go
        // wherever the keyer's sublevel goes.
        CSublevelAssign* assign = mpEMem ? mpEMem->sublevel().getAssignObject() : nullptr;
        // The transform, and further down the resizer's wrapper, take the keyer's own assignment
        // object. It is null when the keyer has no sublevel; the transform is still built then,
        // but the wrapper is not.
        mpTransform = std::make_unique<CFrFeatureTEKeyerTransform>(
            CFrFeatureTEKeyerTransform::featureDeviceID(did), did, suite, map, owner,
            mpTEEnabled.get(), assign);
        // The transform's options follow the keyer's TE-enabled flag, its
        // record the level assignment and the force mask's opacity (unless
        // another reader keeps what it builds from them). The opacity is on
        // the generators' reading mark: that mark's count serves.
        mInternalTransform.setChangeMark(mpTransform->enabledMark());
        // Wired only if no other reader has marked the level assignment already. The opacity must
        // be reachable as well, either unmarked or through the generators' count; otherwise
        // neither is wired. mOwnerMarksWired records the outcome, and the destructor and the
        // counting methods go by it.
        if (mLevelAssign.changeMark() == nullptr) {
            const bool opacityFree = !mpGenerators->forceMask().isOpacityMarked();
            if (opacityFree ||
                mpGenerators->countForceMaskOpacity(mpTransform->ownerCount())) {
                CParamChangeMark* owner = mpTransform->ownerMark();
                mLevelAssign.setChangeMark(owner);
                if (opacityFree)
                    mpGenerators->forceMask().markOpacity(owner);
                mOwnerMarksWired = true;
            }
        }
        mpResizer = std::make_unique<CFrFeatureResizer>(did, suite, map, mpTEEnabled.get());
        // The pins taken here belong to the resizer and to the transform's corner pin, so the
        // destructor clears them before it destroys either part.
        mResizerOn = mpResizer->enabledPin();
        if (const CFrFeatureTECornerPinning* pin = mpTransform->hcGetCornerPin())
            mCornerPinOn = pin->onPin();
        // The level assignment's mark is the transform's: its count tells the
        // resizer's record when to ask the level again.
        if (mOwnerMarksWired)
            mpTransform->ownerMark()->alsoCount(mpResizer->ownerCount());
        if (assign)
            mpResizerEMem = std::make_unique<CResizerEMemSublevelWrapper>(
                CResizerEMemSublevelWrapper::resizerDeviceID(did), suite, map, *mpResizer,
                CResizerEMemSublevelWrapper::kKeyerResizer, *assign);
        mCopySwap.setTransformParts(mpTransform.get(), mpResizer.get());
    }
}

// Takes things down against the order of their use. The bus links go first, so that no master
// reaches a keyer that is going. The resizer's sublevel wrapper goes before the resizer it refers
// to, and marks that point into the transform are cleared before the transform is destroyed. The
// parameters leave the object map last.
CFrFeatureKeyer::~CFrFeatureKeyer() {
    if (CBusLinkingIF* linking = getBusLinking())
        linking->nullifyLinkableBus(this);
    // The shared helper is cleared as well as the linking object above, which need not be the same
    // one by now.
    if (mpME)
        CBusLinkingHelper::instance().nullifyLinkableBus(this);
    mpResizerEMem.reset();
    // The resizer manager reads the slot's frills every field: a keyer that
    // goes while its M/E is held must not leave them behind.
    if (mpResizer && mPhysicalME >= 0)
        CResizerMgr::getInstance().unregisterResizerPayload(static_cast<ePhysicalMEId>(mPhysicalME),
                                                            CResizerPayload::kKeyer,
                                                            static_cast<int>(getKeyerID()));
    // The owner's mark also moves the resizer's count, so it has to let go of that count while the
    // resizer still exists.
    if (mOwnerMarksWired)
        mpTransform->ownerMark()->alsoCount(nullptr);
    // Their pins go with them.
    mResizerOn = {};
    mCornerPinOn = {};
    mpResizer.reset();
    // The transform's marks go with it.
    mInternalTransform.setChangeMark(nullptr);
    // Unwires the opacity by the route it was wired: if the generators' count did not carry it,
    // the force mask's own mark is cleared instead.
    if (mOwnerMarksWired) {
        mLevelAssign.setChangeMark(nullptr);
        if (!mpGenerators->countForceMaskOpacity(nullptr))
            mpGenerators->forceMask().markOpacity(nullptr);
    }
    mpTransform.reset();
    mpEMem.reset();
    mpEfxSend.reset();
    // The observer is a member that is destroyed only after this body, so the offsets drop it
    // while it still exists.
    mRefHOffset.deleteObservers();
    mRefVOffset.deleteObservers();
    if (mpObjMap == nullptr)
        return;
    const unsigned long did = getDevice().getID();
    // This list must name each parameter that registerParams() enters: 18 that answer sets
    // themselves and 16 that the keyer answers, 34 in all. One left out would stay in the map and
    // point at a destroyed member.
    const unsigned short pids[] = {kPIDKeyerAvatar,
                                   kPIDKeyerMatteFillOn,
                                   kPIDKeyerOpacity,
                                   kPIDKeyerVideoKey,
                                   kPIDKeyerInternalTransform,
                                   kPIDKeyerInvertOn,
                                   kPIDKeyerMode,
                                   kPIDKeyerForceShaping,
                                   kPIDKeyerShapingmode,
                                   kPIDKeyerSLinearShapingOn,
                                   kPIDSourceIsBeingShapedInKeyer,
                                   kPIDKeyerSuperAdd,
                                   kPIDKeyerKeySize,
                                   kPIDKeyerClipLo,
                                   kPIDKeyerClipHi,
                                   kPIDKeyerGain,
                                   kPIDKeyerOffset,
                                   kPIDShowKeyOn,
                                   kPIDPreviewHoldToPreviewOn,
                                   kPIDKeyHorzPosition,
                                   kPIDKeyerFrgdBkgdMode,
                                   kPIDSourceHold,
                                   kPIDSrcMemoryEnabled,
                                   kPIDIsBusUncalibrated,
                                   kPIDIsBusAsynchronized,
                                   kPIDInternalEfxSendOn,
                                   kPIDInternaDPMLockOn,
                                   kPIDMESplitAssign,
                                   kPIDMESplitLayeredAssign,
                                   kPIDMELevelAssign,
                                   kPIDTEAssigned,
                                   kPIDReferenceHorizontalOffset,
                                   kPIDReferenceVerticalOffset,
                                   kPIDAppAllocation};
    for (unsigned short pid : pids)
        mpObjMap->unregisterAppObjRef(pid, did);
    mpObjMap->unregisterList(mpSrcMemList.get());
    mpObjMap->unregisterMailBoxAppRef(did);
    mpObjMap->unregEventObjRef(did);
}

void CFrFeatureKeyer::registerParams() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    mpObjMap->registerList(mpSrcMemList.get(), this);
    // Parameters that answer panel sets themselves.
    CParam* own[] = {&mAvatar,
                     &mMatteFillOn,
                     &mInvertOn,
                     &mShapingMode,
                     &mSLinearShapingOn,
                     &mBeingShaped,
                     &mKeySize,
                     &mHorzPosition,
                     &mFrgdBkgdMode,
                     &mSourceHold,
                     &mSrcMemoryEnabled,
                     &mIsBusUncalibrated,
                     &mIsBusAsynchronized,
                     &mSplitLayeredAssign,
                     &mTEAssigned,
                     &mRefHOffset,
                     &mRefVOffset,
                     &mAppAllocation};
    for (CParam* p : own)
        mpObjMap->registerParamRef(did, p, this);
    // Parameters whose sets the keyer's rules answer.
    CParam* ruled[] = {&mOpacity,    &mVideoKey,     &mInternalTransform,
                       &mMode,       &mForceShaping, &mSuperAdd,
                       &mClipLo,     &mClipHi,       &mGain,
                       &mOffset,     &mShowKey,      &mPreviewHold,
                       &mEfxSendOn,  &mDPMLockOn,    &mSplitAssign,
                       &mLevelAssign};
    // Sets of these come to the keyer's own setAbs(), setRel() and the others, because one of them
    // can move another: a clip edge moves gain and offset, and force shaping can switch super add
    // off.
    for (CParam* p : ruled)
        mpObjMap->registerAppObjRef(did, p, this);
}

// ---- panel sets

short CFrFeatureKeyer::setAbs(CPISetData& set) {
    // The caller is told success whatever happened. The real outcome is kept in mLastSetResult,
    // and the other panel set methods work the same way.
    mLastSetResult = applyAbs(set);
    return kCPLSetSuccess;
}

short CFrFeatureKeyer::setRel(CPISetData& set) {
    mLastSetResult = applyRel(set);
    return kCPLSetSuccess;
}

short CFrFeatureKeyer::setToFactoryDefault(CPISetData& set) {
    mLastSetResult = applyFactoryDefault(set);
    return kCPLSetSuccess;
}

// The refusal shows only in mLastSetResult and on the console; the caller still gets success.
short CFrFeatureKeyer::setDetent(CPISetData&) {
    reportLine(kReportError, "Error: Call to CFrFeatureKeyer::setDetente() not suppported\n");
    mLastSetResult = kCPLSetUnsupported;
    return kCPLSetSuccess;
}

short CFrFeatureKeyer::setToggle(CPISetData&) {
    reportLine(kReportError, "Error: Call to CFrFeatureKeyer::setToggle() not suppported\n");
    mLastSetResult = kCPLSetUnsupported;
    return kCPLSetSuccess;
}

// The wording differs from one kind of set to the next, so the pieces around the device id are
// passed in. The fixed result lets a case return this call directly.
short CFrFeatureKeyer::unsupported(const char* text, const char* pidText, unsigned short pid) {
    reportLine(kReportError, "%s%lu%s%u\n", text, getDevice().getID(), pidText,
               static_cast<unsigned>(pid));
    return kCPLSetUnsupported;
}

short CFrFeatureKeyer::busSet(CPISetData& set, short (CFrFeatureKeyerBusGrp::*apply)(CPISetData&)) {
    if (!set.isFieldAccurate()) {
        // Sources change on a field boundary: the field task replays the set.
        CAgent* agent = getSysAgentPtr();
        // Without an agent, or when the queue does not take the set, it is refused rather than
        // applied off the field boundary.
        return agent && agent->addToCplQueue(set) ? kCPLSetSuccess : kCPLSetUnsupported;
    }
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    short result;
    if (CFrFeatureKeyerBusGrp::isSourcePID(pid)) {
        // The lock covers the change and the check after it, so another holder of the mutex does
        // not meet new sources with the old source memory still current.
        CSyncLock lock(mSrcMemMutex);
        result = (mBusGrp.*apply)(set);
        checkSrcMemChanges();
    } else {
        result = (mBusGrp.*apply)(set);
    }
    // The flags that update() works out depend on the source's video adjustment, so they are
    // refreshed after a change of the flags as well as of the sources.
    update();
    return result;
}

namespace {
// One of a parameter's three panel sets, by the kind of the set.
template <class P>
short putSet(P& param, CPISetData& set, CFrFeatureKeyer::SetKind kind) {
    switch (kind) {
        case CFrFeatureKeyer::SetKind::Abs:
            return param.setAbs(set);
        case CFrFeatureKeyer::SetKind::Rel:
            return param.setRel(set);
        case CFrFeatureKeyer::SetKind::Factory:
            break;
    }
    // The factory case leaves the switch to reach this line, so the function returns on every
    // path.
    return param.setToFactoryDefault(set);
}
}  // namespace

short CFrFeatureKeyer::applyAbs(CPISetData& set) {
    return applySet(set, SetKind::Abs);
}

short CFrFeatureKeyer::applyRel(CPISetData& set) {
    return applySet(set, SetKind::Rel);
}

short CFrFeatureKeyer::applyFactoryDefault(CPISetData& set) {
    return applySet(set, SetKind::Factory);
}

// A case that handles the set returns its own result. One that breaks out reaches the console line
// and the unsupported result at the end; that is how a parameter refuses one kind of set only, as
// the opacity does a factory default. A PID with no case ends there too.
short CFrFeatureKeyer::applySet(CPISetData& set, SetKind kind) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    const bool abs = kind == SetKind::Abs;
    const bool factory = kind == SetKind::Factory;
    short result = kCPLSetSuccess;
    switch (pid) {
        case kPIDKeyerOpacity:
            if (factory)
                break;
            // The stored opacity stays as it was, and the panel is told the value was constrained.
            if (!isFiniteSet(set))
                return kCPLSetConstrained;
            result = putSet(mOpacity, set, kind);
            update();
            return result;
        case kPIDKeyerVideoKey:
            // In preset pattern mode no kind of set reaches the video key flag. The refusal is
            // returned without a console line.
            return mMode.getMode() == kKeyerModePstPttn ? static_cast<short>(kCPLSetUnsupported)
                                                        : putSet(mVideoKey, set, kind);
        case kPIDKeyerInternalTransform:
            if (!abs)
                break;
            return kCPLSetReadOnly;
        case CFrFeatureKeyerBusGrp::kPIDBackSourceSelected:
            return kCPLSetReadOnly;
        case kPIDKeyerMode: {
            if (factory) {
                CSyncLock lock(mSrcMemMutex);
                return mMode.setToFactoryDefault(set);
            }
            if (!abs)
                break;
            const auto mode = static_cast<eKeyerMode>(set.getVal(static_cast<short>(0)));
            // Checked before the lock and the resets, so a refused mode leaves mode, force shaping
            // and super add untouched.
            if (!isKeyerModeChangeOK(mode))
                return kCPLSetUnsupported;
            {
                CSyncLock lock(mSrcMemMutex);
                mMode = mode;
            }
            // A new mode starts with force shaping at 0. Super add needs force shaping at 1, so it
            // goes off in the same step.
            mForceShaping = static_cast<short>(0);
            mSuperAdd = false;
            return kCPLSetSuccess;
        }
        case kPIDKeyerForceShaping:
            result = putSet(mForceShaping, set, kind);
            // Reads the value as stored, after the parameter applied its own limits. A set that
            // takes force shaping from 1 to 2 switches super add off along with it.
            if (mForceShaping.getVal() != kShapingOff)
                mSuperAdd = false;
            return result;
        case kPIDKeyerSuperAdd:
            // With force shaping at 0 or 2, a set of super add is not looked at, not even a set to
            // off: the flag ends off and the answer is constrained.
            if (mForceShaping.getVal() == kShapingOff)
                return putSet(mSuperAdd, set, kind);
            mSuperAdd = false;
            return kCPLSetConstrained;
        case kPIDKeyerClipLo:
        case kPIDKeyerClipHi: {
            const bool low = pid == kPIDKeyerClipLo;
            if (!factory)
                return setClip(set, low, kind == SetKind::Rel);
            result = putSet(low ? mClipLo : mClipHi, set, kind);
            updateOffsetGain();
            return result;
        }
        case kPIDKeyerGain:
        case kPIDKeyerOffset:
            if (!factory && !isFiniteSet(set))
                return kCPLSetConstrained;
            if (pid == kPIDKeyerGain) {
                result = putSet(mGain, set, kind);
            } else if (kind == SetKind::Rel) {
                // An inverted key moves its offset the other way.
                CPISetData step(set);
                // With inversion on, a step of 0.1 reaches the offset as -0.1. The step is put in
                // a copy, so the caller's set keeps its value. Absolute sets are not turned round.
                const float delta = set.getVal(0.0f);
                step.setVal(mInvertOn.getBoolVal() ? -delta : delta);
                result = mOffset.setRel(step);
            } else {
                result = putSet(mOffset, set, kind);
            }
            // Gain and offset are the new values here, so the clip edges must follow them. The
            // opposite call, updateOffsetGain(), would work gain and offset out of the old edges
            // and undo the set.
            updateClipHiLo();
            return result;
        case kPIDShowKeyOn:
            return previewSet(mShowKey, set, [&] { return putSet(mShowKey, set, kind); });
        case kPIDPreviewHoldToPreviewOn:
            return previewSet(mPreviewHold, set, [&] { return putSet(mPreviewHold, set, kind); });
        case CFrFeatureKeyerBusGrp::kPIDIsXptOverride:
        case CFrFeatureKeyerBusGrp::kPIDIsBusHeld:
            // These two flags take absolute sets only, while the four sources below take all three
            // kinds.
            if (!abs)
                break;
            [[fallthrough]];
        case CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront:
        case CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack:
        case CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront:
        case CFrFeatureKeyerBusGrp::kPIDBusSourceCutBack:
            return busSet(set, abs ? &CFrFeatureKeyerBusGrp::setAbs
                               : factory ? &CFrFeatureKeyerBusGrp::setToFactory
                                         : &CFrFeatureKeyerBusGrp::setRel);
        case kPIDInternalEfxSendOn:
            if (kind == SetKind::Rel)
                break;
            // The factory state of an eDPM channel's send is on, although the parameter's own
            // default is off.
            if (factory && mIncarnation == kEDPMChannel)
                mEfxSendOn = true;
            else
                result = putSet(mEfxSendOn, set, kind);
            // Called after the store, so the send works from the new request. The lock flag below
            // is handled in the same order.
            mpEfxSend->updateTEisEnabled();
            return result;
        case kPIDInternaDPMLockOn:
            if (!abs)
                break;
            result = mDPMLockOn.setAbs(set);
            mpEfxSend->updateTEisLocked();
            return result;
        case kPIDMESplitAssign:
            // While the change is blocked the stored split is not touched, and the refusal has a
            // code of its own.
            if (mSplitAssign.isChangeBlocked())
                return CKeyerResourceAssign::kRefused;
            if (abs) {
                // qualifySplitAssign() may ignore the value, so the stored one is compared with
                // the one asked for. With the level at 0, a set to 0 or 2 is taken, and a set to 1
                // is answered as constrained.
                qualifySplitAssign(set.getVal(static_cast<unsigned short>(0)));
                return mSplitAssign.getVal() == set.getVal(static_cast<short>(0))
                           ? kCPLSetSuccess
                           : kCPLSetConstrained;
            }
            // With the split at 2 and the level at 0, a step of -2 gives 0 and is taken. A step of
            // -3 gives -1, which becomes 65535 as an unsigned short and matches neither 2 nor the
            // level, so it is dropped. Success is returned in both cases.
            qualifySplitAssign(static_cast<unsigned short>(
                factory ? mSplitAssign.getFactoryDefault()
                        : mSplitAssign.getVal() + set.getVal(static_cast<short>(0))));
            return kCPLSetSuccess;
        case kPIDMELevelAssign:
            result = putSet(mLevelAssign, set, kind);
            // The split and the key ramp follow the level first; the M/E then moves its sublevels
            // by assignments that already agree.
            updateSplitAssign();
            if (mpME)
                mpME->updateSublevelToLevelAssignments();
            return result;
        default:
            break;
    }
    switch (kind) {
        case SetKind::Abs:
            return unsupported("ERROR:Keyer.setAbs call with device ", " PID=", pid);
        case SetKind::Rel:
            return unsupported("ERROR:Unsupported Keyer.setRel call with device=", ", PID=", pid);
        case SetKind::Factory:
            break;
    }
    return unsupported("ERROR:Unsupported Keyer.setToFactoryDefault call. Device=", ", PID=", pid);
}

// ---- clip, gain and offset

// A clip edge keeps its spacing from the other: an absolute set past it is
// held at the limit; a relative one pushes the other edge along.
short CFrFeatureKeyer::setClip(CPISetData& set, bool low, bool relative) {
    if (!isFiniteSet(set))
        return kCPLSetConstrained;
    CParamSPercent& edge = low ? mClipLo : mClipHi;
    CParamSPercent& other = low ? mClipHi : mClipLo;
    // The sign gives the side: the low edge may rise as far as the high edge less the spacing, and
    // the high edge may fall as far as the low edge plus the spacing.
    const double spacing = low ? -kClipSpacing : kClipSpacing;
    // Whether a value stays on its own side of the limit.
    const auto within = [low](float value, float limit) {
        return low ? value <= limit : value >= limit;
    };
    short result = kCPLSetSuccess;
    if (!relative) {
        const float limit = clipLimit(other.getVal(), spacing);
        const float value = set.getVal(0.0f);
        if (!within(value, limit)) {
            edge = limit;
            result = kCPLSetConstrained;
        } else {
            result = edge.setAbs(set);
        }
    } else {
        // On an inverted key a relative step goes the other way, as it does for the offset.
        const float delta = mInvertOn.getBoolVal() ? -set.getVal(0.0f) : set.getVal(0.0f);
        const float next = edge.getVal() + delta;
        if (within(next, clipLimit(other.getVal(), spacing))) {
            edge = next;
        } else {
            // The other edge is moved first, one spacing beyond the wanted value. This edge is
            // then worked out from what the other one really stored, not from the wanted value, so
            // the spacing holds even if the other parameter stopped at its own limit.
            other = clipLimit(next, -spacing);
            edge = clipLimit(other.getVal(), spacing);
        }
    }
    // Done for constrained sets too, since the edge was moved to the limit.
    updateOffsetGain();
    return result;
}

void CFrFeatureKeyer::updateClipHiLo() {
    const double offset = mOffset.getVal();
    const double half = static_cast<double>(mGain.getVal()) * 0.5;
    mClipHi = static_cast<float>(offset + half);
    mClipLo = static_cast<float>(offset - half);
}

// The way back from the edges: 1 and 0.2 give a gain of 0.8 and an offset of 0.6. The sums are
// worked in double and each result is rounded once.
void CFrFeatureKeyer::updateOffsetGain() {
    const double hi = mClipHi.getVal();
    const double lo = mClipLo.getVal();
    mGain = static_cast<float>(hi - lo);
    mOffset = static_cast<float>((hi + lo) * 0.5);
}

// A calculated value that is NaN or infinite is dropped and the last stored one stays. The setters
// for offset and opacity do the same.
void CFrFeatureKeyer::hcSetKeyerGainVal(float v) {
    if (std::isfinite(v))
        mGain = v;
}

void CFrFeatureKeyer::hcSetKeyerOffsetVal(float v) {
    if (std::isfinite(v))
        mOffset = v;
}

void CFrFeatureKeyer::hcSetKeyerOpacityVal(float v) {
    if (std::isfinite(v))
        mOpacity = v;
}

// ---- key preview

template <class Apply>
short CFrFeatureKeyer::previewSet(CParamBool& flag, CPISetData& set, Apply apply) {
    // The old state must be read before the set is applied, because only a real change switches
    // the preview. The flag is then passed twice: by value as the new state, and by reference so
    // that it can be taken off and put back around the switch.
    const bool before = flag;
    const short result = apply();
    registerKeyPreviewChange(flag, before, flag, set.getControlPointID());
    return result;
}

// Previewing this key first clears every M/E's key previews of the panel,
// so one key at a time is previewed for it; the flag is off while the M/E
// switches its preview.
void CFrFeatureKeyer::registerKeyPreviewChange(bool now, bool before, CParamBool& flag,
                                               short cpid) {
    // Setting a flag that is on to on again does not restart the preview.
    if (now == before)
        return;
    if (!now) {
        if (mpME)
            mpME->deactivateKeyPreview(cpid);
        return;
    }
    if (CAgent* agent = getSysAgentPtr())
        clearPanelKeyPreviews(*agent, hcSuite(), cpid, mPhysicalME);
    flag = false;
    if (mpME)
        mpME->activateKeyPreview(mKeyer, cpid);
    flag = true;
}

// ---- incarnation, split and level

void CFrFeatureKeyer::setKeyerIncarnation(eKeyerIncarnation incarnation) {
    // Stored before applyActiveIncarnation() is called, which reads it to decide which sublevels
    // are active.
    mIncarnation = incarnation;
    mAvatar = static_cast<short>(incarnation);
    if (mpEfxSend)
        mpEfxSend->setIncarnation(incarnation);
    // Source memory that is not in use has no record, so the slots are tested one by one.
    for (auto& record : mpSrcMem->keyerStates)
        if (record)
            record->setKeyStateIncarnation(incarnation);
    applyActiveIncarnation();
    if (incarnation == kEDPMChannel) {
        // Value, default and factory default all become 2, so a later return to either default
        // still leaves a channel's split apart from its level.
        mSplitAssign.setDefault(kSplitStays);
        mSplitAssign.setFactoryDefault(kSplitStays);
        mSplitAssign.set(kSplitStays);
        // A channel's key is always cut on and shown.
        mKeyRamp.keycut(kKeyerActionOn, false, 0);
        mKeyRamp.setShowKeyOn(true);
        mShowKey = true;
    }
}

// Which of the transform and the dual keyer wipe the hardware form has: a
// full keyer and a channel both, a keyer without effects send the wipe
// only, a simple keyer (or none) neither. An inactive sublevel is not
// acquired and leaves its level, which never asks; an active one is
// acquired, and joins its level, only while the keyer is.
void CFrFeatureKeyer::applyActiveIncarnation() {
    const bool transform = mIncarnation == kFullKeyer || mIncarnation == kEDPMChannel;
    const bool wipe = transform || mIncarnation == kNoESKeyer;
    const bool acquired = mPhysicalME >= 0;
    const SuiteIDType suite = getFeatureSuiteID();
    auto mark = [acquired, suite](CEMemSublevel* sublevel, bool active) {
        // A part that should become active is left as it is while the keyer has no physical M/E;
        // physicalAcquired() comes through here again and activates it then. Switching a part
        // inactive needs no such wait.
        if (!sublevel || (!acquired && active))
            return;
        sublevel->setActiveIncarnation(active);
        if (!active)
            sublevel->unregisterFromLevel();
        else if (!sublevel->isAssoiciatedWithLevel())
            sublevel->registerToLevel(suite);
    };
    if (mpTransform)
        mark(mpTransform->getEMemObject(), transform);
    if (CDualKeyerWipeEMem* dual = mpGenerators->wipeSublevel())
        mark(dual->getEMemObject(), wipe);
}

// A simple keyer takes the range of modes from kKeyerModeFixedLinKey to kKeyerModeLumKey, and the
// other three forms take all of them. An incarnation that is none of the four is reported and
// refused.
bool CFrFeatureKeyer::isKeyerModeChangeOK(eKeyerMode mode) const {
    switch (mIncarnation) {
        case kSimpleKeyer:
            return mode >= kKeyerModeFixedLinKey && mode <= kKeyerModeLumKey;
        case kFullKeyer:
        case kEDPMChannel:
        case kNoESKeyer:
            return true;
        default:
            reportLine(kReportError,
                       "CFrFeatureKeyer::isKeyerModeChangeOK(): Unknown keyer avatar: %d\n",
                       static_cast<int>(mIncarnation));
            return false;
    }
}

bool CFrFeatureKeyer::isMEEffectRunning() const {
    // If the M/E, its boundary sublevel or a level of the right type is missing, the answer is
    // that no effect is running, and assignments may change.
    CEMemSublevel* boundary = mpME ? mpME->getPartitionBoundarySublevel() : nullptr;
    const auto* level =
        boundary ? dynamic_cast<const CEMemLevel*>(boundary->getEMemLevelPtr()) : nullptr;
    return level && (level->isEffectRunning() || level->isEffectsDissolveRunning());
}

void CFrFeatureKeyer::setEffectRunningCheck(CKeyerResourceAssign::RunningCheck running) {
    // The first two calls take copies of the check, and the last one moves it away, so it must
    // stay last.
    mSplitAssign.setRunningCheck(running);
    mSplitLayeredAssign.setRunningCheck(running);
    mLevelAssign.setRunningCheck(std::move(running));
}

// A value that is neither 2 nor the present level is dropped without a word, which keeps the split
// from naming a partition the key is not on. Callers that must answer the panel compare the stored
// value afterwards.
void CFrFeatureKeyer::qualifySplitAssign(unsigned short value) {
    if (value == kSplitStays || value == static_cast<unsigned short>(mLevelAssign.getVal()))
        mSplitAssign = static_cast<short>(value);
}

// The split follows the level as it now stands; a refused level change has
// left the level where it was, so this needs no check of its own (and an
// E-MEM recall during its own effect must not be refused).
void CFrFeatureKeyer::updateSplitAssign() {
    // When the level goes from 0 to 1, a split of 0 becomes 1 and a split of 2 stays 2. The key
    // ramp follows the level in both cases.
    if (mSplitAssign.getVal() != kSplitStays)
        mSplitAssign.set(mLevelAssign.getVal());
    followLevelWithKeyRamp();
}

// ---- the split parameters on the M/E's partition boundary

bool CFrFeatureKeyer::partitionBoundaryInterpolate(CInterpParams& p) {
    // The old values are kept so that the method can tell whether this field moved anything. It
    // returns true only if split, level, layered split and the ramp's partition all stood still.
    const short split = mSplitAssign.getVal();
    const short level = mLevelAssign.getVal();
    const short layered = mSplitLayeredAssign.getVal();
    const bool rampStood = mKeyRamp.getPartitionID() == level;
    mSplitAssign.interpolate(p);
    // The split is compared here as well as at the end, because following the level can hide a
    // move. With level 0 and split 0, a split interpolated to 1 is put back to 0 below; the final
    // comparison alone would miss it.
    const bool splitStood = mSplitAssign.getVal() == split;
    mLevelAssign.interpolate(p);
    // As updateSplitAssign, a store of the field's own.
    if (mSplitAssign.getVal() != kSplitStays)
        mSplitAssign.setOnField(mLevelAssign.getVal());
    followLevelWithKeyRamp();
    mSplitLayeredAssign.interpolate(p);
    return rampStood && splitStood && mSplitAssign.getVal() == split &&
           mLevelAssign.getVal() == level && mSplitLayeredAssign.getVal() == layered;
}

void CFrFeatureKeyer::partitionBoundaryLearnRegister(CKfLearnSubOp& op) {
    for (CKeyerResourceAssign* a : {&mSplitAssign, &mLevelAssign, &mSplitLayeredAssign})
        a->learnRegister(op);
}

void CFrFeatureKeyer::partitionBoundaryRecallRegister(const CKfCellID& cell) {
    // The level is recalled before the split is made to follow it, so a cell that holds a split of
    // 0 beside a level of 1 ends with both at 1. The layered split is not tied to the level and
    // comes last.
    mSplitAssign.recallRegister(cell);
    mLevelAssign.recallRegister(cell);
    updateSplitAssign();
    mSplitLayeredAssign.recallRegister(cell);
}

void CFrFeatureKeyer::partitionBoundaryXferRegister(const CEMemRegisterID& from,
                                                    const CEMemRegisterID& to) {
    for (CKeyerResourceAssign* a : {&mSplitAssign, &mLevelAssign, &mSplitLayeredAssign})
        a->xferRegister(from, to);
}

void CFrFeatureKeyer::partitionBoundaryUndoRegister(const CKfCellID& cell) {
    for (CKeyerResourceAssign* a : {&mSplitAssign, &mLevelAssign, &mSplitLayeredAssign})
        a->undoRegister(cell);
}

void CFrFeatureKeyer::partitionBoundaryUndoCWB() {
    for (CKeyerResourceAssign* a : {&mSplitAssign, &mLevelAssign, &mSplitLayeredAssign})
        a->undoCWB();
}

void CFrFeatureKeyer::partitionBoundaryClearWorkBuffer(eClearWorkBuffer mode) {
    mSplitAssign.clearWorkBuffer(mode);
    mLevelAssign.clearWorkBuffer(mode);
    // The clear may have moved the level, so the split and the ramp are brought back into line
    // with it.
    updateSplitAssign();
    mSplitLayeredAssign.clearWorkBuffer(mode);
}

// One "Keyer" section per keyer, tagged with its device, written only at
// the register's first keyframe: the assignments are one per register.
void CFrFeatureKeyer::doPartitionBoundaryEMemSave(XMLNode& node) {
    if (!node.getDoc().getRegisterParamInfo().isFirstKeyframe())
        return;
    char tag[16];
    // Loading builds the same hex tag from the device id; if the two differed, the section would
    // not be found.
    std::snprintf(tag, sizeof tag, "%lx", static_cast<unsigned long>(getDevice().getID()));
    SectionHeaderXML section(node, "Keyer", tag, "");
    node << section;
    if (!section.getNode().isEmpty())
        section.getNode() << mSplitAssign << mLevelAssign << mSplitLayeredAssign;
}

void CFrFeatureKeyer::doPartitionBoundaryEMemLoad(XMLNode& node) {
    if (!node.getDoc().getRegisterParamInfo().isFirstKeyframe())
        return;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%lx", static_cast<unsigned long>(getDevice().getID()));
    SectionHeaderXML section(node, "Keyer", tag);
    node >> section;
    // An older file without the section gives the register the defaults,
    // as any missing element does, not what the register held before.
    section.getNode() >> mSplitAssign >> mLevelAssign >> mSplitLayeredAssign;
}

void CFrFeatureKeyer::setSplitAssign(unsigned short partition) {
    // Only partitions 0 and 1 are taken; a higher number changes nothing.
    if (partition > 1)
        return;
    mLevelAssign = static_cast<short>(partition);
    mSplitAssign = static_cast<short>(partition);
    followLevelWithKeyRamp();
}

// The key ramp runs with the partition of the keyer's level. It follows the
// level as it stands, so a change refused while an effect runs leaves the
// ramp where the sublevel is.
void CFrFeatureKeyer::followLevelWithKeyRamp() {
    mKeyRamp.setPartitionID(mLevelAssign.getVal());
}

// The flag tells restoreSplitLevelAssignments() that there is something to put back. It is not
// cleared there, so one archive can serve several restores.
void CFrFeatureKeyer::archiveSplitLevelAssignments() {
    mArchivedLevel = levelAssignVal();
    mArchivedSplit = splitAssignVal();
    mSplitArchived = true;
}

void CFrFeatureKeyer::restoreSplitLevelAssignments() {
    if (!mSplitArchived)
        return;
    // This sets the split to the level as well, so the archived split has to be written after it.
    // An archived level of 1 with a split of 2 passes through 1 and 1 and ends as 1 and 2.
    setSplitAssign(static_cast<unsigned short>(mArchivedLevel));
    mSplitAssign = mArchivedSplit;
}

// ---- acquisition and buses

// The M/E has set the incarnation already; what the keyer's hardware has
// decides which parts take the slot: a simple keyer has neither the dual
// keyer wipe nor the transform, a keyer without effects send no transform.
void CFrFeatureKeyer::physicalAcquired(ePhysicalMEId slot) {
    // The slot is stored first and the count is moved after it with release order, so a reader
    // that loads the new count with acquire order also sees the slot.
    mPhysicalME = static_cast<int>(slot);
    if (mpResizerMoves)
        mpResizerMoves->fetch_add(1, std::memory_order_release);
    CAgent* agent = getSysAgentPtr();
    // Without an agent the bus group is given no suite profile but still takes the slot.
    mBusGrp.physicalAcquired(slot, agent ? agent->getSuiteProfile(getFeatureSuiteID()) : nullptr);
    if (mpEMem)
        mpEMem->sublevel().suiteAssign(getFeatureSuiteID());
    mpColour->chromaKeyer().physicalAcquired(slot);
    mpEfxSend->physicalAcquired(slot);
    // The incarnation may have changed since the keyer was last acquired. The branches that do not
    // acquire a part therefore release it, so that nothing stays held from a fuller form.
    const bool full = mIncarnation == kFullKeyer || mIncarnation == kEDPMChannel;
    if (full || mIncarnation == kNoESKeyer)
        mpGenerators->physicalAcquired();
    else
        mpGenerators->physicalReleased();
    if (mpResizerEMem)
        mpResizerEMem->physicalAcquired(slot);
    if (mpTransform) {
        if (full)
            mpTransform->physicalAcquired(slot);
        else
            mpTransform->physicalReleased();
    }
    BusLinksAssign();
    // Comes after the slot is stored, because a sublevel is made active only while the keyer has a
    // slot. The update() at the end needs the slot as well: with it, the bus no longer counts as
    // asynchronized.
    applyActiveIncarnation();
    registerResizerPayload(slot);
    update();
}

void CFrFeatureKeyer::registerResizerPayload(ePhysicalMEId slot) {
    if (!mpResizer)
        return;
    CResizerPayload payload;
    payload.mPhysMEId = slot;
    // Bus ids start one above the keyer ids: a keyer id of 0 gives bus 1.
    payload.mBusId = static_cast<eMEBusIDType>(1 + static_cast<int>(getKeyerID()));
    payload.mpTransInfo = mpResizer->getResizerTransformInfo();
    payload.mResizerKind = CResizerPayload::kKeyer;
    payload.mKeyerId = static_cast<int>(getKeyerID());
    payload.mpFrills = mpResizer->getResizerFrills();
    if (!CResizerMgr::getInstance().registerResizerPayload(&payload))
        reportLine(kReportError,
                   "ERROR: Failed to register Resizer Payload for Keyer %d on ME %d\n",
                   static_cast<int>(getKeyerID()), static_cast<int>(slot));
}

void CFrFeatureKeyer::frontBackUpdate(bool backVisible) {
    // The field task's read of the current cut against a panel set.
    CSyncLock lock(mSrcMemMutex);
    // Works out which cut is about to be on show from the side passed in, before the bus group's
    // own flag is moved. A key store page in use overrides both sides.
    const unsigned short next = mKeyStore.isCutPageInUse() ? getCurrentCutID()
                                : backVisible            ? mBusGrp.getBackCutSourceID()
                                                         : mBusGrp.getFrontCutSourceID();
    if (mBusGrp.isBackVisible() != backVisible)
        mBusGrp.setBackVisible(backVisible);
    // The check is run only when the cut really changes, since this is called from the field task.
    if (next != mCurrentCut)
        checkSrcMemChanges();
}

void CFrFeatureKeyer::countTEMoves(std::atomic<uint32_t>* count) {
    // After this call, moves of the effects send's field mark and of the transform's options are
    // gathered in one count.
    mpEfxSend->getEffectsSend().fieldMark().alsoCount(count);
    if (mpTransform)
        mpTransform->countOptionMoves(count);
    // The TE-enabled flag moves the count only through the transform's
    // enabled mark.
    const bool enabledCounted =
        mpTransform && mInternalTransform.changeMark() == mpTransform->enabledMark();
    // The count is remembered only when the TE-enabled flag moves it already. Otherwise the
    // pointer is null, which shows that the count does not cover the flag.
    mpSendMoves = enabledCounted ? count : nullptr;
}

void CFrFeatureKeyer::countTEWalk(std::atomic<uint32_t>* count) {
    mpEfxSend->getEffectsSend().fieldMark().alsoCountWalk(count);
    // Without a transform there are no further marks, so only the send's mark is joined to the
    // walk's count.
    if (!mpTransform)
        return;
    mpTransform->countFieldWalk(count);
    // The force mask's opacity reaches the record through the owner's
    // count, moved by the generators' reading mark.
    const bool counted = mOwnerMarksWired && mpTransform->ownerCounted();
    if (counted)
        mpGenerators->countForceMaskOpacityWalk(count);
    // The transform is told whether the owner's marks really reach the count, since its record
    // also depends on the level and the force mask's opacity.
    mpTransform->ownerCountWalked(counted);
}

// Fills slot 1 of the table whose address the constructor gave to the reading mark, so the mark
// need not be wired again. The mask is 4 + 8 = 12; a change of mode alone leaves this count where
// it is.
void CFrFeatureKeyer::countKeyMixMoves(std::atomic<uint32_t>* count) {
    // Of the reading mark's values only the opacity and the partition.
    mReadingValueCounts[1] = {count, (uint64_t{1} << kOpacityValue) | (uint64_t{1} << kSplitValue)};
    if (mpTransform)
        mpTransform->countLightingMoves(count);
}

void CFrFeatureKeyer::resizerFeatureFieldCalc() {
    // A keyer without a physical M/E has no resizer slot to drive, so its values are not written.
    if (mpResizer && mPhysicalME >= 0)
        mpResizer->writeValsToFrills();
}

bool CFrFeatureKeyer::countResizerMoves(std::atomic<uint32_t>* count) {
    // Remembered even without a resizer, because physicalAcquired() and physicalReleased() move
    // this count themselves.
    mpResizerMoves = count;
    if (!mpResizer)
        return true;
    mpResizer->countMoves(count);
    // False tells the caller that a change of the level assignment does not reach the count, so it
    // cannot rely on the count alone. A keyer without a resizer answers true, as there is nothing
    // more to follow.
    if (!mOwnerMarksWired)
        return false;
    // The level's mark now moves the shared count, which the resizer's
    // record follows in place of its own.
    mpTransform->ownerMark()->alsoCount(count);
    mpResizer->followOwnerCount(count);
    return true;
}

// The send first, so its DPM goes back by the rules it was taken under.
// Releasing a part the incarnation never acquired changes nothing. The
// transform engine's registration goes on the next field, on the field
// task that keeps it.
void CFrFeatureKeyer::physicalReleased() {
    mpEfxSend->physicalReleased();
    mBusGrp.physicalReleased();
    if (mpEMem)
        mpEMem->sublevel().suiteRelease(getFeatureSuiteID());
    mpColour->chromaKeyer().physicalReleased();
    if (mpTransform)
        mpTransform->physicalReleased();
    mpGenerators->physicalReleased();
    BusLinksRelease();
    // The slot is cleared before the resizer manager is told which one to drop, so its number is
    // kept in a local.
    const int slot = mPhysicalME;
    mPhysicalME = -1;
    if (mpResizerMoves)
        mpResizerMoves->fetch_add(1, std::memory_order_release);
    if (mpResizer) {
        // The M/E goes to another suite: its resizer slot must not keep
        // driving it from here.
        mpResizer->physicalReleased();
        CResizerMgr::getInstance().unregisterResizerPayload(static_cast<ePhysicalMEId>(slot),
                                                            CResizerPayload::kKeyer,
                                                            static_cast<int>(getKeyerID()));
    }
    if (mpResizerEMem)
        mpResizerEMem->physicalReleased();
    // With the slot gone, this marks the bus as asynchronized.
    update();
}

// As master: the change first, then every slave not yet reached takes it.
short CFrFeatureKeyer::masterSourceChange(CPISetData& set, bool front) {
    const short result = mBusGrp.PerformSourceChange(set);
    // A refused change goes no further, so slaves follow only what the master really took. An
    // inhibited master still changes its own source.
    if (result != kCPLSetSuccess || isInhibitingAllBusLinks())
        return result;
    const unsigned short source = set.getVal(static_cast<unsigned short>(0));
    // The walk remembers which buses it has reached, so links that lead round in a ring come to an
    // end.
    CLinkWalk walk(this);
    forEachSlave(walk, 0, [&](CLinkableBus& slave) {
        // A direct change on the master overrides sources that a slave got from E-MEM. The slave's
        // mark would make it refuse, so it is cleared first.
        slave.setEMemSourceSelection(false);
        if (front)
            slave.followFront(source, walk, 1);
        else
            slave.followBack(source, walk, 1);
    });
    return result;
}

short CFrFeatureKeyer::changeSourceFront(CPISetData& set) {
    return masterSourceChange(set, true);
}

short CFrFeatureKeyer::changeSourceBack(CPISetData& set) {
    return masterSourceChange(set, false);
}

// As slave: the fill takes the table's source for the master's, the cut
// the same when the fill took it, and the keyer's own slaves follow on.
void CFrFeatureKeyer::followSide(unsigned short masterSource, bool front, CLinkWalk& walk,
                                 int depth) {
    // A result of 0 means that the substitution table has no source for the master's one, and the
    // slave then keeps its own.
    const unsigned short linked = getLinkedSourceId(masterSource);
    const bool emem = front ? isEMemSetSourceFrontSelection() : isEMemSetSourceBackSelection();
    // All of this must hold: the link is enabled and assigned, a table is chosen and has an entry,
    // this side's source did not just come from E-MEM, and the bus is either not held or its hold
    // does not stop the links.
    const bool follows = isLinkEnabled() && areBusLinksAssigned() &&
                         getSubstitutionTable() != CBusLinkingIF::kNoTable && linked != 0 &&
                         !emem && (!mBusGrp.isBusHeld() || !isBusHoldInhibitingAllBusLinks());
    if (follows) {
        CPISetData set(static_cast<PIDType>(front ? CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront
                                                  : CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack),
                       getDevice().getID(), kCpl2Absolute, false);
        set.setVal(linked);
        // Marked as field accurate because it is applied here and now and must not wait for
        // another field boundary.
        set.setFieldAccurate(true);
        short result;
        {
            CSyncLock lock(mSrcMemMutex);
            result = mBusGrp.PerformSourceChange(set);
            if (result == kCPLSetSuccess) {
                set.setPID(static_cast<short>(front ? CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront
                                                    : CFrFeatureKeyerBusGrp::kPIDBusSourceCutBack));
                // The same set serves the cut, with only the PID changed. Its result is not looked
                // at: the fill decides whether the keyer's own slaves follow.
                mBusGrp.PerformSourceChange(set);
            }
        }
        if (result == kCPLSetSuccess) {
            updateKeyerStateForBusLinkingSlave();
            // The next slaves are given this keyer's substituted source, not the first master's. A
            // master's 5 that becomes 9 here goes on as 9, one level deeper.
            forEachSlave(walk, depth, [&](CLinkableBus& slave) {
                slave.setEMemSourceSelection(false);
                if (front)
                    slave.followFront(linked, walk, depth + 1);
                else
                    slave.followBack(linked, walk, depth + 1);
            });
        }
    }
    // The E-MEM mark protects a recalled source from one following only. It is cleared even when
    // the keyer did not follow, so the next change on the master is taken.
    if (front)
        setEMemSourceFrontSelection(false);
    else
        setEMemSourceBackSelection(false);
}

void CFrFeatureKeyer::followFront(unsigned short masterSource, CLinkWalk& walk, int depth) {
    followSide(masterSource, true, walk, depth);
}

void CFrFeatureKeyer::followBack(unsigned short masterSource, CLinkWalk& walk, int depth) {
    followSide(masterSource, false, walk, depth);
}

void CFrFeatureKeyer::passToLinkedBuses(unsigned short source, bool front) {
    if (isInhibitingAllBusLinks() || getSubstitutionTable() == CBusLinkingIF::kNoTable)
        return;
    CLinkWalk walk(this);
    // Unlike masterSourceChange(), this leaves the slaves' E-MEM marks alone, so a slave whose own
    // register brought it a source keeps that source.
    forEachSlave(walk, 0, [&](CLinkableBus& slave) {
        if (front)
            slave.followFront(source, walk, 1);
        else
            slave.followBack(source, walk, 1);
    });
}

void CFrFeatureKeyer::changeSourceFrontForLinkedBuses(const unsigned short& source) {
    passToLinkedBuses(source, true);
}

void CFrFeatureKeyer::changeSourceBackForLinkedBuses(const unsigned short& source) {
    passToLinkedBuses(source, false);
}

void CFrFeatureKeyer::changeSourceFrontAndBackForLinkedBuses(const unsigned short& front,
                                                             const unsigned short& back) {
    // This keyer is marked as having its sources from E-MEM before they are passed on. Front and
    // back are two separate walks, so a slave can be reached once for each side.
    setEMemSourceSelection(true);
    passToLinkedBuses(front, true);
    passToLinkedBuses(back, false);
}

void CFrFeatureKeyer::BusLinksAssign() {
    setBusLinksAssigned(true);
    const unsigned short busId = CBusLinkingHelper::getKeyerBusId(mME, static_cast<unsigned short>(mKeyer));
    // The keyer stays marked as assigned even without a bus id, but it is not entered as a
    // linkable bus.
    if (busId == CBusLinkingIF::kNoBus)
        return;
    setLogicalBusId(busId);
    if (CBusLinkingIF* linking = getBusLinking())
        linking->setLinkableBus(busId, this);
}

void CFrFeatureKeyer::BusLinksRelease() {
    // The flag goes off first: followSide() tests it, so the keyer follows no master while it is
    // being taken out.
    setBusLinksAssigned(false);
    if (CBusLinkingIF* linking = getBusLinking())
        linking->nullifyLinkableBus(this);
    setLogicalBusId(CBusLinkingIF::kNoBus);
}

// A stored page has a source number of its own, the base plus the select, so a page can have
// source memory apart from the bus source it was grabbed from. Page select 4 gives the base plus
// 4.
unsigned short CFrFeatureKeyer::getCurrentFillID() const {
    return mKeyStore.isFillPageInUse()
               ? static_cast<unsigned short>(kKeyStoreSourceBase + mKeyStore.hcKeyStoreSelectFill())
               : mBusGrp.hcGetNearFillSourceID();
}

// These are hints to the processor and change no value. The being-shaped flag is asked for as a
// line to be written, the others as lines to be read.
void CFrFeatureKeyer::prefetchFieldReading() const {
    __builtin_prefetch(mShowKey.valueAddress());
    prefetchForWrite(mBeingShaped.valueAddress());
    __builtin_prefetch(&mpSendMoves);
    mKeyStore.prefetchFieldReading();
}

unsigned short CFrFeatureKeyer::getCurrentCutID() const {
    return mKeyStore.isCutPageInUse()
               ? static_cast<unsigned short>(kKeyStoreSourceBase + mKeyStore.hcKeyStoreSelectCut())
               : mBusGrp.hcGetNearCutSourceID();
}

// Either hold is enough: the keyer's own source hold or a held bus. The key store asks this before
// its selects follow E-MEM.
bool CFrFeatureKeyer::isSourceChangeNotHeld() const {
    return !mSourceHold.getBoolVal() && !mBusGrp.isBusHeld();
}

bool CFrFeatureKeyer::hcAutoSetupCursorOn() const {
    return mpColour->chromaKeyer().hcAutoSetupCursorOnVal();
}

void CFrFeatureKeyer::update() {
    // The bus counts as uncalibrated when the video processor or the corrector is on, or when the
    // source itself carries a video adjustment.
    mIsBusUncalibrated =
        mProcessingOn.isOn(mpColour->videoProc(), mpColour->rgbCorrector()) ||
        CFrFeatureBus::isAdjustOn(mBusGrp.getSourceVideoAdjust());
    // The frame carries no asynchronous video: an acquired keyer's bus is
    // in time.
    mIsBusAsynchronized = mPhysicalME < 0;
}

// ---- files and messages

// The keyer's section of a source-memory file.
void CFrFeatureKeyer::doSave(XMLNode& node) {
    doKeyerSourceMemSave(node);
}

void CFrFeatureKeyer::doLoad(XMLNode& node) {
    doKeyerSourceMemLoad(node);
}

namespace {

// The copy/swap request's words as the keyer reads them.
uint16_t wipeGenCopyType(uint16_t options) {
    // The options word holds the copy type in 0x70 and the destination generator in 0x0F: options
    // of 0x19 give copy type 16 and generator 9.
    return options & 0x70;
}
uint16_t destinationWipeGenerator(uint16_t options) {
    return options & 0x0F;
}
uint16_t wipeType(uint16_t info) {
    // The info word holds the kind of wipe in its lowest three bits and the action in bits 4 to 7.
    // The generator flags below lie above both, in bits 8, 9 and 14, so one word can carry them
    // all.
    return info & 0x07;
}
uint16_t wipeAction(uint16_t info) {
    return info & 0xF0;
}
uint16_t matteType(uint16_t info) {
    return info & 0xF0;
}

// Together with the transform and resizer bits further down, these are the groups an operator can
// choose for a keyer copy. An M/E copy does not look at them.
constexpr uint16_t kOptionPatterns = 0x1;
constexpr uint16_t kOptionMattes = 0x2;
constexpr uint16_t kWipeWithMatte = 0x80;
constexpr uint16_t kWipeFlagBox = 0x100;
constexpr uint16_t kWipeFlagSimple1 = 0x200;
constexpr uint16_t kWipeFlagSimple2 = 0x4000;
constexpr uint16_t kMatteWithWash = 0x1;

// These names go into the copy record and are read back by keyTypeOf(), so the two must change
// together.
const char* keyTypeName(eKeyerIncarnation incarnation) {
    switch (incarnation) {
        case kSimpleKeyer:
            return "SimpleKeyer";
        case kEDPMChannel:
            return "EDPMChannel";
        case kNoESKeyer:
            return "NoESKeyer";
        default:
            return "FullKeyer";
    }
}

eKeyerIncarnation keyTypeOf(const std::string& name) {
    if (name == "SimpleKeyer")
        return kSimpleKeyer;
    if (name == "NoESKeyer")
        return kNoESKeyer;
    if (name == "EDPMChannel")
        return kEDPMChannel;
    // An unknown name reads as a full keyer, which is also the default for a record without a key
    // type.
    return kFullKeyer;
}

}  // namespace

// The generators a wipe copy reaches: an action of 128 or 144 names them by
// its copy type and destination generator.
uint16_t CFrFeatureKeyer::translateCopySwapWipeGen(uint16_t info, uint16_t options) {
    // Info 0x90 with options 0x19 has action 144, copy type 16 and generator 9, and gives the
    // second simple wipe. A translated word has no low bits set, so forWipeCopy() then reaches no
    // mask and no preset pattern. Other actions and copy types pass through unchanged.
    const uint16_t action = wipeAction(info);
    if (action != 128 && action != 144)
        return info;
    switch (wipeGenCopyType(options)) {
        case 32:
            return kWipeFlagSimple1 | kWipeFlagSimple2;
        case 16:
            return destinationWipeGenerator(options) == 9 ? kWipeFlagSimple2 : kWipeFlagSimple1;
        default:
            return info;
    }
}

template <class Record>
void CFrFeatureKeyer::forWipeCopy(uint16_t flags, uint16_t options, Record&& record) {
    // Save, load and recall all come through here with their own callback, so the same request
    // names the same blocks each time. The callback's parameter type differs, which is why it is a
    // template.
    CKeyerGenerators& g = *mpGenerators;
    if (options & kWipeWithMatte)
        record(g.matte(1), "Mattes", "Matte");
    if (flags & kWipeFlagBox)
        record(g.box(), "WipeGen", "1");
    if (flags & kWipeFlagSimple1)
        record(g.simpleWipe(0), "WipeGen", "1");
    if (flags & kWipeFlagSimple2)
        record(g.simpleWipe(1), "WipeGen", wipeGenCopyType(options) == 32 ? "2" : "1");
    // The low three bits can name one more block beside the generators above; 0 and unlisted
    // values name none.
    switch (wipeType(flags)) {
        case 2:
            record(g.inhibitMask(), "WipeObj", "Wipe");
            break;
        case 3:
            record(g.forceMask(), "WipeObj", "Wipe");
            break;
        case 1:
            record(g.presetPattern(), "WipeObj", "Wipe");
            break;
        default:
            break;
    }
}

template <class Record>
void CFrFeatureKeyer::forMatteCopy(uint16_t info, uint16_t options, Record&& record) {
    CKeyerGenerators& g = *mpGenerators;
    const uint16_t type = matteType(info);
    // A type of 48 means the pattern matte and 64 the fill matte; anything else copies nothing.
    // Info 0x30 gives 48, so matte 1 is recorded, and wash 1 with it when the option's lowest bit
    // is set.
    if (type != 48 && type != 64)
        return;
    record(g.matte(type == 48 ? 1 : 0), "MattesBaseObj", "Mattes");
    if (options & kMatteWithWash)
        record(g.wash(type == 48 ? 1 : 0), "WashGenBaseObj", "WashGen");
}

// True for the four actions that carry a whole key's settings. Wipe, matte and source-memory
// requests give false and are handled apart.
bool CFrFeatureKeyer::isKeySettingsCopy(uint16_t action) {
    return action == kKeyerCopySwapSave || action == kKeyerCopySwapLoad ||
           action == kMECopySwapSave || action == kMECopySwapLoad;
}

namespace {

// A part that writes its settings straight into a node, given a section of
// its own in the keyer's copy/swap record.
class CKeyerCopySwapSection : public CCopySwapSaveLoadIF {
public:
    CKeyerCopySwapSection(const char* section, std::function<void(XMLNode&)> save,
                          std::function<void(XMLNode&)> load)
        : mOps(section, "1"), mSave(std::move(save)), mLoad(std::move(load)) {
        // The file information is a member, so it lives as long as the section that refers to it.
        setCopySwapFileOpsInfo(mOps);
    }
    void doCopySwapSave(XMLNode& node) override { mSave(node); }
    void doCopySwapLoad(XMLNode& node) override { mLoad(node); }

private:
    CFeatureFileOps mOps;
    std::function<void(XMLNode&)> mSave;
    std::function<void(XMLNode&)> mLoad;
};

constexpr uint16_t kOptionTransform = 0x4;
constexpr uint16_t kOptionResizer = 0x8;

}  // namespace

void CFrFeatureKeyer::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    const uint16_t action = mCopySwap.servedAction();
    // Every kind of copy starts with the key type.
    SimpleStringXML type(node, keyTypeName(mIncarnation), "Key_Type");
    node << type;
    if (action == kWipeCopySwapSave) {
        // On saving, the flags are used as the request gives them; load and recall translate them
        // first, because they deal with the destination.
        forWipeCopy(request.getSide(), request.getKind(),
                    [&](CCopySwapSaveLoadIF& block, const char* section, const char* tag) {
                        CopySwap r(block, section, tag, request);
                        node << r;
                    });
        return;
    }
    if (action == kMatteCopySwapSave) {
        forMatteCopy(request.getSide(), request.getKind(),
                     [&](CCopySwapSaveLoadIF& block, const char* section, const char* tag) {
                         CopySwap r(block, section, tag, request);
                         node << r;
                     });
        return;
    }
    // A source-memory request carries the key type alone.
    if (!isKeySettingsCopy(action))
        return;
    // The sources on the bus at this moment decide which source memory goes into the record.
    doCopySwapKeyerSave(node, action == kMECopySwapSave);
    doCopySwapSrcMemSave(node, mCurrentCut, mCurrentFill);
}

void CFrFeatureKeyer::doCopySwapKeyerSave(XMLNode& node, bool meCopy) {
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    auto section = [&](CCopySwapSaveLoadIF& part, const char* tag) {
        CopySwap r(part, tag, request);
        node << r;
    };
    // The same list stands in doCopySwapKeyerLoad(); a parameter added to one has to be added to
    // the other, or it is lost in the copy.
    CRegParamFileIF* first[] = {&mSourceHold,    &mMatteFillOn,  &mOpacity,  &mVideoKey,
                                &mInvertOn,      &mShapingMode,  &mForceShaping, &mSuperAdd,
                                &mSLinearShapingOn, &mGain,      &mOffset};
    for (CRegParamFileIF* p : first)
        writeRegParamElement(node, CRegParamState::kElementName, *p, true);
    // The bus group writes straight into a node, so it is wrapped to look like a copy/swap part.
    // The load half is empty because this object is used for saving only.
    CKeyerCopySwapSection bus(
        "KeyerBusGrp", [this](XMLNode& n) { mBusGrp.doCopySwapSave(n); }, [](XMLNode&) {});
    section(bus, "CurrentBus");
    section(mKeyerPathGroup, "KeyerPathGroup");
    section(mSetupPathGroup, "KeyerSetupPathGroup");
    section(mOpacityPathGroup, "KeyerOpacityPathGroup");
    CKeyerCopySwapSection ramp(
        CKeyRamp::kSection, [this](XMLNode& n) { mKeyRamp.doCopySwapSave(n); },
        [](XMLNode&) {});
    section(ramp, "KeyRamp");
    if (mpResizer)
        section(*mpResizer, "Resizer");
    // A keyer copied by itself carries no partition assignments, so the destination stays on its
    // own level.
    if (meCopy) {
        writeRegParamElement(node, CKeyerResourceAssign::kElementName, mSplitAssign, true);
        node << mLevelAssign << mSplitLayeredAssign;
    }
    mpGenerators->doCopySwapSave(node, request, false);
    section(mpColour->rgbCorrector(), "RGBColorCorrector");
    writeRegParamElement(node, CRegParamState::kElementName, mEfxSendOn, true);
    writeRegParamElement(node, CRegParamState::kElementName, mMode, true);
    section(mpColour->videoProc(), "VideoProc");
    // A simple keyer's record ends here. The effects send request, the mode and the resizer are
    // written above this point, so they are there for every form that has them.
    if (mIncarnation == kSimpleKeyer)
        return;
    for (CRegParamFileIF* p : {static_cast<CRegParamFileIF*>(&mFrgdBkgdMode),
                               static_cast<CRegParamFileIF*>(&mKeySize),
                               static_cast<CRegParamFileIF*>(&mHorzPosition)})
        writeRegParamElement(node, CRegParamState::kElementName, *p, true);
    CKeyerGenerators& g = *mpGenerators;
    section(mpEfxSend->getEffectsSend(), "EfxSend");
    section(g.borderline(), "Borderline");
    section(mpColour->chromaKeyer(), "ChromaKeyer");
    section(g.box(), "BoxGen");
    section(g.forceMask(), "ForceMask");
    section(g.inhibitMask(), "InhibitMask");
    section(g.presetPattern(), "PresetPattern");
    section(g.simpleWipe(0), "SimpleWipeGen");
    section(g.simpleWipe(1), "SimpleWipeGen2");
    if (mpTransform)
        section(*mpTransform, "TEKeyer");
}

void CFrFeatureKeyer::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    const uint16_t action = mCopySwap.servedAction();
    // The recall comes later, when the request has been served, so the action is kept until then.
    mCopySwapLoadedAction = action;
    if (action == kWipeCopySwapLoad) {
        if (mIncarnation == kSimpleKeyer)
            return;
        forWipeCopy(translateCopySwapWipeGen(request.getSide(), request.getKind()),
                    request.getKind(),
                    [&](CCopySwapSaveLoadIF& block, const char* section, const char* tag) {
                        CopySwap r(block, section, tag, request);
                        node >> r;
                    });
        return;
    }
    if (action == kMatteCopySwapLoad) {
        forMatteCopy(request.getSide(), request.getKind(),
                     [&](CCopySwapSaveLoadIF& block, const char* section, const char* tag) {
                         CopySwap r(block, section, tag, request);
                         node >> r;
                     });
        return;
    }
    if (!isKeySettingsCopy(action))
        return;
    mCopySwapMode = mCopySwap.servedMode();
    doCopySwapKeyerLoad(node, action);
    // A copy or swap remembers its sources, so that its undo reloads the
    // memory of the same ones whatever is on the bus by then.
    unsigned short cut = mCurrentCut;
    unsigned short fill = mCurrentFill;
    // A copy made with cut 12 and fill 13 on the bus keeps those two numbers. If the bus has moved
    // on to 20 and 21 by the time of the undo, the memory of 12 and 13 is still the one reloaded.
    if (mCopySwapMode == CopySwapInfo::kActionCopy || mCopySwapMode == CopySwapInfo::kActionSwap) {
        mCopySwapCutID = cut;
        mCopySwapFillID = fill;
    } else if (mCopySwapMode == CopySwapInfo::kActionUndo) {
        cut = mCopySwapCutID;
        fill = mCopySwapFillID;
    }
    // Source memory is loaded only if both sources are in the listed range; 0 or a number beyond
    // the list leaves it alone.
    if (cut >= 1 && cut <= kLastListedSource && fill >= 1 && fill <= kLastListedSource)
        doCopySwapSrcMemLoad(node, cut, fill);
}

void CFrFeatureKeyer::doCopySwapKeyerLoad(XMLNode& node, uint16_t action) {
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    auto section = [&](CCopySwapSaveLoadIF& part, const char* tag) {
        CopySwap r(part, tag, request);
        node >> r;
    };
    // A record without a key type is taken as a full keyer's.
    SimpleStringXML type(node, "FullKeyer", "Key_Type");
    node >> type;
    const eKeyerIncarnation source = keyTypeOf(type.mValue);
    CRegParamFileIF* first[] = {&mSourceHold,    &mMatteFillOn,  &mOpacity,  &mVideoKey,
                                &mInvertOn,      &mShapingMode,  &mForceShaping, &mSuperAdd,
                                &mSLinearShapingOn, &mGain,      &mOffset};
    for (CRegParamFileIF* p : first)
        readRegParamElement(node, CRegParamState::kElementName, *p);
    CKeyerCopySwapSection bus(
        "KeyerBusGrp", [](XMLNode&) {}, [this](XMLNode& n) { mBusGrp.doCopySwapLoad(n); });
    section(bus, "CurrentBus");
    section(mKeyerPathGroup, "KeyerPathGroup");
    section(mSetupPathGroup, "KeyerSetupPathGroup");
    section(mOpacityPathGroup, "KeyerOpacityPathGroup");
    const bool keyerCopy = action == kKeyerCopySwapLoad;
    // The ramp is told whether a single keyer or a whole M/E is being copied, and decides by that
    // what to take.
    CKeyerCopySwapSection ramp(
        CKeyRamp::kSection, [](XMLNode&) {},
        [this, keyerCopy](XMLNode& n) { mKeyRamp.doCopySwapLoad(n, keyerCopy); });
    section(ramp, "KeyRamp");
    if (action == kMECopySwapLoad)
        node >> mSplitAssign >> mLevelAssign >> mSplitLayeredAssign;
    // A keyer copy takes the groups the operator chose; an M/E copy all.
    auto applies = [&](uint16_t bit) { return !keyerCopy || (request.getKind() & bit) != 0; };
    // Both ends must have the fuller parts: a simple keyer's record does not contain them, and a
    // simple keyer has no place for them.
    const bool fullParts = mIncarnation != kSimpleKeyer && source != kSimpleKeyer;
    mpGenerators->doCopySwapLoad(node, request, fullParts, applies(kOptionMattes),
                                 applies(kOptionPatterns));
    section(mpColour->rgbCorrector(), "RGBColorCorrector");
    readRegParamElement(node, CRegParamState::kElementName, mEfxSendOn);
    // Cleared before the early return below, so the recall acts only on what this load brought and
    // not on an earlier copy.
    mCopySwapSendLoaded = false;
    mCopySwapTransformLoaded = false;
    mCopySwapResizerLoaded = false;
    section(mpColour->videoProc(), "VideoProc");
    // From a simple keyer only the mode comes of the full keyer's parts. A
    // simple keyer takes no chroma or preset-pattern mode: its copy cell
    // starts at its own mode and takes the copied one only when allowed.
    if (mIncarnation == kSimpleKeyer && source != kSimpleKeyer) {
        // Puts the keyer's own mode in the copy cell first. readSimpleKeyerMode() may then leave
        // it there, and the recall finds an allowed mode.
        readRegParamValue(node, CRegParamState::kElementName, mMode,
                          std::to_string(static_cast<int>(mMode.getMode())));
        readSimpleKeyerMode(node);
    } else {
        readRegParamElement(node, CRegParamState::kElementName, mMode);
    }
    if (!fullParts)
        return;
    for (CRegParamFileIF* p : {static_cast<CRegParamFileIF*>(&mFrgdBkgdMode),
                               static_cast<CRegParamFileIF*>(&mKeySize),
                               static_cast<CRegParamFileIF*>(&mHorzPosition)})
        readRegParamElement(node, CRegParamState::kElementName, *p);
    // The effects send goes only from a full keyer to a full keyer.
    mCopySwapSendLoaded = source == kFullKeyer && mIncarnation == kFullKeyer;
    if (mCopySwapSendLoaded)
        section(mpEfxSend->getEffectsSend(), "EfxSend");
    section(mpColour->chromaKeyer(), "ChromaKeyer");
    // The part must exist and the operator must have chosen its group. The flag is kept for the
    // recall, which must not bring back a transform that was not loaded.
    mCopySwapTransformLoaded = mpTransform && applies(kOptionTransform);
    if (mCopySwapTransformLoaded)
        section(*mpTransform, "TEKeyer");
    mCopySwapResizerLoaded = mpResizer && applies(kOptionResizer);
    if (mCopySwapResizerLoaded)
        section(*mpResizer, "Resizer");
}

// What a copy or swap loaded becomes current, by its kind.
void CFrFeatureKeyer::doCopySwapRecall(const CKfCellID& cell) {
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    // Taken and cleared at once, so one load is recalled once; a second recall finds 0 and does
    // nothing.
    const uint16_t action = mCopySwapLoadedAction;
    mCopySwapLoadedAction = 0;
    if (action == kWipeCopySwapLoad) {
        if (mIncarnation == kSimpleKeyer)
            return;
        forWipeCopy(translateCopySwapWipeGen(request.getSide(), request.getKind()),
                    request.getKind(),
                    [&](CEMemRegOpsIF& block, const char*, const char*) { block.recallRegister(cell); });
        return;
    }
    if (action == kMatteCopySwapLoad) {
        forMatteCopy(request.getSide(), request.getKind(),
                     [&](CEMemRegOpsIF& block, const char*, const char*) { block.recallRegister(cell); });
        return;
    }
    if (!isKeySettingsCopy(action))
        return;
    // A copy is no step of a running effect: the keyer's level stops it.
    if (mpEMem)
        if (auto* level = dynamic_cast<CEMemLevel*>(mpEMem->sublevel().getEMemLevelPtr()))
            level->abortEffectsRun();
    recallRegister(cell);
    // Read before the assignments are recalled, so that a move to the other level can be seen
    // afterwards.
    const short levelBefore = mLevelAssign.getVal();
    if (action == kMECopySwapLoad)
        for (CKeyerResourceAssign* a : resourceAssigns())
            a->recallRegister(cell);
    // A keyer moved to the other level: the M/E re-assigns its sublevels on
    // the field, as it does for a recalled partition boundary.
    if (mpME && mLevelAssign.getVal() != levelBefore)
        mpME->levelAssignmentsChangedOnField();
    if (mCopySwapSendLoaded)
        mpEfxSend->getEffectsSend().recallRegister(cell);
    if (mCopySwapTransformLoaded)
        mpTransform->doCopySwapRecall();
    if (mCopySwapResizerLoaded)
        mpResizer->doCopySwapRecall();
    // The three flags have served and must not act again on a later recall.
    mCopySwapSendLoaded = false;
    mCopySwapTransformLoaded = false;
    mCopySwapResizerLoaded = false;
    // The recalled level may differ from the split beside it, so the two are brought together
    // before the bus flags are refreshed.
    updateSplitAssign();
    update();
}

bool CFrFeatureKeyer::isEventEnjoyable(EIDType eid) {
    // Events of the transition object are accepted on its own word, and only if one is attached.
    return eid == CFrFeatureRGBColorCorrector::kEventSetDefault || eid == kEventClearWorkBuffer ||
           eid == kEventDelegate || eid == kEventLearn ||
           (mpTransitionEvents && mpTransitionEvents->isEventEnjoyable(eid));
}

void CFrFeatureKeyer::enjoyEvent(CpiEventData& event) {
    const auto eid = static_cast<EIDType>(event.getEid());
    switch (eid) {
        case kEventClearWorkBuffer: {
            const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
            // The mode is the event's first byte, so an event without data is reported and leaves
            // the work buffer alone.
            if (data == nullptr || event.getExtraDataSize() < 1) {
                reportLine(kReportError, "Keyer: Invalid data pointer from CpiEventData!\n");
                return;
            }
            const auto mode = static_cast<eClearWorkBuffer>(data[0]);
            // Each group of modes goes to the part that owns it. A known mode that concerns none
            // of the keyer's parts passes without a message; only a mode outside the known range,
            // or the M/E's own, is reported as invalid.
            if (mode == kClearWBSrcMemAllLevels || mode == kClearWBSrcMem ||
                mode == kClearWBKeyerSrcMem || mode == kClearWorkBufferSrcMemCurrToDefault)
                clearWorkBufferBus(mode);
            else if (mode == kClearWBKeyer)
                clearWorkBuffer(mode);
            else if (mode == kClearWBTransformEngineTransformsOnly ||
                     mode == kClearWBTransformEngineAllParameters) {
                if (mpTransform)
                    mpTransform->clearWorkBuffer(mode);
            } else if (mode == kClearWBResizerTransformEngineTransformsOnly ||
                       mode == kClearWBResizerTransformEngineAllParameters) {
                if (mpResizerEMem)
                    mpResizerEMem->clearWorkBuffer(mode);
            } else if (mode < kClearWBSrcMemAllLevels || mode == kClearWBME ||
                     mode > kClearWorkBufferSrcMemCurrToDefault)
                reportLine(kReportError, "Keyer: Invalid Clear Work Buffer mode(%d)!\n",
                           static_cast<int>(mode));
            break;
        }
        case kEventDelegate: {
            // Two bytes of source, low byte first as every bus reads it; a
            // shorter event is refused. 0 sends the last source again.
            const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
            if (data == nullptr || event.getExtraDataSize() < 2)
                break;
            // The bytes 0x34 and 0x12 give source 0x1234.
            unsigned short source = static_cast<unsigned short>(data[0] | (data[1] << 8));
            if (source == 0)
                source = gPrevSource;
            if (CAgent* agent = getSysAgentPtr()) {
                CDeviceID did = getDevice();
                agent->notifyMachineControlOfNewSourceSelection(source, did, getFeatureSuiteID(),
                                                                event.getSurfaceIdx());
            }
            break;
        }
        case kEventLearn:
            learnSrcMem();
            break;
        default:
            // An event of the transition object returns at once and skips the update() below,
            // which the events that leave the switch go through.
            if (eid != CFrFeatureRGBColorCorrector::kEventSetDefault && mpTransitionEvents &&
                mpTransitionEvents->isEventEnjoyable(eid)) {
                mpTransitionEvents->enjoyEvent(event);
                return;
            }
            // What is left, the corrector's default event included, is for the colour parts.
            mpColour->enjoyEvent(event);
            break;
    }
    update();
}

bool CFrFeatureKeyer::isTENotBlockingVideo() const {
    bool video = false, key = false;
    readTEBlocking(video, key);
    return !video;
}

bool CFrFeatureKeyer::isTENotBlockingKey() const {
    bool video = false, key = false;
    readTEBlocking(video, key);
    return !key;
}

void CFrFeatureKeyer::readTEBlocking(bool& videoBlocked, bool& keyBlocked) const {
    readTEBlocking(isResizerEnabled(), videoBlocked, keyBlocked);
}

bool CFrFeatureKeyer::readTEBlocking(bool resizerEnabled, bool& videoBlocked,
                                     bool& keyBlocked) const {
    // The transform counts only when the engine is assigned to this keyer, the send is enabled and
    // a transform exists. The tests stand in that order so that the null checks come before the
    // pointers are used.
    const bool te = static_cast<bool>(mTEAssigned.getVal()) && mpEfxSend &&
                    mpEfxSend->isTEEnabled() && mpTransform;
    const bool sized = resizerEnabled && mpResizer;
    const bool resizer = sized && !mpResizer->isResizerVisible();
    // A key store page in use also blocks its signal: fill and cut are judged apart here, while an
    // invisible resizer blocks both.
    videoBlocked =
        (te && mpTransform->isTEBlockingVideo()) || resizer || mKeyStore.isFillPageInUse();
    keyBlocked = (te && mpTransform->isTEBlockingKey()) || resizer || mKeyStore.isCutPageInUse();
    // Tells the caller whether a transform or a resizer is in the path at all, whatever it blocks.
    return te || sized;
}

eIOCReturnType CFrFeatureKeyer::processMsg(CFrameMsg& msg) {
    // Copy and swap requests are tried first, and one that is served goes no further.
    if (mCopySwap.serve(msg))
        return kIOCSuccess;
    const eIOCOpType op = msg.getOperationType();
    if (op == kIOCOpTypeIOCReadySet) {
        if (mpTransform)
            mpTransform->processMsg(msg);
        if (mpEMem)
            mpEMem->sublevel().joinSuite();
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    if (op == kIOCOpSetVideoAspectRatio) {
        // The message says whether the frame is 4:3; the parts take 0 for
        // 4:3 and 1 for 16:9. Every part switched: the message succeeded.
        bool is4x3 = false;
        unsigned short change = 0;
        msg.getParamVal1(is4x3);
        msg.getParamVal2(change);
        // The generators and colour parts are always there, while transform and resizer may be
        // missing. All of them get the same two numbers.
        mpGenerators->changeAspectRatio(is4x3 ? 0 : 1, change);
        mpColour->changeAspectRatio(is4x3 ? 0 : 1, change);
        if (mpTransform)
            mpTransform->changeAspectRatio(is4x3 ? 0 : 1, change);
        if (mpResizer)
            mpResizer->changeAspectRatio(is4x3 ? 0 : 1, change);
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    if (op == kIOCOpSetKeyerFloatPID) {
        // The production crop: the transform and then the resizer take it.
        unsigned short pid = 0;
        msg.getParamVal1(pid);
        if ((pid >= 5629 && pid <= 5632) || (pid >= 5637 && pid <= 5640)) {
            if (mpTransform)
                mpTransform->processMsg(msg);
            if (mpResizer)
                mpResizer->processMsg(msg);
        } else {
            reportLine(kReportError,
                       "CFrFeatureKeyer::processMsg - Operation kSetKeyerFloatPID called with "
                       "unknown PID%u\n",
                       static_cast<unsigned>(pid));
        }
        return kIOCFail;
    }
    if (op == kIOCOpTypeTestNVDirtyFlag) {
        // The answer is put in the message before the list entries are freed, as it is read from
        // the source memory's present state.
        msg.setParamVal1(isSourceMemNVDirty());
        msg.setOperationSuccess(true);
        freeSourceMemoryListEntries();
        return kIOCSuccess;
    }
    if (op != kIOCOpTypeUserSave && op != kIOCOpTypeUserLoad && op != kIOCOpTypeNVSave &&
        op != kIOCOpTypeNVLoad) {
        // The key store answers that it does not support any message, so in practice these go on
        // to the common handling.
        const eIOCReturnType stored = mKeyStore.processMsg(msg);
        return stored == kIOCSuccess ? stored : processCommonMsgs(msg);
    }
    XMLNode* node = msg.getXmlNode();
    // The message counts as handled, but it is marked as failed because there is nothing to write
    // to or read from.
    if (node == nullptr || node->isEmpty()) {
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    if (op == kIOCOpTypeUserSave || op == kIOCOpTypeNVSave)
        doKeyerSourceMemSave(*node);
    else
        doKeyerSourceMemLoad(*node);
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

// ---- E-MEM parts and path groups

namespace {

// A part whose E-MEM operations are plain members, as a chain part.
template <class T>
class CKeyerOpsAdapter : public CEMemRegOpsIF {
public:
    // Holds a reference only; the keyer owns both the part and the adapter.
    explicit CKeyerOpsAdapter(T& part) : mPart(part) {}
    void interpolate(CInterpParams& p) override { mPart.interpolate(p); }
    void learnRegister(CKfLearnSubOp& op) override { mPart.learnRegister(op); }
    void recallRegister(const CKfCellID& cell) override { mPart.recallRegister(cell); }
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        mPart.xferRegister(from, to);
    }
    void undoRegister(const CKfCellID& cell) override { mPart.undoRegister(cell); }
    void undoCWB() override { mPart.undoCWB(); }
    void clearWorkBuffer(eClearWorkBuffer mode) override { mPart.clearWorkBuffer(mode); }

private:
    T& mPart;
};

// The key bus group's four sources as one chain part.
class CKeyerBusGrpOps : public CEMemRegOpsIF {
public:
    explicit CKeyerBusGrpOps(CFrFeatureKeyerBusGrp& bus) : mBus(bus) {}
    void interpolate(CInterpParams& p) override {
        mBus.forEachEMemParam([&](CEMemRegOpsIF& b) { b.interpolate(p); });
    }
    void learnRegister(CKfLearnSubOp& op) override {
        mBus.forEachEMemParam([&](CEMemRegOpsIF& b) { b.learnRegister(op); });
    }
    void recallRegister(const CKfCellID& cell) override {
        mBus.forEachEMemParam([&](CEMemRegOpsIF& b) { b.recallRegister(cell); });
    }
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        mBus.forEachEMemParam([&](CEMemRegOpsIF& b) { b.xferRegister(from, to); });
    }
    void undoRegister(const CKfCellID& cell) override {
        mBus.forEachEMemParam([&](CEMemRegOpsIF& b) { b.undoRegister(cell); });
    }
    void undoCWB() override {
        mBus.forEachEMemParam([](CEMemRegOpsIF& b) { b.undoCWB(); });
    }
    void clearWorkBuffer(eClearWorkBuffer mode) override {
        mBus.forEachEMemParam([mode](CEMemRegOpsIF& b) { b.clearWorkBuffer(mode); });
    }

private:
    CFrFeatureKeyerBusGrp& mBus;
};

// The generator chain of learn, transfer and undo, between the key bus
// group and the colour corrector.
constexpr eKeyerEMemPart kGeneratorChain[] = {
    eKeyerEMemPart::kBusGroup,       eKeyerEMemPart::kKeyStore,
    eKeyerEMemPart::kEfxSend,        eKeyerEMemPart::kBorderline,
    eKeyerEMemPart::kChromaKeyer,    eKeyerEMemPart::kFillMatte,
    eKeyerEMemPart::kPatternMatte,   eKeyerEMemPart::kBorderlineMatte,
    eKeyerEMemPart::kFillWash,       eKeyerEMemPart::kPatternWash,
    eKeyerEMemPart::kBox,            eKeyerEMemPart::kForceMask,
    eKeyerEMemPart::kInhibitMask,    eKeyerEMemPart::kPresetPattern,
    eKeyerEMemPart::kKeyRamp,        eKeyerEMemPart::kVideoProc,
    eKeyerEMemPart::kRGBCorrector,   eKeyerEMemPart::kSimpleWipe1,
    eKeyerEMemPart::kSimpleWipe2};

constexpr eKeyerEMemPart kOwnPathGroups[] = {eKeyerEMemPart::kKeyerPathGroup,
                                             eKeyerEMemPart::kSetupPathGroup,
                                             eKeyerEMemPart::kOpacityPathGroup};

}  // namespace

// Fills the table that part() and the register operations go by. Parts without the common
// interface are reached through adapters. The effects send must have been created before this
// runs, as its address is taken here.
void CFrFeatureKeyer::fillEMemParts() {
    mEMemAdapters[0] = std::make_unique<CKeyerBusGrpOps>(mBusGrp);
    mEMemAdapters[1] = std::make_unique<CKeyerOpsAdapter<CFrFeatureKeyStore>>(mKeyStore);
    mEMemAdapters[2] = std::make_unique<CKeyerOpsAdapter<CKeyRamp>>(mKeyRamp);
    CKeyerGenerators& g = *mpGenerators;
    auto set = [this](eKeyerEMemPart p, CEMemRegOpsIF* ops) {
        mEMemParts[static_cast<int>(p)] = ops;
    };
    set(eKeyerEMemPart::kKeyerPathGroup, &mKeyerPathGroup);
    set(eKeyerEMemPart::kSetupPathGroup, &mSetupPathGroup);
    set(eKeyerEMemPart::kOpacityPathGroup, &mOpacityPathGroup);
    set(eKeyerEMemPart::kBusGroup, mEMemAdapters[0].get());
    set(eKeyerEMemPart::kKeyStore, mEMemAdapters[1].get());
    set(eKeyerEMemPart::kEfxSend, &mpEfxSend->getEffectsSend());
    set(eKeyerEMemPart::kBorderline, &g.borderline());
    set(eKeyerEMemPart::kChromaKeyer, &mpColour->chromaKeyer());
    set(eKeyerEMemPart::kFillMatte, &g.matte(0));
    set(eKeyerEMemPart::kPatternMatte, &g.matte(1));
    set(eKeyerEMemPart::kBorderlineMatte, &g.matte(2));
    set(eKeyerEMemPart::kFillWash, &g.wash(0));
    set(eKeyerEMemPart::kPatternWash, &g.wash(1));
    set(eKeyerEMemPart::kBox, &g.box());
    set(eKeyerEMemPart::kForceMask, &g.forceMask());
    set(eKeyerEMemPart::kInhibitMask, &g.inhibitMask());
    set(eKeyerEMemPart::kPresetPattern, &g.presetPattern());
    set(eKeyerEMemPart::kKeyRamp, mEMemAdapters[2].get());
    set(eKeyerEMemPart::kVideoProc, &mpColour->videoProc());
    set(eKeyerEMemPart::kRGBCorrector, &mpColour->rgbCorrector());
    set(eKeyerEMemPart::kSimpleWipe1, &g.simpleWipe(0));
    set(eKeyerEMemPart::kSimpleWipe2, &g.simpleWipe(1));
}

void CFrFeatureKeyer::replaceEMemPart(eKeyerEMemPart p, CEMemRegOpsIF* standIn) {
    const int i = static_cast<int>(p);
    if (i >= 0 && i < static_cast<int>(eKeyerEMemPart::kCount))
        mEMemStandIns[i] = standIn;
    mHasStandIns = false;
    for (CEMemRegOpsIF* s : mEMemStandIns)
        mHasStandIns = mHasStandIns || s != nullptr;
}

// The generator chain in its order: the effects send stays out on an eDPM
// channel, the simple wipes while their own sublevel carries them.
template <class Op>
void CFrFeatureKeyer::forEachChainPart(Op&& op) {
    // Without a wipe sublevel the keyer carries the two simple wipes itself; with one, walking
    // them here as well would run each operation twice.
    const bool ownWipes = mpGenerators->wipeSublevel() == nullptr;
    for (eKeyerEMemPart p : kGeneratorChain) {
        if (p == eKeyerEMemPart::kEfxSend && mIncarnation == kEDPMChannel)
            continue;
        if ((p == eKeyerEMemPart::kSimpleWipe1 || p == eKeyerEMemPart::kSimpleWipe2) && !ownWipes)
            continue;
        op(part(p));
    }
}

void CFrFeatureKeyer::initPathGroups() {
    // The summary must be able to say that its groups differ.
    mKeyerPathGroup.mPathType.setMax(kMixedPathType);
    CKeyerGenerators& g = *mpGenerators;
    // The groups that the keyer's summary is made of. ownsPathGroup() and both summary updates go
    // over this table, so a group left out is neither recognised nor summed up.
    mPathGroupTable = {&mSetupPathGroup,
                       &g.forceMask().getPathGroup(),
                       &mOpacityPathGroup,
                       &g.borderline().getPathGroup(),
                       &g.matte(2).hcGetMatteColor(0).getPathGroup(),
                       &g.box().getPathGroup(),
                       &g.simpleWipe(0).getPathGroup(),
                       &g.presetPattern().getSizePathGroup(),
                       &g.presetPattern().getBorderPathGroup(),
                       &g.matte(1).hcGetMatteColor(0).getPathGroup(),
                       &g.wash(1).getPathGroup(),
                       &g.matte(0).hcGetMatteColor(0).getPathGroup(),
                       &g.wash(0).getPathGroup(),
                       &mpColour->chromaKeyer().getPathGroup(),
                       &mpColour->videoProc().getPathGroup(),
                       &g.simpleWipe(1).getPathGroup()};
}

bool CFrFeatureKeyer::ownsPathGroup(const CDeviceID& device) const {
    // Groups are compared by device id, so the caller needs no pointer to the group.
    for (const CKfPathGroup* group : mPathGroupTable)
        if (group && group->getDevice().getID() == device.getID())
            return true;
    return false;
}

void CFrFeatureKeyer::updatePathGroupChanges(const bool& onHold) {
    if (onHold)
        updatePathOnHold();
    else
        updatePathType();
}

void CFrFeatureKeyer::updatePathType() {
    // The last argument chooses what is combined, the path type here and the hold below. The
    // listener is called only if combinePathGroups() returns true and a listener is attached.
    if (combinePathGroups(mKeyerPathGroup, mPathGroupTable.data(), kNumPathGroupEntries, false) &&
        mPathSummaryListener)
        mPathSummaryListener(false);
}

void CFrFeatureKeyer::updatePathOnHold() {
    if (combinePathGroups(mKeyerPathGroup, mPathGroupTable.data(), kNumPathGroupEntries, true) &&
        mPathSummaryListener)
        mPathSummaryListener(true);
}

// ---- E-MEM

CEMemSublevel* CFrFeatureKeyer::getEMemObject() {
    return mpEMem ? &mpEMem->sublevel() : nullptr;
}

void CFrFeatureKeyer::updateLevel() {
    // A recall or clear of the level assignment reaches the ramp here.
    followLevelWithKeyRamp();
    // A sublevel that is not acquired has no place in a level yet, so its level pointer is not
    // looked up.
    if (mpEMem && mpEMem->sublevel().isSublevelAcquired())
        mpEMem->sublevel().updateLevelPtr(getFeatureSuiteID());
    mpGenerators->updateLevel();
}

// Learn, transfer and undo take the key parameters in this order.
template <class F>
void CFrFeatureKeyer::forEachKeyParam(F&& f) {
    // The clip edges are missing on purpose: they are worked out from gain and offset, so the
    // callers that can change those two call updateClipHiLo() right after this walk.
    CEMemRegOpsIF* params[] = {
        &mSourceHold, &mMatteFillOn,  &mOpacity,      &mVideoKey, &mInvertOn,
        &mMode,       &mShapingMode,  &mForceShaping, &mSuperAdd, &mSLinearShapingOn,
        &mKeySize,    &mHorzPosition, &mGain,         &mOffset,   &mFrgdBkgdMode};
    for (CEMemRegOpsIF* p : params)
        f(*p);
}

// A full keyer runs the operation on its effects send, then on its request,
// and acts on what the request became: a request turned on stays off and
// the TE manager starts the send on its next pass, so no channel is taken
// in the middle of an E-MEM operation; one turned off goes off at once.
template <class Op>
void CFrFeatureKeyer::effectsSendStep(Op&& op) {
    if (mIncarnation == kSimpleKeyer || mIncarnation == kNoESKeyer) {
        // These two forms have no effects send, so whatever the operation would have brought, the
        // request ends off.
        mEfxSendOn = false;
        return;
    }
    if (mIncarnation != kFullKeyer)
        return;
    op(part(eKeyerEMemPart::kEfxSend));
    // The old request is read just before the operation on it, so that the two can be compared. No
    // change means that the running send is left alone.
    const bool was = mEfxSendOn.getBoolVal();
    op(mEfxSendOn);
    const bool now = mEfxSendOn.getBoolVal();
    if (now == was)
        return;
    if (now)
        mpEfxSend->scheduleEfxSend();
    else
        mpEfxSend->updateTEisEnabled();
}

template <class F>
void CFrFeatureKeyer::forEachRunMember(eInterpRun r, F&& f) {
    // The head run holds what the rest of the field depends on: the source hold, the matte fill
    // flag, and gain and offset for the clip edges.
    if (r == kRunHead) {
        CEMemRegOpsIF* first[] = {&mSourceHold, &mMatteFillOn, &mVideoKey, &mInvertOn};
        for (CEMemRegOpsIF* param : first)
            f(*param);
        for (eKeyerEMemPart g : kOwnPathGroups)
            f(part(g));
        CEMemRegOpsIF* setup[] = {&mKeySize, &mHorzPosition, &mGain, &mOffset, &mFrgdBkgdMode};
        for (CEMemRegOpsIF* param : setup)
            f(*param);
        return;
    }
    CEMemRegOpsIF* second[] = {&mMode,         &mOpacity,  &mShapingMode,
                               &mForceShaping, &mSuperAdd, &mSLinearShapingOn};
    for (CEMemRegOpsIF* param : second)
        f(*param);
    f(part(eKeyerEMemPart::kBorderline));
    f(part(eKeyerEMemPart::kForceMask));
    f(part(eKeyerEMemPart::kInhibitMask));
}

CFrFeatureKeyer::eInterpRun CFrFeatureKeyer::runOf(eKeyerEMemPart g) {
    static constexpr struct {
        eKeyerEMemPart part;
        eInterpRun run;
    } kRuns[] = {{eKeyerEMemPart::kBusGroup, kRunBusGroup},
                 {eKeyerEMemPart::kFillMatte, kRunFillMatte},
                 {eKeyerEMemPart::kFillWash, kRunFillWash},
                 {eKeyerEMemPart::kChromaKeyer, kRunChromaKeyer},
                 {eKeyerEMemPart::kPresetPattern, kRunPresetPattern},
                 {eKeyerEMemPart::kPatternMatte, kRunPatternMatte},
                 {eKeyerEMemPart::kBorderlineMatte, kRunBorderlineMatte},
                 {eKeyerEMemPart::kPatternWash, kRunPatternWash}};
    for (const auto& r : kRuns)
        if (r.part == g)
            return r.run;
    // No run of its own: the part is interpolated directly, or is a member of one of the mixed
    // runs.
    return kNumInterpRuns;
}

namespace {

// The parts the mode and flags choose, in the order they are walked.
constexpr eKeyerEMemPart kChosenParts[] = {
    eKeyerEMemPart::kFillMatte,     eKeyerEMemPart::kFillWash,     eKeyerEMemPart::kChromaKeyer,
    eKeyerEMemPart::kPresetPattern, eKeyerEMemPart::kPatternMatte, eKeyerEMemPart::kBorderlineMatte,
    eKeyerEMemPart::kPatternWash};

// One bit per part, so the choice of a whole field fits in one word that can be kept and tested.
constexpr uint32_t chosenBit(eKeyerEMemPart g) {
    return uint32_t{1} << static_cast<int>(g);
}

// Parts holding a flag a later choice reads: while one is walked, the
// field itself may move that flag.
constexpr uint32_t kChoosingParts =
    chosenBit(eKeyerEMemPart::kFillMatte) | chosenBit(eKeyerEMemPart::kPresetPattern) |
    chosenBit(eKeyerEMemPart::kPatternMatte) | chosenBit(eKeyerEMemPart::kBorderlineMatte);

}  // namespace

void CFrFeatureKeyer::bindChoiceStores() {
    // The two washes' flags are read whatever else the key does, and the
    // clip edges are put back each field: a store into one from outside
    // the field moves the count.
    mChoice.keepable = true;
    const auto bind = [this](auto& v) {
        // If another reader's count is attached already, it is left in place. keepable then
        // becomes false, and the choice and the clip edges are worked out on every field instead
        // of being kept.
        if (v.outsideStoreCount() == nullptr)
            v.setOutsideStoreCount(&mChoiceStores);
        mChoice.keepable = mChoice.keepable && v.outsideStoreCount() == &mChoiceStores;
    };
    bind(mpGenerators->matte(0).hcGetWashOn());
    bind(mpGenerators->matte(2).hcGetWashOn());
    bind(mClipHi);
    bind(mClipLo);
}

// The clip edges follow the gain and offset (the head run): while that run
// did nothing and no store reached the edges, they are what the last field
// left. The count first; the edges' two stores move it by two.
void CFrFeatureKeyer::followClip() {
    const uint32_t seen = mChoiceStores.load(std::memory_order_acquire);
    if (mChoice.clipKept && seen == mChoice.clipSeen && mChoice.keepable && !mHasStandIns &&
        CEMemInterpRun::isKeeping() && mInterpRuns[kRunHead].lastFieldWork() == 0)
        return;
    updateClipHiLo();
    // With the count at 5 before the two stores, 7 is expected next time. If a store from outside
    // has moved it to 8, the comparison fails and the edges are worked out again.
    mChoice.clipSeen = seen + 2;
    mChoice.clipKept = true;
}

// The matte fill and mode (the head and shaping runs) and the borderline's
// type (the shaping run) stand while those runs did nothing this field;
// the two washes' flags while their count stands and their mattes are not
// walked; the wipe sublevel is attached once, at construction.
bool CFrFeatureKeyer::choiceStands() const {
    // Each condition covers one way in which a choice can go stale. If any of them fails,
    // interpolateSteps() reads the flags again and makes a new choice.
    return mChoice.chosen != kNotChosen && mChoice.keepable && !mHasStandIns &&
           CEMemInterpRun::isKeeping() &&
           mChoice.seen == mChoiceStores.load(std::memory_order_acquire) &&
           mInterpRuns[kRunHead].lastFieldWork() == 0 &&
           mInterpRuns[kRunShaping].lastFieldWork() == 0;
}

void CFrFeatureKeyer::keepChoice(uint32_t chosen, uint32_t seen) {
    // A chosen part that holds one of the flags can move that flag while the field walks it,
    // without moving the count of outside stores. Such a choice is good for one field only. With
    // matte fill on, for example, the choice is made anew each time.
    const bool keeps = mChoice.keepable && !mHasStandIns && (chosen & kChoosingParts) == 0;
    mChoice.chosen = keeps ? chosen : kNotChosen;
    mChoice.seen = seen;
}

void CFrFeatureKeyer::interpolatePart(eKeyerEMemPart g, CInterpParams& p) {
    if (mHasStandIns)
        part(g).interpolate(p);
    else if (const eInterpRun r = runOf(g); r != kNumInterpRuns)
        mInterpRuns[r].interpolate(p);
    else if (g == eKeyerEMemPart::kKeyStore)
        mKeyStore.interpolate(p);
    else if (g == eKeyerEMemPart::kKeyRamp)
        mKeyRamp.interpolate(p);
    else
        part(g).interpolate(p);
}

// The visit reads values spread over the keyer and the runs it keeps, each
// cold by the next field: asked for together, their misses overlap rather
// than come one after another. A prefetch changes no value.
inline void CFrFeatureKeyer::prefetchInterpLines() const {
    __builtin_prefetch(this);
    for (const CRegParamBool* b : {&mSourceHold, &mMatteFillOn, &mEfxSendOn})
        __builtin_prefetch(b->valueAddress());
    __builtin_prefetch(mMode.valueAddress());
    __builtin_prefetch(&mpColour);
    const int send = static_cast<int>(eKeyerEMemPart::kEfxSend);
    __builtin_prefetch(&mEMemParts[send]);
    __builtin_prefetch(&mEMemStandIns[send]);
    mBusGrp.prefetchFieldSources();
    mKeyStore.prefetchFieldReading();
    for (eInterpRun r : {kRunHead, kRunShaping, kRunProcessing, kRunBusGroup})
        mInterpRuns[r].prefetchKeptLine();
    // The lines of last field's chosen parts are asked for as well, as the same parts are likely
    // to be walked again.
    if (mChoice.chosen != kNotChosen)
        for (eKeyerEMemPart g : kChosenParts)
            if ((mChoice.chosen & chosenBit(g)) != 0)
                mInterpRuns[runOf(g)].prefetchKeptLine();
}

void CFrFeatureKeyer::interpolate(CInterpParams& p) {
    // Stops before anything is touched, so the clip edges and the kept choice stay as the last
    // field left them.
    if (p.mNoInterp)
        return;
    if (!mHasStandIns) {
        prefetchInterpLines();
        interpolateSteps(p, [&](eInterpRun r) {
            mInterpRuns[r].interpolate(p);
            if (r == kRunProcessing) {
                // The box's centre and size follow its edges, and a clip
                // store bus's enables are put back off: while the run stored
                // nothing (a store from outside moves its count, and it
                // walks everything) they are what the last walk left.
                if (mInterpRuns[kRunProcessing].lastFieldWork() != 0 ||
                    !CEMemInterpRun::isKeeping()) {
                    mpGenerators->box().membersInterpolated();
                    mpColour->rgbCorrector().enablesInterpolated();
                }
                videoProcInterpolated();
            }
        });
        return;
    }
    // The same steps in the same order, but each member is asked by itself. Box, video processor
    // and corrector are called as whole parts here, so the follow-up work of the kept runs is not
    // repeated.
    interpolateSteps(p, [&](eInterpRun r) {
        if (r == kRunProcessing) {
            part(eKeyerEMemPart::kBox).interpolate(p);
            part(eKeyerEMemPart::kVideoProc).interpolate(p);
            part(eKeyerEMemPart::kRGBCorrector).interpolate(p);
            return;
        }
        forEachRunMember(r, [&](CEMemRegOpsIF& o) { o.interpolate(p); });
    });
}

void CFrFeatureKeyer::videoProcInterpolated() {
    // What the processor works out of its values is theirs alone: while no
    // store moved any processor's values since it last did, it would only
    // work out the same again, and the cold processor is left alone. The
    // count first: a store landing after it moves it again.
    CFrFeatureVideoProc& vp = mpColour->videoProc();
    const uint32_t moves = CFrFeatureVideoProc::readingMoves();
    if (mpVideoProcHeard == &vp && moves == mVideoProcMoves && CEMemInterpRun::isKeeping())
        return;
    mpVideoProcHeard = &vp;
    mVideoProcMoves = moves;
    vp.membersInterpolated();
}

template <class Run>
void CFrFeatureKeyer::interpolateSteps(CInterpParams& p, Run&& run) {
    // The head run comes first because everything after it reads its results: the clip edges need
    // gain and offset, the bus group needs the source hold, and the choice of parts needs the
    // matte fill flag.
    run(kRunHead);
    followClip();
    if (!mSourceHold.getBoolVal()) {
        // The sources are noted before the bus group moves, so that the linked buses hear only of
        // a real change.
        const unsigned short front = getSourceFront();
        const unsigned short back = getSourceBack();
        {
            // The lock covers the move of the sources and of the current cut together, against a
            // panel set.
            CSyncLock lock(mSrcMemMutex);
            interpolatePart(eKeyerEMemPart::kBusGroup, p);
            mCurrentCut = getCurrentCutID();
        }
        // Done after the lock is released, since a slave takes a source-memory lock of its own
        // when it follows.
        if ((getSourceFront() != front || getSourceBack() != back) && hasSlaves())
            changeSourceFrontAndBackForLinkedBuses(getSourceFront(), getSourceBack());
    }
    run(kRunShaping);
    if (choiceStands()) {
        // Repeats last field's parts in their fixed order without reading any of the flags.
        for (eKeyerEMemPart g : kChosenParts)
            if ((mChoice.chosen & chosenBit(g)) != 0)
                interpolatePart(g, p);
        run(kRunProcessing);
        // One bit speaks for both simple wipes, as they are chosen together.
        if ((mChoice.chosen & chosenBit(eKeyerEMemPart::kSimpleWipe1)) != 0) {
            part(eKeyerEMemPart::kSimpleWipe1).interpolate(p);
            part(eKeyerEMemPart::kSimpleWipe2).interpolate(p);
        }
    } else {
        // Each flag is read after the parts before it, which may move it;
        // the count first, so a store landing after the reads is seen.
        const uint32_t seen = mChoiceStores.load(std::memory_order_acquire);
        uint32_t chosen = 0;
        const auto choose = [&](eKeyerEMemPart g) {
            // The bit is set before the part is walked, so the finished word holds everything this
            // field did and can be repeated as it stands.
            chosen |= chosenBit(g);
            interpolatePart(g, p);
        };
        CKeyerGenerators& g = *mpGenerators;
        g.prefetchChoiceFlags();
        // The fill matte has to be walked before its wash flag is read just below, as the
        // interpolation may switch the wash on or off.
        if (mMatteFillOn.getBoolVal())
            choose(eKeyerEMemPart::kFillMatte);
        // The fill wash follows its matte's wash, matte fill or not.
        if (g.matte(0).hcWashOnVal())
            choose(eKeyerEMemPart::kFillWash);
        bool patternWash = false;
        if (mMode.getMode() == kKeyerModeChromaKey) {
            choose(eKeyerEMemPart::kChromaKeyer);
        } else if (mMode.getMode() == kKeyerModePstPttn) {
            choose(eKeyerEMemPart::kPresetPattern);
            if (g.presetPattern().hcBorderOnVal()) {
                choose(eKeyerEMemPart::kPatternMatte);
                // Read after the pattern matte was interpolated. Without a border the pattern
                // matte is not walked, and its wash asks for nothing.
                patternWash = g.matte(1).hcWashOnVal();
            }
        }
        if (g.borderline().hcBorderlineKeyBorderType().getVal() != 0)
            choose(eKeyerEMemPart::kBorderlineMatte);
        // The borderline and the pattern's border share this wash, so either one is reason enough,
        // and it is walked once even if both ask.
        if (g.matte(2).hcWashOnVal() || patternWash)
            choose(eKeyerEMemPart::kPatternWash);
        run(kRunProcessing);
        if (g.wipeSublevel() == nullptr) {
            chosen |= chosenBit(eKeyerEMemPart::kSimpleWipe1);
            part(eKeyerEMemPart::kSimpleWipe1).interpolate(p);
            part(eKeyerEMemPart::kSimpleWipe2).interpolate(p);
        }
        // Kept only after the whole walk, together with the count read before the first flag. A
        // store that landed in between makes the next field choose again.
        keepChoice(chosen, seen);
    }
    // The key store comes after the bus group and has its own further test for a held bus, which
    // stops its selects but not its requests.
    if (!mSourceHold.getBoolVal())
        interpolatePart(eKeyerEMemPart::kKeyStore, p);
    effectsSendStep([&](CEMemRegOpsIF& x) { x.interpolate(p); });
    interpolatePart(eKeyerEMemPart::kKeyRamp, p);
}

void CFrFeatureKeyer::learnRegister(CKfLearnSubOp& op) {
    // Learning does not look at the mode or at which parts are switched on, so a cell holds the
    // settings of parts not in use as well. The effects send's request is learned on every form of
    // keyer.
    for (eKeyerEMemPart g : kOwnPathGroups)
        part(g).learnRegister(op);
    forEachKeyParam([&](CEMemRegOpsIF& p) { p.learnRegister(op); });
    forEachChainPart([&](CEMemRegOpsIF& p) { p.learnRegister(op); });
    mEfxSendOn.learnRegister(op);
}

void CFrFeatureKeyer::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    for (eKeyerEMemPart g : kOwnPathGroups)
        part(g).xferRegister(from, to);
    forEachKeyParam([&](CEMemRegOpsIF& p) { p.xferRegister(from, to); });
    // The transfer may have brought a new gain or offset into the current values, and the edges
    // have to match them.
    updateClipHiLo();
    forEachChainPart([&](CEMemRegOpsIF& p) { p.xferRegister(from, to); });
    mEfxSendOn.xferRegister(from, to);
}

void CFrFeatureKeyer::undoRegister(const CKfCellID& cell) {
    for (eKeyerEMemPart g : kOwnPathGroups)
        part(g).undoRegister(cell);
    forEachKeyParam([&](CEMemRegOpsIF& p) { p.undoRegister(cell); });
    updateClipHiLo();
    forEachChainPart([&](CEMemRegOpsIF& p) { p.undoRegister(cell); });
    mEfxSendOn.undoRegister(cell);
    // Only a full keyer acts on the undone request here; the other forms keep the send as it is.
    if (mIncarnation == kFullKeyer)
        mpEfxSend->updateTEisEnabled();
    update();
}

void CFrFeatureKeyer::recallRegister(const CKfCellID& cell) {
    for (eKeyerEMemPart g : kOwnPathGroups)
        part(g).recallRegister(cell);
    mSourceHold.recallRegister(cell);
    // A copy or swap brings its sources even on a held keyer, because the operator asked for
    // exactly that. An ordinary recall respects the hold, which was recalled from the same cell
    // one line above.
    const bool copySwap = cell.getRegister().isCopySwapRegister();
    const bool sourcesFollow = copySwap || !mSourceHold.getBoolVal();
    if (sourcesFollow) {
        {
            // The current sources are the ones the cell brings, key-store
            // pages included, though the key store recalls only later.
            CSyncLock lock(mSrcMemMutex);
            // Asked of the cell itself, since the key store's own select still holds the old page
            // at this point.
            const unsigned short cutPage = mKeyStore.getEMemNextKeyStoreCutID(cell);
            const unsigned short nextCut = cutPage == KeyStoreLive
                                               ? mBusGrp.getEMemNextNearCutID(cell)
                                               : convertKeyStore2SrcMemID(cutPage);
            part(eKeyerEMemPart::kBusGroup).recallRegister(cell);
            mCurrentCut = nextCut;
            // The fill, unlike the cut, is read from the bus group's current near side, so this
            // has to come after the group's recall.
            const unsigned short fillPage = mKeyStore.getEMemNextKeyStoreFillID(cell);
            mCurrentFill = fillPage == KeyStoreLive ? mBusGrp.hcGetNearFillSourceID()
                                                    : convertKeyStore2SrcMemID(fillPage);
        }
        // Marks both sides as recalled, which makes followSide() keep these sources when a
        // master's recalled change arrives in the same round.
        setEMemSourceFrontSelection(true);
        setEMemSourceBackSelection(true);
    }
    CEMemRegOpsIF* modes[] = {&mMode,         &mOpacity,  &mShapingMode,
                              &mForceShaping, &mSuperAdd, &mSLinearShapingOn};
    for (CEMemRegOpsIF* p : modes)
        p->recallRegister(cell);
    part(eKeyerEMemPart::kVideoProc).recallRegister(cell);
    part(eKeyerEMemPart::kRGBCorrector).recallRegister(cell);
    // A simple keyer lacks these parts, so what a cell holds for them is not brought back. The key
    // ramp, mattes and path groups are recalled for every form.
    if (mIncarnation != kSimpleKeyer) {
        mFrgdBkgdMode.recallRegister(cell);
        mKeySize.recallRegister(cell);
        mHorzPosition.recallRegister(cell);
        for (eKeyerEMemPart p : {eKeyerEMemPart::kBorderline, eKeyerEMemPart::kChromaKeyer,
                                 eKeyerEMemPart::kBox, eKeyerEMemPart::kForceMask,
                                 eKeyerEMemPart::kInhibitMask})
            part(p).recallRegister(cell);
        // For a copy the preset pattern is left to recallCopySwapGroups(), which knows whether the
        // patterns were chosen.
        if (!copySwap)
            part(eKeyerEMemPart::kPresetPattern).recallRegister(cell);
    }
    if (!copySwap) {
        for (eKeyerEMemPart p : {eKeyerEMemPart::kFillWash, eKeyerEMemPart::kFillMatte,
                                 eKeyerEMemPart::kPatternWash, eKeyerEMemPart::kPatternMatte,
                                 eKeyerEMemPart::kBorderlineMatte})
            part(p).recallRegister(cell);
        if (mpGenerators->wipeSublevel() == nullptr) {
            part(eKeyerEMemPart::kSimpleWipe1).recallRegister(cell);
            part(eKeyerEMemPart::kSimpleWipe2).recallRegister(cell);
        }
    } else {
        // The copy's options say which mattes, washes and patterns came.
        mpGenerators->recallCopySwapGroups(cell);
    }
    CEMemRegOpsIF* key[] = {&mMatteFillOn, &mVideoKey, &mInvertOn, &mGain, &mOffset};
    for (CEMemRegOpsIF* p : key)
        p->recallRegister(cell);
    // Gain and offset have just come back from the cell, so the edges are worked out from them.
    updateClipHiLo();
    // Follows the same condition as the bus group above, so that pages and bus sources come from
    // one cell or not at all.
    if (sourcesFollow)
        part(eKeyerEMemPart::kKeyStore).recallRegister(cell);
    part(eKeyerEMemPart::kKeyRamp).recallRegister(cell);
    effectsSendStep([&](CEMemRegOpsIF& x) { x.recallRegister(cell); });
    // The slaves follow the recalled sources on the bus-linking task.
    if (sourcesFollow && hasSlaves())
        if (CBusLinkingIF* linking = getBusLinking())
            linking->addBusLinkingMasterBus(this);
}

void CFrFeatureKeyer::undoCWB() {
    {
        // The bus group moves first and the current cut is read from it while the lock is still
        // held.
        CSyncLock lock(mSrcMemMutex);
        for (eKeyerEMemPart g : kOwnPathGroups)
            part(g).undoCWB();
        part(eKeyerEMemPart::kBusGroup).undoCWB();
        mCurrentCut = getCurrentCutID();
    }
    forEachKeyParam([](CEMemRegOpsIF& p) { p.undoCWB(); });
    // Gain and offset were put back with the key parameters, and the edges are not restored by
    // themselves.
    updateClipHiLo();
    for (eKeyerEMemPart p :
         {eKeyerEMemPart::kKeyStore, eKeyerEMemPart::kBorderline, eKeyerEMemPart::kChromaKeyer,
          eKeyerEMemPart::kFillMatte, eKeyerEMemPart::kPatternMatte,
          eKeyerEMemPart::kBorderlineMatte, eKeyerEMemPart::kFillWash,
          eKeyerEMemPart::kPatternWash, eKeyerEMemPart::kBox, eKeyerEMemPart::kForceMask,
          eKeyerEMemPart::kInhibitMask, eKeyerEMemPart::kPresetPattern, eKeyerEMemPart::kKeyRamp,
          eKeyerEMemPart::kVideoProc, eKeyerEMemPart::kRGBCorrector})
        part(p).undoCWB();
    // With a sublevel of their own, the simple wipes are undone by it and not here.
    if (mpGenerators->wipeSublevel() == nullptr) {
        part(eKeyerEMemPart::kSimpleWipe1).undoCWB();
        part(eKeyerEMemPart::kSimpleWipe2).undoCWB();
    }
    effectsSendStep([](CEMemRegOpsIF& x) { x.undoCWB(); });
    update();
}

void CFrFeatureKeyer::keyerClearWorkBuffer(eClearWorkBuffer mode) {
    {
        // The sources are cleared in every mode, and the current cut is read again before the lock
        // is let go.
        CSyncLock lock(mSrcMemMutex);
        part(eKeyerEMemPart::kBusGroup).clearWorkBuffer(mode);
        mCurrentCut = getCurrentCutID();
    }
    for (eKeyerEMemPart g : kOwnPathGroups)
        part(g).clearWorkBuffer(mode);
    // The key's own parameters and generators are cleared only in these four modes. Other modes
    // still reach the path groups, the video processor, the corrector, the ramp and the effects
    // send around this block.
    if (mode == kUserDefaultsToFactoryDefaults || mode == kUserDefaultsToCurrentWB ||
        mode == kClearWBSrcMemAllLevels || mode == kClearWBKeyer) {
        CEMemRegOpsIF* params[] = {
            &mMatteFillOn,  &mOpacity,      &mVideoKey, &mInvertOn,         &mMode,
            &mShapingMode,  &mForceShaping, &mSuperAdd, &mSLinearShapingOn, &mKeySize,
            &mHorzPosition, &mGain,         &mOffset};
        for (CEMemRegOpsIF* p : params)
            p->clearWorkBuffer(mode);
        updateClipHiLo();
        for (eKeyerEMemPart p :
             {eKeyerEMemPart::kKeyStore, eKeyerEMemPart::kBorderline,
              eKeyerEMemPart::kChromaKeyer, eKeyerEMemPart::kFillMatte,
              eKeyerEMemPart::kPatternMatte, eKeyerEMemPart::kBorderlineMatte,
              eKeyerEMemPart::kFillWash, eKeyerEMemPart::kPatternWash, eKeyerEMemPart::kBox,
              eKeyerEMemPart::kForceMask, eKeyerEMemPart::kInhibitMask,
              eKeyerEMemPart::kPresetPattern})
            part(p).clearWorkBuffer(mode);
        if (mpGenerators->wipeSublevel() == nullptr) {
            part(eKeyerEMemPart::kSimpleWipe1).clearWorkBuffer(mode);
            part(eKeyerEMemPart::kSimpleWipe2).clearWorkBuffer(mode);
        }
    }
    // Source hold and the foreground mode go by another set of modes than the block above:
    // kClearWBKeyer is in both, while kClearWBME is in this one only.
    if (mode == kUserDefaultsToFactoryDefaults || mode == kUserDefaultsToCurrentWB ||
        mode == kClearWBAllLevels || mode == kClearWBME || mode == kClearWBKeyer) {
        mSourceHold.clearWorkBuffer(mode);
        mFrgdBkgdMode.clearWorkBuffer(mode);
    }
    part(eKeyerEMemPart::kVideoProc).clearWorkBuffer(mode);
    part(eKeyerEMemPart::kRGBCorrector).clearWorkBuffer(mode);
    if (mIncarnation == kEDPMChannel) {
        // A channel's key is always cut on and shown.
        mKeyRamp.keycut(kKeyerActionOn, false, 0);
        mKeyRamp.setShowKeyOn(true);
        mShowKey = true;
    } else {
        part(eKeyerEMemPart::kKeyRamp).clearWorkBuffer(mode);
    }
    effectsSendStep([mode](CEMemRegOpsIF& x) { x.clearWorkBuffer(mode); });
}

void CFrFeatureKeyer::clearWorkBuffer(eClearWorkBuffer mode) {
    // Kept apart from keyerClearWorkBuffer(), which does the clearing but leaves the bus flags
    // alone; callers that come through here get them refreshed as well.
    keyerClearWorkBuffer(mode);
    update();
}

void CFrFeatureKeyer::doEMemSave(XMLNode& node) {
    CKeyerGenerators& g = *mpGenerators;
    // The clip edges are not written, as loading works them out from gain and offset.
    node << mSourceHold << mMatteFillOn << mOpacity << mVideoKey << mInvertOn << mShapingMode
         << mForceShaping << mSuperAdd << mSLinearShapingOn << mGain << mOffset;
    mBusGrp.doEMemSave(node);
    mKeyStore.doEMemSave(node);
    node << mMode;
    // A simple keyer's file leaves out these parts, and a channel's leaves out the effects send.
    // doEMemLoad() tests the same conditions and has to stay in step with this.
    if (mIncarnation != kSimpleKeyer) {
        node << mFrgdBkgdMode << mKeySize << mHorzPosition;
        if (mIncarnation != kEDPMChannel)
            node << static_cast<CEMemRegDiskOpsIF&>(mpEfxSend->getEffectsSend());
        node << static_cast<CEMemRegDiskOpsIF&>(g.borderline())
             << static_cast<CEMemRegDiskOpsIF&>(mpColour->chromaKeyer())
             << static_cast<CEMemRegDiskOpsIF&>(g.box())
             << static_cast<CEMemRegDiskOpsIF&>(g.forceMask())
             << static_cast<CEMemRegDiskOpsIF&>(g.inhibitMask())
             << static_cast<CEMemRegDiskOpsIF&>(g.presetPattern());
    }
    node << static_cast<CEMemRegDiskOpsIF&>(g.matte(0))
         << static_cast<CEMemRegDiskOpsIF&>(g.matte(1))
         << static_cast<CEMemRegDiskOpsIF&>(g.matte(2))
         << static_cast<CEMemRegDiskOpsIF&>(g.wash(0))
         << static_cast<CEMemRegDiskOpsIF&>(g.wash(1));
    mKeyRamp.doEMemSave(node);
    node << static_cast<CEMemRegDiskOpsIF&>(mpColour->videoProc())
         << static_cast<CEMemRegDiskOpsIF&>(mpColour->rgbCorrector());
    node << mEfxSendOn;
    node << static_cast<CEMemRegDiskOpsIF&>(mKeyerPathGroup)
         << static_cast<CEMemRegDiskOpsIF&>(mSetupPathGroup)
         << static_cast<CEMemRegDiskOpsIF&>(mOpacityPathGroup);
    // Written here only if the keyer carries the simple wipes itself; a wipe sublevel saves them
    // on its own.
    if (g.wipeSublevel() == nullptr)
        node << static_cast<CEMemRegDiskOpsIF&>(g.simpleWipe(0))
             << static_cast<CEMemRegDiskOpsIF&>(g.simpleWipe(1));
}

// A simple keyer keeps its stored mode where the file gives a chroma key or
// a preset pattern.
void CFrFeatureKeyer::readSimpleKeyerMode(XMLNode& node) {
    if (node.isEmpty())
        return;
    ParamXML record(CRegParamState::kElementName, node, mMode.getFileTag(),
                    cplTypeFileName(mMode.getFileDataType()), "");
    // Looks at the text in the file before anything is stored, so that a mode this keyer cannot
    // have never reaches its cell.
    node >> record;
    if (record.mNode.isEmpty())
        return;
    std::stringstream text(record.mValue);
    int mode = 0;
    // A number that names a refused mode ends the read with the cell untouched. Text that is no
    // number is not judged here and goes on to the ordinary read.
    if (text >> mode && !isKeyerModeChangeOK(static_cast<eKeyerMode>(mode)))
        return;
    readRegParamValue(node, CRegParamState::kElementName, mMode, record.mValue);
}

void CFrFeatureKeyer::doEMemLoad(XMLNode& node) {
    CKeyerGenerators& g = *mpGenerators;
    node >> mSourceHold >> mMatteFillOn >> mOpacity >> mVideoKey >> mInvertOn >> mShapingMode >>
        mForceShaping >> mSuperAdd >> mSLinearShapingOn >> mGain >> mOffset;
    mBusGrp.doEMemLoad(node);
    mKeyStore.doEMemLoad(node);
    // Only the mode goes through the check; the other parts of this branch do not exist in a
    // simple keyer's file.
    if (mIncarnation == kSimpleKeyer) {
        readSimpleKeyerMode(node);
    } else {
        node >> mMode;
        node >> mFrgdBkgdMode >> mKeySize >> mHorzPosition;
        if (mIncarnation != kEDPMChannel)
            node >> static_cast<CEMemRegDiskOpsIF&>(mpEfxSend->getEffectsSend());
        node >> static_cast<CEMemRegDiskOpsIF&>(g.borderline()) >>
            static_cast<CEMemRegDiskOpsIF&>(mpColour->chromaKeyer()) >>
            static_cast<CEMemRegDiskOpsIF&>(g.box()) >>
            static_cast<CEMemRegDiskOpsIF&>(g.forceMask()) >>
            static_cast<CEMemRegDiskOpsIF&>(g.inhibitMask()) >>
            static_cast<CEMemRegDiskOpsIF&>(g.presetPattern());
    }
    node >> static_cast<CEMemRegDiskOpsIF&>(g.matte(0)) >>
        static_cast<CEMemRegDiskOpsIF&>(g.matte(1)) >>
        static_cast<CEMemRegDiskOpsIF&>(g.matte(2)) >> static_cast<CEMemRegDiskOpsIF&>(g.wash(0)) >>
        static_cast<CEMemRegDiskOpsIF&>(g.wash(1));
    mKeyRamp.doEMemLoad(node);
    node >> static_cast<CEMemRegDiskOpsIF&>(mpColour->videoProc()) >>
        static_cast<CEMemRegDiskOpsIF&>(mpColour->rgbCorrector());
    node >> mEfxSendOn;
    // A file from a fuller keyer may ask for the effects send. These two forms have none, so the
    // request is switched off again after the load.
    if (mIncarnation == kSimpleKeyer || mIncarnation == kNoESKeyer)
        mEfxSendOn = false;
    node >> static_cast<CEMemRegDiskOpsIF&>(mKeyerPathGroup) >>
        static_cast<CEMemRegDiskOpsIF&>(mSetupPathGroup) >>
        static_cast<CEMemRegDiskOpsIF&>(mOpacityPathGroup);
    if (g.wipeSublevel() == nullptr)
        node >> static_cast<CEMemRegDiskOpsIF&>(g.simpleWipe(0)) >>
            static_cast<CEMemRegDiskOpsIF&>(g.simpleWipe(1));
    // The last two steps bring what depends on the loaded values into line: the edges from gain
    // and offset, then the bus flags from the loaded processing parts.
    updateClipHiLo();
    update();
}
