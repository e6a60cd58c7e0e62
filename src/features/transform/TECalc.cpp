/*
 * Computes the results of one transform engine channel for a field from the transform record and
 * frills of its requester. AssignTEtoController() stores the payload's pointers, which are not
 * owned and must stay valid until release. CalcTEResults() then reads local and global values,
 * multiplies them into matrices, settles facing, perspective and corner pinning, and fills mTELL
 * and the reference infos. Rotations, strobe counters and the running matte hue live on between
 * calls, so a result can depend on earlier fields. Nothing here takes a lock.
 */
#include "features/transform/TECalc.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "features/transform/TERefInfo.h"
#include "features/transform/TETransformInfo.h"
#include "runtime/ReportLine.h"
#include "suites/MEBusIDUtilities.h"
#include "suites/PhysicalME.h"

namespace {

// Asks a fresh CVideoReference at each call, so a change of reference shows in the next field.
class FrameVideo : public CTECalc::VideoIF {
public:
    eRefType detectedVerticalResolution() const override {
        return CVideoReference().getDetectedVerticalResolution();
    }
    int scanType() const override { return CVideoReference().getScanType(); }
};

// One shared object is enough because it has no state of its own.
const CTECalc::VideoIF& frameVideo() {
    static const FrameVideo video;
    return video;
}

// The 3x3 block (rows and columns 0 to 2) in single precision.
void block3(const CMatrix4x4Base& m, CMatrixF3x3& out) {
    for (short r = 0; r < 3; ++r)
        for (short c = 0; c < 3; ++c)
            out[r][c] = static_cast<float>(m[r][c]);
}

// Spins of a record: the matrix X axis turns by the negated vector y, Y by
// the vector x, Z by the negated z.
void setSpinOf(CMatrix4x4Spin& m, const CVectorF3& v) {
    m.setSpin(-v.y, v.x, -v.z);
}

void copyTransform(const CMatrix4x4Base& m, double (&out)[4][4]) {
    for (short r = 0; r < 4; ++r)
        for (short c = 0; c < 4; ++c)
            out[r][c] = m[r][c];
}

// Moves the centre to the opposite side of the origin, (1, 0, -2) to (-1, 0, 2), and leaves the
// orientation alone.
void negateTranslation(CMatrix4x4& m) {
    for (short r = 0; r < 3; ++r)
        m[r][3] = -m[r][3];
}

}  // namespace

CTECalc::CTECalc()
    : mpTransInfo(nullptr),
      mpGlobalTransInfo(nullptr),
      mpPrimaryTransInfo(nullptr),
      mpSecondaryTransInfo(nullptr),
      mpFrills(nullptr),
      mpRefInfo(nullptr),
      mpGlobalRefInfo(nullptr),
      mpPrimaryRefInfo(nullptr),
      mpSecondaryRefInfo(nullptr),
      mPerspX(0.0),
      mPerspY(0.0),
      mPerspZ(0.0),
      mPerspRecip(mkPerspDefaultRecipFor4X3),
      mFrontNear(true),
      mForceOffscreen(false),
      mGlobalOn(true),
      mGlobalChanged(true),
      mAspect(0),
      mStrobeOnCount(0),
      mStrobeOffCount(0),
      mStrobeWasOn(false),
      mPhysMEId(kMESlotNone),
      mBusId(kMEBusNone),
      mTEChanId(kTEHalChanNone),
      mWarnings(0),
      mLastWarnings(0) {}

// A null payload is reported and gives false, and the earlier assignment stays in force.
bool CTECalc::AssignTEtoController(const CTEPayload* payload) {
    if (payload == nullptr) {
        reportLine(kReportError, "ERROR: CTECalc::AssignTEtoController() called with NULL ptr\n");
    } else {
        mPhysMEId = payload->mSlot;
        mBusId = payload->mBus;
        mTEChanId = payload->mChannel;
        mpTransInfo = payload->mpInfo;
        mpFrills = payload->mpFrills;
        mpRefInfo = payload->mpRefInfo;
        mpPrimaryTransInfo = payload->mpPrimaryTransInfo;
        mpSecondaryTransInfo = payload->mpSecondaryTransInfo;
        mpPrimaryRefInfo = payload->mpPrimaryRefInfo;
        mpSecondaryRefInfo = payload->mpSecondaryRefInfo;
        // Just a starting value: inputLocaleValues() chooses primary or secondary again on each
        // field that has frills.
        mpGlobalTransInfo = mpPrimaryTransInfo;
        mpGlobalRefInfo = mpPrimaryRefInfo;
    }
    // The new requester's rotation is built on the next field.
    if (mpTransInfo)
        mpTransInfo->mRotationChanged = true;
    return payload != nullptr;
}

// Clearing mpTransInfo turns CalcTEResults() into a no-op until the next assignment; mTELL keeps
// the last field's values.
void CTECalc::ReleaseTEtoController() {
    mPhysMEId = kMESlotNone;
    mBusId = kMEBusNone;
    mTEChanId = kTEHalChanNone;
    mpTransInfo = nullptr;
    mpFrills = nullptr;
    mpRefInfo = nullptr;
    mpGlobalTransInfo = nullptr;
    mpGlobalRefInfo = nullptr;
}

// The order of the steps matters: inputs, matrices, facing, perspective, pinning, output. With
// nothing assigned it returns at once and the old results stay.
void CTECalc::CalcTEResults(const VideoIF* video) {
    if (mpTransInfo == nullptr)
        return;
    const VideoIF& v = video ? *video : frameVideo();
    // Collected afresh during the field, then compared with the previous field's set in
    // reportWarnings().
    mWarnings = 0;
    // Implies that mpFrills is not null, which the shadow branch below relies on.
    const bool shadowOn = mpFrills && mpFrills->mShadowOn;
    inputLocaleValues();
    inputGlobalValues();
    // Must follow both input steps, since the global one adds its share to the local perspective.
    mPerspMatrix.setPerspective(mPerspX, mPerspY, mPerspZ);

    // Read from right to left: scale, skew, move the axis to the origin, turn, move it back, then
    // locate. For an axis at x 2, a point scaled to x 6 and a half turn about z: 6 - 2 = 4, turned
    // to -4, back to -2.
    mLocalResult =
        mLocate *
        (mAxis * (mTargetSpin * (mRotate * (mSourceSpin * ((-mAxis) * (mSkew * mPictureScale))))));
    // The same chain with the shadow's scale, so picture and shadow turn about the same axis.
    mLocalShadowResult =
        mLocate *
        (mAxis * (mTargetSpin * (mRotate * (mSourceSpin * ((-mAxis) * (mSkew * mShadowScale))))));
    // With the global off the old matrix is left standing, as formResults() does not read it then.
    if (mGlobalOn)
        mGlobalResult = mGlobalLocate *
                        (mGlobalAxis *
                         (mGlobalTargetSpin *
                          (mGlobalRotate * (mGlobalSourceSpin * ((-mGlobalAxis) * mGlobalScale)))));
    // Facing is judged on the combined matrix, so the global has to be in before
    // facingAndReversals() runs.
    formResults(shadowOn);

    mForceOffscreen = false;
    if (mpFrills)
        facingAndReversals();

    // The post shift comes after the perspective: it slides the finished flat image and does not
    // alter its foreshortening.
    mResult = mPostTranslate * (mPerspMatrix * mResult);
    const bool pinned = mpFrills && mpFrills->mCornerPinData.mOn;
    // Pinning works on the projected image, so it has to wait for the perspective.
    if (pinned)
        calcSourceCornerPin(mResult);
    if (shadowOn) {
        // The shadow moves by the picture's own post shift plus its offset: 1 and 0.5 give 1.5.
        const CMatrix4x4Translate shift(
            static_cast<double>(mpTransInfo->mPostTransform.x) + mpFrills->mShadowOffset.x,
            static_cast<double>(mpTransInfo->mPostTransform.y) + mpFrills->mShadowOffset.y, 0.0);
        mShadowResult = shift * (mPerspMatrix * mShadowResult);
        if (pinned)
            calcSourceCornerPin(mShadowResult);
    } else {
        // Taken after pinning, so the key half matches the final picture.
        mShadowResult = mResult;
    }
    outputResults(v);
    reportWarnings();
}

// The global goes on the left and so acts on the picture already placed by its local transform.
// facingAndReversals() calls this again after it has moved the local matrices.
void CTECalc::formResults(bool shadowOn) {
    if (mGlobalOn) {
        mResult = mGlobalResult * mLocalResult;
        mShadowResult = shadowOn ? mGlobalResult * mLocalShadowResult : mResult;
    } else {
        mResult = mLocalResult;
        mShadowResult = shadowOn ? mLocalShadowResult : mLocalResult;
    }
}

void CTECalc::inputLocaleValues() {
    CTETransformInfo& t = *mpTransInfo;
    const CTEFrills* f = mpFrills;
    // The post transform's z is a size factor, unlike its x and y: scale 0.5, aspect 1.2 and 1,
    // and z 2 give 1.2. The depth scale uses neither.
    const float sx = t.mScale.x * t.mAspectScale.x * t.mAspectScale.z * t.mPostTransform.z;
    const float sy = t.mScale.y * t.mAspectScale.y * t.mAspectScale.z * t.mPostTransform.z;
    const float sz = t.mScale.z;
    mPictureScale.setScale(sx, sy, sz);
    if (f && f->mShadowOn) {
        // Here z is the shadow's relative size, not a depth: 1.1 makes the shadow a tenth larger
        // than the picture.
        const float k = f->mShadowOffset.z;
        mShadowScale.setScale(sx * k, sy * k, sz * k);
    } else {
        mShadowScale = mPictureScale;
    }
    mAxis.setTranslate(t.mAxisOffset.x, t.mAxisOffset.y, t.mAxisOffset.z);
    mLocate.setTranslate(t.mLocation.x, t.mLocation.y, t.mLocation.z);
    setSpinOf(mTargetSpin, t.mSpinTarget);
    setSpinOf(mSourceSpin, t.mSpinSource);
    // The flag is used up here and mRotate is kept over the fields. Whoever changes the quaternion
    // has to set the flag, or the old rotation stays; a new assignment sets it for the same
    // reason.
    if (t.mRotationChanged) {
        t.mRotationChanged = false;
        const CVectorQuat& q = t.mRotation;
        mRotate.setRotate(q[0], q[1], q[2], q[3]);
    }
    mPerspX = t.mPerspective.x;
    mPerspY = t.mPerspective.y;
    mPerspZ = t.mPerspective.z;
    mPostTranslate.setTranslate(t.mPostTransform.x, t.mPostTransform.y, 0.0);
    // Without frills there is no global assignment to read, so the global is switched off and the
    // rest is skipped.
    if (f == nullptr) {
        mGlobalOn = false;
        return;
    }
    mSkew.setSkew(f->mSkew.x, f->mSkew.y);
    // Compared before mGlobalOn is overwritten on the next line; swapping the two would hide the
    // switch.
    mGlobalChanged = f->mGlobalAssignOn != mGlobalOn;
    mGlobalOn = f->mGlobalAssignOn;
    mAspect = f->mAspect;
    if (mAspect == 0)
        mPerspRecip = mkPerspDefaultRecipFor4X3;
    else if (mAspect == 1)
        mPerspRecip = mkPerspDefaultRecipFor16X9;
    // Remembered so that a move between primary and secondary forces the global rotation to be
    // rebuilt.
    CTETransformInfo* const before = mpGlobalTransInfo;
    if (f->mLevelAssignIsZero) {
        mpGlobalTransInfo = mpPrimaryTransInfo;
        mpGlobalRefInfo = mpPrimaryRefInfo;
    } else {
        mpGlobalTransInfo = mpSecondaryTransInfo;
        mpGlobalRefInfo = mpSecondaryRefInfo;
    }
    if (mpGlobalTransInfo != before)
        mGlobalChanged = true;
}

// With the global off or without a record the six matrices become identity, so a product with them
// changes nothing, and the perspective stays purely local.
void CTECalc::inputGlobalValues() {
    if (!mGlobalOn || mpGlobalTransInfo == nullptr) {
        mGlobalScale.setIdent();
        mGlobalAxis.setIdent();
        mGlobalSourceSpin.setIdent();
        mGlobalTargetSpin.setIdent();
        mGlobalRotate.setIdent();
        mGlobalLocate.setIdent();
        return;
    }
    const CTETransformInfo& g = *mpGlobalTransInfo;
    // The eye offsets add up, whereas the depths multiply. A global z that is the inverse of
    // mPerspRecip leaves the local depth unchanged.
    mPerspX += g.mPerspective.x;
    mPerspY += g.mPerspective.y;
    mPerspZ = static_cast<double>(g.mPerspective.z) * mPerspRecip * mPerspZ;
    mGlobalScale.setScale(g.mScale.x, g.mScale.y, g.mScale.z);
    mGlobalAxis.setTranslate(g.mAxisOffset.x, g.mAxisOffset.y, g.mAxisOffset.z);
    setSpinOf(mGlobalTargetSpin, g.mSpinTarget);
    setSpinOf(mGlobalSourceSpin, g.mSpinSource);
    // The quaternion itself is compared, as the global record's changed flag is not consulted.
    // mGlobalChanged covers the return from identity, where the quaternion may be the same as
    // before.
    if (mGlobalChanged || g.mRotation != mGlobalQuat) {
        mGlobalQuat = g.mRotation;
        mGlobalRotate.setRotate(mGlobalQuat[0], mGlobalQuat[1], mGlobalQuat[2], mGlobalQuat[3]);
    }
    mGlobalLocate.setTranslate(g.mLocation.x, g.mLocation.y, g.mLocation.z);
}

// The sign of the dot product tells the side: 0 front, 1 back, 2 exactly edge-on. An eye at z 1
// before a centre at the origin with normal +z gives 1, so 0.
int CTECalc::calcNearerSide(const CVector4& eye, const CVector4& centre, const CVector4& normal) {
    const double d = (eye - centre) % normal;
    if (d > 0.0)
        return 0;
    if (d < 0.0)
        return 1;
    return 2;
}

void CTECalc::facingAndReversals() {
    const CTEFrills& f = *mpFrills;
    const CVectorF3& p = mpTransInfo->mPerspective;
    // The eye's distance is the reciprocal of the perspective's z: 0.25 puts it at 4.
    const CVector4 eye(p.x, p.y, 1.0 / static_cast<double>(p.z), 1.0);
    // The third column is where the picture's own z axis points. With w 0 it is a direction, so it
    // still holds after the translations are negated below.
    const CVector4 normal(mResult[0][2], mResult[1][2], mResult[2][2], 0.0);
    CVector4 centre(mResult[0][3], mResult[1][3], mResult[2][3], 1.0);
    // Edge-on counts as front.
    mFrontNear = calcNearerSide(eye, centre, normal) != 1;
    // The picture jumps to the opposite side of the cube. With the eye at z 4, normal -z and
    // centre z -1, it moves to z 1 and is still seen from behind, so it shows. If it no longer
    // shows its back there, neither side is in view and it is forced off screen.
    if (!mFrontNear && f.mEasyCubeOn) {
        negateTranslation(mLocalResult);
        negateTranslation(mLocalShadowResult);
        formResults(f.mShadowOn);
        centre = CVector4(mResult[0][3], mResult[1][3], mResult[2][3], 1.0);
        if (calcNearerSide(eye, centre, normal) != 1)
            mForceOffscreen = true;
    }
    // Front and back have their own reversal switches. Picture and shadow are reversed together so
    // that they keep matching.
    const bool horiz = mFrontNear ? f.mFrontHorizRevOn : f.mBackHorizRevOn;
    const bool vert = mFrontNear ? f.mFrontVertRevOn : f.mBackVertRevOn;
    if (horiz) {
        mResult.invertInYZPlane();
        mShadowResult.invertInYZPlane();
    }
    if (vert) {
        mResult.invertInXZPlane();
        mShadowResult.invertInXZPlane();
    }
}

// Gives false for a reference that does not fit the aspect, yet fills in fallback values that can
// be used. An aspect other than 1 is handled as 4:3, for which just 525 and 625 lines are known.
bool CTECalc::calcCropAdjustments(int aspect, eRefType ref, float size, float& halfWidth,
                                  float& halfHeight, float& edgeX, float& edgeY, float& sizeEdge) {
    const bool sd = ref == kRefType525 || ref == kRefType625;
    const bool hd = ref == kRefType720 || ref == kRefType1080;
    bool known = true;
    if (aspect == 1) {
        halfWidth = 16.0f;
        halfHeight = 9.0f;
        if (sd) {
            edgeX = 0.0325f;
            edgeY = 0.04f;
        } else if (hd) {
            edgeX = edgeY = 0.025f;
        } else {
            edgeX = edgeY = 0.03f;
            known = false;
        }
    } else {
        halfWidth = 4.0f;
        halfHeight = 3.0f;
        edgeX = 0.01f;
        if (sd) {
            edgeY = 0.0125f;
        } else {
            edgeY = 0.01f;
            known = false;
        }
    }
    // Small pictures get an extra margin: size 0.5 gives about 0.0892 - 0.3409 + 0.3226 = 0.0709,
    // and from size 1 up it is 0.
    const double s = size;
    sizeEdge =
        size < 1.0f ? static_cast<float>(0.35682333 * s * s - 0.68184806 * s + 0.32257733) : 0.0f;
    return known;
}

// The lower level goes first because the local reference info reads the finished crop from mTELL.
// Without local reference info the global one is not written either.
void CTECalc::outputResults(const VideoIF& video) {
    outputResultsToTransformEngineLowerLevel(video);
    if (mpRefInfo == nullptr)
        return;
    outputResultsToLocaleTERef();
    if (mGlobalOn && mpGlobalRefInfo)
        outputResultsToGlobalTERef();
}

// Fills mTELL in place. It is not reset between fields, and the running matte hue depends on that.
void CTECalc::outputResultsToTransformEngineLowerLevel(const VideoIF& video) {
    CTELL& ll = mTELL;
    copyTransform(mResult, ll.mTransform);
    ll.mEyeX = mPerspX;
    ll.mEyeY = mPerspY;
    ll.mPerspValue = mPerspZ;
    const CTEFrills* fp = mpFrills;
    // Without frills a full 4:3 window with cropping disabled is set, and the fields not named
    // here are left as they were.
    if (fp == nullptr) {
        ll.mAspect = 0;
        ll.mCropEnable = false;
        ll.mFullRasterOn = false;
        ll.mCrop = CCrop();
        ll.mCrop.mTop = 3.0f;
        ll.mCrop.mBottom = -3.0f;
        ll.mCrop.mLeft = -4.0f;
        ll.mCrop.mRight = 4.0f;
        ll.mKeyFieldThreshold = ll.mKeyFrameThreshold = 0.05f;
        ll.mLumFieldThreshold = ll.mLumFrameThreshold = 0.05f;
        return;
    }
    const CTEFrills& f = *fp;
    // 2: crop
    ll.mAspect = static_cast<int16_t>(mAspect);
    ll.mCropEnable = true;
    ll.mFullRasterOn = f.mFullRasterOn;
    ll.mFieldDominance = f.mFieldDominance;
    if (!f.mCropOn) {
        // A fresh CCrop carries no softness over from an earlier user crop.
        CCrop c;
        if (mAspect == 0) {
            c.mTop = f.mProductionCropTop;
            c.mBottom = f.mProductionCropBottom;
            c.mLeft = f.mProductionCropLeft;
            c.mRight = f.mProductionCropRight;
        } else {
            c.mTop = f.mProductionCropTop16by9;
            c.mBottom = f.mProductionCropBottom16by9;
            c.mLeft = f.mProductionCropLeft16by9;
            c.mRight = f.mProductionCropRight16by9;
        }
        ll.mCrop = c;
    } else {
        ll.mCrop.mTop = f.mCropTop;
        ll.mCrop.mBottom = f.mCropBottom;
        ll.mCrop.mLeft = f.mCropLeft;
        ll.mCrop.mRight = f.mCropRight;
        ll.mCrop.mTopSoft = rescaleCropSoftness(f.mCropTopSoftness);
        ll.mCrop.mBottomSoft = rescaleCropSoftness(f.mCropBottomSoftness);
        ll.mCrop.mLeftSoft = rescaleCropSoftness(f.mCropLeftSoftness);
        ll.mCrop.mRightSoft = rescaleCropSoftness(f.mCropRightSoftness);
    }
    // 3: picture
    ll.mKeyFieldThreshold = ll.mKeyFrameThreshold = f.mKeyMotionThreshold;
    ll.mKeyInterpMode = f.mKeyInterpolationMode;
    ll.mLumFieldThreshold = ll.mLumFrameThreshold = f.mLumMotionThreshold;
    ll.mLumInterpMode = f.mLumInterpolationMode;
    ll.mVideoBlur = f.mVideoBlur;
    ll.mKeyBlur = f.mKeyBlur;
    ll.mShadowOn = f.mShadowOn;
    // 4: key half
    ll.mShadowSat = f.mShadowSat;
    ll.mShadowBright = f.mShadowBright;
    ll.mShadowSoftness = f.mShadowSoftness;
    ll.mShadowBlur = f.mShadowBlur;
    if (!f.mShadowOn) {
        // Zero opacity removes the shadow, while the key half still gets the picture's own
        // transform and crop.
        ll.mShadowOpacity = 0.0f;
        ll.mKeyCrop = ll.mCrop;
        ll.mShadowHue = f.mShadowHue;
        copyTransform(mResult, ll.mKeyTransform);
    } else {
        // Copied before the margins are taken off mCrop further down, so the key crop does not
        // include them.
        ll.mKeyCrop = ll.mCrop;
        // State 1 keeps the picture's window and adds softness to it, state 2 replaces window and
        // softness, and other states use the picture's crop unchanged.
        if (f.mShadowCropState == 1) {
            ll.mKeyCrop.mTopSoft += f.mShadowCropTopSoftness;
            ll.mKeyCrop.mBottomSoft += f.mShadowCropBottomSoftness;
            ll.mKeyCrop.mLeftSoft += f.mShadowCropLeftSoftness;
            ll.mKeyCrop.mRightSoft += f.mShadowCropRightSoftness;
        } else if (f.mShadowCropState == 2) {
            ll.mKeyCrop.mTop = f.mShadowCropTop;
            ll.mKeyCrop.mBottom = f.mShadowCropBottom;
            ll.mKeyCrop.mLeft = f.mShadowCropLeft;
            ll.mKeyCrop.mRight = f.mShadowCropRight;
            ll.mKeyCrop.mTopSoft = f.mShadowCropTopSoftness;
            ll.mKeyCrop.mBottomSoft = f.mShadowCropBottomSoftness;
            ll.mKeyCrop.mLeftSoft = f.mShadowCropLeftSoftness;
            ll.mKeyCrop.mRightSoft = f.mShadowCropRightSoftness;
        }
        // A full turn is the same hue as 0, so 360 is sent as 0.
        ll.mShadowHue = f.mShadowHue > 359.99f ? 0.0f : f.mShadowHue;
        ll.mShadowOpacity = f.mShadowOpacity;
        copyTransform(mShadowResult, ll.mKeyTransform);
    }
    // 5: filters
    ll.mGlowMode = f.mGlowMode;
    ll.mGlowWidth = f.mGlowWidth;
    ll.mGlowSoftness = f.mGlowSoftness;
    ll.mGlowOpacity = f.mGlowOpacity;
    ll.mGlowAspect = f.mGlowAspect;
    ll.mGlowHue = f.mGlowHue;
    ll.mGlowSat = f.mGlowSat;
    ll.mGlowBright = f.mGlowBright;
    ll.mLumDefocusOn = f.mDefocus[0].mDefocusOn;
    ll.mLumDefocusAmount = f.mDefocus[0].mDefocusAmount;
    ll.mLumDefocusAspect = f.mDefocus[0].mDefocusAspect;
    ll.mChromaDefocusOn = false;
    ll.mDefocus2On = f.mDefocus[1].mDefocusOn;
    ll.mDefocus2Amount = f.mDefocus[1].mDefocusAmount;
    ll.mDefocus2Aspect = f.mDefocus[1].mDefocusAspect;
    ll.mDefocus3On = f.mDefocus[2].mDefocusOn;
    ll.mDefocus3Amount = f.mDefocus[2].mDefocusAmount;
    ll.mDefocus3Aspect = f.mDefocus[2].mDefocusAspect;
    ll.mDefocusMaskOn = f.mDefocusMaskEnable;
    ll.mDefocusMaskInvert = f.mDefocusMaskInvert;
    ll.mDefocusMaskOpacity = f.mDefocusMaskOpacity;
    // Code 0 is off, other codes switch the mode on, and 2 also sets the second flag.
    ll.mDefocusModeOn = f.mDefocusModeCode != 0;
    ll.mDefocusModeThree = f.mDefocusModeCode == 2;
    ll.mNamMatteOn = f.mDefocusNAMMatteEnable;
    ll.mNamHue = f.mDefocusNAMHue;
    ll.mNamSat = f.mDefocusNAMSat;
    ll.mNamBright = f.mDefocusNAMBright;
    ll.mNamRatio = f.mDefocusNAMRatio;
    // 6: freeze and strobe
    outputFreeze(f, video);
    // 7: splits
    if (!f.mSplitsMode) {
        // Cleared one by one because mTELL still has the separations and mirrors of the last field
        // with splits.
        ll.mSplitsMode = 0;
        ll.mSplitsDoubleImage = false;
        ll.mSplitsLeftSep = ll.mSplitsRightSep = ll.mSplitsTopSep = ll.mSplitsBottomSep = 0.0f;
        ll.mSplitsHorAxis = ll.mSplitsVertAxis = 0.0f;
        ll.mSplitsMirrorLeft = ll.mSplitsMirrorRight = false;
        ll.mSplitsMirrorTop = ll.mSplitsMirrorBottom = false;
    } else {
        ll.mSplitsMode = f.mSplitsMode;
        ll.mSplitsDoubleImage = f.mSplitsDoubleImage;
        // Each side adds its own, its direction's and the common separation: 0.1, 0.2 and 0.3 give
        // 0.6.
        ll.mSplitsLeftSep =
            f.mSplitsLeftSeparation + f.mSplitsHorSeparation + f.mSplitsAllSeparation;
        ll.mSplitsRightSep =
            f.mSplitsRightSeparation + f.mSplitsHorSeparation + f.mSplitsAllSeparation;
        ll.mSplitsTopSep =
            f.mSplitsTopSeparation + f.mSplitsVertSeparation + f.mSplitsAllSeparation;
        ll.mSplitsBottomSep =
            f.mSplitsBottomSeparation + f.mSplitsVertSeparation + f.mSplitsAllSeparation;
        ll.mSplitsHorAxis = f.mSplitsHorAxis;
        ll.mSplitsVertAxis = f.mSplitsVerAxis;
        ll.mSplitsMirrorLeft = f.mSplitsMirrorLeft;
        ll.mSplitsMirrorRight = f.mSplitsMirrorRight;
        ll.mSplitsMirrorTop = f.mSplitsMirrorTop;
        ll.mSplitsMirrorBottom = f.mSplitsMirrorBottom;
    }
    // 8: warps and lights
    ll.mForceOffscreen = mForceOffscreen;
    ll.mWarps = f.mWarps;
    ll.mLightShadowIntensity = f.mLightShadowIntensity;
    ll.mLightShadowBright = f.mLightShadowBright;
    ll.mLightShadowHue = f.mLightShadowHue;
    ll.mLightShadowSat = f.mLightShadowSat;
    for (int n = 0; n < CTELL::kNumLights; ++n) {
        const CTELighting& in = f.mLightData[n];
        CTELLight& out = ll.mLights[n];
        out.mType = in.mType;
        out.mPosX = in.mPosX;
        out.mPosY = in.mPosY;
        out.mPosZ = in.mPosZ;
        // Types other than 2 and 3 keep this fixed direction.
        out.mDirX = 1.0f;
        out.mDirY = out.mDirZ = 0.0f;
        if (in.mType == 2 || in.mType == 3) {
            // Type 2 starts along +x and type 3 along -z, and the spin turns that axis; with no
            // rotation type 3 gives (0, 0, -1). The signs are not those of setSpinOf(), so that
            // helper cannot stand in here.
            const CMatrix4x4Spin spin(in.mRotY, -in.mRotX, -in.mRotZ);
            const CVector4 axis =
                in.mType == 2 ? CVector4(1.0, 0.0, 0.0, 0.0) : CVector4(0.0, 0.0, -1.0, 0.0);
            const CVector4 dir = CMatrix4x4(spin) * axis;
            out.mDirX = static_cast<float>(dir[0]);
            out.mDirY = static_cast<float>(dir[1]);
            out.mDirZ = static_cast<float>(dir[2]);
        }
        out.mHighlightBright = in.mHighlightBright;
        out.mHighlightHue = in.mHighlightHue;
        out.mHighlightSat = in.mHighlightSat;
        out.mFlareBright = in.mFlareBright;
        out.mFlareHue = in.mFlareHue;
        out.mFlareSat = in.mFlareSat;
        out.mIntensity = in.mSpecIntensity;
        out.mGloss = in.mSpecGloss;
        out.mFlareIntensity = in.mFlareIntensity;
        out.mFlareSoftness = in.mFlareSoftness;
        out.mFlareGlare = in.mFlareGlare;
        out.mSeparateSpotHalo = in.mSeparateSpotHalo;
    }
    // 9: crop margins and outside border
    float halfWidth = 0, halfHeight = 0, edgeX = 0, edgeY = 0, sizeEdge = 0;
    // A reference that does not fit just raises a warning; the fallback margins are used all the
    // same.
    if (!calcCropAdjustments(f.mAspect, video.detectedVerticalResolution(), mpTransInfo->mScale.x,
                             halfWidth, halfHeight, edgeX, edgeY, sizeEdge))
        mWarnings |= f.mAspect == 1 ? kWarnRef16x9 : kWarnRef4x3;
    // In 16:9 HD at size 0.5 this is 0.025 + 0.0709 = 0.0959, so a crop top of 9 becomes about
    // 8.904.
    const float m = edgeY + sizeEdge;
    ll.mCrop.mTop -= m;
    ll.mCrop.mBottom += m;
    ll.mCrop.mLeft += m;
    ll.mCrop.mRight -= m;
    // The hardware codes the second outside border mode as 3.
    ll.mBorderMode = f.mBorderMode == 1 ? 1 : f.mBorderMode == 2 ? 3 : 0;
    // Needs the crop with its margins already taken off. Following that example, the smaller of
    // 8.904 and 9, plus a width of 0.5, less 0.025, gives about 9.379.
    ll.mBorderTop = std::min(ll.mCrop.mTop, halfHeight) + f.mBorderWidthTop - edgeY;
    ll.mBorderBottom = std::max(ll.mCrop.mBottom, -halfHeight) - f.mBorderWidthBottom + edgeY;
    ll.mBorderLeft = std::max(ll.mCrop.mLeft, -halfWidth) - f.mBorderWidthLeft + edgeX;
    ll.mBorderRight = std::min(ll.mCrop.mRight, halfWidth) + f.mBorderWidthRight - edgeX;
    ll.mBorderSoftTop = f.mBorderSoftnessTop;
    ll.mBorderSoftBottom = f.mBorderSoftnessBottom;
    ll.mBorderSoftLeft = f.mBorderSoftnessLeft;
    ll.mBorderSoftRight = f.mBorderSoftnessRight;
    ll.mBorderHue = f.mBorderHue;
    ll.mBorderSat = f.mBorderSaturation;
    ll.mBorderBright = f.mBorderBrightness;
    ll.mBorderOpacity = f.mBorderOpacity;
    // 10: recursion
    if (f.mRecursiveMatteMode == 2) {
        // Mode 2 moves the hue on from the value of the last field: 355 with speed 10 gives 365,
        // wrapped to 5, and 2 with speed -5 gives -3, wrapped to 357. One added turn is enough
        // while a step is smaller than a full turn.
        const float hue = ll.mRecursMatteHue + f.mRecursiveMatteHueSpeed;
        ll.mRecursMatteHue = hue >= 0.0f ? std::fmod(hue, 360.0f) : hue + 360.0f;
    } else {
        // Also sets the value from which mode 2 starts when it is switched on later.
        ll.mRecursMatteHue = f.mRecursiveMatteHue;
    }
    ll.mRecursMode = f.mRecursiveMode;
    ll.mRecursPictureDecay = f.mRecursivePictureDecay;
    ll.mRecursStarDecay = f.mRecursiveStarDecay;
    ll.mRecursBlur = f.mRecursiveBlur;
    ll.mRecursPeriod = static_cast<int16_t>(f.mRecursivePeriod);
    ll.mRecursOnTime = f.mRecursiveOnTime;
    ll.mRecursLoopOn = f.mRecursiveLoopOn;
    ll.mRecursKeyframeResetOn = f.mRecursiveKeyframeReset;
    ll.mRecursForceStrobeOn = f.mRecursiveForceStrobeOn;
    ll.mRecursStrobeType = f.mRecursiveStrobeType;
    ll.mRecursStrobeMode = f.mRecursiveStrobeMode;
    ll.mRecursShowPictureOn = f.mRecursiveShowPictureOn;
    ll.mRecursMatteMode = f.mRecursiveMatteMode;
    ll.mRecursMatteSat = f.mRecursiveMatteSaturation;
    ll.mRecursMatteBright = f.mRecursiveMatteBrightness;
    ll.mRecursWindDirection = f.mRecursiveWindDirection;
    ll.mRecursWindSpeed = f.mRecursiveWindSpeed;
}

// Settles the freeze for this field. A steady freeze (state 1) wins over the strobe, and the
// strobe counters stand still meanwhile.
void CTECalc::outputFreeze(const CTEFrills& f, const VideoIF& video) {
    int state = f.mFreezeState;
    if (state != 1 && f.mStrobeOn) {
        const int cycle = f.mStrobeCycleTime;
        // Adding 0.5 rounds to the nearest field: cycle 10 at 0.25 gives 3 on and 7 off.
        int on = static_cast<int>(cycle * f.mStrobeFreezeOnPercent + 0.5f);
        int off = cycle - on;
        const int trim = video.scanType() == 1 ? 2 : 1;
        // The trim moves fields from the frozen to the live phase, so the cycle keeps its length:
        // with scan type 1, 3 and 7 become 1 and 9. A phase no longer than the trim is left alone.
        if (on > trim) {
            on -= trim;
            off += trim;
        }
        // Starts a new cycle when the strobe has just come on or both phases have run out.
        // Counting goes on in the same call, so no field is lost between cycles.
        if (!mStrobeWasOn || (mStrobeOnCount >= on && mStrobeOffCount >= off))
            mStrobeOnCount = mStrobeOffCount = 0;
        // The frozen phase comes first: with 1 on and 9 off, the first field freezes, the next
        // nine run, and the eleventh freezes again.
        if (mStrobeOnCount < on) {
            ++mStrobeOnCount;
            state = 1;
        } else if (mStrobeOffCount < off) {
            ++mStrobeOffCount;
            state = 0;
        }
    }
    mStrobeWasOn = f.mStrobeOn;
    // Selection 0 freezes video and key, 1 the video alone and 2 the key alone.
    mTELL.mVideoFreeze =
        state == 1 && f.mFreezeSelection != 2 && f.mFreezeSelection >= 0 && f.mFreezeSelection <= 1;
    mTELL.mKeyFreeze = state == 1 && f.mFreezeSelection != 1;
    mTELL.mFreezeDisplay = f.mFreezeDisplay;
}

void CTECalc::outputResultsToLocaleTERef() {
    CTERefInfo& r = *mpRefInfo;
    const CCrop& c = mTELL.mCrop;
    // Uses the crop after its margins, so a very narrow window can count as invisible. The cheap
    // window test comes first and spares the corner projection.
    r.mVisible = c.mTop > c.mBottom && c.mLeft < c.mRight && calcOnScreenTally();
    r.mBackNear = !mFrontNear;
    // The flag is raised here and not lowered here.
    if (mRotate.isDiff()) {
        block3(mRotate, r.mRotationMatrix);
        r.mRotationMatrixChanged = true;
    }
    // Made of turns alone, without axis, location or skew. The scale goes on the right in the
    // transform below, so it is applied first, along the picture's own axes.
    const CMatrix4x4 orientation = mTargetSpin * (mRotate * mSourceSpin);
    block3(orientation, r.mOrientationMatrix);
    block3(orientation * mPictureScale, r.mTransformMatrix);
    r.mInverseTransformMatrix.inverse(r.mTransformMatrix);
}

// The global counterpart, called just when the global is on and has reference info. If its
// transform record is missing, the matrices are the identities set by inputGlobalValues().
void CTECalc::outputResultsToGlobalTERef() {
    CTERefInfo& r = *mpGlobalRefInfo;
    if (mGlobalRotate.isDiff()) {
        block3(mGlobalRotate, r.mRotationMatrix);
        r.mRotationMatrixChanged = true;
    }
    const CMatrix4x4 orientation = (mGlobalTargetSpin * mGlobalRotate) * mGlobalSourceSpin;
    block3(orientation, r.mOrientationMatrix);
    block3(orientation * mGlobalScale, r.mTransformMatrix);
    r.mInverseTransformMatrix.inverse(r.mTransformMatrix);
}

// ---- corner pinning and the on-screen tally

unsigned short CTECalc::getSectorCode(double x, double y) const {
    // One bit for each side on which the point lies outside, so a point left of and above the
    // screen carries two. A point exactly on an edge counts as on screen.
    double bx = 0.0, by = 0.0;
    if (mAspect == 0) {
        bx = k4x3X;
        by = k4x3Y;
    } else if (mAspect == 1) {
        bx = k16x9X;
        by = k16x9Y;
    } else {
        // No bounds exist for other aspects, so points count as on screen and the tally comes out
        // visible.
        return kOnScreen;
    }
    unsigned short code = kOnScreen;
    if (x < -bx)
        code |= kOffLeft;
    else if (x > bx)
        code |= kOffRight;
    if (y < -by)
        code |= kOffBelow;
    else if (y > by)
        code |= kOffAbove;
    return code;
}

bool CTECalc::segmentIntersectsScreen(double x1, double y1, double x2, double y2) const {
    const unsigned short c1 = getSectorCode(x1, y1);
    const unsigned short c2 = getSectorCode(x2, y2);
    if (c1 == kOnScreen || c2 == kOnScreen)
        return true;
    // Both ends beyond the same side means that no part of the segment can reach the screen.
    if (c1 & c2)
        return false;
    // A vertical segment that gets this far has its ends above and below the screen with x between
    // the sides, so it crosses. Returning here also keeps the slope from dividing by zero.
    if (x1 == x2)
        return true;
    const double X = mAspect == 0 ? k4x3X : k16x9X;
    const double Y = mAspect == 0 ? k4x3Y : k16x9Y;
    const double m = (y2 - y1) / (x2 - x1);
    // Testing the edges that the first end lies beyond is enough, because a segment can enter
    // through those alone. With bounds 4 and 3, (-6, 0) to (0, 6) has slope 1 and meets x = -4 at
    // y 2, so it crosses.
    if (c1 & kOffLeft) {
        const double y = (-X - x1) * m + y1;
        if (-Y <= y && y <= Y)
            return true;
    }
    if (c1 & kOffRight) {
        const double y = (X - x1) * m + y1;
        if (-Y <= y && y <= Y)
            return true;
    }
    if (c1 & kOffBelow) {
        // y2 cannot equal y1 here: both ends would then lie below and the shared bit would have
        // returned earlier.
        const double x = x1 + (-Y - y1) * (x2 - x1) / (y2 - y1);
        if (-X <= x && x <= X)
            return true;
    }
    if (c1 & kOffAbove) {
        const double x = x1 + (Y - y1) * (x2 - x1) / (y2 - y1);
        if (-X <= x && x <= X)
            return true;
    }
    return false;
}

// Catches a picture so large that no edge crosses the screen. The corners have to come in outline
// order; equal signs of the four cross products put the origin inside, for either winding.
bool CTECalc::imageSurroundsOrigin(double x1, double y1, double x2, double y2, double x3, double y3,
                                   double x4, double y4) {
    const double c12 = x1 * y2 - y1 * x2;
    const double c23 = x2 * y3 - y2 * x3;
    const double c34 = x3 * y4 - y3 * x4;
    const double c41 = x4 * y1 - y4 * x1;
    return (c12 > 0 && c23 > 0 && c34 > 0 && c41 > 0) || (c12 < 0 && c23 < 0 && c34 < 0 && c41 < 0);
}

bool CTECalc::calcOnScreenTally() {
    // Shared by all objects, so the message stops after nine reports in total instead of filling
    // the log.
    static int limitCount = 10;
    CMatrixF3x3 h;
    // The picture lies in the plane z = 0, so column 2 adds nothing, and row 2 would just give
    // depth. Rows and columns 0, 1 and 3 form the flat projection.
    static const short kIndex[3] = {0, 1, 3};
    for (short r = 0; r < 3; ++r)
        for (short c = 0; c < 3; ++c)
            h[r][c] = static_cast<float>(mResult[kIndex[r]][kIndex[c]]);
    CVectorF3 corner[4];
    if (mAspect == 0 || mAspect == 1) {
        const float x = mAspect == 0 ? k4x3X : k16x9X;
        const float y = mAspect == 0 ? k4x3Y : k16x9Y;
        const CVectorF3 lt(-x, y, 1.0f), lb(-x, -y, 1.0f), rt(x, y, 1.0f), rb(x, -y, 1.0f);
        corner[0] = h * lt;
        corner[1] = h * lb;
        corner[2] = h * rt;
        corner[3] = h * rb;
    }
    for (CVectorF3& p : corner) {
        if (p.z == 0.0f) {
            if (--limitCount > 0)
                reportLine(kReportError,
                           "ERROR: CTECalc::calcOnScreenTally() intercepted a division by zero\n");
            // A tiny divisor throws the corner very far out instead of dividing by zero.
            p.z = 1e-20f;
        }
        p.x = p.x / p.z;
        p.y = p.y / p.z;
    }
    // The outline runs lt, lb, rb, rt, which is not the order of the array; following the array
    // would test the diagonals.
    const CVectorF3 &lt = corner[0], &lb = corner[1], &rt = corner[2], &rb = corner[3];
    return segmentIntersectsScreen(lt.x, lt.y, lb.x, lb.y) ||
           segmentIntersectsScreen(lb.x, lb.y, rb.x, rb.y) ||
           segmentIntersectsScreen(rb.x, rb.y, rt.x, rt.y) ||
           segmentIntersectsScreen(rt.x, rt.y, lt.x, lt.y) ||
           imageSurroundsOrigin(lt.x, lt.y, lb.x, lb.y, rb.x, rb.y, rt.x, rt.y);
}

// Projects a point of the plane z = 0 in place. If w is 1 + 0.5 * x, then (2, 1) has w 2 and
// becomes (1, 0.5). With w 0 the point stays as it was and a warning is noted.
bool CTECalc::ProjectPoint(double& x, double& y, const CMatrix4x4& m) {
    const double w = m[3][3] + m[3][0] * x + m[3][1] * y;
    if (w == 0.0) {
        mWarnings |= kWarnZeroW;
        return false;
    }
    const double nx = (m[0][3] + m[0][0] * x + m[0][1] * y) / w;
    const double ny = (m[1][3] + m[1][0] * x + m[1][1] * y) / w;
    x = nx;
    y = ny;
    return true;
}

// Finds the flat projection that takes the picture's rectangle to four points, given as top left,
// top right, bottom left, bottom right. On false, M has not been touched.
bool CTECalc::RecoverProjectionMatrix(double x0, double y0, double x1, double y1, double x2,
                                      double y2, double x3, double y3, CMatrix4x4& M) {
    double L = 0, R = 0, T = 0, B = 0;
    const CTEFrills* f = mpFrills;
    if (f && f->mCropOn) {
        const double X = mAspect == 0 ? k4x3X : k16x9X;
        const double Y = mAspect == 0 ? k4x3Y : k16x9Y;
        // The crop is held to the picture's bounds, so the pins take hold of the corners of the
        // part that can be seen.
        R = std::min<double>(f->mCropRight, X);
        L = std::max<double>(f->mCropLeft, -X);
        T = std::min<double>(f->mCropTop, Y);
        B = std::max<double>(f->mCropBottom, -Y);
    } else if (mAspect == 0) {
        L = -4;
        R = 4;
        T = 3;
        B = -3;
    } else if (mAspect == 1) {
        L = -16;
        R = 16;
        T = 9;
        B = -9;
    } else {
        mWarnings |= kWarnPinAspect;
        return false;
    }
    const double a = x0 - x1, b = x0 - x3, c = x0 - x2, e = x1 - x3, f1 = x1 - x2, g = x3 - x2;
    const double d =
        ((y1 * c - y0 * f1) - y2 * a) * (T * L) + (y3 * a + (y0 * e - y1 * b)) * (R * T) +
        ((y3 * f1 - y1 * g) - y2 * e) * (R * B) + (y2 * b + (y0 * g - y3 * c)) * (B * L);
    // With the scale this close to zero the points do not determine a usable projection.
    if (d >= -1e-5 && d <= 1e-5)
        return false;
    // Three pinned points on one line give a singular map, which d alone
    // does not catch: such pins leave the transform as it was.
    const double px[4] = {x0, x1, x2, x3}, py[4] = {y0, y1, y2, y3};
    // Areas grow with the square of the coordinates, and so does the limit: with an extent of 10
    // it is 1e-7. The start at 1 keeps it from vanishing for pins close to the origin.
    double extent = 1.0;
    for (int i = 0; i < 4; ++i)
        extent = std::max({extent, std::fabs(px[i]), std::fabs(py[i])});
    static const int kTriples[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (const auto& t : kTriples) {
        const double area = (px[t[1]] - px[t[0]]) * (py[t[2]] - py[t[0]]) -
                            (py[t[1]] - py[t[0]]) * (px[t[2]] - px[t[0]]);
        if (std::fabs(area) <= 1e-9 * extent * extent)
            return false;
    }
    // The homography of the unit square onto the four points (source order
    // (L,T), (R,T), (L,B), (R,B)), composed with the map of the rectangle
    // onto the unit square; the closed form's scale d cancels.
    const double sx = x0 - x1 + x3 - x2;
    // Both sums are zero when the four points form a parallelogram; g3 and h3 are then zero too
    // and the map has no perspective.
    const double sy = y0 - y1 + y3 - y2;
    const double dx1 = x1 - x3, dx2 = x2 - x3, dy1 = y1 - y3, dy2 = y2 - y3;
    const double den = dx1 * dy2 - dx2 * dy1;
    if (den == 0.0)
        return false;
    // Unit square corners: (0,0)->p0 (L,T), (1,0)->p1 (R,T), (0,1)->p2 (L,B), (1,1)->p3.
    const double g3 = (sx * dy2 - dx2 * sy) / den;
    const double h3 = (dx1 * sy - sx * dy1) / den;
    // Check at the corner (1,0): (a0 + c0) / (g3 + 1) = (x1 + g3 * x1) / (1 + g3) = x1, as wanted.
    const double a0 = x1 - x0 + g3 * x1;
    const double b0 = x2 - x0 + h3 * x2;
    const double c0 = x0;
    const double a1 = y1 - y0 + g3 * y1;
    const double b1 = y2 - y0 + h3 * y2;
    const double c1 = y0;
    // u = (x - L) / (R - L), v = (T - y) / (T - B).
    const double w = R - L, h = T - B;
    // For the full 4:3 picture u = x / 8 + 0.5 and v = -y / 6 + 0.5. The minus sign is there
    // because v runs down from the top edge.
    const double ux = 1.0 / w, uc = -L / w;
    const double vy = -1.0 / h, vc = T / h;
    CMatrix4x4 out;
    // Row 2 and column 2 stay zero; calcSourceCornerPin() fills them from the transform it started
    // with.
    out.zero();
    out[0][0] = a0 * ux;
    out[0][1] = b0 * vy;
    out[0][3] = a0 * uc + b0 * vc + c0;
    out[1][0] = a1 * ux;
    out[1][1] = b1 * vy;
    out[1][3] = a1 * uc + b1 * vc + c1;
    out[3][0] = g3 * ux;
    out[3][1] = h3 * vy;
    out[3][3] = g3 * uc + h3 * vc + 1.0;
    // Normalised so that [3][3] is 1.
    const double n = out[3][3];
    // A crop window without width or height makes the reciprocals above infinite and is turned
    // away here as well.
    if (n == 0.0 || !std::isfinite(n))
        return false;
    for (short r = 0; r < 4; ++r)
        for (short col = 0; col < 4; ++col)
            out[r][col] /= n;
    M = out;
    return true;
}

// The pins are given on the picture, so they first go through M, and the rectangle is then mapped
// onto the projected points. Picture and shadow use the same pins, each with its own matrix.
void CTECalc::calcSourceCornerPin(CMatrix4x4& M) {
    const CMatrix4x4 S = M;
    const CTECornerPinning& pin = mpFrills->mCornerPinData;
    double p[8] = {pin.mTLX, pin.mTLY, pin.mTRX, pin.mTRY, pin.mBLX, pin.mBLY, pin.mBRX, pin.mBRY};
    for (int i = 0; i < 8; i += 2)
        ProjectPoint(p[i], p[i + 1], M);
    // Without a recovered projection the transform stays exactly as it was.
    if (!RecoverProjectionMatrix(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], M))
        return;
    // The recovered matrix has 1 at [3][3]. Scaling it by the old value does not change the flat
    // image but brings it to the same scale as the depth entries copied back below.
    const double s33 = S[3][3];
    if (s33 != 1.0) {
        static const short kEntries[8][2] = {{0, 0}, {1, 0}, {3, 0}, {0, 1},
                                             {1, 1}, {3, 1}, {0, 3}, {1, 3}};
        for (const auto& e : kEntries)
            M[e[0]][e[1]] *= s33;
    }
    // The pins say nothing about depth, so its row and column come from the old transform,
    // together with [3][3].
    static const short kDepth[8][2] = {{2, 0}, {2, 1}, {0, 2}, {1, 2},
                                       {2, 2}, {3, 2}, {2, 3}, {3, 3}};
    for (const auto& e : kDepth)
        M[e[0]][e[1]] = S[e[0]][e[1]];
}

void CTECalc::reportWarnings() {
    // Keeps the bits that were not set in the last field: a lasting condition is reported once,
    // and again if it goes away and returns.
    const unsigned started = mWarnings & ~mLastWarnings;
    mLastWarnings = mWarnings;
    if (started == 0)
        return;
    if (started & kWarnRef16x9)
        reportLine(kReportError, "Error: Invalid Reference Signal!\n");
    if (started & kWarnRef4x3)
        reportLine(kReportError, "Error: Invalid Reference Signal for 4x3!\n");
    if (started & kWarnZeroW)
        reportLine(kReportError,
                   "*******************************************************************\n"
                   "Corner Pinning - Zero homo-coord after projection in ProjectPoint()\n"
                   "*******************************************************************\n");
    if (started & kWarnPinAspect)
        reportLine(kReportError, "Corner Pinning : Recover Proj Matrix has invalid aspect ratio\n");
}

// Gives an empty string, not a partial line, when nothing is loaded or no channel is assigned.
std::string CTECalc::debugLine(int channel) const {
    if (!isLoaded() || mTEChanId == kTEHalChanNone)
        return std::string();
    return "TECalc[" + std::to_string(channel) +
           "] PhysMEId:" + CPhysicalME::getPhysicalMEIdStr(mPhysMEId) +
           CMEBusIDUtilities::getMEBusIDStr(mBusId) +
           " TE:" + CTEAllocatorIF::getTEIdSr(mTEChanId) + "\n";
}

// Prints the picture's matrix as the last calculation left it, with perspective and pinning
// included.
void CTECalc::dumpResults() const {
    std::cout << mResult;
}
