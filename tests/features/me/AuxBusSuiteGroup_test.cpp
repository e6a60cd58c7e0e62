#include "features/me/AuxBusSuiteGroup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/FrameMsg.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"

namespace aux_bus_suite_group_test {

namespace {

eIOCReturnType send(CAuxBusSuiteGroup& group, eIOCOpType op, XMLNode* node) {
    CFrameMsg msg;
    msg.setOperationType(op);
    msg.setXmlNode(node);
    return group.processMsg(msg);
}

}  // namespace

TEST(AuxBusSuiteGroup, UpdatesOneBusPerFieldInTurn) {
    CAuxBusSuiteGroup group(CDeviceID(static_cast<eAuxBusSuiteGroup>(0)), kSuite1, nullptr);
    for (int field = 0; field < 3 * CAuxBusSuiteGroup::kNumAuxBuses + 1; ++field) {
        group.AuxBusFieldCalc();
        // After field f, bus i has been updated once per pass that reached it.
        const int done = field + 1;
        for (short i : {short(0), short(1), short(47), short(95)}) {
            const unsigned long expected = done / CAuxBusSuiteGroup::kNumAuxBuses +
                                           (i < done % CAuxBusSuiteGroup::kNumAuxBuses ? 1 : 0);
            ASSERT_EQ(group.getAuxVVKBus(i)->getUpdateCount(), expected)
                << "field " << field << " bus " << i;
        }
    }
}

// Given the count of fields that found a store, a bus is updated in its turn
// only when a store came since its last update, however many fields ago.
TEST(AuxBusSuiteGroup, ABusWithNoStoreSinceItsLastUpdateIsLeftAsItWas) {
    CAuxBusSuiteGroup group(CDeviceID(static_cast<eAuxBusSuiteGroup>(0)), kSuite1, nullptr);
    constexpr int kBuses = CAuxBusSuiteGroup::kNumAuxBuses;
    uint64_t storeFields = 1;
    // A turn of every bus, a store counted before field `storeAt` (none
    // when negative); the updates it left out.
    auto turn = [&](int storeAt) {
        const unsigned long long before = group.fieldCalcsLeftOut();
        for (int field = 0; field < kBuses; ++field) {
            if (field == storeAt)
                ++storeFields;
            group.AuxBusFieldCalc(storeFields);
        }
        return group.fieldCalcsLeftOut() - before;
    };
    EXPECT_EQ(turn(-1), 0u);
    const unsigned long updates = group.getAuxVVKBus(7)->getUpdateCount();
    EXPECT_EQ(turn(-1), static_cast<unsigned long long>(kBuses));
    EXPECT_EQ(group.getAuxVVKBus(7)->getUpdateCount(), updates);
    // A store before bus 10's turn: it and those after are updated, then
    // the ten before it in the next turn.
    EXPECT_EQ(turn(10), 10u);
    EXPECT_EQ(turn(-1), static_cast<unsigned long long>(kBuses - 10));
    EXPECT_EQ(group.getAuxVVKBus(7)->getUpdateCount(), updates + 1);
    EXPECT_EQ(turn(-1), static_cast<unsigned long long>(kBuses));
    // Without a count every bus is updated.
    for (int field = 0; field < kBuses; ++field)
        group.AuxBusFieldCalc();
    EXPECT_EQ(group.getAuxVVKBus(7)->getUpdateCount(), updates + 2);
}

TEST(AuxBusSuiteGroup, DirtyStateFollowsChangesLoadsAndSaves) {
    CAuxBusSuiteGroup group(CDeviceID(static_cast<eAuxBusSuiteGroup>(0)), kSuite1, nullptr);
    EXPECT_FALSE(group.isSrcMemAuxBusDirty());
    group.getAuxVVKBus(3)->setAuxBus(12, 12, 13, 13, false);
    group.getAuxVVKBus(90)->setAuxBus(5, 5, 6, 6, false);
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    // A non-volatile save clears every bus's bit.
    EXPECT_EQ(send(group, kIOCOpTypeNVSave, &root), kIOCSuccess);
    EXPECT_FALSE(group.isSrcMemAuxBusDirty());

    CAuxBusSuiteGroup other(CDeviceID(static_cast<eAuxBusSuiteGroup>(0)), kSuite1, nullptr);
    EXPECT_EQ(send(other, kIOCOpTypeUserLoad, &root), kIOCSuccess);
    EXPECT_EQ(other.getAuxVVKBus(3)->getVideoSource(), 12);
    EXPECT_EQ(other.getAuxVVKBus(90)->getKeySource(), 6);
    // The loaded user settings go to the non-volatile file next time.
    CFrameMsg test;
    test.setOpAction(CAuxBusSuiteGroup::kActionTestNVDirty);
    EXPECT_EQ(other.processMsg(test), kIOCSuccess);
    bool dirty = false;
    test.getParamVal1(dirty);
    EXPECT_TRUE(dirty);
    EXPECT_FALSE(other.isSrcMemAuxBusDirty());
}

}  // namespace aux_bus_suite_group_test
