/*
 * Checks the registry of a level's sublevels: registration, removal, and the two walks over what
 * is registered. Stub members record the duration call that registration makes on them, and a stub
 * list records what the registry publishes to panels. The tests then compare walk order, list
 * content and return values. The walk tests release members from inside the callbacks, so they
 * also cover changing the registry while it is being iterated.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "emem/EMemLevelSublevels.h"

namespace e_mem_level_sublevels_test {

namespace {

// State and visibility are fixed at construction, and the suite passed to getAssocState is
// ignored, so one member answers alike for every suite.
class FakeMember : public CEMemLevelMemberIF {
public:
    FakeMember(int type, unsigned short id, eSublevelAssociationState state = kSublevelAssigned,
               bool visible = true)
        : mType(static_cast<eEMemSublevelType>(type)), mId(id), mState(state),
          mVisible(visible) {}
    eEMemSublevelType getSublevelType() override { return mType; }
    unsigned short getSublevelID() override { return mId; }
    eSublevelAssociationState getAssocState(SuiteIDType) override { return mState; }
    bool isVisible() override { return mVisible; }
    void updateForcedDuration(float scaler) override { mScaler = scaler; }
    void setNaturalDuration() override { mScaler = 1.0f; }

    eEMemSublevelType mType;
    unsigned short mId;
    eSublevelAssociationState mState;
    bool mVisible;
    // Negative until a duration call arrives, so an untouched member differs from one set to its
    // natural 1.0.
    float mScaler = -1.0f;
};

class FakeList : public CEMemSublevelListIF {
public:
    void addSublevelToList(eEMemSublevelType type, unsigned short id) override {
        mItems.emplace_back(static_cast<int>(type), id);
    }
    // Erases every equal pair and does nothing when there is none, so a stray removal does not
    // fail here.
    void removeSublevelFromList(eEMemSublevelType type, unsigned short id) override {
        std::erase(mItems, std::make_pair(static_cast<int>(type), id));
    }
    std::vector<std::pair<int, unsigned short>> mItems;
};

// Collects addresses in walk order, letting a test check identity and order in one comparison.
std::vector<CEMemLevelMemberIF*> members(CEMemLevelSublevels& r) {
    std::vector<CEMemLevelMemberIF*> out;
    r.forEach([&](CEMemLevelMemberIF& s) { out.push_back(&s); });
    return out;
}

const SuiteIDType kSuite = static_cast<SuiteIDType>(1);

}  // namespace

TEST(EMemLevelSublevelsTest, RegistersOnceInOrderAndFeedsTheList) {
    FakeList list;
    CEMemLevelSublevels reg(kSuite, static_cast<eEMemLevels>(12), &list);
    // Suite 1 followed by level 12 gives the suffix 112.
    EXPECT_EQ(reg.getMutexName(), "SublevelsMutex112");
    FakeMember a(1, 0), b(2, 3, kSublevelDefinable), c(3, 1, kSublevelAssigned, false);
    EXPECT_TRUE(reg.registerSublevel(a, false, 2.0f));
    // The flag selects the forced duration: b ends at scaler 2.0, while a, registered with false,
    // gets its natural 1.0 despite the same third argument.
    EXPECT_TRUE(reg.registerSublevel(b, true, 2.0f));
    EXPECT_TRUE(reg.registerSublevel(c, false, 2.0f));
    testing::internal::CaptureStdout();
    // A refused duplicate must leave the first registration alone: a keeps its place, and its
    // scaler stays 1.0 instead of becoming 3.0.
    EXPECT_FALSE(reg.registerSublevel(a, true, 3.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "registerSublevel: duplicate entry.\n");
    EXPECT_EQ(members(reg), (std::vector<CEMemLevelMemberIF*>{&a, &b, &c}));
    // Only assigned, visible sublevels are listed for panels.
    EXPECT_EQ(list.mItems, (std::vector<std::pair<int, unsigned short>>{{1, 0}}));
    EXPECT_FLOAT_EQ(a.mScaler, 1.0f);
    EXPECT_FLOAT_EQ(b.mScaler, 2.0f);

    EXPECT_TRUE(reg.unregisterSublevel(a));
    EXPECT_FALSE(reg.unregisterSublevel(a));
    EXPECT_EQ(members(reg), (std::vector<CEMemLevelMemberIF*>{&b, &c}));
    EXPECT_TRUE(list.mItems.empty());
    EXPECT_FALSE(reg.contains(a));
    EXPECT_TRUE(reg.contains(b));
}

// Releasing sublevels during a walk takes the mutex again on the same thread.
TEST(EMemLevelSublevelsTest, AWalkMayUnregisterWhatItVisits) {
    CEMemLevelSublevels reg(kSuite, static_cast<eEMemLevels>(0));
    FakeMember a(1, 0), b(1, 1), c(1, 2);
    for (FakeMember* m : {&a, &b, &c})
        reg.registerSublevel(*m, false, 1.0f);
    int visited = 0;
    reg.forEach([&](CEMemLevelMemberIF& s) {
        ++visited;
        reg.unregisterSublevel(s);
    });
    // Three visits show that removing the current member makes the walk neither skip its successor
    // nor stop early.
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(reg.size(), 0u);
}

// The field's walk hands each sublevel to its two look-aheads before its
// visit (lines first), visits each once in order, and may release the one
// it is on, for every length about the look-ahead's distance.
TEST(EMemLevelSublevelsTest, AWalkThatLooksAheadVisitsEachOnceInOrderAfterItsLookAheads) {
    // Length 0 must still return true; 1 and 2 leave look-aheads with nothing to reach.
    for (int n = 0; n <= 5; ++n) {
        CEMemLevelSublevels reg(kSuite, static_cast<eEMemLevels>(0));
        std::vector<FakeMember> fakes;
        fakes.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            fakes.emplace_back(1, static_cast<unsigned short>(i));
        // Registration waits until the vector is full, because the registry hands back these very
        // objects and growth would move them.
        for (FakeMember& m : fakes)
            reg.registerSublevel(m, false, 1.0f);
        std::vector<std::string> events;
        const auto id = [](CEMemLevelMemberIF& s) { return std::to_string(s.getSublevelID()); };
        EXPECT_TRUE(reg.tryForEachAhead(
            [&](CEMemLevelMemberIF& s) {
                events.push_back("visit " + id(s));
                reg.unregisterSublevel(s);
            },
            [&](CEMemLevelMemberIF& s) { events.push_back("lines " + id(s)); },
            [&](CEMemLevelMemberIF& s) { events.push_back("targets " + id(s)); }));
        std::vector<std::string> expected;
        for (int i = 0; i < n; ++i) {
            // Before the first visit no earlier step has looked ahead to the leading members, so
            // they are primed here.
            if (i == 0) {
                for (int j : {0, 1})
                    if (j < n)
                        expected.push_back("lines " + std::to_string(j));
                expected.push_back("targets 0");
            }
            // Lines run two members ahead and targets one, each bounded by n so the tail gets
            // visits only.
            if (i + 2 < n)
                expected.push_back("lines " + std::to_string(i + 2));
            if (i + 1 < n)
                expected.push_back("targets " + std::to_string(i + 1));
            expected.push_back("visit " + std::to_string(i));
        }
        EXPECT_EQ(events, expected) << n << " sublevels";
        EXPECT_EQ(reg.size(), 0u);
    }
}

}  // namespace e_mem_level_sublevels_test
