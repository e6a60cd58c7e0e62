// One aux bus (video and video key) of a suite: the source it selects for
// one of the frame's aux outputs, recalculated once every 96 fields by its
// suite's aux bus group, and saved and loaded as a tagged section.
//
// An aux bus drives a pair: the fill bus, always video, and a second output,
// the cut (key) bus in video-key mode, else a second video bus. Panels select
// the three buses' front and back sources (BusSourceFront and BusSourceBack
// under each bus's device ID); like every bus source the set is applied
// field accurately. Relative steps are turned into sources when they are
// applied, so two steps in one field add up. The whole output's parameters
// (crosspoint override, hold, source hold, video-key mode, record elements)
// live under the aux bus's own device ID. The bus is a linkable bus: it
// follows a master through its suite's substitution table and passes its
// fill changes on to its slaves.
//
// The output has its own video processor and RGB colour corrector (panel
// sets under the aux bus's device ID) and an E-MEM sublevel "AUX n" that
// learns and recalls the three buses' sources, SourceHold, video-key mode
// and both correctors. A source selection that carries an aux transition
// kind borrows a partition from the suite's resource allocator and mixes or
// wipes to the new source instead of cutting.
//
// Remote aux panels and router-control clients work the bus through the
// same sets, in the name of their suite's local connection; a held button
// puts the bus under crosspoint override until that panel lets go, a JSO
// holds the bus for one panel, the router-control lock keeps everybody else
// off.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/ConfigNotice.h"
#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "config/HalRGBVideoProcObjects.h"
#include "config/ReferenceTimingOffsets.h"
#include "config/SuiteResourceAllocator.h"
#include "config/XptBus.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelIF.h"
#include "features/keyer/KeptProcessingOn.h"
#include "features/keyer/KeptVideoReading.h"
#include "features/keyer/SourceVideoAdjustIF.h"
#include "features/me/LinkableBus.h"
#include "runtime/Observer.h"

class CEMemSublevelRegularKfs;
class CFrFeatureRGBColorCorrector;
class CFrFeatureVideoProc;
class ObjMap;

class CFrFeatureAuxVVKBus : public CFeature,
                            public CLinkableBus,
                            public CXptBus,
                            public CEMemFeatureIF,
                            public Orbelin::Interface::ObserverIF,
                            public IHalRGBVideoProcObjects,
                            public CSourceVideoAdjustIF,
                            public CAuxTransitionBusIF {
public:
    // The bus's E-MEM section; its files keep kSection.
    static constexpr const char* kEMemSection = "AuxBus";
    static constexpr unsigned short kPIDBusOnAir = 4160;
    static constexpr unsigned short kPIDTransInProcess = 4459;
    static constexpr unsigned short kEventBusSourceSelect = 126;
    static constexpr unsigned short kEventRGBColorCorrectorSetDefault = 1230;
    static constexpr const char* kSection = "AuxVVKBus";
    static constexpr unsigned short kPIDBusSourceFront = 4170;
    static constexpr unsigned short kPIDBusSourceBack = 4171;
    static constexpr unsigned short kFirstSource = 1;
    static constexpr unsigned short kLastSource = 809;
    static constexpr unsigned short kPIDBusRecordElements = 4153;
    static constexpr unsigned short kPIDIsXptOverride = 4158;
    static constexpr unsigned short kPIDIsBusHeld = 4159;
    static constexpr unsigned short kPIDSourceHold = 4161;
    static constexpr unsigned short kPIDBackSourceSelected = 4172;
    static constexpr unsigned short kPIDAuxBusIsVideoKey = 4194;
    static constexpr unsigned short kPIDIsBusUncalibrated = 4173;
    static constexpr unsigned short kPIDIsBusAsynchronized = 4174;
    static constexpr unsigned short kPIDReferenceHorizontalOffset = 6062;
    static constexpr unsigned short kPIDReferenceVerticalOffset = 6063;
    // The buses' identifiers within the aux bus.
    static constexpr unsigned short kCutBus = 0;
    static constexpr unsigned short kFillBus = 1;
    static constexpr unsigned short kSecondVideoBus = 2;
    // What a JSO override ends on before any selection was made.
    static constexpr unsigned short kSourceTest = 743;
    // Remote sides: the side selected on the fill bus, the other, both.
    enum eAuxSides : int { kSideSelected = 0, kSideOther = 1 };
    enum eAuxFaces : int { kFaceFront = 0, kFaceBack = 1, kFaceBoth = 2 };

    // videoKey: the bus starts in video-key mode (the suites' aux buses).
    CFrFeatureAuxVVKBus(CDeviceID did, ObjMap* map, SuiteIDType suite, bool videoKey,
                        CBusLinkingIF* linking = &CBusLinkingHelper::instance());
    ~CFrFeatureAuxVVKBus() override;

    // One mutex for every aux bus of both suites.
    static void lockAuxBusMutex();
    static void unlockAuxBusMutex();

    // The per-field recalculation; it also recomputes the two bus-status
    // parameters. The video processor and the colour corrector call it on
    // every change.
    void update() override;
    // The cut source paired with each fill source, front and back; identity
    // until a file says otherwise. Only the bus's own files read or write
    // them.
    unsigned short getFrontFillMap(unsigned short source) const;
    unsigned short getBackFillMap(unsigned short source) const;
    // Crosspoints and sources for the hardware and tally. Key only records
    // take the fill from the cut; video only ones force the cut to white.
    unsigned short fillCrosspoint(const CSystemConfig* config) const override;
    unsigned short cutCrosspoint(const CSystemConfig* config) const override;
    // The output map keeps a bus's reading while readingCount stands.
    KeptReading keptReading() const override { return {&readingCount, &crosspointOf}; }
    void takeReading(XptBusReading& reading) const override;
    // Moves with every store of the sources, the back selection, the key
    // mode, the record elements and the forced white cut of any aux bus, and
    // when a bus comes or goes.
    static uint32_t readingCount() {
        return sTallyChanges.load(std::memory_order_acquire) +
               sReadingChanges.load(std::memory_order_acquire);
    }
    // A crosspoint from a reading; the aliases, the remapping and the
    // source table are looked up on each call.
    static unsigned short crosspointOf(const XptBusReading& reading, bool cut,
                                       const CSystemConfig* config);
    unsigned short fillEngSource() const override;
    unsigned short fillSourceAliasSource() const override;
    unsigned short cutEngSource() const override;
    unsigned short cutSourceAliasSource() const override;
    bool isForceCutWhite() const { return mForceCutWhite; }
    bool isBusUncalibrated() const { return static_cast<bool>(mIsBusUncalibrated); }
    bool isBusAsynchronized() const { return static_cast<bool>(mIsBusAsynchronized); }
    // The output's timing offsets against the reference: a set programs the
    // sync generator and runs update.
    CParamReferenceVerticalOffset& refVerticalOffset() { return mRefVOffset; }
    CParamReferenceHorizontalOffset& refHorizontalOffset() { return mRefHOffset; }
    unsigned long getUpdateCount() const { return mUpdates.load(); }
    // After E-MEM or copy/swap moved the sources behind the panels' back.
    void refresh();
    // The resource manager's assignment: applied at once, unless the bus is
    // frozen, overridden or held under the router lock.
    void setAuxBus(unsigned short fillFront, unsigned short fillBack, unsigned short secondFront,
                   unsigned short secondBack, bool backSelected);
    unsigned short getVideoSource() const { return mFront.getVal(); }
    unsigned short getKeySource() const {
        return isVideoKeyMode() ? mCutFront.getVal() : mSecondFront.getVal();
    }
    unsigned short getAuxNumber() const { return mAux; }
    // The fill bus's device ID, under which panels set its sources; the
    // cut and second video buses' alike.
    CDeviceID getFillBusDevice() const { return getBusDevice(kFillBus); }
    CDeviceID getBusDevice(unsigned short bus) const;
    // True when the bus changed since the last call.
    bool testAndResetDirtyBit() { return mDirty.exchange(false); }
    // The second output's sources: the cut bus in video-key mode, else the
    // second video bus.
    unsigned short getCutSourceFront() const { return mCutFront.getVal(); }
    unsigned short getCutSourceBack() const { return mCutBack.getVal(); }
    unsigned short getSecondSourceFront() const { return mSecondFront.getVal(); }
    unsigned short getSecondSourceBack() const { return mSecondBack.getVal(); }
    bool isVideoKeyMode() const { return mVideoKey.getBoolVal(); }
    bool isXptOverride() const { return static_cast<bool>(mXptOverride); }
    bool isBackSourceSelected() const { return static_cast<bool>(mBackSelected); }
    // IsBusHeld, or the suite's hold inputs.
    bool isBusHeld() const;
    bool isSourceHold() const { return mSourceHold.getBoolVal(); }
    short getRecordElements() const { return mRecordElements.getVal(); }

    // Where a set that is not field accurate waits for its field; the
    // agent's delayed queue unless a test gives another. False: refused.
    void setDeferral(std::function<bool(const CPISetData&)> defer) { mDefer = std::move(defer); }

    // Remote aux control: the holder of the bus's remote lock (a client's
    // IPv4 address, 0 when unlocked), and a take from a router control
    // client onto the fill or the second output, the side chosen as a
    // button press chooses it. A take applies at once, under the aux mutex.
    uint32_t getRemAuxDeviceLock() const { return mRemAuxLock.load(); }
    void setRemAuxDeviceLock(uint32_t owner) {
        if (mRemAuxLock.exchange(owner) != owner)
            sTallyChanges.fetch_add(1, std::memory_order_release);
    }
    // Moves whenever any aux bus's sources, key mode or remote lock change,
    // or a bus comes or goes: a tally of every bus read while it stands
    // still is still right.
    static uint32_t tallyChangeCount() { return sTallyChanges.load(std::memory_order_acquire); }
    short remAuxDeviceSetSource(unsigned short source, bool fill, int side, bool routerControl);
    // Every aux bus is under router control: the frame has no setting that
    // takes one away.
    bool isAuxBusRouterControl() const { return true; }
    // A set from this control point is kept off by the router-control lock.
    bool isBusDeviceLocked(short cpid) const;
    // The local connection remote requests are made in the name of.
    short getCPIDforRemoteAuxDevice(bool routerControl) const;
    // Remote aux panel operations. A press takes the source and holds the
    // crosspoint override until the same panel's release; a release that
    // comes before the press's sets were applied is queued behind them.
    void onRemAuxButtonPress(unsigned short source, unsigned short panel, bool fill, int side,
                             bool routerControl);
    bool onRemAuxButtonRelease(unsigned short panel, bool routerControl);
    void onRemAuxJsoActivate(unsigned short source, unsigned short panel, bool fill);
    bool onRemAuxJsoDeactivate(unsigned short panel);
    void setRemAuxBusSource(unsigned short source, bool fill, int faces, bool routerControl);
    bool isJsoActive() const { return mJsoActive; }
    unsigned short getRememberedSource() const { return mRemembered; }
    // The remote panel's hold key: IsBusHeld without the set path.
    void setBusHeld(bool on);
    // Freezes the bus with its front sources on air; the restore gives back
    // what it had.
    void setAuxBusEfxSendOverride(unsigned short source);
    void restoreAuxBusToBeforeEfxSndOverride();
    bool isEfxSendOverride() const { return mEfxOverride; }

    // Whether the bus shows a clip store channel, as the system
    // configuration announces it.
    bool isClipStoreBus() const { return mIsClipStoreBus.load(); }
    void setIsClipStoreBusState(bool on);

    // The output's correctors, and the HAL's view of them.
    CFrFeatureVideoProc& getVideoProc() { return *mpVideoProc; }
    CFrFeatureRGBColorCorrector& getRGBColorCorrector() { return *mpRGBCorrector; }
    const IHalVideoProcParams* hcVideoProc() const override;
    const IHalRGBColorCorrectorParams* hcRGBColorCorrector() const override;
    // The adjustment of the source on the fill now (folded into both).
    const IHalRGBVideoProcObjects* getSourceVideoAdjust() const override;
    // Every store of any aux bus's sources or back selection, and a bus's
    // coming or going, move it; the bus's suite and alias table are fixed.
    const std::atomic<uint32_t>* adjustLookupMoves() const override { return &sNearMoves; }
    // Moves whenever an aux bus is made or goes.
    static uint32_t busesMoves() { return sBusesMoves.load(std::memory_order_acquire); }

    // E-MEM. Sources move only while the bus is E-MEM free.
    bool isEMemFree() const;
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override { return kSublevelAux; }
    unsigned short getSublevelID() override { return mAux; }
    // "AUX " and the aux number plus one.
    void getSublevelName(std::string& name) override;
    using CFileOpsSaveLoadXmlIF::getFeatureFileOps;

    // Aux transitions. A selection with kind 1 (mix) or 2 (wipe) on a bus
    // mapped to an output runs through a partition the allocator lends; none
    // free, it cuts. The request goes to the suite's allocator (through the
    // suite profile unless a test gives another); the output test asks
    // whether the bus feeds a mapped output (the system configuration's
    // unless given).
    using TransitionRequest = std::function<CAuxTransition*(unsigned short kind, unsigned short aux)>;
    void setTransitionRequest(TransitionRequest f) { mRequestTransition = std::move(f); }
    void setOutputMapped(std::function<bool()> f) { mOutputMapped = std::move(f); }
    CAuxTransition* getAuxTransition() const { return mpAuxTransition; }
    bool getTransitionInProgress() const override { return static_cast<bool>(mTransInProcess); }
    void setTransitionInProgress(bool on) override { mTransInProcess = on; }
    unsigned short getAuxTransitionAuxID() const override { return mAux; }
    void setAuxTransitionSource(unsigned short source, bool front) override;
    void holdAuxTransitionFront() override;
    void forgetAuxTransition(CAuxTransition* t) override;
    bool isBusOnAir() const { return static_cast<bool>(mBusOnAir); }

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;

    // Panel sets of the fill bus's sources.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setAbsNoSourceChangeDelay(CPISetData& set);

    // Linkable bus.
    void followFront(unsigned short masterSource, CLinkWalk& walk, int depth) override;
    void followBack(unsigned short masterSource, CLinkWalk& walk, int depth) override;
    SuiteIDType getSuiteId() const override { return getFeatureSuiteID(); }
    unsigned short getSourceFront() const override { return mFront.getVal(); }
    unsigned short getSourceBack() const override { return mBack.getVal(); }

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // The change itself and the slaves' part of it.
    short changeSide(bool front, unsigned short source, CLinkWalk& walk, int depth,
                     unsigned short transKind = 0);
    // The slaves of an E-MEM change take both sides.
    void changeSourceFrontAndBackForLinkedBuses();
    // Whether a selection of kind transKind went through an aux transition.
    bool tryAuxTransition(bool front, unsigned short source, unsigned short transKind);
    bool isSourceUncalibrated() const;
    bool isMappedToOutput() const;
    template <class F>
    void forEachSource(F&& f);
    std::array<unsigned short, 6> sourcesNow() const;
    void follow(unsigned short masterSource, bool front, CLinkWalk& walk, int depth);
    static bool isSource(unsigned short s) { return s >= kFirstSource && s <= kLastSource; }
    // Which of the three buses, or the aux device (-2), a set addresses; -1
    // for another device.
    int busOf(const CPISetData& set) const;
    short setFillBus(CPISetData& set);
    short setSecondOutputBus(int bus, CPISetData& set);
    short setAuxDevice(CPISetData& set);
    // Allowed: no aux-level override and no router lock on the set.
    bool isAllowed(const CPISetData& set) const;
    void remember(unsigned short source);
    short defer(CPISetData& set);
    // A set of the remote connection for a bus of this aux bus (or the
    // aux device itself, bus -2).
    CPISetData remoteSet(int bus, unsigned short pid, bool routerControl) const;
    int facesOf(int side) const;

    // Its aux parameters, mailbox, events and E-MEM sublevel.
    bool hasOwnParams() const;
    unsigned short mAux;
    // Built as an image store input bus (aux 96 and up).
    bool mImageStore;
    ObjMap* mpObjMap;
    CRegParamSourceID mFront;
    CRegParamSourceID mBack;
    CRegParamSourceID mCutFront;
    CRegParamSourceID mCutBack;
    CRegParamSourceID mSecondFront;
    CRegParamSourceID mSecondBack;
    CParamBool mBackSelected;
    CRegParamBool mVideoKey;
    CParamBool mXptOverride;
    CParamBool mBusHeld;
    CRegParamBool mSourceHold;
    CParamBool mBusOnAir;
    CParamBool mTransInProcess;
    CParamState mRecordElements;
    CParamBool mIsBusUncalibrated;
    CParamBool mIsBusAsynchronized;
    // The processor's and corrector's part of the status, read again only
    // after a store into one of them.
    CKeptProcessingOn mProcessingOn;
    CParamReferenceVerticalOffset mRefVOffset;
    CParamReferenceHorizontalOffset mRefHOffset;
    // Per bus (cut, fill, second video), front then back: the last sources
    // a panel selected, which the crosspoint override puts back.
    unsigned short mHold[3][2] = {};
    std::array<unsigned short, kLastSource + 1> mFrontFillMap{};
    std::array<unsigned short, kLastSource + 1> mBackFillMap{};
    void resetFillMaps();
    bool mForceCutWhite = false;
    void setForceCutWhite(bool on) {
        if (mForceCutWhite != on) {
            mForceCutWhite = on;
            sReadingChanges.fetch_add(1, std::memory_order_release);
        }
    }
    void normalizeCut() { setForceCutWhite(false); }
    void forceCutWhite() { setForceCutWhite(true); }
    unsigned short nearSource(const CRegParamSourceID& front, const CRegParamSourceID& back) const;
    unsigned short engSource(unsigned short logical) const {
        return engSourceIn(logical, getFeatureSuiteID());
    }
    unsigned short cutEngSourceOf(unsigned short near) const {
        return cutEngSourceIn(near, getFeatureSuiteID());
    }
    static unsigned short engSourceIn(unsigned short logical, SuiteIDType suite);
    static unsigned short cutEngSourceIn(unsigned short near, SuiteIDType suite);
    std::function<bool(const CPISetData&)> mDefer;
    // Remote state: plain fields the remote threads write.
    unsigned short mRemembered = kSourceTest;
    bool mJsoActive = false;
    unsigned short mJsoHolder = 0;
    unsigned short mJsoSource = kSourceTest;
    unsigned short mOverrideHolder = 0;
    bool mOverrideHeldByButton = false;
    bool mLastFill = true;
    bool mEfxOverride = false;
    unsigned short mSavedFillFront = 740;
    unsigned short mSavedCutFront = 740;
    bool mSavedBackSelected = false;
    std::atomic<unsigned long> mUpdates;
    std::atomic<bool> mDirty;
    std::atomic<bool> mIOCReady;
    std::atomic<uint32_t> mRemAuxLock{0};
    // Marked by the stores of what tallyChangeCount covers.
    CParamChangeMark mTallyMark;
    static std::atomic<uint32_t> sTallyChanges;
    // Marked by the stores of the rest of what readingCount covers.
    CParamChangeMark mReadingMark;
    static std::atomic<uint32_t> sReadingChanges;
    // Moved by both marks: what adjustLookupMoves covers.
    static inline std::atomic<uint32_t> sNearMoves{0};
    static inline std::atomic<uint32_t> sBusesMoves{0};
    std::atomic<bool> mIsClipStoreBus{false};
    CConfigNotice<unsigned short, SuiteIDType, bool>::CSubscription mClipStoreNotice;
    std::unique_ptr<CFrFeatureVideoProc> mpVideoProc;
    std::unique_ptr<CFrFeatureRGBColorCorrector> mpRGBCorrector;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
    CAuxTransition* mpAuxTransition = nullptr;
    TransitionRequest mRequestTransition;
    std::function<bool()> mOutputMapped;
};

// An output's reading of its aux bus's correctors: whether the reading last
// taken stands, answered without a look at the bus's own (cold) object while
// it is the bus asked last and no aux bus came or went.
class CKeptAuxVideo {
public:
    // False: take the reading now.
    bool stands(CFrFeatureAuxVVKBus& aux);

private:
    CVideoReadingStands mStands;
    const CFrFeatureAuxVVKBus* mpAux = nullptr;
    uint32_t mBuses = 0;
    CFrFeatureVideoProc* mpVp = nullptr;
    CFrFeatureRGBColorCorrector* mpRgb = nullptr;
};

XMLNode& operator<<(XMLNode& node, CFrFeatureAuxVVKBus& bus);
XMLNode& operator>>(XMLNode& node, CFrFeatureAuxVVKBus& bus);
