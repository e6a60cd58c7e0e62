/*
 * Feeds hand-built event payloads to the register event parser and checks the status it reports
 * and the commands it issues. RecordingOwner derives from the parser, answers its state queries
 * from plain fields and writes down the commands it receives as text. The table tests go through
 * runCases, which builds a new owner for each row, applies the row's setup, sends one event
 * through localEnjoyEvent and compares status and text. The byte helpers build the short and long
 * payload forms, and the form is picked by payload size, so the number of bytes in a row matters
 * as much as their values. The last tests check console, panel, trace and timing output, and the
 * console test also switches the global gEMemMessages.
 */
#include "emem/EMemCPLRegParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "emem/EMemParams.h"
#include "ids/SuiteID.h"
#include "panellink/CpiEventData.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/menutree.h"

namespace e_mem_cpl_reg_parser_test {

namespace {

typedef std::vector<unsigned char> Bytes;

// A level as the parser sees it: answers from plain fields, and every
// command it is given written down with its arguments.
class RecordingOwner : public CEMemCPLRegParser {
public:
    // The defaults describe a level on which a plain command succeeds: start-up load done, nothing
    // locked, empty or loading, and room for keyframes. A case's setup therefore names only what
    // departs from that.
    bool nvDone = true;
    // The current register, nextFree and putFree hold different numbers so that the recorded text
    // shows which one the parser used: "clear(10,10)" comes from the current register, "learn(20,"
    // from nextFree and "put(30)" from putFree.
    CEMemRegisterID current{10};
    std::set<uint32_t> locked;
    std::set<uint32_t> empty;
    std::set<uint32_t> loading;
    CEMemRegisterID nextFree{20};
    CEMemRegisterID putFree{30};
    bool timelineEmpty = false;
    bool effectRunning = false;
    bool autoRun = true;
    bool room = true;
    // recallRegCmd is the one command here that returns a status. The others return void, so the
    // status checked after them is the parser's own.
    eEMemCmdStatus recallAnswer = kEMemCmdDone;
    std::vector<std::string> calls;
    std::vector<std::string> panelTexts;

    // Joins the calls in the order they were made, so a row checks order as well as content: a
    // rewind must give "surface(1); rewind(rev=0)". With no calls the result is the empty string,
    // which is what a refused event is compared with.
    std::string joined() const {
        std::string all;
        for (const std::string& c : calls)
            all += (all.empty() ? "" : "; ") + c;
        return all;
    }

    void learnRegCmd(const CEMemRegisterID& reg, bool effDisOn, const CSecFrames& rate, bool from,
                     bool holdDown, bool mode300) override {
        // The comparison is on exact text, so the three decimals are part of the expectation: a
        // rate of 2.5 must appear as "rate=2.500". The bools are promoted to int when passed
        // through the variable arguments, which is why they print with %d.
        rec("learn(%u,dis=%d,rate=%.3f,from=%d,hold=%d,m300=%d)", reg.getRegister(), effDisOn,
            rate.getDurationInSeconds(), from, holdDown, mode300);
    }
    eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool seq, bool effDis, bool autoRunOn,
                                CtrlSurfaceIndex surface, bool reverse) override {
        rec("recall(%u,seq=%d,dis=%d,auto=%d,surf=%d,rev=%d)", reg.getRegister(), seq, effDis,
            autoRunOn, surface, reverse);
        return recallAnswer;
    }
    void putRegCmd(const CEMemRegisterID& reg) override { rec("put(%u)", reg.getRegister()); }
    // The bool reference is neither written nor recorded, so the caller's variable keeps its
    // value. The unnamed bools of clearWBCmd and clearRegCmd are left out of the text in the same
    // way, and no case here checks them.
    void getRegCmd(const CEMemRegisterID& reg, bool&) override {
        rec("get(%u)", reg.getRegister());
    }
    void undoCmd() override { rec("undo"); }
    void clearWBCmd(eClearWorkBuffer mode, bool) override { rec("clearWB(%d)", mode); }
    void restoreWBCmd() override { rec("restoreWB"); }
    void addLinkCmd(const CEMemRegisterID& reg, const CEMemRegisterID& next, float delay) override {
        rec("link(%u,%u,%.3f)", reg.getRegister(), next.getRegister(), delay);
    }
    void removeLinkCmd(const CEMemRegisterID& reg) override {
        rec("unlink(%u)", reg.getRegister());
    }
    void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last, bool) override {
        rec("clear(%u,%u)", first.getRegister(), last.getRegister());
    }
    void clearRegSeqCmd(const CEMemRegisterID& first, const CEMemRegisterID& last) override {
        rec("clearSeq(%u,%u)", first.getRegister(), last.getRegister());
    }
    void lockRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                    eEMemRegLockCmd request) override {
        rec("lock(%u,%u,%d)", first.getRegister(), last.getRegister(), request);
    }
    void runEffCmd(CtrlSurfaceIndex surface, bool reverse) override {
        rec("run(surf=%d,rev=%d)", surface, reverse);
    }
    void rewindEffCmd(bool reverse) override { rec("rewind(rev=%d)", reverse); }
    void cancelRunCmd() override { rec("stop"); }
    void cancelSeqCmd() override { rec("cancelSeq"); }
    void cancelEffDisCmd() override { rec("cancelEffDis"); }

    // The form without an argument asks about the current register, so putting 10 in the locked
    // set locks the current register under the default setup.
    bool isRegLocked() const override { return locked.count(current) != 0; }
    bool isRegLocked(const CEMemRegisterID& reg) const override { return locked.count(reg) != 0; }
    bool isEmpty(const CEMemRegisterID& reg) const override { return empty.count(reg) != 0; }
    bool isTimelineEmpty() const override { return timelineEmpty; }
    void allstop() override { rec("allstop"); }
    CEMemRegisterID getRegNum() const override { return current; }
    CEMemRegisterID getNextAvailableRegID() override { return nextFree; }
    CEMemRegisterID findNextAvailableRegister() const override { return putFree; }
    void setLevelsSurfaceID(CtrlSurfaceIndex surface) override { rec("surface(%d)", surface); }
    bool isNVLoadOfEMemsDone() const override { return nvDone; }
    bool isEMemRegLoading(const CEMemRegisterID& reg) const override {
        return loading.count(reg) != 0;
    }
    bool isEffectRunning() const override { return effectRunning; }
    bool isAutoRunOn() const override { return autoRun; }
    void forceLoad(unsigned long reg) override { rec("forceLoad(%lu)", reg); }
    // This minimum is the 0.100 in the link cases: a link without a delay gets it, and a delay of
    // 0.05 is raised to it.
    CSecFrames getMinSeqDelay() const override { return CSecFrames(0.1f); }

protected:
    // The requested size is ignored, so room alone decides whether keyframe storage counts as
    // full.
    bool isEnoughHeap(uint32_t) override { return room; }
    // Panel texts are kept apart from calls. A command refused for lack of room can then still be
    // checked as having issued no command, although a text was shown.
    void showPanelStatusMessage(const char* text) override { panelTexts.push_back(text); }

private:
    // Arguments must match the format exactly, because variable arguments are not converted to the
    // type the format names. vsnprintf cuts a longer line to 159 characters plus the terminator,
    // so a new command with many arguments may need a larger buffer.
    void rec(const char* format, ...) {
        char text[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        calls.push_back(text);
    }
};

// Register fields: one byte in the short form, two big-endian in the long.
Bytes r1(unsigned v) {
    // Only the low eight bits survive the cast, so a register above 255 has to be written with r2.
    return {static_cast<unsigned char>(v)};
}
Bytes r2(int v) {
    // The argument is signed so that a test can spell negative register numbers. The cast wraps
    // modulo 65536: -1 becomes 0xFFFF and is sent as FF FF, -32768 is sent as 80 00, and 1023 as
    // 03 FF.
    const uint16_t u = static_cast<uint16_t>(v);
    return {static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u & 0xFF)};
}
// A duration: the big-endian bits of a float of seconds.
Bytes dur(float seconds) {
    uint32_t bits = 0;
    // Copying the bytes gives the float's bit pattern without breaking the aliasing rules. For 0.5
    // the bits are 0x3F000000, sent as 3F 00 00 00, most significant byte first.
    std::memcpy(&bits, &seconds, 4);
    return {static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
            static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
// A recall carries these four bytes ahead of its register field. With a one-byte register and the
// flags byte, the shortest recall is 4 + 1 + 1 = 6 bytes, the size named in the console text for a
// short one.
const Bytes kSourceID = {0x00, 0x01, 0x02, 0x03};
// Fills the place of the rate when a long learn has none. It keeps the event at 2 + 1 + 4 = 7
// bytes, the size of the long form; a learn of six bytes is still read as the short form.
const Bytes kPad4 = {0, 0, 0, 0};

CpiEventData makeEvent(int eid, const Bytes& data, CtrlSurfaceIndex surface = kSurfaceA) {
    CpiEventData event(static_cast<unsigned short>(eid), 0x01020304ul);
    // An empty payload is passed as a null pointer with size 0, because data() of an empty vector
    // may or may not be null.
    event.setExtraData(data.empty() ? nullptr : data.data(), data.size());
    event.setSurfaceIdx(surface);
    return event;
}

// One row of a table test. The last two fields have defaults and may be left out, but the fields
// are filled by position, so a row that sets the surface must give a setup too, if only nullptr.
struct Case {
    const char* name;
    int eid;
    Bytes data;
    const char* call;  // the commands issued, "" for none
    eEMemCmdStatus status;
    std::function<void(RecordingOwner&)> setup = nullptr;
    CtrlSurfaceIndex surface = kSurfaceA;
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner for each row keeps recorded calls and changed answers from reaching the next
        // row.
        RecordingOwner owner;
        if (c.setup)
            c.setup(owner);
        CpiEventData event = makeEvent(c.eid, c.data, c.surface);
        // No row expects 99, so a status that the parser left unwritten fails the comparison below
        // instead of passing as a leftover.
        eEMemCmdStatus status = static_cast<eEMemCmdStatus>(99);
        // True is expected for events the parser does not take as well: 91, 107 and 500 must
        // return true with kEMemCmdDone and no command. The return value therefore does not tell
        // whether an event was handled.
        EXPECT_TRUE(owner.localEnjoyEvent(event, status));
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.call, owner.joined());
    }
}

const auto kNVLoading = [](RecordingOwner& o) { o.nvDone = false; };
const auto kNoRoom = [](RecordingOwner& o) { o.room = false; };
// These setups are shared by several tables. This one leaves the level without a current register,
// which get, put and restore must refuse with kEMemCmdNoCurrentRegister.
const auto kNoCurrent = [](RecordingOwner& o) { o.current = CEMemRegisterID::kUnspecified; };

}  // namespace

TEST(EMemCPLRegParser, LearnEvents) {
    // Bit 0x02 of the flags byte gives dis=1, and bit 0x01 says that a rate follows, which only
    // the long form reads. The six-byte row has the rate bit set and a rate of 2.5 behind it, yet
    // the short form must report 1.000. 0xC3 is both of these bits plus 0x40 and 0x80, which
    // together give from=1 and hold=1.
    runCases({
        {"short form",
         64,
         {5, 0x02},
         "learn(5,dis=1,rate=1.000,from=0,hold=0,m300=0)",
         kEMemCmdDone},
        {"short form with rate flag: the rate is not read", 64, cat({r1(5), {0x01}, dur(2.5f)}),
         "learn(5,dis=0,rate=1.000,from=0,hold=0,m300=0)", kEMemCmdDone},
        {"long form with rate, from and hold-down", 64, cat({r2(5), {0xC3}, dur(2.5f)}),
         "learn(5,dis=1,rate=2.500,from=1,hold=1,m300=0)", kEMemCmdDone},
        {"long form without rate", 64, cat({r2(7), {0x00}, kPad4}),
         "learn(7,dis=0,rate=1.000,from=0,hold=0,m300=0)", kEMemCmdDone},
        {"'.' takes the next free register", 64, cat({r2(1023), {0x00}, kPad4}),
         "learn(20,dis=0,rate=1.000,from=0,hold=0,m300=0)", kEMemCmdDone},
        {"'.' with no free register", 64, cat({r2(1023), {0x00}, kPad4}), "",
         kEMemCmdNoFreeRegister,
         [](RecordingOwner& o) { o.nextFree = CEMemRegisterID::kUnspecified; }},
        {"user default register", 64, cat({r2(1001), {0x00}, kPad4}),
         "learn(1001,dis=0,rate=1.000,from=0,hold=0,m300=0)", kEMemCmdDone},
        {"undo register", 64, cat({r2(1000), {0x00}, kPad4}), "", kEMemCmdRegOutOfRange},
        {"locked", 64, {5, 0x00}, "", kEMemCmdRegLocked, [](RecordingOwner& o) { o.locked = {5}; }},
        {"empty register and no keyframe room",
         64,
         {5, 0x00},
         "",
         kEMemCmdKfStorageFull,
         [](RecordingOwner& o) {
             // Both conditions are needed for this refusal. With room false but register 5 not
             // empty, as in the next row, the learn goes through.
             o.empty = {5};
             o.room = false;
         }},
        {"register with keyframes needs no room",
         64,
         {5, 0x00},
         "learn(5,dis=0,rate=1.000,from=0,hold=0,m300=0)",
         kEMemCmdDone,
         kNoRoom},
        {"start-up load not done", 64, {5, 0x00}, "", kEMemCmdNVLoading, kNVLoading},
        {"rate that is not a number", 64, cat({r2(5), {0x01}, dur(std::nanf(""))}), "",
         kEMemCmdBadEventData},
    });
}

TEST(EMemCPLRegParser, RecallEvents) {
    // The short form is 6 bytes and the long form 7, the source bytes included. Flags 0x03 set
    // both seq and dis. Of the registers above the normal range, 1001 may be recalled, 1000 and
    // 1002 are out of range, and 1023, the '.', has its own status.
    runCases({
        {"short form, sequence and dissolve", 65, cat({kSourceID, r1(7), {0x03}}),
         "recall(7,seq=1,dis=1,auto=1,surf=1,rev=0)", kEMemCmdDone, nullptr, kSurfaceB},
        {"long form user default register", 65, cat({kSourceID, r2(1001), {0x00}}),
         "recall(1001,seq=0,dis=0,auto=1,surf=0,rev=0)", kEMemCmdDone},
        {"undo register", 65, cat({kSourceID, r2(1000), {0x00}}), "", kEMemCmdRegOutOfRange},
        {"clipboard register", 65, cat({kSourceID, r2(1002), {0x00}}), "", kEMemCmdRegOutOfRange},
        {"'.'", 65, cat({kSourceID, r2(1023), {0x00}}), "", kEMemCmdUnspecifiedRegister},
        {"register still loading", 65, cat({kSourceID, r1(7), {0x00}}), "", kEMemCmdNVLoading,
         [](RecordingOwner& o) { o.loading = {7}; }},
        {"empty in memory loads it on demand", 65, cat({kSourceID, r1(7), {0x00}}),
         "recall(7,seq=0,dis=0,auto=0,surf=0,rev=0); forceLoad(7)", kEMemCmdRegEmpty,
         [](RecordingOwner& o) {
             // The recall is issued first, and only its answer that the register is empty leads to
             // the forceLoad. The event still reports kEMemCmdRegEmpty: asking for the load does
             // not turn the result into success.
             o.recallAnswer = kEMemCmdRegEmpty;
             o.autoRun = false;
         }},
    });
}

TEST(EMemCPLRegParser, GetAndPutEvents) {
    // The lock check falls on the register that would be overwritten: for a get that is the
    // current register 10, for a put the named register 40. The '.' also differs: a get clears the
    // current register, while a put goes to the register findNextAvailableRegister returns.
    runCases({
        {"get", 87, r1(30), "get(30)", kEMemCmdDone},
        {"get of '.' clears the current register", 87, r2(1023), "clear(10,10)", kEMemCmdDone},
        {"get without a current register", 87, r1(30), "", kEMemCmdNoCurrentRegister, kNoCurrent},
        {"get onto a locked current register", 87, r1(30), "", kEMemCmdRegLocked,
         [](RecordingOwner& o) { o.locked = {10}; }},
        {"get of the undo register", 87, r2(1000), "", kEMemCmdRegOutOfRange},
        {"get of an empty register", 87, r1(30), "", kEMemCmdRegEmpty,
         [](RecordingOwner& o) { o.empty = {30}; }},
        {"get of the current register", 87, r1(10), "", kEMemCmdSameAsCurrent},
        {"get without keyframe room", 87, r1(30), "", kEMemCmdKfStorageFull, kNoRoom},
        {"get during the start-up load", 87, r1(30), "", kEMemCmdNVLoading, kNVLoading},

        {"put", 88, r1(40), "put(40)", kEMemCmdDone},
        {"put to '.' takes a free register", 88, r2(1023), "put(30)", kEMemCmdDone},
        {"put to '.' with no free register", 88, r2(1023), "", kEMemCmdNoFreeRegister,
         [](RecordingOwner& o) { o.putFree = CEMemRegisterID::kUnspecified; }},
        {"put without a current register", 88, r1(40), "", kEMemCmdNoCurrentRegister, kNoCurrent},
        {"put onto a locked register", 88, r1(40), "", kEMemCmdRegLocked,
         [](RecordingOwner& o) { o.locked = {40}; }},
        {"put onto the current register", 88, r1(10), "", kEMemCmdSameAsCurrent},
        {"put onto the copy/swap register", 88, r2(1003), "", kEMemCmdRegOutOfRange},
        {"put without keyframe room", 88, r1(40), "", kEMemCmdKfStorageFull, kNoRoom},
    });
}

TEST(EMemCPLRegParser, LinkEvents) {
    // The short form is 3 bytes, or 1 + 1 + 1 + 4 = 7 with a delay. The long form is 8 bytes
    // without a delay, which is why three zero bytes follow its flag, and 2 + 2 + 1 + 4 = 9 with
    // one. A delay below the minimum does not stop the command: the link is made with 0.100 and
    // the status reports the change.
    runCases({
        {"short form without delay takes the minimum",
         85,
         {1, 2, 0x00},
         "link(1,2,0.100)",
         kEMemCmdDone},
        {"short form with delay", 85, cat({r1(1), r1(2), {0x01}, dur(0.5f)}), "link(1,2,0.500)",
         kEMemCmdDone},
        {"long form with delay", 85, cat({r2(1), r2(999), {0x01}, dur(0.5f)}), "link(1,999,0.500)",
         kEMemCmdDone},
        {"long form without delay", 85, cat({r2(1), r2(2), {0x00}, {0, 0, 0}}), "link(1,2,0.100)",
         kEMemCmdDone},
        {"delay below the minimum is raised to it", 85, cat({r1(1), r1(2), {0x01}, dur(0.05f)}),
         "link(1,2,0.100)", kEMemCmdSeqDelayBelowMin},
        {"locked register",
         85,
         {1, 2, 0x00},
         "",
         kEMemCmdRegLocked,
         [](RecordingOwner& o) { o.locked = {1}; }},
        {"linked register '.'", 85, cat({r2(1), r2(1023), {0x00}, {0, 0, 0}}), "",
         kEMemCmdUnspecifiedRegister},
        {"linked register beyond the user registers", 85, cat({r2(1), r2(1002), {0x00}, {0, 0, 0}}),
         "", kEMemCmdRegOutOfRange},
        {"delay that is not a number", 85, cat({r1(1), r1(2), {0x01}, dur(INFINITY)}), "",
         kEMemCmdBadEventData},
        {"link during the start-up load", 85, {1, 2, 0x00}, "", kEMemCmdNVLoading, kNVLoading},

        {"remove link", 86, r1(4), "unlink(4)", kEMemCmdDone},
        {"remove link of a locked register", 86, r1(4), "", kEMemCmdRegLocked,
         [](RecordingOwner& o) { o.locked = {4}; }},
        {"remove link of '.'", 86, r2(1023), "", kEMemCmdUnspecifiedRegister},
    });
}

TEST(EMemCPLRegParser, LockAndClearEvents) {
    // A lock is 3 bytes in the short form and 5 in the long; a clear is 2 or 4. Lock requests 0, 1
    // and 3 appear as valid values, while 4 and 255 are refused. Work buffer modes are not one
    // unbroken range: 5 is accepted although 4 is not. A clear from 998 to 2 is passed on as
    // given, without swapping the ends.
    runCases({
        {"lock, short form", 89, {1, 9, 3}, "lock(1,9,3)", kEMemCmdDone},
        {"unlock, long form", 89, cat({r2(1), r2(1001), {0}}), "lock(1,1001,0)", kEMemCmdDone},
        {"lock request 4", 89, {1, 9, 4}, "", kEMemCmdIllegalLockRequest},
        {"lock request 255", 89, {1, 9, 255}, "", kEMemCmdIllegalLockRequest},
        {"lock from '.'", 89, cat({r2(1023), r2(9), {1}}), "", kEMemCmdUnspecifiedRegister},
        {"lock during the start-up load", 89, {1, 9, 1}, "", kEMemCmdNVLoading, kNVLoading},

        {"clear registers", 94, {1, 5}, "clear(1,5)", kEMemCmdDone},
        {"clear registers, long form wrapping", 94, cat({r2(998), r2(2)}), "clear(998,2)",
         kEMemCmdDone},
        {"clear to '.'", 94, cat({r2(1), r2(1023)}), "", kEMemCmdUnspecifiedRegister},
        {"clear from the undo register", 94, cat({r2(1000), r2(5)}), "", kEMemCmdRegOutOfRange},
        {"clear during the start-up load", 94, {1, 5}, "", kEMemCmdNVLoading, kNVLoading},
        {"clear sequences", 95, {1, 5}, "clearSeq(1,5)", kEMemCmdDone},
        {"clear sequences to '.'", 95, cat({r2(1), r2(1023)}), "", kEMemCmdUnspecifiedRegister},

        {"clear work buffer mode 0", 16, {0}, "clearWB(0)", kEMemCmdDone},
        {"clear work buffer mode 1", 16, {1}, "clearWB(1)", kEMemCmdDone},
        {"clear work buffer mode 2", 16, {2}, "clearWB(2)", kEMemCmdDone},
        {"clear work buffer mode 3", 16, {3}, "clearWB(3)", kEMemCmdDone},
        {"clear work buffer mode 5", 16, {5}, "clearWB(5)", kEMemCmdDone},
        {"clear work buffer mode 4", 16, {4}, "", kEMemCmdInvalidCWBMode},
        {"clear work buffer mode 6", 16, {6}, "", kEMemCmdInvalidCWBMode},
        {"clear work buffer mode 12", 16, {12}, "", kEMemCmdInvalidCWBMode},
        {"clear work buffer mode 200", 16, {200}, "", kEMemCmdInvalidCWBMode},
    });
}

TEST(EMemCPLRegParser, EventsWithoutData) {
    // A rewind must call setLevelsSurfaceID before rewindEffCmd, since the rewind command itself
    // has no surface argument. A run passes its surface directly.
    runCases({
        {"run", 2, {}, "run(surf=1,rev=0)", kEMemCmdDone, nullptr, kSurfaceB},
        {"run an empty timeline",
         2,
         {},
         "",
         kEMemCmdRegEmpty,
         [](RecordingOwner& o) { o.timelineEmpty = true; }},
        {"stop", 3, {}, "stop", kEMemCmdDone},
        {"rewind remembers the panel",
         4,
         {},
         "surface(1); rewind(rev=0)",
         kEMemCmdDone,
         nullptr,
         kSurfaceB},
        {"rewind an empty timeline",
         4,
         {},
         "",
         kEMemCmdRegEmpty,
         [](RecordingOwner& o) { o.timelineEmpty = true; }},
        {"all stop", 70, {}, "allstop", kEMemCmdDone},
        {"undo", 90, {}, "undo", kEMemCmdDone},
        {"undo during the start-up load", 90, {}, "", kEMemCmdNVLoading, kNVLoading},
        {"cancel sequence", 92, {}, "cancelSeq", kEMemCmdDone},
        {"cancel effects dissolve", 93, {}, "cancelEffDis", kEMemCmdDone},
        {"restore work buffer", 116, {}, "restoreWB", kEMemCmdDone},
        {"restore while an effect runs",
         116,
         {},
         "",
         kEMemCmdEffectRunning,
         [](RecordingOwner& o) {
             // Two reasons to refuse are set at once, so this row also fixes their order: the
             // running effect is reported before the missing current register.
             o.effectRunning = true;
             o.current = CEMemRegisterID::kUnspecified;
         }},
        {"restore without a current register", 116, {}, "", kEMemCmdNoCurrentRegister, kNoCurrent},
        {"restore during the start-up load", 116, {}, "", kEMemCmdNVLoading, kNVLoading},
        {"event 91 is not taken", 91, {1, 2, 3}, "", kEMemCmdDone},
        {"timeline event is not taken", 107, {1, 2, 3}, "", kEMemCmdDone},
        {"unknown event", 500, {}, "", kEMemCmdDone},
    });
}

// A two-byte register number that names no register used to become 999 (or
// the unspecified register, which a learn or put fills from a free one and
// a get takes as "clear the current register"): it is refused before any
// command.
TEST(EMemCPLRegParser, RegisterNumbersNamingNoRegisterAreRefused) {
    // The values sit at the edges of the valid numbers: 1004 is one past the copy/swap register
    // 1003, and 1022 and 1024 stand on either side of 1023, the '.'. The negative ones have the
    // top bit of the two-byte field set.
    const int kBad[] = {1004, 1010, 1022, 1024, 2000, 32767, -1, -32768};
    for (int raw : kBad) {
        SCOPED_TRACE(raw);
        // In the events with two registers the other one is valid, so the refusal can only come
        // from raw. Testing raw in both places shows that each field is checked.
        runCases({
            {"learn", 64, cat({r2(raw), {0x00}, kPad4}), "", kEMemCmdRegOutOfRange},
            {"recall", 65, cat({kSourceID, r2(raw), {0x00}}), "", kEMemCmdRegOutOfRange},
            {"get", 87, r2(raw), "", kEMemCmdRegOutOfRange},
            {"put", 88, r2(raw), "", kEMemCmdRegOutOfRange},
            {"add link", 85, cat({r2(raw), r2(2), {0x00}, {0, 0, 0}}), "", kEMemCmdRegOutOfRange},
            {"add link, linked register", 85, cat({r2(1), r2(raw), {0x00}, {0, 0, 0}}), "",
             kEMemCmdRegOutOfRange},
            {"remove link", 86, r2(raw), "", kEMemCmdRegOutOfRange},
            {"lock, first", 89, cat({r2(raw), r2(9), {1}}), "", kEMemCmdRegOutOfRange},
            {"lock, last", 89, cat({r2(1), r2(raw), {1}}), "", kEMemCmdRegOutOfRange},
            {"clear, first", 94, cat({r2(raw), r2(9)}), "", kEMemCmdRegOutOfRange},
            {"clear, last", 94, cat({r2(1), r2(raw)}), "", kEMemCmdRegOutOfRange},
            {"clear sequences", 95, cat({r2(1), r2(raw)}), "", kEMemCmdRegOutOfRange},
        });
    }
}

// Every event that carries data is refused with a status when its data is
// shorter than the form its size selects, and nothing is read or called.
TEST(EMemCPLRegParser, ShortEventsAreRefused) {
    // Several rows are just one byte short: a recall of 5 bytes where 6 are needed, and an add
    // link of 8 where the long form with a delay needs 9. A clear of 3 bytes or a lock of 4 lies
    // between the two forms and must be refused, not read as a short form with a spare byte.
    runCases({
        {"clear work buffer without mode", 16, {}, "", kEMemCmdBadEventData},
        {"learn without data", 64, {}, "", kEMemCmdBadEventData},
        {"learn without flags", 64, {5}, "", kEMemCmdBadEventData},
        {"recall without data", 65, {}, "", kEMemCmdBadEventData},
        {"recall of 5 bytes", 65, cat({kSourceID, r1(7)}), "", kEMemCmdBadEventData},
        {"recall of 2 bytes", 65, {0, 1}, "", kEMemCmdBadEventData},
        {"add link without data", 85, {}, "", kEMemCmdBadEventData},
        {"add link of 2 bytes", 85, {1, 2}, "", kEMemCmdBadEventData},
        {"add link, short form, delay flag without delay",
         85,
         {1, 2, 0x01},
         "",
         kEMemCmdBadEventData},
        {"add link, short form, delay cut short",
         85,
         {1, 2, 0x01, 0x3F, 0x00, 0x00},
         "",
         kEMemCmdBadEventData},
        {"add link, long form, delay cut short", 85, cat({r2(1), r2(2), {0x01}, {0x3F, 0, 0}}), "",
         kEMemCmdBadEventData},
        {"remove link without data", 86, {}, "", kEMemCmdBadEventData},
        {"get without data", 87, {}, "", kEMemCmdBadEventData},
        {"put without data", 88, {}, "", kEMemCmdBadEventData},
        {"lock without data", 89, {}, "", kEMemCmdBadEventData},
        {"lock of 2 bytes", 89, {1, 9}, "", kEMemCmdBadEventData},
        {"lock, long form without request", 89, cat({r2(1), r2(9)}), "", kEMemCmdBadEventData},
        {"clear without data", 94, {}, "", kEMemCmdBadEventData},
        {"clear of 1 byte", 94, {1}, "", kEMemCmdBadEventData},
        {"clear, long form of 3 bytes", 94, {0, 1, 0}, "", kEMemCmdBadEventData},
        {"clear sequences of 1 byte", 95, {1}, "", kEMemCmdBadEventData},
        {"clear sequences, long form of 3 bytes", 95, {0, 1, 0}, "", kEMemCmdBadEventData},
    });
}

// A short event is refused before the owner's state is asked: a learn during
// the start-up load still reports the bad data.
TEST(EMemCPLRegParser, ShortEventIsRefusedBeforeAnyCheck) {
    RecordingOwner owner;
    owner.nvDone = false;
    CpiEventData event = makeEvent(64, {});
    eEMemCmdStatus status = kEMemCmdDone;
    owner.localEnjoyEvent(event, status);
    EXPECT_EQ(kEMemCmdBadEventData, status);
}

TEST(EMemCPLRegParser, EventsItTakesAndTheirNames) {
    RecordingOwner owner;
    std::set<int> taken;
    for (int eid = 0; eid < 300; ++eid) {
        if (owner.isEventEnjoyable(static_cast<EIDType>(eid)))
            taken.insert(eid);
    }
    // 91 and 107 are missing on purpose of the check: adding an event to the parser, or dropping
    // one, must change this set.
    EXPECT_EQ((std::set<int>{2, 3, 4, 16, 64, 65, 70, 85, 86, 87, 88, 89, 90, 92, 93, 94, 95, 116}),
              taken);

    EXPECT_STREQ("utReg", CEMemCPLRegParser::getEventStr(static_cast<EIDType>(88)));
    EXPECT_STREQ("ClearReg", CEMemCPLRegParser::getEventStr(static_cast<EIDType>(94)));
    // Having a name does not mean an event is taken: 107 has one but is not in the set above. A
    // number without a name comes back as its decimal text, negative ones included.
    EXPECT_STREQ("SetCursorTime", CEMemCPLRegParser::getEventStr(static_cast<EIDType>(107)));
    EXPECT_STREQ("RestoreWB", CEMemCPLRegParser::getEventStr(static_cast<EIDType>(116)));
    EXPECT_STREQ("91", CEMemCPLRegParser::getEventStr(static_cast<EIDType>(91)));
    EXPECT_STREQ("-7", CEMemCPLRegParser::getEventStr(static_cast<EIDType>(-7)));
}

// Refusals print their text only while "E-MEM Messages" is on; the put onto
// the current register and the illegal lock request print always.
TEST(EMemCPLRegParser, ConsoleTexts) {
    struct Text {
        int eid;
        Bytes data;
        bool messagesOn;
        const char* expected;
    };
    // The expected text is the whole of stdout for one event, so an extra line fails too.
    // Registers 1000 and 2000 give the same status but different texts. The add link of 3 bytes
    // needs 7 because its flag byte announces a four-byte delay. The completion line of a clear is
    // printed with messages off as well.
    const Text kTexts[] = {
        {87, r2(1000), false, ""},
        {87, r2(1000), true,
         "E-Mem: Specified register number is greater than number of registers.\n"},
        {87, r2(2000), true, "E-Mem: Specified register number (2000) names no register.\n"},
        {88, r1(10), false, "E-Mem: Specified register (10) is the same as current register.\n"},
        {89, {1, 2, 7}, false, "E-Mem: Illegal lock state request: 7.\n"},
        {16, {9}, true, "E-Mem: Invalid Clear Work Buffer mode!\n"},
        {65, {0, 1}, true, "E-Mem: kEIDRecall event data too short: 2 bytes, 6 needed.\n"},
        {85, {1, 2, 1}, true, "E-Mem: kEIDAddLink event data too short: 3 bytes, 7 needed.\n"},
        {85, cat({r1(1), r1(2), {0x01}, dur(0.05f)}), true,
         "E-Mem: desired sequence delay of '0.050000' is below minimum of '0.100000'.\n"
         "    Setting sequence delay to '0.100000'.\n"},
        {94, {1, 2}, false, "Clear Register Command Complete\n"},
    };
    // gEMemMessages is global and outlives this test, so its value is put back after the loop. The
    // loop uses EXPECT_EQ, which carries on after a mismatch, so the restore is still reached.
    const bool saved = gEMemMessages;
    for (const Text& t : kTexts) {
        SCOPED_TRACE(t.eid);
        RecordingOwner owner;
        gEMemMessages = t.messagesOn;
        CpiEventData event = makeEvent(t.eid, t.data);
        eEMemCmdStatus status = kEMemCmdDone;
        // Only one stdout capture can be open at a time, so each one is closed by
        // GetCapturedStdout before the next row starts.
        testing::internal::CaptureStdout();
        owner.localEnjoyEvent(event, status);
        EXPECT_EQ(t.expected, testing::internal::GetCapturedStdout());
    }
    gEMemMessages = saved;
}

// Out of keyframe room the panels of both suites are told too.
TEST(EMemCPLRegParser, KeyframeStorageFullTellsThePanels) {
    RecordingOwner owner;
    // One owner takes both events, so panelTexts must hold the two texts in the order the events
    // were sent, one for each refusal.
    owner.room = false;
    eEMemCmdStatus status = kEMemCmdDone;
    CpiEventData put = makeEvent(88, r1(40));
    owner.localEnjoyEvent(put, status);
    CpiEventData get = makeEvent(87, r1(40));
    owner.localEnjoyEvent(get, status);
    EXPECT_EQ(
        (std::vector<std::string>{"E-Mem: Keyframe storage space is empty. Put Cancelled.\n",
                                  "E-Mem: Keyframe storage space is empty. Get Cancelled.\n"}),
        owner.panelTexts);
}

TEST(EMemCPLRegParser, TraceNamesTheEventAndItsRegister) {
    RecordingOwner owner;
    owner.mEventTrace = true;
    // Register 300 is 0x012C, sent as 01 2C. The trace must show it in both hex and decimal, which
    // also proves that the two bytes were joined in the right order.
    CpiEventData event = makeEvent(64, cat({r2(300), {0x00}, kPad4}));
    eEMemCmdStatus status = kEMemCmdDone;
    testing::internal::CaptureStdout();
    owner.localEnjoyEvent(event, status);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("EMem Event 64 kEIDLearn")) << out;
    EXPECT_NE(std::string::npos, out.find("Reg: 0x012C 300")) << out;
    EXPECT_EQ('\n', out.back());
}

namespace {

class CapturingMenu : public CMenuCallbacks {
public:
    bool writeString(char const* text) override {
        // Text is appended, so output written in several pieces is checked as one string. A test
        // that reads the menu twice has to clear mText in between.
        mText += text;
        return true;
    }
    std::string mText;
};

}  // namespace

TEST(EMemCPLRegParser, ClearRegisterTiming) {
    // The same owner is used throughout because the timing is kept in it: before its first clear
    // it has none to show, and the clear event below supplies it.
    RecordingOwner owner;
    CapturingMenu menu;
    owner.displayLastClearRegTiming(&menu);
    EXPECT_EQ("No Timer Data\n", menu.mText);

    CpiEventData event = makeEvent(94, {1, 2});
    eEMemCmdStatus status = kEMemCmdDone;
    // The capture only keeps the clear's completion line off the test output; its text is thrown
    // away.
    testing::internal::CaptureStdout();
    owner.localEnjoyEvent(event, status);
    testing::internal::GetCapturedStdout();
    menu.mText.clear();
    owner.displayLastClearRegTiming(&menu);
    EXPECT_NE(std::string::npos, menu.mText.find(" [")) << menu.mText;
    EXPECT_NE(std::string::npos, menu.mText.find("ClearReg Total")) << menu.mText;
    // The timer must have stopped by the time localEnjoyEvent returns, so the report may not show
    // it as running.
    EXPECT_EQ(std::string::npos, menu.mText.find("Still Running")) << menu.mText;
}

}  // namespace e_mem_cpl_reg_parser_test
