/*
 * Implements the keyer's key-mode block, the keyer record that nests it with the generator
 * records, and the record that pairs colour correction with video processing. Each has two stored
 * forms: doSave and doLoad write nested records as sections under the tags set in the
 * constructors, while the copy/swap pair wraps them in CopySwap sections with ids of their own and
 * passes the outer request down. Assignment copies values and leaves the record's own tag alone,
 * so the copy constructors take the tag over separately. The remaining code resets the records,
 * names their numbers and prints or compares them.
 */
#include "features/wipe/KeyerState.h"

#include <string>

#include "api/cpi/ParamXml.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"

namespace {

const char* nameOf(short v, const char* const* names, short count) {
    return v >= 0 && v < count ? names[v] : "???";
}

// Wraps a nested record in a CopySwap section named by its type and the caller's id. It carries
// the outer record's request, because the nested record was not itself the target of the copy or
// swap.
template <class Sub>
void copySwapSave(XMLNode& node, Sub& sub, const char* id, const CopySwapInfo& request) {
    CopySwap section(sub, Sub::kSection, id, request);
    node << section;
}

// Counterpart of copySwapSave: the type, id and request must be the same kind of triple, so an id
// changed in one has to change in the other.
template <class Sub>
void copySwapLoad(XMLNode& node, Sub& sub, const char* id, const CopySwapInfo& request) {
    CopySwap section(sub, Sub::kSection, id, request);
    node >> section;
}

}  // namespace

// ---- key-mode block

CKeyerModeState::CKeyerModeState(bool videoKeyDefault)
    : CFileOpsSaveLoadXmlIF(kSection, "1"), mVideoKeyOn(videoKeyDefault, "KeyerMode_VideoKeyOn") {
    // Runs once the section record exists, so the copy/swap form refers to this block's own
    // section. The caller's videoKeyDefault has by now become the construction default of
    // mVideoKeyOn, not just its first value.
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

// Builds the section base afresh with o's tag and passes on o's default for mVideoKeyOn, because
// the assignment in the body copies values only. For example, a block built with true and since
// switched off gives a copy whose value is false and whose default is still true.
CKeyerModeState::CKeyerModeState(const CKeyerModeState& o)
    : CFileOpsSaveLoadXmlIF(kSection, o.getFeatureFileOps().getTag()),
      mVideoKeyOn(o.mVideoKeyOn.getDefault(), "KeyerMode_VideoKeyOn") {
    setCopySwapFileOpsInfo(getFeatureFileOps());
    *this = o;
}

// Takes the bare values through hcGetVal(), so this block keeps its own tag, copy/swap record and
// mVideoKeyOn default. That lets a keyer's mSavedKeyState receive another block's values and still
// be stored as SavedKeyState. Assigning a block to itself only rewrites the same values.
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

// Compares values only; tags and defaults play no part. The floats are compared exactly, with no
// tolerance, so a gain of 1 and one of 1.000001 count as different.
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

// The file form. Its order differs from that of the copy/swap form below, so each load is paired
// with its own save and the two pairs should be changed in step.
void CKeyerModeState::doSave(XMLNode& node) {
    node << mForceMaskSource << mInhibitMaskSource << mBorderlineType << mOffset << mGain
         << mInvertOn << mMatteFillOn << mKeyerSize << mHorizPosition << mVideoKeyOn;
}

void CKeyerModeState::doLoad(XMLNode& node) {
    node >> mForceMaskSource >> mInhibitMaskSource >> mBorderlineType >> mOffset >> mGain >>
        mInvertOn >> mMatteFillOn >> mKeyerSize >> mHorizPosition >> mVideoKeyOn;
}

// The copy/swap form holds the same ten values as the file form but starts with offset and gain. A
// value added to one form is not carried by the other until it is added there too.
void CKeyerModeState::doCopySwapSave(XMLNode& node) {
    node << mOffset << mGain << mInvertOn << mMatteFillOn << mVideoKeyOn << mForceMaskSource
         << mInhibitMaskSource << mBorderlineType << mKeyerSize << mHorizPosition;
}

// Reads in the order of doCopySwapSave, not in that of doLoad.
void CKeyerModeState::doCopySwapLoad(XMLNode& node) {
    node >> mOffset >> mGain >> mInvertOn >> mMatteFillOn >> mVideoKeyOn >> mForceMaskSource >>
        mInhibitMaskSource >> mBorderlineType >> mKeyerSize >> mHorizPosition;
}

// Assigns fixed reset values instead of going back to the construction defaults. mVideoKeyOn
// therefore goes off even in a block constructed with a default of true.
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

// Serves both mask sources, force and inhibit, in the prints and in diffText. The numbering is not
// that of the wash sources: 3 is the keyer wipe in both tables, but the names differ, so the
// tables can't be exchanged.
const char* CKeyerModeState::getMaskGenSourceStr(short v) {
    static const char* const names[] = {"kMaskGenSourceNone",          "kMaskGenSourcePrimaryWipe",
                                        "kMaskGenSourceSecondaryWipe", "kMaskGenSourceKeyerWipe",
                                        "kMaskGenSourceKeyerBox",      "kMaskGenSourceUtility1",
                                        "kMaskGenSourceUtility2",      "kMaskGenSourceWipe3",
                                        "kMaskGenSourceWipe4",         "kMaskGenSourceKeyerWipe2"};
    return nameOf(v, names, 10);
}

// Takes a short and returns a plain pointer, the signature diffText needs to pass it as a naming
// function.
const char* CKeyerModeState::getKeyBorderlineKeyBorderStr(short v) {
    static const char* const names[] = {
        "kBorderlineKeyBorderNormal", "kBorderlineKeyBorderBorderline",
        "kBorderlineKeyBorderShadow", "kBorderlineKeyBorderExtrude", "kBorderlineKeyBorderOutline"};
    return nameOf(v, names, 5);
}

// ---- keyer record

CKeyerState::CKeyerState() : CFileOpsSaveLoadXmlIF(kSection, "1") {
    // Nested records of one type share a section name, so the tag has to tell them apart. Without
    // these lines the force and inhibit masks would both be stored as MaskState with the tag "1".
    // Changing a tag changes the file form: sections saved under the old one no longer match.
    mSavedKeyState.getFeatureFileOps().setTag("SavedKeyState");
    mForceMaskState.getFeatureFileOps().setTag("Force");
    mInhibitMaskState.getFeatureFileOps().setTag("Inhibit");
    mSimpleWipeGen2State.getFeatureFileOps().setTag("SmpleWipe2State");
    mFillWashState.getFeatureFileOps().setTag("FillWash");
    mPPBLWashState.getFeatureFileOps().setTag("PPBLWash");
    mBoxGenState.getFeatureFileOps().setTag("BoxGen");
    mPresetPttnMatteState.getFeatureFileOps().setTag("PresetPttn");
    mFillMatteState.getFeatureFileOps().setTag("Fill");
    mBLineMatteState.getFeatureFileOps().setTag("BLine");
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

// Delegates to the default constructor first, so that the nested records get their tags and this
// record its copy/swap information before any values arrive.
CKeyerState::CKeyerState(const CKeyerState& o) : CKeyerState() {
    // Copied by hand because operator= leaves the tag of its target unchanged.
    getFeatureFileOps().setTag(o.getFeatureFileOps().getTag());
    *this = o;
}

// Copies the nested records, the bare values and the avatar, but not the record's tag. Any member
// added to the class must be added here as well, as the copy constructor relies on this list.
CKeyerState& CKeyerState::operator=(const CKeyerState& o) {
    mSavedKeyState = o.mSavedKeyState;
    mChromaKeyUniqueState = o.mChromaKeyUniqueState;
    mForceMaskState = o.mForceMaskState;
    mInhibitMaskState = o.mInhibitMaskState;
    mPstPttnUniqueState = o.mPstPttnUniqueState;
    mSimpleWipeGenState = o.mSimpleWipeGenState;
    mSimpleWipeGen2State = o.mSimpleWipeGen2State;
    mFillWashState = o.mFillWashState;
    mPPBLWashState = o.mPPBLWashState;
    mBoxGenState = o.mBoxGenState;
    mPresetPttnMatteState = o.mPresetPttnMatteState;
    mFillMatteState = o.mFillMatteState;
    mBLineMatteState = o.mBLineMatteState;
    mOpacity = o.mOpacity.hcGetVal();
    mEfxSndOn = o.mEfxSndOn.hcGetVal();
    mKeyerMode = o.mKeyerMode.hcGetVal();
    mShapingMode = o.mShapingMode.hcGetVal();
    mShapingControl = o.mShapingControl.hcGetVal();
    mSLinearShaping = o.mSLinearShaping.hcGetVal();
    mSuperAdd = o.mSuperAdd.hcGetVal();
    // The mode above was copied without passing set_mKeyerMode. Taking the avatar along keeps the
    // mode together with the keyer type it belongs to.
    mKeyStateAvatar = o.mKeyStateAvatar;
    return *this;
}

// A simple keyer can't take modes 3 and 4, chroma key and preset pattern in getKeyModeStr, and
// falls back to 0, the fixed linear key. So 4 becomes 0 there but stays 4 on another keyer, and 2
// is kept on both. The avatar must be set before the mode, because a later change of avatar does
// not check the mode again.
void CKeyerState::set_mKeyerMode(short mode) {
    const bool simpleRefuses = mKeyStateAvatar == kSimpleKeyer && (mode == 3 || mode == 4);
    // The cast keeps both arms short; a bare 0 would make the whole expression an int.
    mKeyerMode = simpleRefuses ? static_cast<short>(0) : mode;
}

// The keyer's own values come first, then one section per nested record. The avatar is not
// written, so it has to come from whoever owns the record.
void CKeyerState::doSave(XMLNode& node) {
    node << mOpacity << mEfxSndOn << mKeyerMode << mShapingMode << mShapingControl
         << mSLinearShaping << mSuperAdd;
    // The casts pick the section base, so each nested record is stored under its own section name
    // and tag and runs its own doSave.
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mSavedKeyState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mForceMaskState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mInhibitMaskState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mPstPttnUniqueState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mChromaKeyUniqueState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mSimpleWipeGenState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mSimpleWipeGen2State)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mFillWashState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mPPBLWashState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mBoxGenState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mPresetPttnMatteState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mFillMatteState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mBLineMatteState);
}

// Reads the values and sections in the order of doSave. The avatar keeps whatever value it had
// before the load.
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
        static_cast<CFileOpsSaveLoadXmlIF&>(mFillWashState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mPPBLWashState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mBoxGenState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mPresetPttnMatteState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mFillMatteState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mBLineMatteState);
}

void CKeyerState::doCopySwapSave(XMLNode& node) {
    // The mode travels under a name of its own so that the load can pick it up in a local and
    // check it before it reaches mKeyerMode.
    CAdtTemplate<short> mode(0, "temp_Keyer_Mode");
    mode = mKeyerMode.hcGetVal();
    // One request serves the whole record: each nested section gets the outer one, so the parts
    // are copied or swapped on the same terms as the keyer itself.
    const CopySwapInfo& request = getCopySwapInfo();
    node << mOpacity << mode << mShapingMode << mShapingControl << mSLinearShaping << mSuperAdd;
    // These ids are separate from the file tags: the fill matte is FillMatteState here but Fill in
    // the file form. Text of one form therefore can't be read as the other.
    copySwapSave(node, mSavedKeyState, "SavedKeyState", request);
    copySwapSave(node, mFillMatteState, "FillMatteState", request);
    // Sits between the fill matte and the masks in both the save and the load; move it in the two
    // together.
    node << mEfxSndOn;
    copySwapSave(node, mForceMaskState, "ForceMaskState", request);
    copySwapSave(node, mInhibitMaskState, "InhibitMaskState", request);
    copySwapSave(node, mPstPttnUniqueState, "PstPttnUniqueState", request);
    copySwapSave(node, mChromaKeyUniqueState, "ChromaKeyUniqueState", request);
    copySwapSave(node, mSimpleWipeGenState, "SimpleWipeGenState", request);
    copySwapSave(node, mSimpleWipeGen2State, "SimpleWipeGen2State", request);
    copySwapSave(node, mFillWashState, "FillWashState", request);
    copySwapSave(node, mPPBLWashState, "PPBLWashState", request);
    copySwapSave(node, mBoxGenState, "BoxGenState", request);
    copySwapSave(node, mPresetPttnMatteState, "PresetPttnMatteState", request);
    copySwapSave(node, mBLineMatteState, "BLineMatteState", request);
}

void CKeyerState::doCopySwapLoad(XMLNode& node) {
    // Starts at 0, the same default as on the saving side, so a mode that was left out reads as 0.
    CAdtTemplate<short> mode(0, "temp_Keyer_Mode");
    const CopySwapInfo& request = getCopySwapInfo();
    node >> mOpacity >> mode >> mShapingMode >> mShapingControl >> mSLinearShaping >> mSuperAdd;
    // Applies the rule of the receiving keyer, not of the source. A mode of 3 copied from a full
    // keyer arrives as 0 on a simple one, judged by this record's avatar, which the load doesn't
    // touch.
    set_mKeyerMode(mode.hcGetVal());
    copySwapLoad(node, mSavedKeyState, "SavedKeyState", request);
    copySwapLoad(node, mFillMatteState, "FillMatteState", request);
    node >> mEfxSndOn;
    copySwapLoad(node, mForceMaskState, "ForceMaskState", request);
    copySwapLoad(node, mInhibitMaskState, "InhibitMaskState", request);
    copySwapLoad(node, mPstPttnUniqueState, "PstPttnUniqueState", request);
    copySwapLoad(node, mChromaKeyUniqueState, "ChromaKeyUniqueState", request);
    copySwapLoad(node, mSimpleWipeGenState, "SimpleWipeGenState", request);
    copySwapLoad(node, mSimpleWipeGen2State, "SimpleWipeGen2State", request);
    copySwapLoad(node, mFillWashState, "FillWashState", request);
    copySwapLoad(node, mPPBLWashState, "PPBLWashState", request);
    copySwapLoad(node, mBoxGenState, "BoxGenState", request);
    copySwapLoad(node, mPresetPttnMatteState, "PresetPttnMatteState", request);
    copySwapLoad(node, mBLineMatteState, "BLineMatteState", request);
}

// Leaves the avatar and the tags alone, since they say which keyer the record belongs to and not
// how it is set. The direct assignment of mode 0 needs no check, as set_mKeyerMode accepts 0 for
// any keyer.
void CKeyerState::setDefault() {
    mOpacity = 1.0f;
    mEfxSndOn = false;
    mKeyerMode = 0;
    // 2 is kKeyerShapingModeAuto, while the control's automatic setting on the next line is 0; the
    // two enumerations are numbered differently.
    mShapingMode = 2;
    mShapingControl = 0;
    mSLinearShaping = false;
    mSuperAdd = false;
    // Each nested record applies its own reset values, which need not be its construction
    // defaults: both masks end with a clip of 0, not 0.5.
    mSavedKeyState.setDefault();
    mForceMaskState.setDefault();
    mInhibitMaskState.setDefault();
    mPstPttnUniqueState.setDefault();
    mChromaKeyUniqueState.setDefault();
    mSimpleWipeGenState.setDefault();
    mSimpleWipeGen2State.setDefault();
    mFillWashState.setDefault();
    mPPBLWashState.setDefault();
    mBoxGenState.setDefault();
    mPresetPttnMatteState.setDefault();
    mFillMatteState.setDefault();
    mBLineMatteState.setDefault();
}

// The position in the table is the stored number. set_mKeyerMode tests 3 and 4 as literals, so
// inserting a name in the middle would also shift the meaning of that test.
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

// Not interchangeable with the shaping-mode table: 0 means automatic here and off there, and 1
// means off here and on there.
const char* CKeyerState::getKeyShapingControlStr(short v) {
    static const char* const names[] = {"kKeyerShapingAuto", "kKeyerShapingOff",
                                        "kKeyerShapingForceOn"};
    return nameOf(v, names, 3);
}

// ---- video processing and colour correction

CVidProcRGBState::CVidProcRGBState() : CFileOpsSaveLoadXmlIF(kSection, "1") {
    // The tags apply to the file form only; the copy/swap methods below give their ids explicitly.
    mRGBColorCorrectorState.getFeatureFileOps().setTag("RGBCorrect");
    mVideoProcState.getFeatureFileOps().setTag("VideoProc");
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

// Follows the pattern of CKeyerState: set up through the default constructor, then take the tag,
// then the values.
CVidProcRGBState::CVidProcRGBState(const CVidProcRGBState& o) : CVidProcRGBState() {
    getFeatureFileOps().setTag(o.getFeatureFileOps().getTag());
    *this = o;
}

// Copies the two nested records and nothing else, so the target keeps its own tag.
CVidProcRGBState& CVidProcRGBState::operator=(const CVidProcRGBState& o) {
    mRGBColorCorrectorState = o.mRGBColorCorrectorState;
    mVideoProcState = o.mVideoProcState;
    return *this;
}

// The record has no values of its own, so its section holds just the two nested sections.
void CVidProcRGBState::doSave(XMLNode& node) {
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mRGBColorCorrectorState)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mVideoProcState);
}

void CVidProcRGBState::doLoad(XMLNode& node) {
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mRGBColorCorrectorState) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mVideoProcState);
}

// Hands the request of this record to both parts, so neither is processed under a request of its
// own.
void CVidProcRGBState::doCopySwapSave(XMLNode& node) {
    copySwapSave(node, mRGBColorCorrectorState, "RGBColorCorrectorState", getCopySwapInfo());
    copySwapSave(node, mVideoProcState, "VideoProcState", getCopySwapInfo());
}

// The ids must match those in doCopySwapSave, for example RGBColorCorrectorState and not the file
// tag RGBCorrect.
void CVidProcRGBState::doCopySwapLoad(XMLNode& node) {
    copySwapLoad(node, mRGBColorCorrectorState, "RGBColorCorrectorState", getCopySwapInfo());
    copySwapLoad(node, mVideoProcState, "VideoProcState", getCopySwapInfo());
}

// Each part decides its own reset values; nothing is left to reset at this level.
void CVidProcRGBState::setDefault() {
    mRGBColorCorrectorState.setDefault();
    mVideoProcState.setDefault();
}

// ---- console prints

using state_text::flag;
using state_text::num;

std::string CKeyerModeState::debugText() const {
    return std::string(" mForceMaskSource: ") + getMaskGenSourceStr(mForceMaskSource.hcGetVal()) +
           " mInhibitMaskSource: " + getMaskGenSourceStr(mInhibitMaskSource.hcGetVal()) +
           " mBorderlineType: " + getKeyBorderlineKeyBorderStr(mBorderlineType.hcGetVal()) +
           "\n mOffset: " + num(mOffset.hcGetVal()) + " mGain: " + num(mGain.hcGetVal()) +
           " mInvertOn: " + flag(mInvertOn.hcGetVal()) +
           " mMatteFillOn: " + flag(mMatteFillOn.hcGetVal()) +
           "\n mKeyerSize: " + num(mKeyerSize.hcGetVal()) +
           " mHorizPosition: " + num(mHorizPosition.hcGetVal()) +
           " mVideoKeyOn: " + flag(mVideoKeyOn.hcGetVal()) + "\n";
}

// Appends to out one line for each value that differs, this block's value on the left, and returns
// true when none does. A gain of 1 against 0.5 gives " mGain: 1 != 0.5". The text already in out
// is kept, so a caller can put a heading before it.
bool CKeyerModeState::diffText(const CKeyerModeState& o, std::string& out) const {
    bool same = true;
    // The shared tail of the three typed helpers below. It captures same by reference, so a single
    // difference anywhere turns the final result false.
    auto line = [&](const char* label, bool differs, const std::string& mine,
                    const std::string& theirs) {
        if (!differs)
            return;
        same = false;
        out += label + mine + " != " + theirs + "\n";
    };
    auto shorts = [&](const char* label, const CAdtTemplate<short>& a,
                      const CAdtTemplate<short>& b, const char* (*name)(short)) {
        line(label, a.hcGetVal() != b.hcGetVal(), name(a.hcGetVal()), name(b.hcGetVal()));
    };
    // The comparison is exact but the text has six significant digits, so two very close values
    // can be reported as "0.5 != 0.5".
    auto floats = [&](const char* label, const CAdtTemplate<float>& a,
                      const CAdtTemplate<float>& b) {
        line(label, a.hcGetVal() != b.hcGetVal(), num(a.hcGetVal()), num(b.hcGetVal()));
    };
    auto flags = [&](const char* label, const CAdtSimpleTemplate<bool>& a,
                     const CAdtSimpleTemplate<bool>& b) {
        line(label, a.hcGetVal() != b.hcGetVal(), flag(a.hcGetVal()), flag(b.hcGetVal()));
    };
    // The calls cover the same ten values as equals(), so both methods agree on whether two blocks
    // match. A value added to one must be added to the other.
    shorts(" mForceMaskSource: ", mForceMaskSource, o.mForceMaskSource, getMaskGenSourceStr);
    shorts(" mInhibitMaskSource: ", mInhibitMaskSource, o.mInhibitMaskSource,
           getMaskGenSourceStr);
    shorts(" mBorderlineType: ", mBorderlineType, o.mBorderlineType,
           getKeyBorderlineKeyBorderStr);
    floats(" mOffset: ", mOffset, o.mOffset);
    floats(" mGain: ", mGain, o.mGain);
    flags(" mInvertOn: ", mInvertOn, o.mInvertOn);
    flags(" mMatteFillOn: ", mMatteFillOn, o.mMatteFillOn);
    floats(" mKeyerSize: ", mKeyerSize, o.mKeyerSize);
    floats(" mHorizPosition: ", mHorizPosition, o.mHorizPosition);
    flags(" mVideoKeyOn: ", mVideoKeyOn, o.mVideoKeyOn);
    // Added even when nothing differs, so out is never left unchanged.
    out += "\n";
    return same;
}

// Builds the print piece by piece, the keyer's own values first and then each nested record under
// a heading. The nested texts end in newlines of their own, so only the headings add one.
std::string CKeyerState::debugText() const {
    std::string out;
    out += std::string("mKeyerMode:   ") + getKeyModeStr(mKeyerMode.hcGetVal()) + "\n";
    out += "mOpacity :    " + num(mOpacity.hcGetVal()) + "\n";
    out += std::string("mShapingMode: ") + getKeyShapingModeStr(mShapingMode.hcGetVal()) + "\n";
    out += std::string("mShapingControl: ") + getKeyShapingControlStr(mShapingControl.hcGetVal()) +
           "\n";
    // Spelled out instead of using flag(), whose padded "true " would leave a space at the end of
    // the line.
    out += std::string("mSuperAdd:       ") + (mSuperAdd.hcGetVal() ? "true" : "false") + "\n";
    out += std::string("mSLinearShaping: ") + (mSLinearShaping.hcGetVal() ? "true" : "false") +
           "\n";
    // The avatar is a device id, printed by its long name; it shows which keyer type
    // set_mKeyerMode judges by.
    out += "mKeyStateAvatar: " + CDeviceID::longName(mKeyStateAvatar) + "\n";
    out += "mForceMaskState: \n" + mForceMaskState.debugText();
    out += "mInhibitMaskState: \n" + mInhibitMaskState.debugText();
    out += "mFillWashState: \n" + mFillWashState.debugText();
    out += "mFillMatteState: \n" + mFillMatteState.debugText();
    out += "mPPBLWashState: \n" + mPPBLWashState.debugText();
    out += "mPresetPttnMatteState: \n" + mPresetPttnMatteState.debugText();
    out += "mBLineMatteState: \n" + mBLineMatteState.debugText();
    out += "mSimpleWipeGenState: \n" + mSimpleWipeGenState.debugText();
    out += "mSimpleWipeGen2State: \n" + mSimpleWipeGen2State.debugText();
    out += "mBoxGenState: \n" + mBoxGenState.debugText();
    out += "mPstPttnUniqueState: \n" + mPstPttnUniqueState.debugText();
    out += "mChromaKeyUniqueState: \n" + mChromaKeyUniqueState.debugText();
    out += "mSavedKeyState: \n" + mSavedKeyState.debugText();
    return out + "\n";
}

// Compares mSavedKeyState only. A result of true says nothing about opacity, mode or the generator
// records, so it can't serve as an equality test for the whole keyer.
bool CKeyerState::diffText(const CKeyerState& o, std::string& out) const {
    out += "mSavedKeyState: \n";
    // Passes the same string down, so the difference lines land directly below the heading.
    const bool same = mSavedKeyState.diffText(o.mSavedKeyState, out);
    out += "\n";
    return same;
}

// Prints both parts under headings and closes with an extra newline, as the keyer print does.
std::string CVidProcRGBState::debugText() const {
    return "mRGBColorCorrectorState: \n" + mRGBColorCorrectorState.debugText() +
           "mVideoProcState: \n" + mVideoProcState.debugText() + "\n";
}
