/*
 * Keeps the scaler control, input format and centre cut in step with the input line rate and the
 * frame's standard. Sets of the format or line rate, a changed detected rate and the aspect ratio
 * message lead to setScalerControl, which derives the three and then picks the crop range from
 * them. Enabling the configuration turns the bound feature's override off, and disabling it turns
 * the override on. Loading repeats the derivation before the crop edges are read.
 */
#include "config/MatchDefSrc.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

CMatchDefSrc::CMatchDefSrc(CDeviceID did, ObjMap* map, const CScalerVideoIF& video)
    : CFeature(did, "MatchDefSrc", ""),
      mpMap(map),
      mVideo(video),
      mNumber(0),
      mScalerControl(kScalerControl720p),
      mEnable(kPIDMatchDefEnable, false, ""),
      mFormat(kPIDMatchDefInputFormat, 0, 0, 4, ""),
      mLineRate(kPIDScalerLineRate, kScalerLineRateNoVideo, 0, 6, ""),
      mAutoEnable(kPIDMatchDefAutoEnable, true, ""),
      mAspectRatio(kPIDMatchDefAspectRatio, 2, 0, 2, ""),
      mCropEnable(kPIDMatchDefCropEnable, false, ""),
      mCrop(kPIDMatchDefCropRight, kPIDMatchDefCropLeft, kPIDMatchDefCropTop,
            kPIDMatchDefCropBottom),
      mHue(kPIDMatchDefHue, 0.0f, 0.0f, 360.0f, ""),
      mSaturation(kPIDMatchDefSaturation, 0.5f, 0.0f, 1.0f, ""),
      mBrightness(kPIDMatchDefBrightness, 0.0f, 0.0f, 1.0f, ""),
      mSource(kPIDMatchDefSource, std::string(), ""),
      mOverride(kPIDMatchDefOverride, false, ""),
      mpFeature(nullptr),
      mCenterCut(kCenterCutNone),
      mInputLineRate(kScalerControlOff) {
    mClassName = "CMatchDefSrc";
    eMatchDefSource n{};
    // The device ID carries the source number. getInputBNC adds 161 to it, so number 3 is input
    // 164.
    did.decode(n);
    mNumber = static_cast<unsigned short>(n);
    if (mpMap) {
        // setAbs has a case for each of these four, because setting them can have effects beyond
        // the value. The eleven parameters registered below have no case there.
        for (CParam* p :
             std::initializer_list<CParam*>{&mEnable, &mFormat, &mLineRate, &mAutoEnable})
            mpMap->registerAppObjRef(did, p, this);
        for (CParam* p : std::initializer_list<CParam*>{
                 &mAspectRatio, &mCropEnable, &mCrop.mRight, &mCrop.mLeft, &mCrop.mTop,
                 &mCrop.mBottom, &mHue, &mSaturation, &mBrightness, &mSource, &mOverride})
            mpMap->registerParamRef(did, p, this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
    // No rate has been derived yet, so this range comes from the starting control, 720p without a
    // centre cut.
    setCropLimits();
}

CMatchDefSrc::~CMatchDefSrc() {
    if (mpFeature)
        mpFeature->releaseConfig();
    if (!mpMap)
        return;
    mpMap->unregisterMailBoxAppRef(getDevice().getID());
    // The list must name all fifteen parameters registered in the constructor, or the map could be
    // left with a reference to a destroyed member.
    for (const CParam* p : std::initializer_list<const CParam*>{
             &mEnable, &mFormat, &mLineRate, &mAutoEnable, &mAspectRatio, &mCropEnable,
             &mCrop.mRight, &mCrop.mLeft, &mCrop.mTop, &mCrop.mBottom, &mHue, &mSaturation,
             &mBrightness, &mSource, &mOverride})
        mpMap->unregisterAppObjRef(p->getPID(), getDevice());
}

bool CMatchDefSrc::setEnable(bool on) {
    mEnable = on;
    if (mpFeature)
        mpFeature->setOverride(!getEnable());
    return getEnable();
}

void CMatchDefSrc::setMatchDefFeature(CMatchDefFeatureIF* feature) {
    mpFeature = feature;
    // A feature bound late learns the current state at once: with the configuration disabled it
    // gets true. A null feature just unbinds.
    if (mpFeature)
        mpFeature->setOverride(!getEnable());
}

void CMatchDefSrc::setSource(const std::string& name, bool override) {
    mSource = name;
    mOverride = override;
}

void CMatchDefSrc::setInputLineRate(eScalerControl rate) {
    // Both values must match before the work is skipped, since a panel set can move the control
    // away from an unchanged detected rate.
    if (rate == mInputLineRate && rate == mScalerControl)
        return;
    // Stored before the derivation, because makeScalerControl reads it to choose between 525 and
    // 625 lines.
    mInputLineRate = rate;
    mLineRate = static_cast<short>(scaler::lineRateOf(rate));
    setScalerControl();
}

eScalerControl CMatchDefSrc::makeScalerControl(eScalerLineRate rate, eScalerFormat& format,
                                               eCenterCutType& cut) const {
    const bool fifty = mVideo.is50Hz();
    const bool wide = mVideo.frameIs16x9();
    cut = kCenterCutNone;
    const bool hdOrWide = rate == kScalerLineRate720p || rate == kScalerLineRate1080i ||
                          rate == kScalerLineRate1080pA || rate == kScalerLineRate1080pB ||
                          rate == kScalerLineRateSDi_16x9;
    // On a 16:9 frame an HD or wide SD input becomes sync scale, whatever format was asked for. A
    // 4:3 SD input may keep sync scale or a vertical centre cut, and any other format turns into
    // pillar: letter, for example, comes out as pillar with no cut.
    if (wide) {
        if (hdOrWide) {
            format = kScalerFormatSyncScale;
        } else if (rate == kScalerLineRateSDi && format != kScalerFormatSyncScale) {
            if (format == kScalerFormatVCenterCut)
                cut = kCenterCutVertical;
            else
                format = kScalerFormatPillar;
        }
    } else {
        // The reverse case, a 4:3 frame: a wide input may keep sync scale or a horizontal centre
        // cut, and anything else turns into letter, so 1080i with pillar comes out as letter. 4:3
        // SD input fits the frame and becomes sync scale.
        if (hdOrWide && format != kScalerFormatSyncScale) {
            if (format == kScalerFormatHCenterCut)
                cut = kCenterCutHorizontal;
            else
                format = kScalerFormatLetter;
        } else if (rate == kScalerLineRateSDi) {
            format = kScalerFormatSyncScale;
        }
    }
    // SD follows the detected standard under auto detect, else the frame.
    const bool is525 = getAutoDetectEnable() ? mInputLineRate == kScalerControl525_4x3 ||
                                                   mInputLineRate == kScalerControl525_16x9
                                             : !fifty;
    switch (rate) {
        case kScalerLineRate720p:
            return kScalerControl720p;
        case kScalerLineRate1080i:
            return kScalerControl1080i;
        case kScalerLineRate1080pA:
            return kScalerControl1080pA;
        case kScalerLineRate1080pB:
            return kScalerControl1080pB;
        case kScalerLineRateSDi:
            // With auto detect off and a frame that is not 50 Hz, this rate gives 525_4x3 and the
            // wide one below gives 525_16x9.
            return is525 ? kScalerControl525_4x3 : kScalerControl625_4x3;
        case kScalerLineRateSDi_16x9:
            return is525 ? kScalerControl525_16x9 : kScalerControl625_16x9;
        default:
            // No video ends here too, with the format left as it came in and no centre cut.
            return kScalerControlOff;
    }
}

void CMatchDefSrc::setScalerControl() {
    eScalerFormat format = getInputFormat();
    mScalerControl = makeScalerControl(getLineRate(), format, mCenterCut);
    // The derivation may have corrected the format, so it is written back and later reads and
    // saves see the one in force.
    mFormat = static_cast<short>(format);
    setCropLimits();
}

void CMatchDefSrc::setCropLimits() {
    mCrop.selectRange(scaler::matchDefCropRange2(mScalerControl, mCenterCut));
}

short CMatchDefSrc::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDMatchDefEnable:
            // Goes through setEnable so that the bound feature's override follows the new value.
            setEnable(msg.getVal(false));
            break;
        case kPIDMatchDefInputFormat:
            mFormat.setAbs(msg);
            setScalerControl();
            break;
        case kPIDScalerLineRate: {
            // Under auto detect only a detected SD input may be switched
            // between 4:3 and 16:9.
            const auto wanted = static_cast<eScalerLineRate>(msg.getVal(static_cast<short>(0)));
            // With 4:3 SD as the current rate a set to 16:9 SD passes, but one to 720p is dropped
            // and the old rate stays.
            if (getAutoDetectEnable() && !(scaler::isSD(getLineRate()) && scaler::isSD(wanted)))
                break;
            mLineRate.setAbs(msg);
            setScalerControl();
            break;
        }
        case kPIDMatchDefAutoEnable:
            mAutoEnable.setAbs(msg);
            break;
        default:
            break;
    }
    return kCPLSetSuccess;
}

eIOCReturnType CMatchDefSrc::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpSetVideoAspectRatio) {
        // The frame's aspect feeds the derivation, so format, cut and crop range can change
        // although no parameter was set.
        setScalerControl();
        return kIOCSuccess;
    }
    return processCommonMsgs(msg);
}

void CMatchDefSrc::doSave(XMLNode& node) {
    CScalerFileOrder::save(node, CScalerFileOrder::matchDef(*this));
}

void CMatchDefSrc::doLoad(XMLNode& node) {
    // Read into a local first, so that setEnable applies the value and also updates the bound
    // feature's override.
    CParamBool enable(kPIDMatchDefEnable, false, "");
    node >> enable >> mFormat >> mLineRate >> mAutoEnable >> mAspectRatio;
    setEnable(static_cast<bool>(enable));
    // The range is chosen before the edges are read.
    setScalerControl();
    node >> mCropEnable >> mCrop.mLeft >> mCrop.mRight >> mCrop.mTop >> mCrop.mBottom >> mHue >>
        mSaturation >> mBrightness;
}
