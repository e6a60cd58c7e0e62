// The object map delivering frame messages to the frame core's mailboxes.
#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/IOCMailBox.h"

namespace obj_map_mail_test {

namespace {

class Mailbox : public CIOCMailBox {
public:
    Mailbox(std::vector<int>& log, int id) : mLog(log), mId(id) {}
    eIOCReturnType processMsg(CFrameMsg&) override {
        mLog.push_back(mId);
        return mReply;
    }
    std::vector<int>& mLog;
    int mId;
    eIOCReturnType mReply = kIOCSuccess;
};

class ObjMapTest : public testing::Test {
protected:
    ObjMap map;
};

TEST_F(ObjMapTest, MailGoesToItsMailboxAndBroadcastsInDidOrder) {
    std::vector<int> log;
    Mailbox a(log, 1), b(log, 2);
    map.registerMailBoxAppRef(0x20, &b);
    map.registerMailBoxAppRef(0x10, &a);
    CFrameMsg msg;
    EXPECT_EQ(map.deliverMail(0x20, msg), kIOCSuccess);
    EXPECT_EQ(map.deliverMail(0x30, msg), kIOCTargetNotResolved);
    map.broadcastMail(msg);
    EXPECT_EQ(log, (std::vector<int>{2, 1, 2}));
}

// The map answers that a mailbox took the message; the mailbox's own reply
// travels with the message to the sender.
TEST_F(ObjMapTest, TheMailboxsReplyTravelsWithTheMessage) {
    std::vector<int> log;
    Mailbox box(log, 1);
    box.mReply = kIOCTargetPointerNULL;
    map.registerMailBoxAppRef(0x20, &box);
    CFrameMsg msg;
    EXPECT_EQ(msg.getDeliveryReply(), kIOCSuccess);
    EXPECT_EQ(map.deliverMail(0x20, msg), kIOCSuccess);
    EXPECT_EQ(msg.getDeliveryReply(), kIOCTargetPointerNULL);
    EXPECT_TRUE(msg.isOperationSuccess());
    msg.clear();
    EXPECT_EQ(msg.getDeliveryReply(), kIOCSuccess);
}

}  // namespace

}  // namespace obj_map_mail_test
