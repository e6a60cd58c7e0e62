// The play queue's capacity and refusals, the play task's strict order,
// the macro event log, and temporary macros.
#include "macros/MacroPlayTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "api/cpi/SysCPLIF.h"
#include "core/FrameMsg.h"
#include "macros/TempMacro.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"

namespace macro_play_task_test {

namespace {

// Checks the parts of macro playing one at a time: the queue with its log, the log's ring, the
// play task that empties its queue into a player, and temporary macros replayed into a chain. The
// queue reports to the log it is given, so tests read that history as text and count phrases in
// it. Ids passed to put() count from 0, while the queue's texts show them one higher. Two doubles
// keep what reaches them in order, and the player's record is locked because the task calls it
// while the test waits.
std::string history(CDebugLogMacro& log) {
    std::string text;
    log.getEventHistoryStr(text, false, false);
    return text;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(MacroQueue, TheEleventhEntryIsRefused) {
    CDebugLogMacro log(60, "Macro Log1");
    CMacroQueue queue(CMacroQueue::kCapacity, &log);
    EXPECT_TRUE(queue.isEmpty());
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(queue.put(i, 2, kMacroAttachNone, false));
    // This form of put() queues an embedded entry, read back below as register 40 and keyframe 3.
    // It is the tenth entry and fills the queue.
    EXPECT_TRUE(queue.put(2, 40, 3));
    EXPECT_TRUE(queue.isFull());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(queue.put(41, 2, kMacroAttachNone, false));
    EXPECT_FALSE(queue.put(2, 40, 3));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  *** CMacroQueue::put(#42) fifo full\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  *** CMacroQueue::put(Reg40 Kf3) fifo full\n"), std::string::npos) << out;
    const std::string text = history(log);
    // Only the nine plain entries are logged with this phrase; the accepted embedded one is not.
    // Likewise, both refusals are printed but only the plain one is logged.
    EXPECT_EQ(count(text, "Macro Queued"), 9u) << text;
    EXPECT_EQ(count(text, "Macro Queue Failed ID:42"), 1u) << text;
    EXPECT_EQ(count(text, "Macro Queue Failed"), 1u) << text;

    // Oldest first, embedded entries with their register and keyframe.
    int macro = -1;
    // The macro, type, embedded flag, register and keyframe start with values other than those
    // expected, so an output that get() leaves untouched is noticed.
    short cpid = 0;
    eMacroAttachmentType type = kMacroPreAttach;
    bool attached = true;
    bool embedded = true;
    unsigned long reg = 9;
    unsigned short kf = 9;
    ASSERT_TRUE(queue.get(macro, cpid, type, attached, embedded, reg, kf));
    EXPECT_EQ(macro, 0);
    EXPECT_EQ(type, kMacroAttachNone);
    EXPECT_FALSE(embedded);
    for (int i = 1; i < 9; ++i)
        ASSERT_TRUE(queue.get(macro, cpid, type, attached, embedded, reg, kf));
    ASSERT_TRUE(queue.get(macro, cpid, type, attached, embedded, reg, kf));
    EXPECT_TRUE(embedded);
    EXPECT_EQ(reg, 40u);
    EXPECT_EQ(kf, 3u);
    EXPECT_TRUE(queue.isEmpty());
}

TEST(MacroQueue, WithLoggingOffNothingIsLoggedAndRefusalsStillPrint) {
    CDebugLogMacro log(60, "Macro Log2");
    log.setLoggingOn(false);
    CMacroQueue queue(CMacroQueue::kCapacity, &log);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(queue.put(i, 2, kMacroAttachNone, false));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(queue.put(10, 2, kMacroAttachNone, false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("fifo full"), std::string::npos);
    // With logging off, reportEvent() returns false and adds no entry, also when called directly
    // and not by the queue.
    EXPECT_FALSE(log.reportEvent("x", kMacroEvtPlay, 1));
    EXPECT_EQ(history(log), "");
}

TEST(MacroLog, EntriesReadAsTheirEventsAndTheRingKeepsTheLast60) {
    CDebugLogMacro log(60, "Macro Log1");
    std::string built = "built text";
    log.reportEvent(built.c_str(), kMacroEvtPlayFailed, 12);
    // The caller's string changes after the report. The history must still show the old text, so
    // the entry needs its own copy.
    built = "changed";
    EXPECT_NE(history(log).find("]  built text Macro Play Failed ID:12"), std::string::npos)
        << history(log);
    // Together with the first report this makes 71 entries. The ring keeps the last 60, ids 10 to
    // 69, so "built text" is gone.
    for (int i = 0; i < 70; ++i)
        log.reportEvent("", kMacroEvtComplete, i);
    const std::string text = history(log);
    EXPECT_EQ(count(text, "Macro Complete"), 60u);
    EXPECT_EQ(text.find("built text"), std::string::npos);
    // 11 still has a text of its own, while 12 gets the invalid-event text.
    EXPECT_EQ(CDebugLogEntryMacro::getEventIDStr(11), std::string("Deque Post-Attached, Play Recorded"));
    EXPECT_EQ(CDebugLogEntryMacro::getEventIDStr(12), std::string("Macro Invalid Event ID"));
}

// Records the calls the task makes; a call may not begin before the one
// before it returned.
class PlayerDouble : public CMacroPlayIF {
public:
    void processPlayMacroID(int macro, short, eMacroAttachmentType, bool) override {
        // Counted before the lock is taken. Inside the lock two calls could never be counted
        // together, and an overlap would go unseen.
        enter();
        std::lock_guard<std::mutex> lock(mLock);
        mOrder.push_back(macro);
        leave();
    }
    void processPlayEmbeddedMacro(unsigned long reg, unsigned short, short) override {
        enter();
        std::lock_guard<std::mutex> lock(mLock);
        // The offset tells embedded entries from plain macro ids in the one list: register 7 is
        // kept as 1007.
        mOrder.push_back(1000 + static_cast<int>(reg));
        leave();
    }
    bool waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(mLock);
        // The size is tested before waiting, so calls that came earlier count. After 30 seconds
        // without enough calls the result is false, and the test fails instead of hanging.
        return mDone.wait_for(lock, std::chrono::seconds(30), [&] { return mOrder.size() >= n; });
    }
    std::vector<int> order() {
        std::lock_guard<std::mutex> lock(mLock);
        return mOrder;
    }
    // Atomic, like mOverlap, because enter() changes both without holding mLock.
    std::atomic<int> mInside{0};
    std::atomic<bool> mOverlap{false};

private:
    void enter() {
        // A lone call raises the count to 1. A result of 2 means another call has not left yet,
        // and mOverlap then stays set.
        if (++mInside != 1)
            mOverlap = true;
    }
    void leave() {
        --mInside;
        mDone.notify_all();
    }
    std::mutex mLock;
    std::condition_variable mDone;
    std::vector<int> mOrder;
};

TEST(MacroPlayTask, EntriesPlayOneAfterTheOtherInQueueOrder) {
    PlayerDouble player;
    {
        // The inner block ends the task before the order is checked, and the player declared
        // outside outlives the task that points to it.
        CMacroPlayTask task("PlayMacroTaskSurf1A", kSuite1, kSurfaceA, &player);
        CSignalingEvent started;
        task.start(started);
        ASSERT_TRUE(started.blockUntilComplete());
        CMacroQueue& queue = *task.getQueue();
        for (int i = 0; i < 5; ++i)
            queue.put(i, 2, kMacroAttachNone, false);
        queue.put(2, 7, 1);
        for (int i = 5; i < 8; ++i)
            queue.put(i, 2, kMacroAttachNone, false);
        // Five plain entries, one embedded and three more plain make nine calls.
        ASSERT_TRUE(player.waitFor(9));
        EXPECT_EQ(task.getName(), "PlayMacroTaskSurf1A");
        EXPECT_EQ(task.getDebugLog()->getName(), "Macro Log1");
    }
    EXPECT_EQ(player.order(), (std::vector<int>{0, 1, 2, 3, 4, 1007, 5, 6, 7}));
    EXPECT_FALSE(player.mOverlap);
}

// What a temporary macro replays, through a chain double.
class TempChain : public CSysCPLIF {
public:
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex, CDebugLogCPL*) override {
        // Value, set type, control point and the internal flag become one line of text, so a
        // replay is compared as plain strings.
        mGot.push_back("set " + std::to_string(data.getVal(short())) + " type " +
                       std::to_string(data.getSetCmdType()) + " cpid " +
                       std::to_string(data.getControlPointID()) + (internal ? " played" : ""));
        return 1;
    }
    int sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex, CDebugLogCPL*) override {
        mGot.push_back("event " + std::to_string(event.getEid()) + " cpid " +
                       std::to_string(event.getControlPointID()) + (internal ? " played" : ""));
        return 1;
    }
    std::vector<std::string> mGot;
};

TEST(TempMacro, RecordsSetsAndEventsAndReplaysThemWithTheirControlPoints) {
    TempChain chain;
    CTempMacroMgr mgr(&chain, 0);
    // A relative set with a negative value: the replay must keep the type, the sign and control
    // point 11.
    CPISetData rel(static_cast<PIDType>(4100), 0x01000101ul, kCpl2Relative, true);
    rel.setVal(static_cast<short>(-3));
    rel.setControlPointID(11);
    CFrameMsg setMsg;
    setMsg.setOperationType(kIOCOpTypeSetParamVal);
    setMsg.setCPIData(&rel);
    CpiEventData event(1300, 0x01000101ul);
    event.setControlPointID(12);
    CFrameMsg eventMsg;
    eventMsg.setOperationType(kIOCOpTypeGetSubscribeEventRef);
    eventMsg.setCPIEvent(&event);
    CpiSetList list(static_cast<eListIDType>(38), 1, 0x01000101ul);
    CFrameMsg listMsg;
    listMsg.setOperationType(kIOCOpTypeSetListVal);
    listMsg.setCPIListData(&list);

    // Before startRecording() a message is turned down with false, and play() has nothing to send.
    EXPECT_FALSE(mgr.recordMsg(setMsg));
    mgr.play(false);
    EXPECT_TRUE(chain.mGot.empty());

    mgr.startRecording();
    EXPECT_TRUE(mgr.recordMsg(setMsg));
    testing::internal::CaptureStdout();
    // A list message returns true although it is not kept. It only prints a notice, and the replay
    // below holds just the set and the event.
    EXPECT_TRUE(mgr.recordMsg(listMsg));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot record\n");
    EXPECT_TRUE(mgr.recordMsg(eventMsg));
    mgr.stopRecording();
    EXPECT_FALSE(mgr.recordMsg(setMsg));
    // play(false) keeps the recording and play(true) empties it after replaying. The three calls
    // thus send two, two and no requests, four in all.
    mgr.play(false);
    mgr.play(true);
    mgr.play(true);
    const std::vector<std::string> once = {"set -3 type 1 cpid 11 played",
                                           "event 1300 cpid 12 played"};
    ASSERT_EQ(chain.mGot.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(chain.mGot.begin(), chain.mGot.begin() + 2), once);
    EXPECT_EQ(std::vector<std::string>(chain.mGot.begin() + 2, chain.mGot.end()), once);

    // A new recording discards what the last one held.
    mgr.startRecording();
    mgr.recordMsg(setMsg);
    // Starting again without a stop in between is enough to drop the set just recorded.
    mgr.startRecording();
    mgr.stopRecording();
    chain.mGot.clear();
    mgr.play(true);
    EXPECT_TRUE(chain.mGot.empty());
}

}  // namespace

}  // namespace macro_play_task_test
