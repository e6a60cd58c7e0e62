// CFrFeatureBus: one M/E crosspoint bus, the front and back source
// selections of a background, of which one (the near source) goes on the
// crosspoint. It learns and recalls its sources in E-MEM, keeps them out of
// re-entry loops after E-MEM changes, tells machine control what was
// selected, and is read every field through its getters, which map the
// logical sources to engineering sources and allocate nothing.
//
// Panel sets of the sources go to the background that owns the bus, which
// decides when a set is applied and calls PerformSourceChange for the
// change itself. CFrFeatureSourceRulesBus adds the M/E's source rules after
// a change.
#pragma once

#include <atomic>
#include <cstdint>

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "config/XptBus.h"
#include "core/FeatureBase.h"
#include "features/me/BusSourceRules.h"
#include "emem/EMemParams.h"

class CArcChannel;
class IHalRGBVideoProcObjects;
class CFrFeatureBkgd;
class CSourceRulesPolicy;
class CSuiteProfile;
class CSuiteSourceRemapping;
class ObjMap;
class XMLNode;

class CFrFeatureBus : public CFeatureBase, public CXptBus, public CBusSourceRules {
public:
    static constexpr unsigned short kPIDBusSourceFront = 4170;
    static constexpr unsigned short kPIDBusSourceBack = 4171;
    static constexpr unsigned short kPIDIsXptOverride = 4158;
    static constexpr unsigned short kPIDIsBusHeld = 4159;
    static constexpr unsigned short kPIDBusOnAir = 4160;
    static constexpr unsigned short kPIDBackSourceSelected = 4172;
    static constexpr unsigned short kFirstSource = 1;
    static constexpr unsigned short kLastSource = 809;
    static constexpr unsigned short kSourceBlack = 740;
    static constexpr unsigned short kSourceTest = 743;
    static constexpr unsigned short kEngBlack = 304;
    static constexpr unsigned short kEventClearWorkBuffer = 16;
    static constexpr unsigned short kEventDelegate = 63;
    static constexpr unsigned short kEventBusSourceSelect = 126;
    static constexpr const char* kSection = "Bus";

    // owner: the background whose panel sets of the sources the object map
    // sends to it.
    CFrFeatureBus(CDeviceID did, SuiteIDType suite, ObjMap* map, CFrFeatureBkgd* owner);
    ~CFrFeatureBus() override;
    CFrFeatureBus(const CFrFeatureBus&) = delete;
    CFrFeatureBus& operator=(const CFrFeatureBus&) = delete;

    static bool isSource(unsigned short s) { return s >= kFirstSource && s <= kLastSource; }
    static unsigned short clampSource(unsigned short s) {
        return s < kFirstSource ? kFirstSource : (s > kLastSource ? kLastSource : s);
    }

    // Binding to a suite's alias table and source remapping.
    void setSourceAliasSuite(SuiteIDType suite);
    bool isBound() const { return mpRemapping != nullptr; }

    // Panel sets that reach the bus itself (override and hold).
    short setAbs(CPISetData& set) override;
    short setAbsNoSourceChangeDelay(CPISetData& set);
    short setRel(CPISetData&) override { return kCPLSetSuccess; }
    short setDetent(CPISetData&) override { return kCPLSetSuccess; }
    short setToFactoryDefault(CPISetData&) override { return kCPLSetSuccess; }
    short setToggle(CPISetData&) override { return kCPLSetSuccess; }

    // The change itself: front for BusSourceFront, back for any other PID.
    // A source outside 1 to 809 is refused with kCPLSetConstrained. A
    // source in the other aspect goes through a converter channel of the
    // suite, whose output the side then shows; each side holds one channel
    // at most and gives it back once its source needs none.
    virtual short PerformSourceChange(CPISetData& set);
    const CArcChannel* getArcChannel(bool front) const { return mpArc[front ? 0 : 1]; }
    virtual void checkAndActuateSourceRules(CPISetData&) {}
    // E-MEM, transitions and the A/B flip-flop: no panel checks; direct
    // sets bypass the range and mark no E-MEM selection.
    void setBusSourceFront(unsigned short source, bool direct, bool suppress);
    void setBusSourceBack(unsigned short source, bool direct, bool suppress);
    void notifyMachineControl(unsigned short oldLogical, unsigned short newLogical,
                              CtrlSurfaceIndex surface);
    void setHoldSourceFront() { mHoldFront = mFront.getVal(); }
    void setHoldSourceBack() { mHoldBack = mBack.getVal(); }
    unsigned short getHoldSourceFront() const { return mHoldFront; }
    unsigned short getHoldSourceBack() const { return mHoldBack; }

    // Acquisition of the owning M/E.
    void physicalAcquired(ePhysicalMEId slot, CSuiteProfile* profile);
    void physicalAcquireSourceAlias() { setSourceAliasSuite(getFeatureSuiteID()); }
    void physicalReleased();
    int getPhysicalME() const { return mPhysicalME; }

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Per-field getters: no lock, no allocation.
    unsigned short hcBusSourceFront() const { return mFront.getVal(); }
    unsigned short hcBusSourceBack() const { return mBack.getVal(); }
    CRegParamSourceID& refBusSourceFront() { return mFront; }
    CRegParamSourceID& refBusSourceBack() { return mBack; }
    // A register's sources as its file gave them, before renumbering and
    // the range hold.
    const CRegParamSourceID& refLoadBufferFront() const { return mLoadFront; }
    const CRegParamSourceID& refLoadBufferBack() const { return mLoadBack; }
    unsigned short hcGetNearSourceID() const;
    unsigned short busEngSourceFront() const { return getEngSource(mFront.getVal()); }
    unsigned short busEngSourceBack() const { return getEngSource(mBack.getVal()); }
    unsigned short fillCrosspoint(const CSystemConfig* config) const override;
    unsigned short cutCrosspoint(const CSystemConfig* config) const override;
    unsigned short fillEngSource() const override { return getEngSource(hcGetNearSourceID()); }
    unsigned short fillSourceAliasSource() const override { return hcGetNearSourceID(); }
    unsigned short cutEngSource() const override;
    unsigned short cutSourceAliasSource() const override { return hcGetNearSourceID(); }
    bool isBackSourceSelected() const { return mBackSourceSelected; }
    bool isXptOverride() const { return mIsXptOverride; }
    bool isBusOnAir() const { return mBusOnAir; }
    bool isBusHeld() const;
    // The near source's own video adjustment in the bound suite (null when
    // none), and whether an adjustment is on.
    const IHalRGBVideoProcObjects* getSourceVideoAdjust() const;
    // Moves after every store of any bus's sources or back selection and
    // when a bus's profile is bound or let go: what getSourceVideoAdjust
    // looks up.
    static const std::atomic<uint32_t>* nearSourceMoves() { return &sNearMoves; }
    // The output map keeps a background bus's answers while this stands:
    // the near source moves and every bus made, gone or bound to a suite.
    ReadingCount answerCount() const override { return &answerMoves; }
    static uint32_t answerMoves() {
        return sNearMoves.load(std::memory_order_acquire) +
               sBoundMoves.load(std::memory_order_acquire);
    }
    static bool isAdjustOn(const IHalRGBVideoProcObjects* adjust);
    void setBackSourceSelected(bool on) { mBackSourceSelected = on; }
    void setIsXptOverride(bool on) { mIsXptOverride = on; }
    void setIsBusHeld(bool on) { mIsBusHeld = on; }
    void setBusOnAir(bool on) { mBusOnAir = on; }

    // E-MEM (the owning background calls these).
    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void interpolate(CInterpParams& p);
    void undoCWB();
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void clearWorkBuffer(eClearWorkBuffer) {}
    void doEMemSave(XMLNode& node);
    // Each register cell takes the file's source remapped to this frame's
    // numbering (a file of the other system type numbers some sources
    // otherwise) and held to 1 to 809, so a damaged or foreign file cannot
    // leave a bus without a source.
    void doEMemLoad(XMLNode& node, const CKfCellID& cell);

protected:
    // The source's aspect format (0: none given) and the frame's own.
    virtual short getSourceARCFormat(unsigned short logical) const;
    virtual short getSystemARCFormat() const;

private:
    // After an E-MEM change: a side that would feed the M/E into itself
    // goes back to its old source.
    void guardReentry(unsigned short oldFront, unsigned short oldBack, bool notify);
    void setSide(bool front, unsigned short source, bool direct, bool suppress);
    // Recall or interpolation of both sides, unless overridden or held.
    template <class Step>
    void ememStep(Step step);

    CRegParamSourceID mFront;
    CRegParamSourceID mBack;
    // Registered with the sources, never in the object map.
    CRegParamSourceID mLoadFront;
    CRegParamSourceID mLoadBack;
    CParamBool mIsXptOverride;
    CParamBool mIsBusHeld;
    CParamBool mBusOnAir;
    CParamBool mBackSourceSelected;
    unsigned short mHoldFront = 0;
    unsigned short mHoldBack = 0;
    ObjMap* mpObjMap;
    CFrFeatureBkgd* mpOwner;
    // Only its count is read.
    CParamChangeMark mNearMark;
    static inline std::atomic<uint32_t> sNearMoves{0};
    static inline std::atomic<uint32_t> sBoundMoves{0};
};

class CFrFeatureSourceRulesBus : public CFrFeatureBus {
public:
    CFrFeatureSourceRulesBus(CDeviceID did, SuiteIDType suite, CSourceRulesPolicy& policy,
                             ObjMap* map, CFrFeatureBkgd* owner)
        : CFrFeatureBus(did, suite, map, owner), mPolicy(policy) {}
    void checkAndActuateSourceRules(CPISetData& set) override;

private:
    CSourceRulesPolicy& mPolicy;
};

// The engineering source machine control was last told of, by any bus.
extern unsigned short gPrevSource;
