#include "features/wipe/KeyerState.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "api/cpi/ParamXml.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

namespace {

const char* nameOf(short v, const char* const* names, short count) {
    return v >= 0 && v < count ? names[v] : "???";
}

template <class Sub>
void copySwapSave(XMLNode& node, Sub& sub, const char* id, const CopySwapInfo& request) {
    CopySwap section(sub, Sub::kSection, id, request);
    node << section;
}

template <class Sub>
void copySwapLoad(XMLNode& node, Sub& sub, const char* id, const CopySwapInfo& request) {
    CopySwap section(sub, Sub::kSection, id, request);
    node >> section;
}

}  // namespace

// ---- key-mode block

CKeyerModeState::CKeyerModeState(bool videoKeyDefault)
    : CFileOpsSaveLoadXmlIF(kSection, "1"), mVideoKeyOn(videoKeyDefault, "KeyerMode_VideoKeyOn") {
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

CKeyerModeState::CKeyerModeState(const CKeyerModeState& o)
    : CFileOpsSaveLoadXmlIF(kSection, o.getFeatureFileOps().getTag()),
      mVideoKeyOn(o.mVideoKeyOn.getDefault(), "KeyerMode_VideoKeyOn") {
    setCopySwapFileOpsInfo(getFeatureFileOps());
    *this = o;
}

CKeyerModeState& CKeyerModeState::operator=(const CKeyerModeState& o) {
    mForceMaskSource = o.mForceMaskSource.hcGetVal();
    mInhibitMaskSource = o.mInhibitMaskSource.hcGetVal();
    mBorderlineType = o.mBorderlineType.hcGetVal();
    mOffset = o.mOffset.hcGetVal();
    mGain = o.mGain.hcGetVal();
    mInvertOn = o.mInvertOn.hcGetVal();
    mVideoKeyOn = o.mVideoKeyOn.hcGetVal();
    mMatteFillOn = o.mMatteFillOn.hcGetVal();
    mKeyerSize = o.mKeyerSize.hcGetVal();
    mHorizPosition = o.mHorizPosition.hcGetVal();
    return *this;
}

bool CKeyerModeState::equals(const CKeyerModeState& o) const {
    return mForceMaskSource.hcGetVal() == o.mForceMaskSource.hcGetVal() &&
           mInhibitMaskSource.hcGetVal() == o.mInhibitMaskSource.hcGetVal() &&
           mBorderlineType.hcGetVal() == o.mBorderlineType.hcGetVal() &&
           mOffset.hcGetVal() == o.mOffset.hcGetVal() && mGain.hcGetVal() == o.mGain.hcGetVal() &&
           mInvertOn.hcGetVal() == o.mInvertOn.hcGetVal() &&
           mVideoKeyOn.hcGetVal() == o.mVideoKeyOn.hcGetVal() &&
           mMatteFillOn.hcGetVal() == o.mMatteFillOn.hcGetVal() &&
           mKeyerSize.hcGetVal() == o.mKeyerSize.hcGetVal() &&
           mHorizPosition.hcGetVal() == o.mHorizPosition.hcGetVal();
}

void CKeyerModeState::doSave(XMLNode& node) {
    node << mForceMaskSource << mInhibitMaskSource << mBorderlineType << mOffset << mGain
         << mInvertOn << mMatteFillOn << mKeyerSize << mHorizPosition << mVideoKeyOn;
}

void CKeyerModeState::doLoad(XMLNode& node) {
    node >> mForceMaskSource >> mInhibitMaskSource >> mBorderlineType >> mOffset >> mGain >>
        mInvertOn >> mMatteFillOn >> mKeyerSize >> mHorizPosition >> mVideoKeyOn;
}

void CKeyerModeState::doCopySwapSave(XMLNode& node) {
    node << mOffset << mGain << mInvertOn << mMatteFillOn << mVideoKeyOn << mForceMaskSource
         << mInhibitMaskSource << mBorderlineType << mKeyerSize << mHorizPosition;
}

void CKeyerModeState::doCopySwapLoad(XMLNode& node) {
    node >> mOffset >> mGain >> mInvertOn >> mMatteFillOn >> mVideoKeyOn >> mForceMaskSource >>
        mInhibitMaskSource >> mBorderlineType >> mKeyerSize >> mHorizPosition;
}

void CKeyerModeState::setDefault() {
    mForceMaskSource = 0;
    mInhibitMaskSource = 0;
    mBorderlineType = 0;
    mOffset = 0.5f;
    mGain = 1.0f;
    mInvertOn = false;
    mVideoKeyOn = false;
    mMatteFillOn = false;
    mKeyerSize = 0.0f;
    mHorizPosition = 0.0f;
}

const char* CKeyerModeState::getMaskGenSourceStr(short v) {
    static const char* const names[] = {"kMaskGenSourceNone",          "kMaskGenSourcePrimaryWipe",
                                        "kMaskGenSourceSecondaryWipe", "kMaskGenSourceKeyerWipe",
                                        "kMaskGenSourceKeyerBox",      "kMaskGenSourceUtility1",
                                        "kMaskGenSourceUtility2",      "kMaskGenSourceWipe3",
                                        "kMaskGenSourceWipe4",         "kMaskGenSourceKeyerWipe2"};
    return nameOf(v, names, 10);
}

const char* CKeyerModeState::getKeyBorderlineKeyBorderStr(short v) {
    static const char* const names[] = {
        "kBorderlineKeyBorderNormal", "kBorderlineKeyBorderBorderline",
        "kBorderlineKeyBorderShadow", "kBorderlineKeyBorderExtrude", "kBorderlineKeyBorderOutline"};
    return nameOf(v, names, 5);
}

// ---- keyer record

CKeyerState::CKeyerState() : CFileOpsSaveLoadXmlIF(kSection, "1") {
    mSavedKeyState.getFeatureFileOps().setTag("SavedKeyState");
    mForceMaskState.getFeatureFileOps().setTag("Force");
    mInhibitMaskState.getFeatureFileOps().setTag("Inhibit");
    mSimpleWipeGen2State.getFeatureFileOps().setTag("SmpleWipe2State");
    mBoxGenState.getFeatureFileOps().setTag("BoxGen");
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

CKeyerState::CKeyerState(const CKeyerState& o) : CKeyerState() {
    getFeatureFileOps().setTag(o.getFeatureFileOps().getTag());
    *this = o;
}

CKeyerState& CKeyerState::operator=(const CKeyerState& o) {
    mSavedKeyState = o.mSavedKeyState;
    mChromaKeyUniqueState = o.mChromaKeyUniqueState;
    mForceMaskState = o.mForceMaskState;
    mInhibitMaskState = o.mInhibitMaskState;
    mPstPttnUniqueState = o.mPstPttnUniqueState;
    mSimpleWipeGenState = o.mSimpleWipeGenState;
    mSimpleWipeGen2State = o.mSimpleWipeGen2State;
    mBoxGenState = o.mBoxGenState;
    mOpacity = o.mOpacity.hcGetVal();
    mEfxSndOn = o.mEfxSndOn.hcGetVal();
    mKeyerMode = o.mKeyerMode.hcGetVal();
    mShapingMode = o.mShapingMode.hcGetVal();
    mShapingControl = o.mShapingControl.hcGetVal();
    mSLinearShaping = o.mSLinearShaping.hcGetVal();
    mSuperAdd = o.mSuperAdd.hcGetVal();
    mKeyStateAvatar = o.mKeyStateAvatar;
    return *this;
}

void CKeyerState::set_mKeyerMode(short mode) {
    const bool simpleRefuses = mKeyStateAvatar == kSimpleKeyer && (mode == 3 || mode == 4);
    mKeyerMode = simpleRefuses ? static_cast<short>(0) : mode;
}

void CKeyerState::doSave(XMLNode& node) {
    node << mOpacity << mEfxSndOn << mKeyerMode << mShapingMode << mShapingControl
         << mSLinearShaping << mSuperAdd;
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mSavedKeyState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mForceMaskState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mInhibitMaskState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mPstPttnUniqueState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mChromaKeyUniqueState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mSimpleWipeGenState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mSimpleWipeGen2State)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mBoxGenState);
}

void CKeyerState::doLoad(XMLNode& node) {
    node >> mOpacity >> mEfxSndOn >> mKeyerMode >> mShapingMode >> mShapingControl >>
        mSLinearShaping >> mSuperAdd;
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mSavedKeyState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mForceMaskState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mInhibitMaskState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mPstPttnUniqueState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mChromaKeyUniqueState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mSimpleWipeGenState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mSimpleWipeGen2State) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mBoxGenState);
}

void CKeyerState::doCopySwapSave(XMLNode& node) {
    CAdtTemplate<short> mode(0, "temp_Keyer_Mode");
    mode = mKeyerMode.hcGetVal();
    node << mOpacity << mode << mShapingMode << mShapingControl << mSLinearShaping << mSuperAdd;
    copySwapSave(node, mSavedKeyState, "SavedKeyState", getCopySwapInfo());
    node << mEfxSndOn;
    copySwapSave(node, mChromaKeyUniqueState, "ChromaKeyUniqueState", getCopySwapInfo());
    copySwapSave(node, mForceMaskState, "ForceMaskState", getCopySwapInfo());
    copySwapSave(node, mInhibitMaskState, "InhibitMaskState", getCopySwapInfo());
    copySwapSave(node, mPstPttnUniqueState, "PstPttnUniqueState", getCopySwapInfo());
    copySwapSave(node, mSimpleWipeGenState, "SimpleWipeGenState", getCopySwapInfo());
    copySwapSave(node, mSimpleWipeGen2State, "SimpleWipeGen2State", getCopySwapInfo());
    copySwapSave(node, mBoxGenState, "BoxGenState", getCopySwapInfo());
}

void CKeyerState::doCopySwapLoad(XMLNode& node) {
    CAdtTemplate<short> mode(0, "temp_Keyer_Mode");
    node >> mOpacity >> mode >> mShapingMode >> mShapingControl >> mSLinearShaping >> mSuperAdd;
    set_mKeyerMode(mode.hcGetVal());
    copySwapLoad(node, mSavedKeyState, "SavedKeyState", getCopySwapInfo());
    node >> mEfxSndOn;
    copySwapLoad(node, mChromaKeyUniqueState, "ChromaKeyUniqueState", getCopySwapInfo());
    copySwapLoad(node, mForceMaskState, "ForceMaskState", getCopySwapInfo());
    copySwapLoad(node, mInhibitMaskState, "InhibitMaskState", getCopySwapInfo());
    copySwapLoad(node, mPstPttnUniqueState, "PstPttnUniqueState", getCopySwapInfo());
    copySwapLoad(node, mSimpleWipeGenState, "SimpleWipeGenState", getCopySwapInfo());
    copySwapLoad(node, mSimpleWipeGen2State, "SimpleWipeGen2State", getCopySwapInfo());
    copySwapLoad(node, mBoxGenState, "BoxGenState", getCopySwapInfo());
}

void CKeyerState::setDefault() {
    mOpacity = 1.0f;
    mEfxSndOn = false;
    mKeyerMode = 0;
    mShapingMode = 2;
    mShapingControl = 0;
    mSLinearShaping = false;
    mSuperAdd = false;
    mSavedKeyState.setDefault();
    mChromaKeyUniqueState.setDefault();
    mForceMaskState.setDefault();
    mInhibitMaskState.setDefault();
    mPstPttnUniqueState.setDefault();
    mSimpleWipeGenState.setDefault();
    mSimpleWipeGen2State.setDefault();
    mBoxGenState.setDefault();
}

const char* CKeyerState::getKeyModeStr(short v) {
    static const char* const names[] = {"kKeyerModeFixedLinKey", "kKeyerModeLinKey",
                                        "kKeyerModeLumKey", "kKeyerModeChromaKey",
                                        "kKeyerModePstPttn"};
    return nameOf(v, names, 5);
}

const char* CKeyerState::getKeyShapingModeStr(short v) {
    static const char* const names[] = {"kKeyerShapingModeOff", "kKeyerShapingModeOn",
                                        "kKeyerShapingModeAuto"};
    return nameOf(v, names, 3);
}

const char* CKeyerState::getKeyShapingControlStr(short v) {
    static const char* const names[] = {"kKeyerShapingAuto", "kKeyerShapingOff",
                                        "kKeyerShapingForceOn"};
    return nameOf(v, names, 3);
}

// ---- video processing and colour correction

CVidProcRGBState::CVidProcRGBState() : CFileOpsSaveLoadXmlIF(kSection, "1") {
    mRGBColorCorrectorState.getFeatureFileOps().setTag("RGBCorrect");
    mVideoProcState.getFeatureFileOps().setTag("VideoProc");
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

CVidProcRGBState::CVidProcRGBState(const CVidProcRGBState& o) : CVidProcRGBState() {
    getFeatureFileOps().setTag(o.getFeatureFileOps().getTag());
    *this = o;
}

CVidProcRGBState& CVidProcRGBState::operator=(const CVidProcRGBState& o) {
    mRGBColorCorrectorState = o.mRGBColorCorrectorState;
    mVideoProcState = o.mVideoProcState;
    return *this;
}

void CVidProcRGBState::doSave(XMLNode& node) {
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mRGBColorCorrectorState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mVideoProcState);
}

void CVidProcRGBState::doLoad(XMLNode& node) {
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mRGBColorCorrectorState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mVideoProcState);
}

void CVidProcRGBState::doCopySwapSave(XMLNode& node) {
    copySwapSave(node, mRGBColorCorrectorState, "RGBColorCorrectorState", getCopySwapInfo());
    copySwapSave(node, mVideoProcState, "VideoProcState", getCopySwapInfo());
}

void CVidProcRGBState::doCopySwapLoad(XMLNode& node) {
    copySwapLoad(node, mRGBColorCorrectorState, "RGBColorCorrectorState", getCopySwapInfo());
    copySwapLoad(node, mVideoProcState, "VideoProcState", getCopySwapInfo());
}

void CVidProcRGBState::setDefault() {
    mRGBColorCorrectorState.setDefault();
    mVideoProcState.setDefault();
}

// ---- console print

namespace {

std::string keyerStateFloat(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    return text;
}

const char* keyerStateOnOff(bool v) {
    return v ? "On" : "Off";
}

// The printed fields in print order, each as label and text; the print and
// the differences read the same table.
std::vector<std::pair<const char*, std::string>> keyerStateFields(const CKeyerState& s) {
    const CKeyerModeState& m = s.mSavedKeyState;
    return {
        {"Keyer Mode", CKeyerState::getKeyModeStr(s.mKeyerMode.hcGetVal())},
        {"Opacity", keyerStateFloat(s.mOpacity.hcGetVal())},
        {"Shaping Mode", CKeyerState::getKeyShapingModeStr(s.mShapingMode.hcGetVal())},
        {"Shaping Control", CKeyerState::getKeyShapingControlStr(s.mShapingControl.hcGetVal())},
        {"Super Add", keyerStateOnOff(s.mSuperAdd.hcGetVal())},
        {"S-Linear Shaping", keyerStateOnOff(s.mSLinearShaping.hcGetVal())},
        {"Gain", keyerStateFloat(m.mGain.hcGetVal())},
        {"Offset", keyerStateFloat(m.mOffset.hcGetVal())},
        {"Invert", keyerStateOnOff(m.mInvertOn.hcGetVal())},
        {"Matte Fill", keyerStateOnOff(m.mMatteFillOn.hcGetVal())},
        {"Video Key", keyerStateOnOff(m.mVideoKeyOn.hcGetVal())},
        {"Force Mask Source", CKeyerModeState::getMaskGenSourceStr(m.mForceMaskSource.hcGetVal())},
        {"Inhibit Mask Source",
         CKeyerModeState::getMaskGenSourceStr(m.mInhibitMaskSource.hcGetVal())},
        {"Borderline", CKeyerModeState::getKeyBorderlineKeyBorderStr(m.mBorderlineType.hcGetVal())},
        {"Size", keyerStateFloat(m.mKeyerSize.hcGetVal())},
        {"H Position", keyerStateFloat(m.mHorizPosition.hcGetVal())},
    };
}

}  // namespace

std::string CKeyerState::debugText() const {
    std::string out;
    for (const auto& [label, text] : keyerStateFields(*this))
        out += std::string(" ") + label + ": " + text + "\n";
    return out;
}

bool CKeyerState::diffText(const CKeyerState& o, std::string& out) const {
    const auto mine = keyerStateFields(*this);
    const auto theirs = keyerStateFields(o);
    bool same = true;
    for (size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].second == theirs[i].second)
            continue;
        same = false;
        out += std::string(" ") + mine[i].first + ": " + mine[i].second + " != " +
               theirs[i].second + "\n";
    }
    return same;
}
