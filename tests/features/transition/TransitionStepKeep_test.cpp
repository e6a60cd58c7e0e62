/*
 * Runs one scripted series of inputs through two freshly built rigs, one doing its steps in full
 * every field and one allowed to leave them out at rest, and expects the same text snapshot after
 * each field. Counters of steps left out then show that the second run did skip work, so equal
 * snapshots are not just two full runs. The keeping is switched per rig for the M/E's step and by
 * a static switch for the keys' own steps, and the key tests build their rig with the M/E's
 * keeping off. A further test follows a single rig, with a rate set landing in the middle of a
 * step. State carries from case to case within a run, so the order of the cases is part of the
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/FrameChangeFlags.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransLeverArm.h"
#include "features/transition/TransStateMachines.h"
#include "features/transition/TransitionTestRig.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/PelagorReportFacility.h"

namespace transition_step_keep_test {

namespace {

// Backgrounds with fixed sources, for the E-MEM cases.
struct StillBkgd : CModeBkgdIF {
    void takeParams(const CInterpParams&) override {}
    bool ensureIntegrityOfBkgdState() override { return true; }
    bool isFree() const override { return true; }
    bool isSublevelEnabled() const override { return true; }
    bool isTimelineEmpty() const override { return false; }
    bool isNewKf() const override { return false; }
    bool areCurrentNextSrcsDifferent() const override { return false; }
    bool areCurrentNextSrcsEqual() const override { return true; }
    bool areCurKfNextSrcsDifferent() const override { return false; }
    bool areCurKfNextSrcsEqual() const override { return true; }
    bool areLastCurrentSrcsDifferent() const override { return false; }
    // The same pair at the current point and at both keyframes, which is what the equal and
    // different answers above claim; changing one of the three means changing those answers too.
    CBusSources current() const override { return {1, 2}; }
    CBusSources atCurrentKf() const override { return {1, 2}; }
    CBusSources atNextKf() const override { return {1, 2}; }
    void set(const CBusSources&) override {}
    void clearSourceChanges() override {}
    void interpolate() override {}
    void recallRegister(const CKfCellID&) override {}
};

struct BkgdME : transition_rig::FakeME {
    // Hands out pointers into this object's own array, good for as long as the M/E lives; an index
    // outside 0 to 5 gets nullptr.
    CModeBkgdIF* getModeBkgd(int n) override { return n >= 0 && n < 6 ? &bkgds[n] : nullptr; }
    StillBkgd bkgds[6];
};

// One M/E with two partitions, driven field by field without a frame loop. The tests write inputs
// straight into its ramps, keys and fake M/E, then call field().
struct Rig {
    explicit Rig(bool keep)
        : transitions(CDeviceID(0x02000000ul), kLogicalME1, SuiteIDType{}, nullptr, me, &mgr,
                      nullptr) {
        // Chosen once, before the first field, so that a whole run is either kept or full.
        transitions.setKeepingSteps(keep);
        // Both partitions get pages for the cells that the E-MEM cases use: runParams() runs from
        // (5, 1) to (5, 2), and the recall case asks for (5, 1).
        for (int p = 0; p < 2; ++p)
            for (const CKfCellID& c : {CKfCellID(5, 0), CKfCellID(5, 1), CKfCellID(5, 2)})
                transitions.getPartition(p).hcGetTransition()->getEMemObject()->addPage(c);
    }
    CMainRamp& ramp(int p = 0) { return transitions.getMainRamp(p); }
    CKeyRamp& key(int k) { return *me.keys[k]; }
    // The lever arm sits in the shared data of partition 1's auto state machine, so this is the
    // object the ramp itself works with and not a copy.
    CTransLeverArm& lever() { return ramp().getAutoSM().getSharedData().getLeverArm(); }
    // The device ID of the first partition, used as the target of both the transition events and
    // the lever arm's sets.
    unsigned long partition() { return transitions.getPartition(0).getDevice().getID(); }
    // Handled at once, inside the call, so the event's effects are in place before the next field
    // is planned.
    void event(unsigned short eid, unsigned long did) {
        CpiEventData e(eid, did);
        transitions.handleEvent(e);
    }
    // One field as the frame runs it; between runs after the first half.
    void field(const std::function<void()>& between) {
        // The change flags are taken once a field and handed to the plan, so an input has to be
        // marked before this line to count for this field. Whatever between() changes comes after
        // the plan and can only be noticed later in the field or in the next one.
        transitions.planField(CFrameChangeFlags::take(EFrameChangeReader::kTransitionStep));
        transitions.prefetchField();
        transitions.clearPendingMainCut(1);
        transitions.doTransitions();
        // This gap stands for work that reaches the ramps after the transitions ran but before the
        // output stacks are built, such as a pull from a chain led elsewhere.
        if (between)
            between();
        transitions.doOutputStacks();
    }

    // Members are built in this order and destroyed in reverse. The frame comes first because its
    // constructor provides the frame service and the line rate, and transitions comes last because
    // it is built from me and mgr.
    transition_rig::FakeFrame frame;
    BkgdME me;
    CCPIDParamRegistry mgr;
    CMETransitions transitions;
};

// An effect halfway between two cells. The basis and mTime are set separately and have to name the
// same point, here 0.5.
CInterpParams runParams() {
    CInterpParams p;
    p.mNoInterp = false;
    p.initEffRun(CKfCellID(5, 1), CKfCellID(5, 2));
    p.calcHermiteBasis(0.5f);
    p.mTime = 0.5f;
    return p;
}

void sendLever(Rig& rig, short cpid, float v) {
    // The control point ID given here has to be one that was activated in the registry and enabled
    // on the lever; the lever cases use 1 for all three.
    CPISetData set(kPIDLeverArm, rig.partition(), kCpl2Absolute, false);
    set.setControlPointID(cpid);
    set.setVal(v);
    rig.lever().getLeverArm().setAbs(set);
}

// Everything of the step's results a reader after it sees, as text.
std::string shown(Rig& rig) {
    std::string s;
    // snprintf cuts off a piece longer than this buffer, and the lost tail would silently drop out
    // of the comparison, so a longer format needs a larger buffer.
    char b[160];
    for (int p = 0; p < 2; ++p) {
        CMainRamp& r = rig.ramp(p);
        // Floats are printed with %g, six significant digits, so a smaller difference between two
        // runs does not show.
        std::snprintf(b, sizeof b, "r%d %g st%d pb%d pvw%d el%x sets%u cut%d ; ", p,
                      static_cast<double>(r.hcRamp()), r.getAutoSM().getMainRampState(),
                      r.getPstblkSM().getState(), r.isPvwTransOn(),
                      r.getTransitionElements().getNextElements(),
                      r.getAutoSM().getSharedData().getRampParam().getSetCount(), r.isCutPending());
        s += b;
        const CFrFeaturePartition& part = rig.transitions.getPartition(p);
        std::snprintf(b, sizeof b, "i%d%d ; ", part.mEMemInterpolating,
                      part.mEMemTransitionsInterpolated);
        s += b;
    }
    // Keys are printed for the whole M/E and not per partition, since a key can move from one
    // partition to the other during a run.
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp& key = rig.key(k);
        std::snprintf(b, sizeof b, "k%d %g on%d air%d show%d lay%d act%d ", k,
                      static_cast<double>(key.hcRamp()), key.isKeyOn(true), key.getKeyAirState(),
                      key.hcIsShowKeyOn(), key.hcIsLayeredModeOn(), key.isKeyActive());
        s += b;
        const CTransRateParam& rate = key.getEffectiveRate();
        // The last number tells which main ramp the key follows: -1 for none, 1 for partition 2's
        // and 0 otherwise. An index is printed and not the pointer, because addresses differ
        // between two rigs.
        std::snprintf(b, sizeof b,
                      "st%d rate%g/%g cut%d chain%d sel%d follow%d lead%d mix%d ramp%d ; ",
                      key.getActivity().getState(), static_cast<double>(rate.getVal()),
                      static_cast<double>(rate.getDurationInSeconds()),
                      static_cast<bool>(key.getKeyCutStateParam().getVal()), key.getKeyChainParam(),
                      key.isKeySelected(), key.isFollowingLeadMainRamp(), key.isChainLead(),
                      key.getKeyMixSM().isInProcess(),
                      key.getMainRamp() == nullptr ? -1 : key.getMainRamp() == &rig.ramp(1));
        s += b;
    }
    // The outputs as the hardware calculation reads them.
    for (int o = 0; o < kNumPGMOutputsPerME; ++o) {
        const CPGMOutput& out = rig.transitions.getPGMOutput(o);
        // The bytes after the first pointer's worth are dumped as they lie in memory, two hex
        // digits each, so a member added to the output is compared without a change here. A member
        // that holds an address would make two equal rigs look different.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&out) + sizeof(void*);
        for (size_t i = 0; i < sizeof out - sizeof(void*); ++i) {
            std::snprintf(b, sizeof b, "%02x", bytes[i]);
            s += b;
        }
        s += " ";
    }
    // The flip-flop counts grow over the whole run, so a toggle that is missed or done twice shows
    // in this field and in all later ones.
    std::snprintf(b, sizeof b, "ff%d,%d", rig.me.flipFlops[0], rig.me.flipFlops[1]);
    return s + b;
}

// What one run leaves behind: for each field the case's name with its snapshot, in order, plus how
// many steps were left out.
struct StepRun {
    std::vector<std::pair<std::string, std::string>> fields;
    uint64_t leftOut = 0;
    // Keyed by the case's text, so two cases with the same text would overwrite each other's
    // count. The tests look counts up with at(), which throws if a text was changed in one place
    // only.
    std::map<std::string, uint64_t> leftOutByCase;
};

void learnKey(CKeyRamp& key, const CKfCellID& cell, bool on, float rate);

// Each input reaches an M/E at rest, then the fields run on: a kept step
// must leave what a step run every field leaves, field by field.
StepRun runThroughInputs(bool keep) {
    Rig rig(keep);
    // The flags are static and outlive a rig. Taking them here and dropping the result keeps marks
    // from an earlier run or from building this rig out of the first field.
    CFrameChangeFlags::take(EFrameChangeReader::kTransitionStep);
    // The case texts count keys from 1 and the code from 0: key0 is "key 1", key1 is "key 2".
    CKeyRamp& key0 = rig.key(0);
    CKeyRamp& key1 = rig.key(1);
    CMainRamp& ramp = rig.ramp();
    CFrFeatureTransition& transition = *rig.transitions.getPartition(0).hcGetTransition();
    const unsigned long key0Device = key0.getDevice().getID();
    // Key 1's effect: two keyframes as the key stands, a third that turns it.
    CEMemSublevelStorage storage;
    // Gives the key pages for registers 5 to 12, which the three cells below need before anything
    // can be learned into them.
    transition_rig::bindKeyStorage(key0, storage);
    const CKfCellID standing(6, 0), standingToo(7, 0), turned(8, 0);
    // Runs key 1 between two learned cells. A time of 1.0 lands on the second cell, as in the case
    // that goes onto the keyframe that turns the key.
    auto keyEffect = [&](const CKfCellID& from, const CKfCellID& to, float time) {
        CInterpParams p;
        p.mNoInterp = false;
        p.initEffRun(from, to);
        p.calcHermiteBasis(time);
        p.mTime = time;
        key0.interpolate(p);
    };
    struct Case {
        const char* what;
        std::function<void()> before;   // ahead of the field
        std::function<void()> between;  // between the first field's halves
    };
    // The cases share one rig, so each starts from what the earlier ones left: the cut to black
    // needs the preset black before it, and later cases undo moves, masks and modes set by earlier
    // ones. Inserting or reordering a case changes what the following ones test.
    const std::vector<Case> cases = {
        {"nothing", [] {}, nullptr},
        // Panels' parameter sets.
        {"the auto rate set", [&] { ramp.getAutoTransRate() = 0.25f; }, nullptr},
        {"the transition type set", [&] { ramp.setTransitionType(2); }, nullptr},
        {"the next elements set", [&] { ramp.setNextElements(0x3, true); }, nullptr},
        {"key 1's mix rate set", [&] { key0.getKeyMixRate() = 0.1f; }, nullptr},
        {"the preview transition asked for", [&] { ramp.getPvwTransOnParam() = true; }, nullptr},
        {"the preview transition dropped", [&] { ramp.getPvwTransOnParam() = false; }, nullptr},
        // Events.
        {"an auto transition", [&] { rig.event(kEIDPerformAutoTrans, rig.partition()); }, nullptr},
        {"a cut", [&] { rig.event(kEIDPerformCut, rig.partition()); }, nullptr},
        {"key 1 mixed", [&] { rig.event(kEIDPerformAutoTrans, key0Device); }, nullptr},
        {"key 1 cut", [&] { rig.event(kEIDPerformCut, key0Device); }, nullptr},
        {"preset black", [&] { rig.event(kEIDPstblk, rig.partition()); }, nullptr},
        {"a cut to black", [&] { rig.event(kEIDPerformCut, rig.partition()); }, nullptr},
        {"all stop", [&] { rig.event(kEIDAllstop, rig.partition()); }, nullptr},
        // Plain members written outside a parameter store.
        {"key 2's chroma key auto setup on", [&] { key1.setChromaKeyAutoSetupOn(true); }, nullptr},
        {"and set again", [&] { key1.setChromaKeyAutoSetupOn(true); }, nullptr},
        {"and off", [&] { key1.setChromaKeyAutoSetupOn(false); }, nullptr},
        {"key 2 moved to partition 2", [&] { key1.setPartitionID(1); }, nullptr},
        {"key 2 back", [&] { key1.setPartitionID(0); }, nullptr},
        {"the elements set for the next transition", [&] { ramp.setNextElements(0x3, true); },
         nullptr},
        {"the run mask drops key 1",
         [&] { ramp.setTransitionElementEnable(false, transitionElementOfKey(0)); }, nullptr},
        {"key 1 cut without the run mask", [&] { rig.event(kEIDPerformCut, key0Device); }, nullptr},
        {"the run mask takes key 1 back",
         [&] { ramp.setTransitionElementEnable(true, transitionElementOfKey(0)); }, nullptr},
        {"a selection change", [&] { key1.selectionChanged(); }, nullptr},
        {"a chained cut", [&] { ramp.setChainedCut(); }, nullptr},
        {"a chained end", [&] { ramp.setChainedEOT(); }, nullptr},
        {"the preview transition kept after its end", [&] { ramp.setPvwTransCancelOn(false); },
         nullptr},
        // A chain led from another M/E pulls between the halves.
        {"a background chain's pull", nullptr, [&] { ramp.setRamp(0.4f); }},
        {"a chain's end", nullptr,
         [&] {
             // The ramp goes back to 0 before the end is flagged, both between the halves of the
             // same field.
             ramp.setRamp(0.0f);
             ramp.setChainedEOT();
         }},
        {"a key chain's cut", nullptr, [&] { ramp.setChainedCut(KeyerIDType(2), 1, 1); }},
        // E-MEM.
        {"an effect runs a field",
         [&] {
             CInterpParams p = runParams();
             transition.interpolate(p);
         },
         nullptr},
        {"a recall", [&] { transition.recallRegister(CKfCellID(5, 1)); }, nullptr},
        {"key 1's keyframes learned",
         [&] {
             // Both values are read first because learnKey() writes to the live key. Two cells
             // then get the key as it stands and the third the opposite on state with rate 0.6.
             // Learning the first cell again puts the key back as it was, so the effect between
             // the two equal cells has nothing to change.
             const bool on = key0.isKeyOn(true);
             const float rate = key0.getKeyMixRate().getVal();
             learnKey(key0, standing, on, rate);
             learnKey(key0, standingToo, on, rate);
             learnKey(key0, turned, !on, 0.6f);
             learnKey(key0, standing, on, rate);
         },
         nullptr},
        {"an effect that leaves key 1 as it stands",
         [&] { keyEffect(standing, standingToo, 0.5f); }, nullptr},
        {"and again between the halves", nullptr, [&] { keyEffect(standing, standingToo, 0.7f); }},
        {"an effect heading for a keyframe that turns key 1",
         [&] { keyEffect(standingToo, turned, 0.3f); }, nullptr},
        {"and onto it", [&] { keyEffect(standingToo, turned, 1.0f); }, nullptr},
        {"and back between the halves", nullptr, [&] { keyEffect(turned, standing, 1.0f); }},
        // A lever arm.
        {"a panel's lever connects and is enabled",
         [&] {
             // Control point 1 is activated before it is enabled; the two lever moves that follow
             // send to the same number, and the run deactivates it at its end.
             rig.mgr.activateCPIDParams(1);
             rig.lever().getEnable()[1] = true;
         },
         nullptr},
        {"the lever moves", [&] { sendLever(rig, 1, 0.3f); }, nullptr},
        {"the lever back to 0", [&] { sendLever(rig, 1, 0.0f); }, nullptr},
        // The M/E's mode and the keyers' answers (their parameters' stores).
        {"clean feed", [&] { rig.me.mode = 1; }, nullptr},
        {"split", [&] { rig.me.mode = 3; }, nullptr},
        {"normal again", [&] { rig.me.mode = 0; }, nullptr},
        {"a keyer's preview",
         [&] {
             // The fake's array is a plain member whose write marks nothing, so the flags are
             // marked by hand to let the next field notice the change.
             rig.me.preview[2] = true;
             CFrameChangeFlags::markAll();
         },
         nullptr},
        {"nothing again", [] {}, nullptr},
    };
    StepRun run;
    for (const Case& c : cases) {
        if (c.before)
            c.before();
        // Read after the input was applied, so the difference taken below covers just this case's
        // twelve fields.
        const uint64_t before = rig.transitions.getStepsLeftOut();
        // Twelve fields give a change time to work through and the M/E time to come back to rest.
        // The tests' failure messages take the field number as i % 12, so the two have to change
        // together.
        for (int i = 0; i < 12; ++i) {
            // The between step goes with the first field alone; the other eleven run undisturbed.
            rig.field(i == 0 ? c.between : nullptr);
            run.fields.emplace_back(c.what, shown(rig));
        }
        run.leftOutByCase[c.what] = rig.transitions.getStepsLeftOut() - before;
    }
    run.leftOut = rig.transitions.getStepsLeftOut();
    rig.mgr.deactivateCPIDParams(1);
    return run;
}

void learnKey(CKeyRamp& key, const CKfCellID& cell, bool on, float rate) {
    // The key's live values are set first, since the learn that follows takes what the key holds.
    // They stay set afterwards, so a caller that needs the earlier state has to put it back.
    key.setKeyOn(on);
    key.getKeyMixRate() = rate;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    key.learnRegister(op);
}

struct RestRun {
    std::vector<std::pair<std::string, std::string>> fields;
    std::map<std::string, uint64_t> leftOutByCase;
};

// Each input reaches keys at rest (the M/E's step runs every field): a key
// that leaves its selection and step out must leave what running them
// leaves, field by field.
RestRun runKeysThroughInputs(bool keepRest) {
    // A static switch shared by all key ramps, so it is set before the rig is built and turned on
    // again at the end of the run for the tests that follow.
    CKeyRamp::setKeepingRestSteps(keepRest);
    // With the M/E's own keeping off its step runs every field, so what is counted comes from the
    // keys alone.
    Rig rig(false);
    CEMemSublevelStorage storage;
    CKeyRamp& key0 = rig.key(0);
    transition_rig::bindKeyStorage(key0, storage);
    const CKfCellID first(5, 0), second(6, 0), third(7, 0);
    learnKey(key0, first, true, 0.2f);
    learnKey(key0, second, true, 0.2f);
    learnKey(key0, third, false, 0.6f);
    // After learning, the key is set off with rate 0.25, which matches none of the three cells.
    // The first effect therefore has to turn it on and change its rate before it can rest.
    key0.setKeyOn(false);
    key0.getKeyMixRate() = 0.25f;
    CMainRamp& ramp = rig.ramp();
    auto device = [&](int k) { return rig.key(k).getDevice().getID(); };
    // Shared by all effect cases. Those that start an effect set it back to 0; the case resting on
    // the last keyframe leaves it alone and so stays at the 1.0 the case before it reached.
    float effectTime = 0.0f;
    auto effect = [&](const CKfCellID& from, const CKfCellID& to, float step) {
        // The cells and the step are captured by copy because they are parameters of the outer
        // lambda and are gone when the returned one runs. The rest is captured by reference and
        // lives as long as the run.
        return [&, from, to, step] {
            CInterpParams p;
            p.mNoInterp = false;
            p.initEffRun(from, to);
            // Time moves on by one step a field and stops at 1. With a step of 0.25 it goes 0.25,
            // 0.5, 0.75, 1.0, and the remaining eight of the twelve fields hold the last keyframe.
            effectTime = std::min(1.0f, effectTime + step);
            p.calcHermiteBasis(effectTime);
            p.mTime = effectTime;
            key0.interpolate(p);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> before;      // ahead of the case's first field
        std::function<void()> everyField;  // ahead of each field (an effect's field)
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, nullptr},
        {"key 1 set on", [&] { key0.setKeyOn(true); }, nullptr},
        {"key 1's mix rate set", [&] { key0.getKeyMixRate() = 0.1f; }, nullptr},
        {"key 2 mixed on", [&] { rig.event(kEIDPerformAutoTrans, device(1)); }, nullptr},
        {"key 3 cut on", [&] { rig.event(kEIDPerformCut, device(2)); }, nullptr},
        {"key 4's chroma key auto setup on", [&] { rig.key(3).setChromaKeyAutoSetupOn(true); },
         nullptr},
        {"and off", [&] { rig.key(3).setChromaKeyAutoSetupOn(false); }, nullptr},
        {"an effect holds key 1 on", [&] { effectTime = 0.0f; }, effect(first, second, 0.25f)},
        {"an effect takes key 1 off and moves its rate", [&] { effectTime = 0.0f; },
         effect(second, third, 0.1f)},
        {"the effect rests on its last keyframe", nullptr, effect(second, third, 0.0f)},
        {"the next transition takes key 2",
         [&] { ramp.setNextElements(kTransElementBackground | transitionElementOfKey(1), true); },
         nullptr},
        {"a short auto that ends",
         [&] {
             // This rate is not put back, so the second auto transition further down, which sets
             // none, uses it too.
             ramp.getAutoTransRate() = 0.05f;
             rig.event(kEIDPerformAutoTrans, rig.partition());
         },
         nullptr},
        {"the background alone again", [&] { ramp.setNextElements(kTransElementBackground, true); },
         nullptr},
        {"another auto that ends", [&] { rig.event(kEIDPerformAutoTrans, rig.partition()); },
         nullptr},
        {"a selection change", [&] { rig.key(4).selectionChanged(); }, nullptr},
        {"key 5 moved to partition 2", [&] { rig.key(4).setPartitionID(1); }, nullptr},
        {"clean feed", [&] { rig.me.mode = 1; }, nullptr},
        {"split with key 6 on partition 2",
         [&] {
             // The keyer is assigned before the mode changes, so the first split field already
             // finds it on partition 2. Only the mode goes back later; the assignment stays.
             rig.me.resource[5] = 1;
             rig.me.mode = 3;
         },
         nullptr},
        {"normal again", [&] { rig.me.mode = 0; }, nullptr},
        {"all stop", [&] { rig.event(kEIDAllstop, rig.partition()); }, nullptr},
        {"nothing again", [] {}, nullptr},
    };
    RestRun run;
    for (const Case& c : cases) {
        if (c.before)
            c.before();
        // The counter is static and adds up over all keys and all runs, so only differences mean
        // anything.
        const uint64_t before = CKeyRamp::restStepsLeftOut();
        for (int i = 0; i < 12; ++i) {
            // An effect writes to its key ahead of each field, also when it writes the values
            // already there; such a key has to be able to rest all the same.
            if (c.everyField)
                c.everyField();
            rig.field(nullptr);
            run.fields.emplace_back(c.what, shown(rig));
        }
        run.leftOutByCase[c.what] = CKeyRamp::restStepsLeftOut() - before;
    }
    CKeyRamp::setKeepingRestSteps(true);
    return run;
}

}  // namespace

TEST(KeyRampRestStep, AKeyLeavingItsStepOutAtRestLeavesWhatItsStepOfEveryFieldLeaves) {
    const RestRun whole = runKeysThroughInputs(false);
    const RestRun kept = runKeysThroughInputs(true);
    ASSERT_EQ(whole.fields.size(), kept.fields.size());
    // Stops at the first field that differs, since state carries on and later differences would
    // mostly follow from that one. The message names the input and how many fields after it the
    // runs parted.
    for (size_t i = 0; i < whole.fields.size(); ++i)
        ASSERT_EQ(kept.fields[i].second, whole.fields[i].second)
            << "field " << i % 12 << " after: " << whole.fields[i].first;
    // The full run has to count nothing, or the comparison would be between two runs that both
    // skip.
    for (const auto& [what, n] : whole.leftOutByCase)
        EXPECT_EQ(n, 0u) << what;
    // Six keys, two left-outs a field each: after a change the key's next
    // run is watched, the ones after it are left out.
    EXPECT_EQ(kept.leftOutByCase.at("nothing again"), 12u * 6u * 2u);
    // Of 12 * 6 * 2 = 144 possible left-outs at least 120 are asked for, which leaves room for two
    // whole fields of running after the change.
    EXPECT_GE(kept.leftOutByCase.at("key 1 set on"), 10u * 6u * 2u);
    // Keys the effect does not move rest through its fields; so does the
    // key it holds on.
    EXPECT_GE(kept.leftOutByCase.at("an effect holds key 1 on"), 10u * 6u * 2u);
    EXPECT_GE(kept.leftOutByCase.at("the effect rests on its last keyframe"), 10u * 6u * 2u);
}

// Lands a panel's set of a key's mix rate at the worst time for the rest
// keeping: inside the step, after it read the rate, as the key comes back
// to rest (its monitoring line of the ramp falling there is the hook).
class SetDuringTheStep : public CReportFacility {
public:
    explicit SetDuringTheStep(CKeyRamp& key) : mKey(key) {}
    void reportUntagged(eReportingLevel, char const* text, unsigned int) const override {
        // Finds the moment by the text of the key's monitoring line. If that text changes the set
        // is never made, and the test's check for exactly one set fails.
        if (mArmed && std::strstr(text, "doTrans-NoMix") != nullptr) {
            mKey.getKeyMixRate() = 0.4f;
            // Disarmed after one set, so later fields that report the same line do not write the
            // rate again.
            mArmed = false;
            ++mSets;
        }
    }
    // Mutable because the report call that changes them is const.
    mutable bool mArmed = false;
    mutable int mSets = 0;

private:
    CKeyRamp& mKey;
};

// A chained key (its selection runs every field) held active by its chroma
// key auto setup, then back to rest: a set that lands in the step that
// comes back, while its stores move no count, still reaches the rate the
// field restores, and the key's step is left out again after.
TEST(KeyRampRestStep, ASetLandingAsAKeyComesBackToRestReachesTheRestoredRate) {
    CKeyRamp::setKeepingRestSteps(true);
    Rig rig(false);
    CKeyRamp& key = rig.key(0);
    CKeyChainCtrl chain(1);
    // The link is made in both directions, chain to key and key to chain, and both are taken off
    // again at the end of the test.
    ASSERT_TRUE(chain.setKeyRamp(kLogicalME1, key.getKeyer(), &key));
    key.setKeyChain(&chain);
    SetDuringTheStep panel(key);
    // The global facility points at a local object from here on. It is put back before the first
    // ASSERT that follows, because a failing ASSERT returns at once and would leave the pointer on
    // a dead object.
    CReportFacility* const saved = pErrorLogReportFacility;
    pErrorLogReportFacility = &panel;
    // The key reports the line that the hook waits for while its monitoring is on.
    key.setDebugMonitoring(true);
    for (int i = 0; i < 3; ++i)
        rig.field(nullptr);
    key.setChromaKeyAutoSetupOn(true);
    for (int i = 0; i < 3; ++i)
        rig.field(nullptr);
    key.setChromaKeyAutoSetupOn(false);
    // Armed just before the one field in which the key comes back to rest, so the set cannot land
    // in an earlier step.
    panel.mArmed = true;
    rig.field(nullptr);
    const int sets = panel.mSets;
    std::vector<float> rates;
    const uint64_t before = CKeyRamp::restStepsLeftOut();
    for (int i = 0; i < 4; ++i) {
        rig.field(nullptr);
        rates.push_back(key.getEffectiveRate().getVal());
    }
    // Four fields with five unchained keys at two left-outs each make 40, and the chained key's
    // step in the third and fourth fields adds 2, so 42 are expected.
    const uint64_t leftOut = CKeyRamp::restStepsLeftOut() - before;
    key.setDebugMonitoring(false);
    pErrorLogReportFacility = saved;
    key.setKeyChain(nullptr);
    chain.setKeyRamp(kLogicalME1, key.getKeyer(), nullptr);
    ASSERT_EQ(sets, 1);
    // Compared with the rate the key holds now, in all four fields: a rate remembered from before
    // the set would show up here from the first field on.
    EXPECT_EQ(rates, std::vector<float>(4, key.getKeyMixRate().getVal()));
    // The other five keys' selections and steps, and the chained key's
    // step from the third field on (the second watches the rate the first
    // stored).
    EXPECT_EQ(leftOut, 4u * 5u * 2u + 2u);
}

TEST(TransitionStepKeep, AStepLeftOutAtRestLeavesWhatAStepOfEveryFieldLeaves) {
    const StepRun whole = runThroughInputs(false);
    const StepRun kept = runThroughInputs(true);
    EXPECT_EQ(whole.leftOut, 0u);
    ASSERT_EQ(whole.fields.size(), kept.fields.size());
    for (size_t i = 0; i < whole.fields.size(); ++i)
        ASSERT_EQ(kept.fields[i].second, whole.fields[i].second)
            << "field " << i % 12 << " after: " << whole.fields[i].first;
    // At rest the step goes after the field that finds it left everything
    // as it was (the first after the change runs; so does the one after a
    // step that stored a value). A writer that stores what stands changes
    // nothing.
    EXPECT_GE(kept.leftOutByCase.at("a keyer's preview"), 9u);
    // Nine of twelve leaves up to three fields to run after the change before the step has to stay
    // out.
    EXPECT_GE(kept.leftOutByCase.at("key 2 back"), 9u);
    // All twelve, the first field included: here the input itself must not cause a single run.
    EXPECT_EQ(kept.leftOutByCase.at("and set again"), 12u);
    EXPECT_EQ(kept.leftOutByCase.at("nothing again"), 12u);
    EXPECT_EQ(kept.leftOutByCase.at("an effect that leaves key 1 as it stands"), 12u);
    // A floor over the whole script, more than 200 fields left out, which also covers the cases
    // not named above.
    EXPECT_GT(kept.leftOut, 20u * 10u);
}

}  // namespace transition_step_keep_test
