// CFrFeatureComplexWipe: one of an M/E's four pattern wipe generators: the
// pattern, its positioner, rotation and aspect, a texture, a second pattern
// mixed in, repeats, modulation and a split offset, each interpolated group
// on its own path group, plus the two partition assignments of the split
// modes. Panels set the parameters directly; the transition wipes take the
// generator as their pattern source; E-MEM and copy/swap walk it in fixed
// orders that are part of the file formats. Five user wipes are kept in
// memory only.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "features/wipe/PathGroupFeature.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/keyer/KeyerResourceAssign.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CEMemSublevelStorage;

// What the owning M/E hears when the combined path type (hold false) or
// hold (true) of a generator changed.
using WipePathChanged = std::function<void(bool hold)>;

class CFrFeatureComplexWipe : public CPathGroupFeature,
                              public CEMemRegDiskOpsIF,
                              public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "ComplexWipe";
    static constexpr int kNumUserWipes = 5;
    static constexpr int kNumParams = 38;
    static constexpr unsigned short kEIDSaveCurrentWipeToUserWipe = 135;
    static constexpr unsigned short kEIDLoadUserWipeToCurrentWipe = 136;

    // did: a kDIDMEWipeGen ID. The wipe answers its path groups' panel sets
    // itself and tells changed of a new combined type or hold.
    CFrFeatureComplexWipe(CDeviceID did, SuiteIDType suite, ObjMap* map,
                          WipePathChanged changed = nullptr);
    ~CFrFeatureComplexWipe() override;
    CFrFeatureComplexWipe(const CFrFeatureComplexWipe&) = delete;
    CFrFeatureComplexWipe& operator=(const CFrFeatureComplexWipe&) = delete;

    // The partition of the generator in split mode: fixed by its number.
    unsigned short splitAssignVal() const { return mGenerator == 2 || mGenerator == 3 ? 1 : 0; }
    unsigned short splitLayeredAssignVal() const {
        return static_cast<unsigned short>(mSplitLayeredAssign.getVal());
    }
    int getGenerator() const { return mGenerator; }
    CKfPathGroup& getPathGroup() { return mCombined; }
    CKfPathGroup& getComponentGroup(int order) { return *mComponents[order]; }

    // hold true recombines the hold flags, false the path types; the owner
    // is told only of a change.
    void updatePathGroupChanges(const bool& hold) override;
    // aspect 1 selects the 16:9 ranges; change 0 keeps (held to the new
    // range), 1 rescales, 2 resets the positioner.
    void changeAspectRatio(int aspect, int change);

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Slots 0 to 4; any other does nothing.
    void learnUserComplexWipe(unsigned short slot);
    void recallUserComplexWipe(unsigned short slot);

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    // The texture takes no part in copy/swap.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override { doCopySwapRecall(CKfCellID::mCopySwapReg); }
    void doCopySwapRecall(const CKfCellID& cell);

    // The partition-boundary sublevel's share: the two assignments.
    void partitionBoundaryInterpolate(CInterpParams& p);
    void partitionBoundaryLearnRegister(CKfLearnSubOp& op);
    void partitionBoundaryRecallRegister(const CKfCellID& cell);
    void partitionBoundaryXferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void partitionBoundaryUndoRegister(const CKfCellID& cell);
    void partitionBoundaryUndoCWB();
    void partitionBoundaryClearWorkBuffer(eClearWorkBuffer mode);
    // In the M/E's register section, on a register's first keyframe only:
    // a "ComplexWipe" section of their own.
    void doPartitionBoundaryEMemSave(XMLNode& node);
    void doPartitionBoundaryEMemLoad(XMLNode& node);

    short hcPatternVal() const { return mPattern.getVal(); }
    bool hcAspectOnVal() const { return mAspectOn.getBoolVal(); }
    float hcAspectRatioVal() const { return mAspectRatio.getVal(); }
    bool hcRotationOnVal() const { return mRotationOn.getBoolVal(); }
    short hcRotationModeVal() const { return mRotationMode.getVal(); }
    float hcRotationAngleVal() const { return mRotationAngle.getVal(); }
    float hcRotationMagnitudeVal() const { return mRotationMagnitude.getVal(); }
    float hcRotationSpeedVal() const { return mRotationSpeed.getVal(); }
    short hcPositionerModeVal() const { return mPositionerMode.getVal(); }
    float hcPositionerHorizVal() const { return mPositionerHoriz.getVal(); }
    float hcPositionerVertVal() const { return mPositionerVert.getVal(); }
    bool hcTextureOnVal() const { return mTextureOn.getBoolVal(); }
    short hcTextureHStretchVal() const { return mTextureHStretch.getVal(); }
    short hcTextureVModeVal() const { return mTextureVMode.getVal(); }
    short hcTextureFilterModeVal() const { return mTextureFilterMode.getVal(); }
    short hcTextureLengthAVal() const { return mTextureLengthA.getVal(); }
    short hcTextureLengthBVal() const { return mTextureLengthB.getVal(); }
    float hcTextureMixRatioVal() const { return mTextureMixRatio.getVal(); }
    short hcTextureSourceVal() const { return mTextureSource.getVal(); }
    bool hcPatternMixOnVal() const { return mPatternMixOn.getBoolVal(); }
    float hcPatternMixRatioVal() const { return mPatternMixRatio.getVal(); }
    short hcPatternMixTypeVal() const { return mPatternMixMethod.getVal(); }
    bool hcRepeatHOnVal() const { return mRepeatsHorzOn.getBoolVal(); }
    short hcRepeatHorizVal() const { return mRepeatsHorizontal.getVal(); }
    bool hcRepeatVOnVal() const { return mRepeatsVertOn.getBoolVal(); }
    short hcRepeatVertVal() const { return mRepeatsVertical.getVal(); }
    short hcModulationTypeVal() const { return mModulationType.getVal(); }
    bool hcModulationHorzLockOnVal() const { return mModHorzLockOn.getBoolVal(); }
    float hcModulationHorzAmplitudeVal() const { return mModHorzAmplitude.getVal(); }
    float hcModulationHorzFrequencyVal() const { return mModHorzFrequency.getVal(); }
    short hcModulationHorzWaveformVal() const { return mModHorzWaveform.getVal(); }
    bool hcModulationVertLockOnVal() const { return mModVertLockOn.getBoolVal(); }
    float hcModulationVertAmplitudeVal() const { return mModVertAmplitude.getVal(); }
    float hcModulationVertFrequencyVal() const { return mModVertFrequency.getVal(); }
    short hcModulationVertWaveformVal() const { return mModVertWaveform.getVal(); }
    bool hcSplitOffsetOnVal() const { return mSplitOffsetOn.getBoolVal(); }
    float hcSplitOffsetVal() const { return mSplitOffsetValue.getVal(); }

    // Tests and copies reach the parameters themselves.
    CRegParamState& getPattern() { return mPattern; }
    CRegParamState& getPositionerMode() { return mPositionerMode; }
    CDualRegParamInterpScreenUnit& getPositionerHoriz() { return mPositionerHoriz; }
    CDualRegParamInterpScreenUnit& getPositionerVert() { return mPositionerVert; }
    CRegParamBool& getTextureOn() { return mTextureOn; }
    CRegParamState& getTextureSource() { return mTextureSource; }
    CRegParamStateHdr& getSplitAssign() { return mSplitAssign; }
    // The owning M/E's effect test: while it answers true panels cannot
    // move the two assignments.
    void setEffectRunningCheck(const CKeyerResourceAssign::RunningCheck& running) {
        mSplitAssign.setRunningCheck(running);
        mSplitLayeredAssign.setRunningCheck(running);
    }
    CRegParamStateHdr& getSplitLayeredAssign() { return mSplitLayeredAssign; }

private:
    template <class F>
    void forEachParam(F&& f);
    template <class F>
    void forEachGroup(F&& f);
    template <class F>
    void forCopySwapHead(F&& f);
    template <class F>
    void forCopySwapTail(F&& f);
    CKfPathGroup* pathGroupOf(unsigned long device) override;

    // The cells until the generator has its sublevel: the copy/swap and
    // undo registers. First, so it outlives the parameters.
    std::unique_ptr<CEMemSublevelStorage> mpStorage;
    int mGenerator = 0;
    ObjMap* mpObjMap;
    WipePathChanged mChanged;
    CKeyerResourceAssign mSplitAssign;
    CKeyerResourceAssign mSplitLayeredAssign;
    CKfPathGroup mCombined;
    CKfPathGroup mRotationGroup;
    CKfPathGroup mPositionGroup;
    CKfPathGroup mModulationGroup;
    CKfPathGroup mMixGroup;
    CKfPathGroup mSplitGroup;
    CRegParamBool mAspectOn;
    CRegParamInterpPercent mAspectRatio;
    CRegParamBool mRotationOn;
    CRegParamState mRotationMode;
    CRegParamInterpRevolution mRotationAngle;
    CRegParamInterpRevolution mRotationMagnitude;
    CRegParamInterpRevolution mRotationSpeed;
    CRegParamState mPositionerMode;
    CDualRegParamInterpScreenUnit mPositionerHoriz;
    CDualRegParamInterpScreenUnit mPositionerVert;
    CRegParamState mPattern;
    CRegParamBool mTextureOn;
    CRegParamState mTextureHStretch;
    CRegParamState mTextureVMode;
    CRegParamState mTextureFilterMode;
    CRegParamState mTextureLengthA;
    CRegParamState mTextureLengthB;
    CRegParamInterpPercent mTextureMixRatio;
    CRegParamState mTextureSource;
    CRegParamBool mPatternMixOn;
    CRegParamInterpFloat mPatternMixRatio;
    CRegParamState mPatternMixMethod;
    CRegParamBool mRepeatsHorzOn;
    CRegParamInt16 mRepeatsHorizontal;
    CRegParamBool mRepeatsVertOn;
    CRegParamInt16 mRepeatsVertical;
    CRegParamBool mModulationOn;
    CRegParamBool mModHorzLockOn;
    CRegParamInterpScreenUnit mModHorzAmplitude;
    CRegParamInterpFloat mModHorzFrequency;
    CRegParamState mModHorzWaveform;
    CRegParamBool mModVertLockOn;
    CRegParamInterpScreenUnit mModVertAmplitude;
    CRegParamInterpFloat mModVertFrequency;
    CRegParamState mModVertWaveform;
    CRegParamState mModulationType;
    CRegParamBool mSplitOffsetOn;
    CRegParamInterpSPercent mSplitOffsetValue;
    // Each slot holds the 38 values in the E-MEM order; every kind fits a
    // float exactly.
    std::array<std::array<float, kNumParams>, kNumUserWipes> mUserWipes{};
    // Rotation, Position, Modulation, Mix, Split.
    std::array<CKfPathGroup*, 5> mComponents{};
};
