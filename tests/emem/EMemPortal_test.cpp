/*
 * Drives a portal directly and reads back its cursor, dirty flags, keyframe count and return
 * values. Tests that need levels use PortalTest: level() makes one, keyframes() and project() give
 * it a timeline, updateMasterTimeline() brings that into the portal's own, and field() plays one
 * field. Calls the portal makes to its master land in PortalMaster, which counts or records them
 * and sends look-ups and dirty flags back to the same portal. No field task runs beside a command,
 * so a test whose command waits for one plays fields from the wait hook. The suite registry is
 * held by reference, so the fixture takes its levels and portal out again at the end.
 */
#include "emem/EMemPortal.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "EMemLevelTickRig.h"
#include "EMemPortalTestRig.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemRegDirtyBits.h"
#include "fileops/xml/FileTypes.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsB.h"

namespace e_mem_portal_test {

using tickrig::GateHolder;
using tickrig::R;

namespace {

// The enumerator's value is 1: the sub-portal test below records a field of kSuite1 and then one
// of kSuite as {0, 1}.
constexpr SuiteIDType kSuite = kSuite2;

// Lets the tables and calls below use plain numbers for enum values. There is no range check, so a
// test can also pass a number no level or portal answers to.
template <class E>
E e(int v) {
    return static_cast<E>(v);
}

// The suite's master E-MEM as a portal sees it; its field hook stands in
// for the field task during a command's wait.
class PortalMaster : public CEMemPortalMasterIF {
public:
    // mpPortal stays null here because the portal takes this master in its own constructor; the
    // fixture links the two afterwards.
    PortalMaster() : mCmdMutex(false, nullptr) {}

    CSyncMutex& getCmdMutex() override { return mCmdMutex; }
    // Counts up before returning, so the first ID is 1 and a count of 0 proves that no command
    // took one.
    unsigned long getStartID() override { return ++mStartID; }
    void submitStartIDReady(unsigned long id) override { mReady.push_back(id); }
    // Returns at once instead of blocking. The count goes up before the hook runs, and without a
    // hook nothing moves the levels on while a command waits.
    void waitForSync(long) override {
        ++mWaits;
        if (onWait)
            onWait();
    }
    void updateStatus() override { ++mStatusUpdates; }
    void updateLockStatus() override {}
    // Hands the flag back to the portal under test, so a flag the portal raises through its master
    // can be read with the portal's own isRegDirty(). With no portal linked the flag is dropped.
    void setRegDirty(const CEMemRegisterID& reg, bool d) override {
        if (mpPortal)
            mpPortal->setRegDirty(reg, d);
    }
    void setEdpmRegDirty(const CEMemRegisterID& reg, bool d) override {
        if (mpPortal)
            mpPortal->setEdpmRegDirty(reg, d);
    }
    // Reports loading as finished, and the next method reports no register as loading, so no
    // command here meets a register that is still being read.
    bool isNVLoadOfEMemsDone() const override { return true; }
    bool isEMemRegLoading(const CEMemRegisterID&, eEMemFileContext) const override {
        return false;
    }
    void registerGroupOfLevels(CEMemGroupOfLevels&) override {}
    void unregisterGroupOfLevels(CEMemGroupOfLevels&) override {}
    void applyRecalledSublevelDefinitions(unsigned long, CEMemEnables&) override {}
    // Answers from the linked portal's own look-up, so both sides see the same levels; null when
    // no portal is linked.
    CEMemGroupLevelIF* lookup(eEMemLevels level) override {
        return mpPortal ? mpPortal->lookup(level) : nullptr;
    }
    CEMemGroupLevelIF* lookupLocalLevel(eEMemLevels level) override {
        return mpPortal ? mpPortal->lookupLocalLevel(level) : nullptr;
    }
    // The portal routes its sublevel passes through the suite's master
    // portal, never through these.
    int iterateEnabledSublevels(CEMemEnables&) override { return 0; }
    int iterateDelegatedSublevels(CEMemEnables&) override { return 0; }
    void updateDefineEMemSublevelStatus() override {}
    void rebuildSublevelDefinableList() override {}
    // The switch lives in the master, so a test can close it here and see the portal's
    // updateStatus() obey it.
    void allowUpdateStatus(bool on) override { mUpdateAllowed = on; }
    bool isUpdateAllowed() const override { return mUpdateAllowed; }
    CEMemGroupExternalPortalIF* getExternalEMemPortal() override { return nullptr; }
    bool isDominantField(unsigned short) const override { return true; }
    // Records the request without reading a file, which lets a test compare type, suite and
    // register exactly.
    void forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) override {
        mLoads.push_back({static_cast<int>(type), static_cast<int>(suite), reg});
    }

    struct sLoad {
        int type;
        int suite;
        long reg;
        bool operator==(const sLoad& o) const {
            return type == o.type && suite == o.suite && reg == o.reg;
        }
    };

    CSyncMutex mCmdMutex;
    // Not owned. Null until the fixture sets it, and it stays null in the force-load test, where
    // the calls above fall back to doing nothing.
    CEMemPortal* mpPortal = nullptr;
    unsigned long mStartID = 0;
    std::vector<unsigned long> mReady;
    int mWaits = 0;
    int mStatusUpdates = 0;
    bool mUpdateAllowed = true;
    std::vector<sLoad> mLoads;
    // Runs on the thread that called waitForSync(), in the middle of the portal's command.
    std::function<void()> onWait;
};

// A master portal of suite 2 over real levels in the suite registry.
class PortalTest : public ::testing::Test {
protected:
    // The portal receives references to the master, the enables and the parameter registry, all
    // declared before it, so they exist when it is built and outlive it.
    PortalTest()
        : mRegistry(*CSuiteRegistry::createSuiteRegistry(kSuite)),
          mPortal(&mMaster, mEnables, CDeviceID(e<eEMemLevel>(1)), kSuite, nullptr, mCPID,
                  e<eEMemPortals>(6)) {
        CSecFrames::setLineRate(60);
        mClock.advance(1000);
        // Both links need the finished portal, so they are made in the body: the master can now
        // route calls back, and the suite's registry knows its master portal.
        mMaster.mpPortal = &mPortal;
        mRegistry.setMasterPortal(&mPortal);
    }
    // Undoes the registrations while all members are still alive: sublevels leave their levels
    // first, then the levels leave the registry, then the portal. The registry is not a member, so
    // anything left in it would point at destroyed objects in the next test.
    ~PortalTest() override {
        for (auto& s : mSublevels)
            s->unregisterFromLevel();
        for (auto& l : mLevels)
            mRegistry.getLevelRegistry().remove(l->getLevelIDValue());
        mRegistry.setMasterPortal(nullptr);
    }

    // A level of the suite with an entry in the portal's enables.
    CEMemEnableLevel& level(int n, bool enabled = true) {
        // Levels are held by pointer, so a reference returned earlier stays valid when a later
        // call makes the vector grow.
        mLevels.emplace_back(new CEMemEnableLevel(mLevelMaster, e<eEMemLevels>(n),
                                                  CEMemLevel::levelDeviceID(e<eEMemLevels>(n)),
                                                  kSuite, nullptr));
        CEMemEnableLevel& l = *mLevels.back();
        l.setTickMaster(&mTick);
        // Registration does not depend on enabled: a level with its entry off still exists for the
        // suite and is still ticked. The flag only sets the value of the entry in the portal's
        // enables.
        mRegistry.registerLevel(&l);
        mPortal.addLevel(&l);  // the master portal's engine holds its own levels
        // The enables entry is given this object by reference, so it sits on the heap and in
        // mBools, where growth of the vector does not move it.
        mBools.emplace_back(new CEnableSimpleBool(enabled));
        mEnables.addLevel(e<eEMemLevels>(n), *mBools.back());
        return l;
    }
    // A keyframed sublevel on the level: register reg with keyframes at
    // the given times (value = time * 10), the level showing register reg.
    tickrig::Sublevel& keyframes(CEMemEnableLevel& l, uint16_t reg,
                                 std::vector<std::pair<float, eKfPauseState> > kfs) {
        // Feature and sublevel share one ID. The size is read before the feature is added here and
        // after it below, hence the -1: the first pair gets 0x1b00 + 0 and 0x1b00 + 1 - 1, the
        // second 0x1b01 twice.
        mFeatures.emplace_back(new tickrig::Feature(0x1b00 + mFeatures.size()));
        mSublevels.emplace_back(new tickrig::Sublevel(*mFeatures.back(), mMap, mAgent,
                                                      0x1b00 + mFeatures.size() - 1));
        tickrig::Sublevel& s = *mSublevels.back();
        s.join(l);
        for (auto& k : kfs)
            s.add(reg, k.first, k.first * 10.0f, k.second);
        // The status is refreshed after the keyframes are in, so that the level counts the
        // register as taken.
        l.updateStatus();
        return s;
    }
    // Builds the level's timeline from one sublevel's, with the projection between its opening and
    // closing call. The tests do this before they ask the portal for a keyframe count, since the
    // portal's timeline is drawn from the levels' projected ones.
    static void project(CEMemEnableLevel& l, tickrig::Sublevel& s) {
        l.getTimeline().preProjection();
        l.getTimeline().projectTimeline(true, s.timeline());
        l.getTimeline().postProjection();
    }
    // One field in the frame's order: the levels, the sublevels, the post
    // step.
    bool field() {
        // The clock moves first, so everything after it belongs to a new field.
        mClock.advance();
        mPortal.updateRunStatus(false);  // the portal's cursor follows its levels
        bool out = false;
        // The result tells whether the portal paused in this field. It is kept until the sublevels
        // and the post step have run, so the field is complete even when it pauses.
        const bool paused = mPortal.doLevelsFieldRateTick(out);
        for (auto& s : mSublevels)
            s->doFieldRateEMemExecution();
        mPortal.doTickPost();
        return paused;
    }

    SeqFieldClock mClock;
    CSuiteRegistry& mRegistry;
    tickrig::RigMaster mLevelMaster;
    tickrig::TickMaster mTick;
    ObjMap mMap;
    tickrig::Agent mAgent;
    PortalMaster mMaster;
    CCPIDParamRegistry mCPID;
    CEMemEnables mEnables{nullptr, "PortalTestEnables"};
    CTestPortal mPortal;
    std::vector<std::unique_ptr<CEMemEnableLevel> > mLevels;
    // Holds the enable values that mEnables refers to, for as long as the fixture lives.
    std::vector<std::unique_ptr<CEnableSimpleBool> > mBools;
    std::vector<std::unique_ptr<tickrig::Feature> > mFeatures;
    // Declared after the features and levels, so the sublevels that refer to them are destroyed
    // first.
    std::vector<std::unique_ptr<tickrig::Sublevel> > mSublevels;
};

// ---- Mappings

TEST(PortalMappingsTest, EachPortalHasItsNameAndItsPrimaryAndSecondaryLevels) {
    // For portals 1 to 5 the primary level is the portal number less one, and the secondary is 25
    // above it: portal 4 gives 3 and 28. Portal 7 breaks the first rule with 5 and 30. Portals 0
    // and 6 have no pair and give 33, one past the levels 0 to 32 used in the tick test.
    struct Row {
        int portal;
        const char* name;
        int primary;
        int secondary;
    };
    const Row rows[] = {
        {0, "No EMem Portal", 33, 33},     {1, "ME1 EMem Portal", 0, 25},
        {2, "ME2 EMem Portal", 1, 26},     {3, "ME3 EMem Portal", 2, 27},
        {4, "PGM EMem Portal", 3, 28},     {5, "ME4 EMem Portal", 4, 29},
        {6, "Master EMem Portal", 33, 33}, {7, "EDPM1 EMem Portal", 5, 30},
    };
    for (const Row& r : rows) {
        CLoneTestPortal lone(r.portal);
        EXPECT_STREQ(CEMemPortal::getCStr(e<eEMemPortals>(r.portal)), r.name);
        EXPECT_EQ(lone.mPortal.getPrimaryLevelID(), r.primary) << r.portal;
        EXPECT_EQ(lone.mPortal.getSecondaryLevelID(), r.secondary) << r.portal;
        EXPECT_EQ(lone.mPortal.isMasterPortal(), r.portal == 6);
        EXPECT_EQ(lone.mPortal.isExternalPortal(), r.portal == 7);
    }
    // These numbers are not the portal numbers above: ME2 is 1 here but portal 2 there, and EDPM1
    // is 10 here but portal 7. A number without a name, such as 7, still yields a string.
    const std::pair<int, const char*> mes[] = {{0, "ME1"},    {1, "ME2"},      {2, "ME3"},
                                               {3, "PGM"},    {4, "ME4"},      {5, "ME-All"},
                                               {10, "EDPM1"}, {-1, "ME-None"}, {7, "Undefined"}};
    for (auto& m : mes)
        EXPECT_STREQ(CEMemPortal::getCStr(e<eLogicalMEId>(m.first)), m.second);
}

// ---- Dirty flags

TEST(RegDirtyBitsTest, AFlagIsReportedOnceAndNumbersOutsideTheSlotsAreNeverDirty) {
    // 1003 is the last number with a slot, so 5 and 1003 are accepted, while 1004, the unspecified
    // 1023 and 65535 are ignored on set and read as clean.
    CEMemRegDirtyBits bits;
    bits.setRegDirty(R(5), true);
    bits.setRegDirty(R(1003), true);
    EXPECT_TRUE(bits.peekRegDirty(R(5))) << "a look leaves the flag";
    EXPECT_TRUE(bits.isRegDirty(R(5)));
    EXPECT_FALSE(bits.isRegDirty(R(5))) << "test and reset";
    EXPECT_TRUE(bits.isRegDirty(R(1003)));
    for (uint32_t reg : {1004u, 1023u, 65535u}) {
        bits.setRegDirty(R(reg), true);
        EXPECT_FALSE(bits.peekRegDirty(R(reg))) << reg;
        EXPECT_FALSE(bits.isRegDirty(R(reg))) << reg;
    }
    // The two accepted flags were used up by isRegDirty() and the refused ones left nothing
    // behind, so no bit remains.
    EXPECT_EQ(bits.count(), 0u);
}

// Portal 7 sends its plain setRegDirty() and isRegDirty() to the EDPM set, while another portal
// keeps the two sets apart.
TEST(PortalDirtyTest, TheEDPMPortalKeepsItsFlagsInTheEDPMSet) {
    CLoneTestPortal master(6);
    master.mPortal.setRegDirty(R(7), true);
    // Looking does not reset, so the flag is still there for the isRegDirty() below, whose first
    // call reports it and whose second finds it gone.
    EXPECT_TRUE(master.mPortal.getOwnDirtyBits().peekRegDirty(R(7)));
    EXPECT_FALSE(master.mPortal.isEdpmRegDirty(R(7)));
    EXPECT_TRUE(master.mPortal.isRegDirty(R(7)));
    EXPECT_FALSE(master.mPortal.isRegDirty(R(7)));
    // A flag in the EDPM set of a portal other than 7 does not show in its plain one.
    master.mPortal.setEdpmRegDirty(R(8), true);
    EXPECT_FALSE(master.mPortal.isRegDirty(R(8)));
    EXPECT_TRUE(master.mPortal.isEdpmRegDirty(R(8)));

    CLoneTestPortal edpm(7);
    edpm.mPortal.setRegDirty(R(9), true);
    EXPECT_FALSE(edpm.mPortal.getOwnDirtyBits().peekRegDirty(R(9)));
    EXPECT_TRUE(edpm.mPortal.isEdpmRegDirty(R(9)));
    // The unspecified register has no slot in the EDPM set either, so the set is ignored.
    edpm.mPortal.setRegDirty(CEMemRegisterID::mUnspecified, true);
    EXPECT_FALSE(edpm.mPortal.isRegDirty(CEMemRegisterID::mUnspecified));
}

// ---- Level look-up

TEST_F(PortalTest, ALevelTheSuiteDoesNotHaveIsRefusedNotReplacedByLevelZero) {
    // Level 0 exists on purpose: a look-up that fell back to it for the unknown level 12 would
    // return a pointer instead of null.
    CEMemEnableLevel& l0 = level(0);
    CEMemEnableLevel& l7 = level(7);
    EXPECT_EQ(mPortal.lookup(e<eEMemLevels>(7)), static_cast<CEMemGroupLevelIF*>(&l7));
    EXPECT_EQ(mPortal.lookup(e<eEMemLevels>(0)), static_cast<CEMemGroupLevelIF*>(&l0));
    EXPECT_EQ(mPortal.lookup(e<eEMemLevels>(12)), nullptr);
    EXPECT_EQ(mPortal.lookupLevel(e<eEMemLevels>(12)), nullptr);
    EXPECT_EQ(mPortal.lookupLocalLevel(e<eEMemLevels>(12)), nullptr);
    EXPECT_EQ(mPortal.lookupLocalLevel(e<eEMemLevels>(7)), static_cast<CEMemGroupLevelIF*>(&l7));

    // An enabled entry without a level is passed over by every walk.
    CEnableSimpleBool on(true);
    // The entry refers to the local above, so it has to be taken out again before the test ends;
    // mEnables outlives that local.
    mEnables.addLevel(e<eEMemLevels>(12), on);
    mPortal.allstop();
    mPortal.cancelRunCmd();
    mPortal.cancelEffDisCmd();
    mPortal.updateLevelsStatus();
    mPortal.setRegDirtyForTimelineEdit(R(4));
    mPortal.updateMasterTimeline();
    // allstop() takes no start ID, so the two entries come from the two cancel commands, one each,
    // although neither had a level to act on.
    EXPECT_EQ(mMaster.mReady.size(), 2u) << "cancel run and cancel dissolve took a start ID";
    mEnables.removeLevel(mEnables.generateKey(e<eEMemLevels>(12)));
}

// No registry was made for suite 3, so the look-up gives null, the tick reports no pause and
// leaves its output false, and the post step has only to return.
TEST(PortalNoSuiteTest, APortalOfASuiteWithoutARegistryFindsAndTicksNothing) {
    CLoneTestPortal lone(6, e<SuiteIDType>(3));
    EXPECT_EQ(lone.mPortal.getSuiteID(), 3);
    EXPECT_EQ(lone.mPortal.lookup(e<eEMemLevels>(0)), nullptr);
    bool out = false;
    EXPECT_FALSE(lone.mPortal.doLevelsFieldRateTick(out));
    EXPECT_FALSE(out);
    lone.mPortal.doTickPost();
}

// ---- Field tick

// The field gate of every level is held, so each level the portal ticks
// counts one missed field.
TEST_F(PortalTest, EveryLevelButTheEDPMLevelsIsTickedEnabledOrNot) {
    // Every third level is enabled. Of the two exceptions, 30 is enabled and 5 is not, so it is
    // the level number and not the enable that keeps them from being ticked.
    std::vector<CEMemLevel*> all;
    for (int n = 0; n < 33; ++n)
        all.push_back(&level(n, n % 3 == 0));
    {
        // The gates have to be held while the portal ticks, as a level counts a miss only when it
        // is ticked and cannot enter. The inner block lets them go before the counts are read.
        GateHolder hold(all);
        bool out = false;
        EXPECT_FALSE(mPortal.doLevelsFieldRateTick(out));
    }
    for (int n = 0; n < 33; ++n)
        EXPECT_EQ(all[n]->getDebugFieldLockMisses(), (n == 5 || n == 30) ? 0u : 1u) << n;
}

// The level stops at the keyframe marked with a pause, and since its entry is on, the tick reports
// this upwards and the portal's cursor settles on the same 0.5 s.
TEST_F(PortalTest, AKeyframePauseOfAnEnabledLevelPausesThePortal) {
    CEMemEnableLevel& l = level(7, true);
    tickrig::Sublevel& s =
        keyframes(l, 5, {{0.0f, kKfPauseOff}, {0.5f, kKfPauseOn}, {1.0f, kKfPauseOff}});
    ASSERT_EQ(l.recallRegCmd(R(5), false, false, true, e<CtrlSurfaceIndex>(0), false), 0);
    project(l, s);
    mPortal.curRegNumParam() = 5;
    // The portal needs its own copy of the three keyframes before the fields start, or it would
    // have none at 0.5 s to pause on.
    mPortal.updateMasterTimeline();
    ASSERT_EQ(mPortal.getNumberOfKeyframes(), 3u);
    int fields = 0;
    // The bound of 100 makes a pause that never comes fail the check below instead of hanging the
    // test.
    while (!field() && fields < 100)
        ++fields;
    EXPECT_LT(fields, 100);
    EXPECT_EQ(l.getEMemSequencerState(), kStateEMemSeqPause);
    EXPECT_FLOAT_EQ(mPortal.getTimeCursor().getTime(), 0.5f) << "the portal paused there too";
}

// The same effect as above with the entry off: the level is still ticked and stops at 0.5 s, but
// its pause is not passed on.
TEST_F(PortalTest, AKeyframePauseOfALevelNotEnabledHereDoesNotPauseThePortal) {
    CEMemEnableLevel& l = level(7, false);
    tickrig::Sublevel& s =
        keyframes(l, 5, {{0.0f, kKfPauseOff}, {0.5f, kKfPauseOn}, {1.0f, kKfPauseOff}});
    ASSERT_EQ(l.recallRegCmd(R(5), false, false, true, e<CtrlSurfaceIndex>(0), false), 0);
    project(l, s);
    int portalPauses = 0;
    // Adds one for each field the portal reports as paused. All 100 fields are played, so the
    // level has long reached its pause.
    for (int i = 0; i < 100; ++i)
        portalPauses += field();
    EXPECT_EQ(portalPauses, 0);
    EXPECT_FLOAT_EQ(l.getTimeCursor().getTime(), 0.5f) << "the level itself paused";
}

// Pausing moves the cursor to a keyframe in the direction of travel. From 0.5 forward it goes on
// to 1.0, from 0.5 in reverse back to 0.0, and a cursor already on an end keyframe stays there.
TEST_F(PortalTest, PauseGoesToTheKeyframeAheadOrBehindAndStaysOnTheEnds) {
    CEMemEnableLevel& l = level(7, true);
    tickrig::Sublevel& s =
        keyframes(l, 5, {{0.0f, kKfPauseOff}, {1.0f, kKfPauseOff}, {2.0f, kKfPauseOff}});
    ASSERT_EQ(l.recallRegCmd(R(5), false, false, false, e<CtrlSurfaceIndex>(0), false), 0);
    project(l, s);
    mPortal.curRegNumParam() = 5;
    mPortal.updateMasterTimeline();
    ASSERT_EQ(mPortal.getNumberOfKeyframes(), 3u);
    struct Row {
        bool reverse;
        float cursor;
        float pause;
    };
    const Row rows[] = {
        {false, 0.0f, 0.0f}, {false, 0.5f, 1.0f}, {false, 1.5f, 2.0f},
        {true, 2.0f, 2.0f},  {true, 1.5f, 1.0f},  {true, 0.5f, 0.0f},
    };
    for (const Row& r : rows) {
        // Each row sets both the direction and the cursor, so no row depends on where the one
        // before it paused.
        mPortal.reverseParam() = CBoolean(r.reverse);
        mPortal.setTimeCursor(CEMemSnapTime(r.cursor));
        mPortal.pauseEffect();
        EXPECT_FLOAT_EQ(mPortal.getTimeCursor().getTime(), r.pause)
            << (r.reverse ? "reverse " : "forward ") << r.cursor;
    }
}

// ---- Dissolve rates, status, loads

TEST_F(PortalTest, DissolveRatesComeFromTheEnabledLevelsWithTheDissolveOn) {
    CEMemEnableLevel& l = level(7, true);
    // The rate is stored, but the register's dissolve switch is still off, so the 2.0 is not
    // counted: the rate is 0 in fields and the floor of 1 in seconds.
    l.getParams().mReg.mDissolveRate[R(5)] = 2.0f;
    EXPECT_EQ(mPortal.getDissolveRateInFields(R(5)), 0u) << "no level has the dissolve on";
    EXPECT_FLOAT_EQ(mPortal.getDissolveRateInSeconds(R(5)), 1.0f) << "never below one second";
    EXPECT_EQ(mPortal.getDissolveRateInFields(CEMemRegisterID::mUnspecified), 0u);
    EXPECT_FLOAT_EQ(mPortal.getDissolveRateInSeconds(CEMemRegisterID::mUnspecified), 1.0f);

    // The level with the longest rate, 5.0, is the one not enabled, so the answer is the larger of
    // 2.0 and 0.5 from the other two.
    CEMemEnableLevel& slow = level(8, false);
    CEMemEnableLevel& fast = level(9, true);
    for (CEMemEnableLevel* x : {&l, &slow, &fast})
        x->getParams().mReg.mEffDisOn[R(5)] = CBoolean(true);
    slow.getParams().mReg.mDissolveRate[R(5)] = 5.0f;
    fast.getParams().mReg.mDissolveRate[R(5)] = 0.5f;
    EXPECT_FLOAT_EQ(mPortal.getDissolveRateInSeconds(R(5)), 2.0f) << "the slowest enabled level";
    EXPECT_EQ(mPortal.getDissolveRateInFields(R(5)), l.getDissolveRateInFields(R(5)));
    EXPECT_GT(l.getDissolveRateInFields(R(5)), fast.getDissolveRateInFields(R(5)));

    // Without a master the portal gives 0 seconds; the floor of one second does not apply.
    CLoneTestPortal lone;
    EXPECT_FLOAT_EQ(lone.mPortal.getDissolveRateInSeconds(R(5)), 0.0f) << "no master";
    EXPECT_EQ(lone.mPortal.getDissolveRateInFields(R(5)), 0u);
}

TEST_F(PortalTest, OnlyAssignedSublevelsIsTrueWithoutAnyEnabledEntry) {
    level(7, false);
    level(8, false);
    // Starts from false, so the true below has to come from the update. Levels 7 and 8 have
    // entries, but none is on.
    mPortal.onlyAssignedSublevelsParam() = CBoolean(false);
    mPortal.updateLevelsStatus();
    EXPECT_TRUE(mPortal.isOnlyAssignedSublevelsEnabled());
    level(9, true);
    mPortal.updateLevelsStatus();
    // With one enabled entry the value follows that level, here the last one made; the two
    // disabled levels take no part.
    EXPECT_EQ(mPortal.isOnlyAssignedSublevelsEnabled(),
              mLevels.back()->getAssignedSublevelsEnabled());
}

TEST(PortalForceLoadTest, EachPortalLoadsTheFileTypeOfItsDevice) {
    struct Row {
        CDeviceID did;
        int suite;
        int type;  // -1: nothing loaded
    };
    // A device ID that names an M/E, as opposed to the level IDs in the first and last row.
    auto me = [](int m) {
        return CDeviceID(e<eLogicalMEId>(m), e<eEMemLevel>(1), e<eFieldPresent>(0),
                         e<eMEPartitionType>(0));
    };
    // The device picks the file type: the master's level and an M/E load an E-MEM file, M/E number
    // 10 an eDPM file. Suite 3 and the device of a single level load nothing.
    const Row rows[] = {
        {CDeviceID(e<eEMemLevel>(1)), 0, kFileTypeEmem},
        {me(1), 1, kFileTypeEmem},
        {me(10), 0, kFileTypeEdpm},
        {me(1), 3, -1},
        {CEMemLevel::levelDeviceID(e<eEMemLevels>(3)), 0, -1},
    };
    for (const Row& r : rows) {
        // Each row has its own master and portal, so the list of loads holds just what this row
        // asked for.
        PortalMaster master;
        CCPIDParamRegistry cpid;
        CEMemEnables enables(nullptr, "ForceLoadEnables");
        CTestPortal portal(&master, enables, r.did, e<SuiteIDType>(r.suite), nullptr, cpid,
                           e<eEMemPortals>(6));
        portal.forceLoad(42);
        if (r.type < 0) {
            EXPECT_TRUE(master.mLoads.empty()) << r.did.getID();
        } else {
            ASSERT_EQ(master.mLoads.size(), 1u) << r.did.getID();
            EXPECT_EQ(master.mLoads[0], (PortalMaster::sLoad{r.type, r.suite, 42}));
        }
    }
}

// ---- Register commands

TEST_F(PortalTest, PutMarksTheDestinationAndGetTheCurrentRegisterDirty) {
    // Put writes the current register out to 9, so 9 changes; get brings 9 into the current
    // register 3, so 3 changes. In each case the source stays clean.
    level(7, true);
    mPortal.curRegNumParam() = 3;
    mPortal.putRegCmd(R(9));
    EXPECT_TRUE(mPortal.isRegDirty(R(9)));
    EXPECT_FALSE(mPortal.isRegDirty(R(3)));
    // Starts false so that the true after the command is the command's own answer.
    bool isMaster = false;
    mPortal.getRegCmd(R(9), isMaster);
    EXPECT_TRUE(isMaster);
    EXPECT_TRUE(mPortal.isRegDirty(R(3)));
    // The flag from the put was used up by the check above, so a flag here could only have been
    // raised by the get.
    EXPECT_FALSE(mPortal.isRegDirty(R(9)));
    EXPECT_EQ(mMaster.mStatusUpdates, 2);
}

// Unlike the cancel commands, all stop acts at once: no start ID, no wait for the field task, and
// no pass over the enabled sublevels.
TEST_F(PortalTest, AllStopNeitherTakesAStartIDNorWaits) {
    level(7, true);
    mPortal.allstop();
    EXPECT_EQ(mMaster.mStartID, 0u);
    EXPECT_EQ(mMaster.mWaits, 0);
    EXPECT_EQ(mPortal.mEnabledPasses, 0);
}

TEST_F(PortalTest, RecallInReverseReturnsDoneAfterTheFieldTaskFinishedIt) {
    CEMemEnableLevel& l = level(7, true);
    tickrig::Sublevel& s = keyframes(l, 5, {{0.0f, kKfPauseOff}, {1.0f, kKfPauseOff}});
    project(l, s);
    mPortal.reverseParam() = CBoolean(true);
    // Every wait plays one field on this thread, in place of the field task. The level needs those
    // fields to finish the recall, so without the hook the command would wait with nothing moving.
    mMaster.onWait = [this] { field(); };
    EXPECT_EQ(mPortal.recallRegCmd(R(5), false, false, false, e<CtrlSurfaceIndex>(0), false),
              kEMemCmdDone);
    EXPECT_GE(mMaster.mWaits, 1);
    // The command returned only after the level had completed, and both the level and the portal
    // now show register 5.
    EXPECT_TRUE(l.isSynchronousOpComplete());
    EXPECT_EQ(l.getRegNum(), R(5));
    EXPECT_EQ(mPortal.getRegNum(), R(5));
    ASSERT_FALSE(mMaster.mReady.empty());
}

// Level 7 is enabled but not delegated. The edit still makes its one delegated pass, finds no
// taker and returns -1. The unspecified register returns 0 before any pass.
TEST_F(PortalTest, AddKfWithoutADelegatedLevelIsRefusedAndTheUnspecifiedRegisterIgnored) {
    level(7, true);
    EXPECT_EQ(mPortal.addKf(R(5), CEMemSnapTime(0.5f), kKfPauseOff, 0.0f, 0.0f), -1);
    EXPECT_EQ(mPortal.mDelegatedPasses, 1);
    EXPECT_EQ(mPortal.addKf(CEMemRegisterID::mUnspecified, CEMemSnapTime(0.5f), kKfPauseOff,
                            0.0f, 0.0f),
              0);
    EXPECT_EQ(mPortal.mDelegatedPasses, 1) << "nothing ran for the unspecified register";
}

// A keyframe edit leaves no level holding its field processing back: the
// field task ticks every delegated level right after it.
TEST_F(PortalTest, AKeyframeEditReleasesEveryDelegatedLevelsFieldGate) {
    // Two levels are delegated, so a gate freed on just the first or the last of them would show
    // as a miss on the other.
    CEMemEnableLevel& a = level(7, true);
    CEMemEnableLevel& b = level(8, true);
    for (CEMemEnableLevel* l : {&a, &b}) {
        l->updateDelegation(true);
        tickrig::Sublevel& s = keyframes(*l, 5, {{0.0f, kKfPauseOff}, {1.0f, kKfPauseOff}});
        ASSERT_EQ(l->recallRegCmd(R(5), false, false, false, e<CtrlSurfaceIndex>(0), false), 0);
        project(*l, s);
    }
    EXPECT_EQ(mPortal.modifyKf(R(5), CEMemSnapTime(1.0f), kKfPauseOn, false, false, 0.0f, false,
                               false, 0.0f),
              0);
    EXPECT_EQ(mPortal.mDelegatedPasses, 1);
    EXPECT_EQ(mPortal.addKf(R(5), CEMemSnapTime(0.5f), kKfPauseOff, 0.0f, 0.0f), 0);
    // The add that followed did not overwrite the arguments kept from the modify.
    EXPECT_EQ(mPortal.getLastModifyKfArgs().mPause, static_cast<int>(kKfPauseOn));
    // Ticks from a second thread, as the field task would, so a gate still held by the editing
    // thread would be counted as a missed field.
    std::thread fieldTask([this] {
        bool out = false;
        mPortal.doLevelsFieldRateTick(out);
    });
    // The counts may be read only after the tick has finished.
    fieldTask.join();
    EXPECT_EQ(a.getDebugFieldLockMisses(), 0u);
    EXPECT_EQ(b.getDebugFieldLockMisses(), 0u);
}

TEST_F(PortalTest, WithAnUnspecifiedRegisterNoLevelIsProjectedButTheRegistersAreNarrowed) {
    CEMemEnableLevel& l = level(7, true);
    keyframes(l, 5, {{0.0f, kKfPauseOff}, {1.0f, kKfPauseOff}});
    ASSERT_FALSE(l.isEmpty(R(5)));
    // With no register to show, the two keyframes on the level do not reach the portal's timeline.
    // The empty bits are still worked out: bit 5 is cleared because the level holds that register,
    // bit 6 stays set.
    mPortal.curRegNumParam() = static_cast<unsigned short>(CEMemRegisterID::kUnspecified);
    mPortal.updateMasterTimeline();
    EXPECT_EQ(mPortal.getNumberOfKeyframes(), 0u);
    EXPECT_FALSE(mPortal.getMasterTimeline().isClipboardNotEmpty());
    EXPECT_FALSE(mPortal.getEmptyBits().test(5)) << "the level's register 5 is taken";
    EXPECT_TRUE(mPortal.getEmptyBits().test(6));
}

TEST_F(PortalTest, AForcedDurationSkipsTheLevelsWhileTheDurationIsZero) {
    CEMemEnableLevel& l = level(7, true);
    // The level is delegated, so it is the zero duration and not a missing delegation that keeps
    // the 3.0 from reaching it.
    l.updateDelegation(true);
    ASSERT_FLOAT_EQ(mPortal.getEffectDuration(), 0.0f);
    mPortal.setForcedDuration(3.0f);
    EXPECT_FALSE(l.isForcedDurationOn());
}

TEST_F(PortalTest, WithoutUpdatesAllowedTheStatusLeavesTheTimelineAlone) {
    CEMemEnableLevel& l = level(7, true);
    tickrig::Sublevel& s = keyframes(l, 5, {{0.0f, kKfPauseOff}, {1.0f, kKfPauseOff}});
    ASSERT_EQ(l.recallRegCmd(R(5), false, false, false, e<CtrlSurfaceIndex>(0), false), 0);
    project(l, s);
    mPortal.curRegNumParam() = 5;
    // Closed directly on the master. The level's timeline is ready with two keyframes, so the
    // count of 0 below shows that the status update skipped the merge.
    mMaster.mUpdateAllowed = false;
    mPortal.updateStatus();
    EXPECT_EQ(mPortal.getNumberOfKeyframes(), 0u);
    mPortal.allowUpdateStatus(true);
    EXPECT_TRUE(mPortal.isUpdateAllowed());
    mPortal.updateStatus();
    EXPECT_EQ(mPortal.getNumberOfKeyframes(), 2u);
}

}  // namespace

namespace {

// A timeline edit marks the register of the register files the edited
// levels live in: once, and only for delegated levels.
TEST_F(PortalTest, ATimelineEditMarksTheRegisterOfItsDelegatedLevelsOnce) {
    // Levels 7 and 8 become delegated below and level 9 does not. Before that the edit marks
    // nothing, though all three are enabled.
    CEMemEnableLevel& a = level(7, true);
    CEMemEnableLevel& b = level(8, true);
    level(9, true);  // not delegated
    mPortal.setRegDirtyForTimelineEdit(R(4));
    EXPECT_FALSE(mPortal.isRegDirty(R(4))) << "no delegated level";
    a.updateDelegation(true);
    b.updateDelegation(true);
    mPortal.setRegDirtyForTimelineEdit(R(4));
    EXPECT_TRUE(mPortal.isRegDirty(R(4)));
    // The check above used up the flag, so a count of 0 means that the two delegated levels led to
    // no register other than 4 being marked.
    EXPECT_EQ(mPortal.getOwnDirtyBits().count(), 0u);
    EXPECT_EQ(mPortal.getEdpmDirtyBits().count(), 0u) << "no eDPM level is delegated";

    CLoneTestPortal lone;
    lone.mPortal.setRegDirtyForTimelineEdit(R(4));
    EXPECT_FALSE(lone.mPortal.isRegDirty(R(4))) << "no master";
}

// An item's name goes into the table under its register, and the panel's own value follows only
// when that register is the current one. So item 7 fills entry 7 while the panel keeps "Wipe" from
// register 5.
TEST_F(PortalTest, NamesComeFromTheRegistersListItemAndPanelNumbersAreBounded) {
    CListItemEMEMNames current, other, special;
    current.setReg(5);
    current.setName("Wipe");
    current.setComment("left to right");
    other.setReg(7);
    other.setName("Key");
    // 1002 has a slot and keeps its item, but it lies above 999, and the name sync refuses it.
    special.setReg(1002);
    mPortal.setNameItem(R(5), &current);
    mPortal.setNameItem(R(7), &other);
    mPortal.setNameItem(R(1002), &special);
    mPortal.curRegNumParam() = 5;

    EXPECT_TRUE(mPortal.syncNameCommentParamstoList(R(5)));
    EXPECT_EQ(mPortal.regNameParam().getVal(), "Wipe");
    EXPECT_EQ(mPortal.regCommentParam().getVal(), "left to right");
    EXPECT_TRUE(mPortal.syncNameCommentParamstoList(R(7)));
    EXPECT_EQ(mPortal.regNameParam().getVal(), "Wipe") << "another register leaves the panel's";
    EXPECT_EQ(mPortal.regNameParam()[R(7)], "Key");
    EXPECT_FALSE(mPortal.syncNameCommentParamstoList(R(1002))) << "no E-MEM register";
    EXPECT_FALSE(mPortal.syncNameCommentParamstoList(R(8))) << "no item";

    for (uint32_t reg : {1004u, 1023u, 65535u}) {
        // A number without a slot is dropped on set, so reading it back gives null instead of an
        // entry past the table.
        mPortal.setNameItem(R(reg), &current);
        EXPECT_EQ(mPortal.getNameItem(R(reg)), nullptr) << reg;
        EXPECT_FALSE(mPortal.syncNameCommentParamstoList(R(reg))) << reg;
    }
    // The items are locals and the portal outlives them, so the pointers are taken out before they
    // go stale.
    for (uint32_t reg : {5u, 7u, 1002u})
        mPortal.setNameItem(R(reg), nullptr);
}

}  // namespace

namespace {

// Builds the message a panel sends for its lever arm. The control point ID says which panel's arm
// is meant, and v is the absolute arm position, 1.0 being a full stroke.
CPISetData armSet(short cpid, float v) {
    CPISetData m(static_cast<PIDType>(kPIDLeverArm), 0, kCpl2Absolute, true);
    m.setVal(v);
    m.setControlPointID(cpid);
    return m;
}

// Panel 10's lever arm over a 2 s effect on level 7.
class PortalLeverArmTest : public PortalTest {
protected:
    // Leaves the effect recalled, projected and merged into the portal, with the cursor at its
    // start and panel 10's arm enabled.
    void SetUp() override {
        mLevel = &level(7, true);
        tickrig::Sublevel& s = keyframes(*mLevel, 5, {{0.0f, kKfPauseOff}, {2.0f, kKfPauseOff}});
        ASSERT_EQ(mLevel->recallRegCmd(R(5), false, false, false, e<CtrlSurfaceIndex>(0), false),
                  0);
        project(*mLevel, s);
        mPortal.curRegNumParam() = 5;
        mPortal.updateMasterTimeline();
        ASSERT_FLOAT_EQ(mPortal.getEffectDuration(), 2.0f);
        // Panel 10's parameters are activated before its enable entry is set, and TearDown()
        // deactivates them again while the registry is still alive.
        mCPID.activateCPIDParams(10);
        mPortal.leverArmEnableParam()[10] = CBoolean(true);
        fields(kSuite, 1);  // a panel's first field only settles its arm
    }
    void TearDown() override { mCPID.deactivateCPIDParams(10); }
    // Sets the arm only. The cursor follows when fields() is called for the portal's suite.
    void move(float to) {
        CPISetData m = armSet(10, to);
        mPortal.leverArmParam().setAbs(m);
    }
    void fields(SuiteIDType suite, int n) {
        for (int i = 0; i < n; ++i)
            mPortal.computeTimeCursorFromLeverArms(suite);
    }
    float cursor() const { return mPortal.getTimeCursor().getTime(); }

    CEMemEnableLevel* mLevel = nullptr;
};

// The arm's position is a share of the effect: 1.0 of 2 s puts the cursor at 2.0, and the portal
// hands that time on to its level.
TEST_F(PortalLeverArmTest, AFullStrokeTakesThePortalAndItsLevelsToTheEffectsEnd) {
    move(1.0f);
    fields(kSuite, 10);
    EXPECT_FLOAT_EQ(cursor(), 2.0f);
    EXPECT_FLOAT_EQ(mLevel->getTimeCursor().getTime(), 2.0f);
}

TEST_F(PortalLeverArmTest, AnotherSuitesFieldAndADisabledArmLeaveTheCursor) {
    move(1.0f);
    // The arm has a move waiting, but these ten fields belong to the other suite, so the portal's
    // cursor stays at 0.
    fields(kSuite1, 10);
    EXPECT_FLOAT_EQ(cursor(), 0.0f);
    mPortal.leverArmEnableParam()[10] = CBoolean(false);
    move(0.0f);
    fields(kSuite, 10);
    EXPECT_FLOAT_EQ(cursor(), 0.0f);
}

TEST_F(PortalLeverArmTest, EverySuitesFieldReachesTheSubPortals) {
    CPortalRegistry::createSwitcherRegistry();
    CEMemEnables enables(nullptr, "SubPortalEnables");
    // Shares the master and the parameter registry with the main portal but has its own enables,
    // since it stands for a separate local portal.
    CTestPortal me2(&mMaster, enables, CDeviceID(), kSuite, nullptr, mCPID, e<eEMemPortals>(2));
    ASSERT_TRUE(CPortalRegistry::registerPortal(&me2.asSubPortal(), kSuite));
    // The master walks its arms again only after the arms' count moved: a
    // joining portal's arms must get their first field.
    const uint32_t moves = CParamEffectLeverArm::moves();
    ASSERT_TRUE(mPortal.assignLocalEMemPortal(e<eEMemPortals>(2)));
    EXPECT_NE(CParamEffectLeverArm::moves(), moves);
    EXPECT_EQ(mPortal.getSubPortal(e<eEMemPortals>(2)), &me2.asSubPortal());
    fields(kSuite1, 1);
    fields(kSuite, 1);
    // One entry per field, in order: the sub-portal gets the other suite's field as well, although
    // such a field leaves the master portal's own cursor alone.
    EXPECT_EQ(me2.mLeverArmSuites, (std::vector<int>{0, 1}));
    // The sub-portal is a local, so it has to leave both the master portal and the switcher
    // registry before it is destroyed.
    mPortal.releaseLocalEMemPortal(e<eEMemPortals>(2));
    CPortalRegistry::getSwitcherRegistry(kSuite)->remove(e<eEMemPortals>(2));
}

}  // namespace

namespace {

TEST(PortalNamesListTest, ASetListNamesItsItemsRegisterOnlyForTheNamesList) {
    CLoneTestPortal portal;  // makes the names list's records known
    // Starts as another value, so the list ID checked below must have been filled in by the call.
    // It is filled in even when no register is found.
    eListIDType lid = static_cast<eListIDType>(0);
    CpiSetList empty(kLIDEMEMNames, 1, 0ul);
    EXPECT_EQ(CEMemPortal::getSetListNameCommentRegister(empty, lid), CEMemRegisterID::mUnspecified);
    EXPECT_EQ(lid, kLIDEMEMNames);

    // Built just like the empty list, whose item names no register; setting the item's number to
    // 12 is what turns the answer into register 12.
    CpiSetList names(kLIDEMEMNames, 1, 0ul);
    auto* item = dynamic_cast<CListItemEMEMNames*>(names.getItemHandle());
    ASSERT_NE(item, nullptr);
    item->setReg(12);
    EXPECT_EQ(CEMemPortal::getSetListNameCommentRegister(names, lid), R(12));
    // A panel's number past every register comes back as no register, so
    // no table is indexed with it.
    item->setReg(65535);
    const CEMemRegisterID far = CEMemPortal::getSetListNameCommentRegister(names, lid);
    EXPECT_FALSE(far.hasSlot());

    // A list of another kind reports its own ID but no register.
    CpiSetList other(kLIDProjectedKFData, 1, 0ul);
    EXPECT_EQ(CEMemPortal::getSetListNameCommentRegister(other, lid), CEMemRegisterID::mUnspecified);
    EXPECT_EQ(lid, kLIDProjectedKFData);
}

}  // namespace

}  // namespace e_mem_portal_test
