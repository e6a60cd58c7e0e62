// An aux bus's fill sources: panel sets and steps as the field task applies
// them, the range, and following a master bus through bus linking.
#include "features/me/FrFeatureAuxVVKBus.h"

#include <gtest/gtest.h>

#include "config/AuxBusConfig.h"
#include "features/me/MEFakes.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"

namespace fr_feature_aux_vvk_bus_test {

namespace {

CPISetData sourceSet(const CFrFeatureAuxVVKBus& aux, short value, eCpl2SetType type) {
    CPISetData set(static_cast<PIDType>(CFrFeatureAuxVVKBus::kPIDBusSourceFront),
                   aux.getFillBusDevice().getID(), type, false);
    set.setVal(value);
    set.setFieldAccurate(true);
    return set;
}

CDeviceID auxDevice(int n) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(n), static_cast<eEMemLevel>(0));
}

}  // namespace

TEST(AuxBus, StepsAddUpAndStayInRange) {
    CFrFeatureAuxVVKBus aux(auxDevice(4), nullptr, kSuite1, true, nullptr);
    EXPECT_EQ(aux.getSourceFront(), 740);
    EXPECT_EQ(aux.getPhysicalBusId(), 4);
    CPISetData abs = sourceSet(aux, 12, kCpl2Absolute);
    EXPECT_EQ(aux.setAbs(abs), kCPLSetSuccess);
    // Two steps of one field, each taken from what the bus has then.
    for (int i = 0; i < 2; ++i) {
        CPISetData step = sourceSet(aux, 1, kCpl2Relative);
        EXPECT_EQ(aux.setRel(step), kCPLSetSuccess);
    }
    EXPECT_EQ(aux.getSourceFront(), 14);
    EXPECT_TRUE(aux.testAndResetDirtyBit());
    EXPECT_FALSE(aux.testAndResetDirtyBit());
    for (short bad : {0, 810}) {
        CPISetData set = sourceSet(aux, bad, kCpl2Absolute);
        EXPECT_EQ(aux.setAbs(set), kCPLSetConstrained) << bad;
    }
    CPISetData below = sourceSet(aux, -20, kCpl2Relative);
    EXPECT_EQ(aux.setRel(below), kCPLSetConstrained);
    EXPECT_EQ(aux.getSourceFront(), 14);
    // An aux number no link can name is not linkable.
    CFrFeatureAuxVVKBus store(auxDevice(96), nullptr, kSuite1, false, nullptr);
    EXPECT_EQ(store.getPhysicalBusId(), CBusLinkingIF::kNoBus);
}

TEST(AuxBus, FollowsItsMasterAndDrivesItsSlaves) {
    mefakes::FakeLinking linking;
    CFrFeatureAuxVVKBus master(auxDevice(0), nullptr, kSuite1, true, &linking);
    CFrFeatureAuxVVKBus slave(auxDevice(1), nullptr, kSuite1, true, &linking);
    CFrFeatureAuxVVKBus chained(auxDevice(2), nullptr, kSuite1, true, &linking);
    ASSERT_TRUE(master.addSlaveBus(&slave));
    ASSERT_TRUE(slave.addSlaveBus(&chained));
    linking.shift = 1;
    CPISetData set = sourceSet(master, 30, kCpl2Absolute);
    EXPECT_EQ(master.setAbs(set), kCPLSetSuccess);
    EXPECT_EQ(slave.getSourceFront(), 31);
    EXPECT_EQ(chained.getSourceFront(), 32);
    // A recalled slave keeps its source once.
    slave.setEMemSourceFrontSelection(true);
    master.changeSourceForLinkedBuses();
    EXPECT_EQ(slave.getSourceFront(), 31);
    EXPECT_FALSE(slave.isEMemSetSourceFrontSelection());
    master.changeSourceForLinkedBuses();
    EXPECT_EQ(slave.getSourceFront(), 31);
    EXPECT_EQ(chained.getSourceFront(), 32);
}

TEST(AuxBus, TakesItsClipStoreStateFromTheConfiguration) {
    CFrFeatureAuxVVKBus aux3(auxDevice(3), nullptr, kSuite1, true, nullptr);
    CFrFeatureAuxVVKBus otherSuite(auxDevice(3), nullptr, kSuite2, true, nullptr);
    EXPECT_FALSE(aux3.isClipStoreBus());
    CAuxBusConfigs::clipStoreNotice().publish(3, kSuite1, true);
    EXPECT_TRUE(aux3.isClipStoreBus());
    EXPECT_FALSE(otherSuite.isClipStoreBus());
    CAuxBusConfigs::clipStoreNotice().publish(4, kSuite1, false);
    EXPECT_TRUE(aux3.isClipStoreBus());
    CAuxBusConfigs::clipStoreNotice().publish(3, kSuite1, false);
    EXPECT_FALSE(aux3.isClipStoreBus());
}

}  // namespace fr_feature_aux_vvk_bus_test
