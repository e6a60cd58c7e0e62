#include "features/transition/TransitionTypes.h"

#include <gtest/gtest.h>

#include "api/cpi/ObjMap.h"
#include "features/transition/TransitionTestRig.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace transition_types_test {

namespace {
const CDeviceID kPartition(kLogicalME1, static_cast<eMEPartitionType>(0),
                           static_cast<eEMemLevel>(0));

CPISetData absSet(PIDType pid, unsigned long v) {
    CPISetData set(pid, kPartition.getID(), kCpl2Absolute, false);
    set.setVal(v);
    return set;
}
}  // namespace

TEST(TransitionElements, KeepNineBitsAndTheKeysOnTheirOwnBits) {
    CMETransitionElements e(kPartition, nullptr, nullptr);
    EXPECT_EQ(e.getNextElements(), 1u);
    e.setNextElements(0xFFFF);
    EXPECT_EQ(e.getNextElements(), 0x1FFu);
    // Keys 5 and 6 are bits 7 and 8; bit 6 belongs to no key.
    e.setNextElements(0x180);
    for (int key = 0; key < 6; ++key)
        EXPECT_EQ(e.isKeyActive(key, true), key >= 4) << key;
    EXPECT_FALSE(e.isKeyActive(6, false));
    EXPECT_EQ(static_cast<unsigned char>(e), 0x80);
    // The run mask hides an element from E-MEM only.
    e.setNextElements(0x021);
    e.setTransitionElementEnable(false, kTransElementBackground);
    EXPECT_FALSE(e.isBackgroundActive(true));
    EXPECT_TRUE(e.isBackgroundActive(false));
    EXPECT_TRUE(e.isPriorityActive());
    e.setTransitionElementEnable(true, kTransElementBackground);
    EXPECT_TRUE(e.isBackgroundActive(true));
}

// A key order is checked before anything is stored: an order that a clamp
// would turn into a valid one is refused all the same. The answer is the
// ordinary set's: success within the range, constrained beyond it.
TEST(PriorityKeyList, RefusesAnInvalidOrderBeforeAnyClamp) {
    ObjMap map;
    CPriorityKeyList list(kPartition, &map, kPIDCurrentKeyPriority);
    struct Case {
        unsigned long order;
        bool accepted;
        short result;
    } cases[] = {
        {0x111111, false, kCPLSetSuccess},    {0x000000, false, kCPLSetConstrained},
        {0xFFFFFF, false, kCPLSetConstrained}, {0x012346, false, kCPLSetSuccess},
        {0x543211, false, kCPLSetConstrained}, {0x012345, true, kCPLSetSuccess},
        {0x102345, true, kCPLSetSuccess},      {0xAB543210, true, kCPLSetSuccess},
    };
    for (const Case& c : cases) {
        list.setOrder(CPriorityKeyList::kDefault);
        CPISetData set = absSet(kPIDCurrentKeyPriority, c.order);
        EXPECT_EQ(list.setAbs(set), c.result) << std::hex << c.order;
        EXPECT_EQ(list.getOrder(), c.accepted ? (c.order & 0xFFFFFF) : 0x543210ul)
            << std::hex << c.order;
    }
    // Through the object map too.
    CPISetData set = absSet(kPIDCurrentKeyPriority, 0x111111);
    EXPECT_EQ(map.setParamValue(set), 0);
    EXPECT_EQ(set.getSetResult(), kCPLSetSuccess);
    EXPECT_EQ(list.getOrder(), 0x543210ul);
}

TEST(PriorityKeyList, LayersKeysAndTheExternalDPMOrder) {
    CPriorityKeyList list(kPartition, nullptr, 0);
    ASSERT_TRUE(list.setOrder(0x012345));
    EXPECT_EQ(list.getKey(3), 2);
    EXPECT_EQ(list.getLayer(5), 0);
    EXPECT_EQ(CPriorityKeyList::adjustedEdpmKeyList(0x012345), 0x540123ul);
    EXPECT_EQ(CPriorityKeyList::adjustedEdpmKeyList(0x543210), 0x543210ul);
    CPriorityKeyList other(kPartition, nullptr, 0);
    list.swapPriority(other);
    EXPECT_EQ(list.getOrder(), 0x543210ul);
    EXPECT_EQ(other.getOrder(), 0x012345ul);
}

// The length in fields is held wide: long rates at high field rates keep
// their length.
TEST(TransRateParam, KeepsItsLengthInFields) {
    struct Case {
        int fieldsPerSecond;
        float seconds;
        uint32_t fields;
    } cases[] = {{60, 1.0f, 60},      {60, 0.0f, 0},         {60, 999.0f, 59940},
                 {66, 999.0f, 65934}, {120, 999.0f, 119880}, {100, 700.0f, 70000}};
    for (const Case& c : cases) {
        transition_rig::FakeFrame frame(c.fieldsPerSecond);
        CTransRateParam rate(kPIDAutoTransitionRate, 1.0f, 0.0f, 999.0f);
        rate = c.seconds;
        EXPECT_EQ(rate.getFields(), c.fields) << c.fieldsPerSecond << " " << c.seconds;
        // A panel's set keeps the duration in step as well.
        CTransRateParam other(kPIDAutoTransitionRate, 1.0f, 0.0f, 999.0f);
        CPISetData set(kPIDAutoTransitionRate, kPartition.getID(), kCpl2Absolute, false);
        set.setVal(c.seconds);
        other.setAbs(set);
        EXPECT_EQ(other.getFields(), c.fields);
    }
}

TEST(RampLimits, ExactlyZeroOrOneIsOnLimit) {
    EXPECT_FALSE(isRampOffLimit(0.0f));
    EXPECT_FALSE(isRampOffLimit(1.0f));
    EXPECT_TRUE(isRampOffLimit(0.0001f));
    EXPECT_FALSE(isKeyerActionValid(3));
    EXPECT_TRUE(isKeyerActionValid(2));
}

}  // namespace transition_types_test
