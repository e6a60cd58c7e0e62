// CKeyerEfxSend: a keyer's internal effects send: the key goes out through a
// transform-engine channel of the keyer's effects send and one DPM of the
// suite's pool. It drives the keyer's own request (InternalEfxSendOn),
// enable (KeyerInternalTransform) and lock (InternaDPMLockOn) parameters.
// A simple keyer and a keyer without effects send never enable it. The DPM
// goes back when the request goes off unlocked, when the lock goes off
// with the request off, and when the keyer is released.
#pragma once

#include <memory>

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

    void setIncarnation(eKeyerIncarnation incarnation) { mIncarnation = incarnation; }
    bool updateTEisEnabled();
    bool updateTEisLocked();
    bool isTEEnabled() const { return static_cast<bool>(mEnabled.getVal()); }
    bool isTELocked() const { return static_cast<bool>(mLocked.getVal()); }
    bool holdsDPM() const { return mDPMHeld; }
    // The transform engine took the channel: request and enable go off, the
    // DPM and the lock stay.
    void forwardNotificationTEReleased();
    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    CFrFEffectsSend& getEffectsSend() { return *mpSend; }

private:
    CEfxSendResourcesIF* resources() const;
    bool DPMrequest();
    void DPMrelease();
    bool setTEEnabled(bool on);
    void showAllInUse(const char* prefix) const;

    SuiteIDType mSuite;
    eLogicalMEId mME;
    KeyerIDType mKeyer;
    CEfxSendResourcesIF* mpResources;
    CRegParamBool& mRequest;
    CParamBool& mEnabled;
    CParamBool& mLocked;
    eKeyerIncarnation mIncarnation = kFullKeyer;
    bool mDPMHeld = false;
    std::unique_ptr<CFrFEffectsSend> mpSend;
};
