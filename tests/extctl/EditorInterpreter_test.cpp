/*
 * Feeds an editor's byte messages to the interpreter and checks what comes out on two doubles:
 * Chain records the sets, events and file requests made of the suite, Master the register
 * commands. A message goes in through QueueEditorCmd, and its requests may come from another
 * thread, so tests wait on the doubles' condition variables or send a marker message and wait for
 * that. Source numbers pass through the mapping preferences, which also hold the switch for editor
 * control. The last test runs the interpreter behind a fed line instead, with openLine, the byte
 * answers and close.
 */
#include "extctl/EditorInterpreter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "api/cpi/SysCPLIF.h"
#include "config/EditorSrcMappingPrefs.h"
#include "core/FrameMsg.h"
#include "emem/GroupLevelDoubles.h"
#include "panellink/CPIFileData.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace editor_interpreter_test {

using Bytes = std::vector<uint8_t>;

// One request the interpreter made of the suite: a set, an event or a file
// request, in the order the chain saw them.
struct Request {
    char kind;  // 's' set, 'e' event, 'S' save, 'L' load
    unsigned id;
    unsigned long device;
    double value;
    Bytes extra;
    std::string name;
    short cpid;
    bool overwrite;
};

// Answers 1 to whatever it is asked, apart from a value it does not hold, and keeps the requests
// in one list that is never cleared, so a test finds its own by index.
class Chain : public CSysCPLIF {
public:
    int setParamValue(CPISetData& d, bool, SuiteIDType, CtrlSurfaceIndex) override {
        double v = 0;
        // The getter has to fit the type the message carries: floats such as rates and bools are
        // read as such, the rest as unsigned short, so source 701 is recorded as 701.0.
        switch (d.getValueType()) {
            case kCplFloat:
                v = d.getVal(0.0f);
                break;
            case kCplBool:
                v = d.getVal(false) ? 1 : 0;
                break;
            default:
                v = d.getVal(static_cast<unsigned short>(0));
                break;
        }
        add({'s',
             static_cast<unsigned>(d.getPID()),
             d.getDevice(),
             v,
             {},
             "",
             d.getControlPointID(),
             false});
        return 1;
    }
    int sendEvent(CpiEventData& e, bool, SuiteIDType, CtrlSurfaceIndex) override {
        const unsigned char* p = e.getVal(static_cast<char*>(nullptr));
        add({'e', e.getEid(), e.getDevice(), 0, Bytes(p, p + e.getExtraDataSize()), "",
             e.getControlPointID(), false});
        return 1;
    }
    int getParamValue(CPISetData& d, SuiteIDType, CtrlSurfaceIndex) override {
        std::lock_guard<std::mutex> g(mMutex);
        auto it = values.find({static_cast<unsigned>(d.getPID()), d.getDevice()});
        // A value no test has put in is reported as unreadable; an element button then makes no
        // set, as there is nothing to change a bit of.
        if (it == values.end())
            return -1;
        d.setVal(it->second);
        return 1;
    }
    int ProcessCPLSaveThreaded(CPIFileData& f) override {
        add({'S',
             static_cast<unsigned>(f.getFileType()),
             f.getDevice(),
             static_cast<double>(f.getFlags()),
             {},
             f.getFileName(),
             f.getControlPointID(),
             f.isFileOverwriteAllowed()});
        return 1;
    }
    int ProcessCPLLoadThreaded(CPIFileData& f) override {
        add({'L',
             static_cast<unsigned>(f.getFileType()),
             f.getDevice(),
             static_cast<double>(f.getFlags()),
             {},
             f.getFileName(),
             f.getControlPointID(),
             false});
        return 1;
    }

    void add(const Request& r) {
        std::lock_guard<std::mutex> g(mMutex);
        requests.push_back(r);
        mChanged.notify_all();
    }
    // The first n requests, waited for.
    std::vector<Request> take(std::size_t n) {
        std::unique_lock<std::mutex> g(mMutex);
        // On timeout the list comes back shorter than n, and it can also be longer, so the size
        // needs a check before indexing.
        mChanged.wait_for(g, std::chrono::seconds(10), [&] { return requests.size() >= n; });
        return requests;
    }
    // Every request up to and with the first set of pid.
    std::vector<Request> takeUntil(unsigned pid) {
        std::unique_lock<std::mutex> g(mMutex);
        auto has = [&] {
            for (const Request& r : requests)
                if (r.kind == 's' && r.id == pid)
                    return true;
            return false;
        };
        // Looks for the first set of pid in a list that is never cleared, so a second wait for the
        // same pid returns at once.
        mChanged.wait_for(g, std::chrono::seconds(10), has);
        return requests;
    }
    std::size_t count() {
        std::lock_guard<std::mutex> g(mMutex);
        return requests.size();
    }

    // Keyed by PID and device ID. Tests fill it before they cause the read; sets the interpreter
    // makes are not stored back.
    std::map<std::pair<unsigned, unsigned long>, unsigned short> values;
    std::vector<Request> requests;
    std::mutex mMutex;
    std::condition_variable mChanged;
};

// The master E-MEM: its register commands and the group master its levels
// answer through.
class Master : public CEditorMasterEMemIF {
public:
    CEMemGroupMasterIF* groupMaster() override { return &group; }
    CEMemGroupExternalPortalIF* externalPortal() override { return nullptr; }
    void takeCmdMutex() override { group.getCmdMutex().lock(-1); }
    void releaseCmdMutex() override { group.getCmdMutex().unlock(); }
    void recallRegister(const CEMemRegisterID& reg, bool a, bool b, bool c) override {
        log("recall " + std::to_string(reg.getRegister()) + flags(a, b, c));
    }
    void learnRegister(const CEMemRegisterID& reg, bool a, const CSecFrames& rate) override {
        // A learn has one flag; the other two digits are fixed at 0 to share the recall's format,
        // and the rate follows in seconds: learn 99 100 1.000000.
        log("learn " + std::to_string(reg.getRegister()) + flags(a, false, false) + " " +
            std::to_string(rate.getDurationInSeconds()));
    }
    float getTimeCursor() override { return 1.0f; }
    // Bounds the timeline test: 256 fields last over four seconds and come out as these 2.0.
    float getEffectDuration() override { return 2.0f; }

    static std::string flags(bool a, bool b, bool c) {
        return std::string(" ") + (a ? "1" : "0") + (b ? "1" : "0") + (c ? "1" : "0");
    }
    void log(const std::string& s) {
        std::lock_guard<std::mutex> g(mMutex);
        commands.push_back(s);
        mChanged.notify_all();
    }
    std::vector<std::string> take(std::size_t n) {
        std::unique_lock<std::mutex> g(mMutex);
        mChanged.wait_for(g, std::chrono::seconds(10), [&] { return commands.size() >= n; });
        return commands;
    }

    FakeGroupMaster group;
    std::vector<std::string> commands;
    std::mutex mMutex;
    std::condition_variable mChanged;
};

class EditorInterpreterTest : public ::testing::Test {
protected:
    EditorInterpreterTest()
        : prefs(CDeviceID(static_cast<eExternalDeviceType>(2), CInstanceID(0)), kSuite1, nullptr),
          editor(&master, CDeviceID(static_cast<ProtocolType>(2), CInstanceID(0)), kSuite1, nullptr,
                 &chain) {
        // With the switch off a source command makes no request; the preferences handed over next
        // turn editor source 49 into 701.
        prefs.setEditorCtrlEnabled(true);
        editor.setSrcMappingPrefs(&prefs);
    }
    // The first byte counts the bytes after it; address, command and data follow, as in {0x03, 12,
    // 0xC0, 49}: three bytes, address 12, command 0xC0, source 49.
    void send(const Bytes& m) { editor.QueueEditorCmd(m.data(), static_cast<unsigned>(m.size())); }
    // A marker after the messages: when it arrives, everything before it has.
    std::vector<Request> settle() {
        send({0x03, 0x00, 0xE2, 0x77});
        auto r = chain.takeUntil(4184);
        // The marker makes two requests itself, which are cut off so that tests see what their own
        // messages made. As takeUntil stops at the first 4184, a test can settle once.
        r.resize(r.size() - 2);
        return r;
    }

    Chain chain;
    Master master;
    CEditorSrcMappingPrefs prefs;
    // Declared last: it holds pointers to the three above, so it has to be built after them and
    // destroyed before them.
    CEditorInterpreter editor;
};

// me counts from 0 with ME1 first; in these tests address 0 of the button commands means me 3.
unsigned long bkgd(int me, int bus) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdIDType>(bus),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long keyer(int me, int key) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<KeyerIDType>(key),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long aux(int n, int part) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(n), static_cast<BusIDType>(part),
                     static_cast<eFrontBackType>(0))
        .getID();
}
unsigned long partition(int me, int p) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(p),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long masterDid() {
    return CDeviceID(static_cast<eEMemLevel>(1)).getID();
}

TEST_F(EditorInterpreterTest, SourceCommandsSetBothBusesOfTheAddressedBusWithTheMappedSource) {
    struct Case {
        uint8_t command, address;
        unsigned front, back;
        unsigned long device;
    };
    // An address has its meaning per command: 12 with 0xC0 and 4 with 0xC2 both name bkgd(3, 1),
    // while 5 names no bus with either.
    const Case cases[] = {
        {0xC0, 12, 4170, 4171, bkgd(3, 1)},  {0xC0, 8, 4170, 4171, bkgd(3, 1)},
        {0xC0, 9, 4170, 4171, bkgd(0, 1)},   {0xC0, 65, 4170, 4171, aux(0, 0)},
        {0xC0, 64, 4170, 4171, aux(0, 1)},   {0xC1, 13, 4170, 4171, aux(0, 0)},
        {0xC0, 41, 4154, 4155, keyer(0, 1)}, {0xC3, 2, 4154, 4155, keyer(1, 0)},
        {0xC2, 4, 4170, 4171, bkgd(3, 1)},   {0xC0, 26, 4170, 4171, bkgd(1, 5)},
    };
    for (const Case& c : cases) {
        const std::size_t at = chain.count();
        send({0x03, c.address, c.command, 49});  // editor 49: the map's 701
        const auto r = chain.take(at + 2);
        ASSERT_GE(r.size(), at + 2);
        SCOPED_TRACE(testing::Message() << std::hex << int(c.command) << " " << int(c.address));
        EXPECT_EQ(r[at].id, c.front);
        EXPECT_EQ(r[at + 1].id, c.back);
        EXPECT_EQ(r[at].device, c.device);
        EXPECT_EQ(r[at + 1].device, c.device);
        EXPECT_EQ(r[at].value, 701);
        EXPECT_EQ(r[at].cpid, r[at + 1].cpid);
    }
    // Addresses that name no bus make no request.
    send({0x03, 5, 0xC0, 1});
    send({0x03, 5, 0xC2, 1});
    // Ten cases with two sets each make 20, so the last two messages added nothing.
    EXPECT_EQ(settle().size(), 20u);
}

TEST_F(EditorInterpreterTest, NothingIsCarriedOutWhileEditorControlIsOff) {
    prefs.setEditorCtrlEnabled(false);
    send({0x03, 12, 0xC0, 1});
    // The switch is on again for the marker. The message before it must stay undone all the same,
    // so the switch has to count at the moment of queueing.
    prefs.setEditorCtrlEnabled(true);
    EXPECT_TRUE(settle().empty());
}

TEST_F(EditorInterpreterTest, MessagesShorterThanTheirDataAreDropped) {
    const Bytes shortOnes[] = {
        {0x00},
        {0x01, 0x00},
        {0x02, 0x00, 0xC0},                    // no source
        {0x03, 0x00, 0xE4, 0x05},              // no cut source
        {0x04, 0x00, 0xCC, 0x01, 0x02},        // no third digit
        {0x04, 0xFE, 0xDB, 0x00, 0x05, 0x00},  // no second mask byte
        {0x05, 0x00, 0x4F, 0x00, 0x01, 0x00},  // three of four time bytes
        {0x04, 0x00, 0xDF, 0x05, 0x00},        // no flag word
        {0x05, 0x00, 0xC0},                    // the count runs past the message
    };
    for (const Bytes& m : shortOnes)
        send(m);
    EXPECT_TRUE(settle().empty());
    EXPECT_TRUE(master.commands.empty());
}

TEST_F(EditorInterpreterTest, SplitKeyTakesTheFillAsCutWhenBitSevenIsSet) {
    send({0x04, 0x02, 0xE4, 0x11, 0x85});
    send({0x04, 0x00, 0xEA, 0x11, 0x05});
    const auto r = settle();
    ASSERT_EQ(r.size(), 8u);
    const unsigned pids[] = {4154, 4155, 4156, 4157};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r[k].id, pids[k]);
        EXPECT_EQ(r[k].device, keyer(1, 0));
        // In the first message 0x85 has bit 7 set, so the cut repeats the fill and all four sets
        // carry 0x11; in the second 0x05 is a source of its own, seen in r[6].
        EXPECT_EQ(r[k].value, 0x11);
        EXPECT_EQ(r[4 + k].device, keyer(3, 3));
    }
    EXPECT_EQ(r[6].value, 5);
}

TEST_F(EditorInterpreterTest, ElementButtonsChangeOnlyTheirBitOfTheCurrentValue) {
    chain.values[{4434, partition(3, 0)}] = 0x07;
    send({0x04, 0x00, 0xC7, 0x02, 0x07});  // clear 0x01
    send({0x04, 0x00, 0xC6, 0x02, 0x13});  // set 0x40
    send({0x04, 0x01, 0xC6, 0x02, 0x13});  // ME1: no value to read, nothing
    const auto r = settle();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].id, 4434u);
    EXPECT_EQ(r[0].value, 0x06);
    // Both buttons start from 0x07, since Chain does not store what is set: 0x07 without 0x01 is
    // 0x06, 0x07 with 0x40 is 0x47.
    EXPECT_EQ(r[1].value, 0x47);
}

TEST_F(EditorInterpreterTest, ButtonsGiveEventsTypesAndGroupEnables) {
    send({0x04, 0x05, 0xC6, 0x02, 0x01});  // cut, ME1 partition 1
    send({0x04, 0x00, 0xC6, 0x02, 0x26});  // key 2 auto
    send({0x04, 0x00, 0xC6, 0x02, 0x2E});  // TransitionType 6
    send({0x04, 0x00, 0xC7, 0x05, 0x02});  // level 0 group, off
    send({0x04, 0x00, 0xFB, 0x05, 0x02});  // nothing
    send({0x04, 0x00, 0xC6, 0x99, 0x99});  // unknown
    const auto r = settle();
    // Four known buttons make five requests because the group button makes two: level 0's enable,
    // 5028, and a set of 5911.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, 'e');
    EXPECT_EQ(r[0].id, 68u);
    EXPECT_EQ(r[0].device, partition(0, 1));
    EXPECT_EQ(r[1].id, 67u);
    EXPECT_EQ(r[1].device, keyer(3, 1));
    EXPECT_EQ(r[2].id, 4433u);
    EXPECT_EQ(r[2].value, 6);
    EXPECT_EQ(r[3].id, 5028u);
    EXPECT_EQ(r[3].value, 0);
    EXPECT_EQ(r[3].device,
              CDeviceID(static_cast<eEMemLevel>(1), static_cast<eEMemLevels>(0)).getID());
    EXPECT_EQ(r[4].id, 5911u);
    EXPECT_EQ(r[4].value, 0);
}

TEST_F(EditorInterpreterTest, TransitionRateSetsPartitionAndKeysThenAutoTransition) {
    // The low bits of the three data bytes are decimal digits, 1 * 100 + 2 * 10 + 3; the bits
    // above them ask for the two keys and the transition.
    send({0x05, 0x00, 0xCC, 0x80 | 0x01, 0x02, 0x40 | 0x10 | 0x03});  // 123 frames
    const auto r = settle();
    ASSERT_EQ(r.size(), 4u);
    CSecFrames rate;
    rate.setDurationInFrames(123);
    EXPECT_FLOAT_EQ(static_cast<float>(r[0].value), rate.getDurationInSeconds());
    EXPECT_EQ(r[0].device, partition(3, 0));
    EXPECT_EQ(r[1].device, keyer(3, 0));
    EXPECT_EQ(r[2].device, keyer(3, 2));
    EXPECT_EQ(r[3].kind, 'e');
    EXPECT_EQ(r[3].id, 67u);
}

TEST_F(EditorInterpreterTest, TimelineRunsBackwardsWithReverseSetFirst) {
    // The four data bytes are a signed 16.16 number: 0xFFFF0000 is -65536 / 65536 = -1.0, and
    // 0x01000000 is 256.0.
    send({0x06, 0x00, 0x4F, 0xFF, 0xFF, 0x00, 0x00});  // -1.0
    send({0x06, 0x00, 0x4F, 0x00, 0x00, 0x00, 0x00});  // 0: stop
    send({0x06, 0x00, 0xCE, 0x01, 0x00, 0x00, 0x00});  // 256 fields: limited
    const auto r = settle();
    ASSERT_EQ(r.size(), 4u);
    // The direction is set before the event that starts the run, so the run does not begin with
    // the old one.
    EXPECT_EQ(r[0].id, 5915u);
    EXPECT_EQ(r[0].value, 1);
    EXPECT_EQ(r[1].id, 2u);
    EXPECT_EQ(r[1].device, masterDid());
    EXPECT_EQ(r[2].id, 3u);
    EXPECT_EQ(r[3].id, 107u);
    const Bytes limited{0x02, 0x40, 0x00, 0x00, 0x00};  // 2.0 seconds
    EXPECT_EQ(r[3].extra, limited);
}

TEST_F(EditorInterpreterTest, EMemCommandsPickTheirLevelsAndClampTheRegister) {
    send({0x04, 0x0B, 0xDA, 0x40, 150});  // master learn, register 99
    send({0x04, 0x0B, 0xDB, 0xA0, 12});   // master recall
    const auto c = master.take(2);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], "learn 99 100 1.000000");
    EXPECT_EQ(c[1], "recall 12 101");

    send({0x06, 0xFE, 0xDB, 0x00, 7, 0x00, 0x41});
    // Read without waiting, so the levels have to be chosen before QueueEditorCmd returns. Mask
    // 0x41 has bits 0 and 6 set, which come out as levels 3 and 31: a mask bit is not a level
    // number.
    CEMemEnables& e = editor.getEnables();
    for (int level = 0; level < CEditorInterpreter::kNumLevels; ++level)
        EXPECT_EQ(e.isEnabled(static_cast<eEMemLevels>(level)), level == 3 || level == 31) << level;
    // Levels 3 and 31 must be off again afterwards: a command replaces the earlier choice and does
    // not add to it.
    send({0x04, 0xED, 0xDA, 0x00, 7});
    for (int level = 0; level < CEditorInterpreter::kNumLevels; ++level)
        EXPECT_EQ(e.isEnabled(static_cast<eEMemLevels>(level)), level == 18) << level;
}

TEST_F(EditorInterpreterTest, AGroupRecallThatNeverCompletesEndsAtItsBound) {
    FakeGroupLevel& level = master.group.addLevel(3);
    // The level never gets done, so the recall must give up by itself, after a number of waits and
    // not a time, or the source command behind it would never run.
    level.mStuck = true;
    send({0x04, 0x00, 0xDB, 0x00, 5});
    send({0x03, 12, 0xC0, 1});  // must still be carried out
    const auto r = chain.take(2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].id, 4170u);
    EXPECT_FALSE(editor.getGroup().lastRecallCompleted());
    EXPECT_GE(static_cast<int>(master.group.mWaits.size()),
              CEMemGroupOfLevels::kSynchronousOpWaits);
}

TEST_F(EditorInterpreterTest, AGroupRecallHoldsTheNextCommandUntilTheLevelsAreDone) {
    master.group.addLevel(3).hold(5);
    send({0x04, 0x00, 0xDB, 0x00, 5});
    send({0x03, 12, 0xC0, 1});
    chain.take(2);
    EXPECT_TRUE(editor.getGroup().lastRecallCompleted());
    EXPECT_FALSE(master.group.mWaits.empty());
}

TEST_F(EditorInterpreterTest, FileNamesStayInsideTheEMemFolder) {
    EXPECT_EQ(CEditorInterpreter::editorFilePath("SHOW1"), "C:\\EMEM\\SHOW1");
    for (const char* bad : {"..", "a..b", "x/y", "x\\y", "D:SHOW", "a\nb"})
        EXPECT_EQ(CEditorInterpreter::editorFilePath(bad), "") << bad;
    EXPECT_EQ(CEditorInterpreter::editorFilePath(std::string(242, 'A')), "");
    // The folder prefix has 8 characters: 241 + 8 = 249 is the longest path accepted, 242 would
    // make 250.
    EXPECT_EQ(CEditorInterpreter::editorFilePath(std::string(241, 'A')).size(), 249u);

    auto save = [&](const std::string& name, uint8_t reg, uint8_t flags) {
        Bytes m{0, 0x00, 0x5F, reg, 0x00, flags};
        m.insert(m.end(), name.begin(), name.end());
        m[0] = static_cast<uint8_t>(m.size() - 1);
        send(m);
    };
    save("../../etc", 3, 0);
    save("C:\\x", 3, 0);
    save("SHOW", 3, 1);
    save("", 4, 0);
    // Read without waiting, so file requests have to be made before save returns. The first two
    // names are refused, which leaves SHOW at index 0 and the last save at index 1.
    ASSERT_EQ(chain.requests.size(), 2u);
    EXPECT_EQ(chain.requests[0].kind, 'S');
    EXPECT_EQ(chain.requests[0].name, "C:\\EMEM\\SHOW");
    EXPECT_EQ(chain.requests[0].device, 3ul);
    EXPECT_EQ(chain.requests[0].id, 2u);
    EXPECT_EQ(chain.requests[0].value, 2);
    EXPECT_FALSE(chain.requests[0].overwrite);
    EXPECT_EQ(chain.requests[1].name, "C:\\EMEM\\EDITOR");
    EXPECT_TRUE(chain.requests[1].overwrite);
}

TEST_F(EditorInterpreterTest, AllRegistersGiveEachRegisterItsOwnFile) {
    // Register byte 255 asks for all 1000 registers. The name ends at the 0 byte, and without the
    // added _000 to _999 the loads would share one file.
    send({0x08, 0x00, 0xDF, 255, 0x00, 0x00, 'A', 'B', 0x00});
    ASSERT_EQ(chain.requests.size(), 1000u);
    EXPECT_EQ(chain.requests[0].kind, 'L');
    EXPECT_EQ(chain.requests[0].name, "C:\\EMEM\\AB_000");
    EXPECT_EQ(chain.requests[999].name, "C:\\EMEM\\AB_999");
    EXPECT_EQ(chain.requests[999].device, 999ul);
}

TEST_F(EditorInterpreterTest, AllstopOnAddressElevenStopsEveryPartition) {
    send({0x02, 11, 0xF2});
    const auto r = settle();
    // One for the master and two partitions for four MEs: 1 + 4 * 2 = 9, with partition p of me at
    // index 1 + 2 * me + p, so r[8] is partition(3, 1).
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].device, masterDid());
    EXPECT_EQ(r[1].device, partition(0, 0));
    EXPECT_EQ(r[2].device, partition(0, 1));
    EXPECT_EQ(r[8].device, partition(3, 1));
    for (const Request& q : r)
        EXPECT_EQ(q.id, 70u);
}

TEST_F(EditorInterpreterTest, DiskStatusIsReadFromTheSuiteOrAnswersMinusOne) {
    chain.values[{4544, 0}] = 7;
    EXPECT_EQ(editor.getDiskStatus(static_cast<short>(4544)), 7);
    // Chain holds no value for 4542, so the read fails and the answer is -1.
    EXPECT_EQ(editor.getDiskStatus(static_cast<short>(4542)), -1);
}

// A line the test feeds while the link task reads it.
class Line : public CEditorLineIF {
public:
    // A negative entry in the queue is a line error, taken out like a byte; with an empty queue
    // the call waits up to timeoutMs.
    int readByte(uint8_t& byte, int timeoutMs) override {
        std::unique_lock<std::mutex> g(m);
        if (!cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return !in.empty(); }))
            return kTimeout;
        const int e = in.front();
        in.pop_front();
        if (e < 0)
            return kError;
        byte = static_cast<uint8_t>(e);
        return kByte;
    }
    bool lastErrorWasBreak() override { return true; }
    void write(const uint8_t* d, std::size_t n) override {
        std::lock_guard<std::mutex> g(m);
        out.insert(out.end(), d, d + n);
        cv.notify_all();
    }
    void push(std::initializer_list<int> v) {
        std::lock_guard<std::mutex> g(m);
        in.insert(in.end(), v);
        cv.notify_all();
    }
    Bytes waitOut(std::size_t n) {
        std::unique_lock<std::mutex> g(m);
        cv.wait_for(g, std::chrono::seconds(10), [&] { return out.size() >= n; });
        return out;
    }
    std::mutex m;
    std::condition_variable cv;
    std::deque<int> in;
    Bytes out;
};

TEST_F(EditorInterpreterTest, TheLinkTaskBringsTheLineOnlineAndDeviceStatusFollows) {
    Line line;
    editor.setEnabled(true);
    EXPECT_EQ(editor.getDeviceStatus(), 0);
    ASSERT_TRUE(editor.openLine(line));
    EXPECT_FALSE(editor.openLine(line));
    // The break, queued as -1, and the '0' after it bring the link up, answered with 0x84; the
    // message that follows is answered with 0x01 0x80.
    line.push({-1, '0'});
    EXPECT_EQ(line.waitOut(1), Bytes{0x84});
    line.push({0x03, 12, 0xC0, 1});
    EXPECT_EQ(line.waitOut(3), (Bytes{0x84, 0x01, 0x80}));
    EXPECT_EQ(editor.getDeviceStatus(), 2);
    EXPECT_EQ(chain.take(2).size(), 2u);

    CFrameMsg other;
    other.setOperationType(kIOCOpTypeOpActionCustom);
    other.setOpAction(2);
    EXPECT_EQ(editor.processMsg(other), kIOCOpTypeNotSupported);
    CFrameMsg close;
    close.setOperationType(kIOCOpTypeOpActionCustom);
    close.setOpAction(1);
    // The link must be closed before the test ends: line is a local and goes away before the
    // fixture's editor, whose task reads it.
    EXPECT_EQ(editor.processMsg(close), kIOCSuccess);
    EXPECT_EQ(editor.getDeviceStatus(), 0);
    EXPECT_FALSE(editor.close());
}

}  // namespace editor_interpreter_test
