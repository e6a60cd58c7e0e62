/*
 * Copies, saves, loads, resets, prints and compares the values of one video processor record. Two
 * visitor templates drive this: forEachField sets the order for assignment, save, load and reset,
 * and forEachShown sets the order and labels for the debug and difference texts. Work on two
 * records gathers the field addresses of one, then walks the other and pairs them by position. The
 * float loader with its finite check is visible outside, so other records can load their floats
 * the same way.
 */
#include "features/keyer/VideoProcState.h"

#include <cmath>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

namespace {

// The fields in declaration order, which is the order of every save and load.
template <class R, class F>
void forEachField(R& r, F&& f) {
    // Moving a line here changes the order in which fields are written and read. A new field needs
    // a line here and one in forEachShown: without the first it is not copied, saved, loaded or
    // reset, without the second it is neither printed nor compared.
    f(r.mVideoProcEnable);
    f(r.mPixelatorEnable);
    f(r.mPosterizeEnable);
    f(r.mSolarizeEnable);
    f(r.mPseudoColorEnable);
    f(r.mHueModInvert);
    f(r.mChromaGain);
    f(r.mLumaGain);
    f(r.mLumaOffset);
    f(r.mCbGain);
    f(r.mCbOffset);
    f(r.mCrGain);
    f(r.mCrOffset);
    f(r.mHueRotateAngle);
    f(r.mColorMode);
    f(r.mBlackHue);
    f(r.mBlackSat);
    f(r.mBlackLuma);
    f(r.mWhiteHue);
    f(r.mWhiteSat);
    f(r.mWhiteLuma);
    f(r.mColorModClip);
    f(r.mColorModGain);
    f(r.mHueOffset);
    f(r.mChromaIntensity);
    f(r.mPixelatorSize);
    f(r.mPixelatorAspect);
    f(r.mPosterizeLevels);
    f(r.mSolarizeLevels);
}

// The print order: debug label, diff label, member, and whether the line
// ends after it.
template <class R, class F>
void forEachShown(R& r, F&& f) {
    // The debug label carries its own leading space and colon, while the diff label is bare
    // because diffLine adds both. The eight true flags are what split the debug text into eight
    // lines.
    f(" mVideoProcEnable: ", "mVideoProcEnable", r.mVideoProcEnable, false);
    f(" mChromaGain     : ", "mChromaGain     ", r.mChromaGain, false);
    f(" mLumaGain       : ", "mLumaGain       ", r.mLumaGain, false);
    f(" mLumaOffset     : ", "mLumaOffset     ", r.mLumaOffset, true);
    f(" mCbGain         : ", "mCbGain         ", r.mCbGain, false);
    f(" mCbOffset       : ", "mCbOffset       ", r.mCbOffset, false);
    f(" mCrGain         : ", "mCrGain         ", r.mCrGain, false);
    f(" mCrOffset       : ", "mCrOffset       ", r.mCrOffset, true);
    f(" mHueRotateAngle : ", "mHueRotateAngle ", r.mHueRotateAngle, false);
    f(" mColorMode      : ", "mColorMode      ", r.mColorMode, false);
    f(" mBlackHue       : ", "mBlackHue       ", r.mBlackHue, false);
    f(" mBlackSat       : ", "mBlackSat       ", r.mBlackSat, false);
    f(" mBlackLuma      : ", "mBlackLuma      ", r.mBlackLuma, true);
    f(" mWhiteHue       : ", "mWhiteHue       ", r.mWhiteHue, false);
    f(" mWhiteSat       : ", "mWhiteSat       ", r.mWhiteSat, false);
    f(" mWhiteLuma      : ", "mWhiteLuma      ", r.mWhiteLuma, false);
    f(" mColorModGain   : ", "mColorModGain   ", r.mColorModGain, false);
    f(" mColorModClip   : ", "mColorModClip   ", r.mColorModClip, true);
    f(" mPixelatorEnable: ", "mPixelatorEnable", r.mPixelatorEnable, false);
    f(" mPixelatorSize  : ", "mPixelatorSize  ", r.mPixelatorSize, false);
    f(" mPixelatorAspect: ", "mPixelatorAspect", r.mPixelatorAspect, true);
    f(" mPosterizeEnable  : ", "mPosterizeEnable", r.mPosterizeEnable, false);
    f(" mPosterizeLevels  : ", "mPosterizeLevels", r.mPosterizeLevels, true);
    f(" mSolarizeEnable   : ", "mSolarizeEnable ", r.mSolarizeEnable, false);
    f(" mSolarizeLevels   : ", "mSolarizeLevels ", r.mSolarizeLevels, true);
    f(" mHueOffset        : ", "mHueOffset      ", r.mHueOffset, false);
    f(" mChromaIntensity  : ", "mChromaIntensity", r.mChromaIntensity, false);
    f(" mHueModInvert     : ", "mHueModInvert   ", r.mHueModInvert, false);
    f(" mPseudoColorEnable: ", "mPseudoColorEnable", r.mPseudoColorEnable, true);
}

std::string valueText(bool v) {
    return v ? "true" : "false";
}
// Needed for the colour mode: without this overload an unsigned short would convert equally well
// to bool or float, and the call would be ambiguous.
std::string valueText(unsigned short v) {
    return std::to_string(v);
}
// Six significant digits, so floats that differ only beyond them print alike.
std::string valueText(float v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Returns true when the values are equal, and then leaves out untouched. A null out gives the
// comparison without the text.
template <class A>
bool diffLine(const char* label, const A& a, const A& b, std::string* out) {
    if (a.hcGetVal() == b.hcGetVal())
        return true;
    // For label mLumaGain, padded to its column, and values 1 and 1.5 the line reads " mLumaGain
    // : 1 != 1.5".
    if (out)
        *out += std::string(" ") + label + ": " + valueText(a.hcGetVal()) +
                " != " + valueText(b.hcGetVal()) + "\n";
    return false;
}

template <class A>
bool showDiffOf(const char* label, const A& a, const A& b) {
    std::string line;
    const bool same = diffLine(label, a, b, &line);
    if (!same)
        reportLine(kReportInformation, "%s", line.c_str());
    return same;
}

// For a float field this plain function wins over the template below, since overload resolution
// prefers a non-template on an equal match. Bool and unsigned short fields fall to the template
// and are read unchecked.
void loadField(XMLNode& node, CAdtTemplate<float>& v) {
    loadFiniteAdt(node, v);
}
template <class A>
void loadField(XMLNode& node, A& v) {
    node >> v;
}

}  // namespace

void loadFiniteAdt(XMLNode& node, CAdtTemplate<float>& v) {
    node >> v;
    // The value is already stored when it is tested, so a NaN or infinity has to be overwritten.
    // Chroma gain, for example, goes back to 1. A NaN left in place would also make the record
    // differ from its own copy, as NaN never equals itself.
    if (!std::isfinite(v.hcGetVal())) {
        reportLine(kReportError, "ERROR: param \"%s\": non-finite value, default kept\n",
                   v.getTag().c_str());
        v.setDefault();
    }
}

CVideoProcState::CVideoProcState() : CGeneratorState(kSection) {}

// The delegated constructor sets up the section, tags and defaults; the assignment then copies the
// values.
CVideoProcState::CVideoProcState(const CVideoProcState& o) : CVideoProcState() {
    *this = o;
}

CVideoProcState::~CVideoProcState() = default;

CVideoProcState& CVideoProcState::operator=(const CVideoProcState& o) {
    if (this == &o)
        return *this;
    // Walk both records in step: the values move, tags and defaults stay.
    std::vector<const void*> from;
    // Bool, float and unsigned short fields share one list, so the addresses are stored without
    // their type.
    forEachField(o, [&](const auto& f) { from.push_back(&f); });
    size_t i = 0;
    forEachField(*this, [&](auto& f) {
        using A = std::remove_reference_t<decltype(f)>;
        // Both walks run through forEachField, so entry i has the type of the field visited now.
        // Walking the two records by different lists would make this cast wrong.
        f.setVal(static_cast<const A*>(from[i++])->hcGetVal());
    });
    return *this;
}

void CVideoProcState::doSave(XMLNode& node) {
    forEachField(*this, [&](auto& f) { node << f; });
}

void CVideoProcState::doLoad(XMLNode& node) {
    forEachField(*this, [&](auto& f) { loadField(node, f); });
}

void CVideoProcState::setDefault() {
    forEachField(*this, [](auto& f) { f.setDefault(); });
}

// Fields run on in one line until one flagged endsLine; the last field carries the flag, so the
// text ends with a newline.
std::string CVideoProcState::debugText() const {
    std::string out;
    forEachShown(*this, [&](const char* label, const char*, const auto& f, bool endsLine) {
        out += label + valueText(f.hcGetVal());
        if (endsLine)
            out += "\n";
    });
    return out;
}

void CVideoProcState::showDebug() const {
    reportLine(kReportInformation, "%s", debugText().c_str());
}

bool CVideoProcState::diffText(const CVideoProcState& o, std::string& out) const {
    bool same = true;
    std::vector<const void*> other;
    // This walk and the next both use forEachShown, so the difference lines come in print order
    // and the positions match.
    forEachShown(o, [&](const char*, const char*, const auto& f, bool) { other.push_back(&f); });
    size_t i = 0;
    forEachShown(*this, [&](const char*, const char* label, const auto& f, bool) {
        using A = std::remove_cvref_t<decltype(f)>;
        // diffLine stands left of && so that it runs for every field. The other way round, the
        // first difference would stop further lines, and the index would no longer advance with
        // the walk.
        same = diffLine(label, f, *static_cast<const A*>(other[i++]), &out) && same;
    });
    return same;
}

// The differences go out as one report, and equal records report nothing.
bool CVideoProcState::showDiffs(const CVideoProcState& o) const {
    std::string text;
    const bool same = diffText(o, text);
    if (!same)
        reportLine(kReportInformation, "%s", text.c_str());
    return same;
}

// The three public overloads open the file-local template to callers that compare a single pair of
// fields. Each reports its line at once when the values differ.
bool CVideoProcState::showDiff(const char* label, const CAdtTemplate<float>& a,
                               const CAdtTemplate<float>& b) {
    return showDiffOf(label, a, b);
}
bool CVideoProcState::showDiff(const char* label, const CAdtTemplate<unsigned short>& a,
                               const CAdtTemplate<unsigned short>& b) {
    return showDiffOf(label, a, b);
}
bool CVideoProcState::showDiff(const char* label, const CAdtSimpleTemplate<bool>& a,
                               const CAdtSimpleTemplate<bool>& b) {
    return showDiffOf(label, a, b);
}
