// Recording panel requests into macros and playing them back on each
// surface's play task, through a chain double that keeps what it is given.
#include "macros/MacroRecordPlay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/SysCPLIF.h"
#include "core/FrameMsg.h"
#include "fileops/SysPaths.h"
#include "ids/SuiteID.h"
#include "macros/ChainRecord.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroDiskRig.h"
#include "macros/MacroList.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsB.h"
#include "platform/FileSync.h"
#include "platform/FrameRoot.h"

namespace macro_record_play_test {

namespace {

namespace fs = std::filesystem;

using macro_test::kMacroDid;
const unsigned long kOtherDid = 0x01000101ul;
constexpr PIDType kPid = static_cast<PIDType>(4100);

// Keeps every request the players send down the chain, in order, with the
// number of fields counted when it arrived.
struct PlayedRequest {
    int op;
    unsigned key;  // PID or EID
    short value;
    short cpid;
    bool internal;
    long fields;
};

class ChainDouble : public CSysCPLIF, public macro_test::ChainRecord<PlayedRequest> {
public:
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex, CDebugLogCPL*) override {
        keep({3, static_cast<unsigned>(data.getPID()), data.getVal(short()),
              data.getControlPointID(), internal, fields.load()});
        return 1;
    }
    int sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex, CDebugLogCPL*) override {
        keep({8, event.getEid(), 0, event.getControlPointID(), internal, fields.load()});
        return 1;
    }
    int setList(CpiSetList& list, bool internal, CtrlSurfaceIndex, CDebugLogCPL*) override {
        keep({4, 0, 0, list.getControlPointID(), internal, fields.load()});
        return 0;
    }

    std::atomic<long> fields{0};
};

std::vector<unsigned char> be16(int v) {
    return {static_cast<unsigned char>((v >> 8) & 0xFF), static_cast<unsigned char>(v & 0xFF)};
}

class MacroRecordPlayTest : public macro_test::MacroMgrRig<ChainDouble> {
protected:
    MacroRecordPlayTest() : MacroMgrRig("vframe-recplay-") {}

    CMacroRecordPlay& player(int s) {
        return *mMgr->getRecordPlay(static_cast<CtrlSurfaceIndex>(s));
    }

    // A macro event from a panel on the surface, as the router hands it on.
    void macroEvent(int surface, unsigned short eid, std::vector<unsigned char> value,
                    short cpid = 2) {
        CpiEventData event(eid, kMacroDid.getID());
        event.setExtraData(value.data(), value.size());
        event.setSurfaceIdx(static_cast<CtrlSurfaceIndex>(surface));
        event.setControlPointID(cpid);
        // Panels' requests pass the gate first, and the event object then
        // takes it.
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeGetSubscribeEventRef);
        msg.setTargetDID(kMacroDid);
        msg.setCPIEvent(&event);
        EXPECT_TRUE(mMgr->processIncomingMsg(msg, false));
        mMgr->enjoyEvent(event);
    }
    void learn(int surface, int macro, bool append = false) {
        std::vector<unsigned char> v = be16(macro);
        v.push_back(append ? 1 : 0);
        macroEvent(surface, CFrFeatureMacroMgr::kEIDLearn, v);
    }
    void run(int surface, int macro) { macroEvent(surface, CFrFeatureMacroMgr::kEIDRun, be16(macro)); }
    void delay(int surface, int count, int unit) {
        std::vector<unsigned char> v = be16(count);
        v.push_back(static_cast<unsigned char>(unit));
        macroEvent(surface, CFrFeatureMacroMgr::kEIDInsertDelay, v);
    }
    // A panel's set on the surface; true when the chain may carry it out.
    bool panelSet(int surface, short value, eCpl2SetType type = kCpl2Absolute,
                  bool internal = false, PIDType pid = kPid) {
        CPISetData data(pid, kOtherDid, type, true);
        data.setVal(value);
        data.setSurfaceIdx(static_cast<CtrlSurfaceIndex>(surface));
        data.setControlPointID(7);
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeSetParamVal);
        msg.setTargetDID(CDeviceID(kOtherDid));
        msg.setCPIData(&data);
        return mMgr->processIncomingMsg(msg, internal);
    }

    std::string fileOf(int macro) {
        std::string text;
        plat::readWholeFile(mMgr->getMacroList().getPath(macro), &text);
        return text;
    }
    std::string logText(int surface) {
        std::string text;
        player(surface).getDebugLog()->getEventHistoryStr(text, false, false);
        return text;
    }
    // Counts fields until the player's delay wait is released; the task is
    // waiting once its countdown shows.
    void countFieldsUntil(size_t got) {
        for (int guard = 0; guard < 100000 && mChain.got().size() < got; ++guard) {
            if (player(0).getDelaySync().getFieldsLeft() > 0) {
                ++mChain.fields;
                mMgr->processDelay();
            } else {
                std::this_thread::yield();
            }
        }
    }
    // Until the surface's log shows the given number of finished entries.
    bool waitCompleted(int surface, size_t entries = 1) {
        for (int guard = 0; guard < 2000000; ++guard) {
            const std::string text = logText(surface);
            size_t n = 0;
            for (size_t at = text.find("Macro Complete"); at != std::string::npos;
                 at = text.find("Macro Complete", at + 1))
                ++n;
            if (n >= entries)
                return true;
            std::this_thread::yield();
        }
        return false;
    }
};

// The whole road on one surface: a recording of sets and a delay, its file
// and name, and a play that replays the sets in order under the requester's
// control point, the second one only once the delay's fields have passed.
TEST_F(MacroRecordPlayTest, RecordedSetsAndDelayPlayBackInOrderAfterTheDelay) {
    learn(0, 4);
    EXPECT_EQ(player(0).getStatus(), kMacroRecord);
    EXPECT_EQ(player(0).currentSelect(), 4);
    EXPECT_TRUE(panelSet(0, 11));
    delay(0, 3, kMacroDelayFrames);  // 6 fields
    EXPECT_TRUE(panelSet(0, 12));
    // Not recorded: another surface, a relative set, a played request.
    EXPECT_TRUE(panelSet(1, 99));
    EXPECT_TRUE(panelSet(0, 98, kCpl2Relative));
    EXPECT_TRUE(panelSet(0, 97, kCpl2Absolute, true));
    learn(0, 4);
    EXPECT_EQ(player(0).getStatus(), kMacroStop);
    EXPECT_EQ(mMgr->getMacroList().getMacroStatus(4, 0), kMacroStop);

    const std::string text = fileOf(4);
    EXPECT_EQ(text.rfind("#MACRO:V3\nM005\t\t\n", 0), 0u) << text;
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 5u) << text;  // header, name, set, delay, set
    EXPECT_EQ(mMgr->getMacroList().getMacroName(4), "M005");

    macroEvent(0, CFrFeatureMacroMgr::kEIDRun, be16(4), 33);
    ASSERT_TRUE(mChain.waitFor(1));
    countFieldsUntil(2);
    ASSERT_TRUE(mChain.waitFor(2));
    ASSERT_TRUE(waitCompleted(0));
    const auto got = mChain.got();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].value, 11);
    EXPECT_EQ(got[1].value, 12);
    for (const auto& g : got) {
        EXPECT_EQ(g.cpid, 33);
        EXPECT_TRUE(g.internal);
        EXPECT_EQ(g.key, static_cast<unsigned>(kPid));
    }
    EXPECT_EQ(got[0].fields, 0);
    EXPECT_EQ(got[1].fields, 6);
    EXPECT_EQ(mMgr->getMacroList().getMacroStatus(4, 0), kMacroStop);
    const std::string log = logText(0);
    EXPECT_NE(log.find("Macro Record ID:5"), std::string::npos) << log;
    EXPECT_NE(log.find("lines processed 3. Macro number 5"), std::string::npos) << log;
    EXPECT_NE(log.find("Macro Complete ID:5"), std::string::npos) << log;
}

// A run request for the playing macro stops it, also inside a delay; the
// commands handled so far are still logged.
TEST_F(MacroRecordPlayTest, RunningThePlayingMacroAgainStopsItInsideADelay) {
    learn(0, 1);
    EXPECT_TRUE(panelSet(0, 1));
    delay(0, 1000, kMacroDelayFields);
    EXPECT_TRUE(panelSet(0, 2));
    learn(0, 1);
    run(0, 1);
    ASSERT_TRUE(mChain.waitFor(1));
    for (int guard = 0; guard < 1000000 && player(0).getDelaySync().getFieldsLeft() == 0; ++guard)
        std::this_thread::yield();
    EXPECT_EQ(player(0).getStatus(), kMacroPlay);
    run(0, 1);
    ASSERT_TRUE(waitCompleted(0));
    EXPECT_EQ(mChain.got().size(), 1u);
    const std::string log = logText(0);
    EXPECT_NE(log.find("lines processed 2. Macro number 2"), std::string::npos) << log;
    EXPECT_EQ(mMgr->getMacroList().getMacroStatus(1, 0), kMacroStop);
}

// While recording, a run request for another macro appends its commands;
// a learn of 1000 or more stops the recording; a learn beyond while stopped
// does nothing.
TEST_F(MacroRecordPlayTest, RunWhileRecordingAppendsAndAHighLearnStops) {
    learn(0, 2);
    EXPECT_TRUE(panelSet(0, 21));
    learn(0, 2);
    learn(0, 3);
    EXPECT_TRUE(panelSet(0, 31));
    run(0, 2);
    EXPECT_TRUE(panelSet(0, 32));
    learn(0, 1200);
    EXPECT_EQ(player(0).getStatus(), kMacroStop);
    learn(0, 1200);
    EXPECT_EQ(player(0).getStatus(), kMacroStop);

    run(0, 3);
    ASSERT_TRUE(mChain.waitFor(3));
    ASSERT_TRUE(waitCompleted(0));
    const auto got = mChain.got();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].value, 31);
    EXPECT_EQ(got[1].value, 21);
    EXPECT_EQ(got[2].value, 32);
}

// A macro recorded on one surface is busy for the other: a run there is
// refused, and that surface is told which macro refused it.
TEST_F(MacroRecordPlayTest, AMacroRecordingOnOneSurfaceIsBusyForTheOther) {
    learn(0, 5);
    EXPECT_TRUE(panelSet(0, 1));
    learn(1, 5);
    EXPECT_EQ(player(1).getStatus(), kMacroStop);
    EXPECT_EQ(player(1).getBusyMacro(), 5);
    learn(0, 5);
    run(1, 5);
    ASSERT_TRUE(mChain.waitFor(1));
    ASSERT_TRUE(waitCompleted(1));
    EXPECT_EQ(player(1).getBusyMacro(), CMacroRecordPlay::kNoMacro);
}

// A second run request while one waits in the queue is dropped; a run of a
// macro without a file ends as "MacroID Does Not Exists".
TEST_F(MacroRecordPlayTest, RunsOfMissingMacrosFailInTheLog) {
    run(0, 77);
    ASSERT_TRUE(waitCompleted(0));
    EXPECT_NE(logText(0).find("MacroID Does Not Exists Macro Play Failed ID:78"),
              std::string::npos)
        << logText(0);
    run(0, 1000);
    run(0, 5000);
    EXPECT_EQ(mChain.got().size(), 0u);
}

// Macros triggered by an E-MEM effect play as the triggering surface's own
// panel: surface B's macros carry surface B's control point.
TEST_F(MacroRecordPlayTest, EMemTriggeredMacrosCarryTheirSurfacesControlPoint) {
    learn(0, 8);
    EXPECT_TRUE(panelSet(0, 5));
    learn(0, 8);
    ASSERT_TRUE(mMgr->triggerMacro(kSurfaceB, 8));
    ASSERT_TRUE(mChain.waitFor(1));
    ASSERT_TRUE(waitCompleted(1));
    ASSERT_TRUE(mMgr->triggerMacro(kSurfaceA, 8));
    ASSERT_TRUE(mChain.waitFor(2));
    ASSERT_TRUE(waitCompleted(0));
    const auto got = mChain.got();
    EXPECT_EQ(got[0].cpid, mMgr->getEMemCPID(kSurfaceB));
    EXPECT_EQ(got[1].cpid, mMgr->getEMemCPID(kSurfaceA));
    EXPECT_EQ(mMgr->getEMemCPID(kSurfaceA), 2);
    EXPECT_EQ(mMgr->getEMemCPID(kSurfaceB), 3);
}

// An attached button: the opening run starts the attachment recorder and
// queues the macro; the button's own set is held back; the closing run with
// 999 stops the recorder and, as a Post-Attach entry, plays the held set
// (with the panel's control point) after the macro, and no macro itself.
TEST_F(MacroRecordPlayTest, AnAttachedButtonsActionIsHeldAndPlayedAfterTheMacro) {
    learn(0, 6);
    EXPECT_TRUE(panelSet(0, 60));
    learn(0, 6);
    macroEvent(0, CFrFeatureMacroMgr::kEIDRun, {0, 6, 1, 0, 1}, 4);
    EXPECT_FALSE(panelSet(0, 42));
    EXPECT_EQ(mMgr->getHeldCount(kSurfaceA), 1u);
    macroEvent(0, CFrFeatureMacroMgr::kEIDRun, {0x03, 0xE7, 1, 2, 0}, 4);
    EXPECT_TRUE(panelSet(0, 43));
    ASSERT_TRUE(mChain.waitFor(2));
    ASSERT_TRUE(waitCompleted(0, 2));
    const auto got = mChain.got();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].value, 60);
    EXPECT_EQ(got[0].cpid, 4);
    EXPECT_EQ(got[1].value, 42);
    EXPECT_EQ(got[1].cpid, 7);
    const std::string log = logText(0);
    EXPECT_NE(log.find("Que Pre-Attached, Start Recording"), std::string::npos) << log;
    EXPECT_NE(log.find("Deque Post-Attached, Play Recorded ID:1000"), std::string::npos) << log;
    EXPECT_NE(log.find("MacroID Invalid Macro Play Failed ID:1000"), std::string::npos) << log;
}

// An entry played while the surface records leaves the recording as it
// was: still recording, selected, and not reported busy to itself.
TEST_F(MacroRecordPlayTest, AnEntryPlayedDuringARecordingKeepsTheRecording) {
    learn(0, 3);
    macroEvent(0, CFrFeatureMacroMgr::kEIDRun, {0x03, 0xE7, 1, 2, 0}, 4);
    ASSERT_TRUE(waitCompleted(0));
    EXPECT_EQ(player(0).getStatus(), kMacroRecord);
    EXPECT_EQ(player(0).currentSelect(), 3);
    EXPECT_EQ(player(0).getBusyMacro(), CMacroRecordPlay::kNoMacro);
    EXPECT_EQ(mMgr->getMacroList().getMacroStatus(3, 0), kMacroRecord);
    EXPECT_TRUE(panelSet(0, 1));
    learn(0, 3);
    EXPECT_EQ(player(0).getStatus(), kMacroStop);
    EXPECT_NE(fileOf(3).find("\n3 "), std::string::npos) << fileOf(3);
}

// A macro of more commands than a 16-bit index counts plays each once.
TEST_F(MacroRecordPlayTest, ALongMacroPlaysEachCommandOnce) {
    constexpr size_t kCommands = 65536 + 3;
    std::string text = "#MACRO:V3\nLong\t\t\n";
    for (size_t i = 0; i < kCommands; ++i)
        text += "8 8 5 14 0 0 1 0 1 1\n";
    ASSERT_EQ(plat::writeFileDurably(mMgr->getMacroList().getPath(9), text), 0u);
    run(0, 9);
    ASSERT_TRUE(mChain.waitFor(kCommands));
    ASSERT_TRUE(waitCompleted(0));
    EXPECT_EQ(mChain.got().size(), kCommands);
    EXPECT_EQ(mChain.got().back().key, 1300u);
    EXPECT_NE(logText(0).find("lines processed 65539. Macro number 10"), std::string::npos);
}

// The recording filter: what a macro keeps of a request.
TEST(MacroRecordingFilter, KeepsOnlyEligibleRequests) {
    struct Case {
        long op;
        int didType;
        unsigned key;
        int setType;
        bool kept;
    };
    const Case cases[] = {
        {3, 1, 4100, 0, true},     {3, 1, 4100, 1, false},  {3, 1, 4158, 0, false},
        {3, 1, 4540, 0, false},    {3, 1, 7055, 0, false},  {3, 27, 4856, 0, false},
        {3, 27, 4857 + 1, 0, true}, {3, 98, 4695, 0, true}, {3, 98, 4100, 0, false},
        {3, 119, 4100, 0, false},  {4, 100, 0, 0, true},    {4, 1, 0, 0, false},
        {7, 0, 5, 0, false},       {7, 119, 124, 0, true},  {7, 119, 2, 0, false},
        {8, 1, 63, 0, false},      {8, 1, 1205, 0, false},  {8, 1, 1300, 0, true},
        {2, 1, 4100, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMacroBase::isCommandEligibleForRecording(c.op, c.didType, c.key, c.setType),
                  c.kept)
            << c.op << " " << c.didType << " " << c.key;
}

}  // namespace

}  // namespace macro_record_play_test
