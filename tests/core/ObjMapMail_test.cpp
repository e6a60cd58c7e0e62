// The object map delivering frame messages to the frame core's mailboxes.
#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/IOCMailBox.h"

namespace {

class Mailbox : public CIOCMailBox {
public:
    Mailbox(std::vector<int>& log, int id) : mLog(log), mId(id) {}
    eIOCReturnType processMsg(CFrameMsg&) override {
        mLog.push_back(mId);
        return kIOCSuccess;
    }
    std::vector<int>& mLog;
    int mId;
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

}  // namespace
