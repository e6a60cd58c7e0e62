// The keyer transform in E-MEM: the seven register operations over its
// families, its register-file section and its copy/swap forms. Each walk
// starts with the base transform; every family's path group comes before
// its parameters except the recursion and border groups, which follow
// theirs, so those parameters see their group's hold from before the call.
#include <cmath>

#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

using namespace tekt;

namespace {

// Families, each ended by 0.
constexpr unsigned short kSkew[] = {TESkewX, TESkewY, 0};
// The four reverse flags also stand in kTransformsOnly and the other two in kGlobalAndRaster.
// clearWorkBuffer walks those two lists instead of this one, so a flag added here must also go
// into one of them or it will not be cleared.
constexpr unsigned short kRaster[] = {TEGlobalAssignOn,
                                      TEFrontHorizRevOn,
                                      TEFrontVertRevOn,
                                      TEBackHorizRevOn,
                                      TEBackVertRevOn,
                                      TEFullRasterOn,
                                      0};
// The ending 0 is what stops eachPid, which gets a bare pointer and no length. A family without it
// would be read past its end, and a parameter whose id is 0 could not be listed.
constexpr unsigned short kCrop[] = {TECropOn,
                                    TECropLeftPos,
                                    TECropRightPos,
                                    TECropTopPos,
                                    TECropBottomPos,
                                    TECropLeftSoftness,
                                    TECropRightSoftness,
                                    TECropTopSoftness,
                                    TECropBottomSoftness,
                                    0};
// Walked in the front run of the interpolation, together with the path group of kind 5 that is
// added before it.
constexpr unsigned short kMotion[] = {TELumInterpolationMode, TELumMotionThreshold,
                                      TEKeyInterpolationMode, TEKeyMotionThreshold, 0};
// A family of one, kept apart from the raster flags so that the walks can name it. Clearing
// reaches it through kTransformsOnly, not through this list.
constexpr unsigned short kEasyCube[] = {TEEasyCubeOn, 0};
constexpr unsigned short kBlur[] = {TEBlurOn, TEVideoBlur, 0};
constexpr unsigned short kFreeze[] = {TEFreezeState,
                                      TEFreezeSelection,
                                      TEFreezeDisplay,
                                      TEStrobeOn,
                                      TEStrobeFreezeOnPercent,
                                      TEStrobeCycleTime,
                                      0};
// TEWarpMode decides which of the five warp runs follows an effect, so it is interpolated in the
// front run, ahead of the page, modulation, ripple, slits and sphere values.
constexpr unsigned short kWarpSelector[] = {TEWarpMode, 0};
// The order here is the walking order and differs from the stored order: TEPageRollMode leads this
// list, but in kFileFirst it comes after the splits.
constexpr unsigned short kPage[] = {TEPageRollMode,       TEPageRadius,        TEPageAngle,
                                    TEPageOffset,         TEPageDirection,     TEPageBackHue,
                                    TEPageBackSat,        TEPageBackBright,    TEPageSplitAxisHor,
                                    TEPageSplitAxisVert,  TEPageSplitAxisPosH, TEPageSplitAxisPosV,
                                    TEPageTurnShowSlides, TEPageBackisMatte,   0};
constexpr unsigned short kModulation[] = {TEModHorMode,
                                          TEModSizeCenterX,
                                          TEModSizeCenterY,
                                          TEModAngle,
                                          TEModHorAmp,
                                          TEModHorFreq,
                                          TEModHorPhaseLocked,
                                          TEModHorPhase,
                                          TEModHorPhaseSpeed,
                                          TEModHorPattern,
                                          TEModHorPatternPlusOnly,
                                          TEModHorCycleLimitEnable,
                                          TEModHorCycleCount,
                                          TEModVertMode,
                                          TEModVertModeFollowHor,
                                          TEModVertAmp,
                                          TEModVertFreq,
                                          TEModVertPhaseLocked,
                                          TEModVertPhase,
                                          TEModVertPhaseSpeed,
                                          TEModVertPattern,
                                          TEModVertPatternPlusOnly,
                                          TEModVertCycleLimitEnable,
                                          TEModVertCycleCount,
                                          0};
constexpr unsigned short kRipple[] = {TERippleModAmp,          TERippleModFreq,
                                      TERippleModPhaseLocked,  TERippleModPhase,
                                      TERippleModPhaseSpeed,   TERipplePosHor,
                                      TERipplePosVert,         TERipplePosAngle,
                                      TERipplePosAspect,       TERipplePattern,
                                      TERipplePatternPlusOnly, TERippleCycleLimitEnable,
                                      TERippleCycleCount,      0};
// Has fourteen parameters, and all of them are also in kFileFirst. A new one must be added in both
// places: here to be walked by the register operations, there to be saved and loaded.
constexpr unsigned short kSlits[] = {
    TESlitsModAmp,           TESlitsModFreq,      TESlitsModHor,
    TESlitsModPhaseLocked,   TESlitsModPhase,     TESlitsModPhaseSpeed,
    TESlitsPosOffset,        TESlitsPosSlitAngle, TESlitsNumOfSlits,
    TESlitsWidthRandomness,  TESlitsPattern,      TESlitsPatternPlusOnly,
    TESlitsCycleLimitEnable, TESlitsCycleCount,   0};
constexpr unsigned short kSphere[] = {TESphereHorWrap,
                                      TESphereVertWrap,
                                      TESphereSize,
                                      TESphereAspect,
                                      TESpherePositionHor,
                                      TESpherePositionVert,
                                      0};
// TESplitsMode must stay first. buildInterpRuns puts it in the front run and takes the rest as
// kSplits + 1, so another leading entry would be skipped there and the mode would be added twice.
constexpr unsigned short kSplits[] = {TESplitsMode,
                                      TESplitsDoubleImage,
                                      TESplitsAllSeparation,
                                      TESplitsHorSeparation,
                                      TESplitsVertSeparation,
                                      TESplitsLeftSeparation,
                                      TESplitsRightSeparation,
                                      TESplitsTopSeparation,
                                      TESplitsBottomSeparation,
                                      TESplitsHorAxis,
                                      TESplitsVerAxis,
                                      TESplitsMirrorLeft,
                                      TESplitsMirrorRight,
                                      TESplitsMirrorTop,
                                      TESplitsMirrorBottom,
                                      0};
// Interpolated in the lighting run behind the path group of kind 16, so it follows an effect
// whatever warp, shadow or splits are chosen.
constexpr unsigned short kDefocus[] = {
    TEDefocusVideoMode,  TEDefocusVideoAmount,    TEDefocusVideoAspect,
    TEDefocusKeyMode,    TEDefocusKeyAmount,      TEDefocusKeyAspect,
    TEDefocusNAMSelect,  TEDefocusNAMMatteEnable, TEDefocusNAMHue,
    TEDefocusNAMSat,     TEDefocusNAMBright,      TEDefocusNAMRatio,
    TEDefocusMaskEnable, TEDefocusMaskInvert,     0};
// Interpolated in the back run behind the path group of kind 15. Its hue, saturation and
// brightness are also what a glow matte copy reads and writes.
constexpr unsigned short kGlow[] = {TEGlowMode,    TEGlowWidth,  TEGlowSoftness,
                                    TEGlowOpacity, TEGlowAspect, TEGlowHue,
                                    TEGlowSat,     TEGlowBright, 0};
// TEShadowOn must stay first, because buildInterpRuns adds it to the front run and hands the
// shadow run kShadow + 1. The flag has to be known before it is decided whether the other eighteen
// values are walked.
constexpr unsigned short kShadow[] = {TEShadowOn,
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
                                      0};
// Serves both as a walked family and as a stored list. The walks stop at the 0, while the
// streaming code passes the size less one, so the order here is also the order of these values in
// a saved register.
constexpr unsigned short kRecursion[] = {TEOutputRecursiveMode,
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
                                         0};
// Like the recursion list, it doubles as stored order. Moving an entry changes the layout of a
// saved register as well as the walk.
constexpr unsigned short kBorder[] = {OutsideBorderMode,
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
                                      0};
// What mode 8 (transforms only) clears of the parameters.
constexpr unsigned short kTransformsOnly[] = {
    TESkewX,          TESkewY,         TEFrontHorizRevOn, TEFrontVertRevOn,
    TEBackHorizRevOn, TEBackVertRevOn, TEEasyCubeOn,      0};
// The remainder of kRaster after kTransformsOnly. Together the two lists cover the skew, raster
// and easy cube families once, so a full clear touches none of them twice.
constexpr unsigned short kGlobalAndRaster[] = {TEGlobalAssignOn, TEFullRasterOn, 0};

// The register-file order: 159 parameters before the lighting, 32 after.
constexpr unsigned short kFileFirst[] = {TESkewX,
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
                                         TEPageRadius,
                                         TEPageAngle,
                                         TEPageOffset,
                                         TEPageDirection,
                                         TEPageBackHue,
                                         TEPageBackSat,
                                         TEPageBackBright,
                                         TEPageSplitAxisHor,
                                         TEPageSplitAxisVert,
                                         TEPageSplitAxisPosH,
                                         TEPageSplitAxisPosV,
                                         TEPageTurnShowSlides,
                                         TEModAngle,
                                         TEModHorAmp,
                                         TEModHorFreq,
                                         TEModHorPhaseLocked,
                                         TEModHorPhase,
                                         TEModHorPhaseSpeed,
                                         TEModHorPattern,
                                         TEModHorPatternPlusOnly,
                                         TEModVertAmp,
                                         TEModVertFreq,
                                         TEModVertPhaseLocked,
                                         TEModVertPhase,
                                         TEModVertPhaseSpeed,
                                         TEModVertPattern,
                                         TEModVertPatternPlusOnly,
                                         TERippleModAmp,
                                         TERippleModFreq,
                                         TERippleModPhaseLocked,
                                         TERippleModPhase,
                                         TERippleModPhaseSpeed,
                                         TERipplePosHor,
                                         TERipplePosVert,
                                         TERipplePosAngle,
                                         TERipplePosAspect,
                                         TERipplePattern,
                                         TERipplePatternPlusOnly,
                                         TESlitsModAmp,
                                         TESlitsModFreq,
                                         TESlitsModHor,
                                         TESlitsModPhaseLocked,
                                         TESlitsModPhase,
                                         TESlitsModPhaseSpeed,
                                         TESlitsPosOffset,
                                         TESlitsPosSlitAngle,
                                         TESlitsNumOfSlits,
                                         TESlitsWidthRandomness,
                                         TESlitsPattern,
                                         TESlitsPatternPlusOnly,
                                         TESphereHorWrap,
                                         TESphereVertWrap,
                                         TESphereSize,
                                         TESphereAspect,
                                         TESpherePositionHor,
                                         TESpherePositionVert,
                                         TESplitsMode,
                                         TESplitsDoubleImage,
                                         TESplitsAllSeparation,
                                         TESplitsHorSeparation,
                                         TESplitsVertSeparation,
                                         TESplitsLeftSeparation,
                                         TESplitsRightSeparation,
                                         TESplitsTopSeparation,
                                         TESplitsBottomSeparation,
                                         TESplitsHorAxis,
                                         TESplitsVerAxis,
                                         TESplitsMirrorLeft,
                                         TESplitsMirrorRight,
                                         TESplitsMirrorTop,
                                         TESplitsMirrorBottom,
                                         TEPageRollMode,
                                         TEPageBackisMatte,
                                         TEModHorMode,
                                         TEModSizeCenterX,
                                         TEModSizeCenterY,
                                         TEModHorCycleLimitEnable,
                                         TEModHorCycleCount,
                                         TEModVertMode,
                                         TEModVertModeFollowHor,
                                         TEModVertCycleLimitEnable,
                                         TEModVertCycleCount,
                                         TERippleCycleLimitEnable,
                                         TERippleCycleCount,
                                         TESlitsCycleLimitEnable,
                                         TESlitsCycleCount,
                                         TEShadowSoftness,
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
                                         TEDefocusKeyMode,
                                         TEDefocusKeyAmount,
                                         TEDefocusKeyAspect,
                                         TEDefocusNAMSelect,
                                         TEDefocusNAMMatteEnable,
                                         TEDefocusNAMHue,
                                         TEDefocusNAMSat,
                                         TEDefocusNAMBright,
                                         TEDefocusNAMRatio,
                                         TEDefocusMaskEnable,
                                         TEDefocusMaskInvert,
                                         TELightShadIntensity};
// This list has no ending 0, so it must not be given to eachPid; its users pass the size. The
// count equals the sum of the families walked before the recursion plus TELightShadIntensity, so a
// parameter added to a family and here needs this number raised too.
static_assert(std::size(kFileFirst) == 159);
// The file ends with the recursion and the border families (32 in all).
static_assert(std::size(kRecursion) - 1 + std::size(kBorder) - 1 == 32);

// Copy/swap tags of the first ten groups, by kind.
struct GroupTag {
    // Index into mGroups, not a position in this table: the kinds jump from 9 to 15.
    int kind;
    const char* tag;
};
// The row order is the stored order of the groups, in the plain register form and in copy/swap
// alike. The group of kind 19 is left out because it is streamed last, after the border
// parameters, and without a tag.
constexpr GroupTag kGroupTags[] = {{3, "TESkewPathType"},
                                   {4, "TECropPathType"},
                                   {5, "TEMotionDetectionPathType"},
                                   {6, "TEShadowPathType"},
                                   {7, "TEBlurDepthPathType"},
                                   {8, "TEKurlWarpPathType"},
                                   {9, "TESplitsMirrorPathType"},
                                   {15, "TEGlowPathType"},
                                   {16, "TEDefocusPathType"},
                                   {17, "TEOutputRecursivePathType"}};
// Indexed by light number beside mLights, so it needs at least kNumLights entries.
constexpr const char* kLightTags[] = {"Light1", "Light2", "Light3", "Light4"};

// Matte types sit in the upper four bits of the low byte of the copy/swap kind and are compared
// after masking with 0xF0. Kind 0x11, for example, gives 0x10, the shadow.
constexpr unsigned short kMatteShadow = 0x10;
constexpr unsigned short kMatteGlow = 0x20;
// Gather is the save side of a matte copy and apply the load side. The save and load functions
// each act on one of them and return at once on the other.
constexpr uint16_t kOpMatteGather = kMatteCopySwapSave;
constexpr uint16_t kOpMatteApply = kMatteCopySwapLoad;

// Lists the modes this transform answers to. Modes such as 3, 4, 6 and 7 yield false, and
// clearWorkBuffer then leaves even the base transform alone.
bool clearsAnything(eClearWorkBuffer mode) {
    const int m = static_cast<int>(mode);
    return m == 0 || m == 1 || m == 2 || m == 5 || m == 8 || m == 9;
}

}  // namespace

// True for either half of a matte copy, where the shadow's or glow's colours and path are
// exchanged in place of the whole transform.
bool CFrFeatureTEKeyerTransform::isMatteRequest(const CopySwapInfo& info) {
    return info.getOpAction() == kOpMatteGather || info.getOpAction() == kOpMatteApply;
}

// Calls f for the parameters of one family in list order, up to the ending 0. An id for which
// mParams.ops gives null is passed over, so a family may name parameters that this set does not
// hold.
template <class F>
void CFrFeatureTEKeyerTransform::eachPid(const unsigned short* family, F&& f) {
    for (; *family != 0; ++family)
        if (CEMemRegOpsIF* ops = mParams.ops(*family))
            f(*ops);
}

// Runs the families in the order given. That order matters to callers such as buildInterpRuns,
// where it becomes the order inside a run.
template <class F>
void CFrFeatureTEKeyerTransform::walk(std::initializer_list<const unsigned short*> families,
                                      F&& f) {
    for (const unsigned short* family : families)
        eachPid(family, f);
}

// The lighting family: intensity, own matte, the four lights, the pinning.
#define TE_LIGHTING(call)                                       \
    do {                                                        \
        eachPid(kLightShad, [&](CEMemRegOpsIF& o) { o.call; }); \
        static_cast<CEMemRegOpsIF&>(*mpLightMatte).call;        \
        for (auto& l : mLights)                                 \
            static_cast<CEMemRegOpsIF&>(*l).call;               \
        static_cast<CEMemRegOpsIF&>(*mpCornerPin).call;         \
    } while (false)

namespace {
// The lighting macro above names this list before it is declared. That works because a macro's
// names are looked up where it is expanded, and the first expansion comes after this line.
constexpr unsigned short kLightShad[] = {TELightShadIntensity, 0};
}  // namespace

// Recall has an order of its own: glow and shadow are held back until the other families are done,
// and each then follows directly on its own group. The shared transfer order visits those two
// groups early with the rest, so recall cannot use that macro.
void CFrFeatureTEKeyerTransform::recallRegister(const CKfCellID& cell) {
    CFrFeatureTETransform::recallRegister(cell);
    const auto op = [&](CEMemRegOpsIF& o) { o.recallRegister(cell); };
    // Groups 15, 6, 17 and 19 are missing here on purpose; they are recalled further down beside
    // the glow, shadow, recursion and border parameters.
    for (int g : {3, 4, 5, 7, 8, 9, 16})
        op(*mGroups[g]);
    walk({kSkew, kRaster, kCrop, kMotion, kEasyCube, kBlur, kFreeze, kWarpSelector, kPage,
          kModulation, kRipple, kSlits, kSphere, kSplits, kDefocus},
         op);
    // Group 15 belongs to the glow and group 6 to the shadow. Each goes just before its family so
    // that the colours and sizes are recalled with the path group already in place.
    op(*mGroups[15]);
    eachPid(kGlow, op);
    op(*mGroups[6]);
    eachPid(kShadow, op);
    TE_LIGHTING(recallRegister(cell));
    eachPid(kRecursion, op);
    op(*mGroups[17]);
    eachPid(kBorder, op);
    op(*mGroups[19]);
}

// Transfer, undo and undo of the work buffer share one order.
#define TE_XFER_ORDER(call)                                                                      \
    do {                                                                                         \
        const auto op = [&](CEMemRegOpsIF& o) { o.call; };                                       \
        for (int g : {3, 4, 5, 6, 7, 8, 9, 15, 16})                                              \
            op(*mGroups[g]);                                                                     \
        walk({kSkew, kRaster, kCrop, kMotion, kEasyCube, kShadow, kBlur, kFreeze, kWarpSelector, \
              kPage, kModulation, kRipple, kSlits, kSphere, kSplits, kGlow, kDefocus},           \
             op);                                                                                \
        TE_LIGHTING(call);                                                                       \
        eachPid(kRecursion, op);                                                                 \
        op(*mGroups[17]);                                                                        \
        eachPid(kBorder, op);                                                                    \
        op(*mGroups[19]);                                                                        \
    } while (false)

// The macro argument is pasted in as a member call on each object, so from and to are the
// parameters of this function. The base transform is moved first, outside the macro.
void CFrFeatureTEKeyerTransform::xferRegister(const CEMemRegisterID& from,
                                              const CEMemRegisterID& to) {
    CFrFeatureTETransform::xferRegister(from, to);
    TE_XFER_ORDER(xferRegister(from, to));
}

// Walks the same sequence as xferRegister. A group or family added to the shared macro is
// therefore picked up by transfer and both undo forms at once, but recall, learn and clear have to
// be extended by hand.
void CFrFeatureTEKeyerTransform::undoRegister(const CKfCellID& cell) {
    CFrFeatureTETransform::undoRegister(cell);
    TE_XFER_ORDER(undoRegister(cell));
}

// Takes no cell, unlike undoRegister; the same walk is made with a call that has no argument.
void CFrFeatureTEKeyerTransform::undoCWB() {
    CFrFeatureTETransform::undoCWB();
    TE_XFER_ORDER(undoCWB());
}

// Learns everything through one sub-operation object, handed by reference from object to object.
// The shadow is walked after the glow here, whereas the transfer order has it before the blur.
void CFrFeatureTEKeyerTransform::learnRegister(CKfLearnSubOp& learn) {
    CFrFeatureTETransform::learnRegister(learn);
    const auto op = [&](CEMemRegOpsIF& o) { o.learnRegister(learn); };
    for (int g : {3, 4, 5, 6, 7, 8, 9, 15, 16})
        op(*mGroups[g]);
    walk({kSkew, kRaster, kCrop, kMotion, kEasyCube, kBlur, kFreeze, kWarpSelector, kPage,
          kModulation, kRipple, kSlits, kSphere, kSplits, kGlow, kShadow, kDefocus},
         op);
    TE_LIGHTING(learnRegister(learn));
    eachPid(kRecursion, op);
    op(*mGroups[17]);
    // The recursion mode the effects record carries now.
    const short mode = mParams.b(TEOption1) ? mParams.s(TEOutputRecursiveMode) : 0;
    // Learning a keyframe fires the recursion strobe when three things hold: the operation is a
    // plain learn, the recursion mode is not 0, and the strobe type is 2. With TEOption1 off the
    // mode counts as 0, so nothing fires whatever the parameter says.
    if (learn.getOp() == CKfLearnSubOp::kSubOpLearn && mode != 0 &&
        mParams.s(TEOutputRecursiveStrobeType) == 2) {
        // The old bits must be taken before the flag is set, since noteTriggers is given them as
        // the state to compare from. updateRecursionTriggers brackets its change in the same way.
        const unsigned before = triggerBits();
        mRecursionStrobeTrigger = true;
        noteTriggers(before);
    }
    eachPid(kBorder, op);
    op(*mGroups[19]);
}

// Clears in two stages. The path groups and the kTransformsOnly parameters go in every accepted
// mode; the other families, the lighting, the recursion and the border follow unless the mode is
// transforms only.
void CFrFeatureTEKeyerTransform::clearWorkBuffer(eClearWorkBuffer mode) {
    // Has to stand before the base call, or a mode that means nothing here would still clear the
    // base transform.
    if (!clearsAnything(mode))
        return;
    CFrFeatureTETransform::clearWorkBuffer(mode);
    const auto op = [&](CEMemRegOpsIF& o) { o.clearWorkBuffer(mode); };
    for (int g : {3, 4, 5, 6, 7, 8, 9, 15, 16})
        op(*mGroups[g]);
    // These come ahead of the early return, so the second walk leaves out skew, the reverse flags
    // and easy cube and starts with kGlobalAndRaster.
    eachPid(kTransformsOnly, op);
    if (mode == kClearWBTransformEngineTransformsOnly)
        return;
    walk({kGlobalAndRaster, kCrop, kMotion, kShadow, kBlur, kFreeze, kWarpSelector, kPage,
          kModulation, kRipple, kSlits, kSphere, kSplits, kGlow, kDefocus},
         op);
    TE_LIGHTING(clearWorkBuffer(mode));
    eachPid(kRecursion, op);
    op(*mGroups[17]);
    eachPid(kBorder, op);
    op(*mGroups[19]);
}

// Sorts the parameters and groups into runs that interpolate() can take or skip as a whole, and
// pins the values that decide between them. It must have been called before interpolate(), because
// the choosing functions read through these pins. The order of adding is the order within a run.
void CFrFeatureTEKeyerTransform::buildInterpRuns() {
    const auto add = [this](InterpRun run, std::initializer_list<const unsigned short*> families) {
        walk(families, [&](CEMemRegOpsIF& o) { runOf(run).add(o); });
    };
    // Takes the kind, the same index into mGroups that the register operations use.
    const auto group = [this](InterpRun run, int g) { runOf(run).add(*mGroups[g]); };
    // Each group before its members (the recursion's and border's after
    // theirs): the front run ends with the flags choosing the shadow, the
    // warp and the splits; the lighting run with the lights' types and the
    // pinning's flag.
    for (int g : {3, 4, 5, 7, 8, 9})
        group(kRunFront, g);
    add(kRunFront, {kSkew, kRaster, kCrop, kMotion, kEasyCube, kBlur, kFreeze, kWarpSelector});
    // Added one by one, because the rest of their families belongs to runs that may be skipped. If
    // the mode or the flag were in such a run, a feature that is off could not be turned on by the
    // effect. Both must be held by the parameter set, since the pointer is used without a test.
    runOf(kRunFront).add(*mParams.ops(TESplitsMode));
    runOf(kRunFront).add(*mParams.ops(TEShadowOn));
    // Pins give chooseFront direct access to the three choosing values, with no lookup by id in
    // each field.
    mShadowOn = mParams.pin(TEShadowOn);
    mWarpMode = mParams.pin(TEWarpMode);
    mSplitsMode = mParams.pin(TESplitsMode);
    // The shadow's path group shares the run with its parameters, so with the shadow off neither
    // of them is walked.
    group(kRunShadow, 6);
    // Skips TEShadowOn, which the front run already holds.
    add(kRunShadow, {kShadow + 1});
    // The five warp runs are picked by adding the warp mode to kRunPage, so their enumerators must
    // stay consecutive and in the order of the mode's values.
    add(kRunPage, {kPage});
    add(kRunModulation, {kModulation});
    add(kRunRipple, {kRipple});
    add(kRunSlits, {kSlits});
    add(kRunSphere, {kSphere});
    // Skips TESplitsMode, which the front run already holds.
    add(kRunSplits, {kSplits + 1});
    group(kRunLighting, 16);
    add(kRunLighting, {kDefocus, kLightShad});
    runOf(kRunLighting).add(*mpLightMatte);
    // Puts just the type of each light into the run. The remaining values of a light are walked by
    // interpolateAfterType, and only when the type read here says that the light is on.
    for (int i = 0; i < kNumLights; ++i) {
        runOf(kRunLighting).add(mLights[i]->typeOps());
        mLightTypes[i] = mLights[i]->params().pin(CFrFeatureTELight::kPIDType);
    }
    // Same pattern as the lights: the flag is in the run, and the rest of the pinning waits for
    // interpolateAfterOn.
    runOf(kRunLighting).add(mpCornerPin->onOps());
    mPinOn = mpCornerPin->params().pin(CFrFeatureTECornerPinning::kPIDOn);
    // The back run is walked in every field. The recursion values lie in it, which is why the
    // triggers are worked out after this run and not earlier.
    add(kRunBack, {kRecursion});
    group(kRunBack, 17);
    group(kRunBack, 15);
    add(kRunBack, {kGlow, kBorder});
    group(kRunBack, 19);
}

// A run that stored nothing this field (a kept walk: every value in it
// bound to its count of outside stores) leaves its values where the last
// read found them. The front's choosing values also stand while none of
// their bits among the record mark's moved values was set, however much
// the rest of the run moves.
void CFrFeatureTEKeyerTransform::chooseFront() {
    FrontChoice& c = mFrontChoice;
    // Evaluated ahead of the test, so the call is made in every field, including those where the
    // first half of the test would already have settled the matter.
    const bool moved = frontChoiceMoved();
    // The old choice stands if it was read before, keepsChoices() agrees, and either the run
    // stored nothing or none of the choosing values moved. Example: the run stored 12 values, all
    // of them crop and skew, so moved is false and the three reads are spared. On the first call
    // known is false and they are read.
    if (c.known && (runOf(kRunFront).lastFieldWork() == 0 || !moved) && keepsChoices())
        return;
    c.known = true;
    c.shadowOn = mShadowOn.b();
    c.splitsOn = mSplitsMode.b();
    c.warp = mWarpMode.s();
}

// Depends on the lighting run alone and has no test for which values moved. One stored defocus
// value is enough to have the light types and the pinning flag read again.
void CFrFeatureTEKeyerTransform::chooseLighting() {
    LightingChoice& c = mLightingChoice;
    if (c.known && runOf(kRunLighting).lastFieldWork() == 0 && keepsChoices())
        return;
    c.known = true;
    // A light of type 0 is off; any other type turns it on.
    for (int i = 0; i < kNumLights; ++i)
        c.lightOn[i] = mLightTypes[i].s() != 0;
    c.pinOn = mPinOn.b();
}

// Walks one field. The front run stores the choosing values, chooseFront reads them, and the
// shadow, the selected warp and the splits follow as chosen. Lighting repeats the pattern for the
// lights and the pinning, then the back run and the triggers close the field. Each choice must
// come after the run that stores its values, or it would act on the previous field.
void CFrFeatureTEKeyerTransform::interpolate(CInterpParams& p) {
    // The runs and what the choices read are cold by the next field: asked
    // for together here, the later ones arrive while the front run walks.
    for (InterpRun r : {kRunFront, kRunLighting, kRunBack})
        runOf(r).prefetchKeptLine();
    prefetchLookLines();
    __builtin_prefetch(&mFrontChoice);
    const auto run = [&](InterpRun r) { runOf(r).interpolate(p); };
    run(kRunFront);
    chooseFront();
    const FrontChoice& front = mFrontChoice;
    // A shadow that is off keeps its values through an effect; only the
    // selected warp follows it, and the splits while they are on.
    if (front.shadowOn)
        run(kRunShadow);
    // Mode 1 gives kRunPage, mode 3 gives kRunPage + 2 and mode 5 gives kRunPage + 4. Mode 0 and
    // values above 5 walk no warp run; the range test also keeps the cast from reaching runs
    // outside the five.
    if (front.warp >= 1 && front.warp <= 5)
        run(static_cast<InterpRun>(kRunPage + front.warp - 1));
    if (front.splitsOn)
        run(kRunSplits);
    run(kRunLighting);
    chooseLighting();
    const LightingChoice& lighting = mLightingChoice;
    // A loop of its own, so that the lines of the later lights are already being fetched while the
    // second loop works on the first light.
    for (int i = 0; i < kNumLights; ++i)
        if (lighting.lightOn[i])
            mLights[i]->prefetchFieldLines();
    for (int i = 0; i < kNumLights; ++i)
        if (lighting.lightOn[i])
            mLights[i]->interpolateAfterType(p);
    // The flag comes from the lighting run just walked, so a pinning switched on by this field's
    // values is interpolated in the same field.
    if (lighting.pinOn)
        mpCornerPin->interpolateAfterOn(p);
    run(kRunBack);
    // Needs the strobe type and the keyframe reset flag of this field, which the back run has just
    // stored.
    updateRecursionTriggers(p);
}

// Adds up the work counts of the base run and of this transform's own runs. chooseFront and
// chooseLighting use the same count, where 0 means that a run stored nothing.
size_t CFrFeatureTEKeyerTransform::interpolatedLastField() const {
    size_t n = interpRun().lastFieldWork();
    for (const CEMemInterpRun& r : mInterpRuns)
        n += r.lastFieldWork();
    return n;
}

#undef TE_XFER_ORDER
#undef TE_LIGHTING

// Notes the trigger bits around the update. The work is split in two so that the old bits are
// taken before the update resets both flags.
void CFrFeatureTEKeyerTransform::updateRecursionTriggers(const CInterpParams& p) {
    const unsigned before = triggerBits();
    updateRecursionTriggerBits(p);
    noteTriggers(before);
}

// Works out the recursion triggers of one field from the keyframe in p. Moving to another keyframe
// can fire the strobe and the reset; standing at the start of the same keyframe can fire the reset
// alone.
void CFrFeatureTEKeyerTransform::updateRecursionTriggerBits(const CInterpParams& p) {
    mInterpolatedThisField = true;
    // An exact comparison with zero: a fraction of 0.001 already counts as being past the start.
    mInterpAtKeyframeStart = p.mFraction == 0.0f;
    // Both flags are cleared first, so a trigger lasts for one field unless its condition holds
    // again in the next. This also drops a strobe that learnRegister set since the last field.
    mRecursionStrobeTrigger = false;
    mRecursionResetTrigger = false;
    const CKfCellID& cell = p.mCurrentKf;
    // Example with strobe type 2 and reset on: going from keyframe 2 to 3 sets both flags. In the
    // next field, still in keyframe 3 at fraction 0.5, both are false. Register and keyframe
    // number are both compared, so keyframe 3 of another register counts as a change.
    if (cell.getRegister() != mLastRecursionKfCell.getRegister() ||
        cell.getKfNumber() != mLastRecursionKfCell.getKfNumber()) {
        mRecursionStrobeTrigger = mParams.s(TEOutputRecursiveStrobeType) == 2;
        mRecursionResetTrigger = mParams.b(TEOutputRecursiveKeyframeResetOn);
        // Remembered on a change only; in the other branches the number and register are already
        // equal.
        mLastRecursionKfCell = cell;
    } else if (mInterpAtKeyframeStart && mParams.b(TEOutputRecursiveKeyframeResetOn)) {
        // Reached while the keyframe is unchanged and the fraction is 0, so the reset fires in
        // every field spent at the start. The strobe stays off here.
        mRecursionResetTrigger = true;
    }
}

// ---- register file

namespace {

// One member out of (save) or into (load) the node.
template <bool Save, class T>
void streamNode(XMLNode& node, T& member) {
    // The branch is settled at compile time and the other one is dropped, so T needs just the
    // stream operator for its own direction. The member is taken by reference, so callers must
    // pass a named object or an lvalue cast.
    if constexpr (Save)
        node << member;
    else
        node >> member;
}

}  // namespace

// Takes a count rather than looking for a 0, which lets it serve kFileFirst, a list without one.
template <bool Save>
void CFrFeatureTEKeyerTransform::streamParams(XMLNode& node, const unsigned short* pids, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if constexpr (Save)
            mParams.save(node, pids[i]);
        else
            mParams.load(node, pids[i]);
    }
}

// One body for both directions, so what is written and what is read back cannot fall out of step.
// The sequence is the stored layout: tagged groups, the first parameters, the light matte, the
// lights, the pinning, recursion, border, and the group of kind 19.
template <bool Save>
void CFrFeatureTEKeyerTransform::streamEMem(XMLNode& node) {
    // The tags are not used in this form; the table merely supplies the kinds in order. The cast
    // selects the disk interface, whose stream operators are the ones wanted.
    for (const GroupTag& g : kGroupTags)
        streamNode<Save>(node, static_cast<CEMemRegDiskOpsIF&>(*mGroups[g.kind]));
    streamParams<Save>(node, kFileFirst, std::size(kFileFirst));
    streamNode<Save>(node, static_cast<CEMemRegDiskOpsIF&>(*mpLightMatte));
    for (auto& l : mLights)
        streamNode<Save>(node, static_cast<CEMemRegDiskOpsIF&>(*l));
    streamNode<Save>(node, static_cast<CEMemRegDiskOpsIF&>(*mpCornerPin));
    // The size less one leaves out the ending 0, which would otherwise be streamed as a parameter
    // id.
    streamParams<Save>(node, kRecursion, std::size(kRecursion) - 1);
    streamParams<Save>(node, kBorder, std::size(kBorder) - 1);
    streamNode<Save>(node, static_cast<CEMemRegDiskOpsIF&>(*mGroups[19]));
}

// The base transform's part is written first, and doEMemLoad reads it first for the same reason.
void CFrFeatureTEKeyerTransform::doEMemSave(XMLNode& node) {
    CFrFeatureTETransform::doEMemSave(node);
    streamEMem<true>(node);
}

void CFrFeatureTEKeyerTransform::doEMemLoad(XMLNode& node) {
    CFrFeatureTETransform::doEMemLoad(node);
    streamEMem<false>(node);
}

// ---- copy/swap

template <bool Save>
void CFrFeatureTEKeyerTransform::streamCopySwap(XMLNode& node, const CopySwapInfo& info) {
    for (const GroupTag& g : kGroupTags) {
        // A named local is needed, because streamNode takes a non-const reference and a temporary
        // would not bind to it.
        CopySwap group(*mGroups[g.kind], g.tag, info);
        streamNode<Save>(node, group);
    }
    streamParams<Save>(node, kFileFirst, std::size(kFileFirst));
    CopySwap matte(*mpLightMatte, "TEShad", info);
    streamNode<Save>(node, matte);
    for (int i = 0; i < kNumLights; ++i) {
        CopySwap light(*mLights[i], kLightTags[i], info);
        streamNode<Save>(node, light);
    }
    CopySwap pin(*mpCornerPin, "CornerPinning", info);
    streamNode<Save>(node, pin);
    streamParams<Save>(node, kRecursion, std::size(kRecursion) - 1);
    streamParams<Save>(node, kBorder, std::size(kBorder) - 1);
    streamNode<Save>(node, static_cast<CEMemRegDiskOpsIF&>(*mGroups[19]));
}

// Chooses between three cases: a gather writes the matte alone, an apply has nothing to write, and
// any other action writes the base transform and then the full copy/swap form.
void CFrFeatureTEKeyerTransform::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& info = getCopySwapInfo();
    if (info.getOpAction() == kOpMatteGather) {
        saveMatte(node);
        return;
    }
    // Must return before the base call, so that a matte request does not write the whole transform
    // into the node.
    if (info.getOpAction() == kOpMatteApply)
        return;
    CFrFeatureTETransform::doCopySwapSave(node);
    streamCopySwap<true>(node, info);
}

// The counterpart of doCopySwapSave, with the two matte actions in exchanged roles: apply reads
// the matte and gather returns.
void CFrFeatureTEKeyerTransform::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& info = getCopySwapInfo();
    // Cleared at the start of each load, so that a matte recall requested by an earlier load
    // cannot carry over. loadMatte sets it again when this request asks for it.
    mMatteRecall = false;
    if (info.getOpAction() == kOpMatteApply) {
        loadMatte(node);
        return;
    }
    if (info.getOpAction() == kOpMatteGather)
        return;
    CFrFeatureTETransform::doCopySwapLoad(node);
    streamCopySwap<false>(node, info);
}

namespace {

// What differs between a shadow matte and a glow matte: the index of the path group, the ids of
// the three colour parameters and the message for a wash request. With these in one record,
// saving, loading and recalling need no cases of their own.
struct MatteOf {
    int group;
    unsigned short hue, sat, bright;
    const char* washLine;
};

// Expects the type already masked with 0xF0. Type 0x10 gives group 6 with the shadow colours, 0x20
// gives group 15 with the glow colours. Any other type returns false and leaves m as it was, so m
// may be used only after true.
bool matteOf(unsigned short type, MatteOf& m) {
    if (type == kMatteShadow) {
        m = {6, TEShadowHue, TEShadowSat, TEShadowBright,
             "FrTEKeyerTransform Shadow should not have a wash matte\n"};
        return true;
    }
    if (type == kMatteGlow) {
        m = {15, TEGlowHue, TEGlowSat, TEGlowBright,
             "FrTEKeyerTransform Glow should not have a wash matte\n"};
        return true;
    }
    return false;
}

}  // namespace

// Writes the matte in nested steps: the request's header, a base section inside it, then the
// colours and the path inside that section. A step that yields no usable node ends the work there.
void CFrFeatureTEKeyerTransform::saveMatte(XMLNode& node) {
    const CopySwapInfo& info = getCopySwapInfo();
    const MattesCopySwapInfo flags = info.getKind();
    CopySwapMattesHeader header(node, info.getEntity(), flags);
    // When the header is not added, it is streamed to the node by itself and no matte data
    // follows.
    if (!addCopySwapHeader(node, header)) {
        node << static_cast<CopySwapHeader&>(header);
        return;
    }
    MatteOf m{};
    // The mask drops the low bits, one of which loadMatte uses as its recall flag, so kinds 0x10
    // and 0x11 save the same shadow matte.
    if (!matteOf(flags & 0xF0, m))
        return;
    const eCopySwapEntity me = info.getEntity();
    // The header decides, for this entity, whether a base matte is to be written and under which
    // section and tag.
    if (header.hasBaseWrite(me)) {
        SectionHeaderXML base(header.getNode(), header.getBaseWriteSection(me),
                              header.getBaseWriteTag(me), SectionHeaderXML::DefaultNodeType);
        // Streamed before the node is tested and filled, since the colours and the path are
        // written inside this section.
        header.getNode() << base;
        if (!base.getNode().isEmpty()) {
            // The colours are the parameters' present values, read at the time of saving. They go
            // in before the path, and loadMatte takes them out in the same order.
            CopySwapMatteColors colours(base.getNode(), mParams.f(m.hue), mParams.f(m.sat),
                                        mParams.f(m.bright));
            base.getNode() << colours;
            CopySwap path(*mGroups[m.group], "MattePath", "Path", info);
            base.getNode() << path;
        }
    }
    // Shadow and glow have no wash matte. A request for one is reported with the line from
    // MatteOf, and nothing is written for it.
    if (header.hasWashWrite(me))
        reportLine(kReportError, "%s", m.washLine);
}

// Reads what saveMatte lays down and stores it in the register named by the document. The work
// buffer is not recalled here: the type and the recall flag are left for doCopySwapRecall.
void CFrFeatureTEKeyerTransform::loadMatte(XMLNode& node) {
    const CopySwapInfo& info = getCopySwapInfo();
    const eCopySwapEntity me = info.getEntity();
    CopySwapMattesHeader header(node, me);
    node >> static_cast<CopySwapHeader&>(header);
    // An empty header node means there is no matte to take, and the call ends before mMatteType is
    // touched.
    if (header.getNode().isEmpty())
        return;
    MatteOf m{};
    // Kept in a member because doCopySwapRecall runs later, without the node, and must find the
    // same group and colours again.
    mMatteType = info.getKind() & 0xF0;
    if (!matteOf(mMatteType, m))
        return;
    if (header.hasBaseRead(me)) {
        SectionHeaderXML base(header.getNode(), header.getBaseReadSection(me),
                              header.getBaseReadTag(me));
        header.getNode() >> base;
        if (!base.getNode().isEmpty()) {
            // Starts without colours and is filled by the read on the next line, so its values
            // must not be used before that.
            CopySwapMatteColors colours(base.getNode());
            base.getNode() >> colours;
            CopySwap path(*mGroups[m.group], "MattePath", "Path", info);
            base.getNode() >> path;
            // Kept in range: a colour from another matte holder may not be.
            const CKfCellID& cell = node.getDoc().getRegisterParamInfo().getRegisterNumber();
            // Stores one colour straight into the register's cell. A parameter that is not held,
            // or is not a CRegParamInterp, is skipped: dynamic_cast gives null for both. A NaN or
            // an infinity is replaced by the factory default, as no range limit could make sense
            // of a NaN.
            const auto put = [&](unsigned short pid, float v) {
                if (auto* p = dynamic_cast<CRegParamInterp*>(mParams.find(pid)))
                    p->ememSet(std::isfinite(v) ? v : p->getFactoryDefault(), cell);
            };
            put(m.hue, colours.mHue);
            put(m.sat, colours.mSaturation);
            put(m.bright, colours.mBrightness);
            // Bit 0 of the kind asks for a recall after the load. Kind 0x21 stores a glow matte
            // and has it recalled; kind 0x20 stores it in the register and leaves the work buffer
            // as it is. The flag is set only once a base matte has really been read.
            mMatteRecall = (info.getKind() & 1) != 0;
        }
    }
    // As on the save side, a wash matte is reported and not read.
    if (header.hasWashRead(me))
        reportLine(kReportError, "%s", m.washLine);
}

// Finishes a copy/swap load by bringing the copy/swap register into use. Without a matte pending
// the whole transform is recalled; with one, just the matte's path group and three colours, so
// that the other settings stay untouched.
void CFrFeatureTEKeyerTransform::doCopySwapRecall() {
    // Both members must be clear for a full recall. A type without the recall flag means that a
    // matte was stored without a wish to recall it, so the call falls through and recalls nothing.
    if (!mMatteRecall && mMatteType == 0) {
        recallRegister(CKfCellID::mCopySwapReg);
        return;
    }
    MatteOf m{};
    if (mMatteRecall && matteOf(mMatteType, m)) {
        const CKfCellID& cell = CKfCellID::mCopySwapReg;
        // The path group goes before its colours, the same order that recallRegister keeps for the
        // shadow and the glow.
        mGroups[m.group]->recallRegister(cell);
        for (unsigned short pid : {m.hue, m.sat, m.bright})
            mParams.ops(pid)->recallRegister(cell);
    }
    // Both are reset on this path, so that the next ordinary copy/swap gets its full recall.
    mMatteRecall = false;
    mMatteType = 0;
}
