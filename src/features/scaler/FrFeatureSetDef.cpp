/*
 * Holds an output scaler's settings and lets a panel change them only from the suite that owns the
 * output. Absolute, relative and factory default sets each pass fromOutputSuite first. Format and
 * line rate then lead to setScalerControl, which derives the control and selects the crop range,
 * while parameters with no effect on the derivation are found by plainParam and set directly.
 * Register operations reach the same derivation through the two lists built in the constructor.
 */
#include "features/scaler/FrFeatureSetDef.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

// The false given to CScalerRegOps means that a register transfer moves the values without
// deriving the control; the MatchDef feature passes true.
CFrFeatureSetDef::CFrFeatureSetDef(CDeviceID did, CSetDefScaler* config, ObjMap* map)
    : CFeatureBase(did),
      CScalerRegOps(did, "SetDef", false),
      mpMap(map),
      mpConfig(config),
      mScalerControl(kScalerControl720p),
      mOverride(kPIDSetDefOverride, false, ""),
      mEnable(kPIDSetDefEnable, false),
      mFormat(kPIDSetDefFormat, 0, 0, 4),
      mLineRate(kPIDScalerLineRate, kScalerLineRate720p, 0, 6),
      mCropEnable(kPIDSetDefCropEnable, false),
      mCrop(kPIDSetDefCropRight, kPIDSetDefCropLeft, kPIDSetDefCropTop, kPIDSetDefCropBottom),
      mHue(kPIDSetDefHue, 0.0f, 0.0f, 360.0f),
      mSaturation(kPIDSetDefSaturation, 0.5f, 0.0f, 1.0f),
      mBrightness(kPIDSetDefBrightness, 0.0f, 0.0f, 1.0f),
      mHOffset(kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f),
      mVOffset(kPIDReferenceVerticalOffset, 0, -1124, 1124),
      mInputAspectIs16x9(true),
      mCenterCut(kCenterCutNone),
      mInputLineRate(kScalerControlOff) {
    mClassName = "CFrFeatureSetDef";
    // Enable, format and line rate come back before the derivation and the other ten after it,
    // since the crop edges need their range chosen first.
    for (CEMemRegOpsIF* p : std::initializer_list<CEMemRegOpsIF*>{&mEnable, &mFormat, &mLineRate})
        mBeforeDerive.add(*p);
    for (CEMemRegOpsIF* p : std::initializer_list<CEMemRegOpsIF*>{
             &mCropEnable, &mCrop.mLeft, &mCrop.mRight, &mCrop.mTop, &mCrop.mBottom, &mHue,
             &mSaturation, &mBrightness, &mHOffset, &mVOffset})
        mAfterDerive.add(*p);
    if (mpMap) {
        mpMap->registerParamRef(did, &mOverride, this);
        for (CParam* p : std::initializer_list<CParam*>{
                 &mEnable, &mFormat, &mLineRate, &mCropEnable, &mCrop.mLeft, &mCrop.mRight,
                 &mCrop.mTop, &mCrop.mBottom, &mHue, &mSaturation, &mBrightness, &mHOffset,
                 &mVOffset})
            mpMap->registerAppObjRef(did, p, this);
    }
    // The range comes from the initial 16:9 aspect and no centre cut. The control is not derived
    // here and stays at 720p until the first setScalerControl.
    setCropLimits();
    // No method of this class writes the override again, and a panel set of its PID finds no
    // parameter in plainParam and changes nothing.
    mOverride = true;
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureSetDef::~CFrFeatureSetDef() {
    if (!mpMap)
        return;
    mpMap->unregisterMailBoxAppRef(getDevice().getID());
    for (const CParam* p : std::initializer_list<const CParam*>{
             &mOverride, &mEnable, &mFormat, &mLineRate, &mCropEnable, &mCrop.mLeft, &mCrop.mRight,
             &mCrop.mTop, &mCrop.mBottom, &mHue, &mSaturation, &mBrightness, &mHOffset, &mVOffset})
        mpMap->unregisterAppObjRef(p->getPID(), getDevice());
}

bool CFrFeatureSetDef::setEnable(bool on) {
    if (hcEnable() != on)
        mEnable = on;
    return hcEnable();
}

bool CFrFeatureSetDef::isEnabled() const {
    // An enabled configuration wins even when the feature's own enable is on. With no
    // configuration bound, the feature's enable alone decides.
    if (mpConfig && mpConfig->getEnable())
        return false;
    return hcEnable();
}

void CFrFeatureSetDef::setScalerControl() {
    eScalerFormat format = getFormat();
    if (mpConfig)
        mScalerControl =
            mpConfig->makeScalerControl(getLineRate(), format, mCenterCut, mInputAspectIs16x9);
    mFormat = static_cast<short>(format);
    // This comes after the derivation so that the range is chosen from the aspect and centre cut
    // as that call leaves them.
    setCropLimits();
}

void CFrFeatureSetDef::setCropLimits() {
    mCrop.selectRange(scaler::setDefCropRange2(mInputAspectIs16x9, mCenterCut));
}

bool CFrFeatureSetDef::fromOutputSuite(const CPISetData& msg) const {
    CAgent* agent = getSysAgentPtr(kSystemSuite);
    // Without an agent the sender counts as the system suite, so the set passes only while the
    // output still belongs to that suite.
    const SuiteIDType sender = agent ? agent->getSuiteID(msg.getControlPointID()) : kSystemSuite;
    if (sender == getOutputSuite())
        return true;
    // The message goes to the suite that sent the set, not to the output's owner. The report line
    // is written with or without an agent.
    if (agent)
        agent->setStatusMessage(sender, kOtherSuiteText, 15, kMessagePriority1);
    reportLine(kReportError, "%s\n", kOtherSuiteText);
    return false;
}

CParam* CFrFeatureSetDef::plainParam(unsigned short pid) {
    // Enable, format, line rate and override are left out on purpose of the lookup: they give
    // null, so a caller must handle them itself or ignore them.
    for (CParam* p : std::initializer_list<CParam*>{
             &mCropEnable, &mCrop.mLeft, &mCrop.mRight, &mCrop.mTop, &mCrop.mBottom, &mHue,
             &mSaturation, &mBrightness, &mHOffset, &mVOffset})
        if (p->getPID() == pid)
            return p;
    return nullptr;
}

short CFrFeatureSetDef::setAbs(CPISetData& msg) {
    // A refused set still returns success; the sender learns of it only through the status
    // message.
    if (!fromOutputSuite(msg))
        return kCPLSetSuccess;
    const auto pid = static_cast<unsigned short>(msg.getPID());
    switch (pid) {
        case kPIDSetDefEnable:
            setEnable(msg.getVal(false));
            break;
        case kPIDSetDefFormat:
            mFormat.setAbs(msg);
            setScalerControl();
            break;
        case kPIDScalerLineRate:
            // No auto detect test is made here, unlike in the MatchDef feature. A detected rate
            // goes to mInputLineRate, which the derivation does not read, so it leaves this
            // parameter alone.
            mLineRate.setAbs(msg);
            setScalerControl();
            break;
        default:
            if (CParam* p = plainParam(pid))
                p->setAbs(msg);
            break;
    }
    return kCPLSetSuccess;
}

short CFrFeatureSetDef::setRel(CPISetData& msg) {
    if (!fromOutputSuite(msg))
        return kCPLSetSuccess;
    // Only the ten plain parameters take relative steps; for enable, format and line rate the
    // message has no effect.
    if (CParam* p = plainParam(static_cast<unsigned short>(msg.getPID())))
        p->setRel(msg);
    return kCPLSetSuccess;
}

short CFrFeatureSetDef::setToFactoryDefault(CPISetData& msg) {
    if (!fromOutputSuite(msg))
        return kCPLSetSuccess;
    const auto pid = static_cast<unsigned short>(msg.getPID());
    switch (pid) {
        case kPIDSetDefFormat:
            mFormat.setToFactoryDefault(msg);
            setScalerControl();
            break;
        case kPIDScalerLineRate:
            mLineRate.setToFactoryDefault(msg);
            setScalerControl();
            break;
        default:
            // A crop edge's factory default moves with the selected range, so a reset depends on
            // the range in force. The enable is not a plain parameter and keeps its value.
            if (CParam* p = plainParam(pid))
                p->setToFactoryDefault(msg);
            break;
    }
    return kCPLSetSuccess;
}

eIOCReturnType CFrFeatureSetDef::processMsg(CFrameMsg& msg) {
    return processCommonMsgs(msg);
}

void CFrFeatureSetDef::doEMemSave(XMLNode& node) {
    CScalerFileOrder::save(node, CScalerFileOrder::setDef(*this));
}

void CFrFeatureSetDef::doEMemLoad(XMLNode& node) {
    CScalerFileOrder::load(node, CScalerFileOrder::setDef(*this));
}
