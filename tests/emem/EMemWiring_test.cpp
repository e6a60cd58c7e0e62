// How a suite's master E-MEM is wired to what it builds and what joins it:
// its levels ask it about keyframe pauses, and a local E-MEM that joins its
// sub-portals brings only its own levels.
#include <gtest/gtest.h>

#include "LevelRig.h"
#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemPortalMap.h"
#include "emem/MEGroup.h"
#include "emem/MasterEMem.h"
#include "features/me/FrFeatureME.h"
#include "suites/PhysicalME.h"

namespace e_mem_wiring_test {

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite = static_cast<SuiteIDType>(0);

// The master's stop-at-next-keyframe switch is what every level's effect
// sequencer reads at a keyframe.
TEST(EMemWiring, EveryLevelReadsTheMastersStopAtNextKeyframe) {
    ObjMap map;
    CFrFeatureMasterEMem master(CFrFeatureMasterEMem::masterDeviceID(), kSuite, &map, nullptr);
    for (bool on : {true, false}) {
        master.stopNextKfParam() = on;
        for (int l = 0; l < CFrFeatureMasterEMem::kLevels; ++l) {
            CEMemLevel* level = master.getLevelObject(L(l));
            ASSERT_NE(level, nullptr) << l;
            EXPECT_EQ(level->isStopNextKfOn(), on) << "level " << l;
        }
    }
    // No keyframe on the master timeline: nothing pauses.
    EXPECT_FALSE(master.getLevelObject(L(12))->isPauseOnKf());
}

// M/E 1's local E-MEM, once it has joined the master's sub-portals, brings
// its own two levels to the master's look-up of its local levels, and
// nothing else: the external DPM levels stay out of reach while the
// external DPM portal has not joined.
TEST(EMemWiring, ALocalEMemBringsOnlyItsOwnLevelsToTheMaster) {
    CPortalRegistry::createSwitcherRegistry();
    ObjMap map;
    CFrFeatureMasterEMem master(CFrFeatureMasterEMem::masterDeviceID(), kSuite, &map, nullptr);
    master.diskLoadParam() = 0;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite, &map, kLogicalME1);
    // The M/E takes its levels when it acquires its physical M/E, and joins
    // the master's sub-portals when the frame is ready.
    me.hcGetMEPortal()->suiteAssign(&master);
    CFrameMsg ready;
    ready.setOperationType(kIOCOpTypeIOCReadySet);
    me.processMsg(ready);
    ASSERT_NE(master.getSubPortal(static_cast<eEMemPortals>(1)), nullptr);

    CEMemEngineSubPortalIF& sub = me.hcGetMEPortal()->asSubPortal();
    struct Case {
        int level;
        bool local;  // the master finds it among its local levels
        bool own;    // the local E-MEM answers it as a sub-portal
    };
    const Case cases[] = {{0, true, true},   {25, true, true},  {1, false, false},
                          {5, false, false}, {30, false, false}, {12, true, false}};
    for (const Case& c : cases) {
        CEMemGroupLevelIF* expected = master.lookup(L(c.level));
        ASSERT_NE(expected, nullptr) << c.level;
        EXPECT_EQ(master.lookupLocalLevel(L(c.level)), c.local ? expected : nullptr)
            << "level " << c.level;
        CEMemMapLevelIF* answered = sub.lookupLevel(L(c.level));
        EXPECT_EQ(answered != nullptr, c.own) << "level " << c.level;
        if (answered) {
            EXPECT_EQ(answered->getLevel(), master.getLevelObject(L(c.level)));
        }
    }
}

}  // namespace

}  // namespace e_mem_wiring_test
