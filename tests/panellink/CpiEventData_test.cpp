/*
 * Checks event messages in their three uses: as bytes on the wire, as a call into a chain of
 * links, and as XML. The body has 8 fixed bytes (event ID, a reserved word, a 4-byte device) and
 * then optional extra bytes. Reading must check the length before it stores a field, so a refused
 * message keeps its earlier values. The XML tests save a message, parse the text and load it into
 * a second object, which must end up with the same content.
 */
#include "panellink/CpiEventData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SavedXmlRig.h"
#include "api/cpi/SysCPLIF.h"
#include "fileops/xml/XmlNode.h"

namespace cpi_event_data_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
using Bytes = std::vector<unsigned char>;

// Stands in for the receiving link: it counts the calls, notes the event ID and gives back an
// answer that the test can set.
class EventChain : public CSysCPLIF {
public:
    using CSysCPLIF::sendEvent;
    int sendEvent(CpiEventData& e, bool, SuiteIDType, CtrlSurfaceIndex) override {
        ++mCalls;
        mEid = e.getEid();
        return mAnswer;
    }
    int mCalls = 0;
    unsigned mEid = 0;
    int mAnswer = 1;
};

}  // namespace

TEST(CpiEventDataTest, LearnEventTravelsAsGoldenBytes) {
    CpiEventData msg(64, 258ul);
    const unsigned char extra[] = {1, 2, 3};
    msg.setExtraData(extra, 3);
    EXPECT_EQ(msg.getMsgToken(), kCpl2Event);
    EXPECT_EQ(msg.getDataSize(), 11u);

    Bytes out(23);
    ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 23u);
    // The sum is 0 + 2 + 5 + 0 + 11 = 18, or 0x12. The zero word after the event ID 0x0040 is the
    // reserved one, and device 258 goes out as 0x00000102.
    const Bytes golden = {0x00, 0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x12,
                          0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x01, 0x02, 0x03};
    EXPECT_EQ(out, golden);

    CpiEventData in;
    EXPECT_EQ(in.streamMsgIn(out.data(), out.size()), 23u);
    EXPECT_EQ(in.getEid(), 64);
    EXPECT_EQ(in.getDevice(), 258u);
    ASSERT_EQ(in.getExtraDataSize(), 3u);
    EXPECT_EQ(Bytes(in.getVal(nullptr), in.getVal(nullptr) + 3), Bytes(extra, extra + 3));
}

TEST(CpiEventDataTest, ReservedWordIsIgnoredOnReceipt) {
    // 0xABCD sits in the reserved word. It must neither cause a refusal nor leak into the event ID
    // or device, and a body of exactly 8 bytes means no extra data.
    Bytes body = {0x00, 0x40, 0xAB, 0xCD, 0x00, 0x00, 0x01, 0x02};
    CpiEventData in;
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 8u);
    EXPECT_EQ(in.getEid(), 64);
    EXPECT_EQ(in.getDevice(), 258u);
    EXPECT_EQ(in.getExtraDataSize(), 0u);
    EXPECT_EQ(in.getVal(nullptr), nullptr);
}

TEST(CpiEventDataTest, ShortBodyIsRefusedBeforeAnyFieldIsRead) {
    // These lengths all lie below the 8 fixed bytes; 4 and 7 are the telling ones, because a
    // reader that checked field by field could already have stored the event ID.
    for (unsigned long len : {0ul, 1ul, 4ul, 7ul}) {
        Bytes body(len, 0x55);
        CpiEventData in(9, 7ul);
        CaptureStdout();
        EXPECT_EQ(in.streamDataIn(body.empty() ? nullptr : body.data(), len), 0u) << len;
        EXPECT_NE(GetCapturedStdout().find("ERROR:"), std::string::npos);
        EXPECT_EQ(in.getEid(), 9);
        EXPECT_EQ(in.getDevice(), 7u);
    }
    // A header claiming more body than arrived is refused by the framing.
    Bytes msg = {0x00, 0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0B,
                 0x00, 0x00, 0x00, 0x12, 0x00, 0x40, 0x00, 0x00};
    // The header's own sum is correct, so the refusal comes from the length: 11 body bytes are
    // claimed and 16 - 12 = 4 are there.
    CpiEventData in;
    CaptureStdout();
    EXPECT_EQ(in.streamMsgIn(msg.data(), msg.size()), 0u);
    // The text is dropped, but the call is needed to end the capture, since Google Test allows one
    // stdout capture at a time.
    GetCapturedStdout();
}

TEST(CpiEventDataTest, BodyLargerThanTheRoomIsNotWritten) {
    CpiEventData msg(64, 258ul);
    const unsigned char extra[] = {1, 2, 3};
    msg.setExtraData(extra, 3);
    // One byte less than the 8 + 3 = 11 that the body needs.
    Bytes out(10, 0xEE);
    EXPECT_EQ(msg.streamDataOut(out.data(), out.size()), 0u);
    EXPECT_EQ(out, Bytes(10, 0xEE));
}

TEST(CpiEventDataTest, CopiesOwnTheirExtraData) {
    CpiEventData a(65, 1ul);
    const unsigned char extra[] = {9, 8};
    a.setExtraData(extra, 2);
    CpiEventData b(a);
    CpiEventData c;
    c = a;
    a.setExtraData(nullptr, 0);
    ASSERT_EQ(b.getExtraDataSize(), 2u);
    EXPECT_EQ(b.getVal(nullptr)[1], 8);
    ASSERT_EQ(c.getExtraDataSize(), 2u);
    EXPECT_EQ(c.getEid(), 65);
    EXPECT_EQ(a.getVal(nullptr), nullptr);
}

TEST(CpiEventDataTest, DeliverNeedsAnEventAndALink) {
    EventChain chain;
    // A default-built message carries no event, so deliver must turn it down even with a link at
    // hand.
    CpiEventData none;
    EXPECT_FALSE(none.deliver(&chain));
    CpiEventData msg(118, 3ul);
    EXPECT_FALSE(msg.deliver(nullptr));
    EXPECT_TRUE(msg.deliver(&chain));
    chain.mAnswer = 0;
    EXPECT_FALSE(msg.deliver(&chain));
    // Four deliveries were tried, but the empty message and the null link never reached the chain.
    // The last call did reach it and failed on the chain's answer of 0.
    EXPECT_EQ(chain.mCalls, 2);
    EXPECT_EQ(chain.mEid, 118u);
}

TEST(CpiEventDataTest, EventNames) {
    EXPECT_STREQ(CpiEventData::getEIDStr(static_cast<EIDType>(64)), "kEIDLearn");
    EXPECT_STREQ(CpiEventData::getEIDStr(static_cast<EIDType>(88)), "kkEIDPutReg");
    // The trailing space here and the doubled k above are part of the expected strings, so tidying
    // the names would fail the test.
    EXPECT_STREQ(CpiEventData::getEIDStr(static_cast<EIDType>(138)), "kEIDGoToEnd ");
    EXPECT_STREQ(CpiEventData::getEIDStr(static_cast<EIDType>(1301)), "kEIDSubstitutionTableName");
    EXPECT_STREQ(CpiEventData::getEIDStr(static_cast<EIDType>(1)), "?");
    EXPECT_STREQ(CpiEventData::getEIDStr(static_cast<EIDType>(2000)), "?");

    CpiEventData msg(64, 0x102ul);
    std::string text;
    msg.getIocContentStr(text);
    // rfind with position 0 can match only at the start, which makes this a prefix check; the text
    // after it is left open.
    EXPECT_EQ(text.rfind(" EID:kEIDLearn (64) paramDID:0x102\n   ", 0), 0u) << text;
}

TEST(CpiEventDataTest, XmlFormHoldsTheExtraBytes) {
    CpiEventDataXML msg(64, 258, "ev");
    EXPECT_EQ(msg.getFeatureFileOps().getSection(), "CpiEvent");
    const unsigned char extra[] = {7, 200};
    msg.setExtraData(extra, 2);
    const std::string xml = savedXml(msg, "CpiEvent");
    EXPECT_NE(xml.find("name=\"DataSize\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"Data0\""), std::string::npos);
    // 200 is above 127, so this also shows that the bytes are written as unsigned decimals; a
    // signed one would appear as -56.
    EXPECT_NE(xml.find(">200<"), std::string::npos);

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.parseDocument(xml, messages)) << messages.str();
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    CpiEventDataXML back("ev");
    back.doLoad(root);
    EXPECT_EQ(back.getEid(), 64);
    EXPECT_EQ(back.getDevice(), 258u);
    ASSERT_EQ(back.getExtraDataSize(), 2u);
    EXPECT_EQ(back.getVal(nullptr)[0], 7);
    EXPECT_EQ(back.getVal(nullptr)[1], 200);
}

TEST(CpiEventDataTest, XmlFormWithoutExtraData) {
    CpiEventDataXML msg(64, 258, "ev");
    const std::string xml = savedXml(msg, "CpiEvent");
    EXPECT_EQ(xml.find("DataSize"), std::string::npos) << xml;

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.parseDocument(xml, messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    CpiEventDataXML back("ev");
    const unsigned char old[] = {1};
    back.setExtraData(old, 1);  // replaced by what the XML holds: nothing
    back.doLoad(root);
    EXPECT_EQ(back.getExtraDataSize(), 0u);
    EXPECT_EQ(back.getVal(nullptr), nullptr);
    EXPECT_EQ(back.getEid(), 64);
}

}  // namespace cpi_event_data_test
