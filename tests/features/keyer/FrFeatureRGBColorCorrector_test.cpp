/*
 * Drives an RGB colour corrector through panel sets, reset events, document save and load, source
 * memory and field reads, and compares its stored and effective values with worked numbers. The
 * fixture installs one profile double as all three feature agents, and from there the corrector
 * learns a panel's mode and coupling masks. Gain, lift and gamma sit in the corrector's params;
 * the white is held beside them, and the mode decides whether white or gain is the derived one.
 * The fake bus can supply a source adjustment, which the hcGet getters combine with the stored
 * values. A test must change the profile before the set or event that is meant to see the change.
 */
#include "features/keyer/FrFeatureRGBColorCorrector.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "KeyerDoubles.h"
#include "KeyerTestDoc.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "features/keyer/RGBColorCorrectorState.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "ids/PIDType.h"
#include "panellink/CpiEventData.h"

namespace fr_feature_rgb_color_corrector_test {

namespace {

// The one panel the fixture enters in the profile, and the default sender of its sets.
constexpr short kPanel = 7;
constexpr short kStranger = 9;  // a control point the profile does not know

// The panel profile as the agent reaches it: each known panel's coupling
// masks (6116-6118) and mode (6115); anything else fails.
class CPanelProfileDouble : public CAgent {
public:
    CPanelProfileDouble() : CAgent(nullptr) {}
    using CAgent::deliver;
    // Answers through the message itself: the value and the success flag are written only when the
    // request is a parameter read, the control point is known and the PID is one of its entries.
    // The other paths return 0 and leave the message as it came, which is how a failed preference
    // request is played.
    int deliver(SuiteIDType, CFrameMsg& msg, CtrlSurfaceIndex) override {
        ++requests;
        auto panel = prefs.find(msg.getControlPointID());
        if (msg.getOperationType() != kIOCOpTypeGetParamVal || panel == prefs.end())
            return 0;
        auto value = panel->second.find(static_cast<unsigned short>(msg.getTargetPID()));
        if (value == panel->second.end())
            return 0;
        msg.setParamVal(value->second);
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    // Replaces the panel's whole entry, so a later call leaves nothing of the earlier one. In a
    // mask, bit 0 stands for red, bit 1 for green and bit 2 for blue: a red mask of 6 couples
    // green and blue, a green mask of 1 couples red.
    void set(short cpid, unsigned short mode, unsigned short red, unsigned short green,
             unsigned short blue) {
        prefs[cpid] = {{kPIDRGBColorCorrectorMode, mode},
                       {kPIDRGBColorComponentsCoupledWithRed, red},
                       {kPIDRGBColorComponentsCoupledWithGreen, green},
                       {kPIDRGBColorComponentsCoupledWithBlue, blue}};
    }
    std::map<short, std::map<unsigned short, unsigned short>> prefs;
    int requests = 0;
};

// One value per component in red, green, blue order, used alike for gains, lifts and whites so
// that one helper can compare them.
struct Rgb {
    float red, green, blue;
};

struct RGBCorrector : ::testing::Test {
    // The agents are static members of CFeatureBase, shared beyond this fixture, so the old ones
    // are kept before the double replaces them. The panel starts in gain mode (0) with no
    // coupling; tests that need something else call profile.set again.
    RGBCorrector() {
        mSaved[0] = CFeatureBase::mpSuite1Agent;
        mSaved[1] = CFeatureBase::mpSuite2Agent;
        mSaved[2] = CFeatureBase::mpSysAgent;
        CFeatureBase::setUpAgents(&profile, &profile, &profile);
        profile.set(kPanel, 0, 0, 0, 0);
    }
    // Runs before the members are destroyed, so the static agents no longer point at the profile
    // when it goes away.
    ~RGBCorrector() override { CFeatureBase::setUpAgents(mSaved[0], mSaved[1], mSaved[2]); }

    // Sends one float as a panel would and hands back the corrector's own result code. Passing
    // kStranger as the control point makes the preference request fail, while the set itself still
    // goes ahead.
    short set(unsigned short pid, float v, bool relative = false, short cpid = kPanel) {
        CPISetData m = floatSet(pid, v, relative ? kCpl2Relative : kCpl2Absolute, cpid);
        return relative ? cc.setRel(m) : cc.setAbs(m);
    }
    Rgb gains() {
        auto& p = cc.params();
        return {p.mRedGain.getVal(), p.mGreenGain.getVal(), p.mBlueGain.getVal()};
    }
    Rgb lifts() {
        auto& p = cc.params();
        return {p.mRedLift.getVal(), p.mGreenLift.getVal(), p.mBlueLift.getVal()};
    }
    // The whites are not part of params; they are reached by index, 0 for red, 1 for green and 2
    // for blue.
    Rgb whites() { return {cc.white(0).getVal(), cc.white(1).getVal(), cc.white(2).getVal()}; }

    CPanelProfileDouble profile;
    CFakeBus bus;
    CFakeSourceAdjust adjust;
    // Declared after the profile and the bus, so it is destroyed before them; it is given the bus
    // by pointer and must not outlive it.
    CFrFeatureRGBColorCorrector cc{CDeviceID(0x1234), SuiteIDType(0), nullptr, &bus};
    CAgent* mSaved[3];
};

// Compares with a tolerance because sums such as 1.5 + 0.2 need not give exactly the float nearest
// 1.7. The text names the table row or the reason in a failure.
void expectRgb(const Rgb& got, const Rgb& want, const char* what) {
    EXPECT_NEAR(got.red, want.red, 1e-5) << what;
    EXPECT_NEAR(got.green, want.green, 1e-5) << what;
    EXPECT_NEAR(got.blue, want.blue, 1e-5) << what;
}

}  // namespace

// The coupling and white/gain-mode table: each row starts from unity, with
// the panel's mode and red coupling mask, and makes its sets in turn.
TEST_F(RGBCorrector, CouplingAndModeTable) {
    struct Step {
        unsigned short pid;
        float value;
        bool relative;
    };
    struct Row {
        const char* what;
        unsigned short mode;
        // Only red's mask varies, as the steps all set red; the green and blue masks stay 0.
        unsigned short redMask;
        std::vector<Step> steps;
        // Expected state after the last step. In gain mode the white follows as gain + lift: 1.5 +
        // 0.2 gives 1.7. In white mode the white stands and the gain follows as white - lift: a
        // gain of 1.2 first puts the white at 1.2, then a lift of 0.1 brings the gain to 1.1. A
        // white of 2.5 would need a gain of 2.5, so the gain stops at 2.0 and the white is pulled
        // back to 2.0.
        Rgb gain, lift, white;
    } const rows[] = {
        {"gain mode alone",
         0,
         0,
         {{kPIDRGBColorCorrectorRedGain, 1.5f, false}, {kPIDRGBColorCorrectorRedLift, 0.2f, false}},
         {1.5f, 1.0f, 1.0f},
         {0.2f, 0.0f, 0.0f},
         {1.7f, 1.0f, 1.0f}},
        {"red coupled with green and blue",
         0,
         6,
         {{kPIDRGBColorCorrectorRedGain, 0.8f, false}},
         {0.8f, 0.8f, 0.8f},
         {0.0f, 0.0f, 0.0f},
         {0.8f, 0.8f, 0.8f}},
        {"white mode: a white beyond the gain's reach is pulled back",
         1,
         0,
         {{kPIDRGBColorCorrectorRedWhite, 2.5f, false}},
         {2.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {2.0f, 1.0f, 1.0f}},
        {"white mode: a negative lift stores 0",
         1,
         0,
         {{kPIDRGBColorCorrectorRedLift, -0.3f, false}},
         {1.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {1.0f, 1.0f, 1.0f}},
        {"white mode: a step below 0 is no step",
         1,
         0,
         {{kPIDRGBColorCorrectorRedLift, 0.2f, false}, {kPIDRGBColorCorrectorRedLift, -0.5f, true}},
         {0.8f, 1.0f, 1.0f},
         {0.2f, 0.0f, 0.0f},
         {1.0f, 1.0f, 1.0f}},
        {"gain mode: the same step, the white follows",
         0,
         0,
         {{kPIDRGBColorCorrectorRedLift, 0.2f, false}, {kPIDRGBColorCorrectorRedLift, -0.5f, true}},
         {1.0f, 1.0f, 1.0f},
         {-0.3f, 0.0f, 0.0f},
         {0.7f, 1.0f, 1.0f}},
        {"gain mode: a lift moves the white",
         0,
         0,
         {{kPIDRGBColorCorrectorRedGain, 1.2f, false}, {kPIDRGBColorCorrectorRedLift, 0.1f, false}},
         {1.2f, 1.0f, 1.0f},
         {0.1f, 0.0f, 0.0f},
         {1.3f, 1.0f, 1.0f}},
        {"white mode: a lift moves the gain",
         1,
         0,
         {{kPIDRGBColorCorrectorRedGain, 1.2f, false}, {kPIDRGBColorCorrectorRedLift, 0.1f, false}},
         {1.1f, 1.0f, 1.0f},
         {0.1f, 0.0f, 0.0f},
         {1.2f, 1.0f, 1.0f}},
        {"coupled lifts in white mode",
         1,
         4,
         {{kPIDRGBColorCorrectorRedLift, 0.25f, false}},
         {0.75f, 1.0f, 0.75f},
         {0.25f, 0.0f, 0.25f},
         {1.0f, 1.0f, 1.0f}},
        {"gamma is coupled too and derives nothing",
         0,
         2,
         {{kPIDRGBColorCorrectorRedGamma, 0.5f, false}},
         {1.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {1.0f, 1.0f, 1.0f}},
    };
    for (const Row& row : rows) {
        // A new corrector for each row, since values left by the row before would change the sums;
        // the profile is shared and is therefore rewritten just below.
        CFrFeatureRGBColorCorrector fresh(CDeviceID(0x1234), SuiteIDType(0), nullptr, &bus);
        profile.set(kPanel, row.mode, row.redMask, 0, 0);
        for (const Step& s : row.steps) {
            // No control point is passed, so the rows rely on floatSet's default being the panel
            // that the profile knows.
            CPISetData m = floatSet(s.pid, s.value, s.relative ? kCpl2Relative : kCpl2Absolute);
            const short r = s.relative ? fresh.setRel(m) : fresh.setAbs(m);
            // Both answers are accepted because some rows ask for values out of range on purpose;
            // the stored numbers below tell whether the limit was applied properly.
            EXPECT_TRUE(r == kCPLSetSuccess || r == kCPLSetConstrained) << row.what << " " << r;
        }
        auto& p = fresh.params();
        expectRgb({p.mRedGain.getVal(), p.mGreenGain.getVal(), p.mBlueGain.getVal()}, row.gain,
                  row.what);
        expectRgb({p.mRedLift.getVal(), p.mGreenLift.getVal(), p.mBlueLift.getVal()}, row.lift,
                  row.what);
        expectRgb({fresh.white(0).getVal(), fresh.white(1).getVal(), fresh.white(2).getVal()},
                  row.white, row.what);
        // Mode and mask were given only to the profile, so finding them in the corrector shows
        // that the sets fetched them.
        EXPECT_EQ(fresh.getMode(), row.mode) << row.what;
        EXPECT_EQ(fresh.getCoupling(0), row.redMask) << row.what;
    }
    // Unity is 1.0 for a gain but 0.0 for a gamma, as for a lift.
    EXPECT_FLOAT_EQ(CFrFeatureRGBColorCorrector(CDeviceID(1), SuiteIDType(0), nullptr, &bus)
                        .params()
                        .mRedGamma.getVal(),
                    0.0f);
}

TEST_F(RGBCorrector, AFailedPreferenceRequestKeepsWhatWasThere) {
    profile.set(kPanel, 1, 6, 0, 0);
    set(kPIDRGBColorCorrectorRedGamma, 0.1f);
    // Confirms that the gamma set has already brought in mode 1 and mask 6; without that, the
    // checks after the unknown panel's set would prove nothing about keeping them.
    ASSERT_EQ(cc.getMode(), 1);
    set(kPIDRGBColorCorrectorRedGain, 0.5f, false, kStranger);
    EXPECT_EQ(cc.getMode(), 1);
    EXPECT_EQ(cc.getCoupling(0), 6);
    // The stranger's red gain of 0.5 reaches green and blue through the kept mask 6.
    expectRgb(gains(), {0.5f, 0.5f, 0.5f}, "the masks last answered still couple");
}

// Checks that NaN and both infinities are turned away for absolute and relative sets, before they
// can reach a stored value or a derived white.
TEST_F(RGBCorrector, SetsAnswerTheirTrueResultAndRefuseNonFiniteValues) {
    CCountingObserver observer;
    cc.addObserver(&observer);
    set(kPIDRGBColorCorrectorRedGain, 1.5f);
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(set(kPIDRGBColorCorrectorRedGain, kNaN), kCPLSetNonFinite);
    EXPECT_EQ(set(kPIDRGBColorCorrectorRedLift, -kInf, true), kCPLSetNonFinite);
    EXPECT_EQ(set(kPIDRGBColorCorrectorGreenWhite, kInf), kCPLSetNonFinite);
    EXPECT_EQ(set(kPIDRGBColorCorrectorBlueGamma, kNaN, true), kCPLSetNonFinite);
    // From here the profile answers white mode, where the gain is the derived value, so the
    // refusals are checked with that mode too.
    profile.set(kPanel, 1, 0, 0, 0);
    EXPECT_EQ(set(kPIDRGBColorCorrectorRedWhite, kNaN), kCPLSetNonFinite);
    EXPECT_EQ(set(kPIDRGBColorCorrectorRedLift, kNaN, true), kCPLSetNonFinite);
    expectRgb(gains(), {1.5f, 1.0f, 1.0f}, "refused sets change nothing");
    expectRgb(lifts(), {0.0f, 0.0f, 0.0f}, "refused sets change nothing");
    // The red white still equals 1.5 + 0, from the first set made in gain mode.
    expectRgb(whites(), {1.5f, 1.0f, 1.0f}, "refused sets change nothing");

    // Out of range but finite is a different case from the ones above: the value is limited and
    // the answer says so.
    EXPECT_EQ(set(kPIDRGBColorCorrectorRedGain, 2.5f), kCPLSetConstrained);
    EXPECT_EQ(set(6099, 1.0f), kCPLSetUnsupported);
    // An on/off value has no meaning as a step, so the relative form is unsupported while the
    // absolute form below succeeds.
    CPISetData relEnable = boolSet(kPIDRGBColorCorrectorRedOn, true, kCpl2Relative);
    EXPECT_EQ(cc.setRel(relEnable), kCPLSetUnsupported);
    CPISetData on = boolSet(kPIDRGBColorCorrectorRedOn, true);
    EXPECT_EQ(cc.setAbs(on), kCPLSetSuccess);
    EXPECT_TRUE(cc.params().mRedOn.getBoolVal());
    // Observers are told of each set whatever its result: the first gain, four refusals in gain
    // mode, two in white mode, then the 2.5 gain, the unknown PID, the relative enable and the
    // absolute enable make 11.
    EXPECT_EQ(observer.updates, 11);
}

TEST_F(RGBCorrector, ResetEventReturnsTheComponentAndItsCoupledOnesToUnity) {
    for (unsigned short pid : {kPIDRGBColorCorrectorRedGain, kPIDRGBColorCorrectorGreenGain,
                               kPIDRGBColorCorrectorBlueGain})
        set(pid, 1.5f);
    set(kPIDRGBColorCorrectorRedLift, 0.2f);
    set(kPIDRGBColorCorrectorGreenGamma, 0.3f);
    CPISetData on = boolSet(kPIDRGBColorCorrectorGreenOn, true);
    cc.setAbs(on);
    // Changed only after the sets above, which ran uncoupled. The reset therefore has to ask for
    // the masks itself, using the control point carried by the event.
    profile.set(kPanel, 0, 0, 1, 0);  // green couples red

    // Differs from the corrector's 0x1234 in the device ID, so it must be dropped even though its
    // event type and component byte are valid.
    CpiEventData other(CFrFeatureRGBColorCorrector::kEventSetDefault, 0x9999ul);
    const unsigned char green = 2;
    other.setExtraData(&green, 1);
    cc.enjoyEvent(other);
    expectRgb(gains(), {1.5f, 1.5f, 1.5f}, "another device's event is ignored");

    CpiEventData reset(CFrFeatureRGBColorCorrector::kEventSetDefault, 0x1234ul);
    reset.setControlPointID(kPanel);
    reset.setExtraData(&green, 1);
    cc.enjoyEvent(reset);
    // Green is named by the event and red comes along through green's mask of 1; blue is in
    // neither and keeps 1.5.
    expectRgb(gains(), {1.0f, 1.0f, 1.5f}, "green and red reset");
    expectRgb(lifts(), {0.0f, 0.0f, 0.0f}, "green and red reset");
    // The whites return with the rest: red stood at 1.5 + 0.2 = 1.7 and is 1.0 again.
    expectRgb(whites(), {1.0f, 1.0f, 1.5f}, "green and red reset");
    EXPECT_FLOAT_EQ(cc.params().mGreenGamma.getVal(), 0.0f);
    // A reset touches the levels only; the component stays enabled.
    EXPECT_TRUE(cc.params().mGreenOn.getBoolVal());
}

TEST_F(RGBCorrector, CorrectionInEffectAndTheGetters) {
    CPISetData on = boolSet(kPIDRGBColorCorrectorGreenOn, true);
    cc.setAbs(on);
    // Enabled alone is not enough: with all levels at unity the correction would change nothing,
    // so it counts as off.
    EXPECT_FALSE(cc.hcGetIsRGBColorCorrectorOn());
    set(kPIDRGBColorCorrectorGreenGain, 1.3f);
    EXPECT_TRUE(cc.hcGetIsRGBColorCorrectorOn());
    set(kPIDRGBColorCorrectorGreenGain, 1.0f);
    EXPECT_FALSE(cc.hcGetIsRGBColorCorrectorOn());
    // Written directly, past the set path, so the gain stays at 1.0 and the white is the only
    // value off unity.
    cc.white(1) = 1.4f;
    EXPECT_TRUE(cc.hcGetIsRGBColorCorrectorOn()) << "a white off 1.0 on an enabled component";

    set(kPIDRGBColorCorrectorRedGain, 1.5f);
    EXPECT_FLOAT_EQ(cc.hcGetRedGain(), 1.0f) << "the component is off";
    bus.adjust = &adjust;
    adjust.redOn = true;
    adjust.redGain = 1.6f;
    adjust.redLift = 0.75f;
    // The component's own enable is still off, so its stored 1.5 is left out and the source's 1.6
    // stands alone.
    EXPECT_FLOAT_EQ(cc.hcGetRedGain(), 1.6f);
    // The effective enable is on when either the own enable or the source's is on.
    EXPECT_TRUE(cc.hcGetRedEnable());
    CPISetData red = boolSet(kPIDRGBColorCorrectorRedOn, true);
    cc.setAbs(red);
    set(kPIDRGBColorCorrectorRedLift, 0.5f);
    // Gains multiply: 1.5 x 1.6 = 2.4, limited to 2.0. Lifts add: 0.5 + 0.75 = 1.25, limited to
    // 1.0.
    EXPECT_FLOAT_EQ(cc.hcGetRedGain(), 2.0f) << "1.5 x 1.6, clamped";
    EXPECT_FLOAT_EQ(cc.hcGetRedLift(), 1.0f) << "0.5 + 0.75, clamped";
    EXPECT_FLOAT_EQ(cc.hcGetRedGamma(), 0.0f);
}

// Follows the enables along three ways in: a set, a document load and a source memory recall. On a
// clip store bus each must leave them off, while the levels still come through.
TEST_F(RGBCorrector, AClipStoreBusKeepsTheEnablesOff) {
    CFrFeatureRGBColorCorrector source(CDeviceID(0x1235), SuiteIDType(0), nullptr, &bus);
    source.params().mRedOn = true;
    source.params().mBlueOn = true;
    // Stored straight into params, so the source's white is not derived from it.
    source.params().mGreenGain = 0.5f;
    CKeyerTestDoc out;
    out.doc.getRegisterParamInfo().setUseCWB(true);
    source.doCopySwapSave(out.root);

    // An ordinary bus takes the enables back with the values.
    CKeyerTestDoc in(out.text());
    in.doc.getRegisterParamInfo().setUseCWB(true);
    cc.doCopySwapLoad(in.root);
    EXPECT_TRUE(cc.params().mRedOn.getBoolVal());
    EXPECT_TRUE(cc.params().mBlueOn.getBoolVal());
    EXPECT_FLOAT_EQ(cc.params().mGreenGain.getVal(), 0.5f);
    EXPECT_FLOAT_EQ(cc.white(1).getVal(), 1.0f) << "a load does not recompute the white";

    CFrFeatureRGBColorCorrector clip(CDeviceID(0x1236), SuiteIDType(0), nullptr, &bus);
    clip.setIsClipStoreBusState(true);
    CPISetData on = boolSet(kPIDRGBColorCorrectorRedOn, true);
    // The request is answered as constrained rather than refused, and the enable stays off.
    EXPECT_EQ(clip.setAbs(on), kCPLSetConstrained);
    EXPECT_FALSE(clip.params().mRedOn.getBoolVal());
    CKeyerTestDoc again(out.text());
    again.doc.getRegisterParamInfo().setUseCWB(true);
    clip.doCopySwapLoad(again.root);
    EXPECT_FALSE(clip.params().mRedOn.getBoolVal());
    EXPECT_FALSE(clip.params().mBlueOn.getBoolVal());

    CRGBColorCorrectorState state;
    EXPECT_TRUE(source.learnSrcMem(state));
    // Learning marks the source as having memory still to be written; the recall further down
    // leaves the clip corrector's flag clear.
    EXPECT_TRUE(source.getSrcMemtoNVDirtyFlag());
    EXPECT_TRUE(state.mRGBColorCorrectorRedHardwareEnable.hcGetVal());
    // Spoils the learned state on purpose, to show that a recall checks each level by itself: 3.0
    // is limited to 2.0, while NaN is skipped and the 0.125 put there beforehand survives.
    state.mRGBColorCorrectorRedGain = 3.0f;
    state.mRGBColorCorrectorRedLift = std::numeric_limits<float>::quiet_NaN();
    clip.params().mRedLift = 0.125f;
    EXPECT_TRUE(clip.recallSrcMem(state));
    EXPECT_FALSE(clip.params().mRedOn.getBoolVal());
    EXPECT_FLOAT_EQ(clip.params().mRedGain.getVal(), 2.0f) << "clamped on the way back";
    EXPECT_FLOAT_EQ(clip.params().mRedLift.getVal(), 0.125f) << "NaN leaves the old value";
    EXPECT_FALSE(clip.getSrcMemtoNVDirtyFlag());
}

// Pins down that this clear flag is not a reset: neither the gain nor the white derived from it
// moves.
TEST_F(RGBCorrector, ClearingAllLevelsLeavesEveryValue) {
    set(kPIDRGBColorCorrectorBlueGain, 0.4f);
    cc.clearWorkBuffer(kClearWBAllLevels);
    EXPECT_FLOAT_EQ(cc.params().mBlueGain.getVal(), 0.4f);
    EXPECT_FLOAT_EQ(cc.white(2).getVal(), 0.4f);
}

// The field's one read of the three channels gives, bit for bit, what the
// twelve getters give, in every state of the own enables and the source's
// adjustment (none, off, on, and sums that clamp), with one look-up of the
// source.
TEST_F(RGBCorrector, OneReadOfTheChannelsIsTheGetters) {
    // The fields are filled by position. With both sides on, 1.5 x 1.6 and 0.5 + 0.75 reach their
    // limits of 2.0 and 1.0; the last case stays inside them, with about 0.8 x 1.1 = 0.88 and
    // -0.25 + 0.1 = -0.15.
    struct Case {
        const char* name;
        bool redOn, greenOn, withAdjust, adjustRedOn;
        float redGain, redLift, adjustGain, adjustLift;
    };
    const Case cases[] = {
        {"all off, no source", false, false, false, false, 1.5f, 0.5f, 1.0f, 0.0f},
        {"own red on", true, false, false, false, 1.5f, 0.5f, 1.0f, 0.0f},
        {"source present, its red off", true, true, true, false, 1.5f, 0.5f, 1.6f, 0.75f},
        {"source red on, own off", false, false, true, true, 1.5f, 0.5f, 1.6f, 0.75f},
        {"both on, clamped", true, false, true, true, 1.5f, 0.5f, 1.6f, 0.75f},
        {"both on, within range", true, true, true, true, 0.8f, -0.25f, 1.1f, 0.1f},
    };
    // Comparing the bits is stricter than ==: it tells 0.0 from -0.0 and lets a NaN match only the
    // same NaN.
    auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cc.params().mRedOn = c.redOn;
        cc.params().mGreenOn = c.greenOn;
        cc.params().mRedGain = c.redGain;
        cc.params().mRedLift = c.redLift;
        // Gives green a gamma off unity, so the cases with green on and off must differ in a
        // channel other than red.
        cc.params().mGreenGamma = 0.3f;
        bus.adjust = c.withAdjust ? &adjust : nullptr;
        adjust.redOn = c.adjustRedOn;
        adjust.redGain = c.adjustGain;
        adjust.redLift = c.adjustLift;
        const bool on[3] = {cc.hcGetRedEnable(), cc.hcGetGreenEnable(), cc.hcGetBlueEnable()};
        const float gain[3] = {cc.hcGetRedGain(), cc.hcGetGreenGain(), cc.hcGetBlueGain()};
        const float lift[3] = {cc.hcGetRedLift(), cc.hcGetGreenLift(), cc.hcGetBlueLift()};
        const float gamma[3] = {cc.hcGetRedGamma(), cc.hcGetGreenGamma(), cc.hcGetBlueGamma()};
        // Cleared after the getters have run, so the count below belongs to hcReadChannels alone.
        bus.lookups = 0;
        HalRGBChannels r;
        cc.hcReadChannels(r);
        EXPECT_EQ(bus.lookups, 1);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(r.on[ch], on[ch]) << "channel " << ch;
            EXPECT_TRUE(same(r.gain[ch], gain[ch])) << "channel " << ch << ": " << r.gain[ch];
            EXPECT_TRUE(same(r.lift[ch], lift[ch])) << "channel " << ch << ": " << r.lift[ch];
            EXPECT_TRUE(same(r.gamma[ch], gamma[ch])) << "channel " << ch << ": " << r.gamma[ch];
        }
    }
}

// The own values are read again only after a store moved one: after each
// change below, of any kind of store or of the source's correction (read
// every time), the field's read is what the twelve getters give.
TEST_F(RGBCorrector, TheKeptChannelsFollowEveryChangeOfTheirInputs) {
    CFrFeatureRGBColorCorrector other{CDeviceID(0x1235), SuiteIDType(0), nullptr, &bus};
    other.params().mGreenOn = true;
    other.params().mGreenLift = 0.2f;
    // Filled from the other corrector before the steps begin, so the recall step brings in values
    // that differ from those built up by then.
    CRGBColorCorrectorState state;
    other.params().mBlueOn = true;
    other.params().mBlueGamma = -0.3f;
    other.learnSrcMem(state);
    // The change is a std::function because each lambda has a type of its own. The steps run in
    // order on the same corrector and build on one another, so moving one alters what the later
    // ones start from.
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"a stored red enable", [&] { cc.params().mRedOn = true; }},
        {"a panel's red gain", [&] { set(kPIDRGBColorCorrectorRedGain, 1.3f); }},
        {"a relative red lift", [&] { set(kPIDRGBColorCorrectorRedLift, 0.1f, true); }},
        {"nothing again", [] {}},
        {"a stored green gamma and enable", [&] {
             cc.params().mGreenGamma = 0.4f;
             cc.params().mGreenOn = true;
         }},
        {"a stored blue gain, blue off", [&] { cc.params().mBlueGain = 0.6f; }},
        {"the source's correction appears", [&] {
             // With the own red at gain 1.3 and lift 0.1 from earlier steps, this gives 1.3 x 1.2
             // = 1.56 and 0.1 + 0.05 = 0.15. The next step's 1.9 gives 2.47, which is limited to
             // 2.0.
             bus.adjust = &adjust;
             adjust.redOn = true;
             adjust.redGain = 1.2f;
             adjust.redLift = 0.05f;
         }},
        {"the source's correction moves and clamps", [&] { adjust.redGain = 1.9f; }},
        {"the source's correction off", [&] { adjust.redOn = false; }},
        {"the source's correction gone", [&] { bus.adjust = nullptr; }},
        {"a source memory recall", [&] { cc.recallSrcMem(state); }},
        {"a swap of the working values", [&] { cc.swapRGBColorCorrectorCWB(other); }},
        {"a clip store bus", [&] { cc.setIsClipStoreBusState(true); }},
        {"the same value stored again", [&] {
             // A store that moves nothing: the read must still agree, whether or not the own
             // values are read again.
             cc.params().mRedGain = cc.params().mRedGain.getVal();
         }},
    };
    auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    auto expectGetters = [&] {
        HalRGBChannels r;
        // The combined read comes before the getters, so it has to notice the change by itself and
        // cannot gain from anything a getter might refresh.
        cc.hcReadChannels(r);
        const bool on[3] = {cc.hcGetRedEnable(), cc.hcGetGreenEnable(), cc.hcGetBlueEnable()};
        const float gain[3] = {cc.hcGetRedGain(), cc.hcGetGreenGain(), cc.hcGetBlueGain()};
        const float lift[3] = {cc.hcGetRedLift(), cc.hcGetGreenLift(), cc.hcGetBlueLift()};
        const float gamma[3] = {cc.hcGetRedGamma(), cc.hcGetGreenGamma(), cc.hcGetBlueGamma()};
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(r.on[ch], on[ch]) << "channel " << ch;
            EXPECT_TRUE(same(r.gain[ch], gain[ch])) << "channel " << ch << ": " << r.gain[ch];
            EXPECT_TRUE(same(r.lift[ch], lift[ch])) << "channel " << ch << ": " << r.lift[ch];
            EXPECT_TRUE(same(r.gamma[ch], gamma[ch])) << "channel " << ch << ": " << r.gamma[ch];
        }
    };
    // Read once before the first step, so there are kept values that could go stale; otherwise the
    // first change would meet a corrector that had never been read.
    expectGetters();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        expectGetters();
    }
}

}  // namespace fr_feature_rgb_color_corrector_test
