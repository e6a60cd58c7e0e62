// CFrFeatureCKPriSec: one colour-suppression block of a chroma keyer, the
// primary or the secondary one (the CKPriSecType field of its device). It
// holds the hue to suppress, how much of its chroma and luma goes, how
// selective the suppression is and an auxiliary hue. Panels set the values
// directly; the chroma keyer drives its E-MEM, file and copy/swap forms.
// The hardware sees the complement of the selectivity.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;

class CCKPriSecState;

class CFrFeatureCKPriSec : public CFeatureBase,
                           public CBlockRegOps<CFrFeatureCKPriSec>,
                           public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "ChromaKeyPriSec";
    static constexpr const char* kPathGroupTag = "PriSecChromaKeyPathGroup";
    static constexpr unsigned short kPIDHue = 4111;
    static constexpr unsigned short kPIDSelectivity = 4112;
    static constexpr unsigned short kPIDLuma = 4113;
    static constexpr unsigned short kPIDChroma = 4114;
    static constexpr unsigned short kPIDAuxHue = 4115;

    // app: the owner's application object (the chroma keyer's M/E).
    CFrFeatureCKPriSec(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* app);
    ~CFrFeatureCKPriSec() override;
    CFrFeatureCKPriSec(const CFrFeatureCKPriSec&) = delete;
    CFrFeatureCKPriSec& operator=(const CFrFeatureCKPriSec&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

    // Source memory: the stored values (the selectivity as stored); a load
    // keeps each value within its range and leaves non-finite ones.
    void saveCKPriSecState(CCKPriSecState& state) const;
    void loadCKPriSecState(const CCKPriSecState& state);

    CKfPathGroup& getPathGroup() { return mPathGroup; }

    // Per-field getters and the auto setup's setters.
    float hcSuppressionHueVal() const { return mHue.getVal(); }
    float hcSuppressChromaVal() const { return mChroma.getVal(); }
    float hcSuppressLumaVal() const { return mLuma.getVal(); }
    float hcSuppressionAuxHueVal() const { return mAuxHue.getVal(); }
    float hcSuppressionSelectivityVal() const { return 1.0f - mSelectivity.getVal(); }
    void hcSetSuppressionHueVal(float v);
    void hcSetSuppressChromaVal(float v);
    void hcSetSuppressLumaVal(float v);
    void hcSetSuppressionSelectivityVal(float v);

private:
    friend class CBlockRegOps<CFrFeatureCKPriSec>;
    template <class F>
    void forEach(F&& f);

    ObjMap* mpObjMap;
    CKfPathGroup mPathGroup;
    CRegParamInterpDegree mHue;
    CRegParamInterpPercent mChroma;
    CRegParamInterpPercent mLuma;
    CRegParamInterpPercent mSelectivity;
    CRegParamInterpDegree mAuxHue;
};

extern template class CBlockRegOps<CFrFeatureCKPriSec>;
