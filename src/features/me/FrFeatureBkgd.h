// CFrFeatureBkgd: one background (A, B, C, D, U1, U2) of a logical M/E: its
// crosspoint bus and the panel's road to it. A panel set of a source is
// refused at once when the source is outside 1 to 809, otherwise deferred to
// the field task through the delayed CPL queue; replayed there, it is
// checked against re-entry, performed by the bus under the source rules
// lock, followed by the source rules, and passed on to the linked buses.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "config/ReferenceTimingOffsets.h"
#include "core/FeatureBase.h"
#include "emem/EMemInterpRun.h"
#include "emem/KfPathGroup.h"
#include "features/keyer/FrFeatureRGBColorCorrector.h"
#include "features/keyer/FrFeatureVideoProc.h"
#include "features/keyer/KeptProcessingOn.h"
#include "features/keyer/KeyerResourceAssign.h"
#include "features/keyer/SourceVideoAdjustIF.h"
#include "features/me/BkgdEfxSend.h"
#include "features/me/BkgdSrcCompare.h"
#include "features/me/FrFeatureBus.h"
#include "features/me/LinkableBus.h"
#include "features/wipe/FrFeatureMaskGen.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"

class CFrFeatureME;
class CSourceRulesPolicy;
class CSuiteProfile;
class ObjMap;

class CFrFeatureBkgd : public CFeatureBase, public CLinkableBus, public CCopySwapSaveLoadIF {
public:
    static constexpr unsigned short kPIDSourceHold = 4161;
    static constexpr unsigned short kPIDIsBusUncalibrated = 4173;
    static constexpr unsigned short kPIDIsBusAsynchronized = 4174;
    static constexpr unsigned short kPIDReferenceHorizontalOffset = 6062;
    static constexpr unsigned short kPIDReferenceVerticalOffset = 6063;
    static constexpr unsigned short kEventRGBColorCorrectorSetDefault = 1230;
    static constexpr unsigned short kPIDMESplitAssign = 4484;
    static constexpr unsigned short kPIDMESplitLayeredAssign = 4485;
    static constexpr const char* kSection = "Background";

    // me may be null (a background of no M/E, as the tests build one).
    CFrFeatureBkgd(CFrFeatureME* me, CDeviceID did, SuiteIDType suite, CSourceRulesPolicy& policy,
                   ObjMap* map, CBusLinkingIF* linking = &CBusLinkingHelper::instance());
    ~CFrFeatureBkgd() override;
    CFrFeatureBkgd(const CFrFeatureBkgd&) = delete;
    CFrFeatureBkgd& operator=(const CFrFeatureBkgd&) = delete;

    CFrFeatureBus* hcBus() { return &mBus; }
    const CFrFeatureBus* hcBus() const { return &mBus; }
    BkgdIDType getBusId() const { return mBkgd; }
    bool isUtilityBus() const { return static_cast<int>(mBkgd) >= 4; }
    eLogicalMEId getLogicalMEID() const { return mLogical; }
    int getPhyMEIdAcquired() const { return mPhysicalME; }
    bool isAcquired() const { return mPhysicalME >= 0; }

    // Panel sets.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setDetent(CPISetData&) override { return kCPLSetSuccess; }
    short setToggle(CPISetData&) override { return kCPLSetSuccess; }
    // The source a relative step from current lands on: the first source
    // in the step's direction that re-entry allows; current when there is
    // none before 0 or 809.
    unsigned short adjustForReentry(unsigned short current, short step, ePhysicalMEId slot) const;

    // The panel forms: under the source rules lock, the bus's change, the
    // source rules on the near side and every slave.
    short changeSourceFront(CPISetData& set);
    short changeSourceBack(CPISetData& set);
    // The slave forms: a master's change, and the same inside its walk.
    using CLinkableBus::changeSourceBack;
    using CLinkableBus::changeSourceFront;
    void followFront(unsigned short masterSource, CLinkWalk& walk, int depth) override;
    void followBack(unsigned short masterSource, CLinkWalk& walk, int depth) override;
    // After E-MEM, a transition or the A/B flip-flop moved a source.
    void changeSourceFrontForLinkedBuses(unsigned short source, bool clearEMemSelections,
                                         bool splitHint);
    void changeSourceBackForLinkedBuses(unsigned short source, bool splitHint);
    void BusLinksAssign();
    void BusLinksRelease();

    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    void physicalAcquiredSourceAlias() { mBus.physicalAcquireSourceAlias(); }
    // Back to one background per partition side.
    void setNormalMode() { mEfxSend.setNormalMode(); }
    void update();

    // The internal effects send through a transform-engine channel.
    CBkgdEfxSend& getEfxSend() { return mEfxSend; }
    CFrFEffectsSend* hcEffectsSend() { return &mEfxSend.getEffectsSend(); }
    // The background's processing amplifier and colour corrector.
    const CFrFeatureVideoProc& hcVideoProc() const { return mVideoProc; }
    const CFrFeatureRGBColorCorrector& hcRGBColorCorrector() const { return mRGBCorrector; }
    CFrFeatureVideoProc& videoProc() { return mVideoProc; }
    CFrFeatureMaskGen& maskGen() { return mMaskGen; }
    const CFrFeatureMaskGen& maskGen() const { return mMaskGen; }
    CFrFeatureME* getME() const { return mpME; }
    CFrFeatureRGBColorCorrector& rgbCorrector() { return mRGBCorrector; }
    // The bus reads uncalibrated while processing, correction or the
    // source's own adjustment is on, asynchronous while the M/E is released.
    bool isBusUncalibrated() const { return static_cast<bool>(mIsBusUncalibrated); }
    bool isBusAsynchronized() const { return static_cast<bool>(mIsBusAsynchronized); }
    CParamReferenceVerticalOffset& refVerticalOffset() { return mRefVOffset; }
    CParamReferenceHorizontalOffset& refHorizontalOffset() { return mRefHOffset; }
    bool updateTEisEnabled() { return mEfxSend.updateTEisEnabled(); }
    void forwardNotificationTEReleased() { mEfxSend.forwardNotificationTEReleased(); }
    bool activateEfxSend() { return mEfxSend.activateEfxSend(); }
    bool TEEffectsSendPending() { return mEfxSend.TEEffectsSendPending(); }
    bool TEFeatureFieldCalc(int action) { return mEfxSend.TEFeatureFieldCalc(action); }
    void resizerFeatureFieldCalc() { mEfxSend.resizerFeatureFieldCalc(); }

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // E-MEM, through the bus pair or background bus that wraps it: the bus
    // and the effects send with its request. A held source keeps the send
    // as it is on recall and interpolation (the copy/swap register still
    // recalls it).
    //
    // On an M/E, backgrounds A to D leave their bus to the M/E's mode, which
    // writes it from the transition's E-MEM (interpolateBus, recallBus);
    // U1, U2 and a background of no M/E run their bus themselves. The
    // copy/swap register always recalls the bus.
    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void interpolate(CInterpParams& p);
    bool isBusDrivenByMode() const { return mDrivenByMode; }
    // The mode hands its transition's parameters of the field first, so the
    // comparisons are this field's whatever order the sublevels run in.
    void takeModeParams(const CInterpParams& p);
    void interpolateBus();
    // The bus and what follows it, from a cell the background recalled:
    // the copy/swap register always, a user register with keyframes while
    // SourceHold is off and the sublevel enabled; then the E-MEM source
    // marks and the slaves. Without a sublevel nothing.
    void recallBus(const CKfCellID& cell);
    // The same from the last cell recallRegister(cell) took.
    void recallRegister();
    const CKfCellID& getLastRecalledCell() const { return mLastRecalled; }
    bool ensureIntegrityOfBkgdState();
    // No sublevel, or its current register is no user register or holds no
    // keyframes.
    bool isTimelineEmpty() const;
    // The transform and the resizer follow the sublevel's level.
    void updateLevel() { mEfxSend.updateLevel(); }
    const CBkgdSrcCompare& srcCompare() const { return mSrcCompare; }
    bool isBkgdHeld() const { return mBus.isBusHeld() || isSourceHeld(); }
    bool isSourceHeld() const { return mSourceHold.getBoolVal(); }
    CRegParamBool& sourceHold() { return mSourceHold; }
    // Every register part of the background: SourceHold, the bus, the
    // effects send, the processing amplifier, the corrector and the mask.
    void undoCWB();
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void clearWorkBuffer(eClearWorkBuffer mode);
    // True once a sublevel has given the register parts their storage; a
    // background without one (U1 and U2 of the external DPM) has no work
    // buffer to clear and takes no copy.
    bool hasRegisterStorage() const { return mRegisterStorage; }
    // The partition the background takes in split and in the layered split
    // (C, D and U2 default to 1): header values of the M/E's partition
    // boundary, held while an effect runs there.
    std::array<CKeyerResourceAssign*, 2> splitAssigns() {
        return {&mSplitAssign, &mSplitLayeredAssign};
    }
    static short defaultPartitionAssigmentSplitMode(CDeviceID did);
    // The split assignments in the M/E's register section, on a register's
    // first keyframe only: a "Background" section of their own.
    void doPartitionBoundaryEMemSave(XMLNode& node);
    void doPartitionBoundaryEMemLoad(XMLNode& node);
    bool featureTests(CMenuCallbacks* menu) override;

    // The background's path group takes the path type or the hold of its
    // processing amplifier's group when that changes.
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    // How many of its first values the last field visited (the rest stood).
    size_t headInterpolatedLastField() const { return mHeadRun.lastFieldWork(); }
    size_t videoProcInterpolatedLastField() const { return mVideoProcRun.lastFieldWork(); }
    size_t maskInterpolatedLastField() const { return mMaskRun.lastFieldWork(); }
    void updatePathGroupChanges(bool holdChanged) {
        if (holdChanged)
            updatePathOnHold();
        else
            updatePathType();
    }
    void updatePathType();
    void updatePathOnHold();

    // Register files: the "Background" section of the register's cell.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    // Copy/swap: the bus's sources into the capture, and from the load
    // into the copy/swap register, which the M/E then recalls.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    // The pair's or bus's sublevel that carries this background: its
    // transform and resizer become sublevels on its level assignment.
    void setSublevel(CSublevelAssign& assign) { mEfxSend.attachSublevel(assign); }
    void setSublevelEnable(bool on) { mSublevelEnabled = on; }
    bool isSublevelEnabled() const { return mSublevelEnabled; }

    // CLinkableBus
    SuiteIDType getSuiteId() const override { return getFeatureSuiteID(); }
    unsigned short getSourceFront() const override { return mBus.hcBusSourceFront(); }
    unsigned short getSourceBack() const override { return mBus.hcBusSourceBack(); }
    bool isBkgd() const override { return true; }
    eLogicalMEId getMEType() const override { return mLogical; }

private:
    short selectSource(CPISetData& set, bool front);
    // The change of one side on this bus and, when it took, its slaves.
    short changeSide(CPISetData& set, bool front, CLinkWalk& walk, int depth);
    void follow(unsigned short masterSource, bool front, CLinkWalk& walk, int depth);
    void driveLinkedBuses(unsigned short source, bool front, bool clearEMemSelections,
                          bool splitHint);
    bool isChangeOK(ePhysicalMEId slot, unsigned short oldLogical, unsigned short newLogical) const;
    bool isSplit() const;
    // The processing amplifier, the corrector and the mask generator, in
    // register order.
    template <class Op>
    void forEachProcessingPart(Op op);

    CFrFeatureME* mpME;
    ObjMap* mpObjMap;
    eLogicalMEId mLogical;
    BkgdIDType mBkgd;
    // Its panel sets are its own; it follows the processing amplifier's.
    CKfPathGroup mPathGroup;
    CFrFeatureSourceRulesBus mBus;
    CFrFeatureMaskGen mMaskGen;
    CKeyerResourceAssign mSplitAssign;
    CKeyerResourceAssign mSplitLayeredAssign;
    CParamReferenceVerticalOffset mRefVOffset;
    CParamReferenceHorizontalOffset mRefHOffset;
    // What the field reads of the background, together from here through
    // the effects send's own values.
    CRegParamBool mSourceHold;
    // The path group's members and the source hold, as the field
    // interpolates them first: kept through a segment while they stand.
    CEMemInterpRun mHeadRun;
    // The processing amplifier's and corrector's values and the corrector's
    // enables; the amplifier's recalculation after them.
    CEMemInterpRun mVideoProcRun;
    // The mask generator's values, last of the field.
    CEMemInterpRun mMaskRun;
    // The field's answer of the processing amplifier and corrector.
    CKeptProcessingOn mProcessingOn;
    // Whether the near source's own adjustment is on, looked up again only
    // after a bus's near source or profile or an adjustment's values moved.
    bool isNearAdjustOn();
    struct CKeptAdjustOn {
        bool mValid = false, mOn = false;
        uint32_t mLookupMoves = 0, mValueMoves = 0;
    };
    CKeptAdjustOn mAdjustOn;
    // The processing amplifier's recalculation after its run, left out
    // while no store moved any processor's values since the last.
    bool mVideoProcHeard = false;
    uint32_t mVideoProcMoves = 0;
    CParamBool mIsBusUncalibrated;
    CParamBool mIsBusAsynchronized;
    int mPhysicalME = -1;
    CSuiteProfile* mpSuiteProfile = nullptr;
    CFeatureFileOps mCopySwapOps{"Bkgd", ""};
    bool mSublevelEnabled = true;
    bool mRegisterStorage = false;
    // isBusDrivenByMode, fixed at construction.
    bool mDrivenByMode = false;
    // Set with the register storage, by the sublevel that gives it.
    CEMemSublevel* mpSublevel = nullptr;
    CKfCellID mLastRecalled = CKfCellID::mUnspecified;
    CBkgdSrcCompare mSrcCompare;
    // The registers a register file loaded, marked by the file-load task.
    // The field task takes them before it reads the last recall or the
    // comparisons, so that only it writes those.
    class CLoadedRegisters {
    public:
        void mark(uint32_t reg);
        // Whether reg was among those marked since the last take; forgets all.
        bool take(uint32_t reg);

    private:
        std::array<std::atomic<uint64_t>, 16> mBits{};
        std::atomic<bool> mAny{false};
    };
    CLoadedRegisters mLoadedRegisters;
    // A reload of the last recalled register leaves nothing of it to
    // compare against.
    void takeLoadedRegisters();
    CBkgdEfxSend mEfxSend;
    // The processing amplifier and the corrector add the own adjustment of
    // the bus's near source, whichever way it was selected.
    class CNearSourceAdjust : public CSourceVideoAdjustIF {
    public:
        explicit CNearSourceAdjust(const CFrFeatureBus& bus) : mBus(bus) {}
        const IHalRGBVideoProcObjects* getSourceVideoAdjust() const override {
            return mBus.getSourceVideoAdjust();
        }
        const std::atomic<uint32_t>* adjustLookupMoves() const override {
            return CFrFeatureBus::nearSourceMoves();
        }

    private:
        const CFrFeatureBus& mBus;
    };
    CNearSourceAdjust mNearSourceAdjust{mBus};
    CFrFeatureVideoProc mVideoProc;
    CFrFeatureRGBColorCorrector mRGBCorrector;
    // Runs update on a change of processing, correction or an offset.
    std::unique_ptr<Orbelin::Interface::ObserverIF> mpUpdater;
};
