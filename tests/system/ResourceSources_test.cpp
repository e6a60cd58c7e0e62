/*
 * Checks how outputs, aliases and aux buses find their sources, first on static functions and a
 * bare CResourceSources, then in a running resource manager. An output number resolves to a route
 * and then to a crosspoint bus, which names its sources; a logical source passes through its
 * suite's remapping first. Later tests change that state by panel sets, messages, acquisitions and
 * releases, and read it back through the same look-ups. Source 304 is the black shown by an output
 * that names nothing.
 */
#include "system/ResourceSources.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/CoreTestFrame.h"
#include "config/HalRGBVideoProcObjects.h"
#include "config/SourceAliases.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "config/XptMap.h"
#include "core/Agent.h"
#include "core/DelayedCplQueue.h"
#include "core/FrameMsg.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/AuxBusSuiteGroup.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "system/SuiteContainer.h"
#include "panellink/CPISetData.h"
#include "suites/FrFeaturePreviewBus.h"
#include "suites/FrFeatureSuiteState.h"
#include "system/SysContainer.h"
#include "suites/AcquisitionManager.h"
#include "suites/BkgdGenAcquisitionMap.h"
#include "suites/PhysicalME.h"
#include "suites/SuiteSourceRemapping.h"

namespace resource_sources_test {

TEST(ResourceSources, OutputNumbersMapToTheirBusAndSide) {
    using R = OutputRoute;
    // From 101 on, a physical M/E takes 18 outputs: twelve for six keyers, side 0 before side 1,
    // then six backgrounds. Output 120 is 19 past the start, so M/E 1 with 1 left over: keyer 0,
    // side 1. Output 257 is 156 past it, 8 * 18 + 12: M/E 8, background 0.
    const struct {
        unsigned short output;
        R::eKind kind;
        int me, index, cutFill;
    } rows[] = {
        {0, R::kNone, -1, -1, 0},
        {1, R::kMapped, -1, 1, 0},
        {100, R::kMapped, -1, 100, 0},
        {101, R::kKeyer, 0, 0, 0},
        {102, R::kKeyer, 0, 0, 1},
        {112, R::kKeyer, 0, 5, 1},
        {113, R::kBkgd, 0, 0, 0},
        {118, R::kBkgd, 0, 5, 0},
        {119, R::kKeyer, 1, 0, 0},
        {120, R::kKeyer, 1, 0, 1},
        {173, R::kKeyer, 4, 0, 0},
        {174, R::kKeyer, 4, 0, 1},
        {190, R::kBkgd, 4, 5, 0},
        {256, R::kKeyer, 8, 5, 1},
        {257, R::kBkgd, 8, 0, 0},
        {246, R::kKeyer, 8, 0, 1},
        {262, R::kBkgd, 8, 5, 0},
        {263, R::kNone, -1, -1, 0},
        {264, R::kNone, -1, -1, 0},
        // The repeat of physical M/E 4 keeps the cut on the key output.
        {265, R::kKeyer, 4, 0, 0},
        {266, R::kKeyer, 4, 0, 1},
        {276, R::kKeyer, 4, 5, 1},
        {277, R::kBkgd, 4, 0, 0},
        {282, R::kBkgd, 4, 5, 0},
        {283, R::kNone, -1, -1, 0},
        {65535, R::kNone, -1, -1, 0},
    };
    for (const auto& r : rows) {
        const OutputRoute got = CResourceSources::routeOfOutput(r.output);
        EXPECT_EQ(got.kind, r.kind) << r.output;
        EXPECT_EQ(got.physicalME, r.me) << r.output;
        EXPECT_EQ(got.index, r.index) << r.output;
        EXPECT_EQ(got.cutFill, r.cutFill) << r.output;
    }
    // Every repeated output is its original's twin.
    for (unsigned short o = 265; o <= 282; ++o) {
        const OutputRoute a = CResourceSources::routeOfOutput(o);
        // M/E 4 starts at 101 + 4 * 18 = 173, and its repeat at 265 lies 92 higher.
        const OutputRoute b = CResourceSources::routeOfOutput(static_cast<unsigned short>(o - 92));
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.index, b.index);
        EXPECT_EQ(a.cutFill, b.cutFill) << o;
    }
}

TEST(ResourceSources, DominantFieldFollowsScanDominanceAndParity) {
    // The values lie on both sides of each change: 3 and 4, 6 and 7, 14 and 15. Numbers outside
    // the known modes, such as -1, count as progressive.
    EXPECT_TRUE(CResourceSources::isInterlacedMode(0));
    EXPECT_TRUE(CResourceSources::isInterlacedMode(3));
    EXPECT_FALSE(CResourceSources::isInterlacedMode(4));
    EXPECT_FALSE(CResourceSources::isInterlacedMode(6));
    EXPECT_TRUE(CResourceSources::isInterlacedMode(7));
    EXPECT_TRUE(CResourceSources::isInterlacedMode(14));
    EXPECT_FALSE(CResourceSources::isInterlacedMode(15));
    EXPECT_FALSE(CResourceSources::isInterlacedMode(-1));
    for (bool odd : {false, true}) {
        // Progressive: every field.
        EXPECT_TRUE(CResourceSources::dominantFieldOK(false, 1, odd, 0));
        // Dominance 1 accepts the odd field and 2 the even one. An odd last argument swaps that,
        // and 3 acts like 1. Dominance 0 accepts both.
        EXPECT_EQ(CResourceSources::dominantFieldOK(true, 1, odd, 0), odd);
        EXPECT_EQ(CResourceSources::dominantFieldOK(true, 1, odd, 1), !odd);
        EXPECT_EQ(CResourceSources::dominantFieldOK(true, 2, odd, 0), !odd);
        EXPECT_EQ(CResourceSources::dominantFieldOK(true, 2, odd, 3), odd);
        EXPECT_TRUE(CResourceSources::dominantFieldOK(true, 0, odd, 0));
    }
}

TEST(ResourceSources, OutputMapChangedIsReadAndCleared) {
    CResourceSources sources;
    // A new object reports a change before anything has happened, so its first reader does not
    // miss the initial state. Reading clears the flag, so a second reader would see nothing.
    EXPECT_TRUE(sources.getAndClearOutputMapChanged());
    EXPECT_FALSE(sources.getAndClearOutputMapChanged());
    // Even a release that names no generator counts as a change.
    sources.updateWBSourceForLogicalSourceTableForReleasing(static_cast<BkgdGenIDType>(-1));
    EXPECT_TRUE(sources.getAndClearOutputMapChanged());
}

TEST(ResourceSources, AuxBusLookUpRefusesBadArguments) {
    CResourceSources sources;
    testing::internal::CaptureStdout();
    // Bus 96 is an image store bus and gets its own message; 98 is beyond the range altogether.
    // The messages print the suite's enum value, so kSuite2 appears as 1 and kSystemSuite as 3.
    EXPECT_EQ(sources.hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(96), kSuite1), nullptr);
    EXPECT_EQ(sources.hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(98), kSuite2), nullptr);
    EXPECT_EQ(sources.hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(3), kSystemSuite),
              nullptr);
    EXPECT_EQ(sources.getSuiteSourceRemapping(kBothSuites, "getSuiteSourceRemapping"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ResourceMgr::hcGetAuxVVKBus: Use new hcGetStillStoreBus call for still store bus.\n"
              "ResourceMgr::hcGetAuxVVKBus called with bad arg 98 1\n"
              "ResourceMgr::hcGetAuxVVKBus called with bad arg 3 3\n"
              "ERR: CSysResourceMgr::getSuiteSourceRemapping called with bad arg 2\n");
}

// ---- In a running resource manager

namespace {

AuxVideoVideoKeyBusIDType aux(int bus) {
    return static_cast<AuxVideoVideoKeyBusIDType>(bus);
}

}  // namespace

using ResourceMgrSources = CoreFrameTest;

TEST_F(ResourceMgrSources, StartUpClearsGeneratorsAndShowsImageStoreOutputsInTheHoldingSuite) {
    for (SuiteIDType s : {kSuite1, kSuite2}) {
        CSuiteSourceRemapping* map = mMgr->getSuiteSourceRemapping(s);
        ASSERT_NE(map, nullptr);
        // Suite 1 then acquires both generators.
        EXPECT_EQ(map->getEngSrcMappedToLogicalSource(static_cast<eAliasID>(745)),
                  s == kSuite1 ? 301 : 304);
        // Suite 0 holds the image store channels from the start: their
        // outputs show there (channel 10's second output, 327), black in
        // the other suite.
        EXPECT_EQ(map->getEngSrcMappedToLogicalSource(static_cast<eAliasID>(766)),
                  s == kSuite1 ? 327 : 304);
        EXPECT_EQ(map->getEngSrcMappedToLogicalSource(static_cast<eAliasID>(741)), 303);
    }
    testing::internal::CaptureStdout();
    // Unlike getSuiteSourceRemapping, which returns null for a bad suite, this look-up prints its
    // message and falls back to suite 1's table.
    EXPECT_EQ(mMgr->hcSuiteSourceRemapping(kBothSuites), mMgr->getSuiteSourceRemapping(kSuite1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERR: CSysResourceMgr::hcSuiteSourceRemapping called with bad arg 2\n");
}

TEST_F(ResourceMgrSources, AuxBusesOfBothSuitesGoRoundOnePerField) {
    // Five fields more than two full rounds: buses 0 to 4 get a third update while 5 to 95 stay at
    // two. A field serves the same bus number in both suites, or the counts would differ between
    // them.
    const int fields = 2 * CAuxBusSuiteGroup::kNumAuxBuses + 5;
    for (int f = 0; f < fields; ++f)
        mMgr->auxBusFieldCalc();
    for (SuiteIDType s : {kSuite1, kSuite2}) {
        for (int bus : {0, 4})
            EXPECT_EQ(mMgr->hcGetAuxVVKBus(aux(bus), s)->getUpdateCount(), 3u) << bus;
        for (int bus : {5, 95})
            EXPECT_EQ(mMgr->hcGetAuxVVKBus(aux(bus), s)->getUpdateCount(), 2u) << bus;
    }
    // Both suites have a bus 7, so the second check makes sure that the set did not reach suite
    // 1's.
    mMgr->setAuxBus(aux(7), kSuite2, 12, 13, 0, 0, false);
    EXPECT_EQ(mMgr->hcGetAuxVVKBus(aux(7), kSuite2)->getVideoSource(), 12);
    EXPECT_NE(mMgr->hcGetAuxVVKBus(aux(7), kSuite1)->getVideoSource(), 12);
}

// Mapped outputs start on the aux buses of suite 0 (output n on aux n - 1,
// each on its fill side); the HAL takes the aux bus's own correctors for
// them.
TEST_F(ResourceMgrSources, MappedOutputsShowTheirAuxBusAndItsCorrectors) {
    CFrFeatureAuxVVKBus* aux0 = mMgr->hcGetAuxVVKBus(aux(0), kSuite1);
    CFrFeatureAuxVVKBus* aux1 = mMgr->hcGetAuxVVKBus(aux(1), kSuite1);
    ASSERT_NE(aux0, nullptr);
    EXPECT_EQ(mMgr->XptBusMappedToOutput(1), static_cast<CXptBus*>(aux0));
    EXPECT_EQ(mMgr->CutFillTypeMappedToOutput(1), 0);
    EXPECT_EQ(mMgr->XptBusMappedToOutput(2), static_cast<CXptBus*>(aux1));
    EXPECT_EQ(mMgr->CutFillTypeMappedToOutput(2), 0);
    EXPECT_EQ(mMgr->getOutputVideoAdjust(1), static_cast<const IHalRGBVideoProcObjects*>(aux0));
    EXPECT_EQ(aux0->hcVideoProc(), &aux0->getVideoProc());
    // Outside the mapped outputs: no bus of an aux, no correctors.
    EXPECT_EQ(mMgr->getOutputVideoAdjust(0), nullptr);
    EXPECT_EQ(mMgr->getOutputVideoAdjust(101), nullptr);
}

namespace {

// Sets one parameter of output n through the object map, the way a panel's set arrives, and
// returns the result left in the data object. Callers check it, because a refused set would leave
// the output on its earlier bus.
short setOutput(CSysResourceMgr& mgr, unsigned short n, unsigned short pid, short value) {
    CPISetData d(static_cast<PIDType>(pid), CDeviceID(CCfgOutputMapID(n)).getID(), kCpl2Absolute,
                 true);
    d.setVal(value);
    mgr.getSysContainer()->getObjMapPtr()->setParamValue(d);
    return d.getSetResult();
}

}  // namespace

// Each origin of a mapped output names its bus: a logical source its
// engineering source (through the suite's remapping), an aux number its
// suite's aux bus or, for 96 and 97, an image store bus, the switched
// preview its suite's preview bus; what names nothing shows source 304.
TEST_F(ResourceMgrSources, EachOriginOfAMappedOutputNamesItsBus) {
    CSystemConfig* config = mMgr->getSysConfigPtr();
    ASSERT_NE(config, nullptr);
    CXptBus* black = &config->getSystemSource(304);
    CXptBus* store1 = mMgr->hcGetImageStoreBus(1);
    CXptBus* store2 = mMgr->hcGetImageStoreBus(2);
    // If either image store bus were the black one, the rows below could not tell a working
    // mapping from one that found nothing.
    ASSERT_NE(store1, black);
    ASSERT_NE(store2, black);
    EXPECT_NE(store1, store2);
    // Out of the box outputs 97 to 100 carry the two image store buses.
    EXPECT_EQ(mMgr->XptBusMappedToOutput(97), store1);
    EXPECT_EQ(mMgr->XptBusMappedToOutput(98), store1);
    // Outputs 97 and 98 share a bus and differ only in the side they take from it.
    EXPECT_EQ(mMgr->CutFillTypeMappedToOutput(98), 1);
    EXPECT_EQ(mMgr->XptBusMappedToOutput(100), store2);

    // The origin decides which other parameter counts: 0 reads the logical source, 1 the aux
    // number, 3 the pair, and 2 needs the suite alone. Values left over from an earlier row under
    // another origin do no harm.
    constexpr unsigned short kOrigin = 4825, kSource = 4828, kSuite = 4829, kAux = 4832,
                             kPair = 4833;
    struct Row {
        const char* name;
        std::vector<std::pair<unsigned short, short>> sets;  // PID, value
        CXptBus* bus;
    };
    CFrFeatureSuiteState* state2 = mMgr->getSuiteState(kSuite2);
    ASSERT_NE(state2, nullptr);
    // Alias 701 shows the route: suite 1 has ME1 on physical 0, so its table gives 328. In suite 2
    // the table gives 0, and the output must then carry the bus of 304.
    const Row rows[] = {
        // Alias 741 is white (303) in both suites; 701 is ME1's first
        // output, an M/E the first suite holds and the second does not.
        {"a logical source", {{kOrigin, 0}, {kSource, 741}}, &config->getSystemSource(303)},
        {"an M/E's output", {{kOrigin, 0}, {kSource, 701}}, &config->getSystemSource(328)},
        {"an M/E's output the suite lacks", {{kOrigin, 0}, {kSource, 701}, {kSuite, 1}}, black},
        {"an aux bus of the second suite",
         {{kOrigin, 1}, {kAux, 3}, {kSuite, 1}},
         mMgr->hcGetAuxVVKBus(aux(3), kSuite2)},
        {"image store bus 1", {{kOrigin, 1}, {kAux, 96}}, store1},
        {"image store bus 2 as a pair", {{kOrigin, 3}, {kPair, 97}}, store2},
        {"an aux pair", {{kOrigin, 3}, {kPair, 5}}, mMgr->hcGetAuxVVKBus(aux(5), kSuite1)},
        {"the switched preview", {{kOrigin, 2}, {kSuite, 1}}, state2->getPreviewBus()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.bus, nullptr);
        // The output keeps its parameters between rows, so a row that names no suite would
        // otherwise inherit suite 1 from the row before it.
        ASSERT_EQ(setOutput(*mMgr, 7, kSuite, 0), kCPLSetSuccess);
        for (const auto& [pid, value] : row.sets)
            ASSERT_EQ(setOutput(*mMgr, 7, pid, value), kCPLSetSuccess) << pid;
        // The read also clears the flag, so each row has to raise it again by its own sets.
        EXPECT_TRUE(mMgr->getSources().getAndClearOutputMapChanged());
        EXPECT_EQ(mMgr->XptBusMappedToOutput(7), row.bus);
    }
    // Outputs without a bus, and the slots no M/E holds.
    for (unsigned short output : {0, 263, 264, 283, 288, 301, 227, 244})
        EXPECT_EQ(mMgr->XptBusMappedToOutput(output), black) << output;
    // Output 265 repeats 173, so both must give the same bus object. The check that follows rules
    // out that they agree only because both are black. Outputs 227 and 244 in the loop above are
    // the first and last of slot 7: 101 + 7 * 18 = 227.
    EXPECT_EQ(mMgr->XptBusMappedToOutput(265), mMgr->XptBusMappedToOutput(173));
    EXPECT_NE(mMgr->XptBusMappedToOutput(173), black);
}

namespace {

// Lets the crosspoint map ask a resource manager for its routes. It keeps only a reference, so it
// must be gone before the manager is.
class ManagerRoutes : public CXptRoutesIF {
public:
    explicit ManagerRoutes(const CSysResourceMgr& mgr) : mMgr(mgr) {}
    CXptBus* XptBusMappedToOutput(unsigned short output) const override {
        return mMgr.XptBusMappedToOutput(output);
    }
    unsigned short CutFillTypeMappedToOutput(unsigned short output) const override {
        return mMgr.CutFillTypeMappedToOutput(output);
    }

private:
    const CSysResourceMgr& mMgr;
};

}  // namespace

// The crosspoint map is the process's: a frame that goes takes its buses
// out of it, and the next frame's first fields (the tally reads the map
// before the calculation fills it) find nothing of the last one's.
TEST_F(ResourceMgrSources, TheCrosspointMapKeepsNoBusOfAFrameThatWent) {
    {
        const ManagerRoutes routes(*mMgr);
        // The map is filled during this call; the checks after the block read it when the adapter
        // no longer exists.
        CXptMap::configure(routes, mMgr->getSysConfigPtr());
    }
    EXPECT_EQ(CXptMap::getSourceMappedToOutputBNC(1),
              mMgr->hcGetAuxVVKBus(aux(0), kSuite1)->fillEngSource());
    // An output without a bus reads 304 in a filled map, while an emptied one reads 0. This lets
    // the checks tell the two states apart.
    EXPECT_EQ(CXptMap::getSourceMappedToOutputBNC(283), 304);
    mMgr.reset();
    // Empty means that every output from 1 up gives 0 for both its source and its input.
    auto empty = [] {
        for (unsigned short n = 1; n <= CXptMap::kNumOutputBNCs; ++n)
            if (CXptMap::getSourceMappedToOutputBNC(n) != 0 ||
                CXptMap::getInputBNCMappedToOutputBNC(n) != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(empty());

    // A map some other owner filled is left empty by a frame that starts.
    struct Bus : CXptBus {
        // The two sides have different fixed numbers, fill 5 and cut 6, so the value read back
        // tells which side was taken.
        Bus() : CXptBus(kSuite1) {}
        unsigned short fillCrosspoint(const CSystemConfig*) const override { return 5; }
        unsigned short cutCrosspoint(const CSystemConfig*) const override { return 6; }
        unsigned short fillEngSource() const override { return 5; }
        unsigned short fillSourceAliasSource() const override { return 5; }
        unsigned short cutEngSource() const override { return 6; }
        unsigned short cutSourceAliasSource() const override { return 6; }
    } bus;
    struct Routes : CXptRoutesIF {
        CXptBus* b;
        CXptBus* XptBusMappedToOutput(unsigned short) const override { return b; }
        unsigned short CutFillTypeMappedToOutput(unsigned short) const override { return 0; }
    } other;
    other.b = &bus;
    CXptMap::configure(other, nullptr);
    // Shows that the map really is filled before the new manager starts; otherwise finding it
    // empty afterwards would prove nothing.
    ASSERT_EQ(CXptMap::getSourceMappedToOutputBNC(1), 5);
    testing::internal::CaptureStdout();
    // Construction alone has to empty the map, since no field has run when it is checked. The
    // capture only keeps the start-up messages out of the test output.
    mMgr = std::make_unique<CSysResourceMgr>(nullptr, mIOCReady, false);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(empty());
}

// The update notice refreshes every aux bus of both suites; one the effects
// send freezes keeps its front sources on air.
TEST_F(ResourceMgrSources, TheUpdateNoticeRefreshesEveryAuxBus) {
    CFrFeatureAuxVVKBus* frozen = mMgr->hcGetAuxVVKBus(aux(9), kSuite2);
    ASSERT_NE(frozen, nullptr);
    // The override is set before the notice, so the refresh has to pass over a bus that is already
    // frozen.
    frozen->setAuxBusEfxSendOverride(0);
    // Buses 0 and 95 stand for the whole range: a refresh that stopped short or started late would
    // miss one of them. Counts are taken first because start-up may already have updated the
    // buses.
    unsigned long before[2][2];
    for (int s = 0; s < 2; ++s)
        for (int b = 0; b < 2; ++b)
            before[s][b] = mMgr->hcGetAuxVVKBus(aux(b == 0 ? 0 : 95), s == 0 ? kSuite1 : kSuite2)
                               ->getUpdateCount();
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeUpdateNotify);
    EXPECT_EQ(mMgr->processMsg(msg), kIOCSuccess);
    for (int s = 0; s < 2; ++s)
        for (int b = 0; b < 2; ++b)
            EXPECT_EQ(mMgr->hcGetAuxVVKBus(aux(b == 0 ? 0 : 95), s == 0 ? kSuite1 : kSuite2)
                          ->getUpdateCount(),
                      before[s][b] + 1)
                << s << " " << b;
    // The refresh must neither lift the override nor switch the bus to its back source.
    EXPECT_TRUE(frozen->isEfxSendOverride());
    EXPECT_FALSE(frozen->isBackSourceSelected());
}

TEST_F(ResourceMgrSources, QueuedSetsReplayThroughTheChainWithinTwoFields) {
    CPISetData data;
    data.setPID(6026);
    data.setDevice(0x01000001ul);
    data.setControlPointID(2);
    ASSERT_TRUE(CAgent::getInstance()->addToCplQueue(data));
    CDelayedCplQueue* queue = mMgr->getFieldSteps().getDelayedCplQueue();
    ASSERT_NE(queue, nullptr);
    // The set was queued through the agent, and this shows that it landed in the manager's own
    // queue under suite 1.
    EXPECT_EQ(queue->numItemsQueued(kSuite1), 1);
    testing::internal::CaptureStdout();
    // Runs the queue for kMaxRefusedFields fields, after which the item must have left it.
    for (unsigned f = 0; f < CDelayedCplQueue::kMaxRefusedFields; ++f)
        mMgr->doDelayedCplQueueProcessing();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(queue->isQueueEmpty());
}

// ---- The suites' fixed aliases follow the acquisitions

namespace {

// One alias with the engineering source expected in each suite; 0 means that the suite has nothing
// behind that alias.
struct AliasShows {
    unsigned short alias;
    unsigned short suite1;
    unsigned short suite2;
};

CDeviceID meOf(eLogicalMEId logical) {
    return CPhysicalME::logicalMEDevice(logical);
}
// A physical slot as a device id. Acquisitions take the logical M/E first and the slot last, and
// both are of type CDeviceID, so the compiler does not notice if they are swapped.
CDeviceID slot(int n) {
    return CDeviceID(static_cast<ePhysicalMEId>(n));
}
// Generators use the same kind of id for both roles: as the first argument of an acquisition it is
// the suite's own generator number, as the last the physical one.
CDeviceID generator(int n) {
    return CPhysicalBkgdGen::deviceOf(static_cast<BkgdGenIDType>(n));
}

}  // namespace

class ResourceMgrFixedAliases : public CoreFrameTest {
protected:
    void SetUp() override {
        // Runs before the base fixture's SetUp, so the records are registered by the time the
        // manager is up.
        registerAcquisitionListRecords();
        CoreFrameTest::SetUp();
    }
    // What each suite's aliases show the panels.
    void expectShown(const std::vector<AliasShows>& rows) {
        for (const AliasShows& r : rows) {
            SCOPED_TRACE(r.alias);
            for (SuiteIDType s : {kSuite1, kSuite2}) {
                // Reads the alias objects the panels see. They are separate from the remapping
                // table, and the two may differ: a suite without a generator shows 0 here and 304
                // there.
                CSourceAliases* aliases = mMgr->getSources().getSourceAliases(s);
                ASSERT_NE(aliases, nullptr);
                EXPECT_EQ(aliases->getEngSource(r.alias), s == kSuite1 ? r.suite1 : r.suite2)
                    << "suite value " << s;
            }
        }
    }
    // Reads the suite's remapping table. It does not check the table for null, so only the two
    // real suites may be passed.
    unsigned short remapped(SuiteIDType suite, int alias) {
        return static_cast<unsigned short>(
            mMgr->getSuiteSourceRemapping(suite)->getEngSrcMappedToLogicalSource(
                static_cast<eAliasID>(alias)));
    }
};

// An M/E owns seven aliases from 701 up and a slot seven sources from 328 up. ME4 is fourth on
// both sides, so its first alias is 701 + 21 = 722 with source 328 + 21 = 349, and its last is 728
// with 355.
TEST_F(ResourceMgrFixedAliases, StartUpPointsSuiteOnesAliasesAtItsMEsAndGenerators) {
    // ME1 on ME-A1, ME2 on ME-A2, ME3 on ME-B1, ME4 on ME-B2, PGM on ME-CT;
    // suite 2 holds nothing.
    expectShown({{701, 328, 0},
                 {707, 334, 0},
                 {708, 335, 0},
                 {715, 342, 0},
                 {722, 349, 0},
                 {728, 355, 0},
                 {729, 356, 0},
                 {735, 362, 0},
                 {745, 301, 0},
                 {746, 302, 0}});
    // The source remapping agrees; it has black for a generator it lacks.
    EXPECT_EQ(remapped(kSuite1, 701), 328);
    EXPECT_EQ(remapped(kSuite1, 746), 302);
    // Suite 2 has had no M/E yet, so its entry still holds the fresh 0, while its generator entry
    // was cleared to 304 at start-up.
    EXPECT_EQ(remapped(kSuite2, 701), 0);
    EXPECT_EQ(remapped(kSuite2, 745), 304);
    EXPECT_EQ(mMgr->getSources().getSourceAliases(kSystemSuite), nullptr);
}

TEST_F(ResourceMgrFixedAliases, ReleasedAndMovedResourcesMoveTheirAliases) {
    CAcquisitionManager* acq = CAcquisitionManager::getInstance();
    ASSERT_NE(acq, nullptr);
    // ME-A1 goes from suite 1's ME1 to suite 2's ME1.
    ASSERT_TRUE(acq->releaseResource(meOf(kLogicalME1), kSuite1));
    // Both ends of ME1's seven aliases must fall to 0 and ME2's first, 708, must stay, which shows
    // that the release covers exactly one M/E.
    expectShown({{701, 0, 0}, {707, 0, 0}, {708, 335, 0}});
    ASSERT_TRUE(acq->acquireResource(meOf(kLogicalME1), kSuite2, slot(0)));
    expectShown({{701, 0, 328}, {707, 0, 334}});
    // After a release the table holds 304, not the 0 of an entry that was never assigned.
    EXPECT_EQ(remapped(kSuite1, 701), 304);
    EXPECT_EQ(remapped(kSuite2, 701), 328);
    // Suite 1's ME1 takes an unassigned slot.
    ASSERT_TRUE(acq->acquireResource(meOf(kLogicalME1), kSuite1, slot(5)));
    // Slot 5 starts at 328 + 5 * 7 = 363 and ends at 369. Suite 2 keeps its own ME1 on slot 0, so
    // the same alias differs between the suites.
    expectShown({{701, 363, 328}, {707, 369, 334}});
    // Generator 2 goes to suite 2 as its generator 1.
    ASSERT_TRUE(acq->releaseResource(generator(1), kSuite1));
    expectShown({{745, 301, 0}, {746, 0, 0}});
    ASSERT_TRUE(acq->acquireResource(generator(0), kSuite2, generator(1)));
    // The alias follows the suite's own number and the source the physical one: as suite 2's
    // generator 1 it appears under 745, yet still as source 302.
    expectShown({{745, 301, 302}, {746, 0, 0}});
    EXPECT_TRUE(mMgr->getSources().getAndClearOutputMapChanged());
}

// The buses of an acquired slot are the backgrounds of the M/E on it, and
// they read through their suite's remapping; a slot without an M/E has none.
TEST_F(ResourceMgrFixedAliases, ASlotsBusesAreItsMEsBackgrounds) {
    CFrFeatureME* me1 = mMgr->getSuiteContainer(kSuite1)->getMePtr(kLogicalME1);
    ASSERT_NE(me1, nullptr);
    CXptBus* bus = mMgr->getSources().getXptBus(kPhysicalMEId_MEA1, static_cast<BkgdIDType>(1));
    ASSERT_EQ(bus, me1->hcGetBkgd(1)->hcBus());
    // Puts an alias on the bus, so the next two reads can differ: the engineering source goes
    // through suite 1's remapping and gives 328, while the alias source stays 701.
    me1->hcGetBkgd(1)->hcBus()->refBusSourceFront() = 701;
    EXPECT_EQ(bus->fillEngSource(), 328);
    EXPECT_EQ(bus->fillSourceAliasSource(), 701);
    // An M/E has backgrounds 0 to 5, so 6 is the first index without a bus.
    EXPECT_EQ(mMgr->getSources().getXptBus(kPhysicalMEId_MEA1, static_cast<BkgdIDType>(6)),
              nullptr);
    EXPECT_EQ(mMgr->getSources().getXptBus(static_cast<ePhysicalMEId>(7),
                                           static_cast<BkgdIDType>(0)),
              nullptr);
    // A keyer's bus is its key bus group.
    CXptBus* key = mMgr->getSources().getXptBus(kPhysicalMEId_MEA1, static_cast<KeyerIDType>(2));
    ASSERT_NE(key, nullptr);
    // The look-up has to give the bus the keyer is using now, not just any bus of its group.
    EXPECT_EQ(key, me1->hcGetKeyer(2)->hcCurrentBus());
    EXPECT_EQ(key->fillSourceAliasSource(), 740);
    EXPECT_EQ(mMgr->getSources().getXptBus(kPhysicalMEId_MEA1, static_cast<KeyerIDType>(6)),
              nullptr);

    CAcquisitionManager* acq = CAcquisitionManager::getInstance();
    ASSERT_NE(acq, nullptr);
    ASSERT_TRUE(acq->releaseResource(meOf(kLogicalME1), kSuite1));
    // The slot no longer leads to ME1, but the feature object itself lives on: the me1 pointer
    // stays usable and only reports that it is not acquired.
    EXPECT_EQ(mMgr->getSources().getXptBus(kPhysicalMEId_MEA1, static_cast<BkgdIDType>(1)),
              nullptr);
    EXPECT_FALSE(me1->hcGetBkgd(1)->isAcquired());
    EXPECT_EQ(mMgr->getSources().getXptBus(kPhysicalMEId_MEA1, static_cast<KeyerIDType>(2)),
              nullptr);
}

}  // namespace resource_sources_test
