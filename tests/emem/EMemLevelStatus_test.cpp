// Definable sublevels leaving a level.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "LevelRig.h"
#include "emem/EMemEnableLevel.h"
#include "emem/SublevelAssign.h"

namespace e_mem_level_status_test {

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite1 = static_cast<SuiteIDType>(0);

// An assignment that leaves the sublevel to define E-MEM.
class DefinableAssign : public CSublevelAssign {
public:
    DefinableAssign() : CSublevelAssign(CDeviceID(0x34000105u), nullptr, nullptr) {
        mAssociationState = kSublevelDefinable;
    }
};

// A definable sublevel put straight into a level's registry, with whatever
// level it answers to.
class DefinableSublevel : public CEMemSublevel {
public:
    explicit DefinableSublevel(CEMemFeatureIF& f) : CEMemSublevel(f) {}
    ~DefinableSublevel() override { setLevel(nullptr); }
    CSublevelAssign* getAssignObject() override { return &mAssign; }
    void place(CEMemLevel& registry, CEMemSublevelLevelIF* answersTo) {
        setSublevelAcquired(true);
        setLevel(answersTo);
        registry.registerSublevel(*this);
    }
    DefinableAssign mAssign;
};

class LevelStatusTest : public ::testing::Test {
protected:
    LevelStatusTest()
        : mLevel(mMaster, L(12), CEMemLevel::levelDeviceID(L(12)), kSuite1, nullptr),
          mOther(mMaster, L(13), CEMemLevel::levelDeviceID(L(13)), kSuite1, nullptr) {}

    FakeLevelMaster mMaster;
    CEMemEnableLevel mLevel;
    CEMemEnableLevel mOther;
    LevelFeature mFeature{kSublevelAux, 1};
    LevelFeature mFeature2{kSublevelAux, 2};
    LevelFeature mFeature3{kSublevelAux, 3};
};

TEST_F(LevelStatusTest, ReleaseLetsDefinableSublevelsGoAndKeepsTheOthers) {
    mFeature.mSublevel.join(mLevel);
    DefinableSublevel a(mFeature2), b(mFeature3);
    a.place(mLevel, &mLevel);
    b.place(mLevel, &mLevel);
    ASSERT_EQ(mLevel.getNumberOfSublevels(), 3u);
    mLevel.releaseDefinedSublevels();
    EXPECT_EQ(mLevel.getNumberOfSublevels(), 1u);
    EXPECT_TRUE(mLevel.holdsSublevel(mFeature.mSublevel));
    EXPECT_FALSE(mLevel.holdsSublevel(a));
    EXPECT_FALSE(mLevel.holdsSublevel(b));
}

TEST_F(LevelStatusTest, ASublevelThatWillNotLeaveIsPassedOverAndTheReleaseEnds) {
    DefinableSublevel stuck(mFeature2), loose(mFeature3);
    // Held by this level's list but answering to another level: its
    // release from this level fails.
    stuck.place(mLevel, &mOther);
    loose.place(mLevel, &mLevel);
    auto done = std::async(std::launch::async, [this] { mLevel.releaseDefinedSublevels(); });
    // A bound, not a timing: a release that loops never finishes.
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the release does not end";
        std::abort();
    }
    EXPECT_TRUE(mLevel.holdsSublevel(stuck));
    EXPECT_FALSE(mLevel.holdsSublevel(loose));
    mLevel.unregisterSublevel(stuck);
}

}  // namespace

}  // namespace e_mem_level_status_test
