// CFrFeatureTECornerPinning: places the four corners of a keyer
// transform's picture anywhere on the screen. Switching it on while the
// picture is cropped puts the corners on the crop; relative moves of the
// vertical coordinates are scaled by the picture's height over its width.
// The hardware calculation reads the on flag and the see-through mode and
// opacity every field (the hc getters, no lock).
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemInterpRun.h"
#include "emem/KfPathGroup.h"
#include "features/transform/TEParamSet.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CFrFeatureTEKeyerTransform;

class CFrFeatureTECornerPinning : public CFeatureBase,
                                  public CEMemRegDiskOpsIF,
                                  public CCopySwapSaveLoadIF {
public:
    static constexpr unsigned short kPIDOn = 5678;
    static constexpr unsigned short kPIDTLX = 5680;
    static constexpr unsigned short kPIDTLY = 5681;
    static constexpr unsigned short kPIDTRX = 5682;
    static constexpr unsigned short kPIDTRY = 5683;
    static constexpr unsigned short kPIDBLX = 5684;
    static constexpr unsigned short kPIDBLY = 5685;
    static constexpr unsigned short kPIDBRX = 5686;
    static constexpr unsigned short kPIDBRY = 5687;
    static constexpr unsigned short kPIDSeeThroughModeOn = 5688;
    static constexpr unsigned short kPIDSeeThroughModeOpacity = 5698;
    static constexpr int kPathGroup = 18;
    static constexpr float kAspect4x3 = 0.75f;
    static constexpr float kAspect16x9 = 0.5625f;
    static constexpr const char* kSection = "TE_CornerPin";

    // owner may be null (no snapping to the crop); meFeature controls the
    // path group's own parameters.
    CFrFeatureTECornerPinning(CDeviceID did, SuiteIDType suite, ObjMap* map,
                              CFrFeatureTEKeyerTransform* owner, CAppObj* meFeature);
    ~CFrFeatureTECornerPinning() override = default;
    CFrFeatureTECornerPinning(const CFrFeatureTECornerPinning&) = delete;
    CFrFeatureTECornerPinning& operator=(const CFrFeatureTECornerPinning&) = delete;

    // The on flag and the four vertical coordinates. The panel is answered
    // success; the parameter's own result is kept.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short getLastSetResult() const { return mLastSetResult; }
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    // Driven by the keyer transform only: the seven register operations,
    // the register-file section and the copy/swap section.
    void interpolate(CInterpParams& p) override;
    // The field's walk of the owner, which walks the on flag in a run of
    // its own (onOps) and then this while pinning is on.
    void interpolateAfterOn(CInterpParams& p) { mAfterOn.interpolate(p); }
    CEMemRegOpsIF& onOps() { return *mParams.ops(kPIDOn); }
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

    void changeAspectRatio(bool is16x9) { mAspectFactor = is16x9 ? kAspect16x9 : kAspect4x3; }
    float getAspectFactor() const { return mAspectFactor; }
    CKfPathGroup* getPathGroup() { return &mPathGroup; }
    CTEParamSet& params() { return mParams; }
    const CTEParamSet& params() const { return mParams; }

    bool hcGetCornerPinOn() const { return mOn.b(); }
    const CTEParamSet::Pin& onPin() const { return mOn; }
    bool hcGetCornerPinSeeThrough() const { return mParams.b(kPIDSeeThroughModeOn); }
    float hcGetCornerPinSeeThroughOpacity() const { return mParams.f(kPIDSeeThroughModeOpacity); }
    // The opacity the key mix takes: the keyer's, dimmed by the see-through
    // opacity while corner pinning and see-through are both on.
    float hcKeyOpacity(float keyerOpacity) const {
        return hcGetCornerPinOn() && hcGetCornerPinSeeThrough()
                   ? keyerOpacity * hcGetCornerPinSeeThroughOpacity()
                   : keyerOpacity;
    }

private:
    template <class F>
    void forEachMember(F&& f);
    static bool isFeatureSet(unsigned short pid);
    short refuse(const char* op, const CPISetData& msg);
    void snapToCrop();

    CFrFeatureTEKeyerTransform* mpOwner;
    CKfPathGroup mPathGroup;
    CTEParamSet mParams;
    float mAspectFactor = kAspect4x3;
    short mLastSetResult = 0;
    // The on flag the key mix reads every field, and what the
    // interpolation follows after it while pinning is on.
    CTEParamSet::Pin mOn;
    CEMemInterpRun mAfterOn;
};
