// CFrFeatureTEKeyerTransform: the transform-engine feature of one keyer or
// background: the 3D transform of its base class and every effect around
// it (skew, crop, motion detection, shadow, blur, freeze and strobe, warps,
// splits, depth, combiner, glow, defocus, lighting, corner pinning, output
// recursion, outside border), with four lights, a corner pinning and a
// light-shading matte of its own. Panels reach most parameters directly
// through the object map; the crop, shadow crop, shadow scale and the two
// linked softness parameters come through this feature's set operations.
// Every field the owner's TE step refreshes the two option flags and writes
// the effects record the channel calculation reads.
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

#include "emem/EMemInterpRun.h"
#include "features/transform/FrFeatureTECornerPinning.h"
#include "features/transform/FrFeatureTELight.h"
#include "features/transform/FrFeatureTETransform.h"
#include "features/transform/TEFrills.h"
#include "features/transform/TEParamSet.h"
#include "features/wipe/FrFeatureMatteColor.h"

// What the keyer transform asks of its owner (a keyer or a background).
class CKeyerTEenabledIF {
public:
    virtual ~CKeyerTEenabledIF() = default;
    // The owner holds a TE channel for its internal transform.
    virtual bool isTEEnabled() = 0;
    // A keyer's level assignment; a background's partition (3: none).
    virtual short levelAssignVal() const = 0;
    virtual bool TEEffectsSendPending() { return false; }
    // The opacity of the owner's mask generator, which the defocus mask
    // takes; 0 for an owner without one.
    virtual float maskGenOpacity() const { return 0.0f; }
};

// The keyer transform's own parameters, by PID.
namespace tekt {
enum Pid : unsigned short {
    TEOption1 = 6409,
    TEOption2 = 6410,
    TESkewX = 5573,
    TESkewY = 5574,
    TEGlobalAssignOn = 5608,
    TEFrontHorizRevOn = 5652,
    TEFrontVertRevOn = 5653,
    TEBackHorizRevOn = 5654,
    TEBackVertRevOn = 5655,
    TEFullRasterOn = 5610,
    TECropOn = 5611,
    TECropLeftPos = 5621,
    TECropRightPos = 5622,
    TECropTopPos = 5623,
    TECropBottomPos = 5624,
    TECropLeftSoftness = 5625,
    TECropRightSoftness = 5626,
    TECropTopSoftness = 5627,
    TECropBottomSoftness = 5628,
    TELumInterpolationMode = 5633,
    TELumMotionThreshold = 5634,
    TEKeyInterpolationMode = 5635,
    TEKeyMotionThreshold = 5636,
    TEEasyCubeOn = 6200,
    TEShadowOn = 6220,
    TEShadowOpacity = 6221,
    TEShadowOffsetX = 6223,
    TEShadowOffsetY = 6224,
    TEShadowScale = 6225,
    TEShadowCropState = 6226,
    TEShadowCropLeftPos = 6227,
    TEShadowCropRightPos = 6228,
    TEShadowCropTopPos = 6229,
    TEShadowCropBottomPos = 6230,
    TEShadowCropLeftSoftness = 6231,
    TEShadowCropRightSoftness = 6232,
    TEShadowCropTopSoftness = 6233,
    TEShadowCropBottomSoftness = 6234,
    TEShadowHue = 6235,
    TEShadowSat = 6236,
    TEShadowBright = 6237,
    TEShadowSoftness = 6238,
    TEShadowBlur = 6247,
    TEBlurOn = 6246,
    TEVideoBlur = 6248,
    TEFreezeState = 6259,
    TEFreezeSelection = 6260,
    TEFreezeDisplay = 6261,
    TEStrobeOn = 6265,
    TEStrobeFreezeOnPercent = 6266,
    TEStrobeCycleTime = 6267,
    TEWarpMode = 6271,
    TEPageRollMode = 6278,
    TEPageRadius = 6281,
    TEPageAngle = 6282,
    TEPageOffset = 6283,
    TEPageDirection = 6284,
    TEPageBackHue = 6285,
    TEPageBackSat = 6286,
    TEPageBackBright = 6287,
    TEPageSplitAxisHor = 6288,
    TEPageSplitAxisVert = 6289,
    TEPageSplitAxisPosH = 6292,
    TEPageSplitAxisPosV = 6293,
    TEPageTurnShowSlides = 6290,
    TEPageBackisMatte = 6294,
    TEModHorMode = 6300,
    TEModSizeCenterX = 6317,
    TEModSizeCenterY = 6318,
    TEModAngle = 6301,
    TEModHorAmp = 6302,
    TEModHorFreq = 6303,
    TEModHorPhaseLocked = 6305,
    TEModHorPhase = 6304,
    TEModHorPhaseSpeed = 6306,
    TEModHorPattern = 6307,
    TEModHorPatternPlusOnly = 6308,
    TEModHorCycleLimitEnable = 6319,
    TEModHorCycleCount = 6320,
    TEModVertMode = 6316,
    TEModVertModeFollowHor = 6323,
    TEModVertAmp = 6309,
    TEModVertFreq = 6310,
    TEModVertPhaseLocked = 6312,
    TEModVertPhase = 6311,
    TEModVertPhaseSpeed = 6313,
    TEModVertPattern = 6314,
    TEModVertPatternPlusOnly = 6315,
    TEModVertCycleLimitEnable = 6321,
    TEModVertCycleCount = 6322,
    TERippleModAmp = 6325,
    TERippleModFreq = 6326,
    TERippleModPhaseLocked = 6328,
    TERippleModPhase = 6327,
    TERippleModPhaseSpeed = 6329,
    TERipplePosHor = 6330,
    TERipplePosVert = 6331,
    TERipplePosAngle = 6332,
    TERipplePosAspect = 6333,
    TERipplePattern = 6334,
    TERipplePatternPlusOnly = 6335,
    TERippleCycleLimitEnable = 6336,
    TERippleCycleCount = 6337,
    TESlitsModAmp = 6343,
    TESlitsModFreq = 6344,
    TESlitsModHor = 6345,
    TESlitsModPhaseLocked = 6347,
    TESlitsModPhase = 6346,
    TESlitsModPhaseSpeed = 6348,
    TESlitsPosOffset = 6349,
    TESlitsPosSlitAngle = 6350,
    TESlitsNumOfSlits = 6351,
    TESlitsWidthRandomness = 6352,
    TESlitsPattern = 6353,
    TESlitsPatternPlusOnly = 6354,
    TESlitsCycleLimitEnable = 6355,
    TESlitsCycleCount = 6356,
    TESphereHorWrap = 6364,
    TESphereVertWrap = 6365,
    TESphereSize = 6366,
    TESphereAspect = 6367,
    TESpherePositionHor = 6368,
    TESpherePositionVert = 6369,
    TESplitsMode = 6390,
    TESplitsDoubleImage = 6391,
    TESplitsAllSeparation = 6392,
    TESplitsHorSeparation = 6393,
    TESplitsVertSeparation = 6394,
    TESplitsLeftSeparation = 6395,
    TESplitsRightSeparation = 6396,
    TESplitsTopSeparation = 6397,
    TESplitsBottomSeparation = 6398,
    TESplitsHorAxis = 6399,
    TESplitsVerAxis = 6400,
    TESplitsMirrorLeft = 6401,
    TESplitsMirrorRight = 6402,
    TESplitsMirrorTop = 6403,
    TESplitsMirrorBottom = 6404,
    TEDepthEnhanceMode = 6425,
    TEDepthEnhancePercent = 6426,
    TEDepthEnhanceSoftness = 6427,
    TEDepthEnhanceStartDepth = 6428,
    TECombMixPriority = 6438,
    TECombMode = 6439,
    TECombVarFromMode = 6440,
    TECombVarToMode = 6441,
    TECombDepthSoftness = 6442,
    TECombDepthSShaping = 6443,
    TEGlowMode = 6650,
    TEGlowWidth = 6651,
    TEGlowSoftness = 6652,
    TEGlowOpacity = 6653,
    TEGlowAspect = 6654,
    TEGlowHue = 6655,
    TEGlowSat = 6656,
    TEGlowBright = 6657,
    TEDefocusVideoMode = 6660,
    TEDefocusVideoAmount = 6661,
    TEDefocusVideoAspect = 6662,
    TEDefocusKeyMode = 6668,
    TEDefocusKeyAmount = 6669,
    TEDefocusKeyAspect = 6670,
    TEDefocusNAMSelect = 6672,
    TEDefocusNAMMatteEnable = 6673,
    TEDefocusNAMHue = 6674,
    TEDefocusNAMSat = 6675,
    TEDefocusNAMBright = 6676,
    TEDefocusNAMRatio = 6677,
    TEDefocusMaskEnable = 6678,
    TEDefocusMaskInvert = 6679,
    TELightShadIntensity = 6699,
    TEOutputRecursiveMode = 6800,
    TEOutputRecursivePictureDecay = 6801,
    TEOutputRecursiveStarDecay = 6802,
    TEOutputRecursiveBlur = 6803,
    TEOutputRecursivePeriod = 6804,
    TEOutputRecursiveOnTime = 6805,
    TEOutputRecursiveLoopOn = 6806,
    TEOutputRecursiveKeyframeResetOn = 6807,
    TEOutputRecursiveForceStrobeOn = 6808,
    TEOutputRecursiveStrobeType = 6809,
    TEOutputRecursiveStrobeMode = 6810,
    TEOutputRecursiveShowPictureOn = 6811,
    TEOutputRecursiveMatteMode = 6812,
    TEOutputRecursiveMatteHue = 6813,
    TEOutputRecursiveMatteHueSpeed = 6814,
    TEOutputRecursiveMatteSaturation = 6815,
    TEOutputRecursiveMatteBrightness = 6816,
    TEOutputRecursiveWindDirection = 6817,
    TEOutputRecursiveWindSpeed = 6818,
    OutsideBorderMode = 6456,
    OutsideBorderWidthLeft = 6457,
    OutsideBorderWidthRight = 6458,
    OutsideBorderWidthTop = 6459,
    OutsideBorderWidthBottom = 6460,
    OutsideBorderSoftnessLeft = 6464,
    OutsideBorderSoftnessRight = 6465,
    OutsideBorderSoftnessTop = 6462,
    OutsideBorderSoftnessBottom = 6463,
    OutsideBorderColorHue = 6466,
    OutsideBorderColorSaturation = 6467,
    OutsideBorderColorBrightness = 6468,
    OutsideBorderOpacity = 6474,
};
}  // namespace tekt

class CFrFeatureTEKeyerTransform : public CFrFeatureTETransform {
public:
    static constexpr int kNumLights = CTEFrills::kNumLights;
    static constexpr int kNumPathGroups = 27;
    static constexpr int kNumDualParams = 20;
    static constexpr int kNoChannel = 12;
    // Owner kinds.
    static constexpr int kOwnerOther = 0;
    static constexpr int kOwnerKeyer = 1;
    static constexpr int kOwnerBkgd = 2;
    // Production crop PIDs (frame message 23).
    static constexpr unsigned short kPIDProductionCropLeft = 5629;
    static constexpr unsigned short kPIDProductionCropBottom16by9 = 5640;

    // The device ID of the transform of an owner (keyer or background).
    static CDeviceID featureDeviceID(CDeviceID owner);
    // Channels within an M/E: keyers 0-5, backgrounds 6-11, 12 none.
    static int translateKeyerID2TEChan(int keyer);
    static int translateTEChan2KeyerID(int channel);
    static int translateBkgdID2TEChan(int bkgd);
    static int translateTEChan2BkgdID(int channel);

    // feature: featureDeviceID(owner). meFeature controls the path groups'
    // own parameters; enabled null: TE never enabled. map null registers
    // nothing.
    CFrFeatureTEKeyerTransform(CDeviceID feature, CDeviceID owner, SuiteIDType suite, ObjMap* map,
                               CAppObj* meFeature, CKeyerTEenabledIF* enabled,
                               CSublevelAssign* parent = nullptr);
    ~CFrFeatureTEKeyerTransform() override;
    CFrFeatureTEKeyerTransform(const CFrFeatureTEKeyerTransform&) = delete;
    CFrFeatureTEKeyerTransform& operator=(const CFrFeatureTEKeyerTransform&) = delete;

    // Panel sets of the feature-handled PIDs (anything else goes to the
    // base). The panel is answered success for those; what the parameter
    // really did is kept in getLastSetResult.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short getLastSetResult() const { return mLastSetResult; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // Whether a ready set registers the sublevel with the suite: keyer
    // channels always, channels 10 and 11 never, the others unless the
    // logical M/E is 10.
    bool registersOnReadySet() const;

    // The TE step's first pass reads the system's field dominance once for
    // every record it writes (true), until its second pass (false).
    static void holdFieldDominance(bool hold);
    // The dominance a record written now takes.
    static int32_t fieldDominanceNow();
    // Every field, in this order, from the owner's TE step. Each answers
    // whether it found everything standing (nothing read again, stored or
    // built) with every input it reads counted on the walk count, so that
    // while that count stands the next call would find the same.
    bool updateTEOptions();
    // For an owner whose TE-enabled answer is one parameter: marked with
    // this, the options read the answer again only after it moved.
    CParamChangeMark* enabledMark() {
        mEnabledMarked = true;
        return &mEnabledMark;
    }
    // For an owner whose level assignment and mask opacity are parameters:
    // marked with this, the record reads them again only after one moved.
    CParamChangeMark* ownerMark() {
        mOwnerMarked = true;
        return &mOwnerMark;
    }
    // For an owner one of whose two is on another reader's mark: that
    // mark's count moves this, and the record reads them again after it
    // moved too (the other on ownerMark).
    std::atomic<uint32_t>* ownerCount() {
        mOwnerCounted = true;
        return &mOwnerCount;
    }
    // A store moved the enabled answer since the options last read it.
    bool enabledMovePending() const { return mEnabledMark.isMarked(); }
    // The enabled answer the options last read: while no move is pending
    // (and the options follow the marks) it is the answer now.
    bool enabledAsRead() const { return mOptionsOn; }
    // Whether the options move only with a store the marks see.
    bool optionsFollowMarks() const { return mEnabledMarked; }
    // The first option as it stands.
    bool option1() const { return mOption1.b(); }
    // Every store that may move the options (the enabled flag's and the
    // options' own) also moves count; the record's other values do not: an
    // effect running the transform stores them every field.
    void countOptionMoves(std::atomic<uint32_t>* count) {
        static_assert(kOptionsMoved >= 64);
        mEnabledMark.alsoCount(count);
        mOptionCounts[0] = {count, 0, uint64_t{1} << (kOptionsMoved - 64)};
        recordMark().alsoCountValues(count ? &mOptionCounts : nullptr);
    }
    // Every input of the options and the record moves count: the marks,
    // the recursion triggers and a panel value that waits. The owner's
    // count (ownerCount) is on it once the owner says so.
    void countFieldWalk(std::atomic<uint32_t>* count) {
        countWalkMoves(count);
        mEnabledMark.alsoCountWalk(count);
        mOwnerMark.alsoCountWalk(count);
        mLightingMark.alsoCountWalk(count);
    }
    // Every store into the lighting part (the corner pinning among it)
    // also moves count.
    void countLightingMoves(std::atomic<uint32_t>* count) { mLightingMark.alsoCount(count); }
    bool ownerCounted() const { return mOwnerCounted; }
    void ownerCountWalked(bool on) { mOwnerCountWalked = on; }
    bool writeValsToFrills();
    // Off: every build reads all its loaded values again and the options'
    // step looks at every record input (a comparison keeps nothing).
    static void setKeepingValues(bool on) { sKeepValues.store(on, std::memory_order_relaxed); }
    void TransferLightData(CTELighting* entry, const CFrFeatureTELight* light);
    void TransferCornerPinData(CTECornerPinning* entry, const CFrFeatureTECornerPinning* pin);

    const CTEFrills* getTEFrillsPtr() const { return &mFrills; }
    CTEFrills* getTEFrillsPtr() { return &mFrills; }
    float getCropLeft() const { return mParams.f(tekt::TECropLeftPos); }
    float getCropRight() const { return mParams.f(tekt::TECropRightPos); }
    float getCropTop() const { return mParams.f(tekt::TECropTopPos); }
    float getCropBottom() const { return mParams.f(tekt::TECropBottomPos); }
    bool isCropOn() const { return mParams.b(tekt::TECropOn); }
    // For the hardware calculation of the keyers' mixes.
    const CFrFeatureTECornerPinning* hcGetCornerPin() const { return mpCornerPin.get(); }
    CFrFeatureTECornerPinning* hcGetCornerPin() { return mpCornerPin.get(); }
    bool isTEBlockingKey() const;
    bool isTEBlockingVideo() const;

    // Sublevel identity, TE channel and path groups.
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mTEChannel); }
    void getSublevelName(std::string& name) override;
    eEMemPortals getHomePortalID() override;
    eEMemFileContext getEMemFileContext() override;
    bool isSublevelVisible() override { return mSublevelVisible; }
    void setSublevelVisiblity(bool on) override;
    int getTEChannel() const { return mTEChannel; }
    int getOwnerKind() const { return mOwnerKind; }
    int getOwnerBusID() const { return mOwnerBusID; }
    CDeviceID getOwnerDID() const { return mOwnerDID; }
    CKfPathGroup* pathGroup(int entry) const { return mPathGroups[entry]; }
    void updatePathGroupChanges(const bool& hold);
    void updatePathType();
    void updatePathOnHold();

    // aspect 1 is 16:9; change 0 keep, 1 rescale, 2 reset. Values always
    // end inside the newly selected ranges.
    void changeAspectRatio(int aspect, int change);
    // The console test menu: the feature's identity until "x".
    bool featureTests(CMenuCallbacks* menu) override;

    // Parameters and parts, for the owner and the tests.
    CTEParamSet& params() { return mParams; }
    const CTEParamSet& params() const { return mParams; }
    CFrFeatureTELight& light(int i) { return *mLights[i]; }
    CFrFeatureTECornerPinning& cornerPin() { return *mpCornerPin; }
    CFrFeatureMatteColor& lightMatte() { return *mpLightMatte; }
    // A dual parameter of the transform or its corner pinning, by PID.
    CDualRegParamInterp* dualParam(unsigned short pid) const;
    static const unsigned short* dualPIDs();
    void setRecursionTriggers(bool strobe, bool reset, bool interpolated, bool atKeyframeStart);
    bool recursionStrobeTrigger() const { return mRecursionStrobeTrigger; }
    bool recursionResetTrigger() const { return mRecursionResetTrigger; }
    bool interpolatedThisField() const { return mInterpolatedThisField; }
    bool interpAtKeyframeStart() const { return mInterpAtKeyframeStart; }
    const CKfCellID& lastRecursionKfCell() const { return mLastRecursionKfCell; }

    // E-MEM register operations over the base transform, the keyer's own
    // path groups, parameters, light matte, lights and corner pinning.
    void interpolate(CInterpParams& p) override;
    // The values the last field's runs visited or stored (the rest stood).
    size_t interpolatedLastField() const;
    // Off: every field reads again what chooses the runs (a comparison
    // keeps nothing).
    static void setKeepingChoices(bool on) { sKeepChoices.store(on, std::memory_order_relaxed); }
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    // The register-file section and the copy/swap forms (full, and the
    // shadow or glow matte of a matte copy/swap).
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    // After a matte copy/swap only the matte's group and colour come back
    // (when the request asks for it); after a full one, everything.
    void doCopySwapRecall() override;
    // A copy/swap request's matte flags (its kind word) and operation.
    static bool isMatteRequest(const CopySwapInfo& info);

private:
    static CKfPathGroup* groupOf(void* self, int group);
    void classifyOwner();
    void initPathGroups();
    // False when the PID is not one of the feature-handled ones.
    bool featureSet(CPISetData& msg, short (CParam::*op)(CPISetData&), bool relative);
    float verticalCropFactor() const;
    // What the record is built from beyond the marked parameters.
    struct RecordInputs {
        bool levelAssignIsZero = false;
        int32_t fieldDominance = 0;
        uint32_t maskOpacity = 0;  // the bits
        bool strobe = false;
        bool reset = false;
        bool interpolated = false;
        bool atKeyframeStart = false;
        bool operator==(const RecordInputs&) const = default;
    };
    // The transform's own parameters the lighting part reads.
    struct LightingInputs {
        bool lighting = false;
        uint32_t intensity = 0;  // the bits
        bool operator==(const LightingInputs&) const = default;
    };
    void markRecordInputs();
    RecordInputs recordInputs();
    bool walkInputsCounted() const {
        return walkCounted() && mEnabledMarked && mOwnerMarked &&
               (!mOwnerCounted || mOwnerCountWalked);
    }
    // The recursion triggers as bits: a change moves the walk count.
    unsigned triggerBits() const {
        return (mRecursionStrobeTrigger ? 1u : 0u) | (mRecursionResetTrigger ? 2u : 0u) |
               (mInterpolatedThisField ? 4u : 0u) | (mInterpAtKeyframeStart ? 8u : 0u);
    }
    void noteTriggers(unsigned before) {
        if (triggerBits() != before)
            walkMoved();
    }
    LightingInputs lightingInputs() const;
    // rest: everything but the lighting part; lights: the lighting part.
    // inputsMoved: an input beyond the marked values changed.
    void buildRecord(bool rest, bool lights, const uint64_t (&movedValues)[2], bool inputsMoved);
    class RecordValues;
    void writeGeometry(const RecordValues& p, bool te);
    void writeWarps(const RecordValues& p);
    void writeSplits(const RecordValues& p, bool te);
    void writeDefocus(const RecordValues& p, bool te);
    void writeLighting(bool lighting);
    void writeRecursion(const RecordValues& p, bool te);
    void writeBorder(const RecordValues& p);
    template <class F>
    void walk(std::initializer_list<const unsigned short*> families, F&& f);
    template <class F>
    void eachPid(const unsigned short* family, F&& f);
    // The register-file and copy/swap walks: a save and a load stream the
    // same members in the same order.
    template <bool Save>
    void streamParams(XMLNode& node, const unsigned short* pids, size_t n);
    template <bool Save>
    void streamEMem(XMLNode& node);
    template <bool Save>
    void streamCopySwap(XMLNode& node, const CopySwapInfo& info);
    void saveMatte(XMLNode& node);
    void loadMatte(XMLNode& node);
    void updateRecursionTriggers(const CInterpParams& p);
    void updateRecursionTriggerBits(const CInterpParams& p);
    // The interpolation walk in runs, each run's operations looked up once
    // when the parameters are built, not by PID every field. Three runs
    // follow every field (each ending with the values that choose what
    // follows it); the others only while chosen.
    enum InterpRun {
        kRunFront,
        kRunShadow,
        kRunPage,
        kRunModulation,
        kRunRipple,
        kRunSlits,
        kRunSphere,
        kRunSplits,
        kRunLighting,
        kRunBack,
        kNumInterpRuns
    };
    // What the runs' choosing values chose, read after their run; kept
    // while that run stored nothing since (its values then stand).
    struct FrontChoice {
        bool known = false;
        bool shadowOn = false;
        bool splitsOn = false;
        short warp = 0;
    };
    struct LightingChoice {
        bool known = false;
        bool pinOn = false;
        bool lightOn[kNumLights] = {};
    };
    void chooseFront();
    // A store moved the shadow's, splits' or warp's mode since the last call.
    bool frontChoiceMoved();
    void chooseLighting();
    static bool keepsChoices() { return sKeepChoices.load(std::memory_order_relaxed); }
    void buildInterpRuns();
    // The front run is the base transform's run, its members after the
    // base's: one run fewer a field.
    CEMemInterpRun& runOf(InterpRun r) { return r == kRunFront ? interpRun() : mInterpRuns[r - 1]; }
    const CEMemInterpRun& runOf(InterpRun r) const {
        return r == kRunFront ? interpRun() : mInterpRuns[r - 1];
    }

    // What a field's look at an unmoved record reads, side by side: an idle
    // transform's field touches these lines and not the rest of it.
    CKeyerTEenabledIF* mpTEEnabledIF;
    bool mOptionsOn = false;
    bool mOptionsRecheck = true;
    CParamChangeMark mEnabledMark;
    bool mEnabledMarked = false;
    // The owner's level assignment and mask opacity as last read.
    CParamChangeMark mOwnerMark;
    bool mOwnerMarked = false;
    std::atomic<uint32_t> mOwnerCount{0};
    uint32_t mOwnerCountSeen = 0;
    bool mOwnerCounted = false;
    bool mOwnerCountWalked = false;
    bool mOwnerLevelIsZero = false;
    uint32_t mOwnerMaskOpacity = 0;
    // What the field's interpolation reads besides its runs, on one line
    // (64-aligned: it is over 32 bytes): the triggers, the last keyframe
    // cell and the runs' choices.
    alignas(64) bool mRecursionStrobeTrigger = false;
    bool mRecursionResetTrigger = false;
    bool mInterpolatedThisField = false;
    bool mInterpAtKeyframeStart = false;
    CKfCellID mLastRecursionKfCell{0, 255};
    FrontChoice mFrontChoice;
    LightingChoice mLightingChoice;
    RecordInputs mRecordInputs;
    CParamChangeMark mLightingMark;
    LightingInputs mLightingInputs;
    bool mLightingBuilt = false;
    bool mValuesKept = false;
    bool mBuiltTE = false;  // the first option as the last build read it

    int mTEChannel = kNoChannel;
    int mOwnerKind = kOwnerOther;
    int mOwnerBusID = 0;
    CKfPathGroup* mPathGroups[kNumPathGroups] = {};
    CAppObj* mpMEFeature;
    ObjMap* mpObjMap;
    CDeviceID mOwnerDID;
    // By ePathGroupMEKeyer number: 3-9, 15-17, 19.
    std::unique_ptr<CKfPathGroup> mGroups[20];
    CTEParamSet mParams;
    // The two TE options, followed from the send every field. They hold
    // mOptionsOn while neither was stored since the last field (their bit
    // among the record mark's moved values, or one the record's builder
    // took since).
    CRegParamBool* mpTEOptions[2] = {};
    // Read every field a record moves: one load each, no look-up by PID.
    CTEParamSet::Pin mOption1;
    CTEParamSet::Pin mOption2;
    CTEParamSet::Pin mLightIntensity;
    std::unique_ptr<CFrFeatureMatteColor> mpLightMatte;
    std::unique_ptr<CFrFeatureTELight> mLights[kNumLights];
    std::unique_ptr<CFrFeatureTECornerPinning> mpCornerPin;
    bool mMatteRecall = false;
    unsigned short mMatteType = 0;
    bool mSublevelVisible = true;
    short mLastSetResult = 0;
    CTEFrills mFrills;
    // The loaded values as the last build left them: each has its bit among
    // the record mark's moved values, so a build reads again only those
    // that moved. The two options share a bit, so the options' step looks
    // only at theirs.
    static constexpr uint8_t kOptionsMoved = CTEParamSet::kLoadRoom - 1;
    CParamChangeMark::ValueCounts mOptionCounts = {};
    CTEParamSet::Values mKeptValues;
    static inline std::atomic<bool> sKeepValues{true};
    CEMemInterpRun mInterpRuns[kNumInterpRuns - 1];
    // What decides which runs follow the effect, read after their runs.
    CTEParamSet::Pin mShadowOn;
    CTEParamSet::Pin mWarpMode;
    CTEParamSet::Pin mSplitsMode;
    CTEParamSet::Pin mLightTypes[kNumLights];
    CTEParamSet::Pin mPinOn;
    static inline std::atomic<bool> sKeepChoices{true};
};
