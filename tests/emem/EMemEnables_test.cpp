/*
 * Checks the map from keys to on/off entries: its any-tests, adding and removing, key packing,
 * sets that cause further sets, delegation, level look-up, mutex names and use from two threads.
 * The tests own the entries and the map only points to them, so removeLevel hands back the very
 * address that was added. The two entry types and the map type defined here each bend one step: a
 * forced answer, a set made from inside an assignment, a recorded notification. Where a test needs
 * a registry or a master, it builds the fake before the map, so the fake outlives it.
 */
#include "emem/EMemEnables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "EnablesDoubles.h"

namespace e_mem_enables_test {

namespace {

// An enable whose forced flag the test sets.
class ForcedBool : public CEnableSimpleBool {
public:
    ForcedBool(bool on, bool forced) : CEnableSimpleBool(on), mForced(forced) {}
    using CEnableSimpleBool::operator=;
    // The any-tests ask this of an entry; true takes the entry out of both counts, whatever its
    // own value is.
    bool getForcedDisabled() const override { return mForced; }
    bool mForced;
};

// An enable that, when assigned, sets or updates another entry of its map,
// as an owner's notification may.
class ReentrantBool : public CEnableSimpleBool {
public:
    ReentrantBool(CEMemEnables& map, CEMemEnables::Key other, bool quiet)
        : CEnableSimpleBool(false), mMap(map), mOther(other), mQuiet(quiet) {}
    // Stores the value first and then calls back into the map, so the nested call arrives while
    // the map's own set is still running.
    ReentrantBool& operator=(bool on) override {
        CEnableSimpleBool::operator=(on);
        if (mQuiet)
            mMap.updateEnabled(mOther, on);
        else
            mMap.setEnabled(mOther, on);
        return *this;
    }
    // Held by reference, so the map must still exist whenever this entry is assigned.
    CEMemEnables& mMap;
    CEMemEnables::Key mOther;
    bool mQuiet;
};

class RecordingEnables : public CEMemEnables {
public:
    using CEMemEnables::CEMemEnables;
    using CEMemEnables::setLevelsEnabled;
    // Records instead of acting. This override would hide the base's other overloads, so the
    // using-declaration above is needed for the three-argument call in the set test.
    void setLevelsEnabled(Key key, bool on) override { mNotified.emplace_back(key, on); }
    std::vector<std::pair<Key, bool> > mNotified;
};

}  // namespace

TEST(EMemEnables, EmptyMapAnswersFalse) {
    CEMemEnables map(nullptr, "Empty");
    EXPECT_FALSE(map.isAnyEnabled());
    EXPECT_FALSE(map.isAnyDisabled());
    EXPECT_FALSE(map.isAnyOtherEnabled(kEMemLevelME1Pri));
    EXPECT_FALSE(map.isEnabled(kEMemLevelME1Pri));
    // Unlike std::map, reading an absent key with [] adds no entry; the size check below relies on
    // that.
    EXPECT_EQ(map[kEMemLevelME1Pri], nullptr);
    EXPECT_EQ(map.removeLevel(3), nullptr);
    CEMemLevel* level = nullptr;
    EXPECT_FALSE(map.findLevel(kEMemLevelME1Pri, level));
    map.setEnabled(kEMemLevelME1Pri, true);  // nothing to set
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.getSuiteID(), kSystemSuite);
    EXPECT_EQ(map.getPortalID(), static_cast<eEMemPortals>(0));
}

TEST(EMemEnables, ForcedEntriesCountForNeitherAnyTest) {
    CEMemEnables map(nullptr, "Forced");
    // One forced entry is off and the other on, so an any-test that looked at the values alone
    // would answer true to both questions.
    ForcedBool a(false, true), b(true, true);
    map.addLevel(kEMemLevelME1Sec, a);
    map.addLevel(kEMemLevelME2Sec, b);
    EXPECT_FALSE(map.isAnyEnabled());
    EXPECT_FALSE(map.isAnyDisabled());
    EXPECT_FALSE(map.isAnyOtherEnabled(kEMemLevelME1Sec));
    // isEnabled reports the entry's own value.
    EXPECT_FALSE(map.isEnabled(kEMemLevelME1Sec));
    EXPECT_TRUE(map.isEnabled(kEMemLevelME2Sec));

    b.mForced = false;
    // Now b counts and is on. The off entry a is still forced, so nothing counts as disabled.
    EXPECT_TRUE(map.isAnyEnabled());
    EXPECT_FALSE(map.isAnyDisabled());
    // The key names the entry to leave out: without a there is still b, without b there is only
    // the forced a.
    EXPECT_TRUE(map.isAnyOtherEnabled(kEMemLevelME1Sec));
    EXPECT_FALSE(map.isAnyOtherEnabled(kEMemLevelME2Sec));
}

TEST(EMemEnables, AddKeepsTheFirstEnableAndRemoveGivesItBack) {
    CEMemEnables map(nullptr, "Add");
    CEnableSimpleBool first(true), second(false);
    map.addLevel(kEMemLevelME3Pri, first);
    map.addLevel(kEMemLevelME3Pri, second);
    EXPECT_EQ(map[kEMemLevelME3Pri], &first);
    EXPECT_TRUE(map.isEnabled(kEMemLevelME3Pri));
    EXPECT_EQ(map.removeLevel(kEMemLevelME3Pri), &first);
    // The refused duplicate was not kept in reserve: once first is gone the key is empty.
    EXPECT_EQ(map.removeLevel(kEMemLevelME3Pri), nullptr);

    map.addLevel(1, first);
    map.addLevel(2, second);
    // The entries are locals of the test, so clearing the map may only forget them, not delete
    // them.
    map.removeAllLevels();
    EXPECT_EQ(map.size(), 0u);
}

TEST(EMemEnables, SublevelKeysSortByTypeThenId) {
    CEMemEnables map(nullptr, "Keys");
    // The type sits above bit 16 and the ID in the low 16 bits: 176 * 65536 + 2 = 11534338.
    const auto key = map.generateKey(static_cast<eEMemSublevelType>(176), 2);
    EXPECT_EQ(key >> 16, 176u);
    EXPECT_EQ(key & 0xFFFF, 2u);
    unsigned short id = 0;
    EXPECT_EQ(CEMemEnables::translateKey(key, id), static_cast<eEMemSublevelType>(176));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(CEMemEnables::translateKey(CEMemEnables::Key(30)), kEMemLevelEDPMSec);

    CEnableSimpleBool e1(true), e2(true), e3(true), e4(true);
    map.addLevel(map.generateKey(static_cast<eEMemSublevelType>(177), 0), e1);
    map.addLevel(key, e2);
    // The largest ID of type 175 gives 11534335, one below the first key of type 176, so even a
    // full ID does not reach into the next type.
    map.addLevel(map.generateKey(static_cast<eEMemSublevelType>(175), 0xFFFF), e3);
    map.addLevel(map.generateKey(static_cast<eEMemSublevelType>(176), 1), e4);
    std::vector<CEMemEnablesBoolIF*> order;
    for (const auto& entry : map.walk())
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<CEMemEnablesBoolIF*>{&e3, &e4, &e2, &e1}));
}

// The field walks the list kept beside the map: after every add, refused
// duplicate, remove and clear it holds the map's entries in its order.
TEST(EMemEnables, TheWalksListFollowsEveryAddAndRemove) {
    CEMemEnables map(nullptr, "List");
    CEnableSimpleBool a(true), b(false), c(true), dup(true);
    // Compares the walk's list with its iterators pair by pair and returns the size. The walk ends
    // with the lambda, which matters because adds and removes are refused while this thread has a
    // walk open.
    auto listed = [&] {
        const CEMemEnables::CWalk walk = map.walk();
        std::vector<std::pair<CEMemEnables::Key, CEMemEnablesBoolIF*> > fromMap(walk.begin(),
                                                                              walk.end());
        EXPECT_EQ(walk.list(), fromMap);
        return walk.list().size();
    };
    EXPECT_EQ(listed(), 0u);
    map.addLevel(7, a);
    map.addLevel(2, b);
    map.addLevel(9, c);
    map.addLevel(2, dup);
    EXPECT_EQ(listed(), 3u);
    {
        const CEMemEnables::CWalk walk = map.walk();
        ASSERT_EQ(walk.list().size(), 3u);
        // Added as 7, 2, 9 but listed as 2, 7, 9, so b is first and c last. The braces close this
        // walk before the next remove.
        EXPECT_EQ(walk.list()[0].second, &b);
        EXPECT_EQ(walk.list()[2].second, &c);
    }
    map.removeLevel(7);
    EXPECT_EQ(listed(), 2u);
    map.removeAllLevels();
    EXPECT_EQ(listed(), 0u);
}

TEST(EMemEnables, SetAndUpdateReachOnlyTheirEntry) {
    RecordingEnables map(nullptr, "Set");
    CEnableSimpleBool a(false), b(false);
    map.addLevel(kEMemLevelME1Pri, a);
    map.addLevel(kEMemLevelME2Pri, b);
    map.setEnabled(kEMemLevelME2Pri, true);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    map.updateEnabled(kEMemLevelME1Pri, true);
    EXPECT_TRUE(a);
    map.resetEnabled(map.generateKey(kEMemLevelME1Pri));
    EXPECT_FALSE(a);
    // Without a key, the set and the reset apply to every entry.
    map.setEnabled(true);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    map.resetEnabled();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);

    // A level's notification reaches the key form, recall flag or not.
    map.setLevelsEnabled(kEMemLevelME4Pri, true, true);
    // The sets and resets above recorded nothing, so the one entry comes from this call: the level
    // became key 4 and the third argument was dropped.
    ASSERT_EQ(map.mNotified.size(), 1u);
    EXPECT_EQ(map.mNotified[0], std::make_pair(CEMemEnables::Key(4), true));
}

TEST(EMemEnables, SetsCausedDuringASetChangeNothing) {
    for (bool quiet : {false, true}) {
        CEMemEnables map(nullptr, "Reentry");
        CEnableSimpleBool other(false);
        ReentrantBool trigger(map, map.generateKey(kEMemLevelME2Pri), quiet);
        map.addLevel(kEMemLevelME1Pri, trigger);
        map.addLevel(kEMemLevelME3Pri, other);
        // Starts on, so a nested false that got through would show.
        CEnableSimpleBool target(true);
        map.addLevel(kEMemLevelME2Pri, target);

        // The single set of the trigger: its nested set is dropped.
        map.setEnabled(kEMemLevelME1Pri, false);
        EXPECT_TRUE(target) << quiet;
        // The bulk set assigns every entry itself; the nested set is dropped.
        target.update(false);
        map.setEnabled(true);
        EXPECT_TRUE(trigger);
        EXPECT_TRUE(target);
        EXPECT_TRUE(other);
        // Outside a set the guard is clear again.
        map.updateEnabled(kEMemLevelME2Pri, false);
        EXPECT_FALSE(target);
    }
}

TEST(EMemEnables, OnlyTheEDPMLevelsDelegateThroughTheRegistry) {
    // It is not handed to the map; constructing it is enough for the map's delegation calls to
    // reach it.
    FakeLevelRegistry registry;
    CEMemEnables map(nullptr, "Delegation");
    map.setPortalID(static_cast<eEMemPortals>(6), kSuite2);
    for (int level = 0; level < CEMemLevelInfo::kLevels; ++level)
        for (bool on : {false, true})
            map.updateLevelDelegation(static_cast<eEMemLevels>(level), on);
    // Two levels times off and on make four calls. Levels run upwards with off before on, so index
    // 0 is the first level's off and index 3 the second level's on.
    ASSERT_EQ(registry.mCalls.size(), 4u);
    EXPECT_EQ(registry.mCalls[0].mLevel, kEMemLevelEDPMPri);
    EXPECT_FALSE(registry.mCalls[0].mOn);
    EXPECT_EQ(registry.mCalls[3].mLevel, kEMemLevelEDPMSec);
    EXPECT_TRUE(registry.mCalls[3].mOn);
    for (const auto& c : registry.mCalls)
        EXPECT_EQ(c.mSuite, kSuite2);
}

TEST(EMemEnables, FindLevelAsksTheMastersPortal) {
    FakeEnablesMaster master;
    CEMemEnables map(&master, "Find");
    CEnableSimpleBool e(false);
    map.addLevel(kEMemLevelME2Sec, e);
    // A stand-in address for the level object; never used as one.
    master.mpLevel = reinterpret_cast<CEMemLevel*>(&e);
    CEMemLevel* found = nullptr;
    // The map looks at its own entries first: for a level it lacks it answers false without asking
    // the master.
    EXPECT_FALSE(map.findLevel(kEMemLevelME1Pri, found));
    EXPECT_TRUE(master.mLookups.empty());
    EXPECT_TRUE(map.findLevel(kEMemLevelME2Sec, found));
    EXPECT_EQ(found, master.mpLevel);
    EXPECT_EQ(master.mLookups, std::vector<eEMemLevels>{kEMemLevelME2Sec});
}

TEST(EMemEnables, EachSuitesMapHasItsOwnMutexName) {
    FakeEnablesMaster one(kSuite1), two(kSuite2);
    CEMemEnables a(&one, "MasterEMem"), b(&two, "MasterEMem");
    const std::string nameA = a.getMutexName(), nameB = b.getMutexName();
    // A search limited to position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(nameA.rfind("EnablesMutexMasterEMemS", 0), 0u) << nameA;
    EXPECT_EQ(nameB.rfind("EnablesMutexMasterEMemS", 0), 0u) << nameB;
    EXPECT_NE(nameA, nameB);
    EXPECT_EQ(nameA,
              "EnablesMutexMasterEMemS" + CDeviceID::display(one.getMasterDeviceID(), kSuite1));
    // Without a master the name has no suffix for device and suite.
    CEMemEnables plain(nullptr, "Editor");
    EXPECT_STREQ(plain.getMutexName(), "EnablesMutexEditor");
}

TEST(EMemEnables, AddOrRemoveFromInsideItsOwnWalkIsRefused) {
    CEMemEnables map(nullptr, "OwnWalk");
    CEnableSimpleBool a(true), b(true);
    map.addLevel(1, a);
    // One entry means one pass, and all three changes are tried while this walk is open.
    for (const auto& entry : map.walk()) {
        (void)entry;
        map.addLevel(2, b);
        // Null means refused here, not absent: the entry is still there after the loop.
        EXPECT_EQ(map.removeLevel(1), nullptr);
        map.removeAllLevels();
    }
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.removeLevel(1), &a);
}

// One thread adds and removes entries (deleting what it removes) while
// another sets and walks the map: the sanitizer build stays quiet.
TEST(EMemEnables, ChangedAndWalkedFromTwoThreads) {
    CEMemEnables map(nullptr, "Threads");
    CEnableSimpleBool fixed(true);
    map.addLevel(0, fixed);
    constexpr int kRounds = 20000;
    // Releases both threads together, so that their loops overlap.
    std::latch start(2);
    std::atomic<long> seen{0};

    std::thread changer([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kRounds; ++i) {
            const CEMemEnables::Key key = 1 + (i % 32);
            // A key is added, removed 16 rounds later and reused after 32, so an add finds its key
            // free: key 1 goes in at round 0, out at 16 and in again at 32.
            map.addLevel(key, *new CEnableSimpleBool(i & 1));
            // The removed entry is the caller's to delete. In the first 16 rounds nothing is there
            // yet, and deleting null does nothing.
            delete map.removeLevel(1 + ((i + 16) % 32));
        }
    });
    std::thread walker([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kRounds; ++i) {
            map.setEnabled((i & 1) != 0);
            map.setEnabled(CEMemEnables::Key(1 + (i % 32)), true);
            long n = 0;
            // Reading the entry is valid only as long as the open walk keeps the other thread from
            // removing and deleting it.
            for (const auto& entry : map.walk())
                n += static_cast<bool>(*entry.second) ? 1 : 0;
            seen +=
                n + (map.isAnyEnabled() ? 1 : 0) + (map.isEnabled(CEMemEnables::Key(5)) ? 1 : 0);
        }
    });
    changer.join();
    walker.join();
    EXPECT_GE(seen.load(), 0);
    // The last 16 adds, keys 17 to 32, are still in the map and have to be deleted here; only the
    // fixed entry at key 0 remains.
    for (CEMemEnables::Key key = 1; key <= 32; ++key)
        delete map.removeLevel(key);
    EXPECT_EQ(map.size(), 1u);
}

}  // namespace e_mem_enables_test
