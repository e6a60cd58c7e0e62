// The M/E re-entry table: which source changes it refuses over the whole
// graph of nine M/Es, the counts it keeps, the time zones it gives, and the
// every-field repair of a table that drifted from the crosspoints.
#include "features/me/MEReentryTable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace me_reentry_table_test {

namespace {

using T = CMEReentryTable;

ePhysicalMEId me(int i) {
    return static_cast<ePhysicalMEId>(i);
}

// The first output of an M/E as an engineering source.
unsigned short out(int m) {
    return static_cast<unsigned short>(T::kFirstOutput + T::kOutputsPerME * m);
}

// Plain crosspoints per slot, as the acquired M/Es would show them.
class FakeXpts : public T::CXptSourceIF {
public:
    FakeXpts() {
        for (auto& slot : mXpts)
            for (unsigned short& x : slot)
                x = 304;
    }
    bool getCrosspoints(ePhysicalMEId slot, unsigned short (&xpts)[T::kNumXpts]) override {
        if (!mMapped[slot])
            return false;
        for (int i = 0; i < T::kNumXpts; ++i)
            xpts[i] = mXpts[slot][i];
        return true;
    }
    unsigned short mXpts[T::kNumMEs][T::kNumXpts];
    bool mMapped[T::kNumMEs] = {true, true, true, true, true, true, true, true, true};
};

// A chain of feeds, each M/E of the list feeding the next.
void chain(T& table, const std::vector<int>& mes) {
    for (size_t i = 0; i + 1 < mes.size(); ++i)
        table.incrementReentries(me(mes[i]), me(mes[i + 1]));
}

}  // namespace

TEST(MEReentryTable, OutputsMapToTheirME) {
    EXPECT_EQ(T::METypeOf(327), -1);
    EXPECT_EQ(T::METypeOf(328), 0);
    EXPECT_EQ(T::METypeOf(334), 0);
    EXPECT_EQ(T::METypeOf(335), 1);
    EXPECT_EQ(T::METypeOf(390), 8);
    EXPECT_EQ(T::METypeOf(391), -1);
    EXPECT_EQ(T::METypeOf(0xFFFF), -1);
}

TEST(MEReentryTable, SelfAndTwoMELoopsAreRefused) {
    T table;
    EXPECT_FALSE(table.isChangeOK(me(0), 304, 330)) << "ME-A1 selecting its own output";
    EXPECT_FALSE(table.isChangeOK(kMESlotNone, 304, 305));
    table.incrementReentries(me(2), me(0));  // ME-B1 feeds ME-A1
    EXPECT_TRUE(table.isChangeOK(me(0), 304, out(2)));
    EXPECT_EQ(table.numFeeds(me(2), me(0)), 2);
    EXPECT_FALSE(table.isChangeOK(me(2), 304, out(0))) << "ME-B1 taking ME-A1 back";
    EXPECT_EQ(table.numFeeds(me(0), me(2)), 0) << "a refusal leaves the table alone";
}

TEST(MEReentryTable, LoopsOfAnyLengthAreRefused) {
    // me -> ... -> new, then new would feed me. Five, six and eight hops:
    // the whole graph is searched.
    const std::vector<std::vector<int>> chains = {
        {0, 1, 2, 3, 4, 5},
        {0, 1, 2, 3, 4, 5, 6},
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
        {0, 8, 1},
    };
    for (const auto& c : chains) {
        T table;
        chain(table, c);
        EXPECT_FALSE(table.isChangeOK(me(c.front()), 304, out(c.back())))
            << "chain of " << c.size() - 1 << " hops";
        // The other way round closes nothing.
        EXPECT_TRUE(table.isChangeOK(me(c.back()), 304, out(c.front())));
    }
}

TEST(MEReentryTable, CountsFollowAllowedChanges) {
    T table;
    // From an output of ME-A2 to a plain source: one fewer feed.
    table.incrementReentries(me(1), me(3));
    table.incrementReentries(me(1), me(3));
    EXPECT_TRUE(table.isChangeOK(me(3), out(1), 12));
    EXPECT_EQ(table.numFeeds(me(1), me(3)), 1);
    // Between two outputs of one M/E, or two plain sources: nothing moves.
    EXPECT_TRUE(table.isChangeOK(me(3), out(1), out(1) + 3));
    EXPECT_TRUE(table.isChangeOK(me(3), 12, 13));
    EXPECT_EQ(table.numFeeds(me(1), me(3)), 1);
    // From one M/E's output to another's: the feed moves.
    EXPECT_TRUE(table.isChangeOK(me(3), out(1), out(5)));
    EXPECT_EQ(table.numFeeds(me(1), me(3)), 0);
    EXPECT_EQ(table.numFeeds(me(5), me(3)), 1);
    EXPECT_EQ(table.numMEwithReentries(), 1);
    // Ids outside 0-8 change nothing.
    table.incrementReentries(me(9), me(0));
    table.decrementReentries(me(0), kMESlotNone);
    EXPECT_FALSE(table.isFirstMEfeedingSecondME(me(9), me(0)));
    EXPECT_EQ(table.numMEwithReentries(), 1);
}

TEST(MEReentryTable, ALoopIsFoundWhicheverWayItsFeedsCameAndWent) {
    // ME-A1 -> ME-B1 -> ME-A2 made and unmade by each store of a count;
    // then ME-A2 taking ME-A1 would close the loop only while it stands.
    struct Case {
        const char* how;
        void (*make)(T&, FakeXpts&);
        void (*unmake)(T&, FakeXpts&);
    };
    const Case cases[] = {
        {"counted",
         [](T& t, FakeXpts&) { chain(t, {0, 2, 1}); },
         [](T& t, FakeXpts&) { t.decrementReentries(me(2), me(1)); }},
        {"allowed changes",
         [](T& t, FakeXpts&) {
             t.isChangeOK(me(2), 304, out(0));
             t.isChangeOK(me(1), 304, out(2));
         },
         [](T& t, FakeXpts&) { t.isChangeOK(me(1), out(2), 12); }},
        {"moved to another M/E",
         [](T& t, FakeXpts&) {
             t.isChangeOK(me(2), 304, out(0));
             t.isChangeOK(me(1), 304, out(2));
         },
         [](T& t, FakeXpts&) { t.isChangeOK(me(1), out(2), out(5)); }},
        {"set from crosspoints",
         [](T& t, FakeXpts& x) {
             x.mXpts[2][7] = out(0);
             x.mXpts[1][30] = out(2);
             t.setFromCrosspoints(me(2), x.mXpts[2]);
             t.setFromCrosspoints(me(1), x.mXpts[1]);
         },
         [](T& t, FakeXpts& x) {
             x.mXpts[1][30] = 304;
             t.setFromCrosspoints(me(1), x.mXpts[1]);
         }},
        {"repaired",
         [](T& t, FakeXpts& x) {
             x.mXpts[2][7] = out(0);
             x.mXpts[1][30] = out(2);
             t.isTableInSynch(x, true, false);
         },
         [](T& t, FakeXpts& x) {
             x.mXpts[2][7] = 304;
             t.isTableInSynch(x, true, false);
         }},
    };
    for (const Case& c : cases) {
        T table;
        FakeXpts xpts;
        c.make(table, xpts);
        EXPECT_FALSE(table.isChangeOK(me(0), 304, out(1))) << c.how;
        c.unmake(table, xpts);
        EXPECT_TRUE(table.isChangeOK(me(0), 304, out(1))) << c.how;
    }
}

TEST(MEReentryTable, TimeZonesFollowTheFirstChain) {
    struct Case {
        std::vector<int> chain;
        unsigned short zone;  // of the chain's first M/E
    };
    const Case cases[] = {
        {{0}, 4},          {{0, 2}, 3},          {{0, 2, 5}, 2},
        {{0, 2, 5, 7}, 1}, {{0, 1, 2, 3, 4}, 0}, {{0, 1, 2, 3, 4, 5, 6}, 0},
    };
    for (const Case& c : cases) {
        T table;
        chain(table, c.chain);
        EXPECT_EQ(table.relativeTimeZoneForME(me(c.chain[0])), c.zone) << c.chain.size();
        EXPECT_EQ(table.relativeTimeZoneForME(me(c.chain.back())), 4);
    }
}

TEST(MEReentryTable, ADriftedTableIsRepairedByTheCheck) {
    T table;
    FakeXpts xpts;
    xpts.mXpts[0][3] = out(2);  // ME-A1's B back takes ME-B1
    xpts.mXpts[0][20] = out(2) + 1;
    xpts.mXpts[4][0] = out(4);  // ME-CT's own output, counted as it stands
    EXPECT_FALSE(table.isTableInSynch(xpts, true, false));
    EXPECT_EQ(table.numFeeds(me(2), me(0)), 2);
    EXPECT_EQ(table.numFeeds(me(4), me(4)), 1);
    EXPECT_TRUE(table.isTableInSynch(xpts, true, false));

    // Behind the crosspoints' back, and a column of a slot with no M/E.
    table.incrementReentries(me(7), me(1));
    table.incrementReentries(me(7), me(8));
    xpts.mMapped[8] = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(table.isTableInSynch(xpts, false, true));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("ME-D1 feeds ME-A2 0 times but Pelagor thinks 1 times."),
              std::string::npos)
        << printed;
    EXPECT_EQ(table.numFeeds(me(7), me(1)), 1) << "no repair asked";
    EXPECT_FALSE(table.isTableInSynch(xpts, true, false));
    EXPECT_TRUE(table.isTableInSynch(xpts, true, false));
    EXPECT_EQ(table.numFeeds(me(7), me(1)), 0);
    EXPECT_EQ(table.numFeeds(me(7), me(8)), 1) << "an unmapped slot's column stays";
}

TEST(MEReentryTable, DisplayShowsFeedingMEs) {
    T table;
    table.incrementReentries(me(2), me(0));
    table.incrementReentries(me(2), me(0));
    const std::string text = table.debugDisplayMEReentry();
    EXPECT_EQ(text,
              "from\\to MEA1 MEA2 MEB1 MEB2 ME91 MEC1 MEC2 MED1 MED2 \n"
              "  MEB1   2    0    0    0    0    0    0    0    0\n");
}

TEST(MEReentryTable, ConcurrentChangesAndRepairsStayConsistent) {
    // Two panel threads change sources while the field task repairs: the
    // table's own lock keeps every count whole (the sanitizer build is
    // quiet), and the last repair matches the crosspoints again.
    T table;
    FakeXpts xpts;
    std::thread a([&] {
        for (int i = 0; i < 2000; ++i) {
            table.isChangeOK(me(0), 304, out(1));
            table.isChangeOK(me(0), out(1), 304);
        }
    });
    std::thread b([&] {
        for (int i = 0; i < 2000; ++i) {
            table.isChangeOK(me(3), 304, out(5));
            table.isChangeOK(me(3), out(5), 304);
        }
    });
    for (int i = 0; i < 200; ++i)
        table.isTableInSynch(xpts, true, false);
    a.join();
    b.join();
    table.isTableInSynch(xpts, true, false);
    EXPECT_TRUE(table.isTableInSynch(xpts, true, false));
    EXPECT_EQ(table.numMEwithReentries(), 0);
}

}  // namespace me_reentry_table_test
