// The master E-MEM's frame messages: the op actions it answers, the level
// data it keeps, define E-MEM changes, the command mutex held across
// messages, and the sender tier's round trips to a real master.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "DefineRig.h"
#include "MasterRig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/MasterEMemEnables.h"
#include "emem/MasterEMemFrameTier.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"

namespace master_e_mem_msgs_test {

namespace {

using namespace master_rig;

eEMemSublevelType T(int v) {
    return static_cast<eEMemSublevelType>(v);
}
eLogicalMEId ME(int v) {
    return static_cast<eLogicalMEId>(v);
}
// A suite without a master.
const SuiteIDType kSuite1 = static_cast<SuiteIDType>(1);
using Tier = CMasterEMemFrameTier;

// Delivers synchronously to the suite's master, as the frame does, with
// the master's reply as the result; a suite without one is not resolved.
class MasterAgent : public CAgent {
public:
    MasterAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        auto it = mMasters.find(static_cast<int>(suite));
        if (it == mMasters.end() || msg.getTargetDID() != CFrFeatureMasterEMem::masterDeviceID())
            return kIOCTargetNotResolved;
        ++mDelivered;
        return it->second->processMsg(msg);
    }
    std::map<int, CFrFeatureMasterEMem*> mMasters;
    mutable std::atomic<int> mDelivered{0};
};

// What a message carries, to tell that a receiver left it alone.
struct Snapshot {
    explicit Snapshot(const CFrameMsg& m) {
        m.getParamVal1(v1);
        m.getParamVal2(v2);
        m.getParamVal3(v3);
        ok = m.isOperationSuccess();
        ptr = m.getVoidPtr();
        node = m.getXmlNode();
        target = m.getTargetDID().getID();
        sender = m.getSenderDID().getID();
        action = m.getOpAction();
        wb = m.getTargetWBDIDexplicit();
    }
    bool operator==(const Snapshot& o) const {
        return v1 == o.v1 && v2 == o.v2 && v3 == o.v3 && ok == o.ok && ptr == o.ptr &&
               node == o.node && target == o.target && sender == o.sender && action == o.action &&
               wb == o.wb;
    }
    unsigned long v1 = 0;
    long long v2 = 0;
    unsigned long v3 = 0;
    bool ok = false;
    void* ptr = nullptr;
    XMLNode* node = nullptr;
    unsigned long target = 0, sender = 0;
    short action = 0;
    bool wb = false;
};

class MasterMsgsTest : public MasterRig {
protected:
    MasterMsgsTest() : mTier(mAgent) { mAgent.mMasters[0] = &mMaster; }

    CFrameMsg action(short a) {
        CFrameMsg msg;
        msg.setTargetDID(CFrFeatureMasterEMem::masterDeviceID());
        msg.setOpAction(a);
        return msg;
    }

    MasterAgent mAgent;
    Tier mTier;
    const CDeviceID mSender{0x12345678ul};
};

TEST_F(MasterMsgsTest, OpActionsTheMasterDoesNotKnowFailAndLeaveTheMessageAlone) {
    int someValue = 0;
    for (short a : {1, 2, 21, 22, 25, 29, 32, 99, 32767, -1, -20, -32768}) {
        SCOPED_TRACE(a);
        CFrameMsg msg = action(a);
        msg.setParamVal1(7ul);
        msg.setParamVal2(true);
        msg.setParamVal3(9ul);
        msg.setVoidPtr(&someValue);
        msg.setOperationSuccess(false);
        const Snapshot before(msg);
        EXPECT_EQ(mMaster.processMsg(msg), kIOCFail);
        EXPECT_TRUE(Snapshot(msg) == before);
    }
}

// The actions that need nothing but the master answer success; those that
// carry a record refuse a message without one.
TEST_F(MasterMsgsTest, KnownOpActionsAnswerWithTheirReplyCodes) {
    struct Case {
        short action;
        eIOCReturnType reply;
        bool success;
    };
    const Case cases[] = {
        {Tier::kActionUpdateSublevelAssignments, kIOCSuccess, true},
        {Tier::kActionUpdateStatus, kIOCSuccess, true},
        {Tier::kActionJoinLevelEnables, kIOCSuccess, true},
        {Tier::kActionSplitLevelEnables, kIOCSuccess, true},
        {Tier::kActionReleaseExternalEMemPortal, kIOCSuccess, true},
        {Tier::kActionAssignExternalEMemPortal, kIOCFail, false},
        {Tier::kActionSetMELevelData, kIOCFail, false},
        {Tier::kActionSetLevelData, kIOCFail, false},
        {Tier::kActionEnjoyEvent, kIOCFail, false},
        {Tier::kActionLookupLevel, kIOCFail, false},
        {Tier::kActionGetEnables, kIOCFail, false},
        {Tier::kActionSaveSuitePrefs, kIOCFail, false},
        {Tier::kActionLoadSuitePrefs, kIOCFail, false},
        {Tier::kActionRegisterGroupOfLevels, kIOCFail, false},
        {Tier::kActionUnregisterGroupOfLevels, kIOCFail, false},
        // No define E-MEM device in value 1.
        {Tier::kActionUpdateSublevelDefinitions, kIOCFail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        CFrameMsg msg = action(c.action);
        msg.setOperationSuccess(false);
        EXPECT_EQ(mMaster.processMsg(msg), c.reply);
        EXPECT_EQ(msg.isOperationSuccess(), c.success);
    }
}

TEST_F(MasterMsgsTest, LevelCopySwapGoesToTheLevelTheTargetNames) {
    for (short a : {Tier::kActionCopySwapSaveLevel, Tier::kActionCopySwapLoadLevel}) {
        SCOPED_TRACE(a);
        CFrameMsg none = action(a);
        none.setTargetDID(CEMemLevel::levelDeviceID(L(33)));
        EXPECT_EQ(mMaster.processMsg(none), kIOCTargetPointerNULL);
        CFrameMsg master = action(a);
        EXPECT_EQ(mMaster.processMsg(master), kIOCTargetPointerNULL);
    }
    std::ostringstream messages;
    CXmlDoc doc;
    ASSERT_TRUE(doc.createDocument("CopySwap", messages));
    XMLNode root{doc};
    ASSERT_TRUE(doc.getRootNode(root));
    CFrameMsg save = action(Tier::kActionCopySwapSaveLevel);
    save.setTargetDID(CEMemLevel::levelDeviceID(L(12)));
    save.setXmlNode(&root);
    EXPECT_EQ(mMaster.processMsg(save), kIOCSuccess);
    // The level answers with itself.
    EXPECT_EQ(save.getVoidPtr(), static_cast<CCopySwapSaveLoadIF*>(&level(12)));
}

TEST_F(MasterMsgsTest, LevelDataComesFromTheMEThenTheSuiteThenTheDefault) {
    auto check = [&](int l, uint32_t reg, bool valid, const char* name) {
        const EMem::LevelData d = mMaster.getLevelData(L(l));
        EXPECT_EQ(d.mRegister, reg) << l;
        EXPECT_EQ(d.mValid, valid) << l;
        EXPECT_EQ(d.mName, name) << l;
    };
    const EMem::LevelData fresh = mMaster.getLevelData(L(0));
    EXPECT_FALSE(fresh.mValid);
    EXPECT_EQ(fresh.mRegister, 1023u);
    EXPECT_EQ(fresh.mValue1, 0.0f);
    EXPECT_EQ(fresh.mValue2, 1.0f);
    EXPECT_FALSE(fresh.mFlag1 || fresh.mFlag2);
    EXPECT_EQ(fresh.mComment, "");

    const std::string meName = "me", suiteName = "suite", comment = "note";
    auto sendME = [&](int me, uint32_t reg) {
        Tier::MELevelData data{ME(me), {reg, 2.5f, true, 3.5f, true, &meName, &comment}};
        CFrameMsg msg = action(Tier::kActionSetMELevelData);
        msg.setVoidPtr(&data);
        return mMaster.processMsg(msg);
    };
    // The fifth M/E's record is kept but never read for its level.
    EXPECT_EQ(sendME(4, 44), kIOCSuccess);
    check(4, 1023, false, "");
    EXPECT_EQ(sendME(5, 55), kIOCFail);
    EXPECT_EQ(sendME(0, 10), kIOCSuccess);
    check(0, 10, true, "me");
    check(1, 1023, false, "");

    Tier::LevelData suite{20, 0.5f, false, 0.25f, true, &suiteName, nullptr};
    CFrameMsg msg = action(Tier::kActionSetLevelData);
    msg.setVoidPtr(&suite);
    EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
    EXPECT_TRUE(msg.isOperationSuccess());
    check(0, 10, true, "me");
    check(1, 20, true, "suite");
    check(4, 20, true, "suite");
    check(17, 20, true, "suite");
    const EMem::LevelData d = mMaster.getLevelData(L(1));
    EXPECT_EQ(d.mValue2, 0.25f);
    EXPECT_TRUE(d.mFlag2);
    EXPECT_EQ(d.mComment, "");

    // A register beyond the copy/swap register is refused, for the suite's
    // record and an M/E's alike, and the records stay as they were.
    for (uint32_t reg : {1004u, 1023u, 70000u}) {
        Tier::LevelData bad{reg, 0.5f, false, 0.25f, true, &suiteName, nullptr};
        CFrameMsg refused = action(Tier::kActionSetLevelData);
        refused.setVoidPtr(&bad);
        EXPECT_EQ(mMaster.processMsg(refused), kIOCFail) << reg;
        EXPECT_EQ(sendME(0, reg), kIOCFail) << reg;
    }
    EXPECT_EQ(sendME(0, 1003), kIOCSuccess);
    check(0, 1003, true, "me");
    check(1, 20, true, "suite");
    EXPECT_EQ(sendME(0, 10), kIOCSuccess);

    mMaster.invalidateLevelData();
    check(0, 1023, false, "");
    check(4, 1023, false, "");
}

TEST_F(MasterMsgsTest, TheTierReachesTheSuitesMasterAndOnlyIt) {
    EXPECT_EQ(mTier.lookupLevel(mSender, L(12), kSuite), &level(12));
    EXPECT_EQ(mTier.lookupLevel(mSender, L(33), kSuite), nullptr);
    EXPECT_EQ(mTier.lookupLevel(mSender, L(12), kSuite1), nullptr);

    CEMemEnables enables(nullptr, "OtherGroup");
    struct Group : CEMemGroupOfLevels {
        explicit Group(CEMemEnables& e)
            : CEMemGroupOfLevels(nullptr, e, CDeviceID(0x34000107u), kSuite, nullptr) {}
        eEMemCmdStatus recallRegCmd(const CEMemRegisterID&, bool, bool, bool, CtrlSurfaceIndex,
                                    bool) override {
            return kEMemCmdDone;
        }
    } group(enables);
    CFrFeatureMasterEMem* master = &mMaster;
    EXPECT_NE(mTier.registerGroupOfLevels(mSender, group, master, kSuite1), kIOCSuccess);
    EXPECT_EQ(master, nullptr);
    EXPECT_EQ(mTier.registerGroupOfLevels(mSender, group, master, kSuite), kIOCSuccess);
    EXPECT_EQ(master, &mMaster);
    EXPECT_EQ(mMaster.getNumberOfGroups(), 1u);
    EXPECT_EQ(mTier.unregisterGroupOfLevels(mSender, group, kSuite), kIOCSuccess);
    EXPECT_EQ(mMaster.getNumberOfGroups(), 0u);

    mMaster.getLevelEnableParam(L(12))->update(true);
    CGroupEnableMask mask;
    EXPECT_EQ(mTier.getEnables(mSender, mask, kSuite), kIOCSuccess);
    EXPECT_TRUE(mask.test(L(12)));
    EXPECT_FALSE(mask.test(L(13)));

    std::ostringstream messages;
    CXmlDoc doc;
    ASSERT_TRUE(doc.createDocument("SuitePrefs", messages));
    XMLNode root{doc};
    ASSERT_TRUE(doc.getRootNode(root));
    EXPECT_TRUE(mTier.saveSuitePrefs(mSender, root, kSuite));
    EXPECT_TRUE(mTier.saveSuitePrefs(root, kSuite));
    EXPECT_TRUE(mTier.loadSuitePrefs(root, kSuite));
    EXPECT_TRUE(mTier.loadSuitePrefs(3, root, kSuite));
    EXPECT_FALSE(mTier.saveSuitePrefs(root, kSuite1));
    EXPECT_FALSE(mTier.loadSuitePrefs(root, kSuite1));

    EXPECT_EQ(mTier.updateStatus(mSender, kSuite), kIOCSuccess);
    EXPECT_EQ(mTier.updateSublevelToLevelAssignments(true, false, kSuite), kIOCSuccess);
    EXPECT_EQ(mTier.updateSublevelToLevelAssignments(mSender, true, true, kSuite), kIOCSuccess);
    // Without the eDPM's local E-MEM there is nothing to hand over.
    EXPECT_NE(mTier.suiteAssignExternalEMemPortal(nullptr, nullptr, nullptr, mSender, kSuite),
              kIOCSuccess);
    EXPECT_EQ(mTier.suiteReleaseExternalEMemPortal(mSender, kSuite), kIOCSuccess);
    EXPECT_NE(mTier.updateStatus(mSender, kSuite1), kIOCSuccess);
}

// After the non-volatile load every level's work buffer is cleared, and the
// enables are back at their defaults.
TEST_F(MasterMsgsTest, RecallOfTheWorkBufferAfterTheLoadLeavesTheEnablesAtDefault) {
    LevelFeature f{kSublevelAux, 1};
    f.mSublevel.join(level(12));
    level(12).getParams().mEMemDiskLoad = 0;
    mMaster.diskLoadParam() = 0;
    EXPECT_EQ(mTier.recallCwbAfterLoadingNV(kSuite), kIOCSuccess);
    for (int l = 0; l < 33; ++l)
        EXPECT_FALSE(mMaster.isLevelEnabled(L(l))) << l;
}

// A sender holds the command mutex across its own messages; the master's
// work inside them takes the same mutex on the same thread.
TEST_F(MasterMsgsTest, TheCommandMutexIsHeldAcrossMessagesFromOneThread) {
    auto othersCanTake = [&] {
        return std::async(std::launch::async,
                          [&] {
                              CSyncMutex& m = mMaster.getCmdMutex();
                              if (!m.lock(0))
                                  return false;
                              m.unlock();
                              return true;
                          })
            .get();
    };
    // Only its holder can let it go.
    EXPECT_EQ(mTier.releaseCmdMutex(mSender, kSuite), kIOCFail);

    ASSERT_EQ(mTier.takeCmdMutex(mSender, kSuite), kIOCSuccess);
    EXPECT_FALSE(othersCanTake());
    EXPECT_EQ(mTier.splitLevelEnables(mSender, ME(2), kSuite), kIOCSuccess);
    mMaster.getLevelEnableParam(L(27))->update(true);
    EXPECT_TRUE(mMaster.isLevelEnabled(L(27)));
    EXPECT_EQ(mTier.joinLevelEnables(mSender, ME(2), kSuite), kIOCSuccess);
    EXPECT_TRUE(mMaster.getLevelEnableParam(L(27))->getForcedDisabled());
    EXPECT_EQ(mTier.updateSublevelDefinitions(mSender, CDeviceID(L(13), T(0), 4).getID(), true,
                                              CEMemRegisterID(3), kSuite),
              kIOCSuccess);
    EXPECT_FALSE(othersCanTake());
    auto elsewhere =
        std::async(std::launch::async, [&] { return mTier.releaseCmdMutex(mSender, kSuite); });
    EXPECT_EQ(elsewhere.get(), kIOCFail);
    EXPECT_EQ(mTier.releaseCmdMutex(mSender, kSuite), kIOCSuccess);
    EXPECT_TRUE(othersCanTake());
}

// A panel's change of a level's define map reaches the master as op action
// 15 through the suite's agent, and the sublevel moves into that level.
TEST_F(MasterMsgsTest, ADefineChangeMovesTheSublevelThroughTheMaster) {
    CFeatureBase::setUpAgents(&mAgent, nullptr, nullptr);
    DefinableFeature aux{T(0), 4};
    ASSERT_TRUE(mMaster.registerSublevelToSuite(&aux.mDefinable));
    ASSERT_EQ(aux.mDefinable.getEMemLevelPtr(), nullptr);
    // The suite's define machine lists it on the levels.
    CDefEMemSublevelsStateMachine::getDefEMemStateMachine(kSuite)->sublevelDefinable(T(0), 4);

    CPISetData set(kPIDEMemLevel, CDeviceID(L(13), T(0), 4).getID(), kCpl2Absolute, true);
    set.setVal(true);
    EXPECT_NE(level(13).getMappedSublevels().setAbs(set), -1);
    EXPECT_EQ(aux.mDefinable.getEMemLevelPtr(), &level(13));
    EXPECT_EQ(mAgent.mDelivered.load(), 1);

    // Taken out again, it leaves the level.
    set.setVal(false);
    level(13).getMappedSublevels().setAbs(set);
    EXPECT_EQ(aux.mDefinable.getEMemLevelPtr(), nullptr);

    // A define device of another kind is refused.
    EXPECT_EQ(mTier.updateSublevelDefinitions(mSender, CEMemLevel::levelDeviceID(L(3)).getID(),
                                              true, CEMemRegisterID(3), kSuite),
              kIOCFail);
    mMaster.unregisterSublevelFromSuite(&aux.mDefinable);
    CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
}

// IOC-ready builds the levels (once) and passes on; other operation types
// go to the timeline first.
TEST_F(MasterMsgsTest, IOCReadyAndOtherOperationTypes) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeIOCReadySet);
    EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
    EXPECT_TRUE(mMaster.areLevelsBuilt());
    // Any other operation type: the timeline refuses it, so does the master.
    CFrameMsg other;
    other.setOperationType(kIOCOpTypeSuiteAssign);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mMaster.processMsg(other), kIOCFail);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR:"), std::string::npos) << out;
}

}  // namespace

}  // namespace master_e_mem_msgs_test
