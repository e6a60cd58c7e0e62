// A level publishes its assigned sublevels (list 27) and its definable
// sublevels (list 29) in the object map under its own device ID, and keeps
// list 27 in step as sublevels join and leave it.
#include <gtest/gtest.h>

#include "LevelRig.h"
#include "api/cpi/ObjMap.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/SublevelIDList.h"
#include "panellink/ListItem.h"

namespace e_mem_level_define_test {

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite = static_cast<SuiteIDType>(0);

CParamListBase* find(ObjMap& map, eListIDType lid, eEMemLevels level) {
    return map.getList(lid, 1, CEMemLevel::levelDeviceID(level), 0);
}

bool listed(CEMemLevel& level, eEMemSublevelType type, unsigned short id) {
    unsigned short position = 0;
    return level.getAssignedSublevelList().isSublevelInList(type, id, position);
}

TEST(EMemLevelDefine, ListsAreFoundUnderTheLevelsDeviceUntilTheLevelGoes) {
    ObjMap map;
    FakeLevelMaster master;
    {
        CEMemEnableLevel level(master, L(12), CEMemLevel::levelDeviceID(L(12)), kSuite, &map);
        ASSERT_NE(level.getDefEMemLevelStatus(), nullptr);
        EXPECT_EQ(find(map, kLIDSublevelData, L(12)), level.getAssignedSublevelList().getList());
        EXPECT_EQ(find(map, kLIDDefinableSublevelData, L(12)),
                  level.getDefEMemLevelStatus()->getList());
        // Another level's device finds neither.
        EXPECT_EQ(find(map, kLIDSublevelData, L(13)), nullptr);
        EXPECT_EQ(find(map, kLIDDefinableSublevelData, L(13)), nullptr);
    }
    EXPECT_EQ(find(map, kLIDSublevelData, L(12)), nullptr);
    EXPECT_EQ(find(map, kLIDDefinableSublevelData, L(12)), nullptr);
}

TEST(EMemLevelDefine, TheSuitesMachineTakesTheLevelsStatus) {
    CDefEMemSublevelsStateMachine* machine =
        CDefEMemSublevelsStateMachine::createDefEMemStateMachine(kSuite);
    ASSERT_NE(machine, nullptr);
    ObjMap map;
    FakeLevelMaster master;
    CEMemEnableLevel level(master, L(14), CEMemLevel::levelDeviceID(L(14)), kSuite, &map);
    EXPECT_EQ(machine->getLevelStatusObj(L(14)), level.getDefEMemLevelStatus());
    EXPECT_EQ(find(map, kLIDDefinableSublevelData, L(14)),
              level.getDefEMemLevelStatus()->getList());
}

TEST(EMemLevelDefine, AJoiningSublevelIsListedUntilItIsReleased) {
    ObjMap map;
    FakeLevelMaster master;
    CEMemEnableLevel level(master, L(12), CEMemLevel::levelDeviceID(L(12)), kSuite, &map);
    LevelFeature a{kSublevelAux, 1};
    LevelFeature b{kSublevelAux, 2};
    EXPECT_FALSE(listed(level, kSublevelAux, 1));

    a.mSublevel.join(level);
    b.mSublevel.join(level);
    EXPECT_TRUE(listed(level, kSublevelAux, 1));
    EXPECT_TRUE(listed(level, kSublevelAux, 2));
    EXPECT_EQ(level.getAssignedSublevelList().getList()->getItemCount(), 2u);

    a.mSublevel.unregisterFromLevel();
    EXPECT_FALSE(listed(level, kSublevelAux, 1));
    EXPECT_TRUE(listed(level, kSublevelAux, 2));
    EXPECT_EQ(level.getAssignedSublevelList().getList()->getItemCount(), 1u);
}

}  // namespace

}  // namespace e_mem_level_define_test
