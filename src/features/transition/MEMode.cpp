#include "features/transition/MEMode.h"

#include "features/transition/FrFeaturePartition.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/MainRamp.h"
#include "features/transition/PGMOutput.h"
#include "features/transition/TransitionIF.h"
#include "panellink/CpiEventData.h"

CMEMode::CMEMode(CPGMOutput* outputs, CFrFeaturePartition* partitions, CTransitionMEIF& me)
    : mpOutputs(outputs),
      mpPartitions(partitions),
      mME(me),
      mpMainRamp(partitions[0].getMainRamp()) {}

bool CMEMode::isInterpolating() const {
    return mpPartitions[0].mEMemInterpolating;
}

CKeyRamp* CMEMode::getKeyRamp(int keyer) const {
    return mME.getKeyRamp(keyer);
}

int CMEMode::keyAction(const CpiEventData& event) {
    if (event.getExtraDataSize() == 0 || event.getVal(nullptr) == nullptr)
        return kKeyerActionToggle;
    return event.getVal(nullptr)[0];
}

bool CMEMode::autotrans(CpiEventData& event) {
    if (isInterpolating())
        return false;
    const int action = keyAction(event);
    if (!isKeyerActionValid(action))
        return false;
    if (event.getDevice() == mpPartitions[0].getDevice().getID()) {
        mpMainRamp->autotrans();
        return true;
    }
    const bool onLimit = mpMainRamp->isRampOnLimit();
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr || key->getDevice().getID() != event.getDevice())
            continue;
        if (!mpMainRamp->isKeyActive(k, false) || onLimit)
            return key->keymix(action);
        return false;
    }
    return false;
}

bool CMEMode::cut(CpiEventData& event) {
    if (isInterpolating())
        return false;
    const int action = keyAction(event);
    if (!isKeyerActionValid(action))
        return false;
    if (event.getDevice() == mpPartitions[0].getDevice().getID()) {
        mpMainRamp->cut();
        return true;
    }
    const bool first = mpMainRamp->is1stTrans();
    const bool atSOT = mpMainRamp->isRampOnSOT();
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr || key->getDevice().getID() != event.getDevice())
            continue;
        if (first && !key->isKeyOn(true) && !atSOT)
            return false;
        return key->keycut(action, false, 0);
    }
    return false;
}

bool CMEMode::pstblk(CpiEventData& event) {
    if (isInterpolating() || event.getDevice() != mpPartitions[0].getDevice().getID())
        return false;
    mpMainRamp->pstblk();
    return true;
}

bool CMEMode::allstop(CpiEventData& event) {
    if (event.getDevice() == mpPartitions[0].getDevice().getID())
        mpMainRamp->allstop();
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (CKeyRamp* key = getKeyRamp(k))
            key->allstop();
    return true;
}

bool CMEMode::isKeyOn(int key) const {
    const CKeyRamp* k = getKeyRamp(key);
    return k && k->isKeyOn(true);
}

int CMEMode::isKeyOnAir(int key) const {
    const CKeyRamp* k = getKeyRamp(key);
    return k ? k->getKeyAirState() : static_cast<int>(kTransTallyOff);
}

int CMEMode::isLookaheadKeyOnAir(int key) const {
    return isKeyOn(key) != mpMainRamp->isKeyActive(key, false) ? kTransTallyOn : kTransTallyOff;
}

int CMEMode::isBusOnAir(int bus) const {
    const CMainRamp& ramp = *mpMainRamp;
    if (bus == 0) {
        if (ramp.isInBlack())
            return kTransTallyUnderPstBlk;
        return ramp.is2ndTrans() && ramp.isBackgroundActive(false) ? kTransTallyOff : kTransTallyOn;
    }
    if (bus == 1) {
        if (ramp.isInBlack() && !ramp.isPvwTransOn())
            return kTransTallyUnderPstBlk;
        if (!ramp.is1stTrans() && isBackgroundActive() && !ramp.isRampOnLimit() &&
            !ramp.isPvwTransOn())
            return kTransTallyOn;
    }
    return kTransTallyOff;
}

int CMEMode::isLookaheadBusOnAir(int bus) const {
    if (bus == 0)
        return isBackgroundActive() ? kTransTallyOff : kTransTallyOn;
    if (bus == 1)
        return isBackgroundActive() ? kTransTallyOn : kTransTallyOff;
    return kTransTallyOff;
}

// ---- Normal mode

void CMENormalMode::clearPendingMainCut(unsigned short pipelineLength) {
    mpMainRamp->clearPendingMainCut(pipelineLength);
}

bool CMENormalMode::isBackgroundActive() const {
    const CFrFeaturePartition& p = mpPartitions[0];
    if (!p.mEMemInterpolating)
        return mpMainRamp->isBackgroundActive(false);
    return p.mBkgdTransPending && mpMainRamp->isBackgroundActive(true);
}

void CMENormalMode::doTransitions() {
    CMainRamp& ramp = *mpMainRamp;
    CFrFeaturePartition& p0 = mpPartitions[0];
    const bool interp = p0.mEMemInterpolating;
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (CKeyRamp* key = getKeyRamp(k))
            key->keySelected(ramp.isKeyActive(k, interp), &ramp);
    ramp.setInterpolating(interp);
    if (ramp.doTransitions()) {
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            CKeyRamp* key = getKeyRamp(k);
            if (key == nullptr)
                continue;
            if (ramp.is1stTrans())
                key->pstblk1stEOT();
            else if (ramp.is2ndTrans())
                key->pstblk2ndEOT();
            else
                key->mainEOT(true);
        }
        ramp.eotProcessed();
    }
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key && key->doTransitions()) {
            if (ramp.isRampOnLimit())
                key->keyEOT();
            key->eotProcessed();
        }
    }
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        if (CKeyRamp* key = getKeyRamp(k)) {
            key->setPreviewKeyOn(ramp.isKeyPreviewOn(k));
            key->setShowKeyOn(ramp.isShowKeyOn(k));
            key->setLayeredModeOff();
        }
    }
    p0.mEMemInterpolating = false;
    ramp.clearEMemPriorityTransFlag();
}

bool isNextKeyInactive(const CNextKeyState& s) {
    const bool np = !s.pb1 && !s.pb2;
    const bool a =
        np && s.act && !s.on && s.interp && !s.lim && ((!s.diss && !s.offSOT) || !s.next);
    const bool b = np && s.act && s.on && s.interp && !s.lim && (s.diss || s.offSOT) && s.next;
    const bool c = np && s.act && s.on && !s.interp;
    const bool d = np && s.act && s.on && s.lim;
    const bool e = np && s.inact;
    const bool f = s.pb1 && s.off && !s.lim;
    const bool g = s.pb1 && s.act && !s.on && !s.lim;
    const bool h = s.pb1 && s.act && s.on;
    const bool i = s.pb1 && s.inact;
    const bool j = s.pb2 && s.act && !s.on;
    return a || b || c || d || e || f || g || h || i || j;
}

void CMENormalMode::doOutputStacks() {
    CMainRamp& ramp = *mpMainRamp;
    const CFrFeaturePartition& p0 = mpPartitions[0];
    const bool interp = p0.mEMemInterpolating;
    ramp.clrPendingEOT();
    CPGMOutput& out0 = mpOutputs[0];
    ramp.computeLayers(out0);
    out0.setRampToUse(0);
    out0.setTransPVWMode(ramp.isPvwTransOn());
    const bool pb1 = ramp.is1stTrans();
    const bool pb2 = ramp.is2ndTrans();
    const bool lim = ramp.isRampOnLimit();
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        const int k = ramp.getKey(0, layer);
        const CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr)
            continue;
        const int nextLayer = ramp.getLayer(1, k);
        const CNextKeyState s{key->isKeyOn(true),
                              key->isKeyActive(),
                              key->isKeyActivityOff(),
                              key->isKeyActivityInactive(),
                              key->isDissolvable(),
                              ramp.isKeyActive(k, interp),
                              pb1,
                              pb2,
                              lim,
                              interp,
                              p0.mRampOffSOT};
        out0.setKeyActive(0, layer, (!s.act || s.on) && !pb2);
        out0.setKeyActive(1, nextLayer, !isNextKeyInactive(s));
        out0.setLayerPreviewOn(k, ramp.isKeyPreviewOn(k));
        out0.setShowKeyOn(k, ramp.isShowKeyOn(k));
        out0.setChromaKeyAutoSetupOn(k, key->isChromaKeyAutoSetupOn());
        out0.setKeyOn(k, s.on);
    }
    out0.setBackground(0, pb2 ? kNoBackgroundLayer : 0);
    out0.setBkgdActive(0, true);
    int next;
    if (pb1 && !lim)
        next = kNoBackgroundLayer;
    else if ((interp && p0.mNextBkgdIsCurrent) || (!interp && !ramp.isBackgroundActive(false)))
        next = 0;
    else
        next = 1;
    out0.setBackground(1, next);
    out0.setBkgdActive(1, true);
    out0.processKeyPreview(CPGMOutput::kPreviewKeysOnly);
    for (int o = 1; o < kNumPGMOutputsPerME; ++o) {
        CPGMOutput& out = mpOutputs[o];
        ramp.computeLayers(out);
        out.setRampToUse(0);
        out.setTransPVWMode(ramp.isPvwTransOn());
        for (int stack = 0; stack < kNumKeyStacks; ++stack) {
            for (int k = 0; k < kNumKeyersPerME; ++k)
                out.setKeyActiveByKey(stack, k, false);
            out.setBackground(stack, out0.hcBackground(stack));
            out.setBkgdActive(stack, out0.hcBackgroundIsActive(stack));
        }
    }
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr)
            continue;
        int tally = kTransTallyOff;
        const bool cur = out0.isKeyActive(0, k);
        const bool nxt = out0.isKeyActive(1, k);
        if ((cur && !ramp.isRampOnEOT()) || (nxt && !ramp.isRampOnSOT() && !ramp.isPvwTransOn()))
            tally = kTransTallyOn;
        else if ((cur && pb1 && ramp.isRampOnEOT()) || (nxt && pb2 && ramp.isRampOnSOT()))
            tally = kTransTallyUnderPstBlk;
        key->updateTally(tally);
    }
}
