/*
 * Tests the sublevel that turns learns, recalls, events and running effects into requests on a
 * peripheral bus. A fake target notes each request as a short string, so one list comparison
 * checks what was sent, how often and in what order. Settings are placed on the live bus, stored
 * in a cell by learnRegister, and brought back by a recall or an interpolation. The later tests
 * cover disabling the device, and acquiring and releasing it by message.
 */
#include "extctl/FrFeaturePBus2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "extctl/PBus2DeviceManager.h"
#include "ids/DeviceID.h"
#include "panellink/CpiEventData.h"

namespace fr_feature_pbus2_test {

// What the bus sent, in order: "L5", "R12", "T3".
class Target : public CPBus2TargetIF {
public:
    void learn(unsigned short reg) override { sent.push_back("L" + std::to_string(reg)); }
    void recall(unsigned short reg) override { sent.push_back("R" + std::to_string(reg)); }
    void fireTrigger(unsigned short t) override { sent.push_back("T" + std::to_string(t)); }
    std::vector<std::string> sent;
};

using Sent = std::vector<std::string>;

CKfLearnSubOp learnOp(unsigned reg, unsigned kf) {
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn,
                     CKfCellID(static_cast<uint16_t>(reg), static_cast<uint8_t>(kf)), true, true,
                     CKfCellID::mUnspecified);
    op.setLearnHeaderDataOn(true);
    return op;
}

class PBus2Sublevel : public ::testing::Test {
protected:
    // The bus gets its target before any test body runs. Page checks use EXPECT because the ASSERT
    // macros return from the function and cannot be used in a constructor. Registers 9 and 12 get
    // keyframes 0 to 3.
    PBus2Sublevel() : bus(4, kSuite1, nullptr) {
        bus.setTarget(&target);
        for (uint16_t reg : {9, 12})
            for (uint8_t kf = 0; kf < 4; ++kf)
                EXPECT_EQ(bus.getEMemObject()->addPage(CKfCellID(reg, kf)), 0);
    }
    // Declared before the bus, which holds a pointer to it, so the target is destroyed after the
    // bus.
    Target target;
    CFrFeaturePBus2 bus;
};

TEST_F(PBus2Sublevel, RecallSendsTheRegisterAndTheStoredNumberInOrder) {
    bus.recallEnable() = true;
    bus.recallAtKeyframe() = true;
    bus.registerNumber() = static_cast<short>(40);
    CKfLearnSubOp op = learnOp(12, 0);
    bus.learnRegister(op);
    EXPECT_TRUE(target.sent.empty());  // learning sends nothing unless asked

    // Both flags are cleared on the live bus, so the two requests can only come from the flags
    // stored in the cell. R12 is the register being recalled, and R40 is the number stored in it.
    bus.recallEnable() = false;
    bus.recallAtKeyframe() = false;
    bus.recallRegister(CKfCellID(12, 0));
    EXPECT_EQ(target.sent, (Sent{"R12", "R40"}));
}

TEST_F(PBus2Sublevel, LearnSendsTheEMemRegisterAndTheNumberWhenEnabled) {
    bus.learnEnable() = CBoolean(true);
    bus.learnAtKeyframe() = CBoolean(true);
    bus.registerNumber() = static_cast<short>(7);
    // The fixture adds no pages for register 5; only the requests sent are checked here. L5 names
    // the register learned into, L7 the number set on the bus.
    CKfLearnSubOp op = learnOp(5, 0);
    bus.learnRegister(op);
    EXPECT_EQ(target.sent, (Sent{"L5", "L7"}));
    // A load from disk learns without sending the register.
    target.sent.clear();
    op.setDiskLoad(true);
    bus.learnRegister(op);
    EXPECT_EQ(target.sent, (Sent{"L7"}));
}

TEST_F(PBus2Sublevel, AnEffectFiresEachKeyframesTriggersOnceWhenReached) {
    // Rows are keyframes, columns triggers. The expected list is T0, T1, T2, T2: trigger 2 is
    // asked for by keyframe 1 and again by keyframe 2, so it fires once for each.
    const bool points[3][3] = {{true, false, false}, {false, true, true}, {false, false, true}};
    for (unsigned kf = 0; kf < 3; ++kf) {
        for (int t = 0; t < 3; ++t)
            bus.triggerPoint(t) = points[kf][t];
        CKfLearnSubOp op = learnOp(9, kf);
        bus.learnRegister(op);
    }
    // Drops anything sent while learning, so that only the effect's own triggers are compared.
    target.sent.clear();
    Sent expected;
    for (unsigned kf = 0; kf < 3; ++kf) {
        CInterpParams p;
        p.initEffRun(CKfCellID(9, static_cast<uint8_t>(kf)),
                     CKfCellID(9, static_cast<uint8_t>(kf < 2 ? kf + 1 : kf)));
        p.computeCoefs(0.0f);
        for (int field = 0; field < 3; ++field)  // several fields on one keyframe
            bus.interpolate(p);
        for (int t = 0; t < 3; ++t)
            if (points[kf][t])
                expected.push_back("T" + std::to_string(t));
    }
    EXPECT_EQ(target.sent, expected);
}

TEST_F(PBus2Sublevel, TheRunEventAndTheRegisterNumberEvents) {
    bus.triggerPoint(15) = true;
    bus.registerNumber() = static_cast<short>(33);
    // Event 2 fires the trigger points that are set, 142 recalls the current register number and
    // 143 learns it. The loop order gives T15, R33, L33.
    for (int eid : {2, 142, 143}) {
        EXPECT_TRUE(bus.isEventEnjoyable(static_cast<EIDType>(eid)));
        CpiEventData e(static_cast<unsigned short>(eid), 0ul);
        bus.enjoyEvent(e);
    }
    EXPECT_FALSE(bus.isEventEnjoyable(static_cast<EIDType>(3)));
    EXPECT_EQ(target.sent, (Sent{"T15", "R33", "L33"}));
}

TEST_F(PBus2Sublevel, NothingIsSentWithTheDeviceDisabled) {
    CFrameMsg off;
    off.setOperationType(kIOCOpTypeOpActionCustom);
    // Operator action 5199 with a false value switches the device off. An action the bus does not
    // know, such as 1 below, is answered as not supported.
    off.setOpAction(5199);
    off.setParamVal1(false);
    EXPECT_EQ(bus.processMsg(off), kIOCSuccess);
    bus.recall(3);
    bus.fireTrigger(1);
    EXPECT_TRUE(target.sent.empty());
    CFrameMsg other;
    other.setOperationType(kIOCOpTypeOpActionCustom);
    other.setOpAction(1);
    EXPECT_EQ(bus.processMsg(other), kIOCOpTypeNotSupported);
}

TEST(PBus2Acquisition, AcquiredDeviceIsUsedAndReleaseForgetsIt) {
    CPBus2DeviceManager manager(nullptr);
    // The device's logical ID is the address of its bus's sublevel.
    for (int n : {0, 4, 23})
        EXPECT_EQ(CPBus2Device::logicalID(n).getID(),
                  CDeviceID(static_cast<ePBus2NumberType>(n), static_cast<eEMemLevel>(0)).getID());
    CPBus2Device* device = manager.getPBusDevice(6);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isAcquired());
    EXPECT_EQ(device->getAssignedSuiteId(), kSuite1);

    CFrFeaturePBus2 bus(6, kSuite1, nullptr);
    EXPECT_TRUE(bus.isUnassigned());
    CFrameMsg acquired;
    acquired.setOperationType(kIOCOpTypePhysicalAcquired);
    acquired.setParamVal1(CPBus2Device::physicalID(6).getID());
    // A void pointer must be cast back to the type it was made from. The cast to CAcquisitionState
    // comes first because a base class may lie at a different address within the device.
    acquired.setVoidPtr(static_cast<CAcquisitionState*>(device));
    EXPECT_EQ(bus.processMsg(acquired), kIOCSuccess);
    EXPECT_FALSE(bus.isUnassigned());
    EXPECT_EQ(bus.configInfoDID().getVal(),
              CDeviceID(static_cast<ePBus2DeviceConfigNumberType>(6), static_cast<ePBus2Trigger>(0),
                        static_cast<eEMemLevel>(0))
                  .getID());

    CFrameMsg released;
    released.setOperationType(kIOCOpTypePhysicalReleased);
    EXPECT_EQ(bus.processMsg(released), kIOCSuccess);
    EXPECT_TRUE(bus.isUnassigned());
    // Release clears the configuration ID to 0 as well as the assignment, so nothing still points
    // to device 6.
    EXPECT_EQ(bus.configInfoDID().getVal(), 0ul);
}

TEST(PBus2Acquisition, SublevelNamesCountFromOne) {
    CFrFeaturePBus2 bus(4, kSuite2, nullptr);
    std::string name;
    bus.getSublevelName(name);
    // Names count from one while IDs count from zero: bus 4 shows as 5, but getSublevelID still
    // gives 4.
    EXPECT_EQ(name, "PBus wb:5 log:5");
    EXPECT_EQ(bus.getSublevelType(), kSublevelPBus);
    EXPECT_EQ(bus.getSublevelID(), 4);
}

}  // namespace fr_feature_pbus2_test
