/*
 * Checks the set message of the panel link from both ends: typed values are written into a message
 * body and compared byte by byte, and bodies are read back into a fresh message. The helpers build
 * the expected bytes, a fixed eight-byte part followed by the value, so most tests only state the
 * value bytes. Further tests cover the framed message, the older body form without a type code,
 * the refusal of short bodies, and how getters, negation, description and the storage check treat
 * a value already held. Tests of printed text capture standard output around the read, so the
 * capture has to start before it.
 */
#include "panellink/CPISetData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace cpi_set_data_test {

namespace {

using Bytes = std::vector<unsigned char>;

// The buffer is sized from getDataSize() before writing, so this also checks that the size
// announced and the bytes written agree.
Bytes bodyOf(CPISetData& msg) {
    Bytes out(msg.getDataSize());
    EXPECT_EQ(msg.streamDataOut(out.data(), out.size()), out.size());
    return out;
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// PID 100, set type absolute, DID 258, behind the given type code.
Bytes head(unsigned char code) {
    // Numbers go high byte first: 0x0064 is PID 100 and 0x00000102 is DID 258. The type code sits
    // in byte 2 and the set type in byte 3.
    return {0x00, 0x64, code, 0x00, 0x00, 0x00, 0x01, 0x02};
}

}  // namespace

TEST(CPISetDataTest, ValuesTravelByTheirTypeCode) {
    struct Case {
        const char* what;
        void (*set)(CPISetData&);
        Bytes body;
    };
    // The value's C++ type picks the code and the width on the wire. A long takes four bytes
    // whatever its size on the platform: 258ul becomes 00 00 01 02 behind code 4.
    const Case cases[] = {
        {"Int16 -2", [](CPISetData& m) { m.setVal(static_cast<short>(-2)); },
         cat(head(1), {0xFF, 0xFE})},
        {"UInt32 258", [](CPISetData& m) { m.setVal(258ul); }, cat(head(4), {0, 0, 1, 2})},
        {"Float 1.0", [](CPISetData& m) { m.setVal(1.0f); }, cat(head(6), {0x3F, 0x80, 0, 0})},
        {"Double 1.0", [](CPISetData& m) { m.setVal(1.0); },
         cat(head(9), {0x3F, 0xF0, 0, 0, 0, 0, 0, 0})},
        {"String AB", [](CPISetData& m) { m.setVal("AB"); }, cat(head(8), {0x41, 0x42, 0x00})},
        {"Bool true", [](CPISetData& m) { m.setVal(true); }, cat(head(5), {0x01})},
        {"Int64 1", [](CPISetData& m) { m.setVal(1ll); }, cat(head(7), {0, 0, 0, 0, 0, 0, 0, 1})},
        {"UInt16 65535", [](CPISetData& m) { m.setVal(static_cast<unsigned short>(65535)); },
         cat(head(3), {0xFF, 0xFF})},
        {"Int32 -1", [](CPISetData& m) { m.setVal(-1l); }, cat(head(2), {0xFF, 0xFF, 0xFF, 0xFF})},
        {"bytes",
         [](CPISetData& m) {
             const unsigned char b[] = {9, 8, 7};
             m.setVal(b, 3);
         },
         cat(head(21), {9, 8, 7})},
        // A state travels as its 16 bits, as a panel sends it.
        {"State 258",
         [](CPISetData& m) {
             m.setVal(static_cast<unsigned short>(258));
             // This has to follow setVal, which sets the type itself: an unsigned short alone goes
             // out under code 3, as in the UInt16 case.
             m.setValueType(kCplState);
         },
         cat(head(19), {0x01, 0x02})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPISetData out(static_cast<PIDType>(100), 258, kCpl2Absolute, true);
        c.set(out);
        EXPECT_EQ(bodyOf(out), c.body);

        // and the frame reads back what the panel sent
        Bytes wire = c.body;
        CPISetData in;
        EXPECT_EQ(in.streamDataIn(wire.data(), wire.size()), wire.size());
        EXPECT_EQ(in.getPID(), 100);
        EXPECT_EQ(in.getDevice(), 258u);
        EXPECT_EQ(in.getSetCmdType(), kCpl2Absolute);
        EXPECT_EQ(in.getValueType(), out.getValueType());
        // Writing the received message out again compares the value bits for all types without a
        // typed getter for each.
        EXPECT_EQ(bodyOf(in), c.body);
    }
}

TEST(CPISetDataTest, WholeMessageOfASetCarriesItsLength) {
    CPISetData msg(static_cast<PIDType>(100), 258, kCpl2Absolute, true);
    msg.setVal("AB");
    Bytes out(64);
    // 23 bytes are 12 of framing plus 11 of data: the fixed eight and the three of "AB" with its
    // terminator.
    ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 23u);
    EXPECT_EQ(out[3], kCpl2Set);
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(out[7], 11);  // data length
}

TEST(CPISetDataTest, OlderFormWritesTheSetTypeAsAWord) {
    CPISetData msg(static_cast<PIDType>(100), 258, kCpl2Relative, false);
    msg.setVal(static_cast<short>(5));
    Bytes body = bodyOf(msg);
    // The set type fills bytes 2 and 3 here, so its high byte, 0, lies where the newer form has
    // the type code. The reader takes that as no type given: it still gets the set type and
    // consumes the whole body, but the value 5 is not usable and reads as 0.
    EXPECT_EQ(Bytes(body.begin() + 2, body.begin() + 4), (Bytes{0x00, 0x01}));

    testing::internal::CaptureStdout();
    CPISetData in;
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), body.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CPISetData: received message without Value Type encoded. Update CPL client\n");
    EXPECT_EQ(in.getSetCmdType(), kCpl2Relative);
    EXPECT_FALSE(in.valueOK());
    EXPECT_EQ(in.getVal(short()), 0);
}

TEST(CPISetDataTest, ReceivedValuesAreReadWithinTheBody) {
    struct Case {
        const char* what;
        Bytes body;
        bool accepted;
    };
    const Case cases[] = {
        {"fixed part cut short", {0x00, 0x64, 0x02, 0x00, 0x00, 0x00, 0x01}, false},
        {"empty body", {}, false},
        {"Int32 with two value bytes", cat(head(2), {0x00, 0x01}), false},
        {"Double with four value bytes", cat(head(9), {0, 0, 0, 0}), false},
        {"Bool without its byte", head(5), false},
        {"String without a terminator ends at the body", cat(head(8), {0x41, 0x42}), true},
        {"String empty", head(8), true},
        {"ByteArray of nothing", head(21), true},
        {"BitMask carries no value", cat(head(10), {1, 2, 3, 4}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes wire = c.body;
        wire.reserve(wire.size() + 1);
        CPISetData in;
        testing::internal::CaptureStdout();
        // The empty body is passed as a null pointer with length 0; after the reserve, data()
        // alone need not be null. A return of 0 means the body was refused.
        unsigned long got = in.streamDataIn(wire.empty() ? nullptr : wire.data(), wire.size());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(got != 0, c.accepted);
        // Looking only at position 0 makes this a prefix test. It works both ways: a refused body
        // must report an error, and an accepted one must not.
        EXPECT_EQ(out.rfind("ERROR:", 0) == 0, !c.accepted) << out;
    }
    Bytes noZero = cat(head(8), {0x41, 0x42});
    CPISetData in;
    in.streamDataIn(noZero.data(), noZero.size());
    EXPECT_EQ(in.getVal(std::string()), "AB");
    // Two bytes came in, but the stored size counts the terminator too, as it does for a string
    // that was set locally.
    EXPECT_EQ(in.getValueSize(), 3u);
}

TEST(CPISetDataTest, GettersReturnTheStoredBits) {
    // A bool is true for a nonzero byte, not just for 1.
    Bytes bool80 = cat(head(5), {0x80});
    CPISetData in;
    in.streamDataIn(bool80.data(), bool80.size());
    EXPECT_TRUE(in.getVal(false));

    CPISetData m;
    m.setVal(static_cast<short>(0x3F80));
    float f = m.getVal(0.0f);
    uint32_t bits;
    // Copying the bytes out shows the float's bits without a numeric conversion. The short's bits
    // end up in the low half, giving 0x00003F80, whereas 1.0f would be 0x3F800000.
    memcpy(&bits, &f, 4);
    EXPECT_EQ(bits, 0x3F80u);  // the short's bits, not 16256.0
}

TEST(CPISetDataTest, NegationOfAFloatHappensOnce) {
    CPISetData m;
    m.setVal(2.5f);
    m.setNegateFloat();
    // Copied after the negation was requested but before the first read. The copy still reads 2.5,
    // so the request does not pass to it, while repeated reads of the original stay at -2.5
    // instead of flipping back.
    CPISetData copyBefore(m);
    EXPECT_EQ(m.getVal(0.0f), -2.5f);
    EXPECT_EQ(m.getVal(0.0f), -2.5f);
    EXPECT_EQ(copyBefore.getVal(0.0f), 2.5f);
}

TEST(CPISetDataTest, SetTypeNamesAndDescription) {
    EXPECT_STREQ(CPISetData::getSetTypeStr(kCpl2TMGDefault), "kCpl2TMGDefault");
    // A value without a name yields a fixed placeholder text.
    EXPECT_STREQ(CPISetData::getSetTypeStr(static_cast<eCpl2SetType>(3)), "eCpl2SetType?");
    CPISetData m(static_cast<PIDType>(100), 258, kCpl2Absolute, true);
    m.setVal(true);
    std::string text;
    m.getIocContentStr(text);
    // Only the start of the text is compared, since more follows the CPID. The PID is printed in
    // decimal and the DID in hex, so 258 shows as 0x102.
    EXPECT_EQ(
        text.rfind("CPISetData:: Pid:100 paramDID:0x102 SetType: kCpl2Absolute[0] value:True\n   "
                   " CPID:0",
                   0),
        0u)
        << text;
}

TEST(CPISetDataTest, ValueFitsItsParametersStorage) {
    struct Case {
        void (*set)(CPISetData&);
        eCPLDataType param;
        bool fits;
    };
    // The kind of storage has to match, not just the number or the width: a short 1 does not fit
    // an Int32, and a float does not fit one either though both take four bytes. An undefined
    // parameter type takes the bool, and a message with no value set does not fit an Int16.
    const Case cases[] = {
        {[](CPISetData& m) { m.setVal(static_cast<short>(1)); }, kCplUInt16, true},
        {[](CPISetData& m) { m.setVal(static_cast<short>(1)); }, kCplState, true},
        {[](CPISetData& m) { m.setVal(static_cast<short>(1)); }, kCplInt32, false},
        {[](CPISetData& m) { m.setVal(1.0f); }, kCplDegree, true},
        {[](CPISetData& m) { m.setVal(1.0f); }, kCplInt32, false},
        {[](CPISetData& m) { m.setVal(1ul); }, kCplBitMask, true},
        {[](CPISetData& m) { m.setVal("x"); }, kCplString, true},
        {[](CPISetData& m) { m.setVal(true); }, kCplInt16, false},
        {[](CPISetData& m) { m.setVal(true); }, kCplUndefined, true},
        {[](CPISetData&) {}, kCplInt16, false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        CPISetData m;
        cases[i].set(m);
        EXPECT_EQ(m.valueFits(cases[i].param), cases[i].fits);
    }
}

}  // namespace cpi_set_data_test
