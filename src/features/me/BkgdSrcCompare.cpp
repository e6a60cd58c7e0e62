/*
 * Compares a bus's front source across neighbouring keyframe cells and keeps the answers as flags.
 * Each update stores the parameters, then takes one of three paths: an effects dissolve touches
 * just the current/next pair, a field without interpolation clears the keyframe flags, and any
 * other field compares the keyframes and moves the last keyframe on.
 */
#include "features/me/BkgdSrcCompare.h"

void CBkgdSrcCompare::clearKfFlags() {
    mCurKfNextDiffer = false;
    mCurKfNextEqual = false;
    mLastCurrentDiffer = false;
    mNewKf = false;
}

void CBkgdSrcCompare::clearAll() {
    clearKfFlags();
    mCurrentNextDiffer = false;
    mCurrentNextEqual = false;
    mLastKf = CKfCellID::mUnspecified;
}

bool CBkgdSrcCompare::cellsDiffer(const CRegParamSourceID& front, const CKfCellID& current,
                                  const CKfCellID& next) {
    // The count before the cells: an edit landing after it moves it again.
    const uint32_t edits = front.getStorage().getEdits();
    KeptCells& k = mKept;
    // The kept count starts at 0, which no front reports, so the first call compares.
    if (k.edits != edits || k.front != &front || k.current != current || k.next != next) {
        k.differ = front.getCellValue(current) != front.getCellValue(next);
        k.front = &front;
        k.edits = edits;
        k.current = current;
        k.next = next;
    }
    return k.differ;
}

void CBkgdSrcCompare::update(const CInterpParams& p, const CRegParamSourceID& front) {
    mParams = p;
    if (p.mEffDis) {
        // Only the dissolve's first field compares; later fields keep it.
        if (p.mEffDisStart) {
            mCurrentNextDiffer = front.getVal() != front.getCellValue(p.mNextKf);
            mCurrentNextEqual = !mCurrentNextDiffer;
        }
        return;
    }
    if (p.mNoInterp) {
        clearKfFlags();
        return;
    }
    mCurKfNextDiffer = cellsDiffer(front, p.mCurrentKf, p.mNextKf);
    mCurKfNextEqual = !mCurKfNextDiffer;
    const CEMemRegisterID& last = mLastKf;
    const CEMemRegisterID& cur = p.mCurrentKf;
    // Both must be E-MEM registers. Staying on one keyframe is not new, and mLastCurrentDiffer
    // then keeps its earlier answer.
    mNewKf = last.isEMemRegister() && cur.isEMemRegister() && mLastKf != p.mCurrentKf;
    if (mNewKf)
        mLastCurrentDiffer = front.getCellValue(mLastKf) != front.getCellValue(p.mCurrentKf);
    mLastKf = p.mCurrentKf;
}
