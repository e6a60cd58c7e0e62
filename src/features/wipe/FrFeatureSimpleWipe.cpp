#include "features/wipe/FrFeatureSimpleWipe.h"

#include "api/cpi/ObjMap.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PidMap.h"
#include "runtime/ReportLine.h"

namespace {
CDeviceID groupDid(CDeviceID keyer, int gen) {
    return CDeviceID(keyer, static_cast<ePathGroupMEKeyer>(gen == 0 ? 0 : 21));
}
}  // namespace

CFrFeatureSimpleWipe::CFrFeatureSimpleWipe(CDeviceID keyer, SuiteIDType suite, int gen, ObjMap* map,
                                           CAppObj* owner, const char* section)
    : CFeatureBase(keyer, suite, CtrlSurfaceIndex(0)),
      CEMemRegDiskOpsIF(keyer, section),
      mpObjMap(map),
      mParamDid(keyer, static_cast<eKeyerWipeGen>(gen)),
      mAspectOn(kPIDWipeAspectOn, false),
      mPathGroup(groupDid(keyer, gen), suite, map, 0, -32768, 32767, owner),
      mAspectRatio(mPathGroup, kPIDWipeAspectRatio, 0.0f, -1.0f, 1.0f),
      mRotationOn(kPIDWipeRotationOn, false),
      mRotationAngle(mPathGroup, kPIDWipeRotationAngle, 0.0f, -5.0f, 5.0f),
      mRotationMagnitude(mPathGroup, kPIDWipeRotationMagnitude, 0.0f, -1000.0f, 1000.0f),
      mRotationSpeed(mPathGroup, kPIDWipeRotationSpeed, 0.0f, -1000.0f, 1000.0f),
      mRotationMode(kPIDWipeRotationMode, 0, 0, 3),
      mPositionerMode(kPIDWipePositionerMode, 1, 0, 2),
      mPositionerHoriz(mPathGroup, kPIDWipePositionerHoriz, 0.0f, 0.0f, -16.0f, 16.0f, -64.0f,
                       64.0f, 1.0f),
      mPositionerVert(mPathGroup, kPIDWipePositionerVert, 0.0f, 0.0f, -12.0f, 12.0f, -36.0f, 36.0f,
                      1.0f),
      mPattern(kPIDWipePattern, 37, 0, 60),
      mModVertLockOn(kPIDWipeModulationVertLockOn, false),
      mModVertAmplitude(mPathGroup, kPIDWipeModulationVertAmplitude, 0.0f, -1.0f, 1.0f),
      mModVertWaveform(kPIDWipeModulationVertWaveform, 0, 0, 3),
      mModVertFrequency(mPathGroup, kPIDWipeModulationVertFrequency, 1.0f, 1.0f, 50.0f),
      mTextureOn(kPIDWipeTextureOn, false),
      mTextureHStretch(kPIDWipeTextureHStretch, 6, 1, 16),
      mTextureVMode(kPIDWipeTextureVMode, 3, 1, 16),
      mTextureFilterMode(kPIDWipeTextureFilterMode, 0, 0, 2),
      mTextureLengthA(kPIDWipeTextureLengthA, 5, 1, 32),
      mTextureLengthB(kPIDWipeTextureLengthB, 0, 0, 3),
      mTextureMixRatio(mPathGroup, kPIDWipeTextureMixRatio, 0.2f, 0.0f, 1.0f),
      mTextureSource(kPIDWipeTextureSource, 179, 1, 255),
      mPatternMixOn(kPIDWipePatternMixOn, false),
      mPatternMixRatio(mPathGroup, kPIDWipePatternMixRatio, 0.5f, 0.0f, 1.0f),
      mPatternMixMethod(kPIDWipePatternMixMethod, 0, 0, 2),
      mRepeatsHorzOn(kPIDWipeRepeatsHorzOn, false),
      mRepeatsHorizontal(kPIDWipeRepeatsHorizontal, 1, 1, 50),
      mRepeatsVertOn(kPIDWipeRepeatsVertOn, false),
      mRepeatsVertical(kPIDWipeRepeatsVertical, 1, 1, 50),
      mModulationOn(kPIDWipeModulationOn, false),
      mModHorzLockOn(kPIDWipeModulationHorzLockOn, false),
      mModHorzAmplitude(mPathGroup, kPIDWipeModulationHorzAmplitude, 0.0f, -1.0f, 1.0f),
      mModHorzFrequency(mPathGroup, kPIDWipeModulationHorzFrequency, 1.0f, 1.0f, 50.0f),
      mModHorzWaveform(kPIDWipeModulationHorzWaveform, 0, 0, 3),
      mModulationType(kPIDWipeModulationType, 0, 0, 3),
      mSplitOffsetOn(kPIDWipeSplitOffsetOn, false),
      mSplitOffsetValue(mPathGroup, kPIDWipeSplitOffsetValue, 0.0f, -1.0f, 1.0f) {
    mClassName = "CFrFeatureSimpleWipe";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    forEMem([](auto& p) {
        if (p.getTag().empty())
            p.getTag() = CPidMap::getMapString(static_cast<PIDType>(p.getPID()));
    });
    changeAspectRatio(1, 2);
    mPositionerHoriz.setWrapAround(true);
    mPositionerVert.setWrapAround(true);
    for (CRegParamState* p : {&mTextureLengthA, &mTextureHStretch, &mTextureVMode, &mTextureSource})
        p->setWrapAround(false);
    if (mpObjMap == nullptr)
        return;
    forRegistration([&](CParam& p) { mpObjMap->registerParamRef(mParamDid, &p, this); });
}

CFrFeatureSimpleWipe::~CFrFeatureSimpleWipe() {
    if (mpObjMap == nullptr)
        return;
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

// The eleven before the path group in the copy/swap form.
template <class F>
void CFrFeatureSimpleWipe::forCopySwapHead(F&& f) {
    f(mAspectOn);
    f(mAspectRatio);
    f(mRotationOn);
    f(mRotationMode);
    f(mRotationAngle);
    f(mRotationMagnitude);
    f(mRotationSpeed);
    f(mPositionerMode);
    f(mPositionerHoriz);
    f(mPositionerVert);
    f(mPattern);
}

template <class F>
void CFrFeatureSimpleWipe::forCopySwapTail(F&& f) {
    f(mModVertLockOn);
    f(mModVertAmplitude);
    f(mModVertWaveform);
    f(mModVertFrequency);
    f(mTextureOn);
    f(mTextureHStretch);
    f(mTextureVMode);
    f(mTextureFilterMode);
    f(mTextureLengthA);
    f(mTextureLengthB);
    f(mTextureMixRatio);
    f(mTextureSource);
    f(mPatternMixOn);
    f(mPatternMixRatio);
    f(mPatternMixMethod);
    f(mRepeatsHorzOn);
    f(mRepeatsHorizontal);
    f(mRepeatsVertOn);
    f(mRepeatsVertical);
    f(mModulationOn);
    f(mModHorzLockOn);
    f(mModHorzAmplitude);
    f(mModHorzFrequency);
    f(mModHorzWaveform);
    f(mModulationType);
    f(mSplitOffsetOn);
    f(mSplitOffsetValue);
}

// The object-map order is the copy/swap order.
template <class F>
void CFrFeatureSimpleWipe::forRegistration(F&& f) {
    forCopySwapHead(f);
    forCopySwapTail(f);
}

void CFrFeatureSimpleWipe::changeAspectRatio(int aspect, int change) {
    const bool wide = aspect == 1;
    mPositionerHoriz.set2Selected(wide);
    mPositionerVert.set2Selected(wide);
    switch (change) {
        case 0:
            // Held to the range just selected.
            mPositionerHoriz = mPositionerHoriz.getVal();
            mPositionerVert = mPositionerVert.getVal();
            break;
        case 1:
            mPositionerHoriz = mPositionerHoriz.getVal() * (wide ? 4.0f : 0.25f);
            mPositionerVert = mPositionerVert.getVal() * (wide ? 3.0f : 1.0f / 3.0f);
            break;
        case 2:
            mPositionerHoriz = mPositionerHoriz.getFactoryDefault();
            mPositionerVert = mPositionerVert.getFactoryDefault();
            break;
        default:
            reportLine(kReportError,
                       "CFrFeatureSimpleWipe::changeAspectRatio(): illegal aspect ratio change "
                       "type '%d'!\n",
                       change);
            break;
    }
}

void CFrFeatureSimpleWipe::saveWipeState(CSimpleWipeState& state) const {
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

void CFrFeatureSimpleWipe::interpolate(CInterpParams& p) {
    mPathGroup.interpolate(p);
    forEMem([&](CEMemRegOpsIF& v) { v.interpolate(p); });
}

void CFrFeatureSimpleWipe::learnRegister(CKfLearnSubOp& op) {
    mPathGroup.learnRegister(op);
    forEMem([&](CEMemRegOpsIF& v) { v.learnRegister(op); });
}

void CFrFeatureSimpleWipe::recallRegister(const CKfCellID& cell) {
    mPathGroup.recallRegister(cell);
    forEMem([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
}

void CFrFeatureSimpleWipe::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mPathGroup.xferRegister(from, to);
    forEMem([&](CEMemRegOpsIF& v) { v.xferRegister(from, to); });
}

void CFrFeatureSimpleWipe::undoRegister(const CKfCellID& cell) {
    mPathGroup.undoRegister(cell);
    forEMem([&](CEMemRegOpsIF& v) { v.undoRegister(cell); });
}

void CFrFeatureSimpleWipe::undoCWB() {
    mPathGroup.undoCWB();
    forEMem([](CEMemRegOpsIF& v) { v.undoCWB(); });
}

void CFrFeatureSimpleWipe::clearWorkBuffer(eClearWorkBuffer mode) {
    mPathGroup.clearWorkBuffer(mode);
    forEMem([&](CEMemRegOpsIF& v) { v.clearWorkBuffer(mode); });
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
    forCopySwapHead([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
    mPathGroup.recallRegister(cell);
    forCopySwapTail([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
}
