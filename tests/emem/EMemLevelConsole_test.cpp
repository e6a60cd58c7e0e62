// The level's console texts and its test menu.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "EMemLevelTickRig.h"
#include "LevelRig.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemEnables.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "runtime/DeltaTime.h"
#include "runtime/menutree.h"

namespace e_mem_level_console_test {

namespace {

// Compares what a level prints on its console with exact strings and counts. The fixture ties a
// fake master, one level and the sublevels a test adds to a scripted menu, which collects the
// printed text and supplies the keys that paging and the test menu read. Output piles up in that
// menu, so a test clears it before judging a second display. Debug timers and the timed level are
// static state shared between tests, so the tests that judge the timers clear them first. Two
// tests build a separate rig with its own level, because they need a recall that really runs or
// waits.
eEMemLevels L(int v) {
    return static_cast<eEMemLevels>(v);
}
const SuiteIDType kSuiteA = static_cast<SuiteIDType>(0);

// Records what the level prints and answers its questions from a script;
// with the script used up the menu is gone (reads fail).
class ScriptedMenu : public CMenuCallbacks {
public:
    bool writeString(char const* text) override {
        mOut += text;
        return true;
    }
    bool getString(char* prompt, char* buffer, unsigned short size) override {
        return getChar(prompt, buffer, size);
    }
    // The prompt is recorded before the script is consulted, so a question that gets no answer
    // still counts in mPrompts.
    bool getChar(char* prompt, char* buffer, unsigned short size) override {
        mPrompts.push_back(prompt);
        // The hook runs while the question is still open, so it sees the locks as they stand while
        // an operator would be thinking.
        if (onAsk)
            onAsk();
        // The answer needs room for the key and its terminator. A refused read leaves both the
        // buffer and the script untouched.
        if (mKeys.empty() || size < 2)
            return false;
        buffer[0] = mKeys.front();
        buffer[1] = '\0';
        mKeys.pop_front();
        return true;
    }
    // Matches may overlap, because the search resumes one character after the last hit. A run of
    // 79 dashes therefore counts twice when 78 are looked for, and a count of 1 proves the exact
    // length.
    int count(const std::string& what) const {
        int n = 0;
        for (size_t at = mOut.find(what); at != std::string::npos; at = mOut.find(what, at + 1))
            ++n;
        return n;
    }

    std::string mOut;
    std::deque<char> mKeys;
    std::vector<std::string> mPrompts;
    std::function<void()> onAsk;
};

class LevelConsoleTest : public ::testing::Test {
protected:
    LevelConsoleTest() : mLevel(mMaster, L(0), CEMemLevel::levelDeviceID(L(0)), kSuiteA, nullptr) {}
    // The body runs before any member is destroyed, so the sublevels leave the level while both
    // sides still exist.
    ~LevelConsoleTest() override {
        for (auto& f : mFeatures)
            f->mSublevel.unregisterFromLevel();
    }

    // The features are held by pointer, so the returned reference stays valid when later additions
    // make the vector grow.
    LevelFeature& addSublevel(unsigned short id) {
        mFeatures.push_back(std::make_unique<LevelFeature>(kSublevelAux, id));
        mFeatures.back()->mSublevel.join(mLevel);
        return *mFeatures.back();
    }
    std::string header(CEMemEnables* enables = nullptr) {
        std::string text;
        mLevel.getLevelHeaderStr(text, enables);
        return text;
    }

    // The order matters: the level is constructed with the master, so the master comes first and
    // is destroyed last.
    FakeLevelMaster mMaster;
    CEMemEnableLevel mLevel;
    std::vector<std::unique_ptr<LevelFeature> > mFeatures;
    ScriptedMenu mMenu;
};

}  // namespace

TEST_F(LevelConsoleTest, HeaderShowsNameEnableDelegationKeyframeStateAndDissolve) {
    // No register yet: "--" stands for the keyframe state.
    EXPECT_EQ(header(), "ME1 Pri Dis Master Portal:UnDel-- Eff Dis:Off:Off:1.00 \n");

    mMaster.mLevelEnabled[L(0)] = true;
    mLevel.updateDelegation(true);
    mLevel.getParams().mCurRegNum = 7;
    mLevel.getParams().mReg.mEffDisOn = true;
    mLevel.getParams().mReg.mDissolveRate = 2.5f;
    std::string kf;
    // The expected keyframe text is taken from the level itself. The test pins where the header
    // puts the state of register 7, not how that state is worded.
    mLevel.getKfStateStr(kf, CEMemRegisterID(7));
    EXPECT_EQ(header(), "ME1 Pri En Master Portal:Del" + kf + " Eff Dis:On:Off:2.50 \n");

    // The text is appended to what the caller already has.
    std::string text = "> ";
    mLevel.getLevelHeaderStr(text, nullptr);
    EXPECT_EQ(text, "> " + header());
}

TEST_F(LevelConsoleTest, EnablesGivenDecideTheEnableTextAndNameThePortal) {
    CEMemEnables enables(nullptr, "ConsoleTest");
    enables.setPortalID(static_cast<eEMemPortals>(1), kSuiteA);
    CEnableSimpleBool on(true);
    // The map follows this variable rather than a copy: setting it to false below changes the text
    // without adding the level again.
    enables.addLevel(L(0), on);
    // The master's enable is off; the map's entry decides.
    std::string text;
    mLevel.getEnDelDisplayStr(text, &enables);
    EXPECT_EQ(text, "  En ME1 Portal:UnDel");
    on = false;
    // Unlike the header call, this one replaces the text it is given, so the same string can be
    // reused without clearing.
    mLevel.getEnDelDisplayStr(text, &enables);
    EXPECT_EQ(text, " Dis ME1 Portal:UnDel");
    // A map without the level shows it disabled.
    CEMemEnables empty(nullptr, "ConsoleTestEmpty");
    mLevel.getEnDelDisplayStr(text, &empty);
    EXPECT_EQ(text.substr(0, 5), " Dis ");
    // The variable behind the entry is declared after the map and so is destroyed before it. The
    // entry has to go while the variable still exists.
    enables.removeLevel(enables.generateKey(L(0)));
}

TEST_F(LevelConsoleTest, SublevelLinesFollowTheHeaderOrSayThereAreNone) {
    // The count starts at 10 to show that the call sets it and does not add to it: it ends as 0
    // without sublevels and as 2 with two.
    unsigned short lines = 10;
    mLevel.displayLevel(&mMenu, true, false, lines);
    EXPECT_EQ(mMenu.mOut, "  " + header() + "      No Sublevels\n");
    EXPECT_EQ(lines, 0u);

    addSublevel(1);
    addSublevel(2);
    mMenu.mOut.clear();
    mLevel.displayLevel(&mMenu, true, false, lines);
    EXPECT_EQ(mMenu.count("\n   LevelFeature "), 2);
    EXPECT_EQ(mMenu.count(" in:ME1 Pri En Dl V  Aq"), 2);
    EXPECT_EQ(mMenu.count("No Sublevels"), 0);
    EXPECT_EQ(lines, 2u);

    // Without sublevels asked for, only the header.
    mMenu.mOut.clear();
    mLevel.displayLevel(&mMenu, false, false, lines);
    EXPECT_EQ(mMenu.mOut, "  " + header());
}

TEST_F(LevelConsoleTest, PausedListingAsksAfterEveryPageAndCountsTheRest) {
    for (unsigned short id = 1; id <= 5; ++id)
        addSublevel(id);
    mMenu.mKeys = {' ', ' ', ' '};
    // With five sublevels and pages of two, the questions come after the second and the fourth.
    // The fifth is left over, which gives the result 1, and the third key stays unused.
    EXPECT_EQ(mLevel.displaySublevels(&mMenu, true, 2), 1u);
    EXPECT_EQ(mMenu.mPrompts, (std::vector<std::string>{"Continue?", "Continue?"}));
    EXPECT_EQ(mMenu.count("LevelFeature"), 5);

    // A page length of 0 or no pause never asks.
    mMenu.mPrompts.clear();
    // Without a question the count never starts again, so the result is all five lines.
    EXPECT_EQ(mLevel.displaySublevels(&mMenu, true, 0), 5u);
    EXPECT_EQ(mLevel.displaySublevels(&mMenu, false, 2), 5u);
    EXPECT_TRUE(mMenu.mPrompts.empty());
}

// The operator may take his time: no field waits on the sublevels mutex
// while the listing waits for a key.
TEST_F(LevelConsoleTest, ListingAsksWithTheSublevelsMutexFree) {
    addSublevel(1);
    addSublevel(2);
    // Opened under the level's own mutex name, so that this object stands for the same lock the
    // listing uses.
    CSyncMutex sublevels(false, mLevel.getSublevelsMutexName().c_str());
    std::vector<bool> freeAtQuestion;
    mMenu.onAsk = [&] {
        // The attempt is made from another thread, because a mutex that its owner may take again
        // would look free from the listing's own thread.
        auto taken = std::async(std::launch::async, [&] {
            const bool got = sublevels.lock(0);
            if (got)
                sublevels.unlock();
            return got;
        });
        freeAtQuestion.push_back(taken.get());
    };
    // Pages of one line ask after each of the two sublevels. The single key answers the first
    // question and the second read fails, but the hook has sampled the lock both times.
    mMenu.mKeys = {' '};
    mLevel.displaySublevels(&mMenu, true, 1);
    EXPECT_EQ(freeAtQuestion, (std::vector<bool>{true, true}));
}

TEST_F(LevelConsoleTest, DisplaySublevelAppendsTheLongNameExceptForNoRole) {
    std::string text = "x";
    CEMemLevel::displaySublevel(static_cast<eEMemSublevelType>(255), 1, text);
    EXPECT_EQ(text, "x");
    CEMemLevel::displaySublevel(kSublevelAux, 3, text);
    EXPECT_EQ(text, "x" + CDeviceID::longName(kSublevelAux, 3));
}

TEST_F(LevelConsoleTest, DeviceIDsOfTheLevelAndItsDefinitionStatus) {
    mLevel.displayDIDs(&mMenu);
    char expected[160];
    // The IDs are read from the level, so only the layout and the hexadecimal form are fixed here.
    std::snprintf(expected, sizeof expected,
                  "ME1 Pri(ME1)  0x%lx\n    Definable Status List: 0x%lx\n",
                  static_cast<unsigned long>(mLevel.getDevice().getID()),
                  static_cast<unsigned long>(mLevel.getDefEMemLevelStatus()->getDID().getID()));
    EXPECT_EQ(mMenu.mOut, expected);
}

TEST_F(LevelConsoleTest, StateLineOfAnIdleLevel) {
    CEMemEnables enables(nullptr, "ConsoleState");
    enables.setPortalID(static_cast<eEMemPortals>(1), kSuiteA);
    mLevel.displayLevelState(enables, &mMenu);
    // A mnemonic of three characters gets one more blank.
    EXPECT_EQ(mMenu.mOut, std::string("ME1:  ") + mLevel.getEMemSequencerStateStr() +
                              "  Dis ME1 Portal:UnDel c:0.00 d:0.00 LfpM:None OP:None\n");

    mLevel.getParams().mMnemonic = std::string("LONG");
    // The gate is held just around the display, because LfpM names its current holder; with the
    // gate free the line above shows None.
    mLevel.disallowFieldProcessing("ConsoleHolder");
    mMenu.mOut.clear();
    mLevel.displayLevelState(enables, &mMenu);
    mLevel.allowFieldProcessing();
    EXPECT_EQ(mMenu.mOut.substr(0, 6), "LONG: ");
    // A mnemonic of four characters gets a single blank, so the state text starts at column 6 as
    // it does after "ME1:" and two blanks.
    EXPECT_NE(mMenu.mOut.substr(6, 1), " ");
    EXPECT_NE(mMenu.mOut.find(" LfpM:ConsoleHolder OP:"), std::string::npos);
}

TEST_F(LevelConsoleTest, TimingComesFromTheLevelsMappedSublevels) {
    // No sublevel has joined, yet the recall lines appear, so they do not depend on registered
    // sublevels.
    mLevel.displayTiming(&mMenu);
    EXPECT_EQ(mMenu.count("      DEV Recall: "), 1);
    EXPECT_EQ(mMenu.count("      AUX Recall: "), 1);
    EXPECT_EQ(mMenu.count(std::string("   Recall ") + CEMemLevel::getCStr(L(0)) + " Sublevel: "),
              1);
}

TEST_F(LevelConsoleTest, TimelinePrintHasRuleHeaderAndSublevels) {
    mLevel.printTimeline(&mMenu, true);
    // The rule is 78 dashes and a newline, 79 characters in all, so the indented header starts at
    // offset 79.
    EXPECT_EQ(mMenu.mOut.substr(0, 79), std::string(78, '-') + "\n");
    EXPECT_EQ(mMenu.mOut.substr(79, 3 + header().size()), "   " + header());
    EXPECT_EQ(mMenu.count("      No Sublevels\n"), 1);

    addSublevel(4);
    mMenu.mOut.clear();
    mLevel.printTimeline(&mMenu, true);
    EXPECT_EQ(mMenu.count("No Sublevels"), 0);
    EXPECT_EQ(mMenu.count("LevelFeature"), 1);
}

TEST_F(LevelConsoleTest, DebugTimersShowOnlyMeasuredOnesUnderTheTimedLevel) {
    EXPECT_EQ(CEMemLevel::getDebugTimer('3'), nullptr);
    EXPECT_EQ(CEMemLevel::getDebugTimer('B'), nullptr);
    for (char c : {'1', '2', '4', '5', '6', '7', '8', '9', 'A'})
        ASSERT_NE(CEMemLevel::getDebugTimer(c), nullptr) << c;
    EXPECT_NE(CEMemLevel::getDebugTimer('1'), CEMemLevel::getDebugTimer('2'));

    CEMemLevel::clearDebugTimers();
    CEMemLevel::mDebugTimedLevelId = L(1);
    CEMemLevel::displayDebugTimers(&mMenu);
    // The exact comparison shows that cleared timers add no line of their own below the heading.
    EXPECT_EQ(mMenu.mOut, CDeviceID::longName(L(1)) + " Level Timers:\n");

    CStampedTimer& t = *CEMemLevel::getDebugTimer('2');
    t.start("iterate sublevels");
    t.stop(true);
    mMenu.mOut.clear();
    CEMemLevel::displayDebugTimers(&mMenu);
    EXPECT_EQ(mMenu.count("\n  2"), 1);
    EXPECT_EQ(mMenu.count("\n  1"), 0);

    CEMemLevel::clearDebugTimers();
    mMenu.mOut.clear();
    CEMemLevel::displayDebugTimers(&mMenu);
    EXPECT_EQ(mMenu.count("\n  2"), 0);
    // The timed level is static, so it is moved off L(1) before other tests run.
    CEMemLevel::mDebugTimedLevelId = L(33);
}

TEST_F(LevelConsoleTest, MenuRedisplaysUntilExitAndTogglesTheMonitor) {
    addSublevel(1);
    // 9 twice, an unknown key, 1 (show all), 7 (device IDs), then x.
    mMenu.mKeys = {'9', '?', '1', '7', '9', 'X'};
    EXPECT_TRUE(mLevel.featureTests(&mMenu));
    EXPECT_FALSE(mLevel.isSMMonitorOn());
    // Six keys give six questions: the unknown key also leads to a redisplay, and the capital X
    // ends the loop just as the small one does.
    EXPECT_EQ(mMenu.mPrompts.size(), 6u);
    for (const std::string& p : mMenu.mPrompts)
        EXPECT_EQ(p, "Select Test");
    EXPECT_EQ(mMenu.count(" [x] Exit\n"), 6);
    EXPECT_EQ(
        mMenu.count(" [1] Show All            [2] Show Sublevel CPL List [3] Show Definable \n"),
        6);
    EXPECT_EQ(
        mMenu.count(" [A] Show EMemSM History [B] Show Timelines         [C] Level Debug Timers\n"),
        6);
    // Off before the first 9 and again before the x.
    EXPECT_EQ(mMenu.count("State Machine Monitor Off\n"), 2);
    // The menus that wait for '?', '1', '7' and the second '9' show the monitor on, which makes
    // four.
    EXPECT_EQ(mMenu.count("State Machine Monitor On\n"), 4);
    EXPECT_EQ(mMenu.count("Device ID: 0x"), 6);
    EXPECT_EQ(mMenu.count("   LevelFeature "), 1);
    EXPECT_EQ(mMenu.count("    Definable Status List: 0x"), 1);
}

TEST_F(LevelConsoleTest, MenuKeysReachTheirDisplays) {
    addSublevel(2);
    CEMemLevel::clearDebugTimers();
    // Small letters select the entries that the menu lists in capitals.
    mMenu.mKeys = {'c', 'b', '6', 'a', 'x'};
    EXPECT_TRUE(mLevel.featureTests(&mMenu));
    EXPECT_EQ(mMenu.count(" \n" + CDeviceID::longName(CEMemLevel::mDebugTimedLevelId) +
                          " Level Timers:\n"),
              1);
    EXPECT_EQ(mMenu.count(std::string(78, '-')), 1);
    EXPECT_EQ(mMenu.count("\n \n"), 2);
}

// A menu that can no longer answer (or none at all) ends the loop instead
// of redisplaying for ever.
TEST_F(LevelConsoleTest, MenuEndsWhenNoKeyCanBeRead) {
    // The menu runs on its own thread so that the wait below can give up on it.
    auto done = std::async(std::launch::async, [this] {
        const bool a = mLevel.featureTests(&mMenu);
        const bool b = mLevel.featureTests(nullptr);
        return a && b;
    });
    // A bound, not a timing: a menu that loops never finishes.
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the menu does not end";
        // A plain failure is not enough: the future's destructor would wait for the looping
        // thread, and the test would hang after all.
        std::abort();
    }
    EXPECT_TRUE(done.get());
    // The first call asks once and ends on the failed read; the call without a menu has nobody to
    // ask.
    EXPECT_EQ(mMenu.mPrompts.size(), 1u);
}

TEST_F(LevelConsoleTest, StateMachineEventsCanBeClearedFromTheConsole) {
    tickrig::TickRig rig(3);
    rig.mSublevel.add(5, 0.0f, 0.0f);
    rig.mSublevel.add(5, 1.0f, 10.0f);
    rig.mLevel.updateStatus();
    ASSERT_EQ(rig.mLevel.recallRegCmd(CEMemRegisterID(5), false, false, true,
                                      static_cast<CtrlSurfaceIndex>(0), false),
              0);
    rig.fieldsUntilIdle();
    CEMemSeqSM& seq = rig.mLevel.getSequencer();
    // Makes sure an event was recorded, since otherwise the check after the clearing would pass
    // without proving anything.
    ASSERT_TRUE(seq.DEBUG_getEvent(0).isValid());
    rig.mLevel.displayStateMachineEvents(&mMenu);
    std::string head;
    rig.mLevel.getLevelHeaderStr(head, nullptr);
    // The menu receives the header alone, although at least one event is recorded at this point.
    EXPECT_EQ(mMenu.mOut, head);
    rig.mLevel.clearStateMachineEvents();
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(seq.DEBUG_getEvent(i).isValid()) << i;
}

// The misses of the field gate show only while a synchronous start waits.
TEST_F(LevelConsoleTest, StateLineShowsFieldGateMissesWhileAStartWaits) {
    tickrig::TickRig rig(3);
    rig.mSublevel.add(5, 0.0f, 0.0f);
    rig.mSublevel.add(5, 1.0f, 10.0f);
    rig.mLevel.updateStatus();
    ASSERT_EQ(rig.mLevel.recallRegCmd(CEMemRegisterID(5), false, false, true,
                                      static_cast<CtrlSurfaceIndex>(0), false),
              0);
    // The recall waits for its start field.
    ASSERT_FALSE(rig.mLevel.isSynchronousOpComplete());
    // Another thread holds the field gate for one field.
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    // The holder takes and releases the gate on the same thread. It reports held only once it has
    // the gate, so the field below is certain to find it taken.
    std::thread holder([&] {
        rig.mLevel.disallowFieldProcessing("test");
        {
            std::lock_guard<std::mutex> g(m);
            held = true;
        }
        cv.notify_all();
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return release; });
        rig.mLevel.allowFieldProcessing();
    });
    {
        std::unique_lock<std::mutex> g(m);
        // The predicate covers a notification sent before this wait begins.
        cv.wait(g, [&] { return held; });
    }
    // Exactly one field runs while the gate is held, which accounts for the single miss expected
    // below.
    rig.field();
    {
        std::lock_guard<std::mutex> g(m);
        release = true;
    }
    cv.notify_all();
    // The join comes before the next ASSERT, because a test that returned with the thread still
    // joinable would terminate the program.
    holder.join();
    ASSERT_EQ(rig.mLevel.getDebugFieldLockMisses(), 1u);
    CEMemEnables enables(nullptr, "ConsoleMisses");
    rig.mLevel.displayLevelState(enables, &mMenu);
    EXPECT_NE(mMenu.mOut.find(" !FR:1"), std::string::npos) << mMenu.mOut;
}

TEST_F(LevelConsoleTest, ForcedDissolveOfTheLastRecallAndTheKeyframeStateLine) {
    testing::internal::CaptureStdout();
    // This line goes to standard output, not to a menu, and ends without a newline.
    mLevel.displayKfState();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ME1 Pri --");

    // A recall that forces the dissolve, of a register whose own switch is
    // off.
    mLevel.preProcessGroupRecallReg(CEMemRegisterID(9), false, true, false, 0);
    std::string text;
    mLevel.getEffDissolverateStr(text);
    // The first switch is the register's own and the second the forced one. The header test, which
    // sets only the register's switch, shows On:Off instead.
    EXPECT_EQ(text, " Eff Dis:Off:On:1.00 ");

    std::string kf;
    mLevel.getKfStateStr(kf, CEMemRegisterID(9));
    testing::internal::CaptureStdout();
    mLevel.displayKfState();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ME1 Pri " + kf);
}

}  // namespace e_mem_level_console_test
