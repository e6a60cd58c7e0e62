/*
 * Holds the parameters of one keyer's or background's transform and turns them into the record
 * mFrills. The tables at the top give each parameter its row and each value the record loads a
 * fixed place, which is also its bit among the moved values; compile-time checks tie the tables
 * together. Panel sets go to featureSet() first and to the base class if it declines. In a field,
 * updateTEOptions() brings the two options in line with the enable interface, and
 * writeValsToFrills() takes the change marks, compares the other inputs and lets buildRecord()
 * rewrite only the parts that may have changed. Marks are taken before the values they cover are
 * read, so a store arriving in between is seen again next field.
 */
#include "features/transform/FrFeatureTEKeyerTransform.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#include "api/cpi/ObjMap.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemGroupOfLevels.h"
#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelKfs.h"
#include "panellink/CPISetData.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

using namespace tekt;

namespace {

// The system options' field dominance; 0 before the configuration is up.
int32_t systemFieldDominance() {
    CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    CSystemOptions* options = config ? config->hcGetSystemOptions() : nullptr;
    return options ? options->getFieldDominance() : 0;
}

// While the TE step holds it, the dominance read once at the step's start:
// the registry's look-up takes a lock, and every keyer and background reads
// the dominance every field.
std::atomic<bool> gDominanceHeld{false};
std::atomic<int32_t> gHeldDominance{0};

int32_t fieldDominance() {
    // The acquire pairs with the release in holdFieldDominance(): a reader that sees the flag set
    // also sees the dominance stored before it, which is why the value itself may be read relaxed.
    return gDominanceHeld.load(std::memory_order_acquire)
               ? gHeldDominance.load(std::memory_order_relaxed)
               : systemFieldDominance();
}

// Limit of the rows whose range is in effect open.
constexpr float kMax = std::numeric_limits<float>::max();
constexpr auto kBool = CTEParamSet::kBool;
constexpr auto kState = CTEParamSet::kState;
constexpr auto kInt16 = CTEParamSet::kInt16;
constexpr auto kUInt16 = CTEParamSet::kUInt16;
constexpr auto kPercent = CTEParamSet::kPercent;
constexpr auto kScreenUnit = CTEParamSet::kScreenUnit;
constexpr auto kFloat = CTEParamSet::kFloat;
constexpr auto kDegree = CTEParamSet::kDegree;
constexpr auto kRevolution = CTEParamSet::kRevolution;
constexpr auto kDualScreenUnit = CTEParamSet::kDualScreenUnit;
// A row with this flag is set by featureSet() below; for other PIDs the message goes on to the
// base class.
constexpr int kFeatureSet = CTEParamSet::kFeatureSet;
constexpr int kFeatureDID = CTEParamSet::kFeatureDID;
constexpr int kWraps = CTEParamSet::kWraps;

// PID, kind, 4:3 default, minimum, maximum, 16:9 default, minimum, maximum,
// path group, detent step, registration.
// clang-format off
constexpr CTEParamSet::Row kRows[] = {
    {TEOption1, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEOption2, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESkewX, kScreenUnit, 0, -100, 100, 0, -100, 100, 3, 0.25, 0},
    {TESkewY, kScreenUnit, 0, -100, 100, 0, -100, 100, 3, 0.25, 0},
    {TEGlobalAssignOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEFrontHorizRevOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEFrontVertRevOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEBackHorizRevOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEBackVertRevOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEFullRasterOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TECropOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TECropLeftPos, kDualScreenUnit, -4, -kMax, kMax, -16, -kMax, kMax, 4, 1, kFeatureSet},
    {TECropRightPos, kDualScreenUnit, 4, -kMax, kMax, 16, -kMax, kMax, 4, 1, kFeatureSet},
    {TECropTopPos, kDualScreenUnit, 3, -kMax, kMax, 9, -kMax, kMax, 4, 1, kFeatureSet},
    {TECropBottomPos, kDualScreenUnit, -3, -kMax, kMax, -9, -kMax, kMax, 4, 1, kFeatureSet},
    {TECropLeftSoftness, kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {TECropRightSoftness, kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {TECropTopSoftness, kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {TECropBottomSoftness, kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {TELumInterpolationMode, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TELumMotionThreshold, kPercent, 0.05, 0, 1, 0.05, 0, 1, 5, 0, 0},
    {TEKeyInterpolationMode, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEKeyMotionThreshold, kPercent, 0.05, 0, 1, 0.05, 0, 1, 5, 0, 0},
    {TEEasyCubeOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEShadowOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEShadowOpacity, kPercent, 0.5, 0, 1, 0.5, 0, 1, 6, 0, 0},
    {TEShadowOffsetX, kScreenUnit, 0.5, -kMax, kMax, 0.5, -kMax, kMax, 6, 0, 0},
    {TEShadowOffsetY, kScreenUnit, -0.5, -kMax, kMax, -0.5, -kMax, kMax, 6, 0, 0},
    {TEShadowScale, kScreenUnit, 1, 0, 100, 1, 0, 100, 6, 0, kFeatureSet},
    {TEShadowCropState, kState, 1, 1, 2, 1, 1, 2, -1, 0, 0},
    {TEShadowCropLeftPos, kDualScreenUnit, -4, -8, 8, -16, -32, 32, 6, 1, kFeatureSet},
    {TEShadowCropRightPos, kDualScreenUnit, 4, -8, 8, 16, -32, 32, 6, 1, kFeatureSet},
    {TEShadowCropTopPos, kDualScreenUnit, 3, -6, 6, 9, -18, 18, 6, 1, kFeatureSet},
    {TEShadowCropBottomPos, kDualScreenUnit, -3, -6, 6, -9, -18, 18, 6, 1, kFeatureSet},
    {TEShadowCropLeftSoftness, kPercent, 0, -0.005, 1, 0, -0.005, 1, 6, 0, 0},
    {TEShadowCropRightSoftness, kPercent, 0, -0.005, 1, 0, -0.005, 1, 6, 0, 0},
    {TEShadowCropTopSoftness, kPercent, 0, -0.005, 1, 0, -0.005, 1, 6, 0, 0},
    {TEShadowCropBottomSoftness, kPercent, 0, -0.005, 1, 0, -0.005, 1, 6, 0, 0},
    {TEShadowHue, kDegree, 0, 0, 360, 0, 0, 360, 6, 0, 0},
    {TEShadowSat, kPercent, 0, 0, 1, 0, 0, 1, 6, 0, 0},
    {TEShadowBright, kPercent, 0, 0, 1, 0, 0, 1, 6, 0, 0},
    {TEShadowSoftness, kPercent, 0.5, 0, 1, 0.5, 0, 1, 6, 0, kFeatureSet},
    {TEShadowBlur, kPercent, 0, 0, 1, 0, 0, 1, 6, 0, 0},
    {TEBlurOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEVideoBlur, kPercent, 0, 0, 1, 0, 0, 1, 7, 0, 0},
    {TEFreezeState, kState, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEFreezeSelection, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEFreezeDisplay, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEStrobeOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEStrobeFreezeOnPercent, kPercent, 1, 0, 1, 1, 0, 1, -1, 0, 0},
    {TEStrobeCycleTime, kInt16, 0, 0, 16000, 0, 0, 16000, -1, 0, kWraps},
    {TEWarpMode, kState, 0, 0, 5, 0, 0, 5, -1, 0, 0},
    {TEPageRollMode, kState, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEPageRadius, kScreenUnit, 1, 0.125, 8, 1, 0.125, 8, 8, 0, 0},
    {TEPageAngle, kFloat, 0.1, -kMax, kMax, 0.1, -kMax, kMax, 8, 0, 0},
    {TEPageOffset, kFloat, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TEPageDirection, kState, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEPageBackHue, kDegree, 0, 0, 360, 0, 0, 360, 8, 0, 0},
    {TEPageBackSat, kPercent, 0.5, 0, 1, 0.5, 0, 1, 8, 0, 0},
    {TEPageBackBright, kPercent, 1, 0, 1, 1, 0, 1, 8, 0, 0},
    {TEPageSplitAxisHor, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEPageSplitAxisVert, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEPageSplitAxisPosH, kScreenUnit, 0, -16, 16, 0, -16, 16, 8, 0, 0},
    {TEPageSplitAxisPosV, kScreenUnit, 0, -9, 9, 0, -9, 9, 8, 0, 0},
    {TEPageTurnShowSlides, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEPageBackisMatte, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEModHorMode, kState, 1, 0, 2, 1, 0, 2, -1, 0, 0},
    {TEModSizeCenterX, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TEModSizeCenterY, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TEModAngle, kFloat, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TEModHorAmp, kScreenUnit, 1, -999.9, 999.9, 1, -999.9, 999.9, 8, 0, 0},
    {TEModHorFreq, kFloat, 1, -kMax, kMax, 1, -kMax, kMax, 8, 0, 0},
    {TEModHorPhaseLocked, kState, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEModHorPhase, kFloat, 0, -255, 255, 0, -255, 255, 8, 0, 0},
    {TEModHorPhaseSpeed, kFloat, 0, -20, 20, 0, -20, 20, 8, 0, 0},
    {TEModHorPattern, kState, 0, 0, 7, 0, 0, 7, -1, 0, 0},
    {TEModHorPatternPlusOnly, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEModHorCycleLimitEnable, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEModHorCycleCount, kFloat, 1, 1, 128, 1, 1, 128, 8, 0, 0},
    {TEModVertMode, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEModVertModeFollowHor, kBool, 1, 0, 1, 1, 0, 1, -1, 0, 0},
    {TEModVertAmp, kScreenUnit, 1, -999.9, 999.9, 1, -999.9, 999.9, 8, 0, 0},
    {TEModVertFreq, kFloat, 1, 0, kMax, 1, 0, kMax, 8, 0, 0},
    {TEModVertPhaseLocked, kState, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEModVertPhase, kFloat, 0, -255, 255, 0, -255, 255, 8, 0, 0},
    {TEModVertPhaseSpeed, kFloat, 0, -20, 20, 0, -20, 20, 8, 0, 0},
    {TEModVertPattern, kState, 0, 0, 7, 0, 0, 7, -1, 0, 0},
    {TEModVertPatternPlusOnly, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEModVertCycleLimitEnable, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEModVertCycleCount, kFloat, 1, 1, 128, 1, 1, 128, 8, 0, 0},
    {TERippleModAmp, kFloat, 0.5, -999.9, 999.9, 0.5, -999.9, 999.9, 8, 0, 0},
    {TERippleModFreq, kFloat, 1, 0, 14.76, 1, 0, 14.76, 8, 0, 0},
    {TERippleModPhaseLocked, kState, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TERippleModPhase, kFloat, 0, -255, 255, 0, -255, 255, 8, 0, 0},
    {TERippleModPhaseSpeed, kFloat, 0, -20, 20, 0, -20, 20, 8, 0, 0},
    {TERipplePosHor, kScreenUnit, 0, -23, 23, 0, -23, 23, 8, 0, 0},
    {TERipplePosVert, kScreenUnit, 0, -23, 23, 0, -23, 23, 8, 0, 0},
    {TERipplePosAngle, kFloat, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TERipplePosAspect, kFloat, 0, -1, 1, 0, -1, 1, 8, 0, 0},
    {TERipplePattern, kState, 0, 0, 7, 0, 0, 7, -1, 0, 0},
    {TERipplePatternPlusOnly, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TERippleCycleLimitEnable, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TERippleCycleCount, kFloat, 1, 1, 128, 1, 1, 128, 8, 0, 0},
    {TESlitsModAmp, kScreenUnit, 0, -999.9, 999.9, 0, -999.9, 999.9, 8, 0, 0},
    {TESlitsModFreq, kFloat, 1, 0, 14.76, 1, 0, 14.76, 8, 0, 0},
    {TESlitsModHor, kFloat, 0, -16, 16, 0, -16, 16, 8, 0, 0},
    {TESlitsModPhaseLocked, kState, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESlitsModPhase, kFloat, 0, -255, 255, 0, -255, 255, 8, 0, 0},
    {TESlitsModPhaseSpeed, kFloat, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TESlitsPosOffset, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TESlitsPosSlitAngle, kFloat, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TESlitsNumOfSlits, kFloat, 50, 1, 500, 50, 1, 500, 8, 0, 0},
    {TESlitsWidthRandomness, kPercent, 0, 0, 1, 0, 0, 1, 8, 0, 0},
    {TESlitsPattern, kState, 0, 0, 7, 0, 0, 7, -1, 0, 0},
    {TESlitsPatternPlusOnly, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESlitsCycleLimitEnable, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESlitsCycleCount, kFloat, 1, 1, 128, 1, 1, 128, 8, 0, 0},
    {TESphereHorWrap, kFloat, 1, -kMax, kMax, 1, -kMax, kMax, 8, 0, 0},
    {TESphereVertWrap, kFloat, 1, -kMax, kMax, 1, -kMax, kMax, 8, 0, 0},
    {TESphereSize, kFloat, 1, 0, kMax, 1, 0, kMax, 8, 0, 0},
    {TESphereAspect, kFloat, 0, -1, 1, 0, -1, 1, 8, 0, 0},
    {TESpherePositionHor, kFloat, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TESpherePositionVert, kFloat, 0, -kMax, kMax, 0, -kMax, kMax, 8, 0, 0},
    {TESplitsMode, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESplitsDoubleImage, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESplitsAllSeparation, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 9, 0, 0},
    {TESplitsHorSeparation, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 9, 0, 0},
    {TESplitsVertSeparation, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 9, 0, 0},
    {TESplitsLeftSeparation, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 9, 0, 0},
    {TESplitsRightSeparation, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 9, 0, 0},
    {TESplitsTopSeparation, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 9, 0, 0},
    {TESplitsBottomSeparation, kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 9, 0, 0},
    {TESplitsHorAxis, kScreenUnit, 0, -17, 17, 0, -17, 17, 9, 0, 0},
    {TESplitsVerAxis, kScreenUnit, 0, -10, 10, 0, -10, 10, 9, 0, 0},
    {TESplitsMirrorLeft, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESplitsMirrorRight, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESplitsMirrorTop, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TESplitsMirrorBottom, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEDepthEnhanceMode, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEDepthEnhancePercent, kPercent, 1, 0, 1, 1, 0, 1, 7, 0, 0},
    {TEDepthEnhanceSoftness, kPercent, 1, 0, 1, 1, 0, 1, 7, 0, 0},
    {TEDepthEnhanceStartDepth, kPercent, 1, 0, 1, 1, 0, 1, 7, 0, 0},
    {TECombMixPriority, kPercent, 0, 0, 1, 0, 0, 1, 7, 0, 0},
    {TECombMode, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TECombVarFromMode, kState, 0, 0, 11, 0, 0, 11, -1, 0, 0},
    {TECombVarToMode, kState, 1, 0, 11, 1, 0, 11, -1, 0, 0},
    {TECombDepthSoftness, kPercent, 0.05, 0, 1, 0.05, 0, 1, 7, 0, 0},
    {TECombDepthSShaping, kBool, 1, 0, 1, 1, 0, 1, -1, 0, 0},
    {TEGlowMode, kState, 0, 0, 3, 0, 0, 3, -1, 0, 0},
    {TEGlowWidth, kPercent, 0.25, 0, 1, 0.25, 0, 1, 15, 0, 0},
    {TEGlowSoftness, kPercent, 0.5, 0, 1, 0.5, 0, 1, 15, 0, kFeatureSet},
    {TEGlowOpacity, kPercent, 1, 0, 1, 1, 0, 1, 15, 0, 0},
    {TEGlowAspect, kFloat, 0, -1, 1, 0, -1, 1, 15, 0, 0},
    {TEGlowHue, kDegree, 0, 0, 360, 0, 0, 360, 15, 0, 0},
    {TEGlowSat, kPercent, 0, 0, 1, 0, 0, 1, 15, 0, 0},
    {TEGlowBright, kPercent, 1, 0, 1, 1, 0, 1, 15, 0, 0},
    {TEDefocusVideoMode, kState, 0, 0, 3, 0, 0, 3, -1, 0, 0},
    {TEDefocusVideoAmount, kPercent, 0.25, 0, 1, 0.25, 0, 1, 16, 0, 0},
    {TEDefocusVideoAspect, kFloat, 0, -1, 1, 0, -1, 1, 16, 0, 0},
    {TEDefocusKeyMode, kState, 0, 0, 3, 0, 0, 3, -1, 0, 0},
    {TEDefocusKeyAmount, kPercent, 0.25, 0, 1, 0.25, 0, 1, 16, 0, 0},
    {TEDefocusKeyAspect, kFloat, 0, -1, 1, 0, -1, 1, 16, 0, 0},
    {TEDefocusNAMSelect, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEDefocusNAMMatteEnable, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEDefocusNAMHue, kDegree, 0, 0, 360, 0, 0, 360, 16, 0, 0},
    {TEDefocusNAMSat, kPercent, 0, 0, 1, 0, 0, 1, 16, 0, 0},
    {TEDefocusNAMBright, kPercent, 1, 0, 1, 1, 0, 1, 16, 0, 0},
    {TEDefocusNAMRatio, kFloat, 0, -1, 1, 0, -1, 1, 16, 0, 0},
    {TEDefocusMaskEnable, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEDefocusMaskInvert, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TELightShadIntensity, kPercent, 1, 0, 1, 1, 0, 1, -1, 0, 0},
    {TEOutputRecursiveMode, kState, 0, 0, 4, 0, 0, 4, -1, 0, 0},
    {TEOutputRecursivePictureDecay, kPercent, 0.2, 0, 1, 0.2, 0, 1, 17, 0, 0},
    {TEOutputRecursiveStarDecay, kPercent, 0, 0, 1, 0, 0, 1, 17, 0, 0},
    {TEOutputRecursiveBlur, kPercent, 0, 0, 1, 0, 0, 1, 17, 0, 0},
    {TEOutputRecursivePeriod, kUInt16, 25, 1, 600, 25, 1, 600, -1, 0, 0},
    {TEOutputRecursiveOnTime, kPercent, 0.75, 0, 1, 0.75, 0, 1, 17, 0, 0},
    {TEOutputRecursiveLoopOn, kBool, 1, 0, 1, 1, 0, 1, -1, 0, 0},
    {TEOutputRecursiveKeyframeResetOn, kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {TEOutputRecursiveForceStrobeOn, kBool, 1, 0, 1, 1, 0, 1, -1, 0, 0},
    {TEOutputRecursiveStrobeType, kState, 1, 0, 2, 1, 0, 2, -1, 0, 0},
    {TEOutputRecursiveStrobeMode, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEOutputRecursiveShowPictureOn, kBool, 1, 0, 1, 1, 0, 1, -1, 0, 0},
    {TEOutputRecursiveMatteMode, kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {TEOutputRecursiveMatteHue, kDegree, 0, 0, 360, 0, 0, 360, 17, 0, 0},
    {TEOutputRecursiveMatteHueSpeed, kDegree, 3, -180, 180, 3, -180, 180, 17, 0, 0},
    {TEOutputRecursiveMatteSaturation, kPercent, 1, 0, 1, 1, 0, 1, 17, 0, 0},
    {TEOutputRecursiveMatteBrightness, kPercent, 1, 0, 1, 1, 0, 1, 17, 0, 0},
    {TEOutputRecursiveWindDirection, kRevolution, 0.0125, -1, 1, 0.0125, -1, 1, 17, 0, kWraps},
    {TEOutputRecursiveWindSpeed, kFloat, 10, 0, 200, 10, 0, 200, 17, 0, 0},
    {OutsideBorderMode, kState, 0, 0, 2, 0, 0, 2, -1, 0, kFeatureDID},
    {OutsideBorderWidthLeft, kDualScreenUnit, 0.35, 0, 4, 1, 0, 16, 19, 1, kFeatureDID},
    {OutsideBorderWidthRight, kDualScreenUnit, 0.35, 0, 4, 1, 0, 16, 19, 1, kFeatureDID},
    {OutsideBorderWidthTop, kDualScreenUnit, 0.35, 0, 4, 1, 0, 16, 19, 1, kFeatureDID},
    {OutsideBorderWidthBottom, kDualScreenUnit, 0.35, 0, 4, 1, 0, 16, 19, 1, kFeatureDID},
    {OutsideBorderSoftnessLeft, kPercent, 0, 0, 1, 0, 0, 1, 19, 0, kFeatureDID},
    {OutsideBorderSoftnessRight, kPercent, 0, 0, 1, 0, 0, 1, 19, 0, kFeatureDID},
    {OutsideBorderSoftnessTop, kPercent, 0, 0, 1, 0, 0, 1, 19, 0, kFeatureDID},
    {OutsideBorderSoftnessBottom, kPercent, 0, 0, 1, 0, 0, 1, 19, 0, kFeatureDID},
    {OutsideBorderColorHue, kDegree, 0, 0, 359.5, 0, 0, 359.5, 19, 0, kFeatureDID},
    {OutsideBorderColorSaturation, kPercent, 0, 0, 1, 0, 0, 1, 19, 0, kFeatureDID},
    {OutsideBorderColorBrightness, kPercent, 1, 0, 1, 1, 0, 1, 19, 0, kFeatureDID},
    {OutsideBorderOpacity, kPercent, 1, 0, 1, 1, 0, 1, 19, 0, kFeatureDID},
};
// clang-format on

// What every build of the record reads (the warps' and the splits' members
// only under their modes are read from the set), in the rows' order.
constexpr unsigned short kKeyerRecordLoad[] = {
    TESkewX,
    TESkewY,
    TEGlobalAssignOn,
    TEFrontHorizRevOn,
    TEFrontVertRevOn,
    TEBackHorizRevOn,
    TEBackVertRevOn,
    TEFullRasterOn,
    TECropOn,
    TECropLeftPos,
    TECropRightPos,
    TECropTopPos,
    TECropBottomPos,
    TECropLeftSoftness,
    TECropRightSoftness,
    TECropTopSoftness,
    TECropBottomSoftness,
    TELumInterpolationMode,
    TELumMotionThreshold,
    TEKeyInterpolationMode,
    TEKeyMotionThreshold,
    TEEasyCubeOn,
    TEShadowOn,
    TEShadowOpacity,
    TEShadowOffsetX,
    TEShadowOffsetY,
    TEShadowScale,
    TEShadowCropState,
    TEShadowCropLeftPos,
    TEShadowCropRightPos,
    TEShadowCropTopPos,
    TEShadowCropBottomPos,
    TEShadowCropLeftSoftness,
    TEShadowCropRightSoftness,
    TEShadowCropTopSoftness,
    TEShadowCropBottomSoftness,
    TEShadowHue,
    TEShadowSat,
    TEShadowBright,
    TEShadowSoftness,
    TEShadowBlur,
    TEBlurOn,
    TEVideoBlur,
    TEFreezeState,
    TEFreezeSelection,
    TEFreezeDisplay,
    TEStrobeOn,
    TEStrobeFreezeOnPercent,
    TEStrobeCycleTime,
    TEWarpMode,
    TESplitsMode,
    TEGlowMode,
    TEGlowWidth,
    TEGlowSoftness,
    TEGlowOpacity,
    TEGlowAspect,
    TEGlowHue,
    TEGlowSat,
    TEGlowBright,
    TEDefocusVideoMode,
    TEDefocusVideoAmount,
    TEDefocusVideoAspect,
    TEDefocusNAMMatteEnable,
    TEDefocusNAMHue,
    TEDefocusNAMSat,
    TEDefocusNAMBright,
    TEDefocusNAMRatio,
    TEDefocusMaskEnable,
    TEDefocusMaskInvert,
    TEOutputRecursiveMode,
    TEOutputRecursivePictureDecay,
    TEOutputRecursiveStarDecay,
    TEOutputRecursiveBlur,
    TEOutputRecursivePeriod,
    TEOutputRecursiveOnTime,
    TEOutputRecursiveLoopOn,
    TEOutputRecursiveKeyframeResetOn,
    TEOutputRecursiveForceStrobeOn,
    TEOutputRecursiveStrobeType,
    TEOutputRecursiveStrobeMode,
    TEOutputRecursiveShowPictureOn,
    TEOutputRecursiveMatteMode,
    TEOutputRecursiveMatteHue,
    TEOutputRecursiveMatteHueSpeed,
    TEOutputRecursiveMatteSaturation,
    TEOutputRecursiveMatteBrightness,
    TEOutputRecursiveWindDirection,
    TEOutputRecursiveWindSpeed,
    OutsideBorderMode,
    OutsideBorderWidthLeft,
    OutsideBorderWidthRight,
    OutsideBorderWidthTop,
    OutsideBorderWidthBottom,
    OutsideBorderSoftnessLeft,
    OutsideBorderSoftnessRight,
    OutsideBorderSoftnessTop,
    OutsideBorderSoftnessBottom,
    OutsideBorderColorHue,
    OutsideBorderColorSaturation,
    OutsideBorderColorBrightness,
    OutsideBorderOpacity,
};
// Each entry takes one place in the loaded values, so the list may not outgrow them.
static_assert(std::size(kKeyerRecordLoad) <= CTEParamSet::kLoadRoom);
// The options' bit among the record mark's moved values is past them.
static_assert(std::size(kKeyerRecordLoad) < CTEParamSet::kLoadRoom - 1);

// A linear search meant for compile time. A PID without a row gives the table's size, which the
// callers test for; if a PID stood in two rows, the first would count.
constexpr size_t keyerRowOf(unsigned short pid) {
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].pid == pid)
            return i;
    return std::size(kRows);
}

// Catches a PID that was added to the load list but has no row. RecordValues takes a value's kind
// from that row, so the list cannot do without it.
constexpr bool everyKeyerLoadHasItsRow() {
    for (unsigned short pid : kKeyerRecordLoad)
        if (keyerRowOf(pid) == std::size(kRows))
            return false;
    return true;
}
static_assert(everyKeyerLoadHasItsRow());

// The place is both the index into the loaded values and the bit number among the moved ones:
// TESkewX stands first and has place 0, TESkewY place 1. Reordering the list therefore moves bits,
// and the ranges given to partBits() have to follow. A PID that is not loaded gives the list's
// size.
constexpr size_t keyerPlaceOf(unsigned short pid) {
    for (size_t i = 0; i < std::size(kKeyerRecordLoad); ++i)
        if (kKeyerRecordLoad[i] == pid)
            return i;
    return std::size(kKeyerRecordLoad);
}

template <unsigned short Pid>
constexpr size_t keyerLoadedAt() {
    return keyerPlaceOf(Pid);
}

// The moved-value bits one part of the record reads: its loaded values
// first to last in the load list, and any extra bit.
struct PartBits {
    uint64_t w[2] = {0, 0};
    // Bit 70, for example, is bit 6 of the second word.
    constexpr void add(size_t bit) { w[bit / 64] |= uint64_t{1} << (bit % 64); }
    // True as soon as one bit of this part is among the moved ones; bits of other parts do not
    // count.
    bool meets(const uint64_t (&moved)[2]) const {
        return ((moved[0] & w[0]) | (moved[1] & w[1])) != 0;
    }
};

// Takes every place from first to last, both included, so the values of one part have to stand
// together in the load list. A value inserted between two ends joins that part without further
// change. An extra of -1 adds no bit.
constexpr PartBits partBits(unsigned short first, unsigned short last, int extra = -1) {
    PartBits b;
    for (size_t i = keyerPlaceOf(first); i <= keyerPlaceOf(last); ++i)
        b.add(i);
    if (extra >= 0)
        b.add(static_cast<size_t>(extra));
    return b;
}

// A store into a value of the set that is not loaded (the warps' and the
// splits' members under their modes): one bit for all of them.
constexpr uint8_t kUnloadedMoved = CTEParamSet::kLoadRoom - 2;
// Were this bit also the place of a loaded value, a store into an unloaded one would look like a
// move of that value.
static_assert(std::size(kKeyerRecordLoad) < kUnloadedMoved);
// The work buffer's parts have their bits between the two.
static_assert(std::size(kKeyerRecordLoad) <= CFrFeatureTETransform::kInfoFirstBit);
// From low to high the bits are the loaded values, the work buffer's parts, then kUnloadedMoved.
// The checks keep the three ranges apart.
static_assert(CFrFeatureTETransform::kInfoFirstBit + CFrFeatureTETransform::kNumInfoParts <=
              kUnloadedMoved);

// Each range has to cover the loaded values its write function reads. A value read by
// writeGeometry() but standing outside this range would leave the record out of date when it alone
// moved.
constexpr PartBits kGeometryBits = partBits(TESkewX, TEStrobeCycleTime);
// The warp mode is the only loaded value of this part; the other warp values share kUnloadedMoved.
// As the splits use the same bit, a store into a splits value also has the warps written again,
// which costs time but gives the same result.
constexpr PartBits kWarpsBits = partBits(TEWarpMode, TEWarpMode, kUnloadedMoved);
constexpr PartBits kSplitsBits = partBits(TESplitsMode, TESplitsMode, kUnloadedMoved);
constexpr PartBits kDefocusBits = partBits(TEGlowMode, TEDefocusMaskInvert);
constexpr PartBits kRecursionBits = partBits(TEOutputRecursiveMode, TEOutputRecursiveWindSpeed);
constexpr PartBits kBorderBits = partBits(OutsideBorderMode, OutsideBorderOpacity);
// The values that choose the runs after the front one.
constexpr PartBits kFrontChoiceBits = [] {
    // Added one by one, because the three do not stand together in the load list.
    PartBits b;
    for (unsigned short pid : {TEShadowOn, TESplitsMode, TEWarpMode})
        b.add(keyerPlaceOf(pid));
    return b;
}();
// For a PID that is not loaded keyerPlaceOf() gives the list's size, and the mask would then
// quietly hold a bit that does not belong to that PID.
static_assert(keyerPlaceOf(TEShadowOn) < std::size(kKeyerRecordLoad) &&
              keyerPlaceOf(TESplitsMode) < std::size(kKeyerRecordLoad) &&
              keyerPlaceOf(TEWarpMode) < std::size(kKeyerRecordLoad));

// Every loaded value belongs to exactly one part.
constexpr bool partsCoverTheLoad() {
    // Counts for each place the parts whose mask holds it. With no owner, a move of the value
    // would not rewrite anything; with two, one move would rewrite two parts. The extra bits lie
    // past the list and are not counted, so the warps and the splits may share theirs.
    const PartBits parts[] = {kGeometryBits, kWarpsBits,     kSplitsBits,
                              kDefocusBits,  kRecursionBits, kBorderBits};
    for (size_t i = 0; i < std::size(kKeyerRecordLoad); ++i) {
        int owners = 0;
        for (const PartBits& b : parts)
            owners += ((b.w[i / 64] >> (i % 64)) & 1u) != 0 ? 1 : 0;
        if (owners != 1)
            return false;
    }
    return true;
}
static_assert(partsCoverTheLoad());

}  // namespace

// The record's reads of its loaded values: each PID's place and kind are
// known when compiled (a PID not loaded does not compile).
class CFrFeatureTEKeyerTransform::RecordValues {
public:
    explicit RecordValues(const CTEParamSet::Values& values) : mValues(values) {}
    template <unsigned short Pid>
    float f() const {
        // The conversion follows the kind in the PID's row, so changing a kind in kRows changes
        // how the record reads the value as well.
        return CTEParamSet::loadedF(mValues.raw(at<Pid>()), kind<Pid>());
    }
    template <unsigned short Pid>
    short s() const {
        return CTEParamSet::loadedS(mValues.raw(at<Pid>()), kind<Pid>());
    }
    template <unsigned short Pid>
    bool b() const {
        return CTEParamSet::loadedB(mValues.raw(at<Pid>()), kind<Pid>());
    }

private:
    template <unsigned short Pid>
    static constexpr CTEParamSet::Kind kind() {
        // The constexpr local forces the search to happen when compiled; a plain return could
        // leave a walk through the table to every read.
        constexpr CTEParamSet::Kind k = kRows[keyerRowOf(Pid)].kind;
        return k;
    }
    template <unsigned short Pid>
    static constexpr size_t at() {
        // Forced to compile time in the same way, which also lets the check below use it.
        constexpr size_t i = keyerLoadedAt<Pid>();
        static_assert(i < std::size(kKeyerRecordLoad), "a PID the record reads is not loaded");
        return i;
    }
    // Only a reference: the values have to outlive this object, as mKeptValues does in
    // buildRecord().
    const CTEParamSet::Values& mValues;
};

namespace {

// The path groups this class creates itself, covering each group number in kRows. A row with a new
// number needs an entry here, or groupOf() has no group to give it. Number 18 is absent because
// the corner pinning holds that one.
constexpr int kOwnGroups[] = {3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 19};

// The 20 dual parameters in the order an aspect change takes them, and
// whether each is a horizontal quantity.
constexpr unsigned short kDuals[CFrFeatureTEKeyerTransform::kNumDualParams] = {
    TECropLeftPos,
    TECropRightPos,
    TECropTopPos,
    TECropBottomPos,
    TEShadowCropLeftPos,
    TEShadowCropRightPos,
    TEShadowCropTopPos,
    TEShadowCropBottomPos,
    CFrFeatureTECornerPinning::kPIDTLX,
    CFrFeatureTECornerPinning::kPIDTLY,
    CFrFeatureTECornerPinning::kPIDTRX,
    CFrFeatureTECornerPinning::kPIDTRY,
    CFrFeatureTECornerPinning::kPIDBLX,
    CFrFeatureTECornerPinning::kPIDBLY,
    CFrFeatureTECornerPinning::kPIDBRX,
    CFrFeatureTECornerPinning::kPIDBRY,
    OutsideBorderWidthLeft,
    OutsideBorderWidthRight,
    OutsideBorderWidthTop,
    OutsideBorderWidthBottom};
// Entry i belongs to kDuals[i]. changeAspectRatio() picks the scale by this index, so the two
// tables have to change together.
constexpr bool kHorizontal[CFrFeatureTEKeyerTransform::kNumDualParams] = {
    true, true,  false, false, true, true,  false, false, true,  false,
    true, false, true,  false, true, false, true,  true,  false, false};

// Indexed by channel, 0 to 11: six keyers, then six backgrounds. The leading blank is part of the
// name.
constexpr const char* kChannelNames[] = {" iDPM1", " iDPM2", " iDPM3",  " iDPM4",
                                         " iDPM5", " iDPM6", " iDPMA",  " iDPMB",
                                         " iDPMC", " iDPMD", " iDPMU1", " iDPMU2"};

// The positions whose relative moves are scaled by verticalCropFactor(). The softnesses are
// percentages and stay out.
bool isVerticalCrop(unsigned short pid) {
    return pid == TECropTopPos || pid == TECropBottomPos || pid == TEShadowCropTopPos ||
           pid == TEShadowCropBottomPos;
}

// Drops the fraction, so 3.9 gives 3 cycles. The rows limit the counts to 1 to 128, which fits the
// 16 bits.
int16_t cycles(float v) {
    return static_cast<int16_t>(std::trunc(v));
}

}  // namespace

// ---- identity

CDeviceID CFrFeatureTEKeyerTransform::featureDeviceID(CDeviceID owner) {
    // An owner that is neither a keyer nor a background keeps these starting values, so its
    // feature ID carries no M/E and no channel.
    eLogicalMEId me = kLogicalMENone;
    eEMemLevel level{};
    int channel = kNoChannel;
    if (owner.decodeType() == kDIDMEKeyer) {
        KeyerIDType k{};
        owner.decode(me, k, level);
        channel = translateKeyerID2TEChan(static_cast<int>(k));
    } else if (owner.decodeType() == kDIDMEBkgd) {
        BkgdIDType b{};
        owner.decode(me, b, level);
        channel = translateBkgdID2TEChan(static_cast<int>(b));
    }
    // The level is 0 whatever level the owner's ID has; the decoded one is dropped.
    return CDeviceID(me, static_cast<TEChannelIDType>(channel), static_cast<eEMemLevel>(0));
}

// Keyers 0 to 5 use the channel of the same number, and anything else has no channel.
int CFrFeatureTEKeyerTransform::translateKeyerID2TEChan(int keyer) {
    return keyer >= 0 && keyer <= 5 ? keyer : kNoChannel;
}
// The way back from a channel; 6, one past the last keyer, stands for a channel that belongs to no
// keyer.
int CFrFeatureTEKeyerTransform::translateTEChan2KeyerID(int channel) {
    return channel >= 0 && channel <= 5 ? channel : 6;
}
// Backgrounds follow the six keyers, so background 2 uses channel 8.
int CFrFeatureTEKeyerTransform::translateBkgdID2TEChan(int bkgd) {
    return bkgd >= 0 && bkgd <= 5 ? bkgd + 6 : kNoChannel;
}
// Channel 8 gives background 2 again. A keyer's channel such as 3 gives 6, one past the last
// background.
int CFrFeatureTEKeyerTransform::translateTEChan2BkgdID(int channel) {
    return channel >= 6 && channel <= 11 ? channel - 6 : 6;
}

namespace {

// Collects what the base class is to know of the owner. It runs while the base is being
// constructed, when no member of this class exists yet, so it is a free function working on its
// arguments alone. For an owner of another type, me keeps its initial value.
CFrFeatureTETransform::Owner ownerOf(CDeviceID owner, CAppObj* meFeature) {
    CFrFeatureTETransform::Owner o;
    o.device = owner;
    o.meFeature = meFeature;
    eEMemLevel level{};
    if (owner.decodeType() == kDIDMEKeyer) {
        KeyerIDType k{};
        owner.decode(o.me, k, level);
    } else if (owner.decodeType() == kDIDMEBkgd) {
        BkgdIDType b{};
        owner.decode(o.me, b, level);
    }
    return o;
}

}  // namespace

CFrFeatureTEKeyerTransform::CFrFeatureTEKeyerTransform(CDeviceID feature, CDeviceID owner,
                                                       SuiteIDType suite, ObjMap* map,
                                                       CAppObj* meFeature,
                                                       CKeyerTEenabledIF* enabled,
                                                       CSublevelAssign* parent)
    : CFrFeatureTETransform(feature, feature, ownerOf(owner, meFeature), suite, map, parent,
                            parent ? CFeatureBase::getSysAgentPtr(suite) : nullptr),
      mpTEEnabledIF(enabled),
      mpMEFeature(meFeature),
      mpObjMap(map),
      mOwnerDID(owner) {
    // Made before build(), which is handed groupOf() to look the groups up in mGroups.
    for (int n : kOwnGroups)
        mGroups[n] =
            std::make_unique<CKfPathGroup>(CDeviceID(owner, static_cast<ePathGroupMEKeyer>(n)),
                                           suite, map, 0, -32768, 32767, meFeature);
    mParams.build(kRows, std::size(kRows), groupOf, this);
    // The options are held twice: as parameters for updateTEOptions() to store into, and as pins
    // for the record's builder to read.
    mpTEOptions[0] = mParams.boolean(TEOption1);
    mpTEOptions[1] = mParams.boolean(TEOption2);
    mOption1 = mParams.pin(TEOption1);
    mOption2 = mParams.pin(TEOption2);
    mLightIntensity = mParams.pin(TELightShadIntensity);
    mpLightMatte = std::make_unique<CFrFeatureMatteColor>(
        CDeviceID(owner, static_cast<TEMatteIDType>(0)), suite, map, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < kNumLights; ++i)
        mLights[i] = std::make_unique<CFrFeatureTELight>(
            CDeviceID(owner, static_cast<TELightIDType>(i)), suite, map);
    // The pinning only stores the pointer to this object during its construction, so passing it at
    // this point is allowed.
    mpCornerPin = std::make_unique<CFrFeatureTECornerPinning>(
        CDeviceID(owner, static_cast<TECornerPinType>(0)), suite, map, this, meFeature);
    buildInterpRuns();
    if (CEMemSublevel* sublevel = CFrFeatureTETransform::getEMemObject())
        sublevel->setStandsByRuns(false);
    // Has to come before markRecordInputs(), which gives each value the bit of its place in this
    // list.
    mParams.setLoad(kKeyerRecordLoad, std::size(kKeyerRecordLoad));
    mClassName = "CFrFeatureTEKeyerTransform";
    markRecordInputs();
    classifyOwner();
    mParams.registerAll(map, owner, feature, this);
    // Selects 16:9 and loads the factory defaults. Eight of the twenty dual parameters belong to
    // the corner pinning, so that must exist by now.
    changeAspectRatio(1, 2);
    // The production crop starts at the same edges as the crop rows' defaults, kept separately for
    // 4:3 and 16:9. Afterwards processMsg() changes it one edge at a time.
    mFrills.mProductionCropLeft = -4.0f;
    mFrills.mProductionCropRight = 4.0f;
    mFrills.mProductionCropTop = 3.0f;
    mFrills.mProductionCropBottom = -3.0f;
    mFrills.mProductionCropLeft16by9 = -16.0f;
    mFrills.mProductionCropRight16by9 = 16.0f;
    mFrills.mProductionCropTop16by9 = 9.0f;
    mFrills.mProductionCropBottom16by9 = -9.0f;
    // Needs the lights and the corner pinning, whose path groups it collects as well.
    initPathGroups();
    // The sublevel binds the parameters to its storage only once every
    // member exists.
    if (CEMemSublevel* sublevel = getEMemObject())
        sublevel->registerParams();
}

CFrFeatureTEKeyerTransform::~CFrFeatureTEKeyerTransform() {
    // Both steps run in the destructor's body, while the members still exist, so the suite and the
    // object map let go of the parameters before those are destroyed.
    leaveSuiteEMem();
    mParams.unregisterAll();
}

// The pointer was made from this very class when the constructor passed it to build(), so it has
// to be cast back to the same class. A pointer to one of the bases could point elsewhere in the
// object. The number is used as an index without a check.
CKfPathGroup* CFrFeatureTEKeyerTransform::groupOf(void* self, int group) {
    return static_cast<CFrFeatureTEKeyerTransform*>(self)->mGroups[group].get();
}

// Derives the owner's kind, bus, channel and first visibility from its device ID.
void CFrFeatureTEKeyerTransform::classifyOwner() {
    eLogicalMEId me = kLogicalMENone;
    eEMemLevel level{};
    if (mOwnerDID.decodeType() == kDIDMEBkgd) {
        BkgdIDType b{};
        mOwnerDID.decode(me, b, level);
        mOwnerKind = kOwnerBkgd;
        // Buses count from 1, keyers first: keyer 2 is bus 3 on channel 2, background 0 is bus 7
        // on channel 6. For valid IDs the bus is thus the channel plus one.
        mOwnerBusID = 7 + static_cast<int>(b);
        mTEChannel = translateBkgdID2TEChan(static_cast<int>(b));
        mSublevelVisible = false;
    } else if (mOwnerDID.decodeType() == kDIDMEKeyer) {
        KeyerIDType k{};
        mOwnerDID.decode(me, k, level);
        mOwnerKind = kOwnerKeyer;
        mOwnerBusID = 1 + static_cast<int>(k);
        mTEChannel = translateKeyerID2TEChan(static_cast<int>(k));
        // setSublevelVisiblity() applies the same rule for this M/E later on, so the two have to
        // agree.
        mSublevelVisible = getPhyMEIdAcquired() != kPhysicalMEId_ME91;
    } else {
        mOwnerKind = kOwnerOther;
        mOwnerBusID = 0;
        mTEChannel = kNoChannel;
    }
}

// Collects every path group the summary is compared over. updatePathType() and updatePathOnHold()
// follow the pointer in each of the kNumPathGroups entries, so the steps here must fill exactly
// that many; a new group needs the constant raised too.
void CFrFeatureTEKeyerTransform::initPathGroups() {
    int e = 0;
    for (int g = 0; g < kNumTEPathGroups; ++g)
        mPathGroups[e++] = &teGroup(g);
    for (int n : {3, 4, 5, 6, 7, 8, 9, 15, 16})
        mPathGroups[e++] = mGroups[n].get();
    // The order matches the group numbers: the lights' groups go between 16 and 17, and the
    // pinning's 18 between 17 and 19.
    for (auto& l : mLights)
        mPathGroups[e++] = l->getPathGroup();
    mPathGroups[e++] = mGroups[17].get();
    mPathGroups[e++] = mpCornerPin->getPathGroup();
    mPathGroups[e++] = mGroups[19].get();
}

eEMemSublevelType CFrFeatureTEKeyerTransform::getSublevelType() {
    // Channel 11 gets 255 here, just as a transform without a channel does.
    if (mTEChannel < 0 || mTEChannel > 10)
        return static_cast<eEMemSublevelType>(255);
    const int me = static_cast<int>(getLogicalMEID());
    // The types lie 16 apart: M/E 0 has 135, M/E 2 has 135 + 32 = 167 and M/E 4 has 199. The
    // eDPM's 215 continues the series.
    if (me >= 0 && me <= 4)
        return static_cast<eEMemSublevelType>(135 + 16 * me);
    if (getLogicalMEID() == kLogicalMEeDPM)
        return static_cast<eEMemSublevelType>(215);
    return static_cast<eEMemSublevelType>(255);
}

void CFrFeatureTEKeyerTransform::getSublevelName(std::string& name) {
    std::string text;
    // An eDPM is named by its sublevel, counted from 1, so sublevel 0 reads " Channel1". Elsewhere
    // the channel chooses the name, and one outside the table is shown as a number after a
    // question mark.
    if (getLogicalMEID() == kLogicalMEeDPM) {
        text = " Channel" + std::to_string(static_cast<unsigned short>(getSublevelID() + 1));
    } else if (mTEChannel >= 0 && mTEChannel <= 11) {
        text = kChannelNames[mTEChannel];
    } else {
        text = " iDPM?" + std::to_string(mTEChannel);
    }
    name = text + " " + CDeviceID::longName(getLogicalMEID(), true);
}

eEMemPortals CFrFeatureTEKeyerTransform::getHomePortalID() {
    return static_cast<eEMemPortals>(CEMemGroupOfLevels::translate(getLogicalMEID()));
}

eEMemFileContext CFrFeatureTEKeyerTransform::getEMemFileContext() {
    // 215 is the type getSublevelType() gives an eDPM, so the two numbers have to change together.
    return getSublevelType() == static_cast<eEMemSublevelType>(215)
               ? static_cast<eEMemFileContext>(2)
               : kEMemRegisterFileContext;
}

void CFrFeatureTEKeyerTransform::setSublevelVisiblity(bool on) {
    mSublevelVisible = on;
    // On this M/E the sublevel stays hidden whatever was asked.
    if (getPhyMEIdAcquired() == kPhysicalMEId_ME91)
        mSublevelVisible = false;
}

bool CFrFeatureTEKeyerTransform::isTEBlockingKey() const {
    // The key passes only while the sublevel is visible and full raster is off. The video, in the
    // next method, needs only the visibility, so a full-raster transform blocks the key but not
    // the video.
    return !(isVisible() && !mParams.b(TEFullRasterOn));
}

bool CFrFeatureTEKeyerTransform::isTEBlockingVideo() const {
    return !isVisible();
}

void CFrFeatureTEKeyerTransform::updatePathGroupChanges(const bool& hold) {
    if (hold)
        updatePathOnHold();
    else
        updatePathType();
}

void CFrFeatureTEKeyerTransform::updatePathType() {
    // The first group is the reference. If all the others have its type the summary takes it, and
    // the first that differs makes the result 4, whichever types are involved.
    eKfPathType t = mPathGroups[0]->getPathType();
    for (int e = 1; e < kNumPathGroups; ++e)
        if (mPathGroups[e]->getPathType() != t) {
            t = static_cast<eKfPathType>(4);
            break;
        }
    CKfPathGroup& summary = *getPathGroup();
    // Read before the new type is stored, so that the M/E is told only of a real change.
    const eKfPathType before = summary.getPathType();
    summary.setPathType(t);
    // The stored type decides: the summary's state holds no 4 (mixed), so
    // comparing with t would tell the M/E again on every set while mixed.
    if (summary.getPathType() != before && owner().notifyMEPath)
        owner().notifyMEPath(false);
}

void CFrFeatureTEKeyerTransform::updatePathOnHold() {
    // The summary holds only if every group does. Any difference between the groups gives false:
    // hold, hold, free is not a hold, and neither is free, free, free.
    bool h = mPathGroups[0]->isHoldOn();
    for (int e = 1; e < kNumPathGroups; ++e)
        if (mPathGroups[e]->isHoldOn() != h) {
            h = false;
            break;
        }
    CKfPathGroup& summary = *getPathGroup();
    const bool before = summary.isHoldOn();
    summary.setPathOnHold(h);
    // Both outcomes can be stored as they are, so the new value can be compared directly, unlike
    // the mixed type above.
    if (h != before && owner().notifyMEPath)
        owner().notifyMEPath(true);
}

// ---- aspect

const unsigned short* CFrFeatureTEKeyerTransform::dualPIDs() {
    return kDuals;
}

CDualRegParamInterp* CFrFeatureTEKeyerTransform::dualParam(unsigned short pid) const {
    // Looks in this transform's own set first and then in the corner pinning's. The result is null
    // for a PID that is a dual parameter of neither, or while the pinning does not exist yet.
    // changeAspectRatio() relies on each PID in kDuals being found.
    if (CDualRegParamInterp* d = mParams.dual(pid))
        return d;
    return mpCornerPin ? mpCornerPin->params().dual(pid) : nullptr;
}

void CFrFeatureTEKeyerTransform::changeAspectRatio(int aspect, int change) {
    // Aspect 1 is 16:9, and any other value selects 4:3.
    const bool s = aspect == 1;
    // All the dual parameters switch range before any value is touched, so the values and defaults
    // assigned below are those of the new aspect.
    for (unsigned short pid : kDuals)
        dualParam(pid)->set2Selected(s);
    mpCornerPin->changeAspectRatio(s);
    mFrills.mAspect = s ? 1 : 0;
    switch (change) {
        case 1:
            // Change 1 keeps the picture's proportions by converting the numbers. The full 4:3
            // picture reaches 4 by 3 units and the 16:9 one 16 by 9, so widths scale by 4 and
            // heights by 3. A crop left of -2 becomes -8 and a crop top of 1.5 becomes 4.5; going
            // back, -8 * 0.25 gives -2 again.
            for (int i = 0; i < kNumDualParams; ++i) {
                CDualRegParamInterp& d = *dualParam(kDuals[i]);
                const float k = kHorizontal[i] ? (s ? 4.0f : 0.25f) : (s ? 3.0f : 0.33333334f);
                d = d.getVal() * k;
            }
            break;
        case 2:
            // Change 2 drops the current values for the defaults of the aspect just selected, for
            // example a crop left of -16 in 16:9.
            for (unsigned short pid : kDuals) {
                CDualRegParamInterp& d = *dualParam(pid);
                d = d.getFactoryDefault();
            }
            break;
        default:
            // An unknown change is reported and then treated as 0, which keeps the numbers.
            if (change != 0)
                reportLine(kReportInformation,
                           "CFrFeatureTEKeyerTransform::changeAspectRatio(): illegal aspect ratio "
                           "change type '%d'!\n",
                           change);
            // A value of the old range may lie outside the new one.
            for (unsigned short pid : kDuals) {
                CDualRegParamInterp& d = *dualParam(pid);
                d = d.getVal();
            }
            break;
    }
    // The base class gets the change too, after this class's own values are settled.
    CFrFeatureTETransform::changeAspectRatio(aspect, change);
}

// ---- panel sets

float CFrFeatureTEKeyerTransform::verticalCropFactor() const {
    // With pinning on, the picture's own height over width counts. A crop of -4 to 4 by 3 to -3
    // gives 6 / 8 = 0.75, the same as the fixed 4:3 factor. A width under 0.005, which includes
    // crossed edges, gives 0, so there is no division by almost nothing and a relative vertical
    // move has no effect.
    if (mpCornerPin->hcGetCornerPinOn()) {
        const float w = getCropRight() - getCropLeft();
        return w < 0.005f ? 0.0f : (getCropTop() - getCropBottom()) / w;
    }
    return mFrills.mAspect == 1 ? 0.5625f : 0.75f;
}

bool CFrFeatureTEKeyerTransform::featureSet(CPISetData& msg, short (CParam::*op)(CPISetData&),
                                            bool relative) {
    const unsigned short pid = msg.getPID();
    // False means the PID is not handled here and the caller passes the message on. Once the row
    // is found and flagged, the answer is true even if the parameter refuses, and the refusal is
    // kept in mLastSetResult.
    const CTEParamSet::Row* r = mParams.row(pid);
    if (r == nullptr || !(r->flags & kFeatureSet))
        return false;
    // Only a relative move is scaled; an absolute value already is a position in vertical units.
    if (relative && isVerticalCrop(pid))
        msg.setVal(msg.getVal(0.0f) * verticalCropFactor());
    if (pid == TEShadowSoftness || pid == TEGlowSoftness) {
        // Shadow and glow softness are set as a pair, whichever of the two the panel names. The
        // copy is made before the first operation, because an operation takes its message by a
        // reference it may write through. A relative set moves each softness from its own value,
        // so the two need not end up equal.
        CPISetData other(msg);
        const unsigned short second = pid == TEShadowSoftness ? TEGlowSoftness : TEShadowSoftness;
        const short a = (mParams.find(pid)->*op)(msg);
        const short b = (mParams.find(second)->*op)(other);
        // A refusal by the named parameter is the one kept; the partner's result shows only if the
        // first succeeded.
        mLastSetResult = a != kCPLSetSuccess ? a : b;
    } else {
        mLastSetResult = (mParams.find(pid)->*op)(msg);
    }
    return true;
}

short CFrFeatureTEKeyerTransform::setAbs(CPISetData& msg) {
    // A set handled here is answered with success whatever the parameter said. For the base
    // class's sets, the result is both kept and returned.
    if (featureSet(msg, &CParam::setAbs, false))
        return kCPLSetSuccess;
    return mLastSetResult = CFrFeatureTETransform::setAbs(msg);
}

short CFrFeatureTEKeyerTransform::setRel(CPISetData& msg) {
    // The true asks for the scaling of vertical crop positions, which the other three operations
    // leave out.
    if (featureSet(msg, &CParam::setRel, true))
        return kCPLSetSuccess;
    return mLastSetResult = CFrFeatureTETransform::setRel(msg);
}

short CFrFeatureTEKeyerTransform::setDetent(CPISetData& msg) {
    if (featureSet(msg, &CParam::setDetent, false))
        return kCPLSetSuccess;
    return mLastSetResult = CFrFeatureTETransform::setDetent(msg);
}

short CFrFeatureTEKeyerTransform::setToFactoryDefault(CPISetData& msg) {
    if (featureSet(msg, &CParam::setToFactoryDefault, false))
        return kCPLSetSuccess;
    return mLastSetResult = CFrFeatureTETransform::setToFactoryDefault(msg);
}

eIOCReturnType CFrFeatureTEKeyerTransform::processMsg(CFrameMsg& msg) {
    // The sublevel answers the ready set; the transform then registers it
    // with its suite unless its channel keeps it out.
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        // The sublevel answers first, and joining the suite does not alter that answer. If the
        // sublevel is not of this kind, the answer is success.
        auto* kfs = dynamic_cast<CEMemSublevelKfs*>(getEMemObject());
        const eIOCReturnType result = kfs ? kfs->processMsg(msg) : kIOCSuccess;
        if (registersOnReadySet())
            joinSuiteEMem();
        return result;
    }
    if (msg.getOperationType() == kIOCOpSetKeyerFloatPID) {
        unsigned short pid = 0;
        float v = 0.0f;
        msg.getParamVal1(pid);
        msg.getParamVal2(v);
        // Indexed by the PID's distance from the first production-crop PID. The four null entries
        // cover PIDs inside the range that are no production crop; these fall through to the
        // common messages. The table must have an entry for each PID up to the last one tested
        // below.
        float* const fields[] = {&mFrills.mProductionCropLeft,
                                 &mFrills.mProductionCropRight,
                                 &mFrills.mProductionCropTop,
                                 &mFrills.mProductionCropBottom,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 &mFrills.mProductionCropLeft16by9,
                                 &mFrills.mProductionCropRight16by9,
                                 &mFrills.mProductionCropTop16by9,
                                 &mFrills.mProductionCropBottom16by9};
        if (pid >= kPIDProductionCropLeft && pid <= kPIDProductionCropBottom16by9)
            if (float* f = fields[pid - kPIDProductionCropLeft]) {
                *f = v;
                return kIOCSuccess;
            }
    }
    return processCommonMsgs(msg);
}

bool CFrFeatureTEKeyerTransform::registersOnReadySet() const {
    // Keyers register on the ready set on any M/E, channels 10 and 11 on none, and channels 6 to 9
    // everywhere but on the eDPM.
    if (mTEChannel >= 0 && mTEChannel <= 5)
        return true;
    if (mTEChannel == 10 || mTEChannel == 11)
        return false;
    return getLogicalMEID() != kLogicalMEeDPM;
}

// ---- every field

bool CFrFeatureTEKeyerTransform::featureTests(CMenuCallbacks* menu) {
    // Without a console there is nothing to ask, so the tests count as done.
    if (!menu)
        return true;
    for (;;) {
        menu->writeString("\nFeature Tests  CFrFeatureTEKeyerTransform \n");
        featureInfo(menu);
        menu->writeString("\n");
        menu->writeString(" [x]   Exit\n");
        // A console that is gone ends the menu as "x" does.
        if (console::key(menu, "Select", 8) == console::kExit)
            return true;
    }
}

bool CFrFeatureTEKeyerTransform::updateTEOptions() {
    // The mark is taken before the answer is read, as a record's is.
    const bool enabledMoved = !mEnabledMarked || mEnabledMark.take();
    // The enable interface is asked only if its mark moved, if it has no mark to go by, or if a
    // recheck is due; otherwise the last answer stands. Without an interface the options are off.
    const bool on = enabledMoved || mOptionsRecheck ? mpTEEnabledIF && mpTEEnabledIF->isTEEnabled()
                                                    : mOptionsOn;
    // A store into an option marks the options' value among the record
    // mark's: while none since the options were last set, they still hold
    // what was set. Only looked at: it stays for the record's builder.
    const bool marked = sKeepValues.load(std::memory_order_relaxed)
                            ? recordMark().valueMoved(kOptionsMoved)
                            : recordMark().isMarked();
    // Nothing to store: no option was written since, and the answer is the same as before.
    if (!mOptionsRecheck && !marked && on == mOptionsOn)
        return walkInputsCounted();
    // writeValsToFrills() raises this flag when an option may have moved. It takes the marks while
    // building, so without the flag this method would not notice in the next field that someone
    // else had stored into an option.
    mOptionsRecheck = false;
    mOptionsOn = on;
    // Stored only when it differs, as every set of the options is.
    for (CRegParamBool* option : mpTEOptions)
        if (option && option->getBoolVal() != on)
            *option = on;
    return false;
}

int32_t CFrFeatureTEKeyerTransform::fieldDominanceNow() {
    return fieldDominance();
}

void CFrFeatureTEKeyerTransform::holdFieldDominance(bool hold) {
    // The value goes in before the flag, so nobody who sees the flag can read an earlier
    // dominance.
    if (hold)
        gHeldDominance.store(systemFieldDominance(), std::memory_order_relaxed);
    // Clearing the flag sends the readers back to the system options; the held value stays behind
    // unread until the next hold.
    gDominanceHeld.store(hold, std::memory_order_release);
}

void CFrFeatureTEKeyerTransform::setRecursionTriggers(bool strobe, bool reset, bool interpolated,
                                                      bool atKeyframeStart) {
    // Taken before the four are overwritten, so that noteTriggers() gets the old state to set
    // against the new one. The triggers are part of recordInputs(), so a changed trigger also has
    // the record built again.
    const unsigned before = triggerBits();
    mRecursionStrobeTrigger = strobe;
    mRecursionResetTrigger = reset;
    mInterpolatedThisField = interpolated;
    mInterpAtKeyframeStart = atKeyframeStart;
    noteTriggers(before);
}

void CFrFeatureTEKeyerTransform::writeGeometry(const RecordValues& p, bool te) {
    CTEFrills& r = mFrills;
    // The owner's two as this field's inputs read them.
    r.mLevelAssignIsZero = mOwnerLevelIsZero;
    r.mFieldDominance = fieldDominance();
    // With the first option off, the switches of this block are written as off, the skew as 0 and
    // the freeze as none, while the positions, softnesses and modes below are written as stored.
    // This is why a change of the option has every part written again.
    r.mGlobalAssignOn = te && p.b<TEGlobalAssignOn>();
    r.mFrontHorizRevOn = te && p.b<TEFrontHorizRevOn>();
    r.mFrontVertRevOn = te && p.b<TEFrontVertRevOn>();
    r.mBackHorizRevOn = te && p.b<TEBackHorizRevOn>();
    r.mBackVertRevOn = te && p.b<TEBackVertRevOn>();
    r.mFullRasterOn = te && p.b<TEFullRasterOn>();
    r.mCropOn = te && p.b<TECropOn>();
    r.mEasyCubeOn = te && p.b<TEEasyCubeOn>();
    // The third component is a constant 1, not a parameter.
    r.mSkew.set(te ? p.f<TESkewX>() : 0.0f, te ? p.f<TESkewY>() : 0.0f, 1.0f);
    r.mFreezeState = te ? p.s<TEFreezeState>() : 0;
    r.mStrobeOn = te && p.b<TEStrobeOn>();
    // crop and interpolation
    r.mCropLeft = p.f<TECropLeftPos>();
    r.mCropRight = p.f<TECropRightPos>();
    r.mCropTop = p.f<TECropTopPos>();
    r.mCropBottom = p.f<TECropBottomPos>();
    r.mCropLeftSoftness = p.f<TECropLeftSoftness>();
    r.mCropRightSoftness = p.f<TECropRightSoftness>();
    r.mCropTopSoftness = p.f<TECropTopSoftness>();
    r.mCropBottomSoftness = p.f<TECropBottomSoftness>();
    r.mLumInterpolationMode = p.s<TELumInterpolationMode>();
    r.mLumMotionThreshold = p.f<TELumMotionThreshold>();
    r.mKeyInterpolationMode = p.s<TEKeyInterpolationMode>();
    r.mKeyMotionThreshold = p.f<TEKeyMotionThreshold>();
    // drop shadow
    r.mShadowOn = p.b<TEShadowOn>();
    r.mShadowOpacity = p.f<TEShadowOpacity>();
    // The third component carries the shadow's scale, so offset and scale travel in one vector.
    r.mShadowOffset.set(p.f<TEShadowOffsetX>(), p.f<TEShadowOffsetY>(), p.f<TEShadowScale>());
    r.mShadowCropState = p.s<TEShadowCropState>();
    r.mShadowCropLeft = p.f<TEShadowCropLeftPos>();
    r.mShadowCropRight = p.f<TEShadowCropRightPos>();
    r.mShadowCropTop = p.f<TEShadowCropTopPos>();
    r.mShadowCropBottom = p.f<TEShadowCropBottomPos>();
    r.mShadowCropLeftSoftness = p.f<TEShadowCropLeftSoftness>();
    r.mShadowCropRightSoftness = p.f<TEShadowCropRightSoftness>();
    r.mShadowCropTopSoftness = p.f<TEShadowCropTopSoftness>();
    r.mShadowCropBottomSoftness = p.f<TEShadowCropBottomSoftness>();
    r.mShadowHue = p.f<TEShadowHue>();
    r.mShadowSat = p.f<TEShadowSat>();
    r.mShadowBright = p.f<TEShadowBright>();
    r.mShadowSoftness = p.f<TEShadowSoftness>();
    r.mShadowBlur = p.f<TEShadowBlur>();
    // freeze, strobe and blur
    r.mFreezeSelection = p.s<TEFreezeSelection>();
    r.mFreezeDisplay = p.s<TEFreezeDisplay>();
    r.mStrobeFreezeOnPercent = p.f<TEStrobeFreezeOnPercent>();
    r.mStrobeCycleTime = p.s<TEStrobeCycleTime>();
    // One parameter feeds both the video and the key blur, and it counts as 0 while the blur or
    // the first option is off.
    const float blur = te && p.b<TEBlurOn>() ? p.f<TEVideoBlur>() : 0.0f;
    r.mVideoBlur = blur;
    r.mKeyBlur = blur;
}

void CFrFeatureTEKeyerTransform::writeWarps(const RecordValues& p) {
    // Read only under their mode: from the set, not loaded.
    const CTEParamSet& q = mParams;
    CTEWarpBlock& w = mFrills.mWarps;
    // Turns the panel's warp mode into the record's warp type, which also tells the variants
    // apart: mode 1 gives type 1 or 2, mode 2 gives 0, 3 or 4, and modes 3, 4 and 5 give 5, 6 and
    // 7.
    switch (p.s<TEWarpMode>()) {
        case 0:
            w.mWarpType = 0;
            break;
        case 1:
            w.mWarpType = q.s(TEPageRollMode) == 1 ? 2 : 1;
            break;
        case 2: {
            // The horizontal mode decides unless it is 0. The vertical mode counts only then, and
            // only if it does not follow the horizontal one. Horizontal 0, not following, vertical
            // 2 gives type 4; vertical 1 gives 3; following gives 0, no warp.
            const short hor = q.s(TEModHorMode);
            if (hor == 2)
                w.mWarpType = 4;
            else if (hor != 0)
                w.mWarpType = 3;
            else if (q.b(TEModVertModeFollowHor))
                w.mWarpType = 0;
            else {
                const short vert = q.s(TEModVertMode);
                w.mWarpType = vert == 0 ? 0 : (vert == 2 ? 4 : 3);
            }
            break;
        }
        case 3:
            w.mWarpType = 5;
            break;
        case 4:
            w.mWarpType = 6;
            break;
        case 5:
            w.mWarpType = 7;
            break;
        default:
            // The type from the last build is kept. The row limits the mode to 0 to 5, so a stored
            // value normally does not get here.
            reportLine(kReportInformation,
                       "There is a problem with the warp mode im FrFeatureKeyerTransform!");
            break;
    }
    // Only the chosen type's fields are written. Those of the other types keep what an earlier
    // build left, so they mean something only together with mWarpType.
    switch (w.mWarpType) {
        case 0:
            w.mWarpBaseOpacity = 1.0f;
            w.mWarpFoldOpacity = 1.0f;
            break;
        case 1:
        case 2:
            w.mPageRadius = q.f(TEPageRadius);
            w.mPageAngle = q.f(TEPageAngle);
            w.mPageOffset = q.f(TEPageOffset);
            w.mPageDirection = q.s(TEPageDirection);
            w.mWarpBaseOpacity = 1.0f;
            w.mWarpFoldOpacity = 1.0f;
            w.mPageBackHue = q.f(TEPageBackHue);
            w.mPageBackSat = q.f(TEPageBackSat);
            w.mPageBackBright = q.f(TEPageBackBright);
            w.mPageSplitAxisHor = q.b(TEPageSplitAxisHor);
            w.mPageSplitAxisVert = q.b(TEPageSplitAxisVert);
            w.mPageSplitAxisPosH = q.f(TEPageSplitAxisPosH);
            w.mPageSplitAxisPosV = q.f(TEPageSplitAxisPosV);
            w.mPageTurnShowSlides = q.s(TEPageTurnShowSlides);
            w.mPageBackIsMatte = q.b(TEPageBackisMatte);
            break;
        case 3:
        case 4: {
            w.mModSizeCenterX = q.f(TEModSizeCenterX);
            w.mModSizeCenterY = q.f(TEModSizeCenterY);
            w.mModAngle = q.f(TEModAngle);
            const short hor = q.s(TEModHorMode), vert = q.s(TEModVertMode);
            w.mModHorMode = hor;
            w.mModHorAmp = q.f(TEModHorAmp);
            w.mModVertMode = vert;
            w.mModVertAmp = q.f(TEModVertAmp);
            // If the axes are independent and only one is active, the idle one takes over its mode
            // with an amplitude of 0. Horizontal 0 with vertical 2 is written as mode 2 on both
            // axes and a horizontal amplitude of 0, so both name the same mode and just one moves
            // the picture. With both active, each keeps its own.
            if (!q.b(TEModVertModeFollowHor)) {
                if (hor == 0) {
                    w.mModHorMode = vert;
                    w.mModHorAmp = 0.0f;
                } else if (vert == 0) {
                    w.mModVertMode = hor;
                    w.mModVertAmp = 0.0f;
                }
            }
            w.mModHorFreq = q.f(TEModHorFreq);
            w.mModHorPhaseLocked = q.s(TEModHorPhaseLocked);
            w.mModHorPhase = q.f(TEModHorPhase);
            w.mModHorPhaseSpeed = q.f(TEModHorPhaseSpeed);
            w.mModHorPattern = q.s(TEModHorPattern);
            w.mModHorPatternPlusOnly = q.b(TEModHorPatternPlusOnly);
            w.mModHorCycleLimitEnable = q.b(TEModHorCycleLimitEnable);
            w.mModVertFreq = q.f(TEModVertFreq);
            w.mModVertPhaseLocked = q.s(TEModVertPhaseLocked);
            w.mModVertPhase = q.f(TEModVertPhase);
            w.mModVertPhaseSpeed = q.f(TEModVertPhaseSpeed);
            w.mModVertPattern = q.s(TEModVertPattern);
            w.mModVertPatternPlusOnly = q.b(TEModVertPatternPlusOnly);
            w.mModVertCycleLimitEnable = q.b(TEModVertCycleLimitEnable);
            w.mModVertModeFollowHor = q.b(TEModVertModeFollowHor);
            // The record holds whole cycles, so the fraction is cut off.
            w.mModHorCycleCount = cycles(q.f(TEModHorCycleCount));
            w.mModVertCycleCount = cycles(q.f(TEModVertCycleCount));
            break;
        }
        case 5:
            // From here on each type belongs to a single mode and its values are copied as stored,
            // apart from the cycle counts, which are cut to whole numbers.
            w.mRippleAmp = q.f(TERippleModAmp);
            w.mRippleFreq = q.f(TERippleModFreq);
            w.mRipplePhaseLocked = q.s(TERippleModPhaseLocked);
            w.mRipplePhase = q.f(TERippleModPhase);
            w.mRipplePhaseSpeed = q.f(TERippleModPhaseSpeed);
            w.mRipplePosHor = q.f(TERipplePosHor);
            w.mRipplePosVert = q.f(TERipplePosVert);
            w.mRipplePosAngle = q.f(TERipplePosAngle);
            w.mRipplePosAspect = q.f(TERipplePosAspect);
            w.mRipplePattern = q.s(TERipplePattern);
            w.mRipplePatternPlusOnly = q.b(TERipplePatternPlusOnly);
            w.mRippleCycleLimitEnable = q.b(TERippleCycleLimitEnable);
            w.mRippleCycleCount = cycles(q.f(TERippleCycleCount));
            break;
        case 6:
            w.mSlitsAmp = q.f(TESlitsModAmp);
            w.mSlitsFreq = q.f(TESlitsModFreq);
            w.mSlitsPhaseLocked = q.s(TESlitsModPhaseLocked);
            w.mSlitsPhase = q.f(TESlitsModPhase);
            w.mSlitsPhaseSpeed = q.f(TESlitsModPhaseSpeed);
            w.mSlitsPosOffset = q.f(TESlitsPosOffset);
            w.mSlitsPosSlitAngle = q.f(TESlitsPosSlitAngle);
            w.mSlitsModHor = q.f(TESlitsModHor);
            w.mSlitsNumOfSlits = q.f(TESlitsNumOfSlits);
            w.mSlitsWidthRandomness = q.f(TESlitsWidthRandomness);
            w.mSlitsPattern = q.s(TESlitsPattern);
            w.mSlitsPatternPlusOnly = q.b(TESlitsPatternPlusOnly);
            w.mSlitsCycleLimitEnable = q.b(TESlitsCycleLimitEnable);
            w.mSlitsCycleCount = cycles(q.f(TESlitsCycleCount));
            break;
        case 7:
            w.mSphereHorWrap = q.f(TESphereHorWrap);
            w.mSphereVertWrap = q.f(TESphereVertWrap);
            w.mSphereSize = q.f(TESphereSize);
            w.mSphereAspect = q.f(TESphereAspect);
            w.mSpherePositionHor = q.f(TESpherePositionHor);
            w.mSpherePositionVert = q.f(TESpherePositionVert);
            break;
        default:
            break;
    }
}

void CFrFeatureTEKeyerTransform::writeSplits(const RecordValues& p, bool te) {
    const CTEParamSet& q = mParams;
    CTEFrills& r = mFrills;
    r.mSplitsMode = te && p.b<TESplitsMode>();
    // With the splits off, the other split fields keep their old contents, so they are current
    // only while mSplitsMode is true. Turning the splits on moves the mode's own bit, which brings
    // the build back here to write them all.
    if (!r.mSplitsMode)
        return;
    // These values are read from the set rather than from the loaded ones. A store into one of
    // them shows only as the shared kUnloadedMoved bit, which kSplitsBits therefore includes.
    r.mSplitsDoubleImage = q.b(TESplitsDoubleImage);
    r.mSplitsAllSeparation = q.f(TESplitsAllSeparation);
    r.mSplitsHorSeparation = q.f(TESplitsHorSeparation);
    r.mSplitsVertSeparation = q.f(TESplitsVertSeparation);
    r.mSplitsLeftSeparation = q.f(TESplitsLeftSeparation);
    r.mSplitsRightSeparation = q.f(TESplitsRightSeparation);
    r.mSplitsTopSeparation = q.f(TESplitsTopSeparation);
    r.mSplitsBottomSeparation = q.f(TESplitsBottomSeparation);
    r.mSplitsHorAxis = q.f(TESplitsHorAxis);
    r.mSplitsVerAxis = q.f(TESplitsVerAxis);
    r.mSplitsMirrorLeft = q.b(TESplitsMirrorLeft);
    r.mSplitsMirrorRight = q.b(TESplitsMirrorRight);
    r.mSplitsMirrorTop = q.b(TESplitsMirrorTop);
    r.mSplitsMirrorBottom = q.b(TESplitsMirrorBottom);
}

void CFrFeatureTEKeyerTransform::writeDefocus(const RecordValues& p, bool te) {
    CTEFrills& r = mFrills;
    r.mGlowMode = p.s<TEGlowMode>();
    r.mGlowWidth = p.f<TEGlowWidth>();
    r.mGlowSoftness = p.f<TEGlowSoftness>();
    r.mGlowOpacity = p.f<TEGlowOpacity>();
    r.mGlowAspect = p.f<TEGlowAspect>();
    r.mGlowHue = p.f<TEGlowHue>();
    r.mGlowSat = p.f<TEGlowSat>();
    r.mGlowBright = p.f<TEGlowBright>();
    // With the first option off the mode counts as 0 and the defocus is off, though amount and
    // aspect are still written. Each entry of mDefocus gets the video's settings.
    const short m = te ? p.s<TEDefocusVideoMode>() : 0;
    for (CTEDefocus& d : r.mDefocus) {
        d.mDefocusOn = m != 0;
        d.mDefocusAmount = p.f<TEDefocusVideoAmount>();
        d.mDefocusAspect = p.f<TEDefocusVideoAspect>();
    }
    // Mode 2 gives code 1 and mode 3 gives code 2. Modes 0 and 1 both give 0 and are told apart by
    // mDefocusOn.
    r.mDefocusModeCode = m == 2 ? 1 : (m == 3 ? 2 : 0);
    r.mDefocusNAMMatteEnable = p.b<TEDefocusNAMMatteEnable>();
    r.mDefocusNAMHue = p.f<TEDefocusNAMHue>();
    r.mDefocusNAMSat = p.f<TEDefocusNAMSat>();
    r.mDefocusNAMBright = p.f<TEDefocusNAMBright>();
    r.mDefocusNAMRatio = p.f<TEDefocusNAMRatio>();
    r.mDefocusMaskEnable = p.b<TEDefocusMaskEnable>();
    r.mDefocusMaskInvert = p.b<TEDefocusMaskInvert>();
    // The opacity is kept as its bit pattern so that the record's inputs compare exactly, and it
    // becomes a float again only here.
    r.mDefocusMaskOpacity = std::bit_cast<float>(mOwnerMaskOpacity);
}

void CFrFeatureTEKeyerTransform::writeLighting(bool lighting) {
    CTEFrills& r = mFrills;
    // Turning the lighting off changes the lights' own type parameters, not just the record. It
    // has to happen before the copies below, which then carry type 0 into the record; the
    // intensity and matte fields keep their last values.
    if (lighting) {
        r.mLightShadowIntensity = mParams.f(TELightShadIntensity);
        r.mLightShadowHue = mpLightMatte->hcMatteColorHueVal();
        r.mLightShadowSat = mpLightMatte->hcMatteColorSaturationVal();
        r.mLightShadowBright = mpLightMatte->hcMatteColorBrightnessVal();
    } else {
        // Only a real change counts, so an idle keyer issues nothing.
        for (auto& l : mLights)
            l->params().setS(CFrFeatureTELight::kPIDType, 0);
    }
    for (int i = 0; i < kNumLights; ++i)
        TransferLightData(&r.mLightData[i], mLights[i].get());
    // Written along with the lights because the pinning's parameters share the lighting mark.
    TransferCornerPinData(&r.mCornerPinData, mpCornerPin.get());
}

void CFrFeatureTEKeyerTransform::writeRecursion(const RecordValues& p, bool te) {
    CTEFrills& r = mFrills;
    // Set before the matte mode further down, which depends on the mode as written here.
    r.mRecursiveMode = te ? p.s<TEOutputRecursiveMode>() : 0;
    const double d = p.f<TEOutputRecursivePictureDecay>();
    const double s = p.f<TEOutputRecursiveStarDecay>();
    // The decays follow curves rather than the stored percentage: a picture decay of 0.2 is
    // written as 0.04, and a star decay of 0.5 as 0.0625. The powers are worked out in double and
    // rounded once.
    r.mRecursivePictureDecay = static_cast<float>(d * d);
    r.mRecursiveStarDecay = static_cast<float>(s * s * s * s);
    r.mRecursiveBlur = p.f<TEOutputRecursiveBlur>();
    // The set hands the value out as a signed short; the cast restores the unsigned kind of its
    // row.
    r.mRecursivePeriod = static_cast<uint16_t>(p.s<TEOutputRecursivePeriod>());
    r.mRecursiveOnTime = p.f<TEOutputRecursiveOnTime>();
    r.mRecursiveLoopOn = p.b<TEOutputRecursiveLoopOn>();
    r.mRecursiveForceStrobeOn = p.b<TEOutputRecursiveForceStrobeOn>();
    // In a field that was interpolated, the reset trigger decides alone. Otherwise a reset needs
    // both the start of a keyframe and the reset option.
    if (mInterpolatedThisField)
        r.mRecursiveKeyframeReset = mRecursionResetTrigger;
    else
        r.mRecursiveKeyframeReset =
            mInterpAtKeyframeStart && p.b<TEOutputRecursiveKeyframeResetOn>();
    // A pending strobe trigger gives 2 for the build that spends it. Without one, only a stored
    // type of 1 gives 1, and the stored 0 and 2 both give 0.
    r.mRecursiveStrobeType =
        mRecursionStrobeTrigger ? 2 : (p.s<TEOutputRecursiveStrobeType>() == 1 ? 1 : 0);
    r.mRecursiveStrobeMode = p.s<TEOutputRecursiveStrobeMode>();
    r.mRecursiveShowPictureOn = p.b<TEOutputRecursiveShowPictureOn>();
    // Modes 1 and 2 take no matte mode and get 0. The test uses the mode in the record, so with
    // the first option off, where it is 0, the stored matte mode is written.
    r.mRecursiveMatteMode =
        r.mRecursiveMode == 1 || r.mRecursiveMode == 2 ? 0 : p.s<TEOutputRecursiveMatteMode>();
    r.mRecursiveMatteHue = p.f<TEOutputRecursiveMatteHue>();
    r.mRecursiveMatteHueSpeed = p.f<TEOutputRecursiveMatteHueSpeed>();
    r.mRecursiveMatteSaturation = p.f<TEOutputRecursiveMatteSaturation>();
    r.mRecursiveMatteBrightness = p.f<TEOutputRecursiveMatteBrightness>();
    r.mRecursiveWindDirection = p.f<TEOutputRecursiveWindDirection>();
    r.mRecursiveWindSpeed = p.f<TEOutputRecursiveWindSpeed>();
}

void CFrFeatureTEKeyerTransform::writeBorder(const RecordValues& p) {
    CTEFrills& r = mFrills;
    // The border depends on neither option: its values are written as stored, whether or not the
    // transform is enabled.
    r.mBorderMode = p.s<OutsideBorderMode>();
    r.mBorderWidthLeft = p.f<OutsideBorderWidthLeft>();
    r.mBorderWidthRight = p.f<OutsideBorderWidthRight>();
    r.mBorderWidthTop = p.f<OutsideBorderWidthTop>();
    r.mBorderWidthBottom = p.f<OutsideBorderWidthBottom>();
    r.mBorderSoftnessLeft = p.f<OutsideBorderSoftnessLeft>();
    r.mBorderSoftnessRight = p.f<OutsideBorderSoftnessRight>();
    r.mBorderSoftnessTop = p.f<OutsideBorderSoftnessTop>();
    r.mBorderSoftnessBottom = p.f<OutsideBorderSoftnessBottom>();
    r.mBorderHue = p.f<OutsideBorderColorHue>();
    r.mBorderSaturation = p.f<OutsideBorderColorSaturation>();
    r.mBorderBrightness = p.f<OutsideBorderColorBrightness>();
    r.mBorderOpacity = p.f<OutsideBorderOpacity>();
}

bool CFrFeatureTEKeyerTransform::frontChoiceMoved() {
    // Looks at just the shadow, splits and warp switches, so a move of any other value does not
    // count as a new choice of runs.
    return valuesMovedSinceLastLook(kFrontChoiceBits.w);
}

void CFrFeatureTEKeyerTransform::markRecordInputs() {
    // The lighting part of the record (the light-shading matte, the four
    // lights and their mattes, the corner pinning) has a mark of its own:
    // a moving transform leaves it standing.
    CParamChangeMark* mark = &mLightingMark;
    // A matte colour consists of three parameters, and each needs the mark itself, or a change of
    // that one alone would go unseen.
    auto matte = [mark](CFrFeatureMatteColor& m) {
        m.getHue().setChangeMark(mark);
        m.getSaturation().setChangeMark(mark);
        m.getBrightness().setChangeMark(mark);
    };
    // Each loaded value has its bit among the record mark's moved values
    // (its place in the load list), the two options one bit between them.
    mParams.setChangeMark(&recordMark(), [](unsigned short pid, int place) {
        // A negative place means the value is not loaded. TESkewY thus gets bit 1, TEOption1 gets
        // kOptionsMoved and TEPageRadius gets kUnloadedMoved. The light-shading intensity is also
        // not loaded, which is why writeValsToFrills() looks at that last bit for the lighting.
        if (place >= 0)
            return static_cast<uint8_t>(place);
        return pid == TEOption1 || pid == TEOption2 ? kOptionsMoved : kUnloadedMoved;
    });
    matte(*mpLightMatte);
    for (auto& l : mLights) {
        l->params().setChangeMark(mark);
        matte(l->highlight());
        matte(l->flare());
    }
    mpCornerPin->params().setChangeMark(mark);
}

CFrFeatureTEKeyerTransform::LightingInputs CFrFeatureTEKeyerTransform::lightingInputs() const {
    LightingInputs in;
    // These two belong to the transform's own set and carry the record mark, not the lighting
    // mark, so the lighting has to compare their values to notice a change.
    in.lighting = mOption2.b();
    in.intensity = std::bit_cast<uint32_t>(mLightIntensity.f());
    return in;
}

CFrFeatureTEKeyerTransform::RecordInputs CFrFeatureTEKeyerTransform::recordInputs() {
    // The owner's two parameters are asked again only after one moved
    // (the mark and the count taken before they are read).
    bool read = !mOwnerMarked || mOwnerMark.take();
    // Where the owner keeps a count, a changed count asks for a read just as the mark does. The
    // new count is noted before the values are read, so a change arriving during the read is
    // picked up next field.
    if (mOwnerCounted) {
        const uint32_t count = mOwnerCount.load(std::memory_order_acquire);
        read = read || count != mOwnerCountSeen;
        mOwnerCountSeen = count;
    }
    if (read) {
        // Without an interface the level counts as zero and the opacity as 0.
        mOwnerLevelIsZero = mpTEEnabledIF == nullptr || mpTEEnabledIF->levelAssignVal() == 0;
        mOwnerMaskOpacity =
            std::bit_cast<uint32_t>(mpTEEnabledIF ? mpTEEnabledIF->maskGenOpacity() : 0.0f);
    }
    RecordInputs in;
    in.levelAssignIsZero = mOwnerLevelIsZero;
    in.fieldDominance = fieldDominance();
    in.maskOpacity = mOwnerMaskOpacity;
    // The triggers are inputs like any other, so raising one has the record built even if no
    // parameter moved.
    in.strobe = mRecursionStrobeTrigger;
    in.reset = mRecursionResetTrigger;
    in.interpolated = mInterpolatedThisField;
    in.atKeyframeStart = mInterpAtKeyframeStart;
    return in;
}

bool CFrFeatureTEKeyerTransform::writeValsToFrills() {
    // The record stands while nothing it is built from moved: the mark is
    // taken before the values are read, so a store landing meanwhile
    // builds it again next field.
    const bool moved = takeRecordMark();
    // Both marks are taken before anything is decided. If this one were taken only when needed, it
    // could stay up and cause a second build later.
    const bool lightsMoved = mLightingMark.take();
    const RecordInputs inputs = recordInputs();
    // This covers everything but the lighting: a moved parameter, a changed input or a panel value
    // still pending.
    const bool rest = moved || inputs != mRecordInputs || panelValuesPending();
    // The lighting part also reads two of the transform's own parameters,
    // looked at only when a store may have moved them (their bits are the
    // options' and the unloaded values').
    const auto lightingMayMove = [&] {
        // While values are not being kept, the bits are not relied on and the inputs are compared
        // after every move.
        return !sKeepValues.load(std::memory_order_relaxed) ||
               recordMark().valueMoved(kOptionsMoved) || recordMark().valueMoved(kUnloadedMoved);
    };
    // Has to be worked out before takeMovedValues() below, since it looks at the same bits and
    // that call takes them. The first build always includes the lighting.
    const bool lights = lightsMoved || !mLightingBuilt ||
                        (moved && lightingMayMove() && lightingInputs() != mLightingInputs);
    // Nothing moved, so the record stays as it is. False, at the end, is the answer of a field
    // that built something.
    if (!rest && !lights)
        return walkInputsCounted();
    // Which values moved, taken after the mark and before they are read.
    uint64_t movedValues[2] = {0, 0};
    // Skipped when only the lighting is due; the bits then stay up for the next full build, and
    // the zeros passed on are not looked at.
    if (rest)
        takeMovedValues(movedValues);
    // What moved may be an option: the next field sets them again.
    if (moved && (!sKeepValues.load(std::memory_order_relaxed) ||
                  ((movedValues[kOptionsMoved / 64] >> (kOptionsMoved % 64)) & 1u) != 0))
        mOptionsRecheck = true;
    // A changed input other than the marked values is read by every part.
    buildRecord(rest, lights, movedValues, inputs != mRecordInputs);
    // What the build read: it spends the one-field recursion triggers, so
    // the next field builds once more and shows them spent.
    if (rest)
        mRecordInputs = inputs;
    return false;
}

void CFrFeatureTEKeyerTransform::buildRecord(bool rest, bool lights,
                                             const uint64_t (&movedValues)[2], bool inputsMoved) {
    const auto writeLights = [&] {
        // The inputs are noted and then used for the write, so the record matches what the next
        // field compares against.
        mLightingInputs = lightingInputs();
        mLightingBuilt = true;
        writeLighting(mLightingInputs.lighting);
    };
    // A build for the lighting alone leaves the loaded values, the other parts and the recursion
    // triggers untouched.
    if (!rest) {
        if (lights)
            writeLights();
        return;
    }
    // False for the first full build and whenever keeping is switched off; then everything is
    // loaded and written afresh.
    const bool kept = mValuesKept && sKeepValues.load(std::memory_order_relaxed);
    // The first option stands while the options' bit did not move: the
    // option's own parameter is a page of its own to read.
    const bool te = kept && ((movedValues[kOptionsMoved / 64] >> (kOptionsMoved % 64)) & 1u) == 0
                        ? mBuiltTE
                        : mOption1.b();
    // With kept values only the moved ones are read again, the rest standing from the last build.
    if (kept)
        mKeptValues.reload(mParams, movedValues);
    else
        mKeptValues.load(mParams);
    mValuesKept = true;
    // A part none of whose values moved, with the same inputs and option,
    // still holds what it would write: each write of an unmoved part is a
    // line of the record fetched for nothing.
    const bool all = !kept || inputsMoved || te != mBuiltTE;
    // Updated only after the comparison above, which needs the option as the last build saw it.
    mBuiltTE = te;
    const auto moved = [&](const PartBits& bits) { return all || bits.meets(movedValues); };
    // Nothing in the build stores into the set's values.
    const RecordValues p(mKeptValues);
    if (moved(kGeometryBits))
        writeGeometry(p, te);
    if (moved(kWarpsBits))
        writeWarps(p);
    if (moved(kSplitsBits))
        writeSplits(p, te);
    if (moved(kDefocusBits))
        writeDefocus(p, te);
    // Not guarded by moved(): the work buffer is dealt with in every full build, and it is given
    // the moved bits itself. With the first option off it gets its constant values instead.
    if (te)
        writeValsToTransInfo(movedValues);
    else
        writeConstToTransInfo();
    if (lights)
        writeLights();
    // With the inputs standing the triggers are those the last build wrote.
    if (moved(kRecursionBits))
        writeRecursion(p, te);
    // Every build spends the one-field triggers.
    mRecursionStrobeTrigger = false;
    // The reset trigger is not cleared itself, but writeRecursion() reads it only while this flag
    // is true. From the next build on, a reset depends on the keyframe start and its option.
    mInterpolatedThisField = false;
    if (moved(kBorderBits))
        writeBorder(p);
}

void CFrFeatureTEKeyerTransform::TransferLightData(CTELighting* entry,
                                                   const CFrFeatureTELight* light) {
    const CTEParamSet& p = light->params();
    using L = CFrFeatureTELight;
    // When the lighting is off, writeLighting() has already stored 0 into the parameter copied
    // here, so the record shows the light as off. Position, colour and the other fields are copied
    // in either case.
    entry->mType = p.s(L::kPIDType);
    entry->mPosX = p.f(L::kPIDPosX);
    entry->mPosY = p.f(L::kPIDPosY);
    entry->mPosZ = p.f(L::kPIDPosZ);
    entry->mRotX = p.f(L::kPIDRotX);
    entry->mRotY = p.f(L::kPIDRotY);
    entry->mRotZ = p.f(L::kPIDRotZ);
    entry->mSpecIntensity = p.f(L::kPIDSpecIntensity);
    entry->mSpecGloss = p.f(L::kPIDSpecGloss);
    entry->mHighlightHue = light->highlight().hcMatteColorHueVal();
    entry->mHighlightSat = light->highlight().hcMatteColorSaturationVal();
    entry->mHighlightBright = light->highlight().hcMatteColorBrightnessVal();
    entry->mFlareHue = light->flare().hcMatteColorHueVal();
    entry->mFlareSat = light->flare().hcMatteColorSaturationVal();
    entry->mFlareBright = light->flare().hcMatteColorBrightnessVal();
    entry->mFlareIntensity = p.f(L::kPIDFlareIntensity);
    entry->mFlareSoftness = p.f(L::kPIDFlareSoftness);
    entry->mFlareGlare = p.f(L::kPIDFlareGlare);
    entry->mSeparateSpotHalo = p.b(L::kPIDSeperateSpotHalo);
}

void CFrFeatureTEKeyerTransform::TransferCornerPinData(CTECornerPinning* entry,
                                                       const CFrFeatureTECornerPinning* pin) {
    const CTEParamSet& p = pin->params();
    using C = CFrFeatureTECornerPinning;
    // The corners and the see-through pair are copied even while the flag is off, so a reader of
    // the record has to look at mOn first.
    entry->mOn = p.b(C::kPIDOn);
    entry->mTLX = p.f(C::kPIDTLX);
    entry->mTLY = p.f(C::kPIDTLY);
    entry->mTRX = p.f(C::kPIDTRX);
    entry->mTRY = p.f(C::kPIDTRY);
    entry->mBLX = p.f(C::kPIDBLX);
    entry->mBLY = p.f(C::kPIDBLY);
    entry->mBRX = p.f(C::kPIDBRX);
    entry->mBRY = p.f(C::kPIDBRY);
    entry->mSeeThroughOn = p.b(C::kPIDSeeThroughModeOn);
    entry->mSeeThroughOpacity = p.f(C::kPIDSeeThroughModeOpacity);
}
