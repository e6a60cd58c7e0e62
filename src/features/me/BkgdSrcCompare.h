// What a background's last interpolation says about its bus's front source
// against its keyframes: the M/E mode reads it to decide which bus gets
// which sources during an effects dissolve or a keyframe run.
#pragma once

#include "emem/EMemParams.h"
#include "ids/KfCellID.h"

class CBkgdSrcCompare {
public:
    // One field's interpolation of the background: front is the bus's
    // front-source parameter (its cells and working value).
    void update(const CInterpParams& p, const CRegParamSourceID& front);
    // The keyframe comparisons end when the sublevel stops interpolating.
    void clearKfFlags();
    // Every flag, and the last keyframe unspecified.
    void clearAll();
    // A learn or recall moves the last keyframe; a cleared register drops it.
    void setLastKf(const CKfCellID& cell) { mLastKf = cell; }
    const CKfCellID& getLastKf() const { return mLastKf; }

    bool areCurrentNextSrcsDifferent() const { return mCurrentNextDiffer; }
    bool areCurrentNextSrcsEqual() const { return mCurrentNextEqual; }
    bool areCurKfNextSrcsDifferent() const { return mCurKfNextDiffer; }
    bool areCurKfNextSrcsEqual() const { return mCurKfNextEqual; }
    bool areLastCurrentSrcsDifferent() const { return mLastCurrentDiffer; }
    bool isNewKf() const { return mNewKf; }
    const CKfCellID& getCurrentKfID() const { return mParams.mCurrentKf; }
    const CKfCellID& getNextKfID() const { return mParams.mNextKf; }
    // The parameters of the last interpolation.
    CInterpParams& params() { return mParams; }

private:
    // The current and next keyframes' cells compared, as last compared:
    // kept while the front's cells' edit count (never 0) and both
    // keyframes stand.
    struct KeptCells {
        const CRegParamSourceID* front = nullptr;
        uint32_t edits = 0;
        CKfCellID current;
        CKfCellID next;
        bool differ = false;
    };
    bool cellsDiffer(const CRegParamSourceID& front, const CKfCellID& current,
                     const CKfCellID& next);

    CInterpParams mParams;
    KeptCells mKept;
    CKfCellID mLastKf = CKfCellID::mUnspecified;
    bool mCurrentNextDiffer = false;
    bool mCurrentNextEqual = false;
    bool mCurKfNextDiffer = false;
    bool mCurKfNextEqual = false;
    bool mLastCurrentDiffer = false;
    bool mNewKf = false;
};
