/*
 * Checks the families of list records: default body, byte round trip, copying, refusal of short
 * input and small output, and the element form in XML. The table in families() gives each family a
 * maker, a filler and its default body, and the loop tests run over that table; separate tests
 * cover the rules peculiar to single classes. Bytes pass through bytesOf and hex so that a failure
 * shows as readable text, and XML passes through XmlTrip or readXml, which parse into a fresh
 * document. The last test holds the filled records against the fixed rows of kPinned.
 */
#include "panellink/ListItemsA.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ListItemUInt32.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/PinnedRecords.h"

namespace list_items_a_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using Bytes = std::vector<unsigned char>;

// Turns hex text into bytes by pairing digits and skipping every other character, so the spaces in
// the tables are only for the reader. hi holds the first digit of a pair, or -1 while none is
// waiting: "2C" stores 2, then pushes 2 * 16 + 12 = 44. A single digit left at the end is dropped
// without a message.
Bytes fromHex(const char* text) {
    Bytes out;
    int hi = -1;
    for (const char* p = text; *p; ++p) {
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            continue;
        int v =
            std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::toupper(*p) - 'A' + 10;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<unsigned char>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

// Gives two capital digits and a space for each byte, the last one included, which is why the
// texts in kPinned end in a space.
std::string hex(const Bytes& b) {
    std::string s;
    // Two digits, the space and the terminating zero fill these four characters exactly.
    char buf[4];
    for (unsigned char c : b) {
        snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    return s;
}

// The record's body, in a buffer of exactly its size.
Bytes bytesOf(CListItem& item) {
    // The vector starts zeroed and has the size the record reports. If streamDataOut returns
    // another length the test fails but goes on, and bytes that were not written show up as 00.
    Bytes out(item.getDataSize());
    EXPECT_EQ(item.streamDataOut(out.data(), out.size()), out.size());
    return out;
}

// One record family: a default record and a way to give it content other
// than the defaults (fields that the wire does not take in stay default).
struct Family {
    // Must be the exact class name: the short-body test expects it in the error line, the copy
    // test picks out one family by it, and kPinned is keyed by it.
    const char* name;
    // Returns a new object that the caller owns; the loops put it into a unique_ptr at once.
    std::function<CListItem*()> make;
    // Must change at least one byte of the body, or BodiesRoundTripAndIgnoreTrailingBytes stops at
    // its guard.
    std::function<void(CListItem&)> fill;
    // Hex text for fromHex; its length also serves as the expected getDataSize of a default
    // record.
    const char* defaultBody;
};

// Wraps a function on the concrete class so that the table can call it with a base reference. The
// cast is on a reference, so a filler used on a record of the wrong class throws std::bad_cast
// instead of writing to foreign fields. T has to be named at the call, because it cannot be
// deduced from a lambda.
template <typename T>
std::function<void(CListItem&)> filler(std::function<void(T&)> f) {
    return [f](CListItem& item) { f(dynamic_cast<T&>(item)); };
}

// The default constructor of T is the whole recipe, so a class needs one to appear in the table.
template <typename T>
std::function<CListItem*()> maker() {
    return [] { return new T(); };
}

// The table is built on the first call and the same object is returned from then on, so references
// to its entries stay valid for the whole run. A family added here needs its row in kPinned too,
// because the last test goes through this table by name.
const std::vector<Family>& families() {
    static const std::vector<Family> kFamilies = {
        {"CListItemName", maker<CListItemName>(),
         filler<CListItemName>([](CListItemName& r) { r = "ME1 Bkgd"; }), "00"},
        {"CListItemNamePlus", maker<CListItemNamePlus>(),
         filler<CListItemNamePlus>([](CListItemNamePlus& r) { r.setNameID(-2, true, "Rtr 7"); }),
         "00000000 00 00"},
        {"CListItemUInt32", maker<CListItemUInt32>(),
         filler<CListItemUInt32>([](CListItemUInt32& r) { r = 0xDEADBEEFul; }), "00000000"},
        {"CListItemUInt32Pair", maker<CListItemUInt32Pair>(),
         filler<CListItemUInt32Pair>([](CListItemUInt32Pair& r) {
             // Four different bytes show the order on the wire: 0x01020304 goes out as 01 02 03
             // 04, high byte first. The second value, with all bits set, shows that nothing is
             // read as negative.
             r.setVal1(0x01020304);
             r.setVal2(0xFFFFFFFF);
         }),
         "00000000 00000000"},
        {"CListItemButtonSrcMap", maker<CListItemButtonSrcMap>(),
         filler<CListItemButtonSrcMap>([](CListItemButtonSrcMap& r) {
             // The content enters through the wire form of a second record and is then copied with
             // the pointer assignment, so this filler relies on both of them working.
             CListItemButtonSrcMap src;
             unsigned char b[2] = {0x12, 0x34};
             src.streamDataIn(b, 2);
             r = &src;
         }),
         "0000"},
        {"CListItemEngSource", maker<CListItemEngSource>(),
         filler<CListItemEngSource>([](CListItemEngSource& r) {
             // Each of the numbers set here differs from its neighbours on the wire, so two
             // swapped fields would change the body. The configurable flag is not set, so the
             // third byte stays 00.
             r.setEngSrcID(12);
             r.setSourceOnAir(true);
             r.setVideoXpt(101);
             r.setVideoXptR(102);
             r.setKeyXpt(103);
             r.setKeyXptR(104);
             r.setKeyType(static_cast<eSourceKeyType>(2));
             r.setKeyTiming(5);
             r.setKeyShaped(true);
             // Both clips are exact in binary: 0.75 is 3F 40 00 00 and -0.25 is BE 80 00 00.
             r.setClipHi(0.75f);
             r.setClipLo(-0.25f);
             r.setSourceInputType(static_cast<eSourceInput>(1));
             r.setDeviceType(static_cast<eMachineControl>(4));
             r.setSolvexID(9);
             r.setExtDeviceConnected(true);
             r.setCameraStatus(true);
             r.setCameraID(static_cast<eCameraID>(3));
             r.setEngSrcName("Cam 1");
             r.setRouterDstName("Dst");
             r.setCameraName("Head A");
         }),
         "0000 00 00 0000 0000 0000 0000 0000 0000 00 3F800000 00000000 0003 0000 0000 00 00 0000 "
         "00 00 00"},
        {"CListItemSourceAliasNames", maker<CListItemSourceAliasNames>(),
         filler<CListItemSourceAliasNames>([](CListItemSourceAliasNames& r) {
             // The four IDs come first as 16-bit words and the names follow in a fixed order, each
             // ended by a zero byte. The engineering source name set here travels on the wire but
             // has no element in the XML form.
             r.setSourceAliasID(3);
             r.setVidSourceID(40);
             r.setKeySourceID(41);
             r.setLogicalMachineID(2);
             r.setSourceAliasNickname("N");
             r.setSourceAliasName("Alias");
             r.setEngSourceName("Eng");
             r.setSourceAliasModuleName("Mod");
             r.setSourceAliasMenuName("Menu");
             r.setKeySourceName("Key");
         }),
         "0000 0000 0000 0000 00 00 00 00 00 00 00"},
        {"CListItemSourceAliasIcons", maker<CListItemSourceAliasIcons>(),
         filler<CListItemSourceAliasIcons>([](CListItemSourceAliasIcons& r) {
             // Two 16-bit words, 0x0007 and 0xABCD, given as wire bytes.
             unsigned char b[4] = {0x00, 0x07, 0xAB, 0xCD};
             r.streamDataIn(b, 4);
         }),
         "0000 0000"},
        {"CListItemSourceAliasPanelDisplay", maker<CListItemSourceAliasPanelDisplay>(),
         filler<CListItemSourceAliasPanelDisplay>([](CListItemSourceAliasPanelDisplay& r) {
             // 300 needs both bytes of the word: 1 * 256 + 44, sent as 01 2C.
             r.setSourceAliasID(300);
             r.setSourceInvert(true);
             r.setSourceAliasColor("red");
         }),
         "0000 00 00"},
        {"CListItemSourceVideoAdjust", maker<CListItemSourceVideoAdjust>(),
         filler<CListItemSourceVideoAdjust>([](CListItemSourceVideoAdjust& r) {
             r.setSourceAliasID(static_cast<eAliasID>(17));
             r.setEnabled(true);
             r.setVideoProcEnabled(true);
             // Green correction stays off between red and blue, so a mix-up of the three flags
             // would show.
             r.setRedCorrectionEnabled(true);
             r.setBluCorrectionEnabled(true);
             // Fifteen setters get rising values from 0.5 to 2.25. Steps of an eighth are exact in
             // a float, so the values also survive the way through decimal text; luma gain, the
             // tenth, gets 0.5 + 9 * 0.125 = 1.625.
             float v = 0.5f;
             // The braces hold pointers to member functions, which works only as long as all these
             // setters share one signature. The order is that of the wire body; the XML form puts
             // luma, Cb and Cr ahead of the colours.
             for (auto set :
                  {&CListItemSourceVideoAdjust::setRedGain, &CListItemSourceVideoAdjust::setRedLift,
                   &CListItemSourceVideoAdjust::setRedGamma,
                   &CListItemSourceVideoAdjust::setGrnGain, &CListItemSourceVideoAdjust::setGrnLift,
                   &CListItemSourceVideoAdjust::setGrnGamma,
                   &CListItemSourceVideoAdjust::setBluGain, &CListItemSourceVideoAdjust::setBluLift,
                   &CListItemSourceVideoAdjust::setBluGamma,
                   &CListItemSourceVideoAdjust::setLumaGain,
                   &CListItemSourceVideoAdjust::setLumaOffset,
                   &CListItemSourceVideoAdjust::setCbGain, &CListItemSourceVideoAdjust::setCbOffset,
                   &CListItemSourceVideoAdjust::setCrGain,
                   &CListItemSourceVideoAdjust::setCrOffset}) {
                 (r.*set)(v);
                 v += 0.125f;
             }
             // Has to come last: the flag is worked out from the values and switches set so far,
             // and before the loop it would have seen defaults only.
             r.setUncalibrated();
         }),
         "0000 00 00 00 00 00 00 3F800000 00000000 00000000 3F800000 00000000 00000000 3F800000 "
         "00000000 00000000 3F800000 00000000 3F800000 00000000 3F800000 00000000"},
        {"CListItemCameraSource", maker<CListItemCameraSource>(),
         filler<CListItemCameraSource>([](CListItemCameraSource& r) {
             // Names of different lengths shift the fields behind them, so a reader with fixed
             // offsets would fail.
             r.setCameraNumber(5);
             r.setName("Cam5");
             r.setHeadType("HDC");
             r.setAspectRatio(2);
             r.setVideoMode(static_cast<eCameraVideoMode>(3));
             r.setIsConnected(true);
             r.setColorBarsOn(true);
             r.setAutoIrisOn(true);
             r.setAutoBlackOn(true);
             r.setNDfilter(static_cast<eCameraNDFilter>(4));
             r.setSceneFile(static_cast<eCameraSceneFileRecall>(2));
             r.setTallyRed(true);
             r.setTallyYellow(true);
             r.setTallyGreen(true);
             r.setSuiteID(static_cast<SuiteIDType>(1));
         }),
         "0000 43616D3000 6865616400 0001 0000 00000000 0001 0001 000000 0003"},
        {"CListItemSourceRules", maker<CListItemSourceRules>(),
         filler<CListItemSourceRules>([](CListItemSourceRules& r) {
             r.setSourceID(44);
             // Two bits for each of six rules, the lowest pair first: 0x0724 is 01 11 00 10 01 00
             // in binary, which gives the rules 0, 1, 2, 0, 3, 1. On the wire each becomes a word
             // of its own.
             r.setRules(SourceRulesData(0x0724));
         }),
         "0000 0002 0002 0002 0002 0002 0002"},
        {"CListItemSourceRulesPattern", maker<CListItemSourceRulesPattern>(),
         filler<CListItemSourceRulesPattern>([](CListItemSourceRulesPattern& r) {
             r.setSourceID(3);
             // 0x0111 unpacks to the rules 1, 0, 1, 0, 1, 0; in the XML form it stays one number,
             // 273.
             r.setRules(SourceRulesData(0x0111));
             r.setName("Pattern three");
         }),
         "0000 0002 0002 0002 0002 0002 0002 6E616D6500"},
        {"CListItemSrcMemLearned", maker<CListItemSrcMemLearned>(),
         filler<CListItemSrcMemLearned>([](CListItemSrcMemLearned& r) {
             // 777 is 0x0309, so both bytes of the source ID are in use.
             CListItemSrcMemLearned src(true, 777);
             r = &src;
         }),
         "00 0000"},
        {"CListItemSuiteAllocate", maker<CListItemSuiteAllocate>(),
         filler<CListItemSuiteAllocate>([](CListItemSuiteAllocate& r) {
             // Static, because the record holds on to the address after this function has
             // returned. A pointer other than null is also what makes the allocation count as
             // assigned.
             static int me;
             r.setMePart(2, 1, static_cast<eAliasID>(9));
             r.setAllocation(6);
             r.setMEpointer(&me, true);
             // The first and the last keyer are set, which marks both ends of the six flag bytes.
             r.setKeyerAllocation(0, true);
             r.setKeyerAllocation(5, true);
         }),
         "0000 0000 0000 00 00 000000000000"},
        {"CListItemSuiteAssign", maker<CListItemSuiteAssign>(),
         filler<CListItemSuiteAssign>([](CListItemSuiteAssign& r) {
             // Three different 32-bit values, copied over from a temporary; the middle one is
             // small and still takes four bytes.
             CListItemSuiteAssign src(0x11223344, 2, 0x55667788);
             r = &src;
         }),
         "00000000 00000000 00000000"},
        {"CListItemSuiteAcquiredMEs", maker<CListItemSuiteAcquiredMEs>(),
         filler<CListItemSuiteAcquiredMEs>([](CListItemSuiteAcquiredMEs& r) {
             // The logical ID is left at its default and the keyer count is not set at all: it
             // follows from the two incarnations below and goes out as 2.
             r.setMEAcquistion(static_cast<eMEincarnation>(1));
             r.setKeyerIncarnation(static_cast<KeyerIDType>(0), static_cast<eKeyerIncarnation>(0));
             r.setKeyerIncarnation(static_cast<KeyerIDType>(3), static_cast<eKeyerIncarnation>(1));
         }),
         "FFFF FFFF 0000 FFFF FFFF FFFF FFFF FFFF FFFF"},
        {"CListItemDPMs", maker<CListItemDPMs>(), filler<CListItemDPMs>([](CListItemDPMs& r) {
             r.setDPMInstalled(true);
             r.setDPMInUse(true);
         }),
         "0000 00 00"},
        {"CListItemPhysicalResource", maker<CListItemPhysicalResource>(),
         filler<CListItemPhysicalResource>([](CListItemPhysicalResource& r) {
             r.setResourceID(4);
             // State 4 is the one that getDebugStr prints as kBoardIsME, which the resource test
             // relies on.
             r.setResourceState(4);
             r.setDeviceID(0xA0B0C0D0);
             r.setResourceName("ME 2");
         }),
         "0000 0001 00000000 00"},
        {"CListItemControlPointData", maker<CListItemControlPointData>(),
         filler<CListItemControlPointData>([](CListItemControlPointData& r) {
             r.setControlPointIPAddress(0xC0A80001);
             r.setDefaultGateway(0xC0A800FE);
             r.setSubnetMask(0xFFFFFF00);
             r.setControlPointType(3);
             r.setControlPointStatus(1);
             r.setCpuBoardID(77);
             r.setCpuBoardVersion(2);
             r.setSWVersion("5.1");
             r.setBuildDate("Jan 2 2024");
             r.setBuildTimeStamp("10:00");
             r.setControlPointName("Panel A");
             // Replaces a default of FFFF, where most other numbers in this record start at zero.
             r.setControlPointId(12);
         }),
         "00000000 00000000 00000000 0007 0000 00000000 0000 00 00 00 00 FFFF"},
        {"CListItemFrameBoardData", maker<CListItemFrameBoardData>(),
         filler<CListItemFrameBoardData>([](CListItemFrameBoardData& r) {
             r.setBoardID(3);
             r.setBoardVersion(9);
             r.setBoardType("ME");
             r.setSlotLocation("Slot 4");
             r.setBoardPowerStatus(true);
             // A negative status checks the sign: -5 goes out as FF FF FF FB.
             r.setBoardStatus(-5);
         }),
         "0000 00 00 00 00 00000000"},
    };
    return kFamilies;
}

// Finds one family for the tests that need a filled record of a known class. The comparison is
// between a std::string and the name, so it goes by text and not by address.
const Family& family(const std::string& name) {
    for (const Family& f : families())
        if (name == f.name)
            return f;
    // Marks the test as failed but still returns a valid reference. The filler of the first family
    // then throws std::bad_cast on a record of another class.
    ADD_FAILURE() << "no family " << name;
    return families().front();
}

// A document read as if written by that system (2 this frame, 1 the first
// frame model, 0 another).
void setSystemType(CXmlDoc& doc, int systemType) {
    // Any number other than 1 and 2 ends up as the third name, so the types 0 and 3 used below
    // both count as unknown. Both readers call this before they parse.
    const char* name = systemType == 2 ? "VORQUILLA" : systemType == 1 ? "VANTREL" : "OTHER";
    doc.setFileNamespace(std::string(CFileNamespace::mpNamespacePrefix) + name + ":nv:V6.0.3");
}

// The one element-form document a record is written into and read back from.
class XmlTrip {
public:
    // Builds a list element with one empty item in it; a record written to node() adds its fields
    // to that item.
    XmlTrip() {
        mDoc.createDocument("list", mMessages);
        mDoc.getRootNode(mRoot);
        mDoc.addChildNode(mRoot, mItem, "item");
    }
    // The live node of mDoc, so what is written through it appears in the next text().
    XMLNode& node() { return mItem; }
    std::string text() const { return mDoc.toString(); }
    // Parses the written text into a fresh document and hands its item node
    // to read.
    template <typename T>
    void readInto(T& record, int systemType = 2) {
        // Nothing but the text passes from the writing document to this one, so a value that is
        // missing from the text cannot reach the record.
        CXmlDoc doc;
        setSystemType(doc, systemType);
        // ASSERT leaves only this function and not the test that called it; the test goes on with
        // the record as it was and fails at its own checks as well.
        ASSERT_TRUE(doc.parseDocument(text(), mMessages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        XMLNode item(doc);
        doc.getChildNode(item, root, "item");
        ASSERT_FALSE(item.isEmpty());
        item >> record;
    }

private:
    // The order of these members matters: the constructor body uses mMessages and mDoc, and both
    // nodes are initialised with mDoc, so mDoc has to be declared ahead of them.
    std::ostringstream mMessages;
    CXmlDoc mDoc;
    XMLNode mRoot{mDoc};
    XMLNode mItem{mDoc};
};

// Reads an item element given as text.
template <typename T>
void readXml(const std::string& itemXml, T& record, int systemType = 2) {
    // Used where the text must be incomplete or differ from what a writer would produce. The text
    // has to contain an element called item, as that is the child looked up below.
    std::ostringstream messages;
    CXmlDoc doc;
    setSystemType(doc, systemType);
    ASSERT_TRUE(doc.parseDocument("<list>" + itemXml + "</list>", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    XMLNode item(doc);
    doc.getChildNode(item, root, "item");
    item >> record;
}

// Looks for each opening tag from the place of the one before, so a tag that is missing or stands
// too early gives false. The angle brackets are part of the search, so aliasName is not found
// inside a longer tag, and closing tags do not count.
bool inOrder(const std::string& text, std::initializer_list<const char*> tags) {
    size_t at = 0;
    for (const char* tag : tags) {
        size_t p = text.find(std::string("<") + tag + ">", at);
        if (p == std::string::npos)
            return false;
        at = p;
    }
    return true;
}

}  // namespace

// ---- every family

TEST(ListItemsATest, DefaultRecordsStreamTheirDefaultBodies) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> r(f.make());
        const Bytes expected = fromHex(f.defaultBody);
        // The size is checked apart from the bytes, so a wrong getDataSize is reported as such.
        EXPECT_EQ(r->getDataSize(), expected.size());
        EXPECT_EQ(hex(bytesOf(*r)), hex(expected));
        // A clone is a fresh default record of the same list.
        std::unique_ptr<CListItem> c(r->clone());
        EXPECT_EQ(c->getListIDType(), r->getListIDType());
        EXPECT_EQ(hex(bytesOf(*c)), hex(expected));
    }
}

TEST(ListItemsATest, BodiesRoundTripAndIgnoreTrailingBytes) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> src(f.make());
        f.fill(*src);
        const Bytes body = bytesOf(*src);
        // With the defaults left in place, a reader that did nothing at all would still pass the
        // comparisons below.
        ASSERT_NE(hex(body), hex(fromHex(f.defaultBody))) << "fill left the defaults";

        // clone gives a record with default content, so everything that matches afterwards has
        // come out of the body.
        std::unique_ptr<CListItem> dst(src->clone());
        // streamDataIn takes a pointer to non-const bytes, hence the cast. The result is the
        // number of bytes used.
        EXPECT_EQ(dst->streamDataIn(const_cast<unsigned char*>(body.data()), body.size()),
                  body.size());
        EXPECT_EQ(hex(bytesOf(*dst)), hex(body));

        // A set-list body hands over everything after its header.
        Bytes longer = body;
        longer.insert(longer.end(), {0x01, 0x02, 0x03});
        std::unique_ptr<CListItem> third(src->clone());
        // The result must be the length of the record's own part and not of the input: with three
        // bytes added, a 4-byte body still returns 4.
        EXPECT_EQ(third->streamDataIn(longer.data(), longer.size()), body.size());
        EXPECT_EQ(hex(bytesOf(*third)), hex(body));

        // operator=(CListItem*) carries the same content.
        std::unique_ptr<CListItem> copy(src->clone());
        // Taken from the copy itself, as a fresh record need not start at zero;
        // CListItemSuiteAcquiredMEs starts at 1.
        const unsigned long before = copy->getChangeCounter();
        *copy = src.get();
        EXPECT_EQ(copy->getChangeCounter(), before + 1);
        Bytes expected = body;
        // The two flag bytes behind the three leading words are 1 in the filled record and 0 in
        // the copy, since the copy does not get the M/E pointer.
        if (std::string(f.name) == "CListItemSuiteAllocate") {
            // A copied allocation is not assigned and keeps its own ME50 flag.
            expected[6] = 0;
            expected[7] = 0;
        }
        EXPECT_EQ(hex(bytesOf(*copy)), hex(expected));

        // A record of another class is no source: nothing is copied or counted.
        CListItemName stranger;
        // Given some content, so that a wrong copy would leave a trace in the body.
        stranger = "x";
        CListItemDPMs strangerDpm;
        std::unique_ptr<CListItem> kept(src->clone());
        const unsigned long keptCount = kept->getChangeCounter();
        // For the name family the first stranger would be of the same class and a proper source,
        // so the DPM record takes its place.
        if (dynamic_cast<CListItemName*>(kept.get()))
            *kept = &strangerDpm;
        else
            *kept = &stranger;
        EXPECT_EQ(kept->getChangeCounter(), keptCount);
        // kept was cloned from a filled record, so the default body here also shows that clone
        // takes no content along.
        EXPECT_EQ(hex(bytesOf(*kept)), hex(fromHex(f.defaultBody)));
    }
}

TEST(ListItemsATest, ShortBodiesAreRefusedAndLeaveTheRecordAlone) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> src(f.make());
        f.fill(*src);
        const Bytes body = bytesOf(*src);
        // Every length from one byte to one short of the whole is tried: a 3-byte body is cut at 1
        // and at 2. For a record that ends in a name, the longest cut lacks just the terminating
        // zero, and that has to be refused too.
        for (size_t cut = 1; cut < body.size(); ++cut) {
            SCOPED_TRACE(cut);
            // Exactly cut bytes on the heap, so a read past them is caught.
            Bytes shortBody(body.begin(), body.begin() + static_cast<long>(cut));
            std::unique_ptr<CListItem> dst(f.make());
            // The state before the call is kept, because a reader that fills fields as it goes and
            // stops halfway would return 0 and still have changed the record.
            const Bytes before = bytesOf(*dst);
            const unsigned long counter = dst->getChangeCounter();
            CaptureStdout();
            EXPECT_EQ(dst->streamDataIn(shortBody.data(), cut), 0u);
            const std::string out = GetCapturedStdout();
            // rfind with start position 0 can match only at the beginning, so this asks whether
            // the output starts with the class name and method.
            EXPECT_EQ(out.rfind(std::string("ERROR: ") + f.name + "::streamDataIn()", 0), 0u)
                << out;
            EXPECT_EQ(hex(bytesOf(*dst)), hex(before));
            EXPECT_EQ(dst->getChangeCounter(), counter);
        }
        // Nothing at all: nothing read, nothing said.
        std::unique_ptr<CListItem> dst(f.make());
        // A length of zero is not treated as an error: the result is 0 as for a short body, but no
        // line is printed.
        CaptureStdout();
        EXPECT_EQ(dst->streamDataIn(const_cast<unsigned char*>(body.data()), 0), 0u);
        EXPECT_EQ(GetCapturedStdout(), "");
    }
}

TEST(ListItemsATest, SmallOutputBuffersGetNothing) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> r(f.make());
        f.fill(*r);
        const unsigned long size = r->getDataSize();
        // The buffer has the full size although the call is told less, so a write past the stated
        // length stays inside it and shows up against the EE pattern.
        Bytes buf(size, 0xEE);
        // One byte short is the closest miss; a writer has to check the whole size before it
        // stores the first byte.
        EXPECT_EQ(r->streamDataOut(buf.data(), size - 1), 0u);
        EXPECT_EQ(r->streamDataOut(buf.data(), 0), 0u);
        EXPECT_EQ(hex(buf), hex(Bytes(size, 0xEE)));
    }
}

// ---- names and values

TEST(ListItemsATest, NameAndNamePlusBodies) {
    CListItemName name;
    name = "ME1 Bkgd";
    // Eight characters and the terminating zero, with no length in front.
    EXPECT_EQ(hex(bytesOf(name)), hex(fromHex("4D 45 31 20 42 6B 67 64 00")));
    EXPECT_STREQ(static_cast<const char*>(name), "ME1 Bkgd");

    CListItemNamePlus plus;
    plus.setNameID(5, true, "AB");
    // Four bytes of ID, one flag byte, then the name with its zero: 4 + 1 + 3 = 8 bytes.
    EXPECT_EQ(hex(bytesOf(plus)), hex(fromHex("00 00 00 05 01 41 42 00")));
    // Any nonzero flag byte reads as set.
    unsigned char in[] = {0xFF, 0xFF, 0xFF, 0xFE, 0x07, 'x', 0};
    CListItemNamePlus back;
    EXPECT_EQ(back.streamDataIn(in, sizeof in), 7u);
    EXPECT_EQ(back.getName(), "x");
    // The flag came in as 07 and leaves as 01, so a record passed on is not always equal to the
    // bytes received.
    EXPECT_EQ(hex(bytesOf(back)), hex(fromHex("FF FF FF FE 01 78 00")));
}

TEST(ListItemsATest, ValuePairCountsWireChangesOnlyAndPrintsItsValues) {
    CListItemUInt32Pair pair(1, 2);
    pair.setVal1(1);  // setters do not count
    EXPECT_EQ(pair.getChangeCounter(), 0u);
    std::string text;
    pair.getDebugStr(text);
    EXPECT_EQ(text, " Val1:1 Val2:2");

    unsigned char body[] = {0, 0, 0, 9, 0, 0, 0, 8};
    // Both values change in one message, and the counter goes up by one and not by two.
    EXPECT_EQ(pair.streamDataIn(body, 8), 8u);
    EXPECT_EQ(pair.getVal1(), 9u);
    EXPECT_EQ(pair.getVal2(), 8u);
    EXPECT_EQ(pair.getChangeCounter(), 1u);

    CListItemUInt32 one;
    // For the single value the assignment operator counts, while setVal, used next, stores without
    // counting.
    one = 7ul;
    EXPECT_EQ(one.getChangeCounter(), 1u);
    one.setVal(8);
    EXPECT_EQ(one.getChangeCounter(), 1u);
}

TEST(ListItemsATest, ValueXmlFormsAndMissingElements) {
    XmlTrip trip;
    CListItemUInt32Pair pair(1, 2);
    trip.node() << pair;
    EXPECT_EQ(trip.text(), "<list><item><value1>1</value1><value2>2</value2></item></list>");
    // Starts with other values than the writer's, so 1 and 2 can only come from the text.
    CListItemUInt32Pair back(5, 6);
    trip.readInto(back);
    EXPECT_EQ(back.getVal1(), 1u);
    EXPECT_EQ(back.getVal2(), 2u);
    // Reading the XML form changes both values without a count, unlike the wire.
    EXPECT_EQ(back.getChangeCounter(), 0u);

    CListItemUInt32Pair partial(1, 2);
    // value1 is absent and keeps its 1; only the element that is there is applied.
    readXml("<item><value2>9</value2></item>", partial);
    EXPECT_EQ(partial.getVal1(), 1u);
    EXPECT_EQ(partial.getVal2(), 9u);

    XmlTrip trip32;
    CListItemUInt32 v;
    // Above 2147483647, the largest signed 32-bit number, so a signed conversion on the way out or
    // in would spoil it.
    v = 4000000000ul;
    trip32.node() << v;
    EXPECT_EQ(trip32.text(), "<list><item><value>4000000000</value></item></list>");
    CListItemUInt32 v2;
    trip32.readInto(v2);
    EXPECT_EQ(v2.getVal(), 4000000000ul);
    readXml("<item/>", v2);
    EXPECT_EQ(v2.getVal(), 4000000000ul);

    // Writers and readers leave an empty node alone.
    CXmlDoc doc;
    XMLNode empty(doc);
    // The capture covers both directions: neither the writer nor the reader may print anything for
    // an empty node.
    CaptureStdout();
    empty << pair;
    empty >> back;
    EXPECT_EQ(GetCapturedStdout(), "");
}

// ---- engineering sources and aliases

TEST(ListItemsATest, EngSourceKeepsItsConfigurableFlag) {
    CListItemEngSource src;
    // 35 bytes of fixed fields and the three zero bytes of empty names.
    EXPECT_EQ(src.getDataSize(), 38u);
    src.setIsConfigurable(true);
    // Sends 00 in the configurable byte, which must not clear the flag set above. The on-air byte
    // is 02 and still reads as true, and the one-letter name adds one byte to the 38, which gives
    // 39.
    Bytes body = fromHex(
        "0001 00 02 0000 0000 0000 0000 0002 0000 00 3F800000 00000000 0003 0000 0000 00 00 0000 "
        "41 00 00 00");
    EXPECT_EQ(src.streamDataIn(body.data(), body.size()), 39u);
    EXPECT_TRUE(src.isEngSourceConfigurable());
    EXPECT_TRUE(src.isSourceOnAir());
    EXPECT_EQ(src.getEngSrcName(), "A");
    // The key type 2 from the body; the text is looked up from the current type, so it changes
    // with setKeyType below.
    EXPECT_STREQ(src.getKeyTypeStr(), "Linear");
    src.setKeyType(static_cast<eSourceKeyType>(0));
    EXPECT_STREQ(src.getKeyTypeStr(), "None");
}

TEST(ListItemsATest, VideoAdjustUncalibratedFlag) {
    CListItemSourceVideoAdjust adj;
    adj.setEnabled(true);
    adj.setVideoProcEnabled(true);
    // Takes no argument: the flag is computed from the state at the time of the call, so it is
    // called again after each change here. At this point both switches are on but all values are
    // defaults, which gives false.
    adj.setUncalibrated();
    EXPECT_FALSE(adj.isUncalibrated());
    adj.setLumaOffset(0.01f);
    adj.setUncalibrated();
    EXPECT_TRUE(adj.isUncalibrated());
    EXPECT_FALSE(adj.hasOnlyDefaultValues());
    // The luma offset is still 0.01, but with the record disabled it no longer counts, neither for
    // the flag nor for hasOnlyDefaultValues.
    adj.setEnabled(false);
    adj.setUncalibrated();
    EXPECT_FALSE(adj.isUncalibrated());
    EXPECT_TRUE(adj.hasOnlyDefaultValues());

    // Colour channels count only while their correction is on.
    CListItemSourceVideoAdjust rgb;
    rgb.setEnabled(true);
    // Video processing stays off in this record, so the green gamma can count only through its own
    // correction switch, turned on below.
    rgb.setGrnGamma(0.5f);
    rgb.setUncalibrated();
    EXPECT_FALSE(rgb.isUncalibrated());
    rgb.setGrnCorrectionEnabled(true);
    rgb.setUncalibrated();
    EXPECT_TRUE(rgb.isUncalibrated());

    // The flag on the wire is recomputed from the values that came with it.
    CListItemSourceVideoAdjust fresh;
    Bytes body = bytesOf(fresh);
    // Sets two flag bytes in a body whose fifteen values are defaults. The enabled flag is taken
    // over, but the uncalibrated one comes out false, since no value departs from its default.
    body[2] = 1;
    body[3] = 1;
    // One ID word, six flag bytes and fifteen floats: 2 + 6 + 60 = 68.
    EXPECT_EQ(fresh.streamDataIn(body.data(), body.size()), 68u);
    EXPECT_FALSE(fresh.isUncalibrated());
    EXPECT_TRUE(fresh.getEnabled());
}

TEST(ListItemsATest, SourceAliasNamesChecksAndDebugText) {
    CListItemSourceAliasNames a;
    a.setVidSourceID(700);
    // The boundary case: an ID equal to the argument does not count as an alias ID, while 701
    // against 700 does.
    EXPECT_FALSE(a.isVidSourceAnotherAliasID(700));
    a.setVidSourceID(701);
    EXPECT_TRUE(a.isVidSourceAnotherAliasID(700));
    const unsigned long before = a.getChangeCounter();
    a.setIsConfigurable(true);
    EXPECT_EQ(a.getChangeCounter(), before);

    // The configurable byte on the wire is passed over.
    Bytes body = bytesOf(a);
    // Offset 8 is the byte right behind the four ID words.
    body[8] = 0;
    // The byte still counts toward the length, so the names behind it are read from the right
    // place.
    EXPECT_EQ(a.streamDataIn(body.data(), body.size()), body.size());
    EXPECT_TRUE(a.isConfigurable());

    a.setKeySourceID(3);
    a.setLogicalMachineID(4);
    a.setSourceAliasNickname("n");
    a.setSourceAliasName("an");
    a.setEngSourceName("e");
    a.setSourceAliasModuleName("m");
    a.setSourceAliasMenuName("mn");
    std::string text;
    a.getDebugStr(text);
    EXPECT_EQ(text,
              " mVidSourceID: 701 mKeySourceID: 3 mLogicalMachineID: 4\n"
              " mSourceAliasNickname: n mSourceAliasName: an mEngSourceName: e\n"
              " mSourceAliasModuleName: m mSourceAliasMenuName: mn\n");
}

TEST(ListItemsATest, SourceAliasXmlRoundTripAndElementOrder) {
    // The engineering source name is left empty on purpose of the later comparison: it is part of
    // the wire body but not of the XML form, so a value set here would be missing in dst.
    CListItemSourceAliasNames src;
    src.setSourceAliasID(12);
    src.setVidSourceID(40);
    src.setKeySourceID(41);
    src.setLogicalMachineID(2);
    src.setSourceAliasNickname("N");
    src.setSourceAliasName("Alias");
    src.setSourceAliasModuleName("Mod");
    src.setSourceAliasMenuName("Menu");
    src.setKeySourceName("Key");
    XmlTrip trip;
    trip.node() << src;
    EXPECT_TRUE(inOrder(
        trip.text(), {"aliasID", "aliasName", "aliasMenuName", "aliasNickname", "aliasModuleName",
                      "aliasKeyName", "engSrcID", "keySrcID", "srcMachID"}))
        << trip.text();
    CListItemSourceAliasNames dst;
    // The first word of the body is the alias ID, so it has to be set by hand before whole bodies
    // can be compared.
    dst.setSourceAliasID(12);
    trip.readInto(dst);
    EXPECT_EQ(hex(bytesOf(dst)), hex(bytesOf(src)));

    // The alias ID of the file is not applied.
    CListItemSourceAliasNames other;
    other.setSourceAliasID(13);
    trip.readInto(other);
    EXPECT_EQ(other.getSourceAliasID(), 13);
}

// The video source starts as 55 and the file offers 0, so 0 means that the file's value was
// applied and 55 that it was left out. The other elements must be applied in every case.
TEST(ListItemsATest, SourceAliasVideoSourceFollowsTheFileSystemType) {
    struct Case {
        int systemType;
        unsigned short alias;
        unsigned short expectVid;
        bool unknownLine;
    };
    // For type 2, aliases up to 700 take the file's value and 701 does not. For type 1, the
    // aliases 97, 150, 200 and 701 keep their own value, while 96 and 250 take the file's. The
    // types 0 and 3 keep it and print a line.
    const Case cases[] = {
        {2, 150, 0, false},  {2, 700, 0, false},  {2, 701, 55, false}, {1, 150, 55, false},
        {1, 97, 55, false},  {1, 200, 55, false}, {1, 96, 0, false},   {1, 250, 0, false},
        {1, 701, 55, false}, {0, 150, 55, true},  {3, 10, 55, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.systemType << " alias " << c.alias);
        CListItemSourceAliasNames a;
        // The record's own ID selects the case; the aliasID of 1 in the text is the same for all
        // rows and has no influence.
        a.setSourceAliasID(c.alias);
        a.setVidSourceID(55);
        CaptureStdout();
        readXml(
            "<item><aliasID>1</aliasID><aliasName>X</aliasName><engSrcID>0</engSrcID>"
            "<keySrcID>6</keySrcID><srcMachID>7</srcMachID></item>",
            a, c.systemType);
        const std::string out = GetCapturedStdout();
        EXPECT_EQ(a.getVidSourceID(), c.expectVid);
        EXPECT_EQ(a.getKeySourceID(), 6);
        EXPECT_EQ(a.getLogicalMachineID(), 7);
        EXPECT_EQ(a.getSourceAliasName(), "X");
        EXPECT_EQ(out, c.unknownLine
                           ? "CListItemSourceAliasNames- Loading prefs from unknown System Type\n"
                           : "");
    }
}

TEST(ListItemsATest, XmlReadersKeepTextsWhoseElementsAreMissing) {
    CListItemSourceAliasNames a;
    a.setSourceAliasName("Alias");
    a.setSourceAliasNickname("Nick");
    a.setKeySourceName("Key");
    // An element that is there without text sets an empty string; a missing one leaves the field
    // as it was.
    readXml("<item><aliasNickname></aliasNickname><keySrcID>3</keySrcID></item>", a);
    EXPECT_EQ(a.getSourceAliasName(), "Alias");
    EXPECT_EQ(a.getSourceAliasNickname(), "");  // there, but empty
    EXPECT_EQ(a.getKeySourceName(), "Key");
    EXPECT_EQ(a.getKeySourceID(), 3);

    CListItemCameraSource cam;
    cam.setName("Studio 1");
    readXml("<item><aspect>2</aspect></item>", cam);
    EXPECT_EQ(cam.getCameraName(), "Studio 1");
    // The default head type, which a missing element must not blank out.
    EXPECT_EQ(cam.getHeadType(), "head");
    EXPECT_EQ(cam.getAspectRatio(), 2);

    CListItemSourceRulesPattern pat;
    pat.setName("Mine");
    readXml("<item><rules>0</rules></item>", pat);
    EXPECT_EQ(pat.getName(), "Mine");
    // The rules start out as 2730, so a 0 here shows that the element was applied next to the
    // missing name.
    EXPECT_EQ(pat.getRules().getPacked(), 0);

    CListItemSourceAliasPanelDisplay disp;
    disp.setSourceAliasColor("blue");
    readXml("<item><invert>true</invert></item>", disp);
    EXPECT_EQ(disp.getSourceAliasColor(), "blue");
    EXPECT_TRUE(disp.getSourceInvert());

    // An empty node changes nothing at all.
    CXmlDoc doc;
    XMLNode empty(doc);
    // Taken after the readXml above, so only the reads from the empty node are measured.
    const unsigned long counter = a.getChangeCounter();
    empty >> a;
    empty >> cam;
    EXPECT_EQ(a.getSourceAliasName(), "Alias");
    EXPECT_EQ(a.getChangeCounter(), counter);
}

TEST(ListItemsATest, PanelDisplayAndVideoAdjustXml) {
    CListItemSourceAliasPanelDisplay disp;
    disp.setSourceAliasID(33);
    disp.setSourceInvert(true);
    disp.setSourceAliasColor("#FF0000");
    // The setters of this record store without counting.
    EXPECT_EQ(disp.getChangeCounter(), 0u);
    XmlTrip trip;
    trip.node() << disp;
    EXPECT_TRUE(inOrder(trip.text(), {"aliasID", "aliasColor", "invert"})) << trip.text();
    CListItemSourceAliasPanelDisplay back;
    trip.readInto(back);
    EXPECT_EQ(back.getSourceAliasID(), 0);  // not applied
    EXPECT_EQ(back.getSourceAliasColor(), "#FF0000");
    EXPECT_TRUE(back.getSourceInvert());

    CListItemSourceVideoAdjust adj;
    family("CListItemSourceVideoAdjust").fill(adj);
    // Makes sure the source has the flag set, otherwise the check of vback at the end would prove
    // nothing.
    ASSERT_TRUE(adj.isUncalibrated());
    XmlTrip vtrip;
    vtrip.node() << adj;
    EXPECT_TRUE(inOrder(
        vtrip.text(),
        {"sourceAliasID", "enabled",    "vidProcEnabled", "lumaGain",        "lumaOffset",
         "cbGain",        "cbOffset",   "crGain",         "crOffset",        "redCorrection",
         "redGain",       "redLift",    "redGamma",       "greenCorrection", "greenGain",
         "greenLift",     "greenGamma", "blueCorrection", "blueGain",        "blueLift",
         "blueGamma"}))
        << vtrip.text();
    CListItemSourceVideoAdjust vback;
    vtrip.readInto(vback);
    EXPECT_EQ(hex(bytesOf(vback)), hex(bytesOf(adj)));
    // The XML form has no element for this flag, so the reader has to work it out again from the
    // values it read.
    EXPECT_TRUE(vback.isUncalibrated());
}

// ---- cameras, rules, source memory

TEST(ListItemsATest, CameraSourceCountsRealNameChangesAndKeepsItsNumberFromXml) {
    CListItemCameraSource cam;
    EXPECT_EQ(cam.getDataSize(), 29u);
    // The default name is already Cam0, so setting it again is no change and is not counted.
    cam.setName("Cam0");
    EXPECT_EQ(cam.getChangeCounter(), 0u);
    cam.setName("Cam1");
    EXPECT_EQ(cam.getChangeCounter(), 1u);
    cam.setCameraNumber(4);
    EXPECT_EQ(cam.getChangeCounter(), 1u);

    // The wire counts nothing.
    Bytes body = bytesOf(cam);
    CListItemCameraSource other;
    // The body carries the name Cam1, which differs from the one in other, and still the counter
    // stays at zero.
    EXPECT_EQ(other.streamDataIn(body.data(), body.size()), body.size());
    EXPECT_EQ(other.getChangeCounter(), 0u);

    CListItemCameraSource src;
    family("CListItemCameraSource").fill(src);
    XmlTrip trip;
    trip.node() << src;
    EXPECT_TRUE(inOrder(trip.text(), {"camID", "camName", "headType", "aspect", "vidMode", "isConn",
                                      "barsOn", "autoI", "autoB", "NDfilter", "scene", "tallyR",
                                      "tallyY", "tallyG", "suiteID"}))
        << trip.text();
    CListItemCameraSource dst;
    // The file says 5, and 9 must survive the reading; the number is then aligned so that whole
    // bodies can be compared.
    dst.setCameraNumber(9);
    trip.readInto(dst);
    EXPECT_EQ(dst.getCameraNumber(), 9);
    dst.setCameraNumber(src.getCameraNumber());
    EXPECT_EQ(hex(bytesOf(dst)), hex(bytesOf(src)));
}

TEST(ListItemsATest, SourceRulesPackAndMask) {
    CListItemSourceRules rules;
    SourceRulesData packed;
    // Six rules of 2, two bits each, are 101010101010 in binary, which is 2730.
    EXPECT_EQ(packed.getPacked(), 2730);
    EXPECT_EQ(rules.getRules().getPacked(), 2730);
    packed.setRule(0, 0);
    packed.setRule(1, 1);
    // Rule 0 goes from 2 to 0 and takes away 2; rule 1 goes from 2 to 1 and takes away 4: 2730 - 6
    // = 2724.
    EXPECT_EQ(packed.getPacked(), 2724);
    rules.setRules(packed);
    EXPECT_EQ(rules.getRule(static_cast<KeyerIDType>(0)), 0);
    EXPECT_EQ(rules.getRule(static_cast<KeyerIDType>(1)), 1);
    EXPECT_EQ(rules.getRule(static_cast<KeyerIDType>(5)), 2);
    // There are six rules, 0 to 5; an index past the end gives 2, the default rule, and does not
    // read beyond them.
    EXPECT_EQ(rules.getRule(static_cast<KeyerIDType>(6)), 2);
    EXPECT_EQ(rules.getRules().getPacked(), 2724);

    // Words arrive as they come; the packed form keeps two bits of each.
    Bytes body = fromHex("0005 0007 0002 0002 0002 0002 0002");
    const unsigned long counter = rules.getChangeCounter();
    EXPECT_EQ(rules.streamDataIn(body.data(), body.size()), 14u);
    EXPECT_EQ(rules.getChangeCounter(), counter);
    EXPECT_EQ(rules.getSourceID(), 5);
    EXPECT_EQ(rules.getRule(static_cast<KeyerIDType>(0)), 7);
    // The stored word is 7, and its two low bits make 3, so getRule and the packed form differ for
    // such input.
    EXPECT_EQ(rules.getRules().getRule(0), 3);

    XmlTrip trip;
    CListItemSourceRules fresh;
    fresh.setSourceID(8);
    trip.node() << fresh;
    EXPECT_EQ(trip.text(), "<list><item><aliasID>8</aliasID><rules>2730</rules></item></list>");
    CListItemSourceRules back;
    readXml("<item><aliasID>99</aliasID><rules>2724</rules></item>", back);
    // The 99 in the file is not applied, so the source ID keeps its default.
    EXPECT_EQ(back.getSourceID(), 0);
    EXPECT_EQ(back.getRules().getPacked(), 2724);
}

TEST(ListItemsATest, SourceRulesPatternXmlRoundTrip) {
    CListItemSourceRulesPattern src;
    family("CListItemSourceRulesPattern").fill(src);
    XmlTrip trip;
    trip.node() << src;
    EXPECT_TRUE(inOrder(trip.text(), {"pattID", "rules", "pattName"})) << trip.text();
    CListItemSourceRulesPattern dst;
    // Set beforehand because the ID is part of the bodies compared below, which then do not depend
    // on the reader applying it.
    dst.setSourceID(src.getSourceID());
    trip.readInto(dst);
    EXPECT_EQ(hex(bytesOf(dst)), hex(bytesOf(src)));
}

TEST(ListItemsATest, SrcMemLearnedBodyAndLocalFlag) {
    CListItemSrcMemLearned mem;
    unsigned char body[] = {0x05, 0x00, 0x2A};
    // Any nonzero first byte sets the learned flag, here 05; the source ID is the word behind it,
    // 00 2A, which is 42.
    EXPECT_EQ(mem.streamDataIn(body, 3), 3u);
    EXPECT_TRUE(mem.getLearnedFlag());
    EXPECT_EQ(mem.getSrcId(), 42);

    CListItemSrcMemLearned other(false, 1);
    other.setEntryPendingDelete(true);
    // Goes to the assignment from a CListItem pointer: a conversion to a base pointer ranks above
    // one to bool, so this is not taken for the flag assignment used below.
    other = &mem;
    EXPECT_TRUE(other.getEntryPendingDelete());  // local, never copied
    EXPECT_EQ(other.getSrcId(), 42);
    const unsigned long counter = other.getChangeCounter();
    other = false;
    EXPECT_FALSE(other.getLearnedFlag());
    EXPECT_EQ(other.getChangeCounter(), counter + 1);
}

// ---- suites and frame status

TEST(ListItemsATest, SuiteAllocateAssignment) {
    CListItemSuiteAllocate a;
    // The two arguments are independent: the ME50 flag is set although the pointer is null, and
    // only the pointer decides whether the record is assigned.
    a.setMEpointer(nullptr, true);
    EXPECT_TRUE(a.isME50());
    EXPECT_FALSE(a.isAssigned());
    EXPECT_TRUE(a.isNotAssigned());

    int me = 0;
    CListItemSuiteAllocate assigned;
    assigned.setMEpointer(&me, false);
    assigned.setMePart(1, 1, static_cast<eAliasID>(4));
    EXPECT_TRUE(assigned.isAssigned());
    EXPECT_TRUE(assigned.isMePart(1, 1));
    CListItemSuiteAllocate copy;
    copy = &assigned;
    EXPECT_FALSE(copy.isAssigned());
    // The copy gets the mixer output along with the part, but not the pointer, so it describes the
    // same allocation without claiming the M/E.
    EXPECT_EQ(copy.getMixerOutput(), static_cast<eAliasID>(4));
    EXPECT_EQ(copy.getMEpointer(), nullptr);

    // From the wire: the flags, never the M/E pointer or mixer output.
    Bytes body = bytesOf(assigned);
    CListItemSuiteAllocate wire;
    EXPECT_EQ(wire.streamDataIn(body.data(), body.size()), 14u);
    // The record that was sent was assigned, so the flag in the body does not make the receiver
    // assigned; without a pointer it stays unassigned.
    EXPECT_TRUE(wire.isNotAssigned());
    EXPECT_TRUE(wire.isMePart(1, 1));
    EXPECT_EQ(wire.getMixerOutput(), static_cast<eAliasID>(0));

    XmlTrip trip;
    assigned.setAllocation(5);
    trip.node() << assigned;
    // The allocation is the only field with an element, so the part and the flags do not survive a
    // trip through XML.
    EXPECT_EQ(trip.text(), "<list><item><allocation>5</allocation></item></list>");
    CListItemSuiteAllocate back;
    trip.readInto(back);
    EXPECT_EQ(back.getAllocation(), 5);
    const unsigned long counter = back.getChangeCounter();
    readXml("<item/>", back);  // counts even when the element is missing
    EXPECT_EQ(back.getAllocation(), 5);
    EXPECT_EQ(back.getChangeCounter(), counter + 1);
}

TEST(ListItemsATest, AcquiredMEsKeepTheirIdentityAndReportMismatches) {
    CListItemSuiteAcquiredMEs rec;
    // The constructor leaves the counter at 1, so the checks below compare with 1 and not with 0.
    EXPECT_EQ(rec.getChangeCounter(), 1u);
    rec.setLogicalMeId(static_cast<eLogicalMEId>(2));
    // Keyers run from 0 to 5; an index of 6 is ignored and not counted. Reading outside the range
    // gives -1, the same as a keyer without an incarnation.
    rec.setKeyerIncarnation(static_cast<KeyerIDType>(6), static_cast<eKeyerIncarnation>(0));
    EXPECT_EQ(rec.getChangeCounter(), 1u);
    EXPECT_EQ(rec.getKeyerIncarnations(static_cast<KeyerIDType>(-1)), -1);

    // The words are the logical ID 3, the acquisition 0, the keyer count 2 and six incarnations,
    // of which the first two are set. The count fits them, but the ID differs from the record's 2
    // and is therefore reported.
    Bytes body = fromHex("0003 0000 0002 0000 0001 FFFF FFFF FFFF FFFF");
    CaptureStdout();
    EXPECT_EQ(rec.streamDataIn(body.data(), body.size()), 18u);
    EXPECT_EQ(GetCapturedStdout(),
              "CListItemSuiteAcquiredMEs::streamDataIn() mLogicalMeId does not match streamed "
              "Data\n");
    EXPECT_EQ(rec.getLogicalMeId(), 2);
    EXPECT_EQ(rec.getKeyerCount(), 2);
    EXPECT_TRUE(rec.isAcquired());
    EXPECT_EQ(rec.getKeyerIncarnations(static_cast<KeyerIDType>(1)), 1);

    // Low byte of the third word: the body now claims five keyers while its incarnations still
    // show two, which adds a second message in front of the one about the ID.
    body[5] = 5;
    CaptureStdout();
    rec.streamDataIn(body.data(), body.size());
    EXPECT_EQ(GetCapturedStdout(),
              "CListItemSuiteAcquiredMEs::streamDataIn() mKeyerCount does not match streamed "
              "mKeyerIncarnations[]\n"
              "CListItemSuiteAcquiredMEs::streamDataIn() mLogicalMeId does not match streamed "
              "Data\n");

    std::string text;
    rec.getDebugStr(text);
    EXPECT_EQ(text.rfind(" mLogicalMeId: 2 isAcqired mMEAvatar: ", 0), 0u) << text;
    // The count in the text is 2 and not the 5 that was sent, so it follows from the incarnations
    // themselves.
    EXPECT_NE(text.find(" mKeyerCount: 2 dataSize:18\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   KEYER" + CDeviceID::longName(static_cast<KeyerIDType>(0)) + ": "),
              std::string::npos)
        << text;
}

TEST(ListItemsATest, DpmAndResourceRecords) {
    CListItemDPMs dpm;
    dpm.setDPMId(static_cast<eEfxSendInternalBusType>(2));
    Bytes body = fromHex("0001 01 00");
    EXPECT_EQ(dpm.streamDataIn(body.data(), body.size()), 4u);
    // The body carries ID 1, but the record keeps the 2 it was given; only the two flags are
    // taken.
    EXPECT_EQ(dpm.getDPMId(), 2);
    EXPECT_TRUE(dpm.isInstalled());
    EXPECT_FALSE(dpm.isInUse());
    std::string text;
    dpm.getDebugStr(text);
    EXPECT_EQ(text, " mDPMId: 2 mInstalled: true mInUse: false dataSize:4\n");

    EXPECT_STREQ(CListItemPhysicalResource::getStr(static_cast<ePhysicalResourceState>(11)),
                 "kBoardIsImageStore");
    // 12 lies just past the last known state and 2 falls in a gap between known ones; both give
    // the same text.
    EXPECT_STREQ(CListItemPhysicalResource::getStr(static_cast<ePhysicalResourceState>(12)), "??");
    EXPECT_STREQ(CListItemPhysicalResource::getStr(static_cast<ePhysicalResourceState>(2)), "??");
    CListItemPhysicalResource res;
    family("CListItemPhysicalResource").fill(res);
    // text still holds the DPM line from above, so the comparison below also shows that
    // getDebugStr replaces the string and does not append to it.
    res.getDebugStr(text);
    EXPECT_EQ(text,
              " ResourceID: 4 ResourceName: ME 2 PhysicalResourceState: kBoardIsME DeviceID: "
              "0xa0b0c0d0\n");
}

// ---- pinned bytes and texts of the filled records

namespace {

// The element form of a record, or "" for a record without one.
std::string xmlOf(CListItem& item) {
    // Which writer runs is decided by the static type, and the caller has only a base reference,
    // so the casts find the concrete class first. The pattern class is tried ahead of the plain
    // rules: a record that matched both would otherwise be written without its name.
    // CListItemUInt32 has no branch here and gives an empty text, although it can be written as
    // XML.
    XmlTrip x;
    if (auto* r = dynamic_cast<CListItemSourceRulesPattern*>(&item))
        x.node() << *r;
    else if (auto* r = dynamic_cast<CListItemSourceRules*>(&item))
        x.node() << *r;
    else if (auto* r = dynamic_cast<CListItemUInt32Pair*>(&item))
        x.node() << *r;
    else if (auto* r = dynamic_cast<CListItemSourceAliasNames*>(&item))
        x.node() << *r;
    else if (auto* r = dynamic_cast<CListItemSourceAliasPanelDisplay*>(&item))
        x.node() << *r;
    else if (auto* r = dynamic_cast<CListItemSourceVideoAdjust*>(&item))
        x.node() << *r;
    else if (auto* r = dynamic_cast<CListItemCameraSource*>(&item))
        x.node() << *r;
    else if (auto* r = dynamic_cast<CListItemSuiteAllocate*>(&item))
        x.node() << *r;
    else
        return "";
    std::string text = x.text();
    // Cuts away what stands in front of the item, so the rows begin with the item tag but still
    // end with the closing tag of the list.
    const size_t at = text.find("<item");
    return at == std::string::npos ? text : text.substr(at);
}

// One row for each family: the name, the body as hex() prints it, and the text from xmlOf, empty
// where that function has no branch. The rows belong to the fillers in families(), so a changed
// filler needs a changed row.
const Pinned kPinned[] = {
    // clang-format off
    {"CListItemName", "4D 45 31 20 42 6B 67 64 00 ", ""},
    {"CListItemNamePlus", "FF FF FF FE 01 52 74 72 20 37 00 ", ""},
    {"CListItemUInt32", "DE AD BE EF ", ""},
    {"CListItemUInt32Pair", "01 02 03 04 FF FF FF FF ", "<item><value1>16909060</value1><value2>4294967295</value2></item></list>"},
    {"CListItemButtonSrcMap", "12 34 ", ""},
    {"CListItemEngSource", "00 0C 00 01 00 65 00 66 00 67 00 68 00 02 00 05 01 3F 40 00 00 BE 80 00 00 00 01 00 04 00 09 01 01 00 03 43 61 6D 20 31 00 44 73 74 00 48 65 61 64 20 41 00 ", ""},
    {"CListItemSourceAliasNames", "00 03 00 28 00 29 00 02 00 4E 00 41 6C 69 61 73 00 45 6E 67 00 4D 6F 64 00 4D 65 6E 75 00 4B 65 79 00 ", "<item><aliasID>3</aliasID><aliasName>Alias</aliasName><aliasMenuName>Menu</aliasMenuName><aliasNickname>N</aliasNickname><aliasModuleName>Mod</aliasModuleName><aliasKeyName>Key</aliasKeyName><engSrcID>40</engSrcID><keySrcID>41</keySrcID><srcMachID>2</srcMachID></item></list>"},
    {"CListItemSourceAliasIcons", "00 07 AB CD ", ""},
    {"CListItemSourceAliasPanelDisplay", "01 2C 01 72 65 64 00 ", "<item><aliasID>300</aliasID><aliasColor>red</aliasColor><invert>true</invert></item></list>"},
    {"CListItemSourceVideoAdjust", "00 11 01 01 01 01 00 01 3F 00 00 00 3F 20 00 00 3F 40 00 00 3F 60 00 00 3F 80 00 00 3F 90 00 00 3F A0 00 00 3F B0 00 00 3F C0 00 00 3F D0 00 00 3F E0 00 00 3F F0 00 00 40 00 00 00 40 08 00 00 40 10 00 00 ", "<item><sourceAliasID>17</sourceAliasID><enabled>true</enabled><vidProcEnabled>true</vidProcEnabled><lumaGain>1.625</lumaGain><lumaOffset>1.75</lumaOffset><cbGain>1.875</cbGain><cbOffset>2</cbOffset><crGain>2.125</crGain><crOffset>2.25</crOffset><redCorrection>true</redCorrection><redGain>0.5</redGain><redLift>0.625</redLift><redGamma>0.75</redGamma><greenCorrection>false</greenCorrection><greenGain>0.875</greenGain><greenLift>1</greenLift><greenGamma>1.125</greenGamma><blueCorrection>true</blueCorrection><blueGain>1.25</blueGain><blueLift>1.375</blueLift><blueGamma>1.5</blueGamma></item></list>"},
    {"CListItemCameraSource", "00 05 43 61 6D 35 00 48 44 43 00 00 02 00 03 01 01 01 01 00 04 00 02 01 01 01 00 01 ", "<item><camID>5</camID><camName>Cam5</camName><headType>HDC</headType><aspect>2</aspect><vidMode>3</vidMode><isConn>true</isConn><barsOn>true</barsOn><autoI>true</autoI><autoB>true</autoB><NDfilter>4</NDfilter><scene>2</scene><tallyR>true</tallyR><tallyY>true</tallyY><tallyG>true</tallyG><suiteID>1</suiteID></item></list>"},
    {"CListItemSourceRules", "00 2C 00 00 00 01 00 02 00 00 00 03 00 01 ", "<item><aliasID>44</aliasID><rules>1828</rules></item></list>"},
    {"CListItemSourceRulesPattern", "00 03 00 01 00 00 00 01 00 00 00 01 00 00 50 61 74 74 65 72 6E 20 74 68 72 65 65 00 ", "<item><pattID>3</pattID><rules>273</rules><pattName>Pattern three</pattName></item></list>"},
    {"CListItemSrcMemLearned", "01 03 09 ", ""},
    {"CListItemSuiteAllocate", "00 02 00 01 00 06 01 01 01 00 00 00 00 01 ", "<item><allocation>6</allocation></item></list>"},
    {"CListItemSuiteAssign", "11 22 33 44 00 00 00 02 55 66 77 88 ", ""},
    {"CListItemSuiteAcquiredMEs", "FF FF 00 01 00 02 00 00 FF FF FF FF 00 01 FF FF FF FF ", ""},
    {"CListItemDPMs", "00 00 01 01 ", ""},
    {"CListItemPhysicalResource", "00 04 00 04 A0 B0 C0 D0 4D 45 20 32 00 ", ""},
    {"CListItemControlPointData", "C0 A8 00 01 C0 A8 00 FE FF FF FF 00 00 03 00 01 00 00 00 4D 00 02 35 2E 31 00 4A 61 6E 20 32 20 32 30 32 34 00 31 30 3A 30 30 00 50 61 6E 65 6C 20 41 00 00 0C ", ""},
    {"CListItemFrameBoardData", "00 03 09 4D 45 00 53 6C 6F 74 20 34 00 01 FF FF FF FB ", ""},
    // clang-format on
};

}  // namespace

// The round trips compare the code with itself and would not notice if reader and writer changed
// in the same way. Here the expected bytes and elements are written down, so a change of the
// format fails even when both sides agree.
TEST(ListItemsATest, FilledRecordsKeepTheirBytesAndElements) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> r(f.make());
        f.fill(*r);
        const std::string body = hex(bytesOf(*r));
        const std::string xml = xmlOf(*r);
        checkPinned(kPinned, f.name, body, xml);
    }
}

}  // namespace list_items_a_test
