/*
 * Implements register parameters that hold either a pair of floats or a rotation. The pair adds
 * ranges, factory defaults and text streaming of user defaults, and defers to its base class when
 * the info object does not call for user defaults. The rotation computes its field value between
 * two keyframe cells, either along the path group or, during an effect's mEffDis phase, by a slerp
 * from a captured start. Normal interpolation works from mKept, a copy of the segment's two cells
 * that is valid for one storage edit count and one pair of cell keys.
 */
#include "emem/RegParamInterp.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>

CDualRegParamInterp::CDualRegParamInterp(CKfPathGroup& group, unsigned short pid, eCPLWritability w,
                                         float def1, float lo1, float hi1, float def2, float lo2,
                                         float hi2)
    : Base(group, pid, w, def1) {
    // The base constructor receives only the first default, so the second value and both ranges
    // are set here.
    setRanges(def1, lo1, hi1, def2, lo2, hi2);
}

CDualRegParamInterp::CDualRegParamInterp(unsigned short pid, eCPLWritability w, float def1,
                                         float lo1, float hi1, float def2, float lo2, float hi2)
    : Base(pid, w, def1) {
    setRanges(def1, lo1, hi1, def2, lo2, hi2);
}

void CDualRegParamInterp::setRanges(float def1, float lo1, float hi1, float def2, float lo2,
                                    float hi2) {
    setMin1(lo1);
    setMax1(hi1);
    setDefault1(def1);
    setFactoryDefault1(def1);
    setMin2(lo2);
    setMax2(hi2);
    setDefault2(def2);
    setFactoryDefault2(def2);
}

bool CDualRegParamInterp::valueIsFactoryDefault(CRegisterParamsSystemInfo& info) {
    if (!carriesUserDefaults(info))
        return Base::valueIsFactoryDefault(info);
    // Both halves have to match exactly; one changed value makes the pair non-default.
    return getStorage().getUserDefault1() == mFactoryDefault1 &&
           getStorage().getUserDefault2() == mFactoryDefault2;
}

void CDualRegParamInterp::setToCurrentFactoryDefault(CRegisterParamsSystemInfo& info) {
    if (!carriesUserDefaults(info)) {
        Base::setToCurrentFactoryDefault(info);
        return;
    }
    getStorage().setUserDefault1(mFactoryDefault1);
    getStorage().setUserDefault2(mFactoryDefault2);
}

bool CDualRegParamInterp::streamOut(std::iostream& s, CRegisterParamsSystemInfo& info) {
    if (!carriesUserDefaults(info))
        return Base::streamOut(s, info);
    regParamPrint(s, getStorage().getUserDefault1());
    // The tab is white space to streamIn(), so a written pair can be read back.
    s << '\t';
    regParamPrint(s, getStorage().getUserDefault2());
    return true;
}

bool CDualRegParamInterp::streamIn(std::iostream& s, CRegisterParamsSystemInfo& info) {
    if (!carriesUserDefaults(info))
        return Base::streamIn(s, info);
    float v1 = 0.0f;
    float v2 = 0.0f;
    if (!(s >> v1 >> v2))
        return false;
    s >> std::ws;
    // Only white space may follow the two numbers. Text such as "0.5 2 x" is refused here, before
    // either user default has been changed.
    if (!s.eof())
        return false;
    getStorage().setUserDefault1(userDefaultInRange(v1, mMin1, mMax1, mDefault1));
    getStorage().setUserDefault2(userDefaultInRange(v2, mMin2, mMax2, mDefault2));
    return true;
}

float CDualRegParamInterp::userDefaultInRange(float v, float lo, float hi, float def) const {
    // The bounds themselves are accepted. A value outside is replaced by the default, not clamped:
    // with range 0 to 1 and default 0.5, an input of 1.2 becomes 0.5.
    if (!(lo > v || v > hi))
        return v;
    std::printf("PID %u Outranger %g->%g\n", static_cast<unsigned>(mPID), static_cast<double>(v),
                static_cast<double>(def));
    return def;
}

// ---------------------------------------------------------------- quaternion

CRegParamInterpQuat::CRegParamInterpQuat(CKfPathGroup& group, unsigned short pid, eCPLWritability w,
                                         CVectorQuat def, CVectorQuat lo, CVectorQuat hi)
    : CRegParamInterpQuat(pid, w, def, lo, hi) {
    // The delegated constructor has already chosen the default group and called addStorage once,
    // so only the pointer changes. The group is not owned and has to outlive this object.
    mpPathGroup = &group;
}

CRegParamInterpQuat::CRegParamInterpQuat(unsigned short pid, eCPLWritability w, CVectorQuat def,
                                         CVectorQuat lo, CVectorQuat hi)
    : Base(pid, w, def), mpPathGroup(&mDefaultPathGroup), mDisFraction(0.0f) {
    setMin(lo);
    setMax(hi);
    setDefault(def);
    mFactoryDefault = def;
    CMemoryCheck::addStorage(1, 0, sizeof(*this));
}

CVectorQuat CRegParamInterpQuat::getChange(bool absolute) const {
    if (absolute)
        return value();
    // Negating the first three components gives the conjugate, which for a unit quaternion is the
    // inverse, so this takes the change back out of the value. About one axis, a value of 120
    // degrees with a change of 90 yields 30.
    return CVectorQuat(-mChange[0], -mChange[1], -mChange[2], mChange[3]) * value();
}

void CRegParamInterpQuat::interpolate(CInterpParams& p) {
    if (!p.mNoInterp) {
        if (p.mEffDis) {
            // The start rotation is captured once, so later frames slerp from it and not from
            // their own previous output.
            if (p.mEffDisStart) {
                mDisFraction = 0.0f;
                mDisStart = value();
            }
            if (p.mEffDisEnd) {
                // The last frame stores the target cell itself, so rounding gathered in
                // mDisFraction leaves no remainder.
                storeFieldValue(storage()[p.mNextKf]);
            } else {
                const float kept = mDisFraction * p.mDisCurrentCoef;
                // The fraction carries over from frame to frame. With a current coefficient of 1,
                // an offset of 0 and a target coefficient of 0.25 it runs 0.25, 0.5, 0.75, the
                // start frame already taking the first step.
                mDisFraction = (kept - p.mDisTargetOffsetCoef) + p.mDisTargetCoef;
                CVectorQuat q = value();
                setToSlerp(q, mDisStart, storage()[p.mNextKf], mDisFraction, 0);
                storeFieldValue(q);
            }
        } else {
            storeFieldValue(keptInterpValue(p));
        }
    }
    // Runs on each path, so a pending change is dropped even when mNoInterp leaves the field value
    // alone.
    clrChange();
}

namespace {

bool sameBits(const CVectorQuat& a, const CVectorQuat& b) {
    // memcmp would also compare padding, so the type must consist of exactly four floats.
    static_assert(sizeof(CVectorQuat) == 4 * sizeof(float));
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A slerp from q to itself is q when setToSlerp finds no angle between them.
bool slerpsToItself(const CVectorQuat& q) {
    float c = q % q;
    // Rounding can push the product just past 1, where acos returns NaN and the test below would
    // fail. A product just under 1, such as 0.9999999, gives an angle of about 0.00045 and is
    // rejected.
    if (c > 1.0f)
        c = 1.0f;
    else if (c < -1.0f)
        c = -1.0f;
    return static_cast<float>(std::acos(static_cast<double>(c))) == 0.0f;
}

}  // namespace

// A rotation whose segment's cells and controls all hold its value, with no
// angle from itself: held or not, by any path, every slerp of the segment
// gives that value, so the fields after store nothing.
bool CRegParamInterpQuat::keepThroughSegment(const CInterpParams& p, CEMemKeptVisit& k,
                                             std::atomic<uint32_t>& outside) {
    if (!bindOutsideStores(outside, k))
        return false;
    const uint32_t edits = storage().getEdits();
    const CVectorQuat& v = value();
    // mKept must already describe this very segment, with no set or change pending. The value is
    // then compared with both cells and with the two controls facing the segment, A's outgoing and
    // B's incoming.
    if (mKept.mEdits == 0 || mKept.mEdits != edits ||
        mKept.mCurrent != keptCellKey(p.mCurrentKf) || mKept.mNext != keptCellKey(p.mNextKf) ||
        mSetCount != 0 || mHasChanged || !sameBits(v, mKept.mA.mCell.mValue) ||
        !sameBits(v, mKept.mA.mDerivatives.mOutgoing) ||
        !sameBits(v, mKept.mB.mDerivatives.mIncoming) || !sameBits(v, mKept.mB.mCell.mValue) ||
        !slerpsToItself(v))
        return false;
    k.mKind = CEMemKeptVisit::kSkip;
    k.mWide = true;
    k.mpStorage = storage().sublevelStorage();
    // Records the edit count under which the answer was proved.
    k.mEdits = edits;
    return true;
}

CVectorQuat CRegParamInterpQuat::keptInterpValue(const CInterpParams& p) {
    const uint32_t edits = storage().getEdits();
    // A matching edit count and both matching keys allow the copies to be reused. Otherwise they
    // are refilled, and if that fails the value is computed straight from storage.
    if ((edits != mKept.mEdits || keptCellKey(p.mCurrentKf) != mKept.mCurrent ||
         keptCellKey(p.mNextKf) != mKept.mNext) &&
        !keepSegment(p, edits))
        return calcInterpValue(p);
    if (mpPathGroup->isHoldOn())
        return mKept.mA.mCell.mValue;
    const uint32_t pathEdits = mpPathGroup->getPathEdits();
    // The path has its own edit count, apart from the cells'. If no path is found, mPathEdits
    // stays 0, so the group interpolates this time and the search is repeated on the next visit.
    if (pathEdits != mKept.mPathEdits || pathEdits == 0) [[unlikely]] {
        mKept.mpPath = mpPathGroup->findPathAt(p.mCurrentKf);
        mKept.mPathEdits = mKept.mpPath ? pathEdits : 0;
        if (!mKept.mpPath)
            return mpPathGroup->interpByPath(p.mCurrentKf, mKept.mA, mKept.mB, p.mFraction);
    }
    return mKept.mpPath->interpByPath(mKept.mA, mKept.mB, p.mFraction);
}

// A missing page is left to calcInterpValue, which counts and tells it.
bool CRegParamInterpQuat::keepSegment(const CInterpParams& p, uint32_t edits) {
    const auto* a = storage().findCell(p.mCurrentKf, p.mPages);
    const auto* b = storage().findCell(p.mNextKf, p.mPages);
    if (a == nullptr || b == nullptr || edits == 0) {
        // Zero marks the copy as empty, which keepThroughSegment() tests for.
        mKept.mEdits = 0;
        return false;
    }
    mKept.mEdits = edits;
    mKept.mCurrent = keptCellKey(p.mCurrentKf);
    mKept.mNext = keptCellKey(p.mNextKf);
    mKept.mA = *a;
    mKept.mB = *b;
    // The path was looked up for the old current keyframe, so it has to be searched again.
    mKept.mPathEdits = 0;
    return true;
}

CVectorQuat CRegParamInterpQuat::calcInterpValue(const CInterpParams& p) const {
    const auto& a = storage().getCell(p.mCurrentKf, p.mPages);
    if (mpPathGroup->isHoldOn())
        return a.mCell.mValue;
    // Fetched after the hold test, because a held path needs only the current cell.
    const auto& b = storage().getCell(p.mNextKf, p.mPages);
    return mpPathGroup->interpByPath(p.mCurrentKf, a, b, p.mFraction);
}

// A missing neighbour is the other one reflected through the keyframe.
void CRegParamInterpQuat::calcDerivatives(const CKfCellID& prev, const CKfCellID& cur,
                                          const CKfCellID& next) {
    const CKfCellID& none = CKfCellID::mUnspecified;
    if (cur == none)
        return;
    auto& cell = storage().getCell(cur);
    const CVectorQuat c = cell.mCell.mValue;
    // With no neighbour on either side, both stay equal to the keyframe's own value.
    CVectorQuat p = c;
    CVectorQuat n = c;
    if (prev == none) {
        if (next != none) {
            n = storage()[next];
            // A fraction of -1 extrapolates backwards: about one axis, a keyframe at 30 degrees
            // with its next at 50 gets a previous of 10.
            setToSlerp(p, c, n, -1.0f, 0);
        }
    } else {
        p = storage()[prev];
        if (next == none)
            setToSlerp(n, c, p, -1.0f, 0);
        else
            n = storage()[next];
    }
    mpPathGroup->calcDerivatives(cell.mDerivatives, cur, p, c, n);
}

bool CRegParamInterpQuat::streamIn(std::iostream& s, CRegisterParamsSystemInfo& info) {
    CVectorQuat read;
    // Parsed into a local first, so unreadable text leaves the parameter and its storage
    // unchanged.
    if (!regParamParse(s, read))
        return false;
    if (info.isUseCWB())
        setVal(read);
    else
        storage()[info.getRegisterNumber()] = constrain(read);
    return true;
}
