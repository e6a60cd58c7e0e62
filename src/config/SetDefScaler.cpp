#include "config/SetDefScaler.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {

using console::say;

}  // namespace

CSetDefScaler::CSetDefScaler(CDeviceID did, ObjMap* map, const CScalerVideoIF& video)
    : CFeature(did, "SetDefScaler", ""),
      mpMap(map),
      mVideo(video),
      mNumber(0),
      mScalerControl(kScalerControl720p),
      mEnable(kPIDSetDefEnable, false, ""),
      mFormat(kPIDSetDefFormat, 0, 0, 4, ""),
      mLineRate(kPIDScalerLineRate, 0, 0, 6, ""),
      mCropEnable(kPIDSetDefCropEnable, false, ""),
      mCrop(kPIDSetDefCropRight, kPIDSetDefCropLeft, kPIDSetDefCropTop, kPIDSetDefCropBottom),
      mHue(kPIDSetDefHue, 0.0f, 0.0f, 360.0f, ""),
      mSaturation(kPIDSetDefSaturation, 0.5f, 0.0f, 1.0f, ""),
      mBrightness(kPIDSetDefBrightness, 0.0f, 0.0f, 1.0f, ""),
      mHOffset(kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f, 0.0f, ""),
      mVOffset(kPIDReferenceVerticalOffset, 0, -1124, 1124, ""),
      mSource(kPIDSetDefSource, std::string(), ""),
      mOverride(kPIDSetDefOverride, false, ""),
      mInputAspectIs16x9(true),
      mCenterCut(kCenterCutNone),
      mInputLineRate(kScalerControlOff) {
    mClassName = "CSetDefScaler";
    eSetDefConfig n{};
    did.decode(n);
    mNumber = static_cast<unsigned short>(n);
    if (mpMap) {
        for (CParam* p : std::initializer_list<CParam*>{&mEnable, &mFormat, &mLineRate})
            mpMap->registerAppObjRef(did, p, this);
        for (CParam* p : std::initializer_list<CParam*>{
                 &mCropEnable, &mCrop.mRight, &mCrop.mLeft, &mCrop.mTop, &mCrop.mBottom, &mHue,
                 &mSaturation, &mBrightness, &mHOffset, &mVOffset, &mSource, &mOverride})
            mpMap->registerParamRef(did, p, this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
    setCropLimits();
}

CSetDefScaler::~CSetDefScaler() {
    if (!mpMap)
        return;
    mpMap->unregisterMailBoxAppRef(getDevice().getID());
    for (const CParam* p : std::initializer_list<const CParam*>{
             &mEnable, &mFormat, &mLineRate, &mCropEnable, &mCrop.mRight, &mCrop.mLeft, &mCrop.mTop,
             &mCrop.mBottom, &mHue, &mSaturation, &mBrightness, &mHOffset, &mVOffset, &mSource,
             &mOverride})
        mpMap->unregisterAppObjRef(p->getPID(), getDevice());
}

bool CSetDefScaler::setEnable(bool on) {
    mEnable = on;
    return getEnable();
}

void CSetDefScaler::setSource(const std::string& name, bool override) {
    mSource = name;
    mOverride = override;
}

void CSetDefScaler::setInputLineRate(eScalerControl rate) {
    if (rate == mInputLineRate)
        return;
    mInputLineRate = rate;
    setScalerControl();
}

eScalerControl CSetDefScaler::makeScalerControl(eScalerLineRate rate, eScalerFormat& format,
                                                eCenterCutType& cut, bool& inputIs16x9) const {
    const bool fifty = mVideo.is50Hz();
    cut = kCenterCutNone;
    inputIs16x9 = !scaler::is4x3SD(mInputLineRate);
    const bool sdInput = mInputLineRate <= kScalerControl625_16x9;
    const bool sdOutput = rate == kScalerLineRateSDi;
    const bool pillarLike = format == kScalerFormatPillar || format == kScalerFormatVCenterCut;
    const bool letterLike = format == kScalerFormatLetter || format == kScalerFormatHCenterCut;
    if (!sdOutput && !inputIs16x9) {
        // A 4:3 picture into a 16:9 output.
        if (letterLike)
            format = kScalerFormatPillar;
    } else if (sdOutput && inputIs16x9) {
        // A 16:9 picture into a 4:3 output.
        if (pillarLike)
            format = kScalerFormatLetter;
    } else if (pillarLike) {
        // Input and output of one aspect: only an SD input can be taken as
        // the other aspect.
        if (inputIs16x9 && sdInput)
            inputIs16x9 = false;
        else
            format = kScalerFormatSyncScale;
    } else if (letterLike) {
        if (!inputIs16x9 && sdInput)
            inputIs16x9 = true;
        else
            format = kScalerFormatSyncScale;
    }
    switch (rate) {
        case kScalerLineRate720p:
            return kScalerControl720p;
        case kScalerLineRate1080i:
            return kScalerControl1080i;
        case kScalerLineRateSDi:
            return fifty ? kScalerControl625_4x3 : kScalerControl525_4x3;
        case kScalerLineRateSDi_16x9:
            return fifty ? kScalerControl625_16x9 : kScalerControl525_16x9;
        case kScalerLineRate1080pA:
            return kScalerControl1080pA;
        case kScalerLineRate1080pB:
            return kScalerControl1080pB;
        default:
            return kScalerControlOff;
    }
}

void CSetDefScaler::setScalerControl() {
    eScalerFormat format = getFormat();
    mScalerControl = makeScalerControl(getLineRate(), format, mCenterCut, mInputAspectIs16x9);
    mFormat = static_cast<short>(format);
    setCropLimits();
}

void CSetDefScaler::setCropLimits() {
    mCrop.selectRange(scaler::setDefCropRange2(mInputAspectIs16x9, mCenterCut));
}

short CSetDefScaler::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDSetDefFormat:
            mFormat.setAbs(msg);
            setScalerControl();
            break;
        case kPIDScalerLineRate:
            mLineRate.setAbs(msg);
            setScalerControl();
            break;
        case kPIDSetDefEnable:
            setEnable(msg.getVal(false));
            break;
        default:
            break;
    }
    return kCPLSetSuccess;
}

eIOCReturnType CSetDefScaler::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpSetVideoAspectRatio) {
        setScalerControl();
        return kIOCSuccess;
    }
    return processCommonMsgs(msg);
}

void CSetDefScaler::doSave(XMLNode& node) {
    CScalerFileOrder::save(node, CScalerFileOrder::setDef(*this));
}

void CSetDefScaler::doLoad(XMLNode& node) {
    node >> mFormat >> mLineRate;
    CParamBool enable(kPIDSetDefEnable, false, "");
    node >> enable;
    setEnable(static_cast<bool>(enable));
    // The range is chosen before the edges are read.
    setScalerControl();
    node >> mCropEnable >> mCrop.mLeft >> mCrop.mRight >> mCrop.mTop >> mCrop.mBottom >> mHue >>
        mSaturation >> mBrightness >> mHOffset >> mVOffset;
}

const char* CSetDefScaler::getSetDefConfigStr(int n) {
    static char names[scaler::kNumScalers][20];
    if (n == scaler::kNumScalers)
        return "kSetDefConfigAll";
    if (n < 0 || n > scaler::kNumScalers)
        return "???";
    if (names[n][0] == '\0')
        std::snprintf(names[n], sizeof names[n], "kSetDefConfig%d", n + 1);
    return names[n];
}

void CSetDefScaler::getPropertiesStr(std::string& text) const {
    text = std::string("CSetDefScaler ") + getSetDefConfigStr(mNumber) +
           (getEnable() ? " ENABLED " : " DISABLED ") +
           "\n   AutoDetectEnable:  " + (getAutoDetectEnable() ? " on " : " off ") +
           "\n   mInputLineRate:    " + scaler::controlName(mInputLineRate) +
           "\n   mInputAspectIs16x9:" + (mInputAspectIs16x9 ? " true " : " false ") +
           "\n   mScalarControl:    " + scaler::controlName(mScalerControl) +
           "\n   mOutputLineRate:   " + scaler::lineRateName(getLineRate()) +
           "\n   mOutputFormat:     " + scaler::formatName(getFormat()) + "\n";
}

bool CSetDefScaler::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, std::string("SetDefScaler Feature Tests ") + getSetDefConfigStr(mNumber) + "\n");
        featureInfo(menu);
        say(menu, " [1] Show Properties \n [  x] Exit\n");
        const int selection = getTestSelection(menu);
        if (selection == 120 || menu == nullptr)
            return true;
        if (selection == 1) {
            std::string text;
            getPropertiesStr(text);
            say(menu, text);
        }
    }
}
