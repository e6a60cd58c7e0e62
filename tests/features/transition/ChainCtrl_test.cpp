#include <gtest/gtest.h>

#include "features/transition/BkdChainCtrl.h"
#include "features/transition/ChainME.h"
#include "features/transition/KeyChainCtrl.h"
#include "ids/DeviceID.h"

namespace chain_ctrl_test {

namespace {
CKeyRamp* ramp(int n) {
    static char storage[8];
    return reinterpret_cast<CKeyRamp*>(&storage[n]);
}
KeyerIDType keyer(int k) {
    return static_cast<KeyerIDType>(k);
}
}  // namespace

// One entry per M/E keyer: setting again replaces the ramp, null removes
// it, and removing what is not there changes nothing.
TEST(KeyChainCtrl, HoldsOneRampPerKeyer) {
    CKeyChainCtrl chain(3);
    EXPECT_EQ(chain.getChainID(), 3);
    chain.setKeyRamp(kLogicalME1, keyer(2), ramp(1));
    chain.setKeyRamp(kLogicalME1, keyer(2), ramp(2));
    chain.setKeyRamp(kLogicalME4, keyer(2), ramp(3));
    EXPECT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain.getKeyRamp(kLogicalME1, keyer(2)), ramp(2));
    EXPECT_EQ(chain.getKeyRamp(kLogicalME1, keyer(3)), nullptr);
    chain.setKeyRamp(kLogicalME2, keyer(0), nullptr);
    EXPECT_EQ(chain.size(), 2u);
    chain.setKeyRamp(kLogicalME1, keyer(2), nullptr);
    EXPECT_EQ(chain.getKeyRamp(kLogicalME1, keyer(2)), nullptr);
    EXPECT_EQ(chain.getKeyRamp(kLogicalME4, keyer(2)), ramp(3));
}

// Without an M/E to take the main ramp from, nothing is chained.
TEST(BkdChainCtrl, NeedsTheSuitesME) {
    setChainMELookup(nullptr);
    CBkdChainCtrl noAgent(nullptr, 1);
    EXPECT_FALSE(noAgent.setMainRamp(kLogicalME1));
    EXPECT_FALSE(noAgent.isMEChained(kLogicalME1));
    noAgent.clrMainRamp(kLogicalME1);
    EXPECT_EQ(noAgent.size(), 0u);
}

}  // namespace chain_ctrl_test
