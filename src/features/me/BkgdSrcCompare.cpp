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
    mCurKfNextDiffer = front.getCellValue(p.mCurrentKf) != front.getCellValue(p.mNextKf);
    mCurKfNextEqual = !mCurKfNextDiffer;
    const CEMemRegisterID& last = mLastKf;
    const CEMemRegisterID& cur = p.mCurrentKf;
    mNewKf = last.isEMemRegister() && cur.isEMemRegister() && mLastKf != p.mCurrentKf;
    if (mNewKf)
        mLastCurrentDiffer = front.getCellValue(mLastKf) != front.getCellValue(p.mCurrentKf);
    mLastKf = p.mCurrentKf;
}
