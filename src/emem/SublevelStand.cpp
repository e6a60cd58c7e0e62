/*
 * Records what a full visit of a sublevel found and decides whether later fields may leave that
 * visit out. A visit calls open, collects one noteRun for each run, then close and arm; arm keeps
 * the segment's bounds and the change counts the visit relied on. From then on skips compares a
 * new field with those, and rideTicks makes the tick moves instead. Anything that differs leads
 * back to a full visit.
 */
#include "emem/SublevelStand.h"

#include <cmath>
#include <cstring>

#include "api/cpi/ParamIdentity.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelCmds.h"
#include "emem/KfStorage.h"
#include "emem/KfTree.h"
#include "runtime/SecFrames.h"

namespace {

// Compares floats by bit pattern: 0.0 and -0.0 count as different, and a NaN equals itself,
// neither of which == gives.
uint32_t standBits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

CSublevelStand::CField CSublevelStand::fieldOf(const CEMemSublevelInterpolateCmd& c,
                                               uint32_t breaks) {
    CField f;
    f.mInterpolates = !c.mEffDis && isSkipping();
    f.mEffRun = c.mEffectRunning;
    f.mSurface = c.getSurfaceID();
    f.mLineRate = CSecFrames::getLineRate();
    f.mTime = c.mTime.getTime();
    f.mField = CSecFrames(f.mTime).getDurationInFields();
    f.mAnyStamp = CKfTree::getAnyStamp();
    f.mAllEdits = CEMemSublevelStorage::getAllEdits();
    f.mBreaks = breaks;
    return f;
}

// Both field bounds are exclusive: armed with 10 and 20, only fields 11 to 19 can skip. The
// negated time test turns away NaN as well as negative times.
bool CSublevelStand::skips(const CField& f) const {
    // The line rate last: it is on the runs' line, which a field ending the
    // segment need not read.
    if (!mArmed || !f.mInterpolates || f.mBreaks != mBreaks || f.mAnyStamp != mAnyStamp ||
        f.mAllEdits != mAllEdits || f.mSurface != mSurface || f.mEffRun != mEffRun ||
        !(f.mTime >= 0.0f) || f.mField <= mLoField || f.mField >= mHiField ||
        f.mLineRate != mLineRate)
        return false;
    for (size_t i = 0; i < mRuns; ++i)
        if (CEMemInterpRun::outsideAt(mOutside[i]).load(std::memory_order_acquire) != mSeen[i])
            return false;
    if (!mWeighs)
        return true;
    // The weights the timeline would give this field, by the same steps: a
    // flat float stands while a blend of its value gives its bits.
    CInterpParams p;
    const float span = mToTime - mFromTime;
    p.calcHermiteBasis(span == 0.0f ? 0.0f : (f.mTime - mFromTime) / span);
    if (!std::isfinite(p.mH00) || !std::isfinite(p.mH10) || !std::isfinite(p.mH01) ||
        !std::isfinite(p.mH11))
        return false;
    // Rounding can make a blend of two equal values miss that value by a bit, and a visit would
    // then store a change, so one mismatch forbids the skip.
    for (size_t v = 0; v < mFlats; ++v) {
        const float a = mFlatValues[v];
        if (standBits(keptBlend(p, a, 0.0f, a, 0.0f)) != standBits(a))
            return false;
    }
    return true;
}

// A number noted by two runs advances twice, as two entries. The count wraps from 65535 to 0.
void CSublevelStand::rideTicks() const {
    for (size_t i = 0; i < mTicks; ++i) {
        std::atomic<uint16_t>& ticks = panelTicks(mTickNumbers[i]);
        ticks.store(static_cast<uint16_t>(ticks.load(std::memory_order_relaxed) + 1),
                    std::memory_order_release);
    }
}

// Disarms first, so a visit that never reaches a successful arm leaves the stand off and the next
// field is visited.
void CSublevelStand::open() {
    mArmed = false;
    mMoved = false;
    mWeighs = false;
    mRuns = 0;
    mFlats = 0;
    mTicks = 0;
    tOpen = this;
}

void CSublevelStand::close() {
    if (tOpen == this)
        tOpen = nullptr;
}

void CSublevelStand::noteRun(uint32_t outside, uint32_t seen, uint16_t ticks, const float* flats,
                             size_t flatCount, bool flatLeftOut) {
    if (mMoved || mRuns == kRuns) {
        mMoved = true;
        return;
    }
    mOutside[mRuns] = outside;
    mSeen[mRuns] = seen;
    ++mRuns;
    // Needs no bound check of its own, since at most one number is stored for each run accepted
    // above.
    if (ticks != CParamIdentity::kNoTicks)
        mTickNumbers[mTicks++] = ticks;
    mWeighs = mWeighs || flatLeftOut || flatCount != 0;
    for (size_t i = 0; i < flatCount; ++i) {
        // Values are kept once by their bits: 0.5, 0.5 and 1.0 take two slots. A ninth distinct
        // value marks the stand moved, so it cannot arm.
        const uint32_t b = standBits(flats[i]);
        size_t v = 0;
        while (v < mFlats && standBits(mFlatValues[v]) != b)
            ++v;
        if (v < mFlats)
            continue;
        if (mFlats == kFlats) {
            mMoved = true;
            return;
        }
        mFlatValues[mFlats++] = flats[i];
    }
}

void CSublevelStand::arm(const CField& f, const CSegment& s) {
    if (mMoved || mRuns == 0 || !f.mInterpolates || f.mField <= s.mLoField ||
        f.mField >= s.mHiField || s.mLineRate != f.mLineRate)
        return;
    mEffRun = f.mEffRun;
    mSurface = f.mSurface;
    mLineRate = f.mLineRate;
    mLoField = s.mLoField;
    mHiField = s.mHiField;
    mFromTime = s.mFromTime;
    mToTime = s.mToTime;
    mAnyStamp = f.mAnyStamp;
    mAllEdits = f.mAllEdits;
    // Taken from the field's record, not read afresh, so a break counted since that reading makes
    // skips fail.
    mBreaks = f.mBreaks;
    mArmed = true;
}
