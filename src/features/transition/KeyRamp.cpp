#include "features/transition/KeyRamp.h"

#include "api/cpi/ObjMap.h"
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

bool CKeyRamp::keycut(int action, bool /*forced*/, unsigned short pipelineLength) {
    if (refused(action))
        return false;
    const bool towardOn = action == kKeyerActionToggle ? !isKeyOn(true) : action == kKeyerActionOn;
    mActivity.keyCut();
    mKeyMix.keyCutPressed(towardOn, pipelineLength);
    return true;
}

bool CKeyRamp::keymix(int action) {
    if (refused(action))
        return false;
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

void CKeyRamp::keySelected(bool selected, CMainRamp* mainRamp) {
    mpMainRamp = mainRamp;
    if (selected) {
        if (mKeyMix.isInProcess())
            mActivity.keySelectedMix();
        else
            mActivity.keySelected();
    } else {
        mActivity.keyDeselected();
        mKeyChainParam = static_cast<short>(0);
    }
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
