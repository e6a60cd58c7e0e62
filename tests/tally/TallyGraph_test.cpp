// The tally graph's walks, the lists' OR and the point names.
#include "tally/TallyGraph.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tally_graph_test {

namespace {

// Each call gives a new graph, so no test starts with another's edges.
std::unique_ptr<CTallyGraph> graph() {
    return std::make_unique<CTallyGraph>();
}

TEST(TallyGraphTest, AFullWalkFollowsReentriesAndEndsOnCycles) {
    auto g = graph();
    // Slot 0's program output carries bus A, which selects slot 1's program
    // output; slot 1's bus A selects slot 0's program output again and its
    // bus B source 30.
    const int out0 = tallypt::meOutput(0, 0);
    const int out1 = tallypt::meOutput(1, 0);
    // The chain is out0, slot 0's bus A, out1, slot 1's bus A, then out0 again. Source 30 hangs
    // off out1's second bus, four steps from the start, so it is found only by a walk that follows
    // both re-entries and still ends when it meets out0 a second time.
    g->connectVertices(out0, tallypt::inputBus(0, kTallyBkgdA));
    g->connectVertices(tallypt::inputBus(0, kTallyBkgdA), out1);
    g->connectVertices(out1, tallypt::inputBus(1, kTallyBkgdA));
    g->connectVertices(tallypt::inputBus(1, kTallyBkgdA), out0);
    g->connectVertices(out1, tallypt::inputBus(1, kTallyBkgdA + 1));
    g->connectVertices(tallypt::inputBus(1, kTallyBkgdA + 1), 30);
    CContributorList list;
    g->visitNeighbors(out0, list, false);
    EXPECT_TRUE(list.has(30));
    EXPECT_TRUE(list.has(out1));
    EXPECT_FALSE(list.has(out0)) << "the start is not flagged, even through the cycle";
    EXPECT_FALSE(list.has(31));
}

TEST(TallyGraphTest, WalksNeverFlagPointZeroAndBusIsolationStopsAtTheSource) {
    auto g = graph();
    const int bus = tallypt::inputBus(2, kTallyBkgdA);
    const int reentry = tallypt::meOutput(3, 0);
    g->connectVertices(tallypt::meOutput(2, 0), bus);
    g->connectVertices(bus, 0);
    CContributorList list;
    g->visitNeighbors(tallypt::meOutput(2, 0), list, false);
    EXPECT_TRUE(list.has(bus));
    EXPECT_FALSE(list.has(0));

    // The bus keeps its edge to point 0 and gains one to slot 3's output. A walk isolated to the
    // bus must skip 0, flag the re-entry and stop there, so 12, one step further, stays clear.
    g->connectVertices(bus, reentry);
    g->connectVertices(reentry, 12);
    // A fresh list, because a walk adds to the list it is given and the first one already has the
    // bus flagged.
    CContributorList iso;
    g->visitNeighbors(bus, iso, true);
    EXPECT_TRUE(iso.has(reentry));
    EXPECT_FALSE(iso.has(12));
    EXPECT_FALSE(iso.has(bus));
}

// A walk's order decides the bus-isolated answer: the lowest neighbour
// other than the start, wherever it lies in the start's row.
TEST(TallyGraphTest, AWalkTakesTheLowestNeighbourWhereverItLies) {
    // The edges from one start, in the order they are set, and the single point an isolated walk
    // must flag.
    struct Case {
        const char* what;
        int from;
        std::vector<int> to;
        int first;
    };
    // The second row sets its edges from high to low, so the answer 63 cannot come from the order
    // of setting; 63 and 64 lie either side of a 64-bit boundary. In the last row both neighbours
    // lie below the start.
    const Case cases[] = {
        {"the row's last point", 700, {774}, 774},
        {"either side of a word's edge", 700, {774, 130, 64, 63}, 63},
        {"the first point after the start's own", 700, {701, 700}, 701},
        {"point 0 is never a neighbour", 400, {0, 128}, 128},
        {"the row's first points", 774, {2, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three rows start from 700, so a shared graph would still hold the edge to 63 and the
        // third row would answer 63 instead of 701.
        auto g = graph();
        for (int to : c.to)
            g->connectVertices(c.from, to);
        CContributorList iso;
        g->visitNeighbors(c.from, iso, true);
        // Comparing whole lists also proves that no second point is flagged.
        CContributorList expected;
        expected[c.first] = 1;
        EXPECT_EQ(iso, expected);
        CContributorList all;
        g->visitNeighbors(c.from, all, false);
        for (int to : c.to)
            EXPECT_EQ(all.has(to), to != 0 && to != c.from) << to;
    }
}

// The graph is rebuilt every field: a clear must leave no edge, however
// many were set, removed or set again since the last one.
TEST(TallyGraphTest, AClearLeavesNoEdgeWhateverTheFieldSet) {
    struct Case {
        const char* what;
        int edges;
        bool removeAndSetAgain;
    };
    const Case cases[] = {{"a few edges", 40, false},
                          {"edges removed and set again", 300, true},
                          {"more edges than the clear lists", 20000, false}};
    auto g = graph();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < c.edges; ++i) {
                // The start runs from 1 to 774 and is never 0, while the target can be 0: i = 0 in
                // round 0 sets 1 to 0. As 774 and 775 share no factor, no pair repeats within a
                // round, even at 20000 edges. The second round shifts each target by one.
                const int from = 1 + (i * 7) % (tallypt::kNumPoints - 1);
                const int to = (i * 13 + round) % tallypt::kNumPoints;
                g->connectVertices(from, to);
                if (c.removeAndSetAgain) {
                    g->removeVertices(from, to);
                    g->connectVertices(from, to);
                }
            }
            g->clearGraph();
            // Every pair is asked for directly, since a walk would not show an edge to point 0 or
            // one it cannot reach.
            int left = 0;
            for (int from = 0; from < tallypt::kNumPoints; ++from)
                for (int to = 0; to < tallypt::kNumPoints; ++to)
                    left += g->hasEdge(from, to) ? 1 : 0;
            EXPECT_EQ(left, 0) << "round " << round;
            CContributorList list;
            g->visitNeighbors(1, list, false);
            EXPECT_EQ(list, CContributorList());
        }
    }
}

TEST(TallyGraphTest, OrKeepsPointZeroAndOnlyAddsFlags) {
    CContributorList a;
    CContributorList b;
    // Point 0 is flagged by hand here, as a walk never flags it. The OR must leave it behind,
    // bring 5 across and keep 7, which b lacks.
    b[0] = 1;
    b[5] = 1;
    a[7] = 1;
    a |= b;
    EXPECT_FALSE(a.has(0));
    EXPECT_TRUE(a.has(5));
    EXPECT_TRUE(a.has(7));
}

TEST(TallyGraphTest, PointNamesFollowTheNumbering) {
    // The numbers sit mostly at the edges of ranges: 405 is the last source name and 406 the first
    // bus name, and 775 is one past the last named point.
    const CTallyPointMap& names = CTallyPointMap::getMap();
    EXPECT_EQ(names.getTallyPointString(0), "None");
    EXPECT_EQ(names.getTallyPointString(30), "30");
    EXPECT_EQ(names.getTallyPointString(301), "Src Bkgd Gen1");
    EXPECT_EQ(names.getTallyPointString(308), "Src Output1");
    EXPECT_EQ(names.getTallyPointString(328), "Src MESlotA1 Pgm A");
    EXPECT_EQ(names.getTallyPointString(352), "Src MESlotB2 Prgm D");
    EXPECT_EQ(names.getTallyPointString(405), "Src MESlot92 Multi");
    EXPECT_EQ(names.getTallyPointString(406), "Bus MESlotA1 Key1 video");
    EXPECT_EQ(names.getTallyPointString(568), "TallyPnt Output1");
    EXPECT_EQ(names.getTallyPointString(668), "StillStore 4");
    EXPECT_EQ(names.getTallyPointString(679), "TallyPnt MESlotA1 LAPD");
    EXPECT_EQ(names.getTallyPointString(774), "TallyPnt MESlot92 Multi");
    EXPECT_EQ(names.getTallyPointString(775), "");
    // These two return C strings, so their text is compared, not their addresses. A type outside
    // the output buses gets a readable text.
    EXPECT_STREQ(getTallyInputBusTypesString(17), "BkgdU2");
    EXPECT_STREQ(getTallyOutputBusTypesString(6), "Not legal Output Bus");
}

}  // namespace

}  // namespace tally_graph_test
