// CBkgdEfxSend: a background's internal effects send: its video goes out
// through a transform-engine channel and comes back transformed. The panels
// ask with InternalEfxSendOn; KeyerInternalTransform shows whether the send
// took (a channel and one internal DPM permission of the suite); the DPM
// lock keeps channel and permission while the send is off. Every field the
// owner's M/E lets it register its keyer payload with the TE manager on the
// send's current channel, and its resizer writes its frills.
//
// Only backgrounds A to D of an M/E other than the eDPM, on an acquired slot
// other than ME-CT, take part (hasEfxSend). The permission goes back when
// the send is switched off without the lock, when the lock goes off with
// the send off, when the transform engine takes the channel away and when
// the slot is released, so a suite's pool never keeps a permission that no
// background uses.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "api/cpi/AppObj.h"
#include "api/cpi/ParamTypes.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemParams.h"
#include "features/me/FrFEffectsSend.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"

class CEfxSendResourcesIF;
class CFrFeatureBkgd;
class CFrameMsg;
class CResizerEMemSublevelWrapper;
class CSublevelAssign;
class ObjMap;

class CBkgdEfxSend : public CAppObj {
public:
    static constexpr unsigned short kPIDKeyerInternalTransform = 4018;
    static constexpr unsigned short kPIDInternalEfxSendOn = 4202;
    static constexpr unsigned short kPIDInternaDPMLockOn = 4220;
    static constexpr unsigned short kPIDTEAssigned = 5609;
    static constexpr const char* kAllDPMsInUse = "All the acquired DPMs are in use";

    enum TEFeatureFieldActions : int { kTEFieldRegister = 0, kTEFieldSourceTarget = 1 };

    // did: the background's own. resources null: the frame's.
    CBkgdEfxSend(CDeviceID did, SuiteIDType suite, ObjMap* map,
                 CEfxSendResourcesIF* resources = nullptr);
    ~CBkgdEfxSend() override;
    CBkgdEfxSend(const CBkgdEfxSend&) = delete;
    CBkgdEfxSend& operator=(const CBkgdEfxSend&) = delete;

    // Panel sets of InternalEfxSendOn and InternaDPMLockOn.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setDetent(CPISetData& set) override;
    short setToFactoryDefault(CPISetData& set) override;
    short setToggle(CPISetData& set) override;

    bool hasEfxSend() const;
    bool updateTEisEnabled();
    bool updateTEisLocked();
    bool setTEEnabled(bool on);
    void forwardNotificationTEReleased();
    bool activateEfxSend();
    void setNormalMode();
    bool TEEffectsSendPending();

    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    // The background's sublevel is set (its bus pair's or bus's): the
    // transform becomes a sublevel of its own on that level assignment and
    // the resizer gets its E-MEM wrapper, so both are learnt, recalled and
    // saved with the background's registers.
    void attachSublevel(CSublevelAssign& assign);
    // The sublevel's level may have moved: the transform and the resizer
    // follow it.
    void updateLevel();
    // The ready set: the transform's sublevel joins the suite's E-MEM.
    void readySet(CFrameMsg& msg);
    // An aspect change (0 4:3, 1 16:9, with its change kind) and a
    // production crop message reach the transform and then the resizer of
    // a background that has a transform; false for any other background.
    bool changeAspectRatio(int aspect, int change);
    bool takeProductionCrop(CFrameMsg& msg);
    CResizerEMemSublevelWrapper* getResizerEMem() { return mpResizerEMem.get(); }
    void registerResizerPayload();
    // Every field, from the M/E's TE and resizer field calculations. True
    // when the step found nothing to do with every input it reads on the
    // walk count (countTEWalk): while that stands, the next would too.
    bool TEFeatureFieldCalc(int action);
    // Whether the background's TE step can ever do anything: it has a
    // transform (A to D) on an M/E other than the eDPM. Fixed at build.
    static bool takesTESteps(BkgdIDType bkgd, eLogicalMEId me);
    void resizerFeatureFieldCalc();

    // E-MEM of the request and the send: a recall, interpolation or undo
    // that turns the request on leaves it off and schedules the send, which
    // activateEfxSend starts when the TE manager runs it; one that turns it
    // off switches the send off at once.
    void learnRegister(CKfLearnSubOp& op);
    // send false leaves the effects send, request false the request.
    void recallRegister(const CKfCellID& cell, bool send = true, bool request = true);
    void interpolate(CInterpParams& p, bool send = true);
    void undoCWB();
    void clearWorkBuffer(eClearWorkBuffer mode);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    // Register files: the send's section; the request, which the
    // background writes last.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    void doEMemSaveRequest(XMLNode& node);
    void doEMemLoadRequest(XMLNode& node);

    // Every store of what a reading of the send takes (its channel, internal
    // bus, video/key mode, the TE-enabled flag) also moves count, a new
    // transform too.
    void countTEMoves(std::atomic<uint32_t>* count);
    // Whether every such store moves count now; a background without a
    // transform stores its TE-enabled flag unmarked.
    bool movesCount(const std::atomic<uint32_t>* count);
    // Every input of the TE step's passes (the send, the transform's
    // options and record, a new transform) moves count.
    void countTEWalk(std::atomic<uint32_t>* count);
    bool isTEEnabled() const { return static_cast<bool>(mKeyerInternalTransform.getVal()); }
    bool isRequested() const { return mInternalEfxSendOn.getBoolVal(); }
    // The panels' count of the request; how many values its last
    // interpolation visited (0: it stood).
    unsigned short requestChangeCount() const { return mInternalEfxSendOn.getCPLChangeCount(); }
    size_t requestInterpolatedLastField() const { return mRequestRun.lastFieldWork(); }
    bool isDPMLockOn() const { return static_cast<bool>(mInternaDPMLockOn.getVal()); }
    bool isTEAssigned() const { return static_cast<bool>(mTEAssigned.getVal()); }
    bool holdsDPMPermission() const { return mPermissionHeld; }
    eTEHalChanID getRegisteredChannel() const { return mRegistered; }
    CFrFEffectsSend& getEffectsSend() { return mSend; }
    const CFrFEffectsSend& getEffectsSend() const { return mSend; }
    CFrFeatureTEKeyerTransform* getKeyerTransform() { return mpKeyerTransform; }
    CFrFeatureResizer& getResizer() { return mResizer; }

    // The background the send belongs to (none: a send built on its own).
    // Its mask generator's opacity is marked for the transform's record
    // (when no other reader marks it).
    void setOwner(CFrFeatureBkgd* owner);
    // What the transform asks: the partition that holds the background's
    // bus (kNoPartition without an M/E), the opacity of its mask generator.
    static constexpr short kNoPartition = 3;
    short ownerPartition() const;
    float ownerMaskGenOpacity() const;

private:
    template <class Set>
    short applySet(CPISetData& set, Set apply);
    template <class Step>
    void ememStep(Step step, bool send, bool request);
    // The same with stepRequest() in place of the request's step.
    template <class Step, class Request>
    void ememStep(Step step, bool send, bool request, Request stepRequest);
    CEfxSendResourcesIF* resources() const;
    bool requestPermission();
    void releasePermission();
    void showAllInUse() const;
    void dropRegistration();
    // The transform's record reads the owner's partition and mask opacity
    // again only after the opacity moved or the owner or transform changed.
    void markOwnerInputs();
    void unmarkOwnerInputs();

    CDeviceID mDevice;
    SuiteIDType mSuite;
    CFrFeatureBkgd* mpOwner = nullptr;
    bool mOwnerOpacityMarked = false;
    ObjMap* mpObjMap;
    CEfxSendResourcesIF* mpResources;
    eLogicalMEId mLogical;
    BkgdIDType mBkgd;
    eMEBusIDType mBus;
    int mSlot = -1;
    CFrFEffectsSend mSend;
    CRegParamBool mInternalEfxSendOn;
    // The request's interpolation: mid segment it stands, and only the
    // panels' count moves, by the run's ticks.
    CEMemInterpRun mRequestRun;
    CParamBool mKeyerInternalTransform;
    CParamBool mInternaDPMLockOn;
    CParamBool mTEAssigned;
    bool mPermissionHeld = false;
    bool mPending = false;
    eTEHalChanID mRegistered = kTEHalChanNone;
    // The field task's last full step, kept while the send's field mark
    // stands: whether the background could send, and that its channel was
    // registered (a refusal is tried again next field).
    bool mFieldKnown = false;
    bool mFieldSending = false;
    // Backgrounds A to D only.
    std::unique_ptr<CKeyerTEenabledIF> mpTEEnabled;
    CFrFeatureTEKeyerTransform* mpKeyerTransform = nullptr;
    std::atomic<uint32_t>* mpTEMoves = nullptr;
    std::atomic<uint32_t>* mpTEWalk = nullptr;
    CFrFeatureResizer mResizer;
    std::unique_ptr<CResizerEMemSublevelWrapper> mpResizerEMem;
};
