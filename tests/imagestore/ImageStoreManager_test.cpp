/*
 * Runs the image store manager field by field through the link fixture and checks the messages it
 * queues, the text it prints, the calls it makes on its frame and sinks, and the bytes it leaves
 * in the I/O work buffer. Queued messages are looked at in one of two ways: a test drains a queue
 * itself to see the IDs and values, or it pushes messages and calls purgeMessageQueues so that the
 * manager executes them. Draining removes a message, so one that was looked at has to be pushed
 * again before it can be executed. Commands are taken only while the engine is open, so most tests
 * open it first, with the simulation or with an engine that the test beats by hand. Two tests use
 * real threads, the cache monitor's and the manager's own, and bound their waits for an answer.
 */
#include "imagestore/ImageStoreManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ImageStoreLinkFixture.h"
#include "imagestore/ImageStoreCacheMonitor.h"
#include "imagestore/ImageStoreTimers.h"

#include <chrono>
#include <functional>
#include <thread>

namespace image_store_manager_test {

using namespace image_store_link_fixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

bool has(const std::vector<int>& v, int id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

TEST_F(ImageStoreLink, SimulatedEngineIsDetectedAndOpensWithTheCheckOn) {
    EXPECT_TRUE(dpm->isHeartbeatCheckOn());
    openSimulated();
    // Board detected first, once; its heartbeat found, then ready.
    ASSERT_GE(opened.size(), 3u);
    // Only the first three messages are compared, as the opening may queue more behind them; their
    // order is the rule being held.
    EXPECT_EQ(std::vector<int>(opened.begin(), opened.begin() + 3),
              (std::vector<int>{kISCommonBoardDetected, kISCommonHeartbeatDetected,
                                kISCommonBoardReady}));
    EXPECT_EQ(std::count(opened.begin(), opened.end(), kISCommonBoardDetected), 1);

    // Executed by the manager: the two lines, the monitoring entry added.
    CImageStoreStatusQueue* q = manager->getImageStoreCommonQ();
    // openSimulated has drained the common queue into opened, so the IDs go back in, in the same
    // order, with value 0 and no text.
    for (int id : opened)
        q->push(CImageStoreStatusQDescriptor(static_cast<eImageStoreCommonStatusMsgID>(id), 0, ""));
    CaptureStdout();
    manager->purgeMessageQueues();
    const std::string out = GetCapturedStdout();
    const auto detected = out.find(">>> Image Store board detected.");
    const auto beating = out.find(">>> Image Store Heartbeat detected.");
    const auto ready = out.find(">>> Image Store board ready.");
    ASSERT_NE(detected, std::string::npos) << out;
    ASSERT_NE(beating, std::string::npos) << out;
    ASSERT_NE(ready, std::string::npos) << out;
    EXPECT_LT(detected, beating);
    EXPECT_LT(beating, ready);
    // The whole opening makes one monitoring entry, however many messages were executed.
    EXPECT_EQ(frame.actions, std::vector<int>{11});

    // The opening's configuration: names, switcher type, clip length.
    const uint8_t* wb = io->workBuffer();
    EXPECT_EQ(getText(wb + out::kDeviceName, 20), "Studio A");
    EXPECT_EQ(getText(wb + out::kLocation, 20), "Floor 2");
    EXPECT_EQ(getText(wb + out::kSwitcherType, 20), "Vantrel V-FRAME");
    EXPECT_EQ(get16(wb + out::kMaxClipLength), 379);
    // Equal counters show that the engine has answered the latest configuration, not just an
    // earlier one.
    EXPECT_EQ(io->getImageStatusCmdCounterAck(), io->getConfigCounter());
}

TEST_F(ImageStoreLink, CacheAllocationIsTakenAndAcknowledged) {
    openSimulated();
    EXPECT_EQ(io->getSuiteCapacityCache(0), 1000);
    manager->setCacheSize(10);
    manager->setCacheAllocation(static_cast<SuiteIDType>(0), 4);
    // Read after both setters and before any field: the size and the allocation then go out
    // together, and the counter rises by one, not by two.
    const uint32_t before = io->getConfigCounter();
    fieldsUntil([&] { return io->getSuiteCapacityCache(0) == 2000; }, 20);
    EXPECT_EQ(io->getSuiteCapacityCache(0), 2000);
    EXPECT_EQ(io->getSuiteRemainingCache(0), 2000);
    EXPECT_EQ(io->getConfigCounter(), before + 1);
    EXPECT_EQ(io->getImageStatusCmdCounterAck(), io->getConfigCounter());
}

// A refusal only prints its reason. The value asked for is still stored, which is why 4 and 6 are
// read back after both calls were refused.
TEST_F(ImageStoreLink, CacheAllocationOutOfRangeOrNotReadyIsRefusedAndKept) {
    manager->setCacheSize(8);
    CaptureStdout();
    manager->setCacheAllocation(static_cast<SuiteIDType>(0), 4);
    std::string out = GetCapturedStdout();
    // Suites count from 0 in the calls and from 1 in the printed text, so suite 0 shows as suite
    // 1.
    EXPECT_NE(out.find("Image Store suite 1 cache allocation failed because Image Store board not "
                       "ready."),
              std::string::npos)
        << out;
    openSimulated();
    CaptureStdout();
    // The size is 8 and suite 0 already holds 4. The 6 asked for here is below 8 by itself, but
    // the two together make 10.
    manager->setCacheAllocation(static_cast<SuiteIDType>(1), 6);
    out = GetCapturedStdout();
    EXPECT_NE(out.find("Image Store suite 2 cache allocation failed because allocation is out of "
                       "range."),
              std::string::npos)
        << out;
    EXPECT_EQ(manager->getCacheAllocation(0), 4u);
    EXPECT_EQ(manager->getCacheAllocation(1), 6u);
    CaptureStdout();
    // Suite 1 still fails the range, yet nothing is printed, because the value equals the stored
    // one and the call ends before the checks that print.
    manager->setCacheAllocation(static_cast<SuiteIDType>(1), 6);  // the same value: nothing
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(ImageStoreLink, ChannelCommandsReachTheEngineOnlyForChannelsOneToTen) {
    // Closed: every channel refused.
    for (unsigned short ch = 1; ch <= 10; ++ch)
        EXPECT_EQ(manager->stopClip(ch), -1);
    openSimulated();
    // Channels are numbered from 1 here, so 0 and 11 are the nearest values outside the range at
    // either end.
    EXPECT_EQ(manager->playClip(0, 7), -1);
    EXPECT_EQ(manager->playClip(11, 7), -1);
    EXPECT_EQ(manager->nopTest(0), -1);
    EXPECT_EQ(manager->ejectClip(11), -1);
    for (unsigned short ch = 1; ch <= 10; ++ch)
        EXPECT_EQ(manager->stopClip(ch), 0) << ch;
    field();
    field();
    // The I/O image and the channel queues count from 0, so channel 1 of the commands is index 0
    // here and channel 10 is index 9.
    for (unsigned ch = 0; ch < 10; ++ch) {
        EXPECT_EQ(io->getChannelCmd(ch), Stop) << ch;
        // The engine's acknowledgement has caught up with the command counter, so the command was
        // taken and not merely written.
        EXPECT_EQ(io->getChannelStatusCmdCounterAck(ch), io->getChannelCmdCounter(ch)) << ch;
        // The engine's channel status was processed: input and timecode posted.
        const auto msgs =
            ids(take(manager->getImageStoreChannelQ(static_cast<unsigned short>(ch))));
        EXPECT_TRUE(has(msgs, kISChannelInput)) << ch;
        EXPECT_TRUE(has(msgs, kISChannelTimecode)) << ch;
    }
}

TEST_F(ImageStoreLink, CommandsWhileClosedAreRefusedAfterAHeartbeatFailure) {
    openSimulated();
    takeCommon();
    // The hold-off is far longer than the 70 fields of the loop below, so the heartbeat does not
    // come back during the test.
    io->setHeartbeatHoldOff(1000);
    int failedAt = 0;
    // The limit of 70 leaves ten fields beyond the expected 60. A late report shows up as a wrong
    // number, and a report that does not come leaves failedAt at 0.
    for (int i = 1; i <= 70 && failedAt == 0; ++i) {
        field();
        if (has(takeCommon(), kISCommonHeartbeatFailed))
            failedAt = i;
    }
    // The heartbeat of the withheld field itself stands still: the 60th field
    // without a rise reports it, and the engine closes in that field.
    EXPECT_EQ(failedAt, 60);
    EXPECT_FALSE(manager->isIseOpen());
    EXPECT_EQ(manager->playClip(1, 3), -1);

    // takeCommon removed the failure message in the loop, so a copy is queued for the manager to
    // execute.
    manager->getImageStoreCommonQ()->push(
        CImageStoreStatusQDescriptor(kISCommonHeartbeatFailed, 0, ""));
    CaptureStdout();
    manager->purgeMessageQueues();
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Image Store Heartbeat failed!"), std::string::npos);
    ASSERT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(frame.lines[0].suite, 2);  // both suites
    EXPECT_EQ(frame.lines[0].text, "Image Store Heartbeat failed!");
    EXPECT_EQ(frame.lines[0].seconds, 10);
}

// The engine stopped (its simulation switched off, as the board's console
// switch does) is found by its missed heartbeats and closed; running again,
// it is found beating and opened again.
TEST_F(ImageStoreLink, AStoppedEngineIsClosedByItsMissedHeartbeatsAndOpensWhenItRunsAgain) {
    // Switches the simulation on again when the test is left, also when an ASSERT returns early.
    // It runs before TearDown, while io still points to the instance.
    struct Restore {
        CFiImageStoreIO* io;
        ~Restore() { io->setIseSimulateMode(true); }
    } restore{io};
    openSimulated();
    takeCommon();
    io->setIseSimulateMode(false);
    int failedAt = 0;
    for (int i = 1; i <= 70 && failedAt == 0; ++i) {
        field();
        if (has(takeCommon(), kISCommonHeartbeatFailed))
            failedAt = i;
    }
    EXPECT_EQ(failedAt, 60);
    EXPECT_FALSE(manager->isIseOpen());
    EXPECT_FALSE(dpm->isIseHeartBeating());

    io->setIseSimulateMode(true);
    // Whole descriptors are kept, not just IDs, because the restored message carries the number of
    // missed fields in its value.
    std::vector<CImageStoreStatusQDescriptor> seen;
    for (int i = 0; i < 20 && !manager->isIseOpen(); ++i) {
        field();
        for (const auto& d : take(manager->getImageStoreCommonQ()))
            seen.push_back(d);
    }
    ASSERT_TRUE(manager->isIseOpen());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].getMsgID(), kISCommonHeartbeatRestored);
    // The failure was reported after 60 misses, and fields may still be missed until the restarted
    // engine is found beating, so this is a lower bound.
    EXPECT_GE(seen[0].getValue(), 60u);
    EXPECT_EQ(seen[1].getMsgID(), kISCommonBoardReady);
}

// The same link with the simulation off, so that the heartbeat and the ready flag in the host-in
// area come from the test. TearDown is the fixture's own.
class ImageStoreTestEngine : public ImageStoreLink {
protected:
    void SetUp() override { make(false, &builtinEngineLibrary()); }
    // The beat is written before the field because the field's exchange reads it. With beating
    // false the same number is written again, and the manager sees a heart that stands still.
    void engineField() {
        engine.beat();
        field();
    }
    // The ready flag is set once and stays, but the engine has to be seen beating too, so several
    // fields pass before it opens.
    void openByEngine() {
        engine.ready();
        for (int i = 0; i < 10 && !manager->isIseOpen(); ++i)
            engineField();
        ASSERT_TRUE(manager->isIseOpen());
    }
    TestEngine engine;
};

TEST_F(ImageStoreTestEngine, HeartbeatFailsAtTheSixtiethFieldAndItsReturnCountsTheMisses) {
    EXPECT_TRUE(dpm->isHeartbeatCheckOn());  // no simulation: the check stays on
    openByEngine();
    EXPECT_TRUE(has(takeCommon(), kISCommonHeartbeatDetected));
    engine.beating = false;
    int failedAt = 0;
    // Unlike the loops above, this one does not stop at the failure. The misses go on counting to
    // 70, and since failedAt keeps the last report, 60 also proves that fields 61 to 70 did not
    // report it again.
    for (int i = 1; i <= 70; ++i) {
        engineField();
        if (has(takeCommon(), kISCommonHeartbeatFailed))
            failedAt = i;
    }
    EXPECT_EQ(failedAt, 60);
    EXPECT_FALSE(manager->isIseOpen());
    engine.beating = true;
    std::vector<CImageStoreStatusQDescriptor> restored;
    for (int i = 0; i < 6 && restored.empty(); ++i) {
        engineField();
        for (const auto& d : take(manager->getImageStoreCommonQ()))
            if (d.getMsgID() == kISCommonHeartbeatRestored)
                restored.push_back(d);
    }
    ASSERT_EQ(restored.size(), 1u);
    // All 70 silent fields are counted: the 60 up to the failure and the 10 after it.
    EXPECT_EQ(restored[0].getValue(), 70u);

    // Pushed back whole, as the printed line takes its 70 from the value; the frame's status line
    // leaves the count out.
    manager->getImageStoreCommonQ()->push(restored[0]);
    CaptureStdout();
    manager->purgeMessageQueues();
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Image Store Heartbeat restored, 70 counts skipped!"), std::string::npos)
        << out;
    ASSERT_FALSE(frame.lines.empty());
    EXPECT_EQ(frame.lines.back().text, "Image Store Heartbeat restored!");
    EXPECT_EQ(frame.lines.back().suite, 2);
    // The engine opens again once its heart beats.
    for (int i = 0; i < 4 && !manager->isIseOpen(); ++i)
        engineField();
    EXPECT_TRUE(manager->isIseOpen());
}

// Stands in for a channel's machine and keeps what the manager tells it. Its input 7 and suite 1
// are fixed answers, so a test can recognise them where the manager passes them on.
struct RecordingSink : CImageStoreChannelSinkIF {
    std::vector<unsigned short> avail, transport;
    std::vector<std::string> clips;
    std::vector<bool> loops;
    int timecodes = 0;
    void notifyAvailStatusChange(unsigned short s) override { avail.push_back(s); }
    void notifyTransportModeChange(unsigned short m) override { transport.push_back(m); }
    void notifyLoadedClipNameChange(const char* name) override { clips.push_back(name); }
    void notifyLoopStatusChange(bool on) override { loops.push_back(on); }
    void notifyBounceStatusChange(bool) override {}
    void notifyTimeCodeChange(CTimeCode) override { ++timecodes; }
    unsigned short getInputID() const override { return 7; }
    SuiteIDType getSuiteID() const override { return static_cast<SuiteIDType>(1); }
};

TEST_F(ImageStoreLink, ChannelMessagesReachTheRegisteredSink) {
    RecordingSink sink;
    manager->registerChannel(&sink, 3);
    manager->registerChannel(&sink, 11);  // out of range: ignored
    // Registering reports the current availability at once, 0 while the engine is closed. The
    // single entry also shows that the call for channel 11 told the sink nothing.
    EXPECT_EQ(sink.avail, std::vector<unsigned short>{0});
    EXPECT_EQ(manager->getInput(3), 7);
    EXPECT_EQ(manager->getInput(4), 0);
    // Queue 2 belongs to channel 3, as the queues count from 0.
    CImageStoreStatusQueue* q = manager->getImageStoreChannelQ(2);
    // This value is not passed on as a clip name: two image messages are queued, but the sink
    // hears only "42".
    q->push(CImageStoreStatusQDescriptor(kISChannelImage, 10000, ""));
    q->push(CImageStoreStatusQDescriptor(kISChannelImage, 42, ""));
    q->push(CImageStoreStatusQDescriptor(kISChannelLoop, 1, ""));
    q->push(CImageStoreStatusQDescriptor(kISChannelTimecode, 300, ""));
    CaptureStdout();
    // An ID outside the known ones is reported and skipped; the messages queued before it still
    // reach the sink.
    q->push(CImageStoreStatusQDescriptor(static_cast<eImageStoreChannelStatusMsgID>(77), 0, ""));
    manager->purgeMessageQueues();
    EXPECT_NE(
        GetCapturedStdout().find("Image Store Manager: Invalid channel status message ID = 77"),
        std::string::npos);
    EXPECT_EQ(sink.clips, std::vector<std::string>{"42"});
    EXPECT_EQ(sink.loops, std::vector<bool>{true});
    EXPECT_EQ(manager->getCurrentTimeCode(3), 300u);
    EXPECT_TRUE(manager->getLoop(3));

    openSimulated();
    EXPECT_EQ(sink.avail.back(), 3);
    // The channel's commands carry the suite its machine reports.
    EXPECT_EQ(manager->playClip(3, 9), 0);
    field();
    // Channel 3 has the third slot, hence two slot sizes past the first. The 1 is the suite
    // returned by the sink's getSuiteID.
    EXPECT_EQ(io->workBuffer()[out::kChannelSlot + 2 * kSlotSize + 0x09], 1);
    EXPECT_EQ(io->workBuffer()[out::kChannelSlot + 2 * kSlotSize + 0x0B],
              1);  // the opening reset the loop
}

// Positions are fields in both scan modes, as the engine reports them; one
// that does not fit the engine's 16 bits is refused and nothing is sent.
TEST_F(ImageStoreLink, GoToTimeAndMarksGoAsFieldsAndOverlongOnesAreRefused) {
    openSimulated();
    // Both offsets lie in the first slot, which is channel 1's, so no slot size is added.
    const unsigned kTimecode = out::kChannelSlot + 0x0E;
    const unsigned kMarkIn = out::kChannelSlot + 0x16;
    for (unsigned short scan : {1, 0}) {
        SCOPED_TRACE(scan);
        io->setVideoReference(2, 60, 0, scan);
        // 100 must arrive as 100 in both scan modes, neither halved nor doubled.
        EXPECT_EQ(manager->setGoToTime(1, 100, 4, 0), 0);
        field();
        EXPECT_EQ(io->getChannelCmd(0), GoToTimecode);
        EXPECT_EQ(get16(io->workBuffer() + kTimecode), 100);
        // 65535 is the largest position that fits in 16 bits and is still accepted.
        EXPECT_EQ(manager->setMarkIn(1, 65535), 0);
        field();
        EXPECT_EQ(get16(io->workBuffer() + kMarkIn), 65535);

        const uint32_t count = io->getChannelCmdCounter(0);
        // Cut to 16 bits these would become valid but wrong positions: 65536 and 131072 would turn
        // into 0, and 70000 into 4464. An unchanged command counter after the next field shows
        // that nothing went out.
        EXPECT_EQ(manager->setGoToTime(1, 65536, 4, 0), -1);
        EXPECT_EQ(manager->setMarkIn(1, 70000), -1);
        EXPECT_EQ(manager->setMarkOut(1, 131072), -1);
        field();
        EXPECT_EQ(io->getChannelCmdCounter(0), count);

        // The one value above 16 bits that is taken: it is sent as a go-to-end command instead of
        // a position.
        EXPECT_EQ(manager->setGoToTime(1, 0xFFFFFFFFul, 4, 0), 0);
        field();
        EXPECT_EQ(io->getChannelCmd(0), GoToEnd);
    }
}

// The cache monitor sleeps until a request or its stop: each way of giving
// it a request wakes it, and the manager hears the image's metadata.
TEST_F(ImageStoreLink, TheCacheMonitorTakesEveryRequestAndItsStopWithoutATimeOut) {
    manager->startCacheMonitor();
    CImageStoreCacheMonitor* monitor = manager->getCacheMonitor();
    ASSERT_NE(monitor, nullptr);
    const SuiteIDType suite = static_cast<SuiteIDType>(1);
    struct Row {
        const char* name;
        std::function<void(long image)> request;
    };
    const std::vector<Row> rows = {
        {"an image's metadata asked for",
         [&](long image) { monitor->updateImageMetadata(suite, image); }},
        {"a request put into its queue",
         [&](long image) {
             // A request built by hand carries the suite in its value and the image number in its
             // float, which holds a number as small as 42 exactly.
             monitor->insertMessageIntoQ(CImageStoreStatusQDescriptor(
                 static_cast<eImageStoreCacheMonitorMsgID>(
                     CImageStoreCacheMonitor::kUpdateImageMetadata),
                 static_cast<unsigned long>(suite), static_cast<float>(image), std::string()));
         }},
    };
    // Raised before each request, so the rows ask for images 41 and 42, and an answer to the first
    // cannot pass for the second.
    long image = 40;
    for (const Row& row : rows) {
        row.request(++image);
        // The monitor's answer is a suite status for the manager's thread.
        CImageStoreStatusQueue* q = manager->getImageStoreSuiteQ(suite);
        // The answer comes from the monitor's thread, so the test polls for it. If none comes in
        // 20 seconds the queue is still empty and the size check fails instead of the test
        // hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (q->isEmpty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        const std::vector<CImageStoreStatusQDescriptor> got = take(q);
        ASSERT_EQ(got.size(), 1u) << row.name;
        EXPECT_EQ(got[0].getValue(), static_cast<uint32_t>(image)) << row.name;
    }
    manager->stopCacheMonitor();
    // Asked with no wait in between: the monitor must have ended by the time stopCacheMonitor
    // returns.
    EXPECT_FALSE(monitor->isRunning());
}

}  // namespace image_store_manager_test

namespace image_store_manager_test {

// A sink that a test can wait on.
struct WaitingSink : RecordingSink {
    CSyncEvent changed{false, false, nullptr};
    // Called on the manager's thread. The mode is recorded before the event is set, so a test
    // woken by the event finds it already in the list.
    void notifyTransportModeChange(unsigned short m) override {
        RecordingSink::notifyTransportModeChange(m);
        changed.setEvent();
    }
};

TEST_F(ImageStoreLink, TheTaskExecutesTheFieldsMessagesInItsOwnThread) {
    openSimulated();
    WaitingSink sink;
    manager->registerChannel(&sink, 1);
    CSignalingEvent started;
    manager->start(started);
    // The refresh waits until the task has signalled its start.
    ASSERT_TRUE(started.blockUntilComplete());
    EXPECT_EQ(manager->getName(), "ImageStoreMgr");
    // A refresh queues the channel's transport for the manager's thread.
    manager->refreshStatus(static_cast<SuiteIDType>(0), 1);
    field();
    EXPECT_TRUE(sink.changed.lock(5000));
    CSignalingEvent stopped;
    manager->stop(stopped);
    EXPECT_TRUE(stopped.blockUntilComplete());
    // The sink is a local that is gone before TearDown deletes the manager, so its pointer is
    // taken out here, after the thread has stopped and can no longer call it.
    manager->registerChannel(nullptr, 1);
}

// The timing report: nothing while the switch is off; once on, the next
// field prints the ten timers and starts them again, and then every 1200th.
TEST_F(ImageStoreLink, TheTimingReportPrintsTheTenTimersEveryTwelveHundredFields) {
    openSimulated();
    CaptureStdout();
    // 1300 fields are more than one report period, so a report that ignored the switch would show
    // up.
    for (int i = 0; i < 1300; ++i)
        field();
    EXPECT_EQ(GetCapturedStdout().find("IS Suites"), std::string::npos);

    tm_ist(true);
    CaptureStdout();
    field();
    const std::string first = GetCapturedStdout();
    CaptureStdout();
    // The first report came in the field before, so these 1199 must stay silent and the 1200th,
    // captured separately, prints again.
    for (int i = 0; i < 1199; ++i)
        field();
    const std::string between = GetCapturedStdout();
    CaptureStdout();
    field();
    const std::string out = GetCapturedStdout();
    tm_ImageTiming(false);

    EXPECT_NE(first.find("IS Suites        : "), std::string::npos) << first;
    EXPECT_EQ(between.find("IS Suites"), std::string::npos) << between;
    // Each timer of the field pass measured once a field since the last
    // report; the logical managers time the channel pairs and the jobs, and
    // this link has none.
    const auto shown = [&](const char* label) {
        // Cuts one timer's entry out of the report: from its label to the end of the line or to
        // the next gap of four spaces, whichever comes first. The gap is looked for behind the
        // label, because labels contain runs of spaces themselves.
        const size_t at = out.find(label);
        if (at == std::string::npos)
            return std::string("missing");
        const size_t end = out.find_first_of("\n", at);
        const size_t gap = out.find("    ", at + std::strlen(label));
        return out.substr(at, std::min(end, gap) - at);
    };
    for (const char* label : {"IS Suites        : ", "IS DP Processing : ", "   DP Send       : ",
                              "   DP Receive    : ", "      Copy From  : ", "        IO Copy  : ",
                              "      Proc Stat  : ", "      Proc Chan  : "}) {
        const std::string line = shown(label);
        // The count is what follows the last comma of the entry. It is 1200 and not 1201, as the
        // first report started the timers again.
        EXPECT_EQ(line.substr(line.rfind(", ")), ", 1200") << line << "\n" << out;
    }
    for (const char* label : {"IS channel pairs : ", "IS Jobs          : "}) {
        const std::string line = shown(label);
        EXPECT_EQ(line.substr(line.rfind(", ")), ", 0") << line << "\n" << out;
    }
}

}  // namespace image_store_manager_test
