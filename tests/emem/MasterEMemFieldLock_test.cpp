// The field pass over the levels' sublevels never waits for a level's
// sublevels mutex: a level whose sublevels another thread holds misses the
// field, is counted and reported once, and its sublevels take the field's
// command in the first field after the holder lets go.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "api/cpi/ObjMap.h"
#include "config/EMemSublevelToLevelMap.h"
#include "emem/MasterEMem.h"
#include "runtime/SynchronizationObject.h"
#include "LevelRig.h"

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);
// A bound on waiting for another thread, never a timing under test.
constexpr long kBoundMs = 20000;
constexpr auto kBound = std::chrono::milliseconds(kBoundMs);

// Another thread's hold of a named mutex, until release().
class NamedHolder {
public:
    explicit NamedHolder(const std::string& name) {
        mThread = std::thread([this, name] {
            CSyncMutex m(false, name.c_str());
            mGot = m.lock(kBoundMs);
            mHeld.setEvent();
            mRelease.lock(kBoundMs);
            if (mGot)
                m.unlock();
        });
    }
    ~NamedHolder() { release(); }
    bool waitHeld() { return mHeld.lock(kBoundMs) && mGot; }
    void release() {
        mRelease.setEvent();
        if (mThread.joinable())
            mThread.join();
    }

private:
    CSyncEvent mHeld{false, true, nullptr};
    CSyncEvent mRelease{false, true, nullptr};
    bool mGot = false;
    std::thread mThread;
};

class MasterFieldLockTest : public ::testing::Test {
protected:
    MasterFieldLockTest()
        : mPrefs(CDeviceID(static_cast<eSuitePref>(0)), nullptr, nullptr, kSuite0),
          mMaster(CFrFeatureMasterEMem::masterDeviceID(), kSuite0, &mMap, nullptr) {
        mMaster.setLevelPreferences(&mPrefs);
        mMaster.startFieldOperation();
        mMaster.diskLoadParam() = 0;
    }
    ~MasterFieldLockTest() override { mMaster.stopFieldOperation(); }

    CEMemLevel& level(int l) {
        CEMemLevel* p = mMaster.getLevelObject(L(l));
        EXPECT_NE(p, nullptr) << l;
        return *p;
    }
    void useLevel(int l, LevelFeature& f) {
        f.mSublevel.join(level(l));
        level(l).getParams().mEMemDiskLoad = 0;
        mMaster.getLevelEnableParam(L(l))->update(true);
    }
    // A clear of the work buffer handed to the level and made ready.
    void giveClear(int l) {
        const unsigned long id = mMaster.getStartID();
        level(l).groupClearWB(kClearWBSrcMem, id);
        mMaster.submitStartIDReady(id);
    }
    // One field on another thread; false when it did not return in time.
    bool fieldReturns() {
        auto field = std::async(std::launch::async, [this] { mMaster.doEMemOperation(); });
        return field.wait_for(kBound) == std::future_status::ready;
    }

    ObjMap mMap;
    CEMemSublevelToLevelMap mPrefs;
    CFrFeatureMasterEMem mMaster;
};

TEST_F(MasterFieldLockTest, BusySublevelsAreSkippedCountedAndGetTheCommandLater) {
    LevelFeature held{kSublevelAux, 1};
    LevelFeature free{kSublevelAux, 2};
    useLevel(6, held);
    useLevel(7, free);
    giveClear(6);
    giveClear(7);

    NamedHolder holder(level(6).getSublevelsMutexName());
    ASSERT_TRUE(holder.waitHeld());
    testing::internal::CaptureStdout();
    const bool first = fieldReturns();
    const bool second = fieldReturns();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first && second) << "the field task waited for a level's sublevels";

    EXPECT_EQ(mMaster.getBusySublevelPasses(), 2u);
    EXPECT_TRUE(held.mClearedWB.empty()) << "a busy level's sublevels were reached";
    ASSERT_EQ(free.mClearedWB.size(), 1u) << "the other levels still run";
    // One line for the stretch, naming the level.
    const std::string line = "level 6: sublevels busy";
    const size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;

    holder.release();
    ASSERT_TRUE(fieldReturns());
    EXPECT_EQ(mMaster.getBusySublevelPasses(), 2u);
    ASSERT_EQ(held.mClearedWB.size(), 1u) << "the kept command never reached the sublevels";
    EXPECT_EQ(held.mClearedWB[0], kClearWBSrcMem);
    EXPECT_EQ(free.mClearedWB.size(), 1u) << "a command ran twice";
    // Taken now: the next field has nothing more for them.
    ASSERT_TRUE(fieldReturns());
    EXPECT_EQ(held.mClearedWB.size(), 1u);
}

// The thread that holds the sublevels itself (a command inside its own
// walk) does not make its field pass miss them.
TEST_F(MasterFieldLockTest, TheHoldingThreadStillReachesTheSublevels) {
    LevelFeature f{kSublevelAux, 1};
    useLevel(6, f);
    giveClear(6);
    CSyncMutex own(false, level(6).getSublevelsMutexName().c_str());
    ASSERT_TRUE(own.lock(0));
    mMaster.doEMemOperation();
    own.unlock();
    EXPECT_EQ(mMaster.getBusySublevelPasses(), 0u);
    EXPECT_EQ(f.mClearedWB.size(), 1u);
}

}  // namespace
