// CFrFeatureBkgdWipeGen: a background generator's wipe-pattern settings,
// the rotation of the pattern and the texture laid over it. Panels set the
// parameters directly; the generator runs them in its E-MEM and copy/swap
// and the hardware calculation reads them through the hc getters. The
// texture memory stores five of the texture settings.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/EMemRegOps.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;

class CFrFeatureBkgdWipeGen : public CFeatureBase,
                              public CEMemRegOpsEach<CFrFeatureBkgdWipeGen, CEMemRegDiskOpsIF>,
                              public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "BkgdGenWipe";
    static constexpr const char* kPathGroupTag = "RotationPathGroup";
    static constexpr unsigned short kPIDWipeRotationOn = 4267;
    static constexpr unsigned short kPIDWipeRotationAngle = 4269;
    static constexpr unsigned short kPIDWipeTextureOn = 4292;
    static constexpr unsigned short kPIDWipeTextureHStretch = 4293;
    static constexpr unsigned short kPIDWipeTextureVMode = 4294;
    static constexpr unsigned short kPIDWipeTextureFilterMode = 4295;
    static constexpr unsigned short kPIDWipeTextureLengthA = 4296;
    static constexpr unsigned short kPIDWipeTextureLengthB = 4297;
    static constexpr unsigned short kPIDWipeTextureSource = 4298;
    static constexpr unsigned short kPIDWipeTextureMixRatio = 4299;
    // The texture defaults, also what a texture register holds before its
    // first learn.
    static constexpr short kDefaultHStretch = 6;
    static constexpr short kDefaultVMode = 3;
    static constexpr short kDefaultLengthA = 5;
    static constexpr float kDefaultMixRatio = 0.2f;
    static constexpr short kDefaultTextureSource = 179;

    // app: the controlling object of the path group (the generator).
    CFrFeatureBkgdWipeGen(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* app);
    ~CFrFeatureBkgdWipeGen() override;
    CFrFeatureBkgdWipeGen(const CFrFeatureBkgdWipeGen&) = delete;
    CFrFeatureBkgdWipeGen& operator=(const CFrFeatureBkgdWipeGen&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }
    CKfPathGroup& getPathGroup() { return mPathGroup; }

    float hcRotationAngleVal() const { return mRotationAngle.getVal(); }
    bool hcRotationOnVal() const { return mRotationOn.getBoolVal(); }
    bool hcTextureOnVal() const { return mTextureOn.getBoolVal(); }
    unsigned short hcTextureHStretchVal() const { return unsignedOf(mHStretch); }
    unsigned short hcTextureVModeVal() const { return unsignedOf(mVMode); }
    unsigned short hcTextureFilterModeVal() const { return unsignedOf(mFilterMode); }
    unsigned short hcTextureLengthAVal() const { return unsignedOf(mLengthA); }
    unsigned short hcTextureLengthBVal() const { return unsignedOf(mLengthB); }
    float hcTextureMixRatioVal() const { return mMixRatio.getVal(); }
    unsigned short hcTextureSourceVal() const { return unsignedOf(mTextureSource); }
    // Assignments held to each parameter's range, counted as changes.
    void hcSetTextureHStrechVal(const unsigned short& v) { assignState(mHStretch, v); }
    void hcSetTextureVModeVal(const unsigned short& v) { assignState(mVMode, v); }
    void hcSetTextureMixRatioVal(const float& v);
    void hcSetTextureLengthAVal(const unsigned short& v) { assignState(mLengthA, v); }
    void hcSetTextureSourceVal(const unsigned short& v) { assignState(mTextureSource, v); }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

private:
    friend class CEMemRegOpsEach<CFrFeatureBkgdWipeGen, CEMemRegDiskOpsIF>;
    // The path group, then each parameter.
    template <class F>
    void forEachRegOps(F&& f) {
        f(mPathGroup);
        forEach([&](CEMemRegOpsIF& v) { f(v); });
    }
    // Rotation, then the texture: the order of every operation.
    template <class F>
    void forEach(F&& f) {
        f(mRotationOn);
        f(mRotationAngle);
        f(mTextureOn);
        f(mHStretch);
        f(mVMode);
        f(mFilterMode);
        f(mLengthA);
        f(mLengthB);
        f(mMixRatio);
        f(mTextureSource);
    }
    static unsigned short unsignedOf(const CRegParamState& p) {
        return static_cast<unsigned short>(p.getVal());
    }
    static void assignState(CRegParamState& p, unsigned short v);

    ObjMap* mpObjMap;
    CKfPathGroup mPathGroup;
    CRegParamBool mRotationOn;
    CRegParamInterpRevolution mRotationAngle;
    CRegParamBool mTextureOn;
    CRegParamState mHStretch;
    CRegParamState mVMode;
    CRegParamState mFilterMode;
    CRegParamState mLengthA;
    CRegParamState mLengthB;
    CRegParamInterpPercent mMixRatio;
    CRegParamState mTextureSource;
};
