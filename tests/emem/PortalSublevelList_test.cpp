/*
 * Tests a portal's sublevel list and the registry it draws from, with fake sublevels that answer
 * from public fields and record the calls they get. A sublevel is registered under its device ID
 * for a suite, starts out unassigned, and moves onto a list by assignment and back by release. The
 * list keeps the switcher's fixed order, and its iterations, clears, saves and loads go through
 * the sublevels it holds. One test runs such moves on a second thread while the first looks up and
 * iterates.
 */
#include "emem/PortalSublevelList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <memory>
#include <thread>
#include <vector>

#include "core/FeatureBase.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "runtime/menutree.h"

namespace portal_sublevel_list_test {

namespace {

// The tests give enum values by number; this keeps the casts out of the way.
template <class E>
E e(int v) {
    return static_cast<E>(v);
}
const SuiteIDType kSuite0 = e<SuiteIDType>(0);
const SuiteIDType kSuite1 = e<SuiteIDType>(1);
// Suites count from 0 here but from 1 in the displayed texts: kSuite1 appears as SuiteID 2 and
// this one as Suite4.
const SuiteIDType kSystem = e<SuiteIDType>(3);
// As a portal argument this accepts a sublevel whatever its home portal is.
const eEMemPortals kAny = e<eEMemPortals>(0);
const eEMemLevel kLvl = e<eEMemLevel>(1);

// The device ID of a block's first row. Values count from 0, and 10 stands for the external DPM,
// whose block comes last in the order.
uint32_t meDid(int me) {
    return CDeviceID(e<eLogicalMEId>(me), kLvl, e<eFieldPresent>(0), e<eMEPartitionType>(2))
        .getID();
}
uint32_t keyerDid(int me, int k) {
    return CDeviceID(e<eLogicalMEId>(me), e<KeyerIDType>(k), kLvl).getID();
}

// A sublevel whose answers the test sets through its fields. Fakes that share one trace vector
// show the order in which they were called, which separate counters could not.
class FakeSub : public CPortalSublevelIF {
public:
    FakeSub(uint32_t did, int home = 6, std::vector<uint32_t>* trace = nullptr)
        : mDid(did), mHome(e<eEMemPortals>(home)), mpTrace(trace) {}
    uint32_t getDeviceID() const override { return mDid; }
    eEMemPortals getHomePortalID() const override { return mHome; }
    eEMemSublevelType getType() const override { return mType; }
    unsigned short getID() const override { return mID; }
    std::string getDisplayStr() const override { return "fake"; }
    bool isAssoiciatedWithLevel() const override { return mHasLevel; }
    bool hasATimeline(const CEMemRegisterID&) const override { return mTimeline; }
    int getAssocState(SuiteIDType) override { return mAssoc; }
    void updateAssociationState(SuiteIDType) override { ++mAssocUpdates; }
    bool updateLevelPtr(SuiteIDType) override { return false; }
    int updateDefineEMemSublevelStatus() override { return 0; }
    bool isInEMemFileContext(eEMemFileContext c) override { return c == mContext; }
    // The sign keeps the disk-load flag: register 7 with the flag is stored as 7, register 9
    // without it as -9. Register 0 would look the same either way, so the tests use others.
    void clearRegister(const CEMemRegisterID& r, bool diskLoad) override {
        mCleared.push_back(static_cast<int>(r.getRegister()) * (diskLoad ? 1 : -1));
    }
    // Keeps only the first register of the range: a clear of 3 to 5 leaves a single 3.
    void clearRegister(const CEMemRegisterID& from, const CEMemRegisterID&) override {
        mCleared.push_back(static_cast<int>(from.getRegister()));
    }
    void doFieldRateEMemExecution() override { note(); }
    int doEnabledOperation(CSublevelEnables*) override {
        note();
        return 0;
    }
    int doEnabledProxyOperation(int, int) override {
        note();
        return 0;
    }
    // The one operation that can be made to fail, through mDelegatedResult.
    int doDelegatedOperation(CSublevelEnables*) override {
        note();
        return mDelegatedResult;
    }
    CEMemFeatureSubLevelOps* getSublevelOps() override { return mpOps; }
    CEMemFeatureSubLevelOps* mpOps = nullptr;

    void note() {
        if (mpTrace)
            mpTrace->push_back(mDid);
    }

    uint32_t mDid;
    eEMemPortals mHome;
    std::vector<uint32_t>* mpTrace;
    eEMemSublevelType mType = e<eEMemSublevelType>(0);
    unsigned short mID = 0;
    bool mHasLevel = true;
    bool mTimeline = false;
    int mAssoc = 1;
    int mAssocUpdates = 0;
    int mDelegatedResult = 0;
    eEMemFileContext mContext = kEMemRegisterFileContext;
    std::vector<int> mCleared;
};

// Comparing the result with a vector of device IDs checks membership and order at once.
std::vector<uint32_t> dids(const CPortalSublevelList& list) {
    std::vector<uint32_t> out;
    for (CPortalSublevelIF* s : list.snapshot())
        out.push_back(s->getDeviceID());
    return out;
}

}  // namespace

TEST(PortalSublevelListTest, SwitcherOrderHasAnM_EBlockEachAndTheExternalDPMsShorterOne) {
    const std::vector<uint32_t>& order = orderedLevels();
    // Five blocks of 50 rows come first, then the external DPM's block from 250 with 37 rows: 5 *
    // 50 + 37 = 287. The test stops on a wrong size because fixed positions up to 251 are read
    // next.
    ASSERT_EQ(order.size(), 287u);
    EXPECT_EQ(order[0], meDid(0));
    EXPECT_EQ(order[50], meDid(1));
    EXPECT_EQ(order[250], meDid(10));
    // M/E 1's keyer 0 starts at its row 15; the eDPM's keyers follow its row 1.
    EXPECT_EQ(order[50 + 14], keyerDid(1, 0));
    EXPECT_EQ(order[251], keyerDid(10, 0));
    // The set drops repeats, so equal sizes mean that no device ID has two places in the order.
    std::set<uint32_t> unique(order.begin(), order.end());
    EXPECT_EQ(unique.size(), order.size());
}

TEST(PortalSublevelListTest, SublevelsGoInSwitcherOrderAndUnknownOnesFollowInArrivalOrder) {
    FakeSub me1(meDid(1)), key4(keyerDid(1, 4)), key2(keyerDid(1, 2)), me0(meDid(0));
    // These two IDs are not in the switcher order, so they have no place of their own and go
    // behind those that do.
    FakeSub odd1(0x7f000001u), odd2(0x7f000002u);
    CPortalSublevelList list(e<eEMemPortals>(2), kSuite0);
    EXPECT_TRUE(list.assignSublevelToPortal(&odd1, nullptr));
    EXPECT_TRUE(list.assignSublevelToPortal(&me1, nullptr));
    EXPECT_TRUE(list.assignSublevelToPortal(&key4, nullptr));
    EXPECT_TRUE(list.assignSublevelToPortal(&key2, nullptr));
    EXPECT_TRUE(list.assignSublevelToPortal(&odd2, nullptr));
    EXPECT_TRUE(list.assignSublevelToPortal(&me0, nullptr));
    // me0 arrived last and comes first, while odd1 arrived first and ends up behind the known
    // ones. The unknown two keep their arrival order.
    EXPECT_EQ(dids(list), (std::vector<uint32_t>{me0.mDid, me1.mDid, key2.mDid, key4.mDid,
                                                 odd1.mDid, odd2.mDid}));

    // A sublevel already listed, or none, is reported, not taken again.
    EXPECT_FALSE(list.assignSublevelToPortal(&odd1, nullptr));
    EXPECT_FALSE(list.assignSublevelToPortal(&key2, nullptr));
    EXPECT_FALSE(list.assignSublevelToPortal(nullptr, nullptr));
    EXPECT_EQ(list.snapshot().size(), 6u);
}

TEST(PortalSublevelListTest, RegistryFindsTheSuiteFirstThenTheSystemAndReportsDuplicates) {
    CSublevelRegistry* sw = CSublevelRegistry::createSwitcherRegistry();
    ASSERT_EQ(CSublevelRegistry::getSwitcherRegistry(), sw);
    EXPECT_EQ(CSublevelRegistry::createSwitcherRegistry(), sw);
    // The tests below fill a registry of their own, so the pointers to these local fakes never
    // enter the shared one.
    CSublevelRegistry own_registry;
    CSublevelRegistry* reg = &own_registry;
    // All three carry the same device ID, so the returned pointer tells which registration a
    // lookup found.
    FakeSub sys(0x1234u), own(0x1234u), dup(0x1234u);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(reg->registerSublevel(&sys, kSystem));
    EXPECT_EQ(reg->find(0x1234u, kSuite0), &sys);
    EXPECT_EQ(reg->find(0x1234u, kSuite1), &sys);
    // The same ID in the system and in a suite is no duplicate, since each suite has its own map.
    // From here on the suite's entry hides the system's for suite 0.
    EXPECT_TRUE(reg->registerSublevel(&own, kSuite0));
    EXPECT_EQ(reg->find(0x1234u, kSuite0), &own);
    EXPECT_FALSE(reg->registerSublevel(&dup, kSuite0));
    EXPECT_EQ(reg->find(0x1234u, kSuite0), &own);
    // Suite 2 has no map here. Registering fails, and the lookups for it and for suite 4 return
    // null without falling back to the system entry of the same ID.
    EXPECT_FALSE(reg->registerSublevel(&dup, e<SuiteIDType>(2)));
    EXPECT_FALSE(reg->registerSublevel(nullptr, kSuite0));
    EXPECT_EQ(reg->find(0x1234u, e<SuiteIDType>(2)), nullptr);
    EXPECT_EQ(reg->find(0x1234u, e<SuiteIDType>(4)), nullptr);
    EXPECT_EQ(reg->find(0x9999u, kSuite1), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("registerSublevel()  FAILED: duplicate device ID:0x1234!"),
              std::string::npos);
    EXPECT_NE(out.find("registerSublevel()  FAILED: suiteID argument invalid"), std::string::npos);
    EXPECT_NE(out.find("Failed: Map Not FOUND!   CSublevelRegistry::find(deviceID:0x1234"),
              std::string::npos);
    EXPECT_NE(out.find("SublevelRegistry(DID:0x9999) not supported in suite:"), std::string::npos);
    // Only own is waiting; the refused duplicate and the null left nothing behind.
    EXPECT_EQ(reg->getUnassignedMap(kSuite0).size(), 1u);
    EXPECT_TRUE(reg->getMap(e<SuiteIDType>(2)).empty());
}

TEST(PortalSublevelListTest, SuiteAssignmentMovesSublevelsBetweenRegistryAndList) {
    CSublevelRegistry registry;
    CSublevelRegistry* reg = &registry;
    // me1 is at home in portal 2, the portal of the list below; the other two are at home in
    // portal 6.
    FakeSub me1(meDid(1), 2), misc(0x5000u, 6), sys(0x6000u, 6);
    reg->registerSublevel(&me1, kSuite0);
    reg->registerSublevel(&misc, kSuite0);
    reg->registerSublevel(&sys, kSystem);
    CSyncMutex cmd(false, "EMEMCmdMutex");
    CPortalSublevelList list(e<eEMemPortals>(2), kSuite0, reg);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(list.assignSublevelToSuite(0x4242u, &cmd, kAny));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("assignSublevelToSuite(): sublevel:0x4242 is not registered in switcher "
                       "registry:"),
              std::string::npos);

    // misc is registered, but its home portal 6 is not the requested 2, so it is turned down and
    // stays unassigned.
    EXPECT_FALSE(list.assignSublevelToSuite(misc.mDid, &cmd, e<eEMemPortals>(2)));
    EXPECT_TRUE(list.assignSublevelToSuite(me1.mDid, &cmd, e<eEMemPortals>(2)));
    // A list of suite 0 can also take a sublevel registered for the system.
    EXPECT_TRUE(list.assignSublevelToSuite(sys.mDid, &cmd, kAny));
    EXPECT_TRUE(list.isHomePortal(me1));
    EXPECT_FALSE(list.isHomePortal(sys));
    EXPECT_EQ(dids(list), (std::vector<uint32_t>{me1.mDid, sys.mDid}));
    EXPECT_EQ(reg->getUnassignedMap(kSuite0), (CSublevelRegistry::Unassigned{&misc}));
    EXPECT_TRUE(reg->getUnassignedMap(kSystem).empty());
    EXPECT_EQ(list.lookupSublevel(me1.mDid), &me1);
    // The lookup covers the list alone: misc is in the registry and is still not found.
    EXPECT_EQ(list.lookupSublevel(misc.mDid), nullptr);

    EXPECT_TRUE(list.releaseSublevelFromSuite(sys.mDid, &cmd, kAny));
    EXPECT_EQ(dids(list), (std::vector<uint32_t>{me1.mDid}));
    // Release puts sys on the unassigned list of suite 0, the list's suite, although it was
    // registered for the system. It joins misc there.
    EXPECT_EQ(reg->getUnassignedMap(kSuite0).size(), 2u);
    EXPECT_FALSE(list.releaseSublevelFromSuite(misc.mDid, &cmd, e<eEMemPortals>(2)));
}

TEST(PortalSublevelListTest, IterationsRunInListOrderAndDelegatedReportsAnyFailure) {
    std::vector<uint32_t> trace;
    FakeSub a(meDid(0), 1, &trace), b(keyerDid(0, 1), 1, &trace), c(0x7f00u, 1, &trace);
    CPortalSublevelList list(e<eEMemPortals>(1), kSuite0);
    // Added in reverse, so the expected order can only come from the list's own sorting.
    list.addSublevel(&c);
    list.addSublevel(&b);
    list.addSublevel(&a);
    const std::vector<uint32_t> order{a.mDid, b.mDid, c.mDid};

    list.iterateSublevels();
    EXPECT_EQ(trace, order);
    trace.clear();
    EXPECT_EQ(list.iterateEnabledSublevels(nullptr), 0);
    EXPECT_EQ(list.iterateEnabledProxiedSublevels(5, 31), 0);
    EXPECT_EQ(list.iterateDelegatedSublevels(nullptr), 0);
    // Three iterations over three sublevels leave nine notes, so none of them skipped a sublevel.
    EXPECT_EQ(trace.size(), 9u);
    b.mDelegatedResult = 3;
    // The list reports -1, not the 3 that b returned: callers learn that something failed, not
    // which code it was.
    EXPECT_EQ(list.iterateDelegatedSublevels(nullptr), -1);

    b.mType = e<eEMemSublevelType>(7);
    b.mID = 2;
    // Type and ID must both match; the right type with ID 3 finds nothing.
    EXPECT_EQ(list.lookupSublevel(e<eEMemSublevelType>(7), 2), &b);
    EXPECT_EQ(list.lookupSublevel(e<eEMemSublevelType>(7), 3), nullptr);

    EXPECT_FALSE(list.hasATimeline(CEMemRegisterID(4)));
    c.mTimeline = true;
    // A timeline counts only for a sublevel that has a level, so c with a timeline but no level
    // still gives false.
    c.mHasLevel = false;
    EXPECT_FALSE(list.hasATimeline(CEMemRegisterID(4)));
    c.mHasLevel = true;
    EXPECT_TRUE(list.hasATimeline(CEMemRegisterID(4)));

    list.resyncSublevelAssocStatusFromEMemPrefs(kSuite0);
    EXPECT_EQ(a.mAssocUpdates, 1);
    // The fakes answer 0 to their own version of this call, so the 4 is the list's answer to a
    // null argument.
    EXPECT_EQ(CPortalSublevelList::updateDefineEMemSublevelStatus(nullptr), 4);
}

TEST(PortalSublevelListTest, LoadClearsTheSublevelsOfTheContextThatTheFileDidNotBring) {
    FakeSub a(0x10u), b(0x20u), other(0x30u);
    // Belongs to another file context, so neither clear below may touch it.
    other.mContext = e<eEMemFileContext>(1);
    CPortalSublevelList list(e<eEMemPortals>(6), kSuite0);
    for (FakeSub* s : {&a, &b, &other})
        list.addSublevel(s);
    CSyncMutex cmd(false, "EMEMCmdMutex");
    list.clearSublevelsForEMemLoad(kEMemRegisterFileContext, CEMemRegisterID(7), &cmd);
    // With no IDs passed, the clear reaches a with the disk-load flag set, hence +7.
    EXPECT_EQ(a.mCleared, (std::vector<int>{7}));
    EXPECT_TRUE(other.mCleared.empty());
    list.clearSublevelsForEMemLoad(kEMemRegisterFileContext, CEMemRegisterID(9), &cmd, {0x10u});
    EXPECT_EQ(a.mCleared, (std::vector<int>{7}));
    // ID 0x10 came with the file, so a keeps its register 9 and only b is cleared. When IDs are
    // passed the flag arrives unset, hence -9.
    EXPECT_EQ(b.mCleared, (std::vector<int>{7, -9}));

    CSublevelRegistry reg;
    a.mAssoc = 0;
    reg.registerSublevel(&a, kSuite1);
    reg.registerSublevel(&b, kSuite1);
    // Goes by the association state: a was set to 0 and is cleared, b still has 1 and is left
    // alone.
    reg.clearSublevelsWithoutLevelAssignment(kSuite1, CEMemRegisterID(3), CEMemRegisterID(5));
    EXPECT_EQ(a.mCleared, (std::vector<int>{7, 3}));
    EXPECT_EQ(b.mCleared, (std::vector<int>{7, -9}));
}

// Sublevels register and move between registry and list on one thread
// while another looks them up and iterates.
TEST(PortalSublevelListTest, RegistryAndListStaySoundWhileAnotherThreadChangesThem) {
    CSublevelRegistry registry;
    CSublevelRegistry* reg = &registry;
    std::vector<std::unique_ptr<FakeSub>> subs;
    for (uint32_t i = 0; i < 64; ++i)
        subs.push_back(std::make_unique<FakeSub>(0x100u + i));
    // Stays registered and assigned throughout, so the reading thread must find it in every round,
    // whatever the other thread is doing.
    FakeSub anchor(0x99u);
    reg->registerSublevel(&anchor, kSuite0);
    CPortalSublevelList list(e<eEMemPortals>(6), kSuite0, reg);
    CSyncMutex cmd(false, "EMEMCmdMutex");
    list.assignSublevelToSuite(anchor.mDid, &cmd, kAny);

    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (auto& s : subs)
            reg->registerSublevel(s.get(), kSuite0);
        // Each round ends with all 64 released, which fixes the final state that the checks after
        // the join rely on.
        for (int round = 0; round < 50; ++round) {
            for (auto& s : subs)
                list.assignSublevelToSuite(s->mDid, &cmd, kAny);
            for (auto& s : subs)
                list.releaseSublevelFromSuite(s->mDid, &cmd, kAny);
        }
        done = true;
    });
    testing::internal::CaptureStdout();
    // Ends when the other thread is done or after 20000 rounds, so a stalled flag cannot keep this
    // loop going.
    for (int round = 0; round < 20000 && !done; ++round) {
        // These fakes have no trace vector, so visiting them writes nothing that the threads would
        // share.
        list.iterateSublevels();
        ASSERT_EQ(reg->find(anchor.mDid, kSuite0), &anchor);
        // May be null while the other thread is still registering. Once found it must be the right
        // one: round 70 asks for index 6, device ID 0x106.
        CPortalSublevelIF* s = reg->find(subs[round % 64]->mDid, kSuite0);
        if (s) {
            ASSERT_EQ(s->getDeviceID(), subs[round % 64]->mDid);
        }
        // The result is dropped; the call is here to read the unassigned list while it changes.
        reg->getUnassignedMap(kSuite0);
    }
    changer.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dids(list), (std::vector<uint32_t>{anchor.mDid}));
    EXPECT_EQ(reg->getUnassignedMap(kSuite0).size(), subs.size());
    // Release does not unregister: the 64 sublevels and the anchor are all still in the map.
    EXPECT_EQ(reg->getMap(kSuite0).size(), subs.size() + 1);
}

namespace {

// Counts the sections written and read, and ignores the XML node. Its file context is its own,
// separate from the one in FakeSub.
class SubOps : public CEMemFeatureSubLevelOps {
public:
    SubOps(CFeatureBase* owner, unsigned long did, eEMemFileContext context)
        : CEMemFeatureSubLevelOps(owner, CDeviceID(did)), mContext(context) {}
    void doEMemSave(XMLNode&) override { ++mSaves; }
    void doEMemLoad(XMLNode&) override { ++mLoads; }
    bool isInEMemFileContext(eEMemFileContext c) override { return c == mContext; }
    eEMemFileContext mContext;
    int mSaves = 0;
    int mLoads = 0;
};

}  // namespace

TEST(PortalSublevelListTest, SectionsAreWrittenPerSublevelAndReadOnlyForListedOnes) {
    CFeatureBase owner(CDeviceID(0x1b00));
    SubOps regOps(&owner, 0x10, kEMemRegisterFileContext);
    SubOps edpmOps(&owner, 0x20, kEMemEDPMFileContext);
    SubOps otherOps(&owner, 0x30, kEMemRegisterFileContext);
    // other is registered but not added to the list, so it plays the sublevel of another portal.
    FakeSub a(0x10u), b(0x20u), other(0x30u, 2);
    a.mpOps = &regOps;
    b.mpOps = &edpmOps;
    other.mpOps = &otherOps;
    CSublevelRegistry reg;
    for (FakeSub* s : {&a, &b, &other})
        reg.registerSublevel(s, kSuite0);
    CPortalSublevelList list(e<eEMemPortals>(6), kSuite0, &reg);
    list.addSublevel(&a);
    list.addSublevel(&b);

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Regs", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    CSyncMutex cmd(false, "EMEMCmdMutex");
    list.saveSublevelsEMemRegToStream(root, kEMemRegisterFileContext, &cmd);
    EXPECT_EQ(regOps.mSaves, 1);
    // b's own context is still the register one, so leaving it out here shows that saving goes by
    // the context of the sublevel's operations.
    EXPECT_EQ(edpmOps.mSaves, 0);
    list.saveSublevelsEMemRegToStream(root, kEMemEDPMFileContext, &cmd);
    EXPECT_EQ(edpmOps.mSaves, 1);
    EXPECT_EQ(otherOps.mSaves, 0);

    EXPECT_TRUE(list.loadSublevelsEMemRegFromStream(root, kEMemRegisterFileContext, 0x10u));
    EXPECT_EQ(regOps.mLoads, 1);
    // Another portal's sublevel is known but not read.
    EXPECT_TRUE(list.loadSublevelsEMemRegFromStream(root, kEMemRegisterFileContext, 0x30u));
    EXPECT_EQ(otherOps.mLoads, 0);
    testing::internal::CaptureStdout();
    // Unlike 0x30, this ID is not in the registry either, and only that makes the load report
    // failure.
    EXPECT_FALSE(list.loadSublevelsEMemRegFromStream(root, kEMemRegisterFileContext, 0x40u));
    testing::internal::GetCapturedStdout();
}

namespace {

// Joins all writes into one string, so a search may span text that was written in several pieces.
class Lines : public CMenuCallbacks {
public:
    bool writeString(const char* text) override {
        mText += text;
        return true;
    }
    std::string mText;
};

}  // namespace

TEST(PortalSublevelListTest, DebugMenuShowsListsAndRegistry) {
    FakeSub withLevel(0x10u), without(0x20u), sys(0x30u);
    without.mHasLevel = false;
    CSublevelRegistry reg;
    reg.registerSublevel(&withLevel, kSuite0);
    reg.registerSublevel(&without, kSuite0);
    reg.registerSublevel(&sys, kSystem);
    CPortalSublevelList list(e<eEMemPortals>(6), kSuite1, &reg);
    list.addSublevel(&withLevel);
    list.addSublevel(&without);

    Lines menu;
    list.displaySublevels(&menu);
    // A reverse search limited to position 0 gives 0 only if the text starts with the phrase.
    EXPECT_EQ(menu.mText.rfind("SublevelList PhysPortal:", 0), 0u);
    EXPECT_NE(menu.mText.find(" SuiteID: 2 Sublevels:\n"), std::string::npos);
    EXPECT_NE(menu.mText.find("fake"), std::string::npos);
    Lines none;
    list.displaySublevelsNoLevel(&none);
    EXPECT_EQ(none.mText.rfind("\nPhysical Portal:", 0), 0u);
    EXPECT_NE(none.mText.find("Sublevels w/o Level:\n"), std::string::npos);

    Lines registry;
    // Part of this output goes to the console and part to the menu, so both are collected and
    // checked separately.
    testing::internal::CaptureStdout();
    reg.displayRegisteredSublevels(&registry);
    reg.displayUnassignedSublevels(&registry);
    list.iterateEnabledSublevels(nullptr);
    list.displaySublevelTimers();
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(registry.mText.find("\nSublevel Switcher Registry:\nRegAs: 0x10 fake"),
              std::string::npos);
    EXPECT_NE(registry.mText.find("RegAs: 0x30 fake"), std::string::npos);
    EXPECT_NE(registry.mText.find("\nSublevel Switcher Registry, Unassigned:\n"),
              std::string::npos);
    EXPECT_NE(console.find("\nSuite1 Sublevels\n"), std::string::npos);
    EXPECT_NE(console.find("\nSuite4 Sublevels\n"), std::string::npos);
    EXPECT_NE(console.find("\nLogical Sublevels In Suite2\n"), std::string::npos);
    EXPECT_NE(console.find(" Sublevel Iter Total:"), std::string::npos);
}

}  // namespace portal_sublevel_list_test
