#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "features/transition/BkdChainCtrl.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionTestRig.h"
#include "ids/DeviceID.h"
#include "panellink/CpiEventData.h"

namespace chain_ctrl_test {

using transition_rig::FakeFrame;
using transition_rig::FakeME;

namespace {

KeyerIDType keyer(int k) {
    return static_cast<KeyerIDType>(k);
}

// One M/E's transitions over a fake M/E.
struct ME {
    explicit ME(eLogicalMEId id)
        : fake(id),
          transitions(CDeviceID(0x02000000ul + static_cast<unsigned long>(id)), id, SuiteIDType{},
                      nullptr, fake, nullptr, nullptr) {}
    FakeME fake;
    CMETransitions transitions;

    CMainRamp& ramp() { return transitions.getMainRamp(0); }
    CKeyRamp& key(int k) { return *fake.keys[k]; }
    unsigned long partition() { return transitions.getPartition(0).getDevice().getID(); }
    bool event(unsigned short eid, unsigned long did) {
        CpiEventData e(eid, did);
        return transitions.handleEvent(e);
    }
};

// Several M/Es and the suite's chains, run in the field task's order.
struct Suite {
    explicit Suite(int mes) {
        for (int m = 0; m < mes; ++m)
            me.push_back(std::make_unique<ME>(static_cast<eLogicalMEId>(m)));
    }
    void field(bool dominant = true) {
        frame.dominantN = dominant;
        if (dominant) {
            keyChain.doTransitions(1);
            for (auto& m : me)
                m->transitions.clearPendingMainCut(1);
        }
        for (auto& m : me)
            m->transitions.doTransitions();
        keyChain.pullChain();
        bkdChain.pullChain();
        for (auto& m : me)
            m->transitions.doOutputStacks();
    }
    FakeFrame frame;
    std::vector<std::unique_ptr<ME>> me;
    CKeyChainCtrl keyChain{1};
    CBkdChainCtrl bkdChain{nullptr, 1};
};

}  // namespace

// The tables hold ME1 to ME4 and PGM with six keyers each: anything else
// is refused and never indexed. Entries tell their ramps which chain holds
// them.
TEST(KeyChainCtrl, TableCoversFiveMEsOfSixKeyers) {
    Suite suite(2);
    CKeyChainCtrl& chain = suite.keyChain;
    EXPECT_EQ(chain.getChainID(), 1);
    CKeyRamp& a = suite.me[0]->key(2);
    CKeyRamp& b = suite.me[1]->key(2);
    EXPECT_TRUE(chain.setKeyRamp(kLogicalME1, keyer(2), &a));
    EXPECT_EQ(a.getChainCtrl(), &chain);
    EXPECT_TRUE(chain.setKeyRamp(kLogicalME1, keyer(2), &b));
    EXPECT_EQ(a.getChainCtrl(), nullptr);
    EXPECT_EQ(b.getChainCtrl(), &chain);
    EXPECT_EQ(chain.size(), 1u);
    for (auto [me, k] : {std::pair{5, 0}, std::pair{10, 0}, std::pair{15, 5}, std::pair{-1, 0},
                         std::pair{0, 6}, std::pair{4, -1}}) {
        EXPECT_FALSE(chain.setKeyRamp(static_cast<eLogicalMEId>(me), keyer(k), &a)) << me;
        EXPECT_EQ(chain.getKeyRamp(static_cast<eLogicalMEId>(me), keyer(k)), nullptr);
    }
    EXPECT_EQ(a.getChainCtrl(), nullptr);
    EXPECT_EQ(chain.size(), 1u);
    EXPECT_TRUE(chain.setKeyRamp(kLogicalME4, keyer(5), &a));
    EXPECT_EQ(chain.getKeyRamp(kLogicalME4, keyer(5)), &a);
    chain.setKeyRamp(kLogicalME1, keyer(2), nullptr);
    EXPECT_EQ(b.getChainCtrl(), nullptr);

    CBkdChainCtrl& bkd = suite.bkdChain;
    EXPECT_FALSE(bkd.setMainRamp(kLogicalMEeDPM, 0, &suite.me[0]->ramp()));
    EXPECT_FALSE(bkd.setMainRamp(static_cast<eLogicalMEId>(5), 0, &suite.me[0]->ramp()));
    EXPECT_FALSE(bkd.setMainRamp(kLogicalME1, 2, &suite.me[0]->ramp()));
    EXPECT_EQ(suite.me[0]->ramp().getBkdChainCtrl(), nullptr);
    EXPECT_TRUE(bkd.setMainRamp(kLogicalME4, 1, &suite.me[0]->ramp()));
    EXPECT_EQ(suite.me[0]->ramp().getBkdChainCtrl(), &bkd);
    // Without an agent no M/E is found: a line, and nothing changes.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bkd.setMainRamp(kLogicalME2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: CBkdChainCtrl::setMainRamp() pLogicalME == NULL\n");
    EXPECT_EQ(bkd.getMainRamp(kLogicalME4, 1), &suite.me[0]->ramp());
}

// A panel's key cut on one chained key waits for a dominant field and then
// cuts every key of the chain toward the pressed key's target; a key
// already there stays.
TEST(KeyChainCtrl, AKeyCutCutsTheWholeChainOnTheNextDominantField) {
    Suite suite(3);
    for (int m = 0; m < 3; ++m)
        suite.keyChain.setKeyRamp(static_cast<eLogicalMEId>(m), keyer(0), &suite.me[m]->key(0));
    suite.me[2]->key(0).setKeyOn(true);
    suite.field();
    ASSERT_TRUE(suite.me[0]->event(kEIDPerformCut, suite.me[0]->key(0).getDevice().getID()));
    EXPECT_TRUE(suite.keyChain.isCutPending());
    EXPECT_FALSE(suite.me[0]->key(0).isKeyOn(true));
    suite.field(false);
    EXPECT_FALSE(suite.me[0]->key(0).isKeyOn(true));
    EXPECT_FALSE(suite.me[1]->key(0).isKeyOn(true));
    suite.field(true);
    EXPECT_FALSE(suite.keyChain.isCutPending());
    for (int m = 0; m < 3; ++m) {
        EXPECT_TRUE(suite.me[m]->key(0).isKeyOn(true)) << m;
        EXPECT_EQ(suite.me[m]->key(0).getKeyAirState(), 2) << m;
    }
    // An unchained key of the same M/E is untouched.
    EXPECT_FALSE(suite.me[0]->key(1).isKeyOn(true));
}

// A chained key mix: the pressed key runs its own mix, the others follow
// its value and end with it.
TEST(KeyChainCtrl, AKeyMixCarriesTheChainedKeys) {
    Suite suite(2);
    for (int m = 0; m < 2; ++m) {
        suite.keyChain.setKeyRamp(static_cast<eLogicalMEId>(m), keyer(1), &suite.me[m]->key(1));
        suite.me[m]->key(1).getKeyMixRate() = 0.1f;  // 6 fields
    }
    suite.field();
    ASSERT_TRUE(suite.me[1]->event(kEIDPerformAutoTrans, suite.me[1]->key(1).getDevice().getID()));
    EXPECT_TRUE(suite.keyChain.isMixPending());
    int fields = 0;
    while (!suite.me[1]->key(1).isKeyOn(true) && fields < 20) {
        suite.field();
        ++fields;
        if (!suite.me[1]->key(1).isKeyOn(true)) {
            EXPECT_TRUE(suite.keyChain.isMixing());
            EXPECT_FLOAT_EQ(suite.me[0]->key(1).hcRamp(), suite.me[1]->key(1).hcRamp()) << fields;
            EXPECT_FALSE(suite.me[0]->key(1).isKeyOn(true));
        }
    }
    EXPECT_EQ(fields, 6);
    EXPECT_TRUE(suite.me[0]->key(1).isKeyOn(true));
    EXPECT_FALSE(suite.keyChain.isMixing());
    suite.field();
    EXPECT_FLOAT_EQ(suite.me[0]->key(1).hcRamp(), 1.0f);
}

// Selecting a chained key in a second M/E's next transition makes it the
// lead and clears the first M/E's selection; the first M/E's key then
// follows the lead's transition and ends with it.
TEST(KeyChainCtrl, TheLastSelectionLeadsAndTheOthersFollow) {
    Suite suite(2);
    for (int m = 0; m < 2; ++m)
        suite.keyChain.setKeyRamp(static_cast<eLogicalMEId>(m), keyer(0), &suite.me[m]->key(0));
    const unsigned short key0 = transitionElementOfKey(0);
    suite.field();
    suite.me[0]->ramp().setNextElements(key0, true);
    suite.field();
    EXPECT_EQ(suite.keyChain.getKeyRampMainLead(), &suite.me[0]->key(0));
    EXPECT_EQ(suite.keyChain.getMainRampLead(), &suite.me[0]->ramp());
    EXPECT_EQ(suite.me[0]->ramp().getChainCtrl(keyer(0)), &suite.keyChain);

    suite.me[1]->ramp().setNextElements(key0, true);
    suite.field();
    EXPECT_EQ(suite.keyChain.getKeyRampMainLead(), &suite.me[1]->key(0));
    EXPECT_EQ(suite.keyChain.getMainRampLead(), &suite.me[1]->ramp());
    EXPECT_EQ(suite.me[0]->ramp().getChainCtrl(keyer(0)), nullptr);
    EXPECT_FALSE(suite.me[0]->ramp().isKeyNext(0));
    EXPECT_FALSE(suite.me[0]->key(0).isChainLead());
    EXPECT_EQ(suite.me[0]->key(0).getKeyChainParam(), 1);
    suite.field();
    EXPECT_TRUE(suite.me[0]->key(0).isFollowingLeadMainRamp());

    suite.me[1]->ramp().getAutoTransRate() = 0.1f;
    ASSERT_TRUE(suite.me[1]->event(kEIDPerformAutoTrans, suite.me[1]->partition()));
    int fields = 0;
    while (!suite.me[1]->key(0).isKeyOn(true) && fields < 20) {
        suite.field();
        ++fields;
        EXPECT_FLOAT_EQ(suite.me[0]->ramp().hcRamp(), suite.me[1]->ramp().hcRamp()) << fields;
        EXPECT_EQ(suite.me[0]->key(0).isKeyOn(true), suite.me[1]->key(0).isKeyOn(true));
    }
    EXPECT_EQ(fields, 6);
    EXPECT_TRUE(suite.me[0]->key(0).isKeyOn(true));
    EXPECT_EQ(suite.me[0]->fake.flipFlops[0], 0);

    // A cut of the lead's main ramp cuts the followers at once.
    suite.me[1]->event(kEIDPerformCut, suite.me[1]->partition());
    suite.field();
    EXPECT_FALSE(suite.me[1]->key(0).isKeyOn(true));
    EXPECT_FALSE(suite.me[0]->key(0).isKeyOn(true));
}

// The background chain: the lead's background selection makes it the lead
// and drops the followers' own selection; followers run with the lead's
// value and end in the lead's field, flip-flopping their buses. A follower
// whose allocation is not normal is neither driven nor cut.
TEST(BkdChainCtrl, FollowersRunWithTheLeadAndEndInItsField) {
    Suite suite(3);
    for (int m = 0; m < 3; ++m)
        ASSERT_TRUE(
            suite.bkdChain.setMainRamp(static_cast<eLogicalMEId>(m), 0, &suite.me[m]->ramp()));
    suite.me[2]->fake.allocationNormal = false;
    suite.me[1]->ramp().setNextElements(kTransElementBackground | transitionElementOfKey(3), true);
    suite.me[0]->ramp().setNextElements(kTransElementBackground, true);
    EXPECT_EQ(suite.bkdChain.getLead(0), &suite.me[0]->ramp());
    EXPECT_EQ(suite.me[0]->ramp().getBkdChain(), 1);
    EXPECT_EQ(suite.me[1]->ramp().getBkdChain(), 1);
    EXPECT_FALSE(suite.me[1]->ramp().isBackgroundSelected());
    EXPECT_FALSE(suite.me[1]->ramp().isKeyNext(3));
    EXPECT_TRUE(suite.me[1]->ramp().isBackgroundActive(false));
    EXPECT_FALSE(suite.me[2]->ramp().isBackgroundActive(false));

    suite.me[0]->ramp().getAutoTransRate() = 0.1f;
    ASSERT_TRUE(suite.me[0]->event(kEIDPerformAutoTrans, suite.me[0]->partition()));
    for (int field = 1; field < 6; ++field) {
        suite.field();
        EXPECT_FLOAT_EQ(suite.me[1]->ramp().hcRamp(), suite.me[0]->ramp().hcRamp()) << field;
        EXPECT_FLOAT_EQ(suite.me[2]->ramp().hcRamp(), 0.0f);
        EXPECT_TRUE(suite.bkdChain.isPulling(0));
    }
    suite.field();
    EXPECT_EQ(suite.me[0]->fake.flipFlops[0], 1);
    EXPECT_EQ(suite.me[1]->fake.flipFlops[0], 1);
    EXPECT_EQ(suite.me[2]->fake.flipFlops[0], 0);
    EXPECT_FLOAT_EQ(suite.me[1]->ramp().hcRamp(), 0.0f);
    EXPECT_FALSE(suite.bkdChain.isPulling(0));

    // A cut of the lead cuts the normal follower only.
    suite.me[0]->event(kEIDPerformCut, suite.me[0]->partition());
    suite.field();
    EXPECT_EQ(suite.me[0]->fake.flipFlops[0], 2);
    EXPECT_EQ(suite.me[1]->fake.flipFlops[0], 2);
    EXPECT_EQ(suite.me[2]->fake.flipFlops[0], 0);

    // Dropping the lead's background ends the chain's part everywhere.
    suite.me[0]->ramp().setNextElements(0, true);
    EXPECT_EQ(suite.bkdChain.getLead(0), nullptr);
    EXPECT_EQ(suite.me[1]->ramp().getBkdChain(), 0);
    EXPECT_FALSE(suite.me[1]->ramp().isBackgroundActive(false));
}

}  // namespace chain_ctrl_test
