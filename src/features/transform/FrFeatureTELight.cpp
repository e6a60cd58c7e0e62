/*
 * Keeps the settings of one light as table-built parameters, one path group and two matte colours,
 * and passes register operations, saves and loads on to them. A panel set is looked up by its PID;
 * the caller gets success while the parameter's own answer stays in mLastSetResult. Interpolation
 * takes the type first and goes on to the other members through a prepared run only while the type
 * is not zero. The register walk and the file sections use different member orders, and each save
 * must match its load.
 */
#include "features/transform/FrFeatureTELight.h"

#include <limits>

#include "api/cpi/ObjMap.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

namespace {

constexpr float kMax = std::numeric_limits<float>::max();
using P = CTEParamSet;

// clang-format off
const P::Row kRows[] = {
    {CFrFeatureTELight::kPIDType, P::kState, 0, 0, 3, 0, 0, 3, -1, 0, 0},
    {CFrFeatureTELight::kPIDPosX, P::kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 0, 0, 0},
    {CFrFeatureTELight::kPIDPosY, P::kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 0, 0, 0},
    {CFrFeatureTELight::kPIDPosZ, P::kScreenUnit, -16, -kMax, kMax, -16, -kMax, kMax, 0, 0, 0},
    {CFrFeatureTELight::kPIDRotX, P::kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 0, 0, 0},
    {CFrFeatureTELight::kPIDRotY, P::kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 0, 0, 0},
    {CFrFeatureTELight::kPIDRotZ, P::kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 0, 0, 0},
    {CFrFeatureTELight::kPIDSpecIntensity, P::kPercent, 1, 0, 1, 1, 0, 1, 0, 0, 0},
    {CFrFeatureTELight::kPIDSpecGloss, P::kPercent, 0.2f, 0, 1, 0.2f, 0, 1, 0, 0, 0},
    {CFrFeatureTELight::kPIDFlareIntensity, P::kPercent, 0.5f, 0, 1, 0.5f, 0, 1, 0, 0, 0},
    {CFrFeatureTELight::kPIDFlareSoftness, P::kPercent, 1, 0, 1, 1, 0, 1, 0, 0, 0},
    {CFrFeatureTELight::kPIDFlareGlare, P::kPercent, 0, 0, 1, 0, 0, 1, 0, 0, 0},
    {CFrFeatureTELight::kPIDSeperateSpotHalo, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
};
// clang-format on

using L = CFrFeatureTELight;
// The light's members after its type, in walk order.
constexpr unsigned short kAfterType[] = {L::kPIDPosX,          L::kPIDPosY,     L::kPIDPosZ,
                                         L::kPIDRotX,          L::kPIDRotY,     L::kPIDRotZ,
                                         L::kPIDSpecIntensity, L::kPIDSpecGloss};
// Kept apart from kAfterType because the register walk puts the two matte colours between the
// lists, while the file sections write this one first.
constexpr unsigned short kFlare[] = {L::kPIDFlareIntensity, L::kPIDFlareSoftness, L::kPIDFlareGlare,
                                     L::kPIDSeperateSpotHalo};

// Modes 0, 1, 2, 5, 8 and 9 reach the light's members. With another mode, 3 for example,
// clearWorkBuffer leaves them all as they are.
bool clearsLights(eClearWorkBuffer mode) {
    const int m = static_cast<int>(mode);
    return m == 0 || m == 1 || m == 2 || m == 5 || m == 8 || m == 9;
}

// The context must be a CKfPathGroup, since the cast from void* checks nothing. The index is
// ignored, so whichever row asks gets the light's one group.
CKfPathGroup* theGroup(void* context, int) {
    return static_cast<CKfPathGroup*>(context);
}

// n is 0 for the highlight and 1 for the flare, which gives the two colours distinct device IDs
// under the same light.
CDeviceID matteDID(CDeviceID light, int n) {
    return CDeviceID(light, static_cast<TELightMatteIDType>(n));
}

}  // namespace

CFrFeatureTELight::CFrFeatureTELight(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CEMemRegDiskOpsIF(did, kSection),
      mpObjMap(map),
      mPathGroup(did, suite, map, 0, -32768, 32767, nullptr) {
    mClassName = "CFrFeatureTELight";
    // The rows refer to mPathGroup, which the class declares ahead of mParams: it is built before
    // them and destroyed after them.
    mParams.build(kRows, std::size(kRows), theGroup, &mPathGroup);
    mpHighlight =
        std::make_unique<CFrFeatureMatteColor>(matteDID(did, 0), suite, map, 180.0f, 0.0f, 1.0f);
    mpFlare =
        std::make_unique<CFrFeatureMatteColor>(matteDID(did, 1), suite, map, 0.0f, 1.0f, 1.0f);
    mParams.registerAll(map, did, did, this);
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // The destructor takes this entry out again under the same ID. Both ends test the map, as a
    // light may be built without one.
    if (map)
        map->registerMailBoxAppRef(did.getID(), this);
    // Must come after both matte colours are created, because the walk dereferences them. The type
    // is left out of the run: interpolate and the owner handle it separately and use its value to
    // decide whether the run is walked at all.
    forEachMember([&](CEMemRegOpsIF& m) {
        if (&m != mParams.ops(kPIDType))
            mAfterType.add(m);
    });
}

CFrFeatureTELight::~CFrFeatureTELight() {
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

// A PID without a row, such as 6700, puts kCPLSetUnsupported in mLastSetResult, yet the return
// value is still success. Code that needs the real outcome has to read getLastSetResult before the
// next set replaces it.
template <class Op>
short CFrFeatureTELight::apply(CPISetData& msg, Op op) {
    CParam* p = mParams.find(msg.getPID());
    mLastSetResult = p ? op(*p) : static_cast<short>(kCPLSetUnsupported);
    return kCPLSetSuccess;
}

short CFrFeatureTELight::setAbs(CPISetData& msg) {
    return apply(msg, [&](CParam& p) { return p.setAbs(msg); });
}
short CFrFeatureTELight::setRel(CPISetData& msg) {
    return apply(msg, [&](CParam& p) { return p.setRel(msg); });
}
short CFrFeatureTELight::setDetent(CPISetData& msg) {
    return apply(msg, [&](CParam& p) { return p.setDetent(msg); });
}
short CFrFeatureTELight::setToFactoryDefault(CPISetData& msg) {
    return apply(msg, [&](CParam& p) { return p.setToFactoryDefault(msg); });
}

// ---- E-MEM

template <class F>
void CFrFeatureTELight::forEachMember(F&& f) {
    // Sixteen members are visited in this fixed order: path group, type, eight settings,
    // highlight, flare and four flare settings. The constructor fills mAfterType from it, so a
    // member added here is also interpolated for a light that is on.
    f(static_cast<CEMemRegOpsIF&>(mPathGroup));
    f(*mParams.ops(kPIDType));
    for (unsigned short pid : kAfterType)
        f(*mParams.ops(pid));
    f(static_cast<CEMemRegOpsIF&>(*mpHighlight));
    f(static_cast<CEMemRegOpsIF&>(*mpFlare));
    for (unsigned short pid : kFlare)
        f(*mParams.ops(pid));
}

void CFrFeatureTELight::interpolate(CInterpParams& p) {
    // A light that is off follows nothing but its type.
    typeOps().interpolate(p);
    // Tested after the type's own interpolation, so a light that this field switches on or off is
    // judged by its new type. Path group and colours then keep their last values while it is off.
    if (mParams.s(kPIDType) == 0)
        return;
    mAfterType.interpolate(p);
}

void CFrFeatureTELight::learnRegister(CKfLearnSubOp& op) {
    forEachMember([&](CEMemRegOpsIF& m) { m.learnRegister(op); });
}
void CFrFeatureTELight::recallRegister(const CKfCellID& cell) {
    forEachMember([&](CEMemRegOpsIF& m) { m.recallRegister(cell); });
}
void CFrFeatureTELight::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    forEachMember([&](CEMemRegOpsIF& m) { m.xferRegister(from, to); });
}
void CFrFeatureTELight::undoRegister(const CKfCellID& cell) {
    forEachMember([&](CEMemRegOpsIF& m) { m.undoRegister(cell); });
}
void CFrFeatureTELight::undoCWB() {
    forEachMember([](CEMemRegOpsIF& m) { m.undoCWB(); });
}
// The mode is filtered once here and then handed on unchanged to each member.
void CFrFeatureTELight::clearWorkBuffer(eClearWorkBuffer mode) {
    if (clearsLights(mode))
        forEachMember([&](CEMemRegOpsIF& m) { m.clearWorkBuffer(mode); });
}

// The flare settings lead and the matte colours close the section, unlike in forEachMember.
// doEMemLoad reads in this same order, so a change in one needs the same change in the other.
void CFrFeatureTELight::doEMemSave(XMLNode& node) {
    for (unsigned short pid : kFlare)
        mParams.save(node, pid);
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    mParams.save(node, kPIDType);
    for (unsigned short pid : kAfterType)
        mParams.save(node, pid);
    node << static_cast<CEMemRegDiskOpsIF&>(*mpHighlight);
    node << static_cast<CEMemRegDiskOpsIF&>(*mpFlare);
}

void CFrFeatureTELight::doEMemLoad(XMLNode& node) {
    for (unsigned short pid : kFlare)
        mParams.load(node, pid);
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    mParams.load(node, kPIDType);
    for (unsigned short pid : kAfterType)
        mParams.load(node, pid);
    node >> static_cast<CEMemRegDiskOpsIF&>(*mpHighlight);
    node >> static_cast<CEMemRegDiskOpsIF&>(*mpFlare);
}

// Same order as the register file, but the path group and both colours are wrapped in CopySwap
// records. doCopySwapLoad builds its records with the same three names, so a name changed on one
// side only would no longer match.
void CFrFeatureTELight::doCopySwapSave(XMLNode& node) {
    for (unsigned short pid : kFlare)
        mParams.save(node, pid);
    CopySwap group(mPathGroup, "TELightPathType", getCopySwapInfo());
    node << group;
    mParams.save(node, kPIDType);
    for (unsigned short pid : kAfterType)
        mParams.save(node, pid);
    CopySwap highlight(*mpHighlight, "TELight", getCopySwapInfo());
    node << highlight;
    CopySwap flare(*mpFlare, "TEFlare", getCopySwapInfo());
    node << flare;
}

// Each record is built around the live member, so reading the node into it fills that member
// directly.
void CFrFeatureTELight::doCopySwapLoad(XMLNode& node) {
    for (unsigned short pid : kFlare)
        mParams.load(node, pid);
    CopySwap group(mPathGroup, "TELightPathType", getCopySwapInfo());
    node >> group;
    mParams.load(node, kPIDType);
    for (unsigned short pid : kAfterType)
        mParams.load(node, pid);
    CopySwap highlight(*mpHighlight, "TELight", getCopySwapInfo());
    node >> highlight;
    CopySwap flare(*mpFlare, "TEFlare", getCopySwapInfo());
    node >> flare;
}
