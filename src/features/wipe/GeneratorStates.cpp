/*
 * Saves, loads, resets and prints the generator records. Apart from the matte record, each one
 * passes its values as a list to saveAll, loadAll and resetAll, which expand it into one call per
 * value; the copy/swap form runs through the same doSave and doLoad. A new value must therefore be
 * added to the save, load and reset code and to debugText, or that operation silently leaves it
 * out. Float values pass a finiteness check on loading, and the matte record nests its two colours
 * as sections.
 */
#include "features/wipe/GeneratorStates.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

namespace {

// A left fold: the values go to the node in argument order, each << working on the result of the
// one before.
template <class... F>
void saveAll(XMLNode& node, F&... f) {
    (node << ... << f);
}
// The comma fold reads the values left to right. A CAdtTemplate<float> picks the overload with the
// finiteness check, because a non-template beats a template on an equal match; shorts and flags
// take the plain >>.
template <class... F>
void loadAll(XMLNode& node, F&... f) {
    (loadStateField(node, f), ...);
}
template <class... F>
void resetAll(F&... f) {
    (f.setDefault(), ...);
}

}  // namespace

void loadStateField(XMLNode& node, CAdtTemplate<float>& v) {
    node >> v;
    // Catches NaN and both infinities. A finite number passes whatever its size, so this is no
    // range check.
    if (!std::isfinite(v.hcGetVal())) {
        reportLine(kReportError, "ERROR: param \"%s\": non-finite value, default kept\n",
                   v.getTag().c_str());
        v.setDefault();
    }
}

CGeneratorState::CGeneratorState(const char* section) : CFileOpsSaveLoadXmlIF(section, "1") {
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

CGeneratorState::CGeneratorState(const CGeneratorState& o)
    : CFileOpsSaveLoadXmlIF(o), CCopySwapSaveLoadIF(o) {
    // Comes after the base copies, so that this object's own section record is the one left in
    // place.
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

CGeneratorState& CGeneratorState::operator=(const CGeneratorState& o) {
    CFileOpsSaveLoadXmlIF::operator=(o);
    CCopySwapSaveLoadIF::operator=(o);
    // Last for the same reason as in the copy constructor: the base assignments above must not
    // have the final word.
    setCopySwapFileOpsInfo(getFeatureFileOps());
    return *this;
}

// ---- mask

void CMaskState::doSave(XMLNode& node) {
    saveAll(node, mClip, mGain, mInvert, mOpacity, mMaskOn);
}

void CMaskState::doLoad(XMLNode& node) {
    loadAll(node, mClip, mGain, mInvert, mOpacity, mMaskOn);
}

void CMaskState::setDefault() {
    resetAll(mGain, mInvert, mOpacity, mMaskOn);
    // Kept out of resetAll because that would give the construction default of 0.5. After a reset
    // the clip of 0 differs from that default and so is written to the file, while a file without
    // Mask_Clip still reads as 0.5.
    mClip = 0.0f;
}

// ---- wash

void CWashState::doSave(XMLNode& node) {
    saveAll(node, mSource, mClip, mGain);
}

void CWashState::doLoad(XMLNode& node) {
    loadAll(node, mSource, mClip, mGain);
}

void CWashState::setDefault() {
    resetAll(mSource, mClip);
    // The reset gain is 0.5 against a construction default of 0.6, so a freshly reset wash does
    // write its gain.
    mGain = 0.5f;
}

const char* CWashState::getMatteGenWashSourceStr(int source) {
    static const char* const kNames[] = {
        "kMatteGenWashSourceNone",          "kMatteGenWashSourcePrimaryWipe",
        "kMatteGenWashSourceSecondaryWipe", "kMatteGenWashSourceKeyerWipe",
        "kMatteGenWashSourceKeyerBox",      "kMatteGenWashSourceUtility1",
        "kMatteGenWashSourceUtility2",      "kMatteGenWashSourceWipe3",
        "kMatteGenWashSourceWipe4",         "kMatteGenWashSourceKeyerWipe2"};
    return source >= 0 && source < 10 ? kNames[source] : "???";
}

// ---- matte colour and matte

CMatteColorState::CMatteColorState(const char* id) : CPartState(kSection, id) {}

void CMatteColorState::doSave(XMLNode& node) {
    saveAll(node, mFillSource, mBrightness, mSaturation, mHue);
}

void CMatteColorState::doLoad(XMLNode& node) {
    loadAll(node, mFillSource, mBrightness, mSaturation, mHue);
}

// The reset values are the construction defaults.
void CMatteColorState::setDefault() {
    resetAll(mFillSource, mBrightness, mSaturation, mHue);
}

void CMatteState::doSave(XMLNode& node) {
    // The casts select the section base of each colour, so it is written as a whole section and
    // not value by value. The tags Base and Wash tell the two sections apart, as both are named
    // MatteColorState.
    node << mWashOn << static_cast<CFileOpsSaveLoadXmlIF&>(mBase)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mWash);
}

void CMatteState::doLoad(XMLNode& node) {
    // A colour whose section is missing reads as its construction defaults.
    node >> mWashOn;
    for (CMatteColorState* c : {&mBase, &mWash}) {
        // Must come before the read. Otherwise a record used for a second load would keep an
        // earlier hue of, say, 200 where the section is absent, instead of going back to 120.
        c->setDefault();
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*c);
    }
}

void CMatteState::setDefault() {
    mWashOn = false;
    mBase.setDefault();
    mWash.setDefault();
}

// ---- box

void CBoxGenState::doSave(XMLNode& node) {
    saveAll(node, mLeft, mRight, mBottom, mTop);
}

void CBoxGenState::doLoad(XMLNode& node) {
    loadAll(node, mLeft, mRight, mBottom, mTop);
}

void CBoxGenState::setDefault() {
    // The edges go back to -3 and 3, not to zero, so a reset box keeps its extent.
    resetAll(mLeft, mRight, mBottom, mTop);
}

// ---- preset pattern: the border's on switch is written before its offset

void CPstPttnState::doSave(XMLNode& node) {
    saveAll(node, mDirection, mSoftnessOn, mSoftness, mSource, mSize, mBorderSoftnessSymmetry,
            mBorderOpacity, mBorderWidth, mBorderOn, mBorderOffset);
}

void CPstPttnState::doLoad(XMLNode& node) {
    loadAll(node, mDirection, mSoftnessOn, mSoftness, mSource, mSize, mBorderSoftnessSymmetry,
            mBorderOpacity, mBorderWidth, mBorderOn, mBorderOffset);
}

void CPstPttnState::setDefault() {
    // Not a plain zeroing: the source returns to 3, the size to 0.5, the border opacity to 1 and
    // the border width to 0.1.
    resetAll(mDirection, mSoftnessOn, mSoftness, mSource, mSize, mBorderSoftnessSymmetry,
             mBorderOpacity, mBorderWidth, mBorderOffset, mBorderOn);
}

const char* CPstPttnState::getWipeDirectionStr(int direction) {
    return direction == 0 ? "kForward" : direction == 1 ? "kReverse" : "???";
}

// ---- simple wipe

void CSimpleWipeState::doSave(XMLNode& node) {
    saveAll(node, mPattern, mPositionerMode, mPositionerVert, mPositionerHoriz, mRotationOn,
            mRotationMode, mRotationSpeed, mRotationMagnitude, mRotationAngle, mAspectOn,
            mAspectRatio);
}

void CSimpleWipeState::doLoad(XMLNode& node) {
    loadAll(node, mPattern, mPositionerMode, mPositionerVert, mPositionerHoriz, mRotationOn,
            mRotationMode, mRotationSpeed, mRotationMagnitude, mRotationAngle, mAspectOn,
            mAspectRatio);
}

void CSimpleWipeState::setDefault() {
    // Pattern returns to 37 and positioner mode to 1; the other values go to zero or off.
    resetAll(mPattern, mPositionerMode, mPositionerVert, mPositionerHoriz, mRotationOn,
             mRotationMode, mRotationSpeed, mRotationMagnitude, mRotationAngle, mAspectOn,
             mAspectRatio);
}

const char* CSimpleWipeState::getRotationIDTypeStr(int mode) {
    switch (mode) {
        case 0:
            return "kRotationAngle";
        case 1:
            return "kRotationSpeed";
        case 2:
            return "kRotationMagnitude";
        default:
            return "???";
    }
}

// ---- console prints

namespace state_text {

// The short form hides the rounding of a float: 0.1f widens to 0.100000001... as a double but
// still prints as 0.1. The longest %g text fits well within the 32 characters.
std::string num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The trailing space makes both words five characters long, so the labels after them stay aligned.
const char* flag(bool v) {
    return v ? "true " : "false";
}

}  // namespace state_text

using state_text::flag;
using state_text::num;

std::string CMaskState::debugText() const {
    return " Clip: " + num(mClip.hcGetVal()) + " Gain: " + num(mGain.hcGetVal()) +
           " Invert On: " + flag(mInvert.hcGetVal()) + " Opacity: " + num(mOpacity.hcGetVal()) +
           " Mask On: " + flag(mMaskOn.hcGetVal()) + "\n";
}

std::string CWashState::debugText() const {
    // The explicit std::string is needed because the next operand is a plain char pointer, and two
    // pointers can't be added.
    return std::string(" mSource: ") + getMatteGenWashSourceStr(mSource.hcGetVal()) +
           " mClip: " + num(mClip.hcGetVal()) + " mGain: " + num(mGain.hcGetVal()) + "\n";
}

std::string CMatteColorState::debugText() const {
    // The fill source has no name table here, so it prints as its number.
    return " mFillSource: " + std::to_string(mFillSource.hcGetVal()) +
           " mBrightness: " + num(mBrightness.hcGetVal()) +
           " mSaturation: " + num(mSaturation.hcGetVal()) + " mHue: " + num(mHue.hcGetVal()) + "\n";
}

std::string CMatteState::debugText() const {
    // Each colour's text ends in its own newline, so none is added after the nested prints.
    return std::string(" Gen Wash On: ") + flag(mWashOn.hcGetVal()) + "\n mBase: \n    " +
           mBase.debugText() + " mWash: \n    " + mWash.debugText();
}

std::string CBoxGenState::debugText() const {
    return " Left: " + num(mLeft.hcGetVal()) + " Right: " + num(mRight.hcGetVal()) +
           " Bottom: " + num(mBottom.hcGetVal()) + " Top: " + num(mTop.hcGetVal()) + "\n";
}

std::string CPstPttnState::debugText() const {
    // Direction prints by name but the pattern source as a number, and mBorderOn as 1 or 0 instead
    // of through flag().
    return std::string(" mDirection: ") + getWipeDirectionStr(mDirection.hcGetVal()) +
           " mSoftnessOn: " + flag(mSoftnessOn.hcGetVal()) +
           " mSoftness: " + num(mSoftness.hcGetVal()) +
           " mPstPttnSource: " + std::to_string(mSource.hcGetVal()) +
           " mSize: " + num(mSize.hcGetVal()) + "\n" +
           " mBorderSoftnessSymmetry: " + num(mBorderSoftnessSymmetry.hcGetVal()) +
           " mBorderOpacity: " + num(mBorderOpacity.hcGetVal()) +
           " mBorderWidth: " + num(mBorderWidth.hcGetVal()) +
           " mBorderOffset: " + num(mBorderOffset.hcGetVal()) + "\n" +
           " mBorderOn: " + (mBorderOn.hcGetVal() ? "1" : "0") + "\n";
}

std::string CSimpleWipeState::debugText() const {
    // The rotation mode prints by name; speed, magnitude and angle are printed whichever mode is
    // selected.
    return " Pattern: " + std::to_string(mPattern.hcGetVal()) +
           " Positioner: " + std::to_string(mPositionerMode.hcGetVal()) +
           " Positioner Vert: " + num(mPositionerVert.hcGetVal()) +
           " Positioner Horiz: " + num(mPositionerHoriz.hcGetVal()) + "\n" +
           " Rotation On: " + flag(mRotationOn.hcGetVal()) +
           " Rotation Mode: " + getRotationIDTypeStr(mRotationMode.hcGetVal()) +
           " Rotation Speed: " + num(mRotationSpeed.hcGetVal()) +
           " Rotation Magnitude: " + num(mRotationMagnitude.hcGetVal()) +
           " Rotation Angle: " + num(mRotationAngle.hcGetVal()) + "\n" +
           " Aspect On: " + flag(mAspectOn.hcGetVal()) +
           " Aspect Ratio: " + num(mAspectRatio.hcGetVal()) + "\n";
}
