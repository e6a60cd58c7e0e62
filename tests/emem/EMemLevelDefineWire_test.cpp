// A level's status and its define E-MEM map, driven as panels drive them:
// E-MEM events with the bytes a panel sends, include flags set through the
// object map, and the master's define and copy/swap requests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DefineRig.h"
#include "DefinableListRig.h"
#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/SublevelEnables.h"
#include "emem/SublevelIDList.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsB.h"

namespace e_mem_level_define_wire_test {

namespace {

typedef std::vector<unsigned char> Bytes;

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
eEMemSublevelType T(int v) { return static_cast<eEMemSublevelType>(v); }
CEMemRegisterID R(uint32_t r) { return CEMemRegisterID(r); }
const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);

// A master that finds the sublevels define E-MEM moves and, when asked,
// keeps per-register sublevel enables.
class DefineMaster : public FakeLevelMaster {
public:
    CEMemSublevel* lookupSublevel(eEMemSublevelType type, unsigned short id) override {
        auto it = mSublevels.find({static_cast<int>(type), id});
        return it == mSublevels.end() ? nullptr : it->second;
    }
    CEnableSublevelParamBool* getSublevelEnableParam(eEMemSublevelType type,
                                                     unsigned short id) override {
        if (!mPerRegister)
            return nullptr;
        auto& p = mParams[{static_cast<int>(type), id}];
        if (!p)
            p.reset(new CEnableSublevelParamBool(mOwner, type, id, 5028, true));
        return p.get();
    }
    std::map<std::pair<int, unsigned short>, CEMemSublevel*> mSublevels;
    bool mPerRegister = false;
    CEMemEnables mOwner{nullptr, "Sublevel Enables"};
    std::map<std::pair<int, unsigned short>, std::unique_ptr<CEnableSublevelParamBool> > mParams;
};

// What a panel change of the define map asks of the master.
class Definitions : public CSublevelDefinitionIF {
public:
    struct Request {
        uint32_t map;
        uint32_t sublevel;
        bool include;
        uint32_t reg;
    };
    void updateSublevelDefinitions(const CDeviceID& mapDid, uint32_t sublevelDid, bool include,
                                   const CEMemRegisterID& reg, SuiteIDType) override {
        mRequests.push_back({static_cast<uint32_t>(mapDid.getID()), sublevelDid, include,
                             reg.getRegister()});
    }
    std::vector<Request> mRequests;
};

class LevelDefineTest : public ::testing::Test {
protected:
    LevelDefineTest()
        : mLevel(mMaster, L(12), CEMemLevel::levelDeviceID(L(12)), kSuite0, &mMap) {
        mLevel.setSequencer(&mSeq);
        mLevel.getParams().mEMemDiskLoad = 0;
    }

    short send(int eid, const Bytes& data) {
        CpiEventData event(static_cast<unsigned short>(eid), 0x01020304ul);
        event.setExtraData(data.empty() ? nullptr : data.data(), data.size());
        mLevel.enjoyEvent(event);
        return mLevel.getParams().mEMemCmdStatus.getVal();
    }
    short learn(uint32_t reg) { return send(64, {static_cast<unsigned char>(reg), 0x00}); }
    short recall(uint32_t reg) {
        return send(65, {0x00, 0x01, 0x02, 0x03, static_cast<unsigned char>(reg), 0x00});
    }
    CEMemLevelMappedSublevels& map() { return mLevel.getMappedSublevels(); }
    bool includedIn(uint32_t reg, int type, unsigned short id) {
        return static_cast<bool>((*map().getSublevelParam(T(type), id))[R(reg)]);
    }
    // The state a level's definable list shows for a sublevel.
    eDefineSublevelState listed(CEMemLevel& level, int type, unsigned short id) {
        return ::listed(level, T(type), id);
    }

    DefineMaster mMaster;
    FakeSequencer mSeq;
    ObjMap mMap;
    CEMemEnableLevel mLevel;
};

// A level without sublevels: only its definitions hold registers, every
// sublevel counts as assigned, and no register is valid until one is
// current and held.
TEST_F(LevelDefineTest, DefinitionsAloneHoldARegisterOnTheLevel) {
    mLevel.updateStatus();
    EXPECT_TRUE(mLevel.getAssignedSublevelsEnabled());
    EXPECT_FALSE(static_cast<bool>(mLevel.getParams().mCurRegValid));

    ASSERT_TRUE(map().includeSublevel(T(1), 1, true));
    EXPECT_EQ(learn(7), kEMemCmdDone);
    EXPECT_TRUE(includedIn(7, 1, 1));
    EXPECT_FALSE(mLevel.isEmpty(R(7)));
    EXPECT_TRUE(static_cast<bool>(mLevel.getParams().mCurRegValid));
    EXPECT_EQ(mLevel.getParams().mNextAvailEMemReg.getVal(), 0);

    // Learned again with nothing included, the register is free again.
    map().excludeSublevel(T(1), 1);
    EXPECT_EQ(learn(7), kEMemCmdDone);
    EXPECT_TRUE(mLevel.isEmpty(R(7)));
    EXPECT_FALSE(static_cast<bool>(mLevel.getParams().mCurRegValid));
}

// Put copies the definitions with the register, clear removes them, and a
// recalled register's definitions come in only when the group asks.
TEST_F(LevelDefineTest, PutClearAndRecallCarryTheDefinitions) {
    map().includeSublevel(T(0), 4, true);
    learn(5);
    EXPECT_EQ(send(88, {9}), kEMemCmdDone);
    EXPECT_TRUE(includedIn(9, 0, 4));
    EXPECT_FALSE(mLevel.isEmpty(R(9)));

    map().excludeSublevel(T(0), 4);
    learn(6);
    EXPECT_EQ(recall(9), kEMemCmdDone);
    EXPECT_FALSE(map().isIncluded(T(0), 4));
    mLevel.groupRecallSublevelDefines(R(9));
    EXPECT_TRUE(map().isIncluded(T(0), 4));
    EXPECT_EQ(map().getCurrentReg().getRegister(), 9u);

    EXPECT_EQ(send(94, {9, 9}), kEMemCmdDone);
    EXPECT_FALSE(includedIn(9, 0, 4));
    EXPECT_TRUE(mLevel.isEmpty(R(9)));
    EXPECT_FALSE(mLevel.isEmpty(R(5)));
}

TEST_F(LevelDefineTest, APanelChangeOfTheMapGoesToTheDefinitionTarget) {
    Definitions target;
    learn(12);
    CPISetData set(kPIDEMemLevel, CDeviceID(L(12), T(0), 4).getID(), kCpl2Absolute, true);
    set.setVal(true);
    // Until the master gives a target, the change goes nowhere.
    EXPECT_NE(map().setAbs(set), -1);
    EXPECT_TRUE(map().isIncluded(T(0), 4));
    mLevel.setDefinitionTarget(&target);
    set.setVal(false);
    map().setAbs(set);
    ASSERT_EQ(target.mRequests.size(), 1u);
    EXPECT_EQ(target.mRequests[0].sublevel, CDeviceID(L(12), T(0), 4).getID());
    EXPECT_FALSE(target.mRequests[0].include);
    EXPECT_EQ(target.mRequests[0].reg, 12u);
    EXPECT_EQ(target.mRequests[0].map, CDeviceID(L(12), T(0), 0).getID());
}

TEST_F(LevelDefineTest, ExcludeAndIncludeActOnlyForTheCurrentRegister) {
    learn(3);
    EXPECT_FALSE(mLevel.includeDefinableSublevel(T(0), 4, R(4)));
    EXPECT_FALSE(map().isIncluded(T(0), 4));
    EXPECT_TRUE(mLevel.includeDefinableSublevel(T(0), 4, R(3)));
    EXPECT_FALSE(mLevel.includeDefinableSublevel(T(0), 4, R(3)));
    EXPECT_FALSE(mLevel.excludeDefinableSublevel(T(0), 4, R(4)));
    EXPECT_TRUE(mLevel.excludeDefinableSublevel(T(0), 4, R(3)));
    EXPECT_FALSE(map().isIncluded(T(0), 4));
}

// Which sublevels count as assigned and enabled.
TEST_F(LevelDefineTest, OnlyAssignedEnabledFollowsTheSublevelRules) {
    struct Case {
        const char* name;
        int type;
        unsigned short id;
        bool enabled;
        bool counts;
    };
    const Case cases[] = {
        {"enabled ordinary sublevel", 0, 1, true, true},
        {"disabled ordinary sublevel", 0, 1, false, false},
        {"disabled ME1 iDPM instance 7", 135, 7, false, true},
        {"disabled ME1 iDPM instance 3", 135, 3, false, false},
        {"disabled external DPM keyer instance 6", 215, 6, false, true},
        {"disabled sublevel of no role", 255, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFeature f{T(c.type), c.id};
        f.mSublevel.join(mLevel);
        f.mSublevel.updateSublevelEnable(c.enabled);
        mLevel.updateStatus();
        EXPECT_EQ(mLevel.getAssignedSublevelsEnabled(), c.counts);
        EXPECT_EQ(mLevel.isSublevelAssignedEnabled(f.mSublevel), c.counts);
        f.mSublevel.unregisterFromLevel();
    }
}

// A definable sublevel never counts, until enableOnlyAssignedSublevels lets
// it go and switches the assigned ones on.
TEST_F(LevelDefineTest, EnableOnlyAssignedReleasesTheDefinedSublevels) {
    LevelFeature plain{T(0), 1};
    plain.mSublevel.join(mLevel);
    plain.mSublevel.updateSublevelEnable(false);
    DefinableFeature aux{T(0), 4};
    ASSERT_TRUE(aux.mDefinable.defineToEMemLevel(&mLevel, kSuite0));
    mLevel.getMappedSublevels().includeSublevel(T(0), 4, true);
    mLevel.updateStatus();
    EXPECT_FALSE(mLevel.getAssignedSublevelsEnabled());
    // The definable one is not on the assigned list.
    EXPECT_EQ(mLevel.getAssignedSublevelList().getList()->getItemCount(), 1u);

    EXPECT_FALSE(mLevel.enableOnlyAssignedSublevels());
    EXPECT_FALSE(mLevel.holdsSublevel(aux.mDefinable));
    EXPECT_FALSE(map().isIncluded(T(0), 4));
    EXPECT_TRUE(plain.mSublevel.isSublevelEnabled());
    mLevel.updateStatus();
    EXPECT_TRUE(mLevel.getAssignedSublevelsEnabled());
}

TEST_F(LevelDefineTest, UnassignAllEmptiesTheRegistryAndTheAssignedList) {
    LevelFeature a{T(0), 1}, b{T(1), 2};
    a.mSublevel.join(mLevel);
    b.mSublevel.join(mLevel);
    ASSERT_EQ(mLevel.getAssignedSublevelList().getList()->getItemCount(), 2u);
    mLevel.unassignAllSublevels();
    EXPECT_EQ(mLevel.getNumberOfSublevels(), 0u);
    EXPECT_FALSE(mLevel.holdsSublevel(a.mSublevel));
    EXPECT_EQ(mLevel.getAssignedSublevelList().getList()->getItemCount(), 0u);
    // The sublevels were not told; a learn no longer reaches them.
    a.mWorking = 4;
    learn(5);
    EXPECT_EQ(a.mStored[5], -1);
}

// The suite's define machine: included sublevels are defined to the level
// and shown so on every level's list; excluded ones are released.
TEST_F(LevelDefineTest, ApplyingDefinitionsMovesTheSublevelsAndTheirListStates) {
    CDefEMemSublevelsStateMachine* machine =
        CDefEMemSublevelsStateMachine::createDefEMemStateMachine(kSuite0);
    ASSERT_NE(machine, nullptr);
    CEMemEnableLevel level(mMaster, L(14), CEMemLevel::levelDeviceID(L(14)), kSuite0, &mMap);
    CEMemEnableLevel other(mMaster, L(15), CEMemLevel::levelDeviceID(L(15)), kSuite0, nullptr);
    ASSERT_EQ(machine->getLevelStatusObj(L(14)), level.getDefEMemLevelStatus());
    DefinableFeature aux{T(0), 4};
    mMaster.mSublevels[{0, 4}] = &aux.mDefinable;
    machine->sublevelDefinable(T(0), 4);
    machine->sublevelDefinable(T(0), 5);  // listed, but no such sublevel
    EXPECT_EQ(listed(level, 0, 4), kDefinable);

    // Nothing included: nothing moves.
    EXPECT_FALSE(level.applySublevelDefinitions());
    level.getMappedSublevels().includeSublevel(T(0), 4, true);
    EXPECT_TRUE(level.applySublevelDefinitions());
    EXPECT_TRUE(level.holdsSublevel(aux.mDefinable));
    EXPECT_TRUE(aux.mDefinable.isSublevelEnabled());
    EXPECT_EQ(listed(level, 0, 4), kDefinedDelegated);
    EXPECT_EQ(listed(other, 0, 4), kDefinedInOther);
    // Already there: no change the second time.
    EXPECT_FALSE(level.applySublevelDefinitions());

    level.getMappedSublevels().excludeSublevel(T(0), 4);
    EXPECT_TRUE(level.applySublevelDefinitions());
    EXPECT_FALSE(level.holdsSublevel(aux.mDefinable));
    EXPECT_EQ(listed(level, 0, 4), kDefinable);
    EXPECT_EQ(listed(other, 0, 4), kDefinable);

    // A recalled definition moves one sublevel and tells the machine nothing.
    level.getMappedSublevels().includeSublevel(T(0), 4, true);
    EXPECT_TRUE(level.applyRecalledSublevelDefinition(&aux.mDefinable));
    EXPECT_TRUE(level.holdsSublevel(aux.mDefinable));
    EXPECT_EQ(listed(level, 0, 4), kDefinable);
    EXPECT_FALSE(level.applyRecalledSublevelDefinition(nullptr));
    aux.mDefinable.unregisterFromLevel();
}

// The level's sublevels classify themselves for the machine, which then
// publishes every level's list in one step.
TEST_F(LevelDefineTest, TheDefineStatusOfTheLevelsSublevelsReachesEveryList) {
    CDefEMemSublevelsStateMachine* machine =
        CDefEMemSublevelsStateMachine::createDefEMemStateMachine(kSuite0);
    ASSERT_NE(machine, nullptr);
    CEMemEnableLevel level(mMaster, L(14), CEMemLevel::levelDeviceID(L(14)), kSuite0, &mMap);
    CEMemEnableLevel other(mMaster, L(15), CEMemLevel::levelDeviceID(L(15)), kSuite0, nullptr);
    DefinableFeature aux{T(0), 4};
    ASSERT_TRUE(aux.mDefinable.defineToEMemLevel(&level, kSuite0));
    EXPECT_EQ(listed(level, 0, 4), kUndefinable);

    level.updateDefineEMemSublevelStatus();
    EXPECT_EQ(listed(level, 0, 4), kDefinedDelegated);
    EXPECT_EQ(listed(other, 0, 4), kDefinedInOther);

    // Emptied without telling the sublevel: the lists are rebuilt as the
    // states stand.
    level.unassignAllSublevels();
    EXPECT_FALSE(level.holdsSublevel(aux.mDefinable));
    EXPECT_EQ(listed(other, 0, 4), kDefinedInOther);
}

TEST_F(LevelDefineTest, WithoutADefineMachineTheDefineOperationsDoNothing) {
    const SuiteIDType noMachine = static_cast<SuiteIDType>(2);
    ASSERT_EQ(CDefEMemSublevelsStateMachine::getDefEMemStateMachine(noMachine), nullptr);
    CEMemEnableLevel level(mMaster, L(16), CEMemLevel::levelDeviceID(L(16)), noMachine, &mMap);
    DefinableFeature aux{T(0), 4};
    mMaster.mSublevels[{0, 4}] = &aux.mDefinable;
    level.getMappedSublevels().includeSublevel(T(0), 4, true);
    EXPECT_FALSE(level.applySublevelDefinitions());
    EXPECT_FALSE(level.applyRecalledSublevelDefinition(&aux.mDefinable));
    EXPECT_FALSE(level.holdsSublevel(aux.mDefinable));
}

// The timeline delegation switch is the level's: a panel set reaches the
// level, which enables itself in the group when delegated.
TEST_F(LevelDefineTest, APanelSetOfTheDelegationReachesTheLevel) {
    CPISetData set(static_cast<PIDType>(5911), CEMemLevel::levelDeviceID(L(12)).getID(),
                   kCpl2Absolute, true);
    set.setVal(true);
    EXPECT_NE(mLevel.setAbs(set), -1);
    EXPECT_TRUE(mLevel.isDelegated());
    EXPECT_TRUE(mMaster.mLevelEnabled[L(12)]);
    // The level's own map always holds the level, on.
    EXPECT_TRUE(mLevel.getEnables().isEnabled(L(12)));
    EXPECT_EQ(mLevel.getEnables().size(), 1u);
}

// With the master's per-register sublevel enables, a sublevel's enable is
// learned into a register, recalled from it and copied with it.
TEST_F(LevelDefineTest, SublevelEnablesFollowTheRegisters) {
    mMaster.mPerRegister = true;
    LevelFeature f{T(0), 1};
    f.mSublevel.join(mLevel);
    ASSERT_NE(f.mSublevel.getSublevelEnableParam(), nullptr);
    EXPECT_TRUE(f.mSublevel.isSublevelEnabled());

    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(R(4)), true, true,
                     CKfCellID::mUnspecified);
    f.mSublevel.updateSublevelEnable(false);
    mLevel.learnRegisterSublevelEnables(op);  // not a modifying learn: nothing stored
    EXPECT_TRUE(f.mSublevel.isSublevelEnabled(R(4)));
    op.setLearnModOn(true);
    mLevel.learnRegisterSublevelEnables(op);
    EXPECT_FALSE(f.mSublevel.isSublevelEnabled(R(4)));
    EXPECT_FALSE(op.isLearnHeaderDataOn());

    mLevel.xferRegisterSublevelEnables(R(4), R(8));
    EXPECT_FALSE(f.mSublevel.isSublevelEnabled(R(8)));
    f.mSublevel.setSublevelEnable(true);
    mLevel.recallRegisterSublevelEnables(CKfCellID(R(8)));
    EXPECT_FALSE(f.mSublevel.isSublevelEnabled());
    // Registers that are no E-MEM registers have no enable.
    EXPECT_FALSE(f.mSublevel.isSublevelEnabled(CEMemRegisterID::mUnspecified));
    f.mSublevel.unregisterFromLevel();
}

TEST_F(LevelDefineTest, TheStartUpMessageReachesTheDefineMap) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeIOCReadySet);
    EXPECT_EQ(mLevel.processMsg(msg), kIOCFail);
    EXPECT_EQ(map().processMsg(msg), kIOCSuccess);
}

}  // namespace

}  // namespace e_mem_level_define_wire_test
