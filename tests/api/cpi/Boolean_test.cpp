/*
 * Checks the one-byte boolean with a stored byte other than 0 or 1 and with text it must refuse,
 * then the value templates as they move away from their default and back. The odd byte is planted
 * through raw memory, past the constructors. The template checks change a value, ask whether it
 * still equals the default, and restore it.
 */
#include "api/cpi/Boolean.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "api/cpi/AdtTemplate.h"

namespace boolean_test {

namespace {

// Copies the byte straight over the object, so no constructor can turn 2 into 1. The size assert
// in the test keeps this one-byte copy covering the whole object.
CBoolean fromByte(unsigned char byte) {
    CBoolean b;
    std::memcpy(&b, &byte, 1);
    return b;
}

}  // namespace

TEST(CBoolean, OddByteIsTrueButNotExactlyTrue) {
    static_assert(sizeof(CBoolean) == 1);
    CBoolean two = fromByte(2);
    EXPECT_TRUE(static_cast<bool>(two));
    // The built-in && would give true for two true operands; the false expected here pins an
    // operator that wants exactly true, not merely non-zero.
    EXPECT_FALSE(two && kbTRUE);
    EXPECT_FALSE(two == true);
    EXPECT_TRUE(two != kbTRUE);
    EXPECT_TRUE(kbTRUE && CBoolean(true));
    EXPECT_FALSE(kbTRUE && kbFALSE);
    EXPECT_TRUE(kbFALSE == false);
}

TEST(CBoolean, StreamsOnlyAlphabeticText) {
    std::stringstream out;
    out << kbTRUE << ' ' << kbFALSE;
    EXPECT_EQ(out.str(), "true false");

    struct Case {
        const char* text;
        bool ok;
        bool value;
    } cases[] = {{"true", true, true},
                 {"false", true, false},
                 {"1", false, false},
                 {"0", false, false},
                 {"TRUE", false, false}};
    for (const Case& c : cases) {
        std::stringstream in(c.text);
        // Starts false, so for a refused text the value check shows just that b did not become
        // true.
        CBoolean b(false);
        in >> b;
        EXPECT_EQ(static_cast<bool>(in), c.ok) << c.text;
        EXPECT_EQ(static_cast<bool>(b), c.value) << c.text;
        // The caller's stream flags are left alone.
        EXPECT_FALSE(in.flags() & std::ios_base::boolalpha) << c.text;
    }
}

TEST(CAdtTemplate, TracksDefaultWithoutRange) {
    CAdtTemplate<long> v(5, "Count");
    EXPECT_EQ(v.getTag(), "Count");
    EXPECT_EQ(v.getParamType(), "adtParam");
    EXPECT_TRUE(v.valueIsFactoryDefault());
    v = 6;
    EXPECT_EQ(v.hcGetVal(), 6);
    EXPECT_FALSE(v.valueIsFactoryDefault());
    v.setVal(5);
    EXPECT_TRUE(v.valueIsFactoryDefault());
    v.setVal(-7);
    v.setDefault();
    EXPECT_EQ(v.hcGetVal(), 5);

    CAdtTemplate<long long> big(0x100000000LL, "Big");
    big = 0x200000000LL;  // differs only above bit 31
    EXPECT_FALSE(big.valueIsFactoryDefault());

    CAdtTemplate<float> f(1.5f, "F");
    // Moves the default alone; the value follows at setDefault, from 1.5 to 2.5.
    f.setDefaultValue(2.5f);
    f.setDefault();
    EXPECT_EQ(f.hcGetVal(), 2.5f);

    CAdtSimpleTemplate<std::string> s("abc", "Name");
    s = "";
    EXPECT_FALSE(s.valueIsFactoryDefault());
    s.setDefault();
    EXPECT_EQ(s.hcGetVal(), "abc");
    CAdtSimpleTemplate<bool> b(true, "On");
    b.setTag("Off");
    EXPECT_EQ(b.getTag(), "Off");
}

}  // namespace boolean_test
