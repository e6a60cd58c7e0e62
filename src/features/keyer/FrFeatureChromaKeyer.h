// CFrFeatureChromaKeyer: the chroma-key parameter block of one keyer
// (coring, shadow, fringe, reshaping, secondary and flare suppression) and
// the auto-setup tool whose cursor the operator places on the screen. Most
// parameters take panel sets themselves; the cursor and its size come here.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/keyer/FiniteValues.h"
#include "features/wipe/BlockRegOps.h"
#include "features/wipe/FrFeatureCKPriSec.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class CChromaKeyerState;
class ObjMap;

// What the chroma keyer asks of its keyer: the M/E's key preview and the
// key ramp's note of the auto-setup cursor.
class CAgent;

// Has the suite's logical M/Es 0 to 4 clear a panel's key previews before a
// key of physical M/E physicalME is previewed for it, so one key at a time is.
void clearPanelKeyPreviews(CAgent& agent, SuiteIDType suite, short cpid, int physicalME);

class CChromaKeyOwnerIF {
public:
    virtual ~CChromaKeyOwnerIF() = default;
    virtual void activateKeyPreview(short cpid) = 0;
    virtual void deactivateKeyPreview(short cpid) = 0;
    virtual void setChromaKeyAutoSetupOn(bool on) = 0;
};

// How the keyer's values follow an aspect change: the system options' kinds,
// with 0 for none.
enum eKeyerAspectChange : int {
    kAspectChangeNone = 0,
    kAspectChangeRescale = 1,
    kAspectChangeReset = 2,
};

class CFrFeatureChromaKeyer : public CFeatureBase,
                              public CBlockRegOps<CFrFeatureChromaKeyer>,
                              public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "ChromaKeyer";
    static constexpr const char* kPathGroupTag = "ChromaKeySetupPathGroup";
    static constexpr const char* kPrimaryTag = "PrimarySuppression";
    static constexpr const char* kSecondaryTag = "SecondarySuppression";
    static constexpr int kAspect16x9 = 1;

    // app (the owning M/E) controls the path group; owner may be null.
    CFrFeatureChromaKeyer(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* app,
                          CChromaKeyOwnerIF* owner, eLogicalMEId me);
    ~CFrFeatureChromaKeyer() override;
    CFrFeatureChromaKeyer(const CFrFeatureChromaKeyer&) = delete;
    CFrFeatureChromaKeyer& operator=(const CFrFeatureChromaKeyer&) = delete;

    // The cursor and its size; anything else is refused with a console line.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    void changeAspectRatio(int aspect, int change);
    void hcSetAutoSetupCursorOff();
    void physicalAcquired(ePhysicalMEId slot) { mPhysicalME = slot; }
    void physicalReleased() { mPhysicalME = -1; }
    CKfPathGroup& getPathGroup() { return mPathGroup; }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

    bool hcCoringOnVal() const { return mCoringOn.getBoolVal(); }
    float hcLumaCoringLevelVal() const { return mCoringLevel.getVal(); }
    bool hcShadowOnVal() const { return mShadowOn.getBoolVal(); }
    float hcShadowOpacityVal() const { return mShadowOpacity.getVal(); }
    float hcShadowClipVal() const { return mShadowClip.getVal(); }
    float hcShadowGainVal() const { return mShadowGain.getVal(); }
    bool hcFringeOnVal() const { return mFringeOn.getBoolVal(); }
    float hcFringeLevelVal() const { return mFringeLevel.getVal(); }
    bool hcKeyReshapingOnVal() const { return mKeyReshapingOn.getBoolVal(); }
    void hcSetKeyReshapingOnVal(bool on) { mKeyReshapingOn = on; }
    bool hcSecondarySuppressionOnVal() const { return mSecSuppressOn.getBoolVal(); }
    void hcSetSecondarySuppressionOnVal(bool on) { mSecSuppressOn = on; }
    float hcFgndFlareSuppressionVal() const { return mFlareSuppress.getVal(); }
    bool hcFgndFlareSuppressionOnVal() const { return mFlareSuppressOn.getBoolVal(); }
    bool hcAutoSetupCursorOnVal() const { return mCursorOn; }
    // Every store of the cursor's switch also moves count.
    void countCursorMoves(std::atomic<uint32_t>* count) {
        mCursorOn.setChangeMark(&mCursorMark);
        mCursorMark.alsoCount(count);
    }
    // Every store of the cursor's switch, the picker, the position or the
    // cursor's width also moves count, so the field's reading of them keeps
    // what it read while count stands.
    void countAutoSetupMoves(std::atomic<uint32_t>* count) {
        mCursorOn.setChangeMark(&mCursorMark);
        mCursorMark.alsoCountWalk(count);
        mAutoSetupMark.alsoCount(count);
    }
    const std::atomic<uint32_t>* autoSetupCount() const { return mAutoSetupMark.alsoCounted(); }
    bool hcAutoSetupColorPickerOnVal() const { return mColorPickerOn; }
    void hcSetAutoSetupColorPickerOnVal(bool on) { mColorPickerOn = on; }
    float hcAutoSetupXVal() const { return mAutoSetupX.getVal(); }
    void hcSetAutoSetupXVal(float v) { assignFinite(mAutoSetupX, v); }
    float hcAutoSetupYVal() const { return -mAutoSetupY.getVal(); }
    void hcSetAutoSetupYVal(float v) { assignFinite(mAutoSetupY, v); }
    unsigned short hcAutoSetupCursorWidthVal() const { return mCursorWidth.getVal(); }
    unsigned short getCursorHeight() const { return mCursorHeight.getVal(); }
    bool is16x9Selected() const { return mAutoSetupX.is2Selected(); }
    // Source memory: the chroma parameters and both suppression blocks.
    void saveChromaKeyerUniqueState(CChromaKeyerState& state) const;
    void loadChromaKeyerUniqueState(const CChromaKeyerState& state);
    CFrFeatureCKPriSec& hcGetPrimarySuppression() { return mPrimary; }
    CFrFeatureCKPriSec& hcGetSecondarySuppression() { return mSecondary; }
    // Set by a store that moves a chroma value or a suppression's (not the
    // auto-setup's cursor and picker); the field's one reader takes it.
    bool takeReadingMark() { return mReadingMark.take(); }
    // Every move of that mark also moves count, so a reader need not look at
    // the mark while it stands.
    void countReadingMoves(std::atomic<uint32_t>* count) { mReadingMark.alsoCount(count); }
    const std::atomic<uint32_t>* readingCount() const { return mReadingMark.alsoCounted(); }

private:
    friend class CBlockRegOps<CFrFeatureChromaKeyer>;
    // The register operations' order.
    template <class F>
    void forEachRegOps(F&& f);
    void registerKeyPreviewChange(bool now, bool before, CParamBool& flag, short cpid);
    template <class F>
    void forEachChroma(F&& f);

    CParamChangeMark mReadingMark;
    CParamChangeMark mCursorMark;
    // The picker's, position's and width's; no one takes it.
    CParamChangeMark mAutoSetupMark;
    CFrFeatureCKPriSec mPrimary;
    CFrFeatureCKPriSec mSecondary;
    int mPhysicalME = -1;
    eLogicalMEId mME;
    CKfPathGroup mPathGroup;
    CRegParamBool mCoringOn;
    CFiniteSets<CRegParamInterpPercent> mCoringLevel;
    CRegParamBool mShadowOn;
    CFiniteSets<CRegParamInterpPercent> mShadowOpacity;
    CFiniteSets<CRegParamInterpPercent> mShadowClip;
    CFiniteSets<CRegParamInterpPercent> mShadowGain;
    CRegParamBool mFringeOn;
    CFiniteSets<CRegParamInterpPercent> mFringeLevel;
    CRegParamBool mKeyReshapingOn;
    CRegParamBool mSecSuppressOn;
    CFiniteSets<CRegParamInterpPercent> mFlareSuppress;
    CRegParamBool mFlareSuppressOn;
    CParamBool mCursorOn;
    CParamBool mSelectLAP;
    CParamBool mColorPickerOn;
    CFiniteSets<CDualParamScreenUnit> mAutoSetupX;
    CFiniteSets<CDualParamScreenUnit> mAutoSetupY;
    CParamUInt16 mSelectCursor;
    CParamUInt16 mCursorWidth;
    CParamUInt16 mCursorHeight;
    CParamBool mTextOverLAP1On;
    CParamBool mTextOverLAP2On;
    CParamUInt16 mColorPickerAlgorithm;
    CChromaKeyOwnerIF* mpOwner;
    ObjMap* mpObjMap;
};

extern template class CBlockRegOps<CFrFeatureChromaKeyer>;
