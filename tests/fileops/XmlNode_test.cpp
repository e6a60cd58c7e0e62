/*
 * Writes values into an XML document and reads them back through small record objects that pair a
 * parent node with a name and a value. Inserting a record into a node adds a child element, and
 * extracting one looks the child up by name and fills the record. The tests concentrate on lookups
 * that miss and on text that does not fit, where the kinds of record differ in what they leave
 * behind.
 */
#include "fileops/XmlNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

TEST(XmlNodeTest, ParamElementsAreWrittenAndFoundByName) {
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Test", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    ParamXML a(root, "KeyerGain", "Float", "1.5");
    root << a;
    ParamXML b(root, "KeyerClipLo", "Int16", "-3");
    root << b;
    EXPECT_EQ(doc.toString(),
              "<Test><param name=\"KeyerGain\" datatype=\"Float\">1.5</param>"
              "<param name=\"KeyerClipLo\" datatype=\"Int16\">-3</param></Test>");

    // The name given here is the search key, and the value is filled in by the extraction. The
    // record's node stays empty when no element has that name.
    ParamXML find(root, "KeyerClipLo", "");
    root >> find;
    EXPECT_FALSE(find.mNode.isEmpty());
    EXPECT_EQ(find.mValue, "-3");
    ParamXML missing(root, "Nope", "");
    root >> missing;
    EXPECT_TRUE(missing.mNode.isEmpty());

    XMLNode empty(doc);
    // Captures standard output, as a complaint would appear there and in no return value.
    testing::internal::CaptureStdout();
    empty << a;  // an empty node takes nothing, silently
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(XmlNodeTest, SimpleValuesRoundTripAndMissingOnesKeepTheirValue) {
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Test", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    // This sum has no short exact decimal form. The bytes are compared below, so the written text
    // must carry enough digits to restore the very same float.
    const float tricky = 0.1f + 0.2f;
    SimpleXML<float> f(root, tricky, "F");
    SimpleXML<bool> t(root, true, "B");
    SimpleXML<short> s(root, -7, "S");
    // Above 2147483647, so a detour through a signed 32-bit number would spoil it.
    SimpleXML<unsigned long> u(root, 4000000000ul, "U");
    root << f << t << s << u;

    SimpleXML<float> f2(root, 0.0f, "F");
    SimpleXML<bool> t2(root, false, "B");
    SimpleXML<short> s2(root, 0, "S");
    SimpleXML<unsigned long> u2(root, 0, "U");
    SimpleXML<int> missing(root, 42, "M");
    root >> f2 >> t2 >> s2 >> u2 >> missing;
    EXPECT_EQ(memcmp(&f2.mValue, &tricky, sizeof tricky), 0);
    EXPECT_TRUE(t2.mValue);
    EXPECT_EQ(s2.mValue, -7);
    EXPECT_EQ(u2.mValue, 4000000000ul);
    EXPECT_EQ(missing.mValue, 42);
    EXPECT_EQ(xmlValueText(1.5f), "1.5");

    // a value that does not fit its type leaves the value alone
    CXmlDoc other;
    // 70000 is beyond the 32767 a 16-bit short can hold, and "yes" is not taken as a bool.
    ASSERT_TRUE(other.parseDocument("<R><S>70000</S><T>yes</T></R>", messages));
    XMLNode r(other);
    ASSERT_TRUE(other.getRootNode(r));
    SimpleXML<short> big(r, 1, "S");
    SimpleXML<bool> word(r, false, "T");
    r >> big >> word;
    EXPECT_EQ(big.mValue, 1);
    EXPECT_FALSE(word.mValue);

    // A missing string behaves differently from a missing number: the old text is replaced by an
    // empty one, and mDone is still set.
    SimpleStringXML gone(r, "keep", "Nothing");
    r >> gone;
    EXPECT_EQ(gone.mValue, "");
    EXPECT_TRUE(gone.mDone);
}
