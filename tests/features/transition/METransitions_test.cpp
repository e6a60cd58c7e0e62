/*
 * Steps one M/E's transitions field by field against a fake M/E and checks the ramps, key states,
 * output stacks and tally answers that result. Many tests build a Rig, send it panel events and
 * then call its field(), because an event's effect on the ramp is read after the fields that
 * follow it. Others leave the rig out: they route parameter sets through an ObjMap to a bare
 * partition, or call the next-key rule and the program output directly. The last two tests apply a
 * table of changes to a rig that is not reset between rows, so the order of their rows is part of
 * the test.
 */
#include "features/transition/METransitions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/ObjMap.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransLeverArm.h"
#include "features/transition/TransStateMachines.h"
#include "features/transition/TransitionTestRig.h"
#include "features/wipe/GeneratorBlock.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace me_transitions_test {

using transition_rig::FakeFrame;
using transition_rig::FakeME;

namespace {

// Members are built in declaration order, and transitions takes a reference to me, so me has to
// stay declared above it. The reverse order on destruction also keeps me alive until transitions
// is gone.
struct Rig {
    explicit Rig(eLogicalMEId id = kLogicalME1)
        : me(id),
          transitions(CDeviceID(0x02000000ul), id, SuiteIDType{}, nullptr, me, nullptr, nullptr) {}
    FakeFrame frame;
    FakeME me;
    CMETransitions transitions;

    CMainRamp& ramp() { return transitions.getMainRamp(0); }
    unsigned long partition() { return transitions.getPartition(0).getDevice().getID(); }
    // Runs one field. The pending main cut is handled first, then the ramps step, and the output
    // stacks are built last, so a test that reads an output after this call sees stacks made from
    // the same field's ramps.
    void field() {
        transitions.clearPendingMainCut(1);
        transitions.doTransitions();
        transitions.doOutputStacks();
    }
    // A negative action sends the event with no extra byte, which leaves the choice of action to
    // the handler. The parameter is an int so that 255 stays a real byte value, distinct from the
    // -1 that means none.
    bool event(unsigned short eid, unsigned long did, int action = -1) {
        CpiEventData e(eid, did);
        if (action >= 0) {
            const unsigned char byte = static_cast<unsigned char>(action);
            e.setExtraData(&byte, 1);
        }
        return transitions.handleEvent(e);
    }
};

}  // namespace

// The rate is left at its initial value, which the expected steps show to be 60 fields: field 30
// must read 0.5.
TEST(METransitions, AnAutoTransitionRunsItsRateAndFlipFlops) {
    Rig rig;
    ASSERT_TRUE(rig.event(kEIDPerformAutoTrans, rig.partition()));
    CMainAutoShared& shared = rig.ramp().getAutoSM().getSharedData();
    // The loop stops at 59 because the 60th field is different: it completes the transition, so
    // the ramp reads 0 again instead of 1 and the flip-flop count goes up.
    for (int field = 1; field < 60; ++field) {
        rig.field();
        ASSERT_NEAR(rig.ramp().hcRamp(), field / 60.0f, 1e-6) << field;
        ASSERT_TRUE(shared.isTransInProcess());
    }
    rig.field();
    EXPECT_EQ(rig.me.flipFlops[0], 1);
    EXPECT_FLOAT_EQ(rig.ramp().hcRamp(), 0.0f);
    EXPECT_FALSE(shared.isTransInProcess());
    EXPECT_EQ(rig.ramp().getAutoSM().getMainRampState(), kMainInSyncState);
    // Pause and resume with two more presses; a cut ends the rest.
    rig.event(kEIDPerformAutoTrans, rig.partition());
    rig.field();
    rig.field();
    rig.event(kEIDPerformAutoTrans, rig.partition());
    // Read after the pausing press but before another field, so the equality below shows that the
    // very next field already adds nothing to the ramp.
    const float held = rig.ramp().hcRamp();
    rig.field();
    EXPECT_FLOAT_EQ(rig.ramp().hcRamp(), held);
    rig.event(kEIDPerformAutoTrans, rig.partition());
    rig.field();
    EXPECT_GT(rig.ramp().hcRamp(), held);
    rig.event(kEIDPerformCut, rig.partition());
    rig.field();
    // The count is cumulative: one flip-flop from the completed auto transition and one from the
    // cut that ended the resumed one.
    EXPECT_EQ(rig.me.flipFlops[0], 2);
    EXPECT_FLOAT_EQ(rig.ramp().hcRamp(), 0.0f);
}

// The state is sampled after the press and then three fields after each cut, giving 1 once preset
// black is armed, 3 between the two transitions and 0 when both are done.
TEST(METransitions, PresetBlackRunsAsTwoTransitions) {
    Rig rig;
    CPstblkSM& pstblk = rig.ramp().getPstblkSM();
    rig.event(kEIDPstblk, rig.partition());
    std::vector<short> states{pstblk.getState()};
    for (int transition = 0; transition < 2; ++transition) {
        rig.event(kEIDPerformCut, rig.partition());
        for (int i = 0; i < 3; ++i)
            rig.field();
        states.push_back(pstblk.getState());
    }
    EXPECT_EQ(states, (std::vector<short>{1, 3, 0}));
    // The first transition (to black) does not swap the buses.
    EXPECT_EQ(rig.me.flipFlops[0], 1);
}

// The key action is the event's first extra byte; anything above toggle is
// refused and changes nothing.
TEST(METransitions, KeyActionBytesAboveToggleAreRefused) {
    Rig rig;
    CKeyRamp& key = *rig.me.keys[1];
    // 3 is the lowest refused value, and 255 is the largest an extra byte can carry.
    for (int action : {3, 4, 255}) {
        EXPECT_FALSE(rig.event(kEIDPerformCut, key.getDevice().getID(), action)) << action;
        EXPECT_FALSE(rig.event(kEIDPerformAutoTrans, key.getDevice().getID(), action)) << action;
        // The ramp's own entry points refuse the same values, so the range rule holds for callers
        // that do not come through an event.
        EXPECT_FALSE(key.keycut(action, false, 0));
        EXPECT_FALSE(key.keymix(action));
    }
    // Two fields pass before the key is read, so that an action which was wrongly queued would
    // have had time to show.
    rig.field();
    rig.field();
    EXPECT_FALSE(key.isKeyOn(true));
    EXPECT_FALSE(key.getKeyMixSM().isInProcess());
    // Toggle by default, on, off.
    EXPECT_TRUE(rig.event(kEIDPerformCut, key.getDevice().getID()));
    rig.field();
    EXPECT_TRUE(key.isKeyOn(true));
    // The key is already on at this point, so a request for on changes nothing and is answered
    // false, while the request for off that follows is accepted.
    EXPECT_FALSE(rig.event(kEIDPerformCut, key.getDevice().getID(), kKeyerActionOn));
    EXPECT_TRUE(rig.event(kEIDPerformCut, key.getDevice().getID(), kKeyerActionOff));
}

TEST(METransitions, AKeyMixStepsItsRampWithTheTallyFollowing) {
    Rig rig;
    CKeyRamp& key = *rig.me.keys[0];
    // The rate is in seconds, so 10/60 is ten fields of a tenth each: step 3 must read 0.3. The
    // air state is already 2 at the first step, before the key is fully in.
    key.getKeyMixRate() = 10.0f / 60.0f;
    ASSERT_TRUE(rig.event(kEIDPerformAutoTrans, key.getDevice().getID()));
    for (int step = 1; step <= 10; ++step) {
        rig.field();
        ASSERT_NEAR(key.hcRamp(), step / 10.0f, 1e-6) << step;
        ASSERT_EQ(key.getKeyAirState(), 2) << step;
    }
    EXPECT_TRUE(key.isKeyOn(true));
    // One field beyond the last step checks that the ramp holds at 1 and does not wrap back to 0
    // as the main ramp does, and that the mix machine has finished.
    rig.field();
    EXPECT_FLOAT_EQ(key.hcRamp(), 1.0f);
    EXPECT_FALSE(key.getKeyMixSM().isInProcess());
}

// A key in the next transition is ignored by a key mix unless the main
// ramp is on a limit.
TEST(METransitions, AKeyInTheNextTransitionMixesOnlyAtALimit) {
    Rig rig;
    rig.ramp().keyNextAdd(2);
    CKeyRamp& key = *rig.me.keys[2];
    rig.event(kEIDPerformAutoTrans, rig.partition());
    // A single field moves the main ramp off its limit, which is what makes the key mix on the
    // next line refusable.
    rig.field();
    EXPECT_FALSE(rig.event(kEIDPerformAutoTrans, key.getDevice().getID()));
    rig.event(kEIDAllstop, rig.partition());
    rig.field();
    EXPECT_TRUE(rig.ramp().isRampOnLimit());
    // The key is put into the next transition again, so the acceptance below comes from the ramp
    // being on a limit and not from the key having left the transition.
    rig.ramp().keyNextAdd(2);
    EXPECT_TRUE(rig.event(kEIDPerformAutoTrans, key.getDevice().getID()));
}

TEST(METransitions, TheExternalDPMSetsUpItsOutputs) {
    const std::vector<eLogicalMEId> mes(std::begin(kTransitionFieldMEs),
                                        std::end(kTransitionFieldMEs));
    EXPECT_NE(std::find(mes.begin(), mes.end(), kLogicalMEeDPM), mes.end());
    Rig rig(kLogicalMEeDPM);
    rig.field();
    const CPGMOutput& out = rig.transitions.getPGMOutput(0);
    // No key was switched on and no event was sent, yet each of the six layers carries the key of
    // its own number and is active: this layout does not depend on the key states.
    for (int layer = 0; layer < 6; ++layer) {
        EXPECT_EQ(out.hcKey(0, layer), layer);
        EXPECT_TRUE(out.hcKeyIsActive(0, layer)) << layer;
    }
    EXPECT_EQ(rig.me.keys[0]->getKeyAirState(), 2);
}

// Each list is a bit mask with bit 0 for key 0. 63 enables all six keys and 15 enables keys 0 to
// 3, so the external DPM's second partition has four keys on outputs 0 and 1 and none on outputs 2
// and 3.
TEST(METransitions, ProgramOutputKeyEnables) {
    Rig full;
    Rig edpm(kLogicalMEeDPM);
    for (int out = 0; out < 4; ++out) {
        EXPECT_EQ(full.transitions.getPartition(0).getKeyEnables(out)->getKeyListValue(), 63);
        EXPECT_EQ(full.transitions.getPartition(1).getKeyEnables(out)->getKeyListValue(), 63);
        EXPECT_EQ(edpm.transitions.getPartition(0).getKeyEnables(out)->getKeyListValue(), 63);
    }
    std::vector<unsigned short> second;
    for (int out = 0; out < 4; ++out)
        second.push_back(edpm.transitions.getPartition(1).getKeyEnables(out)->getKeyListValue());
    EXPECT_EQ(second, (std::vector<unsigned short>{15, 15, 0, 0}));
    CMEPgmOutKeyEnableList& list = *full.transitions.getPartition(0).getKeyEnables(0);
    // 5 is binary 101, so keys 0 and 2 are enabled and the other four are not.
    list.getKeyList() = static_cast<unsigned short>(5);
    std::vector<bool> enabled;
    for (int key = 0; key < 6; ++key)
        enabled.push_back(list.isEnabled(key));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, false, false, false}));
}

// The next-stack rules of output 0: one row per rule and the rows that
// stay active.
TEST(NormalMode, NextStackRules) {
    // on, act, off, inact, diss, next, pb1, pb2, lim, interp, offSOT
    struct Row {
        // A primed row repeats the row of its letter with one flag set that turns the answer to
        // active: a' sets diss, f' sets lim and j' sets on. When a rule changes, keep such pairs
        // one flag apart so that they still show which flag decides.
        const char* rule;
        CNextKeyState s;
        bool inactive;
    } rows[] = {
        {"a", {false, true, false, false, false, true, false, false, false, true, false}, true},
        {"a'", {false, true, false, false, true, true, false, false, false, true, false}, false},
        {"b", {true, true, false, false, true, true, false, false, false, true, false}, true},
        {"c", {true, true, false, false, false, false, false, false, false, false, false}, true},
        {"d", {true, true, false, false, false, true, false, false, true, true, false}, true},
        {"e", {false, false, false, true, false, false, false, false, false, false, false}, true},
        {"f", {false, false, true, false, false, false, true, false, false, false, false}, true},
        {"f'", {false, false, true, false, false, false, true, false, true, false, false}, false},
        {"g", {false, true, false, false, false, true, true, false, false, false, false}, true},
        {"h", {true, true, false, false, false, true, true, false, true, false, false}, true},
        {"i", {false, false, false, true, false, false, true, false, true, false, false}, true},
        {"j", {false, true, false, false, false, true, false, true, false, false, false}, true},
        {"j'", {true, true, false, false, false, true, false, true, false, false, false}, false},
        {"off", {false, false, true, false, false, false, false, false, true, false, false}, false},
        {"act", {false, true, false, false, false, true, false, false, false, false, false}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(isNextKeyInactive(r.s), r.inactive) << r.rule;
}

// The stacks an M/E builds: a key on and not in the transition stays on
// both sides; a key off and in the transition appears on the next side;
// during the second preset-black transition the current background is none.
TEST(NormalMode, OutputStacksFollowTheKeysAndPresetBlack) {
    // Key 0 is on and outside the transition, while key 1 is off and inside it. Stack 0 is the
    // current side and stack 1 the next side.
    Rig rig;
    rig.me.keys[0]->setKeyOn(true);
    rig.ramp().keyNextAdd(1);
    rig.field();
    // A reference, not a copy, so the checks after the preset-black cut read the stacks as the
    // later fields left them.
    const CPGMOutput& out = rig.transitions.getPGMOutput(0);
    EXPECT_TRUE(out.hcKeyIsActive(0, 0));
    EXPECT_TRUE(out.hcKeyIsActive(1, 0));
    EXPECT_TRUE(out.hcKeyIsActive(1, 1));
    EXPECT_EQ(out.hcBackground(0), 0);
    EXPECT_EQ(out.hcBackground(1), 1);
    // Outputs 1 to 3 carry no key on either stack, but they still follow the background change.
    for (int o = 1; o < 4; ++o) {
        const CPGMOutput& other = rig.transitions.getPGMOutput(o);
        for (int layer = 0; layer < 6; ++layer)
            EXPECT_FALSE(other.hcKeyIsActive(0, layer) || other.hcKeyIsActive(1, layer));
        EXPECT_EQ(other.hcBackground(1), 1);
    }
    // The press arms preset black and the cut completes its first transition, which leaves the
    // ramp in the second one for the checks below.
    rig.event(kEIDPstblk, rig.partition());
    rig.event(kEIDPerformCut, rig.partition());
    for (int i = 0; i < 3; ++i)
        rig.field();
    ASSERT_TRUE(rig.ramp().is2ndTrans());
    EXPECT_EQ(out.hcBackground(0), kNoBackgroundLayer);
    EXPECT_FALSE(out.hcKeyIsActive(0, 0));
}

// Clearing every key of a stack in one walk leaves each layer as clearing
// the keys one by one does, whatever keys the stack holds.
TEST(PGMOutputKeys, EveryKeyInactiveIsEachKeyClearedInTurn) {
    // The stacks cover keys in order, keys shuffled, a key on two or three layers, and the numbers
    // 9 and -1, which the key-by-key loop does not ask for. A layer holding such a number has to
    // come out of the walk just as that loop leaves it.
    const std::vector<std::vector<int>> stacks = {
        {0, 1, 2, 3, 4, 5}, {5, 3, 1, 0, 2, 4}, {2, 2, 0, 1, 3, 4}, {0, 1, 2, 3, 4, 9}, {-1, 5, 5, 5, 0, 1}};
    for (const auto& keys : stacks) {
        CPGMOutput walked;
        CPGMOutput byKey;
        for (int layer = 0; layer < 6; ++layer)
            for (CPGMOutput* out : {&walked, &byKey}) {
                // Each layer starts active in both outputs, so a layer that one of the two ways
                // fails to clear shows up as a difference.
                out->setKey(1, layer, keys[layer]);
                out->setKeyActive(1, layer, true);
            }
        walked.setEveryKeyInactive(1);
        for (int k = 0; k < kNumKeyersPerME; ++k)
            byKey.setKeyActiveByKey(1, k, false);
        for (int layer = 0; layer < 6; ++layer) {
            EXPECT_EQ(walked.hcKeyIsActive(1, layer), byKey.hcKeyIsActive(1, layer))
                << "stack " << testing::PrintToString(keys) << ", layer " << layer;
        }
    }
}

namespace {
// Records what would be shown on a panel, so a test can check the control point, the text and the
// display time of a refusal.
struct FakeStatus : CTransitionStatusIF {
    void showStatus(short cpid, SuiteIDType, const std::string& text, long long seconds) override {
        shown.push_back({cpid, text, seconds});
    }
    struct Shown {
        short cpid;
        std::string text;
        long long seconds;
    };
    std::vector<Shown> shown;
};
// The device is 0 because these sets are handed straight to the key map and are not looked up by
// device. The control point matters: it is where a refusal message is shown.
CPISetData userSet(PIDType pid, short cpid) {
    CPISetData set(pid, 0, kCpl2Absolute, false);
    set.setControlPointID(cpid);
    return set;
}
}  // namespace

TEST(UserTransitionKeyMap, PointsKeepTheirOrderAndNAMIsRefused) {
    FakeStatus status;
    setTransitionStatusSink(&status);
    Rig rig;
    CUserTransitionKeyMap& map = *rig.ramp().getUserTransition(2);
    CPISetData set = userSet(kPIDTransitionPoint1, 4);
    // Setting point 1 to 0.8 carries point 2 up with it, and setting point 2 to 0.2 afterwards
    // carries point 1 down. The point being set wins and the other gives way, so point 1 does not
    // end above point 2.
    set.setVal(0.8f);
    map.setAbs(set);
    EXPECT_FLOAT_EQ(map.getTransitionPoint1(), 0.8f);
    EXPECT_FLOAT_EQ(map.getTransitionPoint2(), 0.8f);
    set = userSet(kPIDTransitionPoint2, 4);
    set.setVal(0.2f);
    map.setAbs(set);
    EXPECT_FLOAT_EQ(map.getTransitionPoint1(), 0.2f);
    // A relative move of FAM point 2 below point 1 pulls point 1 down.
    CPISetData rel(kPIDFAMTransitionPoint2, 0, kCpl2Relative, false);
    rel.setVal(-0.3f);
    map.setRel(rel);
    EXPECT_NEAR(map.getFAMTransitionPoint1(), 0.3f, 1e-6);
    EXPECT_NEAR(map.getFAMTransitionPoint2(), 0.3f, 1e-6);
    // Reading the dirty flag also clears it, hence true and then false with no change in between.
    EXPECT_TRUE(map.testNVDirty());
    EXPECT_FALSE(map.testNVDirty());

    CPISetData type = userSet(kPIDUserTransitionType, 9);
    // 102 is refused, so the type stays 100 and the message goes to control point 9, the one that
    // sent the set. 101 is accepted below from the same set object.
    type.setVal(static_cast<short>(102));
    EXPECT_NE(map.setAbs(type), kCPLSetSuccess);
    EXPECT_EQ(map.getTransitionType(), 100);
    ASSERT_EQ(status.shown.size(), 1u);
    EXPECT_EQ(status.shown[0].cpid, 9);
    EXPECT_EQ(status.shown[0].text, "NAM not supported in this release");
    EXPECT_EQ(status.shown[0].seconds, 10);
    type.setVal(static_cast<short>(101));
    EXPECT_EQ(map.setAbs(type), kCPLSetSuccess);
    EXPECT_EQ(map.getTransitionType(), 101);

    // Transition type 7 selects user transition 3: the ramp reads its type
    // and follows its points.
    CPISetData select(kPIDTransitionType, 0, kCpl2Absolute, false);
    // The transition type counts user transitions from one and the getter from zero, so user
    // transition 3 is the map fetched with index 2 above. The ramp then reports that map's 101 and
    // 0.2 in place of the 7.
    select.setVal(static_cast<short>(7));
    rig.ramp().setAbs(select);
    EXPECT_EQ(rig.ramp().hcTransitionType(), 101);
    EXPECT_FLOAT_EQ(rig.ramp().hcGetFadeThruMatteTransitionPoint1(), 0.2f);
    // Type 4 selects no user transition, so the ramp reports it unchanged.
    select.setVal(static_cast<short>(4));
    rig.ramp().setAbs(select);
    EXPECT_EQ(rig.ramp().hcTransitionType(), 4);
    EXPECT_FLOAT_EQ(rig.ramp().hcGetNAMTransitionPlateau(), 0.5f);
    // The sink keeps a pointer to a local, so it is cleared before status goes out of scope.
    setTransitionStatusSink(nullptr);
}

TEST(MainRamp, TransitionElementsFromAPanelKeepNineBits) {
    ObjMap map;
    FakeFrame frame;
    FakeME me;
    const CDeviceID did = CMETransitions::partitionDevice(kLogicalME1, 0);
    CFrFeaturePartition partition(did, SuiteIDType{}, &map, &me, nullptr);
    CPISetData set(kPIDTransitionElements, did.getID(), kCpl2Absolute, false);
    // All sixteen bits are sent and 511 comes back, which is the low nine bits. The set also
    // resets the M/E's key-next state once.
    set.setVal(static_cast<unsigned short>(0xFFFF));
    EXPECT_EQ(map.setParamValue(set), 0);
    EXPECT_EQ(partition.getMainRamp()->getTransitionElements().getNextElements(), 511);
    EXPECT_EQ(me.keyNextResets, 1);
    // keyNextAdd and keyNextDrop never touch the background bit.
    partition.getMainRamp()->selectBackground(false);
    partition.getMainRamp()->keyNextAdd(0);
    EXPECT_FALSE(partition.getMainRamp()->isBackgroundSelected());
}

// The main ramp's path group answers panels through the partition; its path
// type and hold join both transition wipes' combined ones, which differ (4)
// while it differs from the wipes' own groups, and it is recalled and
// saved with the ramp's register.
TEST(MainRamp, TheRampsPathGroupJoinsTheTransitionWipesCombinedPath) {
    ObjMap map;
    FakeFrame frame;
    FakeME me;
    const CDeviceID did = CMETransitions::partitionDevice(kLogicalME1, 0);
    CFrFeaturePartition partition(did, SuiteIDType{}, &map, &me, nullptr);
    CKfPathGroup& group = partition.getMainRamp()->getAutoSM().getSharedData().getPathGroup();
    EXPECT_EQ(group.getDevice().getID(), CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0),
                                                   static_cast<ePathGroupMEPartition>(0))
                                             .getID());
    auto setPath = [&](PIDType pid, unsigned short v) {
        CPISetData set(pid, group.getDevice().getID(), kCpl2Absolute, false);
        set.setVal(v);
        EXPECT_EQ(map.setParamValue(set), 0);
    };
    for (int w = 0; w < 2; ++w)
        EXPECT_EQ(partition.hcGetTransWipe(w)->getPathGroup().getPathType(), kKfPathCurve) << w;
    setPath(kPIDPathType, kKfPathLinear);
    EXPECT_EQ(group.getPathType(), kKfPathLinear);
    // The ramp's group is now linear while the wipes' own groups are still curve, so both combined
    // types read as mixed. Setting curve again below makes them agree and the combined type
    // returns to curve.
    for (int w = 0; w < 2; ++w)
        EXPECT_EQ(static_cast<int>(partition.hcGetTransWipe(w)->getPathGroup().getPathType()),
                  kMixedPathType)
            << w;
    setPath(kPIDPathType, kKfPathCurve);
    EXPECT_EQ(partition.hcGetTransWipe(0)->getPathGroup().getPathType(), kKfPathCurve);
    // The hold combines only when every group holds.
    CPISetData hold(kPIDPathHoldOn, group.getDevice().getID(), kCpl2Absolute, false);
    // Only the ramp's group is told to hold, so the wipes' combined hold stays off.
    hold.setVal(true);
    EXPECT_EQ(map.setParamValue(hold), 0);
    EXPECT_TRUE(group.isHoldOn());
    EXPECT_FALSE(partition.hcGetTransWipe(0)->getPathGroup().isHoldOn());
}

// A panel's enabled lever drives partition 0's ramp once it has moved.
TEST(METransitions, AnEnabledPanelLeverDrivesTheRamp) {
    transition_rig::FakeFrame frame;
    transition_rig::FakeME me;
    CCPIDParamRegistry mgr;
    CMETransitions transitions(CDeviceID(0x02000000ul), kLogicalME1, SuiteIDType{}, nullptr, me,
                               &mgr, nullptr);
    // Lever values are kept per control point. Number 3 is activated here, after the transitions
    // were built with the registry, and the same number is used for the enable, the set and the
    // final read.
    mgr.activateCPIDParams(3);
    CMainRamp& ramp = transitions.getMainRamp(0);
    CTransLeverArm& lever = ramp.getAutoSM().getSharedData().getLeverArm();
    auto field = [&] {
        transitions.clearPendingMainCut(1);
        transitions.doTransitions();
        transitions.doOutputStacks();
    };
    // The ramp runs a few fields with no lever enabled, so the later value of 0.3 can be put down
    // to the lever's move.
    for (int i = 0; i < 3; ++i)
        field();
    lever.getEnable()[3] = true;
    CPISetData set(kPIDLeverArm, transitions.getPartition(0).getDevice().getID(), kCpl2Absolute,
                   false);
    set.setControlPointID(3);
    set.setVal(0.3f);
    lever.getLeverArm().setAbs(set);
    for (int i = 0; i < 4; ++i)
        field();
    EXPECT_NEAR(lever.getLeverArm()[3]->getVal(), 0.3f, 1e-5f);
    EXPECT_NEAR(ramp.hcRamp(), 0.3f, 1e-5f);
}

namespace {

// A value as its bits, with the set count that every store moves.
struct Held {
    // Compared as bits because 0.0 and -0.0 are equal as floats but differ as stored values, and
    // the table below changes a rate from one to the other.
    uint32_t bits = 0;
    float seconds = 0.0f;
    uint32_t sets = 0;
    unsigned short panelCount = 0;
};

// Works for values of up to four bytes, the size of bits. A shorter value such as a bool fills
// part of it and the rest stays zero, so two snapshots of the same value still compare equal.
template <class P>
Held held(const P& p) {
    Held h;
    const auto v = p.getVal();
    std::memcpy(&h.bits, &v, sizeof v);
    h.sets = p.getSetCount();
    h.panelCount = p.getCPLChangeCount();
    return h;
}

// Adds the duration, which can change while the value stays the same. Snapshots made with plain
// held() keep seconds at 0 and so compare equal on it.
Held heldRate(const CTransRateParam& p) {
    Held h = held(p);
    h.seconds = p.getDurationInSeconds();
    return h;
}

uint32_t bitsOf(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

// The values the field restores each field (a key's effective rate and cut
// and air states, the auto machine's effective rate) are stored only when
// they move: an idle field moves no set count, and after every change each
// value is the one a store each field gives, its duration included.
TEST(TransitionFieldStores, AnIdleFieldStoresNothingAndEveryChangeIsStored) {
    Rig rig;
    CKeyRamp& key = *rig.me.keys[1];
    CTransRateParam& mainEffective = rig.ramp().getAutoSM().getSharedData().getEffectiveRate();
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    // The rows run in order on one rig and build on each other. The mix to -0, for example,
    // follows the row that sets 0, and the key mix near the end starts from the key that an
    // earlier row switched off.
    const Row rows[] = {
        {"nothing", [] {}},
        {"key mix rate", [&] { key.getKeyMixRate() = 0.5f; }},
        {"key mix rate's length alone", [&] { key.getKeyMixRate().setDurationInFields(45); }},
        {"key mix rate to 0", [&] { key.getKeyMixRate() = 0.0f; }},
        {"key mix rate to -0", [&] { key.getKeyMixRate() = -0.0f; }},
        {"key on", [&] { key.setKeyOn(true); }},
        {"key off", [&] { key.setKeyOn(false); }},
        {"main rate", [&] { rig.ramp().getAutoTransRate() = 2.0f; }},
        {"main rate's length alone", [&] { rig.ramp().getAutoTransRate().setDurationInFields(7); }},
        {"a key mix", [&] {
             // Three fields of mix fit within the four that each row runs, so the mix ends inside
             // its own row and the next row starts idle.
             key.getKeyMixRate() = 3.0f / 60.0f;
             ASSERT_TRUE(rig.event(kEIDPerformAutoTrans, key.getDevice().getID()));
         }},
        {"nothing after it", [] {}},
    };
    // Stores that belong to the start-up settle here, so the first row really is an idle rig.
    rig.field();
    rig.field();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        for (int f = 0; f < 4; ++f) {
            // Indexes 0 to 3 are the key's effective rate, its cut state, its air state and the
            // main ramp's effective rate. The checks after the loop rely on this order.
            const Held before[] = {heldRate(key.getEffectiveRate()), held(key.getKeyCutStateParam()),
                                   held(key.getKeyAirStateParam()), heldRate(mainEffective)};
            rig.field();
            const Held after[] = {heldRate(key.getEffectiveRate()), held(key.getKeyCutStateParam()),
                                  held(key.getKeyAirStateParam()), heldRate(mainEffective)};
            for (size_t i = 0; i < std::size(before); ++i) {
                SCOPED_TRACE(testing::Message() << "field " << f << ", value " << i);
                // The test works both ways: a value that moved must have been stored, and a value
                // that did not move must not have been stored, even with the same contents.
                const bool moved = before[i].bits != after[i].bits ||
                                   before[i].seconds != after[i].seconds;
                EXPECT_EQ(after[i].sets != before[i].sets, moved);
                // A panel sees a change only when the value moved.
                if (!moved) {
                    EXPECT_EQ(after[i].panelCount, before[i].panelCount);
                }
            }
            EXPECT_EQ(after[0].bits, bitsOf(key.getKeyMixRate().getVal()));
            EXPECT_EQ(after[0].seconds, key.getKeyMixRate().getDurationInSeconds());
            EXPECT_EQ(after[3].bits, bitsOf(rig.ramp().getAutoTransRate().getVal()));
            EXPECT_EQ(after[3].seconds, rig.ramp().getAutoTransRate().getDurationInSeconds());
            EXPECT_EQ(static_cast<bool>(key.getKeyCutStateParam().getVal()), key.isKeyOn(true));
            // The air state covers a key that is on as well as one whose mix has begun, since
            // either puts it in the picture.
            EXPECT_EQ(key.getKeyAirState() != 0, key.isKeyOn(true) || key.hcRamp() > 0.0f);
        }
    }
    EXPECT_TRUE(key.isKeyOn(true));
}

// The tally asks a mode for all its answers at once; whatever the mode and
// the state of its ramps, each answer is what that output's own question
// gives.
TEST(ModeTallyAnswers, EveryAnswerIsWhatItsOutputsQuestionGives) {
    struct Row {
        const char* name;
        std::function<void(Rig&)> change;
    };
    // Each row changes the rig as the previous row left it, so the auto transition, its later
    // fields and its end are one continuous run. Inserting or moving a row changes what the later
    // ones test.
    const Row rows[] = {
        {"at rest", [](Rig&) {}},
        {"key 1 on", [](Rig& r) { r.me.keys[0]->setKeyOn(true); }},
        {"key 2 in the next transition", [](Rig& r) { r.ramp().keyNextAdd(1); }},
        {"key 3 off on output 2 and key 1 off on output 0", [](Rig& r) {
             // 63 & ~4 is 59, which clears bit 2, the key named 3 here. 63 & ~1 is 62 and clears
             // the bit of key 1. Using different keys on the two outputs is what makes their
             // answers differ.
             r.transitions.getPartition(0).getKeyEnables(2)->getKeyList() =
                 static_cast<unsigned short>(63 & ~4);
             r.transitions.getPartition(0).getKeyEnables(0)->getKeyList() =
                 static_cast<unsigned short>(63 & ~1);
         }},
        {"partition 1's ramp takes key 4", [](Rig& r) {
             r.transitions.getMainRamp(1).keyNextAdd(3);
             r.me.keys[4]->setKeyOn(true);
         }},
        {"an auto transition under way", [](Rig& r) {
             // Half a second is 30 fields. This row runs one and the next row another, so 28 are
             // left and the 40 fields of the row after that carry the transition past its end.
             r.ramp().getAutoTransRate() = 0.5f;
             ASSERT_TRUE(r.event(kEIDPerformAutoTrans, r.partition()));
             r.field();
         }},
        {"further into it", [](Rig& r) { r.field(); }},
        {"its end", [](Rig& r) {
             for (int f = 0; f < 40; ++f)
                 r.field();
         }},
        {"preset black", [](Rig& r) {
             r.event(kEIDPstblk, r.partition());
             r.event(kEIDPerformCut, r.partition());
             for (int f = 0; f < 3; ++f)
                 r.field();
         }},
        {"out of black", [](Rig& r) {
             r.event(kEIDPerformCut, r.partition());
             for (int f = 0; f < 3; ++f)
                 r.field();
         }},
        {"a key mix under way", [](Rig& r) {
             // The external DPM's fixed layouts may refuse it.
             r.me.keys[5]->getKeyMixRate() = 0.5f;
             r.event(kEIDPerformAutoTrans, r.me.keys[5]->getDevice().getID());
             r.field();
         }},
        {"the background out of the next transition", [](Rig& r) {
             r.ramp().selectBackground(false);
             r.field();
         }},
    };
    // Normal, clean feed, mix-minus, split and split's second form; the
    // external DPM's fixed layouts in split.
    struct Form {
        int mode;
        eLogicalMEId me;
    };
    const Form forms[] = {{0, kLogicalME1},    {1, kLogicalME1},    {2, kLogicalME1},
                          {3, kLogicalME1},    {4, kLogicalME1},    {3, kLogicalMEeDPM},
                          {1, kLogicalMEeDPM}};
    for (const Form& form : forms) {
        Rig rig(form.me);
        rig.me.mode = form.mode;
        // The incarnation is 1 for the external DPM in split and 0 for every other form, including
        // the external DPM in clean feed.
        rig.me.modeIncarnation = form.me == kLogicalMEeDPM && form.mode >= 3 ? 1 : 0;
        rig.field();
        // Both counts add up over all rows of one form, so it is enough that some row puts an
        // answer on air and some row makes outputs 0 and 2 differ.
        int onAir = 0;
        int differByOutput = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "mode " << form.mode << ", M/E " << form.me
                                            << ": " << row.name);
            row.change(rig);
            const CMEMode& mode = rig.transitions.getMode();
            CModeTallyAnswers got;
            // Filled with a byte that is neither 0 nor 1, so an entry that readTallyAnswers leaves
            // unwritten is not mistaken for a plain false.
            std::memset(&got, 0xA5, sizeof got);
            mode.readTallyAnswers(got);
            for (int o = 0; o < 4; ++o) {
                for (int k = 0; k < kNumKeyersPerME; ++k) {
                    // The single questions return a tally value and the table a yes or no, so any
                    // value other than kTransTallyOn counts as no.
                    EXPECT_EQ(got.keyOnAir[k][o], mode.isKeyOnAir(k, o) == kTransTallyOn)
                        << "key " << k << " output " << o;
                    EXPECT_EQ(got.keyNext[k][o], mode.isLookaheadKeyOnAir(k, o) == kTransTallyOn)
                        << "key " << k << " output " << o;
                }
                for (int b = 0; b < kNumBkgdsPerME; ++b) {
                    EXPECT_EQ(got.busOnAir[b][o], mode.isBusOnAir(b, o) == kTransTallyOn)
                        << "bus " << b << " output " << o;
                    EXPECT_EQ(got.busNext[b][o], mode.isLookaheadBusOnAir(b, o) == kTransTallyOn)
                        << "bus " << b << " output " << o;
                }
            }
            for (int k = 0; k < kNumKeyersPerME; ++k) {
                onAir += got.keyOnAir[k][0] + got.keyNext[k][0];
                differByOutput += got.keyOnAir[k][0] != got.keyOnAir[k][2];
                // The normal mode's outputs 1 to 3 carry no key.
                if (dynamic_cast<const CMENormalMode*>(&mode) != nullptr) {
                    for (int o = 1; o < 4; ++o) {
                        EXPECT_FALSE(got.keyOnAir[k][o] || got.keyNext[k][o])
                            << "key " << k << " output " << o;
                    }
                }
            }
            for (int b = 0; b < kNumBkgdsPerME; ++b)
                onAir += got.busOnAir[b][0];
        }
        // The table reaches answers that are on, and outputs that differ
        // where the mode gives each its own.
        if (form.mode != 2) {
            EXPECT_GT(onAir, 0) << "mode " << form.mode;
        }
        if (form.mode != 2) {
            EXPECT_GT(differByOutput, 0) << "mode " << form.mode;
        }
    }
}

}  // namespace me_transitions_test
