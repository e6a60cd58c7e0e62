#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "api/XmlRoundTripRig.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

namespace cpi_set_data_xml_test {

namespace {

const char* const kValueTags[] = {"BoolVal",   "Int16Val", "UInt16Val", "Int32Val",
                                  "UInt32Val", "Int64Val", "FloatVal",  "StringVal"};

uint32_t floatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct Case {
    const char* name;
    std::function<void(CPISetData&)> set;
    const char* element;  // the one value element saved, or null
    eCPLDataType loadedType;
    std::function<bool(const CPISetData&)> check;
};

}  // namespace

TEST(CPISetDataXMLTest, ValueTypesRoundTrip) {
    const Case cases[] = {
        {"Int16", [](CPISetData& m) { m.setVal(static_cast<short>(-2)); }, "Int16Val", kCplInt16,
         [](const CPISetData& m) { return m.getVal(short()) == -2; }},
        {"UInt16", [](CPISetData& m) { m.setVal(static_cast<unsigned short>(65535)); }, "UInt16Val",
         kCplUInt16, [](const CPISetData& m) { return m.getVal((unsigned short)0) == 65535; }},
        {"Int32", [](CPISetData& m) { m.setVal(-2147483647L - 1); }, "Int32Val", kCplInt32,
         [](const CPISetData& m) { return m.getVal(0L) == -2147483647L - 1; }},
        {"UInt32", [](CPISetData& m) { m.setVal(0xFFFFFFFEul); }, "UInt32Val", kCplUInt32,
         [](const CPISetData& m) { return m.getVal(0ul) == 0xFFFFFFFEul; }},
        {"Int64", [](CPISetData& m) { m.setVal(-1234567890123LL); }, "Int64Val", kCplInt64,
         [](const CPISetData& m) { return m.getVal(0LL) == -1234567890123LL; }},
        {"Bool", [](CPISetData& m) { m.setVal(true); }, "BoolVal", kCplBool,
         [](const CPISetData& m) { return m.getVal(false); }},
        {"Float", [](CPISetData& m) { m.setVal(1.0f / 3.0f); }, "FloatVal", kCplFloat,
         [](const CPISetData& m) { return floatBits(m.getVal(0.0f)) == floatBits(1.0f / 3.0f); }},
        {"String", [](CPISetData& m) { m.setVal("A <b> & c"); }, "StringVal", kCplString,
         [](const CPISetData& m) { return m.getVal(std::string()) == "A <b> & c"; }},
        {"State",
         [](CPISetData& m) {
             m.setVal(static_cast<unsigned short>(4));
             m.setValueType(kCplState);
         },
         "UInt16Val", kCplUInt16,
         [](const CPISetData& m) { return m.getVal((unsigned short)0) == 4; }},
        {"BitMask",
         [](CPISetData& m) {
             m.setVal(0x80000001ul);
             m.setValueType(kCplBitMask);
         },
         "UInt32Val", kCplUInt32,
         [](const CPISetData& m) { return m.getVal(0ul) == 0x80000001ul; }},
        {"Degree",
         [](CPISetData& m) {
             m.setVal(90.5f);
             m.setValueType(kCplDegree);
         },
         "FloatVal", kCplFloat, [](const CPISetData& m) { return m.getVal(0.0f) == 90.5f; }},
        {"SPercent",
         [](CPISetData& m) {
             m.setVal(-0.1f);
             m.setValueType(kCplSPercent);
         },
         "FloatVal", kCplFloat,
         [](const CPISetData& m) { return floatBits(m.getVal(0.0f)) == floatBits(-0.1f); }},
        {"Double", [](CPISetData& m) { m.setVal(2.5); }, nullptr, kCplDouble,
         [](const CPISetData& m) { return m.getVal(0.0) == 0.0; }},
        {"ByteArray",
         [](CPISetData& m) {
             const unsigned char b[] = {1, 2, 3};
             m.setVal(b, 3);
         },
         nullptr, kCplByteArray,
         [](const CPISetData& m) {
             int n = -1;
             return m.getVal(static_cast<unsigned char*>(nullptr), n) == nullptr && n == 0 &&
                    const_cast<CPISetData&>(m).getDataSize() == CPISetData::kFixedBodySize;
         }},
        {"Undefined", [](CPISetData&) {}, nullptr, kCplUndefined,
         [](const CPISetData& m) { return !m.valueOK(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPISetDataXML saved(static_cast<PIDType>(100), 258, kCpl2Relative, true, "cmd");
        c.set(saved);
        XmlRoundTrip rt;
        saved.doSave(rt.saveNode());
        const std::string text = rt.text();
        for (const char* tag : kValueTags) {
            const bool expected = c.element != nullptr && std::strcmp(tag, c.element) == 0;
            EXPECT_EQ(text.find(std::string("\"") + tag + "\"") != std::string::npos, expected)
                << tag << " in " << text;
        }
        // Loaded into an object holding another value: nothing of it survives.
        CPISetDataXML loaded("other");
        const unsigned char junk[] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        loaded.setVal(junk, 10);
        loaded.doLoad(rt.loadNode());
        EXPECT_EQ(loaded.getValueType(), c.loadedType);
        EXPECT_TRUE(c.check(loaded)) << text;
        EXPECT_EQ(loaded.getPID(), 100);
        EXPECT_EQ(loaded.getDevice(), 258u);
        EXPECT_EQ(loaded.getSetCmdType(), kCpl2Relative);
        EXPECT_TRUE(loaded.usesDataType());
        EXPECT_EQ(loaded.getTag(), "other");
    }
}

TEST(CPISetDataXMLTest, FieldsAtAndAwayFromTheirDefaults) {
    // An object loaded from an empty element holds the defaults.
    CPISetDataXML blank("b");
    XmlRoundTrip empty;
    CPISetDataXML fresh("f");
    fresh.doSave(empty.saveNode());
    blank.setPID(5);
    blank.setVal(7L);
    blank.doLoad(empty.loadNode());
    EXPECT_EQ(blank.getPID(), 0);
    EXPECT_EQ(blank.getDevice(), 0xFFFFFFFFul);
    EXPECT_EQ(blank.getSetCmdType(), kCpl2Absolute);
    EXPECT_TRUE(blank.usesDataType());
    EXPECT_FALSE(blank.valueOK());

    // The older form and the extreme PID and DID come back; the wire body is the same.
    CPISetDataXML msg(static_cast<PIDType>(0xFFFF), 0, kCpl2TMGDefault, false, "m");
    msg.setVal(static_cast<short>(-2));
    XmlRoundTrip rt;
    msg.doSave(rt.saveNode());
    CPISetDataXML back("m");
    back.doLoad(rt.loadNode());
    ASSERT_EQ(back.getDataSize(), msg.getDataSize());
    std::string a(msg.getDataSize(), '\0');
    std::string b(back.getDataSize(), '\0');
    msg.streamDataOut(reinterpret_cast<unsigned char*>(a.data()), a.size());
    back.streamDataOut(reinterpret_cast<unsigned char*>(b.data()), b.size());
    EXPECT_EQ(a, b) << rt.text();
    EXPECT_FALSE(back.usesDataType());
    EXPECT_EQ(back.getSetCmdType(), kCpl2TMGDefault);
}

TEST(CPISetDataXMLTest, PendingNegationIsSavedOnce) {
    CPISetDataXML msg("n");
    msg.setVal(2.5f);
    msg.setNegateFloat();
    XmlRoundTrip rt;
    msg.doSave(rt.saveNode());
    EXPECT_NE(rt.text().find("\"NegateTheFloat \""), std::string::npos) << rt.text();
    CPISetDataXML back("n");
    back.doLoad(rt.loadNode());
    EXPECT_EQ(back.getVal(0.0f), -2.5f);
    EXPECT_EQ(back.getVal(0.0f), -2.5f);
    // Saving did not apply it to the original either.
    EXPECT_EQ(msg.getVal(0.0f), -2.5f);
}

TEST(CPISetDataXMLTest, StateWrittenByHandLoadsAsUInt16) {
    CXmlDoc doc;
    std::ostringstream msgs;
    ASSERT_TRUE(
        doc.parseDocument("<SetData>\n"
                          "<param name=\"PID\" datatype=\"adtParam\">42</param>\n"
                          "<param name=\"ValueType\" datatype=\"adtParam\">18</param>\n"
                          "<param name=\"UInt16Val\" datatype=\"adtParam\">7</param>\n"
                          "<param name=\"Int16Val\" datatype=\"adtParam\">-3</param>\n"
                          "</SetData>\n",
                          msgs))
        << msgs.str();
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    CPISetDataXML msg("s");
    msg.doLoad(root);
    EXPECT_EQ(msg.getPID(), 42);
    EXPECT_EQ(msg.getValueType(), kCplUInt16);
    EXPECT_EQ(msg.getVal((unsigned short)0), 7);
    EXPECT_EQ(msg.getValueSize(), 2u);
}

}  // namespace cpi_set_data_xml_test
