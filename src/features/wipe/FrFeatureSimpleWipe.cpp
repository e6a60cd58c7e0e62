/*
 * Carries one generator's values between the working parameters, the object map, E-MEM files,
 * copy/swap files and a plain state object. Fixed walking orders do the work: the save and load of
 * a form share one order, so what is written first is read first. The single path group stays out
 * of the parameter lists and is handled beside them. Construction registers the parameters and
 * destruction takes them out again.
 */
#include "features/wipe/FrFeatureSimpleWipe.h"

#include "api/cpi/ObjMap.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

namespace {
// Generator 0 gets group number 0 and any other generator gets 21, so the two groups of one keyer
// have different IDs.
CDeviceID groupDid(CDeviceID keyer, int gen) {
    return CDeviceID(keyer, static_cast<ePathGroupMEKeyer>(gen == 0 ? 0 : 21));
}
}  // namespace

CFrFeatureSimpleWipe::CFrFeatureSimpleWipe(CDeviceID keyer, SuiteIDType suite, int gen, ObjMap* map,
                                           CAppObj* owner, const char* section)
    : CFeatureBase(keyer, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(keyer, section),
      CWipePattern("CFrFeatureSimpleWipe", 1, 37),
      mpObjMap(map),
      mParamDid(keyer, static_cast<eKeyerWipeGen>(gen)),
      mPathGroup(groupDid(keyer, gen), suite, map, 0, -32768, 32767, owner) {
    mClassName = "CFrFeatureSimpleWipe";
    // The pattern base takes five groups, and here they are one, so its parts share a path. This
    // waits for the constructor body because a base is built before the member mPathGroup exists.
    bindPathGroups({mPathGroup, mPathGroup, mPathGroup, mPathGroup, mPathGroup});
    setCopySwapFileOpsInfo(getFeatureFileOps());
    forEMem(tagFromPid);
    if (mpObjMap == nullptr)
        return;
    // Registered under mParamDid, not the feature's own device: both generators of a keyer would
    // otherwise claim the same PID and device pair.
    forRegistration([&](CParam& p) { mpObjMap->registerParamRef(mParamDid, &p, this); });
}

CFrFeatureSimpleWipe::~CFrFeatureSimpleWipe() {
    if (mpObjMap == nullptr)
        return;
    // The list and the ID must match the constructor's, or references to a destroyed object stay
    // in the map.
    forRegistration([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), mParamDid); });
}

// The E-MEM order, after the path group.
template <class F>
void CFrFeatureSimpleWipe::forEMem(F&& f) {
    f(mPattern);
    f(mPositionerMode);
    f(mPositionerVert);
    f(mPositionerHoriz);
    f(mRotationOn);
    f(mRotationMode);
    f(mRotationSpeed);
    f(mRotationMagnitude);
    f(mRotationAngle);
    f(mAspectOn);
    f(mAspectRatio);
    forCopySwapTail(f);
}

// The register operations' order.
template <class F>
void CFrFeatureSimpleWipe::forEachRegOps(F&& f) {
    f(mPathGroup);
    forEMem(f);
}

template class CBlockRegOps<CFrFeatureSimpleWipe>;

template <class F>
void CFrFeatureSimpleWipe::forCopySwapTail(F&& f) {
    // E-MEM, registration and copy/swap share this tail, so a parameter moved or added here
    // changes the three orders at once.
    f(mModVertLockOn);
    f(mModVertAmplitude);
    f(mModVertWaveform);
    f(mModVertFrequency);
    forTexture(f);
    forMixRepeatsHorz(f);
    forTypeAndSplit(f);
}

// The object-map order is the copy/swap order.
template <class F>
void CFrFeatureSimpleWipe::forRegistration(F&& f) {
    forCopySwapHead(f);
    forCopySwapTail(f);
}

void CFrFeatureSimpleWipe::saveWipeState(CSimpleWipeState& state) const {
    // The state holds the pattern, positioner, rotation and aspect values. The copy/swap tail and
    // the path group stay out, so loading a state does not set them.
    state.mPattern = mPattern.getVal();
    state.mPositionerMode = static_cast<unsigned short>(mPositionerMode.getVal());
    state.mPositionerVert = mPositionerVert.getVal();
    state.mPositionerHoriz = mPositionerHoriz.getVal();
    state.mRotationOn = mRotationOn.getBoolVal();
    state.mRotationMode = mRotationMode.getVal();
    state.mRotationSpeed = mRotationSpeed.getVal();
    state.mRotationMagnitude = mRotationMagnitude.getVal();
    state.mRotationAngle = mRotationAngle.getVal();
    state.mAspectOn = mAspectOn.getBoolVal();
    state.mAspectRatio = mAspectRatio.getVal();
}

void CFrFeatureSimpleWipe::loadWipeState(const CSimpleWipeState& state) {
    mPattern = state.mPattern.hcGetVal();
    mPositionerMode = static_cast<short>(state.mPositionerMode.hcGetVal());
    mPositionerVert = state.mPositionerVert.hcGetVal();
    mPositionerHoriz = state.mPositionerHoriz.hcGetVal();
    mRotationOn = state.mRotationOn.hcGetVal();
    mRotationMode = state.mRotationMode.hcGetVal();
    mRotationSpeed = state.mRotationSpeed.hcGetVal();
    mRotationMagnitude = state.mRotationMagnitude.hcGetVal();
    mRotationAngle = state.mRotationAngle.hcGetVal();
    mAspectOn = state.mAspectOn.hcGetVal();
    mAspectRatio = state.mAspectRatio.hcGetVal();
}

void CFrFeatureSimpleWipe::doEMemSave(XMLNode& node) {
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    forEMem([&](auto& v) { node << v; });
}

void CFrFeatureSimpleWipe::doEMemLoad(XMLNode& node) {
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    forEMem([&](auto& v) { node >> v; });
}

void CFrFeatureSimpleWipe::doCopySwapSave(XMLNode& node) {
    // The path group goes between head and tail in a section of its own; doCopySwapLoad must use
    // the same place and section name.
    forCopySwapHead([&](auto& v) { node << v; });
    CopySwap group(mPathGroup, "WipePathGroup", getCopySwapInfo());
    node << group;
    forCopySwapTail([&](auto& v) { node << v; });
}

void CFrFeatureSimpleWipe::doCopySwapLoad(XMLNode& node) {
    forCopySwapHead([&](auto& v) { node >> v; });
    CopySwap group(mPathGroup, "WipePathGroup", getCopySwapInfo());
    node >> group;
    forCopySwapTail([&](auto& v) { node >> v; });
}

void CFrFeatureSimpleWipe::doCopySwapRecall(const CKfCellID& cell) {
    // The request is not looked at: the whole generator is taken from the cell, so the cell has to
    // hold a complete one.
    forCopySwapHead([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
    mPathGroup.recallRegister(cell);
    forCopySwapTail([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
}
