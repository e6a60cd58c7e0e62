// The device front end over a driver that records its calls: field counts
// become frames, the request queue, hold-offs, the timecode countdown,
// refreshes after a recording, the open flag and the clip list's lock.
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "config/SrcMachineConfig.h"

using namespace machine_protocol;

namespace {

class RecordingDriver : public CSrcMachineProtocolIF {
public:
    RecordingDriver(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, bool opens)
        : CSrcMachineProtocolIF(owner, flags, 9), mOpens(opens) {}
    int open() override {
        ++opens;
        mIsOpen.store(mOpens);
        return 0;
    }
    void close() override { mIsOpen.store(false); }
    int DisableLocalMode() override { return 0; }
    int TimeCodeModePresetRequest() override { return 0; }
    int Play() override { return ++plays; }
    int CueToTimeCode(unsigned long f) override { return cue = f, 0; }
    int CueToTimeCodeMarkIn(unsigned long f) override { return cue = f, 0; }
    int Stop() override { return 0; }
    int JogFwd(float) override { return 0; }
    int JogRev(float) override { return 0; }
    int Rewind() override { return 0; }
    int FastForward() override { return ++fastForwards; }
    unsigned long GetCurrentTimeCode() override { return 0; }
    int RequestTimeCode() override { return 0; }
    int Eject(unsigned short) override { return 0; }
    int ShuttleFwd(float) override { return 0; }
    int ShuttleRev(float) override { return 0; }
    int VariablePlayFwd(float s) override { return speed = s, 0; }
    int VariablePlayRev(float s) override { return speed = -s, 0; }
    int RequestStatus() override { return 0; }
    int RequestFirstClipName() override { return 0; }
    int RequestNextClipName() override { return 0; }
    int LoadClipName(char*) override { return 0; }
    int LoadAndCueClipName(char*, unsigned long f, bool) override { return cue = f, 0; }
    int LoadFolder(char*) override { return 0; }
    int SetMarkOutTimeCode(unsigned long f) override { return markOut = f, 0; }
    int GetFirstFolderRequest() override { return 0; }
    int GetNextFolderRequest() override { return 0; }
    int GetCurrentClip() override { return 0; }
    int GetCurrentWorkingFolderRequest() override { return 0; }
    int StepFwd() override { return 0; }
    int StepBkwd() override { return 0; }

    std::atomic<int> opens{0};
    int plays = 0;
    int fastForwards = 0;
    unsigned long cue = 0;
    unsigned long markOut = 77;
    float speed = 0;

private:
    bool mOpens;
};

class Sink : public CMachineStatusIF {
public:
    using CMachineStatusIF::notifyTimeCodeChange;
    void notifyTransportModeChange(unsigned short mode) override {
        std::lock_guard<std::mutex> g(lock);
        modes.push_back(mode);
    }
    void notifyTimeCodeChange(CTimeCode tc) override {
        std::lock_guard<std::mutex> g(lock);
        times.push_back(tc.GetTimeCode());
    }
    void notifyClipListChange(std::vector<std::string>& list) override {
        std::lock_guard<std::mutex> g(lock);
        clips = list;
    }
    std::mutex lock;
    std::vector<unsigned long> modes;
    std::vector<long> times;
    std::vector<std::string> clips;
};

class FrontEnd : public CSourceMachine {
public:
    FrontEnd(Sink* sink, bool driverOpens = true)
        : CSourceMachine(sink, 7, "SRV-1", "1", "", 0x0200007F, 1, kVdcpEthernet, 2, 0),
          mDriverOpens(driverOpens) {}
    ~FrontEnd() override { close(); }
    CSrcMachineProtocolIF* makeProtocol() override {
        driver = new RecordingDriver(this, debugFlags(), mDriverOpens);
        return driver;
    }
    RecordingDriver* driver = nullptr;

private:
    bool mDriverOpens;
};

// Waits, bounded, until the condition holds.
template <class P>
bool waitUntil(P p) {
    for (int i = 0; i < 4000; ++i) {
        if (p())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The receive task has run the open request once the driver has opened
// and the next request has been taken.
bool waitOpened(FrontEnd& f) {
    return waitUntil([&] { return f.driver && f.isOpen(); });
}

TEST(SourceMachine, FieldCountsBecomeFramesOnTheWayToTheDriver) {
    Sink sink;
    FrontEnd f(&sink);
    ASSERT_TRUE(f.open());
    ASSERT_NE(f.driver, nullptr);
    struct Case {
        unsigned long fields;
        unsigned long markOut;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{200, 101}}) {
        f.setMarkOutTimeCode(c.fields);
        EXPECT_EQ(f.driver->markOut, c.markOut) << c.fields;
    }
    f.cueToTimeCode(0xFFFFFFFFul);
    EXPECT_EQ(f.driver->cue, 0xFFFFFFFFul);
    f.cueToTimeCode(501);
    EXPECT_EQ(f.driver->cue, 250u);
    char clip[] = "folder/clip";
    EXPECT_EQ(f.loadAndCueClip(clip, 100, false), 1);
    EXPECT_EQ(f.driver->cue, 50u);
    EXPECT_EQ(f.getCurrentClipName(), "clip");
    f.playClip(-0.5f);
    EXPECT_FLOAT_EQ(f.driver->speed, -0.5f);
    // The physical machine's named commands reach the driver.
    f.command("playClip");
    f.command("fastForward");
    EXPECT_EQ(f.driver->plays, 1);
    EXPECT_EQ(f.driver->fastForwards, 1);
    EXPECT_STREQ(f.getLastCommand(), "fastForward");
}

TEST(SourceMachine, TheOpenFlagFollowsTheDriver) {
    Sink sink;
    FrontEnd good(&sink, true);
    ASSERT_TRUE(good.open());
    ASSERT_TRUE(waitOpened(good));
    EXPECT_TRUE(good.isOpen());
    FrontEnd bad(&sink, false);
    ASSERT_TRUE(bad.open());
    // A failed open is retried (Ethernet); by the second the first is done.
    ASSERT_TRUE(waitUntil([&] { return bad.driver && bad.driver->opens.load() >= 2; }));
    EXPECT_FALSE(bad.isOpen());
    EXPECT_TRUE(bad.isEnabled());
    bad.close();
    EXPECT_FALSE(bad.isOpen());
    EXPECT_EQ(bad.getProtocol(), nullptr);
    // Unbound, the physical machine's form only records.
    CSourceMachine unbound(3, "VDR-1", "1", kVdcpEthernet, 2, 0);
    EXPECT_TRUE(unbound.open());
    EXPECT_TRUE(unbound.isOpen());
    CSourceMachine none(nullptr, 3, "VDR-1", "1", 3, 2, 0);
    EXPECT_FALSE(none.open());
}

TEST(SourceMachine, AFullRequestQueueKeepsAWaitingOpenOrDisable) {
    CSourceMachine::CMsgRecvTask task(4);
    EXPECT_TRUE(task.pushCommand(CSourceMachine::kRequestProtocolDisable));
    EXPECT_TRUE(task.pushCommand(CSourceMachine::kRequestProtocolOpen));
    for (std::size_t i = 2; i < CSourceMachine::CMsgRecvTask::kFifoEntries; ++i)
        EXPECT_TRUE(task.pushCommand(CSourceMachine::kRequestFirstClip));
    EXPECT_FALSE(task.pushCommand(CSourceMachine::kRequestNextClip));
    EXPECT_EQ(task.popCommand(), CSourceMachine::kRequestProtocolDisable);
    EXPECT_EQ(task.popCommand(), CSourceMachine::kRequestProtocolOpen);
    EXPECT_EQ(task.popCommand(), CSourceMachine::kRequestNextClip);
    EXPECT_EQ(task.popCommand(), CSourceMachine::kRequestNone);
}

TEST(SourceMachine, HoldOffsOnlyGrowAndTheRefreshStepsRunInOrder) {
    CSourceMachine::CMsgRecvTask task(4);
    task.holdOffStatusRequests(100);
    EXPECT_EQ(task.getHoldOffPasses(), 3u);
    task.holdOffStatusRequests(40);
    EXPECT_EQ(task.getHoldOffPasses(), 3u);
    using T = CSourceMachine::CMsgRecvTask;
    EXPECT_TRUE(task.nextRefreshState(T::kRefreshIdle));
    EXPECT_EQ(task.getNextRefreshState(), T::kRefreshFolderList);
    EXPECT_TRUE(task.refreshStateMachine());
    EXPECT_EQ(task.getRefreshState(), T::kRefreshFolderList);
    EXPECT_EQ(task.getStateTimeout(), 750u);
    // A folder walk that never ends times out into the current folder.
    for (int i = 0; i < 749; ++i)
        EXPECT_FALSE(task.refreshStateMachine());
    EXPECT_EQ(task.getNextRefreshState(), T::kRefreshFolderList);
    EXPECT_FALSE(task.refreshStateMachine());
    EXPECT_EQ(task.getNextRefreshState(), T::kRefreshCurrentFolder);
    EXPECT_FALSE(task.nextRefreshState(T::kRefreshClipList));
    EXPECT_EQ(task.getNextRefreshState(), T::kRefreshIdle);
}

TEST(SourceMachine, OneTimecodeInFiveIsPassedOnAndARecordingEndRefreshes) {
    // Not opened: no task takes the requests while they are counted.
    Sink sink;
    FrontEnd f(&sink);
    for (long i = 1; i <= 11; ++i)
        f.notifyTime(CTimeCode(i, kTCFrameRate30, kTCNonDropFrame, false), i);
    {
        std::lock_guard<std::mutex> g(sink.lock);
        EXPECT_EQ(sink.times, (std::vector<long>{1, 6, 11}));
    }
    const std::size_t before = f.recvTask().pendingCommands();
    f.notifyXportMode(2);
    f.notifyXportMode(32);
    EXPECT_EQ(f.recvTask().pendingCommands(), before);
    f.notifyXportMode(2);
    EXPECT_EQ(f.recvTask().pendingCommands(), before + 3);
    f.holdOffStatusRequests(100);
    f.notifyXportMode(1);
    std::lock_guard<std::mutex> g(sink.lock);
    EXPECT_EQ(sink.modes.back(), 2u);
}

TEST(SourceMachine, AClipNameThatWaitsOutTheLockIsKept) {
    Sink sink;
    FrontEnd f(&sink);
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread holder([&] {
        f.lock(-1);
        {
            std::lock_guard<std::mutex> g(m);
            held = true;
        }
        cv.notify_all();
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return release; });
        f.unlock();
    });
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return held; });
    }
    std::string first = "first";
    f.notify(first, false);
    {
        std::lock_guard<std::mutex> g(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    std::string second = "second";
    f.notify(second, false);
    std::string end;
    f.notify(end, false);
    EXPECT_EQ(f.getClipList(), (std::vector<std::string>{"first", "second"}));
    std::lock_guard<std::mutex> g(sink.lock);
    EXPECT_EQ(sink.clips, (std::vector<std::string>{"first", "second"}));
}

TEST(SourceMachine, HoldOffsAndRefreshStepsSharedByThreadsStayConsistent) {
    Sink sink;
    FrontEnd f(&sink);
    ASSERT_TRUE(f.open());
    std::atomic<bool> stop{false};
    std::thread a([&] {
        while (!stop)
            f.holdOffStatusRequests(80);
    });
    std::thread b([&] {
        while (!stop) {
            f.folderListDone();
            f.recvTask().nextRefreshState(CSourceMachine::CMsgRecvTask::kRefreshIdle);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        f.recvTask().refreshStateMachine();
        f.notifyXportMode(1);
    }
    stop = true;
    a.join();
    b.join();
    EXPECT_LE(f.recvTask().getHoldOffPasses(), 2u);
    EXPECT_LE(f.recvTask().getRefreshState(), 4);
}

}  // namespace
