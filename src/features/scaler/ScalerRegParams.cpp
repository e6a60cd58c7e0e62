/*
 * Keeps crop edges within the range that the scaler control calls for, and orders register
 * operations so that this range is settled before edge values return. A feature's setScalerControl
 * sits between the two parameter lists and switches all four edges.
 */
#include "features/scaler/ScalerRegParams.h"

using namespace scaler;

CRegScalerCropEdge::CRegScalerCropEdge(unsigned short pid, float extreme1, float extreme2,
                                       bool atMaximum)
    : Base(pid, atMaximum ? extreme1 : -extreme1, -extreme1, extreme1),
      mExtreme1(extreme1),
      mExtreme2(extreme2),
      mAtMaximum(atMaximum),
      m2Selected(false) {}

void CRegScalerCropEdge::set2Selected(bool range2) {
    // Limits and both defaults change together, but no value is assigned here. With an extreme2 of
    // 12, a left edge gets limits -12 and 12 and defaults of -12.
    m2Selected = range2;
    const float extreme = range2 ? mExtreme2 : mExtreme1;
    this->setMin(-extreme);
    this->setMax(extreme);
    this->setDefault(mAtMaximum ? extreme : -extreme);
    this->setFactoryDefault(mAtMaximum ? extreme : -extreme);
}

float CRegScalerCropEdge::normalised() const {
    // The reference is the end where the edge's default lies, so it follows the selected range.
    return scaler::normalised(this->hcGetVal(), mAtMaximum ? this->getMax() : this->getMin());
}

CRegScalerCropEdges::CRegScalerCropEdges(unsigned short right, unsigned short left,
                                         unsigned short top, unsigned short bottom)
    : mRight(right, kHorizontal169, kHorizontal43, true),
      mLeft(left, kHorizontal169, kHorizontal43, false),
      mTop(top, kVertical169, kVertical43, true),
      mBottom(bottom, kVertical169, kVertical43, false) {}

void CRegScalerCropEdges::selectRange(bool range2) {
    // All four edges switch together, which is why isRange2 can ask the right edge alone.
    for (CRegScalerCropEdge* edge : {&mRight, &mLeft, &mTop, &mBottom})
        scaler::selectRange(*edge, range2);
}

void CScalerRegOps::interpolate(CInterpParams& p) {
    mBeforeDerive.interpolate(p);
    setScalerControl();
    mAfterDerive.interpolate(p);
}

void CScalerRegOps::learnRegister(CKfLearnSubOp& op) {
    // Learning brings no values back into the parameters, so no derivation is needed between the
    // lists.
    mBeforeDerive.learnRegister(op);
    mAfterDerive.learnRegister(op);
}

void CScalerRegOps::recallRegister(const CKfCellID& cell) {
    mBeforeDerive.recallRegister(cell);
    setScalerControl();
    mAfterDerive.recallRegister(cell);
}

void CScalerRegOps::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mBeforeDerive.xferRegister(from, to);
    // The flag is fixed at construction. When it is false, the control and crop range stay as they
    // were before the transfer.
    if (mTransferDerives)
        setScalerControl();
    mAfterDerive.xferRegister(from, to);
}

void CScalerRegOps::undoRegister(const CKfCellID& cell) {
    mBeforeDerive.undoRegister(cell);
    setScalerControl();
    mAfterDerive.undoRegister(cell);
}

void CScalerRegOps::undoCWB() {
    mBeforeDerive.undoCWB();
    setScalerControl();
    mAfterDerive.undoCWB();
}

void CScalerRegOps::clearWorkBuffer(eClearWorkBuffer mode) {
    mBeforeDerive.clearWorkBuffer(mode);
    // The edges' defaults depend on the range, so it must be settled before they are cleared.
    setScalerControl();
    mAfterDerive.clearWorkBuffer(mode);
}
