// The issue manager over a real connection task whose issue writes failed:
// what is due to the panel while it is held waits until it speaks again.
#include <gtest/gtest.h>

#include <chrono>

#include "api/cpi/ParamTypes.h"
#include "panellink/CPLConnRemovalIF.h"
#include "panellink/CPLConnection.h"
#include "panellink/CPLScheduler.h"
#include "panellink/IssueMgr.h"
#include "panellink/IssueMgrTestSupport.h"
#include "panellink/RDPConn.h"
#include "panellink/TestPanel.h"

namespace issue_mgr_held_test {

namespace {

constexpr unsigned short kPid = 0x1153;
constexpr unsigned long kDid = 0x00020001ul;
constexpr short kCpid = 41;

// Notes each set the panel's blocks carry to the chain.
class Chain : public issuetest::TestChain {
public:
    using issuetest::TestChain::setParamValue;
    int setParamValue(CPISetData&) override {
        mSet.setEvent();
        return 1;
    }
    CSyncEvent mSet{false, false, nullptr};
};

class KeepControlPoint : public CPLConnRemovalIF {
public:
    bool removeConnection(short) override { return true; }
};

class IssueMgrHeldTest : public ::testing::Test {
protected:
    IssueMgrHeldTest() : mMgr(&mChain) {
        mChain.mMap.registerParamRef(CDeviceID(kDid), &mParam, nullptr);
    }
    void TearDown() override {
        if (mConn != nullptr) {
            mMgr.clearSubscriptions(mConn->getTransport());
            mConn->tearDownConnection();
            mConn->waitForReturnToPool(5000);
        }
    }
    // Serves the panel, then lets its issue writes fail: the panel never
    // answers the frame's SYNC on its odd port.
    bool serveHeld() {
        mConn = CCPLConnection::createConnection(&mRemoval, &mScheduler, kCpid, "Held");
        if (mConn == nullptr)
            return false;
        mPort = rdptest::freeUdpPair();
        sockaddr_in peer = rdptest::loopback(mPanel.port());
        if (!mConn->startConnection(&peer, mPort) || !mPanel.sync(mPort))
            return false;
        paneltest::Bytes packet = {9, 9, 9, 9};
        mConn->sendIssue(reinterpret_cast<char*>(packet.data()), 4);
        for (int i = 0; i < 200 && !mConn->getSendThread()->isSendInhibited(); ++i)
            mPanel.peer().recvOdd(100);  // the SYNC and its retries
        return mConn->getSendThread()->isSendInhibited();
    }

    Chain mChain;
    CIssueMgr mMgr;
    CParamUInt16 mParam{kPid, kCPLWritable, 7, 0, 100, ""};
    KeepControlPoint mRemoval;
    CCPLScheduler mScheduler{&mChain};
    paneltest::Panel mPanel;
    CCPLConnection* mConn = nullptr;
    uint16_t mPort = 0;
};

}  // namespace

// Before, the one-time node was dropped with its packet unsent: no
// subscription was left to issue it again.
TEST_F(IssueMgrHeldTest, AOneTimeIssueWaitsForAHeldPanelAndGoesOutOnceItSpeaks) {
    ASSERT_TRUE(mPanel.ok());
    ASSERT_TRUE(serveHeld());
    CpiSubscribeMsg once =
        issuetest::makeSub(kCplParamService, 0x0105, {{kPid, 0, kDid}}, kCpid, 2, 0, 0x0304);
    mMgr.immediateIssue(mConn->getTransport(), once);
    mMgr.handleQueuedSubscriptions();
    mMgr.generateIssues();
    EXPECT_EQ(mMgr.getHeldOnceCount(), 1u);
    EXPECT_EQ(mMgr.getPriority0Count(), 0u);  // still no subscription

    // The panel speaks: sending resumes before its set is dispatched.
    ASSERT_TRUE(mPanel.send(mPort, paneltest::setMsg(kPid, 2, kDid, 1)));
    ASSERT_TRUE(mChain.mSet.lock(rdptest::kWaitMs));
    ASSERT_FALSE(mConn->getSendThread()->isSendInhibited());
    mMgr.generateIssues();
    EXPECT_EQ(mMgr.getHeldOnceCount(), 0u);

    bool issued = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!issued && std::chrono::steady_clock::now() < deadline) {
        auto got = mPanel.receive();
        if (!got)
            break;
        for (const issuetest::Issue& i : issuetest::parsePacket(*got))
            issued = issued || (i.rqst == 0x0105 && i.sid == kCplParamService);
    }
    EXPECT_TRUE(issued);
    // Issued once: the next pass has nothing for it.
    mMgr.generateIssues();
    EXPECT_FALSE(mPanel.receive(500).has_value());
}

// A panel that goes away while held takes its waiting issue with it.
TEST_F(IssueMgrHeldTest, AOneTimeIssueForAHeldPanelGoesWithItsSubscriptions) {
    ASSERT_TRUE(mPanel.ok());
    ASSERT_TRUE(serveHeld());
    CpiSubscribeMsg once = issuetest::makeSub(kCplParamService, 0x0106, {{kPid, 0, kDid}}, kCpid);
    mMgr.immediateIssue(mConn->getTransport(), once);
    mMgr.handleQueuedSubscriptions();
    ASSERT_EQ(mMgr.getHeldOnceCount(), 1u);
    mMgr.clearSubscriptions(mConn->getTransport());
    EXPECT_EQ(mMgr.getHeldOnceCount(), 0u);
}

}  // namespace issue_mgr_held_test
