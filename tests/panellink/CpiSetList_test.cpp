/*
 * Checks the message that changes one item of a list, sent as bytes, delivered to a link and saved
 * as XML. Its body has 16 fixed bytes: list ID, list number, device, item ID, action and record
 * size, then the record itself. The record's class is looked up by list ID, so the fixture
 * registers a test record before each test. A message can also be valid without a record, and much
 * of the file is about telling that apart from a record that is cut short or unreadable.
 */
#include "panellink/CpiSetList.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SavedXmlRig.h"
#include "api/cpi/SysCPLIF.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/TestListRecord.h"

namespace cpi_set_list_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
using Bytes = std::vector<unsigned char>;

// A link that notes the action and counts the calls. It answers 0, and deliver is still expected
// to report true, unlike the event message, which treats 0 as failure.
class ListChain : public CSysCPLIF {
public:
    using CSysCPLIF::setList;
    int setList(CpiSetList& msg, bool, CtrlSurfaceIndex, CDebugLogCPL*) override {
        ++mCalls;
        mAction = msg.getAction();
        return 0;
    }
    int mCalls = 0;
    int mAction = 0;
};

const Bytes kRecord = {0x00, 0x00, 0x01, 0x2C, 0x01};  // value 300, flag 1

// The full message for list 1, device 258, item 7 and action 2. Body length is 16 + 5 = 0x15 and
// the header sum is 0 + 2 + 0x20 + 0 + 0x15 = 0x37, so a change to the record's size has to be
// carried into both, and into the size word at the end.
Bytes goldenMessage() {
    Bytes m = {0x00, 0x02, 0x00, 0x20, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00, 0x37, 0x00, 0x01,
               0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x02, 0x00, 0x05};
    m.insert(m.end(), kRecord.begin(), kRecord.end());
    return m;
}

class CpiSetListTest : public testing::Test {
protected:
    // Without a registered class for kLIDNames the message could not make a record, and the tests
    // would take the path of an unregistered list.
    void SetUp() override { registerTestRecord(kLIDNames); }
};

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches would be counted
    // too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
}  // namespace

TEST_F(CpiSetListTest, ModifyTravelsAsGoldenBytes) {
    CpiSetList msg(kLIDNames, 0, 258ul);
    msg.setItemID(7);
    msg.setAction(2);
    // Asking for the handle gives a message that was just built its record, which is then filled
    // in place. The record counts towards the data size, so this has to come before the size is
    // checked.
    auto* record = static_cast<CTestRecord*>(msg.getItemHandle());
    ASSERT_NE(record, nullptr);
    record->mValue = 300;
    record->mFlag = 1;
    EXPECT_EQ(msg.getMsgToken(), kCpl2SetList);
    EXPECT_EQ(msg.getDataSize(), 21u);
    Bytes out(33);
    ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 33u);
    EXPECT_EQ(out, goldenMessage());

    CpiSetList in(kLIDundefined);
    EXPECT_EQ(in.streamMsgIn(out.data(), out.size()), 33u);
    EXPECT_EQ(in.getListID(), kLIDNames);
    EXPECT_EQ(in.getListNumber(), 0);
    EXPECT_EQ(in.getDevice(), 258u);
    EXPECT_EQ(in.getItemID(), 7u);
    EXPECT_EQ(in.getAction(), 2);
    EXPECT_EQ(in.getItemDataSize(), 5);
    auto* got = static_cast<CTestRecord*>(in.getItemHandle());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->mValue, 300u);
    EXPECT_EQ(got->mFlag, 1);

    ListChain chain;
    EXPECT_TRUE(in.deliver(&chain));
    // Passing the link as its own type and as the base pointer must both end in the override,
    // hence two calls.
    EXPECT_TRUE(in.deliver(static_cast<CSysCPLIF*>(&chain)));
    EXPECT_EQ(chain.mCalls, 2);
    EXPECT_EQ(chain.mAction, 2);
}

TEST_F(CpiSetListTest, ZeroRecordSizeKeepsNoItem) {
    // The last word is a record size of 0. The body is complete at 16 bytes and its fields are
    // taken, but with no item there is nothing to deliver.
    Bytes body = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02,
                  0x00, 0x00, 0x00, 0x07, 0x00, 0x04, 0x00, 0x00};
    CpiSetList in(kLIDundefined);
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 16u);
    EXPECT_EQ(in.getAction(), 4);
    ListChain chain;
    EXPECT_FALSE(in.deliver(&chain));
    EXPECT_EQ(chain.mCalls, 0);
}

TEST_F(CpiSetListTest, ListWithoutRecordTypeIsAcceptedWithoutItem) {
    // List ID 0x0E = 14 has no registered class. The 3 bytes after the fixed part are skipped but
    // still count as consumed, which gives 16 + 3 = 19.
    Bytes body = {0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00,
                  0x00, 0x07, 0x00, 0x01, 0x00, 0x03, 0xAA, 0xBB, 0xCC};
    CpiSetList in(kLIDundefined);
    CaptureStdout();
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 19u);
    EXPECT_EQ(GetCapturedStdout(), "CListItemFactory unregistered ListID 14\n");
    EXPECT_FALSE(in.deliver(static_cast<void*>(nullptr)));
    // Sent on, the passed-over record goes out as zeros.
    Bytes out(19, 0xEE);
    // The length stays 19 although no record is held: the size word goes out as 0 and the 3 bytes
    // behind it are cleared. The 0xEE fill proves that they are really written.
    EXPECT_EQ(in.streamDataOut(out.data(), out.size()), 19u);
    EXPECT_EQ(out[15], 0);
    EXPECT_EQ(out[16], 0);
    EXPECT_EQ(out[18], 0);
}

TEST_F(CpiSetListTest, ShortAndOversizedBodiesAreRefused) {
    Bytes body = goldenMessage();
    // Drops the 12-byte header, as streamDataIn expects the bare body of 21 bytes.
    body.erase(body.begin(), body.begin() + 12);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"short of the fixed part", Bytes(body.begin(), body.begin() + 15)},
        {"record size past the body", Bytes(body.begin(), body.end() - 1)},
    };
    for (Case& c : cases) {
        CpiSetList in(kLIDundefined);
        CaptureStdout();
        EXPECT_EQ(in.streamDataIn(c.bytes.data(), c.bytes.size()), 0u) << c.what;
        EXPECT_NE(GetCapturedStdout().find("ERROR:"), std::string::npos) << c.what;
        EXPECT_FALSE(in.deliver(static_cast<void*>(nullptr))) << c.what;
    }
}

TEST_F(CpiSetListTest, UnreadableRecordIsRefused) {
    // The size word says 3, but this record's class needs 5 bytes.
    Bytes body = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00,
                  0x00, 0x07, 0x00, 0x01, 0x00, 0x03, 0x01, 0x02, 0x03};
    // The body is as long as its size word promises, 16 + 3 = 19, so the refusal has to come from
    // the record's own reader and not from the length check.
    CpiSetList in(kLIDundefined);
    CaptureStdout();
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 0u);
    EXPECT_NE(GetCapturedStdout().find("unreadable kLIDNames record"), std::string::npos);
    EXPECT_FALSE(in.deliver(static_cast<void*>(nullptr)));
}

TEST_F(CpiSetListTest, BodyLargerThanTheRoomIsNotWritten) {
    CpiSetList msg(kLIDNames, 0, 258ul);
    // Called for its effect: with a record the body needs 21 bytes and misses the room of 20,
    // while the 16 bytes without one would fit.
    msg.getItemHandle();
    Bytes out(20, 0xEE);
    EXPECT_EQ(msg.streamDataOut(out.data(), out.size()), 0u);
    EXPECT_EQ(out, Bytes(20, 0xEE));
}

TEST_F(CpiSetListTest, CopyLeavesTheRecordBehind) {
    CpiSetList a(kLIDNames, 2, 258ul);
    a.setAction(1);
    a.getItemHandle();
    CpiSetList b(kLIDundefined);
    // Assignment takes the fields that describe the list and the action but not the record, so b
    // has nothing to deliver.
    b = a;
    EXPECT_EQ(b.getListID(), kLIDNames);
    EXPECT_EQ(b.getListNumber(), 2);
    EXPECT_EQ(b.getAction(), 1);
    EXPECT_FALSE(b.deliver(static_cast<void*>(nullptr)));
    std::string text;
    b.getIocContentStr(text);
    EXPECT_EQ(text.rfind(" Lid:kLIDNames(1) listNum:2 listDID:0x102\n   ", 0), 0u) << text;
}

TEST_F(CpiSetListTest, XmlFormWithoutItemHoldsTheHeaderFields) {
    CpiSetListXML msg("macro");
    EXPECT_EQ(msg.getFeatureFileOps().getSection(), "SetList");
    Bytes body = {0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x01, 0x02,
                  0x00, 0x00, 0x00, 0x07, 0x00, 0x02, 0x00, 0x00};
    ASSERT_EQ(msg.streamDataIn(body.data(), body.size()), 16u);
    const std::string xml = savedXml(msg, "SetList");
    for (const char* tag : {"LID", "DID", "ListNum", "ListAction", "ItemID"}) {
        EXPECT_EQ(countOf(xml, std::string("name=\"") + tag + "\""), 1) << tag << xml;
    }
    // Five in total rules out a sixth entry, such as a data size for the record that is not there.
    EXPECT_EQ(countOf(xml, "<param"), 5) << xml;
    EXPECT_LT(xml.find("\"LID\""), xml.find("\"DID\""));
    EXPECT_LT(xml.find("\"DID\""), xml.find("\"ListNum\""));
}

TEST_F(CpiSetListTest, XmlFormRoundTripsTheRecord) {
    CpiSetListXML msg("macro");
    const Bytes full = goldenMessage();
    ASSERT_EQ(msg.streamMsgIn(const_cast<unsigned char*>(full.data()), full.size()), 33u);
    const std::string xml = savedXml(msg, "SetList");
    // With a record present the XML also holds its size, which the loading side has to restore
    // together with the record's fields.
    EXPECT_NE(xml.find("\"DataSize\""), std::string::npos) << xml;

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.parseDocument(xml, messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    CpiSetListXML back("macro");
    back.doLoad(root);
    EXPECT_EQ(back.getListID(), kLIDNames);
    EXPECT_EQ(back.getDevice(), 258u);
    EXPECT_EQ(back.getItemID(), 7u);
    EXPECT_EQ(back.getAction(), 2);
    EXPECT_EQ(back.getItemDataSize(), 5);
    auto* record = static_cast<CTestRecord*>(back.getItemHandle());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mValue, 300u);
    EXPECT_EQ(record->mFlag, 1);
}

}  // namespace cpi_set_list_test
