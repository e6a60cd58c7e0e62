#include "features/keyer/KeyerEfxSend.h"

#include <string>

#include "core/ServiceRegistry.h"
#include "features/me/EfxSendResourcesIF.h"
#include "features/transform/TEManager.h"
#include "runtime/ReportLine.h"
#include "suites/MEBusIDUtilities.h"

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

// A full keyer draws on its suite's internal DPMs, an external DPM channel
// on its external ones; every other incarnation is refused.
bool CKeyerEfxSend::DPMrequest() {
    CEfxSendResourcesIF* r = resources();
    if (r == nullptr)
        return false;
    bool granted = false;
    if (mIncarnation == kFullKeyer)
        granted = r->iDPMrequest(mSuite);
    else if (mIncarnation == kEDPMChannel)
        granted = r->eDPMrequest(mSuite);
    if (granted) {
        mDPMHeld = true;
        mDPMExternal = mIncarnation == kEDPMChannel;
    }
    return granted;
}

// Back to the pool it came from, whatever the keyer has become since.
void CKeyerEfxSend::DPMrelease() {
    if (!mDPMHeld)
        return;
    if (CEfxSendResourcesIF* r = resources()) {
        if (mDPMExternal)
            r->eDPMrelease(mSuite);
        else
            r->iDPMrelease(mSuite);
    }
    mDPMHeld = false;
    mDPMExternal = false;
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

// A keyer of a released M/E reads -1, which its avatar parameter wraps to
// "no effects send".
bool CKeyerEfxSend::incarnationCanSend() const {
    return mIncarnation != kSimpleKeyer && mIncarnation != kNoESKeyer &&
           mIncarnation != kNoKeyerIncarnate;
}

bool CKeyerEfxSend::updateTEisEnabled() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    if (!incarnationCanSend()) {
        mRequest = false;
        return false;
    }
    const bool wanted = mRequest.getBoolVal();
    if (wanted == isTEEnabled())
        return isTEEnabled();
    // Without a physical M/E the key has nowhere to go out from: it takes
    // neither a channel nor one of the DPMs the acquired M/Es share.
    if (wanted && mSlot < 0) {
        mRequest = false;
        return false;
    }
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
    if (mSlot < 0 && !mDPMHeld) {
        mLocked = CBoolean(false);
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

void CKeyerEfxSend::edpmChannelOn() {
    if (mEDPMChanActive || mSlot < 0 || mIncarnation != kEDPMChannel)
        return;
    mRequest = true;
    mEDPMChanActive = updateTEisEnabled();
    // Only a channel actually taken up holds the send on and away from the
    // panels; nothing would undo it for one that failed to come up.
    if (mEDPMChanActive)
        mpSend->setEffectsSendIncarnation(CFrFEffectsSend::kIncarnationEDPMChannel);
}

void CKeyerEfxSend::edpmChannelOff() {
    if (isTELocked()) {
        mLocked = CBoolean(false);
        updateTEisLocked();
    }
    mRequest = false;
    updateTEisEnabled();
    // A TE release left the DPM held with the send already off.
    DPMrelease();
    mEDPMChanActive = false;
    mpSend->setEffectsSendIncarnation(CFrFEffectsSend::kIncarnationNormal);
}

void CKeyerEfxSend::giveBackDPM() {
    if (isTELocked()) {
        mLocked = CBoolean(false);
        updateTEisLocked();
    }
    if (isTEEnabled()) {
        mRequest = false;
        updateTEisEnabled();
    }
    // Kept after a TE release, with nothing left to give it back.
    DPMrelease();
}

// Runs under the old incarnation first, so the send goes off and the DPM
// goes back by the rules it was taken under.
void CKeyerEfxSend::setIncarnation(eKeyerIncarnation incarnation) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    if (incarnation != kEDPMChannel && mEDPMChanActive)
        edpmChannelOff();
    else if (incarnation != kFullKeyer && mIncarnation == kFullKeyer && mDPMHeld)
        giveBackDPM();
    mIncarnation = incarnation;
    if (incarnation == kEDPMChannel)
        edpmChannelOn();
}

void CKeyerEfxSend::physicalAcquired(ePhysicalMEId slot) {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mSlot = static_cast<int>(slot);
    mpSend->physicalAcquired(slot);
    edpmChannelOn();
}

// The DPM goes back with the lock and the request, so the next suite to
// acquire the M/E starts from a clean pool.
void CKeyerEfxSend::physicalReleased() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    if (mEDPMChanActive)
        edpmChannelOff();
    else
        giveBackDPM();
    CTEManager::getInstance().unscheduleEfxSend(mSuite, mME, CMEBusIDUtilities::translate(mKeyer));
    mEfxSendPending = false;
    mpSend->physicalReleased();
    mSlot = -1;
}

// A released keyer has no M/E to send from: nothing is scheduled or
// started for it until it is acquired again.
bool CKeyerEfxSend::scheduleEfxSend() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    mRequest = false;
    if (mSlot < 0)
        return false;
    const bool ok = CTEManager::getInstance().scheduleEfxSend(
        mSuite, mME, CMEBusIDUtilities::translate(mKeyer));
    mEfxSendPending = ok;
    return ok;
}

bool CKeyerEfxSend::activateEfxSend() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    CTEManager::getInstance().unscheduleEfxSend(mSuite, mME, CMEBusIDUtilities::translate(mKeyer));
    if (mSlot < 0)
        return false;
    mRequest = true;
    return updateTEisEnabled();
}

bool CKeyerEfxSend::TEEffectsSendPending() {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    const bool pending = mEfxSendPending;
    mEfxSendPending = false;
    return pending;
}

std::string CKeyerEfxSend::debugShowEffectsSendInfo() const {
    std::lock_guard<std::recursive_mutex> guard(CFrFEffectsSend::channelLock());
    auto yes = [](bool b) { return b ? "true" : "false"; };
    std::string text;
    text += std::string(" mKeyerInternalDPMLockOn =  ") + yes(isTELocked()) + "\n";
    text += std::string(" mKeyerInternalDPMRequest = ") + yes(mRequest.getBoolVal()) + "\n";
    text += std::string(" mKeyerInternalDPMOn =      ") + yes(isTEEnabled()) + "\n";
    text += mpSend->debugShowEffectsSendInfo() + "\n";
    return text;
}
