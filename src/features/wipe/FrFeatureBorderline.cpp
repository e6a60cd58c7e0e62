/*
 * Stores a key border's size, opacity, angle and type and carries them through E-MEM files and
 * copy/swap. All transfers run through one visitor, so save and load keep the same parameter
 * order, with the path group following the parameters each time.
 */
#include "features/wipe/FrFeatureBorderline.h"

#include "api/cpi/ObjMap.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

namespace {
// Shared by the copy/swap save and load, so the group is looked for under the name it was written
// with.
constexpr const char* kGroupSection = "BorderlinePathGroup";
}

// The path group has its own device ID, made from the keyer's with the number 12. It is declared
// before the three parameters that take it. The type is built without a group, and its range of 0
// to 4 covers the five border kinds.
CFrFeatureBorderline::CFrFeatureBorderline(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                           CAppObj* owner)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mPathGroup(CDeviceID(did, static_cast<ePathGroupMEKeyer>(12)), suite, map, 0, -32768, 32767,
                 owner),
      mOpacity(mPathGroup, kPIDBorderlineOpacity, 1.0f, 0.0f, 1.0f),
      mSize(mPathGroup, kPIDBorderlineSize, 0.25f, 0.0f, 1.0f),
      mType(kPIDBorderlineKeyBorderType, 0, 0, 4),
      mAngle(mPathGroup, kPIDBorderlineAngle, 0.0f, 0.0f, 360.0f) {
    mClassName = "CFrFeatureBorderline";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // Tags are set even without an object map, since the file operations need them whether or not
    // the parameters are registered.
    forEach(tagFromPid);
    if (mpObjMap == nullptr)
        return;
    for (CParam* p : {static_cast<CParam*>(&mOpacity), static_cast<CParam*>(&mSize),
                      static_cast<CParam*>(&mType), static_cast<CParam*>(&mAngle)})
        mpObjMap->registerParamRef(did, p, this);
}

CFrFeatureBorderline::~CFrFeatureBorderline() {
    if (mpObjMap == nullptr)
        return;
    // Covers the same four parameters that the constructor registers. A new one must be added to
    // both lists, or its map entry would outlive it.
    forEach([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), getDevice()); });
}

// Size, opacity, angle, border type.

template <class F>
void CFrFeatureBorderline::forEach(F&& f) {
    f(mSize);
    f(mOpacity);
    f(mAngle);
    f(mType);
}

// Placed after the body of forEach, which is defined only here.
template class CBlockRegOps<CFrFeatureBorderline>;

void CFrFeatureBorderline::doEMemSave(XMLNode& node) {
    forEach([&](auto& v) { node << v; });
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

// A register without a size element takes the default size.
void CFrFeatureBorderline::doEMemLoad(XMLNode& node) {
    forEach([&](auto& v) { node >> v; });
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFeatureBorderline::doCopySwapSave(XMLNode& node) {
    forEach([&](auto& v) { node << v; });
    CopySwap group(mPathGroup, kGroupSection, getCopySwapInfo());
    node << group;
}

// Mirrors the save: four parameters, then the group under the same name.
void CFrFeatureBorderline::doCopySwapLoad(XMLNode& node) {
    forEach([&](auto& v) { node >> v; });
    CopySwap group(mPathGroup, kGroupSection, getCopySwapInfo());
    node >> group;
}
