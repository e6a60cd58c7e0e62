/*
 * Moves a copy/swap request and its data between objects and an XML document. Writing a CopySwap
 * makes a section, gives the owner the request and lets it fill the section; reading finds the
 * section and hands it over in the same way. Headers carry an identity and an action as
 * attributes, and the matte and wipe forms work out from that pair what the asking entity is to
 * read, write or apply. The colour and wipe groups use one walk over their elements for both
 * directions, which keeps tags and fields paired.
 */
#include "fileops/xml/CopySwapRecords.h"

#include <cstdio>

#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "fileops/xml/FileOpsSystemError.h"
#include "runtime/ReportLine.h"

namespace {

const char* const kNeverSet = "Copy Swap FileOps feature never set";

// The record's own name wins whenever it was built with one, even an empty one. The null test on
// the owner's record matters because operator>> calls this before it checks that record.
std::string sectionOf(const CopySwap& r) {
    if (r.hasSection())
        return r.mSection;
    CFeatureFileOps* ops = r.mOwner.getCopySwapFileOpsInfo();
    return ops ? ops->getSection() : std::string();
}

// The matte actions 0x100 to 0x700 and the sections each reads: the base
// section is "Matte_1" when read; the wash section is 0 (none), 1 or 2.
struct SMatteRow {
    uint16_t action;
    bool ownBase;
    int ownWash;
    bool otherBase;
    int otherWash;
};

// "Own" is the entity named in the header and "other" is whoever else asks. With 0x400 the own
// entity reads only a wash, from "Matte_1", while the other reads "Matte_1" as both base and wash.
// Only 0x700 brings in "Matte_2" here.
constexpr SMatteRow kMatteRows[] = {
    {0x100, true, 0, true, 1},  {0x200, true, 0, true, 0},  {0x300, true, 0, false, 1},
    {0x400, false, 1, true, 1}, {0x500, false, 1, true, 0}, {0x600, false, 1, false, 1},
    {0x700, true, 2, true, 2},
};
// Has no row above, because its sections depend on bits 0 and 1 of the request and not on the
// action alone.
constexpr uint16_t kMatteChoose = 0x800;

// Null for an action without a row, such as 0 or 0x900; the callers then answer section 0, so
// nothing is read or written.
const SMatteRow* matteRow(uint16_t action) {
    for (const SMatteRow& r : kMatteRows)
        if (r.action == action)
            return &r;
    return nullptr;
}

// Shares its numbering with sectionTag, so a name and a tag taken for the same number belong
// together. Section 0 gives an empty string.
std::string sectionName(int s) {
    return s == 1   ? CopySwapMattesHeader::mpMatte1Section
           : s == 2 ? CopySwapMattesHeader::mpMatte2Section
                    : "";
}
std::string sectionTag(int s) {
    return s == 1   ? CopySwapMattesHeader::mpMatte1Tag
           : s == 2 ? CopySwapMattesHeader::mpMatte2Tag
                    : "";
}

// What the own entity applies for a wipe action of 0xA0, by wipe type.
struct SWipeTypeRow {
    uint16_t type;
    uint16_t action;
};
// Searched only when the header's wipe action is 0xA0. Types 0, 5, 6 and 7 have no row and keep
// 0xA0.
constexpr SWipeTypeRow kWipeTypeRows[] = {{1, 0x40}, {2, 0x10}, {3, 0x10}, {4, 0x70}};
constexpr uint16_t kWipeOwnAction = 0xA0;

template <typename T>
void writeSimple(XMLNode& node, T value, const char* tag) {
    SimpleXML<T> s(node, value, tag);
    node << s;
}
// The present value goes in when the element is built, and whatever the element holds after the
// read is stored back.
template <typename T>
void readSimple(XMLNode& node, T& value, const char* tag) {
    SimpleXML<T> s(node, value, tag);
    node >> s;
    value = s.mValue;
}

}  // namespace

// ---------------------------------------------------------------- CopySwap

XMLNode& operator<<(XMLNode& node, CopySwap& record) {
    // Tested before the section is made, so an owner without a file-ops record adds nothing to the
    // document. This applies even to a record that names its own section.
    if (!record.mOwner.getCopySwapFileOpsInfo()) {
        CFileOpsSystemError::errorMessage(kFileOpsSaveFailed, kNeverSet);
        return node;
    }
    SectionHeaderXML section(node, sectionOf(record), record.mTag,
                             SectionHeaderXML::DefaultNodeType);
    node << section;
    // The request must be stored first, so that the owner can look it up with getCopySwapInfo
    // while it saves.
    record.mOwner.setCopySwapInfo(record.mRequest);
    record.mOwner.doCopySwapSave(section.getNode());
    return node;
}

XMLNode& operator>>(XMLNode& node, CopySwap& record) {
    SectionHeaderXML section(node, sectionOf(record), record.mTag);
    node >> section;
    // On this path the owner's stored request stays as it was and its load is not called.
    if (!record.mOwner.getCopySwapFileOpsInfo()) {
        CFileOpsSystemError::errorMessage(kFileOpsLoadFailed, kNeverSet);
        return node;
    }
    // A missing section reaches the owner as an empty node: it decides.
    record.mOwner.setCopySwapInfo(record.mRequest);
    record.mOwner.doCopySwapLoad(section.getNode());
    return node;
}

// No section is made and no request is stored: the part works directly on the node it is given,
// and its interface has no place for a request.
XMLNode& operator<<(XMLNode& node, CopySwapParamsOnly& record) {
    record.mOwner.doCopySwapSave(node);
    return node;
}

XMLNode& operator>>(XMLNode& node, CopySwapParamsOnly& record) {
    record.mOwner.doCopySwapLoad(node);
    return node;
}

// ----------------------------------------------------------------- headers

const char* const CopySwapHeader::mpHeaderSection = "header";
const char* const CopySwapHeader::mpIdentityAttribute = "ID";
const char* const CopySwapHeader::mpActionAttribute = "action";
const char* const CopySwapMattesHeader::mpMatteHeaderSection = "MatteHeader";
const char* const CopySwapMattesHeader::mpMatte1Section = "Matte_1";
const char* const CopySwapMattesHeader::mpMatte1Tag = "1";
const char* const CopySwapMattesHeader::mpMatte2Section = "Matte_2";
const char* const CopySwapMattesHeader::mpMatte2Tag = "2";
const char* const CopySwapWipeHeader::mpWipeHeaderSection = "WipeHeader";
const char* const CopySwapSrcMemHeader::mpSrcMemHeaderSection = "SrcMemHeader";

CopySwapHeader::CopySwapHeader(XMLNode& node, eCopySwapEntity identity)
    : CopySwapHeader(node, identity, 0) {}

// Only the document is taken from the node passed in. The header's own node is assigned when
// addCopySwapHeader or getCopySwapHeader succeeds.
CopySwapHeader::CopySwapHeader(XMLNode& node, eCopySwapEntity identity, uint16_t action)
    : mNode(node.getDoc()), mIdentity(identity), mAction(action), mText{} {}

CopySwapHeader::~CopySwapHeader() {
    mNode.clearNode();
}

// Formats into mText, which getActionString uses too, so the pointer shows the identity only until
// the next call of either. Copy the text to keep it. The 16 bytes are enough for a 32-bit int:
// -2147483648 takes 11 characters and a terminator.
const char* CopySwapHeader::getIdentityString() {
    std::snprintf(mText, sizeof mText, "%d", static_cast<int>(mIdentity));
    return mText;
}

const char* CopySwapHeader::getActionString() {
    std::snprintf(mText, sizeof mText, "%u", static_cast<unsigned>(mAction));
    return mText;
}

bool CopySwapHeader::setIdentity(const std::string& text) {
    unsigned short v = 0;
    if (!xmlParseValue(text, v))
        return false;
    mIdentity = static_cast<eCopySwapEntity>(v);
    return true;
}

bool CopySwapHeader::setAction(const std::string& text) {
    unsigned short v = 0;
    if (!xmlParseValue(text, v))
        return false;
    mAction = v;
    return true;
}

bool addCopySwapHeader(XMLNode& parent, CopySwapHeader& header) {
    CXmlDoc& doc = parent.getDoc();
    XMLNode element(doc);
    // The child is added by the last test, so a missing root or an empty parent leaves the tree
    // unchanged.
    if (!doc.hasRoot() || parent.isEmpty() ||
        !doc.addChildNode(parent, element, header.getHeaderSection()))
        return false;
    // Both texts are copied because the two getters share one buffer; with the bare pointers both
    // attributes would receive the action.
    const std::string id = header.getIdentityString();
    const std::string action = header.getActionString();
    doc.addAttribute(element, CopySwapHeader::mpIdentityAttribute, id);
    doc.addAttribute(element, CopySwapHeader::mpActionAttribute, action);
    header.getNode() = element;
    return true;
}

bool getCopySwapHeader(XMLNode& parent, CopySwapHeader& header) {
    CXmlDoc& doc = parent.getDoc();
    XMLNode element(doc);
    if (!doc.getChildNode(element, parent, header.getHeaderSection()))
        return false;
    std::string id, action;
    if (!element.getAttribute(CopySwapHeader::mpIdentityAttribute, id) || !header.setIdentity(id))
        return false;
    if (!element.getAttribute(CopySwapHeader::mpActionAttribute, action) ||
        !header.setAction(action))
        return false;
    // Set only after both attributes were read, so a failed read keeps the node the header had
    // before.
    header.getNode() = element;
    return true;
}

// Serves the plain, matte and wipe headers alike, because getHeaderSection is virtual. The result
// does not show a failure; a caller that needs to know calls addCopySwapHeader itself.
XMLNode& operator<<(XMLNode& node, CopySwapHeader& record) {
    if (!addCopySwapHeader(node, record)) {
        const std::string id = record.getIdentityString();
        reportLine(kReportError, "error adding CopySwapHeader - %s, ID - %s, Action - %s\n",
                   record.getHeaderSection(), id.c_str(), record.getActionString());
    }
    return node;
}

XMLNode& operator>>(XMLNode& node, CopySwapHeader& record) {
    if (!getCopySwapHeader(node, record)) {
        // The report shows what the header holds now: its earlier values, or the document's
        // identity with the earlier action when only the action could not be read.
        const std::string id = record.getIdentityString();
        reportLine(kReportError, "error getting CopySwapHeader - %s, ID - %s, Action - %s\n",
                   record.getHeaderSection(), id.c_str(), record.getActionString());
    }
    return node;
}

// The base is section 1 or nothing. Under action 0x800 only the own entity can have one, chosen by
// bit 0: 0x801 gives it 1 and 0x802 gives it 0, while another entity gets 0 for both.
int CopySwapMattesHeader::baseSection(eCopySwapEntity asking) const {
    const uint16_t action = getMatteAction(getAction());
    if (action == kMatteChoose)
        return ownedBy(asking) && (getAction() & 1) ? 1 : 0;
    const SMatteRow* row = matteRow(action);
    if (!row)
        return 0;
    return (ownedBy(asking) ? row->ownBase : row->otherBase) ? 1 : 0;
}

// Under action 0x800 the wash takes the first section the base leaves free: 0x803 gives base 1 and
// wash 2, but 0x802 has no base and gives wash 1. Without bit 1, or for another entity, there is
// no wash.
int CopySwapMattesHeader::washSection(eCopySwapEntity asking) const {
    const uint16_t action = getMatteAction(getAction());
    if (action == kMatteChoose) {
        if (!ownedBy(asking) || !(getAction() & 2))
            return 0;
        return (getAction() & 1) ? 2 : 1;
    }
    const SMatteRow* row = matteRow(action);
    if (!row)
        return 0;
    return ownedBy(asking) ? row->ownWash : row->otherWash;
}

bool CopySwapMattesHeader::hasBaseRead(eCopySwapEntity a) const {
    return baseSection(a) != 0;
}
bool CopySwapMattesHeader::hasWashRead(eCopySwapEntity a) const {
    return washSection(a) != 0;
}
std::string CopySwapMattesHeader::getBaseReadSection(eCopySwapEntity a) const {
    return sectionName(baseSection(a));
}
std::string CopySwapMattesHeader::getBaseReadTag(eCopySwapEntity a) const {
    return sectionTag(baseSection(a));
}
std::string CopySwapMattesHeader::getWashReadSection(eCopySwapEntity a) const {
    return sectionName(washSection(a));
}
std::string CopySwapMattesHeader::getWashReadTag(eCopySwapEntity a) const {
    return sectionTag(washSection(a));
}
// The own entity writes exactly the sections it reads, so the write side needs no table. Another
// entity gets false, or an empty name and tag.
bool CopySwapMattesHeader::hasBaseWrite(eCopySwapEntity a) const {
    return ownedBy(a) && hasBaseRead(a);
}
bool CopySwapMattesHeader::hasWashWrite(eCopySwapEntity a) const {
    return ownedBy(a) && hasWashRead(a);
}
std::string CopySwapMattesHeader::getBaseWriteSection(eCopySwapEntity a) const {
    return ownedBy(a) ? getBaseReadSection(a) : std::string();
}
std::string CopySwapMattesHeader::getBaseWriteTag(eCopySwapEntity a) const {
    return ownedBy(a) ? getBaseReadTag(a) : std::string();
}
std::string CopySwapMattesHeader::getWashWriteSection(eCopySwapEntity a) const {
    return ownedBy(a) ? getWashReadSection(a) : std::string();
}
std::string CopySwapMattesHeader::getWashWriteTag(eCopySwapEntity a) const {
    return ownedBy(a) ? getWashReadTag(a) : std::string();
}

// Another entity gets the header's action unchanged and the own entity gets a different one where
// there is a rule for it. With 0x42 the other gets 0x40 and the own entity 0xA0. With 0xA2 the
// other gets 0xA0, and the own entity gets 0x10 from the row for type 2.
uint16_t CopySwapWipeHeader::getAction(eCopySwapEntity asking) const {
    const uint16_t action = getWipeAction(getAction());
    if (!ownedBy(asking))
        return action;
    if (action != kWipeOwnAction)
        return kWipeOwnAction;
    const uint16_t type = getWipeType(getAction());
    for (const SWipeTypeRow& r : kWipeTypeRows)
        if (r.type == type)
            return r.action;
    return kWipeOwnAction;
}

// ------------------------------------------------------------ value groups

const char* const CopySwapMatteColors::mpMatteHue = "hue";
const char* const CopySwapMatteColors::mpMatteSaturation = "saturation";
const char* const CopySwapMatteColors::mpMatteBrightness = "brightness";

namespace {

template <typename F>
void eachColorElement(CopySwapMatteColors& c, F&& f) {
    f(c.mHue, CopySwapMatteColors::mpMatteHue);
    f(c.mSaturation, CopySwapMatteColors::mpMatteSaturation);
    f(c.mBrightness, CopySwapMatteColors::mpMatteBrightness);
}

// A group's elements under a node; nothing under an empty one.
template <typename R, typename Each>
XMLNode& writeGroup(XMLNode& node, R& r, Each each) {
    if (node.isEmpty())
        return node;
    // The record keeps the node it last worked on; an empty node returns earlier and leaves the
    // former one in place.
    r.mNode = node;
    // The generic lambda keeps each field's own type, so short, float and bool members each get a
    // matching SimpleXML.
    each(r, [&](auto& v, const char* tag) { writeSimple(node, v, tag); });
    return node;
}

// With an empty node the fields keep their values, such as the zeros they start with.
template <typename R, typename Each>
XMLNode& readGroup(XMLNode& node, R& r, Each each) {
    if (node.isEmpty())
        return node;
    r.mNode = node;
    each(r, [&](auto& v, const char* tag) { readSimple(node, v, tag); });
    return node;
}

}  // namespace

XMLNode& operator<<(XMLNode& node, CopySwapMatteColors& r) {
    // The lambda is needed because the bare name of a function template cannot be deduced as an
    // argument.
    return writeGroup(node, r, [](CopySwapMatteColors& c, auto&& f) { eachColorElement(c, f); });
}

XMLNode& operator>>(XMLNode& node, CopySwapMatteColors& r) {
    return readGroup(node, r, [](CopySwapMatteColors& c, auto&& f) { eachColorElement(c, f); });
}

const char* const CopySwapWipe::mpWipeSource = "Source";
const char* const CopySwapWipe::mpWipeSizeOrClip = "SizeOrClip";
const char* const CopySwapWipe::mpWipeSoftnessOrGain = "SoftnessOrGain";
const char* const CopySwapWipe::mpWipeSoftnessOn = "SoftnessOn";
const char* const CopySwapWipe::mpWipeDirection = "Direction";
const char* const CopySwapWipe::mpWipeDirFlipFlopOn = "DirFlipFlopOn";
const char* const CopySwapWipe::mpWipeBorderOpacity = "BorderOpacity";
const char* const CopySwapWipe::mpWipeBorderWidth = "BorderWidth";
const char* const CopySwapWipe::mpWipeBorderOffset = "BorderOffset";
const char* const CopySwapWipe::mpWipeBorderOn = "BorderOn";
const char* const CopySwapWipe::mpWipeBorderSoftnessSymmetry = "BorderSoftnessSymmetry";
const char* const CopySwapWipe::mpWipeInvertOn = "InvertOn";
const char* const CopySwapWipe::mpWipeSourceOn = "SourceOn";

namespace {

// The wipe's elements in their file order; one walk writes or reads them.
template <typename F>
void eachWipeElement(CopySwapWipe& w, F&& f) {
    // This order differs from that of the members: the direction comes second, and the switches
    // come last. A new field needs a line here, or it is neither written nor read.
    f(w.mSource, CopySwapWipe::mpWipeSource);
    f(w.mDirection, CopySwapWipe::mpWipeDirection);
    f(w.mSizeOrClip, CopySwapWipe::mpWipeSizeOrClip);
    f(w.mSoftnessOrGain, CopySwapWipe::mpWipeSoftnessOrGain);
    f(w.mBorderOpacity, CopySwapWipe::mpWipeBorderOpacity);
    f(w.mBorderWidth, CopySwapWipe::mpWipeBorderWidth);
    f(w.mBorderOffset, CopySwapWipe::mpWipeBorderOffset);
    f(w.mBorderSoftnessSymmetry, CopySwapWipe::mpWipeBorderSoftnessSymmetry);
    f(w.mSoftnessOn, CopySwapWipe::mpWipeSoftnessOn);
    f(w.mDirFlipFlopOn, CopySwapWipe::mpWipeDirFlipFlopOn);
    f(w.mBorderOn, CopySwapWipe::mpWipeBorderOn);
    f(w.mInvertOn, CopySwapWipe::mpWipeInvertOn);
    f(w.mSourceOn, CopySwapWipe::mpWipeSourceOn);
}

}  // namespace

XMLNode& operator<<(XMLNode& node, CopySwapWipe& r) {
    return writeGroup(node, r, [](CopySwapWipe& w, auto&& f) { eachWipeElement(w, f); });
}

XMLNode& operator>>(XMLNode& node, CopySwapWipe& r) {
    return readGroup(node, r, [](CopySwapWipe& w, auto&& f) { eachWipeElement(w, f); });
}
