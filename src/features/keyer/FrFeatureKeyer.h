// CFrFeatureKeyer: one keyer of a logical M/E. It owns its key parameters
// (mode, clip, gain, offset, shaping, opacity), its key bus group, its key
// store, its key transition ramp and its share of copy/swap, and keeps its
// source memory in user files (its "Keyer" section). Panels set the key
// parameters through the handlers below; the hardware calculation reads the
// keyer every field through the hc getters, which take no lock.
//
// The incarnation ("KeyerAvatar") says what hardware the keyer runs on. A
// keyer without hardware reads -1 ("kNoKeyerIncarnate"), as the acquired
// M/E list shows it, and takes no mode change.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ReferenceTimingOffsets.h"
#include "core/FeatureBase.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/keyer/FrFeatureKeyStore.h"
#include "features/keyer/FrFeatureKeyerBusGrp.h"
#include "features/keyer/KeptProcessingOn.h"
#include "features/keyer/KeyerCopySwap.h"
#include "features/keyer/KeyerEfxSend.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/keyer/KeyerResourceAssign.h"
#include "features/keyer/RegParamStateKeyerMode.h"
#include "features/me/LinkableBus.h"
#include "features/transform/TEParamSet.h"
#include "features/transition/KeyRamp.h"
#include "features/wipe/KeyerState.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "ids/PhysicalMEId.h"
#include "runtime/SynchronizationObject.h"

class CChromaKeyOwnerIF;
class CEMemSublevel;
class CKeyerEMem;
class CParamList;
class CFrFeatureME;
class CFrFeatureTEKeyerTransform;
class CFrFeatureVideoProc;
class CFrFeatureResizer;
class CResizerEMemSublevelWrapper;
class CKeyerTEenabledIF;
class CKeyerColourUnits;
class CListItemSrcMemLearned;
class ObjMap;

using CRegParamClock = CRegParamTyped<CRegParamKf<float>, kCplClock>;
using CRegParamSPercent = CRegParamTyped<CRegParamKf<float>, kCplSPercent>;

// The parts a keyer's E-MEM operations hand each operation to, besides its
// own key parameters. The simple wipes take part only while the keyer has
// no wipe sublevel of its own (a keyer outside a suite).
enum class eKeyerEMemPart : int {
    kKeyerPathGroup,
    kSetupPathGroup,
    kOpacityPathGroup,
    kBusGroup,
    kKeyStore,
    kEfxSend,
    kBorderline,
    kChromaKeyer,
    kFillMatte,
    kPatternMatte,
    kBorderlineMatte,
    kFillWash,
    kPatternWash,
    kBox,
    kForceMask,
    kInhibitMask,
    kPresetPattern,
    kKeyRamp,
    kVideoProc,
    kRGBCorrector,
    kSimpleWipe1,
    kSimpleWipe2,
    kCount
};

class CFrFeatureKeyer : public CFeature, public CLinkableBus, public CCopySwapSaveLoadBaseIF {
public:
    static constexpr const char* kSection = "Keyer";
    static constexpr unsigned short kPIDKeyerAvatar = 4012;
    static constexpr unsigned short kPIDKeyerMatteFillOn = 4013;
    static constexpr unsigned short kPIDKeyerOpacity = 4015;
    static constexpr unsigned short kPIDKeyerVideoKey = 4016;
    static constexpr unsigned short kPIDKeyerInternalTransform = 4018;
    static constexpr unsigned short kPIDKeyerInvertOn = 4019;
    static constexpr unsigned short kPIDKeyerMode = 4020;
    static constexpr unsigned short kPIDKeyerForceShaping = 4021;
    static constexpr unsigned short kPIDKeyerShapingmode = 4022;
    static constexpr unsigned short kPIDKeyerSLinearShapingOn = 4023;
    static constexpr unsigned short kPIDSourceIsBeingShapedInKeyer = 4024;
    static constexpr unsigned short kPIDKeyerSuperAdd = 4025;
    static constexpr unsigned short kPIDKeyerKeySize = 4026;
    static constexpr unsigned short kPIDKeyerClipLo = 4028;
    static constexpr unsigned short kPIDKeyerClipHi = 4029;
    static constexpr unsigned short kPIDKeyerGain = 4030;
    static constexpr unsigned short kPIDKeyerOffset = 4031;
    static constexpr unsigned short kPIDShowKeyOn = 4032;
    static constexpr unsigned short kPIDPreviewHoldToPreviewOn = 4033;
    static constexpr unsigned short kPIDKeyHorzPosition = 4034;
    static constexpr unsigned short kPIDKeyerFrgdBkgdMode = 4035;
    static constexpr unsigned short kPIDSourceHold = 4161;
    static constexpr unsigned short kPIDSrcMemoryEnabled = 4166;
    static constexpr unsigned short kPIDIsBusUncalibrated = 4173;
    static constexpr unsigned short kPIDIsBusAsynchronized = 4174;
    static constexpr unsigned short kPIDInternalEfxSendOn = 4202;
    static constexpr unsigned short kPIDInternaDPMLockOn = 4220;
    static constexpr unsigned short kPIDMESplitAssign = 4484;
    static constexpr unsigned short kPIDMESplitLayeredAssign = 4485;
    static constexpr unsigned short kPIDMELevelAssign = 4489;
    static constexpr unsigned short kPIDTEAssigned = 5609;
    static constexpr unsigned short kPIDReferenceHorizontalOffset = 6062;
    static constexpr unsigned short kPIDReferenceVerticalOffset = 6063;
    static constexpr unsigned short kPIDAppAllocation = 6081;
    static constexpr unsigned short kEventClearWorkBuffer = 16;
    static constexpr unsigned short kEventDelegate = 63;
    static constexpr unsigned short kEventLearn = 64;
    // Clip high and clip low never come closer than this.
    static constexpr double kClipSpacing = 0.0025;
    // Key-store pages count as sources 810 to 816 of the source memory.
    static constexpr unsigned short kKeyStoreSourceBase = 809;

    // owner: the M/E whose keyer this is; null for a keyer on its own.
    CFrFeatureKeyer(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                    KeyerIDType keyer, CFrFeatureME* owner = nullptr);
    ~CFrFeatureKeyer() override;
    CFrFeatureKeyer(const CFrFeatureKeyer&) = delete;
    CFrFeatureKeyer& operator=(const CFrFeatureKeyer&) = delete;

    CKeyRamp* getKeyRamp() { return &mKeyRamp; }
    const CKeyRamp* getKeyRamp() const { return &mKeyRamp; }
    CKeyerColourUnits& getColourUnits() { return *mpColour; }
    // The generator blocks: masks, simple wipes, preset pattern, box and
    // borderline.
    CKeyerGenerators& hcGenerators() { return *mpGenerators; }
    const CKeyerGenerators& hcGenerators() const { return *mpGenerators; }
    KeyerIDType getKeyerID() const { return mKeyer; }
    eLogicalMEId getLogicalME() const { return mME; }
    CFrFeatureME* getME() const { return mpME; }
    SuiteIDType hcSuite() const { return getFeatureSuiteID(); }

    // Panel sets. The panel is answered 0 whatever came of a set; the true
    // result of the last one is kept for the frame's own use.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setToFactoryDefault(CPISetData& set) override;
    short setDetent(CPISetData& set) override;
    short setToggle(CPISetData& set) override;
    short getLastSetResult() const { return mLastSetResult; }
    // The handlers themselves, answering the true result.
    short applyAbs(CPISetData& set);
    short applyRel(CPISetData& set);
    short applyFactoryDefault(CPISetData& set);
    enum class SetKind { Abs, Rel, Factory };

    // The colour corrector's reset event goes to the keyer's corrector; the
    // transition events for the key ramp go to the M/E's transitions, which
    // the M/E hands over once it has built them (null takes them back).
    bool isEventEnjoyable(EIDType eid) override;
    // After a set of show key or preview hold: clears the key previews of
    // the suite's M/Es 1-5 for the panel and previews this key on its M/E,
    // or ends the preview.
    void registerKeyPreviewChange(bool now, bool before, CParamBool& flag, short cpid);
    void enjoyEvent(CpiEventData& event) override;
    void setTransitionEvents(CAppObj* transitions) { mpTransitionEvents = transitions; }

    // User save and load write and read the source memory in the
    // message's node; copy/swap requests go to the keyer's copy/swap; a
    // video aspect change reaches the aspect-dependent parts.
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    // The keyer's share of a copy/swap section, by the request's kind: key
    // settings (keyer and M/E copies, with "Key_Type" and, between full
    // keyers, the effects send), the wipe blocks of a wipe copy, the matte
    // and wash of a matte copy; the recall takes what the load brought.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall(const CKfCellID& cell);
    static uint16_t translateCopySwapWipeGen(uint16_t info, uint16_t options);
    CKeyerCopySwap& getCopySwap() { return mCopySwap; }
    CKeyerEfxSend& getEfxSend() { return *mpEfxSend; }
    // The keyer's transform-engine feature; null for a keyer outside an M/E.
    CFrFeatureTEKeyerTransform* getKeyerTransform() { return mpTransform.get(); }
    // Whether the keyer's video (fill) or key (cut) stays visible despite
    // its transform engine, resizer and key store.
    bool isTENotBlockingVideo() const;
    bool isTENotBlockingKey() const;
    // Both answers of one reading: true where the video or the key is blocked.
    void readTEBlocking(bool& videoBlocked, bool& keyBlocked) const;
    // The same with the resizer's enable as the caller last read it, for a
    // reader that keeps the enable while resizerMoves() stands. True when
    // the answer read a transform's or resizer's visibility, which the
    // field's steps work out without a parameter store.
    bool readTEBlocking(bool resizerEnabled, bool& videoBlocked, bool& keyBlocked) const;
    bool isResizerEnabled() const { return mResizerOn.b(); }
    // Its transform's corner pinning is on (false without one).
    bool hcCornerPinOn() const { return mCornerPinOn.b(); }
    // The count every store of the resizer's parameters moves (null: none).
    const std::atomic<uint32_t>* resizerMoves() const {
        return mpResizer ? mpResizerMoves : nullptr;
    }
    CFrFeatureResizer* getResizer() { return mpResizer.get(); }
    CResizerEMemSublevelWrapper* getResizerEMem() { return mpResizerEMem.get(); }
    // Every field before the resizer manager's pass.
    void resizerFeatureFieldCalc();
    // Every change the resizer's record is built from (its parameters, the
    // owner's level, the keyer's physical M/E) also moves count; false
    // when the record asks the level every field, so count does not cover
    // it.
    bool countResizerMoves(std::atomic<uint32_t>* count);
    // The transform engine: the keyer's payload is registered (or gone);
    // after the calculation the side the transform left near becomes the
    // visible side of the key bus group.
    void setTEAssigned(bool on) { mTEAssigned = CBoolean(on); }
    // Every change the transform engine's field step reads of this keyer
    // (its send's channel and on flag, its TE-enabled flag, its transform's
    // options) also moves count.
    void countTEMoves(std::atomic<uint32_t>* count);
    // Every input of the TE step's first pass over this keyer (the send,
    // the transform's options and record) moves count: while it stands
    // and the pass found nothing to do, the M/E leaves the keyer out.
    void countTEWalk(std::atomic<uint32_t>* count);
    // Every change of what the key mix reads (the opacity, the partition,
    // the transform's corner pinning) also moves count.
    void countKeyMixMoves(std::atomic<uint32_t>* count);
    // That count while it also follows the send's video/key mode and the
    // TE-enabled flag, so the send's reading may be kept while it stands;
    // null: it does not.
    const std::atomic<uint32_t>* sendMoves() const { return mpSendMoves; }
    bool isTEAssigned() const { return static_cast<bool>(mTEAssigned.getVal()); }
    void frontBackUpdate(bool backVisible);
    // Frame messages to and from the owning M/E.
    bool activateEfxSend() { return mpEfxSend->activateEfxSend(); }

    // Incarnation and modes.
    void setKeyerIncarnation(eKeyerIncarnation incarnation);
    eKeyerIncarnation getKeyerIncarnation() const { return mIncarnation; }
    bool isKeyerModeChangeOK(eKeyerMode mode) const;

    // Acquisition of the owning M/E.
    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    void registerResizerPayload(ePhysicalMEId slot);
    int getPhysicalME() const { return mPhysicalME; }

    // Bus changes, as the master of slave buses or the slave of a master.
    using CLinkableBus::changeSourceBack;
    using CLinkableBus::changeSourceFront;
    short changeSourceFront(CPISetData& set);
    short changeSourceBack(CPISetData& set);
    void followFront(unsigned short masterSource, CLinkWalk& walk, int depth) override;
    void followBack(unsigned short masterSource, CLinkWalk& walk, int depth) override;
    // The keyer's sources passed to its slaves; the pair also marks the
    // keyer's own sources as set by E-MEM (an interpolation changed them).
    void changeSourceFrontForLinkedBuses(const unsigned short& source);
    void changeSourceBackForLinkedBuses(const unsigned short& source);
    void changeSourceFrontAndBackForLinkedBuses(const unsigned short& front,
                                                const unsigned short& back);
    // Acquisition puts the keyer's bus id among the suite's linkable buses.
    void BusLinksAssign();
    void BusLinksRelease();
    SuiteIDType getSuiteId() const override { return getFeatureSuiteID(); }
    unsigned short getSourceFront() const override { return mBusGrp.getFrontFillSourceID(); }
    unsigned short getSourceBack() const override { return mBusGrp.getBackFillSourceID(); }
    eLogicalMEId getMEType() const override { return mME; }

    // Source memory: a key-store page in use counts as a source of its own.
    // The key settings are kept per cut source, the video processing and
    // colour correction per fill source; bus memory holds what the keyer
    // had before a source memory took over.
    static constexpr unsigned short kSrcMemSlots = 817;
    static constexpr unsigned short kLastListedSource = 809;
    static constexpr unsigned short kBlackSlot = 740;
    enum eSrcMemState : short { kContainsBusMem = 0, kContainsSrcMem = 1 };
    unsigned short getCurrentFillID() const;
    unsigned short getCurrentCutID() const;
    static unsigned short convertKeyStore2SrcMemID(unsigned short select) {
        return static_cast<unsigned short>(kKeyStoreSourceBase + select);
    }
    static short getSrcMeminUse(unsigned short select);
    // The slot of a key-store page selection (1 to 6); anything else names
    // the black source's slot.
    static unsigned short translateKeyStoreSelectToSrcMemIndex(unsigned short select) {
        return select >= 1 && select <= 6 ? convertKeyStore2SrcMemID(select) : kBlackSlot;
    }
    bool isCutSource_a_KeystoreSource() const { return getCurrentCutID() > kLastListedSource; }
    bool isFillSource_a_KeystoreSource() const { return getCurrentFillID() > kLastListedSource; }
    bool isSourceMemoryEnabled(unsigned short slot) const;
    bool hasKeyerStateMemory(unsigned short slot) const;
    void checkSrcMemChanges();
    void updateKeyerStateForBusLinkingSlave();
    void setCurrentVidProcRGB(unsigned short select);
    void setCurrentKeyerState(unsigned short select);
    bool isSourceChangeNotHeld() const;
    void learnSrcMem();
    void learnSrcMemKeyerState();
    void learnSrcMemVidProcRGB();
    void learnSrcMemKeyerState(CKeyerState& state);
    void learnSrcMemVidProcRGB(CVidProcRGBState& state);
    void recallSourceMemoryKeyerState(unsigned short slot);
    void recallSourceMemoryVidProcRGB(unsigned short slot);
    void recallSrcMemKeyerState(const CKeyerState& state);
    void recallSrcMemVidProcRGB(const CVidProcRGBState& state);
    void deleteSourceMemoryKeyerState(unsigned short slot);
    void deleteSourceMemoryVidProcRGB(unsigned short slot);
    void deleteCurrentSourceMemory();
    void deleteAllSourceMemory();
    void updateSourceMemoryOn();
    bool isSrcMemoryOn() const { return static_cast<bool>(mSrcMemoryEnabled.getVal()); }
    short getSrcMemStateKeyer() const { return mSrcMemStateKeyer; }
    short getSrcMemStateVpRgb() const { return mSrcMemStateVpRgb; }
    void setSourceMemChanged(bool on) { mSourceMemChanged = on; }
    bool getIsSourceMemChanged() const { return mSourceMemChanged; }
    // The non-volatile dirty test: changed memory or a dirty video side.
    bool isSourceMemNVDirty() const;
    void updateSourceMemoryCplList(unsigned short slot);
    bool insertNewItemSourceMemoryCplList(unsigned short source, bool learned);
    void freeSourceMemoryListEntries();
    void clearSrcMemCplListEntry(unsigned short source);
    void clearSrcMemCplListAll();
    CListItemSrcMemLearned* searchSourceMemoryCPLList(unsigned short source);
    void doKeyerSourceMemSave(XMLNode& node);
    void doKeyerSourceMemLoad(XMLNode& node);
    // Console pages: the feature tests and the source-memory page with its
    // listings (slots outside the memory print as out of range).
    bool featureTests(CMenuCallbacks* menu) override;
    bool debugSourceMemory(CMenuCallbacks* menu);
    void listLearnedSrcMem(CMenuCallbacks* menu);
    std::string learnedSrcMemText();
    void showSrcMemKeyerState(CMenuCallbacks* menu, unsigned short slot);
    // False when nothing printed (a source neither learned nor listed while
    // onlyKnown, or one out of range).
    bool showSourceMemoryCPLList(CMenuCallbacks* menu, unsigned short source, bool onlyKnown);
    bool showDiffsWithBusMem(CMenuCallbacks* menu, unsigned short slot);
    static const char* getSrcMeminUseStr(short inUse);
    // The source-memory clears of the work buffer.
    void clearWorkBufferBus(eClearWorkBuffer mode);
    void clearWorkBufferBus();
    void clearWorkBufferBusToDefault();
    void clearWorkBufferBusAll();

    // Clip relations.
    void updateClipHiLo();
    void updateOffsetGain();

    // Per-field getters: no lock, no allocation.
    CFrFeatureKeyerBusGrp* hcCurrentBus() { return &mBusGrp; }
    // SourceHold keeps the key bus and key store out of user recalls.
    void setSourceHold(bool on) { mSourceHold = on; }
    const CFrFeatureKeyerBusGrp& readonlyBusGrp() const { return mBusGrp; }
    CFrFeatureKeyStore* hcKeyStore() { return &mKeyStore; }
    eKeyerMode hcKeyerModeVal() const { return mMode.getMode(); }
    bool isVideoKey() const { return mVideoKey.getBoolVal(); }
    bool hcKeyerSuperAddOn() const { return mSuperAdd.getBoolVal(); }
    // The chroma keyer's automatic setup cursor.
    bool hcAutoSetupCursorOn() const;
    float hcKeyerClipHiVal() const { return mClipHi.getVal(); }
    float hcKeyerClipLoVal() const { return mClipLo.getVal(); }
    float hcKeyerGainVal() const { return mGain.getVal(); }
    float hcKeyerOffsetVal() const { return mOffset.getVal(); }
    float hcKeyerOpacityVal() const { return mOpacity.getVal(); }
    float hcReferenceHorizontalOffsetVal() const { return mRefHOffset.getVal(); }
    short hcReferenceVerticalOffsetVal() const { return mRefVOffset.getVal(); }
    bool hcKeyerInvertOnVal() const { return mInvertOn.getBoolVal(); }
    bool hcKeyerMatteFillOnVal() const { return mMatteFillOn.getBoolVal(); }
    float hcKeyerKeySizeVal() const { return mKeySize.getVal(); }
    float hcKeyHorzPositionVal() const { return mHorzPosition.getVal(); }
    short hcKeyerFrgdBkgdModeVal() const { return mFrgdBkgdMode.getVal(); }
    short hcKeyerForceShapingVal() const { return mForceShaping.getVal(); }
    short hcKeyerShapingmodeVal() const { return mShapingMode.getVal(); }
    short levelAssignVal() const { return mLevelAssign.getVal(); }
    short splitAssignVal() const { return mSplitAssign.getVal(); }
    bool isPreviewOn() const { return mPreviewHold; }
    void setPreview(bool on) { mPreviewHold = on; }
    bool isShowKeyOn() const { return mShowKey; }
    // Asks ahead for what the field's kept reading still reads of the keyer:
    // the show key, the key store, the send's count and the shaping flag
    // the calculation writes back.
    void prefetchFieldReading() const;
    // Marked by any change of the preview hold or the show key.
    void setPreviewChangeMark(CParamChangeMark* mark) {
        mShowKey.setChangeMark(mark);
        mPreviewHold.setChangeMark(mark);
    }
    void setShowKey(bool on) { mShowKey = on; }
    // True when a store moved the mode, shaping, video key, matte fill,
    // invert, fore/background mode, clip, gain, key size, position, opacity
    // or partition since the last take (and at first).
    bool takeReadingMark() { return mReadingMark.take(); }
    // The count the reading mark also moves (null: none): while it stands
    // the mark need not be looked at.
    const std::atomic<uint32_t>* readingCount() const { return mReadingMark.alsoCounted(); }
    // Every change of what the resizer's flash prevention reads of the
    // keyer (its mode, cut and fill sources, key-store cut page, key air
    // state) also moves count; the resizer's enable is on its own count.
    void countResizerStateMoves(std::atomic<uint32_t>* count) {
        mReadingMark.alsoCount(count);
        mResizerStateMark.alsoCount(count);
    }
    // That count as its bus sources' and key-store cut page's stores move it
    // (null: none).
    const std::atomic<uint32_t>* sourcesCount() const { return mResizerStateMark.alsoCounted(); }
    // Moves with every store of what the tally reads of the keyer but its
    // opacity and bus sources: the mode, video key, matte fill, the key
    // store's pages and the TE assignment.
    const std::atomic<uint32_t>& tallyMoves() const { return mTallyMoves; }
    // Asks ahead for what the tally's reading of the keyer reads first
    // (inlined, or the link-time optimiser drops it).
    [[gnu::always_inline]] void prefetchTallyReading() const {
        __builtin_prefetch(&mTallyMoves);
        __builtin_prefetch(mOpacity.valueAddress());
        __builtin_prefetch(&mpGenerators);
    }
    CParamList* getSrcMemList() const { return mpSrcMemList.get(); }
    unsigned short getSourceFrontFill() const { return mBusGrp.getFrontFillSourceID(); }
    void hcSetKeyerGainVal(float v);
    void hcSetKeyerOffsetVal(float v);
    void hcSetKeyerOpacityVal(float v);
    void hcSetKeyerInvertOnVal(bool v) { mInvertOn = v; }
    void hcSetKeyerMatteFillOnVal(bool v) { mMatteFillOn = v; }
    void hcSetSourceIsBeingShapedInKeyer(bool v) { mBeingShaped = v; }

    // Split and level assignment. They hold while an E-MEM effect or
    // effects dissolve runs on the M/E; running replaces that check.
    bool isMEEffectRunning() const;
    void setEffectRunningCheck(CKeyerResourceAssign::RunningCheck running);
    void setSplitAssign(unsigned short partition);
    void qualifySplitAssign(unsigned short value);
    void updateSplitAssign();
    // The three assignments, which the M/E's partition boundary keeps per
    // register: split, split layered, level.
    std::array<CKeyerResourceAssign*, 3> resourceAssigns() {
        return {&mSplitAssign, &mSplitLayeredAssign, &mLevelAssign};
    }
    // The three assignments on the M/E's partition boundary: split, level,
    // split layered; where the level may move, the split follows it before
    // the split layered takes its turn. True when it moved nothing: each
    // stood at its register's value, the split never left it on the way,
    // and the key ramp stood on the level.
    bool partitionBoundaryInterpolate(CInterpParams& p);
    void partitionBoundaryLearnRegister(CKfLearnSubOp& op);
    void partitionBoundaryRecallRegister(const CKfCellID& cell);
    void partitionBoundaryXferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void partitionBoundaryUndoRegister(const CKfCellID& cell);
    void partitionBoundaryUndoCWB();
    void partitionBoundaryClearWorkBuffer(eClearWorkBuffer mode);
    void doPartitionBoundaryEMemSave(XMLNode& node);
    void doPartitionBoundaryEMemLoad(XMLNode& node);
    void archiveSplitLevelAssignments();
    void restoreSplitLevelAssignments();

    // Bus status: processing, correction or the source's own adjustment on;
    // no hardware under the keyer.
    void update();
    bool isBusUncalibrated() const { return static_cast<bool>(mIsBusUncalibrated.getVal()); }
    bool isBusAsynchronized() const { return static_cast<bool>(mIsBusAsynchronized.getVal()); }

    // E-MEM, through the keyer's sublevel (null for a keyer outside a
    // suite): the registered key parameters and the parts, in one order.
    CEMemSublevel* getEMemObject();
    void interpolate(CInterpParams& p);
    // The values the last field's kept runs visited or stored (the rest stood).
    size_t interpolatedLastField() const {
        return mInterpRuns[kRunHead].lastFieldWork() + mInterpRuns[kRunShaping].lastFieldWork() +
               mInterpRuns[kRunProcessing].lastFieldWork();
    }
    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void undoCWB();
    // The clear, then update.
    void clearWorkBuffer(eClearWorkBuffer mode);
    void keyerClearWorkBuffer(eClearWorkBuffer mode);
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    // The sublevel takes the level of the keyer's level assignment.
    void updateLevel();

    // A stand-in (a recording double in tests) takes a part's place in the
    // E-MEM operations; null puts the part back. The conditions the
    // operations test still read the real parts.
    void replaceEMemPart(eKeyerEMemPart part, CEMemRegOpsIF* standIn);

    // Path groups: the keyer path group summarises the sixteen groups of
    // the table (the setup and opacity groups and those of its parts).
    static constexpr int kNumPathGroupEntries = 16;
    static constexpr unsigned short kPathGroupSetup = 10;
    static constexpr unsigned short kPathGroupOpacity = 11;
    CKfPathGroup* getPathGroup() { return &mKeyerPathGroup; }
    CKfPathGroup& getSetupPathGroup() { return mSetupPathGroup; }
    CKfPathGroup& getOpacityPathGroup() { return mOpacityPathGroup; }
    CKfPathGroup* pathGroupEntry(int entry) const {
        return entry >= 0 && entry < kNumPathGroupEntries ? mPathGroupTable[entry] : nullptr;
    }
    // Whether device names one of the table's groups.
    bool ownsPathGroup(const CDeviceID& device) const;
    void initPathGroups();
    void updatePathGroupChanges(const bool& onHold);
    void updatePathType();
    void updatePathOnHold();
    // Who hears that the summary changed (the M/E); hold tells which.
    void setPathSummaryListener(std::function<void(bool hold)> listener) {
        mPathSummaryListener = std::move(listener);
    }

private:
    void followLevelWithKeyRamp();
    void applyActiveIncarnation();
    void clearTransformsForSourceMemory();
    std::string srcMemOwnerName() const;
    void sendOwnEvent(CMenuCallbacks* menu, unsigned short eid, const unsigned char* data,
                      unsigned long n);
    // The internal effects send's share of an E-MEM operation, by the
    // incarnation: a full keyer runs it on the effects send and then on its
    // request; a keyer without a send keeps the request off.
    template <class Op>
    void effectsSendStep(Op&& op);
    template <class Apply>
    short previewSet(CParamBool& flag, CPISetData& set, Apply apply);
    CEMemRegOpsIF& part(eKeyerEMemPart p) {
        const int i = static_cast<int>(p);
        return mEMemStandIns[i] ? *mEMemStandIns[i] : *mEMemParts[i];
    }
    template <class Op>
    void forEachChainPart(Op&& op);
    void fillEMemParts();
    // The interpolation's two kept runs: the key flags, own path groups and
    // setup values; the mode, opacity and shaping with the borderline and
    // masks. A stand-in part (a test's) walks them plainly.
    // The third: the box's, video processor's and RGB corrector's values;
    // the first two's recalculations and the corrector's enables follow.
    // Then one each for the parts walked apart: the bus group's sources
    // (under the source lock) and the parts the mode and flags choose.
    enum eInterpRun : int {
        kRunHead = 0,
        kRunShaping = 1,
        kRunProcessing = 2,
        kRunBusGroup,
        kRunFillMatte,
        kRunFillWash,
        kRunChromaKeyer,
        kRunPresetPattern,
        kRunPatternMatte,
        kRunBorderlineMatte,
        kRunPatternWash,
        kNumInterpRuns
    };
    // A part's interpolation: its own run, or (a stand-in, a part with no
    // run) the part itself.
    void interpolatePart(eKeyerEMemPart part, CInterpParams& p);
    // kNumInterpRuns: none.
    static eInterpRun runOf(eKeyerEMemPart part);
    // The parts the mode and flags chose (bits by eKeyerEMemPart, the
    // simple wipes by the first), kept while what chose them stands.
    void bindChoiceStores();
    bool choiceStands() const;
    void keepChoice(uint32_t chosen, uint32_t seen);
    void followClip();
    template <class F>
    void forEachRunMember(eInterpRun r, F&& f);
    template <class Run>
    void interpolateSteps(CInterpParams& p, Run&& run);
    // The video processor hears that its values were interpolated.
    void videoProcInterpolated();
    // Asks ahead for what the interpolation reads of the keyer and its runs.
    // Inlined: a call to a function that only prefetches counts as having no
    // effect, and the link-time optimiser drops it.
    [[gnu::always_inline]] void prefetchInterpLines() const;
    void readSimpleKeyerMode(XMLNode& node);
    short masterSourceChange(CPISetData& set, bool front);
    static bool isKeySettingsCopy(uint16_t action);
    void doCopySwapKeyerSave(XMLNode& node, bool meCopy);
    void doCopySwapKeyerLoad(XMLNode& node, uint16_t action);
    // The source-memory half of a keyer or M/E copy: the memories of the
    // cut and fill sources with the bus memory behind them.
    void doCopySwapSrcMemSave(XMLNode& node, unsigned short cut, unsigned short fill);
    void doCopySwapSrcMemLoad(XMLNode& node, unsigned short cut, unsigned short fill);
    template <class Record>
    void forWipeCopy(uint16_t flags, uint16_t options, Record&& record);
    template <class Record>
    void forMatteCopy(uint16_t info, uint16_t options, Record&& record);
    void followSide(unsigned short masterSource, bool front, CLinkWalk& walk, int depth);
    void passToLinkedBuses(unsigned short source, bool front);
    template <class F>
    void forEachKeyParam(F&& f);
    short applySet(CPISetData& set, SetKind kind);
    short setClip(CPISetData& set, bool low, bool relative);
    short busSet(CPISetData& set, short (CFrFeatureKeyerBusGrp::*apply)(CPISetData&));
    void registerParams();
    static void registerSrcMemListPrototype();
    short unsupported(const char* text, const char* pidText, unsigned short pid);

    CFrFeatureME* mpME;
    ObjMap* mpObjMap;
    eLogicalMEId mME;
    KeyerIDType mKeyer;
    int mPhysicalME = -1;
    std::atomic<uint32_t>* mpResizerMoves = nullptr;
    short mLastSetResult = kCPLSetSuccess;
    uint16_t mCopySwapLoadedAction = 0;
    bool mCopySwapSendLoaded = false;
    bool mCopySwapTransformLoaded = false;
    bool mCopySwapResizerLoaded = false;
    // The mode of the last keyer or M/E load (1 copy, 2 swap, 0 undo, 5
    // not set), and the sources a copy or swap used, for its undo.
    uint32_t mCopySwapMode = 5;
    unsigned short mCopySwapCutID = 0;
    unsigned short mCopySwapFillID = 0;
    unsigned short mCurrentFill = 0;
    unsigned short mCurrentCut = 0;
    bool mSplitArchived = false;
    short mArchivedLevel = 0;
    short mArchivedSplit = 0;
    // Shared by name among the keyers of one logical M/E number.
    CSyncMutex mSrcMemMutex;

    CRegParamBool mMatteFillOn;
    CRegParamInterpPercent mOpacity;
    CRegParamBool mVideoKey;
    CParamBool mInternalTransform;
    CRegParamBool mInvertOn;
    CRegParamStateKeyerMode mMode;
    CRegParamState mForceShaping;
    CRegParamState mShapingMode;
    CParamBool mBeingShaped;
    CRegParamBool mSLinearShapingOn;
    CRegParamBool mSuperAdd;
    CRegParamInterpClock mKeySize;
    CParamSPercent mClipLo;
    CParamSPercent mClipHi;
    CRegParamInterpPercent mGain;
    CRegParamInterpSPercent mOffset;
    CParamBool mShowKey;
    CParamBool mPreviewHold;
    CRegParamInterpClock mHorzPosition;
    CRegParamState mFrgdBkgdMode;
    CRegParamBool mSourceHold;
    // The field's answer of the colour units' amplifier and corrector.
    CKeptProcessingOn mProcessingOn;
    CRegParamBool mEfxSendOn;
    CKeyerResourceAssign mSplitAssign;
    CKeyerResourceAssign mSplitLayeredAssign;
    CKeyerResourceAssign mLevelAssign;
    CParamBool mTEAssigned;
    // Runs update when an observed part changes.
    std::unique_ptr<Orbelin::Interface::ObserverIF> mpUpdater;

    CFrFeatureKeyStore mKeyStore;
    CFrFeatureKeyerBusGrp mBusGrp;
    // In place: the field reads it with the keyer's own lines.
    CKeyRamp mKeyRamp;
    std::unique_ptr<CChromaKeyOwnerIF> mpChromaOwner;
    std::unique_ptr<CKeyerColourUnits> mpColour;
    std::unique_ptr<CKeyerGenerators> mpGenerators;
    CAppObj* mpTransitionEvents = nullptr;
    std::unique_ptr<CKeyerEMem> mpEMem;
    std::unique_ptr<CKeyerEfxSend> mpEfxSend;
    // The learned source memories panels list (list 40).
    std::unique_ptr<CParamList> mpSrcMemList;
    // What only sets, files and the console read, apart from the keyer: the
    // field's reads of the keyer then sit on a few pages.
    struct CSourceMemory {
        std::array<std::unique_ptr<CKeyerState>, kSrcMemSlots> keyerStates;
        std::array<std::unique_ptr<CVidProcRGBState>, kSrcMemSlots> vidProcRGBs;
        CKeyerState busKeyerState;
        CVidProcRGBState busVidProcRGB;
        std::array<CListItemSrcMemLearned*, kLastListedSource + 1> listItems{};
    };
    std::unique_ptr<CSourceMemory> mpSrcMem = std::make_unique<CSourceMemory>();
    short mSrcMemStateKeyer = kContainsBusMem;
    short mSrcMemStateVpRgb = kContainsBusMem;
    short mSrcMemInUseKeyer = 1;
    short mSrcMemInUseVpRgb = 1;
    bool mSrcMemListPurge = false;
    std::atomic<bool> mSourceMemChanged{false};
    std::unique_ptr<CKeyerTEenabledIF> mpTEEnabled;
    std::unique_ptr<CFrFeatureTEKeyerTransform> mpTransform;
    // The transform's record follows the level assignment and the force
    // mask's opacity by marks this keyer wired.
    bool mOwnerMarksWired = false;
    std::unique_ptr<CFrFeatureResizer> mpResizer;
    std::unique_ptr<CResizerEMemSublevelWrapper> mpResizerEMem;
    // The resizer's enable and the corner pinning's on as their objects pin
    // them (off without them): the field reads them without those objects.
    CTEParamSet::Pin mResizerOn;
    CTEParamSet::Pin mCornerPinOn;
    // The parts of the E-MEM operations, by eKeyerEMemPart; the bus group,
    // key store and key ramp through adapters.
    std::array<std::unique_ptr<CEMemRegOpsIF>, 3> mEMemAdapters;
    std::array<CEMemRegOpsIF*, static_cast<int>(eKeyerEMemPart::kCount)> mEMemParts{};
    std::array<CEMemRegOpsIF*, static_cast<int>(eKeyerEMemPart::kCount)> mEMemStandIns{};
    // Apart from the keyer, whose values the HAL reads each field. What a
    // visit checks before its runs shares their pointer's line.
    alignas(64) std::unique_ptr<CEMemInterpRun[]> mInterpRuns =
        std::make_unique<CEMemInterpRun[]>(kNumInterpRuns);
    bool mHasStandIns = false;
    eKeyerIncarnation mIncarnation = kFullKeyer;
    // What the field keeps of its choice of parts and of the clip edges,
    // and the count the stores into their inputs from outside move.
    struct {
        // Every flag's and edge's stores from outside move the count.
        bool keepable = false;
        bool clipKept = false;
        // The parts chosen (kNotChosen: none kept), and the count when they
        // were; the count after the edges' last stores.
        uint32_t chosen = kNotChosen;
        uint32_t seen = 0;
        uint32_t clipSeen = 0;
    } mChoice;
    static constexpr uint32_t kNotChosen = uint32_t{1} << 31;
    std::atomic<uint32_t> mChoiceStores{0};
    // The processor and its count when it last heard of an interpolation.
    const CFrFeatureVideoProc* mpVideoProcHeard = nullptr;
    uint32_t mVideoProcMoves = 0;
    CParamChangeMark mReadingMark;
    const std::atomic<uint32_t>* mpSendMoves = nullptr;
    // Taken by none: only its count is read.
    CParamChangeMark mResizerStateMark;
    // Super add, for the bus group's reading only: moves its count.
    CParamChangeMark mXptMark;
    // The mode and video key among the reading mark's values move the bus
    // group's reading count; the others (opacity, clip, ...) leave it.
    CParamChangeMark::ValueCounts mReadingValueCounts;
    CParamChangeMark::ValueCounts mSourcesValueCounts;
    // Taken by none: the key store's fill page and the TE assignment move
    // the tally's count through it.
    CParamChangeMark mTallyMark;
    std::atomic<uint32_t> mTallyMoves{0};
    // Behind what the field reads: the parameters it does not read, the path
    // groups (a kept field reads at most the first two's hold) and copy/swap.
    CParamState mAvatar;
    CParamBool mSrcMemoryEnabled;
    CParamBool mIsBusUncalibrated;
    CParamBool mIsBusAsynchronized;
    CParamBool mDPMLockOn;
    CParamState mAppAllocation;
    CParamReferenceVerticalOffset mRefVOffset;
    CParamReferenceHorizontalOffset mRefHOffset;
    CKfPathGroup mSetupPathGroup;
    CKfPathGroup mOpacityPathGroup;
    CKfPathGroup mKeyerPathGroup;
    std::array<CKfPathGroup*, kNumPathGroupEntries> mPathGroupTable{};
    std::function<void(bool hold)> mPathSummaryListener;
    CKeyerCopySwap mCopySwap;
};
