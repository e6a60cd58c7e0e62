// CFrFEffectsSend: a keyer's or background's route through a transform
// channel before it is keyed: an internal transform-engine channel (the
// internal bus, 1 to 16 for channels 0 to 15) or one of the four external
// DPM channels (the external bus), never both. It keeps the panels' on and
// lock flags, hands the external channels between the frame's effects sends
// (a newcomer takes a free channel or one whose holder is neither on nor
// locked), and turns E-MEM recalls into channel requests.
//
// Both suites' sends change the frame-wide DPM-owner table and each other's
// channel fields from their CPL threads and the field task: one frame-wide
// lock covers the table and every send's channel, on and lock fields.
//
// CFrFExtDpmInfo: one external DPM channel's settings, kept with the send
// for E-MEM and files.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "panellink/ListItemEnums.h"
#include "suites/TEAllocator.h"

class CEfxSendResourcesIF;
class CMenuCallbacks;
class ObjMap;

class CFrFExtDpmInfo : public CFeatureBase,
                       public CEMemRegOpsEach<CFrFExtDpmInfo, CEMemRegDiskOpsIF>,
                       public CCopySwapSaveLoadIF {
public:
    static constexpr unsigned short kPIDExternalDPM = 4217;
    static constexpr unsigned short kPIDExternalDPMChannel = 4218;
    static constexpr const char* kSection = "ExtDpm";

    CFrFExtDpmInfo(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CFrFExtDpmInfo() override;
    CFrFExtDpmInfo(const CFrFExtDpmInfo&) = delete;
    CFrFExtDpmInfo& operator=(const CFrFExtDpmInfo&) = delete;

    // Final, so a send's step reads none of its four channels.
    void interpolate(CInterpParams&) final {}
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override { doEMemSave(node); }
    void doCopySwapLoad(XMLNode& node) override { doEMemLoad(node); }

    short externalDPM() const { return mExternalDPM.getVal(); }
    short externalDPMChannel() const { return mExternalDPMChannel.getVal(); }

private:
    friend class CEMemRegOpsEach<CFrFExtDpmInfo, CEMemRegDiskOpsIF>;
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        fn(mExternalDPM);
        fn(mExternalDPMChannel);
    }

    ObjMap* mpObjMap;
    CRegParamState mExternalDPM;
    CRegParamState mExternalDPMChannel;
};

class CFrFEffectsSend : public CFeatureBase, public CEMemRegDiskOpsIF, public CCopySwapSaveLoadIF {
public:
    static constexpr unsigned short kPIDEfxSendOn = 4212;
    static constexpr unsigned short kPIDEfxSendLockOn = 4213;
    static constexpr unsigned short kPIDEfxSendVVorVK = 4214;
    static constexpr unsigned short kPIDEfxSendInternalBus = 4215;
    static constexpr unsigned short kPIDEfxSendExternalBus = 4216;
    static constexpr unsigned short kNumDpmChannels = 4;
    static constexpr const char* kSection = "EffectSend";

    enum eOwnerKind : int { kOwnerOther = 0, kOwnerKeyer = 1, kOwnerBkgd = 2 };
    enum eIncarnation : int { kIncarnationNormal = 0, kIncarnationEDPMChannel = 1 };

    // owner: the keyer's or background's own device ID. resources null: the
    // frame's, found when first needed.
    CFrFEffectsSend(CDeviceID owner, SuiteIDType suite, ObjMap* map,
                    CEfxSendResourcesIF* resources = nullptr);
    ~CFrFEffectsSend() override;
    CFrFEffectsSend(const CFrFEffectsSend&) = delete;
    CFrFEffectsSend& operator=(const CFrFEffectsSend&) = delete;

    // The channel numbering: internal bus 1 to 16 is channel 0 to 15.
    static eEfxSendInternalBusType translate(eTEHalChanID channel);
    static eTEHalChanID translate(eEfxSendInternalBusType bus);
    static bool isTEChanValid(eTEHalChanID channel) {
        return static_cast<int>(channel) >= 0 && channel < kNumTEHalChans;
    }

    // Panel sets of the send's own parameters.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setDetent(CPISetData& set) override;
    short setToFactoryDefault(CPISetData& set) override;
    short setToggle(CPISetData& set) override;

    // Channel operations.
    void cplTurnOnEffectsSend();
    void cplTurnOffEffectsSend();
    void requestTEChange(bool on);
    eTEHalChanID allocateTE(eTEHalChanID wanted);
    eTEHalChanID allocateTE() { return allocateTE(kTEHalChanNone); }
    void clearTEChannel();
    void receiveNotificationTEReleased();
    // A given channel, or none: the panels' internal-bus set and the console
    // page. Only the console page passes a trace, which gets the change this
    // goes on to ask for.
    void cplSetTEChannel(eTEHalChanID channel, std::string* trace = nullptr);
    void cplSetDpmChannel(unsigned short channel);
    void getDpmChannel(unsigned short channel);
    void clearDpmChannel();
    void cplLock() { lockResource(); }
    void cplUnlock() { unlockResource(); }
    void lockResource();
    void unlockResource();
    void turnOnEffectsSendByTD() { setOn(true, false); }
    void turnOffEffectsSendByTD() { setOn(false, false); }
    void turnOnEffectsSendIndirectly() { setOn(true, true); }
    void turnOffEffectsSendIndirectly() { setOn(false, true); }
    // The external DPM channel's incarnation holds the send on and read-only
    // to the panels; leaving it switches the send off and gives the panels
    // the flag back.
    void setEffectsSendIncarnation(eIncarnation incarnation);
    eIncarnation getEffectsSendIncarnation() const;
    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    // After E-MEM: brings the channel in line with the recalled on flag and
    // external bus.
    void ememRequest(bool on, unsigned short external);
    // An owner that runs its own send over this channel (a background's
    // internal send) holds it while its send is on or locked: the panel's
    // channel changes then follow the on and lock rules as for this send.
    void setOwnerHold(std::function<bool()> on, std::function<bool()> locked);
    void broadcastError(const std::string& text);
    // Set by every change of what the owner's transform-engine step reads of
    // the send (the on flag, the channel, the physical M/E): the step, its
    // one taker, keeps its last result while it stands.
    CParamChangeMark& fieldMark() { return mFieldMark; }
    // The panels' count of the on flag; how many of the stepped values the
    // last interpolation visited (the rest stood).
    unsigned short onChangeCount() const { return mOn.getCPLChangeCount(); }
    size_t stepsInterpolatedLastField() const { return mStepRun.lastFieldWork(); }

    // Console: the send's own page, and its one-line print (owner and
    // current channel).
    bool featureTests(CMenuCallbacks* menu) override;
    std::string debugShowEffectsSendInfo() const;

    // Getters: the hardware calculation every field, the owner on demand.
    short hcEfxSendVVorVK() const { return mVVorVK.getVal(); }
    short hcEfxSendInternalBus() const;
    short hcEfxSendExternalBus() const;
    bool isEffectsSendOn() const;
    bool isTEChannelAssigned() const;
    bool isDpmChannelAssigned() const;
    bool isLocked() const;
    eTEHalChanID getCurrentTEChanId() const;
    bool doesKeyerSupportIDPM() const;
    eOwnerKind getOwnerKind() const { return mOwnerKind; }
    eMEBusIDType getMEBus() const { return mBus; }
    eLogicalMEId getLogicalME() const { return mLogical; }
    CFrFExtDpmInfo& dpmInfo(int channel) { return *mpDpmInfo[channel]; }
    // The send holding an external DPM channel 1 to 4, or null.
    static CFrFEffectsSend* getDpmOwner(unsigned short channel);

    // E-MEM and files.
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

    // The frame-wide lock of the DPM-owner table and the sends' channels.
    static std::recursive_mutex& channelLock();

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    // EfxSendOn, whose panel writability follows the incarnation.
    class COnFlag : public CRegParamBool {
    public:
        using CRegParamBool::CRegParamBool;
        using CRegParamBool::operator=;
        void setCPLWritable() { mCPLWritability = kCPLWritable; }
    };

    CEfxSendResourcesIF* resources() const;
    template <class SetKind>
    short setParam(CPISetData& set, SetKind kind, bool absolute);
    void applySet(unsigned short pid, short value);
    void setOn(bool on, bool indirect);
    void setInternalChannel(eTEHalChanID channel);
    void notifyOn(bool on, eTEHalChanID channel);
    // Remembers on and the external bus, runs the E-MEM step on the
    // registered parameters, puts both back and asks for the change.
    template <class Step>
    void ememStep(Step step);
    // The same with values() in place of the values' steps one by one.
    template <class Step, class Values>
    void ememStep(Step step, Values values);

    ObjMap* mpObjMap;
    CEfxSendResourcesIF* mpResources;
    eLogicalMEId mLogical;
    eMEBusIDType mBus;
    eOwnerKind mOwnerKind;
    int mPhysicalME = -1;
    eIncarnation mIncarnation = kIncarnationNormal;
    COnFlag mOn;
    CParamBool mLockOn;
    CRegParamState mVVorVK;
    CParamState mInternalBus;
    CRegParamState mExternalBus;
    // The stepped values of interpolate, in order, beside them: mid segment
    // a field reads no more of the send than the run's line and on and
    // external bus.
    CEMemInterpRun mStepRun;
    CFrFExtDpmInfo* mpDpmInfo[kNumDpmChannels];
    CParamChangeMark mFieldMark;
    std::function<bool()> mOwnerOn;
    std::function<bool()> mOwnerLocked;

    static CFrFEffectsSend* sDpmOwner[kNumDpmChannels + 1];
};
