/*
 * Tests the map that keeps portals by ID: walks, look-ups, locking with labels and time limits,
 * and the registries of the two suites. A walk carries its position in the caller's cursor and
 * holds no lock between steps, so the map may change meanwhile and the IDs still have to ascend.
 * Each lock names its holder by a label, which a caller that times out receives in place of its
 * own. A portal has to be in its suite's registry before another map can add it by ID and suite.
 */
#include "emem/EMemPortalMap.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace e_mem_portal_map_test {

namespace {

eEMemPortals P(int p) {
    return static_cast<eEMemPortals>(p);
}
SuiteIDType S(int s) {
    return static_cast<SuiteIDType>(s);
}

class FakePortal : public CEMemMappedPortalIF {
public:
    explicit FakePortal(int id) : mID(id) {}
    eEMemPortals getPortalID() const override { return P(mID); }
    // A verbose call adds 2 and a plain one 1, so a total of 2 after one display shows that the
    // verbose flag was passed on.
    void displayPortals(CMenuCallbacks*, bool verbose) override { mShown += verbose ? 2 : 1; }
    int mID;
    int mShown = 0;
};

std::vector<int> walk(CEMemPortalMap& map) {
    std::vector<int> seen;
    eEMemPortals cursor = P(0);
    // Has to be a variable, because a lock that times out writes the holder's label into it.
    std::string label = "test";
    for (CEMemMappedPortalIF* p = map.getInitialPortal(cursor, label); p;
         p = map.getNextPortal(cursor))
        seen.push_back(static_cast<int>(p->getPortalID()));
    return seen;
}

}  // namespace

TEST(EMemPortalMapTest, WalksVisitPortalsInAscendingIDAndEndWithNull) {
    CEMemPortalMap map("PortalMapWalk");
    eEMemPortals cursor = P(5);
    std::string label = "empty";
    EXPECT_EQ(map.getInitialPortal(cursor, label), nullptr);
    // The start of a walk puts the cursor on the first ID even when the map is empty, whatever it
    // held before, here 5.
    EXPECT_EQ(cursor, P(1));

    FakePortal p7(7), p2(2), other2(2);
    EXPECT_TRUE(map.add(&p7));
    EXPECT_TRUE(map.add(&p2));
    // An ID is taken by the first portal that brings it: other2 is refused and p2 stays, as the
    // look-up and the display below confirm.
    EXPECT_FALSE(map.add(&other2));
    EXPECT_FALSE(map.add(nullptr));
    EXPECT_EQ(walk(map), (std::vector<int>{2, 7}));
    EXPECT_EQ(map.find(P(2)), &p2);
    EXPECT_EQ(map.find(P(0)), nullptr);
    EXPECT_EQ(map.find(P(8)), nullptr);

    bool acquired = false;
    EXPECT_EQ(map.getInitialPortal(cursor, label, acquired, 0), &p2);
    EXPECT_TRUE(acquired);
    EXPECT_EQ(map.getNextPortal(cursor, acquired, 0), &p7);
    EXPECT_EQ(map.getNextPortal(cursor, acquired, 0), nullptr);

    // The NoLock steps leave the locking to their caller, so the map is held across both of them.
    ASSERT_TRUE(map.lockMap(-1));
    EXPECT_EQ(map.getInitialPortalNoLock(cursor), &p2);
    EXPECT_EQ(map.getNextPortalNoLock(cursor), &p7);
    map.unlockMap();

    map.displaySubPortals(nullptr, true);
    EXPECT_EQ(p2.mShown, 2);
    EXPECT_EQ(p7.mShown, 2);
    EXPECT_EQ(other2.mShown, 0);

    EXPECT_TRUE(map.remove(P(2)));
    EXPECT_FALSE(map.remove(P(2)));
    EXPECT_EQ(walk(map), (std::vector<int>{7}));
}

// The search from a cursor gives what a look-up of each ID from the cursor
// up gives: the portal, where the cursor stays and the holder's label.
TEST(EMemPortalMapTest, TheSearchFromACursorIsTheLookUpOfEachIDInTurn) {
    // IDs 0 and 8 lie outside the portal range. The map accepts them, so {0, 8} is not empty, yet
    // a search must find nothing in it.
    const std::vector<std::vector<int>> maps = {
        {}, {1}, {7}, {2, 7}, {1, 2, 3, 4, 5, 6, 7}, {0, 8}, {0, 3, 8}, {4, 8}};
    for (const auto& ids : maps) {
        CEMemPortalMap map("PortalMapSearch");
        // All portals exist before the first address is handed to the map; a vector that grew
        // afterwards would leave the map with dangling pointers.
        std::vector<FakePortal> portals(ids.begin(), ids.end());
        for (FakePortal& p : portals)
            ASSERT_TRUE(map.add(&p));
        // The reference the search is compared with. In the map {2, 7} from 3, the look-ups of 3
        // to 6 fail and 7 is found, with the cursor left on 7. From 0 or below the loop never
        // starts, so the cursor does not move. An empty map returns before any look-up and so
        // leaves the holder's label alone.
        auto stepped = [&](eEMemPortals& c) -> CEMemMappedPortalIF* {
            if (map.isMapEmpty())
                return nullptr;
            while (static_cast<int>(c) >= CEMemPortalMap::kFirstPortal &&
                   static_cast<int>(c) <= CEMemPortalMap::kLastPortal) {
                if (CEMemMappedPortalIF* p = map.find(c))
                    return p;
                c = increment(c);
            }
            return nullptr;
        };
        for (int from = -1; from <= 9; ++from) {
            SCOPED_TRACE(testing::Message() << ids.size() << " portals, from " << from);
            // The look-ups in stepped lock again on this same thread and may relabel the holder.
            // Both ways therefore start from a fresh lock labelled "start", and the label is read
            // before the unlock.
            ASSERT_TRUE(map.lockMap("start", -1));
            eEMemPortals want = P(from);
            CEMemMappedPortalIF* const expected = stepped(want);
            const std::string wantLabel = map.getHolderLabel();
            map.unlockMap();
            ASSERT_TRUE(map.lockMap("start", -1));
            eEMemPortals got = P(from);
            EXPECT_EQ(map.searchValidPortal(got), expected);
            EXPECT_EQ(got, want);
            EXPECT_EQ(map.getHolderLabel(), wantLabel);
            map.unlockMap();
        }
    }
    // A label from a string, then the same fixed label as before it: the
    // holder's label is the fixed one again.
    CEMemPortalMap map("PortalMapLabels");
    FakePortal p3(3);
    map.add(&p3);
    eEMemPortals cursor = P(1);
    ASSERT_TRUE(map.lockMap("start", -1));
    EXPECT_EQ(map.searchValidPortal(cursor), &p3);
    map.unlockMap();
    std::string text = "find";
    // Now "kind", a text of the same length that differs from the fixed label in one letter, so a
    // stale label would be noticed.
    text[0] = 'k';
    ASSERT_TRUE(map.lockMap(text, -1));
    EXPECT_EQ(map.getHolderLabel(), "kind");
    cursor = P(1);
    EXPECT_EQ(map.searchValidPortal(cursor), &p3);
    EXPECT_EQ(map.getHolderLabel(), "find");
    map.unlockMap();
    EXPECT_EQ(walk(map), (std::vector<int>{3}));
    // The label outlives the unlock: it is the one set by the walk's last search, not the "test"
    // the walk passed in.
    EXPECT_EQ(map.getHolderLabel(), "find");
}

TEST(EMemPortalMapTest, FindOutsideThePortalRangeDoesNotWaitForTheMap) {
    CEMemPortalMap map("PortalMapBusy");
    FakePortal p3(3);
    map.add(&p3);
    // held tells this thread that the map is locked; done tells the holder to let go.
    std::promise<void> held, done;
    std::thread holder([&] {
        std::string label = "holder";
        map.lockMap(label, -1);
        held.set_value();
        done.get_future().wait();
        map.unlockMap();
    });
    // Without this wait the checks below could run before the holder has the lock.
    held.get_future().wait();
    // If these look-ups waited for the map the test would hang, since done is set further down by
    // this very thread.
    EXPECT_EQ(map.find(P(0)), nullptr);
    EXPECT_EQ(map.find(P(8)), nullptr);

    testing::internal::CaptureStdout();
    std::string label = "walker";
    EXPECT_FALSE(map.lockMap(label, 0));
    // The failed lock has replaced "walker" with the holder's label, which is why the next call
    // gets a fresh label2.
    EXPECT_EQ(label, "holder");
    eEMemPortals cursor = P(0);
    bool acquired = true;
    std::string label2 = "walker";
    EXPECT_EQ(map.getInitialPortal(cursor, label2, acquired, 0), nullptr);
    EXPECT_FALSE(acquired);
    EXPECT_EQ(map.getNextPortal(cursor, acquired, 0), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    // The expected messages name the holder in both places; "walker" does not appear in them.
    EXPECT_NE(out.find("Timeout  CEMemPortalMap::lockMap for holder from holder\n"),
              std::string::npos);
    EXPECT_NE(out.find("Timeout CEMemEngine::getNextPortal() for holder from holder\n"),
              std::string::npos);
    EXPECT_NE(out.find("Timeout CEMemEngine::getNextPortal() holder\n"), std::string::npos);
    // Has to come before the join, as the holder thread ends only after done is set.
    done.set_value();
    holder.join();
    EXPECT_EQ(map.find(P(3)), &p3);
}

// The process's registries set aside: this test makes its own, and they go
// with it.
class EMemPortalRegistries : public testing::Test {
protected:
    // Swapping with two null pointers hides the process's registries, so the test starts with
    // none. The second swap, in the destructor, puts them back and leaves the test's own to be
    // destroyed with the members.
    EMemPortalRegistries() { CPortalRegistry::swapSwitcherRegistries(mSuite1, mSuite2); }
    ~EMemPortalRegistries() override { CPortalRegistry::swapSwitcherRegistries(mSuite1, mSuite2); }

private:
    std::unique_ptr<CPortalRegistry> mSuite1;
    std::unique_ptr<CPortalRegistry> mSuite2;
};

TEST_F(EMemPortalRegistries, ExistForTheTwoSuitesOnly) {
    FakePortal p1(1), p4(4), dup(1);
    // The registries live as long as the process: a portal of this test
    // left in them would be found by a later test after it is gone.
    struct Unregister {
        FakePortal* portals[2];
        // Declared after the portals, so it runs before they are destroyed, and also before the
        // fixture swaps the registries back. The comparison with p removes a portal only where it
        // is the one registered: p1 is in suite 0, so nothing is removed for it in suite 1.
        ~Unregister() {
            for (int suite : {0, 1})
                if (CPortalRegistry* r = CPortalRegistry::getSwitcherRegistry(S(suite)))
                    for (FakePortal* p : portals)
                        if (r->find(p->getPortalID()) == p)
                            r->remove(p->getPortalID());
        }
    } unregister{{&p1, &p4}};
    EXPECT_EQ(CPortalRegistry::getSwitcherRegistry(S(0)), nullptr);
    EXPECT_FALSE(CPortalRegistry::registerPortal(&p1, S(0)));
    // One call makes the registries of both suites and returns the one of S(1); a second call
    // returns the same one.
    CPortalRegistry* second = CPortalRegistry::createSwitcherRegistry();
    EXPECT_EQ(second, CPortalRegistry::getSwitcherRegistry(S(1)));
    EXPECT_EQ(CPortalRegistry::createSwitcherRegistry(), second);
    EXPECT_EQ(CPortalRegistry::getSwitcherRegistry(S(3)), nullptr);
    EXPECT_EQ(CPortalRegistry::getSwitcherRegistry(S(2)), nullptr);

    EXPECT_TRUE(CPortalRegistry::registerPortal(&p1, S(0)));
    EXPECT_FALSE(CPortalRegistry::registerPortal(&dup, S(0)));
    EXPECT_TRUE(CPortalRegistry::registerPortal(&p4, S(1)));
    EXPECT_FALSE(CPortalRegistry::registerPortal(&p4, S(3)));
    EXPECT_EQ(CPortalRegistry::getSwitcherRegistry(S(0))->find(P(1)), &p1);

    CEMemPortalMap engine("EngineSubPortals");
    // Here the portal is looked up in the suite's registry: ID 4 is refused for S(0) because p4 is
    // registered for S(1) only. The walk then finds portals of both suites in one map.
    EXPECT_TRUE(engine.add(P(1), S(0)));
    EXPECT_FALSE(engine.add(P(4), S(0)));
    EXPECT_TRUE(engine.add(P(4), S(1)));
    EXPECT_FALSE(engine.add(P(1), S(3)));
    EXPECT_EQ(walk(engine), (std::vector<int>{1, 4}));
}

// Portals come and go between the steps of a walk on another thread.
TEST(EMemPortalMapTest, WalksStaySoundWhilePortalsAreAddedAndRemoved) {
    CEMemPortalMap map("PortalMapChurn");
    std::vector<FakePortal> portals;
    for (int id = 1; id <= 7; ++id)
        portals.emplace_back(id);
    // Index 6 holds ID 7, which the changer never touches, so each walk has a portal to find and
    // must end with 7. Its address is taken only now that the vector has stopped growing.
    map.add(&portals[6]);
    std::thread changer([&] {
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 6; ++i)
                map.add(&portals[i]);
            for (int i = 0; i < 6; ++i)
                map.remove(P(i + 1));
        }
    });
    for (int round = 0; round < 2000; ++round) {
        std::vector<int> seen = walk(map);
        ASSERT_FALSE(seen.empty());
        ASSERT_EQ(seen.back(), 7);
        // Gaps are allowed, since IDs 1 to 6 come and go: 2, 5, 7 passes, while a repeat or a step
        // back fails.
        for (size_t i = 1; i < seen.size(); ++i)
            ASSERT_LT(seen[i - 1], seen[i]);
    }
    // Each round removes what it added, so once the changer has finished only 7 is left.
    changer.join();
    EXPECT_EQ(walk(map), (std::vector<int>{7}));
}

}  // namespace e_mem_portal_map_test
