#include "features/keyer/KeyerEfxSend.h"

#include <string>

#include "core/ServiceRegistry.h"
#include "features/me/EfxSendResourcesIF.h"
#include "runtime/ReportLine.h"

CKeyerEfxSend::CKeyerEfxSend(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                             KeyerIDType keyer, CRegParamBool& request, CParamBool& enabled,
                             CParamBool& locked, CEfxSendResourcesIF* resources)
    : mSuite(suite),
      mME(me),
      mKeyer(keyer),
      mpResources(resources),
      mRequest(request),
      mEnabled(enabled),
      mLocked(locked),
      mpSend(std::make_unique<CFrFEffectsSend>(did, suite, map, resources)) {}

CEfxSendResourcesIF* CKeyerEfxSend::resources() const {
    return mpResources ? mpResources : CServiceRegistry::instance().find<CEfxSendResourcesIF>();
}

// A full keyer draws on its suite's internal DPMs; the external DPM's pool
// is not asked here yet, so every other incarnation is refused.
bool CKeyerEfxSend::DPMrequest() {
    CEfxSendResourcesIF* r = resources();
    if (mIncarnation != kFullKeyer || r == nullptr || !r->iDPMrequest(mSuite))
        return false;
    mDPMHeld = true;
    return true;
}

void CKeyerEfxSend::DPMrelease() {
    if (!mDPMHeld)
        return;
    if (CEfxSendResourcesIF* r = resources())
        r->iDPMrelease(mSuite);
    mDPMHeld = false;
}

void CKeyerEfxSend::showAllInUse(const char* prefix) const {
    if (CEfxSendResourcesIF* r = resources())
        r->showStatusMessage(mSuite, kAllDPMsInUse);
    reportLine(kReportInformation, "%s%s %s %s\n", prefix, kAllDPMsInUse,
               CDeviceID::longName(mME, true).c_str(), CDeviceID::longName(mKeyer).c_str());
}

bool CKeyerEfxSend::setTEEnabled(bool on) {
    mEnabled = CBoolean(on);
    const eTEHalChanID channel = mpSend->getCurrentTEChanId();
    if (channel != kTEHalChanNone)
        if (CEfxSendResourcesIF* r = resources())
            r->forwardEffectsSendOnNotification(on, channel);
    return isTEEnabled();
}

bool CKeyerEfxSend::updateTEisEnabled() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    if (mIncarnation == kSimpleKeyer || mIncarnation == kNoESKeyer) {
        mRequest = false;
        return false;
    }
    const bool wanted = mRequest.getBoolVal();
    if (wanted == isTEEnabled())
        return isTEEnabled();
    if (wanted) {
        eTEHalChanID channel = mpSend->getCurrentTEChanId();
        if (!CFrFEffectsSend::isTEChanValid(channel))
            channel = mpSend->allocateTE();
        if (!CFrFEffectsSend::isTEChanValid(channel)) {
            mRequest = false;
            showAllInUse("2 ");
            return isTEEnabled();
        }
        if (mDPMHeld || DPMrequest())
            return setTEEnabled(true);
        mRequest = false;
        if (mIncarnation != kEDPMChannel)
            showAllInUse("3 ");
        return isTEEnabled();
    }
    if (!mDPMHeld)
        reportLine(kReportError, "ERROR: Invalid state, iDPM is on but permissions is false.\n");
    else if (!isTELocked())
        DPMrelease();
    return setTEEnabled(false);
}

bool CKeyerEfxSend::updateTEisLocked() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    const eTEHalChanID channel = mpSend->getCurrentTEChanId();
    if (!CFrFEffectsSend::isTEChanValid(channel)) {
        mLocked = CBoolean(false);
        return false;
    }
    CEfxSendResourcesIF* r = resources();
    if (!isTELocked()) {
        if (!isTEEnabled())
            DPMrelease();
        if (r)
            r->lockTEChan(false, channel);
        return false;
    }
    if (!mDPMHeld && !DPMrequest()) {
        mLocked = CBoolean(false);
        showAllInUse("2 ");
        return false;
    }
    if (r)
        r->lockTEChan(true, channel);
    return true;
}

void CKeyerEfxSend::forwardNotificationTEReleased() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mEnabled = CBoolean(false);
    mRequest = false;
    mpSend->receiveNotificationTEReleased();
}

void CKeyerEfxSend::physicalAcquired(ePhysicalMEId slot) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mpSend->physicalAcquired(slot);
}

// The DPM goes back with the lock and the request, so the next suite to
// acquire the M/E starts from a clean pool.
void CKeyerEfxSend::physicalReleased() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    if (isTELocked()) {
        mLocked = CBoolean(false);
        updateTEisLocked();
    }
    if (isTEEnabled()) {
        mRequest = false;
        updateTEisEnabled();
    }
    DPMrelease();
    mpSend->physicalReleased();
}
