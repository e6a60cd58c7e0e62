// A panel's cut or mix of a key goes to the keyer's device; the keyer takes
// that device's events and hands the transition ones to its M/E's
// transitions.
#include <gtest/gtest.h>

#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/METransitions.h"
#include "panellink/CpiEventData.h"
#include "suites/PhysicalME.h"

namespace fr_feature_me_key_ramp_events_test {

TEST(FrFeatureMEKeyRampEvents, AKeyMixSentToAKeyerRunsOnItsKeyRamp) {
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CFrFeatureKeyer* keyer = me.hcGetKeyer(0);
    ASSERT_NE(keyer, nullptr);
    ASSERT_NE(me.getTransitions(), nullptr);
    ASSERT_NE(keyer->getKeyRamp(), nullptr);
    EXPECT_TRUE(keyer->isEventEnjoyable(static_cast<EIDType>(kEIDPerformAutoTrans)));
    EXPECT_TRUE(keyer->isEventEnjoyable(static_cast<EIDType>(kEIDPerformCut)));

    CpiEventData mix(kEIDPerformAutoTrans, keyer->getDevice().getID());
    me.enjoyEvent(mix);
    me.getTransitions()->doTransitions();
    EXPECT_TRUE(keyer->getKeyRamp()->getKeyMixSM().isInProcess());
    EXPECT_GT(keyer->getKeyRamp()->hcRamp(), 0.0f);
}

}  // namespace fr_feature_me_key_ramp_events_test
