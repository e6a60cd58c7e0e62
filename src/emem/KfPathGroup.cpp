/*
 * Works out how a value passes through a keyframe: the slopes or control quaternions at it and,
 * for quaternions, the rotation inside a segment. The group reads the path type stored at a cell
 * and hands the call to one of four path objects; the curve also reads its shape and adjusts from
 * that cell. calcDerivatives must have filled both ends of a segment before the curve's
 * interpByPath reads them. Learning sets default end shapes first, then stores the parameters,
 * then writes the adjusts. The remaining methods pass register and file operations on to the
 * parameters.
 */
#include "emem/KfPathGroup.h"

#include "emem/EMemInterpRun.h"

#include <cstdio>
#include <limits>

#include "api/cpi/ObjMap.h"
#include "api/cpi/VectorF.h"
#include "core/FrameMsg.h"
#include "emem/EMemInterpRun.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "runtime/ReportLine.h"

namespace {

// Returns by value so that calls can nest. The fraction is not limited here: callers also pass
// values below 0 or above 1 to go beyond an end.
CVectorQuat slerp(const CVectorQuat& p, const CVectorQuat& q, float u) {
    CVectorQuat out;
    setToSlerp(out, p, q, u, 0);
    return out;
}

const char* const kCurvePathTag = "CurvePath";
// The most negative float; min() would be the smallest positive one and would shut zero and
// negative adjusts out of the range.
const float kFloatLowest = std::numeric_limits<float>::lowest();
const float kFloatMax = std::numeric_limits<float>::max();

// Shared by the curve path and the group. A custom action fails without a report; other unhandled
// types are reported under the given name and answered as not supported.
eIOCReturnType pathProcessMsg(CFeatureBase& feature, const char* name, CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return feature.registerSelf(msg);
        case kIOCOpTypeOpActionCustom:
            return kIOCFail;
        default:
            reportLine(kReportError, "ERROR: %s::processMsg() called with un-supported optype.\n",
                       name);
            return kIOCOpTypeNotSupported;
    }
}

}  // namespace

const CSLinearPath CKfPathGroupDefault::mSLinearPath;
const CAutoPath CKfPathGroup::mAutoPath;
const CLinearPath CKfPathGroup::mLinearPath;

// ---------------------------------------------------------------- paths

CVectorQuat CAutoPath::interpByPath(const CKfInterpCell<CVectorQuat>& a,
                                    const CKfInterpCell<CVectorQuat>&, float) const {
    // The end keyframe and the time play no part, so the value jumps when the next segment begins.
    return a.mCell.mValue;
}

// Plain differences, not divided by time: values 2, 5, 11 give incoming 3 and outgoing 6. If the
// next keyframe is linear too, its incoming slope is the same 6, so both ends of the segment
// agree.
void CLinearPath::calcDerivatives(CPathDerivatives<float>& d, const CKfCellID&, float prev,
                                  float cur, float next) const {
    d.mIncoming = cur - prev;
    d.mOutgoing = next - cur;
}

// For quaternions the derivatives are control rotations, not differences. The linear interpByPath
// does not read them, but a curve segment ending at this keyframe does, and then finds the
// keyframe's own rotation as control.
void CLinearPath::calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID&,
                                  const CVectorQuat&, const CVectorQuat& cur,
                                  const CVectorQuat&) const {
    d.mIncoming = cur;
    d.mOutgoing = cur;
}

CVectorQuat CLinearPath::interpByPath(const CKfInterpCell<CVectorQuat>& a,
                                      const CKfInterpCell<CVectorQuat>& b, float t) const {
    return slerp(a.mCell.mValue, b.mCell.mValue, t);
}

void CSLinearPath::calcDerivatives(CPathDerivatives<float>& d, const CKfCellID&, float, float,
                                   float) const {
    d.mIncoming = 0.0f;
    d.mOutgoing = 0.0f;
}

void CSLinearPath::calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID&,
                                   const CVectorQuat&, const CVectorQuat& cur,
                                   const CVectorQuat&) const {
    d.mIncoming = cur;
    d.mOutgoing = cur;
}

CVectorQuat CSLinearPath::interpByPath(const CKfInterpCell<CVectorQuat>& a,
                                       const CKfInterpCell<CVectorQuat>& b, float t) const {
    const float t2 = t * t;
    const float lead = -2.0f * t;
    const float cubic = lead * t2;
    const float square = t2 * 3.0f;
    return slerp(a.mCell.mValue, b.mCell.mValue, cubic + square);
}

// ---------------------------------------------------------------- curve path

CCurvePath::CCurvePath(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CEMemRegDiskOpsIF(did, "CurvePath"),
      mBias(kPIDPathBias, 0.0f, -9.99f, 9.99f),
      mContinuity(kPIDPathContinuity, 0.0f, -9.99f, 9.99f),
      mTension(kPIDPathTension, 0.0f, -9.99f, 9.99f),
      mIncomingAdjust(0, 0.0f, kFloatLowest, kFloatMax, "IncomingAdjust"),
      mOutgoingAdjust(0, 0.0f, kFloatLowest, kFloatMax, "OutgoingAdjust"),
      mpObjMap(map) {
    // Its copy/swap section is its E-MEM section.
    setCopySwapFileOpsInfo(CEMemRegDiskOpsIF::getFeatureFileOps());
    // Null skips the registration. The pointer is kept for the destructor, so a map given here
    // must outlive this object.
    if (mpObjMap)
        for (CParam* p : {static_cast<CParam*>(&mTension), static_cast<CParam*>(&mContinuity),
                          static_cast<CParam*>(&mBias), static_cast<CParam*>(&mIncomingAdjust),
                          static_cast<CParam*>(&mOutgoingAdjust)})
            mpObjMap->registerParamRef(did, p, this);
}

CCurvePath::~CCurvePath() {
    if (mpObjMap)
        for (unsigned short pid : {kPIDPathTension, kPIDPathContinuity, kPIDPathBias})
            mpObjMap->unregisterAppObjRef(pid, getDevice());
}

// With tension, continuity and bias 0 and both adjusts 1, the values 0, 2, 6 give a = 1 and bb =
// 2, so both slopes are 3. Continuity 0.5 splits them into 3.5 incoming and 2.5 outgoing. Tension
// 1 makes both slopes zero.
void CCurvePath::calcDerivatives(CPathDerivatives<float>& d, const CKfCellID& cell, float prev,
                                 float cur, float next) const {
    const float t = mTension[cell];
    const float c = mContinuity[cell];
    const float b = mBias[cell];
    const float in = mIncomingAdjust[cell];
    const float out = mOutgoingAdjust[cell];
    const float oneMinusT = 1.0f - t;
    const float aScale = oneMinusT * (1.0f + b) / 2.0f;
    const float a = aScale * (cur - prev);
    const float bScale = oneMinusT * (1.0f - b) / 2.0f;
    const float bb = bScale * (next - cur);
    // Continuity weighs the two sides in opposite ways for the two slopes; at 0 the sums are equal
    // and the curve has no corner unless the adjusts differ.
    const float inSum = (1.0f - c) * a + (1.0f + c) * bb;
    const float outSum = (1.0f + c) * a + (1.0f - c) * bb;
    // The adjusts are factors, so a cell with an adjust of 0 has a flat slope on that side
    // whatever its shape.
    d.mIncoming = inSum * in;
    d.mOutgoing = outSum * out;
}

void CCurvePath::calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID& cell,
                                 const CVectorQuat& prev, const CVectorQuat& cur,
                                 const CVectorQuat& next) const {
    CVectorQuat in;
    CVectorQuat out;
    calcControlQuats(cell, prev, in, cur, out, next);
    d.mIncoming = in;
    d.mOutgoing = out;
}

// The neighbours are taken by value because bias replaces one of them for the steps below; the
// caller's rotations stay unchanged.
void CCurvePath::calcControlQuats(const CKfCellID& cell, CVectorQuat prev, CVectorQuat& in,
                                  const CVectorQuat& cur, CVectorQuat& out,
                                  CVectorQuat next) const {
    const float b = mBias[cell];
    const float t = mTension[cell];
    const float c = mContinuity[cell];
    // Bias acts before any control is derived: a negative one changes the previous rotation, a
    // positive one the next, and 0 leaves both.
    if (b < 0.0f)
        prev = slerp(prev, slerp(cur, next, -1.0f), b);
    else if (b > 0.0f)
        next = slerp(next, slerp(prev, cur, 1.0f), b);
    out = calcOutgoingCntrlQuat(cur, prev, next);
    // Tension 1 puts the outgoing control on the keyframe itself, 0 leaves it alone. The incoming
    // control is derived from the result, so this must come first for tension to act on both
    // sides.
    if (t != 0.0f)
        out = slerp(cur, out, 1.0f - t);
    in = calcIncomingCntrlQuat(cur, out);
    // At continuity 0 the amount would be 1 and both slerps would return the controls unchanged,
    // so they are skipped. At -1 the amount is 0 and the controls lie a third of the way from the
    // keyframe towards each neighbour, as on a straight segment.
    if (c != 0.0f) {
        const float amount = c + 1.0f;
        out = slerp(slerp(cur, next, 1.0f / 3.0f), out, amount);
        in = slerp(slerp(prev, cur, 2.0f / 3.0f), in, amount);
    }
}

// The cubic Bezier through both control quaternions by repeated slerp.
CVectorQuat CCurvePath::interpByPath(const CKfInterpCell<CVectorQuat>& a,
                                     const CKfInterpCell<CVectorQuat>& b, float t) const {
    // Uses the outgoing control of the start and the incoming one of the end. At t = 0 the result
    // is the start rotation, at t = 1 the end rotation.
    const CVectorQuat q0 = slerp(a.mCell.mValue, a.mDerivatives.mOutgoing, t);
    const CVectorQuat q1 = slerp(a.mDerivatives.mOutgoing, b.mDerivatives.mIncoming, t);
    const CVectorQuat q2 = slerp(b.mDerivatives.mIncoming, b.mCell.mValue, t);
    return slerp(slerp(q0, q1, t), slerp(q1, q2, t), t);
}

eIOCReturnType CCurvePath::processMsg(CFrameMsg& msg) {
    return pathProcessMsg(*this, "CCurvePath", msg);
}

// The exact comparison works because the callers test only for 0 and 1, which a float holds
// exactly; a tension of 0.99 counts as the operator's own.
bool CCurvePath::storedShapeIs(const CKfCellID& cell, float t, float c, float b) const {
    return mTension[cell] == t && mContinuity[cell] == c && mBias[cell] == b;
}

bool CCurvePath::workingShapeIs(float t, float c, float b) const {
    return mTension.getVal() == t && mContinuity.getVal() == c && mBias.getVal() == b;
}

// Changes the working values, not a cell. learnRegister therefore calls curveDefaults before the
// parameters' own learn.
void CCurvePath::setWorkingShape(float t, float c, float b) {
    mTension = t;
    mContinuity = c;
    mBias = b;
}

// An end keyframe of a curve is flat (tension 1), an inner one not; only
// shapes still at these defaults change, so the operator's own stay.
void CCurvePath::curveDefaults(const CKfLearnSubOp& op) {
    const CKfCellID& none = CKfCellID::mUnspecified;
    if (op.getOp() == CKfLearnSubOp::kSubOpLearn) {
        if (op.isCurrentKfFirstAndLast()) {
            // At an end the working shape is replaced whatever it was; the test for a default
            // shape guards only the neighbour's stored one. A lone keyframe has no neighbour to
            // change.
            setWorkingShape(1.0f, 0.0f, 0.0f);
        } else if (op.isCurrentKfFirst()) {
            setWorkingShape(1.0f, 0.0f, 0.0f);
            // With a new first keyframe, the one after it may still be flat from having been the
            // end. A stored (1, 0, 0) then becomes (0, 0, 0), so motion no longer stops there.
            const CKfCellID& next = op.getNextReg();
            if (next != none && storedShapeIs(next, 1.0f, 0.0f, 0.0f) && op.getLastReg() != none)
                mTension[next] = 0.0f;
        } else if (op.isCurrentKfLast()) {
            setWorkingShape(1.0f, 0.0f, 0.0f);
            // The same towards the other side: the keyframe before a new last one loses its flat
            // end shape.
            const CKfCellID& prev = op.getPrevReg();
            if (prev != none && storedShapeIs(prev, 1.0f, 0.0f, 0.0f) && op.getFirstReg() != none)
                mTension[prev] = 0.0f;
        } else if (workingShapeIs(1.0f, 0.0f, 0.0f)) {
            // An inner keyframe learned while the working values still hold the flat end shape
            // would halt the motion, so tension goes back to 0.
            setWorkingShape(0.0f, 0.0f, 0.0f);
        }
    } else if (op.getOp() == CKfLearnSubOp::kSubOpDeleteKf) {
        // A delete changes a stored cell and leaves the working values alone: an end keyframe at
        // (0, 0, 0) gets tension 1. The check for an unspecified cell must stay ahead of the
        // reads.
        const CKfCellID& c = op.getCurrentReg();
        if (c != none && (op.isCurrentKfFirst() || op.isCurrentKfLast()) &&
            c.getRegister().isEMemRegister() && storedShapeIs(c, 0.0f, 0.0f, 0.0f))
            mTension[c] = 1.0f;
    }
}

// The order counts: the defaults go into the working values before the parameters learn, and the
// adjusts from the operation are written last, so they replace what the two adjust parameters' own
// learn left in those cells.
void CCurvePath::learnRegister(CKfLearnSubOp& op) {
    curveDefaults(op);
    mTension.learnRegister(op);
    mContinuity.learnRegister(op);
    mBias.learnRegister(op);
    mIncomingAdjust.learnRegister(op);
    mOutgoingAdjust.learnRegister(op);
    if (!op.isDerivRecalcNeeded())
        return;
    const CKfCellID& none = CKfCellID::mUnspecified;
    struct Adjusts {
        const CKfCellID& cell;
        float in;
        float out;
    } const cells[] = {
        {op.getPrevReg(), op.getPrevIncomingAdjust(), op.getPrevOutgoingAdjust()},
        {op.getCurrentReg(), op.getCurrentIncomingAdjust(), op.getCurrentOutgoingAdjust()},
        {op.getNextReg(), op.getNextIncomingAdjust(), op.getNextOutgoingAdjust()},
    };
    // A keyframe also changes the spacing seen by its neighbours, so up to three cells are
    // written. At the ends of the timeline a neighbour is unspecified and must be skipped.
    for (const Adjusts& a : cells) {
        if (a.cell == none)
            continue;
        mIncomingAdjust[a.cell] = a.in;
        mOutgoingAdjust[a.cell] = a.out;
    }
}

// The adjusts are left out because calcDerivatives reads them from a keyframe's cell, never from
// the working values.
void CCurvePath::interpolate(CInterpParams& p) {
    mTension.interpolate(p);
    mContinuity.interpolate(p);
    mBias.interpolate(p);
}

// Must name the same parameters as interpolate, or the two ways of interpolating would differ.
void CCurvePath::addInterpolatedTo(CEMemInterpRun& run) {
    run.addOne(mTension);
    run.addOne(mContinuity);
    run.addOne(mBias);
}

void CCurvePath::recallRegister(const CKfCellID& cell) {
    mTension.recallRegister(cell);
    mContinuity.recallRegister(cell);
    mBias.recallRegister(cell);
}

// The adjusts move along with the shape, since nothing here recomputes them for the new register.
void CCurvePath::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mTension.xferRegister(from, to);
    mContinuity.xferRegister(from, to);
    mBias.xferRegister(from, to);
    mIncomingAdjust.xferRegister(from, to);
    mOutgoingAdjust.xferRegister(from, to);
}

// Learning also writes the adjusts, so an undo has to cover all five parameters for slopes and
// shape to match again.
void CCurvePath::undoRegister(const CKfCellID& cell) {
    mTension.undoRegister(cell);
    mContinuity.undoRegister(cell);
    mBias.undoRegister(cell);
    mIncomingAdjust.undoRegister(cell);
    mOutgoingAdjust.undoRegister(cell);
}

void CCurvePath::undoCWB() {
    mTension.undoCWB();
    mContinuity.undoCWB();
    mBias.undoCWB();
    mIncomingAdjust.undoCWB();
    mOutgoingAdjust.undoCWB();
}

void CCurvePath::clearWorkBuffer(eClearWorkBuffer mode) {
    mTension.clearWorkBuffer(mode);
    mContinuity.clearWorkBuffer(mode);
    mBias.clearWorkBuffer(mode);
}

void CCurvePath::doEMemSave(XMLNode& node) {
    node << mTension << mContinuity << mBias;
}

// Leaves the adjusts in the cells untouched; learnRegister is where they are set from an
// operation. A parameter added here also belongs in the save and in the copy/swap pair.
void CCurvePath::doEMemLoad(XMLNode& node) {
    node >> mTension >> mContinuity >> mBias;
}

void CCurvePath::doCopySwapSave(XMLNode& node) {
    node << mTension << mContinuity << mBias;
}

void CCurvePath::doCopySwapLoad(XMLNode& node) {
    node >> mTension >> mContinuity >> mBias;
}

// ---------------------------------------------------------------- path group

CKfPathGroup::CKfPathGroup(CDeviceID did, SuiteIDType suite, ObjMap* map, short, short, short,
                           CAppObj* app)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CEMemRegOpsEach(did, "KF_PathGrp"),
      mHoldOn(kPIDPathHoldOn, false),
      mPathType(kPIDPathType, kKfPathCurve, kKfPathAuto, kKfPathCurve),
      mCurvePath(did, suite, map),
      mpObjMap(map) {
    // Its copy/swap section is its E-MEM section, as the curve path's.
    setCopySwapFileOpsInfo(CEMemRegDiskOpsIF::getFeatureFileOps());
    // The curve path is already built at this point and has registered its own parameters with the
    // same map.
    if (!mpObjMap)
        return;
    // The object given takes the place of the group for these two parameters only; the curve's
    // parameters stay registered to the curve path.
    if (app) {
        mpObjMap->registerAppObjRef(did, &mHoldOn, app);
        mpObjMap->registerAppObjRef(did, &mPathType, app);
    } else {
        mpObjMap->registerParamRef(did, &mHoldOn, this);
        mpObjMap->registerParamRef(did, &mPathType, this);
    }
}

CKfPathGroup::~CKfPathGroup() {
    if (!mpObjMap)
        return;
    mpObjMap->unregisterAppObjRef(kPIDPathHoldOn, getDevice());
    mpObjMap->unregisterAppObjRef(kPIDPathType, getDevice());
}

void CKfPathGroup::paramChanged() {}

// The default case serves S-linear and also any stored number outside the enum. The curve object
// is a member, so a reference to it is good only as long as this group; the other three are
// static.
const CPathType& CKfPathGroup::getTypeObject(eKfPathType type) const {
    switch (type) {
        case kKfPathAuto:
            return mAutoPath;
        case kKfPathLinear:
            return mLinearPath;
        case kKfPathCurve:
            return mCurvePath;
        default:
            return mSLinearPath;
    }
}

// Goes by the type stored at the keyframe, not the working type or mpTypeObject, so neighbouring
// keyframes can use different paths.
const CPathType& CKfPathGroup::pathAt(const CKfCellID& cell) const {
    return getTypeObject(static_cast<eKfPathType>(mPathType.getCellValue(cell)));
}

// The cell is used twice: here to choose the path, and again by the curve to read its shape.
void CKfPathGroup::calcDerivatives(CPathDerivatives<float>& d, const CKfCellID& cell, float prev,
                                   float cur, float next) const {
    pathAt(cell).calcDerivatives(d, cell, prev, cur, next);
}

void CKfPathGroup::calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID& cell,
                                   const CVectorQuat& prev, const CVectorQuat& cur,
                                   const CVectorQuat& next) const {
    pathAt(cell).calcDerivatives(d, cell, prev, cur, next);
}

// One cell decides the path for the whole segment, even if the keyframe at the other end has
// another type.
CVectorQuat CKfPathGroup::interpByPath(const CKfCellID& cell, const CKfInterpCell<CVectorQuat>& a,
                                       const CKfInterpCell<CVectorQuat>& b, float t) const {
    return pathAt(cell).interpByPath(a, b, t);
}

// Looks the cell up directly so that a keyframe with nothing stored gives null, where pathAt would
// still return some path.
const CPathType* CKfPathGroup::findPathAt(const CKfCellID& cell) const {
    const auto* stored = mPathType.getStorage().findCell(cell, CEMemFieldPages());
    return stored ? &getTypeObject(static_cast<eKfPathType>(cellValue(*stored))) : nullptr;
}

eIOCReturnType CKfPathGroup::processMsg(CFrameMsg& msg) {
    return pathProcessMsg(*this, "CKfPathGroup", msg);
}

// The curve adds its own three parameters, which makes five in the run. This list is kept by hand
// beside forEachRegOps, so a new interpolated member belongs in both.
void CKfPathGroup::addInterpolatedTo(CEMemInterpRun& run) {
    run.addOne(mHoldOn);
    run.addOne(mPathType);
    mCurvePath.addInterpolatedTo(run);
}

void CKfPathGroup::doEMemSave(XMLNode& node) {
    node << mHoldOn << mPathType;
    // The cast picks the curve's E-MEM section among its several base classes; the load has to use
    // the same one.
    node << static_cast<CEMemRegDiskOpsIF&>(mCurvePath);
}

void CKfPathGroup::doEMemLoad(XMLNode& node) {
    node >> mHoldOn >> mPathType;
    node >> static_cast<CEMemRegDiskOpsIF&>(mCurvePath);
}

void CKfPathGroup::doCopySwapSave(XMLNode& node) {
    node << mHoldOn << mPathType;
    // The curve gets a section of its own under the tag, with this group's copy/swap information.
    // The load builds the same wrapper, so tag and order must match on both sides.
    CopySwap curve(mCurvePath, kCurvePathTag, getCopySwapInfo());
    node << curve;
}

void CKfPathGroup::doCopySwapLoad(XMLNode& node) {
    node >> mHoldOn >> mPathType;
    CopySwap curve(mCurvePath, kCurvePathTag, getCopySwapInfo());
    node >> curve;
}
