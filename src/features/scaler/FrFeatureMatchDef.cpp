/*
 * Keeps an input scaler's settings in step with the scaler control derived from them. Panel
 * changes come in through setAbs and detected line rates through setInputLineRate, and a new
 * format or line rate from either ends in setScalerControl. That asks the bound configuration for
 * the control, stores the format and then picks the crop range, in that order because the range
 * depends on the control. Register operations follow the same path through the two parameter lists
 * filled in the constructor.
 */
#include "features/scaler/FrFeatureMatchDef.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

CFrFeatureMatchDef::CFrFeatureMatchDef(CDeviceID did, CMatchDefSrc* config, SuiteIDType suite,
                                       ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      CScalerRegOps(did, "MatchDef", true),
      mpMap(map),
      mpConfig(config),
      mScalerControl(kScalerControl720p),
      mOverride(kPIDMatchDefOverride, kCPLReadOnly, false),
      mEnable(kPIDMatchDefEnable, false),
      mFormat(kPIDMatchDefInputFormat, 0, 0, 4),
      mLineRate(kPIDScalerLineRate, kScalerLineRateNoVideo, 0, 6),
      mAutoEnable(kPIDMatchDefAutoEnable, true),
      mAspectRatio(kPIDMatchDefAspectRatio, 2, 0, 2),
      mCropEnable(kPIDMatchDefCropEnable, false),
      mCrop(kPIDMatchDefCropRight, kPIDMatchDefCropLeft, kPIDMatchDefCropTop,
            kPIDMatchDefCropBottom),
      mHue(kPIDMatchDefHue, 0.0f, 0.0f, 360.0f),
      mSaturation(kPIDMatchDefSaturation, 0.5f, 0.0f, 1.0f),
      mBrightness(kPIDMatchDefBrightness, 0.0f, 0.0f, 1.0f),
      mCenterCut(kCenterCutNone) {
    mClassName = "CFrFeatureMatchDef";
    // The derivation reads line rate and format, so they belong to the list that is restored
    // before setScalerControl runs. The crop edges go in the second list because their limits
    // depend on the result. The override is in neither list, so register operations leave it
    // alone.
    for (CEMemRegOpsIF* p : std::initializer_list<CEMemRegOpsIF*>{&mEnable, &mFormat, &mLineRate,
                                                                  &mAutoEnable, &mAspectRatio})
        mBeforeDerive.add(*p);
    for (CEMemRegOpsIF* p : std::initializer_list<CEMemRegOpsIF*>{
             &mCropEnable, &mCrop.mLeft, &mCrop.mRight, &mCrop.mTop, &mCrop.mBottom, &mHue,
             &mSaturation, &mBrightness})
        mAfterDerive.add(*p);
    if (mpMap) {
        // These five are the PIDs that setAbs has cases for; the nine registered below have none
        // there.
        for (CParam* p : std::initializer_list<CParam*>{&mEnable, &mOverride, &mFormat, &mLineRate,
                                                        &mAutoEnable})
            mpMap->registerAppObjRef(did, p, this);
        for (CParam* p : std::initializer_list<CParam*>{&mAspectRatio, &mCropEnable, &mCrop.mLeft,
                                                        &mCrop.mRight, &mCrop.mTop, &mCrop.mBottom,
                                                        &mHue, &mSaturation, &mBrightness})
            mpMap->registerParamRef(did, p, this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
}

CFrFeatureMatchDef::~CFrFeatureMatchDef() {
    // The back pointer is cleared only if it still names this feature, so a configuration bound to
    // another one keeps its binding. After releaseConfig the pointer is null and the configuration
    // is not touched.
    if (mpConfig && mpConfig->getMatchDefFeature() == this)
        mpConfig->setMatchDefFeature(nullptr);
    if (!mpMap)
        return;
    mpMap->unregisterMailBoxAppRef(getDevice().getID());
    for (const CParam* p : std::initializer_list<const CParam*>{
             &mOverride, &mEnable, &mFormat, &mLineRate, &mAutoEnable, &mAspectRatio, &mCropEnable,
             &mCrop.mLeft, &mCrop.mRight, &mCrop.mTop, &mCrop.mBottom, &mHue, &mSaturation,
             &mBrightness})
        mpMap->unregisterAppObjRef(p->getPID(), getDevice());
}

void CFrFeatureMatchDef::setOverride(bool on) {
    if (hcOverride() != on)
        mOverride = on;
}

bool CFrFeatureMatchDef::setEnable(bool on) {
    if (hcEnable() != on)
        mEnable = on;
    return hcEnable();
}

void CFrFeatureMatchDef::setInputLineRate(eScalerControl rate) {
    // Both the mapped rate and the control must match before the call is skipped. If the line rate
    // is the same but the derived control differs from the detected one, the derivation runs
    // again.
    const eScalerLineRate mapped = scaler::lineRateOf(rate);
    if (mapped == getLineRate() && rate == mScalerControl)
        return;
    mLineRate = static_cast<short>(mapped);
    setScalerControl();
}

void CFrFeatureMatchDef::setScalerControl() {
    // The format passes through a local and is stored after the call, so the parameter follows if
    // the configuration adjusts it. Without a configuration the last control stands, at first
    // 720p, and the format is stored unchanged.
    eScalerFormat format = hcGetInputFormat();
    if (mpConfig)
        mScalerControl = mpConfig->makeScalerControl(getLineRate(), format, mCenterCut);
    mFormat = static_cast<short>(format);
    setCropLimits();
}

void CFrFeatureMatchDef::setCropLimits() {
    mCrop.selectRange(scaler::matchDefCropRange2(mScalerControl, mCenterCut));
}

short CFrFeatureMatchDef::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDMatchDefOverride:
            // The override follows the configuration; a panel may not set it.
            return kCPLSetReadOnly;
        case kPIDMatchDefEnable:
            setEnable(msg.getVal(false));
            break;
        case kPIDMatchDefInputFormat:
            mFormat.setAbs(msg);
            setScalerControl();
            break;
        case kPIDScalerLineRate:
            // With auto detect on, a panel's line rate is dropped, though the call still returns
            // success. Switching auto detect itself derives nothing; the present rate stays until
            // the next one arrives.
            if (!hcAutoDetectEnable()) {
                mLineRate.setAbs(msg);
                setScalerControl();
            }
            break;
        case kPIDMatchDefAutoEnable:
            mAutoEnable.setAbs(msg);
            break;
        default:
            break;
    }
    return kCPLSetSuccess;
}

eIOCReturnType CFrFeatureMatchDef::processMsg(CFrameMsg& msg) {
    return processCommonMsgs(msg);
}

void CFrFeatureMatchDef::doEMemSave(XMLNode& node) {
    // Saving and loading walk the same CScalerFileOrder list, so both agree on the sequence.
    CScalerFileOrder::save(node, CScalerFileOrder::matchDef(*this));
}

void CFrFeatureMatchDef::doEMemLoad(XMLNode& node) {
    CScalerFileOrder::load(node, CScalerFileOrder::matchDef(*this));
}
