/*
 * Checks how parameters and CAdt values are written to XML and read back. A test saves with <<
 * into the rig's save node and reads with >> from its load node, usually into a second object
 * built with the same name and default. Values at their default are left out of the document, and
 * a missing or unreadable element restores the default. Targets are therefore often set to some
 * other value first, so that a load that did nothing would show.
 */
#include "api/cpi/ParamXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "api/cpi/ParamTypes.h"
#include "api/XmlRoundTripRig.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"

namespace param_xml_test {

namespace {

constexpr unsigned short kPid = kPIDKeyerOpacity;

// Compares the bytes because == treats -0.0f and 0.0f as equal and would hide a lost sign.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(ParamXml, FloatsComeBackBitForBit) {
    // The list mixes values without a short decimal form, both ends of the normal float range,
    // negative zero and infinity. The last, 7, equals the default, so it comes back by way of the
    // default and not from an element.
    const float values[] = {
        0.1f,          1.0f / 3.0f,     123456.789f, -2.5e-38f,
        3.4028235e38f, 1.17549435e-38f, -0.0f,       std::numeric_limits<float>::infinity(),
        7.0f};
    for (float v : values) {
        // The infinite bounds keep the assignment from clamping any of the values, infinity
        // included.
        CParamFloat saved(kPid, 7.0f, -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::infinity(), 0.0f, "");
        saved = v;
        XmlRoundTrip rt;
        rt.saveNode() << saved;
        CParamFloat loaded(kPid, 7.0f, -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::infinity(), 0.0f, "");
        // Neither the default nor a tested value, so the comparison fails if the load leaves it in
        // place.
        loaded = 99.0f;
        rt.loadNode() >> loaded;
        EXPECT_TRUE(sameBits(loaded.hcGetVal(), v))
            << v << " came back as " << loaded.hcGetVal() << " from " << rt.text();
    }
}

// Parameters write their own type name as datatype, such as UInt16 or Bool, while a
// CAdtTemplate<long> writes adtParam.
TEST(ParamXml, ElementFormAndDefaultsLeftOut) {
    CParamUInt16 atDefault(kPid, 3, 0, 9, "");
    CParamUInt16 changed(kPIDKeyerGain, 3, 0, 9, "Gain");
    changed = static_cast<unsigned short>(8);
    CAdtTemplate<long> five(5, "Five");
    CAdtTemplate<long> six(5, "Six");
    six = 6;
    CParamBool on(kPIDKeyerInvertOn, kbFALSE, "");
    on = true;
    XmlRoundTrip rt;
    rt.saveNode() << atDefault << changed << five << six << on;
    const std::string text = rt.text();
    EXPECT_EQ(text.find(atDefault.getTag()), std::string::npos) << text;
    EXPECT_EQ(text.find("Five"), std::string::npos) << text;
    EXPECT_NE(text.find("<param name=\"Gain\" datatype=\"UInt16\">8</param>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<param name=\"Six\" datatype=\"adtParam\">6</param>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("datatype=\"Bool\">true</param>"), std::string::npos) << text;
}

// Saves everything into one node and reads it into a second group with the same names, ranges and
// defaults. The saved values differ from the defaults, so none can pass merely by being left out.
TEST(ParamXml, RoundTripPerType) {
    CParamFloat f(kPIDKeyerClipHi, 0.0f, -100.0f, 100.0f, 0.0f, "");
    CDualParamPercent dp(kPIDKeyerClipLo, 1.0f, 0.5f, 0.0f, 2.0f, 0.0f, 1.0f, "");
    CParamUInt32 u32(kPIDKeyerGain, 0ul, 0ul, 0xFFFFFFFFul, "");
    CParamState st(kPIDKeyerMode, 0, 0, 5, "");
    CParamInt16 i16(kPIDKeyerOffset, 0, -500, 500, "");
    CParamUInt16 u16(kPIDKeyerKeySize, 0, 0, 60000, "");
    CParamBool b(kPIDKeyerInvertOn, kbTRUE, "");
    CAdtTemplate<long> al(0, "Long");
    CAdtTemplate<unsigned long> aul(0, "ULong");
    CAdtTemplate<unsigned short> aus(0, "UShort");
    CAdtTemplate<long long> all(0, "LongLong");
    CAdtSimpleTemplate<bool> ab(false, "Flag");
    CAdtSimpleTemplate<std::string> as("dflt", "Text");

    f = -12.375f;
    dp = 1.5f;
    // Above 2147483647, so reading it through a signed 32-bit number would fail.
    u32 = 4000000000ul;
    st = static_cast<short>(4);
    i16 = static_cast<short>(-321);
    u16 = static_cast<unsigned short>(59999);
    // The default is true here, so false is the value that gets written.
    b = false;
    // The lowest 32-bit number, written as a subtraction because 2147483648 itself does not fit a
    // 32-bit long.
    al = -2147483647L - 1;
    aul = 4294967295ul;
    aus = 65535;
    // Needs 64 bits, unlike the long values beside it.
    all = -9000000000000000000LL;
    ab = true;
    as = "a < b & \"c\"";

    XmlRoundTrip rt;
    rt.saveNode() << f << dp << u32 << st << i16 << u16 << b << al << aul << aus << all << ab << as;

    CParamFloat f2(kPIDKeyerClipHi, 0.0f, -100.0f, 100.0f, 0.0f, "");
    CDualParamPercent dp2(kPIDKeyerClipLo, 1.0f, 0.5f, 0.0f, 2.0f, 0.0f, 1.0f, "");
    CParamUInt32 u322(kPIDKeyerGain, 0ul, 0ul, 0xFFFFFFFFul, "");
    CParamState st2(kPIDKeyerMode, 0, 0, 5, "");
    CParamInt16 i162(kPIDKeyerOffset, 0, -500, 500, "");
    CParamUInt16 u162(kPIDKeyerKeySize, 0, 0, 60000, "");
    CParamBool b2(kPIDKeyerInvertOn, kbTRUE, "");
    CAdtTemplate<long> al2(0, "Long");
    CAdtTemplate<unsigned long> aul2(0, "ULong");
    CAdtTemplate<unsigned short> aus2(0, "UShort");
    CAdtTemplate<long long> all2(0, "LongLong");
    CAdtSimpleTemplate<bool> ab2(false, "Flag");
    CAdtSimpleTemplate<std::string> as2("dflt", "Text");
    XMLNode& in = rt.loadNode();
    in >> f2 >> dp2 >> u322 >> st2 >> i162 >> u162 >> b2 >> al2 >> aul2 >> aus2 >> all2 >> ab2 >>
        as2;

    EXPECT_EQ(f2.hcGetVal(), -12.375f);
    EXPECT_EQ(dp2.hcGetVal(), 1.5f);
    EXPECT_EQ(u322.hcGetVal(), 4000000000ul);
    EXPECT_EQ(st2.hcGetVal(), 4);
    EXPECT_EQ(i162.hcGetVal(), -321);
    EXPECT_EQ(u162.hcGetVal(), 59999);
    EXPECT_EQ(b2.hcGetVal(), kbFALSE);
    EXPECT_EQ(al2.hcGetVal(), -2147483647L - 1);
    EXPECT_EQ(aul2.hcGetVal(), 4294967295ul);
    EXPECT_EQ(aus2.hcGetVal(), 65535);
    EXPECT_EQ(all2.hcGetVal(), -9000000000000000000LL);
    EXPECT_TRUE(ab2.hcGetVal());
    // The text holds <, & and quotes, so it returns intact only if the writer escapes them and the
    // reader undoes that.
    EXPECT_EQ(as2.hcGetVal(), "a < b & \"c\"");
    // Parameters load through their counted assignment.
    EXPECT_EQ(f2.getSetCount(), 1u);

    CAdtTemplate<short> s(3, "Short");
    s = 9;
    in >> s;  // reader only; its element is missing
    // The earlier 9 is replaced by the default 3; a missing element does not mean keeping the
    // current value.
    EXPECT_EQ(s.hcGetVal(), 3);
}

TEST(ParamXml, MissingOrEmptyElementsRestoreDefaults) {
    CParamFloat f(kPid, 0.5f, 0.0f, 1.0f, 0.0f, "");
    f.setFactoryDefault(0.75f);  // the file-ops default stays the construction value
    f = 0.9f;
    CAdtTemplate<unsigned long> a(12ul, "Count");
    a = 99ul;
    // Nothing is saved into this rig, so neither element can be found.
    XmlRoundTrip rt;
    XMLNode& in = rt.loadNode();
    in >> f >> a;
    EXPECT_EQ(f.hcGetVal(), 0.5f);
    EXPECT_EQ(a.hcGetVal(), 12ul);

    // An empty feature node: everything to its default.
    CXmlDoc doc;
    XMLNode none(doc);
    f = 0.9f;
    none >> f;
    EXPECT_EQ(f.hcGetVal(), 0.5f);

    // parseDocument needs a stream for its messages; the test does not look at them.
    std::ostringstream msgs;
    CXmlDoc given;
    given.parseDocument(
        "<Feature>"
        "<param name=\"KeyerOpacity\" datatype=\"Float\"></param>"
        "<param name=\"Count\" datatype=\"adtParam\">abc</param>"
        "<param name=\"On\" datatype=\"adtParam\">1</param>"
        "<param name=\"Big\" datatype=\"adtParam\">4294967296</param>"
        "</Feature>",
        msgs);
    // The node is bound to the document first and then filled by getRootNode, so that reading
    // starts inside Feature.
    XMLNode root(given);
    given.getRootNode(root);
    f = 0.9f;
    a = 99ul;
    CAdtSimpleTemplate<bool> on(false, "On");
    // Set to true so that falling back to false is visible.
    on = true;
    CAdtTemplate<unsigned long> big(1ul, "Big");
    big = 2ul;
    // The error lines go to standard output. Capturing them lets the test look for at least one,
    // without saying which element caused it.
    testing::internal::CaptureStdout();
    root >> f >> a >> on >> big;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.hcGetVal(), 0.5f);   // empty text counts as missing
    EXPECT_EQ(a.hcGetVal(), 12ul);   // unreadable: the default, with an error line
    EXPECT_FALSE(on.hcGetVal());     // "1" is no boolean
    // 4294967296 is one more than the largest unsigned 32-bit number; cut to 32 bits it would have
    // loaded as 0 instead of the default 1.
    EXPECT_EQ(big.hcGetVal(), 1ul);  // beyond 32 bits
    EXPECT_NE(out.find("ERROR:"), std::string::npos);
}

TEST(ParamXml, EmptyTextComesBackEmpty) {
    CAdtSimpleTemplate<std::string> name("Default Name", "Name");
    // Empty text differs from the default, so the element has to be written even though it has no
    // content.
    name = "";
    XmlRoundTrip rt;
    rt.saveNode() << name;
    EXPECT_NE(rt.text().find("<param name=\"Name\" datatype=\"String\""), std::string::npos)
        << rt.text();

    // Read back from the document it was written into: the element is there,
    // its text empty, and that is what loads, not the default.
    CAdtSimpleTemplate<std::string> loaded("Default Name", "Name");
    rt.saveNode() >> loaded;
    EXPECT_EQ(loaded.hcGetVal(), "");

    // The same after the text went through a file's parse.
    CAdtSimpleTemplate<std::string> reparsed("Default Name", "Name");
    rt.loadNode() >> reparsed;
    EXPECT_EQ(reparsed.hcGetVal(), "");

    // Without the element the default comes back.
    CAdtSimpleTemplate<std::string> other("Other", "Missing");
    other = "x";
    rt.saveNode() >> other;
    EXPECT_EQ(other.hcGetVal(), "Other");
}

// A text parameter keeps quotes and an empty text through a file; at its
// factory default it is left out and a missing element loads that default.
TEST(ParamStringXml, TextsRoundTripIncludingEmptyAndQuoted) {
    // The flag tells whether an element is expected in the file; "factory" equals the default and
    // is left out.
    const struct {
        const char* value;
        bool written;
    } cases[] = {{"plain", true}, {"say \"hi\"", true}, {"", true}, {"factory", false}};
    for (const auto& c : cases) {
        CParamString saved(kPid, "factory", "Name");
        saved = c.value;
        XmlRoundTrip trip;
        trip.saveNode() << saved;
        EXPECT_EQ(trip.text().find("name=\"Name\" datatype=\"String\"") != std::string::npos,
                  c.written)
            << trip.text();
        CParamString loaded(kPid, "factory", "Name");
        // Without this, the "factory" case would pass even if a missing element were simply
        // skipped.
        loaded = "spoilt";
        trip.loadNode() >> loaded;
        EXPECT_EQ(loaded.getVal(), c.value) << c.value;
    }
}

}  // namespace param_xml_test
