/*
 * Checks the table that turns PID numbers into names, through the static lookup getMapString,
 * which answers an unknown number with an empty string. Several tests first collect the whole
 * table by asking for the full 16-bit range, then check its size, limits, spelling and uniqueness.
 * Adding or removing a name therefore means changing the expected count of 1205 wherever it
 * appears. The last test starts threads together to see that they share one table.
 */
#include "ids/PidMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pid_map_test {

namespace {

// Every name the table holds, found by asking for every PID a panel could send.
struct NamedPid {
    int pid;
    std::string name;
};

// An empty name counts as absent. The scan runs upward, so the result is sorted by PID, which the
// checks on front(), named[1] and back() depend on.
std::vector<NamedPid> allNamedPids() {
    std::vector<NamedPid> named;
    for (int pid = 0; pid <= 0xFFFF; ++pid) {
        std::string name = CPidMap::getMapString(static_cast<PIDType>(pid));
        if (!name.empty()) {
            named.push_back({pid, name});
        }
    }
    return named;
}

}  // namespace

TEST(PidMapTest, NamesAcrossTheTableComeBackByteForByte) {
    struct Case {
        int pid;
        const char* name;
    };
    // The rows take the lowest and highest PID and some between, so a shifted or truncated table
    // shows up as a wrong name at a known number.
    const Case cases[] = {
        {10, "LegacyFileLoading"},  // lowest
        {4000, "BorderlineSize"},
        {9012, "SSTarnWickRestoreAuto"},  // highest
        {4436, "CurrentKeyPriority"},
        {4609, "Name"},
        {4921, "SolvexID"},
        {7100, "ZamcomGatewayAddress"},
        {9001, "TarnWickRecorder"},
        // Odd spellings are stored vocabulary and must not be corrected.
        {4022, "KeyerShapingmode"},
        {4220, "InternaDPMLockOn"},
        {5024, "OnlyAssignedSublevelsEnbaled"},
        {4487, "MEavatar"},
        {6075, "iDPMPoolUsed"},
        {5333, "2ndShiftSndInvert"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPidMap::getMapString(static_cast<PIDType>(c.pid)), c.name) << "PID " << c.pid;
    }

    // Names are found again by spelling, wherever they are in the table.
    const char* const spelledOnly[] = {
        "SeperateSpotHalo",  "ImageStoreSuite1BlocksAquired",
        "3rdShiftSndInvert", "4thShiftSndInvert",
        "2ndShiftColor",     "3rdShiftColor",
        "4thShiftColor",
    };
    // A set is enough here, because the question is whether a spelling exists and not which PID
    // carries it.
    std::set<std::string> names;
    for (const NamedPid& entry : allNamedPids()) {
        names.insert(entry.name);
    }
    for (const char* name : spelledOnly) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
}

TEST(PidMapTest, EnumeratorsCarryTheirPidNumbers) {
    EXPECT_EQ(kPIDLegacyFileLoading, 10);
    EXPECT_EQ(kPIDBorderlineSize, 4000);
    EXPECT_EQ(kPIDSSTarnWickRestoreAuto, 9012);
    EXPECT_EQ(kPID2ndShiftSndInvert, 5333);
    EXPECT_EQ(kPIDiDPMPoolUsed, 6075);
    EXPECT_EQ(CPidMap::getMapString(kPIDBusSourceFront), "BusSourceFront");
    EXPECT_EQ(CPidMap::getMapString(kPIDRouterTypeRouterLevel), "RouterTypeRouterLevel");
}

TEST(PidMapTest, UnnamedPidsHaveEmptyNamesAndDoNotGrowTheTable) {
    // The numbers lie below, between and above the named ones, next to the edges at 10, 4000 and
    // 9012. Asking twice shows that a first miss doesn't change the second answer.
    const int unnamed[] = {0,    1,    9,    11,   3999, 4004, 4005, 4011,
                           4014, 4800, 6120, 9007, 9008, 9009, 9013, 65535};
    for (int pid : unnamed) {
        EXPECT_EQ(CPidMap::getMapString(static_cast<PIDType>(pid)), "") << "PID " << pid;
        EXPECT_EQ(CPidMap::getMapString(static_cast<PIDType>(pid)), "") << "again, PID " << pid;
    }
    EXPECT_EQ(allNamedPids().size(), 1205u);
}

TEST(PidMapTest, TableHoldsEachNumberAndNameOnce) {
    const std::vector<NamedPid> named = allNamedPids();
    // This has to stop the test on failure: front(), back() and named[1] are undefined on a vector
    // that is too short.
    ASSERT_EQ(named.size(), 1205u);
    EXPECT_EQ(named.front().pid, 10);
    EXPECT_EQ(named[1].pid, 4000);
    EXPECT_EQ(named.back().pid, 9012);

    std::set<std::string> names;
    for (const NamedPid& entry : named) {
        EXPECT_TRUE(entry.pid == 10 || (entry.pid >= 4000 && entry.pid <= 9012)) << entry.pid;
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows. PIDs can't repeat, since the scan asks for each number once.
        EXPECT_TRUE(names.insert(entry.name).second) << "name twice: " << entry.name;
        EXPECT_GE(entry.name.size(), 4u) << entry.name;
        EXPECT_LE(entry.name.size(), 42u) << entry.name;
        for (char ch : entry.name) {
            const bool alnum =
                (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
            EXPECT_TRUE(alnum) << "PID " << entry.pid << " name " << entry.name;
        }
    }
}

TEST(PidMapTest, StoredSixteenBitPidsAreWidenedWithoutSign) {
    // 0xFFFF has its top bit set; read as a signed 16-bit value it would become -1 instead of
    // 65535. 9012 and 4000 lie below 0x8000 and check the ordinary path.
    const uint16_t stored[] = {0xFFFF, 9012, 4000};
    EXPECT_EQ(static_cast<int>(static_cast<PIDType>(stored[0])), 65535);
    EXPECT_EQ(CPidMap::getMapString(static_cast<PIDType>(stored[0])), "");
    EXPECT_EQ(CPidMap::getMapString(static_cast<PIDType>(stored[1])), "SSTarnWickRestoreAuto");
    EXPECT_EQ(CPidMap::getMapString(static_cast<PIDType>(stored[2])), "BorderlineSize");
}

TEST(PidMapTest, ReturnedNameIsACopy) {
    std::string name = CPidMap::getMapString(kPIDBorderlineSize);
    // The suffix goes into the caller's string; a reference into the table would have changed the
    // stored name for later lookups.
    name += "_lvl_1";
    EXPECT_EQ(CPidMap::getMapString(kPIDBorderlineSize), "BorderlineSize");
}

TEST(PidMapTest, FirstCallsFromSeveralThreadsShareOneTable) {
    // Runs in its own process, so these really are the first calls.
    constexpr int kThreads = 8;
    // The latch lets no thread go on until all eight have arrived, so their first calls overlap as
    // closely as possible.
    std::latch start(kThreads);
    std::vector<const CPidMap*> seen(kThreads, nullptr);
    std::vector<std::string> names(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // i is captured by value because the loop changes it while the threads run. The vectors
        // got their full size beforehand and a thread writes just its own element, so no lock is
        // needed.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = &CPidMap::getMap();
            names[i] = CPidMap::getMapString(kPIDCurrentKeyPriority);
        });
    }
    for (std::thread& t : threads) {
        // The results may be read only after the joins, which order the threads' writes before the
        // checks below.
        t.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        // Equal addresses show that the threads got one table rather than equal copies.
        EXPECT_EQ(seen[i], &CPidMap::getMap());
        EXPECT_EQ(names[i], "CurrentKeyPriority");
    }
    EXPECT_EQ(allNamedPids().size(), 1205u);
}

}  // namespace pid_map_test
