/*
 * Checks the list records of panellink/ListItemsB.h in their byte and XML forms. A table of
 * families gives each record type a default maker, a filled maker, its default bytes and, where
 * the XML form round-trips, a writer and a reader. The table-driven tests walk it and put the same
 * demands on each row: round trips, refusal of short input and small buffers, pinned output and
 * change counts. The other tests take one record type at a time for what the table can't express,
 * such as normalising, equality and notices to the owning list. Records are made through plain
 * pointers and held by the tests in unique_ptr.
 */
#include "panellink/ListItemsB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ParamList.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/PinnedRecords.h"

namespace list_items_b_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using Bytes = std::vector<unsigned char>;

// The buffer is sized by getDataSize() and streamDataOut() must fill exactly that many bytes, so
// each use also checks that the two agree for the record's present contents.
Bytes bodyOf(CListItem& item) {
    Bytes out(item.getDataSize());
    EXPECT_EQ(item.streamDataOut(out.data(), out.size()), out.size());
    return out;
}

// Texts travel with their closing zero, so "SRC1" gives five bytes and an empty string gives one.
Bytes textBytes(const char* s) {
    Bytes b(s, s + std::strlen(s));
    b.push_back(0);
    return b;
}

// Joins the pieces in the order given, which lets a test spell out a body field by field.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

eEMemSublevelType sublevel(int t) {
    return static_cast<eEMemSublevelType>(t);
}
// The cast also lets tests build line rates that the records must cope with, such as -1 for
// undefined or 7, which normalising replaces.
eRefType lineRate(int r) {
    return static_cast<eRefType>(r);
}

// One element node under a fresh document's root.
struct XmlFixture {
    XmlFixture() : root(doc), item(doc) {
        std::ostringstream messages;
        doc.createDocument("root", messages);
        doc.getRootNode(root);
        doc.addChildNode(root, item, "listItem");
    }
    // Must stay ahead of the two nodes: members are initialised in declaration order, and both
    // nodes are constructed from the document.
    CXmlDoc doc;
    XMLNode root;
    XMLNode item;
};

// The cast selects the stream operator of the concrete record type, while the signature stays the
// same for all types so that the table can hold plain function pointers. The cast is unchecked, so
// T must be the real type of the record passed.
template <typename T>
void xmlWrite(XMLNode& node, CListItem& item) {
    node << static_cast<T&>(item);
}
template <typename T>
void xmlRead(XMLNode& node, CListItem& item) {
    node >> static_cast<T&>(item);
}

// One row of the table. Both makers return a new object that the caller owns. Rows are matched by
// name with the pinned texts and change counts below, so a renamed row needs the same change
// there.
struct Family {
    const char* name;
    std::function<CListItem*()> makeDefault;
    Bytes defaultBody;
    // A record with every wire field away from its default (and already in
    // range, so that normalising readers keep it).
    std::function<CListItem*()> makeFilled;
    // Null in both pointers means the row has no XML round trip to test, and the XML tests skip
    // it.
    void (*write)(XMLNode&, CListItem&);
    void (*read)(XMLNode&, CListItem&);
};

// Register 1000 is 0x03E8 and goes out as 00 00 03 E8, so a swapped byte order would show.
CListItem* filledEMEMNames() {
    auto* r = new CListItemEMEMNames();
    r->setReg(1000);
    r->setName("Opener");
    r->setComment("two keys");
    return r;  // validity off: the wire never carries it in
}

// Macro 513 is 0x0201: its two bytes differ, so swapping them would be noticed.
CListItem* filledMacroNames() {
    auto* r = new CListItemMacroNames();
    r->setMacroId(513);
    r->setName("Fade");
    r->setPanelName("FD");
    r->setComment("to black");
    return r;
}

// The body is the chain ID followed by five 16-bit masks, one for each M/E, with one bit for each
// keyer. Keyer 0 on M/E 1 sets the first mask to 00 01, and keyer 5 on M/E 4 sets the last to 1 <<
// 5, which is 00 20.
CListItem* filledKeyChain() {
    auto* r = new CListItemKeyChain();
    r->setKeyChainID(static_cast<eKeyChainID>(7));
    r->setMEKeyerState(kLogicalME1, static_cast<KeyerIDType>(0), true);
    r->setMEKeyerState(kLogicalME4, static_cast<KeyerIDType>(5), true);
    return r;
}

// Same layout as the key chain, with a state of 0 or 1 in each of the five words. M/E 2 lands in
// the second word and PGM in the fourth.
CListItem* filledBkdChain() {
    auto* r = new CListItemBkdChain();
    r->setChainID(static_cast<eBkdChainID>(2));
    r->setChainState(kLogicalME2, true);
    r->setChainState(kLogicalMEPGM, true);
    return r;
}

// Filled from bytes so that the valid flag is on as well: 01 is the flag, 00 03 the device ID, 00
// 04 the device type, and then comes the name with its zero.
CListItem* filledRtrSrc() {
    Bytes body = cat({{0x01, 0x00, 0x03, 0x00, 0x04}, textBytes("SRC1")});
    auto* r = new CListItemRtrSrcAndExtDev();
    r->streamDataIn(body.data(), body.size());
    return r;
}

// 90061 is 0x00015FCD, large enough to need more than 16 bits of the four-byte mark.
CListItem* filledExtDevEvent() {
    auto* r = new CListItemExtDevEvent();
    r->setClipName("Clip 7");
    r->setMarkInPoint(90061);
    return r;
}

// The origin is handed over as an unsigned word but means a signed one: -2 becomes 65534, or FF FE
// in the body.
CListItem* filledMuViewer() {
    auto* r = new CListItemMuViewerInput();
    r->setInputID(9);
    r->setOrigin(static_cast<unsigned short>(-2));
    r->setSourceAliasID(300);
    r->setAuxBusID(12);
    return r;
}

// The values agree with each other so that normalising leaves them alone: marks, loop points and
// offsets lie within the clip length of 100, and the comment uses letters, a digit, an underscore
// and a blank. Raising a mark above 100 would break the round trip.
CListItem* filledImage() {
    auto* r = new CImageMetadataItem(lineRate(3), 50);
    r->setImageID(42);
    r->setImageComponents(CImageMetadataItem::kImageComponents3);
    r->setFenceSize(static_cast<eFenceSize>(2));
    r->setFreezeMode(CImageMetadataItem::kFreezeMode1);
    r->setKeyShaped(1);
    r->setState(CImageMetadataItem::kState1);
    r->setClipLength(100);
    r->setMarkIn(10);
    r->setMarkOut(90);
    r->setMarkThumb(50);
    r->setKeyOffset(-20);
    r->setAudioOffset(30);
    r->setLoopFrom(5);
    r->setLoopTo(95);
    r->setLoopCount(-1);
    r->setComment("Logo_2 final");
    return r;
}

// The progress of 37.5 has an exact float form, 42 16 00 00, so it survives the trip bit for bit.
// The description isn't empty, because reading would turn an empty one into three dashes.
CListItem* filledJob() {
    auto* r = new CEssenceJob();
    r->setImageID(17);
    r->setFromImageID(4);
    r->setActivity(CEssenceJob::kChnCopy);
    r->setState(CEssenceJob::kStateAccepted);
    r->setLineRate(lineRate(4));
    r->setFrameRate(50);
    r->setElements(CEssenceJob::Elements(3));
    r->setClipLength(250);
    r->setDesc("copy 4 to 17");
    r->setProgress(37.5f);
    r->setPath("\\\\store\\images\\0017");
    r->setUser("op1");
    return r;
}

// 34 bytes: the four-byte ID, four words (components, line rate, frame rate, fence size), three
// single bytes (freeze mode, key shaped, state), nine words from clip length to loop count, and
// the zero of an empty comment. FF FF is line rate -1, 03 E7 is frame rate 999, and the lone 3 is
// the freeze mode.
const Bytes kDefaultImage = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x03, 0xE7, 0, 0, 3, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0};
// 42 bytes: seven four-byte fields, the clip length word, the empty description, four bytes of
// progress, four more bytes, and three empty texts. The fourth field is state 200 (C8), followed
// by line rate -1 and frame rate 999.
const Bytes kDefaultJob = {0, 0,    0,    0,    0,    0,    0, 0, 0, 0,    0, 0, 0, 0,
                           0, 0xC8, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 3, 0xE7, 0, 0, 0, 0,
                           0, 0,    0,    0,    0,    0,    0, 0, 0, 0,    0, 0, 0, 0};

// The first test pairs these rows with its list IDs by position, so a new row needs its ID at the
// same place there. The table is built once, on first use.
const std::vector<Family>& families() {
    static const std::vector<Family> table = {
        {"EMEMNames", [] { return new CListItemEMEMNames(); }, Bytes(7, 0), filledEMEMNames,
         xmlWrite<CListItemEMEMNames>, xmlRead<CListItemEMEMNames>},
        {"MacroNames", [] { return new CListItemMacroNames(); }, Bytes(5, 0), filledMacroNames,
         xmlWrite<CListItemMacroNames>, xmlRead<CListItemMacroNames>},
        {"Sublevels",
         [] { return new CListItemSublevels(sublevel(128), 0); },
         {0x00, 0x80, 0x00, 0x00},
         [] { return new CListItemSublevels(sublevel(213), 4); },
         nullptr,
         nullptr},
        {"DefinableSublevel",
         [] { return new CListItemDefinableSublevel(); },
         {0x00, 0x80, 0x00, 0x00, 0x00, 0x04},
         [] {
             // Assigning an enumerator of the state type sets the state alone and leaves type 160
             // and ID 2 as constructed. It is the last word of the body, here 00 02.
             auto* r = new CListItemDefinableSublevel(sublevel(160), 2);
             *r = kDefinedInOther;
             return r;
         },
         nullptr,
         nullptr},
        {"KeyChain", [] { return new CListItemKeyChain(); }, Bytes(12, 0), filledKeyChain, nullptr,
         nullptr},
        {"BkdChain", [] { return new CListItemBkdChain(); }, Bytes(12, 0), filledBkdChain, nullptr,
         nullptr},
        {"RtrSrcAndExtDev", [] { return new CListItemRtrSrcAndExtDev(); }, Bytes(6, 0),
         filledRtrSrc, nullptr, nullptr},
        {"ExtDevEvent",
         [] { return new CListItemExtDevEvent(); },
         {0, 0, 0, 0, 0x20, 0},
         filledExtDevEvent,
         xmlWrite<CListItemExtDevEvent>,
         xmlRead<CListItemExtDevEvent>},
        {"MuViewerInput", [] { return new CListItemMuViewerInput(); }, Bytes(8, 0), filledMuViewer,
         xmlWrite<CListItemMuViewerInput>, xmlRead<CListItemMuViewerInput>},
        {"ImageMetadata", [] { return new CImageMetadataItem(lineRate(-1), 999); }, kDefaultImage,
         filledImage, xmlWrite<CImageMetadataItem>, xmlRead<CImageMetadataItem>},
        {"EssenceJob", [] { return new CEssenceJob(); }, kDefaultJob, filledJob, nullptr, nullptr},
    };
    return table;
}

}  // namespace

TEST(ListItemsBTest, DefaultRecordsCarryTheirListIdAndDefaultBody) {
    const eListIDType ids[] = {
        kLIDEMEMNames,      kLIDMacroNames,   kLIDSublevelData,    kLIDDefinableSublevelData,
        kLIDKeyChainList,   kLIDBkdChainList, kLIDRtrSrcAndExtDev, kLIDExtDevEvent,
        kLIDMuViewerInputs, kLIDImageList,    kLIDJobsList};
    // This compares the counts alone. That the order fits is shown by the list ID check inside the
    // loop.
    ASSERT_EQ(families().size(), std::size(ids));
    for (size_t i = 0; i < families().size(); ++i) {
        const Family& f = families()[i];
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> r(f.makeDefault());
        EXPECT_EQ(r->getListIDType(), ids[i]);
        // Setting the defaults in a constructor must not count as a change.
        EXPECT_EQ(r->getChangeCounter(), 0u);
        EXPECT_EQ(bodyOf(*r), f.defaultBody);
        // A clone of a changed record is a fresh default one (sublevels keep
        // their identity and images their video standard, checked apart).
        std::unique_ptr<CListItem> filled(f.makeFilled());
        std::unique_ptr<CListItem> fresh(filled->clone());
        if (ids[i] != kLIDSublevelData && ids[i] != kLIDDefinableSublevelData &&
            ids[i] != kLIDImageList) {
            EXPECT_EQ(bodyOf(*fresh), f.defaultBody);
        }
        // Nothing is written into no room.
        unsigned char guard = 0xAA;
        // A refusal may print a message, so standard output is captured here to keep it out of the
        // test log.
        CaptureStdout();
        EXPECT_EQ(r->streamDataOut(&guard, 0), 0u);
        GetCapturedStdout();
        EXPECT_EQ(guard, 0xAA);
    }
}

// Takes each filled record through three ways of copying: bytes of the exact length, bytes with a
// tail, and assignment from a base pointer. The result is compared by its bytes, so fields that
// aren't sent play no part.
TEST(ListItemsBTest, BodiesRoundTripThroughBytesAndAssignment) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> src(f.makeFilled());
        const Bytes body = bodyOf(*src);
        // Guards the test itself: if the filled record equalled the default one, a reader that did
        // nothing would pass.
        ASSERT_NE(body, f.defaultBody);

        std::unique_ptr<CListItem> dst(f.makeDefault());
        Bytes exact(body);  // exactly sized, so an over-read shows
        EXPECT_EQ(dst->streamDataIn(exact.data(), exact.size()), body.size());
        EXPECT_EQ(bodyOf(*dst), body);
        // A longer buffer (as in a set-list message) reads the same.
        Bytes longer(body);
        longer.insert(longer.end(), {0x55, 0x66, 0x77});
        std::unique_ptr<CListItem> dst2(f.makeDefault());
        // The count returned is the record's own length, not the buffer's. With three extra bytes
        // behind the body it must still stop at the end of the record, so that a caller can step
        // on to the next one.
        EXPECT_EQ(dst2->streamDataIn(longer.data(), longer.size()), body.size());
        EXPECT_EQ(bodyOf(*dst2), body);
        // A length of 0 reads nothing.
        EXPECT_EQ(dst2->streamDataIn(longer.data(), 0), 0u);

        std::unique_ptr<CListItem> copy(f.makeDefault());
        *copy = src.get();
        EXPECT_EQ(bodyOf(*copy), body);
        // Assignment leaves the list base alone.
        EXPECT_EQ(copy->getItemID(), 0u);
    }
}

TEST(ListItemsBTest, ShortInputIsRefusedAndChangesNothing) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> src(f.makeFilled());
        const Bytes body = bodyOf(*src);
        std::unique_ptr<CListItem> dst(f.makeDefault());
        const unsigned long counted = dst->getChangeCounter();
        // Cuts the body at each possible length, which covers a break inside a number as well as a
        // text without its closing zero. Length 0 is tried in the round-trip test.
        for (size_t n = 1; n < body.size(); ++n) {
            SCOPED_TRACE(n);
            Bytes cut(body.begin(), body.begin() + n);
            CaptureStdout();
            EXPECT_EQ(dst->streamDataIn(cut.data(), cut.size()), 0u);
            const std::string out = GetCapturedStdout();
            // rfind with position 0 can match at the start only, so this asks that the message
            // begins with the prefix.
            EXPECT_EQ(out.rfind("ERROR: ", 0), 0u) << out;
            EXPECT_NE(out.find("::streamDataIn(): "), std::string::npos) << out;
        }
        // The same target took all the cut bodies, so a single field stored before a refusal would
        // show here.
        EXPECT_EQ(bodyOf(*dst), f.defaultBody);
        EXPECT_EQ(dst->getChangeCounter(), counted);
    }
}

TEST(ListItemsBTest, OutputNeverPassesTheCapacity) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> src(f.makeFilled());
        const unsigned long size = src->getDataSize();
        // One byte too few is the closest case to a fit. The 0xAA filling must still be whole
        // afterwards, which means the size is checked before the first byte is stored.
        Bytes room(size - 1, 0xAA);
        CaptureStdout();
        EXPECT_EQ(src->streamDataOut(room.data(), room.size()), 0u);
        GetCapturedStdout();
        EXPECT_EQ(room, Bytes(size - 1, 0xAA));
    }
}

TEST(ListItemsBTest, XmlFormsRoundTrip) {
    for (const Family& f : families()) {
        if (!f.write)
            continue;
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> src(f.makeFilled());
        XmlFixture x;
        f.write(x.item, *src);
        std::unique_ptr<CListItem> dst(f.makeDefault());
        f.read(x.item, *dst);
        // Register and macro numbers come from the record's place in the list.
        if (auto* e = dynamic_cast<CListItemEMEMNames*>(dst.get()))
            e->setReg(static_cast<CListItemEMEMNames*>(src.get())->getReg());
        if (auto* m = dynamic_cast<CListItemMacroNames*>(dst.get()))
            m->setMacroId(static_cast<CListItemMacroNames*>(src.get())->getMacroID());
        EXPECT_EQ(bodyOf(*dst), bodyOf(*src)) << x.doc.toString();

        // An empty node takes and gives nothing.
        XMLNode none(x.doc);
        f.write(none, *src);
        std::unique_ptr<CListItem> untouched(f.makeFilled());
        const Bytes before = bodyOf(*untouched);
        f.read(none, *untouched);
        EXPECT_EQ(bodyOf(*untouched), before);
    }
}

TEST(ListItemsBTest, RouterSourceXmlHasNoValidFlagAndReadsWithSetters) {
    std::unique_ptr<CListItem> src(filledRtrSrc());
    auto& r = static_cast<CListItemRtrSrcAndExtDev&>(*src);
    EXPECT_TRUE(r.isRouterSrcValid());
    EXPECT_EQ(r.getExternalDeviceID(), 3);
    EXPECT_EQ(r.getExternalDeviceType(), 4);
    EXPECT_EQ(r.getRouterSrcName(), "SRC1");
    // One byte of flag, two words, and five bytes for "SRC1" with its zero make 10.
    EXPECT_EQ(r.getDataSize(), 10u);

    XmlFixture x;
    x.item << r;
    const std::string text = x.doc.toString();
    EXPECT_NE(text.find("<deviceID>3</deviceID>"), std::string::npos) << text;
    EXPECT_NE(text.find("<routerSrcName>SRC1</routerSrcName>"), std::string::npos) << text;
    EXPECT_EQ(text.find("valid"), std::string::npos) << text;

    CListItemRtrSrcAndExtDev back;
    x.item >> back;
    // The source was valid, but its XML carries no such element, so the reader leaves the flag at
    // its default of false.
    EXPECT_FALSE(back.isRouterSrcValid());
    EXPECT_EQ(back.getExternalDeviceType(), 4);
    EXPECT_EQ(back.getRouterSrcName(), "SRC1");
    EXPECT_EQ(back.getChangeCounter(), 0u);
}

TEST(ListItemsBTest, TextReadersKeepTheirTextsWhenElementsAreMissing) {
    XmlFixture x;
    XMLNode child(x.doc);
    // The unrelated child makes the item a real element with content, yet without any of the
    // elements the readers look for. That is a different case from the empty node in the
    // round-trip test.
    x.doc.addChildNode(x.item, child, "unrelated");

    CListItemEMEMNames names;
    names.setName("Keep");
    names.setComment("me");
    x.item >> names;
    EXPECT_EQ(names.getName(), "Keep");
    EXPECT_EQ(names.getComment(), "me");

    CListItemMacroNames macro;
    macro.setName("M");
    macro.setPanelName("P");
    macro.setComment("C");
    x.item >> macro;
    EXPECT_EQ(macro.getName(), "M");
    EXPECT_EQ(macro.getPanelName(), "P");
    EXPECT_EQ(macro.getComment(), "C");

    CListItemExtDevEvent event;
    event.setClipName("Take 2");
    event.setMarkInPoint(5);
    x.item >> event;
    EXPECT_EQ(event.getClipName(), "Take 2");
    EXPECT_EQ(event.getMarkInPoint(), 5u);

    CListItemRtrSrcAndExtDev rtr;
    rtr.setRouterSrcName("VTR");
    x.item >> rtr;
    EXPECT_EQ(rtr.getRouterSrcName(), "VTR");

    // A present but empty element does clear the text.
    XmlFixture y;
    CListItemEMEMNames blank;
    y.item << blank;
    // Reading the item without the elements first changes nothing. The second read finds name and
    // comment present but empty, and that is what clears them.
    x.item >> names;
    y.item >> names;
    EXPECT_EQ(names.getName(), "");
    EXPECT_EQ(names.getComment(), "");
}

TEST(ListItemsBTest, EMemNameSettersTellTheListOnRealChangesOnly) {
    // Declared before the record that points to it, so it is destroyed after it.
    CParamList list(kLIDEMEMNames, 0, CCPLDeviceID(258));
    CListItemEMEMNames r;
    r.setListPtr(&list);
    const unsigned long listBefore = list.getChangeCounter();
    EXPECT_TRUE(r.setName("Wipe"));
    EXPECT_EQ(r.getChangeCounter(), 1u);
    EXPECT_EQ(list.getChangeCounter(), listBefore + 1);
    // The same text through the std::string overload is no change: it returns false and leaves
    // both counters alone.
    EXPECT_FALSE(r.setName(std::string("Wipe")));
    EXPECT_FALSE(r.setComment(""));
    EXPECT_TRUE(r.setRegisterValidity(true));
    EXPECT_FALSE(r.setRegisterValidity(true));
    // Two calls changed something, the name and the validity. The list counts the same two, one
    // notice for each change.
    EXPECT_EQ(r.getChangeCounter(), 2u);
    EXPECT_EQ(list.getChangeCounter(), listBefore + 2);
    r.setReg(12);
    // Setting the register isn't counted, as the number is the record's place and not part of its
    // contents.
    EXPECT_EQ(r.getChangeCounter(), 2u);

    // Four bytes of register, the validity byte, "Wipe" with its zero, and the lone zero of the
    // empty comment: 11 bytes.
    EXPECT_EQ(bodyOf(r), Bytes({0, 0, 0, 0x0C, 0x01, 'W', 'i', 'p', 'e', 0, 0}));
    std::string debug;
    r.getDebugStr(debug);
    EXPECT_EQ(debug, "Reg:12 Name: Wipe Comment:  valid\n");

    // The validity byte received is passed over; assignment skips it too.
    CListItemEMEMNames other;
    Bytes body = bodyOf(r);
    other.streamDataIn(body.data(), body.size());
    EXPECT_FALSE(other.isValid());
    EXPECT_EQ(other.getName(), "Wipe");
    r = &other;
    // The source is not valid, so a copied flag would have turned this one off.
    EXPECT_TRUE(r.isValid());

    // The register in the file is not taken.
    XmlFixture x;
    CListItemEMEMNames five;
    five.setReg(5);
    x.item << five;
    x.item >> r;
    EXPECT_EQ(r.getReg(), 12u);
    // Unlike the byte reader, the XML reader does take the validity: the file says false and the
    // record was valid until now.
    EXPECT_FALSE(r.isValid());
}

TEST(ListItemsBTest, MacroNameSettersCountRealChanges) {
    CListItemMacroNames r;
    EXPECT_TRUE(r.setName("A"));
    EXPECT_FALSE(r.setName("A"));
    EXPECT_TRUE(r.setPanelName("B"));
    EXPECT_TRUE(r.setComment("C"));
    r.setMacroId(3);
    // Four calls had an effect, but the macro ID isn't counted, and the repeated name changed
    // nothing.
    EXPECT_EQ(r.getChangeCounter(), 3u);
    EXPECT_EQ(bodyOf(r), Bytes({0, 3, 'A', 0, 'B', 0, 'C', 0}));
}

TEST(ListItemsBTest, SublevelRecordsAreIdentities) {
    CListItemSublevels s(sublevel(144), 3);
    EXPECT_EQ(bodyOf(s), Bytes({0x00, 0x90, 0x00, 0x03}));
    // The type is a 16-bit word read with its sign, so FF FF comes out as -1 and not as 65535.
    Bytes in = {0xFF, 0xFF, 0x00, 0x03};
    EXPECT_EQ(s.streamDataIn(in.data(), in.size()), 4u);
    EXPECT_EQ(static_cast<int>(s.getSublevelType()), -1);
    EXPECT_EQ(s.getChangeCounter(), 0u);

    // The body takes four bytes, so a room of three is one short.
    unsigned char room[3];
    CaptureStdout();
    EXPECT_EQ(s.streamDataOut(room, sizeof room), 0u);
    EXPECT_EQ(GetCapturedStdout(), "ListItemSublevels::streamDataOut(): buffer not big enough.\n");

    CListItemDefinableSublevel d;
    CaptureStdout();
    EXPECT_EQ(d.streamDataOut(room, sizeof room), 0u);
    EXPECT_EQ(GetCapturedStdout(),
              "CListItemDefinableSublevel::streamDataOut(): buffer not big enough.\n");

    CListItemSublevels a(sublevel(128), 0), b(sublevel(128), 0);
    EXPECT_TRUE(a == &b);
    // Both hold type 128 and ID 0 here, so the list ID alone makes them differ.
    EXPECT_FALSE(a == &d);  // another list ID
    EXPECT_FALSE(a == nullptr);
    EXPECT_TRUE(a.isSublevel(sublevel(128), 0));
    EXPECT_FALSE(a.isSublevel(sublevel(128), 1));

    // Clones keep type and ID; the definable one starts undefinable again.
    d = sublevel(176);
    d = static_cast<unsigned short>(9);
    d = kDefinable;
    std::unique_ptr<CListItem> dc(d.clone());
    auto& dcs = static_cast<CListItemDefinableSublevel&>(*dc);
    EXPECT_TRUE(dcs.isSublevel(sublevel(176), 9));
    EXPECT_EQ(dcs.getState(), kUndefinable);
    EXPECT_TRUE(dcs == &d);  // the state takes no part

    // Assignment copies only from its own kind and counts nothing.
    dcs = &d;
    EXPECT_EQ(dcs.getState(), kDefinable);
    EXPECT_EQ(dcs.getChangeCounter(), 0u);
    // The source is now type 176 with ID 9 but belongs to another list, so the target keeps 128
    // and 0.
    a = &d;
    EXPECT_TRUE(a.isSublevel(sublevel(128), 0));
}

TEST(ListItemsBTest, ChainRecordsSetMasksAndStates) {
    CListItemKeyChain k;
    k.setMEKeyerState(kLogicalMEPGM, static_cast<KeyerIDType>(2), true);
    // PGM is the fourth mask: two bytes of chain ID and three masks of two bytes come first, so it
    // starts at byte 8. Keyer 2 is 1 << 2, or 00 04.
    Bytes body = bodyOf(k);
    EXPECT_EQ(body[8], 0x00);
    EXPECT_EQ(body[9], 0x04);
    EXPECT_TRUE(k.getMEKeyerState(kLogicalMEPGM, static_cast<KeyerIDType>(2)));
    EXPECT_FALSE(k.getMEKeyerState(kLogicalMEPGM, static_cast<KeyerIDType>(1)));
    k.setMEKeyerState(kLogicalMEPGM, static_cast<KeyerIDType>(2), false);
    EXPECT_EQ(bodyOf(k), Bytes(12, 0));
    // One change for setting the bit and one for clearing it, although the body is back at all
    // zeros.
    EXPECT_EQ(k.getChangeCounter(), 2u);
    // M/Es beyond the five of a chain are not held.
    k.setMEKeyerState(kLogicalMEeDPM, static_cast<KeyerIDType>(0), true);
    EXPECT_FALSE(k.getMEKeyerState(kLogicalMEeDPM, static_cast<KeyerIDType>(0)));
    EXPECT_EQ(bodyOf(k), Bytes(12, 0));

    CListItemBkdChain b;
    b.setChainState(kLogicalME3, true);
    EXPECT_TRUE(b.getChainState(kLogicalME3));
    EXPECT_FALSE(b.getChainState(kLogicalME1));
    // M/E 3 is the third word after the ID, bytes 6 and 7, and the low byte holds the 1.
    EXPECT_EQ(bodyOf(b), Bytes({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(ListItemsBTest, MultiviewerInputReadsSignedWordsAndCopiesQuietly) {
    CListItemMuViewerInput r;
    Bytes in = {0x00, 0x01, 0xFF, 0xFE, 0x00, 0x05, 0x00, 0x02};
    EXPECT_EQ(r.streamDataIn(in.data(), in.size()), 8u);
    EXPECT_EQ(r.getInputID(), 1);
    EXPECT_EQ(r.getOrigin(), -2);
    EXPECT_EQ(r.getSourceAliasID(), 5);
    EXPECT_EQ(r.getAuxBusID(), 2);
    std::string debug;
    r.getDebugStr(debug);
    EXPECT_EQ(debug, " InputID: 1 Origin: -2 Source Alias ID: 5 AuxBus ID: 2\n");

    CListItemMuViewerInput t;
    t = &r;
    // Assignment through a pointer copies the alias ID too, yet without the count that its setter
    // would add.
    EXPECT_EQ(t.getChangeCounter(), 0u);
    EXPECT_EQ(t.getOrigin(), -2);

    // The XML form carries 16-bit words; a negative origin comes back the same.
    XmlFixture x;
    x.item << r;
    CListItemMuViewerInput back;
    x.item >> back;
    // The file holds the origin as 65534, and putting that into a signed 16-bit word gives -2
    // again.
    EXPECT_EQ(back.getOrigin(), -2);
    EXPECT_EQ(back.getChangeCounter(), 1u);  // only the alias setter counts
}

// The default clip name is a single blank, not an empty text, which is why the default body has
// 0x20 in front of the closing zero.
TEST(ListItemsBTest, ExternalDeviceEventDefaultsToOneBlank) {
    CListItemExtDevEvent r;
    XmlFixture x;
    x.item << r;
    const std::string text = x.doc.toString();
    EXPECT_NE(text.find("<clipName> </clipName>"), std::string::npos) << text;
    EXPECT_NE(text.find("<markInPoint>0</markInPoint>"), std::string::npos) << text;
    EXPECT_LT(text.find("clipName"), text.find("markInPoint"));

    CListItemExtDevEvent copy;
    r.setClipName("A");
    r.setItemID(77);
    // This is assignment from a record of the same type, not from a pointer, and it brings the
    // item ID along.
    copy = r;
    EXPECT_EQ(copy.getItemID(), 77u);
    EXPECT_EQ(copy.getClipName(), "A");
}

TEST(ImageMetadataItemTest, ConstructionAndNormalising) {
    // The constructor derives the freeze mode from the line rate: 2 gets none, while 0 and the
    // undefined -1 get mode 3.
    EXPECT_EQ(CImageMetadataItem(lineRate(2), 60).getFreezeMode(), CImageMetadataItem::kFreezeNone);
    EXPECT_EQ(CImageMetadataItem(lineRate(-1), 999).getFreezeMode(),
              CImageMetadataItem::kFreezeMode3);
    EXPECT_EQ(CImageMetadataItem(lineRate(0), 60).getFreezeMode(),
              CImageMetadataItem::kFreezeMode3);

    // An unknown video standard is replaced as a whole, so 7 with 59 becomes 2 with 60. Codes out
    // of range fall back to 0.
    CImageMetadataItem r(lineRate(7), 59);
    r.setImageComponents(CImageMetadataItem::eImageComponents(4));
    r.setFenceSize(static_cast<eFenceSize>(5));
    r.setFreezeMode(CImageMetadataItem::eFreezeMode(4));
    r.setState(CImageMetadataItem::eState(2));
    // The clip length of 100 is the bound for the rest: a mark out of 500 comes down to 100 and a
    // key offset of -150 to -100, while a loop start of -3 is raised to 0. The loop count isn't
    // bound by it and stays at 500.
    r.setClipLength(100);
    r.setMarkOut(500);
    r.setKeyOffset(-150);
    r.setLoopFrom(-3);
    r.setLoopCount(500);
    // The text is cut at the first character not allowed, so "ab#cd" keeps "ab" and loses the
    // letters after the sign too.
    r.setComment("ab#cd");
    r.normalize();
    EXPECT_EQ(r.getImageLineRate(), 2);
    EXPECT_EQ(r.getImageFrameRate(), 60);
    EXPECT_EQ(r.getImageComponents(), 0);
    EXPECT_EQ(r.getFenceSize(), 0);
    EXPECT_EQ(r.getFreezeMode(), 0);
    EXPECT_EQ(r.getState(), 0);
    EXPECT_EQ(r.getMarkOut(), 100);
    EXPECT_EQ(r.getKeyOffset(), -100);
    EXPECT_EQ(r.getLoopFrom(), 0);
    EXPECT_EQ(r.getLoopCount(), 500);
    EXPECT_EQ(r.getComment(), "ab");

    r.setComment("");
    r.normalize();
    EXPECT_EQ(r.getComment(), "---");
    r.setComment("Ok - fine_1");
    r.normalize();
    EXPECT_EQ(r.getComment(), "Ok - fine_1");
}

TEST(ImageMetadataItemTest, TextsAndClassification) {
    CImageMetadataItem r(lineRate(3), 50);
    EXPECT_EQ(r.getImageVideoStdString(), "1080i/50");
    EXPECT_EQ(CImageMetadataItem(lineRate(0), 60).getImageVideoStdString(), " 525/60");
    EXPECT_EQ(CImageMetadataItem(lineRate(-1), 999).getImageVideoStdString(), "UnDef/999");
    r.setImageID(42);
    EXPECT_EQ(r.getImageIDString(), "0042");
    // Four digits is a minimum width: longer numbers are shown in full, not cut.
    r.setImageID(12345);
    EXPECT_EQ(r.getImageIDString(), "12345");

    // The still limit depends on the line rate. At rate 4 one frame is a still and two are a
    // movie; at the interlaced rate 3 two are still a still, and a movie starts at three.
    CImageMetadataItem p(lineRate(4), 60), i(lineRate(3), 60);
    p.setClipLength(1);
    EXPECT_TRUE(p.isStill());
    p.setClipLength(2);
    EXPECT_TRUE(p.isMovie());
    i.setClipLength(2);
    EXPECT_TRUE(i.isStill());
    i.setClipLength(3);
    EXPECT_TRUE(i.isMovie());

    CImageMetadataItem a(lineRate(3), 50), b(lineRate(3), 50);
    a.setComment("one");
    b.setComment("two");
    // Equality passes over the comment but takes in the loop count, as the next check shows.
    EXPECT_TRUE(a == b);
    b.setLoopCount(2);
    EXPECT_FALSE(a == b);
}

TEST(ImageMetadataItemTest, WireBodyAppendAndAssignment) {
    CImageMetadataItem r(lineRate(3), 50);
    r.setComment("0123456789");
    // The 34 bytes of a record with an empty comment plus ten characters. The room of 43 is one
    // byte short.
    EXPECT_EQ(r.getDataSize(), 44u);
    Bytes room(43, 0xAA);
    EXPECT_EQ(r.streamDataOut(room.data(), room.size()), 0u);
    EXPECT_EQ(room, Bytes(43, 0xAA));

    // A clone keeps the video standard and nothing else.
    std::unique_ptr<CListItem> filled0(filledImage());
    std::unique_ptr<CListItem> fresh(filled0->clone());
    auto& f0 = static_cast<CImageMetadataItem&>(*fresh);
    EXPECT_TRUE(f0 == CImageMetadataItem(lineRate(3), 50));
    // Needs its own check, because the comparison above ignores the comment.
    EXPECT_EQ(f0.getComment(), "");

    const unsigned long counted = r.getChangeCounter();
    r.append(nullptr);
    EXPECT_EQ(r.getChangeCounter(), counted);
    CImageMetadataItem more(lineRate(3), 50);
    more.setClipLength(30);
    r.setClipLength(20);
    r.append(&more);
    // Appending adds the other clip's length: 20 + 30.
    EXPECT_EQ(r.getClipLength(), 50);

    // Received values are sign-extended, then normalised; the list hears of it.
    CParamList list(kLIDImageList, 0, CCPLDeviceID(258));
    CImageMetadataItem in(lineRate(-1), 999);
    in.setListPtr(&list);
    std::unique_ptr<CListItem> filled(filledImage());
    Bytes body = bodyOf(*filled);
    // FF FF is read as -1, which is no usable line rate on the wire, so normalising turns it into
    // 2.
    body[6] = 0xFF;  // line rate 65535
    body[7] = 0xFF;
    const unsigned long listBefore = list.getChangeCounter();
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), body.size());
    EXPECT_EQ(in.getImageLineRate(), 2);
    // A whole received body is one notice to the list, not one for each field. Assignment from a
    // pointer further down behaves the same.
    EXPECT_EQ(list.getChangeCounter(), listBefore + 1);

    CImageMetadataItem copy(lineRate(0), 60);
    copy.setListPtr(&list);
    copy = &in;
    EXPECT_TRUE(copy == in);
    EXPECT_EQ(copy.getComment(), "Logo_2 final");
    EXPECT_EQ(list.getChangeCounter(), listBefore + 2);
}

TEST(ImageMetadataItemTest, XmlKeepsAnUndefinedLineRateAndMissingFields) {
    CImageMetadataItem r(lineRate(-1), 999);
    r.setComment("x");
    XmlFixture x;
    x.item << r;
    CImageMetadataItem back(lineRate(3), 50);
    x.item >> back;
    // The XML reader doesn't normalise, so -1 and 999 survive here, while the byte reader would
    // replace them.
    EXPECT_EQ(back.getImageLineRate(), -1);
    EXPECT_EQ(back.getImageFrameRate(), 999);
    EXPECT_EQ(back.getComment(), "x");
    EXPECT_EQ(back.getChangeCounter(), 18u);  // every field through its setter

    XmlFixture y;
    XMLNode only(y.doc);
    y.doc.addChildNode(y.item, only, "unrelated");
    CImageMetadataItem kept(lineRate(3), 50);
    kept.setComment("keep");
    kept.setMarkIn(4);
    y.item >> kept;
    // Missing elements leave the record's own values in place, including those given to the
    // constructor.
    EXPECT_EQ(kept.getComment(), "keep");
    EXPECT_EQ(kept.getMarkIn(), 4);
    EXPECT_EQ(kept.getImageLineRate(), 3);
}

TEST(EssenceJobTest, DefaultsAndNames) {
    CEssenceJob j;
    EXPECT_EQ(j.getState(), 200);
    EXPECT_STREQ(j.getStateString(), "OK");
    EXPECT_STREQ(j.getActivityString(), "Noop");
    EXPECT_STREQ(j.getFormatString(), "unknown");
    EXPECT_EQ(j.getProgress(), 0.0f);
    EXPECT_FALSE(j.active());
    j.setImageID(7);
    EXPECT_EQ(j.getImageIDString(), "0007");

    // The text is searched for known names, so "full720p" is found as 720p. The longer 1080 names
    // must win over the bare "1080", which stands for rate 3, and a text without a known name
    // gives -1.
    const struct {
        const char* text;
        int rate;
    } rates[] = {{"1080p", 4}, {"1080sF", 5}, {"1080", 3}, {"HD", -1}, {"full720p", 2}};
    for (const auto& c : rates) {
        j.setLineRate(std::string(c.text));
        EXPECT_EQ(j.getLineRate(), c.rate) << c.text;
    }
    j.setElements(std::string("videokey"));
    EXPECT_EQ(j.getElements(), 2);
    j.setElements(std::string("KA"));
    EXPECT_EQ(j.getElements(), 3);
}

TEST(EssenceJobTest, NormalisingBringsFieldsIntoRange) {
    // Setters store what they get; normalize() corrects it. The limits of param1 depend on the
    // activity: 0 becomes 1 for activity 5, 12000 becomes 0 for activity 2, and activity 9 falls
    // back to 0 and leaves 12000 alone. Progress is held between 0 and 100, while a clip length of
    // 10000 or -1 is reset to 0 instead of being moved to the nearest limit.
    const struct {
        int activity, param1, state;
        float progress;
        short clip;
        int wantActivity, wantParam1, wantState;
        float wantProgress;
        short wantClip;
    } cases[] = {
        {5, 0, 200, 120.5f, 10000, 5, 1, 200, 100.0f, 0},
        {2, 12000, 402, -3.0f, 50, 2, 0, 0, 0.0f, 50},
        {9, 12000, 503, 50.0f, -1, 0, 12000, 503, 50.0f, 0},
    };
    for (const auto& c : cases) {
        CEssenceJob j;
        j.setActivity(CEssenceJob::Activity(c.activity));
        j.setParam1(c.param1);
        j.setState(CEssenceJob::State(c.state));
        j.setProgress(c.progress);
        j.setClipLength(c.clip);
        j.normalize();
        EXPECT_EQ(j.getActivity(), c.wantActivity) << c.activity;
        EXPECT_EQ(j.getParam1(), c.wantParam1) << c.activity;
        EXPECT_EQ(j.getState(), c.wantState) << c.activity;
        EXPECT_EQ(j.getProgress(), c.wantProgress) << c.activity;
        EXPECT_EQ(j.getClipLength(), c.wantClip) << c.activity;
    }
    CEssenceJob s;
    s.setState(CEssenceJob::State(402));
    s.normalize();
    // State 402 was replaced by 0, and that has the name "unDef".
    EXPECT_STREQ(s.getStateString(), "unDef");
    s.setState(CEssenceJob::kStateTimeout);
    EXPECT_STREQ(s.getStateString(), "Timeout");
}

TEST(EssenceJobTest, WireBodyAndDescriptionRule) {
    CEssenceJob j;
    j.setDesc("abcde");
    j.setPath("01234567890123456789");
    j.setUser("user");
    // The 42 bytes of an empty job plus 5, 20 and 4 characters of text.
    EXPECT_EQ(j.getDataSize(), 71u);
    Bytes room(70, 0xAA);
    CaptureStdout();
    EXPECT_EQ(j.streamDataOut(room.data(), room.size()), 0u);
    EXPECT_EQ(GetCapturedStdout(), "CEssenceJob::streamDataOut: output buffer too small!\n");
    EXPECT_EQ(room, Bytes(70, 0xAA));

    // Sending never normalises; receiving does.
    CEssenceJob fresh;
    Bytes body = bodyOf(fresh);
    EXPECT_EQ(body, kDefaultJob);
    CEssenceJob in;
    // The count is the size after normalising: 42 bytes came in, but the empty description became
    // "---", which adds three.
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 45u);
    EXPECT_EQ(in.getDesc(), "---");
    CEssenceJob assigned;
    // Assignment from a pointer normalises as well, so the target ends up with dashes although the
    // source still has an empty description.
    assigned = &fresh;
    EXPECT_EQ(assigned.getDesc(), "---");

    // The spare fields travel along.
    Bytes withSpare =
        cat({Bytes(body.begin(), body.begin() + 35), {0, 0, 0, 9}, {0}, {0}, textBytes("spare")});
    CEssenceJob spare;
    ASSERT_EQ(spare.streamDataIn(withSpare.data(), withSpare.size()), 50u);
    Bytes out = bodyOf(spare);
    EXPECT_EQ(Bytes(out.end() - 6, out.end()), textBytes("spare"));
    CEssenceJob copy(spare);
    EXPECT_EQ(bodyOf(copy), out);
    // Back to 42 bytes: the spare text is gone, and the description is empty, not dashes.
    copy.clear();
    EXPECT_EQ(copy.getDataSize(), 42u);
}

// ---- pinned bytes and texts of the filled records

namespace {

// Each byte becomes two capital hex digits and a blank, including a blank after the last one,
// which the pinned strings therefore have as well. The buffer of four holds exactly these three
// characters and the zero.
std::string hexOf(const Bytes& b) {
    std::string s;
    char buf[4];
    for (unsigned char c : b) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    return s;
}

// Each row holds the family name, the body as hexOf() writes it and the XML from the item element
// to the end of the document. The XML is empty for rows without a writer. These strings catch a
// change made to writer and reader alike, which a round trip would let through.
const Pinned kPinned[] = {
    // clang-format off
    {"EMEMNames", "00 00 03 E8 00 4F 70 65 6E 65 72 00 74 77 6F 20 6B 65 79 73 00 ", "<listItem><regNum>1000</regNum><name>Opener</name><comment>two keys</comment><valid>false</valid></listItem></root>"},
    {"MacroNames", "02 01 46 61 64 65 00 46 44 00 74 6F 20 62 6C 61 63 6B 00 ", "<listItem><macroID>513</macroID><name>Fade</name><panelName>FD</panelName><comment>to black</comment></listItem></root>"},
    {"Sublevels", "00 D5 00 04 ", ""},
    {"DefinableSublevel", "00 A0 00 02 00 02 ", ""},
    {"KeyChain", "00 07 00 01 00 00 00 00 00 00 00 20 ", ""},
    {"BkdChain", "00 02 00 00 00 01 00 00 00 01 00 00 ", ""},
    {"RtrSrcAndExtDev", "01 00 03 00 04 53 52 43 31 00 ", "<listItem><deviceID>3</deviceID><deviceType>4</deviceType><routerSrcName>SRC1</routerSrcName></listItem></root>"},
    {"ExtDevEvent", "00 01 5F CD 43 6C 69 70 20 37 00 ", "<listItem><clipName>Clip 7</clipName><markInPoint>90061</markInPoint></listItem></root>"},
    {"MuViewerInput", "00 09 FF FE 01 2C 00 0C ", "<listItem><inputID>9</inputID><origin>65534</origin><aliasID>300</aliasID><auxbusID>12</auxbusID></listItem></root>"},
    {"ImageMetadata", "00 00 00 2A 00 03 00 03 00 32 00 02 01 01 01 00 64 00 0A 00 5A 00 32 FF EC 00 1E 00 05 00 5F FF FF 4C 6F 67 6F 5F 32 20 66 69 6E 61 6C 00 ", "<listItem><imageID>42</imageID><components>3</components><lineRate>3</lineRate><frameRate>50</frameRate><fenceSize>2</fenceSize><freezeMode>1</freezeMode><keyShaped>true</keyShaped><state>1</state><clipLength>100</clipLength><markIn>10</markIn><markOut>90</markOut><markThumb>50</markThumb><keyOffset>-20</keyOffset><audioOffset>30</audioOffset><loopFrom>5</loopFrom><loopTo>95</loopTo><loopCount>-1</loopCount><comment>Logo_2 final</comment></listItem></root>"},
    {"EssenceJob", "00 00 00 11 00 00 00 04 00 00 00 03 00 00 00 CA 00 00 00 04 00 00 00 32 00 00 00 03 00 FA 63 6F 70 79 20 34 20 74 6F 20 31 37 00 42 16 00 00 00 00 00 00 5C 5C 73 74 6F 72 65 5C 69 6D 61 67 65 73 5C 30 30 31 37 00 6F 70 31 00 00 ", ""},
    // clang-format on
};

}  // namespace

TEST(ListItemsBTest, FilledRecordsKeepTheirBytesAndElements) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> r(f.makeFilled());
        const std::string body = hexOf(bodyOf(*r));
        // The router source's element form is written but does not round-trip
        // (it leaves out the valid flag), so it is pinned here only.
        auto write = f.write;
        if (std::string(f.name) == "RtrSrcAndExtDev")
            write = xmlWrite<CListItemRtrSrcAndExtDev>;
        std::string xml;
        if (write) {
            XmlFixture x;
            write(x.item, *r);
            xml = x.doc.toString();
            // Drops what comes before the item, so the pinned text doesn't depend on how the
            // document begins.
            const size_t at = xml.find("<listItem");
            if (at != std::string::npos)
                xml = xml.substr(at);
        }
        checkPinned(kPinned, f.name, body, xml);
    }
}

// What an element read counts: into a default record, into one that already
// holds the values, and from a node without the elements.
TEST(ListItemsBTest, ElementReadsCountTheChangesTheirSettersWould) {
    // The text records count each text that really changes: two for names and comment, three for
    // macros. The event record counts nothing. The multiviewer alias setter and all 18 image
    // setters count even when the value stays the same or its element is missing.
    const struct {
        const char* name;
        unsigned long intoDefault, intoSame, fromNothing;
    } counts[] = {
        {"EMEMNames", 2, 0, 0},     {"MacroNames", 3, 0, 0},       {"ExtDevEvent", 0, 0, 0},
        {"MuViewerInput", 1, 1, 1}, {"ImageMetadata", 18, 18, 18},
    };
    const bool dump = dumpPinned();
    for (const Family& f : families()) {
        if (!f.read)
            continue;
        SCOPED_TRACE(f.name);
        std::unique_ptr<CListItem> src(f.makeFilled());
        XmlFixture x;
        f.write(x.item, *src);
        std::unique_ptr<CListItem> fresh(f.makeDefault());
        f.read(x.item, *fresh);
        std::unique_ptr<CListItem> same(f.makeFilled());
        // Filling the record has already counted changes, so the read is measured as a difference.
        const unsigned long sameBefore = same->getChangeCounter();
        f.read(x.item, *same);
        XmlFixture y;
        XMLNode other(y.doc);
        y.doc.addChildNode(y.item, other, "unrelated");
        std::unique_ptr<CListItem> none(f.makeDefault());
        f.read(y.item, *none);
        const unsigned long got[] = {fresh->getChangeCounter(),
                                     same->getChangeCounter() - sameBefore,
                                     none->getChangeCounter()};
        // In this mode the counts are printed in the form of the rows above and not checked, so
        // that they can be carried over after an intended change.
        if (dump) {
            std::fprintf(stderr, "COUNTS {\"%s\", %lu, %lu, %lu},\n", f.name, got[0], got[1],
                         got[2]);
            continue;
        }
        const auto* want = std::find_if(std::begin(counts), std::end(counts), [&](const auto& c) {
            return std::string(c.name) == f.name;
        });
        // A family that has a reader but no row in the counts stops the test here, before the end
        // pointer is used.
        ASSERT_NE(want, std::end(counts));
        EXPECT_EQ(got[0], want->intoDefault);
        EXPECT_EQ(got[1], want->intoSame);
        EXPECT_EQ(got[2], want->fromNothing);
    }
}

// A hand-edited file may hold a text as CDATA or after a nested element; the
// text records take that text, the image comment as well.
TEST(ListItemsBTest, TextElementsTakeTheirFirstTextPiece) {
    CXmlDoc doc;
    std::ostringstream messages;
    // The CDATA pieces hold characters that would otherwise be markup, and the comment has an
    // empty element before its text. The reader must step over that element and not take the
    // comment as empty.
    ASSERT_TRUE(
        doc.parseDocument("<root><listItem><name><![CDATA[a&b]]></name>"
                          "<comment><x/>after</comment>"
                          "<clipName><![CDATA[Take <3>]]></clipName></listItem></root>",
                          messages));
    XMLNode root(doc), item(doc);
    doc.getRootNode(root);
    ASSERT_TRUE(doc.getChildNode(item, root, "listItem"));

    CListItemEMEMNames names;
    // The same item serves three record types, as each reader picks the elements it knows by name
    // and passes over the others.
    item >> names;
    EXPECT_EQ(names.getName(), "a&b");
    EXPECT_EQ(names.getComment(), "after");
    CListItemExtDevEvent event;
    item >> event;
    EXPECT_EQ(event.getClipName(), "Take <3>");
    CImageMetadataItem image(lineRate(3), 50);
    item >> image;
    EXPECT_EQ(image.getComment(), "after");
}

}  // namespace list_items_b_test
