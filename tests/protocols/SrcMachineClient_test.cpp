// The send queues and the client thread's passes, run by hand on a driver
// that only counts what it is asked to do.
#include "protocols/SrcMachineClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CountingClient : public CSrcMachineClient {
public:
    explicit CountingClient(CProtocolDebugFlags& flags, unsigned short id = 5)
        : CSrcMachineClient(nullptr, id, flags, "TestProtocol", 2) {}
    ~CountingClient() override { CThread::stop(); }

    int DisableLocalMode() override { return 0; }
    int TimeCodeModePresetRequest() override { return 0; }
    int Play() override { return 0; }
    int CueToTimeCode(unsigned long) override { return 0; }
    int CueToTimeCodeMarkIn(unsigned long) override { return 0; }
    int Stop() override { return 0; }
    int JogFwd(float) override { return 0; }
    int JogRev(float) override { return 0; }
    int Rewind() override { return 0; }
    int FastForward() override { return 0; }
    unsigned long GetCurrentTimeCode() override { return 0; }
    int RequestTimeCode() override { return 0; }
    int Eject(unsigned short) override { return 0; }
    int ShuttleFwd(float) override { return 0; }
    int ShuttleRev(float) override { return 0; }
    int VariablePlayFwd(float) override { return 0; }
    int VariablePlayRev(float) override { return 0; }
    int RequestStatus() override { return 0; }
    int RequestFirstClipName() override { return 0; }
    int RequestNextClipName() override { return 0; }
    int LoadClipName(char*) override { return 0; }
    int LoadAndCueClipName(char*, unsigned long, bool) override { return 0; }
    int LoadFolder(char*) override { return 0; }
    int SetMarkOutTimeCode(unsigned long) override { return 0; }
    int GetFirstFolderRequest() override { return 0; }
    int GetNextFolderRequest() override { return 0; }
    int GetCurrentClip() override { return 0; }
    int GetCurrentWorkingFolderRequest() override { return 0; }
    int StepFwd() override { return 0; }
    int StepBkwd() override { return 0; }

    bool makeConnection() override {
        calls.push_back("connect");
        return true;
    }
    void removeConnection() override { calls.push_back("disconnect"); }
    void setPlay() override {
        calls.push_back("play");
        if (++plays == failFrom)
            incRetryCount();
    }
    void setVariableFwd(float s) override { calls.push_back("fwd " + std::to_string(s)); }
    void setVariableRev(float s) override { calls.push_back("rev " + std::to_string(s)); }
    void getStatus() override { calls.push_back("status"); }

    uint32_t fieldCount() const override { return field; }
    void connect() { mConnected.store(true); }
    void setRetries(uint32_t n) { mRetryCount.store(n); }

    std::vector<std::string> calls;
    int plays = 0;
    int failFrom = -1;
    uint32_t field = 100;
};

CClientSendQueueItem item(eMachineClientSendEventID code, float speed = 0) {
    CClientSendQueueItem it(code, "", 0, 0, 0);
    it.mSpeed = speed;
    return it;
}

TEST(SrcMachineClient, UniquePushesWaitOncePerCounter) {
    CClientSendQueue q;
    q.push(item(kClientSendGetStatus), true);
    q.push(item(kClientSendGetStatus), true);
    EXPECT_EQ(q.size(), 1u);
    q.scan();
    q.push(item(kClientSendGetStatus), true);
    EXPECT_EQ(q.size(), 2u);
    // Load-and-cue shares the load's counter.
    q.push(item(kClientSendLoadClip), true);
    q.push(item(kClientSendLoadAndCue), true);
    EXPECT_EQ(q.size(), 3u);
    q.push(item(kClientSendLoadAndCue), false);
    EXPECT_EQ(q.size(), 4u);
    EXPECT_EQ(q.scan().mCode, kClientSendGetStatus);
    q.reset();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.scan().mCode, kClientSendNone);
    EXPECT_STREQ(q.scan().mName, " ");
}

TEST(SrcMachineClient, OnlyConnectAndDisconnectRunWhileNotConnected) {
    CProtocolDebugFlags flags;
    CountingClient c(flags);
    c.executeProtocolSendQItem(item(kClientSendPlay));
    EXPECT_TRUE(c.calls.empty());
    c.executeProtocolSendQItem(item(kClientSendConnect));
    EXPECT_TRUE(c.isConnected());
    c.executeProtocolSendQItem(item(kClientSendPlay));
    c.executeProtocolSendQItem(item(kClientSendVariablePlay, -2.0f));
    c.executeProtocolSendQItem(item(kClientSendVariablePlay, 0.0f));
    EXPECT_EQ(c.calls,
              (std::vector<std::string>{"connect", "play", "rev 2.000000", "fwd 0.000000"}));
}

TEST(SrcMachineClient, AControlPassStopsTakingItemsOnceTheDeviceStopsAnswering) {
    CProtocolDebugFlags flags;
    CountingClient c(flags);
    c.connect();
    c.setRetries(2);
    c.failFrom = 4;
    for (int i = 0; i < 10; ++i)
        c.controlQueue().push(item(kClientSendPlay), false);
    EXPECT_EQ(c.popProtocolSendQItem(), 0);
    EXPECT_EQ(c.plays, 4);
    EXPECT_EQ(c.controlQueue().size(), 6u);
}

TEST(SrcMachineClient, TheStatusItemsOfAPassFollowAnExplicitSetting) {
    CProtocolDebugFlags flags;
    CountingClient c(flags);
    c.connect();
    auto fill = [&] {
        c.statusQueue().reset();
        for (int i = 0; i < 3; ++i)
            c.statusQueue().push(item(kClientSendGetStatus), false);
        c.calls.clear();
    };
    fill();
    c.setStatusPassMode(CSrcMachineClient::kStatusPassAll);
    c.field = 100000;
    c.popProtocolSendQItem();
    EXPECT_EQ(c.calls.size(), 3u);
    fill();
    c.setStatusPassMode(CSrcMachineClient::kStatusPassOne);
    c.field = 100;
    c.popProtocolSendQItem();
    EXPECT_EQ(c.calls.size(), 1u);
    // The field-count rule: all while young, one from field 7200.
    c.setStatusPassMode(CSrcMachineClient::kStatusPassByFieldCount);
    fill();
    c.field = 7199;
    c.popProtocolSendQItem();
    EXPECT_EQ(c.calls.size(), 3u);
    fill();
    c.field = 7200;
    c.popProtocolSendQItem();
    EXPECT_EQ(c.calls.size(), 1u);
    // Commands go first: a waiting command stops the status items.
    fill();
    c.setStatusPassMode(CSrcMachineClient::kStatusPassAll);
    c.controlQueue().push(item(kClientSendPlay), false);
    c.popProtocolSendQItem();
    EXPECT_EQ(c.calls, std::vector<std::string>{"play"});
}

TEST(SrcMachineClient, AStatusQueueOverFifteenIsDiscardedAndRenewalIsStaggered) {
    CProtocolDebugFlags flags;
    CountingClient c(flags);
    c.setStatusPassMode(CSrcMachineClient::kStatusPassOne);
    for (int i = 0; i < 17; ++i)
        c.statusQueue().push(item(kClientSendGetStatus), false);
    c.popProtocolSendQItem();
    EXPECT_TRUE(c.statusQueue().isEmpty());
    EXPECT_EQ(c.renewDueField(100), 46200u);
    c.popProtocolSendQItem();
    EXPECT_EQ(c.getRenewAtField(), 46200u);
}

}  // namespace
