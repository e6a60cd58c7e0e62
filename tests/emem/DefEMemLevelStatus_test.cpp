#include "emem/DefEMemLevelStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DefinableListRig.h"

namespace def_e_mem_level_status_test {

namespace {

eEMemSublevelType T(int v) {
    return static_cast<eEMemSublevelType>(v);
}
eEMemLevels L(int v) {
    return static_cast<eEMemLevels>(v);
}
SuiteIDType Suite(int v) {
    return static_cast<SuiteIDType>(v);
}

// A suite's machine with the level status of each of the 33 levels.
class DefineMachine : public testing::Test {
protected:
    DefineMachine() {
        for (int l = 0; l < CEMemLevelInfo::kLevels; ++l) {
            mStatus[l] = new CDefEMemLevelStatus(L(l), CDeviceID(0x4b0000ul + l));
            mMachine.addLevelStatusObj(mStatus[l]);
        }
    }
    int state(int level, int type, unsigned short id) {
        CDefEMemSublevelStatus* s = mStatus[level]->getSublevelStatus(T(type), id);
        return s ? s->getState() : -1;
    }
    static bool edpm(int l) { return l == 5 || l == 30; }

    CDefEMemSublevelsStateMachine mMachine;
    CDefEMemLevelStatus* mStatus[CEMemLevelInfo::kLevels] = {};
};

}  // namespace

TEST(DefEMemSublevelStatusTest, NamesEachStateAndUnknownCodes) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "Defined & Delegated"},
        {1, "Defined & Undelegated"},
        {2, "Defined In Other"},
        {3, "Definable"},
        {4, "Undefinable"},
        {5, "unknown"},
        {-1, "unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(CDefEMemSublevelStatus::getCStrStatus(
                      static_cast<eDefineSublevelState>(c.code))),
                  c.text)
            << c.code;
    }
}

// Every transition from every state, as seen from level 7.
TEST(DefEMemSublevelStatusTest, TransitionsFromEveryState) {
    using Op = eDefineSublevelState (*)(CDefEMemSublevelStatus&);
    const struct {
        const char* name;
        Op op;
        int to[5];  // from states 0..4
    } rows[] = {
        {"assigned",
         [](CDefEMemSublevelStatus& s) { return s.sublevelAssigned(); },
         {4, 4, 4, 4, 4}},
        {"notAvailable",
         [](CDefEMemSublevelStatus& s) { return s.sublevelNotAvailable(); },
         {4, 4, 4, 4, 4}},
        {"undefined",
         [](CDefEMemSublevelStatus& s) { return s.sublevelUndefinedToAnyLevel(); },
         {3, 3, 3, 3, 3}},
        {"disabled",
         [](CDefEMemSublevelStatus& s) { return s.sublevelDisabled(); },
         {3, 3, 3, 3, 3}},
        {"defined own delegated",
         [](CDefEMemSublevelStatus& s) { return s.sublevelDefined(L(7), true); },
         {0, 0, 0, 0, 0}},
        {"enabled own",
         [](CDefEMemSublevelStatus& s) { return s.sublevelEnabled(L(7)); },
         {0, 0, 0, 0, 0}},
        {"defined own undelegated",
         [](CDefEMemSublevelStatus& s) { return s.sublevelDefined(L(7), false); },
         {1, 1, 1, 1, 1}},
        {"defined none",
         [](CDefEMemSublevelStatus& s) { return s.sublevelDefined(L(33), true); },
         {3, 3, 3, 3, 3}},
        {"enabled none",
         [](CDefEMemSublevelStatus& s) { return s.sublevelEnabled(L(33)); },
         {3, 3, 3, 3, 3}},
        {"defined other",
         [](CDefEMemSublevelStatus& s) { return s.sublevelDefined(L(2), false); },
         {2, 2, 2, 2, 2}},
        {"enabled other",
         [](CDefEMemSublevelStatus& s) { return s.sublevelEnabled(L(34)); },
         {2, 2, 2, 2, 2}},
        {"delegated",
         [](CDefEMemSublevelStatus& s) { return s.sublevelDelegated(); },
         {0, 0, 2, 3, 4}},
        {"undelegated",
         [](CDefEMemSublevelStatus& s) { return s.sublevelUndelegated(); },
         {1, 1, 2, 3, 4}},
    };
    for (const auto& r : rows) {
        for (int from = 0; from < 5; ++from) {
            CDefEMemSublevelStatus s(L(7), T(0), 3);
            s.setState(static_cast<eDefineSublevelState>(from));
            EXPECT_EQ(r.op(s), r.to[from]) << r.name << " from " << from;
            EXPECT_EQ(s.getState(), r.to[from]) << r.name << " from " << from;
        }
    }
    CDefEMemSublevelStatus fresh(L(7), T(0), 3);
    EXPECT_EQ(fresh.getState(), kUndefinable);
    EXPECT_FALSE(fresh.isSublevelDefinable());
    std::string text;
    EXPECT_TRUE(fresh.getSublevelDisplayStr(text, 0));
    EXPECT_EQ(text, "AUX  3 Undefinable");
}

TEST(DefEMemLevelStatusTest, IndexWalkVisitsTheTwoHundredFortyStatusesInOrder) {
    CDefEMemLevelStatus s(L(3), CDeviceID(0x4b0003ul));
    const struct {
        long index;
        int type;
        unsigned short id;
    } cases[] = {
        {0, 0, 0},     {95, 0, 95},  {96, 1, 0},    {127, 1, 31},  {128, 2, 0},   {151, 2, 23},
        {152, 3, 1},   {171, 3, 20}, {172, 4, 1},   {213, 4, 42},  {214, 5, 0},   {215, 5, 1},
        {216, 7, 0},   {217, 8, 0},  {218, 9, 0},   {219, 10, 0},  {220, 128, 0}, {223, 176, 0},
        {224, 192, 0}, {225, 12, 0}, {226, 136, 0}, {227, 136, 1}, {232, 184, 0}, {236, 217, 0},
        {237, 217, 1}, {238, 13, 0}, {239, 14, 0},
    };
    for (const auto& c : cases) {
        eEMemSublevelType type = T(0);
        unsigned short id = 77;
        CDefEMemSublevelStatus* st = s.getIndexedSublevel(c.index, type, id);
        ASSERT_NE(st, nullptr) << c.index;
        EXPECT_EQ(type, c.type) << c.index;
        EXPECT_EQ(id, c.id) << c.index;
        EXPECT_EQ(st->getSublevelType(), c.type) << c.index;
    }
    // A part boundary's status records its M/E position.
    eEMemSublevelType type = T(0);
    unsigned short id = 0;
    EXPECT_EQ(s.getIndexedSublevel(223, type, id)->getSublevelID(), 3);
    for (long index : {240L, 241L, 242L, -1L, 1000L}) {
        EXPECT_EQ(s.getIndexedSublevel(index, type, id), nullptr) << index;
        EXPECT_EQ(type, kSublevelNoRole) << index;
    }
    long walked = 0;
    while (s.getIndexedSublevel(walked, type, id))
        ++walked;
    EXPECT_EQ(walked, CDefEMemLevelStatus::kStatusCount);
}

TEST(DefEMemLevelStatusTest, LookupFindsOnlyDefinableSublevels) {
    CDefEMemLevelStatus s(L(3), CDeviceID(0x4b0003ul));
    const struct {
        int type;
        unsigned short id;
        bool found;
    } cases[] = {
        {0, 95, true},  {0, 96, false},  {1, 31, true},   {1, 32, false}, {2, 24, false},
        {3, 0, false},  {3, 20, true},   {3, 21, false},  {4, 42, true},  {4, 43, false},
        {5, 2, false},  {6, 0, false},   {7, 9, true},    {8, 3, true},   {12, 5, true},
        {9, 0, true},   {9, 1, false},   {13, 1, false},  {14, 0, true},  {11, 0, false},
        {128, 7, true}, {192, 0, true},  {208, 0, false}, {136, 1, true}, {136, 2, false},
        {217, 1, true}, {209, 0, false}, {255, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.getSublevelStatus(T(c.type), c.id) != nullptr, c.found)
            << c.type << "/" << c.id;
    // Any ID of a part boundary names the M/E's one status.
    EXPECT_EQ(s.getSublevelStatus(T(144), 0), s.getSublevelStatus(T(144), 9));

    testing::internal::CaptureStdout();
    EXPECT_EQ(s.getSublevelStatus(T(4), 0), nullptr);
    EXPECT_EQ(s.getSublevelStatus(T(3), 0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "getSublevelStatus() kEMemSublevelDev:0 OUT OF RANGE\n");
}

TEST(DefEMemLevelStatusTest, TranslationsOfPartBoundriesAndLevelProxies) {
    const int boundries[] = {128, 144, 160, 176, 192, 208};
    const int proxies[] = {136, 152, 168, 184, 200, 217};
    eEMemSublevelType type = T(0);
    for (unsigned short i = 0; i < 6; ++i) {
        ASSERT_TRUE(CDefEMemLevelStatus::translateIndexToSublevelTypeID(i, type));
        EXPECT_EQ(type, boundries[i]);
        unsigned short back = 99;
        EXPECT_TRUE(CDefEMemLevelStatus::translateSublevelTypeIDToIndex(type, back));
        EXPECT_EQ(back, i);
    }
    EXPECT_FALSE(CDefEMemLevelStatus::translateIndexToSublevelTypeID(6, type));
    unsigned short index = 99;
    EXPECT_FALSE(CDefEMemLevelStatus::translateSublevelTypeIDToIndex(T(136), index));
    EXPECT_EQ(index, 0);

    eMEPartitionType part{};
    for (unsigned short i = 0; i < 12; ++i) {
        ASSERT_TRUE(CDefEMemLevelStatus::translateIndexToSublevelTypeID(i, type, part));
        EXPECT_EQ(type, proxies[i / 2]);
        EXPECT_EQ(static_cast<int>(part), i % 2);
        unsigned short back = 99;
        EXPECT_TRUE(CDefEMemLevelStatus::translateSublevelTypeIDToIndex(type, part, back));
        EXPECT_EQ(back, i);
    }
    EXPECT_FALSE(CDefEMemLevelStatus::translateIndexToSublevelTypeID(12, type, part));
    EXPECT_FALSE(CDefEMemLevelStatus::translateSublevelTypeIDToIndex(
        T(128), static_cast<eMEPartitionType>(0), index));
}

TEST_F(DefineMachine, FreshStatusesAreUndefinableWithEmptyLists) {
    for (int l = 0; l < CEMemLevelInfo::kLevels; ++l) {
        eEMemSublevelType type = T(0);
        unsigned short id = 0;
        for (long i = 0; mStatus[l]->getIndexedSublevel(i, type, id); ++i)
            ASSERT_EQ(mStatus[l]->getIndexedSublevel(i, type, id)->getState(), kUndefinable);
        EXPECT_TRUE(mStatus[l]->getList()->nothingInList()) << l;
        EXPECT_EQ(mStatus[l]->getList()->getListID(), kLIDDefinableSublevelData);
        EXPECT_EQ(mStatus[l]->getDID().getID(), 0x4b0000ul + l);
        EXPECT_EQ(mMachine.getLevelStatusObj(L(l)), mStatus[l]);
    }
}

TEST_F(DefineMachine, DefiningInOneLevelShowsAsOtherEverywhereElse) {
    mMachine.allSublevelsUnassigned();
    mMachine.sublevelDefined(L(3), T(0), 4, true);
    for (int l = 0; l < CEMemLevelInfo::kLevels; ++l) {
        if (edpm(l)) {
            EXPECT_EQ(state(l, 0, 4), kUndefinable) << l;
            EXPECT_TRUE(mStatus[l]->getList()->nothingInList()) << l;
            continue;
        }
        const int want = l == 3 ? kDefinedDelegated : kDefinedInOther;
        EXPECT_EQ(state(l, 0, 4), want) << l;
        auto list = items(*mStatus[l]);
        ASSERT_EQ(list.size(), 240u) << l;
        EXPECT_EQ(list[4], (Item{0, 4, want})) << l;
    }
    // Level 33 gives it back to every level.
    mMachine.sublevelDefined(L(33), T(0), 4, false);
    for (int l = 0; l < CEMemLevelInfo::kLevels; ++l) {
        if (!edpm(l)) {
            EXPECT_EQ(state(l, 0, 4), kDefinable) << l;
        }
    }
}

TEST_F(DefineMachine, AssignmentsToNoLevelAndUnassignable) {
    mMachine.sublevelDefinable(T(1), 2);
    EXPECT_EQ(items(*mStatus[0]), (std::vector<Item>{{1, 2, 3}}));
    // 34: not assignable, 4 everywhere and out of every list.
    mMachine.sublevelAssigned(L(34), T(1), 2);
    for (int l = 0; l < CEMemLevelInfo::kLevels; ++l) {
        EXPECT_EQ(state(l, 1, 2), kUndefinable) << l;
        EXPECT_TRUE(mStatus[l]->getList()->nothingInList()) << l;
    }
    mMachine.sublevelAssigned(L(33), T(1), 2);
    EXPECT_EQ(state(7, 1, 2), kDefinable);
    mMachine.sublevelAssigned(L(7), T(1), 2);
    EXPECT_EQ(state(7, 1, 2), kUndefinable);
    mMachine.sublevelUnassigned(L(7), T(1), 2);
    EXPECT_EQ(state(9, 1, 2), kDefinable);

    // Results of one level: no status is false, except for levels 33 and 34.
    EXPECT_FALSE(mStatus[7]->sublevelAssigned(L(7), T(6), 0));
    EXPECT_TRUE(mStatus[7]->sublevelAssigned(L(33), T(6), 0));
    EXPECT_TRUE(mStatus[7]->sublevelAssigned(L(34), T(6), 0));
    EXPECT_FALSE(mStatus[7]->sublevelDefined(L(7), T(11), 0, true));
    EXPECT_FALSE(mStatus[5]->sublevelDefined(L(5), T(0), 0, true));
    EXPECT_TRUE(mStatus[30]->sublevelDefinable(T(0), 0));
}

TEST_F(DefineMachine, EnableAndDelegationFollowTheirGuards) {
    // Enabling leaves an undefinable sublevel alone.
    mMachine.sublevelEnabled(L(7), T(2), 0);
    EXPECT_EQ(state(7, 2, 0), kUndefinable);
    // Without list update it moves from 4, and the own level takes the
    // delegation.
    mMachine.sublevelEnabledWithoutListUpdate(L(7), T(2), 0, false);
    EXPECT_EQ(state(7, 2, 0), kDefinedUndelegated);
    EXPECT_EQ(state(8, 2, 0), kDefinedInOther);
    EXPECT_EQ(state(5, 2, 0), kDefinedInOther);
    EXPECT_TRUE(mStatus[7]->getList()->nothingInList());

    mMachine.sublevelDelegated(L(7), T(2), 0);
    EXPECT_EQ(state(7, 2, 0), kDefinedDelegated);
    EXPECT_EQ(state(8, 2, 0), kDefinedInOther);
    mMachine.sublevelUndelegated(L(7), T(2), 0);
    EXPECT_EQ(state(7, 2, 0), kDefinedUndelegated);
    // Another level's delegation does not touch level 7.
    mMachine.sublevelDelegated(L(8), T(2), 0);
    EXPECT_EQ(state(7, 2, 0), kDefinedUndelegated);
    EXPECT_EQ(state(8, 2, 0), kDefinedInOther);
    EXPECT_EQ(items(*mStatus[7]), (std::vector<Item>{{2, 0, 1}}));

    mMachine.sublevelEnabledWithoutListUpdate(L(7), T(2), 0, true);
    EXPECT_EQ(state(7, 2, 0), kDefinedDelegated);
    mMachine.sublevelDisabled(L(7), T(2), 0);
    EXPECT_EQ(state(7, 2, 0), kDefinable);
    EXPECT_EQ(state(8, 2, 0), kDefinable);
    mMachine.sublevelEnabled(L(9), T(2), 0);
    EXPECT_EQ(state(9, 2, 0), kDefinedDelegated);
    EXPECT_EQ(state(7, 2, 0), kDefinedInOther);
    mMachine.sublevelUndefined(L(9), T(2), 0);
    EXPECT_EQ(state(9, 2, 0), kDefinable);
}

TEST_F(DefineMachine, RebuildPublishesTheClassifiedSublevelsInIndexOrder) {
    mMachine.sublevelDefinableWithoutListUpdate(T(192), 0);
    mMachine.sublevelDefinableWithoutListUpdate(T(0), 1);
    mMachine.sublevelDefinableWithoutListUpdate(T(14), 0);
    mMachine.sublevelEnabledWithoutListUpdate(L(3), T(8), 0, true);
    mMachine.sublevelAssignedWithoutListUpdate(T(0), 1);
    mMachine.sublevelNotAssignableWithoutListUpdate(T(14), 0);
    mMachine.sublevelDefinableWithoutListUpdate(T(14), 0);
    EXPECT_TRUE(mStatus[3]->getList()->nothingInList());
    mMachine.rebuildDefinableList();
    // The part boundary's item carries ID 0.
    EXPECT_EQ(items(*mStatus[3]), (std::vector<Item>{{8, 0, 0}, {192, 0, 3}, {14, 0, 3}}));
    EXPECT_EQ(items(*mStatus[4]), (std::vector<Item>{{8, 0, 2}, {192, 0, 3}, {14, 0, 3}}));
    EXPECT_TRUE(mStatus[5]->getList()->nothingInList());
    EXPECT_TRUE(mStatus[30]->getList()->nothingInList());

    testing::internal::CaptureStdout();
    EXPECT_FALSE(mStatus[3]->sublevelDefinableWithoutListUpdate(T(6), 1));
    mStatus[3]->displayDefinableSublevels(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "sublevelDefinableWO() Sublevel: DVE 1 NOT FOUND!\n"
              "-Definable Sublevel List\n"
              "  RMEM 0 Defined & Delegated\n"
              "  " +
                  CDeviceID::longName(T(192), 0xFFFF) +
                  " 0 Definable\n"
                  "  " +
                  CDeviceID::longName(T(14), 0xFFFF) + " 0 Definable\n");
}

TEST_F(DefineMachine, DisplayListsEveryStatusTwoToALine) {
    testing::internal::CaptureStdout();
    mStatus[2]->displayAllSublevels(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        out.rfind("-Sublevel Status Objects\n\t0) AUX  0 Undefinable\t1) AUX  1 Undefinable\n", 0),
        0u);
    size_t lines = 0;
    for (char c : out)
        lines += c == '\n';
    EXPECT_EQ(lines, 121u);
    EXPECT_FALSE(mStatus[2]->unitTestDefEMemPortalStatus(1));
}

TEST(DefEMemStateMachineTest, MachinesExistForSuitesZeroAndOneOnly) {
    EXPECT_EQ(CDefEMemSublevelsStateMachine::getDefEMemStateMachine(Suite(0)), nullptr);
    CDefEMemSublevelsStateMachine* m =
        CDefEMemSublevelsStateMachine::createDefEMemStateMachine(Suite(1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CDefEMemSublevelsStateMachine::getDefEMemStateMachine(Suite(1)), m);
    EXPECT_EQ(CDefEMemSublevelsStateMachine::createDefEMemStateMachine(Suite(1)), m);
    EXPECT_EQ(CDefEMemSublevelsStateMachine::createDefEMemStateMachine(Suite(2)), nullptr);
    EXPECT_EQ(CDefEMemSublevelsStateMachine::getDefEMemStateMachine(Suite(2)), nullptr);
    EXPECT_EQ(CDefEMemSublevelsStateMachine::getDefEMemStateMachine(Suite(-1)), nullptr);
    delete m;
    CDefEMemSublevelsStateMachine::mpDefEMemStateMachines[1] = nullptr;
}

TEST(DefEMemStateMachineTest, LevelsAboveThirtyTwoAreRefused) {
    CDefEMemSublevelsStateMachine m;
    CDefEMemLevelStatus none(L(33), CDeviceID(0x4b0021ul));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m.addLevelStatusObj(&none));
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "CDefEMemSublevelsStateMachine::addLevelStatusObj() LevelID(33) out of range >= 33\n");
    // A second status for a level replaces the first.
    m.addLevelStatusObj(new CDefEMemLevelStatus(L(4), CDeviceID(0x4b0004ul)));
    auto* second = new CDefEMemLevelStatus(L(4), CDeviceID(0x4b0104ul));
    m.addLevelStatusObj(second);
    EXPECT_EQ(m.getLevelStatusObj(L(4)), second);
    std::string s;
    EXPECT_FALSE(m.getSublevelDisplayStr(0, s, 0));
}

}  // namespace def_e_mem_level_status_test
