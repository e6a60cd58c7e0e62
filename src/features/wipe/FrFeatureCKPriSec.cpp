/*
 * Holds the hue, chroma, luma, selectivity and auxiliary hue of one chroma-key suppression block,
 * primary or secondary, as decided by the device ID. One visitor gives the order for E-MEM and
 * copy/swap, with the path group after the parameters. State loads and the hc setters share a
 * filter that drops values which are not finite, so a bad number cannot replace a good one.
 */
#include "features/wipe/FrFeatureCKPriSec.h"

#include <cmath>

#include "api/cpi/ObjMap.h"
#include "features/wipe/ChromaKeyerState.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

namespace {
// The secondary block suppresses at most half the chroma.
constexpr float kPrimaryChromaMax = 2.0f;
constexpr float kSecondaryChromaMax = 0.5f;

// NaN and both infinities are ignored without a report, and the parameter keeps its value: a NaN
// hue on a new block leaves 230. Finite values are passed on to the parameter without a range
// check here.
template <class P>
void assignIfFinite(P& p, float v) {
    if (std::isfinite(v))
        p = v;
}
}  // namespace

// The path group is declared before the four parameters that take it. The auxiliary hue is built
// without one. Chroma starts with the primary limit and is narrowed in the body once the block
// type is known.
CFrFeatureCKPriSec::CFrFeatureCKPriSec(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* app)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mPathGroup(did, suite, map, 0, -32768, 32767, app),
      mHue(mPathGroup, kPIDHue, 230.0f, 0.0f, 360.0f),
      mChroma(mPathGroup, kPIDChroma, 0.6f, 0.0f, kPrimaryChromaMax),
      mLuma(mPathGroup, kPIDLuma, 0.5f, 0.0f, 1.0f),
      mSelectivity(mPathGroup, kPIDSelectivity, 0.2f, 0.0f, 1.0f),
      mAuxHue(kPIDAuxHue, 230.0f, 0.0f, 360.0f) {
    mClassName = "CFrFeatureCKPriSec";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    eLogicalMEId me{};
    KeyerIDType keyer{};
    CKPriSecType type{};
    // The block type is not a constructor argument; it is recovered from the device ID.
    did.decode(me, keyer, type);
    // The secondary block starts within its own range, so its first field
    // never suppresses more than it may.
    if (static_cast<int>(type) == 1) {
        // The initial chroma of 0.6 lies above the secondary limit of 0.5. Lowering the maximum
        // alone would leave defaults of 0.6, so the default, the factory default and the live
        // value are all moved to 0.5 as well.
        mChroma.setMax(kSecondaryChromaMax);
        mChroma.setDefault(kSecondaryChromaMax);
        mChroma.setFactoryDefault(kSecondaryChromaMax);
        mChroma = kSecondaryChromaMax;
    }
    if (mpObjMap == nullptr)
        return;
    for (CParam* p : {static_cast<CParam*>(&mHue), static_cast<CParam*>(&mSelectivity),
                      static_cast<CParam*>(&mLuma), static_cast<CParam*>(&mChroma),
                      static_cast<CParam*>(&mAuxHue)})
        mpObjMap->registerParamRef(did, p, this);
    mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureCKPriSec::~CFrFeatureCKPriSec() {
    if (mpObjMap == nullptr)
        return;
    // Parameters are unregistered by PID and device, so this list has to name the same five that
    // the constructor registered. The mailbox entry is separate and goes last.
    const CDeviceID did = getDevice();
    for (unsigned short pid : {kPIDHue, kPIDSelectivity, kPIDLuma, kPIDChroma, kPIDAuxHue})
        mpObjMap->unregisterAppObjRef(pid, did);
    mpObjMap->unregisterMailBoxAppRef(did.getID());
}

// Hue, chroma, luma, selectivity, aux hue: the order of every operation.

template <class F>
void CFrFeatureCKPriSec::forEach(F&& f) {
    f(mHue);
    f(mChroma);
    f(mLuma);
    f(mSelectivity);
    f(mAuxHue);
}

template class CBlockRegOps<CFrFeatureCKPriSec>;

void CFrFeatureCKPriSec::doEMemSave(XMLNode& node) {
    forEach([&](auto& v) { node << v; });
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFeatureCKPriSec::doEMemLoad(XMLNode& node) {
    forEach([&](auto& v) { node >> v; });
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFeatureCKPriSec::doCopySwapSave(XMLNode& node) {
    forEach([&](auto& v) { node << v; });
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node << group;
}

void CFrFeatureCKPriSec::doCopySwapLoad(XMLNode& node) {
    forEach([&](auto& v) { node >> v; });
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node >> group;
}

void CFrFeatureCKPriSec::saveCKPriSecState(CCKPriSecState& state) const {
    state.mSuppressionHue = mHue.getVal();
    state.mSuppressChroma = mChroma.getVal();
    state.mSuppressLuma = mLuma.getVal();
    state.mSuppressionSelectivity = mSelectivity.getVal();
    state.mSuppressionAuxHue = mAuxHue.getVal();
}

// Each field is filtered separately, so one bad value does not stop the other four from loading.
void CFrFeatureCKPriSec::loadCKPriSecState(const CCKPriSecState& state) {
    assignIfFinite(mHue, state.mSuppressionHue.hcGetVal());
    assignIfFinite(mChroma, state.mSuppressChroma.hcGetVal());
    assignIfFinite(mLuma, state.mSuppressLuma.hcGetVal());
    assignIfFinite(mSelectivity, state.mSuppressionSelectivity.hcGetVal());
    assignIfFinite(mAuxHue, state.mSuppressionAuxHue.hcGetVal());
}

void CFrFeatureCKPriSec::hcSetSuppressionHueVal(float v) {
    assignIfFinite(mHue, v);
}

void CFrFeatureCKPriSec::hcSetSuppressChromaVal(float v) {
    assignIfFinite(mChroma, v);
}

void CFrFeatureCKPriSec::hcSetSuppressLumaVal(float v) {
    assignIfFinite(mLuma, v);
}

void CFrFeatureCKPriSec::hcSetSuppressionSelectivityVal(float v) {
    // Stores the complement of the argument: 0.2 becomes 0.8. Subtracting from 1 keeps NaN and
    // infinity as they are in kind, so the filter still catches them.
    assignIfFinite(mSelectivity, 1.0f - v);
}
