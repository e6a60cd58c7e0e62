/*
 * Drives CCPIDtoSurfaceMap through its public calls and checks return values together with the
 * exact text printed to stdout. CPIDs 1 to 9 are fixed local entries, while 10 to 99 are remote
 * slots that pass through add, login or logout, remove and release. Each test builds its own map,
 * so slot numbers are predictable: the first remote connection gets 10. Console output is taken
 * with gtest's CaptureStdout and GetCapturedStdout, which must be strictly paired because gtest
 * allows one stdout capture at a time.
 */
#include "suites/CPIDtoSurfaceMap.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace cpi_dto_surface_map_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Converts to int so that expectations can be written as plain zero-based numbers: 0 is suite 1
// and 1 is suite 2.
int suiteNum(SuiteIDType s) {
    return static_cast<int>(s);
}
int surfaceNum(CtrlSurfaceIndex s) {
    return static_cast<int>(s);
}

// Counts occurrences by restarting the search one character after each hit, so overlapping matches
// count too: "aa" occurs twice in "aaa".
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(CPIDtoSurfaceMap, FixedEntriesAtConstruction) {
    CCPIDtoSurfaceMap map;
    // CPID 0 is inside the table's number range but is not a usable connection.
    EXPECT_FALSE(map.isCPIDInUse(0));
    EXPECT_EQ(map.getSurfaceMapID(1), kAccessMapWorkBufBase);
    // Each of these local entries holds the access id with its own number, so CPID 5 maps to id 5,
    // Suite2 SurfaceB.
    for (short cpid = 2; cpid <= 9; ++cpid) {
        EXPECT_TRUE(map.isCPIDInUse(cpid));
        EXPECT_EQ(map.getSurfaceMapID(cpid), static_cast<eAccessMapID>(cpid));
    }
    EXPECT_EQ(suiteNum(map.getSuiteID(2)), 0);
    EXPECT_EQ(suiteNum(map.getSuiteID(5)), 1);
    // CPID 8 holds an EIC id, Suite2 SurfaceA EIC, and still resolves to the same suite index as
    // the plain suite 2 ids.
    EXPECT_EQ(suiteNum(map.getSuiteID(8)), 1);
    // The nine local entries are in use but are left out of the remote count.
    EXPECT_EQ(map.getRemoteConnectionCount(), 0);
    EXPECT_FALSE(map.isCPIDInUse(10));
}

TEST(CPIDtoSurfaceMap, ConnectFillsFromTenAndRefusesTheNinetyFirst) {
    CCPIDtoSurfaceMap map;
    // Slots are handed out in ascending order. From 10 to 99 inclusive that makes 90 connections,
    // which fills the table; ASSERT stops at the first wrong number, since the later steps rely on
    // a full table.
    for (short expect = 10; expect <= 99; ++expect)
        ASSERT_EQ(map.addAccessConnection(kAccessMapSuite2SurfaceB), expect);
    EXPECT_EQ(map.getRemoteConnectionCount(), 90);

    CaptureStdout();
    EXPECT_EQ(map.addAccessConnection(kAccessMapSuite1SurfaceA), -1);
    EXPECT_EQ(GetCapturedStdout(), "RESOURCE MANAGER ERROR: EXCEEDED MAXIMUM ACCESS CONNECTIONS\n");

    // A removed CPID comes back only once its objects are released.
    EXPECT_TRUE(map.removeAccessConnection(57));
    EXPECT_FALSE(map.isCPIDInUse(57));
    // The count drops on removal, not on release, so it can read 89 while no slot is available for
    // a new connection.
    EXPECT_EQ(map.getRemoteConnectionCount(), 89);
    CaptureStdout();
    // Still refused: 57 is out of use but waiting for release, and the other 89 remote slots are
    // taken.
    EXPECT_EQ(map.addAccessConnection(kAccessMapSuite1SurfaceA), -1);
    GetCapturedStdout();
    EXPECT_TRUE(map.releaseAccessConnection(57));
    // Release succeeds once per removal; a second call finds nothing pending and returns false.
    EXPECT_FALSE(map.releaseAccessConnection(57));
    // 57 is now the one free slot, so it must be the number returned. The next checks show that it
    // carries the new id and nothing from its earlier Suite2 SurfaceB connection.
    EXPECT_EQ(map.addAccessConnection(kAccessMapSuite1SurfaceA), 57);
    EXPECT_EQ(map.getSurfaceMapID(57), kAccessMapSuite1SurfaceA);
    EXPECT_EQ(suiteNum(map.getSuiteID(57)), 0);
}

TEST(CPIDtoSurfaceMap, RemoveRefusesLocalAndOutOfRange) {
    CCPIDtoSurfaceMap map;
    struct Case {
        short cpid;
        const char* text;
    } cases[] = {
        {5, "ERROR:CCPIDtoSurfaceMap::removeAccessConnection() cannot remove local connections!\n"},
        {1, "ERROR:CCPIDtoSurfaceMap::removeAccessConnection() cannot remove local connections!\n"},
        {100,
         "ERROR:CCPIDtoSurfaceMap::removeAccessConnection() called with out of range CPID=100\n"},
        {-3,
         "ERROR:CCPIDtoSurfaceMap::removeAccessConnection() called with out of range CPID=-3\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout();
        EXPECT_FALSE(map.removeAccessConnection(c.cpid));
        EXPECT_EQ(GetCapturedStdout(), c.text);
    }
    // The refused removals must have left the local entries as they were.
    EXPECT_EQ(map.getSurfaceMapID(5), kAccessMapSuite2SurfaceB);
    EXPECT_TRUE(map.isCPIDInUse(1));
    // A free remote CPID: nothing to remove, and nothing waits for release.
    EXPECT_FALSE(map.removeAccessConnection(30));
    EXPECT_FALSE(map.releaseAccessConnection(30));
    EXPECT_EQ(map.getRemoteConnectionCount(), 0);
}

// A login converts the designator into an EIC id. Plain ids 2 to 5 are stored as 6 to 9, so 3
// becomes 7; ids 6 to 9 are stored unchanged, and 0 falls back to Suite1 SurfaceA EIC. Both forms
// of a surface print the same text.
TEST(CPIDtoSurfaceMap, LoginDesignators) {
    struct Case {
        int mode;
        eAccessMapID stored;
        const char* text;
    } cases[] = {
        {0, kAccessMapSuite1SurfaceAEIC,
         "EIC LOGGED IN AS SUITE 1, SURFACE A BY DEFAULT, NOT A DEFINED CONTROL POINT\n"},
        {2, kAccessMapSuite1SurfaceAEIC, "EIC LOGGED IN AS SUITE 1, SURFACE A\n"},
        {6, kAccessMapSuite1SurfaceAEIC, "EIC LOGGED IN AS SUITE 1, SURFACE A\n"},
        {3, kAccessMapSuite1SurfaceBEIC, "EIC LOGGED IN AS SUITE 1, SURFACE B\n"},
        {7, kAccessMapSuite1SurfaceBEIC, "EIC LOGGED IN AS SUITE 1, SURFACE B\n"},
        {4, kAccessMapSuite2SurfaceAEIC, "EIC LOGGED IN AS SUITE 2, SURFACE A\n"},
        {8, kAccessMapSuite2SurfaceAEIC, "EIC LOGGED IN AS SUITE 2, SURFACE A\n"},
        {5, kAccessMapSuite2SurfaceBEIC, "EIC LOGGED IN AS SUITE 2, SURFACE B\n"},
        {9, kAccessMapSuite2SurfaceBEIC, "EIC LOGGED IN AS SUITE 2, SURFACE B\n"},
        // Not a designator: the entry keeps what it had.
        {1, kAccessMapSuite2SurfaceA, "EIC LOGGED IN AS 1 = INVALID SUITE, SURFACE DESIGNATOR\n"},
        {10, kAccessMapSuite2SurfaceA, "EIC LOGGED IN AS 10 = INVALID SUITE, SURFACE DESIGNATOR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CCPIDtoSurfaceMap map;
        // Two filler connections take 10 and 11 so that the panel under test is 12. It starts as
        // Suite2 SurfaceA, the value the invalid designators 1 and 10 must leave in place.
        map.addAccessConnection(kAccessMapSuite1SurfaceA);
        map.addAccessConnection(kAccessMapSuite1SurfaceA);
        ASSERT_EQ(map.addAccessConnection(kAccessMapSuite2SurfaceA), 12);
        CaptureStdout();
        map.loginUpdate(12, static_cast<eAccessMapID>(c.mode));
        EXPECT_EQ(GetCapturedStdout(), c.text);
        EXPECT_EQ(map.getSurfaceMapID(12), c.stored);
        EXPECT_TRUE(map.isCPIDInUse(12));
        // A login changes the id of an existing connection; it neither adds nor drops one.
        EXPECT_EQ(map.getRemoteConnectionCount(), 3);
    }
}

TEST(CPIDtoSurfaceMap, LoginSurfaceBGivesSuiteAndSurfaceIndex) {
    CCPIDtoSurfaceMap map;
    for (int i = 0; i < 3; ++i)
        map.addAccessConnection(kAccessMapSuite1SurfaceA);
    CaptureStdout();
    map.loginUpdate(12, kAccessMapSuite1SurfaceB);
    GetCapturedStdout();
    EXPECT_EQ(map.getSurfaceMapID(12), kAccessMapSuite1SurfaceBEIC);
    EXPECT_EQ(suiteNum(map.getSuiteID(12)), 0);
    SuiteIDType suite;
    CtrlSurfaceIndex surface;
    EXPECT_TRUE(map.getSuiteAndSurface(12, suite, surface));
    EXPECT_EQ(suiteNum(suite), 0);
    // Suite and surface indexes both start at zero, so Suite1 SurfaceB comes back as suite 0,
    // surface 1.
    EXPECT_EQ(surfaceNum(surface), 1);
}

TEST(CPIDtoSurfaceMap, LoginAndLogoutLeaveFreeLocalAndOutOfRangeCPIDsAlone) {
    CCPIDtoSurfaceMap map;
    for (short cpid : {short(11), short(4), short(1), short(150), short(-1)}) {
        SCOPED_TRACE(cpid);
        // The stored id is read only for a CPID in use, because looking up any other one prints an
        // error. This also happens before the capture starts, so it cannot affect the message
        // count.
        eAccessMapID before = cpid >= 0 && cpid < 100 && map.isCPIDInUse(cpid)
                                  ? map.getSurfaceMapID(cpid)
                                  : kAccessMapNone;
        CaptureStdout();
        map.loginUpdate(cpid, kAccessMapSuite2SurfaceB);
        map.logoutUpdate(cpid, kAccessMapSuite1SurfaceB);
        std::string out = GetCapturedStdout();
        // One refusal from the login and one from the logout.
        EXPECT_EQ(countOf(out, "is not a connected panel"), 2);
        // The local CPIDs 4 and 1 stay in use, while 11, 150 and -1 must not become connected
        // through a login.
        EXPECT_EQ(map.isCPIDInUse(cpid), cpid >= 1 && cpid <= 9);
        if (map.isCPIDInUse(cpid)) {
            EXPECT_EQ(map.getSurfaceMapID(cpid), before);
        }
    }
    EXPECT_EQ(map.getRemoteConnectionCount(), 0);
}

// Unlike a login, a logout stores the id exactly as given, even one it reports as invalid: 42
// prints the invalid designator text and is still read back as 42.
TEST(CPIDtoSurfaceMap, LogoutStoresTheGivenIdAndNamesIt) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {0, "EIC LOGGED OUT, SURFACE IS UNDEFINED\n"},
        {2, "EIC LOGGED OUT, SURFACE IS DEFAULT\n"},
        {3, "EIC LOGGED OUT, SURFACE IS SUITE 1, SURFACE B\n"},
        {4, "EIC LOGGED OUT, SURFACE IS SUITE 2, SURFACE A\n"},
        {5, "EIC LOGGED OUT, SURFACE IS SUITE 2, SURFACE B\n"},
        {7, "EIC LOGGED OUT, SURFACE IS INVALID SUITE, SURFACE DESIGNATOR\n"},
        {42, "EIC LOGGED OUT, SURFACE IS INVALID SUITE, SURFACE DESIGNATOR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CCPIDtoSurfaceMap map;
        ASSERT_EQ(map.addAccessConnection(kAccessMapSuite2SurfaceA), 10);
        CaptureStdout();
        map.loginUpdate(10, kAccessMapSuite2SurfaceA);
        map.logoutUpdate(10, static_cast<eAccessMapID>(c.id));
        std::string out = GetCapturedStdout();
        // The login printed its own line first, so the comparison starts at the logout text. If
        // that text were absent, find would return npos and substr would throw std::out_of_range.
        EXPECT_EQ(out.substr(out.find("EIC LOGGED OUT")), c.text);
        EXPECT_EQ(static_cast<int>(map.getSurfaceMapID(10)), c.id);
    }
}

TEST(CPIDtoSurfaceMap, UnmappedControlPointsAreNeverSuiteOneSurfaceA) {
    CCPIDtoSurfaceMap map;
    ASSERT_EQ(map.addAccessConnection(kAccessMapNone), 10);  // address in no node
    ASSERT_EQ(map.addAccessConnection(kAccessMapAllSurfaces), 11);
    ASSERT_EQ(map.addAccessConnection(kAccessMapSuite2SurfaceB), 12);
    // The expected suite comes from the class itself, so the test does not depend on the number
    // used for an unmapped suite.
    SuiteIDType unmapped = CCPIDtoSurfaceMap::unmappedSuite();
    CaptureStdout();
    // Covers the different ways to have no suite: connected with id None or All Surfaces, the work
    // buffer entry, a free slot, CPID 0, and numbers beyond either end of the table.
    for (short cpid :
         {short(10), short(11), short(1), short(40), short(0), short(150), short(-7)}) {
        SCOPED_TRACE(cpid);
        EXPECT_EQ(map.getSuiteID(cpid), unmapped);
        EXPECT_NE(map.getSurfaceMapID(cpid), kAccessMapSuite1SurfaceA);
        SuiteIDType suite = static_cast<SuiteIDType>(0);
        // Starts at 1 so that the later check for 0 proves the failing call writes the surface
        // output instead of leaving it untouched.
        CtrlSurfaceIndex surface = static_cast<CtrlSurfaceIndex>(1);
        EXPECT_FALSE(map.getSuiteAndSurface(cpid, suite, surface));
        EXPECT_EQ(suite, unmapped);
        EXPECT_EQ(surfaceNum(surface), 0);
    }
    EXPECT_EQ(map.getSurfaceMapID(40), kAccessMapNone);
    EXPECT_EQ(map.getSurfaceMapID(150), kAccessMapNone);
    GetCapturedStdout();

    // A removed panel is unmapped at once, before its CPID is released.
    EXPECT_TRUE(map.removeAccessConnection(12));
    EXPECT_EQ(map.getSuiteID(12), unmapped);
    CaptureStdout();
    EXPECT_EQ(map.getSurfaceMapID(12), kAccessMapNone);
    GetCapturedStdout();
}

TEST(CPIDtoSurfaceMap, LookupErrorsAreRateLimited) {
    CCPIDtoSurfaceMap map;
    CaptureStdout();
    // Of 600 identical errors, the first, the 300th and the 600th are printed, each prefixed with
    // its running count.
    for (int i = 0; i < 600; ++i)
        map.getSurfaceMapID(150);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out,
              "1. ERROR: CCPIDtoSurfaceMap::getSurfaceMapID() called with invalid CPID = '150'.\n"
              "300. ERROR: CCPIDtoSurfaceMap::getSurfaceMapID() called with invalid CPID = "
              "'150'.\n"
              "600. ERROR: CCPIDtoSurfaceMap::getSurfaceMapID() called with invalid CPID = "
              "'150'.\n");

    // Another CPID starts its own count.
    CaptureStdout();
    map.getSurfaceMapID(44);
    map.getSurfaceMapID(44);
    // 150 starts again at 1 instead of continuing at 601, so its earlier count does not survive
    // errors for a different CPID. The second lookup of 44 is counted but not printed.
    map.getSurfaceMapID(150);
    out = GetCapturedStdout();
    EXPECT_EQ(out,
              "1. ERROR: CCPIDtoSurfaceMap::getSurfaceMapID() called with CPID = '44' that is not "
              "is use.\n"
              "1. ERROR: CCPIDtoSurfaceMap::getSurfaceMapID() called with invalid CPID = '150'.\n");
}

TEST(CPIDtoSurfaceMap, StaticHelpers) {
    EXPECT_EQ(CCPIDtoSurfaceMap::getLocalCPID(static_cast<SuiteIDType>(0),
                                              static_cast<CtrlSurfaceIndex>(0)),
              2);
    EXPECT_EQ(CCPIDtoSurfaceMap::getLocalCPID(static_cast<SuiteIDType>(0),
                                              static_cast<CtrlSurfaceIndex>(1)),
              3);
    EXPECT_EQ(CCPIDtoSurfaceMap::getLocalCPID(static_cast<SuiteIDType>(1),
                                              static_cast<CtrlSurfaceIndex>(0)),
              4);
    EXPECT_EQ(CCPIDtoSurfaceMap::getLocalCPID(static_cast<SuiteIDType>(1),
                                              static_cast<CtrlSurfaceIndex>(1)),
              5);
    // A suite index outside the two suites yields 1, the work buffer entry. Valid pairs follow 2 +
    // 2 * suite + surface, so suite 1, surface 1 gives 5.
    EXPECT_EQ(CCPIDtoSurfaceMap::getLocalCPID(static_cast<SuiteIDType>(3),
                                              static_cast<CtrlSurfaceIndex>(0)),
              1);
    for (int id = -1; id <= 11; ++id) {
        // Ids 1 to 9 are their own local CPIDs. None, All Surfaces and values outside the enum's
        // range give -1.
        short expect = (id >= 1 && id <= 9) ? id : -1;
        EXPECT_EQ(CCPIDtoSurfaceMap::getLocalConnectionCPID(static_cast<eAccessMapID>(id)), expect);
    }
    const char* names[] = {"None",
                           "WorkBufBase",
                           "Suite1 SurfaceA",
                           "Suite1 SurfaceB",
                           "Suite2 SurfaceA",
                           "Suite2 SurfaceB",
                           "Suite1 SurfaceA EIC",
                           "Suite1 SurfaceB EIC",
                           "Suite2 SurfaceA EIC",
                           "Suite2 SurfaceB EIC",
                           "All Surfaces",
                           "??"};
    // whichSuite numbers suites from 1 and uses 0 for no suite, whereas getSuiteID numbers them
    // from 0; the two results must not be mixed.
    int suites[] = {0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 0, 0};
    // Index 0 stands for surface A but is also returned for ids without a surface, so it cannot
    // tell the two apart by itself.
    int surfaces[] = {0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int id = 0; id <= 11; ++id) {
        eAccessMapID a = static_cast<eAccessMapID>(id);
        EXPECT_STREQ(CCPIDtoSurfaceMap::getSurfaceIDStr(a), names[id]);
        EXPECT_EQ(CCPIDtoSurfaceMap::whichSuite(a), suites[id]);
        EXPECT_EQ(surfaceNum(CCPIDtoSurfaceMap::getSurfaceIndex(a)), surfaces[id]);
    }
}

TEST(CPIDtoSurfaceMap, SuiteConnectedAndDump) {
    CCPIDtoSurfaceMap map;
    EXPECT_FALSE(map.isSuiteConnected(kAccessMapSuite2SurfaceA));  // locals do not count
    map.addAccessConnection(kAccessMapSuite2SurfaceBEIC);
    // The match is by suite, not by exact id: a panel on Suite2 SurfaceB EIC answers a query made
    // with Suite2 SurfaceA.
    EXPECT_TRUE(map.isSuiteConnected(kAccessMapSuite2SurfaceA));
    EXPECT_FALSE(map.isSuiteConnected(kAccessMapSuite1SurfaceA));
    CaptureStdout();
    // The dump lists CPID 1 and the remote connection but leaves out the local entries 2 to 9.
    map.dumpConnectionInfo();
    EXPECT_EQ(GetCapturedStdout(),
              "\tDUMPING CONNECTION INFO\n"
              "\tCPID:1\tWorkBufBase[1]\n"
              "\tCPID:10\tSuite2 SurfaceB EIC[9]\n"
              "\n");
}

// Connects and disconnects on several threads: every CPID handed out is
// unique among the live ones, and the count ends where it began.
TEST(CPIDtoSurfaceMap, ConcurrentConnectAndRemove) {
    CCPIDtoSurfaceMap map;
    std::vector<std::thread> threads;
    // Sized before the threads start and given one element per thread, so the counters need no
    // lock and the vector never reallocates under them.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop variable changes while earlier threads are still
        // running.
        threads.emplace_back([&map, &failures, t] {
            for (int i = 0; i < 500; ++i) {
                short cpid = map.addAccessConnection(kAccessMapSuite1SurfaceB);
                // The order matters: the id is read while the CPID is live, then it is removed,
                // then released, and the first failing step skips the rest. Each thread holds at
                // most one slot at a time, so four threads cannot exhaust the 90 slots.
                if (cpid < 10 || map.getSurfaceMapID(cpid) != kAccessMapSuite1SurfaceB ||
                    !map.removeAccessConnection(cpid) || !map.releaseAccessConnection(cpid))
                    ++failures[t];
            }
        });
    }
    // All threads must be joined before the failure counters and the final connection count are
    // read.
    for (std::thread& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
    EXPECT_EQ(map.getRemoteConnectionCount(), 0);
}

}  // namespace cpi_dto_surface_map_test
