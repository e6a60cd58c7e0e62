// CFrFeatureTELight: one of the four lights of a keyer transform: type,
// position, rotation, specular and flare settings and two matte colours
// (highlight and flare). Panels set its parameters directly; every field
// the keyer transform copies it into its effects record.
#pragma once

#include <memory>

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemInterpRun.h"
#include "emem/KfPathGroup.h"
#include "features/transform/TEParamSet.h"
#include "features/wipe/FrFeatureMatteColor.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;

class CFrFeatureTELight : public CFeatureBase,
                          public CEMemRegDiskOpsIF,
                          public CCopySwapSaveLoadIF {
public:
    static constexpr unsigned short kPIDType = 6690;
    static constexpr unsigned short kPIDPosX = 6691;
    static constexpr unsigned short kPIDPosY = 6692;
    static constexpr unsigned short kPIDPosZ = 6693;
    static constexpr unsigned short kPIDRotX = 6694;
    static constexpr unsigned short kPIDRotY = 6695;
    static constexpr unsigned short kPIDRotZ = 6696;
    static constexpr unsigned short kPIDSpecIntensity = 6697;
    static constexpr unsigned short kPIDSpecGloss = 6698;
    static constexpr unsigned short kPIDFlareIntensity = 6703;
    static constexpr unsigned short kPIDFlareSoftness = 6704;
    static constexpr unsigned short kPIDFlareGlare = 6705;
    static constexpr unsigned short kPIDSeperateSpotHalo = 6706;
    static constexpr const char* kSection = "TE_Light";

    // did: the owner's device ID with the light number; map null: none.
    CFrFeatureTELight(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CFrFeatureTELight() override;
    CFrFeatureTELight(const CFrFeatureTELight&) = delete;
    CFrFeatureTELight& operator=(const CFrFeatureTELight&) = delete;

    // A set routed here reaches the parameter; the panel is answered
    // success, the parameter's own result is kept.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short getLastSetResult() const { return mLastSetResult; }
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    // Driven by the keyer transform only: the seven register operations,
    // the register-file section and the copy/swap section.
    void interpolate(CInterpParams& p) override;
    // The field's walk of the owner, which walks the type in a run of its
    // own (typeOps) and then this for a light that is on.
    void interpolateAfterType(CInterpParams& p) { mAfterType.interpolate(p); }
    CEMemRegOpsIF& typeOps() { return *mParams.ops(kPIDType); }
    // What interpolateAfterType first reads, asked for ahead; changes no value.
    void prefetchFieldLines() const {
        __builtin_prefetch(static_cast<const CEMemRegDiskOpsIF*>(this));
        mAfterType.prefetchKeptLine();
    }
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

    CKfPathGroup* getPathGroup() { return &mPathGroup; }
    CTEParamSet& params() { return mParams; }
    const CTEParamSet& params() const { return mParams; }
    CFrFeatureMatteColor& highlight() { return *mpHighlight; }
    CFrFeatureMatteColor& flare() { return *mpFlare; }
    const CFrFeatureMatteColor& highlight() const { return *mpHighlight; }
    const CFrFeatureMatteColor& flare() const { return *mpFlare; }

private:
    template <class Op>
    short apply(CPISetData& msg, Op op);
    // The E-MEM members in walk order.
    template <class F>
    void forEachMember(F&& f);

    ObjMap* mpObjMap;
    CKfPathGroup mPathGroup;
    CTEParamSet mParams;
    std::unique_ptr<CFrFeatureMatteColor> mpHighlight;
    std::unique_ptr<CFrFeatureMatteColor> mpFlare;
    short mLastSetResult = 0;
    // What an on light interpolates after its type.
    CEMemInterpRun mAfterType;
};
