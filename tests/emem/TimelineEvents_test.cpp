#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TimelineRig.h"
#include "api/cpi/ObjMap.h"
#include "emem/EMemRegCmdIF.h"
#include "emem/KfClipboard.h"
#include "emem/Timeline.h"
#include "emem/TimelineEditPortalIF.h"
#include "ids/DeviceID.h"
#include "panellink/CpiEventData.h"
#include "runtime/CplDisplaySwitches.h"

namespace timeline_events_test {

namespace {

const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);
const CDeviceID kMasterDid(0x35000000ul);

std::string fmt(const char* f, double a = 0, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof(text), f, a, b, c, d);
    return text;
}

// The portal and the master E-MEM as one double: every call it gets is
// written into one log, and the answers are switches.
class FakeEdit : public CTimelineEditPortalIF, public CTimelineEditMasterIF {
public:
    // CTimelineEditPortalIF
    CEMemRegisterID getRegNum() const override { return mReg; }
    long addKf(const CEMemRegisterID& reg, CEMemSnapTime t, eKfPauseState pause, float shift,
               float duration) override {
        log(fmt("addKf %g t=%g p=%g shift=%g", reg, t.getTime(), pause, shift) +
            fmt(" d=%g", duration));
        return mAddResult;
    }
    long modifyKf(const CEMemRegisterID& reg, CEMemSnapTime t, eKfPauseState pause, bool partial,
                  bool apply, float duration, bool all, bool absolute, float pending) override {
        log(fmt("modifyKf %g t=%g p=%g partial=%g", reg, t.getTime(), pause, partial) +
            fmt(" apply=%g d=%g all=%g abs=%g", apply, duration, all, absolute) +
            fmt(" pending=%g", pending));
        return 0;
    }
    void modifyHeader(const CEMemRegisterID& reg, eClientType client, bool on, bool present,
                      float rate) override {
        log(fmt("modifyHeader %g client=%g on=%g present=%g", reg, client, on, present) +
            fmt(" rate=%g", rate));
    }
    void deleteKf(const CEMemRegisterID& reg, CEMemSnapTime t, float shift) override {
        log(fmt("deleteKf %g t=%g shift=%g", reg, t.getTime(), shift));
    }
    void moveKeyframes(CEMemSnapTime t, float offset) override {
        log(fmt("moveKeyframes t=%g by=%g", t.getTime(), offset));
    }
    void setStartTime(CEMemSnapTime t, bool relative) override {
        log(fmt("setStartTime %g rel=%g", t.getTime(), relative));
    }
    void setNaturalDuration() override { log("setNaturalDuration"); }
    void setForcedDuration(float s) override { log(fmt("setForcedDuration %g", s)); }
    long doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime t, float offset, float,
                       const std::map<float, CKfPendingKf*>&, bool constant) override {
        const char* kind = dynamic_cast<CKfClipboardCopy*>(&op)    ? "copy"
                           : dynamic_cast<CKfClipboardCut*>(&op)   ? "cut"
                           : dynamic_cast<CKfClipboardPaste*>(&op) ? "paste"
                                                                   : "?";
        log(std::string("clipboard ") + kind +
            fmt(" cur=%g dest=%g t=%g offset=%g", op.getCurrentReg().getRegister(),
                op.getDestReg().getRegister(), t.getTime(), offset) +
            fmt(" constant=%g", constant));
        return mClipboardResult;
    }
    void setRegDirtyForTimelineEdit(const CEMemRegisterID& reg) override {
        log(fmt("dirty %g", reg));
    }

    // CTimelineEditMasterIF
    bool isRegLocked() const override { return mLocked; }
    bool isEffectRunning() const override { return mRunning; }
    bool isNVLoadOfEMemsDone() const override { return mLoaded; }
    void resetSeqMachine() override { log("resetSeq"); }
    void allowUpdateStatus(bool on) override { log(fmt("allowUpdate %g", on)); }
    void updateStatus() override { log("masterStatus"); }
    bool hasKeyframeRoom(uint32_t) override { return mRoom; }
    void showEditStatusMessage(const char* text) override { mPanelText = text; }

    void log(const std::string& s) { mCalls.push_back(s); }

    uint16_t mReg = 5;
    long mAddResult = 0;
    long mClipboardResult = 0;
    bool mLocked = false;
    bool mRunning = false;
    bool mLoaded = true;
    bool mRoom = true;
    std::string mPanelText;
    std::vector<std::string> mCalls;
};

class FakeCursorPortal : public CTimelinePortalIF {
public:
    void setAllTimeCursors(CEMemSnapTime t, bool interpolate) override {
        mMoves.push_back(fmt("%g", t.getTime()) + (interpolate ? " i" : ""));
    }
    std::vector<std::string> mMoves;
};

// The value bytes of a panel event: single bytes, big-endian 16-bit
// numbers and big-endian float durations.
struct Bytes {
    std::vector<unsigned char> v;
    Bytes& b(unsigned char x) {
        v.push_back(x);
        return *this;
    }
    Bytes& u16(uint16_t x) {
        v.push_back(static_cast<unsigned char>(x >> 8));
        v.push_back(static_cast<unsigned char>(x));
        return *this;
    }
    Bytes& f(float x) {
        uint32_t bits = 0;
        std::memcpy(&bits, &x, 4);
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(static_cast<unsigned char>(bits >> s));
        return *this;
    }
};

// A master timeline over one level whose sublevel has keyframes at the
// given times, with the double as its portal and master.
struct EventRig {
    TimelineRig sub;
    ObjMap map;
    CLevelTimeline level{nullptr,
                         CDeviceID(static_cast<eEMemLevel>(0), static_cast<eEMemLevels>(6)),
                         kSuite0, nullptr};
    FakeCursorPortal cursors;
    FakeEdit edit;
    CMasterTimeline master{nullptr, cursors, kMasterDid, kSuite0, &map};

    explicit EventRig(std::vector<float> times = {}, bool clipboardEmpty = true) {
        for (float t : times)
            sub.learn(5, t, 1.0f);
        master.setEditPortal(&edit);
        master.setEditMaster(&edit);
        level.preProjection();
        level.projectTimeline(true, sub.timeline);
        level.postProjection();
        master.preProjection();
        master.projectTimeline(level);
        master.postProjection(clipboardEmpty);
    }

    // Runs one event; the status it ends with.
    int run(int eid, const Bytes& data = Bytes()) {
        CpiEventData ev(static_cast<unsigned short>(eid), kMasterDid.getID());
        ev.setExtraData(data.v.empty() ? nullptr : data.v.data(), data.v.size());
        eEMemCmdStatus status = kEMemCmdInProgress;
        EXPECT_TRUE(master.localEnjoyEvent(ev, status, false));
        return status;
    }
    void editCursorAt(float t) {
        master.getActiveCursor() = kKfEditCursorActive;
        master.setEditCursor(CEMemSnapTime(t));
        master.updateStatus();
    }
    void timeCursorAt(float t) {
        master.getActiveCursor() = kKfTimeCursorActive;
        master.setTimeCursor(CEMemSnapTime(t));
        master.updateStatus();
    }
    float edit_() const { return master.getEditCursor().getTime(); }
    void clearLogs() {
        edit.mCalls.clear();
        cursors.mMoves.clear();
    }
};

using Calls = std::vector<std::string>;

// The calls of an edit that is done end with the master's status and the
// register marked dirty.
Calls whenDone(Calls calls, bool done = true) {
    if (done) {
        calls.push_back("masterStatus");
        calls.push_back("dirty 5");
    }
    return calls;
}

}  // namespace

TEST(TimelineEventsTest, OnlyTheEightTimelineEventsAreTaken) {
    EventRig rig({0.0f, 2.0f});
    for (int eid : {0, 64, 106, 115, 116}) {
        CpiEventData ev(static_cast<unsigned short>(eid), kMasterDid.getID());
        eEMemCmdStatus status = kEMemCmdInProgress;
        EXPECT_FALSE(rig.master.localEnjoyEvent(ev, status, false)) << eid;
        EXPECT_EQ(status, kEMemCmdDone);
    }
    EXPECT_TRUE(rig.edit.mCalls.empty());

    testing::internal::CaptureStdout();
    CpiEventData ev(kEIDDelete, kMasterDid.getID());
    eEMemCmdStatus status = kEMemCmdInProgress;
    rig.editCursorAt(2.0f);
    EXPECT_TRUE(rig.master.localEnjoyEvent(ev, status, true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " kEIDDelete");
}

// The short, oversized and undefined forms of every event's data. Nothing
// refused reaches the portal or moves a cursor.
TEST(TimelineEventsTest, EventDataIsCheckedBeforeItIsRead) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        int eid;
        Bytes data;
        int status;
    } cases[] = {
        {"cursor, none", kEIDSetCursorTime, Bytes(), kEMemCmdBadEventData},
        {"go to kf, 1 of 2 bytes", kEIDSetCursorTime, Bytes().b(0).b(1), kEMemCmdBadEventData},
        {"kf step, none", kEIDSetCursorTime, Bytes().b(1), kEMemCmdBadEventData},
        {"go to time, 3 of 4", kEIDSetCursorTime, Bytes().b(2).b(0).b(0).b(0),
         kEMemCmdBadEventData},
        {"step time, none", kEIDSetCursorTime, Bytes().b(3), kEMemCmdBadEventData},
        {"go to time, not a number", kEIDSetCursorTime, Bytes().b(2).f(nan), kEMemCmdBadEventData},
        {"cursor, undefined", kEIDSetCursorTime, Bytes().b(9), kEMemCmdUndefinedSubCmd},
        {"insert, none", kEIDInsertKf, Bytes(), kEMemCmdBadEventData},
        {"modify, none", kEIDModModAll, Bytes(), kEMemCmdBadEventData},
        {"header, no flags", kEIDModModAll, Bytes().b(3), kEMemCmdBadEventData},
        {"header, rate announced, 2 of 4", kEIDModModAll, Bytes().b(3).b(0x01).b(0x3F).b(0x80),
         kEMemCmdBadEventData},
        {"duration, none", kEIDEffectDuration, Bytes(), kEMemCmdBadEventData},
        {"forced, 3 of 4", kEIDEffectDuration, Bytes().b(1).b(0x40).b(0).b(0),
         kEMemCmdBadEventData},
        {"relative forced, none", kEIDEffectDuration, Bytes().b(2), kEMemCmdBadEventData},
        {"forced, infinite", kEIDEffectDuration,
         Bytes().b(1).f(std::numeric_limits<float>::infinity()), kEMemCmdBadEventData},
        {"duration, undefined", kEIDEffectDuration, Bytes().b(3), kEMemCmdUndefinedDurationSubCmd},
        {"kf time, none", kEIDKeyframeTime, Bytes(), kEMemCmdBadEventData},
        {"kf time, no duration", kEIDKeyframeTime, Bytes().b(0), kEMemCmdBadEventData},
        {"kf time, undefined", kEIDKeyframeTime, Bytes().b(2).f(1.0f), kEMemCmdUndefinedSubCmd},
        {"start, none", kEIDStartTime, Bytes(), kEMemCmdBadEventData},
        {"start, 1 of 4", kEIDStartTime, Bytes().b(1).b(0), kEMemCmdBadEventData},
        {"start, undefined", kEIDStartTime, Bytes().b(7).f(1.0f), kEMemCmdUndefinedSubCmd},
        {"clipboard, none", kEIDClipboard, Bytes(), kEMemCmdBadEventData},
        {"clipboard, undefined", kEIDClipboard, Bytes().b(3), kEMemCmdUndefinedSubCmd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRig rig({0.0f, 2.0f, 5.0f});
        rig.editCursorAt(2.0f);
        rig.clearLogs();
        testing::internal::CaptureStdout();
        EXPECT_EQ(rig.run(c.eid, c.data), c.status);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(rig.edit.mCalls, Calls());
        EXPECT_TRUE(rig.cursors.mMoves.empty());
        EXPECT_FLOAT_EQ(rig.edit_(), 2.0f);
    }

    // Bytes beyond the form are left unread.
    EventRig rig({0.0f, 2.0f, 5.0f});
    rig.editCursorAt(0.0f);
    EXPECT_EQ(rig.run(kEIDSetCursorTime, Bytes().b(2).f(3.0f).b(0xFF).b(0xFF)), kEMemCmdDone);
    EXPECT_FLOAT_EQ(rig.edit_(), 3.0f);
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDStartTime, Bytes().b(0).f(1.5f).u16(0xFFFF)), kEMemCmdDone);
    EXPECT_EQ(rig.edit.mCalls, (Calls{"setStartTime 1.5 rel=0", "masterStatus", "dirty 5"}));

    // The texts of a refusal, while the messages switch is on.
    const bool was = gEMemMessages;
    gEMemMessages = true;
    testing::internal::CaptureStdout();
    rig.run(kEIDInsertKf);
    rig.run(kEIDStartTime, Bytes().b(1).b(0));
    gEMemMessages = was;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "E-MEM: Invalid data pointer from CpiEventData!\n"
              "E-MEM: kEIDStartTime event data too short: 2 bytes, 5 needed.\n");
}

TEST(TimelineEventsTest, EditChecksRefuseInTheirOrder) {
    // The event, its data, and whether the lock stops it.
    const struct {
        int eid;
        Bytes data;
        bool locks;
    } events[] = {
        {kEIDSetCursorTime, Bytes().b(4), false},    {kEIDInsertKf, Bytes().b(0), true},
        {kEIDModModAll, Bytes().b(0), true},         {kEIDDelete, Bytes(), true},
        {kEIDEffectDuration, Bytes().b(0), true},    {kEIDKeyframeTime, Bytes().b(1).f(0.5f), true},
        {kEIDStartTime, Bytes().b(1).f(1.0f), true}, {kEIDClipboard, Bytes().b(0), true},
        {kEIDClipboard, Bytes().b(1), false},        {kEIDClipboard, Bytes().b(2), true},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(testing::Message()
                     << e.eid << " " << int(e.data.v.empty() ? -1 : e.data.v[0]));
        {
            EventRig rig({0.0f, 2.0f}, false);
            rig.editCursorAt(2.0f);
            rig.edit.mRunning = true;
            rig.edit.mLoaded = false;
            rig.edit.mLocked = true;
            rig.clearLogs();
            EXPECT_EQ(rig.run(e.eid, e.data), kEMemCmdEffectRunning);
            rig.edit.mRunning = false;
            testing::internal::CaptureStdout();
            EXPECT_EQ(rig.run(e.eid, e.data), kEMemCmdNVLoading);
            testing::internal::GetCapturedStdout();
            rig.edit.mLoaded = true;
            EXPECT_EQ(rig.edit.mCalls, Calls());
            testing::internal::CaptureStdout();
            const int locked = rig.run(e.eid, e.data);
            testing::internal::GetCapturedStdout();
            if (e.locks) {
                EXPECT_EQ(locked, kEMemCmdRegLocked);
                EXPECT_EQ(rig.edit.mCalls, Calls());
            } else {
                EXPECT_EQ(locked, kEMemCmdDone);
            }
            EXPECT_FLOAT_EQ(rig.edit_(), e.eid == kEIDSetCursorTime ? 0.0f : 2.0f);
        }
        // Without the master E-MEM nothing is edited; without the portal
        // only the cursor moves.
        {
            EventRig rig({0.0f, 2.0f}, false);
            rig.master.setEditMaster(nullptr);
            EXPECT_EQ(rig.run(e.eid, e.data), kEMemCmdEffectRunning);
            rig.master.setEditMaster(&rig.edit);
            rig.master.setEditPortal(nullptr);
            const int status = rig.run(e.eid, e.data);
            EXPECT_EQ(status,
                      e.eid == kEIDSetCursorTime ? kEMemCmdDone : kEMemCmdNoCurrentRegister);
            EXPECT_EQ(rig.edit.mCalls, Calls());
        }
    }
}

TEST(TimelineEventsTest, TheCurrentRegisterMustBeUsable) {
    EventRig rig({0.0f, 2.0f});
    rig.editCursorAt(2.0f);
    rig.edit.mReg = 1023;
    for (int eid : {kEIDInsertKf, kEIDModModAll, kEIDDelete, kEIDEffectDuration, kEIDKeyframeTime,
                    kEIDStartTime, kEIDClipboard})
        EXPECT_EQ(rig.run(eid, Bytes().b(1).f(1.0f)), kEMemCmdNoCurrentRegister) << eid;
    EXPECT_EQ(rig.run(kEIDSetCursorTime, Bytes().b(4)), kEMemCmdDone);

    // Only an insert needs a user register or the user default.
    for (uint16_t reg : {uint16_t(1000), uint16_t(1002)}) {
        rig.edit.mReg = reg;
        EXPECT_EQ(rig.run(kEIDInsertKf, Bytes().b(0)), kEMemCmdNoCurrentRegister);
        EXPECT_EQ(rig.run(kEIDStartTime, Bytes().b(1).f(1.0f)), kEMemCmdDone);
    }
    rig.edit.mReg = 1001;
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDInsertKf, Bytes().b(0)), kEMemCmdDone);
    EXPECT_EQ(rig.edit.mCalls.back(), "dirty 1001");
}

TEST(TimelineEventsTest, GoingToKeyframes) {
    // Keyframes 1 to 4 at 0, 2, 5, 9.
    const struct {
        const char* name;
        float from;
        Bytes data;
        int status;
        float to;
    } cases[] = {
        {"absolute 2", 7.0f, Bytes().b(0).u16(2), kEMemCmdDone, 2.0f},
        {"absolute 5 of 4", 7.0f, Bytes().b(0).u16(5), kEMemCmdNoSuchKeyframe, 7.0f},
        {"absolute 0", 7.0f, Bytes().b(0).u16(0), kEMemCmdNoSuchKeyframe, 7.0f},
        {"back 1 between 2 and 3", 3.0f, Bytes().b(1).u16(0xFFFF), kEMemCmdDone, 2.0f},
        {"back 1 on 3", 5.0f, Bytes().b(1).u16(0xFFFF), kEMemCmdDone, 2.0f},
        {"back 1 after the last", 12.0f, Bytes().b(1).u16(0xFFFF), kEMemCmdDone, 9.0f},
        {"forward 1 between 2 and 3", 3.0f, Bytes().b(1).u16(1), kEMemCmdDone, 5.0f},
        {"beyond the last", 2.0f, Bytes().b(1).u16(40), kEMemCmdDone, 9.0f},
        {"below the first", 5.0f, Bytes().b(1).u16(static_cast<uint16_t>(-30)), kEMemCmdDone, 0.0f},
        {"to the end", 1.0f, Bytes().b(5), kEMemCmdDone, 9.0f},
        {"to the end (7)", 1.0f, Bytes().b(7), kEMemCmdDone, 9.0f},
        {"to the first", 6.0f, Bytes().b(6), kEMemCmdDone, 0.0f},
        {"to the start", 6.0f, Bytes().b(4), kEMemCmdDone, 0.0f},
        {"nearest, half-way goes later", 3.5f, Bytes().b(8), kEMemCmdDone, 5.0f},
        {"nearest, earlier", 3.4f, Bytes().b(8), kEMemCmdDone, 2.0f},
        {"nearest, on a keyframe", 5.0f, Bytes().b(8), kEMemCmdDone, 5.0f},
        {"nearest, after the last", 20.0f, Bytes().b(8), kEMemCmdDone, 9.0f},
        {"nearest, before the first", -3.0f, Bytes().b(8), kEMemCmdDone, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRig rig({0.0f, 2.0f, 5.0f, 9.0f});
        rig.editCursorAt(c.from);
        rig.clearLogs();
        EXPECT_EQ(rig.run(kEIDSetCursorTime, c.data), c.status);
        EXPECT_FLOAT_EQ(rig.edit_(), c.to);
        EXPECT_TRUE(rig.cursors.mMoves.empty());
        EXPECT_TRUE(rig.edit.mCalls.empty());  // a cursor move edits nothing
    }

    // With the time cursor active the levels follow, interpolating.
    EventRig rig({0.0f, 2.0f, 5.0f, 9.0f});
    rig.timeCursorAt(3.0f);
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDSetCursorTime, Bytes().b(0).u16(3)), kEMemCmdDone);
    EXPECT_EQ(rig.cursors.mMoves, (std::vector<std::string>{"5 i"}));
    EXPECT_FLOAT_EQ(rig.edit_(), 5.0f);
    EXPECT_EQ(rig.master.getCurrentKeyframe(), 3);
    EXPECT_EQ(rig.master.getCursorPosition(), kAtMiddleKf);

    EventRig empty;
    EXPECT_EQ(empty.run(kEIDSetCursorTime, Bytes().b(1).u16(1)), kEMemCmdRegEmpty);
    EXPECT_EQ(empty.run(kEIDSetCursorTime, Bytes().b(5)), kEMemCmdDone);
    EXPECT_FLOAT_EQ(empty.edit_(), 0.0f);
}

TEST(TimelineEventsTest, GoingToTimesClamps) {
    EventRig rig({0.0f, 2.0f});
    rig.editCursorAt(1.0f);
    EXPECT_EQ(rig.run(kEIDSetCursorTime, Bytes().b(3).f(-0.25f)), kEMemCmdDone);
    EXPECT_FLOAT_EQ(rig.edit_(), 0.75f);
    EXPECT_EQ(rig.master.getCursorPosition(), kBetweenKfs);

    testing::internal::CaptureStdout();
    EXPECT_EQ(rig.run(kEIDSetCursorTime, Bytes().b(2).f(250000.0f)), kEMemCmdDone);
    EXPECT_FLOAT_EQ(rig.edit_(), 100000.0f);
    EXPECT_EQ(rig.run(kEIDSetCursorTime, Bytes().b(3).f(50000.0f)), kEMemCmdDone);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Constrained argument for Go To Time Relative, mEditCursor = 249f0!\n");
    EXPECT_FLOAT_EQ(rig.edit_(), 100000.0f);

    rig.timeCursorAt(1.0f);
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDSetCursorTime, Bytes().b(3).f(0.5f)), kEMemCmdDone);
    EXPECT_EQ(rig.cursors.mMoves, (std::vector<std::string>{"1.5 i"}));
    EXPECT_FLOAT_EQ(rig.edit_(), 1.5f);

    // The step-debug switch steps the time cursor by fields instead.
    rig.master.setDebugStepTimeline(true);
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDSetCursorTime, Bytes().b(1).u16(1)), kEMemCmdDone);
    ASSERT_EQ(rig.cursors.mMoves.size(), 1u);
    EXPECT_GT(rig.master.getTimeCursor().getTime(), 1.5f);
    EXPECT_LT(rig.master.getTimeCursor().getTime(), 1.6f);
}

TEST(TimelineEventsTest, InsertingKeyframes) {
    // Keyframes at 0, 2, 5; the keyframe duration D is 1.5, set by a panel.
    const struct {
        const char* name;
        float at;
        unsigned char mode;
        Calls calls;
        float cursor;
    } cases[] = {
        {"before, on an inner kf", 2.0f, 0, {"addKf 5 t=2 p=0 shift=1.5 d=1.5"}, 2.0f},
        {"before, between", 3.0f, 0, {"addKf 5 t=3 p=0 shift=0 d=1.5"}, 3.0f},
        {"before, after the last", 7.0f, 0, {"addKf 5 t=7 p=0 shift=0 d=1.5"}, 7.0f},
        {"before, before the start",
         -2.0f,
         0,
         {"setStartTime 2 rel=1", "addKf 5 t=0 p=0 shift=0 d=1.5"},
         0.0f},
        {"after, on an inner kf", 2.0f, 1, {"addKf 5 t=5 p=0 shift=1.5 d=1.5"}, 5.0f},
        {"after, on the first", 0.0f, 1, {"addKf 5 t=2 p=0 shift=1.5 d=1.5"}, 2.0f},
        {"after, on the last", 5.0f, 1, {"addKf 5 t=6 p=0 shift=0 d=1.5"}, 6.0f},
        {"after, between", 3.0f, 1, {"addKf 5 t=3 p=0 shift=0 d=1.5"}, 3.0f},
        {"after, before the start",
         -2.0f,
         1,
         {"setStartTime 2 rel=1", "addKf 5 t=0 p=0 shift=0 d=1.5"},
         0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRig rig({0.0f, 2.0f, 5.0f});
        rig.editCursorAt(c.at);
        rig.master.getKeyframeDurationParam() = 1.5f;
        rig.master.getConstantDurationParam() = CBoolean(true);
        rig.clearLogs();
        EXPECT_EQ(rig.run(kEIDInsertKf, Bytes().b(c.mode)), kEMemCmdDone);
        EXPECT_EQ(rig.edit.mCalls, whenDone(c.calls));
        EXPECT_FLOAT_EQ(rig.edit_(), c.cursor);
        EXPECT_FALSE(rig.master.isConstantDuration());
    }

    // A refused insert leaves the register clean and the cursor in place.
    EventRig rig({0.0f, 2.0f, 5.0f});
    rig.editCursorAt(5.0f);
    rig.edit.mAddResult = -1;
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDInsertKf, Bytes().b(1)), kEMemCmdKfStorageFull);
    EXPECT_EQ(rig.edit.mCalls, (Calls{"addKf 5 t=6 p=0 shift=0 d=1"}));
    EXPECT_FLOAT_EQ(rig.edit_(), 5.0f);

    // Without a memory check or an agent there is room, and no status line.
    EXPECT_TRUE(rig.edit.CTimelineEditMasterIF::hasKeyframeRoom(1));
    rig.edit.CTimelineEditMasterIF::showEditStatusMessage("unseen\n");

    // No room: nothing asked of the portal, the panels told.
    rig.edit.mRoom = false;
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDInsertKf, Bytes().b(1)), kEMemCmdKfStorageFull);
    EXPECT_EQ(rig.edit.mCalls, Calls());
    EXPECT_EQ(rig.edit.mPanelText,
              "E-Mem: Keyframe storage space is empty. Insert KF Cancelled.\n");
    EXPECT_EQ(rig.run(kEIDModModAll, Bytes().b(0)), kEMemCmdKfStorageFull);
    EXPECT_EQ(rig.edit.mPanelText,
              "E-Mem: Keyframe storage space is empty. Modify KF Cancelled.\n");
}

TEST(TimelineEventsTest, APlainModifyLeavesItsPanelChangesForModifyAll) {
    EventRig rig({0.0f, 2.0f, 5.0f});
    rig.editCursorAt(2.0f);
    rig.master.getKeyframeDurationParam() = 4.0f;
    rig.master.getPauseStateParam() = static_cast<short>(kKfPauseOn);
    rig.master.getPartialKeyframeParam() = CBoolean(true);
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDModModAll, Bytes().b(0)), kEMemCmdDone);
    EXPECT_EQ(rig.edit.mCalls,
              (Calls{"modifyKf 5 t=2 p=2 partial=1 apply=1 d=4 all=0 abs=0 pending=0",
                     "masterStatus", "dirty 5"}));
    EXPECT_TRUE(rig.master.isPendingPause());
    EXPECT_FLOAT_EQ(rig.master.getPendingDuration(), 4.0f);

    // Modify-all takes what the plain modify left, once.
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDModModAll, Bytes().b(1)), kEMemCmdDone);
    EXPECT_EQ(rig.run(kEIDModModAll, Bytes().b(2)), kEMemCmdDone);
    EXPECT_EQ(
        rig.edit.mCalls,
        (Calls{"modifyKf 5 t=2 p=2 partial=1 apply=0 d=0 all=1 abs=0 pending=4", "masterStatus",
               "dirty 5", "modifyKf 5 t=2 p=1 partial=1 apply=0 d=0 all=1 abs=1 pending=0",
               "masterStatus", "dirty 5"}));
    EXPECT_EQ(rig.master.getLastModifySubCmd(), kKfModifyAbsolute);

    // Nothing set by a panel: the pause is kept and the duration not
    // applied. An undefined sub-command is a plain modify.
    rig.clearLogs();
    EXPECT_EQ(rig.run(kEIDModModAll, Bytes().b(9)), kEMemCmdDone);
    EXPECT_EQ(rig.edit.mCalls.front(),
              "modifyKf 5 t=2 p=1 partial=1 apply=0 d=4 all=0 abs=0 pending=0");
    EXPECT_FALSE(rig.master.isPendingPause());

    // Before the first keyframe the duration runs to the first keyframe.
    EventRig later({1.0f, 3.0f});
    later.editCursorAt(0.25f);
    EXPECT_EQ(later.run(kEIDModModAll, Bytes().b(0)), kEMemCmdDone);
    EXPECT_EQ(later.edit.mCalls.front(),
              "modifyKf 5 t=0.25 p=1 partial=0 apply=0 d=0.75 all=0 abs=0 pending=0");
}

TEST(TimelineEventsTest, AHeaderModifyReadsItsFlagsAndRate) {
    EventRig rig({0.0f, 2.0f});
    EXPECT_EQ(rig.run(kEIDModModAll, Bytes().b(3).b(0x83).f(2.5f)), kEMemCmdDone);
    EXPECT_TRUE(rig.master.wasLastModifyHeader());
    EXPECT_EQ(rig.run(kEIDModModAll, Bytes().b(3).b(0x02)), kEMemCmdDone);
    EXPECT_EQ(rig.edit.mCalls,
              (Calls{"modifyHeader 5 client=1 on=1 present=1 rate=2.5", "masterStatus", "dirty 5",
                     "modifyHeader 5 client=0 on=1 present=0 rate=0", "masterStatus", "dirty 5"}));
    // Every modify event starts by clearing the header flag.
    rig.edit.mLocked = true;
    testing::internal::CaptureStdout();
    rig.run(kEIDModModAll, Bytes().b(0));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(rig.master.wasLastModifyHeader());

    testing::internal::CaptureStdout();
    rig.edit.mLocked = false;
    CpiEventData ev(kEIDModModAll, kMasterDid.getID());
    Bytes b;
    b.b(3).b(0x01).f(0.5f);
    ev.setExtraData(b.v.data(), b.v.size());
    eEMemCmdStatus status = kEMemCmdDone;
    rig.master.localEnjoyEvent(ev, status, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "kEIDModModAll kKfModifyLearnFrom Menu EffDis is present Off, Rate:0.5\n");
}

TEST(TimelineEventsTest, DeletingAKeyframe) {
    const struct {
        const char* name;
        float at;
        bool constant;
        int status;
        Calls calls;
        float cursor;
    } cases[] = {
        {"first", 0.0f, false, kEMemCmdDone, {"deleteKf 5 t=0 shift=2"}, 0.0f},
        {"inner", 2.0f, false, kEMemCmdDone, {"deleteKf 5 t=2 shift=3"}, 2.0f},
        {"inner, constant duration", 2.0f, true, kEMemCmdDone, {"deleteKf 5 t=2 shift=0"}, 2.0f},
        {"last", 5.0f, false, kEMemCmdDone, {"deleteKf 5 t=5 shift=0"}, 2.0f},
        {"between", 3.0f, false, kEMemCmdNotOnKeyframe, {}, 3.0f},
        {"after the last", 6.0f, false, kEMemCmdNotOnKeyframe, {}, 6.0f},
        {"before the first", -1.0f, false, kEMemCmdNotOnKeyframe, {}, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRig rig({0.0f, 2.0f, 5.0f});
        rig.editCursorAt(c.at);
        rig.master.getConstantDurationParam() = CBoolean(c.constant);
        rig.clearLogs();
        EXPECT_EQ(rig.run(kEIDDelete), c.status);
        EXPECT_EQ(rig.edit.mCalls, whenDone(c.calls, c.status == kEMemCmdDone));
        EXPECT_FLOAT_EQ(rig.edit_(), c.cursor);
    }
    EventRig empty;
    EXPECT_EQ(empty.run(kEIDDelete), kEMemCmdRegEmpty);

    // The only keyframe: the cursor stays.
    EventRig only({1.0f});
    only.timeCursorAt(1.0f);
    EXPECT_EQ(only.run(kEIDDelete), kEMemCmdDone);
    EXPECT_EQ(only.edit.mCalls.front(), "deleteKf 5 t=1 shift=0");
    EXPECT_TRUE(only.cursors.mMoves.size() <= 1u);
}

TEST(TimelineEventsTest, EffectDurations) {
    const struct {
        const char* name;
        Bytes data;
        int status;
        Calls calls;
    } cases[] = {
        {"natural",
         Bytes().b(0),
         kEMemCmdDone,
         {"resetSeq", "allowUpdate 0", "setNaturalDuration", "allowUpdate 1"}},
        {"forced 999",
         Bytes().b(1).f(999.0f),
         kEMemCmdDone,
         {"resetSeq", "allowUpdate 0", "setForcedDuration 999", "allowUpdate 1"}},
        {"forced 0", Bytes().b(1).f(0.0f), kEMemCmdForcedDurationRange, {}},
        {"forced 1000", Bytes().b(1).f(1000.0f), kEMemCmdForcedDurationRange, {}},
        {"forced -1", Bytes().b(1).f(-1.0f), kEMemCmdForcedDurationRange, {}},
        // The effect lasts 5 s, to its last keyframe.
        {"relative +2",
         Bytes().b(2).f(2.0f),
         kEMemCmdDone,
         {"resetSeq", "allowUpdate 0", "setForcedDuration 7", "allowUpdate 1"}},
        {"relative -6", Bytes().b(2).f(-6.0f), kEMemCmdForcedDurationRange, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRig rig({0.0f, 2.0f, 5.0f});
        rig.clearLogs();
        EXPECT_EQ(rig.run(kEIDEffectDuration, c.data), c.status);
        EXPECT_EQ(rig.edit.mCalls, whenDone(c.calls, c.status == kEMemCmdDone));
    }
}

TEST(TimelineEventsTest, MovingTheKeyframeAtTheEditCursor) {
    const struct {
        const char* name;
        float at;
        bool constant;
        Bytes data;
        int status;
        Calls calls;
    } cases[] = {
        {"first, free",
         0.0f,
         false,
         Bytes().b(0).f(0.5f),
         kEMemCmdDone,
         {"setStartTime 0.5 rel=0"}},
        {"first, relative",
         0.0f,
         false,
         Bytes().b(1).f(0.5f),
         kEMemCmdDone,
         {"setStartTime 0.5 rel=1"}},
        {"first, constant, short of the second",
         0.0f,
         true,
         Bytes().b(0).f(1.0f),
         kEMemCmdDone,
         {"moveKeyframes t=0 by=1"}},
        {"first, constant, onto the second",
         0.0f,
         true,
         Bytes().b(0).f(2.0f),
         kEMemCmdTooManyKeyframes,
         {}},
        {"inner, later",
         2.0f,
         false,
         Bytes().b(1).f(1.0f),
         kEMemCmdDone,
         {"moveKeyframes t=2 by=1"}},
        {"inner, past the next when free",
         2.0f,
         false,
         Bytes().b(0).f(7.0f),
         kEMemCmdDone,
         {"moveKeyframes t=2 by=5"}},
        {"inner, onto the previous",
         2.0f,
         false,
         Bytes().b(0).f(0.0f),
         kEMemCmdTooManyKeyframes,
         {}},
        {"inner, constant, onto the next",
         2.0f,
         true,
         Bytes().b(1).f(3.0f),
         kEMemCmdTooManyKeyframes,
         {}},
        {"last, earlier",
         5.0f,
         true,
         Bytes().b(1).f(-1.0f),
         kEMemCmdDone,
         {"moveKeyframes t=5 by=-1"}},
        {"between", 3.0f, false, Bytes().b(0).f(1.0f), kEMemCmdNotOnKeyframe, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRig rig({0.0f, 2.0f, 5.0f});
        rig.editCursorAt(c.at);
        rig.master.getConstantDurationParam() = CBoolean(c.constant);
        rig.clearLogs();
        EXPECT_EQ(rig.run(kEIDKeyframeTime, c.data), c.status);
        if (c.status == kEMemCmdDone) {
            EXPECT_EQ(rig.cursors.mMoves.size(), 1u);
        } else {
            EXPECT_TRUE(rig.cursors.mMoves.empty());
            EXPECT_FLOAT_EQ(rig.edit_(), c.at);
        }
        EXPECT_EQ(rig.edit.mCalls, whenDone(c.calls, c.status == kEMemCmdDone));
    }
    EventRig empty;
    EXPECT_EQ(empty.run(kEIDKeyframeTime, Bytes().b(0).f(1.0f)), kEMemCmdRegEmpty);
}

TEST(TimelineEventsTest, StartTimes) {
    EventRig rig({0.0f, 2.0f});
    testing::internal::CaptureStdout();
    EXPECT_EQ(rig.run(kEIDStartTime, Bytes().b(0).f(-1.0f)), kEMemCmdNegativeStartTime);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "E-MEM: Level start cannot be negative (-1.000000).\n");
    EXPECT_EQ(rig.edit.mCalls, Calls());
    EXPECT_EQ(rig.run(kEIDStartTime, Bytes().b(1).f(-1.0f)), kEMemCmdDone);
    EXPECT_EQ(rig.run(kEIDStartTime, Bytes().b(0).f(200000.0f)), kEMemCmdDone);
    EXPECT_EQ(rig.edit.mCalls, (Calls{"setStartTime -1 rel=1", "masterStatus", "dirty 5",
                                      "setStartTime 100000 rel=0", "masterStatus", "dirty 5"}));
}

TEST(TimelineEventsTest, ClipboardCutCopyAndPaste) {
    // Keyframes at 0, 2, 5; D is 1.5.
    const struct {
        const char* name;
        float at;
        unsigned char sub;
        bool constant;
        Calls calls;
        float clipboardDuration;
        float cursor;
    } cases[] = {
        {"copy between",
         3.0f,
         1,
         false,
         {"clipboard copy cur=5 dest=1002 t=3 offset=0 constant=0", "masterStatus"},
         2.0f,
         3.0f},
        {"copy on the last",
         5.0f,
         1,
         true,
         {"clipboard copy cur=5 dest=1002 t=5 offset=0 constant=0", "masterStatus"},
         1.5f,
         5.0f},
        {"copy before the start",
         -1.0f,
         1,
         false,
         {"clipboard copy cur=5 dest=1002 t=-1 offset=0 constant=0", "masterStatus"},
         1.0f,
         -1.0f},
        {"cut the first",
         0.0f,
         0,
         false,
         {"clipboard cut cur=5 dest=1002 t=0 offset=-2 constant=0", "masterStatus", "dirty 5"},
         2.0f,
         0.0f},
        {"cut inner",
         2.0f,
         0,
         false,
         {"clipboard cut cur=5 dest=1002 t=2 offset=-3 constant=0", "masterStatus", "dirty 5"},
         3.0f,
         2.0f},
        {"cut inner, constant",
         2.0f,
         0,
         true,
         {"clipboard cut cur=5 dest=1002 t=2 offset=0 constant=1", "masterStatus", "dirty 5"},
         3.0f,
         2.0f},
        {"cut the last",
         5.0f,
         0,
         false,
         {"clipboard cut cur=5 dest=1002 t=5 offset=0 constant=0", "masterStatus", "dirty 5"},
         1.5f,
         2.0f},
        {"paste on inner",
         2.0f,
         2,
         false,
         {"clipboard paste cur=5 dest=1002 t=5 offset=1 constant=0", "masterStatus", "dirty 5"},
         1.0f,
         5.0f},
        {"paste on the last",
         5.0f,
         2,
         true,
         {"clipboard paste cur=5 dest=1002 t=6.5 offset=0 constant=1", "masterStatus", "dirty 5"},
         1.0f,
         6.5f},
        {"paste between",
         3.0f,
         2,
         false,
         {"clipboard paste cur=5 dest=1002 t=3 offset=0 constant=0", "masterStatus", "dirty 5"},
         1.0f,
         3.0f},
        {"paste before the start",
         -1.0f,
         2,
         false,
         {"clipboard paste cur=5 dest=1002 t=0 offset=1 constant=0", "masterStatus", "dirty 5"},
         1.0f,
         0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRig rig({0.0f, 2.0f, 5.0f}, false);
        rig.timeCursorAt(c.at);
        rig.master.getKeyframeDurationParam() = 1.5f;
        rig.master.getConstantDurationParam() = CBoolean(c.constant);
        rig.clearLogs();
        EXPECT_EQ(rig.run(kEIDClipboard, Bytes().b(c.sub)), kEMemCmdDone);
        EXPECT_EQ(rig.edit.mCalls, c.calls);
        EXPECT_FLOAT_EQ(rig.master.getClipboardDuration(), c.clipboardDuration);
        EXPECT_FLOAT_EQ(rig.edit_(), c.cursor);
        EXPECT_FLOAT_EQ(rig.master.getTimeCursor().getTime(), c.cursor);
    }

    EventRig rig({0.0f, 2.0f, 5.0f});
    rig.editCursorAt(2.0f);
    testing::internal::CaptureStdout();
    EXPECT_EQ(rig.run(kEIDClipboard, Bytes().b(2)), kEMemCmdClipboardEmpty);
    testing::internal::GetCapturedStdout();
    rig.edit.mClipboardResult = -1;
    EXPECT_EQ(rig.run(kEIDClipboard, Bytes().b(1)), kEMemCmdTooManyKeyframes);
    EXPECT_EQ(rig.run(kEIDClipboard, Bytes().b(0)), kEMemCmdTooManyKeyframes);
    // A refused cut marks nothing and leaves the cursor.
    EXPECT_EQ(rig.edit.mCalls, (Calls{"clipboard copy cur=5 dest=1002 t=0 offset=0 constant=0",
                                      "clipboard cut cur=5 dest=1002 t=2 offset=-3 constant=0"}));
    EXPECT_FLOAT_EQ(rig.edit_(), 2.0f);
}

}  // namespace timeline_events_test
