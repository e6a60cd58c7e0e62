/*
 * Brings each keyer's and background's resizer services up to date once a field, and passes over a
 * resizer whose record and line rate stand and whose pipeline has settled. halCalcResizers pulls
 * the records from its source, steps the flash prevention for keyer records, then either leaves
 * the services alone or hands the record to writeRecord. The flash state moves one step with each
 * call, so its delays are fields only while the pass runs once per field. The kept entries change
 * only in this pass, so a setter called from elsewhere does not clear them.
 */
#include "frame/api/vorquillaHAL/HalCalcResizers.h"

#include <cstring>

#include "frame/api/vorquillaBoards/VideoReference.h"

// Looked at only when a resizer switches in, so toggling it does not disturb a delay already
// counting.
std::atomic<bool> CHalResizerCalc::mDebugResizerDelayEnabled{true};

CHalResizerCalc::CHalResizerCalc() {
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        for (int k = 0; k < kNumKeyers; ++k) {
            const auto slot = static_cast<ePhysicalMEId>(me);
            mKeyer[me][k] = std::make_unique<CResizerServices>(slot, 0, k);
            mBkgd[me][k] = std::make_unique<CResizerServices>(slot, 1, k);
        }
    halCalcInitResizers();
}

// Clears the flash state alone: the next switch-in of each keyer counts as its first again, while
// the kept records stay and unchanged resizers go on being passed over.
void CHalResizerCalc::halCalcInitResizers() {
    for (auto& me : mFlash)
        for (Flash& f : me)
            f = Flash();
}

// Member by member: the record's padding is not its value. Floats by
// their bits, so only a record that writes the same words compares equal.
bool CHalResizerCalc::sameRecord(const CResizerLL& a, const CResizerLL& b) {
    if (a.mOn != b.mOn)
        return false;
    // An off resizer writes its state alone: the rest of its record is not
    // looked at (nor its second line read).
    if (!a.mOn)
        return true;
    // Whatever writeRecord sends has to be compared here, or a change to it would never reach the
    // services once the entry has settled. By bits 0.0 and -0.0 differ, which costs only another
    // write.
    return a.mTransformValid == b.mTransformValid && a.mBorderType == b.mBorderType &&
           std::memcmp(a.mTransform, b.mTransform, sizeof a.mTransform) == 0 &&
           std::memcmp(a.mCrop, b.mCrop, sizeof a.mCrop) == 0 &&
           std::memcmp(a.mBorder, b.mBorder, sizeof a.mBorder) == 0 &&
           std::memcmp(a.mBorderColour, b.mBorderColour, sizeof a.mBorderColour) == 0;
}

void CHalResizerCalc::writeRecord(CResizerServices& s, const CResizerLL& r) {
    s.updateResizerPipeline(2);
    if (!r.mOn) {
        s.setResizerState(false);
    } else {
        s.setResizerState(true);
        // The setter takes the third word before the second, so these arguments do not follow the
        // record's order.
        s.setResizerTransform(r.mTransform[0], r.mTransform[2], r.mTransform[1], r.mTransform[3],
                              r.mTransformValid);
        s.setResizerFiltering(r.mTransform[0], r.mTransform[2], 0);
        s.setResizerCrop(r.mCrop[0], r.mCrop[1], r.mCrop[2], r.mCrop[3], r.mCrop[4], r.mCrop[5],
                         r.mCrop[6], r.mCrop[7]);
        s.setResizerBorders(r.mBorderType, r.mBorder[0], r.mBorder[1], r.mBorder[2], r.mBorder[3],
                            r.mBorder[4], r.mBorder[5], r.mBorder[6], r.mBorder[7]);
        s.setResizerBordersColor(r.mBorderColour[0], r.mBorderColour[1], r.mBorderColour[2],
                                 r.mBorderColour[3]);
    }
    s.setResizerImageFromPipeline();
}

void CHalResizerCalc::halCalcResizers(SourceIF& source) {
    mKeptLastPass = 0;
    // Once for the pass: each resizer's setters read it again when they run.
    const auto detected = static_cast<unsigned>(CVideoReference().getLineRateDetected());
    // Taken before any code is read: a code given during the pass raises the count, and the next
    // pass reads the codes again.
    const uint32_t codeSets = CResizerServices::lineRateCodeSets();
    const int count = source.resizerRecords(mRecords, kMaxRecords);
    for (int i = 0; i < count && i < kMaxRecords; ++i) {
        const CResizerLL& r = mRecords[i];
        const int me = static_cast<int>(r.mME);
        const int n = r.mKind == CResizerLL::kKeyer ? r.mKeyer : r.mBkgd;
        if (me < 0 || me >= kNumPhysicalMEIds || n < 0 || n >= kNumKeyers ||
            (r.mKind != CResizerLL::kKeyer && r.mKind != CResizerLL::kBkgd))
            continue;
        // Ahead of the keep test, because the delay and block counters must advance even in fields
        // where the resizer itself is passed over.
        if (r.mKind == CResizerLL::kKeyer)
            halCalcResizerFlashPrevent(r.mME, n, source.keyerState(r.mME, n));
        CResizerServices& s = r.mKind == CResizerLL::kKeyer ? *mKeyer[me][n] : *mBkgd[me][n];
        Kept& kept = r.mKind == CResizerLL::kKeyer ? mKeptKeyer[me][n] : mKeptBkgd[me][n];
        if (!kept.codeRead || kept.codeSets != codeSets) {
            kept.code = s.givenLineRateCode();
            kept.codeSets = codeSets;
            kept.codeRead = true;
        }
        // A given code of 0 or more wins over the detected rate; a negative one means none was
        // given.
        const unsigned lineRate = kept.code >= 0 ? static_cast<unsigned>(kept.code) : detected;
        const bool same = kept.valid && kept.lineRate == lineRate && sameRecord(kept.record, r);
        if (same && kept.settled) {
            ++mKeptLastPass;
            continue;
        }
        writeRecord(s, r);
        kept.valid = true;
        kept.lineRate = lineRate;
        kept.record = r;
        kept.sameFields = same ? static_cast<uint8_t>(kept.sameFields + 1) : 0;
        // Once the same words have gone round the whole pipeline; slots that
        // still differ then go on differing in turn until the record moves.
        kept.settled = kept.sameFields == CResizerServices::kPipelineDepth && s.pipelineSettled();
        // Held one above the depth, the count neither wraps its eight bits nor equals the depth a
        // second time, so the settled test is made once per record.
        if (kept.sameFields > CResizerServices::kPipelineDepth)
            kept.sameFields = CResizerServices::kPipelineDepth + 1;
    }
}

bool CHalResizerCalc::halCalcResizerFlashPrevent(ePhysicalMEId me, int k,
                                                 const ResizerKeyerState& st) {
    if (me < 0 || me >= kNumPhysicalMEIds || k < 0 || k >= kNumKeyers || st.logicalME < 0 ||
        !st.hasKeyer)
        return false;
    Flash& f = mFlash[me][k];
    // The first field under another logical M/E only restarts the delay; a resizer that is on
    // switches in from the next field.
    if (st.logicalME != f.lastLogicalME) {
        f.active = f.pending = false;
        f.counter = 0;
        f.lastLogicalME = st.logicalME;
        f.keyMixAllowedByResizer = true;
        return false;
    }
    const bool onAir = st.onAir == 2;
    const bool changed = st.cutId != f.lastCutId || st.nearFillSource != f.lastNearFill ||
                         st.keyMode != f.lastKeyMode;
    bool shown = false;
    if (st.resizerEnabled) {
        const bool wasActive = f.active;
        if (!wasActive) {
            if (mDebugResizerDelayEnabled) {
                // From -8 the counter reaches 2 on the tenth field after the switch-in, from 0 on
                // the second. At 2 the resizer is shown.
                f.counter = f.firstUseDone ? 0 : -8;
                f.firstUseDone = true;
            } else {
                f.counter = 2;
            }
            f.pending = true;
        } else if (f.pending) {
            ++f.counter;
        } else {
            shown = true;
        }
        if (f.counter > 1) {
            shown = true;
            f.pending = false;
            f.counter = 0;
        }
        // Coming on air blocks the key mix if the sources or mode changed or the resizer switches
        // in this field. Staying on air needs both, and off air no block starts.
        if (onAir && !f.wasOnAir) {
            if (changed || !wasActive)
                f.blockCounter = 3;
        } else if (onAir && f.wasOnAir && changed && !wasActive) {
            f.blockCounter = 3;
        }
        f.active = true;
    } else if (f.active) {
        f.active = f.pending = false;
        f.counter = 0;
    }
    // The field that sets 3 is itself blocked: the count goes 3, 2, 1 over three blocked fields,
    // and the fourth allows the mix again.
    if (f.blockCounter != 0) {
        f.keyMixAllowedByResizer = false;
        --f.blockCounter;
    } else {
        f.keyMixAllowedByResizer = true;
    }
    f.wasOnAir = onAir;
    f.lastCutId = st.cutId;
    f.lastNearFill = st.nearFillSource;
    f.lastKeyMode = st.keyMode;
    return shown;
}
