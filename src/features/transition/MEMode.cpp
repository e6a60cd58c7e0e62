/*
 * Steers one M/E's transitions: it turns operator events into calls on the main ramp and the key
 * ramps, steps those ramps each field, and lays the result out on the program outputs as a current
 * stack (0) and a next stack (1). In normal mode doTransitions moves the ramps and sets the key
 * flags, then doOutputStacks reads the ramps to fill the outputs and derives each key's tally from
 * what it laid. Both partitions are held, but the main ramp is partition 0's throughout. The other
 * set-ups place keys by partition, from enables and resource assignments or from a rule table. Key
 * ramps are looked up on demand and may be null.
 */
#include "features/transition/MEMode.h"

#include <cstdlib>
#include <string>

#include "emem/EMemConsoleIO.h"

#include "features/transition/FrFeaturePartition.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/MainRamp.h"
#include "features/transition/PGMOutput.h"
#include "features/transition/TransitionIF.h"
#include "panellink/CpiEventData.h"
#include "runtime/Prefetch.h"
#include "runtime/ReportLine.h"

// The main ramp is fetched once from the first partition, so that partition must exist and already
// have its ramp when the mode is built.
CMEMode::CMEMode(CPGMOutput* outputs, CFrFeaturePartition* const* partitions, CTransitionMEIF& me)
    : mpOutputs(outputs),
      mpPartitions{partitions[0], partitions[1]},
      mME(me),
      mpMainRamp(partitions[0]->getMainRamp()) {}

void CMEMode::updateLastBkGndEMemTransFieldCnt(unsigned long count) {
    mLastBkgdEMemField = count;
    if (mDebugMonitoring)
        reportLine(kReportInformation, "   Field Cnt:%lu Bkgd EMem Toggle\n", count);
}

bool CMEMode::featureTests(CMenuCallbacks* menu) {
    using emem_console::say;
    for (;;) {
        std::string text = "phyME" +
                           CDeviceID::longName(static_cast<ePhysicalMEId>(mME.getPhyMEIdAcquired())) +
                           " MEMode Feature Tests-Monitoring is " +
                           (mDebugMonitoring ? "On " : "Off") + "\n";
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            const CKeyRamp* key = getKeyRamp(k);
            text += " [ " + std::to_string(k + 1) + "] Key Ramp -Mon " +
                    (key == nullptr ? "None" : key->isDebugMonitoringOn() ? "On " : "Off");
            if (k == 2 || k == 4)
                text += "\n";
        }
        // For selection 9 the menu shows the state the choice would switch to, "Off" while
        // monitoring is on; the key lines above show the present state.
        text += " [ 7] Toggle Monitoring  [ 8] Display Last Trans\n [ 9] Set PriRamp-Mon ";
        text += mpMainRamp->isDebugMonitoringOn() ? "Off" : "On";
        text += " [ x] Exit\n";
        say(menu, text);
        const std::string reply = emem_console::askText(menu, "Select Feature", 5);
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        // Text without a leading number gives 0, which matches no branch, so the menu is simply
        // shown again. Only an empty reply or an x leaves the loop.
        const int selection = std::atoi(reply.c_str());
        if (selection >= 1 && selection <= kNumKeyersPerME) {
            if (CKeyRamp* key = getKeyRamp(selection - 1))
                key->featureTests(menu);
        } else if (selection == 7) {
            mDebugMonitoring = !mDebugMonitoring;
        } else if (selection == 8) {
            say(menu, "\nLast Transition FCs:\nLast Bkgnd Trans in field Cnt:" +
                          std::to_string(mLastBkgdEMemField) + "\n");
            for (int k = 0; k < kNumKeyersPerME; ++k) {
                if (const CKeyRamp* key = getKeyRamp(k)) {
                    say(menu, " Key" + std::to_string(k + 1) + ":");
                    key->printLastFieldCounts(menu);
                }
            }
        } else if (selection == 9) {
            mpMainRamp->setDebugMonitoring(!mpMainRamp->isDebugMonitoringOn());
        }
    }
}

void CMEMode::prefetchField() const {
    // A key ramp's prefetch reads its head to choose its lines: the six
    // heads asked for first wait once together, not one after another.
    const CKeyRamp* keys[kNumKeyersPerME];
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if ((keys[k] = getKeyRamp(k)) != nullptr)
            keys[k]->prefetchHead();
    prefetchLines(&mpPartitions[0]->mEMemInterpolating, 8);
    mpMainRamp->prefetchField();
    for (const CKeyRamp* key : keys)
        if (key != nullptr)
            key->prefetchField();
    prefetchLines(mpOutputs, kNumPGMOutputsPerME * sizeof *mpOutputs);
}

// While this holds, autotrans, cut and pstblk refuse the operator's event, since the keyframe
// effect is driving the transition for the field. In normal mode doTransitions clears the flag at
// the end of its pass.
bool CMEMode::isInterpolating() const {
    return mpPartitions[0]->mEMemInterpolating;
}

// A partition other than 1 is taken as 0. The raw interpolation flag is tested here, so the answer
// turns false once the transition pass has cleared it.
bool CMEMode::isKeyActive(int partition, int key) const {
    const CKeyRamp* k = getKeyRamp(key);
    const CFrFeaturePartition* p = mpPartitions[partition == 1 ? 1 : 0];
    return k != nullptr && k->isDissolvable() && p->mEMemInterpolating &&
           p->getMainRamp()->isKeyActive(key, true);
}

// The bus passes with any non-zero tally, but the key must have exactly kTransTallyOn, so a key
// under preset black does not qualify. Both the key's own ramp and the main ramp must be at a
// limit, so no move is under way.
bool CMEMode::isKeyDropOk(int keyer, int bkgd) const {
    const CKeyRamp* k = getKeyRamp(keyer);
    return k != nullptr && isBusOnAir(bkgd) != 0 && k->getKeyAirState() == kTransTallyOn &&
           k->isRampOnLimit() && mpMainRamp->isRampOnLimit();
}

bool CMEMode::isResourceAssignedToThePartition(int key, int partition) const {
    const int a = mME.getKeyerResourceAssignment(key);
    // An assignment of 2 matches whichever partition is asked for; 0 or 1 matches only that one.
    return a == partition || a == 2;
}

// passMainEOT relies on this as its null check: it uses the key without testing it again, so a
// true answer must mean that the key ramp exists.
bool CMEMode::followsRamp(int key, int) const {
    return getKeyRamp(key) != nullptr;
}

// Hands the main ramp's end to each key that follows it, by preset-black phase. The first phase
// and an ordinary end both come down to mainEOT(true) in the key; only the second phase is handled
// differently.
void CMEMode::passMainEOT(CMainRamp& ramp, int partition) {
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        if (!followsRamp(k, partition))
            continue;
        CKeyRamp* key = getKeyRamp(k);
        if (ramp.is1stTrans())
            key->pstblk1stEOT();
        else if (ramp.is2ndTrans())
            key->pstblk2ndEOT();
        else
            key->mainEOT(true);
    }
    // Acknowledged last, so that every key has chosen its handling by the phase in which the ramp
    // reached its end.
    ramp.eotProcessed();
}

// The partition indexes the two-entry array directly and must be 0 or 1.
bool CMEMode::isKeyEnabled(int partition, int key, int output) const {
    return mpPartitions[partition]->isKeyEnabledOnPgmOutput(key, output);
}

// The output is ignored: without a mode's own version, a key has the same tally on every output.
int CMEMode::isKeyOnAir(int key, int) const {
    return isKeyOnAir(key);
}

int CMEMode::isLookaheadKeyOnAir(int key, int) const {
    return isLookaheadKeyOnAir(key);
}

// Only an exact kTransTallyOn becomes true; a key or bus under preset black reads as false here.
void CMEMode::readTallyAnswers(CModeTallyAnswers& a) const {
    for (int o = 0; o < 4; ++o) {
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            a.keyOnAir[k][o] = isKeyOnAir(k, o) == kTransTallyOn;
            a.keyNext[k][o] = isLookaheadKeyOnAir(k, o) == kTransTallyOn;
        }
        for (int b = 0; b < kNumBkgdsPerME; ++b) {
            a.busOnAir[b][o] = isBusOnAir(b, o) == kTransTallyOn;
            a.busNext[b][o] = isLookaheadBusOnAir(b, o) == kTransTallyOn;
        }
    }
}

int CMENormalMode::isKeyOnAir(int key, int output) const {
    return output == 0 ? isKeyOnAir(key) : static_cast<int>(kTransTallyOff);
}

int CMENormalMode::isLookaheadKeyOnAir(int key, int output) const {
    return output == 0 ? isLookaheadKeyOnAir(key) : static_cast<int>(kTransTallyOff);
}

// Must give the same key answers as the two-argument calls above, with one ramp look-up per key
// instead of four: a key can be on only at output 0, the rest are false. A bus answer is the same
// for all four outputs.
void CMENormalMode::readTallyAnswers(CModeTallyAnswers& a) const {
    auto fill = [](bool (&row)[4], bool v) { row[0] = row[1] = row[2] = row[3] = v; };
    auto first = [](bool (&row)[4], bool v) {
        row[0] = v;
        row[1] = row[2] = row[3] = false;
    };
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        first(a.keyOnAir[k], isKeyOnAir(k) == kTransTallyOn);
        first(a.keyNext[k], isLookaheadKeyOnAir(k) == kTransTallyOn);
    }
    for (int b = 0; b < kNumBkgdsPerME; ++b) {
        fill(a.busOnAir[b], isBusOnAir(b) == kTransTallyOn);
        fill(a.busNext[b], isLookaheadBusOnAir(b) == kTransTallyOn);
    }
}

// Lays one key into both stacks of an output. The caller must have checked that key k exists and
// have run computeLayers, as the next stack may hold the key at another layer than the current
// one.
void CMEMode::layNormalKey(CPGMOutput& out, CMainRamp& ramp, int layer, int k, bool interp,
                           bool offSOT) const {
    const CKeyRamp* key = getKeyRamp(k);
    const bool pb2 = ramp.is2ndTrans();
    const eKeyActivityState activity = key->activityInStep();
    // Filled by position, so the order here must follow the members of CNextKeyState; most are
    // bools, and a swapped pair would still compile.
    const CNextKeyState s{key->isKeyOnInStep(),
                          activity == kKeyActivityActive,
                          activity == kKeyActivityOff,
                          activity == kKeyActivityInactive,
                          key->isDissolvable(),
                          ramp.isKeyActive(k, interp),
                          ramp.is1stTrans(),
                          pb2,
                          ramp.isRampOnLimit(),
                          interp,
                          offSOT};
    // The current stack drops a key that is active but not yet on, as it is only coming in, and
    // drops every key in the second preset-black phase. For example, with an operator's
    // transition, an active key that is off is left out here but kept in stack 1, while an active
    // key that is on gets the reverse.
    out.setKeyActive(0, layer, (!s.act || s.on) && !pb2);
    out.setKeyActive(1, ramp.getLayer(1, k), !isNextKeyInactive(s));
}

// x is the current background and y the one a transition leads to. Normal mode passes 0 and 1:
// with no background transition both stacks get 0, and with one selected stack 1 gets 1. The half
// that is black in a preset-black move gets kNoBackgroundLayer but is still marked active.
void CMEMode::layBackgrounds(CPGMOutput& out, CMainRamp& ramp, const CFrFeaturePartition& p, int x,
                             int y) const {
    const bool interp = p.isEMemFieldInterpolated();
    out.setBackground(0, ramp.is2ndTrans() ? kNoBackgroundLayer : x);
    out.setBkgdActive(0, true);
    int next;
    // During the first phase the next stack shows no background until the ramp reaches a limit;
    // from then on the ordinary choice below applies.
    if (ramp.is1stTrans() && !ramp.isRampOnLimit())
        next = kNoBackgroundLayer;
    else if ((interp && p.mNextBkgdIsCurrent) || (!interp && !ramp.isBackgroundActive(false)))
        next = x;
    else
        next = y;
    out.setBackground(1, next);
    out.setBkgdActive(1, true);
}

void CMEMode::copyBackgrounds(CPGMOutput& to, const CPGMOutput& from) {
    for (int stack = 0; stack < kNumKeyStacks; ++stack) {
        to.setBackground(stack, from.hcBackground(stack));
        to.setBkgdActive(stack, from.hcBackgroundIsActive(stack));
    }
}

namespace {
// An output not laid out this field may not hold the key at all: that is
// no fault, it is just not on.
bool holdsActive(const CPGMOutput& out, int stack, int key) {
    for (int layer = 0; layer < kNumKeyersPerME; ++layer)
        if (out.hcKey(stack, layer) == key)
            return out.hcKeyIsActive(stack, layer);
    return false;
}
}  // namespace

// Derives a key's tally from all outputs together: being active on one of them is enough. The
// current stack counts until the ramp is at its end, the next stack once the ramp has left its
// start. With the key only in stack 1, a ramp at its start gives off, or under preset black in the
// second phase, and a ramp midway gives on.
void CMEMode::updateTallyAllOutputs(int k, CMainRamp& ramp) const {
    CKeyRamp* key = getKeyRamp(k);
    if (key == nullptr)
        return;
    bool cur = false;
    bool nxt = false;
    for (int o = 0; o < kNumPGMOutputsPerME; ++o) {
        cur = cur || holdsActive(mpOutputs[o], 0, k);
        nxt = nxt || holdsActive(mpOutputs[o], 1, k);
    }
    int tally = kTransTallyOff;
    if ((cur && !ramp.isRampOnEOT()) || (nxt && !ramp.isRampOnSOT()))
        tally = kTransTallyOn;
    else if ((cur && ramp.is1stTrans() && ramp.isRampOnEOT()) ||
             (nxt && ramp.is2ndTrans() && ramp.isRampOnSOT()))
        tally = kTransTallyUnderPstBlk;
    key->updateTally(tally);
}

namespace {
// Clears only the active flags and backgrounds; the key number each layer holds is left as it was.
void clearOutput(CPGMOutput& out) {
    for (int stack = 0; stack < kNumKeyStacks; ++stack) {
        for (int layer = 0; layer < kNumKeyersPerME; ++layer)
            out.setKeyActive(stack, layer, false);
        out.setBackground(stack, kNoBackgroundLayer);
        out.setBkgdActive(stack, false);
    }
}
}  // namespace

// Gives both stacks the same active keys and no background for the outputs of partition p. Layers
// 4 and up are set inactive explicitly, so nothing stays active there from an earlier field.
void CMEMode::setup_eDPMOutputs(int p) {
    CMainRamp& ramp = *mpMainRamp;
    for (int o = 0; o < kNumPGMOutputsPerME; ++o) {
        if (!isOutputOfPartition(o, p))
            continue;
        CPGMOutput& out = mpOutputs[o];
        ramp.computeLayers(out);
        out.setRampToUse(0);
        for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
            const int k = ramp.getKey(0, layer);
            const bool on =
                layer < 4 && isKeyEnabled(p, k, o) && isResourceAssignedToThePartition(k, p);
            out.setKeyActive(0, layer, on);
            out.setKeyActive(1, layer, on);
            if (const CKeyRamp* key = getKeyRamp(k))
                out.setKeyOn(k, key->isKeyOn(true));
        }
        for (int stack = 0; stack < kNumKeyStacks; ++stack) {
            out.setBackground(stack, kNoBackgroundLayer);
            out.setBkgdActive(stack, false);
        }
    }
    // Runs after the layout because the tally is read back from the outputs, including those that
    // belong to the other partition.
    for (int k = 0; k < kNumKeyersPerME; ++k)
        updateTallyAllOutputs(k, ramp);
    if (p == 0 || p == 1)
        mFixedOutputs[p] = true;
}

namespace {

// One ARC placement: an output, a stack, a layer and a key.
struct ArcKey {
    int output, stack, layer, key;
};
// A rule's placements (up to six) and backgrounds of the current stack.
struct ArcRule {
    // Only the first numKeys entries count, eight in the fullest rules. The unused ones are all
    // zero, which would itself be a valid placement: key 0 on output 0, stack 0, layer 0.
    ArcKey keys[12];
    int numKeys;
    // Indexed by output; the background goes to stack 0 only.
    int bkgd[4];  // -1 none
};
constexpr int kArcA = 0, kArcB = 1, kArcU1 = 4, kArcU2 = 5, kArcNone = -1;
// Read as output, stack, layer, key, all from zero: output 0 carries key 0 in both stacks and adds
// key 1 on layer 1 of its next stack, while output 1 carries key 0 in the current stack alone. The
// backgrounds are kArcA on output 0 and kArcB on output 1.
constexpr ArcRule kArc0 = {{{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 1}, {1, 0, 0, 0}},
                           4,
                           {kArcA, kArcB, kArcNone, kArcNone}};
constexpr ArcRule kArc1 = {{{2, 0, 0, 4}, {2, 1, 0, 4}, {2, 1, 1, 5}, {3, 0, 0, 4}},
                           4,
                           {kArcNone, kArcNone, kArcU1, kArcU2}};
constexpr ArcRule kArc2 = {{{0, 0, 0, 2},
                            {0, 1, 0, 2},
                            {0, 1, 1, 4},
                            {1, 0, 0, 2},
                            {2, 0, 0, 3},
                            {2, 1, 0, 3},
                            {2, 1, 1, 5},
                            {3, 0, 0, 3}},
                           8,
                           {kArcA, kArcB, kArcU1, kArcU2}};
// The same as the placements and backgrounds of kArc2 for outputs 2 and 3; a change to one
// probably belongs in both.
constexpr ArcRule kArc3 = {{{2, 0, 0, 3}, {2, 1, 0, 3}, {2, 1, 1, 5}, {3, 0, 0, 3}},
                           4,
                           {kArcNone, kArcNone, kArcU1, kArcU2}};
constexpr ArcRule kArc6 = {{{0, 0, 0, 5},
                            {0, 0, 1, 0},
                            {2, 0, 0, 4},
                            {2, 0, 1, 1},
                            {2, 1, 0, 4},
                            {2, 1, 1, 3},
                            {3, 0, 0, 4},
                            {3, 0, 1, 2}},
                           8,
                           {kArcNone, kArcNone, kArcNone, kArcNone}};
// The same as kArc6's placements for outputs 2 and 3.
constexpr ArcRule kArc7 = {
    {{2, 0, 0, 4}, {2, 0, 1, 1}, {2, 1, 0, 4}, {2, 1, 1, 3}, {3, 0, 0, 4}, {3, 0, 1, 2}},
    6,
    {kArcNone, kArcNone, kArcNone, kArcNone}};
// kArc7 with key 0 in place of key 4.
constexpr ArcRule kArc8 = {
    {{2, 0, 0, 0}, {2, 0, 1, 1}, {2, 1, 0, 0}, {2, 1, 1, 3}, {3, 0, 0, 0}, {3, 0, 1, 2}},
    6,
    {kArcNone, kArcNone, kArcNone, kArcNone}};
// Rules 0 to 9.
constexpr const ArcRule* kArcRules[] = {&kArc0, &kArc1, &kArc2, &kArc3, &kArc2,
                                        &kArc3, &kArc6, &kArc7, &kArc8, &kArc8};

}  // namespace

// Lays out partition p's outputs from its rule. They are cleared and marked fixed before the rule
// is looked at, so a rule outside 0 to 9 leaves them with no active key or background rather than
// with the last layout.
void CMEMode::setup_ArcChannelOutputs(int p) {
    for (int o = 0; o < kNumPGMOutputsPerME; ++o)
        if (isOutputOfPartition(o, p))
            clearOutput(mpOutputs[o]);
    if (p == 0 || p == 1)
        mFixedOutputs[p] = true;
    const int rule = mpPartitions[p]->getSuiteArcChannelRule();
    if (rule < 0 || rule > 9)
        return;
    const ArcRule& r = *kArcRules[rule];
    for (int i = 0; i < r.numKeys; ++i) {
        const ArcKey& a = r.keys[i];
        // A rule may name outputs of both partitions, so each placement is filtered: the output
        // must belong to p, and the key must be enabled on it and assigned to p. A dropped
        // placement leaves its layer inactive.
        if (!isOutputOfPartition(a.output, p) || !isKeyEnabled(p, a.key, a.output) ||
            !isResourceAssignedToThePartition(a.key, p))
            continue;
        mpOutputs[a.output].setKey(a.stack, a.layer, a.key);
        mpOutputs[a.output].setKeyActive(a.stack, a.layer, true);
    }
    for (int o = 0; o < kNumPGMOutputsPerME; ++o) {
        if (r.bkgd[o] == kArcNone || !isOutputOfPartition(o, p))
            continue;
        mpOutputs[o].setBackground(0, r.bkgd[o]);
        mpOutputs[o].setBkgdActive(0, true);
    }
}

CKeyRamp* CMEMode::getKeyRamp(int keyer) const {
    return mME.getKeyRamp(keyer);
}

// An event without data means toggle; otherwise the first byte is the action, which callers must
// still check with isKeyerActionValid.
int CMEMode::keyAction(const CpiEventData& event) {
    if (event.getExtraDataSize() == 0 || event.getVal(nullptr) == nullptr)
        return kKeyerActionToggle;
    return event.getVal(nullptr)[0];
}

// The event's device chooses the target: partition 0's own device runs the main ramp, a keyer's
// device mixes that key alone. The action byte is checked first in both cases, though the main
// ramp does not use it. False means nothing was started.
bool CMEMode::autotrans(CpiEventData& event) {
    if (isInterpolating())
        return false;
    const int action = keyAction(event);
    if (!isKeyerActionValid(action))
        return false;
    if (event.getDevice() == mpPartitions[0]->getDevice().getID()) {
        mpMainRamp->autotrans();
        return true;
    }
    const bool onLimit = mpMainRamp->isRampOnLimit();
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr || key->getDevice().getID() != event.getDevice())
            continue;
        // A key that rides the main transition may mix by itself only while the main ramp rests at
        // a limit; midway, the main ramp has hold of it and the request is refused.
        if (!mpMainRamp->isKeyActive(k, false) || onLimit)
            return key->keymix(action);
        return false;
    }
    return false;
}

bool CMEMode::cut(CpiEventData& event) {
    if (isInterpolating())
        return false;
    const int action = keyAction(event);
    if (!isKeyerActionValid(action))
        return false;
    if (event.getDevice() == mpPartitions[0]->getDevice().getID()) {
        mpMainRamp->cut();
        return true;
    }
    const bool first = mpMainRamp->is1stTrans();
    const bool atSOT = mpMainRamp->isRampOnSOT();
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr || key->getDevice().getID() != event.getDevice())
            continue;
        // In the first preset-black phase, once the ramp has left its start, a key that is off is
        // refused whatever the action, so it cannot be cut in on the way to black.
        if (first && !key->isKeyOn(true) && !atSOT)
            return false;
        return key->keycut(action, false, 0);
    }
    return false;
}

bool CMEMode::pstblk(CpiEventData& event) {
    if (isInterpolating() || event.getDevice() != mpPartitions[0]->getDevice().getID())
        return false;
    mpMainRamp->pstblk();
    return true;
}

// Not refused during interpolation, unlike the other actions. The main ramp stops only for its own
// device, but all keys stop whichever device sent the event.
bool CMEMode::allstop(CpiEventData& event) {
    if (event.getDevice() == mpPartitions[0]->getDevice().getID())
        mpMainRamp->allstop();
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (CKeyRamp* key = getKeyRamp(k))
            key->allstop();
    return true;
}

bool CMEMode::isKeyOn(int key) const {
    const CKeyRamp* k = getKeyRamp(key);
    return k && k->isKeyOn(true);
}

int CMEMode::isKeyOnAir(int key) const {
    const CKeyRamp* k = getKeyRamp(key);
    return k ? k->getKeyAirState() : static_cast<int>(kTransTallyOff);
}

// The key's state after the next transition: riding it flips the key, not riding it keeps it. A
// key that is on and selected gives off; one that is off and selected, or on and not selected,
// gives on.
int CMEMode::isLookaheadKeyOnAir(int key) const {
    return isKeyOn(key) != mpMainRamp->isKeyActive(key, false) ? kTransTallyOn : kTransTallyOff;
}

int CMEMode::isBusOnAir(int bus) const {
    const CMainRamp& ramp = *mpMainRamp;
    if (bus == 0) {
        if (ramp.isInBlack())
            return kTransTallyUnderPstBlk;
        // Bus 0 is off air only in the second preset-black phase of a background transition, when
        // the picture coming out of black is the other bus.
        return ramp.is2ndTrans() && ramp.isBackgroundActive(false) ? kTransTallyOff : kTransTallyOn;
    }
    if (bus == 1) {
        if (ramp.isInBlack() && !ramp.isPvwTransOn())
            return kTransTallyUnderPstBlk;
        // Bus 1 is on air only while a background transition is between its limits, so midway
        // through a plain mix both buses tally on. A preview transition never puts it on air.
        if (!ramp.is1stTrans() && isBackgroundActive() && !ramp.isRampOnLimit() &&
            !ramp.isPvwTransOn())
            return kTransTallyOn;
    }
    return kTransTallyOff;
}

// For buses 0 and 1 exactly one is on: a background transition will bring in bus 1, otherwise bus
// 0 stays.
int CMEMode::isLookaheadBusOnAir(int bus) const {
    if (bus == 0)
        return isBackgroundActive() ? kTransTallyOff : kTransTallyOn;
    if (bus == 1)
        return isBackgroundActive() ? kTransTallyOn : kTransTallyOff;
    return kTransTallyOff;
}

void CMEMode::clearPendingMainCut(unsigned short pipelineLength) {
    mpMainRamp->clearPendingMainCut(pipelineLength);
}

bool CMEMode::isBackgroundActive() const {
    const CFrFeaturePartition& p = *mpPartitions[0];
    if (!p.isEMemFieldInterpolated())
        return mpMainRamp->isBackgroundActive(false);
    // In an interpolated field the ramp's selection alone is not enough; the effect must also have
    // a background transition pending.
    return p.mBkgdTransPending && mpMainRamp->isBackgroundActive(true);
}

// ---- Normal mode

void CMENormalMode::doTransitions() {
    CMainRamp& ramp = *mpMainRamp;
    CFrFeaturePartition& p0 = *mpPartitions[0];
    const bool interp = p0.mEMemInterpolating;
    // Kept because the live flag is cleared at the end of this pass; later code can still tell
    // that the field was interpolated.
    p0.mEMemTransitionsInterpolated = interp;
    // Every key learns whether it rides the main transition before any ramp moves, so the main
    // ramp and the keys step on the same selection.
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (CKeyRamp* key = getKeyRamp(k))
            key->keySelected(ramp.isKeyActive(k, interp), &ramp);
    ramp.setInterpolating(interp);
    // The main ramp's end reaches the keys before they step below, so their step already sees it.
    if (ramp.doTransitions())
        passMainEOT(ramp);
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key && key->doTransitions()) {
            // A key's own end reaches its activity state only while the main ramp is at a limit;
            // the key mix is closed by eotProcessed either way.
            if (ramp.isRampOnLimit())
                key->keyEOT();
            key->eotProcessed();
        }
    }
    // Every key ramp has stepped: the answer stands for the pass.
    const bool previewAllowed = ramp.keysPreviewAllowed();
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        if (CKeyRamp* key = getKeyRamp(k)) {
            key->setPreviewKeyOn(ramp.isKeyPreviewOn(k, previewAllowed));
            key->setShowKeyOn(ramp.isShowKeyOn(k, previewAllowed));
            key->setLayeredModeOff();
        }
    }
    p0.mEMemInterpolating = false;
    ramp.clearEMemPriorityTransFlag();
}

// Whether a key must be left out of the next stack. Terms a to e cover ordinary transitions, f to
// i the first preset-black phase, j the second. An active key that is on leaves in an operator's
// transition (c); one that is off matches nothing there and so comes in. A key whose activity is
// off, outside preset black, also matches nothing and stays active in both stacks; whether it is
// on is passed to the output separately.
bool isNextKeyInactive(const CNextKeyState& s) {
    const bool np = !s.pb1 && !s.pb2;
    // In an interpolated field a non-dissolvable key does not wait for a limit: it enters the next
    // stack as soon as the ramp is off its start, and term b takes one out at the same moment. A
    // dissolvable key switches regardless of offSOT. Both need the key in the ramp's selection.
    const bool a =
        np && s.act && !s.on && s.interp && !s.lim && ((!s.diss && !s.offSOT) || !s.next);
    const bool b = np && s.act && s.on && s.interp && !s.lim && (s.diss || s.offSOT) && s.next;
    const bool c = np && s.act && s.on && !s.interp;
    const bool d = np && s.act && s.on && s.lim;
    const bool e = np && s.inact;
    const bool f = s.pb1 && s.off && !s.lim;
    const bool g = s.pb1 && s.act && !s.on && !s.lim;
    const bool h = s.pb1 && s.act && s.on;
    const bool i = s.pb1 && s.inact;
    const bool j = s.pb2 && s.act && !s.on;
    return a || b || c || d || e || f || g || h || i || j;
}

// Fills output 0 completely and gives the other outputs the same backgrounds with no active keys,
// which matches the key tallies being on output 0 only.
void CMENormalMode::doOutputStacks() {
    CMainRamp& ramp = *mpMainRamp;
    const CFrFeaturePartition& p0 = *mpPartitions[0];
    // Asked through the partition because doTransitions has cleared the raw flag by the end of its
    // pass.
    const bool interp = p0.isEMemFieldInterpolated();
    ramp.clrPendingEOT();
    CPGMOutput& out0 = mpOutputs[0];
    ramp.computeLayers(out0);
    out0.setRampToUse(0);
    out0.setTransPVWMode(ramp.isPvwTransOn());
    const bool pb1 = ramp.is1stTrans();
    const bool pb2 = ramp.is2ndTrans();
    const bool previewAllowed = ramp.keysPreviewAllowed();
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        const int k = ramp.getKey(0, layer);
        const CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr)
            continue;
        layNormalKey(out0, ramp, layer, k, interp, p0.mRampOffSOT);
        out0.setLayerPreviewOn(k, ramp.isKeyPreviewOn(k, previewAllowed));
        out0.setShowKeyOn(k, ramp.isShowKeyOn(k, previewAllowed));
        out0.setChromaKeyAutoSetupOn(k, key->isChromaKeyAutoSetupOn());
        out0.setKeyOn(k, key->isKeyOnInStep());
    }
    layBackgrounds(out0, ramp, p0, 0, 1);
    // Needs the finished output 0, so it follows the loop over the keys and the backgrounds.
    out0.processKeyPreview(CPGMOutput::kPreviewKeysOnly);
    for (int o = 1; o < kNumPGMOutputsPerME; ++o) {
        CPGMOutput& out = mpOutputs[o];
        ramp.computeLayers(out);
        out.setRampToUse(0);
        out.setTransPVWMode(ramp.isPvwTransOn());
        for (int stack = 0; stack < kNumKeyStacks; ++stack) {
            out.setEveryKeyInactive(stack);
            out.setBackground(stack, out0.hcBackground(stack));
            out.setBkgdActive(stack, out0.hcBackgroundIsActive(stack));
        }
    }
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* key = getKeyRamp(k);
        if (key == nullptr)
            continue;
        int tally = kTransTallyOff;
        const bool cur = out0.isKeyActive(0, k);
        const bool nxt = out0.isKeyActive(1, k);
        // Output 0 alone decides, as the others carry no active keys. A preview transition does
        // not put the next stack on air: a key only in stack 1 with the ramp midway is on in a
        // normal move and off in a preview one.
        if ((cur && !ramp.isRampOnEOT()) || (nxt && !ramp.isRampOnSOT() && !ramp.isPvwTransOn()))
            tally = kTransTallyOn;
        else if ((cur && pb1 && ramp.isRampOnEOT()) || (nxt && pb2 && ramp.isRampOnSOT()))
            tally = kTransTallyUnderPstBlk;
        key->updateTally(tally);
    }
}
