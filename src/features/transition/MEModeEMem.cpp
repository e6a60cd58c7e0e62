// The modes' E-MEM: what a partition's transition sublevel hands them each
// field and on each recall.
#include "emem/EMemParams.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/MEMode.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionIF.h"
#include "runtime/Fieldinterrupt.h"

namespace {

// A partition's background pair and its third (utility) background.
struct CModeBkgds {
    CModeBkgdIF* first;
    CModeBkgdIF* second;
    CModeBkgdIF* third;
    // Index of the first bus: 0 for the A/B pair, 2 for C/D. pairGate tells the pairs apart by it.
    int firstIndex;
};

// Partition 1 gets backgrounds 2, 3 and 5; any other value gets 0, 1 and 4. The pointers may be
// null, so callers test them before use.
CModeBkgds bkgdsOf(CTransitionMEIF& me, int partition) {
    const int a = partition == 1 ? 2 : 0;
    return {me.getModeBkgd(a), me.getModeBkgd(a + 1), me.getModeBkgd(partition == 1 ? 5 : 4), a};
}

// The pair's equality gate: the first background's sublevel enabled and
// the timeline of A (A/B) or of D (C/D) holding keyframes.
bool pairGate(const CModeBkgds& b) {
    const CModeBkgdIF& timeline = b.firstIndex == 2 ? *b.second : *b.first;
    return b.first->isSublevelEnabled() && !timeline.isTimelineEmpty();
}

// Dereferences both buses without a test, so it may run only once the pair is known to exist.
// Between the buses only the front sources are compared; each bus is then checked against its own
// next keyframe.
bool pairCurrentNextEqual(const CModeBkgds& b) {
    return pairGate(b) && b.first->current().front == b.second->current().front &&
           b.first->areCurrentNextSrcsEqual() && b.second->areCurrentNextSrcsEqual();
}

bool pairCurKfNextEqual(const CModeBkgds& b) {
    return pairGate(b) && b.first->atCurrentKf().front == b.second->atCurrentKf().front &&
           b.first->areCurKfNextSrcsEqual() && b.second->areCurKfNextSrcsEqual();
}

void interpolateAll(const CModeBkgds& b) {
    for (CModeBkgdIF* x : {b.first, b.second, b.third})
        if (x)
            x->interpolate();
}

}  // namespace

// Stamps the current field as that of the last E-MEM crosspoint change, which
// getLastBkGndEMemTransFieldCnt hands out.
void CMEMode::noteBkgdEMemField() {
    updateLastBkGndEMemTransFieldCnt(CFieldInterrupt::getFieldCount());
}

void CMEMode::interpolate(int partition, CInterpParams& p) {
    if (partition == 1) {
        const CModeBkgds b = bkgdsOf(mME, 1);
        for (CModeBkgdIF* x : {b.first, b.second})
            if (x)
                x->takeParams(p);
        interpolateAll(b);
        return;
    }
    interpolatePartition(0, p, false);
}

// Partition 1 recalls its transition's own part and its buses, but stamps no field; any other
// partition takes the full rules of recallPartition.
void CMEMode::recallRegister(int partition, const CKfCellID& cell) {
    if (partition == 1) {
        mpPartitions[1]->hcGetTransition()->recallOwn(cell);
        const CModeBkgds b = bkgdsOf(mME, 1);
        for (CModeBkgdIF* x : {b.first, b.second, b.third})
            if (x)
                x->recallRegister(cell);
        return;
    }
    recallPartition(0, cell, false);
}

void CMESplitMode::interpolate(int partition, CInterpParams& p) {
    interpolatePartition(partition == 1 ? 1 : 0, p, true);
}

void CMESplitMode::recallRegister(int partition, const CKfCellID& cell) {
    recallPartition(partition == 1 ? 1 : 0, cell, true);
}

// Works in three steps: set the partition's flags from the keyframes and the ramp, interpolate the
// ramp, then write the buses. partition indexes a two-entry array, so callers reduce it to 0 or 1
// first.
void CMEMode::interpolatePartition(int partition, CInterpParams& p, bool split) {
    CFrFeaturePartition& part = *mpPartitions[partition];
    CFrFeatureTransition& t = *part.hcGetTransition();
    CMainRamp& r = *part.getMainRamp();
    const CModeBkgds b = bkgdsOf(mME, partition);
    const bool pair = b.first != nullptr && b.second != nullptr;
    if (pair) {
        b.first->takeParams(p);
        b.second->takeParams(p);
        b.first->ensureIntegrityOfBkgdState();
        b.second->ensureIntegrityOfBkgdState();
    }
    const bool skip = p.mNoInterp;
    CKfCellID next;
    if (!skip) {
        part.mEMemInterpolating = true;
        t.interpolateWipes(p);
        next = p.mNextKf;
    }
    // Sampled before r.interpolate below can move the ramp, so the flags describe where the field
    // began.
    const bool sotNow = r.isRampOnSOT();
    const bool sotNext = !skip && r.isRampOnSOT(next);
    const CKfCellID cur = p.mCurrentKf;
    // Without both buses, or with interpolation suppressed, the flags keep their previous values.
    if (!skip && pair) {
        if (p.mEffDis) {
            if (p.mEffDisStart) {
                part.mBkgdSrcsDiffer = b.first->areCurrentNextSrcsDifferent() &&
                                       b.second->areCurrentNextSrcsDifferent();
                part.mNextBkgdIsCurrent = (pairCurrentNextEqual(b) && sotNow && sotNext) ||
                                          !r.isBackgroundActive(true, next);
                // Example: with differing sources, a ramp off SOT now and on SOT at the next
                // keyframe gives OkToComplete, TransPending and RampOffSOT all true. If it is on
                // SOT at both ends, OkToComplete stays true and the other two are false.
                t.mOkToComplete = part.mBkgdSrcsDiffer && sotNext;
                part.mBkgdTransPending = part.mBkgdSrcsDiffer && !(sotNow && sotNext);
                part.mRampOffSOT = !(sotNext && sotNow);
            }
        } else {
            const bool sotCur = r.isRampOnSOT(cur);
            part.mNextBkgdIsCurrent =
                (pairCurKfNextEqual(b) && sotCur && sotNext) || !r.isBackgroundActive(true);
            // Refreshed only on the first field of a new cell; the last cell is updated at the end
            // of the function, so this comparison must come before that.
            if (cur != t.getLastKfCell())
                part.mRampOffSOT = !(sotNext && sotNow);
            if (p.mOnKeyframe) {
                part.mBkgdSrcsDiffer = false;
                t.mOkToComplete = false;
                part.mBkgdTransPending = false;
            } else {
                part.mBkgdSrcsDiffer =
                    b.first->areCurKfNextSrcsDifferent() && b.second->areCurKfNextSrcsDifferent();
                t.mOkToComplete = part.mBkgdSrcsDiffer && sotNext;
                part.mBkgdTransPending = part.mBkgdSrcsDiffer && !(sotCur && sotNext);
            }
        }
    }
    // Runs even when interpolation is suppressed or a bus is missing; only the bus writes below
    // are skipped.
    r.interpolate(p);
    if (skip || !pair)
        return;

    CModeBkgdIF& first = *b.first;
    CModeBkgdIF& second = *b.second;
    // True when the dissolve carries a background transition that finishes with the ramp on SOT.
    // It selects the exchange of the buses over plain interpolation.
    const bool w = part.mBkgdSrcsDiffer && r.isBackgroundActive(true) && sotNext;
    const bool timelines = first.isTimelineEnabled() && second.isTimelineEnabled();
    if (p.mEffDis) {
        if (p.mEffDisStart) {
            if (w) {
                if (!timelines)
                    return;
                // Both read before either is written: the buses exchange.
                const CBusSources n1 = first.atNextKf();
                const CBusSources n2 = second.atNextKf();
                if (first.isFree()) {
                    first.set(n2);
                    noteBkgdEMemField();
                }
                if (second.isFree())
                    second.set(n1);
            } else {
                interpolateAll(b);
                if (!split)
                    noteBkgdEMemField();
            }
        } else if (p.mEffDisEnd && timelines) {
            const CBusSources n1 = first.atNextKf();
            const CBusSources n2 = second.atNextKf();
            if (w) {
                const CBusSources c1 = first.current();
                const CBusSources c2 = second.current();
                // A bus that is not free does not take its keyframe here. Both free: each loads
                // its own. Only the first pinned: it takes the second's current sources and the
                // second loads its keyframe. Only the second pinned: the first copies it and it
                // stays. Both pinned: they swap, which is why c1 and c2 are saved first.
                const bool pinned1 = !first.isFree();
                const bool pinned2 = !second.isFree();
                first.set(pinned1 || pinned2 ? c2 : n1);
                noteBkgdEMemField();
                if (!pinned2)
                    second.set(n2);
                else if (pinned1)
                    second.set(c1);
            } else {
                if (first.isFree()) {
                    first.set(n1);
                    noteBkgdEMemField();
                }
                if (second.isFree())
                    second.set(n2);
            }
        }
        return;
    }

    // A keyframe run.
    if (first.isNewKf() || second.isNewKf()) {
        const bool dA = first.areLastCurrentSrcsDifferent();
        const bool dB = second.areLastCurrentSrcsDifferent();
        // Saved before the first bus is written, because the second may have to take over these
        // sources.
        const CBusSources a = first.current();
        if (dA && dB && r.isBackgroundActive(part.mEMemInterpolating) && r.isRampOnLimit() &&
            p.mTime != 0.0f && !p.mSeqFlag && p.mEffRun) {
            // Here the other bus's freedom decides, unlike the branches below. Example: the first
            // is pinned on P, the second is free, and the keyframe holds X and Y. The first gets X
            // and the second gets P, so the pinned source changes bus. With both free, each loads
            // its own keyframe.
            first.set(second.isFree() ? first.atCurrentKf() : second.current());
            noteBkgdEMemField();
            second.set(first.isFree() ? second.atCurrentKf() : a);
        } else if (p.mSeqFlag) {
            if (first.isFree()) {
                first.set(first.atCurrentKf());
                noteBkgdEMemField();
            }
            if (second.isFree())
                second.set(second.atCurrentKf());
        } else {
            // Only a bus whose sources changed is written: from its keyframe if free, otherwise
            // from the other bus's sources as they were before this step.
            if (dA) {
                first.set(first.isFree() ? first.atCurrentKf() : second.current());
                noteBkgdEMemField();
            }
            if (dB) {
                second.set(second.isFree() ? second.atCurrentKf() : a);
                noteBkgdEMemField();
            }
        }
        first.clearSourceChanges();
        // Between keyframes the buses are left alone unless a sequence or a refresh asks for them
        // again.
        second.clearSourceChanges();
    } else if (p.mSeqFlag || p.mCWBRefresh) {
        interpolateAll(b);
        if (!split)
            noteBkgdEMemField();
    }
    if (cur != t.getLastKfCell())
        t.setLastKfCell(cur);
}

// The transition's own recall comes first and happens even if a bus is missing; the buses and the
// field stamp need the pair.
void CMEMode::recallPartition(int partition, const CKfCellID& cell, bool split) {
    CFrFeaturePartition& part = *mpPartitions[partition];
    CFrFeatureTransition& t = *part.hcGetTransition();
    t.recallOwn(cell);
    const CModeBkgds b = bkgdsOf(mME, partition);
    if (b.first == nullptr || b.second == nullptr)
        return;
    // During a dissolve with a background transition, the first bus takes what the second shows
    // instead of its register. This must precede the second's recall, which would replace those
    // sources. mBkgdSrcsDiffer still holds the value set at the dissolve's start.
    if (t.isEffectsDissolveRunning() && part.mBkgdSrcsDiffer &&
        part.getMainRamp()->isBackgroundActive(true)) {
        if (b.first->isFree())
            b.first->set(b.second->current());
    } else {
        b.first->recallRegister(cell);
    }
    b.second->recallRegister(cell);
    if (b.third)
        b.third->recallRegister(cell);
    if (!split)
        noteBkgdEMemField();
}
