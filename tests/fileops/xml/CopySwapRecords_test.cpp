/*
 * Tests the records that carry copy and swap requests through XML: the request itself, the section
 * around an owner's data, the headers that name an entity and an action, and groups of plain
 * values. A request travels with the section to the owner, whose save and load methods can ask for
 * it while they run. The headers then decode their action number into the sections or the action
 * that each of the two entities should use. Failures show in an empty node or a false result, in
 * some cases with a message on standard output.
 */
#include "fileops/xml/CopySwapRecords.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "fileops/xml/XmlTestDoc.h"

namespace copy_swap_records_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using xmltest::Doc;

// Writes and reads one number; notes the request it was handed.
class Owner : public CCopySwapSaveLoadIF {
public:
    // Called by the section record with the element made for this owner. The request can be read
    // through getCopySwapInfo during the call, which mSawKind proves.
    void doCopySwapSave(XMLNode& node) override {
        mSavedEmpty = node.isEmpty();
        SimpleXML<int> v(node, mValue, "V");
        node << v;
        mSawKind = getCopySwapInfo().getKind();
    }
    void doCopySwapLoad(XMLNode& node) override {
        mLoadedEmpty = node.isEmpty();
        // The starting value of -1 stays if the element is missing, so mValue tells a read 4 from
        // a value that was not there.
        SimpleXML<int> v(node, -1, "V");
        node >> v;
        mValue = v.mValue;
        mSawKind = getCopySwapInfo().getKind();
    }
    int mValue = 4;
    // No request in these tests has this kind, so -1 left over means that neither method was
    // called.
    int mSawKind = -1;
    bool mSavedEmpty = false;
    bool mLoadedEmpty = false;
};

TEST(CopySwapRecordsTest, ARequestCopiedIsNewAndAnAssignedOneKeepsItsAction) {
    CopySwapInfo a(kCopySwapDestination);
    EXPECT_EQ(a.getAction(), CopySwapInfo::kActionNotSet);
    a.setKind(3);
    a.setSide(4);
    a.setOpAction(26);
    // Needs more than 16 bits, so a selection stored in a narrower field would come back as 5.
    a.setSelection(0x10005);
    a.setAction(CopySwapInfo::kActionSwap);
    // Copy construction starts a new request: the fields are taken over, but the action goes back
    // to not set. Plain assignment below copies the action too, so the two forms are not
    // interchangeable.
    const CopySwapInfo copied(a);
    EXPECT_EQ(copied.getEntity(), kCopySwapDestination);
    EXPECT_EQ(copied.getSelection(), 0x10005u);
    EXPECT_EQ(copied.getOpAction(), 26);
    EXPECT_EQ(copied.getAction(), CopySwapInfo::kActionNotSet);
    CopySwapInfo assigned;
    assigned = a;
    EXPECT_EQ(assigned.getAction(), CopySwapInfo::kActionSwap);
    a.clear();
    // Clearing resets the fields but keeps the entity, which says whose request it is.
    EXPECT_EQ(a.getEntity(), kCopySwapDestination);
    EXPECT_EQ(a.getKind() + a.getSide() + a.getOpAction() + a.getSelection(), 0u);
    EXPECT_EQ(a.getAction(), CopySwapInfo::kActionNotSet);
}

TEST(CopySwapRecordsTest, ACopySwapSectionCarriesTheOwnerAndItsRequest) {
    Doc d;
    Owner owner;
    // Supplies the section name for records that are built without one of their own.
    CFeatureFileOps ops("KeyerSection", "");
    CopySwapInfo request(kCopySwapSource);
    request.setKind(9);

    // Without its file-ops record the owner is neither written nor read.
    CaptureStdout();
    // The owner has no file-ops record yet. Both directions must report this and leave owner and
    // document alone, so the document stays a bare root and mSawKind stays -1.
    CopySwap none(owner, "K1", request);
    d.root << none;
    d.root >> none;
    const std::string errors = GetCapturedStdout();
    EXPECT_EQ(d.doc.toString(), "<Emem/>");
    EXPECT_NE(errors.find("Save Failed\n error Message: Copy Swap FileOps feature never set"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Load Failed\n error Message: Copy Swap FileOps feature never set"),
              std::string::npos)
        << errors;
    EXPECT_EQ(owner.mSawKind, -1);

    // Has to come before the owner is saved or loaded. The reading owner further down needs it as
    // well.
    owner.setCopySwapFileOpsInfo(ops);
    // Without a name argument the section is called KeyerSection after the file-ops record. The
    // next record passes "Other" and overrides it.
    CopySwap plain(owner, "K1", request);
    d.root << plain;
    CopySwap named(owner, "Other", "K2", request);
    d.root << named;
    EXPECT_EQ(d.doc.toString(),
              "<Emem><KeyerSection ID=\"K1\" nType=\"obj\"><V>4</V></KeyerSection>"
              "<Other ID=\"K2\" nType=\"obj\"><V>4</V></Other></Emem>");
    EXPECT_EQ(owner.mSawKind, 9);

    Doc back(d.doc.toString());
    Owner reader;
    reader.setCopySwapFileOpsInfo(ops);
    // Both the element name and the ID must match. The missing case below has the ID K9, which no
    // element carries.
    CopySwap find(reader, "Other", "K2", request);
    back.root >> find;
    EXPECT_EQ(reader.mValue, 4);
    // A missing section reaches the owner as an empty node.
    CopySwap missing(reader, "K9", request);
    // The owner is still called when nothing is found, so a load method must be ready for an empty
    // node.
    back.root >> missing;
    EXPECT_TRUE(reader.mLoadedEmpty);
}

TEST(CopySwapRecordsTest, AHeaderNeedsBothAttributesInDecimal) {
    Doc d;
    // The action is written in decimal: 0x804 is 8 * 256 + 4, or 2052. The ID is the number of the
    // entity, 1 for the destination.
    CopySwapHeader header(d.root, kCopySwapDestination, 0x804);
    d.root << header;
    EXPECT_EQ(d.doc.toString(), "<Emem><header ID=\"1\" action=\"2052\"/></Emem>");
    EXPECT_FALSE(header.getNode().isEmpty());

    Doc back(d.doc.toString());
    // Built with the other entity, so the identity check shows that the value came from the
    // document.
    CopySwapHeader read(back.root, kCopySwapSource);
    back.root >> read;
    EXPECT_EQ(read.getIdentity(), kCopySwapDestination);
    EXPECT_EQ(read.getAction(), 0x804);

    // Without "action" the header is not found, but its identity is taken.
    Doc noAction("<Emem><WipeHeader ID=\"1\"/></Emem>");
    // Starts as source, so the destination found afterwards must come from the ID attribute, even
    // though the lookup as a whole fails. A caller should test the node before relying on the
    // identity.
    CopySwapWipeHeader wipe(noAction.root, kCopySwapSource);
    CaptureStdout();
    noAction.root >> wipe;
    const std::string error = GetCapturedStdout();
    EXPECT_EQ(error, "error getting CopySwapHeader - WipeHeader, ID - 1, Action - 0\n");
    EXPECT_TRUE(wipe.getNode().isEmpty());
    EXPECT_EQ(wipe.getIdentity(), kCopySwapDestination);
    // The 0x form is refused outright. Reading it as the 0 before the x would silently give
    // another action.
    Doc hex("<Emem><header ID=\"0\" action=\"0x10\"/></Emem>");
    CopySwapHeader bad(hex.root, kCopySwapDestination);
    EXPECT_FALSE(getCopySwapHeader(hex.root, bad));

    // Nothing is written under an empty parent.
    XMLNode empty(d.doc);
    CopySwapMattesHeader matte(empty, kCopySwapSource, 0x100);
    EXPECT_FALSE(addCopySwapHeader(empty, matte));
}

// The matte sections each entity reads and writes, by matte action.
TEST(CopySwapRecordsTest, AMatteHeaderChoosesTheSectionsByActionAndEntity) {
    // Own is the entity named in the header, other is the opposite one. Base and wash are asked
    // for separately, and an empty name means that there is nothing to read.
    struct Row {
        uint16_t info;
        const char* ownBase;
        const char* ownWash;
        const char* otherBase;
        const char* otherWash;
    };
    // The hexadecimal hundreds digit is the action, the last digit holds flags. For 0x300 the own
    // entity reads Matte_1 as base while the other reads it as wash. With action 0x800 flag 1
    // turns on the base and flag 2 the wash, so 0x803 gives both, and the wash then moves to
    // Matte_2.
    const Row rows[] = {
        {0x100, "Matte_1", "", "Matte_1", "Matte_1"},
        {0x200, "Matte_1", "", "Matte_1", ""},
        {0x300, "Matte_1", "", "", "Matte_1"},
        {0x400, "", "Matte_1", "Matte_1", "Matte_1"},
        {0x500, "", "Matte_1", "Matte_1", ""},
        {0x600, "", "Matte_1", "", "Matte_1"},
        {0x700, "Matte_1", "Matte_2", "Matte_1", "Matte_2"},
        {0x800, "", "", "", ""},
        {0x801, "Matte_1", "", "", ""},
        {0x802, "", "Matte_1", "", ""},
        {0x803, "Matte_1", "Matte_2", "", ""},
        {0x000, "", "", "", ""},
        {0x900, "", "", "", ""},
        // The flags count only with action 0x800.
        {0x703, "Matte_1", "Matte_2", "Matte_1", "Matte_2"},
    };
    Doc d;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.info);
        CopySwapMattesHeader h(d.root, kCopySwapDestination, r.info);
        const eCopySwapEntity own = kCopySwapDestination, other = kCopySwapSource;
        EXPECT_EQ(h.getBaseReadSection(own), r.ownBase);
        EXPECT_EQ(h.getWashReadSection(own), r.ownWash);
        EXPECT_EQ(h.getBaseReadSection(other), r.otherBase);
        EXPECT_EQ(h.getWashReadSection(other), r.otherWash);
        // The first character of the expected name decides: a zero there means an empty name, for
        // which the has-method must say no.
        EXPECT_EQ(h.hasBaseRead(own), *r.ownBase != 0);
        EXPECT_EQ(h.hasWashRead(other), *r.otherWash != 0);
        // The tag is the number at the end of the section name, so a base has tag 1 and a wash has
        // 1 or 2, depending on the section it uses.
        EXPECT_EQ(h.getBaseReadTag(own), *r.ownBase ? "1" : "");
        EXPECT_EQ(h.getWashReadTag(own), std::string(r.ownWash) == "Matte_2" ? "2"
                                         : *r.ownWash                        ? "1"
                                                                             : "");
        // Only the header's own entity writes, where it reads.
        EXPECT_EQ(h.getBaseWriteSection(own), r.ownBase);
        EXPECT_EQ(h.getWashWriteTag(own), h.getWashReadTag(own));
        EXPECT_EQ(h.hasBaseWrite(own), h.hasBaseRead(own));
        EXPECT_EQ(h.hasWashWrite(own), h.hasWashRead(own));
        EXPECT_FALSE(h.hasBaseWrite(other));
        EXPECT_FALSE(h.hasWashWrite(other));
        // The joined text is empty only if each of the four parts is, so one comparison covers
        // them all.
        EXPECT_EQ(h.getBaseWriteSection(other) + h.getWashWriteSection(other) +
                      h.getBaseWriteTag(other) + h.getWashWriteTag(other),
                  "");
    }
}

TEST(CopySwapRecordsTest, AWipeHeaderGivesTheOwnEntityItsOwnAction) {
    // The type goes in the low hexadecimal digit and the action in the next: 3 * 16 + 5 is 0x35.
    // Taking the action out again leaves it in place, as 0x30 and not 3.
    EXPECT_EQ(makeWipesCopySwapInfo(5, 3), 0x35);
    EXPECT_EQ(getWipeType(0x35), 5);
    EXPECT_EQ(getWipeAction(0x35), 0x30);
    EXPECT_EQ(getMatteAction(0x7F3), 0x700);
    struct Row {
        uint16_t info;
        uint16_t own;
        uint16_t other;
    };
    // The other entity gets the action digit of the header as it stands, 0xA1 giving 0xA0. The own
    // entity gets 0xA0 for the actions 0x30 and 0x00. When the action is 0xA0 the type digit
    // chooses instead: type 1 gives 0x40, types 2 and 3 give 0x10, type 4 gives 0x70, and 0 and 5
    // stay at 0xA0.
    const Row rows[] = {
        {0x30, 0xA0, 0x30}, {0x00, 0xA0, 0x00}, {0xA1, 0x40, 0xA0}, {0xA2, 0x10, 0xA0},
        {0xA3, 0x10, 0xA0}, {0xA4, 0x70, 0xA0}, {0xA5, 0xA0, 0xA0}, {0xA0, 0xA0, 0xA0},
    };
    Doc d;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.info);
        CopySwapWipeHeader h(d.root, kCopySwapSource, r.info);
        EXPECT_EQ(h.getAction(kCopySwapSource), r.own);
        EXPECT_EQ(h.getAction(kCopySwapDestination), r.other);
    }
}

TEST(CopySwapRecordsTest, TheValueGroupsSkipAnEmptyNodeAndKeepWhatIsMissing) {
    Doc d;
    // A node attached to the document but to no element. Inserting into it must not fall back to
    // the root, which the bare root element proves.
    XMLNode empty(d.doc);
    CopySwapMatteColors colors(d.root, 120.5f, 0.25f, 1.0f);
    empty << colors;
    CopySwapWipe wipe(d.root);
    wipe.mSource = -3;
    wipe.mBorderWidth = 0.5f;
    wipe.mSourceOn = true;
    empty << wipe;
    EXPECT_EQ(d.doc.toString(), "<Emem/>");

    // The element order is fixed by the records and not by the order in which the fields were set.
    // Whole floats are written without a decimal point, so 1.0f becomes 1.
    d.root << colors << wipe;
    EXPECT_EQ(d.doc.toString(),
              "<Emem><hue>120.5</hue><saturation>0.25</saturation><brightness>1</brightness>"
              "<Source>-3</Source><Direction>0</Direction><SizeOrClip>0</SizeOrClip>"
              "<SoftnessOrGain>0</SoftnessOrGain><BorderOpacity>0</BorderOpacity>"
              "<BorderWidth>0.5</BorderWidth><BorderOffset>0</BorderOffset>"
              "<BorderSoftnessSymmetry>0</BorderSoftnessSymmetry><SoftnessOn>false</SoftnessOn>"
              "<DirFlipFlopOn>false</DirFlipFlopOn><BorderOn>false</BorderOn>"
              "<InvertOn>false</InvertOn><SourceOn>true</SourceOn></Emem>");

    Doc part(
        "<Emem><saturation>0.75</saturation><Direction>2</Direction><InvertOn>true</InvertOn>"
        "</Emem>");
    // Three different starting values, so it shows which were kept. Only the saturation is in the
    // document; hue and brightness must stay at 1 and 3.
    CopySwapMatteColors readColors(part.root, 1.0f, 2.0f, 3.0f);
    part.root >> readColors;
    EXPECT_EQ(readColors.mHue, 1.0f);
    EXPECT_EQ(readColors.mSaturation, 0.75f);
    EXPECT_EQ(readColors.mBrightness, 3.0f);
    CopySwapWipe readWipe(part.root);
    // Set before reading and absent from the document, so it must survive. A caller can thus fill
    // in defaults first and load over them.
    readWipe.mBorderOffset = 9.0f;
    part.root >> readWipe;
    EXPECT_EQ(readWipe.mDirection, 2);
    EXPECT_TRUE(readWipe.mInvertOn);
    EXPECT_EQ(readWipe.mBorderOffset, 9.0f);
    CopySwapWipe untouched(part.root);
    untouched.mSource = 7;
    // Reading from an empty node changes nothing either, so loading an absent section leaves the
    // record as the caller prepared it.
    empty >> untouched;
    EXPECT_EQ(untouched.mSource, 7);
}

}  // namespace

}  // namespace copy_swap_records_test
