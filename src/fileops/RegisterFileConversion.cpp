/*
 * Brings older register file documents to a newer layout by editing the XML tree in place. The
 * class holds the document and the file type; each conversion puts a Walker over that document,
 * finds elements by name and identifier, and renames, copies or rewrites what it finds. What is
 * absent is mostly skipped, though the eDPM conversions add some keyframes and sections. Three
 * conversions take the file version and return early when it does not concern them; the others
 * rely on the caller to choose them. Order matters where one conversion works on what another has
 * put in place, as doEdpmPgmOutConversion does.
 */
#include "fileops/RegisterFileConversion.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/PidMap.h"

namespace {

// The same device has an identifier per level: level 1 names an EmemSublevel, level 0 a section
// inside its keyframes.
constexpr int kSectionLevel = 0;
constexpr int kSublevelLevel = 1;
constexpr int kNumKeyers = 6;
constexpr int kNumPartitions = 2;
constexpr int kEdpmME = 10;
// One past the last, so the E-MEM loops run over M/Es 0 to 4; eDPM files use M/E 10 alone.
constexpr int kLastEMemME = 5;
constexpr unsigned kAcquisitionListItem = 163;
// The suites' physical M/E section name; the suites sit above this library.
constexpr const char* kPhysicalMESection = "PhysicalME";

// Lower-case hex without prefix or leading zeros: 0x0A10 gives "a10". The lookups get identifiers
// as text, so this form has to agree with the one in the files.
std::string hexOf(const CDeviceID& did) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", did.getID());
    return text;
}

eEMemLevel level(int l) {
    return static_cast<eEMemLevel>(l);
}
eLogicalMEId logical(int me) {
    return static_cast<eLogicalMEId>(me);
}
eMEPartitionType partitionOf(int p) {
    return static_cast<eMEPartitionType>(p);
}

// The enum types and their order select the CDeviceID constructor, here with level before
// partition and in partitionID the other way round, so a dropped cast or swapped argument can
// select another constructor.
std::string meID(int me, int l) {
    return hexOf(CDeviceID(logical(me), level(l), static_cast<eFieldPresent>(0), partitionOf(0)));
}
std::string partitionID(int me, int p, int l) {
    return hexOf(CDeviceID(logical(me), partitionOf(p), level(l)));
}
// The unsigned long 0 sets this apart from partitionID, which otherwise passes the same arguments.
std::string transitionID(int me, int p, int l) {
    return hexOf(CDeviceID(logical(me), partitionOf(p), 0ul, level(l)));
}
std::string pgmOutputID(int me, int p, int output) {
    return hexOf(CDeviceID(logical(me), partitionOf(p), static_cast<eMEPGMOutputType>(output)));
}
std::string imageStoreID(int channel, int output, int l) {
    return hexOf(CDeviceID(static_cast<eImageStoreChannelType>(channel),
                           static_cast<eImageStoreOutputType>(output), level(l)));
}
std::string keyerID(int me, int keyer, int l) {
    return hexOf(CDeviceID(logical(me), static_cast<KeyerIDType>(keyer), level(l)));
}
std::string keyerWipeID(int me, int keyer, int l) {
    return hexOf(CDeviceID(logical(me), static_cast<KeyerIDType>(keyer),
                           static_cast<eKeyerWipeGen>(0), level(l)));
}
std::string dualKeyWipeID(int me, int keyer, int l) {
    return hexOf(CDeviceID(logical(me), static_cast<KeyerIDType>(keyer),
                           static_cast<eDualKeyWipeID>(0), level(l)));
}

// A decimal number, 0 when the text is not one.
unsigned long decimal(const std::string& text) {
    if (text.empty())
        return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // The whole text has to be consumed: "245" gives 245, but "245a" stops at the letter and gives
    // 0.
    return end != nullptr && *end == '\0' ? value : 0;
}

// The walks over the register file layout: "MasterEmemLevel", its
// "EmemSublevel" sections by "ID", their "Keyframe" elements, and the
// sections and parameter elements within.
class Walker {
public:
    explicit Walker(CXmlDoc& doc) : mDoc(doc) {}

    CXmlDoc& doc() { return mDoc; }

    bool root(XMLNode& out) { return mDoc.getRootNode(out); }

    bool sublevel(const std::string& id, XMLNode& out) {
        XMLNode top(mDoc);
        XMLNode master(mDoc);
        // Each lookup needs the one before it, so out is meaningful only when this returns true.
        return root(top) && mDoc.getChildNode(master, top, "MasterEmemLevel") &&
               mDoc.getChildNode(out, master, "EmemSublevel", "ID", id);
    }

    // Collects the matches before the caller edits anything, so renaming or adding elements during
    // a loop does not disturb the list being walked. An empty parent or a failed query gives an
    // empty vector, which the loops over it take as nothing to do.
    std::vector<XMLNode> children(const XMLNode& parent, const char* query) {
        std::vector<XMLNode> out;
        XMLNodeList list(mDoc);
        if (parent.isEmpty() || !parent.getNodeList(list, query))
            return out;
        for (unsigned long i = 0; i < list.count(); ++i) {
            XMLNode item(mDoc);
            if (list.getItem(item, i))
                out.push_back(item);
        }
        return out;
    }

    std::vector<XMLNode> keyframes(const XMLNode& sublevel) {
        return children(sublevel, "Keyframe");
    }

    bool child(const XMLNode& parent, const std::string& name, XMLNode& out) {
        return mDoc.getChildNode(out, parent, name);
    }
    bool child(const XMLNode& parent, const std::string& name, const std::string& id,
               XMLNode& out) {
        return mDoc.getChildNode(out, parent, name, SectionHeaderXML::IDAttribute, id);
    }
    // A parameter element of that element name and parameter name.
    bool param(const XMLNode& parent, const char* element, const std::string& name, XMLNode& out) {
        return mDoc.getChildNode(out, parent, element, ParamXML::IDAttribute, name);
    }

    void copyAll(XMLNode& to, const XMLNode& from, const char* name) {
        for (const XMLNode& n : children(from, name))
            mDoc.copyNode(to, n);
    }

    // Parameters are told apart by their ID attribute, not by their element name, so renaming one
    // means replacing that attribute; replaceNodeName is what changes an element's name.
    void rename(XMLNode& node, const std::string& name) {
        mDoc.replaceAttribute(node, ParamXML::IDAttribute, name);
    }

    void setID(XMLNode& node, const std::string& id) {
        mDoc.replaceAttribute(node, SectionHeaderXML::IDAttribute, id);
    }

    // The section of that name and ID, added when missing.
    XMLNode section(XMLNode& parent, const std::string& name, const std::string& id) {
        XMLNode out(mDoc);
        if (mDoc.getChildNode(out, parent, name, SectionHeaderXML::IDAttribute, id,
                              SectionHeaderXML::NodeTypeAttribute,
                              SectionHeaderXML::DefaultNodeType))
            return out;
        SectionHeaderXML added(parent, name, id);
        parent << added;
        return added.mNode;
    }

    void addParam(XMLNode& parent, const std::string& name, const char* type, const char* value) {
        ParamXML p("RegParam", parent, name, type, value);
        parent << p;
    }

private:
    CXmlDoc& mDoc;
};

// Keyframe k's section of that name in both lists, when both exist.
bool pairedSections(Walker& w, const std::vector<XMLNode>& from, const std::vector<XMLNode>& to,
                    size_t k, const char* fromName, XMLNode& fromSection, XMLNode& toSection) {
    // Keyframes are paired by position, not by ID. The size checks come first because the two
    // lists may differ in length; a surplus keyframe on either side has no partner and is passed
    // over.
    return k < from.size() && k < to.size() && w.child(from[k], fromName, fromSection) &&
           w.child(to[k], "MixEffects", toSection);
}

// The version 1 and 2 moves of one M/E: the transition sublevels' key
// enables (version 1) and the partition sublevels' layered flag (renamed
// per partition when rename is set) and key enables into the M/E sections.
void moveIntoMESections(Walker& w, int me, unsigned short version, bool rename, bool transitions) {
    XMLNode meSub(w.doc());
    // The M/E sublevel has to exist with its keyframes, since this function makes none; without it
    // the data stay where they are.
    if (!w.sublevel(meID(me, kSublevelLevel), meSub))
        return;
    const std::vector<XMLNode> reference = w.keyframes(meSub);
    for (int p = 0; p < kNumPartitions; ++p) {
        XMLNode sub(w.doc());
        // Reached with E-MEM files alone, as the eDPM call passes transitions as false. The node
        // is used again for the partition sublevel below.
        if (transitions && version == 1 && w.sublevel(transitionID(me, p, kSublevelLevel), sub)) {
            const std::vector<XMLNode> kfs = w.keyframes(sub);
            for (size_t k = 0; k < kfs.size(); ++k) {
                XMLNode trans(w.doc()), mix(w.doc());
                if (pairedSections(w, kfs, reference, k, "Transition", trans, mix))
                    w.copyAll(mix, trans, "MePgmOutKeyEnables");
            }
        }
        if (!w.sublevel(partitionID(me, p, kSublevelLevel), sub))
            continue;
        const std::vector<XMLNode> kfs = w.keyframes(sub);
        for (size_t k = 0; k < kfs.size(); ++k) {
            XMLNode part(w.doc()), mix(w.doc());
            if (!pairedSections(w, kfs, reference, k, "Partition", part, mix))
                continue;
            XMLNode layered(w.doc());
            // Both partitions' flags end up in the same MixEffects section, where they could not
            // be told apart under one name. The rename comes before the copy so that the copy
            // carries the new name.
            if (rename && w.param(part, "RegHdr", "MEIsLayered", layered)) {
                w.rename(layered, p == 0 ? "MEIsLayered_Pri" : "MEIsLayered_Sec");
                w.doc().copyNode(mix, layered);
            }
            w.copyAll(mix, part, "MePgmOutKeyEnables");
        }
    }
}

}  // namespace

CRegisterFileConversion::CRegisterFileConversion(CXmlDoc& doc, eFileTypes type)
    : mDoc(doc), mType(type) {}

// With lastME this forms a half-open range: 0 to 5 for E-MEM, 10 to 11 for eDPM. Any other type
// gives 0 and 0, so the loops over the range do not run.
int CRegisterFileConversion::firstME() const {
    return mType == kFileTypeEdpm ? kEdpmME : 0;
}

int CRegisterFileConversion::lastME() const {
    if (mType == kFileTypeEmem)
        return kLastEMemME;
    return mType == kFileTypeEdpm ? kEdpmME + 1 : 0;
}

void CRegisterFileConversion::fixKeyPriority(unsigned short version) {
    if (version != 2)
        return;
    Walker w(mDoc);
    XMLNode root(mDoc);
    if (!w.root(root))
        return;
    const std::string name = CPidMap::getMapString(kPIDCurrentKeyPriority);
    // The double slash searches the whole document, so it does not matter where a KeyPriority with
    // ID 1 sits.
    for (const XMLNode& list : w.children(root, "//KeyPriority[@ID='1']")) {
        XMLNode first(mDoc);
        if (w.child(list, "RegParam", first))
            w.rename(first, name);
    }
}

// Covers M/Es 0 to 4 whatever file type the constructor was given, so the caller has to know that
// this is an E-MEM file.
void CRegisterFileConversion::doEmemFileConversion(unsigned short version) {
    if (version > 2)
        return;
    Walker w(mDoc);
    for (int me = 0; me < kLastEMemME; ++me)
        moveIntoMESections(w, me, version, true, true);
}

void CRegisterFileConversion::doEdpmFileConversion(unsigned short version) {
    if (version > 2)
        return;
    Walker w(mDoc);
    if (version == 1) {
        XMLNode meSub(mDoc);
        // Asked once, before either partition is converted. The first partition may add keyframes
        // to the M/E sublevel; asking again after that would take them for the file's own, and
        // keyframes found only in the second partition would be dropped.
        const bool meHadKeyframes =
            w.sublevel(meID(kEdpmME, kSublevelLevel), meSub) && !w.keyframes(meSub).empty();
        for (int p = 0; p < kNumPartitions; ++p)
            convertEdpmVersion1Partition(p, meHadKeyframes);
        // Version 1 ends here without its partition sublevels being read, unlike an E-MEM file of
        // that version.
        return;
    }
    // With rename false the layered flag is neither renamed nor copied; just the partition
    // sublevels' key enables go across.
    moveIntoMESections(w, kEdpmME, version, false, false);
}

// The first eDPM files kept their M/E data in the transition sublevels.
// When the M/E sublevel held no keyframes of its own, the keyframes are
// made here, numbered from 1 as files number them, and the second
// partition fills the keyframes the first one made.
void CRegisterFileConversion::convertEdpmVersion1Partition(int partition, bool meHadKeyframes) {
    Walker w(mDoc);
    XMLNode meSub(mDoc), trans(mDoc);
    // Both sublevels are needed: keyframes are made below, but not the M/E sublevel that holds
    // them.
    if (!w.sublevel(meID(kEdpmME, kSublevelLevel), meSub) ||
        !w.sublevel(transitionID(kEdpmME, partition, kSublevelLevel), trans))
        return;
    const std::vector<XMLNode> reference = w.keyframes(meSub);
    if (!meHadKeyframes) {
        // A value already there is kept, so the first partition's RegEmpty and KeyframeCount stand
        // and the second supplies one only if it is still missing.
        for (const char* name : {"RegEmpty", "KeyframeCount"}) {
            XMLNode there(mDoc), copy(mDoc);
            if (!w.param(meSub, "param", name, there) && w.param(trans, "param", name, copy))
                mDoc.copyNode(meSub, copy);
        }
    }
    const std::vector<XMLNode> kfs = w.keyframes(trans);
    for (size_t k = 0; k < kfs.size(); ++k) {
        XMLNode section(mDoc), mix(mDoc);
        if (!w.child(kfs[k], "Transition", section))
            continue;
        if (meHadKeyframes) {
            // The M/E's own keyframes are paired by position: if it has two, a third transition
            // keyframe is left out.
            if (k >= reference.size() || !w.child(reference[k], "MixEffects", mix))
                continue;
        } else {
            const std::string id = std::to_string(k + 1);
            XMLNode kf(mDoc);
            // A keyframe the first partition made is found again here by the second, so duration
            // and pause are copied once, from whichever partition made the keyframe.
            if (!w.child(meSub, "Keyframe", id, kf)) {
                SectionHeaderXML added(meSub, "Keyframe", id);
                meSub << added;
                kf = added.mNode;
                for (const char* name : {"KeyframeDuration", "KeyframePause"}) {
                    XMLNode p(mDoc);
                    if (w.param(kfs[k], "param", name, p))
                        mDoc.copyNode(kf, p);
                }
            }
            // This has to be the same level 0 identifier that doEdpmPgmOutConversion asks for;
            // under another one that conversion would add a second MixEffects section.
            mix = w.section(kf, "MixEffects", meID(kEdpmME, kSectionLevel));
        }
        w.copyAll(mix, section, "MePgmOutKeyEnables");
    }
}

// Gives each M/E keyframe a key enable value for three program outputs. It belongs after
// doEdpmFileConversion: an output still without a value gets 15 here, and enables brought in later
// would meet those defaults already in place.
void CRegisterFileConversion::doEdpmPgmOutConversion() {
    Walker w(mDoc);
    XMLNode meSub(mDoc);
    if (!w.sublevel(meID(kEdpmME, kSublevelLevel), meSub))
        return;
    // Partition 0 output 0, partition 1 outputs 2 and 3.
    static const int kOutputs[3][2] = {{0, 0}, {1, 2}, {1, 3}};
    for (XMLNode& kf : w.keyframes(meSub)) {
        XMLNode mix = w.section(kf, "MixEffects", meID(kEdpmME, kSectionLevel));
        for (const auto& out : kOutputs) {
            XMLNode enables =
                w.section(mix, "MePgmOutKeyEnables", pgmOutputID(kEdpmME, out[0], out[1]));
            XMLNode value(mDoc);
            if (w.param(enables, "RegParam", "MEPgmOutKeyEnables", value)) {
                // Keeps the low four bits: 31 becomes 15 and 18 becomes 2. Text that is not a
                // number counts as 0 and is written back as 0.
                const unsigned masked =
                    static_cast<uint16_t>(decimal(mDoc.getNodeValue(value))) & 0xF;
                mDoc.setNodeValue(value, std::to_string(masked));
            } else {
                w.addParam(enables, "MEPgmOutKeyEnables", "UInt16", "15");
            }
        }
    }
}

void CRegisterFileConversion::doEmemImageStoreConversion() {
    Walker w(mDoc);
    if (mType == kFileTypeEmem) {
        // Highest first: an output's new identifier may be a lower one's old.
        static const int kOld[6][2] = {{3, 2}, {3, 1}, {2, 2}, {2, 1}, {1, 2}, {1, 1}};
        for (const auto& old : kOld) {
            const int channel = old[0];
            const int output = old[1];
            // Two outputs on each of three channels become channels 1 to 6, all with output 1.
            // Channel 2 output 1 gives 2 * 1 + 1 = 3, an identifier that was free by then because
            // the old channel 3 output 1 had already moved to 5.
            const int newChannel = 2 * (channel - 1) + output;
            XMLNode sub(mDoc);
            if (!w.sublevel(imageStoreID(channel, output, kSublevelLevel), sub))
                continue;
            // The keyframes are reached through this node, so its identifier can change first. The
            // sections inside still carry the old channel and output and are looked up by them.
            w.setID(sub, imageStoreID(newChannel, 1, kSublevelLevel));
            const std::vector<XMLNode> kfs = w.keyframes(sub);
            unsigned kept = 0;
            unsigned removed = 0;
            for (XMLNode kf : kfs) {
                XMLNode section(mDoc);
                if (!w.child(kf, "SSOutput", imageStoreID(channel, output, kSectionLevel), section))
                    continue;
                XMLNode keyMode(mDoc);
                const bool hasKeyMode =
                    w.param(section, "RegParam", "StillStoreVideoKeyMode", keyMode);
                // A second output keyed into the video is the first output's
                // key now: that keyframe has no image of its own.
                if (output == 2 && hasKeyMode && mDoc.getNodeValue(keyMode) == "true") {
                    // The new element name is enough to hide the keyframe from later walks, which
                    // ask for "Keyframe".
                    mDoc.replaceNodeName(kf, "KeyRemovedFrame");
                    ++removed;
                    continue;
                }
                XMLNode image(mDoc);
                if (w.param(section, "RegParam", "StillStoreDisplayImageID", image)) {
                    w.rename(image, "ImageStoreEMemImageID");
                    w.addParam(section, "ExtDevLoad", "Bool", "true");
                }
                if (hasKeyMode)
                    w.rename(keyMode, "ImageStoreVideoKeyMode");
                mDoc.replaceNodeName(section, "ISOutput");
                w.setID(section, imageStoreID(newChannel, 1, kSectionLevel));
                // Closes the gaps left by removed keyframes. Of keyframes 1, 2 and 3 with 2
                // removed, the third arrives with kept at 1 and becomes 2, and the count below is
                // set to 2.
                if (output == 2 && removed > 0)
                    w.setID(kf, std::to_string(kept + 1));
                ++kept;
            }
            XMLNode count(mDoc);
            if (output == 2 && kept < kfs.size() && w.param(sub, "param", "KeyframeCount", count))
                mDoc.setNodeValue(count, std::to_string(kept));
        }
    }
    // The renumbering runs for eDPM files too, as the type check above covers just the image store
    // sublevels. Old numbers one apart become two apart: 245 gives 747 and 246 gives 749.
    static const struct {
        unsigned long from;
        const char* to;
    } kSources[] = {{245, "747"}, {246, "749"}, {247, "751"},
                    {248, "753"}, {249, "755"}, {250, "757"}};
    for (int me = firstME(); me < lastME(); ++me) {
        for (int k = 0; k < kNumKeyers; ++k) {
            XMLNode sub(mDoc);
            if (!w.sublevel(keyerID(me, k, kSublevelLevel), sub))
                continue;
            const std::string id = keyerID(me, k, kSectionLevel);
            for (const XMLNode& kf : w.keyframes(sub)) {
                XMLNode keyer(mDoc), bus(mDoc);
                // The keyer section and the bus group within it share one level 0 identifier.
                if (!w.child(kf, "Keyer", id, keyer) || !w.child(keyer, "KeyerBusGrp", id, bus))
                    continue;
                for (const char* name : {"BusSourceFillFront", "BusSourceFillBack",
                                         "BusSourceCutFront", "BusSourceCutBack"}) {
                    XMLNode source(mDoc);
                    if (!w.param(bus, "RegParam", name, source))
                        continue;
                    // Read once before the table is searched, so a rewritten source is not matched
                    // a second time. Text that is not a number reads as 0, which is not in the
                    // table, and stays unchanged.
                    const unsigned long value = decimal(mDoc.getNodeValue(source));
                    for (const auto& s : kSources)
                        if (s.from == value)
                            mDoc.setNodeValue(source, s.to);
                }
            }
        }
    }
}

void CRegisterFileConversion::doEmemImageStoreVorquillaConversion() {
    if (mType != kFileTypeEmem)
        return;
    Walker w(mDoc);
    // No identifier changes here, so unlike in doEmemImageStoreConversion the direction of the
    // loop does not matter.
    for (int channel = 10; channel >= 1; --channel) {
        XMLNode sub(mDoc);
        if (!w.sublevel(imageStoreID(channel, 1, kSublevelLevel), sub))
            continue;
        for (const XMLNode& kf : w.keyframes(sub)) {
            XMLNode section(mDoc), image(mDoc);
            if (w.child(kf, "ISOutput", imageStoreID(channel, 1, kSectionLevel), section) &&
                w.param(section, "RegParam", "ImageStoreDisplayImageID", image)) {
                // The image was looked up under its old name, so one that
                // doEmemImageStoreConversion has renamed is not found and gets no second
                // ExtDevLoad.
                w.rename(image, "ImageStoreEMemImageID");
                w.addParam(section, "ExtDevLoad", "Bool", "true");
            }
        }
    }
}

void CRegisterFileConversion::doEmemRemoveErrantKeyStoreSetting() {
    Walker w(mDoc);
    for (int me = firstME(); me < lastME(); ++me) {
        // Concerns keyers 4 and 5, counted from 0. Their setting is zeroed rather than removed,
        // and keyers 0 to 3 keep theirs.
        for (int k = 4; k < kNumKeyers; ++k) {
            XMLNode sub(mDoc);
            if (!w.sublevel(keyerID(me, k, kSublevelLevel), sub))
                continue;
            const std::string id = keyerID(me, k, kSectionLevel);
            for (const XMLNode& kf : w.keyframes(sub)) {
                XMLNode keyer(mDoc), store(mDoc), cut(mDoc);
                if (w.child(kf, "Keyer", id, keyer) && w.child(keyer, "KeyStore", id, store) &&
                    w.param(store, "RegParam", "KeyStoreSaveCut", cut))
                    mDoc.setNodeValue(cut, "0");
            }
        }
    }
}

void CRegisterFileConversion::doEmemDualWipeConversion() {
    Walker w(mDoc);
    for (int me = firstME(); me < lastME(); ++me) {
        for (int k = 0; k < kNumKeyers; ++k) {
            XMLNode sub(mDoc);
            if (!w.sublevel(keyerWipeID(me, k, kSublevelLevel), sub))
                continue;
            // The identifier changes at both levels: here on the sublevel, and below on the
            // section in each keyframe, which is still found by its old keyer wipe identifier.
            w.setID(sub, dualKeyWipeID(me, k, kSublevelLevel));
            for (const XMLNode& kf : w.keyframes(sub)) {
                XMLNode wipe(mDoc);
                if (!w.child(kf, "KeyerWipe", keyerWipeID(me, k, kSectionLevel), wipe))
                    continue;
                mDoc.replaceNodeName(wipe, "DualKeyerWipe");
                w.setID(wipe, dualKeyWipeID(me, k, kSectionLevel));
            }
        }
    }
}

void CRegisterFileConversion::doVorquilla5_0MEAcquitionConversion() {
    Walker w(mDoc);
    XMLNode root(mDoc), config(mDoc), state(mDoc);
    if (!w.root(root) || !w.child(root, "SystemCfg", config) ||
        !w.child(config, "SuiteAcquisitionState", state))
        return;
    // Matches direct children of any element name by their ID. If several match, the first is
    // converted and the rest stay as they are.
    const std::string query = "*[@ID='" + std::to_string(kAcquisitionListItem) + "']";
    const std::vector<XMLNode> items = w.children(state, query.c_str());
    if (items.empty())
        return;
    // Children marked as objects get the new name whatever they were called before; children of
    // another node type are left alone.
    for (XMLNode me : w.children(items[0], "*[@nType='obj']"))
        mDoc.replaceNodeName(me, kPhysicalMESection);
}
