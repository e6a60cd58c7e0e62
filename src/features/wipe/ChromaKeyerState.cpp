/*
 * Saves, loads, copies, resets and prints the snapshot of a chroma keyer and of its two
 * suppression blocks. Two templates walk the fields in one fixed order, and saving, loading and
 * resetting run through them, so those three cover the same fields. Copying and printing name each
 * field by hand, so a new field has to be added there as well as to its walk. The keyer's own
 * fields go straight into its node, while each suppression block gets a section, told apart by its
 * tag.
 */
#include "features/wipe/ChromaKeyerState.h"

#include "api/cpi/ParamXml.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/XmlNode.h"

namespace {

template <class R, class F>
void forEachSuppression(R& r, F&& f) {
    f(r.mSuppressionHue);
    f(r.mSuppressChroma);
    f(r.mSuppressLuma);
    f(r.mSuppressionSelectivity);
    f(r.mSuppressionAuxHue);
}

// Covers the keyer's own fields alone; a caller has to handle the two suppression blocks
// separately, as doSave, doLoad and setDefault do.
template <class R, class F>
void forEachChroma(R& r, F&& f) {
    f(r.mCKCoringOn);
    f(r.mCKLumaCoringLevel);
    f(r.mCKShadowOn);
    f(r.mCKShadowOpacity);
    f(r.mCKShadowClip);
    f(r.mCKShadowGain);
    f(r.mCKFringeOn);
    f(r.mCKFringeLevel);
    f(r.mCKKeyReshapingOn);
    f(r.mCKSecondarySuppressionOn);
    f(r.mCKFgndFlareSuppression);
    f(r.mCKFgndFlareSuppressionOn);
}

}  // namespace

CCKPriSecState::CCKPriSecState(const char* id) : CPartState(kSection, id) {}

// The tag comes from the source, so a copy of the block tagged Primary is tagged Primary too; the
// assignment then brings the values.
CCKPriSecState::CCKPriSecState(const CCKPriSecState& o)
    : CPartState(kSection, o.getFeatureFileOps().getTag()) {
    *this = o;
}

// Only the values move and the tag stays: after assigning the secondary block to the primary one,
// the target is still tagged Primary.
CCKPriSecState& CCKPriSecState::operator=(const CCKPriSecState& o) {
    mSuppressionHue = o.mSuppressionHue.hcGetVal();
    mSuppressChroma = o.mSuppressChroma.hcGetVal();
    mSuppressLuma = o.mSuppressLuma.hcGetVal();
    mSuppressionSelectivity = o.mSuppressionSelectivity.hcGetVal();
    mSuppressionAuxHue = o.mSuppressionAuxHue.hcGetVal();
    return *this;
}

void CCKPriSecState::doSave(XMLNode& node) {
    forEachSuppression(*this, [&](auto& f) { node << f; });
}

void CCKPriSecState::doLoad(XMLNode& node) {
    forEachSuppression(*this, [&](auto& f) { loadStateField(node, f); });
}

void CCKPriSecState::setDefault() {
    forEachSuppression(*this, [](auto& f) { f.setDefault(); });
}

CChromaKeyerState::CChromaKeyerState() : CFileOpsSaveLoadXmlIF(kSection, "1") {
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

// Delegates to the default constructor so that the copy gets its own section and copy/swap set-up,
// which operator= does not touch.
CChromaKeyerState::CChromaKeyerState(const CChromaKeyerState& o) : CChromaKeyerState() {
    *this = o;
}

CChromaKeyerState& CChromaKeyerState::operator=(const CChromaKeyerState& o) {
    mPrimarySuppression = o.mPrimarySuppression;
    mSecondarySuppression = o.mSecondarySuppression;
    mCKCoringOn = o.mCKCoringOn.hcGetVal();
    mCKLumaCoringLevel = o.mCKLumaCoringLevel.hcGetVal();
    mCKShadowOn = o.mCKShadowOn.hcGetVal();
    mCKShadowOpacity = o.mCKShadowOpacity.hcGetVal();
    mCKShadowClip = o.mCKShadowClip.hcGetVal();
    mCKShadowGain = o.mCKShadowGain.hcGetVal();
    mCKFringeOn = o.mCKFringeOn.hcGetVal();
    mCKFringeLevel = o.mCKFringeLevel.hcGetVal();
    mCKKeyReshapingOn = o.mCKKeyReshapingOn.hcGetVal();
    mCKSecondarySuppressionOn = o.mCKSecondarySuppressionOn.hcGetVal();
    mCKFgndFlareSuppression = o.mCKFgndFlareSuppression.hcGetVal();
    mCKFgndFlareSuppressionOn = o.mCKFgndFlareSuppressionOn.hcGetVal();
    return *this;
}

void CChromaKeyerState::doSave(XMLNode& node) {
    forEachChroma(*this, [&](auto& f) { node << f; });
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mPrimarySuppression)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mSecondarySuppression);
}

void CChromaKeyerState::doLoad(XMLNode& node) {
    forEachChroma(*this, [&](auto& f) { loadStateField(node, f); });
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mPrimarySuppression) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mSecondarySuppression);
}

void CChromaKeyerState::setDefault() {
    forEachChroma(*this, [](auto& f) { f.setDefault(); });
    mPrimarySuppression.setDefault();
    mSecondarySuppression.setDefault();
}

// Opens each suppression section itself instead of using the stream operator as doLoad does. The
// block's doLoad runs on the section's node without asking whether the section was found, and that
// is how a missing one ends in defaults.
void CChromaKeyerState::doCopySwapLoad(XMLNode& node) {
    forEachChroma(*this, [&](auto& f) { loadStateField(node, f); });
    for (CCKPriSecState* block : {&mPrimarySuppression, &mSecondarySuppression}) {
        // Both blocks share one section name, so the tag, Primary or Secondary, is what selects
        // the right one.
        SectionHeaderXML section(node, CCKPriSecState::kSection,
                                 block->getFeatureFileOps().getTag());
        node >> section;
        block->doLoad(section.mNode);
    }
}

// ---- console prints

std::string CCKPriSecState::debugText() const {
    using state_text::num;
    return " mSuppressionHue:" + num(mSuppressionHue.hcGetVal()) +
           " mSuppressChroma:" + num(mSuppressChroma.hcGetVal()) +
           " mSuppressLuma:" + num(mSuppressLuma.hcGetVal()) +
           " mSuppressionSelectivity:" + num(mSuppressionSelectivity.hcGetVal()) +
           " mSuppressionAuxHue:" + num(mSuppressionAuxHue.hcGetVal()) + "\n";
}

namespace {

// " name:" padded so that every value of the print starts in one column.
std::string alignedItem(const char* name, const std::string& value) {
    std::string item = std::string(" ") + name + ":";
    // Pads to 28 characters, and would also cut a longer item. The longest names printed below
    // have 25 letters, which with the leading space and the colon make 27 and leave one blank
    // before the value; mCKCoringOn makes 13 and gets 15 blanks.
    item.resize(28, ' ');
    return item + value;
}
std::string alignedItem(const char* name, bool value) {
    // The value becomes a std::string before the call because a bare character pointer would
    // convert to bool and choose this same overload again.
    return alignedItem(name, std::string(state_text::flag(value)));
}
std::string alignedItem(const char* name, float value) {
    return alignedItem(name, state_text::num(value));
}

}  // namespace

std::string CChromaKeyerState::debugText() const {
    return "  mPrimarySuppression:\n   " + mPrimarySuppression.debugText() +
           "  mSecondarySuppression:\n   " + mSecondarySuppression.debugText() +
           alignedItem("mCKCoringOn", mCKCoringOn.hcGetVal()) +
           alignedItem("mCKLumaCoringLevel", mCKLumaCoringLevel.hcGetVal()) + "\n" +
           alignedItem("mCKShadowOn", mCKShadowOn.hcGetVal()) +
           alignedItem("mCKShadowOpacity", mCKShadowOpacity.hcGetVal()) +
           alignedItem("mCKShadowClip", mCKShadowClip.hcGetVal()) +
           alignedItem("mCKShadowGain", mCKShadowGain.hcGetVal()) + "\n" +
           alignedItem("mCKFringeOn", mCKFringeOn.hcGetVal()) +
           alignedItem("mCKFringeLevel", mCKFringeLevel.hcGetVal()) +
           alignedItem("mCKKeyReshapingOn", mCKKeyReshapingOn.hcGetVal()) + "\n" +
           alignedItem("mCKSecondarySuppressionOn", mCKSecondarySuppressionOn.hcGetVal()) +
           alignedItem("mCKFgndFlareSuppression", mCKFgndFlareSuppression.hcGetVal()) +
           alignedItem("mCKFgndFlareSuppressionOn", mCKFgndFlareSuppressionOn.hcGetVal()) + "\n";
}
