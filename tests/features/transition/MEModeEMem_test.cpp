#include <gtest/gtest.h>

#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransStateMachines.h"
#include "features/transition/TransitionTestRig.h"

namespace me_mode_emem_test {

using transition_rig::FakeFrame;
using transition_rig::FakeME;

namespace {

// A background whose comparisons and keyframe sources a case sets.
struct FakeBkgd : CModeBkgdIF {
    void takeParams(const CInterpParams&) override { ++params; }
    bool ensureIntegrityOfBkgdState() override { return true; }
    bool isFree() const override { return free; }
    bool isSublevelEnabled() const override { return true; }
    bool isTimelineEmpty() const override { return false; }
    bool isNewKf() const override { return newKf; }
    bool areCurrentNextSrcsDifferent() const override { return differ; }
    bool areCurrentNextSrcsEqual() const override { return !differ; }
    bool areCurKfNextSrcsDifferent() const override { return differ; }
    bool areCurKfNextSrcsEqual() const override { return !differ; }
    bool areLastCurrentSrcsDifferent() const override { return lastDiffer; }
    CBusSources current() const override { return cur; }
    CBusSources atCurrentKf() const override { return curKf; }
    CBusSources atNextKf() const override { return nextKf; }
    void set(const CBusSources& s) override {
        cur = s;
        ++sets;
    }
    void clearSourceChanges() override {}
    void interpolate() override { ++interpolations; }
    void recallRegister(const CKfCellID&) override { ++recalls; }

    CBusSources cur, curKf, nextKf;
    bool free = true, differ = true, newKf = false, lastDiffer = false;
    int sets = 0, interpolations = 0, recalls = 0, params = 0;
};

struct BkgdME : FakeME {
    CModeBkgdIF* getModeBkgd(int n) override { return n >= 0 && n < 6 ? &bkgds[n] : nullptr; }
    FakeBkgd bkgds[6];
};

struct Rig {
    Rig()
        : transitions(CDeviceID(0x02000000ul), kLogicalME1, SuiteIDType{}, nullptr, me, nullptr,
                      nullptr) {
        me.bkgds[0].cur = {10, 11};
        me.bkgds[0].curKf = {12, 13};
        me.bkgds[0].nextKf = {14, 15};
        me.bkgds[1].cur = {20, 21};
        me.bkgds[1].curKf = {22, 23};
        me.bkgds[1].nextKf = {24, 25};
        ramp().getTransitionElements().setToBackground();
        // The keyframe cells the cases use.
        for (int p = 0; p < 2; ++p)
            for (const CKfCellID& c :
                 {CKfCellID(5, 0), CKfCellID(5, 1), CKfCellID(5, 2), CKfCellID(7, 0)})
                transitions.getPartition(p).hcGetTransition()->getEMemObject()->addPage(c);
    }
    CMainRamp& ramp(int p = 0) { return transitions.getMainRamp(p); }
    void interpolate(int p, CInterpParams& params) {
        transitions.getPartition(p).hcGetTransition()->interpolate(params);
    }

    FakeFrame frame;
    BkgdME me;
    CMETransitions transitions;
};

enum Kind { kDisStart, kDisEnd, kDisMiddle, kRun, kRunSeq, kSkip };

CInterpParams params(Kind kind) {
    CInterpParams p;
    p.mNoInterp = kind == kSkip;
    p.mFraction = 0.0f;
    if (kind == kDisStart || kind == kDisEnd || kind == kDisMiddle) {
        p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
        p.mEffDisStart = kind == kDisStart;
        p.mEffDisEnd = kind == kDisEnd;
        p.computeCoefs(kind == kDisEnd ? 1.0f : 0.5f);
        return p;
    }
    p.initEffRun(CKfCellID(5, 1), CKfCellID(5, 2));
    p.calcHermiteBasis(0.0f);
    p.mOnKeyframe = true;
    p.mTime = 1.0f;
    p.mSeqFlag = kind == kRunSeq;
    return p;
}

}  // namespace

// Which bus gets which sources at a dissolve's ends and at a keyframe.
TEST(MEModeEMem, BusExchangeCases) {
    struct Case {
        const char* name;
        Kind kind;
        bool differ;  // both backgrounds' sources differ between the keyframes
        bool free0, free1;
        bool newKf0, lastDiffer0, lastDiffer1;
        CBusSources a, b;  // the buses after the field
        int interpolations;
    };
    const CBusSources a{10, 11}, aKf{12, 13}, aNext{14, 15};
    const CBusSources b{20, 21}, bKf{22, 23}, bNext{24, 25};
    const Case cases[] = {
        {"dissolve start exchanges", kDisStart, true, true, true, false, false, false, bNext, aNext,
         0},
        {"dissolve start, A pinned", kDisStart, true, false, true, false, false, false, a, aNext,
         0},
        {"dissolve start, sources alike", kDisStart, false, true, true, false, false, false, a, b,
         1},
        {"dissolve middle", kDisMiddle, true, true, true, false, false, false, a, b, 0},
        {"dissolve end, free", kDisEnd, true, true, true, false, false, false, aNext, bNext, 0},
        {"dissolve end, A pinned", kDisEnd, true, false, true, false, false, false, b, bNext, 0},
        {"dissolve end, both pinned", kDisEnd, true, false, false, false, false, false, b, a, 0},
        {"dissolve end, B pinned", kDisEnd, true, true, false, false, false, false, b, b, 0},
        {"dissolve end, sources alike", kDisEnd, false, true, true, false, false, false, aNext,
         bNext, 0},
        {"keyframe, both changed, free", kRun, true, true, true, true, true, true, aKf, bKf, 0},
        {"keyframe, both changed, B pinned", kRun, true, true, false, true, true, true, b, bKf, 0},
        {"keyframe, both changed, A pinned", kRun, true, false, true, true, true, true, aKf, a, 0},
        {"keyframe, A changed, A pinned", kRun, true, false, true, true, true, false, b, b, 0},
        {"keyframe, B changed", kRun, true, true, true, true, false, true, a, bKf, 0},
        {"keyframe, sequencer", kRunSeq, true, true, false, true, true, true, aKf, b, 0},
        {"no new keyframe", kRun, true, true, true, false, true, true, a, b, 0},
        {"skipped field", kSkip, true, true, true, true, true, true, a, b, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        FakeBkgd& A = rig.me.bkgds[0];
        FakeBkgd& B = rig.me.bkgds[1];
        A.differ = B.differ = c.differ;
        A.free = c.free0;
        B.free = c.free1;
        A.newKf = c.newKf0;
        A.lastDiffer = c.lastDiffer0;
        B.lastDiffer = c.lastDiffer1;
        if (c.kind == kDisEnd) {
            // The start field set where the effect leaves the transition.
            CInterpParams start = params(kDisStart);
            const CBusSources a0 = A.cur, b0 = B.cur;
            rig.interpolate(0, start);
            A.cur = a0;
            B.cur = b0;
            A.interpolations = B.interpolations = 0;
        }
        CInterpParams p = params(c.kind);
        rig.interpolate(0, p);
        EXPECT_EQ(A.cur, c.a) << A.cur.front;
        EXPECT_EQ(B.cur, c.b) << B.cur.front;
        EXPECT_EQ(A.interpolations, c.interpolations);
        EXPECT_EQ(rig.transitions.getPartition(0).mEMemInterpolating, c.kind != kSkip);
        // Partition 1's buses are never touched by partition 0's effect.
        EXPECT_EQ(rig.me.bkgds[2].sets, 0);
    }
}

// The flags of where the effect leaves the background transition, at a
// dissolve's first field.
TEST(MEModeEMem, DissolveStartFlags) {
    struct Case {
        bool differ, rampAtStartNext;
        bool srcsDiffer, okToComplete, pending, offSOT;
    };
    const Case cases[] = {
        {true, true, true, true, false, false},
        {true, false, true, false, true, true},
        {false, true, false, false, false, false},
        {false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.differ << c.rampAtStartNext);
        Rig rig;
        rig.me.bkgds[0].differ = rig.me.bkgds[1].differ = c.differ;
        CMainAutoShared& shared = rig.ramp().getAutoSM().getSharedData();
        shared.getRampParam().ememSet(c.rampAtStartNext ? 0.0f : 0.5f, CKfCellID(5, 0));
        CInterpParams p = params(kDisStart);
        rig.interpolate(0, p);
        const CFrFeaturePartition& part = rig.transitions.getPartition(0);
        EXPECT_EQ(part.mBkgdSrcsDiffer, c.srcsDiffer);
        EXPECT_EQ(part.hcGetTransition()->isOkToComplete(), c.okToComplete);
        EXPECT_EQ(part.mBkgdTransPending, c.pending);
        EXPECT_EQ(part.mRampOffSOT, c.offSOT);
    }
}

// In the normal mode partition 1 only runs its backgrounds; in split it
// runs its own flags and buses C and D.
TEST(MEModeEMem, PartitionOneByMode) {
    for (const int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        Rig rig;
        rig.me.mode = mode;
        rig.me.bkgds[2].cur = {30, 31};
        rig.me.bkgds[2].nextKf = {34, 35};
        rig.me.bkgds[3].cur = {40, 41};
        rig.me.bkgds[3].nextKf = {44, 45};
        rig.ramp(1).getTransitionElements().setToBackground();
        CInterpParams p = params(kDisStart);
        rig.interpolate(1, p);
        const bool split = mode == 3;
        EXPECT_EQ(rig.transitions.getPartition(1).mEMemInterpolating, split);
        EXPECT_EQ(rig.me.bkgds[2].cur.front, split ? 44 : 30);
        EXPECT_EQ(rig.me.bkgds[3].cur.front, split ? 34 : 40);
        EXPECT_EQ(rig.me.bkgds[5].interpolations, split ? 0 : 1);
        EXPECT_EQ(rig.me.bkgds[0].sets, 0);
        EXPECT_FALSE(rig.transitions.getPartition(0).mEMemInterpolating);
        // A recall of partition 1 recalls C, D and U2.
        rig.transitions.getPartition(1).hcGetTransition()->recallRegister(CKfCellID(5, 0));
        EXPECT_EQ(rig.me.bkgds[2].recalls, 1);
        EXPECT_EQ(rig.me.bkgds[5].recalls, 1);
        EXPECT_EQ(rig.me.bkgds[0].recalls, 0);
    }
}

// A recall gives the ramp its register and the three backgrounds theirs,
// and notes the field outside split.
TEST(MEModeEMem, RecallRecallsTheRampAndBackgrounds) {
    Rig rig;
    CMainAutoShared& shared = rig.ramp().getAutoSM().getSharedData();
    shared.getRampParam().ememSet(0.25f, CKfCellID(7, 0));
    rig.transitions.getPartition(0).hcGetTransition()->recallRegister(CKfCellID(7, 0));
    EXPECT_FLOAT_EQ(shared.getRamp(), 0.25f);
    EXPECT_EQ(rig.me.bkgds[0].recalls, 1);
    EXPECT_EQ(rig.me.bkgds[1].recalls, 1);
    EXPECT_EQ(rig.me.bkgds[4].recalls, 1);
    EXPECT_EQ(rig.transitions.getPartition(0).hcGetTransition()->getLastKfCell(), CKfCellID(7, 0));
}

// A field of the effect's keyframe run with the ramp half way: the output
// stacks and the bus tallies read after the field's transitions see the
// effect, until the next field's transitions run without one. A background
// switched off on the level (its element cleared from the run mask) keeps
// bus A in the next stack and bus B off air; with it on, bus B is in the
// transition once the sources change.
TEST(MEModeEMem, TheFieldsStacksAndTalliesSeeTheEffectAndTheRunMask) {
    struct Case {
        const char* name;
        bool bkgdOn;  // the A/B sublevel's enable, in the run mask
        bool differ;  // both backgrounds' sources change between the keyframes
        int nextBkgd;
        int busB;  // bus B's on-air answer
    };
    const Case cases[] = {
        {"background on, sources change", true, true, 1, kTransTallyOn},
        {"background off, sources change", false, true, 0, kTransTallyOff},
        {"background off, sources alike", false, false, 0, kTransTallyOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.me.bkgds[0].differ = rig.me.bkgds[1].differ = c.differ;
        CMainRamp& ramp = rig.ramp();
        ramp.getTransitionElements().getParam().ememSet(kTransElementBackground, CKfCellID(5, 1));
        ramp.getTransitionElements().getParam().ememSet(kTransElementBackground, CKfCellID(5, 2));
        CMainAutoShared& shared = ramp.getAutoSM().getSharedData();
        shared.getRampParam().ememSet(0.0f, CKfCellID(5, 1));
        shared.getRampParam().ememSet(1.0f, CKfCellID(5, 2));
        rig.transitions.getPartition(0).hcGetTransition()->setTransitionElementEnable(c.bkgdOn, 129,
                                                                                      0);
        CInterpParams p;
        p.initEffRun(CKfCellID(5, 1), CKfCellID(5, 2));
        p.calcHermiteBasis(0.5f);
        p.mTime = 0.5f;
        p.mEffRun = true;
        rig.interpolate(0, p);
        ASSERT_FALSE(ramp.isRampOnLimit());
        rig.transitions.clearPendingMainCut(1);
        rig.transitions.doTransitions();
        rig.transitions.doOutputStacks();
        CMEMode& mode = rig.transitions.getMode();
        EXPECT_EQ(rig.transitions.getPGMOutput(0).hcBackground(1), c.nextBkgd);
        EXPECT_EQ(mode.isBusOnAir(1), c.busB);
        EXPECT_EQ(mode.isLookaheadBusOnAir(0), c.busB == kTransTallyOn ? kTransTallyOff : kTransTallyOn);
        // The next field runs no effect: the plain answers of a background in
        // the next transition with the ramp off its limits.
        rig.transitions.doTransitions();
        rig.transitions.doOutputStacks();
        EXPECT_EQ(rig.transitions.getPGMOutput(0).hcBackground(1), 1);
        EXPECT_EQ(mode.isBusOnAir(1), kTransTallyOn);
    }
}

}  // namespace me_mode_emem_test
