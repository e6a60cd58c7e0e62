#include "features/transform/FrFeatureTELight.h"

#include <limits>

#include "api/cpi/ObjMap.h"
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

CKfPathGroup* theGroup(void* context, int) {
    return static_cast<CKfPathGroup*>(context);
}

CDeviceID matteDID(CDeviceID light, int n) {
    return CDeviceID(light, static_cast<TELightMatteIDType>(n));
}

}  // namespace

CFrFeatureTELight::CFrFeatureTELight(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      mpObjMap(map),
      mPathGroup(did, suite, map, 0, -32768, 32767, nullptr) {
    mClassName = "CFrFeatureTELight";
    mParams.build(kRows, std::size(kRows), theGroup, &mPathGroup);
    mpHighlight =
        std::make_unique<CFrFeatureMatteColor>(matteDID(did, 0), suite, map, 180.0f, 0.0f, 1.0f);
    mpFlare =
        std::make_unique<CFrFeatureMatteColor>(matteDID(did, 1), suite, map, 0.0f, 1.0f, 1.0f);
    mParams.registerAll(map, did, did, this);
    if (map)
        map->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureTELight::~CFrFeatureTELight() {
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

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
