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

}  // namespace
