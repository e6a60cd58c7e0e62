/*
 * Copies, saves, loads, resets, prints and compares the twelve values of one colour corrector
 * record. A visitor template lists the fields once, and assignment, save, load, reset and
 * comparison each hand it a lambda, so they agree on the fields and their order. Work on two
 * records takes two walks: the first gathers the field addresses of the other record, the second
 * visits this one and finds each partner by position. The debug text stands apart, with its fields
 * written out by hand.
 */
#include "features/keyer/RGBColorCorrectorState.h"

#include <cstdio>
#include <type_traits>
#include <vector>

#include "api/cpi/ParamXml.h"
#include "features/keyer/VideoProcState.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

namespace {

// Field order, with the diff label of each.
template <class R, class F>
void forEachField(R& r, F&& f) {
    // Saves and loads follow this order, and the two-record walks pair fields by their place in
    // it. A field without a line here is not copied, saved, loaded, reset or compared.
    f(" mRGBColorCorrectorRedGain: ", r.mRGBColorCorrectorRedGain);
    f(" mRGBColorCorrectorRedLift: ", r.mRGBColorCorrectorRedLift);
    f(" mRGBColorCorrectorRedGamma: ", r.mRGBColorCorrectorRedGamma);
    f(" mRGBColorCorrectorGreenGain: ", r.mRGBColorCorrectorGreenGain);
    f(" mRGBColorCorrectorGreenLift: ", r.mRGBColorCorrectorGreenLift);
    f(" mRGBColorCorrectorGreenGamma: ", r.mRGBColorCorrectorGreenGamma);
    f(" mRGBColorCorrectorBlueGain: ", r.mRGBColorCorrectorBlueGain);
    f(" mRGBColorCorrectorBlueLift: ", r.mRGBColorCorrectorBlueLift);
    f(" mRGBColorCorrectorBlueGamma: ", r.mRGBColorCorrectorBlueGamma);
    f(" mRGBColorCorrectorRedHardwareEnable: ", r.mRGBColorCorrectorRedHardwareEnable);
    f(" mRGBColorCorrectorGreenHardwareEnable: ", r.mRGBColorCorrectorGreenHardwareEnable);
    f(" mRGBColorCorrectorBlueHardwareEnable: ", r.mRGBColorCorrectorBlueHardwareEnable);
}

std::string text(bool v) {
    return v ? "true" : "false";
}
// %g keeps six significant digits: 0.1f prints as 0.1, and two floats that differ only beyond that
// print alike. The longest such text is far shorter than the buffer.
std::string text(float v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Overloads on the field type let one lambda load the whole record. Floats take the checked path,
// which puts the default in place of a NaN or infinity; a bool has no such value and is read
// directly.
void loadField(XMLNode& node, CAdtTemplate<float>& v) {
    loadFiniteAdt(node, v);
}
void loadField(XMLNode& node, CAdtSimpleTemplate<bool>& v) {
    node >> v;
}

}  // namespace

CRGBColorCorrectorState::CRGBColorCorrectorState() : CGeneratorState(kSection) {}

// Delegating first gives the fields their tags and defaults, so the assignment has only values to
// bring over.
CRGBColorCorrectorState::CRGBColorCorrectorState(const CRGBColorCorrectorState& o)
    : CRGBColorCorrectorState() {
    *this = o;
}

CRGBColorCorrectorState::~CRGBColorCorrectorState() = default;

CRGBColorCorrectorState& CRGBColorCorrectorState::operator=(const CRGBColorCorrectorState& o) {
    if (this == &o)
        return *this;
    std::vector<const void*> from;
    // The fields are of two types, float and bool, so their addresses are held untyped until the
    // second walk.
    forEachField(o, [&](const char*, const auto& f) { from.push_back(&f); });
    size_t i = 0;
    forEachField(*this, [&](const char*, auto& f) {
        using A = std::remove_reference_t<decltype(f)>;
        // The cast back is valid because both walks use the same list: entry i of the other record
        // has the type of the field visited here.
        f.setVal(static_cast<const A*>(from[i++])->hcGetVal());
    });
    return *this;
}

void CRGBColorCorrectorState::doSave(XMLNode& node) {
    forEachField(*this, [&](const char*, auto& f) { node << f; });
}

void CRGBColorCorrectorState::doLoad(XMLNode& node) {
    forEachField(*this, [&](const char*, auto& f) { loadField(node, f); });
}

void CRGBColorCorrectorState::setDefault() {
    forEachField(*this, [](const char*, auto& f) { f.setDefault(); });
}

// Builds four lines: gain, lift and gamma for red, green and blue in turn, then the three enables.
// A new field has to be added here as well as in forEachField.
std::string CRGBColorCorrectorState::debugText() const {
    const auto& r = *this;
    std::string out;
    out += "  mRGBColorCorrectorRedGain:   " + text(r.mRGBColorCorrectorRedGain.hcGetVal()) +
           "  mRGBColorCorrectorRedLift:   " + text(r.mRGBColorCorrectorRedLift.hcGetVal()) +
           "  mRGBColorCorrectorRedGamma:  " + text(r.mRGBColorCorrectorRedGamma.hcGetVal()) + "\n";
    out += "  mRGBColorCorrectorGreenGain: " + text(r.mRGBColorCorrectorGreenGain.hcGetVal()) +
           "  mRGBColorCorrectorGreenLift: " + text(r.mRGBColorCorrectorGreenLift.hcGetVal()) +
           "  mRGBColorCorrectorGreenGamma:" + text(r.mRGBColorCorrectorGreenGamma.hcGetVal()) +
           "\n";
    out += "  mRGBColorCorrectorBlueGain:  " + text(r.mRGBColorCorrectorBlueGain.hcGetVal()) +
           "  mRGBColorCorrectorBlueLift:  " + text(r.mRGBColorCorrectorBlueLift.hcGetVal()) +
           "  mRGBColorCorrectorBlueGamma: " + text(r.mRGBColorCorrectorBlueGamma.hcGetVal()) +
           "\n";
    out += "  mRGBColorCorrectorRedHardwareEnable:  " +
           text(r.mRGBColorCorrectorRedHardwareEnable.hcGetVal()) +
           "  mRGBColorCorrectorGreenHardwareEnable:" +
           text(r.mRGBColorCorrectorGreenHardwareEnable.hcGetVal()) +
           "  mRGBColorCorrectorBlueHardwareEnable: " +
           text(r.mRGBColorCorrectorBlueHardwareEnable.hcGetVal()) + "\n";
    return out;
}

void CRGBColorCorrectorState::showDebug() const {
    reportLine(kReportInformation, "%s", debugText().c_str());
}

// Appends to out without clearing it, and returns true when no field differs.
bool CRGBColorCorrectorState::diffText(const CRGBColorCorrectorState& o, std::string& out) const {
    std::vector<const void*> other;
    forEachField(o, [&](const char*, const auto& f) { other.push_back(&f); });
    size_t i = 0;
    bool same = true;
    forEachField(*this, [&](const char* label, const auto& f) {
        using A = std::remove_cvref_t<decltype(f)>;
        const A& g = *static_cast<const A*>(other[i++]);
        // The comparison is exact, with no tolerance, and a NaN differs even from another NaN.
        if (f.hcGetVal() != g.hcGetVal()) {
            same = false;
            // With red gains of 1 and 1.5 this adds " mRGBColorCorrectorRedGain: 1 != 1.5"; this
            // record's value comes first.
            out += label + text(f.hcGetVal()) + " != " + text(g.hcGetVal()) + "\n";
        }
    });
    return same;
}

bool CRGBColorCorrectorState::showDiffs(const CRGBColorCorrectorState& o) const {
    std::string lines;
    const bool same = diffText(o, lines);
    if (!same)
        reportLine(kReportInformation, "%s", lines.c_str());
    return same;
}
