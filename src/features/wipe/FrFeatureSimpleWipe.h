// CFrFeatureSimpleWipe: one of a keyer's two wipe pattern generators, which
// shape the keyer's wipe and mask patterns: the complex wipe's vocabulary
// (pattern, positioner, rotation, aspect, repeats, mix, texture, modulation,
// split offset) without border, softness or source of its own, on one path
// group. The hardware calculation reads the hc getters every field.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CSimpleWipeState;

class CFrFeatureSimpleWipe : public CFeatureBase,
                             public CEMemRegDiskOpsIF,
                             public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection1 = "SimpleWipe";
    static constexpr const char* kSection2 = "SimpleWipe2";

    // keyer: the keyer's device; the parameters sit on it with the
    // generator number.
    CFrFeatureSimpleWipe(CDeviceID keyer, SuiteIDType suite, int gen, ObjMap* map, CAppObj* owner,
                         const char* section);
    ~CFrFeatureSimpleWipe() override;
    CFrFeatureSimpleWipe(const CFrFeatureSimpleWipe&) = delete;
    CFrFeatureSimpleWipe& operator=(const CFrFeatureSimpleWipe&) = delete;

    // aspect 1 selects the 16:9 ranges; change 0 keeps (held to the new
    // range), 1 rescales, 2 resets the positioners.
    void changeAspectRatio(int aspect, int change);
    void saveWipeState(CSimpleWipeState& state) const;
    void loadWipeState(const CSimpleWipeState& state);
    CDeviceID getParamDevice() const { return mParamDid; }

    short hcPatternVal() const { return mPattern.getVal(); }
    short hcPositionerModeVal() const { return mPositionerMode.getVal(); }
    float hcPositionerHorizVal() const { return mPositionerHoriz.getVal(); }
    float hcPositionerVertVal() const { return mPositionerVert.getVal(); }
    bool hcRotationOnVal() const { return mRotationOn.getBoolVal(); }
    short hcRotationModeVal() const { return mRotationMode.getVal(); }
    float hcRotationAngleVal() const { return mRotationAngle.getVal(); }
    float hcRotationMagnitudeVal() const { return mRotationMagnitude.getVal(); }
    float hcRotationSpeedVal() const { return mRotationSpeed.getVal(); }
    bool hcAspectOnVal() const { return mAspectOn.getBoolVal(); }
    float hcAspectRatioVal() const { return mAspectRatio.getVal(); }
    bool hcRepeatHOnVal() const { return mRepeatsHorzOn.getBoolVal(); }
    short hcRepeatHorizVal() const { return mRepeatsHorizontal.getVal(); }
    bool hcRepeatVOnVal() const { return mRepeatsVertOn.getBoolVal(); }
    short hcRepeatVertVal() const { return mRepeatsVertical.getVal(); }
    bool hcPatternMixOnVal() const { return mPatternMixOn.getBoolVal(); }
    short hcPatternMixTypeVal() const { return mPatternMixMethod.getVal(); }
    float hcPatternMixRatioVal() const { return mPatternMixRatio.getVal(); }
    short hcModulationTypeVal() const { return mModulationType.getVal(); }
    bool hcModulationHorzLockOnVal() const { return mModHorzLockOn.getBoolVal(); }
    short hcModulationHorzWaveformVal() const { return mModHorzWaveform.getVal(); }
    float hcModulationHorzAmplitudeVal() const { return mModHorzAmplitude.getVal(); }
    float hcModulationHorzFrequencyVal() const { return mModHorzFrequency.getVal(); }
    bool hcModulationVertLockOnVal() const { return mModVertLockOn.getBoolVal(); }
    short hcModulationVertWaveformVal() const { return mModVertWaveform.getVal(); }
    float hcModulationVertAmplitudeVal() const { return mModVertAmplitude.getVal(); }
    float hcModulationVertFrequencyVal() const { return mModVertFrequency.getVal(); }
    bool hcSplitOffsetOnVal() const { return mSplitOffsetOn.getBoolVal(); }
    float hcSplitOffsetVal() const { return mSplitOffsetValue.getVal(); }
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    // Tests reach the parameters themselves.
    CDualRegParamInterpScreenUnit& getPositionerHoriz() { return mPositionerHoriz; }
    CDualRegParamInterpScreenUnit& getPositionerVert() { return mPositionerVert; }
    CRegParamState& getTextureSource() { return mTextureSource; }

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall(const CKfCellID& cell);

private:
    template <class F>
    void forEMem(F&& f);
    template <class F>
    void forRegistration(F&& f);
    template <class F>
    void forCopySwapHead(F&& f);
    template <class F>
    void forCopySwapTail(F&& f);

    ObjMap* mpObjMap;
    CDeviceID mParamDid;
    CRegParamBool mAspectOn;
    CKfPathGroup mPathGroup;
    CRegParamInterpPercent mAspectRatio;
    CRegParamBool mRotationOn;
    CRegParamInterpRevolution mRotationAngle;
    CRegParamInterpRevolution mRotationMagnitude;
    CRegParamInterpRevolution mRotationSpeed;
    CRegParamState mRotationMode;
    CRegParamState mPositionerMode;
    CDualRegParamInterpScreenUnit mPositionerHoriz;
    CDualRegParamInterpScreenUnit mPositionerVert;
    CRegParamState mPattern;
    CRegParamBool mModVertLockOn;
    CRegParamInterpScreenUnit mModVertAmplitude;
    CRegParamState mModVertWaveform;
    CRegParamInterpFloat mModVertFrequency;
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
    CRegParamState mModulationType;
    CRegParamBool mSplitOffsetOn;
    CRegParamInterpSPercent mSplitOffsetValue;
};
