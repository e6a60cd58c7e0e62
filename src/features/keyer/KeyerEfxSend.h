// CKeyerEfxSend: a keyer's internal effects send: the key goes out through a
// transform-engine channel of the keyer's effects send and one DPM of the
// suite's pool. It drives the keyer's own request (InternalEfxSendOn),
// enable (KeyerInternalTransform) and lock (InternaDPMLockOn) parameters.
// A simple keyer, a keyer without effects send and a keyer with no physical
// M/E (which could never use what it took) never enable it. A keyer
// that is a channel of the external DPM draws on the suite's external DPMs
// and switches its send on as soon as it is acquired. The DPM goes back to
// the pool it came from when the request goes off unlocked, when the lock
// goes off with the request off, when the keyer stops being a full keyer
// and when it is released.
//
// An E-MEM operation that turns the request on does not take the channel
// itself: it schedules the send with the TE manager, whose next pass
// starts it (activateEfxSend).
#pragma once

#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemParams.h"
#include "features/me/FrFEffectsSend.h"
#include "ids/PhysicalMEId.h"

class CEfxSendResourcesIF;
class ObjMap;

class CKeyerEfxSend {
public:
    static constexpr const char* kAllDPMsInUse = "All the acquired DPMs are in use";

    // did: the keyer's own. resources null: the frame's.
    CKeyerEfxSend(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me, KeyerIDType keyer,
                  CRegParamBool& request, CParamBool& enabled, CParamBool& locked,
                  CEfxSendResourcesIF* resources = nullptr);
    CKeyerEfxSend(const CKeyerEfxSend&) = delete;
    CKeyerEfxSend& operator=(const CKeyerEfxSend&) = delete;

    // The incarnation's hand-over: leaving the external DPM channel switches
    // its send off, leaving the full keyer gives its DPM back, becoming an
    // acquired external DPM channel switches the send on.
    void setIncarnation(eKeyerIncarnation incarnation);
    bool updateTEisEnabled();
    bool updateTEisLocked();
    bool isTEEnabled() const { return static_cast<bool>(mEnabled.getVal()); }
    bool isTELocked() const { return static_cast<bool>(mLocked.getVal()); }
    bool isRequested() const { return mRequest.getBoolVal(); }
    bool holdsDPM() const { return mDPMHeld; }
    // The transform engine took the channel: request and enable go off, the
    // DPM and the lock stay.
    void forwardNotificationTEReleased();
    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    // E-MEM turned the request on: it stays off and the send waits for the
    // TE manager. False when the manager could not take it.
    bool scheduleEfxSend();
    // The TE manager starts a scheduled send.
    bool activateEfxSend();
    // Whether a send was scheduled since the last ask.
    bool TEEffectsSendPending();
    bool isEDPMChanActive() const { return mEDPMChanActive; }
    bool holdsExternalDPM() const { return mDPMHeld && mDPMExternal; }
    // The request, enable and lock, then the send's own state.
    std::string debugShowEffectsSendInfo() const;
    CFrFEffectsSend& getEffectsSend() { return *mpSend; }

private:
    CEfxSendResourcesIF* resources() const;
    bool incarnationCanSend() const;
    bool DPMrequest();
    void DPMrelease();
    bool setTEEnabled(bool on);
    void showAllInUse(const char* prefix) const;
    void edpmChannelOn();
    void edpmChannelOff();
    void giveBackDPM();

    SuiteIDType mSuite;
    eLogicalMEId mME;
    KeyerIDType mKeyer;
    CEfxSendResourcesIF* mpResources;
    CRegParamBool& mRequest;
    CParamBool& mEnabled;
    CParamBool& mLocked;
    eKeyerIncarnation mIncarnation = kFullKeyer;
    int mSlot = -1;
    bool mDPMHeld = false;
    // The held DPM is one of the suite's external DPMs.
    bool mDPMExternal = false;
    bool mEDPMChanActive = false;
    bool mEfxSendPending = false;
    std::unique_ptr<CFrFEffectsSend> mpSend;
};
