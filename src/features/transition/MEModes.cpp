// The program clean-feed and split modes.
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/MEMode.h"
#include "features/transition/MainRamp.h"
#include "features/transition/PGMOutput.h"
#include "features/transition/TransitionIF.h"
#include "panellink/CpiEventData.h"

namespace {

// The first extra byte is both the key action and a set of bits.
int eventBits(const CpiEventData& event) {
    if (event.getExtraDataSize() == 0 || event.getVal(nullptr) == nullptr)
        return 0;
    return event.getVal(nullptr)[0];
}

constexpr int kBkgdA = 0;
constexpr int kBkgdB = 1;
constexpr int kBkgdC = 2;
constexpr int kBkgdD = 3;

}  // namespace

// ---- program clean feed

void CMEProgCFMode::doTransitions() {
    mFixedOutputs[0] = false;
    mpPartitions[0]->mEMemTransitionsInterpolated = mpPartitions[0]->mEMemInterpolating;
    if (mME.getModeIncarnation() == 1) {
        setup_eDPMOutputs(0);
        return;
    }
    CMainRamp& ramp = *mpMainRamp;
    CFrFeaturePartition& p0 = *mpPartitions[0];
    const bool interp = p0.mEMemInterpolating;
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (CKeyRamp* key = getKeyRamp(k))
            key->keySelected(ramp.isKeyActive(k, interp), &ramp);
    ramp.setInterpolating(interp);
    if (ramp.doTransitions())
        passMainEOT(ramp);
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr)
            continue;
        key->keySelected(ramp.isKeyActive(k, interp), &ramp);
        if (key->doTransitions()) {
            if (ramp.isRampOnLimit())
                key->keyEOT();
            key->eotProcessed();
        }
        key->setPreviewKeyOn(ramp.isKeyPreviewOn(k));
        key->setShowKeyOn(ramp.isShowKeyOn(k));
        key->setLayeredModeOff();
    }
    p0.mEMemInterpolating = false;
    ramp.clearEMemPriorityTransFlag();
}

void CMEProgCFMode::doOutputStacks() {
    CMainRamp& ramp = *mpMainRamp;
    ramp.clrPendingEOT();
    // The external DPM's layout stands for the field.
    if (mFixedOutputs[0])
        return;
    const CFrFeaturePartition& p0 = *mpPartitions[0];
    const bool interp = p0.isEMemFieldInterpolated();
    for (int o = 0; o < kNumPGMOutputsPerME; ++o) {
        CPGMOutput& out = mpOutputs[o];
        ramp.computeLayers(out);
        out.setRampToUse(0);
        out.setTransPVWMode(ramp.isPvwTransOn());
        for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
            const int k = ramp.getKey(0, layer);
            const CKeyRamp* key = getKeyRamp(k);
            if (key == nullptr)
                continue;
            if (isKeyEnabled(0, k, o)) {
                layNormalKey(out, ramp, layer, k, interp, p0.mRampOffSOT);
                out.setLayerPreviewOn(k, ramp.isKeyPreviewOn(k));
                out.setShowKeyOn(k, ramp.isShowKeyOn(k));
            } else {
                out.setKeyActive(0, layer, false);
                out.setKeyActive(1, ramp.getLayer(1, k), false);
                out.setLayerPreviewOn(k, false);
                out.setShowKeyOn(k, false);
            }
            out.setChromaKeyAutoSetupOn(k, key->isChromaKeyAutoSetupOn());
            out.setKeyOn(k, key->isKeyOn(true));
        }
        if (o == 0)
            layBackgrounds(out, ramp, p0, kBkgdA, kBkgdB);
        else
            copyBackgrounds(out, mpOutputs[0]);
        out.processKeyPreview(CPGMOutput::kPreviewKeysOnly);
    }
    for (int k = 0; k < kNumKeyersPerME; ++k)
        updateTallyAllOutputs(k, ramp);
}

int CMEProgCFMode::isKeyOnAir(int key, int output) const {
    const CKeyRamp* k = getKeyRamp(key);
    if (k == nullptr || !isKeyEnabled(0, key, output))
        return kTransTallyOff;
    return k->getKeyAirState();
}

int CMEProgCFMode::isLookaheadKeyOnAir(int key, int output) const {
    const CKeyRamp* k = getKeyRamp(key);
    if (k == nullptr || !isKeyEnabled(0, key, output))
        return kTransTallyOff;
    return k->isKeyOn(true) != mpMainRamp->isKeyActive(key, false) ? kTransTallyOn : kTransTallyOff;
}

// ---- split

CMESplitMode::CMESplitMode(CPGMOutput* outputs, CFrFeaturePartition* const* partitions,
                           CTransitionMEIF& me)
    : CMEMode(outputs, partitions, me), mpSecondMainRamp(partitions[1]->getMainRamp()) {}

bool CMESplitMode::interpolating(int p) const {
    return mpPartitions[p]->mEMemInterpolating;
}

bool CMESplitMode::isKeyActive(int p, int key) const {
    return isResourceAssignedToThePartition(key, p) && CMEMode::isKeyActive(p, key);
}

bool CMESplitMode::isKeyDropOk(int keyer, int bkgd) const {
    const int p = bkgd == kBkgdA || bkgd == kBkgdB ? 0 : 1;
    const CKeyRamp* k = getKeyRamp(keyer);
    return k != nullptr && isBusOnAir(bkgd) != 0 && isResourceAssignedToThePartition(keyer, p) &&
           k->getKeyAirState() == kTransTallyOn && k->isRampOnLimit() && ramp(p).isRampOnLimit();
}

bool CMESplitMode::isKeyOfPartition(int key, int p) const {
    return getKeyRamp(key) != nullptr && isResourceAssignedToThePartition(key, p) &&
           mME.getKeyerEmemAssignment(key) == p;
}

bool CMESplitMode::isBackgroundActive(int p) const {
    const CFrFeaturePartition& part = *mpPartitions[p];
    if (!part.isEMemFieldInterpolated())
        return ramp(p).isBackgroundActive(false);
    return part.mBkgdTransPending && ramp(p).isBackgroundActive(true);
}

void CMESplitMode::clearPendingMainCut(unsigned short pipelineLength) {
    if (mME.getModeIncarnation() != 0)
        return;
    mpMainRamp->clearPendingMainCut(pipelineLength);
    mpSecondMainRamp->clearPendingMainCut(pipelineLength);
}

void CMESplitMode::doTransitions() {
    doTransitions(0);
    doTransitions(1);
}

void CMESplitMode::doOutputStacks() {
    doOutputStacks(0);
    doOutputStacks(1);
}

void CMESplitMode::doTransitions(int p) {
    mFixedOutputs[p] = false;
    mpPartitions[p]->mEMemTransitionsInterpolated = interpolating(p);
    const int incarnation = mME.getModeIncarnation();
    if (incarnation != 0) {
        if (incarnation == 1)
            setup_eDPMOutputs(p);
        return;
    }
    if (mpPartitions[p]->isAllocatedForArcChannel()) {
        setup_ArcChannelOutputs(p);
        return;
    }
    CMainRamp& r = ramp(p);
    const bool interp = interpolating(p);
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (isKeyOfPartition(k, p))
            getKeyRamp(k)->keySelected(r.isKeyActive(k, interp), &r);
    r.setInterpolating(interp);
    if (r.doTransitions())
        passMainEOT(r, p);
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        if (!isKeyOfPartition(k, p))
            continue;
        CKeyRamp* key = getKeyRamp(k);
        if (key->doTransitions()) {
            if (r.isRampOnLimit())
                key->keyEOT();
            key->eotProcessed();
        }
        key->setPreviewKeyOn(r.isKeyPreviewOn(k));
        key->setShowKeyOn(r.isShowKeyOn(k));
        key->setLayeredModeOn(mpPartitions[p]->isLayeredModeOn());
    }
    mpPartitions[p]->mEMemInterpolating = false;
    r.clearEMemPriorityTransFlag();
}

void CMESplitMode::doOutputStacks(int p) {
    CMainRamp& r = ramp(p);
    r.clrPendingEOT();
    // A fixed layout (external DPM, ARC channel) stands for the field.
    if (mFixedOutputs[p])
        return;
    const CFrFeaturePartition& part = *mpPartitions[p];
    const bool interp = part.isEMemFieldInterpolated();
    const bool layered = part.isLayeredModeOn();
    for (int o = 0; o < kNumPGMOutputsPerME; ++o) {
        if (!isOutputOfPartition(o, p))
            continue;
        CPGMOutput& out = mpOutputs[o];
        r.computeLayers(out);
        out.setRampToUse(p);
        out.setTransPVWMode(r.isPvwTransOn());
        // In layered mode the second output of a partition shows its
        // first output's keys.
        const int enables = layered && (o == 1 || o == 3) ? o - 1 : o;
        for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
            const int k = r.getKey(0, layer);
            const CKeyRamp* key = getKeyRamp(k);
            if (key == nullptr)
                continue;
            const int nextLayer = r.getLayer(1, k);
            if (!isResourceAssignedToThePartition(k, p)) {
                out.setKeyActive(0, layer, false);
                out.setKeyActive(1, nextLayer, false);
                continue;
            }
            if (!isKeyEnabled(p, k, enables)) {
                out.setKeyActive(0, layer, false);
                out.setKeyActive(1, nextLayer, false);
                out.setLayerPreviewOn(k, false);
                out.setShowKeyOn(k, false);
            } else {
                if (mME.getKeyerEmemAssignment(k) == p) {
                    layNormalKey(out, r, layer, k, interp, part.mRampOffSOT);
                } else {
                    const bool on = key->isKeyOn(true) || !key->isRampOnLimit();
                    out.setKeyActive(0, layer, on);
                    out.setKeyActive(1, nextLayer, on);
                }
                out.setLayerPreviewOn(k, r.isKeyPreviewOn(k));
                out.setShowKeyOn(k, r.isShowKeyOn(k));
            }
            out.setChromaKeyAutoSetupOn(k, key->isChromaKeyAutoSetupOn());
            out.setKeyOn(k, key->isKeyOn(true));
        }
    }
    const int first = p == 1 ? 2 : 0;
    const int x = layered ? kNoBackgroundLayer : (p == 1 ? kBkgdC : kBkgdA);
    const int y = layered ? kNoBackgroundLayer : (p == 1 ? kBkgdD : kBkgdB);
    layBackgrounds(mpOutputs[first], r, part, x, y);
    copyBackgrounds(mpOutputs[first + 1], mpOutputs[first]);
    mpOutputs[first].processKeyPreview(CPGMOutput::kPreviewKeysOnly);
    mpOutputs[first + 1].processKeyPreview(CPGMOutput::kPreviewKeysOnly);
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (isResourceAssignedToThePartition(k, p))
            updateTallyAllOutputs(k, r);
}

int CMESplitMode::partitionOfDevice(unsigned long device) const {
    for (int p = 0; p < 2; ++p)
        if (mpPartitions[p]->getDevice().getID() == device)
            return p;
    return -1;
}

template <class F>
bool CMESplitMode::forEventRamps(int p, int bits, F&& f) {
    if (p != 0 && p != 1)
        return false;
    const bool first = p == 0 || (bits & 1);
    const bool second = p == 1 || (bits & 2);
    if (first && !interpolating(0))
        f(*mpMainRamp);
    if (second && !interpolating(1))
        f(*mpSecondMainRamp);
    return true;
}

bool CMESplitMode::cut(CpiEventData& event) {
    const int action = keyAction(event);
    if (!isKeyerActionValid(action))
        return false;
    const int p = partitionOfDevice(event.getDevice());
    if (forEventRamps(p, eventBits(event), [](CMainRamp& r) { r.cut(); }))
        return true;
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr || key->getDevice().getID() != event.getDevice())
            continue;
        auto guardedCut = [&](int part) {
            if (interpolating(part))
                return false;
            CMainRamp& r = ramp(part);
            if (r.is1stTrans() && !key->isKeyOn(true) && !r.isRampOnSOT())
                return false;
            return key->keycut(action, false, 0);
        };
        int a = mME.getKeyerResourceAssignment(k);
        bool done = false;
        if (a == 2) {
            done = guardedCut(0);
            a = 1;
        }
        return guardedCut(a) || done;
    }
    return false;
}

bool CMESplitMode::autotrans(CpiEventData& event) {
    const int action = keyAction(event);
    if (!isKeyerActionValid(action))
        return false;
    const int p = partitionOfDevice(event.getDevice());
    if (forEventRamps(p, eventBits(event), [](CMainRamp& r) { r.autotrans(); }))
        return true;
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr || key->getDevice().getID() != event.getDevice())
            continue;
        const int part = mME.getKeyerEmemAssignment(k) == 1 ? 1 : 0;
        if (interpolating(part))
            return false;
        if (!ramp(part).isKeyActive(k, false) || ramp(part).isRampOnLimit())
            return key->keymix(action);
        return false;
    }
    return false;
}

bool CMESplitMode::pstblk(CpiEventData& event) {
    const int p = partitionOfDevice(event.getDevice());
    if (p < 0 || interpolating(p))
        return false;
    ramp(p).pstblk();
    return true;
}

bool CMESplitMode::allstop(CpiEventData& event) {
    const int p = partitionOfDevice(event.getDevice());
    if (p < 0)
        return true;
    ramp(p).allstop();
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (CKeyRamp* key = getKeyRamp(k); key && isResourceAssignedToThePartition(k, p))
            key->allstop();
    return true;
}

int CMESplitMode::isBusOnAir(int bus) const {
    // U1 and U2 (4, 5) are never on air in split mode.
    if (bus < kBkgdA || bus > kBkgdD)
        return kTransTallyOff;
    const int p = bus <= kBkgdB ? 0 : 1;
    if (mpPartitions[p]->isLayeredModeOn())
        return kTransTallyOff;
    const CMainRamp& r = ramp(p);
    if (bus == kBkgdA || bus == kBkgdC) {
        if (r.isInBlack())
            return kTransTallyUnderPstBlk;
        return r.is2ndTrans() && isBackgroundActive(p) ? kTransTallyOff : kTransTallyOn;
    }
    if (r.isInBlack() && !r.isPvwTransOn())
        return kTransTallyUnderPstBlk;
    if (!r.is1stTrans() && isBackgroundActive(p) && !r.isRampOnLimit() && !r.isPvwTransOn())
        return kTransTallyOn;
    return kTransTallyOff;
}

int CMESplitMode::isLookaheadBusOnAir(int bus) const {
    if (bus < kBkgdA || bus > kBkgdD)
        return kTransTallyOff;
    const int p = bus <= kBkgdB ? 0 : 1;
    if (mpPartitions[p]->isLayeredModeOn())
        return kTransTallyOff;
    const bool first = bus == kBkgdA || bus == kBkgdC;
    return isBackgroundActive(p) != first ? kTransTallyOn : kTransTallyOff;
}

int CMESplitMode::isBusOnAir(int bus, int output) const {
    const int p = getPartitionForOutput(output);
    if (bus < kBkgdA || bus > kBkgdD || (bus <= kBkgdB ? 0 : 1) != p)
        return kTransTallyOff;
    return isBusOnAir(bus);
}

int CMESplitMode::isLookaheadBusOnAir(int bus, int output) const {
    const int p = getPartitionForOutput(output);
    if (bus < kBkgdA || bus > kBkgdD || (bus <= kBkgdB ? 0 : 1) != p)
        return kTransTallyOff;
    return isLookaheadBusOnAir(bus);
}

int CMESplitMode::isKeyOnAir(int key, int output) const {
    const CKeyRamp* k = getKeyRamp(key);
    const int a = mME.getKeyerResourceAssignment(key);
    const int p = getPartitionForOutput(output);
    if (k == nullptr || !(a == p || a == 2) || !isKeyEnabled(p, key, output))
        return kTransTallyOff;
    if (mME.getModeIncarnation() == 1)
        return mME.isTENotBlockingKey(key) ? kTransTallyOn : kTransTallyOff;
    return k->getKeyAirState();
}

int CMESplitMode::isLookaheadKeyOnAir(int key, int output) const {
    const CKeyRamp* k = getKeyRamp(key);
    const int a = mME.getKeyerResourceAssignment(key);
    const int p = getPartitionForOutput(output);
    if (k == nullptr || !(a == p || a == 2) || !isKeyEnabled(p, key, output))
        return kTransTallyOff;
    return k->isKeyOn(true) != ramp(p).isKeyActive(key, false) ? kTransTallyOn : kTransTallyOff;
}
