// The sublevels the master keeps for its suite classify themselves in the
// suite's define machine like the suite registry's, so a definable one is
// on every level's list of definable sublevels.
#include <gtest/gtest.h>

#include "DefineRig.h"
#include "DefinableListRig.h"
#include "LevelRig.h"
#include "api/cpi/ObjMap.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/MasterEMem.h"
#include "panellink/ListItemsB.h"

namespace master_e_mem_definable_test {

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
eEMemSublevelType T(int v) { return static_cast<eEMemSublevelType>(v); }
const SuiteIDType kSuite = static_cast<SuiteIDType>(0);

TEST(MasterEMemDefinable, TheMastersOwnSublevelsReachTheDefinableLists) {
    // Made before the master, which lets go of its sublevels when it goes.
    DefinableFeature aux{T(0), 4};
    ObjMap map;
    CFrFeatureMasterEMem master(CFrFeatureMasterEMem::masterDeviceID(), kSuite, &map, nullptr);
    ASSERT_TRUE(master.registerSublevelToSuite(&aux.mDefinable));

    master.recomputeLevelAssignments();
    for (int l : {0, 12, 32}) {
        CEMemLevel* level = master.getLevelObject(L(l));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(listed(*level, T(0), 4), kDefinable) << "level " << l;
        EXPECT_EQ(listed(*level, T(0), 5), kUndefinable) << "level " << l;
    }
}

}  // namespace

}  // namespace master_e_mem_definable_test
