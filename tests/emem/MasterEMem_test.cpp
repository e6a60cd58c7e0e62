/*
 * Checks a real master E-MEM through the rig: it builds its levels when the IOC-ready message goes
 * over the object map, and ties registered sublevels to the levels that the suite's preference
 * parameters name. Sublevels reach the master by a direct call, or through the static lookup by
 * suite, which a feature's mailbox uses on IOC-ready. Changed preferences are applied by an update
 * of the assignments, asked for by frame message or by direct call. The last tests follow a
 * sublevel through the switcher's registry, which is shared with other tests, and a master's
 * mailbox from construction to destruction.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "KfLevelRigCore.h"
#include "MasterRig.h"
#include "ParamListFeature.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMemFrameTier.h"
#include "emem/PortalSublevelList.h"
#include "runtime/menutree.h"

namespace master_e_mem_test {

namespace {

using namespace master_rig;

// Background generator 0: the suite preferences put it on level 12 (BKGD).
CDeviceID bkgdGen(int g) {
    return CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eEMemLevel>(1));
}

// A feature whose sublevel finds its level by the suite's preferences.
class PrefFeature : public LevelFeature {
public:
    explicit PrefFeature(CDeviceID did)
        : LevelFeature(kSublevelBkgdGen, 0, did),
          mRegular(*this, did, nullptr, &CFrFeatureMasterEMem::getAssignServices()) {
        mRegular.setSublevelAcquired(true);
    }
    // Runs while mRegular is still whole, so the suite and then the level let go of a live object.
    // The master is looked up by suite and may be null, in which case the level part still runs.
    ~PrefFeature() override {
        if (CFrFeatureMasterEMem* m = CFrFeatureMasterEMem::getMaster(kSuite))
            m->unregisterSublevelFromSuite(&mRegular);
        mRegular.unregisterFromLevel();
    }
    CEMemSublevelRegular mRegular;
};

class MasterTest : public MasterRig {
protected:
    MasterTest() : MasterRig(kLevelPrefs) {}

    // Delivery is done when broadcastMail returns: the tests check the results straight after it,
    // and the message itself lives on this stack frame.
    void iocReady() {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeIOCReadySet);
        mMap.broadcastMail(msg);
    }
};

TEST_F(MasterTest, TheMasterHasItsThirtyThreeLevelsByIOCReady) {
    EXPECT_EQ(CFrFeatureMasterEMem::getMaster(kSuite), &mMaster);
    EXPECT_EQ(mMap.getMailBoxAppObject(CFrFeatureMasterEMem::masterDeviceID().getID()), &mMaster);
    iocReady();
    ASSERT_TRUE(mMaster.areLevelsBuilt());
    for (int l = 0; l < 33; ++l) {
        CEMemLevel* level = mMaster.getLevelObject(L(l));
        ASSERT_NE(level, nullptr) << l;
        EXPECT_EQ(level->getLevelID(), l);
        const unsigned long did = CEMemLevel::levelDeviceID(L(l)).getID();
        // The cast gives null for a missing parameter as well as for one of another type, so the
        // next line covers both before name is used.
        auto* name = dynamic_cast<CParamString*>(mMap.getAppParamObject(4609, did, 0));
        ASSERT_NE(name, nullptr) << l;
        EXPECT_EQ(name->getVal(), CEMemLevelInfo::getCStr(L(l))) << l;
    }
    // Valid levels run from 0 to 32, so 33 is the first index past the end and must give null.
    EXPECT_EQ(mMaster.getLevelObject(L(33)), nullptr);
    // A second IOC-ready builds nothing new.
    CEMemLevel* first = mMaster.getLevelObject(L(11));
    iocReady();
    // Sublevels keep plain pointers to their levels. Rebuilding on a second IOC-ready would leave
    // those dangling, so the address must stay the same.
    EXPECT_EQ(mMaster.getLevelObject(L(11)), first);
}

TEST_F(MasterTest, SublevelsJoinTheLevelTheSuitePreferencesGive) {
    PrefFeature early(bkgdGen(0));
    EXPECT_TRUE(mMaster.registerSublevelToSuite(&early.mRegular));
    EXPECT_FALSE(mMaster.registerSublevelToSuite(&early.mRegular));
    // Compared with whatever the master returns at this point, so the line does not depend on
    // level 12 being built before IOC-ready. The same check after iocReady() is the one that needs
    // the level.
    EXPECT_EQ(early.mRegular.getEMemLevelPtr(), mMaster.getLevelObject(L(12)));
    iocReady();
    EXPECT_EQ(early.mRegular.getEMemLevelPtr(), mMaster.getLevelObject(L(12)));
    EXPECT_EQ(mMaster.getLevelObject(L(12))->getNumberOfSublevels(), 1u);
    EXPECT_TRUE(mMaster.getLevelObject(L(12))->holdsSublevel(early.mRegular));
    EXPECT_EQ(early.mRegular.getAssocState(kSuite), kSublevelAssigned);
    EXPECT_TRUE(early.mRegular.isSublevelEnabled());

    PrefFeature late(bkgdGen(1));
    EXPECT_TRUE(mMaster.registerSublevelToSuite(&late.mRegular));
    // Once the levels exist, registering is enough to join one; no further IOC-ready is sent.
    EXPECT_EQ(late.mRegular.getEMemLevelPtr(), mMaster.getLevelObject(L(12)));
    EXPECT_EQ(mMaster.getNumberOfSuiteSublevels(), 2u);
    EXPECT_EQ(mMaster.getLevelObject(L(12))->getNumberOfSublevels(), 2u);

    // A device the preferences give no level stays without one.
    PrefFeature none(CDeviceID(static_cast<eEMemLevel>(1), L(3)));
    mMaster.registerSublevelToSuite(&none.mRegular);
    EXPECT_EQ(none.mRegular.getEMemLevelPtr(), nullptr);
    mMaster.unregisterSublevelFromSuite(&late.mRegular);
    // Leaving the suite also takes the sublevel off its level: the pointer is cleared and level 12
    // drops from 2 sublevels to 1, with early still on it.
    EXPECT_EQ(late.mRegular.getEMemLevelPtr(), nullptr);
    EXPECT_EQ(mMaster.getLevelObject(L(12))->getNumberOfSublevels(), 1u);
}

TEST_F(MasterTest, APreferenceChangeMovesTheSublevelThroughTheFrameMessage) {
    iocReady();
    PrefFeature f(bkgdGen(0));
    mMaster.registerSublevelToSuite(&f.mRegular);
    ASSERT_EQ(f.mRegular.getEMemLevelPtr(), mMaster.getLevelObject(L(12)));
    *mPrefs.getMappingParam(bkgdGen(0)) = 13;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(CMasterEMemFrameTier::kActionUpdateSublevelAssignments);
    msg.setParamVal1(true);
    msg.setParamVal2(false);
    // Handed straight to the master instead of broadcast, so that its return code can be checked.
    EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
    EXPECT_EQ(f.mRegular.getEMemLevelPtr(), mMaster.getLevelObject(L(13)));
    EXPECT_FALSE(mMaster.getLevelObject(L(12))->holdsSublevel(f.mRegular));
    // Level 34 is no level.
    *mPrefs.getMappingParam(bkgdGen(0)) = 34;
    mMaster.updateSublevelToLevelAssignments(false);
    // The sublevel was on level 13 before this update. An unusable preference must clear the
    // pointer, not leave the sublevel on its previous level.
    EXPECT_EQ(f.mRegular.getEMemLevelPtr(), nullptr);
}

// An E-MEM feature of the suite: its sublevel registers on IOC-ready.
class ReadyFeature : public PrefFeature, public CIOCMailBox {
public:
    ReadyFeature(CDeviceID did, ObjMap& map) : PrefFeature(did), mMap(map), mDid(did) {
        mMap.registerMailBoxAppRef(did.getID(), this);
    }
    // Runs before the base destructor, so the map can no longer deliver a message to a feature
    // whose sublevel is being taken down.
    ~ReadyFeature() override { mMap.unregisterMailBoxAppRef(mDid.getID()); }
    eIOCReturnType processMsg(CFrameMsg& msg) override {
        if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
            return kIOCFail;
        // The result is ignored on purpose of the protocol: a repeated IOC-ready makes
        // registerSublevel return false, and the mailbox still answers success.
        CFrFeatureMasterEMem::registerSublevel(mRegular, kSuite);
        return kIOCSuccess;
    }
    ObjMap& mMap;
    CDeviceID mDid;
};

TEST_F(MasterTest, FeaturesRegisterTheirSublevelsAtIOCReadyAndJoinTheirLevels) {
    ReadyFeature gen0(bkgdGen(0), mMap);
    ReadyFeature gen1(bkgdGen(1), mMap);
    EXPECT_EQ(mMaster.getNumberOfSuiteSublevels(), 0u);
    iocReady();
    EXPECT_EQ(mMaster.getNumberOfSuiteSublevels(), 2u);
    CEMemLevel* bkgd = mMaster.getLevelObject(L(12));
    // Without this stop, a missing level would let the two comparisons below pass with null on
    // both sides.
    ASSERT_NE(bkgd, nullptr);
    EXPECT_EQ(gen0.mRegular.getEMemLevelPtr(), bkgd);
    EXPECT_EQ(gen1.mRegular.getEMemLevelPtr(), bkgd);
    EXPECT_EQ(mMaster.lookupSuiteSublevel(kSublevelBkgdGen, 0), &gen0.mRegular);
    // Without a master of its suite a sublevel has nowhere to go.
    EXPECT_FALSE(CFrFeatureMasterEMem::registerSublevel(gen0.mRegular,
                                                        static_cast<SuiteIDType>(1)));
}

class MenuText : public CMenuCallbacks {
public:
    bool writeString(const char* text) override {
        mText += text;
        return true;
    }
    std::string mText;
};

// A sublevel that is a feature of its own (as every feature's sublevel is)
// enters the switcher's registry when it registers with its suite; it is
// unassigned only while the suite's master does not hold it, and it leaves
// the registry when it is destroyed, so the registry never keeps a
// sublevel that is gone.
TEST_F(MasterTest, AFeatureSublevelEntersTheSwitcherRegistryUntilItIsDestroyed) {
    // This registry is one object for the whole process and may hold entries of other tests. The
    // checks therefore look for this device ID or compare with the size taken beforehand.
    CSublevelRegistry* registry = CSublevelRegistry::createSwitcherRegistry();
    const CDeviceID did(static_cast<eMacroMgr>(0), static_cast<short>(0),
                        static_cast<eEMemLevel>(1));
    const auto unassigned = [&](const CPortalSublevelIF* entry) {
        const CSublevelRegistry::Unassigned list = registry->getUnassignedMap(kSuite);
        return std::count(list.begin(), list.end(), entry);
    };
    const size_t unassignedBefore = registry->getUnassignedMap(kSuite).size();
    {
        // The map, the agent and the feature are declared before the sublevel that is given them,
        // so they are destroyed after it.
        ObjMap map;
        CRigAgent agent;
        CValueFeature<CEMemRegDiskOpsIF> feature(did, "TestFx");
        CEMemSublevelKfs sublevel(feature, did, kSuite, &map, &agent);
        sublevel.registerParams();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(CFrFeatureMasterEMem::registerSublevel(sublevel, kSuite));
        // A second start (another IOC-ready) is no duplicate.
        EXPECT_FALSE(CFrFeatureMasterEMem::registerSublevel(sublevel, kSuite));
        const std::string out = testing::internal::GetCapturedStdout();
        // The registry prints FAILED when it refuses a duplicate. The second call must return
        // false without getting that far.
        EXPECT_EQ(out.find("FAILED"), std::string::npos) << out;

        CSublevelRegistry::Map entries = registry->getMap(kSuite);
        ASSERT_EQ(entries.count(did.getID()), 1u);
        CPortalSublevelIF* entry = entries[did.getID()];
        EXPECT_EQ(entry->getDeviceID(), did.getID());
        EXPECT_EQ(registry->find(did.getID(), kSuite), entry);
        EXPECT_EQ(unassigned(entry), 0);
        // The entry stays in the registry's map through these steps; leaving and rejoining the
        // suite only puts it on the unassigned list and takes it off again.
        mMaster.unregisterSublevelFromSuite(&sublevel);
        EXPECT_EQ(unassigned(entry), 1);
        ASSERT_TRUE(mMaster.registerSublevelToSuite(&sublevel));
        EXPECT_EQ(unassigned(entry), 0);

        // The registry's clear reaches a sublevel without a level.
        feature.mValue = 7.0f;
        CEMemSublevelAddKfCmd add;
        add.mCell = CKfCellID(5, 0);
        add.mTime = CEMemSnapTime(0.0f);
        ASSERT_EQ(sublevel.addKf(add), 0);
        ASSERT_FALSE(sublevel.isEmpty(CEMemRegisterID(5)));
        // State 0 is what the clear goes by. The sublevel is held by the suite's master here, so
        // being assigned to a suite does not protect it.
        ASSERT_EQ(entry->getAssocState(kSuite), 0);
        registry->clearSublevelsWithoutLevelAssignment(kSuite, CEMemRegisterID(5),
                                                       CEMemRegisterID(5));
        EXPECT_TRUE(sublevel.isEmpty(CEMemRegisterID(5)));

        MenuText menu;
        testing::internal::CaptureStdout();
        registry->displayRegisteredSublevels(&menu);
        testing::internal::GetCapturedStdout();
        char key[32];
        // At most 9 characters of prefix, 16 hex digits, a space and the terminator: 27 of the 32
        // bytes.
        std::snprintf(key, sizeof key, "RegAs: 0x%lx ", did.getID());
        EXPECT_NE(menu.mText.find(key), std::string::npos) << menu.mText;
        mMaster.unregisterSublevelFromSuite(&sublevel);
    }
    // The sublevel had left the suite but was still registered when the block ended, so its
    // destructor is what removed it from the map and from the unassigned list.
    EXPECT_EQ(registry->getMap(kSuite).count(did.getID()), 0u);
    EXPECT_EQ(registry->getUnassignedMap(kSuite).size(), unassignedBefore);
}

// Uses no fixture, because the rig would hold a master of the same suite and the final null check
// on getMaster could not hold.
TEST(MasterEMem, TakesItsDeviceMailboxAndGivesItUp) {
    ObjMap map;
    const unsigned long did = CFrFeatureMasterEMem::masterDeviceID().getID();
    {
        CFrFeatureMasterEMem master(CFrFeatureMasterEMem::masterDeviceID(), kSuite, &map,
                                    nullptr);
        EXPECT_EQ(map.getMailBoxAppObject(did), &master);
        // The register questions are the master's own answers.
        CFrameMsg msg;
        msg.setOperationType(kIOCOpIsRegisterEmpty);
        msg.setParamVal1(5l);
        EXPECT_EQ(master.processMsg(msg), kIOCSuccess);
        // Starts as false, so a true value can only have come from the master's answer in the
        // message.
        bool empty = false;
        msg.getParamVal2(empty);
        EXPECT_TRUE(empty);
    }
    EXPECT_EQ(map.getMailBoxAppObject(did), nullptr);
    EXPECT_EQ(CFrFeatureMasterEMem::getMaster(kSuite), nullptr);
}

}  // namespace

}  // namespace master_e_mem_test
