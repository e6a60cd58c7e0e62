#include "features/transition/KeyRamp.h"

#include "api/cpi/ObjMap.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/MainRamp.h"
#include "ids/PIDType.h"

CKeyRamp::CKeyRamp(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                   KeyerIDType keyer)
    : mDevice(did),
      mSuite(suite),
      mpMap(map),
      mME(me),
      mKeyer(keyer),
      mRamp(kPIDMainRamp, 0.0f, 0.0f, 1.0f, "MainRamp"),
      mEffectiveRate(kPIDEffectiveAutoTransRate, 0.25f, 0.0f, 999.0f),
      mKeyAirState(kPIDKeyAirState, 0, 0, 2, "KeyAirState"),
      mKeyCutState(kPIDKeyCutState, CBoolean(false), "KeyCutState"),
      mKeyMix(did, map),
      mKeyMixRate(kPIDAutoTransitionRate, 0.25f, 0.0f, 999.0f),
      mActivity(did, map),
      mKeyChainParam(kPIDMEKeyChain, 0, 0, 15, "MEKeyChain") {
    if (isBeyondME4())
        mKeyOn = true;
    if (mpMap) {
        CParam* params[] = {&mRamp,        &mEffectiveRate, &mKeyAirState,
                            &mKeyCutState, &mKeyMixRate,    &mKeyChainParam};
        for (CParam* p : params)
            mpMap->registerParamRef(did, p, nullptr);
    }
}

CKeyRamp::~CKeyRamp() {
    if (CKeyChainCtrl* chain = mpKeyChain.load())
        chain->setKeyRamp(mME, mKeyer, nullptr);
    if (mpMap == nullptr)
        return;
    for (PIDType pid : {kPIDMainRamp, kPIDEffectiveAutoTransRate, kPIDKeyAirState, kPIDKeyCutState,
                        kPIDAutoTransitionRate, kPIDMEKeyChain})
        mpMap->unregisterAppObjRef(static_cast<unsigned short>(pid), mDevice);
}

float CKeyRamp::hcRamp() const {
    return mPreviewKeyOn || mShowKeyOn ? 1.0f : mRamp.getVal();
}

bool CKeyRamp::isKeyOn(bool main) const {
    if (!main)
        return mAltKeyOn;
    return isBeyondME4() || mKeyOn;
}

void CKeyRamp::setKeyOn(bool on) {
    mKeyOn = isBeyondME4() ? true : on;
}

bool CKeyRamp::refused(int action) const {
    switch (action) {
        case kKeyerActionOff:
            return !isKeyOn(true) || isBeyondME4();
        case kKeyerActionOn:
            return isKeyOn(true);
        case kKeyerActionToggle:
            return isBeyondME4();
        default:
            return true;
    }
}

int CKeyRamp::resolved(int action) const {
    if (action == kKeyerActionToggle)
        return isKeyOn(true) ? kKeyerActionOff : kKeyerActionOn;
    return action;
}

bool CKeyRamp::keycut(int action, bool forced, unsigned short pipelineLength) {
    if (refused(action))
        return false;
    action = resolved(action);
    if (CKeyChainCtrl* chain = mpKeyChain.load(); chain && !forced) {
        chain->chainKeyCut(this, action);
        return true;
    }
    mActivity.keyCut();
    mKeyMix.keyCutPressed(action == kKeyerActionOn, pipelineLength);
    return true;
}

bool CKeyRamp::keymix(int action) {
    if (refused(action))
        return false;
    if (CKeyChainCtrl* chain = mpKeyChain.load()) {
        chain->chainKeyMix(this, resolved(action));
        return true;
    }
    startKeyMix(0);
    return true;
}

void CKeyRamp::startKeyMix(unsigned short pipelineLength) {
    mActivity.keyMix();
    if (!isKeyActive())
        mKeyMix.keyMixPressed(mKeyMixRate, !mKeyOn, pipelineLength);
}

void CKeyRamp::startChainMix(bool force) {
    if (!isKeyActive() || force) {
        mActivity.keyMix();
        mKeyMix.keyChainStarted();
    }
}

bool CKeyRamp::chainRamp(float value) {
    if (mKeyMix.isKeyChainMixing()) {
        mRamp = value;
        return processRampEOT();
    }
    CKeyChainCtrl* chain = mpKeyChain.load();
    if (!mFollowLeadMainRamp || mpMainRamp == nullptr || chain == nullptr)
        return false;
    const CMainRamp* lead = chain->getMainRampLead();
    const float leadValue = lead ? lead->hcRamp() : 0.0f;
    const bool leadOnLimit = lead ? lead->isRampOnLimit() : true;
    const bool leadEOT = lead ? lead->rampProcessedEOT() : false;
    mpMainRamp->setRamp(leadValue);
    bool ended = false;
    if (leadOnLimit && !mLeadOnLimit) {
        if (const CKeyRamp* leadKey = chain->getKeyRampMainLead())
            setKeyOn(leadKey->isKeyOn(true));
        if (leadEOT)
            mpMainRamp->setChainedEOT(mKeyer);
        ended = true;
    }
    mLeadOnLimit = leadOnLimit;
    return ended;
}

void CKeyRamp::setKeyChain(CKeyChainCtrl* chain) {
    CKeyChainCtrl* old = mpKeyChain.load();
    if (chain == nullptr && old && mChainLead) {
        old->clearKeyChainLead();
        mChainLead = false;
    }
    mpKeyChain = chain;
}

void CKeyRamp::keySelected(bool selected, CMainRamp* mainRamp) {
    mpMainRamp = mainRamp;
    mFollowLeadMainRamp = false;
    CKeyChainCtrl* chain = mpKeyChain.load();
    if (selected) {
        if (chain) {
            if (mSelectionChanged || (mainRamp && mainRamp->getTransitionElementsSet()))
                mChainLead = chain->chainKeyMix(this, mainRamp);
            if (mChainLead)
                mKeyChainParam = static_cast<short>(chain->getChainID());
            mFollowLeadMainRamp = mainRamp != chain->getMainRampLead();
        }
        if (mKeyMix.isInProcess())
            mActivity.keySelectedMix();
        else
            mActivity.keySelected();
    } else {
        CMainRamp* leadMain = chain ? chain->getMainRampLead() : nullptr;
        if (leadMain) {
            mKeyChainParam = static_cast<short>(chain->getChainID());
            if (!mChainLead) {
                const CKeyRamp* leadKey = chain->getKeyRampMainLead();
                if (leadKey && leadKey->isKeyActive()) {
                    mActivity.keySelected();
                    mFollowLeadMainRamp = mainRamp != leadMain;
                } else if (mKeyMix.isInProcess()) {
                    mActivity.keySelectedMix();
                } else {
                    mActivity.keyDeselected();
                }
            }
        } else {
            mActivity.keyDeselected();
            mKeyChainParam = static_cast<short>(0);
        }
        if (mChainLead && chain) {
            chain->clearKeyChainLead();
            mChainLead = false;
        }
    }
    mKeySelected = selected;
    mSelectionChanged = false;
}

bool CKeyRamp::processRampEOT() {
    if (mKeyOn)
        mKeyMix.doDecrement(mRamp);
    else
        mKeyMix.doIncrement(mRamp);
    if (!mKeyMix.atEOT())
        return false;
    setKeyOn(!mKeyOn);
    return true;
}

bool CKeyRamp::doTransitions() {
    mEffectiveRate = mKeyMixRate;
    bool eot = false;
    if (isKeyActive() || mChromaKeyAutoSetupOn)
        mRamp = 1.0f;
    else if (mKeyMix.isInProcess()) {
        if (!mKeyMix.isKeyChainMixing())
            eot = processRampEOT();
    } else {
        mRamp = isKeyOn(true) ? 1.0f : 0.0f;
    }
    mKeyCutState = isKeyOn(true);
    return eot;
}

void CKeyRamp::mainEOT(bool main) {
    if (isKeyActive()) {
        if (main)
            setKeyOn(!mKeyOn);
        else
            mAltKeyOn = !mAltKeyOn;
    }
    if (!mKeyMix.isInProcess())
        mActivity.mainEOT();
}

void CKeyRamp::pstblk2ndEOT() {
    if (!mKeyMix.isInProcess())
        mActivity.mainEOT();
}

void CKeyRamp::allstop() {
    mKeyMix.done();
    keySelected(false, nullptr);
    setKeyOn(false);
    mAltKeyOn = false;
}

void CKeyRamp::updateTally(int tally) {
    if (tally == 0)
        mKeyAirState = static_cast<short>(0);
    else if (tally == 1 || tally == 2)
        mKeyAirState = static_cast<short>(mRamp.getVal() <= 0.0f ? 0 : tally);
}
