/*
 * Checks how a service request writes a parameter value as an article, a 12-byte head followed by
 * the value with its high byte first, into a buffer the caller supplies. A write returns the
 * article's length, or 0 when it put nothing there. The comparison tests cover the step before
 * writing: isDifferent remembers what it last saw and tells whether a value is due again. Areas of
 * chosen size with guard bytes behind them show where writing stops.
 */
#include "api/cpi/ParamServiceRqst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace param_service_rqst_test {

namespace {

using Bytes = std::vector<unsigned char>;

// An article area with guard bytes behind it.
struct Area {
    // The request is told of space bytes while 16 more lie behind them. All start as 0xEE, so both
    // an overrun and an area left untouched can be recognised.
    explicit Area(long space) : buf(space + 16, 0xEE), space(space) {}
    char* at() { return reinterpret_cast<char*>(buf.data()); }
    bool guardIntact() const {
        for (size_t i = space; i < buf.size(); ++i) {
            if (buf[i] != 0xEE)
                return false;
        }
        return true;
    }
    Bytes first(size_t n) const { return Bytes(buf.begin(), buf.begin() + n); }
    Bytes buf;
    long space;
};

// The head expected for PID 100 (0x0064) and device 258 (0x0102), followed by value length and
// type. The length fills one byte here, so this helper serves values of up to 255 bytes.
Bytes head(unsigned char len, unsigned char type) {
    return {0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, len, 0x00, type};
}
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(ParamServiceRqstTest, ArticlesComeOutAsDocumented) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the request as their
        // argument. The type code comes from setDataType, not from the C++ type: a short goes out
        // as type 0 in one case and 18 in another.
        int (*write)(CParamServiceRqst&);
        Bytes article;
    };
    const Case cases[] = {
        {"bool",
         [](CParamServiceRqst& r) {
             r.setDataType(kCplBool);
             return r.setVal(true);
         },
         cat(head(1, 4), {1})},
        {"short",
         [](CParamServiceRqst& r) {
             r.setDataType(kCplInt16);
             return r.setVal(static_cast<short>(-2));
         },
         cat(head(2, 0), {0xFF, 0xFE})},
        {"unsigned long",
         [](CParamServiceRqst& r) {
             r.setDataType(kCplUInt32);
             return r.setVal(258ul);
         },
         cat(head(4, 3), {0, 0, 1, 2})},
        {"float",
         [](CParamServiceRqst& r) {
             r.setDataType(kCplFloat);
             return r.setVal(1.0f);
         },
         cat(head(4, 5), {0x3F, 0x80, 0, 0})},
        {"long long",
         [](CParamServiceRqst& r) {
             r.setDataType(kCplInt64);
             return r.setVal(1ll);
         },
         cat(head(8, 6), {0, 0, 0, 0, 0, 0, 0, 1})},
        {"text",
         [](CParamServiceRqst& r) {
             r.setDataType(kCplString);
             return r.setVal("abc");
         },
         cat(head(3, 7), {'a', 'b', 'c'})},
        {"counted state",
         [](CParamServiceRqst& r) {
             r.setDataType(kCplState);
             return r.setVal(static_cast<short>(3));
         },
         cat(head(2, 18), {0, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Area area(64);
        CParamServiceRqst rqst(100, 258, nullptr);
        rqst.setIssBuf(area.at(), area.space);
        EXPECT_EQ(c.write(rqst), static_cast<int>(c.article.size()));
        EXPECT_EQ(area.first(c.article.size()), c.article);
    }
    Area area(64);
    CParamServiceRqst rqst(100, 258, nullptr);
    rqst.setIssBuf(area.at(), area.space);
    rqst.setVal(std::string("abc"));
    // Head and text fill bytes 0 to 14, so the terminator lands on 15, which held 0xEE before.
    EXPECT_EQ(area.buf[15], 0);  // terminator behind a text, not counted
}

TEST(ParamServiceRqstTest, ComparisonsAgainstWhatWasLastIssued) {
    CParamServiceRqst r;
    const short v = 5;
    // The forced call also notes the 5, so the unforced one after it finds nothing new.
    EXPECT_TRUE(r.isDifferent(v, 0, 1));   // forced
    EXPECT_FALSE(r.isDifferent(v, 0, 0));  // unchanged
    EXPECT_TRUE(r.isDifferent(static_cast<short>(6), 0, 0));

    const float nan = std::nanf("");
    // NaN is unequal even to itself, so comparing by value reports a change each time, also
    // straight after the same NaN was seen.
    EXPECT_TRUE(r.isDifferent(nan, 0, 0));
    EXPECT_TRUE(r.isDifferent(nan, 0, 0));

    // texts and 64-bit values go by their change count
    CParamServiceRqst t;
    const std::string same = "x";
    // The second argument is the change count. The same text is due again when the count goes from
    // 1 to 2, as the text itself is not compared.
    EXPECT_TRUE(t.isDifferent(same, 1, 0));
    EXPECT_FALSE(t.isDifferent(same, 1, 0));
    EXPECT_TRUE(t.isDifferent(same, 2, 0));
    const long long big = 1ll << 40;
    // Another value altogether, but the count is still the 2 this request saw last.
    EXPECT_FALSE(t.isDifferent(big, 2, 0));

    CParamServiceRqst f;
    f.setForceIssue(true);
    // Without the flag, false would equal the initial last value of 0 and not be due.
    EXPECT_TRUE(f.isDifferent(false, 0, 0));
    EXPECT_EQ(f.getLastValue(), 0u);
}

TEST(ParamServiceRqstTest, TextsNeverRunPastTheArticleArea) {
    const std::string longText(2000, 'x');
    {
        // a text longer than any article is cut to fill one whole area
        Area area(CParamServiceRqst::kArticleAreaSize);
        CParamServiceRqst r(100, 258, nullptr);
        r.setIssBuf(area.at(), area.space);
        int n = r.setVal(longText);
        // The cut text leaves room for the head and the terminator; the returned length omits the
        // terminator.
        EXPECT_EQ(n, CParamServiceRqst::kArticleAreaSize - 1);
        // The head must state the length after the cut, not 2000, or a reader would run past the
        // text.
        EXPECT_EQ(area.buf[8] * 256 + area.buf[9], n - 12);
        EXPECT_EQ(area.buf[n], 0);
        EXPECT_TRUE(area.guardIntact());
    }
    {
        // one that only lacks room in a partly filled area waits, forced
        Area area(20);
        CParamServiceRqst r(100, 258, nullptr);
        r.setIssBuf(area.at(), area.space);
        EXPECT_EQ(r.setVal("12345678"), 0);  // 12 + 8 + terminator > 20
        // Nothing was written, so the force flag keeps the text due for a later try with more
        // room.
        EXPECT_TRUE(r.getForceIssue());
        EXPECT_TRUE(area.guardIntact());
        EXPECT_EQ(area.buf[0], 0xEE);
        // 12 + 7 + terminator is exactly 20, the largest text that fits; 19 is returned.
        EXPECT_EQ(r.setVal("1234567"), 19);
        EXPECT_TRUE(area.guardIntact());
    }
    {
        Area area(13);
        CParamServiceRqst r(100, 258, nullptr);
        r.setIssBuf(area.at(), area.space);
        // Behind the head 1 byte is left: too little for a double, just enough for a bool.
        EXPECT_EQ(r.setVal(1.0), 0);
        EXPECT_EQ(r.setVal(true), 13);
        EXPECT_TRUE(area.guardIntact());
    }
    CParamServiceRqst none;
    // With no buffer set there is nowhere to write, which gives 0 like a lack of room.
    EXPECT_EQ(none.setVal(true), 0);
}

TEST(ParamServiceRqstTest, EqualityIsByPidAndDevice) {
    CParamServiceRqst a(100, 258, nullptr), b(100, 258, nullptr), c(100, 259, nullptr);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    // The argument's type picks the overload: unsigned short compares the PID, unsigned long the
    // device ID. With both given, both must match.
    EXPECT_TRUE(c.isEqual(static_cast<unsigned short>(100)));
    EXPECT_TRUE(c.isEqual(259ul));
    EXPECT_FALSE(c.isEqual(static_cast<unsigned short>(100), 258ul));
}

}  // namespace param_service_rqst_test
