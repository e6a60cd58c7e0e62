#include "features/transition/TransLeverArm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/cpi/CPIDParamRegistry.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransStateMachines.h"
#include "features/transition/TransitionTestRig.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace trans_lever_arm_test {

namespace {
const CDeviceID kPartition(kLogicalME1, static_cast<eMEPartitionType>(0),
                           static_cast<eEMemLevel>(0));

void send(CCPIDParamTransLeverArm& arm, short cpid, float v) {
    CPISetData set(kPIDLeverArm, kPartition.getID(), kCpl2Absolute, false);
    set.setControlPointID(cpid);
    set.setVal(v);
    arm.setAbs(set);
}

void enable(CTransLeverArm& lever, short cpid) {
    lever.getEnable()[cpid] = true;
}
}  // namespace

TEST(TransLeverArmTest, EachPanelHasItsOwnArmFromZeroToOne) {
    CCPIDParamRegistry mgr;
    CCPIDParamTransLeverArm arm(mgr, kPIDLeverArm, 0.0f, 0.0f, 1.0f);
    mgr.activateCPIDParams(10);
    arm[10] = 2.0f;  // clamped into the range
    EXPECT_FLOAT_EQ(arm[10]->getVal(), 1.0f);
    mgr.deactivateCPIDParams(10);
    EXPECT_EQ(arm.getInstanceCount(), 0u);
}

// Smoothing over three fields; a set of exactly 1.0 jumps at once.
TEST(TransLeverArmTest, SmoothsTowardsThePanelsTarget) {
    CParamTransLeverArm arm(kPIDLeverArm, 0.0f, 0.0f, 1.0f);
    CPISetData set(kPIDLeverArm, kPartition.getID(), kCpl2Absolute, false);
    set.setVal(0.3f);
    arm.setAbs(set);
    EXPECT_FLOAT_EQ(arm.getVal(), 0.0f);
    for (float want : {0.1f, 0.2f, 0.3f, 0.3f})
        EXPECT_NEAR(arm.updateArmPosition(), want, 1e-6);
    set.setVal(1.0f);
    arm.setAbs(set);
    EXPECT_FLOAT_EQ(arm.updateArmPosition(), 1.0f);
    CParamTransLeverArm::setSmoothingPeriod(1);
    CParamTransLeverArm::setSmoothingPeriod(0);
    EXPECT_EQ(CParamTransLeverArm::getSmoothingPeriod(), 3);
}

// (previous, value, ramp) to picked up: only a crossing or meeting in a
// step below 0.125, or both at rest at 0.
TEST(TransLeverArmTest, PickUpTable) {
    struct Row {
        float previous;
        float value;
        float ramp;
        bool picked;
    } rows[] = {
        {0.45f, 0.55f, 0.5f, true},   {0.55f, 0.45f, 0.5f, true}, {0.2f, 0.3f, 0.5f, false},
        {0.2f, 1.0f, 0.5f, false},    {0.0f, 0.0f, 0.0f, true},   {0.4f, 0.5f, 0.5f, true},
        {0.45f, 0.575f, 0.5f, false}, {0.3f, 0.4f, 0.0f, false},
    };
    for (const Row& r : rows) {
        CParamTransLeverArm arm(kPIDLeverArm, 0.0f, 0.0f, 1.0f);
        arm = r.previous;
        bool unused = false;
        arm.doTransition(0.9f, true, unused);  // previous := r.previous
        arm = r.value;
        bool picked = false;
        EXPECT_EQ(arm.doTransition(r.ramp, false, picked), r.picked)
            << r.previous << " " << r.value << " " << r.ramp;
        EXPECT_EQ(picked, r.picked);
        EXPECT_EQ(arm.isInControl(), r.picked);
    }
}

// A lever set to exactly 1.0 jumps there in one field without picking the
// ramp up.
TEST(TransLeverArmTest, AJumpToTheEndDoesNotPickUp) {
    CCPIDParamRegistry mgr;
    CTransLeverArm lever(kPartition, nullptr, &mgr);
    mgr.activateCPIDParams(1);
    enable(lever, 1);
    lever.getLeverArm()[1] = 0.2f;
    lever.doTransition(0.5f);
    send(lever.getLeverArm(), 1, 1.0f);
    lever.doTransition(0.5f);
    EXPECT_FLOAT_EQ(lever.getLeverArm()[1]->getVal(), 1.0f);
    EXPECT_FALSE(lever.isLeverArmCaughtUp());
}

// Two enabled panels in control move in one field: the lower control point
// drives and the other loses control.
TEST(TransLeverArmTest, TheLowerControlPointDrives) {
    CCPIDParamRegistry mgr;
    CTransLeverArm lever(kPartition, nullptr, &mgr);
    mgr.activateCPIDParams(3);
    mgr.activateCPIDParams(7);
    enable(lever, 3);
    enable(lever, 7);
    lever.computeState(0.0f);  // both equal the ramp: in control
    EXPECT_TRUE(lever.getLeverArm()[3]->isInControl());
    EXPECT_TRUE(lever.getLeverArm()[7]->isInControl());
    send(lever.getLeverArm(), 7, 0.6f);
    send(lever.getLeverArm(), 3, 0.3f);
    lever.doTransition(0.0f);
    EXPECT_NEAR(lever.getVal(), 0.1f, 1e-6);
    EXPECT_TRUE(lever.getLeverArm()[3]->isInControl());
    EXPECT_FALSE(lever.getLeverArm()[7]->isInControl());
}

TEST(TransLeverArmTest, StatusComparesTheRampWithEachLever) {
    CCPIDParamRegistry mgr;
    CTransLeverArm lever(kPartition, nullptr, &mgr);
    mgr.activateCPIDParams(1);
    mgr.activateCPIDParams(2);
    lever.getLeverArm()[1] = 0.2f;
    lever.getLeverArm()[2] = 0.7f;
    lever.computeLeverArmSyncStatus(0.7f);
    EXPECT_EQ(lever.getStatus()[1]->getVal(), kRampAboveLever);
    EXPECT_EQ(lever.getStatus()[2]->getVal(), kRampEqualsLever);
    lever.computeLeverArmSyncStatus(0.1f);
    EXPECT_EQ(lever.getStatus()[1]->getVal(), kRampBelowLever);
    // After an end of transition a lever at 1 reads 0.
    lever.getLeverArm()[2] = 1.0f;
    lever.processEOT();
    EXPECT_FLOAT_EQ(lever.getLeverArm()[2]->getVal(), 0.0f);
}

// Every connected panel gets its own lever's status, whatever their numbers
// (with gaps between them) and however many are connected.
TEST(TransLeverArmTest, EveryPanelGetsItsOwnStatusWhateverTheirNumbersAndCount) {
    struct Case {
        const char* what;
        std::vector<short> cpids;
    };
    std::vector<short> many;
    for (short c = 1; c <= 300; ++c)
        many.push_back(c);
    const Case cases[] = {{"numbers with gaps", {2, 5, 6, 40, 41, 200}}, {"300 panels", many}};
    const eMainRampStatus kByLever[3] = {kRampAboveLever, kRampEqualsLever, kRampBelowLever};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCPIDParamRegistry mgr;
        CTransLeverArm lever(kPartition, nullptr, &mgr);
        for (short cpid : c.cpids) {
            mgr.activateCPIDParams(cpid);
            lever.getLeverArm()[cpid] = 0.25f * static_cast<float>(1 + cpid % 3);
        }
        // The ramp at 0.5: levers at 0.25, 0.5 and 0.75 in turn.
        lever.computeLeverArmSyncStatus(0.5f);
        for (short cpid : c.cpids)
            EXPECT_EQ(lever.getStatus()[cpid]->getVal(), kByLever[cpid % 3]) << "panel " << cpid;
        for (short cpid : c.cpids)
            mgr.deactivateCPIDParams(cpid);
    }
}

// A panel's lever is a copy of the template: deleting it when the panel
// goes leaves the lock to the levers that remain.
TEST(TransLeverArmTest, ACopyGoingLeavesTheLockToTheOthers) {
    CParamTransLeverArm original(kPIDLeverArm, 0.0f, 0.0f, 1.0f);
    std::weak_ptr<CSyncMutex> lock = original.getLock();
    {
        CParamTransLeverArm copy(original);
        EXPECT_EQ(copy.getLock(), original.getLock());
        EXPECT_EQ(lock.use_count(), 2);
    }
    ASSERT_FALSE(lock.expired());
    CPISetData set(kPIDLeverArm, kPartition.getID(), kCpl2Absolute, false);
    set.setVal(0.5f);
    EXPECT_EQ(original.setAbs(set), kCPLSetSuccess);
    EXPECT_NEAR(original.updateArmPosition(), 1.0f / 6.0f, 1e-6);
}

// A main ramp's fields (its step, a pending cut taken on the dominant field,
// the end of transition) through a table of changes, once with the lever
// walks left out while nothing moved and once walking every field: every
// field shows the same ramp, machine state, driving value, pick-up, levers
// and statuses.
struct LeverFields {
    std::vector<std::pair<std::string, std::string>> fields;
    uint64_t walks = 0;
    uint64_t idleWalks = 0;
    // The walks of the fields of an auto transition past standing levers.
    uint64_t passingWalks = 0;
};

LeverFields runLeverThroughChanges(bool keep) {
    CTransLeverArm::setKeepingWalks(keep);
    transition_rig::FakeFrame frame;
    transition_rig::FakeME me;
    CCPIDParamRegistry mgr;
    CMainRamp ramp(kPartition, SuiteIDType{}, nullptr, &me, nullptr, &mgr);
    CTransLeverArm& lever = ramp.getAutoSM().getSharedData().getLeverArm();
    CCPIDParamTransLeverArm& arms = lever.getLeverArm();
    const std::vector<short> cpids = {1, 2, 3, 4, 5};
    auto shown = [&] {
        std::ostringstream o;
        o << ramp.hcRamp() << " " << getMainRampStateStr(ramp.getAutoSM().getMainRampState())
          << " " << lever.getVal() << " " << lever.isLeverArmCaughtUp();
        for (short c : cpids) {
            if (arms.isActive(c))
                o << " arm" << c << "=" << arms[c]->getVal() << "/" << arms[c]->getPrevious()
                  << "/" << arms[c]->isInControl();
            if (lever.getStatus().isActive(c))
                o << " st" << c << "=" << lever.getStatus()[c]->getVal();
        }
        return o.str();
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"panel 1 connects at the ramp", [&] { mgr.activateCPIDParams(1); }},
        {"panel 1 enabled", [&] { enable(lever, 1); }},
        {"panel 1 moves and drives", [&] { send(arms, 1, 0.3f); }},
        {"panel 1 sends where it stands", [&] { send(arms, 1, 0.3f); }},
        {"panel 2 connects", [&] { mgr.activateCPIDParams(2); }},
        {"panel 2 assigned a position above the ramp", [&] { arms[2] = 0.6f; }},
        {"panel 2's value stored outside a set", [&] { arms[2]->setValWithNoModAll(0.2f); }},
        {"panel 2 enabled and moved across the ramp", [&] {
             enable(lever, 2);
             send(arms, 2, 0.35f);
         }},
        {"panel 1 to the top", [&] { send(arms, 1, 1.0f); }},
        {"an auto transition", [&] { ramp.autotrans(); }},
        {"the ramp set from outside", [&] { ramp.setRamp(0.4f); }},
        {"a status without a lever", [&] { lever.getStatus().activateCPID(5); }},
        {"that status goes", [&] { lever.getStatus().deactivateCPID(5); }},
        {"panel 2 leaves", [&] { mgr.deactivateCPIDParams(2); }},
        {"a cut", [&] { ramp.cut(); }},
        // The ramp runs past levers that stand out of control: a status
        // turns as it crosses each, and none catches it.
        {"an auto transition from 0.3 past levers at 0.35 and 0.4", [&] {
             arms[1] = 0.35f;
             mgr.activateCPIDParams(2);
             arms[2] = 0.4f;
             ramp.setRamp(0.3f);
             ramp.autotrans();
         }},
        {"a lever at 0 and the ramp cut back to it", [&] {
             arms[2] = 0.0f;
             ramp.cut();
         }},
        {"panel 2 leaves again", [&] { mgr.deactivateCPIDParams(2); }},
        // At 0 both catch the ramp; the lower drives and blocks the other,
        // which catches it in the next field.
        {"panels 3 and 4 connect at 0, enabled", [&] {
             mgr.deactivateCPIDParams(1);
             mgr.activateCPIDParams(3);
             mgr.activateCPIDParams(4);
             enable(lever, 3);
             enable(lever, 4);
         }},
        {"nothing again", [] {}},
    };
    LeverFields run;
    for (const auto& c : cases) {
        c.change();
        const uint64_t before = lever.getWalks();
        for (int i = 0; i < 8; ++i) {
            ramp.clearPendingMainCut(1);
            ramp.doTransitions();
            ramp.clrPendingEOT();
            run.fields.emplace_back(c.what, shown());
        }
        if (std::string(c.what) == "nothing again")
            run.idleWalks = lever.getWalks() - before;
        if (std::string(c.what).rfind("an auto transition from", 0) == 0)
            run.passingWalks = lever.getWalks() - before;
    }
    run.walks = lever.getWalks();
    mgr.deactivateCPIDParams(3);
    mgr.deactivateCPIDParams(4);
    CTransLeverArm::setKeepingWalks(true);
    return run;
}

TEST(TransLeverArmTest, AWalkLeftOutLeavesWhatAWalkOfEveryFieldLeaves) {
    const LeverFields whole = runLeverThroughChanges(false);
    const LeverFields kept = runLeverThroughChanges(true);
    ASSERT_EQ(whole.fields.size(), kept.fields.size());
    for (size_t i = 0; i < whole.fields.size(); ++i)
        ASSERT_EQ(kept.fields[i].second, whole.fields[i].second)
            << "field " << i << " after: " << whole.fields[i].first;
    EXPECT_LT(kept.walks, whole.walks);
    // Standing levers and a standing ramp: the walks left out once settled.
    EXPECT_LT(kept.idleWalks, whole.idleWalks / 4);
    // A moving ramp past standing levers: the levers' step once, and the
    // statuses at the crossings.
    EXPECT_LT(kept.passingWalks, whole.passingWalks / 2);
}

// Panels connect, send and go while the field task walks the levers: the
// walks never read a lever that went (the sanitizer watches).
TEST(TransLeverArmTest, PanelsComeAndGoWhileTheFieldWalks) {
    CCPIDParamRegistry mgr;
    CTransLeverArm lever(kPartition, nullptr, &mgr);
    std::atomic<bool> stop{false};
    std::thread panels([&] {
        for (int round = 0; round < 300; ++round) {
            const short cpid = static_cast<short>(1 + round % 5);
            mgr.activateCPIDParams(cpid);
            lever.getEnable()[cpid] = true;
            send(lever.getLeverArm(), cpid, static_cast<float>(round % 10) / 10.0f);
            mgr.deactivateCPIDParams(cpid);
        }
        stop = true;
    });
    int fields = 0;
    while (!stop || fields < 10) {
        lever.doTransition(0.5f);
        lever.processEOT();
        lever.computeState(0.5f);
        ++fields;
        if (fields > 1000000)
            break;
    }
    panels.join();
    EXPECT_EQ(lever.getLeverArm().getInstanceCount(), 0u);
}

}  // namespace trans_lever_arm_test
