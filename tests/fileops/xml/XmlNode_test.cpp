#include "fileops/xml/XmlNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "runtime/ReportTestDisk.h"

namespace xml_node_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A document with a root "Test", and the root node.
struct Doc {
    // These are EXPECT checks because the fatal ASSERT macros return from the function, which a
    // constructor does not allow.
    Doc() {
        EXPECT_TRUE(doc.createDocument("Test", messages));
        EXPECT_TRUE(doc.getRootNode(root));
    }
    std::ostringstream messages;
    CXmlDoc doc;
    // Must stay declared after doc: it is built from doc, and members are destroyed in reverse
    // order, so the node goes before its document.
    XMLNode root{doc};
};

// Replaces whatever the caller's document held with the file's tree. The line breaks between
// elements in the file do not come back in the returned text. A failed open marks the test failed
// but still returns.
std::string readBack(CXmlDoc& doc, const std::string& path) {
    std::ostringstream messages;
    EXPECT_TRUE(doc.openDocument(path, messages)) << messages.str();
    return doc.toString();
}

TEST(XmlNodeTest, ParamElementsAreWrittenAndFoundByName) {
    Doc d;
    ParamXML a(d.root, "KeyerGain", "Float", "1.5");
    d.root << a;
    ParamXML b(d.root, "KeyerClipLo", "Int16", "-3");
    d.root << b;
    EXPECT_EQ(d.doc.toString(),
              "<Test><param name=\"KeyerGain\" datatype=\"Float\">1.5</param>"
              "<param name=\"KeyerClipLo\" datatype=\"Int16\">-3</param></Test>");

    // The look-up goes by the name attribute alone: the empty datatype given here still finds the
    // Int16 element.
    ParamXML find(d.root, "KeyerClipLo", "");
    d.root >> find;
    EXPECT_FALSE(find.mNode.isEmpty());
    EXPECT_EQ(find.mValue, "-3");
    ParamXML missing(d.root, "Nope", "");
    d.root >> missing;
    EXPECT_TRUE(missing.mNode.isEmpty());

    // an element without text counts as missing
    CXmlDoc other;
    ASSERT_TRUE(other.parseDocument("<R><param name=\"E\" datatype=\"x\"/></R>", d.messages));
    XMLNode r(other);
    ASSERT_TRUE(other.getRootNode(r));
    ParamXML noText(r, "E", "");
    r >> noText;
    EXPECT_TRUE(noText.mNode.isEmpty());

    XMLNode empty(d.doc);
    CaptureStdout();
    // The operator gives no result to test, so a record that finds no parent element reports
    // itself on standard output by its name.
    empty << a;
    EXPECT_EQ(GetCapturedStdout(), "error writing paramNode - KeyerGain\n");
}

TEST(XmlNodeTest, SimpleValuesRoundTripAndMissingOnesKeepTheirValue) {
    Doc d;
    const float tricky = 0.1f + 0.2f;
    SimpleXML<float> f(d.root, tricky, "F");
    SimpleXML<bool> t(d.root, true, "B");
    SimpleXML<short> s(d.root, -7, "S");
    // Lies above 2147483647 and below 4294967295, so it fits 32 unsigned bits but would be spoilt
    // on any path through a signed 32-bit number.
    SimpleXML<unsigned long> u(d.root, 4000000000ul, "U");
    d.root << f << t << s << u;

    SimpleXML<float> f2(d.root, 0.0f, "F");
    SimpleXML<bool> t2(d.root, false, "B");
    SimpleXML<short> s2(d.root, 0, "S");
    SimpleXML<unsigned long> u2(d.root, 0, "U");
    SimpleXML<int> missing(d.root, 42, "M");
    d.root >> f2 >> t2 >> s2 >> u2 >> missing;
    // Compares the bits, so a float that comes back merely close to the one written fails.
    EXPECT_EQ(memcmp(&f2.mValue, &tricky, sizeof tricky), 0);
    EXPECT_TRUE(t2.mValue);
    EXPECT_EQ(s2.mValue, -7);
    EXPECT_EQ(u2.mValue, 4000000000ul);
    EXPECT_EQ(missing.mValue, 42);
    EXPECT_EQ(xmlValueText(1.5f), "1.5");

    // a value that does not fit its type leaves the value alone
    CXmlDoc other;
    ASSERT_TRUE(other.parseDocument("<R><S>70000</S><T>yes</T></R>", d.messages));
    XMLNode r(other);
    ASSERT_TRUE(other.getRootNode(r));
    // 70000 is above 32767, the largest 16-bit short. Narrowing it would store 70000 - 65536 =
    // 4464, so finding 1 afterwards shows that the range is checked before the value is stored.
    SimpleXML<short> big(r, 1, "S");
    SimpleXML<bool> word(r, false, "T");
    r >> big >> word;
    EXPECT_EQ(big.mValue, 1);
    EXPECT_FALSE(word.mValue);

    // Strings differ from the numbers above: a missing element empties the value instead of
    // keeping "keep", and the record still counts as done.
    SimpleStringXML gone(r, "keep", "Nothing");
    r >> gone;
    EXPECT_EQ(gone.mValue, "");
    EXPECT_TRUE(gone.mDone);
}

// The shortest of six to nine significant digits that reads back the same
// bits; nine always do, and a NaN, which never compares equal, takes them.
TEST(XmlNodeTest, FloatTextsAreTheShortestThatReadBack) {
    // 1234567 takes seven digits, since six give 1.23457e+06, which is 1234570. 123456789 is held
    // as 123456792 and needs eight digits; its decimal exponent, 8, is not below that digit count,
    // so the exponent form is used. 16777216 also takes eight digits, but its exponent is 7 and it
    // stays plain.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {1234567.0f, "1234567"},
        {16777216.0f, "16777216"},
        {123456789.0f, "1.2345679e+08"},
        {0.0001f, "0.0001"},
        {1e-45f, "1.4013e-45"},
        {3.4028235e38f, "3.4028235e+38"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmlValueText(c.value), c.text);
    }
}

// Many tree pages and output pieces: the text is joined whole and in order,
// and a smaller document made on the pages the first gave back carries
// nothing of it.
TEST(XmlNodeTest, LargeDocumentsAreWrittenWholeAndLeaveNothingToTheNext) {
    // The larger count runs first, and its document is destroyed at the end of that pass, before
    // the smaller one is made. The count is part of each name, as in P6000.0 and P400.0, so text
    // left over from the first document would show in the second.
    for (const int count : {6000, 400}) {
        Doc d;
        std::string raw = "<Test>";
        std::string file =
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<Test>\n";
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(count) + "." + std::to_string(i);
            ParamXML p(d.root, "P" + n, "Float", n);
            d.root << p;
            const std::string element =
                "<param name=\"P" + n + "\" datatype=\"Float\">" + n + "</param>";
            raw += element;
            file += element + "\n";
        }
        // The same tree has two text forms: toString joins the elements without breaks or
        // declaration, while documentText adds the declaration and ends each line with a newline.
        EXPECT_EQ(d.doc.toString(), raw + "</Test>") << count;
        std::string text;
        ASSERT_TRUE(d.doc.documentText(text));
        EXPECT_EQ(text, file + "</Test>\n") << count;
    }
}

TEST(XmlNodeTest, AWrittenDocumentIsClosedSoASecondWriteHasNothing) {
    ReportTestDisk disk;
    Doc d;
    ASSERT_TRUE(d.doc.addChildNode(d.root, "Child"));
    std::ostringstream messages;
    EXPECT_TRUE(d.doc.writeDocument("C:\\V_FRAME\\boot1\\once.xml", messages));
    EXPECT_FALSE(d.doc.hasRoot());
    // the node that shared the root is empty now, not dangling
    EXPECT_TRUE(d.root.isEmpty());
    CaptureStdout();
    EXPECT_FALSE(d.doc.writeDocument("C:\\V_FRAME\\boot1\\once.xml", messages));
    EXPECT_EQ(GetCapturedStdout(), "Warning: root is NULL, nothing to write.\n");
    // Read after the refused second write, so it also shows that the refusal did not truncate or
    // replace the file.
    EXPECT_EQ(ReportTestDisk::read(disk.boot() / "once.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
              "<Test>\n<Child />\n</Test>\n");
}

TEST(XmlNodeTest, OpeningTakesTheFirstElementAsRootAndReportsFailures) {
    ReportTestDisk disk;
    ReportTestDisk::write(disk.boot() / "a.xml",
                          "<?xml version=\"1.0\"?>\n<!-- before -->\n<Top a=\"1\" b=\"2\"/>\n");
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.openDocument("C:\\V_FRAME\\boot1\\a.xml", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    EXPECT_EQ(root.getAttribute("b"), "2");
    EXPECT_EQ(doc.toString(), "<Top a=\"1\" b=\"2\"/>");

    std::ostringstream missing;
    // A failed open does not fall back to the tree loaded before: a.xml was open until here, and
    // afterwards the document has no root.
    EXPECT_FALSE(doc.openDocument("C:\\V_FRAME\\boot1\\none.xml", missing));
    EXPECT_FALSE(doc.hasRoot());
    EXPECT_EQ(missing.str(),
              "Could not load/parse file C:\\V_FRAME\\boot1\\none.xml . Error= File was not "
              "found\n");

    ReportTestDisk::write(disk.boot() / "bad.xml", "<Top><open></Top>");
    std::ostringstream bad;
    EXPECT_FALSE(doc.openDocument("C:\\V_FRAME\\boot1\\bad.xml", bad));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The parser's own wording after it is left open, apart from the closing newline.
    EXPECT_EQ(bad.str().rfind("Could not load/parse file C:\\V_FRAME\\boot1\\bad.xml . Error= ", 0),
              0u);
    EXPECT_EQ(bad.str().back(), '\n');

    // a path that would climb out of its drive is not opened
    std::ostringstream out;
    EXPECT_FALSE(doc.openDocument("C:\\..\\..\\etc\\passwd", out));
}

TEST(XmlNodeTest, EmptySectionsArePrunedBottomUpOtherElementsStay) {
    ReportTestDisk disk;
    Doc d;
    // Both Inner sections have no children and go first; that leaves Outer empty, so it goes too.
    // Checked from the top down, Outer would still have two children and would stay. Kept has
    // content. The List and the "notobj" section are empty but remain, because pruning takes only
    // sections whose nType is "obj".
    SectionHeaderXML outer(d.root, "Outer", "1");
    d.root << outer;
    SectionHeaderXML inner(outer.mNode, "Inner", "2");
    outer.mNode << inner;
    SectionHeaderXML innerToo(outer.mNode, "Inner", "3");
    outer.mNode << innerToo;
    SectionHeaderXML kept(d.root, "Kept", "4");
    d.root << kept;
    ParamXML p(kept.mNode, "P", "Int16", "5");
    kept.mNode << p;
    ListObjectXML list(kept.mNode, "L");
    kept.mNode << list;
    SectionHeaderXML other(d.root, "Other", "6", "notobj");
    d.root << other;
    ASSERT_TRUE(d.doc.addCommentNode(kept.mNode, " note "));

    std::ostringstream messages;
    ASSERT_TRUE(d.doc.writeDocument("C:\\V_FRAME\\boot1\\p.xml", messages));
    EXPECT_EQ(ReportTestDisk::read(disk.boot() / "p.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
              "<Test>\n"
              "<Kept ID=\"4\" nType=\"obj\">\n"
              "<param name=\"P\" datatype=\"Int16\">5</param>\n"
              "<List Name=\"L\" />\n"
              "<!-- note -->\n"
              "</Kept>\n"
              "<Other ID=\"6\" nType=\"notobj\" />\n"
              "</Test>\n");
    // the comment is not read back
    EXPECT_EQ(readBack(d.doc, "C:\\V_FRAME\\boot1\\p.xml"),
              "<Test><Kept ID=\"4\" nType=\"obj\"><param name=\"P\" datatype=\"Int16\">5</param>"
              "<List Name=\"L\"/></Kept><Other ID=\"6\" nType=\"notobj\"/></Test>");
}

TEST(XmlNodeTest, AFailedWriteKeepsTheDocumentForAnotherTry) {
    ReportTestDisk disk;
    Doc d;
    ASSERT_TRUE(d.doc.addChildNode(d.root, "Child"));
    std::ostringstream messages;
    EXPECT_FALSE(d.doc.writeDocument("C:\\no\\such\\dir\\f.xml", messages));
    EXPECT_EQ(messages.str(), "Could not save file C:\\no\\such\\dir\\f.xml\n");
    // Only a successful write closes the document, so the tree and the nodes that refer to it must
    // still be usable here.
    EXPECT_TRUE(d.doc.hasRoot());
    EXPECT_FALSE(d.root.isEmpty());
    // the base tier's root is the element, not the declaration left before it
    CBaseXmlDoc& base = d.doc;
    XMLNodeBase root(base);
    ASSERT_TRUE(base.getRootNode(root));
    XMLNodeBase child(base);
    // Finding Child proves that the root is the Test element, since a declaration has no children.
    // This form takes the parent first and the node to fill second.
    EXPECT_TRUE(base.getChildNode(root, child, "Child"));
    // the second try writes one declaration, not two
    EXPECT_TRUE(d.doc.writeDocument("C:\\V_FRAME\\boot1\\f.xml", messages));
    EXPECT_EQ(ReportTestDisk::read(disk.boot() / "f.xml"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
              "<Test>\n<Child />\n</Test>\n");
}

TEST(XmlNodeTest, QueriesGiveNodeListsInDocumentOrder) {
    Doc d;
    for (const char* tag : {"1", "2", "3"}) {
        SectionHeaderXML s(d.root, "S", tag);
        d.root << s;
    }
    ParamXML p(d.root, "P", "Int16", "0");
    d.root << p;
    XMLNodeList list(d.doc);
    EXPECT_EQ(list.count(), 0u);
    // The query is relative to the node it is called on. The attribute test passes the three
    // sections and leaves out the param element, which has no nType. Items count from 0, so item 2
    // is the third section and 3 is past the end.
    ASSERT_TRUE(d.root.getNodeList(list, "./child::*[@nType='obj']"));
    ASSERT_EQ(list.count(), 3u);
    XMLNode item(d.doc);
    ASSERT_TRUE(list.getItem(item, 2));
    EXPECT_EQ(item.getAttribute("ID"), "3");
    EXPECT_FALSE(list.getItem(item, 3));
    EXPECT_EQ(item.getAttribute("ID"), "3");  // left as it was

    // No match and a malformed query both return false, so a caller cannot tell them apart by the
    // result; the malformed one also prints an error. In neither case should the caller take the
    // list's old items for an answer.
    EXPECT_FALSE(d.root.getNodeList(list, "./child::Nothing"));
    EXPECT_EQ(list.count(), 3u);  // an empty result leaves the list
    EXPECT_TRUE(d.root.getNodeList(list, "//param"));
    EXPECT_EQ(list.count(), 1u);
    CaptureStdout();
    EXPECT_FALSE(d.root.getNodeList(list, "!!bad(("));
    EXPECT_NE(GetCapturedStdout().find("ERROR: XML query"), std::string::npos);
    XMLNode empty(d.doc);
    EXPECT_FALSE(empty.getNodeList(list, "."));
}

TEST(XmlNodeTest, AttributeAndValueEdits) {
    Doc d;
    XMLNode child(d.doc);
    ASSERT_TRUE(d.doc.addChildNode(d.root, child, "C"));
    // replaceAttribute changes only an attribute that exists, whereas setAttribute creates it. The
    // two-argument getAttribute returns whether it was found, which the one-argument form, giving
    // "" for a missing attribute, cannot show.
    EXPECT_FALSE(d.doc.replaceAttribute(child, "a", "1"));
    std::string value;
    EXPECT_FALSE(child.getAttribute("a", value));
    EXPECT_TRUE(child.setAttribute("a", "1"));
    EXPECT_TRUE(d.doc.replaceAttribute(child, "a", "2"));
    EXPECT_TRUE(child.getAttribute("a", value));
    EXPECT_EQ(value, "2");
    EXPECT_TRUE(d.doc.hasAttribute(child, "a", "2"));
    // "22" begins with the stored "2", so a comparison of only the leading characters would
    // wrongly succeed.
    EXPECT_FALSE(d.doc.hasAttribute(child, "a", "22"));

    EXPECT_TRUE(d.doc.setNodeValue(child, "first"));   // appended
    EXPECT_TRUE(d.doc.setNodeValue(child, "second"));  // replaced
    EXPECT_EQ(d.doc.getNodeValue(child), "second");
    EXPECT_TRUE(d.doc.replaceNodeName(child, "D"));
    EXPECT_EQ(d.doc.toString(), "<Test><D a=\"2\">second</D></Test>");

    EXPECT_TRUE(d.doc.setChildNodeValue(d.root, "V", "x"));
    EXPECT_EQ(d.doc.getChildNodeValue(d.root, "V"), "x");
    EXPECT_EQ(d.doc.getChildNodeValue(d.root, "W"), "");
    EXPECT_TRUE(d.root.hasChildren("V"));
    EXPECT_FALSE(d.root.hasChildren("W"));

    // the first child matching both attributes, not only the first
    CXmlDoc two;
    ASSERT_TRUE(two.parseDocument(
        "<R><E a=\"1\" b=\"1\"/><E a=\"2\" b=\"2\"/><E a=\"1\" b=\"2\" c=\"y\"/></R>", d.messages));
    XMLNode r(two);
    ASSERT_TRUE(two.getRootNode(r));
    XMLNode e(two);
    // The first E has a="1" but b="1", and the second has b="2" but a="2"; only the third has
    // both, and its c attribute identifies it.
    ASSERT_TRUE(two.getChildNode(e, r, "E", "a", "1", "b", "2"));
    EXPECT_EQ(e.getAttribute("c"), "y");
    EXPECT_FALSE(two.getChildNode(e, r, "E", "a", "3", "b", "2"));

    // copies come from any document; removal empties the removed node
    ASSERT_TRUE(d.doc.copyNode(d.root, e));
    XMLNode copy(d.doc);
    // Here the node to fill comes first and the parent second, the reverse of the CBaseXmlDoc call
    // used after the failed write. Both are nodes, so swapped arguments are easy to miss.
    ASSERT_TRUE(d.doc.getChildNode(copy, d.root, "E"));
    EXPECT_TRUE(d.doc.removeNode(copy));
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_FALSE(d.root.hasChildren("E"));

    XMLNode empty(d.doc);
    EXPECT_FALSE(empty.setAttribute("a", "1"));
    EXPECT_EQ(empty.getAttribute("a"), "");
    EXPECT_FALSE(d.doc.setNodeValue(empty, "x"));
    EXPECT_FALSE(d.doc.getChildNode(copy, empty, "E"));
    EXPECT_FALSE(d.doc.removeNode(empty));
}

// Among many children a look-up by attribute goes through an index of the
// parent; it finds what the walk from the first child finds, whatever was
// appended, removed or renamed since the last look-up.
TEST(XmlNodeTest, LookUpsAmongManyChildrenFindTheFirstMatchAcrossEdits) {
    Doc d;
    auto add = [&](const std::string& id, const std::string& tag) {
        XMLNode c(d.doc);
        ASSERT_TRUE(d.doc.addChildNode(d.root, c, "Item"));
        // The attributes are set after the child has joined the parent, so an index has to notice
        // attribute changes as well as new children. A failed ASSERT in this lambda leaves only
        // the lambda, not the test.
        ASSERT_TRUE(d.doc.addAttribute(c, "ID", id));
        ASSERT_TRUE(d.doc.addAttribute(c, "tag", tag));
    };
    for (int i = 0; i < 40; ++i)
        add(std::to_string(i), "first");
    add("30", "second");  // a later duplicate
    auto tagOf = [&](const std::string& id) {
        XMLNode found(d.doc);
        return d.doc.getChildNode(found, d.root, "Item", "ID", id) ? found.getAttribute("tag")
                                                                   : std::string("none");
    };
    EXPECT_EQ(tagOf("3"), "first");  // among the first few: walked
    EXPECT_EQ(tagOf("30"), "first");
    EXPECT_EQ(tagOf("39"), "first");
    EXPECT_EQ(tagOf("40"), "none");
    // The look-up just before found no "40". An index that went on answering from that earlier
    // state would miss the new child.
    add("40", "appended");
    EXPECT_EQ(tagOf("40"), "appended");
    // The first "30" removed: the duplicate is the first now.
    XMLNode first(d.doc);
    ASSERT_TRUE(d.doc.getChildNode(first, d.root, "Item", "ID", "30"));
    ASSERT_TRUE(d.doc.removeNode(first));
    EXPECT_EQ(tagOf("30"), "second");
    // An item renumbered, another given the key it lacked.
    XMLNode item(d.doc);
    ASSERT_TRUE(d.doc.getChildNode(item, d.root, "Item", "ID", "20"));
    ASSERT_TRUE(d.doc.replaceAttribute(item, "ID", "99"));
    EXPECT_EQ(tagOf("20"), "none");
    EXPECT_EQ(tagOf("99"), "first");
    ASSERT_TRUE(d.doc.getChildNode(item, d.root, "Item", "ID", "21"));
    // The "20" key was freed when its first holder became "99", and now passes to the item that
    // was "21". This edit goes through the node, the previous one through the document, and
    // look-ups must follow both.
    ASSERT_TRUE(item.setAttribute("ID", "20"));
    EXPECT_EQ(tagOf("20"), "first");
    EXPECT_EQ(tagOf("21"), "none");
    // Another element name under the same parent is looked up apart.
    XMLNode other(d.doc);
    ASSERT_TRUE(d.doc.addChildNode(d.root, other, "Other"));
    ASSERT_TRUE(d.doc.addAttribute(other, "ID", "5"));
    // Item and Other now both have a child with ID 5. An index keyed by the ID alone could hand
    // one out for the other; the Other element has no tag, so tagOf would then not give "first".
    ASSERT_TRUE(d.doc.getChildNode(item, d.root, "Other", "ID", "5"));
    EXPECT_EQ(tagOf("5"), "first");
}

TEST(XmlNodeTest, ChildLeadingTextIsTheFirstMatchsLeadingTextOnly) {
    std::ostringstream messages;
    CXmlDoc doc;
    ASSERT_TRUE(doc.parseDocument("<R><p n=\"a\">1</p><p n=\"a\">2</p><p n=\"b\"/>"
                                  "<p n=\"d\"><e/>4</p><q n=\"e\">5</q></R>",
                                  messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    struct Case {
        const char* value;
        bool found;
        const char* text;
    };
    const Case cases[] = {
        {"a", true, "1"},  // the first of two
        {"b", true, ""},   // no text at all
        {"d", true, ""},   // text, but not first
        {"e", false, ""},  // another element name
        {"z", false, ""},
    };
    for (const Case& c : cases) {
        // The old text must be replaced even when nothing is found. "b" and "z" both end with
        // empty text, so only the returned flag tells an element without text from a missing one.
        std::string text = "stale";
        EXPECT_EQ(doc.getChildLeadingText(root, "p", "n", c.value, text), c.found) << c.value;
        EXPECT_EQ(text, c.text) << c.value;
    }
    XMLNode empty(doc);
    std::string text = "stale";
    EXPECT_FALSE(doc.getChildLeadingText(empty, "p", "n", "a", text));
    EXPECT_EQ(text, "");
}

TEST(XmlNodeTest, ANodeSharingTheRootNeverFreesIt) {
    ReportTestDisk disk;
    Doc d;
    XMLNode child(d.doc);
    ASSERT_TRUE(d.doc.addChildNode(d.root, child, "C"));
    {
        XMLNode shared(d.doc);
        ASSERT_TRUE(d.doc.getRootNode(shared));
        // Asking again with a node that already holds the root must not release the root as the
        // node's former content.
        ASSERT_TRUE(d.doc.getRootNode(shared));  // already holds it
        EXPECT_TRUE(d.doc.isRoot(shared.getHandle()));
        shared.clearNode();
        EXPECT_TRUE(d.doc.hasRoot());
        ASSERT_TRUE(d.doc.getRootNode(shared));
        XMLNode copy(shared);  // a copy has a handle of its own
        EXPECT_FALSE(d.doc.isRoot(copy.getHandle()));
        // The same node is both parent and result, so the parent has to be read before the result
        // overwrites it. Letting go of the root here must not free it either.
        d.doc.getChildNode(shared, shared, "C");  // reassigned to the child
        EXPECT_FALSE(shared.isEmpty());
    }
    EXPECT_TRUE(d.doc.hasRoot());
    std::ostringstream messages;
    EXPECT_TRUE(d.doc.writeDocument("C:\\V_FRAME\\boot1\\r.xml", messages));
    // nodes of the discarded tree read as empty
    EXPECT_TRUE(child.isEmpty());
    EXPECT_FALSE(child.setAttribute("a", "1"));
}

TEST(XmlNodeTest, PrintIndentsOneTabPerLevel) {
    Doc d;
    SectionHeaderXML s(d.root, "S", "1");
    d.root << s;
    ParamXML p(s.mNode, "P", "Int16", "5");
    s.mNode << p;
    std::ostringstream out;
    // An element that holds only text stays on one line, and child elements stand one tab deeper
    // than their parent. The text written to files has line breaks but no tabs.
    d.root.print(out);
    EXPECT_EQ(out.str(),
              "<Test>\n\t<S ID=\"1\" nType=\"obj\">\n"
              "\t\t<param name=\"P\" datatype=\"Int16\">5</param>\n\t</S>\n</Test>\n");
    std::ostringstream none;
    XMLNode(d.doc).print(none);
    EXPECT_EQ(none.str(), "");
}

// Names with bytes above 0x7F are held as ISO-8859-1, the encoding the
// files declare, and come back the same however often they are saved.
TEST(XmlNodeTest, Latin1TextSurvivesRepeatedSaveAndLoad) {
    ReportTestDisk disk;
    // \xe9 alone is not valid UTF-8 here, while \xc3\xa9 would be a single letter in UTF-8 but
    // must stay two characters. The last part holds the markup characters, which have to be
    // escaped in the file and restored on loading.
    const std::string name = "Cam\xe9ra \xc3\xa9\xff\x80 <&>";
    const std::string path = "C:\\V_FRAME\\boot1\\names.xml";
    CXmlDoc doc;
    std::ostringstream messages;
    {
        ASSERT_TRUE(doc.createDocument("Names", messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        SimpleStringXML rec(root, name.c_str(), "Alias");
        root << rec;
        ASSERT_TRUE(root.setAttribute("n\xe9", name));
        ASSERT_TRUE(doc.writeDocument(path, messages)) << messages.str();
    }
    const std::string firstFile = ReportTestDisk::read(disk.boot() / "names.xml");
    EXPECT_NE(firstFile.find("Cam\xe9ra \xc3\xa9\xff\x80 &lt;&amp;&gt;"), std::string::npos);
    for (int cycle = 0; cycle < 5; ++cycle) {
        // The previous write closed the document, so each cycle must open it again. A conversion
        // applied once too often would change the name at every save, which the comparison with
        // the first file's bytes would catch.
        ASSERT_TRUE(doc.openDocument(path, messages)) << messages.str();
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        SimpleStringXML rec(root, "", "Alias");
        root >> rec;
        EXPECT_EQ(rec.mValue, name) << "cycle " << cycle;
        EXPECT_EQ(root.getAttribute("n\xe9"), name) << "cycle " << cycle;
        ASSERT_TRUE(doc.writeDocument(path, messages)) << messages.str();
        EXPECT_EQ(ReportTestDisk::read(disk.boot() / "names.xml"), firstFile) << "cycle " << cycle;
    }
}

TEST(XmlNodeTest, FilesInOtherEncodingsAreReadIntoLatin1) {
    ReportTestDisk disk;
    struct Case {
        const char* what;
        // A std::string rather than a plain pointer, because the UTF-16 case contains zero bytes.
        // Its length is given explicitly: 2 bytes of byte-order mark and 8 characters of 2 bytes
        // make 18.
        std::string bytes;
        std::string expected;
    };
    // In UTF-8, \xc3\xa9 is one letter and becomes the single byte \xe9, while \xe2\x82\xac is the
    // euro sign, which ISO-8859-1 lacks, and becomes "?". With latin1 declared or no declaration
    // at all, the same two bytes stay as they are. In the last case \xe9 would need continuation
    // bytes and "z" is none, so the text is kept unconverted.
    const Case cases[] = {
        {"utf-8 declared",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>Caf\xc3\xa9 \xe2\x82\xac</R>", "Caf\xe9 ?"},
        {"no encoding named: utf-8", "<?xml version=\"1.0\"?><R>\xc3\xa9</R>", "\xe9"},
        {"utf-8 byte-order mark", "\xef\xbb\xbf<R>\xc3\xa9</R>", "\xe9"},
        {"latin1 declared", "<?xml version='1.0' encoding='latin1'?><R>\xc3\xa9</R>", "\xc3\xa9"},
        {"no declaration: the frame's own bytes", "<R>\xc3\xa9\xe9</R>", "\xc3\xa9\xe9"},
        {"utf-16 little-endian", std::string("\xff\xfe<\0R\0>\0\xe9\0<\0/\0R\0>\0", 18), "\xe9"},
        {"invalid utf-8 kept", "<?xml version=\"1.0\" encoding=\"utf-8\"?><R>a\xe9z</R>", "a\xe9z"},
    };
    for (const Case& c : cases) {
        ReportTestDisk::write(disk.boot() / "enc.xml", c.bytes);
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.openDocument("C:\\V_FRAME\\boot1\\enc.xml", messages))
            << c.what << ": " << messages.str();
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        EXPECT_EQ(doc.getNodeValue(root), c.expected) << c.what;
    }
}

}  // namespace

TEST(PlainValueRecords, WriteAlwaysAndKeepTheValueWhenMissingOrUnreadable) {
    Doc d;
    // With one name the element is a param and the name goes into its attribute; with two, as for
    // Level, the first names the element and the second fills the attribute. The list item instead
    // carries its number as ID.
    ParamBasicXML<float> half(d.root, "Half", 0.5f);
    ParamBasicXML<short> level(d.root, "Level", "Lvl", short(-3));
    ParamBasicXML<bool> on(d.root, "On", false);
    ParamBasicXMLString name(d.root, "Name", "cam \"1\"");
    SimpleListItemXML<unsigned short> item(d.root, "Src", 4, 17);
    d.root << half << level << on << name << item;
    const std::string text = d.doc.toString();
    EXPECT_NE(text.find("<param name=\"Half\" datatype=\"dAdt\">0.5</param>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<Level name=\"Lvl\" datatype=\"dAdt\">-3</Level>"), std::string::npos);
    EXPECT_NE(text.find("<param name=\"On\" datatype=\"dAdt\">false</param>"), std::string::npos);
    EXPECT_NE(text.find("<Src ID=\"4\">17</Src>"), std::string::npos) << text;

    CXmlDoc back;
    std::ostringstream messages;
    ASSERT_TRUE(back.parseDocument(text, messages));
    XMLNode root(back);
    ASSERT_TRUE(back.getRootNode(root));
    // The starting values differ from those written, so a match below shows that the value was
    // really read.
    ParamBasicXML<float> half2(root, "Half", 0.0f);
    ParamBasicXML<short> level2(root, "Level", "Lvl", short(0));
    ParamBasicXML<bool> missing(root, "Absent", true);
    ParamBasicXMLString name2(root, "Name", "");
    SimpleListItemXML<unsigned short> item2(root, "Src", 4, 0);
    // The only Src element has ID 4, so asking for 5 finds nothing and 9 remains.
    SimpleListItemXML<unsigned short> other(root, "Src", 5, 9);
    root >> half2 >> level2 >> missing >> name2 >> item2 >> other;
    EXPECT_FLOAT_EQ(half2.mValue, 0.5f);
    EXPECT_EQ(level2.mValue, -3);
    EXPECT_TRUE(missing.mValue);
    EXPECT_EQ(name2.mParam.mValue, "cam \"1\"");
    EXPECT_EQ(item2.mValue, 17);
    EXPECT_EQ(other.mValue, 9);

    ASSERT_TRUE(back.parseDocument(
        "<Test><param name=\"N\" datatype=\"dAdt\">letters</param></Test>", messages));
    // Parsing replaced the tree that root referred to, so the node must be fetched again before it
    // is used.
    ASSERT_TRUE(back.getRootNode(root));
    ParamBasicXML<short> bad(root, "N", short(12));
    root >> bad;
    EXPECT_EQ(bad.mValue, 12);

    // Under an empty parent nothing is written and the record says so.
    XMLNode empty(d.doc);
    ParamBasicXML<float> lost(empty, "Lost", 1.0f);
    CaptureStdout();
    empty << lost;
    EXPECT_EQ(GetCapturedStdout(), "error writing ParamBasicXML - param tag name: Lost\n");
}

}  // namespace xml_node_test
