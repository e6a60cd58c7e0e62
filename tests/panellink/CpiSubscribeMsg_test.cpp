/*
 * Checks the subscribe and unsubscribe messages and the issue message that carries articles back.
 * A subscription has 28 fixed bytes, starting with a 16-byte requester address, followed by
 * service data that the message copies and owns. An issue has 8 fixed bytes and then article data,
 * which the sender fills in through a buffer inside the message and which is padded on sending.
 * Bodies shorter than the fixed part are refused with 0 and an error line.
 */
#include "panellink/CpiSubscribeMsg.h"

#include <gtest/gtest.h>

#include <vector>

#include "panellink/CpiIssueMsg.h"

namespace cpi_subscribe_msg_test {

namespace {
using Bytes = std::vector<unsigned char>;
}

TEST(CpiSubscribeMsgTest, SubscribeTravelsWithItsServiceRequests) {
    CpiSubscribeMsg msg;
    const unsigned char addr[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    msg.setRqstAddr(addr);
    msg.setRqstID(0x0102);
    msg.setSerialNbr(7);
    msg.setServiceID(kCplParamService);
    msg.setServiceFlag(2);
    msg.setPriority(0);
    const unsigned char rqst[8] = {0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02};
    msg.setServiceData(rqst, 8);
    EXPECT_EQ(msg.getDataSize(), 36u);
    EXPECT_EQ(msg.getMessageSize(), 48u);

    Bytes out(48);
    ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 48u);
    // The body length is 28 + 8 = 0x24, and the header sum is 0 + 2 + 8 + 0 + 0x24 = 0x2E.
    Bytes golden = {0x00, 0x02, 0x00, 0x08, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x2E};
    golden.insert(golden.end(), addr, addr + 16);
    Bytes fields = {0x01, 0x02, 0x00, 0x07, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
    golden.insert(golden.end(), fields.begin(), fields.end());
    golden.insert(golden.end(), rqst, rqst + 8);
    EXPECT_EQ(out, golden);

    CpiSubscribeMsg in;
    EXPECT_EQ(in.streamMsgIn(out.data(), out.size()), 48u);
    EXPECT_EQ(in.getRqstID(), 0x0102);
    EXPECT_EQ(in.getSerialNbr(), 7);
    EXPECT_EQ(in.getServiceID(), kCplParamService);
    EXPECT_EQ(in.getServiceFlag(), 2);
    ASSERT_EQ(in.getServiceDataSize(), 8);
    EXPECT_EQ(Bytes(in.getServiceData(), in.getServiceData() + 8), Bytes(rqst, rqst + 8));
    EXPECT_EQ(Bytes(in.getRqstAddr(), in.getRqstAddr() + 16), Bytes(addr, addr + 16));

    CpiSubscribeMsg copy(in);
    // The copy must have a buffer of its own; a shared pointer would be left dangling once one of
    // the messages let go of it.
    EXPECT_NE(copy.getServiceData(), in.getServiceData());
    EXPECT_EQ(copy.getServiceDataSize(), 8);
}

// Service data given from the message's own buffer is kept, not read after
// the buffer it came from was freed.
TEST(CpiSubscribeMsgTest, ServiceDataFromItsOwnBufferIsKept) {
    const unsigned char rqst[8] = {0x11, 0x53, 0, 0, 0x7E, 1, 0, 1};
    CpiSubscribeMsg msg;
    msg.setServiceData(rqst, sizeof rqst);
    // The source is the second half of the data already held, so new storage has to be filled
    // before the old is released. The result is the 4 bytes from 0x7E on.
    msg.setServiceData(msg.getServiceData() + 4, 4);
    ASSERT_EQ(msg.getServiceDataSize(), 4);
    EXPECT_EQ(Bytes(msg.getServiceData(), msg.getServiceData() + 4), Bytes(rqst + 4, rqst + 8));
}

TEST(CpiSubscribeMsgTest, ShortBodiesAreRefused) {
    // 27 is the longest length that is still too short. The vector keeps its 28 bytes throughout,
    // so just the stated length differs.
    for (unsigned long len : {0ul, 1ul, 27ul}) {
        SCOPED_TRACE(len);
        Bytes body(28, 0);
        CpiSubscribeMsg in;
        testing::internal::CaptureStdout();
        EXPECT_EQ(in.streamDataIn(body.data(), len), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR:", 0), 0u);
        EXPECT_EQ(in.getServiceDataSize(), 0);
    }
    Bytes body(28, 0);
    CpiSubscribeMsg in;
    // Exactly 28 bytes is a complete subscription without service data, shown by a null pointer.
    EXPECT_EQ(in.streamDataIn(body.data(), 28), 28u);
    EXPECT_EQ(in.getServiceData(), nullptr);
}

TEST(CpiSubscribeMsgTest, UnsubscribeToClearAConnection) {
    CpiUnSubscribeMsg msg;
    msg.setServiceFlag(3);
    Bytes out(40);
    ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 40u);
    EXPECT_EQ(out[3], kCpl2Unsubscribe);
    EXPECT_EQ(out[7], 28);
    // The flag's low byte: 12 header bytes, then 16 of address and three 2-byte fields put the
    // flag word at body offset 22.
    EXPECT_EQ(out[12 + 23], 3);
    std::string text;
    msg.getIocContentStr(text);
    EXPECT_EQ(text.rfind(" CpiUnSubscribeMsg\n    CPID:", 0), 0u) << text;
}

TEST(CpiIssueMsgTest, ArticlesArePaddedToFourBytes) {
    struct Case {
        long articleBytes;
        long pad;
        unsigned long dataLength;
    };
    // The length is 8 + article + pad: 5 bytes take 3 more to reach 8 and give 16, 13 take 3 to
    // reach 16 and give 24. Articles of 8 and 0 bytes are already multiples of four and get no
    // pad.
    const Case cases[] = {{5, 3, 16}, {8, 0, 16}, {0, 0, 8}, {13, 3, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.articleBytes);
        CpiIssueMsg msg;
        // The buffer has to be set up first, because the loop below writes straight into it;
        // setArticleDataSize then tells how much of it is used.
        msg.setArticleBuffer();
        EXPECT_EQ(msg.getArticleDataSpace(), 1004);
        for (long i = 0; i < c.articleBytes; ++i) {
            msg.getArticleData()[i] = static_cast<unsigned char>(0xA0 + i);
        }
        msg.setArticleDataSize(c.articleBytes);
        msg.setRqstID(1);
        msg.setSerialNbr(2);
        msg.setServiceID(kCplParamService);
        msg.setArticleCount(1);
        // A fill other than zero makes sure that the pad bytes are written and not just left as
        // they were.
        Bytes out(12 + c.dataLength, 0x55);
        ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 12 + c.dataLength);
        EXPECT_EQ(msg.getPadSize(), c.pad);
        EXPECT_EQ(out[7], c.dataLength);
        EXPECT_EQ(Bytes(out.begin() + 12, out.begin() + 20), (Bytes{0, 1, 0, 2, 0, 3, 0, 1}));
        for (long i = 0; i < c.pad; ++i) {
            EXPECT_EQ(out[20 + c.articleBytes + i], 0);
        }
    }
}

TEST(CpiIssueMsgTest, ReceivedIssueTakesTheRestOfTheBody) {
    Bytes body = {0, 1, 0, 2, 0, 3, 0, 1, 1, 2, 3, 4, 5, 0, 0, 0};
    CpiIssueMsg in;
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 16u);
    // The body does not say where the article ends, so the 3 padding zeros count as article data:
    // 16 - 8 = 8, not 5.
    EXPECT_EQ(in.getArticleDataSize(), 8);
    EXPECT_EQ(in.getArticleCount(), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(in.streamDataIn(body.data(), 7), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR:", 0), 0u);
}

}  // namespace cpi_subscribe_msg_test
