#include "panellink/CPLScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/cpi/SysCPLIF.h"
#include "panellink/BlockableCommsConn.h"
#include "panellink/CpiConnectData.h"
#include "panellink/TestListRecord.h"

namespace cpl_scheduler_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
using Bytes = std::vector<unsigned char>;

// A panel connection that records what is written to it. With mBlockWrites
// set, a write waits until released, as a write to a panel that no longer
// answers does.
class FakeConn : public CBlockableCommsConn {
public:
    int open() override { return 0; }
    long read(unsigned char*, long) override { return 0; }
    long write(unsigned char* data, long size) override {
        mInWrite = true;
        {
            std::lock_guard<std::mutex> g(mLock);
            mWrites.emplace_back(data, data + size);
        }
        mWritten.setEvent();
        if (mBlockWrites) {
            mRelease.lock(-1);
        }
        const long result = mWriteResult;
        mInWrite = false;
        return result < 0 ? result : size;
    }
    int close() override { return 0; }
    int resetTransport() override { return 0; }
    bool isReadReady() const override { return false; }
    bool isWriteReady(long) const override { return true; }
    bool isTxEmpty() const override { return true; }

    std::vector<Bytes> writes() {
        std::lock_guard<std::mutex> g(mLock);
        return mWrites;
    }

    std::mutex mLock;
    std::vector<Bytes> mWrites;
    CSyncEvent mWritten{false, false, nullptr};
    CSyncEvent mRelease{false, false, nullptr};
    std::atomic<bool> mBlockWrites{false};
    std::atomic<long> mWriteResult{0};
    std::atomic<bool> mInWrite{false};
};

// The chain head: records every operation in dispatch order.
class FakeChain : public CSysCPLIF {
public:
    using CSysCPLIF::sendEvent;
    using CSysCPLIF::setList;
    using CSysCPLIF::setParamValue;

    int setParamValue(CPISetData& msg) override {
        note("set " + std::to_string(static_cast<int>(msg.getPID())));
        mCpid = msg.getControlPointID();
        mReturnIDs.push_back(msg.getReturnID());
        if (mOnSet) {
            mOnSet();
        }
        return 1;
    }
    int sendEvent(CpiEventData& e) override {
        note("event " + std::to_string(e.getEid()));
        mReturnIDs.push_back(e.getReturnID());
        return 0;
    }
    int setList(CpiSetList& msg) override {
        note("list " + std::to_string(static_cast<int>(msg.getListID())) + " " +
             std::to_string(msg.getAction()));
        mReturnIDs.push_back(msg.getReturnID());
        return 0;
    }
    int ProcessCPLLoadThreaded(CPIFileData& f) override {
        note("load " + f.getFileName());
        return 0;
    }
    int ProcessCPLSaveThreaded(CPIFileData& f) override {
        note("save " + f.getFileName());
        return 0;
    }
    void immediateIssue(CBlockableCommsConn* c, CpiSubscribeMsg&) override { conn("immediate", c); }
    int refreshClient(CBlockableCommsConn* c) override {
        conn("refresh", c);
        return 0;
    }
    void enterSubscription(CBlockableCommsConn* c, CpiSubscribeMsg&) override { conn("enter", c); }
    void cancelSubscription(CBlockableCommsConn* c, CpiSubscribeMsg&) override {
        conn("cancel", c);
    }
    void cancelServiceRequest(CBlockableCommsConn* c, CpiSubscribeMsg&) override {
        conn("cancelrqst", c);
    }
    void clearSubscriptions(CBlockableCommsConn* c) override { conn("clear", c); }

    void conn(const std::string& what, CBlockableCommsConn* c) {
        note(what + (c ? " conn" : " null"));
    }
    void note(const std::string& s) {
        {
            std::lock_guard<std::mutex> g(mLock);
            mLog.push_back(s);
        }
        mDispatched.setEvent();
    }
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> g(mLock);
        return mLog;
    }
    // Waits until n operations were seen.
    bool waitFor(size_t n) {
        while (log().size() < n) {
            if (!mDispatched.lock(10000)) {
                return false;
            }
        }
        return true;
    }

    std::mutex mLock;
    std::vector<std::string> mLog;
    CSyncEvent mDispatched{false, false, nullptr};
    short mCpid = 0;
    std::vector<unsigned short> mReturnIDs;  // of sets, events and set lists
    std::function<void()> mOnSet;
};

// Wire bytes of one message, with the priority and return ID given.
Bytes wire(CCpiMessage& msg, unsigned char priority = 0, unsigned short returnID = 0) {
    msg.setReturnID(returnID);
    Bytes out(msg.getMessageSize() + 16);
    out.resize(msg.streamMsgOut(out.data(), out.size()));
    out[0] = priority;
    const uint32_t sum = priority + out[1] + ((out[2] << 8) | out[3]) + ((out[4] << 8) | out[5]) +
                         ((out[6] << 8) | out[7]);
    out[8] = static_cast<unsigned char>(sum >> 24);
    out[9] = static_cast<unsigned char>(sum >> 16);
    out[10] = static_cast<unsigned char>(sum >> 8);
    out[11] = static_cast<unsigned char>(sum);
    return out;
}

Bytes setData(int pid, unsigned short value, unsigned char priority = 0,
              unsigned short returnID = 0) {
    CPISetData msg(static_cast<PIDType>(pid), 258, kCpl2Absolute, true);
    msg.setVal(value);
    return wire(msg, priority, returnID);
}

Bytes bare(short token, unsigned char priority = 0) {
    Bytes m = {priority,
               2,
               static_cast<unsigned char>(token >> 8),
               static_cast<unsigned char>(token),
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               0};
    const uint32_t sum = priority + 2 + static_cast<uint16_t>(token);
    m[9] = static_cast<unsigned char>(sum >> 16);
    m[10] = static_cast<unsigned char>(sum >> 8);
    m[11] = static_cast<unsigned char>(sum);
    return m;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// n copies of one message, back to back.
Bytes repeat(const Bytes& one, int n) {
    Bytes all;
    for (int i = 0; i < n; ++i) {
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

class CPLSchedulerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mPool.allocateList(16, 1024)); }

    // A receive block holding bytes, as a connection task hands it over.
    unsigned char* block(const Bytes& bytes) {
        unsigned char* b = mPool.getBuffer();
        EXPECT_NE(b, nullptr);
        memcpy(b, bytes.data(), bytes.size());
        return b;
    }
    unsigned long queue(CCPLScheduler& s, const Bytes& bytes, long seq = 1) {
        return s.QueueMessage(&mConn, 21, block(bytes), bytes.size(), seq);
    }

    CLinkedBufferPool mPool;  // outlives the schedulers, which free its blocks
    FakeConn mConn;
    FakeChain mChain;
};

}  // namespace

TEST_F(CPLSchedulerTest, PriorityZeroGoesFirstAndTheBlockWaitsForTheLast) {
    CCPLScheduler s(&mChain, false);
    const Bytes b = join({setData(1, 1, 1), setData(2, 2, 0)});
    EXPECT_EQ(queue(s, b), b.size());
    std::vector<int> inUse;
    mChain.mOnSet = [&] { inUse.push_back(mPool.getBuffersInUse()); };
    EXPECT_TRUE(s.dispatchNext());
    EXPECT_EQ(mPool.getBuffersInUse(), 1);  // the priority-1 message still lives in it
    EXPECT_TRUE(s.dispatchNext());
    EXPECT_EQ(mPool.getBuffersInUse(), 0);
    EXPECT_FALSE(s.dispatchNext());
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"set 2", "set 1"}));
    EXPECT_EQ(inUse, (std::vector<int>{1, 1}));
    EXPECT_EQ(mChain.mCpid, 21);
}

TEST_F(CPLSchedulerTest, BlockOwnershipAcrossMixedPriorities) {
    struct Case {
        std::vector<int> priorities;
        std::vector<std::string> order;
    } cases[] = {
        {{0, 0}, {"set 100", "set 101"}},
        {{0, 1, 0}, {"set 100", "set 102", "set 101"}},
        {{1, 0, 1}, {"set 101", "set 100", "set 102"}},
        {{1, 1, 0, 0}, {"set 102", "set 103", "set 100", "set 101"}},
        // Priorities beyond the queues count as 1.
        {{7, 0}, {"set 101", "set 100"}},
    };
    for (const Case& c : cases) {
        FakeChain chain;
        CCPLScheduler s(&chain, false);
        Bytes b;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            const Bytes m =
                setData(100 + static_cast<int>(i), 0, static_cast<unsigned char>(c.priorities[i]));
            b.insert(b.end(), m.begin(), m.end());
        }
        ASSERT_EQ(queue(s, b), b.size());
        for (size_t i = 0; i < c.order.size(); ++i) {
            // The block is back only once its last message has gone.
            EXPECT_EQ(mPool.getBuffersInUse(), 1) << i;
            ASSERT_TRUE(s.dispatchNext());
        }
        EXPECT_EQ(mPool.getBuffersInUse(), 0);
        EXPECT_EQ(chain.log(), c.order);
    }
}

TEST_F(CPLSchedulerTest, TaskDispatchesQueuedBlocks) {
    CCPLScheduler s(&mChain);
    queue(s, join({setData(5, 1, 1), setData(6, 1, 0)}));
    queue(s, setData(7, 1, 0));
    ASSERT_TRUE(mChain.waitFor(3));
    const auto log = mChain.log();
    // Within the first block the priority-0 message goes first.
    EXPECT_LT(std::find(log.begin(), log.end(), "set 6"),
              std::find(log.begin(), log.end(), "set 5"));
}

// A block is cut at the first message the scheduler refuses; what was
// refused and why is said once for the block, and the shortfall tells the
// caller it was not a full scheduler.
TEST_F(CPLSchedulerTest, ARefusedMessageDropsTheRestOfTheBlockAndSaysWhy) {
    const Bytes first = setData(1, 1);
    const Bytes second = setData(2, 2);
    auto sum = [](const Bytes& m) {
        return static_cast<unsigned long>(m[8]) << 24 | m[9] << 16 | m[10] << 8 | m[11];
    };
    char checksum[96];
    std::snprintf(checksum, sizeof checksum, "header checksum 0x%lx, its fields sum to 0x%lx",
                  sum(second) ^ 1, sum(second));
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;  // applied to the second message
        size_t keep;                        // bytes of the second message in the block
        std::string reason;
        CCPLScheduler::eShortfall why;
    } cases[] = {
        {"checksum", [](Bytes& m) { m[11] ^= 1; }, second.size(), checksum,
         CCPLScheduler::eShortfall::kHeaderRefused},
        {"version", [](Bytes& m) { m[1] = 3; }, second.size(), "header version 3, not 2",
         CCPLScheduler::eShortfall::kHeaderRefused},
        {"header cut", [](Bytes&) {}, 5, "5 bytes left, short of a message header",
         CCPLScheduler::eShortfall::kHeaderRefused},
        {"body cut", [](Bytes&) {}, second.size() - 1,
         "message of " + std::to_string(second.size()) + " bytes runs past the block",
         CCPLScheduler::eShortfall::kRunsPastBlock},
    };
    for (const Case& c : cases) {
        FakeChain chain;
        CCPLScheduler s(&chain, false);
        Bytes spoilt = second;
        c.spoil(spoilt);
        Bytes full = join({first, spoilt, setData(3, 3)});
        const unsigned long length = first.size() + c.keep;
        // What lies beyond the given length must not matter.
        unsigned char* blk = block(full);
        auto why = CCPLScheduler::eShortfall::kNone;
        CaptureStdout();
        EXPECT_EQ(s.QueueMessage(&mConn, 21, blk, length, 1, &why), first.size()) << c.what;
        EXPECT_EQ(GetCapturedStdout(), "ERROR: CPLScheduler: block of " + std::to_string(length) +
                                           " bytes from CPID 21 refused at byte " +
                                           std::to_string(first.size()) + ": " + c.reason + "\n")
            << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        while (s.dispatchNext()) {
        }
        EXPECT_EQ(chain.log(), (std::vector<std::string>{"set 1"})) << c.what;
        EXPECT_EQ(mPool.getBuffersInUse(), 0);
    }
    // A whole block leaves nothing to say.
    FakeChain chain;
    CCPLScheduler s(&chain, false);
    const Bytes whole = join({first, second});
    auto why = CCPLScheduler::eShortfall::kNoNode;
    CaptureStdout();
    EXPECT_EQ(s.QueueMessage(&mConn, 21, block(whole), whole.size(), 1, &why), whole.size());
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(why, CCPLScheduler::eShortfall::kNone);
    while (s.dispatchNext()) {
    }
}

TEST_F(CPLSchedulerTest, EmptyOrUnreadableBlockIsFreedAtOnce) {
    CCPLScheduler s(&mChain, false);
    Bytes junk(20, 0xFF);
    CaptureStdout();
    EXPECT_EQ(queue(s, junk), 0u);
    GetCapturedStdout();
    EXPECT_EQ(s.QueueMessage(&mConn, 1, block(Bytes(1)), 0, 1), 0u);
    EXPECT_EQ(mPool.getBuffersInUse(), 0);
    EXPECT_FALSE(s.dispatchNext());
}

TEST_F(CPLSchedulerTest, ReturnIdAcknowledgementBytes) {
    CCPLScheduler s(&mChain);
    const Bytes msg = setData(1, 9, 0, 5);
    ASSERT_EQ(msg[7], 10);  // data length 10
    queue(s, msg);
    ASSERT_TRUE(mConn.mWritten.lock(10000));
    const auto writes = mConn.writes();
    ASSERT_EQ(writes.size(), 1u);
    // The header as the frame holds it: little-endian fields, token 17.
    const Bytes golden = {0x00, 0x02, 0x11, 0x00, 0x05, 0x00, 0x0A, 0x00,
                          0x17, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05};
    EXPECT_EQ(writes[0], golden);
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"set 1"}));
}

TEST_F(CPLSchedulerTest, AcknowledgementKeepsTheReceivedPriorityAndLeavesTheBlock) {
    CCPLScheduler s(&mChain, false);
    const Bytes a = setData(1, 1, 1, 0x1234);
    const Bytes b = setData(2, 2, 1);
    unsigned char* blk = block(join({a, b}));
    s.QueueMessage(&mConn, 3, blk, a.size() + b.size(), 1);
    ASSERT_TRUE(s.dispatchNext());
    ASSERT_TRUE(mConn.mWritten.lock(10000));
    const Bytes ack = mConn.writes().at(0);
    EXPECT_EQ(ack[0], 1);
    EXPECT_EQ(ack[4], 0x34);
    EXPECT_EQ(ack[5], 0x12);
    EXPECT_EQ(Bytes(ack.begin() + 12, ack.end()), (Bytes{0, 0, 0x12, 0x34}));
    // The next message of the block is dispatched intact.
    ASSERT_TRUE(s.dispatchNext());
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"set 1", "set 2"}));
}

TEST_F(CPLSchedulerTest, DeadPanelDoesNotStallDispatching) {
    FakeConn dead;
    dead.mBlockWrites = true;
    dead.mWriteResult = -1;
    {
        CCPLScheduler s(&mChain);
        const Bytes first = setData(1, 1, 0, 1);
        s.QueueMessage(&dead, 4, block(first), first.size(), 1);
        ASSERT_TRUE(dead.mWritten.lock(10000));  // the acknowledgement hangs in its write
        queue(s, setData(2, 2, 0, 2));
        queue(s, setData(3, 3));
        ASSERT_TRUE(mChain.waitFor(3));
        // The live panel gets its acknowledgement although the dead one's is stuck.
        ASSERT_TRUE(mConn.mWritten.lock(10000));
        EXPECT_EQ(mConn.writes().at(0)[4], 2);
        CaptureStdout();
        dead.mRelease.setEvent();
    }
    EXPECT_NE(GetCapturedStdout().find("CPLScheduler: Could not send the return ID"),
              std::string::npos);
    EXPECT_EQ(dead.writes().size(), 1u);
}

TEST_F(CPLSchedulerTest, DispatchByToken) {
    CCPLScheduler s(&mChain, false);
    registerTestRecord(kLIDNames);
    CpiEventData ev(64, 258ul);
    CpiSetList sl(kLIDNames, 0, 258ul);
    sl.setAction(1);
    sl.getItemHandle();
    CPIFileData load(kCpl2Load);
    load.setFileName(std::string("a.xml"));
    CPIFileData save(kCpl2Save);
    save.setFileName(std::string("b.xml"));
    const Bytes b = join({wire(ev), wire(sl), wire(load), wire(save)});
    ASSERT_EQ(queue(s, b), b.size());
    while (s.dispatchNext()) {
    }
    EXPECT_EQ(mChain.log(),
              (std::vector<std::string>{"event 64", "list 1 1", "load a.xml", "save b.xml"}));
}

// A command's result is published under its message's return ID, so the
// decoded message the chain gets keeps it (0 where the panel gave none).
TEST_F(CPLSchedulerTest, DecodedMessagesKeepTheirReturnID) {
    CCPLScheduler s(&mChain, false);
    registerTestRecord(kLIDNames);
    CpiEventData eject(159, 0x3E000052ul);
    CpiSetList sl(kLIDNames, 0, 258ul);
    sl.setAction(1);
    sl.getItemHandle();
    const Bytes b = join({wire(eject, 0, 7), setData(6089, 1), wire(sl, 0, 0xFFFE)});
    ASSERT_EQ(queue(s, b), b.size());
    while (s.dispatchNext()) {
    }
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"event 159", "set 6089", "list 1 1"}));
    EXPECT_EQ(mChain.mReturnIDs, (std::vector<unsigned short>{7, 0, 0xFFFE}));
}

TEST_F(CPLSchedulerTest, SubscriptionFlagsPickTheChainOperation) {
    CCPLScheduler s(&mChain, false);
    Bytes b;
    for (int token : {8, 10}) {
        for (int flag = 1; flag <= 5; ++flag) {
            CpiSubscribeMsg sub;
            CpiUnSubscribeMsg unsub;
            CpiSubscribeMsg& m = token == 8 ? sub : unsub;
            m.setServiceFlag(static_cast<unsigned short>(flag));
            const Bytes w = wire(m);
            b.insert(b.end(), w.begin(), w.end());
        }
    }
    ASSERT_EQ(queue(s, b), b.size());
    CaptureStdout();
    while (s.dispatchNext()) {
    }
    const std::string out = GetCapturedStdout();
    for (const char* handler : {"HandleSubscriptionMessage", "HandleUnsubscribeMessage"}) {
        EXPECT_NE(
            out.find(std::string("ERROR: Unsupported flag in cplscheduler:: ") + handler + "() 5"),
            std::string::npos)
            << handler;
    }
    // Flag 5 is refused on both; unsubscribe flag 4 clears nobody's.
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"immediate conn", "enter conn", "enter conn",
                                                      "refresh conn", "cancelrqst conn",
                                                      "cancel conn", "clear conn", "clear null"}));
}

TEST_F(CPLSchedulerTest, UnknownTokensAndRefusedBodiesReachNothing) {
    CCPLScheduler s(&mChain, false);
    Bytes shortEvent = bare(5);
    Bytes b = join({bare(3), bare(0), bare(40), bare(-1), shortEvent, setData(9, 1)});
    ASSERT_EQ(queue(s, b), b.size());
    while (s.dispatchNext()) {
    }
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"set 9"}));
}

namespace {
unsigned long gConfirmedAddress = 1;
int gConfirmations = 0;
void onConfirm(unsigned long address) {
    gConfirmedAddress = address;
    ++gConfirmations;
}
}  // namespace

TEST_F(CPLSchedulerTest, ConnectConfirmationReachesTheMonitor) {
    CCPLScheduler::setConnectionCompleteHandler(&onConfirm);
    CCPLScheduler s(&mChain, false);
    CpiConnectData confirm(static_cast<CpiConnectData::eConnectType>(3), 0);
    CpiConnectData other(static_cast<CpiConnectData::eConnectType>(1), 0);
    const Bytes b = join({wire(confirm), wire(other)});
    ASSERT_EQ(queue(s, b), b.size());
    while (s.dispatchNext()) {
    }
    EXPECT_EQ(gConfirmations, 1);
    EXPECT_EQ(gConfirmedAddress, 0u);  // not a network connection
    EXPECT_TRUE(mChain.log().empty());
    CCPLScheduler::setConnectionCompleteHandler(nullptr);
}

TEST_F(CPLSchedulerTest, DispatchMessageAWorksPastTheQueues) {
    CCPLScheduler s(&mChain, false);
    CpiUnSubscribeMsg clear;
    clear.setServiceFlag(3);
    Bytes m = wire(clear);
    EXPECT_TRUE(s.DispatchMessageA(&mConn, 8, m.data(), m.size()));
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"clear conn"}));
    // A length short of what the header claims is refused unread.
    m = wire(clear);
    CaptureStdout();
    EXPECT_FALSE(s.DispatchMessageA(&mConn, 8, m.data(), m.size() - 1));
    EXPECT_FALSE(s.DispatchMessageA(&mConn, 8, m.data(), 11));
    GetCapturedStdout();
    EXPECT_EQ(mChain.log().size(), 1u);
}

TEST_F(CPLSchedulerTest, SourceSelectCheckOnBothSides) {
    gSourceSelectTest = true;
    CCPLScheduler s(&mChain, false);
    CaptureStdout();
    for (unsigned short v : {1, 2, 4}) {
        queue(s, setData(4170, v), 10 + v);
        s.dispatchNext();
    }
    const std::string out = GetCapturedStdout();
    gSourceSelectTest = false;
    EXPECT_EQ(out,
              "QueueMessage - Missed Source select - seqNumber(14)!!!\n"
              "QueueMessage Former source = 2, Latter source = 4\n"
              "PrepareMessageForDispatching - Missed Source select!!!\n"
              "PrepareMessageForDispatching Former source = 2, Latter source = 4\n");
}

TEST_F(CPLSchedulerTest, ExhaustedNodePoolLosesTheRestOfTheBlock) {
    CLinkedBufferPool big;
    ASSERT_TRUE(big.allocateList(64, 1020));
    CCPLScheduler s(&mChain, false);
    const Bytes one = bare(3);
    const Bytes full = repeat(one, 85);  // a block of 85 messages
    unsigned long queued = 0;
    while (queued + 85 <= CCPLScheduler::kNodeCount - 1) {
        unsigned char* b = big.getBuffer();
        memcpy(b, full.data(), full.size());
        ASSERT_EQ(s.QueueMessage(&mConn, 1, b, full.size(), 1), full.size());
        queued += 85;
    }
    const unsigned long left = CCPLScheduler::kNodeCount - 1 - queued;
    unsigned char* b = big.getBuffer();
    memcpy(b, full.data(), full.size());
    CaptureStdout();
    EXPECT_EQ(s.QueueMessage(&mConn, 1, b, full.size(), 77), left * one.size());
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: cannot get a CPL message object from the buffer pool!\n"
                       "Message 77 lost\n"),
              std::string::npos)
        << out;
    // The scheduler takes the queued rest down with it.
}

TEST_F(CPLSchedulerTest, LossesDuringADispatchAreThinned) {
    CLinkedBufferPool big;
    ASSERT_TRUE(big.allocateList(64, 1020));
    CCPLScheduler s(&mChain, false);
    const Bytes one = bare(3);
    const Bytes full = repeat(one, 85);  // a block of 85 messages
    // One set message first, then fill the node pool behind it.
    queue(s, setData(1, 1));
    unsigned long queued = 1;
    while (queued < CCPLScheduler::kNodeCount - 1) {
        const unsigned long n = std::min(85ul, CCPLScheduler::kNodeCount - 1 - queued);
        unsigned char* b = big.getBuffer();
        memcpy(b, full.data(), n * one.size());
        ASSERT_EQ(s.QueueMessage(&mConn, 1, b, n * one.size(), 1), n * one.size());
        queued += n;
    }
    // While the set message is with the chain, 600 blocks are lost.
    std::string out;
    mChain.mOnSet = [&] {
        EXPECT_NE(s.getUnfinishedCpiMessage(), nullptr);
        CaptureStdout();
        for (int i = 1; i <= 600; ++i) {
            unsigned char* b = mPool.getBuffer();
            memcpy(b, one.data(), one.size());
            EXPECT_EQ(s.QueueMessage(&mConn, 1, b, one.size(), i), 0u);
        }
        out = GetCapturedStdout();
    };
    ASSERT_TRUE(s.dispatchNext());
    auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("ERROR: cannot get a CPL message object"), 301);  // 1-299, 300, 600
    EXPECT_EQ(count("Stack Dump:"), 2);
    EXPECT_NE(out.find("Message 300 lost"), std::string::npos);
    EXPECT_EQ(out.find("Message 301 lost"), std::string::npos);
    EXPECT_NE(out.find("CPISetData      is InProgress "), std::string::npos);
    EXPECT_EQ(s.getUnfinishedCpiMessage(), nullptr);
}

namespace {

// Queues bytes for the connection in a block of its own pool.
unsigned long queueFor(CCPLScheduler& s, CLinkedBufferPool& pool, CBlockableCommsConn& c,
                       const Bytes& bytes) {
    unsigned char* b = pool.getBuffer();
    EXPECT_NE(b, nullptr);
    memcpy(b, bytes.data(), bytes.size());
    return s.QueueMessage(&c, 1, b, bytes.size(), 1);
}

}  // namespace

// However much one connection has queued, the connections take turns, one
// message each, within a priority.
TEST_F(CPLSchedulerTest, ConnectionsTakeTurnsOneMessageEach) {
    CCPLScheduler s(&mChain, false);
    FakeConn other;
    queue(s, join({setData(1, 0), setData(2, 0), setData(3, 0)}));
    queue(s, setData(4, 0));
    queueFor(s, mPool, other, join({setData(11, 0), setData(12, 0, 1)}));
    queueFor(s, mPool, other, setData(13, 0));
    while (s.dispatchNext()) {
    }
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"set 1", "set 11", "set 2", "set 13",
                                                      "set 3", "set 4", "set 12"}));
    EXPECT_EQ(mPool.getBuffersInUse(), 0);
}

// A connection asks for room for a block before it takes it: it gets room
// while it has less than its share queued and the pool can spare it; a
// connection with nothing queued finds room while another is held off.
TEST_F(CPLSchedulerTest, RoomIsReservedPerConnectionAndAFullShareIsRefused) {
    CLinkedBufferPool big;
    ASSERT_TRUE(big.allocateList(64, 1020));
    CCPLScheduler s(&mChain, false);
    FakeConn other;
    const Bytes full = repeat(bare(3), 85);
    unsigned long queued = 0;
    while (s.reserveRoom(&mConn, full.data(), full.size())) {
        ASSERT_EQ(queueFor(s, big, mConn, full), full.size());
        queued += 85;
    }
    EXPECT_LE(queued, CCPLScheduler::kConnectionShare);
    EXPECT_GT(queued + 85, CCPLScheduler::kConnectionShare);
    EXPECT_EQ(s.getQueuedCount(&mConn), queued);
    // A block of one message still fits the share; the other connection
    // is not held off at all.
    const Bytes one = setData(1, 1);
    EXPECT_TRUE(s.reserveRoom(&mConn, one.data(), one.size()));
    s.cancelReservation(&mConn);
    EXPECT_TRUE(s.reserveRoom(&other, full.data(), full.size()));
    EXPECT_EQ(queueFor(s, big, other, full), full.size());
    // Once its own messages have gone, the connection is taken again.
    CaptureStdout();
    for (int i = 0; i < 2 * 85; ++i) {
        ASSERT_TRUE(s.dispatchNext());
    }
    GetCapturedStdout();
    EXPECT_TRUE(s.reserveRoom(&mConn, full.data(), full.size()));
    // Nothing to queue needs no room.
    EXPECT_TRUE(s.reserveRoom(&mConn, nullptr, 0));
}

// The reservations of the others are kept from a connection that queues
// without one, so a reserved block is always taken whole.
TEST_F(CPLSchedulerTest, AReservedBlockIsTakenWholeWhateverOthersQueue) {
    CLinkedBufferPool big;
    ASSERT_TRUE(big.allocateList(80, 1020));
    CCPLScheduler s(&mChain, false);
    FakeConn other;
    const Bytes full = repeat(bare(3), 85);
    ASSERT_TRUE(s.reserveRoom(&other, full.data(), full.size()));
    // Unreserved blocks fill the pool up to the reservation.
    unsigned long taken = 0;
    for (int i = 0; i < 70; ++i) {
        CaptureStdout();
        taken += queueFor(s, big, mConn, full);
        GetCapturedStdout();
    }
    EXPECT_EQ(taken / bare(3).size(), CCPLScheduler::kNodeCount - 1 - 85);
    EXPECT_EQ(queueFor(s, big, other, full), full.size());
}

// A connection torn down has its queued messages dropped, their blocks
// back in their pool, and the others' stay; the drop waits for a message of
// that connection the chain is working on.
TEST_F(CPLSchedulerTest, DroppingAConnectionFreesItsBlocksAndWaitsForItsDispatch) {
    CCPLScheduler s(&mChain, false);
    FakeConn other;
    queue(s, join({setData(1, 0), setData(2, 0)}));
    queue(s, setData(3, 0));
    queueFor(s, mPool, other, setData(11, 0));
    EXPECT_EQ(mPool.getBuffersInUse(), 3);
    EXPECT_EQ(s.dropConnection(&mConn, 0), 3);
    EXPECT_EQ(mPool.getBuffersInUse(), 1);
    EXPECT_EQ(s.getQueuedCount(&mConn), 0u);
    while (s.dispatchNext()) {
    }
    EXPECT_EQ(mChain.log(), (std::vector<std::string>{"set 11"}));

    // A drop while the chain has the connection's message.
    queue(s, setData(4, 0));
    CSyncEvent inChain(false, false, nullptr);
    CSyncEvent release(false, false, nullptr);
    mChain.mOnSet = [&] {
        inChain.setEvent();
        release.lock(10000);
    };
    std::thread dispatcher([&] { s.dispatchNext(); });
    ASSERT_TRUE(inChain.lock(10000));
    EXPECT_EQ(s.dropConnection(&mConn, 50), -1);  // still with the chain
    long dropped = -2;
    std::thread dropper([&] { dropped = s.dropConnection(&mConn, 10000); });
    release.setEvent();
    dispatcher.join();
    dropper.join();
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(mPool.getBuffersInUse(), 0);
}

// A connection going back to the pool takes its acknowledgements with it:
// the drop returns only once a write to the old panel has ended, those
// still waiting are not written to the panel its transport serves next,
// and the old panel's failed write does not silence the new one. The hung
// write fails (the old panel is gone) or, late, succeeds.
class CPLSchedulerAckDropTest : public CPLSchedulerTest,
                                public testing::WithParamInterface<long> {};

TEST_P(CPLSchedulerAckDropTest, DroppingAConnectionEndsItsAcknowledgementsAndTheNextPanelIsAnswered) {
    CCPLScheduler s(&mChain, false);
    mConn.mBlockWrites = true;
    mConn.mWriteResult = GetParam();
    queue(s, setData(1, 1, 0, 1));
    queue(s, setData(2, 2, 0, 2));
    queue(s, setData(3, 3, 0, 3));
    ASSERT_TRUE(s.dispatchNext());
    ASSERT_TRUE(mConn.mWritten.lock(10000));  // its acknowledgement hangs in the write
    ASSERT_TRUE(s.dispatchNext());            // this one waits behind it

    long dropped = -2;
    bool writingAtReturn = true;
    CaptureStdout();
    std::thread dropper([&] {
        dropped = s.dropConnection(&mConn, 10000);
        writingAtReturn = mConn.mInWrite;
    });
    // Once the drop has begun, the hung write ends.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s.getQueuedCount(&mConn) != 0 && std::chrono::steady_clock::now() < bound) {
        std::this_thread::yield();
    }
    const bool dropBegun = s.getQueuedCount(&mConn) == 0;
    mConn.mRelease.setEvent();
    dropper.join();
    GetCapturedStdout();
    ASSERT_TRUE(dropBegun);
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(writingAtReturn);

    // The transport serves the next panel.
    mConn.mBlockWrites = false;
    mConn.mWriteResult = 0;
    queue(s, setData(4, 4, 0, 4));
    ASSERT_TRUE(s.dispatchNext());
    ASSERT_TRUE(mConn.mWritten.lock(10000)) << "the next panel's acknowledgement was dropped";
    const auto writes = mConn.writes();
    ASSERT_EQ(writes.size(), 2u);  // the waiting acknowledgement 2 never written
    EXPECT_EQ(writes[1][4], 4);
}

INSTANTIATE_TEST_SUITE_P(HungWrite, CPLSchedulerAckDropTest, testing::Values(-1L, 0L),
                         [](const testing::TestParamInfo<long>& p) {
                             return p.param < 0 ? std::string("Fails") : std::string("Succeeds");
                         });

// A drop whose wait for the running dispatch runs out still ends the
// connection's acknowledgements: that dispatch's own is not written, to the
// old panel or to the next one on the pooled transport.
TEST_F(CPLSchedulerTest, ADropThatTimesOutLeavesTheRunningDispatchUnacknowledged) {
    CCPLScheduler s(&mChain, false);
    queue(s, setData(1, 1, 0, 7));
    CSyncEvent inChain(false, false, nullptr);
    CSyncEvent release(false, false, nullptr);
    mChain.mOnSet = [&] {
        inChain.setEvent();
        release.lock(10000);
    };
    std::thread dispatcher([&] { s.dispatchNext(); });
    const bool entered = inChain.lock(10000);
    const long dropped = entered ? s.dropConnection(&mConn, 50) : -2;
    release.setEvent();
    dispatcher.join();
    mChain.mOnSet = nullptr;
    ASSERT_TRUE(entered);
    EXPECT_EQ(dropped, -1);  // still with the chain

    // The next panel's acknowledgement is the first written.
    queue(s, setData(2, 2, 0, 8));
    ASSERT_TRUE(s.dispatchNext());
    ASSERT_TRUE(mConn.mWritten.lock(10000));
    const auto writes = mConn.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][4], 8);
}

}  // namespace cpl_scheduler_test
