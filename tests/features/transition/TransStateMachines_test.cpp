/*
 * Drives the transition state machines by hand, field by field, and checks the state, ramp or
 * percent and in-process answer they leave. The rigs pair a machine with a FakeFrame whose
 * dominant0 and dominantN flags decide whether a press or a field acts at once or waits in a delay
 * state. Table tests bring a fresh machine into a starting state, send one event and compare the
 * outcome; the other tests follow a whole run to its end. Reaching the end and returning to rest
 * are separate steps: a machine stays in its end state until done() is called. The ramp's
 * interpolation is tested through two keyframes learned on a sublevel.
 */
#include "features/transition/TransStateMachines.h"

#include <gtest/gtest.h>

#include <string>

#include "emem/EMemSublevel.h"
#include "features/transition/TransitionTestRig.h"
#include "ids/PIDType.h"
#include "runtime/PelagorReportFacility.h"

namespace trans_state_machines_test {

using transition_rig::FakeFrame;

namespace {
const CDeviceID kPartition(kLogicalME1, static_cast<eMEPartitionType>(0),
                           static_cast<eEMemLevel>(0));

// The frame is declared first, so it exists before the machine is built and outlives it.
struct MainRig {
    FakeFrame frame;
    // A rate of 1.0 lasts 60 fields, so one field moves the ramp by 1/60; the expected ramps below
    // rest on this.
    CTransRateParam rate{kPIDAutoTransitionRate, 1.0f, 0.0f, 999.0f};
    CMainAutoSM sm{kPartition, SuiteIDType{}, nullptr, nullptr, kLogicalME1};

    float ramp() const { return sm.hcRamp(); }
    bool inProcess() { return sm.getSharedData().isTransInProcess(); }
    // Maps a table's event name to a call on the machine. An unknown name does nothing, so a
    // misspelt event in a row that expects no change would pass unnoticed.
    void run(const std::string& event) {
        if (event == "auto")
            sm.autoTransPressed(rate);
        else if (event == "cut")
            sm.cutPressed(1);
        else if (event == "done")
            sm.done();
        else if (event == "cancel")
            sm.cancel();
        else if (event == "field")
            sm.doTransition();
    }
    // Drives a fresh machine into a state, every field dominant.
    void reach(eMainRampStates s) {
        // Uses the same public events as the tests, so a broken press shows up here as well. The
        // in-sync state has no case because a fresh machine is expected to be in it already.
        switch (s) {
            case kMainOutOfSyncState:
                sm.setRamp(0.4f);
                sm.doTransition();
                break;
            case kMainInPrcState:
                run("auto");
                break;
            case kMainDelayInPrcState:
                // dominant0 is lowered just for the press, which makes it wait, and raised again
                // so that the helper leaves a dominant frame behind.
                frame.dominant0 = false;
                run("auto");
                frame.dominant0 = true;
                break;
            case kMainPausedState:
                run("auto");
                run("auto");
                break;
            case kMainEOTState:
                run("auto");
                run("cut");
                break;
            case kMainDelayEOTState:
                // The auto press comes while the frame is dominant, so the machine is already in
                // InPrc when dominantN drops. It is then the cut that waits, not the auto
                // transition.
                run("auto");
                frame.dominantN = false;
                run("cut");
                frame.dominantN = true;
                break;
            default:
                break;
        }
        // A fatal assertion in a helper leaves just the helper: the calling test goes on and sends
        // its event from whatever state was reached.
        ASSERT_EQ(sm.getMainRampState(), s);
    }
};
}  // namespace

// (state, event, dominant field) to (next state, ramp, TransInProcess).
TEST(MainAutoSM, TransitionTable) {
    // The ramp column is the value right after the event. A cut from the in-sync state enters
    // InPrc with the ramp still at 0 and TransInProcess false; the move to 1 belongs to the next
    // field. Rows from the out-of-sync state keep the 0.4 that reach() set.
    struct Row {
        eMainRampStates from;
        const char* event;
        bool dominant;
        eMainRampStates to;
        float ramp;
        bool inProcess;
    } rows[] = {
        {kMainInSyncState, "auto", true, kMainInPrcState, 0.0f, true},
        {kMainInSyncState, "auto", false, kMainDelayInPrcState, 0.0f, true},
        {kMainInSyncState, "cut", true, kMainInPrcState, 0.0f, false},
        {kMainInSyncState, "cut", false, kMainDelayInPrcState, 0.0f, false},
        {kMainInSyncState, "cancel", true, kMainOutOfSyncState, 0.0f, false},
        {kMainInSyncState, "field", true, kMainInSyncState, 0.0f, false},
        {kMainOutOfSyncState, "cut", true, kMainInPrcState, 0.4f, true},
        {kMainOutOfSyncState, "field", true, kMainOutOfSyncState, 0.4f, false},
        {kMainInPrcState, "auto", true, kMainPausedState, 0.0f, true},
        {kMainInPrcState, "cut", true, kMainEOTState, 0.0f, true},
        {kMainInPrcState, "cut", false, kMainDelayEOTState, 0.0f, true},
        {kMainInPrcState, "field", true, kMainInPrcState, 1.0f / 60.0f, true},
        {kMainInPrcState, "done", true, kMainInSyncState, 0.0f, false},
        {kMainInPrcState, "cancel", true, kMainInSyncState, 0.0f, false},
        {kMainDelayInPrcState, "field", false, kMainDelayInPrcState, 0.0f, true},
        {kMainDelayInPrcState, "field", true, kMainInPrcState, 0.0f, true},
        {kMainDelayInPrcState, "cut", true, kMainEOTState, 0.0f, true},
        {kMainPausedState, "field", true, kMainPausedState, 0.0f, true},
        {kMainPausedState, "done", true, kMainInSyncState, 0.0f, false},
        {kMainPausedState, "auto", true, kMainInPrcState, 0.0f, true},
        {kMainEOTState, "field", true, kMainEOTState, 0.0f, true},
        {kMainEOTState, "done", true, kMainInSyncState, 0.0f, false},
        {kMainDelayEOTState, "field", false, kMainDelayEOTState, 0.0f, true},
        {kMainDelayEOTState, "field", true, kMainEOTState, 0.0f, true},
        {kMainDelayEOTState, "cancel", true, kMainInSyncState, 0.0f, false},
    };
    for (const Row& r : rows) {
        MainRig rig;
        rig.reach(r.from);
        // Set after reach(), which works with flags of its own, so the row's dominance applies to
        // the tested event alone.
        rig.frame.dominant0 = r.dominant;
        rig.frame.dominantN = r.dominant;
        rig.run(r.event);
        const std::string where = std::string(getMainRampStateStr(r.from)) + " " + r.event;
        EXPECT_EQ(rig.sm.getMainRampState(), r.to) << where;
        EXPECT_FLOAT_EQ(rig.ramp(), r.ramp) << where;
        EXPECT_EQ(rig.inProcess(), r.inProcess) << where;
    }
    // A number that names no state must give a printable text, since the result goes straight into
    // messages.
    EXPECT_STREQ(getMainRampStateStr(9), "??");
}

TEST(MainAutoSM, AnAutoTransitionStepsByOneFieldToItsEnd) {
    MainRig rig;
    rig.run("auto");
    // Fields 1 to 59 must stay short of the end, so an end that comes one field early fails here;
    // the 60th field is run separately below.
    for (int field = 1; field < 60; ++field) {
        rig.run("field");
        ASSERT_FLOAT_EQ(rig.ramp(), field / 60.0f) << field;
        ASSERT_TRUE(rig.inProcess());
        ASSERT_EQ(rig.sm.getMainRampState(), kMainInPrcState);
    }
    rig.run("field");
    EXPECT_FLOAT_EQ(rig.ramp(), 1.0f);
    // TransInProcess drops in the same field that brings the ramp to 1, without waiting for
    // done(). An end state entered by a cut during an auto transition still reports true, as the
    // table above shows.
    EXPECT_FALSE(rig.inProcess());
    EXPECT_EQ(rig.sm.getMainRampState(), kMainEOTState);
    EXPECT_TRUE(rig.sm.isAtEOT());
}

TEST(MainAutoSM, PauseHoldsAndResumeFinishesTheRest) {
    MainRig rig;
    rig.run("auto");
    for (int i = 0; i < 30; ++i)
        rig.run("field");
    // The second press pauses at 30/60 = 0.5. The two fields that follow must not move the ramp.
    rig.run("auto");
    rig.run("field");
    rig.run("field");
    EXPECT_FLOAT_EQ(rig.ramp(), 0.5f);
    EXPECT_EQ(rig.sm.getMainRampState(), kMainPausedState);
    rig.run("auto");
    int fields = 0;
    // The limit of 100 keeps a machine that never ends from hanging the test. The expected count
    // of 30 shows that resuming continues from 0.5; a restart would take 60 fields.
    while (rig.sm.getMainRampState() == kMainInPrcState && fields < 100) {
        rig.run("field");
        ++fields;
    }
    EXPECT_EQ(fields, 30);
    EXPECT_EQ(rig.sm.getMainRampState(), kMainEOTState);
}

TEST(MainAutoSM, RateZeroEndsOnTheFirstField) {
    MainRig rig;
    // With no duration to divide the ramp by, the first field must go straight to the end.
    rig.rate = 0.0f;
    rig.run("auto");
    rig.run("field");
    EXPECT_FLOAT_EQ(rig.ramp(), 1.0f);
    EXPECT_EQ(rig.sm.getMainRampState(), kMainEOTState);
}

// A cut on a non-dominant field waits in the delay state: the ramp stays
// until the dominant field, which only enters InPrc; the next field ends.
TEST(MainAutoSM, ACutOffTheDominantFieldWaitsInTheDelayState) {
    MainRig rig;
    rig.frame.dominantN = false;
    rig.frame.dominant0 = false;
    rig.run("cut");
    EXPECT_EQ(rig.sm.getMainRampState(), kMainDelayInPrcState);
    rig.run("field");
    EXPECT_EQ(rig.sm.getMainRampState(), kMainDelayInPrcState);
    // dominantN stays false, so this also shows that leaving the delay state depends on dominant0.
    rig.frame.dominant0 = true;
    rig.run("field");
    EXPECT_EQ(rig.sm.getMainRampState(), kMainInPrcState);
    EXPECT_FLOAT_EQ(rig.ramp(), 0.0f);
    rig.run("field");
    EXPECT_FLOAT_EQ(rig.ramp(), 1.0f);
    EXPECT_EQ(rig.sm.getMainRampState(), kMainEOTState);
    EXPECT_FALSE(rig.inProcess());
}

TEST(MainAutoSM, TheEffectiveRateStaysFixedWhileRunning) {
    MainRig rig;
    CTransRateParam other(kPIDAutoTransitionRate, 3.0f, 0.0f, 999.0f);
    rig.sm.setEffectiveRate(other);
    EXPECT_FLOAT_EQ(rig.sm.getSharedData().getEffectiveRate().getVal(), 3.0f);
    rig.run("auto");
    // The source parameter itself changes to 5 before it is offered again, so a machine that held
    // a reference to it would fail too. The press used rig.rate, at 1.0, and that does not replace
    // the effective rate either.
    other = 5.0f;
    rig.sm.setEffectiveRate(other);
    EXPECT_FLOAT_EQ(rig.sm.getSharedData().getEffectiveRate().getVal(), 3.0f);
}

namespace {
// The ramp and its path group on a sublevel of their own, register 5 with
// keyframe 0 at 0.3 and keyframe 1 at the start of the transition, both
// on the linear path (keyframe 0 leaves with slope -0.3), held or not.
struct RampEffect {
    // The list is still empty when the sublevel is built on it. Both parameters must be in it
    // before registerParams(), and the pages must exist before anything is learned into them.
    explicit RampEffect(bool hold = false) : sublevel(params) {
        params.add(rig.sm.getSharedData().getPathGroup());
        params.add(rig.sm.getSharedData().getRampParam());
        sublevel.registerParams();
        rig.sm.getSharedData().getPathGroup().setPathType(kKfPathLinear);
        rig.sm.getSharedData().getPathGroup().setPathOnHold(hold);
        for (uint8_t k : {0, 1})
            EXPECT_EQ(sublevel.addPage(CKfCellID(5, k)), 0);
        // Learning goes through the live ramp, so the order decides what is left in it: 0.0 from
        // keyframe 1. The slope between the two is 0.0 - 0.3 = -0.3.
        learn(0, 0.3f);
        learn(1, 0.0f);
    }
    // Puts the value into the live ramp and then learns it into register 5, keyframe k. Each
    // keyframe names the other as its neighbour, keyframe 0 as the first and keyframe 1 as the
    // last, so that the slopes can be recalculated across the pair.
    void learn(int k, float ramp) {
        const CKfCellID cell(5, static_cast<uint8_t>(k));
        rig.sm.getSharedData().setRampValue(ramp);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false,
                         k == 0 ? CKfCellID(5, 1) : CKfCellID::mUnspecified);
        op.setPrevReg(k == 1 ? CKfCellID(5, 0) : CKfCellID::mUnspecified);
        op.setDerivRecalc(true);
        op.setKfPosition(k == 0 ? CKfLearnSubOp::kKfPositionFirst : CKfLearnSubOp::kKfPositionLast);
        sublevel.learnRegister(op);
    }
    // Runs the machine from keyframe 0 towards keyframe 1 at t, from 0 to 1, and returns the ramp.
    // The keyframes are set before the basis is computed for t.
    float forcedAt(float t) {
        CInterpParams p;
        p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
        p.calcHermiteBasis(t);
        rig.sm.interpolate(p, true);
        return rig.ramp();
    }
    // Order matters: the list is built before the sublevel that takes it, and on destruction the
    // sublevel and the list go before the rig that owns the parameters in them.
    MainRig rig;
    CEMemRegParamList params;
    CEMemSublevel sublevel;
};
}  // namespace

// A forced interpolation runs the ramp towards its end; whatever the
// factors give stays within 0 to 1.
TEST(MainAutoSM, ForcedInterpolationIsClamped) {
    // Factors for the current value, the target offset and the target. In the last row only the
    // target counts: 0.25 of the end value 1 gives 0.25, which is in range and passes unclamped.
    // The first two rows land on the limits 1 and 0.
    struct Case {
        float a, b, c, expected;
    } cases[] = {{1.0f, -0.5f, 1.0f, 1.0f}, {1.0f, 0.7f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.25f, 0.25f}};
    for (const Case& c : cases) {
        RampEffect e;
        e.rig.sm.getSharedData().setRampValue(0.0f);
        CInterpParams p;
        p.initEffDis(CKfCellID(5, 1), 1.0f, 0.0f);
        p.mCurrentKf = CKfCellID(5, 0);
        // Written after initEffDis(), so that interpolate() reads the row's factors and not those
        // set up by the call.
        p.mDisCurrentCoef = c.a;
        p.mDisTargetOffsetCoef = c.b;
        p.mDisTargetCoef = c.c;
        e.rig.sm.interpolate(p, true);
        EXPECT_FLOAT_EQ(e.rig.ramp(), c.expected) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(e.rig.sm.getMainRampState(), kMainInterpolateState);
    }
}

// Forced, the next keyframe counts as the end of the transition with a flat
// slope: the current keyframe's value and slope blend towards 1; held, the
// ramp keeps the current keyframe's value.
TEST(MainAutoSM, AForcedRampFollowsThePathToTheEndOrHolds) {
    RampEffect e;
    for (float t : {0.25f, 0.5f, 0.75f}) {
        // Hermite weights of the start value, the start slope and the end value. The end slope is
        // flat, so its term drops out. At t = 0.5 they are 0.5, 0.125 and 0.5, giving 0.15 -
        // 0.0375 + 0.5 = 0.6125.
        const float h00 = 2 * t * t * t - 3 * t * t + 1;
        const float h10 = t * t * t - 2 * t * t + t;
        const float h01 = -2 * t * t * t + 3 * t * t;
        EXPECT_NEAR(e.forcedAt(t), h00 * 0.3f + h10 * -0.3f + h01, 1e-6f) << t;
    }
    // Not forced, the ramp follows the path to the stored start.
    CInterpParams p;
    // Halfway along the straight line from 0.3 to 0.0 is 0.15; the same t gives 0.6125 when
    // forced.
    p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
    p.calcHermiteBasis(0.5f);
    e.rig.sm.interpolate(p, false);
    EXPECT_NEAR(e.rig.ramp(), 0.15f, 1e-6f);
    RampEffect held(true);
    EXPECT_FLOAT_EQ(held.forcedAt(0.5f), 0.3f);
}

// With monitoring on, a change of state is traced with the field count,
// the M/E, the event and both states.
TEST(MainAutoSM, MonitoringTracesAStateChange) {
    MainRig rig;
    rig.sm.setDebugMonitoring(true);
    // The reporting mode is static and outlives this test, so it is saved here and put back once
    // the output has been captured.
    const eReportingMode saved = CPelagorReportFacility::getReportingMode(kReportInformation);
    CPelagorReportFacility::setReportingMode(kReportInformation, kReportToAll, kReportScopeFacility,
                                             nullptr);
    testing::internal::CaptureStdout();
    rig.run("auto");
    rig.run("field");
    const std::string out = testing::internal::GetCapturedStdout();
    CPelagorReportFacility::setReportingMode(kReportInformation, saved, kReportScopeFacility,
                                             nullptr);
    EXPECT_NE(out.find("\nFldCnt: "), std::string::npos) << out;
    EXPECT_NE(out.find(" ME1  MainRamp autoTransPressed : InSyncState -> InPrcState Ramp :0.0"),
              std::string::npos)
        << out;
}

namespace {
// A rate of 10/60 makes a mix last ten fields. The percent lives in the rig and not in the
// machine, which changes it through the reference passed to each step.
struct KeyRig {
    FakeFrame frame;
    CTransRateParam rate{kPIDAutoTransitionRate, 10.0f / 60.0f, 0.0f, 999.0f};
    CKeyMixSM sm{kPartition, nullptr};
    CParamPercent percent{kPIDMainRamp, 0.0f, 0.0f, 1.0f, ""};
};
}  // namespace

TEST(KeyMixSM, AMixOfTenFieldsStepsATenthAFieldEitherWay) {
    for (bool towardOn : {true, false}) {
        KeyRig rig;
        rig.percent = towardOn ? 0.0f : 1.0f;
        rig.sm.keyMixPressed(rig.rate, towardOn, 0);
        EXPECT_TRUE(rig.sm.isTransInProcess());
        for (int step = 1; step <= 10; ++step) {
            if (towardOn)
                rig.sm.doIncrement(rig.percent);
            else
                rig.sm.doDecrement(rig.percent);
            const float want = towardOn ? step / 10.0f : (10 - step) / 10.0f;
            // A tenth has no exact float value, so the percent is compared with a tolerance. The
            // end must still fall on step 10, neither a step early nor a step late because of
            // rounding.
            ASSERT_NEAR(rig.percent.getVal(), want, 1e-6) << step;
            ASSERT_EQ(rig.sm.atEOT(), step == 10) << step;
        }
        EXPECT_FALSE(rig.sm.isTransInProcess());
        rig.sm.done();
        EXPECT_EQ(rig.sm.getKeyMixState(), kKeyMixIdleState);
    }
}

// (state, event, dominant field) to (next state, percent, TransInProcess).
TEST(KeyMixSM, TransitionTable) {
    // Setup is the press made before the event; an empty one leaves the machine idle. An increment
    // that leaves the delay state on a dominant field sets the percent to 0.0 and takes no step
    // yet. A second mix press while mixing changes nothing, unlike the main ramp, which pauses.
    struct Row {
        const char* setup;
        const char* event;
        bool dominant;
        eKeyMixStates to;
        float percent;
        bool inProcess;
    } rows[] = {
        {"", "mix", true, kKeyMixInProcessState, 0.5f, true},
        {"", "mix", false, kKeyMixDelayInProcessState, 0.5f, true},
        {"", "cut", true, kKeyMixInProcessState, 0.5f, false},
        {"", "chain", true, kKeyMixInProcessState, 0.5f, true},
        {"", "done", true, kKeyMixIdleState, 0.5f, false},
        {"delay", "inc", false, kKeyMixDelayInProcessState, 0.5f, true},
        {"delay", "inc", true, kKeyMixInProcessState, 0.0f, true},
        {"delay", "dec", true, kKeyMixInProcessState, 0.5f, true},
        {"delay", "cut", true, kKeyMixEOTState, 0.5f, true},
        {"mix", "cut", true, kKeyMixEOTState, 0.5f, true},
        {"mix", "mix", true, kKeyMixInProcessState, 0.5f, true},
        {"mix", "done", true, kKeyMixIdleState, 0.5f, false},
        {"chain", "inc", true, kKeyMixInProcessState, 0.5f, true},
    };
    for (const Row& r : rows) {
        KeyRig rig;
        const std::string setup = r.setup;
        if (setup == "delay") {
            // Only dominantN is lowered: with 1 as its last argument, this press then has to wait.
            rig.frame.dominantN = false;
            rig.sm.keyMixPressed(rig.rate, true, 1);
        } else if (setup == "mix") {
            rig.sm.keyMixPressed(rig.rate, true, 0);
        } else if (setup == "chain") {
            rig.sm.keyChainStarted();
        }
        // Set after the setup so that every row starts from 0.5, whatever the setup press did to
        // the machine.
        rig.percent = 0.5f;
        rig.frame.dominant0 = r.dominant;
        rig.frame.dominantN = r.dominant;
        const std::string event = r.event;
        if (event == "mix")
            rig.sm.keyMixPressed(rig.rate, true, 1);
        else if (event == "cut")
            rig.sm.keyCutPressed(true, 1);
        else if (event == "chain")
            rig.sm.keyChainStarted();
        else if (event == "done")
            rig.sm.done();
        else if (event == "inc")
            rig.sm.doIncrement(rig.percent);
        else if (event == "dec")
            rig.sm.doDecrement(rig.percent);
        const std::string where = setup + " " + event;
        EXPECT_EQ(rig.sm.getKeyMixState(), r.to) << where;
        EXPECT_FLOAT_EQ(rig.percent.getVal(), r.percent) << where;
        // This answer is not derived from the state, so it has its own column: after a cut from
        // idle the state is in process while TransInProcess is false.
        EXPECT_EQ(rig.sm.isTransInProcess(), r.inProcess) << where;
        // The machine's answers follow the state it moved to.
        EXPECT_EQ(rig.sm.isInProcess(), r.to != kKeyMixIdleState) << where;
        EXPECT_EQ(rig.sm.atEOT(), r.to == kKeyMixEOTState) << where;
        EXPECT_EQ(rig.sm.isKeyChainMixing(), event == "chain" || setup == "chain") << where;
    }
}

TEST(KeyMixSM, RateZeroAndChainMixEnds) {
    KeyRig rig;
    rig.rate = 0.0f;
    rig.sm.keyMixPressed(rig.rate, true, 0);
    // One step covers the whole way from 0 to 1 and reports the end.
    rig.sm.doIncrement(rig.percent);
    EXPECT_FLOAT_EQ(rig.percent.getVal(), 1.0f);
    EXPECT_TRUE(rig.sm.atEOT());
    rig.sm.done();
    rig.sm.keyChainStarted();
    EXPECT_TRUE(rig.sm.isKeyChainMixing());
    EXPECT_EQ(rig.sm.getKeyMixState(), kKeyMixInProcessState);
    // A chain mix does not step the percent itself: in the table above an increment leaves it at
    // 0.5. The end is recognised from the percent already standing at the limit of its direction,
    // here 0 for a decrement.
    rig.percent = 0.0f;
    rig.sm.doDecrement(rig.percent);
    EXPECT_TRUE(rig.sm.atEOT());
}

TEST(KeyActivitySM, TransitionTable) {
    // Up to two events lead to the starting state, with kNumKeyActivityEvents filling the unused
    // places. States are 0 for off, 1 for active and 2 for inactive. For example, kKeySelected
    // gives 1, kKeyCutEvent then gives 2, and kKeyMainEOT returns it to 1.
    struct Row {
        eKeyActivityEvent setup[2];
        eKeyActivityEvent event;
        short expected;
    } rows[] = {
        // From Off.
        {{kNumKeyActivityEvents, kNumKeyActivityEvents}, kKeySelected, 1},
        {{kNumKeyActivityEvents, kNumKeyActivityEvents}, kKeySelectedMix, 2},
        {{kNumKeyActivityEvents, kNumKeyActivityEvents}, kKeyMixEvent, 0},
        {{kNumKeyActivityEvents, kNumKeyActivityEvents}, kKeyCutEvent, 0},
        // From Active.
        {{kKeySelected, kNumKeyActivityEvents}, kKeyDeselected, 0},
        {{kKeySelected, kNumKeyActivityEvents}, kKeyMixEvent, 2},
        {{kKeySelected, kNumKeyActivityEvents}, kKeyCutEvent, 2},
        {{kKeySelected, kNumKeyActivityEvents}, kKeyMainEOT, 1},
        // From Inactive.
        {{kKeySelected, kKeyCutEvent}, kKeyMainEOT, 1},
        {{kKeySelectedMix, kNumKeyActivityEvents}, kKeyEOT, 1},
        {{kKeySelectedMix, kNumKeyActivityEvents}, kKeyDeselected, 0},
        {{kKeySelectedMix, kNumKeyActivityEvents}, kKeySelected, 2},
    };
    for (const Row& r : rows) {
        CKeyActivitySM sm(kPartition, nullptr);
        // The filler is passed to handle() as well, so the rows also rely on it leaving the state
        // alone.
        for (eKeyActivityEvent e : r.setup)
            sm.handle(e);
        sm.handle(r.event);
        EXPECT_EQ(sm.getState(), r.expected) << r.event;
    }
}

TEST(PstblkSM, ArmedAtALimitThenTwoEndsOfTransition) {
    CPstblkSM sm(kPartition, nullptr);
    // Off the limit a press does not arm, and an end of transition while off has no effect.
    sm.pstblkSelected(false);
    EXPECT_EQ(sm.getState(), 0);
    sm.mainEOT();
    EXPECT_EQ(sm.getState(), 0);
    sm.pstblkSelected(true);
    EXPECT_EQ(sm.getState(), 1);
    EXPECT_TRUE(sm.is1stTrans());
    sm.mainEOT();
    // The second transition is state 3, not 2. The first end of transition moves from 1 to 3 and
    // the second returns to 0.
    EXPECT_EQ(sm.getState(), 3);
    EXPECT_TRUE(sm.is2ndTrans());
    sm.mainEOT();
    EXPECT_EQ(sm.getState(), 0);
    // Pressed again while armed: off at once, from either transition.
    sm.pstblkSelected(true);
    // While armed, the argument no longer matters: false turns it off from state 1 here, and true
    // turns it off from state 3 below.
    sm.pstblkSelected(false);
    EXPECT_EQ(sm.getState(), 0);
    sm.pstblkSelected(true);
    sm.mainEOT();
    sm.pstblkSelected(true);
    EXPECT_EQ(sm.getState(), 0);
}

}  // namespace trans_state_machines_test
