/*
 * Checks the engine of a master portal, number 6, together with the engines of the sub-portals
 * below it: level and sublevel look-up, walks, assignment, sequence recall, fan-outs and the field
 * walk over the sublevels. A sub-portal is first registered with the suite and then assigned to
 * the master by number; from then on the master reaches its levels and sublevels through that
 * portal's own engine. The level and sublevel doubles count or record what reaches them. Several
 * tests hold or change the sub-portal map on a second thread while the field walk runs, and the
 * tick tests run that walk between a level's tick and its Post. The registries outlive a single
 * test, so what a test puts there is taken out again or is static.
 */
#include "emem/EMemEngine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emem/EMemPortal.h"
#include "EMemLevelTickRig.h"
#include "EMemPortalTestRig.h"
#include "ids/DeviceID.h"

namespace e_mem_engine_test {

namespace {

// Turns a plain number into the enum type asked for, without a range check, so the tests can also
// pass numbers that must be refused, such as suite 3.
template <class E>
E e(int v) {
    return static_cast<E>(v);
}

class EngineLevel : public CEMemMapLevelIF {
public:
    // The portal follows from the level ID, and an engine accepts only levels of its own portal:
    // level 7 belongs to portal 6, level 1 to portal 2.
    explicit EngineLevel(int id)
        : mID(id), mPortal(CEMemPortal::EMemLeveltoPortalID(e<eEMemLevels>(id))) {}
    int getLevelID() const override { return mID; }
    unsigned long getPortalID() const override { return mPortal; }
    CEMemRegisterID getRegNum() const override { return mReg; }
    void pauseEffect(CEMemSnapTime&) override { ++mPauses; }
    // When this is true, the engine takes the level's register as the one recalled.
    bool recallNextSequenceReg() override { return mRecalls; }
    CEMemFeatureLevelOps* getLevelOps() override { return nullptr; }
    void doSave(XMLNode&) override {}
    void doLoad(XMLNode&) override {}
    void saveSuitePrefs(XMLNode&) override {}
    void loadSuitePrefs(XMLNode&) override {}
    bool isEnabled() override { return true; }
    std::string getLevelName() const override { return "L" + std::to_string(mID); }
    void displayLevel(CMenuCallbacks*, bool, bool, unsigned short& line) override { ++line; }
    void setSMMonitor(bool) override {}
    void displaySmEventHistory() override {}

    int mID;
    unsigned long mPortal;
    CEMemRegisterID mReg{0};
    bool mRecalls = false;
    int mPauses = 0;
};

// A sublevel with a fixed home portal, which decides whose list takes it when it is assigned
// through the master.
class EngineSublevel : public CPortalSublevelIF {
public:
    EngineSublevel(uint32_t did, int home) : mDid(did), mHome(e<eEMemPortals>(home)) {}
    uint32_t getDeviceID() const override { return mDid; }
    eEMemPortals getHomePortalID() const override { return mHome; }
    eEMemSublevelType getType() const override { return e<eEMemSublevelType>(0); }
    unsigned short getID() const override { return 0; }
    std::string getDisplayStr() const override { return "sub"; }
    bool isAssoiciatedWithLevel() const override { return true; }
    bool hasATimeline(const CEMemRegisterID&) const override { return mTimeline; }
    int getAssocState(SuiteIDType) override { return 1; }
    void updateAssociationState(SuiteIDType) override {}
    bool updateLevelPtr(SuiteIDType) override { return false; }
    int updateDefineEMemSublevelStatus() override { return 0; }
    bool isInEMemFileContext(eEMemFileContext) override { return false; }
    void clearRegister(const CEMemRegisterID&, bool) override {}
    void clearRegister(const CEMemRegisterID&, const CEMemRegisterID&) override {}
    // One count for each field walk that reaches the sublevel; the tests read it to see who was
    // walked and who was skipped.
    void doFieldRateEMemExecution() override { ++mTicks; }
    int doEnabledOperation(CSublevelEnables*) override { return 0; }
    int doEnabledProxyOperation(int, int) override { return 0; }
    // A nonzero result makes the engine's delegated walk return -1.
    int doDelegatedOperation(CSublevelEnables*) override { return mDelegatedResult; }
    CEMemFeatureSubLevelOps* getSublevelOps() override { return nullptr; }

    uint32_t mDid;
    eEMemPortals mHome;
    bool mTimeline = false;
    int mTicks = 0;
    int mDelegatedResult = 0;
};

// A local portal below the master: its own engine and a level look-up.
class SubPortal : public CEMemEngineSubPortalIF {
public:
    explicit SubPortal(int id) : mEngine(e<eEMemPortals>(id), kSuite1) {}
    eEMemPortals getPortalID() const override {
        // The engine's getter is not const, hence the cast; the portals here are created as
        // non-const objects, so calling it this way is allowed.
        return const_cast<CEMemEngine&>(mEngine).getPortalID();
    }
    void displayPortals(CMenuCallbacks*, bool) override {}
    // The master gets at this portal's lists through this engine, and through it at portals
    // assigned further down.
    CEMemEngine* getEngine() override { return &mEngine; }
    CEMemMapLevelIF* lookupLevel(eEMemLevels level) override { return mEngine.findLevel(level); }
    void computeTimeCursorFromLeverArms(SuiteIDType&) override { ++mCursorRuns; }
    void pauseEffect() override { ++mPauses; }
    void debugPrintEventHistory(bool, bool) override {}
    // Keeps the first register only, which is enough to tell which portal received the clear.
    void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID&, bool) override {
        mCleared.push_back(first.getRegister());
    }

    CEMemEngine mEngine;
    int mCursorRuns = 0;
    int mPauses = 0;
    std::vector<uint32_t> mCleared;
};

// Gives each test its registries, a master engine and a store for the sub-portals it creates.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        CPortalRegistry::createSwitcherRegistry();
        CSublevelRegistry::createSwitcherRegistry();
        CSuiteRegistry::createSuiteRegistry(kSuite1);
    }
    // The registry outlives the test and was given plain pointers, so the portals are taken out
    // before they are freed. The members then go in reverse order, the master before the portals
    // it may still have assigned.
    ~EngineTest() override {
        for (int id : registered)
            CPortalRegistry::getSwitcherRegistry(kSuite1)->remove(e<eEMemPortals>(id));
    }
    // Creates and registers a portal but does not attach it to the master. The test does that with
    // assignLocalEMemPortal, which refuses a number that is not registered.
    SubPortal& subPortal(int id) {
        portals.emplace_back(new SubPortal(id));
        CPortalRegistry::registerPortal(portals.back().get(), kSuite1);
        registered.push_back(id);
        return *portals.back();
    }

    // Held by pointer, so that references already handed out stay valid when the vector grows.
    std::vector<std::unique_ptr<SubPortal> > portals;
    std::vector<int> registered;
    // As a member it is built before the constructor body creates the registries, so building it
    // must not depend on that body having run.
    CEMemEngine master{e<eEMemPortals>(6), kSuite1};
};

TEST(SuiteRegistryTest, OnlySuitesZeroAndOneHaveARegistry) {
    EXPECT_EQ(CSuiteRegistry::getSuiteRegistry(e<SuiteIDType>(3)), nullptr);
    EXPECT_EQ(CSuiteRegistry::createSuiteRegistry(e<SuiteIDType>(3)), nullptr);
    EXPECT_EQ(CSuiteRegistry::getMasterPortal(e<SuiteIDType>(2)), nullptr);
    CSuiteRegistry* r0 = CSuiteRegistry::createSuiteRegistry(kSuite1);
    CSuiteRegistry* r1 = CSuiteRegistry::createSuiteRegistry(kSuite2);
    ASSERT_NE(r0, nullptr);
    EXPECT_NE(r0, r1);
    EXPECT_EQ(CSuiteRegistry::createSuiteRegistry(kSuite1), r0) << "created once";
    EXPECT_EQ(CSuiteRegistry::getSuiteRegistry(kSuite2), r1);
    CLoneTestPortal lone;
    CEMemPortal& portal = lone.mPortal;
    r1->setMasterPortal(&portal);
    EXPECT_EQ(CSuiteRegistry::getMasterPortal(kSuite2), &portal);
    // The master portal is kept per suite: setting it for one leaves the other at null.
    EXPECT_EQ(CSuiteRegistry::getMasterPortal(kSuite1), nullptr);
    // The registry stays after this test but the portal does not, so the pointer is cleared before
    // the portal is destroyed.
    r1->setMasterPortal(nullptr);
}

TEST_F(EngineTest, FindLevelLooksInTheSubPortalsWhenTheOwnMapLacksIt) {
    EngineLevel l7(7), l1(1);
    SubPortal& me2 = subPortal(2);
    ASSERT_TRUE(me2.mEngine.addLevel(&l1));
    EXPECT_TRUE(master.addLevel(&l7));
    EXPECT_FALSE(master.addLevel(&l1)) << "a level of another portal";
    // The level is already in portal 2's engine, but the master looks only in portals that are
    // assigned to it.
    EXPECT_EQ(master.findLevel(e<eEMemLevels>(1)), nullptr) << "no sub-portal yet";
    ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(2)));
    EXPECT_FALSE(master.assignLocalEMemPortal(e<eEMemPortals>(2))) << "already present";
    EXPECT_FALSE(master.assignLocalEMemPortal(e<eEMemPortals>(3))) << "not registered";
    EXPECT_EQ(master.findLevel(e<eEMemLevels>(7)), &l7);
    EXPECT_EQ(master.findLevel(e<eEMemLevels>(1)), &l1);
    EXPECT_EQ(master.getSubPortal(e<eEMemPortals>(2)), &me2);
    EXPECT_TRUE(master.releaseLocalEMemPortal(e<eEMemPortals>(2)));
    // Releasing the portal is enough to put its level out of the master's reach; nothing was
    // removed from the portal's own engine.
    EXPECT_EQ(master.findLevel(e<eEMemLevels>(1)), nullptr);
}

TEST_F(EngineTest, MasterWalksEveryLevelOfTheSuiteAndItsLocalWalkSkipsTheExternalOnes) {
    std::vector<std::unique_ptr<EngineLevel> > levels;
    CSuiteRegistry* r = CSuiteRegistry::getSuiteRegistry(kSuite1);
    // These levels are registered with the suite and never added to the master, so the master's
    // walk has to get them from the suite's registry.
    for (int id : {0, 5, 6, 30, 31}) {
        levels.emplace_back(new EngineLevel(id));
        r->registerLevel(levels.back().get());
    }
    // Drives a walk as a caller would: first sets the cursor, next goes on from it, and null ends
    // the walk. The caller keeps the cursor, and it must be passed back unchanged.
    auto walk = [](auto first, auto next) {
        std::vector<int> ids;
        int cursor = 0;
        for (CEMemMapLevelIF* l = first(cursor); l; l = next(cursor))
            ids.push_back(l->getLevelID());
        return ids;
    };
    EXPECT_EQ(walk([&](int& c) { return master.getInitialLevel(c); },
                   [&](int& c) { return master.getNextLevel(c); }),
              (std::vector<int>{0, 5, 6, 30, 31}));
    // Levels 5 and 30 are the external ones, so 0, 6 and 31 remain.
    EXPECT_EQ(walk([&](int& c) { return master.getInitialLocalLevel(c); },
                   [&](int& c) { return master.getNextLocalLevel(c); }),
              (std::vector<int>{0, 6, 31}));
    // A local portal walks its own map only.
    CEMemEngine me1(e<eEMemPortals>(1), kSuite1);
    // Added by number, so the engine has to find the registered object itself. Level 6 below is
    // registered too, but belongs to another portal.
    EXPECT_TRUE(me1.addLevel(e<eEMemLevels>(0)));
    EXPECT_FALSE(me1.addLevel(e<eEMemLevels>(6)));
    EXPECT_EQ(walk([&](int& c) { return me1.getInitialLevel(c); },
                   [&](int& c) { return me1.getNextLevel(c); }),
              (std::vector<int>{0}));
    // The levels are destroyed when the test ends while the registry stays, so each must be taken
    // out here.
    for (int id : {0, 5, 6, 30, 31})
        r->getLevelRegistry().remove(e<eEMemLevels>(id));
}

// The field task never waits for a busy sub-portal map: the sub-portals
// miss one field, the own list does not.
TEST_F(EngineTest, BusySubPortalMapStillLetsTheOwnSublevelsRun) {
    SubPortal& me1 = subPortal(1);
    ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(1)));
    EngineSublevel own(0x100, 6), local(0x200, 1);
    ASSERT_TRUE(master.assignSublevelToPortal(&own, nullptr));
    // Given to the master but kept in portal 1's list, since that is its home; the field walk
    // therefore needs the sub-portal map to reach it.
    ASSERT_TRUE(master.assignSublevelToPortal(&local, nullptr));
    EXPECT_TRUE(me1.mEngine.getSublevelList().contains(&local));

    // With the map free both are walked once, which gives the counts to compare with later.
    master.iterateSublevels();
    EXPECT_EQ(own.mTicks, 1);
    EXPECT_EQ(local.mTicks, 1);

    std::mutex m;
    std::condition_variable cv;
    bool held = false, done = false;
    // This thread takes the map, reports it and keeps it until told to stop. Lock and unlock are
    // on the same thread; the mutex m guards only the two flags.
    std::thread holder([&] {
        master.getSubPortalMap().lockMap(-1);
        {
            std::lock_guard<std::mutex> g(m);
            held = true;
        }
        cv.notify_all();
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return done; });
        master.getSubPortalMap().unlockMap();
    });
    {
        std::unique_lock<std::mutex> g(m);
        // The predicate is checked before sleeping, so a notification sent earlier is not missed.
        cv.wait(g, [&] { return held; });
    }
    // The map is surely held here. A walk that waited for it would hang the test, because only
    // this thread can set done afterwards.
    master.iterateSublevels();
    {
        std::lock_guard<std::mutex> g(m);
        done = true;
    }
    cv.notify_all();
    holder.join();
    // The own sublevel ran in both fields; the sub-portal's missed the busy one and is not made up
    // for.
    EXPECT_EQ(own.mTicks, 2);
    EXPECT_EQ(local.mTicks, 1);
}

TEST_F(EngineTest, ASublevelThatNoPortalTakesIsReported) {
    subPortal(2);
    ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(2)));
    // Home portals 6, 2 and 4: the master itself, an assigned sub-portal and one that does not
    // exist here.
    EngineSublevel own(0x100, 6), local(0x200, 2), stray(0x300, 4);
    EXPECT_TRUE(master.assignSublevelToPortal(&own, nullptr));
    EXPECT_FALSE(master.assignSublevelToPortal(&own, nullptr)) << "duplicate";
    EXPECT_TRUE(master.assignSublevelToPortal(&local, nullptr));
    EXPECT_FALSE(master.assignSublevelToPortal(&stray, nullptr)) << "no portal 4";
    EXPECT_FALSE(master.assignSublevelToPortal(nullptr, nullptr));
    EXPECT_TRUE(master.getSublevelList().contains(&own));
    EXPECT_FALSE(master.getSublevelList().contains(&stray));
}

TEST_F(EngineTest, SequenceRecallKeepsTheOwnRegisterUnlessASubPortalRecalled) {
    SubPortal& me1 = subPortal(1);
    SubPortal& me2 = subPortal(2);
    ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(1)));
    ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(2)));
    EngineLevel own(7), l0(0), l1(1);
    own.mRecalls = true;
    own.mReg = CEMemRegisterID(12);
    master.addLevel(&own);
    me1.mEngine.addLevel(&l0);
    me2.mEngine.addLevel(&l1);
    // Neither sub-portal's level recalls yet, so the 12 of the master's own level stands.
    EXPECT_EQ(master.recallNextSequenceReg().getRegister(), 12u);
    l0.mRecalls = true;
    l0.mReg = CEMemRegisterID(30);
    l1.mRecalls = true;
    l1.mReg = CEMemRegisterID(40);
    // Now all three recall: 12 is replaced by 30 from portal 1, and that by 40 from portal 2.
    EXPECT_EQ(master.recallNextSequenceReg().getRegister(), 40u) << "the last sub-portal wins";
}

TEST_F(EngineTest, FanOutsReachTheSubPortals) {
    SubPortal& me1 = subPortal(1);
    SubPortal& edpm = subPortal(7);
    ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(7)));
    ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(1)));
    // Both portals are assigned, but this clear is meant for portal 7 alone.
    master.clearEDPMRegCmd(CEMemRegisterID(3), CEMemRegisterID(4), false);
    EXPECT_EQ(edpm.mCleared, (std::vector<uint32_t>{3}));
    EXPECT_TRUE(me1.mCleared.empty());
    master.pauseSubPortals();
    SuiteIDType suite = kSuite1;
    master.computeTimeCursorFromLeverArms(suite);
    EXPECT_EQ(me1.mPauses + edpm.mPauses, 2);
    EXPECT_EQ(me1.mCursorRuns + edpm.mCursorRuns, 2);

    EngineSublevel timeline(0x700, 7), failing(0x100, 1);
    timeline.mTimeline = true;
    failing.mDelegatedResult = 1;
    master.assignSublevelToPortal(&timeline, nullptr);
    master.assignSublevelToPortal(&failing, nullptr);
    // This asks about the master's own list only, and both sublevels sit in sub-portals. The
    // iterating form below goes down and finds the one in portal 7.
    EXPECT_FALSE(master.hasATimeline(CEMemRegisterID(1)));
    EXPECT_TRUE(master.iterateSublevelsForTimeline(CEMemRegisterID(1)));
    // The sublevel in portal 1 returns 1 for the delegated operation, hence -1. For the enabled
    // operation both return 0.
    EXPECT_EQ(master.iterateDelegatedSublevels(nullptr), -1);
    EXPECT_EQ(master.iterateEnabledSublevels(nullptr), 0);
}

// Local portals come and go on start-up and panel threads while the field
// task walks the sub-portals: every walk sees whole portals only.
TEST_F(EngineTest, WalksSurviveSubPortalsComingAndGoingOnAnotherThread) {
    SubPortal& me1 = subPortal(1);
    SubPortal& me3 = subPortal(3);
    EngineLevel l0(0), l2(2);
    me1.mEngine.addLevel(&l0);
    me3.mEngine.addLevel(&l2);
    EngineSublevel s1(0x100, 1), s3(0x300, 3);
    // The sublevels go straight into the lists of their portals, because portal 3 is not attached
    // to the master at this point.
    me1.mEngine.getSublevelList().assignSublevelToPortal(&s1, nullptr);
    me3.mEngine.getSublevelList().assignSublevelToPortal(&s3, nullptr);
    ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(1)));

    // Attaches and releases portal 3 over and over, while portal 1 stays attached for the whole
    // test.
    std::thread churn([&] {
        for (int i = 0; i < 2000; ++i) {
            master.assignLocalEMemPortal(e<eEMemPortals>(3));
            master.releaseLocalEMemPortal(e<eEMemPortals>(3));
        }
    });
    for (int i = 0; i < 2000; ++i) {
        master.iterateSublevels();
        CEMemMapLevelIF* l = master.findLevel(e<eEMemLevels>(2));
        // Portal 3 may be in or out at this moment, so both answers are right, but no third one
        // is.
        EXPECT_TRUE(l == nullptr || l == &l2);
        // Portal 1 never leaves, so its level must be found every time; a look-up may not give up
        // on a busy map as the field walk does.
        EXPECT_EQ(master.findLevel(e<eEMemLevels>(0)), &l0);
        EXPECT_EQ(master.lookupSublevel(0x300u), nullptr) << "no registered sublevel";
    }
    churn.join();
    // Not 2000, because a field that meets the busy map skips the sub-portals.
    EXPECT_GE(s1.mTicks, 1);
    // Portal 3 is out of the map at the end: no further field reaches it.
    const int ticks = s3.mTicks;
    // The other thread has ended and its last act was a release, so one more walk must leave the
    // count of portal 3's sublevel alone.
    master.iterateSublevels();
    EXPECT_EQ(s3.mTicks, ticks);
    EXPECT_EQ(master.findLevel(e<eEMemLevels>(2)), nullptr);
}

// The field walk of a tree that held no sublevel stands while no portal
// or sublevel joins or leaves: each change below is walked at the next
// field as a walk of everything walks it (each listed sublevel once a
// field), and only a tree with no sublevel stands.
TEST_F(EngineTest, AnEmptyTreeStandsAndEveryMemberChangeIsWalkedAtTheNextField) {
    SubPortal& me1 = subPortal(1);
    SubPortal& me2 = subPortal(2);
    SubPortal& me3 = subPortal(3);
    // Registered for the process's life: the switcher registry keeps them.
    static EngineSublevel own(0x7a06, 6), inMe1(0x7a01, 1), inMe2(0x7a02, 2), inMe3(0x7a03, 3);
    // A static initializer runs once per process, so a repeated run of this test does not register
    // the same sublevels again.
    static const bool registered = [] {
        CSublevelRegistry* r = CSublevelRegistry::getSwitcherRegistry();
        return r->registerSublevel(&own, kSuite1) && r->registerSublevel(&inMe1, kSuite1) &&
               r->registerSublevel(&inMe2, kSuite1) && r->registerSublevel(&inMe3, kSuite1);
    }();
    ASSERT_TRUE(registered);
    // The doubles are static and would otherwise bring their counts from an earlier run.
    for (EngineSublevel* s : {&own, &inMe1, &inMe2, &inMe3})
        s->mTicks = 0;
    // Portals 2 and 3 hold a sublevel before they are attached, so that attaching the portal alone
    // puts a sublevel into the tree.
    ASSERT_TRUE(me2.mEngine.getSublevelList().assignSublevelToPortal(&inMe2, nullptr));
    ASSERT_TRUE(me3.mEngine.getSublevelList().assignSublevelToPortal(&inMe3, nullptr));

    // One step of the sequence: a label for failure messages, the change itself, which returns
    // whether it was accepted, and the sublevels a field must reach afterwards.
    struct Row {
        const char* change;
        std::function<bool()> apply;
        std::vector<EngineSublevel*> listed;
    };
    // The rows build on each other and their order matters. Portal 1, attached in the second row,
    // stays attached, and the row with portal 3 hangs it below portal 1, two levels under the
    // master.
    const std::vector<Row> rows = {
        {"nothing yet", [] { return true; }, {}},
        {"an empty sub-portal joins",
         [&] { return master.assignLocalEMemPortal(e<eEMemPortals>(1)); },
         {}},
        {"a sublevel joins the sub-portal's list",
         [&] { return me1.mEngine.getSublevelList().assignSublevelToPortal(&inMe1, nullptr); },
         {&inMe1}},
        {"it leaves again",
         [&] { return me1.mEngine.releaseSublevelFromSuite(inMe1.mDid, nullptr); }, {}},
        {"a sublevel joins the own list",
         [&] { return master.assignSublevelToPortal(&own, nullptr); }, {&own}},
        {"it leaves again", [&] { return master.releaseSublevelFromSuite(own.mDid, nullptr); },
         {}},
        {"a sub-portal holding a sublevel joins",
         [&] { return master.assignLocalEMemPortal(e<eEMemPortals>(2)); }, {&inMe2}},
        {"it leaves again", [&] { return master.releaseLocalEMemPortal(e<eEMemPortals>(2)); },
         {}},
        {"a sub-portal's own sub-portal with a sublevel joins",
         [&] { return me1.mEngine.assignLocalEMemPortal(e<eEMemPortals>(3)); }, {&inMe3}},
        {"its sublevel leaves",
         [&] { return me3.mEngine.releaseSublevelFromSuite(inMe3.mDid, nullptr); }, {}},
    };
    // Running totals over all rows, as the tick counts are not reset between them; a sublevel not
    // seen before starts at 0.
    std::map<EngineSublevel*, int> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(row.apply());
        const unsigned long keptBefore = master.getEmptyWalksKept();
        // Two fields per row: the first must be walked because something has changed, and the
        // second may be left out if the tree is empty.
        for (int field = 0; field < 2; ++field) {
            master.iterateSublevels();
            for (EngineSublevel* s : row.listed)
                ++expected[s];
            for (EngineSublevel* s : {&own, &inMe1, &inMe2, &inMe3})
                EXPECT_EQ(s->mTicks, expected[s]) << s->mDid << " at field " << field;
        }
        // The change's own field walks; the next stands only over nothing.
        EXPECT_EQ(master.getEmptyWalksKept() - keptBefore, row.listed.empty() ? 1u : 0u);
    }
}

// Holds the engine's sub-portal map on another thread for its lifetime, as
// a command thread assigning a portal does.
class MapHolder {
public:
    // Returns only when the thread has the map, so the caller's next statement is certain to find
    // it busy.
    explicit MapHolder(CEMemEngine& engine) : mEngine(engine) {
        mThread = std::thread([this] {
            mEngine.getSubPortalMap().lockMap(-1);
            {
                std::lock_guard<std::mutex> g(mMutex);
                mHeld = true;
            }
            mCv.notify_all();
            std::unique_lock<std::mutex> g(mMutex);
            mCv.wait(g, [this] { return mDone; });
            mEngine.getSubPortalMap().unlockMap();
        });
        std::unique_lock<std::mutex> g(mMutex);
        mCv.wait(g, [this] { return mHeld; });
    }
    // Tells the thread to let go and joins it, so the map is free again when the destructor
    // returns.
    ~MapHolder() {
        {
            std::lock_guard<std::mutex> g(mMutex);
            mDone = true;
        }
        mCv.notify_all();
        mThread.join();
    }

private:
    CEMemEngine& mEngine;
    std::mutex mMutex;
    std::condition_variable mCv;
    bool mHeld = false;
    bool mDone = false;
    std::thread mThread;
};

// A level of the suite whose keyframed sublevel sits in a sub-portal's
// list: the field runs the level's tick, the engine's sublevel pass and
// the level's Post, in the frame's order.
class EngineTickTest : public EngineTest, public tickrig::TickRig {
protected:
    // Puts the rig's sublevel into an engine's list: ID and home portal come from the base, while
    // the field's work is passed on to the sublevel itself.
    class ListedSublevel : public EngineSublevel {
    public:
        ListedSublevel(CEMemSublevel& s, uint32_t did, int home)
            : EngineSublevel(did, home), mSublevel(s) {}
        void doFieldRateEMemExecution() override { mSublevel.doFieldRateEMemExecution(); }
        CEMemSublevel& mSublevel;
    };

    void SetUp() override {
        mSublevel.add(5, 0.0f, 0.0f);
        mSublevel.add(5, 1.0f, 10.0f);
        // Starts at 50, so that the 0 expected after the recall is a visible change.
        mFeature.mValue = 50.0f;
        mLevel.updateStatus();
        CSuiteRegistry::getSuiteRegistry(kSuite1)->registerLevel(&mLevel);
        subPortal(1);
        ASSERT_TRUE(master.assignLocalEMemPortal(e<eEMemPortals>(1)));
        // Its home is portal 1, so it lands in that portal's list, where a busy sub-portal map
        // keeps the field walk from it.
        ASSERT_TRUE(master.assignSublevelToPortal(&mListed, nullptr));
    }
    // The suite registry outlives the rig's level, so the level is taken out before it is
    // destroyed.
    void TearDown() override {
        CSuiteRegistry::getSuiteRegistry(kSuite1)->getLevelRegistry().remove(
            static_cast<eEMemLevels>(mLevel.getLevelID()));
    }
    // A group recall as the group of levels runs it, then the fields up to
    // the first half of the one in which the level hands out its command.
    bool recallUntilAFieldCommand(uint32_t reg) {
        if (!mLevel.groupRecallRegister(tickrig::R(reg), false, false, false, false, 0, false,
                                        static_cast<CtrlSurfaceIndex>(0)))
            return false;
        // This is the rig's master, used for the recall; the engine under test is the member
        // master, used for the field walk below.
        mMaster.iterateEnabledSublevels(mLevel);
        mLevel.groupRecallRegisterPost();
        // At most ten fields, so a level that never hands out a command makes the function return
        // false instead of looping on.
        for (int i = 0; i < 10; ++i) {
            mClock.advance();
            bool jumped = false;
            mLevel.doTick(jumped);
            // Leaves in the middle of the field, before the sublevel walk and the Post, so the
            // caller decides how that field goes on.
            if (mLevel.getSublevelTickCmd())
                return true;
            master.iterateSublevels();
            mLevel.doTickPost();
        }
        return false;
    }
    // Runs one whole field. The walk has to come between tick and Post: the tick hands out the
    // command, the walk lets the sublevel take it, and the Post retires it.
    void engineField() {
        mClock.advance();
        bool jumped = false;
        mLevel.doTick(jumped);
        master.iterateSublevels();
        mLevel.doTickPost();
    }

    ListedSublevel mListed{mSublevel, 0x1b00, 1};
};

// A field that finds the sub-portal map busy skips their sublevels: their
// level's recall must wait for the next field, not be retired unseen.
TEST_F(EngineTickTest, ARecallOfASubPortalsSublevelSurvivesAFieldWithTheMapBusy) {
    ASSERT_TRUE(recallUntilAFieldCommand(5));
    // The command is out but no sublevel has seen it yet, so any later recall comes from the
    // fields that follow.
    ASSERT_EQ(mFeature.recalls, 0);
    {
        // The holder ends with this block, so only the sublevel walk meets the busy map; the Post
        // runs with the map free again and must still keep the command.
        MapHolder busy(master);
        master.iterateSublevels();
    }
    mLevel.doTickPost();
    EXPECT_EQ(mFeature.recalls, 0);
    EXPECT_NE(mLevel.getSublevelTickCmd(), nullptr) << "retired though no sublevel took it";
    // The map is free in these three fields: the recall has to happen in them once, not once per
    // field, and the command must then be gone.
    for (int i = 0; i < 3; ++i)
        engineField();
    EXPECT_EQ(mFeature.recalls, 1);
    EXPECT_FLOAT_EQ(value(), 0.0f);
    EXPECT_EQ(mLevel.getSublevelTickCmd(), nullptr);
}

TEST_F(EngineTest, SubPortalSelectionListsTwoEntriesALine) {
    std::string one;
    subPortal(1);
    subPortal(7);
    subPortal(3);
    master.assignLocalEMemPortal(e<eEMemPortals>(7));
    master.getSubPortalSelectionStr(one);
    const std::string n7 = CDeviceID::longName(e<eEMemPortals>(7));
    const std::string n1 = CDeviceID::longName(e<eEMemPortals>(1));
    const std::string n3 = CDeviceID::longName(e<eEMemPortals>(3));
    // The first entry of a line is followed by four spaces and the second by a newline and a
    // space. A list that ends on a first entry gets both.
    EXPECT_EQ(one, "[7] " + n7 + "    \n ");
    master.assignLocalEMemPortal(e<eEMemPortals>(1));
    std::string two;
    master.getSubPortalSelectionStr(two);
    // Portal 7 was assigned first but is listed second: the order is by portal number.
    EXPECT_EQ(two, "[1] " + n1 + "    [7] " + n7 + "\n ");
    master.assignLocalEMemPortal(e<eEMemPortals>(3));
    std::string three;
    master.getSubPortalSelectionStr(three);
    // Portal 3 takes the second place on the first line and moves 7 to a line of its own.
    EXPECT_EQ(three, "[1] " + n1 + "    [3] " + n3 + "\n [7] " + n7 + "    \n ");
}

}  // namespace

}  // namespace e_mem_engine_test
