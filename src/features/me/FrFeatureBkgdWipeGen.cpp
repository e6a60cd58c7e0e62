/*
 * Builds, registers, limits and stores the wipe-pattern parameters of a background generator. The
 * header's forEach is the one list behind registration, removal and the E-MEM file, so a parameter
 * added there joins all three in that position. Copy/swap names its own shorter set.
 */
#include "features/me/FrFeatureBkgdWipeGen.h"

#include <cmath>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

// The path group must be declared ahead of the angle and the mix ratio, which take it as they are
// built. The parameters are registered under the generator's own device, the path group under one
// derived from it with index 0.
CFrFeatureBkgdWipeGen::CFrFeatureBkgdWipeGen(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                             CAppObj* app)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CEMemRegOpsEach(did, kSection),
      mpObjMap(map),
      mPathGroup(CDeviceID(did, static_cast<ePathGroupBkgdGen>(0)), suite, map, 0, -32768, 32767,
                 app),
      mRotationOn(kPIDWipeRotationOn, true, "WipeRotationOn"),
      mRotationAngle(mPathGroup, kPIDWipeRotationAngle, 0.7f, -5.0f, 5.0f),
      mTextureOn(kPIDWipeTextureOn, false, "WipeTextureOn"),
      mHStretch(kPIDWipeTextureHStretch, kDefaultHStretch, 1, 16, "WipeTextureHStretch"),
      mVMode(kPIDWipeTextureVMode, kDefaultVMode, 1, 16, "WipeTextureVMode"),
      mFilterMode(kPIDWipeTextureFilterMode, 0, 0, 2, "WipeTextureFilterMode"),
      mLengthA(kPIDWipeTextureLengthA, kDefaultLengthA, 1, 32, "WipeTextureLengthA"),
      mLengthB(kPIDWipeTextureLengthB, 0, 0, 3, "WipeTextureLengthB"),
      mMixRatio(mPathGroup, kPIDWipeTextureMixRatio, kDefaultMixRatio, 0.0f, 1.0f),
      mTextureSource(kPIDWipeTextureSource, kDefaultTextureSource, 1, 255, "WipeTextureSource") {
    mClassName = "CFrFeatureBkgdWipeGen";
    mRotationAngle.getTag() = "WipeRotationAngle";
    mMixRatio.getTag() = "WipeTextureMixRatio";
    for (CRegParamState* p : {&mLengthA, &mHStretch, &mVMode, &mTextureSource})
        p->setWrapAround(false);
    setCopySwapFileOpsInfo(getFeatureFileOps());
    if (mpObjMap == nullptr)
        return;
    forEach([&](CParam& p) { mpObjMap->registerParamRef(did, &p, this); });
}

// The map was given the addresses of members, so each is withdrawn before they go.
CFrFeatureBkgdWipeGen::~CFrFeatureBkgdWipeGen() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    forEach([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), did); });
}

// Compares as unsigned, so a large value meets the upper limit: for a range of 1 to 16, 40000
// gives 16, where as a short it would be -25536 and give 1. This relies on limits that are not
// negative.
void CFrFeatureBkgdWipeGen::assignState(CRegParamState& p, unsigned short v) {
    const short lo = p.getMin();
    const short hi = p.getMax();
    p = v < static_cast<unsigned short>(lo)   ? lo
        : v > static_cast<unsigned short>(hi) ? hi
                                              : static_cast<short>(v);
}

// NaN fails both comparisons and would be stored, so it is turned away first. Infinity is ignored
// too, not limited; 1.5 becomes 1.
void CFrFeatureBkgdWipeGen::hcSetTextureMixRatioVal(const float& v) {
    if (!std::isfinite(v))
        return;
    mMixRatio = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// The path group comes first here, and doEMemLoad reads in the same order.
void CFrFeatureBkgdWipeGen::doEMemSave(XMLNode& node) {
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    forEach([&](auto& v) { node << v; });
}

void CFrFeatureBkgdWipeGen::doEMemLoad(XMLNode& node) {
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    forEach([&](auto& v) { node >> v; });
}

// Copy/swap carries the rotation only; the texture stays with the target.
void CFrFeatureBkgdWipeGen::doCopySwapSave(XMLNode& node) {
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node << group;
    node << mRotationOn << mRotationAngle;
}

// Only the path group and the two rotation parameters are assigned, in the order they were saved.
void CFrFeatureBkgdWipeGen::doCopySwapLoad(XMLNode& node) {
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node >> group;
    node >> mRotationOn >> mRotationAngle;
}
